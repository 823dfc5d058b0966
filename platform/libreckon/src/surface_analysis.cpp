// Principal curvatures, principal and asymptotic directions of a surface
// point from its fundamental forms.

#include "reckon/surface_analysis.h"

#include <cmath>
#include <cstring>

#include "numerics/scale.h"
#include "reckon/projection.h"
#include "vxengine/vx.h"

namespace {

// The limit is compared with curvatures, so it is in one over length. A null array or a third
// entry that is not positive gives 1e-10.
double sa_threshold(const double* tols) { return tols && tols[2] > 0.0 ? tols[2] : 1e-10; }

// The 3D form of (du, dv) and both made unit by the 3D length; false when
// the direction is shorter than 1e-300.
bool sa_unit_direction(const EVM_surf_eval_data_s* s, double du, double dv, double d3[3], double uv[2]) {
  for (int i = 0; i < 3; ++i) d3[i] = du * s->du[i] + dv * s->dv[i];
  const double l = std::sqrt(d3[0] * d3[0] + d3[1] * d3[1] + d3[2] * d3[2]);
  if (!(l > 1e-300)) return false;
  for (int i = 0; i < 3; ++i) d3[i] /= l;
  // Dividing by the 3D length keeps uv mapped onto the unit d3: where du has length 2, (1, 0)
  // becomes (0.5, 0).
  uv[0] = du / l;
  uv[1] = dv / l;
  return true;
}

// Null direction of the 2x2 symmetric form [a b; b c], from its larger row.
void sa_null_direction(double a, double b, double c, double* du, double* dv) {
  // For a singular form the rows are parallel, so a vector perpendicular to one solves both; the
  // larger row suffers less from rounding. With a = 2, b = c = 0 the result is the v direction.
  if (std::hypot(a, b) >= std::hypot(b, c)) {
    *du = -b;
    *dv = a;
  } else {
    *du = -c;
    *dv = b;
  }
  // Both rows vanish, so every direction is a solution and u is taken.
  if (std::hypot(*du, *dv) < 1e-300) {
    *du = 1.0;
    *dv = 0.0;
  }
}

}  // namespace

extern "C" {

void EVM_init_surf_eval_data(EVM_surf_eval_data_s* record) {
  if (record) std::memset(record, 0, sizeof(*record));
}

// Solves for the curvatures from the fundamental forms, then finds a direction for each. Every
// pointer but tols is required. The outputs are reset first and failure stays 1 until the end, so
// a caller must read it before the rest.
void EVM_analyze_surf_locally_2(EVM_surf_eval_data_s* s, int request, const double* tols, int* kind,
                                double k[2], double d[6], double uv[4], int* failure) {
  (void)request;
  if (kind) *kind = EVM_POINT_FLAT;
  if (k) k[0] = k[1] = 0.0;
  if (d) std::memset(d, 0, 6 * sizeof(double));
  if (uv) std::memset(uv, 0, 4 * sizeof(double));
  if (failure) *failure = 1;
  if (!s || !kind || !k || !d || !uv || !failure) return;
  // The form coefficients are read back from the record's reserved slots, so the record is changed
  // by this call.
  if (EVM_eval_surf_complementary(1, 1, 0, 0, s) != 0) return;
  const double* r = s->reserved;
  const double E = r[EVM_SC_E], F = r[EVM_SC_F], G = r[EVM_SC_G];
  const double L = r[EVM_SC_L], M = r[EVM_SC_M], N = r[EVM_SC_N];
  const double W2 = E * G - F * F;
  // k^2 W2 - k (E N + G L - 2 F M) + (L N - M^2) = 0
  const double H = (E * N + G * L - 2.0 * F * M) / (2.0 * W2), K = (L * N - M * M) / W2;
  // H * H - K is the square of half the difference of the curvatures, so only rounding can make it
  // negative, as on a sphere where both are equal.
  const double disc = std::sqrt(std::fmax(H * H - K, 0.0));
  double ka = H + disc, kb = H - disc;
  // The curvature of larger size comes first: H = -1 and disc = 0.5 give -0.5 and -1.5, swapped to
  // k[0] = -1.5.
  if (std::fabs(kb) > std::fabs(ka)) std::swap(ka, kb);
  k[0] = ka;
  k[1] = kb;
  const double thr = sa_threshold(tols);
  const bool flat = std::fabs(ka) <= thr && std::fabs(kb) <= thr;
  // The relative term matters for strong curvature: at ka = 1000 the two may differ by 1e-6.
  const bool umbilic = !flat && std::fabs(ka - kb) <= std::fmax(thr, 1e-9 * std::fabs(ka));
  if (flat || umbilic) {
    *kind = flat ? EVM_POINT_FLAT : EVM_POINT_UMBILIC;
    // Every direction is principal here, so the parameter directions are reported; they need not
    // be perpendicular.
    sa_unit_direction(s, 1.0, 0.0, d, uv);
    sa_unit_direction(s, 0.0, 1.0, d + 3, uv + 2);
    *failure = 0;
    return;
  }
  // kb is the smaller in size and the point is not flat, so ka is above the limit and testing kb
  // is enough.
  if (std::fabs(kb) <= thr)
    *kind = EVM_POINT_PARABOLIC;
  else
    *kind = ka * kb > 0.0 ? EVM_POINT_ELLIPTIC : EVM_POINT_HYPERBOLIC;
  for (int i = 0; i < 2; ++i) {
    double du = 0.0, dv = 0.0;
    // A principal direction is a null direction of the second form minus k times the first. With E
    // = 4, G = 1, L = -2 and F = M = N = 0, k = -0.5 leaves only the last entry, 0.5, and gives
    // the u direction.
    sa_null_direction(L - k[i] * E, M - k[i] * F, N - k[i] * G, &du, &dv);
    if (!sa_unit_direction(s, du, dv, d + 3 * i, uv + 2 * i)) return;
  }
  *failure = 0;
}

// Ranges the point to the face, evaluates the surface there and passes the record on in part
// units. Status is 1 when no record could be filled, 2 when the analysis failed and 0 on success.
void EVM_analyze_surf_locally(int options_1, int options_2, int face, const double point[3], const double* tols,
                              int* kernel_face, EVM_surf_eval_data_s* record, int* kind, double k[2], double d[6],
                              double uv[4], int* status) {
  (void)options_1, (void)options_2;
  if (kernel_face) *kernel_face = 0;
  if (record) EVM_init_surf_eval_data(record);
  if (status) *status = 1;
  if (!point || !record || !status) return;
  int surf = 0;
  if (VX_FACE_ask_surf(face, &surf) != 0) return;
  const double to_kernel = pxsfac[0], to_part = pxsfac[1];
  VX_range_o_s options = VX_range_o_m;
  const VX_VECTOR_s p{point[0] * to_kernel, point[1] * to_kernel, point[2] * to_kernel};
  int result = 0;
  VX_range_1_r_s range{};
  if (VX_TOPOL_range_vector(face, &p, &options, &result, &range) != 0 || result != VX_range_result_found_c) return;
  VX_VECTOR_s r[6], n{};
  const VX_UV_s at{range.end.parameters[0], range.end.parameters[1]};
  if (VX_SURF_eval_with_normal(surf, at, 2, 2, true, r, &n) != 0) return;
  // Set once the foot is evaluated, so it stays set when the analysis then ends with status 2.
  if (kernel_face) *kernel_face = face;
  record->u = at.u;
  record->v = at.v;
  auto put = [to_part](const VX_VECTOR_s& x, double* o) {
    o[0] = x.x * to_part;
    o[1] = x.y * to_part;
    o[2] = x.z * to_part;
  };
  // The kernel array runs through u first: point, u, uu, v, uv, vv. Lengths are scaled but the
  // parameters are not, so the curvatures come out per part unit; the unit normal is copied as it
  // is.
  put(r[0], record->point);
  put(r[1], record->du);
  put(r[3], record->dv);
  put(r[2], record->duu);
  put(r[5], record->dvv);
  put(r[4], record->duv);
  record->normal[0] = n.x;
  record->normal[1] = n.y;
  record->normal[2] = n.z;
  int failure = 1;
  EVM_analyze_surf_locally_2(record, 12, tols, kind, k, d, uv, &failure);
  *status = failure ? 2 : 0;
}

// Finds the directions in which the normal curvature is zero. Only parabolic and hyperbolic points
// are taken: an elliptic one has no such direction and a flat one has no distinct pair. At a
// parabolic point both results lie on the same line.
int EVM_eval_surface_asymptotes(EVM_surf_eval_data_s* s, const double* tols, int kind, double first[3],
                                double second[3], double first_uv[2], double second_uv[2]) {
  (void)tols;
  if (!s || !first || !second || !first_uv || !second_uv) return 1;
  if (kind != EVM_POINT_PARABOLIC && kind != EVM_POINT_HYPERBOLIC) return 1;
  if (EVM_eval_surf_complementary(1, 1, 0, 0, s) != 0) return 1;
  const double L = s->reserved[EVM_SC_L], M = s->reserved[EVM_SC_M], N = s->reserved[EVM_SC_N];
  // L du^2 + 2 M du dv + N dv^2 = 0
  const double root = std::sqrt(std::fmax(M * M - L * N, 0.0));
  double a[2], b[2];
  // The larger of L and N becomes the fixed component, which keeps the vector away from zero. L =
  // 4, M = 0, N = -1 gives root = 2 and the directions (2, 4) and (-2, 4).
  if (std::fabs(L) >= std::fabs(N) && std::fabs(L) > 1e-300) {
    a[0] = -M + root, a[1] = L;
    b[0] = -M - root, b[1] = L;
  } else if (std::fabs(N) > 1e-300) {
    // The signs of root are swapped against the branch above so that first and second name the
    // same lines in both.
    a[0] = N, a[1] = -M - root;
    b[0] = N, b[1] = -M + root;
  } else {  // L = N = 0: the parameter lines
    a[0] = 1.0, a[1] = 0.0;
    b[0] = 0.0, b[1] = 1.0;
  }
  if (!sa_unit_direction(s, a[0], a[1], first, first_uv)) return 1;
  if (!sa_unit_direction(s, b[0], b[1], second, second_uv)) return 1;
  return 0;
}

}  // extern "C"
