#pragma once
// Hermite defining data of a B-curve: the points it runs through with their
// parameters, its order and the end slopes and curvatures it is held to.
// libreckon's BCEV_create_exact makes the B-curve of such a record.
//
// A record through n points of order k takes n - 2 interior knots (the
// interior parameters) and so k - 2 end conditions: order 4 wants both end
// slopes, order 6 both slopes and both curvatures, order 2 none. Order 3
// takes none either: its n poles have n - 3 interior knots, each midway
// between two neighbouring interior parameters. A slope is the first
// derivative by the record's parameter; a curvature is the
// curvature vector (the second derivative by arc length), which with the
// slope gives the second derivative |slope|^2 curvature (no acceleration
// along the curve).

#ifdef __cplusplus
extern "C" {
#endif

typedef struct PNTLST_s {
  int count;
  int dimension;
  double* points;  // count * dimension values (SM_alloc)
} PNTLST_s;

// A list of count points of the dimension (copied); null for count < 1, a
// dimension outside 1..4 or null points. Freed with PNTLST_free.
PNTLST_s* PNTLST_create_from_list_of_pts(const double* points, int count, int dimension);
void PNTLST_free(PNTLST_s* list);

typedef struct BCDF_s {
  PNTLST_s* points;  // the points, dimension 3
  int order;
  double* params;  // one per point, increasing (SM_alloc); null until given or updated
  int slope_set[2];  // start, end
  double slope[2][3];
  int curvature_set[2];
  double curvature[2][3];
  double second[2][3];  // second derivatives, made by BCDF_update_curvatures
  int up_to_date;       // set by BCDF_update_curvatures, cleared by every change
} BCDF_s;

// A new record through count points (dimension 3) of the order, with the
// parameters (count increasing values; null: 0 to 1 by chord length). Null
// for fewer than 2 points, another dimension, an order outside 2..8 or
// parameters that do not increase. Freed with BCDF_free_structure.
BCDF_s* BCDF_create_df_from_pts(const double* points, int count, int dimension, int order, const double* params);
// Sets the order (2 to 8). Returns 0, or 1 (unchanged).
int BCDF_change_order(BCDF_s* df, int order);
// Sets the parameters (null: by chord length from 0 to 1). Returns 0, or 1
// (unchanged) for parameters that do not increase.
int BCDF_add_params(BCDF_s* df, const double* params);
// Sets the slope (first derivative) or the curvature vector at end 0 (start)
// or 1 (end). Returns 0, or 1 for another end or a null argument.
int BCDF_change_slope(BCDF_s* df, int end, const double slope[3]);
int BCDF_change_curvature(BCDF_s* df, int end, const double curvature[3]);
// The slope of an end; 1 (out untouched) for an end without one.
int BCDF_copy_single_3d_slope(const BCDF_s* df, int end, double slope[3]);
// 0 when the record defines a curve: parameters that increase (or none yet),
// no two neighbouring points coincident within 1e-12, and the end conditions
// its order asks for (above), each slope longer than 1e-12. 2 for end
// conditions that do not fit the order, 3 for coincident points or a short
// slope, 1 for a null record.
int BCDF_check_defining_data(const BCDF_s* df);
// Bring the derived values up to date: parameters by chord length when
// missing; second derivatives from slopes and curvatures. Return 0, or 1
// for a null record (or coincident points without parameters).
int BCDF_update_slopes(BCDF_s* df);
int BCDF_update_curvatures(BCDF_s* df);
// Frees the record and what it owns; null is ignored.
void BCDF_free_structure(BCDF_s* df);

#ifdef __cplusplus
}
#endif
