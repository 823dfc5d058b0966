// Property owners by journal class, the terminal owner, named attribute
// values set from text, and the traversal of a builder's child objects.

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <string>

#include "foundry/om.h"
#include "foundry/str.h"
#include "scribe/jam.h"
#include "scribe/property_mapper.h"
#include "scribe_state.h"

namespace Vorn::JAM {

using namespace detail;

void TaggedObjectPropertyOwner::GetAllProperties(OM::Object*, Property::List&) {}
void TaggedObjectPropertyOwner::SetAllProperties(OM::Object*, const Property::List&) {}
std::unique_ptr<Property::Value> TaggedObjectPropertyOwner::GetOneProperty(OM::Object*, const char*) {
  return nullptr;
}
void TaggedObjectPropertyOwner::SetOneProperty(OM::Object*, const char*, const Property::Value&) {}

namespace {

struct Registration {
  std::string super;
  Property::Owner* owner = nullptr;
};

struct Mapper {
  std::map<std::string, Registration> by_class;
  std::map<const Property::Owner*, std::string> class_of;
  // The answers of GetSuperclassOwner, kept while no owner registers and
  // no class is declared (both can change the answer).
  struct Answer {
    Property::Owner* owner = nullptr;
    unsigned registrations = 0, declarations = 0;
  };
  std::map<const Property::Owner*, Answer> super_of;
  unsigned registrations = 0;
};

// Forgotten at its own static destruction: owners are never called after.
Mapper& M() {
  static Mapper mapper;
  return mapper;
}

std::string Named(const char* s) { return s != nullptr ? s : ""; }

}  // namespace

void PropertyMapper::RegisterPropertyOwner(const char* class_name, const char* superclass_name,
                                           Property::Owner* owner) {
  M().by_class[Named(class_name)] = Registration{Named(superclass_name), owner};
  M().class_of[owner] = Named(class_name);
  ++M().registrations;
}

Property::Owner* PropertyMapper::TerminalOwner() {
  static TaggedObjectPropertyOwner terminal;
  return &terminal;
}

Property::Owner* PropertyMapper::OwnerOf(const char* class_name) {
  auto it = M().by_class.find(Named(class_name));
  return it != M().by_class.end() && it->second.owner != nullptr ? it->second.owner : TerminalOwner();
}

bool PropertyMapper::HasOwner(const char* class_name) { return M().by_class.count(Named(class_name)) != 0; }

namespace {
Property::Owner* FindSuperclassOwner(const Property::Owner* owner) {
  auto it = M().class_of.find(owner);
  if (it == M().class_of.end()) return PropertyMapper::TerminalOwner();
  // Classes between with no owner of their own are passed over along the
  // journal base chain the manager knows.
  std::string super = M().by_class[it->second].super;
  for (int guard = 0; guard < 64 && !super.empty(); ++guard) {
    auto reg = M().by_class.find(super);
    if (reg != M().by_class.end() && reg->second.owner != nullptr) return reg->second.owner;
    super = BaseName(JAM_lookup_or_create_class(super.c_str()));
  }
  return PropertyMapper::TerminalOwner();
}
}  // namespace

Property::Owner* PropertyMapper::GetSuperclassOwner(const Property::Owner* owner) {
  Mapper::Answer& kept = M().super_of[owner];
  if (kept.owner != nullptr && kept.registrations == M().registrations &&
      kept.declarations == detail::DeclarationGeneration())
    return kept.owner;
  // The walk may declare classes: the generation is read after it.
  Property::Owner* found = FindSuperclassOwner(owner);
  kept = Mapper::Answer{found, M().registrations, detail::DeclarationGeneration()};
  return found;
}

bool PropertyNameMatches(const char* property, const char* asked) {
  if (STR_compare_i(property, asked) == 0) return true;
  std::string snake;
  const std::string p = Named(property);
  for (size_t i = 0; i < p.size(); ++i) {
    const char c = p[i];
    if (std::isupper(static_cast<unsigned char>(c)) && i > 0 &&
        (std::islower(static_cast<unsigned char>(p[i - 1])) ||
         (i + 1 < p.size() && std::islower(static_cast<unsigned char>(p[i + 1])) &&
          std::isupper(static_cast<unsigned char>(p[i - 1])))))
      snake += '_';
    snake += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return STR_compare_i(asked, snake.c_str()) == 0;
}

namespace {

bool ParseInt(const std::string& t, int* v) {
  if (t.empty() || t.size() > 12) return false;
  char* end = nullptr;
  errno = 0;
  const long n = std::strtol(t.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || n < INT32_MIN || n > INT32_MAX) return false;
  *v = static_cast<int>(n);
  return true;
}

// The value of the text in the kind of the current value; null when the
// text does not read as that kind.
std::unique_ptr<Property::Value> Parse(const Property::Value& current, const std::string& text) {
  using namespace Property;
  switch (current.GetKind()) {
    case Kind::Logical: {
      auto v = std::make_unique<Logical>();
      if (text == "1" || STR_compare_i(text.c_str(), "true") == 0)
        v->SetValue(true);
      else if (text == "0" || STR_compare_i(text.c_str(), "false") == 0)
        v->SetValue(false);
      else
        return nullptr;
      return v;
    }
    case Kind::Integer: {
      int n = 0;
      if (!ParseInt(text, &n)) return nullptr;
      auto v = std::make_unique<Integer>();
      v->SetValue(n);
      return v;
    }
    case Kind::Double: {
      if (text.empty()) return nullptr;
      char* end = nullptr;
      const double d = std::strtod(text.c_str(), &end);
      if (*end != '\0' || !std::isfinite(d)) return nullptr;
      auto v = std::make_unique<Double>();
      v->SetValue(d);
      return v;
    }
    case Kind::String: {
      auto v = std::make_unique<String>();
      v->SetValue(text.c_str());
      return v;
    }
    case Kind::Enum: {
      const auto& e = static_cast<const Enum&>(current);
      int n = 0;
      if (e.GetMap() == nullptr || !e.GetMap()->ValueOf(text, &n)) {
        if (!ParseInt(text, &n)) return nullptr;
      }
      auto v = std::make_unique<Enum>(e.GetMap());
      v->SetValue(n);
      return v;
    }
    case Kind::Tag: {
      int n = 0;
      if (!ParseInt(text, &n) || n < 0) return nullptr;
      auto v = std::make_unique<Tag>();
      v->SetTag(static_cast<tag_t>(n));
      return v;
    }
    default:
      return nullptr;
  }
}

void Traverse(const std::string& cls, tag_t builder, bool defaults, std::set<unsigned long long>& seen) {
  const int n = PropertyAccessorCount(cls.c_str(), true);
  for (int i = 0; i < n; ++i) {
    PropertyAccessor p = PropertyAccessorAt(cls.c_str(), true, i);
    if (p.flag != 1 || p.getter == nullptr || p.pointer) continue;
    tag_t child = 0;
    CallArgument element;
    element.value = &child;
    Call call;
    call.tag = builder;
    call.arguments = &element;
    call.argument_count = 1;
    {
      JournalPauser pause;
      p.getter(call);
    }
    if (call.result_code != 0 || child == 0 || !seen.insert(child).second) continue;
    const std::string child_class = ObjectClass(child);
    if (child_class.empty()) continue;
    if (JAM_init_fn_t fn = InitialisationFunctionOf(child_class.c_str())) fn(child, defaults);
    Traverse(child_class, child, defaults, seen);
  }
}

}  // namespace

}  // namespace Vorn::JAM

using namespace Vorn::JAM;
using namespace Vorn::JAM::detail;

extern "C" {

int JAM_set_named_attribute_value(tag_t object, const char* path, const char* text) {
  std::string rest = path != nullptr ? path : "";
  std::string cls = ObjectClass(object);
  Vorn::OM::Object* target = TAG_ask_pointer_of_tag(object);
  if (text == nullptr || cls.empty() || target == nullptr || rest.empty()) return JAM_ERR_attribute_not_set;
  Vorn::Property::Owner* owner = PropertyMapper::OwnerOf(cls.c_str());
  // Each dotted step descends into the object property of that name.
  for (size_t dot = rest.find('.'); dot != std::string::npos; dot = rest.find('.')) {
    std::unique_ptr<Vorn::Property::Value> step = owner->GetOneProperty(target, rest.substr(0, dot).c_str());
    if (!step) return JAM_ERR_attribute_not_set;
    if (step->GetKind() == Vorn::Property::Kind::Subobject) {
      const auto& sub = static_cast<const Vorn::Property::Subobject&>(*step);
      cls = sub.GetClassName();
      target = static_cast<Vorn::OM::Object*>(sub.GetSubobject());
    } else if (step->GetKind() == Vorn::Property::Kind::Tag) {
      const tag_t tag = static_cast<const Vorn::Property::Tag&>(*step).GetTag();
      cls = ObjectClass(tag);
      target = TAG_ask_pointer_of_tag(tag);
    } else {
      return JAM_ERR_attribute_not_set;
    }
    if (target == nullptr || cls.empty()) return JAM_ERR_attribute_not_set;
    owner = PropertyMapper::OwnerOf(cls.c_str());
    rest = rest.substr(dot + 1);
  }
  std::unique_ptr<Vorn::Property::Value> current = owner->GetOneProperty(target, rest.c_str());
  if (!current) return JAM_ERR_attribute_not_set;
  std::unique_ptr<Vorn::Property::Value> value = Parse(*current, text);
  if (!value) return JAM_ERR_attribute_not_set;
  owner->SetOneProperty(target, rest.c_str(), *value);
  return 0;
}

void JAM_traverse_builder_objects(JAM_type_class_s* cls, tag_t builder, logical defaults) {
  std::set<unsigned long long> seen{builder};
  NoteObjectClass(builder, ClassName(cls));
  Traverse(ClassName(cls), builder, defaults, seen);
}

}  // extern "C"
