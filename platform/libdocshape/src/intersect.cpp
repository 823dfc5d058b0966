// Intersections of curves with planar objects and of planar objects.

#include "docshape/intersect.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "document/es.h"
#include "document/rm.h"
#include "foundry/memory.h"
#include "numerics/layouts.h"
#include "numerics/vec3.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "reckon/surface.h"
#include "shapes/curve_entities.h"
#include "shapes/dplane.h"
#include "shapes/plane.h"

namespace {

using Vorn::Math::cross;
using Vorn::Math::dot;

// Intersects two objects of which at least one is planar, by reducing each planar one to an origin
// and a frame whose Z is the normal. FlatOf does the reduction; INT_object_object then hands two
// planes to PlanePlane, or a curve and a plane to CurvePlane, and copies the records found into
// one block for the caller. INT_curve_plane takes a bare origin and normal, builds its own frame,
// uses the same CurvePlane search and returns separately allocated records.
struct Flat {
  double origin[3];
  Vorn::Math::Orientation frame;  // Z the normal
};

bool FlatOf(tag_t t, Flat* f) {
  // A success needs both calls to return 0. If just the point was read, the next attempt writes
  // the origin again.
  if (DPLANE_ask_point(t, f->origin) == 0 && DPLANE_ask_matrix(t, f->frame.m) == 0) return true;
  if (PLANE_ask_point(t, f->origin) == 0 && PLANE_ask_matrix(t, f->frame.m) == 0) return true;
  SURF* s = evsrfu_01(t);
  if (!s) return false;
  bool ok = false;
  if (s->kind == SURF_PLANE && s->data) {
    const auto* a = static_cast<const SURF_analytic_s*>(s->data);
    Vorn::Math::copy(a->origin, f->origin);
    Vorn::Math::copy(a->x_axis, f->frame.x());
    Vorn::Math::copy(a->z_axis, f->frame.z());
    // Y is Z cross X, which makes the frame right-handed.
    cross(a->z_axis, a->x_axis, f->frame.y());
    ok = true;
  }
  // Reached for non-planar surfaces too, so the evaluator structure is released on either outcome.
  evsrff(s);
  return ok;
}

// Signed distance along the normal, given a unit Z. With origin (0,0,5) and normal (0,0,1), the
// point (1,2,7) has height 2.
double Height(const Flat& f, const double* p) {
  const double d[3] = {p[0] - f.origin[0], p[1] - f.origin[1], p[2] - f.origin[2]};
  return dot(d, f.frame.z());
}

// Coordinates in the plane's X and Y; a part of the offset along the normal drops out when the
// axes are perpendicular.
void PlaneParameters(const Flat& f, const double* p, double uv[2]) {
  const double d[3] = {p[0] - f.origin[0], p[1] - f.origin[1], p[2] - f.origin[2]};
  uv[0] = dot(d, f.frame.x());
  uv[1] = dot(d, f.frame.y());
}

INT_info_s PointRecord(const Flat& f, const OZ_CURVE_struct_s* c, double t) {
  INT_info_s r{};
  r.kind = 0;
  evcrve(c, 0, t, r.point);
  // The curve parameter goes into first and the plane's coordinates into second; INT_object_object
  // swaps them when the plane was its first argument.
  r.first[0] = t;
  PlaneParameters(f, r.point, r.second);
  return r;
}

// Crossings of the curve with the plane: sign changes of the height on a
// fine sampling, each refined by bisection; touching points where the
// height's size has a local minimum within the tolerance.
std::vector<INT_info_s> CurvePlane(const OZ_CURVE_struct_s* c, const Flat& f, double tol) {
  std::vector<INT_info_s> out;
  double lim[2];
  if (evcrvp(c, lim) != 0) return out;
  // The height along a line changes linearly, so its two ends are enough to show a crossing.
  const int n = EVC_ask_curve_type(c) == EVC_TYPE_LINE ? 1 : 512;
  std::vector<double> t(n + 1), h(n + 1);
  bool inside = true;
  for (int i = 0; i <= n; ++i) {
    double p[3];
    t[i] = lim[0] + (lim[1] - lim[0]) * i / n;
    evcrve(c, 0, t[i], p);
    h[i] = Height(f, p);
    inside = inside && std::fabs(h[i]) <= tol;
  }
  // With all samples within the tolerance the curve counts as lying in the plane: one record of
  // kind 1 at its start replaces a long run of single points.
  if (inside) {
    INT_info_s r = PointRecord(f, c, lim[0]);
    r.kind = 1;
    out.push_back(r);
    return out;
  }
  auto height = [&](double u) {
    double p[3];
    evcrve(c, 0, u, p);
    return Height(f, p);
  };
  for (int i = 0; i <= n; ++i) {
    // A sample exactly on the plane is recorded here alone; the bracket test below demands a
    // nonzero next height, so the same point is not found again from the previous interval.
    if (h[i] == 0.0) {
      out.push_back(PointRecord(f, c, t[i]));
      continue;
    }
    if (i < n && h[i + 1] != 0.0 && (h[i] < 0) != (h[i + 1] < 0)) {
      double a = t[i], b = t[i + 1], ha = h[i];
      // Each pass halves the bracket and keeps the sign change inside it; 80 passes take it below
      // the resolution of a double.
      for (int k = 0; k < 80; ++k) {
        const double m = (a + b) / 2, hm = height(m);
        if ((hm < 0) == (ha < 0)) a = m, ha = hm;
        else b = m;
      }
      out.push_back(PointRecord(f, c, (a + b) / 2));
      continue;
    }
    // A touching point: a local minimum of the height's size without a
    // sign change, refined by golden sections.
    if (i > 0 && i < n && std::fabs(h[i]) <= std::fabs(h[i - 1]) && std::fabs(h[i]) < std::fabs(h[i + 1]) &&
        (h[i - 1] < 0) == (h[i] < 0) && (h[i + 1] < 0) == (h[i] < 0)) {
      double a = t[i - 1], b = t[i + 1];
      const double g = (std::sqrt(5.0) - 1) / 2;
      // Each pass keeps about 0.618 of the bracket, on the side of the smaller height.
      for (int k = 0; k < 100; ++k) {
        const double x1 = b - g * (b - a), x2 = a + g * (b - a);
        if (std::fabs(height(x1)) < std::fabs(height(x2))) b = x2;
        else a = x1;
      }
      const double m = (a + b) / 2;
      // The minimum may still be clear of the plane, and then nothing is recorded.
      if (std::fabs(height(m)) <= tol) out.push_back(PointRecord(f, c, m));
    }
  }
  return out;
}

// Two planes: their common line as a condemned line entity through the
// point of the line nearest both origins, reaching size on either side.
std::vector<INT_info_s> PlanePlane(const Flat& a, const Flat& b, double tol) {
  std::vector<INT_info_s> out;
  const double* n1 = a.frame.z();
  const double* n2 = b.frame.z();
  double d[3];
  cross(n1, n2, d);
  const double dd = dot(d, d);
  // For unit normals dd is the squared sine of the angle between the planes. Parallel planes,
  // coincident ones included, give an empty result and not an error.
  if (dd <= 1e-20) return out;
  // The point p with n1.p = h1, n2.p = h2 and d.p = d.(mid of origins).
  const double h1 = dot(n1, a.origin), h2 = dot(n2, b.origin);
  const double mid[3] = {(a.origin[0] + b.origin[0]) / 2, (a.origin[1] + b.origin[1]) / 2,
                         (a.origin[2] + b.origin[2]) / 2};
  // A third plane, across the line and through the midpoint of the origins, picks one point of the
  // line.
  const double h3 = dot(d, mid);
  double c23[3], c31[3], c12[3];

  cross(n2, d, c23);
  cross(d, n1, c31);
  cross(n1, n2, c12);
  const double det = dot(n1, c23);
  double p[3];
  // Cramer's rule; det equals dd and so is not zero here. For z = 0 with origin (0,0,0) and x = 2
  // with origin (2,0,0), d is (0,1,0), h1 = 0, h2 = 2, h3 = 0, and p is (2,0,0).
  for (int i = 0; i < 3; ++i) p[i] = (h1 * c23[i] + h2 * c31[i] + h3 * c12[i]) / det;
  const double len = std::sqrt(dd);
  const double span = 1000.0 + std::sqrt(dot(mid, mid));
  double ends[6];
  for (int i = 0; i < 3; ++i) {
    ends[i] = p[i] - span * d[i] / len;
    ends[3 + i] = p[i] + span * d[i] / len;
  }
  INT_info_s r{};
  r.kind = 2;
  for (int i = 0; i < 3; ++i) r.point[i] = p[i];
  // The coordinates are those in the second plane; first stays zero.
  PlaneParameters(b, p, r.second);
  r.entity = LINE__create(0, -1, ends);
  (void)tol;
  out.push_back(r);
  return out;
}

}  // namespace

extern "C" {

int INT_object_object(tag_t first, tag_t second, double tolerance, int* count, INT_info_s** infos) {
  // Cleared at once, so the error returns below leave a count of 0 and a null pointer.
  if (count) *count = 0;
  if (infos) *infos = nullptr;
  const double tol = tolerance > 0.0 ? tolerance : 1e-6;
  Flat a{}, b{};
  std::vector<INT_info_s> found;
  const bool flatA = FlatOf(first, &a), flatB = FlatOf(second, &b);
  if (flatA && flatB) {
    found = PlanePlane(a, b, tol);
  } else if (flatA || flatB) {
    OZ_CURVE_struct_s* c = evcrvu(flatA ? second : first);
    if (!c) return INT_ERR_unsupported;
    found = CurvePlane(c, flatA ? a : b, tol);
    evcrvf(c);
    if (flatA)
      for (INT_info_s& r : found) std::swap(r.first, r.second);
  } else {
    return INT_ERR_unsupported;
  }
  if (count) *count = static_cast<int>(found.size());
  if (infos && !found.empty()) {
    *infos = static_cast<INT_info_s*>(SM_alloc(found.size() * sizeof(INT_info_s)));
    std::copy(found.begin(), found.end(), *infos);
  }
  return 0;
}

// One call is enough because INT_object_object allocates all records as one block. The records of
// INT_curve_plane are allocated one by one and do not fit this call.
void INT_free_info(INT_info_s* infos, int) { SM_free(infos); }

}  // extern "C"

extern "C" {

int INT_curve_plane(const OZ_CURVE_struct_s* curve, const double origin[3], const double normal[3], double tolerance,
                    int* count, INT_info_s*** records) {
  *count = 0;
  *records = nullptr;
  const double len = std::sqrt(dot(normal, normal));
  // Written as a negation so that a NaN length is refused too.
  if (!curve || !(len > 1e-12)) return 1;
  Flat f;
  Vorn::Math::copy(origin, f.origin);
  double* z = f.frame.z();
  for (int i = 0; i < 3; ++i) z[i] = normal[i] / len;
  // Any frame about the normal: x along the axis the normal has least of.
  const int k = std::fabs(z[0]) <= std::fabs(z[1]) && std::fabs(z[0]) <= std::fabs(z[2]) ? 0
                : std::fabs(z[1]) <= std::fabs(z[2])                                     ? 1
                                                                                         : 2;
  double x[3] = {0, 0, 0};
  // The smallest component of a unit vector is at most 0.577, so removing the normal's share
  // leaves x at least 0.816 long and the division by lx is sound. The normal (3,0,4) gives z =
  // (0.6,0,0.8), k = 1 and x = (0,1,0).
  x[k] = 1.0;
  const double d = dot(x, z);
  for (int i = 0; i < 3; ++i) x[i] -= d * z[i];
  const double lx = std::sqrt(dot(x, x));
  double* fx = f.frame.x();
  for (int i = 0; i < 3; ++i) fx[i] = x[i] / lx;
  cross(z, fx, f.frame.y());
  for (const INT_info_s& r : CurvePlane(curve, f, tolerance))
    INT__add_intersection(count, records, r.kind, r.point, r.first[0]);
  return 0;
}

// Appends by building a pointer array one longer and releasing the old one. The records themselves
// do not move, so pointers to earlier ones stay valid.
int INT__add_intersection(int* count, INT_info_s*** records, int type, const double point[3], double parameter) {
  auto* grown = static_cast<INT_info_s**>(SM_alloc(sizeof(INT_info_s*) * (*count + 1)));
  for (int i = 0; i < *count; ++i) grown[i] = (*records)[i];
  auto* r = static_cast<INT_info_s*>(SM_alloc(sizeof(INT_info_s)));
  *r = INT_info_s{};
  r->kind = type;
  for (int i = 0; i < 3; ++i) r->point[i] = point[i];
  r->first[0] = parameter;
  grown[*count] = r;
  // Must follow the copy loop, which still reads the old array.
  SM_free(*records);
  *records = grown;
  ++*count;
  return 0;
}

}  // extern "C"
