// The KFP fitter: kernel edges and curves converted by the product's routines.

#include "docutil/curve_entity.h"
#include "docutil/px.h"
#include "curves/fit/kfp_analytic.h"
#include "foundry/errors.h"
#include "ledger/ki.h"
#include "numerics/scale.h"
#include "reckon/entity.h"
#include "reckon/law_fit.h"
#include "curves/fit/vx_curve_fitter.h"
#include "vxengine/vx.h"

namespace Vorn::ModlCurve {

namespace {

// Turns kernel edges and curves into product curves by direct conversion, answering 0 when a
// conversion fails. Math-library curves and fit points have no conversion here and raise an error.
// The kfp_analytic functions choose the route: an analytic curve goes to the fitter, and another
// curve is accepted only when the kernel can write it exactly as a B-curve. A refusal is an
// ordinary answer, so a caller can fall back to a real fit.
constexpr int kUnsupportedInput = 4015001;

}  // namespace

KfpVxCurveFitter::~KfpVxCurveFitter() = default;

int KfpVxCurveFitter::ApproximateEdge(int edge, double tolerance, int& status) {
  const double tolerances[3] = {tolerance * pxsfac[1], tolerance * pxsfac[1], 0.0};
  tag_t curve = 0;
  const int rc = kfp_kv_edge(edge, tolerances, &curve);
  // The curve made runs from the edge's start to its end.
  status = rc == 0 ? 1 : 0;
  return rc == 0 ? static_cast<int>(curve) : 0;
}

int KfpVxCurveFitter::ApproximateCurve(ModlMath::AbsCurve*, double) {
  ERROR_exception(kUnsupportedInput, "Approximate AbsCurve unsupported by KFP curve fitter!");
}

int KfpVxCurveFitter::ApproximateCurve(int curve, double tolerance) {
  tag_t made = 0;
  int status = 1;
  pxtccu(curve, tolerance * pxsfac[1], &made, &status);
  return status == 0 ? static_cast<int>(made) : 0;
}

int KfpVxCurveFitter::ApproximateFaceFaceInsersectCurve(int curve, int, int, double tolerance) {
  return ApproximateCurve(curve, tolerance);
}

int KfpVxCurveFitter::ApproximateFitPnts(std::vector<ModlMath::CurveFitPnt*>&, double) {
  ERROR_exception(kUnsupportedInput, "Approximate Fit Points unsupported by KFP curve fitter!");
}

namespace kfp_analytic {

// A trimmed curve is replaced by the class of its basis before the test, so an arc counts as a
// circle.
bool IsAnalytic(int curve) {
  int cls = VX_CLASS_entity;
  if (VX_ENTITY_ask_class(curve, &cls) != 0) return false;
  if (cls == VX_CLASS_trcurve) {
    int basis = 0;
    VX_INTERVAL_s interval{};
    if (VX_TRCURVE_ask(curve, &basis, &interval) == 0 && basis != 0) {
      VX_ENTITY_ask_class(basis, &cls);
      VX_ENTITY_delete(1, &basis);
    }
  }
  // The test is a span of class codes, so it relies on no other class lying between line and
  // ellipse.
  return cls >= VX_CLASS_line && cls <= VX_CLASS_ellipse;
}

bool ConvertCurve(int curve, double tolerance, const double interval[2], int& result) {
  if (IsAnalytic(curve)) {
    KfpVxCurveFitter kfp;
    // The answer is true on this branch even when the result is 0.
    result = kfp.ApproximateCurve(curve, tolerance);
    return true;
  }
  int bcurve = 0;
  logical exact = false;
  int rc = 0;
  {
    // The inner block ends the guard right after the conversion, so later kernel calls keep their
    // usual error handling.
    const KI_IgnoreMildErrors ignore;
    rc = VX_CURVE_make_bcurve(curve, VX_INTERVAL_s{interval[0], interval[1]}, false, false, tolerance * 1000.0,
                              &bcurve, &exact);
  }
  bool made = false;
  if (rc == 0 && exact && bcurve != 0) {
    BCURVE_DATA* data = kfp_c09_px(bcurve);
    VX_ENTITY_delete(1, &bcurve);
    // Zeroed so that the clean-up at the end does not delete the same B-curve twice.
    bcurve = 0;
    if (data) {
      result = static_cast<int>(k0990c(data));
      ev0952(data);
      made = true;
    }
  }
  if (bcurve != 0) VX_ENTITY_delete(1, &bcurve);
  return made;
}

bool ApproximateEdge(int edge, double tolerance, int& status, int& result) {
  int curve = 0, cls = 0;
  VX_VECTOR_s ends[2]{};
  VX_INTERVAL_s interval{};
  logical sense = true;
  if (VX_EDGE_ask_geometry(edge, true, &curve, &cls, ends, &interval, &sense) != 0 || curve == 0) return false;
  if (IsAnalytic(curve)) {
    KfpVxCurveFitter kfp;
    result = kfp.ApproximateEdge(edge, tolerance, status);
    return result != 0;
  }
  const double range[2] = {interval.low, interval.high};
  const bool made = ConvertCurve(curve, tolerance, range, result);
  // The status is set even when nothing was made; the least-squares fitter overwrites it before it
  // fits.
  status = sense ? 1 : -1;
  return made;
}

}  // namespace kfp_analytic

}  // namespace Vorn::ModlCurve
