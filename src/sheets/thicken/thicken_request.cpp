// The thicken feature's request-based entry points: creation from a
// request or from plain values, the trial without a feature, and the
// conversion of a whole sheet body into a face collector.

#include <cstdio>
#include <cstring>
#include <exception>

#include "docshape/section.h"
#include "document/es.h"
#include "document/exp.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/update.h"
#include "docutil/px.h"
#include "featurebase/boolean.h"
#include "featurebase/bref.h"
#include "featurebase/fmi.h"
#include "featurebase/help_direction.h"
#include "featurebase/references.h"
#include "featurebase/solid_services.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/opt_att_presence.h"
#include "foundry/referenced.h"
#include "ledger/undo.h"
#include "numerics/scale.h"
#include "sheets/thicken/thicken_body.h"
#include "sheets/thicken/thicken_helpdir.h"
#include "sheets/thicken/thicken_request.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace thicken {

// Turns a thicken request into a feature, or tries it out without one. THICKEN_SHEET_create packs
// plain values into a request and passes it to THICKEN_SHEET_construct, which makes the collector,
// the offset expressions and the record, builds the body and applies it. Each of the two sets its
// own undo mark before changing the part and rolls back to it on failure.
// THICKEN_SHEET_check_operable fills a parameter object without a record, builds a trial body and
// deletes it again. StatusOfCode translates the thicken's error codes into request statuses.
bool TextFits(const char* text) { return std::memchr(text, '\0', THICKEN_SHEET_text_size) != nullptr; }

// The answer -1 marks a code that is not one of the thicken's own: THICKEN_SHEET_construct then
// rolls back and rethrows, while the trial reports a plain failure. The flag matters only for
// THICKEN_ERR_failed.
int StatusOfCode(int code, bool problems) {
  switch (code) {
    case THICKEN_ERR_failed: return problems ? THICKEN_SHEET_failed_with_entities : THICKEN_SHEET_failed;
    case THICKEN_ERR_bad_thickness: return THICKEN_SHEET_bad_offset;
    case THICKEN_ERR_bad_tolerance: return THICKEN_SHEET_bad_tolerance;
    case THICKEN_ERR_not_sheet: return THICKEN_SHEET_not_sheet;
    default: return -1;
  }
}

// A body entity (type 70, subtype 0) whose kernel body is a sheet: its kernel body, else 0.
int SheetOfEntity(tag_t entity) {
  int type = 0, subtype = 0;
  // Entity 0 is caught before the query; a failed query or any other type also gives 0.
  if (!entity || RM_ask_entity_type_and_subtype(entity, &type, &subtype) != 0 || type != 70 || subtype != 0) return 0;
  const int body = static_cast<int>(ES_solid_ask_kernvex_tag(entity));
  int kind = 0;
  return body && VX_BODY_ask_type(body, &kind) == 0 && kind == VX_BODY_type_sheet_c ? body : 0;
}

// The two offset expressions: the request's when both are valid, else new
// system expressions of the texts. 0, or the code of a refused text.
int OffsetExpressions(THICKEN_SHEET_s* request, Vorn::EXP_expression* exps[2]) {
  // One valid expression is not enough: if either is missing or invalid, both are made anew from
  // the texts.
  if (request->first_exp && request->second_exp && EXP_is_exp_valid(request->first_exp) &&
      EXP_is_exp_valid(request->second_exp)) {
    exps[0] = request->first_exp;
    exps[1] = request->second_exp;
    return 0;
  }
  const char* texts[2] = {request->first_offset, request->second_offset};
  // Stops at the first refused text. If that is the second, the first expression already exists,
  // and THICKEN_SHEET_construct removes it by rolling back.
  for (int i = 0; i < 2; ++i)
    if (const int code = EXP_create_sys_exp_with_units(CONTEXT_ask_work_part(), texts[i],
                                                      UNIT_ask_default_unit_obj_for_measure(0), &exps[i]))
      return code;
  return 0;
}

void FillParms(NewParms* p, THICKEN_SHEET_s* request, tag_t collector, Vorn::EXP_expression* exps[2]) {
  p->SetFaceCollector(collector);
  OM_set_logical(p, Parms::approximate_offset_optionAttId, request->approximate_offset);
  OM_set_logical(p, Parms::remove_gashes_optionAttId, request->remove_gashes);
  p->SetFirstOffset(exps[0]);
  p->SetSecondOffset(exps[1]);
  OM_set_real(p, NewParms::toleranceAttId, request->tolerance);
  // The last two digits are the label generation, here 5, which keeps new features off the legacy
  // path for generations below 5.
  OM_set_int(p, NewParms::label_versionAttId, 105);
}

}  // namespace thicken

using namespace thicken;

extern "C" {

// Collects the body's face references into one face rule and wraps that in a collector. Gives 0
// for anything but a body entity, or when the rule or collector cannot be made.
tag_t THICKEN_SHEET__convert_body_to_collector(tag_t body, Vorn::FEATURE_RECORD* record) {
  int type = 0, subtype = 0;
  if (!body || RM_ask_entity_type_and_subtype(body, &type, &subtype) != 0 || type != 70 || subtype != 0) return 0;
  const int kernel = static_cast<int>(ES_solid_ask_kernvex_tag(body));
  Vorn::BREF* bref = BREF_ask_bref_of_eidbody(body);
  // Looked up by entity first, then by kernel body.
  if (!bref && kernel) bref = BREF_ask_bref_of_target(kernel);
  std::vector<tag_t> refs;
  if (bref) {
    int n = 0;
    Vorn::PoolArray<OM_object_t*> frefs;
    BREF_ask_frefs_of_bref(bref, &n, frefs.out());
    for (int i = 0; i < n; ++i) {
      auto* fref = Vorn::OM::ObjectAs<Vorn::FACE_REFERENCE>(frefs[i]);
      if (!fref) continue;
      // With a record, only references that suit its place in the history are taken: the owner, if
      // there is one, must pass the lower time stamp test, and the top body reference as seen from
      // the record must be this body or be accepted by BREF_is_tool_bref.
      if (record) {
        Vorn::FEATURE_RECORD* owner = FREF_ask_frec_of_fref(fref);
        if (owner && !FREC_search_lower_time_stamp(owner, FREC_ask_time_stamp(record))) continue;
        Vorn::BREF* top = CM_reference_ask_top_bref(fref, record);
        if (top != bref && !BREF_is_tool_bref(bref, top)) continue;
      }
      refs.push_back(OM_ask_object_tag(fref));
    }
  }
  // Reached without a body reference, and also when the tests above left nothing: the references
  // are then asked of the kernel body's faces.
  if (refs.empty() && kernel) {
    int n = 0;
    Vorn::KernelArray<int> faces;
    if (VX_BODY_ask_faces(kernel, &n, faces.out()) == 0)
      for (int i = 0; i < n; ++i)
        if (Vorn::FACE_REFERENCE* fref = FREF_ask_fref_of_face(faces.get()[i])) refs.push_back(OM_ask_object_tag(fref));
  }
  // Kind 17 is what THICKEN_SHEET__AskSheetBodyEidOfFeature looks for when it reads the body back
  // from the collector, so the two must agree.
  Vorn::SC_FACE* rule = Vorn::SC_FACEFactory::sc_face_wo_update(17, body, static_cast<int>(refs.size()), refs.data());
  if (!rule) return 0;
  Vorn::SC_rule* rules[1] = {rule};
  Vorn::SC_collector* collector = Vorn::SC_collectorFactory::from_rules(CONTEXT_ask_work_part(), 1, rules);
  return collector ? OM_ask_object_tag(collector) : 0;
}

int THICKEN_SHEET_construct(THICKEN_SHEET_s* request, unsigned* feature) {
  // Zeroed before the first return, so the caller does not see an old tag after a refusal.
  if (feature) *feature = 0;
  if (!request) return THICKEN_SHEET_failed;
  // The texts must be terminated within their arrays before they are used as strings.
  if (!TextFits(request->first_offset) || !TextFits(request->second_offset)) return THICKEN_SHEET_bad_offset;
  tag_t collector = request->face_collector;
  // A given collector takes precedence over the sheet body; a request with neither is refused
  // before any mark is set.
  if (request->sheet_body && !collector) {
    if (!SheetOfEntity(request->sheet_body)) return THICKEN_SHEET_not_sheet;
  } else if (!collector) {
    return THICKEN_SHEET_not_sheet;
  }
  // Each exit from here on has to free back to this mark; roll_back does so for the failures below
  // it.
  const int memory = SM_set_mark();
  int error = 0;
  const char* const name = "THICKEN_SHEET_construct";
  const UNDO_WB_mark_t mark = UNDO_WB_set_mark(UNDO_WB_visible, name, &error);
  if (error != 0 || !mark) {
    SM_free_to_mark(memory);
    ERROR_lprintf("Failed to set mark = code %d\n", error);
    return THICKEN_SHEET_no_mark;
  }
  // The undo has to come before the mark it needs is deleted.
  auto roll_back = [&](const char* text) {
    if (UNDO_WB_undo_to_mark(mark, name) != 0) ERROR_severe(__FILE__, __LINE__, 0, text, mark);
    UNDO_WB_delete_mark(mark, name);
    SM_free_to_mark(memory);
  };
  // Converted after the mark is set, so a roll-back also removes the new collector.
  if (!collector) collector = THICKEN_SHEET__convert_body_to_collector(request->sheet_body, nullptr);
  Vorn::EXP_expression* exps[2] = {nullptr, nullptr};
  if (const int code = Vorn::Error::KernelCode([&] { return OffsetExpressions(request, exps); })) {
    roll_back("Mark %d failed to undo after expression failure");
    ERROR_lprintf("Error creating system expression = code %d\n", code);
    return THICKEN_SHEET_bad_offset;
  }
  Vorn::FEATURE_RECORD* record = nullptr;
  try {
    if (const int code = CM_create_frec(NewParms::ThisClassId, &record))
      ERROR_raise(__FILE__, __LINE__, code, "%s", " Unable to Thicken Sheet\n");
    // Handed out early, so each failure path below resets it to 0 once the record has been undone.
    if (feature) *feature = OM_ask_object_tag(record);
    const bool new_body = request->boolean_type == 0;
    // Boolean type 0 means a new body and is stored as sign 1; other types are their own sign. The
    // target must be made current before the record is included.
    FREC_set_sign(record, new_body ? 1 : request->boolean_type);
    if (!new_body) BREF_set_current_target(static_cast<int>(ES_solid_ask_kernvex_tag(request->target_body)));
    FREC_set_type(record, "THICKEN_SHEET");
    NewParms* p = NewParmsOf(FREC_ask_parms(record));
    FillParms(p, request, collector, exps);
    // Without a help face no help direction is set here, so reverse has an effect only together
    // with one.
    if (request->help_face) THICKEN_SHEET_set_helpdir(request, p);
    UPDATE_check_empty_list();
    ES_set_face_creation_mode(1);
    // Emptied so that entities found in the handler below come from this attempt.
    ClearFailedEntities();
    // The body is created only if the record was included without an error.
    int made = 0, code = CM_include_frec(record, new_body);
    try {
      if (code == 0) code = FMI_invoke_create_body(record, 1, &made);
    } catch (...) {  // the face-creation mode goes back on every path; the failure passes on
      ES_set_face_creation_mode(0);
      throw;
    }
    ES_set_face_creation_mode(0);
    if (code != 0) ERROR_raise(__FILE__, __LINE__, code, "%s", " Unable to Thicken Sheet\n");
  } catch (Vorn::Error::Exception& e) {  // the thicken's own codes become statuses; others roll back and pass on
    const int code = e.askCode();
    int listed = 0;
    // The failed entities move from the session into the request, replacing an earlier array.
    // Whether any were listed decides between the two failure statuses.
    if (code == THICKEN_ERR_failed && FailedEntities()) {
      SM_free(request->problems);
      StoreEntityList(FailedEntities(), &request->n_problems, &request->problems);
      listed = request->n_problems;
      ClearFailedEntities();
    }
    const int status = StatusOfCode(code, listed > 0);
    // An unknown code is passed on unchanged and unreported, but only after the part has been
    // restored.
    if (status < 0) {
      roll_back("Failed to undo to mark %d");
      if (feature) *feature = 0;
      throw;
    }
    e.report();
    e.endHandling();
    roll_back("Failed to undo to mark %d");
    if (feature) *feature = 0;
    return status;
  }
  // This runs outside the try above, so the firewall's return value is what tells of a failure.
  const int applied = Vorn::Error::firewall(__FILE__, __LINE__, [&]() -> int {
    if (request->boolean_type == 0) return BOOLEAN_new_body(record, 0);
    return FMI_invoke_apply_feature(record, 1, 0, 0, nullptr);
  });
  if (applied != 0) {
    roll_back("Mark %d failed to undo");
    if (feature) *feature = 0;
    return applied == THICKEN_ERR_no_body ? THICKEN_SHEET_boolean_no_body
           : applied == THICKEN_ERR_split ? THICKEN_SHEET_boolean_split
                                          : THICKEN_SHEET_boolean_other;
  }
  // Updated only once the feature is applied. The mark is then deleted without an undo, which
  // keeps the changes.
  UPDATE_do_update_no_message();
  UNDO_WB_delete_mark(mark, name);
  SM_free_to_mark(memory);
  return THICKEN_SHEET_ok;
}

// The answer is 0, a status from THICKEN_SHEET_construct, or an error code, depending on where it
// stopped. A 0 is not enough to assume a feature: no_target must be checked too.
int THICKEN_SHEET_create(tag_t sheet_body, const char* first_offset, const char* second_offset, int boolean_type,
                         bool* no_target, unsigned* result_body, unsigned* feature) {
  if (no_target) *no_target = false;
  if (result_body) *result_body = 0;
  if (feature) *feature = 0;
  if (!first_offset || !second_offset) return THICKEN_SHEET_bad_offset;
  // The terminator needs room as well: a text of THICKEN_SHEET_text_size - 1 characters is
  // accepted, one longer is refused. This is what keeps the copies below within their arrays.
  if (std::strlen(first_offset) >= THICKEN_SHEET_text_size || std::strlen(second_offset) >= THICKEN_SHEET_text_size)
    return THICKEN_SHEET_bad_offset;
  int error = 0;
  const char* const name = "THICKEN_SHEET_create";
  const UNDO_WB_mark_t mark = UNDO_WB_set_mark(UNDO_WB_visible, name, &error);
  if (error != 0 || !mark) {
    // Answered as the code, as every other failure of this entry point.
    ERROR_note(__FILE__, __LINE__, "Failed to set mark");
    // A missing mark can come with error 0, which would read as success, so the general failure
    // code replaces it.
    return error ? error : THICKEN_ERR_failed;
  }
  Vorn::BREF* current = BREF_ask_current_bref(0);
  // A boolean needs a current body. The lack of one is told through no_target, with 0 as the
  // answer.
  if (boolean_type != 0 && !current) {
    if (no_target) *no_target = true;
    UNDO_WB_delete_mark(mark, name);
    return 0;
  }
  auto roll_back = [&](const char* text) {
    if (UNDO_WB_undo_to_mark(mark, name) != 0) ERROR_severe(__FILE__, __LINE__, 0, "%s", text);
    UNDO_WB_delete_mark(mark, name);
  };
  Vorn::PoolArray<THICKEN_SHEET_s> held(static_cast<THICKEN_SHEET_s*>(SM_alloc(sizeof(THICKEN_SHEET_s))));
  THICKEN_SHEET_s* request = held.get();
  // The zeros matter: null expressions make THICKEN_SHEET_construct use the texts, and the null
  // arrays are later passed to SM_free.
  std::memset(request, 0, sizeof *request);
  request->sheet_body = sheet_body;
  std::memcpy(request->first_offset, first_offset, std::strlen(first_offset) + 1);
  std::memcpy(request->second_offset, second_offset, std::strlen(second_offset) + 1);
  request->boolean_type = boolean_type;
  request->target_body = current ? BREF_ask_wbeid_of_bref(current) : 0;
  // When the body reference has no entity of its own, one is looked up from its kernel body.
  if (!request->target_body && current) request->target_body = pxlook(BREF_ask_kvtag_of_bref(current));
  request->tolerance = srfc1[0];
  request->approximate_offset = true;
  request->remove_gashes = false;
  try {
    unsigned made = 0;
    const int status = THICKEN_SHEET_construct(request, &made);
    if (status != 0) {
      // The problem array is filled only along with this status, so it is freed only here on the
      // failure path.
      if (status == THICKEN_SHEET_failed_with_entities) SM_free(request->problems);
      roll_back("Failed to undo after THICKEN_SHEET_construct");
      return status;
    }
    auto* record = Vorn::OM::TagAs<Vorn::FEATURE_RECORD>(made);
    int body = 0;
    // A record not yet added keeps its result as a tool body; after that the body is found through
    // its body reference.
    if (record && FREC_is_not_added_yet(record)) {
      body = FREC_ask_tool_body(record);
    } else if (Vorn::BREF* bref = record ? FREC_ask_bref(record) : nullptr) {
      body = BREF_ask_kvtag_of_bref(bref);
    }
    if (!body) ERROR_raise(__FILE__, __LINE__, THICKEN_ERR_failed, "%s", "Thicken faces failed.\n");
    // The result as a body entity of the work part, made when it has none.
    tag_t entity = pxlook(body);
    if (!entity) ES_create_solid_entity(CONTEXT_ask_work_part(), static_cast<tag_t>(body), 0, &entity);
    if (result_body) *result_body = static_cast<unsigned>(entity);
    if (feature) *feature = made;
    SM_free(request->problems);
    SM_free(request->gashes);
    SM_free(request->removed);
    UNDO_WB_delete_mark(mark, name);
    return 0;
  } catch (Vorn::Error::Exception& e) {  // the code is the answer, unreported, after the roll-back
    // The code is read while the exception is still being handled, because it is needed for the
    // roll-back message and the answer.
    const int code = e.askCode();
    e.endHandling();
    if (UNDO_WB_undo_to_mark(mark, name) != 0) ERROR_severe(__FILE__, __LINE__, code, "Failed to undo after error %d", code);
    UNDO_WB_delete_mark(mark, name);
    if (result_body) *result_body = 0;
    if (feature) *feature = 0;
    return code;
  }
}

int THICKEN_SHEET_check_operable(THICKEN_SHEET_s* request) {
  if (!request) return THICKEN_SHEET_failed;
  // Reset without freeing, so arrays left from an earlier call must be released by the caller
  // beforehand.
  request->n_problems = request->n_gashes = request->n_removed = 0;
  request->problems = request->gashes = request->removed = nullptr;
  if (!TextFits(request->first_offset) || !TextFits(request->second_offset)) return THICKEN_SHEET_bad_offset;
  auto* p = Vorn::OM::ObjectAs<NewParms>(CM_create_object(NewParms::ThisClassId));
  if (!p) return THICKEN_SHEET_boolean_other;
  int error = 0;
  const char* const name = "THICKEN_SHEET_check_operable";
  const UNDO_WB_mark_t mark = UNDO_WB_set_mark(UNDO_WB_visible, name, &error);
  if (error != 0 || !mark) {
    THICKEN_SHEET_delete_parms(p);
    ERROR_severe(__FILE__, __LINE__, error, "Unable to set UNDO mark");
  }
  int status = 0, body = 0;
  try {
    tag_t collector = request->face_collector;
    if (request->sheet_body && !collector) {
      if (!SheetOfEntity(request->sheet_body)) status = THICKEN_SHEET_not_sheet;
      else collector = THICKEN_SHEET__convert_body_to_collector(request->sheet_body, nullptr);
    }
    Vorn::EXP_expression* exps[2] = {nullptr, nullptr};
    // Whatever code the expressions give, the caller sees a bad offset.
    if (status == 0 && Vorn::Error::KernelCode([&] { return OffsetExpressions(request, exps); }) != 0)
      status = THICKEN_SHEET_bad_offset;
    if (status == 0) {
      FillParms(p, request, collector, exps);
      // Called even without a help face, so the trial gets its side from the collector's faces and
      // reverse still counts.
      THICKEN_SHEET_set_helpdir(request, p);
      p->update_distance_tolerance(request->tolerance);
      double first = 0, second = 0;
      PART_ask_kv_scale_factors(CONTEXT_ask_work_part(), &first, &second);
      int code = 0;
      try {
        code = THICKEN_SHEET_create_body2(nullptr, FREC_ask_current_version(), p, second, 1, false, true, false,
                                          &body, request);
      } catch (Vorn::Error::Exception& e) {  // the trial's codes become statuses
        // Thrown and returned codes end up in the same variable and share the mapping below.
        code = e.askCode();
        e.endHandling();
      }
      if (code != 0) {
        // Only bad thickness, bad tolerance and not-a-sheet keep their mapped status.
        // THICKEN_ERR_failed and unknown codes go by the problem count: an unknown code maps to -1
        // and, with no problems listed, becomes THICKEN_SHEET_failed.
        const int mapped = StatusOfCode(code, request->n_problems > 0);
        status = mapped >= 0 && code != THICKEN_ERR_failed ? mapped
                 : request->n_problems > 0                  ? THICKEN_SHEET_failed_with_entities
                                                            : THICKEN_SHEET_failed;
      }
    }
  } catch (Vorn::Error::Exception& e) {  // any other failure is status 7, after the roll-back
    e.report();
    e.endHandling();
    status = THICKEN_SHEET_boolean_other;
    if (UNDO_WB_undo_to_mark(mark, name) != 0) ERROR_severe(__FILE__, __LINE__, 0, "Unable to set UNDO mark");
    // The handle dates from before the undo, so it is dropped and the deletion below passes it by.
    body = 0;
  }
  // A successful trial leaves a body behind, which goes here; only the status and the request's
  // lists remain.
  if (body) {
    logical alive = false;
    if (VX_ENTITY_is(body, &alive) == 0 && alive) VX_ENTITY_delete(1, &body);
  }
  THICKEN_SHEET_delete_parms(p);
  if (UNDO_WB_delete_mark(mark, name) != 0) ERROR_severe(__FILE__, __LINE__, 0, "Unable to delete UNDO mark");
  return status;
}

// Answers with the sheet body a thicken was made from, or 0 when its faces were not chosen as one
// whole body.
tag_t THICKEN_SHEET__AskSheetBodyEidOfFeature(Vorn::FEATURE_RECORD* record) {
  Parms* p = ParmsOf(record);
  if (!p) return 0;
  // The attribute is optional, so its presence is tested before the pointer is read.
  Vorn::OM::Object* sheet = OM_has_optional_value(p, Parms::sheet_brefAttId) ? OM_ask_pointer(p, Parms::sheet_brefAttId)
                                                                             : nullptr;
  // Records with this version bit, or without a stored sheet, are answered from the collector; the
  // others from the stored body reference.
  if ((FREC_ask_frec_version(record) & 0x1000) || !sheet) {
    auto* collector = Vorn::OM::TagAs<Vorn::SC_collector>(p->face_collector);
    if (!collector) return 0;
    int n = 0;
    Vorn::PoolArray<Vorn::SC_rule*> rules;
    SC_collector_ask_rules(collector, &n, rules.out());
    // Just a collector with a single rule of kind 17 stands for a whole body; with two rules the
    // answer is 0 even if one is of that kind.
    return n == 1 && rules[0]->Kind() == 17 ? rules[0]->Body() : 0;
  }
  return BREF_ask_wbeid_of_bref(sheet);
}

}  // extern "C"
