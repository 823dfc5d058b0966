// Curve services: the objects behind reference identifiers, and planarity
// of curves judged on samples of their evaluator records.

#include <cmath>
#include <vector>

#include "curve_planarity.h"
#include "featurebase/cmp.h"
#include "foundry/om.h"
#include "reckon/curve.h"
#include "reckon/entity.h"

namespace {

using featurebase_detail::P3;
using featurebase_detail::fit_plane;
using featurebase_detail::sample_curves;

}  // namespace

extern "C" {

Vorn::CM_reference* CMP_ask_cm_object(tag_t identifier) {
  OM_object_t* object = TAG_ask_pointer_of_tag(identifier);
  if (!object || !OM_is_subclass(OM_ask_object_class(object), Vorn::CM_referenceClassId)) return nullptr;
  return static_cast<Vorn::CM_reference*>(object);
}

int CMP_ask_edge_of_eref(Vorn::EDGE_REFERENCE* eref) { return ASSO_ask_kv_tag_of_eref(eref); }

int CMP_ask_curves_coplanar(int n_curves, const tag_t* curves) {
  std::vector<P3> pts;
  if (!sample_curves(n_curves, curves, &pts)) return 0;
  P3 n{}, o{};
  return fit_plane(pts, featurebase_detail::kPlanarTol, &n, &o) != 0 ? 1 : 0;
}

int CMP_find_planar_normal(int n_curves, const tag_t* curves, double normal[3], double point[3]) {
  return CMP_find_planar_normal_tol(n_curves, curves, featurebase_detail::kPlanarTol, normal, point);
}

}  // extern "C"
