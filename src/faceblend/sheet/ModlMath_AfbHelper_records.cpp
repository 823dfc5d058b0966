// Face blend helpers between kernel curves and product curve records: a
// record as a kernel curve and back, B-curve data of a kernel curve, the
// iso curve of a blend face as a record, and whether an edge lies on
// another by its record.

#include <algorithm>
#include <memory>

#include "curves/fit/tq_curve_factory.h"
#include "docutil/bcurve_read.h"
#include "docutil/shortest_path_curves.h"
#include "faceblend/sheet/afb_helper.h"
#include "foundry/error_kit.h"
#include "foundry/memory.h"
#include "numerics/scale.h"
#include "reckon/bcurve.h"
#include "reckon/bcurve_ops.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "splinework/curve.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace Vorn::ModlMath {

namespace AfbHelper_records {
// A product curve entity that serves one conversion: deleted at scope exit,
// also when a failure passes.
struct RecordsScratchCurve {
  tag_t tag = 0;
  ~RecordsScratchCurve() {
    Error::firewall(__FILE__, __LINE__, [&] { EVM_free_wb_curve(&tag); }, {Error::passes_nothing, Error::reports_none});
  }
};
}  // namespace AfbHelper_records

int AfbHelper::ConvertWBCurveToKvCurve(OZ_CURVE_struct_s* curve) {
  if (!curve) return 0;
  AfbHelper_records::RecordsScratchCurve entity;
  int error = 0;
  kcrvev(curve, &entity.tag, &error);
  if (error || !entity.tag) return 0;
  int kernel = 0, failure = 0;
  pxcutc(entity.tag, &kernel, &failure);
  ScratchEntity made(kernel);
  if (failure) return 0;
  return made.release();
}

BCURVE_DATA* AfbHelper::ConvertVXCurveToBCurve(int curve, double /*tolerance*/) {
  if (!curve) return nullptr;
  int kind = 0;
  if (VX_ENTITY_ask_class(curve, &kind) != 0) return nullptr;
  ScratchEntity made;
  int bcurve = curve;
  if (kind != VX_CLASS_bcurve) {
    made.reset(ConvertVxCurveToVxBCurve(curve));
    bcurve = made.get();
    if (!bcurve) return nullptr;
  }
  std::unique_ptr<BSplineCurve> math(ModlCurve::FFMBsplineCurveFactory().CreateAbsBsplineCurve(bcurve));
  made.reset();
  if (!math || !math->selfCheck()) return nullptr;
  return ModlCurve::TQBsplineCurveFactory().CreateAbsBsplineCurve(math.get());
}

OZ_CURVE_struct_s* AfbHelper::ConvertVXCurveToWbCurve(int curve, double tolerance) {
  BCURVE_DATA* data = ConvertVXCurveToBCurve(curve, tolerance);
  if (!data) return nullptr;
  OZ_CURVE_struct_s* record = ev09p1(data);
  if (!record) ev0952(data);
  return record;
}

void AfbHelper::ScaleKnotVectorForBCurve(const double range[2], BCURVE_DATA* data) {
  if (!data || !data->knots || data->order < 1 || data->num_poles < data->order) return;
  const double a = data->knots[data->order - 1], b = data->knots[data->num_poles];
  if (!(b > a)) return;
  const double s = (range[1] - range[0]) / (b - a);
  for (int i = 0; i < data->num_poles + data->order; ++i) data->knots[i] = (data->knots[i] - a) * s + range[0];
}

OZ_CURVE_struct_s* AfbHelper::GetWBIsoCurveFromProcedureFace(int face, bool isU, double parameter, double tolerance) {
  ScratchEntity curve(CreateIsoCurveFromVXFace(face, isU, parameter, tolerance));
  VX_INTERVAL_s interval{};
  if (!curve || VX_CURVE_ask_interval(curve.get(), &interval) != 0) return nullptr;
  OZ_CURVE_struct_s* record = ConvertVXCurveToWbCurve(curve.get(), tolerance);
  if (!record) return nullptr;
  // The record runs over [0, length of the interval].
  const double range[2] = {0, interval.high - interval.low};
  record->range[0] = range[0];
  record->range[1] = range[1];
  ScaleKnotVectorForBCurve(range, static_cast<BCURVE_DATA*>(record->data));
  return record;
}

bool AfbHelper::IsEdgeCoincident(int edgeA, int edgeB) {
  const double t = srfc1[0];
  OZ_CURVE_struct_s* raw = nullptr;
  double interval[2] = {0, 0};
  int sense = 0;
  const double tolerances[3] = {t, t, t};
  // An edge that gives no record counts as coinciding.
  if (kfp_kv_edge_ev(edgeA, tolerances, &raw, interval, &sense) != 0) {
    evcrvf(raw);
    return true;
  }
  CurveRecord record(raw);
  double limits[2] = {0, 0}, length = 0;
  // The reparameterisation's arrays go whatever passes through.
  struct Repar {
    EV_arclrepar_s r{};
    ~Repar() {
      SM_free(r.params);
      SM_free(r.lengths);
    }
  } owned;
  EV_arclrepar_s& repar = owned.r;
  if (evcrvp(record.get(), limits) != 0 || ev_crv_length(record.get(), limits, &length) != 0 ||
      ev_fill_arclrepar(record.get(), limits[0], limits[1] - limits[0], &repar) != 0)
    return true;
  bool on = true;
  for (double f : {0.2, 0.4, 0.6, 0.8}) {
    double u = 0, p[3] = {0, 0, 0};
    if (ev_cv_par_by_arcl(record.get(), &repar, f * repar.total, &u) != 0 || evcrve(record.get(), 0, u, p) != 0)
      continue;
    const VX_VECTOR_s kernel{p[0] * pxsfac[0], p[1] * pxsfac[0], p[2] * pxsfac[0]};
    const VX_range_o_s options = VX_range_o_m;
    int result = 0;
    VX_range_1_r_s range{};
    if (VX_TOPOL_range_vector(edgeB, &kernel, &options, &result, &range) != 0 ||
        result == VX_range_result_no_result_c || range.distance * pxsfac[1] > t + 1e-10) {
      on = false;
      break;
    }
  }
  return on;
}

}  // namespace Vorn::ModlMath
