// Placement of a feature on a face: update notification of its transform
// parameters.

#include "vorn/LINK_FACE_PARMS.h"

// A change of the second face does not move the placed feature.
void Vorn::LINK_FACE_PARMS::implement_notify_on_update(Vorn::OM::MethodicObject*, Vorn::OM::AttributeId,
                                                       Vorn::OM::MethodicObject* changed, Vorn::OM::ChangedFlags,
                                                       logical* result) {
  if (result && changed && face_ref2 && static_cast<Vorn::OM::Object*>(changed) == face_ref2) *result = false;
}
