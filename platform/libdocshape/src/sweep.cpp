// Sweep queries of a host without swept features, with the record of what
// was asked, and the body-type check of swept and skin bodies.

#include "docshape/sweep.h"

#include <cstddef>
#include <string_view>

#include "foundry/errors.h"
#include "ledger/ki.h"

namespace {

std::vector<Vorn::DocShape::Call>& Calls() {
  static std::vector<Vorn::DocShape::Call> calls;
  return calls;
}

// A long session keeps only the newest calls: past the limit the oldest half
// is dropped.
constexpr std::size_t kSweepRecordLimit = 4096;

// The name comes as a view of its literal, measured when compiled.
void Record(std::string_view name, const OM_object_t* object) {
  std::vector<Vorn::DocShape::Call>& calls = Calls();
  if (calls.size() >= kSweepRecordLimit)
    calls.erase(calls.begin(), calls.begin() + static_cast<std::ptrdiff_t>(kSweepRecordLimit / 2));
  calls.push_back({name, object != nullptr ? OM_ask_object_tag(object) : 0});
}

}  // namespace

using namespace std::string_view_literals;

extern "C" {

logical SWEEP_is_a_sweep_frec(Vorn::FEATURE_RECORD* record) {
  Record("SWEEP_is_a_sweep_frec"sv, record);
  return false;
}

logical SWEEP_is_a_revolved_frec(Vorn::FEATURE_RECORD* record) {
  Record("SWEEP_is_a_revolved_frec"sv, record);
  return false;
}

bool SWEEP_is_a_solid_body(Vorn::FEATURE_RECORD* record) {
  Record("SWEEP_is_a_solid_body"sv, record);
  return false;
}

int SWEEP_ask_axis(Vorn::FEATURE_RECORD* record, double*, double*) {
  Record("SWEEP_ask_axis"sv, record);
  return DOCSHAPE_ERR_not_a_sweep;
}

bool SWEEP_is_rev_dummy_fref(OM_object_t* object) {
  Record("SWEEP_is_rev_dummy_fref"sv, object);
  return false;
}

void SWEEP_ask_rev_profile_normal(Vorn::FEATURE_RECORD* record, double*) {
  Record("SWEEP_ask_rev_profile_normal"sv, record);
}

void SWEEP_check_body_type(int body, int solid, int* report) {
  int type = 0;
  const bool known = body != 0 && Vorn::Error::KernelCode([&] { return KI_enbyty(body, &type); }) == 0;
  const int answer = !known ? 2 : ((type == 5601) == (solid != 0)) ? 0 : 1;
  if (report) *report = answer;
}

}  // extern "C"

const std::vector<Vorn::DocShape::Call>& DOCSHAPE_TEST_ask_calls() { return Calls(); }
void DOCSHAPE_TEST_reset() { Calls().clear(); }
