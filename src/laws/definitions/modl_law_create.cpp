// Constructors of new laws, the list of a law's expressions and unit
// scaling of its values and lengths.

#include <algorithm>
#include <cmath>

#include "document/exp.h"
#include "curves/derived/derived_curve_services.h"
#include "document/part.h"
#include "featurebase/feature_record.h"
#include "featurebase/profile.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "laws/definitions/law_internal.h"
#include "laws/modl_law_rd_ini.h"
#include "numerics/scale.h"
#include "vorn/MODL_law.h"

using Vorn::EXP_expression;
using Vorn::MODL_law;

namespace {

// Point i takes the expression's value when one is given, else the value.
void set_point(MODL_law_t_data* t, int i, EXP_expression** exps, int e, const double* values, int v) {
  // A null array and a null entry both mean that the plain value applies.
  EXP_expression* exp = exps ? exps[e] : nullptr;
  t->exps[i] = exp;
  t->values[i] = exp ? EXP_ask_value_of_exp(exp) : values[v];
}

MODL_law* new_law() { return static_cast<MODL_law*>(CM_create_object(Vorn::MODL_lawClassId)); }

// Profile of the curve strings within the tolerances; *error the validation's.
Vorn::CM_profile* profile_of_strings(const CMP_string_list_s* curves, const double* tol, int role, double join,
                                     int* error) {
  CMP_profile_s sel;
  CMP_reset_cmp_profile(&sel);
  CMP_create_cmp_profile(&sel);
  int result = 0;
  // The selection is turned into a profile only if this leaves the result at 0; otherwise the
  // function returns null and the caller reads the error.
  CMP_validate_strings(3, nullptr, 1, role, 0, curves, tol, &sel, &result);
  Vorn::CM_profile* p = nullptr;
  if (result == 0) p = CMP_set_cm_from_cmp(&sel, 0, 0, nullptr, join, 1);
  // Freed whether or not the strings validated.
  CMP_free_cmp_profile(&sel);
  *error = result;
  return p;
}

}  // namespace

extern "C" {

// Default data for a new law: values of 1 at parameters 0 and 1, without expressions. Callers
// overwrite what their type needs.
MODL_law_t_data* MODL_law_cre_new_td(int type) {
  auto* t = static_cast<MODL_law_t_data*>(SM_calloc(1, sizeof(MODL_law_t_data)));
  const double d = srfc1[0];
  t->type = type;
  t->algorithm_version = 90;
  t->scale = 1.0;
  t->tolerances[0] = d;
  t->tolerances[1] = 0.0;
  t->tolerances[2] = d;
  t->tolerances[3] = d;
  t->base[3] = 1.0;
  // Type 11 has three points. Its third slot is zero after the allocation, so the caller has to
  // fill in that parameter and value.
  const int n = type == 11 ? 3 : 2;
  t->n_points = 2;
  t->params = static_cast<double*>(SM_calloc(n, sizeof(double)));
  t->values = static_cast<double*>(SM_calloc(n, sizeof(double)));
  t->exps = static_cast<EXP_expression**>(SM_calloc(n, sizeof(EXP_expression*)));
  t->params[1] = 1.0;
  t->values[0] = t->values[1] = 1.0;
  if (type == 11) t->n_points = 3;
  return t;
}

// What values must hold depends on the type. Type 1 reads one number and types 2 and 3 read two.
// Type 11 reads three values and then the middle parameter, types 12 and 13 two values and then
// their two parameters. Other types give error 1 and null.
MODL_law_t_data* MODL_law_smp_td(int type, EXP_expression** exps, const double* values, int* error) {
  *error = 0;
  if (!(type == 1 || type == 2 || type == 3 || type == 11 || type == 12 || type == 13)) {
    *error = 1;
    return nullptr;
  }
  MODL_law_t_data* t = MODL_law_cre_new_td(type);
  t->tolerances[1] = srfc1[1];
  t->tolerances[3] = t->tolerances[0] * 0.1;
  if (type == 11) {
    t->params[0] = 0.0;
    // Read even when all three points have expressions, since the middle parameter has no
    // expression of its own here.
    t->params[1] = values[3];
    t->params[2] = 1.0;
    for (int i = 0; i < 3; ++i) set_point(t, i, exps, i, values, i);
  } else if (type == 12 || type == 13) {
    t->params[0] = values[2];
    t->params[1] = values[3];
    set_point(t, 0, exps, 0, values, 0);
    set_point(t, 1, exps, 1, values, 1);
  } else {
    t->params[0] = 0.0;
    t->params[1] = 1.0;
    set_point(t, 0, exps, 0, values, 0);
    if (type == 1) {
      // A constant law is stored as two equal points, so a value of 5 becomes 5 at 0 and 5 at 1.
      // The expression stays on the first point alone.
      t->values[1] = t->values[0];
      t->exps[1] = nullptr;
    } else {
      set_point(t, 1, exps, 1, values, 1);
    }
  }
  return t;
}

MODL_law* MODL_law_mk_smp_pm(int type, EXP_expression** exps, const double* values, int* error) {
  MODL_law_t_data* t = MODL_law_smp_td(type, exps, values, error);
  if (!t) return nullptr;
  MODL_law* law = new_law();
  MODL_law_td_2_pm(t, law);
  return law;
}

MODL_law_r_data* MODL_law_mk_smp_rd(int type, EXP_expression** exps, const double* values, int* error) {
  MODL_law_t_data* t = MODL_law_smp_td(type, exps, values, error);
  if (!t) return nullptr;
  MODL_law_r_data* r = MODL_law_td_2_rd(t, error);
  // The law data was needed only to build the record and is released even if the conversion
  // reported an error.
  MODL_law_td_free(t);
  return r;
}

// Makes a type 8 law with a type, parameter and value for each of n points, at least two. The
// expression array may be null, or hold null for points that use their plain value.
MODL_law* MODL_law_mk_multi_seg_pm(int n, const int* types, const double* params, const double* values,
                                   EXP_expression** exps, Vorn::CM_profile* spine, int* error) {
  *error = 0;
  if (n < 2 || !types || !params || !values) {
    *error = 1;
    return nullptr;
  }
  MODL_law_t_data* t = MODL_law_cre_new_td(0);
  t->tolerances[3] = t->tolerances[0] * 0.5;
  // The defaults have room for two points, so their arrays are freed and replaced by ones of
  // length n.
  SM_free(t->params);
  SM_free(t->values);
  SM_free(t->exps);
  t->type = 8;
  t->n_points = n;
  t->params = Vorn::laws::CopyArray(params, n);
  t->point_types = Vorn::laws::CopyArray(types, n);
  t->values = static_cast<double*>(SM_alloc(sizeof(double) * n));
  t->exps = static_cast<EXP_expression**>(SM_calloc(n, sizeof(EXP_expression*)));
  for (int i = 0; i < n; ++i) set_point(t, i, exps, i, values, i);
  // The profile is stored as passed in and is not copied here; null is accepted.
  t->spine = spine;
  MODL_law* law = new_law();
  MODL_law_td_2_pm(t, law);
  return law;
}

// Reads a law back in the layout MODL_law_smp_td takes. The caller needs room for four values and
// three expressions, as type 11 fills them all. Only the first two of each are cleared, so the
// rest keep their old content for types that do not set them.
void MODL_law_read_pm_type(MODL_law* law, int* type, EXP_expression** exps, double* values) {
  *type = law->GetType();
  values[0] = values[1] = 0.0;
  exps[0] = exps[1] = nullptr;
  const int n = law->n_f_val;
  const int ne = law->GetNumExpressions();
  // The current value of an expression takes precedence over the stored number, which is used when
  // the point has no expression.
  auto value = [&](int i, EXP_expression** e) {
    *e = i < ne ? law->GetNthExpression(i) : nullptr;
    return *e ? EXP_ask_value_of_exp(*e) : OM_ask_real_elem(law, MODL_law::sp_f_valsAttId, i);
  };
  auto param = [&](int i) { return OM_ask_real_elem(law, MODL_law::sp_t_valsAttId, i); };
  if (*type <= 3 && n >= 1) {
    values[0] = value(0, &exps[0]);
    // Takes the last point rather than the second, so a law with a single point returns that point
    // twice.
    values[1] = value(n - 1, &exps[1]);
  } else if (*type == 11 && n == 3) {
    // Three-point conic: the three values and the middle point's parameter.
    for (int i = 0; i < 3; ++i) values[i] = value(i, &exps[i]);
    values[3] = param(1);
  } else if ((*type == 12 || *type == 13) && n == 2) {
    for (int i = 0; i < 2; ++i) {
      values[i] = value(i, &exps[i]);
      values[i + 2] = param(i);
    }
  } else if ((*type == 12 || *type == 13) && n == 3) {
    // A three-point record of the two-value layout: (v0, v2) with the shape
    // numbers (v1, t1).
    EXP_expression* middle = nullptr;
    // The middle point's expression is used for its value but not returned, since exps has just
    // the two end points in this layout.
    values[0] = value(0, &exps[0]);
    values[1] = value(2, &exps[1]);
    values[2] = value(1, &middle);
    values[3] = param(1);
  }
}

// Lists the law's expressions with a name for each. Null ones are skipped, so positions need not
// match the law's slots. The caller owns both arrays and the copied names; with no expressions the
// outputs stay null and 0.
void MODL_law_ask_pm_exp(MODL_law* law, EXP_expression*** exps, char*** names, int* count) {
  *count = 0;
  *exps = nullptr;
  *names = nullptr;
  const int ne = law->GetNumExpressions();
  // Room for every value expression plus the parameter and the function expression.
  Vorn::PoolArray<EXP_expression*> e(static_cast<EXP_expression**>(SM_calloc(ne + 2, sizeof(EXP_expression*))));
  Vorn::PoolArray<char*> n(static_cast<char**>(SM_calloc(ne + 2, sizeof(char*))));
  int k = 0;
  auto add = [&](EXP_expression* exp, const char* name) {
    if (!exp) return;
    e[k] = exp;
    n[k] = SM_string_copy(name);
    ++k;
  };
  for (int i = 0; i < ne; ++i) add(law->GetNthExpression(i), "law value");
  add(law->GetParameterExpression(), "law_func_parameter");
  add(law->GetFunctionExpression(), "law_func_equation");
  if (k == 0) return;
  *exps = e.release();
  *names = n.release();
  *count = k;
}

// Mode 1 scales the law values, mode 2 the lengths and mode 3 both; other modes change nothing.
// The lengths are the base point, the four tolerances and the spine point coordinates.
void MODL_law_scale_pm(MODL_law* law, int mode, double factor) {
  if (mode == 1 || mode == 3) {
    const int n = OM_vask_array_length(law, MODL_law::sp_f_valsAttId);
    for (int i = 0; i < n; ++i)
      OM_set_real_elem(law, MODL_law::sp_f_valsAttId, i, OM_ask_real_elem(law, MODL_law::sp_f_valsAttId, i) * factor);
  }
  if (mode == 2 || mode == 3) {
    for (int i = 0; i < 3; ++i) OM_set_real_elem(law, MODL_law::b_pntsAttId, i, law->b_pnts[i] * factor);
    for (int i = 0; i < 4; ++i) law->SetTolerance(i, law->GetTolerance(i) * factor);
    const int n = OM_vask_array_length(law, MODL_law::sp_pntsAttId);
    for (int i = 0; i < n; ++i)
      OM_set_real_elem(law, MODL_law::sp_pntsAttId, i, OM_ask_real_elem(law, MODL_law::sp_pntsAttId, i) * factor);
  }
}

}  // extern "C"

// The type decides which arguments are read. Types 1 to 3 evaluate the two strings, 4 and 6 take
// the points and the curves, 5 looks the strings up as expression names, and 7 uses the curves.
// The law is handed out only with a return of 0.
int MODL_law_create_pm(int type, const Vorn::UString& first, const Vorn::UString& second,
                       const CMP_string_list_s* curves, int n, const double* spine_coords,
                       const double* params_and_values, tag_t base_line, int base_kind, MODL_law** law) {
  *law = nullptr;
  const double d = srfc1[0];
  const tag_t part = CONTEXT_ask_work_part();
  // The block starts zeroed, so arrays and point counts that a branch does not fill stay null and
  // 0.
  auto* t = static_cast<MODL_law_t_data*>(SM_calloc(1, sizeof(MODL_law_t_data)));
  t->type = type;
  t->algorithm_version = 7;
  t->scale = 1.0;
  t->tolerances[0] = d;
  t->tolerances[2] = d;
  t->tolerances[3] = d * 0.01;
  t->base_line = base_line;
  t->base_kind = base_kind;
  t->base[3] = 1.0;
  const double string_tol[3] = {d, srfc1[1], 0.02};
  int validation = 0;
  auto two_points = [&](double v0, double v1) {
    t->n_points = 2;
    t->params = static_cast<double*>(SM_alloc(2 * sizeof(double)));
    t->values = static_cast<double*>(SM_alloc(2 * sizeof(double)));
    t->exps = static_cast<EXP_expression**>(SM_calloc(2, sizeof(EXP_expression*)));
    t->params[0] = 0.0;
    t->params[1] = 1.0;
    t->values[0] = v0;
    t->values[1] = v1;
  };
  if (type >= 1 && type <= 3) {
    double v0 = 0, v1 = 0;
    // A string that cannot be evaluated ends the call before any law object is made, and the
    // evaluation's code is returned.
    if (const int rc = EXP_ask_value_of_exp_str(part, first.c_str(), &v0)) {
      MODL_law_td_free(t);
      return rc;
    }
    // For type 1 the second string is not read and both points share the first value.
    v1 = v0;
    if (type != 1)
      if (const int rc = EXP_ask_value_of_exp_str(part, second.c_str(), &v1)) {
        MODL_law_td_free(t);
        return rc;
      }
    two_points(v0, v1);
  } else if (type == 4 || type == 6) {
    t->n_points = n;
    t->n_spine_coords = 3 * n;
    t->spine_coords = Vorn::laws::CopyArray(spine_coords, 3 * n);
    t->params = Vorn::laws::CopyArray(params_and_values, n);
    // The parameters come first and the values follow: with n = 3, elements 0 to 2 are parameters
    // and 3 to 5 are values.
    t->values = params_and_values ? Vorn::laws::CopyArray(params_and_values + n, n) : nullptr;
    t->exps = n > 0 ? static_cast<EXP_expression**>(SM_calloc(n, sizeof(EXP_expression*))) : nullptr;
    t->spine = profile_of_strings(curves, string_tol, 4, t->tolerances[3], &validation);
  } else if (type == 5) {
    // The two points are placeholders over 0 to 1; this type is given by the two expressions set
    // below.
    two_points(1.0, 1.0);
    auto as_expression = [&](const Vorn::UString& name) -> EXP_expression* {
      Vorn::EXP_generic* g = EXP_generic_ask_exp_of_var(part, name.c_str());
      // A name that is not found, or belongs to an object of another class, gives null and no
      // error.
      return g && OM_is_subclass(OM_ask_object_class(g), Vorn::EXP_expressionClassId) ? static_cast<EXP_expression*>(g)
                                                                                      : nullptr;
    };
    t->param_exp = as_expression(first);
    t->equation_exp = as_expression(second);
  } else if (type == 7) {
    t->law_cv = profile_of_strings(curves, string_tol, 1, t->tolerances[3], &validation);
  }
  // Only the branches that read curve strings set this, so it is 0 for the other types.
  if (validation != 0) {
    // A law from strings that did not validate is not handed out.
    MODL_law_td_free(t);
    return validation;
  }
  MODL_law* made = new_law();
  MODL_law_td_2_pm(t, made);
  *law = made;
  return 0;
}

int MODL_law_create_pm(int type, const char* first, const char* second, const CMP_string_list_s* curves, int n,
                       const double* spine_coords, const double* params_and_values, tag_t base_line, int base_kind,
                       MODL_law** law) {
  // Converts the two strings and leaves the work to the overload above.
  return MODL_law_create_pm(type, temporary_name_ustring(first), temporary_name_ustring(second), curves, n,
                            spine_coords, params_and_values, base_line, base_kind, law);
}
