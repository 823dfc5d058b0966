#pragma once
// A location on a path as the path evaluators read it: a percentage of the
// path (kind 6), an arc length in part units (kind 7) or where the path's
// moving plane passes through a point (kind 8, part units; without a point
// the middle of the path).

enum EXTEND_kind_e { EXTEND_percentage = 6, EXTEND_arc_length = 7, EXTEND_through_point = 8 };

struct EXTEND_data {
  int kind = EXTEND_percentage;
  double value = 0.0;
  bool has_point = false;
  double point[3] = {0.0, 0.0, 0.0};
};
