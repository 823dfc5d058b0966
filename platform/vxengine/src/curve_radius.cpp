// Radii of curves: the smallest radius of curvature by sampling and a Brent
// search, and the data of circles.

#include <GeomLProp_CLProps.hxx>
#include <math_BrentMinimum.hxx>
#include <math_Function.hxx>

#include "kernel.h"
#include "vxengine/vx_curve_radius.h"

namespace vx {
namespace {

// Curvature is turned into a radius at single parameters, and the smallest radius over an interval
// is found in two stages: 65 evenly spaced samples pick a neighbourhood, then a Brent minimisation
// refines within it. Radii are capped at kStraight, so a straight stretch compares as an ordinary
// large number. The circle query is separate and reads its data straight from a Geom_Circle.
constexpr double kStraight = 1e20;

double radius_at(const Handle(Geom_Curve)& c, double t) {
  GeomLProp_CLProps props(c, t, 2, kOccTol);
  const double k = props.Curvature();
  // The test comes before the division, so zero curvature gives the cap; a curvature of 0.25 gives
  // 4.
  return k > 1.0 / kStraight ? 1.0 / k : kStraight;
}

class Radius : public math_Function {
 public:
  explicit Radius(const Handle(Geom_Curve)& c) : m_curve(c) {}
  Standard_Boolean Value(const Standard_Real t, Standard_Real& f) override {
    f = radius_at(m_curve, t);
    return Standard_True;
  }

 private:
  Handle(Geom_Curve) m_curve;
};

}  // namespace
}  // namespace vx

using namespace vx;

extern "C" {

int VX_CURVE_find_min_radius(int curve, VX_INTERVAL_s interval, double* radius, double* param) {
  VX_READ({
    need(radius);
    need(param);
    Handle(Geom_Curve) c = curve_of(curve);
    if (c.IsNull()) fail(VX_ERROR_wrong_class);
    const double a = interval.low, b = interval.high;
    if (!(b >= a)) fail(VX_ERROR_bad_value);
    // Samples first, then a Brent search about the smallest one.
    constexpr int kSamples = 64;
    int best = 0;
    double least = kStraight + 1;
    for (int i = 0; i <= kSamples; ++i) {
      const double r = radius_at(c, a + (b - a) * i / kSamples);
      if (r < least) {
        least = r;
        best = i;
      }
    }
    double t = a + (b - a) * best / kSamples;
    if (least < kStraight && b > a) {
      // The bracket reaches one sample to either side, clamped to the interval: over 0 to 64, best
      // 10 gives 9 to 11 and best 0 gives 0 to 1.
      const double lo = a + (b - a) * std::max(best - 1, 0) / kSamples;
      const double hi = a + (b - a) * std::min(best + 1, kSamples) / kSamples;
      Radius f(c);
      math_BrentMinimum brent(1e-12);
      brent.Perform(f, lo, t, hi);
      // The refined point replaces the sample only if it is strictly smaller and inside the
      // interval; otherwise the sample stands.
      if (brent.IsDone() && brent.Minimum() < least && brent.Location() >= a && brent.Location() <= b) {
        least = brent.Minimum();
        t = brent.Location();
      }
    }
    *radius = std::min(least, kStraight);
    *param = least >= kStraight ? a : t;
  });
}

int VX_CIRCLE_ask(int curve, VX_CIRCLE_sf_s* circle) {
  VX_READ({
    need(circle);
    Handle(Geom_Curve) c = curve_of(curve);
    Handle(Geom_Circle) circ = Handle(Geom_Circle)::DownCast(c);
    if (circ.IsNull()) fail(VX_ERROR_wrong_class);
    const gp_Ax2& a = circ->Position();
    *circle = VX_CIRCLE_sf_s{VX_AXIS2_sf_s{out(a.Location()), out(a.Direction()), out(a.XDirection())},
                             circ->Radius()};
  });
}

}  // extern "C"
