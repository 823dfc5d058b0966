#pragma once
// Adapters of the measure builder automation classes (MeasureBuilder,
// MeasureAngleBuilder, MeasureDistanceBuilder, MeasureFaceBuilder,
// MeasureBodyBuilder) and the measure manager's builder creators. A builder
// is named by its tag; one that names no builder answers 3520011. Setters
// store enumerated values as given. Selection getters answer the tag of the
// builder's selection object.

#include "brenfold_export.h"
#include "foundry/types.h"

extern "C" {

enum { JAX_MEASURE_ERR_no_builder = 3520011 };

// MeasureBuilder.RequirementType, AnnotationType.
enum JA_MEASURE_BUILDER_requirement_type { JA_MEASURE_BUILDER_requirement_None = 0,
                                           JA_MEASURE_BUILDER_requirement_New = 1,
                                           JA_MEASURE_BUILDER_requirement_Existing = 2 };
enum JA_MEASURE_BUILDER_annotation_type { JA_MEASURE_BUILDER_annotation_None = 0,
                                          JA_MEASURE_BUILDER_annotation_ShowDimension = 1,
                                          JA_MEASURE_BUILDER_annotation_CreateLine = 2,
                                          JA_MEASURE_BUILDER_annotation_CreateCsys = 3 };
// MeasureAngleBuilder.ObjectType, ProjectionType, OrientationType.
enum JA_MEASURE_ANGLE_BUILDER_object_type { JA_MEASURE_ANGLE_BUILDER_Object = 0, JA_MEASURE_ANGLE_BUILDER_Feature = 1,
                                            JA_MEASURE_ANGLE_BUILDER_Vector = 2 };
enum JA_MEASURE_ANGLE_BUILDER_projection_type { JA_MEASURE_ANGLE_BUILDER_Angle3d = 0,
                                                JA_MEASURE_ANGLE_BUILDER_AngleXy = 1,
                                                JA_MEASURE_ANGLE_BUILDER_TrueAngle = 2 };
enum JA_MEASURE_ANGLE_BUILDER_orientation_type { JA_MEASURE_ANGLE_BUILDER_InnerAngle = 0,
                                                 JA_MEASURE_ANGLE_BUILDER_OuterAngle = 1 };
// MeasureDistanceBuilder.MeasureType.
enum JA_MEASURE_DISTANCE_BUILDER_measure_type { JA_MEASURE_DISTANCE_BUILDER_ToAPoint = 0,
                                                JA_MEASURE_DISTANCE_BUILDER_Minimum = 1,
                                                JA_MEASURE_DISTANCE_BUILDER_LocalMinimum = 2,
                                                JA_MEASURE_DISTANCE_BUILDER_Maximum = 3,
                                                JA_MEASURE_DISTANCE_BUILDER_MinClearance = 4,
                                                JA_MEASURE_DISTANCE_BUILDER_MaxClearance = 5 };

BRENFOLD_API int JAX_MEASURE_BUILDER_get_requirement_mode(tag_t builder, int* mode);
BRENFOLD_API int JAX_MEASURE_BUILDER_set_requirement_mode(tag_t builder, int mode);
BRENFOLD_API int JAX_MEASURE_BUILDER_get_info_window(tag_t builder, bool* on);
BRENFOLD_API int JAX_MEASURE_BUILDER_set_info_window(tag_t builder, bool on);
BRENFOLD_API int JAX_MEASURE_BUILDER_get_annotation_mode(tag_t builder, int* mode);
BRENFOLD_API int JAX_MEASURE_BUILDER_set_annotation_mode(tag_t builder, int mode);

BRENFOLD_API int JAX_MEASURE_ANGLE_BUILDER_get_base_point(tag_t builder, tag_t* point);
BRENFOLD_API int JAX_MEASURE_ANGLE_BUILDER_set_base_point(tag_t builder, tag_t point);
BRENFOLD_API int JAX_MEASURE_ANGLE_BUILDER_get_base_end(tag_t builder, tag_t* point);
BRENFOLD_API int JAX_MEASURE_ANGLE_BUILDER_set_base_end(tag_t builder, tag_t point);
BRENFOLD_API int JAX_MEASURE_ANGLE_BUILDER_get_protractor_end(tag_t builder, tag_t* point);
BRENFOLD_API int JAX_MEASURE_ANGLE_BUILDER_set_protractor_end(tag_t builder, tag_t point);
BRENFOLD_API int JAX_MEASURE_ANGLE_BUILDER_get_vector1(tag_t builder, tag_t* vector);
BRENFOLD_API int JAX_MEASURE_ANGLE_BUILDER_set_vector1(tag_t builder, tag_t vector);
BRENFOLD_API int JAX_MEASURE_ANGLE_BUILDER_get_vector2(tag_t builder, tag_t* vector);
BRENFOLD_API int JAX_MEASURE_ANGLE_BUILDER_set_vector2(tag_t builder, tag_t vector);
BRENFOLD_API int JAX_MEASURE_ANGLE_BUILDER_get_object1(tag_t builder, tag_t* selection);
BRENFOLD_API int JAX_MEASURE_ANGLE_BUILDER_get_object2(tag_t builder, tag_t* selection);
BRENFOLD_API int JAX_MEASURE_ANGLE_BUILDER_get_feature1(tag_t builder, tag_t* selection);
BRENFOLD_API int JAX_MEASURE_ANGLE_BUILDER_get_feature2(tag_t builder, tag_t* selection);
BRENFOLD_API int JAX_MEASURE_ANGLE_BUILDER_get_objtype1(tag_t builder, int* type);
BRENFOLD_API int JAX_MEASURE_ANGLE_BUILDER_set_objtype1(tag_t builder, int type);
BRENFOLD_API int JAX_MEASURE_ANGLE_BUILDER_get_objtype2(tag_t builder, int* type);
BRENFOLD_API int JAX_MEASURE_ANGLE_BUILDER_set_objtype2(tag_t builder, int type);
BRENFOLD_API int JAX_MEASURE_ANGLE_BUILDER_get_orientation(tag_t builder, int* orientation);
BRENFOLD_API int JAX_MEASURE_ANGLE_BUILDER_set_orientation(tag_t builder, int orientation);
BRENFOLD_API int JAX_MEASURE_ANGLE_BUILDER_get_ptype(tag_t builder, int* type);
BRENFOLD_API int JAX_MEASURE_ANGLE_BUILDER_set_ptype(tag_t builder, int type);
BRENFOLD_API int JAX_MEASURE_ANGLE_BUILDER_get_is_exact(tag_t builder, bool* exact);
BRENFOLD_API int JAX_MEASURE_ANGLE_BUILDER_set_is_exact(tag_t builder, bool exact);

BRENFOLD_API int JAX_MEASURE_DISTANCE_BUILDER_get_projection_vector(tag_t builder, tag_t* vector);
BRENFOLD_API int JAX_MEASURE_DISTANCE_BUILDER_set_projection_vector(tag_t builder, tag_t vector);
BRENFOLD_API int JAX_MEASURE_DISTANCE_BUILDER_get_mtype(tag_t builder, int* type);
BRENFOLD_API int JAX_MEASURE_DISTANCE_BUILDER_set_mtype(tag_t builder, int type);
BRENFOLD_API int JAX_MEASURE_DISTANCE_BUILDER_get_is_exact(tag_t builder, bool* exact);
BRENFOLD_API int JAX_MEASURE_DISTANCE_BUILDER_set_is_exact(tag_t builder, bool exact);
BRENFOLD_API int JAX_MEASURE_DISTANCE_BUILDER_get_object1(tag_t builder, tag_t* selection);
BRENFOLD_API int JAX_MEASURE_DISTANCE_BUILDER_get_object2(tag_t builder, tag_t* selection);
BRENFOLD_API int JAX_MEASURE_DISTANCE_BUILDER_get_length_objects(tag_t builder, tag_t* selection);
BRENFOLD_API int JAX_MEASURE_DISTANCE_BUILDER_get_radius_objects(tag_t builder, tag_t* selection);
BRENFOLD_API int JAX_MEASURE_DISTANCE_BUILDER_get_set1(tag_t builder, tag_t* selection);
BRENFOLD_API int JAX_MEASURE_DISTANCE_BUILDER_get_set2(tag_t builder, tag_t* selection);

BRENFOLD_API int JAX_MEASURE_BODY_BUILDER_get_body_objects(tag_t builder, tag_t* selection);
BRENFOLD_API int JAX_MEASURE_FACE_BUILDER_get_face_objects(tag_t builder, tag_t* selection);

// CreateMeasureDistanceBuilder and its twins: the builder opened on the
// measurement feature or measure smart object (0: a new measurement). A zero
// part raises 3520011.
BRENFOLD_API int JAX_MEASURE_MANAGER_create_measure_distance_builder(tag_t part, tag_t feature, tag_t* builder);
BRENFOLD_API int JAX_MEASURE_MANAGER_create_measure_angle_builder(tag_t part, tag_t feature, tag_t* builder);
BRENFOLD_API int JAX_MEASURE_MANAGER_create_measure_face_builder(tag_t part, tag_t feature, tag_t* builder);
BRENFOLD_API int JAX_MEASURE_MANAGER_create_measure_body_builder(tag_t part, tag_t feature, tag_t* builder);

}  // extern "C"
