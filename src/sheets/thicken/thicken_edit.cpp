// Edit and read-back of a thicken feature through its request: every check
// of an edit comes before its first write, and texts never pass their
// fields.

#include <cmath>
#include <cstring>

#include "docshape/mod_ui_maps.h"
#include "document/es.h"
#include "document/exp.h"
#include "document/part.h"
#include "document/update.h"
#include "featurebase/bref.h"
#include "featurebase/help_direction.h"
#include "featurebase/references.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/referenced.h"
#include "sheets/thicken/thicken_helpdir.h"
#include "sheets/thicken/thicken_request.h"
#include "vxengine/vx.h"

namespace thicken {
namespace {

Vorn::EXP_expression* Exp(Vorn::OM::Object* e) { return Vorn::OM::ObjectAs<Vorn::EXP_expression>(e); }

// The value a request gives an offset: its expression's, else its text's.
bool OffsetValue(Vorn::EXP_expression* exp, bool use_exp, const char* text, tag_t part, double* value) {
  if (use_exp) {
    *value = EXP_ask_value_of_exp(exp);
    return true;
  }
  // The text is evaluated in the given part, where names used in it are looked up; text that does
  // not evaluate gives false, and the caller refuses the edit.
  return EXP_ask_value_of_exp_str(part, text, value) == 0;
}

// The formula into a request field: whole, or not at all.
bool CopyFormula(const char* formula, char field[THICKEN_SHEET_text_size]) {
  // The field is emptied before anything else, so a null formula and one that is too long both
  // leave a valid empty text.
  field[0] = '\0';
  if (!formula) return true;
  const size_t n = std::strlen(formula);
  // The comparison is >= because the terminator needs a place too: a formula one character shorter
  // than the field just fits, and n + 1 bytes are copied below.
  if (n >= THICKEN_SHEET_text_size) return false;
  std::memcpy(field, formula, n + 1);
  return true;
}

}  // namespace
}  // namespace thicken

using namespace thicken;

extern "C" {

int THICKEN_SHEET_reconstruct(Vorn::FEATURE_RECORD* record, THICKEN_SHEET_s* request) {
  Parms* p = ParmsOf(record);
  if (!p || !request) return THICKEN_ERR_failed;
  NewParms* np = NewParmsOf(p);
  const tag_t part = CONTEXT_ask_work_part();
  // Expressions count only as a pair. If one is missing or invalid, both offsets are taken from
  // the texts, so an edit does not mix the two sources.
  const bool use_exps = request->first_exp && request->second_exp && EXP_is_exp_valid(request->first_exp) &&
                        EXP_is_exp_valid(request->second_exp);
  // The length check applies just to texts that will be used; with a valid pair of expressions the
  // text fields are not looked at.
  if (!use_exps && (!TextFits(request->first_offset) || !TextFits(request->second_offset)))
    return THICKEN_ERR_bad_thickness;
  // Checks first: the new offsets against the tolerance, the target's kind.
  if (np) {
    double first = 0, second = 0;
    if (!OffsetValue(request->first_exp, use_exps, request->first_offset, part, &first) ||
        !OffsetValue(request->second_exp, use_exps, request->second_offset, part, &second))
      return THICKEN_ERR_bad_thickness;
    // The tolerance may be at most a tenth of the thickness, the distance between the offsets: 5
    // and 2 allow up to 0.3. Equal offsets leave no room for a positive tolerance. Writing the
    // test negated also refuses a NaN, which a plain > would let through.
    if (!(request->tolerance <= 0.1 * std::fabs(first - second))) return THICKEN_ERR_bad_tolerance;
  }
  if (request->boolean_type != 0 && !ES_solid_is_a_body(request->target_body)) {
    ERROR_note(__FILE__, __LINE__, "Solid is not a body = code %d", 0);
    return THICKEN_ERR_not_a_body;
  }
  // From here on the feature is changed and no path returns an error, so any new check belongs
  // above this line.
  p->SetFaceCollector(request->face_collector);
  OM_set_logical(p, Parms::approximate_offset_optionAttId, request->approximate_offset);
  OM_set_logical(p, Parms::remove_gashes_optionAttId, request->remove_gashes);
  // With no help face in the request, the stored direction, including its sense, stays as it was;
  // reverse alone changes nothing.
  if (request->help_face) {
    Vorn::FACE_REFERENCE* fref = MOD_UI_ask_fref_of_disp_entity(request->help_face);
    // A displayed face is exchanged for its face reference where one is found, and otherwise used
    // directly. THICKEN_SHEET_get_data makes the opposite step when it reads the face back.
    const tag_t face = fref ? OM_ask_object_tag(fref) : request->help_face;
    double origin[3] = {0, 0, 0}, direction[3] = {1, 0, 0};
    FaceAxis(face, origin, direction);
    const int sense = request->reverse ? -1 : 1;
    if (Vorn::HELPDIR* help = p->ask_direction_reference(0)) {
      // The setter takes all values at once, so the existing flag is read first and passed back
      // unchanged. A newly made direction gets 0 there.
      int flag = 0;
      help->ask_help_direction(nullptr, nullptr, nullptr, &flag, nullptr);
      help->set_help_direction(face, origin, direction, flag, sense);
    } else {
      Vorn::HELPDIR* made = Vorn::HELPDIRFactory::from_axis_in_part(origin, direction, face, HelpPart(record));
      made->set_help_direction(face, origin, direction, 0, sense);
      p->set_direction_reference(0, made);
    }
  }
  // When the request names expressions, the feature's own expressions are left untouched, which
  // keeps formulas that did not fit the text fields.
  if (!use_exps) {
    if (Vorn::EXP_expression* e = Exp(p->first_offset)) EXP_edit_exp(part, e, request->first_offset);
    if (Vorn::EXP_expression* e = Exp(p->second_offset)) EXP_edit_exp(part, e, request->second_offset);
  }
  if (np) {
    OM_set_real(np, NewParms::toleranceAttId, request->tolerance);
    // Only the last two digits decide: 1 becomes 3 and 2 becomes 4, while the rest is kept, so 201
    // turns into 203 and 102 into 104. Any other ending stays, so a second edit does not move the
    // version again.
    const int last = np->label_version % 100;
    if (last == 1) OM_set_int(np, NewParms::label_versionAttId, np->label_version - 1 + 3);
    else if (last == 2) OM_set_int(np, NewParms::label_versionAttId, np->label_version - 2 + 4);
  }
  // Type 0 leaves both the sign and the target as stored.
  if (request->boolean_type != 0) {
    FREC_set_sign(record, request->boolean_type);
    const int kernel = static_cast<int>(ES_solid_ask_kernvex_tag(request->target_body));
    // The target is looked up by its kernel tag first, and by the body itself when there is no tag
    // or the tag finds nothing.
    Vorn::BREF* target = kernel ? BREF_ask_bref_of_target(kernel) : nullptr;
    if (!target) target = BREF_ask_bref_of_eidbody(request->target_body);
    // Moving the record is skipped when it already belongs to this target. After a move the target
    // is logged for update as well as the record.
    if (target && target != FREC_ask_bref(record)) {
      BREF_change_bref_of_meta_frec(record, target);
      UPDATE_log_object_to_update(target);
    }
  }
  UPDATE_log_object_to_update(record);
  return 0;
}

void THICKEN_SHEET_get_data(tag_t feature, THICKEN_SHEET_s* request) {
  if (!request) return;
  auto* record = Vorn::OM::TagAs<Vorn::FEATURE_RECORD>(feature);
  Parms* p = ParmsOf(record);
  if (!p) return;
  request->face_collector = p->face_collector;
  request->approximate_offset = p->approximate_offset_option;
  request->remove_gashes = p->remove_gashes_option;
  // The help fields get their defaults first, so a feature without a direction reference does not
  // pass on what the request held before.
  request->help_face = 0;
  request->help_origin[0] = request->help_origin[1] = request->help_origin[2] = 0;
  request->reverse = false;
  if (const Vorn::HELPDIR* help = p->ask_direction_reference(0)) {
    tag_t face = 0;
    int sense = 1;
    help->ask_help_direction(&face, request->help_origin, nullptr, nullptr, &sense);
    auto* fref = Vorn::OM::TagAs<Vorn::FACE_REFERENCE>(face);
    request->help_face = fref ? FREF_ask_wb_eid_of_fref(fref) : face;
    // The edit stores reverse as sense -1, and this reads it back. The starting value of 1 means
    // not reversed.
    request->reverse = sense == -1;
  }
  Vorn::BREF* bref = FREC_ask_bref(record);
  request->target_body = bref ? BREF_ask_wbeid_of_bref(bref) : 0;
  int type = record->sign;
  // A stored sign of 1 is reported as 0 when this record is the only one of its body or the root
  // of it: a body with n = 1 reads as type 0. With two records, the one that is not the root keeps
  // 1.
  if (type == 1 && bref) {
    int n = 0;
    Vorn::PoolArray<Vorn::FEATURE_RECORD*> records;
    BREF_ask_frecs_of_bref(bref, &n, records.out());
    if (n == 1 || BREF_ask_root_frec_of_bref(bref) == record) type = 0;
  }
  request->boolean_type = type;
  Vorn::EXP_expression* exps[2] = {Exp(p->first_offset), Exp(p->second_offset)};
  char* fields[2] = {request->first_offset, request->second_offset};
  bool whole = true;
  // CopyFormula stands before the && on purpose: the other order would skip the second field once
  // the first had failed. An absent expression gives an empty field and still counts as whole.
  for (int i = 0; i < 2; ++i)
    whole = CopyFormula(exps[i] ? EXP_ask_exp_str_of_exp(exps[i]) : nullptr, fields[i]) && whole;
  if (!whole) {
    // A formula longer than its field is not cut: the request names the
    // expressions instead, which an edit keeps.
    request->first_offset[0] = request->second_offset[0] = '\0';
    request->first_exp = exps[0];
    request->second_exp = exps[1];
  }
  int stored = 0;
  THICKEN_SHEET_get_tolerance(record, &request->tolerance, &stored);
}

}  // extern "C"
