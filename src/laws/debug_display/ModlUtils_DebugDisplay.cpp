// Debug display of intermediate geometry.

#include "laws/ModlUtils_DebugDisplay.h"

#include <cmath>
#include <memory>

#include "docshape/modify_surface.h"
#include "document/es.h"
#include "document/part.h"
#include "docutil/curve_entity.h"
#include "docutil/px.h"
#include "foundry/errors.h"
#include "numerics/mtx3.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/bsurface_ops.h"
#include "shapes/daxis.h"
#include "splinework/vx_wrappers.h"
#include "curves/fit/tq_curve_factory.h"
#include "visual/display.h"
#include "visual/temp_display.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace Vorn::ModlUtils {

namespace {

// Makes intermediate points, planes, axes, curves and surfaces visible while a computation runs.
// Most routines create an entity and regenerate its display, skipping the display when creation
// gives no tag. Kernel curves pass through a chain: B-curve, spline object, curve record, then
// entity. Points, planes and axes are scaled by pxsfac[1] on the way, except in
// DebugDisplayTqPoint, which takes its coordinates as they are.
void ToModel(const Math::Point3& p, double out[3]) {
  out[0] = p.x * pxsfac[1];
  out[1] = p.y * pxsfac[1];
  out[2] = p.z * pxsfac[1];
}

void ShowPoint(const double at[3]) {
  tag_t point = 0;
  ES_create_point(at, &point);
  if (point) DSS_REGEN_regen_object(point);
}

}  // namespace

void DebugDisplay::DebugDisplayPoint(const Math::Point3& point) {
  double at[3];
  ToModel(point, at);
  ShowPoint(at);
}

// For points that need no scaling; DisplayBSurfacePoints sends its evaluated points through here.
void DebugDisplay::DebugDisplayTqPoint(const Math::Point3& point) {
  const double at[3] = {point.x, point.y, point.z};
  ShowPoint(at);
}

void DebugDisplay::DebugDisplayPlane(const Math::Point3& origin, const Math::Vector3& normal) {
  double at[3], m[9];
  ToModel(origin, at);
  const double z[3] = {normal.x, normal.y, normal.z};
  // A normal from which no matrix can be built shows nothing.
  if (MTX3_init_z(z, m) != 0) return;
  tag_t plane = 0;
  ES_create_plane(CONTEXT_ask_work_part(), at, m, &plane);
  if (plane) DSS_REGEN_regen_object(plane);
}

void DebugDisplay::DebugDisplayAxis(const Math::Point3& origin, const Math::Vector3& direction) {
  double start[3], end[3];
  ToModel(origin, start);
  // The direction made unit when it is longer than 1e-10, as given otherwise.
  Math::Vector3 d = direction;
  Math::unit(direction, 1e-10, &d);
  // The origin is already scaled, so the length 10 is in the scaled unit: start (1, 2, 3) with
  // direction (0, 0, 5) ends at (1, 2, 13). A direction too short to be made unit is multiplied by
  // 10 as it stands.
  Math::add_scaled(start, 10.0, Math::xyz(d), end);
  const tag_t axis = DAXIS_create_doubles(0, 1, start, end);
  if (!axis) return;
  DAXIS_set_fixed_flag(axis, true);
  es0131(axis);
  DSS_REGEN_regen_object(axis);
}

// Draws a conehead through the temporary display and creates no axis object, unlike
// DebugDisplayAxis.
void DebugDisplay::DebugDisplayTempDisplayAxis(const Math::Point3& origin, const Math::Vector3& direction) {
  double at[3];
  ToModel(origin, at);
  Math::Vector3 d = direction;
  Math::unit(direction, 1e-10, &d);
  const DSS_TEMP_view_spec_t spec = DSS_TEMP_get_view_spec_from_opt(-3);
  DSS_TEMP_display_simple_conehead(&spec, 4, at, Math::xyz(d), 0);
}

void DebugDisplay::DebugDisplayOldBcurve(const BCURVE_DATA* curve) {
  if (!curve) return;
  if (const tag_t entity = k0990c(curve)) DSS_REGEN_regen_object(entity);
}

void DebugDisplay::DebugDisplayNewBcurve(const ModlMath::BSplineCurve& curve) {
  const ModlCurve::TqCurveFactory factory;
  BCURVE_DATA* data = factory.Create(curve);
  DebugDisplayOldBcurve(data);
  // The record goes to ev0952 last, after the entity has been made from it.
  ev0952(data);
}

void DebugDisplay::DebugDisplayVxCurve(int curve) {
  VX_INTERVAL_s interval{};
  if (VX_CURVE_ask_interval(curve, &interval) != 0) return;
  int bcurve = 0;
  logical exact = false;
  // The whole interval is converted, with tolerance 1e-6; a refusal or a zero result shows
  // nothing.
  if (VX_CURVE_make_bcurve(curve, interval, false, false, 1e-6, &bcurve, &exact) != 0 || bcurve == 0) return;
  // The shown entity has a kernel curve of its own: a new B-curve is scratch.
  const ScratchEntity made(bcurve != curve ? bcurve : 0);
  std::unique_ptr<ModlMath::BSplineCurve> spline(ModlMath::BSplineCurveFactory::Create(bcurve));
  if (spline) DebugDisplayNewBcurve(*spline);
}

void DebugDisplay::DebugDisplayVxCurveArray(const std::vector<int>& curves) {
  for (int c : curves)
    if (c != 0) DebugDisplayVxCurve(c);
}

void DebugDisplay::DebugDisplaySurface(const BSURF_DATA* surface) {
  const int body = MODIFYSRF_mk_body_for_bs(surface, 1, 0);
  if (body == 0) return;
  if (const tag_t entity = es7000(body)) DSS_REGEN_regen_object(entity);
}

void DebugDisplay::DisplayBSurfacePoints(const BSURF_DATA* surface) {
  if (!surface) return;
  // The grid spans the parameter range, never past it.
  const double us = surface->knots_u[surface->order_u - 1], ue = surface->knots_u[surface->num_poles_u];
  // The valid range runs from knot order - 1 to knot num_poles: with order 4 and 6 poles, from
  // knots[3] to knots[6] of the ten.
  const double vs = surface->knots_v[surface->order_v - 1], ve = surface->knots_v[surface->num_poles_v];
  ERROR_lprintf("\n ---------------------------------------------- \n ");
  for (int i = 0; i < 50; ++i) {
    ERROR_lprintf("\n");
    for (int j = 0; j < 50; ++j) {
      double p[3] = {0, 0, 0};
      // Dividing by 49 puts the first and last of the 50 steps on the two ends of the range: for a
      // range of 0 to 2, i = 0 gives 0 and i = 49 gives 2.
      ev4300(surface, us + (ue - us) * i / 49.0, vs + (ve - vs) * j / 49.0, 0, p);
      DebugDisplayTqPoint(Math::Point3{p[0], p[1], p[2]});
      ERROR_lprintf(" (%f, %f, %f),", p[0], p[1], p[2]);
    }
  }
}

}  // namespace Vorn::ModlUtils
