// A face pair's wall thickness, the copy of a side as a sheet, and the
// samples and mid points the fitted constructions start from.

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "docshape/sfmidsrf.h"
#include "featurebase/edge_labels.h"
#include "featurebase/host_features.h"
#include "foundry/error_kit.h"
#include "foundry/memory.h"
#include "ledger/ki.h"
#include "numerics/layouts.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "sheets/midsurface/facepair_midsheet.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"
#include "vxengine/vx_pick.h"
#include "vxengine/vx_surface_lines.h"
#include "vxengine/vx_vector_view.h"

namespace M = Vorn::Math;
using Vorn::Error::KernelCode;

namespace {

// Separate groups of faces can give several sheet bodies. Only the first is returned, for the
// caller to delete, and the rest are deleted here. Zero means that no sheet was made.
int FirstSheetOf(int n, const int* faces) {
  VX_FACE_make_sheet_bodies_o_s options = VX_FACE_make_sheet_bodies_o_m;
  options.track = false;
  int count = 0;
  Vorn::KernelArray<int> bodies;
  if (KernelCode([&] { return VX_FACE_make_sheet_bodies(n, faces, &options, &count, bodies.out(), nullptr); }) ||
      count < 1)
    return 0;
  for (int i = 1; i < count; ++i) Vorn::DeleteScratchEntity(bodies.get()[i]);
  return bodies.get()[0];
}

}  // namespace

extern "C" {

// Returns how many thicknesses were averaged, so 0 tells the caller to measure in another way. The
// average is in part units.
int FACEPAIR_DEF_average_thickness(int count1, const int* faces1, int count2, const int* faces2, double* thickness) {
  *thickness = 0.0;
  int body = 0;
  if (count1 <= 0 || !faces1 || KernelCode([&] { return VX_FACE_ask_body(faces1[0], &body); }) || !body) return 0;
  std::vector<double> values;
  for (int i = 0; i < count1; ++i) {
    double t = 0.0;
    int opposite = 0;
    if (KernelCode([&] { return SFMIDSRF_get_thickness(body, faces1[i], &t, &opposite); }) == 0 &&
        std::find(faces2, faces2 + count2, opposite) != faces2 + count2)
      values.push_back(t);
  }
  if (values.empty()) return 0;
  double mean = 0.0;
  for (double v : values) mean += v / static_cast<double>(values.size());
  double sum = 0.0;
  int kept = 0;
  for (double v : values)
    if (v > 0 && v <= 2 * mean) {
      sum += v;
      ++kept;
    }
  *thickness = kept ? sum / kept : mean;
  return kept;
}

int FACEPAIR_DEF_copy_faces_as_sheet(Vorn::FEATURE_RECORD* record, int n, const int* faces) {
  if (n <= 0 || !faces) return 0;
  // Declared outside the guarded block so that a copy whose move fails can still be deleted
  // afterwards.
  int sheet = 0;
  // A failed copy is reported and gives no sheet.
  const int code = Vorn::Error::report_and_continue(__FILE__, __LINE__, [&] {
    sheet = FirstSheetOf(n, faces);
    if (!sheet) return 0;
    double matrix[16];
    cm_eval_transform(record, 1, 1, matrix);
    int transform = 0;
    // If no transform can be created, the copy is kept where it is. Only a failed move makes the
    // whole copy fail.
    if (KI_cretfm(matrix, &transform) == 0 && transform) {
      const Vorn::ScratchEntity held(transform);
      if (const int moved = KI_apptra(sheet, transform)) return moved;
    }
    strip_wb_body(sheet);
    return 0;
  });
  if (code) {
    Vorn::DeleteScratchEntity(sheet);
    return 0;
  }
  return sheet;
}

// Returns 0 on success and 1 on failure, when both arrays are null. On success the caller frees
// both with SM_free. *count is the number of slots, not of real samples: slots left unfilled hold
// zero points and zero normals.
int FACEPAIR_DEF_sample_points_and_normals(double tolerance, double width, int body, int minimum, int* count,
                                           double** points, double** normals) {
  *count = 0;
  *points = *normals = nullptr;
  VX_TOPOL_facet_mesh_2_o_s mesh = VX_TOPOL_facet_mesh_2_o_m;
  mesh.have_surface_plane_tol = true;
  mesh.surface_plane_tol = tolerance;
  // A width of practically zero means no limit on the facet size.
  if (width > 1e-10) {
    mesh.have_max_facet_width = true;
    mesh.max_facet_width = width;
  }
  VX_TOPOL_facet_choice_2_o_s choice{};
  choice.o_t_version = 1;
  choice.facet_fin = choice.fin_data = choice.data_point_idx = choice.data_normal_idx = true;
  choice.point_vec = choice.normal_vec = true;
  VX_TOPOL_facet_2_r_s r{};
  const int code = Vorn::Error::report_and_continue(__FILE__, __LINE__, [&] {
    return KernelCode([&] { return VX_TOPOL_facet_2(1, &body, nullptr, &mesh, &choice, &r); });
  });
  if (code) {
    // The result structure is released on failure as well, here and at each later exit.
    VX_TOPOL_facet_2_r_f(&r);
    return 1;
  }
  const VX_TOPOL_facet_table_s *ff = nullptr, *fd = nullptr, *pi = nullptr, *ni = nullptr, *pv = nullptr,
                               *nv = nullptr;
  // The tables are found by type, so their order in the result does not matter. If one is missing,
  // the function stops before anything is allocated.
  for (int i = 0; i < r.n_tables; ++i) {
    const VX_TOPOL_facet_table_s& t = r.tables[i];
    if (t.type == VX_facet_table_facet_fin_c) ff = &t;
    if (t.type == VX_facet_table_fin_data_c) fd = &t;
    if (t.type == VX_facet_table_data_point_idx_c) pi = &t;
    if (t.type == VX_facet_table_data_normal_idx_c) ni = &t;
    if (t.type == VX_facet_table_point_vec_c) pv = &t;
    if (t.type == VX_facet_table_normal_vec_c) nv = &t;
  }
  if (!ff || !fd || !pi || !ni || !pv || !nv) {
    VX_TOPOL_facet_2_r_f(&r);
    return 1;
  }
  const auto* pairs = static_cast<const VX_facet_pair_s*>(ff->data);
  const auto* data = static_cast<const int*>(fd->data);
  const auto* pidx = static_cast<const int*>(pi->data);
  const auto* nidx = static_cast<const int*>(ni->data);
  const auto* pts = static_cast<const VX_VECTOR_s*>(pv->data);
  const auto* nms = static_cast<const VX_VECTOR_s*>(nv->data);
  const int facets = ff->length / 3;
  // There is a slot for each facet point but at least the minimum: 4 points with a minimum of 100
  // give 100 slots. The passes below fill them until they run out of slots or of candidates.
  const int n = std::max(pv->length, minimum);
  *count = n;
  *points = static_cast<double*>(SM_calloc(static_cast<size_t>(3 * n), sizeof(double)));
  *normals = static_cast<double*>(SM_calloc(static_cast<size_t>(3 * n), sizeof(double)));
  int made = 0;
  auto add = [&](const double p[3], const double q[3]) {
    M::copy(p, *points + 3 * made);
    M::copy(q, *normals + 3 * made);
    ++made;
  };
  auto corner = [&](int f, int k, double p[3]) {
    // A corner is reached through a chain: facet corner to fin, fin to data entry, data entry to
    // point index, and that to the coordinates.
    const VX_VECTOR_s& v = pts[pidx[data[pairs[3 * f + k].second]]];
    p[0] = v.x;
    p[1] = v.y;
    p[2] = v.z;
  };
  std::map<std::pair<int, int>, bool> seen;
  for (int f = 0; f < facets && made < n; ++f)
    for (int k = 0; k < 3 && made < n; ++k) {
      const int d = data[pairs[3 * f + k].second];
      // The key is point and normal together, so a point on a sharp edge is sampled once for each
      // different normal, while neighbouring facets that share both add nothing.
      if (!seen.emplace(std::make_pair(pidx[d], nidx[d]), true).second) continue;
      const double p[3] = {pts[pidx[d]].x, pts[pidx[d]].y, pts[pidx[d]].z};
      const double q[3] = {nms[nidx[d]].x, nms[nidx[d]].y, nms[nidx[d]].z};
      add(p, q);
    }
  auto facet_normal = [&](int f, double q[3]) {
    double a[3], b[3], c[3], ab[3], ac[3];
    corner(f, 0, a);
    corner(f, 1, b);
    corner(f, 2, c);
    M::difference(b, a, ab);
    M::difference(c, a, ac);
    // The sign of the normal follows the order of the facet's corners.
    M::cross(ab, ac, q);
    M::unit(q, 1e-10, q);
  };
  auto centroid = [&](int f, double g[3]) {
    double a[3], b[3], c[3];
    corner(f, 0, a);
    corner(f, 1, b);
    corner(f, 2, c);
    for (int i = 0; i < 3; ++i) g[i] = (a[i] + b[i] + c[i]) / 3.0;
  };
  // If the facet points leave slots free, each facet adds its centroid with the flat facet normal.
  for (int f = 0; f < facets && made < n; ++f) {
    double g[3], q[3];
    centroid(f, g);
    facet_normal(f, q);
    add(g, q);
  }
  // The last filler runs for v = 0.65, 0.45 and 0.25, stepping from each corner toward the
  // centroid: corner 0 and centroid 3 give 1.95 first. A flat square of two facets thus yields 4 +
  // 2 + 18 = 24 samples, and the remaining 76 of 100 slots stay zero.
  for (double v = 0.65; v > 0.09 && made < n; v -= 0.2)
    for (int f = 0; f < facets && made < n; ++f)
      for (int k = 0; k < 3 && made < n; ++k) {
        double g[3], q[3], c[3], p[3];
        centroid(f, g);
        facet_normal(f, q);
        corner(f, k, c);
        for (int i = 0; i < 3; ++i) p[i] = c[i] + v * (g[i] - c[i]);
        add(p, q);
      }
  VX_TOPOL_facet_2_r_f(&r);
  return 0;
}

// Shoots a ray from each side 1 sample against its normal and takes the middle of the path to side
// 2. The arrays belong to the caller, even when *count is 0. The frame is the identity unless a
// mean direction can be found.
void FACEPAIR_DEF_collect_mid_points(int count1, const int* faces1, int count2, const int* faces2, int* count,
                                     double** points, double** directions, double frame[9]) {
  *count = 0;
  *points = *directions = nullptr;
  Vorn::Math::Orientation::identity().store(frame);
  const int side1 = FirstSheetOf(count1, faces1), side2 = FirstSheetOf(count2, faces2);
  // Both holders are set up before the test, so if only one sheet was made it is still released.
  const Vorn::ScratchEntity held1(side1), held2(side2);
  if (!side1 || !side2) return;
  double perimeter = 0, area = 0;
  FACEPAIR_DEF_area_and_perimeter(side1, &perimeter, &area);
  int n = 0;
  double *samples = nullptr, *normals = nullptr;
  // Area over perimeter ties the facet width to the side's size: a 10 by 10 square gives 100 / 40
  // = 2.5. A perimeter of 0 passes 0, which means no width limit.
  if (FACEPAIR_DEF_sample_points_and_normals(0.001, perimeter > 0 ? area / perimeter : 0.0, side1, 100, &n, &samples,
                                             &normals))
    return;
  *points = static_cast<double*>(SM_alloc(static_cast<size_t>(3 * std::max(n, 1)) * sizeof(double)));
  *directions = static_cast<double*>(SM_alloc(static_cast<size_t>(3 * std::max(n, 1)) * sizeof(double)));
  double sum[3] = {0, 0, 0};
  const double to_part = 1.0 / pxsfac[0];
  for (int i = 0; i < n; ++i) {
    const double* p = samples + 3 * i;
    const VX_VECTOR_s back{-normals[3 * i], -normals[3 * i + 1], -normals[3 * i + 2]};
    logical zero = true;
    // Skips the unfilled slots of the sample arrays, whose normals are zero and give no ray
    // direction.
    if (KernelCode([&] { return VX_VECTOR_is_zero(back, &zero); }) || zero) continue;
    const VX_AXIS1_sf_s ray{{p[0], p[1], p[2]}, back};
    VX_BODY_pick_topols_r_s picked{};
    const int body = side2;
    if (KernelCode([&] { return VX_BODY_pick_topols(1, &body, nullptr, &ray, nullptr, &picked); }) == 0 &&
        picked.n_faces > 0) {
      // Only the first hit is used. A ray that misses side 2 adds no point, so *count can end
      // below n.
      const VX_VECTOR_s& h = picked.face_points[0];
      // Writing at *count rather than at i keeps both arrays without gaps and in step with each
      // other.
      double* out = *points + 3 * *count;
      // The samples and hits are in kernel units and the mid point is returned in part units: 0
      // and 4 with a factor of 2 give 1.
      out[0] = 0.5 * (p[0] + h.x) * to_part;
      out[1] = 0.5 * (p[1] + h.y) * to_part;
      out[2] = 0.5 * (p[2] + h.z) * to_part;
      double* dir = *directions + 3 * *count;
      dir[0] = back.x;
      dir[1] = back.y;
      dir[2] = back.z;
      M::sum(sum, dir, sum);
      ++*count;
    }
    // Released on every pass that shot a ray, whether it hit or not.
    VX_BODY_pick_topols_r_f(&picked);
  }
  SM_free(samples);
  SM_free(normals);
  if (*count == 0) return;
  M::scale(sum, 1.0 / *count, sum);
  // Directions that cancel out, as around a closed tube, leave no usable mean. The points are
  // still returned, with the identity frame.
  if (!M::unit(sum, 1e-30, sum)) return;
  int transf = 0;
  if (KernelCode([&] { return VX_VECTOR_make_view_transf(VX_VECTOR_s{sum[0], sum[1], sum[2]}, &transf); })) return;
  const Vorn::ScratchEntity held(transf);
  VX_TRANSF_sf_s sf{};
  if (KernelCode([&] { return VX_TRANSF_ask(transf, &sf); })) return;
  Vorn::Math::Orientation rotation = Vorn::Math::Orientation::identity();
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) rotation.row(r)[c] = sf.matrix[r][c];
  // The frame is overwritten only here, after the last call that can fail, so the caller sees
  // either the identity or a complete rotation.
  rotation.store(frame);
}

}  // extern "C"
