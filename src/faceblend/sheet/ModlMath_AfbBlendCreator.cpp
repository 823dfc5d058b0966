// The face blend engine's driver: the option nodes, the run and what it
// leaves. The run makes the kernel blend sheet, analyses it, and hands the
// sheet's bodies on; the origination of every blend face comes from the
// kernel's tracking.

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include "faceblend/afb_utility.h"
#include "faceblend/sheet/afb_blend_creator.h"
#include "faceblend/sheet/afb_helper.h"
#include "faceblend/sheet/afb_sheet_analyzer.h"
#include "faceblend/sheet/afb_sheet_factory.h"
#include "faceblend/sheet/afb_sheet_internal.h"
#include "faceblend/sheet/afb_blend_segmentation.h"
#include "faceblend/sheet/afb_blend_surfacer.h"
#include "faceblend/sheet/afb_procedural_creator.h"
#include "faceblend/sheet/afb_section_generator.h"
#include "foundry/services.h"
#include "splinework/blend_patch.h"
#include "splinework/fit.h"
#include "splinework/vx_factories.h"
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

namespace AfbBlendCreator_impl {
// Create returns this before any kernel work when a centre-radius section without rho has no law,
// or a law that is not positive.
constexpr int kCreatorNonPositiveCentreLaw = 4015330;
// Stands for a factory that reports status 0 yet hands back no sheet, so that a caller of Create
// never takes an empty result for success.
constexpr int kCreatorKernelFailed = 4015326;
constexpr int kCreatorNoSurfacing = 4015001;

// Owners of one run's step objects.
struct ChainOwner {
  // Holds just the head of the chain; the destructor passes it to DeleteBlendSurfaceChain, which
  // frees the surfaces linked behind it.
  AfbAcceleratedProceduralSurf* first = nullptr;
  ~ChainOwner() { DeleteBlendSurfaceChain(first); }
};
// The map holds lists of raw constraints per surface. Clear can be called early, once the
// surfacing is done with them, and the destructor then finds an empty map, so no constraint is
// deleted twice.
struct ConstraintsOwner {
  AfbConstraintMap map;
  void Clear() {
    for (auto& [surface, list] : map)
      for (ICSSConstraint* c : list) delete c;
    map.clear();
  }
  ~ConstraintsOwner() { Clear(); }
};
// The patches and, once each, the fitted surfaces they lie on.
struct PatchesOwner {
  AfbPatchMap map;
  ~PatchesOwner() {
    std::set<BSplineSurface*> fitted;
    // Several patches may lie on one fitted surface. The set collects it once, and it is asked for
    // before its patch is deleted, because the patch is the way to reach it.
    for (auto& [surface, patch] : map) {
      if (patch) fitted.insert(patch->GetSurface());
      delete patch;
    }
    for (BSplineSurface* s : fitted) delete s;
  }
};
// Several faces may map to the same spline, so the distinct pointers are gathered before deletion.
// CreateBlendSurfaces empties this map when it has consumed the splines, which leaves nothing to
// free here on the normal path.
struct SurfacesOwner {
  std::map<int, BSplineSurface*> map;
  ~SurfacesOwner() {
    std::set<BSplineSurface*> distinct;
    for (auto& [face, s] : map) distinct.insert(s);
    for (BSplineSurface* s : distinct) delete s;
  }
};
// Maps a face to a kernel surface tag. Faces can share a tag, for example 11 and 12 both mapped to
// 90, and the set makes sure 90 is deleted once.
struct KernelSurfacesOwner {
  std::map<int, int> map;
  ~KernelSurfacesOwner() {
    std::set<int> distinct;
    for (auto& [face, s] : map) distinct.insert(s);
    for (int s : distinct) DeleteScratchEntity(s);
  }
};
}  // namespace AfbBlendCreator_impl

using namespace AfbBlendCreator_impl;

// The creator allocates and owns its option nodes; the steps of a run receive them as plain
// pointers, so the creator has to outlive the steps.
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

// Deletes the sheet bodies first, while m_walls can still be asked which bodies are walls. A
// recorded body that is also a left or right wall body is spared, since it belongs to the walls
// and not to the run.
AfbBlendCreator::~AfbBlendCreator() {
  if (m_deleteBlendSheets) {
    std::vector<int> left, right;
    m_walls->GetLeftWallBodies(left);
    m_walls->GetRightWallBodies(right);
    for (int body : m_blendSheetBodies)
      if (!afb_sheet::Has(left, body) && !afb_sheet::Has(right, body)) DeleteScratchEntity(body);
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
  // The spine curves are kernel entities that may have gone in the meantime, so each is tested for
  // being alive before it is deleted.
  for (const AfbWashoutResult* r : {&m_startWashoutResult, &m_endWashoutResult})
    if (afb_sheet::Alive(r->spineCurve)) VX_GEOM_delete_single(r->spineCurve);
  for (BSplineCurve* c : m_centerlines) delete c;
}

// Copies what FindBlendEnds stored in the last run; the point keeps its earlier value when the
// first face could not be evaluated.
int AfbBlendCreator::AskBlendStart(Math::Point3& point) const {
  point = m_blendStart;
  return 0;
}
int AfbBlendCreator::AskBlendEnd(Math::Point3& point) const {
  point = m_blendEnd;
  return 0;
}
// Outer index k of a list matches body k of the original wall bodies on that side. Both lists are
// filled by CollectTrimCurves, which Create calls just when wall trimming is on and not all faces
// are sewn.
int AfbBlendCreator::AskTrimCurvesPerBody(std::vector<std::vector<int>>& left,
                                          std::vector<std::vector<int>>& right) const {
  left = m_leftTrimCurves;
  right = m_rightTrimCurves;
  return 0;
}
// Pairs a blend face with the original wall faces it came from. A face the kernel gave no tracking
// record for has no entry.
int AfbBlendCreator::AskBlendFaceOrigination(std::vector<std::pair<int, std::vector<int>>>& origination) const {
  origination = m_blendFaceOrigination;
  return 0;
}
int AfbBlendCreator::AskTransitionPatchFaces(std::vector<int>& faces) const {
  faces = m_transitionPatchFaces;
  return 0;
}
// Copies the pointers, not the curves. The creator keeps ownership and deletes the curves in its
// destructor, so a caller must not free them or use them after that.
int AfbBlendCreator::AskCenterlines(std::vector<BSplineCurve*>& curves) const {
  curves = m_centerlines;
  return 0;
}

// Runs the steps in a fixed order: the sheet must exist before the analyzer reads it, and the
// origination must be recorded before the trim curves are collected. Returns 0 or the first
// failing step's code. Bodies are appended to the caller's vector, whose earlier content stays and
// is not repeated.
int AfbBlendCreator::Create(std::vector<int>& bodies) {
  // Later, RunSurfacing uses the centre radius law without a null test. This check, made under the
  // same condition, is what allows that.
  if (m_crossSection->AskCrossSectionType() == AfbCrossSection::CenterRadius && !m_crossSection->UseRho()) {
    const AfbLaw* law = m_crossSection->AskCenterRadiusLaw();
    if (!law || !law->IsLawPositive()) return kCreatorNonPositiveCentreLaw;
  }
  // Every step object lives in an owner: whatever ends the run, also a
  // failure raised through it, frees them.
  std::unique_ptr<IAfbBlendSheet> sheet;
  std::vector<int> faces;
  if (const int status = MakeBlendSheet(sheet, faces); status != 0) return status;
  AfbFaceBlendSheetAnalyzer analyzer(m_walls, m_tangentLine, m_trimAndSew, m_tolerance, m_crossSection, m_continuity,
                                     sheet.get());
  if (const int status = analyzer.Create(); status != 0) return status;

  // Taken to be true just when all faces are sewn and the originals are not to be trimmed. In
  // other cases the sheets are handed to the caller and must survive the creator.
  const bool sewAll = !m_walls->ToTrimOriginal() && m_trimAndSew->ToSewAllFaces();
  // Until the geometry replacement takes the kernel surfaces, the fitted
  // surfaces are read by the centre lines alone: without them the surfacing
  // is not run.
  if (m_centerline->IsToCreateCenterlines())
    if (const int status = RunSurfacing(analyzer); status != 0) return status;

  // Asks for the faces again instead of reusing the list from MakeBlendSheet, since the steps in
  // between worked on the sheet; faces no longer alive are skipped below.
  sheet->GetBlendSheetFaces(faces);
  for (int face : faces) {
    int body = 0;
    if (!afb_sheet::Alive(face) || VX_FACE_ask_body(face, &body) != 0 || !body) continue;
    if (!afb_sheet::Has(bodies, body)) bodies.push_back(body);
  }
  FindBlendEnds(faces);
  // Clears the flag the destructor looks at, so the bodies just returned are not deleted with the
  // creator. With sewAll the flag keeps the value it had.
  if (!sewAll) SetDeleteBlendSheets(false);
  // Tests the sewing option alone, not sewAll. With sewing on and the originals to be trimmed, the
  // sheets are kept but no trim curves are made.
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
  // Samples the parameter range at its low end, middle and high end; for a range of 2 to 6 these
  // are 2, 4 and 6. One sample off the face, or one failed kernel call, rejects the edge.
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
  // The range limits the B-curve to the part of the carrier curve that the edge covers, which can
  // be much longer than the edge. The result is a new entity that the caller has to own.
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
  // The trim curves are grouped by original bodies, while the walls fetched above may be copies.
  // The copy pairs fetched below bridge the two.
  m_walls->GetOriginalLeftWallBodies(bodies[0]);
  m_walls->GetOriginalRightWallBodies(bodies[1]);
  std::vector<std::pair<int, int>> pairs;
  m_walls->GetCopyOriginalFacePair(pairs);
  std::vector<std::vector<int>>* lists[2] = {&m_leftTrimCurves, &m_rightTrimCurves};
  // Sizes both lists up front, so a body without any holding line still has an empty entry and the
  // indices stay parallel to the bodies.
  for (int k = 0; k < 2; ++k) lists[k]->assign(bodies[k].size(), {});
  // Ten times the G0 tolerance, but at least 1e-6: a G0 tolerance of 0.001 gives 0.01, and one of
  // 1e-8 gives 1e-6.
  const double tolerance = std::max(10 * m_tolerance->GetG0Tol(), 1e-6);
  // Curves stay the creator's until all are made: an error passing takes them.
  ScratchEntities made;
  std::vector<std::pair<int, std::pair<int, size_t>>> placed;  // (curve, (side, body))
  for (int face : blendFaces) {
    const auto entry = std::find_if(m_blendFaceOrigination.begin(), m_blendFaceOrigination.end(),
                                    [&](const auto& e) { return e.first == face; });
    for (int edge : ModlSurface::AFBUtility::KernelList(VX_FACE_ask_edges, face)) {
      // An edge with two faces is shared with a neighbour and lies inside the sheet; just those
      // with a single face can be holding lines.
      if (ModlSurface::AFBUtility::KernelList(VX_EDGE_ask_faces, edge).size() != 1) continue;
      bool done = false;
      // The left side is tried first, and the first wall that passes all tests ends the search, so
      // an edge yields at most one curve even when it runs on several walls.
      for (int k = 0; k < 2 && !done; ++k)
        for (int wall : walls[k]) {
          if (!RunsOn(edge, wall, tolerance)) continue;
          // A wall that is no copy stands for itself. For a copy, the original is needed, because
          // the origination and the body lists both speak of originals.
          int original = wall;
          for (const auto& [copy, from] : pairs)
            if (copy == wall) original = from;
          // The wall must be one this blend face was made from.
          if (entry != m_blendFaceOrigination.end() && !afb_sheet::Has(entry->second, original)) continue;
          // Stays 0 when the kernel cannot name the body; a face whose body is not among the
          // originals of this side is passed over.
          int body = 0;
          VX_FACE_ask_body(original, &body);
          const auto at = std::find(bodies[k].begin(), bodies[k].end(), body);
          if (at == bodies[k].end()) continue;
          // Converting uses the plain G0 tolerance, not the widened one used for matching. When no
          // curve results nothing is placed, but the edge still counts as handled.
          if (const int curve = made.add(CurveOfEdge(edge, m_tolerance->GetG0Tol())))
            placed.push_back({curve, {k, size_t(at - bodies[k].begin())}});
          done = true;
          break;
        }
    }
  }
  // From here on the curves are no longer deleted with the scratch owner. They are handed over
  // after the last kernel call, so an error raised earlier leaves the lists without dangling tags.
  made.release();
  for (const auto& [curve, where] : placed) (*lists[where.first])[where.second].push_back(curve);
}

// Builds the sheet through the factory, then remembers its bodies for the destructor and records
// the origination. The factory sits in its own block and is gone before the sheet is read.
int AfbBlendCreator::MakeBlendSheet(std::unique_ptr<IAfbBlendSheet>& sheet, std::vector<int>& blendFaces) {
  {
    AfbFaceBlendSheetFactory factory;
    factory.SetWalls(m_walls);
    factory.SetSectionOrientation(m_sectionOrientation);
    factory.SetTangentLine(m_tangentLine);
    factory.SetTrimAndSewOptions(m_trimAndSew);
    factory.SetCrossSection(m_crossSection);
    factory.SetTolerance(m_tolerance);
    int status = 0;
    sheet.reset(factory.Create(&status));
    if (status != 0) return status;
    if (!sheet) return kCreatorKernelFailed;
  }
  sheet->GetBlendSheetFaces(blendFaces);
  // Faces of one sheet share a body, so a body is entered once; a double entry would be deleted
  // twice by the destructor.
  for (int face : blendFaces) {
    int body = 0;
    if (VX_FACE_ask_body(face, &body) == 0 && body && !afb_sheet::Has(m_blendSheetBodies, body))
      m_blendSheetBodies.push_back(body);
  }
  RecordOrigination(sheet.get());
  return 0;
}

// Section generator, procedural surfaces, loft knots, surfacing, centre
// lines, segmentation and kernel surfaces; 0 or the failing step's code.
int AfbBlendCreator::RunSurfacing(AfbFaceBlendSheetAnalyzer& analyzer) {
  // The section generator.
  const int uOrder = m_outputOptions->AskUDegree() + 1, vOrder = m_outputOptions->AskVDegree() + 1;
  const bool rational = m_outputOptions->IsRational();
  // Declared before the generator, which receives the centre as a raw pointer; locals are
  // destroyed in reverse order, so the generator goes first.
  std::unique_ptr<IAfbCenterRadius> centre;
  std::unique_ptr<AfbSectionGenerator> generator;
  const AfbCrossSection::CrossSectionType type = m_crossSection->AskCrossSectionType();
  if (type == AfbCrossSection::CenterRadius && !m_crossSection->UseRho()) {
    double value = 0;
    const AfbLaw* law = m_crossSection->AskCenterRadiusLaw();
    // A constant law gives one radius for the whole blend, so its value goes straight into the
    // constant centre. Any other law takes the section curve variant.
    if (law->CheckConstant(&value))
      centre = std::make_unique<AfbConstantCenterRadius>(value);
    else
      centre = std::make_unique<AfbSectionCurveCenterRadius>();
    generator = std::make_unique<AfbCenterRadiusSectionGenerator>(uOrder, rational, centre.get());
  } else if (type == AfbCrossSection::CenterRadius) {
    generator = std::make_unique<AfbRhoSectionGenerator>(uOrder, rational,
                                                         m_crossSection->GetRhoType() == AfbCrossSection::Rho1,
                                                         m_crossSection->GetRho());
  } else if (type == AfbCrossSection::TangentMagnitude) {
    generator = std::make_unique<AfbSectionGenerator>(uOrder, rational, AfbSectionGenerator::Arc);
  } else if (MACH__checking_level > 0) {
    ERROR_assertion_failed(__FILE__, __LINE__, "0");
  }
  if (generator) {
    double magnitudes[2];
    m_crossSection->GetTangentMagnitude(magnitudes);
    // Keeps magnitudes away from zero: 0 and -0.00005 both become 0.0001, while 0.5 and -0.5 pass
    // unchanged.
    for (double& m : magnitudes)
      if (std::fabs(m) < 1e-4) m = 1e-4;
    generator->SetTangentMagnitude(magnitudes);
  }

  // The chain of procedural surfaces and their constraints.
  ChainOwner chain;
  ConstraintsOwner constraints;
  AfbAccProceduralCreator procedural(&analyzer);
  procedural.Create(m_walls, m_tolerance, m_continuity, m_trimAndSew, generator.get(), chain.first, constraints.map);

  KnotVector loftKnots;
  // Needs the finished chain, because the knots depend on whether it closes smoothly on itself.
  CreateLoftKnotVector(vOrder, chain.first, analyzer.IsPeriodic(), loftKnots);
  PatchesOwner patches;
  const double g0 = m_tolerance->GetG0Tol();
  {
    ParameterizedBlendSurfacer surfacer;
    const int status = surfacer.PerformSurfacing(chain.first, constraints.map, loftKnots, patches.map);
    // No patch: the surfacing's status, and a surfacing that made nothing
    // is a failure even when it reports none.
    if (patches.map.empty()) return status != 0 ? status : kCreatorNoSurfacing;
  }
  constraints.Clear();
  // Must run while the patches are alive, since the centre lines are computed from the fitted
  // surfaces they hold. The resulting curves are the creator's own and outlast this call.
  CreateBlendCenterlines(patches.map, m_centerlines, g0);

  SurfacesOwner surfaces;
  AfbBlendSegmentation segmentation;
  segmentation.SetSegmentationType(m_segmentation->GetSegmentationType());
  segmentation.SetMinimumEdgeLength(m_segmentation->GetMinimumEdgeLength());
  segmentation.SetDistanceTolerance(g0);
  segmentation.PerformSegmentation(analyzer, patches.map, surfaces.map);
  KernelSurfacesOwner faceSurfaces;
  CreateBlendSurfaces(surfaces.map, faceSurfaces.map);
  // The kernel surfaces wait for the geometry replacement, which is not
  // run yet: they go with the call, and the kernel sheet is the result.
  return 0;
}

// Follows the connectors from the first surface until one is missing or the walk is back at the
// start. Smooth means that no connector passed has a continuity below 1, the closing one included.
// A null start gives open and smooth, and either output pointer may be null.
void CheckBlendSurfaceChain(const IParameterizedBlendSurface* first, bool* closed, bool* smooth) {
  bool isClosed = false, isSmooth = true;
  const IParameterizedBlendSurface* s = first;
  while (s) {
    const IBlendSurfaceConnector* c = s->GetNextConnector();
    if (!c) break;
    if (c->GetContinuity() < 1) isSmooth = false;
    s = c->GetNextSurface();
    if (s == first) {
      isClosed = true;
      break;
    }
  }
  if (closed) *closed = isClosed;
  if (smooth) *smooth = isSmooth;
}

// Builds clamped knots on 0 to 1. An open chain of order 4 gets 0,0,0,0,1,1,1,1 and p stays -1. A
// periodic or smoothly closed one gets 1/3 and 2/3 in between, with p = 2.
void CreateLoftKnotVector(int order, const IParameterizedBlendSurface* first, bool periodic, KnotVector& knots) {
  std::vector<double> values(size_t(std::max(order, 1)), 0.0);
  bool closed = false, smooth = false;
  CheckBlendSurfaceChain(first, &closed, &smooth);
  int p = -1;
  if (periodic || (closed && smooth)) {
    // Order 2 has no inner knots, as the loop runs from 1 to 0, and p becomes 0, which still
    // differs from the -1 of the open case.
    for (int j = 1; j <= order - 2; ++j) values.push_back(double(j) / (order - 1));
    p = order - 2;
  }
  values.insert(values.end(), size_t(std::max(order, 1)), 1.0);
  knots.updateKnotVector(order - 1, values, p);
}

void CreateBlendCenterlines(const std::map<const IParameterizedBlendSurface*, AbsSurfacePatch*>& patches,
                            std::vector<BSplineCurve*>& centerlines, double tolerance) {
  centerlines.clear();
  // Patches may share a fitted surface, and without this list the same centre line would be made
  // once per patch.
  std::vector<const BSplineSurface*> handled;
  for (const auto& [surface, patch] : patches) {
    const BSplineSurface* fitted = patch ? patch->GetSurface() : nullptr;
    if (!fitted || std::find(handled.begin(), handled.end(), fitted) != handled.end()) continue;
    handled.push_back(fitted);
    BlendCenterLine line(fitted, 0.5, true);
    if (!line.GetCurve()) continue;
    // The approximation starts from the size of the exact line. A line of degree 3 with 6 control
    // points passes 3 and 6 - 3 = 3. A null result adds no curve.
    const int d = line.GetCurve()->getDegree(), n = line.GetCurve()->getNumCp();
    AbsCurveTolApproximator approximator(d, n - d);
    if (BSplineCurve* curve = approximator.Approximate(&line, tolerance)) centerlines.push_back(curve);
  }
}

// Makes one kernel surface per distinct spline and points all faces using that spline to the same
// tag. It consumes its input: the splines are deleted and the map is emptied.
void AfbBlendCreator::CreateBlendSurfaces(std::map<int, BSplineSurface*>& surfaces,
                                          std::map<int, int>& faceSurfaces) const {
  std::map<const BSplineSurface*, int> made;
  for (const auto& [face, surface] : surfaces) {
    auto at = made.find(surface);
    if (at == made.end()) at = made.emplace(surface, VxSurfaceFactory::CreateVxBSurface(surface)).first;
    faceSurfaces.emplace(face, at->second);
  }
  for (const auto& [surface, tag] : made) delete surface;
  // The caller's owner would delete the same splines again if the map kept its pointers.
  surfaces.clear();
}

// Per blend face, the wall faces the kernel made it from (a copied wall
// face stands for its original).
void AfbBlendCreator::RecordOrigination(IAfbBlendSheet* sheet) {
  m_blendFaceOrigination.clear();
  // Tracking data exists on this concrete sheet type; for another type the origination stays
  // empty, and CollectTrimCurves then skips its origin test.
  const auto* blendSheet = dynamic_cast<const AfbFaceBlendSheet*>(sheet);
  if (!blendSheet) return;
  std::vector<int> tracked, faces;
  std::vector<VX_TOPOL_array_s> records;
  blendSheet->GetTrackingData(tracked, records);
  blendSheet->GetBlendSheetFaces(faces);
  std::vector<std::pair<int, int>> pairs;
  m_walls->GetCopyOriginalFacePair(pairs);
  for (size_t i = 0; i < tracked.size(); ++i) {
    // Tracking can name topology that is not a face of the blend sheet, and such records are
    // dropped.
    if (!afb_sheet::Has(faces, tracked[i])) continue;
    std::vector<int> sources;
    if (records[i].topols) sources.assign(records[i].topols, records[i].topols + records[i].n_topols);
    // With the pair (70, 12), a record of 70 and 15 becomes 12 and 15. A source that is not a copy
    // stays as it is.
    for (int& source : sources)
      for (const auto& [copy, original] : pairs)
        if (source == copy) source = original;
    m_blendFaceOrigination.emplace_back(tracked[i], sources);
  }
}

// The blend's start at (low u, low v) of the first face, its end at
// (low u, high v) of the last.
void AfbBlendCreator::FindBlendEnds(const std::vector<int>& faces) {
  // With no faces both end points keep their previous values.
  if (faces.empty()) return;
  const auto pointAt = [](int face, bool high, Math::Point3& point) {
    int surface = 0;
    VX_UVBOX_s box{};
    if (!afb_sheet::Alive(face) || VX_FACE_ask_surf(face, &surface) != 0 || !surface ||
        VX_FACE_find_uvbox(face, &box) != 0)
      return;
    VX_VECTOR_s p{};
    // The box is laid out as low u, low v, high u, high v, so index 3 is high v. The point is
    // written just when the evaluation succeeds, so a failure leaves the stored one alone.
    if (VX_SURF_eval(surface, VX_UV_s{box.param[0], high ? box.param[3] : box.param[1]}, 0, 0, false, &p) == 0)
      point = Math::Point3{p.x, p.y, p.z};
  };
  pointAt(faces.front(), false, m_blendStart);
  pointAt(faces.back(), true, m_blendEnd);
}

}  // namespace Vorn::ModlMath
