// The decision shared by the catches of the error kit.

#include "foundry/error_kit.h"

#include <cstring>

namespace Vorn {
namespace Error {

namespace {

bool reported(const CatchPolicy& policy, int code) { return policy.reports == nullptr || policy.reports(code); }

int ended(Exception& e, const char* source, int line, const CatchPolicy& policy) {
  e.addSite(source, line, policy.level);
  if (reported(policy, e.askCode())) {
    if (policy.reporter != nullptr)
      policy.reporter(e.askCode());
    else
      e.report();
  }
  e.endHandling(policy.level);
  return e.askCode();
}

}  // namespace

void report_code(int code, const char* source, int line, int level) {
  const char* slash = source != nullptr ? std::strrchr(source, '/') : nullptr;
  const char* stem = slash != nullptr ? slash + 1 : (source != nullptr ? source : "");
  ERROR_lprintf("Error %d: %s [%s:%d level %d]", code, ERROR_decode(code), stem, line, level);
}

int end_here(Exception& e, const char* source, int line, const CatchPolicy& policy) {
  if (policy.passes(e.askCode())) throw;
  return ended(e, source, line, policy);
}

int end_here(const std::exception& e, const char* source, int line, const CatchPolicy& policy) {
  Severe severe = Severe::Convert(e);
  if (policy.passes(severe.askCode())) throw severe;
  return ended(severe, source, line, policy);
}

}  // namespace Error
}  // namespace Vorn
