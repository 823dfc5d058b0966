// Single-measure radius, lengths and the ruler of a measure record.

#include <cmath>

#include "docutil/px.h"
#include "document/es.h"
#include "document/part.h"
#include "document/rm.h"
#include "foundry/errors.h"
#include "measure/measure_units.h"
#include "measure/single_measure.h"
#include "measure_single_internal.h"
#include "numerics/vec3.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "shapes/dirr.h"
#include "shapes/point.h"
#include "shapes/scalar.h"
#include "vxengine/vx.h"

using namespace Vorn::Measure;
namespace M = Vorn::Math;

namespace {

constexpr int kRulerSolid = 70, kRulerComponent = 63;

// Centre and a point of a kernel circle, kernel units.
int CircleOf(int curve, double centre[3], double point[3]) {
  VX_INTERVAL_s iv{};
  if (int code = VX_CURVE_ask_interval(curve, &iv)) return code;
  VX_VECTOR_s p[3];
  if (int code = VX_CURVE_eval(curve, 0.5 * (iv.low + iv.high), 2, p)) return code;
  const double d1[3] = {p[1].x, p[1].y, p[1].z}, d2[3] = {p[2].x, p[2].y, p[2].z};
  double c[3], towards[3];
  M::cross(d1, d2, c);
  const double k = M::length(c), s = M::length(d1);
  if (!(k > 1e-30)) return 1;
  const double r = s * s * s / k;
  // The centre lies along the principal normal: d2 less its part along d1.
  double t[3] = {0, 0, 0};
  if (!M::unit(d1, 1e-30, t)) return 1;
  M::add_scaled(d2, -M::dot(d2, t), t, towards);
  if (!M::unit(towards, 1e-30, towards)) return 1;
  point[0] = p[0].x, point[1] = p[0].y, point[2] = p[0].z;
  M::add_scaled(point, r, towards, centre);
  return 0;
}

}  // namespace

extern "C" {

int JAUTL_SINGLE_MEASURE_ask_radius(tag_t object, bool, double centre[3], double point[3]) {
  g_approximate = false;
  int type = 0, subtype = 0;
  if (!object || RM_ask_entity_type_and_subtype(object, &type, &subtype) != 0) return 1;
  const double s = PartToKernel();
  if (type == kRulerSolid) {
    const int k = static_cast<int>(ES_solid_ask_kernvex_tag(object));
    int code = 1;
    double kc[3], kp[3];
    const int raised = Vorn::Error::KernelCode([&] {
      if (subtype == RM_solid_face) {
        int surf = 0, cls = 0;
        if (VX_FACE_ask_surf(k, &surf) != 0 || VX_ENTITY_ask_class(surf, &cls) != 0 || cls != VX_CLASS_cyl) return 0;
        VX_CYL_sf_s cyl{};
        if (int c = VX_CYL_ask(surf, &cyl)) return c;
        // The face point nearest the axis point, and the centre below it.
        const VX_VECTOR_s axis = cyl.basis_set.location;
        VX_range_1_r_s r{};
        int found = 0;
        if (int c = VX_TOPOL_range_vector(k, &axis, nullptr, &found, &r)) return c;
        if (found != VX_range_result_found_c) return 0;
        kp[0] = r.end.vector.x, kp[1] = r.end.vector.y, kp[2] = r.end.vector.z;
        const double a[3] = {axis.x, axis.y, axis.z}, d[3] = {cyl.basis_set.axis.x, cyl.basis_set.axis.y,
                                                              cyl.basis_set.axis.z};
        double v[3];
        M::difference(kp, a, v);
        M::add_scaled(a, M::dot(v, d) / M::dot(d, d), d, kc);
        code = 0;
        return 0;
      }
      if (subtype == RM_solid_edge) {
        int curve = 0, cls = 0;
        if (VX_EDGE_ask_curve(k, &curve) != 0 || !curve || VX_ENTITY_ask_class(curve, &cls) != 0 ||
            cls != VX_CLASS_circle)
          return 0;
        code = CircleOf(curve, kc, kp);
      }
      return 0;
    });
    if (raised) return raised;
    if (code) return code;
    for (int i = 0; i < 3; ++i) centre[i] = kc[i] / s, point[i] = kp[i] / s;
    return 0;
  }
  OZ_CURVE_struct_s* c = EVC_initialize(object);
  if (!c) return 1;
  const bool arc = c->type == 5;
  if (arc) {
    const auto* a = static_cast<const EVC_arc_s*>(c->data);
    double out[3];
    evcrve(c, 0, c->range[0] + 0.5 * c->range[1], out);
    M::copy(a->centre, centre);
    M::copy(out, point);
  }
  EVC_free(c);
  return arc ? 0 : 1;
}

int JAUTL_SINGLE_MEASURE_ask_arc_length(tag_t object, tag_t from_unit, tag_t to_unit, bool, double* length,
                                        bool* approximate) {
  *length = 0.0;
  *approximate = false;
  const double s = PartToKernel();
  double kernel = 0.0;
  const int code = Vorn::Error::KernelCode([&] {
    if (RM_ask_entity_type(object) == kRulerSolid) {
      const int k = static_cast<int>(ES_solid_ask_kernvex_tag(object));
      const VX_TOPOL_eval_mass_props_o_s options = VX_TOPOL_eval_mass_props_o_m;
      VX_mass_props_r_s props{};
      if (int c = VX_TOPOL_eval_mass_props(1, &k, 0.99, &options, &props)) return c;
      kernel = props.amount;
      return 0;
    }
    const Vorn::ScratchEntity curve(pxcvpr(object));
    if (!curve) return 1;
    VX_INTERVAL_s iv{};
    if (int c = VX_CURVE_ask_interval(curve.get(), &iv)) return c;
    return VX_CURVE_find_length(curve.get(), iv, &kernel);
  });
  if (code) return code;
  *length = JAUTL_GENERIC_MEASURE_convert_units(false, from_unit, to_unit, kernel / s);
  return 0;
}

double JAUTL_SINGLE_MEASURE_compute_total_arc_length(DLOG__ja_data_t* data) {
  g_approximate = false;
  if (!data->unit) data->unit = UNIT_ask_default_unit_type_for_measure(UNIT_MEASURE_length);
  const tag_t base = JAUTL_GENERIC_MEASURE_ask_base_unit(UNIT_MEASURE_length);
  double total = 0.0;
  for (int i = 0; i < data->n_objects; ++i) {
    double l = 0.0;
    bool approximate = false;
    if (JAUTL_SINGLE_MEASURE_ask_arc_length(data->object_list[i], base, data->unit, data->exact, &l, &approximate) ==
        0)
      total += l;
    g_approximate = g_approximate || approximate;
  }
  return total;
}

int JAUTL_SINGLE_MEASURE_setup_ruler(DLOG__ja_data_t* data, bool compute, double ruler[9], const double direction[3]) {
  double* r0 = ruler;
  double* r1 = ruler + 3;
  double* r2 = ruler + 6;
  auto plain = [&] {
    M::copy(data->point[0], r0);
    M::copy(data->point[1], r1);
    M::copy(data->point[1], r2);
    if (data->mode == 0) g_approximate = false;
  };
  if (!compute) {
    plain();
    return 0;
  }
  int status = 0;
  if (data->form == 4) {
    double centre[3], point[3];
    status = JAUTL_SINGLE_MEASURE_ask_radius(data->object[0], data->exact, centre, point);
    if (status == 0) {
      M::copy(point, r0);
      M::copy(centre, r1);
      M::copy(centre, r2);
    }
    return status;
  }
  if (data->point_type[0] == 2 || data->point_type[1] == 2) {
    const tag_t o1 = data->point_type[0] == 1 ? 0 : data->object[0];
    const tag_t o2 = data->point_type[1] == 1 ? 0 : data->object[1];
    const bool component = RM_ask_entity_type(o1) == kRulerComponent || RM_ask_entity_type(o2) == kRulerComponent;
    const double* p1 = data->point_type[0] == 1 ? data->point[0] : nullptr;
    const double* p2 = data->point_type[1] == 1 ? data->point[1] : nullptr;
    switch (data->mode) {
      case 2:
        p1 = component ? nullptr : data->point[0];
        p2 = component ? nullptr : data->point[1];
        [[fallthrough]];
      case 1:
        if (component) p1 = p2 = nullptr;
        status = JAUTL_SINGLE_MEASURE_ask_minimum_dist(o1, p1, o2, p2, data->exact, r0, r1);
        break;
      case 4:
      case 5:
        status = JAUTL_SINGLE_MEASURE_ask_clearance_dist(data->mode == 4 ? 1 : 2, o1, p1, o2, p2, data->exact,
                                                         direction, r0, r1);
        g_approximate = !data->exact;
        break;
      case 3: {
        if (RM_ask_entity_type(o1) == kRulerSolid || RM_ask_entity_type(o2) == kRulerSolid) g_approximate = !data->exact;
        status = JAUTL_SINGLE_MEASURE_ask_maximum_dist(o1, data->point[0], nullptr, o2, data->point[1], nullptr,
                                                       data->exact, r0, r1);
        break;
      }
      default:
        plain();
        break;
    }
    M::copy(r1, r2);
  } else {
    plain();
  }
  if (data->form == 2) {
    M::copy(data->screen_point[0], r0);
    M::copy(data->screen_point[1], r1);
    M::copy(data->screen_point[1], r2);
  }
  if (data->form == 1) {
    double v[3], moved[3];
    M::difference(r1, r0, v);
    M::add_scaled(r0, M::dot(v, direction), direction, moved);
    M::copy(r1, r2);
    M::copy(moved, r1);
  }
  return status;
}

double JAUTL_SINGLE_MEASURE_ruler_length(const double ruler[9], bool is_angle, tag_t from_unit, tag_t to_unit) {
  return JAUTL_GENERIC_MEASURE_convert_units(is_angle, from_unit, to_unit, M::distance(ruler, ruler + 3));
}

double JAUTL_SINGLE_MEASURE_get_distance_and_ruler(DLOG__ja_data_t* data, double ruler[9], double direction[3]) {
  direction[0] = direction[1] = 0.0;
  direction[2] = 1.0;
  if (data->object[2] && data->point_type[2] == 4) {
    double v[3];
    if (DIRR_ask_direction(data->object[2], v) == 0 && M::unit(v, 1e-10, v)) M::copy(v, direction);
  }
  JAUTL_SINGLE_MEASURE_setup_ruler(data, true, ruler, direction);
  if (!data->unit) data->unit = UNIT_ask_default_unit_type_for_measure(UNIT_MEASURE_length);
  return JAUTL_SINGLE_MEASURE_ruler_length(ruler, false, JAUTL_GENERIC_MEASURE_ask_base_unit(UNIT_MEASURE_length),
                                           data->unit);
}

double JAUTL_SINGLE_MEASURE_get_distance(DLOG__ja_data_t* data) {
  double ruler[9], direction[3];
  return JAUTL_SINGLE_MEASURE_get_distance_and_ruler(data, ruler, direction);
}

tag_t JAUTL_SINGLE_MEASURE_create_smart_point(tag_t part, const double point[3]) {
  tag_t scalars[3];
  for (int i = 0; i < 3; ++i) scalars[i] = SCALAR_create_double(part, 1, point[i], 0);
  return POINT_create_three_scalars(part, 1, scalars);
}

}  // extern "C"
