#pragma once
// The catches of the system, written once: the firewall of an entry point
// that answers codes, the report-and-continue helper of a step whose failure
// is reported while the work goes on, and the site-adding pass-through. A
// catch policy names the raised codes that pass on to the caller instead of
// ending at the catch, and how an error that ends there is reported.
//
// Every catch of the kit treats a foreign exception (a std::exception that is
// no raised error) as a severe error with the foreign-exception code,
// carrying the catch site.

#include <exception>
#include <type_traits>
#include <utility>

#include "foundry/errors.h"

namespace Vorn {
namespace Error {

// Raised codes that pass a catch. The house rule: internal errors (code 0,
// a broken invariant is no failure to answer), the severe codes 1..64 and
// 903, and the user abort 66.
inline bool passes_house(int code) { return code == 0 || ERROR_should_be_reraised(code); }
// Internal errors and the severe codes; a user abort ends at the catch and
// is reported and answered like any failure.
inline bool passes_severe(int code) { return code == 0 || (code >= 1 && code <= 64) || code == 903; }
// Everything but a kernel failure raised by the host's handler (820001 to
// 829999): only those end at the catch.
inline bool passes_unless_kernel(int code) { return !(code > 820000 && code < 830000); }

// Nothing: every raised error ends at the catch (a deleter that owners call
// while an error passes).
inline bool passes_nothing(int) { return false; }

// A reports predicate that reports nothing.
inline bool reports_none(int) { return false; }

struct CatchPolicy {
  // Raised codes that go on to the caller.
  bool (*passes)(int code) = passes_house;
  // Whether a failure that ends here is reported; null reports every one.
  bool (*reports)(int code) = nullptr;
  // Where a failure is reported when not to the error log: called with the
  // code (a caller that lists failures its own way, or counts them).
  void (*reporter)(int code) = nullptr;
  // Level recorded with the catch site.
  int level = 0;
};

// Writes "Error <code>: <text> [<source>:<line> level <level>]" to the error
// log: the report of a failure answered as a code rather than raised.
void report_code(int code, const char* source, int line, int level);

// The decision of every catch of the kit on a raised error: rethrown when
// the policy passes its code; else it gets the catch site, is reported as
// the policy says, its handling ends, and its code is answered. For a catch
// block that does more than the kit can (say what in a comment there).
int end_here(Exception& e, const char* source, int line, const CatchPolicy& policy = {});
// The same for a foreign exception: wrapped as a severe error first.
int end_here(const std::exception& e, const char* source, int line, const CatchPolicy& policy = {});

namespace kit_detail {
template <class Body>
int run_body(Body&& body) {
  if constexpr (std::is_void_v<std::invoke_result_t<Body>>) {
    std::forward<Body>(body)();
    return 0;
  } else {
    return std::forward<Body>(body)();
  }
}
}  // namespace kit_detail

// The firewall of an entry point: runs body (answering a code, or nothing
// for 0) and answers its code, or the code of a raised error that ends here
// (end_here). A code the body answers is not reported: the entry point
// answers it.
template <class Body>
int firewall(const char* source, int line, Body&& body, const CatchPolicy& policy = {}) {
  try {
    return kit_detail::run_body(std::forward<Body>(body));
  } catch (Exception& e) {  // the kit's catch: the policy decides
    return end_here(e, source, line, policy);
  } catch (const std::exception& e) {  // a foreign exception, as a severe error
    return end_here(e, source, line, policy);
  }
}

// Report and continue: runs body (answering a code, or nothing) and answers
// 0, or the code of its failure: a raised error that ends here (end_here) or
// a non-zero code it answered. Every failure is reported as the policy says:
// a raised one with its sites, an answered one by report_code at this site.
template <class Body>
int report_and_continue(const char* source, int line, Body&& body, const CatchPolicy& policy = {}) {
  int code = 0;
  try {
    code = kit_detail::run_body(std::forward<Body>(body));
  } catch (Exception& e) {  // the kit's catch: the policy decides
    return end_here(e, source, line, policy);
  } catch (const std::exception& e) {  // a foreign exception, as a severe error
    return end_here(e, source, line, policy);
  }
  if (code != 0 && (policy.reports == nullptr || policy.reports(code))) {
    if (policy.reporter != nullptr)
      policy.reporter(code);
    else
      report_code(code, source, line, policy.level);
  }
  return code;
}

// Runs body and passes a raised error on with this site added; a foreign
// exception goes on as a severe error carrying the site.
template <class Body>
decltype(auto) with_site(const char* source, int line, Body&& body) {
  try {
    return std::forward<Body>(body)();
  } catch (Exception& e) {  // passes on with the site
    e.addSite(source, line, 0);
    throw;
  } catch (const std::exception& e) {  // a foreign exception goes on as a severe error
    Severe severe = Severe::Convert(e);
    severe.addSite(source, line, 0);
    throw severe;
  }
}

}  // namespace Error
}  // namespace Vorn

// The kit at the calling site: VORN_REPORT_AND_CONTINUE({ ... }) and
// VORN_WITH_SITE({ ... }) run the braced statements as the body.
#define VORN_REPORT_AND_CONTINUE(...) ::Vorn::Error::report_and_continue(__FILE__, __LINE__, [&]() __VA_ARGS__)
#define VORN_WITH_SITE(...) ::Vorn::Error::with_site(__FILE__, __LINE__, [&]() __VA_ARGS__)
