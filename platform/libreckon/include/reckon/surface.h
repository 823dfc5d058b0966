#pragma once
// Surface records and their evaluator.
//
// A SURF record holds its kind and a pointer to the kind's data:
//   analytic kinds (SURF_analytic_s): a frame (origin, unit X axis, unit Z
//   axis; Y = Z x X) and two sizes, with
//     plane     P = O + u X + v Y
//     cylinder  P = O + r (cos u X + sin u Y) + v Z
//     cone      P = O + (r + v tan a)(cos u X + sin u Y) + v Z   (r the radius
//               at O, a the half-angle; the cone widens along Z)
//     sphere    P = O + r cos v (cos u X + sin u Y) + r sin v Z
//     torus     P = O + (R + r cos v)(cos u X + sin u Y) + r sin v Z
//   B-surface (kind 43): BSURF_DATA.
// The analytic kinds are this library's own numbers around the B-surface's 43.
// Records and their data are allocated from the SM_ pool and freed with evsrff.

#ifdef __cplusplus
extern "C" {
#endif

enum SURF_kind {
  SURF_PLANE = 40,
  SURF_CYLINDER = 41,
  SURF_CONE = 42,
  SURF_BSURF = 43,
  SURF_SPHERE = 44,
  SURF_TORUS = 45,
};

// Parameters are the record's own: those of the data, except that the length
// parameters of a record made from kernel geometry are part lengths (the
// kernel parameter times the scale of its direction).
typedef struct SURF {
  int kind;
  void* data;
  double u_range[2];  // parameter range in u when known (faces, B-surfaces), else zero
  double v_range[2];  // the same in v
  double scale[2];    // record parameter per kernel parameter in u and v; 1 when not made from the kernel
  int periodic[2];    // 1 when the parameterisation is periodic in u (v)
  int reversed;       // 1: the record's normal runs against du x dv
} SURF;

typedef struct SURF_analytic_s {
  double origin[3];
  double x_axis[3];
  double z_axis[3];
  double size1;  // radius (cylinder, cone at the origin, sphere), major radius (torus)
  double size2;  // half-angle in radians (cone), minor radius (torus)
} SURF_analytic_s;

// B-surface data: poles homogeneous (w x, w y, w z, w), u-major: pole (i, j)
// at 4 (i num_poles_v + j). num_poles_u + order_u knots in u, likewise in v.
typedef struct BSURF_DATA {
  int num_poles_u;
  int num_poles_v;
  int order_u;
  int order_v;
  int rational;
  double* knots_u;
  double* knots_v;
  double* poles;
  int periodic_u;  // 1 when the knots wrap poles at a seam in u (set by ev43p0 and the record makers)
  int periodic_v;
} BSURF_DATA;

// Surface point with derivatives. The evaluator fills u, v, the point, the
// first derivatives, the second derivatives (uu, vv, uv) and the unit normal
// (du x dv made unit; zero at a singular point); the rest is left zero.
typedef struct EVM_surf_eval_data_s {
  double u, v;
  double point[3];
  double du[3];
  double dv[3];
  double duu[3];
  double dvv[3];
  double duv[3];
  double normal[3];
  double reserved[27];
} EVM_surf_eval_data_s;

// Curve point with derivatives.
typedef struct EVM_curv_eval_data_s {
  double t;
  double point[3];
  double d1[3];
  double d2[3];
} EVM_curv_eval_data_s;

// Analytic surface of a kind other than SURF_BSURF, with no range, unit
// scales and the periodic flags of its kind (u for the revolved kinds, v too
// for the torus). x_axis is made perpendicular to z_axis. Null for a zero or parallel axis, a radius not
// positive (a cone radius may be 0), a cone half-angle outside (0, pi/2) or a
// torus whose minor radius is not positive.
SURF* SURF_create_analytic(int kind, const double origin[3], const double x_axis[3], const double z_axis[3],
                           double size1, double size2);

// B-surface data that takes over knots and poles (SM_ allocated); null,
// leaving them with the caller, for bad counts, decreasing or empty knots or
// a weight not positive.
BSURF_DATA* BSEV_from_nurb(int order_u, int order_v, int num_poles_u, int num_poles_v, double* knots_u,
                           double* knots_v, double* poles);
void BSEV_free(BSURF_DATA* data);

// B-surface record that takes over data, with the data's parameter ranges,
// unit scales and no periodic direction; null for null data.
SURF* SURF_create_bsurf(BSURF_DATA* data);

// Frees a record and its data; null is ignored.
void evsrff(SURF* surf);

// Evaluates at (u, v) with derivatives up to order (0 to 2); the unit normal
// is du x dv, negated for a reversed record. Returns 0, or 1 (out cleared)
// for a null record, an unknown kind or an order out of range.
int evsrfe(const SURF* surf, double u, double v, int order, EVM_surf_eval_data_s* out);

// Parameters (u, v) of the point of the surface nearest to point: closed
// form for the analytic kinds (u in [0, 2 pi) for the angular directions),
// a sampled start and Newton steps for a B-surface, within the record's
// ranges when it has them, else within the B-surface's own box. Returns 0, or 1 for a
// null record or argument, or when the search does not converge.
int em76b(const SURF* surf, const double point[3], double uv[2]);

// Foot of point on the surface from the guess in uv: a descent on the
// distance, settling on the nearest point of the surface that the guess
// leads to (a local minimum of the distance; never a farthest point or a
// saddle, which the search leaves). A B-surface keeps to its knot box (a foot
// may lie on its edge); angular parameters of the analytic kinds wrap by
// 2 pi (from the record's box start when it has one), past a sphere's pole v
// turns back on the far meridian, and a record's box is not a limit. On
// *status 1 the foot's parameters are in uv, the point in foot and the
// first derivatives in su and sv (each output may be null); *status -1 when
// the search finds no foot, with every output untouched. Returns 0, or 1
// (*status -1 when status is given) for a null record, point, uv or status.
int em0158(const SURF* surf, const double point[3], double uv[2], double foot[3], double su[3], double sv[3],
           int* status);

// Copy of the B-surface data of a record of kind SURF_BSURF. box (may be
// null) is in and out: a box {u0, u1, v0, v1} that lies within the data's
// parameter range (within 1e-9 of its size) and is not all of it gives the
// part of the surface over it (the knots inserted to full multiplicity at
// the cuts); any other box, an empty one included, gives the whole data.
// The copy's parameter box is written back to box. Null for any other
// record.
BSURF_DATA* em4341(const SURF* surf, double box[4]);

#ifdef __cplusplus
}
#endif
