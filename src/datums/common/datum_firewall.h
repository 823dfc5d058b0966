#pragma once
// The firewall of the datum entry points that answer failure codes.

#include <exception>

#include "foundry/errors.h"

namespace datum_firewall {

// Runs body (answering a code) and answers its code, or the code of a raised
// error. A user abort and the severe codes (ERROR_should_be_reraised) pass
// on, and so does an internal error (code 0): a broken invariant is no
// failure to answer, least of all as success.
template <class Body>
int firewall(Body&& body) {
  try {
    return body();
  } catch (const Vorn::Error::Exception& e) {
    if (e.askCode() == 0 || ERROR_should_be_reraised(e.askCode())) throw;
    e.endHandling();
    return e.askCode();
  } catch (const std::exception& e) {
    return Vorn::Error::Severe::Convert(e).askCode();
  }
}

// The same, with a raised error recorded at the catching site and reported
// before it ends.
template <class Body>
int firewall_reported(const char* source, int line, Body&& body) {
  try {
    return body();
  } catch (Vorn::Error::Exception& e) {
    if (e.askCode() == 0 || ERROR_should_be_reraised(e.askCode())) throw;
    e.addSite(source, line, 0);
    e.report();
    e.endHandling();
    return e.askCode();
  } catch (const std::exception& e) {
    return Vorn::Error::Severe::Convert(e).askCode();
  }
}

}  // namespace datum_firewall
