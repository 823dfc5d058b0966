// Adapters of the measure builder automation classes: each passes its value
// to the builder's accessor unchanged; and the measure manager's builder
// creators.

#include "document/part.h"
#include "featurebase/select_object.h"
#include "featurebase/select_object_list.h"
#include "foundry/errors.h"
#include "foundry/om.h"
#include "foundry/referenced.h"
#include "measure/measure_builders.h"
#include "vorn/Dlog/MeasureAngleBuilder.h"
#include "vorn/Dlog/MeasureBodyBuilder.h"
#include "vorn/Dlog/MeasureBuilder.h"
#include "vorn/Dlog/MeasureDistanceBuilder.h"
#include "vorn/Dlog/MeasureFaceBuilder.h"

namespace {

namespace D = Vorn::Dlog;

// Runs the accessor on the builder the tag names; 3520011 when it names none.
template <class B, class F>
int With(tag_t tag, F&& f) {
  B* b = Vorn::OM::TagAs<B>(tag);
  if (!b) return JAX_MEASURE_ERR_no_builder;
  f(b);
  return 0;
}

tag_t TagOf(const Vorn::OM::Object* o) { return o ? OM_ask_object_tag(const_cast<Vorn::OM::Object*>(o)) : 0; }

template <class Factory>
int CreateBuilder(tag_t part, tag_t feature, tag_t* builder) {
  *builder = 0;
  if (!part) ERROR_raise(__FILE__, __LINE__, JAX_MEASURE_ERR_no_builder, "%s", "Part is NULL, cannot do operation");
  auto* p = Vorn::OM::TagAs<Vorn::PART_part>(part);
  if (!p) ERROR_raise(__FILE__, __LINE__, JAX_MEASURE_ERR_no_builder, "%s", "Part is NULL, cannot do operation");
  // The factory takes a feature record or a measure smart object.
  OM_object_t* opened = feature ? TAG_ask_pointer_of_tag_checked(feature) : nullptr;
  *builder = TagOf(Factory::Create(p, reinterpret_cast<Vorn::FEATURE_RECORD*>(opened)));
  return 0;
}

}  // namespace

extern "C" {

int JAX_MEASURE_BUILDER_get_requirement_mode(tag_t b, int* v) {
  return With<D::MeasureBuilder>(b, [&](auto* x) { *v = x->GetRequirementMode(); });
}
int JAX_MEASURE_BUILDER_set_requirement_mode(tag_t b, int v) {
  return With<D::MeasureBuilder>(b, [&](auto* x) { x->SetRequirementMode(v); });
}
int JAX_MEASURE_BUILDER_get_info_window(tag_t b, bool* v) {
  return With<D::MeasureBuilder>(b, [&](auto* x) { *v = x->GetInfoWindow(); });
}
int JAX_MEASURE_BUILDER_set_info_window(tag_t b, bool v) {
  return With<D::MeasureBuilder>(b, [&](auto* x) { x->SetInfoWindow(v); });
}
int JAX_MEASURE_BUILDER_get_annotation_mode(tag_t b, int* v) {
  return With<D::MeasureBuilder>(b, [&](auto* x) { *v = x->GetAnnotationMode(); });
}
int JAX_MEASURE_BUILDER_set_annotation_mode(tag_t b, int v) {
  return With<D::MeasureBuilder>(b, [&](auto* x) { x->SetAnnotationMode(v); });
}

int JAX_MEASURE_ANGLE_BUILDER_get_base_point(tag_t b, tag_t* v) {
  return With<D::MeasureAngleBuilder>(b, [&](auto* x) { *v = x->GetBasePoint(); });
}
int JAX_MEASURE_ANGLE_BUILDER_set_base_point(tag_t b, tag_t v) {
  return With<D::MeasureAngleBuilder>(b, [&](auto* x) { x->SetBasePoint(v); });
}
int JAX_MEASURE_ANGLE_BUILDER_get_base_end(tag_t b, tag_t* v) {
  return With<D::MeasureAngleBuilder>(b, [&](auto* x) { *v = x->GetBaseEnd(); });
}
int JAX_MEASURE_ANGLE_BUILDER_set_base_end(tag_t b, tag_t v) {
  return With<D::MeasureAngleBuilder>(b, [&](auto* x) { x->SetBaseEnd(v); });
}
int JAX_MEASURE_ANGLE_BUILDER_get_protractor_end(tag_t b, tag_t* v) {
  return With<D::MeasureAngleBuilder>(b, [&](auto* x) { *v = x->GetProtractorEnd(); });
}
int JAX_MEASURE_ANGLE_BUILDER_set_protractor_end(tag_t b, tag_t v) {
  return With<D::MeasureAngleBuilder>(b, [&](auto* x) { x->SetProtractorEnd(v); });
}
int JAX_MEASURE_ANGLE_BUILDER_get_vector1(tag_t b, tag_t* v) {
  return With<D::MeasureAngleBuilder>(b, [&](auto* x) { *v = x->GetVector1(); });
}
int JAX_MEASURE_ANGLE_BUILDER_set_vector1(tag_t b, tag_t v) {
  return With<D::MeasureAngleBuilder>(b, [&](auto* x) { x->SetVector1(v); });
}
int JAX_MEASURE_ANGLE_BUILDER_get_vector2(tag_t b, tag_t* v) {
  return With<D::MeasureAngleBuilder>(b, [&](auto* x) { *v = x->GetVector2(); });
}
int JAX_MEASURE_ANGLE_BUILDER_set_vector2(tag_t b, tag_t v) {
  return With<D::MeasureAngleBuilder>(b, [&](auto* x) { x->SetVector2(v); });
}
int JAX_MEASURE_ANGLE_BUILDER_get_object1(tag_t b, tag_t* v) {
  return With<D::MeasureAngleBuilder>(b, [&](auto* x) { *v = TagOf(x->GetObject1()); });
}
int JAX_MEASURE_ANGLE_BUILDER_get_object2(tag_t b, tag_t* v) {
  return With<D::MeasureAngleBuilder>(b, [&](auto* x) { *v = TagOf(x->GetObject2()); });
}
int JAX_MEASURE_ANGLE_BUILDER_get_feature1(tag_t b, tag_t* v) {
  return With<D::MeasureAngleBuilder>(b, [&](auto* x) { *v = TagOf(x->GetFeature1()); });
}
int JAX_MEASURE_ANGLE_BUILDER_get_feature2(tag_t b, tag_t* v) {
  return With<D::MeasureAngleBuilder>(b, [&](auto* x) { *v = TagOf(x->GetFeature2()); });
}
int JAX_MEASURE_ANGLE_BUILDER_get_objtype1(tag_t b, int* v) {
  return With<D::MeasureAngleBuilder>(b, [&](auto* x) { *v = x->GetObjtype1(); });
}
int JAX_MEASURE_ANGLE_BUILDER_set_objtype1(tag_t b, int v) {
  return With<D::MeasureAngleBuilder>(b, [&](auto* x) { x->SetObjtype1(v); });
}
int JAX_MEASURE_ANGLE_BUILDER_get_objtype2(tag_t b, int* v) {
  return With<D::MeasureAngleBuilder>(b, [&](auto* x) { *v = x->GetObjtype2(); });
}
int JAX_MEASURE_ANGLE_BUILDER_set_objtype2(tag_t b, int v) {
  return With<D::MeasureAngleBuilder>(b, [&](auto* x) { x->SetObjtype2(v); });
}
int JAX_MEASURE_ANGLE_BUILDER_get_orientation(tag_t b, int* v) {
  return With<D::MeasureAngleBuilder>(b, [&](auto* x) { *v = x->GetOrientation(); });
}
int JAX_MEASURE_ANGLE_BUILDER_set_orientation(tag_t b, int v) {
  return With<D::MeasureAngleBuilder>(b, [&](auto* x) { x->SetOrientation(v); });
}
int JAX_MEASURE_ANGLE_BUILDER_get_ptype(tag_t b, int* v) {
  return With<D::MeasureAngleBuilder>(b, [&](auto* x) { *v = x->GetPtype(); });
}
int JAX_MEASURE_ANGLE_BUILDER_set_ptype(tag_t b, int v) {
  return With<D::MeasureAngleBuilder>(b, [&](auto* x) { x->SetPtype(v); });
}
int JAX_MEASURE_ANGLE_BUILDER_get_is_exact(tag_t b, bool* v) {
  return With<D::MeasureAngleBuilder>(b, [&](auto* x) { *v = x->GetIsExact(); });
}
int JAX_MEASURE_ANGLE_BUILDER_set_is_exact(tag_t b, bool v) {
  return With<D::MeasureAngleBuilder>(b, [&](auto* x) { x->SetIsExact(v); });
}

int JAX_MEASURE_DISTANCE_BUILDER_get_projection_vector(tag_t b, tag_t* v) {
  return With<D::MeasureDistanceBuilder>(b, [&](auto* x) { *v = x->GetProjectionVector(); });
}
int JAX_MEASURE_DISTANCE_BUILDER_set_projection_vector(tag_t b, tag_t v) {
  return With<D::MeasureDistanceBuilder>(b, [&](auto* x) { x->SetProjectionVector(v); });
}
int JAX_MEASURE_DISTANCE_BUILDER_get_mtype(tag_t b, int* v) {
  return With<D::MeasureDistanceBuilder>(b, [&](auto* x) { *v = x->GetMtype(); });
}
int JAX_MEASURE_DISTANCE_BUILDER_set_mtype(tag_t b, int v) {
  return With<D::MeasureDistanceBuilder>(b, [&](auto* x) { x->SetMtype(v); });
}
int JAX_MEASURE_DISTANCE_BUILDER_get_is_exact(tag_t b, bool* v) {
  return With<D::MeasureDistanceBuilder>(b, [&](auto* x) { *v = x->GetIsExact(); });
}
int JAX_MEASURE_DISTANCE_BUILDER_set_is_exact(tag_t b, bool v) {
  return With<D::MeasureDistanceBuilder>(b, [&](auto* x) { x->SetIsExact(v); });
}
int JAX_MEASURE_DISTANCE_BUILDER_get_object1(tag_t b, tag_t* v) {
  return With<D::MeasureDistanceBuilder>(b, [&](auto* x) { *v = TagOf(x->GetObject1()); });
}
int JAX_MEASURE_DISTANCE_BUILDER_get_object2(tag_t b, tag_t* v) {
  return With<D::MeasureDistanceBuilder>(b, [&](auto* x) { *v = TagOf(x->GetObject2()); });
}
int JAX_MEASURE_DISTANCE_BUILDER_get_length_objects(tag_t b, tag_t* v) {
  return With<D::MeasureDistanceBuilder>(b, [&](auto* x) { *v = TagOf(x->GetLengthObjects()); });
}
int JAX_MEASURE_DISTANCE_BUILDER_get_radius_objects(tag_t b, tag_t* v) {
  return With<D::MeasureDistanceBuilder>(b, [&](auto* x) { *v = TagOf(x->GetRadiusObjects()); });
}
int JAX_MEASURE_DISTANCE_BUILDER_get_set1(tag_t b, tag_t* v) {
  return With<D::MeasureDistanceBuilder>(b, [&](auto* x) { *v = TagOf(x->GetSet1()); });
}
int JAX_MEASURE_DISTANCE_BUILDER_get_set2(tag_t b, tag_t* v) {
  return With<D::MeasureDistanceBuilder>(b, [&](auto* x) { *v = TagOf(x->GetSet2()); });
}

int JAX_MEASURE_BODY_BUILDER_get_body_objects(tag_t b, tag_t* v) {
  return With<D::MeasureBodyBuilder>(b, [&](auto* x) { *v = TagOf(x->GetBodyObjects()); });
}
int JAX_MEASURE_FACE_BUILDER_get_face_objects(tag_t b, tag_t* v) {
  return With<D::MeasureFaceBuilder>(b, [&](auto* x) { *v = TagOf(x->GetFaceObjects()); });
}

int JAX_MEASURE_MANAGER_create_measure_distance_builder(tag_t part, tag_t feature, tag_t* builder) {
  return CreateBuilder<D::MeasureDistanceBuilderFactory>(part, feature, builder);
}
int JAX_MEASURE_MANAGER_create_measure_angle_builder(tag_t part, tag_t feature, tag_t* builder) {
  return CreateBuilder<D::MeasureAngleBuilderFactory>(part, feature, builder);
}
int JAX_MEASURE_MANAGER_create_measure_face_builder(tag_t part, tag_t feature, tag_t* builder) {
  return CreateBuilder<D::MeasureFaceBuilderFactory>(part, feature, builder);
}
int JAX_MEASURE_MANAGER_create_measure_body_builder(tag_t part, tag_t feature, tag_t* builder) {
  return CreateBuilder<D::MeasureBodyBuilderFactory>(part, feature, builder);
}

}  // extern "C"
