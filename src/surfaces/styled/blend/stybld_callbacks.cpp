// The styled blend's feature callbacks beside its update: parents,
// expressions, deletion and deleted links, checks, copies, replaced
// parents, profiles and laws let go of, the dialog's parents, part
// conversion and the registration of the family.

#include "surfaces/styled/blend/stybld_method.h"

#include <cmath>
#include <cstdio>
#include <algorithm>
#include <utility>
#include <vector>

#include "docshape/mod_ui_maps.h"
#include "docshape/section.h"
#include "document/exp.h"
#include "document/rm.h"
#include "document/update.h"
#include "featurebase/boolean.h"
#include "featurebase/bref.h"
#include "featurebase/cmerr.h"
#include "featurebase/cmcp.h"
#include "featurebase/edge_labels.h"
#include "featurebase/face_labels.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "featurebase/meta_features.h"
#include "featurebase/profile.h"
#include "featurebase/references.h"
#include "foundry/check.h"
#include "foundry/containers.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/services.h"
#include "laws/modl_law_fix_up_links.h"
#include "laws/modl_law_rd_ini.h"
#include "ledger/ki.h"
#include "ledger/undo.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "reckon/bridge_surface.h"
#include "reckon/surface.h"
#include "surfaces/styled/blend/stybld_method_internal.h"
#include "surfaces/styled/blend/stybld_parms_io.h"
#include "surfaces/styled/blend/stybld_surface.h"
#include "surfaces/styled/blend/stybld_trim.h"
#include "vorn/STYBLD_crv_opt_parms.h"
#include "vorn/STYBLD_curve_transition.h"
#include "vorn/STYBLD_feature_parms.h"
#include "vorn/STYBLD_law_opt_parms.h"
#include "vorn/MODL_law.h"
#include "vorn/STYBLD_proj_crv_opt_parms.h"
#include "vorn/STYBLD_shape_transition.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

using namespace stybld_method;

extern "C" {

// Collects what the blend depends on into the set the caller passes in: the face references of
// both walls and of the two adjacent blends, the features owning those references, and whatever
// the profiles and laws report for themselves through the law dependency calls. The set is added
// to and not cleared first. A feature without parameters adds nothing, and the result is 0 either
// way.
int STYBLD_ask_feature_parents(FEATURE_RECORD* frec, int mode, Vorn::OM::Set* dependence) {
  STYBLD_feature_parms* p = ParmsOf(frec);
  if (!p || !dependence) return 0;
  // The reference and its owning feature both go in, since a wall depends on the face and on the
  // feature that made it. An object that is no face reference, such as a datum plane of another
  // class, is passed over without error.
  auto add_reference = [&](Object* o) {
    auto* ref = OfClass<Vorn::FACE_REFERENCE>(o, Vorn::FACE_REFERENCEClassId);
    if (!ref) return;
    dependence->Insert(ref);
    if (FEATURE_RECORD* owner = FREF_ask_frec_of_fref(ref)) dependence->Insert(owner);
  };
  for (int wall = 1; wall <= 2; ++wall)
    for (int i = 0; i < FaceCount(p, wall); ++i) add_reference(FaceRef(p, wall, i));
  if (CM_profile* spine = ProfileAt(p, STYBLD_feature_parms::spine_curveAttId))
    MODL_law_cmp_dependency(spine, mode, dependence);
  add_reference(p->adjacent_blend_1);
  add_reference(p->adjacent_blend_2);
  if (auto* l = OfClass<STYBLD_law_opt_parms>(p, Vorn::STYBLD_law_opt_parmsClassId))
    for (Object* control : {l->tangent_crv_control1, l->tangent_crv_control2})
      if (auto* t = OfClass<Vorn::STYBLD_curve_transition>(control, Vorn::STYBLD_curve_transitionClassId))
        if (auto* law = OfClass<Vorn::MODL_law>(t->dyn_law_parm, Vorn::MODL_lawClassId))
          MODL_law_dependency(law, mode, dependence);
  // Depth and skew carry a law dependency while their transition type is 4. With another type a
  // law still attached to the transition is not counted, so its parents do not become parents of
  // the blend.
  for (Object* shape : {p->depth, p->skew})
    if (auto* t = OfClass<Vorn::STYBLD_shape_transition>(shape, Vorn::STYBLD_shape_transitionClassId))
      if (t->type == 4)
        if (auto* law = OfClass<Vorn::MODL_law>(t->dyn_law_parm, Vorn::MODL_lawClassId))
          MODL_law_dependency(law, mode, dependence);
  for (const OptionProfile& o : OptionProfiles(p))
    if (CM_profile* c = ProfileAt(o.owner, *o.attribute)) MODL_law_cmp_dependency(c, mode, dependence);
  return 0;
}

// Gathers expressions and labels in two parallel vectors and copies them into SM_alloc arrays at
// the end. The arrays and each label string pass to the caller. The outputs are cleared first, so
// every early return leaves null arrays with a count of 0.
int STYBLD_ask_exps(FEATURE_RECORD* frec, Vorn::EXP_expression*** exps, char*** labels, int* count) {
  *exps = nullptr;
  *labels = nullptr;
  *count = 0;
  STYBLD_feature_parms* p = ParmsOf(frec);
  if (!p) return 0;
  std::vector<Vorn::EXP_expression*> found;
  std::vector<char*> names;
  // An object that is no expression adds neither entry nor label. The two vectors therefore keep
  // the same length, which the copy loop at the end relies on when it indexes both by one counter.
  auto add = [&](Object* e, const char* label, const char* part) {
    if (auto* x = OfClass<Vorn::EXP_expression>(e, Vorn::EXP_expressionClassId)) {
      found.push_back(x);
      names.push_back(part ? SM_sprintf("%s %s", nat110(label), part) : SM_sprintf("%s", nat110(label)));
    }
  };
  // A stored law's expressions: Start, Middle, End (type 11) or Start, Slope,
  // End (type 12) of three, else numbered from 1.
  auto add_law = [&](Object* o, const char* label) {
    auto* law = OfClass<Vorn::MODL_law>(o, Vorn::MODL_lawClassId);
    if (!law) return;
    Vorn::EXP_expression** e = nullptr;
    char** n = nullptr;
    int k = 0;
    // The law hands over two arrays. Its expressions are kept by pointer and only their array is
    // freed, while its own names are freed one by one, because labels built here replace them.
    MODL_law_ask_pm_exp(law, &e, &n, &k);
    static const char* const kMiddle[3] = {"Start", "Middle", "End"};
    static const char* const kSlope[3] = {"Start", "Slope", "End"};
    // Both the count and the type must match. For the label "Depth", a type 11 law with three
    // expressions gives "Depth Start", "Depth Middle" and "Depth End", while a type 11 law with
    // four falls back to "Depth 1" to "Depth 4".
    const char* const* parts = k == 3 && law->type == 11 ? kMiddle : k == 3 && law->type == 12 ? kSlope : nullptr;
    for (int i = 0; i < k; ++i) {
      found.push_back(e[i]);
      names.push_back(parts ? SM_sprintf("%s %s", nat110(label), parts[i]) : SM_sprintf("%s %d", nat110(label), i + 1));
      SM_free(n[i]);
    }
    SM_free(e);
    SM_free(n);
  };
  if (auto* l = OfClass<STYBLD_law_opt_parms>(p, Vorn::STYBLD_law_opt_parmsClassId)) {
    const char* const sides[2] = {"Tube Radius 1", "Tube Radius 2"};
    Object* const controls[2] = {l->tangent_crv_control1, l->tangent_crv_control2};
    // The transition type decides which fields hold values: type 0 has the start value alone,
    // types 1 and 3 start and end, type 2 also the peak, and type 4 a law. A type 2 control on the
    // second side lists "Tube Radius 2 Start", "Tube Radius 2 Peak" and "Tube Radius 2 End".
    for (int k = 0; k < 2; ++k) {
      auto* t = OfClass<Vorn::STYBLD_curve_transition>(controls[k], Vorn::STYBLD_curve_transitionClassId);
      if (!t) continue;
      if (t->type == 0) {
        add(t->start, sides[k], nullptr);
      } else if (t->type == 1 || t->type == 3) {
        add(t->start, sides[k], "Start");
        add(t->end, sides[k], "End");
      } else if (t->type == 2) {
        add(t->start, sides[k], "Start");
        add(t->peak, sides[k], "Peak");
        add(t->end, sides[k], "End");
      } else if (t->type == 4) {
        add_law(t->dyn_law_parm, sides[k]);
      }
    }
  }
  // The shape control changes the labels and not the source: with a value of 1 the same depth and
  // skew objects are listed as tangent magnitudes 1 and 2.
  const bool magnitudes = p->shape_control == 1;
  Object* const shapes[2] = {p->depth, p->skew};
  const char* const shape_labels[2] = {magnitudes ? "Tangent Magnitude 1" : "Depth",
                                       magnitudes ? "Tangent Magnitude 2" : "Skew"};
  for (int k = 0; k < 2; ++k)
    if (auto* t = OfClass<Vorn::STYBLD_shape_transition>(shapes[k], Vorn::STYBLD_shape_transitionClassId))
      if (t->type == 4) add_law(t->dyn_law_parm, shape_labels[k]);
  // With nothing found the arrays stay null, so no allocation of size zero is made.
  if (found.empty()) return 0;
  *exps = static_cast<Vorn::EXP_expression**>(SM_alloc(found.size() * sizeof(Vorn::EXP_expression*)));
  *labels = static_cast<char**>(SM_alloc(found.size() * sizeof(char*)));
  for (size_t i = 0; i < found.size(); ++i) {
    (*exps)[i] = found[i];
    (*labels)[i] = names[i];
  }
  *count = static_cast<int>(found.size());
  return 0;
}

// Takes the feature's parameters apart: first the parts of its option class, then the walls and
// collectors, spine, shapes and tools, and last its links to modified features and its tags. Each
// step detaches the object from the parameters as well as removing it, so the parameter object is
// not left pointing at something deleted.
int STYBLD_delete_feature_parms(FEATURE_RECORD* frec) {
  Trace("STYBLD_delete_feature_parms");
  STYBLD_feature_parms* p = ParmsOf(frec);
  if (!p) return 0;
  // The option's own parts first.
  if (auto* c = OfClass<STYBLD_crv_opt_parms>(p, Vorn::STYBLD_crv_opt_parmsClassId)) {
    DropProfile(frec, c, STYBLD_crv_opt_parms::tangent_curve1AttId);
    DropProfile(frec, c, STYBLD_crv_opt_parms::tangent_curve2AttId);
  } else if (auto* j = OfClass<STYBLD_proj_crv_opt_parms>(p, Vorn::STYBLD_proj_crv_opt_parmsClassId)) {
    DropProfile(frec, j, STYBLD_proj_crv_opt_parms::center_curveAttId);
    DropProfile(frec, j, STYBLD_proj_crv_opt_parms::project_curveAttId);
  } else if (auto* l = OfClass<STYBLD_law_opt_parms>(p, Vorn::STYBLD_law_opt_parmsClassId)) {
    DropProfile(frec, l, STYBLD_law_opt_parms::center_curveAttId);
    if (l->center_copy) {
      // The tag is saved before the field is set to 0, since it is needed afterwards for the
      // delete log. Asking the log first keeps an entity from being logged twice when something
      // else has already put it there.
      const tag_t copy = l->center_copy;
      OM_set_tag(l, STYBLD_law_opt_parms::center_copyAttId, 0);
      if (!UPDATE_is_entity_logged_to_delete(copy)) UPDATE_log_entity_to_delete(copy);
    }
    // The order matters: the pointer is read while the slot still holds it, the slot is cleared,
    // and the transition is deleted last. Deleting first would leave the slot referring to a dead
    // object while it is being cleared.
    auto drop_transition = [&](const AttributeId& a) {
      auto* t = OfClass<Vorn::STYBLD_curve_transition>(OM_ask_pointer(l, a), Vorn::STYBLD_curve_transitionClassId);
      Vorn::OM::SetReferencedSubObject(l, a, nullptr);
      if (t) STYBLD__delete_curve_trans(t);
    };
    drop_transition(STYBLD_law_opt_parms::tangent_crv_control1AttId);
    // With both_walls set, the second control is neither detached nor deleted here.
    if (!p->both_walls) drop_transition(STYBLD_law_opt_parms::tangent_crv_control2AttId);
  }
  for (int wall = 1; wall <= 2; ++wall) {
    // The count can be read once because the loop sets elements to null without shortening the
    // array. The length drops to 0 afterwards in a single call.
    const int n = FaceCount(p, wall);
    for (int i = 0; i < n; ++i) OM_set_pointer_elem(p, FacesAttribute(wall), i, nullptr);
    OM_vset_array_length(p, FacesAttribute(wall), 0, 0);
    const AttributeId& ca =
        wall == 1 ? STYBLD_feature_parms::tangent_collection_1AttId : STYBLD_feature_parms::tangent_collection_2AttId;
    const tag_t collector = wall == 1 ? p->tangent_collection_1 : p->tangent_collection_2;
    if (collector) {
      if (!UPDATE_is_entity_logged_to_delete(collector)) UPDATE_log_entity_to_delete(collector);
      OM_set_tag(p, ca, 0);
    }
  }
  DropProfile(frec, p, STYBLD_feature_parms::spine_curveAttId);
  for (const AttributeId* a : {&STYBLD_feature_parms::depthAttId, &STYBLD_feature_parms::skewAttId}) {
    Object* shape = OM_ask_pointer(p, *a);
    Vorn::OM::SetReferencedSubObject(p, *a, nullptr);
    if (shape) OM_delete_object(shape);
  }
  // The tools array is the way to the body references here, so this feature is taken off each of
  // them before the array is emptied.
  const int tools = OM_vask_array_length(p, STYBLD_feature_parms::toolsAttId);
  for (int i = 0; i < tools; ++i)
    if (Object* t = OM_ask_pointer_elem(p, STYBLD_feature_parms::toolsAttId, i)) BREF_remove_meta_frec_of_bref(t, frec);
  OM_vset_array_length(p, STYBLD_feature_parms::toolsAttId, 0, 0);
  for (FEATURE_RECORD* m : ModifiedFrecs(frec)) FREC_delete_modifying_frec(frec, m);
  FREC_delete_feature_tags(frec);
  // The set of converted features is keyed by object tag, so the entry goes with the feature and a
  // leftover tag cannot mark anything later.
  ConvertedFeatures().erase(OM_ask_object_tag(frec));
  return 0;
}

// Decides what becomes of the blend when the objects in the set are deleted. If a wall or a needed
// section goes, the blend is added to the set or, when committing, may be converted to a plain
// body instead. Otherwise it survives, and on commit its profiles and face arrays are cleared of
// the deleted objects. Without commit, the parameters stay as they are, though the set may still
// gain the feature.
int STYBLD_delete_links(FEATURE_RECORD* frec, bool commit, Vorn::OM::Set* delete_objects) {
  Trace("STYBLD_delete_links");
  if (!frec || !delete_objects) return 0;
  // The mark is dropped before any test, so each call starts unmarked, even for a feature that is
  // itself being deleted. A conversion further down sets it again.
  ConvertedFeatures().erase(OM_ask_object_tag(frec));
  if (delete_objects->IsMember(frec)) return 0;
  if (commit)
    for (FEATURE_RECORD* m : ModifiedFrecs(frec))
      if (delete_objects->IsMember(m)) FREC_delete_modifying_frec(frec, m);
  STYBLD_feature_parms* p = ParmsOf(frec);
  if (!p) return 0;
  // The walls count as deleted with their collector, or their first face.
  bool walls = false;
  // The tests form a chain. When the first collector survives and a second one exists, the second
  // alone decides. The first face of wall 2 is consulted when there is no second collector, as
  // with a wall made of one datum plane.
  if (p->tangent_collection_1 && delete_objects->IsMember(p->tangent_collection_1))
    walls = true;
  else if (p->tangent_collection_2)
    walls = delete_objects->IsMember(p->tangent_collection_2);
  else if (Vorn::FACE_REFERENCE* first = FaceRef(p, 2, 0))
    walls = delete_objects->IsMember(first);
  // One deleted section is enough. The spine is asked first, and the loop over the option's
  // profiles stops as soon as the answer is true.
  bool sections = false;
  if (CM_profile* spine = ProfileAt(p, STYBLD_feature_parms::spine_curveAttId))
    sections = MODL_law_is_cmp_dep_del(spine, 1, delete_objects) != 0;
  for (const OptionProfile& o : OptionProfiles(p)) {
    if (sections) break;
    // The projected option's center curve is no section of its own.
    if (o.attribute == &STYBLD_proj_crv_opt_parms::center_curveAttId) continue;
    if (CM_profile* c = ProfileAt(o.owner, *o.attribute)) sections = MODL_law_is_cmp_dep_del(c, 1, delete_objects) != 0;
  }
  if (walls || sections) {
    // Conversion in place of deletion needs all four conditions: trim equal to 1, a committing
    // call, a feature that is not suppressed, and the setting that asks for it. If one fails, the
    // blend is deleted along with its parents.
    if (p->trim == 1 && commit && !SUP_is_feature_suppressed(frec) && DELETE_CM_dumbify_feature()) {
      int error = 0;
      // The mark is set before the conversion starts, so code running during it already finds the
      // feature in the set. When the conversion reports an error, the mark is withdrawn and the
      // feature joins the deleted objects after all.
      ConvertedFeatures().insert(OM_ask_object_tag(frec));
      convert_to_brep_feature(frec, &error);
      if (error != 0) {
        ConvertedFeatures().erase(OM_ask_object_tag(frec));
        delete_objects->Insert(frec);
      }
    } else {
      delete_objects->Insert(frec);
    }
    // A deleted or converted blend returns here, so the trimming of profiles and walls below is
    // for survivors.
    return 0;
  }
  if (!commit) return 0;
  if (CM_profile* spine = ProfileAt(p, STYBLD_feature_parms::spine_curveAttId)) CMP_adjust_cm_profile(spine, delete_objects);
  for (const OptionProfile& o : OptionProfiles(p))
    if (CM_profile* c = ProfileAt(o.owner, *o.attribute)) CMP_adjust_cm_profile(c, delete_objects);
  for (int wall = 1; wall <= 2; ++wall) {
    // Without a second collector wall 2 keeps its array as it is. The deletion of its first face
    // has already been answered above by giving up the whole feature.
    if (wall == 2 && !p->tangent_collection_2) break;
    // Counting down keeps the indices still to be visited valid, since a removal shifts only the
    // elements behind it. With four faces of which 1 and 2 are deleted, the loop keeps 3, removes
    // 2, removes 1 and then tests 0.
    for (int i = FaceCount(p, wall) - 1; i >= 0; --i)
      if (Object* ref = OM_ask_pointer_elem(p, FacesAttribute(wall), i); ref && delete_objects->IsMember(ref))
        OM_remove_elems(p, FacesAttribute(wall), i, 1);
  }
  return 0;
}

int STYBLD_rm_unused_feature_refs(FEATURE_RECORD* frec, Vorn::OM::Set* unused) {
  STYBLD_feature_parms* p = ParmsOf(frec);
  if (!p || !unused) return 0;
  // Every element is tested: an element removed in place is not stepped over.
  for (int wall = 1; wall <= 2; ++wall) {
    // The index moves on only when an element is kept. With three references of which the first
    // two are unused, it stays at 0 for both removals and then tests the third, which has moved to
    // position 0.
    int i = 0;
    while (i < FaceCount(p, wall)) {
      Object* ref = OM_ask_pointer_elem(p, FacesAttribute(wall), i);
      if (ref && unused->IsMember(ref))
        OM_remove_elems(p, FacesAttribute(wall), i, 1);
      else
        ++i;
    }
    if (FaceCount(p, wall) == 0) OM_vset_array_length(p, FacesAttribute(wall), 0, 0);
  }
  return 0;
}

// Reports inconsistencies in the stored parameters through the check control. Each message sets
// the result to 5 and the tests go on, so one call can report several faults. A suppressed feature
// passes with 0 untested.
int STYBLD_check(FEATURE_RECORD* frec, Vorn::OM::OM_check_control_s* control) {
  STYBLD_feature_parms* p = ParmsOf(frec);
  if (!frec || SUP_is_feature_suppressed(frec)) return 0;
  int result = 0;
  auto message = [&](const char* format) {
    OM_check_message(control, format, static_cast<void*>(frec));
    result = 5;
  };
  // The missing parameter object ends the check, because all the tests below read it.
  if (!p) {
    message("Feature record &%p has no styled blend parameters");
    return result;
  }
  if (!p->tangent_faces_1) message("Feature record &%p Tangent Faces 1 is NULL");
  if (!p->tangent_faces_2) message("Feature record &%p Tangent Faces 2 is NULL");
  for (int wall = 1; wall <= 2; ++wall) {
    const int n = FaceCount(p, wall);
    // Every face reference of the wall must be among its collector's objects.
    std::vector<tag_t> held;
    const tag_t collector_tag = wall == 1 ? p->tangent_collection_1 : p->tangent_collection_2;
    // The tag may be 0 or name an object of another class. The collector is then null and the
    // membership test is skipped, so the loop below reports just the missing references.
    auto* collector = OfClass<Vorn::SC_collector>(TAG_ask_pointer_of_tag(collector_tag), Vorn::SC_collectorClassId);
    if (collector) {
      int count = 0;
      Vorn::PoolArray<tag_t> objects;
      SC_collector_ask_objects(collector, &count, objects.out());
      // The tags are copied into the outer vector because the pool array holding them goes out of
      // scope with this block, before the faces are compared.
      held.assign(objects.get(), objects.get() + count);
    }
    for (int i = 0; i < n; ++i)
      if (Vorn::FACE_REFERENCE* ref = FaceRef(p, wall, i);
          !ref || (collector && std::find(held.begin(), held.end(), OM_ask_object_tag(ref)) == held.end())) {
        message(wall == 1 ? "Feature record &%p Tangent Collection 1 is out of sync with array"
                          : "Feature record &%p Tangent Collection 2 is out of sync with array");
        // One message per wall is enough, so the loop stops at the first reference that is missing
        // or unknown to the collector.
        break;
      }
  }
  if (!p->tangent_collection_1) message("Feature record &%p Tangent Collection 1 is NULL");
  // A second wall made of one datum plane has no collector by design: part conversion makes none
  // for it either, so its absence is not reported.
  if (!p->tangent_collection_2 && !WallTwoIsOneDatumPlane(p)) message("Feature record &%p Tangent Collection 2 is NULL");
  // The raw pointer is read and its class tested here, so an object that is no profile is reported
  // as corrupted. A blend without a spine is valid and gives no message.
  if (Object* spine = p->spine_curve) {
    auto* profile = OfClass<CM_profile>(spine, Vorn::CM_profileClassId);
    if (!profile || !CMP_is_valid_cm_profile(profile)) message("spine_curve of feature record &%p is corrupted");
  }
  for (const OptionProfile& o : OptionProfiles(p)) {
    Object* value = OM_ask_pointer(o.owner, *o.attribute);
    if (!value) continue;
    auto* profile = OfClass<CM_profile>(value, Vorn::CM_profileClassId);
    if (profile && CMP_is_valid_cm_profile(profile)) continue;
    if (o.attribute == &STYBLD_crv_opt_parms::tangent_curve1AttId)
      message("tangent_curve1 of feature record &%p is corrupted");
    else if (o.attribute == &STYBLD_crv_opt_parms::tangent_curve2AttId)
      message("tangent_curve2 of feature record &%p is corrupted");
    else if (o.attribute != &STYBLD_proj_crv_opt_parms::project_curveAttId)
      message("law center_curve of feature record &%p is corrupted");
  }
  return result;
}

// Copies the parameters through the closure, then sets the normal directions of the copy's walls
// from the pick points of its new collectors. A source without parameters is an error, and a
// failure in the closure copy is returned as it comes, before the directions are touched.
int STYBLD_copy_frec(FEATURE_RECORD* source, Vorn::CMCP_closure* closure, FEATURE_RECORD* copy) {
  Trace("STYBLD_copy_frec");
  STYBLD_feature_parms* from = ParmsOf(source);
  if (!from || !copy) return STYBLD_ERR_not_a_blend;
  // The copy's parameter object, of the source's class, takes the source's through the closure.
  if (!FREC_ask_parms_of_frec(copy))
    Vorn::OM::SetReferencedSubObject(copy, FEATURE_RECORD::parmsAttId, CM_create_object(OM_ask_object_class(from)));
  if (const int code = CMCP_copy_subobject(FREC_ask_parms_of_frec(copy), closure)) return code;
  STYBLD_feature_parms* to = ParmsOf(copy);
  // The target parameters are fetched after the copy, since the object may have been created just
  // above. Blends of the curve option leave here with their direction flags as the closure copied
  // them.
  if (!from || !to || OfClass<STYBLD_crv_opt_parms>(to, Vorn::STYBLD_crv_opt_parmsClassId)) return 0;
  const tag_t pairs[2][2] = {{from->tangent_collection_1, to->tangent_collection_1},
                             {from->tangent_collection_2, to->tangent_collection_2}};
  for (int k = 0; k < 2; ++k) {
    // A wall needs a collector on both sides for the inquiry, so one without, such as a single
    // datum plane, keeps its copied flag.
    if (!pairs[k][0] || !pairs[k][1]) continue;
    double point[3] = {0, 0, 0};
    int side = 0, flag = 0;
    // The side sets the flag outright: 1 means reversed and any other value not reversed, whatever
    // was copied. STYBLD_replace_parents differs, as there a nonzero side turns the existing flag
    // over.
    if (CMCP_ask_object_pick_point(pairs[k][0], pairs[k][1], point, &side, &flag))
      OM_set_logical(to, k == 0 ? STYBLD_feature_parms::reverse_normal_1AttId : STYBLD_feature_parms::reverse_normal_2AttId,
                     side == 1);
  }
  return 0;
}

// Lets the general feature class replace the parents, then corrects the wall directions where a
// collector was exchanged. The collector tags are read before and after that call, because it
// works on the same parameter object and the old tags could not be recovered later.
int STYBLD_replace_parents(FEATURE_RECORD* frec, Vorn::OM_tag_map* map) {
  STYBLD_feature_parms* p = ParmsOf(frec);
  if (!p) return 0;
  const tag_t before[2] = {p->tangent_collection_1, p->tangent_collection_2};
  if (const int code = FMI_invoke_replace_parents_as_class(frec, Vorn::FEATURE_PARMSClassId, map)) return code;
  const tag_t after[2] = {p->tangent_collection_1, p->tangent_collection_2};
  for (int k = 0; k < 2; ++k) {
    if (!before[k] || !after[k]) continue;
    double point[3] = {0, 0, 0};
    int side = 0, flag = 0;
    // Here the side is relative: 0 keeps the direction and any other value inverts it. A wall with
    // reverse_normal_1 true and a side of 1 ends up false.
    if (CMCP_ask_object_pick_point(before[k], after[k], point, &side, &flag) && side != 0) {
      const AttributeId& a =
          k == 0 ? STYBLD_feature_parms::reverse_normal_1AttId : STYBLD_feature_parms::reverse_normal_2AttId;
      OM_set_logical(p, a, !(k == 0 ? p->reverse_normal_1 : p->reverse_normal_2));
    }
  }
  return 0;
}

// Names a parent body through the first face of wall 1, and just for blends whose trim is 0. For
// other trim values the set is left as it is.
int STYBLD_ask_body_parents(FEATURE_RECORD* frec, Vorn::OM::Set* parents) {
  STYBLD_feature_parms* p = ParmsOf(frec);
  if (!p || !parents || p->trim != 0) return 0;
  if (Vorn::FACE_REFERENCE* first = FaceRef(p, 1, 0)) parents->Insert(first);
  return 0;
}

// The output is false on every path, so this callback does not ask for the blend to be deleted
// with a parent. Its effect is to drop deleted tools from an untrimmed blend, and only when the
// flag is set. The index runs downward so that removals do not shift tools still to be tested.
int STYBLD_delete_with_parent(FEATURE_RECORD* frec, Vorn::OM::Set* deleted, bool flag, bool* out) {
  *out = false;
  STYBLD_feature_parms* p = ParmsOf(frec);
  if (!flag || !p || !deleted || p->trim != 0) return 0;
  for (int i = OM_vask_array_length(p, STYBLD_feature_parms::toolsAttId) - 1; i >= 0; --i)
    if (Object* t = OM_ask_pointer_elem(p, STYBLD_feature_parms::toolsAttId, i); t && deleted->IsMember(t))
      OM_remove_elems(p, STYBLD_feature_parms::toolsAttId, i, 1);
  return 0;
}

// Rebuilds one wall's face array from the objects a collector delivers, in the order given. The
// attribute tells which wall is meant, and any attribute other than the two collections is
// ignored.
int STYBLD_populate_from_collectors(FEATURE_RECORD* frec, Vorn::SC_collector*, AttributeId attribute, Object*,
                                    int count, unsigned int* tags, int, unsigned int*) {
  STYBLD_feature_parms* p = ParmsOf(frec);
  if (!p) return 0;
  int wall = 0;
  if (attribute == STYBLD_feature_parms::tangent_collection_1AttId) wall = 1;
  if (attribute == STYBLD_feature_parms::tangent_collection_2AttId) wall = 2;
  if (wall == 0) return 0;
  std::vector<Object*> objects;
  for (int i = 0; i < count && tags; ++i) objects.push_back(TAG_ask_pointer_of_tag(tags[i]));
  // The old length is dropped first, so a shorter list leaves no earlier faces behind: five faces
  // followed by a list of two give two. An empty list or a null tag array leaves the wall empty.
  OM_vset_array_length(p, FacesAttribute(wall), 0, 0);
  if (!objects.empty()) OM_replace_pointer_elems(p, FacesAttribute(wall), 0, int(objects.size()), objects.data());
  return 0;
}

// The number picks the profile slot to clear: 0 and 1 are the tangent curves, 2 the projected
// curve and 3 the center curve. A number that the current option class has no slot for does
// nothing, for example 2 on a law blend.
void STYBLD_reset_feature_profile(STYBLD_data_s* data, int which) {
  STYBLD_feature_parms* p = data ? ParmsOf(data->frec) : nullptr;
  if (!p) return;
  if (auto* c = OfClass<STYBLD_crv_opt_parms>(p, Vorn::STYBLD_crv_opt_parmsClassId)) {
    if (which == 0) Vorn::OM::SetReferencedSubObject(c, STYBLD_crv_opt_parms::tangent_curve1AttId, nullptr);
    if (which == 1) Vorn::OM::SetReferencedSubObject(c, STYBLD_crv_opt_parms::tangent_curve2AttId, nullptr);
  } else if (auto* j = OfClass<STYBLD_proj_crv_opt_parms>(p, Vorn::STYBLD_proj_crv_opt_parmsClassId)) {
    if (which == 2) Vorn::OM::SetReferencedSubObject(j, STYBLD_proj_crv_opt_parms::project_curveAttId, nullptr);
    if (which == 3) Vorn::OM::SetReferencedSubObject(j, STYBLD_proj_crv_opt_parms::center_curveAttId, nullptr);
  } else if (auto* l = OfClass<STYBLD_law_opt_parms>(p, Vorn::STYBLD_law_opt_parmsClassId)) {
    if (which == 3) Vorn::OM::SetReferencedSubObject(l, STYBLD_law_opt_parms::center_curveAttId, nullptr);
  }
}

// Removes the given section builders from the profiles that hold them when the dialog's tangent
// method no longer matches the class of the parameter object. Going from the law option to method
// 0, for instance, unlinks the center and spine builders and ignores the tangent and projection
// tags.
void STYBLD_unlink_section_from_CM_profile(STYBLD_data_s* data, tag_t center, tag_t project, tag_t tangent1,
                                           tag_t tangent2, tag_t spine) {
  STYBLD_feature_parms* p = data && data->dialog ? ParmsOf(data->frec) : nullptr;
  if (!p) return;
  // The object already is of the dialog's method: its profiles keep their builders.
  const int asked = data->dialog->tangent_method == 0   ? Vorn::STYBLD_crv_opt_parmsClassId
                    : data->dialog->tangent_method == 1 ? Vorn::STYBLD_law_opt_parmsClassId
                    : data->dialog->tangent_method == 2 ? Vorn::STYBLD_proj_crv_opt_parmsClassId
                                                        : 0;
  if (asked && OM_ask_object_class(p) == asked) return;
  auto unlink = [](Object* owner, const AttributeId& a, tag_t builder) {
    if (builder)
      if (CM_profile* profile = ProfileAt(owner, a)) CMP_remove_section_builder(profile, builder);
  };
  if (auto* c = OfClass<STYBLD_crv_opt_parms>(p, Vorn::STYBLD_crv_opt_parmsClassId)) {
    unlink(c, STYBLD_crv_opt_parms::tangent_curve1AttId, tangent1);
    unlink(c, STYBLD_crv_opt_parms::tangent_curve2AttId, tangent2);
  } else if (auto* j = OfClass<STYBLD_proj_crv_opt_parms>(p, Vorn::STYBLD_proj_crv_opt_parmsClassId)) {
    unlink(j, STYBLD_proj_crv_opt_parms::center_curveAttId, center);
    unlink(j, STYBLD_proj_crv_opt_parms::project_curveAttId, project);
  } else if (auto* l = OfClass<STYBLD_law_opt_parms>(p, Vorn::STYBLD_law_opt_parmsClassId)) {
    unlink(l, STYBLD_law_opt_parms::center_curveAttId, center);
  }
  // The spine belongs to the common parameters, so it is unlinked whichever option class was found
  // above.
  unlink(p, STYBLD_feature_parms::spine_curveAttId, spine);
}

// Clears the law slot of both shapes and, for the law option, of both tangent controls, whatever
// their transition type. The transitions themselves stay in place.
void STYBLD_delete_dynamic_law_parms(STYBLD_data_s* data) {
  STYBLD_feature_parms* p = data ? ParmsOf(data->frec) : nullptr;
  if (!p) return;
  // The laws are detached only: the working record keeps its pointers to them.
  for (Object* shape : {p->depth, p->skew})
    if (auto* t = OfClass<Vorn::STYBLD_shape_transition>(shape, Vorn::STYBLD_shape_transitionClassId))
      Vorn::OM::SetReferencedSubObject(t, Vorn::STYBLD_shape_transition::dyn_law_parmAttId, nullptr);
  if (auto* l = OfClass<STYBLD_law_opt_parms>(p, Vorn::STYBLD_law_opt_parmsClassId))
    for (Object* control : {l->tangent_crv_control1, l->tangent_crv_control2})
      if (auto* t = OfClass<Vorn::STYBLD_curve_transition>(control, Vorn::STYBLD_curve_transitionClassId))
        Vorn::OM::SetReferencedSubObject(t, Vorn::STYBLD_curve_transition::dyn_law_parmAttId, nullptr);
}

// Appends the rows of the dialog's parent list to the array and count passed in, which may already
// hold entries. The order is face chains, option curves, spine and adjacent edges. Features with
// an algorithm version below 60 get the list of the general feature class instead.
int STYBLD_ask_ui_parents(FEATURE_RECORD* frec, CMCP_parent_select_c** parents, int* count) {
  STYBLD_feature_parms* p = ParmsOf(frec);
  if (!p) return 0;
  if (p->algorithm_version < 60)
    return FMI_invoke_ui_parents_as_class(frec, Vorn::FEATURE_PARMS::ThisClassId, parents, count);
  const int first = *count;
  auto append = [&](const char* label, tag_t tag) { return CMCP_append_ui_parent(parents, count, tag, label); };
  std::vector<int> collectors;  // entries whose selection words the triples must not replace
  // The entry is remembered by index and not by pointer, because the append receives the address
  // of the array pointer and can replace the array.
  auto collector = [&](const char* label, tag_t tag) {
    append(label, tag)->collectorClass = SC_ask_sc_class(tag);
    collectors.push_back(*count - 1);
  };
  if (FaceCount(p, 1) > 0 && p->tangent_collection_1) collector("Face Chain 1", p->tangent_collection_1);
  // A second wall without a collector is still listed, by the entity identifier of its first face,
  // so a datum plane wall keeps its row.
  if (FaceCount(p, 2) > 0) {
    if (p->tangent_collection_2) {
      collector("Face Chain 2", p->tangent_collection_2);
    } else if (auto* ref = OfClass<Vorn::FACE_REFERENCE>(FaceRef(p, 2, 0), Vorn::FACE_REFERENCEClassId)) {
      if (const tag_t eid = FREF_ask_wb_eid_of_fref(ref)) append("Face Chain 2", eid);
    }
  }
  struct Section {
    const char* label;
    Object* owner;
    const AttributeId* attribute;
  };
  std::vector<Section> sections;
  if (auto* c = OfClass<STYBLD_crv_opt_parms>(p, Vorn::STYBLD_crv_opt_parmsClassId)) {
    sections.push_back({"Curve Chain 1", c, &STYBLD_crv_opt_parms::tangent_curve1AttId});
    sections.push_back({"Curve Chain 2", c, &STYBLD_crv_opt_parms::tangent_curve2AttId});
  } else if (auto* j = OfClass<STYBLD_proj_crv_opt_parms>(p, Vorn::STYBLD_proj_crv_opt_parmsClassId)) {
    sections.push_back({"Profile Curve", j, &STYBLD_proj_crv_opt_parms::project_curveAttId});
    // A center curve that is computed automatically is no selection of the user's, so it gets no
    // row.
    if (!j->auto_center) sections.push_back({"Center Curve", j, &STYBLD_proj_crv_opt_parms::center_curveAttId});
  } else if (auto* l = OfClass<STYBLD_law_opt_parms>(p, Vorn::STYBLD_law_opt_parmsClassId)) {
    if (!l->auto_center) sections.push_back({"Center Curve", l, &STYBLD_law_opt_parms::center_curveAttId});
  }
  sections.push_back({"Spine Curve", p, &STYBLD_feature_parms::spine_curveAttId});
  for (const Section& sec : sections) {
    const CM_profile* profile = ProfileAt(sec.owner, *sec.attribute);
    if (!profile) continue;
    // A failure gives up the whole list, entries from before this call included. Pointer and count
    // are reset together, so the caller does not see freed rows.
    if (const int code = CMP_ask_section_ui_parents(sec.label, 0, false, profile, 4, 5, 255, parents, count)) {
      CMCP_free_cmcp_parent_select_array(*parents, *count);
      *parents = nullptr;
      *count = 0;
      return code;
    }
  }
  const std::pair<const char*, Object*> edges[2] = {{"Edge of Blend 1", p->adjacent_edge_1},
                                                    {"Edge of Blend 2", p->adjacent_edge_2}};
  for (const auto& [label, object] : edges)
    if (auto* ref = OfClass<Vorn::EDGE_REFERENCE>(object, Vorn::EDGE_REFERENCEClassId)) {
      // The edge stays 0 when the reference finds none on the top target, and the row is then left
      // out.
      int edge = 0, target = 0;
      EREF_ask_edge_on_top_target(ref, &edge, &target);
      if (edge)
        if (const tag_t eid = EREF_ask_wb_eid_of_eref(EREF_ask_eref_of_edge(edge))) append(label, eid);
    }
  // The fill starts at the count found on entry, so rows that were there before keep their values.
  // The collectors' selection words have to be written after it.
  for (int i = first; i < *count; ++i) CMCP_ask_triple_of_tag((*parents)[i].tag, &(*parents)[i]);
  for (int i : collectors) {
    int* selection = (*parents)[i].selection;
    selection[0] = 3711;
    selection[1] = 16;
    selection[2] = 4;
  }
  return 0;
}

// Gives blends from older parts the face collectors that later code expects. Version 39 is
// converted and version 40 is not. A first collector already present ends the call at once, so
// repeating the conversion changes nothing.
int STYBLD_part_convert(FEATURE_RECORD* frec, int version) {
  STYBLD_feature_parms* p = ParmsOf(frec);
  if (!p || version > 39 || p->tangent_collection_1) return 0;
  // The display entity of wall 1's first face names the part the
  // collectors are made in (the record itself when it has none).
  tag_t owner = 0;
  // The search goes on to later faces while no display entity has been found, and stops at the
  // first one that is not 0.
  for (int i = 0; i < FaceCount(p, 1) && !owner; ++i)
    if (Vorn::FACE_REFERENCE* ref = FaceRef(p, 1, i)) owner = MOD_UI_disp_entity_of_ref(OM_ask_object_tag(ref));
  if (!owner) owner = OM_ask_object_tag(frec);
  const int walls = WallTwoIsOneDatumPlane(p) ? 1 : 2;
  int error = 0;
  // The mark makes the conversion all or nothing: a collector already made for wall 1 is undone
  // when wall 2 fails.
  const UNDO_WB_mark_t mark = UNDO_WB_set_mark(UNDO_WB_invisible, "Styled Blend Convert", &error);
  if (error != 0) return error;
  int code = 0;
  // The new tags wait here until every wall has succeeded, so the parameters are not set to a
  // collector that is about to be undone.
  tag_t made[2] = {0, 0};
  for (int wall = 1; wall <= walls && code == 0; ++wall) {
    std::vector<tag_t> refs;
    for (int i = 0; i < FaceCount(p, wall); ++i)
      if (Vorn::FACE_REFERENCE* ref = FaceRef(p, wall, i)) refs.push_back(OM_ask_object_tag(ref));
    Vorn::SC_FACE* rule = Vorn::SC_FACEFactory::sc_face_wo_update(Vorn::SC_FACE::kFaceList, 0,
                                                                   static_cast<int>(refs.size()), refs.data());
    Vorn::SC_rule* rules[1] = {rule};
    Vorn::SC_collector* collector = rule ? Vorn::SC_collectorFactory::from_rules(owner, 1, rules) : nullptr;
    if (!collector) {
      // A rule whose collector could not be made was not taken over by one, so it is deleted here.
      if (rule) OM_delete_object(rule);
      code = DOCSHAPE_ERR_bad_input;
      break;
    }
    made[wall - 1] = OM_ask_object_tag(collector);
  }
  if (code == 0) {
    OM_set_tag(p, STYBLD_feature_parms::tangent_collection_1AttId, made[0]);
    // The second tag is still 0 when wall 2 is one datum plane, and the attribute is then left
    // alone.
    if (made[1]) OM_set_tag(p, STYBLD_feature_parms::tangent_collection_2AttId, made[1]);
    UNDO_WB_delete_mark(mark, "Styled Blend Convert");
  } else {
    // The mark itself is removed on both outcomes. After a failure the undo has to come first, as
    // it needs the mark.
    UNDO_WB_undo_to_mark(mark, "Styled Blend Convert");
    UNDO_WB_delete_mark(mark, "Styled Blend Convert");
  }
  return code;
}

// Enters the callbacks in the feature method tables under the styled blend's parameter class, and
// sets what may be done with such features: they can be converted, but not moved or instanced.
void STYBLD_init_method(void) {
  // The token is registered once however often the family registers.
  if (RDEBUG_ask_registration_count(kToken) == 0) RDEBUG_register_token(kToken);
  RDEBUG_set_flag(kToken, 0);
  const int c = Vorn::STYBLD_feature_parmsClassId;
  FMI_set_create_body(c, STYBLD_create_body);
  FMI_set_apply_feature(c, STYBLD_apply);
  FMI_set_check(c, STYBLD_check);
  FMI_set_ask_parents(c, STYBLD_ask_feature_parents);
  // The expression inquiry is entered under the law option class, the one whose tangent controls
  // it reads, and not under the common class used for the other callbacks.
  FMI_set_ask_exps(Vorn::STYBLD_law_opt_parmsClassId, STYBLD_ask_exps);
  FMI_set_ask_name(c, STYBLD_ask_name);
  FMI_set_delete(c, STYBLD_delete_feature_parms);
  FMI_set_process_delete_links(c, STYBLD_delete_links);
  FMI_set_rm_unused_refs(c, STYBLD_rm_unused_feature_refs);
  FMI_set_ask_body_parents(c, STYBLD_ask_body_parents);
  FMI_set_delete_with_parent(c, STYBLD_delete_with_parent);
  FMI_set_populate_parms_from_sc(c, STYBLD_populate_from_collectors);
  FMI_set_copy(c, STYBLD_copy_frec);
  FMI_set_replace_parents(c, STYBLD_replace_parents);
  FMI_set_ui_parents(c, STYBLD_ask_ui_parents);
  FMI_set_part_convert(c, STYBLD_part_convert);
  FMA_set_can_be_moved(c, false);
  FMA_set_use_new_recreate(c, true);
  FMA_set_can_be_instanced(c, false);
  FMA_set_can_be_converted(c, true);
}

}  // extern "C"
