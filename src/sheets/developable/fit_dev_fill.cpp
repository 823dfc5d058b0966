// A composite developable read back from its sheet body: the anchor and
// each branch found again by the face labels and the edge labels each face
// gave; the lookups from labels to faces and edges; the motion of a stored
// anchor face.

#include <cmath>
#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "arc_splines/arc_spline.h"
#include "arc_splines/arc_spline_data.h"
#include "curve_samples/optcrv_utils_arrays.h"
#include "curve_samples/optcrv_utils_sheet_points.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "numerics/arcmove.h"
#include "numerics/mtx4.h"
#include "numerics/vec.h"
#include "numerics/vec3.h"
#include "sheets/developable/fit_dev_anchor.h"
#include "sheets/developable/fit_dev_attach.h"
#include "sheets/developable/fit_dev_fill.h"
#include "sheets/developable/fit_dev_internal.h"
#include "sheets/developable/fit_dev_labels.h"
#include "sheets/developable/fit_dev_lookups.h"
#include "sheets/developable/fit_dev_module.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

using namespace Vorn::Math;
using Cd = FIT_DEV_composite_developable_s;
using Comp = FIT_DEV_composite_developable_comp_s;
using Branch = FIT_DEV_composite_developable_branch_s;
using Vorn::Error::KernelCode;

namespace {

bool inRange(int index, const int range[2]) { return index >= range[0] && index <= range[1]; }

int* zeroedInts(int n) {
  auto* p = static_cast<int*>(SM_alloc(sizeof(int) * static_cast<size_t>(n > 0 ? n : 1)));
  std::memset(p, 0, sizeof(int) * static_cast<size_t>(n > 0 ? n : 1));
  return p;
}

// The cone's radii at the ends of its attachment ruling, checked against the
// edge's ends and ordered along the reference ruling.
void coneRadii(const double* tols, Comp* comp) {
  // Needs the side, the edge ends and the ruling orientation of the component, so it runs after
  // those are set. The side decides whether the attachment ruling is at the start or the end of
  // the u range.
  double uv[2], r[2], foot[3];
  PLN3_s planes[2];
  MTX4_s frame, inverse;
  const double uf = comp->side ? 0.0 : 1.0;
  if (FIT_DEV_ask_normal_plane_to_axis_of_cyl_or_cone('u', tols[0], &comp->geom, uf, 0.0, uv, &r[0], foot, &planes[0],
                                                      &frame, &inverse) != 0)
    FIT_DEV_RAISE("The 1st call to FIT_DEV_ask_normal_plane_to_axis_of_cyl_or_cone failed.");
  if (FIT_DEV_ask_normal_plane_to_axis_of_cyl_or_cone('u', tols[0], &comp->geom, uf, 1.0, uv, &r[1], foot, &planes[1],
                                                      &frame, &inverse) != 0)
    FIT_DEV_RAISE("The 2nd call to FIT_DEV_ask_normal_plane_to_axis_of_cyl_or_cone failed.");
  // In spite of the name these are points on the surface: the plane's origin is where the ruling
  // meets it, at the lower and the upper v bound. That is why they can be compared with the ends
  // of the edge.
  const Point3 centres[2] = {Point3{planes[0].origin[0], planes[0].origin[1], planes[0].origin[2]},
                             Point3{planes[1].origin[0], planes[1].origin[1], planes[1].origin[2]}};
  // A copy is compared, so the ends stored in the component cannot change.
  Point3 ends[2] = {comp->att_edge_ends[0], comp->att_edge_ends[1]};
  bool reversed = false;
  if (!FIT_DEV__segments_coincide(tols[0], centres, ends, &reversed))
    FIT_DEV_RAISE("The end-points of the attachment edge are not correctly computed.");
  // The edge ends run with growing v exactly when the orientation flag is true, so a reversed
  // match must go with a false flag. Equal values mean that the two were derived inconsistently.
  if (reversed == comp->ref_ruling_orientation)
    FIT_DEV_RAISE("The end-points of the attachment edge are not correctly ordered.");
  // radii[0] belongs to the start of the reference ruling: r = {2, 5} with a false orientation is
  // stored as {5, 2}.
  comp->radii[0] = comp->ref_ruling_orientation ? r[0] : r[1];
  comp->radii[1] = comp->ref_ruling_orientation ? r[1] : r[0];
}

}  // namespace

extern "C" {

// Label 1 is the anchor's, so branches start at 2 and each takes one block of labels. With a step
// of 100, branch 0 would have 2 to 101 and branch 1 102 to 201. Both ends are included.
void FIT_DEV__ask_label_range_of_branch(int branch, int range[2]) {
  range[0] = branch * FIT_DEV_branch_label_step + 2;
  range[1] = branch * FIT_DEV_branch_label_step + FIT_DEV_branch_label_step + 1;
}

// An edge carries one label for each face that labelled it. Without an entry for the given face
// the last label is returned, and 0 if the edge has none, so a nonzero result does not prove a
// match.
int FIT_DEV__ask_edge_label_in_face(tag_t edge, int face_label_index) {
  int faces[64], labels[64];
  const int n = FIT_DEV__ask_edge_labels(edge, 64, faces, labels);
  for (int i = 0; i < n; ++i)
    if (faces[i] == face_label_index) return labels[i];
  return n > 0 ? labels[n - 1] : 0;
}

// Gives the face across the edge. A free edge, an edge with more than two faces or a face that is
// not on the edge gives 0.
tag_t FIT_DEV__ask_att_face_from_att_edge(tag_t edge, tag_t face) {
  const std::vector<int> f = fit_dev::faces_of_edge(static_cast<int>(edge));
  if (f.size() != 2) return 0;
  if (f[0] == static_cast<int>(face)) return static_cast<tag_t>(f[1]);
  if (f[1] == static_cast<int>(face)) return static_cast<tag_t>(f[0]);
  return 0;
}

// edges and edge_labels need room for four entries. A nonzero result means failure, and the
// outputs may then be partly filled. FIT_DEV__fill_in_comp_from_cd_body relies on the order and
// takes edges[0] as the attachment edge.
int FIT_DEV__order_edges_of_face_on_labels(tag_t face, int* type, int* face_label_index, int* n_edges, tag_t* edges,
                                           int* edge_labels) {
  *type = -1;
  *face_label_index = 0;
  *n_edges = 0;
  return FIT_DEV_GUARDED({
    *type = FIT_DEV_ask_type_of_simple_developable(face);
    if (*type < 2 || *type > 4) FIT_DEV_RAISE("The input face type is not among the expected in this function.");
    *face_label_index = FIT_DEV_FindIndexOfFace(face);
    std::vector<int> all = fit_dev::edges_of_face(static_cast<int>(face));
    if (all.size() < 3 || all.size() > 4) FIT_DEV_RAISE("The number of edges is not within the expected limits.");
    std::vector<int> keys;
    for (int e : all) keys.push_back(std::abs(FIT_DEV__ask_edge_label_in_face(static_cast<tag_t>(e), *face_label_index)));
    OPTCRV_sort_kv_tags_on_integers(static_cast<int>(all.size()), all.data(), keys.data());
    for (size_t i = 0; i < all.size(); ++i) {
      edges[i] = static_cast<tag_t>(all[i]);
      // Sorting used the absolute labels as keys, so the sign is put back here: label -3 was
      // sorted as 3 and is stored as -3 again.
      edge_labels[i] = -keys[i];
    }
    *n_edges = static_cast<int>(all.size());
  });
}

void FIT_DEV_FindIndexOfEdge(const Cd* cd, tag_t edge, int* edge_label, int* face_label_index) {
  *edge_label = *face_label_index = 0;
  int faces[64], labels[64];
  const int n = FIT_DEV__ask_edge_labels(edge, 64, faces, labels);
  for (int i = 0; i < n; ++i) {
    // The first entry is the starting choice. A later one replaces it if it belongs to the anchor,
    // label 1, or if the composite puts its face before the current one; once the anchor is chosen
    // nothing replaces it.
    bool take = i == 0;
    if (!take && *face_label_index == 1) continue;
    if (!take && faces[i] == 1) take = true;
    if (!take) {
      // The call puts the two labels in order within pair, so finding the new face in front means
      // that it comes first in the composite.
      int pair[2] = {*face_label_index, faces[i]}, branch = -1, comps[2];
      if (FIT_DEV_ask_ordered_faces_of_edge_in_cd(const_cast<Cd*>(cd), pair, &branch, comps) == 0 &&
          pair[0] == faces[i])
        take = true;
    }
    if (take) {
      *face_label_index = faces[i];
      *edge_label = labels[i];
    }
  }
}

// Fills one component from its face. The parent must have been handled before, since its ruling
// orientation is an input and decides the orientation found here. With a nonzero zero_fold the
// fold angle stays as FIT_DEV_init_cd_comp left it.
int FIT_DEV__fill_in_comp_from_cd_body(const double* tols, int zero_fold, tag_t body, tag_t face,
                                       bool parent_orientation, Comp* comp) {
  FIT_DEV_init_cd_comp(comp);
  // The order matters: the sorted edges give the attachment edge, that edge gives the parent, and
  // the parent gives the labels, the ruling and the side. The branch index reverses
  // FIT_DEV__ask_label_range_of_branch: with a step of 100, label 101 gives 99 / 100 = 0 and label
  // 102 gives 1. Labels below 2 are refused, as 1 is the anchor. The side is false when ruling x
  // away points the same way as the parent's normal.
  return FIT_DEV_GUARDED({
    int type = 0, index = 0;
    if (FIT_DEV__order_edges_of_face_on_labels(face, &type, &index, &comp->n_edges, comp->edges, comp->edge_labels) != 0)
      FIT_DEV_RAISE("The call to FIT_DEV__order_edges_of_face_on_labels failed.");
    if (index < 2) FIT_DEV_RAISE("This function is for a regular component, and not for the anchor component.");
    comp->branch_index = (index - 2) / FIT_DEV_branch_label_step;
    if (FIT_DEV_cre_simple_developable_geom_from_sheet('u', face, &comp->geom) != 0)
      FIT_DEV_RAISE("The call to FIT_DEV_cre_simple_developable_geom_from_sheet failed.");
    const tag_t parent = FIT_DEV__ask_att_face_from_att_edge(comp->edges[0], face);
    if (parent == 0) FIT_DEV_RAISE("The call to FIT_DEV__ask_att_face_from_att_edge failed.");
    comp->att_edge = FIT_DEV_ask_edge_shared_by_two_faces(parent, face);
    comp->parent_face_label_index = FIT_DEV_FindIndexOfFace(parent);
    comp->att_edge_label = FIT_DEV__ask_edge_label_in_face(comp->att_edge, comp->parent_face_label_index);
    if (FIT_DEV_ask_ref_ruling_orientation_for_comp(parent_orientation, parent, comp->att_edge, face,
                                                    &comp->ref_ruling_orientation) != 0)
      FIT_DEV_RAISE("The call to FIT_DEV_ask_ref_ruling_orientation_for_comp failed.");
    Point3 point;
    Vector3 ruling;
    if (FIT_DEV_ask_ref_ruling_of_attachment_edge(parent, parent_orientation, comp->att_edge, &point, &ruling,
                                                  comp->att_edge_ends) != 0)
      FIT_DEV_RAISE("The call to FIT_DEV_ask_ref_ruling_of_attachment_edge failed.");
    FIT_DEV_att_data_s data{};
    if (FIT_DEV__ask_att_data(tols, xyz(point), body, comp->att_edge, parent, &data) != 0)
      FIT_DEV_RAISE("The call to FIT_DEV__ask_att_data failed.");
    double rd[3];
    cross(xyz(ruling), data.away, rd);
    comp->side = !(dot(rd, data.normal) > 0.0);
    if (type == 4) {
      coneRadii(tols, comp);
    } else {
      // A cylinder has its own radius at both ends; a plane has none and gets 1e19.
      comp->radii[0] = comp->radii[1] = type == 3 ? comp->geom.radius : 1e19;
    }
    if (zero_fold == 0) {
      // The fold is the angle about the ruling from the parent's normal to this face's normal,
      // both taken at the same point on the attachment edge.
      double uv[2], foot[3], n[3], du[3], dv[3], analysis[2];
      bool orientation = true, over = false;
      if (OPTCRV_eval_surf_at_3d_pt(false, xyz(point), static_cast<int>(face), uv, foot, n, du, dv, &orientation, &over,
                                    analysis) != 0)
        FIT_DEV_RAISE("The call to OPTCRV_eval_surf_at_3d_pt failed.");
      double r[3];
      copy(xyz(ruling), r);
      VEC3_unitize(r, 1e-10, nullptr, r);
      double a = VEC3_angle_between(data.normal, n, r) * fit_dev::kRadToDeg;
      // Without this a slight fold to the other side would look like almost a full turn: 350
      // degrees becomes -10.
      if (a > 180.0) a -= 360.0;  // signed about the ruling
      // Angles within tols[1] count as tangent and are stored as exactly 0, so rounding noise is
      // not taken for a fold.
      comp->fold_angle = std::fabs(a) <= tols[1] ? 0.0 : a;
    }
    comp->face_label_index = index;
    if (FIT_DEV_ask_convexity_sign_of_simple_developable(face, &comp->convexity_sign) != 0)
      FIT_DEV_RAISE("The call to FIT_DEV_ask_convexity_sign_of_simple_developable failed.");
  });
}

// Goes round the anchor's edges and returns the first neighbour whose label falls in the branch's
// range, along with the edge that leads to it. Returns 0 with a zero *att_edge if there is none.
tag_t FIT_DEV__ask_first_face_of_branch(tag_t anchor, int branch, int n, const tag_t* candidates, tag_t* att_edge) {
  *att_edge = 0;
  (void)n, (void)candidates;
  const std::vector<int> edges = fit_dev::edges_of_face(static_cast<int>(anchor));
  if (edges.size() < 3) return 0;
  int range[2];
  FIT_DEV__ask_label_range_of_branch(branch, range);
  for (int e : edges) {
    tag_t other = 0;
    // The edge must name this face as its anchor and have a second face; a free edge of the anchor
    // has no branch.
    if (FIT_DEV__ask_anchor_face_of_edge(static_cast<tag_t>(e), &other) == anchor && other != 0 &&
        inRange(FIT_DEV_FindIndexOfFace(other), range)) {
      *att_edge = static_cast<tag_t>(e);
      return other;
    }
  }
  return 0;
}

// Counts the branch's faces by label, then walks from the anchor face to face and fills a
// component for each. Results 1 to 4 reject the input before anything is filled, and 5 means that
// the walk and the labels disagree; other failures are raised, so callers need a guard.
int FIT_DEV__fill_in_branch_from_cd_body(tag_t anchor, int zero_fold, int b, Cd* cd, int* out, tag_t** scratch) {
  *out = 0;
  if (b < 0 || !cd || anchor == 0) return 1;
  if (cd->sheet_body == 0 || cd->n_faces < 1 || !cd->faces) return 2;
  // A body of one face has no branches, so that face must be the anchor and carry label 1; the
  // slot is emptied.
  if (cd->n_faces == 1) {
    if (cd->faces[0] != anchor) return 3;
    if (FIT_DEV_FindIndexOfFace(anchor) != 1) return 4;
    FIT_DEV_free_cd_branch(&cd->branches[b]);
    return 0;
  }
  int range[2];
  FIT_DEV__ask_label_range_of_branch(b, range);
  // Sized for all faces of the body, so one buffer serves every branch of the same composite. It
  // stays with the caller, which frees it after the last branch.
  if (!*scratch) *scratch = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * static_cast<size_t>(cd->n_faces)));
  int n = 0, largest = 0;
  for (int i = 0; i < cd->n_faces; ++i) {
    const int index = FIT_DEV_FindIndexOfFace(cd->faces[i]);
    // Two different faces with the anchor's label would make the start of the walk ambiguous.
    if (index == 1 && cd->faces[i] != anchor) FIT_DEV_RAISE("The input anchor face tag is not matching.");
    if (inRange(index, range)) {
      (*scratch)[n++] = cd->faces[i];
      largest = std::max(largest, index);
    }
  }
  // A slot without faces is normal, for instance at a free edge of a planar anchor. It succeeds
  // and is not counted in n_branches.
  if (n == 0) {
    FIT_DEV_free_cd_branch(&cd->branches[b]);
    return 0;
  }
  Branch*& slot = cd->branches[b];
  // An existing branch is reused if it has room for n components; a smaller one is freed and
  // allocated again.
  if (slot && slot->n_comps_alloc < n) FIT_DEV_free_cd_branch(&slot);
  if (!slot) {
    FIT_DEV_allo_cd_branch(n, &slot);
  } else {
    // Both arrays are freed before the branch is initialised, as they belong to the old contents
    // and the first is allocated anew below.
    SM_free(slot->ordered_face_label_indices);
    SM_free(slot->comp_data);
    FIT_DEV_init_cd_branch(slot);
  }
  tag_t attEdge = 0;
  const tag_t first = FIT_DEV__ask_first_face_of_branch(anchor, b, n, *scratch, &attEdge);
  if (first == 0) FIT_DEV_RAISE("The first face of the branch was not found.");
  slot->n_ordered_alloc = n;
  slot->ordered_face_label_indices = zeroedInts(n);
  // From here on the list follows the order of the walk from the anchor outwards, which need not
  // be the order of the faces in the body.
  slot->ordered_face_label_indices[0] = FIT_DEV_FindIndexOfFace(first);
  (*scratch)[0] = first;
  // The first component hangs on the anchor and takes its ruling orientation; each later one takes
  // that of the component before it.
  if (FIT_DEV__fill_in_comp_from_cd_body(cd->tols, zero_fold, cd->sheet_body, first, cd->anchor.ref_ruling_orientation,
                                         &slot->comps[0]) > 0)
    FIT_DEV_RAISE("The 1st call to FIT_DEV__fill_in_comp_from_cd_body failed.");
  slot->n_comps = 1;
  // A single fold beyond the tolerance marks the whole branch as not tangent, and at the end the
  // composite too.
  if (std::fabs(slot->comps[0].fold_angle) > cd->tols[1]) slot->all_tangent = 0;
  int met = 1;
  tag_t previous = anchor, current = first;
  for (int step = 0; step < n; ++step) {
    // Needs both the face just left and the present one, so that the walk goes forward and does
    // not turn back.
    const tag_t next = FIT_DEV__ask_next_face_of_chain(previous, current);
    if (next == 0) break;
    // The chain is longer than the number of labelled faces. Stopping here protects the arrays,
    // which have n entries, and the extra count makes the final check fail: with n = 3, met ends
    // at 4.
    if (met >= n) {
      ++met;
      break;
    }
    slot->ordered_face_label_indices[met] = FIT_DEV_FindIndexOfFace(next);
    (*scratch)[met] = next;
    if (FIT_DEV__fill_in_comp_from_cd_body(cd->tols, zero_fold, cd->sheet_body, next,
                                           slot->comps[met - 1].ref_ruling_orientation, &slot->comps[met]) > 0)
      FIT_DEV_RAISE("The 1st call to FIT_DEV__fill_in_comp_from_cd_body failed.");
    ++slot->n_comps;
    if (std::fabs(slot->comps[met].fold_angle) > cd->tols[1]) slot->all_tangent = 0;
    ++met;
    previous = current;
    current = next;
  }
  // The walk must reach exactly the faces counted by label. Three labelled faces of which two are
  // connected leave met at 2 and give 5. The fields below are filled in either case.
  int status = met != n || slot->n_comps != n ? 5 : 0;
  slot->index = b;
  // The first label is the start of the branch's range, while the last is the largest one found on
  // a face.
  slot->first_face_label_index = range[0];
  slot->last_face_label_index = largest;
  slot->att_edge = attEdge;
  slot->n_comps_alloc = n;
  ++cd->n_branches;
  if (!slot->all_tangent) cd->all_tangent = 0;
  return status;
}

// Makes a new composite holding the anchor alone. On success the sheet body belongs to the
// composite and *body is 0; on failure *body gets the sheet back and no composite is returned.
// Returns 1 without a body and 3 for a raised error.
int FIT_DEV__fill_in_anchor_comp_from_cd_body(const double tols[2], Vorn::FEATURE_RECORD* frec, tag_t* body,
                                              tag_t* anchor_face, Cd** cd) {
  *anchor_face = 0;
  *cd = nullptr;
  if (*body == 0) return 1;
  // The body is held here until the composite takes it, so at any moment there is one owner and
  // the failure path knows where to find it.
  tag_t held = std::exchange(*body, 0u);
  Cd* made = nullptr;
  // The anchor is the face labelled 1, and its type decides how many branches can hang on it: a
  // plane has a slot for each edge, so four for a quadrilateral, and a cylinder or cone has two.
  // The composite takes the body before the geometry is read, so a later failure has to take it
  // back.
  const int failed = FIT_DEV_GUARDED({
    int n = 0;
    Vorn::KernelArray<int> faces;
    if (KernelCode([&] { return VX_BODY_ask_faces(static_cast<int>(held), &n, faces.out()); }) != 0 || n < 1)
      FIT_DEV_RAISE("The call to VX_BODY_ask_faces failed.");
    std::vector<tag_t> list(faces.get(), faces.get() + n);
    const tag_t face = FIT_DEV_AskFaceOfIndex(1, n, list.data());
    if (face == 0) FIT_DEV_RAISE("The call to FIT_DEV_AskFaceOfIndex failed.");
    const int type = FIT_DEV_ask_type_of_simple_developable(face);
    int slots = 0;
    if (type == 2)
      slots = static_cast<int>(fit_dev::edges_of_face(static_cast<int>(face)).size());
    else if (type == 3 || type == 4)
      slots = 2;
    else
      FIT_DEV_RAISE("Unrecognized type of simple developable.");
    FIT_DEV_allo_cd(slots, &made);
    made->tols[0] = tols[0];
    made->tols[1] = tols[1];
    made->frec = frec;
    made->sheet_body = std::exchange(held, 0u);
    made->n_faces = n;
    made->faces = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * static_cast<size_t>(n)));
    for (int i = 0; i < n; ++i) made->faces[i] = list[static_cast<size_t>(i)];
    FIT_DEV_composite_developable_anchor_s& a = made->anchor;
    if (FIT_DEV_cre_simple_developable_geom_from_sheet('u', face, &a.geom) != 0)
      FIT_DEV_RAISE("The call to FIT_DEV_cre_simple_developable_geom_from_sheet failed.");
    if (FIT_DEV_ask_ref_ruling_orientation_for_anchor(nullptr, nullptr, face, &a.ref_ruling_orientation) != 0)
      FIT_DEV_RAISE("The call to FIT_DEV_ask_ref_ruling_orientation_for_anchor failed.");
    int t = 0;
    if (FIT_DEV__order_edges_of_face_on_labels(face, &t, &a.face_label_index, &a.n_edges, a.edges, a.edge_labels) != 0 ||
        a.face_label_index != 1)
      FIT_DEV_RAISE("The call to FIT_DEV__order_edges_of_face_on_labels failed.");
    if (type == 2) {
      // For a plane, y is the normal x the reference direction, which completes a right-handed
      // frame at the plane's location.
      double y[3];
      cross(a.geom.axis, a.geom.ref_direction, y);
      VEC3_unitize(y, 1e-10, nullptr, y);
      ARC_SPLINE_cre_local_csys(Point3{a.geom.location[0], a.geom.location[1], a.geom.location[2]},
                                Vector3{y[0], y[1], y[2]}, Vector3{a.geom.axis[0], a.geom.axis[1], a.geom.axis[2]},
                                &a.csys, &a.inv_csys);
      // A flat face is neither convex nor concave, hence 0.
      a.convexity_sign = 0;
    } else {
      // On a curved anchor the frame depends on the ruling orientation, which is why that was
      // determined first.
      if (FIT_DEV_cre_csys_of_cylinder_or_cone_anchor_comp(face, a.ref_ruling_orientation, &a.csys, &a.inv_csys) != 0)
        FIT_DEV_RAISE("The call to FIT_DEV_cre_csys_of_cylinder_or_cone_anchor_comp failed.");
      if (FIT_DEV_ask_convexity_sign_of_simple_developable(face, &a.convexity_sign) != 0)
        FIT_DEV_RAISE("The call to FIT_DEV_ask_convexity_sign_of_simple_developable failed.");
    }
    *anchor_face = face;
  });
  if (failed != 0) {
    *body = made && made->sheet_body != 0 ? FIT_DEV_get_sheet_body_of_cd(made) : held;
    // The sheet has to be taken out of the composite before this call, or the caller would get
    // back a body that its former owner has just been freed with.
    FIT_DEV_free_cd(&made);
    *anchor_face = 0;
    return 3;
  }
  *cd = made;
  return 0;
}

// Reads the anchor first and then each branch slot. *body passes to the composite on success and
// is given back on failure, together with status 3.
int FIT_DEV_fill_in_cd_from_body(const double tols[2], Vorn::FEATURE_RECORD* frec, int zero_fold, tag_t* body,
                                 Cd** cd) {
  *cd = nullptr;
  if (*body == 0) return 1;
  // The tag is remembered because the anchor step clears *body, and the failure path must be able
  // to restore it.
  const tag_t given = *body;
  Cd* made = nullptr;
  // One buffer shared by all the branches; the first one that needs it allocates it, and the
  // holder frees it on each way out.
  Vorn::PoolArray<tag_t> scratch;
  const int failed = FIT_DEV_GUARDED({
    tag_t anchor = 0;
    if (FIT_DEV__fill_in_anchor_comp_from_cd_body(tols, frec, body, &anchor, &made) > 0)
      FIT_DEV_RAISE("The call to FIT_DEV__fill_in_anchor_comp_from_cd_body failed.");
    for (int b = 0; b < made->n_branch_slots; ++b) {
      int out = 0;
      // Any positive status, including 5 for a chain that does not match its labels, gives up the
      // whole composite and not just this branch.
      if (FIT_DEV__fill_in_branch_from_cd_body(anchor, zero_fold, b, made, &out, scratch.slot()) > 0)
        FIT_DEV_RAISE("The call to FIT_DEV__fill_in_branch_from_cd_body failed.");
    }
  });
  if (failed != 0) {
    // If the anchor step itself failed, made is null and *body was already restored there.
    // Otherwise the sheet is fetched before the composite is freed, with the remembered tag as the
    // last resort.
    if (made) *body = FIT_DEV_get_sheet_body_of_cd(made);
    if (*body == 0) *body = given;
    FIT_DEV_free_cd(&made);
    return 3;
  }
  *cd = made;
  return 0;
}

// A face label that is not in the composite is no error: the result is 0 with *found false. A
// known face without the given edge label is an error and returns 1. *branch and *comp stay -1 for
// a face that was not found.
int FIT_DEV_ask_tags_from_labels(int face_label_index, int edge_label, const Cd* cd, bool* found, bool* is_anchor,
                                 tag_t* face, tag_t* edge, int* branch, int* comp) {
  *found = *is_anchor = false;
  *face = *edge = 0;
  *branch = *comp = -1;
  // Face labels start at 1 and edge labels are negative, so other values cannot match anything.
  if (!cd || face_label_index < 1 || edge_label >= 0) return 1;
  // The face is looked up by its label, then the edge label among that face's own labels. Labels
  // and edges are parallel arrays: with {-1, -2, -3}, label -2 is at position 1 and gives
  // edges[1]. The outputs are written together at the end, so a failure leaves the defaults set
  // above.
  const int failed = FIT_DEV_GUARDED({
    int index = face_label_index;
    tag_t f = 0, attFace = 0, attEdge = 0;
    bool inCd = false, anchor = false;
    int b = -1, c = -1;
    if (FIT_DEV_ask_is_face_in_cd(false, &index, &f, cd, &inCd, &b, &c, &anchor, &attFace, &attEdge) > 0)
      FIT_DEV_RAISE("The call to FIT_DEV_ask_is_face_in_cd failed.");
    if (!inCd) return;
    const int n = anchor ? cd->anchor.n_edges : cd->branches[b]->comps[c].n_edges;
    const int* labels = anchor ? cd->anchor.edge_labels : cd->branches[b]->comps[c].edge_labels;
    const tag_t* edges = anchor ? cd->anchor.edges : cd->branches[b]->comps[c].edges;
    int position = -1;
    if (!ARC_SPLINE_ask_is_integer_in_array(n, labels, edge_label, &position))
      FIT_DEV_RAISE("The call to ARC_SPLINE_ask_is_integer_in_array failed.");
    *found = true;
    *is_anchor = anchor;
    *face = f;
    *edge = edges[position];
    *branch = b;
    *comp = c;
  });
  return failed != 0 ? 1 : 0;
}

// Compares the anchor frame stored in the composite with one read afresh from the sheet, to find
// how the anchor face has moved since. If that fails, motion holds its initial matrix and the
// result is 1.
int FIT_DEV_recover_transformation_of_anchor_face(tag_t sheet, const Cd* cd, MTX4_s* motion) {
  MTX4_init(motion->m);
  Cd* now = nullptr;
  // The first three elements of a frame are its x axis, elements 4 to 6 its y axis and 12 to 14
  // its origin. The rotation takes the stored x and y to the fresh ones, the translation comes
  // from the two origins, and both are combined into motion.
  const int failed = FIT_DEV_GUARDED({
    tag_t s = sheet;
    if (!cd || FIT_DEV_create_anchor_comp(cd->tols, nullptr, nullptr, &s, &now) != 0)
      FIT_DEV_RAISE("The call to FIT_DEV_create_anchor_comp failed.");
    const double* stored = cd->anchor.csys.m;
    const double* fresh = now->anchor.csys.m;
    MTX4_s translation;
    ARC_SPLINE_ask_translation_matrix(fresh + 12, stored + 12, &translation);
    MTX3_s rotation;
    ARC_SPLINE_cre_mtx3_from_2_vecs_to_2_vecs(stored, stored + 4, fresh, fresh + 4, &rotation);
    ARC_SPLINE_combine_rotation_translation(&rotation, &translation, motion);
  });
  // The sheet stays the caller's.
  if (now) now->sheet_body = 0;
  FIT_DEV_free_cd(&now);
  // An error may be raised when motion is already partly written, so it is set back to its initial
  // state.
  if (failed != 0) MTX4_init(motion->m);
  return failed != 0 ? 1 : 0;
}

}  // extern "C"
