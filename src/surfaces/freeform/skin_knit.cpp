// Joining a skin solid to the solid it starts and ends on by knitting: the
// target faces under the skin's end caps and the caps themselves go, and
// the two sheets left are knitted into one body.

#include <vector>

#include "docshape/knit.h"
#include "docutil/px.h"
#include "document/es.h"
#include "featurebase/cmerr.h"
#include "featurebase/feature_record.h"
#include "featurebase/profile.h"
#include "featurebase/profile_update.h"
#include "featurebase/references.h"
#include "foundry/errors.h"
#include "foundry/om.h"
#include "foundry/services.h"
#include "ledger/ki.h"
#include "ledger/ki_options.h"
#include "numerics/vec3.h"
#include "surfaces/freeform/skin.h"
#include "surfaces/freeform/skin_internal.h"
#include "vxplus/vxp.h"

using Vorn::CM_profile;
using Vorn::FEATURE_RECORD;

namespace {

std::vector<int> ProfileData(int kind, const CM_profile* profile) {
  skin::List list;
  CMP_ask_data(kind, profile, list.slot());
  return list.values();
}

// The class test comes before the cast because static_cast checks nothing itself. Tag 0 and an
// object of another class both give null, so callers have to test the result.
template <class T>
T* RefOf(int tag, int cls) {
  OM_object_t* o = tag ? TAG_ask_pointer_of_tag(static_cast<tag_t>(tag)) : nullptr;
  return o && OM_is_subclass(OM_ask_object_class(o), cls) ? static_cast<T*>(o) : nullptr;
}

// A section on faces: no plain objects, its face and edge references used
// by this feature alone, each edge reference bounding the face.
bool SectionQualifies(FEATURE_RECORD* record, const CM_profile* profile) {
  if (!ProfileData(5, profile).empty()) return false;
  const std::vector<int> edges = ProfileData(10, profile);
  for (int f : ProfileData(12, profile)) {
    auto* fref = RefOf<Vorn::FACE_REFERENCE>(f, Vorn::FACE_REFERENCE::ThisClassId);
    if (!fref || CMP_fref_is_usedby_others(fref, record)) return false;
    FREF_face_label_s_t face{};
    FREF_ask_face_label_of_fref(fref, &face);
    // Every edge is held against every face, so with two faces an edge has to bound both. A
    // profile without face references never enters the outer loop and qualifies whatever its edges
    // are.
    for (int e : edges) {
      auto* eref = RefOf<Vorn::EDGE_REFERENCE>(e, Vorn::EDGE_REFERENCE::ThisClassId);
      if (!eref || CMP_eref_is_usedby_others(eref, record)) return false;
      EREF_edge_label_s_t edge{};
      EREF_ask_edge_label_of_eref(eref, &edge);
      // An edge label names two faces, and a match on either one is enough. With a = 3 and b = 7
      // on one record, the face labelled 7 of that record matches through frec2 and b; label 7 on
      // another record does not.
      const bool bounds = (edge.frec1 == face.frec && edge.a == face.label) ||
                          (edge.frec2 == face.frec && edge.b == face.label);
      if (!bounds) return false;
    }
  }
  return true;
}

bool Contains(const std::vector<int>& values, int value) {
  for (int v : values)
    if (v == value) return true;
  return false;
}

// Answers 1 and hands over two face lists of equal length when knitting applies, otherwise 0. The
// lists are released to the caller only at the very end, so an earlier return leaves both outputs
// as they were.
int KnittingCondition(FEATURE_RECORD* record, int target, int skin_body, int* target_faces, int* skin_faces) {
  Vorn::SKIN_PARMS* p = SKIN_is_a_skin_frec(record) ? skin::ParmsOf(record) : nullptr;
  int caps[2] = {-1, -1};
  if (!p || !SKIN_ask_cap_label_index(skin::Kind(p), caps) || caps[0] < 0) return 0;
  if (skin::BodyType(skin_body) != 5601 || (record->sign != 1 && record->sign != 2)) return 0;
  const int n = skin::SectionCount(p);
  for (int i = 0; i < n; ++i) {
    const CM_profile* section = skin::Section(p, i);
    if (section && !ProfileData(12, section).empty() && !SectionQualifies(record, section)) return 0;
  }
  const auto faces_of = [](int body) {
    int list = 0;
    KI_idcoen(body, 5004, &list);
    const std::vector<int> faces = skin::ListValues(list);
    if (list) KI_delist(list);
    return faces;
  };
  const std::vector<int> on_target = faces_of(target), of_skin = faces_of(skin_body);
  skin::List out_target(10003), out_skin(10003);
  // End 0 pairs the first section with the first cap, end 1 the last section with the second cap.
  // An end without a face on the target or without a cap is skipped, so a skin may knit at one end
  // alone.
  for (int end = 0; end < 2 && n > 0; ++end) {
    const CM_profile* section = skin::Section(p, end == 0 ? 0 : n - 1);
    const std::vector<int> frefs = section ? ProfileData(12, section) : std::vector<int>();
    auto* fref = frefs.empty() ? nullptr : RefOf<Vorn::FACE_REFERENCE>(frefs[0], Vorn::FACE_REFERENCE::ThisClassId);
    int face = fref ? ASSO_ask_kv_tag_of_fref(fref) : 0;
    if (!Contains(on_target, face)) face = 0;
    // The parameter is a position in the skin's face list counted from 1: a value of 3 picks
    // of_skin[2]. Zero, a negative value or one past the last face means no cap.
    const int at = caps[end] >= 0 && caps[end] < skin::ParamCount(p) ? skin::Param(p, caps[end]) : 0;
    const int cap = at > 0 && at <= static_cast<int>(of_skin.size()) ? of_skin[static_cast<size_t>(at - 1)] : 0;
    if (!face || !cap) continue;
    double point[3], a[3], b[3];
    // Only the normals matter; the second call overwrites point. Normals (0,0,1) and (0,0,-1) give
    // -1 and pass, while two equal ones give 1 and rule out knitting for the whole feature, not
    // just this end.
    if (VXP_FACE_GetMidFaceNormal(face, point, a) != 0 || VXP_FACE_GetMidFaceNormal(cap, point, b) != 0) return 0;
    // The cap must face the target face.
    if (Vorn::Math::dot(a, b) > 0) return 0;
    KI_pttgli(out_target.get(), 0, 1, &face);
    KI_pttgli(out_skin.get(), 0, 1, &cap);
  }
  int n_target = 0, n_skin = 0;
  KI_colist(out_target.get(), &n_target);
  KI_colist(out_skin.get(), &n_skin);
  if (n_target == 0 || n_target != n_skin) return 0;
  *target_faces = out_target.release();
  *skin_faces = out_skin.release();
  return 1;
}

}  // namespace

extern "C" {

int SKIN_ask_knitting_condition(FEATURE_RECORD* record, int target, int skin_body, int* target_faces,
                                int* skin_faces) {
  *target_faces = 0;
  *skin_faces = 0;
  // A kernel failure of a query is an unmet rule.
  int answer = 0, targets = 0, caps = 0;
  if (Vorn::Error::KernelCode([&] { answer = KnittingCondition(record, target, skin_body, &targets, &caps); }) != 0)
    return 0;
  *target_faces = targets;
  *skin_faces = caps;
  return answer;
}

// Returns 1 once the two sheets are knitted. A return of 0 with *error still 0 means a face list
// was missing and nothing was touched; with *error set, the undo mark could not be made or the
// work failed and was rolled back to it.
int SKIN_knit_bodies(int first, int second, double tolerance, int first_faces, int second_faces, int* result,
                     int* knitted, int* error) {
  *error = 0;
  if (result) *result = 0;
  if (knitted) *knitted = 0;
  // The lists are consumed on every way out.
  const auto consume = [&] {
    for (int list : {first_faces, second_faces})
      if (list) KI_delist(list);
    return 0;
  };
  if (!first_faces || !second_faces) return consume();
  int mark = 0;
  if ((*error = CMERR_set_temp_undo_mark(&mark, "SKIN_knit_bodies")) != 0) return consume();
  int saved = 0;
  // Option 7 is changed for the face deletions alone. No return lies between here and the line
  // restoring it, and KernelCode hands a failure back as a code, so the saved value returns in
  // that case too.
  KI_ouintp(7, &saved);
  KI_seintp(7, 1, 0.0);
  static const int kExpected[7] = {938, 969, 525, 547, 1070, 59, 1071};
  // After a failed deletion the other body is left alone, but its list is still freed.
  for (int list : {first_faces, second_faces}) {
    if (*error == 0) {
      KI_error_set_hit_list(7, kExpected);
      int returned = 0;
      *error = Vorn::Error::KernelCode([&] { return KI_delfas(list, 13304, &returned); });
      if (returned) KI_delist(returned);
    }
    KI_delist(list);
  }
  KI_seintp(7, saved, 0.0);
  int body = 0, further = 0, n_further = 0, unused = 0;
  if (*error == 0) {
    skin::List bodies(10003);
    const int both[2] = {first, second};
    KI_pttgli(bodies.get(), 0, 2, both);
    *error = Vorn::Error::KernelCode([&] {
      int status = 0;
      knit_sheets(bodies.get(), tolerance, 1, 1, &body, &further, &n_further, &unused, &status);
      return status;
    });
    if (further) KI_delist(further);
  }
  int solid = 0;
  if (*error == 0) *error = Vorn::Error::KernelCode([&] { return KI_enbyty(body, &solid); });
  if (*error != 0) {
    CMERR_undo_and_delete_mark(&mark, "SKIN_knit_bodies");
    return 0;
  }
  // A knit that does not close into a solid still counts as success: the entity gets form 2
  // instead of 1, and the caller sees 1 and *knitted set.
  const bool is_solid = solid == 5601;
  if (const tag_t entity = pxlook(body)) es_solid_set_entity_form(entity, is_solid ? 1 : 2);
  if (result) {
    KI_crlist(10003, result);
    KI_pttgli(*result, 0, 1, &first);
  }
  if (knitted) *knitted = 1;
  RDEBUG_print_message("SKIN - boolean by knitting now, is_solid = %d\n", is_solid ? 1 : 0);
  CMERR_delete_to_mark(mark, "SKIN_knit_bodies");
  return 1;
}

}  // extern "C"
