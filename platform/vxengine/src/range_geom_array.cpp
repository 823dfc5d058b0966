// Range of a topology against each of an array of geometries, keeping the
// nearest or the largest of the nearest distances.

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepExtrema_DistShapeShape.hxx>

#include "kernel.h"
#include "vxengine/vx_range_array.h"

namespace vx {
namespace {

// Wraps each geometry in a vertex, edge or face cut to its stored bounds, so that the general
// distance between shapes can measure it against the topology. The entry point clears its outputs,
// measures the geometries in the order given and rewrites both ends of the range whenever one
// beats the best so far. The upper bound is judged after the loop, against the kept distance, and
// the range stays filled even when it is exceeded.
TopoDS_Shape shape_of(const Record& r) {
  if (!r.point.IsNull()) return BRepBuilderAPI_MakeVertex(r.point->Pnt()).Vertex();
  if (!r.curve.IsNull()) {
    BRepBuilderAPI_MakeEdge me(r.curve, r.bound[0], r.bound[1]);
    if (!me.IsDone()) fail(VX_ERROR_general_failure);
    return me.Edge();
  }
  if (!r.surf.IsNull()) {
    // The record keeps low u, low v, high u, high v, while the face maker takes both u limits
    // before both v limits, hence the order 0, 2, 1, 3.
    BRepBuilderAPI_MakeFace mf(r.surf, r.bound[0], r.bound[2], r.bound[1], r.bound[3], kOccTol);
    if (!mf.IsDone()) fail(VX_ERROR_general_failure);
    return mf.Face();
  }
  fail(VX_ERROR_wrong_class);
}

}  // namespace
}  // namespace vx

using namespace vx;

int VX_TOPOL_range_geom_array(int topol, int n_geoms, const int* geoms, const VX_range_o_s* options, int* result,
                              VX_range_r_s* range) {
  VX_READ({
    need(result);
    need(range);
    *result = VX_range_result_no_result_c;
    *range = VX_range_r_s{};
    if (n_geoms < 1 || !geoms) fail(VX_ERROR_bad_value);
    const Record& t = get(topol);
    if (t.kind != Kind::Body && t.kind != Kind::Face && t.kind != Kind::Edge && t.kind != Kind::Vertex &&
        t.kind != Kind::Shell)
      fail(VX_ERROR_wrong_class);
    const bool largest = options && options->range_type == VX_range_type_maximum_c;
    double best = largest ? -1.0 : 1e300;
    for (int i = 0; i < n_geoms; ++i) {
      const Record& g = get(geoms[i]);
      if (g.kind != Kind::Point && g.kind != Kind::Curve && g.kind != Kind::Surface) fail(VX_ERROR_wrong_class);
      BRepExtrema_DistShapeShape d;
      d.LoadS1(t.shape);
      d.LoadS2(shape_of(g));
      d.Perform();
      if (!d.IsDone() || d.NbSolution() < 1) fail(VX_ERROR_not_found);
      const double dist = d.Value();
      // The first of equal distances wins.
      if (largest ? !(dist > best + kPrecision) : !(dist < best - kPrecision)) continue;
      // For a minimum, distances 5, 3, 3 keep the second geometry, as the last 3 is not below 3 -
      // kPrecision. For a maximum the start of -1 lets a distance of 0 be taken.
      best = dist;
      range->distance = dist;
      VX_range_end_s& a = range->end[0];
      a = VX_range_end_s{};
      a.vector = out(d.PointOnShape1(1));
      const TopoDS_Shape support = d.SupportOnShape1(1);
      a.entity = a.entity_2 = tag_of_shape(support);
      // A support without a tag of its own is reported as the topology asked about.
      if (a.entity == 0) a.entity = a.entity_2 = topol;
      // A nearest point on a vertex matches neither case and keeps the zeros set above.
      if (d.SupportTypeShape1(1) == BRepExtrema_IsInFace) d.ParOnFaceS1(1, a.parameters[0], a.parameters[1]);
      if (d.SupportTypeShape1(1) == BRepExtrema_IsOnEdge) d.ParOnEdgeS1(1, a.parameters[0]);
      VX_range_end_s& b = range->end[1];
      b = VX_range_end_s{};
      b.vector = out(d.PointOnShape2(1));
      b.entity = b.entity_2 = geoms[i];
    }
    *result = options && options->have_upper_bound && best > options->upper_bound ? VX_range_result_not_in_bound_c
                                                                                    : VX_range_result_found_c;
  });
}
