// Editing, deleting and reversing components and the anchor of a composite
// developable: the shape numbers of the down-stream components are saved,
// the body is cut at the edited component's attachment, and the component
// and those after it are rebuilt in order against their moved parents.

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "foundry/memory.h"
#include "numerics/scale.h"
#include "numerics/vec.h"
#include "numerics/vec3.h"
#include "reckon/entity.h"
#include "sheets/developable/fit_dev_anchor.h"
#include "sheets/developable/fit_dev_append.h"
#include "sheets/developable/fit_dev_attach.h"
#include "sheets/developable/fit_dev_comp_shape.h"
#include "sheets/developable/fit_dev_fill.h"
#include "sheets/developable/fit_dev_internal.h"
#include "sheets/developable/fit_dev_lookups.h"
#include "sheets/developable/fit_dev_module.h"
#include "sheets/developable/fit_dev_rebuild.h"
#include "vxengine/vx_owners.h"

using namespace Vorn::Math;
using Cd = FIT_DEV_composite_developable_s;
using Comp = FIT_DEV_composite_developable_comp_s;
using Branch = FIT_DEV_composite_developable_branch_s;
using Data = FIT_DEV_data_of_cd_comp_s;
using Geom = LSFIT_simple_developable_geom_s;

namespace {

// The defaults mean "not set". The attachment tags are filled only when lookUp is asked for them;
// otherwise they stay 0.
struct Place {
  int branch = -1, comp = -1;
  tag_t att_face = 0, att_edge = 0;
};

// The common start of the component editors.
Place lookUp(const Cd* cd, int index, bool want_attachment) {
  // Finds the component by its label alone, as face stays 0. A copy of the index is passed because
  // the lookup may write to it. The anchor is refused, so the branch and component returned are
  // usable as array positions. It raises on a miss and must be called in a guarded block.
  Place p;
  int i = index;
  tag_t face = 0;
  bool found = false, anchor = false;
  if (FIT_DEV_ask_is_face_in_cd(want_attachment, &i, &face, cd, &found, &p.branch, &p.comp, &anchor, &p.att_face,
                                &p.att_edge) > 0)
    FIT_DEV_RAISE("The call to FIT_DEV_ask_is_face_in_cd failed.");
  if (!found) FIT_DEV_RAISE("The input face label index is not from the composite developable.");
  if (anchor) FIT_DEV_RAISE("The input face label index is of the anchor face and this function is for a common component.");
  if (p.branch < 0 || p.comp < 0) FIT_DEV_RAISE("The branch index or the component index is not set.");
  return p;
}

// Tags as they stand now. A trim or rebuild can replace them, so they are looked up again from the
// labels rather than kept across such a step.
struct Parent {
  tag_t face = 0, edge = 0;
};

// Turns the parent's face and edge labels into current tags, raising if either is missing. Labels
// are what components store about their parents, since these still hold after the body has been
// cut and rebuilt.
Parent resolve(const Cd* cd, int parent_index, int edge_label) {
  Parent p;
  bool found = false, anchor = false;
  int b = -1, c = -1;
  if (FIT_DEV_ask_tags_from_labels(parent_index, edge_label, cd, &found, &anchor, &p.face, &p.edge, &b, &c) != 0 ||
      !found || p.face == 0 || p.edge == 0)
    FIT_DEV_RAISE("The call to FIT_DEV_ask_tags_from_labels failed.");
  return p;
}

// The component's record hung from the parent's edge.
Comp* attach(Branch* b, const Place& at, const Parent& parent, int parent_index, int edge_label) {
  // Only the links are written here; the shape is left to the caller. The first component's edge
  // is kept in the branch as well, because the walk in FIT_DEV_ask_ordered_faces_of_a_cd_branch
  // starts from it.
  Comp* c = &b->comps[at.comp];
  if (at.comp == 0) b->att_edge = parent.edge;
  c->branch_index = at.branch;
  c->att_edge = parent.edge;
  c->att_edge_label = edge_label;
  c->parent_face_label_index = parent_index;
  return c;
}

// The ends given against the edge's reference ends: replaced by them;
// true when the given ones matched reversed.
bool orderEnds(const Cd* cd, tag_t parent, bool flag, tag_t edge, Point3 ends[2]) {
  // Brings the ends into the edge's own reference order. If the edge runs from P to Q and the
  // caller gave Q, P, then ends becomes P, Q and the result is true, telling the caller to swap
  // the values that belong to the ends. Ends that match neither way are replaced too, and the
  // result is false.
  Point3 p, ab[2];
  Vector3 r;
  if (FIT_DEV_ask_ref_ruling_of_attachment_edge(parent, flag, edge, &p, &r, ab) != 0)
    FIT_DEV_RAISE("The call to FIT_DEV_ask_ref_ruling_of_attachment_edge failed.");
  Point3 given[2] = {ends[0], ends[1]};
  bool reversed = false;
  const bool match = FIT_DEV__segments_coincide(cd->tols[0], ab, given, &reversed);
  ends[0] = ab[0], ends[1] = ab[1];
  return match && reversed;
}

void saveBranches(Cd* cd, std::vector<int>& counts) {
  // Slots without a branch keep a count of 0, which makes reattachBranches skip them before it
  // touches their pointer.
  counts.assign(static_cast<size_t>(cd->n_branch_slots), 0);
  for (int b = 0; b < cd->n_branch_slots; ++b) {
    if (!cd->branches[b]) continue;
    int n = 0;
    // Saving starts at component 0, so comp_data and comps run in step for the rebuild of the
    // whole branch.
    if (FIT_DEV__extract_data_of_down_stream_comps(b, 0, cd, &n) != 0)
      FIT_DEV_RAISE("The call to FIT_DEV__extract_data_of_down_stream_comps failed.");
    counts[static_cast<size_t>(b)] = n;
  }
}

void reattachBranches(bool make_sheet, bool sew, Cd* cd, const std::vector<int>& counts) {
  for (int b = 0; b < cd->n_branch_slots; ++b) {
    // Each branch with saved components is hung back on the edge given by its first component's
    // stored labels, and the call then rebuilds the rest of that branch.
    if (counts[static_cast<size_t>(b)] <= 0) continue;
    const Comp& c = cd->branches[b]->comps[0];
    if (FIT_DEV__edit_att_edge_of_cd_branch(make_sheet, sew, c.face_label_index, c.parent_face_label_index,
                                            c.att_edge_label, cd) != 0)
      FIT_DEV_RAISE("The call to FIT_DEV__edit_att_edge_of_cd_branch failed.");
  }
}

// An editor's common road: the down-stream components saved, the body cut
// at the component's attachment, the edit, the saved components rebuilt.
template <class Edit>
int editThenUpdate(bool make_sheet, bool sew, int index, int parent_index, int edge_label, Cd* cd, Edit&& edit) {
  // The parent is resolved first, and its tags dropped, to make sure that the labels exist before
  // the body is cut. Saving must come before the cut and the edit, because the update works from
  // the saved numbers. Saving and updating must both start at at.comp + 1, as that offset ties
  // comp_data to comps.
  const int failed = FIT_DEV_GUARDED({
    const Place at = lookUp(cd, index, false);
    resolve(cd, parent_index, edge_label);
    int saved = 0;
    if (FIT_DEV__extract_data_of_down_stream_comps(at.branch, at.comp + 1, cd, &saved) != 0)
      FIT_DEV_RAISE("The call to FIT_DEV__extract_data_of_down_stream_comps failed.");
    if (FIT_DEV_trim_cd_body_at_edge(parent_index, edge_label, cd) != 0)
      FIT_DEV_RAISE("The call to FIT_DEV_trim_cd_body_at_edge failed.");
    edit(at);
    if (saved > 0 && FIT_DEV__update_down_stream_comps(make_sheet, sew, at.branch, at.comp + 1, cd) != 0)
      FIT_DEV_RAISE("The call to FIT_DEV__update_down_stream_comps failed.");
  });
  return failed != 0 ? 3 : 0;
}

}  // namespace

extern "C" {

// Saves the components from first onwards in the branch's comp_data, shifted to start at 0: with 5
// components and first = 2, components 2, 3 and 4 go to entries 0, 1 and 2. There is one such
// buffer for each branch, so a new save overwrites the last. Nothing left to save is a success
// with *count 0.
int FIT_DEV__extract_data_of_down_stream_comps(int branch, int first, Cd* cd, int* count) {
  *count = 0;
  if (!cd || branch < 0 || first < 0 || branch >= cd->n_branch_slots) return 1;
  Branch* b = cd->branches[branch];
  if (!b) return 1;
  const int failed = FIT_DEV_GUARDED({
    const int n = std::max(0, b->n_comps - first);
    if (n == 0) return;
    if (b->n_comp_data_alloc < n) {
      // The buffer grows only when it is too small. Its old content is not carried over, as the
      // entries needed are written afresh below.
      SM_free(b->comp_data);
      b->comp_data = static_cast<Data*>(SM_alloc(sizeof(Data) * static_cast<size_t>(n)));
      b->n_comp_data_alloc = n;
    }
    for (int i = first; i < b->n_comps; ++i) {
      Data& d = b->comp_data[i - first];
      // A reused entry still holds an earlier save, so it is reset before being filled.
      FIT_DEV_init_data_of_cd_comp(&d);
      const Comp& c = b->comps[i];
      d.type = c.geom.type;
      d.branch_index = branch;
      d.comp_index = i;
      // Planes are saved by their boundary, cylinders and cones by their end points, radii, fold
      // and convexity. The same type test picks the matching editor when the data is played back.
      if (c.geom.type == 2) {
        if (FIT_DEV_extract_boundary_of_cd_planar_comp(cd, c.face_label_index, &d.att_edge_label,
                                                       &d.parent_face_label_index, &d.geom, &d.boundary) != 0)
          FIT_DEV_RAISE("The call to FIT_DEV_extract_boundary_of_cd_planar_comp failed.");
      } else {
        d.cyl_or_cone.units = 'u';
        d.cyl_or_cone.type = c.geom.type;
        if (FIT_DEV_extract_data_of_cylinder_or_cone_comp(cd, c.face_label_index, d.cyl_or_cone.att_edge_ends,
                                                          &d.cyl_or_cone.type, d.cyl_or_cone.radii,
                                                          &d.cyl_or_cone.length, &d.cyl_or_cone.fold_angle,
                                                          &d.cyl_or_cone.convexity_sign, &d.att_edge_label,
                                                          &d.parent_face_label_index) != 0)
          FIT_DEV_RAISE("The call to FIT_DEV_extract_data_of_cylinder_or_cone_comp failed.");
      }
    }
    *count = n;
  });
  // *count is set at the very end of the block, so it stays 0 after a failure.
  return failed != 0 ? 3 : 0;
}

// Plays the saved data back in order from the inside out, so that each parent is rebuilt before
// the component that hangs on it. It depends on an earlier
// FIT_DEV__extract_data_of_down_stream_comps for the same branch, and first must be the position
// where saved entry 0 now sits.
int FIT_DEV__update_down_stream_comps(bool make_sheet, bool sew, int branch, int first, Cd* cd) {
  if (!cd || branch < 0 || first < 0 || branch >= cd->n_branch_slots || !cd->branches[branch]) return 1;
  const int failed = FIT_DEV_GUARDED({
    Branch* b = cd->branches[branch];
    for (int i = first; i < b->n_comps; ++i) {
      // The parent and edge labels are read from the saved entry, not from the component. A caller
      // that hangs the chain on another parent must therefore change comp_data[0] too.
      Data& d = b->comp_data[i - first];
      Comp& c = b->comps[i];
      if (c.geom.type == 2) {
        // Copies are passed because the editor reorders ends, lengths and angles in place, which
        // would otherwise change the saved data.
        Point3 ends[2] = {d.boundary.att_edge_ends[0], d.boundary.att_edge_ends[1]};
        double lengths[2] = {d.boundary.side_lengths[0], d.boundary.side_lengths[1]};
        double angles[2] = {d.boundary.side_angles[0], d.boundary.side_angles[1]};
        if (FIT_DEV__edit_planar_face(make_sheet, sew, c.face_label_index, d.parent_face_label_index, d.att_edge_label,
                                      ends, lengths, angles, d.boundary.fold_angle, cd) != 0)
          FIT_DEV_RAISE("The call to FIT_DEV__edit_planar_face failed.");
      } else {
        // Here the saved values are passed directly and may be reordered. The ends and the radii
        // turn together, so they still match each other afterwards.
        FIT_DEV_data_of_cyl_or_cone_cd_comp_s& q = d.cyl_or_cone;
        if (FIT_DEV__edit_cylindrical_or_conical_face(c.geom.type, make_sheet, sew, c.face_label_index,
                                                      d.parent_face_label_index, d.att_edge_label, q.att_edge_ends,
                                                      q.radii, q.length, q.fold_angle, q.convexity_sign, cd) != 0)
          FIT_DEV_RAISE("The call to FIT_DEV__edit_cylindrical_or_conical_face failed.");
      }
    }
  });
  return failed != 0 ? 3 : 0;
}

// Rewrites one planar component and leaves those after it alone; FIT_DEV_edit_planar_face is the
// one that also rebuilds them. The arrays are in-out: on return they may be in the edge's
// reference order. Without make_sheet only the record changes and no face is built.
int FIT_DEV__edit_planar_face(bool make_sheet, bool sew, int index, int parent_index, int edge_label, Point3 ends[2],
                              double lengths[2], double angles[2], double fold, Cd* cd) {
  if (fit_dev::bad_attachment(cd, parent_index, edge_label, index)) return 1;
  const int failed = FIT_DEV_GUARDED({
    const Place at = lookUp(cd, index, false);
    const Parent parent = resolve(cd, parent_index, edge_label);
    Branch* b = cd->branches[at.branch];
    Comp* c = attach(b, at, parent, parent_index, edge_label);
    c->radii[0] = c->radii[1] = 1e19;
    if (orderEnds(cd, parent.face, fit_dev::parent_flag(cd, at.branch, at.comp), parent.edge, ends)) {
      // Lengths and angles belong to the ends, so they follow them. Lengths {10, 20} given for
      // reversed ends become {20, 10}.
      std::swap(lengths[0], lengths[1]);
      std::swap(angles[0], angles[1]);
    }
    Geom g;
    FIT_DEV_boundary_of_cd_planar_comp_s boundary;
    if (FIT_DEV_ask_planar_comp_geom_from_user_input(cd, parent_index, edge_label, ends, lengths, angles, fold, &g,
                                                     &boundary) != 0)
      FIT_DEV_RAISE("The call to FIT_DEV_ask_planar_comp_geom_from_user_input failed.");
    c->geom = g;
    c->ref_ruling_orientation = true;
    c->side = boundary.side;
    c->fold_angle = boundary.fold_angle;
    c->face_label_index = index;
    c->convexity_sign = 0;
    c->att_edge_ends[0] = ends[0];
    c->att_edge_ends[1] = ends[1];
    if (!make_sheet) return;
    fit_dev::build_label_sew(cd, b, c, fit_dev::SheetOptions{sew, true, index, &boundary}, nullptr);
  });
  // Errors found before the block return 1, while a raise inside it returns 3.
  return failed != 0 ? 3 : 0;
}

// Rewrites one cylinder (type 3) or cone (type 4) without touching the components after it. The
// radii are put in the edge's reference order before they are checked. A cylinder is checked on
// radii[0] alone, a cone on both. The link to the parent is set first, because the reference
// ruling that orients the shape is taken from the parent's edge.
int FIT_DEV__edit_cylindrical_or_conical_face(int type, bool make_sheet, bool sew, int index, int parent_index,
                                              int edge_label, Point3 ends[2], double radii[2], double central,
                                              double fold, int convexity, Cd* cd) {
  if (fit_dev::bad_attachment(cd, parent_index, edge_label, index)) return 1;
  // Other types have no radii and no central angle to work with; planes go through
  // FIT_DEV__edit_planar_face.
  if (type != 3 && type != 4) return 2;
  const int failed = FIT_DEV_GUARDED({
    const Place at = lookUp(cd, index, false);
    const Parent parent = resolve(cd, parent_index, edge_label);
    Branch* b = cd->branches[at.branch];
    Comp* c = attach(b, at, parent, parent_index, edge_label);
    const bool flagOfParent = fit_dev::parent_flag(cd, at.branch, at.comp);
    if (orderEnds(cd, parent.face, flagOfParent, parent.edge, ends)) std::swap(radii[0], radii[1]);
    Point3 p, ab[2];
    Vector3 ruling;
    if (FIT_DEV_ask_ref_ruling_of_attachment_edge(parent.face, flagOfParent, parent.edge, &p, &ruling, ab) != 0)
      FIT_DEV_RAISE("The call to FIT_DEV_ask_ref_ruling_of_attachment_edge failed.");
    if (radii[0] < cd->tols[0] || central < cd->tols[1])
      FIT_DEV_RAISE(type == 3 ? "The input radius and/or cenral angle are invalid."
                              : "The input radii and/or cenral angle are invalid.");
    if (type == 4 && radii[1] < cd->tols[0]) FIT_DEV_RAISE("The input radii and/or cenral angle are invalid.");
    fit_dev::shape_cyl_or_cone(cd, b, c, type, parent.edge, parent.face, convexity, ruling, fold, ends, radii, central);
    c->convexity_sign = convexity;
    c->face_label_index = index;
    if (!make_sheet) return;
    fit_dev::build_label_sew(cd, b, c, fit_dev::SheetOptions{sew, true, index, nullptr}, nullptr);
  });
  return failed != 0 ? 3 : 0;
}

int FIT_DEV_edit_planar_face(bool make_sheet, bool sew, int index, int parent_index, int edge_label, Point3 ends[2],
                             double lengths[2], double angles[2], double fold, Cd* cd) {
  if (fit_dev::bad_attachment(cd, parent_index, edge_label, index)) return 1;
  // The edit runs inside editThenUpdate while this call is still active, so capturing the
  // arguments by reference is sound. A raise in it ends up in that function's guarded block and
  // comes back as 3.
  return editThenUpdate(make_sheet, sew, index, parent_index, edge_label, cd, [&](const Place& at) {
    if (cd->branches[at.branch]->comps[at.comp].geom.type != 2)
      FIT_DEV_RAISE("The component to be edited is not planar as expected in this function.");
    if (FIT_DEV__edit_planar_face(make_sheet, sew, index, parent_index, edge_label, ends, lengths, angles, fold, cd) != 0)
      FIT_DEV_RAISE("The call to FIT_DEV__edit_planar_face failed.");
  });
}

// Unlike the planar editor it does not compare the component's present type: type decides the new
// shape, so a cylinder can be turned into a cone. The later components are then rebuilt on it from
// their saved data.
int FIT_DEV_edit_cylindrical_or_conical_face(int type, bool make_sheet, bool sew, int index, int parent_index,
                                             int edge_label, Point3 ends[2], double radii[2], double central,
                                             double fold, int convexity, Cd* cd) {
  if (fit_dev::bad_attachment(cd, parent_index, edge_label, index)) return 1;
  if (type != 3 && type != 4) return 2;
  return editThenUpdate(make_sheet, sew, index, parent_index, edge_label, cd, [&](const Place&) {
    if (FIT_DEV__edit_cylindrical_or_conical_face(type, true, true, index, parent_index, edge_label, ends, radii, central,
                                                  fold, convexity, cd) != 0)
      FIT_DEV_RAISE("The call to FIT_DEV__edit_cylindrical_or_conical_face failed.");
  });
}

// Removes a component and hangs the next one on the removed one's parent. With labels 2, 3, 4 in a
// branch, deleting 3 leaves 2 and 4, and 4 takes over the parent and edge labels that 3 had. The
// anchor cannot be deleted this way: its label 1 passes the first check but raises in lookUp and
// gives 3.
int FIT_DEV_delete_cd_comp(int index, Cd* cd) {
  if (!cd || index < 1) return 1;
  // Holds the removed component's parent and edge labels, which are still needed after its slot
  // has been freed and overwritten. It lives outside the guarded block so that it is freed after a
  // raise too.
  Comp kept;
  FIT_DEV_init_cd_comp(&kept);
  const int failed = FIT_DEV_GUARDED({
    const Place at = lookUp(cd, index, true);
    if (at.att_face == 0 || at.att_edge == 0) FIT_DEV_RAISE("The branch index or the component index is not set.");
    Branch* b = cd->branches[at.branch];
    FIT_DEV_copy_cd_comp(true, &b->comps[at.comp], &kept);
    int saved = 0;
    if (FIT_DEV__extract_data_of_down_stream_comps(at.branch, at.comp + 1, cd, &saved) != 0)
      FIT_DEV_RAISE("The call to FIT_DEV__extract_data_of_down_stream_comps failed.");
    FIT_DEV_free_cd_comp(cd, at.branch, at.comp);
    for (int i = at.comp; i + 1 < b->n_comps; ++i) FIT_DEV_copy_cd_comp(false, &b->comps[i + 1], &b->comps[i]);
    FIT_DEV_init_cd_comp(&b->comps[b->n_comps - 1]);
    --b->n_comps;
    if (FIT_DEV_trim_cd_body_at_edge(kept.parent_face_label_index, kept.att_edge_label, cd) != 0)
      FIT_DEV_RAISE("The call to FIT_DEV_trim_cd_body_at_edge failed.");
    if (b->n_comps == 0) {
      // The slot itself stays in the array and n_branch_slots is unchanged, because a label's
      // branch is worked out from its slot position.
      FIT_DEV_free_cd_branch(&cd->branches[at.branch]);
      --cd->n_branches;
      // Leaves only the guarded block, so kept is still freed below.
      return;
    }
    if (saved > 0) {
      // The next component has moved down into the freed position, and saved entry 0 is its data.
      // That is why the data was saved from at.comp + 1 but is played back from at.comp.
      Comp& next = b->comps[at.comp];
      next.att_edge = kept.att_edge;
      next.att_edge_label = kept.att_edge_label;
      next.parent_face_label_index = kept.parent_face_label_index;
      // The update reads the parent from the saved entry, so changing the component's record alone
      // would hang it on the face just removed.
      b->comp_data[0].att_edge_label = kept.att_edge_label;
      b->comp_data[0].parent_face_label_index = kept.parent_face_label_index;
      if (FIT_DEV__update_down_stream_comps(true, true, at.branch, at.comp, cd) != 0)
        FIT_DEV_RAISE("The call to FIT_DEV__update_down_stream_comps failed.");
    }
  });
  FIT_DEV_free_cd_comp_2(&kept);
  return failed != 0 ? 3 : 0;
}

// Rebuilds a cylinder or cone with its convexity sign turned, 1 becoming -1, and keeps its other
// numbers. Its own shape and those of the later components are read before the body is cut. The
// later ones are then replayed with their own signs unchanged. A planar component has no
// convexity, so it returns success with nothing done.
int FIT_DEV_reverse_convexity_of_cd_comp(bool make_sheet, bool sew, int index, Cd* cd) {
  if (!cd || index < 1) return 1;
  const int failed = FIT_DEV_GUARDED({
    const Place at = lookUp(cd, index, false);
    Branch* b = cd->branches[at.branch];
    const Comp& c = b->comps[at.comp];
    if (c.geom.type == 2) return;
    const Parent parent = resolve(cd, c.parent_face_label_index, c.att_edge_label);
    Point3 ends[2];
    int type = 0, convexity = 1, label = 0, parentIndex = 0;
    double radii[2], length = 0, fold = 0;
    if (FIT_DEV_extract_data_of_cylinder_or_cone_comp(cd, index, ends, &type, radii, &length, &fold, &convexity, &label,
                                                      &parentIndex) != 0)
      FIT_DEV_RAISE("The call to FIT_DEV_extract_data_of_cylinder_or_cone_comp failed.");
    int saved = 0;
    if (FIT_DEV__extract_data_of_down_stream_comps(at.branch, at.comp + 1, cd, &saved) != 0)
      FIT_DEV_RAISE("The call to FIT_DEV__extract_data_of_down_stream_comps failed.");
    if (FIT_DEV_trim_cd_body_at_edge(parentIndex, label, cd) != 0)
      FIT_DEV_RAISE("The call to FIT_DEV_trim_cd_body_at_edge failed.");
    if (at.comp == 0) b->att_edge = parent.edge;
    if (FIT_DEV__edit_cylindrical_or_conical_face(type, make_sheet, sew, index, parentIndex, label, ends, radii, length,
                                                  fold, -convexity, cd) != 0)
      FIT_DEV_RAISE("The call to FIT_DEV__edit_cylindrical_or_conical_face failed.");
    if (saved > 0 && FIT_DEV__update_down_stream_comps(make_sheet, sew, at.branch, at.comp + 1, cd) != 0)
      FIT_DEV_RAISE("The call to FIT_DEV__update_down_stream_comps failed.");
  });
  return failed != 0 ? 3 : 0;
}

// Hangs a branch on another edge and rebuilds it from there. The branch must have been saved
// beforehand starting at this same component, as saveBranches does for component 0; the check
// inside looks only at the room allocated, not at what was saved. The new labels go into both the
// record and saved entry 0, because the update reads the latter.
int FIT_DEV__edit_att_edge_of_cd_branch(bool make_sheet, bool sew, int index, int parent_index, int edge_label,
                                        Cd* cd) {
  if (!cd || index < 1) return 1;
  // Edge labels are negative and face labels start at 1, so swapped arguments are caught here.
  if (parent_index < 1 || edge_label >= 0) return 2;
  const int failed = FIT_DEV_GUARDED({
    const Place at = lookUp(cd, index, false);
    Branch* b = cd->branches[at.branch];
    if (b->n_comp_data_alloc < b->n_comps)
      FIT_DEV_RAISE("The value of allocation_length_of_data_of_cd_comps is less than expected.");
    b->comps[at.comp].parent_face_label_index = parent_index;
    b->comps[at.comp].att_edge_label = edge_label;
    b->comp_data[0].parent_face_label_index = parent_index;
    b->comp_data[0].att_edge_label = edge_label;
    const Parent parent = resolve(cd, parent_index, edge_label);
    if (FIT_DEV_trim_cd_body_at_edge(parent_index, edge_label, cd) != 0)
      FIT_DEV_RAISE("The call to FIT_DEV_trim_cd_body_at_edge failed.");
    if (at.comp == 0) b->att_edge = parent.edge;
    if (FIT_DEV__update_down_stream_comps(make_sheet, sew, at.branch, at.comp, cd) != 0)
      FIT_DEV_RAISE("The call to FIT_DEV__update_down_stream_comps failed.");
  });
  return failed != 0 ? 3 : 0;
}

// Replaces the anchor by either a geometry or a sheet; giving neither returns 1 and both returns
// 2. The branches are saved before the new anchor is made and are then hung back on it by their
// labels. That works only if the new anchor has the edge labels the branches refer to.
int FIT_DEV_edit_anchor_face(bool make_sheet, bool sew, const Geom* geom, tag_t* sheet, Cd* cd) {
  const bool hasSheet = sheet && *sheet != 0;
  if (!geom && !hasSheet) return 1;
  if (geom && hasSheet) return 2;
  if (!cd) return 3;
  // With no branch slots the call returns success and leaves the anchor as it was.
  if (cd->n_branch_slots == 0) return 0;
  const int failed = FIT_DEV_GUARDED({
    std::vector<int> counts;
    saveBranches(cd, counts);
    tag_t none = 0;
    if (FIT_DEV__create_anchor_comp(geom, sheet ? sheet : &none, cd) != 0)
      FIT_DEV_RAISE("The call to FIT_DEV__create_anchor_comp failed.");
    reattachBranches(make_sheet, sew, cd, counts);
  });
  return failed != 0 ? 4 : 0;
}

// Mirrors the anchor's geometry into a new sheet, makes that the anchor and hangs the saved
// branches back on it. The branches keep their own convexity signs. The work is done on a copy of
// the geometry, so the unit conversion does not touch the stored one. A planar anchor is left
// alone and counts as success.
int FIT_DEV_reverse_convexity_of_anchor_face(Cd* cd) {
  if (!cd) return 1;
  if (cd->anchor.geom.type == 2 || cd->n_branch_slots == 0) return 0;
  const int failed = FIT_DEV_GUARDED({
    std::vector<int> counts;
    saveBranches(cd, counts);
    Geom k = cd->anchor.geom;
    FIT_DEV_convert_units_of_simple_developable_geom('p', &k);
    Geom mirrored;
    tag_t sheet = 0;
    if (FIT_DEV_reverse_convexity_of_simple_developable_geom(true, &k, &mirrored, &sheet) != 0 || sheet == 0)
      FIT_DEV_RAISE("The call to FIT_DEV_cre_sheet_from_simple_developable_geom failed.");
    if (EVM_hide_logical_req(false)) FIT_DEV__export_debug_body("anchor_from_reverse_convexity", 0, sheet);
    if (FIT_DEV__create_anchor_comp(nullptr, &sheet, cd) != 0) {
      // The creation call takes the sheet by address, so a tag that is still set after a failure
      // belongs to this function and is deleted here.
      if (sheet != 0) Vorn::DeleteScratchEntity(static_cast<int>(sheet));
      FIT_DEV_RAISE("The call to FIT_DEV__create_anchor_comp failed.");
    }
    reattachBranches(true, true, cd, counts);
  });
  return failed != 0 ? 4 : 0;
}

// Puts a new component between a parent and whatever hung on its edge. The later components are
// saved and moved up one place, the body is cut at the edge, the new one is created in the gap,
// and the saved ones are rebuilt on its far edge. On failure *new_index is 0 and the result is 3.
int FIT_DEV_insert_cd_comp(int type, bool make_sheet, bool sew, int parent_index, int edge_label, Cd* cd,
                           int* new_index) {
  *new_index = 0;
  if (!cd || parent_index < 1 || edge_label >= 0) return 1;
  const int failed = FIT_DEV_GUARDED({
    bool found = false, anchor = false;
    tag_t face = 0, edge = 0;
    int pb = -1, pc = -1;
    if (FIT_DEV_ask_tags_from_labels(parent_index, edge_label, cd, &found, &anchor, &face, &edge, &pb, &pc) != 0 ||
        !found || (!anchor && pb < 0))
      FIT_DEV_RAISE("The call to FIT_DEV_ask_tags_from_labels failed.");
    int branch = -1, comp = -1, position = -1;
    bool inAnchor = false;
    if (!FIT_DEV_ask_is_edge_in_cd(edge, cd, &branch, &comp, &inAnchor, &position))
      FIT_DEV_RAISE("The call to FIT_DEV_ask_is_edge_in_cd failed.");
    int at = 0;
    if (inAnchor) {
      if (parent_index != 1) FIT_DEV_RAISE("The attachment face was determined wrong.");
      if (cd->anchor.edge_labels[position] != edge_label) FIT_DEV_RAISE("The attachment edge was determined wrong.");
      // Each anchor edge has its own branch slot, so the edge's position is the branch index, and
      // at stays 0 to insert in front of the first component.
      branch = position;
    } else {
      // This reference ends with the block, before the component array may be reallocated for the
      // extra entry.
      const Comp& p = cd->branches[branch]->comps[comp];
      if (p.face_label_index != parent_index) FIT_DEV_RAISE("The attachment face was determined wrong.");
      if (p.edge_labels[position] != edge_label) FIT_DEV_RAISE("The attachment edge was determined wrong.");
      // The new component goes directly behind its parent. With 3 components and at = 1, entries 2
      // and 1 move to 3 and 2, the last one first so that none is overwritten.
      at = comp + 1;
    }
    // An anchor edge without a branch starts one by appending.
    Branch* b = branch < cd->n_branch_slots ? cd->branches[branch] : nullptr;
    if (!b) FIT_DEV_RAISE("The call to FIT_DEV_ask_is_edge_in_cd failed.");
    int saved = 0;
    if (FIT_DEV__extract_data_of_down_stream_comps(branch, at, cd, &saved) != 0)
      FIT_DEV_RAISE("The call to FIT_DEV__extract_data_of_down_stream_comps failed.");
    if (b->n_comps_alloc <= b->n_comps + 1) FIT_DEV_re_allo_cd_branch(10, b);
    for (int i = b->n_comps - 1; i >= at; --i) FIT_DEV_copy_cd_comp(false, &b->comps[i], &b->comps[i + 1]);
    FIT_DEV_init_cd_comp(&b->comps[at]);
    if (FIT_DEV_trim_cd_body_at_edge(parent_index, edge_label, cd) != 0)
      FIT_DEV_RAISE("The call to FIT_DEV_trim_cd_body_at_edge failed.");
    // The trim listed the faces again: the attachment is looked up anew.
    const Parent parent = resolve(cd, parent_index, edge_label);
    tag_t attEdge = parent.edge, attFace = parent.face;
    int slotBranch = branch, slotComp = at;
    if (type == 3 || type == 4) {
      // The new face bends the same way as its parent. A planar parent has sign 0, which gives no
      // direction, so 1 is used.
      int convexity = inAnchor ? cd->anchor.convexity_sign : FIT_DEV_get_convexity_sign_of_cd_comp(cd, branch, at - 1);
      if (convexity == 0) convexity = 1;
      // The caller gives no shape, so zeros are passed for the ends, the radii and the two values
      // after them.
      Point3 ends[2] = {};
      double radii[2] = {0, 0};
      if (FIT_DEV__create_cylindrical_or_conical_face(type, make_sheet, sew, parent_index, edge_label, &attEdge, &attFace,
                                                      &slotBranch, &slotComp, ends, radii, 0.0, 0.0, convexity, cd,
                                                      new_index) != 0)
        FIT_DEV_RAISE("The call to FIT_DEV__create_cylindrical_or_conical_face failed.");
    } else if (type == 2) {
      if (FIT_DEV__create_planar_face(make_sheet, sew, parent_index, edge_label, &attEdge, &attFace, &slotBranch,
                                      &slotComp, 0.0, 0.0, cd, new_index) != 0)
        FIT_DEV_RAISE("The call to FIT_DEV__create_planar_face failed.");
    } else {
      FIT_DEV_RAISE("Unrecognized type of component.");
    }
    if (saved > 0) {
      const Comp& made = b->comps[at];
      // Picks the edge on which the next component will hang. A plane with 4 edges gives (4 + 1) /
      // 2 = 2, the one opposite edge 0, and one with 5 edges gives 3. A cylinder or cone uses
      // position 1.
      const int far = made.geom.type == 2 ? (made.n_edges + 1) / 2 : 1;
      b->comps[at + 1].parent_face_label_index = made.face_label_index;
      b->comps[at + 1].att_edge_label = made.edge_labels[far];
      // The component now at at + 1 is the one stored in saved entry 0, so both get the new parent
      // and the update starts at at + 1.
      b->comp_data[0].parent_face_label_index = made.face_label_index;
      b->comp_data[0].att_edge_label = made.edge_labels[far];
      if (FIT_DEV__update_down_stream_comps(true, true, branch, at + 1, cd) != 0)
        FIT_DEV_RAISE("The call to FIT_DEV__update_down_stream_comps failed.");
    }
  });
  if (failed != 0) {
    *new_index = 0;
    return 3;
  }
  return 0;
}

}  // extern "C"
