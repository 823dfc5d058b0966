// Diagnostics of the thicken feature: the blamed entities and gashes
// logged for the user, the session's failed-entity list, and the debug
// prints behind the "Thicken_Sheet" flag.

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "docutil/px.h"
#include "featurebase/diagnostic.h"
#include "foundry/debug_files.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "foundry/services.h"
#include "ledger/ki.h"
#include "sheets/thicken/thicken_internal.h"
#include "vxengine/vx.h"

namespace thicken {
namespace {

// The kernel-interface list of blamed inputs, owned here, with 0 for none. It is deleted when it
// is replaced or cleared, so callers of FailedEntities must not delete it or keep the tag past the
// next change.
int g_failed_entities = 0;

// Asking the length serves as the probe: a nonzero tag that no longer answers as a list gives
// false, which keeps ClearFailedEntities from deleting it.
bool IsList(int list) {
  int length = 0;
  return list != 0 && KI_colist(list, &length) == 0;
}

std::vector<int> ListEntities(int list) {
  int length = 0;
  if (!list || KI_colist(list, &length) != 0 || length <= 0) return {};
  std::vector<int> tags(static_cast<size_t>(length));
  // List positions count from 1, so the read covers 1 to length. A failed read gives an empty
  // vector, not the zeros the vector was filled with.
  if (KI_gttgli(list, 1, length, tags.data()) != 0) return {};
  return tags;
}

}  // namespace

int FailedEntities() { return g_failed_entities; }

void SetFailedEntities(int list) {
  // The old list is deleted before the new one is taken over, so the argument must not be the list
  // already held.
  ClearFailedEntities();
  g_failed_entities = list;
}

void ClearFailedEntities() {
  if (IsList(g_failed_entities)) KI_delist(g_failed_entities);
  g_failed_entities = 0;
}

void StoreEntityList(int list, int* count, int** entities) {
  const std::vector<int> tags = ListEntities(list);
  *count = static_cast<int>(tags.size());
  *entities = static_cast<int*>(SM_alloc_persistent(sizeof(int) * (tags.empty() ? 1 : tags.size())));
  for (size_t i = 0; i < tags.size(); ++i) (*entities)[i] = tags[i];
}

void BlameInputs(const std::vector<int>& copies, const EntityPairs& pairs, int code, bool log, bool store,
                 THICKEN_SHEET_s* request) {
  std::vector<int> inputs;
  // Entities with no input in the pairs are dropped. If none remains, the failed list is cleared,
  // so blame from an earlier run does not linger, and nothing is logged or stored.
  for (int c : copies)
    if (const int input = pairs.InputOf(c)) inputs.push_back(input);
  if (inputs.empty()) {
    ClearFailedEntities();
    return;
  }
  int list = 0;
  KI_crlist(KI_list_tag_c, &list);
  KI_pttgli(list, 0, static_cast<int>(inputs.size()), inputs.data());
  // Ownership of the list passes to the session here, so it is not deleted below; logging and
  // storing just read it.
  SetFailedEntities(list);
  if (log) THICKEN_log_diagnostics(0, code, list);
  if (store && request) StoreEntityList(list, &request->n_problems, &request->problems);
}

bool Debugging() { return MACH__checking_level >= 1 && RDEBUG_ask_flag("Thicken_Sheet", 1) == 1; }

void DebugPrint(const char* format, ...) {
  if (!Debugging()) return;
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  // vsnprintf has already cut the text to 1023 characters. It is handed on through "%s" so that a
  // percent sign in a printed name is not formatted again.
  ERROR_lprintf("%s", text);
}

const char* DebugFolder() {
  // Made at the first successful call and then reused, which keeps the returned pointer valid. A
  // failure is not remembered: the string stays empty, so the next call tries again.
  static std::string folder;
  if (folder.empty()) {
    char* made = CFI_create_private_directory("thicken_");
    if (!made) return nullptr;
    folder = made;
    SM_free(made);
    ERROR_lprintf("Thicken debug files in %s\n", folder.c_str());
  }
  return folder.c_str();
}

}  // namespace thicken

extern "C" {

void THICKEN_SHEET_clear_failed_entities(void) { thicken::ClearFailedEntities(); }

int THICKEN_SHEET_ask_failed_entities(void) { return thicken::FailedEntities(); }

bool THICKEN_log_diagnostics(int type, int code, int& list) {
  std::vector<Vorn::Diagnostic::DisplayData> display;
  // Tags that pxlook cannot resolve are left out of the display, but the message is still logged,
  // even with no entity to show.
  for (const int tag : thicken::ListEntities(list))
    if (const tag_t entity = pxlook(tag))
      display.push_back(Vorn::Diagnostic::DiagnosticsFactory::CreatePersistentDisplayData(entity));
  return Vorn::Diagnostic::LogDiagnostic(code, ERROR_decode(code), display, 46,
                                         static_cast<Vorn::Diagnostic::eDiagnosticType>(type));
}

}  // extern "C"
