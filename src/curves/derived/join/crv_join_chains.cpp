// Joins that hand back B-curve data with the joint parameters, and the join
// of every chain a set of curves forms.

#include <cmath>
#include <vector>

#include "curves/derived/join/crv_join.h"
#include "curves/derived/join/crv_join_internal.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "reckon/bcurve_ops.h"
#include "reckon/foot_search.h"
#include "shapes/crv_lst.h"

namespace {

// The knot of the joined curve nearest to a parameter.
double crv_join_nearest_knot(const BCURVE_DATA* data, double t) {
  // All num_poles + order knots are searched, and the first of equal knots wins. With knots 0 0 0
  // 0 1 2 2 2 2 (five poles, order 4), t = 0.98 gives 1. A parameter 1000 or more away from every
  // knot comes back unchanged.
  double best = 1000.0, knot = t;
  for (int i = 0; i < data->num_poles + data->order; ++i) {
    const double d = std::fabs(data->knots[i] - t);
    if (d < best) {
      best = d;
      knot = data->knots[i];
    }
  }
  return knot;
}

// The joint parameters: each joint's first point placed on the joined curve,
// from the knot whose point is nearest. False at the first point that does
// not settle.
bool CRV_JOIN_joint_parameters(const JOIN_CURVES_HEADER* header, BCURVE_DATA* data, double* params) {
  // The evaluator record is needed only for the search below. The guard gives it back on each
  // return path, including the failures inside the loops.
  OZ_CURVE_struct_s* wrapped = ev09p1(data);
  if (!wrapped) return false;
  struct Unwrap {
    OZ_CURVE_struct_s* record;
    ~Unwrap() { ev0951(record); }
  } unwrap{wrapped};
  for (int k = 0; k + 1 < header->n_curves; ++k) {
    const double* point = header->points[2 * k];
    // The start guess comes from the knots of the valid range, index order - 1 to num_poles. With
    // five poles and order 4 these are knots 3 to 5. The negative distance marks that no knot has
    // been measured yet.
    double start = data->knots[data->order - 1], nearest = -1.0;
    for (int i = data->order - 1; i <= data->num_poles; ++i) {
      double at[3];
      if (BCEV_evaluate(data, 0, data->knots[i], at) != 0) return false;
      const double d = std::hypot(at[0] - point[0], at[1] - point[1], at[2] - point[2]);
      if (nearest < 0 || d < nearest) {
        nearest = d;
        start = data->knots[i];
      }
    }
    double t = 0.0;
    int status = -1;
    // Only status 1 counts as a settled search. Parameters already written for earlier joints are
    // then of no use, and the caller drops the whole array.
    if (em015a(wrapped, point, start, &t, nullptr, nullptr, &status) != 0 || status != 1) return false;
    // The search lands near a knot, not exactly on it, so the result is snapped to the stored knot
    // value.
    params[k] = crv_join_nearest_knot(data, t);
  }
  return true;
}

// Both chain lists, released together.
struct CrvJoinChains {
  // Everything starts empty, so the destructor also covers a CRV_LST_make_loops that failed or was
  // not called.
  int n_first = 0, n_second = 0;
  CRV_LST_loop_t* first = nullptr;
  CRV_LST_loop_t* second = nullptr;
  CrvJoinChains() = default;
  ~CrvJoinChains() {
    CRV_LST_free_curve_list(first);
    CRV_LST_free_curve_list(second);
  }
  CrvJoinChains(const CrvJoinChains&) = delete;
  CrvJoinChains& operator=(const CrvJoinChains&) = delete;
};

}  // namespace

extern "C" {

// Returns the joined data, which the caller then owns, or null with the reason in code. In flags,
// bit 1 means a corner or a spline break and bit 2 means that the joint parameters could not be
// found; the curve is still returned in both cases.
BCURVE_DATA* CRV_JOIN_create_joined_curve_1(int n, const tag_t* tags, int type, const double* tolerances,
                                            double** joint_params, int* flags, int* code) {
  int local_code = 0, local_flags = 0;
  // References to locals stand in for null outputs, so the rest can write without testing.
  int& result = code ? *code : local_code;
  int& flag = flags ? *flags : local_flags;
  flag = 0;
  if (joint_params) *joint_params = nullptr;
  if (type < 1 || type > 3) {
    result = 9;
    return nullptr;
  }
  crv_join::Header header(static_cast<JOIN_CURVES_HEADER*>(SM_calloc(1, sizeof(JOIN_CURVES_HEADER))));
  CRV_JOIN_allocate(n, tolerances, tags, header.get(), &result);
  if (result != 0) return nullptr;
  bool gap = false;
  // The flag is set before the gap test, so it can accompany code 5.
  if (crv_join::not_smooth_of(header.get(), &gap)) flag |= 1;
  if (gap) {
    result = 5;
    return nullptr;
  }
  crv_join::BcurveData joined;
  int routine = -1;
  // Without tolerances, type 2 goes to join_general_bc; the other types still use them.
  crv_join::run_join(type, header.get(), tolerances, false, joined.out(), &routine);
  result = crv_join::code_of_status(routine);
  if (result != 0 || !joined) {
    // A routine that reports success without data becomes a plain failure.
    result = result ? result : 2;
    return nullptr;
  }
  // The header is kept until here because its points are the input of the search. A single curve
  // has no joints and leaves joint_params null.
  if (n > 1 && joint_params) {
    Vorn::PoolArray<double> params(static_cast<double*>(SM_alloc(sizeof(double) * (n - 1))));
    if (CRV_JOIN_joint_parameters(header.get(), joined.get(), params.get()))
      *joint_params = params.release();
    else
      flag |= 2;
  }
  return joined.release();
}

int CRV_JOIN_auto_join_curves(int n, const tag_t* tags, int type, const double* tolerances, int* count,
                              tag_t** curves) {
  *count = 0;
  *curves = nullptr;
  CrvJoinChains chains;
  // The distance tolerance alone decides which curves form a chain; the angle matters later, in
  // the join of each chain.
  if (!tags || !tolerances || n < 1 ||
      CRV_LST_make_loops(tags, n, 0, tolerances[0], &chains.n_first, &chains.first, &chains.n_second,
                         &chains.second) != 0)
    return 3;
  const int total = chains.n_first + chains.n_second;
  if (total == 0) return 3;
  Vorn::PoolArray<tag_t> made(static_cast<tag_t*>(SM_alloc_persistent(sizeof(tag_t) * total)));
  // Zeroed, so after a failure the slots past count hold 0.
  for (int i = 0; i < total; ++i) made[i] = 0;
  int done = 0, code = 0;
  for (const CRV_LST_loop_t* list : {chains.first, chains.second}) {
    // The first code other than 0 stops this list and keeps the next one from starting. The curves
    // made until then are still handed back with their count.
    for (const CRV_LST_loop_t* chain = list; chain && code == 0; chain = chain->next) {
      Vorn::PoolArray<tag_t> members;
      int m = 0;
      CRV_LST_get_eids_in_loop(chain, &m, members.out());
      tag_t joined = 0;
      code = CRV_JOIN_create_joined_curve(m, members.get(), type, tolerances, &joined, nullptr);
      if (code == 10) {
        // Nothing to join: the chain's curve stands for itself, as a copy.
        joined = es0905(members.get(), 1);
        code = joined ? 0 : 2;
      }
      if (code == 0) made[done++] = joined;
    }
  }
  if (code == 0 && done != total) ERROR_internal(__FILE__, __LINE__, "problem in auto join curve");
  *count = done;
  *curves = made.release();
  return code;
}

int CRV_JOIN_auto_v17_join_cvs(int n, const tag_t* tags, int type, const double* tolerances, int* count,
                               tag_t** curves) {
  // One version scope covers all the chains, so they are joined under the same algorithm.
  crv_join::FitVersion version(3);
  return CRV_JOIN_auto_join_curves(n, tags, type, tolerances, count, curves);
}

}  // extern "C"
