// Sheet helpers: planar sheets over a box, nearest face, sheet normal,
// projection along a direction, edge boxes, debug bodies and the progress
// bar.

#include <cmath>
#include <string>
#include <vector>

#include "docshape/gen_vxtpad_sheets.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "numerics/scale.h"
#include "numerics/vec.h"
#include "numerics/vec3.h"
#include "reckon/sheet_points.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"
#include "vxplus/vxp.h"

namespace {

// Builds planar sheets, queries and projects onto sheets, boxes edges, and keeps the state of one
// progress bar. The geometry functions work in kernel units and differ in what they scale for the
// caller, so the units of each argument matter. The progress functions share one static state, in
// which an id stays valid only until it is closed or another bar is opened.
struct ProgressBarState {
  int open = -1;
  int next = 1;
  std::string caption;
  int done = 0;
};
ProgressBarState& ProgressBar() {
  static ProgressBarState state;
  return state;
}

}  // namespace

extern "C" {

int GEN_VXTPAD_find_closest_face(int sheet, const double point[3], int* face) {
  if (!face) return 1;
  // The point comes in part units and is scaled here, unlike in GEN_VXTPAD_get_sheet_normal, which
  // passes its point on as given.
  const double k[3] = {point[0] * pxsfac[0], point[1] * pxsfac[0], point[2] * pxsfac[0]};
  return EVM_sheet_nearest_face(sheet, k, face, nullptr) ? 0 : 1;
}

int GEN_VXTPAD_get_sheet_normal(int sheet, const double point[3], double normal[3]) {
  normal[0] = normal[1] = normal[2] = 0.0;
  int face = 0;
  double foot[3];
  if (!EVM_sheet_nearest_face(sheet, point, &face, foot)) return 1;
  return VXP_FACE_evaluate_normal(face, foot, normal) == 0 ? 0 : 1;
}

bool GEN_VXTPAD_project_pt_to_sheet(const double point[3], int sheet, const double direction[3], double tolerance,
                                    double result[3]) {
  const double len = std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] + direction[2] * direction[2]);
  if (len < 1e-12) return false;
  VX_BOX_s box{};
  if (VX_TOPOL_find_box(sheet, &box) != 0) return false;
  double reach = 0.0;
  for (int i = 0; i < 3; ++i) {
    // The farther side of the box on each axis bounds the distance to its corners, and the extra
    // 1.0 keeps hits off the end of the interval. From the origin, a box reaching 3, 4 and 0 gives
    // 5 + 1 = 6.
    const double far = std::fmax(std::fabs(box.coord[i] - point[i]), std::fabs(box.coord[i + 3] - point[i]));
    reach += far * far;
  }
  reach = std::sqrt(reach) + 1.0;
  VX_LINE_sf_s sf{};
  sf.position = VX_VECTOR_s{point[0], point[1], point[2]};
  sf.direction = VX_VECTOR_s{direction[0] / len, direction[1] / len, direction[2] / len};
  // Whatever fails on the way (a raised kernel failure too), the line and
  // the arrays go.
  Vorn::ScratchEntity line;
  if (VX_LINE_create(&sf, line.out()) != 0) return false;
  int n_faces = 0;
  Vorn::KernelArray<int> faces;
  bool found = false;
  VX_BODY_ask_faces(sheet, &n_faces, faces.out());
  // Only the tolerance is scaled; point and result are in kernel units. A zero tolerance skips the
  // boundary check below.
  const double slack = std::fabs(tolerance) * pxsfac[0];
  double best = HUGE_VAL;
  for (int f = 0; f < n_faces; ++f) {
    int surf = 0;
    if (VX_FACE_ask_surf(faces[f], &surf) != 0 || !surf) continue;
    int n = 0;
    Vorn::KernelArray<VX_VECTOR_s> pts;
    Vorn::KernelArray<VX_UV_s> uvs;
    Vorn::KernelArray<double> params;
    Vorn::KernelArray<int> types;
    if (VX_SURF_intersect_curve(surf, line.get(), VX_INTERVAL_s{-reach, reach}, &n, pts.out(), uvs.out(),
                                params.out(), types.out()) == 0) {
      std::vector<int> topols(n > 0 ? n : 1, 0);
      if (n > 0) VX_FACE_contains_vectors(faces[f], nullptr, n, uvs.get(), topols.data());
      for (int i = 0; i < n; ++i) {
        bool inside = topols[i] != 0;
        if (!inside && slack > 0.0) {
          // A hit just outside the face, within the tolerance of its boundary.
          VX_range_o_s options = VX_range_o_m;
          int r = 0;
          VX_range_1_r_s range{};
          inside = VX_TOPOL_range_vector(faces[f], &pts[i], &options, &r, &range) == 0 &&
                   r == VX_range_result_found_c && range.distance <= slack;
        }
        // The line runs both ways from the point, so the absolute parameter picks the nearest hit
        // on either side. result is written only for an accepted hit.
        if (inside && std::fabs(params[i]) < best) {
          best = std::fabs(params[i]);
          result[0] = pts[i].x, result[1] = pts[i].y, result[2] = pts[i].z;
          found = true;
        }
      }
    }
  }
  return found;
}

int GEN_VXTPAD_create_kv_plane(const double point[3], const double normal[3], const double x_direction[3], char units,
                               const double box[6], int* plane) {
  if (!plane) return 1;
  *plane = 0;
  if (!point || !normal || !box || (units != 'u' && units != 'p')) return 1;
  double z[3], x[3] = {0, 0, 0};
  if (VEC3_unitize(normal, 1e-10, nullptr, z) != 0) return 1;
  if (x_direction) {
    const double along = x_direction[0] * z[0] + x_direction[1] * z[1] + x_direction[2] * z[2];
    // Takes out the part along the normal: x_direction (1, 0, 1) with normal (0, 0, 1) has along 1
    // and leaves (1, 0, 0).
    for (int i = 0; i < 3; ++i) x[i] = x_direction[i] - along * z[i];
  }
  // A vanishing x_direction counts as not given and gets a perpendicular chosen for it, while one
  // parallel to the normal is refused when x cannot be unitized.
  const bool x_given = x_direction && (x_direction[0] * x_direction[0] + x_direction[1] * x_direction[1] +
                                       x_direction[2] * x_direction[2]) > 1e-20;
  if (!x_given) {
    VEC3_ask_perpendicular(z, x);
  } else if (VEC3_unitize(x, 1e-10, nullptr, x) != 0) {
    return 1;
  }
  double y[3];
  Vorn::Math::cross(z, x, y);
  // The units letter governs the point alone; box must be in kernel units for both 'u' and 'p'.
  const double f = units == 'u' ? pxsfac[0] : 1.0;
  const double o[3] = {point[0] * f, point[1] * f, point[2] * f};
  // The box's corners seen along the normal, in the sheet's axes.
  double lo[2] = {HUGE_VAL, HUGE_VAL}, hi[2] = {-HUGE_VAL, -HUGE_VAL};
  for (int k = 0; k < 8; ++k) {
    // Each bit of k picks the low or high side of one axis: k = 5 takes box[3], box[1] and box[5].
    const double d[3] = {box[(k & 1) ? 3 : 0] - o[0], box[(k & 2) ? 4 : 1] - o[1], box[(k & 4) ? 5 : 2] - o[2]};
    const double u = d[0] * x[0] + d[1] * x[1] + d[2] * x[2], v = d[0] * y[0] + d[1] * y[1] + d[2] * y[2];
    lo[0] = std::fmin(lo[0], u), hi[0] = std::fmax(hi[0], u);
    lo[1] = std::fmin(lo[1], v), hi[1] = std::fmax(hi[1], v);
  }
  constexpr double kNarrowest = 1e-8;  // kernel units, the kernel's linear precision
  // A box with no extent in one of the sheet's axes, such as one that looks like a line when seen
  // along the normal, gives no sheet.
  if (!(hi[0] - lo[0] > kNarrowest && hi[1] - lo[1] > kNarrowest)) return 1;
  const VX_VECTOR_s corners[4] = {{lo[0], lo[1], 0}, {hi[0], lo[1], 0}, {hi[0], hi[1], 0}, {lo[0], hi[1], 0}};
  VX_AXIS2_sf_s basis{};
  basis.location = VX_VECTOR_s{o[0], o[1], o[2]};
  basis.axis = VX_VECTOR_s{z[0], z[1], z[2]};
  basis.ref_direction = VX_VECTOR_s{x[0], x[1], x[2]};
  int sheet = 0;
  const int code = VX_BODY_create_sheet_planar(4, corners, &basis, &sheet);
  if (code != 0) return code;
  *plane = sheet;
  return 0;
}

int GEN_VXTPAD_get_edges_box(int n_edges, const int* edges, double box[6]) {
  for (int i = 0; i < 6; ++i) box[i] = 0.0;
  for (int e = 0; e < n_edges; ++e) {
    VX_BOX_s b{};
    if (VX_TOPOL_find_box(edges[e], &b) != 0) {
      for (int i = 0; i < 6; ++i) box[i] = 0.0;
      return 1;
    }
    for (int i = 0; i < 3; ++i) {
      // The first edge sets the box outright; the zeros it starts from would otherwise stretch it
      // to the origin.
      box[i] = e == 0 ? b.coord[i] : std::fmin(box[i], b.coord[i]);
      box[i + 3] = e == 0 ? b.coord[i + 3] : std::fmax(box[i + 3], b.coord[i + 3]);
    }
  }
  return 0;
}

void GEN_VXTPAD__output_kernvex_body(int, const char*) {}

int PROGRESS_open(const char* caption, int steps) {
  ProgressBarState& p = ProgressBar();
  (void)steps;
  // Opening replaces whatever bar was open. After bars 1 and 2 are opened, updates and closes for
  // id 1 match nothing and are ignored.
  p.open = p.next++;
  p.caption = caption ? caption : "";
  p.done = 0;
  return p.open;
}

void PROGRESS_update(int id, int done) {
  // The test for -1 is needed because open is -1 while no bar is open.
  if (id != -1 && id == ProgressBar().open) ProgressBar().done = done;
}

void PROGRESS_close(int id) {
  ProgressBarState& p = ProgressBar();
  if (id == -1 || id != p.open) return;
  p.open = -1;
  p.caption.clear();
  p.done = 0;
}

int PROGRESS_ask_open(void) { return ProgressBar().open; }
// The pointer is into the shared caption string, so it must not be kept past the next open or
// close.
const char* PROGRESS_ask_caption(void) { return ProgressBar().open == -1 ? nullptr : ProgressBar().caption.c_str(); }
int PROGRESS_ask_done(void) { return ProgressBar().done; }

}  // extern "C"
