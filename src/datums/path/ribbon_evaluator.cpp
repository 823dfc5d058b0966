// Ribbons along a path: the rail over the extended curve, its mosaic of
// faces on each side, and one ribbon-plane intersector per side.

#include "docshape/section.h"
#include "datums/path/path_internal.h"
#include "railplane/factory.h"
#include "vorn/PDATUM_ribbon_evaluator.h"

namespace Vorn {

using path_detail::Cached;
using path_detail::SetCache;

void PDATUM_ribbon_evaluator::init_from_section(SC_section* section) {
  PDATUM_smart_composite::init_from_section(section);
  CSF_init_tolerances();
}

void* PDATUM_ribbon_evaluator::get_mosaic() {
  if (the_mosaic_cpp) return the_mosaic_cpp;
  const auto* section = static_cast<const PartModl::Section*>(get_section());
  if (!section || section->LoopCount() == 0) return nullptr;
  const auto* curve = static_cast<const csf::IParametricCurve*>(get_extended_curve_cpp());
  if (!curve) return nullptr;
  std::unique_ptr<PGS::Rail> rail(PGS::ICseFactory::Instance().CreateRail(section->GetLoop(0), *curve));
  PGS::MosaicExtension* mosaic = PGS::ICseFactory::Instance().CreateMosaic(*rail);
  if (!mosaic) return nullptr;
  SetCache(this, the_rail_cpp, rail.release());
  SetCache(this, the_mosaic_cpp, mosaic);
  return mosaic;
}

bool PDATUM_ribbon_evaluator::compute_all_ribbons(bool* left, bool* right) {
  if (left) *left = false;
  if (right) *right = false;
  const auto* mosaic = static_cast<const PGS::MosaicExtension*>(get_mosaic());
  if (!mosaic) return false;
  for (bool side : {true, false}) {
    const PGS::Ribbon* ribbon = mosaic->GetRibbonFromSide(side);
    if (!ribbon) continue;
    *(side ? left : right) = true;
    void*& slot = side ? the_ribbon_plane_int_left : the_ribbon_plane_int_right;
    if (slot) continue;
    auto* intersector = new PGS::RibbonPlaneIntersect(ribbon, true);
    if (cannot_reevaluate_plane_normal_option) intersector->SetCannotReEvaluatePlaneNormalOption(true);
    SetCache(this, slot, intersector);
  }
  return (left && *left) || (right && *right);
}

void* PDATUM_ribbon_evaluator::get_ribbon_plane_intersect(bool left) {
  void* cached = left ? the_ribbon_plane_int_left : the_ribbon_plane_int_right;
  if (cached) return cached;
  bool l = false, r = false;
  compute_all_ribbons(&l, &r);
  return left ? the_ribbon_plane_int_left : the_ribbon_plane_int_right;
}

void PDATUM_ribbon_evaluator::evaluate_tangent_normal_axis(bool left, double t, Math::Vector3* plane_normal,
                                                           Math::Vector3* tangent_axis, Math::Vector3* normal_axis) {
  const auto* intersector = static_cast<const PGS::RibbonPlaneIntersect*>(get_ribbon_plane_intersect(left));
  if (!intersector || !plane_normal || !tangent_axis || !normal_axis) return;
  csf::Vector3d tangent(0, 0, 1), normal(0, 0, 1);
  intersector->Evaluate(t, path_detail::ToVector(*plane_normal), &tangent, &normal);
  *tangent_axis = path_detail::ToMathVector(tangent);
  *normal_axis = path_detail::ToMathVector(normal);
}

void PDATUM_ribbon_evaluator::invalidate_ribbon() {
  delete Cached<PGS::RibbonPlaneIntersect>(the_ribbon_plane_int_left);
  delete Cached<PGS::RibbonPlaneIntersect>(the_ribbon_plane_int_right);
  delete Cached<PGS::MosaicExtension>(the_mosaic_cpp);
  delete Cached<PGS::Rail>(the_rail_cpp);
  ImplementInvalidatePostUndo();
}

void PDATUM_ribbon_evaluator::implement_invalidate() { invalidate_ribbon(); }

void PDATUM_ribbon_evaluator::ImplementInvalidatePostUndo() {
  OM::OM__log(this);
  the_rail_cpp = the_mosaic_cpp = the_ribbon_plane_int_left = the_ribbon_plane_int_right = nullptr;
}

}  // namespace Vorn
