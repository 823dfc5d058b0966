// Registrations of observers with a part's feature model and their notices.

#include "featurebase/part_observers.h"

#include <algorithm>
#include <vector>

#include "document/part.h"

namespace part_observers {

struct Registration {
  int id;
  tag_t part;
  Vorn::IGenericObserver* observer;
  tag_t holder;                    // 0: none
  const OM_object_t* holderObject;  // the holder as registered
};

std::vector<Registration>& Registrations() {
  static auto* all = new std::vector<Registration>();
  return *all;
}
int g_next = 0;

bool IsPart(tag_t part) {
  OM_object_t* o = part ? TAG_ask_pointer_of_tag_checked(part) : nullptr;
  return o && OM_is_subclass(OM_ask_object_class(o), Vorn::PART_partClassId);
}

// A holder or part that was deleted, or rolled back, ends its registrations.
bool Held(const Registration& r) {
  return IsPart(r.part) && (!r.holder || TAG_ask_pointer_of_tag_checked(r.holder) == r.holderObject);
}

void DropGone() {
  auto& all = Registrations();
  all.erase(std::remove_if(all.begin(), all.end(), [](const Registration& r) { return !Held(r); }), all.end());
}

}  // namespace part_observers

extern "C" {

int CM_part_add_observer(tag_t part, Vorn::IGenericObserver* observer, const OM_object_t* holder) {
  using part_observers::Registration;
  if (!observer || !part_observers::IsPart(part)) return 0;
  if (holder && !OM_valid_pointer(holder)) return 0;
  const tag_t h = holder ? OM_ask_object_tag(const_cast<OM_object_t*>(holder)) : 0;
  if (holder && !h) return 0;  // only a tagged object can hold a registration
  part_observers::DropGone();
  const int id = ++part_observers::g_next;
  part_observers::Registrations().push_back(Registration{id, part, observer, h, holder});
  return id;
}

void CM_part_remove_observer(int registration) {
  auto& all = part_observers::Registrations();
  all.erase(std::remove_if(all.begin(), all.end(),
                           [&](const part_observers::Registration& r) { return r.id == registration; }),
            all.end());
}

logical CM_part_has_observer(int registration) {
  part_observers::DropGone();
  const auto& all = part_observers::Registrations();
  return std::any_of(all.begin(), all.end(), [&](const part_observers::Registration& r) { return r.id == registration; });
}

int CM_part_count_observers(tag_t part, const Vorn::IGenericObserver* observer) {
  part_observers::DropGone();
  const auto& all = part_observers::Registrations();
  return static_cast<int>(std::count_if(all.begin(), all.end(), [&](const part_observers::Registration& r) {
    return r.part == part && (!observer || r.observer == observer);
  }));
}

}  // extern "C"

namespace Vorn {
namespace fb {

void NotifyFeatureModel(tag_t part, FeatureModelNotice::Event event, FEATURE_RECORD* record) {
  part_observers::DropGone();
  std::vector<part_observers::Registration> told;
  for (const part_observers::Registration& r : part_observers::Registrations())
    if (r.part == part) told.push_back(r);
  FeatureModelNotice notice{part, event, record};
  // An observer may remove registrations while it is told: each is told
  // only while it is still held.
  for (const part_observers::Registration& r : told) {
    if (!CM_part_has_observer(r.id)) continue;
    r.observer->Notify(&notice);
  }
}

}  // namespace fb
}  // namespace Vorn
