#pragma once
// Repositioning of features placed on faces: the face-1 coordinate system of
// a placement, face coordinate systems, and the moves the core applies to a
// placed feature (recorded; nothing here moves geometry by itself).
//
// A coordinate system is twelve doubles: X axis, Y axis, Z axis, origin.
// Motions follow transforms.h: rows applied to row vectors.

#include "featurebase/references.h"
#include "featurebase/types.h"
#include "foundry/om.h"

extern "C" {

// The placement's stored face-1 system (its owned "face1_csys" matrix).
// Codes: 0; FEATBASE_ERR_bad_argument when the object has none (zeros written).
int rpo_ask_face1_csys(OM_object_t* placement, double csys[12]);
// Stores it, making the owned matrix when missing (logged writes). Codes: 0;
// FEATBASE_ERR_bad_argument when the class has no "face1_csys".
int rpo_set_face1_csys(OM_object_t* placement, const double csys[12]);

// System of a face in kernel units: origin at the face's point, Z along its
// direction, X and Y completed as h099 does. *error 0 or 670269.
void get_face_csys(Vorn::FACE_REFERENCE* face, double csys[12], int* error);
// Turns the system about Z so that X follows the horizontal reference (a
// line), else Y the vertical one, else X the reference direction, each
// projected into the XY plane; left as it is without any of them. *error 0,
// or FEATBASE_ERR_bad_argument when the chosen direction lies along Z.
void align_csys(Vorn::CM_reference* horizontal, Vorn::CM_reference* vertical, const double ref_dir[3],
                double csys[12], int* error);

// Moves of a placed feature: each request is recorded per record (or
// sketch) and read back below; nothing applies them. *error (may be null)
// becomes 0.
void rpo_update_feature_ref_dir(Vorn::FEATURE_RECORD* feature, OM_object_t* placement, const double* dir,
                                int* error);
void append_rpo_motion(Vorn::FEATURE_RECORD* feature, const double motion[16], int* error);
void transform_feature_rpo_dims(Vorn::FEATURE_RECORD** feature, const double motion[16]);
void move_rpo_sketch(tag_t sketch, const double motion[16]);

// Re-derives the sense of a positioning dimension of the feature after its
// placement moved by motion (csys: the placement before). The sense belongs
// to the dimension's update; here each request is recorded for it. *error 0.
void RPO_reset_constraint_dim_sense(Vorn::FEATURE_RECORD* feature, tag_t dim_eid, const double csys[12],
                                    const double motion[16], void* reserved, int* error);
// The same measured from a point (the tool side is a reference without wireframe).
void RPO_reset_constraint_dim_sense_using_point(Vorn::FEATURE_RECORD* feature, tag_t dim_eid,
                                                const double point[3], const double csys[12],
                                                const double motion[16], void* reserved, int* error);
// Requests for the dimension: plain ones and from a point. For tests.
int rpo_ask_sense_resets(tag_t dim_eid, int* using_point);

// Read back: how often each was asked for the record (or sketch) and the
// last motion (identity when none). For tests.
int rpo_ask_ref_dir_updates(Vorn::FEATURE_RECORD* feature);
int rpo_ask_appended_motions(Vorn::FEATURE_RECORD* feature, double last[16]);
int rpo_ask_dim_transforms(Vorn::FEATURE_RECORD* feature, double last[16]);
int rpo_ask_sketch_moves(tag_t sketch, double last[16]);
void rpo_clear_logs(void);

// The link-face parameters among the record's positioning transforms (an
// object of class "Vorn::LINK_FACE_PARMS" or a subclass): the first one, or
// null for none or no record.
OM_object_t* RPO_ask_frec_link_face_parms(Vorn::FEATURE_RECORD* record);

}  // extern "C"
