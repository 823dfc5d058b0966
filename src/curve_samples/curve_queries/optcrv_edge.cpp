// Points of edges and curves, arc lengths and chord lengths.

#include <algorithm>
#include <cmath>
#include <vector>

#include "curve_samples/common/optcrv_internal.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "numerics/scale.h"
#include "numerics/vec.h"
#include "curve_samples/optcrv_edge.h"
#include "reckon/curve_frame.h"
#include "reckon/entity.h"
#include "vxengine/vx.h"

using namespace optcrv;
using namespace Vorn::Math;

namespace {

// Samples points on kernel edges and on curves, and measures arc and chord lengths from them. Edge
// routines first fetch the curve, interval, ends and sense, then evaluate in kernel units and
// scale. The curve routines share one sampler that takes the evaluation as a callable, so kernel
// curves and loaded curve records follow the same spacing rules. Approximate lengths add up the
// chords of such a sampling, while the exact length comes from the evaluator. Edge routines report
// through a failure code; the curve routines raise.
struct EdgeGeometry {
  int curve = 0;
  VX_VECTOR_s ends[2]{};
  VX_INTERVAL_s interval{};
  // False when the edge runs against the curve's parameter, in which case interior swaps the
  // interval ends.
  logical sense = true;
};

bool valid_edge(tag_t edge) {
  logical is = false;
  // The flag is read only after the query itself has succeeded, and a null tag never reaches the
  // kernel.
  return edge != 0 && Vorn::Error::KernelCode([&] { return VX_ENTITY_is(static_cast<int>(edge), &is); }) == 0 && is;
}

// 0, or the failure of the query (error_code) or of a missing curve (none_code).
int edge_geometry(tag_t edge, EdgeGeometry* g, int error_code, int none_code) {
  int cls = 0;
  if (Vorn::Error::KernelCode([&] {
        return VX_EDGE_ask_geometry(static_cast<int>(edge), true, &g->curve, &cls, g->ends, &g->interval, &g->sense);
      }) != 0)
    return error_code;
  // An edge can be queried successfully and still have no curve; the separate code lets callers
  // tell this from a failed query.
  return g->curve == 0 ? none_code : 0;
}

// The curve's point at t in kernel units.
bool kernel_point(int curve, double t, double* p) {
  VX_VECTOR_s v{};
  // On failure p is left untouched.
  if (Vorn::Error::KernelCode([&] { return VX_CURVE_eval(curve, t, 0, &v); }) != 0) return false;
  p[0] = v.x;
  p[1] = v.y;
  p[2] = v.z;
  return true;
}

// count interior points of the edge from its start; 0, or failure.
int interior(tag_t edge, double factor, int count, double* points, int none_code) {
  EdgeGeometry g;
  if (const int rc = edge_geometry(edge, &g, 2, none_code)) return rc;
  // Orders the parameters along the edge and not along the curve. For interval [0, 10] with sense
  // false and a count of 4, the points lie at 8, 6, 4 and 2; both ends are left out.
  const double a = g.sense ? g.interval.low : g.interval.high, b = g.sense ? g.interval.high : g.interval.low;
  for (int k = 1; k <= count; ++k) {
    double* p = points + 3 * (k - 1);
    // A failed evaluation reports the same code as a missing curve.
    if (!kernel_point(g.curve, a + k * (b - a) / (count + 1), p)) return none_code;
    scale(p, factor, p);
  }
  return 0;
}

// Any letter other than 'u' leaves the coordinates in kernel units.
double units_factor(char units) { return units == 'u' ? pxsfac[1] : 1.0; }

// The sampling of points over [t0, t1]; eval(t, point, tangent) gives a point
// and (when tangents is not null) the first derivative.
template <class Eval>
void extract(double t0, double t1, int count, double min_gap, int* kept, double* points, double* tangents,
             Eval&& eval) {
  // The spacing divides by count - 1, so one point is not enough. The output arrays need room for
  // count entries even if fewer are kept.
  if (count < 2) OPTCRV_RAISE("The input value of num_of_pts_in is less than two.");
  int n = 0;
  auto put = [&](int at, double t) {
    double d1[3];
    // The derivative is requested only when tangents are wanted.
    eval(t, points + 3 * at, tangents ? d1 : nullptr);
    if (tangents) VEC3_unitize(d1, 1e-10, nullptr, tangents + 3 * at);
  };
  put(n++, t0);
  for (int j = 1; j < count; ++j) {
    const double t = t0 + j * (t1 - t0) / (count - 1);
    double p[3];
    eval(t, p, nullptr);
    // Measured from the last point kept, not the last one tried, so short steps add up until they
    // reach min_gap. A gap of 0 keeps every point.
    const bool far = distance(p, points + 3 * (n - 1)) >= min_gap;
    if (j < count - 1) {
      if (far) put(n++, t);
    } else if (far || n == 1) {
      // The n == 1 case keeps a second point even when the end falls on the start, as on a closed
      // curve, so the result has at least two.
      put(n++, t);
    } else {
      // The end of the range must be in the result, so it overwrites the last kept point when too
      // close to it. On a straight line of length 10 with 5 evenly spaced tries and min_gap 6, 7.5
      // is kept first and then replaced by 10.
      put(n - 1, t);
    }
  }
  *kept = n;
}

void record_limits(OZ_CURVE_struct_s* curve, double* t0, double* t1) {
  // Equal limits, such as 0 and 0, ask for the whole curve. Other limits are used as given.
  if (std::fabs(*t0 - *t1) > 1e-10) return;
  double lim[2];
  if (evcrvp(curve, lim) != 0) OPTCRV_RAISE("There is no curve data coming in.");
  *t0 = lim[0];
  *t1 = lim[1];
}

void kernel_limits(int curve, double* t0, double* t1) {
  // Same convention as record_limits, with the interval taken from the kernel.
  if (std::fabs(*t0 - *t1) > 1e-10) return;
  VX_INTERVAL_s i{};
  if (Vorn::Error::KernelCode([&] { return VX_CURVE_ask_interval(curve, &i); }) != 0)
    OPTCRV_RAISE("VX_CURVE_ask_interval failed.");
  *t0 = i.low;
  *t1 = i.high;
}

auto record_eval(OZ_CURVE_struct_s* curve) {
  // Holds the bare pointer, so the curve record must outlive the returned function.
  return [curve](double t, double* p, double* d1) {
    double e[6];
    if (evcrve(curve, d1 ? 1 : 0, t, e) != 0) OPTCRV_RAISE("The curve evaluation failed.");
    copy(e, p);
    if (d1) copy(e + 3, d1);
  };
}

// n is the number of points in use, which can be less than the vector holds. With fewer than two
// points the length is 0.
double polygon_length(const std::vector<double>& p, int n) {
  double l = 0.0;
  for (int i = 1; i < n; ++i) l += distance(&p[3 * i - 3], &p[3 * i]);
  return l;
}

// The returned holder owns the record, so callers must keep it in a variable for as long as they
// evaluate.
Curve load(tag_t tag) {
  if (tag == 0) OPTCRV_RAISE("The input tag is NULL.");
  Curve c(evcrvu(tag));
  if (!c) OPTCRV_RAISE("There is no curve data coming in.");
  return c;
}

}  // namespace

extern "C" {

// Failure is 1 for unusable input, 2 when the edge query fails and 3 when there is no curve or an
// evaluation fails. points needs room for 3 * count doubles.
void OPTCRV_interior_sample_kv_edge(tag_t edge, char units, int count, double* points, int* failure) {
  *failure = 1;
  if (!valid_edge(edge) || count < 1 || !points) return;
  *failure = interior(edge, units_factor(units), count, points, 3);
}

void OPTCRV_sample_kv_edge(tag_t edge, char units, int count, double* points, int* failure) {
  *failure = 1;
  if (!valid_edge(edge) || count < 1 || !points) return;
  const double f = units_factor(units);
  // A single point has no ends to represent, so it is placed at the middle of the parameter
  // interval.
  if (count == 1) {
    *failure = interior(edge, f, 1, points, 3) != 0 ? 3 : 0;
    return;
  }
  // Leaves the first slot free for the start point. With a count of 2 there is nothing between the
  // ends and this is skipped.
  if (count > 2 && interior(edge, f, count - 2, points + 3, 4) != 0) {
    *failure = 4;
    return;
  }
  EdgeGeometry g;
  if (const int rc = edge_geometry(edge, &g, 6, 7)) {
    *failure = rc;
    return;
  }
  // The end points come from the edge itself and not from evaluating the curve, and take the same
  // factor as the points between them.
  const VX_VECTOR_s& s = g.ends[0];
  const VX_VECTOR_s& e = g.ends[1];
  double* last = points + 3 * (count - 1);
  points[0] = s.x * f, points[1] = s.y * f, points[2] = s.z * f;
  last[0] = e.x * f, last[1] = e.y * f, last[2] = e.z * f;
  *failure = 0;
}

void OPTCRV_extract_pts_from_kv_curve(tag_t curve, double t0, double t1, int count, double min_gap, int* kept,
                                      double* points) {
  const int k = static_cast<int>(curve);
  if (count < 2) OPTCRV_RAISE("The input value of num_of_pts_in is less than two.");
  // The count is checked before this, so a bad count is reported without asking the kernel for the
  // interval.
  kernel_limits(k, &t0, &t1);
  extract(t0, t1, count, min_gap, kept, points, nullptr, [k](double t, double* p, double*) {
    if (!kernel_point(k, t, p)) OPTCRV_RAISE("VX_CURVE_eval failed.");
  });
}

void OPTCRV_extract_pts_from_curve(OZ_CURVE_struct_s* curve, double t0, double t1, int count, double min_gap,
                                   int* kept, double* points) {
  if (count < 2) OPTCRV_RAISE("The input value of num_of_pts_in is less than two.");
  if (!curve) OPTCRV_RAISE("There is no curve data coming in.");
  record_limits(curve, &t0, &t1);
  extract(t0, t1, count, min_gap, kept, points, nullptr, record_eval(curve));
}

void OPTCRV_extract_pts_and_tans_from_curve(tag_t curve_tag, double t0, double t1, int count, double min_gap,
                                            int* kept, double* points, double* tangents) {
  if (count < 2) OPTCRV_RAISE("The input value of num_of_pts_in is less than two.");
  // Kept in a local because record_eval stores only a pointer to the record.
  Curve curve = load(curve_tag);
  record_limits(curve.get(), &t0, &t1);
  extract(t0, t1, count, min_gap, kept, points, tangents, record_eval(curve.get()));
}

void OPTCRV_extract_end_pts_of_curve(tag_t curve, double points[6]) {
  double tangents[6];
  OPTCRV_extract_end_pts_and_tans_of_curve(curve, points, tangents);
}

// Each tangent is the first derivative brought to unit length, so its size says nothing about the
// speed of the curve.
void OPTCRV_extract_end_pts_and_tans_of_curve(tag_t curve_tag, double points[6], double tangents[6]) {
  Curve curve = load(curve_tag);
  double lim[2];
  evcrvp(curve.get(), lim);
  auto eval = record_eval(curve.get());
  double d1[3];
  eval(lim[0], points, d1);
  VEC3_unitize(d1, 1e-10, nullptr, tangents);
  eval(lim[1], points + 3, d1);
  VEC3_unitize(d1, 1e-10, nullptr, tangents + 3);
}

double OPTCRV_ask_approx_arc_length_of_curve(tag_t curve_tag, double t0, double t1, int count) {
  if (curve_tag == 0) OPTCRV_RAISE("The input value of curve_tag is NULL_TAG.");
  Curve curve(evcrvu(curve_tag));
  if (!curve) OPTCRV_RAISE("There is no curve data coming in.");
  return OPTCRV_ask_approx_arc_length_of_curve_geom(curve.get(), t0, t1, count);
}

// A count below two gives 0 here, where the sampler would raise. The chords cut corners, so the
// result does not exceed the true length: three points on a half circle of radius 1, evenly spaced
// by angle, give 2.828 against 3.142.
double OPTCRV_ask_approx_arc_length_of_curve_geom(OZ_CURVE_struct_s* curve, double t0, double t1, int count) {
  if (count < 2) return 0.0;
  std::vector<double> p(3 * count);
  int kept = 0;
  OPTCRV_extract_pts_from_curve(curve, t0, t1, count, 0.0, &kept, p.data());
  return polygon_length(p, kept);
}

double OPTCRV_ask_approx_arc_length_of_kv_curve(tag_t curve, double t0, double t1, int count) {
  if (count < 2) return 0.0;
  std::vector<double> p(3 * count);
  int kept = 0;
  OPTCRV_extract_pts_from_kv_curve(curve, t0, t1, count, 0.0, &kept, p.data());
  return polygon_length(p, kept);
}

double OPTCRV_ask_arc_length(OZ_CURVE_struct_s* curve, tag_t curve_tag) {
  Curve loaded;
  // The tag is used only when no record is given; a record loaded here is freed on return.
  if (!curve && curve_tag != 0) {
    loaded.reset(evcrvu(curve_tag));
    curve = loaded.get();
  }
  if (!curve) OPTCRV_RAISE("There is no curve data coming in.");
  double lim[2], length = 0.0;
  // Measures the interval that evcrvp reports.
  if (evcrvp(curve, lim) != 0 || ev_crv_length(curve, lim, &length) != 0) OPTCRV_RAISE("There is no curve data coming in.");
  return length;
}

void OPTCRV_eval_at_arc_length(OZ_CURVE_struct_s* curve, tag_t curve_tag, double s, double* t, double point[3],
                               double tangent[3], double normal[3], double* curvature) {
  Curve loaded;
  if (!curve && curve_tag != 0) {
    loaded.reset(evcrvu(curve_tag));
    curve = loaded.get();
  }
  if (!curve) OPTCRV_RAISE("There is no curve data coming in.");
  EV_arclrepar_s repar{};
  if (ev_fill_arclrepar(curve, curve->range[0], curve->range[1], &repar) != 0)
    OPTCRV_RAISE("Error filling in arc length structure.");
  // Takes over both tables filled by the evaluator, so a raise further down frees them as well.
  Vorn::PoolArray<double> params(repar.params), lengths(repar.lengths);
  if (ev_cv_par_by_arcl(curve, &repar, s, t) != 0) OPTCRV_RAISE("Error evaluating curve at arc length.");
  EVM_curv_eval_data_s e{};
  double out[9];
  if (evcrve(curve, 2, *t, out) != 0) OPTCRV_RAISE("Error evaluating curve at arc length.");
  e.t = *t;
  copy(out, e.point);
  copy(out + 3, e.d1);
  copy(out + 6, e.d2);
  copy(out, point);
  VEC3_unitize(out + 3, 1e-10, nullptr, tangent);
  *curvature = EVM_eval_curv_curvature(&e);
  double b[3];
  // A straight line has no second derivative to span a plane, so the cross product would vanish
  // and some perpendicular direction is chosen instead.
  if (EVC_ask_curve_type(curve) == EVC_TYPE_LINE) {
    VEC3_ask_perpendicular(tangent, b);
  } else {
    cross(out + 3, out + 6, b);
    VEC3_unitize(b, 1e-10, nullptr, b);
  }
  double n[3];
  // First derivative (1,0,0) and second derivative (0,2,0) give b = (0,0,1) and a normal of
  // (0,1,0), on the side towards which the curve bends.
  cross(b, tangent, n);
  VEC3_unitize(n, 1e-10, nullptr, normal);
}

void OPTCRV_ask_ccl_parms_pre_allocated(int count, const Point3* points, double* parameters) {
  if (count < 1 || !points || !parameters) return;
  parameters[0] = 0.0;
  // Running sum of the chords: points (0,0,0), (3,4,0) and (3,4,2) give 0, 5 and 7. Repeated
  // points receive equal parameters, so the sequence never decreases but need not strictly rise.
  for (int i = 1; i < count; ++i) parameters[i] = parameters[i - 1] + distance(points[i - 1], points[i]);
}

double OPTCRV_ask_ccl_of_pts_3d(int count, const Point3* points) {
  // Null raises here even for a count of 0, whereas OPTCRV_ask_ccl_parms_pre_allocated returns
  // silently.
  if (!points) OPTCRV_RAISE("The input value of xyz_pts is NULL.");
  double l = 0.0;
  for (int i = 1; i < count; ++i) l += distance(points[i - 1], points[i]);
  return l;
}

}  // extern "C"
