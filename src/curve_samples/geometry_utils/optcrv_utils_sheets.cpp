// Sheets from B-surface data, bounded planes and sewing.

#include <algorithm>
#include <cmath>
#include <vector>

#include "arc_splines/arc_spline.h"
#include "arc_splines/arc_spline_internal.h"
#include "docutil/bsurface.h"
#include "foundry/holders.h"
#include "ledger/ki.h"
#include "numerics/scale.h"
#include "numerics/vec.h"
#include "curve_samples/optcrv_trim.h"
#include "curve_samples/optcrv_utils_arrays.h"
#include "curve_samples/optcrv_utils_entity_helpers.h"
#include "curve_samples/optcrv_utils_sheets.h"
#include "reckon/entity.h"
#include "curve_samples/geometry_utils/utils_internal.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

using namespace optcrv;
using namespace Vorn::Math;

namespace {

// The sheet over the surface's box; 0 when the data make no surface.
int sheets_make(const BSURF_DATA* data, bool raise) {
  int surface = 0, errors = 0;
  if (Vorn::Error::KernelCode([&] { return pxbss1(data, &surface, &errors); }) != 0 || errors > 0 || !surface) {
    if (raise) OPTCRV_RAISE("The call to pxbss1 failed.");
    return 0;
  }
  VX_UVBOX_s box;
  int sheet = 0;
  const bool made = Vorn::Error::KernelCode([&] { return VX_SURF_ask_uvbox(surface, &box); }) == 0 &&
                    Vorn::Error::KernelCode([&] { return VX_SURF_make_sheet_body(surface, box, &sheet); }) == 0;
  // The sheet holds its own surface; a free one left over is deleted.
  logical alive = false;
  if (VX_ENTITY_is(surface, &alive) == 0 && alive)
    Vorn::Error::KernelCode([&] { return VX_ENTITY_delete(1, &surface); });
  if (!made) {
    if (raise) OPTCRV_RAISE("The sheet of the surface could not be made.");
    return 0;
  }
  return sheet;
}

// Deletes a body that is still alive (sewing may have consumed it).
void sheets_delete_alive(int body) {
  logical alive = false;
  if (body && VX_ENTITY_is(body, &alive) == 0 && alive) KI_delent(body);
}

void sheets_pole(const BSURF_DATA* d, int i, double f, double p[3]) {
  const double* q = d->poles + 4 * i;
  const double w = q[3] != 0.0 ? q[3] : 1.0;
  for (int k = 0; k < 3; ++k) p[k] = q[k] / w * f;
}

}  // namespace

extern "C" {

int OPTCRV_convert_tq_bsurf_data_to_kv_sheet(char units, BSURF_DATA* data, int* sheet) {
  *sheet = 0;
  int made = 0;
  const int failed = VORN_REPORT_AND_CONTINUE({
    if (!data) OPTCRV_RAISE("The call to pxbss1 failed.");
    if (units == 'p')
      for (int i = 0; i < data->num_poles_u * data->num_poles_v; ++i)
        for (int k = 0; k < 3; ++k) data->poles[4 * i + k] *= pxsfac[1];
    made = sheets_make(data, true);
  }) != 0;
  if (failed) {
    if (made) VX_ENTITY_delete(1, &made);
    return 1;
  }
  *sheet = made;
  return 0;
}

void OPTCRV_export_tq_bsurf_data(const char* prefix, const char* suffix, int number, BSURF_DATA* data) {
  if (!data) return;
  int sheet = 0;
  VORN_REPORT_AND_CONTINUE({ sheet = sheets_make(data, false); });
  if (!sheet) return;
  OPTCRV_output_kernvex_body(1, prefix, suffix, number, sheet);
  VX_ENTITY_delete(1, &sheet);
}

int OPTCRV_convert_planar_b_surf_to_bounded_plane(const BSURF_DATA* data, int* sheet) {
  *sheet = 0;
  return VORN_REPORT_AND_CONTINUE({
    if (!data || data->num_poles_u < 2 || data->num_poles_v < 2) OPTCRV_RAISE("The B-surface data are missing.");
    const int nu = data->num_poles_u, nv = data->num_poles_v, n = nu * nv;
    const double f = pxsfac[0];
    // Poles run row by row, num_poles_u to a row.
    double p0[3], a_end[3], b_end[3], a[3], b[3], normal[3];
    sheets_pole(data, 0, f, p0);
    sheets_pole(data, nu - 1, f, a_end);
    sheets_pole(data, (nv - 1) * nu, f, b_end);
    difference(a_end, p0, a);
    difference(b_end, p0, b);
    VEC3_unitize(a, 1e-10, nullptr, a);
    VEC3_unitize(b, 1e-10, nullptr, b);
    cross(a, b, normal);
    if (VEC3_unitize(normal, 1e-10, nullptr, normal) != 0) OPTCRV_RAISE("The B-surface has no plane.");
    MTX4_s to_abs, to_local;
    arcspl::local_csys_from_x(p0, b, normal, &to_abs, &to_local);
    // The rectangle is the box of every pole in the plane's frame.
    double rect[4] = {1e300, 1e300, -1e300, -1e300};
    for (int i = 0; i < n; ++i) {
      double p[3], uv[2];
      sheets_pole(data, i, f, p);
      ARC_SPLINE_transform_pt_vec_3d_to_2d(p, nullptr, to_local.m, uv, nullptr);
      rect[0] = std::min(rect[0], uv[0]);
      rect[1] = std::min(rect[1], uv[1]);
      rect[2] = std::max(rect[2], uv[0]);
      rect[3] = std::max(rect[3], uv[1]);
    }
    OPTCRV_cre_bounded_plane(&to_abs, rect, sheet);
    if (EVM_hide_logical_req(false)) OPTCRV_output_kernvex_body(1, "bsurf_after_adjustment", nullptr, 10, *sheet);
  }) != 0;
}

void OPTCRV_sew_array_of_sheets(int n, int* sheets, double gap, int steps, int* body, int* failed) {
  *failed = 0;
  *body = 0;
  if (!sheets || n < 1) return;
  // Repeated tags count once.
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < i; ++j)
      if (sheets[i] && sheets[i] == sheets[j]) sheets[i] = 0;
  int count = n;
  OPTCRV_consolidate_array_of_kv_topol_entities(&count, sheets);
  if (count == 0) return;
  if (count == 1) {
    *body = sheets[0];
    std::fill(sheets, sheets + n, 0);
    return;
  }
  std::vector<double> widths;
  if (steps >= 2)
    for (int k = 1; k <= steps; ++k) widths.push_back(k * gap * pxsfac[0]);
  VX_BODY_sew_bodies_o_s options = VX_BODY_sew_bodies_o_m;
  options.n_incremental_widths = static_cast<int>(widths.size());
  options.incremental_widths = widths.empty() ? nullptr : widths.data();
  int n_sewn = 0, n_unsewn = 0, n_problems = 0;
  Vorn::PoolArray<int> sewn, unsewn;
  Vorn::KernelArray<VX_TOPOL_array_s> problems;
  const int caught = VORN_REPORT_AND_CONTINUE({
    if (Vorn::Error::KernelCode([&] {
          return VX_BODY_sew_bodies(count, sheets, gap * pxsfac[0], &options, &n_sewn, sewn.out(), &n_unsewn,
                                    unsewn.out(), &n_problems, problems.out());
        }) != 0)
      *failed = 1;
  }) != 0;
  std::vector<Vorn::KernelArray<int>> problem_topols;
  for (int i = 0; problems && i < n_problems; ++i) problem_topols.emplace_back(problems[i].topols);
  if (caught) *failed = 1;
  for (int i = 0; i < n_unsewn; ++i) {
    int at = -1;
    if (!OPTCRV_kv_entity_is_in_array(count, sheets, unsewn[i], &at)) continue;
    VX_ENTITY_delete(1, &unsewn[i]);
    sheets[at] = 0;
    unsewn[i] = 0;
    *failed = 1;  // an input left unsewn
  }
  for (int i = 0; i < n_unsewn; ++i)
    sheets_delete_alive(unsewn[i]);
  if (n_sewn != 1) *failed = 1;
  if (*failed) {
    int* held = sheets;
    OPTCRV_delete_bodies(true, n, &held);
    for (int i = 0; i < n_sewn; ++i)
      sheets_delete_alive(sewn[i]);
    return;
  }
  std::fill(sheets, sheets + n, 0);
  *body = sewn[0];
}

int OPTCRV_ask_first_face_of_body(int body) {
  if (!body) return 0;
  int face = 0;
  VORN_REPORT_AND_CONTINUE({
    int n = 0;
    Vorn::PoolArray<int> faces;
    if (Vorn::Error::KernelCode([&] { return VX_BODY_ask_faces(body, &n, faces.out()); }) != 0)
      OPTCRV_RAISE("The called function VX_BODY_ask_faces failed.");
    if (n > 0) face = faces[0];
  });
  return face;
}

}  // extern "C"
