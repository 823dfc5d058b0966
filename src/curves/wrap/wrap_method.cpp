// Registration of the wrap and unwrap family with the feature core: names,
// the cut line expression, the apply callbacks, parents and user-interface
// parents, deleted parents, post load, copy, delete, part conversion, output
// children and the consistency check.

#include <cstdio>
#include <vector>

#include "curves/wrap/wrap_internal.h"
#include "datums/datum_queries.h"
#include "curves/wrap/wrap_curves.h"
#include "docshape/section.h"
#include "document/exp.h"
#include "document/rm.h"
#include "document/update.h"
#include "featurebase/cmcp.h"
#include "featurebase/cmcp_so_ui_parents.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/references.h"
#include "foundry/error_kit.h"
#include "foundry/holders.h"
#include "foundry/referenced.h"
#include "laws/modl_law_fix_up_links.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "featurebase/profile.h"
#include "foundry/check.h"
#include "foundry/containers.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "vorn/UNWRAP_feature_parms.h"
#include "vorn/WRAP_UNWRAP_feature_parms.h"
#include "vorn/WRAP_feature_parms.h"

using Vorn::WrapFeature::IsFamilyCode;
using Vorn::WrapFeature::ObjectOf;

namespace {

using Vorn::FEATURE_RECORD;
using WrapParms = Vorn::WRAP_UNWRAP_feature_parms;

namespace W = Vorn::WrapFeature;

// Null for a record without wrap or unwrap parameters. The callbacks below test for that first,
// and nearly all then return 0 with nothing done, so a record of another kind is not an error;
// WrapCopy is the exception and answers WRAP_ERR_copy_failed.
WrapParms* WrapMethodParms(FEATURE_RECORD* record) { return W::ParmsOf(record); }

int WrapAskName(FEATURE_RECORD*, char** name) {
  if (name) *name = SM_string_copy("WRAP");
  return 0;
}

int UnwrapAskName(FEATURE_RECORD*, char** name) {
  if (name) *name = SM_string_copy("UNWRAP");
  return 0;
}

// The outputs are set to empty before the parameters are looked at, so a record without parameters
// or without an expression still gives a valid empty answer. Otherwise both arrays hold one
// element and, like the name, come from pool memory.
int WrapAskExps(FEATURE_RECORD* record, Vorn::EXP_expression*** exps, char*** names, int* count) {
  *exps = nullptr;
  *names = nullptr;
  *count = 0;
  WrapParms* p = WrapMethodParms(record);
  if (!p || !p->cut_line_angle) return 0;
  *exps = static_cast<Vorn::EXP_expression**>(SM_alloc(sizeof(Vorn::EXP_expression*)));
  *names = static_cast<char**>(SM_alloc(sizeof(char*)));
  (*exps)[0] = static_cast<Vorn::EXP_expression*>(p->cut_line_angle);
  (*names)[0] = SM_string_copy("Cut Line Angle");
  *count = 1;
  return 0;
}

int WrapAskRmChildren(FEATURE_RECORD* record, Vorn::OM::Set** children) {
  if (!children) return 0;
  // Made before the parameters are tested, so a caller that passed a null set gets one back even
  // when there is nothing to put in it.
  if (!*children) *children = OM_create_tag_set();
  WrapParms* p = WrapMethodParms(record);
  if (!p) return 0;
  const int n = OM_vask_array_length(p, WrapParms::output_curvesAttId);
  for (int i = 0; i < n; ++i) OM_insert_into_tag_set(*children, OM_ask_tag_elem(p, WrapParms::output_curvesAttId, i));
  return 0;
}

// Answers false for both kinds whatever the set holds; the trimming or claiming of a record whose
// inputs go is done in WrapProcessDeleteLinks.
int WrapDeleteWithParent(FEATURE_RECORD*, Vorn::OM::Set*, bool, bool* remove) {
  if (remove) *remove = false;
  return 0;
}

bool Holds(const std::vector<tag_t>& tags, tag_t tag) {
  for (tag_t t : tags)
    if (t == tag) return true;
  return false;
}

// Element i of output_curves, which_face and which_curve describes one output. The check tests
// that the three lists are equally long and that the named face and curve are still among the
// inputs. A suppressed record is skipped.
int WrapCheck(FEATURE_RECORD* record, Vorn::OM::OM_check_control_s* control) {
  WrapParms* p = WrapMethodParms(record);
  if (!p || SUP_is_feature_suppressed(record)) return 0;
  const int outputs = OM_vask_array_length(p, WrapParms::output_curvesAttId);
  if (outputs != OM_vask_array_length(p, WrapParms::which_faceAttId) ||
      outputs != OM_vask_array_length(p, WrapParms::which_curveAttId)) {
    OM_check_message_with_severity(control, p, WrapParms::output_curvesAttId, 1,
                                   "Feature record &%p inconsistent WRAP index lengths", static_cast<void*>(record));
    // Ends here because the loop below reads all three lists with one index: with 3 outputs and 2
    // faces, i = 2 would run past the end of which_face.
    return WRAP_ERR_check_failed;
  }
  // The same two functions supply the tags that WRAP__update_params stores, including their
  // fallback to the face collector and the curve section, so stored and current names are
  // comparable.
  const std::vector<tag_t> faces = W::InputFaceTags(p);
  const std::vector<tag_t> curves = W::InputCurveTags(p);
  int result = 0;
  for (int i = 0; i < outputs; ++i) {
    const tag_t face = OM_ask_tag_elem(p, WrapParms::which_faceAttId, i);
    const tag_t curve = OM_ask_tag_elem(p, WrapParms::which_curveAttId, i);
    if (!Holds(faces, face)) {
      OM_check_message_with_severity(control, p, WrapParms::which_faceAttId, 1,
                                     "Feature record &%p input face tag %u not found", static_cast<void*>(record),
                                     static_cast<unsigned>(face));
      // The loop goes on after a mismatch, so one run reports every output that names a lost
      // input, and the face and the curve of one output are reported separately.
      result = WRAP_ERR_check_failed;
    }
    if (!Holds(curves, curve)) {
      OM_check_message_with_severity(control, p, WrapParms::which_curveAttId, 1,
                                     "Feature record &%p input curve tag %u not found", static_cast<void*>(record),
                                     static_cast<unsigned>(curve));
      result = WRAP_ERR_check_failed;
    }
  }
  return result;
}


// The apply's catch: the family's codes end here, reported; others go on.
bool ApplyPasses(int code) { return !IsFamilyCode(code); }

// Runs one update: read the parameters into a working record, compute curves, then let
// WRAP__update_params match them with the stored outputs. The working record and the curves it
// made are cleaned up by destructors, so a raise at any stage takes the same way out as a returned
// code.
int Apply(FEATURE_RECORD* record, bool unwrap) {
  WrapParms* p = WrapMethodParms(record);
  if (!p) return 0;
  // Declared before the working record's holder and therefore destroyed after it: the holder still
  // reads the output array when it cleans up, and only then is pool memory freed back to the mark.
  struct MemoryMark {
    int mark = SM_set_mark();
    ~MemoryMark() { SM_free_to_mark(mark); }
  } memory;
  // A suppressed record computes nothing and its output lists are not touched here; only the curve
  // collector is cleaned up.
  if (SUP_is_feature_suppressed(record)) {
    p->CleanupCurveCollector();
    return 0;
  }
  // Zeroed, so that when reading the parameters raises early, output_count is 0 and the cleanup
  // loop has nothing to delete.
  WRAP_work_data_t work{};
  // What the computation made and did not hand over goes again.
  struct Work {
    WRAP_work_data_t* w;
    bool handed = false;
    // Runs after the firewall has returned, or while a code that passes it travels on. Curves not
    // handed over are logged for deletion before the working record, which holds their tags, is
    // freed.
    ~Work() {
      if (!handed)
        for (int i = 0; i < w->output_count; ++i)
          if (RM_is_entity(w->output_curves[i])) UPDATE_log_entity_to_delete(w->output_curves[i]);
      WRAP_free_work_data(w);
    }
  } held{&work};
  // ApplyPasses answers false for 1395039 through 1395058, so those codes stop at this firewall
  // and become the return value, while 1395038 or 1395059 would pass on to the caller.
  const Vorn::Error::CatchPolicy policy{ApplyPasses};
  return Vorn::Error::firewall(
      __FILE__, __LINE__,
      [&]() -> int {
        int code = 0;
        // The outcome is taken from code and not from the return value; bad or newer inputs are
        // raised inside and skip the rest of the lambda.
        WRAP__read_params(record, p, &work, &code);
        if (code != 0) return code;
        // Only a wrap without output is an error. An unwrap without output goes on to
        // WRAP__update_params, which then removes all the stored curves.
        if (unwrap) {
          WRAP__unwrap_curves(p, &work);
        } else {
          WRAP__wrap_curves(p, &work);
          if (work.output_count == 0)
            ERROR_raise(__FILE__, __LINE__, WRAP_ERR_no_output, "No output curves on wrap/unwrap create.");
        }
        code = WRAP__update_params(record, &work);
        // From a zero code on, the curves belong to the record or have given their geometry to
        // older ones, so the holder must not log them. Any other code leaves them to be deleted.
        held.handed = code == 0;
        return code;
      },
      policy);
}

// The apply and create-body callbacks of one kind (unwrap or wrap).
template <bool Unwrap>
int ApplyFeatureOf(FEATURE_RECORD* record, int, int, int, Vorn::OM::Set*) {
  return Apply(record, Unwrap);
}

// Computes for mode 2 alone and answers 0 for other modes. The body is set to 0 in either case,
// since the results are curves.
template <bool Unwrap>
int CreateBodyOf(FEATURE_RECORD* record, int mode, int* body) {
  if (body) *body = 0;
  return mode == 2 ? Apply(record, Unwrap) : 0;
}

// One entry per stored element, so position i here is also element i of wrap_faces;
// WrapProcessDeleteLinks removes elements by that index. A collector's faces are not included.
std::vector<Vorn::FACE_REFERENCE*> WrapFaces(WrapParms* p) {
  std::vector<Vorn::FACE_REFERENCE*> out;
  const int n = OM_vask_array_length(p, WrapParms::wrap_facesAttId);
  for (int i = 0; i < n; ++i)
    out.push_back(Vorn::OM::AskPointerElemAs<Vorn::FACE_REFERENCE>(p, WrapParms::wrap_facesAttId, i));
  return out;
}


// Collects what the record depends on. A face reference brings in the reference itself and the
// record that owns it, as a datum plane does with its feature. Profiles, the curve section and the
// face collector add their own dependencies through their modules.
int WrapAskParents(FEATURE_RECORD* record, int mode, Vorn::OM::Set* set) {
  WrapParms* p = WrapMethodParms(record);
  if (!p || !set) return 0;
  auto add_reference = [&](Vorn::FACE_REFERENCE* fref) {
    if (!fref) return;
    OM_insert_into_set(set, fref);
    if (FEATURE_RECORD* owner = FREF_ask_frec_of_fref(fref)) OM_insert_into_set(set, owner);
  };
  for (Vorn::FACE_REFERENCE* fref : WrapFaces(p)) add_reference(fref);
  add_reference(static_cast<Vorn::FACE_REFERENCE*>(p->tangent_face));
  if (const tag_t plane = p->tangent_datum_plane) {
    if (OM_object_t* o = TAG_ask_pointer_of_tag(plane)) OM_insert_into_set(set, o);
    if (FEATURE_RECORD* owner = DATUM_ask_frec_of_datum_entity(plane)) OM_insert_into_set(set, owner);
  }
  for (Vorn::CM_profile* profile : W::Profiles(p))
    if (profile) MODL_law_cmp_dependency(profile, mode, set);
  if (auto* section = ObjectOf<Vorn::SC_section>(p->m_curveCollector)) {
    OM_insert_into_set(set, section);
    SC_section_ask_parents(section, set);
  }
  if (auto* collector = ObjectOf<Vorn::SC_collector>(p->m_faceCollector)) {
    OM_insert_into_set(set, collector);
    SC_collector_ask_parents(collector, set);
  }
  return 0;
}

// Outputs of the face reference (which_face) leave the feature.
void DropOutputsOf(WrapParms* p, Vorn::OM::AttributeId which, tag_t tag) {
  // Goes from the last output down because DropOutput removes element i from the lists and shifts
  // the later ones. With matches at 1 and 2, going upward would drop 1, move 2 into its place and
  // step over it. The length test covers a name list shorter than the outputs.
  for (int i = OM_vask_array_length(p, WrapParms::output_curvesAttId) - 1; i >= 0; --i)
    if (i < OM_vask_array_length(p, which) && OM_ask_tag_elem(p, which, i) == tag) W::DropOutput(p, i);
}

// A null object counts as not in the set, so an empty slot or an unset tangent face does not claim
// the record.
bool InSet(Vorn::OM::Set* set, OM_object_t* o) { return o && OM_is_member_of_set(set, o->GetTag()); }

// Decides what the deletion of other objects means for this record. If all faces or all profiles
// go, or the tangent face or plane does, the record puts itself into the set. If only some go, the
// answer depends on removal: without it the record is claimed and nothing is changed, with it the
// lost inputs and their outputs are taken out and the record lives on.
int WrapProcessDeleteLinks(FEATURE_RECORD* record, bool removal, Vorn::OM::Set* deleted) {
  WrapParms* p = WrapMethodParms(record);
  if (!p || !deleted) return 0;
  // A record already in the set is going away as a whole, so trimming its inputs would be wasted
  // work.
  if (OM_is_member_of_set(deleted, record->GetTag()) && removal) return 0;
  auto claim = [&] { OM_insert_into_set(deleted, record); };

  const std::vector<Vorn::FACE_REFERENCE*> faces = WrapFaces(p);
  size_t gone = 0;
  for (Vorn::FACE_REFERENCE* fref : faces) gone += InSet(deleted, fref) ? 1 : 0;
  // With 3 faces and 3 gone the record is claimed; with 2 gone the loop below handles those two
  // singly. The test for an empty list matters because 0 of 0 would otherwise count as all gone,
  // and a record fed by a face collector has no stored faces.
  if (!faces.empty() && gone == faces.size()) {
    claim();
  } else {
    // Runs downward over the copied list, so that after element i is removed the lower indices in
    // wrap_faces still agree with the copy.
    for (int i = static_cast<int>(faces.size()) - 1; i >= 0; --i) {
      if (!InSet(deleted, faces[i])) continue;
      if (!removal) {
        claim();
        continue;
      }
      DropOutputsOf(p, WrapParms::which_faceAttId, faces[i]->GetTag());
      p->RemoveWrapFaceElems(i, 1);
    }
  }

  // There is a single tangent input and no remainder to keep, so its loss claims the record
  // whatever removal says.
  if (InSet(deleted, p->tangent_face)) claim();
  if (const tag_t plane = p->tangent_datum_plane) {
    // A datum plane can be lost in three ways: its own tag, the face reference that stands for it,
    // or the feature that made it is in the set.
    if (OM_is_member_of_set(deleted, plane) || InSet(deleted, FREF_ask_fref_of_dplane(plane)) ||
        InSet(deleted, DATUM_ask_frec_of_datum_entity(plane)))
      claim();
  }

  const std::vector<Vorn::CM_profile*> profiles = W::Profiles(p);
  size_t dependent = 0;
  for (Vorn::CM_profile* profile : profiles) dependent += MODL_law_is_cmp_dep_del(profile, 0, deleted) ? 1 : 0;
  bool removed_profile = false;
  // As with the faces, an empty list must not count as fully lost: a record fed by a curve section
  // has no profiles here.
  if (!profiles.empty() && dependent == profiles.size()) {
    claim();
  } else {
    for (int i = static_cast<int>(profiles.size()) - 1; i >= 0; --i) {
      if (!MODL_law_is_cmp_dep_del(profiles[i], 0, deleted)) continue;
      if (!removal) {
        claim();
        continue;
      }
      // The outputs are found by the profile's first curve, so that tag has to be read while the
      // profile still exists. Then its links are detached, its element leaves the list and only
      // last is it deleted, so the parameters never hold a deleted profile.
      DropOutputsOf(p, WrapParms::which_curveAttId, W::FirstCurveOf(profiles[i]));
      CMP_fix_up_links(CMP_link_detach, record, profiles[i]);
      p->RemoveInputCurvesElems(i, 1);
      CMP_delete_profile(1, record, profiles[i]);
      removed_profile = true;
    }
  }

  const bool claimed = OM_is_member_of_set(deleted, record->GetTag());
  if (auto* section = ObjectOf<Vorn::SC_section>(p->m_curveCollector)) {
    // The section handles its own lost members first and may end in the set itself, which the next
    // line passes on to the record.
    SC_section_process_delete_links(section, removal, deleted);
    if (InSet(deleted, section)) claim();
    // Membership is asked again here because the steps above may have claimed the record. The
    // curve collector is cleaned up if the record survives a removal, or if a profile was taken
    // out above.
    if ((!OM_is_member_of_set(deleted, record->GetTag()) && removal) || removed_profile) p->CleanupCurveCollector();
  }
  if (auto* collector = ObjectOf<Vorn::SC_collector>(p->m_faceCollector)) {
    SC_collector_process_delete_links(collector, removal, deleted);
    if (InSet(deleted, collector)) {
      claim();
    } else if (removal && !OM_is_member_of_set(deleted, record->GetTag())) {
      // Read after the collector has dealt with its deleted faces, so the list handed over holds
      // the faces as they stand now.
      std::vector<tag_t> current = W::InputFaceTags(p);
      p->RemoveOutputFromFace(static_cast<int>(current.size()), current.data());
    }
  }
  (void)claimed;
  return 0;
}

// Relinks the profiles after loading and gives output curves that carry no link a new link record
// to this feature. A curve that still has one is left alone, so loading does not add a second.
int WrapPostLoad(FEATURE_RECORD* record, int) {
  WrapParms* p = WrapMethodParms(record);
  if (!p) return 0;
  for (Vorn::CM_profile* profile : W::Profiles(p))
    if (profile) CMP_fix_up_links(CMP_link_relink, record, profile);
  const int n = OM_vask_array_length(p, WrapParms::output_curvesAttId);
  for (int i = 0; i < n; ++i) {
    const tag_t curve = OM_ask_tag_elem(p, WrapParms::output_curvesAttId, i);
    if (curve && RM_is_entity(curve) && es_dcurve_ask_num_links(curve) == 0)
      es_dcurve_create_link_rec(curve, record->GetTag());
  }
  return 0;
}

// Copies the parameters generically and then cleans the result. When the copy has a curve section
// its three output lists are emptied together, which keeps them equally long as WrapCheck demands.
int WrapCopy(FEATURE_RECORD* record, Vorn::CMCP_closure* closure, FEATURE_RECORD* copy) {
  // The copy has no parameters yet: the generic copy makes them from the
  // source's, its tags mapped through the closure.
  if (FMI_invoke_copy_as_class(record, Vorn::FEATURE_PARMS::ThisClassId, closure, copy) != 0)
    return WRAP_ERR_copy_failed;
  WrapParms* c = WrapMethodParms(copy);
  if (!c) return WRAP_ERR_copy_failed;
  if (c->m_curveCollector) {
    c->SetOutputCurveCount(0);
    c->SetWhichFaceCount(0);
    c->SetWhichCurveCount(0);
  }
  const std::vector<Vorn::CM_profile*> profiles = W::Profiles(c);
  // Removes null entries as well as profiles that are no longer valid, downward so the indices of
  // the copied list stay right. The element leaves the list before its profile is deleted.
  for (int i = static_cast<int>(profiles.size()) - 1; i >= 0; --i) {
    if (profiles[i] && CMP_is_valid_cm_profile(profiles[i])) continue;
    c->RemoveInputCurvesElems(i, 1);
    if (profiles[i]) CMP_delete_profile(1, copy, profiles[i]);
  }
  return 0;
}

// True if a feature record other than the given one refers to the object; the record's own
// reference does not count.
bool HeldByAnotherRecord(tag_t object, FEATURE_RECORD* record) {
  int n = 0;
  Vorn::PoolArray<OM_object_t*> users;
  OM_ask_referencing_top_objects(TAG_ask_pointer_of_tag(object), FEATURE_RECORD::ThisClassId, &n, users.out());
  for (int i = 0; i < n; ++i)
    if (users[i] != record) return true;
  return false;
}

int WrapDelete(FEATURE_RECORD* record) {
  WrapParms* p = WrapMethodParms(record);
  if (!p) return 0;
  for (int i = OM_vask_array_length(p, WrapParms::output_curvesAttId) - 1; i >= 0; --i) W::DropOutput(p, i);
  // DropOutput has already shortened these lists along with the outputs; setting them to 0 also
  // clears elements beyond the number of outputs.
  p->SetWhichFaceCount(0);
  p->SetWhichCurveCount(0);
  W::ClearInputs(record, p);
  if (const tag_t section = p->m_curveCollector) {
    // The record lets go of the section before it may be logged for deletion.
    p->SetCurveCollector(0);
    // A section another record still holds (a copy shares its source's)
    // stays.
    if (RM_is_entity(section) && !HeldByAnotherRecord(section, record)) UPDATE_log_entity_to_delete(section);
  }
  return 0;
}

int WrapPartConvert(FEATURE_RECORD* record, int) {
  WrapParms* p = WrapMethodParms(record);
  if (!p) return 0;
  return WRAP_convert_tangent_plane(record);
}

// One entry of the user-interface parents.
void AddUiParent(std::vector<CMCP_parent_select_c>& out, tag_t tag, const char* label) {
  if (!tag) return;
  CMCP_parent_select_c e;
  CMCP_init_cmcp_parent_select(&e);
  CMCP_ask_triple_of_tag(tag, &e);
  e.tag = tag;
  std::snprintf(e.label, sizeof e.label, "%s", label);
  out.push_back(e);
}

// Lists the inputs for the user interface: curves, faces, then the tangent plane. A curve section
// or face collector stands as one entry in place of the single curves or faces. Inputs whose tag
// is 0 are left out by AddUiParent.
int WrapUiParents(FEATURE_RECORD* record, CMCP_parent_select_c** parents, int* count) {
  *parents = nullptr;
  *count = 0;
  WrapParms* p = WrapMethodParms(record);
  if (!p) return 0;
  std::vector<CMCP_parent_select_c> out;
  if (p->m_curveCollector) {
    AddUiParent(out, p->m_curveCollector, "Curve");
  } else {
    for (Vorn::CM_profile* profile : W::Profiles(p)) AddUiParent(out, W::FirstCurveOf(profile), "Wrap Curve");
  }
  if (p->m_faceCollector) {
    AddUiParent(out, p->m_faceCollector, "Face");
  } else {
    for (Vorn::FACE_REFERENCE* fref : WrapFaces(p))
      if (fref) AddUiParent(out, fref->GetTag(), "Wrap Face");
  }
  CMCP_parent_select_c* list = nullptr;
  int n = 0;
  if (!out.empty()) {
    // Copied from the vector into pool memory, since the array is handed to the caller and may be
    // extended by the plane entry below.
    list = static_cast<CMCP_parent_select_c*>(SM_alloc(sizeof(CMCP_parent_select_c) * out.size()));
    for (size_t i = 0; i < out.size(); ++i) list[i] = out[i];
    n = static_cast<int>(out.size());
  }
  if (p->tangent_face) {
    std::vector<CMCP_parent_select_c> plane;
    AddUiParent(plane, p->tangent_face->GetTag(), "Plane");
    // Room for exactly one more: with 2 curves and 1 face, n is 3, the array grows to 4 and the
    // plane goes to index 3.
    list = static_cast<CMCP_parent_select_c*>(SM_realloc(list, sizeof(CMCP_parent_select_c) * (n + 1)));
    list[n++] = plane[0];
  } else if (p->tangent_datum_plane && CMCP_IsValidSoToExposeInUi(p->tangent_datum_plane)) {
    // The list and its count go in by address, so the entries already collected are extended and
    // not replaced.
    CMCP_ask_so_ui_parents(p->tangent_datum_plane, record->GetTag(), false, "Plane", false, 0, 0, &list, &n);
  }
  *parents = list;
  *count = n;
  return 0;
}

}  // namespace

extern "C" {

int WRAP__apply(FEATURE_RECORD* record) { return Apply(record, false); }

int UNWRAP__apply(FEATURE_RECORD* record) { return Apply(record, true); }

// Callbacks that are the same for wrap and unwrap are set on the common class; apply, create body
// and name are set on each subclass because they differ there. A callback that must tell the two
// apart belongs on the subclasses.
void WRAP_init_method(void) {
  const int c = WrapParms::ThisClassId;
  FMI_set_ask_parents(c, WrapAskParents);
  FMI_set_ask_exps(c, WrapAskExps);
  FMI_set_delete(c, WrapDelete);
  FMI_set_process_delete_links(c, WrapProcessDeleteLinks);
  FMI_set_apply_feature(Vorn::WRAP_feature_parms::ThisClassId, ApplyFeatureOf<false>);
  FMI_set_create_body(Vorn::WRAP_feature_parms::ThisClassId, CreateBodyOf<false>);
  FMI_set_apply_feature(Vorn::UNWRAP_feature_parms::ThisClassId, ApplyFeatureOf<true>);
  FMI_set_create_body(Vorn::UNWRAP_feature_parms::ThisClassId, CreateBodyOf<true>);
  FMI_set_post_load(c, WrapPostLoad);
  FMI_set_copy(c, WrapCopy);
  FMI_set_part_convert(c, WrapPartConvert);
  FMI_set_ui_parents(c, WrapUiParents);
  FMI_set_ask_name(Vorn::WRAP_feature_parms::ThisClassId, WrapAskName);
  FMI_set_ask_name(Vorn::UNWRAP_feature_parms::ThisClassId, UnwrapAskName);
  FMI_set_check(c, WrapCheck);
  FMI_set_ask_rm_children(c, WrapAskRmChildren);
  FMI_set_delete_with_parent(c, WrapDeleteWithParent);
  FMA_set_without_kv_tag(c, true);
  FMA_set_update_on_wb_delete(c, false);
  FMA_set_can_be_suppressed(c, true);
  FMA_set_can_be_reordered(c, true);
  FMA_set_can_be_inquired(c, true);
  FMA_set_can_be_moved(c, false);
  FMA_set_use_new_recreate(c, true);
  // Goes together with the suppressed branch in Apply, which cleans up the curve collector and
  // returns before anything is computed.
  FMA_set_apply_when_suppressed(c, true);
  FMA_set_can_remove_unused_refs(c, false);
}

}  // extern "C"
