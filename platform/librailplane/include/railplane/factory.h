#pragma once
// The curve-system factory: composites over a section loop, rails and their
// mosaics of ribbons, plane and coordinate-system evaluators. Everything it
// makes belongs to the caller; what it is given is borrowed and must outlive
// the result.

#include <memory>
#include <utility>
#include <vector>

#include "curvefab/composite.h"
#include "docshape/partmodl.h"
#include "railplane/evaluators.h"
#include "railplane/ribbons.h"

namespace Vorn {
namespace PGS {

// The joints a loop's composite must meet: the loop's distance and angle tolerances.
class CompositeConstraintFromLoop : public csf::CompositeConstraint {
 public:
  explicit CompositeConstraintFromLoop(const PartModl::Loop& loop);
};

// A path curve over a section loop: which framework curve stands for which
// section output curve.
class Rail {
 public:
  Rail(const PartModl::Loop& loop, const csf::IParametricCurve& curve);
  const PartModl::Loop& GetLoop() const { return m_loop; }
  const csf::IParametricCurve& GetCurve() const { return m_curve; }
  // (member, output curve) in loop order; output 0 for a member of no
  // section curve. A closed curve whose window crosses its seam lists its
  // first curve again at the end.
  void GetSectionCurvePairs(std::vector<std::pair<const csf::IParametricCurve*, tag_t>>* pairs) const;
  // The faces of member i's section curve as rail parameters.
  std::vector<Ribbon::Span> SpansOfSide(bool left) const;

 private:
  const PartModl::Loop& m_loop;
  const csf::IParametricCurve& m_curve;
};

// The ribbons on the two sides of a rail.
class MosaicExtension {
 public:
  explicit MosaicExtension(const Rail& rail);
  // Null when the side has no face.
  const Ribbon* GetRibbonFromSide(bool left) const { return left ? m_left.get() : m_right.get(); }
  bool HasRibbons() const { return m_left || m_right; }

 private:
  std::unique_ptr<Ribbon> m_left, m_right;
};

class ICseFactory {
 public:
  static ICseFactory& Instance();

  // Composite over the loop's curves in loop order, borrowed from the loop;
  // an extensible composite when a window is given (has limits) or the loop
  // is closed. Raises 3680103 for a loop without curves.
  csf::SmartCompositeCurve* CreateSmartCompositeCurve(const PartModl::Loop& loop,
                                                      const csf::CompositeConstraint& constraint, bool arc_length,
                                                      const csf::Interval* window) const;
  // The composite run on over the extensions' domains (either may be null);
  // it borrows the composite's curves.
  csf::SmartCompositeCurve* CreateExtendedCompositeCurve(const csf::SmartCompositeCurve& composite,
                                                         const csf::IParametricCurve* start,
                                                         const csf::IParametricCurve* end) const;
  Rail* CreateRail(const PartModl::Loop& loop, const csf::IParametricCurve& curve) const;
  // Null for a rail without faces on either side.
  MosaicExtension* CreateMosaic(const Rail& rail) const;

  IPlaneEvaluator* CreateNormalToPath(const csf::IParametricCurve& curve) const;
  // Planes normal to a fixed vector; raises 3680002 for a zero vector.
  IPlaneEvaluator* CreateNormalToVector(const csf::IParametricCurve& curve, const csf::Vector3d& vector) const;
  // Planes that contain the vector: the normal is the tangent made
  // perpendicular to it.
  IPlaneEvaluator* CreateNormalToPlane(const csf::IParametricCurve& curve, const csf::Vector3d& vector) const;
  // Planes through the axis: the normal is axis x (C - point), on the side of the tangent.
  IPlaneEvaluator* CreateRevolve(const csf::IParametricCurve& curve, const csf::Vector3d& point,
                                 const csf::Vector3d& axis) const;
  // The arc-length form of a plane evaluator over a composite.
  IPlaneEvaluator* CreateReparam(const IPlaneEvaluator& planes, const csf::SmartCompositeCurve& curve) const;

  // Frames: x from a ribbon; a fixed x projected into each plane; or an x
  // axis at t0 carried along without twist (rotation-minimising). The last
  // flag of each: the frame starts from the given x as it is (true) or
  // from the plane's own arbitrary x when x lies along the normal (false).
  ICoordinateSystemEvaluator* CreateCoordinateSystemEvaluator(const IPlaneEvaluator& planes,
                                                              const RibbonAxisEvaluator& axes, bool flag) const;
  ICoordinateSystemEvaluator* CreateCoordinateSystemEvaluator(const IPlaneEvaluator& planes, const csf::Vector3d& x,
                                                              bool flag) const;
  ICoordinateSystemEvaluator* CreateCoordinateSystemEvaluator(const IPlaneEvaluator& planes,
                                                              const PartModl::Section& section,
                                                              const csf::Vector3d& x, double t0, bool flag) const;
};

}  // namespace PGS
}  // namespace Vorn
