// The user-interface expressions of plane objects, read from the constraint
// record they stand for.

#include "shapes/plane_expressions.h"

#include <cstring>

#include "foundry/memory.h"
#include "foundry/om.h"
#include "plane_record.h"
#include "shapes/plane.h"

namespace {

void AppendPlaneExpression(tag_t exp, const char* name, Vorn::EXP_expression*** exps, char*** names, int* count) {
  OM_object_t* o = exp ? TAG_ask_pointer_of_tag(exp) : nullptr;
  if (!o || !OM_is_subclass(OM_ask_object_class(o), Vorn::EXP_expression::ThisClassId)) return;
  *exps = static_cast<Vorn::EXP_expression**>(SM_realloc(*exps, (*count + 1) * sizeof(Vorn::EXP_expression*)));
  *names = static_cast<char**>(SM_realloc(*names, (*count + 1) * sizeof(char*)));
  (*exps)[*count] = static_cast<Vorn::EXP_expression*>(o);
  (*names)[*count] = SM_string_copy(name);
  ++*count;
}

}  // namespace

extern "C" void PLANE_ask_ui_exp(tag_t plane, Vorn::EXP_expression*** exps, char*** names, int* count) {
  if (!exps || !names || !count || !PLANE_is_plane(plane)) return;
  Vorn::Shapes::ConstraintRecord r;
  if (PLANE__ask_data(plane, reinterpret_cast<CONSTR_MNGMT_data_t*>(&r)) != 0) return;
  // Constraint kinds 5 distance, 6 angle, 7 point on curve.
  static const char* const kValueNames[] = {"Offset", "Angle", "Curve parameter"};
  for (int s = 0; s < r.num_geom && s < 3; ++s) {
    const int kind = r.cst_data[s].cst_type;
    if (kind >= 5 && kind <= 7) AppendPlaneExpression(r.cst_data[s].exp_tag, kValueNames[kind - 5], exps, names, count);
  }
  // A smart plane's offset is its definition's; a plain one's that of its record when allowed.
  if (PLANE_ask_parms(plane) != nullptr || r.offset_data.offset_allowed)
    AppendPlaneExpression(r.offset_data.offset_exp, "Plane Offset", exps, names, count);
}
