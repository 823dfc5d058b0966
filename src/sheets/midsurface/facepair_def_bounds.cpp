// Bounds tests of a face against a pair's sides, a sheet trimmed by a face's
// body, and a body moved into a partition.

#include <cmath>
#include <vector>

#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "ledger/ki.h"
#include "ledger/undo.h"
#include "numerics/vec3.h"
#include "sheets/midsurface/facepair_def_utils.h"
#include "sheets/midsurface/midsrf_partition.h"
#include "vxengine/vx.h"
#include "vxengine/vx_body_parts.h"
#include "vxengine/vx_check.h"
#include "vxengine/vx_intersect_bodies.h"
#include "vxengine/vx_owners.h"

namespace M = Vorn::Math;
using Vorn::Error::KernelCode;

namespace {

// Decides whether a face lies between the two sides of a pair, and trims a sheet by the body that
// owns a face. Both bounds tests answer 1 when they do not find the face between the sides; 0
// covers a face that passed but also a faulty one. One test fires rays from sample points, the
// other compares the centre of gravity with a box around the sides. The trimming works on copies,
// so the given sheet survives, and it hands that same sheet back when the intersection yields no
// usable piece. Callers therefore have to compare the two tags before deleting either.
constexpr const char* kDefBoundsSource = "facepair_def_utils";

std::vector<int> ListFaces(const LL_tag_s* list) {
  // A null list gives an empty vector, which the callers treat as a side without faces.
  std::vector<int> out;
  for (const LL_tag_element_t* e = list ? list->head : nullptr; e; e = e->next) out.push_back(static_cast<int>(e->value));
  return out;
}

bool Contains(const std::vector<int>& faces, int face) {
  for (int f : faces)
    if (f == face) return true;
  return false;
}

// Faults of the face or body; any fault, or a refused check, counts.
bool Faulty(int entity, bool body, int limit) {
  VX_TOPOL_check_o_s options = VX_TOPOL_check_o_m;
  options.max_faults = limit;
  int n = 0;
  Vorn::KernelArray<VX_check_fault_s> faults;
  const int code = KernelCode([&] {
    return body ? VX_BODY_check(entity, &options, &n, faults.out()) : VX_FACE_check(1, &entity, &options, &n, faults.out());
  });
  return code != 0 || n > 0;
}

int BodyOf(int face) {
  int body = 0;
  return KernelCode([&] { return VX_FACE_ask_body(face, &body); }) ? 0 : body;
}

// The first face the ray from the point meets in the body, 0 for none.
int RayFace(int body, const double point[3], const double direction[3]) {
  int n = 0, points = 0, faces = 0, topols = 0;
  // The three lists are tag-owned, so any that came back are released on the refused or empty path
  // too.
  if (KI_rayfir(body, 0, 1, point, direction, &n, &points, &faces, &topols) || n < 1) {
    for (int list : {points, faces, topols})
      if (list) KI_delist(list);
    return 0;
  }
  int face = 0;
  KI_gttgli(faces, 1, 1, &face);
  for (int list : {points, faces, topols}) KI_delist(list);
  return face;
}

// Whether the sample lies between the sides: the rays either way along its
// surface normal meet the sides as the pair needs.
bool Between(int body, int face, const double uv[2], const std::vector<int>& side1, const std::vector<int>& side2) {
  // Needs both sides non-empty, since the single-face case reads element 0 of each.
  double point[3], normal[3];
  int surface = 0, sense = 0;
  if (!FACEPAIR_DEF_UVtoXYZ(face, uv, point)) return false;
  if (KI_idsoff(face, &surface, &sense) || KI_enpogs(surface, point, normal)) return false;
  // Written as a negated comparison so that a NaN length is refused along with a zero one.
  if (!(M::length(normal) > 1e-12)) return false;
  int hit[2] = {0, 0};
  for (int k = 0; k < 2; ++k) {
    const double s = k == 0 ? -1.0 : 1.0;
    const double d[3] = {s * normal[0], s * normal[1], s * normal[2]};
    // The ray starts 1e-4 off the sample along its own direction, so that it does not begin on a
    // face lying exactly at the sample.
    const double from[3] = {point[0] + 1e-4 * d[0], point[1] + 1e-4 * d[1], point[2] + 1e-4 * d[2]};
    hit[k] = RayFace(body, from, d);
  }
  // With several faces on a side, one ray meeting a face of either side is enough. With side1 =
  // {41, 42} and side2 = {57}, hits of 42 and 0 pass.
  if (side1.size() > 1 || side2.size() > 1) {
    for (int h : hit)
      if (h && (Contains(side1, h) || Contains(side2, h))) return true;
    return false;
  }
  // With one face each, the two rays must meet different sides. For {41} and {57}, hits 41 and 57
  // pass in either order, so the normal's orientation does not matter; 41 and 0 fail.
  return (hit[0] == side1[0] && hit[1] == side2[0]) || (hit[1] == side1[0] && hit[0] == side2[0]);
}

}  // namespace

extern "C" {

int FACEPAIR_DEF_check_face_bounds(LL_tag_s* side1, LL_tag_s* side2, int face) {
  if (Faulty(face, false, 5)) return 0;
  const std::vector<int> s1 = ListFaces(side1), s2 = ListFaces(side2);
  if (s1.empty() || s2.empty()) return 0;
  const int body = BodyOf(s1[0]);
  // The rays are fired into one body, so the first faces of both sides have to lie on it. The
  // later faces of a side are not compared here.
  if (!body || body != BodyOf(s2[0])) return 0;
  double** pairs = nullptr;
  if (FACEPAIR_DEF_get_face_uv(face, 25, &pairs)) return 1;
  int result = 1;
  // A kernel failure outside the per-sample steps is reported and gives 0.
  const int code = Vorn::Error::report_and_continue(__FILE__, __LINE__, [&] {
    // One sample between the sides settles the answer as 0 and ends the loop.
    for (int i = 0; i < 25 && result; ++i) {
      const VX_UV_s uv{pairs[i][0], pairs[i][1]};
      int topol = 0;
      const VX_FACE_contains_vectors_o_s options = VX_FACE_contains_vectors_o_m;
      // A sample counts only when the containment query names the face itself. Other samples are
      // passed over, and if all 25 are, the result stays 1.
      if (KernelCode([&] { return VX_FACE_contains_vectors(face, &options, 1, &uv, &topol); }) || topol != face)
        continue;
      if (Between(body, face, pairs[i], s1, s2)) result = 0;
    }
    return 0;
  });
  // Freed outside the guarded block, so a failure caught there still releases the samples.
  for (int i = 0; i < 25; ++i) SM_free(pairs[i]);
  SM_free(pairs);
  return code ? 0 : result;
}

// A cheaper test than the rays: the face's centre of gravity against the one box that encloses all
// faces of both sides. It can pass a face that lies in the box but not truly between the sides.
int FACEPAIR_DEF_check_face_bounds_v2(LL_tag_s* side1, LL_tag_s* side2, int face) {
  if (Faulty(face, false, 5)) return 0;
  VX_mass_props_r_s props{};
  const VX_TOPOL_eval_mass_props_o_s options = VX_TOPOL_eval_mass_props_o_m;
  if (KernelCode([&] { return VX_TOPOL_eval_mass_props(1, &face, 0.9, &options, &props); })) return 0;
  double box[6];
  FACEPAIR_DEF_init_box(box);
  for (const LL_tag_s* side : {side1, side2})
    for (int f : ListFaces(side)) {
      VX_BOX_s b{};
      if (KernelCode([&] { return VX_TOPOL_find_box(f, &b); })) return 0;
      // A planar side parallel to a coordinate plane has a box of no thickness in one direction;
      // the padding gives it some. Coordinates 0 to 2 are the low corner, 3 to 5 the high one.
      for (int i = 0; i < 3; ++i) {
        b.coord[i] -= 1e-10;
        b.coord[i + 3] += 1e-10;
      }
      FACEPAIR_DEF_extend_box(b.coord, box);
    }
  const double c[3] = {props.c_of_g.x, props.c_of_g.y, props.c_of_g.z};
  // With sides at z = 0 and z = 5, a centre at z = 2.5 passes, while one at z = 7 returns 1.
  for (int i = 0; i < 3; ++i)
    if (!(c[i] > box[i] - 1e-10 && c[i] < box[i + 3] + 1e-10)) return 1;
  return 0;
}

// On return *result is a new piece, the given sheet itself, or 0 for a sheet of several shells
// with laminar edges. The given sheet is not deleted here in any of these cases.
int FACEPAIR_DEF_intersect_sheet_with_body(int sheet, int face, int* result) {
  *result = 0;
  int shells = 0, loops = 0;
  {
    Vorn::KernelArray<int> s;
    Vorn::KernelArray<VX_EDGE_array_s> e;
    const bool several = KernelCode([&] { return VX_BODY_ask_shells(sheet, &shells, s.out()); }) == 0 && shells > 1;
    const bool laminar =
        several && KernelCode([&] { return VX_BODY_find_laminar_edges(sheet, &loops, e.out()); }) == 0 && loops > 0;
    // Each entry carries an edge array of its own, which has to be freed separately from the array
    // of entries.
    for (int i = 0; e.get() && i < loops; ++i) VX_MEMORY_free(e.get()[i].edges);
    if (laminar) return 0;
  }
  const int body = BodyOf(face);
  int sheet_copy = 0, body_copy = 0;
  if (const int code = KernelCode([&] { return VX_ENTITY_copy(sheet, &sheet_copy); })) {
    *result = sheet;
    return code;
  }
  if (const int code = KernelCode([&] { return VX_ENTITY_copy(body, &body_copy); })) {
    Vorn::DeleteScratchEntity(sheet_copy);
    *result = sheet;
    return code;
  }
  int sheet_partition = 0, body_partition = 0;
  KernelCode([&] { return VX_ENTITY_ask_partition(sheet_copy, &sheet_partition); });
  KernelCode([&] { return VX_ENTITY_ask_partition(body_copy, &body_partition); });
  // Both operands are brought into one partition before the intersection. The flag is kept so that
  // the resulting piece can be moved back.
  const bool moved = sheet_partition != body_partition;
  if (moved) MIDSRF_move_body_partition(sheet_copy, body_partition, &sheet_copy);
  int n = 0;
  Vorn::KernelArray<int> pieces;
  int status = 0;
  // A refused intersection keeps the given sheet; its code is reported.
  status = Vorn::Error::report_and_continue(__FILE__, __LINE__, [&] {
    return KernelCode([&] { return VX_BODY_intersect_bodies(sheet_copy, body_copy, nullptr, &n, pieces.out()); });
  });
  if (status) {
    // The intersection was refused, so both copies are cleared away here; after a success they are
    // not touched again.
    Vorn::DeleteScratchEntity(sheet_copy);
    Vorn::DeleteScratchEntity(body_copy);
    *result = sheet;
    return status;
  }
  int piece = 0;
  if (n == 1) {
    piece = pieces.get()[0];
  } else if (n > 1) {
    double on_face[3];
    double best = HUGE_VAL;
    // Among several pieces the one nearest a point of the given face is wanted. If no such point
    // is found, no piece is chosen, all are deleted and the given sheet is returned.
    const bool located = FACEPAIR_DEF_find_point_on_face(face, on_face) == 0;
    for (int i = 0; i < n; ++i) {
      const int candidate = pieces.get()[i];
      int first = 0;
      double uv[2], near[3];
      // The distance is measured to the candidate's first face only, by taking the point to that
      // face's parameters and back to space.
      if (located && KernelCode([&] { return VX_BODY_ask_first_face(candidate, &first); }) == 0 &&
          FACEPAIR_DEF_XYZtoUV(first, on_face, uv) && FACEPAIR_DEF_UVtoXYZ(first, uv, near)) {
        const double d = M::distance(on_face, near);
        // Distances of 3.5 and 0.2 keep the second piece; on a tie the earlier one stays.
        if (d < best) {
          best = d;
          piece = candidate;
        }
      }
    }
    for (int i = 0; i < n; ++i)
      if (pieces.get()[i] != piece) Vorn::DeleteScratchEntity(pieces.get()[i]);
  }
  if (!piece) {
    *result = sheet;
    return status;
  }
  if (Faulty(piece, true, 10)) {
    Vorn::DeleteScratchEntity(piece);
    *result = sheet;
    return status;
  }
  // Comes after the fault check, so only an accepted piece is moved to the sheet copy's partition.
  if (moved) MIDSRF_move_body_partition(piece, sheet_partition, &piece);
  *result = piece;
  return status;
}

}  // extern "C"
