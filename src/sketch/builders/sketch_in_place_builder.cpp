// The in-place sketch builder's life: initialisation for a new sketch (the
// sketcher's default plane and axis, else a default datum coordinate
// system at the WCS), loading an existing sketch, accessors, destruction.

#include <cmath>
#include <cstring>
#include <map>
#include <utility>

#include "datums/datum_csys.h"
#include "document/es.h"
#include "document/part.h"
#include "document/sketch.h"
#include "featurebase/es_dcurve.h"
#include "foundry/referenced.h"
#include "document/rm.h"
#include "document/update.h"
#include "drafter/sketch_attach.h"
#include "drafter/sketches.h"
#include "featurebase/feature_record.h"
#include "featurebase/select_object.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "numerics/layouts.h"
#include "numerics/vec3.h"
#include "shapes/csystem.h"
#include "shapes/daxis.h"
#include "shapes/dplane.h"
#include "shapes/xform.h"
#include "sketch/builders/sketch_builder_internal.h"
#include "vault/pman.h"
#include "vorn/DOP_parms.h"
#include "vorn/DPLANE_BUILDER1.h"
#include "vorn/SketchJA/SketchInPlaceBuilder.h"

namespace Vorn {
namespace SketchJA {

namespace sketch_builder {

// The kernel tag is tested before the subtype, so an edge or face without one is reported as
// kSolidWithoutKernel and not as kEdge or kFace; the validators refuse that kind. A failed type
// query gives kOther.
Kind kind_of(tag_t entity) {
  int type = 0, subtype = 0;
  if (RM_ask_entity_type_and_subtype(entity, &type, &subtype) != 0) return kOther;
  switch (type) {
    case RM_type_solid:
      if (ES_solid_ask_kernvex_tag(entity) == 0) return kSolidWithoutKernel;
      return subtype == RM_solid_edge ? kEdge : subtype == RM_solid_face ? kFace : kOther;
    case RM_type_datum_plane: return kDatumPlane;
    case RM_type_datum_axis: return kDatumAxis;
    case RM_type_plane: return kPlane;
    default: return kOther;
  }
}

bool is_live(tag_t entity) { return TAG_ask_pointer_of_tag_checked(entity) != nullptr; }

namespace {
// A function's static is built at first use, so the map does not depend on the start-up order of
// other files. The key is the builder's address: implement_destroy must erase the entry, or a
// later builder at the same address would seem to edit the old sketch.
std::map<const OM::Object*, tag_t>& EditedSketches() {
  static std::map<const OM::Object*, tag_t> edited;
  return edited;
}
}  // namespace

tag_t edited_sketch(const OM::Object* builder) {
  // Looked up with find because operator[] would insert an entry for each builder merely asked
  // about.
  const auto it = EditedSketches().find(builder);
  return it == EditedSketches().end() ? NULL_TAG : it->second;
}

void set_edited_sketch(const OM::Object* builder, tag_t sketch) {
  if (sketch)
    EditedSketches()[builder] = sketch;
  else
    EditedSketches().erase(builder);
}

// Null in gives null out, which lets ValidateAxis pass the result of SlaveDop straight in.
DOP_parms* dop_parms_of(FEATURE_RECORD* dop) { return dop ? OM::ObjectAs<DOP_parms>(FREC_ask_parms(dop)) : nullptr; }

char* name_copy(const char* text) {
  // One byte more than the length, for the terminating zero: "SketchInPlaceBuilder" has 20
  // characters and takes 21 bytes.
  const size_t n = std::strlen(text) + 1;
  char* copy = static_cast<char*>(SM_alloc(n));
  std::memcpy(copy, text, n);
  return copy;
}

FEATURE_RECORD* record_of(tag_t tag) {
  return static_cast<FEATURE_RECORD*>(TAG_ask_pointer_of_tag_of_class(tag, FEATURE_RECORD::ThisClassId));
}

namespace {

struct Cached {
  // Kept apart from the values because false and 0 are valid preferences and cannot stand for "not
  // read yet".
  bool read = false;
  bool logicalValue = false;
  int intValue = 0;
};

Cached& IntermediateCsys() {
  static Cached c;
  return c;
}
Cached& OriginOption() {
  static Cached c;
  return c;
}

}  // namespace

bool intermediate_csys_preference() {
  Cached& c = IntermediateCsys();
  if (!c.read) {
    logical value = false;
    // The flag and the value are stored together and only on code 0. Otherwise the cache stays
    // unread and this call answers with the local value, which starts as false.
    if (PMAN_ask_logical("Sketch_createIntermediateDCSYS", &value) == 0) c = {true, value != 0, 0};
    else return value != 0;
  }
  return c.logicalValue;
}

int origin_option_preference() {
  Cached& c = OriginOption();
  if (!c.read) {
    int value = 0;
    if (PMAN_ask_int("Sketch_originOption", &value) == 0) c = {true, false, value};
    else return value;
  }
  return c.intValue;
}

}  // namespace sketch_builder

namespace {

using sketch_builder::record_of;

// The class is checked before the cast, so null or an object of another class gives null.
SKETCH_new_sketch* SketchOf(OM::Object* object) {
  return object && OM_is_subclass(OM_ask_object_class(object), SKETCH_new_sketchClassId)
             ? static_cast<SKETCH_new_sketch*>(object)
             : nullptr;
}

// The default datum coordinate system at the WCS, made for a new sketch
// when the sketcher offers no default plane or axis.
FEATURE_RECORD* DefaultCsys(tag_t part) {
  double wcs[9], origin[3], matrix[9], at[3];
  WCS_ask_matrix(wcs);
  WCS_ask_origin(origin);
  // Point and matrix are adjusted with the same pair of codes, so the origin and the axes of the
  // new frame stay in one coordinate system.
  CONTEXT_adjust_point(3, origin, 4, at);
  CONTEXT_adjust_matrix(3, wcs, 4, matrix);
  const Math::Orientation frame = Math::Orientation::of(matrix);
  const tag_t xform = XFORM_create_doubles(part, 1, at, frame.x(), frame.y(), 1.0);
  const tag_t csys = xform ? CSYSTEM_xform_create(part, 1, xform) : NULL_TAG;
  // Covers a failed transform as well, since csys is then NULL_TAG. InitCreate takes null to mean
  // that there is no default system and leaves the selections as they are.
  if (!csys) return nullptr;
  RM_uncondemn_entity(csys);
  FEATURE_RECORD* record = nullptr;
  DATUM_CSYS_create_feature(csys, true, true, MODL_AskDatumCsysScaleFactorPreference(), &record);
  return record;
}

}  // namespace

// Shared set-up for new and edited sketches. The object is initialised first, then registered with
// its part, then given its two selections and its datum plane builder, which implement_destroy
// deletes again.
void SketchInPlaceBuilder::InitCreateSketchInPlaceBuilder(PART_part* part, SKETCH_new_sketch* sketch) {
  // Without a part, the sketch's own part is taken; with neither, part stays null and the
  // registrations get NULL_TAG.
  if (!part && sketch) part = PART_ask_part_of_object_p(OM_ask_object_tag(sketch));
  init_object(part);
  for (int which : {0, 1}) sketch_builder::register_with_part(this, part ? OM_ask_object_tag(part) : NULL_TAG, which);
  sketch_builder::register_links(this, part ? OM_ask_object_tag(part) : NULL_TAG);
  SELECT_OBJECT* plane = SELECT_OBJECTFactory::Create(part);
  SELECT_OBJECT* axis = SELECT_OBJECTFactory::Create(part);
  OM::SetReferencedObject(this, m_planeOrFaceAttId, plane);
  OM::SetReferencedObject(this, m_axisAttId, axis);
  const tag_t cm = PART_ask_cm_part_of_part(part ? OM_ask_object_tag(part) : CONTEXT_ask_work_part());
  // The feature-model part is a part object; CM_part is its opaque handle.
  auto* cm_part = cm ? reinterpret_cast<CM_part*>(OM::TagAs<PART_part>(cm)) : nullptr;
  SetDatumPlane(DPLANE_BUILDER1Factory::object(cm_part, nullptr));
  if (sketch) {
    // Must precede InitFromPersistentData, which finds its sketch through edited_sketch and
    // returns at once when there is none.
    sketch_builder::set_edited_sketch(this, OM_ask_object_tag(sketch));
    SetObject(TAG_ask_pointer_of_tag(OM_ask_object_tag(sketch)));  // the builder edits it
    if (!SKET_is_sop(OM_ask_object_tag(sketch))) InitFromPersistentData();
  }
}

// For an edited sketch only the preferred direction is added to what was loaded. A new sketch gets
// the default plane and axis if both exist, the default plane with an axis of a new coordinate
// system if only the axis is missing, or plane and axis both from that system.
void SketchInPlaceBuilder::InitCreate(PART_part* part, SKETCH_new_sketch* sketch) {
  InitCreateSketchInPlaceBuilder(part, sketch);
  SetCreatedDatumPlane(nullptr);
  double origin[3], x[3], y[3], z[3];
  SKET_ask_wcs_values(origin, x, y, z);
  SetPreferredDirection({x[0], x[1], x[2]});
  if (sketch) return;
  const tag_t work = part ? OM_ask_object_tag(part) : CONTEXT_ask_work_part();
  const tag_t plane = SKET_ask_default_dplane(work, origin, z);
  tag_t axis = NULL_TAG;
  if (plane) {
    GetPlaneOrFace()->SetValue(plane);
    double c[4][3];
    DPLANE_ask_end_points(plane, c[0], c[1], c[2], c[3]);
    // The middle of two of the four end points: (0,0,0) and (4,2,0) give (2,1,0). The axis search
    // takes it as its point.
    const double mid[3] = {(c[0][0] + c[2][0]) / 2, (c[0][1] + c[2][1]) / 2, (c[0][2] + c[2][2]) / 2};
    axis = SKET_ask_default_daxis(work, plane, mid, x, true);
    // The same search with the last flag off, tried only when the first finds no axis.
    if (!axis) axis = SKET_ask_default_daxis(work, plane, mid, x, false);
    if (axis) {
      GetAxis()->SetValue(axis);
      return;
    }
  }
  // Reached when the plane or the axis is still missing. On failure the selections keep what they
  // have, possibly a plane without an axis.
  FEATURE_RECORD* csys = DefaultCsys(work);
  if (!csys) return;
  SetDefaultCSYS(csys);
  // As used in this builder, entry 0 serves as the sketch origin, entry 1 as the plane and entries
  // 4 to 6 as the axes.
  tag_t parts[7] = {};
  DATUM_CSYS__ask_feature_components(csys, parts);
  if (!plane) {
    GetPlaneOrFace()->SetValue(parts[1]);
    GetAxis()->SetValue(parts[4]);
    return;
  }
  // The axis most perpendicular to the plane's normal; the first of equals.
  double n[3];
  DPLANE_ask_direction(plane, n);
  // For unit vectors the absolute dot product is at most 1, so a start of 2 lets the first
  // readable axis win. With normal (0,0,1) and axes along x, y and z the values are 0, 0 and 1: x
  // is taken, and y does not replace it because the comparison is strict.
  double best = 2.0;
  for (int i = 4; i < 7; ++i) {
    double d[3];
    // An axis whose direction cannot be read is passed over; if that happens to all three, the
    // selection is set to NULL_TAG.
    if (DAXIS_ask_direction(parts[i], d) != 0) continue;
    const double a = std::fabs(Math::dot(d, n));
    if (a < best) best = a, axis = parts[i];
  }
  GetAxis()->SetValue(axis);
}

// Turns the attachment data stored with the sketch's feature back into the builder's selections
// and flags. A plane or axis that no longer validates is left unselected instead of raising.
void SketchInPlaceBuilder::InitFromPersistentData() {
  SKETCH_new_sketch* sketch = SketchOf(TAG_ask_pointer_of_tag(sketch_builder::edited_sketch(this)));
  if (!sketch) return;
  const tag_t sketch_tag = OM_ask_object_tag(sketch);
  Sketch::FeatureListener* listener = Sketch::FeatureListener::GetListener();
  const bool active = listener->IsActive();
  // Remembers whether the listener was active, so that implement_destroy resumes it only if this
  // method suspended it.
  OM_set_logical(this, m_bDeactivateSketchAttId, active);
  if (active) listener->Suspend();

  MODL_REDEF_reattach_data_t data;
  MODL_REDEF__init_reattach_data(MODL_ask_feature_of_rm_entity(sketch_tag), &data);
  const tag_t placement = data.target;
  OM_set_logical(this, m_reversePlaneNormalAttId, data.flip == 1);
  const bool vertical = data.horizontal == 0;
  tag_t reference = data.reference;
  // A reference without a kernel tag is dropped here, so the axis selection ends up empty.
  if (sketch_builder::kind_of(reference) == sketch_builder::kSolidWithoutKernel) reference = NULL_TAG;
  double a[3] = {}, b[3];
  for (int i = 0; i < 3; ++i) b[i] = data.ref_dir[i];
  // Compares the stored direction b with the direction a that the reference gives today. When the
  // reference yields none, a is the calculated x direction and b is first crossed with the normal,
  // a quarter turn in the plane: normal (0,0,1) and b (1,0,0) give (0,1,0). The product goes to zb
  // first because b is also an input.
  if (!Sketch::CalculateOrientationReferenceDirection(reference, a)) {
    Math::Vector3 x, y, z;
    CalculateReferenceDirections(placement, reference, &x, &y, &z);
    a[0] = x.x, a[1] = x.y, a[2] = x.z;
    double zb[3];
    Math::cross(data.z_dir, b, zb);
    std::memcpy(b, zb, sizeof zb);
  }
  // The small tolerance keeps rounding noise from counting as a reversal: a dot product of -1e-12
  // leaves the axis as it is, -1 flips it.
  const bool flipReference = Math::dot(a, b) < -1e-10;

  // The axis selection is still empty at this point, so the plane is checked without an axis.
  if (ValidatePlaneOrFace(placement) != 0) {
    GetPlaneOrFace()->SetValue(NULL_TAG);
  } else {
    double m[16];
    SKET_ask_sketch_matrix(sketch_tag, m);
    // Entries 3, 7 and 11 end the first three rows of the 4 by 4 matrix and hold the sketch's
    // position, which is stored with the plane as the picked point.
    const double at[3] = {m[3], m[7], m[11]};
    GetPlaneOrFace()->SetValue(placement, NULL_TAG, at);
    // An associative origin is restored only when the datum plane is a component of a datum
    // coordinate system, whose entry 0 then becomes the sketch origin.
    if (sketch_builder::kind_of(placement) == sketch_builder::kDatumPlane && sketch->IsAssociativeOrigin()) {
      if (FEATURE_RECORD* csys = DATUM_CSYS_ask_feature_of_component(placement)) {
        tag_t parts[7] = {};
        DATUM_CSYS__ask_feature_components(csys, parts);
        SetSketchOrigin(parts[0]);
      }
    }
  }
  // Comes after the plane is selected, because ValidateAxis measures the axis against the normal
  // of the selected plane.
  GetAxis()->SetValue(ValidateAxis(reference) == 0 ? reference : NULL_TAG);
  SetAxisOrientation(vertical ? 1 : 0);
  SetReverseAxis(flipReference);

  const bool intermediate = sketch_builder::intermediate_csys_preference();
  SetCreateIntermediateDatumCsys(intermediate);
  SetMakeOriginAssociative(intermediate);
  SetProjectWorkPartOrigin(sketch_builder::origin_option_preference() != 0);
  // Has to follow the preference above to override it: validate_nothrow refuses an associative
  // origin for such a sketch, and a commit without further changes would fail.
  if (sket_is_rpoed(sketch_tag) == 1) SetMakeOriginAssociative(false);
}

// Undoes the set-up: the edited sketch is forgotten, unused links are removed while the builder is
// still registered, then both registrations and the children go.
void SketchInPlaceBuilder::implement_destroy() {
  sketch_builder::set_edited_sketch(this, NULL_TAG);
  sketch_builder::remove_unused_links(this);
  for (int which : {0, 1}) sketch_builder::unregister_from_part(this, which);
  // The builder's own children: its two selections and its datum plane builder.
  const std::pair<OM::AttributeId, int> children[] = {
      {m_planeOrFaceAttId, SELECT_OBJECTClassId}, {m_axisAttId, SELECT_OBJECTClassId},
      {m_datumPlaneAttId, DPLANE_BUILDER1ClassId}};
  for (const auto& [id, cls] : children) {
    OM::Object* child = OM_ask_pointer(this, id);
    if (!child || !OM_is_subclass(OM_ask_object_class(child), cls)) continue;
    // The attribute is cleared before the child is deleted, so the builder never refers to a
    // deleted object.
    OM::SetReferencedObject(this, id, static_cast<OM::Object*>(nullptr));
    OM_delete_object(child);
  }
  if (m_bDeactivateSketch) {
    Sketch::FeatureListener::GetListener()->Resume();
    // Reset so that a second pass through here would not resume the listener again.
    OM_set_logical(this, m_bDeactivateSketchAttId, false);
  }
}

char* SketchInPlaceBuilder::ask_journal_class_name() { return sketch_builder::name_copy("SketchInPlaceBuilder"); }

namespace {

// A plain value changes after the object is logged, unless its flags say
// it need not be.
template <class T>
void SetPlain(SketchInPlaceBuilder* b, T* member, T value) {
  if (!(b->GetOmFlags() & OM::ObjectFlagLogged)) OM__log(b);
  *member = value;
}

}  // namespace

bool SketchInPlaceBuilder::GetReversePlaneNormal() const { return m_reversePlaneNormal; }
// The conversion to logical gives the value the member's type; SetPlain deduces a single type from
// both arguments.
void SketchInPlaceBuilder::SetReversePlaneNormal(bool v) { SetPlain(this, &m_reversePlaneNormal, logical(v)); }
bool SketchInPlaceBuilder::GetReverseAxis() const { return m_reverseAxis; }
void SketchInPlaceBuilder::SetReverseAxis(bool v) { SetPlain(this, &m_reverseAxis, logical(v)); }
int SketchInPlaceBuilder::GetAxisOrientation() const { return m_axisOrientation; }
void SketchInPlaceBuilder::SetAxisOrientation(int v) { SetPlain(this, &m_axisOrientation, v); }
int SketchInPlaceBuilder::GetPlaneOption() const { return m_planeOption; }
void SketchInPlaceBuilder::SetPlaneOption(int v) { SetPlain(this, &m_planeOption, v); }
tag_t SketchInPlaceBuilder::GetSketchOrigin() const { return m_sketchOrigin; }
bool SketchInPlaceBuilder::GetCreateIntermediateDatumCsys() const { return m_createIntermediateDatumCsys; }
void SketchInPlaceBuilder::SetCreateIntermediateDatumCsys(bool v) {
  SetPlain(this, &m_createIntermediateDatumCsys, logical(v));
}
bool SketchInPlaceBuilder::GetMakeOriginAssociative() const { return m_makeOriginAssociative; }
void SketchInPlaceBuilder::SetMakeOriginAssociative(bool v) { SetPlain(this, &m_makeOriginAssociative, logical(v)); }
bool SketchInPlaceBuilder::GetProjectWorkPartOrigin() const { return m_projectWorkPartOrigin; }
void SketchInPlaceBuilder::SetProjectWorkPartOrigin(bool v) { SetPlain(this, &m_projectWorkPartOrigin, logical(v)); }

SELECT_OBJECT* SketchInPlaceBuilder::GetPlaneOrFace() const {
  return OM::AskPointerAs<SELECT_OBJECT>(this, m_planeOrFaceAttId);
}
SELECT_OBJECT* SketchInPlaceBuilder::GetAxis() const { return OM::AskPointerAs<SELECT_OBJECT>(this, m_axisAttId); }
DPLANE_BUILDER1* SketchInPlaceBuilder::GetDatumPlane() const {
  return OM::AskPointerAs<DPLANE_BUILDER1>(this, m_datumPlaneAttId);
}
// Set by InitCreate when it has to make a default system, and set back to null by commit.
FEATURE_RECORD* SketchInPlaceBuilder::GetDefaultCSYS() const { return OM::AskPointerAs<FEATURE_RECORD>(this, m_csysAttId); }
FEATURE_RECORD* SketchInPlaceBuilder::GetIntermediateDatumCsys() const {
  return OM::AskPointerAs<FEATURE_RECORD>(this, m_intermediateDatumCsysAttId);
}
// Null until CommitDatumPlaneBuilder has run, which uses this to commit the plane builder only
// once.
FEATURE_RECORD* SketchInPlaceBuilder::GetCreatedDatumPlane() const {
  return OM::AskPointerAs<FEATURE_RECORD>(this, m_createdDatumPlaneAttId);
}

}  // namespace SketchJA
}  // namespace Vorn
