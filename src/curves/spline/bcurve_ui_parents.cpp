// UI parents of the spline feature: the objects that define its points and
// their tangent, curvature and flow constraints, each with a label that says
// what it defines.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bcurve_feature.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/so.h"
#include "featurebase/cmcp.h"
#include "featurebase/cmcp_so_ui_parents.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "foundry/services.h"
#include "shapes/bcurve_general.h"
#include "shapes/daxis.h"
#include "shapes/dirr.h"
#include "shapes/dplane.h"

namespace {

using Tags = std::vector<tag_t>;
using Labels = std::vector<std::string>;

bool BcurveIsCandidate(tag_t tag) { return tag && RM_is_object(tag) && RM_is_entity_displayable(tag); }

bool BcurveIsDefined(tag_t object) { return SO_is_so(object) && SO_ask_parms(object); }

// The direct parents of a smart object, in parent order.
Tags BcurveDirectParents(tag_t object) {
  int n = 0;
  tag_t* parents = nullptr;
  SO_ask_parent_tags(object, 4, &n, &parents);
  Tags out(parents, parents + n);
  SM_free(parents);
  return out;
}

// The translated label head ("G0 at Point 2: ") followed by the text.
std::string BcurveLabel(const char* head, const char* name, int number, const char* text) {
  char out[256];
  std::snprintf(out, sizeof out, nat110(head), name, number);
  return std::string(out) + nat110(text);
}

void BcurveAppend(const Tags& tags, const Labels& labels, CMCP_parent_select_c** list, int* count) {
  if (tags.empty()) return;
  *list = static_cast<CMCP_parent_select_c*>(SM_realloc(*list, (*count + tags.size()) * sizeof(CMCP_parent_select_c)));
  for (size_t i = 0; i < tags.size(); ++i) {
    CMCP_parent_select_c& e = (*list)[*count + i];
    CMCP_init_cmcp_parent_select(&e);
    e.tag = tags[i];
    std::snprintf(e.label, sizeof e.label, "%s", labels[i].c_str());
    CMCP_ask_triple_of_tag(tags[i], &e);
  }
  *count += static_cast<int>(tags.size());
}

// The exposed smart object itself, through the feature core.
void BcurveExpose(tag_t so, tag_t part, const char* head, const char* name, int number,
                  CMCP_parent_select_c** list, int* count) {
  char label[256];
  std::snprintf(label, sizeof label, nat110(head), name, number);
  CMCP_ask_so_ui_parents(so, part, true, label, SO_IsSoInternal(so), -1, -1, list, count);
}

// Releases the spline data on every path.
class BcurveGeneralData {
 public:
  BcurveGeneralData() { BCURVE_init_general(&data_); }
  ~BcurveGeneralData() { BCURVE_free_general(&data_); }
  BcurveGeneralData(const BcurveGeneralData&) = delete;
  BcurveGeneralData& operator=(const BcurveGeneralData&) = delete;
  BCURVE_GENERAL_data_s* operator->() { return &data_; }
  BCURVE_GENERAL_data_s* get() { return &data_; }

 private:
  BCURVE_GENERAL_data_s data_;
};

}  // namespace

void BCURVE_ask_point_ui_parents(unsigned point, char* name, int number, std::vector<tag_t>& tags,
                                 std::vector<std::string>& labels) {
  if (!BcurveIsDefined(point)) return;
  int n = 0;
  tag_t* found = nullptr;
  CMCP_ask_so_ui_parents_2(point, PART_ask_part_of_object(point), false, &n, &found);
  for (int i = 0; i < n; ++i)
    if (BcurveIsCandidate(found[i])) {
      tags.push_back(found[i]);
      labels.push_back(BcurveLabel("G0 at %s %i: ", name, number, "Point parent"));
    }
  SM_free(found);
}

void BCURVE_ask_datum_direction_ui_parents(unsigned direction, char* name, int number, std::vector<tag_t>& tags,
                                           std::vector<std::string>& labels) {
  for (tag_t p : BcurveDirectParents(direction)) {
    if (!BcurveIsCandidate(p)) continue;
    const bool plane = DPLANE_is_dplane(p);
    if (!plane && !DAXIS_is_daxis(p)) continue;
    tags.push_back(p);
    labels.push_back(BcurveLabel("G1 at %s %i: ", name, number,
                                 plane ? "Datum plane for tangent direction" : "Datum axis for tangent direction"));
    return;
  }
}

void BCURVE_ask_tangent_ui_parents(unsigned direction, char* name, int number, std::vector<tag_t>& tags,
                                   std::vector<std::string>& labels) {
  if (!BcurveIsDefined(direction)) return;
  if (SO_is_subclass(direction, Vorn::DIRR_plane_parmsClassId) ||
      SO_is_subclass(direction, Vorn::DIRR_line_parmsClassId))
    BCURVE_ask_datum_direction_ui_parents(direction, name, number, tags, labels);
}

void BCURVE_ask_curvature_or_flow_ui_parents(unsigned object, char*, int, std::vector<tag_t>&,
                                             std::vector<std::string>&) {
  // Curvature and flow objects defined on curves or faces are not built:
  // a defined object of any other class lists nothing.
  (void)object;
}

extern "C" int BCURVE_ask_ui_parents(Vorn::FEATURE_RECORD* record, CMCP_parent_select_c** list, int* count) {
  *list = nullptr;
  *count = 0;
  const tag_t curve = BCURVE_ask_curve(record);
  if (!SO_is_so(curve)) return 0;
  const tag_t part = PART_ask_part_of_object(curve);
  BcurveGeneralData data;
  if (BCURVE_ask_general(curve, data.get()) != 0) return 0;
  char name[8];
  std::snprintf(name, sizeof name, "%s", data->by_poles ? "Pole" : "Point");
  try {
    for (int i = 0; i < data->count; ++i) {
      const BCURVE_GENERAL_point_s& d = data->points[i];
      const int number = i + 1;
      Tags tags;
      Labels labels;
      if (CMCP_IsValidSoToExposeInUi(d.point))
        BcurveExpose(d.point, part, "%s %d", name, number, list, count);
      else
        BCURVE_ask_point_ui_parents(d.point, name, number, tags, labels);
      if (d.tangent) {
        if (!CMCP_IsValidSoToExposeInUi(d.tangent) || d.curvature) {
          BCURVE_ask_tangent_ui_parents(d.tangent, name, number, tags, labels);
        } else {
          BcurveAppend(tags, labels, list, count);
          tags.clear();
          labels.clear();
          BcurveExpose(d.tangent, part, "G1 at %s %d", name, number, list, count);
        }
      }
      if (d.curvature) BCURVE_ask_curvature_or_flow_ui_parents(d.curvature, name, number, tags, labels);
      if (d.flow) BCURVE_ask_curvature_or_flow_ui_parents(d.flow, name, number, tags, labels);
      BcurveAppend(tags, labels, list, count);
    }
  } catch (Vorn::Error::Exception& e) {
    e.addSite(__FILE__, __LINE__, 0).Rethrow();
  }
  return 0;
}
