// UI parents, expressions and transform of associative points, lines and
// arcs.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "curves/abc/abc_curves.h"
#include "curves/abc/abc_family.h"
#include "curves/common/shown_parents.h"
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
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/referenced.h"
#include "numerics/layouts.h"
#include "reckon/entity.h"
#include "shapes/offset.h"
#include "shapes/plane_expressions.h"
#include "shapes/point.h"
#include "shapes/scalar.h"
#include "vorn/ABC_feature_parms.h"

using Vorn::FEATURE_RECORD;

namespace {

// Section and collector parents select by their own words and rule class.
void SectionCollectorRule(CMCP_parent_select_c& e) {
  // Tags of any other class return early and keep what the entry already held.
  const int cls = SC_ask_sc_class(e.tag);
  if (cls == 1) e.selection[0] = 4207, e.selection[1] = 5, e.selection[2] = 128;
  else if (cls == 2) e.selection[0] = 16511, e.selection[1] = 48, e.selection[2] = 32768;
  else return;
  e.collectorClass = cls;
}

// Growing array of UI parents, owned here until Release. Add and AddExposed can both move the
// array, so a reference from Add holds only until the next of either call.
struct Entries {
  CMCP_parent_select_c* list = nullptr;
  int count = 0;
  ~Entries() { CMCP_free_cmcp_parent_select_array(list, count); }
  CMCP_parent_select_c& Add(tag_t tag, const char* label) {
    list = static_cast<CMCP_parent_select_c*>(SM_realloc(list, (count + 1) * sizeof(CMCP_parent_select_c)));
    CMCP_parent_select_c& e = list[count++];
    // The slot is raw memory from the realloc, so the init comes before any other use of it.
    CMCP_init_cmcp_parent_select(&e);
    CMCP_ask_triple_of_tag(tag, &e);
    e.tag = tag;
    std::snprintf(e.label, sizeof e.label, "%s", label);
    // Runs last because it reads e.tag and must override the selection set up before it.
    SectionCollectorRule(e);
    return e;
  }
  // The exposed smart object itself, listed by the feature core.
  void AddExposed(tag_t so, const char* label) {
    // Works on the same list and count. A caller that needs the new entries notes count
    // beforehand, as ui_parents does with first.
    CMCP_ask_so_ui_parents(so, PART_ask_part_of_object(so), true, label, SO_IsSoInternal(so), -1, -1, &list, &count);
  }
  void SetTriples(CMCP_parent_select_c& e, const SEL_filter_triple_t* triples, int n) {
    // The entry gets its own copy of the triples, so callers may pass a local array.
    SM_free(e.triples);
    e.triples = SM_alloc(n * sizeof(SEL_filter_triple_t));
    std::memcpy(e.triples, triples, n * sizeof(SEL_filter_triple_t));
    e.tripleCount = n;
  }
  // Hands the entries over; null when there are none.
  void Release(CMCP_parent_select_c** out, int* n) {
    *out = count ? list : nullptr;
    *n = count;
    // The caller gets null for an empty result and could not free the block, so it goes here.
    if (!count) SM_free(list);
    // Clearing both fields keeps the destructor from freeing what the caller now owns.
    list = nullptr;
    count = 0;
  }
};

// The UI parents of a smart object that are displayable objects.
std::vector<tag_t> UiParents(tag_t so) {
  std::vector<tag_t> out;
  for (tag_t t : curve_ui::shown_parents(so))
    if (RM_is_object(t) && RM_is_entity_displayable(t)) out.push_back(t);
  return out;
}

// The labels of the point parent codes.
const char* const kPointParentLabels[] = {
    "Coincident Point", "First Object for Intersection Point", "Second Object for Intersection Point",
    "Arc for Point on Arc at Angle", "Surface for Point on Surface", "Object for Center Point",
    "Object for End Point", "Object for Mid Point", "Object for Point on Curve", "Point to Offset",
    "Curve for Offset", "Csys", "Line for vector offset"};

bool PointIs(tag_t point, int cls) { return SO_is_subclass(point, cls) != 0; }

// The parents of a smart point with their codes.
std::vector<std::pair<tag_t, int>> PointParents(tag_t point) {
  std::vector<tag_t> parents;
  tag_t csys = 0, scalars[3] = {0, 0, 0};
  // A point in a coordinate system is traced through that system only when its parameters can be
  // read and the system is itself a smart object.
  const bool inCsys = PointIs(point, Vorn::POINT_csys_3_scalars_parmsClassId) &&
                      POINT_ask_csys_and_scalars(point, &csys, scalars) == 0 && SO_is_so(csys);
  if (inCsys) {
    // The first parent of the coordinate system stands for the point. If it cannot be displayed,
    // the result is empty.
    int n = 0;
    Vorn::PoolArray<tag_t> first;
    if (SO_ask_parent_tags(csys, 4, &n, first.out()) == 0 && n > 0 && first[0] && RM_is_object(first[0]) &&
        RM_is_entity_displayable(first[0]))
      parents.push_back(first[0]);
  } else {
    parents = UiParents(point);
  }
  const bool intersection = PointIs(point, Vorn::POINT_two_curves_parmsClassId) ||
                            PointIs(point, Vorn::POINT_surface_curve_parmsClassId);
  // Codes index kPointParentLabels. Each parent starts at 0, "Coincident Point", and the class
  // tests below change the first one or two; later parents keep 0.
  std::vector<std::pair<tag_t, int>> out;
  // Point parents of an intersection are dropped before coding. With parents P (a point), A and B,
  // A therefore gets 1 and B gets 2.
  for (tag_t t : parents)
    if (!(intersection && RM_ask_entity_type(t) == RM_type_point)) out.emplace_back(t, 0);
  const size_t n = out.size();
  // The branches below write out[0] without a test of their own, so an empty list has to leave
  // here.
  if (n == 0) return out;
  if (intersection) {
    out[0].second = 1;
    if (n > 1) out[1].second = 2;
  } else if (PointIs(point, Vorn::POINT_on_arc_at_angle_parmsClassId)) {
    out[0].second = 3;
  } else if (PointIs(point, Vorn::POINT_on_surface_parmsClassId)) {
    out[0].second = 4;
  } else if (PointIs(point, Vorn::POINT_center_of_conic_parmsClassId)) {
    out[0].second = 5;
  } else if (PointIs(point, Vorn::POINT_on_curve_parmsClassId)) {
    // The start value -1 matches none of the tests below, so a query that leaves it unchanged
    // gives code 8, a point on the curve.
    double u = -1.0;
    POINT_ask_curve_u_value(point, &u);
    // Parameters 0 and 1 count as ends within 1e-10 and give code 6; 0.5 gives 7 in the same
    // tolerance, and u = 0.25 gives 8.
    const bool end = std::fabs(u) <= 1e-10 || std::fabs(u - 1.0) <= 1e-10;
    out[0].second = end ? 6 : std::fabs(u - 0.5) <= 1e-10 ? 7 : 8;
  } else if (PointIs(point, Vorn::POINT_offset_parmsClassId)) {
    const auto* q = static_cast<const Vorn::POINT_offset_parms*>(SO_ask_parms(point));
    const bool vector = SO_is_subclass(q->offset, Vorn::OFFSET_dir_dist_parmsClassId);
    // A lone parent of a direction and distance offset is taken as the direction's line, code 12.
    // With two parents the base point comes first with 9 and the line second with 12.
    if (vector && n == 1) out[0].second = 12;
    else out[0].second = 9;
    if (vector && n > 1) out[1].second = 12;
  } else if (PointIs(point, Vorn::POINT_along_curve_parmsClassId)) {
    // One parent means the curve alone, code 10; with more, the base point comes first and the
    // curve second.
    if (n == 1) out[0].second = 10;
    else out[0].second = 9, out[1].second = 10;
  } else if (inCsys) {
    out[0].second = 11;
  }
  return out;
}

// Position 0 start, 1 end, 2 middle, 3 centre; an arc from its centre
// keeps the centre in slot 0 and its through point in slot 1.
int PointPosition(const Vorn::CURVE_ABC_parms* def, const Vorn::CONSTRAINT* c) {
  if (def->GetArcKind() == 1 && c->GetSlot() <= 1) return c->GetSlot() == 0 ? 3 : 0;
  return c->GetSlot();
}

const char* PointLabel(int position, bool centreListed) {
  // An arc from its centre lists slot 0 first, as position 3, "Center Point". Its slot 1 then
  // arrives as position 0 with centreListed set and reads "Through Point"; without a listed centre
  // the same position reads "Start Point".
  switch (position) {
    case 0: return centreListed ? "Through Point" : "Start Point";
    case 1: return "End Point";
    case 2: return "Middle Point";
    default: return "Center Point";
  }
}

// An arc's point at an angle reselects arcs and circular edges.
void ArcTriples(Entries& entries, CMCP_parent_select_c& e) {
  const SEL_filter_triple_t t[] = {{5, -1, -1}, {199, -1, -1}, {200, -1, -1}, {201, -1, -1},
                                   {6, 2, -1},  {70, 3, 1},    {31, 10, -1}};
  entries.SetTriples(e, t, 7);
}

// One entry per parent of a smart point, labelled by its code.
void AddPointParents(Entries& entries, tag_t point, bool flagged) {
  for (const auto& [tag, code] : PointParents(point)) {
    CMCP_parent_select_c& e = entries.Add(tag, kPointParentLabels[code]);
    // The reference is still good here: SetTriples changes the entry's own block, not the list.
    if (code == 3) ArcTriples(entries, e);
    if (flagged) e.flag = 1;
  }
}

// Filter triples of the angle and tangent parents of a line.
void LineObjectTriples(Entries& entries, CMCP_parent_select_c& e, int kind) {
  // Combinations not handled below keep the triples that Add gave the entry.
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
  // Seventeen significant digits are enough for any finite double, so the loop ends with an exact
  // text. For 25.4 the tries are 3e+01, 25 and 25.4, which stops it at three digits.
  for (int digits = 1; digits <= 17; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, value);
    if (std::strtod(text, nullptr) == value) break;
  }
  return text;
}

// rhs -> (rhs)*s: the product keeps its precedence and the factor its value.
void ScaleExpression(tag_t exp, double s) {
  auto* e = Vorn::OM::TagAs<EXP_expression_t>(exp);
  const char* rhs = e ? EXP_ask_exp_str_of_exp(e) : nullptr;
  if (!rhs) return;
  // With rhs "a+5" and s = 2 the text is "(a+5)*2". The formula is wrapped, not replaced by a
  // number, so the expression goes on following a.
  const std::string text = "(" + std::string(rhs) + ")*" + ExactText(s);
  EXP_generic_edit_exp(PART_ask_part_of_object(exp), e, text.c_str());
}

// Grows two parallel arrays by one. Each name is a fresh copy that goes to the caller with the
// arrays.
void Append(Vorn::EXP_expression*** exps, char*** names, int* count, tag_t exp, const char* name) {
  auto* e = Vorn::OM::TagAs<Vorn::EXP_expression>(exp);
  // A tag that is not an expression adds to neither array, so the two stay in step.
  if (!e) return;
  *exps = static_cast<Vorn::EXP_expression**>(SM_realloc(*exps, (*count + 1) * sizeof(Vorn::EXP_expression*)));
  *names = static_cast<char**>(SM_realloc(*names, (*count + 1) * sizeof(char*)));
  (*exps)[*count] = e;
  (*names)[*count] = SM_string_copy(name);
  ++*count;
}

// Positions take the whole placement, directions its linear part.
void MapPoint(const double m[16], const double p[3], double out[3]) { Vorn::Math::Placement::of(m).apply_point(p, out); }
// Both helpers are also called in place, as in MapPoint(m, c, c), so the mapping must allow input
// and output to be the same array.
void MapVector(const double m[16], const double v[3], double out[3]) {
  Vorn::Math::Placement::of(m).apply_vector(v, out);
}

}  // namespace

namespace abc_family {

// Lists parents in the order constraints, support plane, limits. A feature that is itself a point
// lists only that point's parents, and a record without a curve gives null and 0. The result is 0
// in all cases.
int ui_parents(FEATURE_RECORD* record, CMCP_parent_select_c** out, int* count) {
  *out = nullptr;
  *count = 0;
  Vorn::ABC_feature_parms* p = parms_of(record);
  const tag_t curve = p ? p->ask_curve() : 0;
  Entries entries;
  if (curve && RM_ask_entity_type(curve) == RM_type_point) {
    // The feature's own point passes false, leaving the entry flag alone; points used as
    // constraints pass true.
    if (SO_is_so(curve)) AddPointParents(entries, curve, false);
  } else if (Vorn::CURVE_ABC_parms* def = definition_of(curve)) {
    const bool line = RM_ask_entity_type(curve) == RM_type_line;
    std::vector<tag_t> tangents;
    bool centreListed = false;
    for (int i = 0; i < def->ConstraintCount(); ++i) {
      const Vorn::CONSTRAINT* c = def->GetConstraint(i);
      const tag_t o = c->GetObject();
      const int kind = c->GetType();
      if (kind == ABC_CONSTR_POINT) {
        // A point constraint on an object already listed as a tangent is skipped, so the object
        // does not appear twice. This works for tangents that come earlier in the constraint
        // order.
        if (!o || std::find(tangents.begin(), tangents.end(), o) != tangents.end()) continue;
        const int position = PointPosition(def, c);
        const char* label = PointLabel(position, centreListed);
        if (position == 3) centreListed = true;
        // A plain point has nothing to reselect.
        if (CMCP_IsValidSoToExposeInUi(o)) entries.AddExposed(o, label);
        else if (SO_is_so(o)) AddPointParents(entries, o, true);
      } else if (kind == ABC_CONSTR_TANGENT || kind == ABC_CONSTR_NORMAL || kind == ABC_CONSTR_ANGLE) {
        const char* label = kind == ABC_CONSTR_TANGENT ? "Tangent to Object"
                            : kind == ABC_CONSTR_NORMAL ? "Normal to Object"
                                                        : "Angle to Object";
        if (kind == ABC_CONSTR_TANGENT) tangents.push_back(o);
        if (!o) continue;
        // One constraint can add several entries; first marks where they begin, so the triples
        // below reach just those.
        const int first = entries.count;
        // A plain object is its own parent. A smart one is listed as a whole if it may be exposed,
        // and otherwise through its displayable parents.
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
      // A plane object is listed as itself. Any other smart plane is represented by its constraint
      // objects, of which only displayable datum planes and faces are kept.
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
  // From here the caller owns the array, and the destructor finds nothing left to free.
  entries.Release(out, count);
  return 0;
}

// Appends to the caller's arrays and does not reset them as ui_parents does, so exps, names and
// count must hold valid values on entry.
int ask_expressions(FEATURE_RECORD* record, Vorn::EXP_expression*** exps, char*** names, int* count) {
  Vorn::ABC_feature_parms* p = parms_of(record);
  const tag_t curve = p ? p->ask_curve() : 0;
  if (curve && RM_ask_entity_type(curve) == RM_type_point) {
    if (!SO_is_so(curve)) return 0;
    return POINT_ask_exps(curve, nullptr, exps, names, count);
  }
  Vorn::CURVE_ABC_parms* def = definition_of(curve);
  if (!def) return 0;
  std::vector<tag_t> tangents;
  // Counts every constraint not skipped, whatever its kind, and so decides the name of a point's
  // expressions. With a tangent first and a point second, the point is at 1 and is named as the
  // end.
  int position = 0;
  for (int i = 0; i < def->ConstraintCount(); ++i) {
    const Vorn::CONSTRAINT* c = def->GetConstraint(i);
    const tag_t o = c->GetObject();
    // The skip comes before the counter moves. For a tangent to T, a point on T and a point P, the
    // second is passed over and P takes 1, not 2.
    if (c->GetType() == ABC_CONSTR_POINT && o && std::find(tangents.begin(), tangents.end(), o) != tangents.end())
      continue;
    const int at = position++;
    switch (c->GetType()) {
      case ABC_CONSTR_POINT:
        // Only positions 0 to 2 have a name; a point further on reports no expressions.
        if (o && SO_is_so(o) && at <= 2)
          POINT_ask_exps(o, at == 0 ? "##01Start" : at == 1 ? "##01End" : "Mid", exps, names, count);
        break;
      case ABC_CONSTR_TANGENT: tangents.push_back(o); break;
      case ABC_CONSTR_ANGLE: Append(exps, names, count, c->GetValue(), "Angle to Vector"); break;
      case ABC_CONSTR_RADIUS: Append(exps, names, count, c->GetValue(), "Radius"); break;
      case ABC_CONSTR_DIAMETER: Append(exps, names, count, c->GetValue(), "Diameter"); break;
      default: break;
    }
  }
  const bool line = RM_ask_entity_type(curve) == RM_type_line;
  // An expression in a limit is a length on a line and an angle on an arc, which is why only the
  // line's limits are scaled in transform_geometry.
  for (int end = 0; end < 2; ++end)
    if (const Vorn::CURVE_ABC_limit* l = def->GetLimit(end))
      if (l->expression)
        Append(exps, names, count, l->expression,
               line ? (end == 0 ? "Limit 1 Length" : "Limit 2 Length") : (end == 0 ? "Limit 1 Angle" : "Limit 2 Angle"));
  const tag_t plane = def->GetSupportPlane();
  // Only a plane object is asked for expressions; a plane made from constraints adds none here.
  if (def->HasPlaneData() && is_plane_object(plane)) PLANE_ask_ui_exp(plane, exps, names, count);
  return 0;
}

namespace {

// The point's coordinates written into its three scalars: an expression
// takes the formatted value, a plain scalar the value.
void WriteThreeScalars(tag_t point, const double c[3]) {
  tag_t csys = 0, scalars[3] = {0, 0, 0};
  // The coordinates are absolute, so a point whose scalars belong to a coordinate system is left
  // alone.
  if (POINT_ask_csys_and_scalars(point, &csys, scalars) != 0 || csys) return;
  // Each coordinate is handled separately: x may go to an expression and y to a plain scalar, and
  // one with neither stays unchanged.
  for (int i = 0; i < 3; ++i) {
    if (const tag_t exp = POINT_ask_exp(point, i))
      EXP_edit_exp_tag(PART_ask_part_of_object(exp), exp, EXP_format_value(c[i]));
    else if (scalars[i])
      SCALAR_set_double(scalars[i], c[i]);
  }
}

// A point's definition moved by the transform: three scalars take the new
// coordinates, an offset point's base does and its offset takes the moved
// difference, a point in a coordinate system turned (with flag) goes plain.
void TransformPointDefinition(bool flag, tag_t point, const double m[16]) {
  // A plain point has no definition to move.
  if (!SO_is_so(point)) return;
  double c[3];
  if (PointIs(point, Vorn::POINT_three_scalars_parmsClassId) && ES_ask_coordinates_of_point(point, c) == 0) {
    MapPoint(m, c, c);
    WriteThreeScalars(point, c);
  } else if (PointIs(point, Vorn::POINT_offset_parmsClassId)) {
    const auto* q = static_cast<const Vorn::POINT_offset_parms*>(SO_ask_parms(point));
    double base[3];
    // Both positions are read before anything is written, because editing the base could already
    // shift the point that depends on it.
    if (ES_ask_coordinates_of_point(point, c) != 0 || ES_ask_coordinates_of_point(q->point, base) != 0) return;
    MapPoint(m, c, c);
    MapPoint(m, base, base);
    // A base of another class is not written here, yet the offset below still comes from the two
    // mapped positions.
    if (PointIs(q->point, Vorn::POINT_three_scalars_parmsClassId)) WriteThreeScalars(q->point, base);
    // Scaling by 2 about the origin takes base (1,0,0) and point (3,0,0) to (2,0,0) and (6,0,0),
    // so the offset grows from (2,0,0) to (4,0,0). A pure move leaves it unchanged.
    const double offset[3] = {c[0] - base[0], c[1] - base[1], c[2] - base[2]};
    OFFSET_edit_offset(q->offset, offset);
  } else if (flag && PointIs(point, Vorn::POINT_csys_3_scalars_parmsClassId)) {
    const Vorn::Math::Placement r = Vorn::Math::Placement::of(m);
    // Compares the image of each axis with the axis itself within 1e-10. A pure translation passes
    // and the point keeps its definition; a turn or a scale does not.
    bool identity = true;
    for (int j = 0; j < 3; ++j) {
      double axis[3];
      r.axis_image(j, axis);
      for (int i = 0; i < 3; ++i) identity = identity && std::fabs(axis[i] - (i == j ? 1.0 : 0.0)) <= 1e-10;
    }
    if (!identity) {
      SO_delete_parms(point);
      RM_set_got_dumb_state(point, false);
    }
  }
}

}  // namespace

// Without flag the stored plane frame, the curve and the help points are moved as well; with it
// they are left alone and only the definitions of points and the sizes are edited.
int transform_geometry(bool flag, FEATURE_RECORD* record, double m[16]) {
  Vorn::ABC_feature_parms* p = parms_of(record);
  const tag_t curve = p ? p->ask_curve() : 0;
  if (!curve) return 0;
  if (RM_ask_entity_type(curve) == RM_type_point) {
    TransformPointDefinition(flag, curve, m);
    return 0;
  }
  Vorn::CURVE_ABC_parms* def = definition_of(curve);
  if (!def) return 0;
  if (!flag) {
    if (def->HasPlaneData()) {
      Vorn::Math::Orientation frame;
      double point[3];
      def->GetPlaneFrame(frame.m, point);
      // The axes are mapped as directions, since the translation would spoil them; only the
      // frame's point takes the full map.
      for (double* axis : {frame.x(), frame.y(), frame.z()}) MapVector(m, axis, axis);
      MapPoint(m, point, point);
      def->SetPlaneFrame(frame.m, point);
    }
    // Positions take the whole map, directions its linear part.
    double t[16];
    Vorn::Math::PackedTransform::of_placement(Vorn::Math::Placement::of(m)).store(t);
    tag_t moved = curve;
    em2000(&moved, t);
  }
  double s = 1.0;
  // s is used only when the matrix is a uniform scale; otherwise radii, diameters and line limits
  // keep their expressions.
  const bool uniform = CMXFORM_decompose_mtx4(m, 1e-10, &s) == CMXFORM_uniform_scale;
  for (int i = 0; i < def->ConstraintCount(); ++i) {
    Vorn::CONSTRAINT* c = def->GetConstraint(i);
    if (!flag && c->GetHelpType() != 0) {
      // The six values are mapped as two points, the second starting at h + 3. Without a help type
      // they are not touched.
      double h[6];
      c->GetHelpData(h);
      MapPoint(m, h, h);
      MapPoint(m, h + 3, h + 3);
      c->SetHelpData(c->GetHelpType(), h);
    }
    if (c->GetObject() && RM_ask_entity_type(c->GetObject()) == RM_type_point && SO_is_so(c->GetObject()))
      TransformPointDefinition(flag, c->GetObject(), m);
    // Only lengths scale: a radius of "5" under s = 2 becomes "(5)*2", while an angle constraint
    // is left as it is.
    if (uniform && (c->GetType() == ABC_CONSTR_RADIUS || c->GetType() == ABC_CONSTR_DIAMETER) && c->GetValue())
      ScaleExpression(c->GetValue(), s);
  }
  // An arc's limits are angles, which a uniform scale does not change, so only a line's are
  // edited.
  if (uniform && RM_ask_entity_type(curve) == RM_type_line)
    for (int end = 0; end < 2; ++end)
      if (const Vorn::CURVE_ABC_limit* l = def->GetLimit(end))
        if (l->expression) ScaleExpression(l->expression, s);
  return 0;
}

}  // namespace abc_family
