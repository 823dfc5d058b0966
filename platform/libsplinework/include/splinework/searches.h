#pragma once
// Local searches on evaluable surfaces.

#include "splinework/curve.h"

namespace Vorn {
namespace ModlMath {

// The foot of a point on a surface by Newton steps from a start (u, v)
// within the surface's box.
class SrfClosestPntRefiner {
 public:
  enum { NotFound = 0, Found = 2 };
  SrfClosestPntRefiner() = default;
  virtual ~SrfClosestPntRefiner() = default;
  // Found: (u, v), the foot and the first derivatives there, with the offset
  // of the point normal to the surface (an interior foot). NotFound leaves
  // the outputs as they were.
  int QuickSearching(const double point[3], const AbsSurface* surface, double& u, double& v, double foot[3],
                     double su[3], double sv[3]) const;
};

}  // namespace ModlMath
}  // namespace Vorn
