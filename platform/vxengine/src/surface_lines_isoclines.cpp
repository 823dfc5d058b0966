// Isocline imprints: curves of a face where the normal n meets a direction d
// at a fixed draft, n . d = sin(angle). Each face's parameter box is sampled
// on a grid, the zero set of n . d - sin(angle) is contoured cell by cell
// (crossings refined by bisection on the cell sides), the contours are kept
// inside the face, fitted in (u, v) and made edges on the surface, and the
// edges are imprinted on the body.

#include <BRepAlgoAPI_Splitter.hxx>
#include <BRepClass_FaceClassifier.hxx>
#include <BRepLib.hxx>
#include <Geom2dAPI_PointsToBSpline.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <Geom2d_Line.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <TColgp_Array1OfPnt2d.hxx>
#include <TopoDS_Iterator.hxx>
#include <gp_Pnt2d.hxx>

#include <array>
#include <map>
#include <set>

#include "kernel.h"
#include "vxengine/vx_surface_lines.h"

namespace vx {
namespace {

constexpr int kIsoclineGrid = 47;  // odd: a symmetric face's middle is no grid line

struct IsoclineField {
  Handle(Geom_Surface) surf;
  gp_Vec direction;
  double target;
  bool reversed;
  // n . d - target; NaN where the normal is undefined.
  double operator()(double u, double v) const {
    gp_Pnt p;
    gp_Vec du, dv;
    surf->D1(u, v, p, du, dv);
    gp_Vec n = du.Crossed(dv);
    const double m = n.Magnitude();
    if (m < 1e-14) return std::nan("");
    if (reversed) n.Reverse();
    // A value that is zero to rounding has no sign: such samples (a face
    // side lying along an isocline) are left out rather than contoured.
    const double g = n.Dot(direction) / m - target;
    return std::fabs(g) < 1e-10 ? std::nan("") : g;
  }
};

// The zero of the field on the segment a-b (signs differ at the ends).
gp_Pnt2d IsoclineRoot(const IsoclineField& f, gp_Pnt2d a, double fa, gp_Pnt2d b) {
  for (int i = 0; i < 40; ++i) {
    const gp_Pnt2d m((a.X() + b.X()) / 2, (a.Y() + b.Y()) / 2);
    const double fm = f(m.X(), m.Y());
    if (std::isnan(fm)) return m;
    if ((fm < 0) == (fa < 0)) {
      a = m;
      fa = fm;
    } else {
      b = m;
    }
  }
  return gp_Pnt2d((a.X() + b.X()) / 2, (a.Y() + b.Y()) / 2);
}

// Contours of the field over the face's box, as (u, v) polylines inside the face.
std::vector<std::vector<gp_Pnt2d>> IsoclineContours(const TopoDS_Face& face, const IsoclineField& f, double tol) {
  double u0, u1, v0, v1;
  BRepTools::UVBounds(face, u0, u1, v0, v1);
  const int n = kIsoclineGrid;
  auto U = [&](int i) { return u0 + (u1 - u0) * i / n; };
  auto W = [&](int j) { return v0 + (v1 - v0) * j / n; };
  std::vector<double> g((n + 1) * (n + 1));
  for (int i = 0; i <= n; ++i)
    for (int j = 0; j <= n; ++j) g[i * (n + 1) + j] = f(U(i), W(j));
  auto G = [&](int i, int j) { return g[i * (n + 1) + j]; };
  // Crossings on cell sides, keyed by side: (i, j, 0) along u from (i, j), (i, j, 1) along v.
  std::map<std::array<int, 3>, int> ids;
  std::vector<gp_Pnt2d> points;
  auto crossing = [&](int i, int j, int dir) -> int {
    const int i2 = dir == 0 ? i + 1 : i, j2 = dir == 0 ? j : j + 1;
    const double a = G(i, j), b = G(i2, j2);
    if (std::isnan(a) || std::isnan(b) || (a < 0) == (b < 0)) return -1;
    const std::array<int, 3> key{i, j, dir};
    auto it = ids.find(key);
    if (it != ids.end()) return it->second;
    points.push_back(IsoclineRoot(f, gp_Pnt2d(U(i), W(j)), a, gp_Pnt2d(U(i2), W(j2))));
    ids[key] = static_cast<int>(points.size()) - 1;
    return ids[key];
  };
  std::vector<std::vector<int>> links;
  auto link = [&](int a, int b) {
    if (a < 0 || b < 0) return;
    if (static_cast<int>(links.size()) < static_cast<int>(points.size())) links.resize(points.size());
    links[a].push_back(b);
    links[b].push_back(a);
  };
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      const int s0 = crossing(i, j, 0), s1 = crossing(i + 1, j, 1), s2 = crossing(i, j + 1, 0),
                s3 = crossing(i, j, 1);
      std::vector<int> c;
      for (int s : {s0, s1, s2, s3})
        if (s >= 0) c.push_back(s);
      if (c.size() == 2) {
        link(c[0], c[1]);
      } else if (c.size() == 4) {
        // A saddle: pair by the sign at the centre.
        const double centre = f((U(i) + U(i + 1)) / 2, (W(j) + W(j + 1)) / 2);
        if ((centre < 0) == (G(i, j) < 0)) {
          link(s0, s1);
          link(s2, s3);
        } else {
          link(s0, s3);
          link(s1, s2);
        }
      }
    }
  links.resize(points.size());
  // Chains from the ends first, then closed loops.
  std::vector<bool> used(points.size(), false);
  std::vector<std::vector<int>> chains;
  auto walk = [&](int start) {
    std::vector<int> chain{start};
    used[start] = true;
    int at = start;
    for (;;) {
      int next = -1;
      for (int k : links[at])
        if (!used[k]) next = k;
      if (next < 0) break;
      used[next] = true;
      chain.push_back(next);
      at = next;
    }
    if (chain.size() > 2)
      for (int k : links[at])
        if (k == start) chain.push_back(start);
    chains.push_back(chain);
  };
  for (size_t k = 0; k < points.size(); ++k)
    if (!used[k] && links[k].size() == 1) walk(static_cast<int>(k));
  for (size_t k = 0; k < points.size(); ++k)
    if (!used[k] && !links[k].empty()) walk(static_cast<int>(k));
  // Pieces inside the face.
  std::vector<std::vector<gp_Pnt2d>> out;
  for (const std::vector<int>& chain : chains) {
    std::vector<gp_Pnt2d> piece;
    for (int k : chain) {
      BRepClass_FaceClassifier inside(face, points[k], tol);
      if (inside.State() == TopAbs_IN || inside.State() == TopAbs_ON) {
        piece.push_back(points[k]);
      } else {
        if (piece.size() >= 2) out.push_back(piece);
        piece.clear();
      }
    }
    if (piece.size() >= 2) out.push_back(piece);
  }
  return out;
}

// An edge on the surface through the (u, v) points.
TopoDS_Edge IsoclineEdge(const TopoDS_Face& face, const std::vector<gp_Pnt2d>& uv, double tol) {
  Handle(Geom_Surface) surf = BRep_Tool::Surface(face);
  Handle(Geom2d_Curve) pcurve;
  if (uv.size() == 2 || (uv.size() == 3 && uv.front().IsEqual(uv.back(), 1e-12))) {
    gp_Vec2d d(uv[0], uv[1]);
    if (d.Magnitude() < 1e-14) fail(VX_ERROR_general_failure);
    pcurve = new Geom2d_TrimmedCurve(new Geom2d_Line(uv[0], gp_Dir2d(d)), 0.0, d.Magnitude());
  } else {
    TColgp_Array1OfPnt2d pts(1, static_cast<int>(uv.size()));
    for (size_t i = 0; i < uv.size(); ++i) pts.SetValue(static_cast<int>(i) + 1, uv[i]);
    Geom2dAPI_PointsToBSpline fit(pts, 3, 8, GeomAbs_C2, 1e-9);
    if (!fit.IsDone()) fail(VX_ERROR_general_failure);
    pcurve = fit.Curve();
  }
  BRepBuilderAPI_MakeEdge me(pcurve, surf, pcurve->FirstParameter(), pcurve->LastParameter());
  if (!me.IsDone()) fail(VX_ERROR_general_failure);
  TopoDS_Edge e = me.Edge();
  BRepLib::BuildCurves3d(e, std::max(tol, kOccTol));
  return e;
}

}  // namespace
}  // namespace vx

using namespace vx;

extern "C" {

int VX_FACE_imprint_cus_isoclin(int n_faces, const int* faces, const VX_VECTOR_s* direction, double angle,
                                double tolerance, const VX_FACE_imprint_cus_isoclin_o_s* options, int* n_edges,
                                int** edges) {
  VX_WRITE({
    need(direction);
    need(n_edges);
    need(edges);
    *n_edges = 0;
    *edges = nullptr;
    (void)options;
    if (n_faces < 1 || !faces) fail(VX_ERROR_bad_value);
    const gp_Dir d = unit_dir(*direction);
    const double tol = std::max(tolerance, kOccTol);
    std::map<int, std::vector<TopoDS_Edge>> by_body;
    std::set<int> seen;
    for (int i = 0; i < n_faces; ++i) {
      if (!seen.insert(faces[i]).second) continue;
      const Record& r = get(faces[i], Kind::Face);
      const TopoDS_Face face = TopoDS::Face(r.shape);
      IsoclineField field{BRep_Tool::Surface(face), gp_Vec(d), std::sin(angle),
                          face.Orientation() == TopAbs_REVERSED};
      for (const std::vector<gp_Pnt2d>& piece : IsoclineContours(face, field, tol))
        by_body[r.body].push_back(IsoclineEdge(face, piece, tol));
    }
    std::vector<int> made;
    for (auto& [body, list] : by_body) {
      BRep_Builder bb;
      TopoDS_Compound tools;
      bb.MakeCompound(tools);
      for (const TopoDS_Edge& e : list) bb.Add(tools, e);
      add_distinct_tags(imprint_section(body, tools, tol), made);
    }
    put_tags(made, n_edges, edges);
  });
}

}  // extern "C"
