// The parameter base class: what every feature's parameters answer unless
// their class overrides it.

#include "featurebase/feature_parms.h"

#include "foundry/memory.h"

namespace Vorn {

int FEATURE_PARMSClassId = 0;
int& FEATURE_PARMS::ThisClassId = FEATURE_PARMSClassId;

const char* FEATURE_PARMS::ThisClassName() { return "Vorn::FEATURE_PARMS"; }

FEATURE_PARMS::FEATURE_PARMS(int memoryType, void* context) : OM::SubObject(memoryType, context) {}

FEATURE_PARMS::~FEATURE_PARMS() = default;

OM::Object* FEATURE_PARMS::CreateFEATURE_PARMSCallback(void* memory, int memoryType, void* context) {
  if (memory == nullptr) return nullptr;
  return ::new (memory) FEATURE_PARMS(memoryType, context);
}

size_t FEATURE_PARMS::SizeCallback(void*) { return sizeof(FEATURE_PARMS); }

char* FEATURE_PARMS::ask_name_prefix() { return SM_string_copy_persistent("Feature"); }

char* FEATURE_PARMS::ask_journal_class_name() { return SM_string_copy("Features.Feature"); }

void FEATURE_PARMS::ask_icon(const char** icon) {
  if (icon) *icon = "feature";
}

void FEATURE_PARMS::ask_category(int* category) {
  if (category) *category = 0;
}

bool FEATURE_PARMS::CanFeatureBeEdited() { return true; }

bool FEATURE_PARMS::CanFeatureBeDeleted() { return true; }

void FEATURE_PARMS::CanFeatureBePatterned(ModlFeature::PatternSupportModes&) const {}

bool FEATURE_PARMS::AllowEditInNoHistory() { return false; }

// Without parts of their own yet, no reference can lie in another part.
bool FEATURE_PARMS::DetectIpReferences() const { return false; }

void FEATURE_PARMS::ask_kbe_attributes(int*, unsigned int**, int**) {}

int FEATURE_PARMS::ask_kbe_attribute_value(unsigned int, OM::Object*) { return 0; }

int FEATURE_PARMS::set_kbe_attribute_value(unsigned int, OM::Object*) { return 0; }

void FEATURE_PARMS::convert_parms(FEATURE_PARMS*, FEATURE_RECORD*, FEATURE_RECORD*) {}

}  // namespace Vorn
