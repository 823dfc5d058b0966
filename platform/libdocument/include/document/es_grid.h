#pragma once
// Display grid counts of face and body entities: the u and v numbers of
// grid lines shown on their faces. Kept per entity for the session; part
// files do not carry them, so a reopened entity reads (0, 0).

#include "foundry/types.h"

extern "C" {

// Writes *u and *v (0 and 0 for an entity never given counts). Returns 0, or
// RM_ERR_bad_type ((0, 0) written) for a tag that is no live entity.
int ES_read_grid_counts(tag_t entity, int* u, int* v);
// Sets both counts (negative counts are taken as 0). Returns 0, or
// RM_ERR_bad_type (nothing kept) for a tag that is no live entity.
int ES_write_grid_counts(tag_t entity, int u, int v);

// The session's default face grid counts, (0, 0) at load (negative counts
// are taken as 0), and their writing to an entity (ES_write_grid_counts'
// codes).
void ES_ask_default_grid_counts(int counts[2]);
void ES_set_default_grid_counts(int u, int v);
int ES_write_def_grid_counts(tag_t entity);

}
