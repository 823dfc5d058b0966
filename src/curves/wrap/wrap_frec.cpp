// The record functions of the wrap and unwrap feature: create, edit and read
// through WRAP_data_s, the parents of an output curve, and the splicing of
// curves into and out of the inputs.

#include <cstdio>
#include <cstring>
#include <vector>

#include "curves/derived/on_surface/dcurve_tools.h"
#include "curves/wrap/wrap_internal.h"
#include "document/exp.h"
#include "document/update.h"
#include "featurebase/cmp.h"
#include "featurebase/feature_record.h"
#include "featurebase/profile.h"
#include "featurebase/references.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/referenced.h"
#include "ledger/undo.h"
#include "vorn/UNWRAP_feature_parms.h"
#include "vorn/WRAP_UNWRAP_feature_parms.h"
#include "vorn/WRAP_feature_parms.h"

using Vorn::CM_profile;
using Vorn::FEATURE_RECORD;
using P = Vorn::WRAP_UNWRAP_feature_parms;
namespace W = Vorn::WrapFeature;

using Vorn::WrapFeature::IsFamilyCode;
using Vorn::WrapFeature::ObjectOf;

namespace {

// Code from CMP_ask_curve_snapshot that ReadRecord replaces with WRAP_ERR_missing_edge_reference.
constexpr int kMissingReference = 670305;


// The read ends its own codes and the missing reference it turns into one.
bool ReadPasses(int code) { return !IsFamilyCode(code); }

// Holds an allocator mark for a scope, so that SM_free_to_mark also runs on early returns.
struct MemoryMark {
  int mark = SM_set_mark();
  ~MemoryMark() { SM_free_to_mark(mark); }
};


// The cut line text into its field, "0.0" without an expression; false when
// it does not fit.
bool CopyCutLineText(P* p, char field[WRAP_CUT_LINE_TEXT_SIZE]) {
  Vorn::OM::Object* o = p->cut_line_angle;
  auto* exp = o && OM_is_subclass(OM_ask_object_class(o), Vorn::EXP_expressionClassId)
                  ? static_cast<EXP_expression_t*>(o)
                  : nullptr;
  const char* text = exp ? EXP_ask_exp_str_of_exp(exp) : nullptr;
  if (!text) text = "0.0";
  // The terminator must fit too, so a text as long as the field is already refused. Nothing is
  // written then, which keeps a truncated expression out of the record.
  if (std::strlen(text) >= WRAP_CUT_LINE_TEXT_SIZE) return false;
  std::snprintf(field, WRAP_CUT_LINE_TEXT_SIZE, "%s", text);
  return true;
}

// Copies the tags into an SM_alloc block. An empty list gives null, so the count beside it must be
// checked before the array is read.
tag_t* NewTags(const std::vector<tag_t>& tags) {
  if (tags.empty()) return nullptr;
  auto* out = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * tags.size()));
  for (size_t i = 0; i < tags.size(); ++i) out[i] = tags[i];
  return out;
}

// The tangent's entity: the face of the tangent face, else the datum plane.
// A tangent face that resolves to no face is refused when strict.
tag_t TangentOf(P* p, bool strict) {
  if (auto* fref = static_cast<Vorn::FACE_REFERENCE*>(p->tangent_face)) {
    const tag_t face = W::FaceEntityOf(fref, WRAP_ERR_tangent_missing);
    if (!face && strict) ERROR_raise(__FILE__, __LINE__, WRAP_ERR_tangent_missing, "NULL face_tag");
    return face;
  }
  return p->tangent_datum_plane;
}

// Fills data from the parms. The lists are gathered in vectors and turned into allocated arrays
// only at the end, so an error raised while faces and edges are being resolved comes before the
// first of these allocations.
void ReadRecord(WRAP_data_t* data, P* p) {
  FEATURE_RECORD* record = data->feature;
  if (!CopyCutLineText(p, data->cut_line_angle))
    ERROR_raise(__FILE__, __LINE__, WRAP_ERR_cut_line_text_too_long, "%s", "");
  data->distance_tolerance = p->distance_tol;
  data->angle_tolerance = p->angle_tol;
  data->algorithm_version = p->algorithm_version;
  const char* type = FREC_ask_type(record);
  // Five bytes are compared, terminator included, so just the exact name "WRAP" gives 0; another
  // type, or none, is read as 1.
  data->type = type && std::memcmp(type, "WRAP", 5) == 0 ? 0 : 1;

  std::vector<tag_t> curves, snapshots, edges;
  const std::vector<CM_profile*> profiles = W::Profiles(p);
  for (CM_profile* profile : profiles) {
    tag_t curve = W::FirstCurveOf(profile);
    // An edge input is reported as the edge's entity instead of its reference. Snapshots and edges
    // grow together and only for edge inputs: three profiles with one edge among them give
    // curve_count 3 and edge_reference_count 1.
    if (auto* eref = ObjectOf<Vorn::EDGE_REFERENCE>(curve)) {
      int error = 0;
      const tag_t snapshot = CMP_ask_curve_snapshot(curve, record, false, -1.0, &error);
      if (error == kMissingReference) ERROR_raise(__FILE__, __LINE__, WRAP_ERR_missing_edge_reference, "Missing edge reference");
      if (error != 0) ERROR_raise(__FILE__, __LINE__, error, "%s", "");
      const tag_t edge = EREF_ask_wb_eid_of_eref(eref);
      snapshots.push_back(snapshot);
      edges.push_back(edge);
      curve = edge;
    }
    curves.push_back(curve);
  }
  if (profiles.empty()) curves = W::InputCurveTags(p);

  std::vector<tag_t> faces;
  const int n = OM_vask_array_length(p, P::wrap_facesAttId);
  for (int i = 0; i < n; ++i) {
    auto* fref = Vorn::OM::AskPointerElemAs<Vorn::FACE_REFERENCE>(p, P::wrap_facesAttId, i);
    if (!fref) continue;
    if (const tag_t face = W::FaceEntityOf(fref, WRAP_ERR_wrap_face_missing)) faces.push_back(face);
  }
  // The fallback is used when the array is empty, not when none of its faces resolved. Here a face
  // that gives 0 is an error, while the loop above leaves it out.
  if (n == 0) {
    for (tag_t t : W::InputFaceTags(p)) {
      auto* fref = ObjectOf<Vorn::FACE_REFERENCE>(t);
      const tag_t face = fref ? W::FaceEntityOf(fref, WRAP_ERR_wrap_face_missing) : 0;
      if (!face) ERROR_raise(__FILE__, __LINE__, WRAP_ERR_wrap_face_missing, "NULL face_tag");
      faces.push_back(face);
    }
  }
  const tag_t tangent = TangentOf(p, true);

  data->curve_count = static_cast<int>(curves.size());
  data->curves = NewTags(curves);
  data->edge_reference_count = static_cast<int>(edges.size());
  data->curve_snapshots = NewTags(snapshots);
  data->edge_entities = NewTags(edges);
  data->wrap_face_count = static_cast<int>(faces.size());
  data->wrap_faces = NewTags(faces);
  data->tangent = tangent;
}

}  // namespace

extern "C" {

// Validates, then builds the record under an undo mark: type, inputs, apply, output check, update.
// The mark is kept only when all of these succeed, and data->feature stays null when one of them
// fails.
int WRAP_create_frec(WRAP_data_t* data) {
  if (!data) return WRAP_ERR_no_wrap_faces;
  data->feature = nullptr;
  if (const int code = WRAP_validate_input(data)) return code;
  MemoryMark memory;
  FEATURE_RECORD* made = nullptr;
  const int code = Vorn::Error::firewall(__FILE__, __LINE__, [&]() -> int {
    Vorn::UndoMark<UNDO_WB_visible> mark("Create wrapping curve feature");
    if (!mark.is_set()) {
      ERROR_note(__FILE__, __LINE__, "Failed to set mark = code %d", mark.error());
      return mark.error();
    }
    const bool unwrap = data->type == 1;
    if (const int c = CM_create_frec(unwrap ? Vorn::UNWRAP_feature_parms::ThisClassId
                                            : Vorn::WRAP_feature_parms::ThisClassId,
                                     &made))
      return c;
    FREC_set_type(made, unwrap ? "UNWRAP" : "WRAP");
    P* p = W::ParmsOf(made);
    // The inputs must be in the parms before CM_apply_frec runs; an empty output_curves array
    // afterwards counts as a failed create.
    if (const int c = W::StoreInputs(made, p, data)) return c;
    if (const int c = CM_apply_frec(made, true)) return c;
    if (OM_vask_array_length(p, P::output_curvesAttId) == 0)
      ERROR_raise(__FILE__, __LINE__, WRAP_ERR_no_output, "No output curves on wrap/unwrap create.");
    if (const int c = UPDATE_do_update()) return c;
    mark.keep();
    return 0;
  });
  if (code == 0) data->feature = made;
  return code;
}

// Replaces the inputs of an existing feature. Validation comes before ClearInputs, so a rejected
// record leaves the stored inputs as they were. Unlike the create function, it does not run the
// update itself but logs the parms for one.
int WRAP_update_frec(WRAP_data_t* data) {
  if (!data) return WRAP_ERR_no_wrap_faces;
  P* p = W::ParmsOf(data->feature);
  if (!p) return WRAP_ERR_check_failed;
  if (const int code = WRAP_validate_input(data)) return code;
  MemoryMark memory;
  return Vorn::Error::firewall(__FILE__, __LINE__, [&]() -> int {
    Vorn::UndoMark<UNDO_WB_visible> mark("Edit wrapping curve feature");
    if (!mark.is_set()) return mark.error();
    W::ClearInputs(data->feature, p);
    if (const int c = W::StoreInputs(data->feature, p, data)) return c;
    mark.keep();
    UPDATE_log_object_to_update(p);
    return 0;
  });
}

int WRAP_read_frec(WRAP_data_t* data) {
  if (!data) return WRAP_ERR_check_failed;
  P* p = W::ParmsOf(data->feature);
  if (!p) return WRAP_ERR_check_failed;
  const Vorn::Error::CatchPolicy policy{ReadPasses};
  return Vorn::Error::firewall(
      __FILE__, __LINE__,
      [&]() -> int {
        Vorn::UndoMark<UNDO_WB_invisible> mark("Read wrapping curve data");
        if (!mark.is_set()) return mark.error();
        // Reading goes into a copy that is written back only after ReadRecord has finished, so an
        // error leaves the caller's record unchanged.
        WRAP_data_t read = *data;
        ReadRecord(&read, p);
        *data = read;
        mark.keep();
        return 0;
      },
      policy);
}

// Finds the curve's position in output_curves and reads which_face and which_curve at that same
// position, so the three arrays must stay in step. An output at position 2 takes element 2 of
// each; where an array is shorter, the tag is 0. Returns 1, with the results cleared, for a curve
// that is not found among the outputs.
int WRAP_ask_wrap_curve_parents(tag_t curve, tag_t* face, tag_t* tangent, tag_t* input_curve,
                                FEATURE_RECORD** feature) {
  *face = *tangent = *input_curve = 0;
  *feature = nullptr;
  if (!curve) return 1;
  FEATURE_RECORD* record = nullptr;
  DCRV_ask_feature_of_dcurve(curve, &record);
  P* p = W::ParmsOf(record);
  if (!p) return 1;
  const int n = OM_vask_array_length(p, P::output_curvesAttId);
  int at = -1;
  for (int i = 0; i < n && at < 0; ++i)
    if (OM_ask_tag_elem(p, P::output_curvesAttId, i) == curve) at = i;
  if (at < 0) return 1;
  return Vorn::Error::firewall(__FILE__, __LINE__, [&]() -> int {
    const tag_t which_face =
        at < OM_vask_array_length(p, P::which_faceAttId) ? OM_ask_tag_elem(p, P::which_faceAttId, at) : 0;
    tag_t which_curve =
        at < OM_vask_array_length(p, P::which_curveAttId) ? OM_ask_tag_elem(p, P::which_curveAttId, at) : 0;
    auto* fref = ObjectOf<Vorn::FACE_REFERENCE>(which_face);
    const tag_t face_entity = fref ? W::FaceEntityOf(fref, WRAP_ERR_wrap_face_missing) : which_face;
    if (auto* eref = ObjectOf<Vorn::EDGE_REFERENCE>(which_curve)) which_curve = EREF_ask_wb_eid_of_eref(eref);
    // The strict check is off, so TangentOf raises no error of its own for a face that resolves to
    // nothing. The results are assigned last and stay cleared if a step before them fails.
    const tag_t plane = TangentOf(p, false);
    *face = face_entity;
    *input_curve = which_curve;
    *tangent = plane;
    *feature = record;
    return 0;
  });
}

// Adds the new curve's profile at the end of the inputs, provided the existing curve is already
// one of them. Finding no match is not an error. The changed flag is set to true but not reset, so
// the caller has to clear it first.
int WRAP_connect_curves(FEATURE_RECORD* record, tag_t new_curve, tag_t existing_curve, bool* changed) {
  P* p = W::ParmsOf(record);
  if (!p || !new_curve || !existing_curve) return 0;
  for (CM_profile* profile : W::Profiles(p)) {
    if (W::FirstCurveOf(profile) != existing_curve) continue;
    CM_profile* made = W::ProfileOfCurve(record, new_curve);
    if (!made) ERROR_raise(__FILE__, __LINE__, WRAP_ERR_no_profile, "Cannot get profile of input data type.");
    p->SetInputCurves(OM_vask_array_length(p, P::input_curvesAttId), made);
    CMP_fix_up_links(CMP_link_attach, record, made);
    if (changed) *changed = true;
    break;
  }
  return 0;
}

int WRAP_disconnect_curves(FEATURE_RECORD* record, tag_t curve, bool* changed) {
  P* p = W::ParmsOf(record);
  if (!p || !curve) return 0;
  const std::vector<CM_profile*> profiles = W::Profiles(p);
  for (size_t i = 0; i < profiles.size(); ++i) {
    if (W::FirstCurveOf(profiles[i]) != curve) continue;
    // The index from Profiles is used directly on input_curves, so both must list the inputs in
    // the same order. Links are detached while the profile is still in the array, and the profile
    // is deleted last.
    CMP_fix_up_links(CMP_link_detach, record, profiles[i]);
    p->RemoveInputCurvesElems(static_cast<int>(i), 1);
    CMP_delete_profile(1, record, profiles[i]);
    if (changed) *changed = true;
    break;
  }
  return 0;
}

}  // extern "C"
