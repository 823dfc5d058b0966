// The surface record of a kernel face.

#include "reckon/entity.h"

extern "C" SURF* ev70u0p(int face) {
  SURF* surface = nullptr;
  return kfp_srf(face, &surface, 0.0) == 0 ? surface : nullptr;
}
