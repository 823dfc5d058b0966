// Trimmed curves: the basis curve and the interval on it.

#include "kernel.h"

using namespace vx;

extern "C" {

int VX_TRCURVE_ask(int trimmed, int* basis, VX_INTERVAL_s* interval) {
  VX_WRITE({
    need(basis);
    *basis = 0;
    const Record& r = get(trimmed, Kind::Curve);
    Handle(Geom_TrimmedCurve) tc = Handle(Geom_TrimmedCurve)::DownCast(r.curve);
    if (tc.IsNull()) fail(VX_ERROR_wrong_class);
    if (interval) *interval = VX_INTERVAL_s{tc->FirstParameter(), tc->LastParameter()};
    *basis = make_curve(tc->BasisCurve());
  });
}

}  // extern "C"
