// The host's job for silhouette flanges: a flange on the block's top face
// along y = 30, its radius centre curve read from the feature's cache.

#include "demo_sflange.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "docshape/section.h"
#include "document/es.h"
#include "document/part.h"
#include "document/update.h"
#include "featurebase/feature_record.h"
#include "featurebase/references.h"
#include "foundry/file.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "host_support.h"
#include "laws/modl_law_rd_ini.h"
#include "numerics/scale.h"
#include "reckon/bcurve.h"
#include "surfaces/sflange_method.h"
#include "vxengine/vx.h"

namespace {

using host::check;
using host::symbol;
using Vorn::FEATURE_RECORD;

#define SFL_FN(lib, name) symbol<decltype(&name)>(lib, #name)

Vorn::MODL_law* constant(void* library, double value) {
  double v[4] = {value, value, 0, 0};
  int error = 0;
  Vorn::MODL_law* law = SFL_FN(library, MODL_law_mk_smp_pm)(1, nullptr, v, &error);
  check("a constant law", error);
  return law;
}

Vorn::CM_profile* lineProfile(tag_t part) {
  const double ends[6] = {0, 30, 40, 100, 30, 40};
  return host::lineProfile(part, ends, 0.001);
}

FEATURE_RECORD* flange(void* library, tag_t part, int top) {
  SFLANGE_data_t* d = nullptr;
  SFL_FN(library, SFLANGE_init_api_data)(0, &d);
  d->radius_exp_name = SM_string_copy("3");
  d->gap_exp_name = SM_string_copy("0");
  d->distance_tol_exp_name = SM_string_copy("0.01");
  d->angle_tol_exp_name = SM_string_copy("0.5");
  d->flange_type = 0;
  d->ref_dir = 0;
  d->curve_count = 1;
  d->profiles = static_cast<Vorn::CM_profile**>(SM_calloc(2, sizeof(Vorn::CM_profile*)));
  d->profiles[0] = lineProfile(part);
  Vorn::SC_collector* faces = Vorn::SC_collectorFactory::object(part);
  check("the base face collector", SC_collector_add_input(faces, FREF_ask_fref_of_face(top)->GetTag()));
  d->base_collector = faces->GetTag();
  d->length_law = constant(library, 15);
  d->angle_law = constant(library, 90);
  d->radius_law = constant(library, 3);
  FEATURE_RECORD* r = nullptr;
  const int code = SFL_FN(library, SFLANGE_create_frec)(d, &r);
  SFL_FN(library, SFLANGE_init_api_data)(1, &d);
  check("the flange on the top face", code);
  return r;
}

// The middle of the radius centre curve: its offset from the line (y = 30)
// and above the face (z = 40).
std::string centre(void* library, FEATURE_RECORD* r) {
  SFLANGE_data_t* d = nullptr;
  int error = 0;
  SFL_FN(library, SFLANGE_populate_parms)(r, 2, &d, &error);
  double e[3] = {0, 0, 0};
  if (error == 0 && d && d->start_curve) {
    const BCURVE_DATA* c = d->start_curve;
    error = BCEV_evaluate(c, 0, (c->knots[c->order - 1] + c->knots[c->num_poles]) / 2, e);
  } else if (error == 0) {
    error = 1;
  }
  SFL_FN(library, SFLANGE_init_api_data)(1, &d);
  SFL_FN(library, MODL_law_cancel)(0);
  check("the radius centre curve", error);
  char text[96];
  std::snprintf(text, sizeof text, "centre curve %.3f mm off the line, %.3f mm above the face", 30 - e[1], e[2] - 40);
  return text;
}

void dropBody(int body) {
  logical alive = false;
  if (body && VX_ENTITY_is(body, &alive) == 0 && alive) VX_ENTITY_delete(1, &body);
}

void dropBodies(const std::vector<FEATURE_RECORD*>& features) {
  for (FEATURE_RECORD* f : features) dropBody(FREC_ask_tool_body(f));
}

void job(void* library, const std::string& partFile) {
  host::BlockPart b = host::blockPart("brenfold silhouette flanges");
  const int top = host::flatFace(b.block, 2, 40);
  FEATURE_RECORD* first = flange(library, b.part, top);
  std::vector<FEATURE_RECORD*> made{first};
  std::printf("silhouette flange: radius 3, angle 90, length 15 on the block's top face, %s",
              centre(library, first).c_str());
  OM_file_t* file = OM_ask_file_of_object(TAG_ask_pointer_of_tag(b.part));
  check("writing " + partFile, OM_write_file(file, partFile.c_str()));
  std::printf("; saved\n");
  dropBodies(made);
  host::dropKernelGeometry(file);
}

void readBack(void* library, const std::string& partFile) {
  host::ReadBackPart read = host::readBackPart(partFile, "SIL_FLANGE");
  if (!read.feature) host::fail("the flange in " + partFile, 1);
  SFLANGE_data_t* d = nullptr;
  int error = 0;
  SFL_FN(library, SFLANGE_populate_parms)(read.feature, 1, &d, &error);
  check("reading the flange", error);
  const double before = d->radius;
  d->radius = 4;
  SM_free(d->radius_exp_name);
  d->radius_exp_name = SM_string_copy("4");
  d->radius_law = constant(library, 4);
  const int read_body = FREC_ask_tool_body(read.feature);
  error = SFL_FN(library, SFLANGE_edit_frec)(d, read.feature);
  SFL_FN(library, SFLANGE_init_api_data)(1, &d);
  SFL_FN(library, MODL_law_cancel)(0);
  check("the flange's radius made 4", error);
  check("the update", UPDATE_do_update());
  // The file carried the feature's body; the update makes it a new one.
  if (read_body != FREC_ask_tool_body(read.feature)) dropBody(read_body);
  std::printf("  silhouette flange read back (radius %.0f), radius made 4 and updated: %s\n", before,
              centre(library, read.feature).c_str());
  dropBodies({read.feature});
  host::dropKernelGeometry(read.file);
}

}  // namespace

int runDemoSflange(void* library, const std::string& partFile) {
  return host::runJob("silhouette flanges", [&] { job(library, partFile); });
}

int runReadBackSflange(void* library, const std::string& partFile) {
  return host::runJob("silhouette flanges read-back", [&] { readBack(library, partFile); });
}
