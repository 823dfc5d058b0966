// Bridge curve construction: the record's defaults, the choice of bridge
// maker and its end data, the shape-control conversion, the conic bridge,
// the projection onto constraint faces and the rebuild of the result.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "curves/derived/bridge/brdgcrv_internal.h"
#include "docutil/shortest_path_curves.h"
#include "document/es.h"
#include "document/rm.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "numerics/bcdf.h"
#include "numerics/dgeom_curve.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "presets/presets.h"
#include "reckon/bcurve.h"
#include "reckon/bcurve_ops.h"
#include "reckon/bridge_makers.h"
#include "reckon/bridge_surface.h"
#include "reckon/law_fit.h"
#include "reckon/rebuild.h"
#include "surfaces/section/secsrf_sewing.h"
#include "surfaces/section/flange/sflange_projection.h"
#include "surfaces/styled/blend/stybld_end_data.h"
#include "vxengine/vx_owners.h"

namespace brdgcrv {
namespace {

using namespace Vorn::Math;

using BcurveHolder = Vorn::BCurveData;
using DefiningData = Vorn::Owned<BCDF_s, BCDF_free_structure>;

// Builds a curve that bridges two ends, starting from the settings and end data in one shared
// record. The build prepares the end conditions, lets the settings pick a maker, optionally
// projects and rebuilds the curve, and stores it in the record as the result. BRDGCRV_create_crv
// sits on top and, for some bridges with one end free of tangent, first builds a trial curve to
// derive other shape values. The record owns its curves, surfaces, face list and sewn sheet until
// BRDGCRV_clean_brdg releases them, and its version number decides which branches run.
void set_text(char* text, const char* value) { std::snprintf(text, BRDGCRV_TEXT_SIZE, "%s", value); }

// Holds the curve-fit algorithm version for one build and puts the caller's
// back at every exit.
class CurveFitVersion {
 public:
  explicit CurveFitVersion(int version) : m_saved(BSRF_crvfit_qur_vers()) {
    // The version is only ever raised, and only for records of 60 or later: 90 over a current 70
    // takes effect, while 50 over 70 or 90 over 95 changes nothing.
    if (version >= 60 && version > m_saved) BSRF_crvfit_version(version);
  }
  ~CurveFitVersion() { BSRF_crvfit_version(m_saved); }
  // A copy would restore the saved version a second time, possibly in the middle of another build.
  CurveFitVersion(const CurveFitVersion&) = delete;
  CurveFitVersion& operator=(const CurveFitVersion&) = delete;

 private:
  int m_saved;
};

// Position and derivatives up to order 3 of B-curve data at both ends of
// its range.
void end_derivatives(const BCURVE_DATA* data, double start[12], double end[12]) {
  // A B-curve's valid range runs from knot order - 1 to knot num_poles: with order 4 and 6 poles
  // that is knots 3 to 6 of the 10. Each output holds position, first, second and third derivative
  // in turn, three doubles apiece.
  const double t0 = data->knots[data->order - 1], t1 = data->knots[data->num_poles];
  BCEV_evaluate(data, 3, t0, start);
  BCEV_evaluate(data, 3, t1, end);
}

void curve_end_derivatives(const OZ_CURVE_struct_s* curve, double start[12], double end[12]) {
  double lim[2] = {0, 1};
  evcrvp(curve, lim);
  evcrve(curve, 3, lim[0], start);
  evcrve(curve, 3, lim[1], end);
}

// The conic bridge through both end positions along their tangents.
BCURVE_DATA* create_conic_bridge(const double* start, const double* end, const int senses[2], double rho,
                                 int* status) {
  double t0[3], t1[3], n[3];
  scale(start + 3, senses[0], t0);
  scale(end + 3, senses[1], t1);
  cross(t0, t1, n);
  // Parallel tangents span no plane and have no single meeting point, so they are refused before
  // the normal is used.
  if (!unit(n, 1e-7, n)) {
    *status = BRDGCRV_ERR_parallel;
    return nullptr;
  }
  // Both tangents are perpendicular to n, so the conic can be planar only if the two ends have the
  // same height along n.
  if (std::fabs(dot(n, start) - dot(n, end)) > 1e-7) {
    *status = BRDGCRV_ERR_off_plane;
    return nullptr;
  }
  // The in-plane lines m . X = m . P of both ends meet at the apex.
  double m0[3], m1[3];
  cross(t0, n, m0);
  cross(t1, n, m1);
  unit(m0, 0.0, m0);
  unit(m1, 0.0, m1);
  const double o0 = dot(m0, start), o1 = dot(m1, end), on = dot(n, start);
  double a[3], b[3], c[3];
  cross(m1, n, a);
  cross(n, m0, b);
  cross(m0, m1, c);
  // The apex solves three plane equations by Cramer's rule. For a start at the origin heading
  // along x and an end at (1, 1, 0) heading along y, o0 = 0, o1 = 1, on = 0 and det = 1, which
  // gives the apex (1, 0, 0).
  const double det = dot(m0, a);
  if (std::fabs(det) < 1e-12) {
    *status = BRDGCRV_ERR_parallel;
    return nullptr;
  }
  double apex[3];
  scale(a, o0 / det, apex);
  add_scaled(apex, o1 / det, b, apex);
  add_scaled(apex, on / det, c, apex);
  *status = 0;
  return conic_bcurv(start, apex, end, 1, 4, 1, rho, rho, 0.001, status);
}

// The end fix of a projected bridge: the end pole goes back to the bridge's
// end and its neighbour onto the end tangent. Returns 0, 1 (too few poles
// or no tangent) or 2 (the end pole is far from the bridge's end).
int fix_projected_end(const OZ_CURVE_struct_s* bridge, BcurveHolder& projected, int end, double tol) {
  double lim[2] = {0, 1}, d[6];
  evcrvp(bridge, lim);
  evcrve(bridge, 1, lim[end], d);
  double tangent[3];
  if (!unit(d + 3, tol, tangent)) return 1;
  const double* origin = d;
  for (int round = 0; round < 60; ++round) {
    // The data is fetched anew each round because a knot insertion replaces the curve held by
    // projected.
    BCURVE_DATA* data = projected.get();
    const int n = data->num_poles, k = data->order;
    if (n <= 3) return 1;
    const int i0 = end == 0 ? 0 : n - 1, i1 = end == 0 ? 1 : n - 2;
    double* h0 = data->poles + 4 * i0;
    double* h1 = data->poles + 4 * i1;
    // Poles are stored weighted, as x·w, y·w, z·w and w, so they are divided before measuring and
    // multiplied by the same weight when written back.
    double p0[3] = {h0[0] / h0[3], h0[1] / h0[3], h0[2] / h0[3]};
    double p1[3] = {h1[0] / h1[3], h1[1] / h1[3], h1[2] / h1[3]};
    if (distance(p0, origin) > 2 * tol) return 2;
    double dv[3];
    difference(p1, p0, dv);
    const double e = dot(dv, tangent);
    double off[3];
    add_scaled(dv, -e, tangent, off);
    const double lo = data->knots[k - 1], hi = data->knots[n];
    const double knot = end == 0 ? data->knots[k] : data->knots[n - 1];
    const double rel = (knot - lo) / (hi - lo);
    const bool split = end == 0 ? rel > 1e-6 : rel < 0.99999;
    // Moving a distant neighbour sideways would visibly bend the curve. If it is off the tangent
    // by more than tol and over 5 tol away, a knot is added halfway into the end span, for example
    // at 0.2 for a span from 0 to 0.4, which brings the neighbour closer for the next round.
    if (length(off) > tol && length(dv) > 5 * tol && split) {
      BcurveHolder copy_of(BCEV_copy(data));
      const double at = end == 0 ? 0.5 * (lo + knot) : 0.5 * (knot + hi);
      if (!copy_of || bc_add_m_knot(copy_of.get(), at, 1) != 0) return 1;
      projected = std::move(copy_of);
      continue;
    }
    const double w0 = h0[3], w1 = h1[3];
    double q1[3];
    // The neighbour's foot on the end tangent (e < 0 at the end: it lies
    // behind the end along the tangent).
    add_scaled(origin, e, tangent, q1);
    for (int c = 0; c < 3; ++c) {
      h0[c] = origin[c] * w0;
      h1[c] = q1[c] * w1;
    }
    return 0;
  }
  return 1;
}

// Projection onto the constraint faces and the rebuild of the bridge.
// Returns 0 with *out the new curve, or 1.
int post_process_curve(BRDGCRV_s* rec, const OZ_CURVE_struct_s* bridge, OZ_CURVE_struct_s** out) {
  int degree = rec->output_type == 1 ? 5 : 3, segments = 1000;
  if (rec->output_type == 2) {
    degree = rec->rebuild_degree;
    segments = rec->rebuild_segments;
  }
  BcurveHolder data;
  if (rec->face_count > 0 && rec->face_tags) {
    // The sheet is sewn once and kept in the record, so later builds with it reuse the same sheet.
    // Whoever changes the faces has to deal with the stored sheet as well, since it is not
    // compared with them here.
    if (!rec->sewn_sheet) {
      Vorn::PoolArray<int> faces(static_cast<int*>(SM_alloc(sizeof(int) * rec->face_count)));
      for (int i = 0; i < rec->face_count; ++i) {
        const tag_t f = prototype_entity(static_cast<tag_t>(rec->face_tags[i]));
        faces.get()[i] = f ? static_cast<int>(ES_solid_ask_kernvex_tag(f)) : 0;
      }
      int sheet = 0, flag = 0;
      if (SECSRF__mk_sewed_sheet(rec->face_count, faces.get(), 0.45 * rec->distance_tol, &sheet, &flag) != 0 ||
          !sheet)
        return 1;
      rec->sewn_sheet = static_cast<tag_t>(sheet);
    }
    double tols[2] = {rec->version >= 60 ? 0.5 * rec->distance_tol : rec->distance_tol, rec->angle_tol};
    int ifail = 0;
    data.reset(SFLANGE_project_curve_to_body(static_cast<int>(rec->sewn_sheet),
                                             const_cast<OZ_CURVE_struct_s*>(bridge), nullptr, false, nullptr,
                                             nullptr, tols, &ifail));
    if (data) {
      // At order 4 a curve has at least four poles, which fix_projected_end needs in order to move
      // an end pole and its neighbour.
      if (data->order < 4) {
        BCURVE_DATA* raised = nullptr;
        if (em0950(data.get(), 4, &raised) != 0) return 1;
        data.reset(raised);
      }
      if (fix_projected_end(bridge, data, 0, rec->distance_tol) != 0) return 1;
      if (fix_projected_end(bridge, data, 1, rec->distance_tol) != 0) return 1;
    }
  }
  // With no projected curve in hand, the bridge itself is converted to B-curve data and goes on to
  // the rebuild.
  if (!data) {
    int error = 0;
    data.reset(em0960(bridge, 1, &error));
    if (!data) return 1;
  }
  // The holder gives up its data here, and from now on the curve record made from it is what
  // source looks after.
  const Vorn::CurveRecord source(ev09p1(data.release()));
  BC_rebuild_s record{1, 1, 0.0, 0, 0};
  BcurveHolder rebuilt(
      bc_rebuild_a_curve(source.get(), degree, segments, rec->distance_tol, rec->angle_tol, &record));
  if (!rebuilt) return 1;
  // Order 6 is degree 5, so a rebuild that came back lower is raised to the quintic that output
  // type 1 asks for.
  if (rec->output_type == 1 && rebuilt->order < 6) {
    BCURVE_DATA* raised = nullptr;
    if (em0950(rebuilt.get(), 6, &raised) != 0) return 1;
    rebuilt.reset(raised);
  }
  *out = ev09p1(rebuilt.release());
  return 0;
}

// One call of the maker the settings choose.
OZ_CURVE_struct_s* run_maker(BRDGCRV_s* rec, Ends& ends, int* status) {
  *status = 0;
  BCURVE_DATA* data = nullptr;
  // A minimum radius takes precedence over the shape method. It is written into slot 5 of the
  // shared shape array, so it stays there for a second run with the same ends.
  if (rec->version >= 50 && rec->min_radius_type != 0) {
    int options[4] = {ends.options[0], rec->min_radius_type - 1, ends.options[2], ends.options[3]};
    ends.shape[5] = rec->min_radius;
    data = bc_min_radius_bridge(ends.data[0], ends.data[1], ends.senses, options, ends.shape, ends.shape_curve,
                                status);
  } else if (ends.shape_method == 1) {
    int options[4] = {ends.options[0], ends.options[1], ends.options[2], ends.options[3]};
    if (rec->symmetry_kind) {
      options[3] = rec->symmetry_kind;
      data = bc_symmetric_bridge(ends.data[0], ends.data[1], ends.senses, options, ends.shape, ends.shape_curve,
                                 status);
    } else {
      if (rec->version > 1) options[1] = 3;
      data = bc_soft_bridge(ends.data[0], ends.data[1], ends.senses, options, ends.shape, ends.shape_curve, status);
    }
  } else if (ends.shape_method == 2) {
    if (rec->version > 60 && ends.no_tangent) {
      *status = BRDGCRV_ERR_no_tangent;
      return nullptr;
    }
    data = create_conic_bridge(ends.data[0], ends.data[1], ends.senses, ends.shape[0], status);
  } else {
    // This maker already answers a finished curve record, so it leaves before the checks below,
    // which deal with raw B-curve data.
    return BRDGCRV_cre_end_tan_bc(ends.data[0], ends.data[1], ends.senses, ends.kind_flag, 1, ends.shape, status);
  }
  if (!data) {
    // Callers judge by the status first, so a missing curve must not travel with a 0.
    if (*status == 0) *status = 1;
    return nullptr;
  }
  if (*status != 0) {
    ev0952(data);
    return nullptr;
  }
  return ev09p1(data);
}

}  // namespace

void reset_shape_texts(BRDGCRV_s* rec, BRDGCRV_type_t type) {
  const bool conic = type == BRDGCRV_CONIC;
  set_text(rec->shape_text[0], conic ? "0.5" : is_peak_kind(type) ? "50.0" : "1.0");
  set_text(rec->shape_text[1], conic ? "0.0" : is_peak_kind(type) ? "50.0" : "1.0");
}

// The numbers run in pairs, ends kind then peak kind: 0 and 1, 2 and 3, 6 and 7, 8 and 9. Types 4
// and 5 belong to neither group.
bool is_ends_kind(int type) { return type == 0 || type == 2 || type == 6 || type == 8; }
bool is_peak_kind(int type) { return type == 1 || type == 3 || type == 7 || type == 9; }

}  // namespace brdgcrv

using namespace Vorn::Math;

extern "C" {

BRDGCRV_type_t BRDGCRV_get_method_type(int shape_method, int* const continuity) {
  // The stronger end decides: continuities 0 and 2 with shape method 1 give BRDGCRV_CURV_PEAK.
  // Without an array the continuity counts as 1, and values other than 0, 2 and 3 also end up at
  // the tangent types.
  const int c = continuity ? std::max(continuity[0], continuity[1]) : 1;
  switch (shape_method) {
    case 0:
      return c == 0 ? BRDGCRV_POS_ENDS : c == 2 ? BRDGCRV_CURV_ENDS : c == 3 ? BRDGCRV_FLOW_ENDS : BRDGCRV_TANG_ENDS;
    case 1:
      return c == 0 ? BRDGCRV_POS_PEAK : c == 2 ? BRDGCRV_CURV_PEAK : c == 3 ? BRDGCRV_FLOW_PEAK : BRDGCRV_TANG_PEAK;
    case 2:
      return BRDGCRV_CONIC;
    case 3:
      return BRDGCRV_INHERIT;
    default:
      return BRDGCRV_TANG_ENDS;
  }
}

int BRDGCRV_get_object_type(int end, BRDGCRV_s* rec) {
  // A symmetry object stands in for the second end, so that end's own object is not looked at
  // while one is set.
  if (end == 1 && rec->symmetry_object)
    return RM_ask_entity_type(rec->symmetry_object) == RM_type_datum_plane ? brdgcrv::kSymPlane : brdgcrv::kSymAxis;
  const tag_t entity = BRDGCRV_get_rm_tag_from_om_tag(rec->end_object[end]);
  if (!entity) return brdgcrv::kNone;
  return brdgcrv::entity_kind(entity);
}

void BRDGCRV_init_brdg_data(BRDGCRV_s* rec) {
  // Clearing drops any pointers the record holds without releasing them, so a record already in
  // use has to pass through BRDGCRV_clean_brdg first.
  std::memset(rec, 0, sizeof *rec);
  rec->version = 90;
  rec->frec = nullptr;
  rec->end_continuity[0] = rec->end_continuity[1] = 1;
  rec->shape_method = 0;
  // Needs the continuities set above, and the shape texts further down in turn depend on this
  // type.
  rec->method_type = BRDGCRV_get_method_type(0, rec->end_continuity);
  rec->associative = 1;
  rec->old_tolerances[0] = srfc1[0];
  rec->old_tolerances[1] = srfc1[1];
  rec->string_tol = srfc1[0];
  rec->distance_tol = srfc1[0];
  rec->angle_tol = srfc1[1];
  rec->reverse[0] = rec->reverse[1] = 1;
  for (int end = 0; end < 2; ++end) {
    const char* match = end == 0 ? "0.0" : "100.0";
    brdgcrv::set_text(rec->match_text_old[end], match);
    brdgcrv::set_text(rec->match_u_text[end], match);
    brdgcrv::set_text(rec->match_v_text[end], match);
    brdgcrv::set_text(rec->angle_text[end], "0.0");
  }
  brdgcrv::reset_shape_texts(rec, rec->method_type);
  int output = 0;
  cdUIaskoutput_quintic(0, &output);
  rec->output_type = output;
  rec->rebuild_degree = modl_prefs_rebuild_ask_max_degree();
  rec->rebuild_segments = modl_prefs_rebuild_ask_max_segments();
  brdgcrv::set_text(rec->min_radius_text, "0.0");
}

void BRDGCRV_clean_brdg(BRDGCRV_s* rec) {
  if (!rec) return;
  // Each pointer is swapped for null as it is released, so the record never keeps a stale one and
  // can be cleaned again or refilled. The record itself is not freed.
  evcrvf(std::exchange(rec->result_curve, nullptr));
  SM_free(std::exchange(rec->face_tags, nullptr));
  Vorn::DeleteScratchEntity(static_cast<int>(std::exchange(rec->sewn_sheet, 0)));
  for (int end = 0; end < 2; ++end) {
    evcrvf(std::exchange(rec->end_curve[end], nullptr));
    evcrvf(std::exchange(rec->full_curve[end], nullptr));
    evsrff(std::exchange(rec->end_surface[end], nullptr));
    evsrff(std::exchange(rec->perp_surface[end], nullptr));
  }
  evcrvf(std::exchange(rec->shape_curve, nullptr));
  evcrvf(std::exchange(rec->full_shape_curve, nullptr));
  brdgcrv::old_profiles_free(rec);
}

OZ_CURVE_struct_s* BRDGCRV_cre_end_tan_bc(double* start, double* end, int* senses, int kind, int data_mode,
                                          double* shape, int* ifail) {
  *ifail = 0;
  const int n = data_mode == 2 ? 15 : 12;
  double kept[2][15] = {};
  // The tangents are turned by their senses in the caller's arrays below and stay turned on
  // return. The copies keep the values as passed, because the soft bridge is given the senses too
  // and would otherwise apply them twice.
  std::copy(start, start + n, kept[0]);
  std::copy(end, end + n, kept[1]);
  scale(start + 3, senses[0], start + 3);
  scale(end + 3, senses[1], end + 3);
  const double points[6] = {start[0], start[1], start[2], end[0], end[1], end[2]};
  const double params[2] = {0.0, 1.0};
  // Two positions and two slopes make four conditions, hence 4; the two curvatures bring them to
  // six, hence 6.
  brdgcrv::DefiningData df(BCDF_create_df_from_pts(points, 2, 3, kind != 0 ? 6 : 4, params));
  const double l0 = length(start + 3), l1 = length(end + 3);
  if (!df || l0 < 1e-10 || l1 < 1e-10) {
    *ifail = 1;
    return nullptr;
  }
  const double d = distance(start, end);
  double s0[3], s1[3];
  // Over a parameter range of 0 to 1 a slope as long as the chord is a natural start. With ends 10
  // apart and a tangent of length 2 the factor is 5 and the slope 10 long; a shape value of 1.5
  // later makes it 15.
  scale(start + 3, d / l0, s0);
  scale(end + 3, d / l1, s1);
  BCDF_change_slope(df.get(), 0, s0);
  BCDF_change_slope(df.get(), 1, s1);
  if (kind != 0) {
    double k0[3], k1[3];
    // In mode 2 the curvature comes as a vector at 6 to 8 with its factor at 12, which is why 15
    // values were copied. Otherwise it is derived from the first two derivatives. Turning the
    // tangent round does not alter a curvature vector.
    if (data_mode == 2) {
      scale(start + 6, start[12], k0);
      scale(end + 6, end[12], k1);
    } else {
      DGEOM_crv_curvature(start + 3, start + 6, k0, nullptr);
      DGEOM_crv_curvature(end + 3, end + 6, k1, nullptr);
    }
    BCDF_change_curvature(df.get(), 0, k0);
    BCDF_change_curvature(df.get(), 1, k1);
  }
  *ifail = BCDF_check_defining_data(df.get());
  if (*ifail != 0) return nullptr;
  BCDF_update_slopes(df.get());
  BCDF_update_curvatures(df.get());
  brdgcrv::BcurveHolder exact(BCEV_create_exact(df.get()));
  if (!exact) {
    *ifail = 1;
    return nullptr;
  }
  // The tangent magnitudes scale the chord-long slopes of that curve.
  double slope[3];
  BCDF_copy_single_3d_slope(df.get(), 0, slope);
  scale(slope, shape[0], slope);
  BCDF_change_slope(df.get(), 0, slope);
  BCDF_copy_single_3d_slope(df.get(), 1, slope);
  scale(slope, shape[1], slope);
  BCDF_change_slope(df.get(), 1, slope);
  *ifail = BCDF_check_defining_data(df.get());
  if (*ifail != 0) return nullptr;
  BCDF_update_slopes(df.get());
  BCDF_update_curvatures(df.get());
  exact.reset(BCEV_create_exact(df.get()));
  if (!exact) {
    *ifail = 1;
    return nullptr;
  }
  // Kind 2 tries to replace the exact curve with a soft bridge of the same look: the first two
  // shape values are read off the exact curve's ends, the other four come from the caller. If that
  // bridge fails, the exact curve remains the answer.
  if (kind == 2) {
    double a[12], b[12];
    brdgcrv::end_derivatives(exact.get(), a, b);
    double soft_shape[6] = {};
    // Ends the shape cannot be read from keep the exact curve.
    if (STYBLD_end_point_shape_params_ext(a, b, 2, soft_shape, nullptr) == 0) {
      for (int i = 2; i < 6; ++i) soft_shape[i] = shape[i];
      const int options[4] = {3, 3, data_mode == 1 ? 0 : 2, 0};
      int status = 0;
      BCURVE_DATA* soft = bc_soft_bridge(kept[0], kept[1], senses, options, soft_shape, nullptr, &status);
      if (soft && status == 0)
        exact.reset(soft);
      else
        ev0952(soft);
    }
  }
  return ev09p1(exact.release());
}

int BRDGCRV_create_bridge_for_control_shape_conversion(BRDGCRV_s* rec, int make_entity) {
  brdgcrv::Ends ends;
  ends.shape_method = rec->shape_method;
  const brdgcrv::CurveFitVersion fit_version(rec->version);
  const int prepared =
      rec->version < 50 ? brdgcrv::eval_old_ends(rec, &ends) : brdgcrv::prepare_end_conditions(rec, &ends);
  if (prepared != 0) return prepared;
  if (rec->version >= 61 && ends.no_tangent && ends.shape_curve) return BRDGCRV_ERR_no_tangent;
  // Mixed ends take two passes. The first uses neutral shape values, 1.0 for tangent magnitudes
  // and 0.5 otherwise, just to obtain a curve whose end derivatives can serve as complete end
  // data.
  if (ends.mixed) {
    const bool magnitudes = ends.shape_method == 0 && rec->min_radius_type == 0;
    ends.shape[0] = ends.shape[1] = magnitudes ? 1.0 : 0.5;
  }
  int status = 0;
  Vorn::CurveRecord curve(brdgcrv::run_maker(rec, ends, &status));
  if (ends.mixed && curve && status == 0) {
    double a[12], b[12];
    brdgcrv::curve_end_derivatives(curve.get(), a, b);
    std::copy(a, a + 12, ends.data[0]);
    std::copy(b, b + 12, ends.data[1]);
    // The derivatives were read along the trial curve, so they already point the right way and
    // must not be reversed again.
    ends.senses[0] = ends.senses[1] = 1;
    for (int end = 0; end < 2; ++end) {
      double* data = ends.data[end];
      // Derivatives beyond what the end's continuity asks for are zeroed, so the trial curve's
      // incidental bending does not become a condition.
      if (rec->end_continuity[end] == 1) std::fill(data + 6, data + 9, 0.0);
      if (rec->end_continuity[end] == 2 && ends.mixed == 3) std::fill(data + 9, data + 12, 0.0);
    }
    ends.shape[0] = rec->shape_value[0];
    ends.shape[1] = rec->shape_value[1];
    ends.mixed = 0;
    curve.reset(brdgcrv::run_maker(rec, ends, &status));
  }
  if (status != 0) return status;
  if (!curve) return 1;
  if (rec->face_count > 0 || rec->output_type != 0) {
    OZ_CURVE_struct_s* processed = nullptr;
    if (brdgcrv::post_process_curve(rec, curve.get(), &processed) != 0) return BRDGCRV_ERR_post_process;
    curve.reset(processed);
  }
  if (make_entity) {
    tag_t entity = 0;
    int error = 0;
    kcrvev(curve.get(), &entity, &error);
    if (error || !entity) return BRDGCRV_ERR_read;
    es0131(entity);
    rec->curve_entity = entity;
  }
  // The previous result is released only here, after every step that can fail, so an error return
  // leaves the record's earlier curve in place.
  evcrvf(rec->result_curve);
  rec->result_curve = curve.release();
  return 0;
}

int BRDGCRV_create_crv(BRDGCRV_s* rec, int make_entity) {
  if (rec->version < 50) return BRDGCRV_create_bridge_for_control_shape_conversion(rec, make_entity);
  auto free_of_tangent = [&](int end) {
    return BRDGCRV_get_object_type(end, rec) == brdgcrv::kPoint && !rec->point_dir[end] &&
           rec->end_continuity[1 - end] != 0;
  };
  const int* c = rec->end_continuity;
  // True when exactly one end has continuity 0, as with 0 and 1 but not 0 and 0, or when a point
  // end without a direction faces an end of non-zero continuity.
  const bool one_free = ((c[0] == 0) != (c[1] == 0)) || free_of_tangent(0) || free_of_tangent(1);
  if (rec->min_radius_type != 0 || rec->shape_method != 0 || !one_free)
    return BRDGCRV_create_bridge_for_control_shape_conversion(rec, make_entity);

  // The tangent magnitudes go through depth and skew; whatever happens the
  // caller's shape method, method type and shape values come back.
  struct Restore {
    BRDGCRV_s* rec;
    int method;
    BRDGCRV_type_t type;
    double values[2];
    ~Restore() {
      rec->shape_method = method;
      rec->method_type = type;
      rec->shape_value[0] = values[0];
      rec->shape_value[1] = values[1];
    }
  } restore{rec, rec->shape_method, rec->method_type, {rec->shape_value[0], rec->shape_value[1]}};

  // The trial build uses the caller's magnitudes and makes no entity. Its curve serves only to
  // read off depth and skew, and is dropped before the real build. If the trial fails, the shape
  // method stays as it was.
  if (BRDGCRV_create_bridge_for_control_shape_conversion(rec, 0) == 0) {
    rec->shape_method = 1;
    if (rec->result_curve) {
      // c points into the record's continuities, which the trial leaves to be read here; the
      // larger one sets the order at which the ends are measured.
      const int g = std::max(c[0], c[1]);
      double a[12], b[12], out[6] = {};
      brdgcrv::curve_end_derivatives(rec->result_curve, a, b);
      if (STYBLD_end_point_shape_params_ext(a, b, g, out, nullptr) == 0) {
        rec->shape_value[0] = out[0];
        rec->shape_value[1] = out[1];
      } else {
        // No depth and skew to be had: the caller's magnitudes build it.
        rec->shape_method = restore.method;
      }
      evcrvf(std::exchange(rec->result_curve, nullptr));
    }
  }
  // Keeps the type in step with the shape method just chosen; restore puts both back when the
  // function returns.
  rec->method_type = BRDGCRV_get_method_type(rec->shape_method, rec->end_continuity);
  // Building without an entity first means a failing bridge is reported before anything is added
  // to the part.
  const int first = BRDGCRV_create_bridge_for_control_shape_conversion(rec, 0);
  if (first != 0) return first;
  return BRDGCRV_create_bridge_for_control_shape_conversion(rec, make_entity);
}

}  // extern "C"
