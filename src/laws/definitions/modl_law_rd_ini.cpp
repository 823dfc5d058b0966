// The law registry: law curves kept under law ids and evaluated by the
// normalised law parameter.
//
// Ids count up from 1 and are never handed out twice: a freed id stays a
// dead entry (type -1) for the rest of the session, so a stale id can never
// evaluate another law.

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "document/exp.h"
#include "document/part.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "laws/definitions/law_curves.h"
#include "laws/modl_law_rd_ini.h"
#include "reckon/bcurve_ops.h"
#include "reckon/curve.h"
#include "reckon/law_fit.h"
#include "vorn/MODL_law.h"

namespace Vorn::laws {

namespace {

struct Entry {
  int type = -1;
  int count = 0;
  std::vector<double> greville, x;
  double x_start = 0, x_range = 0, offset = 0, scale = 1;
  CurveRecord curve;      // B-curve record
  bool reported = false;  // a use after release was reported

  void release() {
    curve.reset();
    type = -1;
    std::vector<double>().swap(greville);
    std::vector<double>().swap(x);
  }
};

// Every id handed out, live or dead; id k is entries[k - 1].
std::vector<std::unique_ptr<Entry>>& registry() {
  static std::vector<std::unique_ptr<Entry>> entries;
  return entries;
}

// Every entry below this index is dead: releasing every law starts here, so
// that the cost of a release does not grow with the ids of the session.
size_t& first_maybe_live() {
  static size_t index = 0;
  return index;
}

Entry* live(int id) {
  auto& r = registry();
  if (id < 1 || id > static_cast<int>(r.size())) return nullptr;
  Entry* e = r[id - 1].get();
  return e && e->type != -1 ? e : nullptr;
}

const BCURVE_DATA* bc_of(const Entry& e) { return static_cast<const BCURVE_DATA*>(e.curve->data); }

// Damped Newton search of x(u) = target from u; *out the last accepted
// evaluation (point and first derivative). True when it converged.
bool solve_x(double target, const OZ_CURVE_struct_s* c, double u, double* out_u, double* ev) {
  double cur[6];
  if (evcrve(c, 1, u, cur) != 0) return false;
  bool done = false;
  for (int step = 0; step < 20; ++step) {
    const double err = std::fabs(cur[0] - target);
    if (err < 1e-7) {
      done = true;
      break;
    }
    if (cur[3] == 0.0) break;
    double h = (cur[0] - target) / cur[3];
    double trial[6];
    bool accepted = false;
    while (std::fabs(h) >= 1e-7) {
      if (evcrve(c, 1, u - h, trial) == 0 && std::fabs(trial[0] - target) <= err) {
        accepted = true;
        break;
      }
      h *= 0.8;
    }
    if (!accepted) break;
    u -= h;
    std::copy_n(trial, 6, cur);
  }
  *out_u = u;
  std::copy_n(cur, 6, ev);
  return done;
}

// Start estimate of the curve parameter for x from the Greville table.
double start_parameter(const Entry& e, double x) {
  const int n = e.count;
  const std::vector<double>& q = e.x;
  const std::vector<double>& p = e.greville;
  int a = 1;
  if (n > 2) {
    // The smallest a in 1 .. n - 2 with x <= q[a]: a binary search on the
    // increasing x values.
    auto it = std::lower_bound(q.begin() + 1, q.begin() + (n - 1), x);
    a = static_cast<int>(it - q.begin());
    if (a > n - 2) a = n - 1;
  }
  if (n < 2) return p.empty() ? 0.0 : p[0];
  const double d = q[a] - q[a - 1];
  return std::fabs(d) > 1e-7 ? p[a - 1] + (x - q[a - 1]) / d * (p[a] - p[a - 1]) : 0.5 * (p[a - 1] + p[a]);
}

// The law curve reparameterised so that its own parameter runs with x.
OZ_CURVE_struct_s* reparam_by_x(const OZ_CURVE_struct_s* curve, const double* tolerances, int* status) {
  *status = 1;
  double lim[2], s[12], e[12];
  if (evcrvp(curve, lim) != 0 || evcrve(curve, 0, lim[0], s) != 0 || evcrve(curve, 0, lim[1], e) != 0)
    return nullptr;
  const double dir[3] = {e[0] - s[0], 0, 0};
  const CurveRecord line(kfp_c03(s, dir, 1.0));
  int n = 0;
  PoolArray<double> breaks;
  PoolArray<OZ_CURVE_struct_s*> pieces;
  if (!line || ev_bk_cv_at_c0(curve, &n, breaks.out(), pieces.out()) != 0) return nullptr;
  const int count = n - 1;
  // The pieces are records of their own.
  std::vector<CurveRecord> owned_pieces;
  for (int i = 0; i < count; ++i) owned_pieces.emplace_back(pieces[i]);
  std::vector<BCURVE_DATA*> fitted(count, nullptr);
  const double tol[2] = {tolerances ? tolerances[0] : 0.0, 0.0};
  bool ok = crvfit_spine(pieces.get(), count, line.get(), 1, tol, fitted.data()) == 0;
  BCURVE_DATA* out = nullptr;
  if (ok && count == 1) {
    out = fitted[0];
    fitted[0] = nullptr;
  } else if (ok) {
    std::vector<double> l(count);
    for (int i = 0; i < count; ++i) {
      double p[12], pl[2];
      evcrvp(pieces[i], pl);
      evcrve(pieces[i], 0, pl[1], p);
      l[i] = p[0] - s[0];
    }
    for (double& v : l) v /= l.back();
    int st = 1;
    out = bc_jnt_2(count, fitted.data(), tol[0] > 0 ? tol[0] : 1e-7, l.data(), &st);
  }
  for (BCURVE_DATA* f : fitted) ev0952(f);
  if (!out) return nullptr;
  out->flag = 1;
  *status = 0;
  return ev09p1(out);
}

int equation_value(void* const exps[4], double t, double* value) {
  auto* equation = static_cast<EXP_expression*>(exps[0]);
  auto* parameter = static_cast<EXP_expression*>(exps[3]);
  if (!equation) return 1;
  if (!parameter) {
    *value = EXP_ask_value_of_exp(equation);
    return 0;
  }
  const tag_t part = PART_ask_part_of_object(parameter->GetTag());
  const std::string saved = EXP_ask_exp_str_of_exp(parameter) ? EXP_ask_exp_str_of_exp(parameter) : "0";
  if (EXP_edit_exp_no_update(part, parameter, EXP_format_value(t)) != 0) return 1;
  *value = EXP_ask_value_of_exp(equation);
  EXP_edit_exp_no_update(part, parameter, saved.c_str());
  return 0;
}

int register_law(void* law) {
  int error = 0;
  return MODL_law_rd_ini(static_cast<MODL_law_r_data*>(law), &error);
}

int law_value(int id, double s, double* value) {
  if (!live(id)) return 1;
  double out[2] = {0, 0};
  MODL_law_ev_e(id, 0, s, out);
  *value = out[0];
  return 0;
}

int law_breaks(int id, int max, double* s) {
  const Entry* e = live(id);
  if (!e || !(std::fabs(e->x_range) > 0)) return 0;
  const BCURVE_DATA* bc = bc_of(*e);
  std::vector<double> b(static_cast<size_t>(bc->num_poles + bc->order));
  const int n = find_c0_breaks(bc, b.data());
  int k = 0;
  for (int i = 1; i + 1 < n && k < max; ++i) {
    double p[12];
    if (evcrve(e->curve.get(), 0, b[i], p) == 0) s[k++] = (p[0] - e->x_start) / e->x_range;
  }
  return k;
}

void free_law(int id) { MODL_law_id_free(id); }

// Registers a law on its B-curve record, which it keeps; 0 when there is none.
int register_bcurve(int type, CurveRecord curve, double offset, double scale) {
  if (!curve) return 0;
  auto entry = std::make_unique<Entry>();
  entry->curve = std::move(curve);
  const BCURVE_DATA* bc = bc_of(*entry);
  const int n = bc->num_poles, k = bc->order;
  entry->count = n;
  for (int i = 0; i < n; ++i) {
    double g = 0;
    for (int j = i + 1; j <= i + k - 1; ++j) g += bc->knots[j];
    g = k > 1 ? g / (k - 1) : bc->knots[i];
    double p[12];
    evcrve(entry->curve.get(), 0, g, p);
    entry->greville.push_back(g);
    entry->x.push_back(p[0]);
  }
  entry->x_start = entry->x.front();
  entry->x_range = entry->x.back() - entry->x.front();
  if (bc->periodic) {
    // The wrapped poles reach past the period: take x at its two ends.
    double a[12], b[12];
    evcrve(entry->curve.get(), 0, bc->knots[k - 1], a);
    evcrve(entry->curve.get(), 0, bc->knots[n], b);
    entry->x_start = a[0];
    entry->x_range = b[0] - a[0];
  }
  entry->offset = offset;
  entry->scale = scale;
  entry->type = type;
  registry().push_back(std::move(entry));
  return static_cast<int>(registry().size());
}

// The B-curve record of a law curve: a copy of a B-curve, else its conversion.
CurveRecord bcurve_of(const OZ_CURVE_struct_s* curve) {
  CurveRecord out;
  if (curve->type == OZ_CURVE_BCURVE) {
    out.reset(ev_copy_curve(curve));
  } else {
    int error = 0;
    BCURVE_DATA* bc = em0960(curve, 1, &error);
    out.reset(bc ? ev09p1(bc) : nullptr);
    if (!out) ev0952(bc);
  }
  return out;
}

}  // namespace

}  // namespace Vorn::laws

using namespace Vorn::laws;

extern "C" {

void MODL_law_register_evaluator_services(void) {
  const EVC_law_services_s services{equation_value, register_law, law_value, law_breaks, free_law};
  EVC_set_law_services(&services);
}

int MODL_law_ev_u(int type, const OZ_CURVE_struct_s* curve, double offset, double scale) {
  if (!curve) return 0;
  return register_bcurve(type, bcurve_of(curve), offset, scale);
}

void MODL_law_ev_e(int id, int derivative, double s, double* out) {
  const Entry* e = live(id);
  if (!e) {
    // Reported once for a freed id, so that a stale id in a loop does not
    // fill the log.
    auto& r = registry();
    const bool freed = id >= 1 && id <= static_cast<int>(r.size());
    if (!freed || !r[id - 1]->reported)
      ERROR_note(__FILE__, __LINE__, "law id %d is not registered: nothing evaluated", id);
    if (freed) r[id - 1]->reported = true;
    return;
  }
  if (!out) return;
  const double x = e->x_start + e->x_range * s;
  double u = 0, ev[6] = {0, 0, 0, 0, 0, 0};
  solve_x(x, e->curve.get(), start_parameter(*e, x), &u, ev);
  out[0] = e->scale * (ev[1] - e->offset);
  if (derivative) out[1] = std::fabs(ev[3]) > 1e-10 ? e->scale * ev[4] * e->x_range / ev[3] : 1e10;
}

int MODL_law_id_type(int id) {
  auto& r = registry();
  if (id < 1 || id > static_cast<int>(r.size())) return 0;
  return r[id - 1]->type;
}

int MODL_law_ask_id_count(void) { return static_cast<int>(registry().size()); }

void MODL_law_id_free(int id) {
  auto& r = registry();
  if (id < 1 || id > static_cast<int>(r.size())) return;
  r[id - 1]->release();
}

void MODL_law_ev_f(int) {
  auto& r = registry();
  for (size_t i = first_maybe_live(); i < r.size(); ++i) r[i]->release();
  first_maybe_live() = r.size();
}

void MODL_law_cancel(int unused) { MODL_law_ev_f(unused); }

int MODL_law_rd_ini(MODL_law_r_data* r, int* error) {
  *error = 0;
  if (!r) {
    *error = 1;
    return 0;
  }
  Vorn::CurveRecord curve;
  if (r->type == 7) {
    if (!r->law_cv) {
      *error = 6;
      return 0;
    }
    curve.reset(ev_copy_curve(r->law_cv));
    if (!curve) {
      *error = 1;
      return 0;
    }
  } else {
    int status = 0;
    curve.reset(law_curve_from_rd(r, r->tolerances, &status));
    if (status != 0 || !curve) {
      *error = 1;
      return 0;
    }
  }
  if (r->type == 7 && r->base_kind != 0) {
    int e = 0;
    law_curve_to_base_frame(curve.slot(), r->base_kind, r->base_point, r->base_direction, &e);
    if (e != 0) {
      *error = 2;
      return 0;
    }
  }
  if (law_curve_check(curve.slot()) >= 3) {
    *error = 4;
    return 0;
  }
  // A B-curve is kept as it is made, without the copy a caller's curve needs.
  const int id = curve->type == OZ_CURVE_BCURVE ? register_bcurve(r->type, std::move(curve), 0.0, r->scale)
                                                : MODL_law_ev_u(r->type, curve.get(), 0.0, r->scale);
  if (id == 0) *error = 1;
  return id;
}

int MODL_law_sp_regist(Vorn::MODL_law* law, Vorn::CM_profile* spine, int* error) {
  *error = 0;
  auto* t = static_cast<MODL_law_t_data*>(SM_calloc(1, sizeof(MODL_law_t_data)));
  MODL_law_pm_2_td(law, t);
  Vorn::CM_profile* own_spine = t->spine;
  if (!t->spine && (t->type == 4 || t->type == 6 || t->type == 8)) {
    if (!spine) {
      t->spine = t->law_cv = nullptr;
      MODL_law_td_free(t);
      *error = 7;
      return 0;
    }
    t->spine = spine;
  }
  MODL_law_r_data* r = MODL_law_td_2_rd(t, error);
  int id = 0;
  if (*error == 0) id = MODL_law_rd_ini(r, error);
  MODL_law_rd_free(r);
  (void)own_spine;
  t->spine = t->law_cv = nullptr;
  MODL_law_td_free(t);
  return id;
}

int MODL_law_register(Vorn::MODL_law* law, int* error) {
  *error = 0;
  const int type = law->GetType();
  if ((type == 4 || type == 6 || type == 8) && !law->GetSpine() &&
      !(type == 6 && law->GetIsSimpleCubicAlongSpine() && law->GetNumSmartPoints() == law->n_f_val &&
        law->n_f_val > 0)) {
    *error = 7;
    return 0;
  }
  MODL_law_r_data* r = MODL_law_pm_2_rd(law, error);
  int id = 0;
  if (*error == 0) id = MODL_law_rd_ini(r, error);
  MODL_law_rd_free(r);
  return id;
}

OZ_CURVE_struct_s* MODL_law_get_law_cv(int id, int mode, const double* tolerances, int* status) {
  *status = 0;
  const Entry* e = live(id);
  if (!e) {
    *status = 1;
    return nullptr;
  }
  Vorn::CurveRecord copy(ev_copy_curve(e->curve.get()));
  if (!copy) {
    *status = 1;
    return nullptr;
  }
  if (mode == 0) return copy.release();
  if (mode == 2 && e->type == 7) {
    int st = 0;
    copy.reset(reparam_by_x(copy.get(), tolerances, &st));
    if (!copy) {
      *status = 1;
      return nullptr;
    }
  }
  auto* bc = static_cast<BCURVE_DATA*>(copy->data);
  for (int i = 0; i < bc->num_poles; ++i) {
    double* h = bc->poles + 4 * i;
    const double w = h[3], y = h[1];
    h[0] = y;
    h[1] = y;
    h[2] = 0.5 * w;
  }
  // The caller frees the copy.
  return copy.release();
}

void MODL_law_f_val_box(int id, double* out, int* error) {
  out[0] = out[1] = 0.0;
  *error = 0;
  const double tol[2] = {0, 0};
  const Vorn::CurveRecord c(MODL_law_get_law_cv(id, 1, tol, error));
  if (*error || !c) {
    *error = 1;
    return;
  }
  double range[2], box[6];
  evcrvp(c.get(), range);
  if (bc_xyz_box(static_cast<const BCURVE_DATA*>(c->data), range, box) == 0) {
    out[0] = box[0];
    out[1] = box[3];
  }
}

}  // extern "C"
