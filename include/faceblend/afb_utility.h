#pragma once
// Static operations of the face blend shared by its pipelines.

#include <vector>

#include "brenfold_export.h"

struct OZ_CURVE_struct_s;

namespace Vorn {
class MODL_law;
namespace ModlSurface {

class BRENFOLD_API AFBUtility {
 public:
  // The distinct bodies of the wall faces, in first-seen order, and the
  // faces themselves; both outputs are cleared first.
  static void SetWallBodies(const std::vector<int>& faces, std::vector<int>& bodies, std::vector<int>& facesOut);
  // A run-time law of the parameters along the law's own spine, else the
  // given one: 0 with the id; 4015009 for parameters without run-time data,
  // 4015008 without a spine, else the law initialisation's status.
  static int CreateLawIdFromParms(MODL_law* law, OZ_CURVE_struct_s* spine, int* lawId);
};

}  // namespace ModlSurface
}  // namespace Vorn
