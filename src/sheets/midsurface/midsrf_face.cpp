// Rays across a solid's walls: the face opposite a face, and the faces and
// points a ray meets in a body.

#include <algorithm>
#include <cmath>

#include "docutil/px.h"
#include "docutil/px_sections.h"
#include "foundry/error_kit.h"
#include "instances/occ.h"
#include "ledger/ki.h"
#include "numerics/scale.h"
#include "sheets/midsurface/midsrf.h"
#include "vxengine/vx.h"

using Vorn::Error::KernelCode;

namespace midsrf_face {

// The larger principal curvature magnitude of the surface at (u, v).
double LargestCurvature(int surf, VX_UV_s uv) {
  // Position, first and second derivatives come back in this order, with the normal apart. A
  // failed evaluation gives 0, which MIDSRF_find_face treats as flat.
  VX_VECTOR_s r[6], n{};
  if (KernelCode([&] { return VX_SURF_eval_with_normal(surf, uv, 2, 2, true, r, &n); })) return 0.0;
  auto dot = [](const VX_VECTOR_s& a, const VX_VECTOR_s& b) { return a.x * b.x + a.y * b.y + a.z * b.z; };
  const double len = std::sqrt(dot(n, n));
  // The normal vanishes at singular points such as a cone's apex, and dividing by its length would
  // spoil the result.
  if (len < 1e-300) return 0.0;
  n = VX_VECTOR_s{n.x / len, n.y / len, n.z / len};
  // P, Su, Suu, Sv, Suv, Svv.
  const double e = dot(r[1], r[1]), f = dot(r[1], r[3]), g = dot(r[3], r[3]);
  // Second derivatives measured along the unit normal; with e, f and g they determine both
  // principal curvatures.
  const double l = dot(r[2], n), m = dot(r[4], n), nn = dot(r[5], n);
  const double det = e * g - f * f;
  // Parallel or vanishing first derivatives make the determinant zero and the divisions below
  // meaningless.
  if (det <= 0) return 0.0;
  const double k = (l * nn - m * m) / det, h = (e * nn - 2 * f * m + g * l) / (2 * det);
  // The principal curvatures are h plus and minus the root, so the larger magnitude is |h| plus
  // the root. A cylinder of radius 5 has k = 0 and |h| = 0.1, giving 0.2. On a sphere h * h equals
  // k, and rounding could take the difference below zero, hence the clamp.
  return std::fabs(h) + std::sqrt(std::max(0.0, h * h - k));
}

// Deletes the lists that were made.
void DeleteLists(std::initializer_list<int> lists) {
  for (int l : lists)
    if (l) KI_delist(l);
}

}  // namespace midsrf_face

extern "C" {

// Measures the wall behind a face by a ray fired into the material from a point near its centre.
// The two values are written before the ray is tried and may be set even on false; the hit face,
// distance and radius are written only on a hit.
bool MIDSRF_find_face(int body, int face, int* hit_face, double* distance, double* first_value, double* second_value,
                      double* radius) {
  using namespace midsrf_face;
  if (!face) return false;
  const int tokens[3] = {KI_MASS_amount_c, KI_MASS_centre_c, KI_MASS_inertia_c};
  // Three tokens fill up to five lists; unused slots stay 0, which DeleteLists skips.
  int lists[5] = {0, 0, 0, 0, 0};
  if (KI_masspr(face, 3, tokens, 0.0, lists)) return false;
  double centre[3] = {0, 0, 0};
  KI_gtrlli(lists[0], 1, 1, first_value);
  KI_gtrlli(lists[1], 1, 1, second_value);
  KI_gtrlli(lists[3], 1, 3, centre);
  // The lists are dropped as soon as their values are read, so the early returns below have
  // nothing to free.
  DeleteLists({lists[0], lists[1], lists[2], lists[3], lists[4]});
  VX_range_o_s o = VX_range_o_m;
  const VX_VECTOR_s c{centre[0], centre[1], centre[2]};
  int found = 0;
  VX_range_1_r_s range{};
  // The centre of a curved face can lie off it, for a half cylinder near the axis, so the ray
  // starts from the nearest point on the face.
  if (KernelCode([&] { return VX_TOPOL_range_vector(face, &c, &o, &found, &range); }) ||
      found != VX_range_result_found_c)
    return false;
  const double nearest[3] = {range.end.vector.x, range.end.vector.y, range.end.vector.z};
  int surf = 0, sense = 1;
  double normal[3] = {0, 0, 0};
  if (KI_idsoff(face, &surf, &sense) || KI_enpogs(surf, nearest, normal)) return false;
  // The face's outward normal, turned into the material: the ray runs from
  // just inside the face towards the opposite wall.
  if (sense != 0)
    for (double& x : normal) x = -x;
  VX_UV_s uv{};
  // Without parameters the curvature is taken as 0, which gives the flat radius of 10000.
  const double k = KernelCode([&] { return VX_SURF_parameterise_vector(surf, &range.end.vector, &uv); })
                       ? 0.0
                       : LargestCurvature(surf, uv);
  int targets = 0;
  if (KI_crlist(KI_list_tag_c, &targets) || KI_pttgli(targets, 1, 1, &body)) {
    DeleteLists({targets});
    return false;
  }
  // The small step inwards keeps the ray from meeting its own face at the start. With z = 0.02 and
  // an inward normal of (0, 0, -1) it starts at 0.0199, yet the distance below is measured from
  // 0.02.
  const double origin[3] = {nearest[0] + 1e-4 * normal[0], nearest[1] + 1e-4 * normal[1], nearest[2] + 1e-4 * normal[2]};
  int hits = 0, points = 0, faces = 0, topols = 0;
  const int code = KI_rayfir(targets, 0, 1, origin, normal, &hits, &points, &faces, &topols);
  bool hit = code == 0 && hits > 0;
  if (hit) {
    double p[3] = {0, 0, 0};
    KI_gtrlli(points, 1, 3, p);
    KI_gttgli(faces, 1, 1, hit_face);
    *distance = std::hypot(p[0] - nearest[0], p[1] - nearest[1], p[2] - nearest[2]);
    *radius = k > 1e-15 ? 1.0 / k : 10000.0;
  }
  DeleteLists({targets, points, faces, topols});
  return hit;
}

// Gives the caller two lists to delete: a list of points, returned even without hits, and a list
// of faces, which is 0 when nothing was hit.
void MIDSRF_ray_fire(unsigned* body, double point[3], double direction[3], int* n_hits, int* faces, int* points) {
  using namespace midsrf_face;
  *n_hits = 0;
  *faces = *points = 0;
  int out_faces = 0, out_points = 0;
  KI_crlist(KI_list_int_c, &out_faces);
  KI_crlist(KI_list_real_c, &out_points);
  // An occurrence's ray goes into its prototype's space, placed as its part
  // occurrence is; faces and points come back as the occurrence's.
  const bool occurrence = OCC_is_occurrence(*body);
  const tag_t part_occurrence = occurrence ? OCC_ask_part_occurrence(*body) : 0;
  // Without a part occurrence, the body's own occurrence supplies the transform.
  const tag_t placed = part_occurrence ? part_occurrence : *body;
  const tag_t prototype = occurrence ? OCC_ask_prototype_of_occ(*body) : 0;
  int kernel = 0;
  es7010_occ(prototype ? prototype : *body, &kernel);
  double to_model = 1.0, to_kernel = 1.0;
  pxsfac_read_kvwb(&to_model, &to_kernel);
  double origin[3] = {point[0], point[1], point[2]}, along[3] = {direction[0], direction[1], direction[2]};
  if (occurrence) {
    OCC_untransform_point(point, placed, origin);
    OCC_untransform_vector(direction, placed, along);
  }
  // Placement is undone in part units before scaling to the kernel's; on the way back the order is
  // reversed. The direction carries no length and is not scaled.
  for (double& x : origin) x *= to_kernel;
  int targets = 0, hits = 0, hit_points = 0, hit_faces = 0, other = 0;
  // A body without a kernel tag fires no ray and ends with zero hits.
  if (kernel && KI_crlist(KI_list_tag_c, &targets) == 0 && KI_pttgli(targets, 1, 1, &kernel) == 0 &&
      KI_rayfir(targets, 0, 2, origin, along, &hits, &hit_points, &hit_faces, &other) == 0) {
    for (int i = 1; i <= hits; ++i) {
      int face = 0;
      double p[3] = {0, 0, 0};
      KI_gttgli(hit_faces, i, 1, &face);
      tag_t entity = pxlook(face);
      // The face's occurrence in the body's part occurrence, when it shows one.
      if (const tag_t shown = part_occurrence ? OCC_find_occurrence(part_occurrence, entity) : 0) entity = shown;
      const int stored = static_cast<int>(entity);
      KI_ptinli(out_faces, i, 1, &stored);
      // Lists count from 1 and hold points as packed triples, so hit 2 starts at entry 4.
      KI_gtrlli(hit_points, 3 * (i - 1) + 1, 3, p);
      for (double& x : p) x *= to_model;
      if (occurrence) {
        double q[3];
        OCC_transform_point(p, placed, q);
        std::copy(q, q + 3, p);
      }
      KI_ptrlli(out_points, 3 * (i - 1) + 1, 3, p);
    }
    *n_hits = hits;
  }
  DeleteLists({targets, hit_points, hit_faces, other});
  *points = out_points;
  if (hits > 0) {
    *faces = out_faces;
  } else {
    DeleteLists({out_faces});
  }
}

}  // extern "C"
