// Ribbons along a path: the rail over the extended curve, its mosaic of
// faces on each side, and one ribbon-plane intersector per side.

#include "docshape/section.h"
#include "datums/path/path_internal.h"
#include "railplane/factory.h"
#include "vorn/PDATUM_ribbon_evaluator.h"

namespace Vorn {

using path_detail::CacheStore;
using path_detail::CachedBlock;
using path_detail::DropCache;
using namespace path_detail::ribbon_slots;

void PDATUM_ribbon_evaluator::init_from_section(SC_section* section) {
  PDATUM_smart_composite::init_from_section(section);
  CSF_init_tolerances();
}

// Returns the live mosaic, or builds one from the first loop of the section and the extended
// curve. The result is null when there is no section, loop, curve or rail.
void* PDATUM_ribbon_evaluator::get_mosaic() {
  if (void* live = CacheStore::Live(this, kMosaicSlot, the_mosaic_cpp)) return live;
  const auto* section = static_cast<const PartModl::Section*>(get_section());
  if (!section || section->LoopCount() == 0) return nullptr;
  const auto* curve = static_cast<const csf::IParametricCurve*>(get_extended_curve_cpp());
  if (!curve) return nullptr;
  // A new mosaic takes new intersectors of its ribbons; the mosaic refers
  // to its rail, which is made again unless it is live.
  DropCache(this, kRibbonRightSlot, the_ribbon_plane_int_right);
  DropCache(this, kRibbonLeftSlot, the_ribbon_plane_int_left);
  DropCache(this, kMosaicSlot, the_mosaic_cpp);
  // The rail keeps its own slot because the mosaic refers to it. It has to stay alive as long as
  // the mosaic does.
  const PGS::Rail* rail = CachedBlock<PGS::Rail>(this, kRailSlot, the_rail_cpp, [&] {
    return PGS::ICseFactory::Instance().CreateRail(section->GetLoop(0), *curve);
  });
  if (!rail) return nullptr;
  return CachedBlock<PGS::MosaicExtension>(this, kMosaicSlot, the_mosaic_cpp,
                                           [&] { return PGS::ICseFactory::Instance().CreateMosaic(*rail); });
}

bool PDATUM_ribbon_evaluator::compute_all_ribbons(bool* left, bool* right) {
  // Both flags are cleared first, so a missing mosaic reports no ribbon on either side.
  if (left) *left = false;
  if (right) *right = false;
  const auto* mosaic = static_cast<const PGS::MosaicExtension*>(get_mosaic());
  if (!mosaic) return false;
  // The value true stands for the left side, both when asking the mosaic and when choosing flag,
  // field and slot. A side without a ribbon is skipped, so its flag stays false and no intersector
  // is made for it.
  for (bool side : {true, false}) {
    const PGS::Ribbon* ribbon = mosaic->GetRibbonFromSide(side);
    if (!ribbon) continue;
    *(side ? left : right) = true;
    // The field is bound by reference so that the new intersector lands in the attribute of the
    // side being handled.
    void*& attribute = side ? the_ribbon_plane_int_left : the_ribbon_plane_int_right;
    CachedBlock<PGS::RibbonPlaneIntersect>(this, side ? kRibbonLeftSlot : kRibbonRightSlot, attribute, [&] {
      auto* intersector = new PGS::RibbonPlaneIntersect(ribbon, true);
      if (cannot_reevaluate_plane_normal_option) intersector->SetCannotReEvaluatePlaneNormalOption(true);
      return intersector;
    });
  }
  return (left && *left) || (right && *right);
}

// A miss builds the intersectors of both sides and then returns only the requested one. The result
// is null when that side has no ribbon.
void* PDATUM_ribbon_evaluator::get_ribbon_plane_intersect(bool left) {
  const int slot = left ? kRibbonLeftSlot : kRibbonRightSlot;
  if (void* live = CacheStore::Live(this, slot, left ? the_ribbon_plane_int_left : the_ribbon_plane_int_right))
    return live;
  bool l = false, r = false;
  compute_all_ribbons(&l, &r);
  // The field has to be read again here, because compute_all_ribbons may have stored a new pointer
  // in it.
  return CacheStore::Live(this, slot, left ? the_ribbon_plane_int_left : the_ribbon_plane_int_right);
}

void PDATUM_ribbon_evaluator::evaluate_tangent_normal_axis(bool left, double t, Math::Vector3* plane_normal,
                                                           Math::Vector3* tangent_axis, Math::Vector3* normal_axis) {
  const auto* intersector = static_cast<const PGS::RibbonPlaneIntersect*>(get_ribbon_plane_intersect(left));
  // On this exit the two axes keep whatever the caller put in them, so a caller that needs defined
  // values sets them beforehand. The plane normal is only read.
  if (!intersector || !plane_normal || !tangent_axis || !normal_axis) return;
  csf::Vector3d tangent(0, 0, 1), normal(0, 0, 1);
  intersector->Evaluate(t, path_detail::ToVector(*plane_normal), &tangent, &normal);
  *tangent_axis = path_detail::ToMathVector(tangent);
  *normal_axis = path_detail::ToMathVector(normal);
}

void PDATUM_ribbon_evaluator::invalidate_ribbon() {
  // The intersectors before the mosaic they cut, the mosaic before its rail.
  for (int slot : {kRibbonRightSlot, kRibbonLeftSlot, kMosaicSlot, kRailSlot}) CacheStore::Drop(this, slot);
  // The blocks are gone by now, so the four fields that pointed to them are cleared.
  ImplementInvalidatePostUndo();
}

void PDATUM_ribbon_evaluator::implement_invalidate() { invalidate_ribbon(); }

void PDATUM_ribbon_evaluator::ImplementInvalidatePostUndo() {
  // This clears the fields and frees nothing. Freeing is done by CacheStore::Drop in
  // invalidate_ribbon.
  OM::OM__log(this);
  the_rail_cpp = the_mosaic_cpp = the_ribbon_plane_int_left = the_ribbon_plane_int_right = nullptr;
}

}  // namespace Vorn
