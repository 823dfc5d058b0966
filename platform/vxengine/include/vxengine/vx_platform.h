#pragma once
// For the platform layers only (undo, kernel interface, tests); library code
// uses vx.h.

#include <cstdint>
#include <string>

#include "vxengine/vx_types.h"

extern "C" {

// Called after every failing kernel call, once the kernel state is restored. It
// may throw (the kernel-interface layer raises 820000 + code); if it returns,
// the call returns the code. Null removes the handler.
typedef void (*VX_ERROR_handler_f)(const VX_ERROR_s* error);
void VXP_set_error_handler(VX_ERROR_handler_f handler);

// Kernel marks created and moved by the undo layer in step with its own marks.
// They are the same marks as VX_MARK_*.
int VXP_mark_create(int* mark);
int VXP_mark_goto(int mark);
int VXP_mark_delete(int mark);
logical VXP_mark_is(int mark);

// Partitions: new entities go into the current one. A session starts with one.
int VXP_partition_create(int* partition);
int VXP_set_current_partition(int partition);
int VXP_ask_current_partition(void);
// Deletes a partition, its entities moving into another one (which becomes
// current when the deleted one was). Journaled like every write, so a roll-back
// brings the partition and its entities back. VX_ERROR_bad_value when both are one.
int VXP_partition_delete(int partition, int into);

// Number of live entities (all classes).
int VXP_entity_count(void);

// Change epoch of the entity table: it moves on with every change of an
// entity (creation, geometry or topology change, deletion, geometry attached
// by a first query, a mark rolled back or a failed call undone), so a fact
// read while it stays the same still holds. Reads leave it alone.
uint64_t VXP_ask_change_epoch(void);

// Gives the free curve `curve` a copy of the geometry of the curve `source`
// and keeps its tag, for the document services that rewrite a curve entity
// in place; journaled like every write. VX_ERROR_attached_geom when `curve`
// is used by topology.
int VXP_CURVE_replace_geometry(int curve, int source);

// Body snapshots, for the feature core's pristine bodies. A snapshot is a
// free entity (class VX_CLASS_snapshot) holding the records of a body as they
// were when it was taken: the body, its sub-entities, their attached
// geometry and its groups. Restoring it writes them back under their tags,
// in the body's partition now, and kills the sub-entities and groups the
// body gained since; journaled like every write, so a mark takes the restore
// back. The snapshot stays and may be restored again; it is deleted with
// VX_ENTITY_delete, and with its body. Part files do not store snapshots.
// Codes: VX_ERROR_wrong_class (no body, no snapshot), VX_ERROR_not_an_entity
// (its body is gone), VX_ERROR_general_failure (one of its entities now
// belongs to another body).
int VXP_BODY_take_snapshot(int body, int* snapshot);
int VXP_BODY_restore_snapshot(int snapshot);
// The body a snapshot was taken of; 0 for a tag that names no live
// snapshot. A snapshot goes with its body, deleted or sewn into another.
int VXP_SNAPSHOT_ask_body(int snapshot, int* body);
}

// Full state of the kernel as text: every live entity with its class,
// partition, geometry summary and topology links, in tag order. Two equal dumps
// mean equal states, in one process or in two: shapes and geometry handles are
// numbered by first appearance, never by address.
std::string VXP_dump_state();
