#pragma once
// Plane cuts of a sectioning run: curves, B-curves, edges and faces cut by
// the planes of a "PLANES" work list (12-double records: origin, x axis, y
// axis, normal; part units), each result written as one record to a
// "CSDATA" work list. Every cut appends at the list's position and raises the
// running result count it is given (results are numbered from it on).

#include <vector>

#include "foundry/types.h"

extern "C" {

// Kinds of a result.
enum PS_result_kind_e {
  PS_result_point = 1,  // a point entity where a curve crosses a plane
  PS_result_curve = 2,  // a curve entity where a face or body meets a plane
};

// One result record: its number, the input object (0 when none is known),
// the kind, the plane number (1-based in "PLANES"), the point or curve
// entity and a point pair (part units).
typedef struct PS_result_s {
  int number;
  tag_t object;
  int kind;
  int plane;
  tag_t result;
  double points[6];
} PS_result_t;

// Writes (ps019) or reads (ps018) one record at the list's position.
// Codes: 0, or the work list's.
int ps019(int list, const PS_result_t* result);
int ps018(int list, PS_result_t* result);

// A line, arc or conic entity against one plane (origin and normal, part
// units): a point entity at each crossing. A curve lying in the plane gives
// none. Codes: 0; VX_ERROR_wrong_class for a tag without curve data.
int ps101(tag_t curve, int plane_number, int result_list, const double origin[3], const double normal[3], int version,
          logical in_occurrence, int* count);
// A B-curve entity against each of the first n_planes planes of the list
// (read from its start).
int ps118(int plane_list, int result_list, tag_t curve, int n_planes, int version, logical in_occurrence, int* count);
// Another object against the planes: an edge entity gives its crossings;
// anything else (faces and bodies are cut by the face and body steps) none.
int ps122(int plane_list, int result_list, tag_t object, int n_planes, logical in_occurrence, int* count);

}  // extern "C"

// The face step of a run: each face entity among the first object_count
// objects of the object list is cut by each plane; each curve is a new curve
// entity written under the face (in an associative run, the face it came
// from) and appended to result_tags. Bodies, curves and edges are left to
// the other steps. *added: the results written. join_type is accepted as
// runs pass it (faces' curves are not joined here); plane_type and
// faceted_seen likewise. Codes: 0, or the work list's.
int ps130f(int associative, logical in_occurrence, int object_list, int plane_list, int result_list, int object_count,
           int n_planes, int result_number, int plane_type, int join_type, int faceted_seen, double tol, int* added,
           std::vector<tag_t>* result_tags);
