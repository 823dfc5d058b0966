// Crossings of a path (the rail) with a plane or a moving plane: the engine
// over the composite, points in part units at this interface, the stored
// state that picks the same crossing again, and the axes of the ribbons at
// a crossing.

#include "datums/datum_path.h"
#include "docshape/section.h"
#include "foundry/errors.h"
#include "datums/common/datum_class_test.h"
#include "datums/path/path_internal.h"
#include "railplane/rail_plane.h"
#include "visual/display.h"
#include "vorn/PDATUM_point_state.h"
#include "vorn/PDATUM_rail_plane_intersect.h"

namespace Vorn {

using path_detail::CacheStore;
using path_detail::CachedBlock;
using path_detail::DropCache;
using path_detail::SetCache;
using namespace path_detail::rail_plane_slots;

namespace {

// get_rpi builds the engine on demand, so this can be a costly first call, and it gives null when
// the section, curve or plane cannot support one.
PGS::HeavyDutyRailPlaneIntersect* Engine(PDATUM_rail_plane_intersect* rail) {
  return static_cast<PGS::HeavyDutyRailPlaneIntersect*>(rail->get_rpi());
}

}  // namespace

// Returns the live engine, or builds one from the section, the composite curve and the stored
// plane. Inputs that cannot give an engine yield null and nothing is cached, so a later call tries
// again.
void* PDATUM_rail_plane_intersect::get_rpi() {
  if (void* live = CacheStore::Live(this, kRpiSlot, the_rpi_cpp)) return live;
  const auto* section = static_cast<const PartModl::Section*>(get_section());
  // Only the first loop is checked for curves.
  if (!section || section->LoopCount() == 0 || section->GetLoop(0).Count() == 0) return nullptr;
  auto* curve = static_cast<csf::SmartCompositeCurve*>(get_curve_cpp());
  const csf::Vector3d normal(plane + 3);
  // Written as a negated comparison so that a NaN length is refused along with a zero one.
  if (!curve || !(normal.Length() > 0.0)) return nullptr;
  // Only the origin is scaled, since the normal is a direction. With a factor of 0.001, an origin
  // x of 250 becomes 0.25.
  const double to_kernel = path_detail::FactorsOf(get_sc_section()).to_kernel;
  // The state is fetched before the engine is made because building it drops the engine slot;
  // doing so inside the lambda would disturb that slot while it is being filled.
  const auto* state =
      previous_point_state ? static_cast<const PGS::PointOnRailState*>(get_previous_point_state_cpp()) : nullptr;
  return CachedBlock<PGS::HeavyDutyRailPlaneIntersect>(this, kRpiSlot, the_rpi_cpp, [&] {
    auto* engine =
        new PGS::HeavyDutyRailPlaneIntersect(*section, *curve, csf::Plane(csf::Vector3d(plane) * to_kernel, normal));
    if (state) engine->SetPreviousPointOnRailState(state);
    return engine;
  });
}

void* PDATUM_rail_plane_intersect::get_previous_point_state_cpp() {
  if (void* live = CacheStore::Live(this, kPointStateSlot, previous_point_state_cpp)) return live;
  if (!previous_point_state) return nullptr;
  auto* s = datum_class::as_kind<PDATUM_point_state>(previous_point_state);
  if (!s) return nullptr;
  const double to_kernel = path_detail::FactorsOf(get_sc_section()).to_kernel;
  csf::Vector3d normal(s->sketch_plane + 3);
  // A normal that cannot be normalised is replaced by the z direction, so the sketch plane has a
  // usable one.
  if (!normal.Normalize()) normal = csf::Vector3d(0, 0, 1);
  const csf::Plane sketch(csf::Vector3d(s->sketch_plane) * to_kernel, normal);
  // An engine made over the earlier state goes with it.
  DropCache(this, kRpiSlot, the_rpi_cpp);
  return CachedBlock<PGS::PointOnRailState>(this, kPointStateSlot, previous_point_state_cpp, [&] {
    // The sketch origin and the point are converted to kernel units; the arc length fraction is a
    // ratio and passes unchanged.
    return new PGS::PointOnRailState(s->number_of_curves_in_loop, s->loop_closure == 1, s->rail_zip_geometry_key,
                                     sketch, csf::Vector3d(s->point) * to_kernel, s->arc_length_fraction);
  });
}

int PDATUM_rail_plane_intersect::get_diagnostic() {
  const PGS::HeavyDutyRailPlaneIntersect* engine = Engine(this);
  return engine ? engine->GetDiagnostic() : PGS::RAIL_PLANE_NO_ENGINE;
}

// Stored in the object only; compute_one_intersection and evaluate_tan_nor_axis_on_rail read it on
// their next call.
void PDATUM_rail_plane_intersect::set_constant_rail_mode(bool on) { OM_set_logical(this, constant_rail_modeAttId, on); }

void PDATUM_rail_plane_intersect::set_plane_evaluator_parameter(double t) {
  OM_set_real(this, plane_evaluator_parameterAttId, t);
}

// The setting is held by the engine and not by this object, so it has to be given again once the
// caches are invalidated.
void PDATUM_rail_plane_intersect::set_automatic_rail_extension(bool on) {
  if (PGS::HeavyDutyRailPlaneIntersect* engine = Engine(this)) engine->SetAutomaticRailExtension(on);
}

// Changes the plane of the current engine but not the plane attribute. An engine built after an
// invalidation starts from the attribute again.
void PDATUM_rail_plane_intersect::set_plane(PLN3_s* cutting) {
  PGS::HeavyDutyRailPlaneIntersect* engine = Engine(this);
  if (!engine || !cutting) return;
  const double to_kernel = path_detail::FactorsOf(get_sc_section()).to_kernel;
  engine->SetPlane(csf::Vector3d(cutting->origin) * to_kernel, csf::Vector3d(cutting->normal));
}

void PDATUM_rail_plane_intersect::set_plane_evaluator(const void* plane_evaluator, double t) {
  PGS::HeavyDutyRailPlaneIntersect* engine = Engine(this);
  if (!engine) return;
  const auto* planes = static_cast<const PGS::IPlaneEvaluator*>(plane_evaluator);
  engine->SetPlaneEvaluator(planes, t);
  // The engine is evaluated at both ends of the evaluator's interval and then set again, so that
  // it finishes at t. For an interval of 0 to 10 and t of 4, it visits 0 and 10 and ends on 4.
  if (planes) {
    const csf::Interval d = planes->GetInterval();
    engine->Evaluate(d.Left());
    engine->Evaluate(d.Right());
    engine->SetPlaneEvaluator(planes, t);
  }
  // The ribbons are dropped for a null evaluator too, since either change alters the planes they
  // would be used with.
  invalidate_ribbon();
}

int PDATUM_rail_plane_intersect::compute_all_intersections() {
  PGS::HeavyDutyRailPlaneIntersect* engine = Engine(this);
  // 0 means no crossings or no engine; get_diagnostic tells the two apart.
  return engine ? engine->ComputeAllIntersections() : 0;
}

void PDATUM_rail_plane_intersect::get_intersection_point_at_index(int i, Math::Point3* point, double* t) {
  PGS::HeavyDutyRailPlaneIntersect* engine = Engine(this);
  // Unlike the other queries, this one reports a missing engine as an error, as it has no return
  // value to signal it.
  if (!engine)
    ERROR_internal(__FILE__, __LINE__,
                   "Function PDATUM__rail_plane_intersect__get_intersection_point_at_index cannot construct C++ engine");
  const int count = engine->CrossingCount();
  // Valid indices run from 0 to count - 1, so with no crossings every index throws.
  if (i < 0 || i >= count) OM::ThrowIndexOutOfRange(i, 0, count);
  PGS::RailCrossing c;
  engine->GetIntersectionAt(i, &c);
  // The point is converted back to part units; t is a curve parameter and is not scaled.
  if (point) *point = path_detail::ToPoint(c.point, path_detail::FactorsOf(get_sc_section()).to_part);
  if (t) *t = c.t;
}

bool PDATUM_rail_plane_intersect::compute_one_intersection(Math::Point3* point, double* t, int* index) {
  PGS::HeavyDutyRailPlaneIntersect* engine = Engine(this);
  if (!engine) return false;
  std::optional<PGS::RailCrossing> c;
  // In constant rail mode the answer is the single crossing at the stored evaluator parameter, so
  // the index is 0, written even if the evaluation then fails. Otherwise the engine chooses the
  // crossing and sets the index.
  if (constant_rail_mode) {
    c = engine->Evaluate(plane_evaluator_parameter);
    if (index) *index = 0;
  } else {
    c = engine->ComputeOneIntersection(index);
  }
  // On failure point and t keep the caller's values.
  if (!c) return false;
  if (point) *point = path_detail::ToPoint(c->point, path_detail::FactorsOf(get_sc_section()).to_part);
  if (t) *t = c->t;
  return true;
}

PDATUM_point_state* PDATUM_rail_plane_intersect::get_current_point_on_rail_state(int index, bool flag) {
  PGS::HeavyDutyRailPlaneIntersect* engine = Engine(this);
  if (!engine) return nullptr;
  // The engine's state is owned here and freed on return; the caller receives a separate object
  // built from its values in part units.
  std::unique_ptr<PGS::PointOnRailState> state(engine->GetCurrentPointOnRailState(index, flag));
  if (!state) return nullptr;
  const double to_part = path_detail::FactorsOf(get_sc_section()).to_part;
  Math::Point3 point = path_detail::ToPoint(state->Point(), to_part);
  PLN3_s sketch;
  (state->SketchPlane().Origin() * to_part).CopyTo(sketch.origin);
  state->SketchPlane().Normal().CopyTo(sketch.normal);
  return PDATUM_point_stateFactory::defined_by_simple_plane(state->NumberOfChainableCurves(), state->IsRailClosed(),
                                                            state->ZipKey(), &point, state->ArcLengthFraction(),
                                                            &sketch);
}

// Finds the curve parameter and plane normal of a crossing, then leaves the axes to the ribbon
// evaluator. Without an engine it returns with both axes unwritten.
void PDATUM_rail_plane_intersect::evaluate_tan_nor_axis_on_rail(bool left, int index, Math::Vector3* tangent_axis,
                                                                Math::Vector3* normal_axis) {
  double t = 0.0;
  Math::Vector3 normal{plane[3], plane[4], plane[5]};
  // Constant rail mode ignores index: parameter and normal both come from the engine, because the
  // moving plane's normal can differ from the one stored in the plane attribute.
  if (constant_rail_mode) {
    PGS::HeavyDutyRailPlaneIntersect* engine = Engine(this);
    if (!engine) return;
    t = engine->GetSingleIntersectionParameter();
    normal = path_detail::ToMathVector(engine->GetCurrentPlaneNormal());
  } else {
    // Crossing index among those the last query settled on.
    PGS::HeavyDutyRailPlaneIntersect* engine = Engine(this);
    if (!engine) return;
    const int count = engine->CurrentCount();
    if (index < 0 || index >= count) OM::ThrowIndexOutOfRange(index, 0, count);
    PGS::RailCrossing c;
    engine->GetCurrentIntersectionAt(index, &c);
    t = c.t;
  }
  // The qualified name calls the base class version directly, not an override.
  PDATUM_ribbon_evaluator::evaluate_tangent_normal_axis(left, t, &normal, tangent_axis, normal_axis);
}

bool PDATUM_rail_plane_intersect::display_rail_extension() {
  PGS::HeavyDutyRailPlaneIntersect* engine = Engine(this);
  const csf::IParametricCurve *start = nullptr, *end = nullptr;
  if (!engine || !engine->GetRailExtensions(&start, &end)) return false;
  // A single part has no assembly context: the curves are shown as they are.
  bool shown = false;
  for (const csf::IParametricCurve* extension : {start, end}) {
    // The rail may be extended at one end only, so each curve is tested by itself; the result is
    // true once at least one has been displayed.
    if (!extension) continue;
    try {
      if (const int curve = extension->KernelTag()) {
        DSS_TEMP_display_curve(curve, DSS_HILT_ask_pre_sel_color());
        shown = true;
      }
    } catch (Error::Exception& e) {  // passes on with this site at level 8, which with_site cannot record
      e.addSite(__FILE__, __LINE__, 8);
      throw;
    }
  }
  return shown;
}

bool PDATUM_rail_plane_intersect::get_extensions(void** start_ext, void** end_ext) {
  // Both outputs are cleared before anything can fail, so a false result comes with null pointers.
  if (start_ext) *start_ext = nullptr;
  if (end_ext) *end_ext = nullptr;
  PGS::HeavyDutyRailPlaneIntersect* engine = Engine(this);
  const csf::IParametricCurve *start = nullptr, *end = nullptr;
  if (!engine || !engine->GetRailExtensions(&start, &end)) return false;
  // These are the engine's pointers, not copies, with const removed to fit the void* outputs.
  if (start_ext) *start_ext = const_cast<csf::IParametricCurve*>(start);
  if (end_ext) *end_ext = const_cast<csf::IParametricCurve*>(end);
  return true;
}

void* PDATUM_rail_plane_intersect::get_extended_curve_cpp() {
  PGS::HeavyDutyRailPlaneIntersect* engine = Engine(this);
  if (!engine) return nullptr;
  const csf::SmartCompositeCurve* curve = engine->GetExtendedRailCurve();
  // Without an extended curve the plain rail curve is returned, so null means there is no engine.
  return const_cast<csf::SmartCompositeCurve*>(curve ? curve : &engine->GetRailCurve());
}

void* PDATUM_rail_plane_intersect::get_cache() { return get_rpi(); }

// Hands the engine over, building it first if necessary. The caller must free it, and must not use
// it after the composite and section it refers to are gone. The next get_rpi builds a new one.
void* PDATUM_rail_plane_intersect::give_cache() {
  void* engine = get_rpi();
  // The caller keeps it: it leaves the store unfreed.
  CacheStore::Release(this, kRpiSlot);
  // The attribute is cleared with a logged write so that it no longer names the engine given away.
  SetCache(this, the_rpi_cpp, static_cast<void*>(nullptr));
  return engine;
}

bool PDATUM_rail_plane_intersect::is_driven_by_plane_evaluator(void** evaluator, double* t) {
  if (evaluator) *evaluator = nullptr;
  if (t) *t = 0.0;
  return false;
}

// The engine refers to the composite and section it was made over: it goes
// before they do.
void PDATUM_rail_plane_intersect::implement_invalidate() {
  // The engine was given a pointer to the point state, so it is freed before the state.
  CacheStore::Drop(this, kRpiSlot);
  CacheStore::Drop(this, kPointStateSlot);
  OM::OM__log(this);
  // The single log entry above covers both pointer writes.
  the_rpi_cpp = previous_point_state_cpp = nullptr;
}

void PDATUM_rail_plane_intersect::implement_destroy() { implement_invalidate(); }

}  // namespace Vorn
