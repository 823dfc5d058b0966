#pragma once
// Session debug files of the part modelling services: the record whose
// kernel work is logged, and the removal of a previous session transmit.

namespace Vorn {
class FEATURE_RECORD;
}

extern "C" {
// The record whose kernel calls are logged (debug XML record), or null.
Vorn::FEATURE_RECORD* MODL_ask_debug_xml_frec(void);
void MODL_set_debug_xml_frec(Vorn::FEATURE_RECORD* record);
// The extension of session transmit files.
#define MODL_session_transmit_extension ".xmt_bin"
// Removes the session transmit "<folder>/<name>.xmt_bin" when there is one;
// 0, or 1 for a name holding a path separator or a file that cannot go.
int MODL_rm_session_transmit_file(const char* folder, const char* name);
}
