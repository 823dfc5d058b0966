// Local differential geometry of curves and faces.

#include "local_geometry.h"

#include <cmath>

#include "document/es.h"
#include "document/rm.h"
#include "entity_geometry.h"
#include "featurebase/references.h"
#include "geom.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "shapes/dirr.h"
#include "vxengine/vx.h"

namespace Vorn {
namespace Shapes {

namespace {

// Null for tag 0 as well as for an object of another class, so callers can try one class after
// another. Objects of classes derived from T pass too.
template <class T>
T* LocalOfClass(tag_t tag) {
  OM_object_t* o = tag ? TAG_ask_pointer_of_tag(tag) : nullptr;
  return o && OM_is_subclass(OM_ask_object_class(o), T::ThisClassId) ? static_cast<T*>(o) : nullptr;
}

// An edge reference that has lost its kernel edge ends in null here; it must not fall through to
// evcrvu, which gets the tags of other objects.
OZ_CURVE_struct_s* CurveRecord(tag_t tag) {
  if (auto* eref = LocalOfClass<EDGE_REFERENCE>(tag)) {
    const int edge = ASSO_ask_kv_tag_of_eref(eref);
    return edge ? EVC_curve_of_kernel_tag(edge) : nullptr;
  }
  return tag ? evcrvu(tag) : nullptr;
}

}  // namespace

// References are tried before entities. A zero from ASSO_ask_kv_tag_of_fref is handed on as "no
// face".
int KernelFace(tag_t tag) {
  if (auto* fref = LocalOfClass<FACE_REFERENCE>(tag)) return ASSO_ask_kv_tag_of_fref(fref);
  if (RM_is_entity(tag) && ES_solid_is_a_face(tag)) return static_cast<int>(ES_solid_ask_kernvex_tag(tag));
  return 0;
}

// The parameter s is a fraction of the curve's range: with limits 2 and 6, s = 0.25 gives t = 3,
// and a nearest point at t = 5 gives back s = 0.75. An empty or reversed range fails, which also
// keeps the division from meeting zero.
bool CurveJetAt(tag_t curve, const double* near, double s, CurveJet* jet, double* s_out) {
  OZ_CURVE_struct_s* c = CurveRecord(curve);
  if (!c) return false;
  double lim[2], t = 0.0, foot[3], out[12];
  bool ok = evcrvp(c, lim) == 0 && lim[1] > lim[0];
  if (ok && near) {
    ok = EVC_ask_closest_point(c, near, 0, &t, foot) == 0;
    s = (t - lim[0]) / (lim[1] - lim[0]);
  } else {
    t = lim[0] + s * (lim[1] - lim[0]);
  }
  // One array holds the point and three derivatives, three doubles each. The derivatives are by t,
  // not by the normalised s.
  ok = ok && evcrve(c, 3, t, out) == 0 && Finite(out, 12);
  // The record is released before the result is tested, so failures do not leak it.
  evcrvf(c);
  if (!ok) return false;
  Copy(out, jet->point), Copy(out + 3, jet->d1), Copy(out + 6, jet->d2), Copy(out + 9, jet->d3);
  if (s_out) *s_out = s;
  return true;
}

bool CurveTangent(const CurveJet& jet, double t[3]) { return unit(jet.d1, kZeroLength, t); }

// Computes ((r' x r'') x r') / |r'|^4, which does not depend on the curve's speed. For a circle of
// radius 2 by angle, r' = (0,2,0) and r'' = (-2,0,0) give w = (0,0,4), u = (-8,0,0) and k =
// (-0.5,0,0), of length 1/2.
bool CurveCurvatureVector(const CurveJet& jet, double k[3]) {
  const double s = dot(jet.d1, jet.d1);
  // Written as a negated "greater" so that a NaN is refused along with a standing point.
  if (!(s > kZeroLength * kZeroLength)) return false;
  double w[3], u[3];
  cross(jet.d1, jet.d2, w);
  cross(w, jet.d1, u);
  for (int i = 0; i < 3; ++i) k[i] = u[i] / (s * s);
  return true;
}

bool CurveCurvatureRate(const CurveJet& jet, double dk[3]) {
  // K = ((r' x r'') x r') / |r'|^4, differentiated by t and divided by |r'|;
  // then its part along K, the rate of the curvature's size.
  const double s = dot(jet.d1, jet.d1);
  if (!(s > kZeroLength * kZeroLength)) return false;
  double w[3], dw[3], u[3], du[3], a[3], b[3];
  cross(jet.d1, jet.d2, w);
  // The derivative of r' x r'' is only r' x r''', since r'' x r'' is zero.
  cross(jet.d1, jet.d3, dw);
  cross(w, jet.d1, u);
  cross(dw, jet.d1, a);
  cross(w, jet.d2, b);
  for (int i = 0; i < 3; ++i) du[i] = a[i] + b[i];
  // With s = |r'|^2, f is s^-2 and df its derivative by t, where ds = 2 r'.r''. Dividing by len
  // turns a rate by t into one by arc length.
  const double f = 1.0 / (s * s), df = -4.0 * dot(jet.d1, jet.d2) / (s * s * s), len = std::sqrt(s);
  double k[3], dkv[3];
  for (int i = 0; i < 3; ++i) k[i] = u[i] * f, dkv[i] = (du[i] * f + u[i] * df) / len;
  const double kk = dot(k, k);
  if (!(kk > 1e-24)) {
    Copy(dkv, dk);  // at a flat point the curvature grows along its rate
    return true;
  }
  const double along = dot(k, dkv) / kk;
  for (int i = 0; i < 3; ++i) dk[i] = along * k[i];
  return true;
}

// The given uv is the point to evaluate, or the start value handed to em76b when near is set. Only
// the normal is turned to the face's side; du and dv stay those of the surface.
bool SurfaceAt(tag_t face, const double* near, const double uv[2], EVM_surf_eval_data_s* out, double uv_out[2]) {
  const int kernel = KernelFace(face);
  SURF* surf = kernel ? EVC_surface_of_kernel_tag(kernel) : (face ? evsrfu_01(face) : nullptr);
  if (!surf) return false;
  double p[2] = {uv[0], uv[1]};
  bool ok = !near || em76b(surf, near, p) == 0;
  ok = ok && evsrfe(surf, p[0], p[1], 2, out) == 0 && Finite(out->point, 3);
  evsrff(surf);
  if (!ok) return false;
  // The face's own side.
  int oriented = 0;
  logical sense = true;
  if (kernel && VX_FACE_ask_oriented_surf(kernel, &oriented, &sense) == 0 && !sense)
    for (double& n : out->normal) n = -n;
  if (uv_out) uv_out[0] = p[0], uv_out[1] = p[1];
  return true;
}

// A surface with an empty range in either direction gives false and leaves uv untouched. A u range
// of 0 to 6 at 0.5 gives u = 3.
bool SurfaceParametersAt(tag_t face, const double normalised[2], double uv[2]) {
  const int kernel = KernelFace(face);
  SURF* surf = kernel ? EVC_surface_of_kernel_tag(kernel) : (face ? evsrfu_01(face) : nullptr);
  if (!surf) return false;
  const bool ranged = surf->u_range[1] > surf->u_range[0] && surf->v_range[1] > surf->v_range[0];
  if (ranged) {
    uv[0] = surf->u_range[0] + (surf->u_range[1] - surf->u_range[0]) * normalised[0];
    uv[1] = surf->v_range[0] + (surf->v_range[1] - surf->v_range[0]) * normalised[1];
  }
  evsrff(surf);
  return ranged;
}

bool SectionVector(tag_t section, double v[3]) {
  double p[3], d[3];
  if (DIRR_is_dirr(section) && DIRR_ask_direction(section, d) == 0) return unit(d, kZeroLength, v);
  if (PlanarData(section, p, d) || LinearData(section, p, d)) return unit(d, kZeroLength, v);
  return false;
}

bool SurfaceTangentDirection(const EVM_surf_eval_data_s& e, int kind, const double* section, double t[3],
                             double step[2]) {
  double w[3];
  if (kind == 0) {
    Copy(e.du, w);
  } else if (kind == 1) {
    Copy(e.dv, w);
  } else {
    if (!section) return false;
    // The sign of this direction follows e.normal, so it turns round with the face's side.
    cross(section, e.normal, w);
  }
  if (!unit(w, kZeroLength, t)) return false;
  // Parameter step of the unit tangent: t = a du + b dv.
  const double E = dot(e.du, e.du), F = dot(e.du, e.dv), G = dot(e.dv, e.dv);
  // Solves t = a du + b dv by its products with du and dv. For du = (2,0,0), dv = (0,3,0) and kind
  // 0, E = 4, G = 9, det = 36 and tu = 2, so the step is (0.5, 0). Parallel or vanishing
  // derivatives make det zero and have no answer.
  const double det = E * G - F * F;
  if (!(std::fabs(det) > 1e-20)) return false;
  const double tu = dot(t, e.du), tv = dot(t, e.dv);
  step[0] = (G * tu - F * tv) / det;
  step[1] = (E * tv - F * tu) / det;
  return true;
}

// The second fundamental form over the first. Scaling the step cancels out, the sign follows
// e.normal, and a zero step gives 0.
double NormalCurvature(const EVM_surf_eval_data_s& e, const double step[2]) {
  const double a = step[0], b = step[1];
  double w[3];
  for (int i = 0; i < 3; ++i) w[i] = a * e.du[i] + b * e.dv[i];
  const double I = dot(w, w);
  const double II = a * a * dot(e.duu, e.normal) + 2 * a * b * dot(e.duv, e.normal) + b * b * dot(e.dvv, e.normal);
  return I > 0 ? II / I : 0.0;
}

}  // namespace Shapes
}  // namespace Vorn
