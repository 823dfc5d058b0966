// Sectioning: the planes of a run, the pipeline over the objects, and
// kernel curves into part curves.

#include <cmath>
#include <utility>
#include <vector>

#include "curves/derived/section/intsec.h"
#include "curves/derived/section/intsec_lists.h"
#include "curve_samples/optcrv_utils_plane_cut.h"
#include "docutil/curve_entity.h"
#include "docutil/plane_projection.h"
#include "docutil/plane_sections.h"
#include "docutil/px.h"
#include "featureapp/optimize_curve_data.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/feature_record.h"
#include "reckon/bcurve.h"
#include "reckon/bcurve_entity.h"
#include "reckon/bcurve_ops.h"
#include "reckon/curve.h"
#include "reckon/reint.h"
#include "shapes/dplane.h"
#include "toolbox/toolbox.h"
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

constexpr double kIntsecDegree = Vorn::Math::kRadiansPerDegree;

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
  // The temporary curves of this step (an edge's curve, the derived curve),
  // deleted however it ends.
  struct Temporary {
    tag_t curves[2] = {0, 0};
    ~Temporary() {
      for (tag_t& t : curves) EVM_free_wb_curve(&t);
    }
  } made;
  tag_t along = perp->curve;
  if (perp->perp_meth != 0) {
    // Planes along the curve projected onto the plane of the method's point
    // and vector.
    if (RM_ask_entity_type(along) == RM_type_solid && ES_solid_is_an_edge(along)) {
      int error = 0;
      made.curves[0] = CONTEXT_ask_in_context() ? kfp_edge_disp(along, srfc1[0], &error)
                                                : kfp_edge(along, srfc1[0], &error);
      if (error || !made.curves[0]) return;
      along = made.curves[0];
    }
    const int mode = data->version == 19 || data->version == 2000 ? 3 : data->version == 3000 ? 30 : 1;
    if (cp204(mode, along, perp->vector, perp->point, perp->vector, &made.curves[1]) != 0 || !made.curves[1]) return;
    along = made.curves[1];
  }
  INTSEC_perp_to_curve(&along, &perp->direction, &perp->space_meth, &perp->num_points, &perp->start_pct,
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

// --- kernel curves into part curves ------------------------------------------

namespace {

// B-curve data, freed at scope exit unless handed on.
using IntsecRecord = Vorn::BCurveData;
using IntsecData = std::vector<IntsecRecord>;

// B-curve data of a kernel curve in part units; null when it has none.
IntsecRecord intsec_data_of(int kernel_curve) {
  const Vorn::CurveRecord c(evcrvu(static_cast<tag_t>(kernel_curve)));
  if (!c) return IntsecRecord();
  int error = 0;
  return IntsecRecord(em0960(c.get(), 1, &error));
}

// What one call of INTSEC_output_curves outputs to: the limits mode, the
// start, through and end points (kernel units), the tolerance, the set and
// the curves put into it.
struct IntsecOutputState {
  int mode = 0;
  double limits[3][3] = {};
  double tolerance = 0.0;
  Vorn::OM::Set* set = nullptr;
  int count = 0;
};

}  // namespace

// A curve entity (part units) of the kernel curve into the state's set,
// handed to the curve optimiser when one runs. A curve that cannot be read
// is skipped.
static void INTSEC_output_one_curve(IntsecOutputState& state, int kernel_curve) {
  IntsecRecord d = intsec_data_of(kernel_curve);
  if (!d) return;
  const tag_t t = k0990c(d.get());
  if (!t) return;
  if (OptimizeCurveDataHolder* holder = OptimizeCurveDataHolder::GetInstance())
    holder->GetOptimizeCurveData()->InsertCurve(t, 0);
  OM_insert_into_tag_set(state.set, t);
  ++state.count;
}

namespace {

// A trimmed curve of the basis over [t0, t1]; a failure raises its code.
int intsec_trim(int basis, double t0, double t1) {
  int trimmed = 0;
  KI_error_vset_hit_list(1057, 120, 1056, 0);
  if (const int code = KI_crtrcu(basis, t0, t1, &trimmed))
    ERROR_raise(__FILE__, __LINE__, code, "KI_crtrcu failed in process_input_limits");
  return trimmed;
}

// Whether the trimmed curve passes within the search tolerance of the
// through point at a parameter inside [t0, t1].
bool intsec_passes_through(const IntsecOutputState& state, int trimmed, int tolerance_list, double t0, double t1) {
  const int option = KI_CLPTEN_tolerance_c;
  double foot[3], distance = 0.0;
  int found = 0, params = 0, tokens = 0;
  const int code = KI_clpten(trimmed, state.limits[1], 1, &option, &tolerance_list, foot, &distance, &found, &params,
                             &tokens);
  double t = 0.0;
  const bool hit = code == 0 && found != 0 && params != 0 && KI_gtrlli(params, 1, 1, &t) == 0;
  for (int list : {found, params, tokens})
    if (list) KI_delist(list);
  // A nearest point beyond the search tolerance is no hit.
  double search = 0.0;
  KI_gtrlli(tolerance_list, 1, 1, &search);
  return hit && distance <= search && t >= t0 && t <= t1;
}

}  // namespace

// The part of the kernel curve between the limit points (mode 1: from the
// start point; mode 2: from start to end, the piece through the through
// point, for a periodic curve the other piece when the first misses it).
static void process_input_limits(IntsecOutputState& state, int kernel_curve) {
  const IntsecKernelList held(KI_list_real_c);
  const int reals = held.get();
  double ts = 0.0, te = 0.0;
  KI_error_vset_hit_list(KI_ERROR_bad_position, 0);
  KI_enpapc(kernel_curve, state.limits[0], &ts);
  te = ts;
  if (state.mode == 2) {
    KI_error_vset_hit_list(KI_ERROR_bad_position, 0);
    KI_enpapc(kernel_curve, state.limits[2], &te);
  }
  int basis = 0;
  double r0 = 0.0, r1 = 0.0;
  KI_outrcu(kernel_curve, &basis, &r0, &r1);
  double interval[2] = {0.0, 0.0};
  int tokens = 0;
  bool periodic = false;
  if (KI_encupa(basis, interval, &tokens) == 0 && tokens) {
    int ends[2] = {0, 0};
    periodic = KI_gtinli(tokens, 1, 2, ends) == 0 && ends[0] == KI_PARAM_periodic_c && ends[1] == KI_PARAM_periodic_c;
    KI_delist(tokens);
  }
  const double period = r1 - r0;
  if (te < ts) std::swap(ts, te);
  int trimmed = intsec_trim(basis, ts, te);
  if (state.mode == 1) {
    INTSEC_output_one_curve(state, trimmed);
    KI_delent(trimmed);
    return;
  }
  const double d[3] = {state.limits[1][0] - state.limits[0][0], state.limits[1][1] - state.limits[0][1],
                       state.limits[1][2] - state.limits[0][2]};
  const double search = 0.1 * std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  KI_ptrlli(reals, 0, 1, &search);
  if (intsec_passes_through(state, trimmed, reals, ts, te)) {
    INTSEC_output_one_curve(state, trimmed);
    KI_delent(trimmed);
    return;
  }
  KI_delent(trimmed);
  if (!periodic) return;
  // The complementary piece of a periodic curve.
  const double from = te, to = period + ts;
  trimmed = intsec_trim(basis, from, to);
  if (intsec_passes_through(state, trimmed, reals, from, to)) INTSEC_output_one_curve(state, trimmed);
  KI_delent(trimmed);
}

extern "C" {

int INTSEC_output_curves(int n, int results, double tol, int limits, const double* p1, const double* p2,
                         const double* p3, Vorn::OM::Set* set, int* count) {
  *count = 0;
  if (!set || limits < 0 || limits > 2) return 1;
  if (n <= 0) return 0;
  IntsecOutputState state;
  state.mode = limits;
  state.tolerance = tol;
  state.set = set;
  if (limits != 0) {
    // Limit points in kernel units: start, through, end.
    const double* given[3] = {p1, p2, p3};
    for (int k = 0; k < 3; ++k)
      for (int i = 0; i < 3; ++i) state.limits[k][i] = given[k] ? given[k][i] * pxsfac[0] : 0.0;
  }
  std::vector<int> curves(n);
  if (KI_gttgli(results, 1, n, curves.data()) != 0) return 1;
  if (limits == 0) {
    for (int c : curves) INTSEC_output_one_curve(state, c);
    *count = state.count;
    return 0;
  }
  // With limits the inputs are used up: each is deleted once processed, and
  // those not reached when a trim raises are deleted too.
  struct InputsGone {
    const std::vector<int>& curves;
    size_t next = 0;
    ~InputsGone() {
      for (; next < curves.size(); ++next) KI_delent(curves[next]);
    }
  } inputs{curves};
  for (; inputs.next < curves.size(); ++inputs.next) {
    const int c = curves[inputs.next];
    process_input_limits(state, c);
    KI_delent(c);
  }
  *count = state.count;
  return 0;
}

}  // extern "C"

// --- the pipeline ------------------------------------------------------------

namespace {

// The re-interpolation of output curves set for a run, reset to none however
// the run ends.
class IntsecReint {
 public:
  explicit IntsecReint(const INTSEC_data_s& data) {
    const double reals[2] = {data.tol, 0.0};
    if (data.out_curve_type == 2) {
      const int ints[3] = {4, data.rebuild_degree, data.rebuild_segments};
      kfp_crv_reint_set(ints, reals);
      m_set = true;
    } else if (data.out_curve_type == 1) {
      const int ints[3] = {1, 1, 0};
      kfp_crv_reint_set(ints, reals);
      m_set = true;
    }
  }
  ~IntsecReint() {
    if (!m_set) return;
    const int none[3] = {0, 0, 0};
    const double zero[2] = {0.0, 0.0};
    kfp_crv_reint_set(none, zero);
  }
  IntsecReint(const IntsecReint&) = delete;
  IntsecReint& operator=(const IntsecReint&) = delete;

 private:
  bool m_set = false;
};

// A step's failure code raised with its line.
void IntsecRaiseIf(int code, int line) {
  if (code) ERROR_raise(__FILE__, line, code, "a sectioning step failed");
}

// The objects of "ENTTYS" from its start.
std::vector<tag_t> IntsecObjects(const INTSEC_data_s* data, int count) {
  std::vector<tag_t> objects;
  wf243(data->object_list);
  for (int i = 0; i < count; ++i) {
    tag_t t = 0;
    if (wf215(data->object_list, 1, &t) != 0) break;
    objects.push_back(t);
  }
  return objects;
}

// Reference point and extent vectors of a line or an arc: every point of
// the curve is Q plus a combination of the vectors with weights in [-1, 1].
// False when the curve has none (it is then offered to every plane).
bool IntsecCurveReach(const OZ_CURVE_struct_s* curve, double q[3], double v[3][3], int* n) {
  double start[3], end[3], direction[3];
  if (EVC_ask_line_data(curve, start, end, direction) == 0) {
    for (int k = 0; k < 3; ++k) {
      q[k] = 0.5 * (start[k] + end[k]);
      v[0][k] = 0.5 * (end[k] - start[k]);
    }
    *n = 1;
    return true;
  }
  EVC_arc_data_s arc;
  if (EVC_ask_arc_data(curve, &arc) == 0) {
    for (int k = 0; k < 3; ++k) {
      q[k] = arc.centre[k];
      v[0][k] = arc.radius * arc.x_axis[k];
      v[1][k] = arc.radius * arc.y_axis[k];
    }
    *n = 2;
    return true;
  }
  double major = 0.0, minor = 0.0, a[3], b[3];
  if (EVC_ask_ellipse_data(curve, q, &major, &minor, a, b) == 0) {
    for (int k = 0; k < 3; ++k) {
      v[0][k] = major * a[k];
      v[1][k] = minor * b[k];
    }
    *n = 2;
    return true;
  }
  return false;
}

// Whether the plane may meet the curve of the reach.
bool IntsecPlaneMayMeet(const double q[3], const double v[3][3], int n, const double origin[3],
                        const double normal[3]) {
  const double tolerance = EQ_ask_number_tolerance();
  double d[3];
  vm::difference(origin, q, d);
  const double h = vm::dot(normal, d);
  if (std::fabs(h) <= tolerance) return true;
  double c = 0.0;
  for (int i = 0; i < n; ++i) c += std::copysign(std::fabs(vm::dot(normal, v[i])), h);
  return std::fabs(c - h) <= tolerance || std::fabs(c) > std::fabs(h);
}

}  // namespace

// Lines, arcs and conics (each plane found able to meet it) and B-curves
// (all planes) cut by the planes; *count raised by the results.
static void INTSEC_curve_objects_planes(INTSEC_data_s* data, const std::vector<tag_t>& objects, int* count) {
  const int n_planes = data->num_plane_records;
  for (tag_t object : objects) {
    ABORT_abort_if_pending();
    const int type = RM_ask_entity_type(object);
    if (type == RM_type_spline) {
      IntsecRaiseIf(ps118(data->plane_list, data->result_list, object, n_planes, data->version,
                          data->in_occurrence, count), __LINE__);
      continue;
    }
    if (type != RM_type_line && type != RM_type_arc && type != RM_type_conic) continue;
    const Vorn::CurveRecord curve(evcrvu(object));
    if (!curve) continue;
    double q[3], v[3][3];
    int n = 0;
    const bool reach = IntsecCurveReach(curve.get(), q, v, &n);
    wf243(data->plane_list);
    for (int i = 1; i <= n_planes; ++i) {
      double record[12];
      if (wf213(data->plane_list, 12, record) != 0) break;
      if (reach && !IntsecPlaneMayMeet(q, v, n, record, record + 9)) continue;
      IntsecRaiseIf(ps101(object, i, data->result_list, record, record + 9, data->version, data->in_occurrence,
                          count), __LINE__);
    }
  }
}

// Every other object offered to the outside cut with all planes.
static void INTSEC_each_object_planes(INTSEC_data_s* data, const std::vector<tag_t>& objects, int* count) {
  for (tag_t object : objects) {
    ABORT_abort_if_pending();
    const int type = RM_ask_entity_type(object);
    if (type == RM_type_line || type == RM_type_arc || type == RM_type_conic || type == RM_type_spline) continue;
    IntsecRaiseIf(ps122(data->plane_list, data->result_list, object, data->num_plane_records, data->in_occurrence,
                        count), __LINE__);
  }
}

namespace {

// The plane record of a selected plane: false for an entity of another
// kind, or a datum plane of a suppressed feature in an associative run.
bool IntsecSelectedPlane(const INTSEC_data_s* data, tag_t plane, double record[12]) {
  for (int i = 0; i < 12; ++i) record[i] = 0.0;
  const int type = RM_ask_entity_type(plane);
  if (type == RM_type_plane) {
    double normal[3];
    if (ES_ask_plane_data(plane, record, normal) != 0) return false;
    vm::copy(normal, record + 9);
    return true;
  }
  if (type != RM_type_datum_plane) return false;
  if (data->associative) {
    Vorn::FEATURE_RECORD* feature = MODL_ask_feature_of_rm_entity(plane);
    if (feature && SUP_ask_suppress_frec(feature)) return false;
  }
  return DPLANE_ask_point(plane, record) == 0 && DPLANE_ask_direction(plane, record + 9) == 0;
}

}  // namespace

void INTSEC_curves(INTSEC_data_s* data, int* count) {
  *count = 0;
  data->in_occurrence = INTSEC_data_in_occurrence(data) ? 1 : 0;
  // 1. The objects.
  wf243(data->object_list);
  int n_objects = 0;
  for (int i = 0; i < data->num_objects; ++i) {
    const tag_t object = data->objects ? data->objects[i] : 0;
    if (!object) continue;
    if (data->associative && RM_ask_entity_type(object) == RM_type_solid && !ES_solid_ask_kernvex_tag(object))
      continue;
    const int value = static_cast<int>(object);
    IntsecRaiseIf(wf222(data->object_list, 1, &value), __LINE__);
    ++n_objects;
  }
  if (n_objects == 0) return;
  // 2. The planes.
  if (data->plane_type == INTSEC_selected_planes) {
    wf243(data->plane_list);
    data->num_plane_records = 0;
    for (int i = 0; i < data->num_planes && data->planes; ++i) {
      double record[12];
      if (!IntsecSelectedPlane(data, data->planes[i], record)) continue;
      IntsecRaiseIf(wf223(data->plane_list, 12, record), __LINE__);
      ++data->num_plane_records;
    }
    if (!data->associative && data->plane_reals) {
      for (int j = 0; j < data->num_plane_reals; ++j) {
        double record[12] = {};
        if (KI_gtrlli(data->plane_reals, 12 * j + 10, 3, record) != 0 ||
            KI_gtrlli(data->plane_reals, 12 * j + 7, 3, record + 9) != 0)
          break;
        IntsecRaiseIf(wf223(data->plane_list, 12, record), __LINE__);
        ++data->num_plane_records;
      }
    }
  }
  if (data->num_plane_records < 1) return;
  // 3. The results.
  if (data->associative) data->faceted_seen = 0;
  wf243(data->result_list);
  // 4. The re-interpolation of output curves, for the run.
  const IntsecReint reint(*data);
  const std::vector<tag_t> objects = IntsecObjects(data, n_objects);
  // 5. and 6. Curves, then the other objects.
  int results = 0;
  INTSEC_curve_objects_planes(data, objects, &results);
  INTSEC_each_object_planes(data, objects, &results);
  // 7. Faceted bodies.
  int faceted = 0, added = 0;
  INTSEC_faceted_bodies(data, results, n_objects, &faceted, &added);
  results += added;
  if (faceted > 0) {
    if (data->associative) data->faceted_seen = 1;
    data->associative = 0;
  }
  // 8. Solid bodies (exploded bodies add their faces to the objects).
  added = 0;
  INTSEC_bodies_planes(data, results, &n_objects, &added);
  results += added;
  // 9. Faces and the rest; in a plain run their curves are joined plane by
  // plane.
  added = 0;
  int from = 0;
  IntsecRaiseIf(wf242(data->result_list, &from), __LINE__);
  IntsecRaiseIf(ps130f(data->associative, data->in_occurrence, data->object_list, data->plane_list,
                       data->result_list, n_objects, data->num_plane_records, results, data->plane_type,
                       data->associative ? 0 : data->join_type, data->faceted_seen, data->tol, &added,
                       &data->result_tags), __LINE__);
  IntsecJoinFaceResults(data, from, results, &added);
  results += added;
  *count = results;
}
