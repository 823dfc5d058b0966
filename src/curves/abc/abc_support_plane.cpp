// The support plane of associative lines and arcs: its plane constraints,
// the plane made from them, the plane read back for an edit and the other
// ways of making one.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "curves/abc/abc_curves.h"
#include "curves/abc/abc_support_plane.h"
#include "datums/datum_constr_solver.h"
#include "document/es.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/so.h"
#include "document/sketch.h"
#include "drafter/sketch.h"
#include "featureapp/support_plane.h"
#include "foundry/memory.h"
#include "foundry/owned.h"
#include "numerics/layouts.h"
#include "numerics/mtx3.h"
#include "presets/presets.h"
#include "reckon/entity.h"
#include "reckon/planarity.h"
#include "reckon/curve.h"
#include "shapes/dirr.h"
#include "shapes/dplane.h"
#include "shapes/dplane_constraint.h"
#include "shapes/plane.h"
#include "reckon/surface.h"
#include "document/update.h"
#include "visual/display.h"

namespace {

// Builds, replaces and reads back the plane that a recipe's curves lie in. The plane's constraints
// sit in a linked list keyed by slot; callers fill it with reset_entries, add_entry and set_help
// before ABC_SUPPORT_PLANE_create_plane turns it into a plane and stores tag, frame and point in
// the recipe. ABC_retrive_sp_plane_data goes the other way, filling the same fields from an
// existing plane. A preselected face runs the whole chain, while a point with a direction only
// fills the list. The last two functions bypass the list, building a plane from an origin and
// matrix and returning its tag.
CURVE_ABC_constraint_s* EntryAt(CURVE_ABC_plane_data_s* data, int position) {
  for (LL_ptr_element_t* e = data->constraints ? data->constraints->head : nullptr; e; e = e->next) {
    auto* c = static_cast<CURVE_ABC_constraint_s*>(e->value);
    if (c && c->slot == position) return c;
  }
  return nullptr;
}

void Hide(tag_t plane) {
  DSS_HILT_unhighlight_object(plane);
  SO_set_visibility_option(plane, 0);
  DSS_REGEN_regen_object(plane);
}

// Display corners from the plane's computed ones.
void SetEndPoints(tag_t plane) {
  double c[4][3];
  if (DPLANE_CONSTRAINT_parms_get_end_points(plane, c[0], c[1], c[2], c[3]) == 0)
    DPLANE_set_end_points(plane, c[0], c[1], c[2], c[3]);
}

}  // namespace

namespace abc_support_plane {

void add_entry(CURVE_ABC_create_data_s* r, tag_t object, int kind, int position) {
  if (!r->plane_data->constraints) r->plane_data->constraints = LL_PTR_create();
  // A slot holds one entry at most: adding a point at slot 1 over a face there changes kind and
  // object, and the count stays 1. Help data and value of the old entry stay as they were.
  if (CURVE_ABC_constraint_s* old = EntryAt(r->plane_data, position)) {
    old->type = static_cast<CURVE_ABC_constraint_type_t>(kind);
    old->object = object;
    return;
  }
  auto* c = static_cast<CURVE_ABC_constraint_s*>(SM_alloc(sizeof(CURVE_ABC_constraint_s)));
  // Defaults go in first, since the init would otherwise overwrite the three fields set below.
  ABC_init_constraint(c);
  c->type = static_cast<CURVE_ABC_constraint_type_t>(kind);
  c->object = object;
  c->slot = position;
  LL_PTR_push(r->plane_data->constraints, c);
}

void reset_entries(CURVE_ABC_create_data_s* r) {
  if (r->plane_data->constraints) {
    for (LL_ptr_element_t* e = r->plane_data->constraints->head; e; e = e->next) {
      auto* c = static_cast<CURVE_ABC_constraint_s*>(e->value);
      // The object has to be logged before SM_free, which takes away the entry that holds its tag.
      if (c && c->value == -1 && c->object) UPDATE_log_entity_to_delete(c->object);
      // Only the payload goes here. The node itself stays for e->next until LL_PTR_delete.
      SM_free(c);
    }
    LL_PTR_delete(r->plane_data->constraints);
  }
  r->plane_data->constraints = LL_PTR_create();
}

// Does nothing when the slot is empty, so add_entry has to come first.
void set_help(CURVE_ABC_create_data_s* r, const double help[6], int help_type, int position) {
  if (CURVE_ABC_constraint_s* c = EntryAt(r->plane_data, position)) {
    std::copy_n(help, 6, c->help_data);
    c->help_type = help_type;
  }
}

void set_projection(CURVE_ABC_create_data_s* r, int slot, bool project) {
  // This is the curve's own list, not the plane's. Several constraints may share a slot, so the
  // walk goes on after a match.
  for (LL_ptr_element_t* e = r->constraints ? r->constraints->head : nullptr; e; e = e->next) {
    auto* c = static_cast<CURVE_ABC_constraint_s*>(e->value);
    if (c && c->slot == slot) c->project = project;
  }
}

int entry_count(const CURVE_ABC_create_data_s* r) { return LL_PTR_count(r->plane_data->constraints); }

bool is_plane_class(tag_t plane) { return PLANE_is_plane(plane); }

}  // namespace abc_support_plane

extern "C" {

// A plane already there is replaced, not edited: it is hidden first and joins temporary_objects
// once its successor exists. If creation fails, plane_object keeps its old tag.
void ABC_SUPPORT_PLANE_create_plane(CURVE_ABC_create_data_s* r) {
  const tag_t shown = r->plane_object;
  if (shown) {
    Hide(shown);
    r->plane_retrieved = false;
    // The map is cleaned while it still exists, then swapped for an empty one, so no projection
    // onto the old plane is reused.
    ABC_clean_proj_map(r->projection_map);
    OM_delete_object(r->projection_map);
    r->projection_map = OM_create_tag_map();
  }
  const tag_t plane = DPLANE_create_constraint(r->work_part, r->update_option, r->plane_data, r->plane_reference_map);
  if (!plane) return;
  int colour = 0;
  if (cdUIgetDefault("Model_PreviewColor", PRESETS_KIND_colour, 0, &colour) == 0 && r->plane_mode == 3)
    ES_write_color(plane, colour);
  if (r->plane_state == 0) {
    SO_set_visibility_option(plane, 1);
    DSS_REGEN_regen_object(plane);
  }
  double point[3], m[9];
  ABC_SUPPORT_PLANE_ask_point(plane, point);
  ABC_SUPPORT_PLANE_ask_matrix(plane, m);
  if (shown) {
    ABC_remove_obj_from_graphics(shown);
    // The membership test keeps a plane from entering the set twice.
    if (!OM_is_member_of_set(r->temporary_objects, shown)) OM_insert_into_tag_set(r->temporary_objects, shown);
  }
  r->plane_object = r->support_plane = plane;
  r->plane_retrieved = true;
  std::copy_n(m, 9, r->plane_frame);
  std::copy_n(point, 3, r->plane_values);
}

void ABC_retrive_sp_plane_data(CURVE_ABC_create_data_s* r) {
  const tag_t plane = r->support_plane;
  // Only a smart plane that is not a plane object has its constraints read back; the others give
  // just frame and point.
  if (SO_is_so(plane) && !abc_support_plane::is_plane_class(plane))
    DPLANE_CONSTRAINT_get_plane_data(SO_ask_parms(plane), r->plane_data, r->plane_reference_map);
  if (plane) {
    ABC_SUPPORT_PLANE_ask_matrix(plane, r->plane_frame);
    ABC_SUPPORT_PLANE_ask_point(plane, r->plane_values);
    r->plane_object = plane;
    r->plane_retrieved = true;
  }
  if (!plane && !r->plane_object_2d) return;
  // With a sketch member as the 2D object the plane stays out of sight; otherwise it is shown.
  if (r->plane_object_2d && SKET_ask_sketch_of_member(r->plane_object_2d)) {
    Hide(plane);
    ABC_remove_obj_from_graphics(plane);
  } else {
    SO_set_visibility_option(plane, 1);
  }
  DSS_REGEN_regen_object(plane);
}

bool ABC_process_presel_face_for_support_plane(CURVE_ABC_create_data_s* r, tag_t face) {
  bool planar = false;
  // The surface is evaluated only for a solid face that is not asleep; a datum plane qualifies by
  // its type alone.
  if (CONSTR_MNGMT__is_solid_face(face) && !RM_ask_sleep_state(face)) {
    const Vorn::Owned<SURF, evsrff> s(evsrfu_01(face));
    planar = s && s->kind == SURF_PLANE;
  }
  // A rejected object leaves before the recipe is touched, so its earlier constraints survive.
  if (!planar && RM_ask_entity_type(face) != RM_type_datum_plane) return false;
  r->preselected_face = face;
  abc_support_plane::reset_entries(r);
  abc_support_plane::add_entry(r, face, ABC_CONSTR_ON_PLANE, 1);
  r->plane_retrieved = false;
  r->project_all = true;
  r->plane_mode = 4;
  ABC_SUPPORT_PLANE_create_plane(r);
  return true;
}

bool ABC_SUPPORT_PLANE_infer_with_point_direction(CURVE_ABC_create_data_s* r, tag_t point, const double direction[3]) {
  double p[3] = {0, 0, 0};
  ES_ask_coordinates_of_point(point, p);
  const tag_t dir = DIRR_create_doubles(r->work_part, r->update_option, p, direction);
  // Slot 0 of the curve constraints stops projecting; the plane entries below use slots 1 and 2 of
  // the other list.
  abc_support_plane::set_projection(r, 0, false);
  abc_support_plane::reset_entries(r);
  abc_support_plane::add_entry(r, point, ABC_CONSTR_POINT, 1);
  abc_support_plane::add_entry(r, dir, ABC_CONSTR_NORMAL, 2);
  return true;
}

tag_t AbcSupportPlaneCreatePlanefor2DCase(CURVE_ABC_create_data_s* r) {
  if (!r) return 0;
  tag_t plane = 0;
  // The sketch wins over plane_2d_flag, which selects the work coordinate system.
  if (r->plane_object_2d && SKET_ask_sketch_of_member(r->plane_object_2d)) {
    double sm[16], m[9], z[3], origin[3];
    if (SKET_ask_sketch_matrix(SKET_ask_sketch_of_member(r->plane_object_2d), sm) != 0) return 0;
    const Vorn::Math::Placement placement = Vorn::Math::Placement::of(sm);
    // Index 2 is the z axis, counted from zero. Only this axis and the origin come from the
    // sketch; MTX3_init_z supplies x and y.
    placement.axis_image(2, z);
    placement.translation(origin);
    MTX3_init_z(z, m);
    plane = DPLANE_create_doubles(r->plane_object_2d, r->update_option, origin, m);
  } else if (r->plane_2d_flag) {
    double origin[3], m[9];
    WCS_ask_origin(origin);
    WCS_ask_matrix(m);
    plane = DPLANE_create_doubles(r->work_part, r->update_option, origin, m);
  } else {
    return 0;
  }
  if (!plane) return 0;
  SetEndPoints(plane);
  Hide(plane);
  ABC_remove_obj_from_graphics(plane);
  return plane;
}

tag_t AbcSupportPlaneCreatePlaneFromArc(tag_t arc, const double point[3], int option) {
  const Vorn::CurveRecord c(evcrvu(arc));
  double origin[3], normal[3], m[9];
  // A curve counts as planar within 1e-6. Only the normal is used: the plane passes through the
  // caller's point, not the classified origin.
  const bool planar = c && EVC_classify_curve_plane(c.get(), 1e-6, origin, normal) == EVC_PLANE_planar;
  if (!planar || MTX3_init_z(normal, m) != 0) return 0;
  const tag_t plane = DPLANE_create_doubles(arc, option, point, m);
  if (plane) SetEndPoints(plane);
  return plane;
}

}  // extern "C"
