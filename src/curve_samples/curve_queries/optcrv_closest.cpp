// Closest points of points and curves and of two curves.

#include <algorithm>
#include <cmath>
#include <vector>

#include "curve_samples/common/optcrv_internal.h"
#include "docshape/min.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "numerics/scale.h"
#include "curve_samples/optcrv_closest.h"
#include "curve_samples/optcrv_dist.h"
#include "curve_samples/optcrv_sampler.h"
#include "reckon/entity.h"
#include "reckon/foot_search.h"

using namespace optcrv;
using namespace Vorn::Math;

namespace {

// Answers closest-point queries in two stages: an exact service is asked first, and a discrete
// sample of the curve is searched when that gives no answer or the caller forces a second look. A
// sample hit is evaluated again on the curve itself, so the distances compared are true ones. The
// point-to-curve queries build on each other, and the query for two curves with a selection rule
// feeds each minimum back through them to get parameters and tangents. A distance of 1e19 stands
// for "no answer" throughout, which lets a plain less-than comparison accept the first real
// result.
constexpr double kNone = 1e19;

// The minimum records of the service: the array and, once held, each record,
// freed at scope exit.
struct Minima {
  int count = 0;
  Vorn::PoolArray<MIN_info_s*> records;
  std::vector<Vorn::PoolArray<MIN_info_s>> held;
  // Call this once, right after the service has filled count and records. Before that the array
  // alone is owned, not the records it points to.
  void hold() {
    for (int i = 0; i < count; ++i) held.emplace_back(records[i]);
  }
};

// The sample's nearest place to point, evaluated on the curve; true when it
// is strictly nearer than best.
bool refine_by_sample(OZ_CURVE_struct_s* curve, curvsamp_s* s, const double* point, double tol, double* best,
                      double* param, double* closest) {
  // Three stages: the sample gives a parameter, the curve is evaluated there, and that true
  // distance is compared. On false the outputs are untouched, so an earlier answer survives a tie.
  const double tols[2] = {tol, 2.4};
  const Point3 p{point[0], point[1], point[2]};
  double d, t, position;
  Point3 foot;
  OPTCRV_curvsamp_dist_to_pt(tols, &p, s, s->first, s->last, &d, &foot, &t, &position);
  double e[3];
  if (evcrve(curve, 0, t, e) != 0) return false;
  const double nd = distance(e, point);
  if (!(nd < *best)) return false;
  *best = nd;
  *param = t;
  copy(e, closest);
  return true;
}

// Fills six doubles, the point first and the first derivative after it. It raises instead of
// returning a code, so callers must be ready for that.
void evaluate_with_derivative(tag_t tag, double t, double* closest6) {
  Curve c(evcrvu(tag));
  if (!c || evcrve(c.get(), 1, t, closest6) != 0) OPTCRV_RAISE("The curve evaluation failed.");
}

}  // namespace

extern "C" {

double OPTCRV_ask_closest_point_2(tag_t curve_tag, curvsamp_s* sample, const double point[3], int force,
                                  double threshold, double* param, double closest[3]) {
  double best = kNone;
  int status = 0;
  double t = 0.0, c[3] = {0, 0, 0};
  // Both the return code and the status must agree. Otherwise best stays at 1e19 and the sample
  // search below runs whatever force says.
  const bool answered = em0150(curve_tag, point, &t, c, &status) == 0 && status == 1;
  if (answered) {
    best = distance(c, point);
    *param = t;
    copy(c, closest);
  }
  // With force 1 and threshold 0.1, a distance of 0.05 returns here, while 0.5 goes on to the
  // sample. A forced search can only improve the result, because refine_by_sample accepts nothing
  // but a smaller distance.
  if ((answered && force != 1) || best <= threshold) return best;
  return VORN_WITH_SITE({
    const double d = small_distance();
    Sample built;
    curvsamp_s* s = sample;
    if (!s) {
      // A sample made here lives only for this call. With d = 0.001 the limits are 0.4, 0.005 and
      // 0.0012.
      const double limits[3] = {400 * d, 5 * d, 1.2 * d};
      OPTCRV_ask_discrete_curve(curve_tag, 1, limits, built.slot());
      s = built.get();
    }
    Curve curve(evcrvu(curve_tag));
    if (curve && s) refine_by_sample(curve.get(), s, point, d, &best, param, closest);
    return best;
  });
}

double OPTCRV_ask_dist_pt_to_curve_geom(OZ_CURVE_struct_s* curve, curvsamp_s* sample, const double point[3], int force,
                                        double threshold, double* param, double closest[3]) {
  if (!curve) OPTCRV_RAISE("The input curve pointer is NULL.");
  // The service packs its answer as the parameter in result[0] and the point from result[1] on.
  double best = kNone, result[7];
  const bool answered = em015c(curve, point, result) == 0;
  if (answered) {
    best = distance(result + 1, point);
    *param = result[0];
    copy(result + 1, closest);
  }
  if ((answered && force != 1) || best <= threshold) return best;
  return VORN_WITH_SITE({
    Sample built;
    curvsamp_s* s = sample;
    if (!s) {
      // The threshold doubles as the sampling tolerance: 0.01 gives 4, 0.05 and 0.012 for the last
      // three entries. A smaller threshold therefore means a finer sample as well as a stricter
      // early return.
      const double tols[5] = {threshold, 2.4, 400 * threshold, 5 * threshold, 1.2 * threshold};
      OPTCRV_ask_discrete_curv_with_post_process(curve, 0, 1, 1, 0, 1, tols, built.slot());
      s = built.get();
    }
    if (s) refine_by_sample(curve, s, point, threshold, &best, param, closest);
    return best;
  });
}

// Method 0 asks the direct service, method 1 goes through OPTCRV_ask_closest_point_2, and other
// values use the minimum service. Status is 5 for a null curve, -1 when the direct service fails
// and 4 when the later methods find nothing. The two later methods also write the first derivative
// behind the point in closest.
double OPTCRV_ask_dist_pt_to_curve_tag(int method, int force, double threshold, const double point[3], tag_t curve,
                                       int a, int b, int c, double* param, double closest[6], int* status) {
  (void)a, (void)b, (void)c;
  *status = 0;
  if (curve == 0) {
    *status = 5;
    return kNone;
  }
  if (method == 0) {
    int found = 0;
    if (em0150(curve, point, param, closest, &found) != 0) {
      *status = -1;
      return kNone;
    }
    *status = found;
    return found ? distance(closest, point) : kNone;
  }
  if (method == 1) {
    double p[3];
    // The point in p is scratch, since the curve is evaluated again at the parameter to get the
    // derivative too.
    if (OPTCRV_ask_closest_point_2(curve, nullptr, point, force, threshold, param, p) >= kNone) {
      *status = 4;
      return kNone;
    }
    evaluate_with_derivative(curve, *param, closest);
    return distance(closest, point);
  }
  Minima m;
  const int answered = MIN_point_curve(point, curve, EQ_ask_length_tolerance(), &m.count, m.records.out());
  m.hold();
  if (answered != 0 || m.count == 0) {
    *status = 4;
    return kNone;
  }
  // The margin of 1e-10 keeps the earlier of two practically equal minima. Distances 2.0, 2.0 -
  // 5e-11 and 1.5 select the third record, and the second never displaces the first.
  const MIN_info_s* best = m.records[0];
  for (int i = 1; i < m.count; ++i)
    if (m.records[i]->distance < best->distance - 1e-10) best = m.records[i];
  // The curve is the second entity of the service call, so its data are the b members. The found
  // foot is projected onto the curve once more to settle its parameter; t and p start with the
  // record's own values, which stand if that query gives no answer.
  double t = best->parms_b[0], p[3];
  copy(best->point_b, p);
  OPTCRV_ask_closest_point_2(curve, nullptr, best->point_b, 1, threshold, &t, p);
  *param = t;
  evaluate_with_derivative(curve, t, closest);
  return distance(closest, point);
}

int OPTCRV_ask_min_data_pt_to_curve(int method, tag_t curve, const double point[3], double* param, double closest[3],
                                    double tangent[3], double* distance) {
  if (curve == 0) return 1;
  double c[6];
  int status = 0;
  const double d = OPTCRV_ask_dist_pt_to_curve_tag(method, 0, 12 * small_distance(), point, curve, 0, 0, 0, param, c,
                                                   &status);
  // Statuses -1, 4 and 5 are failures. The point, tangent and distance are then left as they were,
  // though param may already have been written.
  if (status == -1 || status > 3) return 1;
  copy(c, closest);
  VEC3_unitize(c + 3, 1e-10, nullptr, tangent);
  *distance = d;
  return 0;
}

int OPTCRV_min_curve_curve(int use_samples, const double* tols, tag_t curve1, tag_t curve2, curvsamp_s** sample1,
                           curvsamp_s** sample2, double* distance, double point1[3], double point2[3], double* param1,
                           double* param2, double* extra1, double* extra2, int* used_samples) {
  *distance = kNone;
  std::fill_n(point1, 3, 0.0);
  std::fill_n(point2, 3, 0.0);
  *param1 = *param2 = *extra1 = *extra2 = 0.0;
  *used_samples = use_samples;
  // The outputs are already reset here, so a null curve still leaves defined values: distance 1e19
  // and zeros.
  if (curve1 == 0 || curve2 == 0) return OPTCRV_ERR;
  // These own the new samples until the measurement has succeeded. Only then are they released
  // into sample1 and sample2, and from that point they belong to the caller; a raise before that
  // leaves the caller's pointers unchanged.
  Sample built1, built2;
  return VORN_REPORT_AND_CONTINUE({
    if (!use_samples) {
      Minima m;
      const int answered = MIN_curve_curve(curve1, curve2, tols[0], &m.count, m.records.out());
      m.hold();
      if (answered == 0 && m.count > 0) {
        // Only the first record is used. When there is none, distance keeps 1e19 and no error is
        // raised.
        const MIN_info_s* r = m.records[0];
        *distance = r->distance;
        copy(r->point_a, point1);
        copy(r->point_b, point2);
        *param1 = r->parms_a[0];
        *param2 = r->parms_b[0];
      }
      // Leaves just the block handed to the macro, not the whole function, which returns an int.
      return;
    }
    const double sampling[5] = {tols[0], 2.4, 4000 * tols[0], 5 * tols[0], 1.2 * tols[0]};
    auto build = [&](tag_t tag, Sample& built, const char* text) {
      Curve c(evcrvu(tag));
      if (c) OPTCRV_ask_discrete_curv_with_post_process(c.get(), 0, 1, 1, 1, 0, sampling, built.slot());
      if (!built) OPTCRV_RAISE(text);
      // The curve record c ends with this lambda while the sample lives on. The pointer is cleared
      // so it cannot dangle, and the tag is stored to identify the curve.
      built->geom->curve = nullptr;
      built->geom->curve_tag = tag;
    };
    if (!*sample1) build(curve1, built1, "The c1 sample was not created.");
    if (!*sample2) build(curve2, built2, "The c2 sample was not created.");
    curvsamp_s* s1 = *sample1 ? *sample1 : built1.get();
    curvsamp_s* s2 = *sample2 ? *sample2 : built2.get();
    Point3 f1, f2;
    OPTCRV_curvsamp_dist_to_another(tols, s1, s1->first, s1->last, s2, s2->first, s2->last, distance, &f1, &f2, param1,
                                    param2, extra1, extra2);
    copy(xyz(f1), point1);
    copy(xyz(f2), point2);
    if (built1) *sample1 = built1.release();
    if (built2) *sample2 = built2.release();
  });
}

void OPTCRV_ask_min_data_curve_to_curve_wrt_pt(const double point[3], tag_t curve1, tag_t curve2, const double* tols,
                                               int selection, int* found, double point1[3], double point2[3],
                                               double tangent1[3], double tangent2[3], double* param1, double* param2,
                                               double* distance) {
  auto clear = [&] {
    *found = 0;
    for (double* v : {point1, point2, tangent1, tangent2}) std::fill_n(v, 3, 0.0);
    *param1 = *param2 = -1.0;
    *distance = kNone;
  };
  // Resetting first means that a raise or a refused query still leaves every output defined.
  clear();
  const int rc = VORN_REPORT_AND_CONTINUE({
    if (curve1 == 0 || curve2 == 0) OPTCRV_RAISE("A curve is not input.");
    Minima m;
    const int answered = MIN_curve_curve(curve1, curve2, tols[0], &m.count, m.records.out());
    m.hold();
    if (answered != 0) return;
    double key = kNone;
    for (int i = 0; i < m.count; ++i) {
      const MIN_info_s* r = m.records[i];
      double t1, t2, c1[3], c2[3], u1[3], u2[3], d1, d2;
      // The record gives the points and the distance, and this call supplies the parameter and
      // unit tangent. The reported points stay the record's own, not c1 and c2.
      if (OPTCRV_ask_min_data_pt_to_curve(2, curve1, r->point_a, &t1, c1, u1, &d1) != 0)
        OPTCRV_RAISE("The 1st call to OPTCRV_ask_min_data_pt_to_curve failed.");
      if (OPTCRV_ask_min_data_pt_to_curve(2, curve2, r->point_b, &t2, c2, u2, &d2) != 0)
        OPTCRV_RAISE("The 2nd call to OPTCRV_ask_min_data_pt_to_curve failed.");
      // The first record is always taken, so the parameter comparisons below never run against the
      // reset value of -1.
      bool take = i == 0;
      bool stop_here = false;
      switch (selection) {
        case 0: {
          // The qualified name is needed because the parameter called distance hides the function.
          const double k = point ? Vorn::Math::distance(point, r->point_a) : r->distance;
          take = take || k < key;
          if (take) key = k;
          // Without a reference point the first record settles the choice and the rest are not
          // visited.
          stop_here = !point;
          break;
        }
        // Codes 10 and 11 pick the smallest and largest parameter on curve1, 20 and 21 the same on
        // curve2. With t1 values 0.7, 0.2 and 0.9, code 10 ends with the second record and code 11
        // with the third.
        case 10: take = take || t1 < *param1; break;
        case 11: take = take || t1 > *param1; break;
        case 20: take = take || t2 < *param2; break;
        case 21: take = take || t2 > *param2; break;
        // Reached only when there is at least one record, so an unknown code goes unnoticed for
        // curves without minima.
        default: OPTCRV_RAISE("Unrecognizable setting of min_pt_selection_method.");
      }
      if (take) {
        copy(r->point_a, point1);
        copy(r->point_b, point2);
        copy(u1, tangent1);
        copy(u2, tangent2);
        *param1 = t1;
        *param2 = t2;
        *distance = r->distance;
        // Counts how often a record was taken, not how many minima exist: t1 values 0.7, 0.2 and
        // 0.9 under code 10 give 2.
        ++*found;
      }
      // This has to stand outside the switch, where break would leave only the switch and not the
      // loop.
      if (stop_here) break;
    }
  }) != 0;
  // After a raise in the middle of the loop the other outputs may still hold an earlier record, so
  // found is what tells the caller to ignore them.
  if (rc != 0) *found = 0;
}

}  // extern "C"
