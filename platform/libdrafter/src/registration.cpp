// Registers the constraint classes (schema DRAFTER) at load.

#include <cstddef>

#include "drafter/cs2.h"
#include "foundry/registration_kit.h"

namespace Vorn {
namespace Drafter {

namespace {

const char* const kSchemaNames[] = {"DRAFTER", "Vorn::DRAFTER"};
constexpr unsigned kTransient = 0x80000000u;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
using H = CS2_helped_constraint;
int* const HC = &CS2_helped_constraintClassId;
const OM::ClassAttributeStruct kHelped[] = {
    OM::MemberAttribute(HC, &H::help_pointAttId, "help_point", kTransient + 1, offsetof(H, help_point),
                        OM::AttFlagTransient, OM::AttTypeDouble, 6),
    OM::MemberAttribute(HC, &H::help_parameterAttId, "help_parameter", kTransient + 2, offsetof(H, help_parameter),
                        OM::AttFlagTransient, OM::AttTypeDouble, 2),
    OM::MemberAttribute(HC, &H::has_help_pointAttId, "has_help_point", kTransient + 3, offsetof(H, has_help_point),
                        OM::AttFlagTransient, OM::AttTypeInt, 0),
    OM::MemberAttribute(HC, &H::has_help_parameterAttId, "has_help_parameter", kTransient + 4,
                        offsetof(H, has_help_parameter), OM::AttFlagTransient, OM::AttTypeInt, 0),
};
#pragma GCC diagnostic pop

}  // namespace

struct DrafterRegistration {
  static constexpr int kCount = 2;
  OM::ClassRegistrant* registrants[kCount] = {};

  DrafterRegistration() {
    constexpr unsigned T = OM::ClassFlagTransient;
    const OM::PlatformClass classes[kCount] = {
        {"Vorn::CS2_constraint", &CS2_constraintClassId, kTransient + 12, T, 0, nullptr, "Vorn::OM::TaggedObject",
         CS2_constraint::Create, CS2_constraint::Size},
        {"Vorn::CS2_helped_constraint", &CS2_helped_constraintClassId, kTransient + 13, T, 4, kHelped,
         "Vorn::CS2_constraint", CS2_helped_constraint::Create, CS2_helped_constraint::Size},
    };
    for (int i = 0; i < kCount; ++i) registrants[i] = OM::BuildRegistrant(classes[i], kSchemaNames, 1);
  }
  ~DrafterRegistration() {
    for (int i = kCount - 1; i >= 0; --i)
      if (registrants[i]) OM::ClassRegistrant::Destroy(registrants[i]);
  }
};

namespace {
DrafterRegistration g_registration;
}

}  // namespace Drafter
}  // namespace Vorn
