// Feature methods of the global shaping family: the die module's body, the
// check, parents, deletion, expressions, load, copy and part conversion, and
// the parameter classes' own operations.

#include "sheets/shaping/overcrown_methods.h"

#include <vector>

#include "browsetree/partnav.h"
#include "document/exp.h"
#include "document/part.h"
#include "document/update.h"
#include "featurebase/bref.h"
#include "featurebase/cmcp.h"
#include "featurebase/face_labels.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "featurebase/profile.h"
#include "featurebase/references.h"
#include "foundry/containers.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/referenced.h"
#include "foundry/services.h"
#include "ledger/undo.h"
#include "sheets/midsurface/die_module.h"
#include "sheets/shaping/overcrown.h"
#include "sheets/shaping/overcrown_internal.h"
#include "toolbox/toolbox.h"
#include "vorn/LAW_SURF_PARMS.h"
#include "vorn/OVERCROWN_tq4_feature_parms.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

// Makes the body of a global shaping feature from its stored parameters and keeps the feature's
// links in order through checks, deletion, loading and copying. OVERCROWN_init_method registers
// the handlers under the parameter class id, and the feature core calls them from there. Handlers
// that need the parameters fetch them through ParmsOf and reach the law-surface data from them.
// CreateBody reads that data, collects the target faces and hands both to the die module. This
// callback clears the tool body when the feature is applied.
int overcrown_methods_callback(Vorn::FEATURE_RECORD* record, int, int, int, Vorn::OM::Set*) {
  FREC_set_tool_body(record, 0);
  return 0;
}

namespace overcrown_methods {
namespace {

constexpr const char* kSource = "overcrown_methods.cpp";
using P = Vorn::OVERCROWN_feature_parms;
using T = Vorn::OVERCROWN_tq4_feature_parms;
using L = Vorn::LAW_SURF_PARMS;

void Warn(const char* const* lines, int n) { mtWarningDialog("Global Shaping", n, lines, nullptr); }

Vorn::BREF* BrefAt(const P* p, int i) { return Vorn::OM::AskPointerElemAs<Vorn::BREF>(p, P::bodiesAttId, i); }

// Mode 2 opens no dialog: it returns an error or logs an update warning where the other modes warn
// the user. The body is handed over through the output and stays 0 on failure.
int CreateBody(Vorn::FEATURE_RECORD* frec, int mode, int* body) {
  *body = 0;
  // A suppressed feature succeeds without a body, unless its suppression is of the edu kind, in
  // which case the body is still made.
  if (SUP_is_feature_suppressed(frec) && !SUP_is_edu_suppressed_frec(frec)) return 0;
  P* p = overcrown::ParmsOf(frec);
  if (!p) return OVERCROWN_ERR_no_face;
  int nb = 0;
  Vorn::BREF** brefs = nullptr;
  FREC_ask_brefs(frec, &nb, &brefs);
  Vorn::BREF* bref = nb > 0 ? brefs[0] : nullptr;
  // The array is freed here, but the reference taken from it is a model object and stays usable.
  SM_free(brefs);
  LAW_SURF_s surf;
  if (const int rc = LAW_SURF_read_parms(mode != 1, frec, p->ask_law_surf(), &surf)) return rc;
  // Frees the law data on each return from here on. It is set up after the read, so a failed read
  // leaves through its own return without this cleanup.
  struct SurfData {
    LAW_SURF_s* s;
    ~SurfData() { LAW_SURF_free_data(s); }
  } surf_owner{&surf};
  int n = 0;
  Vorn::PoolArray<int> faces;
  if (const int rc = overcrown::AskTargetFaces(frec, &n, faces.out())) return rc;
  // The partition is chosen before the die module runs, so that the new body is made where the
  // feature's first body lives. Without a body reference the current partition stays.
  if (bref) UNDO_CM_set_bref_partition(OM_ask_object_tag(bref));
  Vorn::Part::DieModuleRoot* die = Vorn::Sheets::RequireDieModule();
  const double tols[2] = {surf.distance_tol, surf.angle_tol};
  // Features with the tq4 parameter class, which carries a label table, pass 1 here and older ones
  // pass 0.
  const int current = OM_is_subclass(OM_ask_object_class(p), T::ThisClassId) ? 1 : 0;
  int output = 0;
  tag_t made = 0;
  int result = 0;
  VORN_WITH_SITE({
    std::vector<tag_t> tags(faces.get(), faces.get() + n);
    result = die->DeformByLawSurface(n, tags.data(), &surf, tols, 0, current, &output, &made);
  });
  // The feature core makes the body the tool body in place of the old one,
  // which it deletes.
  if (result == 0) FREC_set_frec_version(frec, 2);
  // An object type of 1 asks for a solid, but the die module can still return a sheet, so the type
  // of the body itself is asked.
  if (made && surf.object_type == 1) {
    int type = 0;
    VX_BODY_ask_type(static_cast<int>(made), &type);
    if (type != VX_BODY_type_solid_c) {
      if (mode == 2) {
        // The sheet already made is deleted in the error branch further down.
        result = OVERCROWN_ERR_not_solid;
      } else {
        // The stored type is changed together with the local copy, so the next update asks for a
        // sheet and does not repeat the warning.
        if (L* law = p->ask_law_surf()) OM_set_int(law, L::object_typeAttId, 0);
        surf.object_type = 0;
        const char* line[1] = {"Solid body not created. Feature output as sheet body"};
        Warn(line, 1);
      }
    }
  }
  // Set before the result is tested, so a failed deformation updates the flag too. The earlier
  // returns leave the value of the previous call.
  overcrown::UnparameterisedFlag() = surf.outcome[0];
  if (result != 0) {
    if (made) Vorn::DeleteScratchEntity(static_cast<int>(made));
    return result;
  }
  *body = static_cast<int>(made);
  if (surf.outcome[0] == 1 || surf.outcome[1] == 1 || surf.outcome[2] == 1) {
    if (mode == 2) {
      UPDATE_log_update_warning(frec, OVERCROWN_ERR_faces_failed);
    } else {
      const char* lines[2] = {"One or more faces failed to overcrown", "UNPARAMETRIZED_FEATURE created"};
      // The second line is shown when outcome[2] is 1; otherwise a count of 1 cuts it off.
      Warn(lines, surf.outcome[2] == 1 ? 2 : 1);
    }
  }
  return 0;
}

// Tests the stored inputs without making a body and returns the first fault found: missing
// targets, then duplicate faces, then missing law-surface inputs.
int Check(Vorn::FEATURE_RECORD* frec, Vorn::OM::OM_check_control_s*) {
  P* p = overcrown::ParmsOf(frec);
  if (!p) return OVERCROWN_ERR_no_targets;
  int result = 0;
  if (OM_vask_array_length(p, P::frefsAttId) == 0 && OM_vask_array_length(p, P::bodiesAttId) == 0) {
    result = OVERCROWN_ERR_no_targets;
  } else {
    int n = 0;
    Vorn::PoolArray<int> faces;
    overcrown::AskTargetFaces(frec, &n, faces.out());
    // Compares each pair once: with the faces 5, 9, 5 the match is found at i = 0 and k = 2, and
    // the result then ends both loops.
    for (int i = 0; i < n && !result; ++i)
      for (int k = i + 1; k < n && !result; ++k)
        if (faces.get()[i] == faces.get()[k]) result = OVERCROWN_ERR_duplicate_face;
  }
  if (result) return result;
  L* law = p->ask_law_surf();
  if (!law) return 0;
  // Type 1 needs a base and a control surface, and type 0 needs a region. Other types pass without
  // a further test, as does a feature with no law data.
  if (law->type == 1) {
    if (!law->base) return OVERCROWN_ERR_no_base;
    if (!law->control) return OVERCROWN_ERR_no_control;
  } else if (law->type == 0 && !law->region) {
    return OVERCROWN_ERR_no_region;
  }
  return 0;
}

int AskName(Vorn::FEATURE_RECORD*, char** name) {
  *name = SM_string_copy("GLOBAL_SHAPING");
  return 0;
}

// Reports what the feature depends on. DeleteLinks asks for the same set, so an input left out
// here would not take the feature along when it is deleted.
int AskParents(Vorn::FEATURE_RECORD* frec, int mode, Vorn::OM::Set* parents) {
  if (MACH__checking_level > 0 && !parents) ERROR_assertion_failed(kSource, __LINE__, "dependence != NULL");
  P* p = overcrown::ParmsOf(frec);
  if (!p || !parents) return 0;
  LAW_SURF_dependency(p->ask_law_surf(), mode, parents);
  for (int i = 0; i < OM_vask_array_length(p, P::frefsAttId); ++i)
    if (auto* f = Vorn::OM::AskPointerElemAs<Vorn::FACE_REFERENCE>(p, P::frefsAttId, i)) {
      // Both the face reference and the feature it belongs to are parents, so deleting either one
      // is noticed.
      OM_insert_into_set(parents, f);
      OM_insert_into_set(parents, FREF_ask_frec_of_fref(f));
    }
  for (int i = 0; i < OM_vask_array_length(p, P::bodiesAttId); ++i)
    if (Vorn::BREF* b = BrefAt(p, i)) OM_insert_into_set(parents, BREF_ask_root_frec_of_bref(b));
  return 0;
}

int Delete(Vorn::FEATURE_RECORD* frec) {
  P* p = overcrown::ParmsOf(frec);
  L* law = p ? p->ask_law_surf() : nullptr;
  if (!law) return 0;
  // The pointer is cleared first, so the parameters do not refer to the law data while it is being
  // deleted.
  Vorn::OM::SetReferencedSubObject(p, P::law_surfAttId, nullptr);
  LAW_SURF_delete(frec, law);
  return 0;
}

// Adds the feature to the deleted set when one of its parents is in it. With act false the set is
// all that changes; with act true the links are updated as well.
int DeleteLinks(Vorn::FEATURE_RECORD* frec, bool act, Vorn::OM::Set* deleted) {
  P* p = overcrown::ParmsOf(frec);
  if (!p || !deleted) return 0;
  if (!OM_is_member_of_set(deleted, frec->GetTag())) {
    Vorn::ObjectHolder<Vorn::OM::Set> parents(OM_create_tag_set());
    FMI_invoke_ask_parents(frec, 1, parents.get());
    int n = 0;
    Vorn::PoolArray<tag_t> tags;
    OM_flatten_tag_set(parents.get(), &n, tags.out());
    for (int i = 0; i < n; ++i)
      if (OM_is_member_of_set(deleted, tags.get()[i])) {
        OM_insert_into_set(deleted, frec);
        // One deleted parent is enough, so the rest need not be looked at.
        break;
      }
  }
  if (!act) return 0;
  if (OM_is_member_of_set(deleted, frec->GetTag())) {
    // The feature is going, so its bodies must stop listing it as a user. This undoes what
    // PostLoad adds.
    for (int i = 0; i < OM_vask_array_length(p, P::bodiesAttId); ++i)
      if (Vorn::BREF* b = BrefAt(p, i)) BREF_remove_usedby_frec_of_bref(b, frec);
  } else if (OM_is_subclass(OM_ask_object_class(p), T::ThisClassId)) {
    // The feature survives, and its label table gives up the entries that refer to deleted
    // objects.
    FREF_label_delete_refd_entry(p, T::label_tableAttId, deleted);
  }
  return 0;
}

int AskExps(Vorn::FEATURE_RECORD* frec, Vorn::EXP_expression*** exps, char*** names, int* count) {
  *exps = nullptr;
  *names = nullptr;
  *count = 0;
  P* p = overcrown::ParmsOf(frec);
  return p ? LAW_SURF_expressions(p->ask_law_surf(), exps, names, count) : 0;
}

int PostLoad(Vorn::FEATURE_RECORD* frec, int) {
  P* p = overcrown::ParmsOf(frec);
  if (!p) return 0;
  LAW_SURF_fix_up_links(3, frec, p->ask_law_surf());
  // The used-by entries on the bodies are put back after loading, one for each body reference
  // present.
  for (int i = 0; i < OM_vask_array_length(p, P::bodiesAttId); ++i)
    if (Vorn::BREF* b = BrefAt(p, i)) BREF_add_usedby_frec_to_bref(b, frec);
  return 0;
}

// The parameters are a subobject and are copied through the closure. The check then runs on the
// copy, so a copy that arrives without its targets is reported.
int Copy(Vorn::FEATURE_RECORD*, Vorn::CMCP_closure* closure, Vorn::FEATURE_RECORD* copy) {
  if (const int rc = CMCP_copy_subobject(FREC_ask_parms(copy), closure)) return rc;
  return Check(copy, nullptr);
}

// Gives the first expression the default unit when it has none. The name strings and both arrays
// come from AskExps and are freed here; the expressions belong to the part and are left alone.
int PartConvert(Vorn::FEATURE_RECORD* frec, int) {
  Vorn::EXP_expression** exps = nullptr;
  char** names = nullptr;
  int n = 0;
  AskExps(frec, &exps, &names, &n);
  for (int i = 0; i < n; ++i) SM_free(names[i]);
  if (n > 0 && exps[0] && !EXP_ask_unit_type(exps[0]))
    EXP__set_unit_type(exps[0], UNIT_ask_default_unit_obj_for_measure(0));
  SM_free(names);
  SM_free(exps);
  return 0;
}

void Direct(Vorn::OM::Object* node, tag_t object) {
  if (Vorn::OM::Object* o = object ? TAG_ask_pointer_of_tag(object) : nullptr)
    PARTNAV_add_objects_to_folder(node, 0, 1, &o);
}

// A missing object makes no folder, so the navigator shows no empty entries.
void InFolder(Vorn::OM::Object* node, const char* label, Vorn::OM::Object* object) {
  if (!object) return;
  if (PARTNAV_folder_t folder = PARTNAV_create_folder(node, 0, label, nullptr))
    PARTNAV_add_objects_to_folder(node, folder, 1, &object);
}

}  // namespace
}  // namespace overcrown_methods

namespace Vorn {

void OVERCROWN_feature_parms::ask_icon(const char** icon) {
  if (icon) *icon = "globalshaping";
}

char* OVERCROWN_feature_parms::ask_name_prefix() { return SM_string_copy_persistent("Global Shaping"); }

LAW_SURF_PARMS* OVERCROWN_feature_parms::ask_law_surf() { return OM::AskPointerAs<LAW_SURF_PARMS>(this, law_surfAttId); }

// The region's collectors, the directions and the reference point sit directly under the node,
// while the control and base surfaces get folders of their own. Without law data nothing is added.
void OVERCROWN_feature_parms::implement_get_navigator_substructure(OM::Object* node) {
  using namespace overcrown_methods;
  LAW_SURF_PARMS* law = node ? ask_law_surf() : nullptr;
  if (!law) return;
  if (auto* region = OM::AskPointerAs<CM_profile>(law, LAW_SURF_PARMS::regionAttId)) {
    for (int i = 0; i < OM_vask_array_length(region, CM_profile::collectorsAttId); ++i)
      if (OM::Object* c = OM_ask_pointer_elem(region, CM_profile::collectorsAttId, i))
        PARTNAV_add_objects_to_folder(node, 0, 1, &c);
  }
  Direct(node, law->deformation_direction);
  Direct(node, law->stretch_direction);
  Direct(node, law->reference_point);
  InFolder(node, "Control Surface", OM::AskPointerAs<OM::Object>(law, LAW_SURF_PARMS::controlAttId));
  InFolder(node, "Base Surface", OM::AskPointerAs<OM::Object>(law, LAW_SURF_PARMS::baseAttId));
}

// The label methods pass this class's own table attribute to shared helpers, so the table stays in
// these parameters while the handling is common.
int OVERCROWN_tq4_feature_parms::GetLabelTable(int* count, OM::Object*** labels) {
  return GetLabelTableDo(label_tableAttId, count, labels);
}

void OVERCROWN_tq4_feature_parms::SetLabelTable(int count, OM::Object** labels) {
  SetLabelTableDo(label_tableAttId, count, labels);
}

void OVERCROWN_tq4_feature_parms::SetOneLabel(int index, OM::Object* label) {
  SetOneLabelDo(label_tableAttId, index, label);
}

void OVERCROWN_tq4_feature_parms::RemoveLabel(int index) { RemoveLabelDo(label_tableAttId, index); }

int OVERCROWN_tq4_feature_parms::GetNextLabel() { return next_label; }

void OVERCROWN_tq4_feature_parms::SetNextLabel(int label) { OM_set_int(this, next_labelAttId, label); }

}  // namespace Vorn

// Has to run before a feature of this family is updated or loaded, since the core finds the
// handlers through these registrations.
extern "C" void OVERCROWN_init_method(void) {
  using namespace overcrown_methods;
  const int c = P::ThisClassId;
  FMI_set_delete(c, Delete);
  FMI_set_ask_parents(c, AskParents);
  FMI_set_process_delete_links(c, DeleteLinks);
  FMI_set_apply_feature(c, overcrown_methods_callback);
  FMI_set_create_body(c, CreateBody);
  FMI_set_check(c, Check);
  FMI_set_ask_exps(c, AskExps);
  FMI_set_ask_name(c, AskName);
  FMI_set_post_load(c, PostLoad);
  FMI_set_copy(c, Copy);
  FMI_set_part_convert(c, PartConvert);
  // The tq4 class gets its name handler under its own id as well.
  FMI_set_ask_name(T::ThisClassId, AskName);
  FMA_set_can_be_converted(c, false);
  FMA_set_can_be_instanced(c, false);
  FMA_set_use_new_recreate(c, true);
  FMA_set_can_be_moved(c, false);
}
