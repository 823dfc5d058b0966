// The path composite curve: one curve on [0, 1] over the first loop of a
// section, with an optional window, periodic mapping on a closed path, part
// units through a scaled view and an evaluator record for C code.

#include <algorithm>
#include <cmath>

#include "curvefab/tolerances.h"
#include "datums/datum_path.h"
#include "docshape/section.h"
#include "document/part.h"
#include "foundry/errors.h"
#include "foundry/services.h"
#include "numerics/scale.h"
#include "datums/common/datum_class_test.h"
#include "datums/path/path_internal.h"
#include "railplane/factory.h"
#include "reckon/curve.h"
#include "vorn/PDATUM_smart_composite.h"

namespace path_detail {

KernelFactors FactorsOf(const Vorn::SC_section* section) {
  KernelFactors f;
  const tag_t part = section ? PART_ask_part_of_object(OM_ask_object_tag(section)) : 0;
  if (part) PART_ask_kv_scale_factors(part, &f.to_part, &f.to_kernel);
  return f;
}

bool TraceOn(const char* flag) { return MACH__checking_level > 0 && RDEBUG_ask_flag(flag, 0) != 0; }

}  // namespace path_detail

namespace Vorn {

using path_detail::Cached;
using path_detail::SetCache;

namespace {

bool IsPeriodic(const csf::IParametricCurve* curve) {
  const auto* e = dynamic_cast<const csf::ExtensibleCompositeCurve*>(curve);
  return e ? e->IsPeriodic() : curve && curve->IsClosed();
}

// The record's callback: point and first derivative of the scaled curve.
void EvaluateScaled(void* curve, const double* t, void*, int order, double point[3], double derivative[3]) {
  if (order < 0) return;
  csf::Vector3d e[2];
  static_cast<const csf::IParametricCurve*>(curve)->Evaluate(*t, std::min(order, 1), csf::CONTINUITY_SIDE_NONE, e);
  e[0].CopyTo(point);
  if (order > 0) e[1].CopyTo(derivative);
}

}  // namespace

void PDATUM_smart_composite::init_from_section(SC_section* section) {
  OM_set_pointer(this, the_sectionAttId, section);
  CSF_init_tolerances();
}

SC_section* PDATUM_smart_composite::get_sc_section() { return datum_class::as_kind<SC_section>(the_section); }

void PDATUM_smart_composite::set_section(SC_section* section) {
  invalidate();
  OM_set_pointer(this, the_sectionAttId, section);
}

void PDATUM_smart_composite::set_arc_length_reparam_option(bool option) {
  OM_set_logical(this, the_arc_length_reparam_optionAttId, option);
}

void PDATUM_smart_composite::set_limits(double front_percent, double back_percent) {
  OM_set_logical(this, has_limitsAttId, true);
  OM_set_real(this, limit_front_percentAttId, front_percent);
  OM_set_real(this, limit_back_percentAttId, back_percent);
  invalidate();
}

void PDATUM_smart_composite::reset_limits() {
  if (!has_limits) return;
  OM_set_logical(this, has_limitsAttId, false);
  invalidate();
}

void* PDATUM_smart_composite::get_section() {
  if (!the_section_cpp && the_section)
    SetCache(this, the_section_cpp, new PartModl::Section(get_sc_section()));
  return the_section_cpp;
}

void* PDATUM_smart_composite::get_curve_cpp() {
  if (the_curve_cpp) return the_curve_cpp;
  const auto* section = static_cast<const PartModl::Section*>(get_section());
  if (!section || section->LoopCount() == 0 || section->GetLoop(0).Count() == 0)
    ERROR_raise(__FILE__, __LINE__, PDATUM_ERR_empty_path, "the path section is empty");
  const PartModl::Loop& loop = section->GetLoop(0);
  const PGS::CompositeConstraintFromLoop constraint(loop);
  const csf::Interval window(limit_front_percent * 0.01, limit_back_percent * 0.01);
  csf::SmartCompositeCurve* curve = PGS::ICseFactory::Instance().CreateSmartCompositeCurve(
      loop, constraint, has_limits ? true : the_arc_length_reparam_option != 0, has_limits ? &window : nullptr);
  SetCache(this, the_curve_cpp, curve);
  return curve;
}

bool PDATUM_smart_composite::get_extensions(void** start_ext, void** end_ext) {
  if (start_ext) *start_ext = nullptr;
  if (end_ext) *end_ext = nullptr;
  return false;
}

void* PDATUM_smart_composite::get_extended_curve_cpp() {
  if (the_extended_curve_cpp) return the_extended_curve_cpp;
  void *start = nullptr, *end = nullptr;
  get_extensions(&start, &end);
  if (!start && !end) return get_curve_cpp();
  auto* curve = static_cast<csf::SmartCompositeCurve*>(get_curve_cpp());
  csf::SmartCompositeCurve* extended = PGS::ICseFactory::Instance().CreateExtendedCompositeCurve(
      *curve, static_cast<const csf::IParametricCurve*>(start), static_cast<const csf::IParametricCurve*>(end));
  SetCache(this, the_extended_curve_cpp, extended);
  return extended;
}

void* PDATUM_smart_composite::get_scaled_curve_cpp() {
  if (!the_scaled_curve_cpp) {
    auto* curve = static_cast<const csf::IParametricCurve*>(get_curve_cpp());
    SetCache(this, the_scaled_curve_cpp,
             new csf::ScaledCurve(curve, path_detail::FactorsOf(get_sc_section()).to_part, false));
  }
  return the_scaled_curve_cpp;
}

OZ_CURVE_struct_s* PDATUM_smart_composite::get_evc_curve() {
  if (!the_evc_curve) {
    auto* scaled = static_cast<csf::ScaledCurve*>(get_scaled_curve_cpp());
    const csf::Interval d = scaled->GetInterval();
    SetCache(this, the_evc_curve,
             EVC_create_callback_curve(scaled, EvaluateScaled, d.Left(), d.Right(), scaled->IsClosed() ? 1 : 0));
  }
  return static_cast<OZ_CURVE_struct_s*>(the_evc_curve);
}

bool PDATUM_smart_composite::has_extension() {
  const auto* e = dynamic_cast<const csf::ExtensibleCompositeCurve*>(static_cast<csf::IParametricCurve*>(get_curve_cpp()));
  return e && e->HasLimits() && !e->HasReduction();
}

double PDATUM_smart_composite::from_non_periodic_to_periodic(double t) {
  if (!has_limits) return t;
  const auto* e = dynamic_cast<const csf::ExtensibleCompositeCurve*>(static_cast<csf::IParametricCurve*>(get_curve_cpp()));
  return e ? e->FromNonPeriodicToPeriodic(t) : t;
}

double PDATUM_smart_composite::from_periodic_to_non_periodic(double t) {
  if (!IsPeriodic(static_cast<csf::IParametricCurve*>(get_curve_cpp()))) return t;
  return csf::ExtensibleCompositeCurve::FromPeriodicToNonPeriodic(t, csf::Interval(0.0, 1.0),
                                                                  csf::CONTINUITY_SIDE_NONE);
}

bool PDATUM_smart_composite::is_parameter_outside_limits(double lo, double hi, double t, bool* changed,
                                                         double* mapped, double* fallback) {
  *changed = false;
  *mapped = t;
  *fallback = t;
  const csf::Interval l(lo, hi), u(0.0, 1.0);
  const bool closed = IsPeriodic(static_cast<csf::IParametricCurve*>(get_curve_cpp()));
  const double d = closed ? csf::ExtensibleCompositeCurve::FromNonPeriodicToPeriodic(t, u, l) : t;
  if (l.Contains(d)) {
    if (std::fabs(t - d) > csf::Tolerances::getKnotTol()) {
      *changed = true;
      *mapped = d;
    }
    return false;
  }
  if (closed) {
    *mapped = l.Middle();
    *fallback = csf::ExtensibleCompositeCurve::FromPeriodicToNonPeriodic(l.Middle(), u, csf::CONTINUITY_SIDE_NONE);
  } else {
    const csf::Interval both = l.Intersection(u);
    const double value = !both.IsEmpty() ? both.Middle() : l.Left() >= u.Left() ? u.Right() : u.Left();
    *mapped = *fallback = value;
  }
  *changed = true;
  return true;
}

bool PDATUM_smart_composite::has_any_curve_on_surface() {
  const auto* section = static_cast<const PartModl::Section*>(get_section());
  return section && section->HasCurveOnSurface();
}

double PDATUM_smart_composite::get_parameter_tolerance(double distance, double t) {
  const auto* curve = static_cast<const csf::IParametricCurve*>(get_curve_cpp());
  const double speed = std::max(curve->Derivative(t).Length(), csf::Tolerances::getKnotTol());
  return distance * pxsfac[0] / speed;
}

void PDATUM_smart_composite::get_origination(std::vector<double>& breaks, std::vector<tag_t>& tags) {
  breaks.clear();
  tags.clear();
  auto* curve = static_cast<csf::SmartCompositeCurve*>(the_curve_cpp);
  const auto* section = static_cast<const PartModl::Section*>(get_section());
  if (!curve || !section || section->LoopCount() == 0) return;
  std::unique_ptr<PGS::Rail> rail(PGS::ICseFactory::Instance().CreateRail(section->GetLoop(0), *curve));
  std::vector<std::pair<const csf::IParametricCurve*, tag_t>> pairs;
  rail->GetSectionCurvePairs(&pairs);
  const auto* e = dynamic_cast<const csf::ExtensibleCompositeCurve*>(curve);
  if (pairs.size() == 2 && e && e->IsAcrossSeam()) {
    tags.push_back(section->GetLoop(0).Curve(0).output);
    return;
  }
  for (const auto& [member, output] : pairs) {
    if (!output) continue;
    tags.push_back(output);
    csf::Interval range;
    if (!curve->MapMemberToComposite(member, &range))
      ERROR_raise(__FILE__, __LINE__, PDATUM_ERR_unsupported, "cannot map original to composite");
    breaks.push_back(range.Right());
  }
  if (!breaks.empty()) breaks.pop_back();
}

void PDATUM_smart_composite::implement_invalidate() {
  EVC_free(static_cast<OZ_CURVE_struct_s*>(the_evc_curve));
  delete Cached<csf::ScaledCurve>(the_scaled_curve_cpp);
  if (the_extended_curve_cpp != the_curve_cpp) delete Cached<csf::SmartCompositeCurve>(the_extended_curve_cpp);
  delete Cached<csf::SmartCompositeCurve>(the_curve_cpp);
  delete Cached<PartModl::Section>(the_section_cpp);
  ImplementInvalidatePostUndo();
}

void PDATUM_smart_composite::ImplementInvalidatePostUndo() {
  OM::OM__log(this);
  the_section_cpp = the_curve_cpp = the_extended_curve_cpp = the_scaled_curve_cpp = the_evc_curve = nullptr;
}

}  // namespace Vorn
