#pragma once
// One-dimensional shape functions, displacement fields made of them and
// curves displaced by such a field. Parameters of shapes and constraints are
// normalised: 0 at the start of the curve's range, 1 at its end.

#include <vector>

#include "splinework/curve.h"
#include "splinework/surface.h"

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
  // The displacement the curve carries (still the curve's).
  I1DDisplacement* GetDisplacement() const { return m_field; }

 private:
  I1DDisplacement* m_field;
  BSplineCurve* m_base;
  bool m_global = false;
};

// A field over the unit square: displacement i (a field along s) holds at
// r = p_i across, and shape i says how it falls off across r, centred on p_i
// (a shape made about another centre c_i is moved there: it is evaluated at
// r - p_i + c_i): D(s, r) = sum_i c_i(s) shape_i(r) with
// sum_i c_i(s) shape_i(p_j) = d_j(s). Owns the shapes; the displacements stay
// their curves'. Counts that differ use the shortest list.
class Scodef2DDisplacement {
 public:
  Scodef2DDisplacement(const std::vector<I1DDisplacement*>& displacements, const std::vector<double>& parameters,
                       const std::vector<I1DShapeFunction*>& shapes);
  ~Scodef2DDisplacement();
  Scodef2DDisplacement(const Scodef2DDisplacement&) = delete;
  Scodef2DDisplacement& operator=(const Scodef2DDisplacement&) = delete;

  // D and its first derivatives at (s, r): out holds 3 doubles each of D,
  // dD/ds and dD/dr (9 in all). False when the system is singular or a
  // displacement fails.
  bool Evaluate(double s, double r, double out[9]) const;
  int GetNumberOfDisplacements() const { return static_cast<int>(m_displacements.size()); }
  const I1DShapeFunction* GetShape(int i) const { return m_shapes.at(static_cast<size_t>(i)); }
  double GetParameter(int i) const { return m_parameters.at(static_cast<size_t>(i)); }

 private:
  // Where shape i is evaluated for the cross parameter r.
  double Local(int i, double r) const;
  std::vector<I1DDisplacement*> m_displacements;
  std::vector<double> m_parameters;
  std::vector<I1DShapeFunction*> m_shapes;
};

// A base surface moved by a field: along is the direction the displacement
// curves run in (the flag set: curves along u at v parameters, so s = u and
// r = v, both normalised over the base's box; clear: s = v, r = u). Owns the
// field and the base.
class ProceduralDisplacementSurface : public AbsSurface {
 public:
  ProceduralDisplacementSurface(Scodef2DDisplacement* displacement, BSplineSurface* base, bool direction);
  ~ProceduralDisplacementSurface() override;
  ProceduralDisplacementSurface(const ProceduralDisplacementSurface&) = delete;
  ProceduralDisplacementSurface& operator=(const ProceduralDisplacementSurface&) = delete;

  // Position and first derivatives (orders 0 and 1 in each direction).
  bool Eval(double u, double v, const std::vector<int>& u_orders, const std::vector<int>& v_orders,
            std::vector<double>& results, double* normal) const override;
  bool AskUvBox(double u_range[2], double v_range[2]) const override;
  const BSplineSurface* GetBaseSurface() const { return m_base; }
  const Scodef2DDisplacement* GetDisplacement() const { return m_displacement; }
  bool GetDirection() const { return m_direction; }

 private:
  Scodef2DDisplacement* m_displacement;
  BSplineSurface* m_base;
  bool m_direction;
};

}  // namespace ModlMath
}  // namespace Vorn
