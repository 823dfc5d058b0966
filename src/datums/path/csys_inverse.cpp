// Inverse questions of the path coordinate-system evaluator: parameters at
// which its moving plane passes through a point, locations by percentage,
// arc length or point, automatic extension of an open path; the path check;
// the orienting-face evaluator; and the through-point solution of a path
// evaluator.

#include <algorithm>
#include <cmath>
#include <memory>

#include "curvefab/tolerances.h"
#include "datums/datum_path.h"
#include "docshape/section.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "datums/common/datum_class_test.h"
#include "datums/common/datum_owners.h"
#include "datums/path/path_internal.h"
#include "numerics/vec3.h"
#include "railplane/factory.h"
#include "shapeutil/extend_data.h"
#include "visual/display.h"
#include "vorn/PDATUM_csys_evaluator.h"
#include "vorn/PGS/PdatumOrientingRibbonEvaluator.h"
#include "vorn/PlaneUI/PathThruPointEvaluator.h"
#include "vxplus/algorithm_version.h"
#include "vxplus/vuz.h"

namespace Vorn {

using path_detail::SetCache;

namespace {

// Finds where along a path the moving plane meets a point, a percentage or an arc length, and
// widens the limits of an open path when the present range gives no answer. Points arrive in part
// units and are scaled to kernel units for the search, while parameters are fractions, so 100
// percent is 1. The point searches rest on all_parameters_at_point_in_space, whose first result is
// the one callers take; auto_extend supplies more path, and the nearer end is the last resort. The
// rest checks whether a section can serve as a path, maps parameters onto the rail projected on
// the orienting faces, and answers the dialog's through-point question.
double SearchTolerance() {
  return AlgorithmVersionGet() < 5000 ? csf::Tolerances::getShapeMsTol() : csf::Tolerances::getMsTol();
}

const char* kTraceFlag = "PDATUM_csys_evaluator_debug";

}  // namespace

// Returns 0.0 when nothing is found, which looks the same as a solution at 0. Use
// all_parameters_at_point_in_space when the difference matters.
double PDATUM_csys_evaluator::parameter_at_point_in_space(Math::Point3* point, double t_guess) {
  const auto* planes = static_cast<const PGS::IPlaneEvaluator*>(get_plane_evaluator());
  if (!planes || !point) return 0.0;
  const csf::Vector3d p = path_detail::ToVector(*point, path_detail::FactorsOf(get_sc_section()).to_kernel);
  double t = 0.0;
  return PGS::PlaneInterceptor(*planes).interceptPointInSpace(t_guess, p, &t, SearchTolerance()) ? t : 0.0;
}

// The outputs are cleared first, so every early return leaves a count of 0 and a null array.
void PDATUM_csys_evaluator::all_parameters_at_point_in_space(Math::Point3* point, bool flag, int* count,
                                                             double** params) {
  *count = 0;
  *params = nullptr;
  const auto* planes = static_cast<const PGS::IPlaneEvaluator*>(get_plane_evaluator());
  if (!planes || !point) return;
  const csf::Vector3d p = path_detail::ToVector(*point, path_detail::FactorsOf(get_sc_section()).to_kernel);
  const double tol = SearchTolerance();
  std::vector<double> roots;
  if (!PGS::PlaneInterceptor(*planes).interceptAllPointsInSpace(p, flag, tol, &roots)) return;
  // From version 5000 on, the roots are sorted by the distance of their plane origin from the
  // point. Callers that take the first entry then get the nearest location.
  if (roots.size() >= 2 && AlgorithmVersionGet() >= 5000)
    PGS::PlaneEvaluationComparator(*planes, tol).SortByDistanceFromOrigin(p, &roots);
  *params = static_cast<double*>(SM_alloc(roots.size() * sizeof(double)));
  // The array belongs to the caller; the callers here hold it in a PoolArray.
  std::copy(roots.begin(), roots.end(), *params);
  *count = static_cast<int>(roots.size());
}

bool PDATUM_csys_evaluator::closest_extremity(Math::Point3* point) {
  Math::Point3 start, end;
  evaluate(start_parameter(), &start, nullptr, nullptr, nullptr);
  evaluate(end_parameter(), &end, nullptr, nullptr, nullptr);
  // True means the end is nearer. Equal distances give false, so the start wins a tie.
  return Math::distance(*point, start) > Math::distance(*point, end);
}

// Widens an open path by 100 percent on the side nearer to the point, and returns false without
// changing the limits when it cannot.
bool PDATUM_csys_evaluator::auto_extend(Math::Point3* point) {
  if (is_closed()) return false;
  const double s = start_parameter(), e = end_parameter();
  Math::Point3 at_start, at_end;
  evaluate(s, &at_start, nullptr, nullptr, nullptr);
  evaluate(e, &at_end, nullptr, nullptr, nullptr);
  const double ds = Math::distance(*point, at_start), de = Math::distance(*point, at_end);
  double front = s * 100.0, back = e * 100.0;
  // A point about equally far from both ends extends both sides. Otherwise only one grows: with
  // limits 0 to 100 and distances of 30 to the start and 10 to the end, the back limit becomes
  // 200.
  if (std::fabs(ds - de) < 0.01) {
    front -= 100.0;
    back += 100.0;
  } else if (ds > de) {
    back += 100.0;
  } else {
    front -= 100.0;
  }
  // These bounds allow ten steps beyond each end of a 0 to 100 path: the back limit can reach
  // 1100, and a step to 1200 is refused. The refusal is what ends the loop in parameter_at_origin.
  if (front < -1000.0 || back > 1100.0) return false;
  set_limits(front, back);
  return true;
}

double PDATUM_csys_evaluator::parameter_at_origin(Math::Point3* point, double t_hint, bool allow_extend,
                                                  bool* extended) {
  if (extended) *extended = false;
  // The small margin keeps a hint that rounding has pushed just past 0 or 1 from extending the
  // path.
  bool outside = t_hint < -1e-10 || t_hint > 1.0000000001;
  const double shape = csf::Tolerances::getShapeMsTol();
  const double to_part = path_detail::FactorsOf(get_sc_section()).to_part;
  const bool trace = path_detail::TraceOn(kTraceFlag);
  for (;;) {
    if (outside && !is_closed()) {
      const double s = start_parameter(), e = end_parameter();
      // Extends far enough to contain the hint, with 5 percent to spare. A hint of 1.2 sets the
      // back limit to 125 and keeps the front; a hint of -0.3 sets the front limit to -35 and
      // keeps the back. It runs at most once, since the flag is cleared afterwards.
      set_limits(t_hint >= 0.0 ? s * 100.0 : t_hint * 100.0 - 5.0, t_hint > 1.0 ? t_hint * 100.0 + 5.0 : e * 100.0);
      if (extended) *extended = true;
      outside = false;
    }
    int n = 0;
    PoolArray<double> params;
    all_parameters_at_point_in_space(point, false, &n, params.out());
    if (trace) {
      ERROR_lprintf("PDATUM_csys_evaluator::parameter_at_origin\n");
      ERROR_lprintf("  result from all_parameters_at_point_in_space\n");
      ERROR_lprintf("  inputPoint = ( %g , %g , %g )\n", point->x, point->y, point->z);
      ERROR_lprintf("  number of parameters = %d\n", n);
      for (int i = 0; i < n; ++i) ERROR_lprintf("   parameter[%d] = %g\n", i, params.get()[i]);
    }
    if (n > 0) {
      const double b = params.get()[0];
      const bool closed = is_closed();
      // On a closed path 0 and 1 are the same place, so the hint decides which to report: 0.8
      // gives 1.0 and 0.3 gives 0.0. An exact 0.5 gives 1.0.
      if (closed && (std::fabs(b) <= shape || std::fabs(b - 1.0) <= shape))
        return std::fabs(t_hint) >= std::fabs(1.0 - t_hint) ? 1.0 : 0.0;
      // Without permission to extend, the first root is taken however far its origin lies from the
      // point.
      if (closed || !allow_extend) return b;
      Math::Point3 origin;
      evaluate(b, &origin, nullptr, nullptr, nullptr);
      const double d = Math::distance(origin, *point);
      if (trace) {
        ERROR_lprintf("   parameter candidate = %g\n", b);
        ERROR_lprintf("   origin = ( %g , %g , %g )\n", origin.x, origin.y, origin.z);
        ERROR_lprintf("   distance from origin to input point = %g WB units\n", d);
      }
      // A plane can pass through the point while its origin is far away. When extension is
      // allowed, a root counts only if the path itself reaches the point; otherwise the path grows
      // and the search repeats. The tolerance is in kernel units and is scaled to match the
      // distance.
      if (d < shape * to_part) return b;
    }
    if (allow_extend && auto_extend(point)) {
      if (extended) *extended = true;
      continue;
    }
    // Reached when the path cannot or may not be extended any more, so the nearer end stands in
    // for a solution.
    return closest_extremity(point) ? end_parameter() : start_parameter();
  }
}

double PDATUM_csys_evaluator::parameter_at_extend(EXTEND_data* data) {
  switch (data ? data->kind : 0) {
    case EXTEND_percentage:
      return data->value * 0.01;
    case EXTEND_arc_length: {
      // A path of no length has no arc-length positions.
      const double length = get_path_length();
      // Guards the division below; written negated so that a length that is not a number is
      // refused as well.
      if (!(std::fabs(length) > csf::Tolerances::getMachineTol()))
        ERROR_raise(__FILE__, __LINE__, PDATUM_ERR_empty_path, "the path section is empty");
      // Both values are in part units, so 50 along a path of 200 gives 0.25.
      return data->value / length;
    }
    case EXTEND_through_point: {
      // Until a point has been given, the middle of the current range is used.
      if (!data->has_point) return (start_parameter() + end_parameter()) * 0.5;
      Math::Point3 point{data->point[0], data->point[1], data->point[2]};
      for (int attempt = 0; attempt < 6; ++attempt) {
        // An open path is widened before each search, except that one already extended is first
        // searched as it stands. If the limits cannot grow further, the remaining attempts search
        // the same range.
        if (!is_closed() && !(attempt == 0 && has_extension())) auto_extend(&point);
        int n = 0;
        PoolArray<double> params;
        all_parameters_at_point_in_space(&point, false, &n, params.out());
        if (n > 0) return params.get()[0];
      }
      if (is_closed()) return (start_parameter() + end_parameter()) * 0.5;
      Math::Point3 start, end;
      evaluate(start_parameter(), &start, nullptr, nullptr, nullptr);
      evaluate(end_parameter(), &end, nullptr, nullptr, nullptr);
      // A tie goes to the end here, while closest_extremity gives it to the start.
      return Math::distance(point, start) >= Math::distance(point, end) ? end_parameter() : start_parameter();
    }
    default:
      ERROR_raise(__FILE__, __LINE__, PDATUM_ERR_unsupported, "unsupported type");
  }
}

// Maps a parameter of this path to the matching one on the rail projected onto the orienting
// faces: take the point at t, find its closest point on the projected curve, then ask the
// orienting evaluator for the parameter there. Without an orienting evaluator it raises an error.
double PDATUM_csys_evaluator::GetParameterOnProjectedRail(double t) {
  const csf::Vector3d at = static_cast<const csf::IParametricCurve*>(get_extended_curve_cpp())->Point(t);
  PGS::PdatumOrientingRibbonEvaluator* faces = GetOrientingFaceEvaluator();
  if (!faces)
    ERROR_raise(__FILE__, __LINE__, PDATUM_ERR_unsupported,
                "evaluator = NULL in PDATUM_csys_evaluator::GetParameterOnProjectedRail()");
  const auto* projected = static_cast<const csf::SmartCompositeCurve*>(faces->get_extended_curve_cpp());
  const double to_part = path_detail::FactorsOf(get_sc_section()).to_part;
  double p_in[3], closest[3], u = 0.0;
  at.CopyTo(p_in);
  if (const int code = VUZ_CURVE_closest_point(projected->getKernvexCurveTag(), p_in, closest, &u); code != 0)
    ERROR_raise(__FILE__, __LINE__, PDATUM_ERR_unsupported, "no closest point on the projected rail (%d)", code);
  // The closest point is in kernel units, while parameter_at_origin expects part units.
  Math::Point3 foot{closest[0] * to_part, closest[1] * to_part, closest[2] * to_part};
  const double p = faces->parameter_at_origin(&foot, 0.0, false, nullptr);
  const double tol = faces->get_parameter_tolerance(csf::Tolerances::getShapeMsTol() * to_part * 0.5, p);
  // A difference within tolerance returns t itself, so rails that coincide keep exactly the same
  // parameter and search noise is not passed on.
  return std::fabs(p - t) > tol ? p : t;
}

int PDATUM_csys_evaluator::ValidatePath(SC_section* section) { return ValidatePath(section, nullptr); }

// Returns 0 for a usable path, otherwise the code of the first condition that fails: a section,
// some curves, exactly one loop, then smoothness within the section's own tolerances.
int PDATUM_csys_evaluator::ValidatePath(SC_section* section, bool* tangent_only) {
  // tangent_only: a 674781 that comes from tangent discontinuities alone,
  // not from a search that could not run.
  if (tangent_only) *tangent_only = false;
  if (!section) return PDATUM_ERR_no_path;
  if (SC_section_is_empty(section)) return PDATUM_ERR_path_no_curves;
  int n = 0;
  PoolArray<SC_loop*> loops;
  SC_section_ask_loops(section, &n, loops.out());
  if (n != 1) return PDATUM_ERR_path_loops;
  SC_loop* loop = loops.get()[0];
  double distance = 0.0, angle = 0.0;
  SC_section_ask_tolerances(section, &distance, nullptr, &angle);
  int count = 0;
  PoolArray<tag_t> at;
  if (loop->find_discontinuities(distance, angle, true, false, &count, at.out()) != 0) return PDATUM_ERR_path_not_smooth;
  bool smooth = false;
  if (count == 0) {
    smooth = loop->CheckInternalG1Continuity(angle);
  } else if (count == 1 && loop->IsClosed()) {
    // A closed loop may have one break if it can be moved to the seam, where the internal
    // continuity check does not meet it. This changes the start of the section's loop, so
    // validating can alter the section.
    smooth = SC_loop__set_start_of_closed_loop(loop, at.get()[0]) == 0 && loop->CheckInternalG1Continuity(angle);
  }
  if (smooth) return 0;
  if (tangent_only) *tangent_only = true;
  return PDATUM_ERR_path_not_smooth;
}

namespace PGS {

void PdatumOrientingRibbonEvaluator::InitFromSectionAndFaceCollector(SC_section* section, SC_collector* faces) {
  init_normal_to_path(section);
  SetOrientingFaces(faces);
  CSF_init_tolerances();
}

void* PdatumOrientingRibbonEvaluator::get_section() {
  using path_detail::CacheStore;
  const int slot = path_detail::composite_slots::kSectionSlot;
  if (void* live = CacheStore::Live(this, slot, the_section_cpp)) return live;
  if (!the_section) return nullptr;
  // The cached section is this evaluator's own section projected onto the orienting faces.
  // Everything the base class derives through get_section therefore follows the projected rail.
  auto* projected = static_cast<PartModl::ProjectedSection*>(CacheStore::Make(
      this, slot, [](void* self) -> void* {
        auto* me = static_cast<PdatumOrientingRibbonEvaluator*>(self);
        return new PartModl::ProjectedSection(me->get_sc_section(), datum_class::as_kind<SC_collector>(me->m_orientingFaces));
      },
      this, [](void* block) { delete static_cast<PartModl::Section*>(block); }));
  SetCache(this, the_section_cpp, projected);
  // The projected rail may run far beyond the projected ends.
  if (projected->LoopCount() > 0 && !projected->GetLoop(0).IsClosed()) {
    // Applies to open projections only and runs when the projection is built, so limits set before
    // that are replaced. A closed projection keeps its limits.
    OM_set_logical(this, has_limitsAttId, true);
    OM_set_real(this, limit_front_percentAttId, -1000.0);
    OM_set_real(this, limit_back_percentAttId, 1000.0);
  }
  return projected;
}

bool PdatumOrientingRibbonEvaluator::compute_all_ribbons(bool* left, bool* right) {
  if (left) *left = false;
  if (right) *right = false;
  const auto* section = static_cast<const PartModl::Section*>(get_section());
  auto* collector = datum_class::as_kind<SC_collector>(m_orientingFaces);
  // Without faces, or with a projection that has no curves, there is nothing to build a ribbon on.
  // Both flags stay false, and the caller sees that the faces gave no axes.
  if (!section || section->LoopCount() == 0 || section->GetLoop(0).Count() == 0 || !collector ||
      SC_collector_is_empty(collector))
    return false;
  return PDATUM_ribbon_evaluator::compute_all_ribbons(left, right);
}

void PdatumOrientingRibbonEvaluator::evaluate_tangent_normal_axis(bool left, double t, Math::Vector3* plane_normal,
                                                                   Math::Vector3* tangent_axis,
                                                                   Math::Vector3* normal_axis) {
  if (path_detail::TraceOn("ProjectedSection_DisplaySection")) {
    const auto* section = static_cast<const PartModl::Section*>(get_section());
    for (int l = 0; section && l < section->LoopCount(); ++l)
      for (int i = 0; i < section->GetLoop(l).Count(); ++i) {
        const csf::IParametricCurve& c = *section->GetLoop(l).Curve(i).curve;
        const csf::Vector3d a = c.Point(c.GetInterval().Left()), b = c.Point(c.GetInterval().Right());
        ERROR_lprintf("projected section loop %d curve %d: (%g, %g, %g) to (%g, %g, %g)\n", l, i, a.x, a.y, a.z, b.x,
                      b.y, b.z);
      }
    if (const auto* curve = static_cast<const csf::SmartCompositeCurve*>(get_curve_cpp()))
      if (const int tag = curve->getKernvexCurveTag()) DSS_TEMP_display_curve(tag, DSS_HILT_ask_pre_sel_color());
  }
  PDATUM_ribbon_evaluator::evaluate_tangent_normal_axis(left, t, plane_normal, tangent_axis, normal_axis);
  // The base result for the normal stands unless all three vectors were asked for.
  if (!plane_normal || !tangent_axis || !normal_axis) return;
  // Replaces the base normal by plane normal cross tangent, which makes it perpendicular to both:
  // (0,0,1) and (1,0,0) give (0,1,0).
  const csf::Vector3d n = path_detail::ToVector(*plane_normal).Cross(path_detail::ToVector(*tangent_axis));
  *normal_axis = path_detail::ToMathVector(n);
}

void PdatumOrientingRibbonEvaluator::Refresh() { invalidate(); }

}  // namespace PGS

namespace PlaneUI {

bool PathThruPointEvaluator::FindThroughPointSolution(Math::Point3 const& point, double* arc_length,
                                                      double* parameter) {
  *arc_length = 0.0;
  *parameter = 0.0;
  SC_section* section = GetScsection();
  if (!section) return false;
  // The temporary evaluator is deleted with its holder, on the failure path as well.
  datum_owners::OwnedObject<PDATUM_csys_evaluator> evaluator;
  bool found = false;
  // A failure is reported and finds no solution.
  if (Error::firewall(__FILE__, __LINE__, [&] {
        evaluator.reset(PDATUM_csys_evaluatorFactory::normal_to_path(section));
        // The search takes a pointer to a non-const point, so it works on a copy.
        Math::Point3 p = point;
        int n = 0;
        PoolArray<double> params;
        evaluator->all_parameters_at_point_in_space(&p, false, &n, params.out());
        // Only the first root is reported. Its arc length is the fraction times the path length,
        // so 0.25 on a length of 200 gives 50.
        if (n > 0) {
          *parameter = params.get()[0];
          *arc_length = length() * *parameter;
          found = true;
        }
      }) != 0)
    found = false;
  return found;
}

}  // namespace PlaneUI

}  // namespace Vorn
