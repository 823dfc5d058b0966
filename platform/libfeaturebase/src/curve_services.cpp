// Curve services: snapshot curves of references, and planarity of curves
// judged on samples of their evaluator records.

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

bool has_curve(tag_t tag) {
  OZ_CURVE_struct_s* record = evcrvu(tag);
  evcrvf(record);
  return record != nullptr;
}

}  // namespace

extern "C" {

tag_t CMP_ask_curve_snapshot(tag_t reference, Vorn::FEATURE_RECORD*, bool, double, int* error) {
  if (error) *error = 0;
  if (reference == 0) return 0;
  OM_object_t* object = TAG_ask_pointer_of_tag(reference);
  if (object && OM_is_subclass(OM_ask_object_class(object), Vorn::EDGE_REFERENCEClassId))
    return static_cast<tag_t>(ASSO_ask_kv_tag_of_eref(static_cast<Vorn::EDGE_REFERENCE*>(object)));
  return has_curve(reference) ? reference : 0;
}

Vorn::CM_reference* CMP_ask_cm_object(tag_t identifier) {
  OM_object_t* object = TAG_ask_pointer_of_tag(identifier);
  if (!object || !OM_is_subclass(OM_ask_object_class(object), Vorn::CM_referenceClassId)) return nullptr;
  return static_cast<Vorn::CM_reference*>(object);
}

int CMP_ask_edge_of_eref(Vorn::EDGE_REFERENCE* eref) { return ASSO_ask_kv_tag_of_eref(eref); }

int CMP_create_snapshot(Vorn::CM_reference* reference, Vorn::FEATURE_RECORD*, bool) {
  if (!reference || !OM_valid_pointer(reference) ||
      !OM_is_subclass(OM_ask_object_class(reference), Vorn::EDGE_REFERENCEClassId))
    return FEATBASE_ERR_no_edge;
  return ASSO_ask_kv_tag_of_eref(static_cast<Vorn::EDGE_REFERENCE*>(reference)) != 0 ? 0 : FEATBASE_ERR_no_edge;
}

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
