// Edges of a curve: the edges sharing its geometry.

#include <vector>

#include "kernel.h"
#include "vxengine/vx_curve_edges.h"

// Scans all entities on every call; a curve without edges gives a count of zero.
extern "C" int VX_CURVE_ask_edges(int curve, int* n_edges, int** edges) {
  VX_READ({
    using namespace vx;
    need(n_edges);
    need(edges);
    *n_edges = 0;
    *edges = nullptr;
    const Handle(Geom_Curve) geometry = get(curve, Kind::Curve).curve;
    std::vector<int> found;
    for_each_entity([&](int tag, const Record& r) {
      if (r.kind != Kind::Edge) return;
      double f = 0, l = 0;
      const Handle(Geom_Curve) c = BRep_Tool::Curve(TopoDS::Edge(r.shape), f, l);
      // Handles compare by identity, not shape. BRep_Tool::Curve returns a transformed copy for an
      // edge with a location, so such an edge can match only by tag.
      if (!c.IsNull() && (c == geometry || r.geom_tag == curve)) found.push_back(tag);
    });
    put_tags(found, n_edges, edges);
  });
}
