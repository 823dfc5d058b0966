// Small queries of entities, edge ends and points on curves.

#include <GeomAPI_ProjectPointOnCurve.hxx>

#include "kernel.h"
#include "vxengine/vx_patch_queries.h"

using namespace vx;

extern "C" {

// A tag that finds no record answers false instead of raising an error, as do topology and
// transforms.
int VX_ENTITY_is_geom(int entity, logical* is_geom) {
  VX_READ({
    need(is_geom);
    *is_geom = false;
    const Record* r = find(entity);
    *is_geom = r && (r->kind == Kind::Curve || r->kind == Kind::Surface || r->kind == Kind::Point);
  });
}

// Index 0 is the end at the lower parameter, index 1 the upper. Both tangents follow increasing
// parameter, so the first points into the edge and the second out of it.
int VX_EDGE_find_end_tangents(int edge, VX_VECTOR_s points[2], VX_VECTOR_s tangents[2]) {
  VX_READ({
    need(points);
    need(tangents);
    // The edge's own sense is its curve's (as VX_EDGE_ask_geometry gives it).
    const TopoDS_Edge e = TopoDS::Edge(get(edge, Kind::Edge).shape.Oriented(TopAbs_FORWARD));
    if (BRep_Tool::Degenerated(e) || !BRep_Tool::IsGeometric(e)) fail(VX_ERROR_no_geometry);
    BRepAdaptor_Curve c(e);
    const double ends[2] = {c.FirstParameter(), c.LastParameter()};
    for (int i = 0; i < 2; ++i) {
      gp_Pnt p;
      gp_Vec d;
      c.D1(ends[i], p, d);
      // gp_Dir raises on a zero-length vector, so a vanishing derivative is refused first; at the
      // second end, the first end's results are already written.
      if (d.Magnitude() <= gp::Resolution()) fail(VX_ERROR_general_failure);
      points[i] = out(p);
      tangents[i] = out(gp_Dir(d));
    }
  });
}

// Takes the nearest projection within the curve's interval. A point 0.001 off the curve is not
// found and leaves *t at 0.0, which can also be a valid parameter.
int VX_CURVE_parameterise_vector(int curve, const VX_VECTOR_s* point, double* t) {
  VX_READ({
    need(point);
    need(t);
    *t = 0.0;
    const Handle(Geom_Curve) c = curve_of(curve);
    const VX_INTERVAL_s range = curve_interval(curve);
    GeomAPI_ProjectPointOnCurve project(pnt(*point), c, range.low, range.high);
    if (project.NbPoints() < 1 || project.LowerDistance() > 1e-6) fail(VX_ERROR_not_found);
    *t = project.LowerDistanceParameter();
  });
}

}  // extern "C"
