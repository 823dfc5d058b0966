// Parameters of the wrap and unwrap curve features: names, journal class,
// tolerance, kind, and the inquiries of a record's outputs.

#include "curves/wrap/wrap_curves.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/feature_record.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "vorn/UNWRAP_feature_parms.h"
#include "vorn/WRAP_UNWRAP_feature_parms.h"
#include "vorn/WRAP_feature_parms.h"

namespace Vorn {

// Stores and reads the parameter record shared by wrap and unwrap features. Writes go through
// OM_set_ and OM_remove_elems calls keyed by attribute id, while scalar reads take the fields
// directly and element reads go through bounds-checked helpers. The extern functions at the end
// start from a FEATURE_RECORD, fetch its parms and check their class before using them. The output
// curves and their which_face and which_curve entries are parallel lists, so WRAP_remove_parms
// empties all three after dropping the links of the curves.
char* WRAP_UNWRAP_feature_parms::ask_journal_class_name() { return SM_string_copy("Features.WrapUnwrap"); }

// Answers false just for a null out pointer; otherwise the stored value is copied out, even when
// it is zero.
bool WRAP_UNWRAP_feature_parms::ask_distance_tolerance_if_exists(double* tolerance) {
  if (!tolerance) return false;
  *tolerance = distance_tol;
  return true;
}

// The value is stored as given, with no range test here.
bool WRAP_UNWRAP_feature_parms::update_distance_tolerance(double tolerance) {
  OM_set_real(this, distance_tolAttId, tolerance);
  return true;
}

OM::Object* WRAP_UNWRAP_feature_parms::ask_cut_line_angle() { return cut_line_angle; }

// Kind 0 is the answer of the shared class; the unwrap class answers 1 through its own GetType.
int WRAP_UNWRAP_feature_parms::GetType() { return 0; }

// Start and count are passed on untested, unlike the index of the element readers below, so the
// caller keeps them within the list.
void WRAP_UNWRAP_feature_parms::RemoveWrapFaceElems(int start, int count) {
  OM_remove_elems(this, wrap_facesAttId, start, count);
}

void WRAP_UNWRAP_feature_parms::RemoveInputCurvesElems(int start, int count) {
  OM_remove_elems(this, input_curvesAttId, start, count);
}

// Removing output curves alone leaves which_face and which_curve at their old length; take the
// same range out of all three to keep the entries matched.
void WRAP_UNWRAP_feature_parms::RemoveOutputCurveElems(int start, int count) {
  OM_remove_elems(this, output_curvesAttId, start, count);
}

void WRAP_UNWRAP_feature_parms::RemoveWhichFaceElems(int start, int count) {
  OM_remove_elems(this, which_faceAttId, start, count);
}

void WRAP_UNWRAP_feature_parms::RemoveWhichCurveElems(int start, int count) {
  OM_remove_elems(this, which_curveAttId, start, count);
}

void WRAP_UNWRAP_feature_parms::SetAngleTolerance(double value) { OM_set_real(this, angle_tolAttId, value); }

void WRAP_UNWRAP_feature_parms::SetAlgorithmVersion(unsigned char value) {
  OM_set_byte(this, algorithm_versionAttId, value);
}

namespace {

// Element i of an array attribute; 0 or null outside it.
tag_t TagAt(const OM::Object* o, OM::AttributeId a, int i) {
  // Both bounds are tested before the element is asked for: in a list of 3, indexes 0 to 2 reach
  // OM_ask_tag_elem, while -1 and 3 answer 0.
  return i >= 0 && i < OM_vask_array_length(o, a) ? OM_ask_tag_elem(o, a, i) : 0;
}

// A null answer can mean an index outside the list or a null element; compare the index with the
// count to tell them apart.
OM::Object* PointerAt(const OM::Object* o, OM::AttributeId a, int i) {
  return i >= 0 && i < OM_vask_array_length(o, a) ? OM_ask_pointer_elem(o, a, i) : nullptr;
}

int LengthOf(const OM::Object* o, OM::AttributeId a) { return OM_vask_array_length(o, a); }

}  // namespace

OM::Object* WRAP_UNWRAP_feature_parms::GetWrapFace(int i) const { return PointerAt(this, wrap_facesAttId, i); }
int WRAP_UNWRAP_feature_parms::GetWrapFaceCount() const { return LengthOf(this, wrap_facesAttId); }
OM::Object* WRAP_UNWRAP_feature_parms::GetTangentFace() const { return tangent_face; }
tag_t WRAP_UNWRAP_feature_parms::GetTangentDatumPlane() const { return tangent_datum_plane; }
OM::Object* WRAP_UNWRAP_feature_parms::GetInputCurves(int i) const { return PointerAt(this, input_curvesAttId, i); }
int WRAP_UNWRAP_feature_parms::GetInputCurvesLength() const { return LengthOf(this, input_curvesAttId); }
tag_t WRAP_UNWRAP_feature_parms::GetOutputCurve(int i) const { return TagAt(this, output_curvesAttId, i); }
int WRAP_UNWRAP_feature_parms::GetOutputCurveCount() const { return LengthOf(this, output_curvesAttId); }
tag_t WRAP_UNWRAP_feature_parms::GetWhichFace(int i) const { return TagAt(this, which_faceAttId, i); }
int WRAP_UNWRAP_feature_parms::GetWhichFaceCount() const { return LengthOf(this, which_faceAttId); }
tag_t WRAP_UNWRAP_feature_parms::GetWhichCurve(int i) const { return TagAt(this, which_curveAttId, i); }
int WRAP_UNWRAP_feature_parms::GetWhichCurveCount() const { return LengthOf(this, which_curveAttId); }
tag_t WRAP_UNWRAP_feature_parms::GetCurveCollector() const { return m_curveCollector; }
tag_t WRAP_UNWRAP_feature_parms::GetFaceCollector() const { return m_faceCollector; }
double WRAP_UNWRAP_feature_parms::GetAngleTolerance() const { return angle_tol; }
unsigned char WRAP_UNWRAP_feature_parms::GetAlgorithmVersion() const { return algorithm_version; }

char* WRAP_feature_parms::ask_name_prefix() { return SM_string_copy_persistent("Wrap Curve"); }

char* UNWRAP_feature_parms::ask_name_prefix() { return SM_string_copy_persistent("Unwrap Curve"); }

int UNWRAP_feature_parms::GetType() { return 1; }

}  // namespace Vorn

namespace {

// The class test is what makes the static_cast valid, since a record can carry the parms of
// another feature. A null record, a record without parms and parms of another class all give null,
// which the callers below take as nothing to do.
Vorn::WRAP_UNWRAP_feature_parms* WrapParmsOf(Vorn::FEATURE_RECORD* record) {
  Vorn::FEATURE_PARMS* parms = record ? FREC_ask_parms(record) : nullptr;
  if (!parms || !OM_is_subclass(OM_ask_object_class(parms), Vorn::WRAP_UNWRAP_feature_parms::ThisClassId))
    return nullptr;
  return static_cast<Vorn::WRAP_UNWRAP_feature_parms*>(parms);
}

}  // namespace

extern "C" {

// Tests the two concrete classes rather than their shared base, so parms of the base class itself
// answer false here although WrapParmsOf accepts them.
bool WRAP_frec_is_a_wrap(Vorn::FEATURE_RECORD* record) {
  Vorn::FEATURE_PARMS* parms = record ? FREC_ask_parms(record) : nullptr;
  if (!parms) return false;
  const int cls = OM_ask_object_class(parms);
  return OM_is_subclass(cls, Vorn::WRAP_feature_parms::ThisClassId) ||
         OM_is_subclass(cls, Vorn::UNWRAP_feature_parms::ThisClassId);
}

// Both outputs are cleared first, so count and curves must not be null, and each early return
// leaves an empty result. The status is 0 in those cases too; callers recognise an empty list by
// the count. A filled array comes from SM_alloc and passes to the caller.
int WRAP_ask_output_curves(Vorn::FEATURE_RECORD* record, int* count, tag_t** curves) {
  *count = 0;
  *curves = nullptr;
  Vorn::WRAP_UNWRAP_feature_parms* parms = WrapParmsOf(record);
  if (!parms) return 0;
  const int n = OM_vask_array_length(parms, Vorn::WRAP_UNWRAP_feature_parms::output_curvesAttId);
  if (n <= 0) return 0;
  *curves = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * n));
  for (int i = 0; i < n; ++i) (*curves)[i] = OM_ask_tag_elem(parms, Vorn::WRAP_UNWRAP_feature_parms::output_curvesAttId, i);
  *count = n;
  return 0;
}

int WRAP_remove_parms(Vorn::FEATURE_RECORD* record) {
  Vorn::WRAP_UNWRAP_feature_parms* parms = WrapParmsOf(record);
  if (!parms) return 0;
  using P = Vorn::WRAP_UNWRAP_feature_parms;
  const int n = OM_vask_array_length(parms, P::output_curvesAttId);
  // The links go first, while the list still holds the tags that lead to the curves; once the
  // elements are removed they can't be found from here.
  for (int i = 0; i < n; ++i) {
    const tag_t curve = OM_ask_tag_elem(parms, P::output_curvesAttId, i);
    // Empty entries are skipped before the link count is asked for, and curves without links need
    // no deletion.
    if (curve && es_dcurve_ask_num_links(curve) > 0) es_dcurve_delete_link_rec(curve);
  }
  parms->RemoveOutputCurveElems(0, n);
  // The parallel lists go with the outputs, so the record stays consistent.
  parms->RemoveWhichFaceElems(0, OM_vask_array_length(parms, P::which_faceAttId));
  parms->RemoveWhichCurveElems(0, OM_vask_array_length(parms, P::which_curveAttId));
  return 0;
}

}  // extern "C"
