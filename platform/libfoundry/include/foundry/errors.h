#pragma once
// Raised errors: C++ exceptions that carry an integer code, a text and the
// source positions that raised and handled them.

#include <cstdarg>
#include <exception>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "foundry/types.h"

namespace Vorn {
namespace Error {

struct Site {
  std::string source;
  int line = 0;
  int level = 0;
};

class Exception : public std::exception {
 public:
  Exception(int code, std::string text, const char* source, int line);
  ~Exception() override;
  int askCode() const { return m_code; }
  const std::string& askText() const { return m_text; }
  const std::vector<Site>& askSites() const { return m_sites; }
  const char* what() const noexcept override { return m_text.c_str(); }
  // Records a catch site; returns *this so a handler can rethrow it.
  Exception& addSite(const char* source, int line, int level);
  // Writes code, decoded text and sites to the error log once.
  void report() const;
  // Marks the failure as handled (the last-failure record keeps its code).
  void endHandling(int level = 0) const;
  [[noreturn]] void Rethrow() const;

 private:
  int m_code;
  std::string m_text;
  std::vector<Site> m_sites;
  mutable bool m_reported = false;
};

class Severe : public Exception {
 public:
  using Exception::Exception;
  // Wraps a foreign exception into one with the foreign-exception code.
  static Severe Convert(const std::exception& e);
};

// Runs a kernel call whose failure the caller handles (answering its code,
// or nothing for 0): a kernel error the host's handler raises (820000 + n)
// is ended here and comes back as n; other raised errors pass on.
template <class Call>
int KernelCode(Call&& call) {
  try {
    if constexpr (std::is_void_v<std::invoke_result_t<Call>>) {
      std::forward<Call>(call)();
      return 0;
    } else {
      return std::forward<Call>(call)();
    }
  } catch (const Exception& e) {  // the kit's kernel-code catch: a kernel failure ends as its number
    const int code = e.askCode();
    if (code <= 820000 || code >= 830000) throw;
    e.endHandling();
    return code - 820000;
  }
}

}  // namespace Error
}  // namespace Vorn

// Codes raised by the object manager and the other foundation services.
enum FOUNDRY_error_code {
  FOUNDRY_ERR_DELETED_TAG = 5500001,     // tag was deleted
  FOUNDRY_ERR_BAD_OBJECT = 5500002,      // object of the wrong class, or no object
  FOUNDRY_ERR_INDEX_RANGE = 5500003,     // index out of range
  FOUNDRY_ERR_UNKNOWN_CLASS = 5500004,   // class identifier or name not registered
  FOUNDRY_ERR_ABSTRACT_CLASS = 5500005,  // abstract class cannot be instantiated
  FOUNDRY_ERR_BAD_ATTRIBUTE = 5500006,   // attribute not of this class or of another type
  FOUNDRY_ERR_REGISTRATION = 5500007,    // registration data break the numbering rules
  FOUNDRY_ERR_BAD_MARK = 5500008,        // mark unknown, deleted or dropped
  FOUNDRY_ERR_FILE_IO = 5500010,         // part file cannot be opened or written
  FOUNDRY_ERR_FILE_CORRUPT = 5500011,    // part file damaged or truncated
  FOUNDRY_ERR_FILE_SCHEMA = 5500012,     // part file names a class or schema not known
  FOUNDRY_ERR_ATTRIBUTE_RANGE = 5500013, // value outside the range of its attribute
  FOUNDRY_ERR_MARK_OPEN = 5500014,       // refused while an undo mark is open
  FOUNDRY_ERR_FOREIGN = 5500099,         // foreign exception wrapped as a severe error
};

extern "C" {
[[noreturn]] void ERROR_raise(const char* source, int line, int code, const char* format, ...);
[[noreturn]] void ERROR_exception(int code, const char* format, ...);
[[noreturn]] void ERROR_internal(const char* source, int line, const char* format, ...);
[[noreturn]] void ERROR_severe(const char* source, int line, int code, const char* format, ...);
[[noreturn]] void ERROR_assertion_failed(const char* source, int line, const char* format, ...);
void ERROR_note(const char* source, int line, const char* format, ...);
void ERROR_lprintf(const char* format, ...);
const char* ERROR_decode(int code);
int ERROR_ask_last_failure_code(void);
}

// Further error services: decoders for code ranges, the last failure, traces
// and the recorded error log (what `report`, `ERROR_note` and `ERROR_lprintf`
// wrote, one line per entry, oldest first).
extern "C" {
typedef struct ERROR_decode_table_s {
  int code;          // 0 ends a table
  const char* text;
} ERROR_decode_table_t;
typedef const char* (*ERROR_decoder_fn_t)(const ERROR_decode_table_t* table, int code);

// Texts of codes base .. base + count - 1 come from decoder(table, code) first.
void ERROR_register_decoder_fn(int base, int count, ERROR_decoder_fn_t decoder, const ERROR_decode_table_t* table);
const char* ERROR_decode_in_table(const ERROR_decode_table_t* table, int code);  // null when absent
// The last raised failure is not yet handled and has a non-zero code.
logical ERROR_is_last_failure(void);
// Codes every catch passes on: the severe ones 1..64, 903 and the user abort 66.
logical ERROR_should_be_reraised(int code);
logical ERROR_ask_traceback(void);
void ERROR_set_traceback(logical on);

int ERROR_ask_log_count(void);
const char* ERROR_ask_log_line(int index);  // null when out of range
void ERROR_clear_log(void);
}
