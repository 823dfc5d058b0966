#pragma once
// Interface tables of the sketcher's automation classes that the curve
// library calls by journal class name. Operations answer 0 or a code.

#include "foundry/types.h"
#include "scribe/jam.h"

namespace Vorn::JAM {

// "SketchTangentConstraint": tangent constraints of a constraint system.
class SketchTangentConstraint_Interface : public IJAInterface {
 public:
  // Switches the tangent constraint to its other solution (the curve moves
  // to the other side of the object); the system is not evaluated.
  virtual int SwitchToAlternate(tag_t tangent) = 0;
};

}  // namespace Vorn::JAM
