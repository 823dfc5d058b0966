#pragma once
// Minimum distances between a point and a curve and between two curves:
// every local minimum, the global one first. Curves are curve entities
// (free kernel curves or the part's curve entities), lengths in part units.

#include "foundry/types.h"

extern "C" {

// One minimum: the distance, the point on the first object and its two
// parameters, the point on the second object and its two parameters. A
// curve's second parameter is 0; for a point-to-curve minimum the point's
// own parameters are 0.
typedef struct MIN_info_s {
  double distance;
  double point_a[3];
  double parms_a[2];
  double point_b[3];
  double parms_b[2];
} MIN_info_s;

// Every local minimum of the distance from point to the curve, ends
// included where the distance rises into the curve; minima closer than
// tolerance in both position and distance count once. *records is a new
// array of *count new records (the caller frees each and the array with
// SM_free), sorted by distance. Returns 0 (possibly with no minimum), or 1
// (*count 0, *records null) when the tag has no curve or an argument is null.
int MIN_point_curve(const double point[3], tag_t curve, double tolerance, int* count, MIN_info_s*** records);

// The same for two curves.
int MIN_curve_curve(tag_t curve1, tag_t curve2, double tolerance, int* count, MIN_info_s*** records);

// The same for any two of a point entity, a curve and a face entity (not two
// faces, nor two points): a curve crossing a face gives its crossings at
// distance 0 (those nearest either end of the curve), a curve that misses
// the face its nearest point. Records and their order as above; the first
// half always describes a.
int MIN_object_object(tag_t a, tag_t b, double tolerance, int* count, MIN_info_s*** records);

}  // extern "C"
