// Planar sheets bounded by loops of curves.

#include <BRepCheck_Analyzer.hxx>
#include <BRepLib_FindSurface.hxx>
#include <gp_Pln.hxx>

#include "kernel.h"
#include "vxengine/vx_wire.h"

using namespace vx;

namespace {

// Sampling density shared by two uses of the same points: the largest distance from the found
// plane, and the signed area that ranks and orients the loops. Both are therefore measured at
// samples, not exactly.
constexpr int kSamplesPerCurve = 32;

// One curve trimmed to its interval. `start` and `end` always follow rising parameter and are
// never swapped; `reversed` alone says that the loop runs from `end` to `start`, so readers must
// test it before using either point.
struct Piece {
  Handle(Geom_Curve) curve;
  VX_INTERVAL_s interval{};
  gp_Pnt start, end;
  bool reversed = false;
};

// The pieces of one loop turned so that each starts where the one before
// ends; VX_ERROR_open_loop when they do not chain round.
void chain_loop(std::vector<Piece>& loop, double tol) {
  const auto near = [tol](const gp_Pnt& a, const gp_Pnt& b) { return a.Distance(b) <= tol; };
  // Head and tail are taken in running order, so for a reversed piece the head is the point at the
  // high parameter.
  const auto head = [](const Piece& p) { return p.reversed ? p.end : p.start; };
  const auto tail = [](const Piece& p) { return p.reversed ? p.start : p.end; };
  if (loop.size() > 1) {
    const Piece& next = loop[1];
    // The first piece has no predecessor to fix its direction, so it is turned to make its tail
    // meet either end of the second. A loop of one piece skips this and stays forward.
    if (near(loop[0].end, next.start) || near(loop[0].end, next.end))
      loop[0].reversed = false;
    else if (near(loop[0].start, next.start) || near(loop[0].start, next.end))
      loop[0].reversed = true;
    else
      fail(VX_ERROR_open_loop);
  }
  gp_Pnt reached = tail(loop[0]);
  for (size_t i = 1; i < loop.size(); ++i) {
    // Forward is tried first, so a piece with both ends within tolerance of the reached point
    // stays forward.
    if (near(loop[i].start, reached))
      loop[i].reversed = false;
    else if (near(loop[i].end, reached))
      loop[i].reversed = true;
    else
      fail(VX_ERROR_open_loop);
    reached = tail(loop[i]);
  }
  // Closes the chain, and is the only test a single piece gets: a full circle passes, an open arc
  // fails.
  if (!near(reached, head(loop[0]))) fail(VX_ERROR_open_loop);
}

// The wire of a chained loop: consecutive edges share their vertex.
TopoDS_Wire loop_wire(const std::vector<Piece>& loop) {
  BRep_Builder bb;
  std::vector<TopoDS_Vertex> joints;
  for (const Piece& p : loop) {
    // Joint i lies exactly at the running start of piece i; the piece before may end up to the
    // chaining tolerance away from it.
    const gp_Pnt at = p.reversed ? p.end : p.start;
    joints.push_back(BRepBuilderAPI_MakeVertex(at));
  }
  TopoDS_Wire wire;
  bb.MakeWire(wire);
  for (size_t i = 0; i < loop.size(); ++i) {
    const Piece& p = loop[i];
    const TopoDS_Vertex& from = joints[i];
    // The modulo brings the last piece back to joint 0. With a single piece, `from` and `to` are
    // the same vertex.
    const TopoDS_Vertex& to = joints[(i + 1) % joints.size()];
    const gp_Pnt far_end = p.reversed ? p.start : p.end;
    // Widens the joint to cover the gap to this piece's end, with one percent to spare: a gap of
    // 5e-7 asks for 5.05e-7. This comes before the edge is made, because the edge builder rejects
    // a vertex that does not reach the curve's end.
    bb.UpdateVertex(to, std::max(BRep_Tool::Tolerance(to), BRep_Tool::Pnt(to).Distance(far_end) * 1.01));
    // The edge is built along rising parameter, so a reversed piece has its running end at the low
    // vertex; reversing the finished edge restores the loop's direction.
    TopoDS_Vertex lo = p.reversed ? to : from, hi = p.reversed ? from : to;
    BRepBuilderAPI_MakeEdge me(p.curve, lo, hi, p.interval.low, p.interval.high);
    if (!me.IsDone()) fail(VX_ERROR_bad_value);
    TopoDS_Edge edge = me.Edge();
    if (p.reversed) edge.Reverse();
    bb.Add(wire, edge);
  }
  wire.Closed(true);
  return wire;
}

// Points along the loop in its running order.
std::vector<gp_Pnt> loop_samples(const std::vector<Piece>& loop) {
  std::vector<gp_Pnt> points;
  for (const Piece& p : loop)
    for (int j = 0; j < kSamplesPerCurve; ++j) {
      // The fraction stops at 31/32, since the piece's end is the next piece's first sample. On an
      // interval of 0 to 2, j = 8 gives 0.5 forward and 1.5 reversed.
      const double f = static_cast<double>(j) / kSamplesPerCurve;
      const double t = p.reversed ? p.interval.high - f * (p.interval.high - p.interval.low)
                                  : p.interval.low + f * (p.interval.high - p.interval.low);
      points.push_back(p.curve->Value(t));
    }
  return points;
}

// Area the points enclose about the plane's normal (anticlockwise positive).
double signed_area(const std::vector<gp_Pnt>& points, const gp_Pln& plane) {
  const gp_Ax3& a = plane.Position();
  const gp_Pnt& o = a.Location();
  double area = 0.0;
  for (size_t i = 0; i < points.size(); ++i) {
    const gp_Vec p(o, points[i]), q(o, points[(i + 1) % points.size()]);
    const double px = p.Dot(a.XDirection()), py = p.Dot(a.YDirection());
    const double qx = q.Dot(a.XDirection()), qy = q.Dot(a.YDirection());
    // Shoelace sum in the plane's own axes, which drops any offset along the normal. The unit
    // square taken anticlockwise gives 0 + 1 + 1 + 0, halved to 1.
    area += px * qy - qx * py;
  }
  return 0.5 * area;
}

}  // namespace

extern "C" {

// Chains each loop, builds its wire, finds one plane for all of them, then takes the loop of
// largest absolute area as the outer boundary and the rest as holes, whatever order the caller
// gave.
int VX_CURVE_make_sheet_planar(int n, const int* curves, const VX_INTERVAL_s* intervals, int n_loops,
                               const int* loop_starts, double tolerance, int* body, int* face) {
  // `loop_starts` holds n_loops + 1 rising offsets: {0, 4, 5} gives curves 0 to 3 to the first
  // loop and curve 4 to the second. Strict growth leaves no loop empty, which `chain_loop` relies
  // on when it reads the first piece.
  VX_WRITE({
    need(body);
    *body = 0;
    if (face) *face = 0;
    if (n < 1 || !curves || n_loops < 1 || !loop_starts) fail(VX_ERROR_bad_value);
    if (loop_starts[0] != 0 || loop_starts[n_loops] != n) fail(VX_ERROR_bad_value);
    for (int k = 0; k < n_loops; ++k)
      if (loop_starts[k + 1] <= loop_starts[k]) fail(VX_ERROR_bad_value);
    const double tol = tolerance > 0.0 ? tolerance : 1e-6;
    std::vector<std::vector<Piece>> loops(static_cast<size_t>(n_loops));
    for (int k = 0; k < n_loops; ++k)
      for (int i = loop_starts[k]; i < loop_starts[k + 1]; ++i) {
        Piece p;
        p.curve = Handle(Geom_Curve)::DownCast(curve_of(curves[i])->Copy());
        p.interval = intervals ? intervals[i] : curve_interval(curves[i]);
        // Written as a negation so that a NaN bound is refused along with an empty or backward
        // interval.
        if (!(p.interval.high > p.interval.low)) fail(VX_ERROR_bad_value);
        p.start = p.curve->Value(p.interval.low);
        p.end = p.curve->Value(p.interval.high);
        loops[static_cast<size_t>(k)].push_back(p);
      }
    for (std::vector<Piece>& loop : loops) chain_loop(loop, tol);
    // The common plane of all loops.
    BRep_Builder bb;
    TopoDS_Compound all;
    bb.MakeCompound(all);
    std::vector<TopoDS_Wire> wires;
    for (const std::vector<Piece>& loop : loops) {
      // Wires are stored in loop order, as the areas are later, so one index serves both.
      wires.push_back(loop_wire(loop));
      bb.Add(all, wires.back());
    }
    BRepLib_FindSurface find(all, tol, true, true);
    if (!find.Found()) fail(VX_ERROR_not_planar);
    const Handle(Geom_Plane) found = Handle(Geom_Plane)::DownCast(find.Surface());
    if (found.IsNull()) fail(VX_ERROR_not_planar);
    gp_Pln plane = found->Pln();
    double deviation = 0.0;
    std::vector<double> areas;
    for (const std::vector<Piece>& loop : loops) {
      const std::vector<gp_Pnt> samples = loop_samples(loop);
      for (const gp_Pnt& s : samples) deviation = std::max(deviation, plane.Distance(s));
      areas.push_back(signed_area(samples, plane));
    }
    if (deviation > tol) fail(VX_ERROR_not_planar);
    size_t outer = 0;
    for (size_t k = 1; k < areas.size(); ++k)
      if (std::fabs(areas[k]) > std::fabs(areas[outer])) outer = k;
    if (areas[outer] < 0.0) {
      // Flipping the normal changes the sense of every loop, so all areas change sign without
      // resampling: {-4, 1} becomes {4, -1}.
      plane.SetAxis(plane.Axis().Reversed());
      for (double& a : areas) a = -a;
    }
    // The outer loop anticlockwise, the holes clockwise about the normal.
    const auto turned = [&](size_t k, bool anticlockwise) {
      const bool is_anticlockwise = areas[k] > 0.0;
      return is_anticlockwise == anticlockwise ? wires[k] : TopoDS::Wire(wires[k].Reversed());
    };
    BRepBuilderAPI_MakeFace mf(plane, turned(outer, true), true);
    if (!mf.IsDone()) fail(VX_ERROR_general_failure);
    for (size_t k = 0; k < wires.size(); ++k)
      if (k != outer) mf.Add(turned(k, false));
    if (!mf.IsDone()) fail(VX_ERROR_general_failure);
    TopoDS_Face made = mf.Face();
    // Edges within the tolerance of the plane, not on it.
    for (TopExp_Explorer e(made, TopAbs_EDGE); e.More(); e.Next())
      bb.UpdateEdge(TopoDS::Edge(e.Current()), std::max(BRep_Tool::Tolerance(TopoDS::Edge(e.Current())),
                                                        deviation * 1.01 + kOccTol));
    if (!BRepCheck_Analyzer(made).IsValid()) fail(VX_ERROR_general_failure);
    // A hole must lie inside the outer loop and away from the other holes.
    double hole_area = 0.0;
    for (size_t k = 0; k < areas.size(); ++k)
      if (k != outer) hole_area += std::fabs(areas[k]);
    if (hole_area >= std::fabs(areas[outer])) fail(VX_ERROR_general_failure);
    TopoDS_Shell shell;
    bb.MakeShell(shell);
    bb.Add(shell, made);
    *body = make_body(shell);
    if (face) *face = tag_of_shape(made);
  });
}

}  // extern "C"
