// The convexity deformation of a sheet and the planar piece of its outer
// boundary that gives the sections their normal.

#include <algorithm>
#include <cmath>
#include <vector>

#include "arc_splines/arc_spline_data.h"
#include "curve_samples/optcrv_sample.h"
#include "curve_samples/optcrv_sampler.h"
#include "curve_samples/optcrv_shape.h"
#include "curve_samples/optcrv_tols.h"
#include "curve_samples/optcrv_transform.h"
#include "curve_samples/optcrv_trim.h"
#include "curve_samples/optcrv_turn.h"
#include "curve_samples/optcrv_utils_corners.h"
#include "curve_samples/optcrv_utils_loops.h"
#include "curve_samples/optcrv_utils_sheet_points.h"
#include "foundry/error_kit.h"
#include "foundry/holders.h"
#include "numerics/vec3.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "sheets/asc/asc.h"
#include "sheets/asc/asc_internal.h"

namespace asc_convexity_drive {

namespace M = Vorn::Math;
using asc_detail::AscFail;

}  // namespace asc_convexity_drive

extern "C" {

// Splits the sheet's outer loop at its corners, fits a plane to each piece and keeps the plane of
// the piece that turns most within it. box and points are filled in for that plane's normal only
// when a piece is found. Finding none is a success with found false.
int ASC_ask_planar_comp_of_outer_boundary(const double* tolerances, int sheet, bool* found, PLN3_s* plane,
                                          double* turning, double box[6], Vorn::Math::Point3 points[2]) {
  namespace M = Vorn::Math;
  using namespace asc_convexity_drive;
  *found = false;
  *plane = PLN3_s{};
  *turning = 0.0;
  std::fill(box, box + 6, 0.0);
  points[0] = points[1] = {0, 0, 0};
  if (!sheet) return 1;
  int n_loops = 0;
  VX_EDGE_array_s* loops = nullptr;
  tag_t outer = 0;
  curvsamp_s* sample = nullptr;
  Vorn::CurveRecord record;
  const int rc = asc_detail::AscCaught(__LINE__, 1, [&] {
    int index = -1;
    const double none[3] = {0, 0, 0};
    if (OPTCRV_ask_loop_of_kv_sheet(sheet, none, false, &index, &n_loops, &loops) > 0 || index < 0 ||
        index >= n_loops)
      AscFail(__LINE__, "The call to OPTCRV_ask_loop_of_kv_sheet failed.");
    if (OPTCRV_extract_curve_of_loop(&loops[index], -1, tolerances[0], &outer) > 0 || !outer)
      AscFail(__LINE__, "The call to OPTCRV_extract_curve_of_loop failed.");
    // The loops are done with once the curve exists. The matching call after the lambda covers a
    // failure before this point.
    OPTCRV_free_loops(&n_loops, &loops);
    double v[5] = {tolerances[0], 2.4, 0, 0, 0};
    OPTCRV_ask_tols(5, v);
    // As slot 2 starts at 0, it can be tightened only after OPTCRV_ask_tols has run.
    v[2] *= 0.1;
    record.reset(evcrvu(outer));
    if (record.get()) OPTCRV_ask_discrete_curv_with_post_process(record.get(), 0, 1, 1, 0, 1, v, &sample);
    if (!sample) AscFail(__LINE__, "The call to OPTCRV_ask_discrete_curv_with_post_process failed.");
    int n_corners = 0;
    Vorn::PoolArray<int> corners, convexity;
    OPTCRV_ask_corners_on_curve(record.get(), sample, 1, 0, sample->last, 15.0, &n_corners, corners.out(),
                                convexity.out());
    std::vector<int> split(corners.get(), corners.get() + n_corners);
    // The start and end of the sample are added as split points if no corner lies there. Corners
    // at 4 and 9 with last = 12 give 0, 4, 9, 12 and so three pieces, and a loop without corners
    // becomes one piece.
    if (split.empty() || split.front() != 0) split.insert(split.begin(), 0);
    if (split.back() != sample->last) split.push_back(sample->last);
    if (split.size() < 2) AscFail(__LINE__, "The value of n_comps < 1.");
    const double fit_tols[3] = {tolerances[0], tolerances[1], 15.0};
    for (size_t c = 0; c + 1 < split.size(); ++c) {
      const int i1 = split[c], i2 = split[c + 1];
      // Fewer than three points do not determine a plane.
      if (i2 - i1 + 1 < 3) continue;
      PLN3_s pl{};
      double dev[3] = {0, 0, 0};
      int failed = 0;
      const int kind = OPTCRV_curvsamp_fit_plane(0, 0, fit_tols, record.get(), sample, i1, i2, nullptr, &pl, dev,
                                                 &failed);
      if (failed) AscFail(__LINE__, "The call to OPTCRV_curvsamp_fit_plane failed.");
      // Such a piece is skipped rather than treated as an error, since other pieces may still fit.
      // The 1e-10 lets a deviation equal to the limit pass in spite of rounding.
      if (kind == 2 || dev[0] > fit_tols[2] + 1e-10) continue;
      const M::Point3 mid = sample->points[(i1 + i2) / 2];
      const double probe_tols[4] = {tolerances[0], tolerances[1], 5.0 * tolerances[0], 2.4};
      int edge = 0;
      double edge_pt[3], face_pt[3], side[3], nrm[3], outside[3];
      // The middle sample point of the piece is probed for the directions side and nrm, which
      // orient the normal and the local frame below.
      if (OPTCRV_ask_point_inside_sheet_body(probe_tols, sheet, M::xyz(mid), true, &edge, edge_pt, face_pt, side, nrm,
                                             outside) != 0)
        AscFail(__LINE__, "The call to OPTCRV_ask_point_inside_sheet_body failed.");
      // A fitted plane's normal can come out with either sign. Turning it towards side makes the
      // result independent of the fit.
      if (M::dot(pl.normal, side) < 0.0) M::scale(pl.normal, -1.0, pl.normal);
      MTX4_s to_abs{}, to_sec{};
      // The frame has the plane's normal as its axis, so the turn in xy measured below is the turn
      // within the fitted plane.
      ARC_SPLINE_cre_local_csys(mid, M::Vector3{nrm[0], nrm[1], nrm[2]},
                                M::Vector3{pl.normal[0], pl.normal[1], pl.normal[2]}, &to_abs, &to_sec);
      tag_t piece = 0;
      curvsamp_s* piece_sample = nullptr;
      double a[3], b[3];
      M::copy(M::xyz(sample->points[i1]), a);
      M::copy(M::xyz(sample->points[i2]), b);
      OPTCRV_curvsamp_trim_to_pts(outer, sample, a, b, tolerances, &piece, &piece_sample);
      // A piece that cannot be trimmed is skipped, but a curve may have been made all the same and
      // has to be released first.
      if (!piece_sample) {
        EVM_free_wb_curve(&piece);
        continue;
      }
      OPTCRV_curvsamp_transform(&to_sec, 0, piece_sample);
      const double criteria[2] = {tolerances[0], 0.001};
      double total = 0, positive = 0;
      int changes = 0;
      OPTCRV_curvsamp_turn_angle_xy(0, 0, piece_sample->last, piece_sample, criteria, &total, &positive, &changes);
      OPTCRV_curvsamp_free(piece_sample, 0);
      EVM_free_wb_curve(&piece);
      const double angle = std::fabs(total);
      // A piece that hardly turns is too straight to set the section normal. With tolerances[1] =
      // 0.5, the smallest turn accepted is 14.5.
      if (angle < 15.0 - tolerances[1]) continue;
      // The small margin keeps the earlier piece when two turn equally, so rounding does not
      // decide between them.
      if (!*found || angle > *turning + 1e-10) {
        *plane = pl;
        *turning = angle;
      }
      *found = true;
    }
    if (*found) {
      // The box is taken along the winning normal, after the loop, so it is computed once and not
      // for each candidate.
      const M::Vector3 n{plane->normal[0], plane->normal[1], plane->normal[2]};
      if (ASC__ask_inter_pts_of_box_with_dir(sheet, &n, box, points) != 0)
        AscFail(__LINE__, "The call to ASC__ask_inter_pts_of_box_with_dir failed.");
    }
    return 0;
  });
  // The sample, loops and curve live outside the lambda so that these calls release them on either
  // path.
  OPTCRV_curvsamp_free(sample, 0);
  OPTCRV_free_loops(&n_loops, &loops);
  EVM_free_wb_curve(&outer);
  // plane and turning may already hold a candidate when a later step fails, so found is the value
  // to check before using them.
  if (rc != 0) *found = false;
  return rc;
}

// Gathers the source and target pairs of all sections and hands them to the volume deformation. A
// section_normal of zero is replaced by the normal of the outer boundary's planar piece and
// written back to the caller. A return of 0 with body still 0 means that there was nothing to
// deform, so callers must test body too. A normal that is passed in must have unit length.
int ASC_deform_sheet_body_for_convexity(double* tolerances, int control_1, int control_2, int control_3, double blend,
                                        Vorn::Math::Vector3* direction, Vorn::Math::Vector3* section_normal,
                                        double spacing, double hull_tol, int selection_1, int selection_2, int sheet,
                                        int* body, double* max_depth) {
  namespace M = Vorn::Math;
  using namespace asc_convexity_drive;
  *body = 0;
  *max_depth = 0.0;
  // The third entry is the inset of the first and last section planes, ten times the distance
  // tolerance.
  const double section_tols[4] = {tolerances[0], tolerances[1], 10.0 * tolerances[0], 15.0};
  int n = 0;
  M::Point3 *src = nullptr, *tgt = nullptr;
  const int rc = asc_detail::AscCaught(__LINE__, 1, [&] {
    if (M::dot(*section_normal, *section_normal) <= 1e-20) {
      bool found = false;
      PLN3_s plane{};
      double turn = 0.0, box[6];
      M::Point3 ends[2];
      if (ASC_ask_planar_comp_of_outer_boundary(section_tols, sheet, &found, &plane, &turn, box, ends) > 0)
        AscFail(__LINE__, "The call to ASC_ask_planar_comp_of_outer_boundary failed.");
      // Without a planar piece there is no direction to cut along, and the call ends as a success
      // without a body.
      if (!found) return 0;
      *section_normal = {plane.normal[0], plane.normal[1], plane.normal[2]};
    }
    if (ASC__ask_source_target_pts_from_a_family_of_pln_secs(sheet, section_normal, spacing, hull_tol, selection_1,
                                                             selection_2, section_tols, direction, &n, &src, &tgt,
                                                             max_depth) > 0)
      AscFail(__LINE__, "The call to ASC__ask_source_target_pts_from_a_family_of_pln_secs failed.");
    // When no plane met the sheet there are no pairs, so the deformation is not called.
    if (n < 1) return 0;
    int index_pair[2] = {-1, 0};
    double deviation = 0.0;
    int at = -1;
    // The deformation receives 1 - blend, held at 0 from below: a blend of 0.3 passes 0.7, and a
    // blend of 1.5 passes 0.
    if (ASC_deform_sheet_by_trivariate_volume(control_1, index_pair, false, sheet, nullptr, control_2, control_3,
                                              tolerances, direction, 's', 1.0, std::max(0.0, 1.0 - blend), n, src,
                                              tgt, 0, 0.5, 0, 0, 0.0, body, &deviation, &at) > 0 ||
        !*body)
      AscFail(__LINE__, "The call to ASC_deform_sheet_by_trivariate_volume failed.");
    return 0;
  });
  // src and tgt are still owned here after the deformation, and both may be null if no pairs were
  // made.
  SM_free(src);
  SM_free(tgt);
  if (rc != 0) {
    *body = 0;
    return 1;
  }
  return 0;
}

}  // extern "C"
