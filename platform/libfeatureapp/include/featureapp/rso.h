#pragma once
// A row of points offset axially from a chain of curves: each curve moved by
// the distance along tangent x axis (the axis the Z of the record's
// coordinate system), sampled in chain order into point entities.

#include <cstdint>

#include "foundry/types.h"

extern "C" {

typedef struct RSO_data_t {
  int32_t mode;                  // 1
  char flag;                     // 2
  int32_t max_angle;             // 3, degrees
  double tolerance;              // 4, chord tolerance of the sampling
  double angle_tolerance;        // 5
  double min_span;               // 6
  double step;                   // 7, largest gap between two points of a curve
  double start_offset;           // 8
  int32_t curve_count;           // 9
  tag_t* curves;                 // 10, the chain in order
  tag_t* curves_copy;            // 11
  char scale_text[1024];         // 12
  double distance;               // 13, along tangent x axis
  char factor_text[1024];        // 14
  double chord_tolerance;        // 15
  tag_t csys;                    // 16, its Z direction is the axis
  int32_t option;                // 17
  char stepover_text[1024];      // 18
  char stock_text[1024];         // 19
  double stepover;               // 20
  double stock;                  // 21
  char depth_text[1024];         // 22
  double depth;                  // 23
  char clearance_text[1024];     // 24
  double offset_value;           // 25
  int32_t switches[9];           // 26 to 34
} RSO_data_t;

typedef struct RSO_point_info_t {
  int32_t count;
  tag_t* points;  // count point entities of the work part (SM_free)
} RSO_point_info_t;

// Fills info with the row. Returns 0; 1395038 with no point when the record
// is null, holds no curve, a step not above 0, or no point results; a kernel
// or entity code (no point left) when a step of the work fails.
int RSO_create_curve_points(const RSO_data_t* data, RSO_point_info_t* info);

}  // extern "C"
