// The feature methods of the constrained through-curves and curve-mesh
// features: deletion, parents, deleted links, the body with the record's
// placement, name, unused references, checks, part conversion into the
// concrete classes, dialog parents with the constraint faces, and copy.

#include <cstring>
#include <vector>

#include "docshape/section.h"
#include "document/part.h"
#include "featurebase/boolean.h"
#include "featurebase/bref.h"
#include "featurebase/cmcp.h"
#include "featurebase/diagnostic.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "featurebase/host_features.h"
#include "featurebase/profile.h"
#include "featurebase/references.h"
#include "foundry/containers.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/services.h"
#include "ledger/ki.h"
#include "numerics/layouts.h"
#include "numerics/mtx4.h"
#include "numerics/scale.h"
#include "surfaces/freeform/skin_constr.h"
#include "surfaces/freeform/skin_internal.h"
#include "vorn/FF_CURVE_MESH_PARMS.h"
#include "vorn/FF_THRU_CURVE_PARMS.h"
#include "vorn/SKIN_CONSTR_feature_parms.h"

using Vorn::FEATURE_RECORD;
using Vorn::SKIN_CONSTR_feature_parms;
using C = Vorn::SKIN_CONSTR_feature_parms;

namespace {

// Behaviour callbacks for the features whose parameters are SKIN_CONSTR_feature_parms.
// SKIN_CONSTR_init_method hands them to the FMI tables under that class id, and each callback
// starts from a feature record and mostly works on the parameters found through MethodParms.
// Constraint faces live in two forms, collectors and a flat list of face references, so building
// and copying first refresh the list from the collectors. Deletion handling either prunes lost
// faces, marks the feature as deleted too, or turns it into a plain body feature. Return values
// are status codes, with 0 for success.
constexpr const char* kMethodsSource = "skin_constr_feature_methods";

// Answers null for a null record, for a record without parameters and for parameters of another
// class, so a single null test in the callers covers all three cases. Subclasses pass the test as
// well.
SKIN_CONSTR_feature_parms* MethodParms(FEATURE_RECORD* record) {
  OM_object_t* p = record ? FREC_ask_parms(record) : nullptr;
  return p && OM_is_subclass(OM_ask_object_class(p), Vorn::SKIN_CONSTR_feature_parmsClassId)
             ? static_cast<SKIN_CONSTR_feature_parms*>(p)
             : nullptr;
}

int ArrayLength(const OM_object_t* p, const Vorn::OM::AttributeId& a) { return OM_vask_array_length(p, a); }

// The two marrow body references when the marrow data are valid (an array
// of one entry raises the object manager's index error on the second).
bool MarrowBrefs(SKIN_CONSTR_feature_parms* p, OM_object_t* brefs[2]) {
  // Only the first entry is tested for, so a valid array is expected to hold both. When the answer
  // is false the output is left as it was, which is why callers preset it to null.
  if (!p || !p->marrow_algorithm || ArrayLength(p, C::marrow_brefAttId) < 1) return false;
  brefs[0] = OM_ask_pointer_elem(p, C::marrow_brefAttId, 0);
  brefs[1] = OM_ask_pointer_elem(p, C::marrow_brefAttId, 1);
  return true;
}

// Lets callers pass an empty marrow entry straight through; they test the root for null before
// they use it.
FEATURE_RECORD* RootOf(OM_object_t* bref) { return bref ? BREF_ask_root_frec_of_bref(bref) : nullptr; }

// Records a dependence on the face and also on the feature that owns the face reference, when
// there is one. An empty slot adds nothing.
void InsertFace(Vorn::OM::Set* set, OM_object_t* face) {
  if (!face) return;
  OM_insert_into_tag_set(set, OM_ask_object_tag(face));
  if (FEATURE_RECORD* owner = FREF_ask_frec_of_fref(static_cast<Vorn::FACE_REFERENCE*>(face)))
    OM_insert_into_tag_set(set, owner->GetTag());
}

// A null record counts as not in the set, so the result of RootOf can be tested directly.
bool InSet(Vorn::OM::Set* set, FEATURE_RECORD* record) {
  return record && OM_is_member_of_set(set, record->GetTag());
}

// --- the registered callbacks
int skin_constr_delete(FEATURE_RECORD* record) {
  // The collectors are found through the record's parameters, so they must be logged for deletion
  // before the record itself goes.
  SKIN_fix_up_usedby_links(2, record);
  skin_constr_delete_collectors(record);
  SKIN_delete_feature_record(1, true, record);
  return 0;
}

int skin_constr_ask_parents(FEATURE_RECORD* record, int, Vorn::OM::Set* dependence) {
  if (MACH__checking_level > 0 && !dependence) ERROR_assertion_failed(kMethodsSource, __LINE__, "dependence != NULL");
  SKIN_CONSTR_feature_parms* p = MethodParms(record);
  if (!p || !dependence) return 0;
  const int stored = ArrayLength(p, C::frefAttId);
  // Above version 1 a slot may hold several faces and numf gives the count of each, so the list
  // length is the sum: counts 2, 0, 1, 0 mean three entries. Older data hold one entry per slot,
  // null when unconstrained, and are walked by slot number instead.
  if (skin::Version(p) > 1) {
    int total = 0;
    for (int i = 0; i < ArrayLength(p, C::numfAttId); ++i) total += OM_ask_int_elem(p, C::numfAttId, i);
    for (int i = 0; i < total; ++i) InsertFace(dependence, OM_ask_pointer_elem(p, C::frefAttId, i));
  } else {
    const int slots = SKIN_ask_constraint_size(skin::Kind(p));
    for (int i = 0; i < slots && i < stored; ++i) InsertFace(dependence, OM_ask_pointer_elem(p, C::frefAttId, i));
  }
  // The collectors are added next to their faces, so the feature depends on the selection itself
  // and not just on the faces it gave last time.
  skin_constr_ask_collector_parents(record, dependence);
  ask_references_of_skin(record, 1, dependence);
  OM_object_t* brefs[2] = {nullptr, nullptr};
  if (MarrowBrefs(p, brefs))
    for (OM_object_t* b : brefs)
      if (FEATURE_RECORD* root = RootOf(b)) OM_insert_into_tag_set(dependence, root->GetTag());
  return 0;
}

// With flag false the record's own faces and profiles are not pruned and a feature that lost an
// input is only reported, by adding it to the set. With flag true it is repaired or converted
// where possible. A record that is already in the set needs no more work.
int skin_constr_process_delete_links(FEATURE_RECORD* record, bool flag, Vorn::OM::Set* deleted) {
  if (MACH__checking_level > 0 && !deleted) ERROR_assertion_failed(kMethodsSource, __LINE__, "delete_objects != NULL");
  if (!deleted || InSet(deleted, record)) return 0;
  SKIN_CONSTR_feature_parms* p = MethodParms(record);
  bool affected = false;
  // Records with bit 0x200 leave the profile check to SKIN_process_delete_links; for others,
  // losing a single parent feature counts as losing an input.
  if (FREC_ask_frec_version(record) & 0x200) {
    affected = SKIN_process_delete_links(record, flag, deleted);
  } else {
    int parents = 0;
    SKIN_ask_parent_features(record, &parents);
    for (int item : skin::ListValues(parents)) affected = affected || OM_is_member_of_set(deleted, static_cast<tag_t>(item));
    // The parent list is a kernel list that has to be released here; a zero tag means none was
    // made.
    if (parents) KI_delist(parents);
  }
  OM_object_t* brefs[2] = {nullptr, nullptr};
  const bool marrow = MarrowBrefs(p, brefs);
  // The collector query does more than answer: it also passes the deletion on to each live
  // collector. It runs only while no profile input is known to be lost. The marrow roots are
  // looked up last.
  if (!affected && !skin_constr_constraint_collector_deleted(record, flag, deleted) &&
      !(marrow && (InSet(deleted, RootOf(brefs[0])) || InSet(deleted, RootOf(brefs[1]))))) {
    if (flag) {
      // The feature survives, so just the deleted faces leave its slots and the profiles drop what
      // has gone.
      skin_constr_remove_deleted_faces(record, deleted);
      SKIN_adjust_profiles(record, deleted);
    }
    return 0;
  }
  // The feature lost an input.
  if (marrow)
    for (OM_object_t* b : brefs)
      if (FEATURE_RECORD* root = RootOf(b)) OM_insert_into_tag_set(deleted, root->GetTag());
  // Without permission to change the model, for a suppressed feature, or when
  // DELETE_CM_dumbify_feature says no, the feature follows its input into the deleted set.
  // Otherwise it continues below as a body without its defining curves.
  if (!flag || SUP_is_feature_suppressed(record) || !DELETE_CM_dumbify_feature()) {
    OM_insert_into_tag_set(deleted, record->GetTag());
    return 0;
  }
  // Sections and collectors are detached before the conversion, so the converted feature keeps no
  // link to the inputs that are going away.
  FREC_delete_sections_of_frec(record);
  FREC_delete_sc_of_frec(record);
  skin_constr_remove_collectors(record);
  // Taken before the conversion so that nothing reads p afterwards.
  const int version = p ? skin::Version(p) : 0;
  int error = 0;
  convert_to_brep_feature(record, &error);
  // A failed conversion falls back to deletion, so the feature is never left half converted and
  // still counted as alive.
  if (error != 0) OM_insert_into_tag_set(deleted, record->GetTag());
  else if (version > 62) Vorn::Diagnostic::CleanupDiagnostics();
  return 0;
}

// The slots' faces refreshed from their collectors, whose rules are
// evaluated against the model: a kernel failure there is answered as a code.
int RefreshConstraintFaces(SKIN_CONSTR_feature_parms* p) {
  return Vorn::Error::firewall(__FILE__, __LINE__, [p] { SKIN_CONSTR_set_constraint_faces(p); });
}

int skin_constr_create_body(FEATURE_RECORD* record, int, int* body) {
  *body = 0;
  // A suppressed feature succeeds with body 0, unless it is suppressed in the edu sense, in which
  // case it is still built.
  if (SUP_is_feature_suppressed(record) && !SUP_is_edu_suppressed_frec(record)) return 0;
  SKIN_CONSTR_feature_parms* p = MethodParms(record);
  // The build works from the stored face list, so that list is brought up to date first. Features
  // without collectors keep the faces they have.
  if (p && ArrayLength(p, C::constraint_collectorsAttId) > 0)
    if (const int code = RefreshConstraintFaces(p)) return code;
  const int rc = skin_constr_build_body(record, 1, body);
  // Only a positive code stops here. A negative one is kept, the body is still placed, and the
  // code is returned at the end.
  if (rc > 0) return rc;
  Vorn::Math::Placement placement = Vorn::Math::Placement::identity();
  cm_eval_transform(record, 1, 0, placement.m);
  // An identity placement needs no kernel transform, so the body is left untouched.
  if (MTX4_is_identity(placement.m)) return rc;
  // The placement's translation is in part units.
  for (int i : {3, 7, 11}) placement.m[i] *= pxsfac[0];
  int transform = 0;
  if (const int code = KI_cretfm(placement.m, &transform)) return code;
  const int code = KI_apptra(*body, transform);
  // The transform entity is temporary and is deleted whether or not applying it worked; the code
  // of the application is returned after that.
  KI_delent(transform);
  return code ? code : rc;
}

int skin_constr_ask_name(FEATURE_RECORD* record, char** name) {
  SKIN_CONSTR_feature_parms* p = MethodParms(record);
  // Missing parameters give kind 0, which ends in a null name with a success code, so callers have
  // to accept null.
  const int kind = p ? skin::Kind(p) : 0;
  *name = kind == 3 ? SM_string_copy("THRU_CURVE") : kind == 2 ? SM_string_copy("THRU_CURVE_MESH") : nullptr;
  return 0;
}

int skin_constr_rm_unused_refs(FEATURE_RECORD* record, Vorn::OM::Set*) {
  skin::List first, second;
  int pending = 0;
  // The two lists filled by the profile update are the input of the association edit, which is
  // therefore skipped when the update fails.
  const int rc = skin_constr_update_profiles(record, &pending, first.get(), second.get());
  if (rc == 0) SKIN_edit_profile_assoc(record, first.get(), second.get());
  return rc;
}

int skin_constr_populate_parms_from_sc(FEATURE_RECORD*, Vorn::SC_collector*, Vorn::OM::AttributeId, Vorn::OM::Object*,
                                       int, unsigned int*, int, unsigned int*) {
  return 0;
}

int skin_constr_check(FEATURE_RECORD* record, Vorn::OM::OM_check_control_s* control) {
  // Both checks run even when the first one finds something, so all messages reach the control. A
  // failure of the general skin check gives 5, otherwise the status of the face check stands.
  const int status = skin_constr_check_constraint_faces(record, control);
  return SKIN_check_skin_parms(record, control) != 0 ? 5 : status;
}

int skin_constr_part_convert(FEATURE_RECORD* record, int version) {
  SKIN_CONSTR_feature_parms* p = MethodParms(record);
  if (MACH__checking_level > 0 && record && FREC_ask_parms(record) && !p)
    ERROR_assertion_failed(kMethodsSource, __LINE__, "parms is a SKIN_CONSTR_feature_parms");
  if (!p) return 0;
  // Data from parts before version 43 that carry an algorithm version of 40 or more are set back
  // to 32. For example, part version 42 with algorithm version 41 gets 32, while 39 stays as it
  // is.
  if (version < 43 && skin::Version(p) >= 40) OM_set_byte(p, Vorn::SKIN_PARMS::algorithm_versionAttId, 32);
  const int kind = skin::Kind(p);
  if (kind == 2)
    for (int i = 0; i < ArrayLength(p, C::cfactorAttId); ++i) OM_set_real_elem(p, C::cfactorAttId, i, 0.0);
  // Must come before the class change below, so that collectors made here are moved along with the
  // rest. It also runs for objects that already have a concrete class.
  skin_constr_convert_faces_to_collectors(record);
  // Only an object of exactly the general class is replaced. Running the conversion again
  // therefore finds the concrete class and stops here.
  if (OM_ask_object_class(p) != Vorn::SKIN_CONSTR_feature_parmsClassId || (kind != 2 && kind != 3)) return 0;
  OM_object_t* made = CM_create_object(kind == 2 ? Vorn::FF_CURVE_MESH_PARMSClassId : Vorn::FF_THRU_CURVE_PARMSClassId);
  if (!made) return 0;
  // The order matters: the data are moved, the record is pointed at the new object, and only then
  // is the emptied old one deleted, so the record never refers to a deleted object.
  skin_constr_move_constraints(p, static_cast<SKIN_CONSTR_feature_parms*>(made));
  OM_set_pointer(record, FEATURE_RECORD::parmsAttId, made);
  OM_delete_object(p);
  return 0;
}

// The dialog's parent entry of a constraint slot's collector.
void FillCollectorEntry(tag_t collector, tag_t part, CMCP_parent_select_c* entry) {
  if (PART_ask_part_of_object(collector) != part) entry->partFlag = 3;
  entry->selection[0] = 63;
  entry->selection[1] = 16;
  entry->selection[2] = 1;
  entry->collectorClass = SC_ask_sc_class(collector);
}

int skin_constr_ui_parents(FEATURE_RECORD* record, CMCP_parent_select_c** parents, int* count) {
  SKIN_CONSTR_feature_parms* p = MethodParms(record);
  const tag_t part = PART_ask_part_of_object(record->GetTag());
  int n_items = 0;
  if (p) {
    // The profiles are only counted here; the count decides between the generic dialog below and
    // the detailed one.
    skin::List items;
    SKIN__ask_parm_profiles(14, p, items.slot());
    KI_colist(items.get(), &n_items);
  }
  // Entries are appended one by one, so a failure part way has to release those already made and
  // reset the caller's array and count.
  const auto fail = [&](int code) {
    CMCP_free_cmcp_parent_select_array(*parents, *count);
    *parents = nullptr;
    *count = 0;
    return code;
  };
  // Without profiles there is nothing specific to show, so the general feature parameters class
  // answers instead.
  if (!p || n_items == 0) {
    const int code = FMI_invoke_ui_parents_as_class(record, Vorn::FEATURE_PARMSClassId, parents, count);
    return code ? fail(code) : 0;
  }
  const int kind = skin::Kind(p);
  const int n = skin::SectionCount(p);
  for (int i = 0; i < n; ++i) {
    // For kinds 2 and 3 the first and last sections are flagged as ends: with four sections these
    // are numbers 0 and 3. With one section it is both.
    const bool end = (kind == 2 || kind == 3) && (i == 0 || i == n - 1);
    if (const int code = CMP_ask_section_ui_parents("Section", part, end, skin::Section(p, i), 4, 5, 111, parents, count))
      return fail(code);
  }
  for (int i = 0; i < skin::GuideCount(p); ++i)
    if (const int code = CMP_ask_section_ui_parents("Guide", part, false, skin::Guide(p, i), 4, 5, 111, parents, count))
      return fail(code);
  for (int slot = 0; slot < ArrayLength(p, C::constraint_collectorsAttId); ++slot) {
    const tag_t collector = OM_ask_tag_elem(p, C::constraint_collectorsAttId, slot);
    // An unconstrained slot holds tag 0 and gets no dialog entry.
    if (!collector) continue;
    FillCollectorEntry(collector, part, CMCP_append_ui_parent(parents, count, collector, "Constraint Face"));
  }
  return 0;
}

int skin_constr_copy(FEATURE_RECORD* record, Vorn::CMCP_closure* closure, FEATURE_RECORD* copy) {
  Vorn::ObjectHolder<Vorn::OM::Set> builders(OM_create_tag_set());
  const bool by_builders = (FREC_ask_frec_version(record) & 0x800) != 0;
  // The mapped section builders have to be gathered from the source record before the copy, since
  // they are needed to update the copy's profiles afterwards.
  if (by_builders) SKIN_find_mapped_scs_in_profiles(record, closure ? closure->TagMap() : nullptr, builders.get());
  int rc = FMI_invoke_copy_as_class(record, Vorn::FEATURE_PARMSClassId, closure, copy);
  SKIN_CONSTR_feature_parms* made = MethodParms(copy);
  // The copied face list is rebuilt from the copy's own collectors, so that the two forms agree
  // before the profiles are adjusted.
  if (rc == 0 && made) rc = RefreshConstraintFaces(made);
  if (!made) return rc;
  const double tolerances[2] = {skin::Tol(made, 0), skin::Tol(made, 1)};
  if (by_builders) {
    if (rc == 0) rc = SKIN_update_profiles_from_scs(copy, tolerances, builders.get());
  } else if (skin::Kind(made) == 2 && rc == 0) {
    // In the path without builders, only the first and last sections of a curve mesh are adjusted,
    // as these are the ones that may be a point.
    rc = CMP_adjust_profile_for_section_point(tolerances, skin::Section(made, 0));
    if (rc == 0) rc = CMP_adjust_profile_for_section_point(tolerances, skin::Section(made, skin::SectionCount(made) - 1));
  }
  // The final check runs only on a copy that went through without an error; an earlier code takes
  // precedence.
  return rc != 0 ? rc : made->CopyChecker();
}

}  // namespace

extern "C" {

// The callbacks have internal linkage, so this registration is how code elsewhere reaches them. It
// has to run before a feature of this class is used.
void SKIN_CONSTR_init_method(void) {
  const int c = Vorn::SKIN_CONSTR_feature_parmsClassId;
  FMI_set_delete(c, skin_constr_delete);
  FMI_set_ask_parents(c, skin_constr_ask_parents);
  FMI_set_process_delete_links(c, skin_constr_process_delete_links);
  FMI_set_create_body(c, skin_constr_create_body);
  FMI_set_ask_name(c, skin_constr_ask_name);
  FMI_set_rm_unused_refs(c, skin_constr_rm_unused_refs);
  FMI_set_populate_parms_from_sc(c, skin_constr_populate_parms_from_sc);
  FMI_set_check(c, skin_constr_check);
  FMI_set_part_convert(c, skin_constr_part_convert);
  FMI_set_ui_parents(c, skin_constr_ui_parents);
  FMI_set_copy(c, skin_constr_copy);
  FMA_set_can_be_converted(c, true);
  FMA_set_use_new_recreate(c, false);
  FMA_set_can_be_instanced(c, true);
}

}  // extern "C"
