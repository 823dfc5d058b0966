#pragma once
// Part-modelling queries on model entities: the feature of an entity is the
// feature core's (MODL_ask_feature_of_rm_entity); the surface parameters and
// properties of a face at a point.

#include "featurebase/es_dcurve.h"
#include "foundry/types.h"

extern "C" {

enum MODL_face_error_e {
  MODL_ERR_no_face = 1706101,      // not a face entity or face reference with a live kernel face
  MODL_ERR_no_parameters = 1706102  // the point or parameters cannot be evaluated on the face's surface
};

// Surface parameters (u, v) of the point of the face nearest to point (part
// units), inside the face's parameter box. face: a solid face entity or a
// face reference. Codes: 0; MODL_ERR_no_face; MODL_ERR_no_parameters.
int MODL_ask_face_parm(tag_t face, const double point[3], double uv[2]);

// Properties of the face at surface parameters uv, in part units: the point,
// the first derivative in u, the unit normal of the face (its sense against
// the surface applied) and the two principal radii, the larger curvature's
// first; a radius is signed (positive where the face bends away from its
// normal, as a convex face does) and 0 in a direction without curvature.
// Any output may be null. Codes: 0; MODL_ERR_no_face; MODL_ERR_no_parameters.
int MODL_ask_face_props(tag_t face, const double uv[2], double point[3], double du[3], double normal[3],
                        double radii[2]);

// --- The time-stamp check of an update ---------------------------------------
// True when no parent feature of the record (its ask-parents method) comes
// after it in the history; callers fail the update with 680029 otherwise.
logical MODL_REDEF_check_frec_timestamp(Vorn::FEATURE_RECORD* record);
// True when the parent feature does not come after the record in the
// history (a record not yet included comes after every included one); a
// null parent passes, a null record fails. option: 1, the check of a
// parent feature's record (the only one callers ask for).
logical MODL_check_eid_time_stamp(Vorn::FEATURE_RECORD* record, Vorn::FEATURE_RECORD* parent, int option);
}
