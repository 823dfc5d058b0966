// Plain facets: the tables of the facet engine turned into corner triples.

#include "kernel.h"
#include "vxengine/vx_facet.h"

extern "C" {

// Asks VX_TOPOL_facet_2 for six linked tables and flattens them: facet corner to fin, fin to data
// entry, data entry to point and parameters. The caller gets arrays of its own, to be released
// with VX_TOPOL_facet_r_f.
int VX_TOPOL_facet(int n_topols, const int* topols, const VX_TOPOL_facet_o_s* options, VX_TOPOL_facet_r_s* result) {
  if (!result) return VX_ERROR_bad_value;
  *result = VX_TOPOL_facet_r_s{};
  // The result is already empty here, so refused options leave nothing to release.
  if (options && (options->o_t_version != 1 || options->tolerance < 0 || options->angle_limit < 0))
    return VX_ERROR_bad_value;
  VX_TOPOL_facet_mesh_2_o_s mesh = VX_TOPOL_facet_mesh_2_o_m;
  // A tolerance or angle of 0 passes the check above but sets nothing, which leaves the engine's
  // default from the macro in force.
  if (options && options->tolerance > 0) {
    mesh.have_surface_plane_tol = true;
    mesh.surface_plane_tol = options->tolerance;
  }
  if (options && options->angle_limit > 0) {
    mesh.have_surface_plane_ang = true;
    mesh.surface_plane_ang = options->angle_limit;
  }
  VX_TOPOL_facet_choice_2_o_s choice{};
  choice.o_t_version = 1;
  choice.facet_fin = choice.fin_data = choice.data_point_idx = choice.data_param_idx = true;
  choice.point_vec = choice.param_vec = true;
  VX_TOPOL_facet_2_r_s tables{};
  const int code = VX_TOPOL_facet_2(n_topols, topols, nullptr, &mesh, &choice, &tables);
  if (code) return code;
  const VX_TOPOL_facet_table_s *facet_fin = nullptr, *fin_data = nullptr, *point_idx = nullptr, *param_idx = nullptr,
                               *points = nullptr, *params = nullptr;
  // The pointers refer into the engine's result, so tables must stay alive until the copying below
  // is done.
  for (int i = 0; i < tables.n_tables; ++i) {
    const VX_TOPOL_facet_table_s& t = tables.tables[i];
    if (t.type == VX_facet_table_facet_fin_c) facet_fin = &t;
    if (t.type == VX_facet_table_fin_data_c) fin_data = &t;
    if (t.type == VX_facet_table_data_point_idx_c) point_idx = &t;
    if (t.type == VX_facet_table_data_param_idx_c) param_idx = &t;
    if (t.type == VX_facet_table_point_vec_c) points = &t;
    if (t.type == VX_facet_table_param_vec_c) params = &t;
  }
  // Every table is needed to follow the links, so a single absent one fails the call, after the
  // engine's result is released.
  if (!facet_fin || !fin_data || !point_idx || !param_idx || !points || !params) {
    VX_TOPOL_facet_2_r_f(&tables);
    return VX_ERROR_facet_failed;
  }
  // Corners by data index; a data entry's point and parameters by its indices.
  const auto* pairs = static_cast<const VX_facet_pair_s*>(facet_fin->data);
  const auto* data_of_fin = static_cast<const int*>(fin_data->data);
  const auto* pi = static_cast<const int*>(point_idx->data);
  const auto* ui = static_cast<const int*>(param_idx->data);
  const auto* pv = static_cast<const VX_VECTOR_s*>(points->data);
  const auto* uv = static_cast<const VX_UV_s*>(params->data);
  VX_TOPOL_facet_r_s r{};
  // Each facet takes three successive entries of the table: 6 entries make 2 facets, with the
  // second one's corners at 3, 4 and 5.
  r.n_facets = facet_fin->length / 3;
  // Counts data entries, not distinct positions. With point indices 0, 1, 0 and parameter indices
  // 0, 1, 2 there are three output points, the first and last at one position with different
  // parameters.
  r.n_points = point_idx->length;
  r.corners = vx::alloc_array<int>(static_cast<size_t>(3 * r.n_facets));
  r.points = vx::alloc_array<VX_VECTOR_s>(static_cast<size_t>(r.n_points));
  r.params = vx::alloc_array<VX_UV_s>(static_cast<size_t>(r.n_points));
  // A corner holds a data index, which is valid for points and params alike because both are
  // filled per data entry below.
  for (int k = 0; k < 3 * r.n_facets; ++k) r.corners[k] = data_of_fin[pairs[k].second];
  for (int d = 0; d < r.n_points; ++d) {
    r.points[d] = pv[pi[d]];
    r.params[d] = uv[ui[d]];
  }
  // Only now are the tables no longer read; releasing them earlier would leave pairs, pi, pv and
  // the others dangling.
  VX_TOPOL_facet_2_r_f(&tables);
  *result = r;
  return 0;
}

// Clearing the struct after the release leaves no dangling pointers or stale counts in the
// caller's hands.
void VX_TOPOL_facet_r_f(VX_TOPOL_facet_r_s* result) {
  if (!result) return;
  VX_MEMORY_free(result->corners);
  VX_MEMORY_free(result->points);
  VX_MEMORY_free(result->params);
  *result = VX_TOPOL_facet_r_s{};
}

}  // extern "C"
