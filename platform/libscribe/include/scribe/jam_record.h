#pragma once
// Recording journaled calls. A wrapper opens the call, records its object,
// its inputs (values copied at once) and the addresses of its results and
// outputs (read when the call ends with code 0), closes the argument list,
// runs the adapter and ends the call with its code. A call opened while
// another is open becomes its child. Objects are journal objects (@k), never
// raw tags or addresses: see docs/journal-format.md.

#include <exception>
#include <string>
#include <vector>

#include "foundry/types.h"
#include "scribe/jam_declare.h"

extern "C" {
typedef struct TEXT_s TEXT_s;
}

namespace Vorn::JAM {

// One recorded argument as the replay callback reads it.
struct CallArgument {
  void* value = nullptr;      // the value (for arrays: the array)
  int count = 0;              // arrays
  int* count_pointer = nullptr;
};

// A replayed call: the object, one element per recorded argument and result
// in recording order, and the code the callback writes.
struct Call {
  tag_t tag = 0;
  void* object = nullptr;
  CallArgument* arguments = nullptr;
  int argument_count = 0;
  int result_code = 0;

  // The older frame's accessors of recorded argument i: inputs by value
  // (texts and arrays as their storage), results and outputs by address.
  tag_t GetInputTag(int i) const { return *static_cast<const tag_t*>(arguments[i].value); }
  int GetInputInt(int i) const { return *static_cast<const int*>(arguments[i].value); }
  logical GetInputLogical(int i) const { return *static_cast<const logical*>(arguments[i].value); }
  double GetInputDouble(int i) const { return *static_cast<const double*>(arguments[i].value); }
  const char* GetInputString(int i) const { return static_cast<const char*>(arguments[i].value); }
  const void* GetInputArray(int i) const { return arguments[i].value; }
  // An input array's count, never below 0.
  int GetInputCount(int i) const {
    const int n = arguments[i].count_pointer != nullptr ? *arguments[i].count_pointer : arguments[i].count;
    return n > 0 ? n : 0;
  }
  tag_t* GetOutputTag(int i) const { return static_cast<tag_t*>(arguments[i].value); }
  int* GetOutputInt(int i) const { return static_cast<int*>(arguments[i].value); }
  logical* GetOutputLogical(int i) const { return static_cast<logical*>(arguments[i].value); }
  double* GetOutputDouble(int i) const { return static_cast<double*>(arguments[i].value); }
  void* GetOutputPointer(int i) const { return arguments[i].value; }
  // Where a result array's count is written.
  int* GetOutputCount(int i) const { return arguments[i].count_pointer = &arguments[i].count; }
  void* GetThisPointer() const { return object; }
  void SetStatus(int code) { result_code = code; }
};

enum class Direction { In, Result, Out };
enum class ArgKind { Tag, Tags, Ptr, Ptrs, Enum, Int, Double, Doubles, Logical, String, Utf8, Struct, Structs };

// An argument as the journal keeps it: objects as journal ids (0 none),
// numbers as they were, texts copied.
struct Argument {
  std::string name;
  Direction direction = Direction::In;
  ArgKind kind = ArgKind::Int;
  std::string type;            // class, enumeration or structure name
  bool read = false;           // results and outputs: read at the end
  bool null_text = false;
  int count = 0;               // arrays
  std::vector<long long> ints; // ids of objects; enum, int and logical values
  std::vector<double> doubles;
  std::string text;
  // Where a result or output is read at the end (the wrapper's addresses).
  void* address = nullptr;
  void* count_address = nullptr;
};

// A recorded call and the calls made while it was open.
struct CallRecord {
  std::string class_name;
  std::string journal_name;
  int kind = 0;                // JAM_method_type_t
  int attribute = 0;           // JAM_set_method_attributes
  std::string java_name, java_signature, substitution;
  bool has_this = false, this_is_ptr = false;
  int this_id = 0;
  std::vector<Argument> arguments;
  std::vector<int> destroyed;                            // ids
  std::vector<std::pair<int, std::string>> associated;  // id, template class
  int code = 0;
  bool closed = false;
  bool abandoned = false;
  int protocol_error = 0;      // JAM_ERR_unbalanced_call when recorded out of order
  std::vector<CallRecord> children;
  JAM_replay_fn_t replay = nullptr;  // in memory only
};

// The journal of this session: top-level calls in order.
const std::vector<CallRecord>& Journal();
// Forgets the records and the object table.
void ClearJournal();
// Open calls, stored or not.
int OpenDepth();
// Ends, as abandoned with the code, the calls opened above the depth: what
// an entry point's guard does when it takes an exception its wrapper could
// not catch.
void CloseOpenCallsAbove(int depth, int code);
// The runtime tag or address a journal object id is bound to; 0 when it is
// not bound or its object is gone.
unsigned long long JournalObjectValue(int id);
// Makes a replay callback known under its signature before any call is
// seen: the type initialisers of the automation units name theirs, so that
// a journal read back in a new process can be replayed.
void RegisterReplayCallback(const char* signature, JAM_replay_fn_t callback);
// The replay signature of a record: class, kind, name, argument kinds and names.
std::string SignatureOf(const CallRecord& record);

// The wrapper's catch, steps 1 to 6 (level 2; a test-print function's
// catch uses level 0 and never rethrows): a foreign exception is converted,
// the site added; a code the manager claims is rethrown (the call stays
// open), else a code above 65 is reported, handling ends and the code is
// answered.
int CatchInWrapper(const std::exception& e, const char* source, int line);
int CatchInPrinter(const std::exception& e, const char* source, int line);

}  // namespace Vorn::JAM

extern "C" {

void JAM_start_call(JAM_type_class_s* cls, const char* name, JAM_replay_fn_t replay);
void JAM_start_property_call(JAM_type_class_s* cls, int kind, const char* name, JAM_replay_fn_t replay);
void JAM_set_method_attributes(int attribute);
void JAM_set_java_method_attributes(const char* name, const char* signature);
void JAM_use_string_substitution_fn(JAM_type_class_s* cls);
void JAM_this(tag_t tag);
void JAM_this_ptr(void* object);

void JAM_in_tag(JAM_type_class_s* cls, const tag_t* tag, const char* name);
void JAM_in_tag_array(JAM_type_class_s* cls, int count, const tag_t* tags, const char* name);
void JAM_in_ptr(JAM_type_class_s* cls, const void* object, const char* name);
void JAM_in_ptr_array(JAM_type_class_s* cls, int count, void* const* objects, const char* name);
void JAM_in_enum(JAM_type_enum_s* enumeration, const void* value, const char* name);
void JAM_in_int(const int* value, const char* name);
void JAM_in_double(const double* value, const char* name, int units);
void JAM_in_double_array(int count, const double* values, const char* name);
void JAM_in_logical(const logical* value, const char* name);
void JAM_in_string(const char* text, const char* name);
void JAM_in_utf8_string(const TEXT_s* text, const char* name);
void JAM_in_struct(JAM_type_struct_s* structure, const void* value, const char* name);
void JAM_in_struct_array(JAM_type_struct_s* structure, int count, const void* values, const char* name);

void JAM_result_tag(JAM_type_class_s* cls, tag_t* tag, const char* name);
void JAM_result_tag_array(JAM_type_class_s* cls, int* count, tag_t** tags, const char* name, int attribute);
void JAM_result_ptr(JAM_type_class_s* cls, void* object_address, const char* name);
void JAM_result_ptr_array(JAM_type_class_s* cls, int* count, void* array_address, const char* name);
void JAM_result_enum(JAM_type_enum_s* enumeration, void* value, const char* name);
void JAM_result_int(int* value, const char* name);
void JAM_result_double(double* value, const char* name);
void JAM_result_logical(logical* value, const char* name);
void JAM_result_string(char** text, const char* name);
void JAM_result_struct(JAM_type_struct_s* structure, void* value, const char* name);
void JAM_out_string(char** text, const char* name);
void JAM_out_struct_array(JAM_type_struct_s* structure, int* count, double** values, const char* name);

void JAM_destroy_ptr(const void* object);
void JAM_end_of_arguments(void);
void JAM_AssociateTemplateTypeClass(const void* object, JAM_type_class_s* template_class);
// Closes the innermost open call. Codes: 0; JAM_ERR_unbalanced_call when no
// call is open.
int JAM_end_call(int code);

// True for the codes the manager claims: the wrapper rethrows them.
logical JAM_had_exception(int code);
// The entry points' filter, asked while an exception is in flight: 1 takes
// it (the entry point answers 65), 0 lets it pass (a claimed code).
int JAM_wnt_exception(int code, void* pointers);
// Runs the dispose wrapper on the object; a claimed exception closes the
// calls it left open and its code is answered.
int JAM_run_disposer(int (*dispose)(void*), void* object);

logical JAM_test_is_printing(void);

}  // extern "C"

// What the entry point's guard asks the filter with for a C++ exception.
constexpr int JAM_FOREIGN_EXCEPTION = 1;
