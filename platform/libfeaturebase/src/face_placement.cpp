// Repositioning of features placed on faces.

#include "featurebase/face_placement.h"

#include <cstring>
#include <map>

#include "featurebase/feature_record.h"
#include "featurebase/ref_data.h"
#include "featurebase/transforms.h"
#include "internal.h"
#include "numerics/mtx3.h"
#include "numerics/vec.h"
#include "numerics/vec3.h"

using Vorn::Math::cross;
using Vorn::Math::dot;

namespace {

struct Log {
  int count = 0;
  // The identity, so a tag without a recorded motion reports a transform that moves nothing.
  double last[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

// One log per kind of request, each by record (or sketch) tag.
enum LogKind { kRefDirs, kMotions, kDims, kSketches, kSenseResets, kPointSenseResets, kLogKinds };

// The array is sized by kLogKinds, so a new kind must be added before that last enumerator;
// rpo_clear_logs then covers it too.
std::map<tag_t, Log>& Logs(LogKind kind) {
  static std::map<tag_t, Log> logs[kLogKinds];
  return logs[kind];
}

// A null motion raises the count and leaves the last stored motion as it was.
void Record(LogKind kind, tag_t tag, const double* motion) {
  Log& log = Logs(kind)[tag];
  ++log.count;
  if (motion) std::memcpy(log.last, motion, sizeof log.last);
}

int Ask(LogKind kind, tag_t tag, double last[16]) {
  Log none;
  // Looks up without inserting, so a query leaves the log unchanged. An unknown tag reads from the
  // local default: count 0 and the identity.
  auto it = Logs(kind).find(tag);
  const Log& log = it == Logs(kind).end() ? none : it->second;
  if (last) std::memcpy(last, log.last, sizeof log.last);
  return log.count;
}

Vorn::OM::AttributeId CsysAttribute(OM_object_t* placement) {
  return Vorn::fb::AttributeOf(placement, "face1_csys");
}

// Part of v perpendicular to z, unit; false when too short.
bool InPlane(const double v[3], const double z[3], double out[3]) {
  // Needs z to be a unit vector. For v = (3, 0, 4) and z = (0, 0, 1), d is 4, perp is (3, 0, 0)
  // and out is (1, 0, 0).
  double d = dot(v, z), perp[3];
  for (int i = 0; i < 3; ++i) perp[i] = v[i] - d * z[i];
  return VEC3_unitize(perp, 1e-10, nullptr, out) == 0;
}

// Direction of a line reference, false for anything else.
bool LineDirection(Vorn::CM_reference* ref, double dir[3]) {
  // The class is checked first because the cast below is unchecked.
  if (!ref || !OM_is_subclass(OM_ask_object_class(ref), Vorn::EDGE_REFERENCEClassId)) return false;
  int kind = 0;
  return get_edge_ref_data(static_cast<Vorn::EDGE_REFERENCE*>(ref), nullptr, &kind, nullptr, nullptr, dir, nullptr,
                           nullptr, nullptr) == 0 &&
         kind == 3001;  // a line
}

}  // namespace

extern "C" {

int rpo_ask_face1_csys(OM_object_t* placement, double csys[12]) {
  // Zeroed first, so a failed read leaves zeros and no old values.
  std::memset(csys, 0, 12 * sizeof(double));
  if (!placement) return FEATBASE_ERR_bad_argument;
  return Vorn::fb::ReadMatrix(placement, CsysAttribute(placement), csys) ? 0 : FEATBASE_ERR_bad_argument;
}

int rpo_set_face1_csys(OM_object_t* placement, const double csys[12]) {
  if (!placement || !csys) return FEATBASE_ERR_bad_argument;
  Vorn::OM::AttributeId id = CsysAttribute(placement);
  // The placement's class may lack the attribute; that is reported as a bad argument before
  // anything is written.
  if (!id.IsValid()) return FEATBASE_ERR_bad_argument;
  Vorn::fb::WriteMatrix(placement, id, csys);
  return 0;
}

// Builds the frame from the face's point and direction. On failure csys is all zeros and the code
// goes to error, if given.
void get_face_csys(Vorn::FACE_REFERENCE* face, double csys[12], int* error) {
  std::memset(csys, 0, 12 * sizeof(double));
  double point[3], dir[3];
  int code = get_face_ref_data(face, nullptr, point, dir, nullptr, nullptr, nullptr, nullptr);
  double frame[9];
  if (code == 0 && h099(dir, frame) != 0) code = FEATBASE_ERR_no_face;
  if (code == 0) {
    // Layout used throughout: elements 0 to 8 are the x, y and z axes, three values each, and 9 to
    // 11 the origin.
    std::memcpy(csys, frame, sizeof frame);
    std::memcpy(csys + 9, point, sizeof point);
  }
  if (error) *error = code;
}

// Turns the x and y axes about the existing z. A horizontal line is preferred, then a vertical
// line, then ref_dir; z and the origin stay as they are.
void align_csys(Vorn::CM_reference* horizontal, Vorn::CM_reference* vertical, const double ref_dir[3],
                double csys[12], int* error) {
  if (error) *error = 0;
  // Points into csys itself, which works because only elements 0 to 5 are written below.
  const double* z = csys + 6;
  double dir[3], x[3], y[3];
  bool alongY = false, have = false;
  if (LineDirection(horizontal, dir)) {
    have = true;
  } else if (LineDirection(vertical, dir)) {
    have = alongY = true;
  } else if (ref_dir && dot(ref_dir, ref_dir) > 1e-20) {
    // The test above is on the squared length, so 1e-20 means a length of 1e-10.
    std::memcpy(dir, ref_dir, sizeof dir);
    have = true;
  }
  // With no usable direction csys stays unchanged and error stays 0.
  if (!have) return;
  // A vertical reference sets y, the others set x. A direction almost parallel to z has no part in
  // the plane and is an error.
  if (!InPlane(dir, z, alongY ? y : x)) {
    if (error) *error = FEATBASE_ERR_bad_argument;
    return;
  }
  if (alongY) {
    // Both cross products keep the frame right-handed: y = (0, 1, 0) and z = (0, 0, 1) give x =
    // (1, 0, 0).
    cross(y, z, x);
  } else {
    cross(z, x, y);
  }
  // Written only after all checks have passed, so an error leaves the caller's frame intact.
  std::memcpy(csys, x, sizeof x);
  std::memcpy(csys + 3, y, sizeof y);
}

void RPO_reset_constraint_dim_sense(Vorn::FEATURE_RECORD*, tag_t dim_eid, const double*, const double* motion,
                                    void*, int* error) {
  if (error) *error = 0;
  Record(kSenseResets, dim_eid, motion);
}

void RPO_reset_constraint_dim_sense_using_point(Vorn::FEATURE_RECORD*, tag_t dim_eid, const double*,
                                                const double*, const double* motion, void*, int* error) {
  if (error) *error = 0;
  Record(kPointSenseResets, dim_eid, motion);
}

// Returns the count of plain resets; the point-based ones are logged apart and go to using_point.
int rpo_ask_sense_resets(tag_t dim_eid, int* using_point) {
  if (using_point) *using_point = Ask(kPointSenseResets, dim_eid, nullptr);
  return Ask(kSenseResets, dim_eid, nullptr);
}

void rpo_update_feature_ref_dir(Vorn::FEATURE_RECORD* feature, OM_object_t*, const double*, int* error) {
  if (error) *error = 0;
  // No motion is passed, so this log holds only a count.
  Record(kRefDirs, Vorn::fb::TagOf(feature), nullptr);
}

void append_rpo_motion(Vorn::FEATURE_RECORD* feature, const double motion[16], int* error) {
  if (error) *error = 0;
  Record(kMotions, Vorn::fb::TagOf(feature), motion);
}

void transform_feature_rpo_dims(Vorn::FEATURE_RECORD** feature, const double motion[16]) {
  // A null outer pointer is logged under NULL_TAG.
  Record(kDims, feature ? Vorn::fb::TagOf(*feature) : NULL_TAG, motion);
}

void move_rpo_sketch(tag_t sketch, const double motion[16]) { Record(kSketches, sketch, motion); }

int rpo_ask_ref_dir_updates(Vorn::FEATURE_RECORD* feature) { return Ask(kRefDirs, Vorn::fb::TagOf(feature), nullptr); }
// Only the latest motion is kept: after two calls this returns 2 and the second motion, not their
// product.
int rpo_ask_appended_motions(Vorn::FEATURE_RECORD* feature, double last[16]) {
  return Ask(kMotions, Vorn::fb::TagOf(feature), last);
}
int rpo_ask_dim_transforms(Vorn::FEATURE_RECORD* feature, double last[16]) {
  return Ask(kDims, Vorn::fb::TagOf(feature), last);
}
int rpo_ask_sketch_moves(tag_t sketch, double last[16]) { return Ask(kSketches, sketch, last); }

void rpo_clear_logs(void) {
  for (int kind = 0; kind < kLogKinds; ++kind) Logs(static_cast<LogKind>(kind)).clear();
}

// Returns the first entry of the record's transforms that is of the link-face class. The class is
// found by name at run time, and an unregistered name gives null.
OM_object_t* RPO_ask_frec_link_face_parms(Vorn::FEATURE_RECORD* record) {
  if (!Vorn::fb::Record(record)) return nullptr;
  const int link_class = OM_ask_class_id_of_name("Vorn::LINK_FACE_PARMS");
  if (!link_class) return nullptr;
  for (int i = 0; i < OM_vask_array_length(record, Vorn::FEATURE_RECORD::rpo_transformsAttId); ++i) {
    OM_object_t* t = OM_ask_pointer_elem(record, Vorn::FEATURE_RECORD::rpo_transformsAttId, i);
    if (t && OM_is_subclass(OM_ask_object_class(t), link_class)) return t;
  }
  return nullptr;
}

}  // extern "C"
