// The skin dialogs' interface: parameters built from the dialog's values,
// creation through the feature core's dialog creation, editing in place,
// the tolerances of a constrained skin, the current feature builder and
// the journaling of parameters and rebuild options on the builder.

#include <algorithm>
#include <string>
#include <vector>

#include "docutil/px.h"
#include "document/exp.h"
#include "document/part.h"
#include "document/update.h"
#include "featurebase/feature_record.h"
#include "foundry/error_kit.h"
#include "foundry/holders.h"
#include "foundry/om.h"
#include "foundry/referenced.h"
#include "laws/modl_law_rd_ini.h"
#include "laws/modl_refit.h"
#include "presets/presets.h"
#include "docshape/refit.h"
#include "scribe/mesh_surface_interfaces.h"
#include "surfaces/freeform/skin_dialog.h"
#include "surfaces/freeform/skin_internal.h"
#include "vorn/FF_BOUNDED_PLANE_PARMS.h"
#include "vorn/FF_RULED_PARMS.h"
#include "vorn/FF_SWEPT_PARMS.h"
#include "vorn/FF_V10_CURVE_MESH_PARMS.h"
#include "vorn/FF_V10_THRU_CURVE_PARMS.h"
#include "vorn/SKIN_CONSTR_feature_parms.h"

using Vorn::FEATURE_RECORD;
using Vorn::SKIN_PARMS;
using Vorn::UString;

namespace {

// Tag of the current feature builder, 0 while there is none. The get, set and delete functions
// below share it, so one builder at a time is known here.
tag_t g_builder = 0;
// Dialog type and subtype of the skin features, passed by address.
int g_type = SKIN_DIALOG_TYPE, g_subtype = 1;

// Chooses the class of parameter object to create for a kind. A kind outside 1 to 5 gets the
// general SKIN_PARMS class; kind 4, for example, gives FF_RULED_PARMS.
int DialogClassOfKind(int kind) {
  switch (kind) {
    case 1: return Vorn::FF_SWEPT_PARMSClassId;
    case 2: return Vorn::FF_V10_CURVE_MESH_PARMSClassId;
    case 3: return Vorn::FF_V10_THRU_CURVE_PARMSClassId;
    case 4: return Vorn::FF_RULED_PARMSClassId;
    case 5: return Vorn::FF_BOUNDED_PLANE_PARMSClassId;
    default: return Vorn::SKIN_PARMSClassId;
  }
}

// The dialog's five selections in the order the profiles are made from.
SKIN_selections_s Selections(const CMP_profile_s* sections, const CMP_profile_s* guides, const CMP_profile_s* spine,
                             const CMP_profile_s* orientation, const CMP_profile_s* scaling) {
  // A null argument leaves its selection zeroed, with no strings, and SKIN_create_profile_objects
  // turns that into an empty array or a null profile. The assignments copy the structs alone, so
  // the string arrays still belong to the caller.
  SKIN_selections_s s{};
  if (sections) s.sections = *sections;
  if (guides) s.guides = *guides;
  if (orientation) s.orientation = *orientation;
  if (scaling) s.scaling = *scaling;
  if (spine) s.spine = *spine;
  return s;
}

// Sizes the array to exactly what the kind takes, so values stored behind the kind's own
// parameters, such as a pending edit, are cut off. Null params writes zeros: kind 2 then gets four
// of them.
void SetParams(SKIN_PARMS* p, int kind, const int* params) {
  const int n = SKIN_ask_param_size(kind);
  OM_set_array_length(p, SKIN_PARMS::paramsAttId, n);
  for (int i = 0; i < n; ++i) OM_set_int_elem(p, SKIN_PARMS::paramsAttId, i, params ? params[i] : 0);
}

// Edits an expression to the text: without an update while one runs.
int EditText(tag_t part, EXP_expression_t* exp, const UString& text) {
  return UPDATE_is_update_in_progress() ? EXP_edit_exp_no_update(part, exp, text.c_str())
                                        : EXP_edit_exp(part, exp, text.c_str());
}

// The creator of the skin dialog type: the record takes a feature built
// from the copy of the parameters, which goes afterwards. The record holds
// the dialog's sign; the feature core combines a signed body afterwards.
void CreateFromDialog(int, Vorn::FEATURE_PARMS* copy, FEATURE_RECORD** record, int*, int* failure) {
  // The holder owns the copy from here on, so it is released on the early return as well as after
  // the feature is made.
  Vorn::ObjectHolder<Vorn::FEATURE_PARMS> held(copy);
  const int sign = (*record)->sign;
  *failure = CM_include_frec(*record, sign == 0);
  if (*failure) return;
  // The new body's number is not passed on from here; SKIN_ui_create_with_rebuild finds the body
  // later through the created record.
  int new_body = 0;
  SKIN_create_feature(sign, copy, record, &new_body, failure);
}

}  // namespace

extern "C" {

tag_t SKIN_get_feature_builder(void) { return g_builder; }
void SKIN_set_feature_builder(tag_t builder) { g_builder = builder; }

// Deletes the builder's object if its tag still leads to one. The tag is cleared in either case,
// so a builder that went some other way leaves no stale tag behind.
void SKIN_delete_feature_builder(void) {
  if (g_builder) {
    if (OM_object_t* o = TAG_ask_pointer_of_tag(g_builder)) OM_delete_object(o);
  }
  g_builder = 0;
}

// The type registered here is the same one that g_type carries into ui_create_feature, so the two
// have to stay equal.
void SKIN_register_dialog_creator(void) { CM_set_ui_feature_creator(SKIN_DIALOG_TYPE, CreateFromDialog); }

}  // extern "C"

// Fills a new parameter object in steps that depend on each other: kind, tolerances and parameters
// are read back when the profiles are made. On success the caller owns *parms; on an error *parms
// stays null and the holder drops the half-filled object.
void SKIN_ui_create_parms(int kind, const UString tolerances[3], const int* params, const UString* expressions,
                          const CMP_profile_s* sections, const CMP_profile_s* guides, const CMP_profile_s* spine,
                          const CMP_profile_s* orientation, const CMP_profile_s* scaling, Vorn::MODL_law* const laws[2],
                          int version, bool solid, tag_t orient_smart_dir, const REBUILD_data_s* rebuild,
                          SKIN_PARMS** parms, int* error) {
  *error = 0;
  *parms = nullptr;
  // Rebuild data counts for the swept class alone and is ignored for other kinds. It is checked
  // before the object is created, so a refusal leaves nothing to undo.
  const bool swept = OM_is_subclass(DialogClassOfKind(kind), Vorn::FF_SWEPT_PARMSClassId);
  if (rebuild && swept && MODL_refit_validate_rb_data(rebuild) != 0) {
    *error = SKIN_ERR_bad_rebuild;
    return;
  }
  Vorn::ObjectHolder<SKIN_PARMS> p(static_cast<SKIN_PARMS*>(CM_create_object(DialogClassOfKind(kind))));
  if (!p) {
    *error = SKIN_ERR_body_failed;
    return;
  }
  // The kind goes in first, since SKIN_PARMS_set_cm_from_cmp asks the object for its kind while
  // the profiles are built.
  OM_set_int(p.get(), SKIN_PARMS::methodAttId, kind);
  const tag_t part = CONTEXT_ask_work_part();
  // Each tolerance becomes a constant expression in the work part. Slot 0 has to be filled before
  // the profiles, which are built to its value.
  for (int i = 0; i < 3; ++i) {
    EXP_expression_t* exp = nullptr;
    if ((*error = EXP_create_const(part, tolerances[i].c_str(), &exp)) != 0) return;
    OM_set_pointer_elem(p.get(), SKIN_PARMS::tolAttId, i, exp);
  }
  // Must precede the profiles too: for kinds 1, 3 and 4 the alignment method is read from
  // parameter 0 of this object.
  SetParams(p.get(), kind, params);
  const SKIN_selections_s selections = Selections(sections, guides, spine, orientation, scaling);
  // No feature record exists yet, hence the null; SKIN_edit_skin passes its record here.
  SKIN_create_profile_objects(&selections, skin::Tol(p.get(), 0), nullptr, p.get());
  const int n = SKIN_ask_exp_size(kind);
  OM_set_array_length(p.get(), SKIN_PARMS::expsAttId, n);
  // A missing or empty text leaves a null in its slot instead of moving later ones up, because
  // readers go by position: in a swept skin the orientation values start at slot 0 and the scaling
  // values at slot 3.
  for (int i = 0; i < n; ++i) {
    EXP_expression_t* exp = nullptr;
    if (expressions && !expressions[i].empty()) {
      if ((*error = EXP_create_const(part, expressions[i].c_str(), &exp)) != 0) return;
    }
    OM_set_pointer_elem(p.get(), SKIN_PARMS::expsAttId, i, exp);
  }
  // The sense word collects flags: solid comes from the argument, simplified from the global
  // simpsurf setting at the time of creation.
  short sense = SKIN_SENSE_new_labels;
  if (solid) sense |= SKIN_SENSE_solid;
  if (simpsurf[0] != 0.0) sense |= SKIN_SENSE_simplified;
  OM_set_short(p.get(), SKIN_PARMS::senseAttId, sense);
  // Kept in one byte, so versions 0 to 255 survive the cast. Version 0 also means that
  // SKIN_ask_law_exist reports no laws.
  OM_set_byte(p.get(), SKIN_PARMS::algorithm_versionAttId, static_cast<unsigned char>(version));
  OM_set_array_length(p.get(), SKIN_PARMS::surf_lawsAttId, 2);
  // Both slots are written in any case; with version 0 or without a laws array they hold null.
  for (int i = 0; i < 2; ++i)
    OM_set_pointer_elem(p.get(), SKIN_PARMS::surf_lawsAttId, i,
                        reinterpret_cast<OM_object_t*>(version >= 1 && laws ? laws[i] : nullptr));
  OM_set_byte(p.get(), SKIN_PARMS::marrow_flagAttId, 0);
  OM_set_array_length(p.get(), SKIN_PARMS::marrow_brefsAttId, 0);
  OM_set_tag(p.get(), SKIN_PARMS::orient_smart_dirAttId, orient_smart_dir);
  if (rebuild && swept) {
    auto* swept = reinterpret_cast<Vorn::FF_SWEPT_PARMS*>(p.get());
    // Refit data already on the object is changed in place (flag 1); otherwise MODL_refit_set_parm
    // is asked for new data (flag 0), and only that has to be attached, provided a pointer came
    // back.
    Vorn::MODL_refit_data* refit = swept->GetRefitData();
    const bool edit = refit != nullptr;
    MODL_refit_set_parm(rebuild, edit ? 1 : 0, &refit);
    if (!edit && refit) OM_set_pointer(p.get(), Vorn::FF_SWEPT_PARMS::do_refitAttId, reinterpret_cast<OM_object_t*>(refit));
  }
  *parms = p.release();
}

// Builds the parameters, runs them through the feature core and looks up the resulting body. *body
// can be 0 with *error 0, when the created record has no top target.
void SKIN_ui_create_with_rebuild(int kind, int sign, const UString tolerances[3], const int* params,
                                 const UString* expressions, const CMP_profile_s* sections,
                                 const CMP_profile_s* guides, const CMP_profile_s* spine,
                                 const CMP_profile_s* orientation, const CMP_profile_s* scaling,
                                 Vorn::MODL_law* const laws[2], int version, bool solid, tag_t orient_smart_dir,
                                 const REBUILD_data_s* rebuild, tag_t* body, int* error) {
  *body = 0;
  *error = 0;
  SKIN_PARMS* made = nullptr;
  SKIN_ui_create_parms(kind, tolerances, params, expressions, sections, guides, spine, orientation, scaling, laws,
                       version, solid, orient_smart_dir, rebuild, &made, error);
  if (*error) return;
  // The original parameters stay owned here and go at return, on failure too, while the registered
  // creator receives a copy of its own.
  Vorn::ObjectHolder<SKIN_PARMS> parms(made);
  // The arguments go by address, so count and sign are put into locals and the caller's values
  // stay out of reach of the call.
  int count = 3, s = sign;
  ui_create_feature(&count, &g_type, &g_subtype, &s, parms.get(), error);
  if (*error) return;
  int target = 0;
  FREC_ask_top_target_of_frec(CM_GBL_ask_created_frec(), &target);
  *body = target ? pxlook(target) : 0;
}

void SKIN_ui_create(int kind, int sign, const UString tolerances[3], const int* params, const UString* expressions,
                    const CMP_profile_s* sections, const CMP_profile_s* guides, const CMP_profile_s* spine,
                    const CMP_profile_s* orientation, const CMP_profile_s* scaling, Vorn::MODL_law* const laws[2],
                    int version, bool solid, tag_t orient_smart_dir, tag_t* body, int* error) {
  // The null stands for no rebuild options, which skips both their check and the refit data.
  SKIN_ui_create_with_rebuild(kind, sign, tolerances, params, expressions, sections, guides, spine, orientation,
                              scaling, laws, version, solid, orient_smart_dir, nullptr, body, error);
}

void SKIN_ui_create(int kind, int sign, const char* const tolerances[3], const int* params,
                    const char* const* expressions, const CMP_profile_s* sections, const CMP_profile_s* guides,
                    const CMP_profile_s* spine, const CMP_profile_s* orientation, const CMP_profile_s* scaling,
                    Vorn::MODL_law* const laws[2], int version, bool solid, tag_t orient_smart_dir, tag_t* body,
                    int* error) {
  // Converts the C strings once and hands them to the UString overload. All three tolerance
  // entries are read, so the array must have three.
  const UString texts[3] = {UString(tolerances[0]), UString(tolerances[1]), UString(tolerances[2])};
  std::vector<UString> exps;
  const int n = SKIN_ask_exp_size(kind);
  // The largest expression count of a kind is 8, so the limit of 10 is not reached with the
  // present table.
  for (int i = 0; i < n && i < 10; ++i) exps.emplace_back(expressions ? expressions[i] : nullptr);
  // Kinds 2 and 5 take no expressions; the vector is then empty and null is passed in place of its
  // data.
  SKIN_ui_create(kind, sign, texts, params, exps.empty() ? nullptr : exps.data(), sections, guides, spine,
                 orientation, scaling, laws, version, solid, orient_smart_dir, body, error);
}

// Rewrites the parameters of an existing feature, keeping its parameter object and expressions.
// The steps follow the order used at creation, and the first expression that fails ends the edit
// before the later steps.
void SKIN_edit_skin(FEATURE_RECORD* record, int kind, const UString tolerances[3], const int* params,
                    const UString* expressions, const CMP_profile_s* sections, const CMP_profile_s* guides,
                    const CMP_profile_s* spine, const CMP_profile_s* orientation, const CMP_profile_s* scaling,
                    Vorn::MODL_law* const laws[2], int* error) {
  *error = 0;
  SKIN_PARMS* p = skin::ParmsOf(record);
  if (!p) {
    *error = SKIN_ERR_body_failed;
    return;
  }
  // These two calls run before a parameter changes. The record and its parameter object are still
  // used afterwards, so neither call may destroy them.
  SKIN_fix_up_usedby_links(2, record);
  SKIN_delete_feature_record(1, 0, record);
  OM_set_int(p, SKIN_PARMS::methodAttId, kind);
  // The expressions are edited in the part that holds the record, which need not be the work part.
  const tag_t part = PART_ask_part_of_object(record->GetTag());
  for (int i = 0; i < 3; ++i) {
    auto* exp = Vorn::OM::AskPointerElemAs<EXP_expression_t>(p, SKIN_PARMS::tolAttId, i);
    if (exp && (*error = EditText(part, exp, tolerances[i])) != 0) return;
  }
  // Kind, tolerances and parameters are up to date at this point, and the new profiles are built
  // from them.
  SetParams(p, kind, params);
  const SKIN_selections_s selections = Selections(sections, guides, spine, orientation, scaling);
  SKIN_create_profile_objects(&selections, skin::Tol(p, 0), record, p);
  // The stored array was sized for the kind at creation, so the smaller count keeps the loop
  // inside it. With 8 slots stored and a new kind that takes 6, the first 6 are edited.
  const int n = std::min(SKIN_ask_exp_size(kind), OM_vask_array_length(p, SKIN_PARMS::expsAttId));
  for (int i = 0; i < n; ++i) {
    auto* exp = Vorn::OM::AskPointerElemAs<EXP_expression_t>(p, SKIN_PARMS::expsAttId, i);
    if (exp && expressions && (*error = EditText(part, exp, expressions[i])) != 0) return;
  }
  // Null laws leaves the stored ones alone. Otherwise the stored laws are freed before their slots
  // are overwritten, so the array passed in must not contain those same laws.
  if (laws) {
    for (int i = 0; i < skin::LawCount(p); ++i)
      if (Vorn::MODL_law* law = skin::Law(p, i)) MODL_law_pm_free(law);
    OM_set_array_length(p, SKIN_PARMS::surf_lawsAttId, 2);
    // A record of version 0 gets null in both slots, even though laws were passed.
    const bool keep = FREC_ask_frec_version(record) > 0;
    for (int i = 0; i < 2; ++i) OM_set_pointer_elem(p, SKIN_PARMS::surf_lawsAttId, i, reinterpret_cast<OM_object_t*>(keep ? laws[i] : nullptr));
  }
}

// Changes the tolerances of a constrained skin from texts: three for kind 2, two for other kinds.
// A null text leaves its tolerance as it is. Returns 0, or the code of the first edit that fails.
extern "C" int SKIN_CONSTR_set_tolerance_exp(FEATURE_RECORD* record, const char* const texts[3]) {
  SKIN_PARMS* p = skin::ParmsOf(record);
  if (!p || !OM_is_subclass(OM_ask_object_class(p), Vorn::SKIN_CONSTR_feature_parmsClassId)) return SKIN_ERR_body_failed;
  const int count = skin::Kind(p) == 2 ? 3 : 2;
  const tag_t part = CONTEXT_ask_work_part();
  for (int i = 0; i < count; ++i) {
    auto* exp = Vorn::OM::AskPointerElemAs<EXP_expression_t>(p, SKIN_PARMS::tolAttId, i);
    if (!exp || !texts[i]) continue;
    const char* now = EXP_ask_exp_str_of_exp(exp);
    // An unchanged text is skipped, which spares the expression edit. Spellings are compared, not
    // values: "0.10" against "0.1" counts as a change.
    if (now && std::string(now) == texts[i]) continue;
    if (const int code = EXP_edit_exp(part, exp, texts[i])) return code;
  }
  return 0;
}

namespace {

using Vorn::JAM::ClassInitializer;

template <class Table>
Table* TableOf(const char* name, bool journaled) {
  Vorn::JAM::IJAInterface* table = journaled ? ClassInitializer::GetJournalledInterface(name)
                                  : ClassInitializer::GetUnjournalledInterface(name);
  // The cast gives null both for an interface that was not found and for one of another type, so
  // callers need a single test.
  return dynamic_cast<Table*>(table);
}

}  // namespace

extern "C" {

// Translates the parameters of kinds 2, 3 and 4 into calls on the journaled mesh interfaces. Other
// kinds, null parameters or a missing interface record nothing.
void SKIN_journal_feature_parameters(tag_t builder, tag_t data, int kind, const int* params) {
  using Vorn::JAM::MeshParameterData_Interface;
  using Vorn::JAM::MeshSurfaceBuilder_Interface;
  if (!params || (kind != 2 && kind != 3 && kind != 4)) return;
  auto* mesh = TableOf<MeshSurfaceBuilder_Interface>("Features.MeshSurfaceBuilder", true);
  auto* values = TableOf<MeshParameterData_Interface>("MeshParameterData", true);
  if (!mesh || !values) return;
  // With params[0] = 11 the builder's flag is true and the data value is 23; with 10 they are
  // false and 22.
  if (kind == 2) {
    mesh->SetFlag(builder, params[0] > 10);
    values->SetValue(data, params[0] + 12);
    values->SetFlag(data, params[3] == 1);
  } else {
    // Each of the first five parameters is moved by its own offset: 3, 1, 2, 0, 1 is recorded as
    // 3, 9, 17, 0, 19. The remaining two of these kinds are not recorded.
    const int offsets[5] = {0, 8, 15, 0, 18};
    for (int i = 0; i < 5; ++i) values->SetValue(data, params[i] + offsets[i]);
  }
  mesh->SetParameterData(builder, data);
}

// Reads the builder's rebuild data object, fills it from the options and sets it back. The
// journaled flag only chooses which form of the two interfaces is used.
void SKIN_journalx_surface_rebuilder_data(tag_t builder, const REBUILD_data_s* rebuild, logical journaled) {
  using Vorn::JAM::MeshSurfaceBuilder_Interface;
  using Vorn::JAM::SurfaceRebuildData_Interface;
  if (!rebuild) return;
  auto* mesh = TableOf<MeshSurfaceBuilder_Interface>("Features.MeshSurfaceBuilder", journaled);
  auto* options = TableOf<SurfaceRebuildData_Interface>("SurfaceRebuildData", journaled);
  if (!mesh || !options) return;
  tag_t data = 0;
  // Leaves before a value is written when the builder yields no data object; nothing has to be
  // released then.
  if (mesh->GetSurfaceRebuildData(builder, &data) != 0 || data == 0) return;
  // The order is part of the call sequence: the four u values first, then the same four for v.
  const int values[8] = {rebuild->u_method,     rebuild->u_degree,     rebuild->u_max_degree,
                         rebuild->u_max_segments, rebuild->v_method,   rebuild->v_degree,
                         rebuild->v_max_degree, rebuild->v_max_segments};
  for (int v : values) options->SetValue(data, v);
  const double tolerances[4] = {rebuild->distance_tolerance, rebuild->angle_tolerance, rebuild->curvature_tolerance,
                                rebuild->fourth_tolerance};
  options->SetTolerances(data, tolerances);
  mesh->SetSurfaceRebuildData(builder, data);
  // Released last, since setting the data on the builder still needs it.
  options->Release(data);
}

void SKIN_journal_surface_rebuilder_data(tag_t builder, const REBUILD_data_s* rebuild) {
  SKIN_journalx_surface_rebuilder_data(builder, rebuild, true);
}

}  // extern "C"
