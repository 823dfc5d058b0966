#pragma once
// The shortest chain of curves of the work part between two points: curve
// ends are the vertices, curves the edges weighted by arc length. A curve
// passing through either point (not at an end) is split there into two new
// curves, marked "CreatedByShortestPath", which stay in the part until
// CleanUpPointsOnCurvesData removes them.

#include <cstddef>
#include <vector>

#include "brenfold_export.h"
#include "foundry/types.h"

namespace Vorn {

class BRENFOLD_API ShortestPath {
 public:
  ShortestPath(const Math::Point3& start, const Math::Point3& end);
  // Point entities; their coordinates are the ends.
  ShortestPath(tag_t startPoint, tag_t endPoint);
  virtual ~ShortestPath();
  ShortestPath(const ShortestPath&) = delete;
  ShortestPath& operator=(const ShortestPath&) = delete;

  static void* operator new(std::size_t size);
  static void* operator new[](std::size_t size);
  static void operator delete(void* memory) noexcept;
  static void operator delete[](void* memory) noexcept;

  // The curves of the least-cost path in path order and its cost; -1 (path
  // untouched) when no path was found.
  double GetPath(std::vector<tag_t>& path) const;

  // Deletes the curves made by earlier runs that nothing else references.
  static void CleanUpPointsOnCurvesData();
  static bool IsValidPathCurve(tag_t curve);

  struct Data;

 private:
  void ConstructorHelper(const Math::Point3& start, const Math::Point3& end);

  Data* m_data;
};

}  // namespace Vorn
