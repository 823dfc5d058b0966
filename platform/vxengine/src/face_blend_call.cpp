// The face blend's call: its options checked, the blend surface made (the
// caller's, the constant ball or the ball rolled station by station), then
// the walls trimmed and sewn or the sheet made alone, and the results with
// their sources.

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepAdaptor_Curve.hxx>
#include <BRepTools.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>

#include <set>

#include "face_blend_internal.h"
#include "kernel.h"
#include "vxengine/vx_face_blend.h"

namespace vx {
namespace face_blend_call {

using fblend::CutBox;
using fblend::Fault;
using fblend::Made;
using fblend::Outcome;
using fblend::Side;

// Wall faces of a side a point lies on (within the distance).
std::vector<int> FacesAt(const Side& side, const gp_Pnt& p, double distance) {
  std::vector<int> out;
  for (int f : side.faces) {
    const TopoDS_Face& face = TopoDS::Face(get(f).shape);
    GeomAPI_ProjectPointOnSurf foot(p, BRep_Tool::Surface(face));
    if (foot.NbPoints() == 0 || foot.LowerDistance() > distance) continue;
    double u = 0, v = 0;
    foot.LowerDistanceParameters(u, v);
    const TopAbs_State st = classify_uv(f, gp_Pnt2d(u, v));
    if (st == TopAbs_IN || st == TopAbs_ON) out.push_back(f);
  }
  return out;
}

// Along a contact end of the surface's box: the run (along its other
// parameter) that lies in the side's faces, and the faces it meets.
bool ContactRun(const Handle(Geom_Surface)& surface, const CutBox& cut, int k, const Side& side, double tolerance,
                double run[2], std::vector<int>* faces) {
  const auto [dir, end] = cut.contacts[k].front();
  const double t = cut.box[dir + 2 * end], lo = cut.box[1 - dir], hi = cut.box[3 - dir];
  auto on = [&](double a) {
    const gp_Pnt p = dir == 0 ? surface->Value(t, a) : surface->Value(a, t);
    return FacesAt(side, p, 10 * tolerance);
  };
  constexpr int kSamples = 65;
  int first = -1, last = -1;
  for (int i = 0; i < kSamples; ++i) {
    const std::vector<int> at = on(lo + (hi - lo) * i / (kSamples - 1));
    if (at.empty()) continue;
    if (first < 0) first = i;
    last = i;
    for (int f : at)
      if (std::find(faces->begin(), faces->end(), f) == faces->end()) faces->push_back(f);
  }
  if (first < 0 || first == last) return false;
  // Each end of the run to where the contact leaves the faces.
  auto edge_of = [&](int in, int out) {
    double a = lo + (hi - lo) * in / (kSamples - 1), b = lo + (hi - lo) * out / (kSamples - 1);
    for (int i = 0; i < 50 && std::fabs(b - a) > 1e-12 * (1.0 + std::fabs(a)); ++i) {
      const double m = 0.5 * (a + b);
      (on(m).empty() ? b : a) = m;
    }
    return a;
  };
  run[0] = first > 0 ? edge_of(first, first - 1) : lo;
  run[1] = last < kSamples - 1 ? edge_of(last, last + 1) : hi;
  return run[0] < run[1];
}

// The sheet alone cut across to the shorter (17420) or longer (17421) of the
// two contact runs. A runout
// lets the short sheet run on past the shorter run by the size over the tan
// of its angle, as far as the longer one.
Made UntrimmedSheet(const Handle(Geom_Surface)& surface, const CutBox& cut, Side sides[2], int trim, bool runout,
                    double runout_length, double tolerance) {
  double runs[2][2];
  std::vector<int> walls;
  for (int k = 0; k < 2; ++k) {
    if (cut.contacts[k].size() != 1) throw Fault{VX_fxf_fault_unknown_c, {}};
    if (!ContactRun(surface, cut, k, sides[k], tolerance, runs[k], &walls)) throw Fault{VX_fxf_fault_wall_c, sides[k].faces};
  }
  const int along = 1 - cut.contacts[0].front().first;
  double box[4] = {cut.box[0], cut.box[1], cut.box[2], cut.box[3]};
  {
    const bool shorter = trim == VX_blend_trim_short_c;
    double lo = shorter ? std::max(runs[0][0], runs[1][0]) : std::min(runs[0][0], runs[1][0]);
    double hi = shorter ? std::min(runs[0][1], runs[1][1]) : std::max(runs[0][1], runs[1][1]);
    if (shorter && runout) {
      // The run-out length in the surface's parameter, from the speed there.
      gp_Pnt p;
      gp_Vec d[2];
      const double mid[2] = {0.5 * (box[0] + box[2]), 0.5 * (box[1] + box[3])};
      surface->D1(mid[0], mid[1], p, d[0], d[1]);
      const double step = runout_length / std::max(d[along].Magnitude(), 1e-300);
      lo = std::max(lo - step, std::min(runs[0][0], runs[1][0]));
      hi = std::min(hi + step, std::max(runs[0][1], runs[1][1]));
    }
    if (!(hi > lo)) throw Fault{VX_fxf_fault_insufficient_c, {}};
    box[along] = lo;
    box[along + 2] = hi;
  }
  BRepBuilderAPI_MakeFace mf(surface, box[0], box[2], box[1], box[3], tolerance);
  if (!mf.IsDone()) throw Fault{VX_fxf_fault_insufficient_c, {}};
  Made made;
  made.faces.push_back(mf.Face());
  made.walls.push_back(walls);
  return made;
}

// Whether every wall body is an open sheet (no solid; a free edge).
// The edge of the body whose middle lies on the given edge (the tag given
// when none does).
int EdgeAlong(int body, const TopoDS_Shape& edge, int otherwise) {
  const double tolerance = 10 * BRep_Tool::Tolerance(TopoDS::Edge(edge));
  for (TopExp_Explorer e(get(body).shape, TopAbs_EDGE); e.More(); e.Next()) {
    const TopoDS_Edge& candidate = TopoDS::Edge(e.Current());
    if (BRep_Tool::Degenerated(candidate)) continue;
    BRepAdaptor_Curve c(candidate);
    const gp_Pnt mid = c.Value(0.5 * (c.FirstParameter() + c.LastParameter()));
    BRepExtrema_DistShapeShape d(BRepBuilderAPI_MakeVertex(mid).Vertex(), edge);
    if (d.IsDone() && d.NbSolution() > 0 && d.Value() <= tolerance) return tag_of_shape(candidate);
  }
  return otherwise;
}

bool OpenSheets(const std::vector<int>& bodies) {
  for (int b : bodies) {
    const TopoDS_Shape& s = get(b).shape;
    if (TopExp_Explorer(s, TopAbs_SOLID).More()) return false;
    TopTools_IndexedDataMapOfShapeListOfShape edge_faces;
    TopExp::MapShapesAndAncestors(s, TopAbs_EDGE, TopAbs_FACE, edge_faces);
    bool free = false;
    for (int i = 1; i <= edge_faces.Extent() && !free; ++i) free = edge_faces(i).Extent() == 1;
    if (!free) return false;
  }
  return true;
}

// The sheet over open sheet walls ends where the walls do: across where the
// shorter of the two contact runs ends (no face of the walls closes it off
// there).
void ToWallsEnds(const Handle(Geom_Surface)& surface, const CutBox& cut, Side sides[2], Made* made,
                 double tolerance) {
  if (cut.contacts[0].size() != 1 || cut.contacts[1].size() != 1) return;
  double runs[2][2];
  std::vector<int> walls;
  for (int k = 0; k < 2; ++k)
    if (!ContactRun(surface, cut, k, sides[k], tolerance, runs[k], &walls)) return;
  const int along = 1 - cut.contacts[0].front().first;
  const double lo = std::max(runs[0][0], runs[1][0]), hi = std::min(runs[0][1], runs[1][1]);
  if (!(hi > lo)) throw Fault{VX_fxf_fault_insufficient_c, {}};
  fblend::CutToRun(surface, along, lo, hi, &made->faces, &made->walls, tolerance);
}

// Sewn into open sheet walls the blend ends where the walls do: the cuts
// across it, in the planes of its sections, where the shorter of the two
// contact runs ends. None when the runs are not found.
std::vector<fblend::Limit> WallsEndLimits(const Handle(Geom_Surface)& surface, const CutBox& cut, Side sides[2],
                                          double tolerance) {
  if (cut.contacts[0].size() != 1 || cut.contacts[1].size() != 1) return {};
  double runs[2][2];
  std::vector<int> walls;
  for (int k = 0; k < 2; ++k)
    if (!ContactRun(surface, cut, k, sides[k], tolerance, runs[k], &walls)) return {};
  const int along = 1 - cut.contacts[0].front().first;
  const double ends[2] = {std::max(runs[0][0], runs[1][0]), std::min(runs[0][1], runs[1][1])};
  if (!(ends[1] > ends[0])) throw Fault{VX_fxf_fault_insufficient_c, {}};
  const double across[2] = {cut.box[1 - along], cut.box[3 - along]};
  auto at = [&](double t, double c) { return along == 0 ? surface->Value(t, c) : surface->Value(c, t); };
  const gp_Pnt inside = at(0.5 * (ends[0] + ends[1]), 0.5 * (across[0] + across[1]));
  std::vector<fblend::Limit> limits;
  for (const double t : ends) {
    // Nothing to cut where the run goes to the surface's end.
    if (t <= cut.box[along] + 1e-12 || t >= cut.box[along + 2] - 1e-12) continue;
    gp_Pnt p[3];
    for (int i = 0; i < 3; ++i) p[i] = at(t, across[0] + (across[1] - across[0]) * i / 2.0);
    gp_Vec n = gp_Vec(p[0], p[1]) ^ gp_Vec(p[0], p[2]);
    if (n.Magnitude() < 1e-300) throw Fault{VX_fxf_fault_unknown_c, {}};
    n.Normalize();
    if (gp_Vec(p[1], inside).Dot(n) < 0) n.Reverse();
    const gp_Pnt o = p[1];
    const double size = 2.0 * o.Distance(inside) + 1.0;
    limits.push_back({BRepBuilderAPI_MakeFace(gp_Pln(o, gp_Dir(n)), -size, size, -size, size).Face(),
                      [o, n](const gp_Pnt& q) { return gp_Vec(o, q).Dot(n) > 0.0; }, VX_fxf_fault_insufficient_c});
  }
  return limits;
}

// Two faces of a side meet smoothly where their normals turn by no more
// than this: the set sharp-edge angle's supplement, else half a degree.
double SmoothAngle(const VX_FACE_make_blend_o_s& o) {
  return o.angle_set && o.angle > 0.0 && o.angle < M_PI ? M_PI - o.angle : 0.00872664625997164;
}

// New entities go into a given partition while it lives; the current one
// comes back after.
class PartitionFor {
 public:
  explicit PartitionFor(int partition) : was_(current_partition()) {
    if (partition) set_current_partition(partition);
  }
  ~PartitionFor() { set_current_partition(was_); }
  PartitionFor(const PartitionFor&) = delete;
  PartitionFor& operator=(const PartitionFor&) = delete;

 private:
  int was_;
};

// The blend faces of a worked-out result and the wall faces each meets.
Made FacesOf(const Outcome& outcome, Side sides[2], const std::vector<int>& bodies) {
  Made made;
  for (TopExp_Explorer f(outcome.result, TopAbs_FACE); f.More(); f.Next())
    if (BRep_Tool::Surface(TopoDS::Face(f.Current())) == outcome.blend_surface)
      made.faces.push_back(TopoDS::Face(f.Current()));
  if (made.faces.empty()) fail(VX_ERROR_general_failure);
  TopTools_IndexedDataMapOfShapeListOfShape edge_faces;
  TopExp::MapShapesAndAncestors(outcome.result, TopAbs_EDGE, TopAbs_FACE, edge_faces);
  std::set<int> wall_tags;
  for (int k = 0; k < 2; ++k) wall_tags.insert(sides[k].faces.begin(), sides[k].faces.end());
  // The wall face a face of the result came from.
  auto original_of = [&](const TopoDS_Shape& f) {
    for (int b : bodies)
      for (TopExp_Explorer w(get(b).shape, TopAbs_FACE); w.More(); w.Next()) {
        const int t = tag_of_shape(w.Current());
        if (!wall_tags.count(t)) continue;
        if (w.Current().IsSame(f)) return t;
        for (const TopoDS_Shape& m : outcome.history.Modified(w.Current()))
          if (m.IsSame(f)) return t;
      }
    return 0;
  };
  for (const TopoDS_Face& face : made.faces) {
    std::vector<int> around;
    for (TopExp_Explorer e(face, TopAbs_EDGE); e.More(); e.Next()) {
      if (!edge_faces.Contains(e.Current())) continue;
      for (const TopoDS_Shape& f : edge_faces.FindFromKey(e.Current())) {
        const int t = f.IsSame(face) ? 0 : original_of(f);
        if (t && std::find(around.begin(), around.end(), t) == around.end()) around.push_back(t);
      }
    }
    made.walls.push_back(around);
  }
  return made;
}

// The sheet of one stretch of a side with sharp edges: its blend over the
// longer of its two contact runs at the ends next to its sharp edges (the
// miters cut it back there), and at an outer end of the chain where the
// shorter run ends (trimmed to the walls) or the longer (17421).
Made StretchBlend(const VX_FACE_make_blend_o_s& o, const fblend::Sizes& sizes, Side sides[2], bool reversed[2],
                  const std::vector<TopoDS_Edge>& joints, double tolerance) {
  CutBox cut;
  fblend::RibsMade none;
  Handle(Geom_Surface) surface =
      sizes.plain() && o.xsection == VX_blend_xsection_ball_c && !o.spine && fblend::BallRolls(sides)
          ? fblend::RollingBall(sides, reversed, sizes.left.constant, tolerance, &cut)
          : fblend::StationBlend(sides, reversed, sizes, o.xsection, o.spine, fblend::RibAsk{}, tolerance, &cut,
                                 &none);
  double runs[2][2];
  std::vector<int> walls;
  for (int k = 0; k < 2; ++k) {
    if (cut.contacts[k].size() != 1) throw Fault{VX_fxf_fault_unknown_c, {}};
    if (!ContactRun(surface, cut, k, sides[k], tolerance, runs[k], &walls)) throw Fault{VX_fxf_fault_wall_c, sides[k].faces};
  }
  const int along = 1 - cut.contacts[0].front().first;
  const double longer[2] = {std::min(runs[0][0], runs[1][0]), std::max(runs[0][1], runs[1][1])};
  const double shorter[2] = {std::max(runs[0][0], runs[1][0]), std::min(runs[0][1], runs[1][1])};
  // An end is next to a sharp edge when the edge is nearer it than the
  // other end.
  bool inner[2] = {false, false};
  const double middle = 0.5 * (cut.box[1 - along] + cut.box[3 - along]);
  auto at = [&](double t) { return along == 0 ? surface->Value(t, middle) : surface->Value(middle, t); };
  for (const TopoDS_Edge& e : joints) {
    double d[2];
    for (int end = 0; end < 2; ++end) {
      BRepExtrema_DistShapeShape dist(BRepBuilderAPI_MakeVertex(at(longer[end])).Vertex(), e);
      d[end] = dist.IsDone() && dist.NbSolution() > 0 ? dist.Value() : 1e300;
    }
    inner[d[0] < d[1] ? 0 : 1] = true;
  }
  double box[4] = {cut.box[0], cut.box[1], cut.box[2], cut.box[3]};
  for (int end = 0; end < 2; ++end)
    box[along + 2 * end] = inner[end] || o.trim == VX_blend_trim_long_c ? longer[end] : shorter[end];
  // A blend round a whole turn has its seam opposite the middle of the
  // shorter contact run: the miters cut it back on both sides of that. A
  // closed B-surface is made periodic for it.
  const double turn = box[along + 2] - box[along];
  Handle(Geom_BSplineSurface) spline = Handle(Geom_BSplineSurface)::DownCast(surface);
  if (inner[0] && inner[1] && !spline.IsNull() && (along == 0 ? spline->IsUClosed() : spline->IsVClosed()) &&
      !(along == 0 ? spline->IsUPeriodic() : spline->IsVPeriodic())) {
    double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
    spline->Bounds(u0, u1, v0, v1);
    if (turn >= (along == 0 ? u1 - u0 : v1 - v0) * (1 - 1e-9)) {
      try {
        Handle(Geom_BSplineSurface) ring = Handle(Geom_BSplineSurface)::DownCast(spline->Copy());
        along == 0 ? ring->SetUPeriodic() : ring->SetVPeriodic();
        surface = ring;
      } catch (const Standard_Failure&) {
      }
    }
  }
  const bool periodic = along == 0 ? surface->IsUPeriodic() : surface->IsVPeriodic();
  if (periodic && inner[0] && inner[1]) {
    const double period = along == 0 ? surface->UPeriod() : surface->VPeriod();
    if (box[along + 2] - box[along] >= period * (1 - 1e-9)) {
      const int k = runs[0][1] - runs[0][0] <= runs[1][1] - runs[1][0] ? 0 : 1;
      const double middle = 0.5 * (runs[k][0] + runs[k][1]);
      box[along] = middle - 0.5 * period;
      box[along + 2] = middle + 0.5 * period;
    }
  }
  if (!(box[along + 2] > box[along])) throw Fault{VX_fxf_fault_insufficient_c, {}};
  BRepBuilderAPI_MakeFace mf(surface, box[0], box[2], box[1], box[3], tolerance);
  if (!mf.IsDone()) throw Fault{VX_fxf_fault_insufficient_c, {}};
  Made made;
  made.faces.push_back(mf.Face());
  made.walls.push_back(walls);
  fblend::StretchRun run;
  run.surface = surface;
  std::copy(box, box + 4, run.box);
  run.along = along;
  made.runs.push_back(run);
  return made;
}

// Chain order: along the blend surface's run.
void ChainOrder(Made* made, const CutBox& cut) {
  const int along = cut.contacts[0].empty() ? 1 : 1 - cut.contacts[0].front().first;
  std::vector<std::pair<double, size_t>> keys;
  for (size_t i = 0; i < made->faces.size(); ++i) {
    double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
    BRepTools::UVBounds(made->faces[i], u0, u1, v0, v1);
    keys.emplace_back(along == 0 ? u0 + u1 : v0 + v1, i);
  }
  std::sort(keys.begin(), keys.end());
  Made sorted;
  sorted.sheet = made->sheet;
  for (const auto& [key, i] : keys) {
    sorted.faces.push_back(made->faces[i]);
    sorted.walls.push_back(made->walls[i]);
  }
  *made = sorted;
}

}  // namespace face_blend_call
}  // namespace vx

using namespace vx;
using namespace vx::face_blend_call;

extern "C" {

void VX_FACE_make_blend_o_init(VX_FACE_make_blend_o_s* options) {
  if (!options) return;
  *options = VX_FACE_make_blend_o_s{};
  options->o_t_version = 21;
  options->trim = VX_blend_trim_to_walls_c;
  options->walls = VX_blend_walls_attach_c;
  options->tolerance = 1e-5;
  options->update = VX_blend_update_default_c;
  options->xsection = VX_blend_xsection_ball_c;
  options->shape = VX_blend_shape_default_c;
  options->size = VX_blend_size_radius_c;
  options->centre_radius = VX_blend_centre_radius_none_c;
  options->runout = VX_blend_runout_off_c;
  options->runout_angle = 0.1;
  options->rib_control.kind = VX_blend_rib_none_c;
  options->sharp_edges = 22200;
  options->end_mode = 24090;
  options->overflow = 24130;
}

void VX_fxf_error_r_f(VX_fxf_error_s* fault) {
  if (!fault) return;
  VX_MEMORY_free(fault->entities);
  VX_MEMORY_free(fault->entities_2);
  VX_MEMORY_free(fault->values);
  *fault = VX_fxf_error_s{0, 0, nullptr, 0, nullptr, 0, nullptr};
}

void VX_blend_rib_r_f(VX_blend_rib_r_s* ribs) {
  if (!ribs) return;
  VX_MEMORY_free(ribs->parameters);
  VX_MEMORY_free(ribs->curves);
  VX_MEMORY_free(ribs->centres);
  *ribs = VX_blend_rib_r_s{0, nullptr, nullptr, nullptr};
}

int VX_FACE_make_blend(int n_left, const int* left, int n_right, const int* right, logical left_reversed,
                       logical right_reversed, const VX_FACE_make_blend_o_s* options, int* n_sheets, int** sheets,
                       int* n_blends, int** blend_faces, VX_TOPOL_array_s** blend_walls, VX_blend_rib_r_s* ribs,
                       VX_fxf_error_s* fault) {
  VX_WRITE({
    need(options);
    need(n_sheets);
    need(sheets);
    need(n_blends);
    need(blend_faces);
    need(fault);
    *n_sheets = *n_blends = 0;
    *sheets = *blend_faces = nullptr;
    if (blend_walls) *blend_walls = nullptr;
    if (ribs) *ribs = VX_blend_rib_r_s{0, nullptr, nullptr, nullptr};
    *fault = VX_fxf_error_s{VX_fxf_fault_no_fault_c, 0, nullptr, 0, nullptr, 0, nullptr};
    if (n_left < 1 || n_right < 1 || !left || !right) fail(VX_ERROR_bad_value);
    const VX_FACE_make_blend_o_s& o = *options;
    const int trim = o.trim;
    const bool attach = o.walls == VX_blend_walls_attach_c;
    if ((trim != VX_blend_trim_to_walls_c && trim != VX_blend_trim_none_c && trim != VX_blend_trim_short_c &&
         trim != VX_blend_trim_long_c) ||
        (!attach && o.walls != VX_blend_walls_unattached_c) ||
        (o.xsection != VX_blend_xsection_ball_c && o.xsection != VX_blend_xsection_spine_c) ||
        (o.runout != VX_blend_runout_c && o.runout != VX_blend_runout_off_c) ||
        (o.runout == VX_blend_runout_c && !(o.runout_angle > 0.0 && o.runout_angle < 0.5 * M_PI)) ||
        (o.sharp_edges != 22200 && o.sharp_edges != 22201) || (o.end_mode != 24090 && o.end_mode != 24091) ||
        (o.overflow != 24130 && o.overflow != 24131))
      fail(VX_ERROR_bad_value);
    const int partition = get(left[0], Kind::Face).partition;
    if (o.user_surface && get(o.user_surface, Kind::Surface).partition != partition)
      fail(VX_ERROR_partition_mismatch);
    if (o.spine && get(o.spine, Kind::Curve).partition != partition) fail(VX_ERROR_partition_mismatch);
    // A given partition takes a new sheet; sewn walls stay in their own.
    if (o.partition) {
      get(o.partition, Kind::Partition);
      if (attach && o.partition != partition) fail(VX_ERROR_partition_mismatch);
    }
    fblend::CheckLimits(o, partition);
    // Walls attached keep the blend's change within the limits.
    const bool attached_limits = attach && (o.have_limit_planes || o.n_caps > 0 || o.n_limit_topols > 0);
    fblend::RibAsk rib_ask;
    Side sides[2];
    std::vector<int> bodies;
    std::set<int> seen;
    for (int k = 0; k < 2; ++k) {
      const int n = k == 0 ? n_left : n_right;
      const int* faces = k == 0 ? left : right;
      for (int i = 0; i < n; ++i) {
        const Record& f = get(faces[i], Kind::Face);
        if (f.partition != partition) fail(VX_ERROR_partition_mismatch);
        if (!seen.insert(faces[i]).second) fail(VX_ERROR_bad_value);
        sides[k].faces.push_back(faces[i]);
        if (std::find(bodies.begin(), bodies.end(), f.body) == bodies.end()) bodies.push_back(f.body);
      }
    }
    const fblend::Sizes sizes = o.user_surface ? fblend::Sizes{} : fblend::SizesOf(o);
    const double tolerance = std::max(tol_or(o.tolerance), kOccTol);
    bool reversed[2] = {left_reversed != 0, right_reversed != 0};
    // With 24131 a B-surface wall the ball runs off is grown past its
    // domain, by twice the ball's width.
    if (!o.user_surface && o.overflow == 24131)
      for (Side& side : sides) side.grow = 4.0 * std::max(sizes.left.Largest(), sizes.right.Largest());
    Outcome outcome;
    Made made;
    CutBox cut;
    fblend::RibsMade rib_made;
    std::vector<Handle(Geom_Surface)> blend_surfaces;  // of a mitered blend sewn in
    try {
      rib_ask = fblend::RibsOf(o.rib_control);
      if (rib_ask.kind != VX_blend_rib_none_c && o.user_surface) throw Fault{VX_fxf_fault_bad_ribs_c, {}};
      Handle(Geom_Surface) surface;
      VX_UVBOX_s box{};
      // Blended across sharp edges of a side, each stretch on its own and
      // the stretches mitered (the sheet alone, or sewn into the walls).
      const bool one_solid =
          bodies.size() == 1 && TopExp_Explorer(get(bodies[0]).shape, TopAbs_SOLID).More();
      bool all_sheets = true;
      for (int body : bodies) all_sheets = all_sheets && !TopExp_Explorer(get(body).shape, TopAbs_SOLID).More();
      const double largest = std::max(sizes.left.Largest(), sizes.right.Largest());
      const std::optional<fblend::Stretches> sharp =
          !o.user_surface && o.sharp_edges == 22201
              ? fblend::SharpStretches(sides, reversed, SmoothAngle(o))
              : std::nullopt;
      bool mitered = false;
      if (sharp) try {
        std::vector<Made> pieces;
        const size_t n = sharp->faces.size(), joints = sharp->edges.size();
        for (size_t i = 0; i < n; ++i) {
          Side sub[2] = {Side{sides[0].faces, {}, sides[0].grow}, Side{sides[1].faces, {}, sides[1].grow}};
          sub[sharp->side].faces = sharp->faces[i];
          // The sharp edges at its ends: the one before it and the one after.
          std::vector<TopoDS_Edge> ends;
          if (i > 0 || sharp->closed) ends.push_back(sharp->edges[(i + joints - 1) % joints]);
          if (i < joints) ends.push_back(sharp->edges[i]);
          pieces.push_back(StretchBlend(o, sizes, sub, reversed, ends, tolerance));
        }
        const double reach = 4.0 * std::max(sizes.left.Largest(), sizes.right.Largest());
        fblend::PutMiters(pieces, *sharp, sides, reversed, reach, tolerance, &made);
        if (rib_ask.kind != VX_blend_rib_none_c) fblend::MiterRibs(made, rib_ask, reach, &rib_made);
        if (attach) {
          if (one_solid) {
            outcome = fblend::MitersAttached(
                made, get(bodies[0]).shape,
                attached_limits ? fblend::LimitHalfSpaces(o) : std::vector<TopoDS_Shape>{}, reach, tolerance);
            // Limits keep the stretch between them.
            for (const fblend::StretchRun& r : made.runs) outcome.stretch_surfaces.push_back(r.surface);
            if (attached_limits) fblend::LimitAttached(o, {get(bodies[0]).shape}, &outcome, reach, tolerance);
          } else if (all_sheets) {
            std::vector<TopoDS_Shape> walls;
            for (int body : bodies) walls.push_back(get(body).shape);
            outcome = fblend::MitersAttachedSheets(made, sides, walls, tolerance);
            for (const fblend::StretchRun& r : made.runs) outcome.stretch_surfaces.push_back(r.surface);
            if (attached_limits) fblend::LimitAttached(o, walls, &outcome, reach, tolerance);
          } else {
            // Several solids, or solids and sheets: united and closed off by
            // the walls or the limits.
            outcome = fblend::MitersAttachedSolids(o, made, sides, bodies, largest, tolerance);
          }
          for (const fblend::StretchRun& r : made.runs) blend_surfaces.push_back(r.surface);
          const auto miters = made.miters;
          made = Made{};
          made.miters = miters;  // the sewn body's faces are listed below
        } else {
          fblend::CutByLimits(o, &made.faces, &made.walls, tolerance);
        }
        mitered = true;
      } catch (const Fault& f) {
        // A limit that keeps none of it is the answer whichever way it is made.
        if (!attach || f.token == VX_fxf_fault_limit_c || f.token == VX_fxf_fault_cap_c) throw;
        // Over several solids, or solids and sheets, the miter's own fault
        // is the answer: walked whole, the side turns at its sharp edges.
        if (!one_solid && !all_sheets) throw;
        // Sewn in, a mitered blend not made (nothing closed off) is walked
        // along the whole side.
        made = Made{};
        rib_made = fblend::RibsMade{};
        blend_surfaces.clear();
      }
      if (mitered) {
      } else if (o.user_surface) {
        // The faces get their own copy of the surface: the free surface stays.
        surface = Handle(Geom_Surface)::DownCast(surface_of(o.user_surface)->Copy());
        box = surface_box(o.user_surface);
      } else {
        if (sizes.plain() && o.xsection == VX_blend_xsection_ball_c && !o.spine &&
            rib_ask.kind == VX_blend_rib_none_c && fblend::BallRolls(sides))
          surface = fblend::RollingBall(sides, reversed, sizes.left.constant, tolerance, &cut);
        else
          surface = fblend::StationBlend(sides, reversed, sizes, o.xsection, o.spine, rib_ask, tolerance, &cut,
                                         &rib_made);
        box = VX_UVBOX_s{{cut.box[0], cut.box[1], cut.box[2], cut.box[3]}};
      }
      // Sewn walls and the caller's surface are cut to the walls; so is the
      // sheet alone that is not cut to a contact run.
      if (mitered) {
      } else if (attach || o.user_surface || (trim != VX_blend_trim_short_c && trim != VX_blend_trim_long_c)) {
        // With 24091 a sheet alone that the walls' faces do not close off
        // (walls ending inside their bodies) ends where the shorter contact
        // run does.
        const bool to_runs = !attach && !o.user_surface && trim == VX_blend_trim_to_walls_c && o.end_mode == 24091;
        bool ended = false;
        // Between separate solids, solids and sheets, and over a solid whose
        // walls leave the blend open, the limits' faces close it off.
        const bool limits_close = attached_limits && !all_sheets;
        bool closed_by_limits = limits_close && bodies.size() > 1;
        try {
          if (closed_by_limits)
            outcome = fblend::LimitAttachedSolids(o, sides, bodies, surface, box, o.user_surface ? nullptr : &cut,
                                                  largest, tolerance);
          else
            outcome = fblend::Blend(sides, bodies, reversed, surface, box, tolerance, o.user_surface ? nullptr : &cut);
        } catch (const Fault& f) {
          if (limits_close && !closed_by_limits &&
              (f.token == VX_fxf_fault_range_c || f.token == VX_fxf_fault_wall_c)) {
            try {
              outcome = fblend::LimitAttachedSolids(o, sides, bodies, surface, box, o.user_surface ? nullptr : &cut,
                                                    largest, tolerance);
            } catch (const Fault& g) {  // the limits close nothing off: the walls' own fault stands
              if (f.token == VX_fxf_fault_wall_c && g.token == VX_fxf_fault_range_c) throw f;
              throw;
            }
            closed_by_limits = true;
          } else {
            if (!to_runs || (f.token != VX_fxf_fault_range_c && f.token != VX_fxf_fault_wall_c)) throw;
            made = UntrimmedSheet(surface, cut, sides, VX_blend_trim_short_c, false, 0.0, tolerance);
            ended = true;
          }
        }
        std::vector<TopoDS_Shape> walls;
        for (int b : bodies) walls.push_back(get(b).shape);
        if (attach && !o.user_surface && OpenSheets(bodies)) {
          const std::vector<fblend::Limit> ends = WallsEndLimits(surface, cut, sides, tolerance);
          if (!ends.empty())
            fblend::KeepWithinOnSheets(ends, VX_fxf_fault_insufficient_c, walls, &outcome, tolerance);
        }
        if (attached_limits && !closed_by_limits) fblend::LimitAttached(o, walls, &outcome, 4.0 * largest, tolerance);
        if (!attach && !ended) made = FacesOf(outcome, sides, bodies);
        if (!attach && !ended && !o.user_surface && trim == VX_blend_trim_to_walls_c && OpenSheets(bodies))
          ToWallsEnds(surface, cut, sides, &made, tolerance);
      } else {
        const double size = std::max(sizes.left.Largest(), sizes.right.Largest());
        made = UntrimmedSheet(surface, cut, sides, trim, o.runout == VX_blend_runout_c,
                              size / std::tan(o.runout_angle), tolerance);
      }
      if (!attach && !mitered) fblend::CutByLimits(o, &made.faces, &made.walls, tolerance);
    } catch (const Fault& f) {  // a fault is an answer, not a failure: nothing was changed
      *fault = VX_fxf_error_s{f.token, static_cast<int>(f.entities.size()), copy_array(f.entities), 0, nullptr,
                              static_cast<int>(f.values.size()), copy_array(f.values)};
      return;
    }
    if (attach) {
      // The wall faces as the result holds them.
      std::set<const TopoDS_TShape*> wall_images;
      for (int k = 0; k < 2; ++k)
        for (int f : sides[k].faces) {
          const TopoDS_Shape& w = get(f).shape;
          wall_images.insert(w.TShape().get());
          for (const TopoDS_Shape& m : outcome.history.Modified(w)) wall_images.insert(m.TShape().get());
        }
      // Miter edges of walls in other bodies: listed anew as the edge of the
      // result that lies along them.
      std::vector<TopoDS_Shape> miter_edges(made.miters.size());
      if (bodies.size() > 1)
        for (size_t i = 0; i < made.miters.size(); ++i) miter_edges[i] = get(made.miters[i].first).shape;
      rebuild_body(bodies[0], outcome.result, &outcome.history);
      for (size_t i = 0; i < made.miters.size(); ++i)
        if (!miter_edges[i].IsNull()) made.miters[i].first = EdgeAlong(bodies[0], miter_edges[i], made.miters[i].first);
      for (size_t i = 1; i < bodies.size(); ++i) delete_body(bodies[i]);
      made.sheet = bodies[0];
      const BodyIndex& index = body_index(bodies[0]);
      for (int i = 1; i <= index.faces().Extent(); ++i) {
        const TopoDS_Face& face = TopoDS::Face(index.faces()(i));
        const Handle(Geom_Surface) on = BRep_Tool::Surface(face);
        if (on != outcome.blend_surface &&
            std::find(blend_surfaces.begin(), blend_surfaces.end(), on) == blend_surfaces.end())
          continue;
        std::vector<int> around;
        for (TopExp_Explorer e(face, TopAbs_EDGE); e.More(); e.Next()) {
          if (!index.edge_faces().Contains(e.Current())) continue;
          for (const TopoDS_Shape& f : index.edge_faces().FindFromKey(e.Current())) {
            const int t = tag_of_shape(f);
            if (wall_images.count(f.TShape().get()) && std::find(around.begin(), around.end(), t) == around.end())
              around.push_back(t);
          }
        }
        made.faces.push_back(face);
        made.walls.push_back(around);
      }
    }
    const PartitionFor into(o.partition);
    if (!attach) {
      BRep_Builder builder;
      TopoDS_Shell shell;
      builder.MakeShell(shell);
      for (const TopoDS_Face& f : made.faces) builder.Add(shell, f);
      made.sheet = make_body(shell);
      // The faces as the sheet holds them.
      for (TopoDS_Face& f : made.faces)
        for (TopExp_Explorer x(get(made.sheet).shape, TopAbs_FACE); x.More(); x.Next())
          if (x.Current().IsSame(f)) f = TopoDS::Face(x.Current());
    }
    if (made.miters.empty()) ChainOrder(&made, cut);
    fblend::PutEntities(made, n_blends, blend_faces, blend_walls);
    const std::vector<int> sheet{made.sheet};
    put_tags(sheet, n_sheets, sheets);
    if (ribs) fblend::PutRibs(rib_made, rib_ask, ribs);
    if (cut.self_int) {
      std::vector<int> faces;
      for (const TopoDS_Face& f : made.faces) faces.push_back(tag_of_shape(f));
      *fault = VX_fxf_error_s{VX_fxf_fault_self_faces_c, static_cast<int>(faces.size()), copy_array(faces), 0,
                              nullptr, 0, nullptr};
    }
  });
}

}  // extern "C"
