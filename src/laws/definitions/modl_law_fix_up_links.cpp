// Links and dependencies of stored laws.

#include "laws/modl_law_fix_up_links.h"

#include <vector>

#include "docshape/blef.h"
#include "docshape/extract_string.h"
#include "featurebase/cmp.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/feature_record.h"
#include "featurebase/profile.h"
#include "foundry/containers.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "document/rm.h"
#include "laws/definitions/law_internal.h"
#include "ledger/ki.h"
#include "surfaces/freeform/skin.h"
#include "vorn/MODL_law.h"
#include "vorn/ModlUtils/SmartSpinePointData.h"

using Vorn::CM_profile;
using Vorn::MODL_law;

namespace {

// Connects stored laws to the feature records that own them and answers which objects a law
// depends on. A law reaches its parents mainly through two profiles, spine and law curve, and most
// functions here run the same step on both. data_of reads one kind of entry from a profile, and
// the dependency and deletion queries are built from it. Link modes 1, 2 and 3 become statuses 1,
// 2 and 4, with 1 for other modes. Swapping a law also disposes of the old one, so its pointer is
// dead afterwards.
int link_status(int mode) { return mode == 1 ? 1 : mode == 2 ? 2 : mode == 3 ? 4 : 1; }

// One data list of a profile as identifiers; the list is released.
std::vector<tag_t> data_of(int kind, const CM_profile* p) {
  // A null profile, a failed query and an empty list all give an empty vector, so callers can loop
  // without checks.
  std::vector<tag_t> out;
  if (!p) return out;
  int list = 0;
  if (CMP_ask_data(kind, p, &list) != 0 || list == 0) return out;
  int n = 0;
  KI_colist(list, &n);
  std::vector<int> v(n);
  if (n > 0) KI_gtinli(list, 1, n, v.data());
  KI_delist(list);
  for (int x : v) out.push_back(static_cast<tag_t>(x));
  return out;
}

// Tag 0 stands for no entity and gives no feature.
Vorn::FEATURE_RECORD* owner_of(tag_t entity) { return entity ? MODL_ask_feature_of_rm_entity(entity) : nullptr; }

// The zero test comes first, so an unset tag never counts as a member.
bool member(const Vorn::OM::Set* set, tag_t tag) { return tag && OM_is_member_of_set(set, tag); }

// First and second referenced objects of a reference (its two owners).
void reference_owners(tag_t tag, tag_t out[2]) {
  // Both outputs are cleared first, so a tag without a reference object yields two zeros and not
  // stale values.
  out[0] = out[1] = 0;
  if (Vorn::CM_reference* r = CMP_ask_cm_object(tag)) {
    out[0] = r->owner1;
    out[1] = r->owner2;
  }
}

}  // namespace

extern "C" {

// Besides passing the status on to both profiles, this sets the law's back pointer that
// MODL_law_ask_link_frec reads. The law is logged before that field is written directly.
void MODL_law_fix_up_links(int mode, Vorn::FEATURE_RECORD* record, MODL_law* law) {
  if (!record || !law) return;
  const int status = link_status(mode);
  CMP_fix_up_links(status, record, law->GetSpine());
  CMP_fix_up_links(status, record, law->GetLawCV());
  Vorn::OM::OM__log(law);
  law->ap = record;
}

Vorn::FEATURE_RECORD* MODL_law_ask_link_frec(MODL_law* law) {
  auto* r = law ? static_cast<OM_object_t*>(law->ap) : nullptr;
  // The back pointer is used only after its validity and exact class are confirmed; otherwise the
  // answer is null.
  if (!r || !OM_valid_pointer(r) || OM_ask_object_class(r) != Vorn::FEATURE_RECORDClassId) return nullptr;
  return static_cast<Vorn::FEATURE_RECORD*>(r);
}

// A null pointer leaves the tolerance of that slot unchanged.
void MODL_law_set_tolerances(MODL_law* law, const double* t0, const double* t1, const double* t2, const double* t3) {
  const double* t[4] = {t0, t1, t2, t3};
  for (int i = 0; i < 4; ++i)
    if (t[i]) law->SetTolerance(i, *t[i]);
}

// Ends by freeing old_law in each case. Passing the same law twice means plain disposal: its
// profiles are deleted with their collectors. With a different new law, each old profile is
// swapped against the new law's profiles.
void MODL_law_feat_swap_law(Vorn::FEATURE_RECORD* record, MODL_law* old_law, MODL_law* new_law) {
  if (!old_law) return;
  if (new_law == old_law) {
    for (CM_profile* p : {old_law->GetSpine(), old_law->GetLawCV()}) {
      if (!p) continue;
      // The profile is detached from the law before it is deleted, so the final free of the law
      // does not meet it again.
      if (p == old_law->GetSpine())
        old_law->SetSpine(nullptr);
      else
        old_law->SetLawCV(nullptr);
      CMP_delete_profile_and_collectors(0, record, p);
    }
  } else if (new_law) {
    // Holds zero to two profiles, and the whole list is offered for each old profile.
    std::vector<CM_profile*> fresh;
    if (CM_profile* s = new_law->GetSpine()) fresh.push_back(s);
    if (CM_profile* c = new_law->GetLawCV()) fresh.push_back(c);
    if (CM_profile* s = old_law->GetSpine()) {
      old_law->SetSpine(nullptr);
      CMP_swap_and_clean_snapshot(record, s, static_cast<int>(fresh.size()), fresh.data());
    }
    if (CM_profile* c = old_law->GetLawCV()) {
      old_law->SetLawCV(nullptr);
      CMP_swap_and_clean_snapshot(record, c, static_cast<int>(fresh.size()), fresh.data());
    }
  }
  MODL_law_pm_free_with_section_builder(old_law);
}

// Entries are resolved by kind before they enter the set: kind 8 holds feature ids, kinds 10 and
// 12 references whose owners count as well, kinds 3 and 4 entities that lead to their owning
// feature. The set therefore receives both tags and objects.
void MODL_law_cmp_dependency(CM_profile* p, int, Vorn::OM::Set* set) {
  if (!p || !set) return;
  for (tag_t t : data_of(14, p)) Vorn::laws::AddSectionBuilderDependency(t, set);
  for (tag_t t : data_of(8, p))
    if (Vorn::FEATURE_RECORD* f = frec_by_eid(t)) OM_insert_into_set(set, f);
  for (tag_t t : data_of(10, p)) {
    OM_insert_into_tag_set(set, t);
    tag_t o[2];
    reference_owners(t, o);
    OM_insert_into_tag_set(set, o[0]);
    // Both ends of a reference may have the same owner, which is then added once.
    if (o[1] != o[0]) OM_insert_into_tag_set(set, o[1]);
  }
  for (tag_t t : data_of(12, p)) {
    OM_insert_into_tag_set(set, t);
    tag_t o[2];
    reference_owners(t, o);
    OM_insert_into_tag_set(set, o[0]);
  }
  for (tag_t t : data_of(4, p))
    if (Vorn::FEATURE_RECORD* f = owner_of(t)) OM_insert_into_set(set, f);
  for (tag_t t : data_of(3, p)) {
    OM_insert_into_tag_set(set, t);
    if (Vorn::FEATURE_RECORD* f = owner_of(t)) OM_insert_into_set(set, f);
  }
}

// Mode 3 collects nothing. Beyond the two profiles, the owner of the base line and the parents of
// the smart points are added.
void MODL_law_dependency(MODL_law* law, int mode, Vorn::OM::Set* set) {
  if (!law || !set || mode == 3) return;
  MODL_law_cmp_dependency(law->GetSpine(), mode, set);
  MODL_law_cmp_dependency(law->GetLawCV(), mode, set);
  if (Vorn::FEATURE_RECORD* f = owner_of(law->GetBaseLine()))
    if (OM_object_t* r = CM_ask_object_of_eid(CM_ask_eid_of_object(f))) OM_insert_into_set(set, r);
  for (int i = 0; i < law->GetNumSmartPoints(); ++i)
    if (Vorn::ModlUtils::SmartSpinePointData* p = law->GetNthSmartPoint(i)) p->Dependency(set);
}

int MODL_law_om_dependency(MODL_law* law, Vorn::OM::Set* set) {
  if (!law || !set) return 0;
  // Ids are gathered first and resolved to objects at the end, references before features before
  // curves, spine before law curve within each group. Ids that resolve to no object are dropped.
  std::vector<tag_t> ids;
  for (CM_profile* p : {law->GetSpine(), law->GetLawCV()})
    for (int kind : {10, 12})
      for (tag_t t : data_of(kind, p)) ids.push_back(t);
  for (CM_profile* p : {law->GetSpine(), law->GetLawCV()})
    for (tag_t t : data_of(8, p))
      if (Vorn::FEATURE_RECORD* f = frec_by_eid(t)) ids.push_back(CM_ask_eid_of_object(f));
  for (CM_profile* p : {law->GetSpine(), law->GetLawCV()})
    for (tag_t t : data_of(4, p))
      if (CMP_is_cmp_cv_feature(t) || EXTRACT_is_string_curve(t))
        if (Vorn::FEATURE_RECORD* f = owner_of(t)) ids.push_back(CM_ask_eid_of_object(f));
  for (tag_t t : ids)
    if (OM_object_t* o = CM_ask_object_of_eid(t)) OM_insert_into_set(set, o);
  return 0;
}

// Works on run-time law data. True as soon as one parent feature gives 0 when searched against the
// record's time stamp; members of other classes are skipped.
bool MODL_law_after_frec(MODL_law_t_data* t, Vorn::FEATURE_RECORD* record) {
  if (!t || !record) return false;
  const int stamp = FREC_ask_time_stamp(record);
  Vorn::TagSetHolder set;
  MODL_law_cmp_dependency(t->spine, 0, set.get());
  MODL_law_cmp_dependency(t->law_cv, 0, set.get());
  if (Vorn::FEATURE_RECORD* f = owner_of(t->base_line)) OM_insert_into_set(set.get(), f);
  int n = 0;
  Vorn::PoolArray<OM_object_t*> members;
  OM_flatten_set(set.get(), &n, members.out());
  for (int i = 0; i < n; ++i)
    if (OM_ask_object_class(members[i]) == Vorn::FEATURE_RECORDClassId &&
        FREC_search_lower_time_stamp(static_cast<Vorn::FEATURE_RECORD*>(members[i]), stamp) == 0)
      return true;
  return false;
}

// Returns 1 at the first entry found in the deleted set. In mode 1 a profile with kind 14 entries
// is judged by those alone, and the remaining kinds are not looked at.
int MODL_law_is_cmp_dep_del(CM_profile* p, int mode, Vorn::OM::Set* deleted) {
  if (!p || !deleted) return 0;
  bool seen = false;
  for (tag_t t : data_of(14, p)) {
    seen = true;
    if (member(deleted, t)) return 1;
  }
  if (seen && mode == 1) return 0;
  for (tag_t t : data_of(9, p))
    if (member(deleted, t)) return 1;
  for (tag_t t : data_of(12, p))
    if (member(deleted, t)) return 1;
  for (tag_t t : data_of(4, p))
    if (Vorn::FEATURE_RECORD* f = owner_of(t))
      if (OM_is_member_of_set(deleted, f->GetTag())) return 1;
  for (tag_t t : data_of(8, p))
    if (member(deleted, t)) return 1;
  for (tag_t t : data_of(3, p))
    if (member(deleted, t)) return 1;
  return 0;
}

int MODL_law_is_dep_del(MODL_law* law, int mode, Vorn::OM::Set* deleted) {
  if (!law) return 0;
  if (int r = MODL_law_is_cmp_dep_del(law->GetSpine(), mode, deleted)) return r;
  if (int r = MODL_law_is_cmp_dep_del(law->GetLawCV(), mode, deleted)) return r;
  if (Vorn::FEATURE_RECORD* f = owner_of(law->GetBaseLine()))
    if (OM_is_member_of_set(deleted, f->GetTag())) return 1;
  return 0;
}

// True when the two sets share at least one tag.
bool MODL_law_check_removed_parent(Vorn::OM::Set* a, Vorn::OM::Set* b) {
  int n = 0;
  Vorn::PoolArray<tag_t> tags;
  OM_flatten_tag_set(a, &n, tags.out());
  for (int i = 0; i < n; ++i)
    if (OM_is_member_of_set(b, tags[i])) return true;
  return false;
}

bool MODL_law_process_delete_links(MODL_law* law, bool flag, Vorn::OM::Set* set) {
  if (!law) return false;
  return CMP_process_delete_links(law->GetSpine(), flag, set) || CMP_process_delete_links(law->GetLawCV(), flag, set);
}

void MODL_law_adjust_law_parms(MODL_law* law, Vorn::OM::Set* set) {
  if (!law) return;
  CMP_adjust_cm_profile(law->GetSpine(), set);
  CMP_adjust_cm_profile(law->GetLawCV(), set);
}

void MODL_law_ask_section_builders(MODL_law* law, Vorn::OM::Set* set) {
  if (!law) return;
  CMP_ask_section_builder(law->GetSpine(), set);
  CMP_ask_section_builder(law->GetLawCV(), set);
}

bool MODL_law_is_valid_law_parms(MODL_law* law) {
  // An absent profile is valid, so a law without spine or curve passes. The law itself must not be
  // null.
  auto valid = [](CM_profile* p) { return !p || CMP_is_valid_cm_profile(p); };
  return valid(law->GetSpine()) && valid(law->GetLawCV());
}

void MODL_law_remove_collectors_from_law_parms(MODL_law* law) {
  CMP_remove_collectors_from_cm_profile(law->GetSpine());
  CMP_remove_collectors_from_cm_profile(law->GetLawCV());
}

// Each law must pass: a null law or one without a record gives false. A profile pair without a
// section builder fails only if the record's feature can use one. A count of 0 gives true.
bool MODL_trans_law_has_section_builder(int count, MODL_law_t_data** laws) {
  for (int i = 0; i < count; ++i) {
    if (!laws[i] || !laws[i]->record) return false;
    CM_profile* both[2] = {laws[i]->spine, laws[i]->law_cv};
    const bool builders =
        SKIN_can_use_section_builders(laws[i]->record) || BLEF_can_use_section_builders(laws[i]->record);
    if (builders && !CMP_has_section_builder(2, both)) return false;
  }
  return true;
}

// Here one law with a section builder is enough, null laws are skipped and a count of 0 gives
// false, the reverse of the run-time variant above.
bool MODL_parms_law_has_section_builder(int count, MODL_law** laws) {
  for (int i = 0; i < count; ++i) {
    if (!laws[i]) continue;
    CM_profile* both[2] = {laws[i]->GetSpine(), laws[i]->GetLawCV()};
    if (CMP_has_section_builder(2, both)) return true;
  }
  return false;
}

// Appends to the caller's array, so *parents and *count must describe a valid array on entry. The
// parents are first gathered in a list of their own; on an error that list is freed and the
// caller's array stays untouched.
int MODL_law_ask_section_ui_parents(unsigned mode, MODL_law* law, int i1, int i2, int i3,
                                    CMCP_parent_select_c** parents, int* count) {
  if (!law) return 0;
  CMCP_parent_select_c* list = nullptr;
  int n = 0;
  auto fail = [&](int code) {
    CMCP_free_cmcp_parent_select_array(list, n);
    return code;
  };
  if (CM_profile* s = law->GetSpine())
    if (int rc = CMP_ask_section_ui_parents(" spine curves for law ", mode, false, s, i1, i2, i3, &list, &n))
      return fail(rc);
  if (CM_profile* c = law->GetLawCV())
    if (int rc = CMP_ask_section_ui_parents(" curves for law ", mode, false, c, i1, i2, i3, &list, &n))
      return fail(rc);
  for (int i = 0; i < law->GetNumSmartPoints(); ++i)
    if (Vorn::ModlUtils::SmartSpinePointData* p = law->GetNthSmartPoint(i))
      if (int rc = p->AskUIParents(&list, &n)) return fail(rc);
  if (n == 0) return 0;
  *parents = static_cast<CMCP_parent_select_c*>(SM_realloc(*parents, sizeof(CMCP_parent_select_c) * (*count + n)));
  for (int i = 0; i < n; ++i) {
    CMCP_parent_select_c& e = list[i];
    if (RM_ask_entity_type(e.tag) == RM_type_section) {
      // Set on the temporary entry before it is copied, so the caller's entry carries the
      // section's selection values.
      e.selection[0] = 111;
      e.selection[1] = 5;
      e.selection[2] = 4;
      if (OM_object_t* o = TAG_ask_pointer_of_tag(e.tag)) e.collectorClass = OM_ask_object_class(o);
    }
    // With 2 entries present and 3 new ones, indices 2 to 4 are written. The grown part is raw
    // memory, so each entry is initialised before the copy.
    CMCP_init_cmcp_parent_select(&(*parents)[*count + i]);
    CMCP_copy_cmcp_parent_select(&(*parents)[*count + i], &e);
  }
  *count += n;
  // The caller has its own copies by now, so the temporary list can go.
  CMCP_free_cmcp_parent_select_array(list, n);
  return 0;
}

}  // extern "C"
