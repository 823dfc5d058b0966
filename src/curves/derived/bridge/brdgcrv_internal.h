#pragma once
// What the bridge curve's modules share: end kinds, entity kinds and the
// internal steps of the construction and the feature.

#include "curves/derived/bridge/bridge_curve.h"
#include "foundry/om.h"

namespace Vorn {
class BRIDGECRV_feature_parms;
}

namespace brdgcrv {

// The module named by internal errors.
inline constexpr const char* kBrdgcrvSource = "brdgcrv_method";

// End object kinds of BRDGCRV_get_object_type.
enum EndKind { kNone = -1, kPoint = 0, kCurve = 1, kFace = 2, kSymPlane = 3, kSymAxis = 4 };

// Entity kinds the ends are told by.
inline constexpr int kSolid = 70, kFaceSubtype = 2, kEdgeSubtype = 3, kSheetFace = 71, kCurveType72 = 72;

// The end kind of an entity (no symmetry): point, curve or face.
int entity_kind(tag_t entity);
// An edge entity whose kernel edge is gone.
bool is_dead_edge(tag_t entity);
// The entity of a tag that may be a face or edge reference, then its
// prototype when it is an occurrence.
tag_t prototype_entity(tag_t tag);
// Curve record of an entity by version (evcrvu for version 0 or less, else
// evcrvu_p); null when it has none.
OZ_CURVE_struct_s* load_curve(tag_t entity, int version);
// Surface record of a live face by version (evsrfu below 76, else
// evsrfu_ver); null when the face is not live.
SURF* load_surface(tag_t face, int version);
// The parameter of a normalised value in the curve's limits.
double map_param(const OZ_CURVE_struct_s* curve, double normalised);
// The face's parameter box {u0, u1, v0, v1} of a record (evsrfp); false
// without one.
bool surface_box(const SURF* surface, double box[4]);

// Brings u into [lo, hi] by whole periods hi - lo, then to 0..1 of the box,
// snapping within 1e-10 of an end; 0 for a box without extent.
double wrap_and_normalise(double u, double lo, double hi);
// B-surface data (part units) approximating a kernel face within tolerance
// (part units), through the face approximator; null when it fails.
BSURF_DATA* face_approx_surface(int kernel_face, double tolerance);
// The (u, v) of a point (part units) on that approximation, normalised over
// its parameter box; false when there is none.
bool face_approx_uv(int kernel_face, double tolerance, const double point[3], double uv[2]);

bool inputs_alive(const BRDGCRV_s* rec);
bool curves_coplanar(tag_t a, tag_t b);

// Construction steps (brdgcrv_ends.cpp).
struct Ends {
  double data[2][15] = {};
  int no_tangent = 0;
  int kind_flag = 0;   // 0 tangent, 1 curvature, 2 flow
  int mixed = 0;       // 0, 2 or 3
  int order = 1;       // evaluation order
  int options[4] = {0, 0, 0, 0};
  double shape[6] = {0.5, 0.5, 0.0, 0.0, 1.0, 0.0};
  int shape_method = 0;
  int senses[2] = {1, 1};
  OZ_CURVE_struct_s* shape_curve = nullptr;  // the template, owned
  ~Ends();
};
// Algorithm C steps 2 to 5 into ends; returns 0 or a code.
int prepare_end_conditions(BRDGCRV_s* rec, Ends* ends);
int eval_old_ends(BRDGCRV_s* rec, Ends* ends);

// The feature's end conversions (brdgcrv_read.cpp, brdgcrv_store.cpp).
int store_parms(Vorn::FEATURE_RECORD* feature, BRDGCRV_s* rec, int mode);
void replace_parms_class(Vorn::FEATURE_RECORD* feature, int class_id);
int check_expression_values(Vorn::BRIDGECRV_feature_parms* parms);
Vorn::FEATURE_RECORD* feature_of_entity(tag_t entity);
// The parameter class of a method type.
int class_of_method_type(BRDGCRV_type_t type);
// The shape texts of a kind after a failed read: ends "1.0", peak "50.0",
// conic "0.5" and "0.0".
void reset_shape_texts(BRDGCRV_s* rec, BRDGCRV_type_t type);
bool is_ends_kind(int type);
bool is_peak_kind(int type);

// Records below version 50: the ends and the template in profiles.
// Room for the three strings of the record's old profile set, emptied.
void old_profiles_prepare(BRDGCRV_s* rec);
// Frees the strings and their room; the set is left empty.
void old_profiles_free(BRDGCRV_s* rec);
// Detaches the profile the owner holds under the attribute, clears the
// attribute and deletes the profile; nothing when none.
void remove_profile(Vorn::OM::Object* owner, Vorn::OM::AttributeId attribute, Vorn::FEATURE_RECORD* feature);
// The profiles into the old profile set, their first entities as the end
// objects and template (replaced by the first curve of the profile) and
// their curves loaded. Returns 0, or 671365 when an end's profile holds no
// curve (the second of a symmetric curvature peak may be empty); a profile
// that cannot be read raises its code.
int read_old_profiles(Vorn::BRIDGECRV_feature_parms* parms, Vorn::FEATURE_RECORD* feature, bool flag, BRDGCRV_s* rec);
// The old profile set written back as the parameters' profiles (the second
// left out for a symmetric bridge, the template only for the inherit
// class); the old profiles go. Returns 0 or 671366 to 671369, nothing changed.
int store_old_profiles(Vorn::FEATURE_RECORD* feature, Vorn::BRIDGECRV_feature_parms* parms, BRDGCRV_s* rec);
// What the profiles depend on, into the set.
void old_profile_parents(Vorn::BRIDGECRV_feature_parms* parms, Vorn::OM::Set* set);
// A profile depends on a deleted object.
bool old_profiles_deleted(Vorn::BRIDGECRV_feature_parms* parms, Vorn::OM::Set* deleted);

}  // namespace brdgcrv
