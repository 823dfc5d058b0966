// The surface of a 2 x 2 curve mesh: the Coons patch of its four curves
// (the general network surface when the curves are rational), then, per side
// that asks for tangency, the pole row next to the side turned into the
// tangent plane of the sheet beside it.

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

// The unit normal of the sheet's face nearest the point (part units) at the
// point's foot there; false when the kernel finds none.
bool SheetNormal(int sheet, const double point[3], double normal[3], double& distance) {
  const VX_VECTOR_s p{point[0] * pxsfac[0], point[1] * pxsfac[0], point[2] * pxsfac[0]};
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
    VX_VECTOR_s value[1], v{};
    if (VX_SURF_eval_with_normal(surface, uv, 0, 0, false, value, &v) != 0) continue;
    if (!Vorn::Math::unit(&v.x, 1e-12, normal)) continue;
    found = true;
    best = range.distance;
  }
  VX_MEMORY_free(faces);
  distance = best * pxsfac[1];
  return found;
}

// Turns the row next to side k into the sheet's tangent planes; false when a
// boundary point lies off the sheet by more than the tolerance.
bool MakeTangent(BSURF_DATA* s, int side, const BCURVE_DATA* boundary, int sheet, double tolerance) {
  const int nu = s->num_poles_u, nv = s->num_poles_v;
  const bool alongU = side < 2;  // sides 0, 1 run along u
  const int count = alongU ? nu : nv, depth = alongU ? nv : nu;
  if (depth < 3) return false;
  const int row = (side == 0 || side == 2) ? 0 : depth - 1;
  const int next = row == 0 ? 1 : depth - 2;
  bool met = true;
  for (int i = 0; i < count && i < boundary->num_poles; ++i) {
    double out[12];
    if (BCEV_evaluate(boundary, 0, Greville(boundary, i), out) != 0) return false;
    double normal[3], distance = 0;
    if (!SheetNormal(sheet, out, normal, distance)) {
      met = false;
      continue;
    }
    if (distance > tolerance) met = false;
    double* b = s->poles + 4 * (alongU ? i * nv + row : row * nv + i);
    double* q = s->poles + 4 * (alongU ? i * nv + next : next * nv + i);
    const double wb = b[3], wq = q[3];
    double pb[3], pq[3], d[3];
    Vorn::Math::scale(b, 1 / wb, pb);
    Vorn::Math::scale(q, 1 / wq, pq);
    Vorn::Math::difference(pq, pb, d);
    Vorn::Math::add_scaled(pq, -Vorn::Math::dot(d, normal), normal, pq);
    Vorn::Math::scale(pq, wq, q);
  }
  return met;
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
  for (int k = 0; k < 4 && view.sheets; ++k) {
    if (view.continuity[k] < 1 || view.sheets[k] == 0) continue;
    if (!MakeTangent(surface, k, boundaries[k], view.sheets[k], std::fmax(view.distance_tolerance, 1e-9)))
      *status = 1;
  }
  return surface;
}
