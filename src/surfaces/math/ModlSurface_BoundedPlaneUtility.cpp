// The plane of a bounded-plane face rebuilt from its outer boundary.

#include "surfaces/math/ModlSurface_BoundedPlaneUtility.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "docshape/modify_surface.h"
#include "document/part.h"
#include "featurebase/cmerr.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "ledger/ki.h"
#include "ledger/undo.h"
#include "numerics/scale.h"
#include "numerics/vec.h"
#include "numerics/wcs.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "splinework/cone_approximator.h"
#include "surfaces/math/surface_math_internal.h"
#include "visual/display.h"
#include "visual/temp_display.h"
#include "vxengine/vx.h"
#include "vxengine/vx_offset_in_face.h"

namespace Vorn::ModlSurface {

namespace {

constexpr const char* kPlaneUtilitySource = "ModlSurface_BoundedPlaneUtility";
constexpr int kReplaceFailed = 674516;
// A curve record of this type has its data read as BCURVE_DATA when the sampling density is
// chosen.
constexpr int kBCurveRecord = 9;

Math::Point3 SamplePoint(const std::vector<double>& points, size_t k) {
  return Math::Point3{points[3 * k], points[3 * k + 1], points[3 * k + 2]};
}

}  // namespace

BoundedPlaneUtility::~BoundedPlaneUtility() = default;

// Checks that the face lies on a plane, builds a new plane from the outer boundary and swaps it
// in. Returns 0 on success and 1 for any failure handled here. At least two loop entries are
// needed, because loops[1] marks where the outer loop ends.
int BoundedPlaneUtility::ReplacePlane(int face, const CurveList& curves, const std::vector<int>& loops) {
  if (!face || loops.size() < 2) return 1;
  int surface = 0;
  logical agrees = true;
  if (Error::KernelCode([&] { return VX_FACE_ask_oriented_surf(face, &surface, &agrees); }) != 0 || !surface) return 1;
  int cls = VX_CLASS_entity;
  if (Error::KernelCode([&] { return VX_ENTITY_ask_class(surface, &cls); }) != 0 || cls != VX_CLASS_plane) return 1;
  VX_PLANE_sf_s old{};
  if (Error::KernelCode([&] { return VX_PLANE_ask(surface, &old); }) != 0) return 1;
  const Math::Point3 location{old.basis_set.location.x, old.basis_set.location.y, old.basis_set.location.z};
  Math::Vector3 axis{old.basis_set.axis.x, old.basis_set.axis.y, old.basis_set.axis.z};
  // The surface normal is turned to the face's side, so that the direction given to CreatePlane is
  // the face normal.
  if (!agrees) axis = -axis;
  bool sense = true;
  const int plane = CreatePlane(curves, loops, axis, location, sense);
  if (!plane) return 1;
  if (ReplaceSurface(face, plane, sense) == 0) return 0;
  // The new plane was not taken over by the face, so it is deleted here instead of being left
  // behind in the kernel.
  Error::KernelCode([&] { return VX_GEOM_delete_single(plane); });
  return 1;
}

// Samples the outer loop, thins out collinear points, and projects the rest into a plane frame.
// Pair k in coords belongs to triple k in points, so a hull index is valid for both. The direction
// may come back reversed.
int BoundedPlaneUtility::GetSampledPoints(const CurveList& curves, const std::vector<int>& loops,
                                          Math::Vector3& direction, std::vector<double>& points,
                                          std::vector<double>& coords) const {
  points.clear();
  coords.clear();
  if (loops.size() < 2) return 1;
  points.reserve(15 * curves.size());
  // The curves before loops[1] form the outer loop: with loops of 0, 4, 6 the first four are
  // sampled. The cap keeps the index inside the curve list.
  const int outer = std::min<int>(loops[1], static_cast<int>(curves.size()));
  int samples = 5;
  for (int i = 0; i < outer; ++i) {
    const CurveRecord record(evcrvu_p(curves[static_cast<size_t>(i)]));
    if (!record) continue;
    if (record->type == kBCurveRecord) {
      const auto* data = static_cast<const BCURVE_DATA*>(record->data);
      // More spans and a higher order give more samples: 10 poles of order 4 give 6 * 5 = 30. With
      // 4 poles of order 4 the product is 0, and the floor of 5 applies.
      samples = std::max(5, (data->num_poles - data->order) * (data->order + 1));
    }
    for (int j = 0; j < samples; ++j) {
      double p[3];
      // With a range of 0 and 1 and five samples the parameters are 0, 0.2, 0.4, 0.6 and 0.8. The
      // last step is left out because in a closed loop the next curve starts there. A sample that
      // fails is skipped.
      if (evcrve(record.get(), 0, record->range[0] + j * record->range[1] / samples, p) != 0) continue;
      const size_t n = points.size() / 3;
      if (n >= 2 && PNT3_is_colinear(&points[3 * (n - 2)], &points[3 * (n - 1)], p, m_tolerance)) {
        // A point in line with the last two replaces the latter of them, so a straight run shrinks
        // to its two ends however densely it was sampled.
        std::copy(p, p + 3, points.data() + points.size() - 3);
      } else {
        for (double x : p) points.push_back(x);
      }
    }
  }
  const size_t n = points.size() / 3;
  if (n < 2) return 1;
  // The normal of the sample polyline from its first two long segments
  // that are not parallel.
  Math::Vector3 e1{0, 0, 0}, normal{0, 0, 0};
  bool have_e1 = false, have_normal = false;
  for (size_t k = 0; k + 1 < n && !have_normal; ++k) {
    Math::Vector3 u;
    if (!Math::unit(SamplePoint(points, k + 1) - SamplePoint(points, k), m_tolerance, &u)) continue;
    if (!have_e1) {
      e1 = u;
      have_e1 = true;
      continue;
    }
    // Both vectors are unit length, so the length of their cross product is the sine of the angle
    // between them, and near-parallel segments are passed over. If every segment is parallel, no
    // plane is defined and the method fails.
    if (Math::length(Math::cross(e1, u)) >= m_tolerance) have_normal = Math::unit(Math::cross(e1, u), 0.0, &normal);
  }
  if (!have_normal) return 1;
  if (Math::dot(direction, normal) <= 0) direction = -direction;
  Math::Vector3 v, u;
  // These are the in-plane axes, with u being e1 flattened into the plane. For a direction along z
  // and e1 along x, v is along y and u along x.
  if (!Math::unit(Math::cross(direction, e1), m_tolerance, &v) || !Math::unit(Math::cross(v, direction), m_tolerance, &u)) return 1;
  const Math::Point3 origin = SamplePoint(points, 0);
  coords.reserve(2 * n);
  for (size_t k = 0; k < n; ++k) {
    const Math::Vector3 d = SamplePoint(points, k) - origin;
    coords.push_back(Math::dot(d, u));
    coords.push_back(Math::dot(d, v));
  }
  return 0;
}

// Returns the new plane's tag, or 0 on any failure. The direction is taken by value, so the
// reversal GetSampledPoints may make stays inside this call. The sense output has to be passed on
// to ReplaceSurface along with the plane.
int BoundedPlaneUtility::CreatePlane(const CurveList& curves, const std::vector<int>& loops, Math::Vector3 direction,
                                     const Math::Point3& point, bool& sense) {
  std::vector<double> points, coords;
  if (GetSampledPoints(curves, loops, direction, points, coords) != 0) return 0;
  std::vector<int> hull;
  if (!ModlMath::MelkmanHull2D::GetConvexHull(coords, hull) || hull.size() < 3) return 0;
  // Puts the hull into ascending sample order, since its normal depends on the way round: 0, 6, 4,
  // 2, 0 becomes 0, 2, 4, 6, 0. The size test above makes these two reads valid.
  if (hull[2] < hull[1]) std::reverse(hull.data(), hull.data() + hull.size());
  // The hull's normal from its first two long edges that are not parallel.
  Math::Vector3 e1{0, 0, 0}, turn{0, 0, 0}, normal{0, 0, 0};
  bool have_e1 = false, have_normal = false;
  for (size_t k = 0; k + 1 < hull.size() && !have_normal; ++k) {
    Math::Vector3 u;
    const Math::Vector3 edge = SamplePoint(points, static_cast<size_t>(hull[k + 1])) - SamplePoint(points, static_cast<size_t>(hull[k]));
    if (!Math::unit(edge, m_tolerance, &u)) continue;
    if (!have_e1) {
      e1 = u;
      have_e1 = true;
      continue;
    }
    if (Math::length(Math::cross(e1, u)) >= m_tolerance && Math::unit(Math::cross(e1, u), 0.0, &normal)) {
      turn = u;
      have_normal = true;
    }
  }
  if (!have_normal) return 0;
  Math::Vector3 z = direction;
  // The direction was matched to the first bend of the boundary, which can turn against the hull,
  // for instance at a concave corner. The axis is then reversed to the hull's side, and sense
  // tells the caller that this happened.
  sense = Math::dot(normal, direction) > 0;
  if (!sense) z = -direction;
  Math::Point3 centre{0, 0, 0};
  DecideCenterPoints(points, centre);
  // The samples come from curve records while the point comes from the kernel's plane, so the
  // centre is scaled before the two are combined.
  const Math::Point3 c{centre.x * pxsfac[0], centre.y * pxsfac[0], centre.z * pxsfac[0]};
  // Drops the centre onto the plane through the old location. With z = (0, 0, 1), c = (5, 4, 3)
  // and a point at height 2, the origin is (5, 4, 2).
  const Math::Point3 origin = c - z * Math::dot(c - point, z);
  Math::Vector3 x;
  if (!Math::unit(Math::cross(z, turn), m_tolerance, &x)) return 0;
  VX_PLANE_sf_s sf{};
  sf.basis_set.location = VX_VECTOR_s{origin.x, origin.y, origin.z};
  sf.basis_set.axis = VX_VECTOR_s{z.x, z.y, z.z};
  sf.basis_set.ref_direction = VX_VECTOR_s{x.x, x.y, x.z};
  int plane = 0;
  if (Error::KernelCode([&] { return VX_PLANE_create(&sf, &plane); }) != 0) return 0;
  return plane;
}

// Averages the samples left after thinning, so a curved edge with many points pulls the centre
// more than a straight one. An empty list leaves the centre unchanged.
void BoundedPlaneUtility::DecideCenterPoints(const std::vector<double>& points, Math::Point3& centre) const {
  const size_t n = points.size() / 3;
  if (n == 0) return;
  Math::Point3 sum{0, 0, 0};
  for (size_t k = 0; k < n; ++k) sum = sum + (SamplePoint(points, k) - Math::Point3{0, 0, 0});
  centre = Math::Point3{sum.x / n, sum.y / n, sum.z / n};
}

int BoundedPlaneUtility::ReplaceSurface(int face, int surface, bool sense) const {
  VX_FACE_replace_surfs_o_s options = VX_FACE_replace_surfs_o_m;
  MODIFYSRF_process_laminar_edges(face, &options);
  int mark = 0;
  // The mark is set before the kernel changes anything. Each failure path undoes to it, and
  // success removes only the mark, keeping the changes.
  CMERR_set_temp_undo_mark(&mark, nullptr);
  VX_TOPOL_track_r_s tracking{};
  VX_TOPOL_local_r_s results{};
  const logical senses[1] = {sense};
  int code = 0;
  try {
    code = Error::KernelCode(
        [&] { return VX_FACE_replace_surfs_3(1, &face, &surface, senses, 1e-8, &options, &tracking, &results); });
    // A false sense means CreatePlane reversed the axis, so the body's orientation is reversed
    // after the replacement. An error here also counts as failure and undoes the replacement.
    if (code == 0 && !sense) {
      int body = 0;
      code = Error::KernelCode([&] { return VX_FACE_ask_body(face, &body); });
      if (code == 0) code = Error::KernelCode([&] { return VX_BODY_reverse_orientation(body); });
    }
  } catch (Error::Exception& e) {  // rolls back to the mark before the error ends here or passes on
    CMERR_undo_and_delete_mark(&mark, nullptr);
    // The kernel results and edge arrays are released before end_here, because that call may pass
    // the error on and never return.
    VX_TOPOL_local_r_f(&results);
    VX_TOPOL_track_r_f(&tracking);
    SM_free(options.keep_edges);
    SM_free(options.laminar_edges);
    Error::end_here(e, kPlaneUtilitySource, __LINE__, math_detail::kEndKernelReported);
    return kReplaceFailed;
  }
  logical alive = false;
  if (Error::KernelCode([&] { return VX_ENTITY_is(face, &alive); }) != 0) alive = false;
  // A zero return code is not enough: the face must still exist, the local status must be one of
  // the two good ones, and no topology may be listed in the results.
  const bool failed = code != 0 || !alive ||
                      (results.status != VX_local_status_ok_c && results.status != VX_local_status_ok_merged_c) ||
                      results.n_topols != 0;
  if (failed) {
    CMERR_undo_and_delete_mark(&mark, nullptr);
  } else {
    UNDO_WB_delete_to_mark(mark, nullptr);
  }
  VX_TOPOL_local_r_f(&results);
  VX_TOPOL_track_r_f(&tracking);
  SM_free(options.keep_edges);
  SM_free(options.laminar_edges);
  return failed ? kReplaceFailed : 0;
}

void BoundedPlaneUtility::DrawLineTemp(const double* points) const {
  if (!points) return;
  DSS_TEMP_display_polyline(-1, 0, 2, points, 0, 2, 0);
}

// Draws each hull edge with its sample index at the edge's start. The loop joins neighbouring
// entries only, so the outline closes only if the hull repeats its first index at the end.
void BoundedPlaneUtility::DrawConvexHull(const std::vector<double>& points, const std::vector<int>& hull) const {
  const DSS_TEMP_view_spec_t spec = DSS_TEMP_get_view_spec_from_opt(-1, DSS_VIEW_ask_work_vseq());
  for (size_t k = 0; k + 1 < hull.size(); ++k) {
    const size_t a = static_cast<size_t>(hull[k]), b = static_cast<size_t>(hull[k + 1]);
    // Skips an edge whose larger index lies past the samples: 12 doubles hold indices 0 to 3, and
    // index 4 would need element 14.
    if (3 * std::max(a, b) + 2 >= points.size()) continue;
    const double segment[6] = {points[3 * a], points[3 * a + 1], points[3 * a + 2],
                               points[3 * b], points[3 * b + 1], points[3 * b + 2]};
    DrawLineTemp(segment);
    char text[16];
    std::snprintf(text, sizeof text, "%d", hull[k] % 1000);
    const char* lines[1] = {text};
    DSS_TEMP_display_multi_line_text(&spec, 1, lines, segment, 0.125, 2);
  }
}

void BoundedPlaneUtility::DisplayConehead(const Math::Point3& point, const Math::Vector3& a,
                                          const Math::Vector3& b) const {
  // The second label goes along this product rather than along b, so it is at right angles to a.
  // Parallel or zero vectors give no such direction, and nothing is drawn.
  const Math::Vector3 w = Math::cross(b, a);
  if (Math::length(w) <= 1e-10) return;
  double p[3] = {point.x, point.y, point.z}, av[3] = {a.x, a.y, a.z}, wv[3] = {w.x, w.y, w.z};
  if (CONTEXT_ask_in_context()) {
    CONTEXT_adjust_point(2, p, 3, p);
    CONTEXT_adjust_vector(2, av, 3, av);
    CONTEXT_adjust_vector(2, wv, 3, wv);
  }
  const tag_t view = DSS_VIEW_ask_work_vseq();
  const DSS_TEMP_view_spec_t spec = DSS_TEMP_get_view_spec_from_opt(-1, view);
  DSS_TEMP_display_simple_conehead(&spec, 2, p, av, 0);
  double scale = 1.0;
  // A failed query or a scale that is not positive falls back to 1, so the division below cannot
  // be by zero. Dividing by the scale shortens the label offset as the view's scale grows: a scale
  // of 2 halves it.
  if (DSS_ask_length_in_view(view, 1.0, &scale) != 0 || !(scale > 0)) scale = 1.0;
  const double s = acom.symbol_size / scale;
  double ua[3], uw[3];
  if (!Math::unit(av, 0.0, ua) || !Math::unit(wv, 0.0, uw)) return;
  double at_u[3], at_v[3];
  Math::add_scaled(p, s, ua, at_u);
  Math::add_scaled(p, s, uw, at_v);
  const char* u_text[1] = {"U"};
  const char* v_text[1] = {"V"};
  DSS_TEMP_display_multi_line_text(&spec, 1, u_text, at_u, 0.125, 2);
  DSS_TEMP_display_multi_line_text(&spec, 1, v_text, at_v, 0.125, 2);
}

void BoundedPlaneUtility::DebugPrintCurveEndingPoints(const CurveList& curves) const {
  ERROR_lprintf(" \n\n  The points info \n \n");
  for (unsigned curve : curves) {
    // Both ends start at zero, so the printout has defined values even for a curve where em20
    // fills in nothing.
    double s[3] = {0, 0, 0}, e[3] = {0, 0, 0};
    em20(curve, s, e);
    ERROR_lprintf("\n start:(%f,%f,%f), ", s[0], s[1], s[2]);
    ERROR_lprintf("   end:(%f,%f,%f), \n", e[0], e[1], e[2]);
  }
  ERROR_lprintf("\n\n");
}

}  // namespace Vorn::ModlSurface
