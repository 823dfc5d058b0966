// Offset constraints of sketches: the constraint objects, their lookup and
// the sketch services that make one on a curve of a sketch's system.

#include <algorithm>
#include <new>
#include <vector>

#include "cs2_store.h"
#include "drafter/cs2_offset.h"
#include "drafter/sketch.h"
#include "drafter/sketches.h"
#include "foundry/memory.h"
#include "sketch_internal.h"

namespace Vorn {

// Keeps offset constraints as tagged objects outside the solver's own constraint list, so solving
// never meets them. Construction enters each one in a registry and destruction takes it out; the
// tag lookup and both queries read that registry. Creation checks the curve against the sketch's
// system, then records only the tags of curve and sketch.
int CS2_offset_constraintClassId = 0;
int& CS2_offset_constraint::ThisClassId = CS2_offset_constraintClassId;
OM::AttributeId CS2_offset_constraint::offset_parmsAttId, CS2_offset_constraint::curveAttId,
    CS2_offset_constraint::sketchAttId;

namespace cs2_offset {
using Registry = Drafter::MadeObjects<CS2_offset_constraint>;
}  // namespace cs2_offset

CS2_offset_constraint::CS2_offset_constraint(int memoryType, void* context)
    : TaggedObject(memoryType, context), offset_parms(nullptr), curve(0), sketch(0) {
  cs2_offset::Registry::Add(this);
}

CS2_offset_constraint::~CS2_offset_constraint() {
  cs2_offset::Registry::Remove(this);
}

OM::Object* CS2_offset_constraint::Create(void* memory, int type, void* context) {
  // Builds in the memory the caller supplies; null memory gives null, and nothing is registered.
  return memory ? new (memory) CS2_offset_constraint(type, context) : nullptr;
}

CS2_offset_constraint* CS2_offset_constraint_of(tag_t con) { return cs2_offset::Registry::OfTag(con); }

}  // namespace Vorn

using Vorn::CS2_offset_constraint;

extern "C" {

int SKET_create_offset_curve(tag_t sketch, tag_t curve, tag_t* con) {
  if (con) *con = 0;
  if (!SKET_is_sketch(sketch)) return SKET_ERR_no_sketch;
  Vorn::Drafter::System* s = Vorn::Drafter::SystemOf(SKET_ask_cs_of_sketch(sketch));
  // A sketch without a system ends here too, with the same code as a curve its system does not
  // hold.
  if (!s || !Vorn::Drafter::GeomOf(s, curve)) return CS2_ERR_bad_geometry;
  auto* c = static_cast<CS2_offset_constraint*>(OM_create_object(Vorn::CS2_offset_constraintClassId));
  OM_set_tag(c, CS2_offset_constraint::curveAttId, curve);
  OM_set_tag(c, CS2_offset_constraint::sketchAttId, sketch);
  if (con) *con = OM_ask_object_tag(c);
  return 0;
}

int SKET_add_geom_name_and_display(tag_t sketch, tag_t curve) {
  SKETCH_new_sketch* s = Vorn::Drafter::Find(sketch);
  if (!s) return SKET_ERR_no_sketch;
  if (SKET_ask_sketch_of_member(curve) == sketch) return 0;
  // The index equals the current length, so the curve is appended; the early return above keeps a
  // member from being listed twice.
  OM_set_tag_elem(s, SKETCH_new_sketch::membersAttId, OM_vask_array_length(s, SKETCH_new_sketch::membersAttId),
                  curve);
  return 0;
}

int CS2_ask_assoc_con(tag_t geom, int* count, tag_t** cons) {
  *count = 0;
  *cons = nullptr;
  const tag_t sketch = SKET_ask_sketch_of_member(geom);
  if (!sketch) return CS2_ERR_bad_geometry;
  int n = 0;
  tag_t* plain = nullptr;
  // This query also matches constraints on the geometry's vertices, while the loop below matches
  // the curve's own tag alone. On failure both outputs stay zero and null.
  if (const int code = CS2__ask_assoc_con_of_geom(SKET_ask_cs_of_sketch(sketch), geom, 0, 0, &n, &plain))
    return code;
  std::vector<tag_t> out(plain, plain + n);
  SM_free(plain);
  // Offset constraints follow the solver's: two plain ones and one offset give a count of 3, the
  // offset last.
  for (CS2_offset_constraint* c : Vorn::cs2_offset::Registry::Live())
    if (c->curve == geom && c->sketch == sketch) out.push_back(OM_ask_object_tag(c));
  *cons = Vorn::Drafter::CopyOutTags(out);
  *count = static_cast<int>(out.size());
  return 0;
}

int CS2_ask_offset_constraints(int* count, tag_t** cons) {
  std::vector<tag_t> out;
  for (CS2_offset_constraint* c : Vorn::cs2_offset::Registry::Live()) out.push_back(OM_ask_object_tag(c));
  *cons = Vorn::Drafter::CopyOutTags(out);
  *count = static_cast<int>(out.size());
  return 0;
}

}  // extern "C"
