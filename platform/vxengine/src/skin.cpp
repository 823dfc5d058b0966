// Skinned bodies: lofts through section chains and sweeps along a guide.

#include <BRepAdaptor_CompCurve.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepOffsetAPI_MakePipeShell.hxx>
#include <BRepOffsetAPI_ThruSections.hxx>
#include <GeomConvert_CompCurveToBSplineCurve.hxx>
#include <BRep_Builder.hxx>
#include <Law_Constant.hxx>
#include <Law_Linear.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopTools_IndexedMapOfShape.hxx>

#include "kernel.h"
#include "skin_internal.h"
#include "vxengine/vx_skin.h"

namespace vx {

// Builds lofted and swept bodies from sections given as B-curves and reports the tags of their
// lateral faces and caps. Each entry point clears the result, checks its input and picks a route:
// OCCT's loft or pipe builder fed with wires, or constrained_loft and sweep_by_frames for end
// constraints and special frames. The shape is made a body before its face tags are read; caps are
// looked up next for a solid, and the remaining faces are published with their count per row.
Handle(Geom_BSplineCurve) bcurve_from_form(const VX_BCURVE_sf_s& f);
// The vector is taken by value because periodic and rational curves in it are replaced by
// converted ones.
TopoDS_Shape constrained_loft(std::vector<Handle(Geom_BSplineCurve)> sections, const VX_SKIN_end_constraint_s ends[2],
                              double tolerance);

TopoDS_Wire wire_of(const VX_SKIN_section_s& s) {
  if (s.n_curves < 1 || !s.curves) fail(VX_ERROR_bad_value);
  BRepBuilderAPI_MakeWire mw;
  for (int i = 0; i < s.n_curves; ++i) {
    Handle(Geom_BSplineCurve) c = bcurve_from_form(s.curves[i]);
    BRepBuilderAPI_MakeEdge me(c);
    if (!me.IsDone()) fail(VX_ERROR_bad_value);
    mw.Add(me.Edge());
    // MakeWire accepts an edge only if it connects to the wire so far, so a gap between the curves
    // ends here.
    if (!mw.IsDone()) fail(VX_ERROR_general_failure);
  }
  TopoDS_Wire w = mw.Wire();
  // This flips the orientation of the wire; the curves under its edges keep their own direction.
  if (s.reversed) w.Reverse();
  return w;
}

namespace {

// A section chain as one B-curve, running as the section runs.
Handle(Geom_BSplineCurve) curve_of(const VX_SKIN_section_s& s, double tolerance) {
  // The constrained loft needs poles from each section, so a point is refused here even at an end.
  if (s.is_point || s.n_curves < 1 || !s.curves) fail(VX_ERROR_bad_value);
  GeomConvert_CompCurveToBSplineCurve chain(bcurve_from_form(s.curves[0]));
  // Each curve must meet the chain end to end within the tolerance. The last argument appends the
  // curve where it would fit at both ends, as when it closes the chain.
  for (int i = 1; i < s.n_curves; ++i)
    if (!chain.Add(bcurve_from_form(s.curves[i]), std::max(tolerance, kOccTol), true)) fail(VX_ERROR_bad_value);
  Handle(Geom_BSplineCurve) c = chain.BSplineCurve();
  // The curve itself is turned, not an orientation flag, because constrained_loft works on its
  // poles.
  if (s.reversed) c->Reverse();
  return c;
}

// Tags of the body's faces other than the caps, in kernel order.
std::vector<int> lateral_faces(int body, const int caps[2]) {
  const BodyIndex& index = body_index(body);
  std::vector<int> faces;
  for (int i = 1; i <= index.faces().Extent(); ++i) {
    const int tag = tag_of_shape(index.faces()(i));
    // Untagged faces are dropped first, so caps of {0, 0} exclude nothing.
    if (tag && tag != caps[0] && tag != caps[1]) faces.push_back(tag);
  }
  return faces;
}

// The face of the shape whose edges all belong to the wire, or 0.
int face_bounded_by(const TopoDS_Shape& shape, const TopoDS_Shape& wire) {
  if (wire.IsNull()) return 0;
  // The end shape may already be the cap face, and then no search is needed.
  if (wire.ShapeType() == TopAbs_FACE) return tag_of_shape(wire);
  TopTools_IndexedMapOfShape bound;
  TopExp::MapShapes(wire, TopAbs_EDGE, bound);
  if (bound.Extent() == 0) return 0;
  for (TopExp_Explorer f(shape, TopAbs_FACE); f.More(); f.Next()) {
    bool all = true;
    int n = 0;
    // The map ignores orientation, so an edge matches whichever way the face uses it. For a wire
    // of four edges, a cap with those four passes, while a side face sharing one of them fails at
    // its first other edge.
    for (TopExp_Explorer e(f.Current(), TopAbs_EDGE); e.More() && all; e.Next(), ++n) all = bound.Contains(e.Current());
    // A face without edges would leave `all` true, hence the count.
    if (all && n > 0) return tag_of_shape(f.Current());
  }
  return 0;
}

// The body of a lofted or swept shape (a single face made a shell), its
// caps bounded by the first and last wires when solid; its lateral faces.
std::vector<int> body_with_caps(TopoDS_Shape shape, bool solid, const TopoDS_Shape& first, const TopoDS_Shape& last,
                                VX_SKIN_result_s* result) {
  if (shape.ShapeType() == TopAbs_FACE) {
    TopoDS_Shell shell;
    BRep_Builder bb;
    bb.MakeShell(shell);
    bb.Add(shell, shape);
    // The shell replaces the local copy of the shape, so the body and the cap searches below use
    // the same one.
    shape = shell;
  }
  result->body = make_body(shape);
  // Caps must be known before lateral_faces runs, since it leaves them out by tag. For an open
  // body they keep the values of the cleared result.
  if (solid) {
    result->caps[0] = face_bounded_by(shape, first);
    result->caps[1] = face_bounded_by(shape, last);
  }
  return lateral_faces(result->body, result->caps);
}

// The row counts add up to the number of faces. Both arrays are later released by
// VX_SKIN_result_r_f.
void publish(const std::vector<int>& faces, const std::vector<int>& rows, VX_SKIN_result_s* result) {
  put_tags(faces, &result->n_faces, &result->faces);
  put_tags(rows, &result->n_rows, &result->row_counts);
}

}  // namespace
}  // namespace vx

using namespace vx;

extern "C" {

// Frees the arrays and clears the struct so that no stale pointer stays in it; the body is left
// alone.
void VX_SKIN_result_r_f(VX_SKIN_result_s* result) {
  if (!result) return;
  VX_MEMORY_free(result->row_counts);
  VX_MEMORY_free(result->faces);
  *result = VX_SKIN_result_s{};
}

// A nonzero continuity at either end, read from options version 2 on, sends the whole loft through
// constrained_loft. Otherwise faces are split evenly into rows, one per span when ruled: 4
// sections give 3 spans, so 12 lateral faces become rows of 4, but 11 do not divide and are
// reported as one row of 11.
int VX_BODY_make_lofted(int n_sections, const VX_SKIN_section_s* sections, const VX_BODY_make_lofted_o_s* options,
                        VX_SKIN_result_s* result) {
  VX_WRITE({
    need(result);
    *result = VX_SKIN_result_s{};
    need(sections);
    need(options);
    if (n_sections < 2) fail(VX_ERROR_bad_value);
    if (options->o_t_version >= 2 && (options->ends[0].continuity != 0 || options->ends[1].continuity != 0)) {
      const double tolerance = tol_or(options->tolerance);
      std::vector<Handle(Geom_BSplineCurve)> curves;
      for (int i = 0; i < n_sections; ++i) curves.push_back(curve_of(sections[i], tolerance));
      result->body = make_body(constrained_loft(curves, options->ends, tolerance));
      // constrained_loft returns an open shell of one face, so there are no caps to leave out.
      const int caps[2] = {0, 0};
      const std::vector<int> faces = lateral_faces(result->body, caps);
      publish(faces, {static_cast<int>(faces.size())}, result);
      return;
    }
    BRepOffsetAPI_ThruSections loft(options->solid, options->ruled, tol_or(options->tolerance));
    for (int i = 0; i < n_sections; ++i) {
      const VX_SKIN_section_s& s = sections[i];
      if (s.is_point) {
        // A point can only be the tip of the loft: of three sections, the first and last may be
        // points, the middle one not.
        if (i != 0 && i != n_sections - 1) fail(VX_ERROR_bad_value);
        loft.AddVertex(BRepBuilderAPI_MakeVertex(pnt(s.point)).Vertex());
      } else {
        loft.AddWire(wire_of(s));
      }
    }
    loft.Build();
    if (!loft.IsDone() || loft.Shape().IsNull()) fail(VX_ERROR_general_failure);
    const std::vector<int> faces =
        body_with_caps(loft.Shape(), options->solid, loft.FirstShape(), loft.LastShape(), result);
    std::vector<int> rows;
    const int spans = options->ruled ? n_sections - 1 : 1;
    if (spans > 0 && static_cast<int>(faces.size()) % spans == 0)
      rows.assign(spans, static_cast<int>(faces.size()) / spans);
    else
      rows.assign(1, static_cast<int>(faces.size()));
    publish(faces, rows, result);
  });
}

// One section with a special frame or scaling goes to sweep_by_frames; the rest goes to OCCT's
// pipe, where MakeSolid must follow Build and come before the end shapes are read for the caps.
int VX_BODY_make_swept(int n_sections, const VX_SKIN_section_s* sections, const VX_SKIN_section_s* guide,
                       const VX_BODY_make_swept_o_s* options, VX_SKIN_result_s* result) {
  VX_WRITE({
    need(result);
    *result = VX_SKIN_result_s{};
    need(sections);
    need(guide);
    need(options);
    if (n_sections < 1 || guide->is_point) fail(VX_ERROR_bad_value);
    const bool extended = options->o_t_version >= 2;
    const int orientation = options->orientation;
    if (orientation < VX_SWEEP_orient_frenet_c || orientation > (extended ? VX_SWEEP_orient_law_c : 2) ||
        options->scaling < VX_SWEEP_scale_none_c ||
        options->scaling > (extended ? VX_SWEEP_scale_perimeter_c : VX_SWEEP_scale_linear_c))
      fail(VX_ERROR_bad_value);
    const bool framed = extended && (options->spine || orientation >= VX_SWEEP_orient_face_c ||
                                     options->scaling >= VX_SWEEP_scale_cubic_c);
    if (framed && n_sections == 1) {
      SweepFrameInputs in;
      in.section = wire_of(sections[0]);
      in.guide = wire_of(*guide);
      if (options->spine) in.spine = wire_of(*options->spine);
      if (orientation == VX_SWEEP_orient_curve_c && options->orient_curve) in.orient_curve = wire_of(*options->orient_curve);
      if (options->scaling == VX_SWEEP_scale_curve_c && options->scale_curve) in.scale_curve = wire_of(*options->scale_curve);
      if (orientation == VX_SWEEP_orient_face_c) {
        const Record& r = get(options->support);
        if (r.kind != Kind::Face && r.kind != Kind::Body) fail(VX_ERROR_wrong_class);
        // A face may come from any kind of body, but a whole body serves as support only if it is
        // a sheet.
        if (r.kind == Kind::Body && body_type(r.shape) != VX_BODY_type_sheet_c) fail(VX_ERROR_wrong_class);
        in.support = r.shape;
      }
      TopoDS_Shape first, last;
      const TopoDS_Shape shape = sweep_by_frames(in, *options, &first, &last);
      const std::vector<int> faces = body_with_caps(shape, options->solid, first, last, result);
      publish(faces, std::vector<int>(1, static_cast<int>(faces.size())), result);
      return;
    }
    // Several sections: the pipe takes a spine (the guide kept in touch) or
    // a curve to turn toward, with constant or linear scaling; the other
    // frames take one section.
    const bool piped_spine = options->spine && orientation == VX_SWEEP_orient_frenet_c;
    const bool piped_curve = !options->spine && orientation == VX_SWEEP_orient_curve_c && options->orient_curve;
    if (framed && (options->scaling >= VX_SWEEP_scale_cubic_c || !(piped_spine || piped_curve)))
      fail(VX_ERROR_bad_value);
    const TopoDS_Wire path = wire_of(framed && options->spine ? *options->spine : *guide);
    BRepOffsetAPI_MakePipeShell pipe(path);
    const TopoDS_Wire& spine = path;
    switch (framed ? -1 : orientation) {
      case -1:
        // The check above let just one of the two piped cases through, so without a spine
        // orient_curve is known to be set. With a spine, the path is the spine and the guide
        // steers the section by contact.
        if (piped_spine)
          pipe.SetMode(wire_of(*guide), false, BRepFill_Contact);
        else
          pipe.SetMode(wire_of(*options->orient_curve), true, BRepFill_NoContact);
        break;
      case VX_SWEEP_orient_fixed_c: {
        // The trihedron at the spine's start, kept all along.
        TopoDS_Vertex v0, v1;
        TopExp::Vertices(spine, v0, v1);
        BRepAdaptor_CompCurve along(spine);
        gp_Pnt p;
        gp_Vec d;
        along.D1(along.FirstParameter(), p, d);
        // gp_Dir cannot be made from a zero vector, so a path with no tangent at its start has no
        // frame to keep.
        if (d.Magnitude() < kPrecision) fail(VX_ERROR_general_failure);
        pipe.SetMode(gp_Ax2(p, gp_Dir(d)));
        break;
      }
      case VX_SWEEP_orient_binormal_c:
        pipe.SetMode(unit_dir(options->direction));
        break;
      default:
        pipe.SetMode(false);  // corrected Frenet
        break;
    }
    if (n_sections == 1 && options->scaling != VX_SWEEP_scale_none_c) {
      // Written as a negated comparison so that NaN is refused along with zero and negative
      // scales.
      if (!(options->scale[0] > 0.0) || !(options->scale[1] > 0.0)) fail(VX_ERROR_bad_value);
      BRepAdaptor_CompCurve along(spine);
      const double t0 = along.FirstParameter(), t1 = along.LastParameter();
      Handle(Law_Function) law;
      if (options->scaling == VX_SWEEP_scale_linear_c) {
        Handle(Law_Linear) linear = new Law_Linear();
        // The law spans the path's own parameter range: scales 1 and 3 give a section of twice its
        // size at the middle parameter.
        linear->Set(t0, options->scale[0], t1, options->scale[1]);
        law = linear;
      } else {
        Handle(Law_Constant) constant = new Law_Constant();
        constant->Set(options->scale[0], t0, t1);
        law = constant;
      }
      // The two false flags leave the section where it lies, neither moved to touch the path nor
      // turned square to it.
      pipe.SetLaw(wire_of(sections[0]), law, false, false);
    } else {
      for (int i = 0; i < n_sections; ++i) {
        // Unlike the loft, the pipe takes no point here, not even at its ends.
        if (sections[i].is_point) fail(VX_ERROR_bad_value);
        pipe.Add(wire_of(sections[i]), false, false);
      }
    }
    pipe.SetTolerance(tol_or(options->tolerance), tol_or(options->tolerance), 1e-3);
    pipe.Build();
    if (!pipe.IsDone()) fail(VX_ERROR_general_failure);
    if (options->solid && !pipe.MakeSolid()) fail(VX_ERROR_general_failure);
    if (pipe.Shape().IsNull()) fail(VX_ERROR_general_failure);
    const std::vector<int> faces =
        body_with_caps(pipe.Shape(), options->solid, pipe.FirstShape(), pipe.LastShape(), result);
    publish(faces, std::vector<int>(1, static_cast<int>(faces.size())), result);
  });
}

}  // extern "C"
