// Displacement curves of shaped curves: constraints from the shaping record,
// one shape function per constraint, the scodef field over the base B-spline.

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "curves/shaping/procedural_displacement_curve_factory.h"
#include "reckon/bcurve_of_entity.h"
#include "reckon/curve_shaping_data.h"
#include "splinework/displacement.h"
#include "curves/fit/tq_curve_factory.h"

namespace Vorn::ModlCurve {

namespace {

using ModlMath::BSplineCurve;
using ModlMath::I1DShapeFunction;
using ModlMath::IsoDisplacementConstraint;

// Selects the shape functions given to the constraints. FirstPassShape handles every kind; Hybrid
// and CubicScodef then replace some shapes in a second pass that looks at neighbours and end
// continuities.
enum class DisplacementShapeKind { Bell, BlendOfEntity, BlendOfRecord, Linear, Hybrid, CubicScodef };

// In curve parameter from 0 to 1, not a distance. A point at 0.005 stands in for the start, while
// one at 0.02 leaves the start to be held by its own constraint.
constexpr double kNearEnd = 0.01;

// Fall-off shape value for an end continuity; false above 2 (no fall-off).
bool FalloffK(int continuity, double& k) {
  if (continuity > 2) return false;
  // -1 and 0 give 0, 1 gives 5 and 2 gives 7. For 3 and above k is not written and callers keep
  // the first-pass shape.
  k = continuity < 1 ? 0.0 : (continuity == 1 ? 5.0 : 7.0);
  return true;
}

// The constraints and shapes while they are built; frees whatever has not
// been handed to a field.
struct DisplacementParts {
  // The two vectors run in parallel: shapes[i] belongs to constraints[i]. Any reordering has to
  // move both.
  std::vector<IsoDisplacementConstraint*> constraints;
  std::vector<I1DShapeFunction*> shapes;
  ~DisplacementParts() {
    for (auto* c : constraints) delete c;
    for (auto* s : shapes) delete s;
  }
  // Replaces a shape and frees the old one. The slot must already exist, so this is usable only
  // after the first pass has filled the vector.
  void SetShape(size_t i, I1DShapeFunction* shape) {
    delete shapes[i];
    shapes[i] = shape;
  }
};

// Constraints of the record's points, then the fixed ends of an open curve
// without a point near them (their vectors hold target positions).
void AddShapingConstraints(const CurveShapingData& data, bool periodic, DisplacementParts& parts) {
  bool nearStart = false, nearEnd = false;
  for (const auto& p : data.m_points) {
    // For now the vector holds the target position. MakeDisplacementCurve later turns it into an
    // offset from the curve.
    const double target[3] = {p[1], p[2], p[3]};
    parts.constraints.push_back(new IsoDisplacementConstraint(p[0], target));
    if (std::fabs(p[0]) < kNearEnd) nearStart = true;
    if (std::fabs(p[0] - 1.0) < kNearEnd) nearEnd = true;
  }
  const BCURVE_DATA* base = data.GetBaseBCurve();
  // A periodic curve has no ends to hold, so only the points of the record constrain it.
  if (!base || periodic || base->periodic) return;
  // The valid range of a B-spline runs from knot order - 1 to knot num_poles. With order 4 and 6
  // poles that is knots[3] to knots[6].
  const double t0 = base->knots[base->order - 1], t1 = base->knots[base->num_poles];
  double end[3];
  // The ends get exactly 0.0 and 1.0 as parameters, which the equality test in HybridSecondPass
  // depends on.
  if (data.m_startContinuity != -1 && !nearStart && BCEV_evaluate(base, 0, t0, end) == 0)
    parts.constraints.push_back(new IsoDisplacementConstraint(0.0, end));
  if (data.m_endContinuity != -1 && !nearEnd && BCEV_evaluate(base, 0, t1, end) == 0)
    parts.constraints.push_back(new IsoDisplacementConstraint(1.0, end));
}

// Used for open curves as well; the flag alone decides whether the basis is periodic.
I1DShapeFunction* PeriodicBasis(double p, double w, bool periodic) {
  auto* s = new ModlMath::CubicUniformBsplineBasis(p, w);
  s->m_isPeriodic = periodic;
  return s;
}

// Gives a constraint its starting shape from its own parameter alone. On a periodic curve every
// kind ends up with the cubic uniform basis. Hybrid and CubicScodef use 1.0 in place of w, and
// BlendOfRecord does so on open curves only.
I1DShapeFunction* FirstPassShape(DisplacementShapeKind kind, double p, double w, bool periodic) {
  switch (kind) {
    case DisplacementShapeKind::Bell:
      return PeriodicBasis(p, w, periodic);
    case DisplacementShapeKind::BlendOfEntity:
      return periodic ? PeriodicBasis(p, w, true) : new ModlMath::BlendUsingCubicBsplineBasis(p, w);
    case DisplacementShapeKind::BlendOfRecord:
      return periodic ? PeriodicBasis(p, w, true) : new ModlMath::BlendUsingCubicBsplineBasis(p, 1.0);
    case DisplacementShapeKind::Linear:
      return periodic ? PeriodicBasis(p, w, true) : new ModlMath::LinearShape(p, w);
    case DisplacementShapeKind::Hybrid:
      return periodic ? PeriodicBasis(p, 1.0, true) : new ModlMath::BlendUsingCubicBsplineBasis(p, 1.0);
    case DisplacementShapeKind::CubicScodef:
      return PeriodicBasis(p, 1.0, periodic);
  }
  return nullptr;
}

ModlMath::Basic3DConcaveConvexFalloff* Falloff(double centre, double k, bool periodic) {
  auto* f = new ModlMath::Basic3DConcaveConvexFalloff(centre, 1.0, k);
  f->m_isPeriodic = periodic;
  return f;
}

void HybridSecondPass(const CurveShapingData& data, bool periodic, DisplacementParts& parts) {
  // The fixed ends were appended after the record's points, so sorting is needed before index 0
  // and 1 can be taken as start and end.
  ModlMath::SortConstraints(parts.constraints, parts.shapes);
  const int s = data.m_startContinuity, e = data.m_endContinuity;
  const size_t n = parts.constraints.size();
  double k = 0.0;
  // This case needs the two constraints to sit exactly on the ends. A point at 0.001 suppresses
  // the fixed start but fails this test, and the general case below applies.
  if (n == 2 && !periodic && parts.constraints[0]->GetParam() == 0.0 && parts.constraints[1]->GetParam() == 1.0) {
    // The fall-off leaving each end follows the continuity of the other end.
    if (FalloffK(s, k)) parts.SetShape(1, Falloff(1.0, k, false));
    if (FalloffK(e, k)) parts.SetShape(0, Falloff(0.0, k, false));
    return;
  }
  // With both continuities at -1, or on a periodic curve, the first-pass shapes stay.
  if ((s >= 0 || e >= 0) && !periodic) {
    for (size_t i = 0; i < n; ++i) {
      const double p = parts.constraints[i]->GetParam();
      // Each side reaches just to its own end: for p = 0.3 the widths are 0.3 towards the start
      // and 0.7 towards the end. Continuity 1 or more on a side selects the uniform basis there,
      // otherwise the blend. The cast gives both branches of the conditional one pointer type.
      I1DShapeFunction* a = s >= 1 ? static_cast<I1DShapeFunction*>(new ModlMath::CubicUniformBsplineBasis(p, p))
                                   : new ModlMath::BlendUsingCubicBsplineBasis(p, p);
      I1DShapeFunction* b = e >= 1
                                ? static_cast<I1DShapeFunction*>(new ModlMath::CubicUniformBsplineBasis(p, 1.0 - p))
                                : new ModlMath::BlendUsingCubicBsplineBasis(p, 1.0 - p);
      parts.SetShape(i, new ModlMath::HybridAsymmetricalShape(p, 1.0, a, b));
    }
  }
}

void CubicScodefSecondPass(const CurveShapingData& data, bool periodic, DisplacementParts& parts) {
  ModlMath::SortConstraints(parts.constraints, parts.shapes);
  const int s = data.m_startContinuity, e = data.m_endContinuity;
  const size_t n = parts.constraints.size();
  double k = 0.0;
  // Unlike the hybrid pass, any two constraints qualify, wherever they lie, and periodic curves
  // are included.
  if (n == 2) {
    const double p0 = parts.constraints[0]->GetParam(), p1 = parts.constraints[1]->GetParam();
    if (FalloffK(s, k)) parts.SetShape(1, Falloff(p1, k, periodic));
    if (FalloffK(e, k)) parts.SetShape(0, Falloff(p0, k, periodic));
    return;
  }
  if (s < 0 && e < 0) return;
  // Only inner constraints are replaced; the first and last keep their first-pass shape. The test
  // i + 1 < n also holds off n = 0, where n - 1 would wrap around.
  for (size_t i = 1; i + 1 < n; ++i) {
    const double p = parts.constraints[i]->GetParam();
    auto* basis = new ModlMath::CubicUniformBsplineBasis(p, 1.0);
    basis->m_isPeriodic = periodic;
    // The widths reach to the second neighbour on each side, or to the outermost constraint when
    // there is none. For parameters 0, 0.3, 0.6 and 1, the constraint at 0.3 gets 0.3 and 0.7, and
    // the one at 0.6 gets 0.6 and 0.4.
    basis->m_startWidth = p - parts.constraints[i >= 2 ? i - 2 : 0]->GetParam();
    basis->m_endWidth = parts.constraints[std::min(i + 2, n - 1)]->GetParam() - p;
    parts.SetShape(i, basis);
  }
}

// Builds constraints, gives each a shape, refines the shapes by kind, converts targets to offsets
// and joins everything with the curve. The caller owns the result. The second passes rely on all
// shapes being present, so this order matters.
ModlMath::ProceduralDisplacementCurve* MakeDisplacementCurve(const BCURVE_DATA* base, CurveShapingData* data,
                                                             double width, DisplacementShapeKind kind) {
  if (!data) ERROR_raise(__FILE__, __LINE__, CURVE_SHAPING_ERR_not_bcurve, "No shaping record.");
  const FFMBsplineCurveFactory ffm;
  // A null base and a failed conversion both leave curve empty, so one check covers the two.
  std::unique_ptr<BSplineCurve> curve(base ? ffm.CreateAbsBsplineCurve(base) : nullptr);
  if (!curve) ERROR_raise(__FILE__, __LINE__, CURVE_SHAPING_ERR_not_bcurve, "The curve is not a B-spline.");
  // A periodicity of -1 marks an open knot vector.
  const bool periodic = curve->getKnotVector().getPeriodicity() >= 0;

  DisplacementParts parts;
  AddShapingConstraints(*data, periodic, parts);
  for (auto* c : parts.constraints) parts.shapes.push_back(FirstPassShape(kind, c->GetParam(), width, periodic));
  if (kind == DisplacementShapeKind::Hybrid) HybridSecondPass(*data, periodic, parts);
  if (kind == DisplacementShapeKind::CubicScodef) CubicScodefSecondPass(*data, periodic, parts);
  // A lone constraint arises, for example, from one point at 0.5 with both continuities at -1, so
  // that no end is held.
  if (kind == DisplacementShapeKind::Linear && parts.constraints.size() == 1)
    parts.SetShape(0, new ModlMath::LinearTranslationShape());

  // The field reads its vectors when evaluated: targets become displacements now.
  const double u0 = curve->getKnotVector().getStartParameter(), u1 = curve->getKnotVector().getEndParameter();
  std::vector<std::vector<double>> at;
  for (auto* c : parts.constraints) {
    // Constraint parameters run from 0 to 1 and are mapped onto the knot range: 0.25 on a range of
    // 2 to 6 is evaluated at 3.
    if (!curve->evaluate(0, u0 + c->GetParam() * (u1 - u0), 0, at))
      ERROR_raise(__FILE__, __LINE__, CURVE_SHAPING_ERR_not_bcurve, "The curve cannot be evaluated.");
    const double* target = c->GetDisplacementVec();
    // With the curve at (1, 2, 0) and a target of (1, 5, 0), the offset is (0, 3, 0). A fixed end
    // comes out at about zero when base is the same curve as the record's, which is what holds it.
    const double d[3] = {target[0] - at[0][0], target[1] - at[0][1], target[2] - at[0][2]};
    c->SetDisplacementVec(d);
  }
  auto* field = new ModlMath::Scodef1DDisplacement(parts.constraints, parts.shapes);
  // The field now has the constraints and shapes. Clearing the vectors keeps the destructor of
  // parts from deleting them as well.
  parts.constraints.clear();
  parts.shapes.clear();
  auto* result = new ModlMath::ProceduralDisplacementCurve(field, curve.release());
  if (kind == DisplacementShapeKind::Hybrid || kind == DisplacementShapeKind::CubicScodef) result->SetGlobal(true);
  return result;
}

// The line comes from the public method, so the site passed on is that of the entry point and not
// of this shared helper.
ModlMath::ProceduralDisplacementCurve* DisplacementOfRecord(const BCURVE_DATA* base, CurveShapingData* data,
                                                            double width, DisplacementShapeKind kind, int line) {
  return Error::with_site(__FILE__, line, [&] { return MakeDisplacementCurve(base, data, width, kind); });
}

ModlMath::ProceduralDisplacementCurve* DisplacementOfEntity(unsigned curve, CurveShapingData* data, double width,
                                                            DisplacementShapeKind kind, int line) {
  // The B-curve fetched for the entity is released through ev0952 when this function ends, also on
  // an error. Tag 0 gives a null base, which MakeDisplacementCurve reports.
  std::unique_ptr<BCURVE_DATA, void (*)(BCURVE_DATA*)> base(curve ? ev091u(curve) : nullptr, ev0952);
  return DisplacementOfRecord(base.get(), data, width, kind, line);
}

}  // namespace

ModlMath::ProceduralDisplacementCurve* ProceduralDisplacementCurveFactory::GetBellShapedCurve(unsigned curve,
                                                                                              CurveShapingData* data,
                                                                                              double width) {
  return DisplacementOfEntity(curve, data, width, DisplacementShapeKind::Bell, __LINE__);
}

// The base stays with the caller; nothing on this path releases it, unlike the overload that takes
// an entity.
ModlMath::ProceduralDisplacementCurve* ProceduralDisplacementCurveFactory::GetBellShapedCurve(BCURVE_DATA* base,
                                                                                              CurveShapingData* data,
                                                                                              double width) {
  return DisplacementOfRecord(base, data, width, DisplacementShapeKind::Bell, __LINE__);
}

// Uses width on open and periodic curves alike.
ModlMath::ProceduralDisplacementCurve* ProceduralDisplacementCurveFactory::GetBlendCurve(unsigned curve,
                                                                                         CurveShapingData* data,
                                                                                         double width) {
  return DisplacementOfEntity(curve, data, width, DisplacementShapeKind::BlendOfEntity, __LINE__);
}

// Differs from the entity overload: width takes effect only on a periodic curve, and an open one
// uses 1.0.
ModlMath::ProceduralDisplacementCurve* ProceduralDisplacementCurveFactory::GetBlendCurve(BCURVE_DATA* base,
                                                                                         CurveShapingData* data,
                                                                                         double width) {
  return DisplacementOfRecord(base, data, width, DisplacementShapeKind::BlendOfRecord, __LINE__);
}

ModlMath::ProceduralDisplacementCurve* ProceduralDisplacementCurveFactory::GetLinearCurve(BCURVE_DATA* base,
                                                                                          CurveShapingData* data,
                                                                                          double width) {
  return DisplacementOfRecord(base, data, width, DisplacementShapeKind::Linear, __LINE__);
}

// The width argument is ignored; the shapes are built with 1.0 or with widths worked out from the
// constraint parameters.
ModlMath::ProceduralDisplacementCurve* ProceduralDisplacementCurveFactory::GetHybridCurve(BCURVE_DATA* base,
                                                                                          CurveShapingData* data,
                                                                                          double) {
  return DisplacementOfRecord(base, data, 1.0, DisplacementShapeKind::Hybrid, __LINE__);
}

// Width is ignored here too, since the second pass takes its widths from the spacing of the
// constraints.
ModlMath::ProceduralDisplacementCurve* ProceduralDisplacementCurveFactory::GetCubicScodefCurve(BCURVE_DATA* base,
                                                                                               CurveShapingData* data,
                                                                                               double) {
  return DisplacementOfRecord(base, data, 1.0, DisplacementShapeKind::CubicScodef, __LINE__);
}

}  // namespace Vorn::ModlCurve
