#pragma once
// The spline feature: the feature record around a smart spline, its
// look-ups and the feature methods of its family.

#include <string>
#include <vector>

#include "brenfold_export.h"
#include "featurebase/feature_record.h"

extern "C" {

enum { BCURVE_ERR_not_general = 671426 };  // no general smart spline within modelling

BRENFOLD_API void BCURVE_create_frec(tag_t curve, tag_t* eid, int* error);
BRENFOLD_API bool BCURVE_is_bcurve_frec(Vorn::FEATURE_RECORD* record);
BRENFOLD_API Vorn::FEATURE_RECORD* BCURVE_ask_frec_of_eid(tag_t curve);
BRENFOLD_API bool BCURVE_is_bcurve_curve(tag_t curve, Vorn::FEATURE_RECORD** record);
BRENFOLD_API tag_t BCURVE_ask_curve(Vorn::FEATURE_RECORD* record);
BRENFOLD_API int BCURVE_init_method(void);
BRENFOLD_API int BCURVE_ask_ui_parents(Vorn::FEATURE_RECORD* record, CMCP_parent_select_c** list, int* count);

// The body callback of features without a body: no body, code 0.
BRENFOLD_API int COS_create_no_body(Vorn::FEATURE_RECORD* record, int mode, int* body);

}  // extern "C"

// The parents that define one point of a spline and its tangent, curvature
// or flow object, appended to tags with their labels ("G0 at Point 2: ...");
// name is "Point" or "Pole", number the point's index plus 1. Nothing for an
// object that is not smart or has no definition.
BRENFOLD_API void BCURVE_ask_point_ui_parents(unsigned point, char* name, int number, std::vector<tag_t>& tags,
                                              std::vector<std::string>& labels);
BRENFOLD_API void BCURVE_ask_tangent_ui_parents(unsigned direction, char* name, int number,
                                                std::vector<tag_t>& tags, std::vector<std::string>& labels);
BRENFOLD_API void BCURVE_ask_curvature_or_flow_ui_parents(unsigned object, char* name, int number,
                                                          std::vector<tag_t>& tags, std::vector<std::string>& labels);
// A tangent along a datum axis or normal to a datum plane: the first such
// direct parent.
BRENFOLD_API void BCURVE_ask_datum_direction_ui_parents(unsigned direction, char* name, int number,
                                                        std::vector<tag_t>& tags, std::vector<std::string>& labels);
// A direction on a curve or a face: the first curve, edge or face among its
// direct parents, then the parents of its section direction and of the point
// it is taken at.
BRENFOLD_API void BCURVE_ask_curve_direction_ui_parents(unsigned direction, char* name, int number,
                                                        std::vector<tag_t>& tags, std::vector<std::string>& labels);
BRENFOLD_API void BCURVE_ask_surface_direction_ui_parents(unsigned direction, char* name, int number,
                                                          std::vector<tag_t>& tags,
                                                          std::vector<std::string>& labels);
// A curvature or flow object of a curve or a face, listed likewise.
BRENFOLD_API void BCURVE_ask_curve_curvature_ui_parents(unsigned object, char* name, int number,
                                                        std::vector<tag_t>& tags, std::vector<std::string>& labels);
BRENFOLD_API void BCURVE_ask_surface_curvature_ui_parents(unsigned object, char* name, int number,
                                                          std::vector<tag_t>& tags,
                                                          std::vector<std::string>& labels);
