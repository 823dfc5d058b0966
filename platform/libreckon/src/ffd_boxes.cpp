// Boxes, units, body motions and transition functions of the free-form
// deformation.

#include <algorithm>
#include <array>
#include <cmath>

#include "numerics/layouts.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/ffd_boxes.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace ffd_boxes {

namespace M = Vorn::Math;

double Centre(const double box[6], int axis) { return 0.5 * (box[axis] + box[axis + 3]); }
// Half the width along an axis, negative if the box's limits are swapped.
double Half(const double box[6], int axis) { return 0.5 * (box[axis + 3] - box[axis]); }

// Distance from p to the segment a-b in the xy plane.
double SegmentDistanceXY(const double p[2], const double a[2], const double b[2]) {
  const double d[2] = {b[0] - a[0], b[1] - a[1]};
  const double w[2] = {p[0] - a[0], p[1] - a[1]};
  const double dd = M::dot2(d, d);
  // A segment of zero length is measured from its single point a.
  double t = dd > 0.0 ? M::dot2(w, d) / dd : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(w[0] - t * d[0], w[1] - t * d[1]);
}

// Distance of p to a closed polygon and whether p lies inside (xy plane).
double PolygonDistanceXY(int n, const M::Point3* pts, const double p[2], bool* inside) {
  // The distance is to the outline and carries no sign; the side is told only by the flag, from an
  // even-odd count over the same closed loop of edges.
  double best = 1e300;
  bool in = false;
  for (int i = 0, j = n - 1; i < n; j = i++) {
    const double a[2] = {pts[j].x, pts[j].y}, b[2] = {pts[i].x, pts[i].y};
    best = std::min(best, SegmentDistanceXY(p, a, b));
    if ((b[1] > p[1]) != (a[1] > p[1]) && p[0] < (a[0] - b[0]) * (p[1] - b[1]) / (a[1] - b[1]) + b[0]) in = !in;
  }
  *inside = in;
  return best;
}

}  // namespace ffd_boxes

extern "C" {

double EVM_convert_mm_to_part_units(double millimetres) {
  // Kernel lengths are metres.
  return millimetres * 0.001 * pxsfac[1];
}

int EVM_ask_kv_entity_box_in_req_units(int entity, char units, double box[6]) {
  // The box is cleared first, so a failed query leaves zeros beside the error code.
  std::fill(box, box + 6, 0.0);
  VX_BOX_s b{};
  if (const int code = VX_TOPOL_find_box(entity, &b)) return code;
  // Only 'u' converts to part units; any other letter leaves kernel lengths.
  const double s = units == 'u' ? pxsfac[1] : 1.0;
  for (int i = 0; i < 6; ++i) box[i] = b.coord[i] * s;
  return 0;
}

int FFD_ask_box_of_kv_entity_in_req_units(int entity, char units, double box[6]) {
  return EVM_ask_kv_entity_box_in_req_units(entity, units, box);
}

int EVM_transform_body(char units, double tolerance, const MTX4_s* matrix, int body) {
  if (!matrix) return VX_ERROR_bad_value;
  // Input lengths go the opposite way from the box query, to kernel units, hence pxsfac[0] here
  // and pxsfac[1] there.
  const double s = units == 'u' ? pxsfac[0] : 1.0;
  // The kernel's matrix acts on column vectors: the transpose, translation scaled.
  VX_TRANSF_sf_s sf{};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) sf.matrix[i][j] = matrix->m[4 * j + i];
  // The translation is a length and takes the factor. The bottom row multiplies lengths, so it is
  // divided by s to keep the homogeneous coordinate unchanged. The 3 by 3 part has no unit and
  // stays.
  for (int i = 0; i < 3; ++i) sf.matrix[i][3] *= s;
  sf.matrix[3][0] /= s;
  sf.matrix[3][1] /= s;
  sf.matrix[3][2] /= s;
  Vorn::ScratchEntity transf;
  if (const int code = VX_TRANSF_create(&sf, transf.out())) return code;
  // The tolerance passed on is never below the session precision; starting at 0 means an unwritten
  // precision leaves the caller's value in force.
  double precision = 0.0;
  VX_SESSION_ask_precision(&precision);
  return VX_BODY_transform(body, transf.get(), std::max(tolerance * s, precision));
}

void FFD_expand_box_to_include_other_3d(int dimension, const double other[6], double box[6]) {
  // With dimension 2 the z limits are left as they are; any other value extends all three axes.
  const int axes = dimension == 2 ? 2 : 3;
  for (int a = 0; a < axes; ++a) {
    box[a] = std::min(box[a], other[a]);
    box[a + 3] = std::max(box[a + 3], other[a + 3]);
  }
}

// A negative amount shrinks the box, and can swap its limits if it exceeds half a width.
void FFD_increase_box_3d(double amount, double box[6]) {
  for (int a = 0; a < 3; ++a) {
    box[a] -= amount;
    box[a + 3] += amount;
  }
}

// A positive tolerance lets the inner box stick out by that much on each side; a negative one
// demands a gap.
bool FFD_ask_is_box_inside_other_3d(double tolerance, const double outer[6], const double inner[6]) {
  for (int a = 0; a < 3; ++a)
    if (inner[a] < outer[a] - tolerance || inner[a + 3] > outer[a + 3] + tolerance) return false;
  return true;
}

bool FFD_ask_are_two_boxes_concentric(double tolerance, const double inner[6], const double outer[6]) {
  double d2 = 0.0;
  for (int a = 0; a < 3; ++a) {
    const double d = ffd_boxes::Centre(inner, a) - ffd_boxes::Centre(outer, a);
    d2 += d * d;
  }
  return std::sqrt(d2) <= tolerance;
}

int FFD_ask_vertices_of_box_ordered_wrt_x(double tolerance, const double inner[6], const double outer[6],
                                          double vertices[8][3], double vectors[8][3]) {
  // The inner box must clear the outer by more than the tolerance on all four x and y sides. The z
  // limits are not tested, and on return 1 the arrays are untouched.
  for (int a = 0; a < 2; ++a)
    if (inner[a] - outer[a] <= tolerance || outer[a + 3] - inner[a + 3] <= tolerance) return 1;
  // Corner c: bit 2 picks x, bit 1 y, bit 0 z, so the order runs by x, y, z.
  for (int c = 0; c < 8; ++c) {
    // Corner 5 is binary 101: x at its maximum, y at its minimum, z at its maximum. The vector
    // leads from that inner corner to the same corner of the outer box.
    const int pick[3] = {(c >> 2) & 1, (c >> 1) & 1, c & 1};
    for (int a = 0; a < 3; ++a) {
      vertices[c][a] = inner[a + 3 * pick[a]];
      vectors[c][a] = outer[a + 3 * pick[a]] - vertices[c][a];
    }
  }
  return 0;
}

void FFD_ask_edges_of_box_ordered_wrt_x(const double inner[6], const double vertices[8][3], const double[8][3],
                                        int starts[12], int ends[12], double directions[12][3],
                                        double lengths[12]) {
  // Relies on the corner numbering above: setting one clear bit moves along one axis. The four x
  // edges come first (0-4, 1-5, 2-6, 3-7), then four along y, then four along z.
  int e = 0;
  for (int bit = 4; bit >= 1; bit >>= 1) {
    for (int c = 0; c < 8; ++c) {
      if (c & bit) continue;
      starts[e] = c;
      ends[e] = c | bit;
      double d[3];
      Vorn::Math::difference(vertices[c | bit], vertices[c], d);
      lengths[e] = Vorn::Math::length(d);
      const int axis = bit == 4 ? 0 : bit == 2 ? 1 : 2;
      // The direction comes from the axis, not from dividing by the length, so an edge of zero
      // length still gets a unit vector.
      for (int a = 0; a < 3; ++a) directions[e][a] = a == axis ? (inner[a + 3] >= inner[a] ? 1.0 : -1.0) : 0.0;
      ++e;
    }
  }
}

// Gives 0 within the inner box, rising to 1 at the outer one, taking the largest of the three axis
// ratios. With half widths 1 and 3, a point 2 from the centre is off by 1 in a band of 2, so 0.5.
int FFD_reduce_to_normalized_dist_pt_3d_with_boxes(const EVM_trivariate_local_morphing_data_s* data,
                                                   const double point[3], FFD_region_search_s* state,
                                                   double* distance) {
  *distance = 0.0;
  if (!data || data->region_kind != 0) return 1;
  double d = 0.0;
  for (int a = 0; a < 3; ++a) {
    const double c = ffd_boxes::Centre(data->inner_box, a);
    const double off = std::fabs(point[a] - c) - ffd_boxes::Half(data->inner_box, a);
    // The zone records the side per axis: -1 below the inner box, 0 within its range, 1 above.
    if (state) state->zone[a] = off <= 0.0 ? 0 : point[a] < c ? -1 : 1;
    if (off <= 0.0) continue;
    // The band is the difference of the half widths, so it equals the real gap on both sides only
    // when the boxes share a centre. Without a band, the value jumps straight to 1.
    const double band = ffd_boxes::Half(data->outer_box, a) - ffd_boxes::Half(data->inner_box, a);
    d = std::max(d, band <= 0.0 ? 1.0 : off / band);
  }
  *distance = std::min(d, 1.0);
  // Counts successful calls: slot 0 for points at distance 0, slot 1 for the rest.
  if (state) ++state->counters[*distance > 0.0 ? 1 : 0];
  return 0;
}

int FFD_reduce_to_normalized_dist_pt_3d_with_curves(const EVM_trivariate_local_morphing_data_s* data,
                                                    const double point[3], FFD_region_search_s* state,
                                                    double* distance) {
  *distance = 0.0;
  if (!data || data->region_kind != 1 || data->inner_count < 3 || data->outer_count < 3 || !data->inner_points ||
      !data->outer_points)
    return 1;
  bool in_inner = false, in_outer = false;
  // The polygons hold only x and y for this purpose, so the height of the point has no effect.
  const double di = ffd_boxes::PolygonDistanceXY(data->inner_count, data->inner_points, point, &in_inner);
  const double d_o = ffd_boxes::PolygonDistanceXY(data->outer_count, data->outer_points, point, &in_outer);
  // Between the curves the value is the share of the inner distance in the sum of both: 1 from the
  // inner and 3 from the outer gives 0.25. The inner test comes first, so it wins where the outer
  // test disagrees.
  if (in_inner) *distance = 0.0;
  else if (!in_outer) *distance = 1.0;
  else *distance = di + d_o > 0.0 ? di / (di + d_o) : 0.0;
  if (state) {
    // Only zone[0] is set, with its own codes: 0 inside the inner curve, 1 between the curves, 2
    // outside both.
    state->zone[0] = in_inner ? 0 : in_outer ? 1 : 2;
    ++state->counters[*distance > 0.0 ? 1 : 0];
  }
  return 0;
}

int FFD_eval_transition_function(int kind, double parameter, double d, int side, double* value, double* first,
                                 double* second) {
  // Each output may be null. Those given are zeroed before the checks, so a rejected call leaves
  // zeros.
  if (value) *value = 0.0;
  if (first) *first = 0.0;
  if (second) *second = 0.0;
  if (kind != 0 || side != 0 || !(parameter > 0.0 && parameter < 1.0)) return 1;
  // The parameter shapes the falloff: 0.5 gives exponent 1, 0.75 gives 3, which drops sooner. At 1
  // the division would fail, hence the open range above.
  const double e = parameter / (1.0 - parameter);
  const double r = 1.0 - std::clamp(d, 0.0, 1.0);
  const double s = std::pow(r, e);
  // A cubic blend of s, with its first and second derivatives by s. It falls from 1 at d = 0 to 0
  // at d = 1; with exponent 1, d = 0.25 gives s = 0.75 and h = 0.84375.
  const double h = 3 * s * s - 2 * s * s * s, hs = 6 * s - 6 * s * s, hss = 6 - 12 * s;
  // s(d) = (1 - d)^e: ds/dd = -e r^(e-1), d2s/dd2 = e (e-1) r^(e-2).
  const double sd = r > 0.0 ? -e * std::pow(r, e - 1) : 0.0;
  // At r = 0 a negative exponent would give infinity, so both derivatives of s are set to 0 there.
  const double sdd = r > 0.0 ? e * (e - 1) * std::pow(r, e - 2) : 0.0;
  if (value) *value = h;
  if (first) *first = hs * sd;
  // Chain rule for the second derivative: the curvature of the blend times the squared slope of s,
  // plus the slope of the blend times the curvature of s.
  if (second) *second = hss * sd * sd + hs * sdd;
  return 0;
}

}  // extern "C"
