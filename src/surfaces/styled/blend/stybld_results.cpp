// The styled blend's results beside its surface: the dynamic law curve, the
// blend face's deviation check and the depth curve.

#include "surfaces/styled/blend/stybld_surface.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "curves/derived/join/crv_join.h"
#include "docutil/bsurface.h"
#include "docutil/shortest_path_curves.h"
#include "document/es.h"
#include "document/rm.h"
#include "docutil/px.h"
#include "featurebase/bref.h"
#include "featurebase/cmerr.h"
#include "featurebase/face_labels.h"
#include "featurebase/feature_record.h"
#include "featurebase/model_attributes.h"
#include "featurebase/references.h"
#include "document/update.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "laws/modl_law_rd_ini.h"
#include "laws/modl_refit.h"
#include "ledger/ki.h"
#include "ledger/ki_imprint.h"
#include "ledger/undo.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/bcurve.h"
#include "reckon/bcurve_of_entity.h"
#include "reckon/bcurve_ops.h"
#include "reckon/bsurface_iso.h"
#include "reckon/bridge_makers.h"
#include "reckon/bridge_surface.h"
#include "reckon/bsurface_ops.h"
#include "reckon/curve.h"
#include "reckon/curve_chain.h"
#include "reckon/curve_part.h"
#include "reckon/entity.h"
#include "reckon/curve_reverse.h"
#include "reckon/law_extension.h"
#include "reckon/law_fit.h"
#include "reckon/spine_limits.h"
#include "reckon/section_surface.h"
#include "reckon/surface.h"
#include "shapes/scao.h"
#include "surfaces/styled/blend/stybld_adjacent.h"
#include "surfaces/styled/blend/stybld_adjacent_laws.h"
#include "surfaces/styled/blend/stybld_constrained.h"
#include "surfaces/styled/blend/stybld_laws.h"
#include "surfaces/styled/blend/stybld_parms_io.h"
#include "surfaces/styled/blend/stybld_shape_math.h"
#include "surfaces/styled/blend/stybld_surface_internal.h"
#include "surfaces/styled/network/styled_surf.h"
#include "surfaces/styled/blend/stybld_trim.h"
#include "surfaces/styled/blend/stybld_tube.h"
#include "vorn/STYBLD_law_opt_parms.h"
#include "vorn/STYBLD_proj_crv_opt_parms.h"
#include "vxengine/vx.h"
#include "vxengine/vx_face_surf.h"
#include "vxengine/vx_owners.h"
#include "vxengine/vx_surface_lines.h"

extern "C" {

// Returns 1 when there is nothing to build or the build succeeds, and 0 when the surface build
// reports a code other than zero. The curve is made from a surface built under temporary dialog
// settings, so the dialog is changed, used and put back within one call. The early returns all
// come before the first change and need no restoring.
int STYBLD_create_dynamic_law_curve(STYBLD_data_s* data) {
  using namespace stybld_surface;
  STYBLD_data_ui_t* d = data->dialog;
  const int shape = STYBLD__effective_shape_control(d);
  if ((shape == 2 || shape == 3) && d->law_type[2] != 4 && d->law_type[3] != 4) return 1;
  if (shape == 4 && d->law_type[4] != 4) return 1;
  // An existing chord curve with a zero state counts as current, which avoids a second surface
  // build.
  if (data->drag_chord_state == 0 && data->drag_chord_crv) return 1;
  // These five values must be read before the overrides below, as they are the only copy the
  // restore has.
  const int option = d->shape_control_option, t2 = d->law_type[2], t3 = d->law_type[3];
  const double s2 = d->laws.law_start[2], s3 = d->laws.law_start[3];
  d->shape_control_option = 2;
  d->law_type[2] = d->law_type[3] = 0;
  d->laws.law_start[2] = d->laws.law_start[3] = 50.0;
  const int code = STYBLD__create_bsurf(data);
  // Codes other than the surface error still lead to a chord curve, although the function then
  // returns 0 unless the code is zero. Clearing the state comes first, before the creation call.
  if (code != STYBLD_ERR_surface) {
    data->drag_chord_state = 0;
    STYBLD_create_drag_chord_curve(data);
  }
  // No path leaves between the overrides and this point, so a failed build also gets its settings
  // back. A new return added above would leave the forced values in the dialog.
  d->shape_control_option = option;
  d->law_type[2] = t2;
  d->law_type[3] = t3;
  d->laws.law_start[2] = s2;
  d->laws.law_start[3] = s3;
  return code == 0 ? 1 : 0;
}

// Returns the first warning found, wall 1 before wall 2, or 0. Zero also covers inputs that could
// not be checked: no B-surface, a missing tangent curve, or a boundary that could not be made or
// projected.
int STYBLD_blend_face_check_deviations(STYBLD_data_s* data, int samples) {
  using namespace stybld_surface;
  const SURF* s = data->surfaces[0];
  if (!s || s->kind != SURF_BSURF || !s->data || !data->tangent_crv1 || !data->tangent_crv2) return 0;
  const BSURF_DATA* bs = static_cast<const BSURF_DATA*>(s->data);
  const STYBLD_data_ui_t* d = data->dialog;
  const double dtol = DistanceTol(data), atol = AngleTol(data);
  // The valid range of a B-spline runs from knot order - 1 to knot num_poles. With order 4 and 6
  // poles that is knots 3 and 6 of 0 to 9. Wall 1 is checked along the low u end and wall 2 along
  // the high one.
  const double u_limits[2] = {bs->knots_u[bs->order_u - 1], bs->knots_u[bs->num_poles_u]};
  for (int wall = 1; wall <= 2; ++wall) {
    const int count = wall == 1 ? data->num_wall1_faces : data->num_wall2_faces;
    const uint32_t* entities = wall == 1 ? data->wall1_faces : data->wall2_faces;
    if (count < 1 || !entities || (wall == 2 && data->wall2_is_datum_plane)) continue;
    std::vector<tag_t> faces;
    for (int i = 0; i < count; ++i) faces.push_back(static_cast<tag_t>(ES_solid_ask_kernvex_tag(entities[i])));
    BCURVE_DATA* iso = em0918(bs, 1, u_limits[wall - 1]);
    CurveRecord boundary(iso ? ev09p1(iso) : nullptr);
    if (!boundary) continue;
    BSRF_seg_data_t* seg = nullptr;
    if (BSRF_seg_prof_on_faces(boundary.get(), int(faces.size()), faces.data(), dtol, &seg) != 0 || !seg) continue;
    int warning = 0;
    for (int i = 0; i < seg->num_segments && warning == 0; ++i) {
      // The faces array holds the input faces first and then one face per segment, so with 3 input
      // faces segment 0 finds its face at index 3.
      const tag_t face = seg->faces[seg->num_input_faces + i];
      const double t0 = seg->breaks[i], t1 = seg->breaks[i + 1];
      const double range[2] = {t0, t1};
      double len = 0.0;
      // Segments without a face, or no longer than the distance tolerance, are skipped.
      if (!face || ev_crv_length(boundary.get(), range, &len) != 0 || !(len > dtol)) continue;
      // Curvature is compared where the wall asks for it; a failing
      // comparison counts as no deviation.
      const int continuity = d ? d->continuity[wall - 1] : 0;
      double dev[3];
      if (SCAO_find_max_deviations_2edges_or_edge_face(boundary.get(), range, s, face, continuity != 0 ? 2 : 1,
                                                       std::max(samples, 2), dev) != 0)
        continue;
      // The order sets which warning wins: distance hides angle, and angle hides curvature. With
      // continuity 0 only the distance counts.
      if (dev[0] > dtol)
        warning = STYBLD_WARN_distance;
      else if (continuity != 0 && dev[1] > atol)
        warning = STYBLD_WARN_angle;
      else if (continuity == STYBLD_CONT_curvature && dev[2] > atol)
        warning = STYBLD_WARN_curvature;
    }
    // The segment data is released before the return, so a warning must leave the loop through its
    // condition and not by returning from inside it.
    BSRF_seg_prof_free_data(seg);
    if (warning) return warning;
  }
  return 0;
}

// Takes one section across the surface at each distinct v knot, finds the point of each farthest
// from the chord between its ends, and fits a curve through those points. Returns 0 on success and
// -2 on failure; both outputs are cleared first.
int STYBLD_make_depth_curve(STYBLD_data_s* data, OZ_CURVE_struct_s** out, uint32_t* tag) {
  using namespace stybld_surface;
  if (out) *out = nullptr;
  if (tag) *tag = 0;
  const SURF* s = data->surfaces[0];
  if (!s || s->kind != SURF_BSURF || !s->data) return -2;
  const BSURF_DATA* bs = static_cast<const BSURF_DATA*>(s->data);
  const double lo = bs->knots_v[bs->order_v - 1], hi = bs->knots_v[bs->num_poles_v];
  std::vector<double> params;
  for (int i = bs->order_v - 1; i <= bs->num_poles_v; ++i) {
    const double k = bs->knots_v[i];
    // Repeated knots collapse to one section. For order 4, 5 poles and knots 0,0,0,0,0.5,1,1,1,1
    // the loop visits 0, 0.5 and 1.
    if (params.empty() || k - params.back() > 1e-6 * (hi - lo)) params.push_back(k);
  }
  std::vector<M::Point3> points;
  double previous = -1.0;
  for (double v : params) {
    CurveRecord section(ev09p1(em0918(bs, 2, v)));
    double lim[2], a[3], b[3];
    if (!section || !Limits(section.get(), lim) || !PointAt(section.get(), lim[0], a) ||
        !PointAt(section.get(), lim[1], b))
      return -2;
    double chord[3];
    M::difference(b, a, chord);
    const double c2 = M::dot(chord, chord);
    // Gives the squared distance from the chord's line, which has its maxima where the distance
    // does. With a = (0,0,0), b = (10,0,0) and p = (4,3,0), along is 0.4, q is (0,3,0) and the
    // result is 9.
    auto depth = [&](double t) {
      double p[3];
      if (!PointAt(section.get(), t, p)) return 0.0;
      double ap[3];
      M::difference(p, a, ap);
      const double along = M::dot(ap, chord) / c2;
      double q[3];
      M::add_scaled(ap, -along, chord, q);
      return M::dot(q, q);
    };
    M::Point3 point{};
    // Ends that nearly coincide give no chord direction, and depth would divide by almost zero, so
    // the midpoint of the ends is used.
    if (c2 < 1e-20) {
      double m[3];
      M::sum(a, b, m);
      M::scale(m, 0.5, m);
      point = M::Point3{m[0], m[1], m[2]};
    } else {
      std::vector<double> maxima;
      double f[101];
      for (int i = 0; i <= 100; ++i) f[i] = depth(lim[0] + (lim[1] - lim[0]) * i / 100.0);
      // The uneven comparison counts a plateau once, at its right end: 1, 2, 2, 1 gives a single
      // peak at the second 2.
      for (int i = 1; i < 100 && maxima.size() < 20; ++i)
        if (f[i] >= f[i - 1] && f[i] > f[i + 1]) maxima.push_back(lim[0] + (lim[1] - lim[0]) * i / 100.0);
      // A straight section may show no peak and falls back to its middle parameter.
      if (maxima.empty()) maxima.push_back(0.5 * (lim[0] + lim[1]));
      // Among several peaks the one nearest the last section's parameter is taken, so the curve
      // does not jump between ridges. With peaks at 0.2 and 0.7 and a previous value of 0.65, it
      // takes 0.7.
      double t = maxima[0];
      if (previous >= 0.0)
        for (double m : maxima)
          if (std::fabs(m - previous) < std::fabs(t - previous)) t = m;
      // Newton steps on the derivative of the distance.
      const double h = 1e-6 * (lim[1] - lim[0]);
      // For a depth of 9 - (t - 0.5)^2 at t = 0.4, g is 0.2 and gg is -2, so one step lands on
      // 0.5. The loop ends early on a flat slope or a vanishing second derivative, and the clamp
      // keeps t on the section.
      for (int k = 0; k < 20; ++k) {
        const double g = (depth(t + h) - depth(t - h)) / (2 * h);
        const double gg = (depth(t + h) - 2 * depth(t) + depth(t - h)) / (h * h);
        if (std::fabs(g) < 1e-8 * (lim[1] - lim[0]) || std::fabs(gg) < 1e-10) break;
        t = std::clamp(t - g / gg, lim[0], lim[1]);
      }
      previous = t;
      double p[3];
      if (!PointAt(section.get(), t, p)) return -2;
      point = M::Point3{p[0], p[1], p[2]};
    }
    // Each parameter adds exactly one point or ends the function, which keeps points and params
    // matched for the fit.
    points.push_back(point);
  }
  if (points.size() < 2) return -2;
  const int sizes[3] = {points.size() < 5 ? 1 : 3, 0, static_cast<int>(points.size())};
  const int options[2] = {0, 0};
  tag_t curve = 0;
  // Starting at 1 makes the fit count as failed unless the call clears it.
  int fail = 1;
  BCRVFIT_thru_pts(sizes, options, &points[0].x, params.data(), &curve, &fail);
  if (fail || !curve) return -2;
  // The curve data must be read here, before the fitted entity may be deleted below.
  if (out) {
    BCURVE_DATA* bc = ev091u(curve);
    *out = bc ? ev09p1(bc) : nullptr;
  }
  if (tag) {
    *tag = static_cast<uint32_t>(curve);
  } else {
    // A caller who passes no tag has no handle to the fitted entity, so it is removed here;
    // otherwise it stays in the model under the returned tag.
    const int entity = static_cast<int>(curve);
    KernelCode([&] { return VX_ENTITY_delete(1, &entity); });
  }
  return out && !*out ? -2 : 0;
}

}  // extern "C"
