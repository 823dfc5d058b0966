// The transient and run-time law records and their conversions from and to
// the stored law.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "document/exp.h"
#include "featurebase/feature_record.h"
#include "featurebase/profile.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "laws/definitions/law_internal.h"
#include "laws/modl_law_rd_ini.h"
#include "reckon/bcurve_ops.h"
#include "reckon/entity.h"
#include "reckon/law_fit.h"
#include "foundry/owned.h"
#include "surfaces/freeform/skin.h"
#include "vorn/MODL_law.h"
#include "vorn/ModlUtils/SmartSpinePointData.h"

using Vorn::CM_profile;
using Vorn::EXP_expression;
using Vorn::MODL_law;
using Vorn::laws::CopyArray;
using Vorn::ModlUtils::SmartSpinePointData;

namespace {

// A null value handle yields an empty vector, so a law without that attribute reads as having no
// elements. The handle is tested but not read; the numbers come one by one through the attribute
// id.
std::vector<double> doubles_of(const Vorn::OM::ValueVla* v, Vorn::OM::AttributeId, const MODL_law* law,
                               Vorn::OM::AttributeId att) {
  std::vector<double> out;
  const int n = v ? OM_vask_array_length(law, att) : 0;
  for (int i = 0; i < n; ++i) out.push_back(OM_ask_real_elem(law, att, i));
  return out;
}

// Null values or a negative count set the stored length to zero, which clears what an earlier
// state of the law left in the attribute.
void set_doubles(MODL_law* law, Vorn::OM::AttributeId att, const double* values, int n) {
  OM_set_array_length(law, att, std::max(0, values ? n : 0));
  for (int i = 0; values && i < n; ++i) OM_set_real_elem(law, att, i, values[i]);
}

void set_ints(MODL_law* law, Vorn::OM::AttributeId att, const int* values, int n) {
  OM_set_array_length(law, att, std::max(0, values ? n : 0));
  for (int i = 0; values && i < n; ++i) OM_set_int_elem(law, att, i, values[i]);
}

bool spine_type(int type) { return type == 4 || type == 6 || type == 8 || type == 9; }

// Fills the record without releasing what it held, so it must come in with nothing to free. The
// numeric arrays are fresh copies that the record owns, while the profiles, expressions and smart
// points are the law's own objects. Before MODL_law_td_free runs on such a record, its two
// profiles must be cleared or replaced, or the law's own profiles are deleted.
void read_law(MODL_law* law, MODL_law_t_data* r, bool evaluate) {
  *r = MODL_law_t_data{};
  r->type = law->type;
  r->scale = law->scale;
  r->algorithm_version = law->algorithm_version;
  r->base_kind = law->b_dir;
  r->base_line = law->b_line;
  std::copy_n(law->b_pnts, 6, r->base);
  std::copy_n(law->tol, 4, r->tolerances);
  r->spine = law->GetSpine();
  r->law_cv = law->GetLawCV();
  r->record = static_cast<Vorn::FEATURE_RECORD*>(law->ap);
  const std::vector<double> sp = doubles_of(law->sp_pnts, {}, law, MODL_law::sp_pntsAttId);
  r->n_spine_coords = static_cast<int>(sp.size());
  r->spine_coords = CopyArray(sp.data(), r->n_spine_coords);
  const int n = law->n_f_val;
  r->n_points = n;
  if (n > 0) {
    const std::vector<double> t = doubles_of(law->sp_t_vals, {}, law, MODL_law::sp_t_valsAttId);
    const std::vector<double> v = doubles_of(law->sp_f_vals, {}, law, MODL_law::sp_f_valsAttId);
    r->params = static_cast<double*>(SM_calloc(n, sizeof(double)));
    r->values = static_cast<double*>(SM_calloc(n, sizeof(double)));
    r->exps = static_cast<EXP_expression**>(SM_calloc(n, sizeof(EXP_expression*)));
    const int ne = law->GetNumExpressions();
    // The stored arrays may be shorter than n_f_val; the zeroed allocations leave 0 or null in the
    // places that have no stored element.
    for (int i = 0; i < n; ++i) {
      if (i < static_cast<int>(t.size())) r->params[i] = t[i];
      if (i < static_cast<int>(v.size())) r->values[i] = v[i];
      if (i < ne) r->exps[i] = law->GetNthExpression(i);
      // An expression outranks the stored number: with 5 stored and an expression that now
      // evaluates to 7, the record carries 7.
      if (r->exps[i]) r->values[i] = EXP_ask_value_of_exp(r->exps[i]);
    }
    if (r->type == 8) {
      r->point_types = static_cast<int*>(SM_calloc(n, sizeof(int)));
      const int nt = OM_vask_array_length(law, MODL_law::sp_f_typeAttId);
      for (int i = 0; i < n && i < nt; ++i) r->point_types[i] = OM_ask_int_elem(law, MODL_law::sp_f_typeAttId, i);
    }
  }
  // Slot i of the smart points belongs to params[i], so they are taken over only when their count
  // equals the point count.
  if (n > 0 && law->GetNumSmartPoints() == n) {
    r->smart_points = static_cast<SmartSpinePointData**>(SM_calloc(n, sizeof(SmartSpinePointData*)));
    for (int i = 0; i < n; ++i) {
      SmartSpinePointData* p = law->GetNthSmartPoint(i);
      r->smart_points[i] = p;
      if (evaluate && p) p->EvaluateNormalisedParameter(&r->params[i]);
    }
    // A law holds type 9 as type 6 plus the simple-cubic flag; MODL_law_td_2_pm splits it again
    // when storing.
    if (r->type == 6 && law->GetIsSimpleCubicAlongSpine()) r->type = 9;
  }
  r->param_exp = law->GetParameterExpression();
  r->equation_exp = law->GetFunctionExpression();
}

// A new profile with the same strings, made through a selection.
CM_profile* copy_through_selection(CM_profile* p, Vorn::FEATURE_RECORD* record, double tolerance) {
  if (!p) return nullptr;
  CMP_profile_s sel;
  CMP_reset_cmp_profile(&sel);
  CMP_create_cmp_profile(&sel);
  CM_profile* copy = nullptr;
  // The selection is a temporary carrier, freed below whether or not it could be filled. The copy
  // stays null when p cannot be loaded into it.
  if (CMP_set_cmp_from_cm(&sel, p) == 0) copy = CMP_set_cm_from_cmp(&sel, 0, 0, record, tolerance, 1);
  CMP_free_cmp_profile(&sel);
  return copy;
}

}  // namespace

extern "C" {

void MODL_law_pm_2_td(MODL_law* law, MODL_law_t_data* record) { read_law(law, record, true); }

void MODL_law_pm_2_td_no_evaluation(MODL_law* law, MODL_law_t_data* record) { read_law(law, record, false); }

// Stores the record in the law and consumes it: r is freed at the end, so callers must not touch
// it afterwards. Its profiles pass to the law.
void MODL_law_td_2_pm(MODL_law_t_data* r, MODL_law* law) {
  // The setter has to run before the owner is asked for, because until then the law itself can
  // still be the owner of the old profile.
  auto replace_profile = [&](CM_profile* current, CM_profile* wanted, void (MODL_law::*set)(Vorn::OM::Object*)) {
    if (current == wanted) return;
    (law->*set)(wanted);
    // A profile the law no longer holds belongs to nobody: it goes.
    if (current && OM_ask_owner(current) == nullptr) CMP_delete_profile(1, r->record, current);
  };
  replace_profile(law->GetSpine(), r->spine, &MODL_law::SetSpine);
  replace_profile(law->GetLawCV(), r->law_cv, &MODL_law::SetLawCV);
  const int type = r->type == 9 ? 6 : r->type;
  const int n = r->n_points;
  law->SetType(type);
  law->SetIsSimpleCubicAlongSpine(r->type == 9);
  law->SetScale(r->scale);
  OM_set_int(law, MODL_law::algorithm_versionAttId, r->algorithm_version);
  law->SetBaseLine(r->base_line);
  law->SetBaseDirection(r->base_kind);
  for (int i = 0; i < 6; ++i) OM_set_real_elem(law, MODL_law::b_pntsAttId, i, r->base[i]);
  OM_set_int(law, MODL_law::n_f_valAttId, n);
  set_doubles(law, MODL_law::sp_pntsAttId, r->spine_coords, r->n_spine_coords);
  set_doubles(law, MODL_law::sp_t_valsAttId, r->params, n);

  // Smart points: the old ones that are not stored again are deleted.
  std::vector<SmartSpinePointData*> old;
  // The old smart points are collected before the count drops to zero, since afterwards the law
  // can no longer list them.
  for (int i = 0; i < law->GetNumSmartPoints(); ++i)
    if (SmartSpinePointData* p = law->GetNthSmartPoint(i)) old.push_back(p);
  law->SetNumSmartPoints(0);
  // Smart points are stored for the spine types 4, 6, 8 and 9 and for 11 and 12, from algorithm
  // version 50 on. The test uses r->type, not the mapped type, though 9 and 6 both pass.
  const bool keeps = r->algorithm_version >= 50 && r->smart_points && n > 0 &&
                     (spine_type(r->type) || r->type == 11 || r->type == 12);
  std::vector<SmartSpinePointData*> stored;
  if (keeps) {
    for (int i = 0; i < n; ++i) {
      law->SetNthSmartPoint(i, r->smart_points[i]);
      stored.push_back(r->smart_points[i]);
      r->smart_points[i] = nullptr;
    }
  }
  // A point that was stored again, or that has another owner, survives; this lets a record read
  // from a law be written back to the same law.
  for (SmartSpinePointData* p : old)
    if (std::find(stored.begin(), stored.end(), p) == stored.end() && OM_ask_owner(p) == nullptr) OM_delete_object(p);

  set_doubles(law, MODL_law::sp_f_valsAttId, r->values, n);
  // Types other than 8 pass null here, which empties any point types stored earlier.
  set_ints(law, MODL_law::sp_f_typeAttId, type == 8 ? r->point_types : nullptr, n);
  law->SetNumExpressions(0);
  for (int i = 0; i < n; ++i) {
    EXP_expression* e = r->exps ? r->exps[i] : nullptr;
    // A type 1 law keeps the expression of its first point; the later places are still set, with
    // null.
    if (type == 1 && i >= 1) e = nullptr;
    law->SetNthExpression(i, e);
  }
  for (int i = 0; i < 4; ++i) law->SetTolerance(i, r->tolerances[i]);
  Vorn::OM::SetReferencedObject(law, MODL_law::law_t_equatsAttId, r->param_exp);
  Vorn::OM::SetReferencedObject(law, MODL_law::law_f_equatsAttId, r->equation_exp);
  Vorn::OM::OM__log(law);
  law->ap = r->record;
  // The law holds the profiles now. Without these two lines MODL_law_td_free would delete them.
  r->spine = nullptr;
  r->law_cv = nullptr;
  MODL_law_td_free(r);
}

// Profiles made from the two inputs replace those in r; when a conversion fails, the profile
// already in r stays. Both inputs are freed here, so the caller gives them up together with r.
void MODL_law_td_2_pm_with_cmp_rt(MODL_law_t_data* r, CMP_RT_s* spine, CMP_RT_s* law_cv, MODL_law* law) {
  CM_profile* made = nullptr;
  if (spine && CMP_RT_to_om(spine, nullptr, r->record, &made) == 0) r->spine = made;
  made = nullptr;
  if (law_cv && CMP_RT_to_om(law_cv, nullptr, r->record, &made) == 0) r->law_cv = made;
  MODL_law_td_2_pm(r, law);
  CMP_RT_free(spine);
  CMP_RT_free(law_cv);
}

OZ_CURVE_struct_s* convert_profile_2_cv(PROFILE_CURVES* curves, double tolerance, int* error) {
  Vorn::PoolArray<double> aux;
  BCURVE_DATA* bc = create_bc_from_profile(curves, tolerance, 1, aux.out(), error);
  // A missing curve without an error code is turned into error 1, so callers can rely on null and
  // a nonzero error going together. After success the curve record holds bc, which is why it is
  // released on the failure paths alone.
  if (*error != 0 || !bc) {
    ev0952(bc);
    if (*error == 0) *error = 1;
    return nullptr;
  }
  OZ_CURVE_struct_s* c = ev09p1(bc);
  if (!c) {
    ev0952(bc);
    *error = 1;
  }
  return c;
}

// Moves the numeric arrays from t to the new record instead of copying them. On a profile error
// the record is still returned and must be freed by the caller, while t keeps its arrays because
// the move has not happened yet.
MODL_law_r_data* MODL_law_td_2_rd(MODL_law_t_data* t, int* error) {
  *error = 0;
  auto* r = static_cast<MODL_law_r_data*>(SM_calloc(1, sizeof(MODL_law_r_data)));
  r->type = t->type;
  r->scale = t->scale;
  std::copy_n(t->tolerances, 4, r->tolerances);
  r->n_points = t->n_points;
  r->base_kind = t->base_kind;
  r->algorithm_version = t->algorithm_version;
  r->param_exp = t->param_exp;
  r->equation_exp = t->equation_exp;

  Vorn::CurveFitVersionGuard version;
  if (t->algorithm_version >= 40) version.RaiseTo(t->algorithm_version);

  // Does nothing once an error is set, so a failed spine also skips the law curve. tolerances[3]
  // is the fitting tolerance for both.
  auto profile_curve = [&](CM_profile* p, OZ_CURVE_struct_s** out) {
    if (!p || *error) return;
    int e = 0;
    PROFILE_CURVES curves{};
    // The string's arrays go also when a kernel failure passes.
    Vorn::Owned<PROFILE_CURVES, PROFILE_CURVES_free> held(&curves);
    SKIN_assign_skin_profile(t->record, p, &curves, &e);
    if (e == 0) *out = convert_profile_2_cv(&curves, t->tolerances[3], &e);
    if (e != 0 || !*out) *error = 1;
  };
  profile_curve(t->spine, &r->spine);
  profile_curve(t->law_cv, &r->law_cv);
  if (*error) return r;

  // Kind 0 carries the point and direction in base. Otherwise they come from the base line: its
  // start for kind 1, its end for other kinds, with the derivative negated. A line from (0,0,0) to
  // (10,0,0) thus gives, at its end, the point (10,0,0) and a direction towards negative x.
  if (t->base_kind == 0) {
    std::copy_n(t->base, 3, r->base_point);
    std::copy_n(t->base + 3, 3, r->base_direction);
  } else if (const Vorn::CurveRecord line{evcrvu(t->base_line)}) {
    double lim[2], e[6];
    if (evcrvp(line.get(), lim) == 0 && evcrve(line.get(), 1, t->base_kind == 1 ? lim[0] : lim[1], e) == 0) {
      std::copy_n(e, 3, r->base_point);
      for (int i = 0; i < 3; ++i) r->base_direction[i] = t->base_kind == 1 ? e[3 + i] : -e[3 + i];
    }
  }

  const int n = t->n_points;
  r->n_spine_coords = t->n_spine_coords;
  if (t->n_spine_coords > 0) r->spine_coords = t->spine_coords;
  if (n > 0) {
    r->params = t->params;
    r->values = t->values;
  }
  if (t->type == 8) r->point_types = t->point_types;

  const bool smart = t->smart_points != nullptr && n > 0;
  if (smart && (t->type == 4 || t->type == 6 || t->type == 9)) {
    // Exchange sort into ascending parameters, carrying the values along: parameters 0.5, 0.2, 0.8
    // with values 3, 1, 2 become 0.2, 0.5, 0.8 with values 1, 3, 2.
    for (int i = 1; i < n; ++i)
      for (int j = i; j < n; ++j)
        if (r->params[j] < r->params[i - 1]) {
          std::swap(r->params[j], r->params[i - 1]);
          std::swap(r->values[j], r->values[i - 1]);
          if (r->point_types) std::swap(r->point_types[j], r->point_types[i - 1]);
        }
  }
  // Laws of type 4 and 6 with smart points are rewritten as type 8. Type 4 gives every point type
  // 2, a straight segment; type 6 gives type 4, a point of zero slope.
  if (smart && (t->type == 4 || t->type == 6)) {
    int* types = static_cast<int*>(SM_alloc(sizeof(int) * n));
    for (int i = 0; i < n; ++i) types[i] = t->type - 2;
    if (t->type == 6 && t->algorithm_version > 55) {
      const double* v = r->values;
      const double* x = r->params;
      for (int i = 1; i + 1 < n; ++i) {
        const double d0 = v[i] - v[i - 1], d1 = v[i + 1] - v[i];
        const double g0 = std::fabs(x[i] - x[i - 1]), g1 = std::fabs(x[i + 1] - x[i]);
        if (g0 <= 1e-7 || g1 <= 1e-7) continue;
        // A point between two slopes of the same sign and similar size becomes type 3, so the
        // cubic passes without a flat spot. At x 0, 0.5, 1 the values 0, 1, 3 give slopes 2 and 4,
        // ratio 2, hence type 3; the values 0, 1, 5 give ratio 4, hence type 4.
        if (std::fabs(d0) >= 1e-7 && d1 * d0 > 0) {
          const double ratio = std::fabs((d1 / g1) / (d0 / g0));
          types[i] = ratio >= 0.3 && ratio <= 3 ? 3 : 4;
        } else {
          types[i] = 4;
        }
      }
    }
    if (r->point_types && r->point_types != t->point_types) SM_free(r->point_types);
    if (t->type == 8) t->point_types = nullptr;
    r->point_types = types;
    r->type = 8;
  }
  // The run-time record owns the arrays now.
  if (t->type == 8) t->point_types = nullptr;
  // Cleared so that freeing t does not release arrays that r now uses.
  t->spine_coords = nullptr;
  t->params = nullptr;
  t->values = nullptr;
  if (t->n_spine_coords <= 0) r->spine_coords = nullptr;
  return r;
}

MODL_law_r_data* MODL_law_pm_2_rd(MODL_law* law, int* error) {
  auto* t = static_cast<MODL_law_t_data*>(SM_calloc(1, sizeof(MODL_law_t_data)));
  MODL_law_pm_2_td(law, t);
  MODL_law_r_data* r = MODL_law_td_2_rd(t, error);
  // The profiles still belong to the law, so they are detached before the transient record is
  // freed.
  t->spine = nullptr;
  t->law_cv = nullptr;
  MODL_law_td_free(t);
  return r;
}

// The numeric arrays and profiles are duplicated, but the expressions stay shared: just the array
// of pointers is new. The smart points are not carried over and remain null in the copy.
MODL_law_t_data* MODL_law_td_copy(const MODL_law_t_data* t) {
  if (!t) return nullptr;
  auto* c = static_cast<MODL_law_t_data*>(SM_calloc(1, sizeof(MODL_law_t_data)));
  c->type = t->type;
  c->scale = t->scale;
  c->algorithm_version = t->algorithm_version;
  c->record = t->record;
  c->base_line = t->base_line;
  c->base_kind = t->base_kind;
  std::copy_n(t->base, 6, c->base);
  std::copy_n(t->tolerances, 4, c->tolerances);
  c->spine = copy_through_selection(t->spine, t->record, t->tolerances[3]);
  c->law_cv = copy_through_selection(t->law_cv, t->record, t->tolerances[3]);
  c->n_spine_coords = t->n_spine_coords;
  c->spine_coords = CopyArray(t->spine_coords, t->n_spine_coords);
  c->n_points = t->n_points;
  c->params = CopyArray(t->params, t->n_points);
  c->values = CopyArray(t->values, t->n_points);
  c->exps = CopyArray(t->exps, t->n_points);
  if (t->type == 8) c->point_types = CopyArray(t->point_types, t->n_points);
  c->param_exp = t->param_exp;
  c->equation_exp = t->equation_exp;
  return c;
}

MODL_law* MODL_law_copy_parm(MODL_law* law) {
  if (!law) return nullptr;
  auto* t = static_cast<MODL_law_t_data*>(SM_calloc(1, sizeof(MODL_law_t_data)));
  MODL_law_pm_2_td(law, t);
  auto copy_profile = [&](CM_profile* p) -> CM_profile* {
    if (!p) return nullptr;
    CM_profile* one[1] = {p};
    return CMP_has_section_builder(1, one) ? CMP_copy_cm_profile(p)
                                           : copy_through_selection(p, t->record, t->tolerances[3]);
  };
  // Until here t points at the source law's own profiles. They are replaced by copies, and so are
  // the smart points, because MODL_law_td_2_pm hands whatever t holds to the new law and then
  // frees t.
  t->spine = copy_profile(t->spine);
  t->law_cv = copy_profile(t->law_cv);
  for (int i = 0; t->smart_points && i < t->n_points; ++i)
    if (t->smart_points[i]) t->smart_points[i] = t->smart_points[i]->CopyParms();
  auto* out = static_cast<MODL_law*>(CM_create_object(Vorn::MODL_lawClassId));
  MODL_law_td_2_pm(t, out);
  return out;
}

// Deletes the profiles still set in t, so a caller that does not own them must clear them first.
// Of the smart points and expressions just the pointer arrays go, not the objects.
void MODL_law_td_free(MODL_law_t_data* t) {
  if (!t) return;
  SM_free(t->spine_coords);
  SM_free(t->params);
  SM_free(t->values);
  SM_free(t->exps);
  if (t->type == 8) SM_free(t->point_types);
  if (t->spine) CMP_delete_profile(1, t->record, t->spine);
  if (t->law_cv) CMP_delete_profile(1, t->record, t->law_cv);
  SM_free(t->smart_points);
  SM_free(t);
}

void MODL_law_td_free_with_section_builder(MODL_law_t_data* t) {
  if (!t) return;
  if (t->spine) CMP_delete_profile_and_collectors(1, t->record, t->spine);
  if (t->law_cv) CMP_delete_profile_and_collectors(1, t->record, t->law_cv);
  // Cleared so that the plain free below does not delete the same profiles a second time.
  t->spine = nullptr;
  t->law_cv = nullptr;
  MODL_law_td_free(t);
}

void MODL_law_rd_free(MODL_law_r_data* r) {
  if (!r) return;
  evcrvf(r->spine);
  evcrvf(r->law_cv);
  // Point types are released for type 8 alone; MODL_law_td_2_rd therefore sets type 8 whenever it
  // builds a types array.
  if (r->type == 8) SM_free(r->point_types);
  SM_free(r->spine_coords);
  SM_free(r->params);
  SM_free(r->values);
  SM_free(r);
}

void MODL_law_pm_free(MODL_law* law) {
  if (!law) return;
  auto* record = static_cast<Vorn::FEATURE_RECORD*>(law->ap);
  if (CM_profile* s = law->GetSpine()) {
    // Each profile is detached before it is deleted, so the law does not refer to a deleted object
    // in between.
    law->SetSpine(nullptr);
    CMP_delete_profile(1, record, s);
  }
  if (CM_profile* c = law->GetLawCV()) {
    law->SetLawCV(nullptr);
    CMP_delete_profile(1, record, c);
  }
  law->SetNumSmartPoints(0);
  OM_delete_object(law);
}

void MODL_law_pm_free_with_section_builder(MODL_law* law) {
  if (!law) return;
  auto* record = static_cast<Vorn::FEATURE_RECORD*>(law->ap);
  if (CM_profile* s = law->GetSpine()) {
    law->SetSpine(nullptr);
    CMP_delete_profile_and_collectors(1, record, s);
  }
  if (CM_profile* c = law->GetLawCV()) {
    law->SetLawCV(nullptr);
    CMP_delete_profile_and_collectors(1, record, c);
  }
  // Both profiles are gone and detached by now, so this call is left with the smart points and the
  // law itself.
  MODL_law_pm_free(law);
}

void MODL_law_add_sc_2_old_law(MODL_law* law, int* error) {
  *error = 0;
  auto* record = static_cast<Vorn::FEATURE_RECORD*>(law->ap);
  for (CM_profile* p : {law->GetSpine(), law->GetLawCV()}) {
    CM_profile* one[1] = {p};
    if (p && !CMP_has_section_builder(1, one))
      *error = CMP_cnvt_old_profile_by_add_section(record, p, law->tol[0], law->tol[0], law->tol[1]);
  }
}

// True when the text is a plain number equal to value within 1e-6. "2.5" matches 2.5, while "1e3"
// fails at the letter even for 1000, as does any text with a name or an operator such as * in it.
bool ck_str_is_a_num(const Vorn::UString& text, double value) {
  for (char c : text.str())
    if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == ' ' || c == '.')) return false;
  return std::fabs(std::atof(text.c_str()) - value) <= 1e-6;
}

}  // extern "C"
