// Raised errors, their decoding and the recorded error log.

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "foundry/errors.h"

namespace {

struct Decoder {
  int base;
  int count;
  ERROR_decoder_fn_t fn;
  const ERROR_decode_table_t* table;
};

struct ErrorState {
  std::vector<std::string> log;
  std::vector<Decoder> decoders;
  std::map<int, std::string> generic;  // "Error %d" texts, kept so the pointers stay valid
  int lastCode = 0;
  bool lastHandled = true;
  bool traceback = true;
};

ErrorState& State() {
  static ErrorState* state = new ErrorState;  // never destroyed: used by static destructors too
  return *state;
}

std::string Format(const char* format, va_list args) {
  if (!format) return std::string();
  va_list copy;
  va_copy(copy, args);
  int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (n <= 0) return std::string();
  std::string text(static_cast<size_t>(n), '\0');
  std::vsnprintf(text.data(), text.size() + 1, format, args);
  return text;
}

const char* SourceStem(const char* source) {
  if (!source) return "";
  const char* slash = std::strrchr(source, '/');
  return slash ? slash + 1 : source;
}

void Log(std::string line) { State().log.push_back(std::move(line)); }

}  // namespace

namespace Vorn {
namespace Error {

Exception::Exception(int code, std::string text, const char* source, int line)
    : m_code(code), m_text(std::move(text)) {
  m_sites.push_back(Site{SourceStem(source), line, 0});
  ErrorState& s = State();
  s.lastCode = code;
  s.lastHandled = false;
}

Exception::~Exception() = default;

Exception& Exception::addSite(const char* source, int line, int level) {
  m_sites.push_back(Site{SourceStem(source), line, level});
  return *this;
}

void Exception::report() const {
  if (m_reported) return;
  m_reported = true;
  std::string line = "Error " + std::to_string(m_code) + ": " + ERROR_decode(m_code);
  if (!m_text.empty()) line += ": " + m_text;
  for (const Site& site : m_sites)
    line += " [" + site.source + ":" + std::to_string(site.line) + " level " + std::to_string(site.level) + "]";
  Log(std::move(line));
}

void Exception::endHandling(int) const {
  ErrorState& s = State();
  if (s.lastCode == m_code) s.lastHandled = true;
}

void Exception::Rethrow() const {
  if (const Severe* severe = dynamic_cast<const Severe*>(this)) throw *severe;
  throw *this;
}

Severe Severe::Convert(const std::exception& e) {
  if (const Exception* own = dynamic_cast<const Exception*>(&e)) {
    Severe severe(own->askCode(), own->askText(), "", 0);
    return severe;
  }
  return Severe(FOUNDRY_ERR_FOREIGN, e.what() ? e.what() : "foreign exception", __FILE__, __LINE__);
}

}  // namespace Error
}  // namespace Vorn

extern "C" {

void ERROR_raise(const char* source, int line, int code, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = Format(format, args);
  va_end(args);
  throw Vorn::Error::Exception(code, std::move(text), source, line);
}

void ERROR_exception(int code, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = Format(format, args);
  va_end(args);
  throw Vorn::Error::Exception(code, std::move(text), "", 0);
}

void ERROR_internal(const char* source, int line, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = Format(format, args);
  va_end(args);
  throw Vorn::Error::Exception(0, std::move(text), source, line);
}

void ERROR_severe(const char* source, int line, int code, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = Format(format, args);
  va_end(args);
  throw Vorn::Error::Severe(code, std::move(text), source, line);
}

void ERROR_assertion_failed(const char* source, int line, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = "Assertion failed: " + Format(format, args);
  va_end(args);
  throw Vorn::Error::Exception(0, std::move(text), source, line);
}

void ERROR_note(const char* source, int line, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = Format(format, args);
  va_end(args);
  Log("Note [" + std::string(SourceStem(source)) + ":" + std::to_string(line) + "]: " + text);
}

void ERROR_lprintf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = Format(format, args);
  va_end(args);
  Log(std::move(text));
}

const char* ERROR_decode(int code) {
  ErrorState& s = State();
  for (const Decoder& d : s.decoders) {
    if (code >= d.base && code - d.base < d.count && d.fn) {
      if (const char* text = d.fn(d.table, code)) return text;
    }
  }
  switch (code) {
    case 0: return "Internal error";
    case 66: return "User aborted.";
    case 903: return "virtual memory exhausted";
    case FOUNDRY_ERR_DELETED_TAG: return "Tag has been deleted";
    case FOUNDRY_ERR_BAD_OBJECT: return "Object is of the wrong class or not an object";
    case FOUNDRY_ERR_INDEX_RANGE: return "Index out of range";
    case FOUNDRY_ERR_UNKNOWN_CLASS: return "Class not registered";
    case FOUNDRY_ERR_ABSTRACT_CLASS: return "Abstract class cannot be instantiated";
    case FOUNDRY_ERR_BAD_ATTRIBUTE: return "Attribute not of this class or of another type";
    case FOUNDRY_ERR_REGISTRATION: return "Class registration breaks the numbering rules";
    case FOUNDRY_ERR_BAD_MARK: return "Mark unknown, deleted or dropped";
    case FOUNDRY_ERR_FILE_IO: return "Part file cannot be opened or written";
    case FOUNDRY_ERR_FILE_CORRUPT: return "Part file is damaged or truncated";
    case FOUNDRY_ERR_FILE_SCHEMA: return "Part file names a class or schema that is not known";
    case FOUNDRY_ERR_FOREIGN: return "Foreign exception";
    default: break;
  }
  auto it = s.generic.find(code);
  if (it == s.generic.end()) it = s.generic.emplace(code, "Error " + std::to_string(code)).first;
  return it->second.c_str();
}

int ERROR_ask_last_failure_code(void) { return State().lastCode; }

void ERROR_register_decoder_fn(int base, int count, ERROR_decoder_fn_t decoder, const ERROR_decode_table_t* table) {
  ErrorState& s = State();
  for (Decoder& d : s.decoders) {
    if (d.base == base && d.count == count) {  // registering the same range again replaces it
      d.fn = decoder;
      d.table = table;
      return;
    }
  }
  s.decoders.push_back(Decoder{base, count, decoder, table});
}

const char* ERROR_decode_in_table(const ERROR_decode_table_t* table, int code) {
  if (!table) return nullptr;
  for (const ERROR_decode_table_t* e = table; e->code != 0; ++e)
    if (e->code == code) return e->text;
  return nullptr;
}

logical ERROR_is_last_failure(void) {
  const ErrorState& s = State();
  return !s.lastHandled && s.lastCode != 0;
}

logical ERROR_should_be_reraised(int code) { return (code >= 1 && code <= 64) || code == 66 || code == 903; }

logical ERROR_ask_traceback(void) { return State().traceback; }
void ERROR_set_traceback(logical on) { State().traceback = on; }

int ERROR_ask_log_count(void) { return static_cast<int>(State().log.size()); }

const char* ERROR_ask_log_line(int index) {
  const ErrorState& s = State();
  if (index < 0 || static_cast<size_t>(index) >= s.log.size()) return nullptr;
  return s.log[static_cast<size_t>(index)].c_str();
}

void ERROR_clear_log(void) { State().log.clear(); }

}  // extern "C"
