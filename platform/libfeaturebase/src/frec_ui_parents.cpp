// The user-interface parents of a feature, and the core's parents of a
// record named by the parameters that hold them.

#include <cctype>
#include <string>
#include <vector>

#include "featurebase/cmcp.h"
#include "featurebase/fmi.h"
#include "foundry/introspect.h"
#include "foundry/memory.h"
#include "internal.h"

namespace {

// The name of the attribute as registered on the holder's class or a base.
std::string AttributeName(OM_object_t* holder, Vorn::OM::AttributeId id) {
  for (int cls = holder ? holder->GetClassId() : 0; cls != 0; cls = OM_ask_parent_class(cls)) {
    OM_class_info_t info;
    if (OM_ask_class_info(cls, &info) != 0) break;
    for (unsigned i = 0; i < info.attributeCount; ++i)
      if (*info.attributes[i].attributeId == id && info.attributes[i].name) return info.attributes[i].name;
  }
  return {};
}

// "base_plane" reads "Base Plane": words split at underscores, each
// capitalised.
std::string Readable(const std::string& name) {
  std::string out;
  bool start = true;
  for (char c : name) {
    if (c == '_') {
      if (!out.empty() && out.back() != ' ') out.push_back(' ');
      start = true;
      continue;
    }
    out.push_back(start ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c);
    start = false;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

}  // namespace

extern "C" {

int FREC_ask_ui_parents(Vorn::FEATURE_RECORD* record, CMCP_parent_select_c** parents, int* count) {
  if (parents) *parents = nullptr;
  if (count) *count = 0;
  if (!record || !parents || !count) return 0;
  return FMI_invoke_ui_parents(record, parents, count);
}

int CMCP_ask_parent_of_frec(Vorn::FEATURE_RECORD* record, int* count, tag_t** parents, char*** names,
                            Vorn::OM::Set** set) {
  if (count) *count = 0;
  if (parents) *parents = nullptr;
  if (names) *names = nullptr;
  if (set) *set = nullptr;
  if (!count || !parents || !names) return FEATBASE_ERR_bad_argument;
  if (!Vorn::fb::Record(record)) return FEATBASE_ERR_no_record;
  std::vector<tag_t> tags;
  std::vector<std::string> labels;
  for (const Vorn::fb::Slot& s : Vorn::fb::ReferenceSlots(OM_ask_pointer(record, Vorn::FEATURE_RECORD::parmsAttId))) {
    if (s.value == record->GetTag() || !TAG_ask_pointer_of_tag(s.value)) continue;
    bool seen = false;
    for (tag_t t : tags) seen = seen || t == s.value;
    if (seen) continue;
    tags.push_back(s.value);
    labels.push_back(Readable(AttributeName(s.holder, s.attribute)));
  }
  if (set) {
    *set = OM_create_tag_set();
    for (tag_t t : tags) OM_insert_into_tag_set(*set, t);
  }
  if (tags.empty()) return 0;
  const size_t n = tags.size();
  *parents = static_cast<tag_t*>(SM_alloc(n * sizeof(tag_t)));
  *names = static_cast<char**>(SM_alloc(n * sizeof(char*)));
  for (size_t i = 0; i < n; ++i) {
    (*parents)[i] = tags[i];
    (*names)[i] = SM_string_copy(labels[i].c_str());
  }
  *count = static_cast<int>(n);
  return 0;
}

}  // extern "C"
