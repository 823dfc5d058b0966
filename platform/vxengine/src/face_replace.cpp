// Local operations on faces: new surfaces under faces (a face of a sheet of
// its own bounded by a new surface its edges leave), reversed bodies, the
// outer loop of a face.

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepTools_Modification.hxx>
#include <BRepTools_ReShape.hxx>
#include <BRepTools_Modifier.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <GeomProjLib.hxx>
#include <Precision.hxx>
#include <set>
#include <Geom2d_Curve.hxx>

#include "kernel.h"
#include "replace_surfaces.h"

namespace vx {
namespace {

// The face as the body holds it (with its orientation there).
TopoDS_Face face_in(const TopoDS_Shape& body, const TopoDS_Shape& face) {
  for (TopExp_Explorer e(body, TopAbs_FACE); e.More(); e.Next())
    if (e.Current().IsSame(face)) return TopoDS::Face(e.Current());
  return TopoDS_Face();
}

// A face whose edges all lie on no other face (each named laminar by the
// caller) that its edges cannot follow onto a bounded new surface: a new
// face over the whole surface, turned by the sense; null otherwise.
TopoDS_Face free_face_on(const TopoDS_Face& face, const Handle(Geom_Surface)& surface, bool sense,
                         const std::set<const void*>& laminar) {
  for (TopExp_Explorer e(face, TopAbs_EDGE); e.More(); e.Next())
    if (!laminar.count(e.Current().TShape().get())) return TopoDS_Face();
  double u0, u1, v0, v1;
  surface->Bounds(u0, u1, v0, v1);
  for (double b : {u0, u1, v0, v1})
    if (Precision::IsInfinite(b)) return TopoDS_Face();
  BRepBuilderAPI_MakeFace made(surface, Precision::Confusion());
  if (!made.IsDone()) return TopoDS_Face();
  TopoDS_Face out = made.Face();
  out.Orientation(sense ? TopAbs_FORWARD : TopAbs_REVERSED);
  return out;
}

}  // namespace
}  // namespace vx

using namespace vx;

extern "C" {

int VX_FACE_replace_surfs_3(int n_faces, const int* faces, const int* surfs, const logical* senses, double tolerance,
                            const VX_FACE_replace_surfs_o_s* options, VX_TOPOL_track_r_s* tracking,
                            VX_TOPOL_local_r_s* results) {
  VX_WRITE({
    need(options);
    need(results);
    *results = VX_TOPOL_local_r_s{0, 0, nullptr};
    if (tracking) *tracking = VX_TOPOL_track_r_s{0, nullptr};
    if (n_faces < 1 || !faces || !surfs || !senses) fail(VX_ERROR_bad_value);
    const int body = get(faces[0], Kind::Face).body;
    Handle(ReplaceSurfaces) handle = new ReplaceSurfaces();
    std::vector<TopoDS_Face> old_faces;
    for (int i = 0; i < n_faces; ++i) {
      const Record& f = get(faces[i], Kind::Face);
      if (f.body != body) fail(VX_ERROR_bad_value);
      const Record& s = get(surfs[i], Kind::Surface);
      if (s.body) fail(VX_ERROR_attached_geom);
      // The face keeps its orientation against the new surface unless the
      // sense asks otherwise.
      const bool forward = f.shape.Orientation() != TopAbs_REVERSED;
      handle->add(TopoDS::Face(f.shape), s.surf, forward != static_cast<bool>(senses[i]),
                  normal_flips(TopoDS::Face(f.shape), s.surf));
      old_faces.push_back(TopoDS::Face(f.shape));
    }
    const TopoDS_Shape shape = get(body, Kind::Body).shape;
    BRepTools_Modifier modifier(shape, handle);
    std::vector<int> failed;
    TopoDS_Shape result;
    if (!modifier.IsDone() || handle->failed()) {
      failed.assign(faces, faces + n_faces);
    } else {
      result = modifier.ModifiedShape(shape);
      for (int i = 0; i < n_faces; ++i) {
        const TopoDS_Face now = face_in(result, modifier.ModifiedShape(old_faces[static_cast<size_t>(i)]));
        if (now.IsNull() || (now.Orientation() == TopAbs_FORWARD) != static_cast<bool>(senses[i]))
          failed.push_back(faces[i]);
      }
      if (failed.empty() && (result.IsNull() || !BRepCheck_Analyzer(result).IsValid() ||
                             handle->worst() > std::max(tol_or(tolerance), 1e-4)))
        failed.assign(faces, faces + n_faces);
    }
    // Faces of a sheet of their own whose edges the new surfaces do not
    // hold are bounded by the new surfaces themselves.
    std::vector<TopoDS_Face> new_faces;
    if (!failed.empty() && options->n_laminar_edges > 0 && options->laminar_edges) {
      std::set<const void*> laminar;
      for (int i = 0; i < options->n_laminar_edges; ++i)
        if (const Record* e = find(options->laminar_edges[i]); e && e->kind == Kind::Edge)
          laminar.insert(e->shape.TShape().get());
      BRepTools_ReShape reshape;
      for (int i = 0; i < n_faces; ++i) {
        const TopoDS_Face made = free_face_on(old_faces[static_cast<size_t>(i)], get(surfs[i]).surf,
                                              static_cast<bool>(senses[i]), laminar);
        if (made.IsNull()) break;
        reshape.Replace(old_faces[static_cast<size_t>(i)], made);
        new_faces.push_back(made);
      }
      if (new_faces.size() == static_cast<size_t>(n_faces)) {
        result = reshape.Apply(shape);
        if (!result.IsNull() && BRepCheck_Analyzer(result).IsValid()) failed.clear();
      }
      if (!failed.empty()) new_faces.clear();
    }
    if (!failed.empty()) {
      results->status = VX_local_status_failed_c;
      results->n_topols = static_cast<int>(failed.size());
      results->topols = copy_array(failed);
      return;
    }
    BRepTools_History history;
    for (size_t i = 0; i < old_faces.size(); ++i) {
      const TopoDS_Face& f = old_faces[i];
      const TopoDS_Face now = face_in(result, new_faces.empty() ? modifier.ModifiedShape(f) : new_faces[i]);
      if (!now.IsSame(f)) history.AddModified(f, now);
    }
    rebuild_body(body, result, &history);
    // The new surfaces become the faces' geometry.
    for (int i = 0; i < n_faces; ++i) {
      Record s = get(surfs[i]);
      s.body = body;
      s.partition = get(body).partition;
      update(surfs[i], s);
      append_sub(body, surfs[i]);
      if (find(faces[i])) {
        Record f = get(faces[i]);
        f.geom_tag = surfs[i];
        update(faces[i], f);
      }
    }
    results->status = VX_local_status_ok_c;
  });
}

void VX_TOPOL_local_r_f(VX_TOPOL_local_r_s* result) {
  if (!result) return;
  VX_MEMORY_free(result->topols);
  *result = VX_TOPOL_local_r_s{0, 0, nullptr};
}

int VX_BODY_reverse_orientation(int body) {
  VX_WRITE({
    const TopoDS_Shape shape = get(body, Kind::Body).shape;
    rebuild_body(body, shape.Reversed(), nullptr);
  });
}

int VX_FACE_find_outer_loop(int face, const VX_FACE_find_outer_loop_o_s* options, int* loop) {
  VX_READ({
    need(loop);
    *loop = 0;
    (void)options;
    const std::vector<int> loops = face_loops(face);
    *loop = loops.empty() ? 0 : loops[0];
  });
}

}  // extern "C"
