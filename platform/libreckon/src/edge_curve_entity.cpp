// Curve entities of edge entities.

#include "reckon/bcurve.h"
#include "reckon/bcurve_entity.h"
#include "reckon/bcurve_ops.h"
#include "reckon/entity.h"

extern "C" {

tag_t kfp_edge(tag_t edge, double tolerance, int* error) {
  (void)tolerance;  // the edge's own curve is converted exactly
  if (error) *error = 1;
  const Vorn::CurveRecord c(evcrvu(edge));
  if (!c) return 0;
  int failed = 0;
  const Vorn::BCurveData data(em0960(c.get(), 1, &failed));
  if (!data || failed) return 0;
  const tag_t curve = BC_generate_eid(nullptr, data.get(), 0);
  if (curve && error) *error = 0;
  return curve;
}

tag_t kfp_edge_disp(tag_t edge, double tolerance, int* error) { return kfp_edge(edge, tolerance, error); }

}  // extern "C"
