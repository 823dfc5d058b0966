// Tolerant edges and vertices: the body's shape copied (records share
// shapes, which are never changed in place), the copy's edge and vertices
// given their precision, the body rebuilt on the copy with its tags.

#include <unordered_map>

#include "kernel.h"
#include "vxengine/vx_precision.h"

namespace vx {
namespace edge_precision {

// One shape and the precision it is to reach.
struct Raise {
  TopoDS_Shape shape;
  double precision;
};

// Fails for a precision the entity refuses; adds the entity's shapes whose
// precision is below the value (the highest value kept for a shared one).
void collect(const Record& r, Kind kind, double precision, std::vector<Raise>& raised) {
  if (!(precision > 0.0) || !std::isfinite(precision)) fail(VX_ERROR_bad_tolerance);
  if (kind == Kind::Edge) {
    const TopoDS_Edge e = TopoDS::Edge(r.shape);
    if (BRep_Tool::Degenerated(e)) fail(VX_ERROR_bad_tolerance);
    BRepAdaptor_Curve c(e);
    const double length = c.Value(c.FirstParameter()).Distance(c.Value(0.5 * (c.FirstParameter() + c.LastParameter()))) +
                          c.Value(c.LastParameter()).Distance(c.Value(0.5 * (c.FirstParameter() + c.LastParameter())));
    if (precision >= 0.5 * length) fail(VX_ERROR_bad_tolerance);
  }
  const auto add = [&](const TopoDS_Shape& s, double present) {
    if (present >= precision) return;
    for (Raise& x : raised)
      if (x.shape.IsSame(s)) {
        x.precision = std::max(x.precision, precision);
        return;
      }
    raised.push_back({s, precision});
  };
  if (kind == Kind::Edge) add(r.shape, BRep_Tool::Tolerance(TopoDS::Edge(r.shape)));
  if (kind == Kind::Vertex) add(r.shape, BRep_Tool::Tolerance(TopoDS::Vertex(r.shape)));
  else
    for (TopExp_Explorer x(r.shape, TopAbs_VERTEX); x.More(); x.Next())
      add(x.Current(), BRep_Tool::Tolerance(TopoDS::Vertex(x.Current())));
}

// One copy and one rebuild of the body for all its raised shapes; the tags
// whose precision changed.
std::vector<int> raise_body(int body, const std::vector<Raise>& raised) {
  std::vector<int> changed;
  if (raised.empty()) return changed;
  const TopoDS_Shape before = get(body, Kind::Body).shape;
  BRepBuilderAPI_Copy copy(before, false, false);
  BRep_Builder builder;
  for (const Raise& x : raised) {
    changed.push_back(tag_of_shape(x.shape));
    const TopoDS_Shape c = copy.ModifiedShape(x.shape);
    if (c.ShapeType() == TopAbs_EDGE) builder.UpdateEdge(TopoDS::Edge(c), x.precision);
    else builder.UpdateVertex(TopoDS::Vertex(c), x.precision);
  }
  TopTools_ListOfShape args;
  args.Append(before);
  BRepTools_History history(args, copy);
  rebuild_body(body, copy.Shape(), &history);
  return changed;
}

// The tags whose precision changed.
std::vector<int> raise_precision(int entity, Kind kind, double precision) {
  const Record& r = get(entity, kind);
  std::vector<Raise> raised;
  collect(r, kind, precision, raised);
  return raise_body(r.body, raised);
}

// Many edges, one rebuild per body; an edge refusing its precision is left
// as it is and listed in refused.
std::vector<int> raise_precisions(int n_edges, const int* edges, const double* precisions, std::vector<int>& refused) {
  if (n_edges < 0) fail(VX_ERROR_bad_value);
  if (n_edges > 0) {
    need(edges);
    need(precisions);
  }
  std::vector<std::pair<int, std::vector<Raise>>> bodies;  // in first-seen order
  for (int i = 0; i < n_edges; ++i) {
    const Record& r = get(edges[i], Kind::Edge);
    auto it = std::find_if(bodies.begin(), bodies.end(), [&](const auto& b) { return b.first == r.body; });
    if (it == bodies.end()) it = bodies.insert(bodies.end(), {r.body, {}});
    std::vector<Raise> one;
    try {
      collect(r, Kind::Edge, precisions[i], one);
    } catch (const Failure& f) {
      if (f.code != VX_ERROR_bad_tolerance) throw;
      refused.push_back(edges[i]);
      continue;
    }
    for (const Raise& x : one) {
      auto same = std::find_if(it->second.begin(), it->second.end(), [&](const Raise& y) { return y.shape.IsSame(x.shape); });
      if (same == it->second.end()) it->second.push_back(x);
      else same->precision = std::max(same->precision, x.precision);
    }
  }
  std::vector<int> changed;
  for (const auto& [body, raised] : bodies) {
    const std::vector<int> c = raise_body(body, raised);
    changed.insert(changed.end(), c.begin(), c.end());
  }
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

int VX_EDGE_set_precisions(int n_edges, const int* edges, const double* precisions, int* n_changed, int** changed,
                           int* n_refused, int** refused) {
  VX_WRITE({
    need(n_changed);
    need(changed);
    need(n_refused);
    need(refused);
    *n_changed = *n_refused = 0;
    *changed = *refused = nullptr;
    std::vector<int> not_raised;
    const std::vector<int> raised = edge_precision::raise_precisions(n_edges, edges, precisions, not_raised);
    put_tags(raised, n_changed, changed);
    put_tags(not_raised, n_refused, refused);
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
