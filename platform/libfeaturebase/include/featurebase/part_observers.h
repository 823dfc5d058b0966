#pragma once
// Observers registered with a part's feature model. Each registration is
// told, through its observer's Notify with a FeatureModelNotice, of every
// feature record that enters the part's history or leaves the part. An
// observer may be registered more than once; each registration counts and
// is removed on its own. A registration names the object whose life bounds
// its observer (a builder): once that object is gone the registration is
// dropped and never notified.

#include "featurebase/builder_observers.h"
#include "featurebase/types.h"
#include "foundry/om.h"

namespace Vorn {

struct FeatureModelNotice {
  enum Event { kFeatureAdded = 1, kFeatureDeleted = 2 };
  tag_t part;
  Event event;
  FEATURE_RECORD* record;
};

}  // namespace Vorn

extern "C" {

// A new registration of the observer with the part's feature model: its
// identifier (> 0), or 0 for a part that is no live part, a null observer or
// a holder that is no live tagged object (null: none). A registration ends
// with its holder or its part.
int CM_part_add_observer(tag_t part, Vorn::IGenericObserver* observer, const OM_object_t* holder);
// Removes the registration; an unknown or removed identifier does nothing.
void CM_part_remove_observer(int registration);
// Whether the registration is held (made, not removed, its holder alive).
logical CM_part_has_observer(int registration);
// The live registrations of the observer with the part (any observer: null).
int CM_part_count_observers(tag_t part, const Vorn::IGenericObserver* observer);

}  // extern "C"

namespace Vorn {
namespace fb {
// Tells the part's registrations of a record added to or deleted from it.
void NotifyFeatureModel(tag_t part, FeatureModelNotice::Event event, FEATURE_RECORD* record);
}  // namespace fb
}  // namespace Vorn
