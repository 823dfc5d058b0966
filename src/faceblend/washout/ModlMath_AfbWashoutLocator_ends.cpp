// The blend sheet as the washout sees it at its ends: end faces, blend
// faces and their surfaces, the nearest blend surface of a point and which
// end of the blend a point lies at.

#include <algorithm>
#include <cmath>

#include "afb_washout_internal.h"
#include "faceblend/sheet/afb_blend_face_topology.h"
#include "faceblend/sheet/afb_blend_sheet.h"
#include "faceblend/sheet/afb_sheet_analyzer.h"
#include "faceblend/washout/afb_washout_locator.h"
#include "foundry/error_kit.h"
#include "vxengine/vx_offset_in_face.h"

namespace Vorn::ModlMath {

void AfbWashoutLocator::CollectBlendSheetFaces(const AfbFaceBlendSheetAnalyzer& analyzer, std::vector<int>& endFaces,
                                               std::vector<int>& blendFaces, std::vector<int>& blendSurfaces) const {
  using afb_washout::Vx;
  endFaces.clear();
  blendFaces.clear();
  blendSurfaces.clear();
  std::vector<int> faces;
  if (const AfbFaceBlendSheet* sheet = analyzer.GetFaceBlendSheet()) sheet->GetBlendSheetFaces(faces);
  for (int face : faces) {
    logical alive = false;
    if (face == 0 || VX_ENTITY_is(face, &alive) != 0 || !alive) continue;
    const AfbBlendFaceTopology* topology = analyzer.GetBlendFaceTopology(face);
    if (topology && static_cast<int>(topology->GetBlendSurfaceType()) == 3)
      endFaces.push_back(face);
    else
      blendFaces.push_back(face);
  }
  for (int face : blendFaces) {
    int surface = 0;
    Vx(VX_FACE_ask_surf(face, &surface));
    if (std::find(blendSurfaces.begin(), blendSurfaces.end(), surface) == blendSurfaces.end())
      blendSurfaces.push_back(surface);
  }
}

int AfbWashoutLocator::FindNearestSurface(const std::vector<int>& surfaces, const VX_VECTOR_s& point, double* v,
                                          VX_VECTOR_s* nearest) const {
  if (surfaces.empty()) return 0;
  VX_range_o_s options = VX_range_o_m;
  int result = VX_range_result_no_result_c;
  VX_range_1_r_s range{};
  afb_washout::Vx(VX_GEOM_range_array_vector(static_cast<int>(surfaces.size()), surfaces.data(), &point, &options,
                                             &result, &range));
  if (result != VX_range_result_found_c) return 0;
  if (v) *v = range.end.parameters[1];
  if (nearest) *nearest = range.end.vector;
  return range.end.entity;
}

bool AfbWashoutLocator::IsPointAtBlendStart(const std::vector<int>& surfaces, const VX_VECTOR_s& point) const {
  if (surfaces.empty()) return false;
  const std::vector<int> ends{surfaces.front(), surfaces.back()};
  double v = 0;
  const int nearest = FindNearestSurface(ends, point, &v);
  if (surfaces.front() != surfaces.back()) return nearest == surfaces.front();
  VX_UVBOX_s box{};
  afb_washout::Vx(VX_SURF_ask_uvbox(surfaces.front(), &box));
  return std::fabs(v - box.param[1]) < std::fabs(v - box.param[3]) + 1e-10;
}

int AfbWashoutLocator::GetEdgeCurve(int edge, VX_INTERVAL_s* interval, double tolerance) const {
  using afb_washout::Vx;
  if (edge == 0) return 0;
  int curve = 0;
  VX_INTERVAL_s range{};
  Vx(VX_EDGE_ask_curve(edge, &curve));
  if (curve) {
    Vx(VX_EDGE_find_interval(edge, &range));
  } else {
    int fin = 0;
    Vx(VX_EDGE_ask_first_fin(edge, &fin));
    if (fin) {
      Vx(VX_FIN_ask_curve(fin, &curve));
      Vx(VX_FIN_find_interval(fin, &range));
    }
  }
  if (!curve) return 0;
  if (interval) {
    *interval = range;
    return curve;
  }
  int bcurve = 0;
  Error::report_and_continue(__FILE__, __LINE__, [&] {
    logical exact = false;
    Vx(VX_CURVE_make_bcurve(curve, range, false, false, tolerance, &bcurve, &exact));
  }, Error::CatchPolicy{Error::passes_house});
  return bcurve;
}

}  // namespace Vorn::ModlMath
