#pragma once
// What the wrap and unwrap modules share: the parameters of a record, the
// inputs as the outputs name them, the outputs' removal and the working
// record's output list.

#include <vector>

#include "curves/wrap/wrap_curves.h"
#include "foundry/om.h"
#include "foundry/types.h"

namespace Vorn {
class FEATURE_RECORD;
class CM_profile;
}  // namespace Vorn

namespace Vorn::WrapFeature {

// The object of the class (or a subclass) behind a pointer or tag; null for
// anything else.
template <class T>
T* ObjectOf(OM_object_t* o) {
  return o && OM_is_subclass(OM_ask_object_class(o), T::ThisClassId) ? static_cast<T*>(o) : nullptr;
}
template <class T>
T* ObjectOf(tag_t tag) {
  return tag ? ObjectOf<T>(TAG_ask_pointer_of_tag(tag)) : nullptr;
}

// The family's own codes, which its entry points end and report.
inline bool IsFamilyCode(int code) { return code >= 1395039 && code <= 1395058; }

// The wrap or unwrap parameters of the record; null for any other record.
WRAP_UNWRAP_feature_parms* ParmsOf(FEATURE_RECORD* record);

// The inputs as the outputs name them: the wrap face reference objects (or
// the face collector's faces as face references), the first curve of each
// input profile (or the curve section's curves).
std::vector<tag_t> InputFaceTags(WRAP_UNWRAP_feature_parms* p);
std::vector<tag_t> InputCurveTags(WRAP_UNWRAP_feature_parms* p);

// The input profiles, in order (a null entry kept).
std::vector<CM_profile*> Profiles(WRAP_UNWRAP_feature_parms* p);
// The first curve of a profile; 0 for none.
tag_t FirstCurveOf(const CM_profile* profile);

// Output i leaves the feature: its link record goes, its curve is queued
// for deletion and its three list elements are removed.
void DropOutput(WRAP_UNWRAP_feature_parms* p, int i);

// Clears the stored inputs: every profile detached and deleted, the wrap
// faces, tangent face and tangent datum plane emptied.
void ClearInputs(FEATURE_RECORD* record, WRAP_UNWRAP_feature_parms* p);

// Stores a validated record's inputs in the parameters; answers the cut line
// expression's code. Raises WRAP_ERR_no_profile for a curve that gives no
// profile.
int StoreInputs(FEATURE_RECORD* record, WRAP_UNWRAP_feature_parms* p, const WRAP_data_t* data);

// A one-curve profile of the curve, linked to the record; null when none
// can be made.
CM_profile* ProfileOfCurve(FEATURE_RECORD* record, tag_t curve);

// The curves of a curve section (the input object of each member); raises
// the section's code with "Problem evaluating section" when raise is set.
std::vector<tag_t> SectionCurves(tag_t section, bool raise);
// An evaluator curve (evcrvf) of a curve entity, an edge or an edge
// reference; null when it has none.
OZ_CURVE_struct_s* CurveRecordOf(tag_t tag);

// The solid face test of the family: an entity of type 70, subtype 2.
bool IsSolidFace(tag_t object);
bool IsDatumPlane(tag_t object);

// The part face entity a face reference resolves to on its top target.
// Raises WRAP_ERR_wrap_face_missing (or the given code) with "NULL
// body_tag" when the reference has no target body and "NULL target_tag"
// when the face has no entity; 0 for a reference without a face there.
tag_t FaceEntityOf(FACE_REFERENCE* fref, int code);

}  // namespace Vorn::WrapFeature

// Appends an output to the working record (curve, face index, curve index),
// growing its arrays by half when full.
void WRAP_append_output(WRAP_work_data_t* work, tag_t curve, int face, int curve_index);

// The surfaces of work->face_refs into work->owned_faces (part units), which
// work->faces then points at; a reference that cannot be evaluated is marked
// missing.
void WRAP_read_face_surfaces(WRAP_work_data_t* work);

// Part conversion of the record's tangent datum plane. Returns 0.
int WRAP_convert_tangent_plane(Vorn::FEATURE_RECORD* record);
