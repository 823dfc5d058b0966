// The n-sided surface feature's sheet: the constructor chosen by method and
// kind, the kernel sheet checked and rebuilt in a second pass, trimmed to
// the loop, broken and knitted for the n-side construction, and labelled.

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "docshape/knit.h"
#include "docutil/bsurface.h"
#include "docutil/sheet_trim.h"
#include "featurebase/cmerr.h"
#include "featurebase/feature_record.h"
#include "featurebase/references.h"
#include "featurebase/bref.h"
#include "featurebase/face_labels.h"
#include "featurebase/edge_labels.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "ledger/ki.h"
#include "ledger/undo.h"
#include "numerics/scale.h"
#include "reckon/bcurve.h"
#include "reckon/bcurve_ops.h"
#include "reckon/bridge_surface.h"
#include "reckon/bsurface_ops.h"
#include "reckon/curve.h"
#include "reckon/curve_part.h"
#include "reckon/curve_sampling.h"
#include "reckon/cos.h"
#include "reckon/entity.h"
#include "reckon/law_fit.h"
#include "reckon/surface.h"
#include "reckon/nside.h"
#include "sheets/shaping/nsidecrown.h"
#include "surfaces/freeform/skin.h"
#include "vxengine/vx.h"
#include "vxengine/vx_offset_in_face.h"
#include "vxengine/vx_owners.h"

namespace nsidecrown_body {
namespace {

constexpr const char* kTempMark = "temp mark";

int Map0(int status) {
  switch (status) {
    case 1: return NSIDECROWN_ERR_loop;
    case 2: return NSIDECROWN_ERR_spine;
    case 3: return NSIDECROWN_ERR_plate;
    case 9: return NSIDECROWN_ERR_tangent_face;
    default: return NSIDECROWN_ERR_no_body;
  }
}

int Map1(int status) {
  switch (status) {
    case 1:
    case 5: return NSIDECROWN_ERR_loop;
    case 2: return NSIDECROWN_ERR_nside_spine;
    case 3: return NSIDECROWN_ERR_nside_plate;
    case 4: return NSIDECROWN_ERR_nside_other;
    case 9: return NSIDECROWN_ERR_tangent_face;
    default: return NSIDECROWN_ERR_no_body;
  }
}

// End points of a B-curve and the largest coordinate difference between them.
double EndGap(const BCURVE_DATA* bc, double start[3], double end[3]) {
  const double* p = bc->poles;
  const int last = 4 * (bc->num_poles - 1);
  double gap = 0;
  for (int k = 0; k < 3; ++k) {
    start[k] = p[k] / p[3];
    end[k] = p[last + k] / p[last + 3];
    gap = std::max(gap, std::fabs(start[k] - end[k]));
  }
  return gap;
}

// The loop the surfacer fills. A loop open beyond the distance tolerance
// that is to be trimmed is handed over closed by the chord from its end to
// its start (a new record in *closed); the trim then closes the loop itself
// along the surface made. Otherwise the loop as it is.
const OZ_CURVE_struct_s* SurfacerLoop(const NCROWN_data_t* d, Vorn::CurveRecord* closed) {
  const OZ_CURVE_struct_s* loop = d->loop_curve;
  if (!loop || loop->flag || d->algorithm_version < 7 || d->i_values[4] == 0) return loop;
  int error = 0;
  Vorn::BCurveData bc(em0960(loop, 1, &error));
  if (!bc.get() || error || bc.get()->num_poles < 2) return loop;
  double start[3], end[3];
  if (EndGap(bc.get(), start, end) <= d->tolerances[0]) return loop;
  auto* knots = static_cast<double*>(SM_alloc(4 * sizeof(double)));
  auto* poles = static_cast<double*>(SM_alloc(8 * sizeof(double)));
  const double k4[4] = {0, 0, 1, 1}, p8[8] = {end[0], end[1], end[2], 1, start[0], start[1], start[2], 1};
  std::copy(k4, k4 + 4, knots);
  std::copy(p8, p8 + 8, poles);
  Vorn::BCurveData chord(BCEV_from_nurb(2, 2, knots, poles));
  if (!chord.get()) {
    SM_free(knots);
    SM_free(poles);
    return loop;
  }
  BCURVE_DATA* pieces[2] = {bc.get(), chord.get()};
  BCURVE_DATA* joined = bc_jnt_bcs(2, pieces, 1, 0, d->tolerances[0]);
  if (!joined) return loop;
  closed->reset(ev09p1(joined));
  return closed->get() ? closed->get() : loop;
}

// The constructor of the record's method and kind: the surface, or null
// with *error (0 when the constructor simply made nothing).
BSURF_DATA* CreateSurface(NCROWN_data_t* d, int* error) {
  *error = 0;
  Vorn::CurveFitVersionGuard fit;
  const int v = d->algorithm_version;
  if (v >= 50) fit.RaiseTo(v);
  const bool curve_set = v >= 50 && d->i_values[1] != 0;
  int status = 0;
  BSURF_DATA* bs = nullptr;
  if (d->create_method == 0) {
    Vorn::CurveRecord closed;
    const OZ_CURVE_struct_s* loop = SurfacerLoop(d, &closed);
    if (d->i_values[3] == 1) {
      if (v >= 60 && loop)
        bs = BSRF_by_cmplx_lp_and_mid_cv(loop, d->num_tangent_faces, d->tangent_kv_faces,
                                         d->num_control_curves, d->control_curves, d->i_values, d->r_values,
                                         d->tolerances, &status);
      else if (!loop || curve_set)
        bs = BSRF_by_cmplx_cv_set(d->num_loop_curves, d->loop_curves, d->i_values, d->r_values, d->tolerances, &status);
      else
        bs = BSRF_by_cmplx_loop(loop, d->i_values, d->r_values, d->tolerances, &status);
    } else {
      const int kind = d->i_values[3];
      if (v >= 70 && ((kind == 2 && !d->spine_curve) || (kind == 3 && !d->smart_dir))) d->i_values[3] = 0;
      bs = BSRF_by_simple_loop(loop, d->spine_curve, d->i_values, d->num_tangent_faces, d->tangent_kv_faces,
                               d->r_values, d->tolerances, &status);
      d->i_values[3] = kind;
    }
    if (status != 0) {
      if (bs) ev4350(bs);
      *error = Map0(status);
      return nullptr;
    }
    return bs;
  }
  if (d->create_method == 1) {
    bs = BSRF_cre_n_side_bsurf(d->num_loop_curves, d->loop_curves, d->num_tangent_faces, d->tangent_kv_faces,
                               d->loop_curve, d->i_values, d->r_values, d->tolerances, &status);
    if (status > 0 || (!bs && status != 0)) {
      if (bs) ev4350(bs);
      *error = Map1(status);
      return nullptr;
    }
    return bs;
  }
  return nullptr;
}

// The parameters of a point on the surface: the nearest sample, then the
// foot from there. False when no foot is found.
bool ParametersOn(const SURF* surf, const EM_surf_samples_s* samples, const double point[3], double uv[2]) {
  if (em0154(samples, point, uv) != 0) return false;
  int status = -1;
  return em0158(surf, point, uv, nullptr, nullptr, nullptr, &status) == 0 && status == 1;
}

// The loop's B-curve joined to a curve along the surface from its end back
// to its start (the straight line between their parameters, mapped onto the
// surface), its ends pinned to the loop's. Null when a step fails.
OZ_CURVE_struct_s* ClosedAlong(BCURVE_DATA* loop, const SURF* surf, const double tolerances[2]) {
  double start[3], end[3];
  EndGap(loop, start, end);
  EM_surf_samples_s* samples = em0159(surf, 9, 9);
  if (!samples) return nullptr;
  double uv_start[2], uv_end[2];
  const bool found = ParametersOn(surf, samples, start, uv_start) && ParametersOn(surf, samples, end, uv_end);
  em0159_free(samples);
  if (!found) return nullptr;
  auto* knots = static_cast<double*>(SM_alloc(4 * sizeof(double)));
  auto* poles = static_cast<double*>(SM_alloc(8 * sizeof(double)));
  const double k4[4] = {0, 0, 1, 1}, p8[8] = {uv_end[0], uv_end[1], 0, 1, uv_start[0], uv_start[1], 0, 1};
  std::copy(k4, k4 + 4, knots);
  std::copy(p8, p8 + 8, poles);
  Vorn::CurveRecord line(ev09p1(BCEV_from_nurb(2, 2, knots, poles)));
  if (!line.get()) return nullptr;
  const int options[3] = {0, 0, 0};
  int error = 0;
  Vorn::BCurveData closing(bc_create_cos(line.get(), surf, tolerances, options, &error, nullptr));
  if (!closing.get() || error) return nullptr;
  double* q = closing.get()->poles;
  const int q_last = 4 * (closing.get()->num_poles - 1);
  for (int k = 0; k < 3; ++k) {
    q[k] = end[k] * q[3];
    q[q_last + k] = start[k] * q[q_last + 3];
  }
  BCURVE_DATA* pieces[2] = {loop, closing.get()};
  BCURVE_DATA* joined = bc_jnt_bcs(2, pieces, 1, 0, tolerances[0]);
  return joined ? ev09p1(joined) : nullptr;
}

// The trim curve: the loop, closed exactly when its ends meet within the
// tolerance, else closed along the surface (when one is given). Null when it
// cannot be made.
OZ_CURVE_struct_s* TrimCurve(const NCROWN_data_t* d, const SURF* surf) {
  if (d->algorithm_version < 7 || d->loop_curve->flag) return ev_copy_curve(d->loop_curve);
  int error = 0;
  Vorn::BCurveData bc(em0960(d->loop_curve, 1, &error));
  if (!bc.get() || error || bc.get()->num_poles < 2) return nullptr;
  double start[3], end[3];
  if (EndGap(bc.get(), start, end) > d->tolerances[0])
    return surf ? ClosedAlong(bc.get(), surf, d->tolerances) : nullptr;
  double* p = bc.get()->poles;
  const int last = 4 * (bc.get()->num_poles - 1);
  for (int k = 0; k < 3; ++k) p[last + k] = start[k] * p[last + 3];
  return ev09p1(bc.release());
}

// The trim curve cut at its tangent breaks (two halves when it has none).
std::vector<Vorn::CurveRecord> Pieces(const OZ_CURVE_struct_s* curve) {
  std::vector<Vorn::CurveRecord> out;
  int error = 0;
  Vorn::BCurveData bc(em0960(curve, 1, &error));
  if (!bc.get() || error) return out;
  std::vector<double> breaks(static_cast<size_t>(bc.get()->num_poles + bc.get()->order) + 2);
  const int n = find_c0_breaks(bc.get(), breaks.data());
  auto add = [&](double a, double b) {
    if (OZ_CURVE_struct_s* piece = kpart_cv(curve, a, b)) out.emplace_back(piece);
  };
  if (n < 3 && !curve->flag) {
    const double mid = curve->range[0] + curve->range[1] / 2;
    add(curve->range[0], mid);
    add(mid, curve->range[0] + curve->range[1]);
    return out;
  }
  for (int i = 0; i + 1 < n; ++i) {
    const double a = breaks[static_cast<size_t>(i)], b = breaks[static_cast<size_t>(i) + 1];
    // A sliver between two breaks adds nothing to the trim.
    if (b - a < 1e-6) continue;
    add(a, b);
  }
  return out;
}

// Trims a one-face sheet to the loop under a mark; a failure keeps the
// untrimmed sheet. Several faces are left untrimmed and reported so.
void Trim(NCROWN_data_t* d, const SURF* surf, int* body, int* trimmed, OZ_CURVE_struct_s** trim_curve) {
  int n = 0;
  Vorn::KernelArray<int> faces;
  if (VX_BODY_ask_faces(*body, &n, faces.out()) != 0 || n != 1) return;
  Vorn::UndoMark<UNDO_WB_invisible> mark(kTempMark);
  Vorn::CurveRecord curve(TrimCurve(d, surf));
  if (!curve.get()) return;
  std::vector<Vorn::CurveRecord> pieces = Pieces(curve.get());
  std::vector<OZ_CURVE_struct_s*> raw;
  for (auto& p : pieces) raw.push_back(p.get());
  if (raw.empty()) raw.push_back(curve.get());
  const int code = Vorn::Error::KernelCode(
      [&] { return k22trim(body, static_cast<int>(raw.size()), raw.data(), d->tolerances[0] / 2); });
  if (code != 0) return;
  mark.keep();
  *trimmed = 1;
  *trim_curve = curve.release();
}

// The stable-surface check: a new sheet that keeps within the distance
// tolerance of the second stored body gives way to a sheet of the surface
// of the first stored body's first face, so that the result stays as it was.
void KeepStableSurface(const NCROWN_data_t* d, int* body) {
  if (d->create_method != 0 || d->i_values[3] != 3 || !d->marrow_algorithm || !d->marrow_brefs) return;
  const int first = d->marrow_brefs[0] ? BREF_ask_kvtag_of_bref(d->marrow_brefs[0]) : 0;
  const int second = d->marrow_brefs[1] ? BREF_ask_kvtag_of_bref(d->marrow_brefs[1]) : 0;
  if (!first || !second) return;
  const double tol = d->tolerances[0] * pxsfac[0];
  double deviation = 0;
  int mismatch = 0;
  GENERAL_SURF_compare_bodies(second, *body, tol, &deviation, &mismatch);
  if (!(deviation < tol)) return;
  int n = 0, surf = 0;
  Vorn::KernelArray<int> faces;
  VX_UVBOX_s box{};
  if (VX_BODY_ask_faces(first, &n, faces.out()) != 0 || n < 1 || VX_FACE_ask_surf(faces[0], &surf) != 0 ||
      VX_FACE_find_uvbox(faces[0], &box) != 0)
    return;
  Vorn::ScratchEntity copy, sheet;
  if (VX_ENTITY_copy(surf, copy.out()) != 0 || VX_SURF_make_sheet_body(copy.get(), box, sheet.out()) != 0) return;
  KI_delent(*body);
  *body = sheet.release();
}

// A sheet of the n-side surface: one piece, or its pieces knitted.
int NSideSheet(const BSURF_DATA* bs, double tolerance, int* body) {
  int sheets = 0, labels = 0;
  KI_crlist(10003, &sheets);
  KI_crlist(10003, &labels);
  SKIN_OUT out{};
  int status = 0;
  skin_break_bs_to_face(bs, 0, 2, &out, sheets, labels, 0, tolerance, &status);
  KI_delist(labels);
  if (status != 0) {
    KI_delist(sheets);
    return NSIDECROWN_ERR_no_body;
  }
  if (out.body) {
    KI_delist(sheets);
    *body = out.body;
    return 0;
  }
  int count = 0;
  KI_colist(sheets, &count);
  if (count == 1) {
    KI_gtinli(sheets, 0, 1, body);
    KI_delist(sheets);
    return 0;
  }
  int further = 0, n_further = 0, unused = 0;
  knit_sheets(sheets, tolerance, 0, 0, body, &further, &n_further, &unused, &status);
  if (further) KI_delist(further);
  return status != 0 || !*body ? NSIDECROWN_ERR_knit : 0;
}

}  // namespace
}  // namespace nsidecrown_body

extern "C" int NSIDECROWN_cre_kv_body(NCROWN_data_t* d, int* body, int* trimmed, OZ_CURVE_struct_s** trim_curve) {
  using namespace nsidecrown_body;
  *body = 0;
  *trimmed = 0;
  *trim_curve = nullptr;
  if (!d) return NSIDECROWN_ERR_no_body;
  const int passes = d->create_method == 0 ? 2 : 1;
  const int saved_pass = d->i_values[6];
  int first_error = 0;
  // The surface of the sheet made, kept for closing an open loop along it.
  struct Kept {
    SURF* surf = nullptr;
    ~Kept() {
      if (surf) evsrff(surf);
    }
  } kept;
  for (int pass = 0; pass < passes && *body == 0; ++pass) {
    if (d->create_method == 0) d->i_values[6] = pass == 0 ? 0 : 2;
    int error = 0;
    BSURF_DATA* bs = CreateSurface(d, &error);
    if (error && !first_error) first_error = error;
    if (!bs) continue;
    if (d->create_method == 0) {
      int mark = 0;
      if (CMERR_set_temp_undo_mark(&mark, kTempMark) == 0) {
        int surface = 0, refused = 0;
        const int made = pxbss1(bs, &surface, &refused);
        int n_faults = 0;
        Vorn::KernelArray<int> faults;
        VX_GEOM_check_o_s options{1, 5, VX_check_geom_full_c};
        const bool bad = made != 0 || VX_GEOM_check(surface, &options, &n_faults, faults.out()) != 0 || n_faults > 0;
        CMERR_undo_and_delete_mark(&mark, kTempMark);
        if (!bad) {
          int warning = 0, status = 0;
          *body = pxbsby_a(bs, 0, 0, &warning, &status);
          if (*body) KeepStableSurface(d, body);
        }
      }
    } else {
      const int code = NSideSheet(bs, d->tolerances[0], body);
      if (code && !first_error) first_error = code;
    }
    if (*body && d->create_method == 0) {
      kept.surf = SURF_create_bsurf(bs);
    } else {
      ev4350(bs);
    }
  }
  d->i_values[6] = saved_pass;
  if (*body && d->i_values[4] != 0 && d->create_method == 0) Trim(d, kept.surf, body, trimmed, trim_curve);
  if (first_error) {
    if (*body) Vorn::DeleteScratchEntity(*body);
    *body = 0;
    return first_error;
  }
  return *body ? 0 : NSIDECROWN_ERR_no_body;
}
