// Faces deleted from a body: left open (the faces taken out of its shells)
// or healed (the neighbours grown over the gap by defeaturing).

#include <BRepAlgoAPI_Defeaturing.hxx>
#include <BRepTools_ReShape.hxx>

#include "kernel.h"
#include "vxengine/vx_face_delete_2.h"

namespace vx {
namespace face_delete_2 {

// The shells of the shape, one or a compound of them.
TopoDS_Shape open_shells(const TopoDS_Shape& s) {
  // Taking the shells alone drops any solid around them, which could not stay a solid once a face
  // is missing. Exactly one shell comes back bare; two or more, or none at all, come back in a
  // compound.
  std::vector<TopoDS_Shape> shells;
  for (TopExp_Explorer e(s, TopAbs_SHELL); e.More(); e.Next()) shells.push_back(e.Current());
  if (shells.size() == 1) return shells[0];
  TopoDS_Compound c;
  BRep_Builder b;
  b.MakeCompound(c);
  for (const TopoDS_Shape& sh : shells) b.Add(c, sh);
  return c;
}

}  // namespace face_delete_2
}  // namespace vx

using namespace vx;

extern "C" {

// Null options mean the body is left open. The faces must share one body, and at least one face
// must remain: six distinct faces of a six-faced box fail with VX_ERROR_bad_value, while one face
// listed six times counts once and passes.
int VX_FACE_delete_2(int n_faces, const int* faces, const VX_FACE_delete_2_o_s* options,
                     VX_TOPOL_track_r_s* tracking) {
  VX_WRITE({
    need(tracking);
    *tracking = VX_TOPOL_track_r_s{0, nullptr};
    if (n_faces < 1 || !faces) fail(VX_ERROR_bad_value);
    if (options && (options->o_t_version != 1 || (options->heal != VX_FACE_delete_heal_no_c &&
                                                  options->heal != VX_FACE_delete_heal_yes_c)))
      fail(VX_ERROR_bad_value);
    const bool heal = options && options->heal == VX_FACE_delete_heal_yes_c;
    const int body = get(faces[0], Kind::Face).body;
    const TopoDS_Shape before = get(body, Kind::Body).shape;
    std::vector<int> gone;
    TopTools_ListOfShape removed;
    for (int i = 0; i < n_faces; ++i) {
      const Record& r = get(faces[i], Kind::Face);
      if (r.body != body) fail(VX_ERROR_bad_value);
      // A repeated face is skipped so that the count compared with the body's faces is of distinct
      // ones, and so that each gets a single delete track.
      if (std::find(gone.begin(), gone.end(), faces[i]) != gone.end()) continue;
      gone.push_back(faces[i]);
      removed.Append(r.shape);
    }
    if (static_cast<int>(gone.size()) >= body_index(body).faces().Extent()) fail(VX_ERROR_bad_value);
    std::vector<Track> tracks;
    for (int f : gone) {
      Track t;
      t.type = VX_track_type_delete_c;
      t.originals = {f};
      t.classes = {VX_CLASS_face};
      tracks.push_back(t);
    }
    if (!heal) {
      BRepTools_ReShape reshape;
      for (const TopoDS_Shape& f : removed) reshape.Remove(f);
      // The reshape leaves the input shape as it was and returns a new one; its history lets
      // rebuild_body match old subshapes to what remains.
      const TopoDS_Shape after = face_delete_2::open_shells(reshape.Apply(before));
      BRepTools_History history = *reshape.History();
      rebuild_body(body, after, &history);
    } else {
      BRepAlgoAPI_Defeaturing defeature;
      defeature.SetShape(before);
      defeature.AddFacesToRemove(removed);
      defeature.SetRunParallel(false);
      // The history is read after the build, by rebuild_body and by the search for changed
      // neighbours, so it has to be filled here.
      defeature.SetToFillHistory(true);
      defeature.Build();
      if (!defeature.IsDone() || defeature.Shape().IsNull()) fail(VX_ERROR_general_failure);
      BRepTools_History history = *defeature.History();
      // Neighbours the healing changed, before their tags move on.
      std::vector<std::pair<int, TopoDS_Shape>> neighbours;
      // This loop has to finish before rebuild_body, while the body's index and the tags still
      // describe the old shape. The old shapes are kept with the tags because the history is
      // looked up by the shape as it was before healing.
      const TopTools_IndexedMapOfShape& all = body_index(body).faces();
      for (int i = 1; i <= all.Extent(); ++i)
        if (!history.Modified(all(i)).IsEmpty() && !removed.Contains(all(i)))
          neighbours.emplace_back(tag_of_shape(all(i)), all(i));
      rebuild_body(body, defeature.Shape(), &history);
      for (const auto& [tag, shape] : neighbours) {
        Track t;
        t.type = VX_track_type_derive_c;
        t.originals = {tag};
        t.classes = {VX_CLASS_face};
        // Products are looked up after the rebuild, when the new faces can have tags. A neighbour
        // that became two faces lists both, and a shape whose tag is 0 is left out.
        for (const TopoDS_Shape& m : history.Modified(shape))
          if (const int p = tag_of_shape(m)) t.products.push_back(p);
        tracks.push_back(t);
      }
    }
    put_tracking(tracks, tracking);
  });
}

}  // extern "C"
