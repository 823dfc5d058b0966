// The along-spine evaluator and the on-path dimension builder.

#include "shapeutil/on_path.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "document/exp.h"
#include "document/es.h"
#include "foundry/memory.h"
#include "foundry/registration_kit.h"
#include "reckon/curve.h"
#include "reckon/entity.h"

namespace Vorn {

// Measures positions along a curve by arc length and expresses a location as a percentage of the
// path. The evaluator stores just the spine tag and fetches a fresh curve record in every query,
// so it keeps no curve data between calls. The builder turns an expression or a through point into
// a percentage, asking its evaluator for the foot of the point or the path's length. Objects are
// made by the factories through the object manager, which needs the class ids filled in by the
// registration at load.
int AlongSpineEvaluatorClassId = 0;
int OnPathDimBuilderClassId = 0;
int& AlongSpineEvaluator::ThisClassId = AlongSpineEvaluatorClassId;
int& OnPathDimBuilder::ThisClassId = OnPathDimBuilderClassId;

namespace {

// The curve record of a curve tag (none for 0), freed with its holder.
Vorn::CurveRecord CurveOf(tag_t curve) { return Vorn::CurveRecord(curve ? evcrvu(curve) : nullptr); }

}  // namespace

OM::Object* AlongSpineEvaluator::Create(void* memory, int memoryType, void* context) {
  return memory ? ::new (memory) AlongSpineEvaluator(memoryType, context) : nullptr;
}

// A missing curve and a failed query both give 0, so callers must treat 0 as not measurable before
// dividing by it.
double AlongSpineEvaluator::length() const {
  const Vorn::CurveRecord c = CurveOf(m_spine);
  double lim[2], l = 0;
  if (!c.get() || evcrvp(c.get(), lim) != 0 || ev_crv_length(c.get(), lim, &l) != 0) return 0.0;
  return l;
}

// Finds the closest point on the curve, then divides the length up to it by the total length. With
// 50 of 200 before the foot, t is 0.25.
int AlongSpineEvaluator::AskParameterOfPoint(const double point[3], double* t) const {
  const Vorn::CurveRecord c = CurveOf(m_spine);
  double lim[2], u = 0, foot[3], total = 0, part = 0;
  if (!c.get() || evcrvp(c.get(), lim) != 0 || EVC_ask_closest_point(c.get(), point, 0, &u, foot) != 0) return 1;
  // The partial length runs from the curve's start parameter to the foot, since the curve
  // parameter itself need not be proportional to length.
  const double to[2] = {lim[0], u};
  if (ev_crv_length(c.get(), lim, &total) != 0 || ev_crv_length(c.get(), to, &part) != 0 || !(total > 0)) return 1;
  *t = std::clamp(part / total, 0.0, 1.0);
  return 0;
}

int AlongSpineEvaluator::EvaluateAtPercent(double percent, double point[3]) const {
  const Vorn::CurveRecord c = CurveOf(m_spine);
  double lim[2];
  if (!c.get() || evcrvp(c.get(), lim) != 0) return 1;
  // A table relating parameter to arc length, needed to invert length into a parameter.
  EV_arclrepar_s rep{};
  if (ev_fill_arclrepar(c.get(), lim[0], lim[1] - lim[0], &rep) != 0) return 1;
  double u = lim[0], e[12];
  // The percentage is clamped first, so 150 gives the end of the path. For 25 percent of a total
  // of 80 the search is for length 20.
  const int rc = ev_cv_par_by_arcl(c.get(), &rep, std::clamp(percent, 0.0, 100.0) * 0.01 * rep.total, &u);
  // The table's arrays are freed before rc is tested so that a failed search does not leak them.
  SM_free(rep.params);
  SM_free(rep.lengths);
  if (rc != 0 || evcrve(c.get(), 0, u, e) != 0) return 1;
  std::copy_n(e, 3, point);
  return 0;
}

AlongSpineEvaluator* AlongSpineEvaluatorFactory::Create(tag_t spine) {
  auto* e = static_cast<AlongSpineEvaluator*>(OM_create_object(AlongSpineEvaluatorClassId));
  if (e) e->m_spine = spine;
  return e;
}

OM::Object* OnPathDimBuilder::Create(void* memory, int memoryType, void* context) {
  return memory ? ::new (memory) OnPathDimBuilder(memoryType, context) : nullptr;
}

// A through point with an evaluator takes precedence over the expression. If that measurement
// fails the result is 0, with no fallback to the expression.
double OnPathDimBuilder::GetValue() const {
  if (m_throughPoint && m_evaluator) {
    double p[3], t = 0;
    if (ES_ask_coordinates_of_point(m_throughPoint, p) == 0 && m_evaluator->AskParameterOfPoint(p, &t) == 0)
      return 100.0 * t;
    return 0.0;
  }
  const double v = m_exp ? EXP_ask_value_of_exp(m_exp) : 0.0;
  // In percent mode the value is returned as it is, without clamping.
  if (m_percent) return v;
  const double l = m_evaluator ? m_evaluator->length() : 0.0;
  // An arc length of 30 on a path of 120 gives 25. Without an evaluator or a positive length there
  // is nothing to relate it to.
  return l > 0 ? 100.0 * v / l : 0.0;
}

OnPathDimBuilder* OnPathDimBuilderFactory::New(EXP_expression* exp, tag_t path, bool owns_exp, bool percent,
                                               bool make_selection) {
  auto* b = static_cast<OnPathDimBuilder*>(OM_create_object(OnPathDimBuilderClassId));
  if (!b) return nullptr;
  b->m_exp = exp;
  b->m_path = path;
  b->m_ownsExp = owns_exp;
  b->m_percent = percent;
  b->m_makeSelection = make_selection;
  return b;
}

// Stays outside the unnamed namespace because both classes name it as a friend, which gives it
// access to their private Create and Size.
struct OnPathRegistration {
  OM::ClassRegistrant* registrants[2] = {};
  OnPathRegistration() {
    static const char* const schemaNames[] = {"SHAPEUTIL", "Vorn::SHAPEUTIL"};
    struct One {
      const char* name;
      int* id;
      unsigned number;
      const char* base;
      OM::CreateCallback create;
      OM::SizeCallback size;
    };
    const One classes[2] = {
        {"Vorn::AlongSpineEvaluator", &AlongSpineEvaluatorClassId, 0x80000001u, "Vorn::COMP_path_evaluator",
         &AlongSpineEvaluator::Create, &AlongSpineEvaluator::Size},
        {"Vorn::OnPathDimBuilder", &OnPathDimBuilderClassId, 0x80000002u, "Vorn::OM::MethodicObject",
         &OnPathDimBuilder::Create, &OnPathDimBuilder::Size},
    };
    for (int i = 0; i < 2; ++i)
      registrants[i] = OM::NewRegistrant(classes[i].name, 0u, nullptr, classes[i].id, classes[i].number,
                                         OM::ClassFlagTransient, 0u, nullptr, classes[i].base, schemaNames[1], 2u,
                                         schemaNames, 1u, classes[i].create, classes[i].size, nullptr, nullptr);
  }
  ~OnPathRegistration() {
    // Slots that were never filled are null and are skipped.
    for (OM::ClassRegistrant*& r : registrants)
      if (r) OM::ClassRegistrant::Destroy(r);
  }
};

namespace {
OnPathRegistration g_onPathRegistration;
}

}  // namespace Vorn
