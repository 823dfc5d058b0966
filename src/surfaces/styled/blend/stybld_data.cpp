// The styled blend's working record and settings record: defaults, clean-up,
// settings copies, sections made curves, wall points and normals, the start
// edge test of an adjacent blend and the readiness check.

#include "surfaces/styled/blend/stybld_data.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "docutil/px.h"
#include "document/exp.h"
#include "featurebase/feature_record.h"
#include "featurebase/profile.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "laws/modl_law_rd_ini.h"
#include "laws/modl_refit.h"
#include "ledger/ki.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/curve.h"
#include "reckon/surface.h"
#include "shapes/dplane.h"
#include "vxengine/vx.h"

namespace {

using Vorn::Error::KernelCode;

// A null text is stored as an empty string, and longer text is cut to STYBLD_TEXT_LENGTH - 1
// characters plus the terminator. The size is assumed, not passed, so the buffer must hold at
// least STYBLD_TEXT_LENGTH characters.
void SetRecordText(char* buffer, const char* text) {
  std::snprintf(buffer, STYBLD_TEXT_LENGTH, "%s", text ? text : "");
}

// Takes the values from the TOLER_ask calls, not from the record, and writes only the two texts.
// The numbers distance_tol and angle_tol in the record stay as they were.
void SetRecordToleranceTexts(STYBLD_data_ui_t* d) {
  SetRecordText(d->distance_tol_text, Vorn::TemporaryNameString(EXP_format_value(TOLER_ask_distance_tol())));
  SetRecordText(d->angle_tol_text, Vorn::TemporaryNameString(EXP_format_value(TOLER_ask_angular_tol())));
}

// Takes the address of the field so that it can be cleared after the free; a second call on the
// same field then finds null and does nothing.
void FreeRecordCurve(OZ_CURVE_struct_s** curve) {
  if (*curve) evcrvf(*curve);
  *curve = nullptr;
}

void FreeRecordSurface(SURF** surface) {
  if (*surface) evsrff(*surface);
  *surface = nullptr;
}

// The tag may outlive its entity, so the kernel is asked first whether it is still alive, and the
// deletion is made only then. The field becomes 0 in every case, even when the deletion fails.
void DeleteRecordSheet(uint32_t* sheet) {
  if (*sheet) {
    logical alive = false;
    const int entity = static_cast<int>(*sheet);
    if (KernelCode([&] { return VX_ENTITY_is(entity, &alive); }) == 0 && alive)
      KernelCode([&] { return VX_ENTITY_delete(1, &entity); });
  }
  *sheet = 0;
}

// The end record is embedded in the working record, so only the geometry it points to is freed,
// not the structure itself.
void FreeAdjacentEndRecord(STYBLD_adjacent_end_s* end) {
  FreeRecordCurve(&end->tube_rail);
  FreeRecordCurve(&end->boundary_crv);
  FreeRecordSurface(&end->surface);
}

// Recurses with STYBLD__clean_data, which calls this for the neighbours of the record it cleans.
// Here the neighbour's dialog and the neighbour itself are freed too, whereas STYBLD__clean_data
// leaves both in place for the record it is given.
void FreeAdjacentWorkRecord(STYBLD_data_s** adjacent, int release_rebuild) {
  if (!*adjacent) return;
  // Cleaning must come before the dialog is freed, because it reaches the rebuild options through
  // data->dialog.
  STYBLD__clean_data(*adjacent, release_rebuild);
  if ((*adjacent)->dialog) SM_free((*adjacent)->dialog);
  SM_free(*adjacent);
  *adjacent = nullptr;
}

// Frees a run-time law the record made, once, and clears every field that
// holds it.
void FreeRecordLawId(STYBLD_data_s* d, int id) {
  if (id == 0) return;
  // Several fields may hold the same id. With ids 7, 7, 0 and 9, the call for 7 frees the law once
  // and zeroes both fields, so the next field is read as 0 and its call returns at once.
  MODL_law_id_free(id);
  for (int32_t* field : {&d->tube_law_id[0], &d->tube_law_id[1], &d->depth_law_id, &d->skew_law_id})
    if (*field == id) *field = 0;
}

// Copies each number together with its text so that the two stay in step. The index is not checked
// here; callers keep it within 0 to STYBLD_LAW_SLOTS - 1.
void CopyLawSlot(STYBLD_law_slots_s* to, const STYBLD_law_slots_s* from, int i) {
  to->law_start[i] = from->law_start[i];
  to->law_end[i] = from->law_end[i];
  to->law_peak[i] = from->law_peak[i];
  to->law_slope[i] = from->law_slope[i];
  to->law_position[i] = from->law_position[i];
  std::memcpy(to->law_start_text[i], from->law_start_text[i], STYBLD_TEXT_LENGTH);
  std::memcpy(to->law_end_text[i], from->law_end_text[i], STYBLD_TEXT_LENGTH);
  std::memcpy(to->law_peak_text[i], from->law_peak_text[i], STYBLD_TEXT_LENGTH);
  std::memcpy(to->law_slope_text[i], from->law_slope_text[i], STYBLD_TEXT_LENGTH);
  std::memcpy(to->law_position_text[i], from->law_position_text[i], STYBLD_TEXT_LENGTH);
}

// The current-law texts follow the slot; a slot outside the six leaves them.
void SetCurrentLawTexts(STYBLD_data_ui_t* d, int slot) {
  if (slot < 0 || slot >= STYBLD_LAW_SLOTS) return;
  SetRecordText(d->current_law_texts[0], d->laws.law_start_text[slot]);
  SetRecordText(d->current_law_texts[1], d->laws.law_end_text[slot]);
  SetRecordText(d->current_law_texts[2], d->laws.law_peak_text[slot]);
  SetRecordText(d->current_law_texts[3], d->laws.law_slope_text[slot]);
  SetRecordText(d->current_law_texts[4], d->laws.law_position_text[slot]);
}

// Mid point and normal of a face towards the blend; a kernel failure is
// reported and what was returned is used.
void WallFaceNormal(uint32_t face, bool reverse, double point[3], double normal[3]) {
  logical reversed = false;
  if (const int code = PX_face_ask_normal_at_midpoint(face, point, normal, &reversed)) pxerr(code);
  // The two flips are independent and cancel out: a face the kernel reports as reversed, with the
  // user flag also set, keeps the normal as returned.
  if (reversed) Vorn::Math::scale(normal, -1.0, normal);
  if (reverse) Vorn::Math::scale(normal, -1.0, normal);
}

// Chooses the message by how many candidates were found: 0 or less gives none, 1 gives one, 5
// gives many.
int CandidateCode(int count, int none, int one, int many) { return count <= 0 ? none : count == 1 ? one : many; }

}  // namespace

extern "C" {

// Reads d->rebuild before clearing the record, so that pointer must be null or valid on entry;
// freshly allocated memory has to be zeroed first.
void STYBLD__init_dialog_data(STYBLD_data_ui_t* d) {
  if (!d) return;
  // The rebuild options the record held are released, not dropped.
  if (d->rebuild) REBUILD_init_api_data(1, &d->rebuild);
  // Everything not set below stays zero, including the law types, the continuity values and
  // min_radius_mode. Only defaults other than zero need a line here.
  std::memset(d, 0, sizeof *d);
  d->tangent_method = 1;
  d->reverse_normal_1 = d->reverse_normal_2 = 1;
  // The default texts are written by hand rather than formatted from the numbers, so a changed
  // default has to be changed in both places.
  d->tube_radius = 10.0;
  SetRecordText(d->tube_radius_text, "10.0000");
  d->min_radius = 1.0;
  SetRecordText(d->min_radius_text, "1.0000");
  for (int i = 0; i < 2; ++i) {
    d->extension[i] = 10.0;
    SetRecordText(d->extension_text[i], "10.0");
    d->adjacent_control[i] = 1;
  }
  d->shape_control = 2;
  // The slots go in pairs: 0 and 1 start at 10, 2 and 3 at 50, 4 and 5 at 100. Both tables are
  // indexed by slot and must keep the same order.
  static const double kValues[STYBLD_LAW_SLOTS] = {10.0, 10.0, 50.0, 50.0, 100.0, 100.0};
  static const char* const kTexts[STYBLD_LAW_SLOTS] = {"10.00000", "10.00000", "50.00000",
                                                       "50.00000", "100.0000", "100.0000"};
  STYBLD_law_slots_s& s = d->laws;
  for (int i = 0; i < STYBLD_LAW_SLOTS; ++i) {
    s.law_start[i] = s.law_end[i] = s.law_peak[i] = kValues[i];
    SetRecordText(s.law_start_text[i], kTexts[i]);
    SetRecordText(s.law_end_text[i], kTexts[i]);
    SetRecordText(s.law_peak_text[i], kTexts[i]);
    s.law_slope[i] = s.law_position[i] = 50.0;
    SetRecordText(s.law_slope_text[i], "50.00000");
    SetRecordText(s.law_position_text[i], "50.00000");
  }
  d->current_law_type = d->law_type[0];
  // Must follow the loop above, since it copies the texts of slot 0 just written there; the first
  // three current texts become "10.00000" and the last two "50.00000".
  SetCurrentLawTexts(d, 0);
  d->both_walls = 1;
  d->stiffness = 1;
  d->v_degree_is_5 = 1;
  d->v_degree = 5;
  d->trim = 1;
  d->distance_tol = TOLER_ask_distance_tol();
  d->angle_tol = TOLER_ask_angular_tol();
  // These texts use a fixed six-decimal format. When the reset comes through STYBLD__init_data,
  // SetRecordToleranceTexts then replaces them with the EXP_format_value form.
  std::snprintf(d->distance_tol_text, STYBLD_TEXT_LENGTH, "%6.6lf", d->distance_tol);
  std::snprintf(d->angle_tol_text, STYBLD_TEXT_LENGTH, "%6.6lf", d->angle_tol);
  d->dialog_option = 1;
}

// Starts a record afresh but keeps its dialog. Other pointers in the record are overwritten
// without being freed, so a record that holds geometry goes through STYBLD__clean_data first.
// data->dialog is read at once and must be null or valid.
void STYBLD__init_data(STYBLD_data_s* data, bool reset_dialog) {
  if (!data) return;
  STYBLD_data_ui_t* dialog = data->dialog;
  if (dialog) {
    if (reset_dialog) STYBLD__init_dialog_data(dialog);
    // These settings return to their defaults even when reset_dialog is false; the other settings
    // then keep the user's values.
    dialog->extension[0] = dialog->extension[1] = 10.0;
    SetRecordToleranceTexts(dialog);
    dialog->min_radius_mode = 0;
  }
  // The clear would also wipe the dialog pointer, which is why it was saved above and is put back
  // right after.
  std::memset(data, 0, sizeof *data);
  data->dialog = dialog;
  data->algorithm_version = STYBLD_VERSION;
  data->auto_center = 1;
}

// Frees what the record holds but neither the record nor its dialog. Geometry pointers, tags,
// counts and law ids are cleared as they go, so a repeated call finds nothing left of them to
// free.
void STYBLD__clean_data(STYBLD_data_s* data, int release_rebuild) {
  if (!data) return;
  if (release_rebuild && data->dialog && data->dialog->rebuild) REBUILD_init_api_data(1, &data->dialog->rebuild);
  DeleteRecordSheet(&data->wall1_sheet);
  DeleteRecordSheet(&data->wall2_sheet);
  // Only the arrays of face tags are freed; the faces they name are not deleted here.
  for (uint32_t** faces : {&data->wall1_faces, &data->wall2_faces}) {
    if (*faces) SM_free(*faces);
    *faces = nullptr;
  }
  data->num_wall1_faces = data->num_wall2_faces = 0;
  // The loop variable is a reference to the array element, so the helper clears the stored pointer
  // and not a copy of it.
  for (SURF*& s : data->surfaces) FreeRecordSurface(&s);
  FreeRecordCurve(&data->spine_crv);
  FreeRecordCurve(&data->tangent_crv1);
  FreeRecordCurve(&data->tangent_crv2);
  FreeRecordCurve(&data->project_crv);
  for (int k = 0; k < 2; ++k) {
    if (OZ_CURVE_struct_s** list = data->tangent_crv_list[k]) {
      // The list may contain null entries. Its curves have to go before the list, and the count is
      // reset only after the loop that depends on it.
      for (int i = 0; i < data->num_tangent_crvs[k]; ++i)
        if (list[i]) evcrvf(list[i]);
      SM_free(list);
    }
    data->tangent_crv_list[k] = nullptr;
    data->num_tangent_crvs[k] = 0;
  }
  FreeRecordCurve(&data->center_crv);
  FreeRecordCurve(&data->ext_center_crv);
  // Below version 60 the drag chord curve is one of the two bounds.
  if (data->drag_chord_crv == data->drag_chord_bounds[0] || data->drag_chord_crv == data->drag_chord_bounds[1])
    data->drag_chord_crv = nullptr;
  // If the chord curve was also one of the bounds, its pointer is null by now. The shared curve is
  // then freed once, through the bound; otherwise evcrvf would be called on it twice.
  FreeRecordCurve(&data->drag_chord_crv);
  FreeRecordCurve(&data->drag_chord_bounds[0]);
  FreeRecordCurve(&data->drag_chord_bounds[1]);
  FreeRecordCurve(&data->tube_radius_law_crv[0]);
  FreeRecordCurve(&data->tube_radius_law_crv[1]);
  // The adjacent_data members are whole working records, cleaned and freed recursively with the
  // same release_rebuild choice; the start_adjacent and end_adjacent members further down are
  // embedded.
  FreeAdjacentWorkRecord(&data->start_adjacent_data, release_rebuild);
  FreeAdjacentWorkRecord(&data->end_adjacent_data, release_rebuild);
  FreeAdjacentEndRecord(&data->start_adjacent);
  FreeAdjacentEndRecord(&data->end_adjacent);
  // Only the laws this record made go; other records' laws stay registered.
  FreeRecordLawId(data, data->tube_law_id[0]);
  FreeRecordLawId(data, data->tube_law_id[1]);
  FreeRecordLawId(data, data->depth_law_id);
  FreeRecordLawId(data, data->skew_law_id);
}

// Returns 1 only when all the conditions hold, and 0 for a null record or one without a dialog.
// STYBLD_init_face_normal_point uses the answer to choose the reverse flag for the second wall.
int STYBLD__is_dialog_preview(STYBLD_data_s* data) {
  return data && data->dialog && data->update_mode == 1 && data->from_feature == 0 && data->dialog->trim == 0 &&
                 CM_ask_redef_frec() == nullptr
             ? 1
             : 0;
}

// Copies a chosen part of the settings. The target keeps its own tangent method, reverse flags,
// trim, tolerances and shape control option, and also its rebuild pointer, so the two records
// never come to share one through this call.
void STYBLD_copy_dialog_data(STYBLD_data_ui_t* to, const STYBLD_data_ui_t* from) {
  // Copying a record onto itself must stop here, because snprintf with the same buffer as source
  // and target is undefined.
  if (!to || !from || to == from) return;
  to->dialog_option = from->dialog_option;
  to->tube_radius = from->tube_radius;
  to->min_radius_mode = from->min_radius_mode;
  to->min_radius = from->min_radius;
  for (int i = 0; i < 2; ++i) {
    to->flow_direction[i] = from->flow_direction[i];
    to->continuity[i] = from->continuity[i];
  }
  to->stiffness = from->stiffness;
  to->v_degree = from->v_degree;
  to->extension[0] = from->extension[0];
  to->extension[1] = from->extension[1];
  SetRecordText(to->tube_radius_text, from->tube_radius_text);
  SetRecordText(to->min_radius_text, from->min_radius_text);
  for (int i = 0; i < STYBLD_LAW_SLOTS; ++i) {
    to->law_type[i] = from->law_type[i];
    CopyLawSlot(&to->laws, &from->laws, i);
  }
  // The option is the target's own, while law_type has just been copied. The value found in
  // law_type is used as the slot, so the option is checked here and the slot again in
  // SetCurrentLawTexts. Option 2 with law_type[2] equal to 4 shows the texts of slot 4.
  const int option = to->shape_control_option;
  if (option >= 0 && option < STYBLD_LAW_SLOTS) SetCurrentLawTexts(to, to->law_type[option]);
  for (int i = 0; i < 3; ++i) SetRecordText(to->dialog_texts[i], from->dialog_texts[i]);
}

// Takes a snapshot of the law numbers and texts into reset_laws; the law types are not part of it.
void STYBLD_init_reset_transition_data(STYBLD_data_s* data) {
  if (!data || !data->dialog) return;
  for (int i = 0; i < STYBLD_LAW_SLOTS; ++i) CopyLawSlot(&data->dialog->reset_laws, &data->dialog->laws, i);
}

// Without a dialog the tolerances come from the TOLER_ask calls. A null result means that all
// three conversions failed; the last error code is not passed on.
OZ_CURVE_struct_s* STYBLD__profile_to_crv(STYBLD_data_s* data, Vorn::CM_profile* section) {
  if (!section || !data) return nullptr;
  const double distance = data->dialog ? data->dialog->distance_tol : TOLER_ask_distance_tol();
  const double angle = data->dialog ? data->dialog->angle_tol : TOLER_ask_angular_tol();
  const int joined[5] = {0, 1, 1, 0, 0}, loose[5] = {0, 1, 0, 0, 0};
  // The attempts run from joined at full distance to loose at half distance, then loose at full
  // distance. With a distance tolerance of 0.01 they use 0.01, 0.005 and 0.01, and the angle stays
  // the same throughout.
  const double first[2] = {distance, angle}, half[2] = {distance / 2.0, angle};
  int error = 0;
  OZ_CURVE_struct_s* curve = CMP_cnvt_profile_2_ev_crv(data->frec, section, joined, first, &error);
  if (!curve) curve = CMP_cnvt_profile_2_ev_crv(data->frec, section, loose, half, &error);
  if (!curve) curve = CMP_cnvt_profile_2_ev_crv(data->frec, section, loose, first, &error);
  // A nonzero flag is read as closed, as in the closed and open test of
  // STYBLD__is_ready_to_create. The mark is only set here, never cleared, so one closed section is
  // enough for the whole record.
  if (curve && curve->flag) data->has_closed_section = 1;
  return curve;
}

// Only the first face of each wall is used. Returns 0 with nothing written when a wall has no
// face; otherwise returns 1, even if the kernel reported an error for a face.
int STYBLD_init_face_normal_point(STYBLD_data_s* data) {
  if (!data || !data->wall1_faces || !data->wall2_faces || data->wall1_faces[0] == 0 || data->wall2_faces[0] == 0)
    return 0;
  const STYBLD_data_ui_t* d = data->dialog;
  WallFaceNormal(data->wall1_faces[0], d && d->reverse_normal_1, data->wall1_point, data->wall1_normal);
  // Here the first entry of wall2_faces is the tag of a datum plane, not of a face, and neither
  // reverse flag is applied to its direction.
  if (data->wall2_is_datum_plane) {
    DPLANE_ask_point(data->wall2_faces[0], data->wall2_point);
    DPLANE_ask_direction(data->wall2_faces[0], data->wall2_normal);
  } else {
    // In a dialog preview the flag of the first wall turns the second wall's normal as well.
    const bool reverse = d && (STYBLD__is_dialog_preview(data) ? d->reverse_normal_1 : d->reverse_normal_2);
    WallFaceNormal(data->wall2_faces[0], reverse, data->wall2_point, data->wall2_normal);
  }
  return 1;
}

// Answers 1 when both ends of the edge have the same v on the face's surface and that v lies
// nearer the low side of the box. Every kernel failure answers 0, the same as a plain no.
int STYBLD_is_start_adjacent_blend(uint32_t face, uint32_t edge) {
  int surface = 0, curve = 0, curve_class = 0;
  VX_UVBOX_s box{};
  VX_VECTOR_s ends[2]{};
  logical sense = false;
  const int f = static_cast<int>(face), e = static_cast<int>(edge);
  if (KernelCode([&] { return VX_FACE_ask_surf(f, &surface); }) != 0 ||
      KernelCode([&] { return VX_SURF_ask_uvbox(surface, &box); }) != 0 ||
      KernelCode([&] { return VX_EDGE_ask_geometry(e, false, &curve, &curve_class, ends, nullptr, &sense); }) != 0)
    return 0;
  double uv[2][2] = {};
  for (int i = 0; i < 2; ++i) {
    const double p[3] = {ends[i].x, ends[i].y, ends[i].z};
    if (KernelCode([&] { return KI_enpaps(surface, p, &uv[i][0], &uv[i][1]); }) != 0) return 0;
  }
  const double v = uv[0][1];
  // Only the two end points are compared, not the course of the edge between them.
  if (std::fabs(v - uv[1][1]) > 1e-10) return 0;
  // With v bounds 0 and 1, an edge at v = 0.2 gives 0.2 < 0.8 and so 1; an edge at exactly 0.5
  // gives 0.
  return std::fabs(v - box.param[1]) < std::fabs(v - box.param[3]) ? 1 : 0;
}

// Reports the first requirement not met, in the order of the tests, so later gaps stay hidden
// until earlier ones are filled. Both pointers must be valid; neither is checked.
bool STYBLD__is_ready_to_create(STYBLD_data_s* data, int* error) {
  *error = 0;
  // Without a dialog, method 1 is assumed, which is the strictest case because it asks for both
  // tubes.
  const int m = data->dialog ? data->dialog->tangent_method : 1;
  const bool tubes = m == 1 || m == 2;
  int code = 0;
  // A wall with faces but no sheet is told apart from a wall never chosen. Methods 1 and 2 need
  // the center curves and the first tube, and only method 1 needs the second. A datum plane wall
  // may lack its tangent curve, but method 2 then needs a projection curve. With three center
  // candidates and none chosen, the code is STYBLD_ERR_center_many.
  if (!data->wall1_sheet)
    code = data->num_wall1_faces > 0 ? STYBLD_ERR_wall1_not_sewn : STYBLD_ERR_no_wall1;
  else if (!data->wall2_sheet)
    code = data->num_wall2_faces > 0 ? STYBLD_ERR_wall2_not_sewn : STYBLD_ERR_no_wall2;
  else if (tubes && !data->center_crv)
    code = CandidateCode(data->num_center_crvs, STYBLD_ERR_no_center_found, STYBLD_ERR_center_one, STYBLD_ERR_center_many);
  else if (tubes && !data->ext_center_crv)
    code = STYBLD_ERR_no_ext_center;
  else if (tubes && !data->surfaces[1])
    code = STYBLD_ERR_no_tube1;
  else if (!data->tangent_crv1)
    code = tubes ? CandidateCode(data->num_tangent_crvs[0], STYBLD_ERR_no_tangent_crv1_found, STYBLD_ERR_tangent_crv1_one,
                             STYBLD_ERR_tangent_crv1_many)
                 : STYBLD_ERR_no_tangent_crv1;
  else if (m == 1 && !data->surfaces[2])
    code = STYBLD_ERR_no_tube2;
  else if (!data->wall2_is_datum_plane && !data->tangent_crv2)
    code = tubes ? CandidateCode(data->num_tangent_crvs[1], STYBLD_ERR_no_tangent_crv2_found, STYBLD_ERR_tangent_crv2_one,
                             STYBLD_ERR_tangent_crv2_many)
                 : STYBLD_ERR_no_tangent_crv2;
  else if (data->tangent_crv1 && data->tangent_crv2 && (data->tangent_crv1->flag != 0) != (data->tangent_crv2->flag != 0))
    code = STYBLD_ERR_closed_and_open;
  else if (data->wall2_is_datum_plane && !data->tangent_crv2 && m == 2 && !data->project_crv)
    code = STYBLD_ERR_tangent_crv2_one;
  *error = code;
  return code == 0;
}

// Values outside 0 to 2 fall back to position, so 7 or -1 never reaches the enumeration through
// the cast.
void STYBLD_convert_continuity(int value, STYBLD_cont_options_t* out) {
  *out = value >= 0 && value <= 2 ? static_cast<STYBLD_cont_options_t>(value) : STYBLD_CONT_position;
}

}  // extern "C"
