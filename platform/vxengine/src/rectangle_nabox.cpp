// Rectangular sheets and oriented boxes.

#include <BRepBndLib.hxx>
#include <Bnd_OBB.hxx>

#include "kernel.h"
#include "vxengine/vx_rectangle_nabox.h"

using namespace vx;

extern "C" {

// Makes a planar sheet centred on the given frame, and finds one oriented box about a whole set of
// topology. The sheet spans half its width and height to either side of the origin, so a width of
// 4 runs from -2 to 2. The box is fitted to a compound of all the shapes, then its axes are
// reordered by size.
int VX_BODY_create_sheet_rectangle(double width, double height, const VX_AXIS2_sf_s* basis_set, int* body) {
  VX_WRITE({
    need(basis_set);
    need(body);
    *body = 0;
    if (!(width > kPrecision) || !(height > kPrecision) || !std::isfinite(width) || !std::isfinite(height))
      fail(VX_ERROR_bad_value);
    const gp_Ax3 a = axis3(*basis_set);
    BRepBuilderAPI_MakeFace mf(gp_Pln(a), -0.5 * width, 0.5 * width, -0.5 * height, 0.5 * height);
    if (!mf.IsDone()) fail(VX_ERROR_bad_value);
    *body = make_body(sheet_of_faces({mf.Face()}));
  });
}

int VX_TOPOL_find_nabox(int n_topols, const int* topols, VX_NABOX_sf_s* nabox) {
  VX_READ({
    need(nabox);
    if (n_topols < 1 || !topols) fail(VX_ERROR_bad_value);
    TopoDS_Compound all;
    BRep_Builder builder;
    builder.MakeCompound(all);
    for (int i = 0; i < n_topols; ++i) {
      const Record& r = get(topols[i]);
      if (r.shape.IsNull()) fail(VX_ERROR_wrong_class);
      builder.Add(all, r.shape);
    }
    Bnd_OBB obb;
    BRepBndLib::AddOBB(all, obb, false, true, false);
    if (obb.IsVoid()) fail(VX_ERROR_general_failure);
    // Axes ordered: the thinnest is the frame's axis, the longest its x.
    struct Axis {
      gp_XYZ dir;
      // Kept beside its direction so that sorting by size moves the two together.
      double half;
    } axes[3] = {{obb.XDirection(), obb.XHSize()}, {obb.YDirection(), obb.YHSize()}, {obb.ZDirection(), obb.ZHSize()}};
    std::sort(axes, axes + 3, [](const Axis& a, const Axis& b) { return a.half < b.half; });
    const gp_Dir z(axes[0].dir), x(axes[2].dir);
    const double half[3] = {axes[2].half, axes[1].half, axes[0].half};
    VX_NABOX_sf_s out{};
    out.basis_set = VX_AXIS2_sf_s{vx::out(obb.Center()), vx::out(z), vx::out(x)};
    for (int i = 0; i < 3; ++i) {
      // The low corner fills entries 0 to 2 and the high corner 3 to 5, about the box's centre.
      // Half sizes 1, 5, 3 give x from -5 to 5, y from -3 to 3 and z from -1 to 1.
      out.box[i] = -half[i];
      out.box[i + 3] = half[i];
    }
    *nabox = out;
  });
}

}  // extern "C"
