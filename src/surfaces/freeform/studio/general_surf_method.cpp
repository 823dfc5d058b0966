// The studio surface's feature methods: registration with the feature core,
// the preparation before a build (pending method data rederived, or the
// strings brought up to date), the create-body callback, parents, deletion
// links, the name, expressions and side faces from a collector.

#include <vector>

#include "docshape/refit.h"
#include "docshape/section.h"
#include "featurebase/boolean.h"
#include "featurebase/bref.h"
#include "featurebase/cmp.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "featurebase/profile.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/services.h"
#include "laws/modl_refit.h"
#include "sheets/shaping/overcrown_methods.h"
#include "surfaces/freeform/skin_internal.h"
#include "surfaces/freeform/studio/studio.h"
#include "surfaces/freeform/studio/studio_internal.h"
#include "vorn/FREE_FORM_FEATURE_PARMS.h"
#include "vorn/GENERAL_SURF_parms.h"
#include "vorn/MODL_refit_data.h"
#include "vxengine/vx_owners.h"

namespace general_surf {
namespace method {
namespace {

using P = Vorn::GENERAL_SURF_parms;
using F = Vorn::FREE_FORM_FEATURE_PARMS;

constexpr int kNegativeTolerance = 674028;
constexpr const char* kSource = "general_surf_method.cpp";

P* StudioOf(const Vorn::FEATURE_RECORD* record) {
  // A null record, a record without parameters and one of another class all give null, so the
  // callbacks can test a single pointer before they touch any studio attribute.
  OM_object_t* p = record ? FREC_ask_parms(const_cast<Vorn::FEATURE_RECORD*>(record)) : nullptr;
  return p && OM_is_subclass(OM_ask_object_class(p), Vorn::GENERAL_SURF_parmsClassId) ? static_cast<P*>(p) : nullptr;
}

// Root features of the side and marrow body references, and the side faces.
std::vector<tag_t> ReferencedObjects(const P* p) {
  // Gathers the side faces only; the body references are resolved in RootFeatures. Empty slots are
  // skipped, so the result can be shorter than the arrays.
  std::vector<tag_t> tags;
  for (int k = 0; k < 4; ++k)
    for (int i = 0; i < OM_vask_array_length(p, general_surf::SideFaceRefs(k)); ++i)
      if (OM_object_t* f = OM_ask_pointer_elem(p, general_surf::SideFaceRefs(k), i)) tags.push_back(OM_ask_object_tag(f));
  return tags;
}

std::vector<tag_t> RootFeatures(const P* p) {
  std::vector<tag_t> tags;
  // A body reference stands for the feature at its root, so the tag collected is that feature's
  // and not the reference's. Null references and those without a root add nothing.
  const auto root = [&tags](OM_object_t* bref) {
    if (Vorn::FEATURE_RECORD* r = bref ? BREF_ask_root_frec_of_bref(bref) : nullptr) tags.push_back(r->GetTag());
  };
  for (int k = 0; k < 4; ++k)
    for (int i = 0; i < OM_vask_array_length(p, general_surf::SideBodyRefs(k)); ++i) root(OM_ask_pointer_elem(p, general_surf::SideBodyRefs(k), i));
  // The marrow references count only while their flag is set and exactly two are stored.
  if (OM_ask_byte(p, P::marrow_flagAttId) && OM_vask_array_length(p, P::marrow_brefsAttId) == 2)
    for (int i = 0; i < 2; ++i) root(OM_ask_pointer_elem(p, P::marrow_brefsAttId, i));
  return tags;
}

int AskParents(Vorn::FEATURE_RECORD* record, int, Vorn::OM::Set* dependence) {
  if (MACH__checking_level > 0 && !dependence) ERROR_assertion_failed(kSource, __LINE__, "dependence != NULL");
  P* p = StudioOf(record);
  if (!p || !dependence) return 0;
  // Parents come from three sources: the skin's own references, the side faces and the root
  // features of the bodies. ProcessDeleteLinks tests matching sources, so a new kind of parent has
  // to be added in both places.
  ask_references_of_skin(record, 1, dependence);
  for (tag_t t : ReferencedObjects(p)) dependence->Insert(t);
  for (tag_t t : RootFeatures(p)) dependence->Insert(t);
  return 0;
}

int ProcessDeleteLinks(Vorn::FEATURE_RECORD* record, bool, Vorn::OM::Set* deleted) {
  if (MACH__checking_level > 0 && !deleted) ERROR_assertion_failed(kSource, __LINE__, "delete_objects != NULL");
  P* p = StudioOf(record);
  // A record already in the set needs no further test.
  if (!p || !deleted || deleted->IsMember(record->GetTag())) return 0;
  bool hit = false;
  int list = 0;
  // The list is created by the call and has to be given back with KI_delist once its values are
  // read. Zero entries are passed over.
  SKIN_ask_parent_features(record, &list);
  for (int item : skin::ListValues(list)) hit = hit || (item && deleted->IsMember(static_cast<tag_t>(item)));
  KI_delist(list);
  for (tag_t t : ReferencedObjects(p)) hit = hit || deleted->IsMember(t);
  for (tag_t t : RootFeatures(p)) hit = hit || deleted->IsMember(t);
  // One deleted parent is enough to take this feature along.
  if (hit) deleted->Insert(record->GetTag());
  return 0;
}

int CreateBody(Vorn::FEATURE_RECORD* record, int reason, int* body) {
  *body = 0;
  // The body was set to 0 beforehand, so a suppressed feature reports success with no body.
  // Records under the edu kind of suppression are still built.
  if (SUP_is_feature_suppressed(record) && !SUP_is_edu_suppressed_frec(record)) return 0;
  P* p = StudioOf(record);
  if (!p) return 0;
  // For these two reasons the strings and method data are brought up to date first, since the
  // build reads them. An error stops here and leaves the old tool body in place.
  if (reason == 2 || reason == 6)
    if (const int code = studio_surface_prepare(record)) return code;
  int made = 0;
  if (const int code = studio_surface_build_body(record, p, reason, &made)) return code;
  // Building nothing is no error, and the earlier tool body stays on the record.
  if (!made) return 0;
  // The body it replaces goes, unless it is the same.
  const int previous = FREC_ask_tool_body(record);
  // Deletion has to come before the new tag is stored, while previous is still the record's body.
  // The KernelKnows test passes over a tag the kernel no longer holds, and the comparison keeps a
  // body that was updated in place.
  if (previous && previous != made && skin::KernelKnows(previous)) Vorn::DeleteScratchEntity(previous);
  FREC_set_tool_body(record, made);
  *body = made;
  const int v = skin::Version(p);
  if (v >= 63 && p->do_refit) {
    REBUILD_data_s* rebuild = nullptr;
    MODL_refit_populate_parm(reinterpret_cast<Vorn::MODL_refit_data*>(p->do_refit), &rebuild);
    // A warning makes sense only if a rebuild method is set in u or v. The call after it runs
    // either way, so the data filled in above are handled even when nothing is logged.
    if (rebuild && (rebuild->u_method != 0 || rebuild->v_method != 0))
      MODL_refit_log_warning_to_frec(rebuild, record, reason != 1, false);
    if (rebuild) REBUILD_init_api_data(1, &rebuild);
  }
  if (v >= 90) k43_error_log_warning_to_frec(record, reason != 1, false);
  return 0;
}

int AskName(Vorn::FEATURE_RECORD*, char** name) {
  *name = SM_string_copy("STUDIO_SURFACE");
  return 0;
}

// The set of references is ignored; refreshing the strings through the common preparation does the
// work.
int RmUnusedRefs(Vorn::FEATURE_RECORD* record, Vorn::OM::Set*) { return studio_surface_prepare(record); }

int AskExps(Vorn::FEATURE_RECORD*, Vorn::EXP_expression*** exps, char*** names, int* count) {
  *exps = nullptr;
  *names = nullptr;
  *count = 0;
  return 0;
}

int PopulateFromCollector(Vorn::FEATURE_RECORD* record, Vorn::SC_collector* collector, Vorn::OM::AttributeId attribute,
                          Vorn::OM::Object*, int n, unsigned int* tags, int, unsigned int*) {
  P* p = StudioOf(record);
  if (!p || !collector || attribute != P::constraint_collectorsAttId) return 0;
  const tag_t own = OM_ask_object_tag(collector);
  // The collector's place in the array is the side number, so the first slot holding its tag tells
  // which face list to replace.
  for (int k = 0; k < 4 && k < OM_vask_array_length(p, P::constraint_collectorsAttId); ++k) {
    if (OM_ask_tag_elem(p, P::constraint_collectorsAttId, k) != own) continue;
    std::vector<OM_object_t*> objects;
    // Tags that lead to no object are dropped before the array is sized: five tags with one dead
    // give four faces and no empty slot. An empty collector clears the side.
    for (int i = 0; i < n; ++i)
      if (OM_object_t* o = tags ? TAG_ask_pointer_of_tag(tags[i]) : nullptr) objects.push_back(o);
    OM_set_array_length(p, general_surf::SideFaceRefs(k), static_cast<int>(objects.size()));
    for (size_t i = 0; i < objects.size(); ++i) OM_set_pointer_elem(p, general_surf::SideFaceRefs(k), static_cast<int>(i), objects[i]);
    break;
  }
  return 0;
}

}  // namespace
}  // namespace method
}  // namespace general_surf

extern "C" {

int studio_surface_prepare(Vorn::FEATURE_RECORD* record) {
  using namespace general_surf::method;
  P* p = StudioOf(record);
  if (!p) return 0;
  const double tolerance = skin::Tol(p, 0);
  // Written as a negated comparison so that a tolerance that is not a number is refused along with
  // negative ones.
  if (!(tolerance >= 0)) return kNegativeTolerance;
  CMP_snapshot_set_curve_tol(record, false, -1.0);
  // This bit marks method data still to be rederived. It is cleared only after the expressions
  // succeed, so a failure leaves the work pending for the next call. Other bits survive: 0x0801
  // becomes 0x0001. The profile update is skipped on this path.
  if (skin::Sense(p) & 0x0800) {
    const int counts[2] = {0, 0};
    studio_surface_set_method(2, counts, p);
    studio_surface_set_params(2, counts, p);
    int error = 0;
    studio_surface_set_exps(2, p, &error);
    if (error) return error;
    skin::SetSense(p, static_cast<short>(skin::Sense(p) & ~0x0800));
    return 0;
  }
  skin::List list1, list2, added, removed;
  int error = 0;
  // An error here returns before the associations are edited. Removed sections are deleted last,
  // after the associations have been brought in line.
  skin_update_profiles(record, list1.get(), list2.get(), added.get(), removed.get(), 1, &error);
  if (error) return error;
  SKIN_edit_profile_assoc(record, list1.get(), list2.get());
  SKIN_delete_sections(removed.get());
  return 0;
}

int studio_surface_create_body(Vorn::FEATURE_RECORD* record, int reason, int* body) {
  return general_surf::method::CreateBody(record, reason, body);
}

void GENERAL_SURF_init_method(void) {
  using namespace general_surf::method;
  // Callbacks are registered per class id, so the feature core reaches this code only after this
  // function has run. Create-body goes through the exported wrapper, which leads back to
  // CreateBody.
  const int c = Vorn::GENERAL_SURF_parmsClassId;
  FMI_set_delete(c, studio_surface_delete);
  FMI_set_ask_parents(c, AskParents);
  FMI_set_process_delete_links(c, ProcessDeleteLinks);
  FMI_set_create_body(c, studio_surface_create_body);
  FMI_set_apply_feature(c, overcrown_methods_callback);
  FMI_set_ask_name(c, AskName);
  FMI_set_rm_unused_refs(c, RmUnusedRefs);
  FMI_set_ask_exps(c, AskExps);
  FMI_set_populate_parms_from_sc(c, PopulateFromCollector);
  FMA_set_can_be_converted(c, true);
  FMA_set_can_be_instanced(c, true);
  FMA_set_use_new_recreate(c, true);
}

}  // extern "C"
