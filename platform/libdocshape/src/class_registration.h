#pragma once
// One class of this library registered with the object manager for as long
// as its holder lives.

#include "foundry/registration_kit.h"

namespace Vorn::DocShape {

class ClassRegistration {
 public:
  ClassRegistration(const OM::PlatformClass& c, const char* const schemaNames[2], unsigned schemaVersion)
      : m_registrant(OM::BuildRegistrant(c, schemaNames, schemaVersion)) {}
  ~ClassRegistration() {
    if (m_registrant) OM::ClassRegistrant::Destroy(m_registrant);
  }
  ClassRegistration(const ClassRegistration&) = delete;
  ClassRegistration& operator=(const ClassRegistration&) = delete;

 private:
  OM::ClassRegistrant* m_registrant;
};

}  // namespace Vorn::DocShape
