#pragma once
// Datum coordinate system features: a coordinate system entity and its
// seven components (origin point, XY, YZ and ZX datum planes, X, Y and Z
// datum axes), made, edited, queried and listed as a unit.

#include "brenfold_export.h"
#include "foundry/types.h"
#include "numerics/types.h"

namespace Vorn {
class FEATURE_RECORD;
class CM_part;
class EDGE_REFERENCE;
class FACE_REFERENCE;
}  // namespace Vorn

enum DATUM_CSYS_error_e {
  DATUM_CSYS_ERR_no_csys = 670955,          // "Cannot create feature because there is no csys"
  DATUM_CSYS_ERR_bad_scale = 671408,        // "Cannot create feature for csys %d as scale is invalid"
  DATUM_CSYS_ERR_bad_proto = 670001,        // a prototype or xform definition of the wrong kind (severe)
  DATUM_CSYS_ERR_negative_index = 875010,   // "Index (%d) cannot be negative"
  DATUM_CSYS_ERR_index_too_large = 875011,  // "Index (%d) too large"
  DATUM_CSYS_WARN_no_xform = 670024,        // no xform, or a failed definition of an internal feature
  DATUM_CSYS_WARN_sketch_failed = 1720110,  // failed definition of a feature internal to a sketch
  DATUM_CSYS_WARN_failed = 674946,          // failed definition
  DATUM_CSYS_WARN_out_of_date = 671387,     // out-of-date system, asleep or out-of-date reference
  DATUM_CSYS_WARN_dumb_link = 674102,       // dumb link not yet acknowledged
  DATUM_CSYS_ERR_component_copy = 674471,   // a component cannot be copied (paste failure)
  DATUM_CSYS_ERR_csys_copy = 674387,        // the coordinate system cannot be copied (paste failure)
  DATUM_CSYS_ERR_copy_failed = 671254,      // the copy failed
};

extern "C" {

// --- queries -----------------------------------------------------------------

// The seven components in order: origin point, XY, YZ, ZX planes, X, Y, Z
// axes. The array is left alone for a null record or array, or a record of
// another kind (noted with checking on).
BRENFOLD_API void DATUM_CSYS__ask_feature_components(Vorn::FEATURE_RECORD* record, tag_t components[7]);
// The record's parameters are datum coordinate system parameters.
BRENFOLD_API bool DATUM_CSYS_is_csys_frec(Vorn::FEATURE_RECORD* record);
BRENFOLD_API tag_t DATUM_CSYS_ask_csys_tag_of_datum_csys(Vorn::FEATURE_RECORD* record);
BRENFOLD_API bool DATUM_CSYS_is_linked(Vorn::FEATURE_RECORD* record);
// The datum coordinate system feature of the component's part that owns it
// (the first in history order); null when none.
BRENFOLD_API Vorn::FEATURE_RECORD* DATUM_CSYS_ask_feature_of_component(tag_t component);
BRENFOLD_API Vorn::EDGE_REFERENCE* DATUM_CSYS_ask_eref_of_daxis(tag_t axis);
BRENFOLD_API Vorn::FACE_REFERENCE* DATUM_CSYS_ask_fref_of_dplane(tag_t plane);
// Not linked, and every selectable parent keeps its value.
BRENFOLD_API bool DATUM_CSYS_is_fixed_csys_frec(Vorn::FEATURE_RECORD* record);
// 1 when the coordinate system may be moved; 0 for a linked one, none, or a
// record of another kind.
BRENFOLD_API int DATUM_CSYS_is_moveable(Vorn::FEATURE_RECORD* record);
BRENFOLD_API bool DATUM_CSYS_is_pilo(Vorn::FEATURE_RECORD* record);
BRENFOLD_API bool DATUM_CSYS_is_datum_csys_defined(Vorn::CM_part* part);
BRENFOLD_API bool DATUM_CSYS_is_datum_csys_defined_components(Vorn::CM_part* part);
// The displayed segment of an axis of a datum coordinate system: from its
// start along it for 0.9 times its display scale (times 25.4 in a
// millimetre work part).
BRENFOLD_API void DATUM_CSYS_ask_end_points_of_axis(tag_t axis, double start[3], double end[3]);

}  // extern "C"
