// Adapters of "SketchAlongPathBuilder", "SketchInPlaceBuilder" and
// "SketchIntersectionPointBuilder": each reads or writes one setting of the
// builder it is handed. A null builder answers 3520011. The along-path
// orientation and vector writes report an error the builder acknowledges
// and answer 0; the in-place plane option of an editing builder keeps to
// the existing plane (3520035).

#include <utility>

#include "automation/SketchAlongPathBuilder_Interface.h"
#include "automation/SketchInPlaceBuilder_Interface.h"
#include "automation/SketchIntersectionPointBuilder_Interface.h"
#include "document/exp.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/om.h"
#include "foundry/referenced.h"
#include "shapeutil/on_path.h"
#include "vorn/DPLANE_BUILDER1.h"
#include "vorn/SketchJA/IntersectionPointBuilder.h"
#include "vorn/SketchJA/SketchAlongPathBuilder.h"
#include "vorn/SketchJA/SketchInPlaceBuilder.h"

using Vorn::SketchJA::IntersectionPointBuilder;
using Vorn::SketchJA::SketchAlongPathBuilder;
using Vorn::SketchJA::SketchInPlaceBuilder;

namespace jax_sketch_along_path_builder {

constexpr int kNoBuilder = 3520011;
constexpr int kPlaneOptionNotAllowed = 3520035;

template <class B>
B* Checked(B* builder) {
  if (builder == nullptr) ERROR_raise(__FILE__, __LINE__, kNoBuilder, "%s", "Builder is NULL, cannot do operation");
  return builder;
}

// Runs a write of the along-path builder: an error the builder acknowledges
// is reported and ends here, any other goes on to the journaled call.
template <class Body>
int Acknowledged(Body&& body) {
  Vorn::Error::CatchPolicy policy;
  policy.passes = [](int code) { return !SketchAlongPathBuilder::IsErrorAcknowledgeable(code); };
  Vorn::Error::firewall(__FILE__, __LINE__, std::forward<Body>(body), policy);
  return 0;
}

}  // namespace jax_sketch_along_path_builder

namespace jsap = jax_sketch_along_path_builder;

// "SketchAlongPathBuilder"

int JAX_SKETCH_ALONG_PATH_BUILDER_get_section(SketchAlongPathBuilder* b, Vorn::SC_section** section) {
  *section = jsap::Checked(b)->GetSection();
  return 0;
}
int JAX_SKETCH_ALONG_PATH_BUILDER_get_plane_location(SketchAlongPathBuilder* b, Vorn::OnPathDimBuilder** location) {
  *location = jsap::Checked(b)->GetPlaneLocation();
  return 0;
}
int JAX_SKETCH_ALONG_PATH_BUILDER_get_plane_orientation(SketchAlongPathBuilder* b,
                                                        JA_SKETCH_ALONG_PATH_BUILDER_plane_orientation_type* value) {
  *value = static_cast<JA_SKETCH_ALONG_PATH_BUILDER_plane_orientation_type>(jsap::Checked(b)->GetPlaneOrientation());
  return 0;
}
int JAX_SKETCH_ALONG_PATH_BUILDER_set_plane_orientation(SketchAlongPathBuilder* b,
                                                        JA_SKETCH_ALONG_PATH_BUILDER_plane_orientation_type value) {
  jsap::Checked(b);
  return jsap::Acknowledged([&] { b->SetPlaneOrientation(value); });
}
int JAX_SKETCH_ALONG_PATH_BUILDER_get_reverse_plane_normal(SketchAlongPathBuilder* b, logical* value) {
  *value = jsap::Checked(b)->GetReversePlaneNormal();
  return 0;
}
int JAX_SKETCH_ALONG_PATH_BUILDER_set_reverse_plane_normal(SketchAlongPathBuilder* b, logical value) {
  jsap::Checked(b)->SetReversePlaneNormal(value);
  return 0;
}
int JAX_SKETCH_ALONG_PATH_BUILDER_get_plane_orientation_axis(SketchAlongPathBuilder* b, tag_t* vector) {
  *vector = jsap::Checked(b)->AskVector();
  return 0;
}
int JAX_SKETCH_ALONG_PATH_BUILDER_set_plane_orientation_axis(SketchAlongPathBuilder* b, tag_t vector) {
  jsap::Checked(b);
  return jsap::Acknowledged([&] { b->SetVector(vector); });
}
int JAX_SKETCH_ALONG_PATH_BUILDER_get_axis(SketchAlongPathBuilder* b, Vorn::SELECT_OBJECT** axis) {
  *axis = jsap::Checked(b)->GetHorizontalReference();
  return 0;
}
int JAX_SKETCH_ALONG_PATH_BUILDER_get_reverse_axis(SketchAlongPathBuilder* b, logical* value) {
  *value = jsap::Checked(b)->GetReverseHorizontalReference();
  return 0;
}
int JAX_SKETCH_ALONG_PATH_BUILDER_set_reverse_axis(SketchAlongPathBuilder* b, logical value) {
  jsap::Checked(b)->SetReverseHorizontalReference(value);
  return 0;
}
// Every call moves the builder to its next through-point solution.
int JAX_SKETCH_ALONG_PATH_BUILDER_get_next_through_point_solution(SketchAlongPathBuilder* b, double* parameter) {
  *parameter = 0.0;
  *parameter = jsap::Checked(b)->CycleSolutions();
  return 0;
}
// The plane location's current value; the builder stays where it is.
int JAX_SKETCH_ALONG_PATH_BUILDER_ask_through_point_location(SketchAlongPathBuilder* b, double* parameter) {
  const Vorn::OnPathDimBuilder* location = jsap::Checked(b)->GetPlaneLocation();
  *parameter = location != nullptr && location->GetExp() != nullptr ? EXP_ask_value_of_exp(location->GetExp()) : 0.0;
  return 0;
}
int JAX_SKETCH_ALONG_PATH_BUILDER_get_sketch_orient(SketchAlongPathBuilder* b,
                                                    JA_SKETCH_ALONG_PATH_BUILDER_sketch_orientation_type* value) {
  *value = static_cast<JA_SKETCH_ALONG_PATH_BUILDER_sketch_orientation_type>(jsap::Checked(b)->GetXYAxesOrientationMethod());
  return 0;
}
int JAX_SKETCH_ALONG_PATH_BUILDER_set_sketch_orient(SketchAlongPathBuilder* b,
                                                    JA_SKETCH_ALONG_PATH_BUILDER_sketch_orientation_type value) {
  jsap::Checked(b)->SetXYAxesOrientationMethod(value);
  return 0;
}
int JAX_SKETCH_ALONG_PATH_BUILDER_get_orienting_face(SketchAlongPathBuilder* b, Vorn::SC_collector** face) {
  *face = jsap::Checked(b)->GetOrientingFace();
  return 0;
}
int JAX_SKETCH_ALONG_PATH_BUILDER_get_show_all_datum_axes(SketchAlongPathBuilder* b, logical* value) {
  *value = jsap::Checked(b)->GetShowAllDatumAxes();
  return 0;
}
int JAX_SKETCH_ALONG_PATH_BUILDER_set_show_all_datum_axes(SketchAlongPathBuilder* b, logical value) {
  jsap::Checked(b)->SetShowAllDatumAxes(value);
  return 0;
}

// "SketchInPlaceBuilder"

int JAX_SKETCH_IN_PLACE_BUILDER_get_plane_or_face(SketchInPlaceBuilder* b, Vorn::SELECT_OBJECT** value) {
  *value = jsap::Checked(b)->GetPlaneOrFace();
  return 0;
}
int JAX_SKETCH_IN_PLACE_BUILDER_get_plane(SketchInPlaceBuilder* b, tag_t* plane) {
  Vorn::DPLANE_BUILDER1* datum = jsap::Checked(b)->GetDatumPlane();
  *plane = datum != nullptr ? datum->get_plane() : 0;
  return 0;
}
int JAX_SKETCH_IN_PLACE_BUILDER_get_reverse_plane_normal(SketchInPlaceBuilder* b, logical* value) {
  *value = jsap::Checked(b)->GetReversePlaneNormal();
  return 0;
}
int JAX_SKETCH_IN_PLACE_BUILDER_set_reverse_plane_normal(SketchInPlaceBuilder* b, logical value) {
  jsap::Checked(b)->SetReversePlaneNormal(value);
  return 0;
}
int JAX_SKETCH_IN_PLACE_BUILDER_get_plane_option(SketchInPlaceBuilder* b, JA_SKETCH_plane_option* value) {
  *value = static_cast<JA_SKETCH_plane_option>(jsap::Checked(b)->GetPlaneOption());
  return 0;
}
// A builder that edits a sketch keeps to an inferred or the existing plane.
int JAX_SKETCH_IN_PLACE_BUILDER_set_plane_option(SketchInPlaceBuilder* b, JA_SKETCH_plane_option value) {
  if (jsap::Checked(b)->GetObject() != nullptr && value != JA_SKETCH_plane_option_inferred &&
      value != JA_SKETCH_plane_option_existing_plane) {
    b->SetPlaneOption(JA_SKETCH_plane_option_existing_plane);
    return jsap::kPlaneOptionNotAllowed;
  }
  b->SetPlaneOption(value);
  return 0;
}
int JAX_SKETCH_IN_PLACE_BUILDER_get_axis_orientation(SketchInPlaceBuilder* b, JA_TYPE_axis_orientation* value) {
  *value = static_cast<JA_TYPE_axis_orientation>(jsap::Checked(b)->GetAxisOrientation());
  return 0;
}
int JAX_SKETCH_IN_PLACE_BUILDER_set_axis_orientation(SketchInPlaceBuilder* b, JA_TYPE_axis_orientation value) {
  jsap::Checked(b)->SetAxisOrientation(value);
  return 0;
}
int JAX_SKETCH_IN_PLACE_BUILDER_get_axis(SketchInPlaceBuilder* b, Vorn::SELECT_OBJECT** axis) {
  *axis = jsap::Checked(b)->GetAxis();
  return 0;
}
int JAX_SKETCH_IN_PLACE_BUILDER_get_reverse_axis(SketchInPlaceBuilder* b, logical* value) {
  *value = jsap::Checked(b)->GetReverseAxis();
  return 0;
}
int JAX_SKETCH_IN_PLACE_BUILDER_set_reverse_axis(SketchInPlaceBuilder* b, logical value) {
  jsap::Checked(b)->SetReverseAxis(value);
  return 0;
}
int JAX_SKETCH_IN_PLACE_BUILDER_get_sketch_origin(SketchInPlaceBuilder* b, tag_t* origin) {
  *origin = jsap::Checked(b)->GetSketchOrigin();
  return 0;
}
int JAX_SKETCH_IN_PLACE_BUILDER_set_sketch_origin(SketchInPlaceBuilder* b, tag_t origin) {
  jsap::Checked(b)->SetSketchOrigin(origin);
  return 0;
}
int JAX_SKETCH_IN_PLACE_BUILDER_get_create_intermediate_datum_csys(SketchInPlaceBuilder* b, logical* value) {
  *value = jsap::Checked(b)->GetCreateIntermediateDatumCsys();
  return 0;
}
int JAX_SKETCH_IN_PLACE_BUILDER_set_create_intermediate_datum_csys(SketchInPlaceBuilder* b, logical value) {
  jsap::Checked(b)->SetCreateIntermediateDatumCsys(value);
  return 0;
}
int JAX_SKETCH_IN_PLACE_BUILDER_get_make_origin_associative(SketchInPlaceBuilder* b, logical* value) {
  *value = jsap::Checked(b)->GetMakeOriginAssociative();
  return 0;
}
int JAX_SKETCH_IN_PLACE_BUILDER_set_make_origin_associative(SketchInPlaceBuilder* b, logical value) {
  jsap::Checked(b)->SetMakeOriginAssociative(value);
  return 0;
}
int JAX_SKETCH_IN_PLACE_BUILDER_get_project_work_part_origin(SketchInPlaceBuilder* b, logical* value) {
  *value = jsap::Checked(b)->GetProjectWorkPartOrigin();
  return 0;
}
int JAX_SKETCH_IN_PLACE_BUILDER_set_project_work_part_origin(SketchInPlaceBuilder* b, logical value) {
  jsap::Checked(b)->SetProjectWorkPartOrigin(value);
  return 0;
}

// "SketchIntersectionPointBuilder"

int JAX_SKETCH_INTERSECTION_POINT_BUILDER_get_rail(IntersectionPointBuilder* b, Vorn::SC_section** rail) {
  *rail = jsap::Checked(b)->GetRail();
  return 0;
}
int JAX_SKETCH_INTERSECTION_POINT_BUILDER_update_data(IntersectionPointBuilder* b) {
  jsap::Checked(b)->UpdateData();
  return 0;
}
int JAX_SKETCH_INTERSECTION_POINT_BUILDER_cycle(tag_t builder) {
  return jsap::Checked(Vorn::OM::TagAs<IntersectionPointBuilder>(builder))->Cycle();
}
