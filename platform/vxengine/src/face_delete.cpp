// Faces removed from a sheet; the shell keeps the rest (shapes are never
// mended in place: records share them). A sheet left in pieces is split into
// bodies, the records of each piece handed to its body with their tags.

#include <BRepTools_ReShape.hxx>

#include <unordered_map>
#include <unordered_set>

#include "kernel.h"
#include "vxengine/vx_face_delete.h"

namespace vx {
namespace {

using ShapeKeys = std::unordered_set<const void*>;

ShapeKeys face_delete_keys(const TopoDS_Shape& piece) {
  ShapeKeys keys;
  TopTools_IndexedMapOfShape subs;
  TopExp::MapShapes(piece, subs);
  for (int i = 1; i <= subs.Extent(); ++i) keys.insert(subs(i).TShape().get());
  return keys;
}

// A new sheet body of the piece: the records of the piece's faces, loops,
// fins, edges and vertices (and the geometry they hold) move from the sheet
// to it, then both are rebuilt, so every moved record keeps its tag.
int face_delete_split_off(int sheet, const TopoDS_Shape& piece) {
  const ShapeKeys keys = face_delete_keys(piece);
  Record srec = get(sheet, Kind::Body);
  Record nrec;
  nrec.kind = Kind::Body;
  nrec.cls = srec.cls;
  nrec.partition = srec.partition;
  const int body = create(nrec);
  std::unordered_set<int> moved;
  for (int t : srec.subs) {
    const Record& r = get(t);
    const bool topology = r.kind == Kind::Face || r.kind == Kind::Loop || r.kind == Kind::Edge ||
                          r.kind == Kind::Vertex;
    if (topology && keys.count(r.shape.TShape().get())) moved.insert(t);
  }
  for (int t : srec.subs) {
    const Record& r = get(t);
    if (r.kind == Kind::Fin && moved.count(r.fin_face)) moved.insert(t);
  }
  for (int t : std::vector<int>(moved.begin(), moved.end()))
    if (const int g = get(t).geom_tag; g && find(g) && get(g).body == sheet) moved.insert(g);
  std::vector<int> kept, taken;
  for (int t : srec.subs) (moved.count(t) ? taken : kept).push_back(t);
  for (int t : taken) {
    Record r = get(t);
    r.body = body;
    update(t, std::move(r));
  }
  // Group members leave with their records: one group of the new body per
  // group of the sheet that loses members to it.
  for (int g : groups_of_body(sheet)) {
    Record gr = get(g);
    std::vector<int> stay, go;
    for (int m : gr.members) (moved.count(m) ? go : stay).push_back(m);
    if (go.empty()) continue;
    Record ng;
    ng.kind = Kind::Group;
    ng.cls = gr.cls;
    ng.partition = gr.partition;
    ng.body = body;
    ng.group_key = gr.group_key;
    ng.members = go;
    create(std::move(ng));
    gr.members = stay;
    update(g, std::move(gr));
  }
  srec.subs = kept;
  update(sheet, std::move(srec));
  Record b = get(body);
  b.subs = taken;
  update(body, std::move(b));
  rebuild_body(body, piece, nullptr);
  return body;
}

}  // namespace
}  // namespace vx

using namespace vx;

extern "C" {

int VX_FACE_delete_from_sheet(int n_faces, const int* faces, const VX_FACE_delete_from_sheet_o_s* options,
                              VX_FACE_delete_from_sheet_r_s* result) {
  VX_WRITE({
    if (result) *result = VX_FACE_delete_from_sheet_r_s{0, nullptr};
    if (n_faces < 1 || !faces) fail(VX_ERROR_bad_value);
    if (options && options->o_t_version != 1) fail(VX_ERROR_bad_value);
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
    const std::vector<std::vector<TopoDS_Face>> pieces = connected_faces(after, TopAbs_VERTEX);
    if (pieces.empty()) fail(VX_ERROR_bad_value);
    std::vector<int> made;
    for (size_t k = 1; k < pieces.size(); ++k) made.push_back(face_delete_split_off(body, sheet_of_faces(pieces[k])));
    BRepTools_History history = *reshape.History();
    rebuild_body(body, pieces.size() == 1 ? after : sheet_of_faces(pieces[0]), &history);
    if (result) put_tags(made, &result->n_bodies, &result->bodies);
  });
}

void VX_FACE_delete_from_sheet_r_f(VX_FACE_delete_from_sheet_r_s* result) {
  if (!result) return;
  VX_MEMORY_free(result->bodies);
  *result = VX_FACE_delete_from_sheet_r_s{0, nullptr};
}

}  // extern "C"
