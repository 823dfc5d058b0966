// Faces removed from a sheet; the shell keeps the rest (shapes are never
// mended in place: records share them).

#include <BRepTools_ReShape.hxx>

#include "kernel.h"
#include "vxengine/vx_face_delete.h"

using namespace vx;

extern "C" {

int VX_FACE_delete_from_sheet(int n_faces, const int* faces) {
  VX_WRITE({
    if (n_faces < 1 || !faces) fail(VX_ERROR_bad_value);
    const int body = get(faces[0], Kind::Face).body;
    const TopoDS_Shape before = get(body, Kind::Body).shape;
    if (body_type(before) != VX_BODY_type_sheet_c) fail(VX_ERROR_wrong_class);
    BRepTools_ReShape reshape;
    for (int i = 0; i < n_faces; ++i) {
      const Record& r = get(faces[i], Kind::Face);
      if (r.body != body) fail(VX_ERROR_bad_value);
      reshape.Remove(r.shape);
    }
    const TopoDS_Shape after = reshape.Apply(before);
    int left = 0;
    for (TopExp_Explorer e(after, TopAbs_FACE); e.More(); e.Next()) ++left;
    if (left == 0) fail(VX_ERROR_bad_value);
    BRepTools_History history = *reshape.History();
    rebuild_body(body, after, &history);
  });
}

}  // extern "C"
