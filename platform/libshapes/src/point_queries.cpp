// What the definitions of smart points say: their kind, curve and face
// parameters, coordinate scalars and expressions.

#include <string>
#include <utility>
#include <vector>

#include "document/rm.h"
#include "document/so.h"
#include "foundry/memory.h"
#include "geom.h"
#include "shapes/entity.h"
#include "shapes/offset.h"
#include "shapes/point.h"
#include "shapes/scalar.h"
#include "smart_internal.h"

using namespace Vorn;
using namespace Vorn::Shapes;

namespace {

int PointQueryCheck(tag_t point) { return POINT_is_point(point) ? 0 : SHAPES_ERR_not_point; }

// The scalars of a point's definition with the names they are listed under.
std::vector<std::pair<tag_t, const char*>> NamedScalars(tag_t point) {
  if (auto* d = DefinitionOf<POINT_three_scalars_parms>(point)) return {{d->x, "X"}, {d->y, "Y"}, {d->z, "Z"}};
  if (auto* d = DefinitionOf<POINT_csys_3_scalars_parms>(point)) return {{d->x, "X"}, {d->y, "Y"}, {d->z, "Z"}};
  if (auto* d = DefinitionOf<POINT_on_curve_parms>(point)) return {{d->parameter, "Curve parameter"}};
  if (auto* d = DefinitionOf<POINT_on_surface_parms>(point)) return {{d->u, "U parameter"}, {d->v, "V parameter"}};
  if (auto* d = DefinitionOf<POINT_on_arc_at_angle_parms>(point)) return {{d->angle, "Angle"}};
  if (auto* d = DefinitionOf<POINT_along_curve_parms>(point)) return {{d->distance, "Distance"}};
  if (auto* d = DefinitionOf<POINT_offset_parms>(point)) {
    if (auto* o = DefinitionOf<OFFSET_three_scalars_parms>(d->offset))
      return {{o->x, "Offset X"}, {o->y, "Offset Y"}, {o->z, "Offset Z"}};
    if (auto* o = DefinitionOf<OFFSET_dir_dist_parms>(d->offset)) return {{o->distance, "Offset distance"}};
  }
  return {};
}

}  // namespace

extern "C" {

logical POINT_is_on_curve(tag_t point) { return DefinitionOf<POINT_on_curve_parms>(point) != nullptr; }
logical POINT_is_on_surface(tag_t point) { return DefinitionOf<POINT_on_surface_parms>(point) != nullptr; }
logical POINT_is_extracted_point(tag_t point) { return DefinitionOf<POINT_extract_parms>(point) != nullptr; }

tag_t POINT_on_curve_ask_curve(tag_t point) {
  const auto* d = DefinitionOf<POINT_on_curve_parms>(point);
  return d ? d->curve : 0;
}

int POINT_ask_curve_u_value(tag_t point, double* u) {
  const auto* d = DefinitionOf<POINT_on_curve_parms>(point);
  if (!d) return SHAPES_ERR_wrong_definition;
  if (!u) return SHAPES_ERR_null_argument;
  return SCALAR_ask_value(d->parameter, u);
}

tag_t POINT_on_curve_ask_scalar_exp(tag_t point) {
  const auto* d = DefinitionOf<POINT_on_curve_parms>(point);
  return d ? SCALAR_ask_exp(d->parameter) : 0;
}

tag_t POINT_ask_surface_parms(tag_t point) {
  const auto* d = DefinitionOf<POINT_on_surface_parms>(point);
  return d ? d->face : 0;
}

int POINT_ask_surface_uv_values(tag_t point, double* u, double* v) {
  const auto* d = DefinitionOf<POINT_on_surface_parms>(point);
  if (!d) return SHAPES_ERR_wrong_definition;
  if (!u || !v) return SHAPES_ERR_null_argument;
  double a = 0, b = 0;
  if (int code = SCALAR_ask_value(d->u, &a)) return code;
  if (int code = SCALAR_ask_value(d->v, &b)) return code;
  *u = a;
  *v = b;
  return 0;
}

int POINT_ask_uv_param_exp(tag_t point, tag_t* u, tag_t* v) {
  const auto* d = DefinitionOf<POINT_on_surface_parms>(point);
  if (!d) return SHAPES_ERR_wrong_definition;
  if (!u || !v) return SHAPES_ERR_null_argument;
  *u = SCALAR_ask_exp(d->u);
  *v = SCALAR_ask_exp(d->v);
  return 0;
}

int POINT_ask_csys_and_scalars(tag_t point, tag_t* csys, tag_t scalars[3]) {
  tag_t c = 0, s[3];
  if (const auto* d = DefinitionOf<POINT_csys_3_scalars_parms>(point)) {
    c = d->csys, s[0] = d->x, s[1] = d->y, s[2] = d->z;
  } else if (const auto* t = DefinitionOf<POINT_three_scalars_parms>(point)) {
    s[0] = t->x, s[1] = t->y, s[2] = t->z;
  } else {
    if (csys) *csys = 0;
    return SHAPES_ERR_wrong_definition;
  }
  if (csys) *csys = c;
  if (scalars)
    for (int i = 0; i < 3; ++i) scalars[i] = s[i];
  return 0;
}

tag_t POINT_ask_exp(tag_t point, int i) {
  tag_t s[3];
  if (i < 0 || i > 2 || POINT_ask_csys_and_scalars(point, nullptr, s) != 0) return 0;
  return SCALAR_ask_exp(s[i]);
}

int POINT_ask_exps(tag_t point, const char* prefix, Vorn::EXP_expression*** expressions, char*** names,
                   int* count) {
  if (int code = PointQueryCheck(point)) return code;
  if (!expressions || !names || !count) return SHAPES_ERR_null_argument;
  for (const auto& [scalar, name] : NamedScalars(point)) {
    const tag_t exp = SCALAR_ask_exp(scalar);
    if (!exp) continue;
    const std::string text = prefix && *prefix ? std::string(prefix) + " " + name : std::string(name);
    const size_t n = static_cast<size_t>(*count) + 1;
    *expressions = static_cast<Vorn::EXP_expression**>(SM_realloc(*expressions, n * sizeof(Vorn::EXP_expression*)));
    *names = static_cast<char**>(SM_realloc(*names, n * sizeof(char*)));
    (*expressions)[n - 1] = static_cast<Vorn::EXP_expression*>(TAG_ask_pointer_of_tag(exp));
    (*names)[n - 1] = SM_string_copy(text.c_str());
    *count = static_cast<int>(n);
  }
  return 0;
}

}  // extern "C"
