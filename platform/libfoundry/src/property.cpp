// Property values, their lists and enumeration tables.

#include "foundry/property.h"

namespace Vorn::Property {

bool EnumMap::ValueOf(const std::string& name, int* value) const {
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name) {
      *value = values[i];
      return true;
    }
  }
  return false;
}

const char* EnumMap::NameOf(int value) const {
  for (size_t i = 0; i < values.size(); ++i)
    if (values[i] == value) return names[i].c_str();
  return nullptr;
}

std::vector<std::string> Enum::CreateStringVector(const char* names) {
  std::vector<std::string> out;
  if (names == nullptr) return out;
  std::string current;
  auto flush = [&] {
    size_t b = current.find_first_not_of(' ');
    size_t e = current.find_last_not_of(' ');
    out.push_back(b == std::string::npos ? std::string() : current.substr(b, e - b + 1));
    current.clear();
  };
  for (const char* p = names; *p != '\0'; ++p) {
    if (*p == ',')
      flush();
    else
      current += *p;
  }
  flush();
  return out;
}

EnumMap Enum::CreateEnumMap(const std::vector<std::string>& names, const std::vector<int>& values) {
  EnumMap map;
  if (names.size() != values.size()) return map;
  map.names = names;
  map.values = values;
  return map;
}

Array::~Array() = default;

void Array::SetValue(std::unique_ptr<List> list) { m_list = std::move(list); }

void List::SetValue(const std::string& name, std::unique_ptr<Value> value) {
  for (auto& entry : m_entries) {
    if (entry.first == name) {
      entry.second = std::move(value);
      return;
    }
  }
  m_entries.emplace_back(name, std::move(value));
}

Value* List::GetProperty(const std::string& name) const {
  for (const auto& entry : m_entries)
    if (entry.first == name) return entry.second.get();
  return nullptr;
}

}  // namespace Vorn::Property
