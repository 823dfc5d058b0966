#pragma once
// Datum entities of datum features: the plane or axis entity a record shows
// as its body, computed from the record's parameters, and the face reference
// that stands for a datum plane.

#include "brenfold_export.h"
#include "foundry/types.h"

namespace Vorn {
class FACE_REFERENCE;
class FEATURE_RECORD;
}  // namespace Vorn

extern "C" {

// Builds a new datum plane entity for the record from its type string (and
// subtype for "DATUM_PLANE") and returns its tag; the record's body is not
// written. The error is set to 0 first; on failure the entity is 0 and the
// error is the calculation's code, or 670437 for a record whose type or
// parameters give no plane calculation.
BRENFOLD_API void create_datum_plane_entity(Vorn::FEATURE_RECORD* record, tag_t* entity, int* error);

// The same for a datum axis: "ABSOLUTE_DATUM_AXIS" from its two stored
// points, otherwise the calculation of the record's subtype (1 to 6).
// 670437 for a record whose type or parameters give no axis calculation.
BRENFOLD_API void create_datum_axis_entity(Vorn::FEATURE_RECORD* record, tag_t* entity, int* error);

// The face reference of the record's datum plane: the one of its entity, else
// the one in the record's list with the datum face label, else a new one bound
// to the record's body entity.
BRENFOLD_API Vorn::FACE_REFERENCE* create_dplane_fref(Vorn::FEATURE_RECORD* record);

}  // extern "C"
