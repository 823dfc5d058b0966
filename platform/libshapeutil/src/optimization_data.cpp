// The optimisation factors record of curve features, class 100 of schema
// SHAPEUTIL.

#include "shapeutil/optimization_data.h"

#include <cstddef>
#include <new>

#include "foundry/registration_kit.h"

// Registers a small persistent record of two tolerance factors and provides its setters. The
// registration at load connects the attribute ids to the members through the table, and the
// setters write through those ids, so they depend on registration having run.
int OptimizationDataClassId = 0;

namespace Vorn {
namespace ModlUtils {

int& OptimizationData::ThisClassId = OptimizationDataClassId;
OM::AttributeId OptimizationData::m_distanceToleranceFactorAttId, OptimizationData::m_angleToleranceFactorAttId;

OM::Object* OptimizationData::Create(void* memory, int type, void* context) {
  return memory ? ::new (memory) OptimizationData(type, context) : nullptr;
}

// Writing through OM_set_real, not to the member directly, is what gets the change logged for
// undo. An unchanged value is skipped and so causes no logging.
void OptimizationData::SetDistanceToleranceFactor(double factor) {
  if (factor != m_distanceToleranceFactor) OM_set_real(this, m_distanceToleranceFactorAttId, factor);
}

void OptimizationData::SetAngleToleranceFactor(double factor) {
  if (factor != m_angleToleranceFactor) OM_set_real(this, m_angleToleranceFactorAttId, factor);
}

namespace {

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
// The offsets are taken outside the class, so the two members have to stay public. Names, numbers
// and types here must match the saved form of the record.
const OM::ClassAttributeStruct kOptimizationData[] = {
    OM::MemberAttribute(&OptimizationDataClassId, &OptimizationData::m_distanceToleranceFactorAttId,
                        "m_distanceToleranceFactor", 101, offsetof(OptimizationData, m_distanceToleranceFactor), 0u,
                        OM::AttTypeDouble, 0u),
    OM::MemberAttribute(&OptimizationDataClassId, &OptimizationData::m_angleToleranceFactorAttId,
                        "m_angleToleranceFactor", 102, offsetof(OptimizationData, m_angleToleranceFactor), 0u,
                        OM::AttTypeDouble, 0u),
};
#pragma GCC diagnostic pop

struct OptimizationDataRegistration {
  OM::ClassRegistrant* registrant = nullptr;
  OptimizationDataRegistration() {
    static const char* const schemaNames[] = {"SHAPEUTIL", "Vorn::SHAPEUTIL"};
    // The 2 is the length of the table above and must change with it.
    const OM::PlatformClass c{"Vorn::ModlUtils::OptimizationData", &OptimizationDataClassId, 100, OM::ClassFlagSubObject,
                              2, kOptimizationData, "Vorn::OM::SubObject", OptimizationData::Create,
                              OptimizationData::Size};
    registrant = OM::BuildRegistrant(c, schemaNames, 1u);
  }
  ~OptimizationDataRegistration() {
    if (registrant) OM::ClassRegistrant::Destroy(registrant);
  }
};
// Its constructor registers the class when the library loads, and its destructor removes it at
// unload.
OptimizationDataRegistration g_optimizationDataRegistration;

}  // namespace

}  // namespace ModlUtils
}  // namespace Vorn
