#pragma once
// Parameterized blend surfaces: one per ordinary blend face, a family of
// cross sections along the blend with their contacts on both walls, linked
// into a chain by connectors that say how smoothly the faces meet.

#include <utility>
#include <vector>

#include "brenfold_export.h"
#include "surfaces/math/cross_section.h"

namespace Vorn {
namespace ModlMath {

class IBlendSurfaceConnector;
class AfbSectionGenerator;
class CrvBasedFaceClstPntLocator;

class BRENFOLD_API IParameterizedBlendSurface {
 public:
  enum Side : int { Left = 0, Right = 1 };
  IParameterizedBlendSurface() = default;
  IParameterizedBlendSurface(const IParameterizedBlendSurface&) = delete;
  IParameterizedBlendSurface& operator=(const IParameterizedBlendSurface&) = delete;
  virtual ~IParameterizedBlendSurface();
  // Lower value first.
  virtual void GetParameterRange(double range[2]) const = 0;
  // A new section (the caller's) at the parameter, or null.
  virtual CrossSectionGeoInfo* GetCrossSection(double parameter) const = 0;
  virtual double AskTangentHoldlineLength(Side side) const = 0;

  IBlendSurfaceConnector* GetPreConnector() const { return m_preConnector; }
  void SetPreConnector(IBlendSurfaceConnector* c) { m_preConnector = c; }
  IBlendSurfaceConnector* GetNextConnector() const { return m_nextConnector; }
  void SetNextConnector(IBlendSurfaceConnector* c) { m_nextConnector = c; }

 private:
  IBlendSurfaceConnector* m_preConnector = nullptr;
  IBlendSurfaceConnector* m_nextConnector = nullptr;
};

class BRENFOLD_API IBlendSurfaceConnector {
 public:
  // -1 unknown, 0 the surfaces only meet, 1 tangent, 2 curvature continuous.
  enum ConnectorContinuity : int { Unknown = -1, Meet = 0, Tangent = 1, Curvature = 2 };
  IBlendSurfaceConnector() = default;
  explicit IBlendSurfaceConnector(ConnectorContinuity continuity) : m_continuity(continuity) {}
  IBlendSurfaceConnector(const IBlendSurfaceConnector&) = delete;
  IBlendSurfaceConnector& operator=(const IBlendSurfaceConnector& other);
  virtual ~IBlendSurfaceConnector();

  IParameterizedBlendSurface* GetPreSurface() const { return m_preSurface; }
  void SetPreSurface(IParameterizedBlendSurface* s) { m_preSurface = s; }
  IParameterizedBlendSurface* GetNextSurface() const { return m_nextSurface; }
  void SetNextSurface(IParameterizedBlendSurface* s) { m_nextSurface = s; }
  ConnectorContinuity GetContinuity() const { return m_continuity; }
  void SetContinuity(ConnectorContinuity continuity) { m_continuity = continuity; }
  double GetParameterOnPre() const { return m_parameterOnPre; }
  void SetParameterOnPre(double p) { m_parameterOnPre = p; }
  double GetParameterOnNext() const { return m_parameterOnNext; }
  void SetParameterOnNext(double p) { m_parameterOnNext = p; }

 private:
  IParameterizedBlendSurface* m_preSurface = nullptr;
  IParameterizedBlendSurface* m_nextSurface = nullptr;
  ConnectorContinuity m_continuity = Unknown;
  double m_parameterOnPre = 0;
  double m_parameterOnNext = 0;
};

// Deletes a chain: each surface, then its next connector, until the chain
// ends or comes back to the first surface.
BRENFOLD_API void DeleteBlendSurfaceChain(IParameterizedBlendSurface* first);

// The blend face's view: the kernel's rolling-ball section at a loft
// parameter (an iso curve of the face's surface), its wall contacts, and
// the section the generator makes between them.
class BRENFOLD_API AfbAcceleratedProceduralSurf : public IParameterizedBlendSurface {
 public:
  explicit AfbAcceleratedProceduralSurf(int face);
  AfbAcceleratedProceduralSurf(int face, bool sense, double* uParams, double* vParams);
  ~AfbAcceleratedProceduralSurf() override;

  // A range given null is kept; clears the cached effective ranges.
  void SetUnderSurfInfo(bool sense, double* u, double* v);
  void SetTolerance(double g0, double g1, double g2);
  void SetSectionGenerator(AfbSectionGenerator* generator) { m_generator = generator; }
  void SetLeftWallInfo(int wall, CrvBasedFaceClstPntLocator* locator, bool reversed, int continuity);
  void SetRightWallInfo(int wall, CrvBasedFaceClstPntLocator* locator, bool reversed, int continuity);

  void GetParameterRange(double range[2]) const override;
  CrossSectionGeoInfo* GetCrossSection(double x) const override;
  double AskTangentHoldlineLength(Side side) const override;
  // Lowest and highest procedural parameter of the side's effective ranges.
  void AskEffectiveExtremes(bool left, double extremes[2]) const;
  // Procedural to kernel parameter and back (one map serves both ways).
  double ConvertFromVxToProcedural(double parameter) const;
  double ConvertToVXParam(double parameter) const { return ConvertFromVxToProcedural(parameter); }
  bool GetSense() const { return m_sense; }
  int GetUnderFace() const { return m_face; }
  int GetLeftWall() const { return m_wall[0]; }
  int GetRightWall() const { return m_wall[1]; }
  void DebugShowVxCrossSection(double) const {}

 private:
  const double* LoftRange() const { return m_sense ? m_v : m_u; }
  const double* CrossRange() const { return m_sense ? m_u : m_v; }
  int AskTangentHoldingLine(bool left) const;
  int GetIsocurveOnRollingBallSurface(double t) const;
  void ComputeRangeOnWall(bool left) const;
  void ComputeEffectiveRange(bool left) const;
  bool IsInEffectiveRange(double x, Side side) const;
  BSplineCurve* GetAcceleratedCrossSection(double t, CrvDGSrfPntContactConstraint constraints[2]) const;

  int m_face;
  int m_surface = 0;
  double m_u[2] = {0, 0};
  double m_v[2] = {0, 0};
  bool m_sense = true;
  bool m_uIncreasing = true, m_vIncreasing = true;
  mutable bool m_computed[2] = {false, false};
  mutable std::vector<std::pair<double, double>> m_ranges[2];
  int m_wall[2] = {0, 0};
  CrvBasedFaceClstPntLocator* m_locator[2] = {nullptr, nullptr};
  bool m_reversed[2] = {false, false};
  int m_continuity[2] = {0, 0};
  double m_g0 = 0, m_g1 = 0, m_g2 = 0;
  AfbSectionGenerator* m_generator = nullptr;
  mutable double m_precision = -1;  // the kernel's, asked once
};

}  // namespace ModlMath
}  // namespace Vorn
