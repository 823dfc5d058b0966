// The host's job for styled blends: a sheet blend of the block's top and
// front faces by law tubes of radius 5 mm about their common edge, created as
// a feature; then its parameters read back into a working record whose
// tangent-holding curves and blend surface are rebuilt to print where the
// curves lie and the G1 deviation check's answer.

#include "demo_stybld.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "document/es.h"
#include "document/part.h"
#include "document/rm.h"
#include "featurebase/feature_record.h"
#include "foundry/file.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "host_support.h"
#include "numerics/scale.h"
#include "reckon/curve.h"
#include "surfaces/styled/blend/stybld_data.h"
#include "surfaces/styled/blend/stybld_method.h"
#include "surfaces/styled/blend/stybld_parms_io.h"
#include "surfaces/styled/blend/stybld_surface.h"
#include "surfaces/styled/blend/stybld_trim.h"
#include "vxengine/vx.h"

namespace {

using host::check;
using host::symbol;

#define STY_FN(lib, name) symbol<decltype(&name)>(lib, #name)

// A zero-filled working record with its settings record, made by the library.
struct Record {
  explicit Record(void* library) : library(library) {
    data = static_cast<STYBLD_data_s*>(SM_calloc(1, sizeof(STYBLD_data_s)));
    data->dialog = static_cast<STYBLD_data_ui_t*>(SM_calloc(1, sizeof(STYBLD_data_ui_t)));
    STY_FN(library, STYBLD__init_data)(data, true);
  }
  ~Record() {
    STY_FN(library, STYBLD__clean_data)(data, 1);
    SM_free(data->dialog);
    SM_free(data);
  }
  Record(const Record&) = delete;
  Record& operator=(const Record&) = delete;
  void* library;
  STYBLD_data_s* data;
};

void middle(const OZ_CURVE_struct_s* c, double p[3]) {
  double lim[2];
  if (!c || evcrvp(c, lim) != 0 || evcrve(c, 0, 0.5 * (lim[0] + lim[1]), p) != 0) host::fail("a curve's middle", 1);
}

void job(void* library) {
  tag_t part = 0;
  check("creating the part", PART_create("brenfold styled blends", PART_units_millimetres, &part));
  check("making it the work part", CONTEXT_set_work_part(part));
  check("part unit factors", pxsfac_set_part_units(PART_units_millimetres));
  const VX_AXIS2_sf_s basis{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
  int block = 0;
  check("kernel block", VX_BODY_create_solid_block(100 * pxsfac[0], 60 * pxsfac[0], 40 * pxsfac[0], &basis, &block));
  tag_t body = 0, top = 0, front = 0;
  check("the block's body entity", ES_create_solid_entity(part, block, 0, &body));
  check("the top face entity", ES_create_solid_entity(part, host::flatFace(block, 2, 40), RM_solid_face, &top));
  check("the front face entity", ES_create_solid_entity(part, host::flatFace(block, 1, 0), RM_solid_face, &front));

  Record made(library);
  STYBLD_data_s* d = made.data;
  d->auto_center = 1;
  d->dialog->tangent_method = 1;
  d->dialog->trim = 1;
  d->dialog->continuity[0] = d->dialog->continuity[1] = 1;
  for (int slot : {0, 1}) {
    std::strcpy(d->dialog->laws.law_start_text[slot], "5");
    std::strcpy(d->dialog->laws.law_end_text[slot], "5");
  }
  d->wall1_faces = static_cast<uint32_t*>(SM_alloc(sizeof(uint32_t)));
  d->wall2_faces = static_cast<uint32_t*>(SM_alloc(sizeof(uint32_t)));
  d->wall1_faces[0] = top;
  d->wall2_faces[0] = front;
  d->num_wall1_faces = d->num_wall2_faces = 1;
  check("the styled blend", STY_FN(library, STYBLD_create_frec)(d));
  const int sheet = FREC_ask_tool_body(d->frec);
  if (!sheet) host::fail("the styled blend's sheet", 1);

  // The feature's parameters rebuilt in a working record of their own.
  Record read(library);
  STYBLD_data_s* r = read.data;
  check("reading the blend", STY_FN(library, STYBLD_read_parms)(d->frec, r));
  check("its wall sheets", STY_FN(library, STYBLD__make_wall_sheets)(r));
  STY_FN(library, STYBLD_init_face_normal_point)(r);
  check("its center curve", STY_FN(library, STYBLD__create_center_curve)(r));
  check("its extension", STY_FN(library, STYBLD__extend_center_curve)(r));
  for (int wall : {1, 2}) check("a tube", STY_FN(library, STYBLD__create_tube)(r, wall));
  for (int wall : {1, 2}) check("a tangent-holding curve", STY_FN(library, STYBLD__create_tangent_crv)(r, wall));
  check("the blend surface", STY_FN(library, STYBLD__create_bsurf)(r));
  const int deviation = STY_FN(library, STYBLD_blend_face_check_deviations)(r, 20);
  double p1[3], p2[3];
  middle(r->tangent_crv1, p1);
  middle(r->tangent_crv2, p2);
  std::printf("styled blend: top and front faces, tubes of radius 5 mm; tangent-holding curves at y %.3f z %.3f and "
              "y %.3f z %.3f mm, G1 deviation %s\n",
              p1[1], p1[2], p2[1], p2[2], deviation == 0 ? "none" : "found");
  // The part's kernel geometry (block, sheet and the stored center curve) goes with the job.
  host::dropKernelGeometry(OM_ask_file_of_object(TAG_ask_pointer_of_tag(part)));
  logical alive = false;
  if (VX_ENTITY_is(sheet, &alive) == 0 && alive) VX_ENTITY_delete(1, &sheet);
}

}  // namespace

int runDemoStyledBlend(void* library) {
  return host::runJob("styled blends", [&] { job(library); });
}
