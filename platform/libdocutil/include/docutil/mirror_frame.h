#pragma once
// Reflections through the XY plane of a coordinate system (rows X, Y, Z, then
// the origin; any length unit, the result is in the same unit).
extern "C" {
enum DOCUTIL_mirror_kind_e {
  DOCUTIL_mirror_xy_plane = 8,  // reflection through the plane of X and Y
};
enum DOCUTIL_mirror_error_e {
  DOCUTIL_ERR_mirror_kind = 1,   // a kind other than the plane's
  DOCUTIL_ERR_mirror_frame = 2,  // a frame whose Z is not a finite non-zero vector
};
// Checks that the frame defines a reflection of the kind: 0, or a code above.
int s842(int kind, const double csys[12]);
// The reflection of the kind through the frame: result holds the 3 x 3 part
// row by row, then the translation. count is the number of frames (1).
// Codes as s842's; the result is written only on 0.
int s864(int count, int kind, const double csys[12], double result[12]);
}
