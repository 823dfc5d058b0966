// The shape of a component relative to its attachment edge, as the numbers
// a user edits (attachment ends, side lengths and slants, fold angle), and
// the planar geometry and boundary rebuilt from them. Part units, degrees.

#include <algorithm>
#include <cmath>
#include <utility>

#include "arc_splines/arc_spline_data.h"
#include "numerics/arcvec.h"
#include "numerics/layouts.h"
#include "numerics/lsfit.h"
#include "numerics/vec.h"
#include "numerics/vec3.h"
#include "sheets/developable/fit_dev_attach.h"
#include "sheets/developable/fit_dev_comp_shape.h"
#include "sheets/developable/fit_dev_fill.h"
#include "sheets/developable/fit_dev_internal.h"
#include "sheets/developable/fit_dev_lookups.h"
#include "sheets/developable/fit_dev_module.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

using namespace Vorn::Math;
using Cd = FIT_DEV_composite_developable_s;
using Comp = FIT_DEV_composite_developable_comp_s;
using Boundary = FIT_DEV_boundary_of_cd_planar_comp_s;

namespace {

// The parent's reference ruling at the attachment edge: P, r, A, B, and the
// normal n (turned by the fold angle) and direction d across the edge.
struct Attachment {
  // ends[0] and ends[1] are the A and B used below. Lengths, slants and collapse flags at index 0
  // belong to A, those at index 1 to B.
  Point3 p, ends[2];
  Vector3 r;
  // unturned keeps the normal from before the fold, because the test for which side of the ruling
  // the component lies on is made against it and must not change with the fold angle.
  double n[3], d[3], unturned[3];
};

Attachment attachmentOf(const Cd* cd, tag_t parent, bool orientation, tag_t edge, double fold, const char* dataText) {
  Attachment a;
  if (FIT_DEV_ask_ref_ruling_of_attachment_edge(parent, orientation, edge, &a.p, &a.r, a.ends) != 0)
    FIT_DEV_RAISE("The call to FIT_DEV_ask_ref_ruling_of_attachment_edge failed.");
  // Across an edge inside the cd's sheet the direction leads into the
  // neighbouring face; a free edge of the parent has none, and the face's
  // own boundary gives it.
  FIT_DEV_att_data_s data{};
  const tag_t body = fit_dev::faces_of_edge(static_cast<int>(edge)).size() == 2 ? cd->sheet_body : 0;
  if (FIT_DEV__ask_att_data(cd->tols, xyz(a.p), body, edge, parent, &data) != 0) FIT_DEV_RAISE(dataText);
  copy(data.normal, a.n);
  copy(data.normal, a.unturned);
  copy(data.away, a.d);
  double r[3];
  copy(xyz(a.r), r);
  VEC3_unitize(r, 1e-10, nullptr, r);
  // A fold within the angular tolerance counts as flat, which leaves n exactly equal to unturned
  // instead of a rounded rotation of it.
  if (std::fabs(fold) > cd->tols[1]) ARC_SPLINE_rotate_vector_around_axis(a.n, r, fold, 1, a.n);
  return a;
}

// The component of a face label index, with its attachment face and edge.
const Comp* componentOf(const Cd* cd, int index, const char* anchorText, tag_t* att_face, tag_t* att_edge) {
  int i = index, branch = -1, comp = -1;
  tag_t face = 0;
  bool found = false, anchor = false;
  if (FIT_DEV_ask_is_face_in_cd(true, &i, &face, cd, &found, &branch, &comp, &anchor, att_face, att_edge) > 0)
    FIT_DEV_RAISE("The call to FIT_DEV_ask_is_face_in_cd failed.");
  if (!found) FIT_DEV_RAISE("The input face label index is not from the composite developable.");
  // The anchor is held in cd->anchor and not under a branch, so it has to be turned away before
  // branches[branch] is read.
  if (anchor) FIT_DEV_RAISE(anchorText);
  if (!cd->branches[branch]) FIT_DEV_RAISE("The branch of the component is NULL.");
  return &cd->branches[branch]->comps[comp];
}

// The orientation flag of the face owning the attachment edge.
bool parentOrientation(const Cd* cd, tag_t edge) {
  int branch = -1, comp = -1, position = -1;
  bool inAnchor = false;
  if (!FIT_DEV_ask_is_edge_in_cd(edge, cd, &branch, &comp, &inAnchor, &position))
    FIT_DEV_RAISE("The call to FIT_DEV_ask_is_edge_in_cd failed.");
  return inAnchor ? cd->anchor.ref_ruling_orientation : cd->branches[branch]->comps[comp].ref_ruling_orientation;
}

// Gives a slant in signed degrees: the angle measured about the axis is converted from radians,
// and anything above 180 loses a full turn, so 350 becomes -10 while exactly 180 stays positive.
double signedAngle(const double from[3], const double to[3], const double about[3]) {
  double a = VEC3_angle_between(from, to, about) * fit_dev::kRadToDeg;
  if (a > 180.0) a -= 360.0;
  return a;
}

// Frame (origin A, y along r, z the normal) and the corners of kinds 1 and
// 2 in it, in the order A, B, D, C (side false) or A, C, D, B (side true),
// leaving out a collapsed corner.
void cornersInto(Boundary* b, const double origin[3], const double r[3], const double normal[3], const Point3& A,
                 const Point3& B, const Point3& C, const Point3& D, bool collapsedA, bool collapsedB, int n_edges) {
  // The second argument sets y and the third sets z, so x comes out as r cross normal, the
  // direction the plane geometry uses for its u axis.
  ARC_SPLINE_cre_local_csys(Point3{origin[0], origin[1], origin[2]}, Vector3{r[0], r[1], r[2]},
                            Vector3{normal[0], normal[1], normal[2]}, &b->csys, &b->inv_csys);
  const RowMotion toLocal = RowMotion::of(b->inv_csys.m);
  Point3 order[4];
  int n = 0;
  // Three edges mean that one corner has merged with A or B. Without a collapse flag the list
  // would get four points for three edges.
  if (n_edges == 3 && !collapsedA && !collapsedB) FIT_DEV_RAISE("Something went wrong setting up the plane boundary.");
  if (!b->side) {
    // Both orders run counterclockwise about the normal. With the origin at A, length 10 and width
    // 4, side false puts the sheet at negative x: (0,0), (0,10), (-4,10), (-4,0). Side true gives
    // (0,0), (4,0), (4,10), (0,10).
    order[n++] = A, order[n++] = B;
    if (!collapsedB) order[n++] = D;
    if (!collapsedA) order[n++] = C;
  } else {
    order[n++] = A;
    if (!collapsedA) order[n++] = C;
    if (!collapsedB) order[n++] = D;
    order[n++] = B;
  }
  b->n_points = n;
  for (int i = 0; i < n; ++i) {
    double local[3];
    toLocal.apply_point(xyz(order[i]), local);
    b->points[i] = Point3{local[0], local[1], 0.0};
  }
}

}  // namespace

extern "C" {

// Reads an existing planar component back into user numbers. The far corners C and D are the other
// ends of the edges touching A and B, and lengths and slants are measured to them. The kind is 2
// if a side slants, 1 if just the lengths differ, and 0 for a rectangle, whose lengths are
// averaged: 10 and 10.004 with a tolerance of 0.01 both become 10.002. Kind 0 leaves before the
// frame and corner points are filled, so check kind before reading them.
int FIT_DEV_extract_boundary_of_cd_planar_comp(const Cd* cd, int index, int* att_edge_label, int* parent_index,
                                               LSFIT_simple_developable_geom_s* geom, Boundary* boundary) {
  *att_edge_label = *parent_index = 0;
  FIT_DEV_init_boundary_of_cd_planar_comp(boundary);
  if (!cd || index < 1) return 1;
  return FIT_DEV_GUARDED({
    tag_t attFace = 0, attEdge = 0;
    const Comp* c = componentOf(cd, index,
                                "The input face label index is of the anchor face and this function is for a common "
                                "component.",
                                &attFace, &attEdge);
    *geom = c->geom;
    if (c->geom.type != 2) FIT_DEV_RAISE("The component is not planar as expected in this function.");
    if (c->n_edges != 3 && c->n_edges != 4) FIT_DEV_RAISE("The number of edges is not as expected.");
    *att_edge_label = c->att_edge_label;
    *parent_index = c->parent_face_label_index;
    const Attachment a = attachmentOf(cd, attFace, parentOrientation(cd, attEdge), attEdge, c->fold_angle,
                                      "The 1st call to FIT_DEV__ask_att_data failed.");
    const Point3 A = a.ends[0], B = a.ends[1];
    const Point3 atA[2] = {A, B}, atB[2] = {B, A};
    Point3 sideA[2], sideB[2];
    tag_t first = c->edges[1], last = c->edges[c->n_edges - 1];
    if (!FIT_DEV__orient_edge_ends_to_segment(cd->tols[0], atA, first, sideA)) std::swap(first, last);
    if (!FIT_DEV__orient_edge_ends_to_segment(cd->tols[0], atA, first, sideA) ||
        !FIT_DEV__orient_edge_ends_to_segment(cd->tols[0], atB, last, sideB))
      FIT_DEV_RAISE("The incident edges are not incident to an end-point of the first edge as expected.");
    Point3 C = sideA[1], D = sideB[1];
    double dA[3], dB[3], u[3];
    double l0 = 0, l1 = 0;
    difference(xyz(C), xyz(A), dA);
    difference(xyz(D), xyz(B), dB);
    difference(xyz(B), xyz(A), u);
    VEC3_unitize(dA, 1e-10, &l0, dA);
    VEC3_unitize(dB, 1e-10, &l1, dB);
    VEC3_unitize(u, 1e-10, nullptr, u);
    bool collapsedA = false, collapsedB = false;
    if (c->n_edges == 3) {
      // In a triangle both remaining edges end at the same far corner, so one is the true side and
      // the other the outer edge. The one making the larger angle with the attachment edge is
      // taken as the side.
      const double angA = LSFIT_ask_acute_angle_of_lines_3d(dA, u, cd->tols[1]);
      const double angB = LSFIT_ask_acute_angle_of_lines_3d(dB, u, cd->tols[1]);
      // For A (0,0), B (10,0) and far corner (10,5) the angles are about 27 and 90 degrees, so the
      // else branch collapses A. Equal angles, as in an isosceles triangle, collapse B.
      if (!(std::fabs(angB) > std::fabs(angA))) {
        l1 = 0.0, D = B;
      } else {
        l0 = 0.0, C = A;
      }
    }
    for (int i = 0; i < 4; ++i) boundary->uv_box[i] = c->geom.uv_box[i];
    boundary->side = c->side;
    boundary->fold_angle = c->fold_angle;
    boundary->att_edge_ends[0] = A;
    boundary->att_edge_ends[1] = B;
    double angles[2] = {0, 0};
    const auto settle = [&](double& length, const double* dir, const Point3& from, Point3& corner, bool& collapsed,
                            double& angle) {
      // A side no longer than the distance tolerance has no usable direction, so its corner merges
      // with the end of the attachment edge.
      if (!(length > cd->tols[0])) {
        length = 0.0, angle = 0.0, collapsed = true, corner = from;
        return;
      }
      angle = signedAngle(a.d, dir, a.n);
      // A slant within tolerance is reported as zero, so the corner is moved onto d at the same
      // distance; otherwise the stored points would disagree with the stored angle.
      if (std::fabs(angle) <= cd->tols[1]) {
        angle = 0.0;
        double moved[3];
        add_scaled(xyz(from), length, a.d, moved);
        corner = Point3{moved[0], moved[1], moved[2]};
      }
    };
    settle(l0, dA, A, C, collapsedA, angles[0]);
    settle(l1, dB, B, D, collapsedB, angles[1]);
    boundary->side_angles[0] = angles[0];
    boundary->side_angles[1] = angles[1];
    if (std::fabs(angles[0]) > cd->tols[1] || std::fabs(angles[1]) > cd->tols[1])
      boundary->kind = 2;
    else if (std::fabs(l0 - l1) > cd->tols[0])
      boundary->kind = 1;
    else
      boundary->kind = 0, l0 = l1 = 0.5 * (l0 + l1);
    boundary->side_lengths[0] = l0;
    boundary->side_lengths[1] = l1;
    if (boundary->kind == 0) return;
    double y[3];
    cross(c->geom.axis, c->geom.ref_direction, y);
    VEC3_unitize(y, 1e-10, nullptr, y);
    cornersInto(boundary, c->geom.location, y, c->geom.axis, A, B, C, D, collapsedA, collapsedB, c->n_edges);
  });
}

// The reverse of the extraction: builds boundary and plane from edited numbers. ends, lengths and
// angles are in-out and come back in the order of the attachment edge, while snapping and clamping
// work on local copies and reach the caller through boundary. side is false when r cross d points
// along the unfolded normal. One collapsed side gives a triangle; two are an error, since no area
// would be left.
int FIT_DEV_ask_planar_comp_geom_from_user_input(const Cd* cd, int parent_index, int att_edge_label, Point3 ends[2],
                                                 double lengths[2], double angles[2], double fold,
                                                 LSFIT_simple_developable_geom_s* geom, Boundary* boundary) {
  // Both outputs are reset before the arguments are checked, so an early return of 1 does not
  // leave old values in them.
  LSFIT_init_simple_developable_geom(geom);
  FIT_DEV_init_boundary_of_cd_planar_comp(boundary);
  if (!cd || parent_index < 1 || att_edge_label >= 0) return 1;
  return FIT_DEV_GUARDED({
    bool found = false, anchor = false;
    tag_t parent = 0, edge = 0;
    int branch = -1, comp = -1;
    if (FIT_DEV_ask_tags_from_labels(parent_index, att_edge_label, cd, &found, &anchor, &parent, &edge, &branch, &comp) !=
            0 ||
        !found || parent == 0 || edge == 0)
      FIT_DEV_RAISE("The call to FIT_DEV_ask_tags_from_labels failed.");
    const bool orientation =
        comp < 0 ? cd->anchor.ref_ruling_orientation : cd->branches[branch]->comps[comp].ref_ruling_orientation;
    const Attachment a = attachmentOf(cd, parent, orientation, edge, fold, "The call to FIT_DEV__ask_att_data failed.");
    double r[3], rd[3];
    copy(xyz(a.r), r);
    VEC3_unitize(r, 1e-10, nullptr, r);
    cross(r, a.d, rd);
    const bool side = !(dot(rd, a.unturned) > 0.0);
    Point3 given[2] = {ends[0], ends[1]};
    bool reversed = false;
    if (!FIT_DEV__segments_coincide(cd->tols[0], a.ends, given, &reversed)) {
      // The given segment is not this edge, so the edge's own ends replace it. Lengths and angles
      // stay as given and apply to A and B in that order.
      ends[0] = a.ends[0];
      ends[1] = a.ends[1];
    } else if (reversed) {
      // Same segment, opposite direction: all three pairs are swapped together, so that a length
      // and slant stay with the end they were given for.
      std::swap(ends[0], ends[1]);
      std::swap(lengths[0], lengths[1]);
      std::swap(angles[0], angles[1]);
    }
    const Point3 A = a.ends[0], B = a.ends[1];
    double w[2] = {lengths[0], lengths[1]}, ang[2] = {angles[0], angles[1]};
    bool collapsed[2] = {false, false};
    const double limit = 90.0 - cd->tols[1];
    for (int k = 0; k < 2; ++k) {
      // A side too short to measure loses its slant as well, so that a leftover angle cannot make
      // the shape kind 2.
      if (!(w[k] > cd->tols[0])) {
        w[k] = 0.0, ang[k] = 0.0, collapsed[k] = true;
        continue;
      }
      // 350 turns into -10 before the clamp, which would otherwise cut it to the positive limit.
      if (ang[k] > 180.0) ang[k] -= 360.0;
      // The clamp stops just short of a right angle, where the side would run along the attachment
      // edge and have no reach across it. With an angular tolerance of 0.1, 120 becomes 89.9.
      if (std::fabs(ang[k]) > cd->tols[1])
        ang[k] = std::clamp(ang[k], -limit, limit);
      else
        ang[k] = 0.0;
    }
    if (collapsed[0] && collapsed[1]) FIT_DEV_RAISE("Both w0 and w1 are zero.");
    int kind = 0;
    if (std::fabs(ang[0]) > cd->tols[1] || std::fabs(ang[1]) > cd->tols[1])
      kind = 2;
    else if (std::fabs(w[0] - w[1]) > cd->tols[0])
      kind = 1;
    else
      w[0] = w[1] = 0.5 * (w[0] + w[1]);
    double dirs[2][3];
    for (int k = 0; k < 2; ++k) ARC_SPLINE_rotate_vector_around_axis(a.d, a.n, ang[k], 1, dirs[k]);
    double c[3], d[3];
    add_scaled(xyz(A), w[0], dirs[0], c);
    add_scaled(xyz(B), w[1], dirs[1], d);
    const double reach = std::max(w[0] * std::cos(ang[0] * fit_dev::kDegToRad), w[1] * std::cos(ang[1] * fit_dev::kDegToRad));
    const double L = distance(A, B);
    boundary->uv_box[0] = side ? 0.0 : -reach;
    boundary->uv_box[1] = 0.0;
    boundary->uv_box[2] = side ? reach : 0.0;
    boundary->uv_box[3] = L;
    boundary->side = side;
    boundary->att_edge_ends[0] = A;
    boundary->att_edge_ends[1] = B;
    boundary->side_lengths[0] = w[0];
    boundary->side_lengths[1] = w[1];
    boundary->side_angles[0] = ang[0];
    boundary->side_angles[1] = ang[1];
    boundary->fold_angle = fold;
    boundary->kind = kind;
    double x[3];
    cross(r, a.n, x);
    VEC3_unitize(x, 1e-10, nullptr, x);
    if (kind != 0)
      cornersInto(boundary, xyz(A), r, a.n, A, B, Point3{c[0], c[1], c[2]}, Point3{d[0], d[1], d[2]}, collapsed[0],
                  collapsed[1], collapsed[0] || collapsed[1] ? 3 : 4);
    geom->type = 2;
    copy(xyz(A), geom->location);
    copy(a.n, geom->axis);
    copy(x, geom->ref_direction);
    geom->radius = 1e19;
    geom->semi_angle = 0.0;
    if (kind == 0) {
      // u runs along r cross n. With no fold, r (0,1,0), d (1,0,0) and n (0,0,-1) give side false
      // and u along (-1,0,0), so the component, lying towards d, covers u from -w to 0.
      geom->uv_box[0] = side ? 0.0 : -w[0];
      geom->uv_box[2] = side ? w[0] : 0.0;
      geom->uv_box[1] = 0.0;
      geom->uv_box[3] = L;
    } else {
      // For an uneven shape the box is as wide as the farther corner reaches: lengths 10 and 8
      // with slants 60 and 0 reach 5 and 8 across the edge, so the width is 8.
      for (int i = 0; i < 4; ++i) geom->uv_box[i] = boundary->uv_box[i];
    }
    LSFIT_evaluate_simple_developable(geom, 0.5 * (geom->uv_box[0] + geom->uv_box[2]),
                                      0.5 * (geom->uv_box[1] + geom->uv_box[3]), geom->handle, nullptr, nullptr,
                                      nullptr);
  });
}

// The ends are asked from the attachment edge; the other outputs are copied from the stored
// component. Queries and checks come before the copying, so a failure leaves type, radii, length,
// fold, convexity and labels at their defaults.
int FIT_DEV_extract_data_of_cylinder_or_cone_comp(const Cd* cd, int index, Point3 ends[2], int* type, double radii[2],
                                                  double* length, double* fold, int* convexity, int* att_edge_label,
                                                  int* parent_index) {
  ends[0] = ends[1] = Point3{};
  *type = -1;
  radii[0] = radii[1] = 0.0;
  *length = *fold = 0.0;
  *convexity = 1;
  *att_edge_label = *parent_index = 0;
  if (!cd || index < 1) return 1;
  return FIT_DEV_GUARDED({
    tag_t attFace = 0, attEdge = 0;
    const Comp* c = componentOf(cd, index,
                                "The input face label index is of the anchor and this function is for a regular "
                                "component.",
                                &attFace, &attEdge);
    if (c->geom.type != 3 && c->geom.type != 4) FIT_DEV_RAISE("The component is not cylindrical or conical as expected.");
    if (c->n_edges != 3 && c->n_edges != 4) FIT_DEV_RAISE("The number of edges is not as expected.");
    Point3 p;
    Vector3 r;
    if (FIT_DEV_ask_ref_ruling_of_attachment_edge(attFace, parentOrientation(cd, attEdge), attEdge, &p, &r, ends) != 0)
      FIT_DEV_RAISE("The call to FIT_DEV_ask_ref_ruling_of_attachment_edge failed.");
    *type = c->geom.type;
    radii[0] = c->radii[0];
    radii[1] = c->radii[1];
    *length = c->geom.uv_box[2] - c->geom.uv_box[0];
    *fold = c->fold_angle;
    *convexity = c->convexity_sign;
    *att_edge_label = c->att_edge_label;
    *parent_index = c->parent_face_label_index;
  });
}

}  // extern "C"
