// Datum lists of parts, release of constraints and reference lists, pick
// points of copied references and the pattern marks of records.

#include "featurebase/datum_services.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "document/part.h"
#include "featurebase/cmcp.h"
#include "featurebase/feature_record.h"
#include "foundry/om.h"
#include "internal.h"

using Vorn::FEATURE_RECORD;

namespace {

// The lists live on the part's feature history, so undo marks and part files
// carry them like every other write.
tag_t PartTag(Vorn::PART_part* part) {
  if (part == nullptr) part = CONTEXT_ask_work_part_p();
  return part ? OM_ask_object_tag(part) : 0;
}

int Find(Vorn::FEATURE_HISTORY* history, Vorn::OM::AttributeId list, tag_t entity) {
  if (history == nullptr || entity == 0) return -1;
  const int n = OM_vask_array_length(history, list);
  for (int i = 0; i < n; ++i)
    if (OM_ask_tag_elem(history, list, i) == entity) return i;
  return -1;
}

void Add(Vorn::PART_part* part, Vorn::OM::AttributeId list, tag_t entity) {
  tag_t p = PartTag(part);
  if (p == 0 || entity == 0) return;
  Vorn::FEATURE_HISTORY* history = Vorn::fb::History(p, true);
  if (history == nullptr || Find(history, list, entity) >= 0) return;
  Vorn::fb::AppendTag(history, list, entity);
}

void Remove(Vorn::PART_part* part, Vorn::OM::AttributeId list, tag_t entity) {
  tag_t p = PartTag(part);
  if (p == 0) return;
  Vorn::FEATURE_HISTORY* history = Vorn::fb::History(p, false);
  const int i = Find(history, list, entity);
  if (i >= 0) OM_remove_elems(history, list, i, 1);
}

bool Has(Vorn::PART_part* part, Vorn::OM::AttributeId list, tag_t entity) {
  tag_t p = PartTag(part);
  return p != 0 && Find(Vorn::fb::History(p, false), list, entity) >= 0;
}

struct PickPoint {
  double point[3];
  int side;
  int flag;
};
std::map<std::pair<tag_t, tag_t>, PickPoint> g_pickPoints;

std::set<tag_t> g_patternOutputs;

}  // namespace

extern "C" {

void CM_part_add_datum_plane(Vorn::PART_part* part, tag_t entity) {
  Add(part, Vorn::FEATURE_HISTORY::datumPlanesAttId, entity);
}

void CM_part_add_datum_axis(Vorn::PART_part* part, tag_t entity) {
  Add(part, Vorn::FEATURE_HISTORY::datumAxesAttId, entity);
}

void CM_part_remove_datum_plane(Vorn::PART_part* part, tag_t entity) {
  Remove(part, Vorn::FEATURE_HISTORY::datumPlanesAttId, entity);
}

void CM_part_remove_datum_axis(Vorn::PART_part* part, tag_t entity) {
  Remove(part, Vorn::FEATURE_HISTORY::datumAxesAttId, entity);
}

logical CM_part_has_datum_plane(Vorn::PART_part* part, tag_t entity) {
  return Has(part, Vorn::FEATURE_HISTORY::datumPlanesAttId, entity);
}

logical CM_part_has_datum_axis(Vorn::PART_part* part, tag_t entity) {
  return Has(part, Vorn::FEATURE_HISTORY::datumAxesAttId, entity);
}

}  // extern "C"

namespace Vorn {

CM_root_object* CM_root_object::Ask() {
  static CM_root_object root;
  return CONTEXT_ask_work_part() != 0 ? &root : nullptr;
}

OM::Object* CM_root_object::AskPointerField(int n) const {
  if (n != kPointerFields) return nullptr;
  return fb::History(CONTEXT_ask_work_part(), false);
}

}  // namespace Vorn

extern "C" {

void delete_parm_constraint(FEATURE_RECORD*, int, int* error) {
  if (error) *error = 0;
}

void FEATURE_remove_references(FEATURE_RECORD* record) {
  if (!Vorn::fb::Record(record)) return;
  if (OM_vask_array_length(record, FEATURE_RECORD::face_reference_listAttId) > 0)
    OM_set_array_length(record, FEATURE_RECORD::face_reference_listAttId, 0);
  if (OM_vask_array_length(record, FEATURE_RECORD::edge_reference_listAttId) > 0)
    OM_set_array_length(record, FEATURE_RECORD::edge_reference_listAttId, 0);
}

void CMCP_set_object_pick_point(tag_t old_object, tag_t new_object, const double point[3], int side, int flag) {
  PickPoint pick{{0, 0, 0}, side, flag};
  if (point)
    for (int i = 0; i < 3; ++i) pick.point[i] = point[i];
  g_pickPoints[{old_object, new_object}] = pick;
}

void CMCP_clear_object_pick_points(void) { g_pickPoints.clear(); }

logical CMCP_ask_object_pick_point(tag_t old_object, tag_t new_object, double point[3], int* side, int* flag) {
  auto it = g_pickPoints.find({old_object, new_object});
  const bool found = it != g_pickPoints.end();
  for (int i = 0; point && i < 3; ++i) point[i] = found ? it->second.point[i] : 0.0;
  if (side) *side = found ? it->second.side : 0;
  if (flag) *flag = found ? it->second.flag : 0;
  return found;
}

}  // extern "C"

namespace Vorn::ModlFeature {

bool IsDerivedOrOutputFeatureOfTQ75Pattern(FEATURE_RECORD* record) {
  return record && g_patternOutputs.count(OM_ask_object_tag(record)) > 0;
}

void SetDerivedOrOutputFeatureOfTQ75Pattern(FEATURE_RECORD* record, bool value) {
  if (record == nullptr) return;
  if (value)
    g_patternOutputs.insert(OM_ask_object_tag(record));
  else
    g_patternOutputs.erase(OM_ask_object_tag(record));
}

}  // namespace Vorn::ModlFeature
