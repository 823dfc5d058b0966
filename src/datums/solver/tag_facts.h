#pragma once
// Facts of a tag that the solver asks again and again, within one evaluation
// and between evaluations: the object, whether it is a face or an edge
// reference or a collector, its model entity type. Each is read on first use
// and kept while the object store does not change (nothing created, deleted,
// written or rolled back), so the object, its class and its type stay what
// they were.
//
// Beside them, what the rows read of the tag's face through its reference
// and the kernel, kept while the kernel does not change either. Each part is
// filled from reads that succeeded while both epochs stood still and no
// kernel failure was reported; a read that failed is made again next time.

#include <cstdint>
#include <iterator>

#include "document/rm.h"
#include "foundry/journal.h"
#include "foundry/types.h"
#include "vxengine/vx_platform.h"

namespace constr_solver {

struct FaceReads {
  enum : unsigned { kClass = 1, kPlanar = 2, kAxisPlane = 4 };
  unsigned known = 0;
  // CONSTR_MNGMT__ask_face_class of the tag.
  int surface_class = 0;
  // CONSTR_MNGMT__ask_planar_data of a face reference.
  int planar_kind = 0;
  double planar_origin[3] = {0, 0, 0};
  double planar_normal[3] = {0, 0, 0};
  // The plane through one face reference's axis in its default orientation
  // (DATUM_chk_one_cyl_dplane_valid), and the face's axis segment: whether
  // it could be read, its surface class and its ends.
  double axis_origin[3] = {0, 0, 0};
  double axis_normal[3] = {0, 0, 0};
  double axis_matrix[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
  bool span_read = false;
  int span_kind = 0;
  double span_ends[2][3] = {{0, 0, 0}, {0, 0, 0}};
};

struct TagFacts {
  tag_t tag = NULL_TAG;
  uint64_t epoch = 0;
  OM_object_t* object = nullptr;
  unsigned known = 0;
  bool face_reference = false;
  bool edge_reference = false;
  bool collector = false;
  int entity_type = -1;  // -1: no model entity
  int entity_subtype = -1;
  uint64_t kernel = 0;  // epoch of `reads`
  FaceReads reads;
};
enum : unsigned { kKnownReference = 1, kKnownEntity = 2, kKnownCollector = 4 };
inline TagFacts g_tag_facts[8];

// The entry taken over for the tag at the epoch: nothing known yet.
TagFacts& fresh_facts(TagFacts& f, tag_t tag, uint64_t epoch);
void read_reference_facts(TagFacts& f);
void read_entity_facts(TagFacts& f);

inline TagFacts& facts_of(tag_t tag) {
  TagFacts& f = g_tag_facts[static_cast<unsigned>(tag) % std::size(g_tag_facts)];
  const uint64_t epoch = OM_ask_change_epoch();
  return f.tag == tag && f.epoch == epoch ? f : fresh_facts(f, tag, epoch);
}

inline const TagFacts& reference_facts(tag_t tag) {
  TagFacts& f = facts_of(tag);
  if ((f.known & kKnownReference) == 0) read_reference_facts(f);
  return f;
}

inline const TagFacts& entity_facts(tag_t tag) {
  TagFacts& f = facts_of(tag);
  if ((f.known & kKnownEntity) == 0) read_entity_facts(f);
  return f;
}

// The object of a tag, null when none.
inline OM_object_t* object_of(tag_t tag) { return facts_of(tag).object; }
inline bool is_face_reference(tag_t tag) { return reference_facts(tag).face_reference; }
inline bool is_edge_reference(tag_t tag) { return reference_facts(tag).edge_reference; }
inline bool is_entity_type(tag_t tag, int type) {
  const int known = entity_facts(tag).entity_type;
  return known != -1 && known == type;
}
inline bool is_solid_edge(tag_t tag) {
  const TagFacts& f = entity_facts(tag);
  return f.entity_type == RM_type_solid && f.entity_subtype == RM_solid_edge;
}
inline bool is_solid_face(tag_t tag) {
  const TagFacts& f = entity_facts(tag);
  return f.entity_type == RM_type_solid && f.entity_subtype == RM_solid_face;
}

// The tag's face reads when the part is known for the current epochs, else null.
inline const FaceReads* held_face_reads(tag_t tag, unsigned part) {
  const TagFacts& f = facts_of(tag);
  return (f.reads.known & part) != 0 && f.kernel == VXP_ask_change_epoch() ? &f.reads : nullptr;
}

// A face reference, a datum plane or a solid face.
inline bool CONSTR_MNGMT__is_face_like(tag_t tag) {
  return is_face_reference(tag) || is_entity_type(tag, RM_type_datum_plane) || is_solid_face(tag);
}

// The surface class of the face of a face reference or solid face (of the
// single face of a collector), 500 for other geometry.
int read_face_class(tag_t tag);
inline int CONSTR_MNGMT__ask_face_class(tag_t tag) {
  const FaceReads* held = held_face_reads(tag, FaceReads::kClass);
  return held != nullptr ? held->surface_class : read_face_class(tag);
}

// Epochs before a read, and the count of kernel failures reported.
struct ReadEpochs {
  uint64_t objects;
  uint64_t kernel;
  unsigned long failures;
};
ReadEpochs read_epochs();
// Where to keep a read made since `before`: null when either epoch moved
// meanwhile or a kernel failure was reported. The caller fills the part and
// marks it known.
FaceReads* face_reads_to_keep(tag_t tag, const ReadEpochs& before);

}  // namespace constr_solver
