// Smart points at a location through the object collections, and the map
// between constraint objects and their smart copies.

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "abc/abc_fixture.h"
#include "document/es.h"
#include "document/exp.h"
#include "document/part.h"
#include "document/so.h"
#include "document/update.h"
#include "foundry/containers.h"
#include "foundry/errors.h"
#include "foundry/om.h"
#include "measure/measure_units.h"
#include "numerics/numeric_mode.h"
#include "scribe/jam.h"
#include "scribe/object_collections.h"
#include "shapes/csystem.h"
#include "shapes/curve_entities.h"
#include "shapes/curve_extract.h"
#include "shapes/daxis.h"
#include "shapes/point.h"
#include "shapes/scalar.h"

namespace abc_tests {
namespace {

using namespace Vorn::JAM;

// Stand-ins for the collections of scalars and points: a scalar is its
// expression, and a point is plain, at the absolute place its three
// expressions give in its coordinate system.
struct Recorder {
  // Texts are appended in the order x, y, z for each point made, so a test that makes a second
  // point clears the list first.
  std::vector<std::string> texts;
};

// Opens a journalled call under the class name, as the real collections do. It must be closed by
// JAM_end_call, which the fakes do in their return statements.
void Journal(const char* cls, const char* op) { JAM_start_call(JAM_lookup_or_create_class(cls), op, nullptr); }

class FakeScalars final : public ScalarCollection_Interface {
 public:
  unsigned Signature() const override { return 1; }
  // Answers the expression's own tag as the scalar. FakePoints relies on this when it reads its
  // scalars as expressions, so the two fakes have to be registered together.
  int CreateScalarExpression(tag_t expression, int option, int, tag_t* scalar) override {
    Journal("ScalarCollection", "CreateScalarExpression");
    *scalar = option == 1 ? expression : 0;
    return JAM_end_call(0);
  }
};

// The recorder is borrowed, not owned, and must outlive this object.
class FakePoints final : public PointCollection_Interface {
 public:
  explicit FakePoints(Recorder* r) : r_(r) {}
  unsigned Signature() const override { return 4; }
  int CreatePoint(tag_t csys, tag_t x, tag_t y, tag_t z, int, tag_t* point) override {
    Journal("PointCollection", "CreatePoint");
    double local[3], p[3];
    const tag_t s[3] = {x, y, z};
    for (int i = 0; i < 3; ++i) {
      // The cast holds because FakeScalars hands out expression tags; a scalar of the real
      // collection would not be an expression.
      auto* e = static_cast<EXP_expression_t*>(TAG_ask_pointer_of_tag(s[i]));
      r_->texts.push_back(EXP_ask_exp_str_of_exp(e));
      local[i] = EXP_ask_value_of_exp(e);
    }
    std::memcpy(p, local, sizeof p);
    if (csys) {
      double o[3], m[9];
      ES_ask_csys_origin(csys, o);
      ES_ask_matrix_values_of_entity(csys, m);
      // The rows of the matrix are the system's axes, so each local coordinate moves along its own
      // row. With origin (10, -5, 2) and rows (0, 1, 0), (-1, 0, 0), (0, 0, 1), local (-2.5, 6.75,
      // 9.125) gives (3.25, -7.5, 11.125).
      for (int c = 0; c < 3; ++c) p[c] = o[c] + m[c] * local[0] + m[3 + c] * local[1] + m[6 + c] * local[2];
    }
    // The result of the creation becomes the result of the journalled call, so a failure reaches
    // the caller.
    return JAM_end_call(ES_create_point(p, point));
  }

 private:
  Recorder* r_;
};

class SmartPointTest : public AbcPart {
 protected:
  // A test may leave a turned work coordinate system behind; it is set back to the absolute one
  // before the base class tears down.
  void TearDown() override {
    const double origin[3] = {0, 0, 0}, rows[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    WCS_set(origin, rows);
    AbcPart::TearDown();
  }
  // Makes the point and answers its absolute coordinates.
  std::vector<double> Make(const double location[3], int option, tag_t csys, bool short_format) {
    // The creating function takes a pointer to non-const doubles, so it gets a copy.
    double at[3] = {location[0], location[1], location[2]};
    unsigned point = 0;
    // Cleared just before the creation, so that JournalClasses lists the calls of this one point.
    ClearJournal();
    CURVE_ABC_create_smart_point_at_location(at, 1, option, csys, short_format, &point);
    // NaN compares unequal to any number, so coordinates that were not filled in cannot pass for a
    // result.
    double c[3] = {NAN, NAN, NAN};
    EXPECT_EQ(ES_ask_coordinates_of_point(point, c), 0);
    return {c[0], c[1], c[2]};
  }
  std::vector<std::string> JournalClasses() const {
    std::vector<std::string> out;
    // The qualified name is needed, as the helper Journal above hides the library's function of
    // that name.
    for (const CallRecord& c : Vorn::JAM::Journal()) out.push_back(c.class_name);
    return out;
  }

  // The order of the members matters: the recorder is built before the points that refer to it,
  // and the fakes before their registrations. Destruction runs backwards, so the registrations end
  // while the fakes still exist.
  Recorder rec;
  FakeScalars scalars;
  FakePoints points{&rec};
  ClassInitializer scalar_class{"ScalarCollection", &scalars, &scalars};
  ClassInitializer point_class{"PointCollection", &points, &points};
};

TEST_F(SmartPointTest, PointLandsAtTheLocationInEveryFrame) {
  // A work coordinate system turned about Z and moved, and a coordinate
  // system turned about X: the point must come back where it was picked,
  // its frame made by the transform and coordinate system collections.
  const double wcs_origin[3] = {10, -5, 2}, wcs_rows[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
  ASSERT_EQ(WCS_set(wcs_origin, wcs_rows), 0);
  const double c = std::cos(0.5), s = std::sin(0.5);
  const double cs_origin[3] = {1, 2, 3}, cs_rows[9] = {1, 0, 0, 0, c, s, 0, -s, c};
  const tag_t csys = CSYSTEM_create_doubles(0, 1, cs_origin, cs_rows);
  ASSERT_NE(csys, 0u);
  const double at[3] = {3.25, -7.5, 11.125};
  // Three pairs of expression and scalar, one for each coordinate, then the transform and the
  // system built from it, then the point. Just the scalar and point collections are faked by this
  // fixture.
  const std::vector<std::string> framed = {
      "ExpressionCollection", "ScalarCollection", "ExpressionCollection",       "ScalarCollection",
      "ExpressionCollection", "ScalarCollection", "XformCollection", "CoordinateSystemCollection",
      "PointCollection"};
  struct Case {
    int option;
    tag_t csys;
    bool framed;
  };
  for (const Case& k : {Case{CURVE_ABC_point_in_wcs, 0, true}, Case{CURVE_ABC_point_in_csys, csys, true},
                        Case{1, 0, false}}) {
    SCOPED_TRACE(k.option);
    rec.texts.clear();
    const std::vector<double> p = Make(at, k.option, k.csys, false);
    ExpectNear(p.data(), at, 3);
    std::vector<std::string> expected = framed;
    // An absolute point needs no frame, so entries 6 and 7, the transform and the coordinate
    // system, are dropped; the end of the erased range is exclusive.
    if (!k.framed) expected.erase(expected.begin() + 6, expected.begin() + 8);
    EXPECT_EQ(JournalClasses(), expected);
  }
}

// The short text keeps six significant digits and so loses part of 1/3, while a value like 2 has
// the same short text either way. Option 1 applies no frame, which is why the long form can be
// compared exactly.
TEST_F(SmartPointTest, ShortFormatGivesShorterTexts) {
  const double at[3] = {1.0 / 3.0, 2.0, -0.1};
  Make(at, 1, 0, true);
  const std::vector<std::string> brief = rec.texts;
  rec.texts.clear();
  const std::vector<double> exact = Make(at, 1, 0, false);
  ASSERT_EQ(brief.size(), 3u);
  EXPECT_EQ(brief[0], "0.333333");
  EXPECT_GT(rec.texts[0].size(), brief[0].size());
  EXPECT_EQ(exact[0], at[0]);  // the long text reads back exactly
  EXPECT_EQ(brief[1], "2");
}

// In a system that coincides with the absolute one the local coordinates equal the given ones. The
// texts are compared as strings, so even a rounding error in the last digit of the change of frame
// would show.
TEST_F(SmartPointTest, IdentitySystemAtOriginGivesTheAbsoluteTexts) {
  const double origin[3] = {0, 0, 0}, rows[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const tag_t csys = CSYSTEM_create_doubles(0, 1, origin, rows);
  const double at[3] = {4.5, -1.25, 8};
  Make(at, CURVE_ABC_point_in_csys, csys, false);
  const std::vector<std::string> in_csys = rec.texts;
  rec.texts.clear();
  Make(at, 1, 0, false);
  EXPECT_EQ(in_csys, rec.texts);
}

TEST_F(SmartPointTest, MissingCollectionRaisesAndRestoresTheNumericMode) {
  // A mode other than the 0 set at the end, so that a creation which resets the mode instead of
  // restoring it would be noticed.
  cu0008(7);
  double at[3] = {1, 2, 3};
  unsigned point = 0;
  {
    // A class nobody registered answers a stub of another type.
    ClassInitializer none{"PointCollection", nullptr, nullptr};
    try {
      CURVE_ABC_create_smart_point_at_location(at, 1, 1, 0, false, &point);
      ADD_FAILURE() << "no exception";
    } catch (const Vorn::Error::Exception& e) {
      EXPECT_EQ(e.askCode(), JAM_ERR_no_automation_class);
      EXPECT_GE(e.askSites().size(), 1u);
    }
  }
  // The creation threw before it had a point to answer, so the caller's variable keeps its zero.
  EXPECT_EQ(point, 0u);
  EXPECT_EQ(cu0007(), 7);
  // Ending the inner registration uncovers the fixture's.
  EXPECT_EQ(FindJournalledTable<PointCollection_Interface>("PointCollection"), &points);
  cu0008(0);
}

TEST_F(SmartPointTest, BaseUnitOfLengthIsThePartsUnit) {
  const tag_t unit = JAUTL_GENERIC_MEASURE_ask_base_unit(UNIT_MEASURE_length);
  ASSERT_NE(unit, 0u);
  EXPECT_STREQ(UNIT_ask_unit_type_name(unit), "MilliMeter");
  // A measure without a base unit answers tag 0 instead of raising.
  EXPECT_EQ(JAUTL_GENERIC_MEASURE_ask_base_unit(UNIT_MEASURE_area), 0u);
}

// The geometry library's own collections: the point is smart, its
// coordinates follow their expressions in the coordinate system it was made in.
class RealSmartPointTest : public AbcPart {};

TEST_F(RealSmartPointTest, PointOfExpressionsInACoordinateSystemFollowsAnEdit) {
  const double origin[3] = {1, 2, 3}, rows[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
  const tag_t csys = CSYSTEM_create_doubles(0, 1, origin, rows);
  const double at[3] = {2, 5, 4};
  unsigned point = 0;
  CURVE_ABC_create_smart_point_at_location(const_cast<double*>(at), 1, CURVE_ABC_point_in_csys, csys, false,
                                           &point);
  // The point must hold its system and three scalars; a plain point at the same place would pass
  // the coordinate checks below but could not follow an edit.
  ASSERT_TRUE(SO_is_subclass(point, Vorn::POINT_csys_3_scalars_parmsClassId));
  double p[3];
  ASSERT_EQ(ES_ask_coordinates_of_point(point, p), 0);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(p[i], at[i], 1e-12);
  // Local x is along the system's X axis (model +Y): x = 3.
  const tag_t x = POINT_ask_exp(point, 0);
  ASSERT_NE(x, 0u);
  EXPECT_EQ(EXP_ask_value_of_exp_tag(x), 3.0);
  ASSERT_EQ(EXP_edit_exp_tag(CONTEXT_ask_work_part(), x, "4"), 0);
  // The edited expression reaches the point through the update. Local (3, -1, 1) becomes (4, -1,
  // 1), and with X along model +Y and Y along model -X the point moves from (2, 5, 4) to (2, 6,
  // 4).
  ASSERT_EQ(UPDATE_do_update(), 0);
  ASSERT_EQ(ES_ask_coordinates_of_point(point, p), 0);
  EXPECT_NEAR(p[1], 6.0, 1e-12);
  EXPECT_NEAR(p[0], 2.0, 1e-12);
}

class SmartCopyTest : public AbcPart {};

TEST_F(SmartCopyTest, ExtractedLineAndAxisLineFollowTheirSources) {
  const double ends[6] = {0, 0, 0, 10, 0, 0};
  const tag_t line = LINE__create(0, 1, ends);
  const tag_t copy = CURVE_create_extract(0, 1, line, 0, -1, 0, 0.001);
  ASSERT_TRUE(SO_is_so(copy));
  const double moved[6] = {0, 0, 0, 0, 20, 0};
  ASSERT_EQ(LINE_set_end_points(line, moved), 0);
  // The copy is evaluated explicitly after its source has been edited, and then has the source's
  // new end points.
  ASSERT_EQ(SO_evaluate(copy), 0);
  double got[6];
  ASSERT_EQ(ES_ask_coordinates_of_line(copy, got), 0);
  ExpectNear(got, moved, 6);

  const double a[3] = {1, 1, 1}, b[3] = {1, 1, 9};
  const tag_t axis = DAXIS_create_doubles(0, 1, a, b);
  const tag_t axis_line = LINE_create_daxis(0, 1, axis);
  ASSERT_TRUE(SO_is_so(axis_line));
  ASSERT_EQ(ES_ask_coordinates_of_line(axis_line, got), 0);
  const double expected[6] = {1, 1, 1, 1, 1, 9};
  ExpectNear(got, expected, 6);
  // Input of the wrong kind is answered with tag 0, so callers have to test the tag.
  EXPECT_EQ(LINE_create_daxis(0, 1, line), 0u);  // no datum axis
  EXPECT_EQ(CURVE_create_extract(0, 1, Point(1, 2, 3), 0, -1, 0, 0.001), 0u);  // no curve
}

// Two copies share one source, and the map has one entry for a source, so the order of the list
// decides which copy is kept. The plain line and the plain point have no source and add nothing,
// which leaves 2 entries from five constraints.
TEST_F(SmartCopyTest, MapKeepsTheFirstCopyAndConversionPutsSourcesBack) {
  const double ends[6] = {0, 0, 0, 10, 0, 0};
  const tag_t line = LINE__create(0, 1, ends);
  const tag_t first = CURVE_create_extract(0, 1, line, 0, -1, 0, 0.001);
  const tag_t second = CURVE_create_extract(0, 1, line, 0, -1, 0, 0.001);
  const double a[3] = {0, 5, 0}, b[3] = {0, 5, 9};
  const tag_t axis = DAXIS_create_doubles(0, 1, a, b);
  const tag_t axis_line = LINE_create_daxis(0, 1, axis);
  const tag_t plain = LINE__create(0, 1, ends);
  RecipeHolder r(0, 0, xy);
  CURVE_ABC_constraint_s* list[5] = {r.Add(ABC_CONSTR_TANGENT, first, 0), r.Add(ABC_CONSTR_TANGENT, second, 1),
                                     r.Add(ABC_CONSTR_ANGLE, axis_line, 2), r.Add(ABC_CONSTR_POINT, plain, 0),
                                     r.Add(ABC_CONSTR_POINT, Point(1, 1, 1), 1)};
  Vorn::OM_tag_map* map = OM_create_tag_map();
  ABC_get_map_of_orginal_vs_smart_copy(5, list, map);
  EXPECT_EQ(OM_sizeof_tag_map(map), 2);
  EXPECT_EQ(OM_lookup_in_tag_map(map, line), first);
  EXPECT_EQ(OM_lookup_in_tag_map(map, axis), axis_line);

  ABC_convert_objects_in_constraints(5, list, map);
  EXPECT_EQ(list[0]->object, line);
  // The conversion goes by the copies in the map, not by asking each object for its source, so the
  // second extract stays although it comes from the same line.
  EXPECT_EQ(list[1]->object, second);  // not the copy the map keeps
  EXPECT_EQ(list[2]->object, axis);
  EXPECT_EQ(list[3]->object, plain);
  OM_delete_object(map);
}

}  // namespace
}  // namespace abc_tests
