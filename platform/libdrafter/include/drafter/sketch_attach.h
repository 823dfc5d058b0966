#pragma once
// How a sketch is attached, as the feature core's re-attach code and the
// sketcher's attachment checks read it: the placement target, the
// orientation reference, the two flags and the directions.

#include "foundry/types.h"

namespace Vorn {
class FEATURE_RECORD;
class CM_reference;
}  // namespace Vorn

extern "C" {

typedef struct MODL_REDEF_reattach_data_s {
  tag_t target;          // display entity of the placement (plane, datum plane, face)
  tag_t reference;       // display entity of the orientation reference
  Vorn::CM_reference* reference_object;  // its face or edge reference, or null
  int horizontal;        // 1: the reference gives the X axis, 0 the Y axis
  int flip;              // 1: the normal is reversed
  double ref_dir[3];     // reference direction (unit)
  double z_dir[3];       // sketch normal (unit)
} MODL_REDEF_reattach_data_t;

// The reattach data of a sketch feature. Codes: 0; SKET_ERR_no_sketch
// (data zeroed) when the record made no sketch.
int MODL_REDEF__init_reattach_data(Vorn::FEATURE_RECORD* sketch_feature, MODL_REDEF_reattach_data_t* data);

// The current direction of a reference object (edge or axis along it, face
// or datum plane its normal). Codes: 0; SKET_ERR_no_direction (unchanged).
int MODL_REDEF__calc_reattach_current_x_dir(Vorn::CM_reference* reference, void* reserved, double direction[3]);

// The axis may orient a sketch on a plane of the direction: it has a
// direction (SKET_ERR_no_direction otherwise) that is not along the plane
// direction (SKET_ERR_parallel_ref). horizontal and reverse say how it is
// used and do not change the test.
int SKUTIL_ATTACH_validate_ref_dir(tag_t axis, Vorn::FEATURE_RECORD* sketch_feature, logical horizontal,
                                   const double plane_direction[3], logical reverse);
// The plane may carry the sketch: a datum plane, plane or planar face
// (SKET_ERR_not_planar otherwise) whose normal is not along the data's
// reference direction (SKET_ERR_parallel_ref). When editing, a sketch may not
// be placed on one of its own members' faces: nothing of that kind exists
// here, so editing adds no test.
int SKUTIL_ATTACH_validate_attach_plane(tag_t plane, const MODL_REDEF_reattach_data_t* data, logical editing);
// The sketch's X and Y directions that the data give (Y = Z x ref for a
// horizontal reference; a vertical one gives Y, X = Y x Z). Codes: 0;
// SKET_ERR_parallel_ref. reversed negates the reference first.
int SKUTIL_ATTACH_ask_reference_directions(const MODL_REDEF_reattach_data_t* data, logical reversed,
                                           double x[3], double y[3]);
}
