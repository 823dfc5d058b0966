// Side of a sheet at an edge, surface at a 3D point, direction away from a
// face.

#include "numerics/vec.h"

#include <algorithm>
#include "curve_samples/optcrv_edge.h"
#include "curve_samples/optcrv_flats.h"
#include "curve_samples/optcrv_sheet.h"
#include "curve_samples/optcrv_utils_edges.h"
#include "curve_samples/optcrv_utils_sheet_points.h"
#include "reckon/surface_analysis.h"
#include "curve_samples/geometry_utils/utils_internal.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

using namespace optcrv;
using namespace Vorn::Math;

namespace {

// The point ranged onto the sheet or face: evaluation, face hit and whether
// it lies over the sheet.
void sheet_points_range(const double p[3], int sheet, double angle, EVM_surf_eval_data_s* eval, int* face,
                        bool* over) {
  const Point3 at{p[0], p[1], p[2]};
  int surface = 0, failure = 0;
  double distance = 0.0;
  bool second = false;
  *over = false;
  OPTCRV_wb_range_point_sheet(&at, sheet, angle, eval, face, &surface, &distance, over, &second, &failure);
  if (failure) OPTCRV_RAISE("The call to OPTCRV_wb_range_point_sheet failed.");
}

// Edge point, tangent along the edge and its sense, sampled once.
void sheet_points_edge_midpoint(int edge, double point[3], double tangent[3]) {
  double t;
  unsigned char sense = 1;
  int status = 0;
  OPTCRV_sample_kv_edge_with_tangents(edge, 'u', 1, &t, point, tangent, &sense, &status);
  if (status != 0) OPTCRV_RAISE("The call to OPTCRV_sample_kv_edge_with_tangents failed.");
  if (sense == 0) scale(tangent, -1.0, tangent);
}

}  // namespace

extern "C" {

int OPTCRV_ask_point_inside_sheet_body(const double* tols, int sheet, const double point[3], bool use_closest,
                                       int* edge, double edge_point[3], double face_point[3], double side[3],
                                       double normal[3], double outside[3]) {
  std::fill_n(edge_point, 3, 0.0);
  std::fill_n(face_point, 3, 0.0);
  std::fill_n(side, 3, 0.0);
  std::fill_n(normal, 3, 0.0);
  std::fill_n(outside, 3, 0.0);
  return VORN_REPORT_AND_CONTINUE({
    if (*edge == 0) {
      tag_t curve = 0;
      double foot[3], tangent[3], distance;
      bool interior;
      if (OPTCRV_ask_laminar_edge_closest_to_pt(false, tols[0], sheet, point, edge, &curve, foot, tangent,
                                                &distance, &interior) != 0 ||
          *edge == 0)
        OPTCRV_RAISE("The call to OPTCRV_ask_laminar_edge_closest_to_pt failed.");
    }
    double tangent[3];
    if (use_closest) {
      double t, distance;
      int index = -1, fail = 0;
      bool interior;
      OPTCRV_ask_edge_of_array_closest_to_pt(point, 1, edge, tols[0], edge_point, tangent, &t, &index, &distance,
                                             &interior, &fail);
      if (fail || index < 0) OPTCRV_RAISE("The call to OPTCRV_ask_edge_of_array_closest_to_pt failed.");
      int curve = 0;
      logical sense = true;
      VX_EDGE_ask_oriented_curve(*edge, &curve, &sense);
      if (!sense) scale(tangent, -1.0, tangent);
    } else {
      sheet_points_edge_midpoint(*edge, edge_point, tangent);
    }
    EVM_surf_eval_data_s eval;
    int face = 0;
    bool over = false;
    sheet_points_range(edge_point, sheet, tols[3], &eval, &face, &over);
    cross(eval.normal, tangent, side);
    VEC3_unitize(side, 1e-10, nullptr, side);
    for (int attempt = 0; attempt < 2; ++attempt) {
      double probe[3];
      for (int i = 0; i < 3; ++i) {
        probe[i] = edge_point[i] + tols[2] * side[i];
        outside[i] = edge_point[i] - tols[2] * side[i];
      }
      sheet_points_range(probe, sheet, tols[3], &eval, &face, &over);
      copy(eval.point, face_point);
      copy(eval.normal, normal);
      if (over) break;
      if (attempt == 0) scale(side, -1.0, side);
    }
  }) != 0;
}

int OPTCRV_eval_surf_at_3d_pt(bool analyse, const double point[3], int face, double uv[2], double foot[3],
                              double normal[3], double du[3], double dv[3], bool* orientation, bool* over,
                              double analysis[2]) {
  uv[0] = uv[1] = 0.0;
  std::fill_n(foot, 3, 0.0);
  std::fill_n(normal, 3, 0.0);
  std::fill_n(du, 3, 0.0);
  std::fill_n(dv, 3, 0.0);
  *orientation = true;
  *over = false;
  analysis[0] = analysis[1] = 0.0;
  const int failed = VORN_REPORT_AND_CONTINUE({
    int surf = 0;
    logical orient = true;
    if (Vorn::Error::KernelCode([&] { return VX_FACE_ask_oriented_surf(face, &surf, &orient); }) > 0 || surf == 0)
      OPTCRV_RAISE("The call to VX_FACE_ask_oriented_surf failed.");
    *orientation = orient;
    EVM_surf_eval_data_s eval;
    int hit = 0;
    sheet_points_range(point, face, 2.4, &eval, &hit, over);
    uv[0] = eval.u;
    uv[1] = eval.v;
    copy(eval.point, foot);
    copy(eval.normal, normal);
    if (!orient) scale(normal, -1.0, normal);
    VEC3_unitize(eval.du, 1e-10, nullptr, du);
    VEC3_unitize(eval.dv, 1e-10, nullptr, dv);
    if (analyse) {
      const double crit[3] = {small_distance(), 0.05, OPTCRV_ask_flatness_tol_from_kv_entity(face, 0.05)};
      int kind = 0, failure = 0;
      double directions[6], uv_directions[4];
      EVM_analyze_surf_locally_2(&eval, 0, crit, &kind, analysis, directions, uv_directions, &failure);
      if (failure) OPTCRV_RAISE("The call to EVM_analyze_surf_locally_2 failed.");
    }
  }) != 0;
  return failed ? 2 : 0;
}

int OPTCRV_ask_tangent_direction_away_from_face(const double* tols, int sheet, int edge, int face,
                                                double edge_point[3], double normal[3], double direction[3]) {
  std::fill_n(edge_point, 3, 0.0);
  std::fill_n(normal, 3, 0.0);
  std::fill_n(direction, 3, 0.0);
  int n_faces = 0;
  Vorn::KernelArray<int> faces;
  return VORN_REPORT_AND_CONTINUE({
    if (Vorn::Error::KernelCode([&] { return VX_EDGE_ask_faces(edge, &n_faces, faces.out()); }) != 0 || n_faces < 1)
      OPTCRV_RAISE("There are no faces containing the edge.");
    if (n_faces > 2) OPTCRV_RAISE("There are, un-expectedly, more than two faces containing the edge.");
    if (faces[0] != face && (n_faces < 2 || faces[1] != face))
      OPTCRV_RAISE("The input face does not contain the edge.");
    if (n_faces == 1) {
      int failure = 0;
      OPTCRV_sample_kv_edge(edge, 'u', 1, edge_point, &failure);
      if (failure) OPTCRV_RAISE("The call to OPTCRV_sample_kv_edge failed.");
      double ep[3], fp[3], side[3], n[3], out[3];
      int given = edge;
      if (OPTCRV_ask_point_inside_sheet_body(tols, sheet, edge_point, false, &given, ep, fp, side, n, out) != 0)
        OPTCRV_RAISE("The call to OPTCRV_ask_point_inside_sheet_body failed.");
      copy(ep, edge_point);
      difference(out, ep, direction);
      VEC3_unitize(direction, 1e-10, nullptr, direction);
      return;
    }
    double tangent[3];
    sheet_points_edge_midpoint(edge, edge_point, tangent);
    int surf = 0;
    logical orient = true;
    if (Vorn::Error::KernelCode([&] { return VX_FACE_ask_oriented_surf(face, &surf, &orient); }) > 0)
      OPTCRV_RAISE("The call to VX_FACE_ask_oriented_surf failed.");
    // On the edge both faces are nearest: the input face's own normal.
    EVM_surf_eval_data_s eval;
    int hit = 0;
    bool over = false;
    sheet_points_range(edge_point, face, tols[3], &eval, &hit, &over);
    copy(eval.normal, normal);
    if (!orient) scale(normal, -1.0, normal);
    cross(tangent, normal, direction);
    VEC3_unitize(direction, 1e-10, nullptr, direction);
    double probe[3];
    for (int i = 0; i < 3; ++i) probe[i] = edge_point[i] + tols[2] * direction[i];
    sheet_points_range(probe, sheet, tols[3], &eval, &hit, &over);
    if (hit == face) scale(direction, -1.0, direction);
  }) != 0;
}

}  // extern "C"
