// Curve snapshots around the datum builders' solves and commits.

#include "datums/builders/builder_snapshots.h"

#include "datums/common/datum_class_test.h"
#include "docshape/mod_ui_maps.h"
#include "document/es.h"
#include "document/rm.h"
#include "featurebase/references.h"
#include "foundry/om.h"

namespace builder_snapshots {

namespace {

// Swaps the geometry of frenet slots for a pending curve snapshot and puts it back afterwards.
// take_pending saves the tags, restore returns them from the same array, and
// drop_solid_edge_snapshots deletes the snapshots of solid edges. Restore before dropping, since
// the drop tests the tag that is in the slot at that moment.
bool is_frenet_slot(const CONSTR_MNGMT_cst_data_t& s) { return s.cst_type == CONSTR_MNGMT_CONSTR_FRENET; }

}  // namespace

bool is_solid_edge_entity(tag_t tag) {
  return RM_is_entity(tag) && RM_ask_entity_type(tag) == RM_type_solid && ES_solid_is_an_edge(tag);
}

void take_pending(CONSTR_MNGMT_data_t& c, tag_t kept[CONSTR_MNGMT_MAX_SLOTS]) {
  // All slots are saved, also those beyond num_geom, so restore can write each one back without
  // knowing which were swapped.
  for (int i = 0; i < CONSTR_MNGMT_MAX_SLOTS; ++i) kept[i] = c.cst_data[i].geom_tag;
  for (int i = 0; i < c.num_geom && i < CONSTR_MNGMT_MAX_SLOTS; ++i) {
    const tag_t geometry = c.cst_data[i].geom_tag;
    if (!is_frenet_slot(c.cst_data[i]) || geometry == NULL_TAG) continue;
    // A solid edge stands for its reference.
    const tag_t reference = is_solid_edge_entity(geometry) ? MOD_UI_ask_ref_of_disp_entity(geometry) : geometry;
    auto* eref = datum_class::as_kind<Vorn::EDGE_REFERENCE>(TAG_ask_pointer_of_tag(reference));
    // Geometry that yields no edge reference stays in its slot unchanged.
    if (eref == nullptr) continue;
    if (const tag_t pending = EREF_find_curve_snapshot(eref, nullptr)) c.cst_data[i].geom_tag = pending;
  }
}

void restore(CONSTR_MNGMT_data_t& c, const tag_t kept[CONSTR_MNGMT_MAX_SLOTS]) {
  for (int i = 0; i < CONSTR_MNGMT_MAX_SLOTS; ++i) c.cst_data[i].geom_tag = kept[i];
}

void drop_solid_edge_snapshots(const CONSTR_MNGMT_data_t& c, Vorn::FEATURE_RECORD* record) {
  for (int i = 0; i < c.num_geom && i < CONSTR_MNGMT_MAX_SLOTS; ++i) {
    const tag_t geometry = c.cst_data[i].geom_tag;
    // A slot given directly as an edge reference is passed over, so its snapshot stays.
    if (!is_frenet_slot(c.cst_data[i]) || !is_solid_edge_entity(geometry)) continue;
    auto* eref = datum_class::as_kind<Vorn::EDGE_REFERENCE>(TAG_ask_pointer_of_tag(MOD_UI_ask_ref_of_disp_entity(geometry)));
    if (eref != nullptr) EREF_delete_snapshot(eref, record);
  }
}

}  // namespace builder_snapshots
