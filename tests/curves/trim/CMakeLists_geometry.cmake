brenfold_test(test_curves_trim_geometry
  SOURCES test_trim_geometry.cpp test_curve_extension.cpp
  LIBS brenfold brenfold_datum_fixtures brenfold_fixtures)
