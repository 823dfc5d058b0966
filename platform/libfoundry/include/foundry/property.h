#pragma once
// Property values: what a property owner reads out of an automation object
// and writes back, by property name. A value belongs to whoever receives it
// (the list it is stored in, or the caller of GetOneProperty).

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundry/types.h"

namespace Vorn {
namespace OM {
class Object;
}
namespace Property {

enum class Kind { Logical, Integer, Double, String, Enum, Tag, Subobject, Array };

class List;

class Value {
 public:
  virtual ~Value() = default;
  virtual Kind GetKind() const = 0;
};

class Logical final : public Value {
 public:
  Kind GetKind() const override { return Kind::Logical; }
  void SetValue(bool value) { m_value = value; }
  bool GetLogical() const { return m_value; }

 private:
  bool m_value = false;
};

class Integer final : public Value {
 public:
  Kind GetKind() const override { return Kind::Integer; }
  void SetValue(int value) { m_value = value; }
  int GetInteger() const { return m_value; }

 private:
  int m_value = 0;
};

class Double final : public Value {
 public:
  Kind GetKind() const override { return Kind::Double; }
  void SetValue(double value) { m_value = value; }
  double GetDouble() const { return m_value; }

 private:
  double m_value = 0.0;
};

class String final : public Value {
 public:
  Kind GetKind() const override { return Kind::String; }
  void SetValue(const char* value) { m_value = value != nullptr ? value : ""; }
  const char* GetString() const { return m_value.c_str(); }

 private:
  std::string m_value;
};

// Member names and their values, shared by every value of one property.
struct EnumMap {
  std::vector<std::string> names;
  std::vector<int> values;
  // The value of a member name (case as written), false when unknown.
  bool ValueOf(const std::string& name, int* value) const;
  // The member name of a value, null when no member has it.
  const char* NameOf(int value) const;
};

class Enum final : public Value {
 public:
  explicit Enum(const EnumMap* map = nullptr) : m_map(map) {}
  Kind GetKind() const override { return Kind::Enum; }
  void SetValue(int value) { m_value = value; }
  int GetEnum() const { return m_value; }
  const EnumMap* GetMap() const { return m_map; }
  // "A,B,C" split at the commas, blanks around names dropped.
  static std::vector<std::string> CreateStringVector(const char* names);
  // A table kept by its owner for the life of the library; the counts agree
  // or the table is empty.
  static EnumMap CreateEnumMap(const std::vector<std::string>& names, const std::vector<int>& values);

 private:
  const EnumMap* m_map;
  int m_value = 0;
};

class Tag final : public Value {
 public:
  Kind GetKind() const override { return Kind::Tag; }
  void SetTag(tag_t value) { m_value = value; }
  tag_t GetTag() const { return m_value; }

 private:
  tag_t m_value = 0;
};

class Subobject final : public Value {
 public:
  Kind GetKind() const override { return Kind::Subobject; }
  void SetClassName(const char* name) { m_class = name != nullptr ? name : ""; }
  void SetSubobject(void* object) { m_object = object; }
  const char* GetClassName() const { return m_class.c_str(); }
  void* GetSubobject() const { return m_object; }

 private:
  std::string m_class;
  void* m_object = nullptr;
};

class Array final : public Value {
 public:
  Kind GetKind() const override { return Kind::Array; }
  void SetValue(std::unique_ptr<List> list);
  const List* GetList() const { return m_list.get(); }
  ~Array() override;

 private:
  std::unique_ptr<List> m_list;
};

// Values by name in the order they were first stored.
class List {
 public:
  // Takes ownership; a value of the same name is replaced.
  void SetValue(const std::string& name, std::unique_ptr<Value> value);
  // The value of the name, null when absent; the list keeps it.
  Value* GetProperty(const std::string& name) const;
  int Count() const { return static_cast<int>(m_entries.size()); }
  const std::string& NameAt(int index) const { return m_entries[index].first; }
  Value* ValueAt(int index) const { return m_entries[index].second.get(); }

 private:
  std::vector<std::pair<std::string, std::unique_ptr<Value>>> m_entries;
};

// Reads and writes the properties of one class of objects by name.
class Owner {
 public:
  virtual ~Owner() = default;
  virtual void GetAllProperties(OM::Object* object, List& list) = 0;
  virtual void SetAllProperties(OM::Object* object, const List& list) = 0;
  // A new value the caller owns, or null.
  virtual std::unique_ptr<Value> GetOneProperty(OM::Object* object, const char* name) = 0;
  virtual void SetOneProperty(OM::Object* object, const char* name, const Value& value) = 0;
};

}  // namespace Property
}  // namespace Vorn
