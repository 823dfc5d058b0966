// Moving a point entity.

#include "document/point_coordinates.h"

#include "document/es.h"

extern "C" {
int POINT_set_coordinates(tag_t point, const double coords[3]) { return ES_edit_point(point, coords); }
}
