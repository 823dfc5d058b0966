// Automatic test printing into a text buffer, one item a line.

#include <cstdio>
#include <map>
#include <string>

#include "foundry/memory.h"
#include "foundry/om.h"
#include "scribe/jam.h"
#include "scribe/jam_journal.h"
#include "scribe/jam_print.h"
#include "scribe_state.h"

namespace Vorn::JAM {

using namespace detail;

int Autotest::m_subobjectNesting = 0;
// Only the value 1 has an effect here: JAM_test_print_object_prop then writes the parameter name,
// class and reference of a non-zero tag instead of just class and reference.
int Autotest::m_objectDetails = 0;

namespace {
// Holds just the classes switched off, so a class with no entry counts as enabled. The map is a
// function-local static, which lets it be used while other globals are still being constructed.
std::map<std::string, bool>& Disabled() {
  static std::map<std::string, bool> disabled;
  return disabled;
}

// The print functions below write their text through here, so outside a begin/end pair they leave
// the buffer untouched. Each level is two spaces: print_indent 1 with extra 1 gives four. The sum
// must not be negative, because the cast to size_t would make it a huge count.
void Line(const std::string& text, int extra = 0) {
  State& s = S();
  if (!s.printing) return;
  s.printed.append(static_cast<size_t>(2 * (s.print_indent + extra)), ' ');
  s.printed += text;
  s.printed += '\n';
}

// Writes the journal id rather than the raw tag or address, which keeps run-dependent values out
// of the text. A tag 57 listed under id 3 gives "@3"; one not in the alive table gives just "tag".
// The pointer flag is part of the key, so a tag and an address with the same number stay distinct.
std::string Ref(bool pointer, unsigned long long value) {
  if (value == 0) return "0";
  auto it = S().alive.find({pointer, value});
  return it != S().alive.end() ? "@" + std::to_string(it->second) : (pointer ? "ptr" : "tag");
}

std::string Label(const char* label) { return label != nullptr ? label : ""; }

// Ten significant digits hide rounding noise in the last places: 0.1 + 0.2 prints as 0.3. The
// longest result, with sign and exponent, fits well within 40 characters.
std::string Number(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.10g", value);
  return text;
}

std::string Tolerance(const char* tolerance) {
  return tolerance != nullptr && *tolerance != '\0' ? std::string(" (tolerance ") + tolerance + ")" : std::string();
}

// Prints the object with its class's print function, nested one level
// below the current line; false when the class has none.
bool PrintDetails(const void* object, const char* param, const char* class_name) {
  JAM_print_fn_t fn = PrintFunctionOf(class_name);
  if (fn == nullptr || object == nullptr) return false;
  const unsigned long long value = reinterpret_cast<unsigned long long>(object);
  // The class's print function normally resets print_indent through the start functions, so the
  // level is saved here and put back afterwards; otherwise the caller's next line would land at
  // the wrong depth.
  const int indent = S().print_indent;
  JournalPauser pause;
  // Print functions take the address of a handle, not the object itself. An address in the alive
  // table is passed as a pointer handle; any other object is asked for its tag, and the address of
  // that tag is passed.
  if (S().alive.count({true, value}) != 0) {
    void* pointer = const_cast<void*>(object);
    fn(&pointer, param, indent + 1);
  } else {
    tag_t tag = OM_ask_object_tag(static_cast<const OM_object_t*>(object));
    fn(&tag, param, indent + 1);
  }
  S().print_indent = indent;
  return true;
}

// Shared path of the typed property printers: a heading line, the getter call, then either the
// value or an error line. The print callback runs outside the try block, so an exception it throws
// is not turned into a code.
template <class Value, class Getter, class Print>
void Property(const char* method, tag_t tag, Getter getter, Print print) {
  JAM_test_print_method_start(method);
  Value value{};
  int code = 0;
  try {
    // A null getter counts as success and prints the value-initialised result, for example 0 for
    // an int.
    code = getter != nullptr ? getter(tag, &value) : 0;
  } catch (const std::exception& e) {  // a getter's failure is printed as its code
    code = CatchInPrinter(e, __FILE__, __LINE__);
  }
  if (code == 0)
    print(value);
  else
    JAM_test_print_error(method, code);
  JAM_test_print_method_end(method);
}
}  // namespace

// A null class name is looked up as the empty name, the same key SetAPIPrintEnabled uses for it.
bool Autotest::APIPrintEnabled(const char* class_name) {
  return Disabled().count(class_name != nullptr ? class_name : "") == 0;
}

void Autotest::SetAPIPrintEnabled(const char* class_name, bool on) {
  if (on)
    Disabled().erase(class_name != nullptr ? class_name : "");
  else
    Disabled()[class_name != nullptr ? class_name : ""] = true;
}

namespace detail {

// Prints the object the call was made on first, then its non-input tag and pointer arguments in
// recorded order. Ids without an entry, unbound or dead objects, excluded tags and classes without
// a print function are skipped silently.
void PrintAfterCall(const CallRecord& record) {
  auto print = [](const std::string& cls, int id, const char* label) {
    ObjectEntry* e = Entry(id);
    if (e == nullptr || !e->bound || !e->alive) return;
    if (!e->pointer && JAM_is_excluded_from_autotest_print(static_cast<tag_t>(e->value))) return;
    JAM_print_fn_t fn = PrintFunctionOf(cls.c_str());
    if (fn == nullptr) return;
    // Both forms of the handle are prepared as locals because the print function receives an
    // address, which has to stay valid during the call; the entry's pointer flag picks the one
    // passed.
    tag_t tag = static_cast<tag_t>(e->value);
    void* object = reinterpret_cast<void*>(e->value);
    fn(e->pointer ? static_cast<void*>(&object) : static_cast<void*>(&tag), label, 0);
  };
  // The printers read through getters: nothing of it is journaled.
  JournalPauser pause;
  if (record.has_this) print(record.class_name, record.this_id, "this");
  // The first integer of such an argument is its object id, so an argument with no integers has
  // nothing to look up.
  for (const Argument& a : record.arguments)
    if (a.direction != Direction::In && (a.kind == ArgKind::Tag || a.kind == ArgKind::Ptr) && !a.ints.empty())
      print(a.type, static_cast<int>(a.ints[0]), a.name.c_str());
}

}  // namespace detail

}  // namespace Vorn::JAM

using namespace Vorn::JAM;
using namespace Vorn::JAM::detail;

extern "C" {

void JAMX_test_print_begin(void) {
  S().printing = true;
  S().printed.clear();
  S().print_indent = 0;
}

// The pointer refers to the live buffer, so copy the text before printing more or beginning again.
// Ending the print keeps the text; only the next begin clears it.
const char* JAMX_test_print_text(void) { return S().printed.c_str(); }

void JAMX_test_print_end(void) { S().printing = false; }

// object_address is the address of a tag or pointer variable, as the print functions expect, not
// the object's own address.
void JAMX_test_print_object(const char* class_name, void* object_address, const char* label) {
  if (JAM_print_fn_t fn = PrintFunctionOf(class_name)) {
    JournalPauser pause;
    fn(object_address, label, 0);
  }
}

// The indent given replaces the current level instead of adding to it. With label "this", id 4 and
// indent 0, an object of class C gives "this = C @4 {" at the margin, and what follows is one
// level deeper until the matching end.
void JAM_test_print_tag_start(tag_t tag, const char* label, int indent) {
  S().print_indent = indent;
  const std::string cls = ObjectClass(tag);
  Line(Label(label) + " = " + (cls.empty() ? "tag" : cls) + " " + Ref(false, tag) + " {");
  ++S().print_indent;
}

// The level drops before the brace is written so that it lines up with the opening line. The test
// keeps the level from going below zero.
void JAM_test_print_tag_end(void) {
  if (S().print_indent > 0) --S().print_indent;
  Line("}");
}

void JAM_test_print_ptr_start(const void* object, const char* class_name, const char* label, int indent) {
  S().print_indent = indent;
  Line(Label(label) + " = " + Label(class_name) + " " + Ref(true, reinterpret_cast<unsigned long long>(object)) +
       " {");
  ++S().print_indent;
}

void JAM_test_print_ptr_end(void) { JAM_test_print_tag_end(); }

// Leaves print_indent alone; parameter lines sit below the heading because they pass an extra
// level of 1. That is why the method end has nothing to undo.
void JAM_test_print_method_start(const char* method) { Line(Label(method) + "():"); }

void JAM_test_print_method_end(const char*) {}

void JAM_test_print_param_enum(const char* member, const char* param, int) {
  Line(Label(param) + " = " + Label(member), 1);
}

void JAM_test_print_param_invalid_enum(int value, const char* param, int) {
  Line(Label(param) + " = invalid enumeration value " + std::to_string(value), 1);
}

void JAM_test_print_param_double(double value, const char* param, int) {
  Line(Label(param) + " = " + Number(value), 1);
}

void JAM_test_print_param_double_tol(double value, const char* param, const char* tolerance, int) {
  Line(Label(param) + " = " + Number(value) + Tolerance(tolerance), 1);
}

// Nine doubles are labelled as matrix components, Xx to Zz; other counts take X, Y, Z in order.
// Values go one level deeper than the braces, and a null array leaves the braces empty.
void JAM_test_print_param_struct(JAM_type_struct_s* structure, const double* values, const char* param,
                                 const char* tolerance, int) {
  static const char* const kPoint[] = {"X", "Y", "Z"};
  static const char* const kMatrix[] = {"Xx", "Xy", "Xz", "Yx", "Yy", "Yz", "Zx", "Zy", "Zz"};
  const int n = StructDoubles(structure);
  Line(Label(param) + " = " + StructName(structure) + " {", 1);
  for (int i = 0; i < n && values != nullptr; ++i)
    Line(std::string(n == 9 ? kMatrix[i] : kPoint[i]) + " = " + Number(values[i]) + Tolerance(tolerance), 2);
  Line("}", 1);
}

// Tries the nested print first and falls back to a one-line reference when the class has no print
// function or the object is null.
void JAM_test_print_param_object_ptr(const void* object, const char* param, const char* class_name, int) {
  if (PrintDetails(object, param, class_name)) return;
  const auto value = reinterpret_cast<unsigned long long>(object);
  const bool pointer = S().alive.count({true, value}) != 0;
  // An object not journaled by address is shown through its tag, since that is the key its id
  // would be listed under. Null stays 0 and is never asked for a tag.
  const unsigned long long shown =
      pointer || object == nullptr ? value : OM_ask_object_tag(static_cast<const OM_object_t*>(object));
  Line(Label(param) + " = " + Label(class_name) + " " + Ref(pointer, shown), 1);
}

void JAM_test_print_param_object_ptr_array(void* const* objects, int count, const char* param,
                                           const char* class_name, int type, int) {
  for (int k = 0; k < count && objects != nullptr; ++k) {
    const std::string name = Label(param) + "[" + std::to_string(k) + "]";
    // Null elements are written here so that the line is a bare 0, without the class name the
    // single-object printer would add.
    if (objects[k] == nullptr)
      Line(name + " = 0", 1);
    else
      JAM_test_print_param_object_ptr(objects[k], name.c_str(), class_name, type);
  }
}

// Gives one reference line per element and never the nested details that the object pointer array
// printer tries for.
void JAM_test_print_param_ptr_array(void* const* objects, int count, const char* param, const char* class_name,
                                    int) {
  for (int k = 0; k < count && objects != nullptr; ++k)
    Line(Label(param) + "[" + std::to_string(k) + "] = " + Label(class_name) + " " +
             Ref(true, reinterpret_cast<unsigned long long>(objects[k])),
         1);
}

void JAM_test_print_param_int(int value, const char* param, int) {
  Line(Label(param) + " = " + std::to_string(value), 1);
}

void JAM_test_print_param_logical(logical value, const char* param, int) {
  Line(Label(param) + " = " + (value ? "true" : "false"), 1);
}

void JAM_test_print_param_string(const char* value, const char* param, int) {
  Line(Label(param) + " = \"" + Label(value) + "\"", 1);
}

void JAM_test_print_param_object(tag_t tag, const char* param, const char* class_name, int) {
  Line(Label(param) + " = " + Label(class_name) + " " + Ref(false, tag), 1);
}

void JAM_test_print_error(const char* method, int code) {
  Line("error " + std::to_string(code) + " in " + Label(method), 1);
}

void JAM_test_print_tag_of_class(tag_t, const char* base, const char*, int) { Line(Label(base) + ":"); }

void JAM_test_print_ptr_of_class(const void*, const char* base, const char*, int) { Line(Label(base) + ":"); }

// Lists the children by reference only and does not descend into them. A null address is treated
// as tag 0.
void JAM_test_print_subobjects_of_object(void* object_address, const char* label, int) {
  const tag_t tag = object_address != nullptr ? *static_cast<tag_t*>(object_address) : 0;
  const std::string cls = ObjectClass(tag);
  (void)label;
  JournalPauser pause;
  const int n = PropertyAccessorCount(cls.c_str(), true);
  for (int i = 0; i < n; ++i) {
    PropertyAccessor p = PropertyAccessorAt(cls.c_str(), true, i);
    if (p.flag != 1 || p.getter == nullptr) continue;
    tag_t child = 0;
    void* child_ptr = nullptr;
    CallArgument element;
    // The getter writes its result through this address, so it must point at the local of the
    // matching kind: the pointer variable for pointer properties, the tag otherwise.
    element.value = p.pointer ? static_cast<void*>(&child_ptr) : static_cast<void*>(&child);
    Call call;
    call.tag = tag;
    call.arguments = &element;
    call.argument_count = 1;
    p.getter(call);
    // A child whose getter fails is left out without an error line, unlike the properties printed
    // through Property.
    if (call.result_code != 0) continue;
    Line(std::string(p.property) + " = " + Ref(p.pointer, p.pointer ? reinterpret_cast<unsigned long long>(child_ptr)
                                                                      : child));
  }
}

void JAM_test_print_call_custom_print_fn(void*, const char*, const char*) {}

// The getter's string belongs to this function and is released after printing. When the getter
// fails the callback does not run, so nothing is printed or freed.
void JAM_test_print_string_prop(const char* method, tag_t tag, JAM_string_getter_t getter, const char* param) {
  Property<char*>(method, tag, getter, [&](char* text) {
    JAM_test_print_param_string(text, param, 0);
    SM_free(text);
  });
}

void JAM_test_print_int_prop(const char* method, tag_t tag, JAM_int_getter_t getter, const char* param) {
  Property<int>(method, tag, getter, [&](int v) { JAM_test_print_param_int(v, param, 0); });
}

void JAM_test_print_double_prop(const char* method, tag_t tag, JAM_double_getter_t getter, const char* param) {
  Property<double>(method, tag, getter, [&](double v) { JAM_test_print_param_double(v, param, 0); });
}

void JAM_test_print_double_tol_prop(const char* method, tag_t tag, JAM_double_getter_t getter, const char* param,
                                    const char* tolerance) {
  Property<double>(method, tag, getter, [&](double v) { JAM_test_print_param_double_tol(v, param, tolerance, 0); });
}

void JAM_test_print_logical_prop(const char* method, tag_t tag, JAM_logical_getter_t getter, const char* param) {
  Property<logical>(method, tag, getter, [&](logical v) { JAM_test_print_param_logical(v, param, 0); });
}

void JAM_test_print_enum_prop(const char* method, tag_t tag, JAM_int_getter_t getter, const char* param,
                              JAM_type_enum_s* enumeration, const char* short_name) {
  Property<int>(method, tag, getter, [&](int v) {
    // A value with no member name is printed as an invalid number instead of being dropped. A
    // known one gets the short name in front: "Kind" and "Open" give "Kind.Open".
    const char* member = EnumMemberName(enumeration, v);
    if (member == nullptr)
      JAM_test_print_param_invalid_enum(v, param, 0);
    else
      JAM_test_print_param_enum((std::string(Label(short_name)) + "." + member).c_str(), param, 0);
  });
}

void JAM_test_print_object_prop(const char* method, tag_t tag, JAM_tag_getter_t getter, const char* param,
                                const char* class_name) {
  Property<tag_t>(method, tag, getter, [&](tag_t v) {
    if (Autotest::m_objectDetails == 1 && v != 0)
      JAM_test_print_param_object(v, param, class_name, 0);
    else
      JAM_test_print_param_tag(v, class_name, 0);
  });
}

}  // extern "C"

// No parameter name is passed in, so the class name serves as the label: class C with id 4 gives
// "C = @4".
void JAM_test_print_param_tag(tag_t tag, const char* class_name, int) {
  Line(Label(class_name) + " = " + Ref(false, tag), 1);
}
