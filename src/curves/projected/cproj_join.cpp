// Finishing the outputs of a projected curve update: directions matched to
// the inputs, and all outputs joined into one spline when the feature asks
// for a single spline.

#include <vector>

#include "curves/derived/join/crv_join.h"
#include "curves/projected/cproj_feature.h"
#include "curves/projected/cproj_internal.h"
#include "document/es.h"
#include "document/rm.h"
#include "document/update.h"
#include "featurebase/es_dcurve.h"
#include "docutil/curve_entity.h"
#include "featurebase/references.h"
#include "foundry/holders.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "shapes/crv_lst.h"
#include "shapes/curve_entities.h"
#include "vxengine/vx_owners.h"

using Vorn::FEATURE_RECORD;

namespace {

constexpr int kOldJoin = 10;            // the join answer for a single curve; also the older road
constexpr int kCurveJoinVersion = 60;   // from this version outputs join through the curve join

// The evaluator's join of the curves end to end, as a spline entity of the
// part; 0 when they do not join.
tag_t CprojEvaluatorJoin(int n, const tag_t* curves) {
  const int option = 0;
  int status = 1;
  tag_t kernel_curve = 0;
  bc_jnt_cvs(&n, curves, &option, &srfc1[0], &kernel_curve, &status);
  const Vorn::ScratchEntity joined(status == 0 ? static_cast<int>(kernel_curve) : 0);
  BCURVE_DATA* data = joined.get() ? bc_jnt_1(kernel_curve) : nullptr;
  const tag_t spline = data ? k09evb(data) : 0;
  if (data) ev0952(data);
  return spline;
}

}  // namespace

void cproj_kit::FollowViewDependence(tag_t input, tag_t output) {
  if (!input || !output || !RM_is_entity(input) || !RM_is_entity(output)) return;
  int n = 0;
  Vorn::PoolArray<tag_t> views;
  if (ES_VDG_ask_all_views(input, &n, views.out()) != 0) return;
  for (int i = 0; i < n; ++i)
    if (!ES_VDG_is_dependent_in_view(output, views[i])) ES_VDG_make_dependent(output, views[i]);
}

bool cproj_kit::MidTangent(tag_t curve, double tangent[3]) {
  const Vorn::CurveRecord c(curve && RM_is_entity(curve) ? evcrvu(curve) : nullptr);
  double lim[2], out[6];
  if (!c || evcrvp(c.get(), lim) != 0 || evcrve(c.get(), 1, lim[0] + 0.5 * (lim[1] - lim[0]), out) != 0) return false;
  for (int i = 0; i < 3; ++i) tangent[i] = out[3 + i];
  return true;
}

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
  if (cproj_kit::MidTangent(curve, a) && cproj_kit::MidTangent(*output, b) && Vorn::Math::dot(a, b) < 0.0) CURVE_reverse(*output);
  if (temporary) UPDATE_log_entity_to_delete(temporary);
}

int CPROJ_create_in_single_spline(FEATURE_RECORD* frec) {
  Vorn::CPROJ_feature_parms* p = cproj_kit::ParmsOf(frec);
  int n = 0;
  Vorn::PoolArray<tag_t> curves;
  CPROJ_ask_lookup_output_curves(frec, &n, curves.out());
  if (!p || n == 0 || RM_ask_entity_type(curves[0]) == 2) return 0;
  int code = 0;
  CPROJ_sort_proj_curves(p->tol * pxsfac[1], &n, curves.slot(), &code);
  if (code != 0) return code;
  const double tolerances[2] = {srfc1[0], TOLER_ask_angular_tol()};
  tag_t joined = 0;
  bool old_road = p->algorithm_version < kCurveJoinVersion;
  if (!old_road) {
    code = CRV_JOIN_create_joined_curve(n, curves.get(), 2, tolerances, &joined, nullptr);
    old_road = code == kOldJoin && n == 1;
  }
  // Older features, and a single curve the join leaves alone, join as before.
  if (old_road) {
    joined = CprojEvaluatorJoin(n, curves.get());
    code = joined ? 0 : CPROJ_ERR_no_chain;
  }
  if (code != 0) return code == 6 ? CPROJ_ERR_join_refused : CPROJ_ERR_no_chain;
  // Every output the join consumed goes; each entry with outputs holds the
  // joined curve alone.
  for (Vorn::CPROJ_lookup_table* e : cproj_kit::Entries(p)) {
    const std::vector<tag_t> consumed = cproj_kit::Outputs(e);
    if (consumed.empty()) continue;
    for (tag_t c : consumed) {
      if (!c || c == joined) continue;
      if (RM_is_entity(c) && es_dcurve_ask_num_links(c) > 0) es_dcurve_delete_link_rec(c);
      UPDATE_log_entity_to_delete(c);
    }
    OM_set_array_length(e, Vorn::CPROJ_lookup_table::output_curvesAttId, 1);
    OM_set_tag_elem(e, Vorn::CPROJ_lookup_table::output_curvesAttId, 0, joined);
  }
  es_dcurve_create_link_rec(joined, CM_ask_eid_of_object(frec));
  if (const std::vector<Vorn::CPROJ_lookup_table*> entries = cproj_kit::Entries(p); !entries.empty())
    cproj_kit::FollowViewDependence(entries[0]->input_curve, joined);
  return 0;
}

}  // extern "C"
