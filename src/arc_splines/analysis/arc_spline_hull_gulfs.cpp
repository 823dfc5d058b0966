// Copies of hull-and-gulf records, relations of gulfs, tangents at gulf ends,
// located points and the straight parts of an edge.

#include <algorithm>
#include <cstring>
#include <vector>

#include "arc_splines/arc_spline.h"
#include "arc_splines/arc_spline_extreme.h"
#include "curve_samples/common/optcrv_internal.h"
#include "foundry/memory.h"
#include "curve_samples/optcrv_breaks.h"
#include "curve_samples/optcrv_ccl.h"
#include "curve_samples/optcrv_closest.h"
#include "curve_samples/optcrv_edge.h"
#include "curve_samples/optcrv_flats.h"
#include "curve_samples/optcrv_sample.h"
#include "curve_samples/optcrv_utils_edges.h"
#include "curve_samples/optcrv_utils_normals.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

using namespace optcrv;
using namespace Vorn::Math;

namespace {

// Copies hull-and-gulf records, compares gulfs as sets of slots, aligns tangents at gulf ends,
// locates points on a sampled curve and extracts the straight parts of an edge. Gulfs are stored
// as pairs of slots in one flat array, gulf g at 2g and 2g + 1, and a periodic sample lets a pair
// run across its seam. The straight-part search first tests the edge as a whole; failing that, it
// locates both edge ends on the sample and looks for flats between their slots. Errors are raised
// in the helpers, while that search catches those of its sample stage and returns empty results.
const double kHullGulfPeriodicTols[2] = {1e-10, 0.001};

// The copy comes from SM_alloc and belongs to the caller. A null source or a count of zero or less
// gives null.
int* hull_gulf_dup_ints(const int* from, int count) {
  if (!from || count <= 0) return nullptr;
  auto* out = static_cast<int*>(SM_alloc(sizeof(int) * static_cast<size_t>(count)));
  std::memcpy(out, from, sizeof(int) * static_cast<size_t>(count));
  return out;
}

// Slots of gulf (c, d) as flags over 0 .. last; a reversed pair runs across
// the seam of a periodic sample and is ordered first in an open one.
std::vector<char> hull_gulf_slots(int c, int d, int last, bool periodic) {
  // One flag per slot, last + 1 in all. Indexes are not checked here, so callers must have
  // verified that c and d lie in 0 .. last.
  std::vector<char> in(static_cast<size_t>(last) + 1, 0);
  if (!periodic && c > d) std::swap(c, d);
  if (c <= d) {
    for (int s = c; s <= d; ++s) in[s] = 1;
  } else {
    for (int s = c; s <= last; ++s) in[s] = 1;
    for (int s = 0; s <= d; ++s) in[s] = 1;
  }
  return in;
}

}  // namespace

extern "C" {

// The target gets arrays of its own, and its fields are written once both copies exist. Its
// previous pointers are replaced without being freed, so whoever owns those arrays has to keep
// track of them. Copying a record onto itself does nothing.
void ARC_SPLINE_copy_hull_and_gulf_data(const ARC_SPLINE_hull_and_gulf_data_of_curve_s* from,
                                        ARC_SPLINE_hull_and_gulf_data_of_curve_s* to) {
  if (!from || !to || from == to) return;
  int* hull = hull_gulf_dup_ints(from->hull, from->n_hull);
  int* gulfs = hull_gulf_dup_ints(from->gulfs, 2 * from->n_gulfs);
  to->n_hull = from->n_hull;
  to->hull = hull;
  to->n_gulfs = from->n_gulfs;
  to->gulfs = gulfs;
}

int ARC_SPLINE_ask_relation_of_gulfs(curvsamp_s* s, int n_gulfs, const int* gulfs, int i, int j) {
  if (!s) OPTCRV_RAISE("The discretized closed tangency curve is missing.");
  if (n_gulfs <= 0) return 0;
  if (!gulfs) OPTCRV_RAISE("The gulfs of the curve are not set.");
  auto bad = [&](int g) {
    return g < 0 || g >= n_gulfs || gulfs[2 * g] < 0 || gulfs[2 * g] > s->last || gulfs[2 * g + 1] < 0 ||
           gulfs[2 * g + 1] > s->last;
  };
  // The range checks have to come before hull_gulf_slots, which writes its flags at these indexes.
  if (bad(i)) OPTCRV_RAISE("The i_gulf is not from the input discrete curve.");
  if (bad(j)) OPTCRV_RAISE("The j_gulf is not from the input discrete curve.");
  const bool periodic = OPTCRV_curvsamp_is_periodic(s, 0, kHullGulfPeriodicTols) != 0;
  const auto a = hull_gulf_slots(gulfs[2 * i], gulfs[2 * i + 1], s->last, periodic);
  const auto b = hull_gulf_slots(gulfs[2 * j], gulfs[2 * j + 1], s->last, periodic);
  bool common = false, j_in_i = true, i_in_j = true;
  for (size_t k = 0; k < a.size(); ++k) {
    common = common || (a[k] && b[k]);
    if (b[k] && !a[k]) j_in_i = false;
    if (a[k] && !b[k]) i_in_j = false;
  }
  if (!common) return 0;
  // Equal gulfs satisfy both tests and are reported as 2, because this one comes first.
  if (j_in_i) return 2;
  if (i_in_j) return 3;
  return 1;
}

// Turns the first derivative at a gulf end onto the chord between the two ends, keeping its length
// and its sense along the chord. Just the ends whose breaks value is positive are changed.
void ARC_SPLINE_fix_tangents_at_gulf_ends(int closed, const ARC_SPLINE_hull_and_gulf_data_of_curve_s* data,
                                          curvsamp_s* s) {
  if (!data || !s || !s->d1 || !data->gulfs) return;
  for (int g = 0; g < data->n_gulfs; ++g) {
    const int ends[2] = {data->gulfs[2 * g], data->gulfs[2 * g + 1]};
    if (!in_sample(s, ends[0]) || !in_sample(s, ends[1])) continue;
    double u[3];
    difference(xyz(s->points[ends[1]]), xyz(s->points[ends[0]]), u);
    // Ends that coincide give no chord direction, so the gulf is left as it is.
    if (VEC3_unitize(u, 1e-10, nullptr, u) != 0) continue;
    for (int slot : ends) {
      if (s->breaks[slot] <= 0) continue;
      // On an open curve the first and last slots keep their own tangents.
      if (!closed && !(slot > s->first && slot < s->last)) continue;
      double* d = xyz(s->d1[slot]);
      // The length has to be read before d is overwritten. With u = (1,0,0) and d = (-3,4,0) the
      // length is 5 and the sense -1, giving (-5,0,0); a derivative square to the chord takes the
      // chord's sense.
      const double length = Vorn::Math::length(d), sense = Vorn::Math::dot(u, d) >= 0.0 ? 1.0 : -1.0;
      scale(u, sense * length, d);
    }
  }
}

void ARC_SPLINE_widen_part_to_open_sample(curvsamp_s* s, const double* tols, int flag, int range[2], int* changed) {
  *changed = 0;
  if (!s || flag != 1) return;
  if (OPTCRV_curvsamp_is_periodic(s, 0, tols) != 0) return;
  // A range covering the whole sample in reverse also counts as whole and keeps its direction.
  // With slots 0 to 20, {20, 0} stays, while {15, 5} becomes {0, 20}.
  const bool whole = (range[0] == s->first && range[1] == s->last) || (range[0] == s->last && range[1] == s->first);
  if (whole) return;
  range[0] = s->first;
  range[1] = s->last;
  *changed = 1;
}

void ARC_SPLINE_curvsamp_ask_location_of_pts(OZ_CURVE_struct_s* curve, curvsamp_s* s, const double* tols,
                                             const double p1[3], const double p2[3], double foot1[3],
                                             double foot2[3], double* t1, double* t2, int* slot1, int* slot2,
                                             int* on1, int* on2) {
  const double* points[2] = {p1, p2};
  double* feet[2] = {foot1, foot2};
  double* parms[2] = {t1, t2};
  int* slots[2] = {slot1, slot2};
  int* ons[2] = {on1, on2};
  // Both sets of results get defaults before any search starts, so they are defined even if a
  // later call raises; slot -2 stands for not located.
  for (int k = 0; k < 2; ++k) {
    std::fill_n(feet[k], 3, 0.0);
    *parms[k] = 0.0;
    *slots[k] = -2;
    *ons[k] = 0;
  }
  for (int k = 0; k < 2; ++k) {
    double t = 0.0, foot[3] = {0.0, 0.0, 0.0};
    OPTCRV_ask_dist_pt_to_curve_geom(curve, s, points[k], 1, 12.0 * tols[0], &t, foot);
    Point3 at{foot[0], foot[1], foot[2]};
    int slot = -2, on = 0;
    OPTCRV_parm_is_in_curvsamp(s, t, &at, tols[0], &slot, &on);
    // For a point between slots, this steps back to the slot before it. With parameters 0, 1, 2
    // and t = 1.4, a reported slot 2 becomes 1; the test against first keeps the index inside the
    // sample.
    if (!on && slot > s->first && in_sample(s, slot) && s->parms[slot] > t) --slot;
    copy(foot, feet[k]);
    *parms[k] = t;
    *slots[k] = slot;
    *ons[k] = on;
  }
}

}  // extern "C"

namespace {

// Whether one of the edge's faces keeps a constant normal along it.
bool hull_gulf_edge_has_flat_face(int edge, const double* tols) {
  int n = 0;
  std::vector<int> list;
  {
    Vorn::KernelArray<int> faces;
    // A failed query leaves the list empty, so the edge counts as having no flat face and no error
    // is raised.
    if (VX_EDGE_ask_faces(edge, &n, faces.out()) != 0) n = 0;
    list.assign(faces.get(), faces.get() + std::max(n, 0));
  }
  // The constant-normal test also reads the largest foot distance in [3].
  const double face_tols[4] = {tols[0], 15.0, tols[0], tols[0]};
  for (int face : list) {
    int failed = 0;
    PLN3_s plane;
    const bool constant = OPTCRV_ask_if_face_has_constant_normal_along_edge(face, edge, face_tols, &plane, &failed);
    if (failed) OPTCRV_RAISE("The call to OPTCRV_ask_if_face_has_constant_normal_along_edge failed.");
    if (constant) return true;
  }
  return false;
}

}  // namespace

extern "C" {

// Writes each straight part as six doubles, start point then end point. The sample search stops at
// 30 parts, so points needs room for 180 doubles. whole_edge is 1 when one part spans the edge, 0
// when the search ran without that result, and -1 when it was not reached.
void ARC_SPLINE_ask_straight_parts_of_edge_from_its_extreme(tag_t ignored, OZ_CURVE_struct_s* curve, curvsamp_s* s,
                                                             int edge, int face_mode, int forward,
                                                             const double* tols, int* count, double* points,
                                                             int* whole_edge, double* edge_length) {
  (void)ignored;
  *count = 0;
  *whole_edge = -1;
  *edge_length = 0.0;
  const double flat_tols[2] = {tols[0], 0.05};
  int zero = 0, fail = 0;
  bool start_flat = false, end_flat = false, within = false, chord_flat = false;
  double deviation = 0.0;
  unsigned char same_sense = 1;
  const bool straight = OPTCRV_ask_is_kv_edge_flat(edge, flat_tols, 5, 1, &zero, &start_flat, &end_flat, &within,
                                                   &deviation, &chord_flat, &same_sense, &fail);
  if (fail) OPTCRV_RAISE("The call to OPTCRV_ask_is_kv_edge_flat failed.");
  Point3 ends3[3];
  int failure = 0;
  OPTCRV_sample_kv_edge(static_cast<tag_t>(edge), 'u', 3, xyz(ends3[0]), &failure);
  if (failure) OPTCRV_RAISE("The call to OPTCRV_sample_kv_edge failed.");
  const double length = OPTCRV_ask_ccl_of_pts_3d(3, ends3);
  *edge_length = length;
  // Edges of 1 mm or less report their length but no parts.
  if (!(length > OPTCRV_convert_mm_to_part_units(1.0))) return;
  // The samples run along the edge's own direction, so forward decides which end is the start of
  // the parts.
  const Point3& a = forward ? ends3[0] : ends3[2];
  const Point3& b = forward ? ends3[2] : ends3[0];
  if (straight) {
    copy(xyz(a), points);
    copy(xyz(b), points + 3);
    *count = 1;
    *whole_edge = 1;
    return;
  }
  int n_out = 0, whole = -1;
  std::vector<double> out;
  // face_mode 1 goes on just for an edge with a flat face, -1 skips that test, and other values
  // find nothing. Both ends must lie on the sample. Seam slots are then swapped so that i precedes
  // j: with last 20, an edge from slot 20 to 7 is searched as 0 to 7, and one from 5 to 0 as 5 to
  // 20. Results gather in locals, so an error midway leaves no partial output in points.
  const int failed = VORN_REPORT_AND_CONTINUE({
    if (face_mode == 1) {
      if (!hull_gulf_edge_has_flat_face(edge, tols)) return;
    } else if (face_mode != -1) {
      return;
    }
    double feet[2][3], t[2];
    int slot[2], on[2];
    ARC_SPLINE_curvsamp_ask_location_of_pts(curve, s, tols, xyz(a), xyz(b), feet[0], feet[1], &t[0], &t[1],
                                            &slot[0], &slot[1], &on[0], &on[1]);
    if (!on[0] || !on[1]) return;
    int i = slot[0], j = slot[1];
    if (i == s->last) i = 0;
    if (j == 0) j = s->last;
    whole = 0;
    if (j - i <= 0) return;
    std::vector<OPTCRV_flat_s> flats(static_cast<size_t>((j - i + 1) / 2 + 1));
    const double crit[3] = {tols[0], std::min(tols[1], 0.05), 1.2 * tols[0]};
    int found = 0;
    OPTCRV_curvsamp_find_flats(curve, s, crit, i, j, 0, 0, static_cast<int>(flats.size()), &found, flats.data());
    for (int k = 0; k < found && k < 30; ++k) {
      for (double c : flats[k].start_point) out.push_back(c);  // no range insert: it exports a symbol
      for (double c : flats[k].end_point) out.push_back(c);
      ++n_out;
    }
    if (found == 1 && flats[0].start == i && flats[0].end == j) whole = 1;
  }) != 0;
  // After an error the length is cleared too, while count and whole_edge keep their starting
  // values 0 and -1.
  if (failed) {
    *edge_length = 0.0;
    return;
  }
  std::copy(out.begin(), out.end(), points);
  *count = n_out;
  *whole_edge = whole;
}

}  // extern "C"
