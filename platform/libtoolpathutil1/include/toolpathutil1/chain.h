#pragma once
// Planar chains of line and arc segments in a plane's (u, v) and their
// offset. A chain is a ring (toolbox/ring.h) of its points in order
// (CHAIN_point_t): the first point, then each segment's end with the kind of
// the segment that reaches it; an offset is a ring whose nodes each own a
// sub-ring of segments (CHAIN_item_t), one sub-ring per open or closed
// offset loop.

#include "toolbox/ring.h"

extern "C" {

enum { CHAIN_LINE = 1, CHAIN_ARC = 2 };

// Codes of the chain library (a bad input to CHAIN_offset answers null).
enum { CHAIN_ERR_bad_input = 5560101 };

typedef struct CHAIN_point_s {
  int kind;          // 0 for the chain's first point, else the kind of the segment ending here
  int ccw;           // that segment, an arc: 1 counter-clockwise about the plane's normal
  int closed;        // 1 on every point of a closed chain
  double uv[2];
  double centre[2];  // that segment's centre, an arc
} CHAIN_point_t;

typedef struct CHAIN_item_s {
  int kind;       // CHAIN_LINE or CHAIN_ARC
  int ccw;        // an arc: 1 counter-clockwise about the plane's normal, 0 clockwise
  int closed;     // 1 on every segment of a closed chain
  int connector;  // 1 for a segment made at a corner of an offset
  double start[2];
  double end[4];  // end u, v, then the arc's centre u, v
} CHAIN_item_t;

// A segment as ChainSegment hands it out: pointers into the ring's item.
typedef struct SEGMENT {
  const double* start;  // u, v
  const double* end;    // end u, v, centre u, v
  int kind;             // CHAIN_LINE or CHAIN_ARC
} SEGMENT;

// Offsets the chain by distance to one side: side 1 to the left of the
// chain's direction (the plane's normal crossed with the tangent), 3 to the
// right. corner: 2 neighbours extended along their tangents to meet, 1 an
// arc of radius distance about the corner, 0 cut where neighbours cross and
// a straight connector where they do not. Arcs that collapse are dropped,
// self-crossings split the offset and the pieces nearer the chain than the
// distance go. Arcs of the result span less than 180 degrees. The result
// ring and its sub-rings are made in pool; null for a bad input (an empty
// chain, a non-positive distance, a side other than 1 and 3) or when
// nothing of the offset is left.
RING_s* CHAIN_offset(RING_s* chain, double distance, int corner, int side, void* reserved1, void* reserved2,
                     void* reserved3, CMEM_pool_s* pool);

// The segment a node of an offset sub-ring holds: non-zero with *segment
// filled when the node holds a line or an arc, 0 otherwise.
int ChainSegment(RING_s* subring, RING_node_t* node, SEGMENT* segment);

}  // extern "C"
