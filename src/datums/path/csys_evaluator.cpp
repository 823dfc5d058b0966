// The path coordinate-system evaluator: orientation rules, the plane and
// coordinate-system evaluators it builds and caches, frames by parameter,
// ribbon axes, orienting faces and the limit window.

#include <cmath>

#include "curvefab/tolerances.h"
#include "datums/datum_errors.h"
#include "datums/datum_path.h"
#include "docshape/section.h"
#include "foundry/errors.h"
#include "numerics/mtx3.h"
#include "datums/common/datum_class_test.h"
#include "datums/path/path_internal.h"
#include "railplane/factory.h"
#include "vorn/PDATUM_csys_evaluator.h"
#include "vorn/PGS/PdatumOrientingRibbonEvaluator.h"
#include "vxplus/algorithm_version.h"

namespace Vorn {

using path_detail::CacheStore;
using path_detail::CachedBlock;
using path_detail::DropCache;
using namespace path_detail::csys_slots;

namespace {

// Turns a path section into moving planes and full frames by parameter. An orientation kind from 0
// to 3, with its vector and point, selects the plane evaluator; the frame evaluator is built over
// those planes, sometimes with a ribbon axis evaluator that fixes the x direction. All three are
// built on first use and kept in cache slots, so a setter that changes the rule must drop what was
// built from the old one. The evaluators work in kernel units, and lengths are converted with
// to_part and to_kernel where they enter or leave.
bool Equal(double a, double b) { return std::fabs(a - b) <= csf::Tolerances::getMachineTol(); }
bool Equal(const double v[3], double x, double y, double z) { return Equal(v[0], x) && Equal(v[1], y) && Equal(v[2], z); }

void SetTriple(OM::Object* o, OM::AttributeId attribute, double x, double y, double z) {
  OM_set_real_elem(o, attribute, 0, x);
  OM_set_real_elem(o, attribute, 1, y);
  OM_set_real_elem(o, attribute, 2, z);
}

PGS::ICseFactory& Factory() { return PGS::ICseFactory::Instance(); }

}  // namespace

void PDATUM_csys_evaluator::init_normal_to_path(SC_section* section) {
  PDATUM_ribbon_evaluator::init_from_section(section);
  OM_set_int(this, orientationAttId, 0);
  // With this option the planes may take their parameter as a fraction of arc length, which
  // evaluate_tan_nor_axis_on_path has to undo for the ribbons.
  if (AlgorithmVersionGet() >= 5000) set_arc_length_reparam_option(true);
}

// A null vector or point is left out of the comparison, so kind 0 matches on the kind alone.
// Components are compared one by one: (0,0,1) and (0,0,2) differ although they point the same way,
// and going from one to the other rebuilds the caches.
bool PDATUM_csys_evaluator::same_orientation(int kind, const Math::Vector3* vector, const Math::Point3* point) const {
  return orientation == kind && (!vector || Equal(orientation_vector, vector->x, vector->y, vector->z)) &&
         (!point || Equal(orientation_point, point->x, point->y, point->z));
}

void PDATUM_csys_evaluator::set_normal_to_path() {
  // Setting the same rule again keeps the built evaluators, which are costly to lose; the other
  // orientation setters do the same.
  if (same_orientation(0, nullptr, nullptr)) return;
  OM_set_int(this, orientationAttId, 0);
  invalidate_csys();
}

void PDATUM_csys_evaluator::set_normal_to_vector(Math::Vector3* vector) {
  if (!vector || same_orientation(1, vector, nullptr)) return;
  OM_set_int(this, orientationAttId, 1);
  SetTriple(this, orientation_vectorAttId, vector->x, vector->y, vector->z);
  invalidate_csys();
}

// Shares orientation_vector with kind 1, so the stored vector has a meaning only together with the
// kind.
void PDATUM_csys_evaluator::set_normal_to_plane(Math::Vector3* vector) {
  if (!vector || same_orientation(2, vector, nullptr)) return;
  OM_set_int(this, orientationAttId, 2);
  SetTriple(this, orientation_vectorAttId, vector->x, vector->y, vector->z);
  invalidate_csys();
}

// The point is stored as given and scaled to kernel units only when the planes are built. A call
// with either argument null changes nothing.
void PDATUM_csys_evaluator::set_revolve(Math::Point3* point, Math::Vector3* axis) {
  if (!point || !axis || same_orientation(3, axis, point)) return;
  OM_set_int(this, orientationAttId, 3);
  SetTriple(this, orientation_pointAttId, point->x, point->y, point->z);
  SetTriple(this, orientation_vectorAttId, axis->x, axis->y, axis->z);
  invalidate_csys();
}

void PDATUM_csys_evaluator::set_use_slow_spin(bool on) {
  if (use_slow_spin == on) return;
  OM_set_logical(this, use_slow_spinAttId, on);
  invalidate_csys();
}

bool PDATUM_csys_evaluator::GetUseSlowSpin() const { return use_slow_spin; }
bool PDATUM_csys_evaluator::IsNonTangentPathAllowed() const { return allow_non_tangent_path; }
// Leaves the caches alone. The flag is read when get_ribbon_axis_eval builds, so an evaluator
// already cached is not checked again.
void PDATUM_csys_evaluator::SetAllowNonTangentPath(bool allow) { OM_set_logical(this, allow_non_tangent_pathAttId, allow); }

void PDATUM_csys_evaluator::set_initial_x_axis(Math::Vector3* x, double t) {
  if (!x) return;
  // From version 5000 on, an unchanged axis keeps the cached frames; below that, each call with an
  // axis drops them.
  if (AlgorithmVersionGet() >= 5000 && Equal(initial_x_axis_parameter, t) &&
      Equal(initial_x_axis_vector, x->x, x->y, x->z))
    return;
  SetTriple(this, initial_x_axis_vectorAttId, x->x, x->y, x->z);
  OM_set_real(this, initial_x_axis_parameterAttId, t);
  // Only the frames are built from the initial x axis, so the planes and ribbon axes stay cached.
  DropCache(this, kCseSlot, the_cse_cpp);
}

// Kinds 2 and 3 can take x from the orientation vector, and a curve on a surface can take it from
// a ribbon. The remaining cases depend on the stored axis, which set_limits must then carry along.
bool PDATUM_csys_evaluator::need_initial_x_axis() { return (orientation == 0 || orientation == 1) && !has_any_curve_on_surface(); }

// Asking for the range builds the frame evaluator when none is cached. Without one, the start and
// end fall back to 0 and 1.
double PDATUM_csys_evaluator::start_parameter() {
  const auto* cse = static_cast<const PGS::ICoordinateSystemEvaluator*>(get_cse());
  return cse ? cse->GetInterval().Left() : 0.0;
}

double PDATUM_csys_evaluator::end_parameter() {
  const auto* cse = static_cast<const PGS::ICoordinateSystemEvaluator*>(get_cse());
  return cse ? cse->GetInterval().Right() : 1.0;
}

bool PDATUM_csys_evaluator::is_closed() {
  const auto* cse = static_cast<const PGS::ICoordinateSystemEvaluator*>(get_cse());
  return cse && cse->IsClosed();
}

double PDATUM_csys_evaluator::get_path_length() {
  // A stored length near zero means not yet measured. The value is kept in kernel units and scaled
  // on return: with a to_part of 1000, a stored 0.25 comes back as 250.
  if (std::fabs(path_length) <= csf::Tolerances::getMachineTol())
    OM_set_real(this, path_lengthAttId, static_cast<const csf::SmartCompositeCurve*>(get_curve_cpp())->TotalLength());
  return path_length * path_detail::FactorsOf(get_sc_section()).to_part;
}

void PDATUM_csys_evaluator::evaluate(double t, Math::Point3* origin, Math::Vector3* z, Math::Vector3* x,
                                     Math::Vector3* y) {
  const double to_part = path_detail::FactorsOf(get_sc_section()).to_part;
  // The origin and normal need only the planes, so callers that pass null for x and y avoid
  // building the frames. When the evaluator needed is missing, the outputs are left untouched.
  if (!x && !y) {
    const auto* planes = static_cast<const PGS::IPlaneEvaluator*>(get_plane_evaluator());
    if (!planes) return;
    const csf::Plane plane = planes->Evaluate(t);
    if (origin) *origin = path_detail::ToPoint(plane.Origin(), to_part);
    // Directions carry no unit, so only the origin is scaled.
    if (z) *z = path_detail::ToMathVector(plane.Normal());
    return;
  }
  const auto* cse = static_cast<const PGS::ICoordinateSystemEvaluator*>(get_cse());
  if (!cse) return;
  const PGS::Frame f = cse->Evaluate(t);
  if (origin) *origin = path_detail::ToPoint(f.origin, to_part);
  if (z) *z = path_detail::ToMathVector(f.z);
  if (x) *x = path_detail::ToMathVector(f.x);
  if (y) *y = path_detail::ToMathVector(f.y);
}

void PDATUM_csys_evaluator::evaluate_csys(double t, CSYS_s* csys) {
  Math::Point3 o;
  Math::Vector3 z, x, y;
  evaluate(t, &o, &z, &x, &y);
  const double xs[3] = {x.x, x.y, x.z}, ys[3] = {y.x, y.y, y.z}, zs[3] = {z.x, z.y, z.z};
  // A result other than 1 means the axes do not form an orthonormal matrix, and the error is
  // raised before the origin is written.
  if (MTX3_init_x_y_z(xs, ys, zs, csys->matrix) != 1)
    ERROR_raise(__FILE__, __LINE__, DATUM_ERR_bad_relation, "Matrix is not ortho-normal, cannot create DPlane!!");
  csys->origin[0] = o.x;
  csys->origin[1] = o.y;
  csys->origin[2] = o.z;
}

void PDATUM_csys_evaluator::evaluate_tan_nor_axis_on_path(bool left, double t, Math::Vector3* tangent_axis,
                                                          Math::Vector3* normal_axis) {
  const auto* planes = static_cast<const PGS::IPlaneEvaluator*>(get_plane_evaluator());
  if (!planes) return;
  Math::Vector3 normal = path_detail::ToMathVector(planes->Evaluate(t).Normal());
  // Reparametrised planes read t as a fraction of arc length, while the ribbons want the curve's
  // own parameter. With a path length of 200, t = 0.25 becomes the curve parameter at length 50.
  // The plane normal has to be taken first, because t is overwritten here.
  if (const auto* reparam = dynamic_cast<const PGS::PlaneEvaluatorReparam*>(planes))
    t = reparam->InverseArcLength(reparam->PathLength() * t);
  PDATUM_ribbon_evaluator::evaluate_tangent_normal_axis(left, t, &normal, tangent_axis, normal_axis);
}

bool PDATUM_csys_evaluator::EvaluateTangentNormalAxisUsingOrientingFaces(double t, Math::Vector3* plane_normal,
                                                                         Math::Vector3* tangent_axis,
                                                                         Math::Vector3* normal_axis) {
  PGS::PdatumOrientingRibbonEvaluator* faces = GetOrientingFaceEvaluator();
  bool left = false, right = false;
  if (!faces || !faces->compute_all_ribbons(&left, &right)) return false;
  // The orienting evaluator runs along the projected rail, so t is first mapped onto that rail.
  // The left flag filled by compute_all_ribbons selects the side. A false return tells the caller
  // that the faces gave no axes.
  faces->evaluate_tangent_normal_axis(left, GetParameterOnProjectedRail(t), plane_normal, tangent_axis, normal_axis);
  return true;
}

void* PDATUM_csys_evaluator::get_plane_evaluator() {
  if (void* live = CacheStore::Live(this, kPlaneEvaluatorSlot, the_plane_evaluator_cpp)) return live;
  const auto& curve = *static_cast<const csf::IParametricCurve*>(get_curve_cpp());
  const csf::Vector3d vector(orientation_vector);
  // The frames and ribbon axes made over the earlier planes go with them.
  DropCache(this, kCseSlot, the_cse_cpp);
  DropCache(this, kRibbonAxisSlot, the_ribbonaxis_eval_cpp);
  return CachedBlock<PGS::IPlaneEvaluator>(this, kPlaneEvaluatorSlot, the_plane_evaluator_cpp, [&] {
    PGS::IPlaneEvaluator* planes = nullptr;
    switch (orientation) {
      case 0: planes = Factory().CreateNormalToPath(curve); break;
      case 1: planes = Factory().CreateNormalToVector(curve, vector); break;
      case 2: planes = Factory().CreateNormalToPlane(curve, vector); break;
      case 3:
        // The revolve point must be in the same kernel units as the curve, while the axis vector
        // is passed unscaled.
        planes = Factory().CreateRevolve(
            curve, csf::Vector3d(orientation_point) * path_detail::FactorsOf(get_sc_section()).to_kernel, vector);
        break;
      default: ERROR_raise(__FILE__, __LINE__, PDATUM_ERR_unsupported, "unsupported type");
    }
    return planes;
  });
}

void* PDATUM_csys_evaluator::get_cse() {
  if (void* live = CacheStore::Live(this, kCseSlot, the_cse_cpp)) return live;
  // Fetch the planes before making the frames: building planes empties the frame slot, so doing it
  // later would drop what was just cached.
  const auto* planes = static_cast<const PGS::IPlaneEvaluator*>(get_plane_evaluator());
  if (!planes) return nullptr;
  const csf::Vector3d vector(orientation_vector);
  return CachedBlock<PGS::ICoordinateSystemEvaluator>(this, kCseSlot, the_cse_cpp, [&] {
    // Below version 5000 no kind passes an x axis. From 5000 on, kinds 2 and 3 hand their
    // orientation vector to create_cse, and kinds 0 and 1 still leave the choice to it.
    if (AlgorithmVersionGet() < 5000 || orientation == 0 || orientation == 1) return create_cse(*planes, nullptr);
    if (orientation != 2 && orientation != 3) ERROR_raise(__FILE__, __LINE__, PDATUM_ERR_unsupported, "unsupported type");
    return create_cse(*planes, &vector);
  });
}

// Chooses the source of the x direction, first match wins: ribbons of the orienting faces, this
// path's own ribbons, the given x axis, the stored initial axis, the section's reference
// direction, and last an arbitrary direction in the start plane. Slow spin skips both ribbon
// sources.
PGS::ICoordinateSystemEvaluator* PDATUM_csys_evaluator::create_cse(PGS::IPlaneEvaluator const& planes,
                                                                   csf::Vector3d const* x_axis) {
  if (!use_slow_spin) {
    const PGS::RibbonAxisEvaluator* axes = nullptr;
    if (PGS::PdatumOrientingRibbonEvaluator* faces = GetOrientingFaceEvaluator()) {
      // The orienting faces are asked for the right side first and the left second; the path's own
      // ribbons below are asked in the opposite order. Changing either order can flip the frames.
      if (faces->get_ribbon_plane_intersect(false))
        axes = static_cast<const PGS::RibbonAxisEvaluator*>(faces->get_ribbon_axis_eval(false));
      if (!axes && faces->get_ribbon_plane_intersect(true))
        axes = static_cast<const PGS::RibbonAxisEvaluator*>(faces->get_ribbon_axis_eval(true));
    }
    if (!axes) {
      // The right side is tried only when the left has no ribbon intersection.
      if (get_ribbon_plane_intersect(true)) axes = static_cast<const PGS::RibbonAxisEvaluator*>(get_ribbon_axis_eval(true));
      else if (get_ribbon_plane_intersect(false))
        axes = static_cast<const PGS::RibbonAxisEvaluator*>(get_ribbon_axis_eval(false));
    }
    if (axes) return Factory().CreateCoordinateSystemEvaluator(planes, *axes, true);
  }
  if (x_axis) return Factory().CreateCoordinateSystemEvaluator(planes, *x_axis, true);
  const auto& section = *static_cast<const PartModl::Section*>(get_section());
  csf::Vector3d x(initial_x_axis_vector);
  // A stored axis too short to normalise counts as not set, and the section is asked for a
  // direction instead.
  if (x.Normalize(csf::Tolerances::getMachineTol()))
    return Factory().CreateCoordinateSystemEvaluator(planes, section, x, initial_x_axis_parameter, true);
  const double t0 = planes.GetInterval().Left();
  csf::Vector3d point, direction;
  // The negated comparison also rejects a length that is not a number. If the section gives no
  // usable direction, the plane at the start of the range supplies one.
  if (!section.AskReferencePointAndDirection(&point, &direction) ||
      !(direction.Length() > csf::Tolerances::getMachineTol()))
    direction = planes.Evaluate(t0).defineArbitraryXaxis();
  return Factory().CreateCoordinateSystemEvaluator(planes, section, direction, t0, false);
}

void* PDATUM_csys_evaluator::get_ribbon_axis_eval(bool left) {
  // One cache for both sides: the first side asked keeps it until invalidation.
  if (void* live = CacheStore::Live(this, kRibbonAxisSlot, the_ribbonaxis_eval_cpp)) return live;
  // As in get_cse, the planes come before the cached block, since building them empties the ribbon
  // axis slot too.
  const auto* planes = static_cast<const PGS::IPlaneEvaluator*>(get_plane_evaluator());
  const auto* ribbon = static_cast<const PGS::RibbonPlaneIntersect*>(get_ribbon_plane_intersect(left));
  if (!planes || !ribbon) return nullptr;
  // The axes cannot follow a ribbon whose normals jump, so a gap is an error unless non-tangent
  // paths are allowed.
  if (!allow_non_tangent_path && !ribbon->GetNormalEvaluator().GetG0Discontinuities().empty())
    ERROR_raise(__FILE__, __LINE__, PDATUM_ERR_ribbon_gap, "AI tangent/normal ribbon has large G0 discontinuity");
  return CachedBlock<PGS::RibbonAxisEvaluator>(this, kRibbonAxisSlot, the_ribbonaxis_eval_cpp,
                                               [&] { return new PGS::RibbonAxisEvaluator(*planes, *ribbon); });
}

void PDATUM_csys_evaluator::get_cache(void** plane_evaluator, void** cse) {
  // The frames are asked for first because building them also builds the planes. The plane slot is
  // then only read, and its pointer is null if nothing is live there.
  void* frames = get_cse();
  if (plane_evaluator) *plane_evaluator = CacheStore::Live(this, kPlaneEvaluatorSlot, the_plane_evaluator_cpp);
  if (cse) *cse = frames;
}

// Hands both evaluators over to the caller. Both slots are released whether or not an argument was
// null, so pass both pointers. The next request builds new evaluators.
void PDATUM_csys_evaluator::give_cache(void** plane_evaluator, void** cse) {
  get_cache(plane_evaluator, cse);
  // The caller keeps them: they leave the store unfreed (the ribbon axes
  // made over those planes go when new planes are made).
  CacheStore::Release(this, kCseSlot);
  CacheStore::Release(this, kPlaneEvaluatorSlot);
  OM::OM__log(this);
  the_plane_evaluator_cpp = the_cse_cpp = nullptr;
}

void PDATUM_csys_evaluator::invalidate_csys() {
  // The frames and ribbon axes before the planes they were made over.
  for (int slot : {kCseSlot, kRibbonAxisSlot, kPlaneEvaluatorSlot}) CacheStore::Drop(this, slot);
  OM::OM__log(this);
  the_cse_cpp = the_ribbonaxis_eval_cpp = the_plane_evaluator_cpp = nullptr;
  // The orienting evaluator has caches of its own over the projected rail, so it is refreshed as
  // well. The member is read directly so that invalidation never creates an evaluator.
  if (auto* faces = datum_class::as_kind<PGS::PdatumOrientingRibbonEvaluator>(m_orientingFaceEvaluator)) faces->Refresh();
}

// Changes the limits while keeping the initial x axis usable. Its parameter is tested against the
// new window in fractions, so limits of -10 and 110 percent become -0.1 and 1.1, and it is
// remapped when the window requires it.
void PDATUM_csys_evaluator::set_limits(double front_percent, double back_percent) {
  if (need_initial_x_axis()) {
    bool changed = false;
    double mapped = 0.0, fallback = 0.0;
    const bool outside = is_parameter_outside_limits(front_percent * 0.01, back_percent * 0.01,
                                                     initial_x_axis_parameter, &changed, &mapped, &fallback);
    if (changed) OM_set_real(this, initial_x_axis_parameterAttId, mapped);
    if (outside) {
      // When the axis would fall outside the new window, its direction is replaced by the frame's
      // x at the fallback parameter. This must happen before the base call below, while the old
      // limits still apply.
      const PGS::Frame f = static_cast<const PGS::ICoordinateSystemEvaluator*>(get_cse())->Evaluate(fallback);
      SetTriple(this, initial_x_axis_vectorAttId, f.x.x, f.x.y, f.x.z);
    }
  }
  PDATUM_smart_composite::set_limits(front_percent, back_percent);
}

void PDATUM_csys_evaluator::PreUndoClean() { invalidate(); }
void PDATUM_csys_evaluator::PostUndoClean() { InvalidatePostUndo(); }

PGS::PdatumOrientingRibbonEvaluator* PDATUM_csys_evaluator::GetOrientingFaceEvaluator() {
  // The orienting evaluator frames itself by its own ribbons, not by another.
  if (OM_is_subclass(OM_ask_object_class(this), PGS::PdatumOrientingRibbonEvaluator::ThisClassId)) return nullptr;
  auto* collector = datum_class::as_kind<SC_collector>(m_orientingFaces);
  if (!the_section || !collector || SC_collector_is_empty(collector)) return nullptr;
  // Made on first need and then kept; implement_destroy deletes it. With no section or no faces
  // the answer is null, and create_cse goes on to the path's own ribbons.
  if (!m_orientingFaceEvaluator)
    OM_set_pointer(this, m_orientingFaceEvaluatorAttId,
                   PGS::PdatumOrientingRibbonEvaluatorFactory::FromSectionAndFaceCollector(get_sc_section(), collector));
  return datum_class::as_kind<PGS::PdatumOrientingRibbonEvaluator>(m_orientingFaceEvaluator);
}

void PDATUM_csys_evaluator::implement_invalidate() { invalidate_csys(); }

// Only forgets the cached pointers and does not drop the slots, unlike invalidate_csys. The
// orienting evaluator is told to do its own post-undo step.
void PDATUM_csys_evaluator::ImplementInvalidatePostUndo() {
  OM::OM__log(this);
  the_plane_evaluator_cpp = the_cse_cpp = the_ribbonaxis_eval_cpp = nullptr;
  if (auto* faces = datum_class::as_kind<PGS::PdatumOrientingRibbonEvaluator>(m_orientingFaceEvaluator))
    faces->InvalidatePostUndo();
}

void PDATUM_csys_evaluator::implement_destroy() {
  // Clear the caches first: invalidate_csys calls Refresh on the orienting evaluator, which
  // therefore must still exist.
  invalidate_csys();
  if (datum_class::as_kind<PGS::PdatumOrientingRibbonEvaluator>(m_orientingFaceEvaluator))
    OM_delete_referenced_object(this, m_orientingFaceEvaluatorAttId);
}

}  // namespace Vorn
