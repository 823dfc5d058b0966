// A mitered blend sewn into the walls of several solids, or of solids and
// sheets: the stretches' faces, cut at the miters, change the solids united
// as one blend does (what lies between the blend and the walls taken off or
// added, sheets cut back to it and joined), the stations of each stretch
// counted where its faces are kept.

#include <BRepTopAdaptor_FClass2d.hxx>

#include <memory>

#include "face_blend_internal.h"

namespace vx::fblend {

Outcome MitersAttachedSolids(const VX_FACE_make_blend_o_s& o, const Made& made, const Side sides[2],
                             const std::vector<int>& bodies, double size, double tolerance) {
  constexpr int kStations = 64;
  SolidsBlend blend;
  blend.faces = made.faces;
  for (const StretchRun& r : made.runs) {
    if (std::find(blend.surfaces.begin(), blend.surfaces.end(), r.surface) == blend.surfaces.end())
      blend.surfaces.push_back(r.surface);
    std::vector<std::unique_ptr<BRepTopAdaptor_FClass2d>> kept;
    for (const TopoDS_Face& f : made.faces)
      if (BRep_Tool::Surface(f) == r.surface) kept.push_back(std::make_unique<BRepTopAdaptor_FClass2d>(f, kOccTol));
    const int along = r.along, across = 1 - along;
    for (int i = 0; i <= kStations; ++i) {
      const double t = r.box[along] + (r.box[along + 2] - r.box[along]) * i / kStations;
      auto uv = [&](double c) {
        const double a = r.box[across] + (r.box[across + 2] - r.box[across]) * c;
        return across == 0 ? gp_Pnt2d(a, t) : gp_Pnt2d(t, a);
      };
      // Past a miter the stretch's run is cut away.
      bool on = false;
      for (const auto& in : kept) on = on || in->Perform(uv(0.5)) == TopAbs_IN;
      if (!on) continue;
      auto at = [&](double c) { return r.surface->Value(uv(c).X(), uv(c).Y()); };
      blend.stations.push_back({at(0.5), {at(0.0), at(1.0)}});
    }
  }
  if (blend.faces.empty() || blend.surfaces.empty()) throw Fault{VX_fxf_fault_unknown_c, {}};
  return SolidsChange(o, sides, bodies, blend, size, tolerance);
}

}  // namespace vx::fblend
