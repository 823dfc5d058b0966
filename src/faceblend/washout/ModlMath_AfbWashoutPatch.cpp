// The washout patch surface: cross curves from the locator, primary curves
// from the artificial holding lines refitted to the real ones, and the mesh
// rebuild through them with continuity to sheets of the walls and the blend.

#include "faceblend/washout/afb_washout_patch.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "afb_washout_internal.h"
#include "curves/fit/tq_curve_factory.h"
#include "faceblend/sheet/afb_option_nodes.h"
#include "faceblend/washout/afb_washout_locator.h"
#include "faceblend/washout/afb_washout_utility.h"
#include "faceblend/washout/artificial_holding_line.h"
#include "foundry/error_kit.h"
#include "foundry/services.h"
#include "laws/modl_refit.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/bcurve_compatible.h"
#include "reckon/bcurve_ops.h"
#include "reckon/bsurface_ops.h"
#include "reckon/law_fit.h"
#include "shapes/ffu_swap_uv.h"
#include "shapes/mesh_rebuild.h"
#include "splinework/vx_curves.h"
#include "splinework/vx_factories.h"
#include "splinework/vx_wrappers.h"
#include "surfaces/math/ModlSurface_SurfaceFactories.h"
#include "surfaces/math/wall_geom_info.h"
#include "surfaces/section/secsrf_sewing.h"
#include "vxengine/vx_offset_in_face.h"
#include "vxengine/vx_owners.h"
#include "../sheet/afb_sheet_internal.h"

namespace Vorn::ModlMath {

namespace afb_washout_patch {

constexpr int kMissing = 4015001;
constexpr double kRadiansToDegrees = 57.29577951308235;

using afb_sheet::Alive;
using SurfaceData = Owned<BSURF_DATA, ev4350>;

// Curve lists whose curves go when it does (also while an error passes).
struct CurveLists {
  // MakeSurface binds the four lists as first, second, left and right before it fills them, so
  // curves already made are deleted on an early return as well as after success.
  std::vector<int> lists[4];
  ~CurveLists() {
    for (auto& l : lists)
      for (int& c : l) DeleteScratchEntity(std::exchange(c, 0));
  }
};

// Kernel sheets deleted when it goes.
struct Sheets {
  // PrepareDataForTCM writes its tags straight into this array and the rebuild record points at
  // it, so the object has to live until the rebuild has returned.
  int tags[4] = {0, 0, 0, 0};
  ~Sheets() {
    for (int& t : tags)
      if (t != 0) DeleteScratchEntity(t), t = 0;
  }
};

// The unit first derivative of the record at its start.
bool StartDirection(const BCURVE_DATA* c, double d[3]) {
  double out[6];
  // The domain of the record starts at knot order - 1, not at knot 0: an order 4 curve is
  // evaluated at knots[3]. The first three values of out are the point, the last three the
  // derivative; a derivative too short for the 1e-12 limit gives false.
  if (BCEV_evaluate(c, 1, c->knots[c->order - 1], out) != 0) return false;
  return Math::unit(out + 3, 1e-12, d);
}

// Reverses b when its start runs against a's; then the two made compatible.
bool Match(BCURVE_DATA* a, BCURVE_DATA* b) {
  double da[3], db[3];
  // Starts along (1,0,0) and (-0.9,0.1,0) have the dot product -0.9, so b is turned round;
  // otherwise the mesh would twist between the two curves. When either start has no direction, or
  // the two are perpendicular, b keeps its own.
  if (StartDirection(a, da) && StartDirection(b, db) && Math::dot(da, db) < 0) bc_rev_dir(b);
  return BCEV_make_2bcs_compatible(a, b) == 0;
}

// The record of a kernel curve, exactly.
BCURVE_DATA* ExactRecord(int curve) {
  if (curve == 0) return nullptr;
  const std::unique_ptr<BSplineCurve> spline(BSplineCurveFactory::Create(curve));
  return spline ? ModlCurve::TqCurveFactory::Create(*spline) : nullptr;
}

// The record of the list joined and approximated.
BCURVE_DATA* JoinedRecord(const std::vector<int>& curves, int degree, double tolerance) {
  // A single 0 tag rejects the whole list, so a chain with a gap in it is not fitted.
  if (curves.empty() || std::find(curves.begin(), curves.end(), 0) != curves.end()) return nullptr;
  const std::unique_ptr<BSplineCurve> spline(AfbWashoutUtility::ApproximateVXCurveList(curves, degree, tolerance));
  return spline ? ModlCurve::TqCurveFactory::Create(*spline) : nullptr;
}

// Tries a tight tolerance first and 0.001 only if that yields no sheet: a g0 of 1e-5 is tried as
// 1e-5, a g0 of 0.01 is capped to 1e-4. Returns 0 for no faces or when both attempts fail; a sheet
// that is returned belongs to the caller.
int SewnSheet(const std::vector<int>& faces, double g0) {
  if (faces.empty()) return 0;
  std::vector<int> copy = faces;
  for (double tol : {std::min(g0, 1e-4), 0.001}) {
    int sheet = 0, flipped = 0;
    if (SECSRF__mk_sewed_sheet(static_cast<int>(copy.size()), copy.data(), tol, &sheet, &flipped) == 0 && sheet)
      return sheet;
  }
  return 0;
}

VX_VECTOR_s Vec(const double p[3]) { return VX_VECTOR_s{p[0], p[1], p[2]}; }

}  // namespace afb_washout_patch

// The settings are copied into objects of its own, so tol, cont and options are not needed after
// construction. Each of them may be null: the tolerances then keep the defaults below, both
// continuities become 1 and both degrees 3.
AfbWashoutPatch::AfbWashoutPatch(AfbWalls* walls, const std::vector<int>& blendFaces, const AfbTolerance* tol,
                                 const AfbContinuity* cont, const AfbOutputOptions* options, int version)
    : blendFaces(blendFaces),
      tolerance(new AfbTolerance),
      continuity(new AfbContinuity),
      outputOptions(new AfbOutputOptions),
      version(version) {
  if (MACH__checking_level > 0) {
    if (!walls) ERROR_assertion_failed(__FILE__, __LINE__, "%s", "walls != NULL");
  }
  if (walls) {
    walls->GetLeftWalls(leftWalls);
    walls->GetRightWalls(rightWalls);
    wallNormalReversed[0] = walls->IsLeftWallNormalReversed();
    wallNormalReversed[1] = walls->IsRightWallNormalReversed();
    isWallTrimmed = walls->ToTrimOriginal();
  }
  // These checks run only at a raised checking level. At level 0 a patch with empty wall lists is
  // still built, and MakeSurface then returns 0 because CheckWallFacesAlive rejects it.
  if (MACH__checking_level > 0) {
    if (leftWalls.empty()) ERROR_assertion_failed(__FILE__, __LINE__, "%s", "size1 > 0");
    if (rightWalls.empty()) ERROR_assertion_failed(__FILE__, __LINE__, "%s", "size2 > 0");
    if (blendFaces.empty()) ERROR_assertion_failed(__FILE__, __LINE__, "%s", "size3 > 0");
  }
  const double defaults[3] = {1e-5, 0.1, 0.5};
  tolerance->SetTol(defaults);
  if (tol) {
    // The angle is scaled from radians to degrees before SetTol, in the unit of the default 0.1:
    // an input of about 0.001745 becomes 0.1. The other two values pass unscaled.
    const double values[3] = {tol->GetG0Tol(), tol->GetG1Tol() * afb_washout_patch::kRadiansToDegrees, tol->GetG2Tol()};
    tolerance->SetTol(values);
  }
  continuity->SetLeftContinuity(cont ? cont->AskLeftContinuity() : 1);
  continuity->SetRightContinuity(cont ? cont->AskRightContinuity() : 1);
  outputOptions->SetUDegree(options ? options->AskUDegree() : 3);
  outputOptions->SetVDegree(options ? options->AskVDegree() : 3);
}

AfbWashoutPatch::~AfbWashoutPatch() = default;

// Returns a new kernel surface that the caller must delete, or 0 on failure. The call also narrows
// leftWalls, rightWalls and blendFaces to what this washout uses, so the wall lists are to be
// asked for afterwards and another washout needs a fresh patch.
int AfbWashoutPatch::MakeSurface(const AfbWashoutLocator* locator, bool reverse) {
  using namespace afb_washout_patch;
  if (!locator || !CheckWallFacesAlive()) return 0;
  CurveLists curves;
  auto& [first, second, left, right] = curves.lists;
  if (GetCrossCurves(locator, first, second) != 0 || first.empty() || second.empty()) return 0;
  if (GetPrimaryCurves(locator, tolerance->GetG0Tol(), left, right) != 0 || left.empty() || right.empty()) return 0;
  // Has to come before CreateSurface, which sews blendFaces into the sheet the patch joins. With a
  // known blend face only that one is sewn, not the whole list given to the constructor.
  if (locator->GetWashoutBlendFace() != 0) blendFaces = {locator->GetWashoutBlendFace()};
  const SurfaceData record(CreateSurface(first, second, left, right));
  if (!record.get()) return 0;
  const std::unique_ptr<BSplineSurface> spline(
      ModlSurface::FFMBsplineSurfaceFactory().CreateAbsBsplineSurface(record.get()));
  if (!spline) return 0;
  // The patcher sets this for the start washout only, and its FindWashoutBoundaryEdge likewise
  // picks a different limit for start and end; the two choices belong together.
  if (reverse) spline->reverse(1);
  return ModlSurface::VXBsplineSurfaceFactory().CreateAbsBsplineSurface(spline.get());
}

bool AfbWashoutPatch::CheckWallFacesAlive() const {
  using namespace afb_washout_patch;
  if (leftWalls.empty() || rightWalls.empty()) return false;
  for (const auto* list : {&leftWalls, &rightWalls})
    for (int f : *list)
      if (!Alive(f)) return false;
  return true;
}

// Both curves pass into the lists as soon as they are known, so the caller's CurveLists deletes a
// lone one when the other is missing and kMissing is returned.
int AfbWashoutPatch::GetCrossCurves(const AfbWashoutLocator* locator, std::vector<int>& first,
                                    std::vector<int>& second) const {
  using namespace afb_washout_patch;
  int endCurve = 0, crossCurve = 0;
  locator->CopyBoundaryCurves(endCurve, crossCurve);
  if (endCurve != 0) first.push_back(endCurve);
  if (crossCurve == 0) return kMissing;
  // With continuity 0 the cross curve is replaced by a single cubic that keeps its ends and end
  // tangents. If the cubic can't be made, the original stays; it is deleted only once its
  // replacement exists.
  if (locator->GetCrossCurveContinuity() == 0) {
    if (const int g1 = ApproximateCurveWithG1EndConditions(crossCurve)) {
      AfbWashoutUtility::VxGeomDeleteSingle(crossCurve);
      crossCurve = g1;
    }
  }
  second.push_back(crossCurve);
  return endCurve != 0 && crossCurve != 0 ? 0 : kMissing;
}

// Builds a cubic Bezier curve from the end points and unit end tangents alone, so the shape
// between the ends is not kept. Returns 0 when an end derivative has no direction.
int AfbWashoutPatch::ApproximateCurveWithG1EndConditions(int curve) const {
  using namespace afb_washout_patch;
  if (curve == 0) return 0;
  const VX_INTERVAL_s interval = afb_washout::CurveInterval(curve);
  VX_VECTOR_s a[2], b[2];
  vx_body_patcher::Vx(VX_CURVE_eval(curve, interval.low, 1, a));
  vx_body_patcher::Vx(VX_CURVE_eval(curve, interval.high, 1, b));
  double t0[3], t3[3];
  if (!Math::unit(&a[1].x, 1e-12, t0) || !Math::unit(&b[1].x, 1e-12, t3)) return 0;
  // The inner poles lie a third of the chord from the ends, along the tangents. For ends at x = 0
  // and x = 9 with both tangents along x, h is 3 and the poles fall at 0, 3, 6 and 9, an evenly
  // run straight line.
  const double h = Math::distance(&a[0].x, &b[0].x) / 3;
  std::vector<std::vector<double>> poles(4, std::vector<double>(3));
  for (int d = 0; d < 3; ++d) {
    poles[0][d] = (&a[0].x)[d];
    poles[1][d] = (&a[0].x)[d] + h * t0[d];
    poles[2][d] = (&b[0].x)[d] - h * t3[d];
    poles[3][d] = (&b[0].x)[d];
  }
  const std::unique_ptr<BSplineCurve> bezier(BSplineCurveFactory::CreateOpenBezierCurveWithPoles(poles));
  return bezier ? VxCurveFactory::CreateVxBCurve(bezier.get()) : 0;
}

// On success each list holds exactly one fitted curve, whose tag may be 0 if the fit failed;
// ExactRecord turns that 0 into a null record and CreateSurface then gives up.
int AfbWashoutPatch::GetPrimaryCurves(const AfbWashoutLocator* locator, double tol, std::vector<int>& left,
                                      std::vector<int>& right) {
  using namespace afb_washout_patch;
  const int spineCurve = locator->GetWashoutSpine();
  if (spineCurve == 0) return kMissing;
  const std::unique_ptr<AbsCurve> spine = afb_washout::LocalCurve(spineCurve);
  const double range[2] = {0, 1};
  CurvePointGeomInfo contacts[2];
  locator->GetContactPointGeomInfos(contacts[0], contacts[1]);
  Math::Point3 ends[2];
  locator->GetWashoutWallPoints(ends[0], ends[1]);
  for (int side = 0; side < 2; ++side) {
    // The direction at a contact has an arbitrary sign, so it is turned to point towards the wall
    // point of its side. A direction (-1,0,0) with the end at (2,0,0) from the contact gives -2
    // and becomes (1,0,0). Both the holding line and the fit below receive the corrected
    // direction.
    double toEnd[3];
    Math::difference(Math::xyz(ends[side]), contacts[side].m_point, toEnd);
    if (Math::dot(contacts[side].m_direction, toEnd) < 0)
      Math::scale(contacts[side].m_direction, -1, contacts[side].m_direction);
  }
  ArtificialHoldingLine line(spine.get(), range, leftWalls, rightWalls, contacts, ends, wallNormalReversed);
  line.SetIsWallTrimmed(isWallTrimmed);
  if (const int code = line.MakeCurve(tol, left, right)) return code;
  // Must run while the lists still hold the curves of the separate walls. After the fit there is
  // one curve per side, and neither the count nor the surfaces would tell which walls were
  // crossed.
  ResetWallFaces(left, leftWalls);
  ResetWallFaces(right, rightWalls);
  const int degree = outputOptions->AskVDegree();
  const int leftFit = AfbWashoutUtility::G2G0ApproximateVXCurveList(contacts[0], ends[0], left, degree, tol);
  // The pieces are released before the fit is added, since CreateSurface takes only the front
  // curve of each list.
  AfbWashoutUtility::FreeTempVXCurveArray(left);
  left.push_back(leftFit);
  const int rightFit = AfbWashoutUtility::G2G0ApproximateVXCurveList(contacts[1], ends[1], right, degree, tol);
  AfbWashoutUtility::FreeTempVXCurveArray(right);
  right.push_back(rightFit);
  return 0;
}

void AfbWashoutPatch::ResetWallFaces(const std::vector<int>& curves, std::vector<int>& walls) const {
  // Equal counts are taken to mean one curve per wall, and the list is left as it is. With three
  // walls and two curves, only walls whose surface carries one of the curves stay, in their old
  // order.
  if (curves.size() == walls.size()) return;
  std::vector<int> kept;
  for (int f : walls)
    if (IsSPCurveOnFace(curves, f)) kept.push_back(f);
  walls = kept;
}

bool AfbWashoutPatch::IsSPCurveOnFace(const std::vector<int>& curves, int face) const {
  using namespace afb_washout_patch;
  if (!Alive(face)) return false;
  int surface = 0;
  if (VX_FACE_ask_surf(face, &surface) != 0 || surface == 0) return false;
  for (int c : curves) {
    int onSurface = 0, uv = 0;
    // Only a curve defined on a surface can match, and it is the surface that is compared, not the
    // face: two faces sharing one surface both count.
    if (c != 0 && afb_sheet::KindOf(c) == VX_CLASS_spcurve && VX_SPCURVE_ask(c, &onSurface, &uv) == 0 &&
        onSurface == surface)
      return true;
  }
  return false;
}

// The index order of sheets and continuities is left wall, right wall, blend, free side, matching
// the two primary and then the two cross curves in CreateSurface. The sheets made here pass to the
// caller for deletion.
void AfbWashoutPatch::PrepareDataForTCM(int sheets[4], int degrees[2], int continuities[4],
                                        double tolerances[5]) const {
  using namespace afb_washout_patch;
  const double g0 = tolerance->GetG0Tol();
  // Wall continuity is capped at 2, so a request for 3 is rebuilt as 2. At 0 the wall needs no
  // sheet, because position alone comes from the primary curve.
  continuities[0] = std::min(continuity->AskLeftContinuity(), 2);
  continuities[1] = std::min(continuity->AskRightContinuity(), 2);
  continuities[2] = 1;
  continuities[3] = 0;
  sheets[0] = continuities[0] > 0 ? SewnSheet(leftWalls, g0) : 0;
  sheets[1] = continuities[1] > 0 ? SewnSheet(rightWalls, g0) : 0;
  sheets[2] = SewnSheet(blendFaces, g0);
  sheets[3] = 0;
  degrees[0] = outputOptions->AskUDegree();
  degrees[1] = outputOptions->AskVDegree();
  const double values[5] = {g0, tolerance->GetG1Tol(), tolerance->GetG2Tol(), g0, g0};
  std::copy(values, values + 5, tolerances);
}

// Returns a new record owned by the caller, or null when a curve is missing, a pair can't be made
// compatible or the rebuild fails.
BSURF_DATA* AfbWashoutPatch::CreateSurface(const std::vector<int>& first, const std::vector<int>& second,
                                           const std::vector<int>& left, const std::vector<int>& right) const {
  using namespace afb_washout_patch;
  Sheets sheets;
  int degrees[2], continuities[4];
  double tolerances[5];
  PrepareDataForTCM(sheets.tags, degrees, continuities, tolerances);
  const double g0 = tolerance->GetG0Tol();
  BCurveData cross[2] = {BCurveData(JoinedRecord(first, degrees[0], g0)),
                         BCurveData(JoinedRecord(second, degrees[0], g0))};
  BCurveData primary[2] = {BCurveData(left.empty() ? nullptr : ExactRecord(left.front())),
                           BCurveData(right.empty() ? nullptr : ExactRecord(right.front()))};
  for (const auto* r : {&cross[0], &cross[1], &primary[0], &primary[1]})
    if (!r->get()) return nullptr;
  if (!Match(cross[0].get(), cross[1].get()) || !Match(primary[0].get(), primary[1].get())) return nullptr;
  REBUILD_data_s record{};
  record.mesh_sheets = sheets.tags;
  record.u_method = 1;
  record.v_method = 1;
  // The degrees are crossed on purpose: the primary curves form the first family here, and the
  // swap at the end exchanges u and v. U degree 3 and V degree 5 go in as 5 and 3 and come out as
  // asked.
  record.u_degree = degrees[1];
  record.v_degree = degrees[0];
  std::copy(continuities, continuities + 4, record.options);
  // Only the length tolerances are multiplied by pxsfac[1]; the angle and curvature tolerances go
  // in as they are.
  record.distance_tolerance = tolerances[0] * pxsfac[1];
  record.angle_tolerance = tolerances[1];
  record.curvature_tolerance = tolerances[2];
  record.fourth_tolerance = tolerances[3] * pxsfac[1];
  record.distance_tolerance_copy = tolerances[4] * pxsfac[1];
  record.version = version;
  BCURVE_DATA* const families[2][2] = {{primary[0].get(), primary[1].get()}, {cross[0].get(), cross[1].get()}};
  SurfaceData rebuilt;
  {
    const CurveFitVersionGuard fitVersion;
    BSRF_crvfit_version(version);
    int status = 0;
    rebuilt = SurfaceData(M_RAIL_rebuild_mesh_bsurf(families[0], families[1], &record, nullptr, &status));
  }
  if (!rebuilt.get()) return nullptr;
  return FFU_swap_uv_of_bsurf(rebuilt.get());
}

// Gives the unit normal of the surface under the closest wall face; wallNormalReversed is not
// applied. A point farther than tol from the walls yields kMissing and leaves normal unchanged,
// while a distance equal to tol is accepted.
int AfbWashoutPatch::CalculateNormalOnWall(const VX_VECTOR_s& point, const std::vector<int>& faces, double tol,
                                           Math::Vector3& normal) const {
  using namespace afb_washout_patch;
  const WallGeomInfo info;
  const WallFaceList list(faces.begin(), faces.end());
  double u = 0, v = 0, distance = 0;
  int face = 0;
  if (info.GetClosestFaceFromWallsWithoutGuess(point, list, u, v, distance, face) != 0 || face == 0 ||
      distance > tol)
    return kMissing;
  int surface = 0;
  vx_body_patcher::Vx(VX_FACE_ask_surf(face, &surface));
  VX_VECTOR_s p[1], n{};
  vx_body_patcher::Vx(VX_SURF_eval_with_normal(surface, VX_UV_s{u, v}, 0, 0, false, p, &n));
  double unit[3];
  if (!Math::unit(&n.x, 1e-12, unit)) return kMissing;
  normal = Math::Vector3{unit[0], unit[1], unit[2]};
  return 0;
}

int AfbWashoutPatch::GetNormalsAtStart(const AfbWashoutLocator* locator, Math::Vector3 normals[2]) const {
  using namespace afb_washout_patch;
  CurvePointGeomInfo contacts[2];
  locator->GetContactPointGeomInfos(contacts[0], contacts[1]);
  const double g0 = tolerance->GetG0Tol();
  // The left normal comes first; if it fails, its code is returned and normals[1] is not written.
  if (const int code = CalculateNormalOnWall(Vec(contacts[0].m_point), leftWalls, g0, normals[0])) return code;
  return CalculateNormalOnWall(Vec(contacts[1].m_point), rightWalls, g0, normals[1]);
}

int AfbWashoutPatch::GetNormalsAtEnd(const AfbWashoutLocator* locator, Math::Vector3 normals[2]) const {
  using namespace afb_washout_patch;
  Math::Point3 ends[2];
  locator->GetWashoutWallPoints(ends[0], ends[1]);
  const double g0 = tolerance->GetG0Tol();
  if (const int code = CalculateNormalOnWall(Vec(Math::xyz(ends[0])), leftWalls, g0, normals[0])) return code;
  return CalculateNormalOnWall(Vec(Math::xyz(ends[1])), rightWalls, g0, normals[1]);
}

bool AfbWashoutPatch::IsCurveFromLeftToRight(const Math::Point3& left, const Math::Point3& right, int curve) const {
  if (curve == 0) return false;
  const VX_VECTOR_s start = afb_washout::CurvePoint(curve, afb_washout::CurveInterval(curve).low);
  // Only the start of the curve is judged. With left at x = 0, right at x = 10 and the start at x
  // = 1, the squares 1 and 81 give true. A tie gives false, as does a 0 curve, so false does not
  // prove the opposite run.
  return Math::distance2(&start.x, Math::xyz(left)) < Math::distance2(&start.x, Math::xyz(right));
}

bool AfbWashoutPatch::IsStartCurveFromLeftToRight(const AfbWashoutLocator* locator, int curve) const {
  if (curve == 0) return false;
  CurvePointGeomInfo contacts[2];
  locator->GetContactPointGeomInfos(contacts[0], contacts[1]);
  const Math::Point3 left{contacts[0].m_point[0], contacts[0].m_point[1], contacts[0].m_point[2]};
  const Math::Point3 right{contacts[1].m_point[0], contacts[1].m_point[1], contacts[1].m_point[2]};
  return IsCurveFromLeftToRight(left, right, curve);
}

bool AfbWashoutPatch::IsEndCurveFromLeftToRight(const AfbWashoutLocator* locator, int curve) const {
  if (curve == 0) return false;
  Math::Point3 ends[2];
  locator->GetWashoutWallPoints(ends[0], ends[1]);
  return IsCurveFromLeftToRight(ends[0], ends[1], curve);
}

// Gives the unit tangent with its part along direction removed. False means the curve has no
// tangent there or runs parallel to direction; tangent is then unchanged.
bool AfbWashoutPatch::RecalculateCurveTangent(int curve, double fraction, const Math::Vector3& direction,
                                              Math::Vector3& tangent) const {
  const VX_INTERVAL_s i = afb_washout::CurveInterval(curve);
  VX_VECTOR_s p[2];
  // The fraction is mapped onto the curve's own interval: 0.25 on [2, 6] evaluates at 3.
  vx_body_patcher::Vx(VX_CURVE_eval(curve, i.low + fraction * (i.high - i.low), 1, p));
  double t[3], d[3];
  if (!Math::unit(&p[1].x, 1e-12, t)) return false;
  // For t = (0.6,0,0.8) and d = (0,0,1) this leaves (0.6,0,0), which the next step stretches to
  // (1,0,0). A direction without length is skipped, and the plain tangent is returned.
  if (Math::unit(Math::xyz(direction), 1e-12, d)) Math::add_scaled(t, -Math::dot(t, d), d, t);
  if (!Math::unit(t, 1e-12, t)) return false;
  tangent = Math::Vector3{t[0], t[1], t[2]};
  return true;
}

// Appends to what the list already holds, and a surface shared by several faces is added once.
void AfbWashoutPatch::GetSurfaceFromBlendFaces(std::vector<int>& surfaces) const {
  for (int f : blendFaces) {
    const int s = afb_sheet::SurfaceOf(f);
    if (s != 0 && std::find(surfaces.begin(), surfaces.end(), s) == surfaces.end()) surfaces.push_back(s);
  }
}

}  // namespace Vorn::ModlMath
