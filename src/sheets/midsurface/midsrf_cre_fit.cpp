// The general mid sheet of a face pair: the analytic sheet, the
// constant-offset sheet, or a bicubic B-surface fitted through the mean of
// the two faces over the unit square.

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "document/env.h"
#include "docshape/refit_bsurface.h"
#include "docutil/bsurface.h"
#include "featureapp/refit_surface.h"
#include "foundry/error_kit.h"
#include "foundry/memory.h"
#include "foundry/owned.h"
#include "ledger/ki.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/bcurve_ops.h"
#include "reckon/bsurface_checks.h"
#include "reckon/bsurface_ops.h"
#include "sheets/midsurface/facepair_def_utils.h"
#include "sheets/midsurface/midsrf_analytic.h"
#include "sheets/midsurface/midsrf_fit.h"
#include "sheets/midsurface/midsrf_offset_sheet.h"
#include "sheets/midsurface/midsrf_patches.h"
#include "vxengine/vx.h"
#include "vxengine/vx_check.h"
#include "vxengine/vx_face_split.h"
#include "vxengine/vx_owners.h"

namespace M = Vorn::Math;
using Vorn::Error::KernelCode;

namespace {

// Makes one mid sheet for a pair of faces, trying cheap exact forms before an approximation.
// MIDSRF_cre_body gathers the corner arrays, then runs midsrf_cre_sheet through its guarded
// wrapper, first without the fit, then, after a possible split of periodic faces, with it. The fit
// samples both faces through midsrf_evaluate, joins the resulting patches into a bicubic B-surface
// and makes a sheet of that. Sheets made by midsrf_cre_sheet must pass a body check, and a faulty
// one is deleted before the next way is tried. Version thresholds switch several of the steps.
constexpr int kPeriodicToken = 13701;

// Runs the body under a policy that passes no error on and reports none. Both callers ignore the
// return value, so the outcome has to travel through variables that the body captures by
// reference.
template <class Body>
int Quietly(Body&& body) {
  return Vorn::Error::report_and_continue(__FILE__, __LINE__, std::forward<Body>(body),
                                          Vorn::Error::CatchPolicy{Vorn::Error::passes_nothing,
                                                                   Vorn::Error::reports_none});
}

// A check that cannot run counts as unsound, just like one that finds faults. Capping the list at
// 10 is enough, because only zero faults passes.
bool Sound(int body) {
  VX_TOPOL_check_o_s options = VX_TOPOL_check_o_m;
  options.max_faults = 10;
  int n = 0;
  Vorn::KernelArray<VX_check_fault_s> faults;
  return KernelCode([&] { return VX_BODY_check(body, &options, &n, faults.out()); }) == 0 && n == 0;
}

// The sheet when it checks sound; a faulty one is deleted.
int Checked(int sheet) {
  // A zero sheet goes through as zero, so callers can test the result of a maker that made nothing
  // and simply fall through to the next way.
  if (sheet && !Sound(sheet)) {
    KI_delent(sheet);
    return 0;
  }
  return sheet;
}

// On failure the two flags stay as they were, so callers set them to false beforehand.
bool Periodic(int surface, bool* u, bool* v) {
  VX_PARAM_sf_s p[2] = {};
  if (KernelCode([&] { return VX_SURF_ask_params(surface, p); })) return false;
  *u = p[0].periodic != VX_PARAM_periodic_no_c;
  *v = p[1].periodic != VX_PARAM_periodic_no_c;
  return true;
}

// Spans passing through the centre row on a periodic surface.
void Unwrap(int surface, const midsrf_corners_t* c, double* du, double* dv) {
  double ranges[4];
  int ut = 0, vt = 0;
  if (KI_ensupa(surface, ranges, &ut, &vt)) return;
  const int lists[2] = {ut, vt};
  double* spans[2] = {du, dv};
  for (int d = 0; d < 2; ++d) {
    int at = 0;
    // The list is searched before it is deleted, and deleted before the loop can skip ahead, so
    // neither outcome leaves it behind.
    const bool periodic = lists[d] && KI_srchil(lists[d], kPeriodicToken, &at) == 0 && at > 0;
    if (lists[d]) KI_delist(lists[d]);
    if (!periodic) continue;
    // Columns 3 and 4 of a corner row hold u and v. If the centre is not between start and end,
    // the span has to go the other way round. With period 6, start 1, end 5 and centre 0, the span
    // 4 becomes -2, and half of it leads from 1 to 0.
    const double period = ranges[2 * d + 1] - ranges[2 * d];
    const double start = c->row[0][3 + d], end = c->row[2][3 + d], centre = c->row[4][3 + d];
    if (*spans[d] > 0 && (centre < start || centre > end))
      *spans[d] -= period;
    else if (*spans[d] <= 0 && (centre < end || centre > start))
      *spans[d] += period;
  }
}

// The surface of the mean of the two faces over the unit square.
BSURF_DATA* FitMean(midsrf_eval_data_t* data, double distance, double angle, int* status) {
  *status = 0;
  const double box[4] = {0, 1, 0, 1}, tol[2] = {distance, angle};
  int q = 1, nu = 0, nv = 0;
  double *us = nullptr, *vs = nullptr;
  HPATCH* patches = nullptr;
  // us, vs and patches are allocated by this call. When patches exist, all three pass to
  // midsrf_bsurface_of_patches, which frees them.
  midsrf_h7101(data, midsrf_evaluate, box, tol, &q, &nu, &us, &nv, &vs, &patches);
  if (!patches) {
    *status = 3;
    return nullptr;
  }
  return midsrf_bsurface_of_patches(q, nu, us, nv, vs, patches, status);
}

// A sheet of the B-surface with its planar faces made planes.
int SheetOf(const BSURF_DATA* bs, int* warning) {
  int made_status = 0;
  const int sheet = pxbsby_a(bs, 0, 0, warning, &made_status);
  if (sheet) {
    int changed = 0;
    // The result is ignored on purpose of the flow: a sheet that cannot be simplified is still
    // returned as it is.
    KernelCode([&] { return VX_BODY_simplify_geom(sheet, nullptr, &changed); });
  }
  return sheet;
}

}  // namespace

extern "C" {

// From 32768 up the answer is false and up to 4096 it is true. In between, the environment
// variable decides. It is read once and cached, so a later change in the same process has no
// effect, and a value that atoi reads as 0, such as a word, counts as off.
bool FACEPAIR_DEF_zero_tolerant_midplanes(int version) {
  if (version >= 32768) return false;
  if (version <= 4096) return true;
  static int cached = 0;  // 0 unread, 1 off, 2 on
  if (!cached) {
    const char* value = ENV_translate_variable("WBMI_FORCE_ZERO_TOLERANT_MIDPLANES");
    cached = value && std::atoi(value) != 0 ? 2 : 1;
  }
  return cached == 2;
}

// Gives the mean of the two faces at (s, t) in the unit square. In result, 0 to 2 hold the point,
// 3 to 5 the s derivative, 6 to 8 the t derivative, 9 to 11 the unit normal under flag 4, and 15
// to 17 the mixed derivative under flag 16. Slots 12 to 14 are not written.
void midsrf_evaluate(void* record, int flags, double st[2], double* result) {
  const auto* d = static_cast<const midsrf_eval_data_t*>(record);
  const double s = st[0], t = st[1];
  const double u1 = d->u1_0 + s * d->du1, v1 = d->v1_0 + t * d->dv1;
  // On a transposed pair the second face's u follows t and its v follows s, so that both faces are
  // sampled at matching places.
  const double u2 = d->transposed ? d->u2_0 + t * d->du2 : d->u2_0 + s * d->du2;
  const double v2 = d->transposed ? d->v2_0 + s * d->dv2 : d->v2_0 + t * d->dv2;
  // The normal and the mixed derivative need both first derivatives, so flags 4 and 16 switch both
  // on.
  const bool both = flags & (4 | 16);
  const int n_u = both || (flags & 1) ? 1 : 0, n_v = both || (flags & 2) ? 1 : 0;
  // Point, then derivatives in the kernel's order (iv (n_u + 1) + iu).
  double a[12] = {}, b[12] = {};
  KI_enpops(d->surface1, u1, v1, n_u, n_v, 0, a);
  KI_enpops(d->surface2, u2, v2, n_u, n_v, 0, b);
  // Half for the mean, combined with the division that takes kernel lengths back to part units.
  const double k = 0.5 / pxsfac[0];
  const double* a_u = a + 3;
  // The offsets move with n_u. With u derivatives present the v derivative starts at 6 and the
  // mixed one at 9, but without them v starts at 3. The entries read from a_u are then not u
  // derivatives, and the n_u test below discards them.
  const double* a_v = a + 3 * (n_u + 1);
  const double* a_uv = a + 3 * (n_u + 2);
  const double* b_u = b + 3;
  const double* b_v = b + 3 * (n_u + 1);
  const double* b_uv = b + 3 * (n_u + 2);
  for (int i = 0; i < 3; ++i) {
    result[i] = k * (a[i] + b[i]);
    // The chain rule scales each surface derivative by its span. On a transposed pair s moves v2,
    // so the s derivative uses dv2 and the v derivative. The mixed term needs no such case, since
    // both orders give the product du2 * dv2.
    const double d2s = d->transposed ? d->dv2 * b_v[i] : d->du2 * b_u[i];
    const double d2t = d->transposed ? d->du2 * b_u[i] : d->dv2 * b_v[i];
    result[3 + i] = n_u ? k * (d->du1 * a_u[i] + d2s) : 0.0;
    result[6 + i] = n_v ? k * (d->dv1 * a_v[i] + d2t) : 0.0;
    if (flags & 16) result[15 + i] = k * (d->du1 * d->dv1 * a_uv[i] + d->du2 * d->dv2 * b_uv[i]);
  }
  if (flags & 4) {
    double n[3];
    M::cross(result + 3, result + 6, n);
    M::unit(n, 1e-300, n);
    M::copy(n, result + 9);
  }
}

// Joins nu by nv cubic patches into one B-surface. It takes over us, vs and patches and frees
// them, so the caller must not touch them afterwards. With a surface returned, status is 0 for q =
// 1, 1 for q = 0 and 2 for other values, so a nonzero status does not imply a null result.
BSURF_DATA* midsrf_bsurface_of_patches(int q, int nu, double* us, int nv, double* vs, HPATCH* patches, int* status) {
  // Double interior knots leave two poles per patch plus one at either end. Three patches give 8
  // poles and, with order 4, the 12 knots allocated below.
  const int pu = 2 * nu + 2, pv = 2 * nv + 2;
  auto knots = [](int n, const double* p, const char* label) {
    auto* k = static_cast<double*>(evallo(static_cast<size_t>(2 * n + 6) * sizeof(double), label));
    int at = 0;
    for (int r = 0; r < 4; ++r) k[at++] = 0.0;
    for (int b = 1; b < n; ++b) {
      // Breaks are rescaled to 0..1 and entered twice, which lets a cubic keep a continuous first
      // derivative across the joint.
      const double x = (p[b] - p[0]) / (p[n] - p[0]);
      k[at++] = x;
      k[at++] = x;
    }
    for (int r = 0; r < 4; ++r) k[at++] = 1.0;
    return k;
  };
  double* ku = knots(nu, us, "midsrf_em4355:1");
  double* kv = knots(nv, vs, "midsrf_em4355:2");
  // One row of u poles per v pole: the maker frees each row once copied.
  auto** rows = static_cast<double**>(evallo(static_cast<size_t>(pv) * sizeof(double*), "midsrf_em4355:3"));
  for (int j = 0; j < pv; ++j)
    rows[j] = static_cast<double*>(evallo(static_cast<size_t>(4 * pu) * sizeof(double), "midsrf_em4355:4"));
  // Pole index I of a direction with n patches: patch and Bezier point.
  auto which = [](int index, int n, int* patch, int* point) {
    // Leaves out the Bezier points shared at interior joints, since the double knots imply them.
    // With n = 3, index 0 is patch 0 point 0, indices 1 and 2 are its points 1 and 2, index 3 is
    // patch 1 point 1, and index 7 is patch 2 point 3.
    if (index == 0) {
      *patch = 0;
      *point = 0;
    } else if (index == 2 * n + 1) {
      *patch = n - 1;
      *point = 3;
    } else {
      *patch = (index - 1) / 2;
      *point = 1 + (index - 1) % 2;
    }
  };
  for (int j = 0; j < pv; ++j)
    for (int i = 0; i < pu; ++i) {
      int pi = 0, qi = 0, pj = 0, qj = 0;
      which(i, nu, &pi, &qi);
      which(j, nv, &pj, &qj);
      double bez[4][4][3];
      // Patches are stored with u running fastest, while the Bezier net is indexed v first. The
      // conversion is repeated for every pole, and one point of the net is kept.
      h7109(1, 1, &patches[pj * nu + pi].corner[0][0], bez);
      double* out = rows[j] + 4 * i;
      for (int k = 0; k < 3; ++k) out[k] = bez[qj][qi][k];
      // A pole has four values, and the weight of 1 makes the surface non-rational.
      out[3] = 1.0;
    }
  SM_free(us);
  SM_free(vs);
  SM_free(patches);
  double to_part = 0, to_kernel = 0;
  pxsfac_read_kvwb(&to_part, &to_kernel);
  int closed_u = 0, closed_v = 0;
  k4306c(pu, pv, rows, 1e-7 * to_part, &closed_u, &closed_v);
  const int n_ku = pu + 4, n_kv = pv + 4;
  // On a closed direction the end knots move out by the span from the opposite end, as periodic
  // knots need. Breaks 0, 0.25 and 1 turn the last knot into 1.25 and the first into -0.75.
  if (closed_u) {
    ku[n_ku - 1] += ku[4] - ku[3];
    ku[0] -= ku[n_ku - 4] - ku[n_ku - 5];
  }
  if (closed_v) {
    kv[n_kv - 1] += kv[4] - kv[3];
    kv[0] -= kv[n_kv - 4] - kv[n_kv - 5];
  }
  const int header[6] = {pu, pv, 4, 4, closed_u, closed_v};
  BSURF_DATA* bs = ev43p0(header, ku, kv, rows);
  // When no surface is made the knots and rows still belong here and are freed one by one. After
  // this point ev4350 on the surface does that work.
  if (!bs) {
    SM_free(ku);
    SM_free(kv);
    for (int j = 0; j < pv; ++j) SM_free(rows[j]);
    SM_free(rows);
    *status = -1;
    return nullptr;
  }
  if (kc43fx(bs) == -1) {
    ev4350(bs);
    *status = -1;
    return nullptr;
  }
  int degenerate = 0, whole = 0;
  kc43dg(bs, 1e-8 * 10 * to_part, &degenerate, &whole);
  // The values 0, 1 and 10 get through this test, while 2 to 9 and anything above 10 reject the
  // surface with status 2.
  if (degenerate > 10 || (degenerate >= 2 && degenerate <= 9)) {
    ev4350(bs);
    *status = 2;
    return nullptr;
  }
  if (whole == -1) {
    ev4350(bs);
    *status = -1;
    return nullptr;
  }
  *status = q == 1 ? 0 : q == 0 ? 1 : 2;
  return bs;
}

// Tries the analytic sheet, then the constant-offset sheet, then the fit. Mode 2 skips the
// analytic step and mode 1 stops before the fit. A sheet can come back together with a nonzero
// status, so callers must look at the sheet itself to see whether one was made.
int midsrf_cre_sheet(int version, int mode, int face1, int face2, int periodic_indicator, midsrf_corners_t* corners1,
                     midsrf_corners_t* corners2, const double tolerances[2], int* status) {
  *status = 0;
  int surface1 = 0, surface2 = 0, sense = 0;
  if (KI_idsoff(face1, &surface1, &sense) || KI_idsoff(face2, &surface2, &sense)) {
    *status = 3;
    return 0;
  }
  if (mode != 2) {
    int sheet = midsrf_cre_pln(surface1, surface2, corners1, corners2);
    if (!sheet) sheet = midsrf_cre_cyl(surface1, surface2, corners1, corners2);
    if (Checked(sheet)) return sheet;
  }
  if (!FACEPAIR_DEF_zero_tolerant_midplanes(version)) {
    double half = 0.0;
    bool offset = FACEPAIR_DEF_are_faces_constant_offset(face1, 1, &face2, 0.1, &half);
    bool u1 = false, v1 = false, u2 = false, v2 = false;
    Periodic(surface1, &u1, &v1);
    Periodic(surface2, &u2, &v2);
    // Periodic faces get a second try with the looser value 0.25. Periodicity of the second
    // surface counts only above version 16384, so older versions keep their results.
    if (!offset && ((u1 || v1) || (version > 16384 && (u2 || v2))))
      offset = FACEPAIR_DEF_are_faces_constant_offset(face1, 1, &face2, 0.25, &half);
    int sheet = 0;
    if (offset && FACEPAIR_DEF_create_offset_sheet(face1, -half, &sheet) && Checked(sheet)) return sheet;
  }
  if (mode == 1) {
    *status = 3;
    return 0;
  }
  midsrf_eval_data_t data{};
  data.surface1 = surface1;
  data.surface2 = surface2;
  // Row 0 and row 2 are opposite corners, so their differences give signed spans that take s and t
  // from 0 to 1 across the face.
  data.du1 = corners1->row[2][3] - corners1->row[0][3];
  data.dv1 = corners1->row[2][4] - corners1->row[0][4];
  data.u1_0 = corners1->row[0][3];
  data.v1_0 = corners1->row[0][4];
  data.du2 = corners2->row[2][3] - corners2->row[0][3];
  data.dv2 = corners2->row[2][4] - corners2->row[0][4];
  data.u2_0 = corners2->row[0][3];
  data.v2_0 = corners2->row[0][4];
  if (periodic_indicator == 4) {
    Unwrap(surface1, corners1, &data.du1, &data.dv1);
    Unwrap(surface2, corners2, &data.du2, &data.dv2);
  }
  // The step from row 0 to row 1 follows one edge. If it runs mainly along u on one face and along
  // v on the other, the pair is transposed. Steps of (1, 0) and (0, 1) give 1.
  const double e1u = std::fabs(corners1->row[1][3] - corners1->row[0][3]);
  const double e1v = std::fabs(corners1->row[1][4] - corners1->row[0][4]);
  const double e2u = std::fabs(corners2->row[1][3] - corners2->row[0][3]);
  const double e2v = std::fabs(corners2->row[1][4] - corners2->row[0][4]);
  data.transposed = e1u > e1v ? (e2v < e2u ? 0 : 1) : (e2u < e2v ? 0 : 1);
  double distance = tolerances[0], angle = tolerances[1];
  if (distance <= 0) {
    // Without a given tolerance, one percent of the smaller corner gap is used, held between 1e-6
    // and 0.01. A gap of 0.5 gives 0.005 and a gap of 4 gives 0.01.
    const double g = std::min(M::distance(corners2->row[0], corners1->row[0]),
                              M::distance(corners2->row[2], corners1->row[2]));
    distance = std::clamp(0.01 * g, 1e-6, 0.01);
  }
  if (angle <= 0) angle = 0.1;
  // These versions replace even a given angle with a full turn, so in effect the distance alone
  // steers the fit.
  if (version > 16384) {
    distance = std::max(distance, 1e-4);
    angle = 2 * 3.14159265358979323846;
  }
  // The fitted surfaces are held until the sheet is made: a failure that
  // passes frees them.
  const Vorn::Owned<BSURF_DATA, ev4350> bs(FitMean(&data, distance, angle, status));
  if (!bs.get()) {
    // A null surface must not leave with status 0, because the guarded wrapper and its callers
    // would have no reason to go with the missing sheet.
    if (*status == 0) *status = 3;
    return 0;
  }
  int warning = 0;
  int sheet = SheetOf(bs.get(), &warning);
  if (sheet && !Sound(sheet)) {
    KI_delent(sheet);
    sheet = 0;
    // Later versions refit the surface on uniform knots once.
    Vorn::Owned<BSURF_DATA, ev4350> refitted;
    if (version > 16384) {
      REFIT_CORE_data_t* core = nullptr;
      REFITSRF_init_api_data(0, &core);
      if (core) {
        core->version = version;
        core->tolerance = 0.001;
      }
      const BSURF_DATA* b = bs.get();
      // Order less one is the degree, and poles less order plus one is the number of spans on
      // simple knots. Order 4 with 8 poles gives degree 3 and 5 spans.
      MODIFYSRF_6_create_bsrf(b, b->order_u - 1, b->order_v - 1, b->num_poles_u - b->order_u + 1,
                              b->num_poles_v - b->order_v + 1, core, refitted.out());
      REFITSRF_init_api_data(1, &core);
    }
    if (refitted.get()) {
      sheet = SheetOf(refitted.get(), &warning);
      if (sheet && !Sound(sheet)) {
        KI_delent(sheet);
        sheet = 0;
      }
    }
    // Status 4 marks a fitted sheet that failed its check and was not replaced by a sound refit. A
    // fit that produced no sheet at all skips this block and ends with 3.
    if (!sheet) {
      *status = 4;
      return 0;
    }
  }
  // A warning sets status 3 but does not withdraw the sheet, so both reach the caller.
  if (!sheet || warning) *status = 3;
  return sheet;
}

int midsrf_cre_sheet_guarded(int version, int mode, double distance_tolerance, double angle_tolerance, int face1,
                             int face2, midsrf_corners_t* corners1, midsrf_corners_t* corners2,
                             int periodic_indicator, int* status) {
  // Both are captured by reference and start at 0. If an error cuts the attempt short before it
  // sets a status, they are still 0 and the status becomes 3.
  int sheet = 0, attempt = 0;
  const double tolerances[2] = {distance_tolerance, angle_tolerance};
  Quietly([&] {
    sheet = midsrf_cre_sheet(version, mode, face1, face2, periodic_indicator, corners1, corners2, tolerances,
                             &attempt);
    return 0;
  });
  *status = sheet || attempt ? attempt : 3;
  return sheet;
}

// Leaves *sheet at 0 when the surfaces, their periodicity or the corner arrays cannot be had. The
// status of the attempts stays inside, so a zero sheet is the sole sign of failure.
void MIDSRF_cre_body(int version, int mode, double distance_tolerance, double angle_tolerance, int face1, int face2,
                     int* sheet) {
  *sheet = 0;
  int surface1 = 0, surface2 = 0;
  bool p[4] = {false, false, false, false};
  if (KernelCode([&] { return VX_FACE_ask_surf(face1, &surface1); }) ||
      KernelCode([&] { return VX_FACE_ask_surf(face2, &surface2); }) || !Periodic(surface1, &p[0], &p[1]) ||
      !Periodic(surface2, &p[2], &p[3]))
    return;
  // The value 4 is what makes midsrf_cre_sheet unwrap the parameter spans, and one periodic
  // direction on either face is enough.
  const int indicator = p[0] || p[1] || p[2] || p[3] ? 4 : 3;
  midsrf_corners_t c1{}, c2{};
  if (midsrf_build_corner_arrays(face1, surface1, face2, surface2, &c1, &c2)) return;
  int status = 3;
  if (mode != 2) {
    *sheet = midsrf_cre_sheet_guarded(version, 1, distance_tolerance, angle_tolerance, face1, face2, &c1, &c2,
                                      indicator, &status);
    if (*sheet) return;
  }
  // Faces each periodic in exactly one direction: two halves united. A
  // failure here (a missing die module too) leaves it to the fit.
  if (p[0] != p[1] && p[2] != p[3]) {
    // Since exactly one direction per face is periodic, a single flag tells which: 1 for v, 0 for
    // u.
    const int in_v[2] = {p[1] ? 1 : 0, p[3] ? 1 : 0};
    Quietly([&] {
      double hit[2];
      if (midsrf_periodic_pair_needs_split(version, &c1, &c2, face1, face2, distance_tolerance, in_v[1], hit))
        midsrf_cre_split_periodic_body(version, face1, face2, distance_tolerance, angle_tolerance, in_v, sheet);
      return 0;
    });
    if (*sheet) return;
  }
  *sheet = midsrf_cre_sheet_guarded(version, 2, distance_tolerance, angle_tolerance, face1, face2, &c1, &c2,
                                    indicator, &status);
}

}  // extern "C"
