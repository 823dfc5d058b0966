// Sampling of kernel edges and nearest edges to points.

#include <algorithm>
#include <cmath>
#include <vector>

#include "curve_samples/optcrv_utils_loops.h"
#include "numerics/scale.h"
#include "numerics/vec.h"
#include "numerics/vec3.h"
#include "curve_samples/optcrv_flats.h"
#include "curve_samples/optcrv_formulas.h"
#include "curve_samples/optcrv_sample.h"
#include "curve_samples/optcrv_utils_edges.h"
#include "curve_samples/geometry_utils/utils_internal.h"
#include "vxengine/vx.h"

using namespace optcrv;
using namespace Vorn::Math;

namespace {

// The edge's curve, interval and sense; 0, or the kernel's code, or -1
// without a curve.
int edges_geometry(int edge, int* curve, VX_INTERVAL_s* interval, logical* sense, VX_VECTOR_s ends[2]) {
  int cls = 0;
  *curve = 0;
  const int rc =
      Vorn::Error::KernelCode([&] { return VX_EDGE_ask_geometry(edge, true, curve, &cls, ends, interval, sense); });
  if (rc != 0) return rc;
  return *curve ? 0 : -1;
}

bool edges_accepted(int edge, int n) {
  logical is = false;
  return edge != 0 && n >= 1 && VX_ENTITY_is(edge, &is) == 0 && is;
}

// One sample: parameter, scaled position and unit derivative.
bool edges_eval(int curve, double t, double factor, double* parm, double* point, double* tangent) {
  VX_VECTOR_s e[2];
  if (Vorn::Error::KernelCode([&] { return VX_CURVE_eval(curve, t, 1, e); }) != 0) return false;
  *parm = t;
  point[0] = e[0].x * factor;
  point[1] = e[0].y * factor;
  point[2] = e[0].z * factor;
  // unit() answers as VEC3_unitize, bit for bit, inline; a derivative too
  // short for a direction gives the zero tangent as VEC3_unitize writes it.
  const double d[3] = {e[1].x, e[1].y, e[1].z};
  if (!unit(d, 1e-10, tangent)) tangent[0] = tangent[1] = tangent[2] = 0.0;
  return true;
}

double edges_units(char units) { return units == 'u' ? pxsfac[1] : 1.0; }

// n samples evenly inside the interval, its ends left out.
bool edges_interior(int curve, const VX_INTERVAL_s& interval, double factor, int n, double* parms, double* points,
                    double* tangents) {
  const double step = (interval.high - interval.low) / (n + 1);
  double t = interval.low;
  for (int k = 0; k < n; ++k) {
    t += step;
    if (!edges_eval(curve, t, factor, parms + k, points + 3 * k, tangents + 3 * k)) return false;
  }
  return true;
}

// The curve of a straight or circular edge runs past the edge: when its foot
// lies off the edge, the edge's own nearest point (an end for such curves)
// replaces it. d in part units, the points in kernel units.
void edges_bound_to_edge(int edge, int curve, const VX_INTERVAL_s& interval, const Point3& kv, const double e0[3],
                         const double e1[3], double* d, double* t, double foot[3], double tangent[3]) {
  // A foot inside the edge's interval is on the edge; one outside may still be
  // (a periodic curve's parameter wraps), which the edge's range tells.
  const double slack = 1e-9 * (1.0 + std::fabs(interval.high - interval.low));
  if (*t >= interval.low - slack && *t <= interval.high + slack) return;
  VX_range_o_s options = VX_range_o_m;
  const VX_VECTOR_s at{kv.x, kv.y, kv.z};
  int result = 0;
  VX_range_1_r_s range{};
  if (Vorn::Error::KernelCode([&] { return VX_TOPOL_range_vector(edge, &at, &options, &result, &range); }) != 0 ||
      result != VX_range_result_found_c)
    OPTCRV_RAISE("The function VX_TOPOL_range_vector failed.");
  const double on_edge = range.distance * pxsfac[1];
  if (!(on_edge > *d + 1e-9 * (1.0 + *d))) return;
  const double near[3] = {range.end.vector.x, range.end.vector.y, range.end.vector.z};
  const double to0 = distance(near, e0), to1 = distance(near, e1), at_end = 1e-6 * pxsfac[0];
  double parm = range.end.parameters[0];
  if (std::min(to0, to1) <= at_end) parm = to0 <= to1 ? interval.low : interval.high;
  double p[3];
  if (!edges_eval(curve, parm, 1.0, t, p, tangent)) OPTCRV_RAISE("The function VX_CURVE_eval failed.");
  copy(near, foot);
  *d = on_edge;
}

// What one edge offers as its nearest point to a point, in kernel units but
// the distance in part units.
struct EdgesNearest {
  double d = 1e19, t = 0.0, foot[3] = {0, 0, 0}, tangent[3] = {0, 0, 0};
  Point3 e0{}, e1{};
  VX_INTERVAL_s interval{0, 0};
};

// An edge and the distance (kernel units) from the point to its box.
struct EdgesBound {
  double low;
  int index;
};

// The edges by increasing distance from the point to their boxes, the first
// of equals first; false when a box cannot be found.
bool edges_bounds(const double kv[3], int n, const int* edges, std::vector<EdgesBound>* order) {
  order->clear();
  order->reserve(n > 0 ? n : 0);
  for (int i = 0; i < n; ++i) {
    VX_BOX_s box;
    if (Vorn::Error::KernelCode([&] { return VX_TOPOL_find_box(edges[i], &box); }) != 0) return false;
    double sq = 0.0;
    for (int k = 0; k < 3; ++k) {
      const double below = box.coord[k] - kv[k], above = kv[k] - box.coord[3 + k];
      const double out = below > 0.0 ? below : above > 0.0 ? above : 0.0;
      sq += out * out;
    }
    order->push_back({std::sqrt(sq), i});
  }
  std::sort(order->data(), order->data() + order->size(), [](const EdgesBound& a, const EdgesBound& b) {
    return a.low < b.low || (a.low == b.low && a.index < b.index);
  });
  return true;
}

}  // namespace

extern "C" {

void OPTCRV_interior_sample_kv_edge_with_tangents(int edge, char units, int n, double* parms, double* points,
                                                  double* tangents, int* status) {
  *status = 0;
  if (!edges_accepted(edge, n)) {
    *status = 1;
    return;
  }
  int curve;
  VX_INTERVAL_s interval;
  logical sense;
  VX_VECTOR_s ends[2];
  const int rc = edges_geometry(edge, &curve, &interval, &sense, ends);
  if (rc != 0) {
    *status = rc == -1 ? 3 : 2;
    return;
  }
  if (!edges_interior(curve, interval, edges_units(units), n, parms, points, tangents)) *status = 2;
}

void OPTCRV_sample_kv_edge_with_tangents(int edge, char units, int n, double* parms, double* points,
                                         double* tangents, unsigned char* sense, int* status) {
  *sense = 0;
  *status = 0;
  if (!edges_accepted(edge, n)) {
    *status = 1;
    return;
  }
  int curve;
  VX_INTERVAL_s interval;
  logical s = true;
  VX_VECTOR_s ends[2];
  if (n == 1) {
    int inner = 0;
    OPTCRV_interior_sample_kv_edge_with_tangents(edge, units, 1, parms, points, tangents, &inner);
    if (inner > 0) {
      *status = 3;
      return;
    }
    if (edges_geometry(edge, &curve, &interval, &s, ends) > 0) {
      *status = 6;
      return;
    }
    *sense = s ? 1 : 0;
    return;
  }
  // The edge's geometry is asked once for the inner samples and the ends.
  const int rc = edges_geometry(edge, &curve, &interval, &s, ends);
  const double factor = edges_units(units);
  if (n >= 3 && (rc != 0 || !edges_interior(curve, interval, factor, n - 2, parms, points, tangents))) {
    *status = 4;
    return;
  }
  if (rc != 0) {
    *status = rc == -1 ? 7 : 6;
    return;
  }
  *sense = s ? 1 : 0;
  if (!edges_eval(curve, interval.low, factor, parms + n - 2, points + 3 * (n - 2), tangents + 3 * (n - 2)) ||
      !edges_eval(curve, interval.high, factor, parms + n - 1, points + 3 * (n - 1), tangents + 3 * (n - 1))) {
    *status = 6;
    return;
  }
  // The start moves in front of the interior samples.
  const double t0 = parms[n - 2];
  double p0[3], d0[3];
  copy(points + 3 * (n - 2), p0);
  copy(tangents + 3 * (n - 2), d0);
  for (int k = n - 2; k > 0; --k) {
    parms[k] = parms[k - 1];
    copy(points + 3 * (k - 1), points + 3 * k);
    copy(tangents + 3 * (k - 1), tangents + 3 * k);
  }
  parms[0] = t0;
  copy(p0, points);
  copy(d0, tangents);
}

double OPTCRV_ask_dist_pt_to_kv_curve(const double point[3], int curve, double* t, double foot[3], double tangent[3],
                                      int* fail) {
  *t = 0.0;
  std::fill_n(foot, 3, 0.0);
  std::fill_n(tangent, 3, 0.0);
  *fail = 0;
  VX_INTERVAL_s interval;
  if (Vorn::Error::KernelCode([&] { return VX_CURVE_ask_interval(curve, &interval); }) != 0)
    OPTCRV_RAISE("VX_CURVE_ask_interval failed.");
  VX_VECTOR_s check[1];
  if (Vorn::Error::KernelCode([&] { return VX_CURVE_eval(curve, interval.low, 0, check); }) != 0 ||
      Vorn::Error::KernelCode([&] { return VX_CURVE_eval(curve, interval.high, 0, check); }) != 0)
    OPTCRV_RAISE("VX_CURVE_eval failed.");
  double distance = 1e19;
  *fail = VORN_REPORT_AND_CONTINUE({
    VX_range_o_s options = VX_range_o_m;
    const VX_VECTOR_s at{point[0], point[1], point[2]};
    int result = 0;
    VX_range_1_r_s range{};
    if (Vorn::Error::KernelCode([&] { return VX_GEOM_range_vector(curve, &at, &options, &result, &range); }) != 0 ||
        result != VX_range_result_found_c)
      OPTCRV_RAISE("The function VX_GEOM_range_vector failed.");
    double p[3];
    if (!edges_eval(curve, range.end.parameters[0], 1.0, t, p, tangent))
      OPTCRV_RAISE("The function VX_CURVE_eval failed.");
    foot[0] = range.end.vector.x;
    foot[1] = range.end.vector.y;
    foot[2] = range.end.vector.z;
    distance = range.distance;
  }) != 0;
  return *fail ? 1e19 : distance;
}

void OPTCRV_ask_edge_of_array_closest_to_pt(const double point[3], int n, const int* edges, double stop,
                                            double foot[3], double tangent[3], double* t, int* index,
                                            double* distance, bool* interior, int* fail) {
  *index = -1;
  *distance = 1e19;
  *interior = true;
  std::fill_n(foot, 3, 0.0);
  std::fill_n(tangent, 3, 0.0);
  *t = 0.0;
  *fail = 0;
  const double snap = stop * pxsfac[0];
  Point3 kv{point[0], point[1], point[2]};
  OPTCRV_wb_to_kv_point(0, &kv);
  // The nearest point of one edge: the curve's foot, bounded to the edge.
  const auto examine = [&](int i, EdgesNearest* out) {
    int curve;
    logical sense;
    VX_VECTOR_s ends[2];
    if (edges_geometry(edges[i], &curve, &out->interval, &sense, ends) != 0)
      OPTCRV_RAISE("The call to VX_EDGE_ask_geometry failed.");
    int failed = 0;
    out->d = OPTCRV_ask_dist_pt_to_kv_curve(xyz(kv), curve, &out->t, out->foot, out->tangent, &failed) * pxsfac[1];
    if (failed) OPTCRV_RAISE("The call to OPTCRV_ask_dist_pt_to_kv_curve failed.");
    out->e0 = {ends[0].x, ends[0].y, ends[0].z};
    out->e1 = {ends[1].x, ends[1].y, ends[1].z};
    edges_bound_to_edge(edges[i], curve, out->interval, kv, xyz(out->e0), xyz(out->e1), &out->d, &out->t, out->foot,
                        out->tangent);
  };
  const auto take = [&](int i, const EdgesNearest& e) {
    *index = i;
    *distance = e.d;
    *t = e.t;
    copy(e.foot, foot);
    copy(e.tangent, tangent);
    *interior = true;
    if (Vorn::Math::distance(xyz(kv), xyz(e.e0)) <= snap) {
      copy(xyz(e.e0), foot);
      *t = e.interval.low;
      *interior = false;
    } else if (Vorn::Math::distance(xyz(kv), xyz(e.e1)) <= snap) {
      copy(xyz(e.e1), foot);
      *t = e.interval.high;
      *interior = false;
    }
  };
  const auto in_turn = [&] {
    for (int i = 0; i < n; ++i) {
      EdgesNearest e;
      examine(i, &e);
      if (!(e.d < *distance)) continue;
      take(i, e);
      if (stop >= *distance) break;
    }
  };
  *fail = VORN_REPORT_AND_CONTINUE({
    // The result is the first edge within the stop distance, else the first
    // of the nearest. Edges are examined by increasing distance to their
    // boxes, and those whose box is farther than what is found are skipped.
    // An edge that cannot be examined sends the search back to every edge
    // in turn, which fails there only when it gets that far.
    std::vector<EdgesBound> order;
    bool replay = !edges_bounds(xyz(kv), n, edges, &order);
    bool within_stop = false;
    for (size_t k = 0; k < order.size() && !replay; ++k) {
      const EdgesBound& b = order[k];
      // A margin for boxes found by numeric search.
      const double low = b.low * pxsfac[1] - 1e-9 * (1.0 + b.low * pxsfac[1]) - 1e-6 * pxsfac[1];
      if (within_stop ? low > stop : low > *distance) break;
      if (*index >= 0 && b.index > *index && (within_stop || !(low < *distance))) continue;
      EdgesNearest e;
      // An edge that fails here is examined again in turn: its failure ends
      // unreported.
      if (Vorn::Error::report_and_continue(__FILE__, __LINE__, [&] { examine(b.index, &e); },
                                           {.reports = Vorn::Error::reports_none}) != 0) {
        replay = true;
        break;
      }
      const bool better = e.d <= stop ? !within_stop || b.index < *index
                                      : !within_stop && (e.d < *distance || (e.d == *distance && b.index < *index));
      if (!better) continue;
      take(b.index, e);
      within_stop = stop >= *distance;
    }
    if (replay) {
      *index = -1;
      *distance = 1e19;
      in_turn();
    }
    Point3 back{foot[0], foot[1], foot[2]};
    OPTCRV_kv_to_wb_point(0, &back);
    copy(xyz(back), foot);
  }) != 0;
}

int OPTCRV_ask_laminar_edge_closest_to_pt(bool want_curve, double tol, int body, const double point[3], int* edge,
                                          tag_t* curve, double foot[3], double tangent[3], double* distance,
                                          bool* interior) {
  *edge = 0;
  *curve = 0;
  std::fill_n(foot, 3, 0.0);
  std::fill_n(tangent, 3, 0.0);
  *distance = 0.0;
  *interior = true;
  int n_loops = 0;
  VX_EDGE_array_s* loops = nullptr;
  std::vector<int> all;
  int result = 0;
  const int failed = VORN_REPORT_AND_CONTINUE({
    if (Vorn::Error::KernelCode([&] { return VX_BODY_find_laminar_edges(body, &n_loops, &loops); }) != 0)
      OPTCRV_RAISE("The called function VX_BODY_find_laminar_edges failed.");
    for (int i = 0; i < n_loops; ++i)
      for (int k = 0; k < loops[i].n_edges; ++k) all.push_back(loops[i].edges[k]);
    if (all.empty()) OPTCRV_RAISE("The input body has no edges, and we expect at least one.");
    double t;
    int index = -1, fail = 0;
    OPTCRV_ask_edge_of_array_closest_to_pt(point, static_cast<int>(all.size()), all.data(), tol, foot, tangent, &t,
                                           &index, distance, interior, &fail);
    result = fail;
    if (fail == 0 && index >= 0) {
      *edge = all[index];
      if (want_curve) {
        const double tols[2] = {tol, 0.5};
        result = kfp_kv_edge(*edge, tols, curve) != 0 ? 1 : 0;
      }
    }
  }) != 0;
  OPTCRV_free_loops(&n_loops, &loops);
  return failed ? 1 : result;
}

bool OPTCRV_ask_is_kv_edge_flat(int edge, const double* tols, int n, int mode, int* zero_count, bool* start_flat,
                                bool* end_flat, bool* within_limit, double* deviation, bool* chord_flat,
                                unsigned char* same_sense, int* fail) {
  *zero_count = 0;
  *start_flat = *end_flat = *within_limit = *chord_flat = false;
  *deviation = 0.0;
  *same_sense = 1;
  *fail = 0;
  bool flat = false;
  Curve curve;
  *fail = VORN_REPORT_AND_CONTINUE({
    if (!edge) OPTCRV_RAISE("The input edge is not there.");
    if (n < 1 || n + 2 > 30) OPTCRV_RAISE("The number of sample points less/more than expected.");
    OZ_CURVE_struct_s* record = nullptr;
    double interval[2];
    int sense = 1;
    const int failed = kfp_kv_edge_ev(edge, tols, &record, interval, &sense);
    curve.reset(record);
    if (failed || !curve) OPTCRV_RAISE("The function kfp_kv_edge_ev failed.");
    if (sense == 0) *same_sense = 0;
    const double crit[6] = {tols[0],
                            tols[1],
                            OPTCRV_ask_flatness_tol_from_cu(curve.get(), 10.0),
                            OPTCRV_ask_dist_to_detect_flat(curve.get()),
                            1.2 * tols[0],
                            15.0};
    flat = OPTCRV_ask_is_span_flat(curve.get(), crit, n, mode, interval[0], interval[1], zero_count, start_flat,
                                   end_flat, within_limit, deviation, chord_flat);
  }) != 0;
  return *fail ? false : flat;
}

}  // extern "C"
