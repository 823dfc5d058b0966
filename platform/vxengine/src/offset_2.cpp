// Surface offsets and the simple body offset with tracking.

#include <BRepOffset_MakeSimpleOffset.hxx>
#include <Geom_OffsetSurface.hxx>
#include <Geom_ToroidalSurface.hxx>

#include "kernel.h"
#include "vxengine/vx_offset_2.h"

namespace vx {
namespace {

// The offset of an elementary surface as a surface of its kind; null for
// another kind.
Handle(Geom_Surface) elementary_offset(const Handle(Geom_Surface)& s, double d) {
  if (auto p = Handle(Geom_Plane)::DownCast(s)) {
    gp_Pln pl = p->Pln();
    const gp_Vec n(pl.Axis().Direction());
    pl.Translate(n * d);
    return new Geom_Plane(pl);
  }
  if (auto c = Handle(Geom_CylindricalSurface)::DownCast(s)) {
    // The normal points away from the axis when the placement is right-handed and towards it when
    // left-handed, so the sign of d follows. A radius of 5 with d = 2 gives 7 or 3.
    const double r = c->Radius() + (c->Position().Direct() ? d : -d);
    // An offset that reaches the axis leaves no cylinder: radius 5 with d = -5 fails in a
    // right-handed placement.
    if (r <= kPrecision) fail(VX_ERROR_general_failure);
    return new Geom_CylindricalSurface(c->Position(), r);
  }
  if (auto sp = Handle(Geom_SphericalSurface)::DownCast(s)) {
    const double r = sp->Radius() + (sp->Position().Direct() ? d : -d);
    if (r <= kPrecision) fail(VX_ERROR_general_failure);
    return new Geom_SphericalSurface(sp->Position(), r);
  }
  if (auto t = Handle(Geom_ToroidalSurface)::DownCast(s)) {
    // Only the tube's radius changes; the circle its centre runs along stays.
    const double r = t->MinorRadius() + (t->Position().Direct() ? d : -d);
    if (r <= kPrecision) fail(VX_ERROR_general_failure);
    return new Geom_ToroidalSurface(t->Position(), t->MajorRadius(), r);
  }
  // Null sends VX_SURF_offset on to a general offset surface.
  return nullptr;
}

}  // namespace
}  // namespace vx

using namespace vx;

extern "C" {

// Works on a copy of the record and stores it at the end, so a failed offset leaves the entity as
// it was. The tag stays the same, and a distance within kPrecision changes nothing.
int VX_SURF_offset(int surf, double distance) {
  VX_WRITE({
    if (!std::isfinite(distance)) fail(VX_ERROR_bad_value);
    Record r = get(surf, Kind::Surface);
    if (std::fabs(distance) <= kPrecision) return;
    Handle(Geom_Surface) made = elementary_offset(r.surf, distance);
    if (made.IsNull()) made = new Geom_OffsetSurface(r.surf, distance, true);
    r.surf = made;
    r.cls = surface_class(made);
    update(surf, r);
  });
}

int VX_BODY_offset_2(int body, double distance, double tolerance, const VX_BODY_offset_2_o_s* options,
                     VX_TOPOL_track_r_s* tracking, VX_TOPOL_local_r_s* results) {
  VX_WRITE({
    need(results);
    *results = VX_TOPOL_local_r_s{VX_local_status_ok_c, 0, nullptr};
    if (tracking) *tracking = VX_TOPOL_track_r_s{0, nullptr};
    if (!std::isfinite(distance)) fail(VX_ERROR_bad_value);
    if (options && options->o_t_version != 12) fail(VX_ERROR_bad_value);
    const TopoDS_Shape shape = get(body, Kind::Body).shape;
    TopTools_IndexedMapOfShape faces;
    TopExp::MapShapes(shape, TopAbs_FACE, faces);
    if (options && options->n_faces > 0) {
      // The body is offset as a whole by one distance, so a face list is accepted only when its
      // length equals the body's face count and each entry belongs to this body.
      if (!options->faces || options->n_faces != faces.Extent()) fail(VX_ERROR_bad_value);
      for (int i = 0; i < options->n_faces; ++i)
        if (get(options->faces[i], Kind::Face).body != body) fail(VX_ERROR_bad_value);
    }
    std::vector<int> before;
    for (int i = 1; i <= faces.Extent(); ++i) before.push_back(tag_of_shape(faces(i)));
    if (std::fabs(distance) > kPrecision) {
      BRepOffset_MakeSimpleOffset maker(shape, distance);
      // Has to be set before Perform, which uses it.
      maker.SetTolerance(std::max(tol_or(tolerance), kOccTol));
      maker.Perform();
      // This failure is reported through results with the body's tag, not as an error code, and
      // the body is not rebuilt.
      if (!maker.IsDone() || maker.GetResultShape().IsNull()) {
        *results = VX_TOPOL_local_r_s{VX_local_status_failed_c, 1, copy_array(std::vector<int>{body})};
        return;
      }
      // Every face, edge and vertex has its one offset image.
      BRepTools_History history;
      for (TopAbs_ShapeEnum kind : {TopAbs_FACE, TopAbs_EDGE, TopAbs_VERTEX}) {
        TopTools_IndexedMapOfShape subs;
        TopExp::MapShapes(shape, kind, subs);
        for (int i = 1; i <= subs.Extent(); ++i) {
          // The maker answers one subshape at a time, so its answers are gathered into a history
          // for rebuild_body. Subshapes that are their own image are not entered as modified.
          const TopoDS_Shape image = maker.Generated(subs(i));
          if (!image.IsNull() && !image.IsSame(subs(i))) history.AddModified(subs(i), image);
        }
      }
      rebuild_body(body, maker.GetResultShape(), &history);
    }
    if (!tracking) return;
    std::vector<Track> tracks;
    for (int face : before) {
      if (!face) continue;
      // The tags were taken before the rebuild. One that still names a face is its own product;
      // otherwise the track has no products.
      const Record* now = find(face);
      Track t;
      t.type = VX_track_type_derive_c;
      t.originals = {face};
      t.classes = {VX_CLASS_face};
      if (now && now->kind == Kind::Face) t.products = {face};
      tracks.push_back(t);
    }
    put_tracking(tracks, tracking);
  });
}

}  // extern "C"
