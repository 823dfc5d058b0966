// The section curves' parameters: objects to section, selected planes,
// lookup entries; the planes normal to a curve and a tag search.

#include <vector>

#include "curves/derived/section/intsec.h"
#include "browsetree/partnav.h"
#include "docutil/crv_spacing.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/update.h"
#include "featurebase/cmcp.h"
#include "featurebase/delete_stubs.h"
#include "featurebase/feature_record.h"
#include "featurebase/references.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/referenced.h"
#include "foundry/work_lists.h"
#include "instances/occ.h"
#include "numerics/layouts.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/entity.h"
#include "visual/temp_display.h"
#include "vorn/INTSEC_lookup_table.h"
#include "vorn/INTSEC_parms.h"

namespace {

// Removes the first element of the tag array equal to tag.
void IntsecRemoveFirst(Vorn::OM::Object* owner, Vorn::OM::AttributeId attribute, tag_t tag) {
  const int n = OM_vask_array_length(owner, attribute);
  for (int i = 0; i < n; ++i)
    if (OM_ask_tag_elem(owner, attribute, i) == tag) {
      // The length in n was read before this removal, so the function returns here instead of
      // walking on with an outdated count. Later duplicates of the tag stay in the array.
      OM_remove_elems(owner, attribute, i, 1);
      return;
    }
}

bool IntsecInArray(const Vorn::OM::Object* owner, Vorn::OM::AttributeId attribute, tag_t tag) {
  // A linear scan. An empty array gives false, and a null tag would match a null element, since
  // the elements are compared as they stand.
  const int n = OM_vask_array_length(owner, attribute);
  for (int i = 0; i < n; ++i)
    if (OM_ask_tag_elem(owner, attribute, i) == tag) return true;
  return false;
}

// The objects of the non-null tags of an array.
std::vector<Vorn::OM::Object*> IntsecObjectsOf(const Vorn::OM::Object* owner, Vorn::OM::AttributeId attribute) {
  // Tags that resolve to no object are dropped, so the result can be shorter than the array and
  // its indexes need not match the array's.
  std::vector<Vorn::OM::Object*> objects;
  const int n = OM_vask_array_length(owner, attribute);
  for (int i = 0; i < n; ++i)
    if (Vorn::OM::Object* o = TAG_ask_pointer_of_tag(OM_ask_tag_elem(owner, attribute, i))) objects.push_back(o);
  return objects;
}

}  // namespace

namespace Vorn {

logical INTSEC_parms::can_replace_references(OM::Object*, OM::AttributeId) { return false; }

char* INTSEC_parms::ask_journal_class_name() { return SM_string_copy("Features.SectionCurve"); }

void INTSEC_parms::ask_icon(const char** icon) {
  if (icon) *icon = "section_curve";
}

char* INTSEC_parms::ask_name_prefix() { return SM_string_copy_persistent("Section Curves"); }

// The tolerance is read from the member tol, while update_distance_tolerance writes it through its
// attribute id. A null pointer answers false, meaning nothing was reported.
bool INTSEC_parms::ask_distance_tolerance_if_exists(double* tolerance) {
  if (!tolerance) return false;
  *tolerance = tol;
  return true;
}

bool INTSEC_parms::update_distance_tolerance(double tolerance) {
  OM_set_real(this, tolAttId, tolerance);
  return true;
}

void INTSEC_parms::implement_on_reference_deleted(OM::MethodicObject*, const OM::AttributeId& attribute,
                                                   OM::MethodicObject* deleted, OM::OM_deleted_ref_action_t*) {
  if (!deleted) return;
  // Just the two arrays of sectioned objects react here, and one call takes out one element. A
  // deletion reported for another attribute, planes included, leaves the parameters as they are.
  if (attribute == bodiesAttId || attribute == entitiesAttId) IntsecRemoveFirst(this, attribute, deleted->GetTag());
}

// Counts the deleted parents found in each array and compares the counts with the array lengths.
// With 2 bodies, 1 entity and 3 planes, losing both bodies gives false while the entity remains,
// whereas losing all 3 planes gives true by itself.
bool INTSEC_parms::has_deleted_parents(CM_STUB_PARMS* stub) {
  int count = 0;
  CMCP_parent_select_c* parents = nullptr;
  FREC_ask_ui_parents(static_cast<FEATURE_RECORD*>(OM_ask_top_object(this)), &parents, &count);
  int bodyMatches = 0, entityMatches = 0, planeMatches = 0;
  for (int i = 0; i < count; ++i) {
    const tag_t parent = parents[i].tag;
    // Without a stub no parent counts as deleted, so the three counters stay at 0.
    if (!stub || !stub->IsParentDeleted(parent)) continue;
    bodyMatches += IntsecInArray(this, bodiesAttId, parent) ? 1 : 0;
    entityMatches += IntsecInArray(this, entitiesAttId, parent) ? 1 : 0;
    planeMatches += IntsecInArray(this, planesAttId, parent) ? 1 : 0;
  }
  // The comparisons below need only the counters, so the parent array is released here, ahead of
  // both returns.
  CMCP_free_cmcp_parent_select_array(parents, count);
  if (bodyMatches == OM_vask_array_length(this, bodiesAttId) &&
      entityMatches == OM_vask_array_length(this, entitiesAttId))
    return true;
  // Features with other kinds of planes keep their plane inputs in attributes of their own and may
  // have an empty planes array. Without the test for planeCount > 0, the match 0 == 0 would report
  // their planes as deleted.
  const int planeCount = OM_vask_array_length(this, planesAttId);
  return planeCount > 0 && planeMatches == planeCount;
}

// Walks the lookup entries and picks those listing the curve among their outputs. Faces are
// appended: the vector is not cleared first, and a face reached through two entries appears twice.
void INTSEC_parms::GetUnderlyingFacesOfCurve(tag_t curve, std::vector<tag_t>& faces) {
  const int n = OM_vask_array_length(this, lookup_tableAttId);
  for (int i = 0; i < n; ++i) {
    auto* entry = Vorn::OM::AskPointerElemAs<INTSEC_lookup_table>(this, lookup_tableAttId, i);
    if (!entry || !IntsecInArray(entry, INTSEC_lookup_table::output_curvesAttId, curve)) continue;
    OM::Object* input = TAG_ask_pointer_of_tag(entry->input_entity);
    // The class test must come before the cast below. An entry whose input is a body or an edge
    // has no face to report and is skipped.
    if (!input || !OM_is_subclass(input->GetClassId(), FACE_REFERENCEClassId)) continue;
    if (const tag_t face = FREF_ask_wb_eid_of_fref(static_cast<FACE_REFERENCE*>(input))) faces.push_back(face);
  }
}

void INTSEC_parms::implement_get_navigator_substructure(OM::Object* node) {
  if (!node) return;
  // Bodies come first and entities after them, in stored order, under one shared folder.
  std::vector<OM::Object*> objects = IntsecObjectsOf(this, bodiesAttId);
  for (OM::Object* entity : IntsecObjectsOf(this, entitiesAttId)) objects.push_back(entity);
  // The test looks at the stored tags, not at the resolved objects, so the folder is made even if
  // none of the tags leads to an object.
  if (OM_vask_array_length(this, bodiesAttId) + OM_vask_array_length(this, entitiesAttId) > 0)
    if (PARTNAV_folder_t folder = PARTNAV_create_folder(node, 0, "Objects To Section", "section_targetbody"))
      PARTNAV_add_objects_to_folder(node, folder, static_cast<int>(objects.size()), objects.data());
  if (OM_vask_array_length(this, planesAttId) > 0) {
    std::vector<OM::Object*> planeObjects = IntsecObjectsOf(this, planesAttId);
    if (PARTNAV_folder_t folder = PARTNAV_create_folder(node, 0, "Section Plane", "section_plane"))
      PARTNAV_add_objects_to_folder(node, folder, static_cast<int>(planeObjects.size()), planeObjects.data());
  }
}

}  // namespace Vorn

extern "C" {

// The index handed back counts from 1, and 0 means not found: for tag 9 in {7, 9, 9} it is 2, the
// first match. A null tags array is treated as empty, and index may be null.
logical INTSEC_entity_in_array(tag_t tag, int count, const tag_t* tags, int* index) {
  if (index) *index = 0;
  for (int i = 0; i < count && tags; ++i)
    if (tags[i] == tag) {
      if (index) *index = i + 1;
      return true;
    }
  return false;
}

// Spreads points along the curve and writes one plane record for each to the plane list, with the
// tangent fixing the plane's direction. On return num_points holds the points made and count the
// planes written; count is the smaller one when a plane could not be built.
void INTSEC_perp_to_curve(const tag_t* curve, const int* direction, const int* space_method, int* num_points,
                          const double* start_pct, const double* end_pct, const double* ratio,
                          const double* chord_tol, const double* increment, logical display,
                          const int* plane_list, int* count) {
  *count = 0;
  Vorn::PoolArray<double> parameters, points, tangents;
  // A sleeping curve yields no planes; num_points then keeps the value it came in with.
  if (RM_ask_sleep_state(*curve)) return;
  tag_t along = *curve;
  // An edge is followed through a curve of its own, deleted on the way out
  // (a free curve, which the update's deletion log would not take).
  struct TemporaryCurve {
    tag_t tag = 0;
    ~TemporaryCurve() {
      if (tag) EVM_free_wb_curve(&tag);
    }
  } temporary;
  int type = 0, subtype = 0;
  RM_ask_entity_type_and_subtype(*curve, &type, &subtype);
  if (type == RM_type_solid && subtype == 3) {
    int error = 1;
    const tag_t made = CONTEXT_ask_in_context() ? kfp_edge_disp(*curve, srfc1[0], &error)
                                                : kfp_edge(*curve, srfc1[0], &error);
    // Stored before the error is looked at, so a curve made together with an error is still freed
    // by the destructor, though it is not followed.
    temporary.tag = made;
    if (made && error == 0) along = made;
  }
  // The caller's ratio counts for spacing method 2 alone; the other methods get the neutral 1.0.
  const double r = *space_method == 2 ? *ratio : 1.0;
  if (CRV_create_pts_and_tans(along, *direction, *space_method, *start_pct, *end_pct, r, *chord_tol, *increment,
                              num_points, parameters.out(), points.out(), tangents.out()) != 0) {
    *num_points = 0;
    return;
  }
  for (int i = 0; i < *num_points; ++i) {
    // Points and tangents are packed as x, y, z triples, so point 2 starts at element 6.
    const double* p = points.get() + 3 * i;
    double ahead[3];
    Vorn::Math::sum(p, tangents.get() + 3 * i, ahead);
    double record[12], raw[9];
    // The plane is built from the point and a second one a tangent further on. A failure skips
    // this point only and the remaining planes are still made.
    if (v6068(p, ahead, p, record, raw) != 0) continue;
    const Vorn::Math::Orientation frame = Vorn::Math::Orientation::of(raw);
    // The frame's nine values fill elements 3 to 11, behind the origin. They must be in place
    // before the whole record of 12 goes to the list.
    frame.store(record + 3);
    wf223(*plane_list, 12, record);
    ++*count;
    if (display) {
      const DSS_TEMP_view_spec_t view = DSS_TEMP_get_view_spec_from_opt(-3);
      // Colour 4 marks a curve that is not an occurrence while working in context; in the other
      // cases the plane is drawn in colour 3.
      const int colour = !CONTEXT_ask_in_context() || OCC_is_occurrence(*curve) ? 3 : 4;
      DSS_TEMP_display_plane(view.option, colour, record, record + 3, 0.3, 0);
    }
  }
}

}  // extern "C"
