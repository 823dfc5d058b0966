#pragma once
// Line and arc segments in the plane: points, tangents, offsets,
// intersections, pieces and distances, all by closed forms.

#include <vector>

#include "toolpathutil1/chain.h"

namespace chain_geometry {

struct P {
  double u = 0.0, v = 0.0;
};

inline P operator+(P a, P b) { return {a.u + b.u, a.v + b.v}; }
inline P operator-(P a, P b) { return {a.u - b.u, a.v - b.v}; }
inline P operator*(double k, P a) { return {k * a.u, k * a.v}; }
inline double Cross(P a, P b) { return a.u * b.v - a.v * b.u; }
inline double Dot(P a, P b) { return a.u * b.u + a.v * b.v; }
double Length(P a);
inline P Left(P a) { return {-a.v, a.u}; }

struct Seg {
  int kind = CHAIN_LINE;
  P a, b;             // start and end
  P c;                // an arc's centre
  double r = 0.0;     // an arc's radius
  double a0 = 0.0;    // an arc's start angle
  double sweep = 0.0; // an arc's signed sweep, positive counter-clockwise
  bool connector = false;
  int order = 0;      // the original segment it comes from
  double t0 = 0.0;    // its start along that segment's offset (for ordering)
};

Seg Line(P a, P b);
// An arc about c from a, counter-clockwise (ccw) or clockwise, to b.
Seg Arc(P c, P a, P b, bool ccw);
P PointAt(const Seg& s, double t);
P StartTangent(const Seg& s);
P EndTangent(const Seg& s);
// The piece of s from t0 to t1 (0 <= t0 < t1 <= 1).
Seg Piece(const Seg& s, double t0, double t1);
// s moved by d along its left normal; false when an arc collapses.
bool Offset(const Seg& s, double d, double tol, Seg* out);
// Crossings of two segments as (t on a, t on b), each within [0, 1].
std::vector<std::pair<double, double>> Intersect(const Seg& a, const Seg& b, double tol);
// The distance from p to the segment.
double Distance(const Seg& s, P p);
// The arc's parameter of a point on its circle, unclamped (NaN-free).
double ArcParameter(const Seg& s, P p);

}  // namespace chain_geometry
