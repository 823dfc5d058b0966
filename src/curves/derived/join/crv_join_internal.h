#pragma once
// What the join entry points share: owners of the chain record and of the
// joined data, the not-smooth flag of a chain, the join routine of a type
// and the code of a routine's status.

#include "curves/derived/join/crv_join.h"
#include "foundry/owned.h"
#include "reckon/bcurve.h"

namespace crv_join {

using Header = Vorn::Owned<JOIN_CURVES_HEADER, CRV_JOIN_free>;
using BcurveData = Vorn::BCurveData;

// 1 when a joint is a corner or a spline input has a tangent break; *gap
// when a joint is a gap.
int not_smooth_of(const JOIN_CURVES_HEADER* header, bool* gap);

// The join routine of the type (1 to 3); type 2 without tolerances joins at
// the modelling tolerance.
void run_join(int type, const JOIN_CURVES_HEADER* header, const double* tolerances, bool with_tolerances,
              BCURVE_DATA** bcurve, int* status);

// 0 for a made curve (1), 10 for nothing made (0), 6 for a curve out of
// tolerance (-2), 2 for any other status.
int code_of_status(int status);

// The curve-fit algorithm version raised to at least a value for a scope,
// and put back at its end.
class FitVersion {
 public:
  explicit FitVersion(int at_least);
  ~FitVersion();
  FitVersion(const FitVersion&) = delete;
  FitVersion& operator=(const FitVersion&) = delete;

 private:
  int m_kept;
};

}  // namespace crv_join
