#pragma once
// The sketch intersection curve's exported entry points.

#include "brenfold_export.h"
#include "foundry/types.h"

namespace Vorn {
class FEATURE_RECORD;
}

extern "C" {

// The intersection curve feature of the part of the object that references
// it (its curves, collector, placement); null for 0 or none.
BRENFOLD_API Vorn::FEATURE_RECORD* Sketch_IntersectionCurve_ask_frec_of_component(tag_t object);
// The number of labels of the feature's curve track table and, when curves
// is given, their target curves (zeros included) in a new array the caller
// frees; 0 (curves null) for parms of another class, 0 without a table.
BRENFOLD_API int Sketch_IntersectionCurve_ask_curves_of_frec(Vorn::FEATURE_RECORD* record, tag_t** curves);
}

namespace Vorn {
class SC_collector;
class OM_tag_map;
namespace Sketch {
class IntersectionCurveParms;
}
}  // namespace Vorn

extern "C" {
// Registers the family's feature methods with the feature core.
BRENFOLD_API void Sketch_IntersectionCurve_init_method(void);
// The help direction of the parms follows the copy of the face collector
// (the map's image of old): its sense turned when the pick point reports a
// reversal, its reference entity the new collector's.
BRENFOLD_API void Sketch_IntersectionCurve_ModifyHelpDir(Vorn::SC_collector* old, Vorn::OM_tag_map* map,
                                                         Vorn::Sketch::IntersectionCurveParms* parms);
}
