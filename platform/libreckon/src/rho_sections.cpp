// Section curves through points: lines, arcs, circles and rho conics.

#include "reckon/rho_sections.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "foundry/memory.h"
#include "numerics/vec3.h"

namespace reckon_rho {

using namespace Vorn::Math;

// Least length taken as a direction or a separation, and the floor to which a caller's smaller
// tolerance is raised.
constexpr double kSmall = 1e-10;

// Expects n_poles + order knots and four doubles per pole, x, y and z already multiplied by the
// weight. The input is copied, so callers may pass temporaries. On success the two blocks stay
// with the curve; on failure they are released here and null is returned.
BCURVE_DATA* Make(int order, int n_poles, const double* knots, const double* poles) {
  auto* k = static_cast<double*>(SM_alloc(sizeof(double) * static_cast<size_t>(n_poles + order)));
  auto* p = static_cast<double*>(SM_alloc(sizeof(double) * 4 * static_cast<size_t>(n_poles)));
  if (!k || !p) {
    SM_free(k);
    SM_free(p);
    return nullptr;
  }
  std::copy(knots, knots + n_poles + order, k);
  std::copy(poles, poles + 4 * n_poles, p);
  BCURVE_DATA* bc = BCEV_from_nurb(order, n_poles, k, p);
  if (!bc) {
    SM_free(k);
    SM_free(p);
  }
  return bc;
}

// A degree 1 curve with evenly spaced poles of unit weight. Segments must be at least 1 because it
// is a divisor. Two segments give knots 0, 0, 0.5, 1, 1 and poles at both ends and the midpoint.
BCURVE_DATA* Line(int segments, const double* a, const double* b) {
  const int n = segments + 1;
  std::vector<double> knots(static_cast<size_t>(n + 2)), poles(static_cast<size_t>(4 * n));
  knots[0] = 0.0;
  for (int i = 0; i <= segments; ++i) knots[static_cast<size_t>(i + 1)] = static_cast<double>(i) / segments;
  knots[static_cast<size_t>(n + 1)] = 1.0;
  for (int i = 0; i < n; ++i) {
    const double f = static_cast<double>(i) / segments;
    for (int c = 0; c < 3; ++c) poles[static_cast<size_t>(4 * i + c)] = a[c] + f * (b[c] - a[c]);
    poles[static_cast<size_t>(4 * i + 3)] = 1.0;
  }
  return Make(2, n, knots.data(), poles.data());
}

// Rational quadratic spans of the arc about centre in the frame (e1, e2) of
// radius r from angle 0 to sweep (signed). A sweep past a quarter turn by no
// more than fuzz (radians) stays one span per quarter.
BCURVE_DATA* Arc(const double* centre, const double* e1, const double* e2, double r, double sweep, int segments,
                 double fuzz) {
  // Subtracting fuzz before rounding up stops noise from adding a span: a sweep of a quarter turn
  // plus 1e-10 with fuzz 1e-9 gives 1, not 2. A half turn gives 2.
  const int quarter = static_cast<int>(std::ceil(std::fabs(sweep) / (M_PI / 2.0) - fuzz / (M_PI / 2.0)));
  const int n_spans = std::max({segments, quarter, 1});
  // The middle weight is the cosine of half the span angle, which is what makes a rational
  // quadratic an exact arc. It must stay well above zero because the middle radius is divided by
  // it.
  const double phi = sweep / n_spans, w = std::cos(phi / 2.0);
  const int n = 2 * n_spans + 1;
  std::vector<double> knots(static_cast<size_t>(n + 3)), poles(static_cast<size_t>(4 * n));
  // End knots are triple and inner knots double, so neighbouring spans share one pole on the arc.
  // Two spans give 5 poles and knots 0, 0, 0, 0.5, 0.5, 1, 1, 1.
  knots[0] = knots[1] = knots[2] = 0.0;
  for (int s = 1; s < n_spans; ++s)
    knots[static_cast<size_t>(2 * s + 1)] = knots[static_cast<size_t>(2 * s + 2)] = static_cast<double>(s) / n_spans;
  knots[static_cast<size_t>(n)] = knots[static_cast<size_t>(n + 1)] = knots[static_cast<size_t>(n + 2)] = 1.0;
  for (int i = 0; i < n; ++i) {
    const double angle = phi * i / 2.0;
    const bool middle = i % 2 == 1;
    // Even poles lie on the arc; odd ones sit where the end tangents of their span meet, at r / w.
    // For a quarter turn w is about 0.7071, so that pole is about 1.414 r from the centre.
    const double radius = middle ? r / w : r, weight = middle ? w : 1.0;
    for (int c = 0; c < 3; ++c)
      poles[static_cast<size_t>(4 * i + c)] =
          weight * (centre[c] + radius * (std::cos(angle) * e1[c] + std::sin(angle) * e2[c]));
    poles[static_cast<size_t>(4 * i + 3)] = weight;
  }
  return Make(3, n, knots.data(), poles.data());
}

// Direction of p from the centre in the plane (normal n): false when p lies
// on the centre's normal line.
bool InPlane(const double* centre, const double* n, const double* p, double* dir, double* dist) {
  double d[3];
  difference(p, centre, d);
  // Removes the part along n, which must be a unit vector, so a point off the plane counts by its
  // projection.
  add_scaled(d, -dot(d, n), n, d);
  *dist = length(d);
  return unit(d, kSmall, dir);
}

BCURVE_DATA* ArcOrCircle(int kind, int segments, int option, const double* plane, const double* centre,
                         const double* start, const double* end, const double* values, double tolerance,
                         int* status) {
  double n[3];
  // The comma expression stores the status first and then yields the null that is returned; the
  // other refusals use the same form.
  if (!plane || (kind == BSRF_RHO_circle && !values)) return *status = BSRF_RHO_bad_input, nullptr;
  if (!unit(plane, kSmall, n)) return *status = BSRF_RHO_degenerate, nullptr;
  double e1[3], f[3], r0 = 0, r1 = 0;
  if (!InPlane(centre, n, start, e1, &r0) || !InPlane(centre, n, end, f, &r1))
    return *status = BSRF_RHO_degenerate, nullptr;
  const double tol = std::max(tolerance, kSmall);
  // An arc takes its radius from the start point, and the end must agree within the tolerance. A
  // circle takes it from values, whose two entries must agree; its points then supply directions
  // only.
  double r = r0;
  if (kind == BSRF_RHO_circle) {
    r = values[0];
    if (std::fabs(values[1] - values[0]) > tol) return *status = BSRF_RHO_radius, nullptr;
  } else if (std::fabs(r1 - r0) > tol) {
    return *status = BSRF_RHO_radius, nullptr;
  }
  // Written as a negation so that a NaN radius is refused too. It also keeps the later division
  // tol / r below 1.
  if (!(r > tol)) return *status = BSRF_RHO_radius, nullptr;
  double e2[3];
  cross(n, e1, e2);
  const double sign = option == 0 ? 1.0 : -1.0;
  // The angle from start to end, measured in the direction of travel. With the end at +90 degrees
  // and a nonzero option this gives -90, which the next step turns into 270.
  double sweep = std::atan2(dot(f, e2), dot(f, e1)) * sign;
  // Coincident directions therefore mean a full turn, not an empty curve.
  if (sweep <= 1e-12) sweep += 2.0 * M_PI;
  if (sweep > 2.0 * M_PI - 1e-12) sweep = 2.0 * M_PI;
  // Flipped only after the angle has been measured against the original e2. From here a positive
  // sweep runs the other way round the normal.
  if (sign < 0) scale(e2, -1.0, e2);
  const int minimum = sweep >= 2.0 * M_PI ? std::max(segments, 4) : segments;
  // Ends within the tolerance of a quarter turn keep the span count.
  BCURVE_DATA* bc = Arc(centre, e1, e2, r, sweep, minimum, std::max(1e-9, tol / r));
  *status = bc ? BSRF_RHO_ok : BSRF_RHO_bad_input;
  return bc;
}

// The curve starts at a, ends at b and is tangent there to the lines through apex.
BCURVE_DATA* Conic(const double* a, const double* apex, const double* b, const double* values, double tolerance,
                   int* status) {
  if (!values) return *status = BSRF_RHO_bad_input, nullptr;
  const double rho = values[0];
  // Both ends are excluded: 0 would give the apex no weight and 1 would divide by zero below. NaN
  // fails the test as well.
  if (!(rho > 0.0 && rho < 1.0)) return *status = BSRF_RHO_rho, nullptr;
  double ab[3], aa[3], off[3];
  difference(b, a, ab);
  difference(apex, a, aa);
  const double tol = std::max(tolerance, kSmall);
  if (!(length(ab) > tol)) return *status = BSRF_RHO_degenerate, nullptr;
  cross(ab, aa, off);
  // The cross product over the chord length is the distance of the apex from the chord's line. An
  // apex on that line leaves no conic to draw.
  if (!(length(off) / length(ab) > tol)) return *status = BSRF_RHO_rho, nullptr;
  // This weight puts the curve's midpoint at the fraction rho of the way from the chord's midpoint
  // to the apex. A rho of 0.5 gives weight 1, a parabola; 0.25 gives 1/3, an ellipse; 0.75 gives
  // 3, a hyperbola.
  const double w = rho / (1.0 - rho);
  const double knots[6] = {0, 0, 0, 1, 1, 1};
  const double poles[12] = {a[0], a[1], a[2], 1.0, w * apex[0], w * apex[1], w * apex[2], w, b[0], b[1], b[2], 1.0};
  BCURVE_DATA* bc = Make(3, 3, knots, poles);
  *status = bc ? BSRF_RHO_ok : BSRF_RHO_bad_input;
  return bc;
}

}  // namespace reckon_rho

extern "C" {

// The points change role with the kind: start and end for a line; centre, start and end for an arc
// or circle; start, apex and end for a conic.
BCURVE_DATA* BSRF_crv_by_rho_pts(int kind, int segments, int option, const double* plane, const double p1[3],
                                 const double p2[3], const double p3[3], const double* values, double tolerance,
                                 int* status) {
  using namespace reckon_rho;
  int dummy = 0;
  int* st = status ? status : &dummy;
  *st = BSRF_RHO_bad_input;
  if (!status || !p1 || !p2 || (kind != BSRF_RHO_line && !p3)) return nullptr;
  // Line divides by the span count, so zero and negative requests become one span.
  const int spans = std::max(segments, 1);
  switch (kind) {
    case BSRF_RHO_line:
      if (!(distance(p1, p2) > kSmall)) return *st = BSRF_RHO_degenerate, nullptr;
      {
        BCURVE_DATA* bc = Line(spans, p1, p2);
        *st = bc ? BSRF_RHO_ok : BSRF_RHO_bad_input;
        return bc;
      }
    case BSRF_RHO_arc:
    case BSRF_RHO_circle:
      return ArcOrCircle(kind, spans, option, plane, p1, p2, p3, values, tolerance, st);
    case BSRF_RHO_conic:
      return Conic(p1, p2, p3, values, tolerance, st);
    default:
      // An unknown kind leaves with the bad input status stored at the top.
      return nullptr;
  }
}

}  // extern "C"
