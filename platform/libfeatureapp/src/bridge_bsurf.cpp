// The Hermite bridge between two face edges: at stations along the edges
// each cross curve is a Bezier curve in v whose end poles carry the faces'
// outward cross derivatives (and second derivatives for curvature); each row
// of poles is interpolated along u through the stations with one set of
// parameters, so the rows share their knots and form one B-surface.

#include "featureapp/bridge_bsurf.h"

#include <GeomAPI_Interpolate.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Standard_Failure.hxx>
#include <TColStd_HArray1OfReal.hxx>
#include <TColgp_HArray1OfPnt.hxx>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "foundry/memory.h"
#include "numerics/vec3.h"
#include "reckon/bsurface_ops.h"
#include "reckon/curve.h"
#include "reckon/surface.h"

namespace {

constexpr int kStations = 25;

using V3 = std::array<double, 3>;

// Position, outward cross derivative and its second derivative at station t
// (0..1) of a boundary.
struct Boundary {
  const BSURF_DATA* bs;
  int index, sense;
  bool at(double t, V3& p, V3& d1, V3& d2) const {
    const double u0 = bs->knots_u[bs->order_u - 1], u1 = bs->knots_u[bs->num_poles_u];
    const double v0 = bs->knots_v[bs->order_v - 1], v1 = bs->knots_v[bs->num_poles_v];
    const double s = sense > 0 ? t : 1.0 - t;
    double u = 0, v = 0;
    switch (index) {
      case 1: u = u0; v = v0 + s * (v1 - v0); break;
      case 2: u = u1; v = v0 + s * (v1 - v0); break;
      case 3: v = v0; u = u0 + s * (u1 - u0); break;
      default: v = v1; u = u0 + s * (u1 - u0); break;
    }
    double e[18];
    if (ev4300(bs, u, v, 2, e) != 0) return false;
    const bool across_u = index <= 2;
    const double sign = index == 1 || index == 3 ? -1.0 : 1.0;
    const double* first = across_u ? e + 3 : e + 6;
    const double* second = across_u ? e + 9 : e + 12;
    for (int c = 0; c < 3; ++c) {
      p[c] = e[c];
      d1[c] = sign * first[c];
      d2[c] = second[c];
    }
    return true;
  }
};

// The v poles of one station: cubic (4) for tangent, quintic (6) for
// curvature continuity.
bool StationPoles(const Boundary& a, const Boundary& b, double t, bool curvature, double tolerance,
                  std::vector<V3>& poles, int* code) {
  V3 p0, t0, k0, p1, t1, k1;
  if (!a.at(t, p0, t0, k0) || !b.at(t, p1, t1, k1)) {
    *code = BRIDGE_BSURF_fit_failed;
    return false;
  }
  const double gap = Vorn::Math::distance(p0.data(), p1.data());
  const double l0 = Vorn::Math::length(t0.data()), l1 = Vorn::Math::length(t1.data());
  if (!(gap > tolerance)) {
    *code = BRIDGE_BSURF_edges_meet;
    return false;
  }
  if (!(l0 > 0.0) || !(l1 > 0.0)) {
    *code = BRIDGE_BSURF_fit_failed;
    return false;
  }
  const double a0 = gap / l0, a1 = gap / l1;
  poles.assign(curvature ? 6 : 4, V3{});
  const size_t last = poles.size() - 1;
  poles[0] = p0;
  poles[last] = p1;
  for (int c = 0; c < 3; ++c) {
    if (!curvature) {
      poles[1][c] = p0[c] + a0 * t0[c] / 3.0;
      poles[2][c] = p1[c] + a1 * t1[c] / 3.0;
    } else {
      poles[1][c] = p0[c] + a0 * t0[c] / 5.0;
      poles[2][c] = 2.0 * poles[1][c] - p0[c] + a0 * a0 * k0[c] / 20.0;
      poles[4][c] = p1[c] + a1 * t1[c] / 5.0;
      poles[3][c] = 2.0 * poles[4][c] - p1[c] + a1 * a1 * k1[c] / 20.0;
    }
  }
  return true;
}

// A side of the bridge: the curve the cross curve at one end of the edges
// is to follow, sampled at even parameters and run from the first edge.
struct Side {
  std::vector<V3> points;
  double weight[2] = {1.0, 1.0};  // the fitted magnitudes of the two cross legs
};

constexpr int kSideSamples = 21;

// The points of a side string (part units), or of the boundary index of a
// side surface, at even parameters.
bool SidePoints(const OZ_CURVE_struct_s* curve, const BSURF_DATA* bs, int index, std::vector<V3>& out) {
  out.clear();
  if (curve) {
    double lim[2];
    if (evcrvp(curve, lim) != 0) return false;
    for (int k = 0; k < kSideSamples; ++k) {
      double p[3];
      if (evcrve(curve, 0, lim[0] + (lim[1] - lim[0]) * k / (kSideSamples - 1), p) != 0) return false;
      out.push_back(V3{p[0], p[1], p[2]});
    }
    return true;
  }
  if (!bs || index < 1 || index > 4) return false;
  const Boundary b{bs, index, 1};
  for (int k = 0; k < kSideSamples; ++k) {
    V3 p, d1, d2;
    if (!b.at(static_cast<double>(k) / (kSideSamples - 1), p, d1, d2)) return false;
    out.push_back(p);
  }
  return true;
}

// The magnitudes of the two cross legs of the end station's cubic poles
// that bring the cross curve nearest the side's points (least squares at
// the same parameters), the leg directions and the end points kept.
void FitLegs(const std::vector<V3>& poles, Side& side) {
  double a11 = 0, a12 = 0, a22 = 0, r1 = 0, r2 = 0;
  const V3 d0{poles[1][0] - poles[0][0], poles[1][1] - poles[0][1], poles[1][2] - poles[0][2]};
  const V3 d1{poles[2][0] - poles[3][0], poles[2][1] - poles[3][1], poles[2][2] - poles[3][2]};
  const int n = static_cast<int>(side.points.size());
  for (int k = 0; k < n; ++k) {
    const double v = static_cast<double>(k) / (n - 1), w = 1.0 - v;
    const double b0 = w * w * w, b1 = 3 * v * w * w, b2 = 3 * v * v * w, b3 = v * v * v;
    for (int c = 0; c < 3; ++c) {
      const double fixed = (b0 + b1) * poles[0][static_cast<size_t>(c)] + (b2 + b3) * poles[3][static_cast<size_t>(c)];
      const double r = side.points[static_cast<size_t>(k)][static_cast<size_t>(c)] - fixed;
      const double g1 = b1 * d0[static_cast<size_t>(c)], g2 = b2 * d1[static_cast<size_t>(c)];
      a11 += g1 * g1, a12 += g1 * g2, a22 += g2 * g2, r1 += g1 * r, r2 += g2 * r;
    }
  }
  const double det = a11 * a22 - a12 * a12;
  if (std::fabs(det) < 1e-300) return;
  const double x = (r1 * a22 - r2 * a12) / det, y = (a11 * r2 - a12 * r1) / det;
  // A leg turned back or shrunk to nothing would break tangency.
  if (x > 1e-3 && y > 1e-3) side.weight[0] = x, side.weight[1] = y;
}

BSURF_DATA* Assemble(const std::vector<Handle(Geom_BSplineCurve)>& rows) {
  const Handle(Geom_BSplineCurve)& first = rows.front();
  const int nu = first->NbPoles(), nv = static_cast<int>(rows.size()), ou = first->Degree() + 1, ov = nv;
  for (const auto& r : rows)
    if (r->NbPoles() != nu || r->Degree() != first->Degree()) return nullptr;
  TColStd_Array1OfReal knots(1, nu + ou);
  first->KnotSequence(knots);
  auto* ku = static_cast<double*>(SM_alloc(sizeof(double) * static_cast<size_t>(nu + ou)));
  auto* kv = static_cast<double*>(SM_alloc(sizeof(double) * static_cast<size_t>(2 * ov)));
  auto* poles = static_cast<double*>(SM_alloc(sizeof(double) * 4 * static_cast<size_t>(nu * nv)));
  BSURF_DATA* d = nullptr;
  if (ku && kv && poles) {
    for (int i = 0; i < nu + ou; ++i) ku[i] = knots(i + 1);
    for (int i = 0; i < 2 * ov; ++i) kv[i] = i < ov ? 0.0 : 1.0;
    for (int i = 0; i < nu; ++i)
      for (int j = 0; j < nv; ++j) {
        const gp_Pnt q = rows[static_cast<size_t>(j)]->Pole(i + 1);
        double* h = poles + 4 * (i * nv + j);
        h[0] = q.X();
        h[1] = q.Y();
        h[2] = q.Z();
        h[3] = 1.0;
      }
    d = BSEV_from_nurb(ou, ov, nu, nv, ku, kv, poles);
  }
  if (!d) {
    SM_free(ku);
    SM_free(kv);
    SM_free(poles);
  }
  return d;
}

}  // namespace

extern "C" int bridge_bsurf(int type, BSURF_DATA* const primary[2], const int index[2], const int sense[2],
                            BSURF_DATA* const side[2], const int side_index[2], OZ_CURVE_struct_s* const side_curves[2],
                            const double tolerances[2], BSURF_DATA** surface) {
  if (!surface) return BRIDGE_BSURF_no_surface;
  *surface = nullptr;
  if (type < 1 || type > 4) return BRIDGE_BSURF_bad_type;
  if (!primary || !primary[0] || !primary[1]) return BRIDGE_BSURF_no_surface;
  if (!index || !sense) return BRIDGE_BSURF_bad_side;
  for (int k = 0; k < 2; ++k)
    if (index[k] < 1 || index[k] > 4 || (sense[k] != 1 && sense[k] != -1)) return BRIDGE_BSURF_bad_side;
  if (!tolerances || !(tolerances[0] > 0.0)) return BRIDGE_BSURF_bad_tolerance;
  if (type == 3 && !(side_curves && (side_curves[0] || side_curves[1]))) return BRIDGE_BSURF_no_side_data;
  if (type == 4 && !(side && (side[0] || side[1]))) return BRIDGE_BSURF_no_side_data;
  const Boundary a{primary[0], index[0], sense[0]}, b{primary[1], index[1], sense[1]};
  const bool curvature = type == 2;
  const int n_rows = curvature ? 6 : 4;
  std::vector<Handle(TColgp_HArray1OfPnt)> rows;
  for (int r = 0; r < n_rows; ++r) rows.push_back(new TColgp_HArray1OfPnt(1, kStations));
  Handle(TColStd_HArray1OfReal) params = new TColStd_HArray1OfReal(1, kStations);
  std::vector<V3> poles;
  // Types 3 and 4: each side string or side surface's boundary shapes the
  // cross curve at the end of the edges it meets (the first edge's start or
  // end): its legs take the magnitudes that follow the side best, and the
  // stations between blend the two ends' magnitudes.
  Side ends[2];
  if (type == 3 || type == 4) {
    std::vector<V3> first, last;
    int code = 0;
    if (!StationPoles(a, b, 0.0, false, tolerances[0], first, &code) ||
        !StationPoles(a, b, 1.0, false, tolerances[0], last, &code))
      return code;
    for (int k = 0; k < 2; ++k) {
      std::vector<V3> points;
      const bool given = type == 3 ? side_curves[k] != nullptr : side[k] != nullptr;
      if (!given) continue;
      if (!SidePoints(type == 3 ? side_curves[k] : nullptr, type == 4 ? side[k] : nullptr,
                      side_index ? side_index[k] : 0, points))
        return BRIDGE_BSURF_no_side_data;
      // The end whose edge points the side's ends come nearest, and the side
      // run from the first edge.
      auto gap = [](const V3& p, const V3& q) { return Vorn::Math::distance(p.data(), q.data()); };
      const double at_start = std::min(gap(points.front(), first.front()) + gap(points.back(), first.back()),
                                       gap(points.back(), first.front()) + gap(points.front(), first.back()));
      const double at_end = std::min(gap(points.front(), last.front()) + gap(points.back(), last.back()),
                                     gap(points.back(), last.front()) + gap(points.front(), last.back()));
      const std::vector<V3>& station = at_start <= at_end ? first : last;
      if (gap(points.back(), station.front()) + gap(points.front(), station.back()) <
          gap(points.front(), station.front()) + gap(points.back(), station.back()))
        std::reverse(points.begin(), points.end());
      Side& s = ends[at_start <= at_end ? 0 : 1];
      s.points = std::move(points);
      FitLegs(station, s);
    }
  }
  for (int j = 0; j < kStations; ++j) {
    const double t = static_cast<double>(j) / (kStations - 1);
    int code = 0;
    if (!StationPoles(a, b, t, curvature, tolerances[0], poles, &code)) return code;
    if (type == 3 || type == 4)
      for (int leg = 0; leg < 2; ++leg) {
        const double w = (1.0 - t) * ends[0].weight[leg] + t * ends[1].weight[leg];
        const V3& anchor = poles[leg == 0 ? 0 : 3];
        V3& pole = poles[leg == 0 ? 1 : 2];
        for (int c = 0; c < 3; ++c) pole[static_cast<size_t>(c)] = anchor[static_cast<size_t>(c)] + w * (pole[static_cast<size_t>(c)] - anchor[static_cast<size_t>(c)]);
      }
    params->SetValue(j + 1, t);
    for (int r = 0; r < n_rows; ++r)
      rows[static_cast<size_t>(r)]->SetValue(j + 1, gp_Pnt(poles[r][0], poles[r][1], poles[r][2]));
  }
  std::vector<Handle(Geom_BSplineCurve)> curves;
  try {
    for (const auto& row : rows) {
      GeomAPI_Interpolate fit(row, params, false, 1e-12);
      fit.Perform();
      if (!fit.IsDone()) return BRIDGE_BSURF_fit_failed;
      curves.push_back(fit.Curve());
    }
  } catch (const Standard_Failure&) {  // coincident stations cannot be interpolated
    return BRIDGE_BSURF_fit_failed;
  }
  *surface = Assemble(curves);
  return *surface ? 0 : BRIDGE_BSURF_fit_failed;
}
