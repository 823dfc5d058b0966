#pragma once
// Display tolerances: the analysis tolerances of the shaded-analysis settings
// and the three shaded-display (faceting) tolerances. Both answer the
// display's current values; tests may set them.

extern "C" {

// Settings 0..6, values: two distances (part units), an angle in degrees, a
// maximum facet width. The values start at {0.01, 0.01, 15, 0.01} for every
// setting. A setting outside 0..6 leaves the output as the caller preset it.
void DISPLAY_get_analysis_tol(int setting, double values[4]);
// The shaded-display tolerances: two distances and an angle in degrees,
// {0.01, 0.01, 15} until set.
void DISPLAY_ask_shaded_tol(double values[3]);

}  // extern "C"

// Settable answers. Non-positive values are refused (nothing changes).
bool DISPLAY_TEST_set_analysis_tol(int setting, const double values[4]);
bool DISPLAY_TEST_set_shaded_tol(const double values[3]);
// Back to the start values.
void DISPLAY_TEST_reset_tolerances();
