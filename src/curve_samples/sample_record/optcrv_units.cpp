// Millimetre constants and the conversions between kernel and part units.

#include "curve_samples/common/optcrv_internal.h"
#include "document/part.h"
#include "instances/occ.h"
#include "numerics/scale.h"
#include "numerics/vec.h"
#include "curve_samples/optcrv_sample.h"

using namespace optcrv;
using namespace Vorn::Math;

namespace {

// Unit length is the only sign that a vector is a direction, whose length carries no units.
bool is_direction(const Vector3& v) { return std::fabs(length(xyz(v)) - 1.0) <= 1e-10; }

void scale_vector(Vector3* v, double factor) { scale(xyz(*v), factor, xyz(*v)); }

}  // namespace

extern "C" {

// Units code 1 selects the inch factor, so 25.4 gives 1.
double OPTCRV_convert_mm_to_part_units(double millimetres) {
  return PART_ask_units(CONTEXT_ask_work_part()) == 1 ? millimetres * 0.03937007874015748 : millimetres;
}

// Scales first and applies the occurrence second; the reverse conversion must undo these in the
// opposite order.
void OPTCRV_kv_to_wb_point(tag_t occurrence, Point3* p) {
  if (!p) return;
  scale(xyz(*p), pxsfac[1], xyz(*p));
  if (OCC_is_occurrence(occurrence)) OCC_transform_point(xyz(*p), occurrence, xyz(*p));
}

void OPTCRV_kv_to_wb_vector(tag_t occurrence, Vector3* v) {
  if (!v) return;
  // Decided before anything changes the length. A direction skips the scaling and is made unit
  // again after the occurrence transform, which may have altered its length.
  const bool direction = is_direction(*v);
  if (!direction) scale_vector(v, pxsfac[1]);
  if (OCC_is_occurrence(occurrence)) {
    OCC_transform_vector(xyz(*v), occurrence, xyz(*v));
    if (direction) VEC3_unitize(xyz(*v), 1e-10, nullptr, xyz(*v));
  }
}

void OPTCRV_wb_to_kv_point(tag_t occurrence, Point3* p) {
  if (!p) return;
  // The occurrence comes off before scaling, because its transform applies to the already scaled
  // point.
  if (OCC_is_occurrence(occurrence)) OCC_untransform_point(xyz(*p), occurrence, xyz(*p));
  scale(xyz(*p), pxsfac[0], xyz(*p));
}

void OPTCRV_wb_to_kv_vector(tag_t occurrence, Vector3* v) {
  if (!v) return;
  // Must be tested before the occurrence is undone, since that step can change a length of 1.
  const bool direction = is_direction(*v);
  if (OCC_is_occurrence(occurrence)) {
    OCC_untransform_vector(xyz(*v), occurrence, xyz(*v));
    if (direction) VEC3_unitize(xyz(*v), 1e-10, nullptr, xyz(*v));
  }
  if (!direction) scale_vector(v, pxsfac[0]);
}

}  // extern "C"
