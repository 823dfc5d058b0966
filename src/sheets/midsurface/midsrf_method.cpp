// The face-pair midsurface feature: its methods, creation, the sheets of a
// solid, and the material callback that gives a midsurface sheet the
// material of its solid.

#include "sheets/midsurface/midsrf_method.h"

#include <vector>

#include "document/exp.h"
#include "document/part.h"
#include "document/update.h"
#include "featurebase/board.h"
#include "featurebase/bref.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "featurebase/lists.h"
#include "foundry/callback.h"
#include "foundry/check.h"
#include "foundry/containers.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/referenced.h"
#include "foundry/services.h"
#include "document/rm.h"
#include "instances/occ.h"
#include "numerics/scale.h"
#include "sheets/midsurface/facepair.h"
#include "sheets/midsurface/facepair_internal.h"
#include "sheets/midsurface/midsrf.h"
#include "sheets/midsurface/midsrf_material_callback.h"
#include "sheets/midsurface/midsrf_update_internal.h"

using Vorn::FEATURE_RECORD;
using Vorn::MIDSRF_feature_parms;
using namespace Vorn::Midsurface;

namespace midsrf_method {

constexpr const char* kSource = "midsrf_method";
// Version stamped on new records by MIDSRF_create_frec, two flags combined into 0x12000.
constexpr int kCurrentGeneration = 0x10000 | 0x2000;

// Gives null for missing parameters as well as for an unset body reference, so callers need one
// test only.
Vorn::BREF* BodyBref(MIDSRF_feature_parms* p) { return p ? Vorn::OM::ObjectAs<Vorn::BREF>(p->body_bref) : nullptr; }

// The parents are the face pairs and the root feature of the body. A midsurface without a body
// reference still lists its pairs.
int AskParents(FEATURE_RECORD* record, int, Vorn::OM::Set* parents) {
  MIDSRF_feature_parms* p = MidsrfParmsOf(record);
  if (!p || !parents) return 0;
  for (FEATURE_RECORD* pair : MidsurfacePairs(record)) OM_insert_into_set(parents, pair);
  Vorn::BREF* bref = BodyBref(p);
  if (!bref) return 0;
  // The top reference as seen from this record is preferred, with the stored one as the fallback.
  Vorn::BREF* top = BREF_ask_top_bref_of_bref(bref, record);
  const int body = BREF_ask_kvtag_of_bref(top ? top : bref);
  if (FEATURE_RECORD* root = body ? ui_get_root_feature(body) : nullptr) OM_insert_into_set(parents, root);
  return 0;
}

// Losing the body or the record itself takes the whole feature down through MIDSRF_delete_links.
// If only some pairs are being deleted, the feature stays and just lets go of those.
int DeleteLinks(FEATURE_RECORD* record, bool cut, Vorn::OM::Set* deleted) {
  if (MACH__checking_level > 0 && !deleted) ERROR_assertion_failed(kSource, __LINE__, "delete_objects != NULL");
  MIDSRF_feature_parms* p = MidsrfParmsOf(record);
  if (!p || !deleted) return 0;
  Vorn::BREF* bref = BodyBref(p);
  if (bref && OM_is_member_of_set(deleted, bref->GetTag())) {
    // The record joins the set here because its own deletion was not asked for; it follows from
    // that of the body.
    OM_insert_into_set(deleted, record);
    return MIDSRF_delete_links(record, cut, deleted);
  }
  if (OM_is_member_of_set(deleted, record->GetTag())) return MIDSRF_delete_links(record, cut, deleted);
  // Runs backwards because removing an entry shifts the later ones down. With A, B, C and both B
  // and C deleted, C goes at index 2, then B at 1, and A is still met at 0.
  for (int i = OM_vask_array_length(p, MIDSRF_feature_parms::facepairsAttId) - 1; i >= 0; --i) {
    auto* pair = Vorn::OM::AskPointerElemAs<FEATURE_RECORD>(p, MIDSRF_feature_parms::facepairsAttId, i);
    if (!pair || !OM_is_member_of_set(deleted, pair->GetTag()) || !cut) continue;
    OM_remove_elems(p, MIDSRF_feature_parms::facepairsAttId, i, 1);
    // Clears the pair's pointer back to this midsurface, so the link is cut at both ends.
    if (Vorn::FACEPAIR_parms* fp = PairParmsOf(pair)) OM_set_pointer(fp, Vorn::FACEPAIR_parms::midsrf_frecAttId, nullptr);
  }
  return 0;
}

int Check(FEATURE_RECORD* record, Vorn::OM::OM_check_control_s* control) {
  MIDSRF_feature_parms* p = MidsrfParmsOf(record);
  if (!p) return 0;
  int result = 0;
  const int n = OM_vask_array_length(p, MIDSRF_feature_parms::facepairsAttId);
  for (int i = 0; i < n; ++i) {
    auto* pair = Vorn::OM::AskPointerElemAs<FEATURE_RECORD>(p, MIDSRF_feature_parms::facepairsAttId, i);
    // An empty slot and an entry that is no feature record are both reported, and the loop goes
    // on, so one check names all bad pairs.
    const logical valid = pair && FREC_is_a_feat_frec(pair);
    if (valid) {
      result = FMI_invoke_check(pair, control);
    } else {
      result = valid;
      OM_check_message(control, "Midsurface Feature record &%p has a invalid FacePair reference &%p",
                       static_cast<void*>(record), static_cast<void*>(pair));
    }
  }
  Vorn::BREF* bref = BodyBref(p);
  // The link to the body must hold both ways: the parameters name the reference, and its used-by
  // set names the record. MIDSRF_create_frec and PostLoad keep up the second half.
  if (!bref || !BREF_is_bref_usedby_frec(bref, record)) {
    OM_check_message(control, "Midsurface Feature record &%p not found in BREF reference &%p usedby_frecs set",
                     static_cast<void*>(record), static_cast<void*>(bref));
    return 1;
  }
  return result;
}

int AskName(FEATURE_RECORD*, char** name) {
  // The caller gets its own copy of the string and has to free it.
  if (name) *name = SM_string_copy("MIDSRF");
  return 0;
}

// Returns the tolerance and thickness expressions with their labels. Both arrays are allocated
// even when there are no parameters, so the caller has two arrays to free whatever the count.
int AskExps(FEATURE_RECORD* record, Vorn::EXP_expression*** exps, char*** names, int* count) {
  MIDSRF_feature_parms* p = MidsrfParmsOf(record);
  *count = 0;
  *exps = static_cast<Vorn::EXP_expression**>(SM_alloc(2 * sizeof(Vorn::EXP_expression*)));
  *names = static_cast<char**>(SM_alloc(2 * sizeof(char*)));
  if (!p) return 0;
  const struct {
    Vorn::OM::Object* exp;
    const char* name;
  } listed[] = {{p->distol_exp, "Distance Toler"}, {p->thickness, "Thickness"}};
  for (const auto& l : listed) {
    auto* e = Vorn::OM::ObjectAs<Vorn::EXP_expression>(l.exp);
    // Missing expressions leave no gap: with only a thickness, the count is 1 and it sits at index
    // 0.
    if (!e) continue;
    (*exps)[*count] = e;
    (*names)[*count] = SM_string_copy(l.name);
    ++*count;
  }
  return 0;
}

int PostLoad(FEATURE_RECORD* record, int) {
  // Enters the record in the body reference's used-by set again after loading; Check and
  // MIDSRF_ask_midsrf_sheet_bodies both depend on that entry.
  if (Vorn::BREF* bref = BodyBref(MidsrfParmsOf(record))) BREF_add_usedby_frec_to_bref(bref, record);
  return 0;
}

int UiParents(FEATURE_RECORD* record, CMCP_parent_select_c** parents, int* count) {
  return FMI_invoke_ui_parents_as_class(record, Vorn::FEATURE_PARMSClassId, parents, count);
}

int DeleteWithParent(FEATURE_RECORD*, Vorn::OM::Set*, bool, bool* remove) {
  if (remove) *remove = true;
  return 0;
}

// The update works from the record alone, so the other arguments are ignored.
int Apply(FEATURE_RECORD* record, int, int, int, Vorn::OM::Set*) { return MidsurfaceUpdate(record); }

// --- material ---------------------------------------------------------------

bool g_registered = false;
CALLBACK_registered_fn_t* g_handle = nullptr;

// Tells which solid a midsurface sheet belongs to. The answer is cleared first, so a sheet that is
// no midsurface leaves the query unanswered.
void MaterialCallback(void*, void* call_data) {
  auto* query = static_cast<MIDSRF_material_query_s*>(call_data);
  if (!query) return;
  query->solid = NULL_TAG;
  query->answered = 0;
  if (!query->sheet) return;
  if (MIDSRF_midsurface_is_a(query->sheet) || MIDSRF_is_midsrf_by_offset(query->sheet)) {
    unsigned solid = 0;
    MIDSRF_get_solid_tag(query->sheet, &solid);
    query->solid = solid;
    // Marks the sheet as recognised; the solid is passed on as found, and stays 0 if none was
    // filled in.
    query->answered = 1;
    return;
  }
  FEATURE_RECORD* userdef = nullptr;
  // A user-defined midsurface is tried last, and its body is asked of the feature record that this
  // test returns.
  if (MIDSRF_is_midsrf_by_userdef(query->sheet, &userdef)) {
    query->solid = MIDSRF_ask_body_tag(userdef);
    query->answered = 1;
  }
}

}  // namespace midsrf_method

namespace Vorn::Midsurface {

// Collects the pairs into a list of its own, so callers may change the stored array while walking
// it. Empty slots are skipped: A, null, B gives two entries. Positions therefore need not match
// the stored ones, and code that removes by index must read the array itself, as DeleteLinks does.
std::vector<FEATURE_RECORD*> MidsurfacePairs(FEATURE_RECORD* midsurface) {
  std::vector<FEATURE_RECORD*> out;
  MIDSRF_feature_parms* m = MidsrfParmsOf(midsurface);
  if (!m) return out;
  const int n = OM_vask_array_length(m, MIDSRF_feature_parms::facepairsAttId);
  for (int i = 0; i < n; ++i)
    if (auto* r = OM::AskPointerElemAs<FEATURE_RECORD>(m, MIDSRF_feature_parms::facepairsAttId, i)) out.push_back(r);
  return out;
}

}  // namespace Vorn::Midsurface

extern "C" {

// Works in two modes: without cut it only gathers what must go along with the record, and with cut
// it also severs the links.
int MIDSRF_delete_links(FEATURE_RECORD* record, bool cut, Vorn::OM::Set* deleted) {
  using namespace midsrf_method;
  MIDSRF_feature_parms* p = MidsrfParmsOf(record);
  if (!p || !deleted) return 0;
  Vorn::BREF* bref = BodyBref(p);
  // Taken out of the used-by set so that the body reference no longer names a record about to go.
  if (cut && bref) BREF_remove_usedby_frec_of_bref(bref, record);
  if (!OM_is_member_of_set(deleted, record->GetTag())) OM_insert_into_set(deleted, record);
  for (FEATURE_RECORD* pair : MidsurfacePairs(record)) {
    OM_insert_into_set(deleted, pair);
    if (cut)
      if (Vorn::FACEPAIR_parms* fp = PairParmsOf(pair))
        OM_set_pointer(fp, Vorn::FACEPAIR_parms::midsrf_frecAttId, nullptr);
  }
  // The collector belongs to the feature and is deleted with it. Its tag is cleared only when
  // links are being cut.
  if (auto* collector = Vorn::OM::TagAs<Vorn::OM::Object>(p->ignore_face_collector)) {
    OM_insert_into_set(deleted, collector);
    if (!cut) return 0;
    OM_set_tag(p, MIDSRF_feature_parms::ignore_face_collectorAttId, 0);
  }
  // Emptied last, since the loop above needs the array to find the pairs.
  if (cut) OM_set_array_length(p, MIDSRF_feature_parms::facepairsAttId, 0);
  return 0;
}

// Ties the functions above to the parameter class. They are local to this file, so the feature
// code reaches them only through these registrations.
void MIDSRF_init_method(void) {
  using namespace midsrf_method;
  const int c = Vorn::MIDSRF_feature_parmsClassId;
  FMI_set_ask_parents(c, AskParents);
  FMI_set_process_delete_links(c, DeleteLinks);
  FMI_set_apply_feature(c, Apply);
  FMI_set_check(c, Check);
  FMI_set_ask_name(c, AskName);
  FMI_set_ask_exps(c, AskExps);
  FMI_set_post_load(c, PostLoad);
  FMI_set_ui_parents(c, UiParents);
  FMI_set_delete_with_parent(c, DeleteWithParent);
  FMA_set_can_be_copied(c, false);
  FMA_set_without_kv_tag(c, true);
  FMA_set_can_be_moved(c, false);
  FMA_set_use_new_recreate(c, false);
}

// Builds the parameters and the record, joins them, and then updates the part. Failures to create
// either object are raised as errors; status is only ever set to 0 here.
void MIDSRF_create_frec(int solid_body, FEATURE_RECORD** frec, int create_method, unsigned collector, int* status) {
  using namespace midsrf_method;
  *frec = nullptr;
  if (status) *status = 0;
  auto* p = Vorn::OM::ObjectAs<MIDSRF_feature_parms>(CM_create_object(Vorn::MIDSRF_feature_parmsClassId));
  if (!p) ERROR_raise(kSource, __LINE__, FEATBASE_ERR_bad_argument, "%s", "Invalid MIDSRF input data");
  OM__log(p);
  FEATURE_RECORD* record = nullptr;
  if (const int code = FREC_create_frec(CONTEXT_ask_work_part(), &record))
    ERROR_raise(kSource, __LINE__, code, "%s", "Invalid MIDSRF input data");
  // The history gives the stamp.
  CM_include_frec(record, false);
  FREC_set_time_stamp(record);
  Vorn::PoolArray<char> type;
  // The type name comes from the same function that answers name queries, so the two can't drift
  // apart. The array holder frees the copy.
  AskName(record, type.out());
  FREC_set_type(record, type.get());
  OM__log(record);
  OM_set_short(record, FEATURE_RECORD::creationAttId, 1);
  // A new record trims by the pairs' own methods with the second-generation
  // connections.
  FREC_set_frec_version(record, kCurrentGeneration);
  Vorn::EXP_expression* distance = nullptr;
  EXP_create_const(CONTEXT_ask_work_part(), EXP_format_value(pxsfac[0] * srfc1[0]), &distance);
  OM_set_pointer(p, MIDSRF_feature_parms::distol_expAttId, distance);
  Vorn::BREF* bref = BREF_ask_bref_of_target(solid_body);
  // The body is linked from both sides, as Check expects. Without a reference the record is still
  // made, but it has no body to name as a parent.
  if (bref) {
    BREF_add_usedby_frec_to_bref(bref, record);
    OM__log(p);
    OM_set_pointer(p, MIDSRF_feature_parms::body_brefAttId, bref);
  }
  // The parameters must be attached before the update below, since the feature's methods reach
  // them through the record.
  OM_set_pointer(record, FEATURE_RECORD::parmsAttId, p);
  OM_set_int(p, MIDSRF_feature_parms::create_methodAttId, create_method);
  MIDSRF_set_thickness(p, "");
  OM_set_tag(p, MIDSRF_feature_parms::ignore_face_collectorAttId, collector);
  *frec = record;
  // *frec is already set at this point, so the caller has the record even if the update raises an
  // error.
  process_wb_board();
  UPDATE_do_update();
}

// Rebuilds this midsurface first and then the rest of the part. If its own update fails, that code
// is returned and the wider update does not run.
int MIDSRF_midsrf_trim(FEATURE_RECORD* record) {
  FREC_set_global_feature_record(record);
  if (const int code = MidsurfaceUpdate(record)) return code;
  process_wb_board();
  UPDATE_do_update();
  return 0;
}

void MIDSRF_get_facepair_frecs(FEATURE_RECORD* record, Vorn::CM_LIST** list) {
  // Pairs are added at the tail in stored order, so what the list already holds stays in front.
  for (FEATURE_RECORD* pair : MidsurfacePairs(record)) CM_add_node_to_tail(list, pair);
}

// Lists the awake sheets of the first midsurface found on the body. Either output may be null. A
// null array means that no midsurface was reached, while a midsurface without usable sheets gives
// an array and a count of 0. The caller frees the array.
void MIDSRF_ask_midsrf_sheet_bodies(unsigned body, int* n, unsigned** sheets) {
  if (n) *n = 0;
  if (sheets) *sheets = nullptr;
  // Features refer to the prototype body, so an occurrence is replaced first; the sheets returned
  // are the prototype's too.
  if (OCC_is_occurrence(body)) body = OCC_ask_prototype_of_occ(body);
  if (!body || PART_partially_loaded(PART_ask_part_of_object(body))) return;
  Vorn::BREF* bref = BREF_ask_bref_of_eidbody(body);
  if (!bref) return;
  int count = 0;
  FEATURE_RECORD** users = nullptr;
  BREF_ask_frecs_using_bref(bref, &count, &users);
  FEATURE_RECORD* midsurface = nullptr;
  // Stops at the first user that has midsurface parameters; others on the same body are not looked
  // at.
  for (int i = 0; i < count && !midsurface; ++i)
    if (MidsrfParmsOf(users[i])) midsurface = users[i];
  SM_free(users);
  if (!midsurface) return;
  const std::vector<FEATURE_RECORD*> pairs = MidsurfacePairs(midsurface);
  // Room for one extra entry keeps the request above zero bytes when there are no pairs.
  auto* out = static_cast<unsigned*>(SM_alloc((pairs.size() + 1) * sizeof(unsigned)));
  int added = 0;
  for (FEATURE_RECORD* pair : pairs) {
    int nb = 0;
    Vorn::BREF** brefs = nullptr;
    FREC_ask_brefs(pair, &nb, &brefs);
    // The pair's first body reference is taken as its sheet; a pair without references is left
    // out.
    const tag_t sheet = nb > 0 ? BREF_ask_wbeid_of_bref(brefs[0]) : 0;
    SM_free(brefs);
    // Sleeping sheets are skipped, so the count can be lower than the number of pairs: three pairs
    // with one asleep give 2.
    if (sheet && !RM_ask_sleep_state(sheet)) out[added++] = sheet;
  }
  if (n) *n = added;
  if (sheets)
    *sheets = out;
  else
    SM_free(out);
}

void MIDSRF_register_material_callback(void) {
  using namespace midsrf_method;
  // Repeated calls do nothing, so the callback is not added a second time.
  if (g_registered) return;
  if (!g_handle) g_handle = CALLBACK_add_function(CALLBACK_add_reason(MIDSRF_REASON_MATERIAL_QUERY), MaterialCallback, nullptr);
  g_registered = true;
}

}  // extern "C"
