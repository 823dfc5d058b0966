// The chain record of a join: curves loaded, oriented and their joints
// measured; and the join of a chain into one curve entity.

#include "curves/derived/join/crv_join.h"

#include <cmath>

#include "curves/derived/join/crv_join_internal.h"
#include "docutil/curve_entity.h"
#include "docutil/px.h"
#include "document/es_class.h"
#include "document/rm.h"
#include "foundry/memory.h"
#include "numerics/vec.h"
#include "numerics/vec3.h"
#include "reckon/bcurve_ops.h"
#include "reckon/curve_check.h"
#include "reckon/entity.h"
#include "reckon/law_fit.h"
#include "vxengine/vx_owners.h"

namespace {

// The order of a curve by its evaluator kind; other kinds keep the previous
// curve's.
int crv_join_order(const OZ_CURVE_struct_s* record, int previous) {
  // Order is degree plus one, so a line gives 2. The tests run in turn and the first match wins.
  // The caller passes its last order as previous, so a kind not listed here after a B-curve of
  // order 6 also counts as 6.
  if (record->type < OZ_CURVE_ARC) return 2;
  if (record->type <= 7) return 3;
  if (record->type == 8) return 4;
  if (record->type == OZ_CURVE_BCURVE) return static_cast<const BCURVE_DATA*>(record->data)->order;
  return previous;
}

// The spline check of a B-curve input: on the curve itself, or on a copy of
// an edge's curve.
int crv_join_spline_count(tag_t tag) {
  // Any class other than curve or edge, and an edge whose curve cannot be copied, leaves the count
  // at 0, which not_smooth_of reads as no break.
  int count = 0;
  const int cls = es0017(tag);
  if (cls == ES_class_curve) {
    j00235(tag, &count);
  } else if (cls == ES_class_edge) {
    Vorn::RM_entity* entity = RM_ask_entity_of_tag(tag, 0);
    // A tag with no entity behind it is passed on as the kernel tag itself.
    const int edge = static_cast<int>(entity ? entity->kernelTag : tag);
    Vorn::ScratchEntity copy;
    int made = 0;
    if (pxedcu(edge, &made) == 0) {
      // The holder takes the temporary curve before the check runs, so the copy does not have to
      // be dropped by hand on the way out.
      copy.reset(made);
      j00235(static_cast<tag_t>(made), &count);
    }
  }
  return count;
}

// One end of a curve. The tangent is the raw first derivative in the curve's own direction,
// neither unitised nor turned by the sense; CRV_JOIN_tangents_within_angle does both.
struct CrvJoinEnd {
  double point[3];
  double tangent[3];
};

// Point and first derivative at both ends; false when the curve cannot be
// evaluated there.
bool crv_join_ends(const OZ_CURVE_struct_s* record, CrvJoinEnd ends[2]) {
  // With one derivative asked for, out holds the point in 0 to 2 and the derivative in 3 to 5.
  // Index 0 of ends is the lower limit, index 1 the upper.
  double lim[2], out[6];
  if (evcrvp(record, lim) != 0) return false;
  for (int e = 0; e < 2; ++e) {
    if (evcrve(record, 1, lim[e], out) != 0) return false;
    for (int c = 0; c < 3; ++c) {
      ends[e].point[c] = out[c];
      ends[e].tangent[c] = out[3 + c];
    }
  }
  return true;
}

// Tangents pointing along the chain (each times its sense) within the
// angle (radians). A tangent that does not unitise makes a corner.
bool CRV_JOIN_tangents_within_angle(const double* t1, int s1, const double* t2, int s2, double tolerance) {
  double u1[3], u2[3];
  if (!Vorn::Math::unit(t1, 1e-10, u1) || !Vorn::Math::unit(t2, 1e-10, u2)) return false;
  // A curve run backwards has sense -1, so its derivative is flipped to the direction of travel.
  // Two curves that meet start to start, with opposite derivatives there, thus compare as angle 0
  // and count as smooth.
  Vorn::Math::scale(u1, s1, u1);
  Vorn::Math::scale(u2, s2, u2);
  return VEC3_angle_between(u1, u2, nullptr) <= tolerance;
}

// Senses of the previous and the current curve and their joint status, from
// the nearest pair of ends; the pair is stored as the joint's points. False
// when an end cannot be evaluated.
bool CRV_JOIN_match_ends(JOIN_CURVES_HEADER* header, const OZ_CURVE_struct_s* previous,
                         const OZ_CURVE_struct_s* current, double distance, double angle, int* previous_sense,
                         int* current_sense, int* joint_status) {
  // Both curves are evaluated before anything is written, so a failure leaves the header's points
  // and their count as they were.
  CrvJoinEnd p[2], c[2];
  if (!crv_join_ends(previous, p) || !crv_join_ends(current, c)) return false;
  struct Pair {
    int prev_end, cur_end, prev_sense, cur_sense;
  };
  // The natural order last: from version 75 it wins whenever it lies within
  // the tolerance.
  const Pair pairs[4] = {{0, 0, -1, 1}, {0, 1, -1, -1}, {1, 1, 1, -1}, {1, 0, 1, 1}};
  // Pair 0 is the starting candidate, and on equal distances the earlier pair stays. With
  // tolerance 0.01, a start-to-start distance of 0.002 and a natural one of 0.008, version 75
  // keeps the natural order, while version 74 takes start to start and reverses the previous
  // curve.
  int kept = 0;
  double best = Vorn::Math::distance(p[0].point, c[0].point);
  for (int i = 1; i < 4; ++i) {
    const double d = Vorn::Math::distance(p[pairs[i].prev_end].point, c[pairs[i].cur_end].point);
    if (d < best || (i == 3 && BSRF_crvfit_qur_vers() >= 75 && d < distance)) {
      best = d;
      kept = i;
    }
  }
  const Pair& k = pairs[kept];
  // The previous curve's point goes first and the current one's second, so joint k owns points 2k
  // and 2k+1. CRV_JOIN_joint_parameters relies on this layout.
  Vorn::Math::copy(p[k.prev_end].point, header->points[header->n_points]);
  Vorn::Math::copy(c[k.cur_end].point, header->points[header->n_points + 1]);
  header->n_points += 2;
  *previous_sense = k.prev_sense;
  *current_sense = k.cur_sense;
  // Status -1 is a gap, 0 a corner and 1 a smooth joint. A distance equal to the tolerance still
  // counts as joined.
  if (best > distance)
    *joint_status = -1;
  else
    *joint_status = CRV_JOIN_tangents_within_angle(p[k.prev_end].tangent, k.prev_sense, c[k.cur_end].tangent,
                                                   k.cur_sense, angle)
                        ? 1
                        : 0;
  return true;
}

// Loads the curves in the order given and orients each against the one before it; nothing is
// sorted, so neighbours in tags must be neighbours in the chain. The header must come in zeroed,
// because early returns leave entries and points untouched and CRV_JOIN_free reads both. On a
// failure the partly filled header stays with the caller.
int crv_join_fill(int n, const double* tolerances, const tag_t* tags, JOIN_CURVES_HEADER* header) {
  if (n == 0) return 4;
  if (n < 0 || !tags || !tolerances || !header) return 2;
  if (n > 1)
    for (int i = 0; i < n; ++i) {
      // This check runs before any allocation and is skipped for a single curve.
      int check = 0;
      em05(tags[i], &check);
      if (check == 2) return 1;
    }
  // The pointers start as null, so CRV_JOIN_free can skip the entries that a failed load did not
  // reach.
  header->entries = static_cast<JOIN_CURVES_ENTRY**>(SM_calloc(n, sizeof(JOIN_CURVES_ENTRY*)));
  header->n_points = 0;
  // Two points for each of the n - 1 joints: four curves need six. A single curve has no joints
  // and leaves points null.
  if (n > 1) header->points = static_cast<double(*)[3]>(SM_calloc(2 * (n - 1), sizeof(double[3])));
  header->n_curves = n;
  // The maximum starts at 4, so lines and arcs cannot lower it; only a higher order raises it.
  header->max_order = 4;
  // The first tolerance is a length, the second an angle in degrees: 0.5 becomes about 0.0087
  // radians.
  const double distance = tolerances[0], angle = tolerances[1] * M_PI / 180.0;
  int order = 4;
  for (int i = 0; i < n; ++i) {
    auto* e = static_cast<JOIN_CURVES_ENTRY*>(SM_calloc(1, sizeof(JOIN_CURVES_ENTRY)));
    header->entries[i] = e;
    e->curve = tags[i];
    e->record = evcrvu(tags[i]);
    if (!e->record) return 2;
    e->spline_count = 0;
    order = crv_join_order(e->record, order);
    if (e->record->type == OZ_CURVE_BCURVE) e->spline_count = crv_join_spline_count(tags[i]);
    if (order > header->max_order) header->max_order = order;
    e->sense = 1;
    // The status describes the joint to the next curve. It is overwritten when that curve is
    // loaded, so the last entry keeps -1.
    e->joint_status = -1;
    if (i == 0) continue;
    JOIN_CURVES_ENTRY* before = header->entries[i - 1];
    int previous_sense = 1, current_sense = 1, joint = -1;
    if (!CRV_JOIN_match_ends(header, before->record, e->record, distance, angle, &previous_sense, &current_sense,
                             &joint))
      return 2;
    // From the second joint on, the previous curve's sense is already fixed by the joint before.
    // If curve 1 was entered at its start it has sense 1 and must leave by its end; when curve 2
    // is nearest to its start, the senses clash and the curves are no chain.
    if (i > 1 && previous_sense != before->sense) return 3;
    before->sense = previous_sense;
    before->joint_status = joint;
    e->sense = current_sense;
  }
  return 0;
}

}  // namespace

namespace crv_join {

int not_smooth_of(const JOIN_CURVES_HEADER* header, bool* gap) {
  int not_smooth = 0;
  *gap = false;
  for (int i = 0; i < header->n_curves; ++i) {
    const JOIN_CURVES_ENTRY* e = header->entries[i];
    // The last entry has no joint after it, and its -1 must not be read as a gap. Its spline count
    // still matters, so that test stays outside this condition.
    if (i + 1 < header->n_curves) {
      if (e->joint_status == -1) *gap = true;
      if (e->joint_status == 0) not_smooth = 1;
    }
    if (e->spline_count > 0) not_smooth = 1;
  }
  return not_smooth;
}

void run_join(int type, const JOIN_CURVES_HEADER* header, const double* tolerances, bool with_tolerances,
              BCURVE_DATA** bcurve, int* status) {
  // Type 3 falls to the default, so callers check the range 1 to 3 first. Only type 2 looks at
  // with_tolerances.
  switch (type) {
    case 1: join_polycubic_bc(header, tolerances, bcurve, status); break;
    case 2:
      if (with_tolerances)
        join_general_bc_2(header, tolerances, bcurve, status);
      else
        join_general_bc(header, bcurve, status);
      break;
    default: join_poly_quintic(header, tolerances, bcurve, status); break;
  }
}

// A version already at or above the minimum is left alone, so raising to 3 does not turn off the
// natural-order rule that starts at 75.
FitVersion::FitVersion(int at_least) : m_kept(BSRF_crvfit_qur_vers()) {
  if (m_kept < at_least) BSRF_crvfit_version(at_least);
}

FitVersion::~FitVersion() { BSRF_crvfit_version(m_kept); }

int code_of_status(int status) {
  switch (status) {
    case 1: return 0;
    case 0: return 10;
    case -2: return 6;
    default: return 2;  // -1, and a status the routines do not give
  }
}

}  // namespace crv_join

extern "C" {

int CRV_JOIN_allocate(int n, const double* tolerances, const tag_t* tags, JOIN_CURVES_HEADER* header, int* status) {
  // The status is set to failure first, so it holds a defined value while the filling runs.
  if (status) *status = 2;
  const int result = crv_join_fill(n, tolerances, tags, header);
  if (status) *status = result;
  return result;
}

// Works on a header at any stage of crv_join_fill, including one with no entries or with null
// slots among them.
void CRV_JOIN_free(JOIN_CURVES_HEADER* header) {
  if (!header) return;
  if (header->entries) {
    for (int i = 0; i < header->n_curves; ++i) {
      JOIN_CURVES_ENTRY* e = header->entries[i];
      if (!e) continue;
      evcrvf(e->record);
      SM_free(e);
    }
    SM_free(header->entries);
  }
  SM_free(header->points);
  SM_free(header);
}

// Besides the codes of crv_join_fill and code_of_status, this gives 9 for a bad type and 5 for a
// gap. When a gap is found, not_smooth stays 0 even if the chain also has a corner.
int CRV_JOIN_create_joined_curve(int n, const tag_t* tags, int type, const double* tolerances, tag_t* curve,
                                 int* not_smooth) {
  if (not_smooth) *not_smooth = 0;
  if (curve) *curve = 0;
  if (type < 1 || type > 3) return 9;
  if (!curve) return 2;
  crv_join::Header header(static_cast<JOIN_CURVES_HEADER*>(SM_calloc(1, sizeof(JOIN_CURVES_HEADER))));
  int status = 2;
  CRV_JOIN_allocate(n, tolerances, tags, header.get(), &status);
  if (status != 0) return status;
  bool gap = false;
  const int corner = crv_join::not_smooth_of(header.get(), &gap);
  if (gap) return 5;
  if (not_smooth) *not_smooth = corner;
  crv_join::BcurveData joined;
  int routine = -1;
  crv_join::run_join(type, header.get(), tolerances, true, joined.out(), &routine);
  // The chain record is not needed once the joined data exists, so its curves are let go before
  // the new entity is made.
  header.reset();
  const int code = crv_join::code_of_status(routine);
  if (code != 0 || !joined) return code;
  *curve = k0990c(joined.get());
  return *curve ? 0 : 2;
}

int CRV_JOIN_cre_v17_joined_cv(int n, const tag_t* tags, int type, const double* tolerances, tag_t* curve,
                               int* not_smooth) {
  // The version holds for the whole call and is put back on every return.
  crv_join::FitVersion version(3);
  return CRV_JOIN_create_joined_curve(n, tags, type, tolerances, curve, not_smooth);
}

}  // extern "C"
