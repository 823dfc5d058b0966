#pragma once
// Intersections between curves and planar objects (datum planes, planes,
// planar faces), and between two planar objects. Lengths in part units.

#include <cstddef>

#include "foundry/types.h"
#include "reckon/curve.h"

extern "C" {

typedef struct INT_info_s {
  int kind;           // 0 a point, 1 an overlap (the curve lies in the plane), 2 a curve
  double point[3];    // the point of kind 0; a point of the overlap or curve otherwise
  double first[2];    // parameter on the first object (a curve: its own parameter)
  double second[2];   // parameters on the second object (a plane: u, v along its frame)
  tag_t entity;       // kind 2: a temporary line entity the caller logs for deletion; else 0
} INT_info_s;

enum INT_error_e {
  INT_ERR_unsupported = 1600030,  // a pair of objects this service does not intersect
};

// Every intersection of the two objects, ordered along the curve. A curve
// meets a planar object in points (or lies in it: one overlap record); two
// planar objects meet in a line (a record of kind 2 with a condemned line
// entity through the box of both, or nothing when parallel). Codes: 0 with
// *count records in a caller-freed array (INT_free_info); INT_ERR_unsupported.
int INT_object_object(tag_t first, tag_t second, double tolerance, int* count, INT_info_s** infos);
void INT_free_info(INT_info_s* infos, int count);

// Intersections of a curve record with the plane {origin, normal}, ordered
// along the curve: *count records, each and the array SM_alloc'd (the
// caller frees both with SM_free). Returns 0, or 1 (nothing) for a null
// curve or a zero normal.
int INT_curve_plane(const OZ_CURVE_struct_s* curve, const double origin[3], const double normal[3], double tolerance,
                    int* count, INT_info_s*** records);
// Every crossing of two curve entities within the tolerance: *count records
// of kind 0 (each and the array SM_alloc'd, the caller frees both with
// SM_free), first[0] and second[0] the parameters normalised to [0, 1] of
// each curve's range, ordered along the first curve. Returns 0, or 1
// (nothing) when either tag has no curve.
int INT_curve_curve(tag_t first, tag_t second, double tolerance, int* count, INT_info_s*** records);

// Appends a record of the type at point and curve parameter to such an array.
int INT__add_intersection(int* count, INT_info_s*** records, int type, const double point[3], double parameter);

}  // extern "C"

static_assert(offsetof(INT_info_s, first) == 32 && offsetof(INT_info_s, second) == 48, "intersection record layout");
