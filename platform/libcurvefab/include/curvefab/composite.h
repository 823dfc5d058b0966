#pragma once
// Composite curves: members joined end to start into one curve on [0, 1]
// (or another domain), optionally parameterised by arc length; extensible
// composites with a window on that range, which run beyond the ends on the
// end tangents or wrap around a closed curve; and curves scaled by a factor.

#include <vector>

#include "curvefab/curve.h"

namespace csf {

// What the joints of a composite must meet: distance and angle (radians)
// tolerances; type 1: position continuity required, tangent gaps allowed.
struct CompositeConstraint {
  double distance = 1e-8;
  double angle = 0.0087266462599716477;
  int type = 1;
};

class SmartCompositeCurve : public IParametricCurve {
 public:
  // Members in order, each running along the composite. owns: the composite
  // deletes them. Piece i of the domain is proportional to member i's
  // length. arc_length: the parameter is proportional to arc length;
  // otherwise each piece maps affinely onto its member's own domain. Raises
  // 3680007 without members and 3680001 when the total length is zero.
  SmartCompositeCurve(std::vector<const IParametricCurve*> members, bool owns, const CompositeConstraint& constraint,
                      bool arc_length);
  ~SmartCompositeCurve() override;
  SmartCompositeCurve(const SmartCompositeCurve&) = delete;
  SmartCompositeCurve& operator=(const SmartCompositeCurve&) = delete;

  // Affine re-mapping of the whole composite (default [0, 1]).
  void SetParameterDomain(double start, double end);
  Interval GetInterval() const override { return m_domain; }
  void Evaluate(double t, int order, ContinuitySide side, Vector3d* out) const override;
  bool IsClosed(double distance = -1.0) const override;
  double Length(const Interval& range) const override;
  int KernelTag() const override { return m_kernelTag; }

  // Length of the members, without extensions.
  double TotalLength() const { return m_total; }
  bool IsArcLength() const { return m_arcLength; }
  const CompositeConstraint& Constraint() const { return m_constraint; }
  int MemberCount() const { return static_cast<int>(m_members.size()); }
  const IParametricCurve* Member(int i) const { return m_members[i].curve; }
  // Piece of the composite's natural domain that member i covers.
  Interval MemberRange(int i) const;
  // The composite parameter at which member i is at its own parameter.
  double ParameterOfMember(int i, double own) const;
  // The member that answers at t (side decides at a joint) and its own parameter.
  const IParametricCurve* GetMemberAt(double t, ContinuitySide side, double* own) const;
  int MemberIndexAt(double t, ContinuitySide side) const;
  // The piece of a member given by pointer; false for a curve that is not one.
  bool MapMemberToComposite(const IParametricCurve* member, Interval* range) const;
  // Arc length from the domain start to t, and its inverse (within the natural domain).
  double ArcLengthAt(double t) const;
  double ParameterAtArcLength(double s) const;

  // One kernel B-curve through the composite (made once, deleted with it);
  // 0 when the kernel refuses it.
  int getKernvexCurveTag() const;

 protected:
  // The natural curve at t (extrapolated on the end members outside the domain).
  void EvaluateNatural(double t, int order, ContinuitySide side, Vector3d* out) const;

 private:
  struct Piece {
    const IParametricCurve* curve = nullptr;
    Interval own;
    double length = 0.0;
    double start = 0.0;  // arc length before the member
    bool uniform = false;
    std::vector<double> u, s;  // arc-length table of a non-uniform member
  };
  double OwnAtLength(const Piece& m, double s) const;
  double LengthAtOwn(const Piece& m, double u) const;

  std::vector<Piece> m_members;
  bool m_owns;
  CompositeConstraint m_constraint;
  bool m_arcLength;
  double m_total = 0.0;
  Interval m_domain{0.0, 1.0};
  mutable int m_kernelTag = 0;
};

// A composite with a window [lo, hi] on its natural range [0, 1]. An open
// curve runs beyond 0 and 1 along its end tangents (at the composite's own
// speed, so t = -0.1 lies a tenth of the length before the start); a closed
// one repeats periodically. The domain is the window.
class ExtensibleCompositeCurve : public SmartCompositeCurve {
 public:
  ExtensibleCompositeCurve(std::vector<const IParametricCurve*> members, bool owns,
                           const CompositeConstraint& constraint, bool arc_length, const Interval& window,
                           bool has_limits);

  Interval GetInterval() const override { return m_window; }
  void Evaluate(double t, int order, ContinuitySide side, Vector3d* out) const override;
  // Closed when the natural curve is and the window is one whole period.
  bool IsClosed(double distance = -1.0) const override;
  bool IsPeriodic() const { return m_periodic; }

  bool HasLimits() const { return m_hasLimits; }
  // The window cuts the curve short at one end or both.
  bool HasReduction() const;
  // A closed curve whose window runs across its seam (an integer inside it).
  bool IsAcrossSeam() const;
  void SetWindow(const Interval& window) { m_window = window; }

  double FromNonPeriodicToPeriodic(double t) const;
  // t shifted by whole periods of u into l: the smallest shifted value at or
  // above l's left end (it may lie beyond l's right end).
  static double FromNonPeriodicToPeriodic(double t, const Interval& u, const Interval& l);
  // t taken back into u by whole periods; a value inside u stays.
  static double FromPeriodicToNonPeriodic(double t, const Interval& u, ContinuitySide side);

 private:
  Interval m_window;
  bool m_hasLimits;
  bool m_periodic;
};

// Points and derivatives of another curve times a factor (kernel to part
// units); owns: the scaled curve is deleted with it.
class ScaledCurve : public IParametricCurve {
 public:
  ScaledCurve(const IParametricCurve* curve, double factor, bool owns);
  ~ScaledCurve() override;
  ScaledCurve(const ScaledCurve&) = delete;
  ScaledCurve& operator=(const ScaledCurve&) = delete;
  Interval GetInterval() const override { return m_curve->GetInterval(); }
  void Evaluate(double t, int order, ContinuitySide side, Vector3d* out) const override;
  bool IsClosed(double distance = -1.0) const override;
  double Length(const Interval& range) const override { return m_factor * m_curve->Length(range); }
  double Factor() const { return m_factor; }
  const IParametricCurve* Curve() const { return m_curve; }

 private:
  const IParametricCurve* m_curve;
  double m_factor;
  bool m_owns;
};

}  // namespace csf
