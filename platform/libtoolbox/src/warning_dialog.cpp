// Warning dialogs as a recorder with scripted answers.

#include <deque>
#include <string>
#include <vector>

#include "recorder.h"
#include "toolbox/toolbox.h"

namespace {

// Logs each dialog and answers it from a queue of scripted answers shared by the two functions
// below.
std::deque<int>& answers() {
  static std::deque<int> queue;
  return queue;
}

}  // namespace

extern "C" {

int mtWarningDialog(const char* title, int n, const char* const* lines, const mtWarningButtons_t* buttons) {
  Vorn::Toolbox::Call& call = Vorn::Toolbox::RecordCall("mtWarningDialog");
  call.text = std::string(title ? title : "") + "\n";
  // A null array adds no lines, yet n is still logged.
  for (int i = 0; lines && i < n; ++i) call.text += std::string(lines[i] ? lines[i] : "") + "\n";
  call.ints.push_back(n);
  // -4 can be answered only when the dialog has the second button; a scripted -4 without it gives
  // 1.
  const int second = buttons && buttons->dont_show ? -4 : 1;
  if (answers().empty()) return 1;
  const int answer = answers().front();
  answers().pop_front();
  return answer == -4 ? second : 1;
}

}  // extern "C"

void TBX_TEST_set_warning_answers(const std::vector<int>& list) { answers().assign(list.begin(), list.end()); }
