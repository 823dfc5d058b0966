// Helpers of the offset curve modules: the parameters of a record, profile
// snapshots, plane normals of curves and display locations.

#include <cmath>
#include <vector>

#include "curves/offset/offcrv_internal.h"
#include "document/es.h"
#include "document/exp.h"
#include "featurebase/cmp.h"
#include "featurebase/feature_record.h"
#include "foundry/holders.h"
#include "foundry/om.h"
#include "ledger/ki.h"
#include "numerics/scale.h"
#include "numerics/vec.h"
#include "numerics/vec3.h"
#include "reckon/bcurve.h"
#include "reckon/bcurve_ops.h"
#include "reckon/box_curve.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "shapes/dirr.h"
#include "vorn/OFFCRV_feature_parms.h"

using Vorn::CM_profile;
using Vorn::FEATURE_RECORD;
using Vorn::OFFCRV_feature_parms;

namespace offcrv {

bool PassesOffcrv(int code) { return Vorn::Error::passes_house(code) || !offcrv_is_model_error_code(code); }
const Vorn::Error::CatchPolicy kOffcrvPolicy{PassesOffcrv};

std::vector<tag_t> TagsOf(const OFFCRV_feature_parms* p, Vorn::OM::AttributeId attribute) {
  std::vector<tag_t> out;
  const int n = OM_vask_array_length(p, attribute);
  for (int i = 0; i < n; ++i) out.push_back(OM_ask_tag_elem(p, attribute, i));
  return out;
}

OFFCRV_instance_s*& CurrentInstance() {
  static OFFCRV_instance_s* current = nullptr;
  return current;
}

OFFCRV_feature_parms* ParmsOf(FEATURE_RECORD* record) {
  Vorn::FEATURE_PARMS* p = record ? FREC_ask_parms(record) : nullptr;
  return p && OM_is_subclass(p->GetClassId(), OFFCRV_feature_parms::ThisClassId)
             ? static_cast<OFFCRV_feature_parms*>(p)
             : nullptr;
}

CM_profile* ProfileOf(const OFFCRV_feature_parms* parms) {
  return parms ? static_cast<CM_profile*>(parms->input_curves) : nullptr;
}

std::vector<tag_t> CurveListOf(CM_profile* profile) {
  std::vector<tag_t> out;
  int list = 0;
  if (!profile || CMP_ask_data(1, profile, &list) != 0 || !list) return out;
  int n = 0;
  KI_colist(list, &n);
  std::vector<int> tags(n > 0 ? n : 0);
  if (n > 0 && KI_gttgli(list, 1, n, tags.data()) == 0)
    for (int t : tags) out.push_back(static_cast<tag_t>(t));
  KI_delist(list);
  return out;
}

int SnapshotsOf(CM_profile* profile, FEATURE_RECORD* record, std::vector<tag_t>* snapshots) {
  for (tag_t curve : CurveListOf(profile)) {
    int error = 0;
    const tag_t s = CMP_ask_curve_snapshot(curve, record, false, -1.0, &error);
    if (error) return error;
    if (s) snapshots->push_back(s);
  }
  return 0;
}

double ExpValue(void* expression) {
  return expression ? EXP_ask_value_of_exp(static_cast<EXP_expression_t*>(expression)) : 0.0;
}

bool PlanarNormal(const std::vector<tag_t>& curves, double normal[3]) {
  double n[3], point[3];
  if (curves.empty() ||
      CMP_find_planar_normal_tol(static_cast<int>(curves.size()), curves.data(), kPlanarTol, n, point) != 1)
    return false;
  double length = 0.0;
  return VEC3_unitize(n, kZeroTol, &length, normal) == 0;
}

namespace {

// Directions chaining the curves from the first (as the profile's flows).
std::vector<int> ChainFlows(const std::vector<tag_t>& curves) {
  std::vector<int> flows(curves.size(), 1);
  if (!curves.empty()) CMP_ask_chain_directions(static_cast<int>(curves.size()), curves.data(), flows.data());
  return flows;
}

struct JoinPieces {
  std::vector<BCURVE_DATA*> data;
  ~JoinPieces() {
    for (BCURVE_DATA* d : data) ev0952(d);
  }
};

// The curves joined into one B-curve record; null when they do not join.
BCURVE_DATA* JoinedData(const std::vector<tag_t>& curves) {
  const std::vector<int> flows = ChainFlows(curves);
  JoinPieces pieces;
  for (size_t i = 0; i < curves.size(); ++i) {
    const Vorn::CurveRecord c(evcrvu(curves[i]));
    int failed = 0;
    BCURVE_DATA* d = c ? em0960(c.get(), flows[i], &failed) : nullptr;
    if (!d || failed) {
      if (d) ev0952(d);
      return nullptr;
    }
    pieces.data.push_back(d);
  }
  if (pieces.data.empty()) return nullptr;
  return bc_jnt_bcs(static_cast<int>(pieces.data.size()), pieces.data.data(), 1, 0, TOLER_ask_distance_tol());
}

}  // namespace

int JoinedNormal(const std::vector<tag_t>& curves, double normal[3]) {
  Vorn::BCurveData joined(JoinedData(curves));
  if (!joined) return OFFCRV_ERR_no_plane;
  const Vorn::CurveRecord c(ev09p1(joined.release()));
  int count = 0;
  double box[12], extents[3];
  if (BoxCurve(c.get(), nullptr, &count, box, extents) != 0) return OFFCRV_ERR_no_plane;
  double n[3];
  Vorn::Math::cross(box + 3, box + 6, n);
  double length = 0.0;
  return VEC3_unitize(n, kZeroTol, &length, normal) == 0 ? 0 : OFFCRV_ERR_no_plane;
}

bool JoinedIsStraight(const std::vector<tag_t>& curves) {
  Vorn::BCurveData joined(JoinedData(curves));
  if (!joined) return false;
  const Vorn::CurveRecord c(ev09p1(joined.release()));
  int count = 0;
  double box[12], extents[3];
  return BoxCurve(c.get(), nullptr, &count, box, extents) == 0 && count == 1;
}

void OrientToReference(const double reference[3], double v[3]) {
  double d = Vorn::Math::dot(v, reference);
  if (std::fabs(d) <= kZeroTol) {
    double perp[3];
    VEC3_ask_perpendicular(reference, perp);
    d = Vorn::Math::dot(v, perp);
  }
  if (d < 0.0)
    for (int i = 0; i < 3; ++i) v[i] = -v[i];
}

bool StartOf(tag_t curve, int flow, double point[3], double tangent[3]) {
  const Vorn::CurveRecord c(evcrvu(curve));
  double lim[2], pd[6];
  if (!c || evcrvp(c.get(), lim) != 0 || evcrve(c.get(), 1, flow >= 0 ? lim[0] : lim[1], pd) != 0) return false;
  for (int i = 0; i < 3; ++i) point[i] = pd[i];
  double length = 0.0;
  VEC3_unitize(pd + 3, kZeroTol, &length, tangent);
  return true;
}

void MoveDisplayLocation(tag_t old_curve, tag_t new_curve) {
  double location[3];
  if (ES_read_att_display_location(old_curve, location) != 0) return;
  double t = 0.0, on_old[3], on_new[3];
  int found_old = 0, found_new = 0;
  em0150(old_curve, location, &t, on_old, &found_old);
  if (found_old) em0150(new_curve, on_old, &t, on_new, &found_new);
  if (found_old && found_new)
    for (int i = 0; i < 3; ++i) location[i] += on_new[i] - on_old[i];
  ES_edit_att_display_location(old_curve, location);
}

void DirectionOf(tag_t direction, double v[3]) {
  v[0] = v[1] = v[2] = 0.0;
  if (direction) DIRR_ask_direction(direction, v);
}

tag_t NewDirection(FEATURE_RECORD* record, const double v[3]) {
  const double origin[3] = {0, 0, 0};
  return DIRR_create_doubles(record ? record->GetTag() : 0, 0, origin, v);
}

}  // namespace offcrv
