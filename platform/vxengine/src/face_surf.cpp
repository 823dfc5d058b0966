// A face cut by a surface: the section's edges become free curves over
// their ranges.

#include <BRepAlgoAPI_Section.hxx>
#include <BRep_Tool.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include <vector>

#include "kernel.h"
#include "vxengine/vx_face_surf.h"

using namespace vx;

extern "C" int VX_FACE_intersect_surf(int face, int surf, const VX_FACE_intersect_surf_o_s* options, int* n_curves,
                                      int** curves, VX_INTERVAL_s** intervals) {
  VX_WRITE({
    need(n_curves);
    *n_curves = 0;
    if (curves) *curves = nullptr;
    if (intervals) *intervals = nullptr;
    if (options && options->o_t_version != 1) fail(VX_ERROR_bad_value);
    const Record& f = get(face, Kind::Face);
    const Record& s = get(surf, Kind::Surface);
    Handle(Geom_Surface) cutter = s.surf;
    if (cutter.IsNull()) fail(VX_ERROR_wrong_class);
    BRepAlgoAPI_Section section(f.shape, cutter, false);
    const TopoDS_Shape result = build_section(section, false, kOccTol, VX_ERROR_general_failure);
    std::vector<int> made;
    std::vector<VX_INTERVAL_s> ranges;
    for (TopExp_Explorer e(result, TopAbs_EDGE); e.More(); e.Next()) {
      double t0 = 0, t1 = 0;
      Handle(Geom_Curve) c = BRep_Tool::Curve(TopoDS::Edge(e.Current()), t0, t1);
      if (c.IsNull() || !(t1 > t0)) continue;
      made.push_back(make_curve(Handle(Geom_Curve)::DownCast(c->Copy())));
      ranges.push_back(VX_INTERVAL_s{t0, t1});
    }
    if (curves) *curves = copy_array(made);
    if (intervals) *intervals = copy_array(ranges);
    *n_curves = static_cast<int>(made.size());
  });
}
