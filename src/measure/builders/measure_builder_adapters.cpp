// Adapters of the measure builder automation classes: each passes its value
// to the builder's accessor unchanged, with no test of the builder or the
// value; and the measure manager's builder creators.

#include "automation/MeasureAngleBuilder_Interface.h"
#include "automation/MeasureBodyBuilder_Interface.h"
#include "automation/MeasureBuilder_Interface.h"
#include "automation/MeasureDistanceBuilder_Interface.h"
#include "automation/MeasureFaceBuilder_Interface.h"
#include "automation/MeasureManager_Interface.h"
#include "document/part.h"
#include "featurebase/select_object.h"
#include "featurebase/select_object_list.h"
#include "foundry/errors.h"
#include "foundry/om.h"
#include "foundry/referenced.h"
#include "foundry/services.h"
#include "measure/measure_builders.h"
#include "vorn/Dlog/MeasureAngleBuilder.h"
#include "vorn/Dlog/MeasureBodyBuilder.h"
#include "vorn/Dlog/MeasureBuilder.h"
#include "vorn/Dlog/MeasureDistanceBuilder.h"
#include "vorn/Dlog/MeasureFaceBuilder.h"

namespace {

namespace D = Vorn::Dlog;

// Exposes the measure builders as flat functions that return 0 and hand results back through an
// out parameter. A creator checks the part, opens the optional feature or smart object, and lets a
// factory build the matching builder, answering its tag. The accessors then take the builder
// itself and forward to one method of it. Most accessors are stamped out by three macros, for
// tags, enumerations and selections; the logical ones are written by hand because they convert to
// bool.
tag_t TagOf(const Vorn::OM::Object* o) { return o ? OM_ask_object_tag(const_cast<Vorn::OM::Object*>(o)) : 0; }

// Factory picks the kind of builder; the rest is common to the four creators. With feature 0 a new
// measurement is started, otherwise the builder opens on the given object. The output is cleared
// first, so it reads 0 if an error is raised before the factory has run, and TagOf turns a null
// builder into 0 as well.
template <class Factory>
int CreateBuilder(tag_t part, tag_t feature, tag_t* builder) {
  *builder = 0;
  // The lines below use the part without testing it again, so they count on the raise not coming
  // back.
  if (!part) ERROR_raise(__FILE__, __LINE__, JAX_MEASURE_ERR_no_builder, "%s", "Part is NULL, cannot do operation");
  // The class test runs only when the checking level is above 0; at level 0 a tag of another class
  // goes straight on to the cast below.
  if (MACH__checking_level > 0) OM_check_tag_class(part, Vorn::PART_part::ThisClassId, "jax_measure_manager");
  auto* p = Vorn::OM::TagAs<Vorn::PART_part>(part);
  // Catches a nonzero tag that does not give a part pointer, which the first test can't see. It
  // raises the same code and text as a zero tag.
  if (!p) ERROR_raise(__FILE__, __LINE__, JAX_MEASURE_ERR_no_builder, "%s", "Part is NULL, cannot do operation");
  // The factory takes a feature record or a measure smart object.
  OM_object_t* opened = feature ? TAG_ask_pointer_of_tag_checked(feature) : nullptr;
  *builder = TagOf(Factory::Create(p, reinterpret_cast<Vorn::FEATURE_RECORD*>(opened)));
  return 0;
}

}  // namespace

using D::MeasureAngleBuilder;
using D::MeasureBuilder;
using D::MeasureDistanceBuilder;

// The builder keeps its modes as plain int, so the cast restores the automation type without a
// range check: a number outside the enumeration comes through as it is.
int JAX_MEASURE_BUILDER_get_requirement_mode(MeasureBuilder* b, JA_MEASURE_BUILDER_requirement_type* v) {
  *v = static_cast<JA_MEASURE_BUILDER_requirement_type>(b->GetRequirementMode());
  return 0;
}
int JAX_MEASURE_BUILDER_set_requirement_mode(MeasureBuilder* b, JA_MEASURE_BUILDER_requirement_type v) {
  b->SetRequirementMode(v);
  return 0;
}
int JAX_MEASURE_BUILDER_get_info_window(MeasureBuilder* b, logical* v) {
  *v = b->GetInfoWindow();
  return 0;
}
int JAX_MEASURE_BUILDER_set_info_window(MeasureBuilder* b, logical v) {
  // Any nonzero logical counts as true, so 2 is passed as true and not as a number.
  b->SetInfoWindow(v != 0);
  return 0;
}
int JAX_MEASURE_BUILDER_get_annotation_mode(MeasureBuilder* b, JA_MEASURE_BUILDER_annotation_type* v) {
  *v = static_cast<JA_MEASURE_BUILDER_annotation_type>(b->GetAnnotationMode());
  return 0;
}
int JAX_MEASURE_BUILDER_set_annotation_mode(MeasureBuilder* b, JA_MEASURE_BUILDER_annotation_type v) {
  b->SetAnnotationMode(v);
  return 0;
}

// Makes a getter and a setter for one tag. The two spellings of the name are both needed: with
// base_point and BasePoint, the exported function is JAX_MEASURE_ANGLE_BUILDER_get_base_point and
// the method called is GetBasePoint. The macro bodies end in a brace, so the uses below take no
// semicolon.
#define MEASURE_TAG_PAIR(CLASS, PREFIX, name, Name)                 \
  int JAX_##PREFIX##_get_##name(D::CLASS* b, tag_t* v) {            \
    *v = b->Get##Name();                                            \
    return 0;                                                       \
  }                                                                 \
  int JAX_##PREFIX##_set_##name(D::CLASS* b, tag_t v) {             \
    b->Set##Name(v);                                                \
    return 0;                                                       \
  }
// Like the tag pair, with a cast on the way out because the builder's getter answers int. On the
// way in the enumeration converts to int by itself, which requires Type to stay an unscoped
// enumeration.
#define MEASURE_ENUM_PAIR(CLASS, PREFIX, name, Name, Type)          \
  int JAX_##PREFIX##_get_##name(D::CLASS* b, Type* v) {             \
    *v = static_cast<Type>(b->Get##Name());                         \
    return 0;                                                       \
  }                                                                 \
  int JAX_##PREFIX##_set_##name(D::CLASS* b, Type v) {              \
    b->Set##Name(v);                                                \
    return 0;                                                       \
  }
// Makes a getter alone: callers change the selection through the returned object instead of
// replacing it. The pointer is to the builder's own child, which is deleted when the builder is
// destroyed, so it must not be kept longer than the builder.
#define MEASURE_SELECTION(CLASS, PREFIX, name, Name, Type)          \
  int JAX_##PREFIX##_get_##name(D::CLASS* b, Type** v) {            \
    *v = b->Get##Name();                                            \
    return 0;                                                       \
  }

// Base point, base end and protractor end describe an angle by three points; object1 and object2
// hold the two-object form. The loader fills one group or the other, according to the measurement
// opened.
MEASURE_TAG_PAIR(MeasureAngleBuilder, MEASURE_ANGLE_BUILDER, base_point, BasePoint)
MEASURE_TAG_PAIR(MeasureAngleBuilder, MEASURE_ANGLE_BUILDER, base_end, BaseEnd)
MEASURE_TAG_PAIR(MeasureAngleBuilder, MEASURE_ANGLE_BUILDER, protractor_end, ProtractorEnd)
MEASURE_TAG_PAIR(MeasureAngleBuilder, MEASURE_ANGLE_BUILDER, vector1, Vector1)
MEASURE_TAG_PAIR(MeasureAngleBuilder, MEASURE_ANGLE_BUILDER, vector2, Vector2)
MEASURE_SELECTION(MeasureAngleBuilder, MEASURE_ANGLE_BUILDER, object1, Object1, Vorn::SELECT_OBJECT)
MEASURE_SELECTION(MeasureAngleBuilder, MEASURE_ANGLE_BUILDER, object2, Object2, Vorn::SELECT_OBJECT)
MEASURE_SELECTION(MeasureAngleBuilder, MEASURE_ANGLE_BUILDER, feature1, Feature1, Vorn::SELECT_OBJECT)
MEASURE_SELECTION(MeasureAngleBuilder, MEASURE_ANGLE_BUILDER, feature2, Feature2, Vorn::SELECT_OBJECT)
MEASURE_ENUM_PAIR(MeasureAngleBuilder, MEASURE_ANGLE_BUILDER, objtype1, Objtype1, JA_MEASURE_ANGLE_BUILDER_object_type)
MEASURE_ENUM_PAIR(MeasureAngleBuilder, MEASURE_ANGLE_BUILDER, objtype2, Objtype2, JA_MEASURE_ANGLE_BUILDER_object_type)
MEASURE_ENUM_PAIR(MeasureAngleBuilder, MEASURE_ANGLE_BUILDER, ptype, Ptype, JA_MEASURE_ANGLE_BUILDER_projection_type)
MEASURE_ENUM_PAIR(MeasureAngleBuilder, MEASURE_ANGLE_BUILDER, orientation, Orientation,
                  JA_MEASURE_ANGLE_BUILDER_orientation_type)

int JAX_MEASURE_ANGLE_BUILDER_get_is_exact(MeasureAngleBuilder* b, logical* v) {
  *v = b->GetIsExact();
  return 0;
}
// Opening an existing angle turns this flag on during creation, so a caller that wants it off has
// to set it after the builder is made.
int JAX_MEASURE_ANGLE_BUILDER_set_is_exact(MeasureAngleBuilder* b, logical v) {
  b->SetIsExact(v != 0);
  return 0;
}

// The selection type follows the input: lists for the length objects and the two sets, single
// selections for object1, object2 and the radius. Giving a macro the wrong one fails to compile,
// because the pointer types differ.
MEASURE_TAG_PAIR(MeasureDistanceBuilder, MEASURE_DISTANCE_BUILDER, projection_vector, ProjectionVector)
MEASURE_SELECTION(MeasureDistanceBuilder, MEASURE_DISTANCE_BUILDER, object1, Object1, Vorn::SELECT_OBJECT)
MEASURE_SELECTION(MeasureDistanceBuilder, MEASURE_DISTANCE_BUILDER, object2, Object2, Vorn::SELECT_OBJECT)
MEASURE_SELECTION(MeasureDistanceBuilder, MEASURE_DISTANCE_BUILDER, length_objects, LengthObjects,
                  Vorn::SELECT_OBJECT_list)
MEASURE_SELECTION(MeasureDistanceBuilder, MEASURE_DISTANCE_BUILDER, radius_objects, RadiusObjects, Vorn::SELECT_OBJECT)
MEASURE_SELECTION(MeasureDistanceBuilder, MEASURE_DISTANCE_BUILDER, set1, Set1, Vorn::SELECT_OBJECT_list)
MEASURE_SELECTION(MeasureDistanceBuilder, MEASURE_DISTANCE_BUILDER, set2, Set2, Vorn::SELECT_OBJECT_list)
MEASURE_ENUM_PAIR(MeasureDistanceBuilder, MEASURE_DISTANCE_BUILDER, mtype, Mtype, JA_MEASURE_DISTANCE_BUILDER_measure_type)

int JAX_MEASURE_DISTANCE_BUILDER_get_is_exact(MeasureDistanceBuilder* b, logical* v) {
  *v = b->GetIsExact();
  return 0;
}
// As with the angle builder, loading an existing measurement sets this to true, so an earlier
// choice does not carry over into a reopened builder.
int JAX_MEASURE_DISTANCE_BUILDER_set_is_exact(MeasureDistanceBuilder* b, logical v) {
  b->SetIsExact(v != 0);
  return 0;
}

// Faces and bodies have a single list each and no options of their own here; their modes go
// through the common JAX_MEASURE_BUILDER functions.
MEASURE_SELECTION(MeasureBodyBuilder, MEASURE_BODY_BUILDER, body_objects, BodyObjects, Vorn::SELECT_OBJECT_list)
MEASURE_SELECTION(MeasureFaceBuilder, MEASURE_FACE_BUILDER, face_objects, FaceObjects, Vorn::SELECT_OBJECT_list)

#undef MEASURE_TAG_PAIR
#undef MEASURE_ENUM_PAIR
#undef MEASURE_SELECTION

int JAX_MEASURE_MANAGER_create_measure_distance_builder(tag_t part, tag_t feature, tag_t* builder) {
  // The creators differ only in the factory named here. The part is required even when a feature
  // is given, although the builder's own InitCreate could find it from the feature.
  return CreateBuilder<D::MeasureDistanceBuilderFactory>(part, feature, builder);
}
int JAX_MEASURE_MANAGER_create_measure_angle_builder(tag_t part, tag_t feature, tag_t* builder) {
  return CreateBuilder<D::MeasureAngleBuilderFactory>(part, feature, builder);
}
int JAX_MEASURE_MANAGER_create_measure_face_builder(tag_t part, tag_t feature, tag_t* builder) {
  return CreateBuilder<D::MeasureFaceBuilderFactory>(part, feature, builder);
}
// A body builder opened on an existing measurement starts with an empty list, unlike the other
// three, which load their inputs from it.
int JAX_MEASURE_MANAGER_create_measure_body_builder(tag_t part, tag_t feature, tag_t* builder) {
  return CreateBuilder<D::MeasureBodyBuilderFactory>(part, feature, builder);
}

