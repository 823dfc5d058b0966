// Smart lines and arcs of a constraint recipe: the definition classes, the
// creation from a solved recipe and the evaluation through the registered
// solver.

#include "shapes/curve_abc.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "curve_internal.h"
#include "document/es.h"
#include "document/es_curves.h"
#include "document/exp.h"
#include "document/part.h"
#include "document/so.h"
#include "document/update.h"
#include "foundry/memory.h"
#include "geom.h"
#include "shapes/curve_entities.h"

namespace Vorn {

// Stores the constraint recipe of a smart line or arc as objects and rebuilds the solver's struct
// from them at each evaluation. CURVE_ABC_create makes a provisional curve, copies the recipe into
// a CURVE_ABC_parms with its constraints and limits, and asks for an evaluation. EvaluateCurve
// then fills a Recipe, runs the registered solver, writes the entity and stores the settled values
// back for the next run. The parms methods must be registered and a solver set before a creation
// can succeed. The solver, the last error and the list of new expressions are shared by the whole
// process.
int CONSTRAINTClassId = 0;
int CURVE_ABC_limitClassId = 0;
int CURVE_ABC_parmsClassId = 0;
// Each ThisClassId refers to the plain int above, so both names read the same id.
int& CONSTRAINT::ThisClassId = CONSTRAINTClassId;
int& CURVE_ABC_limit::ThisClassId = CURVE_ABC_limitClassId;
int& CURVE_ABC_parms::ThisClassId = CURVE_ABC_parmsClassId;

OM::AttributeId CONSTRAINT::typeAttId, CONSTRAINT::objectAttId, CONSTRAINT::valueAttId, CONSTRAINT::valueDoubleAttId,
    CONSTRAINT::helpTypeAttId, CONSTRAINT::helpDataAttId, CONSTRAINT::projectedAttId, CONSTRAINT::slotAttId,
    CONSTRAINT::projectAttId, CONSTRAINT::locationAttId, CONSTRAINT::curveReferenceAttId;
OM::AttributeId CURVE_ABC_limit::valueAttId, CURVE_ABC_limit::helpAttId, CURVE_ABC_limit::pointAttId,
    CURVE_ABC_limit::expressionAttId, CURVE_ABC_limit::objectAttId, CURVE_ABC_limit::optionAttId,
    CURVE_ABC_limit::endAttId, CURVE_ABC_limit::statusAttId, CURVE_ABC_limit::flagAAttId,
    CURVE_ABC_limit::flagBAttId;
OM::AttributeId CURVE_ABC_parms::geometryAttId, CURVE_ABC_parms::arcMatrixAttId, CURVE_ABC_parms::unextendedAttId,
    CURVE_ABC_parms::planeFrameAttId, CURVE_ABC_parms::planeValuesAttId, CURVE_ABC_parms::throughPointAttId,
    CURVE_ABC_parms::distanceToleranceAttId, CURVE_ABC_parms::angleSineAttId, CURVE_ABC_parms::constraintsAttId,
    CURVE_ABC_parms::limitsAttId[2], CURVE_ABC_parms::supportPlaneAttId, CURVE_ABC_parms::curveKindAttId,
    CURVE_ABC_parms::arcKindAttId, CURVE_ABC_parms::solveStateAttId, CURVE_ABC_parms::fullCircleAttId,
    CURVE_ABC_parms::alternateIndexAttId, CURVE_ABC_parms::alternateCountAttId,
    CURVE_ABC_parms::alternateConstraintAttId, CURVE_ABC_parms::alternateResultAttId, CURVE_ABC_parms::flagsAttId,
    CURVE_ABC_parms::hasPlaneAttId;

// Constructs in the caller's memory and returns null when there is none.
OM::Object* CONSTRAINT::Create(void* memory, int type, void* context) {
  return memory ? new (memory) CONSTRAINT(type, context) : nullptr;
}
OM::Object* CURVE_ABC_limit::Create(void* memory, int type, void* context) {
  return memory ? new (memory) CURVE_ABC_limit(type, context) : nullptr;
}
OM::Object* CURVE_ABC_parms::Create(void* memory, int type, void* context) {
  return memory ? new (memory) CURVE_ABC_parms(type, context) : nullptr;
}

// A live expression wins over the stored number. With 5 stored and an expression now worth 7 the
// result is 7; once the expression is deleted it is 5 again.
double CONSTRAINT::GetValueDouble() const {
  if (value && TAG_ask_pointer_of_tag_checked(value)) return EXP_ask_value_of_exp_tag(value);
  return valueDouble;
}
// Leaves valueDouble as it was, which then serves as the fallback of GetValueDouble.
void CONSTRAINT::SetValue(tag_t expression) { OM_set_tag(this, valueAttId, expression); }
void CONSTRAINT::GetHelpData(double data[6]) const { std::memcpy(data, helpData, sizeof helpData); }
// The type and its six numbers are set together, as the numbers are read according to the type.
void CONSTRAINT::SetHelpData(int help_type, const double data[6]) {
  OM_set_int(this, helpTypeAttId, help_type);
  Shapes::SetReals(this, helpDataAttId, data, 6);
}
void CONSTRAINT::ClearHelpData() {
  const double zero[6] = {};
  SetHelpData(0, zero);
}
void CONSTRAINT::SetProjectedObject(tag_t copy) { OM_set_tag(this, projectedAttId, copy); }
void CONSTRAINT::SetObject(tag_t o) { OM_set_tag(this, objectAttId, o); }
void CONSTRAINT::SetType(int kind) { OM_set_int(this, typeAttId, kind); }

// The array is the caller's to free with SM_free, but the constraints in it still belong to the
// definition. With no constraints the array is null.
void CURVE_ABC_parms::GetConstraints(int* count, CONSTRAINT*** out) const {
  const int n = ConstraintCount();
  *count = n;
  *out = n ? static_cast<CONSTRAINT**>(SM_alloc(n * sizeof(CONSTRAINT*))) : nullptr;
  for (int i = 0; i < n; ++i) (*out)[i] = GetConstraint(i);
}
int CURVE_ABC_parms::ConstraintCount() const { return OM_vask_array_length(this, constraintsAttId); }
// The index goes through unchecked here, so callers keep it between 0 and ConstraintCount() - 1.
CONSTRAINT* CURVE_ABC_parms::GetConstraint(int index) const {
  return static_cast<CONSTRAINT*>(OM_ask_pointer_elem(this, constraintsAttId, index));
}
// Null means either an end other than 0 or 1, or an end without a limit.
CURVE_ABC_limit* CURVE_ABC_parms::GetLimit(int end) const {
  return end == 0 || end == 1 ? static_cast<CURVE_ABC_limit*>(limits[end]) : nullptr;
}
// The GetLimit test also keeps a bad end from indexing limitsAttId.
void CURVE_ABC_parms::RemoveLimit(int end) {
  if (GetLimit(end)) OM_delete_referenced_object(this, limitsAttId[end]);
}
void CURVE_ABC_parms::SetSupportPlane(tag_t plane) { OM_set_tag(this, supportPlaneAttId, plane); }
// Either output may be null when only the other is wanted.
void CURVE_ABC_parms::GetPlaneFrame(double frame[9], double point[3]) const {
  if (frame) std::memcpy(frame, planeFrame, sizeof planeFrame);
  if (point) std::memcpy(point, planeValues, sizeof planeValues);
}
// Also raises hasPlane, which marks the frame and point as set.
void CURVE_ABC_parms::SetPlaneFrame(const double frame[9], const double point[3]) {
  Shapes::SetReals(this, planeFrameAttId, frame, 9);
  Shapes::SetReals(this, planeValuesAttId, point, 3);
  OM_set_logical(this, hasPlaneAttId, true);
}

}  // namespace Vorn

using namespace Vorn;
using namespace Vorn::Shapes;

namespace {

CURVE_ABC_solver_fn_t g_solver = nullptr;
int g_lastError = 0;
// Points to a local vector of CURVE_ABC_create and is set only while NewParms runs; at other times
// it is null and nothing is recorded.
std::vector<tag_t>* g_created = nullptr;  // expressions made by the running creation

// Pairs a bit of the stored flags with the bool field of the recipe that it stands for.
struct FlagBit {
  int bit;
  bool CURVE_ABC_create_data_s::*field;
};
// Read in both directions, by FlagsOf for packing and by Recipe for unpacking, so one new row here
// covers saving and restoring a flag.
const FlagBit kFlags[] = {
    {CURVE_ABC_parms::kProjectAll, &CURVE_ABC_create_data_s::project_all},
    {CURVE_ABC_parms::kComplement, &CURVE_ABC_create_data_s::complement},
    {CURVE_ABC_parms::kArcReversed, &CURVE_ABC_create_data_s::arc_reversed},
    {CURVE_ABC_parms::kLimitsEnabled, &CURVE_ABC_create_data_s::limits_enabled},
    {CURVE_ABC_parms::kAlternateRequested, &CURVE_ABC_create_data_s::alternate_requested},
    {CURVE_ABC_parms::kFlip, &CURVE_ABC_create_data_s::flip},
    {CURVE_ABC_parms::kKeepEndValue, &CURVE_ABC_create_data_s::keep_end_value},
    {CURVE_ABC_parms::kHasThroughPoint, &CURVE_ABC_create_data_s::has_through_point},
    {CURVE_ABC_parms::kHelpPointOffArc, &CURVE_ABC_create_data_s::help_point_off_arc},
    {CURVE_ABC_parms::kCondemnedCopies, &CURVE_ABC_create_data_s::condemned_copies},
    {CURVE_ABC_parms::kAlternatesComputed, &CURVE_ABC_create_data_s::alternates_computed},
    {CURVE_ABC_parms::kAlternatesAvailable, &CURVE_ABC_create_data_s::alternates_available},
};

int FlagsOf(const CURVE_ABC_create_data_s* r) {
  // Starts from zero, so a bit without a row in kFlags is not carried over.
  int f = 0;
  for (const FlagBit& b : kFlags)
    if (r->*b.field) f |= b.bit;
  return f;
}

tag_t Mapped(OM_tag_map* map, tag_t tag) {
  // Without a map, for a zero tag or for a tag the map does not know, the original tag is kept.
  tag_t m = map && tag ? OM_lookup_in_tag_map(map, tag) : 0;
  return m ? m : tag;
}

// Writes at most six significant digits, so 0.1234567 becomes 0.123457.
void FormatValue(double value, char text[1024]) { std::snprintf(text, 1024, "%g", value); }

// A value expression for a stored value: the one the map gives for its
// slot, the one the record names, or a new one of its text.
tag_t ValueExpression(OM_int_object_map* values, int slot, tag_t given, const char* text, double value, tag_t part,
                      OM_tag_map* tags) {
  // An expression from the value map is final and is not translated through the tag map.
  if (OM::Object* o = OM_lookup_in_int_object_map(values, slot)) return o->GetTag();
  // A named expression that is no longer alive is passed over, and a new one is made from the text
  // or value.
  if (given && TAG_ask_pointer_of_tag_checked(given)) return Mapped(tags, given);
  char buffer[1024];
  // Null and empty text both mean that the number itself supplies the text.
  if (!text || !*text) {
    FormatValue(value, buffer);
    text = buffer;
  }
  EXP_expression_t* e = nullptr;
  // On failure the tag is 0, and GetValueDouble then falls back to the stored number.
  if (EXP_create_system_exp(part, text, &e) != 0 || !e) return 0;
  // Only expressions made here are recorded, so a failed creation does not delete mapped or given
  // ones.
  if (g_created) g_created->push_back(e->GetTag());
  return e->GetTag();
}

CONSTRAINT* NewConstraint(CURVE_ABC_parms* parms, const CURVE_ABC_constraint_s& c, OM_tag_map* tags,
                          OM_int_object_map* values, tag_t part) {
  auto* k = static_cast<CONSTRAINT*>(OM_create_object(CONSTRAINTClassId));
  const int n = parms->ConstraintCount();
  // The array grows by one and the new constraint takes the last place, so the objects keep the
  // order of the recipe's list. Recipe::Store depends on positions staying in step.
  OM_vset_array_length(parms, CURVE_ABC_parms::constraintsAttId, n + 1, 0);
  OM_set_pointer_elem(parms, CURVE_ABC_parms::constraintsAttId, n, k);
  OM_set_int(k, CONSTRAINT::typeAttId, c.type);
  OM_set_tag(k, CONSTRAINT::objectAttId, Mapped(tags, c.object));
  OM_set_real(k, CONSTRAINT::valueDoubleAttId, c.value);
  OM_set_int(k, CONSTRAINT::slotAttId, c.slot);
  OM_set_logical(k, CONSTRAINT::projectAttId, c.project);
  OM_set_logical(k, CONSTRAINT::curveReferenceAttId, c.curve_reference);
  SetReals(k, CONSTRAINT::locationAttId, c.location, 3);
  k->SetHelpData(c.help_type, c.help_data);
  // This slot is the key into the value map and follows from the type, for instance 3 for a
  // radius; it is separate from the c.slot stored above.
  const int slot = CURVE_ABC_value_slot(c.type);
  // These three kinds get an expression even if the recipe names none, so their value can be
  // driven later. Other kinds keep only one that was named.
  if (c.type == ABC_CONSTR_ANGLE || c.type == ABC_CONSTR_RADIUS || c.type == ABC_CONSTR_DIAMETER)
    OM_set_tag(k, CONSTRAINT::valueAttId, ValueExpression(values, slot, c.value_expression, c.value_text, c.value,
                                                          part, tags));
  else if (c.value_expression)
    OM_set_tag(k, CONSTRAINT::valueAttId, Mapped(tags, c.value_expression));
  return k;
}

void NewLimit(CURVE_ABC_parms* parms, int end, const CURVE_ABC_limit_s& l, OM_tag_map* tags,
              OM_int_object_map* values, tag_t part) {
  // Makes the limit for one end, where end is 0 or 1 because it indexes limitsAttId.
  auto* k = static_cast<CURVE_ABC_limit*>(OM_create_object(CURVE_ABC_limitClassId));
  OM_set_pointer(parms, CURVE_ABC_parms::limitsAttId[end], k);
  OM_set_int(k, CURVE_ABC_limit::optionAttId, l.option);
  OM_set_real(k, CURVE_ABC_limit::valueAttId, l.value);
  OM_set_tag(k, CURVE_ABC_limit::objectAttId, Mapped(tags, l.object));
  OM_set_int(k, CURVE_ABC_limit::endAttId, end);
  SetReals(k, CURVE_ABC_limit::helpAttId, l.help, 2);
  OM_set_int(k, CURVE_ABC_limit::statusAttId, l.limit_status);
  OM_set_logical(k, CURVE_ABC_limit::flagAAttId, l.limit_flag_a);
  OM_set_logical(k, CURVE_ABC_limit::flagBAttId, l.limit_flag_b);
  SetReals(k, CURVE_ABC_limit::pointAttId, l.limit_point, 3);
  // Only option 0 gets a value expression. Its map key is 7 for end 0 and 8 for end 1, which stays
  // clear of the keys 2 to 6 from CURVE_ABC_value_slot. No existing expression is passed, so it
  // comes from the map or is new.
  if (l.option == 0)
    OM_set_tag(k, CURVE_ABC_limit::expressionAttId,
               ValueExpression(values, 7 + end, 0, l.value_text, l.value, part, tags));
}

CURVE_ABC_parms* NewParms(const CURVE_ABC_create_data_s* r, OM_tag_map* tags, OM_int_object_map* values,
                          tag_t part) {
  // Copies the recipe field by field into a new definition; object references pass through Mapped,
  // so a creation with a tag map refers to the mapped objects.
  auto* p = static_cast<CURVE_ABC_parms*>(OM_create_object(CURVE_ABC_parmsClassId));
  OM_set_int(p, CURVE_ABC_parms::curveKindAttId, static_cast<int>(r->curve_kind));
  OM_set_int(p, CURVE_ABC_parms::arcKindAttId, static_cast<int>(r->arc_kind));
  OM_set_int(p, CURVE_ABC_parms::solveStateAttId, r->solve_state);
  OM_set_int(p, CURVE_ABC_parms::fullCircleAttId, static_cast<int>(r->full_circle));
  OM_set_int(p, CURVE_ABC_parms::alternateIndexAttId, r->alternate_index);
  OM_set_int(p, CURVE_ABC_parms::alternateCountAttId, r->alternate_count);
  for (int i = 0; i < 10; ++i) OM_set_int_elem(p, CURVE_ABC_parms::alternateConstraintAttId, i, r->alternate_constraint[i]);
  OM_set_int(p, CURVE_ABC_parms::alternateResultAttId, r->alternate_result);
  OM_set_int(p, CURVE_ABC_parms::flagsAttId, FlagsOf(r));
  SetReals(p, CURVE_ABC_parms::geometryAttId, r->geometry, 6);
  SetReals(p, CURVE_ABC_parms::arcMatrixAttId, r->arc_matrix, 9);
  // The recipe has two separate fields where the definition has one array, start first.
  const double unextended[2] = {r->unextended_start, r->unextended_end};
  SetReals(p, CURVE_ABC_parms::unextendedAttId, unextended, 2);
  SetReals(p, CURVE_ABC_parms::throughPointAttId, r->through_point, 3);
  OM_set_real(p, CURVE_ABC_parms::distanceToleranceAttId, r->distance_tolerance);
  OM_set_real(p, CURVE_ABC_parms::angleSineAttId, r->angle_sine);
  OM_set_tag(p, CURVE_ABC_parms::supportPlaneAttId, Mapped(tags, r->support_plane));
  // Without a support plane the frame is not stored and hasPlane is not raised.
  if (r->support_plane) p->SetPlaneFrame(r->plane_frame, r->plane_values);
  // Both a missing list and empty entries in it are accepted.
  if (r->constraints)
    for (LL_ptr_element_t* e = r->constraints->head; e; e = e->next)
      if (e->value) NewConstraint(p, *static_cast<const CURVE_ABC_constraint_s*>(e->value), tags, values, part);
  // Both ends get a limit object, whatever their option.
  for (int end = 0; end < 2; ++end) NewLimit(p, end, r->limits[end], tags, values, part);
  return p;
}

// The recipe of a definition, as the solver reads it. Owns what it holds.
struct Recipe {
  // The solver's struct, owned by this object and released last in the destructor.
  CURVE_ABC_create_data_s* data = nullptr;
  // Holds the same pointers as the recipe's list, in definition order. Store matches them by index
  // and the destructor frees them, so neither has to walk the list.
  std::vector<CURVE_ABC_constraint_s*> constraints;

  Recipe(const CURVE_ABC_parms* p, tag_t curve) {
    data = static_cast<CURVE_ABC_create_data_s*>(SM_alloc(sizeof(CURVE_ABC_create_data_s)));
    // Zeroes every field first, so whatever is not set below reaches the solver as zero, false or
    // null.
    std::memset(data, 0, sizeof *data);
    CURVE_ABC_create_data_s& r = *data;
    r.curve_kind = static_cast<unsigned>(p->curveKind);
    r.arc_kind = static_cast<unsigned>(p->arcKind);
    r.constraints = LL_PTR_create();
    r.plane_data = static_cast<CURVE_ABC_plane_data_s*>(SM_alloc(sizeof(CURVE_ABC_plane_data_s)));
    std::memset(r.plane_data, 0, sizeof *r.plane_data);
    r.plane_data->constraints = LL_PTR_create();
    // Starts out empty for each solve; the destructor logs the copies found in it for deletion.
    r.projection_map = OM_create_tag_map();
    r.plane_reference_map = OM_create_tag_map();
    r.temporary_objects = OM_create_tag_set();
    r.support_plane = p->supportPlane;
    r.plane_object = p->supportPlane;
    r.plane_retrieved = true;
    std::memcpy(r.plane_frame, p->planeFrame, sizeof r.plane_frame);
    std::memcpy(r.plane_values, p->planeValues, sizeof r.plane_values);
    std::memcpy(r.geometry, p->geometry, sizeof r.geometry);
    std::memcpy(r.arc_matrix, p->arcMatrix, sizeof r.arc_matrix);
    std::memcpy(r.through_point, p->throughPoint, sizeof r.through_point);
    r.unextended_start = p->unextended[0];
    r.unextended_end = p->unextended[1];
    r.solve_state = p->solveState;
    r.full_circle = static_cast<unsigned>(p->fullCircle);
    r.alternate_index = p->alternateIndex;
    r.alternate_count = p->alternateCount;
    std::memcpy(r.alternate_constraint, p->alternateConstraint, sizeof r.alternate_constraint);
    r.alternate_result = p->alternateResult;
    // The reverse of FlagsOf: each bit goes back into its own bool.
    for (const FlagBit& b : kFlags) r.*b.field = p->HasFlag(b.bit);
    r.associative = true;
    // The part and update option come from the curve, not from the definition, so the curve must
    // already carry its option when this runs.
    r.work_part = PART_ask_part_of_object(curve);
    r.update_option = SO_ask_update_option(curve);
    r.distance_tolerance = p->distanceTolerance;
    r.angle_sine = p->angleSine;
    r.plane_mode = 3;
    for (int i = 0; i < p->ConstraintCount(); ++i) {
      const CONSTRAINT* k = p->GetConstraint(i);
      auto* c = static_cast<CURVE_ABC_constraint_s*>(SM_alloc(sizeof(CURVE_ABC_constraint_s)));
      std::memset(c, 0, sizeof *c);
      c->type = static_cast<CURVE_ABC_constraint_type_t>(k->type);
      c->object = k->object;
      // Reads the expression's present value, which is how an edited expression reaches the solver
      // at the next evaluation.
      c->value = k->GetValueDouble();
      c->project = k->project;
      std::memcpy(c->help_data, k->helpData, sizeof c->help_data);
      c->help_type = k->helpType;
      c->slot = k->slot;
      c->curve_reference = k->curveReference;
      std::memcpy(c->location, k->location, sizeof c->location);
      c->value_expression = k->value;
      FormatValue(c->value, c->value_text);
      // Keeps the help data as it was before the solve, since the solver may change help_data and
      // Store writes that one back.
      std::memcpy(c->saved_help_data, c->help_data, sizeof c->help_data);
      c->saved_help_type = c->help_type;
      // The vector owns the constraint and the list lends it to the solver.
      constraints.push_back(c);
      LL_PTR_push(r.constraints, c);
    }
    for (int end = 0; end < 2; ++end) {
      CURVE_ABC_limit_s& l = r.limits[end];
      l.end = static_cast<unsigned>(end);
      // Defaults for an end that has no limit object; they are replaced below when one exists.
      l.option = 2;
      l.limit_flag_a = true;
      if (const CURVE_ABC_limit* k = p->GetLimit(end)) {
        l.option = k->option;
        // As with constraints, a live expression comes before the stored number.
        l.value = k->expression && TAG_ask_pointer_of_tag_checked(k->expression)
                      ? EXP_ask_value_of_exp_tag(k->expression)
                      : k->value;
        l.object = k->object;
        l.help[0] = k->help[0];
        l.help[1] = k->help[1];
        l.limit_status = k->status;
        l.limit_flag_a = k->flagA;
        l.limit_flag_b = k->flagB;
        std::memcpy(l.limit_point, k->point, sizeof l.limit_point);
      }
      // Runs for both ends, so an end without a limit gets the text of 0.
      FormatValue(l.value, l.value_text);
    }
  }

  // Writes what a solve settles back into the definition.
  void Store(CURVE_ABC_parms* p) const {
    // Writes only results. The curve kinds, support plane, tolerances, constraint types and
    // objects, and limit options keep what the definition already has.
    const CURVE_ABC_create_data_s& r = *data;
    SetReals(p, CURVE_ABC_parms::geometryAttId, r.geometry, 6);
    SetReals(p, CURVE_ABC_parms::arcMatrixAttId, r.arc_matrix, 9);
    const double unextended[2] = {r.unextended_start, r.unextended_end};
    SetReals(p, CURVE_ABC_parms::unextendedAttId, unextended, 2);
    OM_set_int(p, CURVE_ABC_parms::solveStateAttId, r.solve_state);
    OM_set_int(p, CURVE_ABC_parms::alternateResultAttId, r.alternate_result);
    OM_set_int(p, CURVE_ABC_parms::alternateCountAttId, r.alternate_count);
    for (int i = 0; i < 10; ++i)
      OM_set_int_elem(p, CURVE_ABC_parms::alternateConstraintAttId, i, r.alternate_constraint[i]);
    // Flags are packed again because the solver may have changed the bools, such as those about
    // alternates.
    OM_set_int(p, CURVE_ABC_parms::flagsAttId, FlagsOf(&r));
    // Pairs by position and stops at the shorter side, so no index runs past the definition's
    // constraints.
    for (size_t i = 0; i < constraints.size() && static_cast<int>(i) < p->ConstraintCount(); ++i)
      p->GetConstraint(static_cast<int>(i))->SetHelpData(constraints[i]->help_type, constraints[i]->help_data);
    for (int end = 0; end < 2; ++end) {
      CURVE_ABC_limit* k = p->GetLimit(end);
      if (!k) continue;
      const CURVE_ABC_limit_s& l = r.limits[end];
      // Updates the fallback number only; while the limit's expression is alive, the next Recipe
      // reads that instead.
      OM_set_real(k, CURVE_ABC_limit::valueAttId, l.value);
      SetReals(k, CURVE_ABC_limit::helpAttId, l.help, 2);
      OM_set_int(k, CURVE_ABC_limit::statusAttId, l.limit_status);
      OM_set_logical(k, CURVE_ABC_limit::flagBAttId, l.limit_flag_b);
      SetReals(k, CURVE_ABC_limit::pointAttId, l.limit_point, 3);
    }
  }

  // Runs on every way out of EvaluateCurve after construction, so a failed solve also gives up its
  // projected copies and temporary objects.
  ~Recipe() {
    CURVE_ABC_create_data_s& r = *data;
    int n = 0;
    tag_t *keys = nullptr, *copies = nullptr;
    // The map is flattened while it still exists. The copies are the values, and they are logged
    // for deletion rather than deleted on the spot; the keys are left alone.
    OM_flatten_tag_map(r.projection_map, &n, &keys, &copies);
    for (int i = 0; i < n; ++i) UPDATE_log_entity_to_delete(copies[i]);
    SM_free(keys);
    SM_free(copies);
    tag_t* temporaries = nullptr;
    OM_flatten_tag_set(r.temporary_objects, &n, &temporaries);
    for (int i = 0; i < n; ++i) UPDATE_log_entity_to_delete(temporaries[i]);
    SM_free(temporaries);
    OM_delete_object(r.projection_map);
    OM_delete_object(r.plane_reference_map);
    OM_delete_object(r.temporary_objects);
    // The inner list goes before plane_data, which holds the pointer to it.
    LL_PTR_delete(r.plane_data->constraints);
    SM_free(r.plane_data);
    LL_PTR_delete(r.constraints);
    // The elements are freed from the vector, after the list that referred to them is gone.
    for (CURVE_ABC_constraint_s* c : constraints) SM_free(c);
    SM_free(data);
  }
  // A copy would free the same memory twice.
  Recipe(const Recipe&) = delete;
  Recipe& operator=(const Recipe&) = delete;
};

// Geometry of a solved recipe into its entity. Arc geometry: centre in the
// frame of arc_matrix (rows X, Y, Z), start, end, radius; entities keep the
// arc's axes as matrix columns.
int WriteGeometry(tag_t curve, const CURVE_ABC_create_data_s& r) {
  // For a line the six numbers of geometry are used directly as its two end points.
  if (r.curve_kind == 0) return LINE_set_end_points(curve, r.geometry);
  // The entity wants the angles first, then centre and radius. A geometry of 10, 20, 0, 0, 1.5, 5
  // becomes 0, 1.5, 10, 20, 0, 5.
  const double values[6] = {r.geometry[3], r.geometry[4], r.geometry[0], r.geometry[1], r.geometry[2], r.geometry[5]};
  double m[9];
  Orientation::of(r.arc_matrix).transposed().store(m);
  // Checked before the edit, so refused values leave the entity as it was.
  if (!ValidArcValues(values, m)) return RM_ERR_bad_type;
  double data[15];
  Copy(values, data, 6);
  // The nine matrix numbers follow the six values, which makes up the 15 passed on.
  Copy(m, data + 6, 9);
  return ES_edit_entity_data(curve, data, 15);
}

int EvaluateCurve(tag_t curve, OM_object_t* object) {
  auto* p = static_cast<CURVE_ABC_parms*>(object);
  // Tested first, so without a solver neither the support plane nor the recipe is touched.
  if (!g_solver) return CURVE_ABC_ERR_no_solver;
  // A constrained support plane follows its objects before the curve does.
  if (SO_is_so(p->supportPlane)) SO_evaluate(p->supportPlane);
  Recipe recipe(p, curve);
  // A solver error is returned unchanged and leaves the entity and its definition with their
  // earlier values.
  if (int code = g_solver(recipe.data)) return code;
  if (int code = WriteGeometry(curve, *recipe.data)) return code;
  // Comes last, so the definition takes the new results only once the entity has accepted the
  // geometry.
  recipe.Store(p);
  return 0;
}

// Lists what the curve depends on: the objects and expressions of constraints and limits, and the
// support plane. The array is allocated with SM_alloc, or null when there are no parents.
int CurveParmsParents(tag_t, OM_object_t* object, int, int* count, tag_t** parents) {
  const auto* p = static_cast<const CURVE_ABC_parms*>(object);
  std::vector<tag_t> tags;
  auto add = [&](tag_t t) {
    // Skips zero and dead tags and keeps the first of any duplicates, so two constraints on one
    // object name it once.
    if (t && TAG_ask_pointer_of_tag_checked(t) && std::find(tags.begin(), tags.end(), t) == tags.end())
      tags.push_back(t);
  };
  for (int i = 0; i < p->ConstraintCount(); ++i) {
    const CONSTRAINT* k = p->GetConstraint(i);
    add(k->object);
    add(k->value);
  }
  add(p->supportPlane);
  for (int end = 0; end < 2; ++end)
    if (const CURVE_ABC_limit* l = p->GetLimit(end)) {
      add(l->object);
      add(l->expression);
    }
  *count = static_cast<int>(tags.size());
  *parents = tags.empty() ? nullptr : static_cast<tag_t*>(SM_alloc(tags.size() * sizeof(tag_t)));
  for (size_t i = 0; i < tags.size(); ++i) (*parents)[i] = tags[i];
  return 0;
}

// 4 when every named parent is alive, else 0.
int ParentStatus(tag_t so, OM_object_t* object) {
  const auto* p = static_cast<const CURVE_ABC_parms*>(object);
  for (int i = 0; i < p->ConstraintCount(); ++i) {
    const CONSTRAINT* k = p->GetConstraint(i);
    // Looks at constraint objects. A constraint without one passes, and a lost expression does not
    // count here because the stored value replaces it.
    if (k->object && !TAG_ask_pointer_of_tag_checked(k->object)) return 0;
  }
  (void)so;
  return 4;
}

}  // namespace

namespace Vorn {
namespace Shapes {

void RegisterCurveAbcMethods() {
  // The class id is passed by value in the next call, so the parms class must have its id before
  // this runs.
  const SO_class_methods_t methods = {EvaluateCurve, CurveParmsParents, nullptr, ParentStatus};
  SO_register_parms_class(CURVE_ABC_parmsClassId, &methods);
}

}  // namespace Shapes
}  // namespace Vorn

extern "C" {

// Replaces the solver for all curves; null takes it away, and evaluation then returns
// CURVE_ABC_ERR_no_solver.
void CURVE_ABC_set_solver(CURVE_ABC_solver_fn_t solver) { g_solver = solver; }

// Tells how the latest CURVE_ABC_create ended, 0 for success. Later evaluations do not change it.
int CURVE_ABC_ask_last_error(void) { return g_lastError; }

// Gives the value map key for a constraint kind, 0 for kinds without one. Keys 7 and 8 are taken
// by the limits in NewLimit, so a new kind needs another number.
int CURVE_ABC_value_slot(int kind) {
  switch (kind) {
    case ABC_CONSTR_ANGLE: return 2;
    case ABC_CONSTR_RADIUS: return 3;
    case ABC_CONSTR_ON_PLANE: return 4;
    case ABC_CONSTR_PARALLEL_CURVE_PLANE: return 5;
    case ABC_CONSTR_DIAMETER: return 6;
    default: return 0;
  }
}

tag_t CURVE_ABC_create(CURVE_ABC_create_data_s* recipe, tag_t owner, int update_option, OM_tag_map* tag_map,
                       OM_int_object_map* value_map) {
  // Set in advance so that both early returns below report it; it is replaced by the evaluation's
  // code or by 0.
  g_lastError = CURVE_ABC_ERR_bad_recipe;
  if (!recipe || recipe->curve_kind > 1) return 0;
  // The owner's part comes first, then the recipe's work part, then the current work part.
  tag_t part = owner ? PART_ask_part_of_object(owner) : 0;
  if (!part) part = recipe->work_part ? recipe->work_part : CONTEXT_ask_work_part();
  const bool line = recipe->curve_kind == 0;
  tag_t curve = 0;
  if (line) {
    curve = NewCurveEntity(WireFrame_LineClassId, part, RM_type_line, recipe->geometry, 6);
  } else {
    // A provisional full circle of radius 1 about the origin with identity axes, in the order
    // start, end, centre, radius, matrix. WriteGeometry overwrites it once the solve succeeds.
    double data[15] = {0.0, 2.0 * M_PI, 0.0, 0.0, 0.0, 1.0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    curve = NewCurveEntity(ARCClassId, part, RM_type_arc, data, 15);
  }
  if (!curve) return 0;
  std::vector<tag_t> created;
  g_created = &created;
  CURVE_ABC_parms* parms = NewParms(recipe, tag_map, value_map, part);
  // Cleared before evaluation, so the pointer does not outlast the local vector and later
  // expressions are not recorded.
  g_created = nullptr;
  // The definition and update option must be in place before SO_evaluate, because the evaluation
  // works from the first and Recipe reads the second.
  SO_set_parms(curve, parms);
  SO_set_update_option(curve, update_option);
  if (int code = SO_evaluate(curve)) {
    // Nothing of a failed creation stays: the curve, its definition and the
    // expressions made for it.
    g_lastError = code;
    OM_delete_object(TAG_ask_pointer_of_tag(curve));
    // The expressions go after the curve, whose definition refers to them.
    for (tag_t e : created) EXP_delete_exp_tag(e);
    return 0;
  }
  g_lastError = 0;
  return curve;
}

}  // extern "C"
