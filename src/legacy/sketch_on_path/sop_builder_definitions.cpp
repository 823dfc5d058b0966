// The older sketch-on-path builder: settings, checks, the evaluation of the
// datum-on-path placement, the commit through the sketcher, registration.

#include "legacy/sketch_on_path/sop_builder.h"

#include <cstddef>
#include <new>

#include "datums/datum_on_path.h"
#include "docshape/section.h"
#include "document/exp.h"
#include "document/part.h"
#include "drafter/sketches.h"
#include "featurebase/es_dcurve.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "foundry/referenced.h"
#include "foundry/registration_kit.h"
#include "numerics/layouts.h"
#include "numerics/types.h"
#include "numerics/vec3.h"
#include "vorn/DOP_from_vector.h"
#include "vorn/DOP_location.h"
#include "vorn/DOP_orientation.h"
#include "vorn/DOP_thru_axis.h"
#include "vorn/DOP_ui_services.h"
#include "vorn/PDATUM_csys_evaluator.h"
#include "vorn/PDATUM_ribbon_evaluator.h"

namespace Vorn {

int SOP_BUILDERClassId = 0;
int& SOP_BUILDER::ThisClassId = SOP_BUILDERClassId;
OM::AttributeId SOP_BUILDER::ref_dirAttId, SOP_BUILDER::ui_serviceAttId, SOP_BUILDER::value_stringAttId,
    SOP_BUILDER::skt_nameAttId, SOP_BUILDER::vectorAttId, SOP_BUILDER::thru_pointAttId, SOP_BUILDER::value_typeAttId,
    SOP_BUILDER::hrefAttId, SOP_BUILDER::ref_flipAttId, SOP_BUILDER::normal_flipAttId;

namespace sop_builder_definitions {

constexpr const char* kSource = "sop_builder_definitions";

// The orientation's vector and (through an axis) point; (1, 0, 0) and the
// origin by default.
void orientation_data(DOP_ui_services* services, int method, Math::Point3* point, Math::Vector3* vector) {
  *vector = Math::Vector3{1, 0, 0};
  *point = Math::Point3{0, 0, 0};
  if (method == 0) return;
  if (auto* v = OM::ObjectAs<DOP_from_vector>(services->ask_orientation())) v->ask_orientation_vector(vector);
  if (method == 3)
    if (auto* axis = OM::ObjectAs<DOP_thru_axis>(services->ask_orientation())) axis->ask_point(point);
}

}  // namespace sop_builder_definitions

namespace sbd = sop_builder_definitions;

OM::Object* SOP_BUILDER::Create(void* memory, int memoryType, void* context) {
  return memory ? ::new (memory) SOP_BUILDER(memoryType, context) : nullptr;
}
size_t SOP_BUILDER::SizeCallback(void*) { return sizeof(SOP_BUILDER); }

SOP_BUILDER::~SOP_BUILDER() = default;

char* SOP_BUILDER::ask_journal_class_name() { return SM_string_copy_persistent("SketchOnPathBuilder"); }

void SOP_BUILDER::init_sop_data(tag_t sketch) {
  JAX_FEAT_BUILDER::init_object(CONTEXT_ask_work_part_p(), nullptr);
  OM_set_tag(this, vectorAttId, NULL_TAG);
  OM_set_tag(this, thru_pointAttId, NULL_TAG);
  set_frec(nullptr);
  if (sketch == NULL_TAG) {
    DOP_ui_services* services = DOP_ui_servicesFactory::Create(nullptr);
    services->create_orientation(0, NULL_TAG);
    OM_set_string(this, value_stringAttId, "");
    OM_set_int(this, value_typeAttId, 1);
    services->set_thru_pt_index(0);
    services->set_in_edit(false);
    OM_set_tag(this, ui_serviceAttId, OM_ask_object_tag(services));
    return;
  }
  FEATURE_RECORD* dop = nullptr;
  SKET_ask_slave_dop(sketch, &dop, nullptr);
  DOP_ui_services* services = DOP_ui_servicesFactory::Create(dop);
  if (dop == nullptr) services->create_orientation(0, NULL_TAG);
  services->set_in_edit(true);
  services->set_sket_tag(sketch);
  OM_set_tag(this, ui_serviceAttId, OM_ask_object_tag(services));
  OM_set_string(this, value_stringAttId, "");
  set_frec(MODL_ask_feature_of_rm_entity(sketch));
  OM_set_tag(this, vectorAttId, ask_vector());
  OM_set_tag(this, thru_pointAttId, ask_thru_point());
  OM_set_int(this, value_typeAttId, ask_value_type() != 0 ? 2 : 1);
  services->set_thru_pt_index(0);
}

DOP_ui_services* SOP_BUILDER::ask_dop_ui_services() { return OM::TagAs<DOP_ui_services>(ui_service); }

void SOP_BUILDER::validate_path(SC_section* path) {
  if (path == nullptr) ERROR_exception(SOP_ERR_no_path, "Path is not defined");
  int count = 0;
  tag_t* curves = nullptr;
  logical* reversed = nullptr;
  SC_section_ask_output_curves(path, &count, &curves, &reversed);
  SM_free(curves);
  SM_free(reversed);
  if (count == 0) ERROR_exception(SOP_ERR_empty_path, "Path is empty");
  int loops = 0;
  SC_loop** list = nullptr;
  SC_section_ask_loops(path, &loops, &list);
  SC_loop* first = loops > 0 ? list[0] : nullptr;
  SM_free(list);
  if (loops != 1) ERROR_exception(SOP_ERR_multiple_loops, "Path contains multiple loops");
  double distance = 0, chaining = 0, angle = 0;
  SC_section_ask_tolerances(path, &distance, &chaining, &angle);
  if (!first->CheckInternalG1Continuity(angle)) ERROR_exception(SOP_ERR_not_tangent, "The path is not tangent");
}

void SOP_BUILDER::set_path(SC_section* path) {
  validate_path(path);
  DOP_ui_services* services = ask_dop_ui_services();
  const int method = ask_orient_method();
  Math::Point3 point;
  Math::Vector3 direction;
  sbd::orientation_data(services, method, &point, &direction);
  services->create_evaluator(method, path, &point, &direction);
  services->set_path(path);
}

SC_section* SOP_BUILDER::ask_path() { return ask_dop_ui_services()->ask_path(); }

void SOP_BUILDER::set_vector(tag_t value) {
  OM_set_tag(this, vectorAttId, value);
  if (ask_orient_method() != 0)
    if (auto* v = OM::ObjectAs<DOP_from_vector>(ask_dop_ui_services()->ask_orientation()))
      v->set_orientation_vector(value);
}

tag_t SOP_BUILDER::ask_vector() {
  if (ask_orient_method() == 0) return vector;
  auto* v = OM::ObjectAs<DOP_from_vector>(ask_dop_ui_services()->ask_orientation());
  return v ? v->ask_vector_tag() : NULL_TAG;
}

void SOP_BUILDER::set_orient_method(int method) {
  if (method == ask_orient_method()) return;
  ask_dop_ui_services()->create_orientation(method, ask_vector());
}

int SOP_BUILDER::ask_orient_method() { return ask_dop_ui_services()->ask_orientation_type(); }

void SOP_BUILDER::set_thru_point(tag_t point) { OM_set_tag(this, thru_pointAttId, point); }
tag_t SOP_BUILDER::ask_thru_point() { return thru_point; }

void SOP_BUILDER::set_value(const char* text) { OM_set_string(this, value_stringAttId, text ? text : ""); }
double SOP_BUILDER::ask_value() { return 0.0; }
const char* SOP_BUILDER::ask_value_exp() {
  const char* text = OM_ask_string(this, value_stringAttId);
  return text ? text : "";
}

void SOP_BUILDER::set_value_type(int type) {
  if (type == ask_value_type()) return;
  const int flag = type != 0 ? 2 : 1;
  OM_set_int(this, value_typeAttId, flag);
  if (DOP_location* location = ask_dop_ui_services()->ask_location()) location->set_parent_flag(flag);
}

int SOP_BUILDER::ask_value_type() {
  DOP_location* location = ask_dop_ui_services()->ask_location();
  const int flag = location ? location->ask_parent_flag() : value_type;
  return flag != 1 ? 1 : 0;
}

void SOP_BUILDER::flip_plane_normal() { OM_set_logical(this, normal_flipAttId, !normal_flip); }
void SOP_BUILDER::flip_horizontal_reference() { OM_set_logical(this, ref_flipAttId, !ref_flip); }
bool SOP_BUILDER::ask_normal_flip() { return normal_flip != 0; }
bool SOP_BUILDER::ask_horizontal_reference_flip() { return ref_flip != 0; }

tag_t SOP_BUILDER::ask_plane_tag() {
  evaluate_data();
  return ask_dop_ui_services()->ask_plane();
}

void SOP_BUILDER::ask_axes(tag_t axes[4]) {
  evaluate_data();
  tag_t all[6] = {};
  ask_dop_ui_services()->ask_axes(all);
  for (int i = 0; i < 4; ++i) axes[i] = all[i];
}

tag_t SOP_BUILDER::ask_point_on_path() {
  evaluate_data();
  return ask_dop_ui_services()->ask_pt_on_path();
}

void SOP_BUILDER::set_horizontal_reference(tag_t reference) { OM_set_tag(this, hrefAttId, reference); }

tag_t SOP_BUILDER::ask_horizontal_reference() {
  if (href != NULL_TAG) return href;
  tag_t axes[4] = {};
  ask_axes(axes);
  return axes[0] != NULL_TAG ? axes[0] : axes[2];
}

void SOP_BUILDER::set_ref_dir(const double direction[3]) {
  OM__log(this);
  Math::copy(direction, ref_dir);
}
void SOP_BUILDER::ask_ref_dir(double direction[3]) { Math::copy(ref_dir, direction); }

int SOP_BUILDER::ask_value_count() { return 0; }
void SOP_BUILDER::set_value_index(int) { ask_dop_ui_services()->set_thru_pt_index(0); }
int SOP_BUILDER::ask_value_index() { return 0; }

void SOP_BUILDER::set_sketch_name(const char* name) { OM_set_string(this, skt_nameAttId, name); }
const char* SOP_BUILDER::ask_sketch_name() { return OM_ask_string(this, skt_nameAttId); }

void SOP_BUILDER::validate_data() {
  validate_path(ask_path());
  if (ask_orient_method() != 0 && ask_vector() == NULL_TAG)
    ERROR_exception(SOP_ERR_no_vector, "Orientation vector is not set");
  if (thru_point == NULL_TAG && ask_value_exp()[0] == '\0') ERROR_exception(SOP_ERR_no_value, "Value has not been set");
}

double SOP_BUILDER::get_path_location(PDATUM_csys_evaluator* evaluator) {
  double value = 0.0;
  const char* text = ask_value_exp();
  if (const int code = EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), text, &value))
    ERROR_raise(sbd::kSource, __LINE__, code, "Problems evaluating the SOP exp (%s)", text);
  double u = 0.0;
  if (ask_value_type() == 1) {
    u = value * 0.01;
  } else {
    const double length = evaluator ? evaluator->get_path_length() : 0.0;
    // A path of no length has no location on it.
    if (!(length > 0.0)) ERROR_raise(sbd::kSource, __LINE__, SOP_ERR_no_value, "Value has not been set");
    u = value / length;
  }
  // A location off the path places nothing.
  if (!(u >= 0.0 && u <= 1.0)) ERROR_raise(sbd::kSource, __LINE__, SOP_ERR_no_value, "Value has not been set");
  return u;
}

void SOP_BUILDER::check_vector_direction(PDATUM_csys_evaluator* evaluator, double u) {
  bool left = false, right = false;
  auto* ribbons = OM::ObjectAs<PDATUM_ribbon_evaluator>(evaluator);
  if (ribbons != nullptr && ribbons->compute_all_ribbons(&left, &right)) {
    for (bool side_left : {false, true}) {
      Math::Vector3 tangent, normal;
      evaluator->evaluate_tan_nor_axis_on_path(side_left, u, &tangent, &normal);
      if (Math::dot(tangent, tangent) <= 1e-20 || Math::dot(normal, normal) <= 1e-20)
        ERROR_raise(sbd::kSource, __LINE__, SOP_ERR_zero_tangent,
                    side_left ? "Cannot place plane. Left tangent/normal is zero"
                              : "Cannot place plane. Right tangent/normal is zero");
    }
  }
  CSYS_s csys{};
  evaluator->evaluate_csys(u, &csys);
  if (!Math::Orientation::of(csys.matrix).is_orthonormal())
    ERROR_raise(sbd::kSource, __LINE__, SOP_ERR_not_orthonormal, "Cannot place plane. Matrix is NOT orthonormal");
}

void SOP_BUILDER::evaluate_data() {
  DOP_ui_services* services = ask_dop_ui_services();
  validate_data();
  const int method = ask_orient_method();
  Math::Point3 point;
  Math::Vector3 direction;
  sbd::orientation_data(services, method, &point, &direction);
  services->update_evaluator(method, &point, &direction);
  PDATUM_csys_evaluator* evaluator = services->ask_evaluator();
  const double u = get_path_location(evaluator);
  check_vector_direction(evaluator, u);
  tag_t plane = services->ask_plane(), on_path = services->ask_pt_on_path();
  tag_t axes[6] = {};
  if (plane == NULL_TAG) {
    DOP_create_datums(evaluator, u, &plane, &on_path, axes, method, false);
    services->set_plane(plane);
    services->set_pt_on_path(on_path);
  } else {
    services->ask_axes(axes);
    DOP_move_datums(plane, on_path, axes, evaluator, u, method, false);
  }
  services->set_axes(axes);
}

int SOP_BUILDER::commit_feature(FEATURE_RECORD** record) {
  if (record) *record = nullptr;
  tag_t sketch = NULL_TAG;
  const int code = JAUTL_SKETCH_create_sketch_on_path(OM_ask_object_tag(this), &sketch);
  if (code == 0 && sketch != NULL_TAG && record) *record = MODL_ask_feature_of_rm_entity(sketch);
  return code;
}

void SOP_BUILDER::implement_destroy() {
  DOP_ui_services* services = ask_dop_ui_services();
  OM_set_tag(this, ui_serviceAttId, NULL_TAG);
  if (services) services->destroy();
}

void SOP_BUILDER::cascade_destroy() {
  implement_destroy();
  OM_delete_object(this);
}

void SOP_BUILDER::destroy() { cascade_destroy(); }
void SOP_BUILDER::dispose() { destroy(); }

SOP_BUILDER* SOP_BUILDERFactory::sop_data(unsigned int sketch) {
  auto* builder = static_cast<SOP_BUILDER*>(OM::ObjectFactory::CreateObject(SOP_BUILDERClassId, 1, nullptr));
  builder->init_sop_data(sketch);
  return builder;
}

struct SOP_BUILDERLayout {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
  static constexpr size_t ref_dir = offsetof(SOP_BUILDER, ref_dir);
  static constexpr size_t ui_service = offsetof(SOP_BUILDER, ui_service);
  static constexpr size_t value_string = offsetof(SOP_BUILDER, value_string);
  static constexpr size_t skt_name = offsetof(SOP_BUILDER, skt_name);
  static constexpr size_t vector = offsetof(SOP_BUILDER, vector);
  static constexpr size_t thru_point = offsetof(SOP_BUILDER, thru_point);
  static constexpr size_t value_type = offsetof(SOP_BUILDER, value_type);
  static constexpr size_t href = offsetof(SOP_BUILDER, href);
  static constexpr size_t ref_flip = offsetof(SOP_BUILDER, ref_flip);
  static constexpr size_t normal_flip = offsetof(SOP_BUILDER, normal_flip);
#pragma GCC diagnostic pop
};

namespace sop_builder_definitions {

using B = SOP_BUILDER;
using L = SOP_BUILDERLayout;
int* const kClass = &SOP_BUILDERClassId;
constexpr uint32_t kT = OM::AttFlagTransient;
const OM::ClassAttributeStruct kAtts[] = {
    OM::MemberAttribute(kClass, &B::ref_dirAttId, "ref_dir", 0x80000006u, L::ref_dir, kT, OM::AttTypeDouble, 3),
    OM::MemberAttribute(kClass, &B::ui_serviceAttId, "ui_service", 0x80000000u, L::ui_service, kT, OM::AttTypeTag, 0),
    OM::MemberAttribute(kClass, &B::value_stringAttId, "value_string", 0x80000003u, L::value_string,
                        kT | OM::AttFlagVariable, OM::AttTypeString, 0),
    OM::MemberAttribute(kClass, &B::skt_nameAttId, "skt_name", 0x80000009u, L::skt_name, kT | OM::AttFlagVariable,
                        OM::AttTypeString, 0),
    OM::MemberAttribute(kClass, &B::vectorAttId, "vector", 0x80000001u, L::vector, kT, OM::AttTypeTag, 0),
    OM::MemberAttribute(kClass, &B::thru_pointAttId, "thru_point", 0x80000002u, L::thru_point, kT, OM::AttTypeTag, 0),
    OM::MemberAttribute(kClass, &B::value_typeAttId, "value_type", 0x80000004u, L::value_type, kT, OM::AttTypeInt, 0),
    OM::MemberAttribute(kClass, &B::hrefAttId, "href", 0x80000005u, L::href, kT, OM::AttTypeTag, 0),
    OM::MemberAttribute(kClass, &B::ref_flipAttId, "ref_flip", 0x80000007u, L::ref_flip, kT, OM::AttTypeLogical, 0),
    OM::MemberAttribute(kClass, &B::normal_flipAttId, "normal_flip", 0x80000008u, L::normal_flip, kT,
                        OM::AttTypeLogical, 0),
};
const char* const kSchemaNames[] = {"SOP_BUILDER", "Vorn::SOP_BUILDER"};
const char* const kFormerNames[] = {"SOP_BUILDER"};

}  // namespace sop_builder_definitions

class SOP_BUILDERRegistrantHolder {
 public:
  SOP_BUILDERRegistrantHolder()
      : m_registrant(OM::NewRegistrant("Vorn::SOP_BUILDER", 1u, sbd::kFormerNames, sbd::kClass, 0x8000000Au,
                                       OM::ClassFlagTransient, 10u, sbd::kAtts, "Vorn::JAX_FEAT_BUILDER",
                                       sbd::kSchemaNames[1], 1u, sbd::kSchemaNames, 0u, SOP_BUILDER::Create,
                                       SOP_BUILDER::SizeCallback, nullptr, nullptr)) {}
  ~SOP_BUILDERRegistrantHolder() {
    if (m_registrant) OM::ClassRegistrant::Destroy(m_registrant);
  }
  SOP_BUILDERRegistrantHolder(const SOP_BUILDERRegistrantHolder&) = delete;
  SOP_BUILDERRegistrantHolder& operator=(const SOP_BUILDERRegistrantHolder&) = delete;

 private:
  OM::ClassRegistrant* m_registrant;
};

namespace sop_builder_definitions {
const SOP_BUILDERRegistrantHolder g_registration;
}

}  // namespace Vorn
