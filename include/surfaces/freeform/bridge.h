#pragma once
// The bridge surface: checks of its references and values before a build.

#include "brenfold_export.h"

namespace Vorn {
class BRIDGESRF_feature_parms;
class EDGE_REFERENCE;
class FACE_REFERENCE;
}  // namespace Vorn

extern "C" {

enum {
  BRIDGESRF_ERR_bad_face = 670077,   // a face missing or unresolved
  BRIDGESRF_ERR_bad_edge = 670178,   // an edge missing, unresolved or not of its face
  BRIDGESRF_ERR_bad_value = 800000,  // an offset, range or drag value out of range
  BRIDGESRF_ERR_bad_range = 800004,  // a range that ends before it starts
};

// The edge resolves and is an edge of the face the reference resolves to.
BRENFOLD_API int BRIDGESRF_validate_face_edge_references(Vorn::FACE_REFERENCE* fref, Vorn::EDGE_REFERENCE* eref);
// Every edge of the parameters on its face (from algorithm version 90).
BRENFOLD_API int BRIDGESRF_validate_references(Vorn::BRIDGESRF_feature_parms* parms);
// range: start and end of each side, in percent.
BRENFOLD_API int BRIDGESRF_validate_edge_range(const double range[4]);
// Offsets and drag factors not negative, ranges in [0, 100] (from version 90).
BRENFOLD_API int BRIDGESRF_validate_values(Vorn::BRIDGESRF_feature_parms* parms);
}
