#pragma once
// The circular blend curve feature: its feature methods, the creation of a
// feature from computed services and the look-up of the feature of an
// output curve.

#include "brenfold_export.h"
#include "featurebase/feature_record.h"

namespace Vorn {
namespace ModlCurve {
class CircularBlendCurveServices;
}
}  // namespace Vorn

extern "C" {

BRENFOLD_API int CircularBlendCurveInitMethod(void);
// Makes the feature non-associative: the parameters go, the curve stays.
BRENFOLD_API int CircularBlendCurve__remove_param(Vorn::FEATURE_RECORD* record);
// Creates and applies a feature from computed services; raises on failure
// with the part rolled back and *record null.
BRENFOLD_API void CircularBlendCurve_create_frec(Vorn::ModlCurve::CircularBlendCurveServices* services,
                                                 Vorn::FEATURE_RECORD** record);
BRENFOLD_API Vorn::FEATURE_RECORD* CircularBlendCurveAskFeatureByEid(tag_t curve);
BRENFOLD_API bool IsCurveCircularBlendCurve(tag_t curve, Vorn::FEATURE_RECORD** record);

}  // extern "C"
