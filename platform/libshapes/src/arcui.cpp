// Arc constructions from points, a centre and a radius.

#include "shapes/arcui.h"

#include <cmath>
#include <initializer_list>

#include "geom.h"

using namespace Vorn::Shapes;

namespace {

constexpr double kTwoPi = 2.0 * M_PI;

double AngleIn(const Orientation& f, const double* centre, const double* p) {
  const double d[3] = {p[0] - centre[0], p[1] - centre[1], p[2] - centre[2]};
  double a = std::atan2(dot(f.y(), d), dot(f.x(), d));
  if (a < 0.0) a += kTwoPi;
  if (a >= kTwoPi) a -= kTwoPi;
  return a;
}

// Values of the arc about centre from p to q counter-clockwise in the frame.
void Values(const Orientation& f, const double* centre, const double* p, const double* q, double radius, double* arc) {
  arc[0] = AngleIn(f, centre, p);
  arc[1] = AngleIn(f, centre, q);
  while (arc[1] <= arc[0] + 1e-12) arc[1] += kTwoPi;
  f.apply(centre, arc + 2);
  arc[5] = radius;
}

// The frame with Z = z and X the part of x perpendicular to it.
bool ArcOrientation(const double* x, const double* z, Orientation* f) {
  if (!unit(z, kZeroLength, f->z())) return false;
  double xx[3];
  Vorn::Math::add_scaled(x, -dot(x, f->z()), f->z(), xx);
  if (!unit(xx, kZeroLength, f->x())) return false;
  cross(f->z(), f->x(), f->y());
  return true;
}

// Distance of h to the arc (frame, centre, values).
double DistanceToArc(const Orientation& f, const double* centre, const double* arc, const double* h) {
  const double d[3] = {h[0] - centre[0], h[1] - centre[1], h[2] - centre[2]};
  double local[3];
  f.apply(d, local);
  const double u = local[0], v = local[1], w = local[2];
  double a = std::atan2(v, u);
  while (a < arc[0]) a += kTwoPi;
  const double r = arc[5];
  if (a <= arc[1]) {
    const double radial = std::sqrt(u * u + v * v) - r;
    return std::sqrt(radial * radial + w * w);
  }
  double best = 1e300;
  for (double t : {arc[0], arc[1]}) {
    double p[3];
    for (int i = 0; i < 3; ++i) p[i] = centre[i] + r * (std::cos(t) * f.x()[i] + std::sin(t) * f.y()[i]);
    best = std::fmin(best, std::sqrt(distance2(p, h)));
  }
  return best;
}

}  // namespace

extern "C" {

int ARCUI_ask_arc_three_points(const double p0[3], const double p1[3], const double p2[3], double matrix[9],
                               double arc[6]) {
  const double a[3] = {p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2]};
  const double b[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
  double n[3];
  cross(a, b, n);
  const double nn = dot(n, n);
  if (!(nn > 1e-20 * dot(a, a) * dot(b, b)) || nn <= 0.0) return ARCUI_ERR_degenerate;
  // Circumcentre: p0 + ((|a|^2 b - |b|^2 a) x n) / (2 |n|^2), with the
  // chord vectors a = p2 - p0 and b = p1 - p0 and n = a x b.
  double t[3], c[3];
  for (int i = 0; i < 3; ++i) t[i] = dot(a, a) * b[i] - dot(b, b) * a[i];
  cross(t, n, c);
  for (int i = 0; i < 3; ++i) c[i] = p0[i] + c[i] / (2.0 * nn);
  const double r = std::sqrt(distance2(c, p0));
  Orientation f;
  const double x[3] = {p0[0] - c[0], p0[1] - c[1], p0[2] - c[2]};
  if (!(r > 1e-10) || !ArcOrientation(x, n, &f)) return ARCUI_ERR_degenerate;
  Values(f, c, p0, p1, r, arc);
  // The entity convention holds the axes as columns.
  f.transposed().store(matrix);
  return 0;
}

int ARCUI_ask_arc_two_points_radius(const double p0[3], const double p1[3], const double help[3], double radius,
                                    double matrix[9], bool, double arc[6]) {
  // The given matrix holds the axes as columns.
  const Orientation given = Orientation::of(matrix).transposed();
  const double chord = std::sqrt(distance2(p0, p1));
  if (!(radius > 0.0) || !(chord > 1e-10)) return ARCUI_ERR_degenerate;
  if (chord >= 2.0 * radius + 1e-10) return ARCUI_ERR_too_far;
  Orientation f;
  if (!ArcOrientation(given.x(), given.z(), &f)) return ARCUI_ERR_degenerate;
  const double m[3] = {(p0[0] + p1[0]) / 2, (p0[1] + p1[1]) / 2, (p0[2] + p1[2]) / 2};
  const double u[3] = {(p1[0] - p0[0]) / chord, (p1[1] - p0[1]) / chord, (p1[2] - p0[2]) / chord};
  double w[3];
  cross(f.z(), u, w);
  const double h = std::sqrt(std::fmax(0.0, radius * radius - chord * chord / 4.0));
  double best = 1e300, bestArc[6] = {};
  Orientation bestFrame{};
  for (int side = 0; side < 2; ++side) {
    double c[3];
    for (int i = 0; i < 3; ++i) c[i] = m[i] + (side == 0 ? h : -h) * w[i];
    for (int sense = 0; sense < 2; ++sense) {
      // The other sense turns the frame over about its X axis.
      Orientation r = f;
      if (sense == 1) {
        Vorn::Math::scale(r.y(), -1.0, r.y());
        Vorn::Math::scale(r.z(), -1.0, r.z());
      }
      double values[6];
      Values(r, c, p0, p1, radius, values);
      // Ties go to the given normal, then to the shorter arc.
      const double d = DistanceToArc(r, c, values, help) + 1e-9 * (sense + (values[1] - values[0] > M_PI + 1e-12));
      if (d < best) {
        best = d;
        Copy(values, bestArc, 6);
        bestFrame = r;
      }
    }
  }
  Copy(bestArc, arc, 6);
  bestFrame.transposed().store(matrix);
  return 0;
}

int ARCUI_ask_circle_cent_two_pts(const double centre[3], const double start[3], const double second[3],
                                  const double frame[12], double arc[6]) {
  const Vorn::Math::Frame given = Vorn::Math::Frame::of(frame);
  Orientation f;
  if (!ArcOrientation(given.x(), given.z(), &f)) return ARCUI_ERR_degenerate;
  const double r = std::sqrt(distance2(centre, start));
  if (!(r > 1e-10) || distance2(centre, second) <= kCoincident) return ARCUI_ERR_degenerate;
  Values(f, centre, start, second, r, arc);
  return 0;
}

}  // extern "C"
