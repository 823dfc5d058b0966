#pragma once
// Fit options of intersection curves as their update and feature data carry
// them: the refit kind (out_quintic_type, 3 least squares), the fit method,
// the limits of method 3 (minimum and maximum degree, maximum segments) and
// of the others (degree, segments).

extern "C" {

typedef struct ICURVES_fit_options_s {
  int refit_kind;
  int fit_method;
  int advanced_fit;
  int minimum_degree;
  int maximum_degree;
  int maximum_segments;
  int degree;
  int segments;
} ICURVES_fit_options_s;

typedef struct ICURVES_update_data_t {
  ICURVES_fit_options_s fit;
} ICURVES_update_data_t;

typedef struct ICURVES_data_t {
  ICURVES_fit_options_s fit;
} ICURVES_data_t;

}  // extern "C"
