// The variable offset distance of a law: the law curve's first coordinate,
// scaled into kernel units, over the spine's or the law curve's interval.

#include <algorithm>
#include <cmath>
#include <utility>

#include "curvefab/composite.h"
#include "foundry/errors.h"
#include "laws/modl_law_method.h"
#include "numerics/scale.h"
#include "reckon/bcurve_ops.h"
#include "reckon/curve.h"
#include "curves/offset/variable_distance_function.h"

namespace Vorn::ModlCurve {

namespace {

// Evaluates a law as a distance over one parameter: the x coordinate of a law curve times
// pxsfac[0]. An object either holds a law record with its spine and builds the law curve at the
// first evaluation, or holds just a law curve, built in the constructor or handed in.
// RemapArclength rewrites the record's parameters and works only in the first state while no law
// curve exists, so it has to run before value or evaluate. Which pointers Release frees depends on
// m_ownsLaw together with m_law.
constexpr double kRemapTol = 1e-10;
constexpr double kFailedDistance = 1e19;

[[noreturn]] void NoValidLaw(int line) { ERROR_raise(__FILE__, line, MODL_LAW_ERR_no_curve, " No valid law data! "); }

// A record that passes is kept whole, because RemapArclength may still have to rewrite its params;
// any other record is turned into a law curve in the constructor.
bool KeepsSpinePoints(const MODL_law_r_data* law) {
  return law->spine && law->type != 1 && law->type != 5 && law->type != 7 && law->n_points >= 1 && law->params &&
         law->values;
}

struct RemapCandidate {
  int member = -1;
  double start = 0.0;  // the member's own parameter to search from
};

// The composite parameter of the point's foot on one member, or false when
// the search fails.
bool ProjectOnMember(const csf::SmartCompositeCurve& composite, const RemapCandidate& c, const csf::Vector3d& p,
                     double* value, double* distance) {
  const csf::IParametricCurve* member = composite.Member(c.member);
  const csf::Interval own = member->GetInterval();
  // The affine guess can land just outside the member's own interval through rounding, so it is
  // clamped.
  const double start = std::min(std::max(c.start, own.Left()), own.Right());
  double u = start, d = kFailedDistance;
  if (!member->ComputeLocalClosestPoint(p, start, &u, &d)) return false;
  // The search is local and may end farther from p than where it began, so the start is taken when
  // it is nearer. A foot closer than kRemapTol needs no such comparison.
  if (d >= kRemapTol) {
    const csf::Vector3d q = member->Point(start);
    const double ds = std::sqrt((q.x - p.x) * (q.x - p.x) + (q.y - p.y) * (q.y - p.y) + (q.z - p.z) * (q.z - p.z));
    if (ds < d) {
      u = start;
      d = ds;
    }
  }
  *value = composite.ParameterOfMember(c.member, u);
  *distance = d;
  return true;
}

// The member's own parameter at composite parameter a, affinely.
double OwnAt(const csf::SmartCompositeCurve& composite, int i, double a) {
  const csf::Interval range = composite.MemberRange(i), own = composite.Member(i)->GetInterval();
  // A range of no length would divide by zero below. Otherwise, with a range of [2, 4] and an own
  // interval of [0, 10], a = 3 gives 0 + 1 / 2 * 10 = 5.
  if (!(range.Length() > 0.0)) return own.Left();
  return own.Left() + (a - range.Left()) / range.Length() * own.Length();
}

// Looks for the foot of p on the member that holds a and, when a lies on a joint, on the neighbour
// across it as well. The nearer foot wins, and the first member wins a tie.
double RemappedValue(const csf::SmartCompositeCurve& composite, double a, const csf::Vector3d& p) {
  const int n = composite.MemberCount();
  RemapCandidate first, second;
  for (int i = 0; i < n; ++i) {
    const csf::Interval range = composite.MemberRange(i);
    // With ranges [0, 4] and [4, 7] and a = 4, the first member is not skipped, since 4 + 1e-10 >
    // 4; the second one is then searched from its left end.
    if (range.Right() + kRemapTol <= a) continue;
    first = {i, OwnAt(composite, i, a)};
    if (std::fabs(a - range.Right()) <= kRemapTol && i + 1 < n)
      second = {i + 1, composite.Member(i + 1)->GetInterval().Left()};
    else if (std::fabs(a - range.Left()) <= kRemapTol && i > 0)
      second = {i - 1, composite.Member(i - 1)->GetInterval().Right()};
    break;
  }
  if (first.member < 0) return a;
  // A failed search keeps the parameter, as when no member is found.
  double v1 = a, d1 = kFailedDistance, v2 = a, d2 = kFailedDistance;
  const bool ok1 = ProjectOnMember(composite, first, p, &v1, &d1);
  const bool ok2 = second.member >= 0 && ProjectOnMember(composite, second, p, &v2, &d2);
  if (!ok1 && !ok2) return a;
  if (!ok2) return v1;
  if (!ok1) return v2;
  return d2 < d1 ? v2 : v1;
}

}  // namespace

// With ownsLaw set, a normal return means the record now belongs to this object or has already
// been freed. After an exception it still belongs to the caller.
VariableDistanceFunction::VariableDistanceFunction(MODL_law_r_data* law, bool ownsLaw, double distanceTolerance,
                                                   double angleTolerance)
    : m_ownsLaw(ownsLaw), m_distanceTolerance(distanceTolerance), m_angleTolerance(angleTolerance) {
  if (!law) NoValidLaw(__LINE__);
  m_law = law;
  if (KeepsSpinePoints(law)) {
    if (ownsLaw) {
      // An owned record gives up these two pointers at once, so the later MODL_law_rd_free no
      // longer finds them in it.
      law->param_exp = nullptr;
      law->equation_exp = nullptr;
    }
    m_spine = law->spine;
    return;
  }
  try {
    // GetLawFunctions reads m_law, so the record is set before this call and dropped only after
    // it.
    GetLawFunctions();
  } catch (Error::Exception& e) {  // the caller keeps the law record when this fails: let go of it first
    m_law = nullptr;
    e.addSite(__FILE__, __LINE__, 0);
    throw;
  }
  if (ownsLaw) MODL_law_rd_free(law);
  m_law = nullptr;
  // From here on the flag stands for the law curve built above, which is this object's own even
  // when the record was borrowed.
  m_ownsLaw = true;
}

VariableDistanceFunction::VariableDistanceFunction(OZ_CURVE_struct_s* lawCurve, bool ownsCurve)
    : m_ownsLaw(ownsCurve) {
  if (!lawCurve) NoValidLaw(__LINE__);
  m_lawCurve = lawCurve;
}

VariableDistanceFunction::~VariableDistanceFunction() { Release(); }

// Without m_ownsLaw, a set m_law means that the record is borrowed but the curve was built from it
// here, so the curve alone is freed. With m_law null too, the curve itself was borrowed and is
// left alone.
void VariableDistanceFunction::Release() {
  if (m_ownsLaw) {
    MODL_law_rd_free(m_law);
    evcrvf(m_lawCurve);
  } else if (m_law) {
    evcrvf(m_lawCurve);
  }
  m_law = nullptr;
  m_lawCurve = nullptr;
  m_spine = nullptr;
}

// The source keeps neither pointers nor ownership, so its destructor has nothing to free.
VariableDistanceFunction::VariableDistanceFunction(VariableDistanceFunction&& other) noexcept
    : m_law(std::exchange(other.m_law, nullptr)),
      m_ownsLaw(std::exchange(other.m_ownsLaw, false)),
      m_distanceTolerance(other.m_distanceTolerance),
      m_angleTolerance(other.m_angleTolerance),
      m_spine(std::exchange(other.m_spine, nullptr)),
      m_lawCurve(std::exchange(other.m_lawCurve, nullptr)),
      m_remapped(other.m_remapped) {}

VariableDistanceFunction& VariableDistanceFunction::operator=(VariableDistanceFunction&& other) noexcept {
  // Release comes before the takeover, so a self-assignment would free the very data it is about
  // to move.
  if (this == &other) return *this;
  Release();
  m_law = std::exchange(other.m_law, nullptr);
  m_ownsLaw = std::exchange(other.m_ownsLaw, false);
  m_distanceTolerance = other.m_distanceTolerance;
  m_angleTolerance = other.m_angleTolerance;
  m_spine = std::exchange(other.m_spine, nullptr);
  m_lawCurve = std::exchange(other.m_lawCurve, nullptr);
  m_remapped = other.m_remapped;
  return *this;
}

OZ_CURVE_struct_s* VariableDistanceFunction::GetLawFunctions() const {
  if (m_lawCurve) return m_lawCurve;
  if (!m_law) NoValidLaw(__LINE__);
  int error = 0;
  const int id = MODL_law_rd_ini(m_law, &error);
  if (error != 0 || id == 0) NoValidLaw(__LINE__);
  const double tolerances[3] = {m_distanceTolerance, m_angleTolerance, 0.0};
  int status = 0;
  CurveRecord curve(MODL_law_get_law_cv(id, 2, tolerances, &status));
  // Only this law leaves the registry; others registered stay live.
  MODL_law_id_free(id);
  // The id has been given back before this check, so a failed build does not leave the law
  // registered.
  if (status != 0 || !curve) NoValidLaw(__LINE__);
  m_lawCurve = curve.release();
  return m_lawCurve;
}

double VariableDistanceFunction::value(double t) const {
  double p[3];
  if (evcrve(GetLawFunctions(), 0, t, p) != 0) NoValidLaw(__LINE__);
  return p[0] * pxsfac[0];
}

// An order outside 0 to 3 leaves out untouched. The overload below relies on this: its fresh
// vector stays empty and it returns without a result.
void VariableDistanceFunction::evaluate(double t, int order, csf::ContinuitySide, std::vector<double>& out) const {
  if (order < 0 || order > 3) return;
  if (order == 0) {
    out.assign(1, value(t));
    return;
  }
  // Room for the point and three derivatives of three coordinates each. Only x is used, at d[3 *
  // k]: order 2 reads d[0], d[3] and d[6].
  double d[12];
  if (evcrve(GetLawFunctions(), order, t, d) != 0) NoValidLaw(__LINE__);
  out.assign(static_cast<size_t>(order + 1), 0.0);
  for (int k = 0; k <= order; ++k) out[static_cast<size_t>(k)] = d[3 * k] * pxsfac[0];
}

void VariableDistanceFunction::point(double t, std::vector<double>& out) const { out.assign(1, value(t)); }

void VariableDistanceFunction::evaluate(int order, double t, csf::ContinuitySide side,
                                        std::vector<std::vector<double>>& out) const {
  std::vector<double> values;
  evaluate(t, order, side, values);
  if (values.empty()) return;
  out.assign(values.size(), std::vector<double>(1, 0.0));
  for (size_t k = 0; k < values.size(); ++k) out[k][0] = values[k];
}

double VariableDistanceFunction::startParameter() const {
  double lim[2] = {0.0, 0.0};
  // With a spine the law curve is not built here, so asking for the interval does not shut out a
  // later RemapArclength.
  evcrvp(m_spine ? m_spine : GetLawFunctions(), lim);
  return lim[0];
}

double VariableDistanceFunction::endParameter() const {
  double lim[2] = {0.0, 0.0};
  evcrvp(m_spine ? m_spine : GetLawFunctions(), lim);
  return lim[0] + (lim[1] - lim[0]);
}

bool VariableDistanceFunction::getDerivativeDiscontinuities(int order, std::vector<double>& out) const {
  out.clear();
  // The list is empty in both cases; only an order below 1 is reported with true.
  return order < 1;
}

bool VariableDistanceFunction::isClosed(int, bool) const {
  if (!m_spine) return false;
  // The check may replace the curve it is given: it works on a copy, so the
  // record's spine stays as it is.
  CurveRecord copy(ev_copy_curve(m_spine));
  if (!copy) return false;
  const double tolerances[3] = {m_distanceTolerance, m_angleTolerance, 0.0};
  int status = 0;
  return MODL_law_mk_g1_cv_per(copy.slot(), nullptr, tolerances, 40, &status) != 0;
}

void VariableDistanceFunction::RemapArclength(void* segments) {
  // Past this test m_spine is set, since a record outlives the constructor only when it has a
  // spine. The type of segments is not checked: it must point to a SmartCompositeCurve.
  if (m_remapped || m_lawCurve || !m_law || !segments) return;
  const auto& composite = *static_cast<const csf::SmartCompositeCurve*>(segments);
  for (int i = 0; i < m_law->n_points; ++i) {
    double p[3];
    if (evcrve(m_spine, 0, m_law->params[i], p) != 0) continue;
    const csf::Vector3d at(p[0] * pxsfac[0], p[1] * pxsfac[0], p[2] * pxsfac[0]);
    m_law->params[i] = RemappedValue(composite, m_law->params[i], at);
  }
  // The params are composite parameters now and no longer fit the spine, so a second run has to be
  // kept out.
  m_remapped = true;
}

}  // namespace Vorn::ModlCurve
