// Creation, edit and reading of an isoparametric curves feature from its
// inputs: each change runs inside an undo mark and is rolled back whole
// when the update fails.

#include <vector>

#include "curves/common/feature_creation.h"
#include "curves/iso/isocrv_internal.h"
#include "curves/iso/iso_curves.h"
#include "document/update.h"
#include "featurebase/feature_record.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "ledger/undo.h"
#include "vorn/ModlCurve/IsoparametricCurvesParms.h"

using Vorn::FEATURE_RECORD;
using Vorn::ModlCurve::IsoparametricCurvesParms;

namespace {

// Moves feature inputs between a caller's plain C struct and the parameters object behind a
// feature record. Creating and editing share one routine that writes the inputs and then validates
// them, so both accept the same input. Reading goes the other way and hands freshly allocated
// arrays to the caller. The entry points answer 0 or an error code, and clear the result pointers
// they were given before checking the rest.
constexpr const char* kFeatureSource = "isocrv_feature";

// The point array is checked before the first setter runs, so a negative count, a missing array or
// a null tag leaves the parameters untouched. Validation comes last because it looks at the stored
// values; a non-zero answer therefore needs the caller's undo mark to take the writes back.
int IsoStoreInputs(IsoparametricCurvesParms* p, const ISOCRV_feature_t& in) {
  if (in.n_points < 0 || (in.n_points > 0 && !in.points)) return ISOCRV_ERR_invalid_inputs;
  for (int i = 0; i < in.n_points; ++i)
    if (!in.points[i]) return ISOCRV_ERR_invalid_inputs;
  p->SetPlacement(in.placement);
  p->SetIsUEnabled(in.u_enabled);
  p->SetIsVEnabled(in.v_enabled);
  p->SetNumberU(in.number_u);
  p->SetNumberV(in.number_v);
  p->SetIsUSpacingEnabled(in.u_spacing_enabled);
  p->SetIsVSpacingEnabled(in.v_spacing_enabled);
  p->SetSpacingU(in.spacing_u);
  p->SetSpacingV(in.spacing_v);
  p->SetIsSwitchDirectionU(in.switch_u);
  p->SetIsSwitchDirectionV(in.switch_v);
  std::vector<Vorn::FACE_REFERENCE*> faces;
  // A null face is stored as an empty list, not as a list with a null entry, which is why reading
  // tests the length first.
  if (in.face) faces.push_back(in.face);
  p->SetFaces(faces);
  p->SetPoints(std::vector<tag_t>(in.points, in.points + in.n_points));
  // Refused inputs change nothing: the caller's mark goes back.
  return p->ValidateNoThrow();
}

}  // namespace

extern "C" int ISOCRV_create_feature(const ISOCRV_feature_t* inputs, FEATURE_RECORD** record) {
  if (record) *record = nullptr;
  if (!inputs || !record) return ISOCRV_ERR_invalid_inputs;
  return curve_common::CreateFeatureInMark(
      kFeatureSource, "Create Isoparametric Curve feature", IsoparametricCurvesParms::ThisClassId,
      "Isoparametric Curve",
      [&](FEATURE_RECORD* made) {
        IsoparametricCurvesParms* p = Vorn::ModlCurve::IsoParmsOfRecord(made);
        // The cast keeps every return of this lambda an int; without a declared return type,
        // differing types would not compile.
        if (!p) return static_cast<int>(ISOCRV_ERR_invalid_inputs);
        p->InitCreate(nullptr, nullptr);
        return IsoStoreInputs(p, *inputs);
      },
      record);
}

extern "C" int ISOCRV_edit_feature(FEATURE_RECORD* record, const ISOCRV_feature_t* inputs) {
  IsoparametricCurvesParms* p = Vorn::ModlCurve::IsoParmsOfRecord(record);
  if (!p || !inputs) return ISOCRV_ERR_invalid_inputs;
  return Vorn::Error::firewall(kFeatureSource, __LINE__, [&]() -> int {
    Vorn::UndoMark<UNDO_WB_visible> mark("Edit Isoparametric Curve feature");
    if (!mark.is_set()) return mark.error();
    if (const int c = IsoStoreInputs(p, *inputs)) return c;
    // The parameters are queued only after they pass validation, and the update then runs inside
    // the mark, so its results are undone together with the inputs.
    UPDATE_log_object_to_update(p);
    if (const int c = UPDATE_do_update_no_message()) return c;
    // The update stores a failing feature's code instead of answering it.
    if (const int c = FREC_ask_error(record)) return c;
    // Reached only when storing, updating and the feature's own error are all clear; each earlier
    // return leaves the mark unkept.
    mark.keep();
    return 0;
  });
}

extern "C" int ISOCRV_ask_feature(FEATURE_RECORD* record, ISOCRV_feature_t* inputs, tag_t** points) {
  if (points) *points = nullptr;
  IsoparametricCurvesParms* p = Vorn::ModlCurve::IsoParmsOfRecord(record);
  if (!p || !inputs || !points) return ISOCRV_ERR_invalid_inputs;
  *inputs = ISOCRV_feature_t{};
  inputs->placement = p->GetPlacement();
  inputs->u_enabled = p->GetIsUEnabled();
  inputs->v_enabled = p->GetIsVEnabled();
  inputs->number_u = p->GetNumberU();
  inputs->number_v = p->GetNumberV();
  inputs->u_spacing_enabled = p->GetIsUSpacingEnabled();
  inputs->v_spacing_enabled = p->GetIsVSpacingEnabled();
  inputs->spacing_u = p->GetSpacingU();
  inputs->spacing_v = p->GetSpacingV();
  inputs->switch_u = p->GetIsSwitchDirectionU();
  inputs->switch_v = p->GetIsSwitchDirectionV();
  inputs->face = p->GetFacesLength() > 0 ? p->GetFace(0) : nullptr;
  std::vector<tag_t> stored;
  p->GetPoints(stored);
  if (!stored.empty()) {
    *points = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * stored.size()));
    for (size_t i = 0; i < stored.size(); ++i) (*points)[i] = stored[i];
  }
  inputs->n_points = static_cast<int>(stored.size());
  // Both names point to one block, which the caller now owns and must free once. Without points
  // both are null and the count is 0.
  inputs->points = *points;
  return 0;
}

extern "C" int ISOCRV_ask_output_curves(FEATURE_RECORD* record, int* count, tag_t** curves) {
  if (count) *count = 0;
  if (curves) *curves = nullptr;
  IsoparametricCurvesParms* p = Vorn::ModlCurve::IsoParmsOfRecord(record);
  if (!p || !count || !curves) return ISOCRV_ERR_invalid_inputs;
  std::vector<tag_t> out;
  p->GetOutputCurves(out);
  // A feature without curves is a success: count 0 and a null array.
  if (out.empty()) return 0;
  *curves = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * out.size()));
  for (size_t i = 0; i < out.size(); ++i) (*curves)[i] = out[i];
  *count = static_cast<int>(out.size());
  return 0;
}
