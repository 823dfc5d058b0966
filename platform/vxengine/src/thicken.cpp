// A sheet thickened into a solid: the sheet moved by -back along its
// normals (simple offset), then closed to a solid of front + back by the
// simple thick-solid algorithm (offset faces and side faces on the free
// edges, no intersections). Planes, cylinders and B-surfaces offset alike.

#include <BRepCheck_Shell.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepLib.hxx>
#include <BRepOffsetAPI_MakeThickSolid.hxx>
#include <BRepOffset_MakeSimpleOffset.hxx>
#include <BRepTools_History.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <GeomLProp_SLProps.hxx>

#include <cstddef>

#include "kernel.h"
#include "vxengine/vx_thicken.h"

using namespace vx;

static_assert(offsetof(VX_BODY_thicken_o_s, update) == 32 && offsetof(VX_BODY_thicken_o_s, offset_method) == 64 &&
              offsetof(VX_BODY_thicken_o_s, step) == 72 && offsetof(VX_BODY_thicken_o_s, n_edges) == 80 &&
              offsetof(VX_BODY_thicken_o_s, blend_edges) == 112 && offsetof(VX_BODY_thicken_o_s, local_check) == 132 &&
              offsetof(VX_BODY_thicken_o_s, check_fa_fa) == 136 && offsetof(VX_BODY_thicken_o_s, update_option) == 152,
              "thicken options as the callers fill them");

namespace {

int status_of(BRepOffsetSimple_Status s) {
  switch (s) {
    case BRepOffsetSimple_ErrorWallFaceComputation: return VX_local_status_side_su_fail_c;
    case BRepOffsetSimple_ErrorInvalidNbShells:
    case BRepOffsetSimple_ErrorNonClosedShell: return VX_local_status_ed_remains_c;
    default: return VX_local_status_cant_offset_c;
  }
}

// The one shell of the sheet; faces whose normals disagree across an edge
// (an edge used the same way by both its faces) are refused.
TopoDS_Shell sheet_shell(const TopoDS_Shape& sheet) {
  TopTools_IndexedMapOfShape shells;
  TopExp::MapShapes(sheet, TopAbs_SHELL, shells);
  if (shells.Extent() != 1) fail(VX_ERROR_cant_thicken);
  const TopoDS_Shell shell = TopoDS::Shell(shells(1));
  std::unordered_map<const void*, TopAbs_Orientation> used;
  for (TopExp_Explorer f(shell, TopAbs_FACE); f.More(); f.Next())
    for (TopExp_Explorer e(f.Current(), TopAbs_EDGE); e.More(); e.Next()) {
      if (BRep_Tool::Degenerated(TopoDS::Edge(e.Current()))) continue;
      const void* key = e.Current().TShape().get();
      auto [it, fresh] = used.emplace(key, e.Current().Orientation());
      if (!fresh && it->second == e.Current().Orientation() && !BRep_Tool::IsClosed(TopoDS::Edge(e.Current()),
                                                                                      TopoDS::Face(f.Current())))
        fail(VX_ERROR_inconsistent_thicken);
    }
  return shell;
}

// The image of a sub-shape of the sheet in the moved sheet.
TopoDS_Shape moved(const BRepOffset_MakeSimpleOffset& offset, const TopoDS_Shape& s) {
  TopoDS_Shape image = offset.Generated(s);
  if (image.IsNull()) image = offset.Modified(s);
  return image;
}

// Sheet faces whose offset to either side cannot be made alone; all of them
// when none fails alone.
std::vector<TopoDS_Shape> failing_faces(const TopoDS_Shell& shell, double front, double back, double tolerance) {
  std::vector<TopoDS_Shape> all, failing;
  for (TopExp_Explorer f(shell, TopAbs_FACE); f.More(); f.Next()) {
    all.push_back(f.Current());
    for (const double d : {front, -back}) {
      if (std::fabs(d) <= kPrecision) continue;
      BRepOffset_MakeSimpleOffset alone(f.Current(), d);
      alone.SetTolerance(tolerance);
      alone.Perform();
      if (!alone.IsDone()) {
        failing.push_back(f.Current());
        break;
      }
    }
  }
  return failing.empty() ? all : failing;
}

// Whether moving the face by d along its normal passes a centre of its
// curvature somewhere (the offset surface would turn inside out), from its
// principal curvatures on a grid of its parameter box.
bool passes_centre(const TopoDS_Face& face, double d) {
  const Handle(Geom_Surface) surface = BRep_Tool::Surface(face);
  if (surface.IsNull()) return true;
  if (surface->IsKind(STANDARD_TYPE(Geom_Plane))) return false;  // no curvature to pass
  double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
  BRepTools::UVBounds(face, u0, u1, v0, v1);
  const double sense = face.Orientation() == TopAbs_REVERSED ? -1.0 : 1.0;
  constexpr int kGrid = 6;
  for (int i = 0; i <= kGrid; ++i)
    for (int j = 0; j <= kGrid; ++j) {
      GeomLProp_SLProps props(surface, u0 + (u1 - u0) * i / kGrid, v0 + (v1 - v0) * j / kGrid, 2, kOccTol);
      if (!props.IsCurvatureDefined()) continue;
      for (const double k : {props.MinCurvature(), props.MaxCurvature()})
        if (1.0 - d * sense * k <= 1e-6) return true;
    }
  return false;
}

// Faces of the shell whose offset to either side passes a centre.
std::vector<TopoDS_Shape> faces_passing_centre(const TopoDS_Shell& shell, double front, double back) {
  std::vector<TopoDS_Shape> faces;
  for (TopExp_Explorer f(shell, TopAbs_FACE); f.More(); f.Next())
    if (passes_centre(TopoDS::Face(f.Current()), front) || passes_centre(TopoDS::Face(f.Current()), -back))
      faces.push_back(f.Current());
  return faces;
}

void put_failure(int status, const std::vector<TopoDS_Shape>& faces, VX_TOPOL_local_r_s* results) {
  std::vector<int> tags;
  for (const TopoDS_Shape& f : faces)
    if (const int t = tag_of_shape(f)) tags.push_back(t);
  results->status = status;
  put_tags(tags, &results->n_topols, &results->topols);
}

// Whether every shell of the solid is closed and its faces agree in
// orientation. Its faces, wires and edges are offsets of sound ones and
// their side faces on free edges, which the whole-shape check would only
// pass again.
bool shells_sound(const TopoDS_Solid& solid) {
  for (TopExp_Explorer s(solid, TopAbs_SHELL); s.More(); s.Next()) {
    const Handle(BRepCheck_Shell) check = new BRepCheck_Shell(TopoDS::Shell(s.Current()));
    if (check->Closed() != BRepCheck_NoError || check->Orientation() != BRepCheck_NoError) return false;
  }
  return true;
}

// The oriented normal of a face and its point at the middle of its
// parameter box; false where the normal is not defined.
bool middle_normal(const TopoDS_Face& face, gp_Pnt& point, gp_Vec& normal) {
  double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
  BRepTools::UVBounds(face, u0, u1, v0, v1);
  const BRepAdaptor_Surface surface(face, false);
  gp_Vec du, dv;
  surface.D1(0.5 * (u0 + u1), 0.5 * (v0 + v1), point, du, dv);
  normal = du.Crossed(dv);
  if (normal.Magnitude() <= gp::Resolution()) return false;
  if (face.Orientation() == TopAbs_REVERSED) normal.Reverse();
  return true;
}

// Turns the solid's faces outward. The offset of a face of the moved sheet
// lies the thickness away from it, with the solid between them, so the
// offset's outward normal runs from its foot on the sheet face to it; when
// no offset face tells (none found, no normal, no foot at about the
// thickness) the classifier decides.
void orient_outward(TopoDS_Solid& solid, BRepOffsetAPI_MakeThickSolid& thick, const TopoDS_Shape& base,
                    double thickness) {
  TopTools_IndexedMapOfShape faces;
  TopExp::MapShapes(solid, TopAbs_FACE, faces);
  for (TopExp_Explorer f(base, TopAbs_FACE); f.More(); f.Next())
    for (const TopoDS_Shape& g : thick.Generated(f.Current())) {
      if (g.ShapeType() != TopAbs_FACE || !faces.Contains(g)) continue;
      const TopoDS_Face in_solid = TopoDS::Face(faces(faces.FindIndex(g)));
      gp_Pnt p;
      gp_Vec n;
      if (!middle_normal(in_solid, p, n)) continue;
      GeomAPI_ProjectPointOnSurf foot(p, BRep_Tool::Surface(TopoDS::Face(f.Current())));
      if (!foot.IsDone() || foot.NbPoints() < 1 || std::fabs(foot.LowerDistance() - thickness) > 0.5 * thickness)
        continue;
      const double side = n.Dot(gp_Vec(foot.NearestPoint(), p));
      if (std::fabs(side) < 0.5 * thickness * n.Magnitude()) continue;
      if (side < 0) solid.Reverse();
      return;
    }
  BRepLib::OrientClosedSolid(solid);
}

VX_BODY_thicken_o_s g_last_options = VX_BODY_thicken_o_m;
bool g_asked = false;

}  // namespace

extern "C" logical VXT_ask_last_thicken_options(VX_BODY_thicken_o_s* options) {
  if (options) *options = g_last_options;
  return g_asked;
}

extern "C" int VX_BODY_thicken_3(int sheet, double front, double back, double tolerance,
                                 const VX_BODY_thicken_o_s* options, VX_TOPOL_track_r_s* tracking,
                                 VX_TOPOL_local_r_s* results) {
  VX_WRITE({
    need(results);
    *results = VX_TOPOL_local_r_s{0, 0, nullptr};
    if (tracking) *tracking = VX_TOPOL_track_r_s{0, nullptr};
    const VX_BODY_thicken_o_s o = options ? *options : VX_BODY_thicken_o_s VX_BODY_thicken_o_m;
    g_last_options = o;
    g_asked = true;
    if (o.o_t_version < 1 || o.n_faces < 0 || o.n_edges != 0 || o.n_surfaces != 0) fail(VX_ERROR_bad_value);
    const Record& r = get(sheet, Kind::Body);
    if (body_type(r.shape) != VX_BODY_type_sheet_c) fail(VX_ERROR_not_sheet);
    if (!std::isfinite(front) || !std::isfinite(back) || !(tolerance >= 0.0)) fail(VX_ERROR_bad_value);
    const double thickness = front + back;
    if (!(thickness > kPrecision)) fail(VX_ERROR_bad_thickness);
    if (tolerance >= thickness) fail(VX_ERROR_bad_tolerance);
    if (o.n_faces > 0) {
      need(o.faces);
      need(o.front_offsets);
      need(o.back_offsets);
      for (int i = 0; i < o.n_faces; ++i) {
        get(o.faces[i], Kind::Face);
        if (std::fabs(o.front_offsets[i] - front) > kPrecision || std::fabs(o.back_offsets[i] - back) > kPrecision)
          fail(VX_ERROR_inconsistent_offset);
      }
    }
    const TopoDS_Shell shell = sheet_shell(r.shape);
    const double tol = std::max(tolerance, kOccTol);
    if (const std::vector<TopoDS_Shape> bad = faces_passing_centre(shell, front, back); !bad.empty())
      return put_failure(VX_local_status_cant_offset_c, bad, results);
    // The sheet's faces, edges and vertices with their tags.
    std::vector<std::pair<TopoDS_Shape, int>> subs;
    for (const TopAbs_ShapeEnum type : {TopAbs_FACE, TopAbs_EDGE, TopAbs_VERTEX}) {
      TopTools_IndexedMapOfShape m;
      TopExp::MapShapes(shell, type, m);
      for (int i = 1; i <= m.Extent(); ++i)
        if (const int t = tag_of_shape(m(i))) subs.emplace_back(m(i), t);
    }
    // 1. The sheet at -back; its sub-shapes pass their tags on.
    TopoDS_Shape base = shell;
    BRepTools_History history;
    if (std::fabs(back) > kPrecision) {
      BRepOffset_MakeSimpleOffset shift(shell, -back);
      shift.SetTolerance(tol);
      shift.Perform();
      if (!shift.IsDone()) return put_failure(status_of(shift.GetError()), failing_faces(shell, front, back, tol), results);
      base = shift.GetResultShape();
      for (auto& [s, t] : subs) {
        const TopoDS_Shape image = moved(shift, s);
        if (image.IsNull()) return put_failure(VX_local_status_cant_offset_c, failing_faces(shell, front, back, tol), results);
        history.AddModified(s, image);
        s = image;
      }
    }
    // 2. Closed to the thickness.
    BRepOffsetAPI_MakeThickSolid thick;
    thick.MakeThickSolidBySimple(base, thickness);
    thick.Build();
    if (!thick.IsDone() || thick.Shape().IsNull())
      return put_failure(VX_local_status_cant_offset_c, failing_faces(shell, front, back, tol), results);
    TopoDS_Shape solid = thick.Shape();
    TopTools_IndexedMapOfShape solids;
    TopExp::MapShapes(solid, TopAbs_SOLID, solids);
    if (solids.Extent() != 1) return put_failure(VX_local_status_ed_remains_c, failing_faces(shell, front, back, tol), results);
    TopoDS_Solid one = TopoDS::Solid(solids(1));
    if (!shells_sound(one))
      return put_failure(VX_local_status_fa_fa_fail_c, failing_faces(shell, front, back, tol), results);
    orient_outward(one, thick, base, thickness);
    // Where each face of the solid came from: a sheet face (itself moved, or
    // its offset), or a free edge of the moved sheet (the side face on it).
    std::unordered_map<const void*, size_t> origin;
    const BodyIndex moved_sheet(base);
    for (size_t i = 0; i < subs.size(); ++i) {
      const TopoDS_Shape& s = subs[i].first;
      if (s.ShapeType() == TopAbs_FACE) {
        origin[s.TShape().get()] = i;
        for (const TopoDS_Shape& g : thick.Generated(s))
          if (g.ShapeType() == TopAbs_FACE) origin[g.TShape().get()] = i;
      }
    }
    TopTools_IndexedDataMapOfShapeListOfShape solid_edge_faces;
    TopExp::MapShapesAndAncestors(one, TopAbs_EDGE, TopAbs_FACE, solid_edge_faces);
    for (size_t i = 0; i < subs.size(); ++i) {
      const TopoDS_Shape& s = subs[i].first;
      if (s.ShapeType() != TopAbs_EDGE || !moved_sheet.edge_faces().Contains(s)) continue;
      if (moved_sheet.edge_faces().FindFromKey(s).Extent() != 1 || !solid_edge_faces.Contains(s)) continue;
      for (const TopoDS_Shape& f : solid_edge_faces.FindFromKey(s))
        if (!origin.count(f.TShape().get())) origin[f.TShape().get()] = i;
    }
    rebuild_body(sheet, one, &history);
    std::vector<Track> tracks(subs.size());
    TopTools_IndexedMapOfShape faces;
    TopExp::MapShapes(one, TopAbs_FACE, faces);
    for (int k = 1; k <= faces.Extent(); ++k) {
      auto it = origin.find(faces(k).TShape().get());
      if (it == origin.end()) continue;
      Track& t = tracks[it->second];
      if (t.originals.empty()) {
        const bool face = subs[it->second].first.ShapeType() == TopAbs_FACE;
        t.type = face ? VX_track_type_derive_c : VX_track_type_create_c;
        t.originals = {subs[it->second].second};
        t.classes = {face ? VX_CLASS_face : VX_CLASS_edge};
      }
      t.products.push_back(tag_of_shape(faces(k)));
    }
    std::erase_if(tracks, [](const Track& t) { return t.originals.empty(); });
    results->status = VX_local_status_ok_c;
    put_tracking(tracks, tracking);
  });
}
