// Rule values, instances and links: transient object-manager classes whose
// texts, items, tags and rules are kept beside them, keyed by address
// (objects never move).

#include <map>
#include <memory>

#include "foundry/errors.h"
#include "foundry/memory.h"
#include "kelp/klink.h"
#include "kelp_state.h"

namespace Vorn {
namespace Kelp {

State& state() {
  static State s;
  return s;
}

}  // namespace Kelp

namespace {

using Kelp::state;

template <class T>
T* make() {
  return static_cast<T*>(OM_create_object(T::ThisClassId));
}

Kelp::Payload& payload(const void* object) { return state().payloads[object]; }

const Kelp::Payload* findPayload(const void* object) {
  auto it = state().payloads.find(object);
  return it == state().payloads.end() ? nullptr : &it->second;
}

const std::string kEmpty;
const std::vector<tag_t> kNoTags;

}  // namespace

namespace IM {

int InstanceValue::Kind() const {
  const Kelp::Payload* p = findPayload(this);
  if (p != nullptr && p->kind >= 0) return p->kind;
  if (dynamic_cast<const ListInstanceValue*>(this)) return KLINK_KIND_list;
  if (dynamic_cast<const BooleanInstanceValue*>(this)) return KLINK_KIND_boolean;
  if (dynamic_cast<const IntegerInstanceValue*>(this)) return KLINK_KIND_integer;
  if (dynamic_cast<const NumberInstanceValue*>(this)) return KLINK_KIND_number;
  if (dynamic_cast<const NameInstanceValue*>(this)) return KLINK_KIND_name;
  if (dynamic_cast<const StringInstanceValue*>(this)) return KLINK_KIND_string;
  if (dynamic_cast<const PointInstanceValue*>(this)) return KLINK_KIND_point;
  if (dynamic_cast<const VectorInstanceValue*>(this)) return KLINK_KIND_vector;
  return KLINK_KIND_object;
}

void InstanceValue::cascade_destroy() {
  auto it = state().payloads.find(this);
  if (it != state().payloads.end()) {
    std::vector<OM::Object*> items = std::move(it->second.items);
    state().payloads.erase(it);
    for (OM::Object* item : items) OM_delete_object(item);
  }
  OM::TaggedObject::cascade_destroy();
}

ListInstanceValue* ListInstanceValue::Create() { return make<ListInstanceValue>(); }
void ListInstanceValue::Append(InstanceValue* item) {
  if (item != nullptr) payload(this).items.push_back(item);
}
int ListInstanceValue::Count() const {
  const Kelp::Payload* p = findPayload(this);
  return p != nullptr ? static_cast<int>(p->items.size()) : 0;
}
InstanceValue* ListInstanceValue::Item(int index) const {
  const Kelp::Payload* p = findPayload(this);
  if (p == nullptr || index < 0 || index >= static_cast<int>(p->items.size())) return nullptr;
  return static_cast<InstanceValue*>(p->items[static_cast<size_t>(index)]);
}

BooleanInstanceValue* BooleanInstanceValue::Create(bool value) {
  BooleanInstanceValue* v = make<BooleanInstanceValue>();
  v->Set(value);
  return v;
}
IntegerInstanceValue* IntegerInstanceValue::Create(int value) {
  IntegerInstanceValue* v = make<IntegerInstanceValue>();
  v->Set(value);
  return v;
}
NumberInstanceValue* NumberInstanceValue::Create(double value) {
  NumberInstanceValue* v = make<NumberInstanceValue>();
  v->Set(value);
  return v;
}

NameInstanceValue* NameInstanceValue::Create(const char* text) {
  NameInstanceValue* v = make<NameInstanceValue>();
  v->Set(text);
  return v;
}
const std::string& NameInstanceValue::Text() const {
  const Kelp::Payload* p = findPayload(this);
  return p != nullptr ? p->text : kEmpty;
}
void NameInstanceValue::Set(const char* text) { payload(this).text = text != nullptr ? text : ""; }

StringInstanceValue* StringInstanceValue::Create(const char* text, int kind) {
  StringInstanceValue* v = make<StringInstanceValue>();
  v->Set(text);
  payload(v).kind = kind;
  return v;
}
const std::string& StringInstanceValue::Text() const {
  const Kelp::Payload* p = findPayload(this);
  return p != nullptr ? p->text : kEmpty;
}
void StringInstanceValue::Set(const char* text) { payload(this).text = text != nullptr ? text : ""; }

PointInstanceValue* PointInstanceValue::Create(const double value[3]) {
  PointInstanceValue* v = make<PointInstanceValue>();
  v->Set(value);
  return v;
}
void PointInstanceValue::Set(const double value[3]) {
  for (int i = 0; i < 3; ++i) m_value[i] = value != nullptr ? value[i] : 0.0;
}
VectorInstanceValue* VectorInstanceValue::Create(const double value[3]) {
  VectorInstanceValue* v = make<VectorInstanceValue>();
  v->Set(value);
  return v;
}
void VectorInstanceValue::Set(const double value[3]) {
  for (int i = 0; i < 3; ++i) m_value[i] = value != nullptr ? value[i] : 0.0;
}

ObjectInstanceValue* ObjectInstanceValue::Create(int count, const tag_t* tags) {
  ObjectInstanceValue* v = make<ObjectInstanceValue>();
  v->Set(count, tags);
  return v;
}
const std::vector<tag_t>& ObjectInstanceValue::Tags() const {
  const Kelp::Payload* p = findPayload(this);
  return p != nullptr ? p->tags : kNoTags;
}
void ObjectInstanceValue::Set(int count, const tag_t* tags) {
  std::vector<tag_t>& t = payload(this).tags;
  t.clear();
  for (int i = 0; tags != nullptr && i < count; ++i) t.push_back(tags[i]);
}

Instance* Instance::Create(const char* className) {
  Instance* instance = make<Instance>();
  payload(instance).classToken = DFK_get_token(className);
  return instance;
}
unsigned Instance::ClassToken() const {
  const Kelp::Payload* p = findPayload(this);
  return p != nullptr ? p->classToken : 0u;
}
void Instance::SetRuleValue(const char* rule, InstanceValue* value) {
  unsigned token = DFK_get_token(rule);
  if (token == 0) return;
  std::map<unsigned, OM::Object*>& rules = payload(this).rules;
  auto it = rules.find(token);
  if (it != rules.end()) {
    OM::Object* old = it->second;
    rules.erase(it);
    if (old != value) OM_delete_object(old);
  }
  if (value != nullptr) rules[token] = value;
}
InstanceValue* Instance::RuleValue(unsigned token) const {
  const Kelp::Payload* p = findPayload(this);
  if (p == nullptr) return nullptr;
  auto it = p->rules.find(token);
  return it == p->rules.end() ? nullptr : static_cast<InstanceValue*>(it->second);
}
void Instance::cascade_destroy() {
  auto it = state().payloads.find(this);
  if (it != state().payloads.end()) {
    std::map<unsigned, OM::Object*> rules = std::move(it->second.rules);
    state().payloads.erase(it);
    for (auto& [token, value] : rules) OM_delete_object(value);
  }
  OM::TaggedObject::cascade_destroy();
}

}  // namespace IM

OM::Object* KLINK_feat::ask_instance() const {
  const Kelp::Payload* p = findPayload(this);
  return p != nullptr ? p->instance : nullptr;
}
OM::Object* KLINK_feat::ask_record() const {
  const Kelp::Payload* p = findPayload(this);
  return p != nullptr ? p->record : nullptr;
}
void KLINK_feat::cascade_destroy() {
  auto it = state().payloads.find(this);
  if (it != state().payloads.end()) {
    auto link = state().links.find(it->second.record);
    if (link != state().links.end() && link->second == this) state().links.erase(link);
    state().payloads.erase(it);
  }
  OM::TaggedObject::cascade_destroy();
}

namespace {

template <class T>
T* makeLink(OM::Object* instance, OM::Object* record) {
  T* link = make<T>();
  Kelp::Payload& p = payload(link);
  p.instance = instance;
  p.record = record;
  if (record != nullptr) state().links[record] = link;
  return link;
}

}  // namespace

#define KLINK_LINK_FACTORY(Name, Maker) \
  Name* Name##Factory::Maker(OM::Object* instance, OM::Object* record) { return makeLink<Name>(instance, record); }
KLINK_LINK_FACTORY(KLINK_daxis_feat, klink_daxis_feat)
KLINK_LINK_FACTORY(KLINK_dplane_feat, klink_dplane_feat)
KLINK_LINK_FACTORY(KLINK_relative_dplane_feat, klink_relative_dplane_feat)
KLINK_LINK_FACTORY(KLINK_relative_daxis_feat, klink_relative_daxis_feat)
KLINK_LINK_FACTORY(KLINK_extract_dplane, klink)
KLINK_LINK_FACTORY(KLINK_extract_daxis, klink)
KLINK_LINK_FACTORY(KLINK_joined_curve_feat, klink_joined_curve_feat)
#undef KLINK_LINK_FACTORY

}  // namespace Vorn
