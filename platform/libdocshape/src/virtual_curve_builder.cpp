// The virtual curve builder: its collectors and kind, and the commit through
// the virtual curve library's feature service.

#include "docshape/virtual_curve_builder.h"

#include <cstddef>
#include <new>

#include "docshape/section.h"
#include "document/part.h"
#include "foundry/memory.h"
#include "foundry/registration_kit.h"

#include "class_registration.h"

namespace Vorn {

namespace {

// Keeps the tags of two collectors and a kind in an object-manager object, and hands the whole
// builder to a registered service that makes the feature. The factory creates and initialises the
// builder, the setters log it before they write, and commit_feature calls the service and keeps
// the record it gives back. The service pointer is shared by all builders and starts null, so a
// commit before registration answers an error code. A static object at the end registers the class
// with its attributes and creation callbacks.
const VIRTUAL_CURVE_BUILDER_feature_service_s* g_virtualCurveService = nullptr;

bool known_virtual_curve_type(int type) {
  using B = ModlCurveJA::VirtualCurveBuilder;
  return type == B::TypesRotationAxis || type == B::TypesBlendCenterline || type == B::TypesBlendIntersection;
}

// Collectors are held as tags, so the getters resolve the pointer anew on each call; asking by
// class id is what justifies the static_cast.
SC_collector* virtual_curve_collector(tag_t tag) {
  return static_cast<SC_collector*>(TAG_ask_pointer_of_tag_of_class(tag, SC_collectorClassId));
}

}  // namespace

// Keeps the pointer, not a copy: the service structure must outlive its use here. A later call
// replaces it, and null makes commits fail again.
void VIRTUAL_CURVE_BUILDER_register_feature_service(const VIRTUAL_CURVE_BUILDER_feature_service_s* service) {
  g_virtualCurveService = service;
}

namespace ModlCurveJA {

int VirtualCurveBuilderClassId = 0;
// A reference, so it follows the id variable when that changes from its initial 0.
int& VirtualCurveBuilder::ThisClassId = VirtualCurveBuilderClassId;
OM::AttributeId VirtualCurveBuilder::revolvedFaceAttId, VirtualCurveBuilder::blendFaceAttId,
    VirtualCurveBuilder::typeAttId;

OM::Object* VirtualCurveBuilder::Create(void* memory, int memoryType, void* context) {
  return memory ? ::new (memory) VirtualCurveBuilder(memoryType, context) : nullptr;
}
size_t VirtualCurveBuilder::SizeCallback(void*) { return sizeof(VirtualCurveBuilder); }

char* VirtualCurveBuilder::ask_journal_class_name() { return SM_string_copy("VirtualCurveBuilder"); }

SC_collector* VirtualCurveBuilder::GetRevolvedFace() const { return virtual_curve_collector(m_revolvedFace); }

SC_collector* VirtualCurveBuilder::GetBlendFace() const { return virtual_curve_collector(m_blendFace); }

void VirtualCurveBuilder::SetRevolvedFace(SC_collector* collector) {
  // Logged before the write, while the object still holds the old tag for an undo.
  OM__log(this);
  m_revolvedFace = collector ? OM_ask_object_tag(collector) : NULL_TAG;
}

void VirtualCurveBuilder::SetBlendFace(SC_collector* collector) {
  OM__log(this);
  m_blendFace = collector ? OM_ask_object_tag(collector) : NULL_TAG;
}

int VirtualCurveBuilder::GetType() const { return m_type; }

int VirtualCurveBuilder::SetType(int type) {
  // Refused before logging, so an unknown kind leaves the builder untouched.
  if (!known_virtual_curve_type(type)) return DOCSHAPE_ERR_bad_virtual_curve_type;
  OM__log(this);
  m_type = type;
  return 0;
}

int VirtualCurveBuilder::validate_nothrow() { return known_virtual_curve_type(m_type) ? 0 : DOCSHAPE_ERR_bad_virtual_curve_type; }

int VirtualCurveBuilder::commit_feature(FEATURE_RECORD** record) {
  // Cleared first, so every failure below leaves the caller a null record.
  if (record != nullptr) *record = nullptr;
  // A builder that already has a feature record is refused, which includes a second commit after
  // one that set a record.
  if (get_frec() != nullptr) return DOCSHAPE_ERR_virtual_curve_edit;
  if (g_virtualCurveService == nullptr || g_virtualCurveService->create == nullptr) return DOCSHAPE_ERR_no_virtual_curve_service;
  FEATURE_RECORD* made = nullptr;
  const int code = g_virtualCurveService->create(this, &made);
  if (code != 0) return code;
  // The service may answer 0 without a record; the commit then succeeds with *record null and the
  // builder's own record unchanged.
  if (made != nullptr) set_frec(made);
  if (record != nullptr) *record = made;
  return 0;
}

// A null part means the work part; without either, nothing is created.
VirtualCurveBuilder* VirtualCurveBuilderFactory::Create(CM_part* cm_part, FEATURE_RECORD* record) {
  // The feature-model part is the document part's own object.
  PART_part* part = cm_part != nullptr ? reinterpret_cast<PART_part*>(cm_part) : CONTEXT_ask_work_part_p();
  if (part == nullptr) return nullptr;
  auto* builder =
      static_cast<VirtualCurveBuilder*>(OM::ObjectFactory::CreateObject(VirtualCurveBuilderClassId, 1, nullptr));
  if (builder != nullptr) builder->init_object(part, record);
  return builder;
}

struct VirtualCurveBuilderLayout {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
  static constexpr size_t revolvedFace = offsetof(VirtualCurveBuilder, m_revolvedFace);
  static constexpr size_t blendFace = offsetof(VirtualCurveBuilder, m_blendFace);
  static constexpr size_t type = offsetof(VirtualCurveBuilder, m_type);
#pragma GCC diagnostic pop
};

}  // namespace ModlCurveJA

namespace {

using ModlCurveJA::VirtualCurveBuilder;
using ModlCurveJA::VirtualCurveBuilderLayout;

const char* const kSchemaNames[] = {"VirtualCurveBuilder", "Vorn::ModlCurveJA::VirtualCurveBuilder"};
constexpr unsigned kSchemaVersion = 0;
int* const kClass = &ModlCurveJA::VirtualCurveBuilderClassId;
const OM::ClassAttributeStruct kAtts[] = {
    OM::MemberAttribute(kClass, &VirtualCurveBuilder::revolvedFaceAttId, "m_revolvedFace", 0x80000000u,
                        VirtualCurveBuilderLayout::revolvedFace, OM::AttFlagTransient, OM::AttTypeTag, 1),
    OM::MemberAttribute(kClass, &VirtualCurveBuilder::blendFaceAttId, "m_blendFace", 0x80000001u,
                        VirtualCurveBuilderLayout::blendFace, OM::AttFlagTransient, OM::AttTypeTag, 1),
    OM::MemberAttribute(kClass, &VirtualCurveBuilder::typeAttId, "m_type", 0x80000002u,
                        VirtualCurveBuilderLayout::type, OM::AttFlagTransient, OM::AttTypeInt, 1),
};

// Defined after kAtts because statics of one file initialise in order. The count 3 must match the
// entries of kAtts.
const DocShape::ClassRegistration g_virtualCurveBuilderRegistration(
    OM::PlatformClass{"Vorn::ModlCurveJA::VirtualCurveBuilder", kClass, 0x80000003u, OM::ClassFlagTransient, 3, kAtts,
                      "Vorn::JAX_FEAT_BUILDER", VirtualCurveBuilder::Create, VirtualCurveBuilder::SizeCallback},
    kSchemaNames, kSchemaVersion);

}  // namespace
}  // namespace Vorn
