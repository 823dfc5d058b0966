#pragma once
// Closest points on faces near curves (kernel tags, borrowed). Status 0
// means located.

#include <vector>

namespace Vorn {
namespace ModlMath {

// The point of a face nearest to a point. The curves name where the points
// are expected and must lie on the face (its edges, say): a point on one of
// them is located on the face's surface without a containment test; any
// other point by the face alone.
class CrvBasedFaceClstPntLocator {
 public:
  CrvBasedFaceClstPntLocator(int face, const std::vector<int>& curves) : m_face(face), m_curves(curves) {}
  virtual ~CrvBasedFaceClstPntLocator() = default;
  // (u, v) on the face, the nearest point when closest is given, the face.
  // 0 located; 1 not.
  int Locate(const double point[3], double uv[2], double* closest = nullptr, int* face = nullptr) const;

 private:
  int m_face;
  std::vector<int> m_curves;
  // The face's surface, asked of the kernel at the first locate.
  mutable int m_surface = 0;
};

// The foot of a point on the nearest of curves lying on a face: its curve
// parameter, the curve, and its (u, v) on the face.
class CosClstPntLocator {
 public:
  CosClstPntLocator(int face, const std::vector<int>& curves) : m_face(face), m_curves(curves) {}
  virtual ~CosClstPntLocator() = default;
  // 0 located (found true); 1 not (found false, outputs untouched).
  int Locate(const double point[3], double* t, int* curve, double uv[2], bool* found) const;

 private:
  int m_face;
  std::vector<int> m_curves;
};

}  // namespace ModlMath
}  // namespace Vorn
