// The global shaping feature's record: read from and written to the
// feature, the target faces it collects, and its creation.

#include <cstring>

#include "document/es.h"
#include "document/rm.h"
#include "document/update.h"
#include "docutil/px.h"
#include "featurebase/bref.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "featurebase/profile.h"
#include "featurebase/ref_queries.h"
#include "featurebase/references.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/referenced.h"
#include "ledger/ki.h"
#include "ledger/undo.h"
#include "sheets/shaping/overcrown.h"
#include "sheets/shaping/overcrown_groups.h"
#include "sheets/shaping/overcrown_internal.h"
#include "vorn/LAW_SURF_PARMS.h"
#include "vorn/OVERCROWN_tq4_feature_parms.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace overcrown {

namespace {

constexpr const char* kSource = "overcrown_feature.cpp";
using P = Vorn::OVERCROWN_feature_parms;

template <typename T>
T* Alloc(int n) {
  return static_cast<T*>(SM_alloc(static_cast<size_t>(n > 0 ? n : 1) * sizeof(T)));
}

// The kernel face of a face reference: its first top target's face.
int KernelFaceOf(Vorn::FACE_REFERENCE* fref) {
  int n = 0;
  Vorn::PoolArray<int> targets;
  FREF_ask_top_targets_of_fref_1(fref, &n, targets.out());
  if (n <= 0) return 0;
  int face = 0;
  FREF_ask_face_of_fref_1(fref, 1, targets.get()[0], &face);
  return face;
}

Vorn::FACE_REFERENCE* FrefAt(const P* p, int i) {
  return Vorn::OM::AskPointerElemAs<Vorn::FACE_REFERENCE>(p, P::frefsAttId, i);
}
Vorn::BREF* BrefAt(const P* p, int i) { return Vorn::OM::AskPointerElemAs<Vorn::BREF>(p, P::bodiesAttId, i); }

bool Awake(tag_t entity) { return entity != 0 && !RM_ask_sleep_state(entity); }

// The one section of a region profile's data; raises 670463 otherwise.
tag_t RegionSection(Vorn::LAW_SURF_PARMS* parms) {
  auto* region = Vorn::OM::AskPointerAs<Vorn::CM_profile>(parms, Vorn::LAW_SURF_PARMS::regionAttId);
  int list = 0;
  if (region) CMP_ask_data(14, region, &list);
  if (!list) ERROR_raise(kSource, __LINE__, OVERCROWN_ERR_region_section, "%s", "The profile with the revolve feature is empty");
  int length = 0;
  KI_colist(list, &length);
  int section = 0;
  if (length == 1) KI_gtinli(list, 1, 1, &section);
  KI_delist(list);
  if (length != 1)
    ERROR_raise(kSource, __LINE__, OVERCROWN_ERR_region_section, "%s", "The revolve feature has zero or more sections");
  if (!section)
    ERROR_raise(kSource, __LINE__, OVERCROWN_ERR_region_section, "%s",
                "The revolve feature does not have a valid section");
  return static_cast<tag_t>(section);
}

int FlagStore = 0;

}  // namespace

P* ParmsOf(Vorn::FEATURE_RECORD* frec) { return frec ? Vorn::OM::ObjectAs<P>(FREC_ask_parms(frec)) : nullptr; }

int& UnparameterisedFlag() { return FlagStore; }

int AskTargetFaces(Vorn::FEATURE_RECORD* frec, int* count, int** faces) {
  *count = 0;
  *faces = nullptr;
  P* p = ParmsOf(frec);
  if (!p) return OVERCROWN_ERR_no_face;
  std::vector<int> out;
  for (int i = 0; i < OM_vask_array_length(p, P::frefsAttId); ++i)
    if (Vorn::FACE_REFERENCE* f = FrefAt(p, i))
      if (const int face = KernelFaceOf(f)) out.push_back(face);
  for (int i = 0; i < OM_vask_array_length(p, P::bodiesAttId); ++i) {
    Vorn::BREF* b = BrefAt(p, i);
    const int body = b ? BREF_ask_kvtag_of_bref(b) : 0;
    if (!body) continue;
    int n = 0;
    Vorn::KernelArray<int> fs;
    if (VX_BODY_ask_faces(body, &n, fs.out()) != 0) continue;
    for (int k = 0; k < n; ++k)
      if (Awake(pxlook(fs.get()[k]))) out.push_back(fs.get()[k]);
  }
  if (out.empty()) return OVERCROWN_ERR_no_face;
  *faces = Alloc<int>(static_cast<int>(out.size()));
  std::memcpy(*faces, out.data(), out.size() * sizeof(int));
  *count = static_cast<int>(out.size());
  return 0;
}

void ResetRecord(OVERCROWN_s* r) {
  r->frec = nullptr;
  r->num_faces = 0;
  r->faces = nullptr;
  r->control_type = 0;
  r->operation_type = 0;
  r->output_type = 0;
  LAW_SURF_s& s = r->law_surf;
  LAW_SURF_init_data(&s);
  s.type = -1;
  s.algorithm_version = 0;
  s.stretch_direction = 0;
  s.stretch = 0;
  s.reverse_normal = 0;
  s.object_type = 0;
  s.boundary_section = 0;
  s.work_profile = nullptr;
  s.shape_factor = 1.0;
  s.outcome[0] = s.outcome[1] = s.outcome[2] = 0;
}

void FreeRecord(OVERCROWN_s* r) {
  SM_free(r->faces);
  r->faces = nullptr;
  r->num_faces = 0;
  LAW_SURF_free_data(&r->law_surf);
}

}  // namespace overcrown

extern "C" {

int OVERCROWN_read_frec(bool update, Vorn::FEATURE_RECORD* frec, OVERCROWN_s* r) {
  using namespace overcrown;
  r->frec = frec;
  r->law_surf.parms = nullptr;
  P* p = ParmsOf(frec);
  auto* law = p ? p->ask_law_surf() : nullptr;
  r->law_surf.parms = law;
  LAW_SURF_read_parms(update, frec, law, &r->law_surf);
  if (law && r->law_surf.type == 0 && r->law_surf.algorithm_version >= 3)
    r->law_surf.boundary_section = RegionSection(law);
  r->control_type = r->law_surf.type;
  r->operation_type = r->law_surf.stretch;
  r->output_type = r->law_surf.object_type;
  SM_free(r->faces);
  r->faces = nullptr;
  r->num_faces = 0;
  if (!p) return 0;
  const int nf = OM_vask_array_length(p, P::frefsAttId), nb = OM_vask_array_length(p, P::bodiesAttId);
  r->faces = Alloc<tag_t>(nf + nb);
  for (int i = 0; i < nf; ++i)
    if (Vorn::FACE_REFERENCE* f = FrefAt(p, i))
      if (const int face = KernelFaceOf(f))
        if (const tag_t e = pxlook(face)) r->faces[r->num_faces++] = e;
  for (int i = 0; i < nb; ++i)
    if (Vorn::BREF* b = BrefAt(p, i))
      if (const tag_t e = BREF_ask_wbeid_of_bref(b)) r->faces[r->num_faces++] = e;
  return 0;
}

int OVERCROWN_populate_parms(int mode, OVERCROWN_s* r) {
  using namespace overcrown;
  P* p = ParmsOf(r->frec);
  if (!p) return OVERCROWN_ERR_no_face;
  const int stamp = FREC_ask_time_stamp(r->frec);
  int link = 1;
  if (mode != 1) {
    if (const int rc = LAW_SURF_update_tols(&r->law_surf)) return rc;
    link = 3;
  }
  int nf = 0, nb = 0;
  Vorn::PoolArray<tag_t> faces, bodies;
  OVERCROWN_separate_faces(r->num_faces, r->faces, &nf, faces.out(), &nb, bodies.out());
  // Every target is checked before the feature changes.
  std::vector<Vorn::FACE_REFERENCE*> frefs;
  for (int i = 0; i < nf; ++i) {
    Vorn::FACE_REFERENCE* f = FREF_ask_fref_of_face(ES_solid_ask_kernvex_tag(faces.get()[i]));
    if (!f) return OVERCROWN_ERR_no_face;
    Vorn::FEATURE_RECORD* owner = FREF_ask_frec_of_fref(f);
    if (owner && !FREC_search_lower_time_stamp(owner, stamp)) return OVERCROWN_ERR_late_target;
    frefs.push_back(f);
  }
  std::vector<Vorn::BREF*> brefs;
  for (int i = 0; i < nb; ++i) {
    Vorn::BREF* b = BREF_ask_bref_of_target(static_cast<int>(ES_solid_ask_kernvex_tag(bodies.get()[i])));
    if (!b) return OVERCROWN_ERR_no_face;
    Vorn::FEATURE_RECORD* root = BREF_ask_root_frec_of_bref(b);
    if (root && FREC_search_greater_time_stamp(root, stamp)) return OVERCROWN_ERR_late_target;
    brefs.push_back(b);
  }
  LAW_SURF_fix_up_links(link, r->frec, r->law_surf.parms);
  if (r->law_surf.parms && r->law_surf.parms != p->ask_law_surf())
    Vorn::OM::SetReferencedSubObject(p, P::law_surfAttId, r->law_surf.parms);
  r->law_surf.parms = nullptr;
  for (int i = 0; i < OM_vask_array_length(p, P::bodiesAttId); ++i)
    if (Vorn::BREF* b = BrefAt(p, i)) BREF_remove_usedby_frec_of_bref(b, r->frec);
  OM_set_array_length(p, P::frefsAttId, 0);
  OM_set_array_length(p, P::bodiesAttId, 0);
  for (size_t i = 0; i < frefs.size(); ++i) {
    OM_set_array_length(p, P::frefsAttId, static_cast<int>(i) + 1);
    OM_set_pointer_elem(p, P::frefsAttId, static_cast<int>(i), frefs[i]);
  }
  for (size_t i = 0; i < brefs.size(); ++i) {
    BREF_add_usedby_frec_to_bref(brefs[i], r->frec);
    OM_set_array_length(p, P::bodiesAttId, static_cast<int>(i) + 1);
    OM_set_pointer_elem(p, P::bodiesAttId, static_cast<int>(i), brefs[i]);
  }
  return 0;
}

int OVERCROWN_create_frec(OVERCROWN_s* r) {
  using namespace overcrown;
  if (const int rc = UPDATE_do_update_no_message()) return rc;
  Vorn::UndoMark<UNDO_WB_invisible> mark("Create Global Shaping");
  // Without a mark a failure could not be rolled back.
  if (!mark.is_set()) return mark.error() ? mark.error() : OVERCROWN_ERR_no_face;
  Vorn::LAW_SURF_PARMS* parms = r->law_surf.parms;
  Vorn::FEATURE_RECORD* made = nullptr;
  UnparameterisedFlag() = 0;
  const int code = Vorn::Error::firewall(kSource, __LINE__, [&]() -> int {
    if (const int c = CM_create_frec(Vorn::OVERCROWN_tq4_feature_parms::ThisClassId, &made)) return c;
    r->frec = made;
    Vorn::PoolArray<char> name;
    FMI_invoke_ask_name(made, name.out());
    FREC_set_type(made, name.get() ? name.get() : "GLOBAL_SHAPING");
    if (const int c = OVERCROWN_populate_parms(1, r)) return c;
    if (const int c = CM_include_frec(made, true)) return c;
    if (const int c = CM_apply_frec(made, true)) return c;
    bool dropped = false;
    if (UnparameterisedFlag() == 1) {
      // The record goes with the final update; its sheet goes now.
      const int body = FREC_ask_tool_body(made);
      FREC_set_tool_body(made, 0);
      Vorn::DeleteScratchEntity(body);
      UPDATE_log_object_to_be_deleted(made);
      UnparameterisedFlag() = 0;
      dropped = true;
    }
    // A failed final update is the creation's failure, rolled back with it.
    if (const int c = UPDATE_do_update()) return c;
    if (dropped) r->frec = nullptr;
    return 0;
  });
  UnparameterisedFlag() = 0;
  if (code != 0) {
    // The roll-back removes the record and the parameters written into it.
    r->frec = nullptr;
    r->law_surf.parms = parms;
    return code;
  }
  mark.keep();
  return 0;
}

}  // extern "C"
