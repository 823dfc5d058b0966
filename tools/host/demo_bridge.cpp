// The host's job for bridge curves.

#include "demo_bridge.h"

#include <cmath>
#include <cstdio>

#include "curves/derived/bridge_curve.h"
#include "docutil/shortest_path_curves.h"
#include "document/part.h"
#include "document/update.h"
#include "host_support.h"
#include "reckon/curve.h"

namespace {

using InitFn = void (*)(BRDGCRV_s*);
using CreateFn = int (*)(BRDGCRV_s*, int);
using CleanFn = void (*)(BRDGCRV_s*);

tag_t line(const double a[3], const double b[3]) {
  OZ_CURVE_struct_s* c = EVC_create_line(a, b);
  tag_t t = 0;
  int error = 0;
  kcrvev(c, &t, &error);
  evcrvf(c);
  if (error || !t) host::fail("a line", error);
  return t;
}

// The unit tangent of the bridge at a parameter, and its angle to a
// direction in degrees.
void tangent(const OZ_CURVE_struct_s* c, double t, double out[3]) {
  double d[6];
  evcrve(c, 1, t, d);
  const double n = std::sqrt(d[3] * d[3] + d[4] * d[4] + d[5] * d[5]);
  for (int i = 0; i < 3; ++i) out[i] = d[3 + i] / n;
}

}  // namespace

int runDemoBridge(void* library) {
  try {
    auto init = host::symbol<InitFn>(library, "BRDGCRV_init_brdg_data");
    auto create = host::symbol<CreateFn>(library, "BRDGCRV_create_crv");
    auto clean = host::symbol<CleanFn>(library, "BRDGCRV_clean_brdg");
    tag_t part = 0;
    host::check("creating the part", PART_create("brenfold bridge curves", PART_units_millimetres, &part));
    host::check("making it the work part", CONTEXT_set_work_part(part));
    // Line 1 runs along x to (50, 0, 0); line 2 starts at (100, 40, 0) and
    // runs along y.
    const double a0[3] = {0, 0, 0}, a1[3] = {50, 0, 0}, b0[3] = {100, 40, 0}, b1[3] = {100, 90, 0};
    const tag_t first = line(a0, a1), second = line(b0, b1);
    std::printf("bridge curves from the end of a line along x at (50, 0, 0) to the start of a line along y at "
                "(100, 40, 0), end tangents:\n ");
    struct Kind {
      const char* name;
      int continuity, shape_method;
      double shape[2];
    } kinds[] = {{"tangent", 1, 0, {1.0, 1.0}}, {"curvature", 2, 0, {1.0, 1.0}}, {"conic (rho 0.5)", 1, 2, {0.5, 0.0}}};
    for (const Kind& k : kinds) {
      BRDGCRV_s rec;
      init(&rec);
      rec.end_object[0] = first;
      rec.end_object[1] = second;
      rec.curve_param[0] = 1.0;  // the end of line 1
      rec.curve_param[1] = 0.0;  // the start of line 2
      rec.end_continuity[0] = rec.end_continuity[1] = k.continuity;
      rec.shape_method = k.shape_method;
      rec.shape_value[0] = k.shape[0];
      rec.shape_value[1] = k.shape[1];
      rec.output_type = 0;
      const int code = create(&rec, 1);
      if (code != 0) {
        clean(&rec);
        host::fail(std::string("the ") + k.name + " bridge", code);
      }
      double lim[2], t0[3], t1[3];
      evcrvp(rec.result_curve, lim);
      tangent(rec.result_curve, lim[0], t0);
      tangent(rec.result_curve, lim[1], t1);
      std::printf(" %s (%.3f, %.3f, %.3f) to (%.3f, %.3f, %.3f)%s", k.name, t0[0], t0[1], t0[2], t1[0], t1[1], t1[2],
                  &k == &kinds[2] ? "\n" : ";");
      UPDATE_log_entity_to_delete(rec.curve_entity);
      clean(&rec);
    }
    UPDATE_log_entity_to_delete(first);
    UPDATE_log_entity_to_delete(second);
    UPDATE_do_delete_no_update();
    return 0;
  } catch (const host::StepFailure& f) {
    std::fprintf(stderr, "bridge curves: %s failed (%d)\n", f.what.c_str(), f.code);
    return f.code;
  }
}
