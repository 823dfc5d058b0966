// Faces of composite developables: their type and geometry, local frames,
// convexity signs, the order and labels of their edges, and the face and
// edge labels written onto the kernel entities.

#include <algorithm>
#include <cmath>
#include <vector>

#include "curve_samples/optcrv_edge.h"
#include "curve_samples/optcrv_sheet.h"
#include "curve_samples/optcrv_utils_arrays.h"
#include "curve_samples/optcrv_utils_edges.h"
#include "curve_samples/optcrv_utils_geometry.h"
#include "curve_samples/optcrv_utils_sheet_points.h"
#include "featurebase/cm_attr_edgr.h"
#include "featurebase/edge_labels.h"
#include "featurebase/face_labels.h"
#include "numerics/arcvec.h"
#include "numerics/mtx4.h"
#include "numerics/scale.h"
#include "numerics/vec.h"
#include "numerics/vec3.h"
#include "foundry/om.h"
#include "sheets/developable/fit_dev_cd.h"
#include "sheets/developable/fit_dev_internal.h"
#include "sheets/developable/fit_dev_labels.h"
#include "vxengine/vx.h"
#include "vxengine/vx_attrib.h"
#include "vxengine/vx_owners.h"

using namespace Vorn::Math;
using Vorn::Error::KernelCode;
using Geom = LSFIT_simple_developable_geom_s;

namespace {

void put(const VX_VECTOR_s& v, double out[3]) { out[0] = v.x, out[1] = v.y, out[2] = v.z; }

// Works in place; the null argument means the length is not asked for.
void unitize(double v[3]) { VEC3_unitize(v, 1e-10, nullptr, v); }

// A cylinder's or cone's type, radius and semi-angle in the record; its
// basis. The record's v runs along the axis, a cone's kernel v along the
// rulings.
VX_AXIS2_sf_s revolved(int type, const VX_AXIS2_sf_s& basis, double radius, double semi_angle, Geom& g) {
  // Expects g.uv_box to be filled already with the kernel's box, because the two v bounds are
  // rescaled here.
  g.type = type;
  g.radius = radius;
  g.semi_angle = semi_angle;
  // Turns a length along the ruling into a height along the axis: with a semi-angle of 60 degrees
  // a v of 10 becomes 5. A cylinder passes 0, whose cosine is 1, so its box is unchanged.
  g.uv_box[1] *= std::cos(semi_angle);
  g.uv_box[3] *= std::cos(semi_angle);
  return basis;
}

// The edges of a planar face of a composite; raises for another face or
// more edges than a component keeps.
std::vector<int> planarEdgesOf(tag_t face) {
  // Type 2 is a plane; a null face or one the kernel cannot classify answers -1 and is refused
  // here too.
  if (FIT_DEV_ask_type_of_simple_developable(face) != 2)
    FIT_DEV_RAISE("The anchor face is not planar as expected in this function.");
  std::vector<int> all = fit_dev::edges_of_face(static_cast<int>(face));
  // The callers copy every edge into arrays they were handed without a size, so the count is
  // bounded here, before anything is written.
  if (all.empty() || all.size() > FIT_DEV_max_edges) FIT_DEV_RAISE("The input is not as expected.");
  return all;
}

// The box is ordered low u, low v, high u, high v, hence the middles taken elsewhere from entries
// 0 and 2 and entries 1 and 3.
VX_UVBOX_s uvBoxOf(int face) {
  VX_UVBOX_s box{};
  if (KernelCode([&] { return VX_FACE_find_uvbox(face, &box); }) != 0) FIT_DEV_RAISE("The call to VX_FACE_find_uvbox failed.");
  return box;
}

// Point, unit u derivative and unit oriented normal of the face's surface at (u, v).
void evaluateFace(int face, double u, double v, double p[3], double du[3], double n[3]) {
  // Evaluates the underlying surface, not the trimmed face, so (u, v) may lie outside the face.
  // The point comes back in kernel units; callers that need part units scale it by pxsfac[1].
  int surf = 0;
  logical sense = true;
  if (KernelCode([&] { return VX_FACE_ask_oriented_surf(face, &surf, &sense); }) != 0 || surf == 0)
    FIT_DEV_RAISE("The call to VX_FACE_ask_oriented_surf failed.");
  VX_VECTOR_s d[3], normal{};
  if (KernelCode([&] { return VX_SURF_eval_with_normal(surf, VX_UV_s{u, v}, 1, 0, false, d, &normal); }) != 0)
    FIT_DEV_RAISE("The call to VX_SURF_eval_with_normal failed.");
  put(d[0], p);
  // du and n are optional: a null pointer skips that output.
  if (du) {
    put(d[1], du);
    unitize(du);
  }
  if (n) {
    put(normal, n);
    // The kernel gives the surface's normal; a face whose sense is false faces the other way. Only
    // the normal is turned, du stays the surface's own.
    if (!sense) scale(n, -1.0, n);
    unitize(n);
  }
}

// The surface parameters of a part-unit point on the face.
void paramsAt(int face, const double point[3], double uv[2]) {
  // Only uv is wanted; the other variables are there to receive the remaining outputs of the call.
  double foot[3], n[3], du[3], dv[3], analysis[2];
  bool orientation = true, over = false;
  if (OPTCRV_eval_surf_at_3d_pt(false, point, face, uv, foot, n, du, dv, &orientation, &over, analysis) != 0)
    FIT_DEV_RAISE("The call to OPTCRV_eval_surf_at_3d_pt failed.");
}

// Lists the edges cyclically from first and labels them -1, -2 and so on. With four edges and
// first 2, out holds edges 2, 3, 0, 1 with labels -1, -2, -3, -4. The arrays out and labels must
// have room for every edge.
void rotated(const std::vector<int>& edges, int first, int* n, tag_t* out, int* labels) {
  const int count = static_cast<int>(edges.size());
  *n = count;
  for (int i = 0; i < count; ++i) {
    out[i] = static_cast<tag_t>(edges[static_cast<size_t>((first + i) % count)]);
    labels[i] = -1 - i;
  }
}

// Builds the frame with rows first, u, normal and origin, the origin scaled to part units, then
// its inverse. A face of neither wanted type raises with the text in wrong. A given direction
// replaces u as it stands, so it should be a unit vector perpendicular to the normal.
int frameOf(int face, int wanted_a, int wanted_b, const char* wrong, const Vector3* direction, bool flip,
            MTX4_s* frame, MTX4_s* inverse) {
  // Both matrices are initialised outside the guard, so they are set even when the body raises at
  // once.
  MTX4_init(frame->m);
  MTX4_init(inverse->m);
  return FIT_DEV_GUARDED({
    double origin[3], first[3], u[3], n[3];
    int type = 0;
    if (FIT_DEV__ask_local_csys_axes_of_comp_based_on_kv_parms(static_cast<tag_t>(face), origin, first, u, n, &type) != 0)
      FIT_DEV_RAISE("The call to FIT_DEV__ask_local_csys_axes_of_comp_based_on_kv_parms failed.");
    if (type != wanted_a && type != wanted_b) FIT_DEV_RAISE(wrong);
    if (direction) copy(xyz(*direction), u);
    if (flip) scale(u, -1.0, u);
    if (direction || flip) {
      // The first axis is u x n, so it must follow any change of u to keep the frame right-handed.
      // With n = (0,0,1), u = (1,0,0) gives first = (0,-1,0); flipping u to (-1,0,0) gives
      // (0,1,0), and n is untouched.
      cross(u, n, first);
      unitize(first);
    }
    double m[16] = {first[0], first[1], first[2], 0, u[0], u[1], u[2], 0, n[0], n[1], n[2], 0,
                    origin[0] * pxsfac[1], origin[1] * pxsfac[1], origin[2] * pxsfac[1], 1};
    std::copy(m, m + 16, frame->m);
    MTX4_invert(frame->m, inverse->m);
  });
}

}  // namespace

extern "C" {

// Answers 2 for a plane, 3 for a cylinder, 4 for a cone and -1 for everything else, including a
// null face and a failed kernel call. It reports failure by value instead of raising, so callers
// test for a type below 2 or for the exact type they need.
int FIT_DEV_ask_type_of_simple_developable(tag_t face) {
  if (face == 0) return -1;
  int surf = 0, cls = 0;
  if (KernelCode([&] { return VX_FACE_ask_surf(static_cast<int>(face), &surf); }) != 0 || surf == 0) return -1;
  if (KernelCode([&] { return VX_ENTITY_ask_class(surf, &cls); }) != 0) return -1;
  return cls == VX_CLASS_plane ? 2 : cls == VX_CLASS_cyl ? 3 : cls == VX_CLASS_cone ? 4 : -1;
}

// Fills a local record and copies it to geom as the last step, so after a failure geom holds just
// its initialised state. The lengths stay in kernel units unless units is 'u'.
int FIT_DEV_cre_simple_developable_geom_from_sheet(char units, tag_t face, Geom* geom) {
  LSFIT_init_simple_developable_geom(geom);
  if (face == 0) return 1;
  return FIT_DEV_GUARDED({
    const int f = static_cast<int>(face);
    const VX_UVBOX_s box = uvBoxOf(f);
    int surf = 0;
    logical sense = true;
    if (KernelCode([&] { return VX_FACE_ask_oriented_surf(f, &surf, &sense); }) != 0 || surf == 0)
      FIT_DEV_RAISE("The call to VX_FACE_ask_oriented_surf failed.");
    Geom g;
    LSFIT_init_simple_developable_geom(&g);
    for (int i = 0; i < 4; ++i) g.uv_box[i] = box.param[i];
    VX_AXIS2_sf_s basis{};
    switch (FIT_DEV_ask_type_of_simple_developable(face)) {
      // A plane needs only its basis; its uv box is kept as the kernel gave it.
      case 2: {
        VX_PLANE_sf_s sf{};
        VX_PLANE_ask(surf, &sf);
        basis = sf.basis_set;
        g.type = 2;
        break;
      }
      case 3: {
        VX_CYL_sf_s sf{};
        VX_CYL_ask(surf, &sf);
        // The uv box was copied into g before the switch because revolved rescales its v bounds.
        basis = revolved(3, sf.basis_set, sf.radius, 0.0, g);
        break;
      }
      case 4: {
        VX_CONE_sf_s sf{};
        VX_CONE_ask(surf, &sf);
        basis = revolved(4, sf.basis_set, sf.radius, sf.semi_angle, g);
        break;
      }
      // Reached with -1, when the surface is no plane, cylinder or cone.
      default:
        FIT_DEV_RAISE("Unrecognizable value for the simple developable type.");
    }
    put(basis.location, g.location);
    put(basis.axis, g.axis);
    put(basis.ref_direction, g.ref_direction);
    if (g.type == 2) {
      // A plane gets these fixed values in place of a real radius and semi-angle. They are set
      // before the handle is evaluated at the middle of the record's box, and the unit conversion
      // runs last, on the finished record.
      g.radius = 1e19;
      g.semi_angle = 0.0;
    }
    LSFIT_evaluate_simple_developable(&g, 0.5 * (g.uv_box[0] + g.uv_box[2]), 0.5 * (g.uv_box[1] + g.uv_box[3]),
                                      g.handle, nullptr, nullptr, nullptr);
    if (units == 'u') FIT_DEV_convert_units_of_simple_developable_geom('u', &g);
    *geom = g;
  });
}

// Takes the frame at the middle of the face's uv box: unit u derivative, oriented normal and first
// = u x n. The origin is in kernel units; frameOf scales it. Answers 1 for a face that is not a
// simple developable, 4 when the evaluation fails, else 0.
int FIT_DEV__ask_local_csys_axes_of_comp_based_on_kv_parms(tag_t face, double origin[3], double first[3],
                                                           double u_direction[3], double normal[3], int* type) {
  // Zeroed first so that a refused face leaves defined outputs; type is still set, to -1.
  for (int i = 0; i < 3; ++i) origin[i] = first[i] = u_direction[i] = normal[i] = 0.0;
  *type = FIT_DEV_ask_type_of_simple_developable(face);
  if (*type < 2) return 1;
  const int failed = FIT_DEV_GUARDED({
    const VX_UVBOX_s box = uvBoxOf(static_cast<int>(face));
    evaluateFace(static_cast<int>(face), 0.5 * (box.param[0] + box.param[2]), 0.5 * (box.param[1] + box.param[3]),
                 origin, u_direction, normal);
    cross(u_direction, normal, first);
    unitize(first);
  });
  return failed != 0 ? 4 : 0;
}

// Frame of a planar face, with direction, when given, in place of the face's own u axis. Every
// failure inside frameOf, a wrong surface type included, comes back as 4.
int FIT_DEV_cre_csys_of_planar_comp(tag_t face, const Vector3* direction, MTX4_s* frame, MTX4_s* inverse) {
  return frameOf(static_cast<int>(face), 2, 2, "The surface is expected planar here.", direction, false, frame,
                 inverse) != 0
             ? 4
             : 0;
}

// Frame of a cylindrical or conical face. A false ref_ruling_orientation reverses the u axis and
// with it the first axis, a half turn about the normal. Failures come back as 2, not as the 4 of
// the planar function.
int FIT_DEV_cre_csys_of_cylinder_or_cone_anchor_comp(tag_t face, bool ref_ruling_orientation, MTX4_s* frame,
                                                     MTX4_s* inverse) {
  return frameOf(static_cast<int>(face), 3, 4, "The surface is expected culindrical or conical here.", nullptr,
                 !ref_ruling_orientation, frame, inverse) != 0
             ? 2
             : 0;
}

// Tells from a few samples whether an edge is straight and whether it is closed, that is, its
// first and last samples lie closer than tolerances[0]. It has no guard of its own, so a failed
// sampling raises into the caller.
void FIT_DEV_examine_edge(bool by_tangents, const double* tolerances, tag_t edge, int* straight, bool* closed,
                          unsigned char* sense) {
  *straight = 0;
  *closed = false;
  *sense = 1;
  // Two samples are enough to compare tangents, while the collinearity test needs a third point.
  // The arrays below are sized for the larger case.
  const int n = by_tangents ? 2 : 3;
  double parms[3], points[9], tangents[9];
  int status = 0;
  OPTCRV_sample_kv_edge_with_tangents(static_cast<int>(edge), 'u', n, parms, points, tangents, sense, &status);
  if (status != 0) FIT_DEV_RAISE("The call to OPTCRV_sample_kv_edge_with_tangents failed.");
  *closed = distance(points, points + 3 * (n - 1)) < tolerances[0];
  // tolerances[1] is an angle in degrees, so it is converted to radians and passed as its sine.
  if (by_tangents) {
    *straight = VEC3_is_parallel(tangents, tangents + 3, std::sin(tolerances[1] * fit_dev::kDegToRad)) ? 1 : 0;
  } else {
    const double pair[2] = {tolerances[0], 0.05};
    *straight = ARC_SPLINE_ask_3pts_collinearity_3d(points, points + 3, points + 6, pair, nullptr);
  }
}

// The sign is 0 for a plane, 1 when the oriented normal points away from the axis location and -1
// when it points towards it. Answers 1 for a face that is not a simple developable, with the sign
// left at 1, and 2 on failure.
int FIT_DEV_ask_convexity_sign_of_simple_developable(tag_t face, int* sign) {
  *sign = 1;
  const int type = FIT_DEV_ask_type_of_simple_developable(face);
  if (type < 2) return 1;
  // A plane has no axis location to compare with, so it is settled before any evaluation.
  if (type == 2) {
    *sign = 0;
    return 0;
  }
  // With the location at the origin, a surface point (5,0,0) and normal (1,0,0), the vector to the
  // location is (-5,0,0), its dot product with the normal is -5 and the sign is 1. The reversed
  // normal gives +5 and so -1.
  const int failed = FIT_DEV_GUARDED({
    const int f = static_cast<int>(face);
    double p[3], n[3];
    evaluateFace(f, 0.0, 0.0, p, nullptr, n);
    int surf = 0;
    logical orientation = true;
    KernelCode([&] { return VX_FACE_ask_oriented_surf(f, &surf, &orientation); });
    VX_VECTOR_s location{};
    if (type == 3) {
      // Cylinder and cone are read through different kernel structures, though only the basis
      // location is used from either.
      VX_CYL_sf_s sf{};
      if (KernelCode([&] { return VX_CYL_ask(surf, &sf); }) != 0) FIT_DEV_RAISE("Unrecognized type of surface.");
      location = sf.basis_set.location;
    } else {
      VX_CONE_sf_s sf{};
      if (KernelCode([&] { return VX_CONE_ask(surf, &sf); }) != 0) FIT_DEV_RAISE("Unrecognized type of surface.");
      location = sf.basis_set.location;
    }
    double l[3], w[3];
    put(location, l);
    difference(l, p, w);
    *sign = dot(w, n) >= 0.0 ? -1 : 1;
  });
  return failed != 0 ? 2 : 0;
}

// Chooses the edge that gets label -1 by the u of one sample point per edge: the largest u with
// take_max_u, else the u nearest zero. The others follow in the kernel's order. n_edges stays 0
// when something raises.
int FIT_DEV_ask_labels_of_edges_for_planar_face(const double* tolerances, bool take_max_u, tag_t face,
                                                const Geom* geom, bool flag, int* n_edges, tag_t* edges, int* labels) {
  (void)tolerances, (void)geom, (void)flag;
  *n_edges = 0;
  return FIT_DEV_GUARDED({
    const std::vector<int> all = planarEdgesOf(face);
    int first = 0;
    double best = take_max_u ? -1e300 : 1e300;
    for (size_t i = 0; i < all.size(); ++i) {
      // One sample stands for the whole edge. It is taken in part units, as paramsAt expects.
      double parm = 0, p[3], tangent[3];
      unsigned char sense = 1;
      int status = 0;
      OPTCRV_sample_kv_edge_with_tangents(all[i], 'u', 1, &parm, p, tangent, &sense, &status);
      if (status != 0) FIT_DEV_RAISE("The call to OPTCRV_sample_kv_edge_with_tangents failed.");
      double uv[2];
      paramsAt(static_cast<int>(face), p, uv);
      // Ties go different ways: the strict test keeps the earlier edge for the largest u, while <=
      // lets a later edge win for the smallest |u|. Sample u values of 3, 0, -3, 0 pick index 0
      // with take_max_u and index 3 without.
      if (take_max_u ? uv[0] > best : std::fabs(uv[0]) <= best) {
        best = take_max_u ? uv[0] : std::fabs(uv[0]);
        first = static_cast<int>(i);
      }
    }
    rotated(all, first, n_edges, edges, labels);
  });
}

// Ranks the edges by the mean u of their ends and takes the two with the largest. The one whose
// chord has the greater absolute angle in the uv plane gets label -1; within 1e-10 the edge ranked
// last wins. At least three edges are needed.
int FIT_DEV_ask_labels_of_edges_for_planar_anchor_face(const double* tolerances, tag_t face, const Geom* geom,
                                                       bool flag, int* n_edges, tag_t* edges, int* labels) {
  (void)tolerances, (void)geom, (void)flag;
  *n_edges = 0;
  return FIT_DEV_GUARDED({
    const std::vector<int> all = planarEdgesOf(face);
    struct Keyed {
      // For an edge running from uv (4,0) to (4,2) the key is 4, du is 0 and dv is 2.
      double key, du, dv;
      // Position in the kernel's list, kept because sorting moves the entries while the labels
      // must follow the original cyclic order.
      int index;
    };
    std::vector<Keyed> keyed;
    for (size_t i = 0; i < all.size(); ++i) {
      double parms[2], points[6], tangents[6];
      unsigned char sense = 1;
      int status = 0;
      OPTCRV_sample_kv_edge_with_tangents(all[i], 'u', 2, parms, points, tangents, &sense, &status);
      if (status != 0) FIT_DEV_RAISE("The call to OPTCRV_sample_kv_edge_with_tangents failed.");
      // Puts the samples in the edge's own sense before the differences are taken; otherwise du
      // and dv would change sign. The mean u is the same either way.
      if (!sense) OPTCRV_reverse_parms_pts_tans(1, 2, parms, points, tangents);
      double s[2], e[2];
      paramsAt(static_cast<int>(face), points, s);
      paramsAt(static_cast<int>(face), points + 3, e);
      keyed.push_back(Keyed{0.5 * (s[0] + e[0]), e[0] - s[0], e[1] - s[1], static_cast<int>(i)});
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
    if (keyed.size() < 3) FIT_DEV_RAISE("We expect at least three edges.");
    const Keyed& last = keyed.back();
    const Keyed& before = keyed[keyed.size() - 2];
    const double aLast = std::fabs(ARC_SPLINE_ask_angle_from_tan(last.dv, last.du, 90));
    const double aBefore = std::fabs(ARC_SPLINE_ask_angle_from_tan(before.dv, before.du, 90));
    const int first = aBefore > aLast + 1e-10 ? before.index : last.index;
    rotated(all, first, n_edges, edges, labels);
  });
}

// Finds the edges at the low-u and high-u sides of the face and returns them as rulings, the rest
// as others. Accepts three or four edges; with three, others[1] is 0. The four-edge case relies on
// the edges being in loop order.
int FIT_DEV_order_ruling_edges_of_cylinder_or_cone(const double* tolerances, bool anchor, tag_t face, int n_edges,
                                                   const tag_t* edges, bool side, bool ref_ruling_orientation,
                                                   tag_t rulings[2], tag_t others[2]) {
  // Cleared before the guard, so a failure cannot leave stale tags behind.
  rulings[0] = rulings[1] = others[0] = others[1] = 0;
  return FIT_DEV_GUARDED({
    if (!edges || n_edges < 3 || n_edges > 4) FIT_DEV_RAISE("The input is invalid.");
    const int f = static_cast<int>(face);
    const VX_UVBOX_s box = uvBoxOf(f);
    const double* b = box.param;
    const double um = 0.5 * (b[0] + b[2]), vm = 0.5 * (b[1] + b[3]);
    double mid[3], ref[3], n[3];
    evaluateFace(f, um, vm, mid, ref, n);
    if (!ref_ruling_orientation) scale(ref, -1.0, ref);
    const double at[4][2] = {{b[0], vm}, {um, b[1]}, {b[2], vm}, {um, b[3]}};
    double points[4][3];
    for (int k = 0; k < n_edges; ++k) {
      // The points are the middles of the low-u, low-v, high-u and high-v sides, in that order.
      // Only entries 0 and 2 are searched with, and both exist even with three edges.
      evaluateFace(f, at[k][0], at[k][1], points[k], nullptr, nullptr);
      scale(points[k], pxsfac[1], points[k]);
    }
    std::vector<int> list(edges, edges + n_edges);
    const auto nearest = [&](const double* p) {
      // A failed search becomes -1, which the range checks on the result turn into a raise.
      double foot[3], tangent[3], t = 0, d = 0;
      int index = -1, fail = 0;
      bool interior = false;
      OPTCRV_ask_edge_of_array_closest_to_pt(p, n_edges, list.data(), tolerances[0], foot, tangent, &t, &index, &d,
                                             &interior, &fail);
      return fail != 0 ? -1 : index;
    };
    const int i = nearest(points[0]);
    if (i < 0 || i >= n_edges) FIT_DEV_RAISE("The 1st call to OPTCRV_ask_edge_of_array_closest_to_pt failed.");
    int second = 0, other0 = 0, other1 = -1;
    if (n_edges == 4) {
      // In a loop of four the opposite edge is two steps on: with i = 1 the second ruling is 3 and
      // the others are 2 and 0.
      second = (i + 2) % 4;
      other0 = (i + 1) % 4;
      other1 = (i + 3) % 4;
    } else {
      // With three edges no edge lies opposite another, so the high-u side needs a search of its
      // own. Finding the same edge twice is refused, since the remaining edge could not be told
      // then.
      second = nearest(points[2]);
      if (second < 0 || second >= n_edges || second == i)
        FIT_DEV_RAISE("The 2nd call to OPTCRV_ask_edge_of_array_closest_to_pt failed.");
      // Picks the one index left over: i = 0 and second = 2 give 1 directly, while i = 0 and
      // second = 1 first hit 1 and then step on to 2.
      other0 = (i + 1) % 3;
      if (other0 == second) other0 = (second + 1) % 3;
    }
    rulings[0] = edges[i];
    rulings[1] = edges[second];
    if (anchor || !side) std::swap(rulings[0], rulings[1]);
    others[0] = edges[other0];
    others[1] = other1 >= 0 ? edges[other1] : 0;
    if (n_edges == 4 && !ref_ruling_orientation) std::swap(others[0], others[1]);
  });
}

// Labels the low-u and high-u rulings -1 and -2, in the order set by anchor and side, then the
// other edges -3 and, when there are four, -4. The caller's arrays need room for four entries.
// n_edges is set last, so it stays 0 on failure.
int FIT_DEV_ask_labels_of_edges_for_cylinder_or_cone(const double* tolerances, bool anchor, tag_t face, bool side,
                                                     bool ref_ruling_orientation, int* n_edges, tag_t* edges,
                                                     int* labels) {
  *n_edges = 0;
  return FIT_DEV_GUARDED({
    const int type = FIT_DEV_ask_type_of_simple_developable(face);
    if (type != 3 && type != 4) FIT_DEV_RAISE("The anchor face is not cylindrical/conical as expected in this function.");
    const std::vector<int> all = fit_dev::edges_of_face(static_cast<int>(face));
    if (all.size() < 3 || all.size() > 4) FIT_DEV_RAISE("The call to VX_FACE_ask_edges failed.");
    std::vector<tag_t> tags(all.begin(), all.end());
    tag_t rulings[2], others[2];
    if (FIT_DEV_order_ruling_edges_of_cylinder_or_cone(tolerances, anchor, face, static_cast<int>(tags.size()),
                                                       tags.data(), side, ref_ruling_orientation, rulings,
                                                       others) != 0)
      FIT_DEV_RAISE("The call to FIT_DEV_order_ruling_edges_of_cylinder_or_cone failed.");
    const int n = static_cast<int>(tags.size());
    const tag_t ordered[4] = {rulings[0], rulings[1], others[0], others[1]};
    for (int i = 0; i < n; ++i) {
      // The loop ends at the real edge count, so the empty fourth slot of a three-edged face is
      // not handed out.
      edges[i] = ordered[i];
      labels[i] = -1 - i;
    }
    *n_edges = n;
  });
}

// Replaces rather than adds: the face's existing labels are deleted before the new one is set. A
// null face is ignored.
void FIT_DEV__set_face_label(Vorn::FEATURE_RECORD* frec, tag_t face, int face_label_index) {
  if (face == 0) return;
  const FREF_face_label_s_t label{frec, face_label_index, 0};
  FREF_del_face_labels_of_face(static_cast<int>(face));
  FREF_set_face_label_of_face(static_cast<int>(face), &label);
}

namespace fit_dev_labels {

// The edge's attributes of the feature core's edge-label definition.
std::vector<int> edge_label_attribs(tag_t edge, int attdef) {
  // The tags are copied into a vector because the kernel array is local to this function. No
  // attribute on the edge gives an empty list.
  int n = 0;
  Vorn::KernelArray<int> attribs;
  if (KernelCode([&] { return VX_ENTITY_ask_attribs(static_cast<int>(edge), attdef, &n, attribs.out()); }) != 0)
    FIT_DEV_RAISE("The call to out_int_attribute failed.");
  return std::vector<int>(attribs.get(), attribs.get() + n);
}

// The values {record, record, face label index, label, 0} of an attribute;
// false when it holds fewer than four.
bool edge_label_values(int attrib, int* face_label_index, int* label) {
  // On false neither output is touched.
  int count = 0;
  Vorn::KernelArray<int> values;
  if (KernelCode([&] { return VX_ATTRIB_ask_ints(attrib, 0, &count, values.out()); }) != 0 || count < 4) return false;
  *face_label_index = values[2];
  *label = values[3];
  return true;
}

}  // namespace fit_dev_labels

// Writes the label twice: as the feature core's label of the edge and as an integer attribute
// belonging to the given face label index. Has no guard, so failures raise into the caller.
void FIT_DEV__set_edge_label(Vorn::FEATURE_RECORD* frec, int face_label_index, tag_t edge, int label) {
  if (edge == 0) return;
  const EREF_edge_label_s_t l{frec, frec, face_label_index, label, 0};
  EREF_set_edge_label_of_edge(static_cast<int>(edge), &l);
  // Beside the feature core's one label of the edge, each face that labels
  // it keeps its own attribute of the core's edge-label definition.
  const int attdef = CM_ATTR_ask_edgr_attribute();
  if (attdef == 0) FIT_DEV_RAISE("The edge label attribute could not be defined.");
  // Stays 0 when this face has not labelled the edge yet, which leads to a new attribute below.
  int target = 0;
  for (int a : fit_dev_labels::edge_label_attribs(edge, attdef)) {
    int index = 0, old = 0;
    // Matched by face label index, so labelling again overwrites instead of piling up. On an edge
    // shared by faces 3 and 5, a new label for 5 rewrites the second attribute and leaves the one
    // for 3 alone. An attribute with too few values is passed over.
    if (fit_dev_labels::edge_label_values(a, &index, &old) && index == face_label_index) {
      target = a;
      break;
    }
  }
  if (target == 0 && KernelCode([&] { return VX_ATTRIB_create_empty(static_cast<int>(edge), attdef, &target); }) != 0)
    FIT_DEV_RAISE("The call to VX_ATTRIB_create_empty failed.");
  // A null record is stored as tag 0.
  const int record = frec ? static_cast<int>(OM_ask_object_tag(frec)) : 0;
  // The order must stay in step with edge_label_values, which reads the face label index from
  // entry 2 and the label from entry 3.
  const int values[5] = {record, record, face_label_index, label, 0};
  if (KernelCode([&] { return VX_ATTRIB_set_ints(target, 0, 5, values); }) != 0)
    FIT_DEV_RAISE("The call to VX_ATTRIB_set_ints failed.");
}

// Returns how many pairs were filled; entry k of both arrays comes from the same attribute. A null
// edge gives 0, and failures raise into the caller.
int FIT_DEV__ask_edge_labels(tag_t edge, int max, int* face_label_indices, int* labels) {
  if (edge == 0) return 0;
  const int attdef = CM_ATTR_ask_edgr_attribute();
  if (attdef == 0) FIT_DEV_RAISE("The call to out_int_attribute failed.");
  int k = 0;
  for (int a : fit_dev_labels::edge_label_attribs(edge, attdef)) {
    // Stops before writing past the caller's arrays, so a result equal to max may mean that the
    // edge has further labels.
    if (k >= max) break;
    // Unlike the setter, which skips an attribute that is too short, reading one is a failure.
    if (!fit_dev_labels::edge_label_values(a, &face_label_indices[k], &labels[k]))
      FIT_DEV_RAISE("The call to out_int_attribute failed.");
    ++k;
  }
  return k;
}

// Labels a face and its edges from the caller's ordered list. A null face or fewer than three
// edges is answered with 0 and nothing is written. The given edges must be exactly the face's
// edges, in whatever order.
int FIT_DEV__set_labels_of_comp(Vorn::FEATURE_RECORD* frec, tag_t face, int face_label_index, int n_edges,
                                const tag_t* edges, const int* labels) {
  if (face == 0 || n_edges < 3) return 0;
  return FIT_DEV_GUARDED({
    const std::vector<int> all = fit_dev::edges_of_face(static_cast<int>(face));
    if (static_cast<int>(all.size()) != n_edges) FIT_DEV_RAISE("Invalid input.");
    std::vector<int> given(edges, edges + n_edges);
    std::vector<int> at(all.size());
    for (size_t i = 0; i < all.size(); ++i) {
      // Every edge is looked up before the first label is written, so a wrong list raises while
      // the old labels are still in place.
      int position = -1;
      if (!OPTCRV_kv_entity_is_in_array(n_edges, given.data(), all[i], &position))
        FIT_DEV_RAISE("A face edge is not in the array of ordered edges.");
      // Maps the kernel's order to the caller's. For kernel edges A, B, C and given C, A, B with
      // labels -1, -2, -3, at becomes 1, 2, 0, so A gets -2, B gets -3 and C gets -1.
      at[i] = position;
    }
    FIT_DEV__set_face_label(frec, face, face_label_index);
    const int attdef = CM_ATTR_ask_edgr_attribute();
    if (attdef == 0) FIT_DEV_RAISE("The edge label attribute could not be defined.");
    for (size_t i = 0; i < all.size(); ++i) {
      int labelled = 0;
      if (KernelCode([&] { return VX_ENTITY_ask_first_attrib(all[i], attdef, &labelled); }) != 0)
        FIT_DEV_RAISE("The call to VX_ENTITY_ask_first_attrib failed.");
      // Old labels are deleted before the new one is set, and only on an edge that carries an
      // attribute of this definition.
      if (labelled != 0) EREF_delete_edge_labels_of_edge(all[i]);
      FIT_DEV__set_edge_label(frec, face_label_index, static_cast<tag_t>(all[i]), labels[at[i]]);
    }
  });
}

// Translates an anchor edge label to an iso-line number through its position in the anchor's
// edge_labels, not through its value. With labels -1, -2, -3, -4, label -2 sits at position 1 and
// gives 3 on a plane but 0 on a cylinder or cone. iso_line stays -1 when the type or the label is
// unknown.
int FIT_DEV_ask_anchor_iso_line_from_edge_label_index(const FIT_DEV_composite_developable_s* cd, int edge_label,
                                                      int* iso_line) {
  *iso_line = -1;
  return FIT_DEV_GUARDED({
    if (!cd) FIT_DEV_RAISE("Unrecognizable anchor component type.");
    static const int planeLines[4] = {2, 3, 0, 1}, curvedLines[4] = {2, 0, 1, 3};
    const int type = cd->anchor.geom.type;
    const int* lines = type == 2 ? planeLines : type == 3 || type == 4 ? curvedLines : nullptr;
    if (!lines) FIT_DEV_RAISE("Unrecognizable anchor component type.");
    for (int i = 0; i < 4 && i < FIT_DEV_max_edges; ++i)
      if (cd->anchor.edge_labels[i] == edge_label) {
        *iso_line = lines[i];
        // Leaves the guarded body at the first match; running out of the loop means the label was
        // not found and raises.
        return;
      }
    FIT_DEV_RAISE("Unrecognizable edge label index.");
  });
}

}  // extern "C"
