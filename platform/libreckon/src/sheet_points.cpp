// Points of kernel sheets: nearest face with surface data, attraction onto a
// sheet, flatness curvature of an entity's size.

#include <cmath>

#include "foundry/memory.h"
#include "numerics/scale.h"
#include "reckon/sheet_points.h"
#include "vxengine/vx.h"

extern "C" {

// Answers questions about points on kernel sheets and about an entity's size. The nearest-face
// search takes and gives kernel units, and both point functions build on it: one adds surface
// derivatives and a normal turned with the face, the other converts from and to part units around
// it. The flatness function stands apart and works from the entity's box alone.
int EVM_sheet_nearest_face(int sheet, const double p[3], int* face, double foot[3]) {
  *face = 0;
  VX_range_o_s options = VX_range_o_m;
  const VX_VECTOR_s v{p[0], p[1], p[2]};
  int result = 0;
  VX_range_1_r_s range{};
  if (VX_TOPOL_range_vector(sheet, &v, &options, &result, &range) != 0 || result != VX_range_result_found_c)
    return 0;
  int entity = range.end.entity, cls = 0;
  if (VX_ENTITY_ask_class(entity, &cls) != 0) return 0;
  if (cls != VX_CLASS_face) {
    // A boundary edge or vertex: the first of its faces.
    int n = 0;
    int* faces = nullptr;
    // Holds the address of the pointer because the array arrives only after the guard is set up.
    // It is freed on leaving the block, once the first face has been read.
    struct Free {
      int** p;
      ~Free() { SM_free(*p); }
    } free_faces{&faces};
    const int code = cls == VX_CLASS_edge ? VX_EDGE_ask_faces(entity, &n, &faces)
                                          : VX_VERTEX_ask_faces(entity, &n, &faces);
    entity = code == 0 && n > 0 ? faces[0] : 0;
  }
  if (!entity) return 0;
  *face = entity;
  // The foot is optional, for callers that want only the face.
  if (foot) foot[0] = range.end.vector.x, foot[1] = range.end.vector.y, foot[2] = range.end.vector.z;
  return 1;
}

// Returns 1 for null arguments or an entity without a body type. Later failures return 0 with the
// face left at 0, so callers must test the face as well.
int EVM_kv_range_point_sheet(const double point[3], int sheet, double, EVM_surf_eval_data_s* data, int* face) {
  if (!point || !data || !face) return 1;
  *face = 0;
  *data = EVM_surf_eval_data_s{};
  int type = 0;
  // Serves only as a check that the entity is a body; the type itself is not used.
  if (VX_BODY_ask_type(sheet, &type) != 0) return 1;
  int f = 0;
  double at[3];
  if (!EVM_sheet_nearest_face(sheet, point, &f, at)) return 0;
  const VX_VECTOR_s foot{at[0], at[1], at[2]};
  int surf = 0;
  logical sense = true;
  if (VX_FACE_ask_oriented_surf(f, &surf, &sense) != 0 || !surf) return 0;
  VX_UV_s uv{};
  if (VX_SURF_parameterise_vector(surf, &foot, &uv) != 0) return 0;
  VX_VECTOR_s d[6];
  VX_VECTOR_s n{};
  if (VX_SURF_eval_with_normal(surf, uv, 2, 2, true, d, &n) != 0) return 0;
  data->u = uv.u;
  data->v = uv.v;
  auto put = [](double* to, const VX_VECTOR_s& from) { to[0] = from.x, to[1] = from.y, to[2] = from.z; };
  put(data->point, d[0]);
  put(data->du, d[1]);
  put(data->duu, d[2]);
  put(data->dv, d[3]);
  put(data->duv, d[4]);
  put(data->dvv, d[5]);
  // A face that runs against its surface has the opposite normal. Below, du and duv change sign
  // with it, while duu stays because two reversals cancel.
  const double s = sense ? 1.0 : -1.0;
  put(data->normal, VX_VECTOR_s{s * n.x, s * n.y, s * n.z});
  if (!sense) {
    // The face normal is du x dv: run u the other way.
    for (int i = 0; i < 3; ++i) data->du[i] = -data->du[i], data->duv[i] = -data->duv[i];
  }
  *face = f;
  return 0;
}

int EVM_attract_point_on_sheet(const double point[3], int sheet, const double*, double attracted[3], int* flag) {
  if (!point || !attracted || !flag) return 1;
  *flag = 0;
  // Preset to the input, so a search without a result gives back the point unchanged with the flag
  // at 0.
  for (int i = 0; i < 3; ++i) attracted[i] = point[i];
  const double k[3] = {point[0] * pxsfac[0], point[1] * pxsfac[0], point[2] * pxsfac[0]};
  int face = 0;
  double foot[3];
  if (!EVM_sheet_nearest_face(sheet, k, &face, foot)) return 0;
  attracted[0] = foot[0] * pxsfac[1];
  attracted[1] = foot[1] * pxsfac[1];
  attracted[2] = foot[2] * pxsfac[1];
  *flag = 1;
  return 0;
}

double EVM_ask_flatness_tol_from_kv_entity(int entity, double angle, char units) {
  VX_BOX_s box{};
  if (VX_TOPOL_find_box(entity, &box) != 0) return 0.0;
  // With 'p' the diagonal stays in kernel units; otherwise it is scaled to part units.
  const double f = units == 'p' ? 1.0 : pxsfac[1];
  double diagonal = 0.0;
  for (int i = 0; i < 3; ++i) diagonal += (box.coord[i + 3] - box.coord[i]) * (box.coord[i + 3] - box.coord[i]);
  diagonal = std::sqrt(diagonal) * f;
  // An angle of 30 degrees and a diagonal of 10 give 2 * 0.5 / 10 = 0.1. A vanishing diagonal
  // gives 0 instead of a division by almost nothing.
  return diagonal < 1e-10 ? 0.0 : 2.0 * std::sin(angle * M_PI / 180.0) / diagonal;
}

}  // extern "C"
