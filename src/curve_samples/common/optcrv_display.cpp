// Temporary display of vectors, points, side vectors of samples and curves,
// for looking at the toolkit's data while debugging.

#include "curve_samples/common/optcrv_internal.h"
#include "document/es.h"
#include "numerics/arcvec.h"
#include "curve_samples/optcrv_queries.h"
#include "numerics/layouts.h"
#include "reckon/curve_frame.h"
#include "reckon/entity.h"
#include "visual/flush.h"
#include "visual/temp_display.h"

using namespace optcrv;
using namespace Vorn::Math;

namespace {

void vector_from(const double point[3], const double vector[3], int colour) {
  const DSS_TEMP_view_spec_t view = DSS_TEMP_get_view_spec_from_arg(0, -1);
  double line[6];
  copy(point, line);
  sum(point, vector, line + 3);
  DSS_TEMP_display_polyline(view.option, colour, 2, line, 0, 2, 1);
}

const Vector3* side_vectors(const curvsamp_s* s, int which) {
  const Vector3* v = s ? (which == 1 ? s->side_info_1 : s->side_info_2) : nullptr;
  if (!v) OPTCRV_RAISE("The side info requested are not available.");
  return v;
}

void side_info(curvsamp_s* s, int which, const double* matrix, char transpose, double factor, int colour) {
  const Vector3* v = side_vectors(s, which);
  // The matrix is a row-vector motion, or ('l') a placement.
  const Vorn::Math::RowMotion motion = !matrix            ? Vorn::Math::RowMotion::identity()
                                       : transpose == 'l' ? Vorn::Math::Placement::of(matrix).motion()
                                                          : Vorn::Math::RowMotion::of(matrix);
  for (int i = s->first; i <= s->last; ++i) {
    double p[3], d[3];
    copy(xyz(s->points[i]), p);
    copy(xyz(v[i]), d);
    if (matrix) {
      motion.apply_point(p, p);
      ARC_SPLINE_transform_vec_3d(xyz(v[i]), motion.m, 1, d);
    }
    scale(d, factor, d);
    vector_from(p, d, colour);
  }
  cg009();
}

}  // namespace

extern "C" {

void OPTCRV_display_3d_vec(const double point[3], const double vector[3], int colour) {
  vector_from(point, vector, colour);
  cg009();
}

void OPTCRV_display_3d_pt(const double point[3], int kind, int colour) {
  if (kind == 0) {
    DSS_TEMP_display_markers(-1, 1, colour, 4, 1, point);
    cg009();
  } else if (kind == 1) {
    const double z[3] = {0, 0, 1};
    OPTCRV_display_3d_vec(point, z, colour);
  } else if (kind == 2) {
    tag_t entity = 0;
    if (ES_create_point(point, &entity) == 0 && entity != 0) ES_write_color(entity, colour);
  }
}

void OPTCRV_curvsamp_display_side_info_1(curvsamp_s* s, double factor, int colour) {
  side_info(s, 1, nullptr, 0, factor, colour);
}

void OPTCRV_curvsamp_display_side_info_2(curvsamp_s* s, double factor, int colour) {
  side_info(s, 2, nullptr, 0, factor, colour);
}

void OPTCRV_curvsamp_display_side_info_2_x(curvsamp_s* s, const double* matrix, char transpose, double factor,
                                           int colour) {
  side_info(s, 2, matrix, transpose, factor, colour);
}

void OPTCRV_display_curve(tag_t curve_tag, int colour) {
  Curve c(evcrvu(curve_tag));
  if (!c || c.get()->type < 3) return;
  const double tols[2] = {small_distance(), 0.01};
  Curve converted(c.get()->type == OZ_CURVE_BCURVE ? nullptr : EVC_convert_to_bcurve(c.get(), 0, tols));
  OZ_CURVE_struct_s* shown = converted ? converted.get() : c.get();
  DSS_TEMP_display_curves(-1, colour, 1, 0, 2, 1, &shown);
  double lim[2], start[3];
  const double z[3] = {0, 0, 1};
  if (EVC_ask_curve_limits(shown, lim) == 0 && evcrve(shown, 0, lim[0], start) == 0) vector_from(start, z, colour);
  cg009();
}

}  // extern "C"
