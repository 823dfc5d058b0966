#pragma once
// The curves where the left and right walls of a blend meet, chained and
// combined: one record per stretch between the same two wall faces, the
// records of one chain linked through previous / next.

#include <vector>

#include "brenfold_export.h"
#include "foundry/memory.h"
#include "vxengine/vx_types.h"

namespace Vorn {
namespace ModlMath {

struct BRENFOLD_API AfbWashoutICurve {
  int curve = 0;  // the chain's combined curve, shared by its records
  VX_INTERVAL_s interval{0, 0};
  bool sameSense = true;
  int leftFace = 0;
  int rightFace = 0;
  int leftSurface = 0;
  int rightSurface = 0;
  std::vector<int> leftCurves;   // owned, in chain order
  std::vector<int> rightCurves;  // owned, in chain order
  AfbWashoutICurve* previous = nullptr;
  AfbWashoutICurve* next = nullptr;
};

// One entry per chain: its first record. The records and every curve they
// name belong to the list until FreeWashoutInterCurveList.
using AfbWashoutICurveList = std::vector<AfbWashoutICurve*, Memory::SMAlloc<AfbWashoutICurve*>>;

// Appends the chains where a left face meets a right face: 0, 4015001 for
// an empty face list, 4015365 when they meet nowhere.
BRENFOLD_API int CreateWashoutInterCurves(const std::vector<int>& leftFaces, const std::vector<int>& rightFaces,
                                          AfbWashoutICurveList& list, double tolerance);
// Deletes every record of every chain and the curves they name; the list's
// entries are left to the caller to clear.
BRENFOLD_API void FreeWashoutInterCurveList(AfbWashoutICurveList& list);

}  // namespace ModlMath
}  // namespace Vorn
