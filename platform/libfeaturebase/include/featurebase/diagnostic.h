#pragma once
// Diagnostics of a run: codes with their texts, the entities to show, an
// owner token and a type, kept in order until cleaned up.

#include <vector>

#include "foundry/types.h"

namespace Vorn {
namespace Diagnostic {

void LogDiagnostic(int code, const char* text, int n_display, const tag_t* display, int owner, int type);

// Types of diagnostic the callers give.
enum eDiagnosticType { eDiagnosticTypeError = 0, eDiagnosticTypeWarning = 1 };

// What a diagnostic shows of one entity, kept by the entity's tag.
struct DisplayData {
  tag_t entity = 0;
};
struct DiagnosticsFactory {
  static DisplayData CreatePersistentDisplayData(tag_t entity);
};
// The same log for display data (their entities, in order); true once kept.
bool LogDiagnostic(int code, const char* text, const std::vector<DisplayData>& display, int owner,
                   eDiagnosticType type);
void CleanupDiagnostics();

// Kept diagnostics, oldest first; the text of one (null out of range).
int AskDiagnosticCount();
int AskDiagnosticCode(int index);
const char* AskDiagnosticText(int index);
int AskDiagnosticType(int index);   // -1 out of range
int AskDiagnosticOwner(int index);  // -1 out of range
std::vector<tag_t> AskDiagnosticEntities(int index);

}  // namespace Diagnostic
}  // namespace Vorn
