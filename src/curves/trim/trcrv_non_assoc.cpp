// Trimmed curves without history: the record's strings trimmed once, and
// the input curves left, blanked, deleted or trimmed in place.

#include <algorithm>
#include <vector>

#include "curves/trim/trcrv_internal.h"
#include "curves/trim/trim_curves.h"
#include "document/es.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/update.h"
#include "drafter/sketch.h"
#include "featurebase/profile.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "instances/occ.h"
#include "ledger/undo.h"
#include "numerics/numeric_mode.h"
#include "numerics/vec3.h"
#include "reckon/curve.h"
#include "visual/display.h"

namespace {

// Trims string 0 of the record and, when bound trimming applies, strings 1 and 2, the two bounds.
// TRCRV_create_non_assoc_curves runs the work under UnderMarks: occurrence checks first, then
// string 0, then TrimBounds, and last the input action on string 0. Each trim gives a list of
// outputs that SectionResults or PlainResults finishes, depending on the string's section entry.
// Input action 3 edits in place and is handled while results are finished; the blanking and
// deleting actions wait until the curves they touch have served. Results reach the record when the
// code is 0.
constexpr const char* kNonAssocSource = "trcrv_non_assoc";

using Vorn::Trcrv::DropNulls;
using Vorn::Trcrv::IsEdge;
using Vorn::Trcrv::OrientOutputs;
using Vorn::Trcrv::SameBoundStrings;
using Vorn::Trcrv::StringEntities;
using Vorn::Trcrv::TrimString;
using Vorn::Trcrv::HasEntities;
using Vorn::Trcrv::IsLive;

bool IsSketchMember(tag_t t) { return SKET_ask_sketch_of_member(t) != 0; }

// The view dependency of the first input that still exists (the first input
// when none does) goes onto the outputs.
void ViewDependency(const std::vector<tag_t>& inputs, const std::vector<tag_t>& outputs) {
  tag_t reference = inputs.empty() ? 0 : inputs[0];
  for (tag_t t : inputs)
    if (IsLive(t)) {
      reference = t;
      break;
    }
  if (!reference) return;
  // Null outputs and the reference itself are passed over, so an output that is the reference is
  // not copied onto itself.
  for (tag_t t : outputs)
    if (t && t != reference) TRCRV_copy_view_dependence(reference, t);
}

// Outputs of a section string: output i pairs with input i; an output
// beyond the inputs is recorded and ends the step.
void SectionResults(const TRCRV_s* r, const std::vector<tag_t>& inputs, const std::vector<tag_t>& outputs,
                    std::vector<tag_t>& results) {
  for (size_t i = 0; i < outputs.size(); ++i) {
    const tag_t out = outputs[i];
    if (i >= inputs.size()) {
      if (out) {
        DSS_REGEN_regen_object(out);
        results.push_back(out);
      }
      return;
    }
    const tag_t in = inputs[i];
    if (r->input_action == 3) {
      // Under action 3 a null output means nothing of the input is left, so the input is logged
      // for deletion.
      if (!out) {
        UPDATE_log_entity_to_delete(in);
      } else if (!IsEdge(in) && !IsSketchMember(in)) {
        // The input takes over the output's data and keeps its own tag, so the tag recorded as
        // result is the input's. Edges and sketch members are not overwritten; for them the output
        // is recorded instead.
        if (RM_replace_object_data(in, out) != 0) Vorn::Trcrv::RaiseQuietKernelFailure();
        UPDATE_log_entity_to_update(in);
        DSS_REGEN_regen_object(in);
        results.push_back(in);
      } else {
        DSS_REGEN_regen_object(out);
        results.push_back(out);
      }
    } else if (out) {
      DSS_REGEN_regen_object(out);
      results.push_back(out);
    }
  }
}

// Unlike SectionResults this adds nothing to the results vector, so plain outputs are not among
// those handed to AppendResults.
void PlainResults(const TRCRV_s* r, const std::vector<tag_t>& outputs) {
  for (tag_t t : outputs) {
    if (!t) continue;
    DSS_REGEN_regen_object(t);
    if (r->input_action == 3) UPDATE_log_entity_to_update(t);
  }
}

// What the record's input action does to the inputs of string `which`.
void ApplyInputAction(TRCRV_s* r, int which) {
  if (r->input_action == 1) {
    if (r->section[which])
      TRCRV_blank(r, which);
    else
      CMP_RT_blank(&r->rt, which);
    return;
  }
  // Any action other than 1, 2 or 3 leaves the inputs as they are.
  if (r->input_action != 2 && r->input_action != 3) return;
  for (tag_t t : StringEntities(r, which)) {
    if (!IsLive(t) || IsEdge(t) || IsSketchMember(t)) continue;
    if (r->input_action == 3) {
      UPDATE_log_entity_to_update(t);
      continue;
    }
    // Deletion is logged rather than done here, so the object is also put to sleep in the
    // meantime.
    UPDATE_log_entity_to_delete(t);
    RM_set_sleep_state(t, true);
    ds0316(t);
  }
}

// A bounding string of another part cannot be trimmed.
void CheckOccurrences(TRCRV_s* r, int which, int code) {
  const tag_t work = CONTEXT_ask_work_part();
  for (tag_t t : StringEntities(r, which)) {
    // Objects that are no occurrences pass, and so do occurrences of solid type, such as edges.
    // Both bounds are checked before any trim starts, so a raise here comes before any curve has
    // changed.
    if (!OCC_is_occurrence(t) || RM_ask_entity_type(t) == RM_type_solid) continue;
    if (PART_ask_part_of_object(OCC_ask_prototype_of_occ(t)) != work)
      ERROR_raise(kNonAssocSource, __LINE__, code, "%s", "Can't trim occurrence.");
  }
}


// Sets set_owned for each point flag it switches on, so that the caller can switch back just
// those.
void TrimBounds(TRCRV_s* r, unsigned char* set_owned, std::vector<tag_t>& results) {
  auto finish = [&](int string, const std::vector<tag_t>& inputs, std::vector<tag_t>& outputs) {
    ViewDependency(inputs, outputs);
    DropNulls(outputs);
    if (r->section[string]) {
      OrientOutputs(inputs, outputs);
      SectionResults(r, inputs, outputs, results);
    } else {
      PlainResults(r, outputs);
    }
  };
  // When both bounds are one string it is trimmed once, between both points, instead of once per
  // bound.
  if (HasEntities(r, 1) && SameBoundStrings(r)) {
    const TRCRV_region_point_t region = r->region_point[2];
    const int trim_region = r->trim_region;
    // Slot 2 of the region points and trim_region are borrowed for this trim; their old values go
    // back right after TrimString.
    r->region_point[2] = r->region_point[0];
    Vorn::Math::copy(r->bound1_help_point, r->bound1_point);
    Vorn::Math::copy(r->bound2_help_point, r->bound2_point);
    // The old flags must be read before they are overwritten below, or a flag that was already 1
    // would be cleared at the end.
    if (!r->bound1_point_owned) set_owned[0] = 1;
    if (!r->bound2_point_owned) set_owned[1] = 1;
    r->bound1_point_owned = r->bound2_point_owned = 1;
    r->trim_region = CMP_RT_ask_direction(&r->rt, 1) == -1 ? 1 : 0;
    const std::vector<tag_t> inputs = StringEntities(r, 1);
    std::vector<tag_t> outputs = TrimString(r, 3, 1);
    r->region_point[2] = region;
    r->trim_region = trim_region;
    finish(1, inputs, outputs);
    if (r->input_action != 3) ApplyInputAction(r, 1);
    return;
  }
  bool trimmed1 = false;
  for (int b = 1; b <= 2; ++b) {
    if (!HasEntities(r, b)) continue;
    unsigned char& owned = b == 1 ? r->bound1_point_owned : r->bound2_point_owned;
    if (!owned) set_owned[b - 1] = 1;
    owned = 1;
    Vorn::Math::copy(b == 1 ? r->bound1_help_point : r->bound2_help_point, b == 1 ? r->bound1_point : r->bound2_point);
    const std::vector<tag_t> inputs = StringEntities(r, b);
    std::vector<tag_t> outputs = TrimString(r, b, b);
    finish(b, inputs, outputs);
    if (b == 1) trimmed1 = true;
    if (b == 2 && r->input_action != 3) ApplyInputAction(r, 2);
  }
  // String 1 is blanked or deleted after the loop, so its curves are still live while string 2 is
  // trimmed.
  if (trimmed1 && r->input_action != 3) ApplyInputAction(r, 1);
}

}  // namespace

extern "C" {

void TRCRV_blank(TRCRV_s* r, int which) {
  if (!r || which < 0 || which >= TRCRV_STRING_COUNT) return;
  const tag_t work = CONTEXT_ask_work_part();
  for (tag_t t : StringEntities(r, which)) {
    // Blanking is limited to live objects of the work part that are neither occurrences nor edges;
    // the rest are skipped without an error.
    if (!IsLive(t) || OCC_is_occurrence(t) || PART_ask_part_of_object(t) != work || IsEdge(t)) continue;
    ES_write_blank_status(t, true);
    gt314(t);
  }
}

int TRCRV_create_non_assoc_curves(TRCRV_s* r) {
  if (!r) return TRCRV_ERR_no_string;
  unsigned char set_owned[2] = {0, 0};
  std::vector<tag_t> results;
  const int code = Vorn::Trcrv::UnderMarks("TRCRV_create_non_assoc_curves", true, kNonAssocSource, [&] {
    // The numerics mode word is 1 for the trim and goes back after it.
    struct NumericMode {
      // The member initialiser reads the old word before the constructor body sets 1. The
      // destructor restores it on every way out of the lambda, a thrown error included.
      int old = cu0007();
      NumericMode() { cu0008(1); }
      ~NumericMode() { cu0008(old); }
    } numeric_mode;
    const bool bounds = r->bound_trim && r->length_mode == 0;
    if (bounds) {
      CheckOccurrences(r, 1, TRCRV_ERR_bound1_not_in_part);
      CheckOccurrences(r, 2, TRCRV_ERR_bound2_not_in_part);
    }
    // The inputs are listed before the trim, since the view dependency and the output pairing need
    // the string as it was.
    const std::vector<tag_t> inputs = StringEntities(r, 0);
    std::vector<tag_t> outputs = TrimString(r, 0, 0);
    ViewDependency(inputs, outputs);
    if (r->section[0]) {
      OrientOutputs(inputs, outputs);
      SectionResults(r, inputs, outputs, results);
    } else {
      PlainResults(r, outputs);
    }
    if (bounds) TrimBounds(r, set_owned, results);
    if (r->input_action != 3) ApplyInputAction(r, 0);
    return 0;
  });
  // The borrowed flags are cleared whatever code came back, while results are appended on success
  // alone.
  if (set_owned[0]) r->bound1_point_owned = 0;
  if (set_owned[1]) r->bound2_point_owned = 0;
  if (code == 0) Vorn::Trcrv::AppendResults(r, results);
  return code;
}

}  // extern "C"
