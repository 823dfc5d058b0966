// B-curve fits of the wrapped or developed current curve.

#include <cmath>
#include <vector>

#include "curves/wrap/wrap_curves.h"
#include "foundry/memory.h"
#include "reckon/bcurve.h"
#include "reckon/bcurve_ops.h"
#include "reckon/crvfit_points.h"
#include "shapes/bcurve_fit.h"

namespace {

struct WrapFitSource {
  const WRAP_work_data_t* work;
  int unwrap;
};

int WrapFitPoint(const WrapFitSource& s, double t, double* point) {
  return s.unwrap ? WRAP_map_unwrap(s.work, t, point, nullptr) : WRAP_map_wrap(s.work, t, point, nullptr);
}

// Samples the mapped curve at evenly spaced parameters. With derivatives at 2, one derivative is
// stored per point; with 1, only the two ends are differentiated, into slots 0 and 1. The first
// failing map ends the loop, and its code is both stored and returned.
int WrapFitPoints(void* record, const double range[2], int number, int derivatives, double* points, double* derivs,
                  int* status) {
  const auto& s = *static_cast<const WrapFitSource*>(record);
  const double span = range[1] - range[0];
  const double h = 1e-6 * std::fabs(span);
  *status = 0;
  for (int i = 0; i < number && *status == 0; ++i) {
    // The last sample takes range[1] itself, which avoids rounding past the end and also a
    // division by zero when number is 1.
    const double t = i == number - 1 ? range[1] : range[0] + span * i / (number - 1);
    *status = WrapFitPoint(s, t, points + 3 * i);
    const bool wanted = derivatives == 2 || (derivatives == 1 && (i == 0 || i == number - 1));
    if (*status || !wanted || !derivs) continue;
    // The maps give unit tangents; the fit wants the derivative in t.
    double before[3], after[3];
    // Central differences inside, one-sided at the ends: for the range 0 to 2 the step is 2e-6, so
    // the first point uses 0 and 2e-6. Stepping outside the window would make MapUnwrap carry the
    // parameter over to the opposite end of the curve.
    const double lo = i == 0 ? t : t - h, hi = i == number - 1 ? t : t + h;
    if ((*status = WrapFitPoint(s, lo, before)) != 0 || (*status = WrapFitPoint(s, hi, after)) != 0) continue;
    const int at = derivatives == 2 ? i : (i == 0 ? 0 : 1);
    for (int k = 0; k < 3; ++k) derivs[3 * at + k] = (after[k] - before[k]) / (hi - lo);
  }
  return *status;
}

}  // namespace

extern "C" {

BCURVE_DATA* WRAP_fit_mapped(const WRAP_work_data_t* work, int unwrap, double t0, double t1, int* status) {
  WrapFitSource source{work, unwrap};
  const double range[2] = {t0, t1};
  // The mapped end tangents are imposed.
  double start[3], end[3], start_tangent[3], end_tangent[3];
  int code = WrapFitPoint(source, t0, start);
  if (code == 0) code = unwrap ? WRAP_map_unwrap(work, t0, start, start_tangent) : WRAP_map_wrap(work, t0, start, start_tangent);
  if (code == 0) code = unwrap ? WRAP_map_unwrap(work, t1, end, end_tangent) : WRAP_map_wrap(work, t1, end, end_tangent);
  if (code != 0) {
    if (status) *status = code;
    return nullptr;
  }
  // The maps return a zero tangent where the derivative has no usable length; null is passed for
  // such an end instead of a zero direction.
  auto known = [](const double* t) { return t[0] != 0.0 || t[1] != 0.0 || t[2] != 0.0; };
  // Fits within half the tolerances, so the imprints keep within them.
  BCURVE_DATA* data = BCURVE_fit_from_curve(&source, WrapFitPoints, range, work->distance_tolerance / 2,
                                            work->angle_tolerance / 2 * M_PI / 180.0,
                                            known(start_tangent) ? start_tangent : nullptr,
                                            known(end_tangent) ? end_tangent : nullptr, 4097, &code);
  if (status) *status = code;
  return data;
}

}  // extern "C"

namespace {

// The developed curve over the current window, aligned to the cut line when
// it is closed; null with *status on failure.
BCURVE_DATA* WrapUnwrapOne(WRAP_work_data_t* work, double t0, double t1, int periodic, int* status) {
  if ((*status = WRAP_align_cut_line(work, t0, t1, periodic)) != 0) return nullptr;
  // The alignment may have moved the window, so the fit takes its limits from work and not from t0
  // and t1.
  return WRAP_fit_mapped(work, 1, work->window_start, work->window_end, status);
}

void WrapPolePoint(const BCURVE_DATA* b, int i, double out[3]) {
  // Poles are stored multiplied by their weight: (2, 4, 6, 2) is the point (1, 2, 3).
  const double w = b->poles[4 * i + 3];
  for (int k = 0; k < 3; ++k) out[k] = b->poles[4 * i + k] / w;
}

// Moves a developed piece onto the end of the one before it (its poles as
// points, the weights kept).
void WrapPlacePoles(const WRAP_work_data_t* work, const double end[3], const double direction[3],
                    const double start_tangent[3], BCURVE_DATA* b) {
  const int n = b->num_poles;
  double* pts = static_cast<double*>(SM_alloc(sizeof(double) * 3 * n));
  for (int i = 0; i < n; ++i) WrapPolePoint(b, i, pts + 3 * i);
  WRAP_place_piece(work, end, direction, start_tangent, n, pts);
  for (int i = 0; i < n; ++i) {
    const double w = b->poles[4 * i + 3];
    for (int k = 0; k < 3; ++k) b->poles[4 * i + k] = pts[3 * i + k] * w;
  }
  SM_free(pts);
}

}  // namespace

extern "C" {

// Develops the curve in one fit, or piece by piece when it turns more than once round the axis.
// The angle analysis must come first, because the unwrap map reads the reference angle and the
// sense it leaves in work.
BCURVE_DATA* WRAP_unwrap_curve(WRAP_work_data_t* work, double t0, double t1, int periodic, int* status) {
  int code = 0;
  double window[2];
  WRAP_cut_line_window(work, 1, window);
  work->window_start = t0;
  work->window_end = t1;
  // Room for a curve that winds round the axis up to 512 times.
  constexpr int kMaxCuts = 512;
  std::vector<double> cut_storage(kMaxCuts + 2);
  double* cuts = cut_storage.data();
  int ncut = 0;
  code = WRAP__angle_range(work, &work->surface_frame, t0, t1, window[0], window[1], 0, kMaxCuts, cuts + 1, &ncut);
  BCURVE_DATA* result = nullptr;
  if (code == WRAP_ERR_winds_more_than_once && ncut > 0) {
    // The interior cuts were written from cuts[1] on, so adding both ends makes piece k run from
    // cuts[k] to cuts[k + 1]; 2 cuts give 3 pieces.
    cuts[0] = t0;
    cuts[ncut + 1] = t1;
    const int pieces = ncut + 1;
    BCURVE_DATA** made = static_cast<BCURVE_DATA**>(SM_alloc(sizeof(BCURVE_DATA*) * pieces));
    for (int k = 0; k < pieces; ++k) made[k] = nullptr;
    double end[3] = {0, 0, 0}, direction[3] = {0, 0, 0};
    code = 0;
    for (int k = 0; k < pieces && code == 0; ++k) {
      work->window_start = cuts[k];
      work->window_end = cuts[k + 1];
      // Each piece needs its own reference angle and sense before it is mapped. A piece that still
      // winds more than once, as the last one would if the cut list had filled up, returns an
      // error here and ends the loop.
      code = WRAP__angle_range(work, &work->surface_frame, cuts[k], cuts[k + 1], window[0], window[1], 1, 0, nullptr,
                               nullptr);
      double start_point[3], start_tangent[3];
      if (code == 0) code = WRAP_map_unwrap(work, cuts[k], start_point, start_tangent);
      if (code == 0) made[k] = WrapUnwrapOne(work, cuts[k], cuts[k + 1], 0, &code);
      if (code != 0 || !made[k]) break;
      if (k == 0) {
        code = WRAP_map_unwrap(work, cuts[1], end, direction);
      } else {
        WrapPlacePoles(work, end, direction, start_tangent, made[k]);
        const int n = made[k]->num_poles;
        double before[3];
        // The next piece is attached to the placed poles, not to the mapped end, so the shift and
        // turn of the earlier pieces carry on. The last leg of the control polygon gives the end
        // direction.
        WrapPolePoint(made[k], n - 1, end);
        WrapPolePoint(made[k], n - 2, before);
        for (int i = 0; i < 3; ++i) direction[i] = end[i] - before[i];
        const double len = std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] +
                                     direction[2] * direction[2]);
        if (len > 1e-10)
          for (double& v : direction) v /= len;
      }
    }
    if (code == 0) {
      result = BSRF_join_bcs(pieces, made, work->distance_tolerance / 2, work->angle_tolerance / 2, &code);
    }
    for (int k = 0; k < pieces; ++k)
      if (made[k]) ev0952(made[k]);
    SM_free(made);
  } else if (code == 0) {
    result = WrapUnwrapOne(work, t0, t1, periodic, &code);
  }
  // The pieces and the alignment change the window, so the caller's limits are put back on success
  // and on failure alike.
  work->window_start = t0;
  work->window_end = t1;
  if (status) *status = code;
  return result;
}

}  // extern "C"
