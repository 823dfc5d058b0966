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

// Keyed by part tag: a tag is never reused within a session.
struct PartDatums {
  std::vector<tag_t> planes;
  std::vector<tag_t> axes;
};
std::map<tag_t, PartDatums> g_partDatums;

tag_t PartTag(Vorn::PART_part* part) {
  if (part == nullptr) part = CONTEXT_ask_work_part_p();
  return part ? OM_ask_object_tag(part) : 0;
}

void Add(std::vector<tag_t>& list, tag_t entity) {
  if (entity && std::find(list.begin(), list.end(), entity) == list.end()) list.push_back(entity);
}

void Remove(std::vector<tag_t>& list, tag_t entity) { list.erase(std::remove(list.begin(), list.end(), entity), list.end()); }

bool Has(const std::vector<tag_t>& list, tag_t entity) {
  return entity && std::find(list.begin(), list.end(), entity) != list.end();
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
  if (tag_t p = PartTag(part)) Add(g_partDatums[p].planes, entity);
}

void CM_part_add_datum_axis(Vorn::PART_part* part, tag_t entity) {
  if (tag_t p = PartTag(part)) Add(g_partDatums[p].axes, entity);
}

void CM_part_remove_datum_plane(Vorn::PART_part* part, tag_t entity) {
  if (tag_t p = PartTag(part)) Remove(g_partDatums[p].planes, entity);
}

void CM_part_remove_datum_axis(Vorn::PART_part* part, tag_t entity) {
  if (tag_t p = PartTag(part)) Remove(g_partDatums[p].axes, entity);
}

logical CM_part_has_datum_plane(Vorn::PART_part* part, tag_t entity) {
  auto it = g_partDatums.find(PartTag(part));
  return it != g_partDatums.end() && Has(it->second.planes, entity);
}

logical CM_part_has_datum_axis(Vorn::PART_part* part, tag_t entity) {
  auto it = g_partDatums.find(PartTag(part));
  return it != g_partDatums.end() && Has(it->second.axes, entity);
}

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
