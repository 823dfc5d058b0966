// Plane surfaces from part-unit data and model curves of kernel curves.

#include <cmath>

#include "docutil/px.h"
#include "document/es.h"
#include "document/part.h"
#include "document/rm.h"
#include "foundry/om.h"
#include "kernel_class.h"
#include "numerics/scale.h"
#include "reckon/bcurve.h"
#include "reckon/bcurve_ops.h"
#include "reckon/entity.h"
#include "reckon/law_fit.h"
#include "numerics/vec.h"
#include "vxengine/vx.h"

namespace {

// Samples per curve when testing straightness; a curve that bends between
// samples is not straight anyway, since its control shape would show it.
constexpr int kSamples = 16;

bool is_curve_class(int cls) { return cls >= 3001 && cls <= 3009; }

// Largest distance (kernel units) of the samples from the chord of the ends.
double chord_deviation(int curve, const VX_INTERVAL_s& interval, VX_VECTOR_s* start, VX_VECTOR_s* end) {
  VX_CURVE_eval(curve, interval.low, 0, start);
  VX_CURVE_eval(curve, interval.high, 0, end);
  // Coincident ends, as on a closed curve, leave no chord to measure from. The infinite result
  // exceeds any finite tolerance, so pxtccu does not turn such a curve into a line.
  if (h301(&start->x, &end->x) == 0.0) return INFINITY;
  const double d[3] = {end->x - start->x, end->y - start->y, end->z - start->z};
  double worst = 0.0;
  for (int i = 1; i < kSamples; ++i) {
    // The ends lie on the chord, so i runs from 1 to 15: an interval of 0 to 8 is sampled at 0.5,
    // 1.0 and so on up to 7.5.
    const double t = interval.low + (interval.high - interval.low) * i / kSamples;
    VX_VECTOR_s p{};
    VX_CURVE_eval(curve, t, 0, &p);
    double foot[3];
    h431(&p.x, &start->x, d, foot);
    worst = std::fmax(worst, h301(&p.x, foot));
  }
  return worst;
}

}  // namespace

extern "C" {

// Takes the point in part units and a normal of any length that can be unitized; a normal that
// cannot be gives VX_ERROR_bad_value and leaves *surface 0.
int pxplsu(const double point[3], const double normal[3], int* surface) {
  if (!surface || !point || !normal) return VX_ERROR_bad_value;
  *surface = 0;
  double unit[3];
  if (VEC3_unitize(normal, 0.0, nullptr, unit) != 0) return VX_ERROR_bad_value;
  VX_PLANE_sf_s sf{};
  sf.basis_set.location = {point[0] * pxsfac[0], point[1] * pxsfac[0], point[2] * pxsfac[0]};
  sf.basis_set.axis = {unit[0], unit[1], unit[2]};
  sf.basis_set.ref_direction = {0.0, 0.0, 0.0};
  return VX_PLANE_create(&sf, surface);
}

// Makes a line entity when the curve strays from its chord by no more than tolerance, otherwise a
// spline entity. The spline carries the tag of kernel_curve itself, not of a copy, so the caller
// must not delete the kernel curve after that outcome. The line is built from the two end points
// alone.
void pxtccu(int kernel_curve, double tolerance, tag_t* curve, int* status) {
  *curve = 0;
  *status = 0;
  if (!is_curve_class(docutil_detail::live_kernel_class(kernel_curve))) {
    *status = VX_ERROR_wrong_class;
    return;
  }
  VX_INTERVAL_s interval{};
  if ((*status = VX_CURVE_ask_interval(kernel_curve, &interval)) != 0) return;
  VX_VECTOR_s a{}, b{};
  // Measured in kernel units, then scaled, so that tolerance is compared in part units.
  const double deviation = chord_deviation(kernel_curve, interval, &a, &b) * pxsfac[1];
  const tag_t part = CONTEXT_ask_work_part();
  if (deviation <= tolerance) {
    const double ends[6] = {a.x * pxsfac[1], a.y * pxsfac[1], a.z * pxsfac[1],
                            b.x * pxsfac[1], b.y * pxsfac[1], b.z * pxsfac[1]};
    *status = ES_create_line_in_part(part, ends, curve);
    if (*status != 0) *curve = 0;
    return;
  }
  tag_t entity = 0;
  if ((*status = RM_create_entity(RM_type_spline, 0, &entity)) != 0) return;
  OM_set_tag(RM_ask_entity_of_tag(entity, 0), Vorn::RM_entity::kernelTagAttId, static_cast<tag_t>(kernel_curve));
  *curve = entity;
}

// Attaches the kernel curve as pxtccu does but without the straightness test, so a straight curve
// becomes a spline entity too.
tag_t PX_create_curve_from_kernvex(int kernel_curve) {
  if (!is_curve_class(docutil_detail::live_kernel_class(kernel_curve))) return 0;
  tag_t entity = 0;
  if (RM_create_entity(RM_type_spline, 0, &entity) != 0) return 0;
  OM_set_tag(RM_ask_entity_of_tag(entity, 0), Vorn::RM_entity::kernelTagAttId, static_cast<tag_t>(kernel_curve));
  return entity;
}

// Gives the caller a new kernel curve and, when asked, its start point in ends[0] to ends[2] and
// its end point in ends[3] to ends[5]. Status starts at 1 and becomes 0 only at the end, so an
// early return reports failure with *curve still 0.
void pxcub1(const OZ_CURVE_struct_s* record, int* curve, double ends[6], int* status) {
  if (curve) *curve = 0;
  if (status) *status = 1;
  if (!record || !curve) return;
  int failed = 0;
  // Freed also when the kernel call raises.
  Vorn::BCurveData data(em0960(record, 1, &failed));
  int made = 0;
  const int code = data.get() && !failed ? kfp_bcurve_to_kernel(data.get(), &made) : 1;
  data.reset();
  if (code != 0 || made == 0) return;
  double limits[2];
  if (ends && (evcrvp(record, limits) != 0 || evcrve(record, 0, limits[0], ends) != 0 ||
               evcrve(record, 0, limits[1], ends + 3) != 0)) {
    // The caller sees 0 on this path and could not delete the curve, so it has to go here.
    VX_ENTITY_delete(1, &made);
    return;
  }
  *curve = made;
  if (status) *status = 0;
}

// The record is needed only for the conversion and is released whether or not that worked.
int pxcvpr(tag_t curve) {
  OZ_CURVE_struct_s* record = curve ? evcrvu(curve) : nullptr;
  if (!record) return 0;
  int made = 0, status = 1;
  pxcub1(record, &made, nullptr, &status);
  evcrvf(record);
  return status == 0 ? made : 0;
}

void pxebul(int* scratch) {
  if (scratch) *scratch = 0;
}

}  // extern "C"
