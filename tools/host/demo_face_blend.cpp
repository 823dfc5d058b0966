// The host's job for face blends: the block's top front edge rounded by a
// face blend between the top and the front, and a sheet blend too large for
// its walls.

#include "demo_face_blend.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "docshape/section.h"
#include "document/part.h"
#include "featurebase/cmerr.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "featurebase/references.h"
#include "foundry/file.h"
#include "foundry/om.h"
#include "host_support.h"
#include "laws/modl_law_rd_ini.h"
#include "numerics/scale.h"
#include "vorn/MODL_law.h"
#include "vxengine/vx.h"

namespace {

using host::check;
using host::symbol;
using Vorn::FEATURE_RECORD;

#define AFB_FN(lib, name) symbol<decltype(&name)>(lib, #name)

// Members of the face blend's parameter class, called on the object.
template <class Arg>
void call(void* library, const char* mangled, Vorn::FEATURE_PARMS* parms, Arg value) {
  symbol<void (*)(Vorn::FEATURE_PARMS*, Arg)>(library, mangled)(parms, value);
}
constexpr const char* kSetLeftFaceCollector = "_ZN4Vorn11ModlFeature8AFBParms20SetLeftFaceCollectorEj";
constexpr const char* kSetRightFaceCollector = "_ZN4Vorn11ModlFeature8AFBParms21SetRightFaceCollectorEj";
constexpr const char* kSetReverseLeftNormal = "_ZN4Vorn11ModlFeature8AFBParms20SetReverseLeftNormalEb";
constexpr const char* kSetReverseRightNormal = "_ZN4Vorn11ModlFeature8AFBParms21SetReverseRightNormalEb";
constexpr const char* kSetSewAllFaces = "_ZN4Vorn11ModlFeature8AFBParms14SetSewAllFacesEb";
constexpr const char* kSetCrossSectionType = "_ZN4Vorn11ModlFeature8AFBParms19SetCrossSectionTypeEi";
constexpr const char* kSetAlgorithmVersion = "_ZN4Vorn11ModlFeature8AFBParms19SetAlgorithmVersionEh";
constexpr const char* kSetBaseRadiusLawParms =
    "_ZN4Vorn11ModlFeature8AFBParms21SetBaseRadiusLawParmsEPNS_2OM6ObjectE";
constexpr const char* kSetCenterRadiusLawParms =
    "_ZN4Vorn11ModlFeature8AFBParms23SetCenterRadiusLawParmsEPNS_2OM6ObjectE";
constexpr const char* kInitMethod = "_ZN4Vorn11ModlFeature8AFBParms10InitMethodEv";

// Base and centre radius laws of the constant value.
void radius(void* library, Vorn::FEATURE_PARMS* parms, double value) {
  for (const char* setter : {kSetBaseRadiusLawParms, kSetCenterRadiusLawParms}) {
    const double values[1] = {value};
    int error = 0;
    Vorn::MODL_law* law = AFB_FN(library, MODL_law_mk_smp_pm)(1, nullptr, values, &error);
    check("a constant radius law", error);
    call<Vorn::OM::Object*>(library, setter, parms, law);
  }
}

tag_t collector(tag_t part, int face) {
  Vorn::SC_collector* faces = Vorn::SC_collectorFactory::object(part);
  check("a face collector", SC_collector_add_input(faces, FREF_ask_fref_of_face(face)->GetTag()));
  return faces->GetTag();
}

// A face blend record between the faces, normals reversed, of the radius,
// in the part's history.
FEATURE_RECORD* blendRecord(void* library, tag_t part, int left, int right, double r, bool sewn) {
  FEATURE_RECORD* record = nullptr;
  check("a face blend record", CM_create_frec(host::classId("Vorn::ModlFeature::AFBParms"), &record));
  Vorn::FEATURE_PARMS* parms = FREC_ask_parms(record);
  call<tag_t>(library, kSetLeftFaceCollector, parms, collector(part, left));
  call<tag_t>(library, kSetRightFaceCollector, parms, collector(part, right));
  call<bool>(library, kSetReverseLeftNormal, parms, true);
  call<bool>(library, kSetReverseRightNormal, parms, true);
  call<bool>(library, kSetSewAllFaces, parms, sewn);
  call<int>(library, kSetCrossSectionType, parms, 1);
  call<unsigned char>(library, kSetAlgorithmVersion, parms, 90);
  radius(library, parms, r);
  check("including the face blend", CM_include_frec(record, false));
  return record;
}

double amount(int topol) {
  VX_mass_props_r_s mp{};
  check("mass properties", VX_TOPOL_eval_mass_props(1, &topol, 0.99, nullptr, &mp));
  return mp.amount;
}

// The block's face that is no plane.
int blendFace(int block) {
  int n = 0;
  int* faces = nullptr;
  check("the block's faces", VX_BODY_ask_faces(block, &n, &faces));
  int found = 0;
  for (int i = 0; i < n && !found; ++i) {
    int surf = 0, kind = 0;
    if (VX_FACE_ask_surf(faces[i], &surf) == 0 && VX_ENTITY_ask_class(surf, &kind) == 0 && kind != VX_CLASS_plane)
      found = faces[i];
  }
  VX_MEMORY_free(faces);
  if (!found) host::fail("the blend face on the block", 1);
  return found;
}

// The blend face's distance from the axis of a blend of the radius, its
// area and the block's volume.
std::string rounded(int block, double r) {
  const int face = blendFace(block);
  char head[80];
  std::snprintf(head, sizeof head, "distance from the axis (x, %g, %g) at x = 25, 50, 75:", r, 40 - r);
  std::string text = head;
  for (double x : {25.0, 50.0, 75.0}) {
    const VX_VECTOR_s axis{x * pxsfac[0], r * pxsfac[0], (40 - r) * pxsfac[0]};
    int result = 0;
    VX_range_1_r_s range{};
    check("the distance from the axis", VX_TOPOL_range_vector(face, &axis, nullptr, &result, &range));
    char d[24];
    std::snprintf(d, sizeof d, " %.4f", range.distance * pxsfac[1]);
    text += d;
  }
  const double mm2 = pxsfac[1] * pxsfac[1];
  char tail[96];
  std::snprintf(tail, sizeof tail, "; area %.3f mm2, block volume %.3f mm3", amount(face) * mm2,
                amount(block) * mm2 * pxsfac[1]);
  return text + tail;
}

void job(void* library, const std::string& partFile) {
  // The family registers through its parameter class, which the host's
  // start-up does not call.
  symbol<void (*)()>(library, kInitMethod)();
  host::BlockPart b = host::blockPart("brenfold face blends");
  const int top = host::flatFace(b.block, 2, 40), front = host::flatFace(b.block, 1, 0);
  // The sheet blend too large for the walls changes nothing: it goes
  // first, while the top and the front still meet.
  FEATURE_RECORD* large = blendRecord(library, b.part, top, front, 50, false);
  const int code = FMI_invoke_apply_feature(large, 1, 0, 0, nullptr);
  check("deleting the sheet blend", CM_delete_frec(large));
  FEATURE_RECORD* sewn = blendRecord(library, b.part, top, front, 5, true);
  // The part is saved as its history stands before the blend's update: the
  // reading process updates it from there.
  int mark = 0;
  check("an undo mark", CMERR_set_undo_mark(&mark, "face blend"));
  check("the face blend between top and front", FMI_invoke_apply_feature(sewn, 1, 0, 0, nullptr));
  std::printf("face blend between the block's top and front, normals reversed, radius 5, sewn:\n  %s\n",
              rounded(b.block, 5).c_str());
  std::printf("  a sheet blend of radius 50 between them: code %d\n", code);
  check("back to the block before the blend", CMERR_undo_and_delete_mark(&mark, "face blend"));
  OM_file_t* file = OM_ask_file_of_object(TAG_ask_pointer_of_tag(b.part));
  check("writing " + partFile, OM_write_file(file, partFile.c_str()));
  std::printf("  saved with the block before the blend\n");
  host::dropKernelGeometry(file);
}

void readBack(void* library, const std::string& partFile) {
  symbol<void (*)()>(library, kInitMethod)();
  OM_file_t* file = nullptr;
  check("reading " + partFile, OM_read_file(partFile.c_str(), &file));
  std::remove(partFile.c_str());
  // The part, its block and the face blend record: the records carry the
  // feature family by their parameter class.
  tag_t part = 0;
  int block = 0;
  FEATURE_RECORD* record = nullptr;
  const int parmsClass = host::classId("Vorn::ModlFeature::AFBParms");
  for (OM_object_t* o : Vorn::OM::FileObjects(file)) {
    const int cls = OM_ask_object_class(o);
    if (OM_is_subclass(cls, host::classId("Vorn::PART_part"))) part = OM_ask_object_tag(o);
    // The block: the body of the faces the references name.
    int face = 0;
    if (OM_is_subclass(cls, Vorn::FACE_REFERENCEClassId) &&
        (face = ASSO_ask_kv_tag_of_fref(static_cast<Vorn::FACE_REFERENCE*>(o))) != 0)
      VX_FACE_ask_body(face, &block);
    if (!OM_is_subclass(cls, FEATURE_RECORD::ThisClassId)) continue;
    Vorn::FEATURE_PARMS* p = FREC_ask_parms(static_cast<FEATURE_RECORD*>(o));
    if (p && OM_is_subclass(p->GetClassId(), parmsClass)) record = static_cast<FEATURE_RECORD*>(o);
  }
  if (!part || !block || !record) host::fail("the part, block and face blend of " + partFile, 1);
  check("making the part read back the work part", CONTEXT_set_work_part(part));
  check("part unit factors", pxsfac_set_part_units(PART_ask_units(part)));
  radius(library, FREC_ask_parms(record), 8);
  check("the face blend's update", FMI_invoke_apply_feature(record, 1, 0, 0, nullptr));
  std::printf("face blend read back, radius made 8 and updated:\n  %s\n", rounded(block, 8).c_str());
  host::dropKernelGeometry(file);
}

}  // namespace

int runDemoFaceBlend(void* library, const std::string& partFile) {
  host::heading("Face blends");
  return host::runJob("face blends", [&] { job(library, partFile); });
}

int runReadBackFaceBlend(void* library, const std::string& partFile) {
  return host::runJob("face blends read-back", [&] { readBack(library, partFile); });
}
