// The host's job for older face blends: the block's top-front sheet blend
// of radius 5 stored at version 89, rebuilt by the first-generation
// pipeline, and how near its surface lies to the exact quarter cylinder.

#include "demo_faceblend_legacy.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "docshape/section.h"
#include "featurebase/cmerr.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "featurebase/references.h"
#include "featurebase/track_label.h"
#include "host_support.h"
#include "laws/modl_law_rd_ini.h"
#include "numerics/scale.h"
#include "vorn/MODL_law.h"
#include "vxengine/vx.h"

namespace {

using host::check;
using host::symbol;
using Vorn::FEATURE_RECORD;

template <class Arg>
void set(void* library, const char* mangled, Vorn::FEATURE_PARMS* parms, Arg value) {
  symbol<void (*)(Vorn::FEATURE_PARMS*, Arg)>(library, mangled)(parms, value);
}

tag_t faces(tag_t part, int face) {
  Vorn::SC_collector* c = Vorn::SC_collectorFactory::object(part);
  check("a face collector", SC_collector_add_input(c, FREF_ask_fref_of_face(face)->GetTag()));
  return c->GetTag();
}

// The largest distance (mm) of the face's surface from the cylinder of
// radius 5 about (x, 5, 35), over 11 stations each way.
double cylinderDistance(int face) {
  int surface = 0;
  VX_UVBOX_s box{};
  check("the blend surface", VX_FACE_ask_surf(face, &surface));
  check("the blend face's box", VX_FACE_find_uvbox(face, &box));
  double worst = 0;
  for (int i = 0; i <= 10; ++i)
    for (int j = 0; j <= 10; ++j) {
      const VX_UV_s uv{box.param[0] + (box.param[2] - box.param[0]) * i / 10.0,
                       box.param[1] + (box.param[3] - box.param[1]) * j / 10.0};
      VX_VECTOR_s p{};
      check("a point of the blend surface", VX_SURF_eval(surface, uv, 0, 0, false, &p));
      const double r = std::hypot(p.y * pxsfac[1] - 5, p.z * pxsfac[1] - 35);
      worst = std::max(worst, std::fabs(r - 5));
    }
  return worst;
}

void job(void* library) {
  symbol<void (*)()>(library, "_ZN4Vorn11ModlFeature8AFBParms10InitMethodEv")();
  host::BlockPart b = host::blockPart("brenfold older face blends");
  const int top = host::flatFace(b.block, 2, 40), front = host::flatFace(b.block, 1, 0);
  FEATURE_RECORD* record = nullptr;
  check("a face blend record", CM_create_frec(host::classId("Vorn::ModlFeature::AFBParms"), &record));
  Vorn::FEATURE_PARMS* parms = FREC_ask_parms(record);
  set<tag_t>(library, "_ZN4Vorn11ModlFeature8AFBParms20SetLeftFaceCollectorEj", parms, faces(b.part, top));
  set<tag_t>(library, "_ZN4Vorn11ModlFeature8AFBParms21SetRightFaceCollectorEj", parms, faces(b.part, front));
  set<bool>(library, "_ZN4Vorn11ModlFeature8AFBParms20SetReverseLeftNormalEb", parms, true);
  set<bool>(library, "_ZN4Vorn11ModlFeature8AFBParms21SetReverseRightNormalEb", parms, true);
  set<bool>(library, "_ZN4Vorn11ModlFeature8AFBParms14SetSewAllFacesEb", parms, false);
  set<int>(library, "_ZN4Vorn11ModlFeature8AFBParms19SetCrossSectionTypeEi", parms, 1);
  set<int>(library, "_ZN4Vorn11ModlFeature8AFBParms18SetTrimBlendOptionEi", parms, 0);
  set<unsigned char>(library, "_ZN4Vorn11ModlFeature8AFBParms19SetAlgorithmVersionEh", parms, 89);
  for (const char* setter : {"_ZN4Vorn11ModlFeature8AFBParms21SetBaseRadiusLawParmsEPNS_2OM6ObjectE",
                             "_ZN4Vorn11ModlFeature8AFBParms23SetCenterRadiusLawParmsEPNS_2OM6ObjectE"}) {
    const double values[1] = {5};
    int error = 0;
    Vorn::MODL_law* law = symbol<decltype(&MODL_law_mk_smp_pm)>(library, "MODL_law_mk_smp_pm")(1, nullptr, values, &error);
    check("a constant radius law", error);
    set<Vorn::OM::Object*>(library, setter, parms, law);
  }
  check("including the face blend", CM_include_frec(record, false));
  const auto table = symbol<Vorn::TRACK_label_table* (*)(const Vorn::FEATURE_PARMS*)>(
      library, "_ZNK4Vorn11ModlFeature8AFBParms22GetFaceTrackLabelTableEv");
  std::vector<int> sheets;
  for (int pass = 1; pass <= 2; ++pass) {
    const int code = FMI_invoke_apply_feature(record, 1, 0, 0, nullptr);
    std::printf("version 89 sheet blend of radius 5 between top and front, update %d: code %d\n", pass, code);
    if (code != 0) continue;
    Vorn::TRACK_label_table* t = table(parms);
    const int count = t ? t->Count() : 0;
    if (count < 1) host::fail("the blend faces", 1);
    const int face = t->Target(0)->OutputKernelEntity();
    int sheet = 0;
    if (VX_FACE_ask_body(face, &sheet) == 0 && sheet) sheets.push_back(sheet);
    VX_mass_props_r_s mp{};
    check("the blend face's area", VX_TOPOL_eval_mass_props(1, &face, 0.99, nullptr, &mp));
    std::printf("  segments %d, largest distance from the cylinder of radius 5 about (x, 5, 35) %.5f mm, "
                "area %.3f mm2\n",
                count, cylinderDistance(face), mp.amount * pxsfac[1] * pxsfac[1]);
  }
  check("deleting the face blend", CM_delete_frec(record));
  // The sheets stay the caller's: each update made one.
  for (int sheet : sheets) {
    logical alive = false;
    if (VX_ENTITY_is(sheet, &alive) == 0 && alive) VX_ENTITY_delete(1, &sheet);
  }
}

}  // namespace

int runDemoFaceBlendLegacy(void* library) {
  host::heading("Older face blends");
  return host::runJob("older face blends", [&] { job(library); });
}
