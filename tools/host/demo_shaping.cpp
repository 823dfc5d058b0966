// The host's job for sheet shaping: the 100 x 60 x 40 mm block's top face
// made a sheet and deformed so that its centre rises 5 mm while its four
// edges stay (invariant curves), with the target's deviation and the
// boundary's largest movement; then the four top edges filled with an
// n-sided surface feature (its area and flatness).

#include "demo_shaping.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include "host_support.h"
#include "sheets/asc/asc.h"
#include "sheets/shaping/nsidecrown.h"
#include "foundry/memory.h"
#include <cstring>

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

// The n-sided surface feature over the top edges: its sheet's area and
// the height range of its box (mm).
void nSided(void* library, const tag_t edges[4], double toKernel) {
  CMP_string_list_s strings{};
  check("the loop string", CMP_create_string_list(1, 4, &strings));
  strings.strings[0].num_curves = 4;
  for (int i = 0; i < 4; ++i) strings.strings[0].curves[i] = edges[i];
  CMP_profile_s selection;
  CMP_reset_cmp_profile(&selection);
  CMP_create_cmp_profile(&selection);
  const double tol[3] = {0.01, 0.5, 0.02};
  int valid = -1;
  CMP_validate_strings(3, nullptr, 1, 4, 0, &strings, tol, &selection, &valid);
  CMP_free_string_list(&strings);
  check("the loop of the top edges", valid);
  Vorn::CM_profile* loop = CMP_set_cm_from_cmp(&selection, 0, 0, nullptr, 0.001, 1);
  CMP_free_cmp_profile(&selection);
  if (!loop) fail("the loop profile", 1);
  auto* data = static_cast<NCROWN_data_t*>(SM_alloc(sizeof(NCROWN_data_t)));
  std::memset(data, 0, sizeof *data);
  data->loop_profile = loop;
  data->tolerance_texts = static_cast<char(*)[1024]>(SM_alloc(2 * 1024));
  std::snprintf(data->tolerance_texts[0], 1024, "0.01");
  std::snprintf(data->tolerance_texts[1], 1024, "0.5");
  data->tolerances[0] = 0.01;
  data->tolerances[1] = 0.5;
  Vorn::FEATURE_RECORD* frec = nullptr;
  int error = 0;
  host::symbol<decltype(&NSIDECROWN_create_frec)>(library, "NSIDECROWN_create_frec")(data, &frec, &error);
  host::symbol<decltype(&NSIDECROWN_free_data)>(library, "NSIDECROWN_free_data")(data);
  check("the n-sided surface of the top edges", error);
  const int body = FREC_ask_tool_body(frec);
  const VX_TOPOL_eval_mass_props_o_s options = VX_TOPOL_eval_mass_props_o_m;
  VX_mass_props_r_s props{};
  check("the n-sided sheet's area", VX_TOPOL_eval_mass_props(1, &body, 0.999, &options, &props));
  VX_BOX_s box{};
  check("the n-sided sheet's box", VX_TOPOL_find_box(body, &box));
  const double area = props.amount / (toKernel * toKernel), rise = (box.coord[5] - box.coord[2]) / toKernel;
  std::printf("n-sided surface of the four top edges: %.0f mm^2, %s\n", area,
              rise <= 0.01 ? "planar within 0.01 mm" : "not planar");
  CM_delete_frec(frec);
  VX_ENTITY_delete(1, &body);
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
  nSided(library, edges, toKernel);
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
