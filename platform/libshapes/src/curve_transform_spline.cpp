// Transformation of spline entities in place: the kernel curve (or the
// entity's own B-curve numbers) takes the transformed poles and keeps its tag.

#include <vector>

#include "curve_internal.h"
#include "document/es_curves.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/update.h"
#include "foundry/memory.h"
#include "foundry/errors.h"
#include "numerics/layouts.h"
#include "reckon/bcurve.h"
#include "reckon/bcurve_entity.h"
#include "reckon/bcurve_ops.h"
#include "reckon/entity.h"
#include "shapes/bcurve_general.h"
#include "vxengine/vx.h"
#include "vxengine/vx_platform.h"

namespace Vorn {
namespace Shapes {

namespace {

// Homogeneous poles (w x, w y, w z, w): the linear part on the first three,
// the translation times the weight added.
void TransformPoles(const double t[16], int n, double* poles) {
  const Math::PackedTransform packed = Math::PackedTransform::of(t);
  double move[3];
  packed.translation(move);
  for (int i = 0; i < n; ++i) {
    double* p = poles + 4 * i;
    double v[3];
    packed.apply_vector(p, v);
    for (int k = 0; k < 3; ++k) p[k] = v[k] + p[3] * move[k];
  }
}

}  // namespace

int TransformSplineEntity(tag_t entity, const double t[16]) {
  const RM_entity* e = RM_ask_entity_of_tag(entity, 0);
  if (!e || e->type != RM_type_spline || !Math::PackedTransform::of(t).is_valid()) return 1;
  const tag_t kernel = e->kernelTag;
  if (kernel == 0) {
    // A spline of its own numbers: order, pole count, periodic flag, knots, poles.
    int count = 0;
    double* raw = nullptr;
    if (ES_ask_entity_data(entity, &count, &raw) != 0 || !raw) return 1;
    std::vector<double> d(raw, raw + count);
    SM_free(raw);
    if (d.size() < 3) return 1;
    const int order = static_cast<int>(d[0]), n = static_cast<int>(d[1]);
    if (order < 1 || n < order || d.size() < 3 + static_cast<size_t>(n + order + 4 * n)) return 1;
    TransformPoles(t, n, d.data() + 3 + n + order);
    return ES_edit_entity_data(entity, d.data(), static_cast<int>(d.size())) == 0 ? 0 : 1;
  }
  OZ_CURVE_struct_s* record = evcrvu(kernel);
  if (!record) return 1;
  int error = 0;
  BCURVE_DATA* b = em0960(record, 1, &error);
  evcrvf(record);
  if (!b) return 1;
  TransformPoles(t, b->num_poles, b->poles);
  int made = static_cast<int>(BC_generate_eid(nullptr, b, 0));
  ev0952(b);
  if (made == 0) return 1;
  // A kernel error the host's handler raises fails the move like a returned
  // one; the temporary goes either way.
  const int rc = Error::KernelCode([&] { return VXP_CURVE_replace_geometry(static_cast<int>(kernel), made); });
  Error::KernelCode([&] { return VX_ENTITY_delete(1, &made); });
  if (rc != 0) return 1;
  UPDATE_log_entity_changed(entity);
  return 0;
}

}  // namespace Shapes
}  // namespace Vorn

extern "C" {

tag_t CURVE__create_transformed_copy(tag_t curve, const double transform[16]) {
  if (RM_ask_entity_type(curve) != RM_type_spline || !transform ||
      !Vorn::Math::PackedTransform::of(transform).is_valid())
    return 0;
  OZ_CURVE_struct_s* record = evcrvu(curve);
  if (!record) return 0;
  tag_t copy = 0;
  // A B-curve's poles move in the record itself: one read of the curve, one new entity.
  if (record->type == OZ_CURVE_BCURVE && record->data) {
    auto* b = static_cast<BCURVE_DATA*>(record->data);
    Vorn::Shapes::TransformPoles(transform, b->num_poles, b->poles);
    copy = CURVE__create_from_record(PART_ask_part_of_object(curve), record);
  }
  evcrvf(record);
  return copy;
}

}  // extern "C"
