// The single-surface law extension: the ruled shortcut for a constant
// length at 0 or 180 degrees, else the evaluator's extension makers, then the
// trim to the law range and the symmetric mirror.

#include <cmath>
#include <vector>

#include "docutil/opcs.h"
#include "docutil/ruled_sheet.h"
#include "foundry/memory.h"
#include "laws/modl_law_rd_ini.h"
#include "numerics/vec3.h"
#include "reckon/bcurve.h"
#include "reckon/bcurve_ops.h"
#include "reckon/bsurface_ops.h"
#include "reckon/curve.h"
#include "reckon/law_extension.h"
#include "shapes/dirr.h"
#include "surfaces/section/secsrf.h"
#include "surfaces/section/secsrf_data.h"
#include "surfaces/section/secsrf_internal.h"
#include "surfaces/section/secsrf_law_ext.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace secsrf {

// Makes one extension surface from a base curve and its length and angle laws.
// SECSRF_mk_law_ext_bs_of unpacks the data record and calls SECSRF_mk_law_ext_bs, which cleans the
// base, adds knots at the laws' breaks, and then tries a plain ruled surface before turning to the
// evaluator. The result is trimmed first and mirrored second, and the status is mapped to the
// section codes last. The evaluator reads a smart setting and a face list that live outside the
// call, so both are set just before it and put back just after.
constexpr double kConstant = 1e-7;

// The record goes with its holder, so early returns need no cleanup, but a pointer borrowed from
// record must not outlive the holder.
Curve::~Curve() { evcrvf(record); }

// The argument is evaluated before the old record is freed, so a new curve may be made from the
// one held. Passing the held record itself would leave a freed pointer behind.
void Curve::reset(OZ_CURVE_struct_s* c) {
  evcrvf(record);
  record = c;
}

// Tries the law's curve first and its value box second. On false, *value is left untouched; id 0,
// meaning no law, is false too.
bool ConstantLaw(int id, double* value) {
  if (!id) return false;
  int error = 0;
  // A law curve whose poles all hold one value is that value; its box would
  // only sample it (17 evaluations a span).
  const double tolerances[2] = {0, 0};
  // The holder frees the law curve on each way out, so the value must be read from the poles
  // before the return.
  const Vorn::CurveRecord law(MODL_law_get_law_cv(id, 1, tolerances, &error));
  if (error == 0 && law) {
    const auto* bc = static_cast<const BCURVE_DATA*>(law->data);
    bool same = bc && bc->num_poles > 0;
    // Values are compared after division by the weight, and exactly: a pole of 6 with weight 2
    // equals a pole of 3 with weight 1, both being 3. A weight of zero or less ends the test and
    // leaves the answer to the box.
    for (int i = 0; same && i < bc->num_poles; ++i) {
      const double* h = bc->poles + 4 * i;
      same = h[3] > 0.0 && h[0] / h[3] == bc->poles[0] / bc->poles[3];
    }
    if (same) {
      *value = bc->poles[0] / bc->poles[3];
      return true;
    }
  }
  double box[2] = {0, 0};
  error = 0;
  MODL_law_f_val_box(id, box, &error);
  // A spread below 1e-7 counts as constant and its lower end is taken as the value; a box that
  // fails makes the law not constant.
  if (error != 0 || std::fabs(box[1] - box[0]) >= kConstant) return false;
  *value = box[0];
  return true;
}

// Moves the poles of a fresh B-curve and wraps them in a new record, which the caller owns. Null
// means the curve could not be turned into a B-curve.
OZ_CURVE_struct_s* Translated(const OZ_CURVE_struct_s* curve, const double by[3]) {
  int error = 0;
  BCURVE_DATA* data = em0960(curve, 1, &error);
  if (!data) return nullptr;
  for (int i = 0; i < data->num_poles; ++i) {
    double* h = data->poles + 4 * i;
    // Poles are stored multiplied by their weight, so the shift must be too. With weight 2, x = 1
    // is stored as 2; a shift of 3 makes it 2 + 2 * 3 = 8, which reads back as 4.
    for (int k = 0; k < 3; ++k) h[k] += h[3] * by[k];
  }
  return ev09p1(data);
}

// Gives back a new curve, or null when the cleaning fails or yields several curves; callers then
// go on with the curve they had.
OZ_CURVE_struct_s* CleanBaseCurve(const OZ_CURVE_struct_s* curve, int version, double distance, double angle) {
  int error = 0;
  BCURVE_DATA* data = em0960(curve, 1, &error);
  if (!data) return nullptr;
  OPCS_data options;
  OPCS_init_optimize_option(&options);
  options.version = version;
  const double tolerances[3] = {distance, angle, distance};
  int n = 0;
  BCURVE_DATA** out = nullptr;
  const int failed = OPCS_make_clean_cvdata_set(1, &data, &options, tolerances, &n, &out);
  ev0952(data);
  OZ_CURVE_struct_s* clean = nullptr;
  // A single good result passes into the record. Otherwise each piece is freed here, since a base
  // split into several curves cannot stand in for one.
  for (int i = 0; i < n; ++i) {
    if (failed == 0 && n == 1) clean = ev09p1(out[i]);
    else ev0952(out[i]);
  }
  SM_free(out);
  return clean;
}

}  // namespace secsrf

namespace {

using secsrf::ConstantLaw;
using secsrf::Curve;
using secsrf::Translated;
using secsrf::kConstant;

// The surface over [u0, u1] in u, every column of poles cut alike.
BSURF_DATA* TrimU(const BSURF_DATA* bs, double u0, double u1) {
  // Poles run fastest in v: pole (i, j) starts at 4 * (i * nv + j), so with nv = 2 pole (3, 1)
  // starts at 28. A column is one j taken over the whole of u.
  const int nu = bs->num_poles_u, nv = bs->num_poles_v, ku = bs->order_u;
  std::vector<BCURVE_DATA*> columns;
  BSURF_DATA* out = nullptr;
  for (int j = 0; j < nv; ++j) {
    // The new curve takes over both arrays when it is made, so they are freed here just when
    // BCEV_from_nurb gives null.
    auto* knots = static_cast<double*>(SM_alloc(sizeof(double) * (nu + ku)));
    auto* poles = static_cast<double*>(SM_alloc(sizeof(double) * 4 * nu));
    for (int i = 0; i < nu + ku; ++i) knots[i] = bs->knots_u[i];
    for (int i = 0; i < nu; ++i)
      for (int k = 0; k < 4; ++k) poles[4 * i + k] = bs->poles[4 * (i * nv + j) + k];
    BCURVE_DATA* column = BCEV_from_nurb(ku, nu, knots, poles);
    if (!column) {
      SM_free(knots);
      SM_free(poles);
      break;
    }
    BCURVE_DATA* piece = em0941(column, u0, u1);
    ev0952(column);
    if (!piece) break;
    columns.push_back(piece);
  }
  // A column that failed left the loop early, so a short count means no surface. The u knots can
  // come from column 0 because the columns share their knots and are cut at the same two values.
  if (static_cast<int>(columns.size()) == nv && nv > 0) {
    const int mu = columns[0]->num_poles;
    auto* knots_u = static_cast<double*>(SM_alloc(sizeof(double) * (mu + ku)));
    auto* knots_v = static_cast<double*>(SM_alloc(sizeof(double) * (nv + bs->order_v)));
    auto* poles = static_cast<double*>(SM_alloc(sizeof(double) * 4 * mu * nv));
    for (int i = 0; i < mu + ku; ++i) knots_u[i] = columns[0]->knots[i];
    for (int i = 0; i < nv + bs->order_v; ++i) knots_v[i] = bs->knots_v[i];
    for (int i = 0; i < mu; ++i)
      for (int j = 0; j < nv; ++j)
        for (int k = 0; k < 4; ++k) poles[4 * (i * nv + j) + k] = columns[j]->poles[4 * i + k];
    // As with the columns, the arrays belong to the surface once it exists and are freed here if
    // it does not.
    out = BSEV_from_nurb(ku, bs->order_v, mu, nv, knots_u, knots_v, poles);
    if (!out) {
      SM_free(knots_u);
      SM_free(knots_v);
      SM_free(poles);
    }
  }
  // The pieces are freed on success as well, because their poles have been copied into the
  // surface.
  for (BCURVE_DATA* c : columns) ev0952(c);
  return out;
}

// The surface trimmed to the law range where the range stops short of the
// curve's ends by more than 1e-4: the curve's points there projected onto it.
BSURF_DATA* TrimToLawRange(BSURF_DATA* bs, const OZ_CURVE_struct_s* curve, const double range[2], bool second) {
  // Returns either bs itself or a new surface with bs already freed, so the caller must go on with
  // the returned pointer alone.
  double limits[2] = {0, 1};
  evcrvp(curve, limits);
  double u[2] = {0.0, 1.0};
  bool found = false;
  SURF* record = nullptr;
  {
    // A record over the data's own box, the data left with the caller.
    record = static_cast<SURF*>(SM_alloc(sizeof(SURF)));
    *record = SURF{SURF_BSURF, bs, {bs->knots_u[bs->order_u - 1], bs->knots_u[bs->num_poles_u]},
                   {bs->knots_v[bs->order_v - 1], bs->knots_v[bs->num_poles_v]}, {1, 1}, {0, 0}, 0};
  }
  for (int end = 0; end < 2; ++end) {
    // The range is a fraction of the curve's parameters: on a curve from 2 to 6, an end of 0.75
    // gives t = 5, which is 1 short of the end and so is trimmed.
    const double t = limits[0] + range[end] * (limits[1] - limits[0]);
    if (std::fabs(t - limits[end]) <= 1e-4) continue;
    double p[3];
    if (evcrve(curve, 0, t, p) != 0) continue;
    // The search starts at v = 0.5 when there is a second length, since the base then lies between
    // the two sides; without one the base is the v = 0 side.
    double uv[2] = {range[end], second ? 0.5 : 0.0}, foot[3];
    int status = -1;
    if (em0158(record, p, uv, foot, nullptr, nullptr, &status) == 0 && status == 1) {
      u[end] = uv[0];
      found = true;
    }
  }
  // This frees the wrapper alone; the surface data inside still belongs to the caller.
  SM_free(record);
  // No foot found, or feet in the wrong order, leaves the surface whole. So does a failed cut
  // below, and for that reason bs is freed after the cut and not before.
  if (!found || !(u[1] > u[0])) return bs;
  BSURF_DATA* trimmed = TrimU(bs, u[0], u[1]);
  if (!trimmed) return bs;
  ev4350(bs);
  return trimmed;
}

// Row 0 (the near side) mirrored through row 1's base: 2 P0 - P1, weights kept.
void MirrorNearSide(BSURF_DATA* bs) {
  // The pole offsets below hold for two rows in v; a surface with more rows is left as it is.
  if (bs->num_poles_v != 2) return;
  for (int i = 0; i < bs->num_poles_u; ++i) {
    double* p0 = bs->poles + 4 * (2 * i);
    const double* p1 = bs->poles + 4 * (2 * i + 1);
    for (int k = 0; k < 3; ++k) {
      // Both points are taken out of their own weights before they are combined. A base at 10 with
      // weight 2 and a far side at 13 give 2 * 10 - 13 = 7, stored as 14.
      const double a = p0[k] / p0[3], b = p1[k] / p1[3];
      p0[k] = (2 * a - b) * p0[3];
    }
  }
}

// Turns the evaluator's status into the section's codes; a value not listed becomes 19.
int MapStatus(int status) {
  switch (status) {
    case 0: return 0;
    case 5: return 18;
    case 6: return 2;
    case 8: return 20;
    default: return 19;
  }
}

}  // namespace

extern "C" {

// Returns 0 with a new curve the caller owns if a knot went in, else 1 with a null result, in
// which case the caller keeps its own curve.
int SECSRF__ck_law_c0(const OZ_CURVE_struct_s* curve, int law, int second, double angle_tolerance,
                      OZ_CURVE_struct_s** result, int version, int* status) {
  *status = 0;
  *result = nullptr;
  int error = 0;
  BCURVE_DATA* data = em0960(curve, 1, &error);
  if (!data) return 1;
  double limits[2] = {0, 1};
  evcrvp(curve, limits);
  bool inserted = false;
  for (int id : {law, second}) {
    if (!id) continue;
    int n = 0;
    double* breaks = nullptr;
    if (MODL_law_ck_law_smooth(version >= 12 ? curve : nullptr, id, angle_tolerance, &n, &breaks, &error) == 0)
      for (int i = 0; i < n; ++i)
        inserted = bc_add_m_knot(data, limits[0] + breaks[i] * (limits[1] - limits[0]), data->order - 1) == 0 || inserted;
    SM_free(breaks);
  }
  if (!inserted) {
    ev0952(data);
    return 1;
  }
  *result = ev09p1(data);
  return 0;
}

// Reference kind 0 measures from a direction, kind 1 from the seed surface, and higher kinds from
// the seed sheet. A surface and a nonzero code can come back together, so the caller must test
// both.
int SECSRF_mk_law_ext_bs(int reference_kind, int seed_sheet, tag_t smart_dir, const SURF* seed,
                         const OZ_CURVE_struct_s* base, const OZ_CURVE_struct_s* spine, const int options[6],
                         const double* reals, int length_law, int angle_law, int second_law, int version,
                         const double tolerances[2], double plane[6], BSURF_DATA** surface) {
  *surface = nullptr;
  const double angle_tolerance = reals[0];
  // Below 40 the setting runs 5 behind the version, so 39 gives 34 while 40 gives 40.
  const int smart_version = version >= 40 ? version : version - 5;
  const OZ_CURVE_struct_s* working = base;
  // Holds whichever cleaned or knotted curve is in use; working may point into it, so it has to
  // last to the end of the call.
  Curve owned;
  if (version >= 90) {
    owned.reset(secsrf::CleanBaseCurve(base, version, tolerances[0], angle_tolerance));
    if (owned.record) working = owned.record;
  }
  bool continuity = options[2] != 0 && ev_crv_is_g1_continous(working, angle_tolerance);
  const bool symmetric = options[3] != 0;
  if (version > 8) {
    for (int id : {second_law, length_law, angle_law}) {
      if (!id) continue;
      OZ_CURVE_struct_s* knotted = nullptr;
      int status = 0;
      // The laws are taken one after another on the curve the last one left, so their knots add
      // up. The new curve is made before reset frees the old one that working still points to.
      if (SECSRF__ck_law_c0(working, id, 0, angle_tolerance, &knotted, version, &status) == 0 && knotted) {
        owned.reset(knotted);
        working = knotted;
        continuity = false;
      }
    }
  }
  double range[2] = {0.0, 1.0};
  const bool trim = version >= 50 && options[5] != 0;
  if (trim) range[0] = reals[8], range[1] = reals[9];
  const int side = version >= 60 ? options[4] : 0;
  plane[0] = 1.0, plane[1] = 0.0, plane[2] = 1.0, plane[3] = plane[4] = plane[5] = 0.0;
  secsrf::CurveFitVersion raised(3);
  bool smart = false;
  double normal[3] = {0, 0, 1};
  if (reference_kind == 0) {
    double d[3] = {0, 0, 0};
    if (smart_dir) {
      if (DIRR_ask_direction(smart_dir, d) != 0 || !Vorn::Math::unit(d, 1e-10, normal)) return 19;
      plane[5] = 0.0;
      smart = true;
    } else {
      d[0] = reals[2], d[1] = reals[3], d[2] = reals[4];
      if (!Vorn::Math::unit(d, 1e-10, normal)) return 19;
      const double point[3] = {reals[5], reals[6], reals[7]};
      // The offset makes dot(normal, p) + plane[5] zero on the plane: for the point (0, 0, 5) and
      // normal (0, 0, 1) it is -5.
      plane[5] = -Vorn::Math::dot(point, normal);
    }
    plane[2] = normal[0], plane[3] = normal[1], plane[4] = normal[2];
  }
  int status = 0;
  BSURF_DATA* bs = nullptr;
  double length = 0.0, second = 0.0, angle = 0.0;
  // At 0 or 180 degrees with constant lengths, the sides are the base shifted along the normal, so
  // a ruled surface is exact. The cheap tests come first and the law evaluations last. A missing
  // angle law fails ConstantLaw and goes to the evaluator.
  if (version > 8 && reference_kind == 0 && !continuity && !spine && (!second_law || version >= 79) &&
      ConstantLaw(length_law, &length) && (!second_law || ConstantLaw(second_law, &second)) &&
      ConstantLaw(angle_law, &angle) && (std::fabs(angle) < kConstant || std::fabs(std::fabs(angle) - 180.0) < kConstant)) {
    // At 180 degrees both shifts change sign: length 10 and second length 4 put the far side at
    // -10 and the near side at +4 along the normal.
    const double sign = std::fabs(angle) < kConstant ? 1.0 : -1.0;
    double far_by[3], near_by[3];
    Vorn::Math::scale(normal, sign * length, far_by);
    Vorn::Math::scale(normal, -sign * second, near_by);
    Curve far_curve, near_curve;
    far_curve.reset(Translated(working, far_by));
    if (second_law) near_curve.reset(Translated(working, near_by));
    if (far_curve.record && (!second_law || near_curve.record))
      bs = k2143a(second_law ? near_curve.record : working, far_curve.record, 1);
  }
  if (!bs) {
    // This setting outlasts the call and is put back after the branches, so no return may be added
    // in between.
    BSRF_ext_law_set_smart(smart_version, smart ? 1 : 0);
    e8023_set_f(2, 0, nullptr);
    const int laws[2] = {length_law, second_law};
    int faces_used = 0;
    if (reference_kind > 1) {
      bs = BSRF_law_exten_sheet(static_cast<tag_t>(seed_sheet), working, spine, plane, 0, nullptr, laws, angle_law,
                                tolerances, side, &faces_used, &status);
    } else {
      if (version >= 60 && reference_kind == 1 && seed_sheet) {
        int n = 0;
        Vorn::KernelArray<int> faces;
        if (VX_BODY_ask_faces(seed_sheet, &n, faces.out()) == 0) {
          std::vector<tag_t> tags(faces.get(), faces.get() + n);
          if (e8023_set_f(1, n, tags.data()) == 0) status = 0;
        }
      }
      bs = BSRF_exten_angle_law(reference_kind == 0 ? nullptr : seed, working, spine, plane, laws, angle_law,
                                tolerances, side, &status);
      e8023_set_f(2, 0, nullptr);
    }
    BSRF_ext_law_set_smart(0, 0);
  }
  if (bs) {
    // The trim must come before the mirror, because it looks for the base curve on the surface and
    // mirroring moves row 0 off it. With a second length the near side is already there and no
    // mirror is wanted.
    if (trim) bs = TrimToLawRange(bs, spine ? spine : working, range, second_law != 0);
    if (symmetric && !second_law) MirrorNearSide(bs);
  }
  *surface = bs;
  // No surface with a status of 0 would read as success, so 8 is put in and the caller gets 20.
  return bs ? MapStatus(status) : MapStatus(status ? status : 8);
}

// Integers and reals past the end of the record's lists read as 0, so short lists from simpler
// records are accepted.
int SECSRF_mk_law_ext_bs_of(SECSRF_data_t* d, BSURF_DATA** surface) {
  auto iv = [&](int i) { return i < d->i_count && d->i_values ? d->i_values[i] : 0; };
  int reference = d->face_count_1;
  if (iv(0) == 0 && d->smart_dir) reference = 0;
  const int options[6] = {d->algorithm_version, reference, iv(1), iv(2), iv(3), iv(4)};
  std::vector<double> reals(10, 0.0);
  for (int i = 0; i < d->r_count && i < 10; ++i) reals[i] = d->r_values[i];
  // With fewer than ten reals the range would stay at 0 to 0, which is empty, so the full range is
  // set instead.
  if (d->law_trimmed || d->r_count < 10) reals[8] = 0.0, reals[9] = 1.0;
  const double tolerances[2] = {d->distance_tolerance, 0.0};
  double plane[6];
  return SECSRF_mk_law_ext_bs(reference, d->sheet_1, d->smart_dir, d->surfaces[0], d->eval_curves[0], d->eval_spine,
                              options, reals.data(), d->radius_law_id, d->angle_law_id, d->rho_law_id,
                              d->algorithm_version, tolerances, plane, surface);
}

}  // extern "C"
