#pragma once
// Listing window, message dialogs and the user-abort flag.
//
// Nothing is shown: each call is logged with copies of its arguments and the
// listing window keeps its lines. Whether the user asked to abort is an input
// that only the TBX_TEST_ setter gives.

#include <string>
#include <vector>

#include "foundry/types.h"

extern "C" {

// Listing window: one line of text; a separator of the given kind (0 plain).
void base_ListWin_OutputLine(const char* line);
void base_ListWin_OutputSep(int kind);

// Warning dialog with one OK button.
void tserr(const char* message);

// User abort: the flag, clearing it, and raising code 66 ("User aborted.")
// when it is set (the flag is cleared first).
logical ABORT_ask_flag_status(void);
void ABORT_clear_abort(void);
void ABORT_abort_if_pending(void);

}  // extern "C"

namespace Vorn {
namespace Toolbox {

struct Call {
  std::string name;
  std::vector<int> ints;
  std::string text;
};

}  // namespace Toolbox
}  // namespace Vorn

const std::vector<Vorn::Toolbox::Call>& TBX_TEST_ask_calls();
// The listing window's lines in order; separators are not lines.
const std::vector<std::string>& TBX_TEST_ask_listing();
void TBX_TEST_set_abort_pending(bool pending);
// Empty log, empty listing window, no abort pending.
void TBX_TEST_reset();

