// The sketch intersection curve's exported queries.

#include <vector>

#include "document/part.h"
#include "featurebase/feature_record.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/referenced.h"
#include "sketch/intersection/intersection_curve_internal.h"
#include "sketch/sketch_intersection_curve.h"
#include "vorn/Sketch/IntersectionCurveParms.h"

using Vorn::FEATURE_RECORD;
using Vorn::Sketch::IntersectionCurveParms;

extern "C" {

// Answers which intersection curve feature an object belongs to, and which curves such a feature
// has put out. The first query goes through the features that reference the object and returns the
// first one in the object's own part whose parameters are of this kind. The second reads the
// feature's output table through the shared helpers. Null input gives null or zero.
FEATURE_RECORD* Sketch_IntersectionCurve_ask_frec_of_component(tag_t object) {
  OM_object_t* o = object ? TAG_ask_pointer_of_tag(object) : nullptr;
  if (!o) return nullptr;
  int n = 0;
  Vorn::PoolArray<OM_object_t*> tops;
  OM_ask_referencing_top_objects(o, FEATURE_RECORD::ThisClassId, &n, tops.out());
  const tag_t part = PART_ask_part_of_object(object);
  for (int i = 0; i < n; ++i) {
    auto* record = Vorn::OM::ObjectAs<FEATURE_RECORD>(tops[i]);
    if (record && PART_ask_part_of_object(OM_ask_object_tag(record)) == part &&
        Vorn::OM::ObjectAs<IntersectionCurveParms>(FREC_ask_parms(record)))
      return record;
  }
  return nullptr;
}

int Sketch_IntersectionCurve_ask_curves_of_frec(FEATURE_RECORD* record, tag_t** curves) {
  OM_object_t* parms = record ? FREC_ask_parms(record) : nullptr;
  // The class must match exactly, which is what makes the static_cast below valid.
  if (!parms || OM_ask_object_class(parms) != IntersectionCurveParms::ThisClassId) {
    if (curves) *curves = nullptr;
    return 0;
  }
  auto* p = static_cast<IntersectionCurveParms*>(parms);
  Vorn::TRACK_label_table* table = Vorn::Sketch::intersection_curve::TableOf(p);
  if (!table) return 0;
  const std::vector<tag_t> out = Vorn::Sketch::intersection_curve::OutputCurves(table);
  // A null curves asks for the count alone. At least one slot is allocated, so an empty table
  // still gives an array.
  if (curves) {
    *curves = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * (out.empty() ? 1 : out.size())));
    for (size_t i = 0; i < out.size(); ++i) (*curves)[i] = out[i];
  }
  return static_cast<int>(out.size());
}

}  // extern "C"
