// The replaced face pair feature, the registration of both kinds of pair,
// the conversion between them, and the set and list conversions of pairs.

#include <vector>

#include "docshape/knit.h"
#include "docutil/px.h"
#include "document/exp.h"
#include "document/part.h"
#include "document/update.h"
#include "featurebase/board.h"
#include "featurebase/boolean.h"
#include "featurebase/bref.h"
#include "featurebase/cmcp.h"
#include "featurebase/cmerr.h"
#include "featurebase/edge_labels.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "featurebase/host_features.h"
#include "featurebase/references.h"
#include "foundry/check.h"
#include "foundry/containers.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/referenced.h"
#include "foundry/services.h"
#include "ledger/ki.h"
#include "ledger/undo.h"
#include "numerics/scale.h"
#include "sheets/midsurface/facepair.h"
#include "sheets/midsurface/facepair_def_feature.h"
#include "sheets/midsurface/facepair_internal.h"
#include "sheets/midsurface/facepair_sel.h"
#include "sheets/midsurface/midsrf_auto.h"

using Vorn::FACEPAIR_DEF_parms;
using Vorn::FACEPAIR_parms;
using Vorn::FACEPAIR_SEL_parms;
using Vorn::FEATURE_RECORD;
using namespace Vorn::Midsurface;

namespace {

constexpr const char* kFacepairSelSource = "facepair_sel_method";

Vorn::FACE_REFERENCE* Fref(int face) {
  Vorn::FACE_REFERENCE* fref = face ? FREF_ask_fref_of_face(face) : nullptr;
  if (face && !fref && MACH__checking_level > 0) ERROR_assertion_failed("facepair", __LINE__, "fref != NULTAG");
  return fref;
}

void AddSide(FACEPAIR_parms* p, Vorn::OM::AttributeId side, LL_tag_s* faces) {
  if (!faces) return;
  if (MACH__checking_level > 0 && faces->head && faces->head->value == 0)
    ERROR_assertion_failed(kFacepairSelSource, __LINE__, "face_tag != NULTAG");
  for (LL_tag_element_t* e = faces->head; e && e->value; e = e->next)
    if (Vorn::FACE_REFERENCE* fref = Fref(static_cast<int>(e->value))) AppendRef(p, side, fref);
}

void MoveSides(FACEPAIR_parms* from, FACEPAIR_parms* to) {
  for (const Vorn::OM::AttributeId side : {FACEPAIR_parms::side1AttId, FACEPAIR_parms::side2AttId}) {
    const std::vector<Vorn::OM::Object*> refs = SideRefs(from, side);
    OM_vset_array_length(from, side, 0, 0);
    for (Vorn::OM::Object* r : refs) AppendRef(to, side, r);
  }
}

std::vector<int> SideKernelFaces(FACEPAIR_parms* p, Vorn::OM::AttributeId side) {
  std::vector<int> out;
  for (Vorn::OM::Object* r : SideRefs(p, side)) {
    auto* fref = Vorn::OM::ObjectAs<Vorn::FACE_REFERENCE>(r);
    if (!fref) continue;
    int target = 0, face = 0;
    FREF_ask_top_target_of_fref(fref, &target);
    FREF_ask_face_of_fref_1(fref, 1, target, &face);
    if (face) out.push_back(face);
  }
  return out;
}

}  // namespace

extern "C" {

int FACEPAIR_SEL_name(FEATURE_RECORD*, char** name) {
  if (name) *name = SM_string_copy("FACEPAIR_SEL");
  return 0;
}

int FACEPAIR_SEL_delete_with_parent(FEATURE_RECORD*, Vorn::OM::Set*, bool, bool* remove) {
  if (remove) *remove = true;
  return 0;
}

int FACEPAIR_SEL_ask_parents(FEATURE_RECORD* record, int, Vorn::OM::Set* dependence) {
  FACEPAIR_SEL_parms* p = SelParmsOf(record);
  if (!p || !p->midsrf_frec) return 0;
  if (MACH__checking_level > 0 && !dependence) ERROR_assertion_failed(kFacepairSelSource, __LINE__, "dependence != NULL");
  if (!dependence) return 0;
  for (const Vorn::OM::AttributeId side : {FACEPAIR_parms::side1AttId, FACEPAIR_parms::side2AttId})
    for (Vorn::OM::Object* r : SideRefs(p, side))
      if (auto* fref = Vorn::OM::ObjectAs<Vorn::FACE_REFERENCE>(r))
        if (FEATURE_RECORD* owner = FREF_ask_frec_of_fref(fref)) OM_insert_into_set(dependence, owner);
  if (Vorn::OM::Object* bref = Vorn::OM::ObjectAs<Vorn::BREF>(p->midsrf_bref)) {
    if (FEATURE_RECORD* latest = BREF_ask_latest_frec_of_bref(bref, record)) OM_insert_into_set(dependence, latest);
  } else if (auto* fref = Vorn::OM::ObjectAs<Vorn::FACE_REFERENCE>(p->midsrf_fref)) {
    if (FEATURE_RECORD* owner = FREF_ask_frec_of_fref(fref)) OM_insert_into_set(dependence, owner);
  }
  FEATURE_RECORD* midsurface = nullptr;
  FACEPAIR_ask_midsrf_frec(record, &midsurface);
  if (Vorn::MIDSRF_feature_parms* m = MidsrfParmsOf(midsurface))
    if (Vorn::BREF* bref = Vorn::OM::ObjectAs<Vorn::BREF>(m->body_bref)) {
      Vorn::BREF* top = BREF_ask_top_bref_of_bref(bref, midsurface);
      if (FEATURE_RECORD* root = BREF_ask_root_frec_of_bref(top ? top : bref)) OM_insert_into_set(dependence, root);
    }
  return 0;
}

int FACEPAIR_SEL_delete_links(FEATURE_RECORD* record, bool remove_links, Vorn::OM::Set* deleted) {
  if (MACH__checking_level > 0 && !deleted) ERROR_assertion_failed(kFacepairSelSource, __LINE__, "delete_objects != NULL");
  if (PairGoesWith(record, remove_links, deleted, FACEPAIR_SEL_ask_parents) && remove_links)
    if (FACEPAIR_SEL_parms* p = SelParmsOf(record))
      if (p->midsrf_bref) BREF_remove_usedby_frec_of_bref(p->midsrf_bref, record);
  return 0;
}

int FACEPAIR_SEL_delete(FEATURE_RECORD* record) {
  FACEPAIR_SEL_parms* p = SelParmsOf(record);
  if (!p) return 0;
  OM_set_pointer(p, FACEPAIR_parms::midsrf_frecAttId, nullptr);
  FACEPAIR_delete_side_fref_links(record);
  if (p->midsrf_bref) BREF_remove_usedby_frec_of_bref(p->midsrf_bref, record);
  OM_set_pointer(p, FACEPAIR_SEL_parms::midsrf_frefAttId, nullptr);
  OM_set_pointer(p, FACEPAIR_SEL_parms::midsrf_brefAttId, nullptr);
  OM_set_pointer(p, FACEPAIR_parms::midsrf_frecAttId, nullptr);
  return 0;
}

int FACEPAIR_SEL_create_body(FEATURE_RECORD* record, int, int* sheet) {
  *sheet = 0;
  if (!record || (SUP_is_feature_suppressed(record) && !SUP_is_edu_suppressed_frec(record))) return 0;
  FACEPAIR_SEL_parms* p = SelParmsOf(record);
  if (!p) return 0;
  int copy = 0;
  bool chosen = false;
  if (Vorn::OM::Object* bref = Vorn::OM::ObjectAs<Vorn::BREF>(p->midsrf_bref)) {
    const int body = BREF_ask_kvtag_of_bref(bref);
    if (!body) return FACEPAIR_ERR_no_kernel_entity;
    KI_copyen(body, &copy);
    chosen = true;
  } else if (auto* fref = Vorn::OM::ObjectAs<Vorn::FACE_REFERENCE>(p->midsrf_fref)) {
    const int face = ASSO_ask_kv_tag_of_fref(fref);
    if (!face) return FACEPAIR_ERR_no_kernel_entity;
    const int option = -1;
    const double tolerance = TOLER_ask_distance_tol();
    int error = 0;
    k4355(&face, &option, &tolerance, &copy, &error);
    if (error) ERROR_raise(kFacepairSelSource, __LINE__, 820000 + error, "%s", "Failure Extracting Face");
    chosen = true;
  }
  if (chosen && copy) {
    double matrix[16];
    cm_eval_transform(record, 1, 1, matrix);
    int transform = 0;
    if (KI_cretfm(matrix, &transform) == 0 && transform) {
      KI_apptra(copy, transform);
      KI_delent(transform);
    }
    strip_wb_body(copy);
    FACEPAIR_label_body(copy, record);
    *sheet = copy;
  }
  // A thickness that cannot be measured is left as it was.
  Vorn::Error::report_and_continue(
      kFacepairSelSource, __LINE__,
      [&] {
        const std::vector<int> a = SideKernelFaces(p, FACEPAIR_parms::side1AttId);
        const std::vector<int> b = SideKernelFaces(p, FACEPAIR_parms::side2AttId);
        double t = 0.0;
        MIDSRF_measure_face_set_distance(static_cast<int>(a.size()), a.data(), static_cast<int>(b.size()), b.data(),
                                         &t);
        SetAverageThickness(record, t);
        return 0;
      },
      Vorn::Error::CatchPolicy{Vorn::Error::passes_house, Vorn::Error::reports_none});
  return 0;
}

void FACEPAIR_SEL_create_frec(LL_tag_s* side1, LL_tag_s* side2, int mid_face, int mid_body, FEATURE_RECORD** frec,
                              int* status) {
  *frec = nullptr;
  *status = 0;
  if (!mid_face && !mid_body)
    ERROR_raise(kFacepairSelSource, __LINE__, FACEPAIR_ERR_invalid_sel_input, "%s", "Invalid FACEPAIR_SEL input data");
  auto* p = Vorn::OM::ObjectAs<FACEPAIR_SEL_parms>(CM_create_object(FACEPAIR_SEL_parms::ThisClassId));
  if (!p) ERROR_raise(kFacepairSelSource, __LINE__, FACEPAIR_ERR_invalid_sel_input, "%s", "Invalid FACEPAIR_SEL input data");
  OM__log(p);
  FEATURE_RECORD* record = nullptr;
  if (const int code = FREC_create_frec(CONTEXT_ask_work_part(), &record))
    ERROR_raise(kFacepairSelSource, __LINE__, code, "%s", "Invalid FACEPAIR_SEL input data");
  // The creation's own mark: a failed build or apply leaves no half-made pair.
  int mark = 0;
  CMERR_set_temp_undo_mark(&mark, "facepair feature");
  const int before = UNDO_KV_ask_current_partition();
  Vorn::PoolArray<char> name;
  FACEPAIR_SEL_name(record, name.out());
  StartPairRecord(record, name.get());
  AddSide(p, FACEPAIR_parms::side1AttId, side1);
  AddSide(p, FACEPAIR_parms::side2AttId, side2);
  if (mid_body) {
    OM_set_pointer(p, FACEPAIR_SEL_parms::midsrf_brefAttId, BREF_ask_bref_of_target(mid_body));
    OM_set_pointer(p, FACEPAIR_SEL_parms::midsrf_frefAttId, nullptr);
  } else {
    OM_set_pointer(p, FACEPAIR_SEL_parms::midsrf_frefAttId, Fref(mid_face));
    OM_set_pointer(p, FACEPAIR_SEL_parms::midsrf_brefAttId, nullptr);
  }
  OM_set_pointer(record, FEATURE_RECORD::parmsAttId, p);
  int sheet = 0;
  const int code = FACEPAIR_SEL_create_body(record, 0, &sheet);
  if (code) {
    UNDO_KV_set_current_partition(before);
    CMERR_undo_and_delete_mark(&mark, "facepair feature");
    ERROR_raise(kFacepairSelSource, __LINE__, code, "Error code %d from FACEPAIR_create_body", code);
  }
  FREC_set_tool_body(record, sheet);
  *status = BOOLEAN_new_body(record, 1);
  UNDO_KV_set_current_partition(before);
  if (*status) {
    const int failed = *status;
    CMERR_undo_and_delete_mark(&mark, "facepair feature");
    ERROR_raise(kFacepairSelSource, __LINE__, failed, "Error code %d from FACEPAIR_apply_feature", failed);
  }
  UNDO_WB_delete_to_mark(mark, "facepair feature");
  *frec = record;
  process_wb_board();
  UPDATE_do_update_no_message();
}

int FACEPAIR_copy(FEATURE_RECORD*, Vorn::CMCP_closure* closure, FEATURE_RECORD* copy) {
  if (FACEPAIR_parms* p = PairParmsOf(copy)) OM_set_pointer(p, FACEPAIR_parms::midsrf_frecAttId, nullptr);
  const int code = CMCP_copy_subobject(FREC_ask_parms_of_frec(copy), closure);
  // The copy starts without a midsurface: the copied parameters lose the link.
  if (FACEPAIR_parms* p = PairParmsOf(copy)) OM_set_pointer(p, FACEPAIR_parms::midsrf_frecAttId, nullptr);
  return code;
}

void FACEPAIR_change_midsurface(FEATURE_RECORD* record, int face1, int face2, int mid_face, int mid_body) {
  const int kind = FACEPAIR_type(record);
  FACEPAIR_parms* old = PairParmsOf(record);
  if (!old) return;
  FACEPAIR_parms* made = nullptr;
  if (kind == FACEPAIR_kind_def) {
    auto* d = DefParmsOf(record);
    if (face1 && face2) {
      OM_set_pointer(d, FACEPAIR_DEF_parms::defining_face1AttId, Fref(face1));
      OM_set_pointer(d, FACEPAIR_DEF_parms::defining_face2AttId, Fref(face2));
      return;
    }
    if (!mid_face && !mid_body) return;
    auto* n = Vorn::OM::ObjectAs<FACEPAIR_SEL_parms>(CM_create_object(FACEPAIR_SEL_parms::ThisClassId));
    if (!n) return;
    OM__log(n);
    char* name = nullptr;
    FACEPAIR_SEL_name(record, &name);
    FREC_set_type(record, name);
    SM_free(name);
    if (mid_body)
      OM_set_pointer(n, FACEPAIR_SEL_parms::midsrf_brefAttId, BREF_ask_bref_of_target(mid_body));
    else
      OM_set_pointer(n, FACEPAIR_SEL_parms::midsrf_frefAttId, Fref(mid_face));
    OM_set_pointer(n, FACEPAIR_parms::midsrf_frecAttId, old->midsrf_frec);
    MoveSides(old, n);
    Vorn::OM::Object* tolerances[2] = {d->distol_exp, d->angtol_exp};
    OM_set_pointer(d, FACEPAIR_DEF_parms::distol_expAttId, nullptr);
    OM_set_pointer(d, FACEPAIR_DEF_parms::angtol_expAttId, nullptr);
    for (Vorn::OM::Object* e : tolerances)
      if (auto* exp = Vorn::OM::ObjectAs<Vorn::EXP_expression>(e)) EXP_delete_exp(exp);
    made = n;
  } else if (kind == FACEPAIR_kind_sel) {
    auto* s = SelParmsOf(record);
    if (s->midsrf_bref)
      OM_set_pointer(s, FACEPAIR_SEL_parms::midsrf_brefAttId, nullptr);
    else if (s->midsrf_fref)
      OM_set_pointer(s, FACEPAIR_SEL_parms::midsrf_frefAttId, nullptr);
    if (mid_body) {
      OM_set_pointer(s, FACEPAIR_SEL_parms::midsrf_brefAttId, BREF_ask_bref_of_target(mid_body));
      OM_set_pointer(s, FACEPAIR_SEL_parms::midsrf_frefAttId, nullptr);
      return;
    }
    if (mid_face) {
      OM_set_pointer(s, FACEPAIR_SEL_parms::midsrf_frefAttId, Fref(mid_face));
      OM_set_pointer(s, FACEPAIR_SEL_parms::midsrf_brefAttId, nullptr);
      return;
    }
    if (!face1 || !face2) return;
    auto* n = Vorn::OM::ObjectAs<FACEPAIR_DEF_parms>(CM_create_object(FACEPAIR_DEF_parms::ThisClassId));
    if (!n) return;
    OM__log(n);
    char* name = nullptr;
    FACEPAIR_DEF_name(record, &name);
    FREC_set_type(record, name);
    SM_free(name);
    OM_set_real(n, FACEPAIR_DEF_parms::parameterAttId, 0.0);
    OM_set_int(n, FACEPAIR_DEF_parms::auto_flagAttId, 0);
    const tag_t part = CONTEXT_ask_work_part();
    Vorn::EXP_expression* distance = nullptr;
    Vorn::EXP_expression* angle = nullptr;
    EXP_create_const(part, EXP_format_value(srfc1[0] * pxsfac[0]), &distance);
    EXP_create_const(part, EXP_format_value(srfc1[1]), &angle);
    OM_set_pointer(n, FACEPAIR_DEF_parms::distol_expAttId, distance);
    OM_set_pointer(n, FACEPAIR_DEF_parms::angtol_expAttId, angle);
    OM_set_pointer(n, FACEPAIR_DEF_parms::defining_face1AttId, Fref(face1));
    OM_set_pointer(n, FACEPAIR_DEF_parms::defining_face2AttId, Fref(face2));
    OM_set_pointer(n, FACEPAIR_parms::midsrf_frecAttId, old->midsrf_frec);
    MoveSides(old, n);
    made = n;
  }
  if (!made) return;
  OM_delete_referenced_object(record, FEATURE_RECORD::parmsAttId);
  OM_set_pointer(record, FEATURE_RECORD::parmsAttId, made);
}

void FACEPAIR_SEL_init_method(void) {
  const int c = FACEPAIR_SEL_parms::ThisClassId;
  FMI_set_delete(c, FACEPAIR_SEL_delete);
  FMI_set_ask_parents(c, FACEPAIR_SEL_ask_parents);
  FMI_set_process_delete_links(c, FACEPAIR_SEL_delete_links);
  FMI_set_ask_name(c, FACEPAIR_SEL_name);
  FMI_set_create_body(c, FACEPAIR_SEL_create_body);
  FMI_set_apply_feature(c, FACEPAIR_apply_feature);
  FMI_set_delete_with_parent(c, FACEPAIR_SEL_delete_with_parent);
  FMA_set_can_be_copied(c, false);
  FMA_set_can_be_moved(c, false);
  FMA_set_use_new_recreate(c, false);
}

void FACEPAIR_init_method(void) {
  FACEPAIR_DEF_init_method();
  FACEPAIR_SEL_init_method();
  FMI_set_copy(FACEPAIR_parms::ThisClassId, FACEPAIR_copy);
}

}  // extern "C"
