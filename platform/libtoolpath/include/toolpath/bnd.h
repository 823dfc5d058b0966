#pragma once
// Machining boundaries: a chain of curve entities in a plane, sampled into a
// ring of the chain's points in the plane's (u, v), each with the line or arc
// that reaches it (toolpathutil1/chain.h).

#include "foundry/types.h"
#include "toolbox/ring.h"

extern "C" {

// Codes of the boundary library (BND_sample itself answers 1 for success).
enum {
  BND_ERR_bad_input = 5560001,
  BND_ERR_not_complete = 5560002,
  BND_ERR_not_a_curve = 5560003,
};

// The boundary's data record: the side indicator its caller sets, 2 for the
// side the offset goes to when the chain is offset to its left, 1 for the
// right (0 while unset).
typedef struct BND_data_s {
  int side;
} BND_data_t;

typedef struct BND_state_s BND_state_t;

typedef struct BND_boundary_s {
  BND_data_t* data;
  BND_state_t* state;
} BND_boundary_t;

// A new empty boundary whose blocks come from pool (null for a null pool).
BND_boundary_t* BND_create(CMEM_pool_s* pool, int reserved, int kind, void* reserved2);
// Appends a curve entity (a line, an arc or any curve) to the chain, in
// chain order. 0, or a code.
int BND_add_item(BND_boundary_t* boundary, tag_t curve, void* reserved1, void* reserved2, void* reserved3,
                 void* reserved4);
// Ends the chain: type 1 (a chain of curves), plane type 0 (the plane of
// csys: origin, then the X, Y and Z rows). 0, or a code.
int BND_complete_adding_items(BND_boundary_t* boundary, const int* type, const int* plane_type,
                              const double csys[12]);
// The sampling tolerances: how far a polyline of a free-form curve may leave
// it (the smaller of the two holds). 0, or a code.
int BND__set_trim_tolerances(BND_boundary_t* boundary, double inner, double outer);
// Samples the chain into the empty ring: lines and arcs exact, other curves
// as lines within the trim tolerance, each curve in chain order; closed 1
// closes the chain with a line where its ends do not meet. normal must be
// the plane's Z row; side (1 left, 3 right) must agree with the data
// record's side indicator when that is set. 1 on success, else 0 (the ring
// left empty). A closed chain's last point is its first again.
int BND_sample(BND_boundary_t* boundary, const double normal[3], int side, int reserved, int closed,
               void* reserved1, void* reserved2, void* reserved3, void* reserved4, RING_s* ring);
// Deletes the boundary and sets *boundary to null.
void BND_delete(BND_boundary_t** boundary, void* reserved1, void* reserved2, void* reserved3);

}  // extern "C"
