// Alternate solutions of tangent recipes and the slot order of constraints.

#include <vector>

#include "curves/abc/abc_solve_internal.h"
#include "curves/abc/abc_temporaries.h"
#include "document/es.h"
#include "document/rm.h"
#include "document/update.h"
#include "docutil/crv.h"
#include "docutil/px.h"
#include "reckon/curve.h"
#include "reckon/entity.h"

namespace {

// A line or circle: a straight or circular edge, an arc or a line.
bool LineOrCircle(tag_t object) {
  const int type = RM_ask_entity_type(object);
  if (type == RM_type_arc || type == RM_type_line) return true;
  // An entity of the solid type counts when it is an edge, and then the edge's evaluated curve
  // decides. Faces, splines and conics fall out with false.
  if (type != RM_type_solid || !RM_is_entity_an_edge(object)) return false;
  const Vorn::CurveRecord c(evcrvu(object));
  if (!c) return false;
  const int kind = EVC_ask_curve_type(c.get());
  return kind == EVC_TYPE_LINE || kind == EVC_TYPE_ARC;
}

}  // namespace

extern "C" {

// The pair may come in either order: a tangent given first and a point given second are swapped,
// and otherwise the first is read as the point. The test runs on projected copies where a
// constraint asks for projection, and each copy is discarded again before the function returns.
bool ABC_is_point_constraint_on_curve(CURVE_ABC_constraint_s* first, CURVE_ABC_constraint_s* second,
                                      unsigned support_plane, bool ui_only) {
  CURVE_ABC_constraint_s* p = first;
  CURVE_ABC_constraint_s* c = second;
  if (first->type == ABC_CONSTR_TANGENT && second->type == ABC_CONSTR_POINT) p = second, c = first;
  double point[3];
  // A point constraint without an object carries its place in location, which is copied before
  // projecting so that the constraint itself stays unchanged.
  if (p->object) {
    tag_t t = p->object;
    const tag_t copy = p->project ? ABC_project_entity_on_sp(p->object, support_plane, ui_only) : 0;
    if (copy) t = copy;
    const int code = ES_ask_coordinates_of_point(t, point);
    // The copy goes before the return code is looked at, so a failed read leaves no temporary
    // behind.
    abc_temps::Discard(copy);
    if (code != 0) return false;
  } else {
    for (int i = 0; i < 3; ++i) point[i] = p->location[i];
    if (p->project) ABC_project_point_on_sp(point, support_plane, point);
  }
  const tag_t copy = c->project ? ABC_project_entity_on_sp(c->object, support_plane, ui_only) : 0;
  const bool on = CRV_is_point_on_curve(Vorn::CurveRecord(evcrvu(copy ? copy : c->object)).get(), point, 1);
  abc_temps::Discard(copy);
  return on;
}

void ABC_is_tangent_help_pt_off_curve(unsigned curve, int count, CURVE_ABC_constraint_s* constraints[], bool* off) {
  *off = false;
  // The first tangent of slot 2 decides and ends the search. Without one, or when it has no help
  // point, the answer stays false.
  for (int i = 0; i < count; ++i) {
    const CURVE_ABC_constraint_s* c = constraints[i];
    if (c->slot != 2 || c->type != ABC_CONSTR_TANGENT) continue;
    double help[3];
    // Help types 1 and 3 have their first point in values 0 to 2. Type 2 has just the second
    // point, in values 3 to 5.
    if (c->help_type == 1 || c->help_type == 3) {
      for (int k = 0; k < 3; ++k) help[k] = c->help_data[k];
    } else if (c->help_type == 2) {
      for (int k = 0; k < 3; ++k) help[k] = c->help_data[3 + k];
    } else {
      return;
    }
    *off = !CRV_is_point_on_curve(Vorn::CurveRecord(evcrvu(curve)).get(), help, 0);
    return;
  }
}

void ABC_cal_combinations_for_alt_soln(CURVE_ABC_create_data_s* r) {
  // The result is kept in the recipe, so a later call returns at once even if the constraints have
  // changed since; clear the flag to have it worked out again.
  if (r->alternates_computed) return;
  r->alternates_computed = true;
  std::vector<CURVE_ABC_constraint_s*> list;
  for (LL_ptr_element_t* e = r->constraints ? r->constraints->head : nullptr; e; e = e->next)
    list.push_back(static_cast<CURVE_ABC_constraint_s*>(e->value));
  if (list.empty()) {
    r->alternates_available = false;
    return;
  }
  std::vector<int> positions;
  std::vector<tag_t> objects;
  bool radius = false;
  int freePoints = 0;
  for (int i = 0; i < static_cast<int>(list.size()); ++i) {
    const CURVE_ABC_constraint_s* c = list[i];
    if (c->type == ABC_CONSTR_TANGENT) {
      positions.push_back(i);
      objects.push_back(c->object);
    } else if (c->type == ABC_CONSTR_RADIUS || c->type == ABC_CONSTR_DIAMETER) {
      radius = true;
    } else if (c->type == ABC_CONSTR_POINT && std::find(objects.begin(), objects.end(), c->object) == objects.end()) {
      // A point on an object that an earlier tangent already touches is not free, because it
      // belongs to that tangent.
      ++freePoints;
    }
  }
  if (positions.empty() && !radius) {
    r->alternates_available = false;
    return;
  }
  for (tag_t o : objects)
    if (!LineOrCircle(o)) {
      r->alternates_available = false;
      return;
    }
  if (radius && r->arc_kind == 1) {
    r->alternates_available = false;
    return;
  }
  const int n = static_cast<int>(positions.size());
  // At most ten positions are recorded. Tangents at list positions 0 and 2 give a count of 2 and
  // the entries 0 and 2; a radius without a tangent gives a count of 0 with alternates still
  // available.
  r->alternate_count = std::min(n, 10);
  for (int i = 0; i < r->alternate_count; ++i) r->alternate_constraint[i] = positions[i];
  r->alternates_available = true;
  if (n != 1) return;
  // The partner of an element: the next after a point, the one after next after a tangent.
  auto partner = [&](int i) {
    const int step = list[i]->type == ABC_CONSTR_TANGENT ? 2 : 1;
    return i + step < static_cast<int>(list.size()) ? i + step : -1;
  };
  if (r->curve_kind == 0 && freePoints == 1) {
    const int j = partner(0);
    // A point lying on the tangent's own curve leaves no second solution. Without a partner the
    // alternates stay available.
    r->alternates_available = j < 0 || !ABC_is_point_constraint_on_curve(list[0], list[j], r->support_plane,
                                                                        r->condemned_copies);
  } else if (r->curve_kind == 1 && freePoints == 2) {
    const int second = partner(0);
    const int third = second >= 0 ? partner(second) : -1;
    if (second < 0 || third < 0) return;
    const int at = positions[0];
    const int elements[3] = {0, second, third};
    // The tangent's list position is mapped to one of the three elements. For point, point,
    // tangent, second is 1, third is 2 and the tangent at 2 is the third.
    const int tangent = at == 0 ? 0 : at == 1 ? second : third;
    for (int e : elements)
      if (e != tangent && list[e]->type == ABC_CONSTR_POINT &&
          ABC_is_point_constraint_on_curve(list[e], list[tangent], r->support_plane, r->condemned_copies)) {
        r->alternates_available = false;
        return;
      }
  }
}

// Keeps the list ordered by slot, with a radius or diameter ahead of a point of the same slot.
// Pushing slot 1 into slots 0, 1, 2 puts it before the 2, so other equals keep their order of
// arrival.
void ABC_sorted_push(LL_ptr_s* list, CURVE_ABC_constraint_s* c) {
  for (LL_ptr_element_t* e = list->head; e; e = e->next) {
    const auto* other = static_cast<const CURVE_ABC_constraint_s*>(e->value);
    if (other->slot > c->slot ||
        (other->slot == c->slot && other->type == ABC_CONSTR_POINT &&
         (c->type == ABC_CONSTR_RADIUS || c->type == ABC_CONSTR_DIAMETER))) {
      LL_PTR_add_before(list, e, c);
      return;
    }
  }
  LL_PTR_push(list, c);
}

}  // extern "C"
