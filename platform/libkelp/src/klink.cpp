// Tokens, attribute tables, rule values of instances, and links.

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "foundry/errors.h"
#include "foundry/memory.h"
#include "kelp/klink.h"
#include "kelp_state.h"

namespace {

using Vorn::Kelp::state;

Vorn::Kelp::Call& record(const char* name) {
  Vorn::Kelp::Call call;
  call.name = name;
  state().calls.push_back(std::move(call));
  return state().calls.back();
}

tag_t tagOf(const Vorn::OM::Object* object) { return object != nullptr ? OM_ask_object_tag(object) : NULL_TAG; }

// A rule value, or null for anything else.
Vorn::IM::InstanceValue* asValue(Vorn::OM::Object* object) {
  return object != nullptr ? dynamic_cast<Vorn::IM::InstanceValue*>(object) : nullptr;
}

const KLINK_attribute_t* findRow(KLINK_class_t* table, unsigned token) {
  if (table == nullptr || token == 0) return nullptr;
  KLINK_ask_tokens(table);
  for (int i = 0; i < table->count; ++i)
    if (table->attributes[i].token != nullptr && *table->attributes[i].token == token) return &table->attributes[i];
  return nullptr;
}

int runRow(const char* name, KLINK_class_t* table, void* object, unsigned token, Vorn::OM::Object* value,
           logical* handled, bool set) {
  Vorn::Kelp::Call& call = record(name);
  call.tokens.push_back(token);
  call.tags.push_back(tagOf(value));
  if (handled != nullptr) *handled = false;
  const KLINK_attribute_t* row = findRow(table, token);
  if (row == nullptr) return 0;
  if (handled != nullptr) *handled = true;
  Vorn::IM::InstanceValue* v = asValue(value);
  if (v == nullptr) return KLINK_ERR_bad_value;
  KLINK_attribute_fn_t fn = set ? row->set : row->get;
  if (fn == nullptr) return set ? KLINK_ERR_read_only : 0;
  return fn(object, v);
}

char* copyOf(const std::string& text) { return SM_string_copy(text.c_str()); }

const Vorn::Kelp::Payload* sourceOf(Vorn::KLINK_feat* link) {
  if (link == nullptr) return nullptr;
  auto it = state().payloads.find(link);
  return it != state().payloads.end() && it->second.hasSource ? &it->second : nullptr;
}

}  // namespace

std::string Vorn::Kelp::FormatV(const char* format, va_list args) {
  std::string text;
  if (format == nullptr) return text;
  va_list copy;
  va_copy(copy, args);
  const int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (n > 0) {
    text.resize(static_cast<size_t>(n));
    std::vsnprintf(text.data(), text.size() + 1, format, args);
  }
  return text;
}

extern "C" {

unsigned DFK_get_token(const char* name) {
  if (name == nullptr) return 0;
  auto& tokens = state().tokens;
  auto it = tokens.find(name);
  if (it != tokens.end()) return it->second;
  unsigned token = static_cast<unsigned>(tokens.size() + 1);
  tokens.emplace(name, token);
  state().names.emplace_back(name);
  return token;
}

const char* DFK_ask_string(unsigned token) {
  const std::deque<std::string>& names = state().names;
  return token >= 1 && token <= names.size() ? names[token - 1].c_str() : nullptr;
}

unsigned DFK_ask_token(const char* name) {
  if (name == nullptr) return 0;
  auto it = state().tokens.find(name);
  return it == state().tokens.end() ? 0u : it->second;
}

int KLINK_ask_tokens(KLINK_class_t* table) {
  if (table == nullptr) return 0;
  for (int i = 0; i < table->count; ++i) {
    KLINK_attribute_t& row = table->attributes[i];
    if (row.token != nullptr && *row.token == 0) *row.token = DFK_get_token(row.name);
  }
  table->resolved = 1;
  return 0;
}

void KLINK_ask_attributes(KLINK_class_t* table, int* count, unsigned** tokens, int** kinds) {
  record("KLINK_ask_attributes");
  if (count == nullptr || tokens == nullptr || kinds == nullptr) return;
  if (table == nullptr || table->count <= 0) return;
  KLINK_ask_tokens(table);
  const size_t had = *count > 0 ? static_cast<size_t>(*count) : 0;
  const size_t n = had + static_cast<size_t>(table->count);
  unsigned* t = static_cast<unsigned*>(SM_realloc(*tokens, n * sizeof(unsigned)));
  int* k = static_cast<int*>(SM_realloc(*kinds, n * sizeof(int)));
  for (int i = 0; i < table->count; ++i) {
    const KLINK_attribute_t& row = table->attributes[i];
    t[had + i] = row.token != nullptr ? *row.token : DFK_get_token(row.name);
    k[had + i] = row.kind;
  }
  *count = static_cast<int>(n);
  *tokens = t;
  *kinds = k;
}

int KLINK_ask_attribute_value(KLINK_class_t* table, void* object, unsigned token, Vorn::OM::Object* value,
                              logical* handled) {
  return runRow("KLINK_ask_attribute_value", table, object, token, value, handled, false);
}

int KLINK_set_attribute_value(KLINK_class_t* table, void* object, unsigned token, Vorn::OM::Object* value,
                              logical* handled) {
  return runRow("KLINK_set_attribute_value", table, object, token, value, handled, true);
}

int KLINK_ask_value_of_rule(Vorn::OM::Object* instance, unsigned token, Vorn::IM::InstanceValue** value,
                            logical* owned) {
  Vorn::Kelp::Call& call = record("KLINK_ask_value_of_rule");
  call.tags.push_back(tagOf(instance));
  call.tokens.push_back(token);
  *value = nullptr;
  if (owned != nullptr) *owned = false;
  Vorn::IM::Instance* i = instance != nullptr ? dynamic_cast<Vorn::IM::Instance*>(instance) : nullptr;
  if (i == nullptr) return KLINK_ERR_bad_value;
  Vorn::IM::InstanceValue* v = i->RuleValue(token);
  if (v == nullptr) return KLINK_ERR_no_rule;
  *value = v;
  return 0;
}

void KLINK_error_raise_on_value(Vorn::OM::Object* instance, unsigned token, const char* format, ...) {
  Vorn::Kelp::Call& call = record("KLINK_error_raise_on_value");
  call.tags.push_back(tagOf(instance));
  call.tokens.push_back(token);
  va_list args;
  va_start(args, format);
  call.text = Vorn::Kelp::FormatV(format, args);
  va_end(args);
  ERROR_raise(__FILE__, __LINE__, KLINK_ERR_rule, "%s", call.text.c_str());
}

int KLINK_explode_list(Vorn::IM::InstanceValue* value, int* count, Vorn::IM::InstanceValue*** items) {
  record("KLINK_explode_list").tags.push_back(tagOf(value));
  *count = 0;
  *items = nullptr;
  auto* list = value != nullptr ? dynamic_cast<Vorn::IM::ListInstanceValue*>(value) : nullptr;
  if (list == nullptr) return KLINK_ERR_bad_value;
  const int n = list->Count();
  if (n == 0) return 0;
  auto** out = static_cast<Vorn::IM::InstanceValue**>(SM_alloc(static_cast<size_t>(n) * sizeof(Vorn::IM::InstanceValue*)));
  for (int i = 0; i < n; ++i) out[i] = list->Item(i);
  *count = n;
  *items = out;
  return 0;
}

int KLINK_ask_name_of_rule(Vorn::IM::InstanceValue* value, const char** name) {
  record("KLINK_ask_name_of_rule").tags.push_back(tagOf(value));
  *name = nullptr;
  if (auto* n = value != nullptr ? dynamic_cast<Vorn::IM::NameInstanceValue*>(value) : nullptr) {
    *name = n->Text().c_str();
    return 0;
  }
  if (auto* s = value != nullptr ? dynamic_cast<Vorn::IM::StringInstanceValue*>(value) : nullptr) {
    *name = s->Text().c_str();
    return 0;
  }
  return KLINK_ERR_bad_value;
}

int KLINK_ask_tags_of_rule(Vorn::IM::InstanceValue* value, int* count, tag_t** tags) {
  record("KLINK_ask_tags_of_rule").tags.push_back(tagOf(value));
  *count = 0;
  *tags = nullptr;
  auto* o = value != nullptr ? dynamic_cast<Vorn::IM::ObjectInstanceValue*>(value) : nullptr;
  if (o == nullptr) return KLINK_ERR_bad_value;
  const std::vector<tag_t>& t = o->Tags();
  if (t.empty()) return 0;
  tag_t* out = static_cast<tag_t*>(SM_alloc(t.size() * sizeof(tag_t)));
  std::memcpy(out, t.data(), t.size() * sizeof(tag_t));
  *count = static_cast<int>(t.size());
  *tags = out;
  return 0;
}

Vorn::KLINK_feat* KLINK_ask_klink_of_object(Vorn::OM::Object* record_) {
  record("KLINK_ask_klink_of_object").tags.push_back(tagOf(record_));
  auto it = state().links.find(record_);
  return it == state().links.end() ? nullptr : it->second;
}

Vorn::OM::Object* KLINK_create_wb_feature(Vorn::OM::Object* record_, Vorn::OM::Object* instance) {
  Vorn::Kelp::Call& call = record("KLINK_create_wb_feature");
  call.tags = {tagOf(record_), tagOf(instance)};
  auto it = state().links.find(record_);
  if (it == state().links.end() || it->second->ask_instance() != instance) return nullptr;
  return it->second;
}

char* KLINK_TETHRA_ask_file_name(Vorn::KLINK_feat* link) {
  const Vorn::Kelp::Payload* p = sourceOf(link);
  return p != nullptr ? copyOf(p->file) : nullptr;
}

char* KLINK_TETHRA_ask_object_name(Vorn::KLINK_feat* link) {
  const Vorn::Kelp::Payload* p = sourceOf(link);
  return p != nullptr ? copyOf(p->object) : nullptr;
}

char* KLINK_TETHRA_ask_path(Vorn::KLINK_feat* link, int end) {
  const Vorn::Kelp::Payload* p = sourceOf(link);
  if (p == nullptr || (end != 1 && end != 2)) return nullptr;
  return copyOf(end == 1 ? p->fromPath : p->toPath);
}

Vorn::OM::Object* TETHRA_create_for_klink2(int mode, Vorn::OM::Object* record_, Vorn::KLINK_feat* link, int kind) {
  Vorn::Kelp::Call& call = record("TETHRA_create_for_klink2");
  call.tags = {tagOf(record_), tagOf(link)};
  call.tokens = {static_cast<unsigned>(mode), static_cast<unsigned>(kind)};
  return record_;
}

}  // extern "C"

const std::vector<Vorn::Kelp::Call>& KLINK_TEST_ask_calls() { return state().calls; }
void KLINK_TEST_clear_calls() { state().calls.clear(); }

void KLINK_TEST_set_link_source(Vorn::KLINK_feat* link, const char* file, const char* object, const char* from_path,
                                const char* to_path) {
  if (link == nullptr) return;
  Vorn::Kelp::Payload& p = state().payloads[link];
  p.hasSource = true;
  p.file = file != nullptr ? file : "";
  p.object = object != nullptr ? object : "";
  p.fromPath = from_path != nullptr ? from_path : "";
  p.toPath = to_path != nullptr ? to_path : "";
}
