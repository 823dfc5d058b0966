// The reversal of a sheet's normals.

#include "kernel.h"

using namespace vx;

// Builds new shells from the sheet's faces, each with its orientation flipped, and rebuilds the
// body from them. A single shell is used directly, while several stay in a compound.
int VX_BODY_reverse_orientation(int body) {
  VX_WRITE({
    const Record& b = get(body, Kind::Body);
    if (body_type(b.shape) != VX_BODY_type_sheet_c) fail(VX_ERROR_not_sheet);
    BRep_Builder bb;
    TopoDS_Compound all;
    bb.MakeCompound(all);
    int shells = 0;
    for (TopExp_Explorer s(b.shape, TopAbs_SHELL); s.More(); s.Next(), ++shells) {
      TopoDS_Shell sh;
      bb.MakeShell(sh);
      for (TopExp_Explorer f(s.Current(), TopAbs_FACE); f.More(); f.Next()) bb.Add(sh, f.Current().Reversed());
      // A newly made shell does not know whether it is closed, so the flag is worked out from its
      // faces.
      sh.Closed(BRep_Tool::IsClosed(sh));
      bb.Add(all, sh);
    }
    if (shells == 0) fail(VX_ERROR_not_sheet);
    TopoDS_Shape result = all;
    if (shells == 1) {
      TopoDS_Iterator it(all);
      result = it.Value();
    }
    rebuild_body(body, result, nullptr);
  });
}
