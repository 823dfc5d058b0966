// The feature method table: one entry per class identifier, looked up by
// walking the object-manager class hierarchy.

#include <cstring>
#include <unordered_map>
#include <vector>

#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "featurebase/fmi_introspect.h"
#include "generic.h"
#include "internal.h"
#include "foundry/memory.h"
#include "foundry/om.h"

// Every method and attribute of the table, in the order of the header.
#define FMI_METHODS(X)                  \
  X(apply_feature)                      \
  X(create_body)                        \
  X(delete)                             \
  X(process_delete_links)               \
  X(copy)                               \
  X(derive)                             \
  X(part_convert)                       \
  X(transform_geometry)                 \
  X(ask_rm_children)                    \
  X(ui_parents)                         \
  X(fix_corruption)                     \
  X(ask_exps)                           \
  X(ask_point)                          \
  X(ask_direction)                      \
  X(ask_name)                           \
  X(ask_parents)                        \
  X(highlight)                          \
  X(check)                              \
  X(inquire)                            \
  X(do_edit_dialog)                     \
  X(post_load)                          \
  X(replace_parents)                    \
  X(rm_unused_refs)                     \
  X(ask_body_parents)                   \
  X(ask_labeling_entites)               \
  X(delete_with_parent)                 \
  X(populate_parms_from_sc)             \
  X(ask_imp_collector_entity)           \
  X(log_rm_dependencies)                \
  X(should_rollback_to_previous_state)  \
  X(create_dimensions)

// The enum, the name table and the setters all expand from this list, so a new attribute is added
// here once and they stay in step. Each new name also gets an FMA_set function and can be asked
// for by its string.
#define FMA_ATTRIBUTES(X)    \
  X(without_kv_tag)          \
  X(apply_when_suppressed)   \
  X(can_be_moved)            \
  X(use_new_recreate)        \
  X(can_be_suppressed)       \
  X(can_be_reordered)        \
  X(can_be_inquired)         \
  X(can_be_copied)           \
  X(can_be_converted)        \
  X(can_be_instanced)        \
  X(can_remove_unused_refs)  \
  X(update_on_wb_delete)     \
  X(mbf)

namespace {

// Each enumerator is the index of the method in ClassEntry::methods and in kMethodNames:
// apply_feature is 0, create_body is 1. MethodCount comes last and so equals the number of
// methods, which sizes both arrays.
enum MethodSlot {
#define X(m) Method_##m,
  FMI_METHODS(X)
#undef X
      MethodCount
};

// The same scheme for the attributes: without_kv_tag is 0, mbf is 12 and AttributeCount is 13.
enum AttributeSlot {
#define X(a) Attribute_##a,
  FMA_ATTRIBUTES(X)
#undef X
      AttributeCount
};

// The names are made by stringizing, so even the keyword delete can stand in the list. Callers of
// FMI_ask_callback must spell a method exactly as it is written there.
const char* const kMethodNames[MethodCount] = {
#define X(m) #m,
    FMI_METHODS(X)
#undef X
};

const char* const kAttributeNames[AttributeCount] = {
#define X(a) #a,
    FMA_ATTRIBUTES(X)
#undef X
};

// What one class registered itself, without anything inherited. A null method means the search
// goes on to the parent. An attribute needs the third state because an explicit false must stop
// the search, while an unset one must not.
struct ClassEntry {
  FMI_callback_t methods[MethodCount] = {};
  signed char attributes[AttributeCount];  // -1 unset, else 0 or 1
  // memset fills bytes, and a signed char with all bits set is -1, so every attribute starts
  // unset.
  ClassEntry() { std::memset(attributes, -1, sizeof attributes); }
};

// The setter is kept as a pointer, not a copy. The generated setters pass string literals, which
// live as long as the program.
struct Registration {
  const char* setter;
  int classId;
};

// classes holds the latest state of each class, and journal holds every setter call in order.
// Registering the same method twice for a class leaves one callback in the map but two journal
// entries.
struct MethodTable {
  std::unordered_map<int, ClassEntry> classes;
  std::vector<Registration> journal;
};

// Setters run from other libraries' static initialisers (class constructors
// called while registrants are built), so the table is built on first use.
MethodTable& table() {
  // The table is never deleted, so lookups still work during static destruction.
  static MethodTable* instance = new MethodTable();
  return *instance;
}

// A class hierarchy deeper than this is taken as a cycle in broken data.
constexpr int kMaxDepth = 256;

// Parent of a class, 0 at a root or for an identifier the object manager
// does not know (a class may register methods before it exists).
int parentOf(int classId) {
  // The name is asked first so that OM_ask_parent_class is reached only for an identifier the
  // object manager knows. The 0 returned otherwise ends the walk in the callers.
  if (OM_ask_class_name(classId) == nullptr) return 0;
  return OM_ask_parent_class(classId);
}

// The nearest class wins. Say 30 derives from 20 and 20 from 10, and only 10 registered the slot:
// asking for 30 returns the callback of 10 and sets owner to 10. Once 20 registers too, the same
// question gives 20. With no match the result is nullptr and owner is 0.
FMI_callback_t findMethod(MethodSlot slot, int classId, int* owner) {
  const MethodTable& t = table();
  int c = classId;
  // Class 0 means no class and is never looked up, so an entry stored under 0 is not found. The
  // depth limit makes a cyclic hierarchy end as not found instead of looping forever.
  for (int depth = 0; c != 0 && depth < kMaxDepth; ++depth) {
    auto it = t.classes.find(c);
    if (it != t.classes.end() && it->second.methods[slot] != nullptr) {
      if (owner) *owner = c;
      return it->second.methods[slot];
    }
    c = parentOf(c);
  }
  if (owner) *owner = 0;
  return nullptr;
}

// Creates the class entry if needed and overwrites an earlier callback. Storing a null callback
// makes the class inherit again, since findMethod treats null as not registered.
void storeMethod(MethodSlot slot, int classId, FMI_callback_t callback, const char* setter) {
  MethodTable& t = table();
  t.classes[classId].methods[slot] = callback;
  t.journal.push_back({setter, classId});
}

void storeAttribute(AttributeSlot slot, int classId, bool value, const char* setter) {
  MethodTable& t = table();
  // False is stored as 0, which counts as set and hides a true value registered by an ancestor.
  t.classes[classId].attributes[slot] = value ? 1 : 0;
  t.journal.push_back({setter, classId});
}

// Class of the record's parameter object. Feature records are object-manager
// objects holding their parameters in the owned pointer attribute "parms";
// the record's object part starts at its address (single inheritance from
// the tagged object).
int parmsClassOf(Vorn::FEATURE_RECORD* record) {
  // Each failure here returns 0: no record, an invalid object, no parms attribute or no parameter
  // object. With class 0 the lookup finds nothing, so the invoke functions take their fallback
  // without a separate error path.
  if (record == nullptr) return 0;
  auto* object = reinterpret_cast<Vorn::OM::Object*>(record);
  if (!OM_valid_pointer(object)) return 0;
  // The attribute is looked up by name in the object's own class, so the pointer is not read
  // unless that class has such an attribute.
  Vorn::OM::AttributeId parms = Vorn::OM::ClassRegistrant::Name2AttributeId(object->GetClassId(), "parms", false);
  if (!parms.IsValid()) return 0;
  OM_object_t* value = OM_ask_pointer(object, parms);
  return value != nullptr ? value->GetClassId() : 0;
}

// Casts the stored generic pointer back to the type it had in the setter. F must be the FMI type
// belonging to the slot, because calling a function through a different pointer type is undefined
// behaviour and the compiler cannot catch the mismatch here.
template <class F>
F lookup(MethodSlot slot, int classId) {
  return reinterpret_cast<F>(findMethod(slot, classId, nullptr));
}

// Compares with case and returns -1 for an unknown name. Callers must test for that before using
// the result as an array index.
int slotOfMethod(const char* name) {
  for (int i = 0; i < MethodCount; ++i)
    if (std::strcmp(kMethodNames[i], name) == 0) return i;
  return -1;
}

int slotOfAttribute(const char* name) {
  for (int i = 0; i < AttributeCount; ++i)
    if (std::strcmp(kAttributeNames[i], name) == 0) return i;
  return -1;
}

// Generic behaviours, used when no class on the way registered the method.
// A family without a name of its own is named by its record's type string.
int genericAskName(Vorn::FEATURE_RECORD* record, char** name) {
  if (name == nullptr) return 0;
  // The type is asked only of a valid record; otherwise the name comes back as null, still with
  // result 0.
  const char* type = record && OM_valid_pointer(record) ? FREC_ask_type(record) : nullptr;
  *name = type ? SM_string_copy(type) : nullptr;
  return 0;
}

// Answers with an empty set of expressions. Each output may be null and is then left out.
int genericAskExps(Vorn::EXP_expression*** exps, char*** names, int* count) {
  if (exps) *exps = nullptr;
  if (names) *names = nullptr;
  if (count) *count = 0;
  return 0;
}

}  // namespace

extern "C" {

// For apply_feature this yields FMI_set_apply_feature, which takes an FMI_apply_feature_f and logs
// itself in the journal under that name. The typed parameter lets the compiler check the callback
// before its type is erased for storage.
#define X(m)                                                                                    \
  void FMI_set_##m(int classId, FMI_##m##_f callback) {                                         \
    storeMethod(Method_##m, classId, reinterpret_cast<FMI_callback_t>(callback), "FMI_set_" #m); \
  }
FMI_METHODS(X)
#undef X

#define X(a) \
  void FMA_set_##a(int classId, bool value) { storeAttribute(Attribute_##a, classId, value, "FMA_set_" #a); }
FMA_ATTRIBUTES(X)
#undef X

FMI_callback_t FMI_ask_callback(const char* method, int classId, int* owner) {
  // A null or unknown method name gives the same answer as a method nobody registered: nullptr and
  // owner 0.
  int slot = method ? slotOfMethod(method) : -1;
  if (slot < 0) {
    if (owner) *owner = 0;
    return nullptr;
  }
  return findMethod(static_cast<MethodSlot>(slot), classId, owner);
}

// Returns 1 when the class or an ancestor set the attribute, and 0 when none did or the name is
// unknown. In the second case *value is not written, so the caller must preset its default. A
// class that set false gives 1 with *value false.
int FMA_ask_attribute(const char* attribute, int classId, bool* value) {
  int slot = attribute ? slotOfAttribute(attribute) : -1;
  if (slot < 0) return 0;
  const MethodTable& t = table();
  int c = classId;
  for (int depth = 0; c != 0 && depth < kMaxDepth; ++depth) {
    auto it = t.classes.find(c);
    // Any value of 0 or above was set explicitly and ends the search; -1 moves on to the parent.
    if (it != t.classes.end() && it->second.attributes[slot] >= 0) {
      if (value) *value = it->second.attributes[slot] != 0;
      return 1;
    }
    c = parentOf(c);
  }
  return 0;
}

int FMI_ask_registration_count(void) { return static_cast<int>(table().journal.size()); }

// Indexes run from 0 in the order of the setter calls. An index outside the journal returns -1 and
// leaves both outputs untouched.
int FMI_ask_nth_registration(int index, const char** setter, int* classId) {
  const MethodTable& t = table();
  if (index < 0 || static_cast<size_t>(index) >= t.journal.size()) return -1;
  if (setter) *setter = t.journal[index].setter;
  if (classId) *classId = t.journal[index].classId;
  return 0;
}

// A class's own naming method replaces the generic one completely; the type string is used only
// when no class on the way up registered one.
int FMI_invoke_ask_name(Vorn::FEATURE_RECORD* record, char** name) {
  if (auto f = lookup<FMI_ask_name_f>(Method_ask_name, parmsClassOf(record))) return f(record, name);
  return genericAskName(record, name);
}

int FMI_invoke_ask_parents(Vorn::FEATURE_RECORD* record, int mode, Vorn::OM::Set* parents) {
  return FMI_invoke_ask_parents_as_class(record, parmsClassOf(record), mode, parents);
}

// The caller picks the class where the search starts, which lets a family's method run the
// behaviour of an ancestor. Such a method must pass the ancestor's id: with its own id the lookup
// would find the same method again and recurse.
int FMI_invoke_ask_parents_as_class(Vorn::FEATURE_RECORD* record, int classId, int mode, Vorn::OM::Set* parents) {
  if (auto f = lookup<FMI_ask_parents_f>(Method_ask_parents, classId)) return f(record, mode, parents);
  return FB_generic_ask_parents(record, mode, parents);
}

// Without a registered method the result is 0 and the set is not touched, so the return value
// alone does not show whether a method ran.
int FMI_invoke_ask_body_parents(Vorn::FEATURE_RECORD* record, Vorn::OM::Set* parents) {
  if (auto f = lookup<FMI_ask_body_parents_f>(Method_ask_body_parents, parmsClassOf(record))) return f(record, parents);
  return 0;
}

int FMI_invoke_ask_point(Vorn::FEATURE_RECORD* record, double point[3]) {
  if (auto f = lookup<FMI_ask_point_f>(Method_ask_point, parmsClassOf(record))) return f(record, point);
  return 0;
}

// With no method registered *children is not written, so a caller should initialise it first.
int FMI_invoke_ask_rm_children(Vorn::FEATURE_RECORD* record, Vorn::OM::Set** children) {
  if (auto f = lookup<FMI_ask_rm_children_f>(Method_ask_rm_children, parmsClassOf(record)))
    return f(record, children);
  return 0;
}

int FMI_invoke_ask_exps_as_class(Vorn::FEATURE_RECORD* record, int classId, Vorn::EXP_expression*** exps,
                                 char*** names, int* count) {
  if (auto f = lookup<FMI_ask_exps_f>(Method_ask_exps, classId)) return f(record, exps, names, count);
  return genericAskExps(exps, names, count);
}

int FMI_invoke_check(Vorn::FEATURE_RECORD* record, Vorn::OM::OM_check_control_s* control) {
  if (auto f = lookup<FMI_check_f>(Method_check, parmsClassOf(record))) return f(record, control);
  return 0;
}

int FMI_invoke_copy_as_class(Vorn::FEATURE_RECORD* source, int classId, Vorn::CMCP_closure* closure,
                             Vorn::FEATURE_RECORD* copy) {
  if (auto f = lookup<FMI_copy_f>(Method_copy, classId)) return f(source, closure, copy);
  return FB_generic_copy(source, closure, copy);
}

int FMI_invoke_delete(Vorn::FEATURE_RECORD* record) {
  return FMI_invoke_delete_as_class(record, parmsClassOf(record));
}

int FMI_invoke_delete_as_class(Vorn::FEATURE_RECORD* record, int classId) {
  if (auto f = lookup<FMI_delete_f>(Method_delete, classId)) return f(record);
  return 0;
}

// A class that registered copy but not derive still gets the generic copy here, not its own copy
// method. The callback takes the derived record before the closure, while FB_generic_copy takes
// them the other way round.
int FMI_invoke_derive_as_class(Vorn::FEATURE_RECORD* source, int classId, Vorn::FEATURE_RECORD* derived,
                               Vorn::CMCP_closure* closure) {
  if (auto f = lookup<FMI_derive_f>(Method_derive, classId)) return f(source, derived, closure);
  return FB_generic_copy(source, closure, derived);
}

int FMI_invoke_highlight(Vorn::FEATURE_RECORD* record, bool on) {
  return FMI_invoke_highlight_as_class(record, parmsClassOf(record), on);
}

int FMI_invoke_highlight_as_class(Vorn::FEATURE_RECORD* record, int classId, bool on) {
  if (auto f = lookup<FMI_highlight_f>(Method_highlight, classId)) return f(record, on);
  return 0;
}

int FMI_invoke_fix_corruption(Vorn::FEATURE_RECORD* record) {
  if (auto f = lookup<FMI_fix_corruption_f>(Method_fix_corruption, parmsClassOf(record))) return f(record);
  return 0;
}

int FMI_invoke_part_convert(Vorn::FEATURE_RECORD* record, int version) {
  if (auto f = lookup<FMI_part_convert_f>(Method_part_convert, parmsClassOf(record))) return f(record, version);
  return 0;
}

int FMI_invoke_post_load(Vorn::FEATURE_RECORD* record, int version) {
  if (auto f = lookup<FMI_post_load_f>(Method_post_load, parmsClassOf(record))) return f(record, version);
  return 0;
}

int FMI_invoke_process_delete_links(Vorn::FEATURE_RECORD* record, bool deleting, Vorn::OM::Set* deleted) {
  return FMI_invoke_process_delete_links_as_class(record, parmsClassOf(record), deleting, deleted);
}

// Unlike the plain delete above, this falls back to generic work when no class registered a
// method, so links are processed for every family.
int FMI_invoke_process_delete_links_as_class(Vorn::FEATURE_RECORD* record, int classId, bool deleting,
                                             Vorn::OM::Set* deleted) {
  if (auto f = lookup<FMI_process_delete_links_f>(Method_process_delete_links, classId))
    return f(record, deleting, deleted);
  return FB_generic_process_delete_links(record, deleting, deleted);
}

int FMI_invoke_replace_parents_as_class(Vorn::FEATURE_RECORD* record, int classId, Vorn::OM_tag_map* map) {
  if (auto f = lookup<FMI_replace_parents_f>(Method_replace_parents, classId)) return f(record, map);
  return FB_generic_replace_parents(record, map);
}

int FMI_invoke_rm_unused_refs_as_class(Vorn::FEATURE_RECORD* record, int classId, Vorn::OM::Set* set) {
  if (auto f = lookup<FMI_rm_unused_refs_f>(Method_rm_unused_refs, classId)) return f(record, set);
  return 0;
}

int FMI_invoke_transform_geometry(bool flag, Vorn::FEATURE_RECORD* record, double matrix[16]) {
  if (auto f = lookup<FMI_transform_geometry_f>(Method_transform_geometry, parmsClassOf(record)))
    return f(flag, record, matrix);
  return 0;
}

int FMI_invoke_ui_parents(Vorn::FEATURE_RECORD* record, CMCP_parent_select_c** parents, int* count) {
  return FMI_invoke_ui_parents_as_class(record, parmsClassOf(record), parents, count);
}

int FMI_invoke_ui_parents_as_class(Vorn::FEATURE_RECORD* record, int classId, CMCP_parent_select_c** parents,
                                   int* count) {
  if (auto f = lookup<FMI_ui_parents_f>(Method_ui_parents, classId)) return f(record, parents, count);
  return FB_generic_ui_parents(record, parents, count);
}

int FMI_invoke_apply_feature(Vorn::FEATURE_RECORD* record, int mode, int arg2, int arg3, Vorn::OM::Set* set) {
  if (auto f = lookup<FMI_apply_feature_f>(Method_apply_feature, parmsClassOf(record)))
    return f(record, mode, arg2, arg3, set);
  return 0;
}

int FMI_invoke_create_body(Vorn::FEATURE_RECORD* record, int mode, int* body) {
  // Cleared before the lookup, so the caller reads 0 when no method is registered, and a callback
  // starts from 0 as well.
  if (body) *body = 0;
  if (auto f = lookup<FMI_create_body_f>(Method_create_body, parmsClassOf(record))) return f(record, mode, body);
  return 0;
}

// Only looks the method up and does not run it. An inherited create_body counts too.
logical FMI_has_create_body(Vorn::FEATURE_RECORD* record) {
  return lookup<FMI_create_body_f>(Method_create_body, parmsClassOf(record)) != nullptr;
}

logical FMA_without_kv_tag(Vorn::FEATURE_RECORD* record) {
  bool value = false;
  // An attribute that no class set reads as false, the same as an explicit false.
  return FMA_ask_attribute("without_kv_tag", parmsClassOf(record), &value) && value;
}

logical FMA_apply_when_suppressed(Vorn::FEATURE_RECORD* record) {
  bool value = false;
  return FMA_ask_attribute("apply_when_suppressed", parmsClassOf(record), &value) && value;
}

}  // extern "C"

// Runs one method at most. create_body takes precedence, and apply_feature is tried only when the
// class has none, so *body stays 0 on that path. A class with both gets only create_body here;
// AppliesAfterBody lets the caller detect that case.
int Vorn::fb::InvokeUpdate(Vorn::FEATURE_RECORD* record, int* body) {
  if (body) *body = 0;
  const int classId = parmsClassOf(record);
  if (auto f = lookup<FMI_create_body_f>(Method_create_body, classId)) return f(record, 2, body);
  if (auto f = lookup<FMI_apply_feature_f>(Method_apply_feature, classId)) return f(record, 2, 0, 0, nullptr);
  return 0;
}

// True only when both methods are found, each possibly on a different ancestor.
bool Vorn::fb::AppliesAfterBody(Vorn::FEATURE_RECORD* record) {
  const int classId = parmsClassOf(record);
  return lookup<FMI_create_body_f>(Method_create_body, classId) != nullptr &&
         lookup<FMI_apply_feature_f>(Method_apply_feature, classId) != nullptr;
}

// Tells a family with its own rm_children method from one where FMI_invoke_ask_rm_children would
// return 0 without writing anything.
bool Vorn::fb::AnswersEntityChildren(Vorn::FEATURE_RECORD* record) {
  return lookup<FMI_ask_rm_children_f>(Method_ask_rm_children, parmsClassOf(record)) != nullptr;
}
