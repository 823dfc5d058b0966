#pragma once
// The constraint record a plane object hands to the datum library: the same
// bytes as the library's record of a constraint-defined datum plane, kept
// here field by field so that the two agree. The assertions fix the layout
// both sides rely on.

#include <cstddef>

#include "foundry/types.h"

namespace Vorn::Shapes {

struct ConstraintSlot {
  tag_t geom_tag;
  int geom_type;
  int cst_type;
  int cst_attribute;
  int frenet_parm_type;
  double cst_value;
  char cst_str[1024];
  tag_t exp_tag;
  int attr2;
  int frenet_subtype;
  tag_t face_tag;
};

struct ConstraintOffset {
  bool offset_allowed;
  tag_t offset_exp;
  double offset_value;
  char offset_str[1024];
  bool offset_reversed;
};

struct ConstraintRecord {
  int num_geom;
  int num_csts;
  ConstraintSlot cst_data[3];
  bool flip;
  bool within_modeling;
  double resized_distance_at_start;
  double resized_distance_at_end;
  double old_origin[3];
  double old_normal[3];
  double old_matrix[9];
  double old_axis_start[3];
  double old_axis_end[3];
  double root_point[3];
  double direction[3];
  double root_matrix[9];
  double axis_start[3];
  double axis_end[3];
  int mode;
  int wb_version;
  int algo_version;
  int method_type;
  ConstraintOffset offset_data;
  int status;
  bool kept_existing_frame;
  bool solve_dumb_point;
};

static_assert(sizeof(ConstraintSlot) == 1072, "constraint slot layout");
static_assert(sizeof(ConstraintOffset) == 1048, "offset record layout");
static_assert(sizeof(ConstraintRecord) == 4656, "constraint record layout");
static_assert(offsetof(ConstraintRecord, cst_data) == 8, "constraint record layout");
static_assert(offsetof(ConstraintRecord, root_point) == 3416, "constraint record layout");
static_assert(offsetof(ConstraintRecord, root_matrix) == 3464, "constraint record layout");
static_assert(offsetof(ConstraintRecord, method_type) == 3596, "constraint record layout");
static_assert(offsetof(ConstraintRecord, offset_data) == 3600, "constraint record layout");

}  // namespace Vorn::Shapes
