// The class of an object as curve consumers ask it.

#include "document/es_class.h"

#include "document/rm.h"
#include "foundry/errors.h"
#include "vxengine/vx.h"

namespace {

int class_of_entity(int type, int subtype) {
  switch (type) {
    case RM_type_point: return ES_class_point;
    case RM_type_line:
    case RM_type_arc:
    case RM_type_conic:
    case RM_type_spline: return ES_class_curve;
    case RM_type_plane:
    case RM_type_datum_plane:
    case RM_type_datum_axis: return ES_class_datum;
    case RM_type_solid:
      if (subtype == RM_solid_face) return ES_class_face;
      if (subtype == RM_solid_edge) return ES_class_edge;
      if (subtype == RM_solid_body) return ES_class_body;
      return ES_class_none;
    default: return ES_class_none;
  }
}

int class_of_kernel_tag(int tag) {
  logical alive = false;
  int cls = 0;
  // A tag the kernel does not know is no object of any class here.
  if (Vorn::Error::KernelCode([&] { return VX_ENTITY_is(tag, &alive); }) != 0 || !alive) return ES_class_none;
  if (Vorn::Error::KernelCode([&] { return VX_ENTITY_ask_class(tag, &cls); }) != 0) return ES_class_none;
  if (cls > VX_CLASS_entity && cls < VX_CLASS_plane) return ES_class_curve;
  switch (cls) {
    case VX_CLASS_point:
    case VX_CLASS_vertex: return ES_class_point;
    case VX_CLASS_face: return ES_class_face;
    case VX_CLASS_body: return ES_class_body;
    case VX_CLASS_edge: return ES_class_edge;
    default: return ES_class_none;
  }
}

}  // namespace

extern "C" {

int es0017(tag_t object) {
  if (object == 0) return ES_class_none;
  int type = 0, subtype = 0;
  if (RM_ask_entity_type_and_subtype(object, &type, &subtype) == 0) return class_of_entity(type, subtype);
  if (RM_is_object(object)) return ES_class_none;
  return class_of_kernel_tag(static_cast<int>(object));
}

}  // extern "C"
