#pragma once
// Adjacent styled blends: where the common edge with the adjacent blend at
// an end meets the walls and the curves of both blends (the trim-edge
// records of that end), the settings taken over from the adjacent blends and
// the check that the two adjacent blends are compatible.
//
// Results: 0, -2 for a kernel, evaluator or projection failure (what was
// already written stays), or one of the codes below.

#include "brenfold_export.h"
#include "surfaces/styled/blend/stybld_data.h"

enum STYBLD_adjacent_error_e {
  STYBLD_ERR_adjacent_incompatible = 1395164,
  STYBLD_ERR_adjacent_continuity_wall1 = 1395178,
  STYBLD_ERR_adjacent_continuity_wall2 = 1395179,
  STYBLD_ERR_adjacent_shape_control = 1395181,
};

extern "C" {

// The wall parts of the two trim-edge records of the start end (start
// non-zero) or of the end end; 0 and nothing done for an end without
// adjacent working record, blend face or edge.
BRENFOLD_API int STYBLD_set_trim_edge_to_walls(STYBLD_data_s* data, int start);
// The curve parameters of the two trim-edge records of one end.
BRENFOLD_API int STYBLD_set_trim_edge_to_curves(STYBLD_data_s* data, int start);
// Continuity, minimum-radius mode and shape control from the adjacent
// blend(s); -2 when the active end has no adjacent working record.
BRENFOLD_API int STYBLD_set_compatible_by_adjacent(STYBLD_data_s* data);
// 0, 1395178, 1395179 or 1395181 (the first that applies).
BRENFOLD_API int STYBLD_check_adjacent_compatibility(STYBLD_data_s* data);
// The adjacency check of the update: 1395164 when a wall trim edge fails,
// else a failure of the settings transfer, else the compatibility check.
BRENFOLD_API int STYBLD__check_adjacent_blends(STYBLD_data_s* data);

}  // extern "C"
