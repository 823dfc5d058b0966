// The in-place sketch builder's internal datum coordinate system: made at
// commit from the selected plane, reference and origin (or kept, or
// redefined, when a sketch on one is edited), the smart direction and
// points it is built from, making a sketch's datums internal, and deleting
// the default coordinate system nothing came to use.

#include <cstdio>

#include "datums/datum_constr_solver.h"
#include "datums/datum_csys.h"
#include "docshape/mod_ui_maps.h"
#include "document/es.h"
#include "document/part.h"
#include "document/so.h"
#include "document/update.h"
#include "drafter/sketch_attach.h"
#include "drafter/sketches.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/feature_record.h"
#include "featurebase/references.h"
#include "featurebase/select_object.h"
#include "featurebase/sketch_inputs.h"
#include "featurebase/time_stamps.h"
#include "foundry/containers.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "numerics/vec3.h"
#include "scribe/object_collections.h"
#include "scribe/sketch_object_interfaces.h"
#include "shapes/dirr.h"
#include "shapes/xform.h"
#include "sketch/builders/sketch_builder_internal.h"
#include "vault/pman.h"
#include "vorn/SketchJA/SketchInPlaceBuilder.h"

namespace Vorn {
namespace SketchJA {

namespace {

using JAM::ClassInitializer;

// The cast is unchecked, so T has to be the interface type that goes with the name; the compiler
// cannot catch a mismatch.
template <class T>
T* Interface(const char* name) {
  return static_cast<T*>(ClassInitializer::GetUnjournalledInterface(name));
}

// The placement feature of an edited sketch when it is a datum CSYS its
// datums are internal to; null otherwise.
FEATURE_RECORD* InternalCsys(tag_t sketch) {
  if (!sketch || !SKET_ask_are_datums_internal(sketch)) return nullptr;
  FEATURE_RECORD* placement = nullptr;
  SKET_get_placement_face_and_href(sketch, &placement, nullptr);
  return placement && DATUM_CSYS_is_csys_frec(placement) ? placement : nullptr;
}

// Every slot starts as NULL_TAG, so a component the query leaves unset reads as missing. The
// builder uses slot 0 as the origin point, 1 as the sketch plane and 4 as the direction axis.
void Components(FEATURE_RECORD* csys, tag_t out[7]) {
  for (int i = 0; i < 7; ++i) out[i] = NULL_TAG;
  DATUM_CSYS__ask_feature_components(csys, out);
}

bool MakeDatumsInternalPreference() {
  logical value = false;
  Interface<JAM::SessionModelingPreferences_Interface>("Preferences.SessionModeling")
      ->GetMakeSketchDatumsInternal(&value);
  return value != 0;
}

void DeleteObject(tag_t object) {
  if (object) UPDATE_delete_objects_immediately(1, &object);
}

}  // namespace

// Tells whether building on the entity would tie the coordinate system to itself. An ordinary
// entity is judged by the feature that owns it; a smart object by its parents, which are searched
// for the seven components and the coordinate system's own tag.
bool SketchInPlaceBuilder::IsOnExistingInternalDatumCsys(tag_t sketch, tag_t entity) {
  FEATURE_RECORD* csys = InternalCsys(sketch);
  if (!csys) return false;
  if (!SO_is_so(entity)) return MODL_ask_feature_of_rm_entity(entity) == csys;
  tag_t parts[8];
  Components(csys, parts);
  parts[7] = DATUM_CSYS_ask_csys_tag_of_datum_csys(csys);
  TagSetHolder parents;
  SO_ask_parents(entity, 8, parents.get());
  for (tag_t t : parts)
    if (t && parents.get()->IsMember(t)) return true;
  return false;
}

// True when the selections would give back the coordinate system the edited sketch already has, so
// it can be kept. *out is written on success alone; PrepareDatumCsys relies on that, having nulled
// it beforehand.
bool SketchInPlaceBuilder::IsSameWithExistingInternalDatumCsys(FEATURE_RECORD** out) {
  const tag_t sketch = sketch_builder::edited_sketch(this);
  FEATURE_RECORD* csys = InternalCsys(sketch);
  if (!csys) return false;
  const tag_t axis = GetAxis() ? GetAxis()->GetValue() : NULL_TAG;
  const tag_t plane = GetPlaneOrFace() ? GetPlaneOrFace()->GetValue() : NULL_TAG;
  if (!axis || !plane || !m_sketchOrigin) return false;
  tag_t parts[7];
  Components(csys, parts);
  if (axis != parts[4] || plane != parts[1] || m_sketchOrigin != parts[0]) return false;
  // Matching tags are not enough here: the existing origin must also lie where the work part's
  // origin now projects. The limit is on a squared distance, so it means 1e-10 in length: a gap of
  // 1e-9 squares to 1e-18 and fails.
  if (m_projectWorkPartOrigin) {
    double at[3], projected[3];
    ES_ask_coordinates_of_point(parts[0], at);
    sketch_builder::projected_work_part_origin(plane, projected);
    if (Math::distance2(at, projected) > 1e-20) return false;
  }
  if (m_reversePlaneNormal || m_reverseAxis) return false;
  *out = csys;
  return true;
}

// Reads the axis reversal and clears the flag, so a frame calculated after this call no longer
// sees it. A step that needs the flag has to run first.
tag_t SketchInPlaceBuilder::CreateDirection(tag_t entity) {
  const bool flip = m_reverseAxis;
  SetReverseAxis(false);
  const tag_t part = CONTEXT_ask_work_part();
  double origin[3], x[3], y[3], z[3];
  SKET_ask_wcs_values(origin, x, y, z);
  const tag_t refTag = MOD_UI_ask_ref_of_disp_entity(entity);
  auto* reference = static_cast<CM_reference*>(TAG_ask_pointer_of_tag_of_class(refTag, CM_reference::ThisClassId));
  const tag_t sketch = sketch_builder::edited_sketch(this);
  // The entity belongs to the coordinate system being redefined, and a direction tied to it would
  // make that system depend on itself. The direction is made from plain numbers instead, with the
  // reversal applied to them.
  if (sketch && IsOnExistingInternalDatumCsys(sketch, entity)) {
    double d[3] = {1, 0, 0};
    if (reference) MODL_REDEF__calc_reattach_current_x_dir(reference, nullptr, d);
    if (flip)
      for (double& v : d) v = -v;
    return DIRR_create_doubles(part, 1, origin, d);
  }
  if (CONSTR_MNGMT_is_axis_eid(entity, 1)) {
    const tag_t d = DIRR_create_line(part, 1, entity, flip);
    if (!d) return NULL_TAG;
    // The line's own sense may oppose the reference's, so the two are compared. With flip set, a
    // reference of (1,0,0) becomes (-1,0,0); against a made direction of (1,0,0) the dot product
    // is -1 and the direction is flipped. Without a reference object ref stays zero, the dot
    // product is 0 and the direction stands.
    double ref[3] = {0, 0, 0}, along[3];
    if (reference) MODL_REDEF__calc_reattach_current_x_dir(reference, nullptr, ref);
    if (flip)
      for (double& v : ref) v = -v;
    if (DIRR_ask_direction(d, along) == 0 && Math::dot(along, ref) < -1e-10) DIRR_flip_direction(d);
    return d;
  }
  if (CONSTR_MNGMT_is_face_eid(entity, 1)) return DIRR_create_plane(part, 1, entity, flip);
  double d[3] = {1, 0, 0};
  if (reference) MODL_REDEF__calc_reattach_current_x_dir(reference, nullptr, d);
  return DIRR_create_doubles(part, 1, origin, d);
}

tag_t SketchInPlaceBuilder::CreateSmartPoint(const double xyz[3]) {
  const tag_t part = CONTEXT_ask_work_part();
  auto* expressions = Interface<JAM::ExpressionCollection_Interface>("ExpressionCollection");
  auto* scalars = Interface<JAM::ScalarCollection_Interface>("ScalarCollection");
  tag_t s[3] = {};
  for (int i = 0; i < 3; ++i) {
    char text[64];
    std::snprintf(text, sizeof text, "%g", xyz[i]);
    tag_t exp = NULL_TAG;
    expressions->CreateWithUnits(part, text, NULL_TAG, &exp);
    scalars->CreateScalarExpression(exp, 1, 1, &s[i]);
  }
  tag_t point = NULL_TAG;
  Interface<JAM::PointCollection_Interface>("PointCollection")->CreatePoint(NULL_TAG, s[0], s[1], s[2], 1, &point);
  return point;
}

// Leaves *out null when no coordinate system is wanted, sets it to the existing one when that is
// kept or redefined, and otherwise to the new feature if one was made. Failure to make the xform
// or coordinate system, or to reorder the sketch, is raised.
int SketchInPlaceBuilder::PrepareDatumCsys(FEATURE_RECORD** out) {
  *out = nullptr;
  // The old intermediate must be dropped first: while it is set, AskNewPlacementPlane answers with
  // its plane and the frame calculation disregards the reversal flags.
  SetIntermediateDatumCsys(nullptr);
  if (!m_createIntermediateDatumCsys || IsSameWithExistingInternalDatumCsys(out)) return 0;
  const tag_t part = CONTEXT_ask_work_part();
  const tag_t sketch = sketch_builder::edited_sketch(this);
  double origin[3], wx[3], wy[3], wz[3];
  SKET_ask_wcs_values(origin, wx, wy, wz);
  const tag_t axis = GetAxis() ? GetAxis()->GetValue() : NULL_TAG;
  const tag_t plane = AskNewPlacementPlane();
  Math::Vector3 X, Y, Z;
  // Has to come before CreateDirection, which clears the axis reversal this calculation reads.
  CalculateReferenceDirectionsForCSYS(plane, axis, &X, &Y, &Z);
  const double x[3] = {X.x, X.y, X.z}, y[3] = {Y.x, Y.y, Y.z}, z[3] = {Z.x, Z.y, Z.z};
  tag_t point = m_sketchOrigin;
  if (m_projectWorkPartOrigin) {
    sketch_builder::projected_work_part_origin(plane, origin);
  } else if (point) {
    ES_ask_coordinates_of_point(point, origin);
  }
  auto* xforms = dynamic_cast<JAM::XformCollectionPlacement_Interface*>(
      ClassInitializer::GetUnjournalledInterface("XformCollection"));
  tag_t xform = NULL_TAG;
  int code = 0;
  tag_t direction = NULL_TAG;
  if (axis)
    direction = CreateDirection(axis);
  else if (plane || point)
    direction = DIRR_create_doubles(part, 1, origin, x);
  // When the origin is not to stay associative, a smart point loses its parameters before the
  // xform is built on it.
  auto strip = [&](tag_t p) {
    if (!m_makeOriginAssociative && SO_is_so(p)) SO_delete_parms(p);
  };
  if (!axis && !plane && !point) {
    xform = XFORM_create_doubles(part, 1, origin, x, y, 1.0);
  } else if (!xforms) {
    code = JAM_ERR_no_automation_class;
  } else if (plane && !IsOnExistingInternalDatumCsys(sketch, plane)) {
    if (m_projectWorkPartOrigin) {
      const double zero[3] = {0, 0, 0};
      point = CreateSmartPoint(zero);
    }
    // A point on the coordinate system being redefined cannot also define it, so a new one is made
    // at the coordinates already read into origin.
    if (!point || IsOnExistingInternalDatumCsys(sketch, point)) point = CreateSmartPoint(origin);
    strip(point);
    code = xforms->CreateXformOnPlane(part, plane, direction, point, 1, 1.0, false, m_reversePlaneNormal, &xform);
  } else {
    // Reached with no plane, or with one on the coordinate system itself; the normal is therefore
    // given as numbers, not as a reference to the plane.
    const tag_t normal = DIRR_create_doubles(part, 1, origin, z);
    if (!point || m_projectWorkPartOrigin || IsOnExistingInternalDatumCsys(sketch, point))
      point = CreateSmartPoint(origin);
    strip(point);
    code = xforms->CreateXformFromPointDirections(part, point, direction, normal, 1, 1.0, &xform);
  }
  if (code != 0 || !xform) ERROR_raise(__FILE__, __LINE__, code, "Fail to create Xform");
  tag_t csys = NULL_TAG;
  code = Interface<JAM::CoordinateSystemCollection_Interface>("CoordinateSystemCollection")
             ->CreateCoordinateSystem(part, xform, 1, &csys);
  if (code != 0 || !csys) {
    DeleteObject(xform);
    ERROR_raise(__FILE__, __LINE__, code, "Fail to create Datum Csys");
  }
  const double scale = MODL_AskDatumCsysScaleFactorPreference();
  if (!sketch) {
    RM_uncondemn_entity(csys);
    DATUM_CSYS_create_feature(csys, true, true, scale, out);
  } else if (FEATURE_RECORD* existing = InternalCsys(sketch)) {
    *out = existing;
    // Redefining keeps the same feature, which is also what *out returns. The automatic dimensions
    // on its datums are deleted before the edit changes those datums.
    Sketch::DeleteAutoDimsOnDatums(MODL_ask_feature_of_rm_entity(sketch), existing, existing);
    DATUM_CSYS_edit_feature(csys, true, true, scale, existing);
    SetIntermediateDatumCsys(existing);
    return 0;
  } else {
    RM_uncondemn_entity(csys);
    DATUM_CSYS_create_feature(csys, true, true, scale, out);
    FEATURE_RECORD* feature = MODL_ask_feature_of_rm_entity(sketch);
    // The sketch must come after the feature it is placed on, but a feature made during an edit
    // gets a later stamp. With the sketch at 12 and the coordinate system at 20, 20 > 12, so the
    // sketch is moved after it.
    if (*out && feature && FREC_ask_time_stamp(*out) > FREC_ask_time_stamp(feature)) {
      const int reorder = FREC_reorder_after(feature, *out);
      if (reorder != 0) {
        DeleteObject(csys);
        DeleteObject(xform);
        ERROR_raise(__FILE__, __LINE__, reorder, "Fail to reorder Datum Csys");
      }
      const tag_t refreshed = OM_ask_object_tag(feature);
      PN_refresh_for_objects(1, &refreshed);
    }
  }
  if (*out) {
    SetIntermediateDatumCsys(*out);
  } else {
    // The coordinate system goes before the xform it was made from. The method still returns 0, so
    // a null *out is the caller's sign that there is no feature.
    DeleteObject(csys);
    DeleteObject(xform);
  }
  return 0;
}

void SketchInPlaceBuilder::MakeDatumsInternal(tag_t sketch) {
  if (!MakeDatumsInternalPreference()) return;
  const int code = Interface<JAM::Sketch_Interface>("Sketch")->MakeDatumsInternal(sketch);
  // These three codes are reported and the method returns normally, while other nonzero codes are
  // raised. Time stamps are compressed only after the datums have become internal.
  if (code == 1720065 || code == 1720066 || code == 1720067) {
    Error::report_code(code, __FILE__, __LINE__, 0);
    return;
  }
  if (code != 0) ERROR_raise(__FILE__, __LINE__, code, "Could not make the sketch's datums internal");
  FREC_compress_time_stamps(PART_ask_part_of_object(sketch));
}

// Keeps the coordinate system if a child feature is found on its datums. Its stamp is read before
// the deletion is logged, because the sketch may take it over afterwards.
void SketchInPlaceBuilder::DeleteDefaultCsys(tag_t sketch) {
  FEATURE_RECORD* csys = GetDefaultCSYS();
  if (!csys) return;
  // The set goes however this ends.
  TagSetHolder users;
  VORN_WITH_SITE({
    Sketch::GetChildFeatureTagOfDatum(csys, 0, 0, users.get());
    if (users.get()->Size() != 0) return;
    const int stamp = FREC_ask_time_stamp(csys);
    UPDATE_log_object_to_delete(csys);
    SetDefaultCSYS(nullptr);
    if (!MakeDatumsInternalPreference() && sketch) {
      FEATURE_RECORD* feature = MODL_ask_feature_of_rm_entity(sketch);
      // The sketch moves into the freed place only if it came directly after: with the coordinate
      // system at 5, a sketch at 6 takes 5, but one at 8 keeps its stamp, as other features may
      // lie between.
      if (feature && FREC_ask_time_stamp(feature) == stamp + 1) FREC_take_time_stamp(feature, stamp);
    }
  });
}

}  // namespace SketchJA
}  // namespace Vorn
