// The occurrence table and the maps of placements.

#include "instances/occ.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "foundry/memory.h"
#include "instances/occ_kinds.h"
#include "numerics/layouts.h"

namespace {

// Keeps a process-wide table from occurrence tags to placements, and answers transform and lookup
// questions from it. Registration stores each placement with its inverse, so moving a point into
// the occurrence's frame or back is one lookup and one application. A tag without an entry acts as
// an identity placement: the transforms copy the input through or leave the box alone. Whether an
// entry counts as a part or an entity occurrence is not stored here but marked separately.
struct Entry {
  Vorn::Math::Placement forward;
  Vorn::Math::Placement inverse;
  tag_t prototype = 0;  // the entity it shows; 0 for a part occurrence or one whose prototype is not loaded
  tag_t part = 0;       // the part occurrence it lives in; 0 for a part occurrence
};

// Map nodes stay put when others are inserted, so a pointer from entry() holds until its own entry
// is removed or the table is cleared.
std::map<tag_t, Entry>& table() {
  static std::map<tag_t, Entry> entries;
  return entries;
}

const Entry* entry(tag_t tag) {
  if (tag == 0) return nullptr;
  auto it = table().find(tag);
  return it == table().end() ? nullptr : &it->second;
}

void copy3(const double* in, double* out) {
  if (in != out) std::copy(in, in + 3, out);
}

void unitize(double* v) {
  const double n = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  // A vector of practically zero length has no direction and is left as it is, which avoids
  // dividing by zero.
  if (n > 1e-300)
    for (int i = 0; i < 3; ++i) v[i] /= n;
}

}  // namespace

extern "C" {

logical OCC_is_occurrence(tag_t tag) { return entry(tag) != nullptr; }

void OCC_transform_point(const double in[3], tag_t occurrence, double out[3]) {
  const Entry* e = entry(occurrence);
  if (!e) return copy3(in, out);
  // The local result lets in and out be the same array.
  double p[3];
  e->forward.apply_point(in, p);
  copy3(p, out);
}

void OCC_transform_vector(const double in[3], tag_t occurrence, double out[3]) {
  const Entry* e = entry(occurrence);
  if (!e) return copy3(in, out);
  e->forward.apply_vector(in, out);
}

void OCC_transform_direction(const double in[3], tag_t occurrence, double out[3]) {
  OCC_transform_vector(in, occurrence, out);
  // Only a registered occurrence normalizes: a transformed (0, 3, 4) becomes (0, 0.6, 0.8), while
  // an unknown tag returns the input at its own length.
  if (entry(occurrence)) unitize(out);
}

void OCC_untransform_point(const double in[3], tag_t occurrence, double out[3]) {
  const Entry* e = entry(occurrence);
  if (!e) return copy3(in, out);
  double p[3];
  e->inverse.apply_point(in, p);
  copy3(p, out);
}

void OCC_untransform_vector(const double in[3], tag_t occurrence, double out[3]) {
  const Entry* e = entry(occurrence);
  if (!e) return copy3(in, out);
  e->inverse.apply_vector(in, out);
}

void OCC_transform_body_box(double box[6], tag_t occurrence) {
  const Entry* e = entry(occurrence);
  if (!e || !box) return;
  // The box starts inside out, so the first corner sets both bounds.
  double lo[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, hi[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
  for (int k = 0; k < 8; ++k) {
    // Bits of k choose the low or high value per axis: k = 5 takes box[3], box[1], box[5]. A
    // rotation can make any corner the extreme one, so all eight are transformed.
    const double c[3] = {box[(k & 1) ? 3 : 0], box[(k & 2) ? 4 : 1], box[(k & 4) ? 5 : 2]};
    double p[3];
    e->forward.apply_point(c, p);
    for (int i = 0; i < 3; ++i) {
      lo[i] = std::min(lo[i], p[i]);
      hi[i] = std::max(hi[i], p[i]);
    }
  }
  for (int i = 0; i < 3; ++i) {
    box[i] = lo[i];
    box[3 + i] = hi[i];
  }
}

void OCC_ask_transform_of_occurrence(tag_t occurrence, double matrix[16]) {
  const Entry* e = entry(occurrence);
  (e ? e->forward : Vorn::Math::Placement::identity()).store(matrix);
}

tag_t OCC_ask_prototype_of_occ(tag_t tag) {
  const Entry* e = entry(tag);
  return e ? e->prototype : tag;
}

tag_t OCC_ask_part_occurrence(tag_t occurrence) {
  const Entry* e = entry(occurrence);
  if (!e) return 0;
  // An entity occurrence answers with its part; without one, only a part occurrence answers, with
  // itself.
  if (e->part) return e->part;
  return OCC_is_part_occurrence(occurrence) ? occurrence : 0;
}

tag_t OCC_find_occurrence(tag_t part_occurrence, tag_t object) {
  // Zero marks an absent part or prototype in the entries, so searching for it would match
  // unrelated ones.
  if (part_occurrence == 0 || object == 0) return 0;
  for (const auto& [tag, e] : table())
    if (e.part == part_occurrence && e.prototype == object) return tag;
  return 0;
}

void OCC_ask_occurrences_of_entity(tag_t entity, int* count, tag_t** occurrences) {
  std::vector<tag_t> found;
  for (const auto& [tag, e] : table())
    if (entity != 0 && e.prototype == entity) found.push_back(tag);
  if (count) *count = static_cast<int>(found.size());
  // A caller wanting only the number may pass null here.
  if (!occurrences) return;
  *occurrences = found.empty() ? nullptr : static_cast<tag_t*>(SM_alloc(found.size() * sizeof(tag_t)));
  std::copy(found.begin(), found.end(), found.empty() ? nullptr : *occurrences);
}

}  // extern "C"

bool OCC_TEST_register_occurrence(tag_t occurrence, const double placement[16]) {
  if (occurrence == 0 || !placement) return false;
  Entry e{Vorn::Math::Placement::of(placement), Vorn::Math::Placement::identity()};
  // A placement that cannot be inverted is refused before the table is touched.
  if (!e.forward.inverse(&e.inverse)) return false;
  // Registering a tag again replaces its whole entry, resetting prototype and part to 0.
  table()[occurrence] = e;
  return true;
}

bool OCC_TEST_register_entity_occurrence(tag_t occurrence, tag_t part_occurrence, tag_t prototype,
                                         const double placement[16]) {
  if (!OCC_TEST_register_occurrence(occurrence, placement)) return false;
  table()[occurrence].prototype = prototype;
  table()[occurrence].part = part_occurrence;
  return true;
}

void OCC_TEST_clear_occurrences() { table().clear(); }
