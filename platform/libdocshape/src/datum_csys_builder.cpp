// The datum coordinate system builder: its frame, the feature it edits and
// the commit through the datum library's feature service.

#include "docshape/datum_csys_builder.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <new>

#include "document/es.h"
#include "document/part.h"
#include "document/update.h"
#include "featurebase/feature_record.h"
#include "foundry/memory.h"
#include "foundry/registration_kit.h"
#include "numerics/mtx3.h"
#include "scribe/interfaces.h"
#include "shapes/csystem.h"

namespace Vorn {

int DATUM_CSYS_BUILDERClassId = 0;
int& DATUM_CSYS_BUILDER::ThisClassId = DATUM_CSYS_BUILDERClassId;
OM::AttributeId DATUM_CSYS_BUILDER::originAttId, DATUM_CSYS_BUILDER::matrixAttId;

namespace {

const DATUM_CSYS_BUILDER_feature_service_s* g_service = nullptr;

// The coordinate system of a datum coordinate system feature, read by the
// attribute name of the library's parameter class; 0 for other records.
tag_t csys_of_feature(FEATURE_RECORD* record) {
  const char* type = record != nullptr ? FREC_ask_type(record) : nullptr;
  if (type == nullptr || std::strcmp(type, "DATUM_CSYS") != 0) return NULL_TAG;
  OM::Object* parms = FREC_ask_parms(record);
  const int class_id = OM_ask_class_id_of_name("Vorn::DATUM_CSYS_PARMS");
  if (parms == nullptr || class_id == 0 || !OM_is_subclass(parms->GetClassId(), class_id)) return NULL_TAG;
  const OM::AttributeId csys = OM::ClassRegistrant::Name2AttributeId(class_id, "csys", false);
  return csys.IsValid() ? OM_ask_tag(parms, csys) : NULL_TAG;
}

bool moved(const double* a, const double* b, int n) {
  double d = 0;
  for (int i = 0; i < n; ++i) d += (a[i] - b[i]) * (a[i] - b[i]);
  return d > 1e-20;
}

// A coordinate system following a fixed xform of the frame, in the part.
int make_csys(tag_t part, const double origin[3], const double matrix[9], tag_t* csys) {
  using JAM::ClassInitializer;
  *csys = NULL_TAG;
  auto* xforms =
      static_cast<JAM::XformCollection_Interface*>(ClassInitializer::GetUnjournalledInterface("XformCollection"));
  tag_t xform = NULL_TAG;
  if (const int code = xforms->CreateXform(part, origin, matrix, 1, 1.0, &xform)) return code;
  auto* systems = static_cast<JAM::CoordinateSystemCollection_Interface*>(
      ClassInitializer::GetUnjournalledInterface("CoordinateSystemCollection"));
  const int code = systems->CreateCoordinateSystem(part, xform, 1, csys);
  if (code != 0 || *csys == NULL_TAG) {
    UPDATE_log_entity_to_delete(xform);
    *csys = NULL_TAG;
    return code != 0 ? code : JAM_ERR_no_automation_class;
  }
  return 0;
}

}  // namespace

void DATUM_CSYS_BUILDER_register_feature_service(const DATUM_CSYS_BUILDER_feature_service_s* service) {
  g_service = service;
}

OM::Object* DATUM_CSYS_BUILDER::Create(void* memory, int memoryType, void* context) {
  return memory ? ::new (memory) DATUM_CSYS_BUILDER(memoryType, context) : nullptr;
}
size_t DATUM_CSYS_BUILDER::SizeCallback(void*) { return sizeof(DATUM_CSYS_BUILDER); }

char* DATUM_CSYS_BUILDER::ask_journal_class_name() { return SM_string_copy("DatumCsysBuilder"); }

void DATUM_CSYS_BUILDER::init_new_csys() {
  double origin[3], matrix[9];
  WCS_ask_origin(origin);
  WCS_ask_matrix(matrix);
  OM__log(this);
  std::memcpy(m_origin, origin, sizeof m_origin);
  std::memcpy(m_matrix, matrix, sizeof m_matrix);
}

void DATUM_CSYS_BUILDER::GetOrigin(double origin[3]) const { std::memcpy(origin, m_origin, sizeof m_origin); }

void DATUM_CSYS_BUILDER::SetOrigin(const double origin[3]) {
  OM__log(this);
  std::memcpy(m_origin, origin, sizeof m_origin);
}

void DATUM_CSYS_BUILDER::GetMatrix(double matrix[9]) const { std::memcpy(matrix, m_matrix, sizeof m_matrix); }

int DATUM_CSYS_BUILDER::SetMatrix(const double matrix[9]) {
  if (matrix == nullptr || !MTX3_is_ortho_normal(matrix)) return DOCSHAPE_ERR_bad_frame;
  OM__log(this);
  std::memcpy(m_matrix, matrix, sizeof m_matrix);
  return 0;
}

int DATUM_CSYS_BUILDER::edit_feature(FEATURE_RECORD* record) {
  const tag_t csys = csys_of_feature(record);
  if (csys == NULL_TAG) return 0;
  double origin[3], matrix[9];
  if (ES_ask_csys_origin(csys, origin) != 0 || ES_ask_matrix_values_of_entity(csys, matrix) != 0) return 0;
  set_frec(record);
  OM__log(this);
  std::memcpy(m_origin, origin, sizeof m_origin);
  std::memcpy(m_matrix, matrix, sizeof m_matrix);
  return 0;
}

int DATUM_CSYS_BUILDER::commit_feature(FEATURE_RECORD** record) {
  if (record != nullptr) *record = nullptr;
  if (g_service == nullptr || g_service->create == nullptr || g_service->edit == nullptr)
    return DOCSHAPE_ERR_no_feature_service;
  FEATURE_RECORD* feature = get_frec();
  if (feature != nullptr) {
    const tag_t current = csys_of_feature(feature);
    double origin[3], matrix[9];
    if (current != NULL_TAG && ES_ask_csys_origin(current, origin) == 0 &&
        ES_ask_matrix_values_of_entity(current, matrix) == 0 && !moved(origin, m_origin, 3) &&
        !moved(matrix, m_matrix, 9)) {
      if (record != nullptr) *record = feature;
      return 0;
    }
  }
  const tag_t part = feature != nullptr ? PART_ask_part_of_object(OM_ask_object_tag(feature)) : CONTEXT_ask_work_part();
  tag_t csys = NULL_TAG;
  if (const int code = make_csys(part, m_origin, m_matrix, &csys)) return code;
  const tag_t xform = CSYSTEM_ask_xform(csys);
  int code = 0;
  if (feature != nullptr) {
    code = g_service->edit(csys, feature);
  } else {
    code = g_service->create(csys, &feature);
    if (code == 0 && feature == nullptr) code = JAM_ERR_no_automation_class;
    if (code == 0) set_frec(feature);
  }
  if (code != 0) {
    UPDATE_log_entity_to_delete(csys);
    if (xform != NULL_TAG) UPDATE_log_entity_to_delete(xform);
    return code;
  }
  if (record != nullptr) *record = feature;
  return 0;
}

DATUM_CSYS_BUILDER* DATUM_CSYS_BUILDERFactory::object(CM_part* cm_part) {
  // The feature-model part is the document part's own object.
  PART_part* part = cm_part != nullptr ? reinterpret_cast<PART_part*>(cm_part) : CONTEXT_ask_work_part_p();
  if (part == nullptr) return nullptr;
  auto* builder =
      static_cast<DATUM_CSYS_BUILDER*>(OM::ObjectFactory::CreateObject(DATUM_CSYS_BUILDERClassId, 1, nullptr));
  if (builder != nullptr) builder->init_object(part, nullptr);
  return builder;
}

struct DatumCsysBuilderLayout {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
  static constexpr size_t origin = offsetof(DATUM_CSYS_BUILDER, m_origin);
  static constexpr size_t matrix = offsetof(DATUM_CSYS_BUILDER, m_matrix);
#pragma GCC diagnostic pop
};

namespace {

const char* const kCsysBuilderSchemaNames[] = {"DATUM_CSYS_BUILDER", "Vorn::DATUM_CSYS_BUILDER"};
constexpr unsigned kCsysBuilderSchemaVersion = 0;
int* const kCsysBuilderClass = &DATUM_CSYS_BUILDERClassId;
const OM::ClassAttributeStruct kCsysBuilderAtts[] = {
    OM::MemberAttribute(kCsysBuilderClass, &DATUM_CSYS_BUILDER::originAttId, "m_origin", 0x80000002u,
                        DatumCsysBuilderLayout::origin, OM::AttFlagTransient, OM::AttTypeDouble, 3),
    OM::MemberAttribute(kCsysBuilderClass, &DATUM_CSYS_BUILDER::matrixAttId, "m_matrix", 0x80000003u,
                        DatumCsysBuilderLayout::matrix, OM::AttFlagTransient, OM::AttTypeDouble, 9),
};

struct CsysBuilderRegistration {
  OM::ClassRegistrant* registrant = nullptr;
  CsysBuilderRegistration() {
    const OM::PlatformClass c{"Vorn::DATUM_CSYS_BUILDER",
                              &DATUM_CSYS_BUILDERClassId,
                              0x80000001u,
                              OM::ClassFlagTransient,
                              2,
                              kCsysBuilderAtts,
                              "Vorn::JAX_FEAT_BUILDER",
                              DATUM_CSYS_BUILDER::Create,
                              DATUM_CSYS_BUILDER::SizeCallback};
    registrant = OM::BuildRegistrant(c, kCsysBuilderSchemaNames, kCsysBuilderSchemaVersion);
  }
  ~CsysBuilderRegistration() {
    if (registrant) OM::ClassRegistrant::Destroy(registrant);
  }
};

CsysBuilderRegistration g_csysBuilderRegistration;

}  // namespace
}  // namespace Vorn
