// Wall trim curves: the boundary iso curves of each blend face's new
// surface on its left and right wall, cut to its holding lines' stretch.

#include "faceblend/washout/afb_wall_trimmer.h"

#include <algorithm>
#include <cmath>

#include "afb_washout_internal.h"
#include "faceblend/sheet/afb_blend_face_topology.h"
#include "faceblend/sheet/afb_blend_sheet.h"
#include "faceblend/sheet/afb_helper.h"
#include "faceblend/sheet/afb_option_nodes.h"
#include "faceblend/sheet/afb_sheet_analyzer.h"
#include "foundry/error_kit.h"
#include "vxengine/vx_blend_queries.h"
#include "vxengine/vx_offset_in_face.h"
#include "vxengine/vx_owners.h"
#include "vxengine/vx_vector_equal.h"

namespace Vorn::ModlMath {

namespace afb_wall_trimmer {

using afb_washout::NearestParameter;
using afb_washout::Vx;

// Makes the curves along which the wall bodies are later cut. For each blend face it takes the new
// surface's boundary iso curves, at low u for the left wall and at high u for the right. The
// holding lines of that side are projected onto the iso curve, and the stretch that spans all
// projections becomes a B-curve. The curve is filed under the wall body that owns the neighbouring
// face, so the curve lists run parallel to the body lists.
bool SamePoint(const VX_VECTOR_s& a, const VX_VECTOR_s& b) {
  logical equal = false;
  Vx(VX_VECTOR_is_equal(a, b, &equal));
  return equal;
}

VX_VECTOR_s VertexPoint(int vertex) {
  int point = 0;
  VX_VECTOR_s at{};
  Vx(VX_VERTEX_ask_point(vertex, &point));
  Vx(VX_POINT_ask(point, &at));
  return at;
}

// The curve a holding line runs along and its interval there.
void LineCurve(int line, int& curve, VX_INTERVAL_s& interval) {
  int kind = 0;
  // A holding line is either an edge or a bare curve; a bare curve is used over its whole
  // interval.
  Vx(VX_ENTITY_ask_class(line, &kind));
  if (kind != VX_CLASS_edge) {
    curve = line;
    Vx(VX_CURVE_ask_interval(line, &interval));
    return;
  }
  int curveClass = 0;
  VX_VECTOR_s ends[2]{};
  logical sense = true;
  Vx(VX_EDGE_ask_geometry(line, true, &curve, &curveClass, ends, &interval, &sense));
  int vertices[2] = {0, 0};
  Vx(VX_EDGE_ask_vertices(line, vertices));
  if (!vertices[0] || !vertices[1] || vertices[0] == vertices[1]) return;  // closed: the geometry's interval
  // The vertices decide where the edge stops, and the geometry's ends can differ from them.
  VX_VECTOR_s start = VertexPoint(vertices[0]), end = VertexPoint(vertices[1]);
  // ends[0] belongs to the interval's low end. On an edge that runs against its curve the first
  // vertex lies at the high end, so the two are swapped before comparing.
  if (!sense) std::swap(start, end);
  double t = 0;
  // With an interval of 0 to 1 and the start vertex nearest to parameter 0.1, the interval becomes
  // 0.1 to 1. If no nearest parameter is found the geometry's bound stays.
  if (!SamePoint(start, ends[0]) && NearestParameter(curve, start, t)) interval.low = t;
  if (!SamePoint(end, ends[1]) && NearestParameter(curve, end, t)) interval.high = t;
}

}  // namespace afb_wall_trimmer

AfbWallTrimmer::~AfbWallTrimmer() = default;

void AfbWallTrimmer::Trim(const AfbWalls& walls, const std::map<int, int>& faceSurfaces,
                          const AfbFaceBlendSheetAnalyzer& analyzer, double tolerance,
                          std::vector<std::vector<int>>& leftCurves, std::vector<std::vector<int>>& rightCurves) {
  CreateTrimCurvesForBlendSheet(walls, faceSurfaces, analyzer, tolerance, leftCurves, rightCurves);
}

// Collects the trim curves of all blend faces by wall body. A face is passed over if it has no
// topology, lacks a wall face on either side or has no new surface. New curves are appended to
// what the lists already hold, and without blend faces the lists are not even resized.
void AfbWallTrimmer::CreateTrimCurvesForBlendSheet(const AfbWalls& walls, const std::map<int, int>& faceSurfaces,
                                                   const AfbFaceBlendSheetAnalyzer& analyzer, double tolerance,
                                                   std::vector<std::vector<int>>& leftCurves,
                                                   std::vector<std::vector<int>>& rightCurves) {
  using afb_wall_trimmer::Vx;
  std::vector<int> faces;
  if (const AfbFaceBlendSheet* sheet = analyzer.GetFaceBlendSheet()) sheet->GetBlendSheetFaces(faces);
  if (faces.empty()) return;
  std::vector<int> leftBodies, rightBodies;
  std::vector<std::pair<int, int>> pairs;
  if (walls.ToTrimOriginal()) {
    walls.GetOriginalLeftWallBodies(leftBodies);
    walls.GetOriginalRightWallBodies(rightBodies);
    // The topology can name faces of the copied walls while the bodies listed are the originals;
    // these pairs lead from one to the other.
    walls.GetCopyOriginalFacePair(pairs);
  } else {
    walls.GetLeftWallBodies(leftBodies);
    walls.GetRightWallBodies(rightBodies);
  }
  leftCurves.resize(leftBodies.size());
  rightCurves.resize(rightBodies.size());
  auto original = [&](int face) {
    for (const auto& [copy, orig] : pairs)
      if (copy == face) return orig;
    // A face without a pair stands for itself, which is the case for all faces when the copies are
    // trimmed.
    return face;
  };
  for (int face : faces) {
    const AfbBlendFaceTopology* topology = analyzer.GetBlendFaceTopology(face);
    if (!topology) continue;
    const int leftWall = original(topology->GetLeftWallFace());
    const int rightWall = original(topology->GetRightWallFace());
    if (!leftWall || !rightWall) continue;
    int leftBody = 0, rightBody = 0;
    // The body is asked from the mapped face, so it can be compared with the body list chosen
    // above.
    Vx(VX_FACE_ask_body(leftWall, &leftBody));
    Vx(VX_FACE_ask_body(rightWall, &rightBody));
    const auto surface = faceSurfaces.find(face);
    if (surface == faceSurfaces.end()) continue;
    std::vector<int> leftLines, rightLines;
    topology->GetLeftTangentHoldingLines(leftLines);
    topology->GetRightTangentHoldingLines(rightLines);
    int result[2] = {0, 0};
    ExtractTrimCurvesForBlendFace(surface->second, leftLines, rightLines, tolerance, result);
    // A result of 0 means that this side got no curve, and the loop does not start.
    for (size_t i = 0; result[0] && i < leftBodies.size(); ++i)
      if (leftBodies[i] == leftBody) leftCurves[i].push_back(result[0]);
    for (size_t i = 0; result[1] && i < rightBodies.size(); ++i)
      if (rightBodies[i] == rightBody) rightCurves[i].push_back(result[1]);
  }
}

// Gives the left curve in result[0] and the right one in result[1], both new entities for the
// caller to own; 0 marks a side without holding lines, with too short a stretch or with a failed
// conversion.
void AfbWallTrimmer::ExtractTrimCurvesForBlendFace(int surface, const std::vector<int>& leftLines,
                                                   const std::vector<int>& rightLines, double tolerance,
                                                   int result[2]) {
  using namespace afb_wall_trimmer;
  result[0] = result[1] = 0;
  VX_UVBOX_s box{};
  Vx(VX_SURF_ask_uvbox(surface, &box));
  const double uLow = box.param[0], vLow = box.param[1], uHigh = box.param[2], vHigh = box.param[3];
  ScratchEntities isoCurves;  // deleted on every path
  const std::vector<int>* lines[2] = {&leftLines, &rightLines};
  int iso[2] = {0, 0};
  for (int side = 0; side < 2; ++side) {
    if (lines[side]->empty()) continue;
    const VX_SURF_make_curve_isoparam_o_s options{1, VX_SURF_iso_own_c, true};
    VX_INTERVAL_s own{};
    Vx(VX_SURF_make_curve_isoparam(surface, side == 0 ? uLow : uHigh, VX_SURF_iso_u_c, &options, &iso[side], &own));
    isoCurves.add(iso[side]);
  }
  for (int side = 0; side < 2; ++side) {
    if (lines[side]->empty()) continue;
    // Starts as a reversed range so that the first projection sets both bounds. For v from 0 to 1,
    // projections of 0.2 to 0.5 and 0.4 to 0.9 give 0.2 to 0.9; a gap between two lines is
    // bridged.
    double low = vHigh, high = vLow;
    for (int line : *lines[side]) {
      int curve = 0;
      VX_INTERVAL_s interval{};
      LineCurve(line, curve, interval);
      VX_INTERVAL_s projected{};
      AfbHelper::FindCurveProjectionRange(curve, &interval, iso[side], projected);
      low = std::min(low, projected.low);
      high = std::max(high, projected.high);
    }
    VX_PARAM_sf_s param{};
    Vx(VX_CURVE_ask_param(iso[side], &param));
    // On a closed iso curve the projections can span more than one turn, and the curve would then
    // overlap itself. With a period of 6 and a stretch from 1 to 8, high is brought back to 7.
    const double period = param.range.high - param.range.low;
    if ((param.periodic == VX_PARAM_periodic_yes_c || param.periodic == VX_PARAM_periodic_seamless_c) &&
        high - low > period)
      high = low + period;
    // A stretch this short gives no usable curve, so the side keeps its 0.
    if (std::fabs(high - low) <= 1e-7) continue;
    // A curve that cannot be made leaves this side without one.
    VORN_REPORT_AND_CONTINUE({
      int bcurve = 0;
      logical exact = false;
      Vx(VX_CURVE_make_bcurve(iso[side], VX_INTERVAL_s{low, high}, false, false, 0.5 * tolerance, &bcurve, &exact));
      result[side] = bcurve;
    });
  }
}

}  // namespace Vorn::ModlMath
