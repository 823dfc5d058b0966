// Debug flags (a recorder with a test hook), the checking level and the
// registry of interfaces other modules offer at run time.

#include <cstdarg>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "foundry/services.h"

extern "C" {
int MACH__checking_level = 0;
}

namespace {

struct Flag {
  int value = 0;
  int registrations = 0;
  bool forced = false;
};

struct DebugState {
  std::map<std::string, Flag> flags;
  std::vector<std::string> messages;
};

DebugState& Debug() {
  static DebugState* state = new DebugState;
  return *state;
}

std::map<std::pair<std::string, std::string>, void*>& Interfaces() {
  static auto* table = new std::map<std::pair<std::string, std::string>, void*>;
  return *table;
}

}  // namespace

extern "C" {

void RDEBUG_register_token(const char* name) {
  if (!name) return;
  Debug().flags[name].registrations++;
}

void RDEBUG_set_flag(const char* name, int value) {
  if (!name) return;
  Debug().flags[name].value = value;
}

int RDEBUG_ask_flag(const char* name, int) {
  if (!name) return 0;
  auto& flags = Debug().flags;
  auto it = flags.find(name);
  if (it == flags.end()) return 0;
  return it->second.forced ? 1 : (it->second.value ? 1 : 0);
}

void RDEBUG_print_message(const char* format, ...) {
  if (!format) return;
  va_list args;
  va_start(args, format);
  char buffer[1024];
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  Debug().messages.emplace_back(buffer);
}

void RDEBUG_force_flag(const char* name, int on) {
  if (!name) return;
  Debug().flags[name].forced = on != 0;
}

int RDEBUG_ask_registration_count(const char* name) {
  if (!name) return 0;
  auto& flags = Debug().flags;
  auto it = flags.find(name);
  return it == flags.end() ? 0 : it->second.registrations;
}

int RDEBUG_ask_message_count(void) { return static_cast<int>(Debug().messages.size()); }

const char* RDEBUG_ask_message(int index) {
  const auto& m = Debug().messages;
  if (index < 0 || static_cast<size_t>(index) >= m.size()) return nullptr;
  return m[static_cast<size_t>(index)].c_str();
}

void RDEBUG_clear_messages(void) { Debug().messages.clear(); }

const char* nat110(const char* text) {
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  if (text != nullptr && text[0] == '#' && text[1] == '#' && digit(text[2]) && digit(text[3])) return text + 4;
  return text;
}

}  // extern "C"

namespace Vorn {
namespace System {

void* LibraryCallbackRegistrant::GetInterfaceInternal(const char* module, const char* key) {
  if (!module || !key) return nullptr;
  auto& table = Interfaces();
  auto it = table.find({module, key});
  return it == table.end() ? nullptr : it->second;
}

void LibraryCallbackRegistrant::RegisterInterface(const char* module, const char* key, void* interface) {
  if (!module || !key) return;
  if (!interface) {
    UnregisterInterface(module, key);
    return;
  }
  Interfaces()[{module, key}] = interface;
}

void LibraryCallbackRegistrant::UnregisterInterface(const char* module, const char* key) {
  if (!module || !key) return;
  Interfaces().erase({module, key});
}

}  // namespace System
}  // namespace Vorn
