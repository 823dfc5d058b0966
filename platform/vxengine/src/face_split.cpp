// Face splits along iso-parameter lines, and planes for planar free-form
// faces.

#include <BRepTools_ReShape.hxx>
#include <BRepAlgoAPI_Splitter.hxx>
#include <BRepTools_ReShape.hxx>
#include <Geom_ElementarySurface.hxx>
#include <GeomLib_IsPlanarSurface.hxx>
#include <ShapeFix_Face.hxx>

#include "kernel.h"
#include "vxengine/vx_face_split.h"

using namespace vx;

extern "C" {

// Cuts a face along an iso-parameter line, or moves planar free-form faces onto planes; both
// prepare a new shape and pass it with its history to rebuild_body. The direction names the
// parameter held constant. A split at or beyond the face's bounds, or one giving fewer than two
// pieces, returns with new_face 0 and the body as it was: for u in [0, 4], param 4 stops early,
// while param 1 cuts along u = 1 over the v range. The whole body is the splitter's argument, so
// neighbours are rebuilt along with the face.
int VX_FACE_split_at_param(int face, int direction, double param, int* new_face) {
  VX_WRITE({
    need(new_face);
    *new_face = 0;
    if (direction != VX_PARAM_direction_u_c && direction != VX_PARAM_direction_v_c) fail(VX_ERROR_bad_value);
    const Record& r = get(face, Kind::Face);
    const int body = r.body;
    const TopoDS_Face f = TopoDS::Face(r.shape);
    double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
    BRepTools::UVBounds(f, u0, u1, v0, v1);
    Handle(Geom_Surface) s = BRep_Tool::Surface(f);
    const bool along_u = direction == VX_PARAM_direction_u_c;
    if (along_u ? (param <= u0 || param >= u1) : (param <= v0 || param >= v1)) return;
    Handle(Geom_Curve) iso = along_u ? s->UIso(param) : s->VIso(param);
    const double a = along_u ? v0 : u0, b = along_u ? v1 : u1;
    BRepBuilderAPI_MakeEdge edge(iso, a, b);
    if (!edge.IsDone()) fail(VX_ERROR_general_failure);
    const TopoDS_Shape before = get(body, Kind::Body).shape;
    BRepAlgoAPI_Splitter split;
    TopTools_ListOfShape args, tools;
    args.Append(before);
    tools.Append(edge.Edge());
    split.SetArguments(args);
    split.SetTools(tools);
    split.SetNonDestructive(true);
    split.Build();
    if (!split.IsDone() || split.HasErrors()) fail(VX_ERROR_general_failure);
    const TopTools_ListOfShape& pieces = split.Modified(f);
    if (pieces.Extent() < 2) return;
    BRepTools_History history(args, split);
    rebuild_body(body, split.Shape(), &history);
    for (const TopoDS_Shape& p : pieces) {
      const int tag = tag_of_shape(p);
      // A piece that still answers to the input tag is not the new face.
      if (tag && tag != face) {
        *new_face = tag;
        // A notched face can fall into three or more pieces; just the first one with another tag
        // is reported.
        break;
      }
    }
  });
}

// A missing or zero tolerance means kOccTol, and smaller values are raised to it. When no face
// changes, the body is not rebuilt.
int VX_BODY_simplify_geom(int body, const VX_BODY_simplify_geom_o_s* options, int* n_changed) {
  VX_WRITE({
    need(n_changed);
    *n_changed = 0;
    if (options && (options->o_t_version != 1 || options->tolerance < 0)) fail(VX_ERROR_bad_value);
    const double tolerance = options && options->tolerance > 0 ? std::max(options->tolerance, kOccTol) : kOccTol;
    const TopoDS_Shape before = get(body, Kind::Body).shape;
    // Work on a copy: new parameter curves go onto the copy's edges only.
    BRepBuilderAPI_Copy copy(before, true, false);
    const TopoDS_Shape copied = copy.Shape();
    TopTools_ListOfShape args;
    args.Append(before);
    BRepTools_History history(args, copy);
    BRepTools_ReShape reshape;
    BRepTools_History replaced;
    int changed = 0;
    for (TopExp_Explorer e(copied, TopAbs_FACE); e.More(); e.Next()) {
      const TopoDS_Face f = TopoDS::Face(e.Current());
      TopLoc_Location loc;
      Handle(Geom_Surface) s = BRep_Tool::Surface(f, loc);
      // Planes, cylinders, cones, spheres and tori are elementary already and are not counted as
      // changed.
      if (s.IsNull() || s->IsKind(STANDARD_TYPE(Geom_ElementarySurface))) continue;
      GeomLib_IsPlanarSurface planar(s, tolerance);
      if (!planar.IsPlanar()) continue;
      // The face again on the plane, its wires kept, parameter curves made anew.
      TopoDS_Face made = TopoDS::Face(BRepBuilderAPI_MakeFace(new Geom_Plane(planar.Plan()), kOccTol).Face().EmptyCopied());
      // The plane was fitted in the surface's own frame, without loc. The location must be set
      // before the wires go in, because the builder stores each wire relative to the face's
      // placement.
      made.Location(loc);
      BRep_Builder builder;
      for (TopExp_Explorer w(f, TopAbs_WIRE); w.More(); w.Next()) builder.Add(made, w.Current());
      ShapeFix_Face fix(made);
      fix.Perform();
      made = fix.Face();
      if (made.IsNull()) continue;
      made.Orientation(f.Orientation());
      // The replacement is only recorded here and applied after the loop, so the explorer walks an
      // unchanged shape.
      reshape.Replace(f, made);
      // This history starts at the copied faces; merged with the copy's history, it leads from the
      // body's own faces to the planar ones.
      replaced.AddModified(f, made);
      ++changed;
    }
    if (!changed) return;
    const TopoDS_Shape after = reshape.Apply(copied);
    history.Merge(replaced);
    rebuild_body(body, after, &history);
    *n_changed = changed;
  });
}

}  // extern "C"
