// Maps between the work coordinate system and absolute coordinates.

#include "numerics/wcs.h"

// Starts with the work system equal to the absolute one. Each row of the matrix is a work axis in
// absolute coordinates.
acom_s acom = {{0, 0, 0}, {1, 0, 0, 0, 1, 0, 0, 0, 1}, 10.0};

extern "C" {

void mapvwa(const double work[3], double absolute[3]) {
  const double* r = acom.wcs_rows;
  // The copy lets work and absolute be the same array.
  const double v[3] = {work[0], work[1], work[2]};
  for (int j = 0; j < 3; ++j) absolute[j] = v[0] * r[j] + v[1] * r[3 + j] + v[2] * r[6 + j];
}

void mappwa(const double work[3], double absolute[3]) {
  mapvwa(work, absolute);
  for (int j = 0; j < 3; ++j) absolute[j] += acom.wcs_origin[j];
}

// Inverts mappwa by using the transpose as the inverse, which holds only while the rows are
// orthonormal.
void map13(const double absolute[3], double work[3]) {
  const double d[3] = {absolute[0] - acom.wcs_origin[0], absolute[1] - acom.wcs_origin[1],
                       absolute[2] - acom.wcs_origin[2]};
  const double* r = acom.wcs_rows;
  for (int i = 0; i < 3; ++i) work[i] = r[3 * i] * d[0] + r[3 * i + 1] * d[1] + r[3 * i + 2] * d[2];
}

}  // extern "C"
