// Creation, edit, copy and part conversion of associative points, lines and
// arcs.

#include <cmath>
#include <cstring>

#include "curves/abc/abc_curves.h"
#include "curves/abc/abc_family.h"
#include "datums/common/datum_copy_parms.h"
#include "document/es.h"
#include "document/es_curves.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/so.h"
#include "document/update.h"
#include "featurebase/cmcp.h"
#include "featurebase/cmcp_so_ui_parents.h"
#include "featurebase/delete_stubs.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/so_parents.h"
#include "featurebase/feature_parms.h"
#include "featurebase/fmi.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "shapes/curve_extract.h"
#include "shapes/dirr.h"
#include "shapes/dplane.h"
#include "shapes/dplane_constraint.h"
#include "shapes/scalar.h"
#include "featureapp/support_plane.h"
#include "visual/display.h"
#include "vorn/ABC_feature_parms.h"

using Vorn::ABC_feature_parms;
using Vorn::FEATURE_RECORD;

namespace {

// A point is accepted plain or, if smart, with update option 1. Any other curve must be smart and
// have that option.
bool Acceptable(tag_t curve) {
  const bool smart = SO_is_so(curve);
  if (RM_ask_entity_type(curve) == RM_type_point) return !smart || SO_ask_update_option(curve) == 1;
  return smart && SO_ask_update_option(curve) == 1;
}

// A record without a delete stub counts as not deleted.
bool Deleted(FEATURE_RECORD* record) {
  Vorn::CM_STUB_PARMS* stub = DELETE_CM_ask_delete_stub_parms_from_obj(record);
  return stub && stub->IsDeleted();
}

// A null object is never copied, and a lookup of 0 in the closure's tag map means the object is
// not part of the copy.
bool Copied(Vorn::CMCP_closure* closure, tag_t object) {
  return object && OM_lookup_in_tag_map(closure->TagMap(), object) != 0;
}

// Gives a definition its support plane back at scope exit; nothing for a
// null definition.
class SupportPlaneBack {
 public:
  SupportPlaneBack(Vorn::CURVE_ABC_parms* def, tag_t plane) : def_(def), plane_(plane) {}
  // The plane goes back in the destructor, so it is restored when the scope is left by an
  // exception too. The definition must outlive this object.
  ~SupportPlaneBack() {
    if (def_) def_->SetSupportPlane(plane_);
  }
  // A second holder for the same definition would put the plane back again at its own, later time.
  SupportPlaneBack(const SupportPlaneBack&) = delete;
  SupportPlaneBack& operator=(const SupportPlaneBack&) = delete;

 private:
  Vorn::CURVE_ABC_parms* def_;
  tag_t plane_;
};

// Whether every UI parent of a smart object is copied along.
bool ParentsCopied(Vorn::CMCP_closure* closure, tag_t so) {
  int n = 0;
  Vorn::PoolArray<tag_t> parents;
  CMCP_ask_so_ui_parents_2(so, PART_ask_part_of_object(so), false, &n, parents.out());
  // An object without UI parents counts as having them all copied, since the loop then finds
  // nothing that is missing.
  bool all = true;
  for (int i = 0; i < n && all; ++i) all = Copied(closure, parents[i]);
  return all;
}

// A plain datum plane of the copy takes the frame, point, normal and
// corners of the source's plane.
void CopyPlainPlane(tag_t from, tag_t to) {
  // When source and copy share one plane there is nothing to transfer, and writing would touch the
  // source's plane.
  if (!to || to == from || !DPLANE_is_dplane(to)) return;
  double m[9], point[3], normal[3], c[4][3];
  // Each property is written only if it could be read from the source, so a failed read leaves the
  // copy's own value instead of unset numbers.
  if (ABC_SUPPORT_PLANE_ask_matrix(from, m) == 0) DPLANE_set_matrix(to, m);
  if (ABC_SUPPORT_PLANE_ask_point(from, point) == 0) DPLANE_set_point(to, point);
  if (ABC_SUPPORT_PLANE_ask_direction(from, normal) == 0) DPLANE_set_direction(to, normal);
  if (DPLANE_ask_end_points(from, c[0], c[1], c[2], c[3]) == 0) DPLANE_set_end_points(to, c[0], c[1], c[2], c[3]);
  UPDATE_log_entity_to_update(to);
}

// The parallel-to-axis directions of a copied line follow the current work
// coordinate system. Directions the source still uses are its own and are
// left alone.
void ResetAxisDirections(const Vorn::CURVE_ABC_parms* source, Vorn::CURVE_ABC_parms* copy) {
  // The matrix is used as three directions of three values each. The offset at the end relies on
  // the parallel X, Y and Z kinds having consecutive values: X starts at 0, Y at 3 and Z at 6.
  double wcs[9];
  WCS_ask_matrix(wcs);
  for (int i = 0; i < copy->ConstraintCount(); ++i) {
    const Vorn::CONSTRAINT* c = copy->GetConstraint(i);
    const int kind = c->GetType();
    const tag_t o = c->GetObject();
    if (kind < ABC_CONSTR_PARALLEL_X || kind > ABC_CONSTR_PARALLEL_Z || RM_ask_entity_type(o) != RM_type_direction)
      continue;
    bool shared = false;
    // A direction found anywhere in the source's constraints is shared, whichever constraint holds
    // it, and changing it would turn the source line as well.
    for (int k = 0; k < source->ConstraintCount() && !shared; ++k) shared = source->GetConstraint(k)->GetObject() == o;
    if (!shared) DIRR__set_direction(o, wcs + 3 * (kind - ABC_CONSTR_PARALLEL_X));
  }
}

// A line of an old part whose through, tangent, normal or angle constraint
// lost its object goes through a point at the end that constraint stood
// for, and that end loses its limit.
void RepairLostObjects(tag_t line, Vorn::CURVE_ABC_parms* def, tag_t part) {
  // Values 0 to 2 are the start of the line and 3 to 5 its end. They are read once, before any
  // constraint is changed, so each repaired end is placed where the line was.
  double ends[6];
  if (ES_ask_coordinates_of_line(line, ends) != 0) return;
  for (int i = 0; i < def->ConstraintCount(); ++i) {
    Vorn::CONSTRAINT* c = def->GetConstraint(i);
    const int kind = c->GetType();
    if (kind != ABC_CONSTR_POINT && kind != ABC_CONSTR_TANGENT && kind != ABC_CONSTR_NORMAL &&
        kind != ABC_CONSTR_ANGLE)
      continue;
    // A constraint whose object still exists is left alone; both a null tag and a tag that no
    // longer names an object count as lost.
    if (c->GetObject() && RM_is_object(c->GetObject())) continue;
    // Slot 0 stands for the start and every other slot for the end. Slot 1, for example, takes its
    // point from ends + 3.
    const int end = c->GetSlot() == 0 ? 0 : 1;
    tag_t point = 0;
    // If no point can be made, the constraint stays as it was and the loop goes on with the next
    // one.
    if (ES_create_point_in_part_condemn(part, ends + 3 * end, &point) != 0 || !point) continue;
    // The constraint holds the point from now on: it must outlive the update
    // that discards condemned entities.
    RM_uncondemn_entity(point);
    def->RemoveLimit(end);
    c->SetObject(point);
    // From here the constraint is a plain point constraint. Its help data and value described the
    // former kind and must not be carried over.
    c->SetType(ABC_CONSTR_POINT);
    c->ClearHelpData();
    c->SetValue(0);
  }
}

// The angle constraints of an old line: their values are angles, and their
// objects smart extracted copies unless they already are free-standing ones.
void ConvertAngleConstraints(tag_t line, Vorn::CURVE_ABC_parms* def) {
  const tag_t plane = def->GetSupportPlane();
  // This is null when the support plane is not defined by constraints; then just the line's own
  // constraints are changed.
  auto* planeDef = dynamic_cast<Vorn::DPLANE_CONSTRAINT_parms*>(SO_ask_parms(plane));
  for (int i = 0; i < def->ConstraintCount(); ++i) {
    Vorn::CONSTRAINT* c = def->GetConstraint(i);
    if (c->GetType() != ABC_CONSTR_ANGLE) continue;
    // The value becomes an angle even when the constraint has no object to extract.
    if (c->GetValue()) SCALAR_set_dimensionality(c->GetValue(), SCALAR_option_angle);
    const tag_t object = c->GetObject();
    if (!object) continue;
    OM_object_t* objectDef = SO_ask_parms(object);
    const bool extracted =
        objectDef && (OM_is_subclass(objectDef->GetClassId(), Vorn::WireFrame::CurveExtractParmsClassId) ||
                      OM_is_subclass(objectDef->GetClassId(), Vorn::WireFrame::LineDatumAxisParmsClassId));
    // An extracted curve or datum axis line that no feature claims is already free-standing and is
    // kept. Everything else is extracted anew.
    if (extracted && !MODL_ask_feature_of_rm_entity(object)) continue;
    const tag_t copy = CURVE_create_extract(line, SO_ask_update_option(line), object, 0, -1, 0, 0.001);
    if (!copy) continue;
    c->SetObject(copy);
    // The support plane may be defined by the same object. Its constraints move to the copy too,
    // so that line and plane go on depending on one object.
    if (planeDef)
      for (int k = 0; k < planeDef->ConstraintCount(); ++k)
        if (planeDef->GetConstraint(k)->GetObject() == object) planeDef->GetConstraint(k)->SetObject(copy);
  }
}

}  // namespace

namespace abc_family {

// The checks that refuse a copy come first, before anything is changed. Then the parameters are
// copied, with the support plane taken off for that time if it cannot come along, and last the
// copy's plane and axis directions are adjusted. Returns 0 on success.
int copy_feature(FEATURE_RECORD* source, Vorn::CMCP_closure* closure, FEATURE_RECORD* copy) {
  ABC_feature_parms* from = parms_of(source);
  const tag_t curve = from ? from->ask_curve() : 0;
  if (!curve || !closure) return ABC_ERR_cannot_copy;
  Vorn::CURVE_ABC_parms* def = definition_of(curve);
  // Unless the reference copy type is 2, a normal constraint to an object that is not smart needs
  // that object in the copy; otherwise the whole feature is refused.
  if (def && closure->AskReferenceCopyType() != 2)
    for (int i = 0; i < def->ConstraintCount(); ++i) {
      const Vorn::CONSTRAINT* c = def->GetConstraint(i);
      if (c->GetType() == ABC_CONSTR_NORMAL && c->GetObject() && !SO_is_so(c->GetObject()) &&
          !Copied(closure, c->GetObject()))
        return ABC_ERR_cannot_copy;
    }
  // A constrained support plane is represented by its first datum plane or
  // face, which must be copied along; one represented by neither stays out
  // of the copy unless all its own parents are copied.
  const tag_t plane = def ? def->GetSupportPlane() : 0;
  bool detach = false;
  // A smart support plane that is itself a plane object needs none of this and is copied with the
  // parameters.
  if (def && plane && !(SO_is_so(plane) && is_plane_object(plane))) {
    tag_t represented = 0;
    // The search stops at the first datum plane or face in the plane's constraints. If that one is
    // not copied, the feature is refused, even if a later one would be.
    if (SO_is_so(plane))
      for (tag_t o : plane_constraint_objects(plane)) {
        const int type = RM_ask_entity_type(o);
        if (type == RM_type_datum_plane || (type == RM_type_solid && ES_solid_is_a_face(o))) {
          represented = o;
          break;
        }
      }
    if (represented && !Copied(closure, represented)) return ABC_ERR_cannot_copy;
    detach = !represented && !ParentsCopied(closure, plane);
  }
  int result = 0;
  {
    // A detached plane is back before the copy is looked at, also when the copy raises.
    const SupportPlaneBack back(detach ? def : nullptr, plane);
    // The copy is made while the source definition has no support plane, so the plane is not drawn
    // into it.
    if (detach) def->SetSupportPlane(0);
    result = Vorn::Error::with_site("abc_method", 1375, [&] { return datum_copy::copy_parms(source, closure, copy); });
  }
  ABC_feature_parms* to = parms_of(copy);
  // A copy that reports success but has no curve is of no use: it is registered as a failed paste
  // and reported as an error.
  if (result == 0 && (!to || !to->ask_curve())) {
    CMCP_register_paste_failed_feature(1388, source, copy, ABC_ERR_paste_failed);
    return ABC_ERR_cannot_copy;
  }
  Vorn::CURVE_ABC_parms* copied = to ? definition_of(to->ask_curve()) : nullptr;
  if (def && copied) {
    if (def->HasPlaneData() && plane && !SO_is_so(plane)) CopyPlainPlane(plane, copied->GetSupportPlane());
    // When both features share one definition, resetting the directions would change the source,
    // hence the comparison.
    if (RM_ask_entity_type(curve) == RM_type_line && copied != def) ResetAxisDirections(def, copied);
  }
  return result;
}

int part_convert(FEATURE_RECORD* record, int version) {
  if (!record) return 0;
  ABC_feature_parms* p = parms_of(record);
  if (!p) return 0;
  tag_t curve = p->ask_curve();
  const tag_t part = PART_ask_part_of_object(record->GetTag());
  if (!curve || !RM_is_object(curve)) {
    // A deleted feature is expected to have no curve, so none is made for it.
    if (Deleted(record)) return 0;
    const char* type = FREC_ask_type(record);
    tag_t made = 0;
    if (type && std::strcmp(type, "POINT") == 0) {
      const double origin[3] = {0, 0, 0};
      ES_create_point_in_part(part, origin, &made);
    } else if (type && std::strcmp(type, "ARC") == 0) {
      const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
      tag_t matrix = 0;
      // Start 0, end 2 pi, centre at the origin, radius 1.
      const double arc[6] = {0.0, 2.0 * M_PI, 0.0, 0.0, 0.0, 1.0};
      if (ES_create_matrix_in_part(part, identity, &matrix) == 0) {
        ES_create_arc_in_part(part, arc, matrix, &made);
        OM_delete_object(TAG_ask_pointer_of_tag(matrix));
      }
    } else {
      const double ends[6] = {0, 0, 0, 0, 0, 1};
      ES_create_line_in_part(part, ends, &made);
    }
    // The tag is still 0 here if the curve could not be created, and the feature then has no
    // curve.
    p->set_curve(made);
    return 0;
  }
  const int type = RM_ask_entity_type(curve);
  if (Vorn::CURVE_ABC_parms* def = definition_of(curve)) {
    if (type == RM_type_line) {
      // Lost objects are repaired first. An angle constraint that lost its object is a point
      // constraint by the time the angles are converted, and is passed over there.
      RepairLostObjects(curve, def, part);
      ConvertAngleConstraints(curve, def);
    } else if (type == RM_type_arc) {
      // The limits of an arc are angles, so their expressions get that dimensionality. A missing
      // limit or one without an expression is skipped.
      for (int end = 0; end < 2; ++end)
        if (const Vorn::CURVE_ABC_limit* l = def->GetLimit(end))
          if (l->expression) SCALAR_set_dimensionality(l->expression, SCALAR_option_angle);
    }
  }
  // A feature that is not suppressed should show its curve; one that is condemned without being
  // promoted is made visible again.
  if (!SUP_is_feature_actually_suppressed(record) && RM_ask_condemned_state(curve) && !RM_ask_promoted_state(curve))
    SO_set_visibility_option(curve, 1);
  if (SO_is_so(curve) && SO_ask_update_option(curve) != 1) {
    // The curve and its smart parents update within modelling from now on.
    {
      // This inner scope releases the parent set and the tag array before the curve is updated.
      const Vorn::TagSetHolder parents;
      SO_ask_parents_1(curve, 18, record, parents.get());
      int n = 0;
      Vorn::PoolArray<tag_t> tags;
      OM_flatten_tag_set(parents.get(), &n, tags.out());
      for (int i = 0; i < n; ++i)
        if (SO_is_so(tags[i]) && SO_ask_update_option(tags[i]) != 1) SO_set_update_option(tags[i], 1);
    }
    SO_update(curve, true);
  }
  // For parts up to version 48, a line or arc that is out of date although its feature reports no
  // error is marked, so that this state can be told from a failed feature.
  if (version <= 48 && (type == RM_type_line || type == RM_type_arc) && RM_ask_out_of_date_state(curve) &&
      FREC_ask_error(record) == 0)
    p->SetOutOfDateCurveFrecNotFailed(true);
  return 0;
}

}  // namespace abc_family

extern "C" {

// Puts an accepted curve into a new feature record and runs an update. On failure the feature tag
// is not written, so callers clear it beforehand, and the error is 0 on success.
void ABC_create_frec(tag_t curve, tag_t* feature, int* error) {
  if (error) *error = 0;
  if (!Acceptable(curve)) {
    if (error) *error = ABC_ERR_not_abc_curve;
    return;
  }
  FEATURE_RECORD* record = nullptr;
  if (int code = CM_create_frec(ABC_feature_parms::ThisClassId, &record)) {
    if (error) *error = code;
    return;
  }
  if (feature) *feature = CM_ask_eid_of_object(record);
  // The curve must be in the record before the feature is included and updated, because the update
  // works on the record's parameters.
  abc_family::parms_of(record)->set_curve(curve);
  Vorn::PoolArray<char> type;
  FMI_invoke_ask_name(record, type.out());
  // This stored type is what part_convert later compares with POINT and ARC when the curve has
  // been lost.
  if (type) FREC_set_type(record, type.get());
  CM_include_frec(record, false);
  UPDATE_log_object_to_be_updated(record);
  UPDATE_do_update_no_message();
}

// What comes back in out depends on the recipe: the feature's tag when it is associative, the
// curve's own tag when it is not.
int ABC_create_curve_and_frec(CURVE_ABC_create_data_s* recipe, tag_t tag, int option, Vorn::OM_tag_map* tag_map,
                              Vorn::OM_int_object_map* value_map, tag_t* out) {
  if (out) *out = 0;
  const tag_t curve = CURVE_ABC_create(recipe, tag, option, tag_map, value_map);
  if (!curve) return CURVE_ABC_ask_last_error();
  SO_set_visibility_option(curve, 1);
  if (recipe->associative) {
    int error = 0;
    ABC_create_frec(curve, out, &error);
    DSS_REGEN_regen_object(curve);
    return error;
  }
  // Without its parameters the curve is no longer smart and keeps its present shape.
  SO_delete_parms(curve);
  if (out) *out = curve;
  DSS_REGEN_regen_object(curve);
  return 0;
}

// Unlike ABC_create_curve_and_frec this makes no feature, so out receives the curve in both cases.
int ABC_cae_create_curve(CURVE_ABC_create_data_s* recipe, tag_t tag, int option, tag_t* out) {
  if (out) *out = 0;
  const tag_t curve = CURVE_ABC_create(recipe, tag, option, nullptr, nullptr);
  if (!curve) return CURVE_ABC_ask_last_error();
  SO_set_visibility_option(curve, 1);
  // The stored byte is compared with 1 instead of being tested as a truth value, so every other
  // value drops the definition.
  if (reinterpret_cast<const unsigned char&>(recipe->associative) != 1) SO_delete_parms(curve);
  DSS_REGEN_regen_object(curve);
  if (out) *out = curve;
  return 0;
}

// The recipe must name its feature record in frec; a null recipe or a tag of something else gives
// ABC_ERR_not_abc_curve. A new curve is solved first, so a failure there leaves the feature's
// present curve untouched.
int ABC_edit_curve_and_frec(CURVE_ABC_create_data_s* recipe, tag_t tag, int option, Vorn::OM_tag_map* tag_map,
                            Vorn::OM_int_object_map* value_map) {
  auto* record = dynamic_cast<FEATURE_RECORD*>(TAG_ask_pointer_of_tag(recipe ? recipe->frec : 0));
  ABC_feature_parms* p = abc_family::parms_of(record);
  if (!p) return ABC_ERR_not_abc_curve;
  const tag_t current = p->ask_curve();
  const tag_t fresh = CURVE_ABC_create(recipe, tag, option, tag_map, value_map);
  if (!fresh) return CURVE_ABC_ask_last_error();
  // Width and views are read before the geometry is replaced, so that they can be put back on the
  // curve afterwards.
  int width = 0, viewCount = 0;
  Vorn::PoolArray<tag_t> views;
  ES_ask_line_width(current, &width);
  ES_VDG_ask_all_views(current, &viewCount, views.out());
  ABC_replace_geometry_data(current, fresh);
  // The feature keeps its curve: the new definition moves onto it, and the
  // spent new curve goes with the next update.
  SO_replace_parms(current, fresh);
  SO_set_visibility_option(current, 1);
  ES_write_width(current, width);
  DSS_REGEN_regen_object(current);
  if (viewCount > 0) {
    // Views in which the curve is still dependent are skipped, and the rest are added again.
    for (int i = 0; i < viewCount; ++i)
      if (!ES_VDG_is_dependent_in_view(current, views[i])) ES_VDG_make_dependent(current, views[i]);
    ES_set_view_dependent(current, true);
  }
  return 0;
}

}  // extern "C"
