// Kernel bodies of B-surface data.

#include "docshape/modify_surface.h"

#include <vector>

#include "docutil/bsurface.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "vxengine/vx.h"

extern "C" {

int MODIFYSRF_mk_body_for_bs(const BSURF_DATA* bs, int sheet_kind, int flag) {
  if (!bs || sheet_kind != 1) return 0;
  int surface = 0, errors = 0;
  if (pxbss1(bs, &surface, &errors) != 0 || surface == 0) return 0;
  const VX_UVBOX_s box{{bs->knots_u[bs->order_u - 1], bs->knots_v[bs->order_v - 1], bs->knots_u[bs->num_poles_u],
                        bs->knots_v[bs->num_poles_v]}};
  int body = 0;
  if (VX_SURF_make_sheet_body(surface, box, &body) != 0) body = 0;
  VX_ENTITY_delete(1, &surface);
  return body;
}

void MODIFYSRF_process_laminar_edges(int face, VX_FACE_replace_surfs_o_s* options) {
  if (!options) return;
  int n = 0;
  int* edges = nullptr;
  if (Vorn::Error::KernelCode([&] { return VX_FACE_ask_edges(face, &n, &edges); }) != 0) return;
  std::vector<int> laminar;
  for (int i = 0; i < n; ++i) {
    int m = 0;
    int* faces = nullptr;
    if (Vorn::Error::KernelCode([&] { return VX_EDGE_ask_faces(edges[i], &m, &faces); }) == 0 && m == 1)
      laminar.push_back(edges[i]);
    VX_MEMORY_free(faces);
  }
  VX_MEMORY_free(edges);
  if (laminar.empty()) return;
  auto* list = static_cast<int*>(SM_alloc(sizeof(int) * laminar.size()));
  for (size_t i = 0; i < laminar.size(); ++i) list[i] = laminar[i];
  options->n_laminar_edges = static_cast<int>(laminar.size());
  options->laminar_edges = list;
}

}  // extern "C"
