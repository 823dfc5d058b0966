// Session debug files: the debug XML record and session transmit removal.

#include "docshape/debug_session.h"

#include <cerrno>
#include <cstring>
#include <string>

#include <unistd.h>

namespace {
Vorn::FEATURE_RECORD* g_xml_record = nullptr;
}

extern "C" {

Vorn::FEATURE_RECORD* MODL_ask_debug_xml_frec(void) { return g_xml_record; }

void MODL_set_debug_xml_frec(Vorn::FEATURE_RECORD* record) { g_xml_record = record; }

int MODL_rm_session_transmit_file(const char* folder, const char* name) {
  if (!folder || !name || !*name || std::strchr(name, '/')) return 1;
  const std::string file = std::string(folder) + "/" + name + MODL_session_transmit_extension;
  return ::unlink(file.c_str()) == 0 || errno == ENOENT ? 0 : 1;
}

}  // extern "C"
