// Direction references of the intersection curves: lookups, writers, the
// upkeep before an update and the carry-over to replaced parents and copies.

#include "curves/derived/intersection/icurves_direction_refs.h"
#include "foundry/referenced.h"

#include "docshape/mod_ui_face_dir.h"
#include "docshape/section.h"
#include "document/part.h"
#include "featurebase/cmcp.h"
#include "featurebase/feature_record.h"
#include "featurebase/help_direction.h"
#include "featurebase/ref_queries.h"
#include "featurebase/references.h"
#include "foundry/containers.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "vorn/ICURVES_parms.h"

using Vorn::HELPDIR;
using Vorn::ICURVES_parms;

namespace icurves {

// The face's point and direction at its middle; the given ones when that fails.
void mid_point_axis(tag_t face, const double old_point[3], const double old_direction[3], double point[3],
                    double direction[3]) {
  // Without a face the query is skipped. On failure all three components of both vectors are
  // overwritten, so callers get a complete axis and nothing half-filled by the query.
  if (face && MOD_UI_get_face_dir_at_mid_point(face, point, direction) == 0) return;
  for (int i = 0; i < 3; ++i) {
    point[i] = old_point[i];
    direction[i] = old_direction[i];
  }
}

namespace {

constexpr int kKeyedVersion = 0x400;
constexpr int kGreedyVersion = 0x10000;

// Returns a snapshot of the entry pointers in array order, null slots included, so callers test
// each element. Index i matches the live array only until an entry is added or removed; the
// pointers still refer to the stored objects, so writing through them changes the parameters.
std::vector<HELPDIR*> entries_of(ICURVES_parms* p) {
  std::vector<HELPDIR*> out;
  const int n = OM_vask_array_length(p, ICURVES_parms::direction_referenceAttId);
  for (int i = 0; i < n; ++i)
    out.push_back(Vorn::OM::AskPointerElemAs<HELPDIR>(p, ICURVES_parms::direction_referenceAttId, i));
  return out;
}

void write_axis(HELPDIR* h, tag_t face, const double point[3], const double direction[3]) {
  OM_set_tag(h, HELPDIR::faceAttId, face);
  for (int i = 0; i < 3; ++i) {
    OM_set_real_elem(h, HELPDIR::originAttId, i, point[i]);
    OM_set_real_elem(h, HELPDIR::directionAttId, i, direction[i]);
  }
}

// Builds a help direction in the part that owns the parameters (part tag 0 when there is none) and
// puts it in a new last slot. No check for an existing entry of the same kind or face is made
// here; set_collector_entry and set_face_entry search first and come here only when nothing
// matched.
void append_entry(ICURVES_parms* p, int kind, tag_t face, const double point[3], const double direction[3],
                  int sense) {
  Vorn::PART_part* part = CM_ask_cm_part_of_object(p);
  HELPDIR* h = HELPDIRFactory_from_axis_in_part(point, direction, face, part ? part->GetTag() : 0);
  OM_set_int(h, HELPDIR::flagsAttId, kind);
  // Stored senses are exactly -1 or +1: a 0 or any positive value becomes +1, and a negative one
  // such as -3 becomes -1.
  OM_set_int(h, HELPDIR::senseAttId, sense < 0 ? -1 : 1);
  const int n = OM_vask_array_length(p, ICURVES_parms::direction_referenceAttId);
  OM_set_array_length(p, ICURVES_parms::direction_referenceAttId, n + 1);
  OM_set_pointer_elem(p, ICURVES_parms::direction_referenceAttId, n, h);
}

// The pointer is read first because removing the slot shifts the later entries down. The slot goes
// before the object is deleted, so the array does not hold a pointer to a deleted entry.
void remove_entry(ICURVES_parms* p, int index) {
  OM_object_t* h = OM_ask_pointer_elem(p, ICURVES_parms::direction_referenceAttId, index);
  OM_remove_elems(p, ICURVES_parms::direction_referenceAttId, index, 1);
  if (h) OM_delete_object(h);
}

// Tags of the set's face references in stored order. Null slots are skipped, so a position in the
// result need not be the index in the attribute. Any set number other than 1 reads set 2.
std::vector<tag_t> set_faces(ICURVES_parms* p, int set) {
  const Vorn::OM::AttributeId a = set == 1 ? ICURVES_parms::frefs1AttId : ICURVES_parms::frefs2AttId;
  std::vector<tag_t> out;
  const int n = OM_vask_array_length(p, a);
  for (int i = 0; i < n; ++i)
    if (OM_object_t* o = OM_ask_pointer_elem(p, a, i)) out.push_back(o->GetTag());
  return out;
}

tag_t collector_of(ICURVES_parms* p, int set) { return set == 1 ? p->face_collector1 : p->face_collector2; }

bool holds(const std::vector<tag_t>& tags, tag_t t) {
  for (tag_t x : tags)
    if (x == t) return true;
  return false;
}

// Face entries for every face of the set: existing entries keep their sense.
void renew_faces(ICURVES_parms* p, int set) {
  const int kind = set == 1 ? kDirFaces1 : kDirFaces2;
  const double none[3] = {0, 0, 0}, x[3] = {1, 0, 0};
  for (tag_t face : set_faces(p, set)) {
    double point[3], direction[3];
    mid_point_axis(face, none, x, point, direction);
    set_face_entry(p, kind, face, point, direction, 1);
  }
}

// A collector entry on the face standing for the collector's imported entity.
void collector_entry_on_imported(ICURVES_parms* p, int set, int sense) {
  // The start argument is 0, so the collector's imported entity itself is the first choice. A
  // collector without face references yields no face, and then no entry is written.
  const tag_t collector = collector_of(p, set);
  const tag_t face = collector_imported_face(collector, 0);
  if (!face) return;
  const double none[3] = {0, 0, 0}, x[3] = {1, 0, 0};
  double point[3], direction[3];
  mid_point_axis(face, none, x, point, direction);
  set_collector_entry(p, set == 1 ? kDirCollector1 : kDirCollector2, face, point, direction, sense);
}

void prune(ICURVES_parms* p) {
  // Faces, collectors and members are gathered once for both sets, because the loop below only
  // removes entries and does not change these inputs.
  const std::vector<tag_t> faces[2] = {set_faces(p, 1), set_faces(p, 2)};
  const tag_t collectors[2] = {collector_of(p, 1), collector_of(p, 2)};
  const std::vector<tag_t> members[2] = {collector_faces(collectors[0]), collector_faces(collectors[1])};
  const std::vector<HELPDIR*> all = entries_of(p);
  // Goes from the last entry to the first so that the snapshot's indices stay valid for the live
  // array: removing entry 4 moves only those after it, which have been handled already.
  for (int i = static_cast<int>(all.size()) - 1; i >= 0; --i) {
    const HELPDIR* h = all[static_cast<size_t>(i)];
    const int flags = h ? h->flags : 0;
    // Null slots and entries without a kind are dropped outright; no lookup by kind could ever
    // find them.
    bool drop = !h || flags == 0;
    for (int s = 0; s < 2 && !drop; ++s) {
      const int face_kind = s == 0 ? kDirFaces1 : kDirFaces2, collector_kind = s == 0 ? kDirCollector1 : kDirCollector2;
      // A face entry goes when its face has left the set, but an empty set drops nothing.
      // Collector entries differ: once a collector is there, an empty member list drops them as
      // well.
      if ((flags & face_kind) && !faces[s].empty() && !holds(faces[s], h->face)) drop = true;
      if ((flags & collector_kind) && collectors[s] && !holds(members[s], h->face)) drop = true;
    }
    if (drop) remove_entry(p, i);
  }
}

// Sense of the first entry held for the face whatever its kind; +1 for none.
int any_sense_of(ICURVES_parms* p, tag_t face) {
  for (HELPDIR* h : entries_of(p))
    if (h && h->face == face) return h->sense < 0 ? -1 : 1;
  return 1;
}

// +1 when more than half of the set's faces are +1 or it has none.
int majority_sense(ICURVES_parms* p, int set) {
  const std::vector<tag_t> faces = set_faces(p, set);
  if (faces.empty()) return 1;
  size_t positive = 0;
  for (tag_t f : faces)
    if (any_sense_of(p, f) > 0) ++positive;
  // A tie counts as negative: with senses +1, +1, -1 the test is 4 > 3 and gives +1, with +1, -1
  // it is 2 > 2 and gives -1.
  return 2 * positive > faces.size() ? 1 : -1;
}

// Whether the replaced collector's side was picked the other way.
bool flipped(tag_t old_object, tag_t new_object) {
  double point[3] = {0, 0, 0};
  int side = 0, flag = 0;
  return CMCP_ask_object_pick_point(old_object, new_object, point, &side, &flag) && side == 1;
}

}  // namespace

// Takes the first entry that has a face and shares a bit with the kind, and copies its values, so
// the result stays usable after the entry is changed or deleted. A null p or a kind without a
// collector bit gives the defaults with found false.
DirectionEntry collector_entry(ICURVES_parms* p, int kind) {
  DirectionEntry out;
  if (!p || !(kind & (kDirCollector1 | kDirCollector2))) return out;
  for (HELPDIR* h : entries_of(p)) {
    if (!h || !h->face || !(h->flags & kind)) continue;
    out.found = true;
    out.face = h->face;
    for (int i = 0; i < 3; ++i) {
      out.point[i] = h->origin[i];
      out.direction[i] = h->direction[i];
    }
    out.sense = h->sense < 0 ? -1 : 1;
    break;
  }
  return out;
}

// The result is the stored entry itself, not a copy, and must not be used after remove_entry,
// prune or a clearing carry_directions has deleted it.
HELPDIR* face_entry(ICURVES_parms* p, tag_t face, int kind) {
  if (!p || !(kind & (kDirFaces1 | kDirFaces2))) return nullptr;
  for (HELPDIR* h : entries_of(p))
    if (h && h->face == face && (h->flags & kind)) return h;
  return nullptr;
}

// Keeps a single entry per collector kind: the first one with a face is overwritten, including its
// face and sense, and only without one is an entry added. The sense is absolute here, unlike in
// set_face_entry.
void set_collector_entry(ICURVES_parms* p, int kind, tag_t face, const double point[3], const double direction[3],
                         int sense) {
  if (!p || !face) return;
  for (HELPDIR* h : entries_of(p)) {
    if (!h || !h->face || !(h->flags & kind)) continue;
    write_axis(h, face, point, direction);
    OM_set_int(h, HELPDIR::senseAttId, sense < 0 ? -1 : 1);
    return;
  }
  append_entry(p, kind, face, point, direction, sense);
}

// The sense means two things. For a new entry it is the value to store; for an existing one a
// negative sense reverses what is stored and any other leaves it alone. Passing -1 twice for the
// same face therefore stores -1 and then turns it into +1.
void set_face_entry(ICURVES_parms* p, int kind, tag_t face, const double point[3], const double direction[3],
                    int sense) {
  if (!p) return;
  if (HELPDIR* h = face_entry(p, face, kind)) {
    write_axis(h, face, point, direction);
    if (sense < 0) OM_set_int(h, HELPDIR::senseAttId, h->sense < 0 ? 1 : -1);
    return;
  }
  append_entry(p, kind, face, point, direction, sense);
}

bool is_reversed_face(ICURVES_parms* p, Vorn::CM_reference* ref, int set) {
  if (!p || !ref || (set != 1 && set != 2)) return false;
  const DirectionEntry c = collector_entry(p, set == 1 ? kDirCollector1 : kDirCollector2);
  // A collector entry settles the answer for the whole set. The reference is reversed only if that
  // entry is negative and the reference is one of the collector's faces; its own face entry is not
  // consulted.
  if (c.found) return c.sense < 0 && holds(collector_faces(collector_of(p, set)), ref->GetTag());
  const HELPDIR* h = face_entry(p, ref->GetTag(), set == 1 ? kDirFaces1 : kDirFaces2);
  return h && h->sense < 0;
}

int collector_sense(ICURVES_parms* p, int set) {
  return collector_entry(p, set == 1 ? kDirCollector1 : kDirCollector2).sense;
}

bool first_entry_is_collector_1(ICURVES_parms* p) {
  const std::vector<HELPDIR*> all = p ? entries_of(p) : std::vector<HELPDIR*>{};
  return !all.empty() && all[0] && (all[0]->flags & kDirCollector1);
}

tag_t face_of_entry(tag_t face, const std::vector<tag_t>& members, tag_t imported) {
  if (members.empty()) return 0;
  // With members 11 and 12, face 12 returns 12 and face 0 returns 11. Only a nonzero face outside
  // the list goes on to the search below.
  if (!face || holds(members, face)) return face ? face : members[0];
  auto* ref = static_cast<Vorn::CM_reference*>(TAG_ask_pointer_of_tag_checked(face));
  // The search runs only when the face has a body reference. Otherwise a member without one would
  // compare equal, null to null, and be taken as lying on the same body.
  if (OM_object_t* bref = ref ? CM_reference_ask_bref(ref) : nullptr)
    for (tag_t m : members) {
      auto* member = static_cast<Vorn::CM_reference*>(TAG_ask_pointer_of_tag_checked(m));
      if (member && CM_reference_ask_bref(member) == bref) return m;
    }
  if (imported && holds(members, imported)) return imported;
  return members[0];
}

// Inputs of other classes are left out. A zero tag or an object that is no collector gives an
// empty list, which face_of_entry turns into 0.
std::vector<tag_t> collector_faces(tag_t collector) {
  std::vector<tag_t> out;
  OM_object_t* o = collector ? TAG_ask_pointer_of_tag_checked(collector) : nullptr;
  if (!o || !OM_is_subclass(o->GetClassId(), Vorn::SC_collectorClassId)) return out;
  int n = 0;
  Vorn::PoolArray<tag_t> inputs;
  SC_collector_ask_inputs(static_cast<Vorn::SC_collector*>(o), &n, inputs.out());
  for (int i = 0; i < n; ++i) {
    OM_object_t* input = TAG_ask_pointer_of_tag_checked(inputs[i]);
    if (input && OM_is_subclass(input->GetClassId(), Vorn::FACE_REFERENCE::ThisClassId)) out.push_back(inputs[i]);
  }
  return out;
}

tag_t collector_imported_face(tag_t collector, tag_t start) {
  OM_object_t* o = collector ? TAG_ask_pointer_of_tag_checked(collector) : nullptr;
  if (!o || !OM_is_subclass(o->GetClassId(), Vorn::SC_collectorClassId)) return 0;
  tag_t imported = 0;
  SC_collector_get_imp_entity(static_cast<Vorn::SC_collector*>(o), nullptr, &imported);
  // A nonzero start is tried before the imported entity, which then serves only as the later
  // fallback. This lets an update stay on the face an entry already has while that face is still a
  // member.
  return face_of_entry(start ? start : imported, collector_faces(collector), imported);
}

// Picks one of four ways by the state of the list, then prunes. Lists with kinds are refreshed in
// place, lists with an entry lacking its kind are converted, empty lists are seeded from two
// collectors, and what remains gets face entries. Mode 999 returns before the prune, so nothing at
// all changes.
void renew_direction_references(Vorn::FEATURE_RECORD* record, int mode) {
  if (mode == 999) return;
  auto* p = static_cast<ICURVES_parms*>(FREC_ask_parms(record));
  if (!p) return;
  const int version = FREC_ask_frec_version(record);
  const std::vector<HELPDIR*> all = entries_of(p);
  bool legacy = false;
  // A single null or kindless entry makes the whole list count as legacy, even if the others have
  // kinds.
  for (HELPDIR* h : all) legacy = legacy || !h || h->flags == 0;
  const bool both_collectors = p->face_collector1 && p->face_collector2;
  if (!all.empty() && !legacy) {
    for (int set = 1; set <= 2; ++set) {
      const int kind = set == 1 ? kDirCollector1 : kDirCollector2;
      const DirectionEntry c = collector_entry(p, kind);
      if (c.found) {
        const tag_t face = collector_imported_face(collector_of(p, set), c.face);
        if (!face) continue;
        double point[3], direction[3];
        // The entry's own axis is the fallback, so a failed query at the face's middle keeps the
        // last known point and direction.
        mid_point_axis(face, c.point, c.direction, point, direction);
        set_collector_entry(p, kind, face, point, direction, c.sense);
      } else if (set == 1 || (version & kGreedyVersion)) {
        renew_faces(p, set);
      }
    }
  } else if (legacy && both_collectors) {
    // Both majorities are taken before anything is written, since a collector entry written for
    // set 1 could otherwise be read as a face's sense when set 2 is counted. The prune at the end
    // then removes the kindless entries, so they must be read by now.
    const int senses[2] = {majority_sense(p, 1), majority_sense(p, 2)};
    for (int set = 1; set <= 2; ++set) collector_entry_on_imported(p, set, senses[set - 1]);
  } else if (all.empty() && both_collectors) {
    for (int set = 1; set <= 2; ++set) collector_entry_on_imported(p, set, 1);
  } else {
    renew_faces(p, 1);
    renew_faces(p, 2);
  }
  prune(p);
}

// Has to run while the old parents are still in place, because it reads the faces, entries and
// collectors from the parameters. Element i of the senses belongs to element i of the faces;
// carry_directions relies on that pairing.
NotedDirections note_directions(ICURVES_parms* p) {
  NotedDirections n;
  for (int set = 1; set <= 2; ++set) {
    const int s = set - 1;
    n.faces[s] = set_faces(p, set);
    // A face's sense is whether it counts as reversed: a collector's
    // entry speaks for its members.
    for (tag_t f : n.faces[s]) {
      auto* ref = static_cast<Vorn::CM_reference*>(TAG_ask_pointer_of_tag_checked(f));
      n.senses[s].push_back(is_reversed_face(p, ref, set) ? -1 : 1);
    }
    n.collectors[s] = collector_entry(p, set == 1 ? kDirCollector1 : kDirCollector2);
    n.old_collectors[s] = collector_of(p, set);
  }
  return n;
}

void carry_directions(ICURVES_parms* p, const NotedDirections& noted, const Vorn::OM_tag_map* map,
                      bool clear_first) {
  if (!p || !map) return;
  if (clear_first)
    for (int i = OM_vask_array_length(p, ICURVES_parms::direction_referenceAttId) - 1; i >= 0; --i)
      remove_entry(p, i);
  for (int set = 1; set <= 2; ++set) {
    const int s = set - 1;
    const tag_t old_collector = noted.old_collectors[s];
    const tag_t mapped = old_collector ? OM_lookup_in_tag_map(map, old_collector) : 0;
    // A set whose old collector is not in the map falls through to the face entries. The noted
    // senses fit there, because they already include what the collector entry said about its
    // members.
    if (mapped) {
      const DirectionEntry& c = noted.collectors[s];
      // A copy starts from the mapped collector's imported entity.
      const tag_t face = collector_imported_face(mapped, clear_first ? 0 : c.face);
      if (!face) continue;
      double point[3], direction[3];
      mid_point_axis(face, c.point, c.direction, point, direction);
      // The noted sense is negated when the pick side is reversed: a noted -1 becomes +1. Without
      // a noted entry the defaults apply, so the result is +1 or, when flipped, -1.
      const int sense = flipped(old_collector, mapped) ? -c.sense : c.sense;
      set_collector_entry(p, set == 1 ? kDirCollector1 : kDirCollector2, face, point, direction, sense);
      continue;
    }
    const int kind = set == 1 ? kDirFaces1 : kDirFaces2;
    for (size_t i = 0; i < noted.faces[s].size(); ++i) {
      const tag_t old_face = noted.faces[s][i];
      const tag_t lookup = OM_lookup_in_tag_map(map, old_face);
      // A face missing from the map was not replaced and keeps its own tag; it is also not tested
      // for a flip.
      const tag_t face = lookup ? lookup : old_face;
      const double none[3] = {0, 0, 0}, x[3] = {1, 0, 0};
      double point[3], direction[3];
      mid_point_axis(face, none, x, point, direction);
      const bool flip = lookup && flipped(old_face, face);
      // An existing entry takes a relative sense and a new one an absolute sense, as
      // set_face_entry expects. With a noted -1 and a flip, an existing -1 is toggled to +1 and a
      // new entry is stored as +1, so both ways agree.
      if (face_entry(p, face, kind))
        set_face_entry(p, kind, face, point, direction, flip ? -1 : 1);
      else
        set_face_entry(p, kind, face, point, direction, flip ? -noted.senses[s][i] : noted.senses[s][i]);
    }
  }
}

}  // namespace icurves
