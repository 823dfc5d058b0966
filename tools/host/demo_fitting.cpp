// The host's job for curve fitting: a circular edge of a kernel cylinder
// refitted through the intersection curves' fitter factory (least squares,
// degree 3 to 5, up to 16 segments), then the fit's deviation and poles.

#include "demo_fitting.h"

#include <cstdio>
#include <string>

#include "icurves_data.h"
#include "docutil/bcurve_entity.h"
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
  int n = 0, *edges = nullptr;
  host::check("edges of the cylinder", VX_BODY_ask_edges(body, &n, &edges));
  int found = 0;
  for (int i = 0; i < n && !found; ++i) {
    int curve = 0, cls = 0;
    VX_VECTOR_s ends[2];
    VX_INTERVAL_s interval;
    logical sense = true;
    if (VX_EDGE_ask_geometry(edges[i], true, &curve, &cls, ends, &interval, &sense) == 0 && cls == VX_CLASS_circle)
      found = edges[i];
  }
  VX_MEMORY_free(edges);
  if (!found) host::fail("a circular edge of the cylinder", 1);
  return found;
}

}  // namespace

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
    auto destroy = host::symbol<void (*)(void*)>(library, "_ZN4Vorn9ModlCurve16LsqVxCurveFitterD0Ev");
    tag_t part = 0;
    host::check("creating the part", PART_create("brenfold curve fitting", PART_units_millimetres, &part));
    host::check("making it the work part", CONTEXT_set_work_part(part));
    const VX_AXIS2_sf_s basis{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    host::check("kernel cylinder", VX_BODY_create_solid_cyl(25 * pxsfac[0], 40 * pxsfac[0], &basis, &body));
    const ICURVES_data_t options{{3, 3, 1, 3, 5, 16, 3, 1}};
    feed(factory, &options);
    // Refit kind 3: the fitter is the least-squares one.
    void* fitter = build(factory);
    int status = 0;
    const double tolerance = 0.01;  // mm
    const tag_t fitted = static_cast<tag_t>(approximateEdge(fitter, circularEdge(body), tolerance * pxsfac[0], status));
    destroy(fitter);
    if (!fitted) host::fail("refitting the edge", 1);
    Vorn::ModlMath::TolBasedCurveFitter::FitResultStatus result{};
    double deviation = 0, where[3];
    Vorn::ModlMath::TolBasedCurveFitterStatus::GetStatus()->GetResult(result, deviation, where);
    BCURVE_DATA* data = es0950(fitted);
    if (!data) host::fail("the fitted curve's data", 1);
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
    return 0;
  } catch (const host::StepFailure& f) {
    std::fprintf(stderr, "curve fitting: %s failed (%d)\n", f.what.c_str(), f.code);
    if (body) VX_ENTITY_delete(1, &body);
    return f.code;
  }
}
