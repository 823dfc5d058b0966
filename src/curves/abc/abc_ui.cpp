// UI parents, expressions and transform of associative points, lines and
// arcs.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "abc_curves.h"
#include "abc/abc_family.h"
#include "document/es.h"
#include "document/exp.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/so.h"
#include "document/update.h"
#include "docshape/section.h"
#include "featurebase/cmcp.h"
#include "featurebase/cmcp_so_ui_parents.h"
#include "featurebase/cmxform.h"
#include "foundry/memory.h"
#include "numerics/layouts.h"
#include "reckon/entity.h"
#include "shapes/plane_expressions.h"
#include "vorn/ABC_feature_parms.h"

using Vorn::FEATURE_RECORD;

namespace {

// Section and collector parents select by their own words and rule class.
void SectionCollectorRule(CMCP_parent_select_c& e) {
  const int cls = SC_ask_sc_class(e.tag);
  if (cls == 1) e.selection[0] = 4207, e.selection[1] = 5, e.selection[2] = 128;
  else if (cls == 2) e.selection[0] = 16511, e.selection[1] = 48, e.selection[2] = 32768;
  else return;
  e.collectorClass = cls;
}

struct Entries {
  CMCP_parent_select_c* list = nullptr;
  int count = 0;
  ~Entries() { CMCP_free_cmcp_parent_select_array(list, count); }
  CMCP_parent_select_c& Add(tag_t tag, const char* label) {
    list = static_cast<CMCP_parent_select_c*>(SM_realloc(list, (count + 1) * sizeof(CMCP_parent_select_c)));
    CMCP_parent_select_c& e = list[count++];
    CMCP_init_cmcp_parent_select(&e);
    CMCP_ask_triple_of_tag(tag, &e);
    e.tag = tag;
    std::snprintf(e.label, sizeof e.label, "%s", label);
    SectionCollectorRule(e);
    return e;
  }
  // The exposed smart object itself, listed by the feature core.
  void AddExposed(tag_t so, const char* label) {
    CMCP_ask_so_ui_parents(so, PART_ask_part_of_object(so), true, label, SO_IsSoInternal(so), -1, -1, &list, &count);
  }
  void SetTriples(CMCP_parent_select_c& e, const SEL_filter_triple_t* triples, int n) {
    SM_free(e.triples);
    e.triples = SM_alloc(n * sizeof(SEL_filter_triple_t));
    std::memcpy(e.triples, triples, n * sizeof(SEL_filter_triple_t));
    e.tripleCount = n;
  }
  // Hands the entries over; null when there are none.
  void Release(CMCP_parent_select_c** out, int* n) {
    *out = count ? list : nullptr;
    *n = count;
    if (!count) SM_free(list);
    list = nullptr;
    count = 0;
  }
};

// The UI parents of a smart object: its direct parents that are displayable objects.
std::vector<tag_t> UiParents(tag_t so) {
  int n = 0;
  tag_t* tags = nullptr;
  CMCP_ask_so_ui_parents_2(so, PART_ask_part_of_object(so), false, &n, &tags);
  std::vector<tag_t> out;
  for (int i = 0; i < n; ++i)
    if (RM_is_object(tags[i]) && RM_is_entity_displayable(tags[i])) out.push_back(tags[i]);
  SM_free(tags);
  return out;
}

// Position 0 start, 1 end, 2 middle, 3 centre; an arc from its centre
// keeps the centre in slot 0 and its through point in slot 1.
int PointPosition(const Vorn::CURVE_ABC_parms* def, const Vorn::CONSTRAINT* c) {
  if (def->GetArcKind() == 1 && c->GetSlot() <= 1) return c->GetSlot() == 0 ? 3 : 0;
  return c->GetSlot();
}

const char* PointLabel(int position, bool centreListed) {
  switch (position) {
    case 0: return centreListed ? "Through Point" : "Start Point";
    case 1: return "End Point";
    case 2: return "Middle Point";
    default: return "Center Point";
  }
}

// Filter triples of the angle and tangent parents of a line.
void LineObjectTriples(Entries& entries, CMCP_parent_select_c& e, int kind) {
  const int type = RM_ask_entity_type(e.tag);
  const bool edge = RM_is_entity_an_edge(e.tag);
  if (kind == ABC_CONSTR_ANGLE && type == RM_type_line) {
    const SEL_filter_triple_t t[] = {{3, -1, 0}};
    entries.SetTriples(e, t, 1);
  } else if (kind == ABC_CONSTR_ANGLE && edge) {
    const SEL_filter_triple_t t[] = {{70, -1, 2}};
    entries.SetTriples(e, t, 1);
  } else if (kind == ABC_CONSTR_TANGENT && (type == RM_type_arc || type == RM_type_conic || type == RM_type_spline)) {
    const SEL_filter_triple_t t[] = {{5, -1, 0}, {6, -1, 0}, {9, -1, 0}};
    entries.SetTriples(e, t, 3);
  } else if (kind == ABC_CONSTR_TANGENT && edge) {
    const SEL_filter_triple_t t[] = {{70, -1, 3}, {70, -1, 4}, {70, -1, 5}, {70, -1, 6},
                                     {70, -1, 7}, {70, -1, 8}, {70, -1, 9}};
    entries.SetTriples(e, t, 7);
  }
}

// The shortest decimal text that reads back as exactly the value.
std::string ExactText(double value) {
  char text[64];
  for (int digits = 1; digits <= 17; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, value);
    if (std::strtod(text, nullptr) == value) break;
  }
  return text;
}

// rhs -> (rhs)*s: the product keeps its precedence and the factor its value.
void ScaleExpression(tag_t exp, double s) {
  auto* e = static_cast<EXP_expression_t*>(TAG_ask_pointer_of_tag(exp));
  const char* rhs = e ? EXP_ask_exp_str_of_exp(e) : nullptr;
  if (!rhs) return;
  const std::string text = "(" + std::string(rhs) + ")*" + ExactText(s);
  EXP_edit_exp_tag(PART_ask_part_of_object(exp), exp, text.c_str());
}

void Append(Vorn::EXP_expression*** exps, char*** names, int* count, tag_t exp, const char* name) {
  auto* e = static_cast<Vorn::EXP_expression*>(TAG_ask_pointer_of_tag(exp));
  if (!e) return;
  *exps = static_cast<Vorn::EXP_expression**>(SM_realloc(*exps, (*count + 1) * sizeof(Vorn::EXP_expression*)));
  *names = static_cast<char**>(SM_realloc(*names, (*count + 1) * sizeof(char*)));
  (*exps)[*count] = e;
  (*names)[*count] = SM_string_copy(name);
  ++*count;
}

// Positions take the whole placement, directions its linear part.
void MapPoint(const double m[16], const double p[3], double out[3]) { Vorn::Math::Placement::of(m).apply_point(p, out); }
void MapVector(const double m[16], const double v[3], double out[3]) {
  Vorn::Math::Placement::of(m).apply_vector(v, out);
}

}  // namespace

namespace abc_family {

int ui_parents(FEATURE_RECORD* record, CMCP_parent_select_c** out, int* count) {
  *out = nullptr;
  *count = 0;
  Vorn::ABC_feature_parms* p = parms_of(record);
  const tag_t curve = p ? p->ask_curve() : 0;
  Entries entries;
  if (curve && RM_ask_entity_type(curve) == RM_type_point) {
    for (tag_t parent : UiParents(curve)) entries.Add(parent, "Coincident Point");
  } else if (Vorn::CURVE_ABC_parms* def = definition_of(curve)) {
    const bool line = RM_ask_entity_type(curve) == RM_type_line;
    std::vector<tag_t> tangents;
    bool centreListed = false;
    for (int i = 0; i < def->ConstraintCount(); ++i) {
      const Vorn::CONSTRAINT* c = def->GetConstraint(i);
      const tag_t o = c->GetObject();
      const int kind = c->GetType();
      if (kind == ABC_CONSTR_POINT) {
        if (!o || std::find(tangents.begin(), tangents.end(), o) != tangents.end()) continue;
        const int position = PointPosition(def, c);
        const char* label = PointLabel(position, centreListed);
        if (position == 3) centreListed = true;
        if (CMCP_IsValidSoToExposeInUi(o)) {
          entries.AddExposed(o, label);
        } else if (SO_is_so(o)) {
          for (tag_t parent : UiParents(o)) entries.Add(parent, "Coincident Point").flag = 1;
        } else {
          // A plain point is its own parent here.
          entries.Add(o, label);
        }
      } else if (kind == ABC_CONSTR_TANGENT || kind == ABC_CONSTR_NORMAL || kind == ABC_CONSTR_ANGLE) {
        const char* label = kind == ABC_CONSTR_TANGENT ? "Tangent to Object"
                            : kind == ABC_CONSTR_NORMAL ? "Normal to Object"
                                                        : "Angle to Object";
        if (kind == ABC_CONSTR_TANGENT) tangents.push_back(o);
        if (!o) continue;
        const int first = entries.count;
        if (!SO_is_so(o)) {
          entries.Add(o, label);
        } else if (CMCP_IsValidSoToExposeInUi(o)) {
          entries.AddExposed(o, label);
        } else {
          for (tag_t parent : UiParents(o)) entries.Add(parent, label);
        }
        if (line)
          for (int k = first; k < entries.count; ++k) LineObjectTriples(entries, entries.list[k], kind);
      }
    }
    const tag_t plane = def->GetSupportPlane();
    if (def->HasPlaneData() && SO_is_so(plane)) {
      if (is_plane_object(plane)) {
        entries.AddExposed(plane, "Support Plane");
      } else {
        for (tag_t o : plane_constraint_objects(plane)) {
          const int type = RM_ask_entity_type(o);
          if (RM_is_entity_displayable(o) &&
              (type == RM_type_datum_plane || (type == RM_type_solid && ES_solid_is_a_face(o))))
            entries.Add(o, "Support Plane");
        }
      }
    }
    for (int end = 0; end < 2; ++end)
      if (const Vorn::CURVE_ABC_limit* l = def->GetLimit(end))
        if (l->object) entries.Add(l->object, end == 0 ? "Limit 1" : "Limit 2");
  }
  entries.Release(out, count);
  return 0;
}

int ask_expressions(FEATURE_RECORD* record, Vorn::EXP_expression*** exps, char*** names, int* count) {
  Vorn::ABC_feature_parms* p = parms_of(record);
  const tag_t curve = p ? p->ask_curve() : 0;
  Vorn::CURVE_ABC_parms* def = definition_of(curve);
  if (!def) return 0;
  for (int i = 0; i < def->ConstraintCount(); ++i) {
    const Vorn::CONSTRAINT* c = def->GetConstraint(i);
    switch (c->GetType()) {
      case ABC_CONSTR_ANGLE: Append(exps, names, count, c->GetValue(), "Angle to Vector"); break;
      case ABC_CONSTR_RADIUS: Append(exps, names, count, c->GetValue(), "Radius"); break;
      case ABC_CONSTR_DIAMETER: Append(exps, names, count, c->GetValue(), "Diameter"); break;
      default: break;
    }
  }
  const bool line = RM_ask_entity_type(curve) == RM_type_line;
  for (int end = 0; end < 2; ++end)
    if (const Vorn::CURVE_ABC_limit* l = def->GetLimit(end))
      if (l->expression)
        Append(exps, names, count, l->expression,
               line ? (end == 0 ? "Limit 1 Length" : "Limit 2 Length") : (end == 0 ? "Limit 1 Angle" : "Limit 2 Angle"));
  const tag_t plane = def->GetSupportPlane();
  if (def->HasPlaneData() && is_plane_object(plane)) PLANE_ask_ui_exp(plane, exps, names, count);
  return 0;
}

int transform_geometry(bool flag, FEATURE_RECORD* record, double m[16]) {
  Vorn::ABC_feature_parms* p = parms_of(record);
  const tag_t curve = p ? p->ask_curve() : 0;
  if (!curve) return 0;
  if (RM_ask_entity_type(curve) == RM_type_point) {
    // A plain point moves with the feature.
    double c[3];
    if (!SO_is_so(curve) && ES_ask_coordinates_of_point(curve, c) == 0) {
      MapPoint(m, c, c);
      ES_edit_point(curve, c);
    }
    return 0;
  }
  Vorn::CURVE_ABC_parms* def = definition_of(curve);
  if (!def) return 0;
  if (!flag) {
    if (def->HasPlaneData()) {
      double frame[9], point[3];
      def->GetPlaneFrame(frame, point);
      for (int r = 0; r < 3; ++r) MapVector(m, frame + 3 * r, frame + 3 * r);
      MapPoint(m, point, point);
      def->SetPlaneFrame(frame, point);
    }
    // Positions take the whole map, directions its linear part.
    double t[16];
    Vorn::Math::PackedTransform::of_placement(Vorn::Math::Placement::of(m)).store(t);
    tag_t moved = curve;
    em2000(&moved, t);
  }
  double s = 1.0;
  const bool uniform = CMXFORM_decompose_mtx4(m, 1e-10, &s) == CMXFORM_uniform_scale;
  for (int i = 0; i < def->ConstraintCount(); ++i) {
    Vorn::CONSTRAINT* c = def->GetConstraint(i);
    if (!flag && c->GetHelpType() != 0) {
      double h[6];
      c->GetHelpData(h);
      MapPoint(m, h, h);
      MapPoint(m, h + 3, h + 3);
      c->SetHelpData(c->GetHelpType(), h);
    }
    if (uniform && (c->GetType() == ABC_CONSTR_RADIUS || c->GetType() == ABC_CONSTR_DIAMETER) && c->GetValue())
      ScaleExpression(c->GetValue(), s);
  }
  if (uniform && RM_ask_entity_type(curve) == RM_type_line)
    for (int end = 0; end < 2; ++end)
      if (const Vorn::CURVE_ABC_limit* l = def->GetLimit(end))
        if (l->expression) ScaleExpression(l->expression, s);
  return 0;
}

}  // namespace abc_family
