#pragma once
// Read-only view of the feature method table: for the host's report and tests.

#include "featurebase/fmi.h"

extern "C" {
typedef void (*FMI_callback_t)(void);

// Callback of a method ("do_edit_dialog", "inquire", ...) for the class, found
// by the same walk as the invoke functions; null when no class on the way
// registered one. *owner (when given) receives the class that registered it,
// 0 when none.
FMI_callback_t FMI_ask_callback(const char* method, int classId, int* owner);
// Feature attribute ("can_be_inquired", ...) of the class or its nearest base
// that set it: 1 and *value when set on the way, 0 when never set.
int FMA_ask_attribute(const char* attribute, int classId, bool* value);

// Every setter call in order: setter name ("FMI_set_do_edit_dialog",
// "FMA_set_can_be_inquired") and class identifier. The nth call returns 0, or
// -1 when the index is out of range.
int FMI_ask_registration_count(void);
int FMI_ask_nth_registration(int index, const char** setter, int* classId);
}
