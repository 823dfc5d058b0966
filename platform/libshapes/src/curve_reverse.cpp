// Reversal of spline entities and free kernel curves in place: the kernel
// curve takes the geometry of its reversed B-curve and keeps its tag.

#include "curve_internal.h"
#include "document/es_curves.h"
#include "foundry/errors.h"
#include "document/part.h"
#include "document/rm.h"
#include "reckon/bcurve.h"
#include "reckon/bcurve_entity.h"
#include "reckon/bcurve_ops.h"
#include "reckon/entity.h"
#include "vxengine/vx.h"
#include "vxengine/vx_platform.h"

namespace Vorn {
namespace Shapes {

int ReverseKernelCurve(tag_t curve) {
  tag_t kernel = curve;
  if (RM_is_entity(curve)) {
    const RM_entity* e = RM_ask_entity_of_tag(curve, 0);
    if (!e || e->type != RM_type_spline) return RM_ERR_bad_type;
    kernel = e->kernelTag;
  }
  OZ_CURVE_struct_s* record = evcrvu(kernel);
  if (!record) return RM_ERR_not_entity;
  int error = 0;
  BCURVE_DATA* reversed = em0960(record, -1, &error);
  evcrvf(record);
  if (!reversed) return RM_ERR_bad_type;
  int made = static_cast<int>(BC_generate_eid(nullptr, reversed, 0));
  ev0952(reversed);
  if (made == 0) return RM_ERR_bad_type;
  // A kernel error the host's handler raises fails the reversal like a
  // returned one; the temporary goes either way. A deletion of the
  // temporary the kernel refuses is asked once more; refused again, it
  // fails the reversal rather than leaving the temporary alive unsaid.
  const int rc = Error::KernelCode([&] { return VXP_CURVE_replace_geometry(static_cast<int>(kernel), made); });
  int gone = Error::KernelCode([&] { return VX_ENTITY_delete(1, &made); });
  if (gone != 0) gone = Error::KernelCode([&] { return VX_ENTITY_delete(1, &made); });
  return rc == 0 && gone == 0 ? 0 : RM_ERR_bad_type;
}

}  // namespace Shapes
}  // namespace Vorn

extern "C" int ES_create_arc(const double arc[6], tag_t matrix, tag_t* entity) {
  return ES_create_arc_in_part(CONTEXT_ask_work_part(), arc, matrix, entity);
}
