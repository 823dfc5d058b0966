#pragma once
// The point of one line nearest to another line.

#ifdef __cplusplus
extern "C" {
#endif

enum {
  H632_crossing = 3,  // the lines meet (within 1e-9 relative): x is the meeting point
  H632_skew = 4,      // the lines pass each other: x is the point of line 1 nearest to line 2
};

// Line 1 through a along d, line 2 through b along v. Returns H632_crossing
// or H632_skew with x written; 1 (x untouched) for a zero or non-finite
// direction or parallel lines (the sine of their angle at most 1e-12).
int h632(const double a[3], const double d[3], const double b[3], const double v[3], double x[3]);

#ifdef __cplusplus
}
#endif
