// A curve entity of the part for the edge of an edge reference, made for one
// feature's use: the edge's curve as a spline, or with the edge gone (when
// asked) a copy of the feature's snapshot of it.
#include <vector>

#include "document/es_curves.h"
#include "document/part.h"
#include "document/rm.h"
#include "featurebase/references.h"
#include "foundry/om.h"
#include "reckon/bcurve.h"
#include "reckon/bcurve_ops.h"
#include "reckon/curve.h"
#include "reckon/entity.h"

using Vorn::EDGE_REFERENCE;

namespace {

// Order, pole count, periodic flag, knots and homogeneous poles of a curve.
std::vector<double> SplineData(tag_t curve) {
  std::vector<double> out;
  const Vorn::CurveRecord record(evcrvu(curve));
  if (!record) return out;
  int error = 0;
  const Vorn::BCurveData b(em0960(record.get(), 1, &error));
  if (!b) return out;
  const int n = b->num_poles, order = b->order;
  out.push_back(order);
  out.push_back(n);
  out.push_back(b->periodic);
  out.insert(out.end(), b->knots, b->knots + n + order);
  out.insert(out.end(), b->poles, b->poles + 4 * n);
  return out;
}

}  // namespace

extern "C" {

int EREF_ask_good_cv_of_eref(EDGE_REFERENCE* eref, Vorn::FEATURE_RECORD* record, logical use_snapshot, tag_t* curve) {
  if (!curve) return FEATBASE_ERR_bad_argument;
  *curve = 0;
  if (!eref || !OM_valid_pointer(eref)) return FEATBASE_ERR_bad_argument;
  const int edge = ASSO_ask_kv_tag_of_eref(eref);
  tag_t source = static_cast<tag_t>(edge);
  if (edge == 0 && use_snapshot) source = EREF_find_curve_snapshot(eref, record);
  if (source == 0) return 0;
  const std::vector<double> data = SplineData(source);
  if (data.empty()) return 0;
  const tag_t part = PART_ask_part_of_object(eref->GetTag());
  if (ES_create_entity_of_class(Vorn::RM_displayable_entityClassId, part, RM_type_spline, data.data(),
                                static_cast<int>(data.size()), curve) != 0)
    *curve = 0;
  return 0;
}

}  // extern "C"
