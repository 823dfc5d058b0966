// The in-place sketch builder's checks of plane and axis, its commit (a new
// sketch, or the re-attachment of the edited one) and the commit of its
// datum plane builder.

#include <cmath>

#include "datums/datum_csys.h"
#include "document/rm.h"
#include "drafter/sketch_attach.h"
#include "drafter/sketches.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/feature_record.h"
#include "featurebase/select_object.h"
#include "featurebase/sketch_inputs.h"
#include "foundry/errors.h"
#include "numerics/vec3.h"
#include "scribe/sketch_object_interfaces.h"
#include "shapes/matrix_queries.h"
#include "sketch/builders/sketch_builder_internal.h"
#include "vorn/DOP_parms.h"
#include "vorn/DPLANE_BUILDER1.h"
#include "vorn/SketchJA/SketchInPlaceBuilder.h"

namespace Vorn {
namespace SketchJA {

namespace {

using JAM::ClassInitializer;
using sketch_builder::kBadReference;
using sketch_builder::kind_of;
using sketch_builder::Kind;

// The builder's own calls take the unjournalled interface, so they are not recorded as separate
// calls of the user.
JAM::Sketch_Interface* SketchInterface() {
  return static_cast<JAM::Sketch_Interface*>(ClassInitializer::GetUnjournalledInterface("Sketch"));
}

// The sketcher's "reference along the normal" named for the orientation.
int MapParallel(int code, bool horizontal) {
  // Other codes, 0 included, pass unchanged. 1720022 becomes 1720111 for a horizontal reference
  // and 1720112 for a vertical one.
  if (code != sketch_builder::kParallelRef) return code;
  return horizontal ? sketch_builder::kParallelHorizontal : sketch_builder::kParallelVertical;
}

// Null for a new sketch and for one that SKET_is_sop denies; both validators then skip their
// checks against this feature.
FEATURE_RECORD* SlaveDop(tag_t sketch) {
  FEATURE_RECORD* dop = nullptr;
  if (sketch && SKET_is_sop(sketch)) SKET_ask_slave_dop(sketch, &dop, nullptr);
  return dop;
}

}  // namespace

// Returns 0 or the first code that applies. The edited sketch's own path plane is refused, then
// the selected axis is tested against the normal of the candidate plane, and last the sketcher
// judges the whole attachment from a filled data record.
int SketchInPlaceBuilder::ValidatePlaneOrFace(tag_t plane) {
  const tag_t sketch = sketch_builder::edited_sketch(this);
  if (FEATURE_RECORD* dop = SlaveDop(sketch)) {
    DOP_parms* parms = sketch_builder::dop_parms_of(dop);
    if (plane == NULL_TAG || (parms && parms->ask_plane() == plane)) return kBadReference;
  }
  if (plane == NULL_TAG) return kBadReference;
  // With option 2 the plane comes from the datum plane builder, so the selection is not examined
  // further; an edited sketch cannot use this option.
  if (m_planeOption == 2) return sketch ? kBadReference : 0;
  if (kind_of(plane) == Kind::kSolidWithoutKernel) return kBadReference;
  double z[3] = {0, 0, 0};
  SKET_ask_object_direction(plane, z, false);
  SELECT_OBJECT* axisSelection = GetAxis();
  const tag_t axis = axisSelection ? axisSelection->GetValue() : NULL_TAG;
  FEATURE_RECORD* feature = sketch ? MODL_ask_feature_of_rm_entity(sketch) : nullptr;
  if (axis != NULL_TAG) {
    const int code = SKUTIL_ATTACH_validate_ref_dir(axis, feature, !IsNewAxisVertical(), z, m_reverseAxis);
    if (code != 0) return MapParallel(code, !IsNewAxisVertical());
  }
  // An edited sketch starts from its stored attachment, a new one from the builder's settings, so
  // the final check sees the same kind of record in both cases.
  MODL_REDEF_reattach_data_t data{};
  if (sketch) {
    MODL_REDEF__init_reattach_data(feature, &data);
    double x[3], y[3], matrix[9];
    tag_t orientation = NULL_TAG;
    // Each query runs only if the one before succeeded. The computed x direction is compared with
    // the first three matrix entries: (1,0,0) against (-1,0,0) gives -1, so the stored reference
    // direction is negated to agree with the sketch as it lies.
    if (SKUTIL_ATTACH_ask_reference_directions(&data, false, x, y) == 0 &&
        SketchInterface()->GetOrientation(sketch, &orientation) == 0 &&
        MATRIX_ask_matrix(orientation, matrix) == 0 && Math::dot(x, matrix) < 0)
      for (double& v : data.ref_dir) v = -v;
  } else {
    data.horizontal = IsNewAxisVertical() ? 0 : 1;
    data.flip = m_reversePlaneNormal ? 1 : 0;
    data.reference = axis;
    if (axis != NULL_TAG) SKET_ask_object_direction(axis, data.ref_dir, false);
    for (int i = 0; i < 3; ++i) data.z_dir[i] = z[i];
  }
  return SKUTIL_ATTACH_validate_attach_plane(plane, &data, sketch != NULL_TAG);
}

// An axis is required here; callers for whom it is optional test for NULL_TAG first. The axes of
// the edited sketch's own path feature are refused.
int SketchInPlaceBuilder::ValidateAxis(tag_t axis) {
  if (axis == NULL_TAG) return kBadReference;
  if (DOP_parms* parms = sketch_builder::dop_parms_of(SlaveDop(sketch_builder::edited_sketch(this)))) {
    tag_t a[2], b[2], c[2];
    parms->ask_tangent_normal_axes(a, b, c);
    for (tag_t t : {a[0], a[1], b[0], b[1], c[0], c[1]})
      if (t != NULL_TAG && t == axis) return kBadReference;
  }
  if (kind_of(axis) == Kind::kSolidWithoutKernel) return kBadReference;
  tag_t plane = m_planeOption == 2 ? GetDatumPlane()->get_plane()
                                   : (GetPlaneOrFace() ? GetPlaneOrFace()->GetValue() : NULL_TAG);
  // Without a plane there is no normal to compare with, so the axis is accepted as far as it could
  // be checked.
  if (plane == NULL_TAG) return 0;
  double z[3] = {0, 0, 0};
  SKET_ask_object_direction(plane, z, false);
  const tag_t sketch = sketch_builder::edited_sketch(this);
  const int code = SKUTIL_ATTACH_validate_ref_dir(axis, sketch ? MODL_ask_feature_of_rm_entity(sketch) : nullptr,
                                                  !IsNewAxisVertical(), z, m_reverseAxis);
  return MapParallel(code, !IsNewAxisVertical());
}

// Reports the first problem as a code and raises nothing itself, leaving that to commit. With an
// intermediate coordinate system the axis may be missing; without one, a missing axis fails in
// ValidateAxis.
int SketchInPlaceBuilder::validate_nothrow() {
  const tag_t plane = GetPlaneOrFace() ? GetPlaneOrFace()->GetValue() : NULL_TAG;
  const tag_t axis = GetAxis() ? GetAxis()->GetValue() : NULL_TAG;
  if (m_createIntermediateDatumCsys) {
    if (m_planeOption == 2) {
      if (GetDatumPlane()->get_plane() == NULL_TAG) return kBadReference;
    } else if (m_planeOption == 1 || m_planeOption == 3) {
      if (const int code = ValidatePlaneOrFace(plane)) return code;
    }
    if (axis != NULL_TAG)
      if (const int code = ValidateAxis(axis)) return code;
  } else {
    if (m_planeOption == 2) {
      if (GetDatumPlane()->get_plane() == NULL_TAG) return kBadReference;
    } else if (const int code = ValidatePlaneOrFace(plane)) {
      return code;
    }
    if (const int code = ValidateAxis(axis)) return code;
    if (m_makeOriginAssociative) {
      FEATURE_RECORD* a = MODL_ask_feature_of_rm_entity(plane);
      FEATURE_RECORD* b = MODL_ask_feature_of_rm_entity(axis);
      // An associative origin needs plane and axis from one datum coordinate system. The null test
      // comes first because two entities without a feature would otherwise compare as equal.
      if (a == nullptr || a != b || !DATUM_CSYS_is_csys_frec(a)) return kBadReference;
    }
  }
  const tag_t sketch = sketch_builder::edited_sketch(this);
  if (sketch && m_makeOriginAssociative && sket_is_rpoed(sketch) == 1) return kBadReference;
  return 0;
}

// The record is kept after the first commit, so later calls return the same plane instead of
// making another.
tag_t SketchInPlaceBuilder::CommitDatumPlaneBuilder() {
  if (!GetCreatedDatumPlane()) {
    auto* builders = static_cast<JAM::Builder_Interface*>(ClassInitializer::GetUnjournalledInterface("Builder"));
    tag_t feature = NULL_TAG;
    builders->Commit(OM_ask_object_tag(GetDatumPlane()), &feature);
    FEATURE_RECORD* record = sketch_builder::record_of(feature);
    if (!record)
      ERROR_raise(__FILE__, __LINE__, sketch_builder::kNoPlacement, "Could not commit Datum Plane Builder");
    SetCreatedDatumPlane(record);
    if (const int code = sketch_builder::embed_links(this, record))
      ERROR_raise(__FILE__, __LINE__, code, "Could not commit Datum Plane Builder");
  }
  return FREC_ask_body_eid_p(GetCreatedDatumPlane());
}

// The checks come first, so invalid input raises before anything is made. The datum coordinate
// system is prepared before the sketch is created or re-attached, and the links are embedded only
// once the feature that takes them exists.
tag_t SketchInPlaceBuilder::commit() {
  if (const int code = validate_nothrow()) ERROR_raise(__FILE__, __LINE__, code, "Input face or axis is invalid");
  FEATURE_RECORD* csysFeature = nullptr;
  if (const int code = PrepareDatumCsys(&csysFeature)) ERROR_raise(__FILE__, __LINE__, code, "Fail to create Datum Csys");
  tag_t sketch = sketch_builder::edited_sketch(this);
  if (!sketch) {
    sketch = OM_ask_object_tag(CreateSketch());
  } else {
    double origin[3];
    AskNewOrigin(origin);
    const double none[3] = {0, 0, 0};
    const tag_t plane = AskNewPlacementPlane(), axis = AskNewDirectionAxis();
    // The axis reversal is handed on only while no intermediate coordinate system is set.
    const bool flip = m_reverseAxis && !m_intermediateDatumCsys;
    if (const int code = SketchInterface()->Reattach(sketch, plane, axis, none, m_axisOrientation, flip,
                                                     !ReverseNewPlacementPlane(), origin))
      ERROR_raise(__FILE__, __LINE__, code, "Could not create the sketch feature");
  }
  if (SKETCH_new_sketch* s = static_cast<SKETCH_new_sketch*>(
          TAG_ask_pointer_of_tag_of_class(sketch, SKETCH_new_sketchClassId)))
    s->SetAssociativeOrigin(m_makeOriginAssociative);
  FEATURE_RECORD* feature = MODL_ask_feature_of_rm_entity(sketch);
  if (!feature) ERROR_raise(__FILE__, __LINE__, sketch_builder::kNoSketch, "Sketch feature is NULL");
  // The links go to one feature: the prepared coordinate system if there is one, otherwise the
  // sketch's own.
  if (const int code = sketch_builder::embed_links(this, csysFeature ? csysFeature : feature))
    ERROR_raise(__FILE__, __LINE__, code, "Could not create the sketch feature");
  if (!SKET_ask_are_datums_internal(sketch)) MakeDatumsInternal(sketch);
  DeleteDefaultCsys(sketch);
  // Asked again after DeleteDefaultCsys, so only a default system the builder still refers to is
  // announced. The builder then lets go of it.
  if (FEATURE_RECORD* csys = GetDefaultCSYS()) {
    PN_notify_object_created(OM_ask_object_tag(csys));
    SetDefaultCSYS(nullptr);
  }
  // Only the second registration ends with the commit; the first stays until implement_destroy.
  sketch_builder::unregister_from_part(this, 1);
  return sketch;
}

}  // namespace SketchJA
}  // namespace Vorn
