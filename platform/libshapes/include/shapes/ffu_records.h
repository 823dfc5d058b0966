#pragma once
// Empty evaluator records for callers that fill the arrays themselves.

#include "reckon/bcurve.h"
#include "reckon/surface.h"

extern "C" {

// A B-curve record of the pole count and order with zeroed knots (poles +
// order) and homogeneous poles (4 per pole, weights 1), polynomial unless
// rational is set, not periodic. Null for order < 1 or fewer poles than the
// order. Freed with ev0952.
BCURVE_DATA* FFU_create_empty_BCURVE_DATA(int poles, int order, int rational);

// A B-surface record of the orders and pole counts with zeroed knots (poles
// + order each way) and homogeneous poles (4 per pole, weights 1; the
// libreckon layout, pole (iu, iv) at 4 (iu v poles + iv)), with the periodic
// flags given. Null for an order < 1 or fewer poles than the order. Freed
// with ev4350.
BSURF_DATA* FFU_create_empty_BSURF_DATA(int order_u, int order_v, int poles_u, int poles_v, int periodic_u,
                                        int periodic_v);
// Readies a filled record for evaluation: the rational flag from the
// weights. Returns 0, or 1 for a null record, knots that decrease or a
// weight not positive.
int FFU_init_bsrf_for_evaluation(BSURF_DATA* data);
// A deep copy (ev4350); null for null.
BSURF_DATA* FFU_copy_a_BSURF_DATA(const BSURF_DATA* data);

// Data points: count points of up to three coordinates with up to two
// parameters each, one array per coordinate and per parameter (capacity
// entries each, SM_ allocated), count of them in use.
typedef struct DATA_POINT_INFO {
  int n_coordinates;
  int n_parameters;
  int capacity;
  int count;
  double* coordinates[3];
  double* parameters[2];
} DATA_POINT_INFO;

// An empty record for capacity points (count 0). Null for 1 to 3
// coordinates, 0 to 2 parameters or a capacity below 1 not given.
DATA_POINT_INFO* FFU_construct_data_point_info(int n_coordinates, int n_parameters, int capacity);
// Frees the record and its arrays; null is ignored.
void FFU_destruct_data_point_info(DATA_POINT_INFO* points);
// Appends a point (n_coordinates values) and its parameters (n_parameters,
// may be null for none). Returns 0, or 1 when the record is full.
int FFU_append_data_point(DATA_POINT_INFO* points, const double* coordinates, const double* parameters);

// Chord-length parameters of the points over [0, 1] into parameters[0]
// (the record needs a parameter array). Returns 0, or 1 for a null record,
// no parameter array, fewer than two points or points that all coincide.
int FFU_get_PNT_data_parameters(DATA_POINT_INFO* points);
// A clamped knot vector over [0, 1] for fitting patches spans of the order
// (patches + 2 order - 1 values, SM_ allocated, the caller frees it): its
// inner knots averaged from the points' first parameters when given (null:
// uniform). Null for an order below 2 or patches below 1.
double* FFU_select_a_knot_vector(int order, int patches, const DATA_POINT_INFO* points);
// Inserts the knot once into the curve, its shape kept. Returns 0, or 1 for
// a null record or a value not inside the range.
int FFU_insert_a_knot_to_BCURVE(BCURVE_DATA* curve, double value);
}
