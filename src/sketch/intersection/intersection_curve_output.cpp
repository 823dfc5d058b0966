// The sketch intersection curve's output: a loop's kernel curves made model
// curves head to tail, optionally optimised and joined.

#include <cmath>
#include <vector>

#include "curvefab/tolerances.h"
#include "curves/derived/join/crv_join.h"
#include "docutil/curve_entity.h"
#include "docutil/px.h"
#include "document/rm.h"
#include "document/update.h"
#include "featureapp/optimize_curve_data.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/services.h"
#include "reckon/bcurve.h"
#include "reckon/bcurve_ops.h"
#include "reckon/curve.h"
#include "reckon/law_fit.h"
#include "reckon/rebuild.h"
#include "reckon/entity.h"
#include "reckon/reint.h"
#include "shapes/curve_entities.h"
#include "vorn/Sketch/IntersectionCurveServices.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"
#include "vxplus/loops.h"

namespace Vorn {
namespace Sketch {

namespace {

// Turns the kernel curves of one loop into model curves, runs them head to tail, then optionally
// optimises them and joins them into one. CreateWbCurvesFromOneLoop drives the steps under kernel
// fit modes that are saved first and put back on every exit. The curves change hands on the way: a
// failed conversion or join logs them for deletion and passes the error on, while a failed
// optimisation falls back to the curves it was given. The caller's vector is assigned only at the
// end.
constexpr int kFitInvalid = 671469, kJoinRefused = 671373, kDebugCheck = 3681006;

double EndGap(const double a[3], const double b[3]) { return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]); }

// Model curve of a kernel curve; a spline keeps a copy of it, so the
// intersector's curves can go.
tag_t ModelCurve(int kernel, double tolerance) {
  int copy = 0;
  if (const int code = VX_ENTITY_copy(kernel, &copy)) ERROR_raise(__FILE__, __LINE__, code, "Failed to create WB curve from kernvex curve");
  tag_t curve = 0;
  int status = 0;
  pxtccu(copy, tolerance, &curve, &status);
  // Second way in, taken when the tolerance-based conversion reports a status; it takes no
  // tolerance.
  if (status != 0) curve = PX_create_curve_from_kernvex(copy);
  if (!curve) {
    DeleteScratchEntity(copy);
    ERROR_raise(__FILE__, __LINE__, status, "Failed to create WB curve from kernvex curve");
  }
  // A spline still rests on the copy, so deleting it there would pull the data from under the
  // curve; for other types it is only scratch.
  if (RM_ask_entity_type(curve) != RM_type_spline) VX_ENTITY_delete(1, &copy);
  return curve;
}

// The curves turned to run head to tail in their order.
void HeadToTail(std::vector<tag_t>& curves, double tolerance) {
  if (curves.size() < 2) return;
  double s0[3], e0[3], s1[3], e1[3];
  em20(curves[0], s0, e0);
  em20(curves[1], s1, e1);
  // The first curve has no predecessor, so the second decides. With a first curve from (0,0,0) to
  // (10,0,0) and a second from (0,0,0) to (0,5,0), the start lies 0 away and the end 10, so the
  // first is reversed. The tolerance leaves near ties as they came.
  if (std::fmin(EndGap(s0, s1), EndGap(s0, e1)) + tolerance < std::fmin(EndGap(e0, s1), EndGap(e0, e1))) CURVE_reverse(curves[0]);
  for (size_t i = 1; i < curves.size(); ++i) {
    double ps[3], pe[3], s[3], e[3];
    // The predecessor's ends are read afresh, because the previous pass may have reversed it; this
    // is why the walk must go forward.
    em20(curves[i - 1], ps, pe);
    em20(curves[i], s, e);
    if (EndGap(pe, e) + tolerance < EndGap(pe, s)) CURVE_reverse(curves[i]);
  }
}

// Debug: the gaps between consecutive curves above the system tolerance go
// to the error log; any gap raises.
void ReportCurveGaps(int n, const tag_t* curves) {
  if (n < 2) return;
  bool gap = false;
  for (int i = 0; i + 1 < n; ++i) {
    double s0[3], e0[3], s1[3], e1[3];
    if (em20(curves[i], s0, e0) != 0 || em20(curves[i + 1], s1, e1) != 0) continue;
    const double d = EndGap(e0, s1);
    if (d <= csf::Tolerances::getMsTol()) continue;
    gap = true;
    ERROR_note(__FILE__, __LINE__, "gap = %g wb units", d);
    ERROR_note(__FILE__, __LINE__, "between curve %d and %d", i, i + 1);
    ERROR_note(__FILE__, __LINE__, "number of curves = %d", n);
  }
  // Raised after the walk, so the log lists every gap found and not just the first. The closing
  // gap from last curve to first is not looked at.
  if (gap) ERROR_raise(__FILE__, __LINE__, kDebugCheck, "wb curves are not head to tail");
}

}  // namespace

void IntersectionCurveServices::SetCurveFitModes() {
  int modes[3] = {0, 0, 0};
  // Option 2 with degree 5 and 20 segments gives {4, 5, 20}, option 1 gives {1, 1, 0}, and other
  // values leave three zeros.
  if (m_curveFitOption == 2) modes[0] = 4, modes[1] = m_maxDegree, modes[2] = m_maxSegments;
  else if (m_curveFitOption == 1) modes[0] = 1, modes[1] = 1;
  const double values[2] = {m_distTolerance, 0.0};
  kfp_crv_reint_set(modes, values);
}

void IntersectionCurveServices::CreateWbCurvesFromOneLoop(const VXPlus::Loop& loop, std::vector<tag_t>& curves) {
  KFP_reint_t saved{};
  // Must be read before SetCurveFitModes overwrites the modes; the destructor below puts them back
  // on a return and on a throw.
  kfp_ask_reint_version(&saved);
  struct Restore {
    KFP_reint_t& s;
    ~Restore() { kfp_crv_reint_set(s.ints, s.reals); }
  } restore{saved};
  SetCurveFitModes();
  // May be null. The loop's own entities are then used even with the join option on, and the join
  // step further down is skipped as well.
  const VXPlus::Loop* joined = loop.GetJoinedLoop();
  std::vector<int> kernel;
  (m_joinOption && joined ? *joined : loop).GetEntities(kernel);
  std::vector<tag_t> collected;
  try {
    for (int k : kernel) collected.push_back(ModelCurve(k, m_distTolerance));
  } catch (...) {  // any failure: the curves made so far go, then it passes on
    for (tag_t c : collected) UPDATE_log_entity_to_delete(c);
    throw;
  }
  HeadToTail(collected, m_distTolerance);
  std::vector<tag_t> output;
  // A factor of zero switches the optimiser off.
  if (std::fabs(m_distanceToleranceFactor) > 1e-10) {
    const int code = Error::firewall(__FILE__, __LINE__, [&] {
      OptimizeCurveDataHolder* holder = OptimizeCurveDataHolder::CreateInstance(
          m_distTolerance, m_distanceToleranceFactor, m_angTolerance, m_angleToleranceFactor);
      if (!holder) {
        output = collected;
        return;
      }
      ModlUtils::OptimizeCurveData* data = holder->GetOptimizeCurveData();
      data->SetSkipTinyCurves(false);
      data->SetThresholdConnectivity(false);
      data->SetTopolConnectionForOrientedcurves(static_cast<int>(collected.size()), collected.data(), loop.IsClosed());
      data->OptimizeCurve();
      // Retired curves are logged for deletion and dropped, the rest keep their order.
      std::vector<tag_t> kept;
      for (tag_t c : collected)
        if (data->RetiredCurves().count(c)) UPDATE_log_entity_to_delete(c);
        else kept.push_back(c);
      output = kept;
    }, Error::CatchPolicy{Error::passes_nothing, Error::reports_none});
    // Stands after the firewall, so the holder goes whether the optimiser succeeded or failed.
    OptimizeCurveDataHolder::DeleteInstance();
    if (code != 0) output = collected;  // the curves as they came, none left unowned
  } else {
    output = collected;
  }
  if (m_joinOption && joined && !output.empty()) {
    tag_t one = 0;
    try {
      JoinCurvesWithFitMode(static_cast<int>(output.size()), output.data(), &one);
    } catch (...) {  // a failed join: the output curves go, the failure passes on
      for (tag_t c : output) UPDATE_log_entity_to_delete(c);
      throw;
    }
    // The joined curve replaces its inputs, which may go only now that the join has read them.
    for (tag_t c : output) UPDATE_log_entity_to_delete(c);
    output.assign(1, one);
  }
  curves = output;
}

void IntersectionCurveServices::JoinCurvesWithFitMode(int n, tag_t* curves, tag_t* joined) {
  *joined = 0;
  // The join gets half the distance tolerance, so 0.01 becomes 0.005; the angle tolerance passes
  // unchanged.
  const double tolerances[2] = {0.5 * m_distTolerance, m_angTolerance};
  CurveFitVersionGuard version;  // put back however the join ends
  // Raises a lower version to 40 for this join, so 35 becomes 40 while 42 stays.
  if (version.Saved() < 40) version.Set(40);
  int mapped = 0;
  // Options 0 and 1 reach the plain join as mapped + 1, that is 1 and 3; option 2 takes the
  // rebuild branch. Any other value raises before a curve is made.
  switch (m_curveFitOption) {
    case 0: mapped = 0; break;
    case 1: mapped = 2; break;
    case 2: mapped = 3; break;
    default: ERROR_raise(__FILE__, __LINE__, kFitInvalid, "Invalid fit method");
  }
  int status = 0;
  if (mapped == 3) {
    int flags = 0;
    BCurveData general(CRV_JOIN_create_joined_curve_1(n, curves, 2, tolerances, nullptr, &flags, &status));
    if (general) {
      // The rebuild reads the joined data through its evaluator record.
      const CurveRecord source(ev09p1(general.release()));
      BC_rebuild_s rebuild{1, 1, 0.0, 0, 0};
      BCurveData rebuilt(bc_rebuild_a_curve(source.get(), m_maxDegree, m_maxSegments, tolerances[0], tolerances[1], &rebuild));
      *joined = rebuilt ? k0990c(rebuilt.get()) : 0;
      // A rebuild that yields no curve is given status 1, so it ends in the failure branch below.
      // With no joined data at all, the zero in *joined leads there too.
      status = *joined ? bc_rebuild_ask_status(&rebuild) : 1;
    }
  } else {
    status = CRV_JOIN_create_joined_curve(n, curves, mapped + 1, tolerances, joined, nullptr);
  }
  if (status != 0 || !*joined) {
    // Cleaned up first, because ReportCurveGaps may raise its own error and the lines after it
    // would not run.
    if (*joined) UPDATE_log_entity_to_delete(*joined), *joined = 0;
    if (MACH__checking_level > 0 && RDEBUG_ask_flag("PGS_QuiltPlaneIntersect_Debug", 0)) ReportCurveGaps(n, curves);
    ERROR_raise(__FILE__, __LINE__, kJoinRefused, "Failed to create joined Curve");
  }
}

}  // namespace Sketch
}  // namespace Vorn
