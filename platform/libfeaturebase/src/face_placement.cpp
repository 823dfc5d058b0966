// Repositioning of features placed on faces.

#include "featurebase/face_placement.h"

#include <cmath>
#include <cstring>
#include <map>

#include "featurebase/feature_record.h"
#include "featurebase/ref_data.h"
#include "featurebase/transforms.h"
#include "numerics/mtx3.h"

namespace {

struct Log {
  int count = 0;
  double last[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

std::map<tag_t, Log>& RefDirs() {
  static std::map<tag_t, Log> logs;
  return logs;
}
std::map<tag_t, Log>& Motions() {
  static std::map<tag_t, Log> logs;
  return logs;
}
std::map<tag_t, Log>& Dims() {
  static std::map<tag_t, Log> logs;
  return logs;
}
std::map<tag_t, Log>& Sketches() {
  static std::map<tag_t, Log> logs;
  return logs;
}

std::map<tag_t, Log>& SenseResets() {
  static std::map<tag_t, Log> logs;
  return logs;
}
std::map<tag_t, Log>& PointSenseResets() {
  static std::map<tag_t, Log> logs;
  return logs;
}

void Record(std::map<tag_t, Log>& logs, tag_t tag, const double* motion) {
  Log& log = logs[tag];
  ++log.count;
  if (motion) std::memcpy(log.last, motion, sizeof log.last);
}

int Ask(std::map<tag_t, Log>& logs, tag_t tag, double last[16]) {
  Log none;
  auto it = logs.find(tag);
  const Log& log = it == logs.end() ? none : it->second;
  if (last) std::memcpy(last, log.last, sizeof log.last);
  return log.count;
}

tag_t TagOf(Vorn::FEATURE_RECORD* record) { return record ? OM_ask_object_tag(record) : NULL_TAG; }

Vorn::OM::AttributeId CsysAttribute(OM_object_t* placement) {
  return Vorn::OM::ClassRegistrant::Name2AttributeId(OM_ask_object_class(placement), "face1_csys", false);
}

double Dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Part of v perpendicular to z, unit; false when too short.
bool InPlane(const double v[3], const double z[3], double out[3]) {
  double d = Dot(v, z);
  for (int i = 0; i < 3; ++i) out[i] = v[i] - d * z[i];
  double l = std::sqrt(Dot(out, out));
  if (l <= 1e-10) return false;
  for (int i = 0; i < 3; ++i) out[i] /= l;
  return true;
}

void Cross(const double a[3], const double b[3], double out[3]) {
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
}

// Direction of a line reference, false for anything else.
bool LineDirection(Vorn::CM_reference* ref, double dir[3]) {
  if (!ref || !OM_is_subclass(OM_ask_object_class(ref), Vorn::EDGE_REFERENCEClassId)) return false;
  int edge = 0, kind = 0, error = 0;
  double a[3], b[3], r1, r2;
  if (get_edge_ref_data(static_cast<Vorn::EDGE_REFERENCE*>(ref), &edge, &kind, a, b, dir, &r1, &r2, &error) != 0)
    return false;
  return kind == 3001;
}

}  // namespace

extern "C" {

int rpo_ask_face1_csys(OM_object_t* placement, double csys[12]) {
  std::memset(csys, 0, 12 * sizeof(double));
  if (!placement) return FEATBASE_ERR_bad_argument;
  Vorn::OM::AttributeId id = CsysAttribute(placement);
  OM_object_t* m = id.IsValid() ? OM_ask_pointer(placement, id) : nullptr;
  if (!m) return FEATBASE_ERR_bad_argument;
  for (int i = 0; i < 12; ++i) csys[i] = OM_ask_real_elem(m, Vorn::CM_matrix::valuesAttId, i);
  return 0;
}

int rpo_set_face1_csys(OM_object_t* placement, const double csys[12]) {
  if (!placement || !csys) return FEATBASE_ERR_bad_argument;
  Vorn::OM::AttributeId id = CsysAttribute(placement);
  if (!id.IsValid()) return FEATBASE_ERR_bad_argument;
  OM_object_t* m = OM_ask_pointer(placement, id);
  if (!m) {
    m = OM_create_object(Vorn::CM_matrixClassId);
    OM_set_pointer(placement, id, m);
  }
  for (int i = 0; i < 12; ++i) OM_set_real_elem(m, Vorn::CM_matrix::valuesAttId, i, csys[i]);
  return 0;
}

void get_face_csys(Vorn::FACE_REFERENCE* face, double csys[12], int* error) {
  std::memset(csys, 0, 12 * sizeof(double));
  int code = 0, kernelFace = 0, kind = 0;
  double point[3], dir[3], r1 = 0, r2 = 0;
  code = get_face_ref_data(face, &kernelFace, point, dir, &r1, &r2, &kind, &code);
  double frame[9];
  if (code == 0 && h099(dir, frame) != 0) code = FEATBASE_ERR_no_face;
  if (code == 0) {
    std::memcpy(csys, frame, sizeof frame);
    std::memcpy(csys + 9, point, sizeof point);
  }
  if (error) *error = code;
}

void align_csys(Vorn::CM_reference* horizontal, Vorn::CM_reference* vertical, const double ref_dir[3],
                double csys[12], int* error) {
  if (error) *error = 0;
  const double* z = csys + 6;
  double dir[3], x[3], y[3];
  bool alongY = false, have = false;
  if (LineDirection(horizontal, dir)) {
    have = true;
  } else if (LineDirection(vertical, dir)) {
    have = alongY = true;
  } else if (ref_dir && Dot(ref_dir, ref_dir) > 1e-20) {
    std::memcpy(dir, ref_dir, sizeof dir);
    have = true;
  }
  if (!have) return;
  if (!InPlane(dir, z, alongY ? y : x)) {
    if (error) *error = FEATBASE_ERR_bad_argument;
    return;
  }
  if (alongY) {
    Cross(y, z, x);
  } else {
    Cross(z, x, y);
  }
  std::memcpy(csys, x, sizeof x);
  std::memcpy(csys + 3, y, sizeof y);
}

void RPO_reset_constraint_dim_sense(Vorn::FEATURE_RECORD*, tag_t dim_eid, const double*, const double* motion,
                                    void*, int* error) {
  if (error) *error = 0;
  Record(SenseResets(), dim_eid, motion);
}

void RPO_reset_constraint_dim_sense_using_point(Vorn::FEATURE_RECORD*, tag_t dim_eid, const double*,
                                                const double*, const double* motion, void*, int* error) {
  if (error) *error = 0;
  Record(PointSenseResets(), dim_eid, motion);
}

int rpo_ask_sense_resets(tag_t dim_eid, int* using_point) {
  if (using_point) *using_point = Ask(PointSenseResets(), dim_eid, nullptr);
  return Ask(SenseResets(), dim_eid, nullptr);
}

void rpo_update_feature_ref_dir(Vorn::FEATURE_RECORD* feature, OM_object_t*, const double*, int* error) {
  if (error) *error = 0;
  Record(RefDirs(), TagOf(feature), nullptr);
}

void append_rpo_motion(Vorn::FEATURE_RECORD* feature, const double motion[16], int* error) {
  if (error) *error = 0;
  Record(Motions(), TagOf(feature), motion);
}

void transform_feature_rpo_dims(Vorn::FEATURE_RECORD** feature, const double motion[16]) {
  Record(Dims(), feature ? TagOf(*feature) : NULL_TAG, motion);
}

void move_rpo_sketch(tag_t sketch, const double motion[16]) { Record(Sketches(), sketch, motion); }

int rpo_ask_ref_dir_updates(Vorn::FEATURE_RECORD* feature) { return Ask(RefDirs(), TagOf(feature), nullptr); }
int rpo_ask_appended_motions(Vorn::FEATURE_RECORD* feature, double last[16]) {
  return Ask(Motions(), TagOf(feature), last);
}
int rpo_ask_dim_transforms(Vorn::FEATURE_RECORD* feature, double last[16]) {
  return Ask(Dims(), TagOf(feature), last);
}
int rpo_ask_sketch_moves(tag_t sketch, double last[16]) { return Ask(Sketches(), sketch, last); }

void rpo_clear_logs(void) {
  RefDirs().clear();
  Motions().clear();
  Dims().clear();
  Sketches().clear();
  SenseResets().clear();
  PointSenseResets().clear();
}

}  // extern "C"
