// The styled blend made continuous with its adjacent styled blends: the
// blend surface refitted by a loft of its iso-curves, its boundary rows
// reshaped against the adjacent blends, then lofted again with the
// reshaped end derivatives held.

#include "surfaces/styled/blend/stybld_constrained.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "foundry/memory.h"
#include "laws/modl_refit.h"
#include "numerics/vec3.h"
#include "reckon/bcurve_ops.h"
#include "reckon/bsurface_iso.h"
#include "reckon/bsurface_knots.h"
#include "reckon/bsurface_ops.h"
#include "reckon/law_fit.h"
#include "reckon/loft.h"
#include "surfaces/section/secsrf_internal.h"
#include "surfaces/styled/blend/stybld_knots.h"
#include "surfaces/styled/blend/stybld_laws.h"
#include "surfaces/styled/blend/stybld_shape_math.h"
#include "surfaces/styled/network/styled_surf.h"

namespace stybld_constrained {

using namespace Vorn::Math;

// RaiseU, Sampling and the section loop in STYBLD_make_constrained_blend refuse an order above
// this, so degree 24 is the highest the step works with.
constexpr int kMaxOrder = 25;
// Doubles per pole column in the end derivative rows: nine triples of x, y, z. DerivativeRows
// fills at most four of them (position to third derivative) and leaves the rest zero.
constexpr int kRow = 27;
constexpr double kCurvatureTol = 0.2;

// A B-surface held for the step, freed unless released.
using Surface = Vorn::Owned<BSURF_DATA, ev4350>;

// Owns its curves and frees them in the destructor, so the early returns of the main function need
// no cleanup of their own. Copying is deleted because two holders would free the same curves.
struct Sections {
  std::vector<BCURVE_DATA*> curves;
  Sections() = default;
  Sections(const Sections&) = delete;
  Sections& operator=(const Sections&) = delete;
  ~Sections() {
    for (BCURVE_DATA* c : curves) ev0952(c);
  }
};

// The data a blend surface record holds replaced by bs (the old freed).
void ReplaceData(SURF* surface, BSURF_DATA* bs) {
  // The old data goes first, so bs must not be the block the record already holds, and pointers
  // taken from surface->data before this call are dead afterwards.
  ev4350(static_cast<BSURF_DATA*>(surface->data));
  surface->data = bs;
  // The range is the part of the knot vector where a full set of basis functions exists. With
  // order 4 and 6 poles there are 10 knots, and the range runs from knot 3 to knot 6.
  surface->u_range[0] = bs->knots_u[bs->order_u - 1];
  surface->u_range[1] = bs->knots_u[bs->num_poles_u];
  surface->v_range[0] = bs->knots_v[bs->order_v - 1];
  surface->v_range[1] = bs->knots_v[bs->num_poles_v];
}

// Poles are four doubles (x, y, z times the weight, then the weight) with the v index running
// fastest. With 5 poles in v, pole (2, 3) starts at double 4 * (2 * 5 + 3) = 52.
double* Pole(BSURF_DATA* bs, int i, int j) { return bs->poles + 4 * (i * bs->num_poles_v + j); }

// Point record in wall-point order from ev4300's (P, Su, Sv, Suu, Svv, Suv,
// third derivatives).
void WallPoint(const double* r, STYBLD_wall_point_s* w) {
  std::memset(w, 0, sizeof *w);
  copy(r, w->point);
  copy(r + 3, w->derivs);
  copy(r + 6, w->derivs + 3);
  copy(r + 9, w->derivs + 6);
  // The mixed and the second v derivative change places here: the source has Svv before Suv, while
  // the wall point wants Suu, Suv, Svv.
  copy(r + 15, w->derivs + 9);
  copy(r + 12, w->derivs + 12);
  std::copy(r + 18, r + 30, w->derivs + 15);
  double n[3];
  cross(r + 3, r + 6, n);
  // Where Su and Sv are parallel or vanish there is no normal, and it is left at zero.
  if (!unit(n, 1e-10, w->normal)) std::fill(w->normal, w->normal + 3, 0.0);
}


// The context of one constrained blend: boundaries 0 and 1 (u_lo, u_hi) on
// the walls, 2 and 3 (v_lo, v_hi) where the adjacent blends are.
struct STYBLD_constrained_blend_s {
  // RaiseU replaces this pointer, so a pointer to the surface or its poles must not be kept across
  // that call.
  BSURF_DATA* surface = nullptr;  // owned until it becomes the blend's
  std::vector<double> sample_params[2];  // along v (boundaries 0, 1), along u (2, 3)
  std::vector<double> basis[2];
  std::vector<int> basis_span[2];
  std::vector<double> targets[4][4];
  std::vector<std::array<double, 30>> body_data[4];
  std::vector<std::array<double, 3>> body_normals[4];
  // Copies of the surface's sizes. Row, SetRow, Column and BoundaryRow index with them, so Refresh
  // has to follow a change to the surface's order or pole count.
  int degree_u = 0, degree_v = 0, num_poles_u = 0, num_poles_v = 0;
  // Indexed by boundary, 0 to 3. The two-element arrays below that describe the adjacent ends use
  // EndIndex, so boundary 2 is at 0 and boundary 3 at 1.
  int continuity[4] = {0, 0, 0, 0};
  uint32_t body[2] = {0, 0}, face[2] = {0, 0};
  int edge_at_start[2] = {0, 0};
  double transition[2] = {0, 0};
  // Owned, and freed by the destructor. The adjacent surfaces below are borrowed from the blend's
  // data.
  OZ_CURVE_struct_s* iso_crv[2] = {nullptr, nullptr};
  const SURF* adjacent_surface[2] = {nullptr, nullptr};
  uint32_t wall_sheet[2] = {0, 0};
  uint32_t datum_plane_sheet = 0;
  bool has_datum_plane = false;
  double distance_tol = 0, angle_tol = 0, curvature_tol = kCurvatureTol;

  STYBLD_constrained_blend_s() = default;
  STYBLD_constrained_blend_s(const STYBLD_constrained_blend_s&) = delete;
  STYBLD_constrained_blend_s& operator=(const STYBLD_constrained_blend_s&) = delete;
  ~STYBLD_constrained_blend_s() {
    ev4350(surface);
    for (OZ_CURVE_struct_s* c : iso_crv) evcrvf(c);
  }

  void Refresh() {
    degree_u = surface->order_u - 1;
    degree_v = surface->order_v - 1;
    num_poles_u = surface->num_poles_u;
    num_poles_v = surface->num_poles_v;
  }
  // Tabulates order_u basis values and a knot span for each u sample, which RefitRow then reuses
  // for row after row. The table fits one knot vector and order, so it must be rebuilt when either
  // changes; RaiseU does that itself.
  bool Basis() {
    const auto& u = sample_params[1];
    basis[1].assign(u.size() * static_cast<size_t>(surface->order_u), 0.0);
    basis_span[1].assign(u.size(), 0);
    return curvenet_eval_basis(surface->order_u, surface->knots_u, surface->num_poles_u + surface->order_u, u.data(),
                               static_cast<int>(u.size()), 0, basis_span[1].data(), basis[1].data()) == 0;
  }
  // The first parameter's order raised by one; false past degree 24.
  bool RaiseU() {
    if (surface->order_u + 1 > kMaxOrder) return false;
    // The raised surface is made before the old one is freed, so when this fails the context still
    // holds a usable surface.
    BSURF_DATA* raised = em4350(surface, surface->order_u + 1, surface->order_v);
    if (!raised) return false;
    ev4350(surface);
    surface = raised;
    Refresh();
    return Basis();
  }
  // Row j of poles (along u) as a B-curve (ev0952).
  BCURVE_DATA* Row(int j) const {
    // Poles of one row lie num_poles_v apart in memory, so they are gathered first. A column is
    // contiguous, and Column passes the surface's own poles straight on.
    std::vector<double> p(static_cast<size_t>(4 * num_poles_u));
    for (int i = 0; i < num_poles_u; ++i)
      std::copy(Pole(surface, i, j), Pole(surface, i, j) + 4, p.begin() + 4 * i);
    return curvenet_create_bcurve(surface->order_u, num_poles_u + surface->order_u, 0, 0, surface->knots_u, p.data());
  }
  void SetRow(int j, const BCURVE_DATA* row) {
    for (int i = 0; i < num_poles_u; ++i) {
      double* q = Pole(surface, i, j);
      // The fitted row may carry weights, so its poles are divided through and stored with weight
      // 1, which lets later steps read x, y, z directly.
      for (int c = 0; c < 3; ++c) q[c] = row->poles[4 * i + c] / row->poles[4 * i + 3];
      q[3] = 1.0;
    }
  }
  // Column i of poles (along v) as a B-curve (ev0952).
  BCURVE_DATA* Column(int i) const {
    return curvenet_create_bcurve(surface->order_v, num_poles_v + surface->order_v, 0, 0, surface->knots_v,
                                  Pole(surface, i, 0));
  }
  // Refits row j to targets at the u samples; the deviation in *deviation.
  bool RefitRow(int j, const std::vector<double>& points, double* deviation) {
    // The fit works on a copy of the row and is written back after it succeeds, so a false return
    // leaves the surface as it was. Points holds three doubles per u sample, in the order of
    // sample_params[1].
    Vorn::BCurveData row(Row(j));
    if (!row) return false;
    const int n = static_cast<int>(sample_params[1].size());
    if (STYBLD_refit_bcurve(points.data(), n, 0, 0, basis[1].data(), basis_span[1].data(), row.get()) != 0)
      return false;
    if (deviation) *deviation = STYBLD_fit_deviation(row.get(), points.data(), n);
    SetRow(j, row.get());
    return true;
  }
};


using Context = STYBLD_constrained_blend_s;

// Boundary b (2 or 3): its v parameter and the row index of its poles.
double BoundaryV(const Context& c, int b) {
  return b == 2 ? c.surface->knots_v[c.surface->order_v - 1] : c.surface->knots_v[c.surface->num_poles_v];
}
// r counts rows inward from the boundary. With 6 poles in v, row 1 is index 1 for boundary 2 and
// index 4 for boundary 3.
int BoundaryRow(const Context& c, int b, int r) { return b == 2 ? r : c.num_poles_v - 1 - r; }
int EndIndex(int b) { return b - 2; }

// The result goes through a local array, so foot may be the same array as point; PositionTargets
// calls it that way and uses the foot alone.
double ClosestDistance(const double* point, uint32_t body, double* foot) {
  double p[3];
  int failed = 0;
  STYBLD_closest_wall_point(0, point, body, 0, p, nullptr, nullptr, &failed);
  if (foot) copy(p, foot);
  return distance(p, point);
}

// Setup: which wall each u boundary lies on, which end each v boundary
// meets, and the adjacent blends' section curves.
int Setup(Context* c, STYBLD_data_s* data) {
  const STYBLD_data_ui_t* d = data->dialog;
  double box[4];
  curvenet_bsurf_param_range(c->surface, box);
  const double u_lo = box[0], v_lo = box[1], u_hi = box[2], v_hi = box[3];
  double m[3];
  STYBLD_evaluate_bsurf(c->surface, u_lo, 0.5 * (v_lo + v_hi), 0, m, nullptr, nullptr, nullptr, nullptr);
  // A missing wall counts as infinitely far, so the other one is taken as the wall of boundary 0.
  // The probe point is the middle of the u_lo boundary.
  const double g1 = data->wall1_sheet ? ClosestDistance(m, data->wall1_sheet, nullptr) : INFINITY;
  const double g2 = data->wall2_sheet ? ClosestDistance(m, data->wall2_sheet, nullptr) : INFINITY;
  const bool first_near = g1 < g2;
  c->continuity[0] = d->continuity[first_near ? 0 : 1];
  c->continuity[1] = d->continuity[first_near ? 1 : 0];
  c->wall_sheet[0] = first_near ? data->wall1_sheet : data->wall2_sheet;
  c->wall_sheet[1] = first_near ? data->wall2_sheet : data->wall1_sheet;
  c->has_datum_plane = data->wall2_is_datum_plane != 0;
  c->datum_plane_sheet = c->has_datum_plane ? data->wall2_sheet : 0;
  const STYBLD_adjacent_end_s* ends[2] = {&data->start_adjacent, &data->end_adjacent};
  OZ_CURVE_struct_s* sections[2] = {nullptr, nullptr};
  for (int e = 0; e < 2; ++e) {
    const STYBLD_adjacent_end_s* end = ends[e];
    // An end without an adjacent blend, or whose surface is no B-surface, is skipped and keeps a
    // null section curve; PositionTargets then projects on the body alone.
    if (!end->blend_body || !end->surface || end->surface->kind != SURF_BSURF || !end->surface->data) continue;
    const auto* adj = static_cast<const BSURF_DATA*>(end->surface->data);
    double r[4];
    curvenet_bsurf_param_range(adj, r);
    // The transition is a fraction of the adjacent blend's v range, measured from the end the edge
    // is at. For a range of 0 to 2 and a transition of 0.25, the section is at v = 0.5 with the
    // edge at the start and at 1.5 otherwise.
    const double x = end->edge_at_start ? end->transition : 1.0 - end->transition;
    BCURVE_DATA* iso = em0918(adj, 2, r[1] + (r[3] - r[1]) * x);
    sections[e] = iso ? ev09p1(iso) : nullptr;
    // Once wrapped, the iso-curve goes with its section curve, so it is freed separately here just
    // when the wrapping fails.
    if (iso && !sections[e]) ev0952(iso);
    if (!sections[e]) {
      // The context has not taken the section curves yet, so its destructor would not free them.
      for (OZ_CURVE_struct_s* s : sections) evcrvf(s);
      return -2;
    }
  }
  // Which boundary meets which end: by the distances of the middles of the
  // v boundaries to one adjacent body.
  bool low_is_start = true;
  // One adjacent body is enough to settle the order of both ends. The start is probed if it has
  // one, else the end; with neither, the low boundary stays matched to the start.
  const int probe = ends[0]->blend_body ? 0 : 1;
  if (ends[probe]->blend_body) {
    double a[3], b[3];
    STYBLD_evaluate_bsurf(c->surface, 0.5 * (u_lo + u_hi), v_lo, 0, a, nullptr, nullptr, nullptr, nullptr);
    STYBLD_evaluate_bsurf(c->surface, 0.5 * (u_lo + u_hi), v_hi, 0, b, nullptr, nullptr, nullptr, nullptr);
    const double g = ClosestDistance(a, ends[probe]->blend_body, nullptr);
    const double h = ClosestDistance(b, ends[probe]->blend_body, nullptr);
    // The low boundary meets the start if it is nearer to the start's body, or farther from the
    // end's body. For example, distances of 0.1 at v_lo and 5 at v_hi to the end's body give
    // false, so boundary 2 takes the end's data.
    low_is_start = (g < h && probe == 0) || (g > h && probe == 1);
  }
  for (int b = 2; b < 4; ++b) {
    const int e = (b == 2) == low_is_start ? 0 : 1;
    const int k = EndIndex(b);
    // A boundary without an adjacent body gets continuity 0, and the fitting steps pass over it.
    c->continuity[b] = ends[e]->blend_body ? d->adjacent_control[e] : 0;
    c->body[k] = ends[e]->blend_body;
    c->face[k] = ends[e]->blend_face;
    c->edge_at_start[k] = ends[e]->edge_at_start;
    c->transition[k] = ends[e]->transition;
    c->iso_crv[k] = sections[e];
    c->adjacent_surface[k] = ends[e]->surface;
  }
  c->distance_tol = d->distance_tol;
  c->angle_tol = d->angle_tol;
  return 0;
}

// Sample parameters, knots for the derivative rows, basis values.
int Sampling(Context* c) {
  BSURF_DATA* s = c->surface;
  // Rows needed: the boundary row and the derivative rows of both ends, without overlap. With
  // continuity 2 at both ends that is 6, so a surface with 4 poles in v gets k = 2 more.
  const int k = c->continuity[2] + c->continuity[3] - s->num_poles_v + 2;
  if (k > 0) {
    const int nk = s->num_poles_v + s->order_v;
    const int span = STYBLD_largest_span(s->knots_v, nk);
    if (span < 0) return -2;
    const double a = s->knots_v[span], b = s->knots_v[span + 1];
    std::vector<double> values;
    // The new knots divide the largest span evenly. For k = 2 in a span from 0 to 1 they are 1/3
    // and 2/3.
    for (int i = 1; i <= k; ++i) values.push_back(a + (b - a) * i / (k + 1));
    STYBLD_insert_v_knots(s, k, values.data());
    if (s->num_poles_v < c->continuity[2] + c->continuity[3] + 2) return -2;
  }
  // The knot insertion above changes the pole count, so the copied sizes are taken after it.
  c->Refresh();
  for (int dir = 0; dir < 2; ++dir) {
    const bool along_u = dir == 1;
    const int order = along_u ? s->order_u : s->order_v;
    const double* knots = along_u ? s->knots_u : s->knots_v;
    const int nk = (along_u ? s->num_poles_u : s->num_poles_v) + order;
    int count = 0;
    double* params = nullptr;
    if (STYBLD_refine_knots(knots, nk, order - 1, along_u ? 4 * (order - 1) : order - 1, along_u ? 15 : 50, &count,
                            &params) != 0)
      return -2;
    c->sample_params[dir].assign(params, params + count);
    SM_free(params);
  }
  if (std::max(c->degree_u, c->degree_v) + 1 > kMaxOrder) return -2;
  return c->Basis() ? 0 : -2;
}

// Targets of a boundary's row: each sample projected on the section curve,
// then on the adjacent body.
std::vector<double> PositionTargets(const Context& c, int b) {
  // The projection on the section curve puts the sample at the chosen transition; the second
  // projection brings it onto the body itself. If the first fails or there is no curve, the sample
  // point goes to the body directly.
  const int k = EndIndex(b);
  const double v = BoundaryV(c, b);
  std::vector<double> out;
  for (double u : c.sample_params[1]) {
    double p[3], foot[3];
    STYBLD_evaluate_bsurf(c.surface, u, v, 0, p, nullptr, nullptr, nullptr, nullptr);
    bool failed = true;
    if (c.iso_crv[k]) curvenet_project_point_on_curve(p, c.iso_crv[k], foot, nullptr, &failed);
    if (failed) copy(p, foot);
    ClosestDistance(foot, c.body[k], foot);
    for (int m = 0; m < 3; ++m) out.push_back(foot[m]);
  }
  return out;
}

// Fits the boundary rows to their targets in up to four passes. A deviation at or above the
// distance tolerance raises the u order by one and ends the pass, and the next starts again at
// boundary 2 with the new row poles and basis values.
int PositionFit(Context* c) {
  for (int pass = 0; pass < 4; ++pass) {
    bool raise = false;
    for (int b = 2; b < 4 && !raise; ++b) {
      if (!c->body[EndIndex(b)]) continue;
      double deviation = 0.0;
      if (!c->RefitRow(BoundaryRow(*c, b, 0), PositionTargets(*c, b), &deviation)) return -2;
      raise = deviation >= c->distance_tol;
    }
    if (!raise) return 0;
    if (!c->RaiseU()) return -2;
  }
  return 0;
}

// The corner columns of boundary b follow the adjacent blend's wall
// boundary to the boundary's continuity.
int CornerDerivatives(Context* c, int b) {
  // The evaluated records go no further than third derivatives, so a higher continuity is treated
  // as 3.
  const int cont = std::min(c->continuity[b], 3);
  const SURF* adj_surf = c->adjacent_surface[EndIndex(b)];
  if (cont <= 0 || !adj_surf || adj_surf->kind != SURF_BSURF) return 0;
  const auto* adj = static_cast<const BSURF_DATA*>(adj_surf->data);
  double r[4];
  curvenet_bsurf_param_range(adj, r);
  const int k = EndIndex(b);
  const double x = c->edge_at_start[k] ? c->transition[k] : 1.0 - c->transition[k];
  const double v_adj = r[1] + (r[3] - r[1]) * x;
  for (int corner = 0; corner < 2; ++corner) {
    const int i = corner == 0 ? 0 : c->num_poles_u - 1;
    Vorn::BCurveData column(c->Column(i));
    if (!column) return -2;
    const bool at_start = b == 2;
    // The corner pole is the corner point itself on a clamped surface. PositionFit has already
    // moved it onto the adjacent body, so it can be compared with the two ends of the adjacent
    // section, and the nearer end is the wall boundary this corner belongs to.
    const double* q = Pole(c->surface, i, BoundaryRow(*c, b, 0));
    double lo[30], hi[30];
    if (ev4300(adj, r[0], v_adj, 3, lo) != 0 || ev4300(adj, r[2], v_adj, 3, hi) != 0) return -2;
    const double* e = distance(lo, q) <= distance(hi, q) ? lo : hi;
    // Along the adjacent wall boundary: the derivatives in v.
    const double record[12] = {e[0], e[1], e[2], e[6], e[7], e[8], e[12], e[13], e[14], e[27], e[28], e[29]};
    double target[12] = {};
    if (STYBLD_unit_tangent_derivs(record, cont, target) != 0) return -2;
    double here[6];
    const double t = at_start ? column->knots[column->order - 1] : column->knots[column->num_poles];
    if (BCEV_evaluate(column.get(), 1, t, here) != 0) return -2;
    // The adjacent blend may run against this one in v. Reversing a parameter changes the sign of
    // odd derivatives, so the first and third are negated and the second is kept.
    if (dot(here + 3, target + 3) < 0.0) {
      scale(target + 3, -1.0, target + 3);
      scale(target + 9, -1.0, target + 9);
    }
    if (curvenet_set_bcurve_end_geometry(column.get(), target, cont, at_start) != 0) return -2;
    // Derivatives up to cont at a clamped end depend on the first cont + 1 poles, so those alone
    // are copied back from the column, here counted from the boundary inward.
    for (int j = 0; j <= cont; ++j) {
      const int row = BoundaryRow(*c, b, j), pole = at_start ? j : column->num_poles - 1 - j;
      double* p = Pole(c->surface, i, row);
      for (int m = 0; m < 3; ++m) p[m] = column->poles[4 * pole + m] / column->poles[4 * pole + 3];
      p[3] = 1.0;
    }
  }
  return 0;
}

// Finds the body point, normal and derivatives nearest each u sample of the boundaries. This is
// done once, after PositionFit: the later steps rewrite rows 1 and up, and raising the order keeps
// the shape, so the boundary and these records stay matched.
int TargetDerivatives(Context* c) {
  for (int b = 2; b < 4; ++b) {
    const int k = EndIndex(b);
    c->body_data[b].clear();
    c->body_normals[b].clear();
    if (!c->body[k]) continue;
    const double v = BoundaryV(*c, b);
    for (double u : c->sample_params[1]) {
      double p[3];
      STYBLD_evaluate_bsurf(c->surface, u, v, 0, p, nullptr, nullptr, nullptr, nullptr);
      std::array<double, 30> record{};
      std::array<double, 3> normal{};
      int failed = 0;
      // At least first derivatives are asked for even at continuity 0. The point goes to the first
      // three doubles of the record and the derivatives to the remaining 27, the split BodyPoint
      // relies on.
      STYBLD_closest_wall_point(0, p, c->body[k], std::min(std::max(c->continuity[b], 1), 3), record.data(),
                                normal.data(), record.data() + 3, &failed);
      if (failed) return -2;
      c->body_data[b].push_back(record);
      c->body_normals[b].push_back(normal);
    }
  }
  return 0;
}

// Reassembles a stored record into a wall point. A fresh copy is returned because ContinuityHolds
// and CrossDerivatives pass it on by non-const pointer.
STYBLD_wall_point_s BodyPoint(const Context& c, int b, size_t i) {
  STYBLD_wall_point_s w{};
  copy(c.body_data[b][i].data(), w.point);
  std::copy(c.body_data[b][i].begin() + 3, c.body_data[b][i].end(), w.derivs);
  copy(c.body_normals[b][i].data(), w.normal);
  return w;
}

// Rows 1..c of boundary b matched to the body's sections across it.
int CrossDerivatives(Context* c, int b) {
  const int cont = std::min(c->continuity[b], 3);
  if (cont <= 0 || !c->body[EndIndex(b)]) return 0;
  const bool at_start = b == 2;
  const double v = BoundaryV(*c, b);
  const size_t n = c->sample_params[1].size();
  // Slot 0 stays empty, because row 0 holds the position that PositionFit settled.
  std::vector<std::vector<double>> targets(static_cast<size_t>(cont + 1));
  for (size_t i = 0; i < n; ++i) {
    const double u = c->sample_params[1][i];
    // The iso-curve at u runs along v, and its pole r is the curve of pole row r evaluated at u.
    // Giving the iso-curve the wanted end derivatives therefore gives the points that row r must
    // pass through, which RefitRow then fits.
    Vorn::BCurveData iso(em0918(c->surface, 1, u));
    if (!iso || iso->num_poles < cont + 1) return -2;
    double d1[6];
    STYBLD_evaluate_bsurf(c->surface, u, v, 1, nullptr, nullptr, d1, nullptr, nullptr);
    STYBLD_wall_point_s body = BodyPoint(*c, b, i);
    double plane[3];
    // The section plane contains the body's normal and the blend's own v direction at the sample,
    // so the body is followed in the direction in which the blend leaves it.
    cross(d1 + 3, body.normal, plane);
    double section[12] = {};
    if (STYBLD_section_derivs(&body, body.normal, plane, cont, section) != 0) return -2;
    if (curvenet_set_bcurve_end_geometry(iso.get(), section, cont, at_start) != 0) return -2;
    for (int r = 1; r <= cont; ++r) {
      const int pole = at_start ? r : iso->num_poles - 1 - r;
      const double* h = iso->poles + 4 * pole;
      for (int m = 0; m < 3; ++m) targets[static_cast<size_t>(r)].push_back(h[m] / h[3]);
    }
  }
  // Rows are written back after the targets of the whole boundary are gathered, so the iso-curves
  // above are taken from one unchanged surface.
  for (int r = 1; r <= cont; ++r)
    if (!c->RefitRow(BoundaryRow(*c, b, r), targets[static_cast<size_t>(r)], nullptr)) return -2;
  return 0;
}

// Curvature of the section of a wall point in the plane of its normal and d.
bool SectionCurvature(STYBLD_wall_point_s* w, const double* d, double* kappa) {
  double plane[3], out[9];
  // The normal of the plane that holds both d and the wall point's normal. The curvature is then
  // read as the part of the second section derivative that lies along the normal.
  cross(d, w->normal, plane);
  if (STYBLD_section_derivs(w, w->normal, plane, 2, out) != 0) return false;
  *kappa = dot(out + 6, w->normal);
  return true;
}

// Tests the boundaries that have a body and continuity of at least 1, sample by sample: normals
// within the angle tolerance, then from continuity 2 on the section curvatures. It reads the
// records of TargetDerivatives by sample index, so they must belong to the current sample
// parameters.
bool ContinuityHolds(const Context& c) {
  const double cos_tol = std::cos(c.angle_tol * M_PI / 180.0);
  for (int b = 2; b < 4; ++b) {
    if (!c.body[EndIndex(b)] || c.continuity[b] < 1) continue;
    const double v = BoundaryV(c, b);
    for (size_t i = 0; i < c.sample_params[1].size(); ++i) {
      double r[30];
      // Third derivatives are asked for because WallPoint copies the full 30 doubles whatever the
      // continuity.
      if (ev4300(c.surface, c.sample_params[1][i], v, 3, r) != 0) return false;
      STYBLD_wall_point_s s;
      WallPoint(r, &s);
      STYBLD_wall_point_s body = BodyPoint(c, b, i);
      // The absolute value accepts opposite normals, since the two surfaces may be oriented
      // differently. At a tolerance of 1 degree the cosine must be at least about 0.99985.
      if (std::fabs(dot(s.normal, body.normal)) < cos_tol) return false;
      if (c.continuity[b] >= 2) {
        // Both curvatures signed against the body's side.
        if (dot(s.normal, body.normal) < 0.0) scale(s.normal, -1.0, s.normal);
        // Both sections are cut along the blend's v derivative (r + 6), so the two curvatures
        // belong to the same direction.
        double ks = 0, kb = 0;
        if (!SectionCurvature(&s, r + 6, &ks) || !SectionCurvature(&body, r + 6, &kb)) return false;
        if (ks + kb > 1e-5 && std::fabs(2.0 * (kb - ks) / (ks + kb)) > c.curvature_tol) return false;
      }
    }
  }
  return true;
}

// Reshapes the context's surface; the constrained row counts in r_lo, r_hi.
int ConstraintSolve(Context* c, STYBLD_data_s* data, int* r_lo, int* r_hi) {
  // The order matters: Sampling sizes the v knots by the continuities that Setup finds, and
  // PositionFit needs the basis values that Sampling prepares.
  if (Setup(c, data) != 0 || Sampling(c) != 0 || PositionFit(c) != 0) return -2;
  for (int b = 2; b < 4; ++b)
    if (CornerDerivatives(c, b) != 0) return -2;
  if (TargetDerivatives(c) != 0) return -2;
  // Each attempt starts from the surface the last one left. Attempts 3, 6, 9 and 12 raise the u
  // order when the check still fails, giving the rows more freedom; running out of attempts is not
  // an error, and the last fit is kept.
  for (int attempt = 1; attempt <= 15; ++attempt) {
    for (int b = 2; b < 4; ++b)
      if (CrossDerivatives(c, b) != 0) return -2;
    if (ContinuityHolds(*c)) break;
    if (attempt % 3 == 0 && attempt < 15 && !c->RaiseU()) return -2;
  }
  *r_lo = c->body[0] ? c->continuity[2] + 1 : 1;
  *r_hi = c->body[1] ? c->continuity[3] + 1 : 1;
  return 0;
}

// Derivatives 0..r-1 of every pole column at the start or end, by the loft
// parameter (factor the loft parameter's rate there).
bool DerivativeRows(const BSURF_DATA* bs, int r, bool at_start, double factor, std::vector<double>* rows) {
  rows->assign(static_cast<size_t>(bs->num_poles_u * kRow), 0.0);
  // r counts the position too, so r = 1 gives n = 0 and just the end points, while r = 3 gives
  // derivatives up to the second.
  const int n = std::min(r - 1, 3);
  for (int i = 0; i < bs->num_poles_u; ++i) {
    Vorn::BCurveData column(curvenet_create_bcurve(bs->order_v, bs->num_poles_v + bs->order_v, 0, 0, bs->knots_v,
                                                   bs->poles + 4 * i * bs->num_poles_v));
    if (!column) return false;
    const double t = at_start ? bs->knots_v[bs->order_v - 1] : bs->knots_v[bs->num_poles_v];
    double d[12];
    if (BCEV_evaluate(column.get(), std::max(n, 0), t, d) != 0) return false;
    double f = 1.0;
    // Derivative q is scaled by the factor to the power q. With a factor of 2 the position is
    // unchanged, the first derivative doubles and the second is multiplied by 4.
    for (int q = 0; q <= n; ++q, f *= factor)
      for (int m = 0; m < 3; ++m) (*rows)[static_cast<size_t>(i * kRow + 3 * q + m)] = d[3 * q + m] * f;
  }
  return true;
}

// Chord-length parameters of the sections (the loft's), 0 to 1; false for
// a weight or a total below 1e-10.
bool ChordParameters(const std::vector<BCURVE_DATA*>& s, std::vector<double>* out) {
  out->assign(s.size(), 0.0);
  for (size_t i = 1; i < s.size(); ++i) {
    double sum_d = 0.0;
    for (int j = 0; j < s[i]->num_poles; ++j) {
      // Poles are compared pair by pair, so the sections must have the same pole count; they are
      // iso-curves of one surface, raised to one order together. Steps summing to 2 and then 6
      // give the parameters 0, 0.25 and 1.
      const double *a = s[i - 1]->poles + 4 * j, *b = s[i]->poles + 4 * j;
      if (std::fabs(a[3]) < 1e-10 || std::fabs(b[3]) < 1e-10) return false;
      const double pa[3] = {a[0] / a[3], a[1] / a[3], a[2] / a[3]}, pb[3] = {b[0] / b[3], b[1] / b[3], b[2] / b[3]};
      sum_d += distance(pa, pb);
    }
    (*out)[i] = (*out)[i - 1] + sum_d;
  }
  const double total = out->back();
  if (total < 1e-10) return false;
  for (double& x : *out) x /= total;
  // Set outright so that rounding in the division cannot leave the end short of 1.
  out->back() = 1.0;
  return true;
}

}  // namespace stybld_constrained

extern "C" {

// Returns 0 with the blend untouched when there is no adjacent edge or no B-surface to work on.
// Otherwise the blend's data is replaced up to three times: by the first loft, by the reshaped
// surface and by the final loft.
int STYBLD_make_constrained_blend(STYBLD_data_s* data) {
  using namespace stybld_constrained;
  if (!data || (!data->start_adjacent.edge && !data->end_adjacent.edge)) return 0;
  SURF* blend = data->surfaces[0];
  if (!blend || blend->kind != SURF_BSURF || !blend->data || !data->dialog) return 0;
  const STYBLD_data_ui_t* d = data->dialog;
  auto* bs = static_cast<BSURF_DATA*>(blend->data);
  const int options[5] = {1, 1, 1, 1, 0};
  const double tolerances[4] = {d->distance_tol, d->angle_tol, kCurvatureTol, 0.0};
  int o = d->v_degree;
  std::vector<double> template_knots;
  int rebuild_degree = 0;
  if (const REBUILD_data_s* rb = d->rebuild) {
    // Methods 1 and 2 both override the v degree, but method 2 alone also prescribes the knots.
    if (rb->v_method == 1 || rb->v_method == 2) o = rebuild_degree = rb->v_degree;
    if (rb->v_method == 2 && rb->v_segments >= 1) {
      // A clamped knot vector on 0 to 1 with even segments. Degree 3 and 4 segments give four
      // zeros, then 0.25, 0.5 and 0.75, then four ones, 11 knots in all.
      template_knots.assign(static_cast<size_t>(o + 1), 0.0);
      for (int i = 1; i < rb->v_segments; ++i) template_knots.push_back(static_cast<double>(i) / rb->v_segments);
      for (int i = 0; i <= o; ++i) template_knots.push_back(1.0);
    }
  }
  // The weights are divided out in place. Each pole's coordinates must be divided before its
  // weight is overwritten, and the rational flag is cleared to match.
  for (int i = 0; i < bs->num_poles_u * bs->num_poles_v; ++i) {
    double* h = bs->poles + 4 * i;
    for (int m = 0; m < 3; ++m) h[m] /= h[3];
    h[3] = 1.0;
  }
  bs->rational = 0;

  // Sections at the refined knots of the second parameter.
  std::vector<double> params;
  {
    int count = 0;
    double* p = nullptr;
    const int b = rebuild_degree >= 2 ? rebuild_degree - 1 : 1;
    if (STYBLD_refine_knots(bs->knots_v, bs->num_poles_v + bs->order_v, bs->order_v - 1, b, 15, &count, &p) != 0)
      return -2;
    params.assign(p, p + count);
    SM_free(p);
  }
  Sections sections;
  for (double v : params) {
    BCURVE_DATA* iso = em0918(bs, 2, v);
    if (!iso) return -2;
    // Stored before the order check, so that the early return below frees this curve too.
    sections.curves.push_back(iso);
    if (iso->order > kMaxOrder) return -2;
  }
  const int n_sections = static_cast<int>(sections.curves.size());
  const double* tk = template_knots.empty() ? nullptr : template_knots.data();
  const int n_tk = static_cast<int>(template_knots.size());
  bool problem = false;
  {
    BSURF_DATA* lofted = nullptr;
    int loft = 0;
    {
      const secsrf::CurveFitVersion version(data->algorithm_version);
      loft = BSRF_loft_curves(sections.curves.data(), n_sections, options, tolerances, o, tk, n_tk, 0, &lofted);
    }
    if (!lofted) return -2;
    problem = loft != 0;
    // This frees the data bs points to, so bs must not be used again until it is reassigned after
    // the constraint solve.
    ReplaceData(blend, lofted);
  }
  // From here the blend holds the first loft, so a later failure still leaves a surface in place.
  // The code returned then is 1 if that loft reported a problem and -2 if not.
  const int failure = problem ? 1 : -2;

  int r_lo = 1, r_hi = 1;
  {
    Context context;
    // The solve works on its own copy, because RaiseU frees and replaces the surface it holds.
    context.surface = curvenet_copy_bsurf(static_cast<BSURF_DATA*>(blend->data));
    if (!context.surface) return failure;
    context.Refresh();
    const int solved = ConstraintSolve(&context, data, &r_lo, &r_hi);
    // The surface is handed over even if the solve failed, so the blend keeps whatever reshaping
    // was done. The context's pointer is cleared next, or its destructor would free the data the
    // blend now owns.
    ReplaceData(blend, context.surface);
    context.surface = nullptr;
    if (solved != 0) return failure;
  }
  bs = static_cast<BSURF_DATA*>(blend->data);
  // The solve may have raised the u order of the surface, while the sections still have the order
  // of the earlier one. The end rows are laid out by the surface's u poles, so the sections are
  // raised to the same order first.
  for (BCURVE_DATA*& s : sections.curves) {
    if (s->order >= bs->order_u) continue;
    BCURVE_DATA* raised = nullptr;
    if (em0950(s, bs->order_u, &raised) != 0 || !raised) return failure;
    ev0952(s);
    s = raised;
  }
  std::vector<double> chord;
  // Also turns away a lone section, whose total length is zero, so the steps between first and
  // second and between the last two can be taken below.
  if (!ChordParameters(sections.curves, &chord)) return failure;
  const double v0 = bs->knots_v[bs->order_v - 1], v1 = bs->knots_v[bs->num_poles_v];
  // The rate of the loft parameter against v at each end.
  const double span = v1 - v0;
  // Multiplied by span in the calls below, this becomes the step in v over the step in the chord
  // parameter. If the first two sections are 0.2 apart in v and 0.1 apart in chord, the derivative
  // rows get a factor of 2.
  const double f_lo = (params[1] - params[0]) / (span * (chord[1] - chord[0]));
  const size_t last = chord.size() - 1;
  const double f_hi = (params[last] - params[last - 1]) / (span * (chord[last] - chord[last - 1]));
  std::vector<double> start_rows, end_rows;
  // Two neighbouring end sections that coincide have a chord step of zero, which makes the rate
  // infinite or undefined; this is caught before the rows are built.
  if (!std::isfinite(f_lo) || !std::isfinite(f_hi) || !DerivativeRows(bs, r_lo, true, f_lo * span, &start_rows) ||
      !DerivativeRows(bs, r_hi, false, f_hi * span, &end_rows))
    return failure;
  std::vector<int> flags(sections.curves.size(), 0);
  // Each knot of the v range, both ends included, is credited to the section with the nearest
  // chord parameter. With chord parameters 0, 0.4 and 1, a knot at 0.5 goes to section 1. Repeated
  // knots are counted each time, and a tie goes to the earlier section.
  for (int k = bs->order_v - 1; k <= bs->num_poles_v; ++k) {
    const double x = (bs->knots_v[k] - v0) / span;
    size_t best = 0;
    for (size_t i = 1; i < chord.size(); ++i)
      if (std::fabs(chord[i] - x) < std::fabs(chord[best] - x)) best = i;
    ++flags[best];
  }
  BSURF_DATA* final_surface = nullptr;
  // The degree is raised where needed to the highest derivative held at an end: with o = 2 and
  // r_lo = 4 the loft is asked for degree 3.
  const int loft = BSRF_loft_curves_constraint(sections.curves.data(), n_sections, flags.data(), options, tolerances,
                                               std::max({o, r_lo - 1, r_hi - 1}), tk, n_tk, r_lo, r_hi,
                                               start_rows.data(), end_rows.data(), &final_surface);
  if (loft == -2 || !final_surface) {
    ev4350(final_surface);
    return failure;
  }
  ReplaceData(blend, final_surface);
  // A problem reported by either loft comes back as a loft problem, although the final surface is
  // already in the blend.
  return loft != 0 || problem ? STYBLD_ERR_loft_problem : 0;
}

}  // extern "C"
