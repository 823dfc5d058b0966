#pragma once
// Closed-form sections of the section makers: shoulder sections (conic,
// cubic, quintic) from two ends and an apex, arcs, Hermite cubics and
// quintics, lines, and the projective constructions of conics through
// points. Poles are Cartesian (3 doubles each), weights one each.

#include "numerics/vec3.h"
#include "reckon/section_sweep.h"

#pragma GCC visibility push(hidden)

namespace reckon_detail {
namespace sections {

using V = Vorn::Math::Vector3;

constexpr double kPi = 3.14159265358979323846;

inline V unit_of(const V& a) {
  const double l = Vorn::Math::length(a);
  return l > 1e-300 ? a * (1.0 / l) : V{0, 0, 0};
}

inline V vec(const double* a) { return V{a[0], a[1], a[2]}; }
inline void put(const V& v, double* out) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = v.z;
}

// Section form of the cubic status: 0 conic, 1 cubic, 2 quintic.
Vorn::Sweep::SectionLayout shoulder_layout(int form);
Vorn::Sweep::SectionLayout arc_layout(bool full_circle);
Vorn::Sweep::SectionLayout hermite_layout(int degree);  // 3 or 5
Vorn::Sweep::SectionLayout line_layout();

// The shoulder section from p0 to p2 with the apex: a conic of middle weight
// rho / (1 - rho), or a cubic or quintic with the same ends, end tangents and
// shoulder point p0/2 + p2/2 + rho (apex - mid). 5 for rho outside (0, 1)
// (a cubic or quintic: (0, 0.75]).
int shoulder_section(int form, const V& p0, const V& apex, const V& p2, double rho, double* poles, double* weights);

// Arc about the centre from the unit direction x towards the unit direction
// y (perpendicular to x) of the radius over the sweep (radians, in (0, 2 pi),
// or the full circle with full set). 4 for a radius not positive or a sweep
// out of range.
int arc_section(const V& centre, const V& x, const V& y, double radius, double sweep, bool full, double* poles,
                double* weights);
// Arc from p0 through p1 to p2 (minor or major as the points say); 4 for
// collinear points.
int arc_three_points(const V& p0, const V& p1, const V& p2, double* poles, double* weights);
// Arc leaving p0 along the unit tangent t0 and ending at p1; 4 when p1 lies
// on the tangent line.
int arc_tangent_end(const V& p0, const V& t0, const V& p1, double* poles, double* weights);

// Hermite section: cubic from p0 with derivative d0 to p2 with derivative d2;
// quintic adding the second derivatives a0, a2.
void hermite_cubic(const V& p0, const V& d0, const V& p2, const V& d2, double* poles, double* weights);
void hermite_quintic(const V& p0, const V& d0, const V& a0, const V& p2, const V& d2, const V& a2, double* poles,
                     double* weights);
void line_section(const V& p0, const V& p1, double* poles, double* weights);

// Intersection of the lines p0 + a t0 and p2 + b t2 (coplanar): the apex;
// false for parallel lines.
bool apex_of(const V& p0, const V& t0, const V& p2, const V& t2, V& apex);
// Barycentric rho of a point of the conic on the triangle (p0, apex, p2):
// rho = w / (1 + w) with w = b1 / (2 sqrt(b0 b2)); false when the point lies
// outside the triangle's open interior side (no positive weight).
bool rho_through(const V& p0, const V& apex, const V& p2, const V& point, double& rho);
// Rho of the conic on (p0, apex, p2) tangent to the line through h1 and h2;
// false when no such conic arc exists between the chord and the apex.
bool rho_tangent_to(const V& p0, const V& apex, const V& p2, const V& h1, const V& h2, double& rho);

// The conic through five coplanar points (p0 and p4 the ends) in the plane
// of unit normal n: its apex and rho (Pascal's theorem gives the end
// tangents). false when the points are not in general position or the conic
// arc from p0 to p4 through the others is not one positive-weight arc.
bool conic_five_points(const V p[5], const V& n, V& apex, double& rho);
// The conic through p0, q1, q2 and p4 tangent to t0 at p0.
bool conic_four_points_slope(const V& p0, const V& t0, const V& q1, const V& q2, const V& p4, const V& n, V& apex,
                             double& rho);

}  // namespace sections
}  // namespace reckon_detail

#pragma GCC visibility pop
