// Lends the geometry library the inputs of face collectors, which its
// curves on faces develop onto (the geometry library is below this one).

#include "docshape/section.h"
#include "shapes/curve_on_surface.h"

namespace {

int CosCollectorInputs(tag_t collector, int *count, tag_t **inputs) {
  OM_object_t *o = TAG_ask_pointer_of_tag(collector);
  if (!o || !OM_is_subclass(OM_ask_object_class(o), Vorn::SC_collector::ThisClassId)) return DOCSHAPE_ERR_bad_input;
  return SC_collector_ask_inputs(static_cast<Vorn::SC_collector *>(o), count, inputs);
}

struct CollectorCurveService {
  CollectorCurveService() { CURVE_set_collector_inputs_service(CosCollectorInputs); }
  ~CollectorCurveService() { CURVE_set_collector_inputs_service(nullptr); }
};

CollectorCurveService g_collectorCurveService;

}  // namespace
