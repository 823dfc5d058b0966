// The host's job for the studio surface: the top front edge of a block
// swept along its top left edge into the sheet over the top face.

#include "demo_studio.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "document/es.h"
#include "document/part.h"
#include "featurebase/feature_record.h"
#include "featurebase/profile.h"
#include "featurebase/references.h"
#include "foundry/file.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "host_support.h"
#include "numerics/scale.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "surfaces/freeform/studio/studio.h"
#include "vxengine/vx.h"

namespace {

using host::check;
using host::symbol;

#define STUDIO_FN(lib, name) symbol<decltype(&name)>(lib, #name)

// A one-string selection of the top block edge with both ends at
// coordinate k = value, running the way it does not stay; SM_ allocated.
CMP_profile_s* topEdge(int block, int k, double value, double z) {
  int n = 0, *edges = nullptr;
  check("edges of the block", VX_BODY_ask_edges(block, &n, &edges));
  auto* s = static_cast<CMP_profile_s*>(SM_calloc(1, sizeof(CMP_profile_s)));
  CMP_create_cmp_profile(s);
  const int along = k == 0 ? 1 : 0;
  for (int i = 0; i < n && s->num_strings == 0; ++i) {
    OZ_CURVE_struct_s* c = evcrvu(static_cast<tag_t>(edges[i]));
    double lim[2], a[6], b[6];
    if (c && evcrvp(c, lim) == 0 && evcrve(c, 0, lim[0], a) == 0 && evcrve(c, 0, lim[1], b) == 0 &&
        std::fabs(a[k] - value) < 1e-6 && std::fabs(b[k] - value) < 1e-6 && std::fabs(a[2] - z) < 1e-6 &&
        std::fabs(b[2] - z) < 1e-6) {
      Vorn::EDGE_REFERENCE* eref = EREF_ask_eref_of_edge(edges[i]);
      if (!eref) host::fail("reference to a block edge", 1);
      s->num_strings = 1;
      s->strings = static_cast<CMP_STRING_s*>(SM_calloc(1, sizeof(CMP_STRING_s)));
      s->strings[0].flags = CMP_STRING_open | (b[along] < a[along] ? CMP_STRING_reversed : 0);
      s->strings[0].num_curves = 1;
      s->strings[0].curves = static_cast<tag_t*>(SM_alloc(sizeof(tag_t)));
      s->strings[0].curves[0] = eref->GetTag();
    }
    evcrvf(c);
  }
  VX_MEMORY_free(edges);
  if (s->num_strings == 0) host::fail("the block edge at the coordinates", 1);
  return s;
}

char** texts(const char* const* values, int n) {
  auto** out = static_cast<char**>(SM_calloc(static_cast<size_t>(n), sizeof(char*)));
  for (int i = 0; i < n; ++i) {
    out[i] = static_cast<char*>(SM_alloc(std::strlen(values[i]) + 1));
    std::strcpy(out[i], values[i]);
  }
  return out;
}

void job(void* library) {
  const host::BlockPart made_block = host::blockPart("brenfold studio");
  const tag_t part = made_block.part;
  const int block = made_block.block;
  auto* d = static_cast<GENSURF_data_t*>(SM_alloc(sizeof(GENSURF_data_t)));
  STUDIO_FN(library, GENSURF_data_init)(d);
  d->sections_cmp = topEdge(block, 1, 0, 40);
  d->guides_cmp = topEdge(block, 0, 0, 40);
  d->section_count = d->guide_count = 1;
  const char* const tolerances[3] = {"0.01", "0.5", "0.01"};
  const char* const ranges[8] = {"0", "2", "0", "2", "0", "2", "0", "2"};
  d->tol_texts = texts(tolerances, 3);
  d->range_texts = texts(ranges, 8);
  d->idata = static_cast<int*>(SM_calloc(4, sizeof(int)));
  d->idata[0] = 2;
  d->idata[3] = 1;
  unsigned eid = 0;
  int rc = 0;
  STUDIO_FN(library, GENERAL_SURF_create_frec)(d, false, &eid, &rc);
  STUDIO_FN(library, GENSURF_data_free)(&d);
  check("the studio surface", rc);
  auto* record = static_cast<Vorn::FEATURE_RECORD*>(TAG_ask_pointer_of_tag(eid));
  int sheet = record ? FREC_ask_tool_body(record) : 0;
  if (!sheet) host::fail("the studio surface's sheet", 1);
  VX_TOPOL_eval_mass_props_o_s o = VX_TOPOL_eval_mass_props_o_m;
  VX_mass_props_r_s props{};
  check("its area", VX_TOPOL_eval_mass_props(1, &sheet, 0.99, &o, &props));
  std::printf("studio surface: top front edge along the top left edge of the block, sheet area %.1f mm2\n",
              props.amount * 1e6);
  host::dropKernelGeometry(OM_ask_file_of_object(TAG_ask_pointer_of_tag(part)));
}

}  // namespace

int runDemoStudio(void* library) {
  return host::runJob("studio surface", [&] { job(library); });
}
