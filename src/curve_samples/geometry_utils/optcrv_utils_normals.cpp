// Constant-normal tests of sheets along points, curves and edges.

#include <algorithm>
#include <cmath>
#include <vector>

#include "numerics/lsfit.h"
#include "numerics/scale.h"
#include "numerics/vec.h"
#include "curve_samples/optcrv_edge.h"
#include "curve_samples/optcrv_sheet.h"
#include "curve_samples/optcrv_utils_normals.h"
#include "reckon/ffd.h"
#include "curve_samples/geometry_utils/utils_internal.h"
#include "vxengine/vx.h"

using namespace optcrv;
using namespace Vorn::Math;

namespace {

// The foot and normal of a point on the sheet in the point's units.
void normals_range(int sheet, const double* tols, char units, const Point3& p, double foot[3], double normal[3]) {
  EVM_surf_eval_data_s eval;
  int face = 0, surface = 0, failure = 0;
  double distance = 0.0;
  int code = 0;
  // The letter p selects the call that works in kernel units; any other letter selects the other
  // one. Both fill the same eval, so the code after the branch is shared.
  if (units == 'p') {
    int along = 0, second = 0;
    code = OPTCRV_kv_range_point_sheet(xyz(p), sheet, tols[1], &eval, &face, &surface, &distance, &along, &second,
                                       &failure);
  } else {
    bool along = false, second = false;
    code = OPTCRV_wb_range_point_sheet(&p, sheet, tols[1], &eval, &face, &surface, &distance, &along, &second,
                                       &failure);
  }
  // Two separate error signals come back, and either one makes the foot and normal unusable.
  if (code != 0 || failure != 0)
    OPTCRV_RAISE("The call to OPTCRV_kv_range_point_sheet or OPTCRV_wb_range_point_sheet failed.");
  copy(eval.point, foot);
  copy(eval.normal, normal);
}

}  // namespace

extern "C" {

// Returns 0 when the normal varies or the test failed, 1 when it is constant, and 2 when the
// points also deviate from a chord by less than tols[0]. tols must hold at least four values:
// tols[1] is an angle in degrees and tols[3] the largest distance allowed between point and foot.
int OPTCRV_ask_if_sheet_has_constant_normal_over_sample(int sheet, const double* tols, char units, int n,
                                                        const Point3* points, PLN3_s* plane, double* deviation,
                                                        int* failed) {
  std::fill_n(plane->origin, 3, 0.0);
  std::fill_n(plane->normal, 3, 0.0);
  *deviation = 0.0;
  *failed = 0;
  // A single point cannot show whether the normal changes, so fewer than two count as a failure
  // and not as a constant normal.
  if (!sheet || n < 2 || !points) {
    *failed = 1;
    return 0;
  }
  // Set only by the last statement of the block, so every early return means that the normal is
  // not constant.
  int result = 0;
  *failed = VORN_REPORT_AND_CONTINUE({
    const double s = std::sin(5.0 * tols[1] * kDegree);
    const int middle = n / 2;
    double origin[3];
    copy(xyz(points[middle]), origin);
    std::vector<double> normals;
    for (int i = 0; i < n; ++i) {
      double foot[3], normal[3];
      normals_range(sheet, tols, units, points[i], foot, normal);
      const bool far = distance(foot, xyz(points[i])) > tols[3];
      if (i == middle) copy(far ? xyz(points[i]) : foot, origin);
      // Each normal is compared with the one before it, with a limit of five times tols[1]: 0.5
      // degrees allows 2.5 between neighbours, a sine of about 0.044. A slow drift can pass this
      // step and is caught by the stricter test against the mean below.
      if (i > 0 && (far || !VEC3_is_parallel(normal, normals.data() + normals.size() - 3, s))) return;
      for (double c : normal) normals.push_back(c);  // no range insert: it exports a library symbol
    }
    double mean[3];
    if (LSFIT_ask_mean_vec(n, normals.data(), mean, deviation) != 0) return;
    VEC3_unitize(mean, 1e-10, nullptr, mean);
    if (*deviation > tols[1] + 1e-10) return;
    copy(origin, plane->origin);
    copy(mean, plane->normal);
    result = FFD_ask_max_chordal_dev_of_sample(n, xyz(points[0])) < tols[0] + 1e-10 ? 2 : 1;
  }) != 0;
  return *failed ? 0 : result;
}

int OPTCRV_ask_if_sheet_has_constant_normal_along_kv_curve(int sheet, int curve, const double* tols, int n,
                                                           PLN3_s* plane, double* deviation, int* failed) {
  // Null input raises here, outside the guarded block, and is not reported through failed.
  if (!sheet || !curve) OPTCRV_RAISE("The input sheet or curve are null.");
  std::fill_n(plane->origin, 3, 0.0);
  std::fill_n(plane->normal, 3, 0.0);
  *deviation = 0.0;
  // A negative n gives an empty buffer instead of a huge size; 10 points need 30 numbers.
  std::vector<double> pts(3 * (n > 0 ? n : 0));
  int kept = 0;
  *failed =
      VORN_REPORT_AND_CONTINUE({ OPTCRV_extract_pts_from_kv_curve(curve, 0.0, 0.0, n, 0.0, &kept, pts.data()); }) != 0;
  if (*failed) return 0;
  // The flat buffer is read as points of three numbers each. The count is kept, not n, as fewer
  // points may have been extracted; below two, the test reports failure.
  return OPTCRV_ask_if_sheet_has_constant_normal_over_sample(sheet, tols, 'p', kept,
                                                             reinterpret_cast<const Point3*>(pts.data()), plane,
                                                             deviation, failed);
}

int OPTCRV_ask_if_sheet_has_constant_normal_along_tq_curve(int sheet, OZ_CURVE_struct_s* curve, const double* tols,
                                                           int n, PLN3_s* plane, double* deviation, int* failed) {
  // As in the version for kernel curves, null input leaves by a raise and failed is not written.
  if (!sheet || !curve) OPTCRV_RAISE("The input sheet or curve are null.");
  std::fill_n(plane->origin, 3, 0.0);
  std::fill_n(plane->normal, 3, 0.0);
  *deviation = 0.0;
  std::vector<double> pts(3 * (n > 0 ? n : 0));
  int kept = 0;
  *failed = VORN_REPORT_AND_CONTINUE({
    double lim[2];
    evcrvp(curve, lim);
    OPTCRV_extract_pts_from_curve(curve, lim[0], lim[0], n, 0.0, &kept, pts.data());
  }) != 0;
  if (*failed) return 0;
  // The letter u stands for anything but p here, so the feet are sought with the call for part
  // units, matching the points of this curve type.
  return OPTCRV_ask_if_sheet_has_constant_normal_over_sample(sheet, tols, 'u', kept,
                                                             reinterpret_cast<const Point3*>(pts.data()), plane,
                                                             deviation, failed);
}

// Samples 10 points on the curve of the edge and tests them against the whole body of the face,
// not the face alone. The test runs in kernel units, so the plane origin is scaled afterwards,
// while the normal is a direction and needs no scaling. An edge without a curve is a failure.
bool OPTCRV_ask_if_face_has_constant_normal_along_edge(int face, int edge, const double* tols, PLN3_s* plane,
                                                       int* failed) {
  std::fill_n(plane->origin, 3, 0.0);
  std::fill_n(plane->normal, 3, 0.0);
  *failed = 0;
  if (!edge) {
    *failed = 1;
    return false;
  }
  int result = 0;
  *failed = VORN_REPORT_AND_CONTINUE({
    int curve = 0, cls = 0, body = 0;
    VX_VECTOR_s ends[2];
    VX_INTERVAL_s interval;
    logical sense;
    if (Vorn::Error::KernelCode(
            [&] { return VX_EDGE_ask_geometry(edge, true, &curve, &cls, ends, &interval, &sense); }) != 0 ||
        !curve)
      OPTCRV_RAISE("The call to VX_EDGE_ask_geometry failed.");
    if (Vorn::Error::KernelCode([&] { return VX_FACE_ask_body(face, &body); }) != 0)
      OPTCRV_RAISE("The face has no body.");
    double deviation = 0.0;
    int inner = 0;
    result = OPTCRV_ask_if_sheet_has_constant_normal_along_kv_curve(body, curve, tols, 10, plane, &deviation, &inner);
    if (inner) OPTCRV_RAISE("The constant-normal test failed.");
    scale(plane->origin, pxsfac[1], plane->origin);
  }) != 0;
  // Results 1 and 2 both count as constant. False can also mean an error, so callers must look at
  // failed to tell the two apart.
  return !*failed && result > 0;
}

}  // extern "C"
