#pragma once
// Measurement features: a feature whose parameter object (a subclass of
// Vorn::MEASURE_FEATURE_PARMS) holds one system expression per measured
// quantity, each reading a measure smart object of the geometry library by
// its name; the smart objects keep the values, the feature keeps the
// expressions, the annotation settings and the extraction flag.

#include "brenfold_export.h"
#include "featurebase/feature_record.h"
#include "foundry/types.h"

namespace Vorn {
class EXP_expression;
class EXP_generic;
class UNIT_type;
namespace Display {
// Where a measurement shows its annotation tag: a position and two vectors.
class IVisualTagPositioningContext {
 public:
  virtual ~IVisualTagPositioningContext() = default;
  virtual void SetPosition(const double position[3]) = 0;
  virtual void SetNormal(const double vector[3]) = 0;
  virtual void SetUp(const double vector[3]) = 0;
};
}  // namespace Display
}  // namespace Vorn

extern "C" {

enum MEASURE_error_e {
  MEASURE_ERR_list_object = 680024,        // an object of a length, mass or area list is 0
  MEASURE_ERR_angle_object = 680025,       // an object or point of an angle, or the angle feature, is 0
  MEASURE_ERR_distance_object = 680026,    // an object of a distance kind, the arc, a set or the feature is 0
  MEASURE_ERR_create_record = 680027,      // including or applying a new measurement failed
  MEASURE_ERR_length_curves = 680028,      // the curves of a length measurement are refused
  MEASURE_ERR_time_stamp = 680029,         // an object is newer than the edited feature
  MEASURE_ERR_not_length = 680033,         // the feature is not a length measurement
  MEASURE_ERR_not_distance = 680034,       // not of the distance family, arc radius or component sets
  MEASURE_ERR_not_angle = 680035,          // not an angle measurement
  MEASURE_ERR_occurrence = 680038,         // an input object is an assembly occurrence
  MEASURE_ERR_dumb_extraction = 680039,    // the measurement's extraction link is broken
};

// Base of every measurement feature (0 unless stated; SM_ arrays are the caller's).
BRENFOLD_API int MEASURE__ask_so_of_frec(Vorn::FEATURE_RECORD* frec, int* n, unsigned** sos);
BRENFOLD_API int MEASURE_create_measure_exp(unsigned so, Vorn::UNIT_type* unit, Vorn::EXP_expression** exp);
BRENFOLD_API int MEASURE_ask_exps_of_frec(Vorn::FEATURE_RECORD* frec, int* n, Vorn::EXP_expression*** exps);
BRENFOLD_API int MEASURE_ask_feedback_attributes(Vorn::FEATURE_RECORD* frec, double leader[3], double dimension[3],
                                                 double* text_size, int* text_style, int* box_color,
                                                 int* text_color, int* line_color);
BRENFOLD_API int MEASURE_set_feedback_attributes(Vorn::FEATURE_RECORD* frec, double leader[3], double dimension[3],
                                                 double text_size, int text_style, int box_color, int text_color,
                                                 int line_color);
BRENFOLD_API Vorn::FEATURE_RECORD* MEASURE_ask_measure_frec_of_exp(const Vorn::EXP_generic* exp);
BRENFOLD_API Vorn::FEATURE_RECORD* MEASURE_ask_frec_of_measure_exp(Vorn::EXP_generic* exp);
BRENFOLD_API bool MEASURE_is_measure_frec(Vorn::FEATURE_RECORD* frec);

// Registration of the feature methods (the host calls each once).
BRENFOLD_API int MEASURE_feature_init_method(void);
BRENFOLD_API int MEASURE_length_feature_init_method(void);
BRENFOLD_API int MEASURE_distance_feature_init_method(void);
BRENFOLD_API int MEASURE_angle_feature_init_method(void);
BRENFOLD_API int MEASURE_projected_distance_feature_init_method(void);
BRENFOLD_API int MEASURE_angle_3_points_init_method(void);
BRENFOLD_API int MEASURE_local_distance_feature_init_method(void);
BRENFOLD_API int MEASURE_geom_property_feature_init_method(void);
BRENFOLD_API int MEASURE_mass_property_feature_init_method(void);
BRENFOLD_API int MEASURE_area_property_feature_init_method(void);
BRENFOLD_API int MEASURE_max_distance_feature_init_method(void);
BRENFOLD_API int MEASURE_arc_radius_feature_init_method(void);
BRENFOLD_API int MEASURE_dist_comp_sets_feature_init_method(void);

// Class tests: the record's parameters are of the class or a subclass.
BRENFOLD_API bool MEASURE_is_length_frec(Vorn::FEATURE_RECORD* frec);
BRENFOLD_API bool MEASURE_is_distance_frec(Vorn::FEATURE_RECORD* frec);
BRENFOLD_API bool MEASURE_is_angle_frec(Vorn::FEATURE_RECORD* frec);
BRENFOLD_API bool MEASURE_is_projected_distance_frec(Vorn::FEATURE_RECORD* frec);
BRENFOLD_API bool MEASURE_is_angle_3_points_frec(Vorn::FEATURE_RECORD* frec);
BRENFOLD_API bool MEASURE_is_local_distance_frec(Vorn::FEATURE_RECORD* frec);
BRENFOLD_API bool MEASURE_is_mass_property_frec(Vorn::FEATURE_RECORD* frec);
BRENFOLD_API bool MEASURE_is_area_property_frec(Vorn::FEATURE_RECORD* frec);
BRENFOLD_API bool MEASURE_is_max_dist_frec(Vorn::FEATURE_RECORD* frec);
BRENFOLD_API bool MEASURE_is_arc_radius_frec(Vorn::FEATURE_RECORD* frec);
BRENFOLD_API bool MEASURE_is_dist_comp_sets_frec(Vorn::FEATURE_RECORD* frec);

// Record creators: a record of the class around the measure smart object,
// its expression in the unit, included, applied and updated; eid receives
// its entity tag. Include or apply failures raise 680027.
BRENFOLD_API int MEASURE_create_length_frec(tag_t so, Vorn::UNIT_type* unit, tag_t* eid);
BRENFOLD_API void MEASURE_create_distance_frec(tag_t so, Vorn::UNIT_type* unit, tag_t* eid);
BRENFOLD_API void MEASURE_create_angle_frec(tag_t so, Vorn::UNIT_type* unit, tag_t* eid);
BRENFOLD_API void MEASURE_create_projected_distance_frec(tag_t so, Vorn::UNIT_type* unit, tag_t* eid);
BRENFOLD_API void MEASURE_create_angle_3_points_frec(tag_t so, Vorn::UNIT_type* unit, tag_t* eid);
BRENFOLD_API void MEASURE_create_local_distance_frec(tag_t so, Vorn::UNIT_type* unit, tag_t* eid);
BRENFOLD_API void MEASURE_create_max_dist_frec(tag_t so, Vorn::UNIT_type* unit, tag_t* eid);
BRENFOLD_API void MEASURE_create_arc_radius_frec(tag_t so, Vorn::UNIT_type* unit, tag_t* eid);
BRENFOLD_API void MEASURE_create_dist_comp_sets_frec(tag_t so, Vorn::UNIT_type* unit, tag_t* eid);
BRENFOLD_API int MEASURE_create_area_frec(const tag_t sos[2], const tag_t units[2], tag_t* eid);

// Face measurements: the area and perimeter of faces. Codes: 0; 680038 for
// an occurrence among the faces (nothing made or changed); a raised code.
BRENFOLD_API int MEASURE_create_area_property_frec(int n, const tag_t* faces, const tag_t* transforms,
                                                   double accuracy, const tag_t units[2], tag_t* eid);
BRENFOLD_API int MEASURE_edit_area_property_frec(Vorn::FEATURE_RECORD* frec, int n, const tag_t* faces,
                                                 const tag_t* transforms, double accuracy);
BRENFOLD_API int MEASURE_ask_area_property_frec_objects(Vorn::FEATURE_RECORD* frec, int* n, tag_t** faces,
                                                        tag_t** transforms, double* accuracy, tag_t** units);
BRENFOLD_API int MEASURE_ask_area_property_frec_exps(Vorn::FEATURE_RECORD* frec, int* n,
                                                     Vorn::EXP_expression*** exps);

}  // extern "C"
