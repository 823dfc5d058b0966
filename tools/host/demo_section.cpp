// The host's job for section curves: the block cut by two plane sets
// through the library's sectioning run, as a section curve feature runs it
// (object, plane and result work lists; plane generation; the run), with
// the number of planes, of curves and their total length printed for each.

#include "demo_section.h"

#include <cstdio>

#include "curves/derived/section/intsec.h"
#include "docutil/plane_sections.h"
#include "docutil/px.h"
#include "document/es.h"
#include "document/part.h"
#include "foundry/errors.h"
#include "foundry/work_lists.h"
#include "host_support.h"
#include "numerics/scale.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "shapes/dirr.h"
#include "vxengine/vx.h"

namespace {

using Planes = void (*)(INTSEC_data_s*, bool, int*, int*);
using Curves = void (*)(INTSEC_data_s*, int*);

double curveLength(tag_t curve) {
  OZ_CURVE_struct_s* record = evcrvu(curve);
  if (!record) host::fail("the record of a curve", 1);
  double limits[2] = {0, 0}, length = 0;
  const int code = EVC_ask_curve_limits(record, limits) != 0 ? 1 : ev_crv_length(record, limits, &length);
  evcrvf(record);
  host::check("the length of a curve", code);
  return length;
}

// One run: the lists made, the planes generated, the run, the results read
// back (their curves measured and deleted), the lists gone.
void section(Planes planes, Curves curves, INTSEC_data_s* data, const char* what) {
  data->object_list = wf103("ENTTYS", 1, 0);
  data->plane_list = wf103("PLANES", 12, 0);
  data->result_list = wf103("CSDATA", 0, 0);
  if (!data->object_list || !data->plane_list || !data->result_list) host::fail("the run's work lists", 1);
  struct ListsGone {
    ~ListsGone() {
      for (const char* name : {"ENTTYS", "PLANES", "CSDATA"}) wf110(name);
    }
  } gone;
  int n = 0, failure = 0, count = 0;
  planes(data, false, &n, &failure);
  host::check("generating the planes", failure);
  data->num_plane_records = n;
  try {
    curves(data, &count);
  } catch (const Vorn::Error::Exception& e) {  // the run raises its failures: this step's code
    e.endHandling();
    host::fail("the sectioning run", e.askCode());
  }
  double total = 0;
  int made = 0;
  wf243(data->result_list);
  for (int i = 0; i < count; ++i) {
    PS_result_t r{};
    host::check("reading a result", ps018(data->result_list, &r));
    if (r.kind != PS_result_curve) continue;
    total += curveLength(r.result);
    ++made;
    EVM_free_wb_curve(&r.result);
  }
  std::printf("  %s: %d planes, %d curves, total length %.3f mm\n", what, n, made, total);
}

}  // namespace

int runDemoSection(void* library) {
  int block = 0;
  try {
    auto planes = host::symbol<Planes>(library, "_Z13INTSEC_planesP13INTSEC_data_sbPiS1_");
    auto curves = host::symbol<Curves>(library, "_Z13INTSEC_curvesP13INTSEC_data_sPi");
    tag_t part = 0;
    host::check("creating the part", PART_create("brenfold section curves", PART_units_millimetres, &part));
    host::check("making it the work part", CONTEXT_set_work_part(part));
    const VX_AXIS2_sf_s basis{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};  // a corner at the origin
    host::check("kernel block",
                VX_BODY_create_solid_block(100 * pxsfac[0], 60 * pxsfac[0], 40 * pxsfac[0], &basis, &block));
    tag_t body = es7000(block);
    if (!body) host::fail("the block's body entity", 1);
    std::printf("section curves: a 100 x 60 x 40 mm block cut by plane sets\n");

    INTSEC_data_s parallel;
    parallel.associative = 0;
    parallel.tol = 0.01;
    parallel.objects = &body;
    parallel.num_objects = 1;
    parallel.plane_type = INTSEC_parallel_planes;
    parallel.base_plane_record[3] = parallel.base_plane_record[7] = parallel.base_plane_record[11] = 1;  // XY
    parallel.step_dist = 10;
    parallel.start_dist = 10;
    parallel.end_dist = 30;
    section(planes, curves, &parallel, "parallel planes z = 10, 20, 30");

    INTSEC_data_s radial;
    radial.associative = 0;
    radial.tol = 0.01;
    radial.objects = &body;
    radial.num_objects = 1;
    radial.plane_type = INTSEC_radial_planes;
    const double at[3] = {50, 30, 0}, up[3] = {0, 0, 1}, towards[3] = {60, 30, 0};
    radial.base_axis = DIRR_create_doubles(part, 0, at, up);
    host::check("the base point", ES_create_point(towards, &radial.base_point));
    radial.step_angle = 45;
    radial.start_angle = 0;
    radial.end_angle = 135;
    section(planes, curves, &radial, "radial planes about the axis through (50, 30, 0) at 0, 45, 90, 135 degrees");
    VX_ENTITY_delete(1, &block);
    return 0;
  } catch (const host::StepFailure& f) {
    std::fprintf(stderr, "section curves: %s failed (%d)\n", f.what.c_str(), f.code);
    if (block) VX_ENTITY_delete(1, &block);
    return f.code;
  }
}
