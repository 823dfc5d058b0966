// Formatted lines of the listing window: a label with a number, and printf
// texts that end their own lines.

#include <cstdarg>
#include <cstdio>
#include <string>

#include "foundry/memory.h"
#include "recorder.h"

namespace {

std::string Format(const char* format, va_list args) {
  char* formatted = SM_vsprintf(format, args);
  std::string text = formatted != nullptr ? formatted : "";
  SM_free(formatted);
  return text;
}

// Each line of the text goes to the window; a last line without its new
// line is a line too.
void Lines(const char* name, const std::string& text) {
  Vorn::Toolbox::RecordCall(name).text = text;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    const std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    base_ListWin_OutputLine(line.c_str());
    if (end == std::string::npos) break;
    start = end + 1;
  }
}

}  // namespace

extern "C" {

void base_ListWin_OutputInteger(const char* label, int value) {
  Lines("base_ListWin_OutputInteger", std::string(label ? label : "") + " = " + std::to_string(value));
}

void base_ListWin_OutputReal(const char* label, double value) {
  char number[64];
  std::snprintf(number, sizeof number, "%.6g", value);
  Lines("base_ListWin_OutputReal", std::string(label ? label : "") + " = " + number);
}

void base_ListWin_OutputPrintf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = format ? Format(format, args) : std::string();
  va_end(args);
  Lines("base_ListWin_OutputPrintf", text);
}

}  // extern "C"
