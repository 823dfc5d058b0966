#pragma once
// Knot vectors: a degree, the full (flat) knot sequence and a periodicity:
// -1 for an open vector, else the continuity at the seam of a periodic one
// (whose wrapped poles are kept, so the sequence is an ordinary unclamped
// one). Accessors give back exactly what was given.

#include <cstddef>
#include <vector>

namespace Vorn {
namespace ModlMath {

class KnotVector {
 public:
  KnotVector() = default;
  KnotVector(int degree, const std::vector<double>& knots, int periodicity = -1);
  virtual ~KnotVector() = default;
  KnotVector(const KnotVector&) = default;
  KnotVector& operator=(const KnotVector&) = default;

  int getDegree() const { return m_degree; }
  int getPeriodicity() const { return m_periodicity; }
  bool isPeriodic() const { return m_periodicity >= 0; }
  // The parameter range: knot[degree] to knot[size - degree - 1].
  double getStartParameter() const;
  double getEndParameter() const;
  // Tolerance for knot comparisons, relative to the knot range.
  double getDefaultKnotTol() const;
  int getSize() const { return static_cast<int>(m_knots.size()); }
  double getKnot(int i) const { return m_knots.at(static_cast<size_t>(i)); }
  const std::vector<double>& getKnots() const { return m_knots; }
  // Number of spans of positive length within the range.
  int getPatchCount() const;
  void copyKnotVector(std::vector<double>& knots) const { knots = m_knots; }
  void setKnotVector(const std::vector<double>& knots) { m_knots = knots; }
  void updateKnotVector(int degree, const std::vector<double>& knots, int periodicity);
  // Maps the parameter range linearly onto [a, b] (a < b).
  void transformKnots(double a, double b);
  // Whether the vector has a defect selfCure repairs: knots out of order.
  bool hasCondition() const;
  void selfCure();
  // Distinct knots (within the knot tolerance) and their multiplicities.
  std::vector<double> getDistinctKnots() const;
  int getDistinctSize() const { return static_cast<int>(getDistinctKnots().size()); }
  int getMultiplicity(int distinct_index) const;
  // A usable vector: degree >= 1, at least 2 (degree + 1) knots, in order,
  // with a range of positive length.
  bool selfCheck() const;
  // A clamped sequence of a closed direction read as periodic: the knots
  // stay as they are (the clamped form already describes the surface, so
  // no pole moves) and the continuity at the seam is answered, at most
  // degree - 1; -1 for a sequence that is not clamped at both ends.
  int convertToPeriodic(int continuity, std::vector<double>& knots) const;
  // Parameter samples: each span of positive length gives its start knot
  // and count values evenly inside it, then the range's end closes the
  // list. count < 0 counts as 0.
  void getKnotSamples(int count, std::vector<double>& values) const;
  // Index i of the span [knot[i], knot[i + 1]) of t within the range; side 1
  // takes a knot as the end of the span before it.
  int FindSpan(double t, int side = 0) const;

 private:
  int m_degree = 0;
  std::vector<double> m_knots;
  int m_periodicity = -1;
};

class KnotVectorFactory {
 public:
  // From a record's knots and its 0/1 periodic flag: a periodic vector gets
  // the continuity of its seam (degree less the multiplicity there).
  static KnotVector* Create(int degree, const std::vector<double>& knots, int periodic);
};

}  // namespace ModlMath
}  // namespace Vorn
