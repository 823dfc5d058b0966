// Composite developable records: allocation, initial values, copies, growth
// of branches and the searches of edges among the anchor and components.

#include <cstring>
#include <utility>

#include "curve_samples/optcrv_sample.h"
#include "curve_samples/optcrv_utils_arrays.h"
#include "foundry/memory.h"
#include "numerics/mtx4.h"
#include "numerics/scale.h"
#include "sheets/developable/fit_dev_cd.h"
#include "sheets/developable/fit_dev_internal.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

using Cd = FIT_DEV_composite_developable_s;
using Anchor = FIT_DEV_composite_developable_anchor_s;
using Comp = FIT_DEV_composite_developable_comp_s;
using Branch = FIT_DEV_composite_developable_branch_s;
using Boundary = FIT_DEV_boundary_of_cd_planar_comp_s;

namespace {

// Gives zero-filled storage, or null for a count of zero or less. The initialisers rely on the
// zeros: they read counts and pointers before setting them.
template <class T>
T* allocate(int n) {
  if (n <= 0) return nullptr;
  const size_t bytes = sizeof(T) * static_cast<size_t>(n);
  void* p = SM_alloc(bytes);
  std::memset(p, 0, bytes);
  return static_cast<T*>(p);
}

// Clearing the tag after deletion makes a second call on the same field do nothing.
void deleteBody(tag_t* body) {
  if (*body != 0) Vorn::DeleteScratchEntity(static_cast<int>(*body));
  *body = 0;
}

// Gives every slot its own negative label, so unused slots never share one: slot 0 gets -1, slot 4
// gets -5.
void initLabels(int* labels) {
  for (int i = 0; i < FIT_DEV_max_edges; ++i) labels[i] = -1 - i;
}

bool inEdges(tag_t edge, int n, const tag_t* edges, int* position) {
  *position = -1;
  // Unused edge slots hold 0, so a null edge must be refused here or it could match one of them.
  if (edge == 0 || n <= 0) return false;
  return OPTCRV_kv_entity_is_in_array(n, reinterpret_cast<const int*>(edges), static_cast<int>(edge), position);
}

// Null stands alike for a missing record, an index out of range and a slot with no branch yet, so
// callers need a single test.
Branch* branchAt(const Cd* cd, int b) {
  return cd && b >= 0 && b < cd->n_branch_slots && cd->branches ? cd->branches[b] : nullptr;
}

}  // namespace

extern "C" {

void FIT_DEV_allo_cd(int n_branch_slots, Cd** cd) {
  Cd* made = allocate<Cd>(1);
  made->n_branch_slots = n_branch_slots > 0 ? n_branch_slots : 0;
  made->branches = allocate<Branch*>(made->n_branch_slots);
  // The slot count and the array must be in place first, because the initialiser walks them.
  FIT_DEV_init_cd(made);
  *cd = made;
}

// Resets a record for reuse while keeping its slot array and slot count. The body tag and the face
// list are overwritten, not released, so whoever still needs to free them must do so beforehand.
void FIT_DEV_init_cd(Cd* cd) {
  if (!cd) return;
  cd->frec = nullptr;
  cd->sheet_body = 0;
  cd->n_faces = 0;
  cd->faces = nullptr;
  FIT_DEV_init_cd_anchor_comp(&cd->anchor);
  for (double& t : cd->tols) t = 0.0;
  // This tolerance is a length fixed in millimetres, so its stored value depends on the part's
  // units; the next one is stored as given.
  cd->tols[0] = OPTCRV_convert_mm_to_part_units(0.0254);
  cd->tols[1] = 0.5;
  // Freeing a branch also nulls its slot, so the array stays usable and later searches skip the
  // empty entries.
  for (int i = 0; i < cd->n_branch_slots && cd->branches; ++i) FIT_DEV_free_cd_branch(&cd->branches[i]);
  cd->n_branches = 0;
  cd->all_tangent = 1;
  cd->no_negative_fold = 1;
}

void FIT_DEV_free_cd(Cd** cd) {
  if (!cd || !*cd) return;
  // The caller's pointer is nulled before anything is released, so a repeated call returns at
  // once.
  Cd* c = std::exchange(*cd, nullptr);
  deleteBody(&c->sheet_body);
  SM_free(c->faces);
  // The branches have to go before the array that holds their pointers.
  for (int i = 0; i < c->n_branch_slots && c->branches; ++i) FIT_DEV_free_cd_branch(&c->branches[i]);
  SM_free(c->branches);
  SM_free(c);
}

// Sets the anchor to an empty state with no edges. Its face label index starts at 1, whereas a
// component's starts at 0.
void FIT_DEV_init_cd_anchor_comp(Anchor* anchor) {
  if (!anchor) return;
  LSFIT_init_simple_developable_geom(&anchor->geom);
  MTX4_init(anchor->csys.m);
  MTX4_init(anchor->inv_csys.m);
  anchor->ref_ruling_orientation = true;
  anchor->face_label_index = 1;
  anchor->n_edges = 0;
  for (tag_t& e : anchor->edges) e = 0;
  initLabels(anchor->edge_labels);
  anchor->convexity_sign = 1;
}

// Only overwrites fields: a body the component still holds is forgotten, not deleted.
// FIT_DEV_free_cd_comp_2 deletes it first and then calls this.
void FIT_DEV_init_cd_comp(Comp* comp) {
  if (!comp) return;
  comp->branch_index = -1;
  LSFIT_init_simple_developable_geom(&comp->geom);
  comp->sheet_body = 0;
  comp->att_edge = 0;
  comp->att_edge_label = 0;
  comp->parent_face_label_index = 0;
  comp->ref_ruling_orientation = true;
  comp->att_edge_ends[0] = comp->att_edge_ends[1] = Vorn::Math::Point3{};
  comp->radii[0] = comp->radii[1] = 0.0;
  comp->side = true;
  comp->fold_angle = 0.0;
  comp->face_label_index = 0;
  comp->n_edges = 0;
  for (tag_t& e : comp->edges) e = 0;
  initLabels(comp->edge_labels);
  comp->convexity_sign = 1;
}

// Copies all fields and settles who owns the sheet body. A shallow copy moves the body to the
// target, a deep copy gives the target a body of its own. The target's previous body tag is simply
// overwritten.
void FIT_DEV_copy_cd_comp(bool deep, Comp* source, Comp* target) {
  if (!source || !target || source == target) return;
  const tag_t body = source->sheet_body;
  *target = *source;
  if (!deep) {
    // Both records hold the same tag at this point; clearing the source leaves one owner, so the
    // body cannot be deleted twice.
    source->sheet_body = 0;
    return;
  }
  int copy = 0;
  // A failed kernel copy is not reported: the target then has all other data but a body of 0,
  // never the source's tag.
  if (body != 0 && VX_ENTITY_copy(static_cast<int>(body), &copy) == 0)
    target->sheet_body = static_cast<tag_t>(copy);
  else
    target->sheet_body = 0;
}

// Expects n_comps_alloc and comps to be set already, and keeps them while emptying the component
// slots. The ordered label list and the component data are dropped without being freed, so this
// suits a new branch or one whose lists are already released.
void FIT_DEV_init_cd_branch(Branch* branch) {
  if (!branch) return;
  branch->first_face_label_index = 0;
  // A last index below the first marks an empty range of labels.
  branch->last_face_label_index = -1;
  branch->att_edge = 0;
  branch->n_comps = 0;
  if (branch->n_comps_alloc <= 0) branch->comps = nullptr;
  for (int i = 0; i < branch->n_comps_alloc && branch->comps; ++i) FIT_DEV_init_cd_comp(&branch->comps[i]);
  branch->all_tangent = 1;
  branch->no_negative_fold = -1;
  branch->n_ordered_alloc = 0;
  branch->ordered_face_label_indices = nullptr;
  branch->n_comp_data_alloc = 0;
  branch->comp_data = nullptr;
}

void FIT_DEV_allo_cd_branch(int capacity, Branch** branch) {
  Branch* b = allocate<Branch>(1);
  // The capacity must be stored before the initialiser runs, since that decides from it whether
  // comps is kept and how many slots to set. A negative capacity counts as 0.
  b->n_comps_alloc = capacity > 0 ? capacity : 0;
  b->comps = allocate<Comp>(b->n_comps_alloc);
  FIT_DEV_init_cd_branch(b);
  *branch = b;
}

// Replaces the component array by a longer one. Growing 10 slots by 10 moves slots 0 to 9 and
// initialises 10 to 19, while n_comps stays the same. Pointers to components taken before the call
// are no longer valid afterwards.
void FIT_DEV_re_allo_cd_branch(int extra, Branch* branch) {
  if (!branch || extra <= 0) return;
  const int old = branch->n_comps_alloc;
  Comp* grown = allocate<Comp>(old + extra);
  // All allocated slots are moved, not just the first n_comps, since a slot may be handed out
  // before it is counted. The shallow copy passes each body on, so freeing the old array loses
  // none.
  for (int i = 0; i < old; ++i) FIT_DEV_copy_cd_comp(false, &branch->comps[i], &grown[i]);
  for (int i = old; i < old + extra; ++i) FIT_DEV_init_cd_comp(&grown[i]);
  SM_free(branch->comps);
  branch->comps = grown;
  branch->n_comps_alloc = old + extra;
}

// Releases the branch's memory and nulls the caller's pointer. Sheet bodies held by its components
// are not deleted here.
void FIT_DEV_free_cd_branch(Branch** branch) {
  if (!branch || !*branch) return;
  Branch* b = std::exchange(*branch, nullptr);
  SM_free(b->comps);
  SM_free(b->ordered_face_label_indices);
  SM_free(b->comp_data);
  SM_free(b);
}

// Hands the body over to the caller, who then owns it; the record keeps 0, so freeing it later
// does not delete the body. The stored face list is left as it was.
tag_t FIT_DEV_get_sheet_body_of_cd(Cd* cd) { return cd ? std::exchange(cd->sheet_body, 0u) : 0; }

// Takes over the body and clears the caller's tag, then lists its faces. The old body is deleted
// first, so the new one must be a different body. A null pointer or a zero tag just empties the
// record.
void FIT_DEV_set_sheet_body_of_cd(tag_t* body, Cd* cd) {
  if (!cd) return;
  deleteBody(&cd->sheet_body);
  SM_free(cd->faces);
  cd->faces = nullptr;
  cd->n_faces = 0;
  cd->sheet_body = body ? std::exchange(*body, 0u) : 0;
  if (cd->sheet_body == 0) return;
  int n = 0;
  int* faces = nullptr;
  if (VX_BODY_ask_faces(static_cast<int>(cd->sheet_body), &n, &faces) == 0 && n > 0) {
    // The faces are copied because the two lists have different allocators: this one is released
    // with SM_free, the kernel's with VX_MEMORY_free.
    cd->faces = allocate<tag_t>(n);
    for (int i = 0; i < n; ++i) cd->faces[i] = static_cast<tag_t>(faces[i]);
    cd->n_faces = n;
  }
  VX_MEMORY_free(faces);
}

void FIT_DEV_free_cd_comp_body(Cd* cd, int branch, int comp) {
  Branch* b = branch >= 0 && comp >= 0 ? branchAt(cd, branch) : nullptr;
  // The limit is the allocated count, not n_comps, so a slot that is reserved but not yet counted
  // can be reached too.
  if (!b || !b->comps || comp >= b->n_comps_alloc) return;
  tag_t body = std::exchange(b->comps[comp].sheet_body, 0u);
  deleteBody(&body);
}

void FIT_DEV_free_cd_comp(Cd* cd, int branch, int comp) {
  Branch* b = branch >= 0 && comp >= 0 ? branchAt(cd, branch) : nullptr;
  if (!b || !b->comps || comp >= b->n_comps_alloc) return;
  // The slot is emptied in place: later components do not move up and n_comps is unchanged.
  FIT_DEV_free_cd_comp_2(&b->comps[comp]);
}

void FIT_DEV_free_cd_comp_2(Comp* comp) {
  if (!comp) return;
  deleteBody(&comp->sheet_body);
  FIT_DEV_init_cd_comp(comp);
}

// A negative index, or a branch slot with no branch, falls back to the anchor's sign. Where the
// branch exists but the component index is beyond its slots the answer is 0, as it is for a null
// record.
int FIT_DEV_get_convexity_sign_of_cd_comp(const Cd* cd, int branch, int comp) {
  if (!cd) return 0;
  if (branch >= 0 && comp >= 0) {
    if (const Branch* b = branchAt(cd, branch)) return b->comps && comp < b->n_comps_alloc ? b->comps[comp].convexity_sign : 0;
  }
  return cd->anchor.convexity_sign;
}

// Branches are numbered by the anchor edge they grow from, so the edge's position in the anchor's
// list is the branch index: the third edge belongs to branch 2.
int FIT_DEV_ask_branch_index(tag_t edge, const Anchor* anchor) {
  int position = -1;
  return anchor && inEdges(edge, anchor->n_edges, anchor->edges, &position) ? position : -1;
}

bool FIT_DEV_ask_is_edge_in_anchor_comp(tag_t edge, const Anchor* anchor, int* position) {
  *position = -1;
  return anchor && inEdges(edge, anchor->n_edges, anchor->edges, position);
}

bool FIT_DEV_ask_is_edge_in_comp(tag_t edge, const Comp* comp, int* position) {
  *position = -1;
  return comp && inEdges(edge, comp->n_edges, comp->edges, position);
}

bool FIT_DEV_ask_is_edge_in_branch(tag_t edge, const Branch* branch, int* comp, int* position) {
  *comp = *position = -1;
  if (!branch || !branch->comps) return false;
  // Only counted components are searched; a reserved slot beyond n_comps is not seen.
  for (int i = 0; i < branch->n_comps && i < branch->n_comps_alloc; ++i)
    if (FIT_DEV_ask_is_edge_in_comp(edge, &branch->comps[i], position)) {
      *comp = i;
      return true;
    }
  *position = -1;
  return false;
}

// Looks through the branches before the anchor, so an edge listed in both is reported as belonging
// to a component. An anchor hit leaves branch and comp at -1 and gives only the position.
bool FIT_DEV_ask_is_edge_in_cd(tag_t edge, const Cd* cd, int* branch, int* comp, bool* in_anchor, int* position) {
  *branch = *comp = *position = -1;
  *in_anchor = false;
  if (!cd) return false;
  for (int b = 0; b < cd->n_branch_slots && cd->branches; ++b)
    if (FIT_DEV_ask_is_edge_in_branch(edge, cd->branches[b], comp, position)) {
      *branch = b;
      return true;
    }
  if (FIT_DEV_ask_is_edge_in_anchor_comp(edge, &cd->anchor, position)) {
    *comp = -1;
    *in_anchor = true;
    return true;
  }
  *comp = *position = -1;
  return false;
}

// Finds the branch and slot for a component attached at this edge, creating or growing the branch
// as needed. It does not raise n_comps; the slot is only reserved. Growth keeps one spare slot:
// with 10 allocated and 9 in use, 9 + 1 reaches 10, so the array grows to 20 and slot 9 is
// returned.
int FIT_DEV_make_space_for_a_new_comp(tag_t edge, Cd* cd, int* branch, int* comp) {
  *branch = *comp = -1;
  if (!cd) return 1;
  return FIT_DEV_GUARDED({
    int b = -1, c = -1, position = -1;
    bool inAnchor = false;
    if (!FIT_DEV_ask_is_edge_in_cd(edge, cd, &b, &c, &inAnchor, &position))
      FIT_DEV_RAISE("The attachment edge is not in the composite developable.");
    if (inAnchor) {
      // The search gives no branch for an anchor edge, so the index comes from the edge's position
      // in the anchor.
      b = FIT_DEV_ask_branch_index(edge, &cd->anchor);
      if (b < 0 || b >= cd->n_branch_slots) FIT_DEV_RAISE("The attachment edge is not in the anchor component as expected.");
      // An existing branch is reused, and slot 0 is returned whether or not it already holds a
      // component.
      if (!cd->branches[b]) {
        FIT_DEV_allo_cd_branch(10, &cd->branches[b]);
        ++cd->n_branches;
      }
      cd->branches[b]->att_edge = edge;
      cd->branches[b]->index = b;
      *branch = b;
      *comp = 0;
      // This leaves only the guarded block, with both outputs already set.
      return;
    }
    if (!cd->branches[b]) {
      FIT_DEV_allo_cd_branch(10, &cd->branches[b]);
      cd->branches[b]->index = b;
      ++cd->n_branches;
    }
    Branch* br = cd->branches[b];
    if (br->n_comps + 1 >= br->n_comps_alloc) FIT_DEV_re_allo_cd_branch(10, br);
    *branch = b;
    *comp = br->n_comps;
  });
}

void FIT_DEV_init_boundary_of_cd_planar_comp(Boundary* boundary) {
  if (!boundary) return;
  *boundary = Boundary{};
  boundary->units = 'u';
  MTX4_init(boundary->csys.m);
  MTX4_init(boundary->inv_csys.m);
  boundary->side = true;
}

void FIT_DEV_copy_boundary_of_cd_planar_comp(const Boundary* source, Boundary* target) {
  if (source && target && source != target) *target = *source;
}

// Converts lengths and angles together, in place. Going from 'u' to 'p' turns a fold angle of 90
// degrees into about 1.5708 radians and multiplies lengths by pxsfac[0]. Nothing happens if the
// units already match.
void FIT_DEV_convert_units_of_boundary_of_cd_planar_comp(char units, Boundary* b) {
  if (!b || b->units == units) return;
  double length = 0, angle = 0;
  if (units == 'u') {
    length = pxsfac[1];
    angle = fit_dev::kRadToDeg;
  } else if (units == 'p') {
    length = pxsfac[0];
    angle = fit_dev::kDegToRad;
  } else {
    // Raised before any field changes, so the boundary stays consistent. There is no guarded block
    // here, so the caller needs one.
    FIT_DEV_RAISE("Unrecognizable units request.");
  }
  b->units = units;
  const auto scalePoint = [&](Vorn::Math::Point3& p) { p = Vorn::Math::Point3{p.x * length, p.y * length, p.z * length}; };
  scalePoint(b->att_edge_ends[0]);
  scalePoint(b->att_edge_ends[1]);
  for (int i = 0; i < 2; ++i) {
    b->side_lengths[i] *= length;
    b->side_angles[i] *= angle;
  }
  // Entries 12 to 14 are the translation of each matrix; the rotation entries have no unit and
  // must not be scaled.
  for (int i = 12; i < 15; ++i) {
    b->csys.m[i] *= length;
    b->inv_csys.m[i] *= length;
  }
  // The parameters of a plane are distances, so its box scales like any other length.
  for (double& v : b->uv_box) v *= length;
  for (int i = 0; i < b->n_points && i < FIT_DEV_max_boundary_points; ++i) scalePoint(b->points[i]);
  b->fold_angle *= angle;
}

void FIT_DEV_init_data_of_cyl_or_cone_cd_comp(FIT_DEV_data_of_cyl_or_cone_cd_comp_s* data) {
  if (!data) return;
  *data = FIT_DEV_data_of_cyl_or_cone_cd_comp_s{};
  data->units = 'u';
  data->type = -1;
  data->convexity_sign = 1;
}

// The type and both indices start at -1, which no real slot uses, and the nested records are set
// by their own initialisers.
void FIT_DEV_init_data_of_cd_comp(FIT_DEV_data_of_cd_comp_s* data) {
  if (!data) return;
  data->type = data->branch_index = data->comp_index = -1;
  FIT_DEV_init_boundary_of_cd_planar_comp(&data->boundary);
  LSFIT_init_simple_developable_geom(&data->geom);
  FIT_DEV_init_data_of_cyl_or_cone_cd_comp(&data->cyl_or_cone);
  data->att_edge_label = 0;
  data->parent_face_label_index = 0;
}

// A boundary of kind 0 takes its sheet from the geometry alone; any other kind makes a planar
// sheet from the boundary's points. These coordinates reach the kernel unscaled, so boundary and
// geometry must already be in kernel units.
int FIT_DEV_cre_bounded_plane_of_cd_comp(const LSFIT_simple_developable_geom_s* geom, const Boundary* boundary,
                                         tag_t* sheet) {
  *sheet = 0;
  if (boundary && boundary->kind == 0) return FIT_DEV_cre_sheet_from_simple_developable_geom(geom, sheet);
  return FIT_DEV_GUARDED({
    if (!geom || !boundary) FIT_DEV_RAISE("The input simple developable geomtery is null.");
    if (boundary->n_points > FIT_DEV_max_boundary_points) FIT_DEV_RAISE("The array length is beyond acceptable upper bound.");
    VX_VECTOR_s points[FIT_DEV_max_boundary_points] = {};
    for (int i = 0; i < boundary->n_points; ++i)
      points[i] = VX_VECTOR_s{boundary->points[i].x, boundary->points[i].y, boundary->points[i].z};
    const VX_AXIS2_sf_s basis{{geom->location[0], geom->location[1], geom->location[2]},
                              {geom->axis[0], geom->axis[1], geom->axis[2]},
                              {geom->ref_direction[0], geom->ref_direction[1], geom->ref_direction[2]}};
    int body = 0;
    if (Vorn::Error::KernelCode([&] { return VX_BODY_create_sheet_planar(boundary->n_points, points, &basis, &body); }) != 0)
      FIT_DEV_RAISE("The call to VX_BODY_create_sheet_planar failed.");
    *sheet = static_cast<tag_t>(body);
  });
}

}  // extern "C"
