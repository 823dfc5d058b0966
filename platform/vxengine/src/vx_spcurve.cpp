// Compatible pairs of B-curves.

#include <BSplCLib.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>

#include "kernel.h"

namespace vx {
namespace {

// Gives two B-curves the same degree, range and knots, working on copies so that the curves behind
// the input tags stay as they are. Periodic copies are opened first, then the lower degree is
// raised, b's range is mapped onto a's, and last each curve takes the other's knots. The ranges
// must agree before knots are exchanged, since knots are matched by value.
Handle(Geom_BSplineCurve) bcurve_of(int tag) {
  Handle(Geom_BSplineCurve) b = Handle(Geom_BSplineCurve)::DownCast(get(tag, Kind::Curve).curve);
  if (b.IsNull()) fail(VX_ERROR_wrong_class);
  Handle(Geom_BSplineCurve) copy = Handle(Geom_BSplineCurve)::DownCast(b->Copy());
  if (copy->IsPeriodic()) copy->SetNotPeriodic();
  return copy;
}

// Knots of b mapped onto the parameter range of a.
void match_range(const Handle(Geom_BSplineCurve)& a, const Handle(Geom_BSplineCurve)& b) {
  const double a0 = a->FirstParameter(), a1 = a->LastParameter();
  const double b0 = b->FirstParameter(), b1 = b->LastParameter();
  if (std::fabs(a0 - b0) <= kOccTol && std::fabs(a1 - b1) <= kOccTol) return;
  TColStd_Array1OfReal k(1, b->NbKnots());
  b->Knots(k);
  // A linear map keeps the knots' order: with a on [0, 2] and b on [0, 1], b's knot 0.5 moves to
  // 1.
  for (int i = 1; i <= k.Length(); ++i) k(i) = a0 + (k(i) - b0) * (a1 - a0) / (b1 - b0);
  b->SetKnots(k);
}

// Inserts into c every knot of o to at least o's multiplicity.
void insert_knots_of(const Handle(Geom_BSplineCurve)& c, const Handle(Geom_BSplineCurve)& o) {
  // The false argument raises a knot's multiplicity up to the given value instead of adding to it,
  // so knots already shared are not doubled.
  for (int i = 1; i <= o->NbKnots(); ++i) c->InsertKnot(o->Knot(i), o->Multiplicity(i), kOccTol, false);
}

}  // namespace
}  // namespace vx

using namespace vx;

extern "C" {

int VX_BCURVE_make_matched(int curve_a, int curve_b, const VX_BCURVE_make_matched_o_s* options, int* matched_a,
                           int* matched_b) {
  VX_WRITE({
    need(matched_a);
    need(matched_b);
    *matched_a = *matched_b = 0;
    (void)options;
    Handle(Geom_BSplineCurve) a = bcurve_of(curve_a), b = bcurve_of(curve_b);
    if (a->IsRational() != b->IsRational()) fail(VX_ERROR_general_failure);
    const int degree = std::max(a->Degree(), b->Degree());
    if (a->Degree() < degree) a->IncreaseDegree(degree);
    if (b->Degree() < degree) b->IncreaseDegree(degree);
    match_range(a, b);
    insert_knots_of(a, b);
    insert_knots_of(b, a);
    if (a->NbPoles() != b->NbPoles() || a->NbKnots() != b->NbKnots()) fail(VX_ERROR_general_failure);
    *matched_a = make_curve(a);
    *matched_b = make_curve(b);
  });
}

}  // extern "C"
