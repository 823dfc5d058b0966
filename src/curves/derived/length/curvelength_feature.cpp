// The curve length feature: its parameters, creation, update, the input
// curve option, the map from inputs to outputs and the feature methods.

#include <cstdio>
#include <vector>

#include "browsetree/partnav.h"
#include "curves/abc/abc_curves.h"
#include "curves/spline/bcurve_feature.h"
#include "curves/blend/blend_curve.h"
#include "curves/derived/length/curve_length.h"
#include "curves/derived/on_surface/curve_on_surface.h"
#include "curves/derived/on_surface/dcurve_tools.h"
#include "curves/derived/length/curvelength_internal.h"
#include "docshape/extract_string.h"
#include "docshape/section.h"
#include "docutil/crvanl_record.h"
#include "drafter/sketch.h"
#include "document/es.h"
#include "document/exp.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/shortest_path_services.h"
#include "document/sketch.h"
#include "document/update.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "featurebase/references.h"
#include "foundry/containers.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/owned.h"
#include "ledger/undo.h"
#include "numerics/numeric_mode.h"
#include "numerics/vec3.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "shapes/curve_entities.h"
#include "visual/display.h"
#include "vorn/CURVELENGTH_parms.h"

using Vorn::CURVELENGTH_parms;
using Vorn::FEATURE_RECORD;

namespace {

// Names the source in the errors noted and raised below.
constexpr const char* kCurvelengthSource = "curvelength_feature";

using curvelength::ParmsOf;

// Stored expressions are held as general objects, so the class is tested before the cast. Null and
// objects of another class both give null, which the callers read as no expression.
EXP_expression_t* Exp(Vorn::OM::Object* object) {
  return object && OM_is_subclass(OM_ask_object_class(object), Vorn::EXP_expressionClassId)
             ? static_cast<EXP_expression_t*>(object)
             : nullptr;
}

using curvelength::Entries;

using curvelength::Alive;

// A system expression of the work part with the text of another, or its
// value written out when the text does not read.
int SameLengthExpression(EXP_expression_t* from, EXP_expression_t** made) {
  const tag_t part = CONTEXT_ask_work_part();
  Vorn::UNIT_type* unit = UNIT_ask_default_unit_obj_for_measure(0);
  const char* text = EXP_ask_exp_str_of_exp(from);
  // Copying the text keeps a formula a formula. The fallback writes a plain number with six
  // decimals, so 12.3456789 becomes 12.345679 and no longer follows what the formula referred to.
  if (text && EXP_create_sys_exp_with_units(part, text, unit, made) == 0) return 0;
  char value[64];
  std::snprintf(value, sizeof value, "%f", EXP_ask_value_of_exp(from));
  return EXP_create_sys_exp_with_units(part, value, unit, made);
}

// A curve that no feature made, outside any sketch (or in one while the
// modelling sketcher runs).
bool IsFreeCurve(tag_t curve, bool sketcher) {
  if (ES_find_sketch_of_member(curve) && !sketcher) return false;
  FEATURE_RECORD* developed = nullptr;
  DCRV_ask_feature_of_dcurve(curve, &developed);
  return !developed && es_dcurve_ask_num_links(curve) == 0 && !EXTRACT_is_string_curve(curve) &&
         !BCURVE_ask_frec_of_eid(curve) && !ABC_ask_frec_of_eid(curve) && !COS_ask_frec_of_eid(curve) &&
         !CircularBlendCurveAskFeatureByEid(curve);
}

// The input's curve-analysis display goes over to its output.
void CopyCurveAnalysis(tag_t input, tag_t output) {
  CRVANL_CA_record_t record{};
  logical found = false;
  // An input without an analysis record, or one that cannot be read, leaves the output as it is.
  if (CRVANL_read_CARecord(input, &record, &found) == 0 && found) CRVANL_write_CARecord(output, &record);
}

bool IsSolidEdge(tag_t curve) {
  int type = 0, subtype = 0;
  RM_ask_entity_type_and_subtype(curve, &type, &subtype);
  return type == RM_type_solid && subtype == 3;
}

// Unwraps an edge reference to the entity it stands for and returns other tags unchanged. The
// result can be 0, which callers test for.
tag_t CurveOfInput(tag_t input) {
  OM_object_t* object = TAG_ask_pointer_of_tag(input);
  if (object && OM_is_subclass(OM_ask_object_class(object), Vorn::EDGE_REFERENCEClassId))
    return EREF_ask_wb_eid_of_eref(static_cast<Vorn::EDGE_REFERENCE*>(object));
  return input;
}

// Unit tangent at the middle of a curve's parameter range.
bool MiddleTangent(tag_t curve, double tangent[3]) {
  const Vorn::CurveRecord c(evcrvu(curve));
  double lim[2], d[6];
  // The evaluation fills six numbers, the point in the first three and the first derivative in the
  // last three. For a range of 0 to 4 it is taken at 2.
  if (!c || evcrvp(c.get(), lim) != 0 || evcrve(c.get(), 1, 0.5 * (lim[0] + lim[1]), d) != 0) return false;
  return Vorn::Math::unit(d + 3, 1e-12, tangent);
}

using curvelength::Unlink;

// The outputs of this apply take over the old outputs of the same inputs
// (the old tags stay, with the new geometry); old outputs left without an
// input lose their link and go. The new table, in section order, is then
// installed (creation) or matched against the stored one.
void StoreOutputs(FEATURE_RECORD* record, CURVELENGTH_parms* p, int count, const tag_t* inputs, tag_t* outputs,
                  int mode) {
  // The slot map is converted before the entries are read, since the matching below works on those
  // entries.
  curvelength::ConvertSlotMap(record, p);
  const Entries old(p);
  std::vector<bool> kept(old.count(), false);
  for (int i = 0; i < count; ++i) {
    if (!outputs[i]) continue;
    for (int j = 0; j < old.count(); ++j) {
      // An old output can be taken once. If input A is listed twice, its first new output takes
      // the first old one and the second takes the next, instead of both writing into the same
      // curve.
      if (kept[j] || old.inputs[j] != inputs[i] || !Alive(old.outputs[j]) || old.outputs[j] == outputs[i]) continue;
      if (RM_replace_object_data(old.outputs[j], outputs[i]) == 0) {
        // A reused output may have been put to sleep, so it is woken to show its new geometry.
        if (RM_ask_sleep_state(old.outputs[j])) RM_set_sleep_state(old.outputs[j], false);
        outputs[i] = old.outputs[j];
        kept[j] = true;
      }
      // Ends the search at the first suitable entry, even if replacing its data failed; the new
      // curve then stays under its own tag.
      break;
    }
    // Covers an output that already carries an old tag. Without this it would look abandoned and
    // be unlinked just below, although it is still in use.
    for (int j = 0; j < old.count(); ++j)
      if (old.outputs[j] == outputs[i]) kept[j] = true;
  }
  for (int j = 0; j < old.count(); ++j)
    if (!kept[j]) Unlink(old.outputs[j], true);
  Vorn::TRACK_label_table* table = nullptr;
  // A record without a stored table is treated like a creation. Otherwise the new table is built
  // without being installed and is then matched against the stored one.
  const bool install = mode == 1 || !curvelength::TableOf(p);
  CURVELENGTH_create_curve_label_table(p, record, count, outputs, &table, install);
  if (!install) CURVELENGTH_update_curve_label_table(p, record, count, outputs, table);
}

// Drops the expressions the method does not read: the attribute is
// cleared and the record's expression logged for deletion.
void DropUnusedExpressions(CURVELENGTH_parms* p, const CURVELENGTH_s& data) {
  auto clear = [&](Vorn::OM::AttributeId id, Vorn::OM::Object* stored) {
    if (stored) OM_set_pointer(p, id, nullptr);
  };
  auto discard = [](EXP_expression_t* exp) {
    if (exp) UPDATE_log_object_to_delete(exp);
  };
  if (data.extension_method == CURVELENGTH_increments) {
    clear(CURVELENGTH_parms::total_lengthAttId, p->total_length);
    discard(data.total_length);
    // Start and end increments that may differ are both needed, so they stay.
    if (data.extension_side != CURVELENGTH_side_symmetric) return;
    // A symmetric extension keeps one expression. If the start was not stored, the one in the data
    // was made during the read and is discarded; otherwise the start is the one kept and the end
    // goes.
    if (!p->start_length) {
      discard(data.start_length);
    } else {
      clear(CURVELENGTH_parms::end_lengthAttId, p->end_length);
      discard(data.end_length);
    }
  } else {
    clear(CURVELENGTH_parms::start_lengthAttId, p->start_length);
    clear(CURVELENGTH_parms::end_lengthAttId, p->end_length);
    // The end expression is spared when it is the total itself, which must survive. The start is
    // not discarded here because the read made it the same pointer as the total.
    if (data.end_length != data.total_length) discard(data.end_length);
  }
}

int CurvelengthAskName(FEATURE_RECORD*, char** name) {
  if (name) *name = SM_string_copy("CURVE_LENGTH");
  return 0;
}

int CurvelengthAskParents(FEATURE_RECORD* record, int, Vorn::OM::Set* set) {
  CURVELENGTH_parms* p = ParmsOf(record);
  if (!p || !set) return 0;
  if (Vorn::SC_section* section = curvelength::SectionOf(p->section)) {
    OM_insert_into_tag_set(set, p->section);
    SC_section_ask_parents(section, set);
  }
  // Expressions cleared from the record are null and are skipped, so the feature depends on the
  // lengths it really uses.
  for (Vorn::OM::Object* e : {p->start_length, p->end_length, p->total_length})
    if (e) OM_insert_into_tag_set(set, e->GetTag());
  return 0;
}

// The evaluator's numeric mode 1 for an update (not a creation), the
// caller's put back on every exit.
struct NumericModeScope {
  // The member is initialised before the constructor body runs, so it holds the caller's mode and
  // not the one set here. In a creation nothing is changed and the destructor writes back that
  // same value.
  const int saved = cu0007();
  explicit NumericModeScope(int mode) {
    if (mode != 1) cu0008(1);
  }
  ~NumericModeScope() { cu0008(saved); }
};

int CurvelengthApply(FEATURE_RECORD* record, int mode, int, int, Vorn::OM::Set*) {
  const NumericModeScope numeric(mode);
  return CURVELENGTH_apply_parms(record, ParmsOf(record), mode);
}

// Update: the apply again.
int CurvelengthCreateBody(FEATURE_RECORD* record, int mode, int* body) {
  if (body) *body = 0;
  if (mode != 2) return 0;
  const NumericModeScope numeric(mode);
  return CURVELENGTH_apply_parms(record, ParmsOf(record), mode);
}

int CurvelengthDelete(FEATURE_RECORD* record) { return CURVELENGTH_delete_parms(true, record); }

// The record and its section go together: whichever of the two is already in the set brings in the
// other. If neither is there, the set is left as it is.
int ProcessDeleteLinks(FEATURE_RECORD* record, bool, Vorn::OM::Set* set) {
  CURVELENGTH_parms* p = ParmsOf(record);
  if (!p || !set || !p->section) return 0;
  const bool section_going = OM_is_member_of_set(set, p->section);
  if (section_going) {
    OM_insert_into_set(set, record);
  } else if (OM_is_member_of_set(set, record->GetTag())) {
    OM_insert_into_tag_set(set, p->section);
  }
  return 0;
}

int AskRemovableChildren(FEATURE_RECORD* record, Vorn::OM::Set** children) {
  if (!children) return 0;
  if (!*children) *children = OM_create_tag_set();
  const Entries t(ParmsOf(record));
  for (tag_t output : t.outputs) OM_insert_into_tag_set(*children, output);
  return 0;
}

// Names are cut to fit 1024 bytes including the terminator. The buffer comes from SM_alloc and
// passes to whoever asked for the expressions.
void Label(Vorn::EXP_expression** exps, char** names, int i, Vorn::OM::Object* e, const char* name) {
  exps[i] = static_cast<Vorn::EXP_expression*>(e);
  names[i] = static_cast<char*>(SM_alloc(1024));
  std::snprintf(names[i], 1024, "%s", name);
}

int AskExpressions(FEATURE_RECORD* record, Vorn::EXP_expression*** exps, char*** names, int* count) {
  *count = 0;
  *exps = nullptr;
  *names = nullptr;
  CURVELENGTH_parms* p = ParmsOf(record);
  if (!p) return 0;
  const int side = p->extension_side;
  // Two entries are needed for start and end increments on their own; a symmetric increment and a
  // total length each take one. This count must agree with the number of labels written below.
  const int n = p->extension_method == CURVELENGTH_increments && side != CURVELENGTH_side_symmetric ? 2 : 1;
  *exps = static_cast<Vorn::EXP_expression**>(SM_alloc(n * sizeof(Vorn::EXP_expression*)));
  *names = static_cast<char**>(SM_alloc(n * sizeof(char*)));
  if (p->extension_method == CURVELENGTH_increments) {
    if (n == 1) {
      // The symmetric case stores one expression, which can sit in either field, so the end is
      // used when the start is empty.
      Label(*exps, *names, 0, p->start_length ? p->start_length : p->end_length, "Symmetric Increment");
    } else {
      Label(*exps, *names, 0, p->start_length, "Start Increment");
      Label(*exps, *names, 1, p->end_length, "End Increment");
    }
  } else {
    const char* name = side == CURVELENGTH_side_start ? "Total Length applied to Start"
                       : side == CURVELENGTH_side_end ? "Total Length applied to End"
                                                      : "Total Length applied Symmetric";
    Label(*exps, *names, 0, p->total_length, name);
  }
  *count = n;
  return 0;
}

}  // namespace

namespace Vorn {

char* CURVELENGTH_parms::ask_journal_class_name() { return SM_string_copy("CurveLength"); }
void CURVELENGTH_parms::ask_icon(const char** icon) {
  if (icon) *icon = "arclength";
}
char* CURVELENGTH_parms::ask_name_prefix() { return SM_string_copy_persistent("Curve Length"); }
// Answers true even with a null pointer, so a caller can ask whether there is a tolerance without
// reading it.
bool CURVELENGTH_parms::ask_distance_tolerance_if_exists(double* tolerance) {
  if (tolerance) *tolerance = distance_tol;
  return true;
}
bool CURVELENGTH_parms::update_distance_tolerance(double tolerance) {
  // Just the attribute is written here; the geometry follows when an apply next reads it.
  OM_set_real(this, distance_tolAttId, tolerance);
  return true;
}

void CURVELENGTH_parms::implement_get_navigator_substructure(OM::Object* node) {
  if (!node || !section) return;
  if (OM::Object* object = TAG_ask_pointer_of_tag(section)) PARTNAV_add_object_to_folder(node, 0, object);
}

}  // namespace Vorn

extern "C" {

// This is not a pure read: where a length is missing it creates a system expression in the work
// part, which DropUnusedExpressions later discards. A call outside the apply has to look after
// such expressions itself.
int CURVELENGTH_read_parms(CURVELENGTH_parms* p, CURVELENGTH_s* data) {
  if (!p || !data) return CURVELENGTH_ERR_no_curve;
  data->distance_tol = p->distance_tol;
  data->extension_direction = p->extension_direction;
  data->extension_side = p->extension_side;
  data->extension_method = p->extension_method;
  data->associative = true;
  // The choice made for the input curves is not stored on the record, so it reads back as keep.
  // That is why creation handles hiding on its own after the apply.
  data->input_curve_option = CURVELENGTH_keep;
  data->start_length = Exp(p->start_length);
  data->end_length = Exp(p->end_length);
  data->total_length = Exp(p->total_length);
  // The comparison is true when exactly one of the two is missing. With both present, or neither,
  // nothing is created.
  if (data->extension_side == CURVELENGTH_side_symmetric && data->extension_method == CURVELENGTH_increments &&
      (data->start_length == nullptr) != (data->end_length == nullptr)) {
    EXP_expression_t*& missing = data->start_length ? data->end_length : data->start_length;
    if (const int code = SameLengthExpression(data->start_length ? data->start_length : data->end_length, &missing))
      return code;
  }
  if (data->extension_method == CURVELENGTH_total) {
    // The stored total is read as the start expression too.
    if (data->total_length) data->start_length = data->total_length;
    if (!data->end_length && data->total_length)
      if (const int code = SameLengthExpression(data->total_length, &data->end_length)) return code;
  }
  data->section = p->section;
  return 0;
}

// Stores the expressions that belong to the chosen method and leaves the other fields untouched.
// Nothing is computed here; the caller includes and applies the record afterwards.
int CURVELENGTH__populate_parms(const CURVELENGTH_s* data, CURVELENGTH_parms* p) {
  OM_set_int(p, CURVELENGTH_parms::extension_directionAttId, data->extension_direction);
  if (data->extension_method == CURVELENGTH_increments) {
    OM_set_pointer(p, CURVELENGTH_parms::start_lengthAttId, data->start_length);
    OM_set_pointer(p, CURVELENGTH_parms::end_lengthAttId, data->end_length);
  } else {
    OM_set_pointer(p, CURVELENGTH_parms::total_lengthAttId, data->total_length);
  }
  OM_set_real(p, CURVELENGTH_parms::distance_tolAttId, data->distance_tol);
  OM_set_tag(p, CURVELENGTH_parms::sectionAttId, data->section);
  OM_set_int(p, CURVELENGTH_parms::extension_sideAttId, data->extension_side);
  OM_set_int(p, CURVELENGTH_parms::extension_methodAttId, data->extension_method);
  return 0;
}

// The outputs array runs parallel to the section's output curves, with 0 where an input produced
// nothing. Entries can change: under the replace option an output's tag becomes that of its input,
// so callers must go on with the array and not with earlier copies of it.
int CURVELENGTH_input_curve_method(tag_t section_tag, logical, int option, int direction, tag_t* outputs) {
  Vorn::SC_section* section = curvelength::SectionOf(section_tag);
  if (!section || !outputs) return 0;
  int n = 0;
  Vorn::PoolArray<tag_t> inputs;
  SC_section_ask_output_curves(section, &n, inputs.out(), nullptr);
  const bool sketcher = CurvelengthIsInModelingSketcher();
  if (sketcher && direction == CURVELENGTH_linear) {
    // Extended along lines from an arc, the outputs join the sketch instead.
    bool arc = false;
    // One arc among the inputs sends all the outputs to the sketch. The return that follows skips
    // the input option and the display settings.
    for (int i = 0; i < n && !arc; ++i) arc = RM_ask_entity_type(CurveOfInput(inputs[i])) == RM_type_arc;
    if (arc) {
      for (int i = 0; i < n; ++i)
        if (outputs[i]) SKET_add_new_curve_2(outputs[i], 0, 1);
      return 0;
    }
  }
  std::vector<tag_t> hide;
  const tag_t part = CONTEXT_ask_work_part();
  for (int i = 0; i < n; ++i) {
    const tag_t input = CurveOfInput(inputs[i]);
    // This comes before the option is carried out, while the input is still the original curve and
    // has not been deleted or replaced.
    if (input && outputs[i]) CopyCurveAnalysis(input, outputs[i]);
    if (!input || IsSolidEdge(input)) {
      // Edges of solids get no option.
    } else if (option == CURVELENGTH_hide) {
      hide.push_back(input);
    } else if ((option == CURVELENGTH_delete || option == CURVELENGTH_replace) && IsFreeCurve(input, sketcher)) {
      // A curve that is not free matches neither option's condition above, so it stays in place
      // without an error. For a free one, deletion is logged and the curve is put to sleep at
      // once.
      if (option == CURVELENGTH_delete) {
        UPDATE_log_entity_to_delete(input);
        RM_set_sleep_state(input, true);
      } else if (outputs[i]) {
        double a[3], b[3];
        // The replaced curve should keep running the way it did. Tangents of (1,0,0) and (-1,0,0)
        // give a product of -1, so the output is reversed before its data goes into the input. If
        // either tangent cannot be found, the direction is left alone.
        if (MiddleTangent(input, a) && MiddleTangent(outputs[i], b) && Vorn::Math::dot(a, b) < 0.0)
          CURVE_reverse(outputs[i]);
        if (RM_replace_object_data(input, outputs[i]) == 0) {
          // The input's tag is the one that survives, so the caller must be given it. The display
          // test below then sees equal tags and leaves the input's own colour, font and width in
          // place.
          outputs[i] = input;
          DSS_REGEN_regen_object(input);
          if (sketcher)
            SKET_add_new_curve(input);
          else
            UPDATE_log_entity_to_update(input);
        }
      }
    }
    if (outputs[i] && outputs[i] != input) {
      int color = 0, font = 0, width = 0;
      ES_ask_creation_display_data(part, RM_ask_entity_type(outputs[i]), 0, 0, &color, &font, &width);
      ES_change_color_font_width(outputs[i], color, font, width);
    }
  }
  // Hiding waits until the loop has dealt with every input.
  for (tag_t curve : hide) ES_write_blank_status(curve, true);
  return 0;
}

// Reads the record, trims the section's curves to the wanted length, and reconciles the results
// with the outputs of the previous apply. The calls depend on their order: expressions are dropped
// after the trim has used them, and the outputs are stored after the input option may have changed
// their tags.
int CURVELENGTH_apply_parms(FEATURE_RECORD* record, CURVELENGTH_parms* p, int mode) {
  if (!record || !p) return CURVELENGTH_ERR_no_curve;
  Vorn::UndoMark<UNDO_WB_visible> mark("CURVELENGTH_apply_parms");
  if (!mark.is_set()) {
    ERROR_note(kCurvelengthSource, __LINE__, "Failed to set mark = code %d", mark.error());
    return mark.error();
  }
  // Scratch memory of the apply goes on every path.
  struct MemoryMark {
    int mark = SM_set_mark();
    ~MemoryMark() { SM_free_to_mark(mark); }
  } memory;
  CURVELENGTH_s data{};
  data.frec = record;
  if (const int code = CURVELENGTH_read_parms(p, &data))
    ERROR_raise(kCurvelengthSource, __LINE__, code, "%s", "Error from CURVELENGTH_read_parms.");
  Vorn::SC_section* section = curvelength::SectionOf(data.section);
  // The section is evaluated again inside a running update, when its inputs may have moved. A
  // failure there ends the apply before new curves are made.
  if (UPDATE_is_in_update() && section && SC_section_evaluate(section) != 0)
    ERROR_raise(kCurvelengthSource, __LINE__, DOCSHAPE_ERR_input_gone, "Error updating section of &%p", static_cast<void*>(record));
  int n = 0;
  Vorn::PoolArray<tag_t> outputs;
  if (const int code = CURVELENGTH_trim_at_curve_length(&data, &n, outputs.out()))
    ERROR_raise(kCurvelengthSource, __LINE__, code, "%s", "Failed to create a CurveLength feature");
  // Takes down the tags as the trim made them, before the steps below can swap entries of the
  // array for older tags. It is released at the end, so on an error in between it still holds the
  // new curves.
  curvelength::Copies made(n);
  for (int i = 0; i < n; ++i) made[i] = outputs[i];
  DropUnusedExpressions(p, data);
  CURVELENGTH_input_curve_method(data.section, true, data.input_curve_option, data.extension_direction, outputs.get());
  int m = 0;
  Vorn::PoolArray<tag_t> inputs;
  SC_section_ask_output_curves(section, &m, inputs.out(), nullptr);
  // The two counts come from different calls, so the smaller one limits the loop and neither array
  // is read past its end.
  StoreOutputs(record, p, std::min(n, m), inputs.get(), outputs.get(), mode);
  // Regeneration follows the storing, because the array now holds the tags that stay in the part.
  DSS_REGEN_regen_objs_in_views(0, nullptr, n, outputs.get());
  made.release();
  mark.keep();
  return 0;
}

int CURVELENGTH_create_frec(CURVELENGTH_s* data) {
  if (!data) return CURVELENGTH_ERR_no_curve;
  Vorn::UndoMark<UNDO_WB_visible> mark("CURVELENGTH_create_frec");
  if (!mark.is_set()) {
    ERROR_note(kCurvelengthSource, __LINE__, "Failed to set mark = code %d", mark.error());
    return mark.error();
  }
  // Cleared at the start and set after the last step, so a failed creation leaves no record in the
  // caller's data.
  data->frec = nullptr;
  FEATURE_RECORD* record = nullptr;
  int code = CM_create_frec(CURVELENGTH_parms::ThisClassId, &record);
  CURVELENGTH_parms* p = code == 0 ? ParmsOf(record) : nullptr;
  if (code == 0 && !p) code = CURVELENGTH_ERR_no_curve;
  if (code == 0) {
    FREC_set_type(record, "CURVE_LENGTH");
    code = CURVELENGTH__populate_parms(data, p);
  }
  if (code == 0) code = CM_include_frec(record, true);
  if (code == 0) code = CM_apply_frec(record, true);
  // The apply works from the record, which reads back as keep, so the hide request has to be
  // carried out here from the caller's data. Edges of solids are left visible, as in the option
  // itself.
  if (code == 0 && data->input_curve_option == CURVELENGTH_hide) {
    if (Vorn::SC_section* section = curvelength::SectionOf(data->section)) {
      int n = 0;
      Vorn::PoolArray<tag_t> inputs;
      SC_section_ask_output_curves(section, &n, inputs.out(), nullptr);
      for (int i = 0; i < n; ++i) {
        const tag_t curve = CurveOfInput(inputs[i]);
        if (curve && !IsSolidEdge(curve)) ES_write_blank_status(curve, true);
      }
    }
  }
  // A failure rolls the part back to the mark: no record is left.
  if (code != 0) ERROR_raise(kCurvelengthSource, __LINE__, code, "%s", "Error from CURVELENGTH_create_frec.");
  mark.keep();
  data->frec = record;
  return 0;
}

// Empty slots are left out, so the count may be smaller than the table and the array longer than
// the count. The array comes from SM_alloc and is handed to the caller; a table without entries
// gives null and 0.
int CURVELENGTH_ask_output_curves(CURVELENGTH_parms* p, int* count, tag_t** curves) {
  *count = 0;
  *curves = nullptr;
  const Entries t(p);
  if (t.count() == 0) return 0;
  auto* out = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * t.count()));
  int n = 0;
  for (tag_t output : t.outputs)
    if (output) out[n++] = output;
  *count = n;
  *curves = out;
  return 0;
}

tag_t CURVELENGTH_get_target_entity_from_curve_track_label_table(CURVELENGTH_parms* p, tag_t input) {
  // Without this test a 0 input could match an empty slot and return its output.
  if (!input) return 0;
  const Entries t(p);
  for (int i = 0; i < t.count(); ++i)
    if (t.inputs[i] == input) return t.outputs[i];
  return 0;
}

bool CurvelengthIsInModelingSketcher(void) {
  constexpr int kModellingApplication = 40;
  return APP_ask_current_application() == kModellingApplication && SKET_ask_active_sketch() != 0;
}

// The outputs are unlinked while the table still lists them, and the table is cleared last. The
// flag decides whether the section is logged for deletion and is passed on for the outputs too.
int CURVELENGTH_delete_parms(logical log, FEATURE_RECORD* record) {
  CURVELENGTH_parms* p = ParmsOf(record);
  if (!p) return 0;
  if (log && p->section) UPDATE_log_entity_to_delete(p->section);
  const Entries t(p);
  for (tag_t output : t.outputs) Unlink(output, log);
  curvelength::SetTable(p, nullptr);
  return 0;
}

int CURVELENGTH_init_method(void) {
  const int c = CURVELENGTH_parms::ThisClassId;
  FMI_set_ask_parents(c, CurvelengthAskParents);
  FMI_set_ask_name(c, CurvelengthAskName);
  FMI_set_delete(c, CurvelengthDelete);
  FMI_set_process_delete_links(c, ProcessDeleteLinks);
  FMI_set_apply_feature(c, CurvelengthApply);
  FMI_set_create_body(c, CurvelengthCreateBody);
  FMI_set_ask_rm_children(c, AskRemovableChildren);
  FMI_set_ask_exps(c, AskExpressions);
  // The copy and load methods are registered by this helper, so the list above is not the whole
  // set for the class.
  curvelength::RegisterCopyAndLoadMethods(c);
  FMA_set_apply_when_suppressed(c, false);
  FMA_set_without_kv_tag(c, true);
  return 0;
}

}  // extern "C"
