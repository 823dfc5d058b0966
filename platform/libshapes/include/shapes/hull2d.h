#pragma once
// Planar convex hulls of point lists (x, y pairs) and the openings of a
// closed polygon under its hull. Arrays handed out are the caller's
// (SM_free).

extern "C" {

// Indices of the hull vertices of count points, counter-clockwise from the
// lowest (then leftmost) point; of coincident points the first counts, and
// points inside a hull edge are left out. Returns the count; 0 (*hull
// null) without points or output.
int HULL2D_find_hull(const double* points, int count, int** hull);

// Openings of the closed polygon of count points (the closing edge
// implied): each hull edge (cyclic) whose polygon stretch between its two
// vertices skips points, and under which a skipped point lies farther than
// depth from the edge's line, as the pair (start, end) of its vertices in
// the polygon's order (an end below the start runs across the closing
// point); in hull order. Returns *n_gulfs; *gulfs null when there is none.
int HULL2D_find_openings(const int* hull, int n_hull, const double* points, int count, double depth, int* n_gulfs,
                         int** gulfs);

}  // extern "C"
