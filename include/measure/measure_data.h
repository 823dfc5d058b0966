#pragma once
// The record of a non-associative measurement that the measurement
// automation classes wrap (GenericMeasure, SingleMeasure, MeasureDistance,
// MeasureAngle, MeasureLength, MeasureFaces, MeasureBodies), and the unit
// and listing services of the generic measure.

#include "brenfold_export.h"
#include "foundry/types.h"

extern "C" {

typedef int point_types_t;  // 1 coordinates, 2 an object, 3 a feature axis, 4 a vector

// GenericMeasure.Type.
enum JA_GENERIC_MEASURE_type : int {
  JA_GENERIC_MEASURE_MinimumDistance = 0,
  JA_GENERIC_MEASURE_LocalMinimumDistance = 1,
  JA_GENERIC_MEASURE_MaximumDistance = 2,
  JA_GENERIC_MEASURE_ProjectedDistance = 3,
  JA_GENERIC_MEASURE_RadialDistance = 4,
  JA_GENERIC_MEASURE_Length = 5,
  JA_GENERIC_MEASURE_TwoObjectAngle = 6,
  JA_GENERIC_MEASURE_ThreePointAngle = 7,
  JA_GENERIC_MEASURE_FaceProperties = 8,
  JA_GENERIC_MEASURE_MassProperties = 9,
  JA_GENERIC_MEASURE_PointsOnCurves = 10,
  JA_GENERIC_MEASURE_RoutingPathLength = 11,
};

typedef struct DLOG__ja_data_s {
  int type;
  int form;
  int orientation;
  int mode;
  point_types_t point_type[3];
  tag_t object[3];
  double point[3][3];
  tag_t* object_list;  // SM_alloc_persistent, owned
  int n_objects;
  tag_t unit;
  tag_t units[5];
  tag_t part;
  int endpoint[2];
  double screen_point[3][3];
  double face_accuracy;
  double mass_accuracy;
  double tolerance[11];
  int accuracy_mode;
  int analysis_unit;
  bool exact;
} DLOG__ja_data_t;

// Every field to its initial value, part as given, the analysis unit by the
// work part's units (GramMillimeter in a metric part, PoundInch otherwise).
BRENFOLD_API void JAUTL_MEASURE_MANAGER_init_measure_data(DLOG__ja_data_t* data, tag_t part);
// The measure types of the record classes, as masks of (1 << type).
enum JAUTL_GENERIC_MEASURE_types_e {
  JAUTL_MEASURE_distance_types = 0x1F,                 // MeasureDistance: 0 to 4
  JAUTL_MEASURE_length_types = (1 << 5) | (1 << 10) | (1 << 11),  // MeasureLength
  JAUTL_MEASURE_angle_types = (1 << 6) | (1 << 7),     // MeasureAngle
  JAUTL_MEASURE_face_types = 1 << 8,                   // MeasureFaces
  JAUTL_MEASURE_body_types = 1 << 9,                   // MeasureBodies
};
// Whether a record may be asked by a class of the types: 0; 3520011 for no
// record; 3520001 for a record of another measure type.
BRENFOLD_API int JAUTL_GENERIC_MEASURE_check_record(const DLOG__ja_data_t* data, int types);
// Frees the object list (when held) and the record. Codes: 0; 3520011 for no record.
BRENFOLD_API int JAX_GENERIC_MEASURE_dispose(DLOG__ja_data_t* data);
BRENFOLD_API int JAX_GENERIC_MEASURE_get_measurement_type(DLOG__ja_data_t* data, JA_GENERIC_MEASURE_type* type);
// The record's text in the listing window by its type (none for a type
// outside 0 to 11). Codes: 0; 3520011 for no record.
BRENFOLD_API int JAX_GENERIC_MEASURE_information(DLOG__ja_data_t* data);
// Distance, arc length or angle of the record; 0 for other types. Codes:
// 0; 3520011 for no record.
BRENFOLD_API int JAX_SINGLE_MEASURE_get_value(DLOG__ja_data_t* data, double* value);

// Listing precision (9 when the precision usage is 1) and field width (precision + 5).
BRENFOLD_API void JAUTL_GENERIC_MEASURE_initialize_listing(int* precision, int* width);
// The unit calculations use for a kind: "PoundMass" for mass, else the English base unit.
BRENFOLD_API tag_t JAUTL_GENERIC_MEASURE_ask_calculation_unit(int kind);
// The value in the unit to: unchanged for equal units, radians to degrees
// for an angle, else by the units' factors.
BRENFOLD_API double JAUTL_GENERIC_MEASURE_convert_units(bool is_angle, tag_t from, tag_t to, double value);
// Whether two transforms differ (0 is the identity only when both are 0).
BRENFOLD_API bool JAUTL_GENERIC_MEASURE_xform_different(tag_t xform1, tag_t xform2);

}  // extern "C"
