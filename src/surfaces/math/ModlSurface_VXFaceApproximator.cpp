// Kernel faces as math-library B-spline surfaces, and the start edge of a
// trimmed face's refit.

#include "surfaces/math/ModlSurface_VXFaceApproximator.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "docutil/px.h"
#include "featureapp/refit_surface.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "ledger/ki.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/bsurface_ops.h"
#include "shapes/ffu_records.h"
#include "splinework/cone_approximator.h"
#include "splinework/surface.h"
#include "surfaces/math/ModlSurface_SurfaceFactories.h"
#include "surfaces/math/ModlSurface_TrimmedSurfaceRefit.h"
#include "surfaces/math/surface_math_internal.h"
#include "vxengine/vx.h"
#include "vxengine/vx_offset_in_face.h"
#include "vxengine/vx_owners.h"

namespace Vorn::ModlSurface {

namespace {

// Turns a kernel face into a math-library B-spline surface. The Approximate methods drop the
// cached parameter box, test whether the face is trimmed, then either convert by surface class or
// refit from a start edge, with the kernel's own approximation as a fallback. A result must pass
// CheckBSplineSurface before the caller receives it and takes ownership. The start edge can come
// from the caller, from the corners of the outer loop or from vertex positions. Lengths change
// between part and kernel units through pxsfac, and temporary kernel entities sit in scoped
// owners.
constexpr const char* kApproximatorSource = "ModlSurface_VXFaceApproximator";
constexpr double kTwoPi = 6.283185307179586;

using Surface = ModlMath::BSplineSurface;
using math_detail::BSurfRecord;

Math::Vector3 KernelVector(const VX_VECTOR_s& v) { return Math::Vector3{v.x, v.y, v.z}; }

// The unit tangent of a curve at t, or false when it vanishes.
bool UnitTangent(int curve, double t, Math::Vector3& out) {
  // d[0] receives the position and d[1] the first derivative, which is the one normalised.
  VX_VECTOR_s d[2];
  if (Error::KernelCode([&] { return VX_CURVE_eval(curve, t, 1, d); }) != 0) return false;
  return Math::unit(KernelVector(d[1]), 1e-10, &out);
}

}  // namespace

// Answers whether the face fills a parameter rectangle, and caches the answer for the current
// face. The box is ordered low u, low v, high u, high v. It is written even when the result is
// false, so callers have to test the return value before using it.
bool VXFaceApproximator::FaceParameterBox(double box[4]) const {
  if (m_boxFace != m_face || !m_face) {
    logical is_box = false;
    VX_UVBOX_s b{};
    m_boxIsDomain = Error::KernelCode([&] { return VX_FACE_is_uvbox(m_face, &is_box, &b); }) == 0 && is_box;
    std::copy_n(b.param, 4, m_box);
    m_boxFace = m_face;
  }
  std::copy_n(m_box, 4, box);
  return m_boxIsDomain;
}

// Doubles as the evaluator callback of the fitting records, hence the untyped data, which must
// point to a BSURF_DATA. Status is 0 on success and 1 on failure.
void VXFaceApproximator::EvaluateBSurfacePosition(void* data, double u, double v, double point[3], int* status) {
  *status = 0;
  if (ev4300(static_cast<const BSURF_DATA*>(data), u, v, 0, point) != 0) *status = 1;
}

ModlMath::BSplineSurface* VXFaceApproximator::Approximate(double tolerance, double* maxError) {
  *maxError = 0;
  // Forgets the cached box so that a face changed since the last call under the same tag is
  // queried again.
  m_boxFace = 0;
  int surface = 0;
  if (Error::KernelCode([&] { return VX_FACE_ask_surf(m_face, &surface); }) != 0 || !surface) return nullptr;
  std::unique_ptr<Surface> result;
  if (!IsFaceTrimmed()) {
    result.reset(ConvertUntrimmedFace(tolerance, maxError));
  } else {
    int n = 0;
    PoolArray<int> edges;
    // The first edge in the kernel's list serves as the start edge. Without any edge the refit is
    // skipped and the kernel approximation takes over.
    const int first = Error::KernelCode([&] { return VX_FACE_ask_edges(m_face, &n, edges.out()); }) == 0 && n > 0
                          ? edges.get()[0]
                          : 0;
    const tag_t face = pxlook(m_face), edge = first ? pxlook(first) : 0;
    if (face && edge) result.reset(RefitTrimmed(face, edge, tolerance, maxError));
    if (!result) result.reset(ConvertFaceToBSplineSurfaceUsingVX(tolerance, maxError));
  }
  // A null result passes this check and is returned as null; a surface that fails it is deleted by
  // the unique_ptr.
  if (!CheckBSplineSurface(result.get())) return nullptr;
  return result.release();
}

// For a trimmed face, type is both a request and a report. A method that fails moves it on from
// RefitTrimmedFace to ApproximateFaceBox and then to ApproximateUnderlyingSurface, so afterwards
// it names the last method tried. An untrimmed face leaves it unchanged.
ModlMath::BSplineSurface* VXFaceApproximator::Approximate(TrimmedFaceApproximationType& type, int startEdge,
                                                          double tolerance, double* maxError) {
  *maxError = 0;
  m_boxFace = 0;
  int surface = 0;
  if (Error::KernelCode([&] { return VX_FACE_ask_surf(m_face, &surface); }) != 0 || !surface) return nullptr;
  std::unique_ptr<Surface> result;
  if (!IsFaceTrimmed()) {
    result.reset(ConvertUntrimmedFace(tolerance, maxError));
  } else {
    if (type == RefitTrimmedFace) {
      int edge = startEdge;
      // A start edge given by the caller wins. Version 90 and later first look for a side along u,
      // and GetStartEdge is the fallback when that finds none.
      if (m_algorithmVersion >= 90 && edge == 0) edge = GetStartEdgeAlongUDir();
      if (edge == 0) edge = GetStartEdge();
      const tag_t face_tag = pxlook(m_face), edge_tag = edge ? pxlook(edge) : 0;
      if (!face_tag || !edge_tag) {
        type = ApproximateFaceBox;
      } else {
        result.reset(RefitTrimmed(face_tag, edge_tag, tolerance, maxError));
        if (!result) type = ApproximateFaceBox;
      }
    }
    int cls = VX_CLASS_entity;
    Error::KernelCode([&] { return VX_ENTITY_ask_class(surface, &cls); });
    if (!result && type == ApproximateFaceBox) {
      // A B-surface can be cut to the face's box without approximation: its knots are scaled to
      // 0..1, the part is extracted, and the knots are scaled back to the face's range.
      if (cls == VX_CLASS_bsurf) {
        const std::unique_ptr<Surface> whole(FFMBsplineSurfaceFactory().CreateAbsBsplineSurface(surface));
        BSURF_DATA* record = whole ? TQBsplineSurfaceFactory().CreateAbsBsplineSurface(whole.get()) : nullptr;
        VX_UVBOX_s sbox{}, fbox{};
        if (record && Error::KernelCode([&] { return VX_SURF_ask_uvbox(surface, &sbox); }) == 0 &&
            Error::KernelCode([&] { return VX_FACE_find_uvbox(m_face, &fbox); }) == 0) {
          const double unit[2] = {0, 1};
          BSRF_scale_knots(record, unit, unit);
          const double du = sbox.param[2] - sbox.param[0], dv = sbox.param[3] - sbox.param[1];
          // The box as fractions of the surface range, now ordered low u, high u, low v, high v. A
          // face spanning u from 2 to 5 on a surface from 0 to 10 gives 0.2 and 0.5.
          double box[4] = {(fbox.param[0] - sbox.param[0]) / du, (fbox.param[2] - sbox.param[0]) / du,
                           (fbox.param[1] - sbox.param[1]) / dv, (fbox.param[3] - sbox.param[1]) / dv};
          const Owned<SURF, evsrff> held(SURF_create_bsurf(record));
          // held is responsible for the record from here on. Clearing the pointer keeps the ev4350
          // call below from releasing it a second time.
          record = nullptr;
          BSurfRecord part(held ? em4341(held.get(), box) : nullptr);
          if (part) {
            const double u_range[2] = {fbox.param[0], fbox.param[2]}, v_range[2] = {fbox.param[1], fbox.param[3]};
            // Restores the face's own parameters, so a point keeps the uv values it had on the
            // kernel surface.
            BSRF_scale_knots(part.get(), u_range, v_range);
            result.reset(FFMBsplineSurfaceFactory().CreateAbsBsplineSurface(part.get()));
          }
        }
        ev4350(record);
      }
      if (!result) result.reset(ConvertFaceToBSplineSurfaceUsingVX(tolerance, maxError));
      if (!result) type = ApproximateUnderlyingSurface;
    }
    if (!result && type == ApproximateUnderlyingSurface) {
      // A B-surface is taken whole here, so the result can reach beyond the face's trimmed region.
      result.reset(cls == VX_CLASS_bsurf ? FFMBsplineSurfaceFactory().CreateAbsBsplineSurface(surface)
                                         : ConvertFaceToBSplineSurfaceUsingVX(tolerance, maxError));
    }
  }
  if (!CheckBSplineSurface(result.get())) return nullptr;
  return result.release();
}

// Asks for a bicubic refit. The algorithm version is set before MakeBSurface because the refit
// consults it while measuring, for instance when choosing between boundary curve and surface.
ModlMath::BSplineSurface* VXFaceApproximator::RefitTrimmed(unsigned face, unsigned edge, double tolerance,
                                                           double* maxError) {
  TrimmedSurfaceRefit refit(face, edge, TOLER_ask_angular_tol());
  refit.SetAlgorithmVersion(m_algorithmVersion);
  const BSurfRecord record(refit.MakeBSurface(3, 3, tolerance, maxError));
  if (!record) return nullptr;
  return FFMBsplineSurfaceFactory().CreateAbsBsplineSurface(record.get());
}

// Compares the face's parameter box with that of its surface. A face that is not a parameter
// rectangle, or one whose data cannot be read, counts as trimmed, so the class conversions are
// used just for faces known to fill their surface's range.
bool VXFaceApproximator::IsFaceTrimmed() const {
  VX_UVBOX_s face_box{}, surface_box{};
  if (!FaceParameterBox(face_box.param)) return true;
  int surface = 0;
  VX_PARAM_sf_s params[2]{};
  if (Error::KernelCode([&] { return VX_FACE_ask_surf(m_face, &surface); }) != 0 ||
      Error::KernelCode([&] { return VX_SURF_ask_params(surface, params); }) != 0 ||
      Error::KernelCode([&] { return VX_SURF_ask_uvbox(surface, &surface_box); }) != 0)
    return true;
  for (int d = 0; d < 2; ++d) {
    // An unbounded direction has no natural end to compare with, so any rectangle there counts as
    // untrimmed. A rectangular face on an infinite plane is an example.
    if (params[d].s_bound == VX_PARAM_bound_unbounded_c || params[d].e_bound == VX_PARAM_bound_unbounded_c) continue;
    const double lo = surface_box.param[d], hi = surface_box.param[d + 2];
    // The margin is relative to the range: for 0 to 10 it is 1e-6, so a face ending at 9.5 is
    // trimmed and one ending at 9.9999999 is not.
    const double tol = 1e-7 * (hi - lo);
    if (std::fabs(face_box.param[d] - lo) > tol || std::fabs(face_box.param[d + 2] - hi) > tol) return true;
  }
  return false;
}

ModlMath::BSplineSurface* VXFaceApproximator::ConvertUntrimmedFace(double tolerance, double* maxError) {
  *maxError = 0;
  int surface = 0, cls = VX_CLASS_entity;
  if (Error::KernelCode([&] { return VX_FACE_ask_surf(m_face, &surface); }) != 0 ||
      Error::KernelCode([&] { return VX_ENTITY_ask_class(surface, &cls); }) != 0)
    return nullptr;
  Surface* result = nullptr;
  // Planes, cylinders and cones have their own conversions, and a null from one of them falls
  // through to the kernel approximation below. A B-surface is returned directly, with maxError
  // left at zero.
  switch (cls) {
    case VX_CLASS_plane:
      result = ConvertPlaneToBSplineSurface();
      break;
    case VX_CLASS_cyl:
      result = ConvertCylinderToBSplineSurface(tolerance, maxError);
      break;
    case VX_CLASS_cone:
      result = ConvertConeToBSplineSurface(tolerance, maxError);
      break;
    case VX_CLASS_bsurf:
      return FFMBsplineSurfaceFactory().CreateAbsBsplineSurface(surface);
    default:
      break;
  }
  return result ? result : ConvertFaceToBSplineSurfaceUsingVX(tolerance, maxError);
}

// A bilinear patch through the four corners of the box reproduces the plane exactly, so no error
// is reported. The result runs from 0 to 1 in both directions, not over the plane's own
// parameters.
ModlMath::BSplineSurface* VXFaceApproximator::ConvertPlaneToBSplineSurface() {
  int surface = 0, cls = VX_CLASS_entity;
  VX_UVBOX_s box{};
  VX_PLANE_sf_s plane{};
  if (Error::KernelCode([&] { return VX_FACE_ask_surf(m_face, &surface); }) != 0 ||
      Error::KernelCode([&] { return VX_ENTITY_ask_class(surface, &cls); }) != 0 || cls != VX_CLASS_plane ||
      !FaceParameterBox(box.param) || Error::KernelCode([&] { return VX_PLANE_ask(surface, &plane); }) != 0)
    return nullptr;
  const double s = pxsfac[1];
  const Math::Vector3 p = KernelVector(plane.basis_set.location), x = KernelVector(plane.basis_set.ref_direction);
  const Math::Vector3 y = Math::cross(KernelVector(plane.basis_set.axis), x);
  ModlMath::ControlPolyhedron::Grid points(2, std::vector<std::vector<double>>(2));
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 2; ++i) {
      // i picks low or high u from entries 0 and 2, j low or high v from entries 1 and 3. The grid
      // is stored by v first.
      const double u = box.param[2 * i], v = box.param[1 + 2 * j];
      const Math::Vector3 q = s * p + (u * s) * x + (v * s) * y;
      points[static_cast<size_t>(j)][static_cast<size_t>(i)] = {q.x, q.y, q.z};
    }
  const ModlMath::KnotVector linear(1, {0, 0, 1, 1}, -1);
  return new Surface(linear, linear, ModlMath::ControlPolyhedron(points));
}

ModlMath::BSplineSurface* VXFaceApproximator::ConvertCylinderToBSplineSurface(double tolerance, double* maxError) {
  return ConvertRevolvedFace(VX_CLASS_cyl, tolerance, maxError);
}

ModlMath::BSplineSurface* VXFaceApproximator::ConvertConeToBSplineSurface(double tolerance, double* maxError) {
  return ConvertRevolvedFace(VX_CLASS_cone, tolerance, maxError);
}

// Accepts just a full turn, with u running from 0 to 2 pi within 1e-10. Anything else returns
// null, which sends ConvertUntrimmedFace to the kernel approximation.
ModlMath::BSplineSurface* VXFaceApproximator::ConvertRevolvedFace(int kernelClass, double tolerance, double* maxError) {
  int surface = 0, cls = VX_CLASS_entity;
  VX_UVBOX_s box{};
  if (Error::KernelCode([&] { return VX_FACE_ask_surf(m_face, &surface); }) != 0 ||
      Error::KernelCode([&] { return VX_ENTITY_ask_class(surface, &cls); }) != 0 || cls != kernelClass ||
      !FaceParameterBox(box.param) || std::fabs(box.param[0]) > 1e-10 || std::fabs(box.param[2] - kTwoPi) > 1e-10)
    return nullptr;
  VX_AXIS2_sf_s basis{};
  if (kernelClass == VX_CLASS_cyl) {
    VX_CYL_sf_s cyl{};
    if (Error::KernelCode([&] { return VX_CYL_ask(surface, &cyl); }) != 0) return nullptr;
    basis = cyl.basis_set;
  } else {
    VX_CONE_sf_s cone{};
    if (Error::KernelCode([&] { return VX_CONE_ask(surface, &cone); }) != 0) return nullptr;
    basis = cone.basis_set;
  }
  const double s = pxsfac[1];
  const Math::Vector3 l = KernelVector(basis.location), a = KernelVector(basis.axis);
  // The generator at u = 0 at both ends of the face, as the kernel places it
  // (its v runs along the axis for a cylinder, along the generator for a
  // cone), and the section radii there.
  std::vector<double> ends[2];
  double largest = 0;
  for (int e = 0; e < 2; ++e) {
    VX_VECTOR_s q{};
    if (Error::KernelCode([&] { return VX_SURF_eval(surface, VX_UV_s{0.0, box.param[1 + 2 * e]}, 0, 0, false, &q); }) !=
        0)
      return nullptr;
    const Math::Vector3 p = s * KernelVector(q), d = p - s * l;
    // Removing the part of d along the axis leaves the section radius. The larger of the two ends
    // is kept, so a cone that closes to a point at one end still gives a usable divisor.
    const Math::Vector3 radial = d - Math::dot(d, a) * a;
    largest = std::max(largest, Math::length(radial));
    ends[e] = {p.x, p.y, p.z};
  }
  if (!(largest > 0)) return nullptr;
  const double ratio = tolerance / largest;
  // A tighter tolerance relative to the radius selects a higher level. A tolerance of 0.01 on a
  // radius of 50 gives 0.0002, hence level 5.
  const int level = ratio >= 0.001 ? 3 : ratio >= 1e-6 ? 5 : 7;
  const Math::Vector3 origin = s * l;
  ModlMath::ConeApproximator approximator(ends[0], ends[1], {origin.x, origin.y, origin.z}, {a.x, a.y, a.z});
  approximator.SetAlgorithmVersion(m_algorithmVersion);
  return approximator.Approximate(level, tolerance, maxError);
}

// Approximates the surface over the face's uv box. Tolerance and deviation are in kernel units, so
// callers convert both. Zero means that nothing was made; otherwise the caller has to release the
// returned entity.
int VXFaceApproximator::MakeKernelBSurface(double tolerance, int params, int* status, double* deviation) const {
  int surface = 0;
  if (Error::KernelCode([&] { return VX_FACE_ask_surf(m_face, &surface); }) != 0 || !surface) return 0;
  const VX_SURF_make_bsurf_o_s options{2, tolerance, false, true, VX_bsurf_approx_c, params, VX_bsurf_continuity_c};
  *status = VX_bsurf_status_unset_c;
  *deviation = 0;
  int second = VX_bsurf_status_2_unset_c;
  ScratchEntity made;
  try {
    VX_UVBOX_s box{};
    if (VX_FACE_find_uvbox(m_face, &box) == 0)
      VX_SURF_make_bsurf_2(surface, box, &options, made.out(), status, &second, deviation);
  } catch (Error::Exception& e) {  // the approximation ends without a report; the partial surface goes with made
    e.addSite(kApproximatorSource, __LINE__, 0);
    e.endHandling();
    return 0;
  }
  return made.release();
}

ModlMath::BSplineSurface* VXFaceApproximator::ConvertFaceToBSplineSurfaceUsingVX(double tolerance, double* maxError) {
  *maxError = 0;
  int status = 0;
  double deviation = 0;
  const ScratchEntity made(MakeKernelBSurface(tolerance * pxsfac[0], VX_bsurf_new_params_c, &status, &deviation));
  if (!made.get()) return nullptr;
  VX_BSURF_reparameterise_o_s unit = VX_BSURF_reparameterise_o_m;
  // These flags switch on the new u and v intervals, whose values come from the default options.
  unit.have_u_interval = unit.have_v_interval = true;
  Error::KernelCode([&] { return VX_BSURF_reparameterise(made.get(), &unit); });
  Surface* result = FFMBsplineSurfaceFactory().CreateAbsBsplineSurface(made.get());
  // The kernel reports its deviation in kernel units; the approximator's errors are in part units.
  if (status == VX_bsurf_status_approx_c) *maxError = deviation * pxsfac[1];
  return result;
}

// Refits with a chosen degree and patch count, the same in u and v. The kernel surface supplies
// the shape and keeps its parameters. maxError is set to zero and the kernel's deviation is not
// passed on.
ModlMath::BSplineSurface* VXFaceApproximator::ConvertFaceToBSplineSurfaceUsingVX(int degree, int count,
                                                                                 double* maxError) {
  *maxError = 0;
  int status = 0;
  double deviation = 0;
  ScratchEntity made(MakeKernelBSurface(srfc1[0] * pxsfac[0], VX_bsurf_keep_params_c, &status, &deviation));
  if (!made.get()) return nullptr;
  const Owned<SURF, evsrff> evaluator(ev43kv(made.get()));
  // The kernel entity can go once the evaluator exists, since the steps below read the evaluator's
  // data.
  made.reset(0);
  if (!evaluator || evaluator->kind != SURF_BSURF) return nullptr;
  // The fit works on a copy, because the original data still belongs to the evaluator.
  const BSurfRecord copy(FFU_copy_a_BSURF_DATA(static_cast<const BSURF_DATA*>(evaluator->data)));
  const BSurfRecord refitted(copy ? RefitBSurface(copy.get(), degree, count) : nullptr);
  return refitted ? FFMBsplineSurfaceFactory().CreateAbsBsplineSurface(refitted.get()) : nullptr;
}

// No sample points are given: the fitter gets data as base and the callback to evaluate it. The
// returned record belongs to the caller, and data stays with its owner.
BSURF_DATA* VXFaceApproximator::RefitBSurface(BSURF_DATA* data, int degree, int count) {
  REFIT_INFO info{};
  info.fit_kind = 1;
  info.wrap = 1;
  info.base = data;
  info.evaluator = EvaluateBSurfacePosition;
  info.order_u = info.order_v = degree + 1;
  info.patches_u = info.patches_v = count;
  BSURF_DATA* out = nullptr;
  if (REFITSRF_refit_surface(&info, &out) != 0) {
    ev4350(out);
    return nullptr;
  }
  return out;
}

// Runs the library's own check first, then builds a temporary kernel copy and has the kernel check
// that. Null counts as passed, so a caller can hand on a missing result without a separate test.
bool VXFaceApproximator::CheckBSplineSurface(ModlMath::BSplineSurface* surface) {
  if (!surface) return true;
  if (!surface->selfCheck()) return false;
  const ScratchEntity kernel(VXBsplineSurfaceFactory().CreateAbsBsplineSurface(surface));
  if (!kernel.get()) return false;
  const VX_GEOM_check_o_s options{1, 5, VX_check_geom_full_c};
  int faults = 0;
  KernelArray<int> list;
  // A check that fails counts as a failed check.
  if (Error::KernelCode([&] { return VX_GEOM_check(kernel.get(), &options, &faults, list.out()); }) != 0) return false;
  return faults == 0;
}

// Picks the edge whose two end vertices have the smallest sum of coordinates; a tie keeps the
// earlier edge. An edge from (0,0,0) to (10,0,0) scores 10 and loses to one from (0,0,0) to
// (0,5,0), which scores 5.
int VXFaceApproximator::GetStartEdge() const {
  int n = 0;
  PoolArray<int> edges;
  if (Error::KernelCode([&] { return VX_FACE_ask_edges(m_face, &n, edges.out()); }) != 0 || n == 0) return 0;
  int best = 0;
  double best_key = 0;
  for (int i = 0; i < n; ++i) {
    const int edge = edges.get()[i];
    int vertices[2] = {0, 0};
    // An edge without two vertices, such as a closed ring, ends the search with 0 rather than
    // being passed over.
    if (Error::KernelCode([&] { return VX_EDGE_ask_vertices(edge, vertices); }) != 0 || !vertices[0] || !vertices[1])
      return 0;
    double key = 0;
    for (int vertex : vertices) {
      int point = 0;
      VX_VECTOR_s p{};
      if (Error::KernelCode([&] { return VX_VERTEX_ask_point(vertex, &point); }) == 0 && point &&
          Error::KernelCode([&] { return VX_POINT_ask(point, &p); }) == 0)
        key += p.x + p.y + p.z;
    }
    if (!best || key < best_key) {
      best = edge;
      best_key = key;
    }
  }
  return best;
}

// Looks for the side of a four-cornered outer loop that runs most nearly along u and lies lowest
// in v. Returns 0 when the loop cannot be split into exactly four sides or a query fails, and the
// caller then turns to GetStartEdge.
int VXFaceApproximator::GetStartEdgeAlongUDir() const {
  int loop = 0;
  const VX_FACE_find_outer_loop_o_s options = VX_FACE_find_outer_loop_o_m;
  std::vector<std::vector<double>> corners;
  std::vector<std::vector<int>> sides;
  const int failed = Error::firewall(
      kApproximatorSource, __LINE__,
      [&] {
        if (VX_FACE_find_outer_loop(m_face, &options, &loop) != 0 || !loop) return 1;
        return SplitLoopAtCorners(loop, TOLER_ask_angular_tol(), corners, sides);
      },
      Error::CatchPolicy{Error::passes_unless_kernel, math_detail::ReportsKernelErrors, nullptr, 0});
  if (failed || corners.size() != 4 || sides.size() != 4) return 0;
  struct Side {
    double c, low_u, low_v;
  };
  Side s[4];
  for (int k = 0; k < 4; ++k) {
    const std::vector<double>& a = corners[static_cast<size_t>(k)];
    const std::vector<double>& b = corners[static_cast<size_t>((k + 1) % 4)];
    const double du = b[0] - a[0], dv = b[1] - a[1], d = std::hypot(du, dv);
    if (d <= 1e-10) return 0;
    // c is the cosine between the side's chord and the u direction: a chord of (4, 3) has length 5
    // and gives 0.8. The absolute value makes the direction of travel irrelevant.
    s[k] = Side{std::min(std::fabs(du) / d, 1.0), std::min(a[0], b[0]), std::min(a[1], b[1])};
  }
  int best = -1;
  Side top{0, 1, 1};
  for (int k = 0; k < 4; ++k) {
    // Alignment with u decides first, then the lower v, then the lower u. The 1e-10 margins keep
    // rounding from deciding between sides that are practically equal.
    const bool better = s[k].c > top.c + 1e-10 ||
                        (std::fabs(s[k].c - top.c) <= 1e-10 &&
                         (s[k].low_v < top.low_v - 1e-10 ||
                          (std::fabs(s[k].low_v - top.low_v) <= 1e-10 && s[k].low_u < top.low_u - 1e-10)));
    if (better) {
      best = k;
      top = s[k];
    }
  }
  if (best < 0) return 0;
  // Alignment can favour the upper side by a hair. With c = 1.0 at v = 5 and 0.99 on the opposite
  // side at v = 0, the opposite side is taken.
  const int opposite = (best + 2) % 4;
  if (s[opposite].low_v < s[best].low_v - 1e-10) best = opposite;
  const std::vector<int>& side = sides[static_cast<size_t>(best)];
  if (side.empty()) return 0;
  int edge = 0;
  if (Error::KernelCode([&] { return VX_FIN_ask_edge(side.front(), &edge); }) != 0) return 0;
  return edge;
}

// Cuts a loop wherever the tangent turns by more than angle, in degrees. corners[k] is the uv
// point at which sides[k] begins, so both lists have equal length. A smooth loop returns 0 with
// both lists empty, and a failure empties them too.
int VXFaceApproximator::SplitLoopAtCorners(int loop, double angle, std::vector<std::vector<double>>& corners,
                                           std::vector<std::vector<int>>& sides) const {
  corners.clear();
  sides.clear();
  int code = 0;
  std::vector<int> starts;
  try {
    int n = 0;
    PoolArray<int> fins;
    code = Error::KernelCode([&] { return VX_LOOP_ask_fins(loop, &n, fins.out()); });
    if (code == 0 && n > 0) {
      // Unit tangents are compared through their dot product, so the angle becomes a cosine gap: 1
      // degree gives about 0.00015, while a right-angled corner measures 1.
      const double threshold = 1 - std::cos(angle * M_PI / 180.0);
      Math::Vector3 first_start{0, 0, 0}, previous_end{0, 0, 0};
      for (int i = 0; i < n && code == 0; ++i) {
        const int fin = fins.get()[i];
        int curve = 0, cls = 0;
        VX_VECTOR_s ends[2];
        VX_INTERVAL_s interval{};
        logical sense = true;
        if (Error::KernelCode([&] { return VX_FIN_ask_geometry(fin, true, &curve, &cls, ends, &interval, &sense); }) !=
                0 ||
            !curve) {
          code = 1;
          break;
        }
        Math::Vector3 at_low, at_high;
        if (!UnitTangent(curve, interval.low, at_low) || !UnitTangent(curve, interval.high, at_high)) {
          code = 1;
          break;
        }
        // A reversed fin is walked from the high end of its curve to the low end, so its tangents
        // swap places and change sign.
        const Math::Vector3 start = sense ? at_low : -at_high, end = sense ? at_high : -at_low;
        if (i == 0) first_start = start;
        if (i > 0 && std::fabs(1 - Math::dot(previous_end, start)) > threshold) {
          double u = 0, v = 0;
          code = FindFinSurfaceParameters(fin, sense ? interval.low : interval.high, u, v);
          if (code != 0) break;
          corners.push_back({u, v, 0});
          starts.push_back(i);
        }
        // The corner where the loop closes can be tested only after the last fin's end tangent is
        // known. It is the start of fin 0, so it goes to the front to keep the corners in loop
        // order.
        if (i == n - 1 && std::fabs(1 - Math::dot(end, first_start)) > threshold) {
          double u = 0, v = 0;
          code = FindFinSurfaceParameters(fin, sense ? interval.high : interval.low, u, v);
          if (code != 0) break;
          corners.insert(corners.begin(), std::vector<double>{u, v, 0});
          starts.insert(starts.begin(), 0);
        }
        previous_end = end;
      }
      if (code == 0 && !starts.empty()) {
        for (size_t k = 0; k < starts.size(); ++k) {
          std::vector<int> side;
          const int from = starts[k];
          // The last side wraps past the end of the list. With 6 fins and starts {1, 3, 4, 5}, it
          // runs from 5 to 7 and, taken modulo 6, collects fins 5 and 0.
          const int to = k + 1 < starts.size() ? starts[k + 1] : starts[0] + n;
          for (int i = from; i < to; ++i) side.push_back(fins.get()[i % n]);
          sides.push_back(side);
        }
      }
    }
  } catch (Error::Exception& e) {  // a kernel error ends the scan with its code; any other passes on
    code = Error::end_here(e, kApproximatorSource, __LINE__, Error::CatchPolicy{Error::passes_unless_kernel, nullptr, nullptr, 0});
  }
  if (code != 0) {
    corners.clear();
    sides.clear();
  }
  return code;
}

// Finds the uv of a point on a fin, with u and v valid only when 0 is returned. A failed parameter
// search returns its kernel code, a failed lookup 820096, and a point outside the surface's box
// 820120.
int VXFaceApproximator::FindFinSurfaceParameters(int fin, double t, double& u, double& v) const {
  VX_UV_s uv{};
  if (const int code = Error::KernelCode([&] { return VX_FIN_find_surf_parameters(fin, t, nullptr, &uv); }))
    return code;
  int face = 0, surface = 0;
  VX_UVBOX_s box{};
  if (Error::KernelCode([&] { return VX_FIN_ask_face(fin, &face); }) != 0 ||
      Error::KernelCode([&] { return VX_FACE_ask_surf(face, &surface); }) != 0 || !surface)
    return 820096;
  if (Error::KernelCode([&] { return VX_SURF_ask_uvbox(surface, &box); }) != 0) return 820096;
  auto snap = [](double x, double lo, double hi, double& out) {
    if (x < lo - 1e-10 || x > hi + 1e-10) return false;
    // Values within 1e-10 of a bound become that bound, so 1.00000000005 on a range ending at 1
    // gives exactly 1 and corners on a border compare consistently.
    out = std::fabs(x - lo) <= 1e-10 ? lo : std::fabs(x - hi) <= 1e-10 ? hi : x;
    return true;
  };
  if (!snap(uv.u, box.param[0], box.param[2], u) || !snap(uv.v, box.param[1], box.param[3], v)) return 820120;
  return 0;
}

}  // namespace Vorn::ModlSurface
