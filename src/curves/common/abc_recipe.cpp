// Recipes of associative lines and arcs: life cycle, method and state, and
// the transfer of constraints between a recipe and the persistent definition.

#include <cmath>
#include <cstdio>
#include <cstring>

#include "curves/abc/abc_curves.h"
#include "document/es.h"
#include "document/exp.h"
#include "document/part.h"
#include "document/so.h"
#include "document/update.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/referenced.h"
#include "numerics/scale.h"
#include "reckon/entity.h"
#include "shapes/point.h"
#include "visual/display.h"
#include "visual/layout.h"

namespace {

// Size shared by the text fields CopyText fills and the local buffer the parameter reader formats
// into.
constexpr size_t kText = 1024;

// The target must have room for kText characters, because all of it is cleared first. A null
// source therefore leaves an empty text.
void CopyText(char* to, const char* from) {
  std::memset(to, 0, kText);
  if (from) std::memcpy(to, from, strnlen(from, kText - 1));  // at most 1023 characters and the terminator
}

void InitLimit(CURVE_ABC_limit_s& l, unsigned end) {
  l.option = 2;
  l.value = 0.0;
  l.object = 0;
  l.help[0] = l.help[1] = 0.0;
  l.limit_status = 0;
  l.limit_flag_a = true;
  l.limit_flag_b = false;
  l.end = end;
  l.reserved2 = 0;
  // The text is made from the same zero as the numeric value, so the two agree from the start.
  CopyText(l.value_text, EXP_format_value(0.0));
}

void LogDelete(tag_t t) {
  if (t) UPDATE_log_entity_to_delete(t);
}

}  // namespace

extern "C" {

// Creates the containers and plane data that ABC_clean_recipe_data later gives back. Run it before
// ABC_common_init_recipe_data, which reads the plane_data pointer and would otherwise follow
// whatever the raw memory holds.
void ABC_init_recipe_data(CURVE_ABC_create_data_s* r) {
  if (!r) return;
  r->constraints = LL_PTR_create();
  r->plane_data = static_cast<CURVE_ABC_plane_data_s*>(SM_alloc(sizeof(CURVE_ABC_plane_data_s)));
  // Clearing has to come before the list is attached, or the list pointer would be wiped.
  std::memset(r->plane_data, 0, sizeof *r->plane_data);
  r->plane_data->constraints = LL_PTR_create();
  r->plane_reference_map = OM_create_tag_map();
  r->projection_map = OM_create_tag_map();
  r->temporary_objects = OM_create_tag_set();
  r->work_part = CONTEXT_ask_work_part();
  r->update_option = DSS_LYT_is_drawing() ? 2 : 1;
  r->distance_tolerance = TOLER_ask_distance_tol();
  // Dividing by 90 instead of 180 doubles the angle: a tolerance of 0.5 gives the sine of 1
  // degree, about 0.01745.
  r->angle_sine = std::sin(TOLER_ask_angular_tol() * M_PI / 90.0);
  r->plane_state = 0;
  r->preselected_face = 0;
  r->plane_2d_flag = false;
}

// Resets the plain values and leaves the lists, maps and sets alone, so constraints already
// attached remain in the recipe.
void ABC_common_init_recipe_data(CURVE_ABC_create_data_s* r) {
  if (!r) return;
  r->frec = 0;
  r->support_plane = r->plane_object = r->plane_object_2d = 0;
  r->full_circle = 0;
  r->alternate_index = r->alternate_count = r->alternate_result = 0;
  r->reserved3 = r->reserved4 = 0;
  r->solve_state = -1;
  for (int& a : r->alternate_constraint) a = -1;
  r->plane_mode = 3;
  r->has_plane_point = false;
  r->project_all = r->complement = r->arc_reversed = r->limits_enabled = r->plane_retrieved = false;
  r->keep_end_value = r->alternates_computed = r->alternates_available = r->alternate_requested = false;
  r->flip = r->has_through_point = r->help_point_off_arc = r->condemned_copies = false;
  std::memset(r->geometry, 0, sizeof r->geometry);
  std::memset(r->arc_matrix, 0, sizeof r->arc_matrix);
  r->unextended_start = r->unextended_end = 0.0;
  std::memset(r->plane_frame, 0, sizeof r->plane_frame);
  std::memset(r->plane_point, 0, sizeof r->plane_point);
  std::memset(r->through_point, 0, sizeof r->through_point);
  std::memset(r->reserved1, 0, sizeof r->reserved1);
  r->reserved5 = 1;
  // Only the counters of the plane data are reset; its constraint list stays, and a recipe without
  // plane data is accepted.
  if (r->plane_data) {
    r->plane_data->count = 0;
    r->plane_data->is_default = false;
  }
  r->work_occurrence = CONTEXT_ask_work_occ();
  InitLimit(r->limits[0], 0);
  InitLimit(r->limits[1], 1);
}

void ABC_remove_obj_from_graphics(tag_t object) { gt316(object); }

// Works on the mapped copies and ignores the keys, which are the source objects. The map still
// holds its entries afterwards, so deleting it is left to the caller.
void ABC_clean_proj_map(Vorn::OM_tag_map* map) {
  int n = 0;
  Vorn::PoolArray<tag_t> keys, copies;
  OM_flatten_tag_map(map, &n, keys.out(), copies.out());
  for (int i = 0; i < n; ++i) {
    ABC_remove_obj_from_graphics(copies[i]);
    LogDelete(copies[i]);
  }
}

// Frees the recipe itself as well as its contents, so the caller's pointer is dead afterwards.
// Members that are null are skipped.
void ABC_clean_recipe_data(CURVE_ABC_create_data_s* r) {
  if (!r) return;
  if (r->constraints) {
    // The list stores bare pointers, so each constraint is freed before the list that leads to it.
    for (LL_ptr_element_t* e = r->constraints->head; e; e = e->next) SM_free(e->value);
    LL_PTR_delete(r->constraints);
  }
  if (r->plane_data) {
    if (r->plane_data->constraints) {
      for (LL_ptr_element_t* e = r->plane_data->constraints->head; e; e = e->next) SM_free(e->value);
      LL_PTR_delete(r->plane_data->constraints);
    }
    SM_free(r->plane_data);
  }
  if (r->plane_reference_map) OM_delete_object(r->plane_reference_map);
  if (r->projection_map) {
    // The copies are reachable only through the map, so they are queued for deletion before it
    // goes.
    ABC_clean_proj_map(r->projection_map);
    OM_delete_object(r->projection_map);
  }
  if (r->temporary_objects) {
    int n = 0;
    Vorn::PoolArray<tag_t> tags;
    OM_flatten_tag_set(r->temporary_objects, &n, tags.out());
    for (int i = 0; i < n; ++i) {
      // A smart temporary goes with the coordinate system it was made in.
      tag_t csys = 0, scalars[3] = {0, 0, 0};
      if (SO_is_so(tags[i]) && POINT_ask_csys_and_scalars(tags[i], &csys, scalars) == 0) LogDelete(csys);
      LogDelete(tags[i]);
    }
    OM_delete_object(r->temporary_objects);
  }
  SM_free(r);
}

// The zero fill also sets the type to 0, which the slot scan reads as an empty slot. References
// count as curves until the parameter reader finds a face or a datum plane.
void ABC_init_constraint(CURVE_ABC_constraint_s* c) {
  if (!c) return;
  std::memset(c, 0, sizeof *c);
  c->curve_reference = true;
}

// The list keeps ownership of the returned constraint, which ABC_clean_recipe_data frees, so
// callers may fill it in but must not free it. The slot is not checked here; one outside 0 to 2 is
// passed over when the method is worked out.
CURVE_ABC_constraint_s* ABC_add_constraint(CURVE_ABC_create_data_s* r, int kind, tag_t object, int slot) {
  if (!r || !r->constraints) return nullptr;
  auto* c = static_cast<CURVE_ABC_constraint_s*>(SM_alloc(sizeof(CURVE_ABC_constraint_s)));
  ABC_init_constraint(c);
  c->type = static_cast<CURVE_ABC_constraint_type_t>(kind);
  c->object = object;
  c->slot = slot;
  LL_PTR_push(r->constraints, c);
  return c;
}

// Returns how many of the three slots are filled; the first constraint in list order decides a
// slot's type. complete is reset at the start, but complete_out is only ever set to true, so the
// caller has to initialise it.
int ABC_get_method_and_state_from_recipe(CURVE_ABC_create_data_s* r, bool* complete,
                                         CURVE_ABC_constraint_type_t types[3], bool* complete_out) {
  for (int i = 0; i < 3; ++i) types[i] = static_cast<CURVE_ABC_constraint_type_t>(0);
  if (complete) *complete = false;
  if (!r || !r->constraints || !r->constraints->head) return 0;
  int filled = 0;
  bool radius = false, pointAfterRadius = false;
  for (LL_ptr_element_t* e = r->constraints->head; e; e = e->next) {
    const auto* c = static_cast<const CURVE_ABC_constraint_s*>(e->value);
    if (!c || c->slot < 0 || c->slot > 2) continue;
    if (types[c->slot] == 0) {
      types[c->slot] = c->type;
      ++filled;
      if (c->type == ABC_CONSTR_RADIUS || c->type == ABC_CONSTR_DIAMETER) radius = true;
    }
    // This test stands outside the empty-slot test on purpose of counting a second constraint in
    // slot 1. With a centre in slot 0, then a radius and a point both in slot 1, filled stays 2
    // but the point is still noticed. The radius must come earlier in the list.
    if (c->slot == 1 && c->type == ABC_CONSTR_POINT && r->arc_kind == 1 && radius) pointAfterRadius = true;
  }
  bool done = false;
  if (filled == 3 && r->curve_kind == 1 && r->arc_kind == 0) done = true;
  // A line is complete with two slots. So is a centre arc, except that a radius alone fixes only
  // its size: it also needs a point in slot 1 or the full circle option.
  if (filled == 2 &&
      (r->curve_kind == 0 || (r->curve_kind == 1 && r->arc_kind == 1 && (!radius || pointAfterRadius || r->full_circle))))
    done = true;
  if (done) {
    if (complete) *complete = true;
    if (complete_out) *complete_out = true;
  }
  return filled;
}

// Picks the method from the slot types even when the recipe is incomplete. A null recipe is
// handled as a line and, with all types zero, ends as point to point.
CURVE_ABC_method_t ABC_get_method(CURVE_ABC_create_data_s* r) {
  CURVE_ABC_constraint_type_t t[3];
  bool complete = false;
  ABC_get_method_and_state_from_recipe(r, &complete, t, nullptr);
  const int s = t[0], e = t[1], third = t[2];
  auto any = [&](int k) { return s == k || e == k || third == k; };
  if (!r || r->curve_kind == 0) {
    // A tangent in slot 0 is refined by what slot 1 holds. The order matters: tangent then angle
    // gives the tangent-angle method, while angle then tangent gives the plain tangent method
    // below.
    if (s == ABC_CONSTR_TANGENT) {
      switch (e) {
        case ABC_CONSTR_PARALLEL_X: return ABC_METHOD_LINE_TANGENT_PARALLEL_X;
        case ABC_CONSTR_PARALLEL_Y: return ABC_METHOD_LINE_TANGENT_PARALLEL_Y;
        case ABC_CONSTR_PARALLEL_Z: return ABC_METHOD_LINE_TANGENT_PARALLEL_Z;
        case ABC_CONSTR_ANGLE: return ABC_METHOD_LINE_TANGENT_ANGLE;
        default: return ABC_METHOD_LINE_TANGENT;
      }
    }
    if (e == ABC_CONSTR_TANGENT) return ABC_METHOD_LINE_TANGENT;
    // From here the slots are interchangeable and the order of the tests ranks the types: normal
    // wins over angle, and angle over the parallels.
    if (s == ABC_CONSTR_NORMAL || e == ABC_CONSTR_NORMAL) return ABC_METHOD_LINE_NORMAL;
    if (s == ABC_CONSTR_ANGLE || e == ABC_CONSTR_ANGLE) return ABC_METHOD_LINE_ANGLE;
    if (s == ABC_CONSTR_PARALLEL_X || e == ABC_CONSTR_PARALLEL_X) return ABC_METHOD_LINE_PARALLEL_X;
    if (s == ABC_CONSTR_PARALLEL_Y || e == ABC_CONSTR_PARALLEL_Y) return ABC_METHOD_LINE_PARALLEL_Y;
    if (s == ABC_CONSTR_PARALLEL_Z || e == ABC_CONSTR_PARALLEL_Z) return ABC_METHOD_LINE_PARALLEL_Z;
    return ABC_METHOD_LINE_POINT_POINT;
  }
  if (r->arc_kind == 0) {
    // Tangency outranks a radius, so two tangents and a radius count as a tangent arc.
    if (any(ABC_CONSTR_TANGENT)) return ABC_METHOD_ARC_TANGENT;
    if (any(ABC_CONSTR_RADIUS) || any(ABC_CONSTR_DIAMETER)) return ABC_METHOD_ARC_POINTS_RADIUS;
    return ABC_METHOD_ARC_THREE_POINTS;
  }
  // For an arc about a centre only slot 1 decides; the other two slots are not looked at.
  if (e == ABC_CONSTR_RADIUS || e == ABC_CONSTR_DIAMETER) return ABC_METHOD_ARC_CENTER_RADIUS;
  if (e == ABC_CONSTR_TANGENT) return ABC_METHOD_ARC_CENTER_TANGENT;
  return ABC_METHOD_ARC_CENTER_START;
}

// Allocates one constraint for each stored one and hands them to the caller through out. If the
// array is missing or too small, nothing is allocated and count tells the size needed, so a first
// call can ask for it.
int ABC_get_constraints_from_parms(Vorn::CURVE_ABC_parms* parms, int* count, int capacity,
                                   CURVE_ABC_constraint_s* out[], Vorn::OM_tag_map* projection_map,
                                   Vorn::OM_int_object_map* value_map) {
  if (count) *count = 0;
  const int n = parms ? parms->ConstraintCount() : 0;
  if (n == 0) return ABC_ERR_no_constraints;
  if (n > capacity || !out) {
    if (count) *count = n;
    return ABC_ERR_too_many;
  }
  for (int i = 0; i < n; ++i) {
    const Vorn::CONSTRAINT* k = parms->GetConstraint(i);
    auto* c = static_cast<CURVE_ABC_constraint_s*>(SM_alloc(sizeof(CURVE_ABC_constraint_s)));
    ABC_init_constraint(c);
    out[i] = c;
    c->type = static_cast<CURVE_ABC_constraint_type_t>(k->GetType());
    c->object = k->GetObject();
    // Both stay -1 for a missing or dead object, so the face and datum plane tests below fail for
    // it.
    int type = -1, subtype = -1;
    if (c->object && RM_is_object(c->object)) RM_ask_entity_type_and_subtype(c->object, &type, &subtype);
    // A location is read only if the object evaluates as a point. In other cases it keeps the
    // zeros from the initialisation.
    if (c->type == ABC_CONSTR_POINT && type != RM_type_datum_axis && c->object) {
      if (OZ_CURVE_struct_s* ev = EVC_initialize(c->object)) {
        if (EVC_ask_curve_type(ev) == EVC_TYPE_POINT) ES_ask_coordinates_of_point(c->object, c->location);
        EVC_free(ev);
      }
    }
    if ((type == RM_type_solid && subtype == RM_solid_face) || type == RM_type_datum_plane) c->curve_reference = false;
    c->value = k->GetValueDouble();
    c->value_expression = k->GetValue();
    char text[kText];
    // The formatted number is the fallback and carries six significant digits, so 12.3456789
    // becomes "12.3457". A live expression replaces it with its own string.
    std::snprintf(text, kText, "%g", c->value);
    if (c->value_expression && TAG_ask_pointer_of_tag_checked(c->value_expression)) {
      auto* e = Vorn::OM::TagAs<EXP_expression_t>(c->value_expression);
      if (const char* s = EXP_ask_exp_str_of_exp(e)) std::snprintf(text, kText, "%s", s);
    }
    CopyText(c->value_text, text);
    c->help_type = k->GetHelpType();
    k->GetHelpData(c->help_data);
    // The second copy keeps the help data as it was read, apart from the working copy.
    c->saved_help_type = c->help_type;
    std::memcpy(c->saved_help_data, c->help_data, sizeof c->help_data);
    // When several constraints share an object, the first projection found is kept.
    if (projection_map && c->object && k->GetProjectedObject() &&
        !OM_lookup_in_tag_map(projection_map, c->object))
      OM_insert_into_tag_map(projection_map, c->object, k->GetProjectedObject());
    c->slot = k->GetSlot();
    c->project = k->GetProject();
    const int slot = CURVE_ABC_value_slot(c->type);
    // A zero slot means the type has no entry in the value map. Here too the first expression for
    // a slot stays.
    if (slot && c->value_expression && value_map && !OM_int_object_map_has_key(value_map, slot))
      if (OM_object_t* e = TAG_ask_pointer_of_tag(c->value_expression))
        OM_insert_into_int_object_map(value_map, slot, e);
  }
  if (count) *count = n;
  return 0;
}

// Constraints are matched by index alone, so the array must keep the order in which
// ABC_get_constraints_from_parms filled it. A differing count returns -1 before anything is
// written.
int ABC_update_help_data_in_parms(Vorn::CURVE_ABC_parms* parms, int count, CURVE_ABC_constraint_s* constraints[]) {
  if (!parms || parms->ConstraintCount() != count) return -1;
  for (int i = 0; i < count; ++i)
    parms->GetConstraint(i)->SetHelpData(constraints[i]->help_type, constraints[i]->help_data);
  return 0;
}

// Types 1 and 3 read the first three numbers and type 2 the next three: {1, 2, 3, 4, 5, 6} gives
// (1, 2, 3) or (4, 5, 6). With another type out is left untouched and -1 is returned.
int ABC_get_help_data_from_constraint(const CURVE_ABC_constraint_s* c, double out[3]) {
  if (!c) return -1;
  switch (c->help_type) {
    case 1:
    case 3: std::memcpy(out, c->help_data, 3 * sizeof(double)); return 0;
    case 2: std::memcpy(out, c->help_data + 3, 3 * sizeof(double)); return 0;
    default: return -1;
  }
}

}  // extern "C"
