// UI parents of the spline feature: the objects that define its points and
// their tangent, curvature and flow constraints.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bcurve_feature.h"
#include "document/rm.h"
#include "document/so.h"
#include "featurebase/cmcp.h"
#include "foundry/memory.h"
#include "shapes/bcurve_general.h"

namespace {

using Tags = std::vector<tag_t>;
using Labels = std::vector<std::string>;

// The direct parents of a smart object that are displayable objects.
Tags Candidates(tag_t object) {
  Tags out;
  int n = 0;
  tag_t* parents = nullptr;
  SO_ask_parent_tags(object, 4, &n, &parents);
  for (int i = 0; i < n; ++i)
    if (RM_is_object(parents[i]) && RM_is_entity_displayable(parents[i])) out.push_back(parents[i]);
  SM_free(parents);
  return out;
}

std::string Label(const char* format, const char* name, int number, const char* text) {
  char head[128];
  std::snprintf(head, sizeof head, format, name, number);
  return std::string(head) + text;
}

// The smart points here are defined by their parents without a finer
// definition class: each parent is a "Point parent".
void PointParents(tag_t point, const char* name, int number, Tags& tags, Labels& labels) {
  if (!SO_is_so(point) || !SO_ask_parms(point)) return;
  for (tag_t p : Candidates(point)) {
    tags.push_back(p);
    labels.push_back(Label("G0 at %s %i: ", name, number, "Point parent"));
  }
}

// A direction along a datum axis or normal to a datum plane lists it.
void TangentParents(tag_t direction, const char* name, int number, Tags& tags, Labels& labels) {
  if (!SO_is_so(direction) || !SO_ask_parms(direction)) return;
  for (tag_t p : Candidates(direction)) {
    const int type = RM_ask_entity_type(p);
    if (type == RM_type_datum_plane || type == RM_type_datum_axis) {
      tags.push_back(p);
      labels.push_back(Label("G1 at %s %i: ", name, number,
                             type == RM_type_datum_plane ? "Datum plane for tangent direction"
                                                         : "Datum axis for tangent direction"));
      return;
    }
  }
}

void Append(const Tags& tags, const Labels& labels, CMCP_parent_select_c** list, int* count) {
  if (tags.empty()) return;
  *list = static_cast<CMCP_parent_select_c*>(SM_realloc(*list, (*count + tags.size()) * sizeof(CMCP_parent_select_c)));
  for (size_t i = 0; i < tags.size(); ++i) {
    CMCP_parent_select_c& e = (*list)[*count + i];
    CMCP_init_cmcp_parent_select(&e);
    CMCP_ask_triple_of_tag(tags[i], &e);
    e.tag = tags[i];
    std::snprintf(e.label, sizeof e.label, "%s", labels[i].c_str());
  }
  *count += static_cast<int>(tags.size());
}

}  // namespace

extern "C" int BCURVE_ask_ui_parents(Vorn::FEATURE_RECORD* record, CMCP_parent_select_c** list, int* count) {
  *list = nullptr;
  *count = 0;
  const tag_t curve = BCURVE_ask_curve(record);
  if (!SO_is_so(curve)) return 0;
  BCURVE_GENERAL_data_s data;
  BCURVE_init_general(&data);
  if (BCURVE_ask_general(curve, &data) != 0) return 0;
  const char* name = data.by_poles ? "Pole" : "Point";
  for (int i = 0; i < data.count; ++i) {
    Tags tags;
    Labels labels;
    PointParents(data.points[i].point, name, i + 1, tags, labels);
    if (data.points[i].tangent) TangentParents(data.points[i].tangent, name, i + 1, tags, labels);
    Append(tags, labels, list, count);
  }
  BCURVE_free_general(&data);
  return 0;
}
