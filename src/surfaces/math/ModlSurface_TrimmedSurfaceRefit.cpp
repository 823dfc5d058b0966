// The refit of a four-sided trimmed face into one untrimmed B-surface: the
// domain mappers, the sampling of the face, the base surface of the
// target-data route, and the fitting steps with their deviation measure.

#include "surfaces/math/ModlSurface_TrimmedSurfaceRefit.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "curves/fit/tq_curve_factory.h"
#include "docutil/bsurface.h"
#include "docutil/check_points.h"
#include "docutil/px.h"
#include "document/es.h"
#include "featureapp/refit_surface.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "ledger/ki.h"
#include "ledger/undo.h"
#include "numerics/scale.h"
#include "reckon/bcurve_ops.h"
#include "reckon/bsurface_ops.h"
#include "reckon/curve.h"
#include "shapes/ffu_records.h"
#include "shapes/gordon_surface.h"
#include "splinework/curve.h"
#include "splinework/surface.h"
#include "surfaces/math/ModlSurface_SurfaceFactories.h"
#include "surfaces/math/ModlSurface_TrimmedBoundaryLoop.h"
#include "surfaces/math/ModlSurface_VXFaceApproximator.h"
#include "surfaces/math/surface_math_internal.h"
#include "vxengine/vx.h"
#include "vxengine/vx_offset_in_face.h"
#include "vxengine/vx_owners.h"

namespace Vorn::ModlSurface {

namespace {

// The cap on patches per direction. EstimateBoundaryComplexity stops growing a side there, and
// AdjustPatchCounts changes its plan once a direction reaches it.
constexpr const char* kRefitSource = "ModlSurface_TrimmedSurfaceRefit";
constexpr int kLargestPatchCount = 200;
// RangePoint treats a range result other than this token as a point to skip, even when the kernel
// call itself returned no error.
constexpr int kFoundToken = VX_range_result_found_c;

using Points = Owned<DATA_POINT_INFO, FFU_destruct_data_point_info>;
using math_detail::BSurfRecord;
using BCurveRecord = Owned<BCURVE_DATA, ev0952>;


// The four curves, deleted together.
struct FourCurves {
  ModlMath::BSplineCurve* c[4] = {nullptr, nullptr, nullptr, nullptr};
  FourCurves() = default;
  // The destructor deletes the curves, so a copied set would delete the same four pointers twice.
  FourCurves(const FourCurves&) = delete;
  FourCurves& operator=(const FourCurves&) = delete;
  ~FourCurves() {
    for (ModlMath::BSplineCurve* curve : c) delete curve;
  }
};

// Evaluates the curve at the first or last parameter of its knot vector. Components the curve
// lacks are written as 0, so a two-component (u, v) curve gives z = 0 and distances in
// ValidateSPCurves still work. False means out must not be read.
bool CurveEndPoint(const ModlMath::BSplineCurve* curve, bool end, double out[3]) {
  std::vector<std::vector<double>> v;
  const ModlMath::KnotVector& k = curve->getKnotVector();
  if (!curve->evaluate(0, end ? k.getEndParameter() : k.getStartParameter(), 0, v) || v.empty()) return false;
  for (int c = 0; c < 3; ++c) out[c] = c < static_cast<int>(v[0].size()) ? v[0][static_cast<size_t>(c)] : 0.0;
  return true;
}

double ClampInto(double x, double lo, double hi) { return std::min(std::max(x, lo), hi); }

// Clamped knots for a single span on [0, 1]. Degree 3 gives eight knots, 0 0 0 0 1 1 1 1, and
// therefore four poles.
std::vector<double> BezierKnots(int degree) {
  std::vector<double> k(static_cast<size_t>(2 * degree + 2), 0.0);
  for (int i = degree + 1; i < 2 * degree + 2; ++i) k[static_cast<size_t>(i)] = 1.0;
  return k;
}

}  // namespace

// Turns both tags into kernel tags and looks up the face's surface. Nothing is reported here when
// a lookup fails; InitTrimmedBoundaryLoop refuses to go on while one of the three tags is zero,
// and both MakeBSurface methods start with it.
TrimmedSurfaceRefit::TrimmedSurfaceRefit(unsigned face, unsigned startEdge, double angularTolerance)
    : m_face(static_cast<unsigned>(ES_solid_ask_kernvex_tag(face))),
      m_startEdge(static_cast<unsigned>(ES_solid_ask_kernvex_tag(startEdge))),
      m_angularTolerance(angularTolerance) {
  if (m_face) {
    int surface = 0;
    if (Error::KernelCode([&] { return VX_FACE_ask_surf(static_cast<int>(m_face), &surface); }) == 0)
      m_surface = static_cast<unsigned>(surface);
  }
}

// The object owns the boundary loop, the Coons patch in (u, v) and the kernel curves of the four
// sides. Surfaces returned by MakeBSurface are not held here and belong to the caller.
TrimmedSurfaceRefit::~TrimmedSurfaceRefit() {
  delete m_loop;
  ev4350(m_coonsPatch);
  DeleteBoundaryCurves();
}

// Fits to a tolerance, with the patch counts found by the fit. When a domain mapper can be built,
// the face is sampled on a grid of the unit square; otherwise target-data points are given
// parameters from a base surface spanned by the edges. Null is returned on failure, with maxError
// at 0.
BSURF_DATA* TrimmedSurfaceRefit::MakeBSurface(int uDegree, int vDegree, double tolerance, double* maxError) {
  *maxError = 0;
  // Written as a negated comparison so that a NaN tolerance is refused too, since a comparison
  // with NaN is false.
  if (uDegree < 1 || uDegree > 24 || vDegree < 1 || vDegree > 24 || !(tolerance >= 1e-10)) return nullptr;
  if (!InitTrimmedBoundaryLoop() || !m_loop->IsRectangular()) return nullptr;
  BSURF_DATA* result = nullptr;
  if (ConstructParametricDomainMapper()) {
    result = RefitAuto(uDegree, vDegree, tolerance, maxError);
  } else {
    DATA_POINT_INFO* sampled = nullptr;
    if (!SampleSurfaceData(&sampled)) return nullptr;
    const Points points(sampled);
    // One Bezier span per direction, -1 marking the knots as not periodic. The base only has to
    // supply parameters and a starting shape, so interior knots are not needed yet.
    const ModlMath::KnotVector u(uDegree, BezierKnots(uDegree), -1), v(vDegree, BezierKnots(vDegree), -1);
    const BSurfRecord base(CreateBaseSurface(u, v));
    if (!base) return nullptr;
    // The target-data points need (s, t) values that match the base, so this must come before the
    // fit that reads them.
    AdjustSamplePointsParameters(points.get(), base.get());
    result = RefitAuto(points.get(), base.get(), uDegree, vDegree, tolerance, maxError);
  }
  if (!result) {
    *maxError = 0;
    return nullptr;
  }
  // Comes after the fit because the fit and its error are measured without regard to orientation.
  // Reversing u keeps the shape, so maxError still holds.
  FollowFaceSense(&result);
  return result;
}

// Fits on knots fixed by the caller. There is no tolerance to reach and no error reported: a
// single fit is made along whichever of the two routes is open.
BSURF_DATA* TrimmedSurfaceRefit::MakeBSurface(const ModlMath::KnotVector& u, const ModlMath::KnotVector& v) {
  // A periodicity of 0 or more marks a closed knot vector, which cannot describe a patch with four
  // separate sides.
  if (u.getPeriodicity() >= 0 || v.getPeriodicity() >= 0) return nullptr;
  if (!InitTrimmedBoundaryLoop() || !m_loop->IsRectangular()) return nullptr;
  BSURF_DATA* result = nullptr;
  if (ConstructParametricDomainMapper()) {
    std::vector<double> s, t;
    SampleParameterValues(u, s);
    SampleParameterValues(v, t);
    DATA_POINT_INFO* sampled = nullptr;
    if (!SampleSurfaceGridData(s, t, &sampled)) return nullptr;
    const Points points(sampled);
    // The counts must stay in the order of the sampling, s first and t second, because the points
    // are one flat list and the fit needs both counts to read it as a grid.
    int counts[2] = {static_cast<int>(s.size()), static_cast<int>(t.size())};
    result = RefitBSurface(counts, points.get(), u, v);
  } else {
    DATA_POINT_INFO* sampled = nullptr;
    if (!SampleSurfaceData(&sampled)) return nullptr;
    const Points points(sampled);
    const BSurfRecord base(CreateBaseSurface(u, v));
    if (!base) return nullptr;
    AdjustSamplePointsParameters(points.get(), base.get());
    result = RefitManual(points.get(), base.get());
  }
  if (!result) return nullptr;
  FollowFaceSense(&result);
  return result;
}

// Builds the loop on the first call and keeps it for later ones. The face must have exactly one
// loop; a face with a hole has two and is refused.
bool TrimmedSurfaceRefit::InitTrimmedBoundaryLoop() {
  if (m_loop) return true;
  if (!m_face || !m_startEdge || !m_surface) return false;
  int n = 0;
  PoolArray<int> loops;
  if (Error::KernelCode([&] { return VX_FACE_ask_loops(static_cast<int>(m_face), &n, loops.out()); }) != 0 || n != 1)
    return false;
  m_loop = new TrimmedBoundaryLoop(static_cast<int>(m_face), static_cast<int>(m_startEdge));
  m_loop->SetTolerance(TOLER_ask_distance_tol(), m_angularTolerance);
  return true;
}

// Chooses how a point (s, t) of the unit square is taken to the surface's (u, v), and stores the
// choice in m_mapper. False sends MakeBSurface to the target-data route. The boundary loop must
// exist first.
bool TrimmedSurfaceRefit::ConstructParametricDomainMapper() {
  if (!m_loop) return false;
  VX_UVBOX_s face_box{};
  if (Error::KernelCode([&] { return VX_FACE_find_uvbox(static_cast<int>(m_face), &face_box); }) != 0) return false;
  // The kernel box is ordered low u, low v, high u, high v. m_box keeps the two u limits together
  // and then the two v limits, the order the mappers clamp with.
  m_box[0] = face_box.param[0];
  m_box[1] = face_box.param[2];
  m_box[2] = face_box.param[1];
  m_box[3] = face_box.param[3];
  VX_PARAM_sf_s params[2]{};
  if (Error::KernelCode([&] { return VX_SURF_ask_params(static_cast<int>(m_surface), params); }) != 0) return false;
  for (int d = 0; d < 2; ++d) {
    // In a periodic direction the face must end before the surface's upper parameter. With a
    // surface period of 0 to 6.283, a face reaching up to 6.283 or past it touches the seam, where
    // one point has two parameters, and is turned down; one ending at 5 goes on.
    if (params[d].periodic == VX_PARAM_periodic_no_c) continue;
    VX_UVBOX_s surface_box{};
    if (Error::KernelCode([&] { return VX_SURF_ask_uvbox(static_cast<int>(m_surface), &surface_box); }) != 0 ||
        face_box.param[d + 2] >= surface_box.param[d + 2])
      return false;
  }
  FourCurves curves;
  int status = 0;
  m_loop->GetSPCurves(curves.c, &status);
  if (status == TrimmedBoundaryLoop::Success && ValidateSPCurves(curves.c)) {
    // When the four sides are all iso-parameter curves, the face is a rectangle in (u, v) and its
    // corners are enough. Other shapes need a patch that follows the sides.
    if (m_loop->IsAllIsoCurve()) {
      SetCornerParamsForRectangularDomain(curves.c);
      m_mapper = &TrimmedSurfaceRefit::RectangularDomainMapper;
    } else {
      // Frees the patch of an earlier call before its pointer is overwritten.
      ev4350(m_coonsPatch);
      m_coonsPatch = CreateCoonsPatch(curves.c);
      // A patch that is missing or fails the kernel's check leaves no mapper, so the method
      // returns false.
      m_mapper = ValidateCoonsPatch() ? &TrimmedSurfaceRefit::CoonsPatchDomainMapper : nullptr;
    }
    if (m_algorithmVersion > 75 && m_mapper) {
      // Old kernel curves are deleted before their tags are replaced. The result of the making is
      // not needed here, because RangePoint looks at the tag of the side it measures and uses the
      // surface when that tag is zero.
      DeleteBoundaryCurves();
      CreateBoundaryCurves(curves.c);
    }
  }
  return m_mapper != nullptr;
}

// Requires four curves that meet at two opposite corners: curves 0 and 1 at their starts, which is
// (0, 0), and curves 2 and 3 at their ends, which is (1, 1). This also shows that opposite sides
// run the same way.
bool TrimmedSurfaceRefit::ValidateSPCurves(ModlMath::BSplineCurve* const curves[4]) const {
  for (int k = 0; k < 4; ++k)
    if (!curves[k]) return false;
  double a[3], b[3], c[3], d[3];
  if (!CurveEndPoint(curves[0], false, a) || !CurveEndPoint(curves[1], false, b) || !CurveEndPoint(curves[2], true, c) || !CurveEndPoint(curves[3], true, d))
    return false;
  auto d2 = [](const double* p, const double* q) {
    return (p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]);
  };
  // These are squared distances, so the limit is 1e-4 in parameter space. A gap of 0.001 squares
  // to 1e-6 and is refused.
  return d2(a, b) <= 1e-8 && d2(c, d) <= 1e-8;
}

void TrimmedSurfaceRefit::SetCornerParamsForRectangularDomain(ModlMath::BSplineCurve* const curves[4]) {
  double p[3];
  // The order is (0,0), (1,0), (0,1), (1,1) in (s, t), and it has to match the weights in
  // RectangularDomainMapper.
  const std::pair<const ModlMath::BSplineCurve*, bool> corners[4] = {
      {curves[0], false}, {curves[0], true}, {curves[2], false}, {curves[2], true}};
  for (int k = 0; k < 4; ++k) {
    if (!CurveEndPoint(corners[k].first, corners[k].second, p)) continue;
    m_corners[2 * k] = p[0];
    m_corners[2 * k + 1] = p[1];
  }
}

// Bilinear blend of the four corners. At s = 0.25, t = 0.5 the weights are 0.375, 0.125, 0.375 and
// 0.125, which add up to 1. The result is clamped to the face's box so that rounding cannot carry
// it over the limit.
void TrimmedSurfaceRefit::RectangularDomainMapper(double s, double t, double* u, double* v, int* status) {
  const double w[4] = {(1 - s) * (1 - t), s * (1 - t), (1 - s) * t, s * t};
  double uu = 0, vv = 0;
  for (int k = 0; k < 4; ++k) {
    uu += w[k] * m_corners[2 * k];
    vv += w[k] * m_corners[2 * k + 1];
  }
  *u = ClampInto(uu, m_box[0], m_box[1]);
  *v = ClampInto(vv, m_box[2], m_box[3]);
  *status = 0;
}

// Evaluates the patch at (s, t) and reads its x and y as the surface's u and v, clamped to the
// face's box. Without a patch, or when the evaluation fails, status is 1 and u and v are left
// untouched.
void TrimmedSurfaceRefit::CoonsPatchDomainMapper(double s, double t, double* u, double* v, int* status) {
  double p[3];
  if (!m_coonsPatch || ev4300(m_coonsPatch, s, t, 0, p) != 0) {
    *status = 1;
    return;
  }
  *u = ClampInto(p[0], m_box[0], m_box[1]);
  *v = ClampInto(p[1], m_box[2], m_box[3]);
  *status = 0;
}

// Spans four sides with a surface through a two-by-two curve network. It serves two purposes: with
// curves in (u, v) it gives the domain patch, and with curves in space it gives the base surface.
// The caller owns the record; null means a missing curve or a failed construction.
BSURF_DATA* TrimmedSurfaceRefit::CreateCoonsPatch(ModlMath::BSplineCurve* const curves[4]) const {
  for (int k = 0; k < 4; ++k)
    if (!curves[k]) return nullptr;
  const ModlCurve::TQBsplineCurveFactory factory;
  BCurveRecord records[4];
  for (int k = 0; k < 4; ++k) {
    records[k].reset(factory.CreateAbsBsplineCurve(curves[k]));
    if (!records[k]) return nullptr;
  }
  // Sides 1 and 3, at s = 0 and s = 1, form the first family and sides 0 and 2 the second.
  BCURVE_DATA* first[2] = {records[1].get(), records[3].get()};
  BCURVE_DATA* second[2] = {records[0].get(), records[2].get()};
  int flags[2][2] = {{1, 1}, {1, 1}};
  // The parameters where the families cross. The first pair is taken from side 0, because the
  // curves of the first family meet it at its two ends; the second pair comes from side 1 in the
  // same way.
  double crossing[2][2] = {
      {records[0]->knots[0], records[0]->knots[records[0]->num_poles]},
      {records[1]->knots[0], records[1]->knots[records[1]->num_poles]}};
  // Two curves, two ends and three coordinates make twelve values. Curve i has its start at 6 * i
  // and its end at 6 * i + 3, so side 3 starts at index 6.
  double points[12];
  for (int i = 0; i < 2; ++i) {
    const BCURVE_DATA* c = first[i];
    OZ_CURVE_struct_s* record = ev09p1(const_cast<BCURVE_DATA*>(c));
    if (!record) return nullptr;
    // The valid range of a B-curve runs from knots[order - 1] to knots[num_poles], so these two
    // calls give the ends of the side.
    evcrve(record, 0, c->knots[c->order - 1], points + 6 * i);
    evcrve(record, 0, c->knots[c->num_poles], points + 6 * i + 3);
    ev0951(record);
  }
  // The network only points at the local arrays above, which therefore have to stay alive until
  // the construction returns.
  CRV_NETWORK_INFO network{};
  network.n_curves[0] = network.n_curves[1] = 2;
  network.curves[0] = first;
  network.curves[1] = second;
  network.flags[0] = flags[0];
  network.flags[1] = flags[1];
  network.params[0] = crossing[0];
  network.params[1] = crossing[1];
  network.points = points;
  BSURF_DATA* patch = nullptr;
  if (M_RAIL_construct_gordon_surface(&network, false, &patch) != 0) {
    ev4350(patch);
    return nullptr;
  }
  return patch;
}

// Makes a temporary kernel surface from the patch and lets the kernel check its geometry. The
// patch is accepted only when both the making and the check report no fault.
bool TrimmedSurfaceRefit::ValidateCoonsPatch() const {
  if (!m_coonsPatch) return false;
  int surface = 0, errors = 0;
  if (Error::KernelCode([&] { return pxbss1(m_coonsPatch, &surface, &errors); }) != 0 || errors != 0 || !surface)
    return false;
  const ScratchEntity made(surface);
  const VX_GEOM_check_o_s options{1, 1, VX_check_geom_c};
  int faults = 0;
  KernelArray<int> list;
  // A check that fails counts as a failed check.
  if (Error::KernelCode([&] { return VX_GEOM_check(surface, &options, &faults, list.out()); }) != 0) return false;
  return faults == 0;
}

// Puts the four sides on the kernel surface as SP-curves, so that points on the border of a fit
// can be measured against the edge and not just against the surface. Returns true only if all four
// tags are set.
bool TrimmedSurfaceRefit::CreateBoundaryCurves(ModlMath::BSplineCurve* const curves[4]) {
  int partition = 0;
  Error::KernelCode([&] { return VX_ENTITY_ask_partition(static_cast<int>(m_surface), &partition); });
  // The previous partition comes back however the making ends, an error
  // that passes on included.
  const Vorn::CurrentPartitionScope restorer;
  // The new curves refer to the surface, so they are made in the surface's own partition and not
  // in whichever one happens to be current.
  UNDO_KV_set_current_partition(partition);
  for (int a = 0; a < 4; ++a) {
    if (!curves[a]) continue;
    try {
      const ModlMath::ControlPolygon& polygon = curves[a]->getControlPolygon();
      // The values are multiplied by pxsfac[1], the factor SurfaceEvaluator applies to positions
      // leaving the kernel, so the curve handed to the factory is in the same units as other
      // curves outside the kernel.
      std::vector<std::vector<double>> flat;
      for (int i = 0; i < polygon.getSize(); ++i) {
        const std::vector<double>& p = polygon.getControlPoint(i);
        // The (u, v) of the point; the kernel's B-curves carry them as x and y.
        flat.push_back({(p.empty() ? 0.0 : p[0]) * pxsfac[1], (p.size() < 2 ? 0.0 : p[1]) * pxsfac[1], 0.0});
      }
      // Knots and weights are kept, so the curve keeps its parametrisation. RangePoint depends on
      // that when it passes s or t as the first guess on the curve.
      const ModlMath::BSplineCurve uv(curves[a]->getKnotVector(), ModlMath::ControlPolygon(flat, polygon.getWeights()));
      const ScratchEntity bcurve(ModlCurve::VXBsplineCurveFactory().CreateAbsBsplineCurve(&uv));
      if (bcurve.get()) {
        int spcurve = 0;
        VX_SPCURVE_create(static_cast<int>(m_surface), bcurve.get(), &spcurve);
        m_boundaryCurves[a] = static_cast<unsigned>(spcurve);
      }
    } catch (Error::Exception& e) {  // a side that cannot be made ends the making of the others
      Error::end_here(e, kRefitSource, __LINE__, math_detail::kEndAllKernelReported);
      break;
    }
  }
  for (unsigned tag : m_boundaryCurves)
    if (!tag) return false;
  return true;
}

void TrimmedSurfaceRefit::DeleteBoundaryCurves() {
  for (unsigned& tag : m_boundaryCurves) {
    if (tag) Error::KernelCode([&] { return VX_GEOM_delete_single(static_cast<int>(tag)); });
    // Clearing the tag keeps a later call, such as the one from the destructor, from deleting the
    // same entity again.
    tag = 0;
  }
}

// Evaluates the surface at (u, v) and scales the position out of kernel units by pxsfac[1]. Status
// begins at 1 and becomes 0 only after the point is written, so both a returned code and a raised
// error read as failure.
void TrimmedSurfaceRefit::SurfaceEvaluator(const double uv[2], double point[3], int* status) const {
  *status = 1;
  try {
    VX_VECTOR_s p{};
    if (VX_SURF_eval(static_cast<int>(m_surface), VX_UV_s{uv[0], uv[1]}, 0, 0, false, &p) != 0) return;
    point[0] = p.x * pxsfac[1];
    point[1] = p.y * pxsfac[1];
    point[2] = p.z * pxsfac[1];
    *status = 0;
  } catch (Error::Exception& e) {  // an evaluation that raises leaves status 1
    Error::end_here(e, kRefitSource, __LINE__, math_detail::kEndAllKernelReported);
  }
}

// Takes (s, t) through the mapper to (u, v) and from there to a point in space. m_mapper must be
// set, which holds after ConstructParametricDomainMapper has returned true.
int TrimmedSurfaceRefit::SamplePoint(double s, double t, double point[3]) {
  double uv[2];
  int status = 1;
  (this->*m_mapper)(s, t, &uv[0], &uv[1], &status);
  if (status == 0) SurfaceEvaluator(uv, point, &status);
  return status;
}

bool TrimmedSurfaceRefit::SampleSurfaceGridData(const std::vector<double>& s, const std::vector<double>& t,
                                                DATA_POINT_INFO** points) {
  // The buffer passed in is given up here and replaced, so the caller must not free it as well.
  // After a failure the pointer is null.
  FFU_destruct_data_point_info(*points);
  *points = FFU_construct_data_point_info(3, 2, static_cast<int>(std::max<size_t>(s.size() * t.size(), 1)));
  // s is the outer loop and t runs fastest. With 3 values of s and 4 of t, the point (i, j) is
  // number 4 * i + j of 12.
  for (double si : s)
    for (double ti : t) {
      double p[3];
      if (SamplePoint(si, ti, p) != 0) {
        FFU_destruct_data_point_info(*points);
        *points = nullptr;
        return false;
      }
      const double st[2] = {si, ti};
      FFU_append_data_point(*points, p, st);
    }
  return true;
}

// Samples one side of the unit square, storing a single parameter per point for the curve fit.
// Like the grid sampling, it frees the buffer it is given and leaves null on failure.
bool TrimmedSurfaceRefit::SampleBoundaryCurveData(int slot, const std::vector<double>& values,
                                                  DATA_POINT_INFO** points) {
  if (slot < 0 || slot > 3 || !m_mapper) return false;
  FFU_destruct_data_point_info(*points);
  *points = FFU_construct_data_point_info(3, 1, static_cast<int>(std::max<size_t>(values.size(), 1)));
  for (double x : values) {
    double p[3];
    // Slot 0 is t = 0, slot 1 is s = 0, slot 2 is t = 1 and slot 3 is s = 1. For slot 3 and x =
    // 0.25 the point is (1, 0.25).
    if (SamplePoint(slot == 1 ? 0.0 : slot == 3 ? 1.0 : x, slot == 0 ? 0.0 : slot == 2 ? 1.0 : x, p) != 0) {
      FFU_destruct_data_point_info(*points);
      *points = nullptr;
      return false;
    }
    FFU_append_data_point(*points, p, &x);
  }
  return true;
}

// Gets points of the face from the target-data routine, for faces that have no domain mapper. On
// success the caller owns the points.
bool TrimmedSurfaceRefit::SampleSurfaceData(DATA_POINT_INFO** points) const {
  tag_t face = pxlook(static_cast<int>(m_face));
  if (!face) return false;
  REFIT_CORE_data_t core{};
  core.version = 90;
  core.n_targets = 1;
  core.targets = &face;
  if (REFITSRF_get_target_data_01(&core) == 0 && core.points) {
    *points = core.points;
    // Ownership has moved to the caller; without this the destruct call below would free the
    // points just handed over.
    core.points = nullptr;
  }
  FFU_destruct_data_point_info(core.points);
  return *points != nullptr;
}

// Spans the edge curves in space, which the loop supplies on the given knot vectors, so the base
// takes its degrees and knots from u and v.
BSURF_DATA* TrimmedSurfaceRefit::CreateBaseSurface(const ModlMath::KnotVector& u, const ModlMath::KnotVector& v) {
  FourCurves curves;
  int status = 0;
  m_loop->GetBCurves(curves.c, u, v, &status);
  // A missing curve (a pair the kernel could not match) gives no base.
  if (status != TrimmedBoundaryLoop::Success) return nullptr;
  return CreateCoonsPatch(curves.c);
}

// Gives the points parameters by looking for the closest node of a 10 by 10 grid on the base. The
// values are therefore multiples of 1/9: a point nearest to node (3, 6) gets about (0.333, 0.667).
// Both parameter rows are overwritten, so points with fewer than two are refused.
bool TrimmedSurfaceRefit::AdjustSamplePointsParameters(DATA_POINT_INFO* points, BSURF_DATA* base) const {
  if (!points || !base || points->n_parameters < 2) return false;
  std::vector<std::array<double, 5>> grid;
  for (int i = 0; i < 10; ++i)
    for (int j = 0; j < 10; ++j) {
      double p[3];
      int status = 1;
      VXFaceApproximator::EvaluateBSurfacePosition(base, i / 9.0, j / 9.0, p, &status);
      if (status != 0) {
        grid.clear();
        break;
      }
      grid.push_back({i / 9.0, j / 9.0, p[0], p[1], p[2]});
    }
  if (grid.empty()) return false;
  for (int k = 0; k < points->count; ++k) {
    // The middle of the domain is the answer for a point that lies 10000 or more from every node.
    // The comparison is strict, so of two equally near nodes the earlier one is kept.
    double s = 0.5, t = 0.5, best = 10000;
    for (const auto& g : grid) {
      const double d = std::hypot(points->coordinates[0][k] - g[2], points->coordinates[1][k] - g[3],
                                  points->coordinates[2][k] - g[4]);
      if (d < best) {
        best = d;
        s = g[0];
        t = g[1];
      }
    }
    points->parameters[0][k] = s;
    points->parameters[1][k] = t;
  }
  return true;
}

// A face reversed against its surface takes the result reversed in u, so
// that its normal follows the face.
void TrimmedSurfaceRefit::FollowFaceSense(BSURF_DATA** result) const {
  int surface = 0;
  // Starting from true means that a failed query leaves the surface as it was fitted.
  logical sense = true;
  if (Error::KernelCode([&] { return VX_FACE_ask_oriented_surf(static_cast<int>(m_face), &surface, &sense); }) == 0 &&
      !sense)
    ReverseSurfaceInUDir(result);
}

// Reverses by way of a spline object and a new record. The old record is freed only once the new
// one exists, so if a conversion fails the caller still holds a valid surface, with its
// orientation unchanged.
void TrimmedSurfaceRefit::ReverseSurfaceInUDir(BSURF_DATA** surface) const {
  if (!*surface) return;
  const std::unique_ptr<ModlMath::BSplineSurface> s(FFMBsplineSurfaceFactory().CreateAbsBsplineSurface(*surface));
  if (!s) return;
  s->reverse(0);
  BSURF_DATA* reversed = TQBsplineSurfaceFactory().CreateAbsBsplineSurface(s.get());
  if (!reversed) return;
  ev4350(*surface);
  *surface = reversed;
}

// --- fitting steps --------------------------------------------------------

void TrimmedSurfaceRefit::SampleParameterValues(int order, int patches, std::vector<double>& values) const {
  // At least twice as many samples as poles, the pole count being order + patches - 1, and at
  // least three steps per patch. Order 4 with 1 patch gives max(8, 4) = 8 samples; with 10 patches
  // it gives max(26, 31) = 31.
  const int n = std::max(2 * (order + patches - 1), 3 * patches + 1);
  values.clear();
  // The last value is set to exactly 1.0 so that rounding in the division cannot leave the far
  // side unsampled.
  for (int i = 0; i < n; ++i) values.push_back(i == n - 1 ? 1.0 : static_cast<double>(i) / (n - 1));
}

void TrimmedSurfaceRefit::SampleParameterValues(const ModlMath::KnotVector& knots, std::vector<double>& values) const {
  const int ncp = knots.getSize() - (knots.getDegree() + 1);
  const int spans = knots.getDistinctSize() - 1;
  // The steps per span: 3 when that already gives two samples per pole, otherwise (2 * ncp - 1) /
  // spans rounded up. For degree 3 with one span, ncp is 4 and 4 < 8, so per is 7, which makes 8
  // samples, as in the overload above for order 4 and 1 patch.
  const int per = spans > 0 && 3 * spans + 1 < 2 * ncp ? (2 * ncp + spans - 2) / spans : 3;
  knots.getKnotSamples(per - 1, values);
}

// Searches for patch counts that meet the tolerance. A round samples the face, fits a surface,
// measures it and lets AdjustPatchCounts pick the next counts. It starts from the direction whose
// sides needed more patches, keeping the other at one.
BSURF_DATA* TrimmedSurfaceRefit::RefitAuto(int uDegree, int vDegree, double tolerance, double* maxError) {
  REFIT_INFO record{};
  record.fit_kind = 1;
  record.order_u = uDegree + 1;
  record.order_v = vDegree + 1;
  record.patches_u = record.patches_v = 1;
  REFIT_CORE_data_t control{};
  control.mode = 1;
  control.tolerance = tolerance;
  double weights[2] = {1, 0};
  int estimates[2] = {1, 1}, state = 1, done = 0;
  int orders[2] = {record.order_u, record.order_v}, patches[2] = {1, 1};
  if (EstimateBoundaryComplexity(orders, patches, tolerance, estimates)) {
    // The weights mark the direction to refine first. Estimates of 4 and 7 give weights 0 and 1
    // and a start of 1 by 7 patches; equal estimates favour u.
    if (estimates[0] < estimates[1]) {
      weights[0] = 0;
      weights[1] = 1;
      record.patches_u = 1;
      record.patches_v = estimates[1];
    } else {
      record.patches_u = estimates[0];
      record.patches_v = 1;
    }
  }
  BSurfRecord best;
  double best_error = 0, previous_error = 0;
  bool first = true, state_changed = false;
  // Set only in the finished branch below, so a failure in sampling, fitting or measuring ends the
  // loop with null.
  BSURF_DATA* result = nullptr;
  Points points;
  while (true) {
    std::vector<double> s, t;
    SampleParameterValues(record.order_u, record.patches_u, s);
    SampleParameterValues(record.order_v, record.patches_v, t);
    record.samples_u = static_cast<int>(s.size());
    record.samples_v = static_cast<int>(t.size());
    // The old points are released from their holder first because SampleSurfaceGridData frees the
    // buffer it receives. The holder then takes the new buffer, or null after a failure.
    DATA_POINT_INFO* sampled = points.release();
    const bool ok = SampleSurfaceGridData(s, t, &sampled);
    points.reset(sampled);
    if (!ok) break;
    record.points = points.get();
    BSURF_DATA* fitted = nullptr;
    if (REFITSRF_refit_surface(&record, &fitted) != 0) {
      ev4350(fitted);
      break;
    }
    BSurfRecord surface(fitted);
    double error = 0, average = 0, where[2] = {0, 0};
    if (ComputeError(surface.get(), &error, &average, where) != 0) break;
    // The relative drop in error since the last round: from 0.10 to 0.08 is 0.2. The first round
    // and the one after a change of state count as 1.0, because there is no fair comparison and
    // they must not be taken for a stall.
    const double improvement =
        first || state_changed || !(previous_error > 0) ? 1.0 : (previous_error - error) / previous_error;
    const int before = state;
    AdjustPatchCounts(&record, error, improvement, weights, &state, estimates, &control, &done);
    state_changed = state != before;
    if (!done) {
      // State -1 is the way down from the cap. This surface is kept because the next one, with one
      // patch fewer in both directions, may miss the tolerance.
      if (state == -1) {
        best.reset(surface.release());
        best_error = error;
      }
    } else {
      // Still on the way down when finished means that the current surface missed the tolerance,
      // so the one kept from the round before is returned with its own error.
      if (state == -1) {
        result = best.release();
        *maxError = best_error;
      } else {
        result = surface.release();
        *maxError = error;
      }
      break;
    }
    previous_error = error;
    first = false;
  }
  // The points are freed by their holder at the end of the method, so the record must not keep the
  // pointer.
  record.points = nullptr;
  return result;
}

// Decides the next patch counts from the error of the last fit. State 1 grows the direction with
// the larger weight, state 2 the other one, state 3 both, and state -1 shrinks both after the cap
// was reached. done tells RefitAuto to stop.
void AdjustPatchCounts(REFIT_INFO* record, double maxError, double improvement, const double weights[2], int* state,
                       int estimates[2], const REFIT_CORE_data_t* control, int* done) {
  int counts[2] = {record->patches_u, record->patches_v};
  const double tolerance = control->tolerance;
  const int k = weights[1] > weights[0] ? 1 : 0, j = 1 - k;
  if (counts[0] < kLargestPatchCount || counts[1] < kLargestPatchCount) {
    if (maxError > tolerance) {
      bool settled = false;
      // A direction at the cap, or a drop in error below 5 percent, means that growing this way no
      // longer pays, so the next state takes over. State 3 has no such test and grows until the
      // tolerance or the cap is met.
      if ((*state == 1 || *state == 2) &&
          (counts[0] == kLargestPatchCount || counts[1] == kLargestPatchCount || improvement < 0.05)) {
        ++*state;
        if (*state == 3) {
          // State 3 starts one above what both directions have reached: estimates of 6 and 9 give
          // 7 by 10. settled stops the same call from adding another patch on top.
          counts[0] = std::min(estimates[0] + 1, kLargestPatchCount);
          counts[1] = std::min(estimates[1] + 1, kLargestPatchCount);
          settled = true;
        }
      }
      if (!settled) {
        if (*state == -1) {
          // The smaller surface missed the tolerance, so the counts go back to those of the kept
          // surface.
          ++counts[0];
          ++counts[1];
          *done = 1;
        } else if (*state == 1) {
          ++counts[k];
          counts[j] = 1;
          estimates[k] = counts[k];
        } else if (*state == 2) {
          // On entering state 2 the second direction jumps from 1 to its estimate, for example 4,
          // and after that grows by one a round. If the estimate equals the current count it is
          // raised first, so that the counts do change.
          if (estimates[j] == counts[j]) ++estimates[j];
          counts[j] = estimates[j];
        } else if (*state == 3) {
          counts[0] = std::min(counts[0] + 1, kLargestPatchCount);
          counts[1] = std::min(counts[1] + 1, kLargestPatchCount);
        }
      }
    } else if (*state == -1) {
      if (counts[0] <= 1 || counts[1] <= 1) {
        // Never fewer than one patch: this surface, within the tolerance, is the result.
        *state = 3;
        *done = 1;
      } else {
        // Still within the tolerance on the way down, so a smaller surface is tried.
        --counts[0];
        --counts[1];
      }
    } else {
      *done = 1;
    }
  } else if (*state == 1 || *state == 2) {
    *done = 1;
  } else {
    // Both directions are at the cap and state 3 led there, so the descent starts whatever the
    // error is. RefitAuto keeps the surface at the cap as the first one to fall back on.
    --counts[0];
    --counts[1];
    *state = -1;
  }
  record->patches_u = counts[0];
  record->patches_v = counts[1];
}

// Finds how many patches the sides need by fitting curves to them with growing counts. False means
// that a curve fit or its measure failed, and RefitAuto then starts from one patch in both
// directions.
bool TrimmedSurfaceRefit::EstimateBoundaryComplexity(int* const orders, int* const patches, double tolerance,
                                                     int* const estimates) {
  for (int d = 0; d < 2; ++d) {
    const int slots[2] = {d == 0 ? 0 : 1, d == 0 ? 2 : 3};
    // The count carries over from the first side to the opposite one, so the estimate covers both.
    // If side 0 needs 3 and side 2 needs 5, the result is 5; if side 2 needs only 2, it stays 3.
    int p = patches[d];
    for (int slot : slots) {
      while (true) {
        std::vector<double> values;
        SampleParameterValues(orders[d], p, values);
        DATA_POINT_INFO* sampled = nullptr;
        // A side that cannot be sampled is passed over with the count reached so far.
        if (!SampleBoundaryCurveData(slot, values, &sampled)) break;
        const Points points(sampled);
        REFIT_INFO record{};
        record.points = points.get();
        record.order_u = orders[d];
        record.patches_u = p;
        record.samples_u = static_cast<int>(values.size());
        BCURVE_DATA* fitted = nullptr;
        if (REFITSRF_refit_curve(&record, &fitted) != 0) {
          ev0952(fitted);
          return false;
        }
        const BCurveRecord curve(fitted);
        double error = 0, average = 0, where[2] = {0, 0};
        if (ComputeError(curve.get(), slot, &error, &average, where) != 0) return false;
        if (error > tolerance && p != kLargestPatchCount) {
          ++p;
          continue;
        }
        break;
      }
    }
    estimates[d] = p;
  }
  return true;
}

// Measures how far a fitted point lies from the face. It returns 0 with a distance, -1 for a point
// to leave out, and 1 to end the measure. slot is the side the point belongs to, or -1 inside.
int TrimmedSurfaceRefit::RangePoint(const double point[3], int slot, double running, double fu, double fv,
                                    double* distance, double* found) const {
  // Border points are ranged against the curve of their side when there is one. found then holds
  // the curve's parameter in its first value; against the surface it holds u and v, and callers
  // have to tell the two apart.
  const bool on_curve = m_algorithmVersion > 75 && slot >= 0 && m_boundaryCurves[slot] != 0;
  const int target = static_cast<int>(on_curve ? m_boundaryCurves[slot] : m_surface);
  VX_range_o_s options = VX_range_o_m;
  options.guess_1 = VX_range_guess_given_c;
  options.guess_param_1 = on_curve ? VX_UV_s{running, 0} : VX_UV_s{fu, fv};
  // The point goes into kernel units by pxsfac[0], and the distance comes back by pxsfac[1].
  const VX_VECTOR_s p{point[0] * pxsfac[0], point[1] * pxsfac[0], point[2] * pxsfac[0]};
  int result = 0;
  VX_range_1_r_s range{};
  try {
    if (VX_TOPOL_range_vector(target, &p, &options, &result, &range) != 0 || result != kFoundToken) return -1;
  } catch (Error::Exception& e) {  // a kernel error skips the point; any other ends the measure
    const bool kernel = KI_is_kernvex_error(e.askCode());
    Error::end_here(e, kRefitSource, __LINE__, math_detail::kEndAllKernelReported);
    return kernel ? -1 : 1;
  }
  *distance = range.distance * pxsfac[1];
  found[0] = range.end.parameters[0];
  found[1] = range.end.parameters[1];
  return 0;
}

// Measures a fitted surface on a grid. Its own (u, v) equal the (s, t) of the sampling, so the
// mapper turns them into a first guess on the face's surface. where receives the place of the
// largest distance, in the surface's parameters.
int TrimmedSurfaceRefit::ComputeError(BSURF_DATA* surface, double* maxError, double* averageError,
                                      double* const where) {
  int mode = 0, sizes[2] = {2, 2};
  s4010init(&mode, sizes, nullptr);
  // At least two samples per direction, because the steps below divide by the count less one.
  const int nu = std::max(sizes[0], 2), nv = std::max(sizes[1], 2);
  *maxError = *averageError = 0;
  where[0] = where[1] = 0;
  // For order 4 and 6 poles, the range is knots[3] to knots[6] out of ten knots.
  const double u0 = surface->knots_u[surface->order_u - 1], u1 = surface->knots_u[surface->num_poles_u];
  const double v0 = surface->knots_v[surface->order_v - 1], v1 = surface->knots_v[surface->num_poles_v];
  double sum = 0;
  int count = 0;
  for (int i = 0; i < nu; ++i) {
    const double u = i == nu - 1 ? u1 : u0 + i * (u1 - u0) / (nu - 1);
    for (int j = 0; j < nv; ++j) {
      const double v = j == nv - 1 ? v1 : v0 + j * (v1 - v0) / (nv - 1);
      // The test on j comes first, so a corner counts as part of side 0 or 2. Points inside get
      // -1.
      const int slot = j == 0 ? 0 : j == nv - 1 ? 2 : i == 0 ? 1 : i == nu - 1 ? 3 : -1;
      const double running = slot == 0 || slot == 2 ? u : v;
      double point[3];
      int status = 0;
      VXFaceApproximator::EvaluateBSurfacePosition(surface, u, v, point, &status);
      if (status != 0) return status;
      double fu = 0, fv = 0;
      (this->*m_mapper)(u, v, &fu, &fv, &status);
      if (status != 0) return status;
      double d = 0, found[2] = {0, 0};
      const int ranged = RangePoint(point, slot, running, fu, fv, &d, found);
      if (ranged > 0) {
        if (count > 0) *averageError = sum / count;
        return ranged;
      }
      // Points left out count neither in the sum nor in the number, so they do not pull the
      // average down.
      if (ranged < 0) continue;
      sum += d;
      ++count;
      if (d > *maxError) {
        *maxError = d;
        if (m_algorithmVersion > 75 && slot >= 0 && m_boundaryCurves[slot]) {
          // found[0] is a parameter along the side, not a place on the surface. It replaces the
          // running coordinate, the fixed one stays, and the mapper turns the pair into (u, v).
          const double s = slot == 0 || slot == 2 ? found[0] : u, t = slot == 0 || slot == 2 ? v : found[0];
          (this->*m_mapper)(s, t, &where[0], &where[1], &status);
          if (status != 0) return status;
        } else {
          where[0] = found[0];
          where[1] = found[1];
        }
      }
    }
  }
  if (count > 0) *averageError = sum / count;
  return 0;
}

// The same measure for a curve fitted to one side. The curve's parameter runs along the side, and
// the slot supplies the fixed coordinate.
int TrimmedSurfaceRefit::ComputeError(BCURVE_DATA* curve, int slot, double* maxError, double* averageError,
                                      double* const where) {
  if (slot < 0 || slot > 3) return 1;
  int mode = 0, sizes[2] = {2, 2};
  s4010init(&mode, sizes, nullptr);
  const int n = std::max(slot == 0 || slot == 2 ? sizes[0] : sizes[1], 2);
  *maxError = *averageError = 0;
  where[0] = where[1] = 0;
  OZ_CURVE_struct_s* record = ev09p1(curve);
  if (!record) return 1;
  const double a = curve->knots[curve->order - 1], b = curve->knots[curve->num_poles];
  double sum = 0;
  int count = 0, result = 0;
  // Errors inside the loop set result and break rather than return, because the evaluation record
  // has to be released after the loop.
  for (int i = 0; i < n && result == 0; ++i) {
    const double x = i == n - 1 ? b : a + i * (b - a) / (n - 1);
    double point[3];
    if (evcrve(record, 0, x, point) != 0) {
      result = 1;
      break;
    }
    const double s = slot == 1 ? 0.0 : slot == 3 ? 1.0 : x;
    const double t = slot == 0 ? 0.0 : slot == 2 ? 1.0 : x;
    double fu = 0, fv = 0;
    int status = 0;
    (this->*m_mapper)(s, t, &fu, &fv, &status);
    if (status != 0) {
      result = status;
      break;
    }
    double d = 0, found[2] = {0, 0};
    const int ranged = RangePoint(point, slot, x, fu, fv, &d, found);
    if (ranged > 0) {
      result = ranged;
      break;
    }
    if (ranged < 0) continue;
    sum += d;
    ++count;
    if (d > *maxError) {
      *maxError = d;
      if (m_algorithmVersion > 75 && m_boundaryCurves[slot]) {
        // On sides 1 and 3 s is fixed and the found parameter replaces t; on sides 0 and 2 it is
        // the other way round.
        const double ss = slot == 1 || slot == 3 ? s : found[0], tt = slot == 1 || slot == 3 ? found[0] : t;
        (this->*m_mapper)(ss, tt, &where[0], &where[1], &status);
        if (status != 0) {
          result = status;
          break;
        }
      } else {
        where[0] = found[0];
        where[1] = found[1];
      }
    }
  }
  ev0951(record);
  if (count > 0) *averageError = sum / count;
  return result;
}

// Makes one fit of a sampled grid on the caller's knots. The points stay the property of the
// caller, and the new surface passes to it.
BSURF_DATA* TrimmedSurfaceRefit::RefitBSurface(int* const sampleCounts, DATA_POINT_INFO* points,
                                               const ModlMath::KnotVector& u, const ModlMath::KnotVector& v) {
  const BSurfRecord base(CreateBaseSurface(u, v));
  // Copies of the knots, since the record takes plain pointers to them. They must outlive the
  // fitting call.
  std::vector<double> ku = u.getKnots(), kv = v.getKnots();
  REFIT_INFO record{};
  record.fit_kind = 1;
  record.base = base.get();
  record.points = points;
  record.samples_u = sampleCounts[0];
  record.samples_v = sampleCounts[1];
  record.order_u = u.getDegree() + 1;
  record.order_v = v.getDegree() + 1;
  // The patch count for clamped knots without repeated interior values. Degree 3 with ten knots
  // gives 10 - 6 - 1 = 3 patches.
  record.patches_u = u.getSize() - 2 * u.getDegree() - 1;
  record.patches_v = v.getSize() - 2 * v.getDegree() - 1;
  record.knots_u = ku.data();
  record.knots_v = kv.data();
  // The base is optional here: when it could not be built, the flags are 0 and the fit runs on the
  // points alone.
  for (int& f : record.flags) f = base ? 1 : 0;
  BSURF_DATA* out = nullptr;
  if (REFITSRF_refit_surface(&record, &out) != 0) {
    ev4350(out);
    return nullptr;
  }
  return out;
}

// Wraps the base onto scattered target-data points. Orders, knots and patch counts are read from
// the base, which was built on the caller's knot vectors, so unlike in RefitBSurface it is
// required.
BSURF_DATA* TrimmedSurfaceRefit::RefitManual(DATA_POINT_INFO* points, BSURF_DATA* base) const {
  if (!base) return nullptr;
  std::vector<double> ku(base->knots_u, base->knots_u + base->num_poles_u + base->order_u);
  std::vector<double> kv(base->knots_v, base->knots_v + base->num_poles_v + base->order_v);
  REFIT_INFO record{};
  record.fit_kind = 1;
  record.wrap = 1;
  record.base = base;
  record.evaluator = VXFaceApproximator::EvaluateBSurfacePosition;
  record.points = points;
  record.order_u = base->order_u;
  record.order_v = base->order_v;
  // With 6 poles of order 4 this gives 3 patches.
  record.patches_u = base->num_poles_u - base->order_u + 1;
  record.patches_v = base->num_poles_v - base->order_v + 1;
  record.knots_u = ku.data();
  record.knots_v = kv.data();
  for (int& f : record.flags) f = 1;
  BSURF_DATA* out = nullptr;
  if (REFITSRF_wrap_to_points(&record, &out) != 0) {
    ev4350(out);
    return nullptr;
  }
  return out;
}

// The tolerance fit of the target-data route. The search for patches is left to REFITSRF_auto,
// which starts from the base and reports the error it reached. Points and base are only borrowed,
// and the caller's holders free them.
BSURF_DATA* TrimmedSurfaceRefit::RefitAuto(DATA_POINT_INFO* points, BSURF_DATA* base, int uDegree, int vDegree,
                                           double tolerance, double* maxError) const {
  *maxError = 0;
  if (!points || !base) return nullptr;
  tag_t face = pxlook(static_cast<int>(m_face));
  REFIT_CORE_data_t core{};
  core.points = points;
  core.mode = 1;
  core.degree_u = uDegree;
  core.degree_v = vDegree;
  core.tolerance = tolerance;
  core.n_targets = 1;
  core.targets = &face;
  const int pair[2] = {1, 1};
  BSURF_DATA* out = nullptr;
  if (REFITSRF_auto(1, base, &core, pair, &out) != 0) {
    ev4350(out);
    return nullptr;
  }
  *maxError = core.achieved_error;
  return out;
}

}  // namespace Vorn::ModlSurface
