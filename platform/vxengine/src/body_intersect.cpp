// The common part of two bodies, split into connected pieces.

#include <BRepAlgoAPI_Common.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>

#include "kernel.h"
#include "vxengine/vx_intersect_bodies.h"

namespace vx {

// Replaces two bodies of one partition by the pieces of their common part. The exported call runs
// the boolean, takes each solid of the result as a piece, and gathers the faces outside solids
// into a compound. connected_faces then flood-fills that compound, so that each group of faces
// linked through shared edges becomes one sheet. The input bodies are deleted only after all
// pieces exist as shapes, and the new bodies are made after that.
std::vector<std::vector<TopoDS_Face>> connected_faces(const TopoDS_Shape& shape, TopAbs_ShapeEnum joint) {
  TopTools_IndexedMapOfShape faces;
  TopExp::MapShapes(shape, TopAbs_FACE, faces);
  TopTools_IndexedDataMapOfShapeListOfShape edge_faces;
  TopExp::MapShapesAndAncestors(shape, joint, TopAbs_FACE, edge_faces);
  std::vector<int> group(static_cast<size_t>(faces.Extent() + 1), -1);
  std::vector<std::vector<TopoDS_Face>> groups;
  for (int seed = 1; seed <= faces.Extent(); ++seed) {
    if (group[static_cast<size_t>(seed)] >= 0) continue;
    const int g = static_cast<int>(groups.size());
    groups.emplace_back();
    std::vector<int> todo{seed};
    // A face gets its group number when it is queued, not when it is taken off, so a face reached
    // across several joints is queued once.
    group[static_cast<size_t>(seed)] = g;
    while (!todo.empty()) {
      const int f = todo.back();
      todo.pop_back();
      groups[static_cast<size_t>(g)].push_back(TopoDS::Face(faces(f)));
      for (TopExp_Explorer e(faces(f), joint); e.More(); e.Next()) {
        if (!edge_faces.Contains(e.Current())) continue;
        for (const TopoDS_Shape& n : edge_faces.FindFromKey(e.Current())) {
          const int k = faces.FindIndex(n);
          // The list for a joint also holds the face it was reached from, which its group number
          // already rules out.
          if (k > 0 && group[static_cast<size_t>(k)] < 0) {
            group[static_cast<size_t>(k)] = g;
            todo.push_back(k);
          }
        }
      }
    }
  }
  // Groups come in the order of their lowest face index. With faces 1, 2 and 3, where only 1 and 3
  // share a joint, the result is {1, 3} and {2}.
  return groups;
}

}  // namespace vx

using namespace vx;

extern "C" {

// A tolerance of 0 or null options leaves the boolean without a fuzzy value. An empty common part
// is no failure here: both inputs are still deleted and no body is made.
int VX_BODY_intersect_bodies(int body_1, int body_2, const VX_BODY_intersect_bodies_o_s* options, int* n_bodies,
                             int** bodies) {
  VX_WRITE({
    need(n_bodies);
    need(bodies);
    *n_bodies = 0;
    *bodies = nullptr;
    if (options && (options->o_t_version != 1 || options->tolerance < 0)) fail(VX_ERROR_bad_value);
    if (body_1 == body_2) fail(VX_ERROR_target_is_tool);
    const Record& a = get(body_1, Kind::Body);
    const Record& b = get(body_2, Kind::Body);
    if (a.partition != b.partition) fail(VX_ERROR_partition_mismatch);
    const int partition = a.partition;
    BRepAlgoAPI_Common common;
    TopTools_ListOfShape arguments, tools;
    arguments.Append(a.shape);
    tools.Append(b.shape);
    common.SetArguments(arguments);
    common.SetTools(tools);
    if (options && options->tolerance > 0) common.SetFuzzyValue(options->tolerance);
    common.Build();
    if (!common.IsDone() || common.HasErrors()) fail(VX_ERROR_general_failure);
    const TopoDS_Shape result = common.Shape();
    std::vector<TopoDS_Shape> pieces;
    for (TopExp_Explorer s(result, TopAbs_SOLID); s.More(); s.Next()) pieces.push_back(s.Current());
    // Faces outside every solid make the sheets.
    TopoDS_Compound loose;
    BRep_Builder builder;
    builder.MakeCompound(loose);
    bool any = false;
    for (TopExp_Explorer f(result, TopAbs_FACE, TopAbs_SOLID); f.More(); f.Next()) {
      builder.Add(loose, f.Current());
      any = true;
    }
    if (any)
      for (const std::vector<TopoDS_Face>& faces : connected_faces(loose, TopAbs_EDGE)) pieces.push_back(sheet_of_faces(faces));
    delete_body(body_1);
    delete_body(body_2);
    std::vector<int> made;
    // Each piece goes into the first body's partition, the current one left
    // as it is.
    for (const TopoDS_Shape& piece : pieces) {
      const int body = make_body(piece);
      // This is a copy, so changes to it count only once update writes them back.
      Record b = get(body, Kind::Body);
      if (b.partition != partition) {
        // The body's sub-entities carry a partition of their own and have to move along with it.
        for (int s : b.subs) {
          Record r = get(s);
          r.partition = partition;
          update(s, r);
        }
        b.partition = partition;
        update(body, b);
      }
      made.push_back(body);
    }
    put_tags(made, n_bodies, bodies);
  });
}

}  // extern "C"
