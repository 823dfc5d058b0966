#pragma once
// One-dimensional shape functions, displacement fields made of them and
// curves displaced by such a field. Parameters of shapes and constraints are
// normalised: 0 at the start of the curve's range, 1 at its end.

#include <vector>

#include "splinework/curve.h"

namespace Vorn {
namespace ModlMath {

// A shape of one variable: 1 at its centre, falling off to 0 at the ends of
// its support [centre - startWidth, centre + endWidth]. On a periodic shape
// distances to the centre wrap around the unit interval.
class I1DShapeFunction {
 public:
  I1DShapeFunction(double centre, double width);
  virtual ~I1DShapeFunction();
  // Value and derivatives up to order (at most 2) at t: out[0..order].
  virtual void Evaluate(double t, int order, double out[3]) const;
  double Value(double t) const;
  double GetCentre() const { return m_centre; }

  bool m_isPeriodic = false;
  double m_startWidth;
  double m_endWidth;

 protected:
  // The profile g(x) over x = distance / width >= 0 and its first two
  // derivatives; 0 beyond x = 1.
  virtual void Profile(double x, double g[3]) const = 0;

 private:
  double m_centre;
};

// Cubic B-spline basis, scaled to 1 at its centre (bell).
class CubicUniformBsplineBasis : public I1DShapeFunction {
 public:
  CubicUniformBsplineBasis(double centre, double width) : I1DShapeFunction(centre, width) {}

 protected:
  void Profile(double x, double g[3]) const override;
};

// Cubic blend from 1 at the centre to 0 with zero slope at both.
class BlendUsingCubicBsplineBasis : public I1DShapeFunction {
 public:
  BlendUsingCubicBsplineBasis(double centre, double width) : I1DShapeFunction(centre, width) {}

 protected:
  void Profile(double x, double g[3]) const override;
};

// Straight fall-off (hat).
class LinearShape : public I1DShapeFunction {
 public:
  LinearShape(double centre, double width) : I1DShapeFunction(centre, width) {}

 protected:
  void Profile(double x, double g[3]) const override;
};

// 1 everywhere: a pure translation.
class LinearTranslationShape : public I1DShapeFunction {
 public:
  LinearTranslationShape() : I1DShapeFunction(0.0, 1.0) {}
  void Evaluate(double t, int order, double out[3]) const override;

 protected:
  void Profile(double x, double g[3]) const override;
};

// (1 - x)^(1 + k/5): k below 1 falls off straight; larger k meet the far end
// of the support with zero slope (k = 5) and also zero bending (k = 7).
class Basic3DConcaveConvexFalloff : public I1DShapeFunction {
 public:
  Basic3DConcaveConvexFalloff(double centre, double width, double k);
  double GetK() const { return m_k; }

 protected:
  void Profile(double x, double g[3]) const override;

 private:
  double m_k;
};

// One shape before the centre and another from the centre on; owns both.
class HybridAsymmetricalShape : public I1DShapeFunction {
 public:
  HybridAsymmetricalShape(double centre, double width, I1DShapeFunction* startShape, I1DShapeFunction* endShape);
  ~HybridAsymmetricalShape() override;
  HybridAsymmetricalShape(const HybridAsymmetricalShape&) = delete;
  HybridAsymmetricalShape& operator=(const HybridAsymmetricalShape&) = delete;
  void Evaluate(double t, int order, double out[3]) const override;
  const I1DShapeFunction* GetStartShape() const { return m_startShape; }
  const I1DShapeFunction* GetEndShape() const { return m_endShape; }

 protected:
  void Profile(double x, double g[3]) const override;

 private:
  I1DShapeFunction* m_startShape;
  I1DShapeFunction* m_endShape;
};

// A normalised curve parameter with a 3D vector.
class IsoDisplacementConstraint {
 public:
  IsoDisplacementConstraint(double param, const double vector[3]);
  double GetParam() const { return m_param; }
  const double* GetDisplacementVec() const { return m_vector; }
  void SetDisplacementVec(const double vector[3]);

 private:
  double m_param;
  double m_vector[3];
};

// Reorders both lists together by parameter; equal parameters keep their order.
void SortConstraints(std::vector<IsoDisplacementConstraint*>& constraints, std::vector<I1DShapeFunction*>& shapes);

class I1DDisplacement {
 public:
  virtual ~I1DDisplacement();
  // Displacement and its derivatives up to order (at most 2) at the
  // normalised parameter s: 3 (order + 1) doubles.
  virtual bool Evaluate(double s, int order, double* out) const = 0;
};

// The field sum_j c_j shape_j(s) whose coefficients make it reach every
// constraint's vector at the constraint's parameter. Owns the constraints and
// the shapes (shape i belongs to constraint i); the vectors are read when the
// field is evaluated, so they may be set after construction.
class Scodef1DDisplacement : public I1DDisplacement {
 public:
  Scodef1DDisplacement(const std::vector<IsoDisplacementConstraint*>& constraints,
                       const std::vector<I1DShapeFunction*>& shapes);
  ~Scodef1DDisplacement() override;
  Scodef1DDisplacement(const Scodef1DDisplacement&) = delete;
  Scodef1DDisplacement& operator=(const Scodef1DDisplacement&) = delete;

  bool Evaluate(double s, int order, double* out) const override;
  int GetNumberOfConstraints() const { return static_cast<int>(m_constraints.size()); }
  const IsoDisplacementConstraint* GetConstraint(int i) const { return m_constraints.at(static_cast<size_t>(i)); }
  const I1DShapeFunction* GetShape(int i) const { return m_shapes.at(static_cast<size_t>(i)); }

 private:
  bool Solve() const;
  std::vector<IsoDisplacementConstraint*> m_constraints;
  std::vector<I1DShapeFunction*> m_shapes;
  mutable std::vector<double> m_solvedFor;     // the vectors the coefficients were solved for
  mutable std::vector<double> m_coefficients;  // 3 per constraint
};

// A base curve plus a field over its normalised parameter; owns both.
class ProceduralDisplacementCurve : public AbsCurve {
 public:
  ProceduralDisplacementCurve(I1DDisplacement* field, BSplineCurve* base);
  ~ProceduralDisplacementCurve() override;
  ProceduralDisplacementCurve(const ProceduralDisplacementCurve&) = delete;
  ProceduralDisplacementCurve& operator=(const ProceduralDisplacementCurve&) = delete;

  bool evaluate(int n, double t, int side, std::vector<std::vector<double>>& out) const override;
  void GetInterval(double& start, double& end) const override;
  bool IsPeriodic() const override;
  // Stored for the caller; the field interpolates all its constraints together either way.
  void SetGlobal(bool global) { m_global = global; }
  bool IsGlobal() const { return m_global; }
  const BSplineCurve* GetBaseCurve() const { return m_base; }
  const I1DDisplacement* GetDisplacementField() const { return m_field; }

 private:
  I1DDisplacement* m_field;
  BSplineCurve* m_base;
  bool m_global = false;
};

}  // namespace ModlMath
}  // namespace Vorn
