// Feature methods of constraint datums beside the copy: the conversion of
// parts stored by older versions, the parents shown in dialogs, and the
// registration of the methods.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "datums/datum_constr.h"
#include "datums/datum_constr_features.h"
#include "datums/datum_constr_solver.h"
#include "datums/datum_queries.h"
#include "datums/datum_sizing.h"
#include "datums/common/datum_class_test.h"
#include "datums/common/datum_copy_parms.h"
#include "datums/common/datum_owners.h"
#include "datums/constr/datum_constr_objects.h"
#include "datums/constr/datum_constr_methods.h"
#include "datums/constr/datum_constr_copy_internal.h"
#include "docshape/mod_ui_maps.h"
#include "docshape/section.h"
#include "document/es.h"
#include "document/exp.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/so.h"
#include "document/update.h"
#include "featurebase/cmcp.h"
#include "featurebase/cmcp_so_ui_parents.h"
#include "featurebase/datum_services.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/feature_parms.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "featurebase/so_parents.h"
#include "featurebase/references.h"
#include "foundry/containers.h"
#include "foundry/error_kit.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/referenced.h"
#include "foundry/services.h"
#include "instances/occ.h"
#include "numerics/vec3.h"
#include "scribe/interfaces.h"
#include "scribe/jam.h"
#include "scribe/object_collections.h"
#include "shapes/daxis.h"
#include "shapes/dirr.h"
#include "shapes/dirr_on_geometry.h"
#include "shapes/dplane.h"
#include "shapes/point.h"
#include "vorn/CONSTR_DIM_PARMS.h"
#include "vorn/CONSTR_DIST_PARMS.h"
#include "vorn/CONSTR_PARMS.h"
#include "vorn/DATUM_PARMS.h"
#include "vorn/DAXIS_CONSTR_PARMS.h"
#include "vorn/DPLANE_CONSTR_PARMS.h"

using namespace datum_constr_copy;

// The step from the point to the line of the direction.
static bool CONSTR_MNGMT__ask_offset_to_direction_line(tag_t point, tag_t direction, double v[3]) {
  // Takes w from the point to the direction's origin and removes the part along d, which leaves
  // the perpendicular step. This needs d to have unit length. With p = (0,0,0), q = (3,4,0) and d
  // = (1,0,0), k is 3 and v is (0,4,0). A point on the line gives zero. On failure v is left as it
  // was.
  double p[3], q[3], d[3];
  if (ES_ask_coordinates_of_point(point, p) != 0 || DIRR_ask_point(direction, q) != 0 ||
      DIRR_ask_direction(direction, d) != 0)
    return false;
  const double w[3] = {q[0] - p[0], q[1] - p[1], q[2] - p[2]};
  const double k = Vorn::Math::dot(w, d);
  for (int i = 0; i < 3; ++i) v[i] = w[i] - k * d[i];
  return true;
}

namespace {

// A direction object for the non-coincident geometry of an old axis, or 0.
// *kept is set when an existing direction is used as it is.
tag_t axis_direction_object(const CONSTR_MNGMT_data_t& ui, int slot, tag_t point, tag_t part, bool* kept) {
  const CONSTR_MNGMT_cst_data_t& s = ui.cst_data[slot];
  const tag_t g = s.geom_tag;
  *kept = false;
  if (g == NULL_TAG || TAG_ask_pointer_of_tag(g) == nullptr) return NULL_TAG;
  // An existing direction is reused under a version rule. Below 4096 it must belong to a
  // perpendicular constraint; from there on the bit 4096 must be set, so 12288 passes and 8192
  // does not.
  if (DIRR_is_dirr(g)) {
    if (ui.wb_version < 4096) {
      if (s.cst_type != CONSTR_MNGMT_CONSTR_PERPENDICULAR) return NULL_TAG;
      *kept = true;
      return g;
    }
    if ((ui.wb_version & 4096) == 0) return NULL_TAG;
    *kept = true;
    return g;
  }
  if (!RM_is_entity(g)) return NULL_TAG;
  // The tests go from the specific to the general: linear geometry gives its line, a planar face
  // its normal, and what is left is tried as a curved surface and then as a curve.
  if (CONSTR_MNGMT_is_axis_eid(g, 1)) return DIRR_create_line(part, 1, g, false);
  if (CONSTR_MNGMT_is_face_eid(g, 1)) return DIRR_create_plane(part, 1, g, false);
  if (CONSTR_MNGMT_is_non_planar_analytical_surface(g)) {
    // For a parallel constraint, a curved face without one of these shapes gives no direction and
    // the axis stays unconverted.
    if (s.cst_type == CONSTR_MNGMT_CONSTR_PARALLEL && !CONSTR_MNGMT_is_cyl_con_tor_rev_face(g)) return NULL_TAG;
    tag_t made = NULL_TAG;
    CONSTR_MNGMT_get_smart_direction_of_object(g, point, &made);
    return made;
  }
  // A curve has no single direction, so its tangent at the coincident point is taken. This is why
  // the point must be known beforehand.
  if (is_curve_entity(g)) return DIRR_create_on_curve_at_point(part, 1, g, point, DIRR_ON_CURVE_tangent, false);
  return NULL_TAG;
}

// An axis of a coincident point and a parallel, perpendicular or tangent
// geometry stored by an older version takes a direction object in place of
// the geometry.
int axis_part_convert(FEATURE_RECORD* record, int version) {
  // Each exit answers 0, so an axis that doesn't fit the pattern is not an error. Until the
  // algorithm version is set below, such an exit leaves the stored constraints as they were.
  Vorn::DATUM_PARMS* parms = parms_of(record);
  if (version > 45 || parms == nullptr) return 0;
  if (OM_vask_array_length(parms, Vorn::DATUM_PARMS::constraintsAttId) != 2) return 0;
  CONSTR_MNGMT_data_t ui;
  DATUM_CONSTR_get_constraint_data_ui(parms, &ui);
  if (ui.num_geom != 2) return 0;
  // The two constraints can be stored in either order. Two coincident ones, or a kind not named
  // here, leave an index at -1 and end the conversion.
  int at = -1, other = -1;
  for (int s = 0; s < 2; ++s) {
    const int kind = ui.cst_data[s].cst_type;
    if (kind == CONSTR_MNGMT_CONSTR_COINCIDENT)
      at = s;
    else if (kind == CONSTR_MNGMT_CONSTR_PARALLEL || kind == CONSTR_MNGMT_CONSTR_PERPENDICULAR ||
             kind == CONSTR_MNGMT_CONSTR_TANGENT)
      other = s;
  }
  if (at < 0 || other < 0) return 0;
  // The stored geometry may be a smart point, so the point a user would recognise is looked up and
  // must still have coordinates.
  const tag_t point = DATUM_CONSTR_ask_ui_point_parent(ui.cst_data[at].geom_tag);
  double p[3];
  if (point == NULL_TAG || TAG_ask_pointer_of_tag(point) == nullptr || ES_ask_coordinates_of_point(point, p) != 0)
    return 0;
  const int kind = ui.cst_data[other].cst_type;
  const tag_t geometry = ui.cst_data[other].geom_tag;
  const tag_t part = PART_ask_part_of_object(OM_ask_object_tag(record));
  bool kept = false;
  tag_t direction = axis_direction_object(ui, other, point, part, &kept);
  if (direction == NULL_TAG) return 0;

  // The axis's own direction wins over one that differs from it.
  double axis_dir[3] = {0, 0, 1}, start[3] = {p[0], p[1], p[2]}, end[3];
  const tag_t axis = FREC_ask_body_eid_p(record);
  if (axis != NULL_TAG) {
    DAXIS_ask_direction(axis, axis_dir);
    DAXIS_ask_end_points(axis, start, end);
  }
  // A direction reused from data below version 4096 belongs to a perpendicular constraint, so it
  // is expected to differ from the axis and is not compared.
  if (!(kept && ui.wb_version < 4096)) {
    double d[3] = {0, 0, 0};
    DIRR_ask_direction(direction, d);
    double gap = 0;
    for (int i = 0; i < 3; ++i) gap += (d[i] - axis_dir[i]) * (d[i] - axis_dir[i]);
    // The gap is a squared distance, so 1e-16 means a difference of 1e-8 between the vectors.
    // Opposite unit vectors give 4 and so count as different: the sense matters, not just the
    // line.
    if (gap > 1e-16) {
      auto* directions = static_cast<Vorn::JAM::DirectionCollection_Interface*>(
          Vorn::JAM::ClassInitializer::GetUnjournalledInterface("DirectionCollection"));
      tag_t fresh = NULL_TAG;
      if (directions == nullptr || directions->CreateDirection(part, start, axis_dir, 1, &fresh) != 0 ||
          fresh == NULL_TAG) {
        // A direction made during this call has no other user and is logged for deletion. One that
        // was reused belongs to the model and must stay.
        if (!kept) UPDATE_log_entity_to_delete(direction);
        return 0;
      }
      if (!kept) UPDATE_log_entity_to_delete(direction);
      direction = fresh;
    }
  }

  // Set after the last early exit, so an axis that could not be converted keeps its old algorithm
  // version.
  OM_set_byte(parms, Vorn::DATUM_PARMS::algo_versionAttId, 2);
  CONSTR_MNGMT_data_t data;
  DATUM_CONSTR_get_constraint_data(parms, &data, false);
  // The index was found in the data for dialogs and is applied to the stored data, so both must
  // list the constraints in the same order.
  CONSTR_MNGMT_cst_data_t& slot = data.cst_data[other];
  // Replacing the geometry can change the meaning of the constraint. Perpendicular to a face
  // becomes parallel to the direction that stands for its normal, and tangent to a curve becomes
  // parallel to its tangent.
  bool parallel = false;
  if (kind == CONSTR_MNGMT_CONSTR_PERPENDICULAR) {
    double v[3] = {0, 0, 0};
    const bool made = !kept;
    auto* fref = datum_class::as_kind<Vorn::FACE_REFERENCE>(TAG_ask_pointer_of_tag(slot.geom_tag));
    if (fref != nullptr && (CONSTR_MNGMT_is_face_eid(geometry, 1) ||
                            (made && CONSTR_MNGMT_is_non_planar_analytical_surface(geometry))))
      parallel = true;
    else if (kept && CONSTR_MNGMT__ask_offset_to_direction_line(point, direction, v) &&
             Vorn::Math::dot(v, v) <= 1e-20)
      parallel = true;
  } else if (kind == CONSTR_MNGMT_CONSTR_TANGENT) {
    parallel = is_curve_entity(slot.geom_tag);
  }
  if (parallel) slot.cst_type = CONSTR_MNGMT_CONSTR_PARALLEL;
  slot.geom_tag = direction;
  slot.geom_type = CONSTR_MNGMT_GEOM_DIRECTION;
  // The sense is stored so that the solved axis points the way it did before. A parallel axis is
  // compared with the direction itself, a perpendicular one with the step from the point to the
  // direction's line.
  if (slot.cst_type == CONSTR_MNGMT_CONSTR_PARALLEL || slot.cst_type == CONSTR_MNGMT_CONSTR_PERPENDICULAR) {
    double d[3] = {0, 0, 0};
    if (slot.cst_type == CONSTR_MNGMT_CONSTR_PERPENDICULAR)
      CONSTR_MNGMT__ask_offset_to_direction_line(point, direction, d);
    else
      DIRR_ask_direction(direction, d);
    const double dot = Vorn::Math::dot(d, axis_dir);
    // With d = (0,0,-1) and an axis along (0,0,1), the product is -1 and the type is 2. A product
    // of zero counts as the same sense and gives 1.
    OM_set_short(parms, Vorn::DATUM_PARMS::dir_typeAttId, dot >= 0 ? 1 : 2);
  }
  DATUM_CONSTR_replace_constraint_data(parms, &data);
  return 0;
}

// A tangent plane on face collectors lists each collector as one entry in
// place of the entries of its faces.
void list_face_collectors(const CONSTR_MNGMT_data_t& data, FEATURE_RECORD* record, CMCP_parent_select_c** parents,
                          int* count) {
  // Works in two passes: the first finds or makes one entry for each collector and gathers its
  // faces, the second rebuilds the list without those faces. A base list of F1, F2, P and a
  // collector C of F1 and F2 becomes P, C.
  if (data.wb_version < 65536 || data.method_type < 11 || data.method_type > 18) return;
  std::vector<CMCP_parent_select_c> added;
  std::vector<tag_t> faces;
  bool any = false;
  // The new entries go with a failure; the caller frees its own list.
  datum_owners::AtExit drop_added([&added] {
    for (CMCP_parent_select_c& entry : added) CMCP_free_cmcp_parent_select(&entry);
  });
  Vorn::Error::with_site("datum_constr_method", __LINE__, [&] {
    for (int s = 0; s < data.num_geom && s < CONSTR_MNGMT_MAX_SLOTS; ++s) {
      const CONSTR_MNGMT_cst_data_t& slot = data.cst_data[s];
      if (slot.geom_type != CONSTR_MNGMT_GEOM_FACE || slot.cst_type != CONSTR_MNGMT_CONSTR_TANGENT ||
          !CONSTR_MNGMT_isFaceCollector(slot.geom_tag))
        continue;
      // The collector's own entry when the base list has one, else a new one.
      CMCP_parent_select_c* entry = nullptr;
      for (int i = 0; i < *count && entry == nullptr; ++i)
        if ((*parents)[i].tag == slot.geom_tag) entry = &(*parents)[i];
      if (entry == nullptr) {
        added.emplace_back();
        // This pointer holds until the next entry is added to the vector, because growth may move
        // the elements. It must not be kept beyond this pass of the loop.
        entry = &added.back();
        CMCP_init_cmcp_parent_select(entry);
        entry->tag = slot.geom_tag;
        CMCP_ask_triple_of_tag(slot.geom_tag, entry);
      }
      std::snprintf(entry->label, sizeof entry->label, "%s", nat110(" Face Collector "));
      entry->selection[0] = 4;
      entry->selection[1] = 16;
      entry->selection[2] = data.method_type != 13 ? 1 : 16511;
      entry->collectorClass = SC_ask_sc_class(slot.geom_tag);
      // The flag tells a collector in another part from one in the record's own part.
      entry->partFlag =
          PART_ask_part_of_object(slot.geom_tag) != PART_ask_part_of_object(OM_ask_object_tag(record)) ? 3 : 1;
      any = true;
      int n = 0;
      Vorn::PoolArray<tag_t> inputs;
      SC_collector_ask_inputs(Vorn::OM::TagAs<Vorn::SC_collector>(slot.geom_tag), &n,
                              inputs.out());
      // The faces of all collectors are gathered before the list is touched, so a face is removed
      // whichever collector it came from.
      for (int i = 0; i < n; ++i) faces.push_back(inputs[i]);
    }
  });
  // From here the new entries pass to the merged list. The cleanup has to be called off, or it
  // would free what the copied entries still point to.
  drop_added.dismiss();
  if (!any) return;
  std::vector<CMCP_parent_select_c> kept;
  for (int i = 0; i < *count; ++i) {
    CMCP_parent_select_c& old = (*parents)[i];
    bool face = false;
    for (tag_t f : faces) face = face || f == old.tag;
    // An entry that is dropped must be freed here, since its content is not carried over. A kept
    // one is copied flat and hands its inner pointers on.
    if (face)
      CMCP_free_cmcp_parent_select(&old);
    else
      kept.push_back(old);
  }
  for (const CMCP_parent_select_c& e : added) kept.push_back(e);
  auto* list = static_cast<CMCP_parent_select_c*>(SM_alloc(kept.size() * sizeof(CMCP_parent_select_c)));
  for (size_t i = 0; i < kept.size(); ++i) std::memcpy(&list[i], &kept[i], sizeof(CMCP_parent_select_c));
  // Just the old array is freed, not the contents of its entries: the kept ones now belong to the
  // new list.
  SM_free(*parents);
  *parents = list;
  *count = static_cast<int>(kept.size());
}

// A plane on a section path lists the section as one entry in place of the
// curves it is made of.
void list_section_path(const CONSTR_MNGMT_data_t& data, FEATURE_RECORD* record, CMCP_parent_select_c** parents,
                       int* count) {
  if (data.wb_version < 8192 || data.method_type != 21) return;
  int path = -1;
  // The first section on a frenet constraint is taken. A frenet constraint on a curve or linear
  // geometry found before it means that the base list already fits, so nothing is changed.
  for (int s = 0; s < data.num_geom && s < CONSTR_MNGMT_MAX_SLOTS && path < 0; ++s) {
    const CONSTR_MNGMT_cst_data_t& slot = data.cst_data[s];
    if (slot.cst_type != CONSTR_MNGMT_CONSTR_FRENET) continue;
    if (slot.geom_type == CONSTR_MNGMT_GEOM_CURVE || slot.geom_type == CONSTR_MNGMT_GEOM_LINEAR) return;
    if (slot.geom_type == CONSTR_MNGMT_GEOM_SECTION) path = s;
  }
  if (path < 0) return;
  const CONSTR_MNGMT_cst_data_t& slot = data.cst_data[path];
  CMCP_parent_select_c entry;
  CMCP_init_cmcp_parent_select(&entry);
  entry.tag = slot.geom_tag;
  CMCP_ask_triple_of_tag(slot.geom_tag, &entry);
  std::snprintf(entry.label, sizeof entry.label, "%s", nat110(" section path "));
  entry.collectorClass = SC_ask_sc_class(slot.geom_tag);
  entry.selection[0] = 4;
  entry.selection[1] = 5;
  entry.selection[2] = 4207;
  if (PART_ask_part_of_object(slot.geom_tag) != PART_ask_part_of_object(OM_ask_object_tag(record))) entry.partFlag = 5;
  std::vector<tag_t> inputs;
  // For the subtypes 1 to 3 the section's entry replaces the whole list, so its inputs needn't be
  // read. Otherwise a list of C1, C2, F with a section S made of C1 and C2 becomes S, F.
  const bool whole_path = slot.frenet_subtype >= 1 && slot.frenet_subtype <= 3;
  if (!whole_path) {
    int n = 0;
    Vorn::PoolArray<tag_t> tags;
    CONSTR_MNGMT_extract_SC_section_inputs(slot.geom_tag, tags.out(), &n);
    inputs.assign(tags.get(), tags.get() + n);
  }
  // The section's entry first; the old entries but the section's inputs and
  // the section itself follow.
  std::vector<CMCP_parent_select_c> kept{entry};
  for (int i = 0; i < *count; ++i) {
    CMCP_parent_select_c& old = (*parents)[i];
    // The section's own old entry goes as well, because the new one at the front would otherwise
    // list it twice.
    const bool dropped = whole_path || old.tag == slot.geom_tag ||
                         std::find(inputs.begin(), inputs.end(), old.tag) != inputs.end();
    if (dropped)
      CMCP_free_cmcp_parent_select(&old);
    else
      kept.push_back(old);
  }
  auto* list = static_cast<CMCP_parent_select_c*>(SM_alloc(kept.size() * sizeof(CMCP_parent_select_c)));
  for (size_t i = 0; i < kept.size(); ++i) std::memcpy(&list[i], &kept[i], sizeof(CMCP_parent_select_c));
  // As with the collectors, the entries were copied flat, so the old array is freed without
  // freeing the kept contents.
  SM_free(*parents);
  *parents = list;
  *count = static_cast<int>(kept.size());
}

// The base class's UI parents with the smart objects a dialog shows by
// themselves left out of the constraints' geometry while it lists them; those
// objects' own UI parents follow, labelled "Constraint". The geometry is put
// back whatever the base answers.
int ui_parents_without_exposed(FEATURE_RECORD* record, CMCP_parent_select_c** parents, int* count) {
  const std::vector<OM_object_t*> constraints = constraints_of(parms_of(record));
  // Without constraints there is nothing to hide, and the base class can answer directly.
  if (constraints.empty()) return FMI_invoke_ui_parents_as_class(record, Vorn::FEATURE_PARMS::ThisClassId, parents, count);
  struct Held {
    Vorn::CONSTR_PARMS* constraint;
    std::vector<tag_t> geometry;
  };
  std::vector<Held> held;
  std::vector<tag_t> exposed;
  for (OM_object_t* o : constraints) {
    auto* constraint = datum_class::as_kind<Vorn::CONSTR_PARMS>(o);
    if (constraint == nullptr) continue;
    std::vector<tag_t> geometry = Vorn::DatumSizing::tags_of(constraint, Vorn::CONSTR_PARMS::geomAttId);
    std::vector<tag_t> kept;
    // Splits the tags in one pass: the ones a dialog shows by themselves go to exposed, the rest
    // to kept, both in stored order.
    for (tag_t t : geometry) (CMCP_IsValidSoToExposeInUi(t) ? exposed : kept).push_back(t);
    // A constraint that loses nothing is neither rewritten nor restored.
    if (kept.size() == geometry.size()) continue;
    // The plain set_geom would treat the hidden smart objects as replaced and could log them for
    // deletion, although they return a moment later.
    constraint->SetGeomsWithoutDelete(static_cast<int>(kept.size()), kept.data());
    held.push_back({constraint, std::move(geometry)});
  }
  int code = 0;
  {
    // The constraints get their geometry back, also when an error passes.
    const datum_owners::AtExit restore([&held] {
      for (Held& h : held) h.constraint->SetGeomsWithoutDelete(static_cast<int>(h.geometry.size()), h.geometry.data());
    });
    code = FMI_invoke_ui_parents_as_class(record, Vorn::FEATURE_PARMS::ThisClassId, parents, count);
  }
  if (code != 0) {
    // After a failure the caller gets a null list and a count of 0 and has nothing to free.
    CMCP_free_cmcp_parent_select_array(*parents, *count);
    *parents = nullptr;
    *count = 0;
    return code;
  }
  const tag_t part = PART_ask_part_of_object(OM_ask_object_tag(record));
  for (tag_t so : exposed) CMCP_ask_so_ui_parents(so, part, 1, "Constraint", SO_IsSoInternal(so), -1, -1, parents, count);
  return 0;
}

// Starts from the base list, then puts sections and collectors in place of their inputs, and
// labels last. The labels are matched by tag, so they have to see the final entries.
int ui_parents(FEATURE_RECORD* record, CMCP_parent_select_c** parents, int* count) {
  const int code = ui_parents_without_exposed(record, parents, count);
  if (code != 0) return code;
  // Labels from the kinds and classes of the constraints.
  CONSTR_MNGMT_data_t data;
  DATUM_CONSTR_get_constraint_data(parms_of(record), &data, false);
  list_section_path(data, record, parents, count);
  list_face_collectors(data, record, parents, count);
  // Indexed by constraint kind, so the order must follow the CONSTR_MNGMT_CONSTR_ values. The
  // range test from 0 to 7 below goes with these eight rows and has to change with them.
  static const char* const kKinds[] = {"Coincident", "##01Parallel", "Perpendicular", "Center",
                                       "Tangent",    "Offset",       "Angle",         "##02Point on Curve"};
  for (int s = 0; s < data.num_geom && s < CONSTR_MNGMT_MAX_SLOTS; ++s) {
    const CONSTR_MNGMT_cst_data_t& slot = data.cst_data[s];
    const char* cls = nullptr;
    switch (slot.geom_type) {
      case 1: cls = "##78Point"; break;
      case 2: cls = "Linear Geometry"; break;
      case 4: cls = "Datum Axis"; break;
      case 8: cls = "Face"; break;
      case 16: cls = "Direction"; break;
      case 32: cls = "Curve or Edge"; break;
      case 1024: cls = "##04Section"; break;
      default: break;
    }
    // Geometry of a type without a name above, or a constraint of undefined kind, leaves the entry
    // with the label and filter it already has.
    if (cls == nullptr || slot.cst_type < 0 || slot.cst_type > 7) continue;
    char label[133];
    // Two cases have a label of their own: a curve or edge under a frenet constraint, and a lone
    // face that is coincident. Otherwise kind and class are joined, so a face under a distance
    // constraint reads "Offset" followed by "Face".
    if (slot.geom_type == 32 && slot.cst_type == CONSTR_MNGMT_CONSTR_FRENET)
      std::snprintf(label, sizeof label, "%s", nat110("##01Point on Curve"));
    else if (slot.geom_type == 8 && slot.cst_type == CONSTR_MNGMT_CONSTR_COINCIDENT && data.num_geom == 1)
      std::snprintf(label, sizeof label, "%s", nat110("Through Face Axis"));
    else
      std::snprintf(label, sizeof label, "%s %s", nat110(kKinds[slot.cst_type]), nat110(cls));
    // The slot's geometry; for a point or direction, the smart object's
    // parents instead (a plain one labels nothing).
    std::vector<tag_t> targets;
    // A smart point or direction is not what the user picked, so the label goes to the parents it
    // was built from.
    if (slot.geom_type == 1 || slot.geom_type == 16) {
      int n = 0;
      Vorn::PoolArray<tag_t> tags;
      if (SO_is_so(slot.geom_tag) && SO_ask_parent_tags(slot.geom_tag, 8, &n, tags.out()) == 0)
        for (int k = 0; k < n; ++k) targets.push_back(tags[k]);
    } else {
      targets.push_back(slot.geom_tag);
    }
    // A face collector keeps its own label.
    if (CONSTR_MNGMT_isFaceCollector(slot.geom_tag)) continue;
    const bool quadrant = slot.geom_type == 1 && SO_is_subclass(slot.geom_tag, Vorn::POINT_quadrant_point_parmsClassId);
    // The whole list is searched, because several entries can match. If two slots lead to the same
    // entry, the later slot's label stands.
    for (int i = 0; i < *count; ++i) {
      CMCP_parent_select_c& e = (*parents)[i];
      bool target = false;
      for (tag_t t : targets) target = target || e.tag == t;
      if (!target) continue;
      std::snprintf(e.label, sizeof e.label, "%s", label);
      std::vector<SEL_filter_triple_t> filter;
      // The filter depends on the entry as well as on the slot: a quadrant point may have been
      // made on an edge or on a curve, and each gets its own triples.
      if (quadrant && RM_ask_entity_type(e.tag) == RM_type_solid) {
        filter = {{70, 3, 3}, {70, 3, 4}};
      } else if (quadrant) {
        filter = {{5, 0, -1}, {6, 2, -1}};
      } else if (slot.geom_type == 32) {
        filter = {{70, 3, 1}, {3, 0, -1}, {5, 0, -1}, {6, 0, -1}, {7, 0, -1}, {9, 0, -1}};
        if (slot.cst_type != CONSTR_MNGMT_CONSTR_FRENET) filter.push_back({196, 0, -1});
      } else if ((slot.geom_type == 2 || slot.geom_type == 4) && slot.cst_type == CONSTR_MNGMT_CONSTR_COINCIDENT &&
                 (data.method_type == 20 || data.method_type == 27)) {
        filter = {{70, 3, 2}, {196, 0, -1}, {3, 0, -1}};
      } else if ((slot.geom_type == 8 || slot.geom_type == 256) &&
                 (slot.cst_type == CONSTR_MNGMT_CONSTR_DISTANCE || slot.cst_type == CONSTR_MNGMT_CONSTR_ANGLE)) {
        filter = {{70, 2, 21}, {197, 0, 88}, {46, 0, -1}};
      }
      // Without a special filter the entry keeps the triples the base class gave it.
      if (filter.empty()) continue;
      // The entry owns its triples, so the old ones are freed first. The new ones come from
      // SM_alloc, as this same call may free them when a later slot matches the entry again.
      SM_free(e.triples);
      e.triples = SM_alloc(filter.size() * sizeof(SEL_filter_triple_t));
      std::memcpy(e.triples, filter.data(), filter.size() * sizeof(SEL_filter_triple_t));
      e.tripleCount = static_cast<int>(filter.size());
    }
  }
  return 0;
}

}  // namespace

namespace datum_constr {

// Planes and axes differ in the copy and conversion methods alone; the others are shared and work
// from the constraint data. The flag must suit the class, since nothing here compares the two.
void register_copy_methods(int class_id, bool plane) {
  FMI_set_copy(class_id, plane ? copy_plane : copy_axis);
  FMI_set_ask_parents(class_id, ask_parents);
  FMI_set_ask_exps(class_id, ask_exps);
  FMI_set_process_delete_links(class_id, process_delete_links);
  FMI_set_ui_parents(class_id, ui_parents);
  FMI_set_part_convert(class_id, plane ? plane_part_convert : axis_part_convert);
}

}  // namespace datum_constr
