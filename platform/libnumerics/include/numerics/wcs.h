#pragma once
// The work coordinate system of the session (its origin and its rows X, Y,
// Z in absolute coordinates) and the maps between work and absolute
// coordinates. The part document sets it; these maps and the document's
// queries read the same record.

#ifdef __cplusplus
extern "C" {
#endif

typedef struct acom_s {
  double wcs_origin[3];
  double wcs_rows[9];
  double symbol_size;  // screen length of temporary symbols (arrows, labels); 10 at load
} acom_s;

// Identity at load.
extern acom_s acom;

// Work to absolute: a point (origin + rows^T p) and a vector (rows^T v).
// Output may be the same storage as input.
void mappwa(const double work[3], double absolute[3]);
void mapvwa(const double work[3], double absolute[3]);
// Absolute to work for a point. Output may be the same storage as input.
void map13(const double absolute[3], double work[3]);

#ifdef __cplusplus
}
#endif
