#pragma once
// Shared by the datum creators and updaters by method: the firewall that turns
// raised errors into failure codes.

#include <exception>

#include "foundry/errors.h"
#include "foundry/services.h"

namespace datum_by_method {

// Runs body (answering a code) and answers its code, or the code of a raised
// error. An internal error (code 0) is a broken invariant and passes on.
template <class Body>
int firewall(Body&& body) {
  try {
    return body();
  } catch (const Vorn::Error::Exception& e) {
    if (e.askCode() == 0) throw;
    e.endHandling();
    return e.askCode();
  } catch (const std::exception& e) {
    return Vorn::Error::Severe::Convert(e).askCode();
  }
}

inline bool checking() { return MACH__checking_level > 0; }

}  // namespace datum_by_method
