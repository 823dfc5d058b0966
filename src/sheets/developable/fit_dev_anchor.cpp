// The anchor of a composite developable: a new cd from one plane, cylinder
// or cone face, and a new anchor face put into an existing cd.

#include <utility>

#include "sheets/developable/fit_dev_anchor.h"
#include "sheets/developable/fit_dev_attach.h"
#include "sheets/developable/fit_dev_internal.h"
#include "sheets/developable/fit_dev_labels.h"
#include "sheets/developable/fit_dev_lookups.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

using Cd = FIT_DEV_composite_developable_s;
using Geom = LSFIT_simple_developable_geom_s;

namespace {

// The one-face sheet of the anchor: made from the geometry or taken from
// the caller. Its face and edge count.
tag_t oneFaceSheet(const Geom* geom, tag_t* sheet, tag_t* face, int* n_edges) {
  // Returns the sheet tag and leaves *sheet as it was, so *sheet still tells whether the sheet was
  // given or made here. A caller that assigns the result to the same variable keeps the old value
  // if this raises.
  tag_t s = *sheet;
  if (s == 0) {
    if (FIT_DEV_cre_sheet_from_simple_developable_geom(geom, &s) != 0 || s == 0)
      FIT_DEV_RAISE("The call to FIT_DEV_cre_sheet_from_simple_developable_geom failed.");
  }
  *face = FIT_DEV_ask_face_of_comp_body(s);
  if (*face == 0) {
    // Only a sheet made here is deleted; a given one still belongs to the caller.
    if (*sheet == 0) Vorn::DeleteScratchEntity(static_cast<int>(s));
    FIT_DEV_RAISE("Only one face is expected.");
  }
  int n = 0;
  Vorn::KernelArray<int> edges;
  // The edges are fetched just for their number, and the holder releases the array on return.
  VX_FACE_ask_edges(static_cast<int>(*face), &n, edges.out());
  *n_edges = n;
  return s;
}

// Steps shared by creating and replacing: the anchor's geometry, frame,
// edges, labels and convexity from its face, and the labels written.
void fillAnchor(Cd* cd, const Geom* geom, tag_t face, int n_edges) {
  // Needs cd->tols and cd->frec to be set already, since the labelling reads both. The anchor is
  // reinitialised first, so anything wanted from the old one must be read before the call.
  FIT_DEV_composite_developable_anchor_s& a = cd->anchor;
  FIT_DEV_init_cd_anchor_comp(&a);
  if (geom) {
    LSFIT_copy_simple_developable_geom(geom, &a.geom);
  } else if (FIT_DEV_cre_simple_developable_geom_from_sheet('u', face, &a.geom) != 0) {
    FIT_DEV_RAISE("The call to FIT_DEV_cre_simple_developable_geom_from_sheet failed.");
  }
  // The anchor's face has label 1. The same number is written to the face at the end, and the trim
  // of the body finds the anchor face by it.
  a.face_label_index = 1;
  a.n_edges = n_edges;
  bool flag = true;
  if (FIT_DEV_ask_ref_ruling_orientation_for_anchor(nullptr, nullptr, face, &flag) != 0)
    FIT_DEV_RAISE("The call to FIT_DEV_ask_ref_ruling_orientation_for_anchor failed.");
  a.ref_ruling_orientation = flag;
  const int type = FIT_DEV_ask_type_of_simple_developable(face);
  // Type 2 is a plane, and the other branch serves cylinders and cones. A plane has convexity sign
  // 0, while for the others it is asked from the face.
  if (type == 2) {
    if (FIT_DEV_cre_csys_of_planar_comp(face, nullptr, &a.csys, &a.inv_csys) != 0)
      FIT_DEV_RAISE("The call to FIT_DEV_cre_csys_of_planar_comp failed.");
    if (FIT_DEV_ask_labels_of_edges_for_planar_anchor_face(cd->tols, face, &a.geom, false, &a.n_edges, a.edges,
                                                           a.edge_labels) != 0)
      FIT_DEV_RAISE("The call to FIT_DEV_ask_labels_of_edges_for_planar_anchor_face failed.");
    a.convexity_sign = 0;
  } else {
    if (FIT_DEV_cre_csys_of_cylinder_or_cone_anchor_comp(face, flag, &a.csys, &a.inv_csys) != 0)
      FIT_DEV_RAISE("The call to FIT_DEV_cre_csys_of_cylinder_or_cone_anchor_comp failed.");
    if (FIT_DEV_ask_labels_of_edges_for_cylinder_or_cone(cd->tols, true, face, true, flag, &a.n_edges, a.edges,
                                                         a.edge_labels) != 0)
      FIT_DEV_RAISE("The call to FIT_DEV_ask_labels_of_edges_for_cylinder_or_cone failed.");
    if (FIT_DEV_ask_convexity_sign_of_simple_developable(face, &a.convexity_sign) != 0)
      FIT_DEV_RAISE("The call to FIT_DEV_ask_convexity_sign_of_simple_developable failed.");
  }
  if (FIT_DEV__set_labels_of_comp(cd->frec, face, 1, a.n_edges, a.edges, a.edge_labels) != 0)
    FIT_DEV_RAISE("The call to FIT_DEV__set_labels_of_comp failed.");
}

// Number of branch slots for a new cd: a plane gets one per edge, so a four-sided face gives 4. A
// cylinder or cone gets 2, whatever its edge count.
int slotsOf(tag_t face, int n_edges) {
  const int type = FIT_DEV_ask_type_of_simple_developable(face);
  if (type == 2) return n_edges;
  if (type == 3 || type == 4) return 2;
  FIT_DEV_RAISE("Unrecognized type of simple developable.");
}

}  // namespace

extern "C" {

// Exactly one of geom and *sheet must be given: 1 means neither, 2 both, 3 a failure while
// building. On success *sheet is 0, because the sheet then belongs to the new cd.
int FIT_DEV_create_anchor_comp(const double tolerances[2], Vorn::FEATURE_RECORD* frec, const Geom* geom, tag_t* sheet,
                               Cd** cd) {
  *cd = nullptr;
  if (!geom && *sheet == 0) return 1;
  if (geom && *sheet != 0) return 2;
  Cd* made = nullptr;
  // The tag is moved out of the caller's variable first and is put back only on the failure path,
  // so two owners are not recorded at once.
  tag_t taken = std::exchange(*sheet, 0u);
  const bool given = taken != 0;
  const int failed = FIT_DEV_GUARDED({
    tag_t face = 0;
    int n_edges = 0;
    taken = oneFaceSheet(geom, &taken, &face, &n_edges);
    FIT_DEV_allo_cd(slotsOf(face, n_edges), &made);
    made->tols[0] = tolerances[0];
    made->tols[1] = tolerances[1];
    made->frec = frec;
    FIT_DEV_set_sheet_body_of_cd(&taken, made);
    fillAnchor(made, geom, face, n_edges);
  });
  if (failed != 0) {
    // A sheet that has not passed into the cd goes back to the caller (a
    // given one) or is deleted (one made here).
    if (taken != 0) {
      // This also covers a failure inside oneFaceSheet: the assignment has not happened then, so
      // taken still holds the given tag.
      if (given)
        *sheet = taken;
      else
        Vorn::DeleteScratchEntity(static_cast<int>(taken));
    } else if (given && made && made->sheet_body != 0) {
      *sheet = FIT_DEV_get_sheet_body_of_cd(made);
    }
    // Comes after the given sheet has been fetched back from the cd, so that it is not released
    // together with it.
    FIT_DEV_free_cd(&made);
    return 3;
  }
  *cd = made;
  return 0;
}

// Puts a new anchor into an existing cd. Unlike the creating function it raises on failure instead
// of returning 3, so it has to run under a caller's guard. *sheet is 0 once the two argument
// checks have passed.
int FIT_DEV__create_anchor_comp(const Geom* geom, tag_t* sheet, Cd* cd) {
  if (!geom && *sheet == 0) return 1;
  if (geom && *sheet != 0) return 2;
  // Read now because fillAnchor initialises the anchor again.
  const int oldType = cd->anchor.geom.type;
  tag_t face = 0;
  int n_edges = 0;
  tag_t s = std::exchange(*sheet, 0u);
  s = oneFaceSheet(geom, &s, &face, &n_edges);
  const int type = FIT_DEV_ask_type_of_simple_developable(face);
  // A refused sheet is deleted, whether it was made here or given. The cd has not been touched at
  // that point.
  const auto refuse = [&](const char* text) {
    Vorn::DeleteScratchEntity(static_cast<int>(s));
    FIT_DEV_RAISE(text);
  };
  if (type == 2) {
    if (oldType != 2) refuse("The new anchor is planar, but not the old anchor is.");
    // The slots of a planar anchor follow its edges: a cd with 4 slots refuses a new face with 3
    // edges but takes one with 5.
    if (n_edges < cd->n_branch_slots) refuse("The new number of edges is less than the old.");
  } else if (type == 3 || type == 4) {
    // Cylinder and cone may replace each other, as both use two slots.
    if (oldType == 2) refuse("The new anchor is not planar, but the old anchor is.");
  } else {
    refuse("Unrecognized type of simple developable.");
  }
  // The refusals come before this line, because from here on the new sheet belongs to the cd.
  FIT_DEV_set_sheet_body_of_cd(&s, cd);
  fillAnchor(cd, geom, face, n_edges);
  return 0;
}

}  // extern "C"
