// The host's job for sheet shaping: the 100 x 60 x 40 mm block's top face
// made a sheet and deformed so that its centre rises 5 mm while its four
// edges stay (invariant curves), with the target's deviation and the
// boundary's largest movement.

#include "demo_shaping.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include "host_support.h"
#include "sheets/asc/asc.h"

namespace {

using host::check;
using host::fail;

// Distance from the body to a point (part units in a millimetre part).
double distanceTo(int body, double x, double y, double z, double toKernel) {
  const VX_VECTOR_s at{x * toKernel, y * toKernel, z * toKernel};
  VX_range_o_s options = VX_range_o_m;
  int found = 0;
  VX_range_1_r_s r{};
  if (VX_TOPOL_range_vector(body, &at, &options, &found, &r) != 0 || found != VX_range_result_found_c)
    fail("the distance to the deformed sheet", 1);
  return r.distance / toKernel;
}

void job(void* library) {
  const auto deform = host::symbol<decltype(&ASC_through_pts_and_curves_with_tvd)>(
      library, "ASC_through_pts_and_curves_with_tvd");
  tag_t part = 0;
  check("creating the part", PART_create("brenfold shaping", PART_units_millimetres, &part));
  check("making the part the work part", CONTEXT_set_work_part(part));
  check("part unit factors", pxsfac_set_part_units(PART_units_millimetres));
  double toPart = 0, toKernel = 0;
  check("part unit factors", PART_ask_kv_scale_factors(part, &toPart, &toKernel));
  const double z = 40;
  // Corners in the basis's plane, which stands at z.
  const VX_VECTOR_s corners[4] = {{0, 0, 0}, {100 * toKernel, 0, 0}, {100 * toKernel, 60 * toKernel, 0},
                                  {0, 60 * toKernel, 0}};
  const VX_AXIS2_sf_s basis{{0, 0, z * toKernel}, {0, 0, 1}, {1, 0, 0}};
  int sheet = 0;
  check("the top face sheet", VX_BODY_create_sheet_planar(4, corners, &basis, &sheet));
  const double c[4][2] = {{0, 0}, {100, 0}, {100, 60}, {0, 60}};
  tag_t edges[4];
  for (int i = 0; i < 4; ++i) {
    const double ends[6] = {c[i][0], c[i][1], z, c[(i + 1) % 4][0], c[(i + 1) % 4][1], z};
    check("a top edge", ES_create_line_in_part(part, ends, &edges[i]));
  }
  double tols[2] = {0.0254, 0.5};
  Vorn::Math::Vector3 up{0, 0, 1};
  Vorn::Math::Point3 centre{50, 30, z};
  double offset = 5.0;
  Vorn::Math::Point3* targets = nullptr;
  int body = 0;
  check("the deformation through the raised centre",
        deform(tols, 8, 7, 4, 0.0, sheet, nullptr, &up, 0, 1, &offset, &centre, true, &targets, 4, edges, 0, nullptr,
               nullptr, nullptr, 0, nullptr, &body));
  SM_free(targets);
  const double deviation = distanceTo(body, 50, 30, z + 5, toKernel);
  double moved = 0.0;
  for (int i = 0; i <= 40; ++i) {
    const double s = i / 40.0;
    for (int e = 0; e < 4; ++e) {
      const double x = c[e][0] + s * (c[(e + 1) % 4][0] - c[e][0]), y = c[e][1] + s * (c[(e + 1) % 4][1] - c[e][1]);
      moved = std::max(moved, distanceTo(body, x, y, z, toKernel));
    }
  }
  std::printf("sheet deformation: the top sheet through its centre raised 5 mm, its four edges held:\n");
  std::printf("  target deviation %s 0.0254 mm, boundary's largest movement %s 0.0254 mm\n",
              deviation <= 0.0254 ? "within" : "beyond", moved <= 0.0254 ? "within" : "beyond");
  int bodies[2] = {body, sheet};
  VX_ENTITY_delete(2, bodies);
  for (tag_t e : edges) UPDATE_log_entity_to_delete(e);
  UPDATE_do_delete_no_update();
}

}  // namespace

int runDemoShaping(void* library) {
  host::heading("Sheet shaping");
  try {
    job(library);
    return 0;
  } catch (const host::StepFailure& f) {
    std::fprintf(stderr, "brenfold_host: failed: %s, code %d\n", f.what.c_str(), f.code);
    return f.code;
  } catch (const Vorn::Error::Exception& e) {
    e.endHandling();
    std::fprintf(stderr, "brenfold_host: the shaping job raised code %d: %s\n", e.askCode(), e.what());
    return e.askCode() ? e.askCode() : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "brenfold_host: the shaping job failed: %s\n", e.what());
    return 1;
  }
}
