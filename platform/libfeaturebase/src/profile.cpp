// Profile services: selections, curve strings, stored profiles and their
// links, data lists and run-time sections.

#include "featurebase/profile.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "document/es.h"
#include "document/rm.h"
#include "document/update.h"
#include "featurebase/cmp.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/references.h"
#include "foundry/containers.h"
#include "foundry/memory.h"
#include "internal.h"
#include "ledger/ki.h"
#include "numerics/vec3.h"
#include "reckon/entity.h"
#include "vxengine/vx.h"

using Vorn::CM_profile;

namespace Vorn::fb {

// Tags below 2^30 (1073741824) are asked of the kernel as entity numbers, the others are looked up
// as object tags. A failing kernel call counts as not alive.
bool TagIsAlive(tag_t tag) {
  if (tag == 0) return false;
  if (tag < (1u << 30)) {
    logical alive = false;
    return VX_ENTITY_is(static_cast<int>(tag), &alive) == 0 && alive;
  }
  return TAG_ask_pointer_of_tag(tag) != nullptr;
}

}  // namespace Vorn::fb

namespace {

// Returns a copy, so callers can rewrite the attribute while they still walk the old values.
std::vector<tag_t> tags_of(const CM_profile* p, Vorn::OM::AttributeId att) {
  std::vector<tag_t> out;
  const int n = OM_vask_array_length(p, att);
  for (int i = 0; i < n; ++i) out.push_back(OM_ask_tag_elem(p, att, i));
  return out;
}

void set_tags(CM_profile* p, Vorn::OM::AttributeId att, const std::vector<tag_t>& tags) {
  // The length comes first so that the element writes below fall inside the array. An empty vector
  // leaves an empty array.
  OM_set_array_length(p, att, static_cast<int>(tags.size()));
  for (size_t i = 0; i < tags.size(); ++i) OM_set_tag_elem(p, att, static_cast<int>(i), tags[i]);
}

bool is_class(tag_t tag, int classId) {
  // Tags below 2^30 are kernel entities and are not looked up as objects. Subclasses of classId
  // match too.
  OM_object_t* o = tag >= (1u << 30) ? TAG_ask_pointer_of_tag(tag) : nullptr;
  return o && OM_is_subclass(OM_ask_object_class(o), classId);
}

// End points of a curve tag (part units), an edge reference's through the
// edge it resolves to; false without a curve.
bool ends_of(tag_t curve, double s[3], double e[3]) {
  // The curve is evaluated at both limits of its parameter range. On failure s and e keep what
  // they held.
  OZ_CURVE_struct_s* c = evcrvu(CMP_ask_curve_snapshot(curve, nullptr, false, -1.0, nullptr));
  if (!c) return false;
  double lim[2], a[12], b[12];
  // The order matters: the limits must be known before either end is evaluated, and the first
  // failure stops the rest.
  const bool ok = evcrvp(c, lim) == 0 && evcrve(c, 0, lim[0], a) == 0 && evcrve(c, 0, lim[1], b) == 0;
  // Released before ok is tested, so a failed evaluation does not keep the curve.
  evcrvf(c);
  if (!ok) return false;
  std::copy_n(a, 3, s);
  std::copy_n(b, 3, e);
  return true;
}

using Vorn::Math::distance;

void free_string(CMP_STRING_s* s) {
  SM_free(s->curves);
  SM_free(s->directions);
  *s = CMP_STRING_s{};
}

// A deep copy: the two strings share no arrays afterwards. Without curves the arrays stay null and
// the copy still succeeds.
bool copy_string(const CMP_STRING_s& from, CMP_STRING_s* to) {
  *to = CMP_STRING_s{};
  to->flags = from.flags;
  to->num_curves = from.num_curves;
  if (from.num_curves <= 0) return true;
  to->curves = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * from.num_curves));
  to->directions = static_cast<int*>(SM_alloc(sizeof(int) * from.num_curves));
  // One of the two may have been allocated, so both go through free_string and the caller gets an
  // empty string back.
  if (!to->curves || !to->directions) {
    free_string(to);
    return false;
  }
  for (int i = 0; i < from.num_curves; ++i) {
    to->curves[i] = from.curves[i];
    // A source without directions is taken as running forward throughout.
    to->directions[i] = from.directions ? from.directions[i] : 1;
  }
  return true;
}

// Appends values to the int list *list, making it when 0.
void append(int* list, const std::vector<int>& values) {
  // The list is made before the empty test, so a caller who passed 0 gets a list even when there
  // is nothing to add.
  if (*list == 0 && KI_crlist(KI_list_int_c, list) != 0) return;
  if (values.empty()) return;
  int length = 0;
  KI_colist(*list, &length);
  // Positions count from 1: a list of length 5 takes the first new value at 6.
  KI_ptinli(*list, length + 1, static_cast<int>(values.size()), values.data());
}

CM_profile* new_profile() {
  return static_cast<CM_profile*>(OM_create_object(Vorn::CM_profileClassId));
}

}  // namespace

extern "C" {

// room is a capacity and not a count: num_curves stays 0 and the caller sets it when filling the
// arrays. With room 0 the strings get no arrays.
int CMP_create_string_list(int n, int room, CMP_string_list_s* list) {
  if (!list || n < 0 || room < 0) return 1;
  *list = CMP_string_list_s{};
  if (n == 0) return 0;
  list->strings = static_cast<CMP_STRING_s*>(SM_calloc(n, sizeof(CMP_STRING_s)));
  if (!list->strings) return 1;
  list->num_strings = n;
  for (int i = 0; i < n && room > 0; ++i) {
    list->strings[i].curves = static_cast<tag_t*>(SM_calloc(room, sizeof(tag_t)));
    list->strings[i].directions = static_cast<int*>(SM_calloc(room, sizeof(int)));
  }
  return 0;
}

void CMP_free_string_list(CMP_string_list_s* list) {
  if (!list) return;
  // The strings' own arrays go first, since the array freed next holds the pointers to them.
  for (int i = 0; i < list->num_strings; ++i) free_string(&list->strings[i]);
  SM_free(list->strings);
  *list = CMP_string_list_s{};
}

// Overwrites the fields without freeing anything. A selection that holds arrays goes through
// CMP_free_cmp_profile instead.
void CMP_reset_cmp_profile(CMP_profile_s* sel) {
  if (sel) *sel = CMP_profile_s{};
}

// Like the reset, this frees nothing, so functions here that refill a selection call
// CMP_free_cmp_profile first.
int CMP_create_cmp_profile(CMP_profile_s* sel) {
  if (!sel) return 1;
  *sel = CMP_profile_s{};
  sel->created = 1;
  return 0;
}

void CMP_free_cmp_profile(CMP_profile_s* sel) {
  if (!sel) return;
  for (int i = 0; i < sel->num_strings; ++i) free_string(&sel->strings[i]);
  SM_free(sel->strings);
  SM_free(sel->align_index);
  SM_free(sel->align_parms);
  *sel = CMP_profile_s{};
}

// Works on copies of the strings and replaces sel after they have all passed, so a string that
// fails leaves sel as it was. Directions of strings with several curves are worked out afresh from
// the end points; a single curve keeps its given direction.
void CMP_validate_strings(int, Vorn::FEATURE_RECORD*, int, int, int, const CMP_string_list_s* strings,
                          const double tolerances[3], CMP_profile_s* sel, int* result) {
  int dummy;
  // Gives the writes below a target when the caller wants no result.
  if (!result) result = &dummy;
  *result = CMP_ERR_no_strings;
  if (!sel || !strings || strings->num_strings < 1 || !strings->strings) return;
  // The first tolerance alone is used; a missing or non-positive one becomes 1e-6.
  const double tol = tolerances && tolerances[0] > 0 ? tolerances[0] : 1e-6;
  std::vector<CMP_STRING_s> out;
  // Frees the copies made so far. Until the hand-over to sel at the end, out is their owner.
  auto fail = [&](int code) {
    for (CMP_STRING_s& s : out) free_string(&s);
    *result = code;
  };
  for (int si = 0; si < strings->num_strings; ++si) {
    const CMP_STRING_s& in = strings->strings[si];
    if (in.num_curves < 1 || !in.curves) return fail(CMP_ERR_no_strings);
    // End points are collected before this string is copied, so a tag that is not a curve fails
    // with just the earlier copies to free.
    std::vector<std::array<double, 6>> ends;
    for (int i = 0; i < in.num_curves; ++i) {
      std::array<double, 6> e{};
      if (!ends_of(in.curves[i], e.data(), e.data() + 3)) return fail(CMP_ERR_not_a_curve);
      ends.push_back(e);
    }
    CMP_STRING_s s{};
    if (!copy_string(in, &s)) return fail(CMP_ERR_no_strings);
    // Put into out at once, so that a later fail frees this copy too. The reference taken next
    // stays valid because out does not grow again in this pass.
    out.push_back(s);
    CMP_STRING_s& st = out.back();
    // Directions that chain the curves end to start.
    if (in.num_curves > 1) {
      // The first curve has no predecessor, so its direction depends on which of its ends lies
      // nearer to the second curve. With (0,0,0) to (1,0,0) followed by (0,0,0) to (0,1,0), keep
      // is 1 and flip is 0, so it runs backwards. A tie keeps it forward.
      const auto& a = ends[0];
      const auto& b = ends[1];
      const double keep = std::min(distance(a.data() + 3, b.data()), distance(a.data() + 3, b.data() + 3));
      const double flip = std::min(distance(a.data(), b.data()), distance(a.data(), b.data() + 3));
      st.directions[0] = flip < keep ? -1 : 1;
    }
    for (int i = 1; i < in.num_curves; ++i) {
      const auto& p = ends[i - 1];
      // The point where the previous curve is left: its end when it runs forward, its start when
      // it runs backwards.
      const double* reached = st.directions[i - 1] > 0 ? p.data() + 3 : p.data();
      const auto& c = ends[i];
      const double ds = distance(reached, c.data()), de = distance(reached, c.data() + 3);
      st.directions[i] = de < ds ? -1 : 1;
      // Even the nearer end is too far away, so the string has a gap.
      if (std::min(ds, de) > tol) return fail(CMP_ERR_not_connected);
    }
    const auto& f = ends.front();
    const auto& l = ends.back();
    // The chain's free ends, with the directions applied. A single closed curve has coinciding
    // ends and so does not get the open bit here.
    const double* start = st.directions[0] > 0 ? f.data() : f.data() + 3;
    const double* end = st.directions[in.num_curves - 1] > 0 ? l.data() + 3 : l.data();
    if (distance(start, end) > tol) st.flags |= CMP_STRING_open;
  }
  // sel is freed before it is filled again, so it must have been initialised, even if it is empty.
  CMP_free_cmp_profile(sel);
  CMP_create_cmp_profile(sel);
  sel->strings = static_cast<CMP_STRING_s*>(SM_calloc(out.size(), sizeof(CMP_STRING_s)));
  if (!sel->strings) return fail(CMP_ERR_no_strings);
  // Copies the structs, not the arrays: ownership passes to sel, and out must not be freed from
  // here on.
  for (size_t i = 0; i < out.size(); ++i) sel->strings[i] = out[i];
  sel->num_strings = static_cast<int>(out.size());
  *result = 0;
}

CM_profile* CMP_set_cm_from_cmp(const CMP_profile_s* sel, int, int, Vorn::FEATURE_RECORD*, double tolerance,
                                int string_number) {
  // Strings are numbered from 1, so string_number 1 takes strings[0]. A number out of range gives
  // null before a profile is created.
  if (!sel || string_number < 1 || string_number > sel->num_strings) return nullptr;
  const CMP_STRING_s& s = sel->strings[string_number - 1];
  CM_profile* p = new_profile();
  if (!p) return nullptr;
  // The curves go in string order. Their directions are not stored, and CMP_set_cmp_from_cm gives
  // 1 for each when it reads a profile back.
  std::vector<tag_t> curves(s.curves, s.curves + s.num_curves);
  set_tags(p, CM_profile::grefAttId, curves);
  // The string's status bits (reversed, open, planar, point) carry over.
  OM_set_int(p, CM_profile::flagsAttId, s.flags & (CMP_STRING_reversed | CMP_STRING_open | CMP_STRING_planar | 0x20));
  OM_set_real(p, CM_profile::toleranceAttId, tolerance);
  // The alignment pairs belong to the whole selection, so the profile of any of its strings
  // receives the full set.
  if (sel->num_align > 0 && sel->align_index && sel->align_parms) {
    OM_set_array_length(p, CM_profile::align_indexAttId, sel->num_align);
    OM_set_array_length(p, CM_profile::align_parmsAttId, sel->num_align);
    for (int i = 0; i < sel->num_align; ++i) {
      OM_set_int_elem(p, CM_profile::align_indexAttId, i, sel->align_index[i]);
      OM_set_real_elem(p, CM_profile::align_parmsAttId, i, sel->align_parms[i]);
    }
  }
  return p;
}

// The reverse of CMP_set_cm_from_cmp: the curves become one string, and an empty profile still
// gives one string, with no curves. Collectors are not carried into the selection.
int CMP_set_cmp_from_cm(CMP_profile_s* sel, const CM_profile* p) {
  if (!sel || !p) return CMP_ERR_no_profile;
  CMP_free_cmp_profile(sel);
  CMP_create_cmp_profile(sel);
  const std::vector<tag_t> g = tags_of(p, CM_profile::grefAttId);
  CMP_STRING_s s{};
  s.num_curves = static_cast<int>(g.size());
  // The same mask as in CMP_set_cm_from_cmp, so these bits survive a round trip and others are
  // dropped.
  s.flags = p->flags & (CMP_STRING_reversed | CMP_STRING_open | CMP_STRING_planar | 0x20);
  if (!g.empty()) {
    s.curves = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * g.size()));
    s.directions = static_cast<int*>(SM_alloc(sizeof(int) * g.size()));
    for (size_t i = 0; i < g.size(); ++i) {
      s.curves[i] = g[i];
      s.directions[i] = 1;
    }
  }
  sel->strings = static_cast<CMP_STRING_s*>(SM_calloc(1, sizeof(CMP_STRING_s)));
  sel->strings[0] = s;
  sel->num_strings = 1;
  // The length of align_index governs both arrays, so align_parms must be as long. The functions
  // here that write them set equal lengths.
  const int na = OM_vask_array_length(p, CM_profile::align_indexAttId);
  if (na > 0) {
    sel->align_index = static_cast<int*>(SM_alloc(sizeof(int) * na));
    sel->align_parms = static_cast<double*>(SM_alloc(sizeof(double) * na));
    for (int i = 0; i < na; ++i) {
      sel->align_index[i] = OM_ask_int_elem(p, CM_profile::align_indexAttId, i);
      sel->align_parms[i] = OM_ask_real_elem(p, CM_profile::align_parmsAttId, i);
    }
    sel->num_align = na;
  }
  return 0;
}

// The collectors are copied as tags, so both profiles name the same collector objects. The linked
// record and link status are not copied; a copy is linked through CMP_fix_up_links.
CM_profile* CMP_copy_cm_profile(const CM_profile* p) {
  if (!p) return nullptr;
  CM_profile* c = new_profile();
  if (!c) return nullptr;
  set_tags(c, CM_profile::grefAttId, tags_of(p, CM_profile::grefAttId));
  set_tags(c, CM_profile::collectorsAttId, tags_of(p, CM_profile::collectorsAttId));
  OM_set_int(c, CM_profile::flagsAttId, p->flags);
  OM_set_real(c, CM_profile::toleranceAttId, p->tolerance);
  const int na = OM_vask_array_length(p, CM_profile::align_indexAttId);
  OM_set_array_length(c, CM_profile::align_indexAttId, na);
  OM_set_array_length(c, CM_profile::align_parmsAttId, na);
  for (int i = 0; i < na; ++i) {
    OM_set_int_elem(c, CM_profile::align_indexAttId, i, OM_ask_int_elem(p, CM_profile::align_indexAttId, i));
    OM_set_real_elem(c, CM_profile::align_parmsAttId, i, OM_ask_real_elem(p, CM_profile::align_parmsAttId, i));
  }
  const int nf = OM_vask_array_length(p, CM_profile::gref_flowAttId);
  OM_set_array_length(c, CM_profile::gref_flowAttId, nf);
  for (int i = 0; i < nf; ++i)
    OM_set_int_elem(c, CM_profile::gref_flowAttId, i, OM_ask_int_elem(p, CM_profile::gref_flowAttId, i));
  return c;
}

void CMP_delete_profile(int, Vorn::FEATURE_RECORD*, CM_profile* p) {
  if (p && OM_valid_pointer(p)) OM_delete_object(p);
}

void CMP_delete_profile_and_collectors(int flag, Vorn::FEATURE_RECORD* record, CM_profile* p) {
  if (!p || !OM_valid_pointer(p)) return;
  // The tags are read while the profile still exists. Collectors are handed to the update for
  // deletion, whereas the profile itself is deleted directly.
  for (tag_t c : tags_of(p, CM_profile::collectorsAttId))
    if (c) UPDATE_log_entity_to_delete(c);
  CMP_delete_profile(flag, record, p);
}

// Any status other than CMP_link_detach links the profile to the record, and the status is stored
// in both cases. Without a record nothing changes, even for a detach.
void CMP_fix_up_links(int status, Vorn::FEATURE_RECORD* record, CM_profile* p) {
  if (!p || !record) return;
  if (status == CMP_link_detach) {
    OM_set_tag(p, CM_profile::linked_recordAttId, 0);
  } else {
    OM_set_tag(p, CM_profile::linked_recordAttId, record->GetTag());
  }
  OM_set_int(p, CM_profile::link_statusAttId, status);
}

void CMP_swap_and_clean_snapshot(Vorn::FEATURE_RECORD* record, CM_profile* old_profile, int count,
                                 CM_profile* const* new_profiles) {
  if (!old_profile) return;
  // Snapshots are the curves themselves here: the new profiles keep theirs.
  // The old profile's link goes to the new profiles of the same record.
  for (int i = 0; i < count && new_profiles; ++i)
    if (new_profiles[i] && record && old_profile->linked_record == record->GetTag())
      CMP_fix_up_links(CMP_link_attach, record, new_profiles[i]);
  // Comes last because the loop reads the old profile's linked_record. It is also deleted when
  // there is no record or there are no new profiles.
  CMP_delete_profile(0, record, old_profile);
}

// Appends the profile's data of one kind to an integer list, with tags stored as int. A kind not
// handled below adds nothing, yet returns 0 and still has the list made.
int CMP_ask_data(int kind, const CM_profile* p, int* list) {
  if (!p || !list) return CMP_ERR_no_profile;
  std::vector<int> out;
  const std::vector<tag_t> g = tags_of(p, CM_profile::grefAttId);
  switch (kind) {
    case 1:
      for (tag_t t : g) {
        // A reference that gives no curve is left out, so fewer values than references can be
        // added.
        const tag_t c = CMP_ask_curve_snapshot(t, nullptr, false, -1.0, nullptr);
        if (c) out.push_back(static_cast<int>(c));
      }
      break;
    case 3:
    case 4:
      for (tag_t t : g)
        if (RM_is_entity(t)) out.push_back(static_cast<int>(t));
      break;
    case 8:
      // Adds one value per curve and not per feature: two curves of one feature list its
      // identifier twice.
      for (tag_t t : g)
        if (Vorn::FEATURE_RECORD* f = RM_is_entity(t) ? MODL_ask_feature_of_rm_entity(t) : nullptr)
          if (tag_t eid = CM_ask_eid_of_object(f)) out.push_back(static_cast<int>(eid));
      break;
    case 9:
    case 10:
      for (tag_t t : g)
        if (is_class(t, Vorn::EDGE_REFERENCEClassId)) out.push_back(static_cast<int>(t));
      break;
    case 12:
      for (tag_t t : g)
        if (is_class(t, Vorn::FACE_REFERENCEClassId)) out.push_back(static_cast<int>(t));
      break;
    case 13:
      // The raw references, without a filter: zero tags stay in, so positions match the stored
      // array.
      for (tag_t t : g) out.push_back(static_cast<int>(t));
      break;
    case 14:
      for (tag_t t : tags_of(p, CM_profile::collectorsAttId))
        if (t) out.push_back(static_cast<int>(t));
      break;
    default:
      break;
  }
  append(list, out);
  return 0;
}

logical CMP_has_section_builder(int n, CM_profile* const* profiles) {
  for (int i = 0; i < n && profiles; ++i)
    if (profiles[i] && OM_vask_array_length(profiles[i], CM_profile::collectorsAttId) > 0) return true;
  return false;
}

void CMP_ask_section_builder(const CM_profile* p, Vorn::OM::Set* set) {
  if (!p || !set) return;
  // Adds to what the set already holds; the caller empties it first if it wants this profile's
  // collectors alone.
  for (tag_t t : tags_of(p, CM_profile::collectorsAttId)) OM_insert_into_tag_set(set, t);
}

void CMP_remove_section_builder(CM_profile* p, tag_t builder) {
  if (!p || !builder) return;
  const std::vector<tag_t> all = tags_of(p, CM_profile::collectorsAttId);
  std::vector<tag_t> keep;
  for (tag_t t : all)
    if (t != builder) keep.push_back(t);
  // Written when something was dropped, so a profile that does not name the builder is not
  // touched. Repeated occurrences go together.
  if (keep.size() != all.size()) set_tags(p, CM_profile::collectorsAttId, keep);
}

// Drops the references; the collector objects themselves are not deleted here.
void CMP_remove_collectors_from_cm_profile(CM_profile* p) {
  if (p) OM_set_array_length(p, CM_profile::collectorsAttId, 0);
}

int CMP_cnvt_old_profile_by_add_section(Vorn::FEATURE_RECORD*, CM_profile* p, double, double, double) {
  if (!p || OM_vask_array_length(p, CM_profile::collectorsAttId) > 0) return 0;
  return CMP_ERR_no_section_service;
}

// The pointer is validated before check() is called through it.
logical CMP_is_valid_cm_profile(const CM_profile* p) { return p && OM_valid_pointer(p) && p->check() == 0; }

// Answers whether the profile names a deleted object and changes nothing; CMP_adjust_cm_profile
// does the removal.
logical CMP_process_delete_links(const CM_profile* p, logical, const Vorn::OM::Set* deleted) {
  if (!p || !deleted) return false;
  for (tag_t t : tags_of(p, CM_profile::grefAttId))
    if (t && OM_is_member_of_set(deleted, t)) return true;
  for (tag_t t : tags_of(p, CM_profile::collectorsAttId))
    if (t && OM_is_member_of_set(deleted, t)) return true;
  return false;
}

// Order is kept and zero tags stay: references 5, 0, 9 with 9 deleted become 5, 0. An array that
// loses nothing is not rewritten.
void CMP_adjust_cm_profile(CM_profile* p, const Vorn::OM::Set* deleted) {
  if (!p || !deleted) return;
  for (Vorn::OM::AttributeId att : {CM_profile::grefAttId, CM_profile::collectorsAttId}) {
    std::vector<tag_t> keep;
    const std::vector<tag_t> all = tags_of(p, att);
    for (tag_t t : all)
      if (!(t && OM_is_member_of_set(deleted, t))) keep.push_back(t);
    if (keep.size() != all.size()) set_tags(p, att, keep);
  }
}

// Extends a list that the caller may build up over several profiles. *parents must be null or come
// from the SM allocator, and *count must be the number of entries in it. A profile without
// collectors leaves both as they are.
int CMP_ask_section_ui_parents(const char* prefix, unsigned, logical, const CM_profile* p, int, int, int,
                               CMCP_parent_select_c** parents, int* count) {
  if (!p || !parents || !count) return CMP_ERR_no_profile;
  const std::vector<tag_t> c = tags_of(p, CM_profile::collectorsAttId);
  if (c.empty()) return 0;
  auto* grown = static_cast<CMCP_parent_select_c*>(
      SM_realloc(*parents, sizeof(CMCP_parent_select_c) * static_cast<size_t>(*count + c.size())));
  if (!grown) return CMP_ERR_no_profile;
  *parents = grown;
  for (size_t i = 0; i < c.size(); ++i) {
    CMCP_parent_select_c* e = &grown[*count + i];
    // The new entries follow the old ones, while the labels count from 1 for each profile: with
    // *count 3 and two collectors, entries 3 and 4 become Section 1 and Section 2. Despite its
    // name, prefix is put after the number, and a long label is cut to fit.
    CMCP_init_cmcp_parent_select(e);
    CMCP_ask_triple_of_tag(c[i], e);
    // Set after the two calls above, so the entry ends up with the collector's own tag whatever
    // they wrote there.
    e->tag = c[i];
    std::snprintf(e->label, sizeof e->label, "Section %zu%s", i + 1, prefix ? prefix : "");
  }
  *count += static_cast<int>(c.size());
  return 0;
}

logical CMP_is_cmp_cv_feature(tag_t) { return false; }

void CMP_RT_init(CMP_RT_s* rt, int count) {
  if (!rt) return;
  rt->count = count;
  // One section lives in the struct's own storage; for more, the caller must have set items to an
  // array of count entries. The other CMP_RT functions compare items with the address of storage
  // to find the number, so a struct copied by value would still point into the original.
  if (count == 1 || !rt->items) rt->items = &rt->storage;
  // Old entity pointers are overwritten and not freed, so filled sections go through CMP_RT_free
  // first.
  for (int i = 0; i < (rt->items == &rt->storage ? 1 : count); ++i) rt->items[i] = CMP_RT_item_s{0, nullptr, 1, 0};
  rt->snapshot = 0;
}

// Frees the entity arrays but not the items array, which stays with its provider. count and items
// are kept, so the struct can be filled again.
void CMP_RT_free(CMP_RT_s* rt) {
  if (!rt || !rt->items) return;
  const int n = rt->items == &rt->storage ? 1 : rt->count;
  for (int i = 0; i < n; ++i) {
    SM_free(rt->items[i].entities);
    rt->items[i] = CMP_RT_item_s{0, nullptr, 1, 0};
  }
}

int CMP_RT_from_om(CMP_RT_s* rt, logical, CM_profile* const* profiles, Vorn::FEATURE_RECORD*) {
  if (!rt || !profiles) return CMP_ERR_no_profile;
  const int n = rt->items == &rt->storage ? 1 : rt->count;
  for (int i = 0; i < n; ++i) {
    // A missing profile frees the sections already filled as well, so a failure leaves no partial
    // data.
    if (!profiles[i]) {
      CMP_RT_free(rt);
      return CMP_ERR_no_profile;
    }
    const std::vector<tag_t> g = tags_of(profiles[i], CM_profile::grefAttId);
    CMP_RT_item_s& it = rt->items[i];
    // Frees the entities of an earlier fill before the assignment below replaces the pointer.
    SM_free(it.entities);
    it = CMP_RT_item_s{static_cast<int>(g.size()), nullptr,
                       (profiles[i]->flags & CMP_PROFILE_reversed) ? -1 : 1, 0};
    const std::vector<tag_t> c = tags_of(profiles[i], CM_profile::collectorsAttId);
    // A run-time section has room for one collector, so the first one is taken.
    if (!c.empty()) it.section = c[0];
    if (!g.empty()) {
      it.entities = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * g.size()));
      std::copy(g.begin(), g.end(), it.entities);
    }
  }
  return 0;
}

// The code tells which section failed and why. For the third section, 3000 means no entities or an
// entity without end points, 3001 that it is not closed, and 3002 too few entities. Without check,
// emptiness alone is tested.
int CMP_RT_check(const CMP_RT_s* rt, const CMP_RT_check_s* check) {
  if (!rt || !rt->items) return CMP_RT_ERR_empty;
  const int n = rt->items == &rt->storage ? 1 : rt->count;
  for (int i = 0; i < n; ++i) {
    const CMP_RT_item_s& it = rt->items[i];
    const int base = (i + 1) * 1000;
    if (it.num_entities < 1) return base;
    if (!check) continue;
    // The minimum count applies in mode 0. With value 3, a first section of two entities gives
    // 1002.
    if (check->value > 0 && it.num_entities < check->value && check->mode == 0) return base + 2;
    if (check->mode >= 1) {
      // Closed: the chain's free ends meet.
      double s[3], e[3], a[3], b[3];
      // No directions are stored for the entities, so the chain is followed by nearest ends, with
      // first and last as its two free ends.
      if (!ends_of(it.entities[0], s, e)) return base;
      double first[3], last[3];
      std::copy_n(s, 3, first);
      std::copy_n(e, 3, last);
      for (int k = 1; k < it.num_entities; ++k) {
        if (!ends_of(it.entities[k], a, b)) return base;
        // At the second curve it becomes clear which end of the first one is joined. If that is
        // its start, the two are swapped so that last is the end to continue from.
        if (k == 1 && std::min(distance(first, a), distance(first, b)) < std::min(distance(last, a), distance(last, b)))
          std::swap(first, last);
        // The nearer end is the joint, so the far one becomes the new free end. For (0,0,0) to
        // (1,0,0), (0,0,0) to (0,1,0) and (1,0,0) to (0,1,0), last moves from (0,0,0) to (0,1,0)
        // and then to (1,0,0), which equals first after the swap: closed.
        std::copy_n(distance(last, a) <= distance(last, b) ? b : a, 3, last);
      }
      const double tol = rt->tolerances[0] > 0 ? rt->tolerances[0] : 1e-6;
      if (distance(first, last) > tol) return base + 1;
    }
  }
  return 0;
}

int CMP_RT_to_om(const CMP_RT_s* rt, const CMP_RT_check_s* check, Vorn::FEATURE_RECORD*, CM_profile** profiles) {
  if (!rt || !profiles) return CMP_ERR_no_profile;
  // Runs before the first profile is created, so a failing section leaves the profiles array
  // untouched. It also guarantees at least one entity per section, even without check.
  if (const int code = CMP_RT_check(rt, check)) return code;
  const int n = rt->items == &rt->storage ? 1 : rt->count;
  for (int i = 0; i < n; ++i) {
    const CMP_RT_item_s& it = rt->items[i];
    CM_profile* p = new_profile();
    set_tags(p, CM_profile::grefAttId, std::vector<tag_t>(it.entities, it.entities + it.num_entities));
    // The counterpart of CMP_RT_from_om, which kept one collector: the profile gets that one, or
    // none when section is 0.
    if (it.section) set_tags(p, CM_profile::collectorsAttId, {it.section});
    OM_set_int(p, CM_profile::flagsAttId, it.direction < 0 ? CMP_PROFILE_reversed : 0);
    OM_set_real(p, CM_profile::toleranceAttId, rt->tolerances[0]);
    profiles[i] = p;
  }
  return 0;
}

int CMP_update_profile_for_klink(Vorn::FEATURE_RECORD*, CM_profile* profile, int n, const tag_t* entries,
                                 int direction) {
  if (!profile || !OM_valid_pointer(profile)) return CMP_ERR_no_profile;
  std::vector<tag_t> refs;
  for (int i = 0; entries && i < n; ++i) {
    const tag_t e = entries[i];
    if (!e || !RM_is_entity(e)) continue;
    if (ES_solid_is_an_edge(e)) {
      // An edge is stored through its edge reference rather than by its own tag; an edge that has
      // none is left out.
      Vorn::EDGE_REFERENCE* eref = EREF_ask_eref_of_edge(static_cast<int>(ES_solid_ask_kernvex_tag(e)));
      if (eref) refs.push_back(eref->GetTag());
      continue;
    }
    refs.push_back(e);
  }
  // Nothing usable was found, so the profile keeps its old references and flags.
  if (refs.empty()) return CMP_ERR_no_strings;
  // The references, like the flags below, are written when they differ, so repeating an update
  // with the same input writes nothing.
  if (tags_of(profile, CM_profile::grefAttId) != refs) set_tags(profile, CM_profile::grefAttId, refs);
  // A negative direction sets the reversed bit, zero or a positive one clears it; the other flags
  // are kept.
  const int flags = direction < 0 ? (profile->flags | CMP_PROFILE_reversed) : (profile->flags & ~CMP_PROFILE_reversed);
  if (flags != profile->flags) OM_set_int(profile, CM_profile::flagsAttId, flags);
  return 0;
}

void CMP_RT_ask_curves(const CMP_RT_s* rt, int string, int, int* n, tag_t** tags) {
  if (n) *n = 0;
  if (tags) *tags = nullptr;
  if (!rt || !rt->items || !n) return;
  const int count = rt->items == &rt->storage ? 1 : rt->count;
  // Sections are numbered from 0 here, unlike the strings of CMP_set_cm_from_cmp. A number out of
  // range leaves the cleared outputs.
  if (string < 0 || string >= count) return;
  const CMP_RT_item_s& it = rt->items[string];
  std::vector<tag_t> curves;
  for (int i = 0; i < it.num_entities; ++i)
    if (tag_t c = CMP_ask_curve_snapshot(it.entities[i], nullptr, false, -1.0, nullptr)) curves.push_back(c);
  *n = static_cast<int>(curves.size());
  // The count is already set, so a caller can pass null tags to get just the number. With no
  // curves *tags stays null; otherwise the new array passes to the caller.
  if (!tags || curves.empty()) return;
  *tags = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * curves.size()));
  std::copy(curves.begin(), curves.end(), *tags);
}

}  // extern "C"
