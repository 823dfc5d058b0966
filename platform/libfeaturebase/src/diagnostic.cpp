// Diagnostics of a run, kept in order until cleaned up.

#include "featurebase/diagnostic.h"

#include <string>
#include <vector>

namespace Vorn {
namespace Diagnostic {
namespace {

struct Entry {
  int code;
  std::string text;
  std::vector<tag_t> display;
  int owner;
  int type;
};

std::vector<Entry>& Entries() {
  static std::vector<Entry> entries;
  return entries;
}

}  // namespace

void LogDiagnostic(int code, const char* text, int n_display, const tag_t* display, int owner, int type) {
  Entry e{code, text ? text : "", {}, owner, type};
  for (int i = 0; display && i < n_display; ++i) e.display.push_back(display[i]);
  Entries().push_back(std::move(e));
}

DisplayData DiagnosticsFactory::CreatePersistentDisplayData(tag_t entity) { return DisplayData{entity}; }

bool LogDiagnostic(int code, const char* text, const std::vector<DisplayData>& display, int owner,
                   eDiagnosticType type) {
  std::vector<tag_t> entities;
  entities.reserve(display.size());
  for (const DisplayData& d : display) entities.push_back(d.entity);
  LogDiagnostic(code, text, static_cast<int>(entities.size()), entities.data(), owner, type);
  return true;
}

void CleanupDiagnostics() { Entries().clear(); }

int AskDiagnosticCount() { return static_cast<int>(Entries().size()); }

int AskDiagnosticCode(int index) {
  return index >= 0 && index < AskDiagnosticCount() ? Entries()[index].code : 0;
}

const char* AskDiagnosticText(int index) {
  return index >= 0 && index < AskDiagnosticCount() ? Entries()[index].text.c_str() : nullptr;
}

int AskDiagnosticType(int index) {
  return index >= 0 && index < AskDiagnosticCount() ? Entries()[index].type : -1;
}

int AskDiagnosticOwner(int index) {
  return index >= 0 && index < AskDiagnosticCount() ? Entries()[index].owner : -1;
}

std::vector<tag_t> AskDiagnosticEntities(int index) {
  return index >= 0 && index < AskDiagnosticCount() ? Entries()[index].display : std::vector<tag_t>{};
}

}  // namespace Diagnostic
}  // namespace Vorn
