// The mid sheet of two faces each periodic in one direction: each face split
// in two along its periodic parameter, the halves paired and their sheets
// united.

#include <cmath>

#include "foundry/error_kit.h"
#include "numerics/scale.h"
#include "numerics/vec.h"
#include "numerics/vec3.h"
#include "sheets/midsurface/die_module.h"
#include "sheets/midsurface/facepair_def_utils.h"
#include "sheets/midsurface/midsrf_fit.h"
#include "vxengine/vx.h"
#include "vxengine/vx_face_split.h"
#include "vxengine/vx_owners.h"

namespace M = Vorn::Math;
using Vorn::Error::KernelCode;

namespace {

// Runs a step whose failure is an ordinary outcome, under a policy named to pass nothing on and
// report nothing. The file and line handed over are those of this helper, not of its caller.
template <class Body>
int Quietly(Body&& body) {
  return Vorn::Error::report_and_continue(__FILE__, __LINE__, std::forward<Body>(body),
                                          Vorn::Error::CatchPolicy{Vorn::Error::passes_nothing,
                                                                   Vorn::Error::reports_none});
}

// Finds the point of the face closest to the given point and, if asked, its surface parameters. On
// false, neither output has been written, so callers must test the result before reading them.
bool Nearest(int face, const double point[3], double nearest[3], double uv[2]) {
  const VX_VECTOR_s at{point[0], point[1], point[2]};
  const VX_range_o_s options = VX_range_o_m;
  int found = 0;
  VX_range_1_r_s range{};
  if (KernelCode([&] { return VX_TOPOL_range_vector(face, &at, &options, &found, &range); }) ||
      found != VX_range_result_found_c)
    return false;
  nearest[0] = range.end.vector.x;
  nearest[1] = range.end.vector.y;
  nearest[2] = range.end.vector.z;
  // The parameters are optional: midsrf_periodic_pair_needs_split wants only points and passes
  // nullptr, while the splitting code needs them to place its cuts.
  if (uv) {
    uv[0] = range.end.parameters[0];
    uv[1] = range.end.parameters[1];
  }
  return true;
}

// A private sheet of a copy of the face, and the copy's face.
int PrivateFace(int face, int* copy) {
  int sheet = 0;
  *copy = 0;
  // The copy is made by way of a one-face sheet body, so later splits change neither the caller's
  // face nor its body.
  if (KernelCode([&] { return VX_FACE_make_sheet_body(1, &face, &sheet); }) || !sheet) return 0;
  int copied = 0;
  const int code = KernelCode([&] { return VX_ENTITY_copy(sheet, &copied); });
  // The intermediate sheet goes before the copy's result is tested, so it is removed whether or
  // not the copy succeeded.
  Vorn::DeleteScratchEntity(sheet);
  if (code || !copied) return 0;
  *copy = copied;
  // If the faces can't be read, 0 is returned although *copy is already set; the caller therefore
  // has to take charge of the copy even when there is no face.
  int first = 0, n = 0;
  Vorn::KernelArray<int> faces;
  if (KernelCode([&] { return VX_BODY_ask_faces(copied, &n, faces.out()); }) == 0 && n > 0) first = faces.get()[0];
  return first;
}

// One split; a failure counts as no new face.
int Split(int face, int direction, double param) {
  int made = 0;
  // The split runs inside Quietly, so a refusal leaves made at 0. The face passed in keeps its tag
  // and stands for one part, the returned face for the other.
  Quietly([&] { return KernelCode([&] { return VX_FACE_split_at_param(face, direction, param, &made); }); });
  return made;
}

// Takes the point at the middle of the parameter box, not the centre of area: a box from (0, 0) to
// (6, 2) gives uv (3, 1).
bool CentrePoint(int face, double point[3]) {
  VX_UVBOX_s b{};
  if (KernelCode([&] { return VX_FACE_find_uvbox(face, &b); })) return false;
  const double uv[2] = {0.5 * (b.param[0] + b.param[2]), 0.5 * (b.param[1] + b.param[3])};
  return FACEPAIR_DEF_UVtoXYZ(face, uv, point) == 1;
}

}  // namespace

extern "C" {

// Fires a ray from face 1's first corner towards face 2's and answers true when it meets face 2
// somewhere other than the expected corner. hit then holds the first two values of the ray result;
// on false it stays at zero.
bool midsrf_periodic_pair_needs_split(int, midsrf_corners_t* corners1, midsrf_corners_t* corners2, int face1, int face2,
                                      double distance_tolerance, int, double hit[2]) {
  hit[0] = hit[1] = 0.0;
  const double k = pxsfac[0];
  double p1[3], p2[3], a[3], b[3], d[3];
  M::scale(corners1->row[0], k, p1);
  M::scale(corners2->row[0], k, p2);
  if (!Nearest(face1, p1, a, nullptr) || !Nearest(face2, p2, b, nullptr)) return false;
  M::difference(b, a, d);
  double length = 0;
  // Coinciding points give no direction to fire along, so no split is asked for.
  if (VEC3_unitize(d, 1e-10, &length, d) != 0 && length <= 1e-10) return false;
  int sheet = 0;
  if (KernelCode([&] { return VX_FACE_make_sheet_body(1, &face2, &sheet); }) || !sheet) return false;
  const Vorn::ScratchEntity held(sheet);
  double result[5] = {0, 0, 0, 0, 0};
  const int status = Vorn::Sheets::RequireDieModule()->AskRayHit(a, d, static_cast<tag_t>(sheet), 0, result);
  // Both 0 and -1 come with a usable result, as in DieRayHit; other codes end the test.
  if (status != 0 && status != -1) return false;
  // The hit point starts at result[2]. Dividing by k brings the gap back to the units of the
  // tolerance: with a tolerance of 0.01, a gap up to 0.05 still counts as the corner itself.
  if (M::distance(result + 2, b) / k <= 5 * distance_tolerance) return false;
  hit[0] = result[0];
  hit[1] = result[1];
  return true;
}

// Works on private copies throughout and leaves *sheet at 0 until the union is done, so 0 is the
// only sign of failure the caller gets.
void midsrf_cre_split_periodic_body(int version, int face1, int face2, double distance_tolerance,
                                    double angle_tolerance, const int periodic_in_v[2], int* sheet) {
  *sheet = 0;
  int copy1 = 0, copy2 = 0;
  const int f1 = PrivateFace(face1, &copy1), f2 = PrivateFace(face2, &copy2);
  // The guards are set up before the faces are tested, so a copy whose face could not be found is
  // still released.
  const Vorn::ScratchEntity held1(copy1), held2(copy2);
  if (!f1 || !f2) return;
  const int dir1 = periodic_in_v[0] ? VX_PARAM_direction_v_c : VX_PARAM_direction_u_c;
  const int dir2 = periodic_in_v[1] ? VX_PARAM_direction_v_c : VX_PARAM_direction_u_c;
  // Index of the periodic parameter in a box laid out as low u, low v, high u, high v; adding 2
  // gives its upper bound.
  const int p1 = periodic_in_v[0] ? 1 : 0, p2 = periodic_in_v[1] ? 1 : 0;
  VX_UVBOX_s b1{};
  if (KernelCode([&] { return VX_FACE_find_uvbox(f1, &b1); })) return;
  // One cut opens a closed face without dividing it, so this result is ignored; the second cut,
  // halfway round, has to yield a new face. A box from 0 to 6 is cut at 0 and at 3.
  Split(f1, dir1, b1.param[p1]);
  const int h1 = Split(f1, dir1, 0.5 * (b1.param[p1] + b1.param[p1 + 2]));
  if (!h1) return;
  // Face 2 split where face 1's box corner and centre project onto it.
  int surf1 = 0;
  if (KernelCode([&] { return VX_FACE_ask_surf(f1, &surf1); })) return;
  double at[2][3], near[3], uv[2];
  // The box dates from before the cuts, so these two points lie on face 1's first and second cut
  // lines, and face 2 is cut opposite them.
  const VX_UV_s corners[2] = {{b1.param[0], b1.param[1]},
                              {0.5 * (b1.param[0] + b1.param[2]), 0.5 * (b1.param[1] + b1.param[3])}};
  for (int c = 0; c < 2; ++c) {
    VX_VECTOR_s p{};
    if (KernelCode([&] { return VX_SURF_eval(surf1, corners[c], 0, 0, false, &p); })) return;
    at[c][0] = p.x;
    at[c][1] = p.y;
    at[c][2] = p.z;
  }
  if (!Nearest(f2, at[0], near, uv)) return;
  // Only the parameter along face 2's own periodic direction matters here, which may differ from
  // face 1's.
  Split(f2, dir2, uv[p2]);
  if (!Nearest(f2, at[1], near, uv)) return;
  const int h2 = Split(f2, dir2, uv[p2]);
  if (!h2) return;
  double c1[3], c2[3], c3[3];
  if (!CentrePoint(f1, c1) || !CentrePoint(f2, c2) || !CentrePoint(h2, c3)) return;
  // Face 1's first half takes the nearer half of face 2, and the other two are left for each
  // other. Squared distances 4 and 9 pair f1 with f2; a tie pairs f1 with h2.
  const bool straight = M::distance2(c2, c1) < M::distance2(c3, c1);
  const int pairs[2][2] = {{f1, straight ? f2 : h2}, {h1, straight ? h2 : f2}};
  int halves[2] = {0, 0};
  for (int k = 0; k < 2; ++k) {
    int s1 = 0, s2 = 0;
    KernelCode([&] { return VX_FACE_ask_surf(pairs[k][0], &s1); });
    KernelCode([&] { return VX_FACE_ask_surf(pairs[k][1], &s2); });
    midsrf_corners_t a{}, b{};
    midsrf_build_corner_arrays(pairs[k][0], s1, pairs[k][1], s2, &a, &b);
    int status = 0;
    halves[k] = midsrf_cre_sheet_guarded(version, 0, distance_tolerance, angle_tolerance, pairs[k][0], pairs[k][1],
                                         &a, &b, 3, &status);
    if (status) break;
  }
  // Half a mid sheet is no result: if either half is absent, the other is deleted too.
  if (!halves[0] || !halves[1]) {
    Vorn::DeleteScratchEntity(halves[0]);
    Vorn::DeleteScratchEntity(halves[1]);
    return;
  }
  VX_BODY_boolean_o_s options = VX_BODY_boolean_o_m;
  // The tolerance is scaled for the kernel, as the corner points are in
  // midsrf_periodic_pair_needs_split.
  options.tolerance = distance_tolerance * pxsfac[0];
  int n = 0;
  Vorn::KernelArray<int> bodies;
  if (KernelCode([&] { return VX_BODY_boolean_2(halves[0], 1, &halves[1], &options, &n, bodies.out(), nullptr); })) {
    Vorn::DeleteScratchEntity(halves[0]);
    Vorn::DeleteScratchEntity(halves[1]);
    return;
  }
  // Only the first body is handed out, so with three results the second and third are deleted.
  for (int i = 1; i < n; ++i) Vorn::DeleteScratchEntity(bodies.get()[i]);
  *sheet = n > 0 ? bodies.get()[0] : halves[0];
}

}  // extern "C"
