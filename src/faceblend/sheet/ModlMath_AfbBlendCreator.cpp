// The face blend engine's driver: the option nodes, the run and what it
// leaves. The run is the kernel blend sheet step: the nodes' settings go to
// the kernel's face blend, its faults are decoded, and the origination of
// every blend face comes from the kernel's tracking.

#include <algorithm>
#include <vector>

#include "faceblend/afb_utility.h"
#include "faceblend/sheet/afb_blend_creator.h"
#include "faceblend/sheet/afb_helper.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "ledger/undo.h"
#include "numerics/scale.h"
#include "splinework/curve.h"
#include "vxengine/vx.h"
#include "vxengine/vx_face_blend.h"
#include "vxengine/vx_offset_in_face.h"
#include "vxengine/vx_owners.h"

namespace Vorn::ModlMath {

namespace {

constexpr int kNonPositiveCentreLaw = 4015330;
constexpr int kKernelFailed = 4015326;
constexpr int kNoSheetFault = 4015325;

bool Alive(int tag) {
  logical is = false;
  return tag && VX_ENTITY_is(tag, &is) == 0 && is;
}

bool Holds(const std::vector<int>& list, int tag) { return std::find(list.begin(), list.end(), tag) != list.end(); }

// The sheet step's reading of a fault: the helper's codes, save that the
// blend sheet fault is the step's own.
int SheetFaultCode(const VX_fxf_error_s& fault) {
  int code = 0;
  double position = 0;
  AfbHelper::ProcessVXFaultData(&fault, &code, &position);
  return fault.fault == VX_fxf_fault_sheet_c ? kNoSheetFault : code;
}

int TrimToken(AfbTrimAndSewOptions::TrimType trim) {
  switch (trim) {
    case AfbTrimAndSewOptions::Trimmed:
      return VX_blend_trim_to_walls_c;
    case AfbTrimAndSewOptions::Type1:
      return VX_blend_trim_short_c;
    case AfbTrimAndSewOptions::Type2:
      return VX_blend_trim_long_c;
    case AfbTrimAndSewOptions::Extended:
      return VX_blend_trim_none_c;
  }
  ERROR_internal(__FILE__, __LINE__, "Unexpected blend trim option %d", int(trim));
}

}  // namespace

AfbBlendCreator::AfbBlendCreator()
    : m_walls(new AfbWalls),
      m_sectionOrientation(new AfbSectionOrientation),
      m_tangentLine(new AfbTangentLine),
      m_trimAndSew(new AfbTrimAndSewOptions),
      m_tolerance(new AfbTolerance),
      m_crossSection(new AfbCrossSection),
      m_continuity(new AfbContinuity),
      m_outputOptions(new AfbOutputOptions),
      m_segmentation(new AfbSegmentation),
      m_wallTrim(new AfbWallTrimOption),
      m_centerline(new AfbCenterlineOption),
      m_startWashout(new AfbWashoutOption),
      m_endWashout(new AfbWashoutOption) {}

AfbBlendCreator::~AfbBlendCreator() {
  if (m_deleteBlendSheets) {
    std::vector<int> left, right;
    m_walls->GetLeftWallBodies(left);
    m_walls->GetRightWallBodies(right);
    for (int body : m_blendSheetBodies)
      if (!Holds(left, body) && !Holds(right, body)) DeleteScratchEntity(body);
    m_blendSheetBodies.clear();
  }
  delete m_walls;
  delete m_sectionOrientation;
  delete m_tangentLine;
  delete m_trimAndSew;
  delete m_tolerance;
  delete m_crossSection;
  delete m_continuity;
  delete m_outputOptions;
  delete m_segmentation;
  delete m_wallTrim;
  delete m_centerline;
  delete m_startWashout;
  delete m_endWashout;
  for (const AfbWashoutResult* r : {&m_startWashoutResult, &m_endWashoutResult})
    if (Alive(r->spineCurve)) VX_GEOM_delete_single(r->spineCurve);
  for (BSplineCurve* c : m_centerlines) delete c;
}

int AfbBlendCreator::AskBlendStart(Math::Point3& point) const {
  point = m_blendStart;
  return 0;
}
int AfbBlendCreator::AskBlendEnd(Math::Point3& point) const {
  point = m_blendEnd;
  return 0;
}
int AfbBlendCreator::AskTrimCurvesPerBody(std::vector<std::vector<int>>& left,
                                          std::vector<std::vector<int>>& right) const {
  left = m_leftTrimCurves;
  right = m_rightTrimCurves;
  return 0;
}
int AfbBlendCreator::AskBlendFaceOrigination(std::vector<std::pair<int, std::vector<int>>>& origination) const {
  origination = m_blendFaceOrigination;
  return 0;
}
int AfbBlendCreator::AskTransitionPatchFaces(std::vector<int>& faces) const {
  faces = m_transitionPatchFaces;
  return 0;
}
int AfbBlendCreator::AskCenterlines(std::vector<BSplineCurve*>& curves) const {
  curves = m_centerlines;
  return 0;
}

int AfbBlendCreator::Create(std::vector<int>& bodies) {
  if (m_crossSection->AskCrossSectionType() == AfbCrossSection::CenterRadius && !m_crossSection->UseRho()) {
    const AfbLaw* law = m_crossSection->AskCenterRadiusLaw();
    if (!law || !law->IsLawPositive()) return kNonPositiveCentreLaw;
  }
  std::vector<int> faces;
  const int status = MakeBlendSheet(faces);
  if (status != 0) return status;
  const bool sewAll = !m_walls->ToTrimOriginal() && m_trimAndSew->ToSewAllFaces();
  for (int face : faces) {
    int body = 0;
    if (!Alive(face) || VX_FACE_ask_body(face, &body) != 0 || !body) continue;
    if (!Holds(m_blendSheetBodies, body)) m_blendSheetBodies.push_back(body);
    if (!Holds(bodies, body)) bodies.push_back(body);
  }
  if (!sewAll) SetDeleteBlendSheets(false);
  if (!m_trimAndSew->ToSewAllFaces() && m_wallTrim->IsToTrimWall()) CollectTrimCurves(faces);
  return 0;
}

namespace afb_trim_curves {

// Both ends and the middle of the edge within the tolerance of the face.
bool RunsOn(int edge, int face, double tolerance) {
  int curve = 0, kind = 0;
  VX_VECTOR_s ends[2];
  VX_INTERVAL_s range{};
  logical sense = true;
  if (VX_EDGE_ask_geometry(edge, true, &curve, &kind, ends, &range, &sense) != 0 || !curve) return false;
  for (double f : {0.0, 0.5, 1.0}) {
    VX_VECTOR_s p{};
    int result = VX_range_result_no_result_c;
    VX_range_1_r_s near{};
    if (VX_CURVE_eval(curve, range.low + f * (range.high - range.low), 0, &p) != 0 ||
        VX_TOPOL_range_vector(face, &p, nullptr, &result, &near) != 0 || result != VX_range_result_found_c ||
        near.distance > tolerance)
      return false;
  }
  return true;
}

// A free B-curve of the edge over its own stretch; 0 when none is made.
int CurveOfEdge(int edge, double tolerance) {
  int curve = 0, kind = 0, bcurve = 0;
  VX_VECTOR_s ends[2];
  VX_INTERVAL_s range{};
  logical sense = true, exact = false;
  if (VX_EDGE_ask_geometry(edge, true, &curve, &kind, ends, &range, &sense) != 0 || !curve ||
      VX_CURVE_make_bcurve(curve, range, false, false, tolerance, &bcurve, &exact) != 0)
    return 0;
  return bcurve;
}

}  // namespace afb_trim_curves

// A free edge of a blend face that runs on one of the wall faces it meets is
// a holding line: its curve trims the body that face stands for.
void AfbBlendCreator::CollectTrimCurves(const std::vector<int>& blendFaces) {
  using namespace afb_trim_curves;
  std::vector<int> walls[2], bodies[2];
  m_walls->GetLeftWalls(walls[0]);
  m_walls->GetRightWalls(walls[1]);
  m_walls->GetOriginalLeftWallBodies(bodies[0]);
  m_walls->GetOriginalRightWallBodies(bodies[1]);
  std::vector<std::pair<int, int>> pairs;
  m_walls->GetCopyOriginalFacePair(pairs);
  std::vector<std::vector<int>>* lists[2] = {&m_leftTrimCurves, &m_rightTrimCurves};
  for (int k = 0; k < 2; ++k) lists[k]->assign(bodies[k].size(), {});
  const double tolerance = std::max(10 * m_tolerance->GetG0Tol(), 1e-6);
  // Curves stay the creator's until all are made: an error passing takes them.
  ScratchEntities made;
  std::vector<std::pair<int, std::pair<int, size_t>>> placed;  // (curve, (side, body))
  for (int face : blendFaces) {
    const auto entry = std::find_if(m_blendFaceOrigination.begin(), m_blendFaceOrigination.end(),
                                    [&](const auto& e) { return e.first == face; });
    for (int edge : ModlSurface::AFBUtility::KernelList(VX_FACE_ask_edges, face)) {
      if (ModlSurface::AFBUtility::KernelList(VX_EDGE_ask_faces, edge).size() != 1) continue;
      bool done = false;
      for (int k = 0; k < 2 && !done; ++k)
        for (int wall : walls[k]) {
          if (!RunsOn(edge, wall, tolerance)) continue;
          int original = wall;
          for (const auto& [copy, from] : pairs)
            if (copy == wall) original = from;
          // The wall must be one this blend face was made from.
          if (entry != m_blendFaceOrigination.end() && !Holds(entry->second, original)) continue;
          int body = 0;
          VX_FACE_ask_body(original, &body);
          const auto at = std::find(bodies[k].begin(), bodies[k].end(), body);
          if (at == bodies[k].end()) continue;
          if (const int curve = made.add(CurveOfEdge(edge, m_tolerance->GetG0Tol())))
            placed.push_back({curve, {k, size_t(at - bodies[k].begin())}});
          done = true;
          break;
        }
    }
  }
  made.release();
  for (const auto& [curve, where] : placed) (*lists[where.first])[where.second].push_back(curve);
}

// The kernel blend between the walls, inside a temporary mark that a fault
// rolls back. The blend faces in kernel order on success.
int AfbBlendCreator::MakeBlendSheet(std::vector<int>& blendFaces) {
  VX_FACE_make_blend_o_s options;
  VX_FACE_make_blend_o_init(&options);
  options.trim = TrimToken(m_trimAndSew->AskTrimOption());
  options.walls = m_trimAndSew->ToSewAllFaces() ? VX_blend_walls_attach_c : VX_blend_walls_unattached_c;
  // A constant size of the tangent line's law is the ball's radius.
  double size = 0;
  const AfbLaw* law = m_tangentLine->AskLaw();
  if (m_tangentLine->AskTangentLineType() == AfbTangentLine::Radius && law && law->CheckConstant(&size))
    options.radius = size;
  double precision = 0;
  VX_SESSION_ask_precision(&precision);
  const double g0 = m_tolerance->GetG0Tol(), length = EQ_ask_length_tolerance();
  options.tolerance = g0 >= precision - length ? g0 : precision + length;

  std::vector<int> left, right;
  std::vector<std::pair<int, int>> pairs;
  m_walls->GetCopyOriginalFacePair(pairs);
  m_walls->GetLeftWalls(left);
  m_walls->GetRightWalls(right);
  // A fault, or an internal failure passing on, rolls the kernel back.
  UndoMark<UNDO_WB_invisible> mark("AFB make_blend");
  int code = 0;
  const int raised = Error::firewall(__FILE__, __LINE__, [&] {
    int n_sheets = 0, n_blends = 0;
    KernelArray<int> sheets, blends;
    KernelArray<VX_TOPOL_array_s> walls;
    VX_fxf_error_s fault{};
    const int kernel = VX_FACE_make_blend(int(left.size()), left.data(), int(right.size()), right.data(),
                                          m_walls->IsLeftWallNormalReversed(), m_walls->IsRightWallNormalReversed(),
                                          &options, &n_sheets, sheets.out(), &n_blends, blends.out(), walls.out(),
                                          &fault);
    if (kernel == VX_ERROR_partition_mismatch) {
      VX_fxf_error_r_f(&fault);
      ERROR_internal(__FILE__, __LINE__, "blend faces are not in the same partition");
    }
    code = kernel != 0 ? kKernelFailed : SheetFaultCode(fault);
    VX_fxf_error_r_f(&fault);
    if (code == 0) {
      m_blendFaceOrigination.clear();
      for (int i = 0; i < n_blends; ++i) {
        const int face = blends.get()[i];
        std::vector<int> sources;
        if (walls.get())
          sources.assign(walls.get()[i].topols, walls.get()[i].topols + walls.get()[i].n_topols);
        // A copied wall face stands for its original.
        for (int& s : sources)
          for (const auto& [copy, original] : pairs)
            if (s == copy) s = original;
        int kind = 0;
        if (VX_ENTITY_ask_class(face, &kind) == 0 && kind == VX_CLASS_face) {
          blendFaces.push_back(face);
          m_blendFaceOrigination.emplace_back(face, sources);
        }
      }
      if (blendFaces.empty()) code = kKernelFailed;
    }
    for (int i = 0; walls.get() && i < n_blends; ++i) VX_MEMORY_free(walls.get()[i].topols);
    return 0;
  });
  if (raised != 0) code = kKernelFailed;
  if (code != 0) {
    blendFaces.clear();
    m_blendFaceOrigination.clear();
  } else {
    mark.keep();
  }
  if (m_tangentLine->AskTangentLineType() == AfbTangentLine::ChordLength && code == 4015345) code = kKernelFailed;
  return code;
}

}  // namespace Vorn::ModlMath
