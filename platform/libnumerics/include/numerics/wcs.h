#pragma once
// The session record acom: the work coordinate system (its origin and its
// rows X, Y, Z in absolute coordinates), with the maps between work and
// absolute coordinates, and the legacy current curve list that the legacy
// offset engine works on. The part document sets the coordinate system;
// these maps and the document's queries read the same record.

#include "foundry/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// The legacy current curve list: a count followed by the curve tags (the
// tags in process memory of this library, grown by d7391).
typedef struct acom_curve_list_s {
  int count;
  tag_t* tags;
  int capacity;
} acom_curve_list_s;

typedef struct acom_s {
  double wcs_origin[3];
  double wcs_rows[9];
  double symbol_size;  // screen length of temporary symbols (arrows, labels); 10 at load
  acom_curve_list_s curves;
} acom_s;

// Identity and an empty curve list at load.
extern acom_s acom;

// Clears the legacy curve list; appends a curve to it.
void d7390(void);
void d7391(tag_t curve);

// Work to absolute: a point (origin + rows^T p) and a vector (rows^T v).
// Output may be the same storage as input.
void mappwa(const double work[3], double absolute[3]);
void mapvwa(const double work[3], double absolute[3]);
// Absolute to work for a point. Output may be the same storage as input.
void map13(const double absolute[3], double work[3]);

#ifdef __cplusplus
}
#endif
