// Component distances and measure utilities.

#include "measure_sets.h"
#include "measure/measure_utils.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "docutil/px.h"
#include "featureapp/dfo_util.h"
#include "docutil/px_distance.h"
#include "document/es.h"
#include "document/part.h"
#include "document/rm.h"
#include "foundry/holders.h"
#include "foundry/om.h"
#include "instances/cset.h"
#include "instances/occ.h"
#include "instances/occ_kinds.h"
#include "measure/measure_manager.h"
#include "numerics/layouts.h"
#include "numerics/mtx4.h"
#include "numerics/vec3.h"
#include "reckon/box_curve.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "shapes/measure_so.h"
#include "tessel/facet_distance.h"
#include "vxengine/vx.h"

namespace {

constexpr int kPoint = 2, kSolid = 70, kFacet = 139;

// A tag whose type cannot be read is not a body. Facet entities count as bodies except for
// subtypes 4 and 5.
bool IsBody(tag_t tag) {
  int type = 0, subtype = 0;
  if (RM_ask_entity_type_and_subtype(tag, &type, &subtype) != 0) return false;
  return (type == kSolid && subtype == RM_solid_body) || (type == kFacet && subtype != 4 && subtype != 5);
}

// The bodies a component shows: its prototype part's live bodies (one part
// here: a registered occurrence has no loaded prototype and shows none).
void BodiesOf(tag_t occurrence, bool descend, Vorn::OM::Set* result, bool first_only) {
  // An explicit stack replaces recursion through the assembly. Child occurrences are pushed only
  // when descending, and each is resolved to its own prototype part when popped.
  std::vector<tag_t> todo = {occurrence};
  while (!todo.empty()) {
    const tag_t o = todo.back();
    todo.pop_back();
    const tag_t prototype = OCC_ask_prototype_of_occ(o);
    const tag_t part = prototype ? PART_ask_part_of_object(prototype) : 0;
    if (!part) continue;
    // The cycle starts from 0 and ends when the call fails or hands back 0.
    for (tag_t e = 0; ES_cycle_entities_by_type(part, kSolid, &e) == 0 && e;) {
      if (IsBody(e) && RM_ask_alive_state(e)) {
        // The tags added are bodies of the prototype part, not occurrences of them.
        OM_insert_into_tag_set(result, e);
        if (first_only) return;
      } else if (descend && OCC_is_part_occurrence(e)) {
        todo.push_back(e);
      }
    }
  }
}

double Length3(const double* v) { return Vorn::Math::length(v); }

}  // namespace

extern "C" {

// The result set belongs to the caller and is only added to. Anything but a part occurrence leaves
// it as it was, without an error.
void MEASURE__find_solids_in_component(tag_t part_occurrence, bool descend, bool, Vorn::OM::Set* result) {
  if (OCC_is_part_occurrence(part_occurrence)) BodiesOf(part_occurrence, descend, result, false);
}

bool MEASURE__any_solids_in_component(tag_t occurrence, bool descend) {
  if (!OCC_is_part_occurrence(occurrence)) return false;
  Vorn::OM::Set* set = OM_create_tag_set();
  // Asks for the first body only, since one is enough to answer; the search does not go through
  // the rest of the assembly.
  BodiesOf(occurrence, descend, set, true);
  const bool any = OM_sizeof_set(set) > 0;
  OM_delete_object(set);
  return any;
}

int MEASURE__get_number_of_solid_in_component(tag_t tag, bool descend, int* n) {
  *n = 0;
  // The count is already 0 here, so a caller that ignores the -1 still reads a defined value.
  if (!OCC_is_part_occurrence(tag)) return -1;
  Vorn::OM::Set* set = OM_create_tag_set();
  BodiesOf(tag, descend, set, false);
  *n = OM_sizeof_set(set);
  OM_delete_object(set);
  return 0;
}

int MEASURE__get_number_of_solid_in_cset(tag_t tag, bool descend, int* n) {
  *n = 0;
  if (!CSET_is_cset(tag)) return -1;
  Vorn::OM::Set* components = OM_create_tag_set();
  CSET_flatten(tag, components);
  // Each component is counted with a set of its own, so two components that show the same part of
  // three bodies add up to 6. A member that is not a part occurrence adds 0, as its error code is
  // not looked at.
  for (tag_t c : Vorn::Measure::SetMembers(components)) {
    int k = 0;
    MEASURE__get_number_of_solid_in_component(c, descend, &k);
    *n += k;
  }
  OM_delete_object(components);
  return 0;
}

// One part: no component is shown in a lightweight representation.
bool MEASURE__is_component_exact(tag_t tag, bool) { return OCC_is_part_occurrence(tag); }

// Fills one slot of the caller's array with a box, given as centre and half sizes, and a sphere
// radius round the same centre. MEASURE_distance_between_solid_sets uses both to rule out pairs
// without measuring them.
void MEASURE__ask_entity_bounds(tag_t tag, MEASURE__bounds_t* bounds, int index) {
  MEASURE__bounds_t& b = bounds[index];
  // The start values describe a very large box at the origin. An entity whose type cannot be read,
  // or is not handled below, keeps them, so it is hard to rule out and is normally measured.
  b = MEASURE__bounds_t{tag, 100000.0, {0, 0, 0}, {100000.0, 100000.0, 100000.0}};
  int type = 0, subtype = 0;
  if (RM_ask_entity_type_and_subtype(tag, &type, &subtype) != 0) return;
  bool boxed = false;
  if (type == kPoint) {
    ES_ask_coordinates_of_point(tag, b.center);
    // A point has no extent, so its box and sphere shrink to the point itself.
    b.half[0] = b.half[1] = b.half[2] = b.radius = 0.0;
    return;
  }
  if (type == 3 || type == 5 || type == 6 || type == 9) {
    OZ_CURVE_struct_s* c = evcrvu(tag);
    int count = 0;
    double box[12], extents[3];
    if (c && BoxCurve(c, nullptr, &count, box, extents) == 0) {
      double lo[3], hi[3];
      for (int k = 0; k < 3; ++k) {
        // The box comes as a centre and three axis vectors that need not follow x, y and z. Adding
        // the absolute parts of the three vectors gives the half size along one coordinate: centre
        // 10 with parts 3, -1 and 0 gives h = 4, so the range is 6 to 14.
        const double h = std::fabs(box[3 + k]) + std::fabs(box[6 + k]) + std::fabs(box[9 + k]);
        lo[k] = box[k] - h;
        hi[k] = box[k] + h;
      }
      // The occurrence transform works on a low and high corner, so the box is put in that form
      // first and turned back into centre and half sizes afterwards.
      double six[6] = {lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]};
      if (OCC_is_occurrence(tag)) OCC_transform_body_box(six, tag);
      for (int k = 0; k < 3; ++k) {
        b.center[k] = 0.5 * (six[k] + six[3 + k]);
        b.half[k] = 0.5 * (six[3 + k] - six[k]);
      }
      boxed = true;
    }
    // Also reached when no box was found, so the curve obtained above is handed back on both
    // paths.
    evcrvf(c);
  } else if (type == kSolid) {
    VX_BOX_s box{};
    const int k = static_cast<int>(ES_solid_ask_kernvex_tag(tag));
    double k2p = 1.0, p2k = 1.0;
    // The engine's box is in its own length unit, and k2p brings it to part units. With a range of
    // 1 to 3 and a factor of 1000, the centre is 2000 and the half size 1000.
    PART_ask_kv_scale_factors(PART_ask_part_of_object(tag), &k2p, &p2k);
    if (k && VX_TOPOL_find_box(k, &box) == 0) {
      const double lo[3] = {box.coord[0], box.coord[1], box.coord[2]}, hi[3] = {box.coord[3], box.coord[4], box.coord[5]};
      for (int i = 0; i < 3; ++i) {
        b.center[i] = 0.5 * (lo[i] + hi[i]) * k2p;
        b.half[i] = 0.5 * (hi[i] - lo[i]) * k2p;
      }
    } else {
      for (int i = 0; i < 3; ++i) b.center[i] = b.half[i] = 0.0;
    }
    boxed = true;
  }
  if (boxed) {
    // The radius is the half diagonal, so that the sphere encloses the box: half sizes 3, 4 and 12
    // give 13.
    const double r = Length3(b.half);
    b.radius = r * r <= 1e-5 ? r * r : r;
  }
}

// Returns 0 or an error code. Facet failures return before the outputs are written, while a code
// from the exact calculation comes back with the outputs filled, so check the code before using
// them.
int MEASURE__ask_entity_distance(const tag_t entities[2], bool exact, double* distance, double point1[3],
                                 double point2[3]) {
  // Layout shared by the facet and the exact calculation: the distance first, then the three
  // coordinates of the point on the first entity, then those on the second.
  double result[7] = {0, 0, 0, 0, 0, 0, 0};
  double zero[3] = {0, 0, 0};
  int code = 0;
  // If either entity is a facet body, the facet calculation is the only way and its failure is an
  // error. Otherwise facets are merely tried when exactness is not asked for, and a failure falls
  // through to the exact calculation.
  const bool facet1 = FACET_is_body(entities[0]), facet2 = FACET_is_body(entities[1]);
  if (facet1 || facet2) {
    // Facet bodies are brought up to date before measuring, so the distance is not taken from old
    // facets.
    for (int i = 0; i < 2; ++i)
      if (FACET_is_body(entities[i]) && FACET_ensure_body_up_to_date_no_update(entities[i]) != 0) return MEASURE_ERR_facet;
    if (!MEASURE_UTILS_ask_minimum_facet_distance(entities[0], zero, entities[1], zero, result)) return MEASURE_ERR_facet;
  } else if (MEASURE_UTILS_use_facet_distance(exact, entities[0], entities[1]) &&
      MEASURE_UTILS_ask_minimum_facet_distance(entities[0], zero, entities[1], zero, result)) {
    code = 0;
  } else {
    s392(entities[0], entities[1], zero, zero, result, &code);
  }
  *distance = result[0];
  for (int i = 0; i < 3; ++i) point1[i] = result[1 + i], point2[i] = result[4 + i];
  return code;
}

// Measures the pair with the nearest centres first to get a good upper bound, then goes through
// the other pairs and measures only those whose bounds could still beat it. The outputs are
// cleared first, so an empty set returns its error with zeros.
int MEASURE_distance_between_solid_sets(Vorn::OM::Set* set1, Vorn::OM::Set* set2, bool exact, double* distance,
                                        tag_t closest[2], double point1[3], double point2[3]) {
  *distance = 0.0;
  closest[0] = closest[1] = 0;
  for (int i = 0; i < 3; ++i) point1[i] = point2[i] = 0.0;
  const std::vector<tag_t> a = Vorn::Measure::SetMembers(set1), b = Vorn::Measure::SetMembers(set2);
  if (a.empty() || b.empty()) return MEASURE_ERR_empty_set;
  std::vector<MEASURE__bounds_t> ba(a.size()), bb(b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    ba[i].tag = a[i];
    MEASURE__ask_entity_bounds(a[i], ba.data(), static_cast<int>(i));
  }
  for (size_t j = 0; j < b.size(); ++j) MEASURE__ask_entity_bounds(b[j], bb.data(), static_cast<int>(j));
  const auto larger = [](const MEASURE__bounds_t& x, const MEASURE__bounds_t& y) { return x.radius > y.radius + 1e-4; };
  std::stable_sort(ba.begin(), ba.end(), larger);
  std::stable_sort(bb.begin(), bb.end(), larger);
  // Broad choice: the pair of nearest centres.
  size_t bi = 0, bj = 0;
  // Nearest centres are only a guess at the closest pair: a large body can be nearer than a small
  // one whose centre is closer. The second loop settles it.
  double best = Vorn::Math::distance(ba[0].center, bb[0].center);
  for (size_t i = 0; i < ba.size(); ++i)
    for (size_t j = 0; j < bb.size(); ++j) {
      const double c = Vorn::Math::distance(ba[i].center, bb[j].center);
      if (c < best) best = c, bi = i, bj = j;
    }
  double d = 0.0, p1[3], p2[3];
  const tag_t first[2] = {ba[bi].tag, bb[bj].tag};
  // A failure of this first pair ends the whole calculation, because without its distance there is
  // no bound to compare with. Later pairs that fail are just skipped.
  if (int code = MEASURE__ask_entity_distance(first, exact, &d, p1, p2)) return code;
  *distance = d;
  closest[0] = first[0], closest[1] = first[1];
  Vorn::Math::copy(p1, point1);
  Vorn::Math::copy(p2, point2);
  for (size_t i = 0; i < ba.size(); ++i)
    for (size_t j = 0; j < bb.size(); ++j) {
      if (i == bi && j == bj) continue;
      const MEASURE__bounds_t &x = ba[i], &y = bb[j];
      bool overlap = true;
      // The first box, grown by the best distance so far, must reach the second on each axis. With
      // centres 0 and 5, half sizes 1 and a distance of 2, 0 + 1 + 2 = 3 is below 5 - 1 = 4, so
      // the pair cannot be closer and is skipped.
      for (int k = 0; k < 3 && overlap; ++k)
        overlap = !(x.center[k] + x.half[k] + *distance < y.center[k] - y.half[k] ||
                    y.center[k] + y.half[k] < x.center[k] - x.half[k] - *distance);
      // The same test with spheres: centres 10 apart with radii 3 and 2 are at least 5 apart, so a
      // best distance of 4 rules the pair out. The bound shrinks with each improvement, so later
      // pairs are ruled out more easily.
      if (!overlap || Vorn::Math::distance(x.center, y.center) > x.radius + *distance + y.radius) continue;
      const tag_t pair[2] = {x.tag, y.tag};
      double e = 0.0, q1[3], q2[3];
      // Only a strictly smaller distance replaces the result, so on a tie the pair found earlier
      // is kept.
      if (MEASURE__ask_entity_distance(pair, exact, &e, q1, q2) != 0 || !(e < *distance)) continue;
      *distance = e;
      closest[0] = pair[0], closest[1] = pair[1];
      Vorn::Math::copy(q1, point1);
      Vorn::Math::copy(q2, point2);
    }
  return 0;
}

int MEASURE_distance_between_components(const tag_t objects[2], bool descend, bool exact, double* distance,
                                        tag_t closest[2], double point1[3], double point2[3]) {
  Vorn::OM::Set* sets[2] = {OM_create_tag_set(), OM_create_tag_set()};
  for (int i = 0; i < 2; ++i) {
    // A component is replaced by its bodies, while any other object is measured as it is. A
    // component without bodies leaves its set empty, which comes back as MEASURE_ERR_empty_set.
    if (OCC_is_part_occurrence(objects[i]))
      MEASURE__find_solids_in_component(objects[i], descend, exact, sets[i]);
    else
      OM_insert_into_tag_set(sets[i], objects[i]);
  }
  // The code is kept until both sets are deleted, so a failed measurement frees them too.
  const int code = MEASURE_distance_between_solid_sets(sets[0], sets[1], exact, distance, closest, point1, point2);
  OM_delete_object(sets[0]);
  OM_delete_object(sets[1]);
  return code;
}

int MEASURE_distance_between_component_sets(const tag_t csets[2], bool descend, bool exact, double* distance,
                                            tag_t closest[2], double point1[3], double point2[3]) {
  Vorn::OM::Set* sets[2] = {OM_create_tag_set(), OM_create_tag_set()};
  for (int i = 0; i < 2; ++i) {
    Vorn::OM::Set* components = OM_create_tag_set();
    CSET_flatten(csets[i], components);
    // The bodies of all components on one side go into a single set, so the result is the smallest
    // distance between the two sides and does not tell which component it belongs to.
    for (tag_t c : Vorn::Measure::SetMembers(components)) MEASURE__find_solids_in_component(c, descend, exact, sets[i]);
    OM_delete_object(components);
  }
  const int code = MEASURE_distance_between_solid_sets(sets[0], sets[1], exact, distance, closest, point1, point2);
  OM_delete_object(sets[0]);
  OM_delete_object(sets[1]);
  return code;
}

// Tells whether a facet distance is worth trying, not whether it will succeed. One entity of the
// topology class is enough.
logical MEASURE_UTILS_use_facet_distance(logical exact, tag_t entity1, tag_t entity2) {
  if (exact) return false;
  const int topol = OM_ask_class_id_of_name("Vorn::Solid::Topol");
  for (tag_t t : {entity1, entity2}) {
    // An unknown class name gives id 0, and then no entity qualifies.
    if (!t || !topol) continue;
    // An occurrence is judged by the class of its prototype.
    const tag_t own = OCC_is_occurrence(t) ? OCC_ask_prototype_of_occ(t) : t;
    OM_object_t* o = own ? TAG_ask_pointer_of_tag(own) : nullptr;
    if (o && OM_is_subclass(OM_ask_object_class(o), topol)) return true;
  }
  return false;
}

// The matrix is valid even when false is returned: identity, or the placement if the entity is an
// occurrence. MEASURE_UTILS_facet_distance relies on this, as it ignores the return value and
// looks only at the facet object.
bool MEASURE_UTILS_ask_facet_object(tag_t entity, double guess[3], tag_t* facet_object, MTX4_s* m) {
  *facet_object = 0;
  MTX4_init(m->m);
  if (!entity) return false;
  const tag_t own = OCC_is_occurrence(entity) ? OCC_ask_prototype_of_occ(entity) : entity;
  if (OCC_is_occurrence(entity)) {
    // The occurrence's placement (translation in the fourth column) as a
    // row-vector matrix.
    double placement[16];
    OCC_ask_transform_of_occurrence(entity, placement);
    Vorn::Math::Placement::of(placement).motion().store(m->m);
    // The guess is rewritten in place, so the caller's array holds the moved point afterwards.
    if (guess) OCC_transform_point(guess, entity, guess);
  }
  // A lightweight solid would give its facet object; the facet bodies are
  // used as they are.
  if (!own || !FACET_is_body(own)) return false;
  *facet_object = own;
  return true;
}

// Common core of the minimum and maximum measurements. Each side is an entity or, when its tag is
// 0, a plain point given by its guess, and a side with neither is refused. False means that no
// distance was found.
bool MEASURE_UTILS_facet_distance(bool minimum, tag_t entity1, double guess1[3], const MTX4_s* m1, tag_t entity2,
                                  double guess2[3], const MTX4_s* m2, double result[7]) {
  if ((entity1 == 0 && !guess1) || (entity2 == 0 && !guess2)) return false;
  tag_t f1 = 0, f2 = 0;
  MTX4_s a, b;
  MTX4_init(a.m);
  MTX4_init(b.m);
  if (entity1)
    MEASURE_UTILS_ask_facet_object(entity1, guess1, &f1, &a);
  else
    for (int i = 0; i < 3; ++i) result[1 + i] = guess1[i];
  if (entity2)
    MEASURE_UTILS_ask_facet_object(entity2, guess2, &f2, &b);
  else
    for (int i = 0; i < 3; ++i) result[4 + i] = guess2[i];
  // The extra transform is combined with the placement already held in the matrix; a null one
  // leaves the placement alone.
  if (m1) MTX4_multiply(a.m, m1->m, a.m);
  if (m2) MTX4_multiply(b.m, m2->m, b.m);
  // At least one side must be a facet body; two points, or two other objects, are not handled
  // here.
  if (!f1 && !f2) return false;
  return minimum ? FACET_measure_distance_with_transform(f1, f2, result, a.m, b.m)
                 : FACET_measure_max_distance_with_transform(f1, f2, result, a.m, b.m);
}

logical MEASURE_UTILS_ask_minimum_facet_distance(tag_t entity1, double* guess1, tag_t entity2, double* guess2,
                                                 double* result) {
  return MEASURE_UTILS_facet_distance(true, entity1, guess1, nullptr, entity2, guess2, nullptr, result);
}

logical MEASURE_UTILS_ask_maximum_facet_distance(tag_t entity1, double* guess1, tag_t entity2, double* guess2,
                                                 double* result) {
  return MEASURE_UTILS_facet_distance(false, entity1, guess1, nullptr, entity2, guess2, nullptr, result);
}

// Takes an additional transform for each side, which lets a caller measure entities at another
// position without moving them.
logical MEASURE_UTILS_ask_minimum_facet_distance_xform(tag_t entity1, double* guess1, const MTX4_s* m1, tag_t entity2,
                                                       double* guess2, const MTX4_s* m2, double* result) {
  return MEASURE_UTILS_facet_distance(true, entity1, guess1, m1, entity2, guess2, m2, result);
}

// Lightweight faces are exact faces here: both ways ask the object itself.
bool MEASURE_UTILS_is_planar(tag_t object, bool) { return object && DFO_util_is_planar_object(object); }

// A zero tag is answered with false without asking the object, and the second argument has no
// effect.
bool MEASURE_UTILS_is_linear(tag_t object, bool) { return object && JAUTL_MEASURE_MANAGER_is_linear(object); }

}  // extern "C"
