// A sheet or solid body offset in place along its faces' normals.

#include <BRepOffsetAPI_MakeOffsetShape.hxx>
#include <BRepOffset_Mode.hxx>

#include "kernel.h"

using namespace vx;

// Offsets the whole shape with rounded joins (GeomAbs_Arc) and rebuilds the body from the result,
// passing the maker's history along so that old topology can be matched to new.
extern "C" int VX_BODY_offset(int body, double distance, double tolerance, int option) {
  (void)option;
  // A distance within kPrecision of zero ends the call with the body untouched. The finite test
  // comes first because NaN would pass that comparison.
  VX_WRITE({
    const Record& r = get(body, Kind::Body);
    if (!std::isfinite(distance)) fail(VX_ERROR_bad_value);
    if (std::fabs(distance) <= kPrecision) return;
    const TopoDS_Shape shape = r.shape;
    BRepOffsetAPI_MakeOffsetShape maker;
    maker.PerformByJoin(shape, distance, std::max(tol_or(tolerance), kOccTol), BRepOffset_Skin, false, false,
                        GeomAbs_Arc);
    if (!maker.IsDone() || maker.Shape().IsNull()) fail(VX_ERROR_general_failure);
    TopTools_ListOfShape args;
    args.Append(shape);
    BRepTools_History history(args, maker);
    rebuild_body(body, maker.Shape(), &history);
  });
}
