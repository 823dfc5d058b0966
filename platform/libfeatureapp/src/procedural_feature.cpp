// The procedural-feature interface: what a feature answers when it has no
// answer of its own, and the faces under a record's feature.

#include "featureapp/procedural_feature.h"

#include "featurebase/feature_record.h"
#include "vxengine/vx.h"

namespace Vorn {
namespace Modl {

IFeatureListener::~IFeatureListener() = default;
void IFeatureListener::OnBodyChange(int) {}

IProceduralFeature::~IProceduralFeature() = default;
void IProceduralFeature::OnBodyChange(int body) { IFeatureListener::OnBodyChange(body); }

std::vector<int> IProceduralFeature::AskVTKUnder(FEATURE_RECORD* record) {
  OM_object_t* parms = record ? FREC_ask_parms(record) : nullptr;
  auto* feature = dynamic_cast<IProceduralFeature*>(parms);
  std::vector<int> faces;
  if (!feature) return faces;
  for (int face : feature->AskUnder()) {
    logical alive = false;
    VX_ENTITY_is(face, &alive);
    if (alive) faces.push_back(face);
  }
  return faces;
}

}  // namespace Modl
}  // namespace Vorn
