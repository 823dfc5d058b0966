// The occurrence table and the maps of placements.

#include "instances/occ.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "numerics/layouts.h"

namespace {

struct Entry {
  Vorn::Math::Placement forward;
  Vorn::Math::Placement inverse;
};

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
  if (n > 1e-300)
    for (int i = 0; i < 3; ++i) v[i] /= n;
}

}  // namespace

extern "C" {

logical OCC_is_occurrence(tag_t tag) { return entry(tag) != nullptr; }

void OCC_transform_point(const double in[3], tag_t occurrence, double out[3]) {
  const Entry* e = entry(occurrence);
  if (!e) return copy3(in, out);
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
  double lo[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, hi[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
  for (int k = 0; k < 8; ++k) {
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

}  // extern "C"

bool OCC_TEST_register_occurrence(tag_t occurrence, const double placement[16]) {
  if (occurrence == 0 || !placement) return false;
  Entry e{Vorn::Math::Placement::of(placement), Vorn::Math::Placement::identity()};
  if (!e.forward.inverse(&e.inverse)) return false;
  table()[occurrence] = e;
  return true;
}

void OCC_TEST_clear_occurrences() { table().clear(); }
