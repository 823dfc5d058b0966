// Display dimensions of features.

#include <cstddef>
#include <new>

#include "featurebase/dimensions.h"
#include "featurebase/feature_record.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/registration_kit.h"

#include "internal.h"

namespace Vorn {

int DIMENSIONClassId = 0;
int& DIMENSION::ThisClassId = DIMENSIONClassId;
OM::AttributeId DIMENSION::point1AttId, DIMENSION::point2AttId, DIMENSION::point3AttId, DIMENSION::nameAttId,
    DIMENSION::featureAttId, DIMENSION::exp_tagAttId, DIMENSION::kindAttId, DIMENSION::statusAttId;

OM::Object* DIMENSION::Create(void* memory, int type, void* context) {
  return memory ? ::new (memory) DIMENSION(type, context) : nullptr;
}

namespace {

using fb::kSchemaNames;
using fb::kSchemaVersion;
using fb::Att;
using D = DIMENSION;
int* const DC = &DIMENSIONClassId;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
const OM::ClassAttributeStruct kDimension[] = {
    Att(DC, &D::point1AttId, "point1", 1201, offsetof(D, point1), 0, OM::AttTypeDouble, 3),
    Att(DC, &D::point2AttId, "point2", 1202, offsetof(D, point2), 0, OM::AttTypeDouble, 3),
    Att(DC, &D::point3AttId, "point3", 1203, offsetof(D, point3), 0, OM::AttTypeDouble, 3),
    Att(DC, &D::nameAttId, "name", 1204, offsetof(D, name), OM::AttFlagVariable, OM::AttTypeString, 0),
    Att(DC, &D::featureAttId, "feature", 1205, offsetof(D, feature), 0, OM::AttTypeTag, 0),
    Att(DC, &D::exp_tagAttId, "exp_tag", 1206, offsetof(D, exp_tag), 0, OM::AttTypeTag, 0),
    Att(DC, &D::kindAttId, "kind", 1207, offsetof(D, kind), 0, OM::AttTypeInt, 0),
    Att(DC, &D::statusAttId, "status", 1208, offsetof(D, status), 0, OM::AttTypeInt, 0),
};
#pragma GCC diagnostic pop

struct DimensionRegistration {
  OM::ClassRegistrant* registrant = nullptr;
  DimensionRegistration() {
    const OM::PlatformClass c = {"Vorn::DIMENSION", &DIMENSIONClassId, 1200, 0,
                                 sizeof kDimension / sizeof kDimension[0], kDimension, "Vorn::OM::TaggedObject",
                                 DIMENSION::Create, DIMENSION::Size};
    registrant = OM::BuildRegistrant(c, kSchemaNames, kSchemaVersion);
  }
  ~DimensionRegistration() {
    if (registrant) OM::ClassRegistrant::Destroy(registrant);
  }
};
DimensionRegistration g_dimensionRegistration;

}  // namespace
}  // namespace Vorn

extern "C" {

int create_dimensions(Vorn::FEATURE_RECORD* feature, const DIMENSION_descriptor_t* descriptors, int count,
                      void** dimensions) {
  if (feature == nullptr || !OM_valid_pointer(feature)) return FEATBASE_ERR_no_record;
  if (dimensions == nullptr || count < 0 || (count > 0 && descriptors == nullptr)) return FEATBASE_ERR_bad_argument;
  for (int i = 0; i < count; ++i) dimensions[i] = nullptr;
  int made = 0;
  try {
    for (; made < count; ++made) {
      OM_object_t* d = OM_create_object(Vorn::DIMENSIONClassId);
      dimensions[made] = d;
      OM_set_int(d, Vorn::DIMENSION::kindAttId, descriptors[made].kind);
      OM_set_string(d, Vorn::DIMENSION::nameAttId, descriptors[made].name);
      OM_set_tag(d, Vorn::DIMENSION::featureAttId, OM_ask_object_tag(feature));
    }
  } catch (Vorn::Error::Exception& e) {  // the dimensions made go before the kit decides, also when it passes on
    for (int i = 0; i < count; ++i) {
      if (dimensions[i]) OM_delete_object(static_cast<OM_object_t*>(dimensions[i]));
      dimensions[i] = nullptr;
    }
    return Vorn::Error::end_here(e, __FILE__, __LINE__, Vorn::Error::CatchPolicy{Vorn::Error::passes_house, Vorn::Error::reports_none});
  }
  return 0;
}

}  // extern "C"
