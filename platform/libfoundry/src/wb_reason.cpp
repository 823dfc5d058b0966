// Modeller reasons of the callback registry.

#include "foundry/wb_reason.h"

#include <string>

#include "foundry/callback.h"

extern "C" {

int WB_REASON_ask_reason_number(int which) {
  const std::string name = which == 21 ? "modeller display change" : "modeller reason " + std::to_string(which);
  return CALLBACK_add_reason(name.c_str());
}

}  // extern "C"
