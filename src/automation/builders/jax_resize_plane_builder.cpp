// Adapters of "Features.ResizePlaneBuilder" and of
// "GeometricAnalysis.DupinBuilder". SetCornerPoints takes exactly four
// points (3520001 otherwise, the corners as they were); ResetAnalysisPoint
// needs the tag of a Dupin builder (3520011 for tag 0). A null builder
// answers 3520011.

#include "automation/Features_ResizePlaneBuilder_Interface.h"
#include "automation/GeometricAnalysis_DupinBuilder_Interface.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/services.h"
#include "vorn/ModlAO/DupinBuilder.h"
#include "vorn/ModlDatumJA/ResizePlaneBuilder.h"

using Vorn::ModlAO::DupinBuilder;
using Vorn::ModlDatumJA::ResizePlaneBuilder;

namespace jax_resize_plane_builder {

constexpr int kNullBuilder = 3520011;

template <class T>
T* Checked(T* builder) {
  if (builder == nullptr)
    ERROR_raise(__FILE__, __LINE__, kNullBuilder, "%s", "Builder is NULL, cannot do operation");
  return builder;
}

}  // namespace jax_resize_plane_builder


int JAX_RESIZE_PLANE_BUILDER_get_plane(ResizePlaneBuilder* b, Vorn::OM::Object** plane) {
  *plane = jax_resize_plane_builder::Checked(b)->GetPlane();
  return 0;
}

int JAX_RESIZE_PLANE_BUILDER_set_corner_points(ResizePlaneBuilder* b, int count, const double* points) {
  jax_resize_plane_builder::Checked(b);
  if (count != 4 || points == nullptr) return 3520001;
  Vorn::Math::Point3 corners[4];
  for (int i = 0; i < 4; ++i) corners[i] = Vorn::Math::Point3{points[3 * i], points[3 * i + 1], points[3 * i + 2]};
  b->SetCorners(corners);
  return 0;
}

int JAX_RESIZE_PLANE_BUILDER_get_corner_points(ResizePlaneBuilder* b, int* count, double** points) {
  Vorn::Math::Point3 corners[4];
  jax_resize_plane_builder::Checked(b)->GetCorners(corners);
  *points = static_cast<double*>(SM_alloc(sizeof(double) * 12));
  for (int i = 0; i < 4; ++i) {
    (*points)[3 * i] = corners[i].x;
    (*points)[3 * i + 1] = corners[i].y;
    (*points)[3 * i + 2] = corners[i].z;
  }
  *count = 4;
  return 0;
}

int JAX_RESIZE_PLANE_BUILDER_get_resize_during_update(ResizePlaneBuilder* b, logical* resize) {
  *resize = jax_resize_plane_builder::Checked(b)->GetResizeDuringUpdate();
  return 0;
}

int JAX_RESIZE_PLANE_BUILDER_set_resize_during_update(ResizePlaneBuilder* b, logical resize) {
  jax_resize_plane_builder::Checked(b)->SetResizeDuringUpdate(resize != 0);
  return 0;
}

int JAX_DUPIN_BUILDER_get_AnalysisPoint(DupinBuilder* b, tag_t* point) {
  *point = jax_resize_plane_builder::Checked(b)->GetAnalysisPoint();
  return 0;
}
int JAX_DUPIN_BUILDER_set_AnalysisPoint(DupinBuilder* b, tag_t point) {
  jax_resize_plane_builder::Checked(b)->SetAnalysisPoint(point);
  return 0;
}
int JAX_DUPIN_BUILDER_ResetAnalysisPoint(tag_t object) {
  if (object == NULL_TAG)
    ERROR_raise(__FILE__, __LINE__, 3520011, "%s", "Builder is NULL, cannot do operation");
  if (MACH__checking_level > 0) OM_check_tag_class(object, DupinBuilder::ThisClassId, "jax_resize_plane_builder");
  return Vorn::OM::TagToPointer<DupinBuilder>(object)->ResetAnalysisPoint();
}
int JAX_DUPIN_BUILDER_get_Scale(DupinBuilder* b, double* value) {
  *value = jax_resize_plane_builder::Checked(b)->GetScale();
  return 0;
}
int JAX_DUPIN_BUILDER_set_Scale(DupinBuilder* b, double value) {
  jax_resize_plane_builder::Checked(b)->SetScale(value);
  return 0;
}
int JAX_DUPIN_BUILDER_get_Angle(DupinBuilder* b, double* value) {
  *value = jax_resize_plane_builder::Checked(b)->GetAngle();
  return 0;
}
int JAX_DUPIN_BUILDER_set_Angle(DupinBuilder* b, double value) {
  jax_resize_plane_builder::Checked(b)->SetAngle(value);
  return 0;
}
int JAX_DUPIN_BUILDER_get_FlatnessTolerance(DupinBuilder* b, double* value) {
  *value = jax_resize_plane_builder::Checked(b)->GetFlatnessTolerance();
  return 0;
}
int JAX_DUPIN_BUILDER_set_FlatnessTolerance(DupinBuilder* b, double value) {
  jax_resize_plane_builder::Checked(b)->SetFlatnessTolerance(value);
  return 0;
}
