// Placement of a feature on a face: update notification of its transform
// parameters, their references and the exchange of those references.

#include <cstring>

#include "datums/common/datum_pending.h"
#include "datums/datum_queries.h"
#include "datums/common/datum_units.h"
#include "foundry/referenced.h"
#include "numerics/vec3.h"
#include "featurebase/cmcp.h"
#include "featurebase/face_placement.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "featurebase/ref_data.h"
#include "featurebase/references.h"
#include "featurebase/transforms.h"
#include "foundry/containers.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/om.h"
#include "foundry/services.h"
#include "numerics/layouts.h"
#include "numerics/mtx3.h"
#include "numerics/vec.h"
#include "datums/transform/transform_classes.h"
#include "featurebase/dimension_sides.h"
#include "vorn/DIM_CONSTRAINT_PARMS.h"
#include "vorn/LINK_FACE_PARMS.h"
#include "vorn/TRANSFORM.h"

namespace {

using Vorn::FACE_REFERENCE;
using Vorn::FEATURE_RECORD;
using Vorn::Math::Frame;
using Vorn::Math::RowMotion;

// A null object gives NULL_TAG, so optional references can go to the map and pick-point queries
// without a test of their own.
tag_t TagOf(const OM_object_t* object) { return object ? OM_ask_object_tag(object) : NULL_TAG; }

// Replaces the reference held in the attribute when the map sends its tag to
// another object; the replacement, null when there is none.
OM_object_t* Replace(OM_object_t* self, Vorn::OM::AttributeId attribute, Vorn::OM_tag_map* map) {
  OM_object_t* current = OM_ask_pointer(self, attribute);
  // A null result means that nothing was exchanged, not that the attribute was cleared: with no
  // reference, no map or no entry for the tag, the old object stays in place.
  if (!current || !map) return nullptr;
  tag_t mapped = OM_lookup_in_tag_map(map, TagOf(current));
  OM_object_t* replacement = mapped != NULL_TAG ? TAG_ask_pointer_of_tag(mapped) : nullptr;
  if (!replacement) return nullptr;
  OM_set_pointer(self, attribute, replacement);
  return replacement;
}

// The one feature record placed by the transform that owns the parameters.
FEATURE_RECORD* PlacedFeature(OM_object_t* self) {
  OM_object_t* transform = OM_ask_owner(self);
  if (!transform) return nullptr;
  int n = 0;
  Vorn::PoolArray<OM_object_t*> records;
  OM_ask_referencing_top_objects(transform, Vorn::FEATURE_RECORDClassId, &n, records.out());
  // The count is asserted only at a raised checking level. Otherwise several records yield the
  // first one found, and none yields null.
  if (MACH__checking_level > 0 && n != 1) ERROR_note(__FILE__, __LINE__, "assertion failed: %s", "n_frecs == 1");
  FEATURE_RECORD* feature = n > 0 ? static_cast<FEATURE_RECORD*>(records[0]) : nullptr;
  return feature;
}

// Point and direction of a face in part units, with the frame built on the
// direction.
bool FaceData(FACE_REFERENCE* face, double point[3], double direction[3], double frame[9]) {
  int kernelFace = 0, kind = 0, error = 0;
  double r1 = 0, r2 = 0;
  // After false the outputs must not be used. replace_parents treats the two faces differently: a
  // failing new face ends the move, while a failing old face falls back to the origin of the new
  // system.
  if (!face || get_face_ref_data(face, &kernelFace, point, direction, &r1, &r2, &kind, &error) != 0) return false;
  // The point is a position and is converted in place; the direction serves for orientation alone
  // and needs no units.
  datum_units::PartUnits(face).to_part(point, 3);
  h099(direction, frame);
  return true;
}

// Faces whose normal follows the side picked on them: datum planes, the
// label-0 face of a sweep of subtype 8 to 10, the dummy face of a revolve.
bool TurnsWithPick(FEATURE_RECORD* g, FACE_REFERENCE* face) {
  if (g && DATUM_is_frec_a_datum(g)) return true;
  const char* type = g ? FREC_ask_type(g) : nullptr;
  // A face without a feature record gets subtype 0 and a null type, so the revolve query alone
  // decides. A SWEEP of subtype 9 with labelA 0 answers true; with labelA 3 it also goes on to the
  // revolve query.
  const int subtype = g ? FREC_ask_subtype(g) : 0;
  if (type && std::strcmp(type, "SWEEP") == 0 && subtype >= 8 && subtype <= 10 && face->labelA == 0) return true;
  return SWEEP_is_rev_dummy_fref(face);
}

void Negate(double v[3]) {
  for (int i = 0; i < 3; ++i) v[i] = -v[i];
}

// Reversed placement: Z turns over with X (vertical reference) or Y.
void Reverse(Frame& frame, bool vertical) {
  // Two axes are negated together so that the frame stays right-handed. With X (1,0,0), Y (0,1,0),
  // Z (0,0,1) and no vertical reference, Y becomes (0,-1,0) and Z (0,0,-1), and X cross Y still
  // gives Z.
  Negate(frame.z());
  Negate(vertical ? frame.x() : frame.y());
}

bool IsOfClass(const OM_object_t* object, int classId) {
  // A null object or a class id of 0 answers false before OM is asked, so results of lookups can
  // be passed in unchecked.
  return object && classId != 0 && OM_is_subclass(OM_ask_object_class(object), classId);
}

// After the normal turned over: the positioning dimensions of the feature
// (after its first transform) re-derive their sense, except those measuring
// to a datum plane or to one of the replacement objects.
void ResetDimensionSenses(FEATURE_RECORD* feature, const RowMotion& motion, Vorn::OM_tag_map* map,
                          const double point[3], OM_object_t* placement, int* error) {
  const int n = OM_vask_array_length(feature, FEATURE_RECORD::rpo_transformsAttId);
  if (n < 2) return;
  int count = 0;
  Vorn::PoolArray<tag_t> keys;
  Vorn::PoolArray<tag_t> values;
  // The map's values are the replacement objects. Without a map the count stays 0 and the set
  // empty, so no dimension is skipped on that account.
  if (map) OM_flatten_tag_map(map, &count, keys.out(), values.out());
  Vorn::TagSetHolder replacements;
  for (int i = 0; i < count; ++i)
    if (values[i] != NULL_TAG) OM_insert_into_tag_set(replacements.get(), values[i]);
  double placed[12];
  // replace_parents has stored the new face-1 system by now, so the senses are derived against the
  // new placement.
  rpo_ask_face1_csys(placement, placed);
  for (int i = 1; i < n; ++i) {
    OM_object_t* transform = OM_ask_pointer_elem(feature, FEATURE_RECORD::rpo_transformsAttId, i);
    // An entry that is not a TRANSFORM leaves dim null and is skipped below, as are parameters
    // whose class has no picked sense.
    OM_object_t* dim = IsOfClass(transform, Vorn::TRANSFORMClassId)
                           ? OM_ask_pointer(transform, Vorn::TRANSFORM::parmsAttId)
                           : nullptr;
    if (dim == nullptr || !Vorn::Datums::HasPickedSense(OM_ask_object_class(dim))) continue;
    *error = 0;
    OM_object_t* targetRef = nullptr;
    OM_object_t* toolRef = nullptr;
    tag_t targetWire = NULL_TAG, toolWire = NULL_TAG;
    RPO_find_target_edge_ref_wf(dim, &targetRef, &targetWire);
    RPO_find_tool_edge_ref_wf(dim, &toolRef, &toolWire);
    if (IsOfClass(targetRef, Vorn::FACE_REFERENCEClassId) &&
        DATUM_is_a_datum_fref(static_cast<FACE_REFERENCE*>(targetRef), nullptr))
      continue;
    // A target is known by its reference or, failing that, by its wire. Either tag can match a
    // replacement, and then the dimension keeps its sense.
    const tag_t target = targetRef ? TagOf(targetRef) : targetWire;
    if (MACH__checking_level > 0 && target == NULL_TAG)
      ERROR_note(__FILE__, __LINE__, "assertion failed: %s", "obj != NULL_TAG");
    if (target != NULL_TAG && OM_is_member_of_set(replacements.get(), target)) continue;
    const tag_t dimEid = OM_ask_tag(dim, Vorn::DIM_CONSTRAINT_PARMS::dim_eidAttId);
    // The point variant serves a tool side that has a reference but no wire; the point is the
    // target location computed in replace_parents. A wire, or no tool reference, takes the variant
    // without a point.
    if (toolRef && toolWire == NULL_TAG)
      RPO_reset_constraint_dim_sense_using_point(feature, dimEid, point, placed, motion.m, nullptr, error);
    else
      RPO_reset_constraint_dim_sense(feature, dimEid, placed, motion.m, nullptr, error);
  }
}

}  // namespace

// A change of the second face does not move the placed feature.
void Vorn::LINK_FACE_PARMS::implement_notify_on_update(Vorn::OM::MethodicObject*, Vorn::OM::AttributeId,
                                                       Vorn::OM::MethodicObject* changed, Vorn::OM::ChangedFlags,
                                                       logical* result) {
  // The result is lowered to false or left alone, so for any other changed object the caller's own
  // value stands.
  if (result && changed && face_ref2 && static_cast<Vorn::OM::Object*>(changed) == face_ref2) *result = false;
}

logical Vorn::LINK_FACE_PARMS::can_replace_references(Vorn::OM::Object* object, Vorn::OM::AttributeId) {
  return OM_is_an_owner(this, object);
}

Vorn::FACE_REFERENCE* Vorn::LINK_FACE_PARMS::GetFaceRef1() const {
  return Vorn::OM::AskPointerAs<Vorn::FACE_REFERENCE>(this, face_ref1AttId);
}

Vorn::FACE_REFERENCE* Vorn::LINK_FACE_PARMS::GetFaceRef2() const {
  return Vorn::OM::AskPointerAs<Vorn::FACE_REFERENCE>(this, face_ref2AttId);
}

Vorn::CM_reference* Vorn::LINK_FACE_PARMS::GetHorizontalReference() const {
  return Vorn::OM::AskPointerAs<Vorn::CM_reference>(this, horz_refAttId);
}

Vorn::CM_reference* Vorn::LINK_FACE_PARMS::GetVerticalReference() const {
  return Vorn::OM::AskPointerAs<Vorn::CM_reference>(this, vert_refAttId);
}

// Exchanges the placement references through the map and moves the placed
// feature from the old face-1 system to the new one. Always 0: a failing
// query ends it, keeping what was already replaced and stored.
int Vorn::LINK_FACE_PARMS::replace_parents(Vorn::OM_tag_map* map) {
  // Old references and flags are read first because Replace overwrites the attributes. They are
  // needed later to compare picks, to measure the motion and to choose the axis to reverse.
  FACE_REFERENCE* oldFace1 = GetFaceRef1();
  bool xFlip = flip_x_dir;
  OM_object_t* oldHorz = GetHorizontalReference();
  OM_object_t* oldVert = GetVerticalReference();
  const bool oldFlip = flip;

  OM_object_t* newFace1Object = Replace(this, face_ref1AttId, map);
  Replace(this, face_ref2AttId, map);
  OM_object_t* newHorz = Replace(this, horz_refAttId, map);
  OM_object_t* newVert = Replace(this, vert_refAttId, map);

  FEATURE_RECORD* feature = PlacedFeature(this);
  double raw[12];
  // This must come before rpo_set_face1_csys below, which overwrites the stored system. The old
  // axes and origin are the start of the motion.
  rpo_ask_face1_csys(this, raw);
  const Frame cOld = Frame::of(raw);
  // The feature's location is the origin of its last placement.
  const double* location = cOld.origin;

  if (oldHorz || oldVert) {
    OM_object_t* before = oldHorz ? oldHorz : oldVert;
    OM_object_t* after = newHorz ? newHorz : newVert;
    double point[3];
    int side = 0, flag = 0;
    // Side 1 toggles the X flip. When the pick query fails the flag is stored unchanged, and the
    // reference direction is updated in both cases.
    if (CMCP_ask_object_pick_point(TagOf(before), TagOf(after), point, &side, &flag) && side == 1) xFlip = !xFlip;
    OM_set_logical(this, flip_x_dirAttId, xFlip);
    int error = 0;
    rpo_update_feature_ref_dir(feature, this, nullptr, &error);
  }
  // Without a new face 1 the work ends here: an exchanged horizontal or vertical reference has had
  // its effect through the reference direction above.
  if (!IsOfClass(newFace1Object, Vorn::FACE_REFERENCEClassId)) return 0;
  auto* newFace1 = static_cast<FACE_REFERENCE*>(newFace1Object);

  int error = 0;
  get_face_csys(newFace1, raw, &error);
  if (error != 0) return 0;
  Frame c = Frame::of(raw);
  // The origin goes to part units and back into raw before align_csys works on it. The getters are
  // called again there so that the exchanged references count, not the old ones.
  datum_units::PartUnits(this).to_part(c.origin, 3);
  c.store(raw);
  align_csys(GetHorizontalReference(), GetVerticalReference(), ref_dir, raw, &error);
  if (error != 0) return 0;
  rpo_set_face1_csys(this, raw);
  rpo_ask_face1_csys(this, raw);
  c = Frame::of(raw);

  double target[3] = {0, 0, 0};
  double dNew[3] = {0, 0, 0}, dOld[3] = {0, 0, 0};
  int side = 0, flag = 0;
  // A pick point on a solid face is itself the target. In the other cases the target is worked out
  // from the data of both faces, unless one of them is suppressed.
  bool picked = CMCP_ask_object_pick_point(TagOf(oldFace1), TagOf(newFace1), target, &side, &flag);
  if (!picked || !FREF_is_solid_fref(newFace1)) {
    if ((oldFace1 && SUP_ask_fref_suppressed(oldFace1)) || SUP_ask_fref_suppressed(newFace1)) return 0;
    double qNew[3], mNew[9], qOld[3], mOld[9];
    RowMotion t0;
    if (!FaceData(newFace1, qNew, dNew, mNew)) return 0;
    if (!FaceData(oldFace1, qOld, dOld, mOld)) {
      std::memcpy(target, c.origin, sizeof target);
    } else if (get_rsys_dsys_motion(mOld, qOld, mNew, qNew, t0.m) == 0) {
      // The face-to-face motion carries the old location along, which keeps the feature's offset
      // on the face. If the face point moves from (0,0,0) to (0,0,5) with the direction unchanged,
      // location (1,2,0) gives target (1,2,5).
      t0.apply_point(location, target);
    } else {
      return 0;
    }
  }

  FEATURE_RECORD* g = FREF_ask_frec_of_fref(newFace1);
  const bool onDatum = g && DATUM_is_frec_a_datum(g);
  // On a face that turns with the pick, side 1 inverts the flip held on entry and any other side
  // changes nothing. On other faces a set flip is cleared. Flag and frame change together in both
  // branches.
  if (TurnsWithPick(g, newFace1)) {
    if (side == 1) {
      OM_set_logical(this, flipAttId, !oldFlip);
      Reverse(c, oldVert != nullptr);
    }
  } else if (flip) {
    OM_set_logical(this, flipAttId, false);
    Reverse(c, oldVert != nullptr);
  }

  RowMotion motion;
  // The reversal has to be done by now, so that a turned normal becomes part of the motion.
  if (get_rsys_dsys_motion(cOld.axes, location, c.axes, target, motion.m) != 0) return 0;
  if (!feature) return 0;

  if (FMA_without_kv_tag(feature)) {
    bool move = true;
    if (onDatum) {
      double refDir[3];
      VEC3_unitize(dOld, 1e-10, nullptr, dOld);
      VEC3_unitize(dNew, 1e-10, nullptr, dNew);
      VEC3_unitize(ref_dir, 1e-10, nullptr, refDir);
      // Each direction is signed by the flip that belongs to it: the value on entry for the old
      // face, the value now stored for the new one.
      if (oldFlip)
        for (double& v : dOld) v = -v;
      if (flip)
        for (double& v : dNew) v = -v;
      double shift[3];
      Vorn::Math::difference(target, location, shift);
      // The distance is tested first because a shift of practically zero length has no usable
      // direction for the perpendicular test.
      const bool inPlane =
          Vorn::Math::distance2(target, location) <= 1e-20 || VEC3_is_perpendicular(shift, dNew, 1e-10);
      move = !(Vorn::Math::distance2(dOld, dNew) <= 1e-20 && Vorn::Math::dot(refDir, refDir) <= 1e-20 && inPlane);
    }
    if (move) move_rpo_sketch(FREC_ask_body_eid_p(feature), motion.m);
  } else {
    append_rpo_motion(feature, motion.m, &error);
  }
  if (error == 0) {
    // Old Z (0,0,1) against new Z (0,0,-1) gives -1 and resets the senses; a tilt of 60 degrees
    // gives 0.5 and keeps them. A quarter turn gives 0 and also resets.
    if (Vorn::Math::dot(cOld.z(), c.z()) < 1e-10) ResetDimensionSenses(feature, motion, map, target, this, &error);
    transform_feature_rpo_dims(&feature, motion.m);
  }
  return 0;
}
