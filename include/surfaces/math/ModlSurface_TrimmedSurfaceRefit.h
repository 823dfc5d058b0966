#pragma once
// A trimmed face whose boundary falls into four sides refitted as one
// untrimmed B-surface record on the unit square (s, t): side 0 (the side of
// the start edge) the bottom t = 0, side 1 the right s = 1, side 2 the top
// t = 1, side 3 the left s = 0. A domain mapper takes (s, t) to the face's
// (u, v) when the sides allow it; otherwise the face is sampled as target
// data. Records given out belong to the caller (ev4350); lengths are in
// part units.

#include <vector>

#include "brenfold_export.h"
#include "foundry/memory.h"
#include "reckon/bcurve.h"
#include "reckon/surface.h"

struct DATA_POINT_INFO;
struct REFIT_INFO;
struct REFIT_CORE_data_t;

namespace Vorn {
namespace ModlMath {
class BSplineCurve;
class KnotVector;
}  // namespace ModlMath

namespace ModlSurface {

class TrimmedBoundaryLoop;

class BRENFOLD_API TrimmedSurfaceRefit {
 public:
  // face and startEdge are part object tags; the angular tolerance is in
  // degrees.
  TrimmedSurfaceRefit(unsigned face, unsigned startEdge, double angularTolerance);
  ~TrimmedSurfaceRefit();
  TrimmedSurfaceRefit(const TrimmedSurfaceRefit&) = delete;
  TrimmedSurfaceRefit& operator=(const TrimmedSurfaceRefit&) = delete;

  static void* operator new(size_t size) { return Memory::CppMemory::allocate(size); }
  static void operator delete(void* memory) { Memory::CppMemory::free(memory); }

  // The automatic refit of degrees 1 to 24 within tolerance (at least
  // 1e-10); maxError gets the result's largest deviation (0 without one).
  BSURF_DATA* MakeBSurface(int uDegree, int vDegree, double tolerance, double* maxError);
  // The refit onto the knot vectors (not periodic).
  BSURF_DATA* MakeBSurface(const ModlMath::KnotVector& u, const ModlMath::KnotVector& v);

  void SetAlgorithmVersion(int version) { m_algorithmVersion = version; }
  int GetAlgorithmVersion() const { return m_algorithmVersion; }

 private:
  friend struct TrimmedSurfaceRefitAccess;
  using DomainMapper = void (TrimmedSurfaceRefit::*)(double s, double t, double* u, double* v, int* status);

  bool InitTrimmedBoundaryLoop();
  bool ConstructParametricDomainMapper();
  bool ValidateSPCurves(ModlMath::BSplineCurve* const curves[4]) const;
  void SetCornerParamsForRectangularDomain(ModlMath::BSplineCurve* const curves[4]);
  void RectangularDomainMapper(double s, double t, double* u, double* v, int* status);
  void CoonsPatchDomainMapper(double s, double t, double* u, double* v, int* status);
  BSURF_DATA* CreateCoonsPatch(ModlMath::BSplineCurve* const curves[4]) const;
  bool ValidateCoonsPatch() const;
  bool CreateBoundaryCurves(ModlMath::BSplineCurve* const curves[4]);
  void DeleteBoundaryCurves();
  void SurfaceEvaluator(const double uv[2], double point[3], int* status) const;
  // The face's point (part units) at (s, t) through the mapper; 0, or the
  // mapper's or evaluator's status.
  int SamplePoint(double s, double t, double point[3]);
  bool SampleSurfaceGridData(const std::vector<double>& s, const std::vector<double>& t, DATA_POINT_INFO** points);
  bool SampleBoundaryCurveData(int slot, const std::vector<double>& values, DATA_POINT_INFO** points);
  bool SampleSurfaceData(DATA_POINT_INFO** points) const;
  BSURF_DATA* CreateBaseSurface(const ModlMath::KnotVector& u, const ModlMath::KnotVector& v);
  bool AdjustSamplePointsParameters(DATA_POINT_INFO* points, BSURF_DATA* base) const;
  void FollowFaceSense(BSURF_DATA** result) const;
  void ReverseSurfaceInUDir(BSURF_DATA** surface) const;

  // Fitting steps.
  void SampleParameterValues(int order, int patches, std::vector<double>& values) const;
  void SampleParameterValues(const ModlMath::KnotVector& knots, std::vector<double>& values) const;
  BSURF_DATA* RefitAuto(int uDegree, int vDegree, double tolerance, double* maxError);
  bool EstimateBoundaryComplexity(int* const orders, int* const patches, double tolerance, int* const estimates);
  int ComputeError(BSURF_DATA* surface, double* maxError, double* averageError, double* const where);
  int ComputeError(BCURVE_DATA* curve, int slot, double* maxError, double* averageError, double* const where);
  BSURF_DATA* RefitBSurface(int* const sampleCounts, DATA_POINT_INFO* points, const ModlMath::KnotVector& u,
                            const ModlMath::KnotVector& v);
  BSURF_DATA* RefitManual(DATA_POINT_INFO* points, BSURF_DATA* base) const;
  BSURF_DATA* RefitAuto(DATA_POINT_INFO* points, BSURF_DATA* base, int uDegree, int vDegree, double tolerance,
                        double* maxError) const;
  // The nearest point of the face's surface, or of the slot's boundary
  // curve, to a point (kernel units) from a guess; the distance in part
  // units and the parameters found. 0, 1 when not found, or an error.
  int RangePoint(const double point[3], int slot, double running, double fu, double fv, double* distance,
                 double* found) const;

  unsigned m_face = 0;
  unsigned m_startEdge = 0;
  unsigned m_surface = 0;
  TrimmedBoundaryLoop* m_loop = nullptr;
  DomainMapper m_mapper = nullptr;
  BSURF_DATA* m_coonsPatch = nullptr;
  double m_corners[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  double m_box[4] = {0, 0, 0, 0};
  unsigned m_boundaryCurves[4] = {0, 0, 0, 0};
  double m_angularTolerance = 0;
  int m_algorithmVersion = 75;
};

// The free function of the refit controller: moves the record's patch
// counts on from the last pass's largest error and improvement.
BRENFOLD_API void AdjustPatchCounts(REFIT_INFO* record, double maxError, double improvement, const double weights[2], int* state,
                                    int estimates[2], const REFIT_CORE_data_t* control, int* done);

}  // namespace ModlSurface
}  // namespace Vorn
