// The user-defined midsurface feature ("MIDSRF_USER"): a solid, a thickness
// and the sheets chosen as its midsurface; its update hands the sheets'
// open boundaries, as joined curves, to the part's die module.

#include "sheets/midsurface/midsrf_userdef.h"

#include <algorithm>
#include <vector>

#include "docshape/gen_vxtpad.h"
#include "document/es.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/update.h"
#include "featurebase/bref.h"
#include "featurebase/cmerr.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "featurebase/lists.h"
#include "featurebase/time_stamps.h"
#include "foundry/check.h"
#include "foundry/containers.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/referenced.h"
#include "foundry/services.h"
#include "instances/occ.h"
#include "instances/prom.h"
#include "ledger/undo.h"
#include "numerics/scale.h"
#include "reckon/entity.h"
#include "sheets/midsurface/die_module.h"
#include "sheets/midsurface/midsrf.h"
#include "vorn/MIDSRF_userdef_parms.h"
#include "vxengine/vx.h"

using Vorn::FEATURE_RECORD;
using Vorn::MIDSRF_userdef_parms;

namespace midsrf_userdef {

// Implements the feature type through callbacks on its parameter object, which holds references to
// a solid and its sheets, a thickness and the boundary curves made last. Creating or editing
// stores prototypes and registers the record as a user of each reference; applying then turns the
// sheets' open edges into joined curves, stores them and passes them on. Deletion runs the other
// way: lost sheets are dropped one by one, and losing the solid or the last sheet takes the
// feature along. The callbacks must be registered before a record is created, since creation and
// apply call them through the feature interface.
constexpr const char* kSource = "midsrf_userdef";

// The row with code 0 and null text closes the table and must stay last.
const ERROR_decode_table_t kErrors[] = {
    {MIDSRF_USERDEF_ERR_unrecoverable, "An unrecoverable error has occured"},
    {MIDSRF_USERDEF_ERR_not_adjacent, "Unable to create Midsurface, selected sheet bodies are not adjacent"},
    {MIDSRF_USERDEF_ERR_thickness, "Invalid thickness: Thickness outside body must be > 0 "},
    {0, nullptr},
};

// Gives null for a null record, for one without parameters and for parameters of another class, so
// callers can test one pointer before they touch any field.
MIDSRF_userdef_parms* Parms(FEATURE_RECORD* record) {
  Vorn::FEATURE_PARMS* p = record ? FREC_ask_parms(record) : nullptr;
  return p && OM_is_subclass(p->GetClassId(), Vorn::MIDSRF_userdef_parmsClassId) ? static_cast<MIDSRF_userdef_parms*>(p)
                                                                                   : nullptr;
}

// References are stored on prototypes, so tags must pass through here before they are stored or
// compared with stored ones.
tag_t Prototype(tag_t t) { return OCC_is_occurrence(t) ? OCC_ask_prototype_of_occ(t) : t; }

// A snapshot whose positions match the stored array, null elements included. ProcessDeleteLinks
// relies on that match when it removes an element by its index, and callers test each entry for
// null.
std::vector<Vorn::BREF*> SheetRefs(MIDSRF_userdef_parms* p) {
  std::vector<Vorn::BREF*> out;
  const int n = OM_vask_array_length(p, MIDSRF_userdef_parms::def_sheet_bodiesAttId);
  for (int i = 0; i < n; ++i)
    out.push_back(Vorn::OM::AskPointerElemAs<Vorn::BREF>(p, MIDSRF_userdef_parms::def_sheet_bodiesAttId, i));
  return out;
}

// A null object counts as not in the set, so callers may pass a missing root or reference
// directly.
bool InSet(Vorn::OM::Set* set, Vorn::OM::Object* o) { return o && OM_is_member_of_set(set, o->GetTag()); }

// The joined open boundaries of a sheet: one curve per boundary loop (the
// kernel gives each loop's edges in order); the single-edge curves go.
void BoundaryCurves(int sheet, std::vector<tag_t>& out) {
  // Curves are appended to out, so one vector can gather the loops of several sheets. A kernel
  // error or a sheet without open edges leaves it unchanged.
  int n = 0;
  Vorn::PoolArray<VX_EDGE_array_s> loops;
  if (Vorn::Error::KernelCode([&] { return VX_BODY_find_laminar_edges(sheet, &n, loops.out()); }) || n == 0) return;
  const double tol = TOLER_ask_distance_tol();
  std::vector<std::vector<tag_t>> chains(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    // Each loop's edge array is a separate allocation; this holder frees it at the end of the
    // pass, while the outer holder frees only the array of loops.
    const Vorn::PoolArray<int> held(loops[i].edges);
    for (int k = 0; k < loops[i].n_edges; ++k) {
      tag_t curve = 0;
      const double tols[2] = {tol, 0.5};
      if (kfp_kv_edge(loops[i].edges[k], tols, &curve) == 0 && curve) chains[static_cast<size_t>(i)].push_back(curve);
    }
  }
  // Joining waits until the curves of all loops exist. A loop that gave no curve is skipped, and
  // the single-edge curves are freed whether or not the join produced one.
  for (const std::vector<tag_t>& chain : chains) {
    if (chain.empty()) continue;
    tag_t joined = 0;
    GEN_VXTPAD_combine_curves(static_cast<int>(chain.size()), chain.data(), 11, tol, &joined);
    // The single-edge curves go with their kernel geometry.
    for (tag_t c : chain) EVM_free_wb_curve(&c);
    if (joined) out.push_back(joined);
  }
}

// Both arrays are allocated with one slot even when no thickness is set and the count stays 0.
// They pass to the caller together with the copied name.
int AskExps(FEATURE_RECORD* record, Vorn::EXP_expression*** exps, char*** names, int* count) {
  *count = 0;
  *exps = static_cast<Vorn::EXP_expression**>(SM_alloc(sizeof(Vorn::EXP_expression*)));
  *names = static_cast<char**>(SM_alloc(sizeof(char*)));
  MIDSRF_userdef_parms* p = Parms(record);
  if (Vorn::EXP_expression* t = p ? p->ask_thickness() : nullptr) {
    (*exps)[0] = t;
    (*names)[0] = SM_string_copy("Thickness");
    *count = 1;
  }
  return 0;
}

// The parents are the root features of the referenced sheets and solid, not the bodies themselves.
// Null references are passed over.
int AskParents(FEATURE_RECORD* record, int, Vorn::OM::Set* parents) {
  MIDSRF_userdef_parms* p = Parms(record);
  if (!p || !parents) return 0;
  for (Vorn::BREF* b : SheetRefs(p))
    if (b) OM_insert_into_set(parents, BREF_ask_root_frec_of_bref(b));
  if (auto* b = Vorn::OM::ObjectAs<Vorn::BREF>(p->body_bref)) OM_insert_into_set(parents, BREF_ask_root_frec_of_bref(b));
  return 0;
}

// Undoes all that ties the record to other objects. Within each group the order matters: a curve's
// link record goes before the curve, and the used-by entries go before the stored references,
// which are the only way to find them.
void ReleaseReferences(FEATURE_RECORD* record, MIDSRF_userdef_parms* p) {
  tag_t* curves = nullptr;
  const int n = p->GetBoundaryCurves(&curves);
  for (int i = 0; i < n; ++i) {
    es_dcurve_delete_link_rec(curves[i]);
    EVM_free_wb_curve(&curves[i]);
  }
  SM_free(curves);
  // The curves are already freed here, so their tags must not stay in the parameters.
  if (n) p->RemoveBoundaryCurves(0, n);
  if (auto* b = Vorn::OM::ObjectAs<Vorn::BREF>(p->body_bref)) BREF_remove_usedby_frec_of_bref(b, record);
  OM_set_pointer(p, MIDSRF_userdef_parms::body_brefAttId, nullptr);
  for (Vorn::BREF* b : SheetRefs(p))
    if (b) BREF_remove_usedby_frec_of_bref(b, record);
  OM_vset_array_length(p, MIDSRF_userdef_parms::def_sheet_bodiesAttId, 0, 0);
}

// Extends the set of objects being deleted and, only when remove is true, also changes the links.
// With remove false the same decisions are made but the feature's own references stay as they are.
int ProcessDeleteLinks(FEATURE_RECORD* record, bool remove, Vorn::OM::Set* deleted) {
  if (MACH__checking_level > 0 && !deleted) ERROR_assertion_failed(kSource, __LINE__, "delete_objects != NULL");
  MIDSRF_userdef_parms* p = Parms(record);
  if (!p || !deleted) return 0;
  bool goes = InSet(deleted, record);
  auto* body = Vorn::OM::ObjectAs<Vorn::BREF>(p->body_bref);
  // The solid is indispensable: when its reference or the feature that made it goes, this record
  // goes too, whatever sheets are left.
  if (!goes && body && (InSet(deleted, body) || InSet(deleted, BREF_ask_root_frec_of_bref(body)))) {
    OM_insert_into_set(deleted, record);
    goes = true;
  }
  if (!goes) {
    bool survivor = false;
    const std::vector<Vorn::BREF*> sheets = SheetRefs(p);
    // Runs from the last sheet to the first so that removing element i leaves the lower indices
    // valid. With sheets A, B, C and both B and C deleted, index 2 goes first, then index 1, and A
    // is still at 0.
    for (int i = static_cast<int>(sheets.size()) - 1; i >= 0; --i) {
      Vorn::BREF* b = sheets[static_cast<size_t>(i)];
      FEATURE_RECORD* root = b ? BREF_ask_root_frec_of_bref(b) : nullptr;
      if (b && (InSet(deleted, b) || InSet(deleted, root))) {
        // When only the reference was in the set, its root feature is added as well.
        if (root) OM_insert_into_set(deleted, root);
        if (remove) {
          OM_remove_elems(p, MIDSRF_userdef_parms::def_sheet_bodiesAttId, i, 1);
          BREF_remove_usedby_frec_of_bref(b, record);
        }
      } else {
        survivor = true;
      }
    }
    // One remaining sheet keeps the feature alive. With none left, or none stored to begin with,
    // the record joins the deleted set.
    if (survivor) return 0;
    OM_insert_into_set(deleted, record);
  }
  if (remove) ReleaseReferences(record, p);
  return 0;
}

int Apply(FEATURE_RECORD* record, int, int, int, Vorn::OM::Set*) {
  MIDSRF_userdef_parms* p = Parms(record);
  if (!p) return 0;
  // A suppressed feature computes nothing: its existing curves are fetched through the children
  // callback and put to sleep, leaving out those whose sleep state is already 1. The set made by
  // that callback is deleted here.
  if (SUP_is_feature_suppressed(record)) {
    Vorn::OM::Set* children = nullptr;
    FMI_invoke_ask_rm_children(record, &children);
    int n = 0;
    tag_t* tags = nullptr;
    if (children) OM_flatten_tag_set(children, &n, &tags);
    for (int i = 0; i < n; ++i)
      if (RM_ask_sleep_state(tags[i]) != 1) {
        CM_suppress_entity(tags[i]);
        SUP_add_occurrences(tags[i]);
      }
    SM_free(tags);
    if (children) OM_delete_object(children);
    return 0;
  }
  // Two separate marks: the memory mark releases pool memory on both outcomes, while the undo mark
  // restores the model only on failure.
  const int memory = SM_set_mark();
  int mark = 0;
  CMERR_set_temp_undo_mark(&mark, "MIDSRF_userdef_parms apply feature");
  // A raise inside the block comes back as a nonzero result instead of leaving the function, so
  // the undo mark and the memory mark below are settled either way.
  const int result = Vorn::Error::report_and_continue(kSource, __LINE__, [&] {
    tag_t* sheets = nullptr;
    const int n = p->ask_def_sheet_bodies(&sheets);
    const Vorn::PoolArray<tag_t> held(sheets);
    std::vector<tag_t> curves;
    // Sheets without a kernel body are skipped; the others add their loops to one common list.
    for (int i = 0; i < n; ++i)
      if (const int kernel = static_cast<int>(ES_solid_ask_kernvex_tag(sheets[i]))) BoundaryCurves(kernel, curves);
    // Sorting brings equal tags together, which unique needs: 7, 3, 7 becomes 3, 7, 7 and then 3,
    // 7. No curve is then stored or handed over twice.
    std::sort(curves.begin(), curves.end());
    curves.erase(std::unique(curves.begin(), curves.end()), curves.end());
    Vorn::Part::DieModuleRoot* die = Vorn::Sheets::RequireDieModule();
    // The joined curves are the feature's removable children: the last
    // update's go.
    tag_t* old = nullptr;
    // The old list is read before SetBoundaryCurves replaces it. A tag that also occurs in the new
    // list is kept, since freeing it would destroy a curve about to be stored.
    const int n_old = p->GetBoundaryCurves(&old);
    for (int i = 0; i < n_old; ++i)
      if (std::find(curves.begin(), curves.end(), old[i]) == curves.end()) EVM_free_wb_curve(&old[i]);
    SM_free(old);
    p->SetBoundaryCurves(static_cast<int>(curves.size()), curves.data());
    die->BuildUserDefinedMidsurface(record, static_cast<int>(curves.size()), curves.data());
    return 0;
  });
  // On failure the undo brings back the curves freed above along with the former list; on success
  // only the mark goes and the changes stay.
  if (result)
    CMERR_undo_and_delete_mark(&mark, "MIDSRF_userdef_parms apply feature");
  else
    UNDO_WB_delete_mark(mark, "MIDSRF_userdef_parms apply feature");
  SM_free_to_mark(memory);
  return result;
}

// The name is a fresh copy that the caller frees, as the creation code does with its holder.
int AskName(FEATURE_RECORD*, char** name) {
  if (name) *name = SM_string_copy("MIDSRF_USER");
  return 0;
}

// Adds to the set passed in, or makes one when the pointer is null, so the caller must initialize
// it. Tags that no longer resolve to an object are left out.
int AskRmChildren(FEATURE_RECORD* record, Vorn::OM::Set** children) {
  if (!*children) *children = OM_create_tag_set();
  MIDSRF_userdef_parms* p = Parms(record);
  tag_t* curves = nullptr;
  const int n = p ? p->GetBoundaryCurves(&curves) : 0;
  for (int i = 0; i < n; ++i)
    if (auto* c = Vorn::OM::TagAs<Vorn::OM::Object>(curves[i])) OM_insert_into_set(*children, c);
  SM_free(curves);
  return 0;
}

// Registers the record as a user of its solid again after loading.
int PostLoad(FEATURE_RECORD* record, int) {
  MIDSRF_userdef_parms* p = Parms(record);
  if (auto* b = p ? Vorn::OM::ObjectAs<Vorn::BREF>(p->body_bref) : nullptr) BREF_add_usedby_frec_to_bref(b, record);
  return 0;
}

// An occurrence's prototype promoted into the work part inside its own
// "Promote Body" mark, undone when the promotion fails: 0 or the code.
int PromoteBody(tag_t object, tag_t* result) {
  *result = object;
  // Anything that is not an occurrence is returned unchanged with code 0, and so is a prototype
  // that is already a promotion; no mark is set for either.
  if (!OCC_is_occurrence(object)) return 0;
  *result = OCC_ask_prototype_of_occ(object);
  if (PROM_is_object_a_promotion(*result)) return 0;
  int error = 0;
  const UNDO_WB_mark_t mark = UNDO_WB_set_mark(1, "Promote Body", &error);
  if (error) ERROR_raise(kSource, __LINE__, error, "Cannot set mark - code  %d", error);
  UNDO_WB_set_mark_importance(mark, "Promote Body");
  const int raised = Vorn::Error::report_and_continue(kSource, __LINE__, [&] {
    PROM_create_promotion(object, CONTEXT_ask_work_part(), result, &error);
    return 0;
  });
  // A raise skips the rest of the block, so its code takes precedence over whatever error held.
  if (raised) error = raised;
  // The undo may already have removed the mark, hence the existence test before deleting it. After
  // a success the mark is deleted without undoing, which keeps the promotion.
  if (error) UNDO_WB_undo_to_mark(mark, "Promote Body");
  if (UNDO_WB_ask_mark_exist(mark)) UNDO_WB_delete_mark(mark, "Promote Body");
  return error;
}

// In an idealized work part the occurrences among the tags are promoted.
void PromoteInIdealPart(int n, const tag_t* tags) {
  if (!PART_is_ideal_part(CONTEXT_ask_work_part())) return;
  for (int i = 0; tags && i < n; ++i) {
    tag_t promoted = 0;
    PromoteBody(tags[i], &promoted);
  }
}

// Always answers that the feature is to be removed with its parent.
int DeleteWithParent(FEATURE_RECORD*, Vorn::OM::Set*, bool, bool* remove) {
  if (remove) *remove = true;
  return 0;
}

}  // namespace midsrf_userdef

extern "C" {

// The reference is read back after set_body, because that call determines which one the record
// must be registered with.
void MIDSRF_userdef_set_solid_body(FEATURE_RECORD* record, tag_t body) {
  using namespace midsrf_userdef;
  MIDSRF_userdef_parms* p = Parms(record);
  if (!p) return;
  p->set_body(Prototype(body));
  if (auto* b = Vorn::OM::ObjectAs<Vorn::BREF>(p->body_bref)) BREF_add_usedby_frec_to_bref(b, record);
}

void MIDSRF_userdef_set_def_sheet_bodies(FEATURE_RECORD* record, int n, const tag_t* sheets) {
  using namespace midsrf_userdef;
  MIDSRF_userdef_parms* p = Parms(record);
  if (!p) return;
  // The old references must be released before the new list is stored, since SheetRefs afterwards
  // sees only the new one. A sheet in both lists loses its used-by entry here and regains it
  // below.
  for (Vorn::BREF* b : SheetRefs(p))
    if (b) BREF_remove_usedby_frec_of_bref(b, record);
  std::vector<tag_t> prototypes;
  // A null array gives an empty list, whatever n says.
  for (int i = 0; sheets && i < n; ++i) prototypes.push_back(Prototype(sheets[i]));
  p->set_def_sheet_bodies(static_cast<int>(prototypes.size()), prototypes.data());
  for (Vorn::BREF* b : SheetRefs(p))
    if (b) BREF_add_usedby_frec_to_bref(b, record);
}

// Works from bare parameters, without a record. Parameters that are null or of another class give
// 0 and a null array; otherwise the array is the caller's to free.
int MIDSRF_userdef_ask_def_sheet_bodies(Vorn::FEATURE_PARMS* parms, tag_t** sheets) {
  auto* p = parms && OM_is_subclass(parms->GetClassId(), Vorn::MIDSRF_userdef_parmsClassId)
                ? static_cast<MIDSRF_userdef_parms*>(parms)
                : nullptr;
  if (sheets) *sheets = nullptr;
  return p ? p->ask_def_sheet_bodies(sheets) : 0;
}

// Frees only the sheet array and resets its pointer and count, so the structure does not keep a
// freed pointer. The structure itself stays with the caller.
void MIDSRF_userdef_free_user_parms(OZ_SF_midsrf_user_parms_s* parms) {
  if (!parms) return;
  SM_free(parms->sheets);
  parms->sheets = nullptr;
  parms->n_sheets = 0;
}

int MIDSRF_userdef_create_frec(tag_t body, int n, tag_t* sheets, Vorn::EXP_expression* thickness,
                               FEATURE_RECORD** feature) {
  using namespace midsrf_userdef;
  *feature = nullptr;
  // The mark is set before the promotions, so a failure in creating or applying the record takes
  // these back too, and *feature stays null.
  int mark = 0;
  CMERR_set_temp_undo_mark(&mark, nullptr);
  PromoteInIdealPart(1, &body);
  PromoteInIdealPart(n, sheets);
  FEATURE_RECORD* record = nullptr;
  if (const int code = CM_create_frec(Vorn::MIDSRF_userdef_parmsClassId, &record)) {
    CMERR_undo_and_delete_mark(&mark, nullptr);
    return code;
  }
  {
    Vorn::PoolArray<char> name;
    FMI_invoke_ask_name(record, name.out());
    FREC_set_type(record, name.get());
  }
  // Solid, thickness and sheets must be in place before the record is applied, because Apply reads
  // the sheets from the parameters.
  MIDSRF_userdef_set_solid_body(record, body);
  Parms(record)->set_thickness(thickness);
  MIDSRF_userdef_set_def_sheet_bodies(record, n, sheets);
  if (const int code = CM_apply_frec(record, true)) {
    CMERR_undo_and_delete_mark(&mark, nullptr);
    return code;
  }
  UPDATE_do_update();
  *feature = record;
  return 0;
}

// A body of 0 or a sheet count of 0 means that input stays as it is. The record is only logged for
// update here; running the update is left to the caller.
int MIDSRF_userdef_edit_frec(FEATURE_RECORD* record, tag_t body, int n, tag_t* sheets, const char* thickness) {
  using namespace midsrf_userdef;
  MIDSRF_userdef_parms* p = Parms(record);
  if (!p) return 0;
  MIDSRF_set_thickness(p, thickness);
  bool changed = false;
  PromoteInIdealPart(body ? 1 : 0, &body);
  // Compared as prototypes, the form in which the solid is stored, so picking another occurrence
  // of the same solid is no change.
  if (body && Prototype(body) != MIDSRF_ask_body_tag(record)) {
    MIDSRF_userdef_set_solid_body(record, body);
    changed = true;
  }
  if (n > 0) {
    tag_t* stored = nullptr;
    const int m = p->ask_def_sheet_bodies(&stored);
    const std::vector<tag_t> old(stored, stored + m);
    SM_free(stored);
    PromoteInIdealPart(n, sheets);
    // The comparison ignores order: A, B edited to B, A leaves the references alone, while A, C or
    // a different count replaces them.
    bool differ = m != n;
    for (int i = 0; i < n && !differ; ++i)
      differ = std::find(old.begin(), old.end(), Prototype(sheets[i])) == old.end();
    if (differ) {
      // A sheet made later than this feature moves before it.
      for (int i = 0; i < n; ++i) {
        Vorn::BREF* b = BREF_ask_bref_of_eidbody(Prototype(sheets[i]));
        FEATURE_RECORD* root = b ? BREF_ask_root_frec_of_bref(b) : nullptr;
        // Sheets with no reference or root feature, and those not later than this record, need no
        // move.
        if (!root || !FREC_search_greater_time_stamp(root, FREC_ask_time_stamp(record))) continue;
        Vorn::CM_LIST* list = nullptr;
        CM_add_node_to_tail(&list, root);
        // The insert call takes a list and a set, so a list of one feature and an empty set are
        // built for each move and deleted right after it.
        Vorn::OM::Set* none = OM_create_tag_set();
        FREC_insert_feature_no_checking(record, list, 1, none);
        OM_delete_object(none);
        CM_delete_node_list(list);
      }
      MIDSRF_userdef_set_def_sheet_bodies(record, n, sheets);
      changed = true;
    }
  }
  if (changed) UPDATE_log_object_to_update(record);
  return 0;
}

void MIDSRF_USERDEF_init_error_table(void) {
  using namespace midsrf_userdef;
  // The guard makes repeated calls harmless: the decoder is registered once per process.
  static bool done = false;
  if (done) return;
  ERROR_register_decoder_fn(MIDSRF_USERDEF_ERR_unrecoverable, 25, ERROR_decode_in_table, kErrors);
  done = true;
}

// Ties the callbacks to the class id. Creation gets its type name through AskName, and the
// suppressed branch of Apply gets its curves through AskRmChildren, both by way of this
// registration.
void MIDSRF_userdef_init_method(void) {
  using namespace midsrf_userdef;
  const int c = Vorn::MIDSRF_userdef_parmsClassId;
  FMI_set_ask_exps(c, AskExps);
  FMI_set_ask_parents(c, AskParents);
  FMI_set_process_delete_links(c, ProcessDeleteLinks);
  FMI_set_apply_feature(c, Apply);
  FMI_set_ask_name(c, AskName);
  FMI_set_ask_rm_children(c, AskRmChildren);
  FMI_set_post_load(c, PostLoad);
  FMI_set_delete_with_parent(c, DeleteWithParent);
  FMA_set_can_be_moved(c, false);
  FMA_set_apply_when_suppressed(c, false);
  FMA_set_can_remove_unused_refs(c, false);
}

}  // extern "C"
