// The recorder: open calls and their arguments as journal values (the
// object table and the journal itself are in journal_objects.cpp).

#include <cstring>

#include "foundry/errors.h"
#include "foundry/memory.h"
#include "foundry/text.h"
#include "scribe/jam.h"
#include "scribe_state.h"

using namespace Vorn::JAM;
using namespace Vorn::JAM::detail;

namespace {

int g_fail_at = 0;
int g_calls = 0;

// Every recorder call passes here: a test may make one of them fail.
void Tick() {
  ++g_calls;
  if (g_fail_at != 0 && g_calls == g_fail_at) {
    g_fail_at = 0;
    throw Vorn::Error::Severe(FOUNDRY_ERR_FOREIGN, "recorder call failed", __FILE__, __LINE__);
  }
}

// The record arguments go to, or null when the call is not stored.
CallRecord* Current() {
  State& s = S();
  if (s.open.empty() || !s.open.back().stored) return nullptr;
  return &s.open.back().record;
}

// The record of an argument, or null: out of order marks the record.
CallRecord* ForArgument() {
  Tick();
  CallRecord* r = Current();
  if (r != nullptr && S().open.back().arguments_closed) {
    r->protocol_error = JAM_ERR_unbalanced_call;
    return nullptr;
  }
  return r;
}

// A new argument, made in place at the end of the record's list.
Argument& Add(CallRecord* r, Direction d, ArgKind k, const char* type, const char* name) {
  Argument& a = r->arguments.emplace_back();
  if (name != nullptr) a.name = name;
  a.direction = d;
  a.kind = k;
  a.type = type;
  return a;
}

const char* Name(const JAM_type_class_s* c) { return ClassName(c); }

void Open(JAM_type_class_s* cls, int kind, const char* name, JAM_replay_fn_t replay) {
  State& s = S();
  if (s.claimed_pending) CloseAbandoned(JAM_ERR_claimed_stop);
  // The parent's binding is read before the new call may move the stack.
  const CallRecord* matched = nullptr;
  if (s.open.empty()) {
    matched = s.replaying;
    s.replaying = nullptr;
  } else if (const CallRecord* parent = s.open.back().matched) {
    size_t& k = s.open.back().next_child;
    if (k < parent->children.size()) matched = &parent->children[k];
    ++k;
  }
  // Made in place: a record is never copied or moved on its way in.
  OpenCall& call = s.open.emplace_back();
  call.stored = s.pauses == 0;
  call.record.class_name = ClassName(cls);
  if (name != nullptr) call.record.journal_name = name;
  call.record.kind = kind;
  call.record.replay = replay;
  // A replayed call is bound to the loaded record it stands for; its nested
  // calls to that record's children in order.
  call.matched = matched;
  // A failure here leaves the call open, for the wrapper's end to close.
  Tick();
}

// Reads a result or output when the call ends with code 0.
void ReadResult(Argument& a, const Argument* matched) {
  auto object = [&](bool pointer, unsigned long long value, size_t i) -> long long {
    if (value == 0) return 0;
    if (matched != nullptr && i < matched->ints.size() && matched->ints[i] > 0) {
      Bind(static_cast<int>(matched->ints[i]), value);
      return matched->ints[i];
    }
    auto it = S().alive.find({pointer, value});
    if (it != S().alive.end()) return it->second;
    return NewResultId(pointer, value, a.type);
  };
  a.read = true;
  a.ints.clear();
  a.doubles.clear();
  switch (a.kind) {
    case ArgKind::Tag:
      a.ints.push_back(object(false, *static_cast<tag_t*>(a.address), 0));
      break;
    case ArgKind::Ptr:
      a.ints.push_back(object(true, reinterpret_cast<unsigned long long>(*static_cast<void**>(a.address)), 0));
      break;
    case ArgKind::Tags: {
      const int n = *static_cast<int*>(a.count_address);
      const tag_t* tags = *static_cast<tag_t**>(a.address);
      a.count = n > 0 && tags != nullptr ? n : 0;
      for (int i = 0; i < a.count; ++i) a.ints.push_back(object(false, tags[i], i));
      break;
    }
    case ArgKind::Ptrs: {
      const int n = *static_cast<int*>(a.count_address);
      void* const* objects = *static_cast<void***>(a.address);
      a.count = n > 0 && objects != nullptr ? n : 0;
      for (int i = 0; i < a.count; ++i)
        a.ints.push_back(object(true, reinterpret_cast<unsigned long long>(objects[i]), i));
      break;
    }
    case ArgKind::Enum:
    case ArgKind::Int:
      a.ints.push_back(*static_cast<int*>(a.address));
      break;
    case ArgKind::Logical:
      a.ints.push_back(*static_cast<logical*>(a.address) ? 1 : 0);
      break;
    case ArgKind::Double:
      a.doubles.push_back(*static_cast<double*>(a.address));
      break;
    case ArgKind::String: {
      const char* text = *static_cast<char**>(a.address);
      a.null_text = text == nullptr;
      a.text = text != nullptr ? text : "";
      break;
    }
    case ArgKind::Struct: {
      const double* v = static_cast<const double*>(a.address);
      a.doubles.assign(v, v + a.count);
      break;
    }
    case ArgKind::Structs: {
      const int n = *static_cast<int*>(a.count_address);
      const double* v = *static_cast<double**>(a.address);
      const int per = a.count;  // doubles a structure while recording
      a.count = n > 0 && v != nullptr ? n : 0;
      a.doubles.assign(v, v + static_cast<size_t>(a.count) * per);
      a.ints.assign(1, per);
      break;
    }
    default:
      break;
  }
}

}  // namespace

extern "C" {

logical JAM_is_in_wrapped_call(void) { return !S().open.empty(); }

void JAM_start_call(JAM_type_class_s* cls, const char* name, JAM_replay_fn_t replay) { Open(cls, 0, name, replay); }

void JAM_start_property_call(JAM_type_class_s* cls, int kind, const char* name, JAM_replay_fn_t replay) {
  Open(cls, kind, name, replay);
}

void JAM_set_method_attributes(int attribute) {
  if (CallRecord* r = ForArgument()) r->attribute = attribute;
}

void JAM_set_java_method_attributes(const char* name, const char* signature) {
  if (CallRecord* r = ForArgument()) {
    r->java_name = name != nullptr ? name : "";
    r->java_signature = signature != nullptr ? signature : "";
  }
}

void JAM_use_string_substitution_fn(JAM_type_class_s* cls) {
  if (CallRecord* r = ForArgument()) r->substitution = Name(cls);
}

void JAM_this(tag_t tag) {
  if (CallRecord* r = ForArgument()) {
    r->has_this = true;
    r->this_is_ptr = false;
    r->this_id = IdOf(false, tag, r->class_name);
  }
}

void JAM_this_ptr(void* object) {
  if (CallRecord* r = ForArgument()) {
    r->has_this = true;
    r->this_is_ptr = true;
    r->this_id = IdOf(true, reinterpret_cast<unsigned long long>(object), r->class_name);
  }
}

void JAM_in_tag(JAM_type_class_s* cls, const tag_t* tag, const char* name) {
  if (CallRecord* r = ForArgument())
    Add(r, Direction::In, ArgKind::Tag, Name(cls), name).ints.push_back(IdOf(false, *tag, Name(cls)));
}

void JAM_in_tag_array(JAM_type_class_s* cls, int count, const tag_t* tags, const char* name) {
  if (CallRecord* r = ForArgument()) {
    Argument& a = Add(r, Direction::In, ArgKind::Tags, Name(cls), name);
    a.count = count > 0 && tags != nullptr ? count : 0;
    for (int i = 0; i < a.count; ++i) a.ints.push_back(IdOf(false, tags[i], Name(cls)));
  }
}

void JAM_in_ptr(JAM_type_class_s* cls, const void* object, const char* name) {
  if (CallRecord* r = ForArgument())
    Add(r, Direction::In, ArgKind::Ptr, Name(cls), name)
        .ints.push_back(IdOf(true, reinterpret_cast<unsigned long long>(object), Name(cls)));
}

void JAM_in_ptr_array(JAM_type_class_s* cls, int count, void* const* objects, const char* name) {
  if (CallRecord* r = ForArgument()) {
    Argument& a = Add(r, Direction::In, ArgKind::Ptrs, Name(cls), name);
    a.count = count > 0 && objects != nullptr ? count : 0;
    for (int i = 0; i < a.count; ++i)
      a.ints.push_back(IdOf(true, reinterpret_cast<unsigned long long>(objects[i]), Name(cls)));
  }
}

void JAM_in_enum(JAM_type_enum_s* enumeration, const void* value, const char* name) {
  if (CallRecord* r = ForArgument()) {
    int v = 0;
    std::memcpy(&v, value, sizeof v);
    Add(r, Direction::In, ArgKind::Enum, EnumName(enumeration), name).ints.push_back(v);
  }
}

void JAM_in_int(const int* value, const char* name) {
  if (CallRecord* r = ForArgument()) Add(r, Direction::In, ArgKind::Int, "", name).ints.push_back(*value);
}

void JAM_in_double(const double* value, const char* name, int) {
  if (CallRecord* r = ForArgument()) Add(r, Direction::In, ArgKind::Double, "", name).doubles.push_back(*value);
}

void JAM_in_double_array(int count, const double* values, const char* name) {
  if (CallRecord* r = ForArgument()) {
    Argument& a = Add(r, Direction::In, ArgKind::Doubles, "", name);
    a.count = count > 0 && values != nullptr ? count : 0;
    a.doubles.assign(values, values + a.count);
  }
}

void JAM_in_logical(const logical* value, const char* name) {
  if (CallRecord* r = ForArgument()) Add(r, Direction::In, ArgKind::Logical, "", name).ints.push_back(*value ? 1 : 0);
}

void JAM_in_string(const char* text, const char* name) {
  if (CallRecord* r = ForArgument()) {
    Argument& a = Add(r, Direction::In, ArgKind::String, "", name);
    a.null_text = text == nullptr;
    a.text = text != nullptr ? text : "";
    if (JAM_substitution_fn_t fn = SubstitutionFunctionOf(r->substitution.c_str()); fn != nullptr && text) {
      char* out = nullptr;
      fn(text, 0, &out);
      if (out != nullptr) {
        a.text = out;
        SM_free(out);
      }
    }
  }
}

void JAM_in_utf8_string(const TEXT_s* text, const char* name) {
  if (CallRecord* r = ForArgument()) {
    Argument& a = Add(r, Direction::In, ArgKind::Utf8, "", name);
    a.null_text = text == nullptr;
    a.text = TEXT_ask_utf8(text);
  }
}

void JAM_in_struct(JAM_type_struct_s* structure, const void* value, const char* name) {
  if (CallRecord* r = ForArgument()) {
    Argument& a = Add(r, Direction::In, ArgKind::Struct, StructName(structure), name);
    const double* v = static_cast<const double*>(value);
    a.count = StructDoubles(structure);
    a.doubles.assign(v, v + a.count);
  }
}

void JAM_in_struct_array(JAM_type_struct_s* structure, int count, const void* values, const char* name) {
  if (CallRecord* r = ForArgument()) {
    Argument& a = Add(r, Direction::In, ArgKind::Structs, StructName(structure), name);
    a.count = count > 0 && values != nullptr ? count : 0;
    const double* v = static_cast<const double*>(values);
    a.doubles.assign(v, v + static_cast<size_t>(a.count) * StructDoubles(structure));
    a.ints.assign(1, StructDoubles(structure));
  }
}

namespace {
void Result(Direction d, ArgKind k, const char* type, void* address, void* count, const char* name,
            int per = 0) {
  State& s = S();
  // A call that is not stored still notes the classes of the objects it
  // hands out (no ids, no binding), for traversal and printing.
  if (!s.open.empty() && !s.open.back().stored && !s.open.back().arguments_closed) {
    Tick();
    if (k == ArgKind::Tag || k == ArgKind::Ptr) Add(&s.open.back().record, d, k, type, name).address = address;
    return;
  }
  if (CallRecord* r = ForArgument()) {
    Argument& a = Add(r, d, k, type, name);
    a.address = address;
    a.count_address = count;
    a.count = per;
  }
}
}  // namespace

void JAM_result_tag(JAM_type_class_s* cls, tag_t* tag, const char* name) {
  Result(Direction::Result, ArgKind::Tag, Name(cls), tag, nullptr, name);
}
void JAM_result_tag_array(JAM_type_class_s* cls, int* count, tag_t** tags, const char* name, int) {
  Result(Direction::Result, ArgKind::Tags, Name(cls), tags, count, name);
}
void JAM_result_ptr(JAM_type_class_s* cls, void* object_address, const char* name) {
  Result(Direction::Result, ArgKind::Ptr, Name(cls), object_address, nullptr, name);
}
void JAM_result_ptr_array(JAM_type_class_s* cls, int* count, void* array_address, const char* name) {
  Result(Direction::Result, ArgKind::Ptrs, Name(cls), array_address, count, name);
}
void JAM_result_enum(JAM_type_enum_s* enumeration, void* value, const char* name) {
  Result(Direction::Result, ArgKind::Enum, EnumName(enumeration), value, nullptr, name);
}
void JAM_result_int(int* value, const char* name) { Result(Direction::Result, ArgKind::Int, "", value, nullptr, name); }
void JAM_result_double(double* value, const char* name) {
  Result(Direction::Result, ArgKind::Double, "", value, nullptr, name);
}
void JAM_result_logical(logical* value, const char* name) {
  Result(Direction::Result, ArgKind::Logical, "", value, nullptr, name);
}
void JAM_result_string(char** text, const char* name) {
  Result(Direction::Result, ArgKind::String, "", text, nullptr, name);
}
void JAM_result_struct(JAM_type_struct_s* structure, void* value, const char* name) {
  Result(Direction::Result, ArgKind::Struct, StructName(structure), value, nullptr, name, StructDoubles(structure));
}
void JAM_out_string(char** text, const char* name) { Result(Direction::Out, ArgKind::String, "", text, nullptr, name); }
void JAM_out_struct_array(JAM_type_struct_s* structure, int* count, double** values, const char* name) {
  Result(Direction::Out, ArgKind::Structs, StructName(structure), values, count, name, StructDoubles(structure));
}

void JAM_destroy_ptr(const void* object) {
  State& s = S();
  const unsigned long long value = reinterpret_cast<unsigned long long>(object);
  CallRecord* r = ForArgument();
  auto it = s.alive.find({true, value});
  if (it == s.alive.end()) return;
  if (r != nullptr) r->destroyed.push_back(it->second);
  // The id dies: a new record at the same address gets a new one.
  if (ObjectEntry* e = Entry(it->second)) e->alive = false;
  s.alive.erase(it);
}

void JAM_end_of_arguments(void) {
  Tick();
  State& s = S();
  if (s.open.empty()) return;
  if (s.open.back().arguments_closed && s.open.back().stored)
    s.open.back().record.protocol_error = JAM_ERR_unbalanced_call;
  s.open.back().arguments_closed = true;
  const CallRecord& r = s.open.back().record;
  // Each callback stands for one signature: learned the first time only.
  if (s.open.back().stored && r.replay != nullptr && s.callbacks_known.insert(r.replay).second)
    s.callbacks[SignatureOf(r)] = r.replay;
}

void JAM_AssociateTemplateTypeClass(const void* object, JAM_type_class_s* template_class) {
  State& s = S();
  const unsigned long long value = reinterpret_cast<unsigned long long>(object);
  auto it = s.alive.find({true, value});
  CallRecord* r = Current();
  if (r == nullptr || object == nullptr) return;
  const int id = it != s.alive.end() ? it->second : 0;
  r->associated.emplace_back(id, Name(template_class));
  if (ObjectEntry* e = Entry(id)) e->cls = Name(template_class);
}

int JAM_end_call(int code) {
  Tick();
  State& s = S();
  if (s.open.empty()) return JAM_ERR_unbalanced_call;
  OpenCall& call = s.open.back();
  if (!call.stored) {
    for (const Argument& a : call.record.arguments) {
      if (code != 0 || a.address == nullptr) continue;
      const unsigned long long value = a.kind == ArgKind::Tag
                                           ? *static_cast<tag_t*>(a.address)
                                           : reinterpret_cast<unsigned long long>(*static_cast<void**>(a.address));
      if (value != 0 && !a.type.empty()) NoteObjectClass(value, a.type);
    }
    s.open.pop_back();
    return 0;
  }
  CallRecord& record = call.record;
  record.code = code;
  record.closed = true;
  if (code == 0) {
    for (size_t j = 0; j < record.arguments.size(); ++j) {
      Argument& a = record.arguments[j];
      if (a.direction == Direction::In) continue;
      const Argument* matched = nullptr;
      if (call.matched != nullptr && j < call.matched->arguments.size() &&
          call.matched->arguments[j].kind == a.kind && call.matched->arguments[j].name == a.name)
        matched = &call.matched->arguments[j];
      ReadResult(a, matched);
    }
  }
  for (Argument& a : record.arguments) {
    a.address = nullptr;
    a.count_address = nullptr;
  }
  // A builder a creator method returns gets its class's defaults, with the
  // call off the stack (the defaults' calls are not its children).
  const bool creator = code == 0 && IsCreatorMethod(record.class_name.c_str(), record.journal_name.c_str());
  CallRecord ended;
  CallRecord* done = &record;
  if (creator) {
    ended = std::move(record);
    done = &ended;
    s.open.pop_back();
    for (const Argument& a : ended.arguments)
      if (a.direction == Direction::Result && a.kind == ArgKind::Tag && !a.ints.empty())
        if (ObjectEntry* e = Entry(static_cast<int>(a.ints[0])))
          RunInitialisation(a.type, static_cast<tag_t>(e->value), true);
  }
  // The nearest stored call below this one is its parent.
  OpenCall* parent = nullptr;
  const size_t below = creator ? s.open.size() : s.open.size() - 1;
  for (size_t i = below; i-- > 0;)
    if (s.open[i].stored) {
      parent = &s.open[i];
      break;
    }
  if (parent != nullptr)
    parent->record.children.push_back(std::move(*done));
  else
    s.journal.push_back(std::move(*done));
  if (!creator) s.open.pop_back();
  if (parent == nullptr && s.printing && s.open.empty()) PrintAfterCall(s.journal.back());
  return 0;
}

int JAMX_fail_recorder_call(int k) {
  const int calls = g_calls;
  g_calls = 0;
  g_fail_at = k > 0 ? k : 0;
  return calls;
}

void JAM_exclude_from_autotest_print(tag_t tag) { S().excluded.insert(tag); }

logical JAM_is_excluded_from_autotest_print(tag_t tag) { return S().excluded.count(tag) != 0; }

logical JAM_test_is_printing(void) { return S().printing; }

}  // extern "C"
