#pragma once
// The class of an object as curve consumers ask it.

#include "foundry/types.h"

extern "C" {

enum ES_object_class_e {
  ES_class_none = -1,   // 0, dead, or an object of no class below
  ES_class_point = 0,   // point entity, kernel point or vertex
  ES_class_curve = 1,   // curve entity (line, arc, conic, spline) or free kernel curve
  ES_class_face = 2,    // face entity or kernel face
  ES_class_body = 3,    // solid or sheet body (entity or kernel body)
  ES_class_datum = 4,   // plane, datum plane or datum axis
  ES_class_edge = 5,    // edge entity or kernel edge
};

// One of ES_object_class_e.
int es0017(tag_t object);

}  // extern "C"
