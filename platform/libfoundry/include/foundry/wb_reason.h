#pragma once
// Reasons of the modeller's callback registry by their modeller number: the
// registry number of each, named once (21: display change).

extern "C" {

int WB_REASON_ask_reason_number(int which);

}  // extern "C"
