#pragma once
// Minimum distances of the kernel: between points, topology (bodies, faces,
// edges, vertices) and curves, and between entities of the part.

#include "foundry/types.h"

extern "C" {

enum PX_distance_kind_e { PX_distance_none = 0, PX_distance_point = 1, PX_distance_topology = 2, PX_distance_curve = 3 };

// One side of a distance: a point (kernel units) or a kernel tag.
typedef struct PX_distance_object_s {
  int kind;
  double point[3];
  int tag;
} PX_distance_object_t;

// The nearest points of two sides: result = distance, point on a, point on
// b (kernel units). Codes: 0; the kernel's; PX_ERR_no_distance when the
// kernel finds none.
int PX_distance_objects(const PX_distance_object_t* a, const PX_distance_object_t* b, double result[7]);
enum { PX_ERR_no_distance = 1900101 };

// The side of an entity: a point entity, a solid entity's kernel tag, or a
// new kernel curve of a curve entity, which *made receives for the caller
// to delete (0 when none was made). False for anything else.
logical PX_distance_object_of_entity(tag_t entity, PX_distance_object_t* object, int* made);

// Minimum distance of two entities in part units into result (distance,
// point on each); *code 0 or the failure's. Guess points are accepted and
// not needed: the search is global.
void s392(tag_t entity1, tag_t entity2, const double guess1[3], const double guess2[3], double result[7], int* code);
// The same with each entity moved by its 4 x 4 matrix first (row-major,
// translation in the fourth column; null or the identity leaves it): points
// and bodies are moved, faces and edges of a moved body are refused
// (VX_ERROR_wrong_class).
void pxclso_xfrm(tag_t entity1, const double guess1[3], const double matrix1[16], tag_t entity2,
                 const double guess2[3], const double matrix2[16], double result[7], int* code);

}  // extern "C"
