// The sketch builders' two registrations with the feature model of their
// part, made at initialisation and removed by commit and destruction, and
// their registration with the part's link repository.

#include <map>
#include <memory>

#include "document/link_repository.h"
#include "document/part.h"
#include "featurebase/part_observers.h"
#include "foundry/om.h"
#include "sketch/builders/sketch_builder_internal.h"

namespace Vorn {
namespace SketchJA {

namespace sketch_part_registrations {

// The builders stand registered only to be known to the part's feature
// model while they live; its notices ask nothing of them.
class PartObserver final : public IGenericObserver {
 public:
  void Notify(void*) override {}
};

struct Registrations {
  PartObserver observer;
  tag_t part = NULL_TAG;
  int ids[2] = {0, 0};
};

// By builder; an entry's observer keeps its address while the entry lives.
std::map<const OM::Object*, std::unique_ptr<Registrations>>& All() {
  static auto* all = new std::map<const OM::Object*, std::unique_ptr<Registrations>>();
  return *all;
}

Registrations* Of(const OM::Object* builder) {
  const auto it = All().find(builder);
  return it == All().end() ? nullptr : it->second.get();
}

}  // namespace sketch_part_registrations

namespace sketch_builder {

void register_with_part(const OM::Object* builder, tag_t part, int which) {
  using namespace sketch_part_registrations;
  if (!builder || !part || (which != 0 && which != 1)) return;
  Registrations* r = Of(builder);
  if (r && r->part != part) {
    unregister_from_part(builder, 0);
    unregister_from_part(builder, 1);
    r = Of(builder);
  }
  if (!r) {
    auto made = std::make_unique<Registrations>();
    made->part = part;
    r = made.get();
    All()[builder] = std::move(made);
  }
  if (r->ids[which] && CM_part_has_observer(r->ids[which])) return;
  r->ids[which] = CM_part_add_observer(part, &r->observer, builder);
}

void unregister_from_part(const OM::Object* builder, int which) {
  using namespace sketch_part_registrations;
  Registrations* r = Of(builder);
  if (!r || (which != 0 && which != 1)) return;
  CM_part_remove_observer(r->ids[which]);
  r->ids[which] = 0;
  if (!r->ids[0] && !r->ids[1]) All().erase(builder);
}

bool registered_with_part(const OM::Object* builder, int which) {
  const sketch_part_registrations::Registrations* r = sketch_part_registrations::Of(builder);
  return r && (which == 0 || which == 1) && r->ids[which] && CM_part_has_observer(r->ids[which]);
}

tag_t registered_part(const OM::Object* builder) {
  const sketch_part_registrations::Registrations* r = sketch_part_registrations::Of(builder);
  return r ? r->part : NULL_TAG;
}

void register_links(const OM::Object* builder, tag_t part) {
  if (part && !Part::LinkRepository::Of(builder)) Part::LinkRepository::Register(builder, part);
}

int embed_links(const OM::Object* builder, const FEATURE_RECORD* feature) {
  Part::LinkRepository* links = Part::LinkRepository::Of(builder);
  return links && feature && !links->GetLinks().empty() ? links->EmbedLinks(OM_ask_object_tag(feature)) : 0;
}

void remove_unused_links(const OM::Object* builder) {
  if (Part::LinkRepository* links = Part::LinkRepository::Of(builder)) links->RemoveUnusedLinks();
  Part::LinkRepository::Unregister(builder);
}

}  // namespace sketch_builder
}  // namespace SketchJA
}  // namespace Vorn
