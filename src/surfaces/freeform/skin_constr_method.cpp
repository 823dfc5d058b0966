// Face constraints of the constrained through-curves and curve-mesh
// parameters: slots of faces held by collectors and as face references,
// filled from a selection, refreshed from the collectors, checked, pruned
// after deletions and moved to another object.

#include <vector>

#include "docshape/section.h"
#include "document/es.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/update.h"
#include "featurebase/feature_record.h"
#include "featurebase/references.h"
#include "foundry/check.h"
#include "foundry/containers.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/referenced.h"
#include "laws/modl_refit.h"
#include "surfaces/freeform/skin_dialog.h"
#include "surfaces/freeform/skin_internal.h"
#include "vorn/SKIN_CONSTR_feature_parms.h"

using Vorn::FEATURE_RECORD;
using Vorn::SKIN_CONSTR_feature_parms;
using C = Vorn::SKIN_CONSTR_feature_parms;

namespace {

// Keeps the face constraints of a skin feature consistent across several arrays in its parameters.
// The kind fixes the number of slots; each slot has a collector tag, a face count in numf, a type
// in ctype and a factor in cfactor, while fref holds the faces of all slots end to end. A slot's
// faces are thus found by adding up the counts before it: counts 2, 0, 1, 0 put entries 0 and 1 in
// slot 0 and entry 2 in slot 2. Functions that change one array rewrite the others that depend on
// it, and the collectors are the source from which counts and faces are rebuilt.
constexpr int kBadConstraintInput = 670077;

// Null for a null record, a record without parameters, or parameters of another class; the
// functions below treat all of these as nothing to do.
SKIN_CONSTR_feature_parms* ConstrOf(FEATURE_RECORD* record) {
  OM_object_t* p = record ? FREC_ask_parms(record) : nullptr;
  return p && OM_is_subclass(OM_ask_object_class(p), Vorn::SKIN_CONSTR_feature_parmsClassId)
             ? static_cast<SKIN_CONSTR_feature_parms*>(p)
             : nullptr;
}

int Length(const OM_object_t* p, const Vorn::OM::AttributeId& a) { return OM_vask_array_length(p, a); }

// Null for tag 0, for a tag that resolves to no object and for an object of another class, so a
// stale or foreign tag reads like an empty slot.
Vorn::SC_collector* CollectorOf(tag_t tag) {
  OM_object_t* o = tag ? TAG_ask_pointer_of_tag(tag) : nullptr;
  return o && OM_is_subclass(OM_ask_object_class(o), Vorn::SC_collector::ThisClassId)
             ? static_cast<Vorn::SC_collector*>(o)
             : nullptr;
}

// The face references a collector evaluates to, in its order.
std::vector<Vorn::FACE_REFERENCE*> CollectorFaces(tag_t tag) {
  // An empty result covers both a tag that is no collector and a collector that yields no faces;
  // callers can't tell the two apart.
  std::vector<Vorn::FACE_REFERENCE*> faces;
  Vorn::SC_collector* collector = CollectorOf(tag);
  if (!collector) return faces;
  int n = 0;
  Vorn::FACE_REFERENCE** refs = nullptr;
  SC_collector_ask_face_refs(collector, &n, &refs);
  // Null entries are skipped, so the size of the result is the number of usable faces, and it is
  // this number that is stored in numf.
  for (int i = 0; i < n; ++i)
    if (refs[i]) faces.push_back(refs[i]);
  // Only the array is released; the face references in it are not freed and are handed on to the
  // caller.
  SM_free(refs);
  return faces;
}

// Element by element: a range insert would export the standard library's
// iterator helpers.
void Append(std::vector<Vorn::FACE_REFERENCE*>& to, const std::vector<Vorn::FACE_REFERENCE*>& from) {
  for (Vorn::FACE_REFERENCE* f : from) to.push_back(f);
}

tag_t TagOf(const OM_object_t* o) { return o ? OM_ask_object_tag(o) : 0; }

// Keeps order and length: a null face becomes tag 0 instead of being dropped.
std::vector<tag_t> TagsOf(const std::vector<Vorn::FACE_REFERENCE*>& faces) {
  std::vector<tag_t> tags;
  for (Vorn::FACE_REFERENCE* f : faces) tags.push_back(TagOf(f));
  return tags;
}

// The length is set before the elements are written, which both makes room for new entries and
// cuts off old ones when the new list is shorter. An empty list empties the array.
void WriteInts(OM_object_t* p, const Vorn::OM::AttributeId& a, const std::vector<int>& values) {
  OM_set_array_length(p, a, static_cast<int>(values.size()));
  for (size_t i = 0; i < values.size(); ++i) OM_set_int_elem(p, a, static_cast<int>(i), values[i]);
}

void WriteTags(OM_object_t* p, const Vorn::OM::AttributeId& a, const std::vector<tag_t>& values) {
  OM_set_array_length(p, a, static_cast<int>(values.size()));
  for (size_t i = 0; i < values.size(); ++i) OM_set_tag_elem(p, a, static_cast<int>(i), values[i]);
}

// Replaces the whole flat list. The counts in numf must be written along with it, or the slots
// would point at the wrong faces.
void WriteFaces(OM_object_t* p, const std::vector<Vorn::FACE_REFERENCE*>& faces) {
  OM_set_array_length(p, C::frefAttId, static_cast<int>(faces.size()));
  for (size_t i = 0; i < faces.size(); ++i) OM_set_pointer_elem(p, C::frefAttId, static_cast<int>(i), faces[i]);
}

// Always gives n values, filled up with zeros when fewer are stored: n of 4 with 3 and 1 stored
// gives 3, 1, 0, 0. Extra stored values are ignored and a negative n gives an empty list.
std::vector<int> ReadInts(const OM_object_t* p, const Vorn::OM::AttributeId& a, int n) {
  std::vector<int> values(static_cast<size_t>(n > 0 ? n : 0), 0);
  const int stored = Length(p, a);
  for (int i = 0; i < n && i < stored; ++i) values[static_cast<size_t>(i)] = OM_ask_int_elem(p, a, i);
  return values;
}

}  // namespace

namespace skin {

// Builds a collector with one face-list rule and answers its tag, or 0 on failure. The evaluate
// switch picks the rule factory: a fresh selection uses the evaluating one, while the conversion
// of old data uses the one without an update.
tag_t FaceListCollector(tag_t owner, const std::vector<tag_t>& tags, bool evaluate) {
  const int n = static_cast<int>(tags.size());
  Vorn::SC_rule* rule = evaluate
                            ? Vorn::SC_FACEFactory::sc_face(Vorn::SC_FACE::kFaceList, {n, tags.data()})
                            : Vorn::SC_FACEFactory::sc_face_wo_update(Vorn::SC_FACE::kFaceList, 0, n, tags.data());
  if (!rule) return 0;
  Vorn::SC_collector* collector = Vorn::SC_collectorFactory::from_rules(owner, 1, &rule);
  if (!collector) {
    // The rule has no owner until a collector takes it, so it is deleted here when none could be
    // made.
    OM_delete_object(rule);
    return 0;
  }
  return OM_ask_object_tag(collector);
}

int SetCollectorFaces(Vorn::SC_collector* collector, const std::vector<tag_t>& frefs) {
  const int n = static_cast<int>(frefs.size());
  // A collector that works from plain inputs and has no rules stays that way and just gets the new
  // inputs. In all other cases the faces go into a single rule.
  if (Length(collector, Vorn::SC_collector::rulesAttId) == 0 && Length(collector, Vorn::SC_collector::inputsAttId) > 0)
    return SC_collector_set_inputs(collector, n, frefs.data());
  Vorn::SC_rule* rule = Vorn::SC_FACEFactory::sc_face_wo_update(Vorn::SC_FACE::kFaceList, 0, n, frefs.data());
  if (!rule) return kBadConstraintInput;
  if (const int code = SC_collector_set_rules(collector, 1, &rule)) {
    // The rule was not accepted, so it still belongs to this function. The collector's inputs have
    // not been touched at this point.
    OM_delete_object(rule);
    return code;
  }
  // The inputs are emptied only after the new rule is in place, so that the rule alone determines
  // the faces.
  return SC_collector_set_inputs(collector, 0, nullptr);
}

}  // namespace skin

namespace Vorn {

char* SKIN_CONSTR_feature_parms::ask_name_prefix() {
  // Any method other than 2 gets the through-curve prefix.
  return SM_string_copy_persistent(method == 2 ? "Through Curve Mesh" : "Through Curve");
}

bool SKIN_CONSTR_feature_parms::SetNoHistory() {
  // The marrow switch and its body references are cleared together, because readers require both
  // before they use the references. The base class then drops its own history.
  OM_set_byte(this, marrow_algorithmAttId, 0);
  OM_set_array_length(this, marrow_brefAttId, 0);
  return SKIN_PARMS::SetNoHistory();
}

}  // namespace Vorn

extern "C" {

// Sets the length of the per-slot arrays: two slots for kind 3, four for kind 2. Any other kind
// gives 0, which makes the slot loops in this file do nothing.
int SKIN_ask_constraint_size(int kind) { return kind == 3 ? 2 : kind == 2 ? 4 : 0; }

// Takes the selection as one flat tag list split by counts: counts 1, 0, 2, 0 give tags[0] to slot
// 0 and tags[1] and tags[2] to slot 2. The parameters are written only at the end, so a refused
// selection leaves them unchanged. The error is set only on failure, so the caller has to clear it
// beforehand.
void SKIN_CONSTR_setup_face_constraints(SKIN_CONSTR_feature_parms* parms, int kind, const unsigned* tags,
                                        const int* counts, const int* types, int* error) {
  if (!parms) return;
  const int n = SKIN_ask_constraint_size(kind);
  std::vector<int> numf(static_cast<size_t>(n), 0);
  std::vector<tag_t> collectors(static_cast<size_t>(n), 0);
  std::vector<Vorn::FACE_REFERENCE*> faces;
  bool faces_seen = false, collectors_seen = false;
  const tag_t part = CONTEXT_ask_work_part();
  const auto fail = [&] { *error = kBadConstraintInput; };
  std::vector<std::vector<Vorn::FACE_REFERENCE*>> slot_faces(static_cast<size_t>(n));
  // Runs on across the slots, since the tags are not restarted per slot.
  int next = 0;
  for (int slot = 0; slot < n; ++slot) {
    const int count = counts ? counts[slot] : 0;
    std::vector<Vorn::FACE_REFERENCE*>& held = slot_faces[static_cast<size_t>(slot)];
    for (int i = 0; i < count; ++i) {
      const tag_t tag = static_cast<tag_t>(tags[next++]);
      int type = 0, subtype = 0;
      if (tag == 0 || RM_ask_entity_type_and_subtype(tag, &type, &subtype) != 0) return fail();
      // A selection is made either of faces or of collectors. The two flags span all slots, so a
      // face in slot 0 followed by a collector in slot 1 is refused, and so is the reverse order.
      if (type == 70 && subtype == 2 && !collectors_seen) {
        // The face reference is looked up by the kernel tag, not by the tag of the selected
        // entity.
        Vorn::FACE_REFERENCE* f = FREF_ask_fref_of_face(static_cast<int>(ES_solid_ask_kernvex_tag(tag)));
        if (!f) return fail();
        held.push_back(f);
        faces_seen = true;
      } else if (type == 113 && !faces_seen) {
        const std::vector<Vorn::FACE_REFERENCE*> collected = CollectorFaces(tag);
        // A collector that gives no faces would leave a slot with a collector and a count of zero,
        // which the check below reports as an error.
        if (collected.empty()) return fail();
        Append(held, collected);
        collectors[static_cast<size_t>(slot)] = tag;
        collectors_seen = true;
      } else {
        return fail();
      }
    }
    // The number of faces counts here, not the number of selected tags: one collector with three
    // faces gives 3.
    numf[static_cast<size_t>(slot)] = static_cast<int>(held.size());
    Append(faces, held);
  }
  // Selected faces: each slot's face entities in a face-list rule of a
  // collector of their own, made only once the whole selection is accepted.
  if (faces_seen)
    for (int slot = 0, next_entity = 0; slot < n; ++slot) {
      // The tags are walked a second time with the same counts, because the rule is built from the
      // selected entities and not from the face references found above.
      const int count = counts ? counts[slot] : 0;
      std::vector<tag_t> slot_entities;
      for (int i = 0; i < count; ++i) slot_entities.push_back(static_cast<tag_t>(tags[next_entity++]));
      if (count == 0) continue;
      const tag_t made = skin::FaceListCollector(part, slot_entities, true);
      if (!made) {
        // Since faces and collectors can't be mixed, the list holds nothing but collectors made in
        // this loop. Deleting them does not touch anything the user selected.
        for (tag_t t : collectors)
          if (t) OM_delete_object(TAG_ask_pointer_of_tag(t));
        return fail();
      }
      collectors[static_cast<size_t>(slot)] = made;
    }
  WriteInts(parms, C::numfAttId, numf);
  WriteTags(parms, C::constraint_collectorsAttId, collectors);
  WriteFaces(parms, faces);
  std::vector<int> ctype(static_cast<size_t>(n), 0);
  // Without a type list all slots get type 0.
  for (int i = 0; types && i < n; ++i) ctype[static_cast<size_t>(i)] = types[i];
  WriteInts(parms, C::ctypeAttId, ctype);
}

// Rebuilds numf and fref from what the collectors yield now; types and factors stay as they are.
// Objects without collectors keep their stored faces. Once the collector array is not empty it has
// to cover all slots of the kind.
void SKIN_CONSTR_set_constraint_faces(SKIN_CONSTR_feature_parms* parms) {
  if (!parms || Length(parms, C::constraint_collectorsAttId) < 1) return;
  const int n = SKIN_ask_constraint_size(skin::Kind(parms));
  std::vector<int> numf(static_cast<size_t>(n), 0);
  std::vector<Vorn::FACE_REFERENCE*> faces;
  for (int slot = 0; slot < n; ++slot) {
    const std::vector<Vorn::FACE_REFERENCE*> held =
        CollectorFaces(OM_ask_tag_elem(parms, C::constraint_collectorsAttId, slot));
    // A slot without a collector gives an empty list and so count 0, which keeps the offsets of
    // the later slots right.
    numf[static_cast<size_t>(slot)] = static_cast<int>(held.size());
    Append(faces, held);
  }
  WriteInts(parms, C::numfAttId, numf);
  WriteFaces(parms, faces);
}

// Hands out null unless the marrow switch is on and references are stored. Otherwise the caller
// gets a newly allocated array of two entries, which it has to free; the references themselves
// remain those of the parameters, and either may be null.
void SKIN_CONSTR_get_marrow_data(FEATURE_RECORD* record, Vorn::BREF*** brefs) {
  *brefs = nullptr;
  SKIN_CONSTR_feature_parms* p = ConstrOf(record);
  if (!p || !p->marrow_algorithm || Length(p, C::marrow_brefAttId) < 1) return;
  Vorn::BREF* first = Vorn::OM::AskPointerElemAs<Vorn::BREF>(p, C::marrow_brefAttId, 0);
  Vorn::BREF* second = Vorn::OM::AskPointerElemAs<Vorn::BREF>(p, C::marrow_brefAttId, 1);
  *brefs = static_cast<Vorn::BREF**>(SM_alloc(sizeof(Vorn::BREF*) * 2));
  (*brefs)[0] = first;
  (*brefs)[1] = second;
}

// Stores the new types and then releases the faces of each slot whose type went from nonzero to 0.
// A change between two nonzero types keeps the faces.
void SKIN_CONSTR_set_face_constraint_types(FEATURE_RECORD* record, int n, const int* types) {
  SKIN_CONSTR_feature_parms* p = ConstrOf(record);
  if (!p || !types || n <= 0) return;
  std::vector<int> old(static_cast<size_t>(n), 0);
  const int stored = Length(p, C::ctypeAttId);
  // The old types must be read before the array is overwritten, as the release below compares old
  // with new. Entries past the stored length count as 0 and so can't be released.
  for (int i = 0; i < n; ++i) old[i] = i < stored ? OM_ask_int_elem(p, C::ctypeAttId, i) : 0;
  // The array only grows here; with fewer types than stored, the remaining ones keep their values.
  if (stored < n) OM_set_array_length(p, C::ctypeAttId, n);
  for (int i = 0; i < n; ++i) OM_set_int_elem(p, C::ctypeAttId, i, types[i]);
  // Refit data carry their own copy of the types, so that copy is brought in line too.
  if (auto* refit = reinterpret_cast<Vorn::MODL_refit_data*>(p->do_refit)) {
    REBUILD_data_s* rebuild = nullptr;
    MODL_refit_populate_parm(refit, &rebuild);
    if (rebuild) {
      // At most four options are set, even when more types are passed.
      for (int i = 0; i < 4 && i < n; ++i) rebuild->options[i] = types[i];
      MODL_refit_set_parm(rebuild, 1, &refit);
      REBUILD_init_api_data(1, &rebuild);
    }
  }
  std::vector<bool> released(static_cast<size_t>(n), false);
  bool any = false;
  // The assignment stands to the left of the or, so it is carried out for each slot. With the
  // operands swapped, the first released slot would stop the later ones from being marked.
  for (int i = 0; i < n; ++i) any = (released[i] = old[i] != 0 && types[i] == 0) || any;
  if (!any) return;
  // Below version 2 the slot number is the index into fref, so a released face is set to null in
  // place. Closing the gap would shift the later faces to other slots.
  if (skin::Version(p) < 2) {
    for (int i = 0; i < n && i < Length(p, C::frefAttId); ++i)
      if (released[i] && OM_ask_pointer_elem(p, C::frefAttId, i)) OM_set_pointer_elem(p, C::frefAttId, i, nullptr);
    return;
  }
  if (Length(p, C::constraint_collectorsAttId) == 0) {
    // Faces are stored constraint after constraint: keep the groups of the
    // constraints still held, in order.
    std::vector<int> numf;
    std::vector<Vorn::FACE_REFERENCE*> kept;
    int at = 0;
    const int total = Length(p, C::frefAttId);
    for (int i = 0; i < Length(p, C::numfAttId); ++i) {
      const int count = OM_ask_int_elem(p, C::numfAttId, i);
      const bool drop = i < n && released[i];
      // The position advances for dropped groups too. With counts 2, 1 and slot 0 released,
      // entries 0 and 1 are skipped, entry 2 is kept and the counts become 0, 1.
      for (int k = 0; k < count && at < total; ++k, ++at)
        if (!drop) kept.push_back(Vorn::OM::AskPointerElemAs<Vorn::FACE_REFERENCE>(p, C::frefAttId, at));
      numf.push_back(drop ? 0 : count);
    }
    WriteInts(p, C::numfAttId, numf);
    WriteFaces(p, kept);
    return;
  }
  bool cleared = false;
  for (int i = 0; i < n && i < Length(p, C::constraint_collectorsAttId); ++i) {
    const tag_t collector = OM_ask_tag_elem(p, C::constraint_collectorsAttId, i);
    if (!released[i] || !collector) continue;
    // The slot lets go of the collector before the collector is logged for deletion, so the
    // parameters no longer refer to it when it goes.
    OM_set_tag_elem(p, C::constraint_collectorsAttId, i, 0);
    UPDATE_log_entity_to_delete(collector);
    cleared = true;
  }
  // With the released slots empty, rebuilding from the remaining collectors gives the matching
  // counts and faces.
  if (cleared) SKIN_CONSTR_set_constraint_faces(p);
}

// Callers must not ask for more types than are stored. When the record has no such parameters the
// output is left untouched, so it should be preset.
void skin_constr_ask_constraint_types(FEATURE_RECORD* record, int n, int* types) {
  SKIN_CONSTR_feature_parms* p = ConstrOf(record);
  if (!p || !types) return;
  for (int i = 0; i < n; ++i) types[i] = OM_ask_int_elem(p, C::ctypeAttId, i);
}

// Compares, slot by slot, what the collectors yield with the stored counts and faces. Answers 0
// when they agree or when there are no collectors, and 5 after any difference. Nothing is repaired
// here.
int skin_constr_check_constraint_faces(FEATURE_RECORD* record, Vorn::OM::OM_check_control_s* control) {
  SKIN_CONSTR_feature_parms* p = ConstrOf(record);
  if (!p || Length(p, C::constraint_collectorsAttId) == 0) return 0;
  const int n = SKIN_ask_constraint_size(skin::Kind(p));
  int status = 0, k = 0;
  for (int slot = 0; slot < n; ++slot) {
    const tag_t collector = OM_ask_tag_elem(p, C::constraint_collectorsAttId, slot);
    const int count = OM_ask_int_elem(p, C::numfAttId, slot);
    // A slot must have both a collector and faces, or neither.
    if ((collector && count == 0) || (count > 0 && !collector)) {
      OM_check_message(control, "Constraints faces of feature &%p : %d faces in collector and %d faces in vla",
                       static_cast<void*>(record), 0, count);
      // Without a collector there is nothing to compare the faces with, so the check ends here. In
      // the opposite case it goes on, to report how many faces the collector really yields.
      if (!collector) return 5;
      status = 5;
    }
    if (collector) {
      const std::vector<Vorn::FACE_REFERENCE*> held = CollectorFaces(collector);
      const int m = static_cast<int>(held.size());
      if (m != count) {
        OM_check_message(control, "Constraints faces of feature &%p : %d faces in collector and %d faces in vla",
                         static_cast<void*>(record), m, count);
        status = 5;
      } else {
        std::vector<tag_t> stored;
        // k is the start of this slot's group in the flat list.
        for (int i = k; i < k + m; ++i) stored.push_back(TagOf(OM_ask_pointer_elem(p, C::frefAttId, i)));
        const auto has = [](const std::vector<tag_t>& in, tag_t t) {
          for (tag_t x : in)
            if (x == t) return true;
          return false;
        };
        std::vector<tag_t> collected;
        for (Vorn::FACE_REFERENCE* f : held) collected.push_back(TagOf(f));
        // With equal counts the faces are compared as sets, once in each direction, so a different
        // order is no error. Stored faces A, B against collected A, C give two messages: C is
        // missing from the list and B from the collector.
        for (tag_t t : collected)
          if (!has(stored, t)) {
            OM_check_message(control, "Constraints faces of feature &%p : face %d is in collector but not in vla \n",
                             static_cast<void*>(record), static_cast<int>(t));
            status = 5;
          }
        for (tag_t t : stored)
          if (!has(collected, t)) {
            OM_check_message(control, "Constraints faces of feature &%p : face %d is in vla but not in collector \n",
                             static_cast<void*>(record), static_cast<int>(t));
            status = 5;
          }
      }
    }
    // Advances by the stored count and not by the collector's, so one slot that differs does not
    // shift the comparison of those after it.
    k += count;
  }
  return status;
}

// Takes deleted faces out of the slots of a feature that lives on. Faces are first set to null in
// place and removed at the end, so that positions stay valid during the walk. With counts 2, 0, 1,
// 0 and entry 1 deleted, the counts become 1, 0, 1, 0 and two faces remain.
void skin_constr_remove_deleted_faces(FEATURE_RECORD* record, Vorn::OM::Set* deleted) {
  SKIN_CONSTR_feature_parms* p = ConstrOf(record);
  if (!p || Length(p, C::numfAttId) == 0 || Length(p, C::constraint_collectorsAttId) == 0 ||
      Length(p, C::frefAttId) == 0)
    return;
  const int kind = skin::Kind(p);
  const int n = SKIN_ask_constraint_size(kind);
  std::vector<Vorn::FACE_REFERENCE*> faces;
  for (int i = 0; i < Length(p, C::frefAttId); ++i)
    faces.push_back(Vorn::OM::AskPointerElemAs<Vorn::FACE_REFERENCE>(p, C::frefAttId, i));
  // Read with padding to the slot count, so the loop can index all slots even when older data
  // store fewer entries.
  std::vector<int> numf = ReadInts(p, C::numfAttId, n), ctype = ReadInts(p, C::ctypeAttId, n);
  std::vector<double> cfactor(static_cast<size_t>(n), 0.0);
  for (int i = 0; i < n && i < Length(p, C::cfactorAttId); ++i)
    cfactor[static_cast<size_t>(i)] = OM_ask_real_elem(p, C::cfactorAttId, i);
  int offset = 0;
  for (int slot = 0; slot < n; ++slot) {
    const int count = numf[static_cast<size_t>(slot)];
    const tag_t collector = slot < Length(p, C::constraint_collectorsAttId)
                                ? OM_ask_tag_elem(p, C::constraint_collectorsAttId, slot)
                                : 0;
    // Slots without a collector are passed over and keep their count.
    if (collector) {
      // When the collector itself is deleted, the slot is emptied completely and its type and
      // factor are reset; otherwise just the deleted faces are taken from its count.
      const bool whole = OM_is_member_of_set(deleted, collector);
      for (int i = offset; i < offset + count && i < static_cast<int>(faces.size()); ++i) {
        Vorn::FACE_REFERENCE*& f = faces[static_cast<size_t>(i)];
        if (whole || (f && OM_is_member_of_set(deleted, TagOf(f)))) f = nullptr;
        if (!f && !whole) --numf[static_cast<size_t>(slot)];
      }
      if (whole) {
        numf[static_cast<size_t>(slot)] = 0;
        ctype[static_cast<size_t>(slot)] = 0;
        cfactor[static_cast<size_t>(slot)] = 0.0;
      }
    }
    // Uses the count from before the removal, because the list has not been closed up yet. The
    // reduced count would make the next slot start too early.
    offset += count;
  }
  std::vector<Vorn::FACE_REFERENCE*> kept;
  for (Vorn::FACE_REFERENCE* f : faces)
    if (f) kept.push_back(f);
  WriteFaces(p, kept);
  WriteInts(p, C::numfAttId, numf);
  WriteInts(p, C::ctypeAttId, ctype);
  // Factors are written back for kinds other than 2 only; part conversion likewise sets those of
  // kind 2 to zero.
  if (kind != 2) {
    OM_set_array_length(p, C::cfactorAttId, n);
    for (int i = 0; i < n; ++i) OM_set_real_elem(p, C::cfactorAttId, i, cfactor[static_cast<size_t>(i)]);
  }
}

// Gives faces stored without working collectors a face-list collector per slot. Nothing happens if
// even one slot's collector already yields faces, so a second run leaves converted data alone.
void skin_constr_convert_faces_to_collectors(FEATURE_RECORD* record) {
  SKIN_CONSTR_feature_parms* p = ConstrOf(record);
  if (!p || Length(p, C::numfAttId) == 0 || Length(p, C::frefAttId) == 0) return;
  const int n = SKIN_ask_constraint_size(skin::Kind(p));
  const int n_collectors = Length(p, C::constraint_collectorsAttId);
  for (int slot = 0; slot < n && slot < n_collectors; ++slot)
    if (!CollectorFaces(OM_ask_tag_elem(p, C::constraint_collectorsAttId, slot)).empty()) return;
  const std::vector<int> numf = ReadInts(p, C::numfAttId, n);
  std::vector<tag_t> made(static_cast<size_t>(n), 0);
  int offset = 0;
  for (int slot = 0; slot < n; ++slot) {
    const int count = numf[static_cast<size_t>(slot)];
    if (count > 0) {
      std::vector<Vorn::FACE_REFERENCE*> faces;
      for (int i = offset; i < offset + count && i < Length(p, C::frefAttId); ++i)
        if (auto* f = Vorn::OM::AskPointerElemAs<Vorn::FACE_REFERENCE>(p, C::frefAttId, i)) faces.push_back(f);
      // A collector found here yields no faces, as the test above has shown, so it is logged for
      // deletion and replaced.
      if (slot < n_collectors)
        if (const tag_t old = OM_ask_tag_elem(p, C::constraint_collectorsAttId, slot)) UPDATE_log_entity_to_delete(old);
      // The record is the owner of the new collector, and the rule is made without an update. A
      // slot whose entries are all null gets no collector.
      if (!faces.empty()) made[static_cast<size_t>(slot)] = skin::FaceListCollector(record->GetTag(), TagsOf(faces), false);
    }
    offset += count > 0 ? count : 0;
  }
  WriteTags(p, C::constraint_collectorsAttId, made);
}

// Transfers the constraints instead of copying them: afterwards the source's arrays are empty and
// its two scalars are 0. Part conversion relies on this, as it deletes the source right after. The
// common skin parameters are handled first by SKIN_PARMS_copy_parms.
void skin_constr_move_constraints(SKIN_CONSTR_feature_parms* from, SKIN_CONSTR_feature_parms* to) {
  if (!from || !to) return;
  SKIN_PARMS_copy_parms(from, to);
  const auto move = [&](const Vorn::OM::AttributeId& a, auto read, auto write, auto clear) {
    const int n = Length(from, a);
    // An empty source array leaves the target's array as it is.
    if (n == 0) return;
    OM_set_array_length(to, a, n);
    for (int i = 0; i < n; ++i) {
      write(to, a, i, read(from, a, i));
      // Each element is cleared as soon as it is handed over, so the two objects do not both hold
      // it when the source array is cut to zero.
      clear(from, a, i);
    }
    OM_set_array_length(from, a, 0);
  };
  const auto int_read = [](OM_object_t* o, const Vorn::OM::AttributeId& a, int i) { return OM_ask_int_elem(o, a, i); };
  const auto int_write = [](OM_object_t* o, const Vorn::OM::AttributeId& a, int i, int v) {
    OM_set_int_elem(o, a, i, v);
  };
  const auto int_clear = [](OM_object_t* o, const Vorn::OM::AttributeId& a, int i) { OM_set_int_elem(o, a, i, 0); };
  move(
      C::constraint_collectorsAttId, [](OM_object_t* o, const Vorn::OM::AttributeId& a, int i) { return OM_ask_tag_elem(o, a, i); },
      [](OM_object_t* o, const Vorn::OM::AttributeId& a, int i, tag_t v) { OM_set_tag_elem(o, a, i, v); },
      [](OM_object_t* o, const Vorn::OM::AttributeId& a, int i) { OM_set_tag_elem(o, a, i, 0); });
  move(
      C::frefAttId, [](OM_object_t* o, const Vorn::OM::AttributeId& a, int i) { return OM_ask_pointer_elem(o, a, i); },
      [](OM_object_t* o, const Vorn::OM::AttributeId& a, int i, OM_object_t* v) { OM_set_pointer_elem(o, a, i, v); },
      [](OM_object_t* o, const Vorn::OM::AttributeId& a, int i) { OM_set_pointer_elem(o, a, i, nullptr); });
  move(C::ctypeAttId, int_read, int_write, int_clear);
  move(C::numfAttId, int_read, int_write, int_clear);
  OM_set_int(to, C::leadAttId, from->lead);
  OM_set_int(from, C::leadAttId, 0);
  move(
      C::cfactorAttId, [](OM_object_t* o, const Vorn::OM::AttributeId& a, int i) { return OM_ask_real_elem(o, a, i); },
      [](OM_object_t* o, const Vorn::OM::AttributeId& a, int i, double v) { OM_set_real_elem(o, a, i, v); },
      [](OM_object_t* o, const Vorn::OM::AttributeId& a, int i) { OM_set_real_elem(o, a, i, 0.0); });
  OM_set_int(to, C::numiAttId, from->numi);
  OM_set_int(from, C::numiAttId, 0);
}

// Adds the collector tags only; the faces and their owners are added by the caller that gathers
// the parents.
void skin_constr_ask_collector_parents(FEATURE_RECORD* record, Vorn::OM::Set* set) {
  SKIN_CONSTR_feature_parms* p = ConstrOf(record);
  if (!p || !set) return;
  for (int i = 0; i < Length(p, C::constraint_collectorsAttId); ++i)
    if (const tag_t t = OM_ask_tag_elem(p, C::constraint_collectorsAttId, i)) OM_insert_into_tag_set(set, t);
}

// Has a side effect besides its answer: collectors that are not deleted themselves are told about
// the deleted objects. It stops at the first deleted collector, so those after it are not told.
bool skin_constr_constraint_collector_deleted(FEATURE_RECORD* record, int flag, Vorn::OM::Set* deleted) {
  SKIN_CONSTR_feature_parms* p = ConstrOf(record);
  if (!p) return false;
  const int n = SKIN_ask_constraint_size(skin::Kind(p));
  for (int slot = 0; slot < n && slot < Length(p, C::constraint_collectorsAttId); ++slot) {
    const tag_t t = OM_ask_tag_elem(p, C::constraint_collectorsAttId, slot);
    if (!t) continue;
    if (OM_is_member_of_set(deleted, t)) return true;
    // Only the low byte of flag decides: 1 gives true, 256 gives false.
    if (Vorn::SC_collector* collector = CollectorOf(t))
      SC_collector_process_delete_links(collector, (flag & 0xff) != 0, deleted);
  }
  return false;
}

// The collectors are logged with the update for deletion and the array is emptied, so a second
// call finds nothing to log.
void skin_constr_delete_collectors(FEATURE_RECORD* record) {
  SKIN_CONSTR_feature_parms* p = ConstrOf(record);
  if (!p || Length(p, C::constraint_collectorsAttId) == 0) return;
  for (int i = 0; i < Length(p, C::constraint_collectorsAttId); ++i)
    if (const tag_t t = OM_ask_tag_elem(p, C::constraint_collectorsAttId, i)) UPDATE_log_entity_to_delete(t);
  OM_set_array_length(p, C::constraint_collectorsAttId, 0);
}

// Unlike the deletion above, this only drops the references to the constraint collectors and logs
// nothing. It is used when the feature turns into a plain body, and the skin part then removes its
// own collectors.
void skin_constr_remove_collectors(FEATURE_RECORD* record) {
  SKIN_CONSTR_feature_parms* p = ConstrOf(record);
  if (!p) return;
  OM_set_array_length(p, C::constraint_collectorsAttId, 0);
  SKIN_remove_collectors_from_parms(record);
}

}  // extern "C"
