// Create, edit and delete functions of transforms: the matrix of a transform
// follows from its parameter object, read by attribute name.

#include <algorithm>

#include "document/exp.h"
#include "featurebase/face_placement.h"
#include "featurebase/feature_record.h"
#include "featurebase/transforms.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "internal.h"
#include "numerics/vec.h"

namespace {

using Vorn::OM::AttributeId;
using Vorn::fb::AttributeOf;

// Computes the matrix of a transform from its parameter object and stores it as twelve numbers.
// The create and edit entry points go through Run, which checks the untyped pointer with
// AsTransform, calls the matching function and reports its code. Translation and RotationOfParms
// read their inputs with ExpValue and ExpTriple, and reach SetMatrix only once these have
// succeeded.
OM_object_t* AsTransform(void* transform) {
  int classId = OM_ask_class_id_of_name("Vorn::TRANSFORM");
  auto* t = static_cast<OM_object_t*>(transform);
  // The order matters: the pointer has to pass OM_valid_pointer before its class is asked for.
  if (t == nullptr || classId == 0 || !OM_valid_pointer(t) || !OM_is_subclass(OM_ask_object_class(t), classId))
    return nullptr;
  return t;
}

OM_object_t* ParmsOf(OM_object_t* transform) {
  AttributeId id = AttributeOf(transform, "parms");
  return id.IsValid() ? OM_ask_pointer(transform, id) : nullptr;
}

// Value of the expression held by a pointer attribute (element index of a
// fixed array, or -1 for a scalar); false when it is not set.
bool ExpValue(OM_object_t* parms, const char* name, int index, double* value) {
  AttributeId id = AttributeOf(parms, name);
  if (!id.IsValid()) return false;
  OM_object_t* exp = index < 0 ? OM_ask_pointer(parms, id) : OM_ask_pointer_elem(parms, id, index);
  if (exp == nullptr || !OM_is_subclass(OM_ask_object_class(exp), Vorn::EXP_expressionClassId)) return false;
  *value = EXP_ask_value_of_exp(static_cast<EXP_expression_t*>(exp));
  return true;
}

// Stops at the first component that is not set, so v may be partly filled when the answer is
// false.
bool ExpTriple(OM_object_t* parms, const char* name, double v[3]) {
  for (int i = 0; i < 3; ++i)
    if (!ExpValue(parms, name, i, &v[i])) return false;
  return true;
}

void SetMatrix(OM_object_t* transform, const double values[12]) {
  AttributeId id = AttributeOf(transform, "matrix");
  if (id.IsValid()) Vorn::fb::WriteMatrix(transform, id, values);
}

// Nine numbers of the identity rotation, then three of the translation.
constexpr double kIdentity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};

int Translation(OM_object_t* transform) {
  OM_object_t* parms = ParmsOf(transform);
  double axis[3], distance;
  if (!parms || !ExpTriple(parms, "axis", axis) || !ExpValue(parms, "distance", -1, &distance))
    return FEATBASE_ERR_bad_argument;
  double unit[3];
  // The axis gives only a direction, so its length must not scale the distance; one that cannot be
  // unitized is refused.
  if (VEC3_unitize(axis, 1e-12, nullptr, unit) != 0) return FEATBASE_ERR_bad_argument;
  double m[12];
  std::copy(kIdentity, kIdentity + 9, m);
  // Axis (0, 0, 2) with distance 5 gives the unit (0, 0, 1) and the translation (0, 0, 5). A
  // negative distance moves against the axis.
  for (int i = 0; i < 3; ++i) m[9 + i] = unit[i] * distance;
  SetMatrix(transform, m);
  return 0;
}

int RotationOfParms(OM_object_t* transform) {
  OM_object_t* parms = ParmsOf(transform);
  double point[3], axis[3], angle, motion[16];
  if (!parms || !ExpTriple(parms, "point", point) || !ExpTriple(parms, "axis", axis) ||
      !ExpValue(parms, "angle", -1, &angle))
    return FEATBASE_ERR_bad_argument;
  // A failure code is passed on unchanged and the stored matrix stays as it was.
  if (int code = get_axis_rota_motion_2(point, axis, angle, motion)) return code;
  double m[12];
  // Repacks four groups of four into four groups of three, dropping the last number of each:
  // motion[12] to motion[14] land in m[9] to m[11].
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 3; ++c) m[r * 3 + c] = motion[r * 4 + c];
  SetMatrix(transform, m);
  return 0;
}

// The code starts as not_transform and is replaced only when the pointer passes the check. The
// caller may pass a null error.
template <class F>
void Run(void* transform, int* error, F f) {
  int code = FEATBASE_ERR_not_transform;
  if (OM_object_t* t = AsTransform(transform)) {
    code = Vorn::Error::firewall(__FILE__, __LINE__, [&] { return f(t); }, Vorn::Error::CatchPolicy{Vorn::Error::passes_house, Vorn::Error::reports_none});
  }
  if (error) *error = code;
}

}  // namespace

extern "C" {

void create_null_transform(void* transform, int* error) {
  Run(transform, error, [](OM_object_t* t) {
    AttributeId id = AttributeOf(t, "matrix");
    // Only a missing matrix is filled in; one that is already there is kept.
    if (id.IsValid() && OM_ask_pointer(t, id) == nullptr) Vorn::fb::WriteMatrix(t, id, kIdentity);
    return 0;
  });
}

void create_axis_tran_transform(void* transform, int* error) { Run(transform, error, Translation); }
void create_axis_rota_transform(void* transform, int* error) { Run(transform, error, RotationOfParms); }

void create_link_face_transform(void* transform, int* error) {
  Run(transform, error, [](OM_object_t* t) {
    double m[12];
    // Without a coordinate system from the face the transform falls back to the identity; all
    // twelve numbers are copied, so nothing half-written in m survives.
    if (rpo_ask_face1_csys(ParmsOf(t), m) != 0) std::copy(kIdentity, kIdentity + 12, m);
    SetMatrix(t, m);
    return 0;
  });
}

// There are no parameters to follow, so only the type check and its error code remain.
void edit_null_transform(void* transform, int* error) {
  Run(transform, error, [](OM_object_t*) { return 0; });
}

// Editing recomputes the whole matrix from the current parameters, exactly as creation does.
void edit_axis_tran_transform(void* transform, int* error) { Run(transform, error, Translation); }
void edit_axis_rota_transform(void* transform, int* error) { Run(transform, error, RotationOfParms); }

// Nothing to delete counts as success, so a second call on a cleared handle answers 0.
void delete_null_transform(void** transform, int* error) {
  if (transform == nullptr || *transform == nullptr) {
    if (error) *error = 0;
    return;
  }
  OM_object_t* t = AsTransform(*transform);
  if (t == nullptr) {
    if (error) *error = FEATBASE_ERR_not_transform;
    return;
  }
  int code = 0;
  delete_transform(OM_ask_object_tag(t), &code);
  // The handle is cleared only on success, so the caller still has it after a failed deletion.
  if (code == 0) *transform = nullptr;
  if (error) *error = code;
}

}  // extern "C"
