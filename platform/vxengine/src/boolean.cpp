// Booleans of bodies: unite, subtract, intersect, in place on the target.

#include <BRepAlgoAPI_Common.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepTools_History.hxx>

#include "kernel.h"

namespace vx {
namespace {

// Runs a boolean of one target and several tool bodies and puts the first piece of the result into
// the target. Further pieces become new bodies, and the tools are deleted. operation_of picks the
// algorithm and pieces_of splits its result. The order of steps matters: input faces and their
// tags are listed before the target is rebuilt, products are looked up once all result bodies
// exist, and the tools go last.
std::unique_ptr<BRepAlgoAPI_BooleanOperation> operation_of(int function) {
  switch (function) {
    case VX_boolean_unite_c: return std::make_unique<BRepAlgoAPI_Fuse>();
    case VX_boolean_subtract_c: return std::make_unique<BRepAlgoAPI_Cut>();
    case VX_boolean_intersect_c: return std::make_unique<BRepAlgoAPI_Common>();
    default: fail(VX_ERROR_bad_value);
  }
}

// The result's bodies: each solid, else the whole result as one sheet.
std::vector<TopoDS_Shape> pieces_of(const TopoDS_Shape& result) {
  // As soon as there is one solid, faces outside solids are dropped. Without solids the whole
  // result is one piece, even if its faces do not touch. A result without faces gives no piece,
  // which the caller reports as VX_ERROR_no_intersection.
  std::vector<TopoDS_Shape> pieces;
  for (TopExp_Explorer e(result, TopAbs_SOLID); e.More(); e.Next()) pieces.push_back(e.Current());
  if (pieces.empty()) {
    TopExp_Explorer faces(result, TopAbs_FACE);
    if (faces.More()) pieces.push_back(result);
  }
  return pieces;
}

}  // namespace
}  // namespace vx

using namespace vx;

extern "C" {

// The target's tag comes first in bodies. A subtraction that cuts a block into three solids
// returns the target and two new tags.
int VX_BODY_boolean_2(int target, int n_tools, const int* tools, const VX_BODY_boolean_o_s* options, int* n_bodies,
                      int** bodies, VX_TOPOL_track_r_s* tracking) {
  VX_WRITE({
    need(n_bodies);
    need(bodies);
    *n_bodies = 0;
    *bodies = nullptr;
    if (tracking) *tracking = VX_TOPOL_track_r_s{0, nullptr};
    if (n_tools < 1 || !tools) fail(VX_ERROR_bad_value);
    const VX_BODY_boolean_o_s o = options ? *options : VX_BODY_boolean_o_s VX_BODY_boolean_o_m;
    if (o.o_t_version != 1 || !(o.tolerance >= 0.0)) fail(VX_ERROR_bad_value);
    const TopoDS_Shape before = get(target, Kind::Body).shape;
    std::vector<int> inputs;
    TopTools_ListOfShape arguments, tool_shapes;
    arguments.Append(before);
    for (int i = 0; i < n_tools; ++i) {
      if (tools[i] == target) fail(VX_ERROR_target_is_tool);
      get(tools[i], Kind::Body);
      // A tool listed twice counts once, which also keeps it from being deleted twice at the end.
      if (std::find(inputs.begin(), inputs.end(), tools[i]) != inputs.end()) continue;
      inputs.push_back(tools[i]);
      tool_shapes.Append(get(tools[i]).shape);
    }
    std::unique_ptr<BRepAlgoAPI_BooleanOperation> op = operation_of(o.function);
    op->SetArguments(arguments);
    op->SetTools(tool_shapes);
    if (o.tolerance > kOccTol) op->SetFuzzyValue(o.tolerance);
    op->SetRunParallel(false);
    op->Build();
    if (!op->IsDone() || op->HasErrors()) fail(VX_ERROR_general_failure);
    const std::vector<TopoDS_Shape> pieces = pieces_of(op->Shape());
    if (pieces.empty()) fail(VX_ERROR_no_intersection);
    // Faces of the inputs before the operation, to track what it did to them.
    std::vector<std::pair<int, TopoDS_Shape>> faces;
    std::vector<int> all{target};
    all.insert(all.end(), inputs.begin(), inputs.end());
    for (int body : all) {
      // The tags have to be read now, while the input bodies still have their old shapes.
      const BodyIndex& ix = body_index(body);
      for (int i = 1; i <= ix.faces().Extent(); ++i) faces.emplace_back(tag_of_shape(ix.faces()(i)), ix.faces()(i));
    }
    Handle(BRepTools_History) history = op->History();
    rebuild_body(target, pieces[0], history.get());
    std::vector<int> made{target};
    for (size_t i = 1; i < pieces.size(); ++i) made.push_back(make_body(pieces[i]));
    std::vector<Track> tracks;
    for (const auto& [tag, face] : faces) {
      if (history.IsNull()) break;
      Track t;
      t.originals = {tag};
      t.classes = {VX_CLASS_face};
      // A removed face gives a track with its old tag and no products.
      if (history->IsRemoved(face)) {
        t.type = VX_track_type_delete_c;
      } else {
        const TopTools_ListOfShape& images = history->Modified(face);
        // Neither removed nor modified means the face came through unchanged, so it gets no track.
        if (images.IsEmpty()) continue;
        t.type = VX_track_type_derive_c;
        for (TopTools_ListIteratorOfListOfShape it(images); it.More(); it.Next())
          if (const int product = tag_of_shape(it.Value())) t.products.push_back(product);
      }
      // A face split in two gives one derive track with one original and two products, as long as
      // both parts have tags.
      tracks.push_back(std::move(t));
    }
    for (int body : inputs) delete_body(body);
    *bodies = copy_array(made);
    *n_bodies = static_cast<int>(made.size());
    put_tracking(tracks, tracking);
  });
}

}  // extern "C"
