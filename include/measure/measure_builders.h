#pragma once
// The C enumerations of the measure builders (the journal's members and
// values). The builders' adapters and the measure manager's builder
// creators are declared with their automation classes.

#include "brenfold_export.h"
#include "foundry/types.h"

extern "C" {

enum { JAX_MEASURE_ERR_no_builder = 3520011 };

// MeasureBuilder.RequirementType, AnnotationType.
enum JA_MEASURE_BUILDER_requirement_type : int { JA_MEASURE_BUILDER_requirement_None = 0,
                                           JA_MEASURE_BUILDER_requirement_New = 1,
                                           JA_MEASURE_BUILDER_requirement_Existing = 2 };
enum JA_MEASURE_BUILDER_annotation_type : int { JA_MEASURE_BUILDER_annotation_None = 0,
                                          JA_MEASURE_BUILDER_annotation_ShowDimension = 1,
                                          JA_MEASURE_BUILDER_annotation_CreateLine = 2,
                                          JA_MEASURE_BUILDER_annotation_CreateCsys = 3 };
// MeasureAngleBuilder.ObjectType, ProjectionType, OrientationType.
enum JA_MEASURE_ANGLE_BUILDER_object_type : int { JA_MEASURE_ANGLE_BUILDER_Object = 0, JA_MEASURE_ANGLE_BUILDER_Feature = 1,
                                            JA_MEASURE_ANGLE_BUILDER_Vector = 2 };
enum JA_MEASURE_ANGLE_BUILDER_projection_type : int { JA_MEASURE_ANGLE_BUILDER_Angle3d = 0,
                                                JA_MEASURE_ANGLE_BUILDER_AngleXy = 1,
                                                JA_MEASURE_ANGLE_BUILDER_TrueAngle = 2 };
enum JA_MEASURE_ANGLE_BUILDER_orientation_type : int { JA_MEASURE_ANGLE_BUILDER_InnerAngle = 0,
                                                 JA_MEASURE_ANGLE_BUILDER_OuterAngle = 1 };
// MeasureDistanceBuilder.MeasureType.
enum JA_MEASURE_DISTANCE_BUILDER_measure_type : int { JA_MEASURE_DISTANCE_BUILDER_ToAPoint = 0,
                                                JA_MEASURE_DISTANCE_BUILDER_Minimum = 1,
                                                JA_MEASURE_DISTANCE_BUILDER_LocalMinimum = 2,
                                                JA_MEASURE_DISTANCE_BUILDER_Maximum = 3,
                                                JA_MEASURE_DISTANCE_BUILDER_MinClearance = 4,
                                                JA_MEASURE_DISTANCE_BUILDER_MaxClearance = 5 };

}  // extern "C"
