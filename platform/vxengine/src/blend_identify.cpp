// Blend faces: a cylinder or torus whose normal matches that of two
// neighbours along the edges it shares with them.

#include <BRepLProp_SLProps.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <gp_Cylinder.hxx>
#include <gp_Torus.hxx>

#include "kernel.h"
#include "vxengine/vx_blend_identify.h"

namespace vx {
namespace {

// The face's outward normal at the edge's middle, from the edge's curve on it.
bool normal_at_edge(const TopoDS_Face& face, const TopoDS_Edge& edge, gp_Pnt* point, gp_Dir* normal) {
  double f = 0, l = 0;
  Handle(Geom2d_Curve) pc = BRep_Tool::CurveOnSurface(edge, face, f, l);
  // Without a curve on this face there is no surface parameter to evaluate at, so the caller
  // passes over the edge.
  if (pc.IsNull()) return false;
  const gp_Pnt2d uv = pc->Value(0.5 * (f + l));
  // The false flag leaves the surface unrestricted, so the face's parameter bounds need not be
  // computed for one evaluation.
  BRepAdaptor_Surface s(face, false);
  BRepLProp_SLProps props(s, uv.X(), uv.Y(), 1, kOccTol);
  if (!props.IsNormalDefined()) return false;
  *point = props.Value();
  *normal = props.Normal();
  // The surface normal ignores how the face uses its surface; a reversed face has its outside on
  // the other side.
  if (face.Orientation() == TopAbs_REVERSED) normal->Reverse();
  return true;
}

// The centre of curvature a point of the blend surface is rounded about.
bool centre_of(const BRepAdaptor_Surface& s, const gp_Pnt& p, double* radius, gp_Pnt* centre) {
  // The centre is the foot of the point on the axis: for the z axis through the origin, the point
  // (3, 4, 7) has centre (0, 0, 7) and radius 5.
  if (s.GetType() == GeomAbs_Cylinder) {
    const gp_Cylinder c = s.Cylinder();
    const gp_Ax1 axis = c.Axis();
    const gp_Vec along(axis.Direction());
    *centre = axis.Location().Translated(along * gp_Vec(axis.Location(), p).Dot(along));
    *radius = c.Radius();
    return true;
  }
  // The centre lies on the circle of the major radius, in the point's radial direction: with radii
  // 10 and 2 about z, the point (12, 0, 0) has centre (10, 0, 0).
  if (s.GetType() == GeomAbs_Torus) {
    const gp_Torus t = s.Torus();
    const gp_Ax3 frame = t.Position();
    gp_Vec radial(frame.Location(), p);
    const gp_Vec axis(frame.Direction());
    radial -= axis * radial.Dot(axis);
    // A point on the torus axis has no radial direction to normalise.
    if (radial.Magnitude() < kOccTol) return false;
    *centre = frame.Location().Translated(radial.Normalized() * t.MajorRadius());
    *radius = t.MinorRadius();
    return true;
  }
  return false;
}

// Walks the face's edges and collects neighbours whose normal agrees at the middle of the shared
// edge. Answers false, leaving the blend untouched, unless at least two such neighbours with tags
// turn up.
bool identify(int tag, double tolerance, VX_blend_s* blend) {
  const Record& r = get(tag, Kind::Face);
  const TopoDS_Face face = TopoDS::Face(r.shape);
  BRepAdaptor_Surface s(face, false);
  if (s.GetType() != GeomAbs_Cylinder && s.GetType() != GeomAbs_Torus) return false;
  const TopoDS_Shape& body = get(r.body, Kind::Body).shape;
  TopTools_IndexedDataMapOfShapeListOfShape edge_faces;
  TopExp::MapShapesAndAncestors(body, TopAbs_EDGE, TopAbs_FACE, edge_faces);
  std::vector<int> supports;
  int convexity = 0;
  double radius = 0.0;
  // The default tolerance of 1e-6 allows 1e-3 radians, and smaller tolerances allow no less; 1e-5
  // allows 1e-2.
  const double parting = std::max(tolerance, 1e-6) * 1e3;  // radians allowed between the normals
  for (TopExp_Explorer e(face, TopAbs_EDGE); e.More(); e.Next()) {
    const TopoDS_Edge edge = TopoDS::Edge(e.Current());
    if (BRep_Tool::Degenerated(edge) || !edge_faces.Contains(edge)) continue;
    gp_Pnt p;
    gp_Dir n;
    if (!normal_at_edge(face, edge, &p, &n)) continue;
    for (const TopoDS_Shape& other : edge_faces.FindFromKey(edge)) {
      // The map lists the face itself among the faces of its own edges, and it would match its own
      // normal.
      if (other.IsSame(face)) continue;
      gp_Pnt q;
      gp_Dir m;
      if (!normal_at_edge(TopoDS::Face(other), edge, &q, &m) || n.Angle(m) > parting) continue;
      // One neighbour may meet the blend along several edges, so its tag is kept once; a tag of 0
      // is not counted.
      const int neighbour = tag_of_shape(other);
      if (neighbour && std::find(supports.begin(), supports.end(), neighbour) == supports.end())
        supports.push_back(neighbour);
      gp_Pnt centre;
      // Radius and convexity come from the first matching edge that has a centre. An outward
      // normal leading away from the centre is a rounded outer edge, convex; one leading towards
      // it is a filled inner corner, concave.
      if (!convexity && centre_of(s, p, &radius, &centre))
        convexity = gp_Vec(centre, p).Dot(gp_Vec(n)) > 0 ? VX_blend_convex_c : VX_blend_concave_c;
    }
  }
  // With more than two supports, the first two in edge order are reported.
  if (supports.size() < 2 || !convexity) return false;
  *blend = VX_blend_s{tag, radius, convexity, {supports[0], supports[1]}};
  return true;
}

}  // namespace
}  // namespace vx

using namespace vx;

extern "C" {

// Faces that are no blends are left out, so the result can be shorter than the input but keeps its
// order. A tolerance of 0 means 1e-6, and options of a version other than 1 are refused.
int VX_FACE_identify_blends(int n_faces, const int* faces, const VX_FACE_identify_blends_o_s* options,
                            VX_FACE_identify_blends_r_s* result) {
  VX_READ({
    need(result);
    *result = VX_FACE_identify_blends_r_s{};
    if (n_faces < 0 || (n_faces && !faces)) fail(VX_ERROR_bad_value);
    if (options && (options->o_t_version != 1 || options->tolerance < 0)) fail(VX_ERROR_bad_value);
    const double tolerance = options && options->tolerance > 0 ? options->tolerance : 1e-6;
    std::vector<VX_blend_s> found;
    for (int i = 0; i < n_faces; ++i) {
      VX_blend_s b{};
      if (identify(faces[i], tolerance, &b)) found.push_back(b);
    }
    result->n_blends = static_cast<int>(found.size());
    result->blends = found.empty() ? nullptr : copy_array(found);
  });
}

// Frees the array the query allocated but not the struct, which is the caller's, and empties it so
// that no stale pointer is left behind.
void VX_FACE_identify_blends_r_f(VX_FACE_identify_blends_r_s* result) {
  if (!result) return;
  VX_MEMORY_free(result->blends);
  *result = VX_FACE_identify_blends_r_s{};
}

}  // extern "C"
