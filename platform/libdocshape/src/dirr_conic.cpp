// The axis of a conic: the smart direction normal to the conic's plane,
// which follows the conic's centre and plane.

#include "docshape/dirr_conic.h"

#include "document/rm.h"
#include "shapes/dirr.h"

extern "C" tag_t DIRR_create_axis_of_conic(tag_t owner, int update_option, tag_t conic, logical reversed) {
  const int type = conic ? RM_ask_entity_type(conic) : 0;
  if (type != RM_type_arc && type != RM_type_conic) return 0;
  return DIRR_create_plane(owner, update_option, conic, reversed);
}
