#pragma once
// Curve snapshots around the datum builders' solves and commits.

#include "datums/datum_constr.h"
#include "featurebase/feature_record.h"

namespace builder_snapshots {

// An edge of a solid given as its model entity.
bool is_solid_edge_entity(tag_t tag);
// Frenet slots whose edge reference (or the reference of their solid edge)
// has a snapshot made for no feature (a dialog's) are solved against it:
// their geometry becomes that snapshot and the slot's own geometry is kept in
// kept[] (indexed by slot) for restore().
void take_pending(CONSTR_MNGMT_data_t& c, tag_t kept[CONSTR_MNGMT_MAX_SLOTS]);
void restore(CONSTR_MNGMT_data_t& c, const tag_t kept[CONSTR_MNGMT_MAX_SLOTS]);
// Deletes the snapshot for the record (null: the one made for no feature)
// of the reference of every frenet slot given as a solid edge.
void drop_solid_edge_snapshots(const CONSTR_MNGMT_data_t& c, Vorn::FEATURE_RECORD* record);

}  // namespace builder_snapshots
