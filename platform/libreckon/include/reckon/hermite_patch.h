#pragma once
// Bicubic Hermite patches and the adaptive grid they are refined on. A
// corner record is 12 doubles: the point, its u and v derivatives and its
// twist, each scaled by the patch's parameter intervals (du, dv, du dv) in a
// patch and unscaled at a grid node. Corners of a patch are in the order
// (u_i, v_j), (u_i, v_j+1), (u_i+1, v_j), (u_i+1, v_j+1).

extern "C" {

typedef struct HPATCH {
  double corner[4][12];
} HPATCH;
typedef HPATCH CORNR;  // the patch of one grid cell

typedef struct DEVSTT {
  double position;  // largest distance of the patch from the surface
  double angle;     // largest angle between their normals (radians)
} DEVSTT;

// The patch of cell (i, j) from the grid's nodes (node (i, j) at
// nodes + 12 (j nu + i)).
void h7103(int i, int j, int nu, const double* us, const double* vs, const double* nodes, CORNR* cell);
// Refines the grid: every cell whose deviation passes a tolerance splits its
// u interval (decision 2), its v interval (1) or both (0) at the weights
// given; the new parameters get their flags set (the others cleared) and the
// node array grows to nu x nv (old nodes kept, new ones zero: the caller
// evaluates them). 0 every cell within the tolerances, 1 refined, 2 a cell
// that cannot be split within the parameter tolerances, 3 the grid would
// pass 4096 nodes.
int h7105(double position_tol, double angle_tol, double u_tol, double v_tol, int* nu, int* nv, double** us,
          double** vs, const double* u_weights, const double* v_weights, int** u_flags, int** v_flags,
          const int* decisions, const DEVSTT* deviations, double** nodes);
// The patch's 4 x 4 Bezier control points: rows[iv][iu], a row along u (a, b
// accepted as called, 1 and 1).
void h7109(int a, int b, const double* corners, double rows[4][4][3]);
// Point, u and v derivatives (nine doubles each) of the patch at n points
// (s[k], t[k]).
void e8024(const CORNR* cell, const double* s, const double* t, const int* n, double* out);
// Angle between two directions, radians in [0, pi].
double h061(const double a[3], const double b[3]);

}  // extern "C"
