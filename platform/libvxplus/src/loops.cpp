// Factories of loops and their tracking records.

#include "vxplus/loops.h"

namespace Vorn {
namespace VXPlus {

// Builds loop objects and their tracking records from raw arrays, copying integer tags by value
// but taking over the record pointers, so a null array or non-positive count gives an empty list
// or no loop.
CurveTrackingInfo* CurveTrackingInfoFactory::Create(int nFaces, const int* faces, int nEdges1, const int* edges1,
                                                    int nEdges2, const int* edges2, int curve) {
  auto list = [](int n, const int* v) { return n > 0 && v ? std::vector<int>(v, v + n) : std::vector<int>(); };
  return new CurveTrackingInfo(list(nFaces, faces), list(nEdges1, edges1), list(nEdges2, edges2), curve);
}

LoopTrackingInfo* LoopTrackingInfoFactory::Create(int n, CurveTrackingInfo* const* records) {
  // Ownership of each non-null record passes to the result, so a pointer may appear only once and
  // the caller must not delete it.
  std::vector<std::unique_ptr<CurveTrackingInfo>> owned;
  for (int i = 0; i < n && records; ++i)
    if (records[i]) owned.emplace_back(records[i]);
  return new LoopTrackingInfo(std::move(owned));
}

Loop* LoopFactory::CreateFromCurves(int n, const int* curves, bool closed) {
  if (n <= 0 || !curves) return nullptr;
  return new Loop(std::vector<int>(curves, curves + n), closed);
}

}  // namespace VXPlus
}  // namespace Vorn
