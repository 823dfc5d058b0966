// The blend's output curve: a cubic in the cylinder's parameter space from
// contact point to contact point, its image on the cylinder, an exact arc
// when that image is a planar arc, and the location expressions afterwards.

#include <cmath>

#include "curves/blend/blend_steps.h"
#include "document/es.h"
#include "document/es_curves.h"
#include "document/exp.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/update.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "numerics/lsfit.h"
#include "numerics/vec.h"
#include "numerics/vec3.h"
#include "reckon/bcurve.h"
#include "reckon/cos.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "reckon/planarity.h"
#include "reckon/surface.h"
#include "shapes/arcui.h"
#include "shapes/bcurve_general.h"
#include "shapes/curve_entities.h"
#include "shapes/dplane.h"


namespace {

using blend::Services;
using BlendSurfaceRecord = Vorn::Owned<SURF, evsrff>;

// Control never comes back from here, and callers count on that: they use pointers right after a
// failed test without another guard. The text goes through "%s", so a percent sign in it is
// printed as it stands.
[[noreturn]] void RaiseOut(int code, const char* text) {
  ERROR_raise("ModlCurve_CircularBlendCurveServices", __LINE__, code, "%s", text);
}

// The surface record of the blend cylinder's face.
SURF* CylinderSurface(Services* s, int* code) {
  // The caller owns the returned record, and both callers wrap it in BlendSurfaceRecord at once. A
  // null record can come with a zero code, which is why they fall back to 674301.
  const int face = blend::ExtractCylinderFace(static_cast<int>(s->m_kernvexCylinder));
  SURF* surface = nullptr;
  *code = kfp_srf(face, &surface, s->m_distanceTolerance);
  return surface;
}

// Expresses the space direction T in the surface's (u, v) directions by solving the normal
// equations of x0*du + x1*dv = T, so any part of T normal to the surface drops out. With du of
// length 5, dv of length 1, both perpendicular, and T = 0.6 along du's direction plus 0.8 along
// dv, a = {25, 0, 0, 1} and b = {3, 0.8}. That gives x = {0.12, 0.8}, scaled to about {0.148,
// 0.989}.
void ParametricTangent(const double T[3], const EVM_surf_eval_data_s& d, double out[2]) {
  const double a[4] = {Vorn::Math::dot(d.du, d.du), Vorn::Math::dot(d.du, d.dv), Vorn::Math::dot(d.du, d.dv),
                       Vorn::Math::dot(d.dv, d.dv)};
  const double b[2] = {Vorn::Math::dot(d.du, T), Vorn::Math::dot(d.dv, T)};
  double x[2];
  if (SOLVE_lu_solver(2, a, 1, b, x) != 0)
    RaiseOut(674321, "Function SOLVE_lu_solver() returned error. Singular A matrix in GetParametricTangent ");
  // A T normal to the surface leaves no direction to scale. The zero result then puts the inner
  // control point on its end point instead of stopping the blend.
  if (VEC2_unitize(x, 1e-10, nullptr, out) != 0) out[0] = out[1] = 0.0;
}

// An inner control point must stay inside the face's parameter box.
void ClipCheck(const SURF* surface, const double q[2], const char* which) {
  const double tol = 1e-9;
  // A range whose upper bound is not above its lower one counts as unlimited in that direction.
  // Nothing is moved into the box; a point outside it raises 674320.
  const bool uIn = surface->u_range[1] <= surface->u_range[0] ||
                   (q[0] >= surface->u_range[0] - tol && q[0] <= surface->u_range[1] + tol);
  const bool vIn = surface->v_range[1] <= surface->v_range[0] ||
                   (q[1] >= surface->v_range[0] - tol && q[1] <= surface->v_range[1] + tol);
  if (!uIn || !vIn)
    ERROR_raise("ModlCurve_CircularBlendCurveServices", __LINE__, 674320,
                "Control point %s is outside the parametric range of the cylindrical surface", which);
}

// When the current entity is alive it keeps its tag and only takes over the new data, so whatever
// refers to that tag stays valid. The fresh entity is then surplus. Without a live entity the
// attribute takes the fresh tag itself.
void Store(Services* s, Vorn::OM::AttributeId id, tag_t current, tag_t fresh) {
  if (current && RM_is_entity(current)) {
    RM_replace_object_data(current, fresh);
    UPDATE_log_entity_to_delete(fresh);
  } else {
    OM_set_tag(s, id, fresh);
  }
}

// A failure that ends by the house rule is reported and the spline stays.
void ConvertSplineToArc(Services* s, tag_t curve) {
  Vorn::Error::report_and_continue("ModlCurve_CircularBlendCurveServices", __LINE__, [&] {
    const Vorn::CurveRecord cHeld(evcrvu(curve));
    OZ_CURVE_struct_s* c = cHeld.get();
    if (!c) return;
    double origin[3], normal[3], lim[2], first[3], last[3], middle[3];
    // Planarity is judged at a fifth of the distance tolerance, for example 0.002 for a tolerance
    // of 0.01.
    const int kind = EVC_classify_curve_plane(c, 0.2 * s->m_distanceTolerance, origin, normal);
    evcrvp(c, lim);
    evcrve(c, 0, lim[0], first);
    evcrve(c, 0, lim[1], last);
    evcrve(c, 0, 0.5 * (lim[0] + lim[1]), middle);
    double n[3] = {0, 0, 1};
    if (s->m_planeTag) DPLANE_ask_direction(s->m_planeTag, n);
    // A planar image is not enough: its normal must also lie within half a degree of the datum
    // plane's direction, or of +Z when there is no plane.
    if (kind != EVC_PLANE_planar || !VEC3_is_parallel(normal, n, std::sin(0.5 * M_PI / 180.0))) return;
    double m[9], values[6];
    if (ARCUI_ask_arc_three_points(first, last, middle, m, values) != 0 || values[5] <= 1e-10) return;
    tag_t matrix = 0, arc = 0;
    if (ES_create_matrix_in_part(CONTEXT_ask_work_part(), m, &matrix) != 0) return;
    ES_create_arc_in_part_condemn(CONTEXT_ask_work_part(), values, matrix, &arc);
    // The matrix is deleted before the arc is tested, so it goes away on the failing path too.
    OM_delete_object(TAG_ask_pointer_of_tag(matrix));
    if (!arc) return;
    double a[3], b[3];
    em20(arc, a, b);
    // The arc may run the other way round. It is reversed when its first end is not at the
    // spline's start, so the curve's direction survives the exchange.
    if (Vorn::Math::distance(a, first) >= s->m_distanceTolerance - 1e-10) CURVE_reverse(arc);
    // The spline's tag stays and takes the arc's data, so the caller goes on with the same tag
    // whether or not a conversion took place.
    RM_replace_object_data(curve, arc);
    UPDATE_log_entity_to_delete(arc);
  });
}

void EditValue(Vorn::OM::Object* expression, double value) {
  if (expression)
    EXP_edit_exp(0, static_cast<EXP_expression_t*>(expression), EXP_format_value(value));
}

}  // namespace

namespace blend {

// Needs the contact point derivatives, tangent signs and cylinder to be set. Each derivative array
// holds the point in entries 0 to 2 and the first derivative from entry 3.
void CreatePSCurve(Services* s) {
  int code = 0;
  const BlendSurfaceRecord held(CylinderSurface(s, &code));
  SURF* surface = held.get();
  if (!surface) RaiseOut(code ? code : 674301, "SURF_DATA_STRUCT can not be computed for the cylindrical surface");
  const double* P1 = s->m_derivativesAtContactPointCurve1;
  const double* P2 = s->m_derivativesAtContactPointCurve2;
  double T1[3], T2[3];
  VEC3_unitize(P1 + 3, 1e-10, nullptr, T1);
  VEC3_unitize(P2 + 3, 1e-10, nullptr, T2);
  for (int k = 0; k < 3; ++k) T1[k] *= s->m_signTangent1, T2[k] *= s->m_signTangent2;
  double q0[2], q4[2];
  em76b(surface, P1, q0);
  em76b(surface, P2, q4);
  EVM_surf_eval_data_s d1{}, d2{};
  evsrfe(surface, q0[0], q0[1], 1, &d1);
  evsrfe(surface, q4[0], q4[1], 1, &d2);
  double t1[2], t2[2];
  ParametricTangent(T1, d1, t1);
  ParametricTangent(T2, d2, t2);
  const double d = std::hypot(q0[0] - q4[0], q0[1] - q4[1]);
  double q1[2], q3[2], q2[2];
  for (int k = 0; k < 2; ++k) {
    // The handle length grows with the parameter distance between the contact points: d = 2 and an
    // influence of 1 move Q1 by 0.2. Both offsets are added, so the sign applied to each tangent
    // decides which way its handle points.
    q1[k] = q0[k] + 0.1 * d * s->m_tangentInfluenceCurve1 * t1[k];
    q3[k] = q4[k] + 0.1 * d * s->m_tangentInfluenceCurve2 * t2[k];
    q2[k] = 0.5 * (q1[k] + q3[k]);
  }
  // Q2 needs no check, since it is the midpoint of Q1 and Q3 and the box is convex.
  ClipCheck(surface, q1, "Q1");
  ClipCheck(surface, q3, "Q3");
  // The curve data takes the arrays.
  Vorn::PoolArray<double> knots(static_cast<double*>(SM_alloc(9 * sizeof(double))));
  Vorn::PoolArray<double> poles(static_cast<double*>(SM_alloc(20 * sizeof(double))));
  // Order 4 plus 5 poles gives 9 knots. The fourfold end knots make the curve start at Q0 and end
  // at Q4, tangent to the handles; the single knot at 0.5 joins two cubic pieces.
  const double k[9] = {0, 0, 0, 0, 0.5, 1, 1, 1, 1};
  const double* q[5] = {q0, q1, q2, q3, q4};
  for (int i = 0; i < 9; ++i) knots[i] = k[i];
  for (int i = 0; i < 5; ++i) {
    poles[4 * i] = q[i][0];
    poles[4 * i + 1] = q[i][1];
    poles[4 * i + 2] = 0.0;
    poles[4 * i + 3] = 1.0;
  }
  BCURVE_DATA* data = BCEV_from_nurb(4, 5, knots.get(), poles.get());
  if (!data) RaiseOut(674301, "PScurve not created. , Error from ModlCurve::CircularBlendCurveServices::CreatePSCurve.");
  // Ownership is given up only after the curve data exists; until then the holders still own both
  // arrays.
  knots.release();
  poles.release();
  const tag_t curve = SPLINE__create(0, data);
  ev0952(data);
  if (!curve)
    RaiseOut(674301, "PScurve not created. , Error from ModlCurve::CircularBlendCurveServices::CreatePSCurve.");
  RM_condemn_entity(curve);
  Store(s, Services::m_pSCurveAttId, s->m_pSCurve, curve);
}

void CreateMSCurve(Services* s) {
  if (!s->m_pSCurve)
    RaiseOut(674301, "PScurve not created. , Error from ModlCurve::CircularBlendCurveServices::CreateMSCurve.");
  int code = 0;
  BlendSurfaceRecord surface(CylinderSurface(s, &code));
  const Vorn::CurveRecord pcurveHeld(evcrvu(s->m_pSCurve));
  OZ_CURVE_struct_s* pcurve = pcurveHeld.get();
  if (code || !surface || !pcurve) {
    RaiseOut(code ? code : 674301,
             "SURF_DATA_STRUCT can not be computed for the cylindrical surface, Error from "
             "ModlCurve::CircularBlendCurveServices::CreateMSCurve.");
  }
  const double tolerances[2] = {s->m_distanceTolerance, 0.0};
  // The fitter's method number is one higher than the stored one. Only stored method 2 passes
  // limits: degree 5 and 4 segments give {3, 5, 4}, while other methods leave both at zero.
  int options[3] = {s->m_curveFitMethod + 1, 0, 0};
  if (s->m_curveFitMethod == 2) {
    options[1] = s->m_curveFitMaximumDegree;
    options[2] = s->m_curveFitMaximumSegment;
  }
  int error = 0;
  BCURVE_DATA* fitted = bc_create_cos(pcurve, surface.get(), tolerances, options, &error, nullptr);
  surface.reset();
  if (error || !fitted) {
    ev0952(fitted);
    RaiseOut(674300, "MS curve could not be created, Error from ModlCurve::CircularBlendCurveServices::CreateMSCurve.");
  }
  const tag_t curve = SPLINE__create(0, fitted);
  ev0952(fitted);
  if (!curve)
    RaiseOut(674300, "MS curve could not be created, Error from ModlCurve::CircularBlendCurveServices::CreateMSCurve.");
  // Runs before the curve is stored, so an existing output curve receives the arc's data directly
  // when the conversion succeeds.
  ConvertSplineToArc(s, curve);
  if (s->m_outputCurve && RM_is_entity(s->m_outputCurve)) {
    RM_replace_object_data(s->m_outputCurve, curve);
    UPDATE_log_entity_to_delete(curve);
  } else {
    s->SetOutputCurve(curve);
  }
}

// Keeps the length and percentage expressions in step with the curve that carries the point. The
// one the user drives is read and the other is written; with a through point both are written. On
// a curve of length 80, a length of 20 gives 25 percent, and 25 percent gives back 20.
void UpdateArclengthExpressions(Services* s) {
  if (s->m_radiusOption == 2) return;
  const double L = CurveLength(s->m_radiusOption == 0 ? s->m_originalCurve1 : s->m_originalCurve2);
  switch (s->m_pointOption) {
    case 2: {
      Vorn::OM::Object* section = s->m_radiusOption == 0 ? s->m_section1 : s->m_section2;
      double p[3], fraction = 0.0;
      // Without a readable point or a path parameter, both expressions keep their former values.
      if (!s->m_point || ES_ask_coordinates_of_point(s->m_point, p) != 0 || !PathParameterOf(section, p, &fraction))
        return;
      EditValue(s->m_pointLocationArclength, fraction * L);
      EditValue(s->m_pointLocationPercentArclength, fraction * 100.0);
      break;
    }
    case 0:
      // A curve of practically no length yields 0 rather than a division by zero.
      EditValue(s->m_pointLocationPercentArclength, L > 1e-10 ? ValueOf(s->m_pointLocationArclength) / L * 100.0 : 0.0);
      break;
    default:
      EditValue(s->m_pointLocationArclength, L > 1e-10 ? ValueOf(s->m_pointLocationPercentArclength) * L * 0.01 : 0.0);
      break;
  }
}

}  // namespace blend
