// The quilt feature: creation, reading back and rewriting of its driver,
// targets and tolerances, and the sheet it makes on update.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "curves/offset/varoff.h"
#include "browsetree/partnav.h"
#include "docutil/px.h"
#include "docutil/sheet_trim.h"
#include "document/es.h"
#include "document/exp.h"
#include "document/part.h"
#include "document/update.h"
#include "featurebase/bref.h"
#include "featurebase/cmerr.h"
#include "featurebase/edge_labels.h"
#include "featurebase/face_labels.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "featurebase/profile.h"
#include "featurebase/profile_update.h"
#include "featurebase/references.h"
#include "foundry/callback.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/referenced.h"
#include "laws/modl_law_fix_up_links.h"
#include "laws/modl_law_rd_ini.h"
#include "ledger/ki.h"
#include "ledger/undo.h"
#include "numerics/scale.h"
#include "reckon/curve.h"
#include "reckon/law_fit.h"
#include "reckon/nside.h"
#include "sheets/shaping/overcrown_methods.h"
#include "sheets/shaping/quilt.h"
#include "surfaces/freeform/skin.h"
#include "vorn/QUILT_feature_parms.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

// Makes a sheet from a driver, which is either two sets of curve profiles or one face, together
// with target faces and five tolerances. QUILT_create_frec stores these inputs in the parameter
// object and applies the feature; CreateBody later reads them back from there, so an update needs
// nothing from the original caller. The tolerances reached travel through the callback reason held
// here: CreateBody calls its list and the creating function listens. QUILT_init_method sets the
// reason and registers the handlers, so it must run first.
int QUILT_ret_tol_achieved_reason = 0;

namespace quilt_feature {
namespace {

using P = Vorn::QUILT_feature_parms;
constexpr const char* kSource = "quilt_feature.cpp";
// The order is shared by the stored tolerance array, the text arrays of create and update and the
// values passed to the surface routine. A change here has to be made in all of them.
const char* const kTolNames[5] = {"Inside Distance Tolerance", "Inside Angle Tolerance", "Edge Distance Tolerance",
                                  "Edge Angle Tolerance", "Projection Limit"};

// The cast drops const because FREC_ask_parms takes a plain pointer. A null answer means there is
// no record or it holds other parameters, and callers test for it.
P* ParmsOf(const Vorn::FEATURE_RECORD* frec) {
  return frec ? Vorn::OM::ObjectAs<P>(FREC_ask_parms(const_cast<Vorn::FEATURE_RECORD*>(frec))) : nullptr;
}

// Goes from the document tag to the kernel face and then to its reference, giving null when either
// of the first two is 0.
Vorn::FACE_REFERENCE* FrefOf(tag_t face) {
  const tag_t kernel = face ? ES_solid_ask_kernvex_tag(face) : 0;
  return kernel ? FREF_ask_fref_of_face(static_cast<int>(kernel)) : nullptr;
}

// The reverse of FrefOf: the reference is resolved on its top target, and 0 comes back for a null
// reference, a missing target or a face that is not found.
int KernelFaceOf(Vorn::FACE_REFERENCE* fref) {
  int target = 0, face = 0;
  if (!fref) return 0;
  FREF_ask_top_target_of_fref(fref, &target);
  if (target) FREF_ask_face_of_fref_1(fref, 1, target, &face);
  return face;
}

// Null elements are left out, so the result can be shorter than the stored array and its positions
// need not match the stored ones.
std::vector<Vorn::CM_profile*> Profiles(const P* p, const Vorn::OM::AttributeId& a) {
  std::vector<Vorn::CM_profile*> out;
  for (int i = 0; i < OM_vask_array_length(p, a); ++i)
    if (auto* c = Vorn::OM::AskPointerElemAs<Vorn::CM_profile>(p, a, i)) out.push_back(c);
  return out;
}

std::vector<Vorn::FACE_REFERENCE*> Refs(const P* p, const Vorn::OM::AttributeId& a) {
  std::vector<Vorn::FACE_REFERENCE*> out;
  for (int i = 0; i < OM_vask_array_length(p, a); ++i)
    if (auto* f = Vorn::OM::AskPointerElemAs<Vorn::FACE_REFERENCE>(p, a, i)) out.push_back(f);
  return out;
}

// Unlinks and deletes the primary and cross profiles and clears the driver face.
void ClearDriver(Vorn::FEATURE_RECORD* frec, P* p) {
  for (const Vorn::OM::AttributeId* a : {&P::primary_curvesAttId, &P::cross_curvesAttId}) {
    std::vector<Vorn::CM_profile*> profiles = Profiles(p, *a);
    // The list was collected beforehand, so the array can be emptied first and the parameters do
    // not point at profiles that are being deleted.
    OM_set_array_length(p, *a, 0);
    for (Vorn::CM_profile* c : profiles) {
      // Links are detached while the profile still exists.
      CMP_fix_up_links(CMP_link_detach, frec, c);
      CMP_delete_profile(1, frec, c);
    }
  }
  // The face reference is just let go, not deleted, because it belongs to the face's side and not
  // to this feature.
  OM_set_pointer(p, P::driver_frefAttId, nullptr);
}

// One profile per string of the selection.
void StoreProfiles(Vorn::FEATURE_RECORD* frec, P* p, const Vorn::OM::AttributeId& a, const CMP_profile_s* selection) {
  // A null selection counts as no strings and leaves an empty array.
  const int n = selection ? selection->num_strings : 0;
  OM_set_array_length(p, a, n);
  // Strings count from 1 and array elements from 0, so string 1 goes to element 0.
  for (int k = 1; k <= n; ++k) {
    Vorn::CM_profile* c = CMP_set_cm_from_cmp(selection, 0, 0, nullptr, 0.01 * srfc1[0], k);
    OM_set_pointer_elem(p, a, k - 1, c);
    if (c) CMP_fix_up_links(CMP_link_attach, frec, c);
  }
}

// The driver: a face reference, or profiles of the two selections. Answers
// 670047 for a face driver without a face.
int StoreDriver(Vorn::FEATURE_RECORD* frec, P* p, int driver_type, tag_t driver_face, const CMP_profile_s* primary,
                const CMP_profile_s* cross) {
  // A nonzero type means a face driver. The other kind of driver is not cleared here, so an
  // existing feature has to go through ClearDriver first.
  if (driver_type != 0) {
    Vorn::FACE_REFERENCE* f = FrefOf(driver_face);
    if (!f) return QUILT_ERR_no_driver_face;
    OM_set_pointer(p, P::driver_frefAttId, f);
    return 0;
  }
  StoreProfiles(frec, p, P::primary_curvesAttId, primary);
  StoreProfiles(frec, p, P::cross_curvesAttId, cross);
  return 0;
}

// References are resolved for the whole list before the array is touched, so one bad target leaves
// the stored targets as they were.
int StoreTargets(P* p, int n, const tag_t* targets) {
  std::vector<Vorn::FACE_REFERENCE*> refs;
  for (int i = 0; i < n; ++i) {
    Vorn::FACE_REFERENCE* f = FrefOf(targets[i]);
    if (!f) return QUILT_ERR_failed;
    refs.push_back(f);
  }
  // An empty list changes nothing; it does not clear the stored targets.
  if (refs.empty()) return 0;
  OM_set_array_length(p, P::target_frefAttId, static_cast<int>(refs.size()));
  for (size_t i = 0; i < refs.size(); ++i) OM_set_pointer_elem(p, P::target_frefAttId, static_cast<int>(i), refs[i]);
  return 0;
}

// The client pointer is the caller's result array, given when the copier was added, and call is
// CreateBody's achieved array. Both hold three ints.
void CopyAchieved(void* client, void* call) {
  if (client && call) std::memcpy(client, call, 3 * sizeof(int));
}

// The profile's curves joined into one evaluator curve; null when it has none.
OZ_CURVE_struct_s* CurveOf(Vorn::FEATURE_RECORD* frec, Vorn::CM_profile* profile) {
  PROFILE_CURVES curves{};
  int error = 0;
  SKIN_assign_skin_profile(frec, profile, &curves, &error);
  OZ_CURVE_struct_s* out = nullptr;
  if (!error && curves.num_curves > 0) out = convert_profile_2_cv(&curves, 0.01 * srfc1[0], &error);
  // The profile curves are freed whether or not the conversion worked, since the joined curve is
  // what goes on.
  PROFILE_CURVES_free(&curves);
  // The conversion can report an error and still hand back a curve, which is freed so that callers
  // get either a good curve or null.
  if (error && out) {
    evcrvf(out);
    out = nullptr;
  }
  return out;
}

// Called for a nonzero status, or a status of 0 is handled before it. A code without a case, such
// as 3, becomes the general failure.
int MapStatus(int status) {
  switch (status) {
    case 1: return QUILT_ERR_no_driver;
    case 2: return QUILT_ERR_no_target_hit;
    case 4: return QUILT_ERR_no_surface;
    default: return QUILT_ERR_failed;
  }
}

// Rebuilds the inputs from the parameters, makes the sheet and sets it as the tool body. A failure
// in the surface routine leaves both the tool body and the output at 0.
int CreateBody(Vorn::FEATURE_RECORD* frec, int mode, int* body) {
  *body = 0;
  if (SUP_is_feature_suppressed(frec) && !SUP_is_edu_suppressed_frec(frec)) return 0;
  P* p = ParmsOf(frec);
  if (!p) return QUILT_ERR_failed;
  const int projection_type = p->projection_type, driver_type = p->driver_type;
  // Points are shown in mode 1 alone, even when the option is stored as on.
  const bool show = mode == 1 && p->show_points, overlap = p->overlap_checking;
  // These records hold the evaluator curves, and the raw pointers collected further down are taken
  // from them, so they must live until the surface routine returns.
  std::vector<Vorn::CurveRecord> primaries, crosses;
  // The first curve that fails stops both loops, but the return waits until the targets and
  // tolerances have been looked at, so a lost target is reported first.
  bool curve_error = false;
  for (Vorn::CM_profile* c : Profiles(p, P::primary_curvesAttId)) {
    if (curve_error) break;
    OZ_CURVE_struct_s* curve = CurveOf(frec, c);
    if (!curve) curve_error = true;
    else primaries.emplace_back(curve);
  }
  for (Vorn::CM_profile* c : Profiles(p, P::cross_curvesAttId)) {
    if (curve_error) break;
    OZ_CURVE_struct_s* curve = CurveOf(frec, c);
    if (!curve) curve_error = true;
    else crosses.emplace_back(curve);
  }
  // Primary curves take precedence: with one or more of them the driver face is passed as 0,
  // whatever reference is stored.
  const int driver_face = primaries.empty() ? KernelFaceOf(Vorn::OM::AskPointerAs<Vorn::FACE_REFERENCE>(p, P::driver_frefAttId)) : 0;
  std::vector<int> targets;
  for (Vorn::FACE_REFERENCE* f : Refs(p, P::target_frefAttId)) {
    const int face = KernelFaceOf(f);
    logical alive = false;
    // A reference can still name a face that is no longer in the kernel, so each face is tested.
    // One lost target fails the update, and no sheet is made on the remaining ones.
    if (!face || VX_ENTITY_is(face, &alive) != 0 || !alive) return QUILT_ERR_failed;
    targets.push_back(face);
  }
  double tols[5] = {0, 0, 0, 0, 0};
  // A missing expression leaves its tolerance at 0, and the verification that follows decides
  // whether that is acceptable.
  for (int i = 0; i < 5 && i < OM_vask_array_length(p, P::tolsAttId); ++i)
    if (auto* e = Vorn::OM::AskPointerElemAs<Vorn::EXP_expression>(p, P::tolsAttId, i)) tols[i] = EXP_ask_value_of_exp(e);
  int valid = 0;
  QUILT_verify_tolerances(tols, &valid);
  if (valid != 0 || curve_error) return QUILT_ERR_tolerances;
  std::vector<OZ_CURVE_struct_s*> raw_p, raw_c;
  for (auto& c : primaries) raw_p.push_back(c.get());
  for (auto& c : crosses) raw_c.push_back(c.get());
  int achieved[3] = {1, 1, 1}, status = 0, made = 0;
  BSRF_reparam_face(projection_type, driver_type, show, overlap, static_cast<int>(raw_p.size()), raw_p.data(),
                    static_cast<int>(raw_c.size()), raw_c.data(), driver_face, p->projection_vector,
                    static_cast<int>(targets.size()), targets.data(), tols, &made, achieved, &status);
  int code = 0;
  // A status of 0 is not enough, as the routine can end without a body; that case is answered with
  // the general failure.
  if (status == 0 && made) {
    strip_wb_body(made);
    int n = 0;
    Vorn::KernelArray<int> faces;
    VX_BODY_ask_faces(made, &n, faces.out());
    // The faces share one label that names this feature, and it is set before the body as a whole
    // is labelled.
    const FREF_face_label_s_t label{frec, 1, 0};
    for (int i = 0; i < n; ++i) FREF_set_face_label_of_face(faces.get()[i], &label);
    VAROFF_label_body(made, frec, mode, 0);
    // Passes the three results to whoever is listening. During creation that is CopyAchieved.
    CALLBACK_call_list(QUILT_ret_tol_achieved_reason, achieved);
  } else {
    code = status == 0 ? QUILT_ERR_failed : MapStatus(status);
    // A body that comes with an error is scratch and is deleted; zeroing the tag keeps it from
    // being set as the tool body.
    if (made) Vorn::DeleteScratchEntity(made);
    made = 0;
  }
  FREC_set_tool_body(frec, made);
  *body = made;
  return code;
}

int AskName(Vorn::FEATURE_RECORD*, char** name) {
  *name = SM_string_copy("QUILT");
  return 0;
}

// Collects the face references with the features that own them, and adds what the curve profiles
// depend on.
int AskParents(Vorn::FEATURE_RECORD* frec, int, Vorn::OM::Set* parents) {
  P* p = ParmsOf(frec);
  if (!p || !parents) return 0;
  std::vector<Vorn::FACE_REFERENCE*> refs = Refs(p, P::target_frefAttId);
  // The driver face is treated like one more target here, since both are plain face references.
  if (auto* d = Vorn::OM::AskPointerAs<Vorn::FACE_REFERENCE>(p, P::driver_frefAttId)) refs.push_back(d);
  for (Vorn::FACE_REFERENCE* f : refs) {
    OM_insert_into_set(parents, f);
    if (Vorn::FEATURE_RECORD* owner = FREF_ask_frec_of_fref(f)) OM_insert_into_set(parents, owner);
  }
  for (const Vorn::OM::AttributeId* a : {&P::primary_curvesAttId, &P::cross_curvesAttId})
    for (Vorn::CM_profile* c : Profiles(p, *a)) MODL_law_cmp_dependency(c, 0, parents);
  return 0;
}

// A feature read from a file takes its profiles' links up again.
int PostLoad(Vorn::FEATURE_RECORD* frec, int) {
  P* p = ParmsOf(frec);
  if (!p) return 0;
  for (const Vorn::OM::AttributeId* a : {&P::primary_curvesAttId, &P::cross_curvesAttId})
    for (Vorn::CM_profile* c : Profiles(p, *a)) CMP_fix_up_links(CMP_link_relink, frec, c);
  return 0;
}

// ClearDriver removes the profiles together with their links; here the tolerance list is emptied
// after it.
int Delete(Vorn::FEATURE_RECORD* frec) {
  P* p = ParmsOf(frec);
  if (!p) return 0;
  ClearDriver(frec, p);
  OM_set_array_length(p, P::tolsAttId, 0);
  return 0;
}

// Decides whether the feature outlives the deletion of some of its inputs. With act true it drops
// the lost ones and carries on where enough remain; with act false it changes no parameters and
// joins the deleted set when an input is lost.
int DeleteLinks(Vorn::FEATURE_RECORD* frec, bool act, Vorn::OM::Set* deleted) {
  P* p = ParmsOf(frec);
  if (!p || !deleted || OM_is_member_of_set(deleted, frec->GetTag())) return 0;
  auto in = [&](OM_object_t* o) { return o && OM_is_member_of_set(deleted, OM_ask_object_tag(o)); };
  // There is one driver face and nothing can stand in for it, so losing it takes the feature
  // along.
  if (in(Vorn::OM::AskPointerAs<Vorn::FACE_REFERENCE>(p, P::driver_frefAttId))) {
    OM_insert_into_set(deleted, frec);
    return 0;
  }
  std::vector<Vorn::FACE_REFERENCE*> targets = Refs(p, P::target_frefAttId), kept;
  for (Vorn::FACE_REFERENCE* f : targets)
    if (!in(f)) kept.push_back(f);
  // Losing the last target deletes the feature. The second test keeps a feature that had no
  // targets to begin with from being taken for such a loss.
  if (kept.empty() && !targets.empty()) {
    OM_insert_into_set(deleted, frec);
    return 0;
  }
  if (kept.size() != targets.size()) {
    if (!act) {
      OM_insert_into_set(deleted, frec);
      return 0;
    }
    // The kept references are packed to the front, so the stored array has no gaps: with targets
    // A, B, C and B deleted it becomes A, C.
    OM_set_array_length(p, P::target_frefAttId, static_cast<int>(kept.size()));
    for (size_t i = 0; i < kept.size(); ++i) OM_set_pointer_elem(p, P::target_frefAttId, static_cast<int>(i), kept[i]);
  }
  // Without primary curves the driver is a face, which was dealt with above.
  if (Profiles(p, P::primary_curvesAttId).empty()) return 0;
  for (const Vorn::OM::AttributeId* a : {&P::primary_curvesAttId, &P::cross_curvesAttId}) {
    std::vector<Vorn::CM_profile*> all = Profiles(p, *a), free;
    for (Vorn::CM_profile* c : all)
      if (!MODL_law_is_cmp_dep_del(c, 0, deleted)) free.push_back(c);
    // Each direction must keep at least two profiles: three with one lost leaves two and the
    // feature stays, while two with one lost leaves one and the feature goes.
    if (free.size() < 2) {
      OM_insert_into_set(deleted, frec);
      return 0;
    }
    if (free.size() == all.size()) continue;
    if (!act) {
      OM_insert_into_set(deleted, frec);
      return 0;
    }
    // The array is rewritten before the lost profiles are deleted, in the same order as in
    // ClearDriver, so it holds no pointer to a deleted profile.
    OM_set_array_length(p, *a, static_cast<int>(free.size()));
    for (size_t i = 0; i < free.size(); ++i) OM_set_pointer_elem(p, *a, static_cast<int>(i), free[i]);
    for (Vorn::CM_profile* c : all)
      if (std::find(free.begin(), free.end(), c) == free.end()) {
        CMP_fix_up_links(CMP_link_detach, frec, c);
        CMP_delete_profile(1, frec, c);
      }
  }
  return 0;
}

int AskExps(Vorn::FEATURE_RECORD* frec, Vorn::EXP_expression*** exps, char*** names, int* count) {
  *exps = nullptr;
  *names = nullptr;
  *count = 0;
  P* p = ParmsOf(frec);
  // Capped at 5 because kTolNames has five entries and is read with the same index.
  const int n = p ? std::min(5, OM_vask_array_length(p, P::tolsAttId)) : 0;
  if (n == 0) return 0;
  *exps = static_cast<Vorn::EXP_expression**>(SM_alloc(sizeof(Vorn::EXP_expression*) * static_cast<size_t>(n)));
  *names = static_cast<char**>(SM_alloc(sizeof(char*) * static_cast<size_t>(n)));
  for (int i = 0; i < n; ++i) {
    (*exps)[i] = Vorn::OM::AskPointerElemAs<Vorn::EXP_expression>(p, P::tolsAttId, i);
    (*names)[i] = static_cast<char*>(SM_alloc(1024));
    // Each name gets a buffer of its own, so the caller frees the strings one by one and then the
    // two arrays.
    std::snprintf((*names)[i], 1024, "%s", kTolNames[i]);
  }
  *count = n;
  return 0;
}

}  // namespace
}  // namespace quilt_feature

// Builds the feature inside an undo mark, so an error at any step takes back the partly made
// feature. The output record is set after success and is null otherwise, and limit may be
// overwritten.
int QUILT_create_frec(int projection_type, double projection_vector[3], int driver_type, int show_points,
                      int overlap_checking, CMP_profile_s* primary, CMP_profile_s* cross, tag_t driver_face,
                      int num_targets, tag_t targets[], Vorn::UString& limit, const Vorn::UString& inside_distance,
                      const Vorn::UString& inside_angle, const Vorn::UString& edge_distance,
                      const Vorn::UString& edge_angle, int tol_achieved[3], Vorn::FEATURE_RECORD** frec) {
  using namespace quilt_feature;
  *frec = nullptr;
  const char* const name = "QUILT_create_frec";
  int error = 0;
  UNDO_WB_mark_t mark = UNDO_WB_set_mark(1, name, &error);
  if (error) {
    ERROR_note(kSource, __LINE__, "Failed to set mark = code %d", error);
    return error;
  }
  // Kept outside the guarded block so that the code after it can still remove the copier when an
  // error cuts the block short.
  CALLBACK_registered_fn_t* copier = nullptr;
  Vorn::FEATURE_RECORD* made = nullptr;
  // Returned codes and raised errors both come out as one code, which decides between undoing and
  // keeping.
  const int code = Vorn::Error::firewall(kSource, __LINE__, [&]() -> int {
    if (const int c = CM_create_frec(P::ThisClassId, &made)) return c;
    FREC_set_type(made, "QUILT");
    OM_set_short(made, Vorn::FEATURE_RECORD::creationAttId, 1);
    P* p = ParmsOf(made);
    OM_set_int(p, P::projection_typeAttId, projection_type);
    for (int i = 0; i < 3; ++i) OM_set_real_elem(p, P::projection_vectorAttId, i, projection_vector[i]);
    OM_set_int(p, P::driver_typeAttId, driver_type);
    OM_set_logical(p, P::show_pointsAttId, show_points != 0);
    OM_set_logical(p, P::overlap_checkingAttId, overlap_checking != 0);
    // The driver type decides which of the face and curve arguments is read; the other is ignored.
    if (const int c = StoreDriver(made, p, driver_type, driver_face, primary, cross)) return c;
    if (const int c = StoreTargets(p, num_targets, targets)) return c;
    // The limit is kept when the projection type is nonzero and the driver type is not 2;
    // otherwise it becomes 0, and the caller's string changes too. Projection type 1 with driver
    // type 2 gives 0, with driver type 1 it keeps the text. This comes before the texts are
    // collected because they point into the string.
    if (!(projection_type != 0 && driver_type != 2)) limit = Vorn::UString(EXP_format_value(0.0));
    const char* texts[5] = {inside_distance.c_str(), inside_angle.c_str(), edge_distance.c_str(), edge_angle.c_str(),
                            limit.c_str()};
    OM_set_array_length(p, P::tolsAttId, 5);
    for (int i = 0; i < 5; ++i) {
      EXP_expression_t* e = nullptr;
      // The expressions are created in the work part, one for each tolerance, and a text that is
      // refused ends the creation.
      if (const int c = EXP_create_const(CONTEXT_ask_work_part(), texts[i], &e)) return c;
      OM_set_pointer_elem(p, P::tolsAttId, i, e);
    }
    // The first update reports what it achieved; here the sheet is made
    // when the feature is applied, so the copier stays for both steps.
    copier = CALLBACK_add_function(QUILT_ret_tol_achieved_reason, CopyAchieved, tol_achieved);
    const int included = CM_include_frec(made, true);
    // The feature is applied only once it has been included; if including fails, its code is
    // passed on.
    const int applied = included ? included : CM_apply_frec(made, true);
    CALLBACK_remove_function(copier);
    copier = nullptr;
    return applied;
  });
  // Still set if applying raised an error. Left in place, it would write into the caller's array
  // on a later update, when that array may be gone.
  if (copier) CALLBACK_remove_function(copier);
  if (code != 0) {
    UNDO_WB_undo_to_mark(mark, name);
    UNDO_WB_delete_mark(mark, name);
    return code;
  }
  UNDO_WB_delete_mark(mark, name);
  // Runs after the mark is gone, so the update is outside what a failed creation would undo.
  UPDATE_do_update_no_message();
  *frec = made;
  return 0;
}

// Reads the inputs back for editing, refreshing the curve profiles on the way. An error from the
// profiles is returned last, so the tolerances, targets and vector are filled in even then, and
// the caller has arrays to free in that case too.
int QUILT_read_frec(Vorn::FEATURE_RECORD* frec, int* projection_type, double projection_vector[3], int* driver_type,
                    int* overlap_checking, CMP_STRING_s** primary, CMP_STRING_s** cross, tag_t* driver_face,
                    int* num_targets, tag_t** targets, int* num_tols, Vorn::EXP_expression*** tols) {
  using namespace quilt_feature;
  P* p = ParmsOf(frec);
  *primary = *cross = nullptr;
  *driver_face = 0;
  *num_targets = *num_tols = 0;
  *targets = nullptr;
  *tols = nullptr;
  if (!p) return QUILT_ERR_failed;
  *projection_type = p->projection_type;
  *driver_type = p->driver_type;
  *overlap_checking = p->overlap_checking;
  const int nt = OM_vask_array_length(p, P::tolsAttId);
  if (nt > 0) {
    *tols = static_cast<Vorn::EXP_expression**>(SM_alloc(sizeof(Vorn::EXP_expression*) * static_cast<size_t>(nt)));
    for (int i = 0; i < nt; ++i) (*tols)[i] = Vorn::OM::AskPointerElemAs<Vorn::EXP_expression>(p, P::tolsAttId, i);
    *num_tols = nt;
  }
  // The inside distance tolerance, stored first, serves for the profiles as well. A value of 0.1
  // gives {0.1, 0, 0.1, 0.1}; a missing expression gives zeros.
  const double d = nt > 0 && (*tols)[0] ? EXP_ask_value_of_exp((*tols)[0]) : 0.0;
  const double tolerance[4] = {d, 0, d, d};
  int error = 0;
  // Brings the profiles of one direction up to date and then turns them into strings. The first
  // profile that fails ends the work before the output is allocated, so the output stays null.
  auto refresh = [&](const Vorn::OM::AttributeId& a, CMP_STRING_s** out) {
    std::vector<Vorn::CM_profile*> profiles = Profiles(p, a);
    for (Vorn::CM_profile* c : profiles) {
      int added = 0, removed = 0, e = 0;
      // The update fills two temporary lists that are not looked at here; both are deleted before
      // its result is examined.
      KI_crlist(10001, &added);
      KI_crlist(10001, &removed);
      if (CMP_update_frec_profile(true, 0, frec, c, 0, tolerance, 4, added, removed, &e) != 0) e = QUILT_ERR_profile;
      KI_delist(added);
      KI_delist(removed);
      if (!e) {
        PROFILE_CURVES curves{};
        CMP_assign_skin_profile(frec, c, 2, tolerance, &curves, &e);
        // A profile whose curves are all gone counts as an error, even when the update itself
        // reported none.
        if (curves.num_curves == 0) e = QUILT_ERR_profile;
        PROFILE_CURVES_free(&curves);
      }
      if (e) return e;
    }
    if (profiles.empty()) return 0;
    *out = static_cast<CMP_STRING_s*>(SM_alloc_persistent(sizeof(CMP_STRING_s) * profiles.size()));
    // Cleared first so that the strings start from zeros and not from whatever the new memory
    // held.
    std::memset(*out, 0, sizeof(CMP_STRING_s) * profiles.size());
    for (size_t i = 0; i < profiles.size(); ++i) CMP_set_string_from_cm(*out + i, profiles[i], 1);
    return 0;
  };
  // Curves go before a face, in the same way as CreateBody picks its driver.
  if (!Profiles(p, P::primary_curvesAttId).empty()) {
    error = refresh(P::primary_curvesAttId, primary);
    // The cross curves are skipped once the primary ones have failed, which keeps the first error.
    if (!error) error = refresh(P::cross_curvesAttId, cross);
  } else if (int face = KernelFaceOf(Vorn::OM::AskPointerAs<Vorn::FACE_REFERENCE>(p, P::driver_frefAttId))) {
    *driver_face = pxlook(face);
  }
  std::vector<tag_t> found;
  // Targets that no longer resolve to a face, or have no document tag, are left out, so the count
  // can be below the stored number.
  for (Vorn::FACE_REFERENCE* f : Refs(p, P::target_frefAttId))
    if (int face = KernelFaceOf(f))
      if (tag_t t = pxlook(face)) found.push_back(t);
  if (!found.empty()) {
    *targets = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * found.size()));
    std::memcpy(*targets, found.data(), sizeof(tag_t) * found.size());
    *num_targets = static_cast<int>(found.size());
  }
  for (int i = 0; i < 3; ++i) projection_vector[i] = p->projection_vector[i];
  return error;
}

// Rewrites the inputs of an existing feature. It runs no update itself, so the sheet changes when
// the feature is next updated.
int QUILT_update_frec(Vorn::FEATURE_RECORD* frec, int projection_type, double projection_vector[3], int driver_type,
                      int overlap_checking, CMP_profile_s* primary, CMP_profile_s* cross, tag_t driver_face,
                      int num_targets, tag_t targets[], Vorn::UString& limit, const Vorn::UString& inside_distance,
                      const Vorn::UString& inside_angle, const Vorn::UString& edge_distance,
                      const Vorn::UString& edge_angle) {
  using namespace quilt_feature;
  P* p = ParmsOf(frec);
  if (!p) return QUILT_ERR_failed;
  // A face driver needs its face before the old driver goes.
  if (driver_type != 0 && !FrefOf(driver_face)) return QUILT_ERR_no_driver_face;
  ClearDriver(frec, p);
  if (projection_type == 0) {
    limit = Vorn::UString(EXP_format_value(0.0));
    for (int i = 0; i < 3; ++i) OM_set_real_elem(p, P::projection_vectorAttId, i, projection_vector[i]);
  }
  OM_set_int(p, P::projection_typeAttId, projection_type);
  OM_set_int(p, P::driver_typeAttId, driver_type);
  OM_set_logical(p, P::overlap_checkingAttId, overlap_checking != 0);
  // Depends on ClearDriver having emptied the old driver, as storing a face does not remove curve
  // profiles and CreateBody would prefer those.
  if (const int c = StoreDriver(frec, p, driver_type, driver_face, primary, cross)) return c;
  if (const int c = StoreTargets(p, num_targets, targets)) return c;
  const char* texts[5] = {inside_distance.c_str(), inside_angle.c_str(), edge_distance.c_str(), edge_angle.c_str(),
                          limit.c_str()};
  int result = 0;
  // The existing expressions are edited in place and not replaced, so whatever refers to them
  // stays linked. Missing ones are passed over.
  for (int i = 0; i < 5 && i < OM_vask_array_length(p, P::tolsAttId); ++i)
    if (auto* e = Vorn::OM::AskPointerElemAs<Vorn::EXP_expression>(p, P::tolsAttId, i))
      result = EXP_edit_exp(CONTEXT_ask_work_part(), e, texts[i]);
  return result;
}

// The 0 given for a record of another feature is also the type of a curve driver;
// QUILT_is_a_quilt_frec tells the two apart.
int QUILT_ask_driver_method(Vorn::FEATURE_RECORD* frec) {
  using namespace quilt_feature;
  P* p = ParmsOf(frec);
  return p ? p->driver_type : 0;
}

int QUILT_ask_projection_method(Vorn::FEATURE_RECORD* frec) {
  using namespace quilt_feature;
  P* p = ParmsOf(frec);
  return p ? p->projection_type : 0;
}

// Compares the body that owns the face with the body of the feature's reference. A face without a
// kernel face or body, or a feature without a body reference, gives false.
bool QUILT_is_a_quilt_face(Vorn::FEATURE_RECORD* frec, tag_t face) {
  const int kernel = es7010_no_occ(face);
  int body = 0;
  if (!kernel || VX_FACE_ask_body(kernel, &body) != 0 || !body) return false;
  Vorn::BREF* bref = frec ? BREF_ask_bref_of_frec(frec) : nullptr;
  return bref && BREF_ask_kvtag_of_bref(bref) == body;
}

int QUILT_is_a_quilt_frec(const Vorn::FEATURE_RECORD* frec) { using namespace quilt_feature; return ParmsOf(frec) ? 1 : 0; }

void QUILT_init_method(void) {
  using namespace quilt_feature;
  // The reason number exists from here on; creation adds its copier under it and CreateBody calls
  // its list.
  QUILT_ret_tol_achieved_reason = CALLBACK_add_reason("QUILT: return tol achieved");
  const int c = P::ThisClassId;
  FMI_set_create_body(c, CreateBody);
  // Shared with global shaping: applying clears the tool body, and CreateBody sets it.
  FMI_set_apply_feature(c, overcrown_methods_callback);
  FMI_set_ask_name(c, AskName);
  FMI_set_ask_parents(c, AskParents);
  FMI_set_process_delete_links(c, DeleteLinks);
  FMI_set_delete(c, Delete);
  FMI_set_ask_exps(c, AskExps);
  FMI_set_post_load(c, PostLoad);
  FMA_set_can_be_moved(c, false);
  FMA_set_can_be_converted(c, true);
  FMA_set_use_new_recreate(c, true);
  FMA_set_can_be_instanced(c, true);
}

namespace Vorn {

char* QUILT_feature_parms::ask_name_prefix() { return SM_string_copy_persistent("Quilt"); }

// False means just that the pointer was null. A feature without the expression answers true with
// 0.0, so the result does not show that a tolerance exists.
bool QUILT_feature_parms::ask_distance_tolerance_if_exists(double* tolerance) {
  if (!tolerance) return false;
  auto* e = OM::AskPointerElemAs<EXP_expression>(this, tolsAttId, 0);
  *tolerance = e ? EXP_ask_value_of_exp(e) : 0.0;
  return true;
}

// Edits the inside distance, the first stored tolerance, and answers true even when there is no
// expression to edit.
bool QUILT_feature_parms::update_distance_tolerance(double tolerance) {
  if (auto* e = OM::AskPointerElemAs<EXP_expression>(this, tolsAttId, 0))
    EXP_edit_exp(CONTEXT_ask_work_part(), e, EXP_format_value(tolerance));
  return true;
}

void QUILT_feature_parms::implement_get_navigator_substructure(OM::Object* node) {
  using namespace quilt_feature;
  if (!node) return;
  // The parameter object belongs to its feature record, which is needed to ask for the inputs of a
  // profile.
  FEATURE_RECORD* frec = OM::ObjectAs<FEATURE_RECORD>(OM_ask_owner(this));
  auto folder = [&](const char* label, const char* key, const std::vector<OM::Object*>& objects) {
    // An empty group gets no folder.
    if (objects.empty()) return;
    if (PARTNAV_folder_t f = PARTNAV_create_folder(node, 0, label, key))
      PARTNAV_add_objects_to_folder(node, f, static_cast<int>(objects.size()), const_cast<OM::Object**>(objects.data()));
  };
  const struct {
    const OM::AttributeId* a;
    const char* name;
    const char* key;
  } kinds[2] = {{&primary_curvesAttId, "Primary Curve", "select_primary_curves_lc"},
                {&cross_curvesAttId, "Cross Curve", "select_cross_curves_lc"}};
  for (const auto& k : kinds) {
    std::vector<CM_profile*> profiles = Profiles(this, *k.a);
    for (size_t i = 0; i < profiles.size(); ++i) {
      int n = 0;
      PoolArray<tag_t> tags;
      CMP_ask_profile_inputs(profiles[i], frec, &n, tags.out());
      std::vector<OM::Object*> objects;
      for (int j = 0; j < n; ++j)
        if (OM::Object* o = TAG_ask_pointer_of_tag(tags.get()[j])) objects.push_back(o);
      char label[64];
      // Folders are numbered from 1 within each direction, so the first two primary profiles are
      // shown as Primary Curve1 and Primary Curve2.
      std::snprintf(label, sizeof label, "%s%d", k.name, static_cast<int>(i) + 1);
      folder(label, k.key, objects);
    }
  }
  std::vector<OM::Object*> targets;
  // The folder takes plain objects, so the references are copied into a list of the base type.
  for (FACE_REFERENCE* f : Refs(this, target_frefAttId)) targets.push_back(f);
  folder("Target Faces", "quilt_target_faces_lc", targets);
  if (auto* d = OM::AskPointerAs<FACE_REFERENCE>(this, driver_frefAttId)) folder("Driver Surface", "insect", {d});
}

}  // namespace Vorn
