// Neutral sheets between two walls: a half offset of the first wall when the
// two lie at constant distance, else a surface fitted through mid points.

#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepTopAdaptor_FClass2d.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepOffsetAPI_NormalProjection.hxx>
#include <BRepOffset_MakeSimpleOffset.hxx>
#include <GeomAPI_PointsToBSplineSurface.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <TColgp_Array2OfPnt.hxx>

#include "kernel.h"
#include "vxengine/vx_neutral_sheet.h"

namespace vx {
namespace {

// Samples of the first wall. feet and distances run parallel to points by index, and are complete
// only once feet_on has returned true. judge then sets mean and constant.
struct Grid {
  std::vector<gp_Pnt> points, feet;
  std::vector<double> distances;
  bool constant = false;
  double mean = 0.0;
};

// An inset 5 x 5 grid of the face's parameter box, the points inside it.
std::vector<gp_Pnt> face_grid(const TopoDS_Face& face) {
  double u0, u1, v0, v1;
  BRepTools::UVBounds(face, u0, u1, v0, v1);
  Handle(Geom_Surface) s = BRep_Tool::Surface(face);
  // One classifier of the face's parameter space for the whole grid.
  BRepTopAdaptor_FClass2d in(face, kOccTol);
  std::vector<gp_Pnt> out;
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 5; ++j) {
      // The samples sit at 0.1, 0.3, 0.5, 0.7 and 0.9 of each range, clear of the borders: a range
      // from 0 to 10 gives 1, 3, 5, 7, 9.
      const double u = u0 + (u1 - u0) * (0.1 + 0.2 * i), v = v0 + (v1 - v0) * (0.1 + 0.2 * j);
      // Points in holes or outside the outline are dropped without a placeholder. Index 5 * i + j
      // is therefore valid only when all 25 are present.
      if (in.Perform(gp_Pnt2d(u, v)) == TopAbs_IN) out.push_back(s->Value(u, v));
    }
  return out;
}

// Feet of the points on the other face, each inside it; false when one has none.
bool feet_on(const TopoDS_Face& other, Grid& g) {
  Handle(Geom_Surface) s = BRep_Tool::Surface(other);
  BRepTopAdaptor_FClass2d in(other, kOccTol);
  for (const gp_Pnt& p : g.points) {
    GeomAPI_ProjectPointOnSurf proj(p, s);
    bool found = false;
    // A surface can offer several feet. The first that does not fall outside the face is taken, in
    // the order of the projection.
    for (int k = 1; k <= proj.NbPoints() && !found; ++k) {
      double u, v;
      proj.Parameters(k, u, v);
      // A foot on the face's border is accepted, unlike a grid point, which must lie strictly
      // inside.
      if (in.Perform(gp_Pnt2d(u, v)) == TopAbs_OUT) continue;
      g.feet.push_back(proj.Point(k));
      g.distances.push_back(proj.Distance(k));
      found = true;
    }
    if (!found) return false;
  }
  // An empty grid counts as failure, so judge does not divide by zero.
  return !g.points.empty();
}

// Needs at least one distance. The walls count as parallel when the spread is within one percent
// of the mean: 10.00 to 10.05 passes, 10.0 to 10.5 does not. Walls that touch have a mean near
// zero and are refused.
void judge(Grid& g) {
  double lo = HUGE_VAL, hi = 0, sum = 0;
  for (double d : g.distances) {
    lo = std::min(lo, d);
    hi = std::max(hi, d);
    sum += d;
  }
  g.mean = sum / static_cast<double>(g.distances.size());
  g.constant = g.mean > kPrecision && (hi - lo) <= 0.01 * g.mean;
}

// The sheet offset by the distance, towards the target point's side.
TopoDS_Shape half_offset(const TopoDS_Shape& sheet, const gp_Pnt& from, const gp_Pnt& to, const TopoDS_Face& face,
                         double half) {
  BRepAdaptor_Surface s(face);
  GeomAPI_ProjectPointOnSurf proj(from, BRep_Tool::Surface(face));
  double u = 0, v = 0;
  if (proj.NbPoints() > 0) proj.LowerDistanceParameters(u, v);
  gp_Pnt p;
  gp_Vec du, dv;
  s.D1(u, v, p, du, dv);
  // Left unnormalised, since only the sign of the dot product below is used.
  gp_Vec n = du.Crossed(dv);
  // The offset follows the face's own side, so the surface normal must be turned for a reversed
  // face before the sign is taken.
  if (face.Orientation() == TopAbs_REVERSED) n.Reverse();
  const double sign = n.Dot(gp_Vec(from, to)) >= 0 ? 1.0 : -1.0;
  // With walls 4 apart half is 2; if the target lies against the normal, the sheet is offset by
  // -2.
  BRepOffset_MakeSimpleOffset maker(sheet, sign * half);
  maker.Perform();
  if (!maker.IsDone() || maker.GetResultShape().IsNull()) fail(VX_ERROR_general_failure);
  return maker.GetResultShape();
}

}  // namespace
}  // namespace vx

using namespace vx;

extern "C" {

// Samples face 1 and finds the feet on face 2. At constant distance the result is a half offset of
// a copy of face 1, and deviation stays 0. Otherwise a B-spline surface is fitted through the mid
// points, which needs the whole 5 x 5 grid, and deviation is the largest distance from those
// points to it.
int VX_FACE_make_neutral_sheet(int face1, int face2, double, int* sheet, double* deviation) {
  VX_WRITE({
    need(sheet);
    *sheet = 0;
    if (deviation) *deviation = 0.0;
    TopoDS_Shape copied;
    const TopoDS_Face f1 = TopoDS::Face(get(face1, Kind::Face).shape);
    const TopoDS_Face f2 = TopoDS::Face(get(face2, Kind::Face).shape);
    Grid g;
    g.points = face_grid(f1);
    if (!feet_on(f2, g)) fail(VX_ERROR_no_intersection);
    judge(g);
    const TopoDS_Shell shell = copy_face_shell(f1, &copied);
    if (g.constant) {
      *sheet = make_body(half_offset(shell, g.points[0], g.feet[0], TopoDS::Face(copied), 0.5 * g.mean));
      return;
    }
    // Mid points on a 5 x 5 net when the grid is whole, else no fit.
    if (g.points.size() != 25) fail(VX_ERROR_general_failure);
    TColgp_Array2OfPnt net(1, 5, 1, 5);
    for (int i = 0; i < 5; ++i)
      for (int j = 0; j < 5; ++j) net(i + 1, j + 1) = gp_Pnt((g.points[5 * i + j].XYZ() + g.feet[5 * i + j].XYZ()) / 2);
    GeomAPI_PointsToBSplineSurface fit(net, 3, 8, GeomAbs_C2, 1e-3 * std::max(g.mean, kOccTol));
    if (!fit.IsDone()) fail(VX_ERROR_general_failure);
    Handle(Geom_BSplineSurface) mid = fit.Surface();
    double worst = 0;
    for (int i = 1; i <= 5; ++i)
      for (int j = 1; j <= 5; ++j) {
        GeomAPI_ProjectPointOnSurf proj(net(i, j), mid);
        // A mid point without a foot on the fitted surface adds nothing to the deviation.
        if (proj.NbPoints() > 0) worst = std::max(worst, proj.LowerDistance());
      }
    if (deviation) *deviation = worst;
    // Face 1's outline projected onto the fitted surface bounds it.
    TopoDS_Face bounded = BRepBuilderAPI_MakeFace(mid, kOccTol).Face();
    BRepOffsetAPI_NormalProjection projection(bounded);
    projection.Add(BRepTools::OuterWire(f1));
    projection.Build();
    if (projection.IsDone()) {
      // If the projection yields no usable wire, bounded keeps the natural limits of the fitted
      // surface.
      TopoDS_Wire outline;
      for (TopExp_Explorer w(projection.Shape(), TopAbs_WIRE); w.More() && outline.IsNull(); w.Next())
        outline = TopoDS::Wire(w.Current());
      if (!outline.IsNull()) {
        BRepBuilderAPI_MakeFace made(mid, outline, true);
        if (made.IsDone()) bounded = made.Face();
      }
    }
    *sheet = make_body(sheet_of_faces({bounded}));
  });
}

// Works on groups of faces and by half offset alone, with no fitted surface to fall back on. Bad
// arguments fail, but walls that are not at constant distance end the call normally, with status
// still 1 and sheet 0. Status becomes 0 only after the body has been made.
int VX_FACE_make_neutral_sheet_2(int n_faces_1, const int* faces_1, int n_faces_2, const int* faces_2,
                                 const VX_FACE_make_neutral_sheet_2_o_s* options, int* status, int* sheet) {
  VX_WRITE({
    need(status);
    need(sheet);
    *status = 1;
    *sheet = 0;
    if (n_faces_1 < 1 || !faces_1 || n_faces_2 < 1 || !faces_2) fail(VX_ERROR_bad_value);
    if (options && options->o_t_version != 3) fail(VX_ERROR_bad_value);
    // Side 1 sewn into one sheet of copies; side 2 as one compound.
    BRepBuilderAPI_Sewing sew(kOccTol);
    std::vector<TopoDS_Face> first;
    for (int i = 0; i < n_faces_1; ++i) {
      TopoDS_Shape copied;
      copy_face_shell(get(faces_1[i], Kind::Face).shape, &copied);
      first.push_back(TopoDS::Face(copied));
      // Copies are sewn, so the faces of the original bodies are left alone; the same copies in
      // first are sampled below.
      sew.Add(copied);
    }
    sew.Perform();
    const TopoDS_Shape side1 = sew.SewedShape();
    TopoDS_Compound side2;
    BRep_Builder builder;
    builder.MakeCompound(side2);
    for (int i = 0; i < n_faces_2; ++i) builder.Add(side2, get(faces_2[i], Kind::Face).shape);
    double lo = HUGE_VAL, hi = 0, sum = 0;
    int n = 0;
    gp_Pnt from, to;
    for (const TopoDS_Face& f : first)
      for (const gp_Pnt& p : face_grid(f)) {
        // The distance is to the nearest point of all side 2 faces together, which may lie on an
        // edge, so no perpendicular foot is required.
        BRepExtrema_DistShapeShape d(BRepBuilderAPI_MakeVertex(p).Vertex(), side2);
        // Ends just the block passed to VX_WRITE, leaving status at 1.
        if (!d.IsDone() || d.NbSolution() < 1) return;
        const double dist = d.Value();
        lo = std::min(lo, dist);
        hi = std::max(hi, dist);
        sum += dist;
        // The first pair of points is enough to tell half_offset which side the other wall is on.
        if (n++ == 0) {
          from = p;
          to = d.PointOnShape2(1);
        }
      }
    if (n == 0) return;
    const double mean = sum / n;
    if (!(mean > kPrecision) || hi - lo > 0.01 * mean) return;
    TopoDS_Face nearest_face;
    for (TopExp_Explorer e(side1, TopAbs_FACE); e.More() && nearest_face.IsNull(); e.Next())
      nearest_face = TopoDS::Face(e.Current());
    *sheet = make_body(half_offset(side1, from, to, nearest_face, 0.5 * mean));
    *status = 0;
  });
}

}  // extern "C"
