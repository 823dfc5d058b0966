// The local coordinate system of a sheet deformation and the sheet and
// transition curves expressed in it.

#include <algorithm>
#include <cmath>
#include <utility>

#include "curve_samples/optcrv_sample.h"
#include "curve_samples/optcrv_trim.h"
#include "curve_samples/optcrv_utils_entities.h"
#include "docshape/gen_vxtpad.h"
#include "featurebase/edge_labels.h"
#include "numerics/arcvec.h"
#include "numerics/lsfit_developable.h"
#include "numerics/scale.h"
#include "numerics/vec.h"
#include "numerics/vec3.h"
#include "reckon/entity.h"
#include "reckon/ffd_boxes.h"
#include "sheets/asc/asc.h"
#include "sheets/asc/asc_internal.h"
#include "sheets/developable/fit_dev.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace asc_local_csys {

namespace M = Vorn::Math;
using asc_detail::AscFail;

// Box of the sheet with the outer curve's box, or else the inner curve's
// grown by the offset, grown by 0.5 mm.
void RegionBox(int sheet, tag_t inner, tag_t outer, double offset, double box[6]) {
  // When both curves are given the outer one alone widens the box. The inner curve is read only
  // when there is no outer curve.
  FFD_ask_box_of_kv_entity_in_req_units(sheet, 'u', box);
  double cb[6];
  if (outer) {
    OPTCRV_ask_box_of_curve(outer, 0.0, 'u', cb);
    FFD_expand_box_to_include_other_3d(12, cb, box);
  } else if (inner) {
    OPTCRV_ask_box_of_curve(inner, 0.0, 'u', cb);
    // Growing the inner curve's box by the offset makes room for the outer boundary, which in that
    // case exists only as a distance from the inner one.
    FFD_increase_box_3d(offset, cb);
    FFD_expand_box_to_include_other_3d(12, cb, box);
  }
  // The margin comes last, so it applies to whatever was gathered above. A flat sheet still gets a
  // box with some thickness.
  FFD_increase_box_3d(EVM_convert_mm_to_part_units(0.5), box);
}

// A stripped copy of the sheet moved by the matrix.
int LocalSheet(int sheet, const MTX4_s& world_to_local, double tolerance) {
  // The sheet passed in stays untouched and the caller owns the tag returned. A copy that cannot
  // be transformed is deleted before raising, because AscFail does not return and nobody else
  // would know the tag.
  int copy = 0;
  if (VX_ENTITY_copy(sheet, &copy) != 0 || copy == 0) AscFail(__LINE__, "The call to VX_ENTITY_copy failed.");
  strip_wb_body(copy);
  if (EVM_transform_body('u', tolerance, &world_to_local, copy) != 0) {
    Vorn::DeleteScratchEntity(copy);
    AscFail(__LINE__, "The call to EVM_transform_body failed.");
  }
  return copy;
}

tag_t LocalCurve(tag_t curve, const MTX4_s& world_to_local) {
  if (!curve) return 0;
  tag_t copy = GEN_VXTPAD_curve_copy_asleep(curve);
  if (!copy) AscFail(__LINE__, "The call to GEN_VXTPAD_curve_copy_asleep failed.");
  // The tag goes in by address, so the value to return is the one held after the transform.
  OPTCRV_transform_curve_tag_wb(world_to_local.m, 'r', &copy);
  return copy;
}

// Local copies of the sheet and both curves, deleted unless released.
struct LocalCopies {
  // Zero means nothing is held. A caller keeps a copy by exchanging its field for 0, after which
  // the destructor has nothing of it left to delete.
  int sheet = 0;
  tag_t inner = 0, outer = 0;
  ~LocalCopies() { Clear(); }
  void Clear() {
    Vorn::DeleteScratchEntity(sheet);
    sheet = 0;
    EVM_free_wb_curve(&inner);
    EVM_free_wb_curve(&outer);
  }
  // Clearing first lets one object be filled twice, as the function below does. Each tag is stored
  // as soon as it exists, so a half-filled object already owns what was made.
  void Make(int s, tag_t in, tag_t out, const MTX4_s& w2l, double tol) {
    Clear();
    sheet = LocalSheet(s, w2l, tol);
    inner = LocalCurve(in, w2l);
    outer = LocalCurve(out, w2l);
  }
};

}  // namespace asc_local_csys

extern "C" {

// Works in two passes. A first system at the world origin fixes the axes, and the region's box
// measured in it gives a corner. The final system has the same axes with its origin at that
// corner, so the box returned starts at zero. Returns 1 without a sheet and 0 on success, when the
// caller owns the local copies; other failures are raised to the caller.
int ASC_ask_local_csys_of_sheet_deformation(const double* tolerances, int sheet, const PLN3_s* plane,
                                            const Vorn::Math::Vector3* direction, const Vorn::Math::Vector3* hint,
                                            double offset, tag_t inner_curve, tag_t outer_curve, tag_t* local_inner,
                                            tag_t* local_outer, int* local_sheet, MTX4_s* local_to_world,
                                            MTX4_s* world_to_local, Vorn::Math::Point3* centre,
                                            Vorn::Math::Vector3* local_direction, double box[6]) {
  namespace M = Vorn::Math;
  using namespace asc_local_csys;
  *local_inner = *local_outer = 0;
  *local_sheet = 0;
  // Every output gets a neutral value before the sheet is tested, so a return of 1 leaves identity
  // matrices, zero tags and an empty box.
  const M::RowMotion id = M::RowMotion::identity();
  id.store(local_to_world->m);
  id.store(world_to_local->m);
  *centre = {0, 0, 0};
  *local_direction = {0, 0, 0};
  std::fill(box, box + 6, 0.0);
  if (!sheet) return 1;
  // Axis vectors.
  double yv[3] = {0, 0, 0}, zv[3] = {0, 0, 0};
  bool have_y = false, have_z = false;
  if (plane) {
    M::copy(plane->normal, yv);
    have_y = true;
    const double sin_tol = std::sin(tolerances[1] * M_PI / 180.0);
    if (direction && !VEC3_is_perpendicular(plane->normal, M::xyz(*direction), sin_tol)) {
      M::copy(M::xyz(*direction), zv);
      ARC_SPLINE_adjust_vec_on_pln(1, plane->normal, zv);
    } else {
      VEC3_ask_perpendicular(plane->normal, zv);
    }
    have_z = true;
  } else {
    // Without a plane the direction gives z and the hint gives y. A hint alone has no effect,
    // since the branch taken without z does not read yv.
    if (direction) M::copy(M::xyz(*direction), zv), have_z = true;
    if (hint) M::copy(M::xyz(*hint), yv), have_y = true;
  }
  double world_box[6];
  RegionBox(sheet, inner_curve, outer_curve, offset, world_box);
  // First system.
  MTX4_s l2w{}, w2l{};
  const double origin[3] = {0, 0, 0};
  double c[3], out_dir[3];
  if (!have_z) {
    // The view search works in scaled units: the distance tolerance is multiplied by pxsfac[0]
    // going in, and the point found by pxsfac[1] coming back.
    const double view_tol[2] = {tolerances[0] * pxsfac[0], tolerances[1]};
    double point[3], view[3], chosen[3];
    M::Vector3 axes[3];
    if (FIT_DEV_ask_max_area_view_of_sheet_body(true, view_tol, sheet, point, view, axes, chosen) != 0)
      AscFail(__LINE__, "The call to FIT_DEV_ask_max_area_view_of_sheet_body failed.");
    M::scale(point, pxsfac[1], c);
    LSFIT_cre_local_csys(origin, M::xyz(axes[1]), M::xyz(axes[0]), l2w.m, w2l.m);
    M::copy(chosen, out_dir);
  } else {
    const double zero[3] = {0, 0, 0};
    // The zero vector stands for a y axis that was not given.
    LSFIT_cre_local_csys(origin, have_y ? yv : zero, zv, l2w.m, w2l.m);
    for (int a = 0; a < 3; ++a) c[a] = 0.5 * (world_box[a] + world_box[a + 3]);
    M::copy(zv, out_dir);
  }
  LocalCopies copies;
  copies.Make(sheet, inner_curve, outer_curve, w2l, tolerances[0]);
  double local_box[6];
  // The box is measured again on the local copies, because a box along the world axes does not fit
  // the region once the axes are turned.
  RegionBox(copies.sheet, copies.inner, copies.outer, offset, local_box);
  if (plane) {
    const M::Point3 p = asc_detail::AscMapPoint(w2l, {plane->origin[0], plane->origin[1], plane->origin[2]});
    // Widens the nearer side so that a plane inside the box ends up halfway in y. With p.y at 4 in
    // a box from 0 to 10, d1 is 4 and d2 is 6, so the minimum drops to -2 and both sides measure
    // 6.
    const double d1 = std::fabs(p.y - local_box[1]), d2 = std::fabs(local_box[4] - p.y);
    if (d1 < d2 - 1e-10) local_box[1] -= d2 - d1;
    else if (d1 > d2 + 1e-10) local_box[4] += d1 - d2;
  }
  // Final system at the box's minimum corner.
  const M::Point3 corner = asc_detail::AscMapPoint(l2w, {local_box[0], local_box[1], local_box[2]});
  // The first system's y and z axes: the images of the unit vectors.
  const double unit_y[3] = {0, 1, 0}, unit_z[3] = {0, 0, 1};
  double first_y[3], first_z[3];
  M::RowMotion::of(l2w.m).apply_vector(unit_y, first_y);
  M::RowMotion::of(l2w.m).apply_vector(unit_z, first_z);
  LSFIT_cre_local_csys(M::xyz(corner), first_y, first_z, local_to_world->m, world_to_local->m);
  for (int a = 0; a < 3; ++a) {
    // Only the extents remain: a local range from -2 to 10 becomes 0 to 12.
    box[a + 3] = local_box[a + 3] - local_box[a];
    box[a] = 0.0;
  }
  // The copies are made afresh from the original entities with the final matrix. Make deletes
  // those of the first system.
  copies.Make(sheet, inner_curve, outer_curve, *world_to_local, tolerances[0]);
  *centre = asc_detail::AscMapPoint(*world_to_local, {c[0], c[1], c[2]});
  ARC_SPLINE_transform_vec_3d(out_dir, world_to_local->m, 0, M::xyz(*local_direction));
  *local_sheet = std::exchange(copies.sheet, 0);
  *local_inner = std::exchange(copies.inner, 0);
  *local_outer = std::exchange(copies.outer, 0);
  return 0;
}

}  // extern "C"
