#pragma once
// Diagnostics of a run: codes with their texts, the entities to show, an
// owner token and a type, kept in order until cleaned up.

#include "foundry/types.h"

namespace Vorn {
namespace Diagnostic {

void LogDiagnostic(int code, const char* text, int n_display, const tag_t* display, int owner, int type);
void CleanupDiagnostics();

// Kept diagnostics, oldest first; the text of one (null out of range).
int AskDiagnosticCount();
int AskDiagnosticCode(int index);
const char* AskDiagnosticText(int index);

}  // namespace Diagnostic
}  // namespace Vorn
