// Sectioning: the planes of a run.

#include <cmath>
#include <vector>

#include "curves/intsec.h"
#include "curve_samples/optcrv_utils_plane_cut.h"
#include "docutil/px.h"
#include "foundry/errors.h"
#include "ledger/ki.h"
#include "docutil/crv_spacing.h"
#include "document/es.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/update.h"
#include "foundry/work_lists.h"
#include "numerics/layouts.h"
#include "numerics/mtx3.h"
#include "numerics/plane.h"
#include "numerics/scale.h"
#include "numerics/vec.h"
#include "numerics/vec3.h"
#include "reckon/entity.h"
#include "shapes/dirr.h"
#include "shapes/dirr_axis_queries.h"
#include "visual/temp_display.h"

namespace {

namespace vm = Vorn::Math;

constexpr double kIntsecDegree = 0.01745329251994328;

// Nearest integer, halves away from zero.
long long IntsecNearest(double x) {
  return x >= 0.0 ? static_cast<long long>(std::floor(x + 0.5)) : -static_cast<long long>(std::floor(0.5 - x));
}

// The plane indices of a step between two limits (either order): false for
// a step of no size or more planes than a run takes.
bool IntsecIndexRange(double step, double start, double end, long long* first, long long* last) {
  const double s = std::fabs(step);
  if (!(s > 1e-10)) return false;
  const double lo = std::fmin(start, end) / s, hi = std::fmax(start, end) / s;
  if (!std::isfinite(lo) || !std::isfinite(hi) || hi - lo > INTSEC_max_planes) return false;
  *first = IntsecNearest(lo + 0.499);
  *last = IntsecNearest(hi - 0.499);
  return *last - *first < INTSEC_max_planes;
}

void IntsecWritePlane(const INTSEC_data_s* data, const double origin[3], const vm::Orientation& frame, logical display,
                      int context) {
  double record[12];
  vm::copy(origin, record);
  frame.store(record + 3);
  wf223(data->plane_list, 12, record);
  if (display) DSS_TEMP_display_plane(-3, context, record, record + 3, 0.3, 0);
}

// The axis line of radial planes: a direction object, or an axis.
bool IntsecAxisLine(tag_t axis, double point[3], double direction[3]) {
  const OM_object_t* object = TAG_ask_pointer_of_tag(axis);
  if (object && OM_is_subclass(OM_ask_object_class(object), Vorn::DIRRClassId))
    return DIRR_ask_point(axis, point) == 0 && DIRR_ask_direction(axis, direction) == 0;
  return AXIS_ask_point(axis, point) == 0 && AXIS_ask_direction(axis, direction) == 0;
}

}  // namespace

void INTSEC_planes(INTSEC_data_s* data, logical display, int* count, int* failure) {
  data->in_occurrence = INTSEC_data_in_occurrence(data) ? 1 : 0;
  *count = 0;
  *failure = 0;
  wf243(data->plane_list);
  const DSS_TEMP_view_spec_t view = DSS_TEMP_get_view_spec_from_opt(-3);
  const int context = data->in_occurrence ? 3 : 4;
  long long first = 0, last = -1;

  if (data->plane_type == INTSEC_parallel_planes) {
    double origin[3], rows[9];
    if (data->base_plane) {
      double normal[3];
      if (ES_ask_plane_data(data->base_plane, origin, normal) != 0 ||
          ES_ask_matrix_values_of_entity(data->base_plane, rows) != 0)
        return;
    } else {
      vm::copy(data->base_plane_record, origin);
      for (int i = 0; i < 9; ++i) rows[i] = data->base_plane_record[3 + i];
    }
    const vm::Orientation frame = vm::Orientation::of(rows);
    double unit[3];
    double size = 0.0;
    VEC3_unitize(frame.z(), 1e-10, &size, unit);
    if (display) DSS_TEMP_display_simple_conehead(&view, context, origin, unit, context);
    if (!IntsecIndexRange(data->step_dist, data->start_dist, data->end_dist, &first, &last)) {
      *failure = INTSEC_ERR_bad_step;
      return;
    }
    const double s = std::fabs(data->step_dist);
    for (long long k = first; k <= last; ++k) {
      double at[3];
      vm::add_scaled(origin, static_cast<double>(k) * s, unit, at);
      IntsecWritePlane(data, at, frame, display, context);
      ++*count;
    }
  } else if (data->plane_type == INTSEC_radial_planes) {
    double p[3], d[3], q[3];
    if (!IntsecAxisLine(data->base_axis, p, d) || ES_ask_coordinates_of_point(data->base_point, q) != 0) {
      *failure = INTSEC_ERR_base_point_on_axis;
      return;
    }
    double ahead[3], rows[9], origin[3];
    vm::sum(p, d, ahead);
    int status = 0;
    v6043(p, ahead, q, rows, origin, &status);
    if (status == 2) {
      *failure = INTSEC_ERR_base_point_on_axis;
      return;
    }
    if (!IntsecIndexRange(data->step_angle * kIntsecDegree, data->start_angle * kIntsecDegree,
                          data->end_angle * kIntsecDegree, &first, &last)) {
      *failure = INTSEC_ERR_bad_step;
      return;
    }
    const double s = std::fabs(data->step_angle) * kIntsecDegree;
    for (long long k = first; k <= last; ++k) {
      // The rotation about the axis line: R, then P - R P.
      double r[9], rp[3];
      h923(d, static_cast<double>(k) * s, r);
      h100(p, r, rp);
      double block[12];
      for (int i = 0; i < 9; ++i) block[i] = r[i];
      for (int i = 0; i < 3; ++i) block[9 + i] = p[i] - rp[i];
      double motion[16], moved[3];
      vm::Placement::of_block(block).store(motion);
      h956(q, motion, moved);
      v6043(p, ahead, moved, rows, origin, &status);
      if (status == 2) continue;
      IntsecWritePlane(data, origin, vm::Orientation::of(rows), display, context);
      ++*count;
    }
  } else if (data->plane_type == INTSEC_curve_normal_planes) {
    INTSEC_curve_planes(data, display, count);
  }
}

void INTSEC_curve_planes(INTSEC_data_s* data, logical display, int* count) {
  *count = 0;
  INTSEC_perpcrv_data_s* perp = data->perp_data;
  if (!perp || !perp->curve) return;
  // Planes along a derived curve (the curve projected through the
  // perpendicular method's point and vector) need the plane projection of
  // curves, which this library does not have yet: none are made.
  if (perp->perp_meth != 0) return;
  INTSEC_perp_to_curve(&perp->curve, &perp->direction, &perp->space_meth, &perp->num_points, &perp->start_pct,
                       &perp->end_pct, &perp->ratio, &perp->chord_tol, &perp->increment, display, &data->plane_list,
                       count);
}

namespace {

// Outputs of the face intersections, zeroed.
void IntsecNoResult(int* n_points, int* points, int* n_curves, int* curves, int* other) {
  *n_points = *points = *n_curves = *curves = *other = 0;
}

// The caller's options with the box option appended unless one is given;
// the box list made is deleted with the holder.
struct IntsecOptions {
  std::vector<int> tokens, values;
  int made_list = 0;
  IntsecOptions(int n, const int* given_tokens, const int* given_values, const double box[6]) {
    bool has_box = false;
    for (int i = 0; i < n && given_tokens; ++i) has_box = has_box || given_tokens[i] == KI_OPTION_box_c;
    tokens.assign(n + 1, 0);
    values.assign(n + 1, 0);
    if (has_box) {
      for (int i = 0; i < n; ++i) tokens[i] = given_tokens[i], values[i] = given_values ? given_values[i] : 0;
      tokens.resize(n);
      values.resize(n);
      return;
    }
    int length = 0;
    OPTCRV_cre_ki_face_and_box_lists(n, given_tokens, given_values, box, &length, tokens.data(), values.data());
    made_list = values[n];
  }
  ~IntsecOptions() {
    if (made_list) KI_delist(made_list);
  }
  IntsecOptions(const IntsecOptions&) = delete;
  IntsecOptions& operator=(const IntsecOptions&) = delete;
};

// Kernel faces of face entities for one call; a temporary one is deleted
// with the holder.
struct IntsecKernelFace {
  int face = 0;
  logical temporary = false;
  explicit IntsecKernelFace(tag_t entity) { PX_ask_tags_of_face2(entity, 0, &face, &temporary); }
  ~IntsecKernelFace() {
    if (temporary && face) KI_delent(face);
  }
  IntsecKernelFace(const IntsecKernelFace&) = delete;
  IntsecKernelFace& operator=(const IntsecKernelFace&) = delete;
};

}  // namespace

extern "C" {

void INTSEC_scale_point_list(int count, int points) {
  for (int i = 0; i < count; ++i) {
    double p[3];
    if (KI_gtrlli(points, 3 * i + 1, 3, p) != 0) return;
    for (double& v : p) v *= pxsfac[1];
    KI_ptrlli(points, 3 * i + 1, 3, p);
  }
}

int INTSEC_face_and_face(tag_t face_1, tag_t face_2, int n_options, const int* tokens, const int* values,
                         int* n_points, int* points, int* n_curves, int* curves, int* other) {
  IntsecNoResult(n_points, points, n_curves, curves, other);
  const IntsecKernelFace first(face_1), second(face_2);
  if (!first.face || !second.face || first.face == second.face) return 0;
  double a[6], b[6], box[6];
  if (PX_ask_box2(face_1, true, false, a) != 0 || PX_ask_box2(face_2, true, false, b) != 0) return 0;
  if (!pxbxin(a, b, box)) return 0;
  const IntsecOptions options(n_options, tokens, values, box);
  const int tolerated = 157;
  KI_error_set_hit_list(1, &tolerated);
  const int code = KI_infafa(first.face, second.face, static_cast<int>(options.tokens.size()), options.tokens.data(),
                             options.values.data(), n_points, points, n_curves, curves, other);
  if (code != 0) return code;
  INTSEC_scale_point_list(*n_points, *points);
  return 0;
}

int INTSEC_face_and_plane(tag_t face, const double plane[6], int n_options, const int* tokens, const int* values,
                          int* n_points, int* points, int* n_curves, int* curves, int* other) {
  IntsecNoResult(n_points, points, n_curves, curves, other);
  const IntsecKernelFace kernel(face);
  double box[6];
  if (!kernel.face || PX_ask_box2(face, true, false, box) != 0) return 0;
  int surface = 0;
  if (pxplsu(plane, plane + 3, &surface) != 0 || !surface) return 0;
  const IntsecOptions options(n_options, tokens, values, box);
  const int tolerated = 157;
  KI_error_set_hit_list(1, &tolerated);
  const int code = KI_insufa(surface, kernel.face, static_cast<int>(options.tokens.size()), options.tokens.data(),
                             options.values.data(), n_points, points, n_curves, curves, other);
  // A plane that will not go does not cost the results.
  const int plane_gone = 68;
  KI_error_set_hit_list(1, &plane_gone);
  Vorn::Error::KernelCode([&] { return KI_delent(surface); });
  if (code != 0) return code;
  INTSEC_scale_point_list(*n_points, *points);
  return 0;
}

}  // extern "C"
