#pragma once
// Debug flags, checking level, message translation, run-time interface
// lookup, callbacks.

#include "foundry/types.h"

extern "C" {
extern int MACH__checking_level;

void RDEBUG_register_token(const char* name);
void RDEBUG_set_flag(const char* name, int value);
int RDEBUG_ask_flag(const char* name, int reserved);
void RDEBUG_print_message(const char* format, ...);
// Test hooks: a forced flag reads on whatever is set later; registered names.
void RDEBUG_force_flag(const char* name, int on);
int RDEBUG_ask_registration_count(const char* name);
// Recorded trace lines of RDEBUG_print_message, oldest first.
int RDEBUG_ask_message_count(void);
const char* RDEBUG_ask_message(int index);  // null when out of range
void RDEBUG_clear_messages(void);

// Translation of a user-facing text. There is no message catalogue: the
// answer is the text itself without a leading "##" and two digits, which only
// tell equal keys apart ("##98Constant" gives "Constant"). The answer lives
// as long as the text given; null gives null.
const char* nat110(const char* text);
}

namespace Vorn {
namespace System {

// Registry of interfaces that outside modules offer at run time. Nothing is
// ever loaded from a path: a module that has not registered is absent.
class LibraryCallbackRegistrant {
 public:
  static void* GetInterfaceInternal(const char* module, const char* key);  // null when absent
  static void RegisterInterface(const char* module, const char* key, void* interface);
  static void UnregisterInterface(const char* module, const char* key);
};

}  // namespace System
}  // namespace Vorn
