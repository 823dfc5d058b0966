// Procedural displacement surfaces: a base B-surface deformed by
// displacement curves, with the fall-off shapes of the bell, blend and
// hybrid variants.

#include "surfaces/math/ModlSurface_ProceduralDisplacementSurfaceFactory.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>

#include "foundry/errors.h"
#include "splinework/displacement.h"
#include "splinework/surface.h"
#include "surfaces/math/ModlSurface_SurfaceFactories.h"

namespace Vorn::ModlSurface {

namespace {

// Builds displacement surfaces by pairing each displacement curve with a parameter and a shape
// function that sets how its effect falls off across the base. The three public methods follow one
// path: check the counts, convert the base record, make one shape per curve, then let Assemble
// join everything. They differ in how the shapes are chosen, from one fixed kind to a choice by
// periodicity, position and end conditions. Until Assemble takes them over, a ShapeHolder owns the
// shapes and a unique_ptr the base, so a raised error frees both.
constexpr int kFactoryFailed = 670156;

using ShapeList = std::vector<ModlMath::I1DShapeFunction*>;

// The base as a math-library surface; raises when it cannot be made.
std::unique_ptr<ModlMath::BSplineSurface> DisplacedBase(BSURF_DATA* base) {
  // A null record comes back from the factory as a null surface, so it ends in the error below as
  // well.
  std::unique_ptr<ModlMath::BSplineSurface> surface(FFMBsplineSurfaceFactory().CreateAbsBsplineSurface(base));
  if (!surface)
    ERROR_raise(__FILE__, __LINE__, kFactoryFailed, "Procedural Surface Factory: BSplineSurface creation failed");
  return surface;
}

// Curves, parameters and shapes are matched by index from here on, so a shorter parameter list
// would be read past its end. The callers check this before they build anything.
void ExpectMatchingCounts(size_t curves, size_t parameters) {
  if (curves != parameters)
    ERROR_raise(__FILE__, __LINE__, kFactoryFailed,
                "Procedural Surface Factory: %zu displacement curves for %zu parameters", curves, parameters);
}

// The periodicity of the direction across the curves.
int Across(const ModlMath::BSplineSurface& s, bool v) {
  // The knot vectors report -1 for a direction that does not wrap and zero or more for one that
  // does.
  return v ? s.getVKnotVector().getPeriodicity() : s.getUKnotVector().getPeriodicity();
}

// Joins the parts into a field and then into the surface, which the caller receives as a raw
// pointer. The lists must have the same length and order, since entry i of each describes the same
// curve.
ModlMath::ProceduralDisplacementSurface* Assemble(std::unique_ptr<ModlMath::BSplineSurface> base,
                                                  const std::vector<ModlMath::ProceduralDisplacementCurve*>& curves,
                                                  const std::vector<double>& parameters, ShapeList& shapes,
                                                  bool direction) {
  std::vector<ModlMath::I1DDisplacement*> displacements;
  // A null curve keeps its place as a null displacement; leaving it out would shift all later
  // entries against their parameters and shapes.
  for (ModlMath::ProceduralDisplacementCurve* c : curves) displacements.push_back(c ? c->GetDisplacement() : nullptr);
  auto* field = new ModlMath::Scodef2DDisplacement(displacements, parameters, shapes);
  // The field has the shapes now. Emptying the caller's list keeps its ShapeHolder from deleting
  // them a second time.
  shapes.clear();
  return new ModlMath::ProceduralDisplacementSurface(field, base.release(), direction);
}

// Frees the shapes made so far when a step raises.
struct ShapeHolder {
  // Assemble empties this list on success, so the destructor then finds nothing to delete.
  ShapeList shapes;
  ShapeHolder() = default;
  // A copy would hold the same pointers and delete them twice.
  ShapeHolder(const ShapeHolder&) = delete;
  ShapeHolder& operator=(const ShapeHolder&) = delete;
  ~ShapeHolder() {
    for (ModlMath::I1DShapeFunction* s : shapes) delete s;
  }
};

}  // namespace

ProceduralDisplacementSurfaceFactory::~ProceduralDisplacementSurfaceFactory() = default;

// Gives every curve the same kind of shape, a uniform cubic B-spline set up with 0.0 and the
// width, so only the parameters passed to Assemble tell the curves apart.
ModlMath::ProceduralDisplacementSurface* ProceduralDisplacementSurfaceFactory::GetBellShapedProceduralSurface(
    BSURF_DATA* base, std::vector<ModlMath::ProceduralDisplacementCurve*>& curves,
    const std::vector<double>& parameters, double width, bool direction) const {
  ExpectMatchingCounts(curves.size(), parameters.size());
  std::unique_ptr<ModlMath::BSplineSurface> surface = DisplacedBase(base);
  const int periodicity = Across(*surface, direction);
  ShapeHolder held;
  for (size_t i = 0; i < curves.size(); ++i) {
    auto* shape = new ModlMath::CubicUniformBsplineBasis(0.0, width);
    // Each shape is told whether the direction wraps, which depends on the base's knots and not on
    // the curves.
    shape->m_isPeriodic = periodicity != -1;
    held.shapes.push_back(shape);
  }
  return Assemble(std::move(surface), curves, parameters, held.shapes, direction);
}

// Chooses each shape by position: the uniform spline throughout if the direction wraps, otherwise
// a concave-convex falloff at the two ends and a blend shape in between. Only the falloff uses
// boundaryShape.
ModlMath::ProceduralDisplacementSurface* ProceduralDisplacementSurfaceFactory::GetBlendProceduralSurface(
    BSURF_DATA* base, std::vector<ModlMath::ProceduralDisplacementCurve*>& curves,
    const std::vector<double>& parameters, double width, bool direction, double boundaryShape) const {
  ExpectMatchingCounts(curves.size(), parameters.size());
  std::unique_ptr<ModlMath::BSplineSurface> surface = DisplacedBase(base);
  // The other direction's knots from the two variants above.
  const int periodicity = Across(*surface, !direction);
  ShapeHolder held;
  for (size_t i = 0; i < curves.size(); ++i) {
    // The end test below is exact: 0.0 and 1.0 count as ends, while 1e-12 gets the interior blend
    // shape.
    const double p = parameters[i];
    ModlMath::I1DShapeFunction* shape = nullptr;
    if (periodicity >= 0)
      shape = new ModlMath::CubicUniformBsplineBasis(0.0, width);
    else if (p == 0.0 || p == 1.0)
      shape = new ModlMath::Basic3DConcaveConvexFalloff(p, width, boundaryShape);
    else
      shape = new ModlMath::BlendUsingCubicBsplineBasis(p, width);
    shape->m_isPeriodic = periodicity != -1;
    held.shapes.push_back(shape);
  }
  return Assemble(std::move(surface), curves, parameters, held.shapes, direction);
}

// Both vectors are changed for the caller too: they come back sorted by parameter, still matched
// to each other. A null shaping means a default-constructed set of conditions.
ModlMath::ProceduralDisplacementSurface* ProceduralDisplacementSurfaceFactory::GetHybridProceduralSurface(
    BSURF_DATA* base, std::vector<ModlMath::ProceduralDisplacementCurve*>& curves, std::vector<double>& parameters,
    double width, bool direction, SurfaceShapingData* shaping) const {
  (void)width;
  ExpectMatchingCounts(curves.size(), parameters.size());
  std::unique_ptr<ModlMath::BSplineSurface> surface = DisplacedBase(base);
  // Curves and parameters together by ascending parameter.
  std::vector<size_t> order(curves.size());
  std::iota(order.data(), order.data() + order.size(), size_t{0});
  // Equal parameters keep their input order through the index test, so the result is repeatable:
  // 0.7, 0.2, 0.7 gives the order 1, 0, 2.
  std::sort(order.data(), order.data() + order.size(), [&](size_t a, size_t b) {
    return parameters[a] < parameters[b] || (parameters[a] == parameters[b] && a < b);
  });
  std::vector<ModlMath::ProceduralDisplacementCurve*> sorted_curves;
  std::vector<double> sorted_parameters;
  // The sorted lists are built aside, because writing into curves or parameters here would
  // overwrite entries still to be read.
  for (size_t i : order) {
    sorted_curves.push_back(curves[i]);
    sorted_parameters.push_back(parameters[i]);
  }
  curves = sorted_curves;
  parameters = sorted_parameters;

  const SurfaceShapingData none;
  const SurfaceShapingData& conditions = shaping ? *shaping : none;
  const int periodicity = Across(*surface, direction);
  const int start = direction ? conditions.vStartCondition : conditions.uStartCondition;
  const int end = direction ? conditions.vEndCondition : conditions.uEndCondition;
  const size_t n = curves.size();
  bool all_boundary = true;
  // Parameters that went through arithmetic may miss 0 or 1 by rounding, so a margin of 1e-10 is
  // allowed.
  for (double p : parameters) all_boundary = all_boundary && (std::fabs(p) <= 1e-10 || std::fabs(p - 1) <= 1e-10);
  enum class Plan { First, Falloff, Hybrid };
  // A wrapping direction has no ends and takes the first plan. Otherwise one or two curves that
  // all sit on the ends use the falloff, and everything else the hybrid: parameters 0 and 1 give
  // Falloff, 0, 0.5 and 1 give Hybrid.
  const Plan plan = periodicity >= 0 ? Plan::First : n < 3 && all_boundary ? Plan::Falloff : Plan::Hybrid;
  if (plan == Plan::Falloff) {
    for (double p : parameters)
      if ((p < 1e-10 ? end : start) > 2)
        ERROR_raise(__FILE__, __LINE__, kFactoryFailed,
                    "Procedural Surface Factory: boundary condition above 2 at parameter %g", p);
  }
  ShapeHolder held;
  for (size_t i = 0; i < n; ++i) {
    const double p = parameters[i];
    ModlMath::I1DShapeFunction* shape = nullptr;
    if (plan == Plan::First) {
      const bool blend = periodicity == -1 && ((i == 0 && start <= 0) || (i == n - 1 && end <= 0));
      if (blend)
        shape = new ModlMath::BlendUsingCubicBsplineBasis(p, 1.0);
      else
        shape = new ModlMath::CubicUniformBsplineBasis(p, 1.0);
      shape->m_isPeriodic = periodicity != -1;
    } else if (plan == Plan::Falloff) {
      const int condition = p < 1e-10 ? end : start;
      // Conditions of 0 or less give 0.0, 1 gives 5.0 and 2 gives 7.5. Higher ones were refused
      // before any shape was made.
      const double value = condition <= 0 ? 0.0 : condition == 1 ? 5.0 : 7.5;
      shape = new ModlMath::Basic3DConcaveConvexFalloff(p, 1.0, value);
    } else {
      // The two halves get different widths, p on the low side and 1 - p on the high side: at p =
      // 0.3 they are 0.3 and 0.7. Each side's condition picks its kind of shape. The cast gives
      // both branches of the conditional a common pointer type.
      ModlMath::I1DShapeFunction* low = start > 0 ? static_cast<ModlMath::I1DShapeFunction*>(
                                                        new ModlMath::CubicUniformBsplineBasis(p, p))
                                                  : new ModlMath::BlendUsingCubicBsplineBasis(p, p);
      ModlMath::I1DShapeFunction* high = end > 0 ? static_cast<ModlMath::I1DShapeFunction*>(
                                                       new ModlMath::CubicUniformBsplineBasis(p, 1 - p))
                                                 : new ModlMath::BlendUsingCubicBsplineBasis(p, 1 - p);
      shape = new ModlMath::HybridAsymmetricalShape(p, 1.0, low, high);
    }
    held.shapes.push_back(shape);
  }
  return Assemble(std::move(surface), curves, parameters, held.shapes, direction);
}

}  // namespace Vorn::ModlSurface
