// Kernel edges read back as one B-curve running with a spine, curves
// lengthened along their end tangents, the distances of a curve's ends to
// the edges of faces, and the smooth patch test of a set of faces.

#include <algorithm>
#include <cmath>
#include <vector>

#include "document/es.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "ledger/ki.h"
#include "ledger/ki_sets.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/bcurve_ops.h"
#include "reckon/curve_chain.h"
#include "reckon/entity.h"
#include "reckon/reint.h"
#include "reckon/spine_limits.h"
#include "surfaces/section/secsrf_sewing.h"
#include "surfaces/section/flange/sflange_curve_ops.h"
#include "surfaces/section/flange/sflange_queries.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

using Vorn::Error::KernelCode;

namespace {

namespace M = Vorn::Math;

// Edge records, freed at scope exit.
struct Records {
  // The vector owns its records. Whoever replaces an entry must free the old one, because the
  // destructor sees only what is stored at the end.
  std::vector<OZ_CURVE_struct_s*> curves;
  ~Records() {
    for (OZ_CURVE_struct_s* c : curves) evcrvf(c);
  }
};

// The edge-reading mode for the records of a conversion, set back to none
// on every way out.
struct EdgeReading {
  explicit EdgeReading(double tolerance) {
    const int ints[3] = {2, 0, 0};
    const double reals[2] = {tolerance, 0.0};
    kfp_crv_reint_set(ints, reals);
  }
  ~EdgeReading() {
    const int ints[3] = {0, 0, 0};
    const double reals[2] = {0.0, 0.0};
    kfp_crv_reint_set(ints, reals);
  }
};

// A line record re-based to run over [0, 1] between the same points.
void Rebase(OZ_CURVE_struct_s* c) {
  if (c->type != OZ_CURVE_LINE && c->type != OZ_CURVE_LINE_2) return;
  auto* line = static_cast<EVC_line_s*>(c->data);
  const double t0 = c->range[0], span = c->range[1];
  // The start moves first because t0 counts in lengths of the unscaled delta: with delta (2, 0, 0)
  // and t0 = 0.5 the start shifts by (1, 0, 0). Scaling delta first would shift it by the wrong
  // amount.
  M::add_scaled(line->start, t0, line->delta, line->start);
  M::scale(line->delta, span, line->delta);
  c->range[0] = 0.0;
  c->range[1] = 1.0;
}

// The points are complete only when this returns true; a null curve or a failed evaluation gives
// false and may leave them unset.
bool Ends(const OZ_CURVE_struct_s* curve, double a[3], double b[3]) {
  double l[2];
  return curve && evcrvp(curve, l) == 0 && evcrve(curve, 0, l[0], a) == 0 && evcrve(curve, 0, l[1], b) == 0;
}

// The largest distance (kernel units) from the point (kernel units) to the
// edges of the face, and whether one of them lies within the tolerance.
void EdgeDistances(int face, const double point[3], double tolerance, double* largest, int* on_edge) {
  int n = 0;
  Vorn::KernelArray<int> edges;
  // When the edges cannot be read, both outputs keep what the caller put there.
  if (KernelCode([&] { return VX_FACE_ask_edges(face, &n, edges.out()); }) != 0) return;
  const VX_VECTOR_s p{point[0], point[1], point[2]};
  for (int i = 0; i < n; ++i) {
    VX_range_o_s options = VX_range_o_m;
    int result = 0;
    VX_range_1_r_s range{};
    if (KernelCode([&] { return VX_TOPOL_range_vector(edges.get()[i], &p, &options, &result, &range); }) != 0 ||
        result != VX_range_result_found_c)
      continue;
    *largest = std::max(*largest, range.distance);
    // The flag is only ever raised and the distance only grows, so the caller has to start both at
    // zero.
    if (range.distance < tolerance) *on_edge = 1;
  }
}

}  // namespace

extern "C" {

// Reads each edge as a curve record, joins the records into one, compares its direction with the
// spine and converts it to a B-curve that the caller owns. Fewer than one edge gives null with
// error 0; an edge that cannot be read or a chain that cannot be joined gives error 3.
BCURVE_DATA* SFLANGE_edges_to_bcurve(int n, int list, const int* edges, const OZ_CURVE_struct_s* spine,
                                     const double reference[3], const double* tolerance, int* error) {
  *error = 0;
  if (n < 1) return nullptr;
  const double tol = *tolerance;
  // Has to exist before the first edge is converted, and stays in force until the function
  // returns.
  const EdgeReading reading(tol);
  Records records;
  for (int i = 0; i < n; ++i) {
    int edge = 0;
    // A nonzero list takes precedence over the array. List positions count from 1, hence i + 1; a
    // failed lookup passes 0 on to the conversion.
    if (list) {
      if (KernelCode([&] { return KI_gttgli(list, i + 1, 1, &edge); }) != 0) edge = 0;
    } else {
      edge = edges[i];
    }
    OZ_CURVE_struct_s* c = nullptr;
    double interval[2];
    int sense = 0;
    if (kfp_kv_edge_ev(edge, &tol, &c, interval, &sense) != 0 || !c) {
      *error = 3;
      return nullptr;
    }
    Rebase(c);
    records.curves.push_back(c);
  }
  OZ_CURVE_struct_s* one = records.curves[0];
  if (n > 1) {
    OZ_CURVE_struct_s* joined = nullptr;
    if (BSRF_ck_all_cv_joinable(n, records.curves.data(), reference, tol, 10, &joined) != 0 || !joined) {
      *error = 3;
      return nullptr;
    }
    // The joined curve takes the place of the first piece, which is freed here, so that the
    // destructor frees the joined curve once along with the other pieces.
    evcrvf(records.curves[0]);
    records.curves[0] = one = joined;
  }
  // Limits that come back descending, such as {1, 0}, mean the curve runs against the spine and is
  // converted with direction -1. Without a spine the curve is measured against itself.
  double range[2] = {0.0, 1.0};
  const OZ_CURVE_struct_s* chain[1] = {one};
  *error = spine_limits_1(1, chain, spine ? spine : one, 1, range);
  if (*error) return nullptr;
  int failed = 0;
  BCURVE_DATA* result = em0960(one, range[0] > range[1] ? -1 : 1, &failed);
  if (!result) {
    *error = failed ? failed : 1;
    return nullptr;
  }
  // One entry for each knot, num_poles + order in all: 4 poles of order 4 give 8.
  std::vector<double> breaks(static_cast<size_t>(result->num_poles + result->order));
  if (find_c0_breaks(result, breaks.data()) > 2) {
    // A curve with kinks comes back as a piecewise cubic when it can be made.
    const double pair[2] = {tol, 0.0};
    if (BCURVE_DATA* cubic = BSRF_bc_2_p_cub(result, pair)) {
      ev0952(result);
      result = cubic;
    }
  }
  return result;
}

// On success the old record is freed and replaced by the longer curve. On failure the caller's
// record is untouched and a nonzero status is returned, with 1 standing in when no specific code
// was given.
int SFLANGE_extend_curve_linear(OZ_CURVE_struct_s** curve, double start_length, double end_length,
                                const double* tolerance) {
  int error = 0;
  const Vorn::BCurveData data(*curve ? em0960(*curve, 1, &error) : nullptr);
  if (!data) return error ? error : 1;
  const double pair[2] = {*tolerance, 180.0};
  int status = 0;
  BCURVE_DATA* longer = bc_by_linear_extension(data.get(), start_length, end_length, pair, 1, &status);
  if (status || !longer) {
    ev0952(longer);
    return status ? status : 1;
  }
  evcrvf(*curve);
  *curve = ev09p1(longer);
  return 0;
}

void SFLANGE_extend_curve_both_ends(const SFLANGE_data_t* d, BCURVE_DATA** slot) {
  if (!slot || !*slot) return;
  // A radius of 5 asks for 20 at each end. From algorithm version 62 on, a periodic curve, or one
  // whose ends meet within the distance tolerance, is not lengthened.
  double length = 4.0 * d->radius;
  if (d->algorithm_version >= 62) {
    double a[3], b[3];
    // The curve's domain runs from knots[order - 1] to knots[num_poles]; with order 4 and 6 poles
    // these are knots 3 and 6 of 10.
    if ((*slot)->periodic || (BCEV_evaluate(*slot, 0, (*slot)->knots[(*slot)->order - 1], a) == 0 &&
                              BCEV_evaluate(*slot, 0, (*slot)->knots[(*slot)->num_poles], b) == 0 &&
                              M::distance(a, b) < d->distance_tol))
      length = 0.0;
  }
  if (!(length > d->distance_tol)) return;
  // The extension works on a copy, so a failure leaves the curve in the slot as it was.
  OZ_CURVE_struct_s* record = ev09p1(BCEV_copy(*slot));
  if (!record) return;
  if (SFLANGE_extend_curve_linear(&record, length, length, &d->distance_tol) == 0) {
    ev0952(*slot);
    *slot = static_cast<BCURVE_DATA*>(record->data);
    // The slot now holds the record's curve data, so only the record around it is released here;
    // evcrvf on the failure path disposes of the copy as well.
    ev0951(record);
    return;
  }
  evcrvf(record);
}

double SFLANGE_ends_on_face_edges(const int* faces, int count, const OZ_CURVE_struct_s* curve, double tolerance,
                                  int* start_on_edge, int* end_on_edge, double* start_distance,
                                  double* end_distance) {
  *start_on_edge = *end_on_edge = 0;
  *start_distance = *end_distance = 0.0;
  double ends[2][3];
  // Zero is also returned when the ends cannot be evaluated; both flags are then 0.
  if (!Ends(curve, ends[0], ends[1])) return 0.0;
  const double apart = M::distance(ends[0], ends[1]);
  // A closed curve counts as on the edge at both ends, and the small gap between its ends is
  // returned instead of a start distance.
  if (apart < tolerance) {
    *start_on_edge = *end_on_edge = 1;
    return apart;
  }
  const double s = pxsfac[0];
  double* distances[2] = {start_distance, end_distance};
  int* flags[2] = {start_on_edge, end_on_edge};
  for (int e = 0; e < 2; ++e) {
    int index = -1;
    double q[3], normal[3];
    // An end with no closest face keeps distance 0 and flag 0, and the other end is still
    // measured.
    if (SFLANGE_find_closest_point(ends[e], count, faces, tolerance, &index, q, normal) != 0) continue;
    const double kernel_point[3] = {ends[e][0] * s, ends[e][1] * s, ends[e][2] * s};
    // Point and tolerance are both scaled to kernel units so that they compare with the kernel's
    // distances; the result is scaled back afterwards.
    EdgeDistances(faces[index], kernel_point, tolerance * s, distances[e], flags[e]);
    *distances[e] *= pxsfac[1];
  }
  return *start_distance;
}

// Returns 0 when the faces form one smooth patch and 1 when they do not; fewer than two faces
// count as smooth. The angle comes in degrees.
int SFLANGE_check_g1_faces(int count, const tag_t* faces, double tolerance, double angle) {
  if (count < 2) return 0;
  const double radians = angle * 0.01745329251994328;
  std::vector<int> kernel;
  for (int i = 0; i < count; ++i) {
    // A face object gives its kernel face; a kernel face is taken as it is.
    const tag_t k = ES_solid_ask_kernvex_tag(faces[i]);
    kernel.push_back(static_cast<int>(k ? k : faces[i]));
  }
  int set = 0;
  KI_SET_create_set(&set);
  bool one_body = true;
  int first_body = 0;
  for (int i = 0; i < count; ++i) {
    KI_SET_add_to_set(set, kernel[static_cast<size_t>(i)]);
    int body = 0;
    if (KernelCode([&] { return VX_FACE_ask_body(kernel[static_cast<size_t>(i)], &body); }) != 0) body = 0;
    if (i == 0) first_body = body;
    // A face whose body is unknown gives 0 and rules out the single-body case.
    one_body = one_body && body != 0 && body == first_body;
  }
  // Faces reached from the first across smooth edges, all of the set.
  auto all_reached = [&](int start, int candidates, int members) {
    int reached = 0;
    KI_SET_create_set(&reached);
    KI_SET_add_to_set(reached, start);
    SFLANGE_collect_g1_faces(start, candidates, radians, reached);
    int n = 0, *tags = nullptr;
    KI_SET_flatten_set(reached, &n, &tags);
    SM_free(tags);
    KI_SET_delete_set(reached);
    return n == members;
  };
  const bool smooth = all_reached(kernel[0], set, count);
  KI_SET_delete_set(set);
  if (smooth) return 0;
  // Faces of one body already had their shared edges tested, so the answer stands. Faces of
  // different bodies share no edges until they are sewn, so those go on to a temporary sheet.
  if (one_body) return 1;
  int sheet = 0, flipped = 0;
  if (SECSRF_mk_sewed_sheet_ver(count, kernel.data(), tolerance, &sheet, &flipped, 90) != 0 || !sheet) return 1;
  int n = 0;
  Vorn::KernelArray<int> sewn;
  int answer = 1;
  if (KernelCode([&] { return VX_BODY_ask_faces(sheet, &n, sewn.out()); }) == 0 && n > 0) {
    int candidates = 0;
    // The test is repeated on the sheet's own faces, which need a candidate set of their own.
    KI_SET_create_set(&candidates);
    for (int i = 0; i < n; ++i) KI_SET_add_to_set(candidates, sewn.get()[i]);
    answer = all_reached(sewn.get()[0], candidates, n) ? 0 : 1;
    KI_SET_delete_set(candidates);
  }
  // The sheet served only the test and is deleted whether or not its faces could be read.
  KernelCode([&] { return KI_delent(sheet); });
  return answer;
}

}  // extern "C"
