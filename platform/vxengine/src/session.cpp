// Session services: the firewall of every entry point, the last error, the
// host's error handler, fault injection, memory and precision.

#include <new>

#include "foundry/memory.h"
#include "kernel.h"
#include "vxengine/vx_platform.h"
#include "vxengine/vx_testing.h"

namespace vx {
namespace {

// Brackets entry points with enter and leave, which count the nesting depth so that only the
// outermost call owns the rollback mark and records the error. A nested failure is thrown on to
// that outermost call, which returns to the mark, stores the error and then tells the handler. The
// state is shared by the whole process through session() and g_call.
struct Session {
  int internal_mark = 0;
  const char* function = nullptr;
  VX_ERROR_s last{0, 0, nullptr};
  VX_ERROR_handler_f handler = nullptr;
  int fail_code = 0;
};

Session& session() {
  static Session s;
  return s;
}

int severity_of(int code) {
  switch (code) {
    case VX_ERROR_not_on_surf:
    case VX_ERROR_not_found:
      return VX_ERROR_mild_c;
    default:
      return VX_ERROR_serious_c;
  }
}

}  // namespace

CallState g_call;

int enter(const char* function, bool writes) {
  Session& s = session();
  if (g_call.depth++ > 0) return 0;
  s.function = function;
  ++g_call.calls;
  // With fail_in at 2 the first outermost call passes and the second returns fail_code. The depth
  // is already raised and no mark is made, so leave must still follow.
  if (g_call.fail_in > 0 && --g_call.fail_in == 0) return s.fail_code;
  s.internal_mark = writes ? mark_create() : 0;
  return 0;
}

int leave(int code) {
  Session& s = session();
  if (--g_call.depth > 0) {
    if (code) throw Failure{code};  // nested: the outermost call handles it
    return 0;
  }
  if (s.internal_mark) {
    int m = s.internal_mark;
    s.internal_mark = 0;
    // A failed writing call is undone before its mark goes; after success the mark is simply
    // dropped and the changes stay.
    if (code) mark_goto(m);
    mark_delete(m);
  }
  if (code == 0) return 0;
  s.last = VX_ERROR_s{code, severity_of(code), s.function};
  if (s.handler) s.handler(&s.last);
  return code;
}

int report(const char* function, int code) {
  Session& s = session();
  s.function = function;
  s.last = VX_ERROR_s{code, severity_of(code), function};
  if (s.handler) s.handler(&s.last);
  return code;
}

// Call this only inside a catch block: the bare throw raises the current exception again to sort
// it by type, and with none in flight the program terminates.
int current_failure() {
  try {
    throw;
  } catch (const Failure& f) {  // the kernel's own failure carries its code
    return f.code;
  } catch (const Standard_Failure&) {  // Open CASCADE failed
    return VX_ERROR_general_failure;
  } catch (const std::bad_alloc&) {  // no memory
    return VX_ERROR_out_of_memory;
  } catch (...) {  // anything else a kernel call raised
    return VX_ERROR_general_failure;
  }
}

void* alloc(size_t bytes) {
  void* p = SM_alloc(bytes);
  if (!p) fail(VX_ERROR_out_of_memory);
  return p;
}

void put_tags(const std::vector<int>& tags, int* n, int** array) {
  *array = copy_array(tags);
  *n = static_cast<int>(tags.size());
}

// Zero, negative and NaN values all fail the comparison and give kOccTol.
double tol_or(double t) { return t > kOccTol ? t : kOccTol; }

}  // namespace vx

using namespace vx;

extern "C" {

void VX_MEMORY_free(void* memory) { SM_free(memory); }

int VX_SESSION_ask_precision(double* precision) {
  VX_READ({
    need(precision);
    *precision = kPrecision;
  });
}

// Does not pass through enter or leave, so asking cannot disturb the stored error.
int VX_ERROR_ask_last(VX_ERROR_s* error) {
  if (!error) return VX_ERROR_bad_value;
  *error = session().last;
  return 0;
}

int VX_ERROR_clear_last(void) {
  session().last = VX_ERROR_s{0, 0, nullptr};
  return 0;
}

void VXP_set_error_handler(VX_ERROR_handler_f handler) { session().handler = handler; }

// A k of 0 or less turns injection off, and a code of 0 becomes a general failure, as 0 would read
// as success.
void VXT_fail_call(int k, int code) {
  g_call.fail_in = k > 0 ? k : 0;
  session().fail_code = code ? code : VX_ERROR_general_failure;
}

long VXT_call_count(void) { return g_call.calls; }

}  // extern "C"
