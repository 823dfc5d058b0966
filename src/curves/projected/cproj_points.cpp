// Points projected onto kernel faces and bodies: to the closest point of a
// face, or along a line (a vector, toward a point, from a line) to its hits
// on a face, by the settings record's projection type.

#include <cmath>
#include <vector>

#include "curves/projected/cproj.h"
#include "curves/projected/cproj_plane.h"
#include "curves/projected/cproj_project.h"
#include "curves/projected/cproj_internal.h"
#include "document/es.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "ledger/ki.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/entity.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace cproj_points {

namespace vm = Vorn::Math;

constexpr int kKernelBase = 820000;
constexpr int kNotFound = 1014;  // the kernel's "no closest point / no hit"

[[noreturn]] void RaiseKernel(int code, const char* where) {
  ERROR_raise(__FILE__, __LINE__, kKernelBase + code, "%s: kernel error %d", where, code);
}

// A kernel failure 821014 is reported and means no result; others raise.
bool Answered(int code, const char* where) {
  if (code == 0) return true;
  if (code == kNotFound) {
    Vorn::Error::report_code(kKernelBase + code, __FILE__, __LINE__, 0);
    return false;
  }
  RaiseKernel(code, where);
}

// Kernel lists of one call, deleted at scope exit.
struct Lists {
  int points = 0, faces = 0, topols = 0;
  Lists() = default;
  Lists(const Lists&) = delete;
  Lists& operator=(const Lists&) = delete;
  ~Lists() {
    for (int l : {points, faces, topols})
      if (l) KI_delist(l);
  }
};

// Hits (part units) of the ray from the point (part units) along the unit
// direction on the face, in ray order.
std::vector<double> RayHits(int face, const double point[3], const double direction[3]) {
  double origin[3];
  vm::scale(point, pxsfac[0], origin);
  Lists lists;
  int n = 0;
  const int code = Vorn::Error::KernelCode(
      [&] { return KI_rayfir(face, 0, 2, origin, direction, &n, &lists.points, &lists.faces, &lists.topols); });
  if (!Answered(code, "CPROJ_point_along_vector_face") || n < 1) return {};
  std::vector<double> hits(3 * static_cast<size_t>(n));
  const int read = Vorn::Error::KernelCode([&] { return KI_gtrlli(lists.points, 1, 3 * n, hits.data()); });
  if (!Answered(read, "CPROJ_point_along_vector_face")) return {};
  for (double& v : hits) v *= pxsfac[1];
  return hits;
}

// The worker of both vector-face functions: the hits ahead along the
// direction, or also behind for mode 2 (those first, nearest last).
std::vector<double> AlongVectorFace(const double point[3], int face, const double direction[3], int mode) {
  double u[3], back[3];
  if (!vm::unit(direction, 1e-10, u)) return {};
  std::vector<double> out;
  if (mode == 2) {
    vm::scale(u, -1.0, back);
    const std::vector<double> behind = RayHits(face, point, back);
    for (size_t i = behind.size(); i >= 3; i -= 3)
      for (size_t k = i - 3; k < i; ++k) out.push_back(behind[k]);
  }
  const std::vector<double> ahead = RayHits(face, point, u);
  for (size_t i = 0; i + 3 <= ahead.size(); i += 3) {
    // A point on the face is hit both ways: once is enough.
    if (!out.empty() && vm::distance2(&out[out.size() - 3], &ahead[i]) <= 1e-24) continue;
    for (size_t k = i; k < i + 3; ++k) out.push_back(ahead[k]);
  }
  return out;
}

// Direction of the projection toward a point or from a line at the point;
// false when it has no length.
bool DirectionOf(const CPROJ_data_s* data, const double p[3], double out[3]) {
  double d[3];
  if (data->projection_type == CPROJ_toward_point) {
    double t[3];
    if (ES_ask_coordinates_of_point(data->proj_entity, t) != 0) return false;
    vm::difference(t, p, d);
  } else {
    double a[3], b[3], line[3], q[3], lq[3];
    if (em20(data->proj_entity, a, b) != 0) return false;
    vm::difference(b, a, line);
    vm::difference(p, a, q);
    vm::cross(line, q, lq);
    vm::cross(lq, line, d);
  }
  return vm::unit(d, 1e-10, out);
}

std::vector<int> FacesOf(int body) {
  int n = 0;
  Vorn::KernelArray<int> faces;
  const int code = Vorn::Error::KernelCode([&] { return VX_BODY_ask_faces(body, &n, faces.out()); });
  if (code) RaiseKernel(code, "CPROJ_create_points_body");
  return std::vector<int>(faces.get(), faces.get() + (n > 0 ? n : 0));
}

void NewPoint(const double p[3], Vorn::OM::Set* set, int* count) {
  tag_t t = 0;
  if (ES_create_point(p, &t) != 0 || !t) return;
  OM_insert_into_tag_set(set, t);
  ++*count;
}

}  // namespace cproj_points

extern "C" {

void CPROJ_point_normal_face(double point[3], int face, double out[3], int* flag) {
  using namespace cproj_points;
  *flag = 0;
  vm::scale(point, pxsfac[0], point);
  double foot[3], uv[2];
  int status = 0;
  const int code =
      Vorn::Error::KernelCode([&] { return KI_clptfa(face, point, 0, nullptr, nullptr, foot, uv, &status); });
  if (!Answered(code, "CPROJ_point_normal_face")) return;
  if (status == 0) {
    // On the boundary: accepted when the offset runs along the normal.
    int surface = 0, sense = 0;
    double results[6];
    if (Vorn::Error::KernelCode([&] { return KI_idsoff(face, &surface, &sense); }) != 0) return;
    if (Vorn::Error::KernelCode([&] { return KI_enpops(surface, uv[0], uv[1], 0, 0, 1, results); }) != 0) return;
    double offset[3], c[3];
    vm::difference(point, foot, offset);
    vm::cross(results + 3, offset, c);
    if (!(vm::length(c) * pxsfac[1] < srfc1[0])) return;
  }
  vm::scale(foot, pxsfac[1], out);
  *flag = 1;
}

void CPROJ_point_vector_face(const double point[3], int face, const double direction[3], int mode,
                             Vorn::OM::Set* set, int* count) {
  using namespace cproj_points;
  *count = 0;
  const std::vector<double> hits = AlongVectorFace(point, face, direction, mode);
  for (size_t i = 0; i + 3 <= hits.size(); i += 3) NewPoint(&hits[i], set, count);
}

void CPROJ_point_data_vector_face(const double point[3], int face, const double direction[3], int mode,
                                  double** coords, int* count) {
  using namespace cproj_points;
  *count = 0;
  const std::vector<double> hits = AlongVectorFace(point, face, direction, mode);
  if (hits.empty()) return;
  *coords = static_cast<double*>(SM_realloc(*coords, hits.size() * sizeof(double)));
  for (size_t i = 0; i < hits.size(); ++i) (*coords)[i] = hits[i];
  *count = static_cast<int>(hits.size() / 3);
}

void CPROJ_create_points_face(tag_t point, int kernel_face, CPROJ_data_s* data, Vorn::OM::Set* set, int* count) {
  using namespace cproj_points;
  *count = 0;
  double p[3];
  if (ES_ask_coordinates_of_point(point, p) != 0) return;
  switch (data->projection_type) {
    case CPROJ_along_face_normals: {
      double out[3];
      int flag = 0;
      CPROJ_point_normal_face(p, kernel_face, out, &flag);
      if (flag) NewPoint(out, set, count);
      break;
    }
    case CPROJ_toward_point:
    case CPROJ_toward_line: {
      double d[3];
      if (DirectionOf(data, p, d)) CPROJ_point_vector_face(p, kernel_face, d, data->multiplicity, set, count);
      break;
    }
    case CPROJ_along_vector:
      CPROJ_point_vector_face(p, kernel_face, data->proj_vec, data->multiplicity, set, count);
      break;
    default:
      break;
  }
}

void CPROJ_create_points_body(tag_t point, tag_t body, CPROJ_data_s* data, Vorn::OM::Set* set, int* count) {
  using namespace cproj_points;
  *count = 0;
  // Through the body's reference when one stands for it.
  std::vector<int> faces = cproj_kit::ReferencedBodyFaces(body);
  const tag_t kv = ES_solid_ask_kernvex_tag(body);
  if (faces.empty()) faces = FacesOf(kv ? static_cast<int>(kv) : static_cast<int>(body));
  for (int face : faces) {
    int n = 0;
    CPROJ_create_points_face(point, face, data, set, &n);
    *count += n;
  }
}

}  // extern "C"
