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
// Formatted lines: "label = value" (six significant digits for a real), and
// printf texts whose new lines end lines (a last line without one counts).
void base_ListWin_OutputInteger(const char* label, int value);
void base_ListWin_OutputReal(const char* label, double value);
void base_ListWin_OutputPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Listing window: printf-formatted text. The text is kept as it is
// formatted, its own new lines included (one listing entry per call).
void listUIprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Warning dialog with one OK button.
void tserr(const char* message);

// Modal warning dialogs: the title, n lines of text and the buttons (null:
// one "OK" button). Recorded (the text is the title and the lines, each
// ended by a new line; the ints hold n); answers the button chosen: 1 for
// the first, -4 for the second, the first unless a test scripted another.
typedef struct mtWarningButtons_s {
  int ok;           // 1: the first button is "OK"
  int dont_show;    // 1: a second button "Don't show again"
} mtWarningButtons_t;
int mtWarningDialog(const char* title, int n, const char* const* lines, const mtWarningButtons_t* buttons);

// User abort: the flag, clearing it, and raising code 66 ("User aborted.")
// when it is set (the flag is cleared first).
logical ABORT_ask_flag_status(void);
void ABORT_clear_abort(void);
void ABORT_abort_if_pending(void);
// The user-abort lock level (0: the user may abort); answers the level
// before the call, for the caller to restore.
int ABORT_set_lock_level(int level);
// Whether a user abort may interrupt kernel calls; answers the setting
// before the call, for the caller to restore.
bool ABORT_enable_kv_interrupt(bool enable);
bool ABORT_ask_kv_interrupt(void);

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
// The answers of the next warning dialogs, in order (then the first button).
void TBX_TEST_set_warning_answers(const std::vector<int>& answers);
// Empty log, empty listing window, no abort pending.
// The user-abort lock level now, and a level set as a host would.
int TBX_TEST_ask_lock_level();
void TBX_TEST_set_lock_level(int level);
void TBX_TEST_reset();

