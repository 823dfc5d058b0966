// Tangent and curvature continuity of a curve-mesh surface to sheets along
// its boundary strings: a constrained fit of the pole rows next to each
// constrained boundary. The boundary itself and the strings away from it
// keep their poles; the cross derivatives along the boundary are collocated
// at the Greville points of the boundary's basis so that they lie in the
// sheet's tangent plane (and, for curvature, carry the sheet's normal
// curvature across the boundary).

#include "skin_mesh_constraint.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "foundry/errors.h"
#include "numerics/bspline_basis.h"
#include "numerics/dense.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/bsurface_knots.h"
#include "reckon/bsurface_ops.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace Vorn::DocShape {
namespace {

// Value wrappers over the vector core's array operations.
using V3 = std::array<double, 3>;

V3 Sub(const V3& a, const V3& b) {
  V3 c{};
  Math::add_scaled(a.data(), -1.0, b.data(), c.data());
  return c;
}
V3 Add(const V3& a, const V3& b) {
  V3 c{};
  Math::sum(a.data(), b.data(), c.data());
  return c;
}
V3 Mul(const V3& a, double s) {
  V3 c{};
  Math::scale(a.data(), s, c.data());
  return c;
}
double Dot(const V3& a, const V3& b) { return Math::dot(a.data(), b.data()); }
double Len(const V3& a) { return Math::length(a.data()); }
V3 Cross(const V3& a, const V3& b) {
  V3 c{};
  Math::cross(a.data(), b.data(), c.data());
  return c;
}

// The sheet's surface at the point nearest p (part units in and out): its
// unit normal and what the normal curvature needs.
struct SheetPoint {
  V3 normal{}, su{}, sv{}, suu{}, suv{}, svv{};
  double distance = 0.0;
};

V3 Of(const VX_VECTOR_s& v) { return {v.x, v.y, v.z}; }

MeshConstraintStatus SheetAt(int sheet, const V3& p, SheetPoint* out) {
  const double s = pxsfac[0];
  const VX_VECTOR_s at{p[0] * s, p[1] * s, p[2] * s};
  int result = 0;
  VX_range_1_r_s range{};
  if (Error::KernelCode([&] { return VX_TOPOL_range_vector(sheet, &at, nullptr, &result, &range); }) != 0)
    return MeshConstraintStatus::kKernel;
  if (result != VX_range_result_found_c) return MeshConstraintStatus::kOffSheet;
  int n = 0;
  KernelArray<int> faces;
  if (Error::KernelCode([&] { return VX_BODY_ask_faces(sheet, &n, faces.out()); }) != 0)
    return MeshConstraintStatus::kKernel;
  for (int i = 0; i < n; ++i) {
    int surf = 0;
    if (Error::KernelCode([&] { return VX_FACE_ask_surf(faces[i], &surf); }) != 0) return MeshConstraintStatus::kKernel;
    VX_UV_s uv{};
    // A point the surface does not hold belongs to another face.
    if (Error::KernelCode([&] { return VX_SURF_parameterise_vector(surf, &range.end.vector, &uv); }) != 0) continue;
    int topol = 0;
    if (Error::KernelCode([&] { return VX_FACE_contains_vectors(faces[i], nullptr, 1, &uv, &topol); }) != 0)
      return MeshConstraintStatus::kKernel;
    if (topol == 0) continue;
    VX_VECTOR_s d[9];
    if (Error::KernelCode([&] { return VX_SURF_eval(surf, uv, 2, 2, false, d); }) != 0)
      return MeshConstraintStatus::kKernel;
    // Derivatives into part units: first ones by 1/s, second ones by 1/s too
    // (parameters are not scaled), so the normal curvature comes out per part unit.
    out->su = Mul(Of(d[1]), 1 / s);
    out->suu = Mul(Of(d[2]), 1 / s);
    out->sv = Mul(Of(d[3]), 1 / s);
    out->suv = Mul(Of(d[4]), 1 / s);
    out->svv = Mul(Of(d[6]), 1 / s);
    const V3 normal = Cross(out->su, out->sv);
    if (!Math::unit(normal.data(), 1e-300, out->normal.data())) continue;
    out->distance = range.distance / s;
    return MeshConstraintStatus::kDone;
  }
  return MeshConstraintStatus::kOffSheet;
}

// Normal curvature of the sheet in the direction d of its tangent plane.
double NormalCurvature(const SheetPoint& s, const V3& d) {
  const double e = Dot(s.su, s.su), f = Dot(s.su, s.sv), g = Dot(s.sv, s.sv);
  const double det = e * g - f * f;
  if (std::fabs(det) < 1e-300) return 0.0;
  const double du = Dot(d, s.su), dv = Dot(d, s.sv);
  const double a = (g * du - f * dv) / det, b = (e * dv - f * du) / det;
  const double along = a * a * e + 2 * a * b * f + b * b * g;
  if (along <= 0.0) return 0.0;
  return (a * a * Dot(s.normal, s.suu) + 2 * a * b * Dot(s.normal, s.suv) + b * b * Dot(s.normal, s.svv)) / along;
}

// The surface's poles seen from one side: rows leave the side (row 0 on
// it), columns run along it.
struct SideGrid {
  BSURF_DATA* bs;
  bool across_u;  // the rows run along u (a side of constant u)
  bool from_end;  // the side is the last row of its direction
  int rows() const { return across_u ? bs->num_poles_u : bs->num_poles_v; }
  int cols() const { return across_u ? bs->num_poles_v : bs->num_poles_u; }
  double* pole(int r, int c) const {
    const int rr = from_end ? rows() - 1 - r : r;
    const int iu = across_u ? rr : c, iv = across_u ? c : rr;
    return bs->poles + 4 * (static_cast<size_t>(iu) * bs->num_poles_v + iv);
  }
  V3 get(int r, int c) const {
    const double* p = pole(r, c);
    return {p[0], p[1], p[2]};
  }
  void set(int r, int c, const V3& v) const {
    double* p = pole(r, c);
    p[0] = v[0], p[1] = v[1], p[2] = v[2];
  }
  int across_order() const { return across_u ? bs->order_u : bs->order_v; }
  int along_order() const { return across_u ? bs->order_v : bs->order_u; }
  const double* along_knots() const { return across_u ? bs->knots_v : bs->knots_u; }
  // Knot i of the across direction, counted from the side.
  double across_knot(int i) const {
    const double* k = across_u ? bs->knots_u : bs->knots_v;
    const int n = rows() + across_order();
    return from_end ? -k[n - 1 - i] : k[i];
  }
};

// Raises the across degree to 3 and inserts two knots between the side and
// the first knot beyond it, so that the rows next to the side reach no
// string away from it.
bool PrepareDirection(BSURF_DATA*& bs, bool across_u, bool from_end) {
  const int order = across_u ? bs->order_u : bs->order_v;
  if (order < 4) {
    BSURF_DATA* raised = em4350(bs, across_u ? 4 : bs->order_u, across_u ? bs->order_v : 4);
    if (!raised) return false;
    ev4350(bs);
    bs = raised;
  }
  const int n = (across_u ? bs->num_poles_u : bs->num_poles_v) + (across_u ? bs->order_u : bs->order_v);
  const double* k = across_u ? bs->knots_u : bs->knots_v;
  const double side = from_end ? k[n - 1] : k[0];
  double next = from_end ? k[0] : k[n - 1];
  for (int i = 0; i < n; ++i)
    if (std::fabs(k[i] - side) > 1e-12 && std::fabs(k[i] - side) < std::fabs(next - side)) next = k[i];
  const KNOT_DATA inserted[2] = {{side + (next - side) / 3, 1}, {side + 2 * (next - side) / 3, 1}};
  const KNOT_DATA ordered[2] = {inserted[from_end ? 1 : 0], inserted[from_end ? 0 : 1]};
  return (across_u ? em4343(bs, 2, ordered) : em4344(bs, 2, ordered)) == 0;
}

// Values of the along basis at t, one per column.
std::vector<double> AlongBasis(const SideGrid& g, double t, int derivative) {
  const int order = g.along_order(), n = g.cols();
  std::vector<double> row(static_cast<size_t>(n), 0.0);
  const int span = NUM_bspline_find_span(n, order, g.along_knots(), t, false);
  std::vector<double> ders(static_cast<size_t>(order) * 3, 0.0);
  NUM_bspline_basis_derivs(span, t, order, g.along_knots(), 2, ders.data());
  for (int j = 0; j < order; ++j) row[static_cast<size_t>(span - order + 1 + j)] = ders[derivative * order + j];
  return row;
}

// The unit direction in the sheet's tangent plane across the boundary at
// the along parameter t that leaves the sheet: a short step along it finds
// no face of the sheet under it.
MeshConstraintStatus AwayFromSheet(const SideGrid& g, int sheet, double t, const V3& point, const V3& normal,
                                   V3* out) {
  const std::vector<double> basis = AlongBasis(g, t, 1);
  V3 along{};
  for (int j = 0; j < g.cols(); ++j) along = Add(along, Mul(g.get(0, j), basis[static_cast<size_t>(j)]));
  V3 across = Cross(normal, along);
  const double length = Len(across);
  if (length == 0.0) return MeshConstraintStatus::kNotBuilt;
  across = Mul(across, 1 / length);
  constexpr double kStep = 0.01;  // part units
  SheetPoint beyond;
  const MeshConstraintStatus found = SheetAt(sheet, Add(point, Mul(across, kStep)), &beyond);
  if (found == MeshConstraintStatus::kKernel) return found;
  if (found == MeshConstraintStatus::kDone && beyond.distance < 0.5 * kStep) across = Mul(across, -1.0);
  *out = across;
  return MeshConstraintStatus::kDone;
}

MeshConstraintStatus ConstrainSide(const SideGrid& g, int sheet, int continuity, double reach) {
  const int p = g.across_order() - 1, n = g.cols();
  const double a0 = g.across_knot(0);
  const double e1 = g.across_knot(p + 1) - a0, e2 = g.across_knot(p + 2) - a0;
  const double a1 = p / e1, b = p * (p - 1) / e1;
  // Greville points of the along basis and its collocation matrix.
  const double* knots = g.along_knots();
  const int q = g.along_order() - 1;
  std::vector<double> system(static_cast<size_t>(n) * n), rhs(static_cast<size_t>(n) * 6);
  for (int i = 0; i < n; ++i) {
    double t = 0.0;
    for (int k = 1; k <= q; ++k) t += knots[i + k];
    t = q > 0 ? t / q : knots[i];
    const std::vector<double> basis = AlongBasis(g, t, 0);
    V3 point{}, first{}, second{};
    for (int j = 0; j < n; ++j) {
      system[static_cast<size_t>(i) * n + j] = basis[static_cast<size_t>(j)];
      const V3 p0 = g.get(0, j), p1 = g.get(1, j), p2 = g.get(2, j);
      point = Add(point, Mul(p0, basis[static_cast<size_t>(j)]));
      first = Add(first, Mul(Sub(p1, p0), a1 * basis[static_cast<size_t>(j)]));
      second = Add(second, Mul(Sub(Mul(Sub(p2, p1), 1 / e2), Mul(Sub(p1, p0), 1 / e1)), b * basis[static_cast<size_t>(j)]));
    }
    SheetPoint s;
    const MeshConstraintStatus found = SheetAt(sheet, point, &s);
    if (found != MeshConstraintStatus::kDone) return found;
    if (s.distance > reach) return MeshConstraintStatus::kOffSheet;
    // The cross tangent turned into the tangent plane, its length kept; one
    // along the sheet's normal turns across the boundary, away from the
    // sheet.
    const double speed = Len(first);
    if (speed == 0.0) return MeshConstraintStatus::kNotBuilt;
    V3 tangent = Sub(first, Mul(s.normal, Dot(first, s.normal)));
    if (Len(tangent) < 1e-3 * speed) {
      const MeshConstraintStatus turned = AwayFromSheet(g, sheet, t, point, s.normal, &tangent);
      if (turned != MeshConstraintStatus::kDone) return turned;
    }
    tangent = Mul(tangent, speed / Len(tangent));
    V3 curved = second;
    if (continuity == 2) {
      const double wanted = NormalCurvature(s, Mul(tangent, 1 / speed)) * speed * speed;
      curved = Add(second, Mul(s.normal, wanted - Dot(second, s.normal)));
    }
    for (int k = 0; k < 3; ++k) {
      rhs[static_cast<size_t>(i) * 6 + k] = tangent[static_cast<size_t>(k)];
      rhs[static_cast<size_t>(i) * 6 + 3 + k] = curved[static_cast<size_t>(k)];
    }
  }
  if (!Math::lu_solve_system(n, system.data(), 6, rhs.data(), Math::PivotTolerance{1e-14, 0.0}))
    return MeshConstraintStatus::kNotBuilt;
  for (int j = 0; j < n; ++j) {
    const double* x = rhs.data() + static_cast<size_t>(j) * 6;
    const V3 p0 = g.get(0, j);
    const V3 p1 = Add(p0, Mul(V3{x[0], x[1], x[2]}, 1 / a1));
    g.set(1, j, p1);
    if (continuity == 2) {
      const V3 r{x[3], x[4], x[5]};
      g.set(2, j, Add(p1, Mul(Add(Mul(r, 1 / b), Mul(Sub(p1, p0), 1 / e1)), e2)));
    }
  }
  return MeshConstraintStatus::kDone;
}

}  // namespace

MeshConstraintStatus constrain_mesh_sides(BSURF_DATA** surface, const MeshSide sides[4], double tolerance) {
  if (!surface || !*surface) return MeshConstraintStatus::kNotBuilt;
  BSURF_DATA*& bs = *surface;
  bool any = false;
  for (int i = 0; i < 4; ++i) any = any || sides[i].continuity != 0;
  if (!any) return MeshConstraintStatus::kDone;
  if (bs->rational) return MeshConstraintStatus::kNotBuilt;
  // Every constrained direction is prepared before any row moves, so that
  // the knot insertions keep the constrained rows.
  for (int i = 0; i < 4; ++i)
    if (sides[i].continuity != 0 && !PrepareDirection(bs, sides[i].across_u, sides[i].from_end))
      return MeshConstraintStatus::kNotBuilt;
  // How far the boundary may lie from its sheet.
  double size = 0.0;
  const V3 first{bs->poles[0], bs->poles[1], bs->poles[2]};
  for (int i = 1; i < bs->num_poles_u * bs->num_poles_v; ++i)
    size = std::max(size, Len(Sub(V3{bs->poles[4 * i], bs->poles[4 * i + 1], bs->poles[4 * i + 2]}, first)));
  const double reach = std::max(100 * tolerance, 1e-3 * size);
  for (int i = 0; i < 4; ++i) {
    if (sides[i].continuity == 0) continue;
    if (sides[i].continuity < 0 || sides[i].continuity > 2 || sides[i].sheet == 0)
      return MeshConstraintStatus::kNotBuilt;
    const SideGrid g{bs, sides[i].across_u, sides[i].from_end};
    const MeshConstraintStatus status = ConstrainSide(g, sides[i].sheet, sides[i].continuity, reach);
    if (status != MeshConstraintStatus::kDone) return status;
  }
  return MeshConstraintStatus::kDone;
}

}  // namespace Vorn::DocShape
