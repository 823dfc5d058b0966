#pragma once
// One kernel face as a math-library B-spline surface in part units: exact
// for planes and B-surfaces, a rational surface of revolution for full
// cylinders and cones, a bicubic refit for trimmed faces, the kernel's own
// approximation otherwise. Every surface given out passed the kernel's
// geometry check; the caller deletes it.

#include <vector>

#include "brenfold_export.h"
#include "reckon/surface.h"

namespace Vorn {
namespace ModlMath {
class BSplineSurface;
}

namespace ModlSurface {

class BRENFOLD_API VXFaceApproximator {
 public:
  // Treatment of a trimmed face.
  enum TrimmedFaceApproximationType {
    ApproximateUnderlyingSurface = 0,  // the whole B-surface, or the kernel's approximation
    ApproximateFaceBox = 1,            // the B-surface over the face's box, or the kernel's approximation
    RefitTrimmedFace = 2,              // a bicubic refit of the trimmed face
  };

  explicit VXFaceApproximator(int face) : m_face(face) {}

  // The face within tolerance (part units); max_error gets the deviation the
  // method used reports (0 when it reports none). Null when no acceptable
  // surface was made.
  ModlMath::BSplineSurface* Approximate(double tolerance, double* maxError);
  // The same with the treatment of a trimmed face asked in type, which
  // comes back as the treatment that made the result; startEdge (a kernel
  // edge or 0) starts the refit's boundary.
  ModlMath::BSplineSurface* Approximate(TrimmedFaceApproximationType& type, int startEdge, double tolerance,
                                        double* maxError);

  int m_face;
  int m_algorithmVersion = 75;

  // Position of B-surface data at (u, v) (the refit service's evaluator):
  // status 0, or 1 when the evaluation fails.
  static void EvaluateBSurfacePosition(void* data, double u, double v, double point[3], int* status);

 private:
  friend struct VXFaceApproximatorAccess;

  bool IsFaceTrimmed() const;
  // The face's parameter box (u low, v low, u high, v high) and whether it is
  // the face's whole domain, asked of the kernel once for a face within one
  // approximation.
  bool FaceParameterBox(double box[4]) const;
  mutable int m_boxFace = 0;
  mutable bool m_boxIsDomain = false;
  mutable double m_box[4] = {0, 0, 0, 0};
  ModlMath::BSplineSurface* ConvertUntrimmedFace(double tolerance, double* maxError);
  ModlMath::BSplineSurface* ConvertPlaneToBSplineSurface();
  ModlMath::BSplineSurface* ConvertCylinderToBSplineSurface(double tolerance, double* maxError);
  ModlMath::BSplineSurface* ConvertConeToBSplineSurface(double tolerance, double* maxError);
  ModlMath::BSplineSurface* ConvertFaceToBSplineSurfaceUsingVX(double tolerance, double* maxError);
  ModlMath::BSplineSurface* ConvertFaceToBSplineSurfaceUsingVX(int degree, int count, double* maxError);
  // The kernel's B-surface of the face over its box (a new free surface, or
  // 0): tolerance in kernel units, the kernel's parameter token; the status
  // and deviation it reports.
  int MakeKernelBSurface(double tolerance, int params, int* status, double* deviation) const;
  // The trimmed refit from the part face and edge; null when it makes none.
  ModlMath::BSplineSurface* RefitTrimmed(unsigned face, unsigned edge, double tolerance, double* maxError);
  BSURF_DATA* RefitBSurface(BSURF_DATA* data, int degree, int count);
  bool CheckBSplineSurface(ModlMath::BSplineSurface* surface);
  // The full cylinder or cone of the face's surface, of the class asked.
  ModlMath::BSplineSurface* ConvertRevolvedFace(int kernelClass, double tolerance, double* maxError);

  // Start edges of a trimmed refit.
  int GetStartEdge() const;
  int GetStartEdgeAlongUDir() const;
  // Splits the loop at corners sharper than the angle (degrees): the
  // corners' surface parameters (u, v, 0) and the fins of each side. 0, 1
  // for a fin without curve or tangent, or a kernel error's code.
  int SplitLoopAtCorners(int loop, double angle, std::vector<std::vector<double>>& corners,
                         std::vector<std::vector<int>>& sides) const;
  int FindFinSurfaceParameters(int fin, double t, double& u, double& v) const;
};

}  // namespace ModlSurface
}  // namespace Vorn
