// Faces adjacent to a reference curve and their sheet.

#include <vector>

#include "foundry/holders.h"
#include "numerics/scale.h"
#include "curve_samples/optcrv_flats.h"
#include "curve_samples/optcrv_sampler.h"
#include "curve_samples/optcrv_tols.h"
#include "curve_samples/optcrv_utils_adjacent.h"
#include "curve_samples/optcrv_utils_entity_helpers.h"
#include "curve_samples/optcrv_utils_sheets.h"
#include "reckon/facetops.h"
#include "reckon/facetops_box.h"
#include "curve_samples/geometry_utils/utils_internal.h"
#include "vxengine/vx.h"

using namespace optcrv;

namespace {

// Vertex bodies deleted at scope exit (those still alive).
struct AdjacentVertices {
  std::vector<int> bodies;
  ~AdjacentVertices() {
    for (int b : bodies) {
      logical alive = false;
      if (b && VX_ENTITY_is(b, &alive) == 0 && alive) VX_ENTITY_delete(1, &b);
    }
  }
};

bool adjacent_by_vertices(int face, const OPTCRV_3d_polygon_s* polygon, double limit) {
  int n = 0;
  Vorn::PoolArray<int> vertices;
  if (Vorn::Error::KernelCode([&] { return VX_FACE_ask_vertices(face, &n, vertices.out()); }) != 0) return false;
  const double back = polygon->units == 'u' ? pxsfac[1] : 1.0;
  for (int i = 0; i < n; ++i) {
    int point = 0;
    VX_VECTOR_s v{};
    if (VX_VERTEX_ask_point(vertices[i], &point) != 0 || !point || VX_POINT_ask(point, &v) != 0) continue;
    const double p[3] = {v.x * back, v.y * back, v.z * back};
    double foot[3], local, d = 1e300;
    int segment = -1;
    if (FACETOPS_pt_polygon_dist_3d(p, 0, polygon->count - 1, xyz(polygon->points[0]), foot, &local, &segment, &d) ==
            0 &&
        d <= limit)
      return true;
  }
  return false;
}

}  // namespace

extern "C" {

void OPTCRV_ask_polygon_part_in_box_3d(const OPTCRV_3d_polygon_s* polygon, const double box[6], int* first,
                                       int* last) {
  *first = *last = -1;
  for (int i = 0; i < polygon->count; ++i)
    if (FACETOPS_ask_is_pt_in_box_3d(xyz(polygon->points[i]), box)) {
      if (*first < 0) *first = i;
      *last = i;
    }
}

void OPTCRV_ask_polygon_edge_in_box_3d(const double tols[2], const OPTCRV_3d_polygon_s* polygon, const double box[6],
                                       int* index) {
  *index = -1;
  for (int i = 0; i + 1 < polygon->count && *index < 0; ++i)
    if (FACETOPS_position_straight_segment_wrt_box_3d(box, xyz(polygon->points[i]), xyz(polygon->points[i + 1]),
                                                      tols) != 1)
      *index = i;
}

int OPTCRV_ask_if_face_is_adjacent_to_ref_curve(int face, const OPTCRV_3d_polygon_s* polygon, const double* tols,
                                                int* adjacent) {
  *adjacent = 0;
  if (!face || !polygon || polygon->count < 1) return 1;
  return VORN_REPORT_AND_CONTINUE({
    if (adjacent_by_vertices(face, polygon, tols[1])) {
      *adjacent = 1;
      return;
    }
    const double limit = polygon->units == 'u' ? tols[1] * pxsfac[0] : tols[1];
    double box[6];
    OPTCRV_ask_kv_entity_box_in_req_units(static_cast<tag_t>(face), polygon->units == 'u' ? 'u' : 'p', box);
    int first, last;
    OPTCRV_ask_polygon_part_in_box_3d(polygon, box, &first, &last);
    AdjacentVertices vertices;
    if (first >= 0) {
      for (int i = first; i <= last; ++i)
        vertices.bodies.push_back(OPTCRV_pnt3_to_vx_vertex(&polygon->points[i], polygon->units));
    } else {
      const double pair[2] = {tols[0], 0.001};
      int segment = -1;
      OPTCRV_ask_polygon_edge_in_box_3d(pair, polygon, box, &segment);
      if (segment < 0) return;
      const Point3 &a = polygon->points[segment], &b = polygon->points[segment + 1];
      for (double f : {0.2, 0.4, 0.6, 0.8}) {
        const Point3 p{a.x + f * (b.x - a.x), a.y + f * (b.y - a.y), a.z + f * (b.z - a.z)};
        vertices.bodies.push_back(OPTCRV_pnt3_to_vx_vertex(&p, polygon->units));
      }
    }
    VX_range_o_s options = VX_range_o_m;
    int result = 0;
    VX_range_r_s range{};
    if (Vorn::Error::KernelCode([&] {
          return VX_TOPOL_range_array(1, &face, static_cast<int>(vertices.bodies.size()), vertices.bodies.data(),
                                      &options, &result, &range);
        }) == 0 &&
        result == VX_range_result_found_c && range.distance <= limit)
      *adjacent = 1;
  }) != 0;
}

int OPTCRV_extract_adjacent_sheet_to_curve_on_sheet(int n, const int* faces, OZ_CURVE_struct_s* curve,
                                                    const double* tols, int make_sheet, int* n_adjacent,
                                                    int** adjacent, int* sheet) {
  *n_adjacent = 0;
  *adjacent = nullptr;
  *sheet = 0;
  if (!faces || n < 1 || !curve) return 1;
  double five[5] = {tols[0], tols[1], 0, 0, 0};
  OPTCRV_ask_tols(5, five);
  five[2] *= 0.1;
  Sample s;
  if (VORN_REPORT_AND_CONTINUE({
        OPTCRV_ask_discrete_curv_with_post_process(curve, 0, 1, 1, 0, 1, five, s.out());
        if (!s) OPTCRV_RAISE("The call to OPTCRV_ask_discrete_curv_with_post_process failed.");
      }) != 0)
    return 1;
  OPTCRV_3d_polygon_s polygon{'u', s->last + 1, s->points};
  std::vector<int> found;
  int made = 0;
  const int failed = VORN_REPORT_AND_CONTINUE({
    int body = 0;
    bool one_body = true;
    for (int i = 0; i < n; ++i) {
      int is = 0;
      if (OPTCRV_ask_if_face_is_adjacent_to_ref_curve(faces[i], &polygon, tols, &is) != 0)
        OPTCRV_RAISE("The 1st call to OPTCRV_ask_if_face_is_adjacent_to_ref_curve failed.");
      if (!is) continue;
      int b = 0;
      VX_FACE_ask_body(faces[i], &b);
      if (found.empty()) body = b;
      else one_body = one_body && b == body;
      found.push_back(faces[i]);
    }
    if (found.empty() || make_sheet != 1) return;
    if (one_body) {
      if (Vorn::Error::KernelCode([&] {
            return VX_FACE_make_sheet_body(static_cast<int>(found.size()), found.data(), &made);
          }) != 0)
        OPTCRV_RAISE("The adjacent faces could not be made a sheet.");
      return;
    }
    std::vector<int> sheets;
    for (int f : found) {
      int one = 0;
      if (Vorn::Error::KernelCode([&] { return VX_FACE_make_sheet_body(1, &f, &one); }) == 0 && one)
        sheets.push_back(one);
    }
    int sewn_failed = 0;
    OPTCRV_sew_array_of_sheets(static_cast<int>(sheets.size()), sheets.data(), 5.0 * tols[0], 3, &made, &sewn_failed);
    if (sewn_failed) OPTCRV_RAISE("The call to OPTCRV_sew_array_of_sheets failed.");
  }) != 0;
  if (failed) {
    if (made) VX_ENTITY_delete(1, &made);
    return 1;
  }
  *n_adjacent = static_cast<int>(found.size());
  *adjacent = optcrv_utils::pool_copy(found);
  *sheet = made;
  return 0;
}

}  // extern "C"
