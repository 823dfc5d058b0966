// Helpers of extracted objects.

#include "docshape/extract_utils.h"

#include "shapes/xform.h"

extern "C" {

tag_t EXTRACT_UTILS_CreatePiloXform(tag_t part) {
  if (part == 0) return 0;
  static const double kOrigin[3] = {0, 0, 0}, kX[3] = {1, 0, 0}, kY[3] = {0, 1, 0};
  // Update option 3: an object under a positioned transform.
  return XFORM_create_doubles(part, 3, kOrigin, kX, kY, 1.0);
}
}
