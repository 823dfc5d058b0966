#pragma once
// The model's body bookkeeping: which kernel bodies have a body entity of
// the work part, logging a new one, and processing what changed.

#include "featurebase/types.h"

extern "C" {

// Whether the kernel body has a body entity in the work part; *solid, when
// given, the entity (0 when none).
logical is_solid_logged(int body, tag_t* solid);
// Gives the kernel body a body entity of the work part (its own when it has
// one) and answers it in *solid; *solid 0 for no body or no work part. body
// is read only.
void log_wb_solid(int* body, tag_t* solid);
// Marks the kernel body changed: it waits for the next processing.
void change_wb_body(int body);
// Processes the bodies changed since the last call (change_wb_body): this
// host shows no bodies, so processing only takes them off the waiting list.
void process_wb_board(void);
// The bodies waiting to be processed.
int wb_board_waiting_count(void);
// Brings the board up to date after a feature's bodies changed (the mode
// is accepted as callers pass it): the processing above.
void update_wb_board(int mode);
// Makes the body entity hold the live kernel body again (a tool body put
// to sleep with its feature). Codes: 0; FEATBASE_ERR_no_body for a body
// that is not a live kernel body; the entity's own (RM_ERR_not_entity,
// RM_ERR_bad_type) for no solid entity.
int assign_wb_body(int body, tag_t entity);
// Processes a body entity that holds the kernel body: an entity asleep
// wakes, and the board is brought up to date. Codes as assign_wb_body's;
// a body the entity does not hold is RM_ERR_bad_type.
int process_wb_body(int body, tag_t entity);

}  // extern "C"
