// Planar wire offsets: a chain of curves in a plane offset by Open CASCADE's
// wire offset, each offset curve handed out with the chain curve it comes
// from, running the chain's way, in chain order.

#include <BRepBuilderAPI_Copy.hxx>
#include <BRepClass_FaceClassifier.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepOffsetAPI_MakeOffset.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <ElCLib.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomConvert.hxx>
#include <GeomConvert_CompCurveToBSplineCurve.hxx>
#include <Geom_BoundedCurve.hxx>
#include <gp_Lin.hxx>
#include <gp_Pln.hxx>

#include <numeric>

#include "kernel.h"
#include "vxengine/vx_offset_in_face.h"

namespace vx {
namespace {

// Twice the signed area about n of a closed polygon.
double polygon_area2(const std::vector<gp_Pnt>& pts, const gp_Dir& n) {
  double area = 0.0;
  for (size_t i = 0; i < pts.size(); ++i)
    area += gp_Vec(pts[i].XYZ()).Crossed(gp_Vec(pts[(i + 1) % pts.size()].XYZ())).Dot(gp_Vec(n));
  return area;
}

// Points along an edge in the sense it is used.
void edge_points(const TopoDS_Edge& edge, int n, std::vector<gp_Pnt>* out) {
  double t0 = 0.0, t1 = 0.0;
  Handle(Geom_Curve) c = BRep_Tool::Curve(edge, t0, t1);
  if (c.IsNull()) return;
  const bool reversed = edge.Orientation() == TopAbs_REVERSED;
  for (int k = 0; k < n; ++k) {
    const double f = static_cast<double>(k) / n;
    out->push_back(c->Value(reversed ? t1 + (t0 - t1) * f : t0 + (t1 - t0) * f));
  }
}

// The area enclosed by the wires of the shape, each counted once.
double enclosed_area(const TopoDS_Shape& shape, const gp_Dir& n) {
  double total = 0.0;
  for (TopExp_Explorer w(shape, TopAbs_WIRE); w.More(); w.Next()) {
    std::vector<gp_Pnt> pts;
    for (BRepTools_WireExplorer e(TopoDS::Wire(w.Current())); e.More(); e.Next()) edge_points(e.Current(), 32, &pts);
    total += std::fabs(0.5 * polygon_area2(pts, n));
  }
  return total;
}

// A curve's point and unit tangent at t.
gp_Vec tangent_at(const Handle(Geom_Curve)& c, double t, gp_Pnt* p) {
  gp_Vec d;
  c->D1(t, *p, d);
  return d.Magnitude() > 0.0 ? d.Normalized() : d;
}

// How far the offset curve's middle misses lying at the distance d from
// chain curve c, measured on c's whole basis (an offset trimmed or extended
// past its curve's ends still belongs to it); a curve that does not run
// along c there misses by infinity. *at: the foot's parameter, *same: the
// offset runs c's way.
double source_miss(const Handle(Geom_Curve)& c, const Handle(Geom_Curve)& piece, double d, double* at, bool* same) {
  constexpr double kInf = 1e300;
  gp_Pnt m;
  const gp_Vec tm = tangent_at(piece, 0.5 * (piece->FirstParameter() + piece->LastParameter()), &m);
  double dist = kInf, foot = 0.0;
  if (Handle(Geom_Line) l = Handle(Geom_Line)::DownCast(c); !l.IsNull()) {
    dist = l->Lin().Distance(m);
    foot = ElCLib::Parameter(l->Lin(), m);
  } else {
    GeomAPI_ProjectPointOnCurve proj(m, c, c->FirstParameter(), c->LastParameter());
    if (proj.NbPoints() == 0) return kInf;
    dist = proj.LowerDistance();
    foot = proj.LowerDistanceParameter();
  }
  gp_Pnt q;
  const gp_Vec tc = tangent_at(c, foot, &q);
  if (tc.Crossed(tm).Magnitude() > 1e-6) return kInf;
  *at = foot;
  *same = tc.Dot(tm) > 0.0;
  return std::fabs(dist - d);
}

// A copy of the face (its geometry shared) whose edges keep the parameter
// curves a plane otherwise projects afresh on every classification; the
// curves kept are the ones that projection gives, so the answers are the same.
TopoDS_Face face_with_plane_curves(const TopoDS_Face& face) {
  BRepBuilderAPI_Copy copy(face, false, false);
  const TopoDS_Face held = TopoDS::Face(copy.Shape());
  BRep_Builder builder;
  TopTools_IndexedMapOfShape edges;
  TopExp::MapShapes(held, TopAbs_EDGE, edges);
  for (int k = 1; k <= edges.Extent(); ++k) {
    const TopoDS_Edge& edge = TopoDS::Edge(edges(k));
    double f = 0.0, l = 0.0;
    bool stored = true;
    const Handle(Geom2d_Curve) c2d = BRep_Tool::CurveOnSurface(edge, held, f, l, &stored);
    if (!c2d.IsNull() && !stored) builder.UpdateEdge(edge, c2d, held, BRep_Tool::Tolerance(edge));
  }
  return held;
}

// The runs of the piece inside the planar face (classified at samples, the
// crossings refined by halving).
void clip_to_face(const Handle(Geom_Curve)& piece, const TopoDS_Face& face, std::vector<Handle(Geom_Curve)>* out) {
  auto inside = [&](double t) {
    BRepClass_FaceClassifier fc(face, piece->Value(t), 1e-6);
    return fc.State() == TopAbs_IN || fc.State() == TopAbs_ON;
  };
  const double a = piece->FirstParameter(), b = piece->LastParameter();
  if (inside(a) && inside(0.5 * (a + b)) && inside(b) && inside(0.25 * (3 * a + b)) && inside(0.25 * (a + 3 * b))) {
    out->push_back(piece);
    return;
  }
  const int n = 64;
  double run_start = 0.0, prev_t = a;
  bool in_run = false, prev_in = false;
  for (int k = 0; k <= n; ++k) {
    const double t = a + (b - a) * k / n;
    const bool in = inside(t);
    if (k > 0 && in != prev_in) {
      double lo = prev_t, hi = t;
      for (int it = 0; it < 50; ++it) {
        const double mid = 0.5 * (lo + hi);
        (inside(mid) == prev_in ? lo : hi) = mid;
      }
      const double cross = 0.5 * (lo + hi);
      if (in) {
        run_start = cross;
        in_run = true;
      } else if (in_run) {
        if (cross - run_start > 1e-9) out->push_back(new Geom_TrimmedCurve(piece, run_start, cross));
        in_run = false;
      }
    } else if (k == 0 && in) {
      run_start = a;
      in_run = true;
    }
    prev_in = in;
    prev_t = t;
  }
  if (in_run && b - run_start > 1e-9) out->push_back(new Geom_TrimmedCurve(piece, run_start, b));
}

}  // namespace
}  // namespace vx

using namespace vx;

extern "C" {

int VX_CURVE_offset_in_plane(int n_curves, const int* curves, const VX_VECTOR_s* origin, const VX_VECTOR_s* normal,
                             double distance, logical arcs, int clip_face, int* n_offsets, int** offsets,
                             int** sources) {
  VX_WRITE({
    need(origin);
    need(normal);
    need(n_offsets);
    need(offsets);
    need(sources);
    *n_offsets = 0;
    *offsets = nullptr;
    *sources = nullptr;
    if (n_curves < 1 || !curves) fail(VX_ERROR_bad_value);
    const gp_Dir n = unit_dir(*normal);
    const gp_Pln plane(pnt(*origin), n);
    BRepBuilderAPI_MakeWire wire;
    std::vector<TopoDS_Edge> edges;
    for (int i = 0; i < n_curves; ++i) {
      const Record& r = get(curves[i], Kind::Curve);
      const VX_INTERVAL_s iv = curve_interval(curves[i]);
      // A curve that is a straight segment offsets exactly as a line.
      Handle(Geom_Curve) basis = r.curve;
      double lo = iv.low, hi = iv.high;
      const gp_Pnt a = r.curve->Value(iv.low), b = r.curve->Value(iv.high);
      if (a.Distance(b) > kPrecision) {
        const gp_Lin line(a, gp_Dir(gp_Vec(a, b)));
        double worst = 0.0;
        for (int k = 0; k <= 16; ++k) worst = std::max(worst, line.Distance(r.curve->Value(lo + (hi - lo) * k / 16)));
        if (worst <= kOccTol) {
          basis = new Geom_Line(line);
          lo = 0.0;
          hi = a.Distance(b);
        }
      }
      BRepBuilderAPI_MakeEdge e(basis, lo, hi);
      if (!e.IsDone()) fail(VX_ERROR_general_failure);
      edges.push_back(e.Edge());
      wire.Add(e.Edge());
      if (!wire.IsDone()) fail(VX_ERROR_not_connected);
    }
    const TopoDS_Wire w = wire.Wire();
    const bool closed = w.Closed() || BRep_Tool::IsClosed(w);
    const double d = std::fabs(distance);
    // The asked side of each chain curve's middle, for an open chain.
    std::vector<gp_Pnt> beside;
    for (const TopoDS_Edge& e : edges) {
      double t0 = 0.0, t1 = 0.0;
      gp_Pnt mid;
      const gp_Vec tan = tangent_at(BRep_Tool::Curve(e, t0, t1), 0.5 * (t0 + t1), &mid);
      const gp_Vec side = gp_Vec(n).Crossed(tan).Normalized() * (distance >= 0.0 ? 1.0 : -1.0);
      beside.push_back(mid.Translated(side * d));
    }
    // A closed chain: the side normal x tangent is inside when the chain runs
    // counter-clockwise about the normal; the offset that shrinks (or grows)
    // the area is the one asked, whichever curve it starts at.
    double area = 0.0;
    bool inward = false;
    if (closed) {
      std::vector<gp_Pnt> pts;
      for (BRepTools_WireExplorer e(w); e.More(); e.Next()) edge_points(e.Current(), 32, &pts);
      area = 0.5 * polygon_area2(pts, n);
      inward = (area > 0.0) == (distance >= 0.0);
    }
    // The offset algorithm takes a closed wire counter-clockwise about the
    // plane's normal (the other way round it offsets the box's face).
    TopoDS_Wire offset_wire = w;
    if (closed && area < 0.0) {
      BRepBuilderAPI_MakeWire turned;
      for (size_t i = edges.size(); i-- > 0;) turned.Add(TopoDS::Edge(edges[i].Reversed()));
      if (!turned.IsDone()) fail(VX_ERROR_not_connected);
      offset_wire = turned.Wire();
    }
    auto on_asked_side = [&](const TopoDS_Shape& s) {
      if (d <= kOccTol) return true;
      if (closed) {
        const double a = enclosed_area(s, n);
        return inward ? a < std::fabs(area) : a > std::fabs(area);
      }
      for (const gp_Pnt& p : beside) {
        BRepExtrema_DistShapeShape ds(BRepBuilderAPI_MakeVertex(p).Vertex(), s);
        if (ds.IsDone() && ds.Value() <= 1e-5 * std::max(1.0, d) + 1e-7) return true;
      }
      return false;
    };
    // The sign the offset algorithm wants first: a closed chain running
    // counter-clockwise about the normal grows outward for a positive value.
    const double first_sign = closed && inward ? -1.0 : 1.0;
    bool found = false;
    for (double sign : {first_sign, -first_sign}) {
      try {
        BRepOffsetAPI_MakeOffset mo;
        mo.Init(BRepBuilderAPI_MakeFace(plane, -kSizeBox, kSizeBox, -kSizeBox, kSizeBox).Face(),
                arcs ? GeomAbs_Arc : GeomAbs_Intersection, !closed);
        mo.AddWire(offset_wire);
        mo.Perform(sign * d);
        if (!mo.IsDone()) continue;
        const TopoDS_Shape result = mo.Shape();
        if (!on_asked_side(result)) continue;
        found = true;
        // The offset's edges, each as a curve of its own running along the
        // wire; with a face to clip to, only their runs inside the face.
        std::vector<Handle(Geom_Curve)> raw;
        TopTools_IndexedMapOfShape result_edges;
        TopExp::MapShapes(result, TopAbs_EDGE, result_edges);
        const TopoDS_Face face =
            clip_face ? face_with_plane_curves(TopoDS::Face(get(clip_face, Kind::Face).shape)) : TopoDS_Face();
        for (int ke = 1; ke <= result_edges.Extent(); ++ke) {
          const TopoDS_Edge& edge = TopoDS::Edge(result_edges(ke));
          double t0 = 0.0, t1 = 0.0;
          Handle(Geom_Curve) c = BRep_Tool::Curve(edge, t0, t1);
          if (c.IsNull() || t1 - t0 < 1e-12) continue;
          Handle(Geom_Curve) piece = new Geom_TrimmedCurve(Handle(Geom_Curve)::DownCast(c->Copy()), t0, t1);
          if (edge.Orientation() == TopAbs_REVERSED) piece->Reverse();
          if (clip_face) clip_to_face(piece, face, &raw);
          else raw.push_back(piece);
        }
        // The source of each offset curve: the chain curve whose basis it
        // runs along at the distance (the search starts at the last source
        // and ends at the first exact one); it is turned to run that curve's
        // way.
        std::vector<Handle(Geom_Curve)> pieces;
        std::vector<double> along;
        std::vector<int> from;
        int last_src = 0;
        const size_t ne = edges.size();
        for (Handle(Geom_Curve) piece : raw) {
          int src = -1;
          double best = 1e300, at = 0.0;
          bool same = true;
          for (size_t step = 0; step < ne; ++step) {
            const size_t i = (static_cast<size_t>(std::max(last_src, 0)) + step) % ne;
            double t0 = 0.0, t1 = 0.0, foot = 0.0;
            bool runs_same = true;
            const double miss = source_miss(BRep_Tool::Curve(edges[i], t0, t1), piece, d, &foot, &runs_same);
            if (miss < best - 1e-9) {
              best = miss;
              src = static_cast<int>(i);
              at = foot;
              same = runs_same;
            }
            if (miss <= 1e-7 * std::max(1.0, d)) break;
          }
          if (best > 1e-5 * std::max(1.0, d) + 1e-7) src = -1;  // a corner arc
          if (src >= 0) last_src = src;
          if (src >= 0 && !same) piece->Reverse();
          pieces.push_back(piece);
          along.push_back(at);
          from.push_back(src);
        }
        // Pieces of one chain curve in order along it, joined into one curve;
        // a corner arc follows the curve before it.
        std::vector<int> key(from);
        for (size_t k = 0, m = key.size(); k < 2 * m; ++k)
          if (from[k % m] < 0 && key[(k + m - 1) % m] >= 0) {
            key[k % m] = key[(k + m - 1) % m];
            along[k % m] = 1e300;
          }
        std::vector<size_t> order(pieces.size());
        std::iota(order.begin(), order.end(), size_t{0});
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
          return key[a] != key[b] ? key[a] < key[b] : along[a] < along[b];
        });
        std::vector<int> tags, joined_from;
        for (size_t k = 0; k < order.size();) {
          size_t j = k + 1;
          while (j < order.size() && from[order[j]] == from[order[k]] && from[order[k]] >= 0) ++j;
          Handle(Geom_Curve) whole = pieces[order[k]];
          bool ok = true;
          if (j - k > 1) {
            GeomConvert_CompCurveToBSplineCurve join(
                GeomConvert::CurveToBSplineCurve(Handle(Geom_BoundedCurve)::DownCast(pieces[order[k]])));
            for (size_t q = k + 1; q < j && ok; ++q)
              ok = join.Add(GeomConvert::CurveToBSplineCurve(Handle(Geom_BoundedCurve)::DownCast(pieces[order[q]])),
                            1e-6);
            if (ok) whole = join.BSplineCurve();
          }
          if (ok) {
            tags.push_back(make_curve(whole));
            joined_from.push_back(from[order[k]]);
          } else {
            for (size_t q = k; q < j; ++q) {
              tags.push_back(make_curve(pieces[order[q]]));
              joined_from.push_back(from[order[q]]);
            }
          }
          k = j;
        }
        *n_offsets = static_cast<int>(tags.size());
        *offsets = copy_array(tags);
        *sources = copy_array(joined_from);
        break;
      } catch (const Standard_Failure&) {  // the offset algorithm's own failure: try the other sign
        continue;
      }
    }
    if (!found) fail(VX_ERROR_general_failure);
  });
}

}  // extern "C"
