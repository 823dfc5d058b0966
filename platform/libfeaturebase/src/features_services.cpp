// What the services base does when a feature family adds nothing.

#include "featurebase/features_services.h"

namespace Vorn {

int FEATURES_SERVICES::create_body(int, int* out) {
  if (out) *out = 0;
  return 0;
}

int FEATURES_SERVICES::apply(int, int, int, OM::Set*) { return 0; }

}  // namespace Vorn
