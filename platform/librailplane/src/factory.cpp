// The curve-system factory, composite constraints, rails and mosaics.

#include <algorithm>

#include "foundry/errors.h"
#include "planes_internal.h"
#include "railplane/errors.h"
#include "railplane/factory.h"

namespace Vorn {
namespace PGS {

namespace {

// Builds composites from a section loop's curves and later traces them back to that loop. A
// composite receives the loop's own curve pointers, and Rail finds a member's output tag and faces
// by comparing those pointers, so a rail needs the same loop its composite was made from. The face
// spans then pass through MosaicExtension into at most one ribbon per side. The remaining creators
// wrap a curve or plane evaluator in a new object, some after testing their vector.
std::vector<const csf::IParametricCurve*> LoopCurves(const PartModl::Loop& loop) {
  std::vector<const csf::IParametricCurve*> curves;
  for (int i = 0; i < loop.Count(); ++i) curves.push_back(loop.Curve(i).curve.get());
  return curves;
}

// Handing on the same pointers, not copies, lets a Rail over the extended composite still match
// its members to the loop.
std::vector<const csf::IParametricCurve*> Members(const csf::SmartCompositeCurve& c) {
  std::vector<const csf::IParametricCurve*> curves;
  for (int i = 0; i < c.MemberCount(); ++i) curves.push_back(c.Member(i));
  return curves;
}

}  // namespace

CompositeConstraintFromLoop::CompositeConstraintFromLoop(const PartModl::Loop& loop) {
  // A tolerance of zero or less counts as not set and leaves the base class's value.
  if (loop.DistanceTolerance() > 0.0) distance = loop.DistanceTolerance();
  if (loop.AngleTolerance() > 0.0) angle = loop.AngleTolerance();
  type = 1;
}

Rail::Rail(const PartModl::Loop& loop, const csf::IParametricCurve& curve) : m_loop(loop), m_curve(curve) {}

void Rail::GetSectionCurvePairs(std::vector<std::pair<const csf::IParametricCurve*, tag_t>>* pairs) const {
  pairs->clear();
  const auto* c = dynamic_cast<const csf::SmartCompositeCurve*>(&m_curve);
  if (!c) {
    // With no members to match, the curve gets an output only when the loop has a single curve;
    // with several the choice is open and it gets 0.
    pairs->emplace_back(&m_curve, m_loop.Count() == 1 ? m_loop.Curve(0).output : 0);
    return;
  }
  for (int i = 0; i < c->MemberCount(); ++i) {
    tag_t output = 0;
    for (int j = 0; j < m_loop.Count(); ++j)
      if (m_loop.Curve(j).curve.get() == c->Member(i)) output = m_loop.Curve(j).output;
    pairs->emplace_back(c->Member(i), output);
  }
  const auto* e = dynamic_cast<const csf::ExtensibleCompositeCurve*>(c);
  // Members A, B, C with a window across the seam give A, B, C, A.
  if (e && e->IsAcrossSeam() && !pairs->empty()) pairs->push_back(pairs->front());
}

std::vector<Ribbon::Span> Rail::SpansOfSide(bool left) const {
  std::vector<Ribbon::Span> spans;
  const auto* c = dynamic_cast<const csf::SmartCompositeCurve*>(&m_curve);
  if (!c) return spans;
  for (int i = 0; i < c->MemberCount(); ++i)
    for (int j = 0; j < m_loop.Count(); ++j) {
      const PartModl::SectionCurve& sc = m_loop.Curve(j);
      if (sc.curve.get() != c->Member(i)) continue;
      for (const PartModl::FaceSpan& f : sc.faces) {
        // Face limits are in the curve's own parameter and are mapped to the rail's. A member
        // running backwards maps them in falling order, say 0.9 and 0.6; the swap restores from
        // below to.
        double a = c->ParameterOfMember(i, f.from), b = c->ParameterOfMember(i, f.to);
        if (a > b) std::swap(a, b);
        spans.push_back({a, b, left ? f.left : f.right});
      }
    }
  std::sort(spans.begin(), spans.end(), [](const Ribbon::Span& x, const Ribbon::Span& y) { return x.from < y.from; });
  return spans;
}

MosaicExtension::MosaicExtension(const Rail& rail) {
  for (bool left : {true, false}) {
    std::vector<Ribbon::Span> spans = rail.SpansOfSide(left);
    // True for a side without stretches as well. One real face is enough for a ribbon, and
    // stretches of face 0 then stay in it as gaps. The ribbon refers to the curve, not to the
    // Rail, so the Rail may be deleted before the mosaic.
    if (std::none_of(spans.begin(), spans.end(), [](const Ribbon::Span& s) { return s.face != 0; })) continue;
    (left ? m_left : m_right) = std::make_unique<Ribbon>(rail.GetCurve(), left, std::move(spans));
  }
}

ICseFactory& ICseFactory::Instance() {
  static ICseFactory factory;
  return factory;
}

csf::SmartCompositeCurve* ICseFactory::CreateSmartCompositeCurve(const PartModl::Loop& loop,
                                                                 const csf::CompositeConstraint& constraint,
                                                                 bool arc_length, const csf::Interval* window) const {
  if (loop.Count() == 0) ERROR_raise(__FILE__, __LINE__, PGS_ERR_no_loop, "path loop without curves");
  // A closed loop without a window gets 0 to 1, and the last argument tells this from a caller's
  // own window of 0 to 1.
  if (window || loop.IsClosed())
    return new csf::ExtensibleCompositeCurve(LoopCurves(loop), false, constraint, arc_length,
                                             window ? *window : csf::Interval(0.0, 1.0), window != nullptr);
  return new csf::SmartCompositeCurve(LoopCurves(loop), false, constraint, arc_length);
}

csf::SmartCompositeCurve* ICseFactory::CreateExtendedCompositeCurve(const csf::SmartCompositeCurve& composite,
                                                                    const csf::IParametricCurve* start,
                                                                    const csf::IParametricCurve* end) const {
  // A missing extension leaves its end at 0 or 1: a start over -0.5 to 0 and no end give the
  // window -0.5 to 1. Only the domains are read, so the extension curves need not outlive the
  // call.
  const csf::Interval window(start ? start->GetInterval().Left() : 0.0, end ? end->GetInterval().Right() : 1.0);
  return new csf::ExtensibleCompositeCurve(Members(composite), false, composite.Constraint(), composite.IsArcLength(),
                                           window, true);
}

Rail* ICseFactory::CreateRail(const PartModl::Loop& loop, const csf::IParametricCurve& curve) const {
  return new Rail(loop, curve);
}

MosaicExtension* ICseFactory::CreateMosaic(const Rail& rail) const {
  auto mosaic = std::make_unique<MosaicExtension>(rail);
  return mosaic->HasRibbons() ? mosaic.release() : nullptr;
}

IPlaneEvaluator* ICseFactory::CreateNormalToPath(const csf::IParametricCurve& curve) const {
  return new NormalToPath(curve);
}

IPlaneEvaluator* ICseFactory::CreateNormalToVector(const csf::IParametricCurve& curve,
                                                   const csf::Vector3d& vector) const {
  return new NormalToVector(curve, vector);
}

IPlaneEvaluator* ICseFactory::CreateNormalToPlane(const csf::IParametricCurve& curve,
                                                  const csf::Vector3d& vector) const {
  // Written as a negated comparison so that a vector with a NaN component is refused too.
  if (!(vector.Length() > 0.0)) ERROR_raise(__FILE__, __LINE__, PGS_ERR_no_plane, "plane vector of zero length");
  return new NormalToPlane(curve, vector);
}

IPlaneEvaluator* ICseFactory::CreateRevolve(const csf::IParametricCurve& curve, const csf::Vector3d& point,
                                            const csf::Vector3d& axis) const {
  if (!(axis.Length() > 0.0)) ERROR_raise(__FILE__, __LINE__, PGS_ERR_no_plane, "revolve axis of zero length");
  return new Revolve(curve, point, axis);
}

IPlaneEvaluator* ICseFactory::CreateReparam(const IPlaneEvaluator& planes, const csf::SmartCompositeCurve& curve) const {
  return new PlaneEvaluatorReparam(planes, curve);
}

ICoordinateSystemEvaluator* ICseFactory::CreateCoordinateSystemEvaluator(const IPlaneEvaluator& planes,
                                                                         const RibbonAxisEvaluator& axes, bool) const {
  return new RibbonFrame(planes, axes);
}

ICoordinateSystemEvaluator* ICseFactory::CreateCoordinateSystemEvaluator(const IPlaneEvaluator& planes,
                                                                         const csf::Vector3d& x, bool) const {
  return new FixedXFrame(planes, x);
}

ICoordinateSystemEvaluator* ICseFactory::CreateCoordinateSystemEvaluator(const IPlaneEvaluator& planes,
                                                                         const PartModl::Section&,
                                                                         const csf::Vector3d& x, double t0,
                                                                         bool flag) const {
  // The constructor already evaluates the planes at its samples, so a bad start axis is raised
  // here and not at the first Evaluate.
  return new PropagatedFrame(planes, x, t0, flag);
}

}  // namespace PGS
}  // namespace Vorn
