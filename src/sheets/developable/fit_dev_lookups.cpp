// Faces and edges of a composite developable found again by their labels
// and by the topology of its sheet: a face by its label index, the edge two
// faces share, the faces along a branch from the anchor outwards.

#include <utility>
#include <vector>

#include "arc_splines/arc_spline.h"
#include "featurebase/face_labels.h"
#include "foundry/memory.h"
#include "sheets/developable/fit_dev_cd.h"
#include "sheets/developable/fit_dev_internal.h"
#include "sheets/developable/fit_dev_lookups.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

using Cd = FIT_DEV_composite_developable_s;
using Vorn::Error::KernelCode;

namespace {

// The face's edges that have exactly two faces, in the kernel's order.
std::vector<int> twoFaceEdges(int face) {
  const std::vector<int> edges = fit_dev::edges_of_face(face);
  // The raise has to land in a guarded block. FIT_DEV_ask_edge_shared_by_two_faces has its own,
  // while FIT_DEV__ask_next_face_of_chain relies on that of its caller.
  if (edges.empty()) FIT_DEV_RAISE("The current face has no edges.");
  std::vector<int> out;
  for (int e : edges)
    if (fit_dev::faces_of_edge(e).size() == 2) out.push_back(e);
  return out;
}

// The other face of a two-face edge.
int across(int edge, int face) {
  const std::vector<int> f = fit_dev::faces_of_edge(edge);
  if (f.size() != 2) FIT_DEV_RAISE("The edge was expected to have two faces.");
  // A face that is not on the edge would get f[0] back, so callers pass an edge taken from that
  // face's own list.
  return f[0] == face ? f[1] : f[0];
}

// Both orders are tried because the order in which the kernel lists the two faces carries no
// meaning here.
bool joins(int edge, int a, int b) {
  const std::vector<int> f = fit_dev::faces_of_edge(edge);
  if (f.size() != 2) FIT_DEV_RAISE("The edge was expected to have two faces.");
  return (f[0] == a && f[1] == b) || (f[0] == b && f[1] == a);
}

}  // namespace

namespace fit_dev {

// The kernel's array is copied into a vector, so callers hold plain integers and KernelArray keeps
// ownership of the original. A null array becomes an empty vector; a failed query raises instead,
// so empty does not mean failure.
std::vector<int> faces_of_edge(int edge) {
  int n = 0;
  Vorn::KernelArray<int> faces;
  if (KernelCode([&] { return VX_EDGE_ask_faces(edge, &n, faces.out()); }) != 0)
    FIT_DEV_RAISE("The call to VX_EDGE_ask_faces failed.");
  return faces ? std::vector<int>(faces.get(), faces.get() + n) : std::vector<int>{};
}

std::vector<int> edges_of_face(int face) {
  int n = 0;
  Vorn::KernelArray<int> edges;
  if (KernelCode([&] { return VX_FACE_ask_edges(face, &n, edges.out()); }) != 0)
    FIT_DEV_RAISE("The call to VX_FACE_ask_edges failed.");
  return edges ? std::vector<int>(edges.get(), edges.get() + n) : std::vector<int>{};
}

}  // namespace fit_dev

extern "C" {

// Returns 0 for "no label", both for a null face and for a failed label query. Label 1 is the
// anchor and the components start at 2, so 0 cannot be mistaken for a real one.
int FIT_DEV_FindIndexOfFace(tag_t face) {
  FREF_face_label_s_t label{};
  return face != 0 && FREF_ask_face_label_of_face(static_cast<int>(face), &label) == 0 ? label.label : 0;
}

// Scans in array order and returns the first match, or 0 when there is none or the array is null.
// The index should be 1 or more, because 0 is also what an unlabelled face reads as.
tag_t FIT_DEV_AskFaceOfIndex(int index, int n, const tag_t* faces) {
  for (int i = 0; i < n && faces; ++i)
    if (faces[i] != 0 && FIT_DEV_FindIndexOfFace(faces[i]) == index) return faces[i];
  return 0;
}

// The return value reports bad input only. A label that is not in the array still returns 0, so
// callers must test *position for -1.
int FIT_DEV_ask_face_in_array_of_given_label(int index, int n, const tag_t* faces, int* position) {
  *position = -1;
  if (n <= 0 || !faces || index <= 0) return 1;
  for (int i = 0; i < n; ++i)
    if (faces[i] != 0 && FIT_DEV_FindIndexOfFace(faces[i]) == index) {
      *position = i;
      return 0;
    }
  return 0;
}

// Searches the edges of b, not of a. If b has a single two-face edge, that edge is returned
// without a test against a, so a must already be known as a neighbour. With two, the one that
// joins a and b is picked; three or more give 0, as does a raise.
tag_t FIT_DEV_ask_edge_shared_by_two_faces(tag_t a, tag_t b) {
  if (a == 0 || b == 0) return 0;
  tag_t result = 0;
  FIT_DEV_GUARDED({
    const std::vector<int> edges = twoFaceEdges(static_cast<int>(b));
    if (edges.size() == 1) {
      result = static_cast<tag_t>(edges[0]);
    } else if (edges.size() == 2) {
      if (joins(edges[0], static_cast<int>(a), static_cast<int>(b)))
        result = static_cast<tag_t>(edges[0]);
      else if (joins(edges[1], static_cast<int>(a), static_cast<int>(b)))
        result = static_cast<tag_t>(edges[1]);
    }
  });
  return result;
}

tag_t FIT_DEV_ask_face_of_comp_body(tag_t body) {
  int n = 0;
  Vorn::KernelArray<int> faces;
  // The terms run left to right: n is read only after the query has filled it. A body with several
  // faces gives 0 because no single face could stand for it.
  if (body == 0 || KernelCode([&] { return VX_BODY_ask_faces(static_cast<int>(body), &n, faces.out()); }) != 0 ||
      n != 1)
    return 0;
  return static_cast<tag_t>(faces[0]);
}

// An edge with one face returns that face whatever its label and leaves *other at 0, meaning
// nothing is attached there yet. With two faces, the one labelled 1 is the anchor and *other gets
// its neighbour; if neither has label 1 the result is 0.
tag_t FIT_DEV__ask_anchor_face_of_edge(tag_t edge, tag_t* other) {
  *other = 0;
  if (edge == 0) return 0;
  const std::vector<int> f = fit_dev::faces_of_edge(static_cast<int>(edge));
  if (f.size() == 1) return static_cast<tag_t>(f[0]);
  if (f.size() != 2) return 0;
  for (int k = 0; k < 2; ++k)
    if (FIT_DEV_FindIndexOfFace(static_cast<tag_t>(f[static_cast<size_t>(k)])) == 1) {
      *other = static_cast<tag_t>(f[static_cast<size_t>(1 - k)]);
      return static_cast<tag_t>(f[static_cast<size_t>(k)]);
    }
  return 0;
}

// Steps along a strip of faces. If faces 1, 2 and 3 lie in a row, previous 1 and current 2 give 3.
// The last face has one two-face edge, which fails the count of two and returns 0, and that is how
// the walk ends.
tag_t FIT_DEV__ask_next_face_of_chain(tag_t previous, tag_t current) {
  if (previous == 0 || current == 0) return 0;
  const std::vector<int> edges = twoFaceEdges(static_cast<int>(current));
  if (edges.size() != 2) return 0;
  for (int e : edges) {
    const int next = across(e, static_cast<int>(current));
    if (next != static_cast<int>(previous)) return static_cast<tag_t>(next);
  }
  return 0;
}

// Fills the branch's own array with face labels in the order met when walking outwards from the
// anchor, which need not be the order of comps. An empty slot or branch returns 0 and leaves the
// array alone; a missing attachment edge returns 2 and a raise 3.
int FIT_DEV_ask_ordered_faces_of_a_cd_branch(int branch_index, Cd* cd) {
  if (branch_index < 0 || !cd) return 1;
  if (branch_index >= cd->n_branch_slots || !cd->branches) return 1;
  FIT_DEV_composite_developable_branch_s* b = cd->branches[branch_index];
  if (!b || b->n_comps < 1) return 0;
  if (b->att_edge == 0) return 2;
  const int failed = FIT_DEV_GUARDED({
    if (b->n_ordered_alloc < b->n_comps) {
      // The old values are not copied over, since the array is zeroed and refilled on each call.
      // The 10 spare entries save a new allocation when a few components are added: 3 components
      // give room for 13.
      SM_free(b->ordered_face_label_indices);
      b->n_ordered_alloc = b->n_comps + 10;
      b->ordered_face_label_indices = static_cast<int*>(SM_alloc(sizeof(int) * static_cast<size_t>(b->n_ordered_alloc)));
    }
    for (int i = 0; i < b->n_comps; ++i) b->ordered_face_label_indices[i] = 0;
    tag_t other = 0;
    const tag_t anchor = FIT_DEV__ask_anchor_face_of_edge(b->att_edge, &other);
    if (anchor == 0) FIT_DEV_RAISE("The anchor face was not found.");
    if (other == 0) return;
    int k = 0;
    b->ordered_face_label_indices[k++] = FIT_DEV_FindIndexOfFace(other);
    tag_t previous = anchor, current = other;
    for (int step = 0; step < b->n_comps + 1 && k < b->n_ordered_alloc; ++step) {
      // The step limit of n_comps + 1 ends the walk even if the faces close into a ring, and the
      // test on k keeps writes inside the array.
      const tag_t next = FIT_DEV__ask_next_face_of_chain(previous, current);
      if (next == 0) break;
      b->ordered_face_label_indices[k++] = FIT_DEV_FindIndexOfFace(next);
      previous = current;
      current = next;
    }
  });
  return failed != 0 ? 3 : 0;
}

// Works from *face if it is set, otherwise from *index, and fills in the other one. A label that
// does not belong to the developable returns 0 with *found false, so callers must check both.
// Returns 1 without a developable, 2 without any input, 3 for an unlabelled face and 4 after a
// raise.
int FIT_DEV_ask_is_face_in_cd(bool want_attachment, int* index, tag_t* face, const Cd* cd, bool* found, int* branch,
                              int* comp, bool* is_anchor, tag_t* att_face, tag_t* att_edge) {
  *found = *is_anchor = false;
  *branch = *comp = -1;
  *att_face = *att_edge = 0;
  if (!cd) return 1;
  if (*face != 0) {
    *index = FIT_DEV_FindIndexOfFace(*face);
    if (*index < 1) return 3;
  } else if (*index >= 1) {
    *face = FIT_DEV_AskFaceOfIndex(*index, cd->n_faces, cd->faces);
  } else {
    return 2;
  }
  if (*index == 1) {
    *found = *is_anchor = true;
    return 0;
  }
  // Labels are dealt out to branches in blocks of FIT_DEV_branch_label_step, starting at 2. Labels
  // 2 to step + 1 give branch 0, and step + 2 is the first of branch 1. The label gives only the
  // branch; the position in comps must be searched.
  const int b = (*index - 2) / FIT_DEV_branch_label_step;
  if (b >= cd->n_branch_slots || !cd->branches || !cd->branches[b]) return 0;
  const FIT_DEV_composite_developable_branch_s* br = cd->branches[b];
  int c = -1;
  for (int i = 0; i < br->n_comps; ++i)
    if (br->comps[i].face_label_index == *index) {
      c = i;
      break;
    }
  if (c < 0) return 0;
  const int failed = FIT_DEV_GUARDED({
    if (want_attachment) {
      // The first component of a branch hangs on the anchor, hence the fixed label 1.
      if (c == 0) {
        *att_edge = br->comps[0].att_edge;
        *att_face = FIT_DEV_AskFaceOfIndex(1, cd->n_faces, cd->faces);
        if (*att_face == 0) FIT_DEV_RAISE("The 1st call to FIT_DEV_AskFaceOfIndex failed.");
      } else {
        *att_edge = br->comps[c].att_edge;
        if (*att_edge == 0) FIT_DEV_RAISE("The attachment edge tag is missing.");
        // The parent's label index is kept with the component.
        *att_face = FIT_DEV_AskFaceOfIndex(br->comps[c].parent_face_label_index, cd->n_faces, cd->faces);
        if (*att_face == 0) FIT_DEV_RAISE("The 2nd call to FIT_DEV_AskFaceOfIndex failed.");
      }
    }
    *found = true;
    *branch = b;
    *comp = c;
  });
  // Everything is reset so that a failure cannot leave a half-filled answer behind.
  if (failed != 0) {
    *found = *is_anchor = false;
    *branch = *comp = -1;
    *att_face = *att_edge = 0;
    return 4;
  }
  return 0;
}

// Puts two faces of one branch in order from the anchor outwards, swapping indices and comps
// together. If the ordered labels are 2, 3, 4 and indices holds {4, 2}, the positions are 2 and 0,
// so indices becomes {2, 4}. The swap comes last, so a failure leaves indices as given.
int FIT_DEV_ask_ordered_faces_of_edge_in_cd(Cd* cd, int indices[2], int* branch, int comps[2]) {
  *branch = -1;
  comps[0] = comps[1] = -1;
  if (indices[0] < 1 || indices[1] < 0) return 1;
  if (indices[0] == indices[1]) return 2;
  const int failed = FIT_DEV_GUARDED({
    int b[2] = {-1, -1}, c[2] = {-1, -1};
    for (int k = 0; k < 2; ++k) {
      // A copy is passed because the lookup takes the index by pointer and may write to it; face
      // stays 0 so that the label is used.
      int index = indices[k];
      tag_t face = 0, attFace = 0, attEdge = 0;
      bool found = false, anchor = false;
      if (FIT_DEV_ask_is_face_in_cd(false, &index, &face, cd, &found, &b[k], &c[k], &anchor, &attFace, &attEdge) > 0 ||
          !found)
        FIT_DEV_RAISE("An input face was not in the cd.");
    }
    const int which = b[0] >= 0 ? b[0] : b[1];
    if (which < 0) FIT_DEV_RAISE("At last one of the input faces was not in the cd.");
    if (b[0] >= 0 && b[1] >= 0 && b[0] != b[1]) FIT_DEV_RAISE("The input faces are not from the same branch.");
    if (FIT_DEV_ask_ordered_faces_of_a_cd_branch(which, cd) != 0)
      FIT_DEV_RAISE("The call to FIT_DEV_ask_ordered_faces_of_a_cd_branch failed.");
    const FIT_DEV_composite_developable_branch_s* br = cd->branches[which];
    if (!br) FIT_DEV_RAISE("The branch of the edge is unexpectedly not allocated.");
    int at[2] = {-1, -1};
    for (int k = 0; k < 2; ++k)
      if (!ARC_SPLINE_ask_is_integer_in_array(br->n_comps, br->ordered_face_label_indices, indices[k], &at[k]))
        FIT_DEV_RAISE("The face label is not in the array of labels as expected.");
    *branch = which;
    comps[0] = c[0];
    comps[1] = c[1];
    if (at[1] < at[0]) {
      std::swap(indices[0], indices[1]);
      std::swap(comps[0], comps[1]);
    }
  });
  if (failed != 0) {
    *branch = -1;
    comps[0] = comps[1] = -1;
    return 3;
  }
  return 0;
}

}  // extern "C"
