// The path composite curve: one curve on [0, 1] over the first loop of a
// section, with an optional window, periodic mapping on a closed path, part
// units through a scaled view and an evaluator record for C code.

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <vector>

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

// Without a section, or when its object belongs to no part, the factors keep the defaults of
// KernelFactors.
KernelFactors FactorsOf(const Vorn::SC_section* section) {
  KernelFactors f;
  const tag_t part = section ? PART_ask_part_of_object(OM_ask_object_tag(section)) : 0;
  if (part) PART_ask_kv_scale_factors(part, &f.to_part, &f.to_kernel);
  return f;
}

// The checking level is tested first, so the flag is not looked up at all when checking is off.
bool TraceOn(const char* flag) { return MACH__checking_level > 0 && RDEBUG_ask_flag(flag, 0) != 0; }

}  // namespace path_detail

namespace path_detail {

namespace {

// A slot number has meaning only together with its owner. The owner is compared by address and is
// not dereferenced.
struct CacheKey {
  const void* owner;
  int slot;
  bool operator<(const CacheKey& o) const {
    // std::less gives a total order over unrelated pointers, which the built-in comparison does
    // not promise. The slot decides only between keys of the same owner.
    return owner != o.owner ? std::less<const void*>()(owner, o.owner) : slot < o.slot;
  }
};
// One slot of one owner. The block belongs to the store, which frees it with the function handed
// over along with it. The entry stays in the map after the block is gone, so the list of earlier
// addresses survives.
struct CacheBlock {
  void* block = nullptr;
  CacheStore::Free free = nullptr;
  std::set<const void*> had;  // every address the slot had
};
std::map<CacheKey, CacheBlock>& Blocks() {
  static std::map<CacheKey, CacheBlock> blocks;
  return blocks;
}

}  // namespace

// A pointer is live only if it equals the block that the slot holds now. A field with an
// out-of-date address therefore reads as a miss, and the address is compared without being
// followed.
void* CacheStore::Live(const void* owner, int slot, void* pointer) {
  if (!pointer) return nullptr;
  const auto it = Blocks().find(CacheKey{owner, slot});
  return it != Blocks().end() && it->second.block == pointer ? pointer : nullptr;
}

// Makes a block for the slot at an address the slot has not had before, then frees the previous
// block. Reused addresses are refused because Live knows blocks by address alone: an old pointer
// coming back into a field would otherwise match a newer block.
void* CacheStore::Make(const void* owner, int slot, void* (*make)(void*), void* context, Free free) {
  // This reference stays valid while make runs, even if make fills other slots, because inserting
  // into a std::map does not move its entries. The scaled curve relies on that, since its make
  // function calls get_curve_cpp.
  CacheBlock& b = Blocks()[CacheKey{owner, slot}];
  std::vector<void*> taken;  // held until a fresh address comes
  void* block = nullptr;
  try {
    // Refused blocks stay allocated during the loop so that the allocator cannot hand out the same
    // address again. If the first try returns an address already in the set, it is kept in taken
    // and the second try must land elsewhere. A null from make ends the loop.
    for (block = make(context); block && b.had.count(block); block = make(context)) taken.push_back(block);
  } catch (...) {  // a failed make: what was made goes, then it passes on
    for (void* t : taken) free(t);
    throw;
  }
  for (void* t : taken) free(t);
  // The old block is freed only after make has succeeded, so an exception leaves the slot as it
  // was. A null result still frees the old block and empties the slot.
  if (b.block) b.free(b.block);
  b.block = block;
  b.free = free;
  if (block) b.had.insert(block);
  return block;
}

// Hands the block over to the caller, who must free it from then on. The slot is emptied but keeps
// its address history.
void* CacheStore::Release(const void* owner, int slot) {
  const auto it = Blocks().find(CacheKey{owner, slot});
  if (it == Blocks().end()) return nullptr;
  void* block = it->second.block;
  it->second.block = nullptr;
  return block;
}

void CacheStore::Drop(const void* owner, int slot) {
  const auto it = Blocks().find(CacheKey{owner, slot});
  if (it == Blocks().end() || !it->second.block) return;
  void* block = it->second.block;
  // The slot is emptied before the free function runs, so a lookup made during that call no longer
  // finds the block.
  it->second.block = nullptr;
  it->second.free(block);
}

}  // namespace path_detail

namespace Vorn {

using path_detail::CacheStore;
using path_detail::SetCache;

using namespace path_detail::composite_slots;

namespace {

bool IsPeriodic(const csf::IParametricCurve* curve) {
  const auto* e = dynamic_cast<const csf::ExtensibleCompositeCurve*>(curve);
  // An extensible composite answers for itself, while any other curve counts as periodic when it
  // is closed. A null curve gives false.
  return e ? e->IsPeriodic() : curve && curve->IsClosed();
}

// The record's callback: point and first derivative of the scaled curve.
void EvaluateScaled(void* curve, const double* t, void*, int order, double point[3], double derivative[3]) {
  if (order < 0) return;
  csf::Vector3d e[2];
  // The order is cut to 1 because e has room for the point and one derivative only. A request for
  // order 3 thus yields the point and the first derivative.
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
  // The limits are percentages of the curve, and get_curve_cpp multiplies them by 0.01. Limits of
  // 25 and 75 become the window [0.25, 0.75]. The cached curves were built for the earlier window,
  // hence the invalidate at the end.
  OM_set_real(this, limit_front_percentAttId, front_percent);
  OM_set_real(this, limit_back_percentAttId, back_percent);
  invalidate();
}

void PDATUM_smart_composite::reset_limits() {
  // Without limits nothing changes, so the cached curves are kept. The stored percentages stay
  // too, since the window is passed on only while has_limits is set.
  if (!has_limits) return;
  OM_set_logical(this, has_limitsAttId, false);
  invalidate();
}

// Builds the section on first use and returns null when none is set. The Make and SetCache pair is
// repeated by the getters below: the slot owns the block and the field points to it, and Live
// needs both to agree.
void* PDATUM_smart_composite::get_section() {
  if (void* live = CacheStore::Live(this, kSectionSlot, the_section_cpp)) return live;
  if (!the_section) return nullptr;
  void* section = CacheStore::Make(
      this, kSectionSlot, [](void* self) -> void* {
        return new PartModl::Section(static_cast<PDATUM_smart_composite*>(self)->get_sc_section());
      },
      this, [](void* block) { delete static_cast<PartModl::Section*>(block); });
  SetCache(this, the_section_cpp, section);
  return section;
}

void* PDATUM_smart_composite::get_curve_cpp() {
  if (void* live = CacheStore::Live(this, kCurveSlot, the_curve_cpp)) return live;
  const auto* section = static_cast<const PartModl::Section*>(get_section());
  // A missing section, a section without loops and an empty first loop all raise an error here.
  // Code that wants to handle an empty path quietly has to test the section first.
  if (!section || section->LoopCount() == 0 || section->GetLoop(0).Count() == 0)
    ERROR_raise(__FILE__, __LINE__, PDATUM_ERR_empty_path, "the path section is empty");
  void* curve = CacheStore::Make(
      this, kCurveSlot, [](void* self) -> void* {
        auto* me = static_cast<PDATUM_smart_composite*>(self);
        // The make function is a plain function pointer and can capture nothing, so it fetches the
        // section again through self. That is a cache hit after the check above.
        const PartModl::Loop& loop = static_cast<const PartModl::Section*>(me->get_section())->GetLoop(0);
        const PGS::CompositeConstraintFromLoop constraint(loop);
        const csf::Interval window(me->limit_front_percent * 0.01, me->limit_back_percent * 0.01);
        // With limits set, the arc length option is forced to true whatever the attribute says.
        // Without them the attribute decides and a null window is passed.
        return PGS::ICseFactory::Instance().CreateSmartCompositeCurve(
            loop, constraint, me->has_limits ? true : me->the_arc_length_reparam_option != 0,
            me->has_limits ? &window : nullptr);
      },
      this, [](void* block) { delete static_cast<csf::SmartCompositeCurve*>(block); });
  SetCache(this, the_curve_cpp, curve);
  return curve;
}

bool PDATUM_smart_composite::get_extensions(void** start_ext, void** end_ext) {
  // This version offers no end curves, so get_extended_curve_cpp falls back to the plain curve.
  if (start_ext) *start_ext = nullptr;
  if (end_ext) *end_ext = nullptr;
  return false;
}

void* PDATUM_smart_composite::get_extended_curve_cpp() {
  if (void* live = CacheStore::Live(this, kExtendedSlot, the_extended_curve_cpp)) return live;
  void *start = nullptr, *end = nullptr;
  get_extensions(&start, &end);
  // The plain curve still belongs to the curve slot. Putting it into the extended slot as well
  // would free it twice.
  if (!start && !end) return get_curve_cpp();
  struct Ends {
    PDATUM_smart_composite* self;
    // The context can live on the stack because Make calls the make function before it returns and
    // does not keep the pointer.
    void *start, *end;
  } ends{this, start, end};
  void* extended = CacheStore::Make(
      this, kExtendedSlot, [](void* context) -> void* {
        auto* e = static_cast<Ends*>(context);
        auto* curve = static_cast<csf::SmartCompositeCurve*>(e->self->get_curve_cpp());
        return PGS::ICseFactory::Instance().CreateExtendedCompositeCurve(
            *curve, static_cast<const csf::IParametricCurve*>(e->start), static_cast<const csf::IParametricCurve*>(e->end));
      },
      &ends, [](void* block) { delete static_cast<csf::SmartCompositeCurve*>(block); });
  SetCache(this, the_extended_curve_cpp, extended);
  return extended;
}

// Shows the curve in part units, using the to_part factor of the section's part. It wraps the
// plain curve, not the extended one.
void* PDATUM_smart_composite::get_scaled_curve_cpp() {
  if (void* live = CacheStore::Live(this, kScaledSlot, the_scaled_curve_cpp)) return live;
  void* scaled = CacheStore::Make(
      this, kScaledSlot, [](void* self) -> void* {
        auto* me = static_cast<PDATUM_smart_composite*>(self);
        auto* curve = static_cast<const csf::IParametricCurve*>(me->get_curve_cpp());
        return new csf::ScaledCurve(curve, path_detail::FactorsOf(me->get_sc_section()).to_part, false);
      },
      this, [](void* block) { delete static_cast<csf::ScaledCurve*>(block); });
  SetCache(this, the_scaled_curve_cpp, scaled);
  return scaled;
}

OZ_CURVE_struct_s* PDATUM_smart_composite::get_evc_curve() {
  if (void* live = CacheStore::Live(this, kEvcSlot, the_evc_curve)) return static_cast<OZ_CURVE_struct_s*>(live);
  void* record = CacheStore::Make(
      this, kEvcSlot, [](void* self) -> void* {
        auto* scaled = static_cast<csf::ScaledCurve*>(static_cast<PDATUM_smart_composite*>(self)->get_scaled_curve_cpp());
        const csf::Interval d = scaled->GetInterval();
        // The record carries the scaled curve as the context of EvaluateScaled, so that curve has
        // to outlive the record. implement_invalidate respects this by starting at the record's
        // slot.
        return EVC_create_callback_curve(scaled, EvaluateScaled, d.Left(), d.Right(), scaled->IsClosed() ? 1 : 0);
      },
      this, [](void* block) { EVC_free(static_cast<OZ_CURVE_struct_s*>(block)); });
  SetCache(this, the_evc_curve, record);
  return static_cast<OZ_CURVE_struct_s*>(record);
}

bool PDATUM_smart_composite::has_extension() {
  const auto* e = dynamic_cast<const csf::ExtensibleCompositeCurve*>(static_cast<csf::IParametricCurve*>(get_curve_cpp()));
  // True only for an extensible curve whose limits do not reduce it.
  return e && e->HasLimits() && !e->HasReduction();
}

double PDATUM_smart_composite::from_non_periodic_to_periodic(double t) {
  // Without limits the parameter passes through unchanged, and no curve is built to find that out.
  if (!has_limits) return t;
  const auto* e = dynamic_cast<const csf::ExtensibleCompositeCurve*>(static_cast<csf::IParametricCurve*>(get_curve_cpp()));
  return e ? e->FromNonPeriodicToPeriodic(t) : t;
}

double PDATUM_smart_composite::from_periodic_to_non_periodic(double t) {
  // On a curve that is not periodic there is nothing to wrap, so the parameter is returned as it
  // is.
  if (!IsPeriodic(static_cast<csf::IParametricCurve*>(get_curve_cpp()))) return t;
  return csf::ExtensibleCompositeCurve::FromPeriodicToNonPeriodic(t, csf::Interval(0.0, 1.0),
                                                                  csf::CONTINUITY_SIDE_NONE);
}

// Returns true when t cannot be brought into the window [lo, hi]. The outputs then hold a
// substitute: mapped fits the window and fallback fits [0, 1]. On an open curve with the window
// [0.2, 0.6], t = 0.9 gives 0.4 for both.
bool PDATUM_smart_composite::is_parameter_outside_limits(double lo, double hi, double t, bool* changed,
                                                         double* mapped, double* fallback) {
  *changed = false;
  *mapped = t;
  *fallback = t;
  const csf::Interval l(lo, hi), u(0.0, 1.0);
  const bool closed = IsPeriodic(static_cast<csf::IParametricCurve*>(get_curve_cpp()));
  const double d = closed ? csf::ExtensibleCompositeCurve::FromNonPeriodicToPeriodic(t, u, l) : t;
  if (l.Contains(d)) {
    // A parameter that reached the window by a periodic shift is reported as changed. A difference
    // within the knot tolerance counts as no change, and mapped keeps the original t.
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
    // An open curve uses the middle of the part shared by the window and [0, 1]. When they share
    // nothing, the nearer end of the curve is taken: a window [1.2, 1.5] gives 1, and [-0.5, -0.2]
    // gives 0.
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
  // The speed turns a length into a parameter step: with pxsfac[0] at 1, a distance of 0.01 at
  // speed 50 gives 0.0002. The lower bound avoids a division by zero where the derivative
  // vanishes.
  const double speed = std::max(curve->Derivative(t).Length(), csf::Tolerances::getKnotTol());
  return distance * pxsfac[0] / speed;
}

void PDATUM_smart_composite::get_origination(std::vector<double>& breaks, std::vector<tag_t>& tags) {
  breaks.clear();
  tags.clear();
  // The curve is taken only if it is already live, and none is built here. Without one both lists
  // come back empty.
  auto* curve = static_cast<csf::SmartCompositeCurve*>(CacheStore::Live(this, kCurveSlot, the_curve_cpp));
  const auto* section = static_cast<const PartModl::Section*>(get_section());
  if (!curve || !section || section->LoopCount() == 0) return;
  // The rail is temporary, but it must last through the loop below, which uses the curve pairs it
  // gave out.
  std::unique_ptr<PGS::Rail> rail(PGS::ICseFactory::Instance().CreateRail(section->GetLoop(0), *curve));
  std::vector<std::pair<const csf::IParametricCurve*, tag_t>> pairs;
  rail->GetSectionCurvePairs(&pairs);
  const auto* e = dynamic_cast<const csf::ExtensibleCompositeCurve*>(curve);
  // Here two pairs stand for one section curve split at the seam, so one tag is returned and no
  // break.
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
  // The right end of the last member is the end of the path, not a break between members. Three
  // mapped members therefore give three tags and two breaks.
  if (!breaks.empty()) breaks.pop_back();
}

void PDATUM_smart_composite::implement_invalidate() {
  // The countdown relies on the slot numbers running without a gap from kSectionSlot up to
  // kEvcSlot, with each block numbered above those it uses. A new slot has to fit into that order.
  for (int slot = kEvcSlot; slot >= kSectionSlot; --slot) CacheStore::Drop(this, slot);  // the curves before their section
  ImplementInvalidatePostUndo();
}

void PDATUM_smart_composite::ImplementInvalidatePostUndo() {
  OM::OM__log(this);
  // Only the fields are cleared. When this runs by itself, the blocks stay in the CacheStore until
  // a later Make or Drop frees them.
  the_section_cpp = the_curve_cpp = the_extended_curve_cpp = the_scaled_curve_cpp = the_evc_curve = nullptr;
}

}  // namespace Vorn
