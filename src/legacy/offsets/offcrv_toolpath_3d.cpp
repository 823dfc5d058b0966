// The 3D axial offset of the older build: a row of offset points cut into
// runs at sharp corners, each run a B-curve through its points, the runs
// joined.

#include <cmath>
#include <cstring>
#include <vector>

#include "curves/derived/join/crv_join.h"
#include "docutil/curve_entity.h"
#include "document/es.h"
#include "document/part.h"
#include "featureapp/rso.h"
#include "foundry/error_kit.h"
#include "foundry/memory.h"
#include "legacy/offsets/offcrv_toolpath.h"
#include "legacy/offsets/offcrv_toolpath_internal.h"
#include "numerics/bcdf.h"
#include "numerics/layouts.h"
#include "numerics/mtx3.h"
#include "numerics/scale.h"
#include "numerics/vec.h"
#include "numerics/vec3.h"
#include "reckon/bcurve.h"
#include "reckon/bridge_makers.h"
#include "reckon/curve.h"
#include "reckon/curve_d1.h"
#include "reckon/entity.h"
#include "reckon/hermite_patch.h"
#include "shapes/csystem.h"
#include "shapes/xform.h"

namespace offcrv_toolpath_3d {

using offcrv_toolpath::kNoOffset;
using offcrv_toolpath::Retire;

// 30 degrees, with room for the rounding of a corner built at exactly that.
constexpr double kCornerAngle = 0.5235987755982985 + 1e-9;

void Text(char* field, const char* text) { std::strncpy(field, text, 1023); }

// The point generation's record, in millimetre or inch values.
void Fill(RSO_data_t* d, int count, const tag_t* curves, double distance, const double* tols, bool inch) {
  std::memset(d, 0, sizeof *d);
  d->max_angle = 180;
  d->tolerance = tols[0];
  d->angle_tolerance = tols[1];
  d->min_span = 10.0 * tols[0];
  d->step = 20.0 * tols[0];
  d->curve_count = count;
  d->curves = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * count));
  d->curves_copy = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * count));
  for (int i = 0; i < count; ++i) d->curves[i] = d->curves_copy[i] = curves[i];
  Text(d->scale_text, inch ? "1.000" : "10.000");
  d->distance = distance;
  Text(d->factor_text, "1.0000");
  d->chord_tolerance = tols[0];
  Text(d->stepover_text, inch ? "0.2000" : "2.0000");
  Text(d->stock_text, "0.0000");
  d->stepover = inch ? 0.2 : 2.0;
  Text(d->depth_text, inch ? "0.2000" : "2.0000");
  d->depth = inch ? 0.2 : 2.0;
  Text(d->clearance_text, inch ? "1.0000" : "10.000");
  d->offset_value = distance;
  const int32_t switches[9] = {0, 0, 1, 0, 0, 1, 1, 0, 0};
  std::memcpy(d->switches, switches, sizeof switches);
}

// A coordinate system at the origin whose Z is the axis and X the tangent's
// part across it.
tag_t create_axis_csys(const double origin[3], const double tangent[3], const double axis[3]) {
  double x0[3], y[3], x[3];
  VEC3_unitize(tangent, 1e-10, nullptr, x0);
  Vorn::Math::cross(axis, x0, y);
  if (Vorn::Math::dot(y, y) <= 1e-20) {
    double raw[9];
    MTX3_init_z(axis, raw);
    const Vorn::Math::Orientation frame = Vorn::Math::Orientation::of(raw);
    for (int i = 0; i < 3; ++i) y[i] = frame.row(1)[i];
  }
  Vorn::Math::cross(y, axis, x);
  const tag_t part = CONTEXT_ask_work_part();
  const tag_t xform = XFORM_create_doubles(part, 1, origin, x, y, 1.0);
  return xform ? CSYSTEM_xform_create(part, 1, xform) : 0;
}

// The runs made so far, with what they own until the walk ends.
struct Runs {
  std::vector<tag_t> tags;
  std::vector<BCDF_s*> records;
  std::vector<BCURVE_DATA*> curves;
  ~Runs() {
    for (BCURVE_DATA* c : curves) ev0952(c);
    for (BCDF_s* r : records) BCDF_free_structure(r);
  }
  // A B-curve through the k points: order 2 for two, else 3.
  int Make(const double* points, int k) {
    auto* record = static_cast<BCDF_s*>(SM_calloc(1, sizeof(BCDF_s)));
    records.push_back(record);
    record->points = PNTLST_create_from_list_of_pts(points, k, 3);
    BCDF_change_order(record, k == 2 ? 2 : 3);
    BCDF_add_params(record, nullptr);
    BCURVE_DATA* curve = BCEV_create_exact(record);
    if (!curve) return kNoOffset;
    curves.push_back(curve);
    const tag_t t = k09evb(curve);
    if (!t) return kNoOffset;
    tags.push_back(t);
    return 0;
  }
};

double Length(const double* a, const double* b) { return Vorn::Math::distance(a, b); }

// The turning angle at b from a to c; 0 unless both spans are long enough.
double Turn(const double* a, const double* b, const double* c, double shortest) {
  if (Length(a, b) < shortest || Length(b, c) < shortest) return 0.0;
  const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
  const double v[3] = {c[0] - b[0], c[1] - b[1], c[2] - b[2]};
  return h061(u, v);
}

// The points cut into runs at corners above 30 degrees, the corner shared;
// a corner at the last point still gets its final two-point run.
int Walk(const std::vector<double>& row, const double* tols, int status, Runs* runs) {
  const double tol2 = EQ_ask_length_squared_tolerance();
  std::vector<double> buffer;
  const size_t n = row.size() / 3;
  for (size_t j = 0; j < n; ++j) {
    const double* p = &row[3 * j];
    const bool last = j + 1 == n;
    const size_t k0 = buffer.size() / 3;
    const bool dropped = k0 > 0 && Vorn::Math::distance2(&buffer[3 * (k0 - 1)], p) <= tol2;
    if (!dropped) buffer.insert(buffer.end(), p, p + 3);
    const int k = static_cast<int>(buffer.size() / 3);
    const double* b = buffer.data();
    const bool corner = !dropped && k > 2 && Turn(b + 3 * (k - 3), b + 3 * (k - 2), b + 3 * (k - 1), 5.0 * tols[0]) >
                                                 kCornerAngle;
    if (corner || (last && k >= 2)) {
      const int in_run = corner ? k - 1 : k;
      if (const int code = runs->Make(b, in_run)) return code;
      if (status == kNoOffset) return 0;
      const std::vector<double> tail(buffer.end() - 6, buffer.end());
      buffer = tail;
      if (corner && last)
        if (const int code = runs->Make(buffer.data(), 2)) return code;
    }
  }
  return 0;
}

// Whether the curve's ends are at least `gap` apart (its length then is too).
bool EndsApart(tag_t curve, double gap) {
  const Vorn::CurveRecord record(evcrvu(curve));
  double limits[2], a[3], b[3];
  return record && evcrvp(record.get(), limits) == 0 && evcrve(record.get(), 0, limits[0], a) == 0 &&
         evcrve(record.get(), 0, limits[1], b) == 0 && std::sqrt(Vorn::Math::distance2(a, b)) >= gap;
}

}  // namespace offcrv_toolpath_3d

extern "C" {

int OFFCRV_toolpath_3d(int, int count, unsigned int* curves, double* origin, double* start_tangent, double* axis,
                       double distance, double* tolerances, int* out_count, unsigned int** out_curves) {
  namespace t3 = offcrv_toolpath_3d;
  *out_count = 0;
  if (count < 1 || !curves || !origin || !start_tangent || !axis || !tolerances) return t3::kNoOffset;
  const bool inch = PART_ask_units(CONTEXT_ask_work_part()) == 1;
  RSO_data_t record;
  t3::Fill(&record, count, curves, distance, tolerances, inch);
  record.csys = t3::create_axis_csys(origin, start_tangent, axis);
  RSO_point_info_t info{};
  int status = record.csys ? RSO_create_curve_points(&record, &info) : t3::kNoOffset;
  SM_free(record.curves);
  SM_free(record.curves_copy);
  if (record.csys) {
    const tag_t xform = CSYSTEM_ask_xform(record.csys);
    t3::Retire(record.csys);
    if (xform) t3::Retire(xform);
  }
  std::vector<double> row;
  for (int i = 0; i < info.count; ++i) {
    double p[3];
    if (ES_ask_coordinates_of_point(info.points[i], p) == 0) row.insert(row.end(), p, p + 3);
  }
  for (int i = 0; i < info.count; ++i) t3::Retire(info.points[i]);
  SM_free(info.points);
  t3::Runs runs;
  if (row.size() >= 6) {
    int walked = 0;
    const int failed = VORN_REPORT_AND_CONTINUE({ walked = t3::Walk(row, tolerances, status, &runs); });
    if (failed || walked) {
      // Nothing of a failed walk stays.
      for (tag_t t : runs.tags) t3::Retire(t);
      return t3::kNoOffset;
    }
    if (status == t3::kNoOffset) {
      for (tag_t t : runs.tags) t3::Retire(t);
      return t3::kNoOffset;
    }
  }
  if (runs.tags.empty()) return status;
  int joined_count = 0;
  tag_t* joined = nullptr;
  if (CRV_JOIN_auto_join_curves(static_cast<int>(runs.tags.size()), runs.tags.data(), 2, tolerances, &joined_count,
                                &joined) != 0)
    joined_count = 0;
  int best = -1;
  double best_length = 0.0;
  // A single joined curve whose ends lie a tolerance apart is long enough;
  // its length is measured only when it may be shorter.
  if (joined_count == 1 && t3::EndsApart(joined[0], tolerances[0])) best = 0;
  for (int i = 0; best < 0 && i < joined_count; ++i) {
    double length = 0.0;
    if (em7013c(joined[i], &length) == 0 && length >= tolerances[0] && (best < 0 || length > best_length)) {
      best = i;
      best_length = length;
    }
  }
  auto* out = static_cast<tag_t*>(SM_alloc(sizeof(tag_t)));
  if (best >= 0) {
    for (int i = 0; i < joined_count; ++i)
      if (i != best) t3::Retire(joined[i]);
    for (tag_t t : runs.tags) t3::Retire(t);
    out[0] = joined[best];
  } else {
    for (int i = 0; i < joined_count; ++i) t3::Retire(joined[i]);
    for (size_t i = 1; i < runs.tags.size(); ++i) t3::Retire(runs.tags[i]);
    out[0] = runs.tags[0];
  }
  SM_free(joined);
  SM_free(*out_curves);
  *out_curves = out;
  *out_count = 1;
  return status;
}

}  // extern "C"
