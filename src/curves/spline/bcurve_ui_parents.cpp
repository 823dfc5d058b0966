// UI parents of the spline feature: the objects that define its points and
// their tangent, curvature and flow constraints, each with a label that says
// what it defines.

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "curves/spline/bcurve_feature.h"
#include "curves/common/shown_parents.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/so.h"
#include "featurebase/cmcp.h"
#include "featurebase/cmcp_so_ui_parents.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/services.h"
#include "shapes/bcurve_general.h"
#include "shapes/daxis.h"
#include "shapes/dirr.h"
#include "shapes/dirr_on_geometry.h"
#include "shapes/offset_curvature.h"
#include "shapes/point.h"
#include "document/es.h"
#include "shapes/dplane.h"

namespace {

using Tags = std::vector<tag_t>;
using Labels = std::vector<std::string>;

// Builds the labelled list of objects that the interface shows as parents of a spline.
// BCURVE_ask_ui_parents walks the points in order and sends the point, tangent, curvature and flow
// objects to routines chosen by their class. These add to two vectors kept in step, a label for
// each tag, which BcurveAppend then copies into the caller's array. Objects that may be shown
// themselves go straight into that array through BcurveExpose, so pending vectors must be appended
// first where the order matters. The label heads G0 to G3 tell position, tangent, curvature and
// flow apart.
bool BcurveIsCandidate(tag_t tag) { return tag && RM_is_object(tag) && RM_is_entity_displayable(tag); }

// A smart object without parameters has no definition to trace parents through.
bool BcurveIsDefined(tag_t object) { return SO_is_so(object) && SO_ask_parms(object); }

// The direct parents of a smart object, in parent order.
Tags BcurveDirectParents(tag_t object) {
  // Starting at 0 gives an empty list when the query reports no parents.
  int n = 0;
  Vorn::PoolArray<tag_t> parents;
  SO_ask_parent_tags(object, 4, &n, parents.out());
  return Tags(parents.get(), parents.get() + n);
}

// The translated label head ("G0 at Point 2: ") followed by the text.
std::string BcurveLabel(const char* head, const char* name, int number, const std::string& text) {
  char out[256];
  // The head is translated while it is still a format, so one catalogue entry serves all points. A
  // translation must keep %s before %i, since the arguments are passed in that order.
  std::snprintf(out, sizeof out, nat110(head), name, number);
  return std::string(out) + nat110(text.c_str());
}

// Grows the caller's array and fills the new tail. Both vectors must have the same length, as
// labels are read by the index of the tag. An empty input leaves the array as it is, even if it is
// still null.
void BcurveAppend(const Tags& tags, const Labels& labels, CMCP_parent_select_c** list, int* count) {
  if (tags.empty()) return;
  *list = static_cast<CMCP_parent_select_c*>(SM_realloc(*list, (*count + tags.size()) * sizeof(CMCP_parent_select_c)));
  for (size_t i = 0; i < tags.size(); ++i) {
    CMCP_parent_select_c& e = (*list)[*count + i];
    // The grown memory is uninitialised, so the entry is initialised before its fields are set.
    CMCP_init_cmcp_parent_select(&e);
    e.tag = tags[i];
    // Labels longer than the entry's field are cut off, with the terminator kept.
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
  // Initialising here lets the destructor free the data even when the spline query fails or is
  // never made.
  BcurveGeneralData() { BCURVE_init_general(&data_); }
  ~BcurveGeneralData() { BCURVE_free_general(&data_); }
  // A copy would free the same spline data twice.
  BcurveGeneralData(const BcurveGeneralData&) = delete;
  BcurveGeneralData& operator=(const BcurveGeneralData&) = delete;
  BCURVE_GENERAL_data_s* operator->() { return &data_; }
  BCURVE_GENERAL_data_s* get() { return &data_; }

 private:
  BCURVE_GENERAL_data_s data_;
};

}  // namespace

namespace {

// The label of a point's kept parents by their count and the point's class;
// null for the generic "Point parent".
const char* BcurvePointLabel(tag_t point, size_t kept, size_t index) {
  auto is = [&](int cls) { return SO_is_subclass(point, cls) != 0; };
  // The count is taken after filtering. An intersection point with one parent that cannot be
  // displayed therefore does not get the "First entity" label, which would suggest a second one in
  // the list.
  if (kept == 2 && (is(Vorn::POINT_two_curves_parmsClassId) || is(Vorn::POINT_surface_curve_parmsClassId)))
    return index == 0 ? "First entity for intersection point" : "Second entity for intersection point";
  if (kept == 2 && is(Vorn::POINT_along_curve_parmsClassId))
    return index == 0 ? "Point for offset point along curve" : "Curve for offset point along curve";
  if (kept != 1) return nullptr;
  if (is(Vorn::POINT_on_arc_at_angle_parmsClassId)) return "Arc for point on arc at an angle";
  if (is(Vorn::POINT_on_surface_parmsClassId)) return "Face for point on surface";
  if (is(Vorn::POINT_center_of_conic_parmsClassId)) return "Entity for point at center";
  if (is(Vorn::POINT_on_curve_parmsClassId)) {
    // The start value matches none of the three named locations, so if the query leaves it unset
    // the label is the general one for a point on a curve.
    double u = -1.0;
    POINT_ask_curve_u_value(point, &u);
    // Parameters 0, 1 and 0.5 get their own labels within 1e-10; 0.3, for example, falls through
    // to "Entity for point on curve".
    if (std::fabs(u) <= 1e-10) return "Entity for point at start location";
    if (std::fabs(u - 1.0) <= 1e-10) return "Entity for point at end location";
    if (std::fabs(u - 0.5) <= 1e-10) return "Entity for point at middle location";
    return "Entity for point on curve";
  }
  if (is(Vorn::POINT_offset_parmsClassId)) return "Point for offset point from a location";
  if (is(Vorn::POINT_csys_3_scalars_parmsClassId)) return "Coordinate system for point on coordinate system";
  return nullptr;
}

}  // namespace

// Appends the G0 parents of one point. Tags and labels already in the vectors are kept, which lets
// the caller gather several kinds of parent for the same point.
void BCURVE_ask_point_ui_parents(unsigned point, char* name, int number, std::vector<tag_t>& tags,
                                 std::vector<std::string>& labels) {
  if (!BcurveIsDefined(point)) return;
  // An extracted point is shown through its first parent alone. If that parent is not displayable
  // nothing is added, and the general search below is not tried.
  if (SO_is_subclass(point, Vorn::POINT_extract_parmsClassId)) {
    const Tags parents = BcurveDirectParents(point);
    if (!parents.empty() && BcurveIsCandidate(parents[0])) {
      tags.push_back(parents[0]);
      labels.push_back(BcurveLabel("G0 at %s %i: ", name, number, "Point for coincident point"));
    }
    return;
  }
  Tags candidates;
  tag_t csys = 0;
  tag_t scalars[3] = {0, 0, 0};
  if (SO_is_subclass(point, Vorn::POINT_csys_3_scalars_parmsClassId) &&
      POINT_ask_csys_and_scalars(point, &csys, scalars) == 0 && BcurveIsDefined(csys)) {
    // The coordinate system is itself a smart object, so its first parent is listed in its place;
    // the scalars that were read are not used. A coordinate system without a definition takes the
    // other branch.
    const Tags parents = BcurveDirectParents(csys);
    if (!parents.empty() && parents[0]) candidates.push_back(parents[0]);
  } else {
    candidates = curve_ui::shown_parents(point);
  }
  // Intersection points drop their point parents. With two curves and a point as parents, the two
  // curves are kept, which gives the count of 2 that the "First entity" and "Second entity" labels
  // need.
  const bool intersection = SO_is_subclass(point, Vorn::POINT_two_curves_parmsClassId) ||
                            SO_is_subclass(point, Vorn::POINT_surface_curve_parmsClassId);
  Tags kept;
  for (tag_t t : candidates)
    if (BcurveIsCandidate(t) && !(intersection && RM_ask_entity_type(t) == RM_type_point)) kept.push_back(t);
  for (size_t i = 0; i < kept.size(); ++i) {
    // The full count is passed with the index, because the wording depends on how many parents
    // were kept.
    const char* text = BcurvePointLabel(point, kept.size(), i);
    tags.push_back(kept[i]);
    labels.push_back(BcurveLabel("G0 at %s %i: ", name, number, text ? text : "Point parent"));
  }
}

// Adds at most one parent, the first displayable datum plane or axis; parents of other kinds are
// passed over. The labels always say G1, so callers with another purpose must replace them.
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

namespace {

// Covers curve entities only; edges are recognised separately by the caller. The tag must already
// be known to lead to an object.
bool BcurveIsCurve(tag_t t) {
  const int type = RM_ask_entity_type(t);
  return type == RM_type_line || type == RM_type_arc || type == RM_type_conic || type == RM_type_spline;
}

// The first direct parent that is a candidate curve or edge, with its
// label "Curve for <kind>" or "Edge for <kind>"; false when there is none.
bool BcurveFirstCurveOrEdge(tag_t object, const char* head, const char* name, int number, const std::string& what,
                            Tags& tags, Labels& labels) {
  for (tag_t p : BcurveDirectParents(object)) {
    if (!BcurveIsCandidate(p)) continue;
    // The edge test comes first, as it also chooses the first word of the label: "Edge for tangent
    // direction" or "Curve for tangent direction".
    const bool edge = RM_is_entity_an_edge(p);
    if (!edge && !BcurveIsCurve(p)) continue;
    tags.push_back(p);
    labels.push_back(BcurveLabel(head, name, number, (edge ? "Edge for " : "Curve for ") + what));
    return true;
  }
  return false;
}

// The counterpart for faces, with the finished text supplied by the caller. It too stops at the
// first match in parent order.
bool BcurveFirstFace(tag_t object, const char* head, const char* name, int number, const std::string& text,
                     Tags& tags, Labels& labels) {
  for (tag_t p : BcurveDirectParents(object)) {
    if (!BcurveIsCandidate(p) || !ES_solid_is_a_face(p)) continue;
    tags.push_back(p);
    labels.push_back(BcurveLabel(head, name, number, text));
    return true;
  }
  return false;
}

// The parents of the point a direction or curvature is taken at, each
// under the given label.
void BcurveAtPointParents(tag_t point, char* name, int number, const char* head, const char* text, Tags& tags,
                          Labels& labels) {
  // Callers pass 0 when the object has no point of its own, and nothing is added then.
  if (!point) return;
  Tags found;
  Labels unused;
  // The search is reused for its tags only. Its labels start with G0 and describe how the point is
  // defined, so they are dropped and new ones are made with the caller's head and text.
  BCURVE_ask_point_ui_parents(point, name, number, found, unused);
  for (tag_t t : found) {
    tags.push_back(t);
    labels.push_back(BcurveLabel(head, name, number, text));
  }
}

// The datum parents of a section direction, each under "Section parent entity".
void BcurveSectionParents(tag_t section, char* name, int number, const char* head, Tags& tags, Labels& labels) {
  // Only a section direction defined by a plane is followed; a missing, plain or differently
  // defined one adds nothing.
  if (!section || !SO_is_so(section) || !SO_is_subclass(section, Vorn::DIRR_plane_parmsClassId)) return;
  Tags found;
  Labels unused;
  // The labels found here speak of a tangent direction and are dropped for the section text.
  BCURVE_ask_datum_direction_ui_parents(section, name, number, found, unused);
  for (tag_t t : found) {
    tags.push_back(t);
    labels.push_back(BcurveLabel(head, name, number, "Section parent entity"));
  }
}

// Null unless the object's parameters are of class T or a subclass of it. One object can thus be
// asked for under several types in turn, and a null answer just means that the variant does not
// apply.
template <class T>
const T* BcurveParmsOf(tag_t so) {
  OM_object_t* p = SO_ask_parms(so);
  return p && OM_is_subclass(OM_ask_object_class(p), T::ThisClassId) ? static_cast<const T*>(p) : nullptr;
}

}  // namespace

// Adds the curve or edge first and then the parents of the point where the direction is taken, if
// it has one. Type 1 is labelled a normal direction and any other type a tangent, for example "G1
// at Point 2: Edge for tangent direction".
void BCURVE_ask_curve_direction_ui_parents(unsigned direction, char* name, int number, std::vector<tag_t>& tags,
                                           std::vector<std::string>& labels) {
  const auto* q = BcurveParmsOf<Vorn::DIRR_on_curve_parms>(direction);
  if (!q) return;
  VORN_WITH_SITE({
    const char* kind = q->GetType() == 1 ? "normal" : "tangent";
    BcurveFirstCurveOrEdge(direction, "G1 at %s %i: ", name, number, std::string(kind) + " direction", tags, labels);
    if (const auto* at = BcurveParmsOf<Vorn::DirectionOnParentCurveAtPointParms>(direction))
      BcurveAtPointParents(at->GetPoint(), name, number, "G1 at %s %i: ", "Point on curve at point parent entity",
                           tags, labels);
  });
}

// Adds up to three groups in this order: the face, the datum parent of the section direction, and
// the parents of the point on the surface. Types other than 1, 2 and 3 are labelled iso U.
void BCURVE_ask_surface_direction_ui_parents(unsigned direction, char* name, int number, std::vector<tag_t>& tags,
                                             std::vector<std::string>& labels) {
  const auto* q = BcurveParmsOf<Vorn::DIRR_on_surf_parms>(direction);
  if (!q) return;
  VORN_WITH_SITE({
    const int type = DIRR_ask_on_surface_type(direction);
    const char* kind = type == 1 ? "iso V" : type == 2 ? "normal" : type == 3 ? "sectional" : "iso U";
    BcurveFirstFace(direction, "G1 at %s %i: ", name, number,
                    "Face for " + std::string(kind) + " direction at point on surface", tags, labels);
    BcurveSectionParents(q->GetSectionDirection(), name, number, "G1 at %s %i: ", tags, labels);
    if (const auto* at = BcurveParmsOf<Vorn::DirectionOnSurfaceAtPointParms>(direction))
      BcurveAtPointParents(at->GetAtPoint(), name, number, "G1 at %s %i: ", "Point on surface at point parent entity",
                           tags, labels);
  });
}

// Chooses the routine by the direction's class; an undefined direction or one of another class
// adds nothing.
void BCURVE_ask_tangent_ui_parents(unsigned direction, char* name, int number, std::vector<tag_t>& tags,
                                   std::vector<std::string>& labels) {
  if (!BcurveIsDefined(direction)) return;
  if (SO_is_subclass(direction, Vorn::DIRR_plane_parmsClassId) ||
      SO_is_subclass(direction, Vorn::DIRR_line_parmsClassId))
    BCURVE_ask_datum_direction_ui_parents(direction, name, number, tags, labels);
  else if (SO_is_subclass(direction, Vorn::DIRR_on_curve_parmsClassId))
    BCURVE_ask_curve_direction_ui_parents(direction, name, number, tags, labels);
  else if (SO_is_subclass(direction, Vorn::DIRR_on_surf_parmsClassId))
    BCURVE_ask_surface_direction_ui_parents(direction, name, number, tags, labels);
}

namespace {

// "G2 at %s %i: ", or G3 for a flow object: the order filled in, the name
// and number left for the label.
std::string BcurveOrderHead(bool flow) {
  char head[32];
  // The doubled signs come out as single ones, so flow gives "G3 at %s %i: ", which is again a
  // format for BcurveLabel to fill.
  std::snprintf(head, sizeof head, "G%d at %%s %%i: ", flow ? 3 : 2);
  return head;
}

}  // namespace

// Handles both curvature and flow on a curve. The flow subclass test decides the head, the wording
// and which of the two point variants is read; without a matching variant the point stays 0 and
// adds no parents.
void BCURVE_ask_curve_curvature_ui_parents(unsigned object, char* name, int number, std::vector<tag_t>& tags,
                                           std::vector<std::string>& labels) {
  if (!BcurveParmsOf<Vorn::OFFSET_curve_cvtr_parms>(object)) return;
  VORN_WITH_SITE({
    const bool flow = SO_is_subclass(object, Vorn::OFFSET_curve_dcvtr_parmsClassId);
    const std::string head = BcurveOrderHead(flow);
    BcurveFirstCurveOrEdge(object, head.c_str(), name, number, flow ? "flow" : "curvature", tags, labels);
    tag_t point = 0;
    if (const auto* g2 = BcurveParmsOf<Vorn::OffsetCurveCurvatureAtPointParms>(object); g2 && !flow)
      point = g2->GetAtPoint();
    if (const auto* g3 = BcurveParmsOf<Vorn::OffsetCurveDCurvatureAtPointParms>(object); g3 && flow)
      point = g3->GetAtPoint();
    BcurveAtPointParents(point, name, number, head.c_str(), "Point on curve at point parent entity", tags, labels);
  });
}

// The direction numbers differ from those for surface directions: type 2 is sectional here, while
// there it is normal and 3 is sectional. The two mappings must not be merged.
void BCURVE_ask_surface_curvature_ui_parents(unsigned object, char* name, int number, std::vector<tag_t>& tags,
                                             std::vector<std::string>& labels) {
  const auto* q = BcurveParmsOf<Vorn::OFFSET_surf_cvtr_parms>(object);
  if (!q) return;
  VORN_WITH_SITE({
    const bool flow = SO_is_subclass(object, Vorn::OFFSET_surf_dcvtr_parmsClassId);
    const std::string head = BcurveOrderHead(flow);
    const int type = q->GetDirectionType();
    const char* direction = type == 1 ? "iso V" : type == 2 ? "sectional" : "iso U";
    char text[128];
    std::snprintf(text, sizeof text, nat110("Face for %s in %s direction"), nat110(flow ? "flow" : "curvature"),
                  nat110(direction));
    BcurveFirstFace(object, head.c_str(), name, number, text, tags, labels);
    BcurveSectionParents(q->GetSectionDirection(), name, number, head.c_str(), tags, labels);
    tag_t point = 0;
    if (const auto* g2 = BcurveParmsOf<Vorn::OffsetSurfaceCurvatureAtPointParms>(object); g2 && !flow)
      point = g2->GetAtPoint();
    if (const auto* g3 = BcurveParmsOf<Vorn::OffsetSurfaceDCurvatureAtPointParms>(object); g3 && flow)
      point = g3->GetAtPoint();
    BcurveAtPointParents(point, name, number, head.c_str(), "Point on surface at point parent entity", tags, labels);
  });
}

// Serves the curvature and the flow entries of a point alike. Whether a label says G2 or G3
// follows from the object's class, not from the entry it was found in.
void BCURVE_ask_curvature_or_flow_ui_parents(unsigned object, char* name, int number, std::vector<tag_t>& tags,
                                             std::vector<std::string>& labels) {
  if (!BcurveIsDefined(object)) return;
  if (SO_is_subclass(object, Vorn::OFFSET_curve_cvtr_parmsClassId))
    BCURVE_ask_curve_curvature_ui_parents(object, name, number, tags, labels);
  else if (SO_is_subclass(object, Vorn::OFFSET_surf_cvtr_parmsClassId))
    BCURVE_ask_surface_curvature_ui_parents(object, name, number, tags, labels);
}

// The outputs are cleared first, so the early returns leave a valid empty list and BcurveAppend
// can grow the array from null. A missing definition is not treated as an error: the result is 0
// with no parents.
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
  VORN_WITH_SITE({
    for (int i = 0; i < data->count; ++i) {
      const BCURVE_GENERAL_point_s& d = data->points[i];
      // Labels count from 1, so index 0 is shown as "Point 1" or "Pole 1".
      const int number = i + 1;
      Tags tags;
      Labels labels;
      // A point that may be shown itself is listed directly; otherwise the objects that define it
      // are gathered in its place.
      if (CMCP_IsValidSoToExposeInUi(d.point))
        BcurveExpose(d.point, part, "%s %d", name, number, list, count);
      else
        BCURVE_ask_point_ui_parents(d.point, name, number, tags, labels);
      if (d.tangent) {
        // A tangent is listed as an object of its own only when the point has no curvature entry.
        // With one, the tangent's parents are listed even if the tangent could be exposed.
        if (!CMCP_IsValidSoToExposeInUi(d.tangent) || d.curvature) {
          BCURVE_ask_tangent_ui_parents(d.tangent, name, number, tags, labels);
        } else {
          // The point's parents are appended before the exposed tangent, so that G0 entries
          // precede G1 entries in the list.
          BcurveAppend(tags, labels, list, count);
          // Cleared because the append at the end of the loop would otherwise list the same
          // parents again.
          tags.clear();
          labels.clear();
          BcurveExpose(d.tangent, part, "G1 at %s %d", name, number, list, count);
        }
      }
      if (d.curvature) BCURVE_ask_curvature_or_flow_ui_parents(d.curvature, name, number, tags, labels);
      if (d.flow) BCURVE_ask_curvature_or_flow_ui_parents(d.flow, name, number, tags, labels);
      // Appends what is still pending for this point before the next one starts with empty
      // vectors, which keeps the list in point order.
      BcurveAppend(tags, labels, list, count);
    }
  });
  return 0;
}
