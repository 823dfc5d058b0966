// The accelerated surface's wall contacts: where a section's ends lie on
// the walls (the segment's locators, else the closest wall face), the
// walls' derivatives there in part lengths and their curvatures in the
// section's plane.

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "faceblend/afb_feature_data.h"
#include "faceblend/legacy/afb_accelerated_surface.h"
#include "faceblend/legacy/afb_segment.h"
#include "faceblend/sheet/afb_helper.h"
#include "numerics/dgeom.h"
#include "numerics/scale.h"
#include "surfaces/math/ModlSurface_SurfaceFactories.h"
#include "splinework/contact.h"
#include "splinework/searches.h"
#include "splinework/surface.h"
#include "splinework/vx_wrappers.h"
#include "vxengine/vx.h"

namespace Vorn::ModlSurface {

using Math::Vector3;

namespace ModlSurface_AFBAcceleratedSurface_contacts {
// Within this a point lies on a holding line and on its wall (kernel
// lengths), as for the segment's locators.
constexpr double kOnHoldingLine = 1e-8;
}  // namespace ModlSurface_AFBAcceleratedSurface_contacts

using namespace ModlSurface_AFBAcceleratedSurface_contacts;

// The section plane's normal comes from the two chords of the three points: (0,0,0), (1,1,0),
// (2,0,0) give (0,0,-2), scaled to (0,0,-1). Points in one line leave a vector near zero that is
// not scaled. A side where nothing is found keeps the face the caller passed in, so callers start
// it at 0.
void AFBAcceleratedSurface::GetEndingProjectionRoot(int index, const VX_VECTOR_s p[3], Vector3& normal, double u[2],
                                                    double v[2], int face[2]) const {
  const Vector3 p0{p[0].x, p[0].y, p[0].z}, pm{p[1].x, p[1].y, p[1].z}, p1{p[2].x, p[2].y, p[2].z};
  normal = Math::cross(pm - p0, p1 - pm);
  if (Math::length(normal) > 1e-10) normal = normal * (1.0 / Math::length(normal));
  // An index outside the segment list is allowed: without a segment the locators are skipped and
  // the feature's whole wall lists are searched.
  const AFBSegment* s = index >= 0 && size_t(index) < m_segments.size() ? m_segments[size_t(index)] : nullptr;
  std::vector<int> walls[2];
  m_featureData->GetLeftWallFaces(walls[0]);
  m_featureData->GetRightWallFaces(walls[1]);
  // A wall named by the segment replaces the feature's list, so the closest-face search cannot
  // land on a neighbouring segment's wall.
  if (s && s->GetLeftWallFace()) walls[0] = {s->GetLeftWallFace()};
  if (s && s->GetRightWallFace()) walls[1] = {s->GetRightWallFace()};
  const double g0 = m_featureData->GetG0Tolerance();
  for (int k = 0; k < 2; ++k) {
    const VX_VECTOR_s& at = k == 0 ? p[0] : p[2];
    const Math::Point3 point{at.x, at.y, at.z};
    // Zero means located, as in the kernel's status codes. Starting at 1 sends a side without a
    // segment straight to the closest-face search.
    int located = 1;
    if (s && LocateOnHoldingLine(s, k, at, u[k], v[k], face[k]))
      located = 0;
    else if (s)
      located = k == 0 ? s->LeftWallFaceLocate(point, g0, u[k], v[k], face[k])
                       : s->RightWallFaceLocate(point, g0, u[k], v[k], face[k]);
    // A locator may report success and still leave no face, so both are tested before its answer
    // is accepted.
    if (located != 0 || !face[k]) GetClosestFaceFromWalls(at, walls[k], g0, u[k], v[k], face[k]);
  }
}

// Each side is handled on its own: where no face or no derivatives are found, its constraint and
// curvature keep the caller's values. Curvatures are written only for c of 2 or more, so the
// caller must initialise kL and kR.
void AFBAcceleratedSurface::GetEndingContactPoints(int index, const VX_VECTOR_s points[3], int c,
                                                   ModlMath::CrvDGSrfPntContactConstraint constraints[2],
                                                   double& kL, double& kR) const {
  Vector3 normal{0, 0, 1};
  double u[2] = {0, 0}, v[2] = {0, 0};
  int face[2] = {0, 0};
  GetEndingProjectionRoot(index, points, normal, u, v, face);
  // The contact point needs at least first derivatives and the evaluators go no higher than third,
  // so c = 0 still evaluates order 1. Entries of d above the order stay zero.
  const int order = std::clamp(c, 1, 3);
  const bool reverse[2] = {m_featureData->GetReverseLeftFaceNormal(), m_featureData->GetReverseRightFaceNormal()};
  double* curvature[2] = {&kL, &kR};
  for (int k = 0; k < 2; ++k) {
    Vector3 d[10]{};
    bool oriented = true;
    if (!face[k] || GetDerivativeInfoFromFace(u[k], v[k], face[k], order, oriented, d) != 0) continue;
    if (c >= 2) {
      *curvature[k] = CalculateCurvature(normal, oriented, d);
      // This flip comes on top of the one for the face's sense in CalculateCurvature; a reversed
      // wall whose sense is also opposed gets its original sign back.
      if (reverse[k]) *curvature[k] = -*curvature[k];
    }
    // Orders of contact count from position: c + 1 for G(c).
    constraints[k].SetContactPoint(ModlMath::DG3SrfPnt(d), c + 1);
  }
}

// A shortcut ahead of the segment's locator, taken only for a wall that has a locator, a read form
// and a parameter box. On false, u, v and face are untouched, so the caller can go on to the
// locator with the same variables.
bool AFBAcceleratedSurface::LocateOnHoldingLine(const AFBSegment* s, int side, const VX_VECTOR_s& point, double& u,
                                                double& v, int& face) const {
  const int wall = side == 0 ? s->GetLeftWallFace() : s->GetRightWallFace();
  WallSurface form;
  if (!(side == 0 ? s->GetLeftWallLocator() : s->GetRightWallLocator()) || !wall || !WallSurfaceOf(wall, form) ||
      !form.kind || !form.boxed)
    return false;
  // The curves are read once per segment and side. The segment's address is the key, so an entry
  // holds only while that address means the same segment.
  const auto key = std::make_pair(s, side);
  auto held = m_holdingLines.find(key);
  if (held == m_holdingLines.end()) {
    std::vector<int> lines;
    if (side == 0)
      s->GetLeftTangentHoldingLines(lines);
    else
      s->GetRightTangentHoldingLines(lines);
    HoldingLines read;
    std::vector<std::shared_ptr<const ModlMath::BSplineCurve>>& curves = read.curves;
    for (int line : lines) {
      int kind = 0;
      // Edges are exchanged for their curves; other entities are taken as curves already. A zero
      // line stays zero and ends up as a null spline below.
      const int curve = line && VX_ENTITY_ask_class(line, &kind) == 0 && kind == VX_CLASS_edge
                            ? ModlMath::AfbHelper::GetVXCurveFromVXEdge(line)
                            : line;
      std::shared_ptr<const ModlMath::BSplineCurve> spline(curve ? ModlMath::BSplineCurveFactory::Create(curve)
                                                                 : nullptr);
      if (!spline) {
        // All or nothing: one unreadable line empties the list, and the empty list is cached too.
        // From then on this side finds no curve to match and always returns false here.
        curves.clear();
        break;
      }
      curves.push_back(spline);
    }
    for (const auto& c : curves) {
      double a = 0, b = 0;
      c->GetInterval(a, b);
      // The search on a curve starts from the parameter of its last hit, at first the start of its
      // interval. Neighbouring sections end close together, so few steps are then needed. A miss
      // leaves the stored value alone.
      read.last.push_back(a);
    }
    held = m_holdingLines.emplace(key, read).first;
  }
  // As the locator: a point on a holding line lies on the wall face.
  const double p[3] = {point.x, point.y, point.z};
  bool on = false;
  HoldingLines& lines = held->second;
  for (size_t i = 0; i < lines.curves.size() && !on; ++i) {
    double t = lines.last[i], d = 0;
    on = NearestOnCurve(*lines.curves[i], p, t, d) && d <= kOnHoldingLine;
    if (on) lines.last[i] = t;
  }
  const double start[2] = {0.5 * (form.box[0] + form.box[1]), 0.5 * (form.box[2] + form.box[3])};
  double a = 0, b = 0, d = 0;
  // Lying on the line is not enough: the wall's surface must pass through the point within the
  // same tolerance, and that search also supplies u and v. The negated comparison turns away a
  // distance that is not a number.
  if (!on || !FormSearch(point, form, start, a, b, d) || !(d <= kOnHoldingLine)) return false;
  u = a;
  v = b;
  face = wall;
  return true;
}

// Distances are measured to the surface under each face, without regard to the face's trimming.
// Only distances below 1000 count, and a tie keeps the earlier face: 0.4, 0.1, 0.1 picks the
// second. Returns 0 when a face was found, else 1 with the outputs unchanged.
int AFBAcceleratedSurface::GetClosestFaceFromWalls(const VX_VECTOR_s& point, const std::vector<int>& faces,
                                                   double tolerance, double& u, double& v, int& face) const {
  if (faces.empty()) return 1;
  double best = 1000.0;
  int found = 0;
  for (int f : faces) {
    WallSurface wall;
    double a = 0, b = 0, distance = 0;
    if (!WallSurfaceOf(f, wall)) continue;
    const int located = wall.boxed ? GetClosestPntTQ(point, wall, tolerance, a, b, distance)
                                   : GetClosestPntVX(point, wall.surface, a, b, distance);
    if (located == 0 && distance < best) {
      best = distance;
      found = f;
      u = a;
      v = b;
    }
  }
  if (!found) return 1;
  face = found;
  return 0;
}

// Surface data is cached per face, so a face must not change while the cache is in use. A failed
// read is not stored and is tried again at the next call.
bool AFBAcceleratedSurface::WallSurfaceOf(int face, WallSurface& out) const {
  if (const auto at = m_wallSurfaces.find(face); at != m_wallSurfaces.end()) {
    out = at->second;
    return out.surface != 0;
  }
  WallSurface wall;
  logical sense = true;
  if (VX_FACE_ask_oriented_surf(face, &wall.surface, &sense) != 0 || !wall.surface) return false;
  wall.sense = sense;
  VX_UVBOX_s own{};
  if (VX_FACE_find_uvbox(face, &own) == 0) {
    wall.faceBoxed = true;
    // The kernel lists its box as u low, v low, u high, v high; here both boxes are kept as u0,
    // u1, v0, v1.
    wall.faceBox[0] = own.param[0];
    wall.faceBox[1] = own.param[2];
    wall.faceBox[2] = own.param[1];
    wall.faceBox[3] = own.param[3];
  }
  double ur[2], vr[2];
  if (ModlMath::VxSurface(wall.surface).AskUvBox(ur, vr)) {
    wall.boxed = true;
    wall.box[0] = ur[0];
    wall.box[1] = ur[1];
    wall.box[2] = vr[0];
    wall.box[3] = vr[1];
  }
  // Must follow the reading of the surface and its box, since the form is checked at the middle of
  // that box.
  ReadWallForm(wall);
  m_wallSurfaces[face] = wall;
  out = wall;
  return true;
}

// Kind 0 means no usable form, and evaluation then goes to the kernel.
void AFBAcceleratedSurface::ReadWallForm(WallSurface& wall) {
  wall.kind = 0;
  int kind = 0;
  if (VX_ENTITY_ask_class(wall.surface, &kind) != 0) return;
  if (kind == VX_CLASS_plane || kind == VX_CLASS_cyl) {
    // Rows of v, u within a row: S, Su, Suu, Sv, Suv, Suuv.
    VX_VECTOR_s d[6]{};
    if (VX_SURF_eval(wall.surface, VX_UV_s{0, 0}, 2, 1, false, d) != 0) return;
    const auto vec = [](const VX_VECTOR_s& x) { return Vector3{x.x, x.y, x.z}; };
    // S(u, v) = C + cos u X + sin u Y + v A; a plane is C + u Su + v Sv.
    if (kind == VX_CLASS_plane) {
      wall.frame[0] = vec(d[0]);
      wall.frame[1] = vec(d[1]);
      wall.frame[2] = vec(d[3]);
    } else {
      // At u = v = 0 the point is C + X, Su is Y and Suu is -X, so adding Suu leaves the centre.
      // With radius 2 about the z axis, S = (2,0,0) and Suu = (-2,0,0) give C = (0,0,0) and X =
      // (2,0,0).
      wall.frame[0] = vec(d[0]) + vec(d[2]);
      wall.frame[1] = vec(d[2]) * -1.0;
      wall.frame[2] = vec(d[1]);
      wall.frame[3] = vec(d[3]);
    }
    wall.kind = kind;
  } else if (kind == VX_CLASS_bsurf) {
    std::shared_ptr<const ModlMath::BSplineSurface> spline(FFMBsplineSurfaceFactory().CreateAbsBsplineSurface(wall.surface));
    if (!spline) return;
    wall.spline = spline;
    wall.kind = kind;
  } else {
    return;
  }
  // The form is kept only where it gives the kernel's derivatives.
  const double u = wall.boxed ? 0.5 * (wall.box[0] + wall.box[1]) : 0.3,
               v = wall.boxed ? 0.5 * (wall.box[2] + wall.box[3]) : 0.7;
  Vector3 here[10]{}, kernel[10]{};
  if (!EvalWallForm(wall, u, v, 3, here) || !EvalDerivatives(wall.surface, u, v, 3, kernel)) {
    wall.kind = 0;
    return;
  }
  const double scale = 1.0 + Math::length(kernel[0]);
  // All ten vectors must agree, with a tolerance that grows with the distance from the origin: a
  // point 99 away allows 1e-7.
  for (int k = 0; k < 10; ++k)
    if (Math::length(here[k] - kernel[k]) > 1e-9 * scale) wall.kind = 0;
  if (!wall.kind) wall.spline.reset();
}

// Writes 3, 6 or 10 vectors in part lengths, ordered S, Su, Sv, Suu, Suv, Svv and then the thirds.
// Even order 0 writes three, so out must have room for them.
bool AFBAcceleratedSurface::EvalWallForm(const WallSurface& wall, double u, double v, int order, Vector3* out) {
  const size_t count = order >= 3 ? 10 : order == 2 ? 6 : 3;
  if (wall.kind == VX_CLASS_bsurf) {
    static const std::vector<int> us{0, 1, 0, 2, 1, 0, 3, 2, 1, 0}, vs{0, 0, 1, 0, 1, 2, 0, 1, 2, 3};
    const std::vector<int> ui(us.begin(), us.begin() + long(count)), vi(vs.begin(), vs.begin() + long(count));
    std::vector<double> r;
    if (!wall.spline || !wall.spline->Eval(u, v, ui, vi, r, nullptr) || r.size() < 3 * count) return false;
    // No scaling here, unlike the plane and cylinder below: the spline's values already matched
    // the kernel's in part lengths when the form was accepted.
    for (size_t k = 0; k < count; ++k) out[k] = Vector3{r[3 * k], r[3 * k + 1], r[3 * k + 2]};
    return true;
  }
  // Derivatives not set below are truly zero: a plane has none above the first, and on a cylinder
  // v enters only linearly.
  Vector3 d[10]{};
  const Vector3* f = wall.frame;
  if (wall.kind == VX_CLASS_plane) {
    d[0] = f[0] + f[1] * u + f[2] * v;
    d[1] = f[1];
    d[2] = f[2];
  } else if (wall.kind == VX_CLASS_cyl) {
    const double c = std::cos(u), s = std::sin(u);
    d[0] = f[0] + f[1] * c + f[2] * s + f[3] * v;
    d[1] = f[2] * c - f[1] * s;
    d[2] = f[3];
    d[3] = (f[1] * c + f[2] * s) * -1.0;
    d[6] = f[1] * s - f[2] * c;
  } else {
    return false;
  }
  const double scale = pxsfac[1];
  for (size_t k = 0; k < count; ++k) out[k] = d[k] * scale;
  return true;
}

// Refines from one start, so the foot found may be a local one; callers judge it by the distance.
// The wall must be boxed, because the wrapper hands out its box without checking.
bool AFBAcceleratedSurface::FormSearch(const VX_VECTOR_s& point, const WallSurface& wall, const double start[2],
                                       double& u, double& v, double& distance) {
  // The kernel surface with the box already known, evaluated from its read
  // form where there is one (kernel lengths).
  class Boxed : public ModlMath::VxSurface {
   public:
    explicit Boxed(const WallSurface& wall) : VxSurface(wall.surface), m_wall(wall) {}
    bool Eval(double u, double v, const std::vector<int>& u_orders, const std::vector<int>& v_orders,
              std::vector<double>& results, double* normal) const override {
      if (!m_wall.kind) return VxSurface::Eval(u, v, u_orders, v_orders, results, normal);
      results.clear();
      Vector3 d[10]{};
      if (u_orders.size() != v_orders.size() || !EvalWallForm(m_wall, u, v, 3, d)) return false;
      // The pair (1,1) has n = 2 and j = 1, so index 3 + 1 = 4, which is Suv. The factor brings
      // part lengths back to kernel lengths, the unit of the point searched for.
      for (size_t k = 0; k < u_orders.size(); ++k) {
        const int i = u_orders[k], j = v_orders[k], n = i + j;
        if (i < 0 || j < 0 || n > 3) return false;
        // Derivatives listed by total order, u's order falling within one.
        const Vector3 x = d[size_t(n * (n + 1) / 2 + j)] * pxsfac[0];
        results.insert(results.end(), {x.x, x.y, x.z});
      }
      if (normal) {
        Vector3 n = Math::cross(d[1], d[2]);
        const double l = Math::length(n);
        n = l > 0 ? n * (1.0 / l) : Vector3{};
        normal[0] = n.x;
        normal[1] = n.y;
        normal[2] = n.z;
      }
      return true;
    }
    bool AskUvBox(double u_range[2], double v_range[2]) const override {
      u_range[0] = m_wall.box[0];
      u_range[1] = m_wall.box[1];
      v_range[0] = m_wall.box[2];
      v_range[1] = m_wall.box[3];
      return true;
    }

   private:
    const WallSurface& m_wall;
  };
  const Boxed wrapped(wall);
  double a = start[0], b = start[1], foot[3], su[3], sv[3];
  const double p[3] = {point.x, point.y, point.z};
  if (ModlMath::SrfClosestPntRefiner().QuickSearching(p, &wrapped, a, b, foot, su, sv) !=
      ModlMath::SrfClosestPntRefiner::Found)
    return false;
  u = a;
  v = b;
  distance = Math::distance(p, foot);
  return true;
}

int AFBAcceleratedSurface::GetClosestPntTQ(const VX_VECTOR_s& point, const WallSurface& wall, double tolerance,
                                           double& u, double& v, double& distance) {
  const double start[2] = {0.5 * (wall.box[0] + wall.box[1]), 0.5 * (wall.box[2] + wall.box[3])};
  double a = 0, b = 0, d = 0;
  // A foot within tolerance is accepted as it is; a farther one might be only a local minimum, so
  // the kernel's range search decides instead.
  if (FormSearch(point, wall, start, a, b, d) && d < tolerance) {
    u = a;
    v = b;
    distance = d;
    return 0;
  }
  return GetClosestPntVX(point, wall.surface, u, v, distance);
}

int AFBAcceleratedSurface::GetClosestPntVX(const VX_VECTOR_s& point, int surface, double& u, double& v,
                                           double& distance) {
  VX_range_o_s options = VX_range_o_m;
  int result = VX_range_result_no_result_c;
  VX_range_1_r_s range{};
  if (VX_GEOM_range_vector(surface, &point, &options, &result, &range) != 0 || result != VX_range_result_found_c)
    return 1;
  u = range.end.parameters[0];
  v = range.end.parameters[1];
  distance = range.distance;
  return 0;
}

// The section's curvature vector is projected on the surface normal, so the sign tells the side it
// bends to: K = (0,0,-0.5) with N = (0,0,1) gives -0.5, or 0.5 when the face opposes its surface.
// A result of 0 can also mean that the normal or the section was undefined.
double AFBAcceleratedSurface::CalculateCurvature(const Vector3& planeNormal, bool oriented, const Vector3 d[6]) {
  ModlMath::DG2SrfPnt point;
  point.SetDG2SurfDers(Math::Point3{d[0].x, d[0].y, d[0].z}, d[1], d[2], d[3], d[4], d[5]);
  Vector3 K{}, N{};
  if (!point.GetUnitNormal(&N) || !point.GetSectNormalCurvatureVectorWithPlaneNormal(&K, planeNormal)) return 0;
  const double k = Math::dot(K, N);
  return oriented ? k : -k;
}

// Gives the same order and units as EvalWallForm, which lets ReadWallForm compare the two and
// GetDerivativeInfoFromFace use either.
bool AFBAcceleratedSurface::EvalDerivatives(int surface, double u, double v, int order, Vector3* out) {
  static const std::vector<int> us{0, 1, 0, 2, 1, 0, 3, 2, 1, 0}, vs{0, 0, 1, 0, 1, 2, 0, 1, 2, 3};
  const size_t count = order >= 3 ? 10 : order == 2 ? 6 : 3;
  const std::vector<int> ui(us.begin(), us.begin() + long(count)), vi(vs.begin(), vs.begin() + long(count));
  std::vector<double> results;
  if (!ModlMath::VxSurface(surface).Eval(u, v, ui, vi, results, nullptr) || results.size() < 3 * count) return false;
  const double s = pxsfac[1];
  for (size_t k = 0; k < count; ++k) out[k] = Vector3{results[3 * k] * s, results[3 * k + 1] * s, results[3 * k + 2] * s};
  return true;
}

int AFBAcceleratedSurface::GetDerivativeInfoFromFace(double u, double v, int face, int order, bool& oriented,
                                                     Vector3* out) const {
  WallSurface wall;
  if (!WallSurfaceOf(face, wall)) return 1;
  oriented = wall.sense;
  if (wall.kind) return EvalWallForm(wall, u, v, order, out) ? 0 : 1;
  return EvalDerivatives(wall.surface, u, v, order, out) ? 0 : 1;
}

// The caller sets first to true before a run of values; the first value then replaces whatever min
// and max held. The run 3, 1, 5 ends with 1 and 5.
void AFBAcceleratedSurface::GetMinMaxParameters(double x, double& min, double& max, bool& first) {
  if (first) {
    min = max = x;
    first = false;
    return;
  }
  min = std::min(min, x);
  max = std::max(max, x);
}

}  // namespace Vorn::ModlSurface
