// Components added to a composite developable at an edge of its anchor or
// of a component: the record from the attachment, and with make_sheet its
// sheet, labels and the sewing into the composite body; the cut of the body
// along an attachment edge.

#include <cmath>
#include <utility>

#include "curve_samples/optcrv_utils_edges.h"
#include "curve_samples/optcrv_utils_geometry.h"
#include "curve_samples/optcrv_utils_sheets.h"
#include "numerics/arcvec.h"
#include "numerics/scale.h"
#include "numerics/vec.h"
#include "numerics/vec3.h"
#include "reckon/entity.h"
#include "sheets/developable/fit_dev_append.h"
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
using Geom = LSFIT_simple_developable_geom_s;

namespace {

// The slot of a new component: looked up from the labels unless the caller
// gave it whole.
void slotFor(Cd* cd, int parent_index, int edge_label, tag_t* edge, tag_t* parent, int* branch, int* comp) {
  // All four values must be present for the slot to count as given. If one is missing, the edge,
  // the parent and the slot are determined again from the labels.
  if (*branch >= 0 && *comp >= 0 && *edge != 0 && *parent != 0) return;
  bool found = false, anchor = false;
  int b = -1, c = -1;
  if (FIT_DEV_ask_tags_from_labels(parent_index, edge_label, cd, &found, &anchor, parent, edge, &b, &c) != 0 || !found)
    FIT_DEV_RAISE("The call to FIT_DEV_ask_tags_from_labels failed.");
  // The slot comes from this call. The branch and component that the label lookup returned in b
  // and c are not used further.
  if (FIT_DEV_make_space_for_a_new_comp(*edge, cd, branch, comp) != 0 || *branch < 0 || *comp < 0)
    FIT_DEV_RAISE("The call to FIT_DEV_make_space_for_a_new_comp failed.");
}

// A new component in its slot, hung from the parent's edge, shaped, and
// with make_sheet its sheet made, labelled and sewn in; a failure frees
// the slot again (3).
template <class Shape>
int createComp(bool make_sheet, bool sew, int parent_index, int edge_label, tag_t* edge, tag_t* parent, int* branch,
               int* comp, Cd* cd, int* new_index, Shape&& shape) {
  // The attachment data is stored before shape runs, because shaping reads the edge, the parent
  // and the slot. The branch's component count goes up last, so a component that failed on the way
  // is not counted.
  const int failed = FIT_DEV_GUARDED({
    slotFor(cd, parent_index, edge_label, edge, parent, branch, comp);
    Branch* b = cd->branches[*branch];
    Comp* c = &b->comps[*comp];
    c->branch_index = *branch;
    c->att_edge = *edge;
    c->att_edge_label = edge_label;
    c->parent_face_label_index = parent_index;
    shape(b, c);
    if (make_sheet) fit_dev::build_label_sew(cd, b, c, fit_dev::SheetOptions{sew, false, 0, nullptr}, new_index);
    ++b->n_comps;
  });
  if (failed == 0) return 0;
  // Gives the slot back together with whatever the component already holds, such as a sheet that
  // was made but not yet sewn in.
  FIT_DEV_free_cd_comp(cd, *branch, *comp);
  *new_index = 0;
  return 3;
}

}  // namespace

namespace fit_dev {

// Fills the geometry record of a cylinder (type 3) or a cone. In uv_box, entries 0 and 2 are the
// range of u, from 0 to the central angle, and entries 1 and 3 the range of v.
void cyl_or_cone_geom(int type, const double location[3], const double axis[3], const double radial[3],
                      const double radii[2], double semi, double h, double central, Geom* g) {
  LSFIT_init_simple_developable_geom(g);
  g->type = type;
  copy(location, g->location);
  copy(axis, g->axis);
  copy(radial, g->ref_direction);
  // A cone is described from its larger radius: radii 2 and 5 with h 4 give radius 5 and v from -4
  // to 0. A cylinder with h 4 has v from 0 to 4.
  g->radius = type == 3 ? radii[0] : std::fmax(radii[0], radii[1]);
  g->semi_angle = type == 3 ? 0.0 : semi;
  g->uv_box[0] = 0.0;
  g->uv_box[2] = central;
  g->uv_box[1] = type == 3 ? 0.0 : -h;
  g->uv_box[3] = type == 3 ? h : 0.0;
  // The handle is evaluated in the kernel form and brought back.
  Geom k = *g;
  // The conversion is applied to a copy, so the record itself keeps its own units.
  FIT_DEV_convert_units_of_simple_developable_geom('p', &k);
  // The handle is the surface point in the middle of both parameter ranges.
  LSFIT_evaluate_simple_developable(&k, 0.5 * (k.uv_box[0] + k.uv_box[2]), 0.5 * (k.uv_box[1] + k.uv_box[3]), g->handle,
                                    nullptr, nullptr, nullptr);
  // Brings the point back from the kernel's units, matching the other lengths in the record.
  scale(g->handle, pxsfac[1], g->handle);
}

// Computes a cylinder or cone attached at an edge and stores both the construction data and the
// final geometry in the component. The type must already be known to be 3 or 4, since anything
// other than 3 is treated as a cone. It makes no sheet.
void shape_cyl_or_cone(Cd* cd, Branch* b, Comp* c, int type, tag_t edge, tag_t parent, int convexity,
                       const Vector3& ruling, double fold, const Point3 ends[2], const double radii[2],
                       double central) {
  double r[3];
  // The ruling is normalised in a copy, as the caller's vector is const.
  copy(xyz(ruling), r);
  VEC3_unitize(r, 1e-10, nullptr, r);
  bool orientation = true, side = true;
  Point3 axisEnds[2], axisPoint;
  Vector3 axis, radial, away;
  double h = 0, semi = 0;
  if (type == 3) {
    // A cylinder takes just the first radius, and the central angle does not enter here. For a
    // cone both radii and the central angle determine the axis and the semi angle.
    if (FIT_DEV__compute_defining_data_of_new_cylinder(cd->tols, edge, parent, convexity, r, fold, ends, radii[0],
                                                       &orientation, axisEnds, &h, &axisPoint, &axis, &radial, &away,
                                                       &side) != 0)
      FIT_DEV_RAISE("The call to FIT_DEV__compute_defining_data_of_new_cylinder failed.");
  } else if (FIT_DEV__compute_defining_data_of_new_cone(cd->tols, edge, parent, convexity, r, fold, ends, radii,
                                                        central, &orientation, &semi, axisEnds, &h, &axisPoint, &axis,
                                                        &radial, &away, &side) != 0) {
    FIT_DEV_RAISE("The call to FIT_DEV__compute_defining_data_of_new_cone failed.");
  }
  // Orientation and side are results of the computation above. The edge labelling reads them
  // later, so they must be stored before the sheet is labelled.
  c->ref_ruling_orientation = orientation;
  c->side = side;
  c->fold_angle = fold;
  c->att_edge_ends[0] = ends[0];
  c->att_edge_ends[1] = ends[1];
  c->radii[0] = radii[0];
  // A cylinder stores its radius twice, so readers of the component find a valid value at both
  // ends.
  c->radii[1] = type == 3 ? radii[0] : radii[1];
  note_fold(cd, b, fold);
  cyl_or_cone_geom(type, xyz(axisPoint), xyz(axis), xyz(radial), c->radii, semi, h, central, &c->geom);
}

// Makes the component's sheet from its stored geometry, labels its face and edges and, if asked,
// sews it into the composite body. With a kept_index the component is rebuilt under its old label;
// with 0 it gets a new one.
void build_label_sew(Cd* cd, Branch* b, Comp* c, const SheetOptions& o, int* new_index) {
  const bool planar = c->geom.type == 2;
  Geom k = c->geom;
  // The kernel works in its own units, so a converted copy is used to make the sheet. The
  // labelling below still takes the unconverted c->geom.
  FIT_DEV_convert_units_of_simple_developable_geom('p', &k);
  // A rebuilt component may still own its former sheet. The field is cleared in the same step, so
  // no deleted tag remains if a later call raises.
  if (c->sheet_body != 0) Vorn::DeleteScratchEntity(static_cast<int>(std::exchange(c->sheet_body, 0u)));
  tag_t sheet = 0;
  // A boundary of kind 0 counts as none, and the sheet is then limited by the geometry's uv_box
  // alone.
  if (o.boundary && o.boundary->kind != 0) {
    FIT_DEV_boundary_of_cd_planar_comp_s kb = *o.boundary;
    FIT_DEV_convert_units_of_boundary_of_cd_planar_comp('p', &kb);
    if (FIT_DEV_cre_bounded_plane_of_cd_comp(&k, &kb, &sheet) != 0 || sheet == 0)
      FIT_DEV_RAISE("The call to FIT_DEV_cre_bounded_plane_of_cd_comp failed.");
  } else if (FIT_DEV_cre_sheet_from_simple_developable_geom(&k, &sheet) != 0 || sheet == 0) {
    FIT_DEV_RAISE("The call to FIT_DEV_cre_sheet_from_simple_developable_geom failed.");
  }
  // Stored at once, so that the component owns the sheet should one of the next steps fail.
  c->sheet_body = sheet;
  logical is = false;
  if (VX_ENTITY_is(static_cast<int>(sheet), &is) != 0 || !is) FIT_DEV_RAISE("The call to VX_ENTITY_is failed.");
  // Labels are numbered by branch. The first face of branch 0 gets 0 * step + 2 = 2, directly
  // after the anchor's 1, and the next one gets 3. Later branches start a multiple of the step
  // higher.
  int index = o.kept_index;
  if (index == 0)
    index = b->first_face_label_index == 0 ? c->branch_index * FIT_DEV_branch_label_step + 2
                                           : b->last_face_label_index + 1;
  if (new_index) *new_index = index;
  c->face_label_index = index;
  const tag_t face = FIT_DEV_ask_face_of_comp_body(sheet);
  if (face == 0) FIT_DEV_RAISE("The call to FIT_DEV_ask_face_of_comp_body failed.");
  if (planar) {
    if (FIT_DEV_ask_labels_of_edges_for_planar_face(cd->tols, false, face, &c->geom, c->side, &c->n_edges, c->edges,
                                                    c->edge_labels) != 0)
      FIT_DEV_RAISE("The call to FIT_DEV_ask_labels_of_edges_for_planar_face failed.");
  } else if (FIT_DEV_ask_labels_of_edges_for_cylinder_or_cone(cd->tols, false, face, c->side, c->ref_ruling_orientation,
                                                              &c->n_edges, c->edges, c->edge_labels) != 0) {
    FIT_DEV_RAISE("The call to FIT_DEV_ask_labels_of_edges_for_cylinder_or_cone failed.");
  }
  // A rebuilt component leaves the branch's label range alone. For a new one the last label moves
  // on, and the first is set just once.
  if (o.kept_index == 0) {
    b->last_face_label_index = index;
    if (b->first_face_label_index == 0) b->first_face_label_index = index;
  }
  // The labels are written to the face and edges before sewing, while the sheet still consists of
  // this one component.
  if (FIT_DEV__set_labels_of_comp(cd->frec, face, index, c->n_edges, c->edges, c->edge_labels) != 0)
    FIT_DEV_RAISE("The call to FIT_DEV__set_labels_of_comp failed.");
  if ((!planar || o.kept_index != 0) && EVM_hide_logical_req(false)) {
    FIT_DEV__export_debug_body("comp_body", 0, c->sheet_body);
    FIT_DEV__export_debug_body("cd_body", 10, cd->sheet_body);
  }
  // Without sewing the sheet remains in the component, and the composite body is unchanged.
  if (!o.sew) return;
  // Must run while the cd still holds its body, because the trim returns without doing anything
  // when sheet_body is 0.
  if (o.trim_first) FIT_DEV_trim_cd_body_at_edge(c->parent_face_label_index, c->att_edge_label, cd);
  // Both tags are cleared as they are handed over, so neither record refers to a sheet that the
  // sewing has merged. Afterwards the component's sheet_body is 0 and its face is part of the cd's
  // body.
  int sheets[2] = {static_cast<int>(std::exchange(cd->sheet_body, 0u)), static_cast<int>(std::exchange(c->sheet_body, 0u))};
  int body = 0, failed = 1;
  // The sewing tolerance is five times the length tolerance: 0.01 becomes 0.05.
  OPTCRV_sew_array_of_sheets(2, sheets, 5.0 * cd->tols[0], 3, &body, &failed);
  if (failed != 0 || body == 0) FIT_DEV_RAISE("The call to OPTCRV_sew_array_of_sheets failed.");
  tag_t sewn = static_cast<tag_t>(body);
  // The sewn body replaces the one taken out above; from here the cd owns it again.
  FIT_DEV_set_sheet_body_of_cd(&sewn, cd);
}

}  // namespace fit_dev

extern "C" {

// Attaches a planar face. It returns 1 for an unusable attachment and 3 for a failure while
// building, after which the slot is free again and new_index is 0. The work is done by the shape
// function below, which createComp calls once the slot is known.
int FIT_DEV__create_planar_face(bool make_sheet, bool sew, int parent_index, int edge_label, tag_t* edge,
                                tag_t* parent, int* branch, int* comp, double width, double fold, Cd* cd,
                                int* new_index) {
  *new_index = 0;
  if (fit_dev::bad_attachment(cd, parent_index, edge_label)) return 1;
  const auto shape = [&](Branch* b, Comp* c) {
    Point3 p;
    Vector3 ruling;
    if (FIT_DEV_ask_ref_ruling_of_attachment_edge(*parent, fit_dev::parent_flag(cd, *branch, *comp), *edge, &p, &ruling,
                                                  c->att_edge_ends) != 0)
      FIT_DEV_RAISE("The call to FIT_DEV_ask_ref_ruling_of_attachment_edge failed.");
    const double L = distance(c->att_edge_ends[0], c->att_edge_ends[1]);
    // A width below the length tolerance, zero and negative ones included, means half the edge
    // length: an edge of 20 gives 10.
    if (width < cd->tols[0]) width = 0.5 * L;
    FIT_DEV_att_data_s data{};
    if (FIT_DEV__ask_att_data(cd->tols, xyz(p), 0, *edge, *parent, &data) != 0)
      FIT_DEV_RAISE("The call to FIT_DEV__ask_att_data failed.");
    double r[3], rd[3], n[3];
    copy(xyz(ruling), r);
    VEC3_unitize(r, 1e-10, nullptr, r);
    cross(r, data.away, rd);
    // Records on which side of the edge the face lies relative to the ruling. It is decided with
    // the parent's normal before the fold, and the sign of the u range below depends on it.
    c->side = !(dot(rd, data.normal) > 0.0);
    c->ref_ruling_orientation = true;
    c->fold_angle = fold;
    c->radii[0] = c->radii[1] = 1e19;
    copy(data.normal, n);
    // The normal is turned about the ruling by the fold angle. A fold within tols[1] is taken as
    // flat, and the new plane keeps the parent's normal exactly.
    if (std::fabs(fold) > cd->tols[1]) ARC_SPLINE_rotate_vector_around_axis(n, r, fold, 1, n);
    fit_dev::note_fold(cd, b, fold);
    Geom& g = c->geom;
    LSFIT_init_simple_developable_geom(&g);
    g.type = 2;
    // The plane starts at the first end of the edge, so v from 0 to L runs along the edge.
    copy(xyz(c->att_edge_ends[0]), g.location);
    copy(n, g.axis);
    double x[3];
    cross(r, n, x);
    VEC3_unitize(x, 1e-10, nullptr, g.ref_direction);
    g.radius = 1e19;
    g.semi_angle = 0.0;
    // Makes the face extend away from the parent in both cases. For ruling (1,0,0), away (0,1,0),
    // normal (0,0,1) and no fold, side is false and the reference direction is (0,-1,0), so u from
    // -width to 0 lies towards (0,1,0). With the opposite normal, side is true, the reference
    // direction turns round and u is positive.
    g.uv_box[0] = c->side ? 0.0 : -width;
    g.uv_box[2] = c->side ? width : 0.0;
    g.uv_box[1] = 0.0;
    g.uv_box[3] = L;
    LSFIT_evaluate_simple_developable(&g, 0.5 * (g.uv_box[0] + g.uv_box[2]), 0.5 * (g.uv_box[1] + g.uv_box[3]), g.handle,
                                      nullptr, nullptr, nullptr);
  };
  return createComp(make_sheet, sew, parent_index, edge_label, edge, parent, branch, comp, cd, new_index, shape);
}

// Attaches a cylinder (type 3) or a cone (type 4). ends and radii are input and output: defaults
// and reordering are written back to the caller's arrays. It returns 1 for an unusable attachment,
// 2 for another type and 3 for a failure while building.
int FIT_DEV__create_cylindrical_or_conical_face(int type, bool make_sheet, bool sew, int parent_index, int edge_label,
                                                tag_t* edge, tag_t* parent, int* branch, int* comp, Point3 ends[2],
                                                double radii[2], double central, double fold, int convexity, Cd* cd,
                                                int* new_index) {
  *new_index = 0;
  if (fit_dev::bad_attachment(cd, parent_index, edge_label)) return 1;
  if (type != 3 && type != 4) return 2;
  const auto shape = [&](Branch* b, Comp* c) {
    Point3 p, ab[2];
    Vector3 ruling;
    const bool flagOfParent = fit_dev::parent_flag(cd, *branch, *comp);
    if (FIT_DEV_ask_ref_ruling_of_attachment_edge(*parent, flagOfParent, *edge, &p, &ruling, ab) != 0)
      FIT_DEV_RAISE("The call to FIT_DEV_ask_ref_ruling_of_attachment_edge failed.");
    const double L = distance(ab[0], ab[1]);
    // One value that is too small is enough to replace the whole set of ends, radii and central
    // angle. For a cylinder the second radius is not tested, since it is not used.
    const bool defaults = type == 3 ? radii[0] < cd->tols[0] || central < cd->tols[1]
                                    : radii[0] < cd->tols[0] || radii[1] < cd->tols[0] || central < cd->tols[1];
    if (defaults) {
      // With an edge of length 20 a cylinder gets radius 10 and a cone gets 5 and 10, both with a
      // central angle of 30. Fold and convexity stay as given.
      central = 30.0;
      ends[0] = ab[0], ends[1] = ab[1];
      radii[1] = 0.5 * L;
      radii[0] = type == 3 ? 0.5 * L : 0.25 * L;
    } else {
      Point3 given[2] = {ends[0], ends[1]};
      bool reversed = false;
      // Ends that do not match the edge are replaced by the edge's own, and the radii keep their
      // order.
      if (!FIT_DEV__segments_coincide(cd->tols[0], ab, given, &reversed)) {
        ends[0] = ab[0], ends[1] = ab[1];
      } else if (reversed) {
        // Ends given in reverse are put into the edge's order. A cone's radii are swapped along
        // with them, so that each stays at its point: radii 2 and 5 for ends B, A become 5 and 2
        // for A, B.
        ends[0] = ab[0], ends[1] = ab[1];
        if (type == 4) std::swap(radii[0], radii[1]);
      }
    }
    // Also corrects the caller's second radius, which may hold anything for a cylinder.
    if (type == 3) radii[1] = radii[0];
    fit_dev::shape_cyl_or_cone(cd, b, c, type, *edge, *parent, convexity, ruling, fold, ends, radii, central);
  };
  return createComp(make_sheet, sew, parent_index, edge_label, edge, parent, branch, comp, cd, new_index, shape);
}

// Entry for callers that know only the labels. It passes on an empty slot, and the creating
// function then finds the edge and parent and makes room for the component.
int FIT_DEV_append_planar_face(bool make_sheet, bool sew, int parent_index, int edge_label, double width, double fold,
                               Cd* cd, int* new_index) {
  *new_index = 0;
  if (fit_dev::bad_attachment(cd, parent_index, edge_label)) return 1;
  tag_t edge = 0, parent = 0;
  int branch = -1, comp = -1;
  return FIT_DEV__create_planar_face(make_sheet, sew, parent_index, edge_label, &edge, &parent, &branch, &comp, width,
                                     fold, cd, new_index);
}

// The same for a cylinder or cone, with the same return codes as the creating function. ends and
// radii may be changed here too.
int FIT_DEV_append_cylindrical_or_conical_face(int type, bool make_sheet, bool sew, int parent_index, int edge_label,
                                               Point3 ends[2], double radii[2], double central, double fold,
                                               int convexity, Cd* cd, int* new_index) {
  *new_index = 0;
  if (fit_dev::bad_attachment(cd, parent_index, edge_label)) return 1;
  if (type != 3 && type != 4) return 2;
  // Zero tags and negative indices mark the slot as not given, which starts the lookup by labels.
  tag_t edge = 0, parent = 0;
  int branch = -1, comp = -1;
  return FIT_DEV__create_cylindrical_or_conical_face(type, make_sheet, sew, parent_index, edge_label, &edge, &parent,
                                                     &branch, &comp, ends, radii, central, fold, convexity, cd,
                                                     new_index);
}

// Cuts the composite body along the edge with the given label and keeps the part with the anchor
// face. It returns 1 for unusable arguments and 2 for a failure; 0 also covers a cut that was not
// needed, as with a body of one face.
int FIT_DEV_trim_cd_body_at_edge(int parent_index, int edge_label, Cd* cd) {
  // Face labels start at 1 and edge labels are negative, so swapped arguments are refused here.
  if (parent_index < 1 || edge_label >= 0 || !cd || cd->sheet_body == 0) return 1;
  // A point on the edge is sampled before the cut, because the edge's tag may not outlast it.
  // Afterwards the parent's face is looked up again by its label, and its edge nearest to that
  // point gets the old edge label. The body is out of the cd during the trim and must be put back
  // before that lookup, which reads the cd's faces.
  const int failed = FIT_DEV_GUARDED({
    bool found = false, anchor = false;
    tag_t face = 0, edge = 0;
    int branch = -1, comp = -1;
    if (FIT_DEV_ask_tags_from_labels(parent_index, edge_label, cd, &found, &anchor, &face, &edge, &branch, &comp) != 0 ||
        face == 0 || edge == 0)
      FIT_DEV_RAISE("The call to FIT_DEV_ask_tags_from_labels failed.");
    if ((!anchor && branch < 0) || cd->n_faces <= 1) return;
    double t = 0, q[3], tangent[3];
    unsigned char sense = 1;
    int status = 0;
    OPTCRV_sample_kv_edge_with_tangents(static_cast<int>(edge), 'u', 1, &t, q, tangent, &sense, &status);
    if (status != 0) FIT_DEV_RAISE("The call to OPTCRV_sample_kv_edge_with_tangents failed.");
    const tag_t anchorFace = FIT_DEV_AskFaceOfIndex(1, cd->n_faces, cd->faces);
    if (anchorFace == 0) FIT_DEV_RAISE("The call to FIT_DEV_AskFaceOfIndex failed.");
    tag_t body = FIT_DEV_get_sheet_body_of_cd(cd);
    const int cut = static_cast<int>(edge), keep = static_cast<int>(anchorFace);
    // The trim's own status is not examined; a failure the kernel raises
    // must not keep the body from going back to the cd.
    Vorn::Error::KernelCode([&] { return VX_BODY_trim(static_cast<int>(body), 1, &cut, 1, &keep, true); });
    FIT_DEV_set_sheet_body_of_cd(&body, cd);
    const tag_t again = FIT_DEV_AskFaceOfIndex(parent_index, cd->n_faces, cd->faces);
    if (again == 0) FIT_DEV_RAISE("The call to FIT_DEV_AskFaceOfIndex failed.");
    int n = 0;
    Vorn::KernelArray<int> edges;
    if (Vorn::Error::KernelCode([&] { return VX_FACE_ask_edges(static_cast<int>(again), &n, edges.out()); }) != 0 ||
        n < 1)
      FIT_DEV_RAISE("The call to VX_FACE_ask_edges failed.");
    double foot[3], tan[3], param = 0, d = 0;
    int index = -1, fail = 0;
    bool interior = false;
    OPTCRV_ask_edge_of_array_closest_to_pt(q, n, edges.get(), cd->tols[0], foot, tan, &param, &index, &d, &interior,
                                           &fail);
    if (fail != 0 || index < 0 || index >= n) FIT_DEV_RAISE("The call to OPTCRV_ask_edge_of_array_closest_to_pt failed.");
    FIT_DEV__set_edge_label(nullptr, parent_index, static_cast<tag_t>(edges[static_cast<size_t>(index)]), edge_label);
    if (EVM_hide_logical_req(false) && cd->sheet_body != 0)
      FIT_DEV__export_debug_body("cd_body_after_trimming", 0, cd->sheet_body);
  });
  return failed != 0 ? 2 : 0;
}

}  // extern "C"
