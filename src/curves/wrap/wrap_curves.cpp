// The wrap and unwrap computations over a working record: each input curve
// is mapped, fitted as a B-curve, closed when it is closed, made a curve
// entity, simplified and oriented; a wrapped curve is then imprinted on each
// wrap face, whose pieces are the outputs.

#include <cmath>
#include <vector>

#include "curves/projected/cproj_imprint.h"
#include "curves/wrap/wrap_internal.h"
#include "docshape/intersect.h"
#include "document/es.h"
#include "document/es_curves.h"
#include "document/rm.h"
#include "document/update.h"
#include "docutil/crv_simp.h"
#include "docutil/curve_entity.h"
#include "docutil/px.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/bcurve.h"
#include "reckon/bcurve_ops.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "sheets/sheets.h"
#include "shapes/curve_entities.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

using Vorn::WrapFeature::IsFamilyCode;
using Vorn::WrapFeature::ObjectOf;

namespace {

namespace M = Vorn::Math;

constexpr double kWrapTwoPi = 2.0 * M_PI;
constexpr double kWrapExact = 1e-10;
constexpr int kWrapKernelBase = 820000;


void Discard(tag_t curve) {
  if (curve && RM_is_entity(curve)) UPDATE_log_entity_to_delete(curve);
}

// Curves made for a step: queued for deletion unless kept.
struct MadeCurves {
  std::vector<tag_t> tags;
  bool kept = false;
  ~MadeCurves() {
    if (!kept)
      for (tag_t c : tags) Discard(c);
  }
};

// Start point and unit start tangent of a curve entity.
bool StartOf(tag_t curve, double point[3], double tangent[3]) {
  const Vorn::CurveRecord record(evcrvu(curve));
  double limits[2], out[6];
  if (!record || evcrvp(record.get(), limits) != 0 || evcrve(record.get(), 1, limits[0], out) != 0) return false;
  M::copy(out, point);
  if (!M::unit(out + 3, kWrapExact, tangent)) tangent[0] = tangent[1] = tangent[2] = 0.0;
  return true;
}

// Merges a run of arcs into one arc when they lie on one circle and chain
// end to end: the first arc takes the joined interval and the mid-range
// centre and radius. False, nothing changed, otherwise.
bool MergeArcs(const std::vector<tag_t>& arcs, double d) {
  if (arcs.size() < 2) return false;
  std::vector<std::vector<double>> values;
  double first_matrix[9] = {};
  for (size_t i = 0; i < arcs.size(); ++i) {
    if (ES_ask_entity_type(arcs[i]) != RM_type_arc) return false;
    std::vector<double> v(6);
    double matrix[9] = {};
    if (ES_ask_data_of_arc(arcs[i], v.data()) != 0 || ES_ask_matrix_values_of_entity(arcs[i], matrix) != 0)
      return false;
    if (i == 0) {
      for (int k = 0; k < 9; ++k) first_matrix[k] = matrix[k];
    } else {
      for (int k = 0; k < 9; ++k)
        if (std::fabs(matrix[k] - first_matrix[k]) > kWrapExact) return false;
      const double gap = std::remainder(v[0] - values.back()[1], kWrapTwoPi);
      if (std::fabs(gap) > kWrapExact) return false;
    }
    values.push_back(std::move(v));
  }
  double lo[4], hi[4];
  for (int k = 0; k < 4; ++k) lo[k] = hi[k] = values[0][2 + k];
  double sweep = 0.0;
  for (const auto& v : values) {
    sweep += v[1] - v[0];
    for (int k = 0; k < 4; ++k) {
      lo[k] = std::fmin(lo[k], v[2 + k]);
      hi[k] = std::fmax(hi[k], v[2 + k]);
    }
  }
  for (int k = 0; k < 4; ++k)
    if (hi[k] - lo[k] > 2 * d) return false;
  if (sweep > kWrapTwoPi + kWrapExact) return false;
  double joined[6] = {values[0][0], values[0][0] + sweep, 0, 0, 0, 0};
  for (int k = 0; k < 4; ++k) joined[2 + k] = (lo[k] + hi[k]) / 2;
  return ARC_set_data(arcs[0], joined) == 0;
}

// The curve simplified within 2d into one line or arc when it can be;
// *simplified tells whether the answer replaces it (it is then queued for
// deletion).
tag_t Simplify(tag_t curve, double d, bool* simplified) {
  *simplified = false;
  int n = 0;
  Vorn::PoolArray<tag_t> pieces;
  if (CRV_SIMP_simplify_single_curve(curve, 2 * d, &n, pieces.out()) != 0 || n <= 0) return curve;
  std::vector<tag_t> made(pieces.get(), pieces.get() + n);
  if (n == 1 || MergeArcs(made, d)) {
    for (size_t i = 1; i < made.size(); ++i) Discard(made[i]);
    Discard(curve);
    *simplified = true;
    return made[0];
  }
  for (tag_t c : made) Discard(c);
  return curve;
}

// A simplified curve runs from the mapped start along the mapped tangent.
void Orient(tag_t curve, const double start[3], const double tangent[3], double d) {
  double p[3], t[3];
  if (!StartOf(curve, p, t)) return;
  if (M::distance(p, start) > d || M::dot(t, tangent) <= 0.0) CURVE_reverse(curve);
}

// Raises the kernel's failure behind a service that made nothing, else the
// internal error.
[[noreturn]] void RaiseMadeNothing(const char* what) {
  VX_ERROR_s last{};
  if (VX_ERROR_ask_last(&last) == 0 && last.code != 0)
    ERROR_raise(__FILE__, __LINE__, kWrapKernelBase + last.code, "%s: kernel error %d", what, last.code);
  ERROR_raise(__FILE__, __LINE__, 0, "%s", what);
}

// A part curve entity of a kernel edge.
tag_t CurveOfEdge(int edge, double d) {
  tag_t free_curve = 0;
  const double tolerances[2] = {d, d};
  VX_ERROR_clear_last();
  if (kfp_kv_edge(edge, tolerances, &free_curve) != 0 || !free_curve) RaiseMadeNothing("kfp_kv_edge failed");
  Vorn::BCurveData data;
  {
    // The free kernel curve goes at the end of the step, also when its
    // deletion is refused once.
    const Vorn::ScratchEntity held(static_cast<int>(free_curve));
    const Vorn::CurveRecord record(evcrvu(free_curve));
    int error = 0;
    if (record) data.reset(em0960(record.get(), 1, &error));
  }
  const tag_t curve = data ? k0990c(data.get()) : 0;
  if (!curve) RaiseMadeNothing("kfp_kv_edge failed");
  return curve;
}

// The pieces of the wrapped curve that lie on the face: the curve met with
// the face, or else imprinted along the normals of a sheet of the face.
void Imprint(WRAP_work_data_t* work, tag_t curve, const WRAP_surface_t& face, int k, int j) {
  const double d = work->distance_tolerance;
  MadeCurves made;
  const tag_t face_entity = pxlook(face.face);
  int count = 0;
  INT_info_s* infos = nullptr;
  if (face_entity && INT_object_object(curve, face_entity, d, &count, &infos) == 0) {
    for (int i = 0; i < count; ++i) {
      if (infos[i].kind == 2 && infos[i].entity) {
        made.tags.push_back(infos[i].entity);
      } else if (infos[i].kind == 1) {
        const Vorn::BCurveData data(bc_jnt_1(curve));
        if (const tag_t copy = data ? k0990c(data.get()) : 0) made.tags.push_back(copy);
      }
    }
  }
  if (infos) INT_free_info(infos, count);
  if (made.tags.empty()) {
    Vorn::ScratchEntity sheet;
    const int code = Vorn::Error::KernelCode([&] { return VX_FACE_make_sheet_body(1, &face.face, sheet.out()); });
    if (code != 0) ERROR_raise(__FILE__, __LINE__, kWrapKernelBase + code, "VX_FACE_make_sheet_body: kernel error %d", code);
    int n = 0;
    Vorn::PoolArray<int> edges;
    CPROJ_normal_body(curve, sheet.get(), d * pxsfac[0], edges.out(), &n);
    for (int i = 0; i < n; ++i) made.tags.push_back(CurveOfEdge(edges[i], d));
  }
  for (tag_t c : made.tags) {
    es0025(c);
    WRAP_append_output(work, c, k, j);
  }
  made.kept = true;
}

// Pole i of a B-curve as a point (a clamped curve's ends are its first and
// last poles).
void PoleAt(const BCURVE_DATA* b, int i, double out[3]) {
  const double w = b->poles[4 * i + 3];
  for (int k = 0; k < 3; ++k) out[k] = b->poles[4 * i + k] / w;
}

double Limits(const OZ_CURVE_struct_s* curve, double* t1) {
  double limits[2] = {0, 0};
  if (evcrvp(curve, limits) != 0) ERROR_raise(__FILE__, __LINE__, 1, "curve without limits");
  *t1 = limits[1];
  return limits[0];
}

// Raises a family code the maps answered; other codes give no curve.
bool Fitted(int status) {
  if (IsFamilyCode(status)) ERROR_raise(__FILE__, __LINE__, status, "%s",
                                        status == WRAP_ERR_crosses_axis ? "Input curve crosses the cone/cylinder axis."
                                                                        : "");
  return status == 0;
}

// The wrapped curve entity of input j, or 0 when no fit came out. start
// and tangent receive the mapped start.
tag_t WrapOne(WRAP_work_data_t* work, int j, double start[3], double tangent[3]) {
  OZ_CURVE_struct_s* curve = work->curves[j];
  work->current_curve = curve;
  double t1 = 0;
  const double t0 = Limits(curve, &t1);
  work->window_start = t0;
  work->window_end = t1;
  work->full_turn = 0;
  if (work->surface_class == WRAP_CONE) {
    double window[2];
    WRAP_cut_line_window(work, 0, window);
    const int code = WRAP__angle_range(work, &work->plane_frame, t0, t1, window[0], window[1], 1, 0, nullptr, nullptr);
    if (code != 0 && code != WRAP_ERR_winds_more_than_once) return 0;
  }
  double end[3], end_tangent[3];
  if (WRAP_map_wrap(work, t0, start, tangent) != 0 || WRAP_map_wrap(work, t1, end, end_tangent) != 0) return 0;
  int status = 0;
  Vorn::BCurveData data(WRAP_fit_mapped(work, 0, t0, t1, &status));
  if (!Fitted(status) || !data) return 0;
  if (EVC_is_curve_periodic(curve) || (work->full_turn && M::distance(start, end) <= work->distance_tolerance)) {
    int closed = 0;
    const double half = work->distance_tolerance / 2;
    const double tolerances[4] = {half, half, half, half};
    Vorn::BCurveData periodic(
        BCEV_make_bcurve_periodic_uw(data.get(), 2, tolerances, work->angle_tolerance / 2, &closed));
    if (periodic && closed == 0) data = std::move(periodic);
  }
  return k0990c(data.get());
}

}  // namespace

extern "C" {

void WRAP__wrap_curves(Vorn::WRAP_UNWRAP_feature_parms*, WRAP_work_data_t* work) {
  if (const int code = WRAP__set_frames(work)) ERROR_raise(__FILE__, __LINE__, code, "%s", "");
  const double d = work->distance_tolerance;
  for (int j = 0; j < work->curve_count; ++j) {
    if (!work->curves[j]) continue;
    double start[3], tangent[3];
    tag_t wrapped = WrapOne(work, j, start, tangent);
    if (!wrapped) continue;
    MadeCurves held;
    held.tags.push_back(wrapped);
    bool simplified = false;
    const tag_t simple = Simplify(wrapped, d, &simplified);
    if (simplified) {
      held.tags[0] = simple;
      Orient(simple, start, tangent, d);
      wrapped = simple;
    }
    for (int k = 0; k < work->face_count; ++k) {
      const WRAP_surface_t& face = work->faces[k];
      if (face.missing || !face.face) continue;
      // A face whose entity is asleep takes no imprint.
      if (const tag_t entity = pxlook(face.face); entity && RM_ask_sleep_state(entity)) continue;
      Imprint(work, wrapped, face, k, j);
    }
  }
}

void WRAP__unwrap_curves(Vorn::WRAP_UNWRAP_feature_parms*, WRAP_work_data_t* work) {
  if (const int code = WRAP__set_frames(work)) ERROR_raise(__FILE__, __LINE__, code, "%s", "");
  const double d = work->distance_tolerance;
  for (int j = 0; j < work->curve_count; ++j) {
    OZ_CURVE_struct_s* curve = work->curves[j];
    if (!curve) continue;
    work->current_curve = curve;
    double t1 = 0;
    const double t0 = Limits(curve, &t1);
    const bool periodic = EVC_is_curve_periodic(curve);
    int status = 0;
    Vorn::BCurveData data(WRAP_unwrap_curve(work, t0, t1, periodic ? 1 : 0, &status));
    if (!Fitted(status) || !data) continue;
    if (periodic) {
      double a[3], b[3];
      PoleAt(data.get(), 0, a);
      PoleAt(data.get(), data->num_poles - 1, b);
      if (M::distance(a, b) <= d) {
        int closed = 0;
        Vorn::BCurveData made(BSRF_mk_bc_period(data.get(), 1, d, &closed));
        if (made && closed == 0) data = std::move(made);
      }
    }
    tag_t out = k0990c(data.get());
    if (!out) continue;
    MadeCurves held;
    held.tags.push_back(out);
    double start[3], tangent[3];
    const bool has_start = StartOf(out, start, tangent);
    bool simplified = false;
    const tag_t simple = Simplify(out, d, &simplified);
    if (simplified) {
      held.tags[0] = simple;
      if (has_start) Orient(simple, start, tangent, d);
      out = simple;
    }
    es0025(out);
    WRAP_append_output(work, out, 0, j);
    held.kept = true;
  }
}

}  // extern "C"
