#pragma once
// Application module roots of a part. This host has no application
// modules: every root is absent, and callers that need one report so.

#include "foundry/types.h"

namespace Vorn {
namespace OM {
class Object;
}

namespace Part {

// The die-design module's services to the modelling features.
class DieModuleRoot {
 public:
  virtual ~DieModuleRoot() = default;
  // Centre point and direction of the region bounded by the curves; status
  // 1 or 2 when both were found.
  virtual int AskRegionCentre(int n_curves, const tag_t* curves, double tolerance, double point[3],
                              double direction[3]) = 0;
  // Whether the module handles the body links of the feature itself.
  virtual bool OwnsBodyLinks(OM::Object* record) = 0;
  // Whether a face needs finer display facets than the tolerance gives.
  virtual void AskFineFaceting(tag_t face, double tolerance, bool* fine) = 0;
};

// The die-design module root of the part: null, there is none.
DieModuleRoot* AskDieModuleRoot(tag_t part);

}  // namespace Part
}  // namespace Vorn
