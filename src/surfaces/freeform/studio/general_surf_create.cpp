// Creation, editing and preview of the studio surface from its creation
// data record: the older entries take the sides' faces and bodies as entity
// tags, the newer ones a face collector per side and profile objects. Each
// creation and edit runs under an undo mark that a failure rolls back.

#include <exception>
#include <string>
#include <vector>

#include "docshape/refit.h"
#include "docshape/section.h"
#include "document/es.h"
#include "document/es_grid.h"
#include "document/exp.h"
#include "document/part.h"
#include "document/update.h"
#include "docutil/px.h"
#include "docutil/px_sections.h"
#include "featurebase/bref.h"
#include "featurebase/cmp.h"
#include "featurebase/feature_record.h"
#include "featurebase/profile.h"
#include "featurebase/references.h"
#include "foundry/error_kit.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/referenced.h"
#include "laws/modl_refit.h"
#include "ledger/undo.h"
#include "surfaces/freeform/skin_internal.h"
#include "surfaces/freeform/studio/studio.h"
#include "surfaces/freeform/studio/studio_internal.h"
#include "vorn/FREE_FORM_FEATURE_PARMS.h"
#include "vorn/GENERAL_SURF_parms.h"
#include "vorn/MODL_refit_data.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace general_surf {
namespace create {
namespace {

using P = Vorn::GENERAL_SURF_parms;

// Handed to the firewall together with a line number as the place of the guarded call.
constexpr const char* kSource = "general_surf_create.cpp";
// Result code for a missing data record or a record without studio parameters, and for a preview
// that ends without a code of its own.
constexpr int kNoBody = 670961;

// Null comes back for a null record, a record without parameters and parameters of another class,
// so one null test in the callers covers the three cases.
P* StudioOf(Vorn::FEATURE_RECORD* record) {
  OM_object_t* p = record ? FREC_ask_parms(record) : nullptr;
  return p && OM_is_subclass(OM_ask_object_class(p), Vorn::GENERAL_SURF_parmsClassId) ? static_cast<P*>(p) : nullptr;
}

// The expression is made in the work part; a null text counts as "0". A nonzero return means that
// nothing usable was created.
int Constant(const char* text, EXP_expression_t** exp) {
  return EXP_create_const(CONTEXT_ask_work_part(), text ? text : "0", exp);
}

// A missing array and a missing entry both read as "0", so a record with no texts at all still
// gives valid expressions.
const char* Text(char** texts, int i) { return texts && texts[i] ? texts[i] : "0"; }

// n constant expressions of the texts into the array; none is stored when
// one is refused.
int ConstantArray(P* p, const Vorn::OM::AttributeId& a, int n, const std::vector<const char*>& texts) {
  // The expressions are gathered here before the object is touched. If the third of three is
  // refused, the first two are deleted again and the attribute keeps its former contents.
  std::vector<EXP_expression_t*> made;
  for (int i = 0; i < n; ++i) {
    EXP_expression_t* e = nullptr;
    if (const int code = Constant(texts[static_cast<size_t>(i)], &e)) {
      for (EXP_expression_t* m : made) EXP_delete_exp(m);
      return code;
    }
    made.push_back(e);
  }
  // tol is a fixed array of three.
  if (&a != &P::tolAttId) OM_set_array_length(p, a, n);
  for (int i = 0; i < n; ++i) OM_set_pointer_elem(p, a, i, made[static_cast<size_t>(i)]);
  return 0;
}

// The pointers are borrowed from the data record or from the literal "0", so the record's texts
// must stay alive until the expressions have been made.
std::vector<const char*> Texts(char** texts, int n) {
  std::vector<const char*> out;
  for (int i = 0; i < n; ++i) out.push_back(Text(texts, i));
  return out;
}

// Edits each existing expression of the array to its text.
int EditArray(P* p, const Vorn::OM::AttributeId& a, int n, char** texts) {
  // The shorter of n and the stored length ends the loop, so an edit cannot grow the array. An
  // empty slot is passed over. When one edit is refused the earlier ones stay changed, and it is
  // the undo mark around the edit that takes them back.
  for (int i = 0; i < n && i < OM_vask_array_length(p, a); ++i) {
    auto* e = Vorn::OM::AskPointerElemAs<EXP_expression_t>(p, a, i);
    if (!e) continue;
    if (const int code = EXP_edit_exp(CONTEXT_ask_work_part(), e, Text(texts, i))) return code;
  }
  return 0;
}

// With null values the array still gets its length n, filled with zeros; otherwise the caller must
// supply at least n integers.
void WriteInts(P* p, const Vorn::OM::AttributeId& a, int n, const int* values) {
  OM_set_array_length(p, a, n);
  for (int i = 0; i < n; ++i) OM_set_int_elem(p, a, i, values ? values[i] : 0);
}

// Counts the strings of the selection, which is what the older entries work from; the newer ones
// use section_count and guide_count with ready profile objects. No selection counts as zero.
int SectionCount(const GENSURF_data_t* d) { return d->sections_cmp ? d->sections_cmp->num_strings : 0; }
int GuideCount(const GENSURF_data_t* d) { return d->guides_cmp ? d->guides_cmp->num_strings : 0; }

// The old profiles detached and deleted, the arrays emptied.
void DeleteProfiles(Vorn::FEATURE_RECORD* record, P* p) {
  // The pointers are first copied out and cleared and the array emptied, then the profiles are
  // deleted, so the parameters hold no pointer to a profile while it is being deleted.
  for (const Vorn::OM::AttributeId* a : {&P::profileAttId, &P::trajectoryAttId}) {
    const int n = OM_vask_array_length(p, *a);
    std::vector<Vorn::CM_profile*> old;
    for (int i = 0; i < n; ++i) {
      old.push_back(Vorn::OM::AskPointerElemAs<Vorn::CM_profile>(p, *a, i));
      OM_set_pointer_elem(p, *a, i, nullptr);
    }
    OM_set_array_length(p, *a, 0);
    for (Vorn::CM_profile* c : old)
      if (c) CMP_delete_profile(1, record, c);
  }
  // Orientation, scaling and spine are single pointers, but keep the same order: read, clear, then
  // delete.
  for (const Vorn::OM::AttributeId* a : {&P::orientAttId, &P::scaleAttId, &P::spineAttId}) {
    auto* c = Vorn::OM::AskPointerAs<Vorn::CM_profile>(p, *a);
    OM_set_pointer(p, *a, nullptr);
    if (c) CMP_delete_profile(1, record, c);
  }
}

// Profile objects of the record's selections, with empty orientation,
// scaling and spine selections.
int ProfilesFromSelections(GENSURF_data_t* d, Vorn::FEATURE_RECORD* record, P* p, double x) {
  SKIN_selections_s s{};
  CMP_create_cmp_profile(&s.sections);
  CMP_create_cmp_profile(&s.guides);
  CMP_create_cmp_profile(&s.orientation);
  CMP_create_cmp_profile(&s.scaling);
  CMP_create_cmp_profile(&s.spine);
  // Copies of the two empty selections are kept because s.sections and s.guides may be overwritten
  // next. They are what gets freed below; the caller's selections are only borrowed and are
  // released with the data record.
  CMP_profile_s empty_sections = s.sections, empty_guides = s.guides;
  if (d->sections_cmp) s.sections = *d->sections_cmp;
  if (d->guides_cmp) s.guides = *d->guides_cmp;
  // The profile objects must exist before the snapshot tolerance is fixed up on the record at the
  // end, and both steps use the same tolerance x.
  SKIN_create_profile_objects(&s, x, record, p);
  CMP_free_cmp_profile(&empty_sections);
  CMP_free_cmp_profile(&empty_guides);
  CMP_free_cmp_profile(&s.orientation);
  CMP_free_cmp_profile(&s.scaling);
  CMP_free_cmp_profile(&s.spine);
  return CMP_fix_up_frec_snapshot_tol(record, true, true, x);
}

// Stores the rebuild data into the refit object (a new one when none).
void StoreRefit(P* p, REBUILD_data_s* rebuild, bool raise_version) {
  // Null rebuild data means no refit, so a refit object left from an earlier state is unhooked
  // from the parameters.
  if (!rebuild) {
    if (p->do_refit) OM_set_pointer(p, P::do_refitAttId, nullptr);
    return;
  }
  // This changes the caller's rebuild data itself: version 30 becomes 40, while 40 and above stay.
  // It comes before validation, so the raised version is what gets validated.
  if (raise_version && rebuild->version < 40) rebuild->version = 40;
  MODL_refit_validate_rb_data(rebuild);
  auto* refit = reinterpret_cast<Vorn::MODL_refit_data*>(p->do_refit);
  // The flag says whether there is an object to refill. The pointer may come back as a new object,
  // and the attribute is written just in that case.
  MODL_refit_set_parm(rebuild, refit != nullptr, &refit);
  if (reinterpret_cast<OM_object_t*>(refit) != p->do_refit) OM_set_pointer(p, P::do_refitAttId, reinterpret_cast<OM_object_t*>(refit));
}

// Reads the first tolerance entry of the parameters, so the tolerance expressions must be created
// or edited before this is called.
double DistanceTolerance(P* p) { return skin::Tol(p, 0); }

// Includes and applies the record; the tool body gets the grid counts.
int IncludeAndApply(Vorn::FEATURE_RECORD* record) {
  // A record that cannot be included is not applied; the code goes back and the surrounding mark
  // undoes the creation.
  if (const int code = CM_include_frec(record, true)) return code;
  return CM_apply_frec(record, true);
}

// A null body and a kernel failure both give an empty list, so the caller's loop simply does
// nothing.
std::vector<int> BodyFaces(int body) {
  std::vector<int> faces;
  int n = 0;
  Vorn::KernelArray<int> array;
  if (!body || Vorn::Error::KernelCode([&] { return VX_BODY_ask_faces(body, &n, array.out()); }) != 0) return faces;
  for (int i = 0; i < n; ++i) faces.push_back(array[static_cast<size_t>(i)]);
  return faces;
}

// Runs a creation or edit under an invisible mark, rolled back on failure.
template <class Body>
int UnderMark(const char* name, Body&& body) {
  Vorn::UndoMark<UNDO_WB_invisible> mark(name);
  // An error raised inside the body is turned into a code here, so it takes the same path as a
  // returned one: the mark is not kept and its going out of scope undoes the work.
  const int code = Vorn::Error::firewall(kSource, __LINE__, std::forward<Body>(body));
  if (code == 0) mark.keep();
  return code;
}


// A new studio surface record (algorithm version 90) filled and applied by
// the body under a mark that a failure rolls back.
template <class Body>
int CreateUnderMark(GENSURF_data_t* data, Vorn::FEATURE_RECORD** made, Body&& body) {
  // Tested before the mark is set, so a call without data leaves no trace in the undo history.
  if (!data) return kNoBody;
  return UnderMark("Create Studio Surface", [&]() -> int {
    // The record is stored through the caller's pointer before the body runs, because the bodies
    // refer to it while they fill the parameters. After a failure that pointer must not be handed
    // on, since the record is rolled back.
    if (const int code = CM_create_frec(Vorn::GENERAL_SURF_parmsClassId, made)) return code;
    P* p = StudioOf(*made);
    OM_set_byte(p, P::algorithm_versionAttId, 90);
    return body(p);
  });
}
}  // namespace
}  // namespace create
}  // namespace general_surf

extern "C" {

// Three sections without guides give 3, four sections with one guide give 1, one section with
// three guides also gives 1, and three sections with two guides give 2. studio_surface_set_method
// applies the same rule and must stay in step.
int STUDIO_SURFACE_construction_type(int sections, int guides) {
  if (guides == 0) return 3;
  return sections == 1 || guides == 1 ? 1 : 2;
}

// The array is allocated for the caller, but the profiles in it still belong to the record. A
// record of another kind and an empty list both end with a count of 0 and a null array.
void STUDIO_SURFACE_get_profiles(Vorn::FEATURE_RECORD* record, bool sections, int* count, Vorn::CM_profile*** profiles) {
  using namespace general_surf::create;
  *count = 0;
  *profiles = nullptr;
  P* p = StudioOf(record);
  if (!p) return;
  const Vorn::OM::AttributeId& a = sections ? P::profileAttId : P::trajectoryAttId;
  // A zero length returns early, so no empty block is allocated that a caller might overlook.
  const int n = OM_vask_array_length(p, a);
  if (n == 0) return;
  *profiles = static_cast<Vorn::CM_profile**>(SM_alloc(sizeof(Vorn::CM_profile*) * static_cast<size_t>(n)));
  for (int i = 0; i < n; ++i) (*profiles)[i] = Vorn::OM::AskPointerElemAs<Vorn::CM_profile>(p, a, i);
  *count = n;
}

// Elements are set to null before the arrays are shortened, so the references are let go one by
// one. The reference objects themselves are not deleted.
void studio_surface_clear_side_refs(Vorn::GENERAL_SURF_parms* parms) {
  using namespace general_surf::create;
  if (!parms) return;
  for (int k = 0; k < 4; ++k) {
    for (const Vorn::OM::AttributeId* a : {&general_surf::SideFaceRefs(k), &general_surf::SideBodyRefs(k)}) {
      for (int i = 0; i < OM_vask_array_length(parms, *a); ++i) OM_set_pointer_elem(parms, *a, i, nullptr);
      OM_set_array_length(parms, *a, 0);
    }
  }
}

// The constraint types must already be in the parameters, since they are read from there and not
// from the data record; both callers write them first.
void studio_surface_sides_from_record(GENSURF_data_t* data, Vorn::GENERAL_SURF_parms* parms, int* rc) {
  using namespace general_surf::create;
  *rc = 0;
  for (int k = 0; k < 4; ++k) {
    std::vector<OM_object_t*> faces, bodies;
    // A side of type 0, or one beyond the stored types, gets empty arrays even when the data
    // record lists faces or bodies for it.
    const int type = k < OM_vask_array_length(parms, P::ctypeAttId) ? OM_ask_int_elem(parms, P::ctypeAttId, k) : 0;
    if (type > 0) {
      for (int i = 0; i < data->side_count[k] && data->side_items[k]; ++i) {
        // The entity tag leads to the kernel tag and from there to the face reference. Entries
        // without either are dropped, so three listed faces of which one has no kernel tag leave
        // an array of at most two.
        const tag_t kernel = ES_solid_ask_kernvex_tag(static_cast<tag_t>(data->side_items[k][i]));
        if (!kernel) continue;
        if (Vorn::FACE_REFERENCE* f = FREF_ask_fref_of_face(static_cast<int>(kernel))) faces.push_back(f);
      }
      for (int i = 0; i < data->side_body_count[k] && data->side_bodies[k]; ++i) {
        const tag_t kernel = ES_solid_ask_kernvex_tag(static_cast<tag_t>(data->side_bodies[k][i]));
        if (Vorn::BREF* b = kernel ? BREF_ask_bref_of_target(static_cast<int>(kernel)) : nullptr)
          bodies.push_back(reinterpret_cast<OM_object_t*>(b));
      }
    }
    // The length is set even when it is zero, which clears what the side held before.
    OM_set_array_length(parms, general_surf::SideFaceRefs(k), static_cast<int>(faces.size()));
    for (size_t i = 0; i < faces.size(); ++i) OM_set_pointer_elem(parms, general_surf::SideFaceRefs(k), static_cast<int>(i), faces[i]);
    OM_set_array_length(parms, general_surf::SideBodyRefs(k), static_cast<int>(bodies.size()));
    for (size_t i = 0; i < bodies.size(); ++i)
      OM_set_pointer_elem(parms, general_surf::SideBodyRefs(k), static_cast<int>(i), bodies[i]);
  }
}

// The record and the types are accepted but not used: a side takes its collector's faces whatever
// its constraint type is.
int studio_surface_sides_from_collectors(Vorn::FEATURE_RECORD*, Vorn::GENERAL_SURF_parms* parms, const int*,
                                         const tag_t collectors[4]) {
  using namespace general_surf::create;
  if (!parms) return 0;
  for (int k = 0; k < 4; ++k) {
    std::vector<Vorn::FACE_REFERENCE*> faces;
    const tag_t tag = collectors ? collectors[k] : 0;
    // Tag 0 and a tag of some other class both leave the side without faces.
    OM_object_t* o = tag ? TAG_ask_pointer_of_tag(tag) : nullptr;
    if (o && OM_is_subclass(OM_ask_object_class(o), Vorn::SC_collector::ThisClassId)) {
      int n = 0;
      Vorn::FACE_REFERENCE** refs = nullptr;
      SC_collector_ask_face_refs(static_cast<Vorn::SC_collector*>(o), &n, &refs);
      for (int i = 0; i < n; ++i)
        if (refs[i]) faces.push_back(refs[i]);
      // This releases the list of pointers; the face references in it are kept by the parameters.
      SM_free(refs);
    }
    OM_set_array_length(parms, general_surf::SideFaceRefs(k), static_cast<int>(faces.size()));
    for (size_t i = 0; i < faces.size(); ++i) OM_set_pointer_elem(parms, general_surf::SideFaceRefs(k), static_cast<int>(i), faces[i]);
    // In the collector form a side is described by faces alone, so body references from an earlier
    // state are removed.
    OM_set_array_length(parms, general_surf::SideBodyRefs(k), 0);
  }
  // The four tags are stored even when they are 0, because a nonempty array is how
  // GENERAL_SURF_populate_parms recognises the collector form.
  OM_set_array_length(parms, P::constraint_collectorsAttId, 4);
  for (int k = 0; k < 4; ++k) OM_set_tag_elem(parms, P::constraint_collectorsAttId, k, collectors ? collectors[k] : 0);
  return 0;
}

// Mode 1 fills fresh parameters; mode 2 rewrites existing ones, editing their tolerances and
// deleting their old profiles. A null *parms gets a new object that the caller then owns, which
// the preview relies on. Work stops at the first failure and leaves the parameters half written,
// so the caller must undo or discard them.
void studio_surface_write_parms(GENSURF_data_t* data, int mode, Vorn::FEATURE_RECORD* record,
                                Vorn::GENERAL_SURF_parms** parms, int* rc) {
  using namespace general_surf::create;
  *rc = 0;
  if (!data || !parms) return;
  if (!*parms) *parms = static_cast<P*>(CM_create_object(Vorn::GENERAL_SURF_parmsClassId));
  P* p = *parms;
  if (!p) return;
  OM_set_byte(p, P::algorithm_versionAttId, 90);
  // The method comes first because the numbers of expressions and parameters below are looked up
  // from it.
  OM_set_int(p, P::methodAttId, STUDIO_SURFACE_construction_type(data->section_count, data->guide_count));
  if (mode == 1) {
    if ((*rc = ConstantArray(p, P::tolAttId, 3, Texts(data->tol_texts, 3)))) return;
  } else {
    // The expressions are deleted and remade, since the new method may need a different number of
    // them.
    studio_surface_set_exps(2, p, rc);
    if (*rc) return;
    if ((*rc = EditArray(p, P::tolAttId, 3, data->tol_texts))) return;
    studio_surface_clear_side_refs(p);
  }
  // Read after the tolerances are written, so it sees the new value; a tolerance in the rebuild
  // data takes precedence over it.
  const double x = data->rebuild_data ? data->rebuild_data->distance_tolerance : DistanceTolerance(p);
  WriteInts(p, P::ctypeAttId, 4, data->ctype);
  tag_t collectors[4] = {0, 0, 0, 0};
  // In this form the first item of a side is its collector tag and not a face, matching the
  // one-integer blocks that GENERAL_SURF_populate_parms allocates.
  for (int k = 0; k < 4; ++k) collectors[k] = data->side_items[k] ? static_cast<tag_t>(data->side_items[k][0]) : 0;
  studio_surface_sides_from_collectors(record, p, data->ctype, collectors);
  // Storing three integers selects the three-element form in which the parameters are derived, so
  // this must come before studio_surface_set_params.
  WriteInts(p, P::idataAttId, 3, data->idata);
  const int counts[2] = {data->section_count, data->guide_count};
  if (mode == 2) OM_set_array_length(p, P::paramsAttId, 0);
  // Mode 1 is passed for edits too, so that the counts come from the data record: the new profiles
  // are not stored yet.
  studio_surface_set_params(1, counts, p);
  if (mode == 1) {
    studio_surface_set_exps(1, p, rc);
    if (*rc) return;
  } else {
    DeleteProfiles(record, p);
  }
  OM_set_array_length(p, P::profileAttId, data->section_count);
  // The caller's profile objects are entered directly, without copies; a missing array leaves null
  // elements.
  for (int i = 0; i < data->section_count; ++i) OM_set_pointer_elem(p, P::profileAttId, i, data->sections ? data->sections[i] : nullptr);
  OM_set_array_length(p, P::trajectoryAttId, data->guide_count);
  for (int i = 0; i < data->guide_count; ++i) OM_set_pointer_elem(p, P::trajectoryAttId, i, data->guides ? data->guides[i] : nullptr);
  // This form carries no orientation, scaling or spine, so an empty selection takes their place;
  // with no strings in it the pointers are set to null.
  CMP_profile_s empty{};
  CMP_create_cmp_profile(&empty);
  for (const Vorn::OM::AttributeId* a : {&P::orientAttId, &P::scaleAttId, &P::spineAttId})
    OM_set_pointer(p, *a, empty.num_strings > 0 ? SKIN_PARMS_set_cm_from_cmp(&empty, p, record, x, 1) : nullptr);
  CMP_free_cmp_profile(&empty);
  // A preview may come without a record, and then there is no snapshot to adjust.
  if (record)
    if ((*rc = CMP_fix_up_frec_snapshot_tol(record, true, true, x))) return;
  OM_set_array_length(p, P::surf_lawsAttId, 0);
  // Creation starts from 20, while an edit keeps the stored bits and adds 0x0800.
  short sense = mode == 1 ? 20 : static_cast<short>(skin::Sense(p) | 0x0800);
  int solid = 0, closed = 0;
  SKIN_ask_solid_condition(true, false, data->sections_cmp, data->guides_cmp, &solid, &closed);
  // The data record must therefore have at least four integers, one more than is stored above.
  // Without them the option counts as 1.
  const int option3 = data->idata ? data->idata[3] : 1;
  // Bit 0x0002 is set when the selections allow a solid and the option is 0, so 20 becomes 22;
  // otherwise it is cleared, and 22 goes back to 20. GENERAL_SURF_populate_parms turns the bit
  // back into the option.
  sense = static_cast<short>(solid && option3 == 0 ? sense | 0x0002 : sense & ~0x0002);
  skin::SetSense(p, sense);
  if (mode == 1) {
    // The eight range values alternate 0 and 2. The strings are all in place before their pointers
    // are taken, because a growing vector may move them. An edit skips this block and keeps its
    // ranges.
    std::vector<std::string> texts;
    for (int i = 0; i < 8; ++i) texts.emplace_back(EXP_format_value(i % 2 ? 2.0 : 0.0));
    std::vector<const char*> raw;
    for (const std::string& t : texts) raw.push_back(t.c_str());
    if ((*rc = ConstantArray(p, P::rangeAttId, 8, raw))) return;
    OM_set_byte(p, P::marrow_flagAttId, 0);
    OM_set_array_length(p, P::marrow_brefsAttId, 0);
  }
  // The constraint types are copied into the caller's rebuild data, so that the refit object
  // stored next carries the same ones.
  if (data->rebuild_data)
    for (int k = 0; k < 4; ++k) data->rebuild_data->options[k] = data->ctype[k];
  StoreRefit(p, data->rebuild_data, false);
}

// The id stays 0 unless creation, application and update succeed. The steps depend on one another:
// method and constraint types before the parameters, tolerances before the profiles, and the
// applied record before the grid counts.
void GENERAL_SURF_create_frec(GENSURF_data_t* data, bool, unsigned* eid, int* rc) {
  using namespace general_surf::create;
  if (eid) *eid = 0;
  Vorn::FEATURE_RECORD* made = nullptr;
  *rc = CreateUnderMark(data, &made, [&](P* p) -> int {
    const int counts[2] = {SectionCount(data), GuideCount(data)};
    studio_surface_set_method(1, counts, p);
    if (const int code = ConstantArray(p, P::tolAttId, 3, Texts(data->tol_texts, 3))) return code;
    // Both the side references and the parameters read these types back, so they are written
    // before either.
    WriteInts(p, P::ctypeAttId, 4, data->ctype);
    int code = 0;
    studio_surface_sides_from_record(data, p, &code);
    if (code) return code;
    // Two integers give the two-element form, in which the first is a flag and not an alignment
    // code.
    WriteInts(p, P::idataAttId, 2, data->idata);
    studio_surface_set_params(1, counts, p);
    studio_surface_set_exps(1, p, &code);
    if (code) return code;
    const double x = DistanceTolerance(p);
    if (const int failed = ProfilesFromSelections(data, made, p, x)) return failed;
    OM_set_array_length(p, P::surf_lawsAttId, 0);
    FREC_set_type(made, "STUDIO_SURFACE");
    SKIN_set_plane_tol_condition(made, data->sections_cmp, x);
    int solid = 0, closed = 0;
    SKIN_ask_solid_condition(true, true, data->sections_cmp, data->guides_cmp, &solid, &closed);
    // 22 is 20 with the solid bit 0x0002 added.
    skin::SetSense(p, static_cast<short>(solid ? 22 : 20));
    if (const int failed = ConstantArray(p, P::rangeAttId, 8, Texts(data->range_texts, 8))) return failed;
    OM_set_byte(p, P::marrow_flagAttId, 0);
    OM_set_array_length(p, P::marrow_brefsAttId, 0);
    StoreRefit(p, data->rebuild_data, true);
    if (const int failed = IncludeAndApply(made)) return failed;
    // The tool body is asked for after the record has been applied, as its faces are needed for
    // the counts.
    const int body = FREC_ask_tool_body(made);
    for (int face : BodyFaces(body))
      if (const tag_t entity = PX_look_checking(face)) ES_write_grid_counts(entity, data->grid_counts[0], data->grid_counts[1]);
    // The faces above get the counts unconditionally; the body gets them just when it has none
    // yet.
    studio_surface_set_grid_counts(body, data->grid_counts);
    return UPDATE_do_update_no_message();
  });
  if (*rc == 0 && eid && made) *eid = static_cast<unsigned>(made->GetTag());
}

void GENERAL_SURF_edit_frec(GENSURF_data_t* data, Vorn::FEATURE_RECORD* record, int* rc) {
  using namespace general_surf::create;
  // Checked before the mark is set, so a wrong record is refused without an undo step.
  P* p = StudioOf(record);
  if (!data || !p) {
    *rc = kNoBody;
    return;
  }
  *rc = UnderMark("Edit Studio Surface", [&]() -> int {
    int code = 0;
    studio_surface_set_exps(2, p, &code);
    if (code) return code;
    if (const int failed = EditArray(p, P::tolAttId, 3, data->tol_texts)) return failed;
    WriteInts(p, P::ctypeAttId, 4, data->ctype);
    studio_surface_clear_side_refs(p);
    studio_surface_sides_from_record(data, p, &code);
    if (code) return code;
    WriteInts(p, P::idataAttId, 2, data->idata);
    OM_set_array_length(p, P::paramsAttId, 0);
    const int counts[2] = {SectionCount(data), GuideCount(data)};
    studio_surface_set_params(1, counts, p);
    // Taken after the tolerance edit, so plane check and new profiles work with the edited value.
    const double x = DistanceTolerance(p);
    SKIN_set_plane_tol_condition(record, data->sections_cmp, x);
    if (const int failed = EditArray(p, P::rangeAttId, 8, data->range_texts)) return failed;
    skin::SetSense(p, static_cast<short>(skin::Sense(p) | 0x0800));
    StoreRefit(p, data->rebuild_data, true);
    DeleteProfiles(record, p);
    if (const int failed = ProfilesFromSelections(data, record, p, x)) return failed;
    studio_surface_set_method(1, counts, p);
    OM_set_byte(p, P::algorithm_versionAttId, 90);
    FREC_set_type(record, "Studio Surface");
    // The record is just logged for update; unlike the creation, this entry does not run the
    // update itself.
    UPDATE_log_object_to_update(record);
    return 0;
  });
}

void STUDIO_SURFACE_create_frec(GENSURF_data_t* data, Vorn::FEATURE_RECORD** record, int* rc) {
  using namespace general_surf::create;
  if (record) *record = nullptr;
  Vorn::FEATURE_RECORD* made = nullptr;
  *rc = CreateUnderMark(data, &made, [&](P* p) -> int {
    int code = 0;
    // The parameters of the new record are passed in, so they are filled in place and no separate
    // object is made.
    studio_surface_write_parms(data, 1, made, &p, &code);
    if (code) return code;
    FREC_set_type(made, "Studio Surface");
    if (const int failed = IncludeAndApply(made)) return failed;
    const int body = FREC_ask_tool_body(made);
    // This form carries no grid counts, so the default face counts are used, and the body gets
    // them if it has none.
    int defaults[2] = {0, 0};
    PX_ask_default_face_grid_counts(defaults);
    skin::WriteDefaultGridCounts(body);
    studio_surface_set_grid_counts(body, defaults);
    return UPDATE_do_update_no_message();
  });
  if (*rc == 0 && record) *record = made;
}

void STUDIO_SURFACE_edit_frec(GENSURF_data_t* data, Vorn::FEATURE_RECORD* record, int* rc) {
  using namespace general_surf::create;
  P* p = StudioOf(record);
  if (!data || !p) {
    *rc = kNoBody;
    return;
  }
  *rc = UnderMark("Edit Studio Surface", [&]() -> int {
    OM_set_byte(p, P::algorithm_versionAttId, 90);
    int code = 0;
    // Mode 2 replaces profiles, expressions and sides but leaves the ranges as they are; a failure
    // on the way is undone by the mark.
    studio_surface_write_parms(data, 2, record, &p, &code);
    if (code) return code;
    UPDATE_log_object_to_update(record);
    return 0;
  });
}

// Builds a body from a temporary parameter object that is attached to no feature. There is no undo
// mark here, so what was made for the object is taken apart by hand at the end, whether or not the
// build succeeded.
int STUDIO_SURFACE_create_preview_body(GENSURF_data_t* data, Vorn::FEATURE_RECORD* record, int* body) {
  using namespace general_surf::create;
  *body = 0;
  P* p = nullptr;
  int code = 0;
  studio_surface_write_parms(data, 1, record, &p, &code);
  if (code || !p) {
    if (p) OM_delete_object(p);
    return code;
  }
  // A raised error is reported and ends as the preview's code.
  bool built = false;
  const int raised = Vorn::Error::firewall(kSource, __LINE__, [&] {
    code = studio_surface_build_body(record, p, 1, body);
    built = true;
  });
  // Reached with no code when the build raised. The raised code is returned if no body came out; a
  // body that was already set gives kNoBody instead.
  if (!built && code == 0) code = *body ? kNoBody : (raised ? raised : kNoBody);
  // The profiles are the caller's: they leave the object before it goes.
  for (const Vorn::OM::AttributeId* a : {&P::profileAttId, &P::trajectoryAttId}) {
    for (int i = 0; i < OM_vask_array_length(p, *a); ++i) OM_set_pointer_elem(p, *a, i, nullptr);
    OM_set_array_length(p, *a, 0);
  }
  // These expressions were created for the temporary object alone. Each is detached before it is
  // deleted, so the object does not point at a deleted expression.
  for (const Vorn::OM::AttributeId* a : {&P::expsAttId, &P::tolAttId, &P::rangeAttId}) {
    for (int i = 0; i < OM_vask_array_length(p, *a); ++i) {
      auto* e = Vorn::OM::AskPointerElemAs<EXP_expression_t>(p, *a, i);
      OM_set_pointer_elem(p, *a, i, nullptr);
      if (e) EXP_delete_exp(e);
    }
  }
  // The refit object was likewise made by studio_surface_write_parms and must go before the
  // parameters that hold its pointer.
  if (OM_object_t* refit = p->do_refit) {
    OM_set_pointer(p, P::do_refitAttId, nullptr);
    MODL_refit_delete_parms(reinterpret_cast<Vorn::MODL_refit_data*>(refit));
  }
  OM_delete_object(p);
  return code;
}

}  // extern "C"
