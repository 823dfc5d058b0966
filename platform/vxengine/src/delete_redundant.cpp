// Redundant edges and vertices removed: faces of one surface (planes and
// cylinders compared by their geometry, B-surfaces by identity) merged
// across the edges between them, and edges of one curve (B-curves joined
// into one) merged across the vertices between them.

#include <BRepCheck_Analyzer.hxx>
#include <ShapeUpgrade_UnifySameDomain.hxx>

#include "kernel.h"
#include "vxengine/vx_delete_redundant.h"

using namespace vx;

extern "C" int VX_TOPOL_delete_redundant(int body) {
  VX_WRITE({
    const Record& r = get(body);
    if (r.kind != Kind::Body) fail(VX_ERROR_wrong_class);
    const TopoDS_Shape shape = r.shape;
    ShapeUpgrade_UnifySameDomain unify(shape, true, true, true);
    unify.SetLinearTolerance(kOccTol);
    unify.Build();
    const TopoDS_Shape result = unify.Shape();
    if (result.IsNull()) fail(VX_ERROR_general_failure);
    if (result.IsSame(shape)) return;
    if (!BRepCheck_Analyzer(result).IsValid()) fail(VX_ERROR_general_failure);
    rebuild_body(body, result, unify.History().get());
  });
}
