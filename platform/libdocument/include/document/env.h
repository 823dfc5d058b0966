#pragma once
// Environment variables of the session, read by name.

extern "C" {
// The value of the variable, null when it is not set. The text belongs to
// the environment and stays valid until the variable changes.
const char* ENV_translate_variable(const char* name);
}
