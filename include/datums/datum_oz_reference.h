#pragma once
// Reference selection of relative datum creation through the open
// programming interface: each call classifies one picked object and appends
// it, as a feature-core reference with its kind, point, face type and a
// description, to the caller's arrays, which then go to
// ui_create_relative_daxis / ui_create_relative_dplane.

#include "brenfold_export.h"
#include "datums/datum_errors.h"
#include "foundry/types.h"

namespace Vorn {
class CM_reference;
}

// Entries the caller's arrays hold: the references of one relative datum.
enum { DATUM_OZ_max_references = 3 };

extern "C" {

// Adds the picked object (an edge, face, datum plane, datum axis, or a datum
// feature, which stands for its datum) at entry *count of the arrays and
// increments *count; anything else adds nothing. Kinds: 1 point on an edge,
// 2 linear edge, 3 planar face or datum plane, 4 datum axis, 5 cylindrical,
// conical or revolved face, 6 spherical face, 7 toroidal face; faces of
// kinds 5 to 7 store their surface class in face_types. An edge is taken as
// a point when take_point or *point_request is 1: the point (part units,
// three doubles per entry) is the one Get_point finds for point_choice (0
// automatic, 1 mid point, 2 end point), its selector goes to point_states,
// and *point_request becomes -1. *body: in the previous selection's body
// entity, out this one's; the body is made the work part's current target.
// message (may be null) receives a static text, descriptions (may be null)
// the entry's description copied into the caller's buffer (at most 17
// characters and the terminator).
//
// Returns 0, or 875288 when the kernel tag of the body, face or edge is
// missing. Selection errors go to *error with result 0, and then nothing of
// the caller's (count, body, arrays) is written: 875359 a count outside 0..2;
// 875358, 670050, 670178, 670077, 672057, 670051, 670048 as listed above.
BRENFOLD_API int oz_get_datum_reference(unsigned int object, int* count, unsigned int* body, double* const pick,
                                        int point_choice, int take_point, int* point_request,
                                        int* const face_types, unsigned int* const unused, double* const points,
                                        int* const kinds, Vorn::CM_reference** const references,
                                        int* const point_states, char** message, char** const descriptions,
                                        int* error);

}  // extern "C"
