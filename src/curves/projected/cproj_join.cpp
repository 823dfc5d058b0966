// Finishing the outputs of a projected curve update: directions matched to
// the inputs, every output curve linked to its feature, and all outputs
// joined into one spline when the feature asks for a single spline.

#include <vector>

#include "curves/derived/crv_join.h"
#include "curves/projected/cproj_feature.h"
#include "curves/projected/cproj_internal.h"
#include "document/rm.h"
#include "document/update.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/references.h"
#include "foundry/holders.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "shapes/crv_lst.h"
#include "shapes/curve_entities.h"

using Vorn::FEATURE_RECORD;

namespace {

constexpr int kChainFailed = 671263;
constexpr int kJoinRefused = 671262;

// First derivative at the middle of the curve's range; false when it cannot be evaluated.
bool CprojMidTangent(tag_t curve, double tangent[3]) {
  const Vorn::CurveRecord c(curve ? evcrvu(curve) : nullptr);
  double lim[2], out[6];
  if (!c || evcrvp(c.get(), lim) != 0 || evcrve(c.get(), 1, 0.5 * (lim[0] + lim[1]), out) != 0) return false;
  for (int i = 0; i < 3; ++i) tangent[i] = out[3 + i];
  return true;
}

// The curves as one chain when they make exactly one; else as they came.
int CprojSortIntoChain(double tolerance, std::vector<tag_t>& curves) {
  if (curves.empty()) return kChainFailed;
  if (curves.size() == 1 || RM_ask_entity_type(curves[0]) == 2) return 0;
  int n1 = 0, n2 = 0;
  CRV_LST_loop_t *first = nullptr, *second = nullptr;
  if (CRV_LST_make_loops(curves.data(), static_cast<int>(curves.size()), 1, tolerance, &n1, &first, &n2, &second) != 0)
    return kChainFailed;
  int code = 0;
  if (n1 + n2 == 0) {
    code = kChainFailed;
  } else if (n1 + n2 == 1) {
    int n = 0;
    Vorn::PoolArray<tag_t> chain;
    CRV_LST_get_eids_in_loop(n1 ? first : second, &n, chain.out());
    curves.assign(chain.get(), chain.get() + n);
  }
  CRV_LST_free_curve_list(first);
  CRV_LST_free_curve_list(second);
  return code;
}

}  // namespace

extern "C" {

void CPROJ_match_curve_directions(FEATURE_RECORD* frec, tag_t* input, tag_t* output) {
  if (!input || !output || !*input || !*output) return;
  tag_t curve = *input, temporary = 0;
  if (auto* eref = cproj_kit::AsTag<Vorn::EDGE_REFERENCE>(*input)) {
    EREF_ask_good_cv_of_eref(eref, frec, true, &temporary);
    if (!temporary) return;
    curve = temporary;
  }
  double a[3], b[3];
  if (CprojMidTangent(curve, a) && CprojMidTangent(*output, b) && Vorn::Math::dot(a, b) < 0.0) CURVE_reverse(*output);
  if (temporary) UPDATE_log_entity_to_delete(temporary);
}

int CPROJ_create_in_single_spline(FEATURE_RECORD* frec) {
  Vorn::CPROJ_feature_parms* p = cproj_kit::ParmsOf(frec);
  int n = 0;
  Vorn::PoolArray<tag_t> outputs;
  CPROJ_ask_lookup_output_curves(frec, &n, outputs.out());
  if (!p || n == 0 || RM_ask_entity_type(outputs[0]) == 2) return 0;
  std::vector<tag_t> curves(outputs.get(), outputs.get() + n);
  const double join_tolerance = p->tol * pxsfac[1];
  if (const int code = CprojSortIntoChain(join_tolerance, curves)) return code;
  const double tolerances[2] = {srfc1[0], TOLER_ask_angular_tol()};
  tag_t joined = 0;
  const int code = CRV_JOIN_create_joined_curve(static_cast<int>(curves.size()), curves.data(), 2, tolerances,
                                                &joined, nullptr);
  if (code != 0) return code == 6 ? kJoinRefused : kChainFailed;
  for (Vorn::CPROJ_lookup_table* e : cproj_kit::Entries(p)) {
    if (OM_vask_array_length(e, Vorn::CPROJ_lookup_table::output_curvesAttId) == 0) continue;
    const tag_t first = OM_ask_tag_elem(e, Vorn::CPROJ_lookup_table::output_curvesAttId, 0);
    if (first && first != joined) {
      if (RM_is_entity(first)) es_dcurve_delete_link_rec(first);
      UPDATE_log_entity_to_delete(first);
    }
    OM_set_tag_elem(e, Vorn::CPROJ_lookup_table::output_curvesAttId, 0, joined);
  }
  es_dcurve_create_link_rec(joined, CM_ask_eid_of_object(frec));
  return 0;
}

// Every output curve is linked to the feature that made it; the outputs
// stay filed in the lookup entries, which keep their identity across updates.
void CPROJ_join_output_curves(FEATURE_RECORD* frec) {
  if (!cproj_kit::ParmsOf(frec)) return;
  int n = 0;
  Vorn::PoolArray<tag_t> outputs;
  CPROJ_ask_lookup_output_curves(frec, &n, outputs.out());
  const tag_t feature = CM_ask_eid_of_object(frec);
  for (int i = 0; i < n; ++i)
    if (outputs[i] && RM_is_entity(outputs[i]) && es_dcurve_ask_num_links(outputs[i]) == 0)
      es_dcurve_create_link_rec(outputs[i], feature);
}

}  // extern "C"
