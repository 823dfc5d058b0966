// Declared journal types: classes, templates, structures and enumerations,
// file initializers, creators and the per-class functions the manager
// calls. A catalogue of the outside bases and keys is declared on first use.

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "scribe/jam.h"
#include "scribe/jam_legacy.h"
#include "scribe_state.h"

struct JAM_type_class_s {
  std::string name;
  std::string base;  // "" until created
  std::string template_name, template_argument;
  std::vector<std::string> interfaces;
  std::vector<Vorn::JAM::PropertyAccessor> accessors;
  std::vector<std::string> accessor_names;
  JAM_find_object_fn_t find = nullptr;
  JAM_class_attribute_t attribute = 0;
};

struct JAM_type_enum_s {
  std::string name;
  std::vector<std::pair<std::string, int>> members;
};

struct JAM_type_struct_s {
  std::string name;
  int doubles;
};

namespace Vorn::JAM {

namespace {

struct Initializer {
  void (*type_initialiser)() = nullptr;
  void (*destroy)() = nullptr;
  bool ran = false;
};

struct Catalogue {
  std::map<std::string, std::unique_ptr<JAM_type_class_s>> classes;
  std::map<std::string, std::unique_ptr<JAM_type_enum_s>> enums;
  std::map<std::string, Initializer> initializers;
  std::map<std::string, JAM_print_fn_t> printers;
  std::map<std::string, JAM_init_fn_t> initialisers;
  std::map<std::string, JAM_substitution_fn_t> substitutions;
  std::map<std::string, std::pair<JAM_print_fn_t, JAM_custom_print_option_t>> custom_printers;
  std::vector<std::pair<std::string, std::string>> creators;
  std::set<std::string> builtins_run;
  JAM_type_struct_s structs[3] = {{"Point3d", 3}, {"Vector3d", 3}, {"Matrix3x3", 9}};
};

Catalogue& C() {
  static Catalogue catalogue;
  return catalogue;
}

std::string Text(const char* s) { return s != nullptr ? s : ""; }

unsigned g_declarations = 0;  // classes made and bases set, for the caches of the chain

JAM_type_class_s* ClassNamed(const std::string& name) {
  auto& slot = C().classes[name];
  if (!slot) {
    slot = std::make_unique<JAM_type_class_s>();
    slot->name = name;
    ++g_declarations;
  }
  return slot.get();
}

void Members(const char* enumeration, std::initializer_list<std::pair<const char*, int>> members) {
  JAM_type_enum_s* e = JAM_lookup_or_create_enum(enumeration, 4);
  for (const auto& m : members) JAM_add_enum_member(e, m.first, m.second);
}

// The outside bases, declared once: Object <- TaggedObject <- {Builder <-
// Features.FeatureBuilder, Features.Feature <- Features.CurveFeature,
// TaggedObjectCollection}, Object <- TransientObject.
void DeclareBases() {
  static bool done = false;
  if (done) return;
  done = true;
  const char* chain[][2] = {{"Object", ""},
                            {"TaggedObject", "Object"},
                            {"TransientObject", "Object"},
                            {"Builder", "TaggedObject"},
                            {"Features.FeatureBuilder", "Builder"},
                            {"Features.Feature", "TaggedObject"},
                            {"Features.CurveFeature", "Features.Feature"},
                            {"TaggedObjectCollection", "TaggedObject"}};
  for (const auto& c : chain) ClassNamed(c[0])->base = c[1][0] != '\0' ? c[1] : "-";
  ++g_declarations;
}

// Keys of other libraries that type initialisers ask for.
bool RunBuiltin(const std::string& key) {
  static const char* const plain[] = {"BasePart", "SelectObject", "SelectObjectList", "Section", "ScCollector",
                                      "Expression", "GeometricUtilities.OnPathDimensionBuilder",
                                      "GeometricUtilities.QuickAimBuilder"};
  if (!C().builtins_run.insert(key).second) return true;
  if (key == "numerics") return true;  // the structures are built in
  if (key == "type") {
    Members("Sense", {{"Forward", 0}, {"Reverse", 1}});
    Members("AxisOrientation", {{"Horizontal", 0}, {"Vertical", 1}});
    Members("CurveParameterType", {{"ArcLength", 0}, {"PercentArcLength", 1}, {"ThroughPoint", 2}});
    return true;
  }
  if (key == "DisplayableObject") {
    JAM_create_class("DisplayableObject", "TaggedObject");
    Members("DisplayableObject.ObjectFont", {{"Solid", 1}, {"Dashed", 2}, {"Phantom", 3}, {"Centerline", 4},
                                             {"Dotted", 5}, {"LongDashed", 6}, {"DottedDashed", 7}});
    Members("DisplayableObject.ObjectWidth", {{"Normal", 0}, {"Thick", 1}, {"Thin", 2}});
    return true;
  }
  if (key == "Sketch") {
    JAM_create_class("Sketch", "TaggedObject");
    Members("Sketch.PlaneOption", {{"Inferred", 0}, {"ExistingPlane", 1}, {"NewPlane", 2}, {"NewCsys", 3}});
    return true;
  }
  if (key == "GeometricUtilities.Continuity") {
    JAM_create_class("GeometricUtilities.Continuity", "TaggedObject");
    Members("GeometricUtilities.Continuity.ContinuityTypes",
            {{"G0", 0}, {"G1", 1}, {"G2", 2}, {"G3", 3}, {"Free", 4}});
    return true;
  }
  for (const char* p : plain) {
    if (key == p) {
      JAM_create_class(p, "TaggedObject");
      return true;
    }
  }
  C().builtins_run.erase(key);
  return false;
}

}  // namespace

namespace detail {
unsigned DeclarationGeneration() { return g_declarations; }
}  // namespace detail

FileInitializer::FileInitializer(const char* class_name, void (*type_initialiser)(), void (*destroy)())
    : name_(class_name) {
  Initializer& i = C().initializers[Text(class_name)];
  i.type_initialiser = type_initialiser;
  i.destroy = destroy;
}

FileInitializer::~FileInitializer() {
  auto it = C().initializers.find(Text(name_));
  if (it == C().initializers.end()) return;
  if (it->second.destroy != nullptr) it->second.destroy();
  C().initializers.erase(it);
}

namespace {
// The initializer of a key; a unit of the older frame is keyed by the class
// name without its namespace, so a key not found is asked again in that form.
std::map<std::string, Initializer>::iterator FindInitializer(const std::string& key) {
  auto it = C().initializers.find(key);
  const size_t dot = key.rfind('.');
  if (it == C().initializers.end() && dot != std::string::npos) it = C().initializers.find(key.substr(dot + 1));
  return it;
}
}  // namespace

void FileInitializer::Initialize(const char* key) {
  DeclareBases();
  auto it = FindInitializer(Text(key));
  if (it == C().initializers.end()) {
    RunBuiltin(Text(key));
    return;
  }
  if (it->second.ran) return;
  it->second.ran = true;
  if (it->second.type_initialiser != nullptr) it->second.type_initialiser();
}

bool FileInitializer::IsKnown(const char* key) {
  const std::string k = Text(key);
  if (FindInitializer(k) != C().initializers.end()) return true;
  DeclareBases();
  auto it = C().classes.find(k);
  return it != C().classes.end() && !it->second->base.empty();
}

const char* ClassName(const JAM_type_class_s* cls) { return cls != nullptr ? cls->name.c_str() : ""; }
const char* BaseName(const JAM_type_class_s* cls) {
  if (cls == nullptr || cls->base == "-") return "";
  return cls->base.c_str();
}
bool IsDefined(const char* class_name) {
  DeclareBases();
  auto it = C().classes.find(Text(class_name));
  return it != C().classes.end() && !it->second->base.empty();
}
int EnumMemberCount(const JAM_type_enum_s* e) { return e != nullptr ? static_cast<int>(e->members.size()) : 0; }
const char* EnumMemberName(const JAM_type_enum_s* e, int value) {
  if (e == nullptr) return nullptr;
  for (const auto& m : e->members)
    if (m.second == value) return m.first.c_str();
  return nullptr;
}
bool EnumMemberValue(const JAM_type_enum_s* e, const char* member, int* value) {
  if (e == nullptr) return false;
  for (const auto& m : e->members) {
    if (m.first == Text(member)) {
      *value = m.second;
      return true;
    }
  }
  return false;
}
const char* EnumName(const JAM_type_enum_s* e) { return e != nullptr ? e->name.c_str() : ""; }
int StructDoubles(const JAM_type_struct_s* s) { return s != nullptr ? s->doubles : 0; }
const char* StructName(const JAM_type_struct_s* s) { return s != nullptr ? s->name.c_str() : ""; }

JAM_print_fn_t PrintFunctionOf(const char* class_name) {
  auto it = C().printers.find(Text(class_name));
  return it != C().printers.end() ? it->second : nullptr;
}
JAM_init_fn_t InitialisationFunctionOf(const char* class_name) {
  auto it = C().initialisers.find(Text(class_name));
  return it != C().initialisers.end() ? it->second : nullptr;
}
JAM_find_object_fn_t FindObjectFunctionOf(const char* class_name) {
  auto it = C().classes.find(Text(class_name));
  return it != C().classes.end() ? it->second->find : nullptr;
}
JAM_substitution_fn_t SubstitutionFunctionOf(const char* class_name) {
  auto it = C().substitutions.find(Text(class_name));
  return it != C().substitutions.end() ? it->second : nullptr;
}
bool IsCreatorMethod(const char* collection_class, const char* method) {
  for (const auto& c : C().creators)
    if (c.first == Text(collection_class) && c.second == Text(method)) return true;
  return false;
}
int CreatorMethodCount() { return static_cast<int>(C().creators.size()); }

namespace {
// The class and its bases, own first, each once.
std::vector<const JAM_type_class_s*> Chain(const char* class_name, bool with_bases) {
  std::vector<const JAM_type_class_s*> chain;
  std::string name = Text(class_name);
  while (!name.empty() && name != "-" && chain.size() < 64) {
    auto it = C().classes.find(name);
    if (it == C().classes.end()) break;
    chain.push_back(it->second.get());
    if (!with_bases) break;
    name = it->second->base;
  }
  return chain;
}
}  // namespace

bool RelatedClasses(const char* a, const char* b) {
  if (std::strcmp(a != nullptr ? a : "", b != nullptr ? b : "") == 0) return true;
  const std::string x = Text(a), y = Text(b);
  for (const JAM_type_class_s* c : Chain(a, true))
    if (c->name == y) return true;
  for (const JAM_type_class_s* c : Chain(b, true))
    if (c->name == x) return true;
  return false;
}

int PropertyAccessorCount(const char* class_name, bool with_bases) {
  int n = 0;
  for (const JAM_type_class_s* c : Chain(class_name, with_bases)) n += static_cast<int>(c->accessors.size());
  return n;
}

PropertyAccessor PropertyAccessorAt(const char* class_name, bool with_bases, int index) {
  for (const JAM_type_class_s* c : Chain(class_name, with_bases)) {
    if (index < static_cast<int>(c->accessors.size())) return c->accessors[index];
    index -= static_cast<int>(c->accessors.size());
  }
  return PropertyAccessor{"", nullptr, false, 0};
}

}  // namespace Vorn::JAM

using namespace Vorn::JAM;

extern "C" {

JAM_type_class_s* JAM_lookup_or_create_class(const char* name) {
  DeclareBases();
  return ClassNamed(Text(name));
}

JAM_type_class_s* JAM_create_class(const char* name, const char* base_name) {
  DeclareBases();
  JAM_type_class_s* cls = ClassNamed(Text(name));
  if (cls->base.empty()) {
    cls->base = Text(base_name).empty() ? "-" : Text(base_name);
    ++g_declarations;
  }
  if (!Text(base_name).empty()) ClassNamed(Text(base_name));
  return cls;
}

JAM_type_class_s* JAM_lookup_or_create_template_class(const char* name, const char* template_name,
                                                      const char* argument_class) {
  JAM_type_class_s* cls = JAM_lookup_or_create_class(name);
  if (cls->template_name.empty()) {
    cls->template_name = Text(template_name);
    cls->template_argument = Text(argument_class);
    if (cls->base.empty()) {
      cls->base = Text(template_name);
      ++g_declarations;
    }
    ClassNamed(Text(template_name));
  }
  return cls;
}

JAM_type_struct_s* JAM_lookup_struct(const char* name) {
  for (JAM_type_struct_s& s : C().structs)
    if (s.name == Text(name)) return &s;
  return nullptr;
}

JAM_type_enum_s* JAM_lookup_or_create_enum(const char* name, int) {
  auto& slot = C().enums[Text(name)];
  if (!slot) {
    slot = std::make_unique<JAM_type_enum_s>();
    slot->name = Text(name);
  }
  return slot.get();
}

void JAM_add_enum_member(JAM_type_enum_s* enumeration, const char* member, int value) {
  if (enumeration == nullptr) return;
  for (const auto& m : enumeration->members)
    if (m.first == Text(member)) return;
  enumeration->members.emplace_back(Text(member), value);
}

void JAM_add_interface(JAM_type_class_s* cls, const char* interface_name) {
  if (cls != nullptr) cls->interfaces.push_back(Text(interface_name));
}

namespace {
void Accessor(JAM_type_class_s* cls, const char* property, JAM_replay_fn_t getter, int flag, bool pointer) {
  if (cls == nullptr) return;
  for (const std::string& n : cls->accessor_names)
    if (n == Text(property)) return;
  cls->accessor_names.push_back(Text(property));
  // The names live in a deque-like list: re-point every entry after growth.
  cls->accessors.push_back(PropertyAccessor{nullptr, getter, pointer, flag});
  for (size_t i = 0; i < cls->accessors.size(); ++i) cls->accessors[i].property = cls->accessor_names[i].c_str();
}
}  // namespace

void JAM_declare_tag_property_accessor(JAM_type_class_s* cls, const char* property, JAM_replay_fn_t getter, int,
                                       int flag) {
  Accessor(cls, property, getter, flag, false);
}

void JAM_declare_ptr_property_accessor(JAM_type_class_s* cls, const char* property, JAM_replay_fn_t getter, int,
                                       int flag) {
  Accessor(cls, property, getter, flag, true);
}

void JAM_declare_find_object_fn(JAM_type_class_s* cls, JAM_find_object_fn_t fn) {
  if (cls != nullptr) cls->find = fn;
}

void JAM_test_register_print_fn(const char* class_name, JAM_print_fn_t fn) { C().printers[Text(class_name)] = fn; }

void JAM_register_initialisation_function(const char* class_name, JAM_init_fn_t fn) {
  C().initialisers[Text(class_name)] = fn;
}

void JAM_destroy_class(const char* name, const char*) {
  const std::string n = Text(name);
  C().printers.erase(n);
  C().initialisers.erase(n);
  auto it = C().classes.find(n);
  if (it != C().classes.end()) {
    it->second->accessors.clear();
    it->second->accessor_names.clear();
    it->second->find = nullptr;
  }
}

void JAM_register_creator_method_name(const char* collection_class, const char* method) {
  if (!IsCreatorMethod(collection_class, method)) C().creators.emplace_back(Text(collection_class), Text(method));
}

void JAM_register_substitution_fn(const char* class_name, JAM_substitution_fn_t fn) {
  C().substitutions[Text(class_name)] = fn;
}


JAM_type_enum_s* JAM_create_enum(const char* name, int bytes) { return JAM_lookup_or_create_enum(name, bytes); }

JAM_type_enum_s* JAM_lookup_enum(const char* name) {
  auto it = C().enums.find(Text(name));
  return it != C().enums.end() ? it->second.get() : nullptr;
}

void JAM_set_class_attribute(JAM_type_class_s* cls, JAM_class_attribute_t attribute) {
  if (cls != nullptr) cls->attribute = attribute;
}

void JAM_test_register_custom_print_fn(const char* class_name, JAM_print_fn_t fn, JAM_custom_print_option_t option) {
  if (fn == nullptr) {
    C().custom_printers.erase(Text(class_name));
  } else {
    C().custom_printers[Text(class_name)] = {fn, option};
  }
}

JAM_print_fn_t JAM_test_get_custom_print_fn(const char* class_name) {
  auto it = C().custom_printers.find(Text(class_name));
  return it != C().custom_printers.end() ? it->second.first : nullptr;
}

JAM_custom_print_option_t JAM_test_get_custom_print_option(const char* class_name) {
  auto it = C().custom_printers.find(Text(class_name));
  return it != C().custom_printers.end() ? it->second.second : 0;
}

}  // extern "C"

namespace Vorn::JAM {

JAM_class_attribute_t ClassAttribute(const JAM_type_class_s* cls) { return cls != nullptr ? cls->attribute : 0; }

CreatorRegistrar::CreatorRegistrar(const char* collection_class, const char* method) {
  JAM_register_creator_method_name(collection_class, method);
}

}  // namespace Vorn::JAM
