// The feature methods of the skin family: the walks over a feature's strings
// and laws (parents, used-by links, deletion, post-load repair, deleted
// links, checks) and their registration, the move of an old parameter
// object into its concrete class, and the swept feature's own methods.

#include <algorithm>
#include <vector>

#include "docshape/section.h"
#include "document/es_class.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/so.h"
#include "featurebase/cmcp.h"
#include "featurebase/cmcp_so_ui_parents.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "featurebase/profile.h"
#include "featurebase/profile_update.h"
#include "featurebase/references.h"
#include "featurebase/so_parents.h"
#include "foundry/check.h"
#include "foundry/containers.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/referenced.h"
#include "laws/modl_law_fix_up_links.h"
#include "laws/modl_law_rd_ini.h"
#include "surfaces/freeform/skin_dialog.h"
#include "surfaces/freeform/skin_internal.h"
#include "surfaces/freeform/studio/studio.h"
#include "vorn/FF_BOUNDED_PLANE_PARMS.h"
#include "vorn/FF_RULED_PARMS.h"
#include "vorn/FF_SWEPT_PARMS.h"
#include "vorn/FF_V10_CURVE_MESH_PARMS.h"
#include "vorn/FF_V10_THRU_CURVE_PARMS.h"
#include "vorn/GENERAL_SURF_parms.h"
#include "vorn/SKIN_PARMS.h"

using Vorn::CM_profile;
using Vorn::FEATURE_RECORD;
using Vorn::SKIN_PARMS;

namespace {

bool IsRecordTag(tag_t tag) {
  OM_object_t* o = tag ? TAG_ask_pointer_of_tag(tag) : nullptr;
  return o && OM_is_subclass(OM_ask_object_class(o), Vorn::FEATURE_RECORDClassId);
}

// Gives null for tag 0, for a tag without an object and for an object of another class, so a
// caller can pass mixed data and keep just what it can handle.
template <class T>
T* ObjectOf(tag_t tag, int cls) {
  OM_object_t* o = tag ? TAG_ask_pointer_of_tag(tag) : nullptr;
  return o && OM_is_subclass(OM_ask_object_class(o), cls) ? static_cast<T*>(o) : nullptr;
}

// Drops 0 and repeats, so a list filled only through here holds each tag once, in the order first
// met.
void AddOnce(skin::List& list, int value) {
  if (value && !list.contains(value)) list.add(value);
}

// Every profile of the record asked for its data of one kind, in one list.
std::vector<int> Data(int kind, FEATURE_RECORD* record) {
  // A record without skin parameters adds nothing to the list, so the result is then empty and
  // callers need no test of their own.
  skin::List list;
  SKIN_ask_parm_profiles(kind, record, list.slot());
  return list.values();
}

// --- the registered callbacks
int SkinRmUnusedRefs(FEATURE_RECORD* record, Vorn::OM::Set*) {
  skin::List list1, list2;
  // The two lists handed to the parameter edit are what the association edit then works from, so
  // the second call is made only if the first reported no error.
  const int error = SKIN_edit_parms(record, list1.get(), list2.get());
  if (error == 0) SKIN_edit_profile_assoc(record, list1.get(), list2.get());
  return error;
}

int SkinDelete(FEATURE_RECORD* record) {
  // The links must go first: they are found by walking the profiles, and the deletion below
  // empties the arrays that hold them.
  SKIN_fix_up_usedby_links(2, record);
  SKIN_delete_feature_record(1, 1, record);
  return 0;
}

// Moves a parameter object of the plain SKIN_PARMS class into the class for its kind and puts it
// on the record. An object already in a concrete class is not moved, so a second run creates
// nothing new.
int SkinPartConvert(FEATURE_RECORD* record, int version) {
  SKIN_PARMS* p = skin::ParmsOf(record);
  if (!p) return 0;
  // Done before the class test, so objects already in a concrete class are corrected too, and
  // before the move, which carries the byte over. For a part version of 42, an algorithm version
  // of 41 becomes 32 while 39 stays as it is.
  if (version < 43 && skin::Version(p) >= 40) OM_set_byte(p, SKIN_PARMS::algorithm_versionAttId, 32);
  if (OM_ask_object_class(p) != Vorn::SKIN_PARMSClassId) return 0;
  int cls = 0;
  switch (skin::Kind(p)) {
    case 1: cls = Vorn::FF_SWEPT_PARMSClassId; break;
    case 2: cls = Vorn::FF_V10_CURVE_MESH_PARMSClassId; break;
    case 3: cls = Vorn::FF_V10_THRU_CURVE_PARMSClassId; break;
    case 4: cls = Vorn::FF_RULED_PARMSClassId; break;
    case 5: cls = Vorn::FF_BOUNDED_PLANE_PARMSClassId; break;
    default: return 0;
  }
  OM_object_t* made = CM_create_object(cls);
  if (!made) return 0;
  // This empties the fields it moves out of p. The record is then pointed at the new object before
  // p is deleted, so it never refers to a deleted one.
  SKIN_PARMS_copy_parms(p, static_cast<Vorn::FEATURE_PARMS*>(made));
  OM_set_pointer(record, FEATURE_RECORD::parmsAttId, made);
  OM_delete_object(p);
  return 0;
}

int SkinProcessDeleteLinks(FEATURE_RECORD* record, bool flag, Vorn::OM::Set* deleted) {
  // A record already in the set needs no further work, and this test also keeps it from being
  // handled twice.
  if (!deleted || deleted->IsMember(record->GetTag())) return 0;
  if (!SKIN_has_section_builders(record))
    return FMI_invoke_process_delete_links_as_class(record, Vorn::FEATURE_PARMSClassId, flag, deleted);
  // Adding the record's own tag lets the deletion spread: a feature processed later with the same
  // set finds this one among the deleted. The return value stays 0 either way; the set carries the
  // answer.
  if (SKIN_process_delete_links(record, flag, deleted)) deleted->Insert(record->GetTag());
  return 0;
}

int SkinCheck(FEATURE_RECORD* record, Vorn::OM::OM_check_control_s* control) {
  SKIN_PARMS* p = skin::ParmsOf(record);
  // Only kind 4, the one that becomes FF_RULED_PARMS in SkinPartConvert, is checked here. Any
  // finding is reported as 5.
  if (p && skin::Kind(p) == 4 && SKIN_check_skin_parms(record, control) != 0) return 5;
  return 0;
}

int SkinUiParents(FEATURE_RECORD* record, CMCP_parent_select_c** parents, int* count) {
  SKIN_PARMS* p = skin::ParmsOf(record);
  // Without section builders there is nothing to list string by string, so the general feature
  // method answers instead.
  if (!p || Data(14, record).empty()) return FMI_invoke_ui_parents_as_class(record, Vorn::FEATURE_PARMSClassId, parents, count);
  int alignment = 0;
  const bool by_points = SKIN_ask_alignment_method(p, &alignment) && alignment == 6;
  const int kind = skin::Kind(p);
  const unsigned part = static_cast<unsigned>(PART_ask_part_of_object(record->GetTag()));
  int error = 0;
  // Once one call has failed, later ones do nothing, so error keeps the first failure. A missing
  // string is skipped without being an error.
  const auto add = [&](const char* label, logical end, CM_profile* profile) {
    if (error == 0 && profile) error = CMP_ask_section_ui_parents(label, part, end, profile, 4, 5, 111, parents, count);
  };
  const int n = skin::SectionCount(p);
  for (int i = 0; i < n; ++i) {
    // The end flag marks outer sections: for kind 2 with four sections these are indexes 0 and 3,
    // for kind 4 index 0 alone. Alignment method 6 turns the flag off for all of them.
    const bool end = !by_points && ((kind == 4 && i == 0) || (kind == 2 && (i == 0 || i == n - 1)));
    add("Section", end, skin::Section(p, i));
  }
  for (int i = 0; i < skin::GuideCount(p); ++i) add("Guide", false, skin::Guide(p, i));
  add("Spine", false, skin::Spine(p));
  add("Orientation", false, skin::Orient(p));
  if (error == 0 && p->orient_smart_dir && CMCP_IsValidSoToExposeInUi(p->orient_smart_dir))
    CMCP_ask_so_ui_parents(p->orient_smart_dir, record->GetTag(), true, "Orientation Vector",
                           SO_IsSoInternal(p->orient_smart_dir), -1, -1, parents, count);
  add("Scale", false, skin::Scale(p));
  skin::ForEachLaw(p, [&](Vorn::MODL_law* law) {
    if (error == 0) error = MODL_law_ask_section_ui_parents(part, law, 4, 5, 111, parents, count);
  });
  // A failure may come after some parents were already added, so the partial array is freed and
  // the caller gets null and 0 rather than half a list.
  if (error != 0) {
    CMCP_free_cmcp_parent_select_array(*parents, *count);
    *parents = nullptr;
    *count = 0;
  }
  return error;
}

int SkinCopy(FEATURE_RECORD* record, Vorn::CMCP_closure* closure, FEATURE_RECORD* copy) {
  // The general method is named by class on purpose: calling through the record's own class could
  // lead straight back into this function.
  if (const int code = FMI_invoke_copy_as_class(record, Vorn::FEATURE_PARMSClassId, closure, copy)) return code;
  SKIN_PARMS* p = skin::ParmsOf(copy);
  if (!p) return 0;
  // A studio surface's copy takes its side faces from its own collectors.
  if (OM_is_subclass(OM_ask_object_class(p), Vorn::GENERAL_SURF_parmsClassId) && skin::Version(p) >= 44) {
    auto* studio = static_cast<Vorn::GENERAL_SURF_parms*>(static_cast<OM_object_t*>(p));
    using G = Vorn::GENERAL_SURF_parms;
    int types[4] = {0, 0, 0, 0};
    tag_t collectors[4] = {0, 0, 0, 0};
    // Either stored array may be shorter than four. Sides beyond its length keep 0, so the call
    // below can count on four entries in both arrays.
    for (int k = 0; k < 4; ++k) {
      if (k < OM_vask_array_length(studio, G::ctypeAttId)) types[k] = OM_ask_int_elem(studio, G::ctypeAttId, k);
      if (k < OM_vask_array_length(studio, G::constraint_collectorsAttId))
        collectors[k] = OM_ask_tag_elem(studio, G::constraint_collectorsAttId, k);
    }
    if (const int code = studio_surface_sides_from_collectors(copy, studio, types, collectors)) return code;
  }
  return p->CopyChecker();
}

int SkinReplaceParents(FEATURE_RECORD* record, Vorn::OM_tag_map* map) {
  return FMI_invoke_replace_parents_as_class(record, Vorn::FEATURE_PARMSClassId, map);
}

// --- the swept feature's own methods
int ff_swept_ask_exps(FEATURE_RECORD* record, Vorn::EXP_expression*** exps, char*** names, int* count) {
  *exps = nullptr;
  *names = nullptr;
  *count = 0;
  Vorn::EXP_expression** base = nullptr;
  char** base_names = nullptr;
  int n_base = 0;
  // The expressions come in three groups, joined in a fixed order: those of the general skin
  // method, those of the first law, then those of a later law.
  FMI_invoke_ask_exps_as_class(record, Vorn::SKIN_PARMSClassId, &base, &base_names, &n_base);
  struct Group {
    Vorn::EXP_expression** exps = nullptr;
    char** names = nullptr;
    int count = 0;
  } laws[2];
  if (SKIN_PARMS* p = skin::ParmsOf(record))
    for (int i = 0; i < skin::LawCount(p); ++i)
      if (Vorn::MODL_law* law = skin::Law(p, i)) {
        // Law 0 has a group to itself and all later laws share the second. The count test means
        // that the first of these to yield expressions fills the group, and the rest are not
        // asked.
        Group& g = laws[i == 0 ? 0 : 1];
        if (g.count == 0) MODL_law_ask_pm_exp(law, &g.exps, &g.names, &g.count);
      }
  const int total = n_base + laws[0].count + laws[1].count;
  if (total > 0) {
    *exps = static_cast<Vorn::EXP_expression**>(SM_alloc(sizeof(Vorn::EXP_expression*) * total));
    *names = static_cast<char**>(SM_alloc(sizeof(char*) * total));
    // k runs on across the three calls, so the groups lie end to end. With 3 base expressions and
    // laws giving 2 and 1, total is 6 and they fill slots 0 to 2, 3 to 4, and 5.
    int k = 0;
    const auto append = [&](Vorn::EXP_expression** e, char** nm, int n) {
      for (int i = 0; i < n; ++i, ++k) (*exps)[k] = e[i], (*names)[k] = nm[i];
    };
    append(base, base_names, n_base);
    append(laws[0].exps, laws[0].names, laws[0].count);
    append(laws[1].exps, laws[1].names, laws[1].count);
    *count = total;
  }
  // Only the arrays are freed here. The expressions and name strings they pointed to now belong to
  // the joined arrays, so freeing them as well would leave the caller with dead pointers.
  SM_free(base);
  SM_free(base_names);
  for (Group& g : laws) SM_free(g.exps), SM_free(g.names);
  return 0;
}

// The sense of a copied string whose first curve moved to another object.
void ff_swept_fix_string_sense(tag_t old_tag, tag_t new_tag, int sense, CM_profile* profile) {
  if (!profile) return;
  double point[3] = {0, 0, 0};
  int flipped = 0, flag = 0;
  // No pick point on the new object means no way to tell its direction, so the string keeps the
  // flag it has.
  if (!CMCP_ask_object_pick_point(old_tag, new_tag, point, &flipped, &flag)) return;
  // The sense is that of the old string, 1 or -1, and a flipped curve negates it. An old string
  // that was reversed (-1) on a flipped curve gives 1, so the reversed bit is cleared; on an
  // unflipped curve it stays -1 and the bit is set.
  if (flipped == 1) sense = -sense;
  const int flags = sense == -1 ? (profile->flags | CMP_PROFILE_reversed) : (profile->flags & ~CMP_PROFILE_reversed);
  // Writing only on a real change avoids a needless attribute update.
  if (flags != profile->flags) OM_set_int(profile, CM_profile::flagsAttId, flags);
}

// The first curve stands for the whole string when its direction is worked out. 0 means no profile
// or no curves, and callers skip such strings.
tag_t FirstCurve(CM_profile* profile) {
  return profile && OM_vask_array_length(profile, CM_profile::grefAttId) > 0
             ? OM_ask_tag_elem(profile, CM_profile::grefAttId, 0)
             : 0;
}

int SenseOf(CM_profile* profile) { return profile && (profile->flags & CMP_PROFILE_reversed) ? -1 : 1; }

int ff_swept_copy(FEATURE_RECORD* from, Vorn::CMCP_closure* closure, FEATURE_RECORD* to) {
  if (const int code = FMI_invoke_copy_as_class(from, Vorn::FEATURE_PARMSClassId, closure, to)) return code;
  SKIN_PARMS* target = skin::ParmsOf(to);
  SKIN_PARMS* source = skin::ParmsOf(from);
  if (!target || !source) return 0;
  // This method replaces SkinCopy for swept features and calls the general copy directly, so it
  // has to run the copy checker itself.
  if (const int code = target->CopyChecker()) return code;
  // A feature with this version bit and section builders needs no sense repair from here;
  // ff_swept_replace_parents applies the same test.
  if ((FREC_ask_frec_version(from) & 0x1000) && SKIN_has_section_builders(from)) return 0;
  Vorn::OM_tag_map* map = closure ? closure->TagMap() : nullptr;
  const auto fix = [&](bool guides) {
    // Source and copy are paired by index, so the smaller count is the limit: with 3 guides in the
    // source and 2 in the copy, only indexes 0 and 1 are visited.
    const int n = std::min(guides ? skin::GuideCount(source) : skin::SectionCount(source),
                           guides ? skin::GuideCount(target) : skin::SectionCount(target));
    for (int i = 0; i < n; ++i) {
      CM_profile* s = guides ? skin::Guide(source, i) : skin::Section(source, i);
      const tag_t first = FirstCurve(s);
      // Curves that the map does not mention were not replaced, so their strings keep their sense.
      // Without a closure there is no map and nothing is changed.
      const tag_t mapped = first && map ? OM_lookup_in_tag_map(map, first) : 0;
      if (mapped) ff_swept_fix_string_sense(first, mapped, SenseOf(s), guides ? skin::Guide(target, i) : skin::Section(target, i));
    }
  };
  fix(true);
  fix(false);
  return 0;
}

int ff_swept_replace_parents(FEATURE_RECORD* record, Vorn::OM_tag_map* map) {
  if ((FREC_ask_frec_version(record) & 0x1000) && SKIN_has_section_builders(record))
    return FMI_invoke_replace_parents_as_class(record, Vorn::FEATURE_PARMSClassId, map);
  SKIN_PARMS* p = skin::ParmsOf(record);
  if (!p) return 0;
  // What has to be remembered about a string before its parents are replaced. Afterwards the
  // profile may already hold the new curve, and the map can be asked only with the old tag.
  struct Held {
    bool guide;
    int index;
    tag_t first;
    int sense;
  };
  std::vector<Held> held;
  for (int i = 0; i < skin::GuideCount(p); ++i)
    held.push_back({true, i, FirstCurve(skin::Guide(p, i)), SenseOf(skin::Guide(p, i))});
  for (int i = 0; i < skin::SectionCount(p); ++i)
    held.push_back({false, i, FirstCurve(skin::Section(p, i)), SenseOf(skin::Section(p, i))});
  // The order is fixed: senses and first curves are read above, the general method swaps the
  // parents here, and the loop below repairs the senses from the saved values.
  if (const int code = FMI_invoke_replace_parents_as_class(record, Vorn::FEATURE_PARMSClassId, map)) return code;
  for (const Held& h : held) {
    const tag_t mapped = h.first && map ? OM_lookup_in_tag_map(map, h.first) : 0;
    if (!mapped) continue;
    // The counts are read again because the replacement may have changed them. An index that no
    // longer exists gives null, which ff_swept_fix_string_sense ignores.
    CM_profile* now = h.guide ? (h.index < skin::GuideCount(p) ? skin::Guide(p, h.index) : nullptr)
                              : (h.index < skin::SectionCount(p) ? skin::Section(p, h.index) : nullptr);
    ff_swept_fix_string_sense(h.first, mapped, h.sense, now);
  }
  return 0;
}

// Moves a pointer array from one object to the other (both logged).
void MoveArray(OM_object_t* from, OM_object_t* to, const Vorn::OM::AttributeId& attribute) {
  // The pointers are read into a vector first, since setting the source length to 0 loses them.
  // Emptying the source before filling the target means the two objects never hold the same
  // pointers at once.
  const int n = OM_vask_array_length(from, attribute);
  std::vector<OM_object_t*> values;
  for (int i = 0; i < n; ++i) values.push_back(OM_ask_pointer_elem(from, attribute, i));
  OM_set_array_length(from, attribute, 0);
  OM_set_array_length(to, attribute, n);
  for (int i = 0; i < n; ++i) OM_set_pointer_elem(to, attribute, i, values[static_cast<size_t>(i)]);
}

}  // namespace

extern "C" {

// --- record queries
int SKIN_is_a_skin_frec(FEATURE_RECORD* record) { return skin::ParmsOf(record) ? 1 : 0; }

int SKIN_is_a_solid_body(FEATURE_RECORD* record) {
  SKIN_PARMS* p = skin::ParmsOf(record);
  return p ? SKIN_ask_body_type(p) : 0;
}

int SKIN_ask_algorithm_version(FEATURE_RECORD* record) {
  SKIN_PARMS* p = skin::ParmsOf(record);
  return p ? skin::Version(p) : 0;
}

// Twice the first tolerance of the feature: a stored value of 0.01 gives 0.02.
double SKIN__ask_knit_tolerance(SKIN_PARMS* parms) { return 2.0 * skin::Tol(parms, 0); }

// The first argument is not used. A record without skin parameters gives 0.0.
double SKIN_ask_dist_tolerance(int, FEATURE_RECORD* record) {
  SKIN_PARMS* p = skin::ParmsOf(record);
  return p ? SKIN__ask_knit_tolerance(p) : 0.0;
}

bool SKIN_can_use_section_builders(FEATURE_RECORD* record) {
  SKIN_PARMS* p = skin::ParmsOf(record);
  if (!p) return false;
  const int kind = skin::Kind(p);
  // Needs both the record's version bit and a kind from 1 to 4, so kind 5, the bounded plane,
  // answers false here whatever its version.
  return (FREC_ask_frec_version(record) & 0x200) != 0 && kind >= 1 && kind <= 4;
}

bool SKIN_has_section_builders(FEATURE_RECORD* record) {
  return SKIN_can_use_section_builders(record) && !Data(14, record).empty();
}

bool SKIN_can_edit_curves(FEATURE_RECORD* record) {
  if (!skin::ParmsOf(record)) return false;
  const std::vector<int> builders = Data(14, record);
  // Without section builders, one plain object in any string is enough. With builders, the answer
  // depends on their inputs instead, and the plain objects are not looked at.
  if (builders.empty()) return !Data(5, record).empty();
  for (int builder : builders) {
    auto* section = ObjectOf<Vorn::SC_section>(static_cast<tag_t>(builder), Vorn::SC_section::ThisClassId);
    if (!section) continue;
    int n = 0;
    Vorn::PoolArray<tag_t> inputs;
    SC_section_ask_inputs(section, &n, inputs.out());
    // RM_is_entity has to stand first, as it keeps es0017 from being asked about an input that is
    // not an entity.
    for (int i = 0; i < n; ++i)
      if (RM_is_entity(inputs[i]) && es0017(inputs[i]) == 1) return true;
  }
  return false;
}

// Adds to result without clearing it. Builders are gathered in a set first, so one shared by
// several strings or laws is looked up once; builders without an image in the map are left out.
void SKIN_find_mapped_scs_in_profiles(FEATURE_RECORD* record, const Vorn::OM_tag_map* map, Vorn::OM::Set* result) {
  SKIN_PARMS* p = skin::ParmsOf(record);
  if (!p || !map || !result) return;
  Vorn::TagSetHolder builders;
  skin::ForEachProfile(p, [&](CM_profile* profile) { CMP_ask_section_builder(profile, builders.get()); });
  skin::ForEachLaw(p, [&](Vorn::MODL_law* law) { MODL_law_ask_section_builders(law, builders.get()); });
  int n = 0;
  Vorn::PoolArray<tag_t> tags;
  OM_flatten_tag_set(builders.get(), &n, tags.out());
  for (int i = 0; i < n; ++i)
    if (const tag_t image = OM_lookup_in_tag_map(map, tags[i])) OM_insert_into_tag_set(result, image);
}

int SKIN_update_profiles_from_scs(FEATURE_RECORD* record, const double* tolerances, Vorn::OM::Set* builders) {
  SKIN_PARMS* p = skin::ParmsOf(record);
  if (!p) return 0;
  const bool bounded_plane = OM_is_subclass(OM_ask_object_class(p), Vorn::FF_BOUNDED_PLANE_PARMS::ThisClassId);
  // Older features attempt every profile whatever a rebuild answers.
  const bool failures_count = skin::Version(p) >= 90;
  int result = 0;
  const auto rebuild = [&](CM_profile* profile) {
    // Nothing to rebuild counts as success. Only the first collector is compared with the set, so
    // a profile whose builder is not in it is left alone and answers 0.
    if (!profile || !builders || OM_vask_array_length(profile, CM_profile::collectorsAttId) == 0) return 0;
    const tag_t first = OM_ask_tag_elem(profile, CM_profile::collectorsAttId, 0);
    if (!OM_is_member_of_set(builders, first)) return 0;
    CM_profile* slot = profile;
    return CMP_build_cm_profile_from_section_builder(first, bounded_plane, false, tolerances, false,
                                                     (profile->flags & 0x40) ? 1 : 2, &slot);
  };
  const auto step = [&](CM_profile* profile, bool keep_alignment) {
    if (result != 0 || !profile) return;
    std::vector<int> index;
    std::vector<double> parms;
    // The alignment data is saved before the rebuild and written back after it whatever the
    // status, so a failed rebuild does not cost a section its alignment. Other strings are rebuilt
    // without this.
    if (keep_alignment) {
      for (int i = 0; i < OM_vask_array_length(profile, CM_profile::align_indexAttId); ++i)
        index.push_back(OM_ask_int_elem(profile, CM_profile::align_indexAttId, i));
      for (int i = 0; i < OM_vask_array_length(profile, CM_profile::align_parmsAttId); ++i)
        parms.push_back(OM_ask_real_elem(profile, CM_profile::align_parmsAttId, i));
    }
    const int status = rebuild(profile);
    if (keep_alignment) {
      OM_set_array_length(profile, CM_profile::align_indexAttId, static_cast<int>(index.size()));
      for (size_t i = 0; i < index.size(); ++i)
        OM_set_int_elem(profile, CM_profile::align_indexAttId, static_cast<int>(i), index[i]);
      OM_set_array_length(profile, CM_profile::align_parmsAttId, static_cast<int>(parms.size()));
      for (size_t i = 0; i < parms.size(); ++i)
        OM_set_real_elem(profile, CM_profile::align_parmsAttId, static_cast<int>(i), parms[i]);
    }
    if (failures_count) result = status;
  };
  for (int i = 0; i < skin::SectionCount(p); ++i) step(skin::Section(p, i), true);
  for (int i = 0; i < skin::GuideCount(p); ++i) step(skin::Guide(p, i), false);
  step(skin::Spine(p), false);
  step(skin::Orient(p), false);
  step(skin::Scale(p), false);
  return result;
}

// --- walks
void SKIN__ask_parm_profiles(int kind, SKIN_PARMS* parms, int* list) {
  if (!parms || !list) return;
  // A list is created only if the caller passes 0; otherwise the values are appended, which lets
  // several queries share one list. The caller owns the list in both cases.
  if (*list == 0) KI_crlist(10001, list);
  skin::ForEachProfile(parms, [&](CM_profile* profile) {
    // Kind 0 asks for the profiles themselves and is answered here with their tags; other kinds
    // are passed on to each profile.
    if (kind == 0) {
      const int tag = static_cast<int>(OM_ask_object_tag(profile));
      KI_ptinli(*list, 0, 1, &tag);
    } else {
      CMP_ask_data(kind, profile, list);
    }
  });
}

void SKIN_ask_parm_profiles(int kind, FEATURE_RECORD* record, int* list) {
  if (SKIN_PARMS* p = skin::ParmsOf(record)) SKIN__ask_parm_profiles(kind, p, list);
}

// Gathers everything the feature depends on, each tag once. For an edge or face reference both the
// reference and the features owning the geometry are added, so a dependency on the feature is seen
// even if only its edge was picked. The caller owns the new list, which is empty if there are no
// parents.
void SKIN_ask_parent_features(FEATURE_RECORD* record, int* list) {
  skin::List result;
  for (int item : Data(8, record))
    if (IsRecordTag(static_cast<tag_t>(item))) AddOnce(result, item);
  for (int item : Data(9, record)) {
    AddOnce(result, item);
    if (auto* eref = ObjectOf<Vorn::EDGE_REFERENCE>(static_cast<tag_t>(item), Vorn::EDGE_REFERENCE::ThisClassId)) {
      EREF_edge_label_s_t label{};
      EREF_ask_edge_label_of_eref(eref, &label);
      if (label.frec1) AddOnce(result, static_cast<int>(label.frec1->GetTag()));
      // An edge between two faces of one feature names the same record twice, so the second is
      // looked at only if it differs.
      if (label.frec2 && label.frec2 != label.frec1) AddOnce(result, static_cast<int>(label.frec2->GetTag()));
    }
  }
  for (int item : Data(12, record)) {
    AddOnce(result, item);
    if (auto* fref = ObjectOf<Vorn::FACE_REFERENCE>(static_cast<tag_t>(item), Vorn::FACE_REFERENCE::ThisClassId))
      if (FEATURE_RECORD* owner = FREF_ask_frec_of_fref(fref)) AddOnce(result, static_cast<int>(owner->GetTag()));
  }
  for (int item : Data(5, record)) AddOnce(result, item);
  for (int item : Data(14, record)) AddOnce(result, item);
  *list = result.release();
}

void SKIN__fix_up_usedby_links(int status, int items, FEATURE_RECORD* record) {
  for (int item : skin::ListValues(items)) CMP_fix_up_usedby_link(status, static_cast<tag_t>(item), record);
}

void SKIN_fix_up_usedby_links(int status, FEATURE_RECORD* record) {
  SKIN_PARMS* p = skin::ParmsOf(record);
  if (!p) return;
  // Links are kept for face references (12) and edge references (9). Each kind gets a fresh list,
  // so no item is handled under both.
  for (int kind : {12, 9}) {
    skin::List items;
    SKIN_ask_parm_profiles(kind, record, items.slot());
    SKIN__fix_up_usedby_links(status, items.get(), record);
  }
  Vorn::MODL_law* laws[2];
  // laws is not initialised, so it may be read only after SKIN_ask_law_exist has answered yes, and
  // a single entry can still be null.
  if (skin::Version(p) != 0 && SKIN_ask_law_exist(p, laws))
    for (Vorn::MODL_law* law : laws)
      if (law) MODL_law_fix_up_links(status, record, law);
}

void SKIN_delete_gref_from_profile(FEATURE_RECORD* record, tag_t geometry) {
  SKIN_PARMS* p = skin::ParmsOf(record);
  if (!p) return;
  for (int i = 0; i < skin::SectionCount(p); ++i) CMP_delete_gref_from_profile(skin::Section(p, i), geometry);
  for (int i = 0; i < skin::GuideCount(p); ++i) CMP_delete_gref_from_profile(skin::Guide(p, i), geometry);
  for (CM_profile* c : {skin::Spine(p), skin::Orient(p), skin::Scale(p)})
    if (c) CMP_delete_gref_from_profile(c, geometry);
}

// Takes the strings, and in most modes the laws, off the parameter object and deletes them.
// with_collectors decides whether the section builders behind them go as well. The record and the
// parameter object themselves remain.
void SKIN_delete_feature_record(int mode, int with_collectors, FEATURE_RECORD* record) {
  SKIN_PARMS* p = skin::ParmsOf(record);
  if (!p) return;
  const auto remove = [&](CM_profile* profile) {
    if (!profile) return;
    if (with_collectors)
      CMP_delete_profile_and_collectors(mode, record, profile);
    else
      CMP_delete_profile(mode, record, profile);
  };
  for (const Vorn::OM::AttributeId* a : {&SKIN_PARMS::profileAttId, &SKIN_PARMS::trajectoryAttId}) {
    const int n = OM_vask_array_length(p, *a);
    for (int i = 0; i < n; ++i) {
      auto* profile = Vorn::OM::AskPointerElemAs<CM_profile>(p, *a, i);
      // The slot is cleared before the profile is deleted, so the parameters never point at a
      // deleted profile, even while the deletion runs. The spine, orientation, scale and laws
      // below follow the same order.
      OM_set_pointer_elem(p, *a, i, nullptr);
      remove(profile);
    }
    OM_set_array_length(p, *a, 0);
  }
  for (const Vorn::OM::AttributeId* a : {&SKIN_PARMS::spineAttId, &SKIN_PARMS::orientAttId, &SKIN_PARMS::scaleAttId}) {
    auto* profile = Vorn::OM::AskPointerAs<CM_profile>(p, *a);
    if (!profile) continue;
    OM_set_pointer(p, *a, nullptr);
    remove(profile);
  }
  Vorn::MODL_law* laws[2];
  // Mode 0 leaves the laws in place; only the strings are removed then.
  if (skin::Version(p) != 0 && mode != 0 && SKIN_ask_law_exist(p, laws)) {
    for (int i = 0; i < 2; ++i)
      if (laws[i]) {
        OM_set_pointer_elem(p, SKIN_PARMS::surf_lawsAttId, i, nullptr);
        if (with_collectors)
          MODL_law_pm_free_with_section_builder(laws[i]);
        else
          MODL_law_pm_free(laws[i]);
      }
  }
}

void SKIN_fix_up_post_load(FEATURE_RECORD* record) {
  SKIN_PARMS* p = skin::ParmsOf(record);
  if (!p) return;
  // The array lengths follow from the kind, so a feature loaded with shorter or longer arrays is
  // resized before other code indexes them by position.
  const int n = SKIN_ask_param_size(skin::Kind(p)), e = SKIN_ask_exp_size(skin::Kind(p));
  if (skin::ParamCount(p) != n) OM_set_array_length(p, SKIN_PARMS::paramsAttId, n);
  if (OM_vask_array_length(p, SKIN_PARMS::expsAttId) != e) OM_set_array_length(p, SKIN_PARMS::expsAttId, e);
  Vorn::MODL_law* laws[2];
  if (skin::Version(p) != 0 && SKIN_ask_law_exist(p, laws))
    for (Vorn::MODL_law* law : laws)
      if (law) MODL_law_fix_up_links(3, record, law);
}

bool SKIN_process_delete_links(FEATURE_RECORD* record, bool flag, Vorn::OM::Set* deleted) {
  SKIN_PARMS* p = skin::ParmsOf(record);
  if (!p) return false;
  bool hit = false;
  // hit is tested first, so after the first string affected by the deletion no further profile or
  // law is asked, although the walk itself runs on.
  skin::ForEachProfile(p, [&](CM_profile* c) { hit = hit || CMP_process_delete_links(c, flag, deleted); });
  skin::ForEachLaw(p, [&](Vorn::MODL_law* l) { hit = hit || MODL_law_process_delete_links(l, flag, deleted); });
  if (hit) return true;
  // The orientation vector can depend on features of its own, which the strings and laws do not
  // reveal. Any of those parents in the deleted set counts as a hit.
  if (p->orient_smart_dir && SO_is_so(p->orient_smart_dir)) {
    Vorn::TagSetHolder parents;
    SO_ask_parent_frecs_1(p->orient_smart_dir, true, record, parents.get());
    int n = 0;
    Vorn::PoolArray<tag_t> tags;
    OM_flatten_tag_set(parents.get(), &n, tags.out());
    for (int i = 0; i < n; ++i)
      if (deleted->IsMember(tags[i])) return true;
  }
  return false;
}

void SKIN_adjust_profiles(FEATURE_RECORD* record, Vorn::OM::Set* deleted) {
  SKIN_PARMS* p = skin::ParmsOf(record);
  if (!p) return;
  skin::ForEachProfile(p, [&](CM_profile* c) { CMP_adjust_cm_profile(c, deleted); });
  skin::ForEachLaw(p, [&](Vorn::MODL_law* l) { MODL_law_adjust_law_parms(l, deleted); });
}

int SKIN_check_skin_parms(FEATURE_RECORD* record, Vorn::OM::OM_check_control_s* control) {
  // The parameters are fetched without skin::ParmsOf so that a null record, missing parameters and
  // parameters of the wrong class can all be reported instead of passed over.
  SKIN_PARMS* p = record ? static_cast<SKIN_PARMS*>(FREC_ask_parms_of_frec(record)) : nullptr;
  if (!p || !skin::IsSkinParms(p)) {
    OM_check_message(control, "The SKIN_PARMS of feature &%p is NULL", static_cast<void*>(record));
    return 5;
  }
  int status = 0;
  // Empty means no string and no law at all; a single spine or law is enough to avoid the message.
  if (skin::GuideCount(p) == 0 && skin::SectionCount(p) == 0 && !p->spine && !p->orient && !p->scale &&
      skin::LawCount(p) == 0) {
    OM_check_message(control, "The SKIN_PARMS of feature &%p is empty", static_cast<void*>(record));
    status = 5;
  }
  // A suppressed feature is still checked for being empty, but its strings and laws are not
  // examined.
  if (SUP_is_feature_suppressed(record)) return status;
  for (int i = 0; i < skin::GuideCount(p); ++i)
    if (!CMP_is_valid_cm_profile(skin::Guide(p, i))) {
      // Indexes in these messages count from 0, so the first guide is reported as the 0-th. The
      // check goes on after a finding, so one run reports every corrupted string and law.
      OM_check_message(control, "The %d-th object of Trajectory of feature &%p is corrupted", i, static_cast<void*>(record));
      status = 5;
    }
  for (int i = 0; i < skin::SectionCount(p); ++i)
    if (!CMP_is_valid_cm_profile(skin::Section(p, i))) {
      OM_check_message(control, "The %d-th object of Profile of feature &%p is corrupted", i, static_cast<void*>(record));
      status = 5;
    }
  const struct {
    CM_profile* profile;
    const char* text;
  } singles[] = {{skin::Spine(p), "The Spine of feature &%p is corrupted"},
                 {skin::Orient(p), "The Orient of feature &%p is corrupted"},
                 {skin::Scale(p), "The Scale of feature &%p is corrupted"}};
  // These three strings are optional, so a null one is not a fault. Each text must keep exactly
  // one %p, since the record is the only argument passed.
  for (const auto& s : singles)
    if (s.profile && !CMP_is_valid_cm_profile(s.profile)) {
      OM_check_message(control, s.text, static_cast<void*>(record));
      status = 5;
    }
  for (int i = 0; i < skin::LawCount(p); ++i)
    if (Vorn::MODL_law* law = skin::Law(p, i))
      if (!MODL_law_is_valid_law_parms(law)) {
        OM_check_message(control, "The %d-th object of surf_laws of feature &%p is corrupted", i, static_cast<void*>(record));
        status = 5;
      }
  return status;
}

void SKIN_remove_collectors_from_parms(FEATURE_RECORD* record) {
  SKIN_PARMS* p = skin::ParmsOf(record);
  if (!p) return;
  skin::ForEachProfile(p, [](CM_profile* c) { CMP_remove_collectors_from_cm_profile(c); });
  skin::ForEachLaw(p, [](Vorn::MODL_law* l) { MODL_law_remove_collectors_from_law_parms(l); });
}

// --- moving parameters into a concrete class
void FREE_FORM_FEATURE_PARMS_copy_parms(Vorn::FEATURE_PARMS* from, Vorn::FEATURE_PARMS* to) {
  using F = Vorn::FREE_FORM_FEATURE_PARMS;
  // Despite the name this is a move: each field is reset in the source once it has been read, so
  // from is left empty and can be deleted without sharing anything moved here.
  OM_set_int(to, F::methodAttId, OM_ask_int(from, F::methodAttId));
  OM_set_int(from, F::methodAttId, 0);
  for (int i = 0; i < 3; ++i) {
    OM_object_t* t = OM_ask_pointer_elem(from, F::tolAttId, i);
    OM_set_pointer_elem(from, F::tolAttId, i, nullptr);
    OM_set_pointer_elem(to, F::tolAttId, i, t);
  }
  OM_set_short(to, F::senseAttId, OM_ask_short(from, F::senseAttId));
  OM_set_short(from, F::senseAttId, 0);
  // The parameters are plain integers, so they are copied one by one and the source is emptied
  // afterwards; only pointer arrays need MoveArray.
  const int n = OM_vask_array_length(from, F::paramsAttId);
  OM_set_array_length(to, F::paramsAttId, n);
  for (int i = 0; i < n; ++i) OM_set_int_elem(to, F::paramsAttId, i, OM_ask_int_elem(from, F::paramsAttId, i));
  OM_set_array_length(from, F::paramsAttId, 0);
  MoveArray(from, to, F::expsAttId);
  OM_set_int(to, F::hi_face_labelAttId, OM_ask_int(from, F::hi_face_labelAttId));
  OM_set_int(from, F::hi_face_labelAttId, 0);
  OM_set_byte(to, F::algorithm_versionAttId, OM_ask_byte(from, F::algorithm_versionAttId));
  OM_set_byte(from, F::algorithm_versionAttId, 0);
}

void SKIN_PARMS_copy_parms(Vorn::FEATURE_PARMS* from, Vorn::FEATURE_PARMS* to) {
  FREE_FORM_FEATURE_PARMS_copy_parms(from, to);
  MoveArray(from, to, SKIN_PARMS::profileAttId);
  MoveArray(from, to, SKIN_PARMS::trajectoryAttId);
  for (const Vorn::OM::AttributeId* a : {&SKIN_PARMS::spineAttId, &SKIN_PARMS::orientAttId, &SKIN_PARMS::scaleAttId}) {
    // The pointer is taken off the source before the target gets it, as in MoveArray, so a profile
    // never has two holders.
    OM_object_t* o = OM_ask_pointer(from, *a);
    OM_set_pointer(from, *a, nullptr);
    OM_set_pointer(to, *a, o);
  }
  MoveArray(from, to, SKIN_PARMS::surf_lawsAttId);
}

// --- registration
void SKIN_init_method(void) {
  // Registered on the base class of the family. A concrete class can replace single entries, as
  // FF_SWEPT_init_method does for copying and replacing parents.
  const int c = Vorn::SKIN_PARMSClassId;
  FMI_set_rm_unused_refs(c, SkinRmUnusedRefs);
  FMI_set_delete(c, SkinDelete);
  FMI_set_part_convert(c, SkinPartConvert);
  FMI_set_process_delete_links(c, SkinProcessDeleteLinks);
  FMI_set_check(c, SkinCheck);
  FMA_set_can_remove_unused_refs(c, true);
  FMI_set_ui_parents(c, SkinUiParents);
  FMI_set_copy(c, SkinCopy);
  FMI_set_replace_parents(c, SkinReplaceParents);
  SKIN_register_dialog_creator();
}

void FF_SWEPT_init_method(void) {
  // Copying and replacing parents differ for a swept feature because its strings may need their
  // sense repaired when the curves change; its expressions differ because the laws add their own.
  const int c = Vorn::FF_SWEPT_PARMSClassId;
  FMI_set_ask_exps(c, ff_swept_ask_exps);
  FMI_set_copy(c, ff_swept_copy);
  FMI_set_replace_parents(c, ff_swept_replace_parents);
}

}  // extern "C"
