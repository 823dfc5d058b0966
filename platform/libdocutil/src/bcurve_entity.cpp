// B-curve data of curve entities, read and rewritten in place.

#include "docutil/bcurve_entity.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "document/es.h"
#include "document/es_curves.h"
#include "document/rm.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "kernel_class.h"
#include "numerics/scale.h"
#include "reckon/bcurve_entity.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "vxengine/vx.h"
#include "vxengine/vx_platform.h"

namespace {

// The kernel curve of a curve entity: a spline entity of the part holds one,
// a free kernel curve is its own; 0 for anything else.
int free_curve(tag_t tag) {
  if (RM_is_entity(tag)) {
    const Vorn::RM_entity* e = RM_ask_entity_of_tag(tag, 0);
    tag = e && e->type == RM_type_spline ? e->kernelTag : 0;
  }
  if (tag == 0 || tag >= (1u << 30)) return 0;
  const int cls = docutil_detail::live_kernel_class(static_cast<int>(tag));
  return cls >= 3001 && cls <= 3999 ? static_cast<int>(tag) : 0;
}

// Replaces the curve's geometry by that of a new curve and deletes the new one.
int replace_with(int curve, int made) {
  if (made == 0) return 1;
  const int rc = VXP_CURVE_replace_geometry(curve, made);
  VX_ENTITY_delete(1, &made);
  return rc == 0 ? 0 : 1;
}

struct DataFree {
  void operator()(BCURVE_DATA* d) const { ev0952(d); }
};

// Arrays of a kernel B-curve's standard form, freed with it.
struct StandardForm {
  VX_BCURVE_sf_s f{};
  ~StandardForm() {
    VX_MEMORY_free(f.vertex);
    VX_MEMORY_free(f.knot);
    VX_MEMORY_free(f.knot_mult);
  }
};

// Wrapped data (part units) of a periodic kernel B-curve in *data, null for
// any other curve; false when the curve may be periodic and could not be
// read. The kernel keeps one period of m poles and its distinct knots u0 ...
// uL with the seam's multiplicity at both ends; the wrapped form repeats the
// first degree poles after the last and runs the periodic knot sequence on
// across both ends, so that it describes the same curve as an open one over
// [u0, uL].
bool read_periodic(int curve, BCURVE_DATA** data) {
  *data = nullptr;
  if (docutil_detail::live_kernel_class(curve) != VX_CLASS_bcurve) return true;
  StandardForm sf;
  if (Vorn::Error::KernelCode([&] { return VX_BCURVE_ask(curve, &sf.f); }) != 0) return false;
  if (!sf.f.is_periodic) return true;
  const VX_BCURVE_sf_s& f = sf.f;
  const int p = f.degree, m = f.n_vertices, dim = f.vertex_dim, last = f.n_knots - 1;
  if (p < 1 || m < 1 || last < 1 || dim < 3 || dim > 4) return false;
  // One period of the flat knots, the seam knot once.
  std::vector<double> period;
  for (int i = 0; i < last; ++i) period.insert(period.end(), f.knot_mult[i], f.knot[i]);
  if (static_cast<int>(period.size()) != m) return false;
  const double length = f.knot[last] - f.knot[0];
  const auto flat = [&](int j) {
    const int turns = j >= 0 ? j / m : -((m - 1 - j) / m);
    return period[j - turns * m] + turns * length;
  };
  const int n = m + p, order = p + 1;
  // knots[p] = u0 (the last copy of the seam knot), knots[n] = uL.
  const int first = f.knot_mult[0] - 1 - p;
  const double scale = pxsfac[1];
  const double t[3] = {f.knot[0] + 0.17 * length, f.knot[0] + 0.48 * length, f.knot[0] + 0.79 * length};
  VX_VECTOR_s at[3];
  for (int j = 0; j < 3; ++j)
    if (Vorn::Error::KernelCode([&] { return VX_CURVE_eval(curve, t[j], 0, &at[j]); }) != 0) return false;
  // The kernel's first pole belongs to another basis function than the
  // wrapped form's first: take the cyclic shift that reproduces the curve.
  for (int shift = 0; shift < m; ++shift) {
    auto* knots = static_cast<double*>(SM_alloc(sizeof(double) * (n + order)));
    auto* poles = static_cast<double*>(SM_alloc(sizeof(double) * 4 * n));
    for (int i = 0; i < n + order; ++i) knots[i] = flat(first + i);
    for (int i = 0; i < n; ++i) {
      const double* v = f.vertex + static_cast<size_t>((i + shift) % m) * dim;
      for (int c = 0; c < 3; ++c) poles[4 * i + c] = v[c] * scale;  // homogeneous when rational
      poles[4 * i + 3] = f.is_rational ? v[3] : 1.0;
    }
    std::unique_ptr<BCURVE_DATA, DataFree> d(BCEV_from_nurb(order, n, knots, poles));
    if (!d) {
      SM_free(knots);
      SM_free(poles);
      return false;
    }
    bool same = true;
    for (int j = 0; same && j < 3; ++j) {
      double e[3];
      same = BCEV_evaluate(d.get(), 0, t[j], e) == 0 &&
             std::hypot(e[0] - at[j].x * scale, e[1] - at[j].y * scale, e[2] - at[j].z * scale) <=
                 1e-9 * (1.0 + std::hypot(e[0], e[1], e[2]));
    }
    if (same) {
      d->periodic = 1;
      *data = d.release();
      return true;
    }
  }
  return false;
}

}  // namespace

extern "C" {

BCURVE_DATA* es0950(tag_t curve) {
  const int k = free_curve(curve);
  BCURVE_DATA* periodic = nullptr;
  if (k && !read_periodic(k, &periodic)) return nullptr;
  if (periodic) return periodic;
  OZ_CURVE_struct_s* c = evcrvu(k ? static_cast<tag_t>(k) : curve);
  if (!c) return nullptr;
  BCURVE_DATA* d = c->type == OZ_CURVE_BCURVE ? BCEV_copy(static_cast<const BCURVE_DATA*>(c->data)) : nullptr;
  evcrvf(c);
  return d;
}

int j0990c(tag_t curve, const BCURVE_DATA* data) {
  const int k = free_curve(curve);
  if (!k || !data) return 1;
  return replace_with(k, static_cast<int>(BC_generate_eid(nullptr, data, 0)));
}

int j0991(tag_t curve, const double range[2]) {
  const int k = free_curve(curve);
  if (!k || !range || !(range[1] > range[0])) return 1;
  VX_INTERVAL_s limits{};
  if (VX_CURVE_ask_interval(k, &limits) != 0) return 1;
  const double slack = 1e-9 * (1.0 + std::fabs(limits.high - limits.low));
  if (range[0] < limits.low - slack || range[1] > limits.high + slack) return 1;
  const VX_INTERVAL_s piece{std::max(range[0], limits.low), std::min(range[1], limits.high)};
  int made = 0;
  logical exact = false;
  if (VX_CURVE_make_bcurve(k, piece, false, false, 1e-9, &made, &exact) != 0) return 1;
  return replace_with(k, made);
}

int j0037(tag_t curve, const double range[2]) { return j0991(curve, range); }

int j0012(tag_t curve, const double limits[2]) {
  if (!(limits[1] > limits[0])) return 1;
  const int type = RM_ask_entity_type(curve);
  if (type != 3 && type != 5) return j0991(curve, limits);
  const Vorn::CurveRecord record(evcrvu(curve));
  double own[2];
  if (!record || evcrvp(record.get(), own) != 0 || !(own[1] > own[0])) return 1;
  if (type == 3) {
    double ends[6];
    if (evcrve(record.get(), 0, limits[0], ends) != 0 || evcrve(record.get(), 0, limits[1], ends + 3) != 0) return 1;
    return ES_edit_line(curve, ends) == 0 ? 0 : 1;
  }
  // An arc's parameter runs with its angle.
  double values[6], matrix[9];
  if (ES_ask_data_of_arc(curve, values) != 0 || ES_ask_matrix_values_of_entity(curve, matrix) != 0) return 1;
  const double per = (values[1] - values[0]) / (own[1] - own[0]);
  const double a0 = values[0] + (limits[0] - own[0]) * per, a1 = values[0] + (limits[1] - own[0]) * per;
  values[0] = a0;
  values[1] = a1;
  return ES_edit_arc(curve, values, matrix) == 0 ? 0 : 1;
}

void df_delete_dims(tag_t) {}
void df_bcurv_delete(tag_t) {}

}  // extern "C"
