// Links between parts and the referencers' link repositories.

#include "document/link_repository.h"

#include <algorithm>
#include <map>
#include <memory>
#include <new>
#include <string>

#include "document/part.h"
#include "foundry/file.h"
#include "foundry/memory.h"
#include "internal.h"

namespace Vorn {

int LinkClassId = 0;
int& Link::ThisClassId = LinkClassId;
OM::AttributeId Link::sourcePartAttId, Link::sourceIdAttId, Link::featureAttId;

OM::Object* Link::Create(void* memory, int type, void* context) {
  return memory ? ::new (memory) Link(type, context) : nullptr;
}

}  // namespace Vorn

using namespace Vorn;
using namespace Vorn::Doc;

namespace link_repository {

// A registration: the referencer's tag (its liveness checked at each ask)
// and its repository.
struct Entry {
  tag_t referencer = 0;
  std::unique_ptr<Part::LinkRepository> repository;
};

std::map<const OM::Object*, Entry>& Entries() {
  static auto* entries = new std::map<const OM::Object*, Entry>();
  return *entries;
}

bool LiveTagged(const OM::Object* object, tag_t tag) {
  return object && tag && TAG_ask_pointer_of_tag(tag) == object;
}

Link* LiveLink(tag_t tag) { return Live<Link>(tag); }

std::string NameOf(const PART_part* part) {
  const char* name = part ? OM_ask_string(part, PART_part::nameAttId) : nullptr;
  return name ? name : "";
}

PART_part* PartOf(const OM::Object* object) { return PartOfFile(OM_ask_file_of_object(object)); }

// A feature holds a link when it is a live object of the link's part.
bool Held(const Link* link) {
  OM::Object* feature = link->feature ? TAG_ask_pointer_of_tag(link->feature) : nullptr;
  return feature && LivePointerOfClass(feature, OM::TaggedObjectClassId) &&
         OM_ask_file_of_object(feature) == OM_ask_file_of_object(link);
}

std::vector<Link*> LinksOfPart(const PART_part* part) {
  std::vector<Link*> out;
  for (OM::Object* o : ObjectsOfPart(part))
    if (OM_is_subclass(o->GetClassId(), LinkClassId)) out.push_back(static_cast<Link*>(o));
  return out;
}

}  // namespace link_repository

namespace Vorn {
namespace Part {

LinkRepository* LinkRepository::Register(const OM::Object* referencer, tag_t part) {
  using namespace link_repository;
  const tag_t tag = referencer ? OM_ask_object_tag(referencer) : 0;
  if (!LiveTagged(referencer, tag) || !Live<PART_part>(part)) return nullptr;
  Entry& e = Entries()[referencer];
  if (e.referencer != tag || !e.repository || e.repository->GetPart() != part) {
    e.referencer = tag;
    e.repository = std::make_unique<LinkRepository>(part);
  }
  return e.repository.get();
}

LinkRepository* LinkRepository::Of(const OM::Object* referencer) {
  using namespace link_repository;
  const auto it = Entries().find(referencer);
  if (it == Entries().end()) return nullptr;
  if (!LiveTagged(referencer, it->second.referencer)) {  // a referencer gone, its address reused
    Entries().erase(it);
    return nullptr;
  }
  return it->second.repository.get();
}

void LinkRepository::Unregister(const OM::Object* referencer) { link_repository::Entries().erase(referencer); }

int LinkRepository::CreateLink(tag_t source, tag_t* link) {
  using namespace link_repository;
  if (link) *link = 0;
  PART_part* own = Live<PART_part>(m_part);
  if (!own) return LINK_ERR_no_part;
  OM::Object* object = source ? TAG_ask_pointer_of_tag(source) : nullptr;
  if (!object || !LivePointerOfClass(object, OM::TaggedObjectClassId)) return LINK_ERR_bad_source;
  PART_part* from = PartOf(object);
  if (!from) return LINK_ERR_bad_source;
  if (from == own) return LINK_ERR_same_part;
  const unsigned id = TAG_ask_sub_file_id_of_tag(source);
  const std::string name = NameOf(from);
  for (tag_t t : GetLinks()) {
    const Link* l = LiveLink(t);
    const char* stored = OM_ask_string(l, Link::sourcePartAttId);
    if (static_cast<unsigned>(l->sourceId) == id && name == (stored ? stored : "")) {
      if (link) *link = t;
      return 0;
    }
  }
  const tag_t made = InPart(own, [&] {
    auto* l = static_cast<Link*>(OM_create_object(LinkClassId));
    OM_set_string(l, Link::sourcePartAttId, name.c_str());
    OM_set_int(l, Link::sourceIdAttId, static_cast<int>(id));
    return l->GetTag();
  });
  m_links.push_back(made);
  if (link) *link = made;
  Tell(LinkNotice::kLinkCreated, made);
  return 0;
}

std::vector<tag_t> LinkRepository::GetLinks() const {
  std::vector<tag_t> out;
  for (tag_t t : m_links)
    if (link_repository::LiveLink(t)) out.push_back(t);
  return out;
}

int LinkRepository::EmbedLinks(tag_t feature) {
  PART_part* own = Live<PART_part>(m_part);
  OM::Object* object = feature ? TAG_ask_pointer_of_tag(feature) : nullptr;
  if (!own || !object || !LivePointerOfClass(object, OM::TaggedObjectClassId) ||
      link_repository::PartOf(object) != own)
    return LINK_ERR_bad_feature;
  for (tag_t t : GetLinks()) {
    Link* l = link_repository::LiveLink(t);
    if (link_repository::Held(l)) continue;
    OM_set_tag(l, Link::featureAttId, feature);
    Tell(LinkNotice::kLinkEmbedded, t);
  }
  return 0;
}

int LinkRepository::RemoveUnusedLinks() {
  int removed = 0;
  for (tag_t t : GetLinks()) {
    Link* l = link_repository::LiveLink(t);
    if (link_repository::Held(l)) continue;
    OM_delete_object(l);
    ++removed;
    Tell(LinkNotice::kLinkRemoved, t);
  }
  // Removed links stay listed: an undo brings them back to the repository.
  return removed;
}

void LinkRepository::AddObserver(ILinkObserver* observer) {
  if (observer) m_observers.push_back(observer);
}

void LinkRepository::RemoveObserver(ILinkObserver* observer) {
  m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer), m_observers.end());
}

void LinkRepository::Tell(LinkNotice::Event event, tag_t link) const {
  const LinkNotice notice{event, m_part, link};
  // A copy: an observer may remove itself while told.
  const std::vector<ILinkObserver*> observers = m_observers;
  for (ILinkObserver* o : observers) o->Notify(notice);
}

}  // namespace Part
}  // namespace Vorn

extern "C" {

tag_t* LINK_ask_links_of_part(tag_t part, int* count) {
  if (count) *count = 0;
  const std::vector<Link*> links = link_repository::LinksOfPart(Live<PART_part>(part));
  if (links.empty()) return nullptr;
  auto* out = static_cast<tag_t*>(SM_alloc(links.size() * sizeof(tag_t)));
  for (size_t i = 0; i < links.size(); ++i) out[i] = links[i]->GetTag();
  if (count) *count = static_cast<int>(links.size());
  return out;
}

tag_t LINK_ask_source(tag_t tag) {
  using namespace link_repository;
  const Link* l = LiveLink(tag);
  if (!l) return 0;
  const char* name = OM_ask_string(l, Link::sourcePartAttId);
  const PART_part* own = PartOf(l);
  if (!name) return 0;
  // Of parts with the name, the one opened last.
  PART_part* from = nullptr;
  for (OM::Object* o : AllPartObjects())
    if (OM_is_subclass(o->GetClassId(), PART_partClassId) && o != own && NameOf(static_cast<PART_part*>(o)) == name)
      from = static_cast<PART_part*>(o);
  if (from)
    for (OM::Object* m : ObjectsOfPart(from))
      if (TAG_ask_sub_file_id_of_tag(m->GetTag()) == static_cast<unsigned>(l->sourceId)) return m->GetTag();
  return 0;
}

tag_t LINK_ask_feature(tag_t tag) {
  const Link* l = link_repository::LiveLink(tag);
  return l && link_repository::Held(l) ? l->feature : 0;
}

int LINK_remove_unused_links(tag_t part, int* removed) {
  if (removed) *removed = 0;
  PART_part* p = Live<PART_part>(part);
  if (!p) return PART_ERR_no_part;
  int n = 0;
  for (Link* l : link_repository::LinksOfPart(p))
    if (!link_repository::Held(l)) {
      OM_delete_object(l);
      ++n;
    }
  if (removed) *removed = n;
  return 0;
}

}  // extern "C"
