// The surface of a 2 x 2 curve mesh: the Coons patch of its four curves
// (the general network surface when the curves are rational), then, per side
// that asks for tangency, the pole row next to the side turned into the
// tangent plane of the sheet beside it, and for curvature the row after it
// moved along the sheet's normal to match its normal curvature.

#include "shapes/mesh_rebuild.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/bcurve_compatible.h"
#include "reckon/bcurve_ops.h"
#include "shapes/gordon_surface.h"
#include "vxengine/vx.h"

namespace {

// The fields of the rebuild record read here, at their fixed offsets.
struct MeshRebuildView {
  const int* sheets;
  int reserved[10];
  int continuity[4];
  double distance_tolerance;
};
static_assert(offsetof(MeshRebuildView, continuity) == 48 && offsetof(MeshRebuildView, distance_tolerance) == 64,
              "rebuild record offsets");

struct Point {
  double x[3];
};

Point CurveEnd(const BCURVE_DATA* c, bool atEnd) {
  const int i = atEnd ? c->num_poles - 1 : 0;
  const double* p = c->poles + 4 * i;
  const double w = p[3] > 0 ? p[3] : 1.0;
  return Point{{p[0] / w, p[1] / w, p[2] / w}};
}

bool Compatible(const BCURVE_DATA* a, const BCURVE_DATA* b) {
  if (!a || !b || !a->knots || !a->poles || !b->knots || !b->poles) return false;
  if (a->order != b->order || a->num_poles != b->num_poles || a->order < 2 || a->num_poles < a->order) return false;
  for (int i = 0; i < a->num_poles + a->order; ++i)
    if (std::fabs(a->knots[i] - b->knots[i]) > 1e-10) return false;
  return true;
}

// Whether the curve's start is nearer the other family's second curve than
// its first.
bool StartsAtSecond(const BCURVE_DATA* c, const BCURVE_DATA* const other[2]) {
  const Point s = CurveEnd(c, false);
  double d[2];
  for (int k = 0; k < 2; ++k)
    d[k] = std::fmin(Vorn::Math::distance2(s.x, CurveEnd(other[k], false).x),
                     Vorn::Math::distance2(s.x, CurveEnd(other[k], true).x));
  return d[1] < d[0];
}

// Greville abscissa of pole i.
double Greville(const BCURVE_DATA* c, int i) {
  const int p = c->order - 1;
  double sum = 0;
  for (int j = 1; j <= p; ++j) sum += c->knots[i + j];
  return sum / p;
}

// The sheet at the foot of a point on its nearest face (kernel units): the
// unit normal and the first and second derivatives there.
struct SheetFrame {
  double normal[3];
  VX_VECTOR_s d[6];  // P, Su, Suu, Sv, Suv, Svv
  double distance = 0;  // part units

  // The normal second derivative along the tangent w (part units).
  double NormalCurvature(const double w[3]) const {
    double wk[3];
    Vorn::Math::scale(w, pxsfac[0], wk);
    const double* su = &d[1].x;
    const double* sv = &d[3].x;
    const double a11 = Vorn::Math::dot(su, su), a12 = Vorn::Math::dot(su, sv), a22 = Vorn::Math::dot(sv, sv);
    const double det = a11 * a22 - a12 * a12;
    if (std::fabs(det) <= 1e-30) return 0;
    const double r1 = Vorn::Math::dot(wk, su), r2 = Vorn::Math::dot(wk, sv);
    const double a = (r1 * a22 - r2 * a12) / det, b = (a11 * r2 - a12 * r1) / det;
    const double k = a * a * Vorn::Math::dot(normal, &d[2].x) + 2 * a * b * Vorn::Math::dot(normal, &d[4].x) +
                     b * b * Vorn::Math::dot(normal, &d[5].x);
    return k * pxsfac[1];
  }
};

// The frame of the sheet's face nearest the point (part units); false when
// the kernel finds none.
// The face and parameters of the last foot found on a sheet, from which the
// next point along the same boundary is projected.
struct SheetFoot {
  int face = 0;
  VX_UV_s uv{};
};

// Newton steps on the foot's face from its parameters to the foot of p
// (kernel units); false unless they settle inside the face.
bool FrameFromFoot(const VX_VECTOR_s& p, SheetFoot& foot, SheetFrame& frame) {
  int surface = 0;
  if (foot.face == 0 || VX_FACE_ask_surf(foot.face, &surface) != 0) return false;
  VX_UV_s uv = foot.uv;
  for (int iteration = 0; iteration < 12; ++iteration) {
    SheetFrame f;
    VX_VECTOR_s n{};
    if (VX_SURF_eval_with_normal(surface, uv, 2, 2, true, f.d, &n) != 0) return false;
    const double r[3] = {f.d[0].x - p.x, f.d[0].y - p.y, f.d[0].z - p.z};
    const double *su = &f.d[1].x, *suu = &f.d[2].x, *sv = &f.d[3].x, *suv = &f.d[4].x, *svv = &f.d[5].x;
    const double a = Vorn::Math::dot(su, su) + Vorn::Math::dot(r, suu);
    const double b = Vorn::Math::dot(su, sv) + Vorn::Math::dot(r, suv);
    const double c = Vorn::Math::dot(sv, sv) + Vorn::Math::dot(r, svv);
    const double gu = Vorn::Math::dot(r, su), gv = Vorn::Math::dot(r, sv);
    const double det = a * c - b * b;
    if (!(det > 0)) return false;
    const double du = (b * gv - c * gu) / det, dv = (b * gu - a * gv) / det;
    double move[3];
    for (int k = 0; k < 3; ++k) move[k] = du * su[k] + dv * sv[k];
    uv.u += du;
    uv.v += dv;
    if (Vorn::Math::length(move) > 1e-11) continue;
    // Settled: the frame at the last evaluation, the step being below it.
    const VX_FACE_contains_vectors_o_s options = VX_FACE_contains_vectors_o_m;
    int topol = 0;
    if (VX_FACE_contains_vectors(foot.face, &options, 1, &uv, &topol) != 0 || topol == 0) return false;
    if (!Vorn::Math::unit(&n.x, 1e-12, f.normal)) return false;
    f.distance = Vorn::Math::length(r) * pxsfac[1];
    frame = f;
    foot.uv = uv;
    return true;
  }
  return false;
}

bool SheetFrameAt(int sheet, const double point[3], SheetFrame& frame, SheetFoot& foot) {
  const VX_VECTOR_s p{point[0] * pxsfac[0], point[1] * pxsfac[0], point[2] * pxsfac[0]};
  if (FrameFromFoot(p, foot, frame)) return true;
  int n = 0, *faces = nullptr;
  if (VX_BODY_ask_faces(sheet, &n, &faces) != 0) return false;
  bool found = false;
  double best = 0;
  for (int i = 0; i < n; ++i) {
    int surface = 0;
    VX_range_o_s options = VX_range_o_m;
    int result = VX_range_result_no_result_c;
    VX_range_1_r_s range{};
    if (VX_TOPOL_range_vector(faces[i], &p, &options, &result, &range) != 0 || result != VX_range_result_found_c ||
        (found && range.distance >= best) || VX_FACE_ask_surf(faces[i], &surface) != 0)
      continue;
    const VX_UV_s uv{range.end.parameters[0], range.end.parameters[1]};
    SheetFrame f;
    VX_VECTOR_s v{};
    if (VX_SURF_eval_with_normal(surface, uv, 2, 2, true, f.d, &v) != 0) continue;
    if (!Vorn::Math::unit(&v.x, 1e-12, f.normal)) continue;
    found = true;
    best = range.distance;
    frame = f;
    foot = SheetFoot{faces[i], uv};
  }
  VX_MEMORY_free(faces);
  frame.distance = best * pxsfac[1];
  if (!found) foot = SheetFoot{};
  return found;
}

// The pole (x, y, z, w) at index i along side k and row r across it.
double* PoleAt(BSURF_DATA* s, int side, int i, int r) {
  return s->poles + 4 * (side < 2 ? i * s->num_poles_v + r : r * s->num_poles_v + i);
}

// The sheet's frame under each of the boundary's Greville points, handed
// with the pole's index to `at` (each foot searched from the one before).
// False when the boundary does not evaluate; `met` false where the sheet
// gives no frame.
template <class At>
bool ForEachSheetFrame(const BCURVE_DATA* boundary, int count, int sheet, bool& met, At at) {
  SheetFoot foot;
  for (int i = 0; i < count && i < boundary->num_poles; ++i) {
    double out[12];
    if (BCEV_evaluate(boundary, 0, Greville(boundary, i), out) != 0) return false;
    SheetFrame frame;
    if (!SheetFrameAt(sheet, out, frame, foot)) {
      met = false;
      continue;
    }
    at(i, frame);
  }
  return true;
}

// Turns the row next to side k into the sheet's tangent planes; false when a
// boundary point lies off the sheet by more than the tolerance.
bool MakeTangent(BSURF_DATA* s, int side, const BCURVE_DATA* boundary, int sheet, double tolerance) {
  const int count = side < 2 ? s->num_poles_u : s->num_poles_v, depth = side < 2 ? s->num_poles_v : s->num_poles_u;
  if (depth < 3) return false;
  const int row = (side == 0 || side == 2) ? 0 : depth - 1;
  const int next = row == 0 ? 1 : depth - 2;
  bool met = true;
  const bool walked = ForEachSheetFrame(boundary, count, sheet, met, [&](int i, const SheetFrame& frame) {
    if (frame.distance > tolerance) met = false;
    double* b = PoleAt(s, side, i, row);
    double* q = PoleAt(s, side, i, next);
    const double wb = b[3], wq = q[3];
    double pb[3], pq[3], d[3];
    Vorn::Math::scale(b, 1 / wb, pb);
    Vorn::Math::scale(q, 1 / wq, pq);
    Vorn::Math::difference(pq, pb, d);
    Vorn::Math::add_scaled(pq, -Vorn::Math::dot(d, frame.normal), frame.normal, pq);
    Vorn::Math::scale(pq, wq, q);
  });
  return walked && met;
}

// After MakeTangent on the side: moves the third row along the sheet's
// normals so that the surface's normal second derivative across the side
// matches the sheet's along the same tangent (curvature continuity). False,
// and nothing moved, for a net too thin, a rational one or too low a degree.
bool MakeCurvatureContinuous(BSURF_DATA* s, int side, const BCURVE_DATA* boundary, int sheet, int minimumDepth) {
  const bool alongU = side < 2;
  const int count = alongU ? s->num_poles_u : s->num_poles_v, depth = alongU ? s->num_poles_v : s->num_poles_u;
  const int order = alongU ? s->order_v : s->order_u;
  const double* t = alongU ? s->knots_v : s->knots_u;
  const int p = order - 1;
  if (depth < minimumDepth || p < 2) return false;
  const bool atStart = side == 0 || side == 2;
  const int n = depth;
  // Knot spans of the first two derivatives at the side (mirrored at the far end).
  const double d1 = atStart ? t[p + 1] - t[1] : t[n + p - 1] - t[n - 1];
  const double d2 = atStart ? t[p + 1] - t[2] : t[n + p - 2] - t[n - 1];
  const double d3 = atStart ? t[p + 2] - t[2] : t[n + p - 2] - t[n - 2];
  if (d1 <= 0 || d2 <= 0 || d3 <= 0) return false;
  const int rows[3] = {atStart ? 0 : n - 1, atStart ? 1 : n - 2, atStart ? 2 : n - 3};
  for (int i = 0; i < count; ++i)
    for (int r : rows)
      if (std::fabs(PoleAt(s, side, i, r)[3] - 1) > 1e-12) return false;
  bool met = true;
  const bool walked = ForEachSheetFrame(boundary, count, sheet, met, [&](int i, const SheetFrame& frame) {
    double* b = PoleAt(s, side, i, rows[0]);
    double* q1 = PoleAt(s, side, i, rows[1]);
    double* q2 = PoleAt(s, side, i, rows[2]);
    double first[3], step[3];
    Vorn::Math::difference(q1, b, first);
    Vorn::Math::scale(first, p / d1, first);
    const double target = d3 * d2 * frame.NormalCurvature(first) / (p * (p - 1));
    Vorn::Math::difference(q2, q1, step);
    Vorn::Math::add_scaled(q2, target - Vorn::Math::dot(step, frame.normal), frame.normal, q2);
  });
  return walked && met;
}

}  // namespace

extern "C" BSURF_DATA* M_RAIL_rebuild_mesh_bsurf(BCURVE_DATA* const first[2], BCURVE_DATA* const second[2],
                                                 const REBUILD_data_s* record, void* errors, int* status) {
  (void)errors;
  int ignored = 0;
  if (!status) status = &ignored;
  *status = 2;
  if (!first || !second || !record || !Compatible(first[0], first[1]) || !Compatible(second[0], second[1]))
    return nullptr;
  // Copies running the Coons way: second[0] from first[0] to first[1], first[0] from second[0] to second[1].
  using Vorn::BCurveData;
  BCurveData u[2] = {BCurveData(BCEV_copy(first[0])), BCurveData(BCEV_copy(first[1]))};
  BCurveData v[2] = {BCurveData(BCEV_copy(second[0])), BCurveData(BCEV_copy(second[1]))};
  if (!u[0].get() || !u[1].get() || !v[0].get() || !v[1].get()) return nullptr;
  for (auto& c : u)
    if (StartsAtSecond(c.get(), second)) bc_rev_dir(c.get());
  for (auto& c : v)
    if (StartsAtSecond(c.get(), first)) bc_rev_dir(c.get());
  // A reversed curve mirrors its knots.
  if (!Compatible(u[0].get(), u[1].get()) && BCEV_make_2bcs_compatible(u[0].get(), u[1].get()) != 0) return nullptr;
  if (!Compatible(v[0].get(), v[1].get()) && BCEV_make_2bcs_compatible(v[0].get(), v[1].get()) != 0) return nullptr;
  double corners[12];
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) {
      // v[i] at its start (j 0) on u[0], at its end on u[1].
      const Point a = CurveEnd(v[i].get(), j == 1), b = CurveEnd(u[j].get(), i == 1);
      for (int d = 0; d < 3; ++d) corners[(i * 2 + j) * 3 + d] = 0.5 * (a.x[d] + b.x[d]);
    }
  BCURVE_DATA* sides[2] = {v[0].get(), v[1].get()};
  BCURVE_DATA* rails[2] = {u[0].get(), u[1].get()};
  CRV_NETWORK_INFO network{};
  network.n_curves[0] = 2;
  network.n_curves[1] = 2;
  network.curves[0] = sides;
  network.curves[1] = rails;
  network.points = corners;
  BSURF_DATA* surface = nullptr;
  if (M_RAIL_construct_gordon_surface(&network, 0, &surface) != 0) {
    network.points = nullptr;
    if (M_RAIL_construct_gordon_surface(&network, 0, &surface) != 0) return nullptr;
  }
  MeshRebuildView view;
  static_assert(sizeof(MeshRebuildView) <= 208, "rebuild record size");
  std::memcpy(&view, record, sizeof view);
  *status = 0;
  const BCURVE_DATA* boundaries[4] = {u[0].get(), u[1].get(), v[0].get(), v[1].get()};
  const auto asks = [&](int k, int order) { return view.sheets && view.sheets[k] && view.continuity[k] >= order; };
  for (int k = 0; k < 4; ++k)
    if (asks(k, 1) && !MakeTangent(surface, k, boundaries[k], view.sheets[k], std::fmax(view.distance_tolerance, 1e-9)))
      *status = 1;
  // The third row must stay clear of the opposite side's tangent row.
  for (int k = 0; k < 4; ++k)
    if (asks(k, 2) && !MakeCurvatureContinuous(surface, k, boundaries[k], view.sheets[k], asks(k ^ 1, 1) ? 5 : 4))
      *status = 1;
  return surface;
}
