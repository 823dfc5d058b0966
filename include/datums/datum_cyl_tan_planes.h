#pragma once
// Datum planes through the axis of a cylinder or another axial face, and
// planes tangent to faces. These can have several solutions and turn over
// when their faces change, so they take a kind: 1 when the plane is created,
// 2 when it is updated (the update keeps the plane's current side, or for
// newer features recomputes when the references lie on different bodies).
// Origins in part units; frames nine doubles (rows X, Y, Z; Z the normal);
// the error is set to 0 first. Codes are those of the validity checks, and
// 670437 for a record that holds no parameters of the method.

#include "brenfold_export.h"
#include "foundry/om.h"
#include "foundry/types.h"

namespace Vorn {
class FACE_REFERENCE;
class FEATURE_RECORD;
}  // namespace Vorn

// "CYL_DATUM_PLANE". Creation: through the axis, normal along the direction
// reference when there is one; without it a missing face is 674604; the
// frame is stored with the transform and never reversed. Update: the axis
// replaces the plane's Y axis keeping its normal. 670269 on update when the
// record has no plane entity.
BRENFOLD_API void calculate_cyl_dplane_data(int kind, Vorn::FEATURE_RECORD* record, double origin[3],
                                            double normal[3], double frame[9], int* error);

extern "C" {
// Cylinder plane from the face and direction reference of the record's parameters.
BRENFOLD_API void DATUM_cal_full_cyl_dplane_data(Vorn::FEATURE_RECORD* record, double origin[3], double normal[3],
                                                 double frame[9], int* error);
}

// Through a cylinder's axis and a point, normal or parallel to a planar face,
// through two cylinders' axes, through an axis or an edge and a cylinder's axis.
BRENFOLD_API void calculate_cyl_poi_dplane_data(Vorn::FEATURE_RECORD* record, int kind, double origin[3],
                                                double normal[3], double frame[9], int* error);
BRENFOLD_API void calculate_cyl_nor_dplane_data(Vorn::FEATURE_RECORD* record, int kind, double origin[3],
                                                double normal[3], double frame[9], int* error);
BRENFOLD_API void calculate_cyl_par_dplane_data(Vorn::FEATURE_RECORD* record, int kind, double origin[3],
                                                double normal[3], double frame[9], int* error);
BRENFOLD_API void calculate_cyl_cyl_dplane_data(Vorn::FEATURE_RECORD* record, int kind, double origin[3],
                                                double normal[3], double frame[9], int* error);
BRENFOLD_API void calculate_axi_cyl_dplane_data(Vorn::FEATURE_RECORD* record, int kind, double origin[3],
                                                double normal[3], double frame[9], int* error);
BRENFOLD_API void calculate_edg_cyl_dplane_data(Vorn::FEATURE_RECORD* record, int kind, double origin[3],
                                                double normal[3], double frame[9], int* error);

// Tangent to two faces, through a point, parallel or normal to a planar face.
// A tangent-normal plane is reversed by dir_type 2 only on update, when the
// new normal is parallel (within 0.01) to the plane's current direction.
BRENFOLD_API void calculate_tan_tan_dplane_data(Vorn::FEATURE_RECORD* record, int kind, double origin[3],
                                                double normal[3], double frame[9], int* error);
BRENFOLD_API void calculate_tan_poi_dplane_data(Vorn::FEATURE_RECORD* record, int kind, double origin[3],
                                                double normal[3], double frame[9], int* error);
BRENFOLD_API void calculate_tan_par_dplane_data(Vorn::FEATURE_RECORD* record, int kind, double origin[3],
                                                double normal[3], double frame[9], int* error);
BRENFOLD_API void calculate_tan_nor_dplane_data(Vorn::FEATURE_RECORD* record, int kind, double origin[3],
                                                double normal[3], double frame[9], int* error);

// Update across bodies: origin and normal by the class of the record's
// parameters (zero for a class without one), then the other reference's
// direction is asked (its error is returned).
BRENFOLD_API void recompute_dplane_for_other_body(Vorn::FEATURE_RECORD* record, Vorn::FACE_REFERENCE* face,
                                                  tag_t other, double origin[3], double normal[3], int* error);

// Sign continuity on update, only for a face whose feature has no feature
// axis: a normal parallel (within 1e-7) to the plane's current normal becomes
// that normal; for tangent planes a normal against it is negated.
BRENFOLD_API void keep_dplane_normal_if_parallel(Vorn::FEATURE_RECORD* record, Vorn::FACE_REFERENCE* face,
                                                 double normal[3]);
BRENFOLD_API void orient_dplane_normal_like_current(Vorn::FEATURE_RECORD* record, Vorn::FACE_REFERENCE* face,
                                                    double normal[3]);

// Tangent-normal plane on a cone feature (kind 2 only): along the cone's
// generator on the side of the plane's current direction.
BRENFOLD_API void cone_tangent_dplane_data(Vorn::FEATURE_RECORD* record, int kind, double origin[3],
                                           double normal[3], int* error);

// Moves the cylinder datum planes on a revolved feature's faces when its
// direction turns from old_direction to new_direction.
BRENFOLD_API void notify_cyl_dplane_of_revolve(Vorn::FEATURE_RECORD* record, const double old_direction[3],
                                               const double new_direction[3], int* error);
