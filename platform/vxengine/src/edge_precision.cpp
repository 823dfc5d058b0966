// Tolerant edges and vertices: the body's shape copied (records share
// shapes, which are never changed in place), the copy's edge and vertices
// given their precision, the body rebuilt on the copy with its tags.

#include <unordered_map>

#include "kernel.h"
#include "vxengine/vx_precision.h"

namespace vx {
namespace edge_precision {

// The tags whose precision changed.
std::vector<int> raise_precision(int entity, Kind kind, double precision) {
  const Record& r = get(entity, kind);
  if (!(precision > 0.0) || !std::isfinite(precision)) fail(VX_ERROR_bad_tolerance);
  const int body = r.body;
  const TopoDS_Shape before = get(body, Kind::Body).shape;
  if (kind == Kind::Edge) {
    const TopoDS_Edge e = TopoDS::Edge(r.shape);
    if (BRep_Tool::Degenerated(e)) fail(VX_ERROR_bad_tolerance);
    BRepAdaptor_Curve c(e);
    const double length = c.Value(c.FirstParameter()).Distance(c.Value(0.5 * (c.FirstParameter() + c.LastParameter()))) +
                          c.Value(c.LastParameter()).Distance(c.Value(0.5 * (c.FirstParameter() + c.LastParameter())));
    if (precision >= 0.5 * length) fail(VX_ERROR_bad_tolerance);
  }
  std::vector<TopoDS_Shape> raised;
  if (kind == Kind::Edge && BRep_Tool::Tolerance(TopoDS::Edge(r.shape)) < precision) raised.push_back(r.shape);
  const std::vector<TopoDS_Shape> vertices = [&] {
    std::vector<TopoDS_Shape> v;
    if (kind == Kind::Vertex) v.push_back(r.shape);
    else
      for (TopExp_Explorer x(r.shape, TopAbs_VERTEX); x.More(); x.Next()) v.push_back(x.Current());
    return v;
  }();
  for (const TopoDS_Shape& v : vertices)
    if (BRep_Tool::Tolerance(TopoDS::Vertex(v)) < precision &&
        std::none_of(raised.begin(), raised.end(), [&](const TopoDS_Shape& s) { return s.IsSame(v); }))
      raised.push_back(v);
  std::vector<int> changed;
  if (raised.empty()) return changed;
  BRepBuilderAPI_Copy copy(before, false, false);
  BRep_Builder builder;
  for (const TopoDS_Shape& s : raised) {
    changed.push_back(tag_of_shape(s));
    const TopoDS_Shape c = copy.ModifiedShape(s);
    if (c.ShapeType() == TopAbs_EDGE) builder.UpdateEdge(TopoDS::Edge(c), precision);
    else builder.UpdateVertex(TopoDS::Vertex(c), precision);
  }
  TopTools_ListOfShape args;
  args.Append(before);
  BRepTools_History history(args, copy);
  rebuild_body(body, copy.Shape(), &history);
  return changed;
}

std::unordered_map<int, int>& nominal_states() {
  static std::unordered_map<int, int> states;
  return states;
}

}  // namespace edge_precision
}  // namespace vx

using namespace vx;

extern "C" {

int VX_EDGE_set_precision(int edge, double precision, int* n_changed, int** changed) {
  VX_WRITE({
    need(n_changed);
    need(changed);
    *n_changed = 0;
    *changed = nullptr;
    put_tags(edge_precision::raise_precision(edge, Kind::Edge, precision), n_changed, changed);
  });
}

int VX_EDGE_set_precision_2(int edge, double precision, const VX_EDGE_set_precision_2_o_s* options) {
  VX_WRITE({
    if (options && options->o_t_version != 2) fail(VX_ERROR_bad_value);
    edge_precision::raise_precision(edge, Kind::Edge, precision);
  });
}

int VX_VERTEX_set_precision(int vertex, double precision) {
  VX_WRITE({ edge_precision::raise_precision(vertex, Kind::Vertex, precision); });
}

int VX_BODY_set_curve_nmnl_state(int body, int state) {
  VX_WRITE({
    get(body, Kind::Body);
    if (state != VX_BODY_curve_nmnl_state_off_c && state != VX_BODY_curve_nmnl_state_on_c) fail(VX_ERROR_bad_value);
    edge_precision::nominal_states()[body] = state;
  });
}

int VX_BODY_ask_curve_nmnl_state(int body, int* state) {
  VX_READ({
    need(state);
    *state = VX_BODY_curve_nmnl_state_off_c;
    get(body, Kind::Body);
    auto it = edge_precision::nominal_states().find(body);
    if (it != edge_precision::nominal_states().end()) *state = it->second;
  });
}

}  // extern "C"
