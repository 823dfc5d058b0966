// The host's job for curve fitting: a circular edge of a kernel cylinder
// refitted through the intersection curves' fitter factory (least squares,
// degree 3 to 5, up to 16 segments), then the fit's deviation and poles;
// then a spline shaped through a moved point by a bell-shaped displacement.

#include "demo_fitting.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "curves/derived/intersection/icurves_data.h"
#include "docutil/bcurve_entity.h"
#include "docutil/curve_entity.h"
#include "document/es.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "reckon/curve_shaping_data.h"
#include "shapes/point.h"
#include "shapes/scalar.h"
#include "splinework/displacement.h"
#include "host_support.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/update.h"
#include "numerics/scale.h"
#include "reckon/bcurve.h"
#include "splinework/fit.h"
#include "vxengine/vx.h"

namespace {

// The first circular edge of the body.
int circularEdge(int body) {
  // The loop stops at the first match, because found starts at 0 and turns nonzero then. No kernel
  // edge tag is 0 here, so 0 can stand for "none".
  int n = 0, *edges = nullptr;
  host::check("edges of the cylinder", VX_BODY_ask_edges(body, &n, &edges));
  int found = 0;
  for (int i = 0; i < n && !found; ++i) {
    int curve = 0, cls = 0;
    VX_VECTOR_s ends[2];
    VX_INTERVAL_s interval;
    logical sense = true;
    // An edge whose geometry query returns an error is passed over like one of another class, so
    // one odd edge does not end the search.
    if (VX_EDGE_ask_geometry(edges[i], true, &curve, &cls, ends, &interval, &sense) == 0 && cls == VX_CLASS_circle)
      found = edges[i];
  }
  // The kernel allocated the array, so the kernel's own free takes it back, before the check below
  // can leave the function.
  VX_MEMORY_free(edges);
  if (!found) host::fail("a circular edge of the cylinder", 1);
  return found;
}

// Straight-line distance in the units of its arguments. Only the first three components are read,
// so an evaluator's longer result row can be passed.
double gap(const double a[3], const double b[3]) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// A 100 mm cubic spline with a point 40 % along it moved 8 mm sideways; the
// bell-shaped displacement curve of its shaping record, and how near it
// passes the moved point and the two ends. The work part is set.
void shapeCurve(void* library) {
  using Shaping = Vorn::ModlCurve::CurveShapingData;
  // The entry points are looked up by their mangled linker names. A member function is called as a
  // plain function whose first argument is the object. The compiler cannot compare these pointer
  // types with the real functions, so each cast must be kept in step with the parameter list that
  // its mangled name encodes.
  auto createData = host::symbol<void* (*)(unsigned, void*)>(
      library, "_ZN4Vorn11ModlCurveJA21ShapeCurveDataFactory6CreateEjPNS0_19CurveShapingBuilderE");
  auto addPoint = host::symbol<void (*)(void*, unsigned)>(library, "_ZN4Vorn11ModlCurveJA14ShapeCurveData8AddPointEj");
  auto setActive = host::symbol<void (*)(void*, const std::vector<unsigned>&)>(
      library, "_ZN4Vorn11ModlCurveJA14ShapeCurveData15SetActivePointsERKSt6vectorIjSaIjEE");
  auto record = host::symbol<Shaping* (*)(const void*, bool)>(
      library, "_ZNK4Vorn11ModlCurveJA14ShapeCurveData14GetShapingDataEb");
  auto bell = host::symbol<Vorn::ModlMath::ProceduralDisplacementCurve* (*)(void*, BCURVE_DATA*, Shaping*, double)>(
      library,
      "_ZN4Vorn9ModlCurve34ProceduralDisplacementCurveFactory18GetBellShapedCurveEP11BCURVE_DATAPNS0_16CurveShapingDataEd");
  const int builderClass = host::classId("Vorn::ModlCurveJA::CurveShapingBuilder");

  // Ten knots are six poles plus order 4, and 24 doubles are six poles of four components each.
  auto* knots = static_cast<double*>(SM_alloc(sizeof(double) * 10));
  auto* poles = static_cast<double*>(SM_alloc(sizeof(double) * 24));
  // Each end knot stands four times, which makes the curve start on its first pole and end on its
  // last. The parameter runs from 0 to 3.
  const double k[10] = {0, 0, 0, 0, 1, 2, 3, 3, 3, 3};
  for (int i = 0; i < 10; ++i) knots[i] = k[i];
  for (int i = 0; i < 6; ++i) {
    // Poles are 20 apart in x, and y alternates 0, 6, 0, 6, 0, 6. The curve thus runs from (0, 0,
    // 0) to (100, 6, 0). The fourth component is the weight, 1 throughout.
    const double p[4] = {20.0 * i, i % 2 ? 6.0 : 0.0, 0.0, 1.0};
    for (int c = 0; c < 4; ++c) poles[4 * i + c] = p[c];
  }
  BCURVE_DATA* spline = BCEV_from_nurb(4, 6, knots, poles);
  // A null spline skips the entity creation and leaves the tag 0, so the single check below covers
  // both failures.
  const tag_t curve = spline ? k0990c(spline) : 0;
  ev0952(spline);
  if (!curve) host::fail("the spline to shape", 1);
  Vorn::OM::Object* builder = Vorn::OM::ObjectFactory::CreateObject(builderClass, 1, nullptr);
  void* data = createData(curve, builder);
  double at[3], start[3], end[3];
  // The work goes on with curve data asked back from the entity, since the data it was made from
  // has been given up.
  BCURVE_DATA* base = es0950(curve);
  if (!base) host::fail("the spline's data", 1);
  // The parameter 0.4 * 3 = 1.2 is the same place as the scalar 0.4 below, which counts as a
  // fraction of the whole range. The two must change together, or the measured point is no longer
  // the shaping point.
  BCEV_evaluate(base, 0, 0.4 * 3, at);
  BCEV_evaluate(base, 0, 0.0, start);
  BCEV_evaluate(base, 0, 3.0, end);
  // The shaping point is a smart point defined on the spline 40% along its parameter range.
  const tag_t u = SCALAR_create_double(0, 1, 0.4, 0);
  // A failed scalar gives a zero point tag as well, so one check serves both calls.
  const tag_t point = u ? POINT_create_on_curve(0, 1, curve, u) : 0;
  if (!point) host::fail("the shaping point", 1);
  addPoint(data, point);
  // From here on the array holds the target: the original position with 8 added to y. It is both
  // the position given to the point and the one the result is measured against.
  at[1] += 8.0;
  host::check("moving the shaping point", ES_edit_point(point, at));
  setActive(data, {point});
  // The record is asked for only after the point has been added, moved and made active.
  Shaping* shaping = record(data, true);
  if (!shaping) host::fail("the shaping record", 1);
  void* factory = nullptr;  // the factory holds no data
  Vorn::ModlMath::ProceduralDisplacementCurve* deformed = bell(&factory, base, shaping, 0.5);
  double s = 0, e = 0;
  deformed->GetInterval(s, e);
  std::vector<std::vector<double>> out;
  double worst = 0, ends = 0;
  // The record's first value for the point is used as a fraction of the displacement curve's own
  // interval. With an interval of 0 to 3 and a value of 0.4, the curve is evaluated at 1.2.
  deformed->evaluate(0, s + shaping->m_points[0][0] * (e - s), 0, out);
  worst = gap(at, out[0].data());
  deformed->evaluate(0, s, 0, out);
  ends = gap(start, out[0].data());
  deformed->evaluate(0, e, 0, out);
  // The larger of the two end distances is kept, so the one printed number bounds both.
  ends = std::fmax(ends, gap(end, out[0].data()));
  std::printf("curve shaping: a point 40%% along a spline moved 8 mm; its bell-shaped displacement curve passes it "
              "(off by %.3f mm) and keeps both ends (off by %.3f mm)\n",
              worst, ends);
  // The displacement curve goes first, before the record and the spline data it was built from.
  delete deformed;
  delete shaping;
  ev0952(base);
  OM_delete_object(static_cast<Vorn::OM::Object*>(data));
  OM_delete_object(builder);
  UPDATE_log_entity_to_delete(point);
  UPDATE_log_entity_to_delete(u);
  // The kernel tag is read while the entity still exists. The deletions logged around it are
  // carried out only by the last call of this function.
  if (const Vorn::RM_entity* r = RM_ask_entity_of_tag(curve, 0)) {
    int kernel = static_cast<int>(r->kernelTag);
    VX_ENTITY_delete(1, &kernel);
  }
  UPDATE_log_entity_to_delete(curve);
  UPDATE_do_delete_no_update();
}

}  // namespace

// The body tag is declared outside the try block so that the handler can still delete the cylinder
// after a failed step.
int runDemoFitting(void* library) {
  int body = 0;
  try {
    // The factory, fed as an intersection curve's update feeds it, and the
    // least-squares fitter it builds (C++ entry points).
    void* factory = host::symbol<void* (*)()>(library, "_ZN4Vorn9ModlCurve27IntersectCurveFitterFactory10GetFactoryEv")();
    auto feed = host::symbol<void (*)(void*, const ICURVES_data_t*)>(
        library, "_ZN4Vorn9ModlCurve27IntersectCurveFitterFactory19SetICURVESDataParmsEPK14ICURVES_data_t");
    auto build = host::symbol<void* (*)(const void*)>(
        library, "_ZNK4Vorn9ModlCurve27IntersectCurveFitterFactory16BuildCurveFitterEv");
    auto approximateEdge = host::symbol<int (*)(void*, int, double, int&)>(
        library, "_ZN4Vorn9ModlCurve16LsqVxCurveFitter15ApproximateEdgeEidRi");
    // D0 is the deleting destructor: it destroys the fitter and frees its memory, so no separate
    // delete may follow.
    auto destroy = host::symbol<void (*)(void*)>(library, "_ZN4Vorn9ModlCurve16LsqVxCurveFitterD0Ev");
    tag_t part = 0;
    host::check("creating the part", PART_create("brenfold curve fitting", PART_units_millimetres, &part));
    host::check("making it the work part", CONTEXT_set_work_part(part));
    const VX_AXIS2_sf_s basis{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    // Kernel lengths differ from part lengths: pxsfac[0] converts to the kernel's unit and
    // pxsfac[1] converts back.
    host::check("kernel cylinder", VX_BODY_create_solid_cyl(25 * pxsfac[0], 40 * pxsfac[0], &basis, &body));
    // The braces zero the whole structure, so the options not set below reach the factory as zero.
    // They must be fed before the fitter is built.
    ICURVES_data_t options{};
    options.refit_method = 3;
    options.fit_method = 3;
    options.advanced_fit = true;
    options.minimum_degree = 3;
    options.maximum_degree = 5;
    options.maximum_segments = 16;
    options.degree = 3;
    options.segments = 1;
    feed(factory, &options);
    // Refit kind 3: the fitter is the least-squares one.
    void* fitter = build(factory);
    int status = 0;
    const double tolerance = 0.01;  // mm
    // The edge is looked up within the call, and the tolerance goes over in kernel units. A zero
    // tag means that no curve was made.
    const tag_t fitted = static_cast<tag_t>(approximateEdge(fitter, circularEdge(body), tolerance * pxsfac[0], status));
    // The fitter is destroyed before the tag is tested, so it is released when the fit fails too.
    destroy(fitter);
    if (!fitted) host::fail("refitting the edge", 1);
    Vorn::ModlMath::TolBasedCurveFitter::FitResultStatus result{};
    double deviation = 0, where[3];
    // The outcome is read from a status object apart from the fitter, which is why it can be asked
    // after the fitter is gone.
    Vorn::ModlMath::TolBasedCurveFitterStatus::GetStatus()->GetResult(result, deviation, where);
    BCURVE_DATA* data = es0950(fitted);
    if (!data) host::fail("the fitted curve's data", 1);
    // The deviation comes in kernel units and is turned into millimetres. The degree is the order
    // less one, so order 4 prints as degree 3.
    std::printf("curve fitting: the rim of a 25 mm cylinder refitted within %g mm: deviation %.2g mm, %d poles of "
                "degree %d, %s\n",
                tolerance, deviation * pxsfac[1], data->num_poles, data->order - 1,
                result == Vorn::ModlMath::TolBasedCurveFitter::WithinTolerance ? "within tolerance" : "out of tolerance");
    ev0952(data);
    if (const Vorn::RM_entity* e = RM_ask_entity_of_tag(fitted, 0)) {
      int kernel = static_cast<int>(e->kernelTag);
      VX_ENTITY_delete(1, &kernel);
    }
    UPDATE_log_entity_to_delete(fitted);
    UPDATE_do_delete_no_update();
    VX_ENTITY_delete(1, &body);
    // Cleared so that a failure in the shaping step below does not make the handler delete the
    // same body twice.
    body = 0;
    shapeCurve(library);
    return 0;
  } catch (const host::StepFailure& f) {
    std::fprintf(stderr, "curve fitting: %s failed (%d)\n", f.what.c_str(), f.code);
    if (body) VX_ENTITY_delete(1, &body);
    return f.code;
  }
}
