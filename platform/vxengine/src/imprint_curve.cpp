// A curve lying on a face imprinted on it: the curve made an edge with its
// curve in the face's parameters, the face split by it.

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <GeomProjLib.hxx>

#include "kernel.h"
#include "vxengine/vx_blend_queries.h"

using namespace vx;

extern "C" {

// Checks that a stretch of a curve lies on a face's surface, makes an edge of it and splits the
// face there, returning the tags of the resulting edges. When a parameter curve on the face can be
// computed, splitting the face in place is tried first; otherwise, or if that gives no result, the
// whole body goes through imprint_section_images. The tolerance is the largest of the face's edge
// tolerances, but at least 10 * kOccTol.
int VX_FACE_imprint_curve(int face, int curve, VX_INTERVAL_s interval, int* n_new_edges, int** new_edges) {
  VX_WRITE({
    need(n_new_edges);
    need(new_edges);
    *n_new_edges = 0;
    *new_edges = nullptr;
    const Record& f = get(face, Kind::Face);
    const Record& c = get(curve, Kind::Curve);
    if (c.partition != f.partition) fail(VX_ERROR_partition_mismatch);
    if (!(interval.high > interval.low)) fail(VX_ERROR_bad_value);
    const TopoDS_Face& shape = TopoDS::Face(f.shape);
    const Handle(Geom_Surface) surface = BRep_Tool::Surface(shape);
    double tolerance = 10 * kOccTol;
    for (TopExp_Explorer e(shape, TopAbs_EDGE); e.More(); e.Next())
      tolerance = std::max(tolerance, BRep_Tool::Tolerance(TopoDS::Edge(e.Current())));
    // The curve must lie on the face's surface.
    constexpr int kSamples = 17;
    for (int i = 0; i < kSamples; ++i) {
      // Both ends are sampled: 17 points make 16 steps, so the interval 0 to 8 is tested at 0,
      // 0.5, 1 and so on up to 8.
      const double t = interval.low + (interval.high - interval.low) * i / (kSamples - 1);
      // The foot is sought on the surface, not within the face's boundary, so a curve running past
      // the face still passes here.
      GeomAPI_ProjectPointOnSurf foot(c.curve->Value(t), surface);
      if (foot.NbPoints() == 0 || foot.LowerDistance() > tolerance) fail(VX_ERROR_not_on_surf);
    }
    BRepBuilderAPI_MakeEdge make(c.curve, interval.low, interval.high);
    if (!make.IsDone()) fail(VX_ERROR_bad_value);
    TopoDS_Edge edge = make.Edge();
    const Handle(Geom2d_Curve) uv = GeomProjLib::Curve2d(c.curve, interval.low, interval.high, surface, tolerance);
    if (!uv.IsNull()) BRep_Builder().UpdateEdge(edge, uv, shape, tolerance);
    BRep_Builder b;
    TopoDS_Compound section;
    b.MakeCompound(section);
    b.Add(section, edge);
    std::vector<int> tags;
    std::optional<SectionImages> direct;
    if (!uv.IsNull()) direct = imprint_on_faces(f.body, section, {shape});
    const SectionImages images = direct ? *direct : imprint_section_images(f.body, section, tolerance);
    for (const std::vector<TopoDS_Shape>& pieces : images.edges) add_distinct_tags(pieces, tags);
    put_tags(tags, n_new_edges, new_edges);
  });
}

}  // extern "C"
