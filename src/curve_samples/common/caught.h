#pragma once
// Raised errors a step of this area ends itself: the error (a foreign
// exception wrapped as a severe error first) gets the catch site, is
// reported when asked, and its handling ends. A user abort, the severe codes
// and internal errors (code 0) pass on.

#include <exception>
#include <utility>

#include "foundry/errors.h"

namespace numerics_caught {

// Runs body; answers 0, or the code of the error it raised and that ended
// here. report(code) says whether the error is reported.
template <class Report, class Body>
int run_reporting(const char* source, int line, Report&& report, Body&& body) {
  try {
    std::forward<Body>(body)();
    return 0;
  } catch (Vorn::Error::Exception& e) {
    if (e.askCode() == 0 || ERROR_should_be_reraised(e.askCode())) throw;
    e.addSite(source, line, 0);
    if (report(e.askCode())) e.report();
    e.endHandling();
    return e.askCode();
  } catch (const std::exception& foreign) {
    Vorn::Error::Severe e = Vorn::Error::Severe::Convert(foreign);
    e.addSite(source, line, 0);
    if (report(e.askCode())) e.report();
    e.endHandling();
    return e.askCode();
  }
}

template <class Body>
int run(const char* source, int line, bool report, Body&& body) {
  return run_reporting(source, line, [report](int) { return report; }, std::forward<Body>(body));
}

}  // namespace numerics_caught
