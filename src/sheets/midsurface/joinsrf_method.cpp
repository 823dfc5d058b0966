// The join face feature ("JOIN_FACE"): its parameters' operations, creation
// inside the mark "Join Faces", the update (the merge of body mode or the
// tweak of face mode), parents, deletion links, name and expressions.

#include "sheets/midsurface/joinsrf.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "docutil/px.h"
#include "docutil/sheet_trim.h"
#include "document/exp.h"
#include "document/part.h"
#include "document/update.h"
#include "featurebase/board.h"
#include "featurebase/boolean.h"
#include "featurebase/bref.h"
#include "featurebase/cmerr.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "featurebase/pattern_support.h"
#include "featurebase/references.h"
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
#include "foundry/ustring.h"
#include "ledger/ki.h"
#include "ledger/ki_geometry.h"
#include "ledger/undo.h"
#include "scribe/object_collections.h"
#include "vorn/JOINSRF_feature_parms.h"
#include "vxengine/vx.h"

using Vorn::FEATURE_RECORD;
using Vorn::JOINSRF_feature_parms;

namespace joinsrf_method {

constexpr const char* kSource = "joinsrf_method";
constexpr const char* kType = "JOIN_FACE";
constexpr const char* kCreateMark = "Join Faces";
constexpr int kNoMergeBit = 0x1000;

JOINSRF_feature_parms* Parms(FEATURE_RECORD* record) {
  Vorn::FEATURE_PARMS* p = record ? FREC_ask_parms(record) : nullptr;
  return p && OM_is_subclass(p->GetClassId(), Vorn::JOINSRF_feature_parmsClassId) ? static_cast<JOINSRF_feature_parms*>(p)
                                                                                   : nullptr;
}

std::vector<Vorn::FACE_REFERENCE*> References(JOINSRF_feature_parms* p) {
  std::vector<Vorn::FACE_REFERENCE*> out;
  const int n = OM_vask_array_length(p, JOINSRF_feature_parms::frefAttId);
  for (int i = 0; i < n; ++i)
    out.push_back(Vorn::OM::AskPointerElemAs<Vorn::FACE_REFERENCE>(p, JOINSRF_feature_parms::frefAttId, i));
  return out;
}

Vorn::EXP_expression* Tolerance(JOINSRF_feature_parms* p, int i) {
  return Vorn::OM::ObjectAs<Vorn::EXP_expression>(p->tols[i]);
}

// Raised errors end here unreported: their code is the answer.
constexpr Vorn::Error::CatchPolicy kQuiet{Vorn::Error::passes_house, Vorn::Error::reports_none, nullptr, 0};

int AskExps(FEATURE_RECORD* record, Vorn::EXP_expression*** exps, char*** names, int* count) {
  *count = 0;
  *exps = static_cast<Vorn::EXP_expression**>(SM_alloc(2 * sizeof(Vorn::EXP_expression*)));
  *names = static_cast<char**>(SM_alloc(2 * sizeof(char*)));
  JOINSRF_feature_parms* p = Parms(record);
  const char* const labels[2] = {"Distance Tolerance", "Angle Tolerance"};
  for (int i = 0; i < 2; ++i) {
    (*exps)[i] = p ? Tolerance(p, i) : nullptr;
    (*names)[i] = static_cast<char*>(SM_alloc(19));
    std::snprintf((*names)[i], 19, "%s", labels[i]);
  }
  *count = 2;
  return 0;
}

int AskParents(FEATURE_RECORD* record, int, Vorn::OM::Set* parents) {
  JOINSRF_feature_parms* p = Parms(record);
  if (!p || !parents) return 0;
  for (Vorn::FACE_REFERENCE* f : References(p)) {
    if (!f) continue;
    OM_insert_into_set(parents, f);
    OM_insert_into_set(parents, FREF_ask_frec_of_fref(f));
  }
  return 0;
}

int ProcessDeleteLinks(FEATURE_RECORD* record, bool, Vorn::OM::Set* deleted) {
  if (MACH__checking_level > 0 && !deleted) ERROR_assertion_failed(kSource, __LINE__, "delete_objects != NULL");
  JOINSRF_feature_parms* p = Parms(record);
  if (!p || !deleted) return 0;
  for (Vorn::FACE_REFERENCE* f : References(p))
    if (f && OM_is_member_of_set(deleted, OM_ask_object_tag(f))) {
      OM_insert_into_set(deleted, record);
      break;
    }
  return 0;
}

int AskName(FEATURE_RECORD*, char** name) {
  if (name) *name = SM_string_copy(kType);
  return 0;
}

int MergeBody(FEATURE_RECORD* record, int body) {
  int error = 0;
  mergen(body, &error);
  if (error == 0) return 0;
  if (error == KI_MERGE_nothing_c) return FREC_ask_frec_version(record) & kNoMergeBit ? JOINSRF_ERR_nothing_to_merge : 0;
  return JOINSRF_ERR_merge_failed;
}

int Apply(FEATURE_RECORD* record, int, int board, int, Vorn::OM::Set*) {
  JOINSRF_feature_parms* p = Parms(record);
  if (!p) return JOINSRF_ERR_no_faces;
  const std::vector<Vorn::FACE_REFERENCE*> refs = References(p);
  if (p->nfref == 0 || refs.empty()) return JOINSRF_ERR_no_faces;
  const bool body_mode = p->nfref < 0;
  Vorn::BREF* bref = BREF_ask_bref_of_frec(record);
  int body = bref ? BREF_ask_kvtag_of_bref(bref) : 0;
  if (bref) UNDO_CM_set_bref_partition(OM_ask_object_tag(bref));
  OM__log(record);
  if (!SUP_is_feature_suppressed(record)) FREC_create_empty_feature_tag(record, body);
  FREC_set_added_yet(record);
  if (SUP_ask_suppress_frec(record)) return 0;
  double tolerances[2] = {0, 0};
  for (int i = 0; i < 2; ++i)
    if (Vorn::EXP_expression* e = Tolerance(p, i)) tolerances[i] = EXP_ask_value_of_exp(e);
  std::vector<int> faces;
  for (Vorn::FACE_REFERENCE* f : refs) {
    if (!f) return JOINSRF_ERR_no_faces;
    int face = 0;
    FREF_ask_face_of_fref_1(f, 1, 0, &face);
    if (!face) {
      if (body_mode) continue;
      return JOINSRF_ERR_no_faces;
    }
    int of = 0;
    if (const int c = Vorn::Error::KernelCode([&] { return VX_FACE_ask_body(face, &of); })) return c;
    if (of) body = of;
    if (std::find(faces.begin(), faces.end(), face) == faces.end()) faces.push_back(face);
  }
  int code = 0;
  if (body_mode) {
    code = MergeBody(record, body);
  } else {
    if (faces.size() < 2) return JOINSRF_ERR_no_faces;
    FREC_add_entities_to_feature_tag(record, static_cast<int>(faces.size()), faces.data());
    pxebul(nullptr);
    int kernel_error = 0;
    code = Vorn::Error::firewall(
        kSource, __LINE__,
        [&] {
          return JOINSRF_join_faces(static_cast<int>(faces.size()), faces.data(), body, tolerances,
                                    p->algorithm_version, &kernel_error);
        },
        kQuiet);
    if (KI_is_kernvex_error(code)) code = JOINSRF_ERR_join_failed;
  }
  if (code == 0) update_wb_board(board);
  return code;
}

}  // namespace joinsrf_method

namespace Vorn {

char* JOINSRF_feature_parms::ask_name_prefix() { return SM_string_copy_persistent("Join Face"); }

bool JOINSRF_feature_parms::ask_distance_tolerance_if_exists(double* tolerance) {
  if (!tolerance) return false;
  EXP_expression* e = joinsrf_method::Tolerance(this, 0);
  *tolerance = e ? EXP_ask_value_of_exp(e) : 0.0;
  return true;
}

bool JOINSRF_feature_parms::update_distance_tolerance(double tolerance) {
  EXP_expression* e = joinsrf_method::Tolerance(this, 0);
  auto* expressions = dynamic_cast<JAM::Expression_Interface*>(JAM::ClassInitializer::GetUnjournalledInterface("Expression"));
  if (e && expressions) expressions->Edit(OM_ask_object_tag(e), EXP_format_value(tolerance));
  return true;
}

void JOINSRF_feature_parms::CanFeatureBePatterned(ModlFeature::PatternSupportModes& modes) const { modes.mode = 66; }

}  // namespace Vorn

extern "C" {

int JOINSRF_create_frec(int kind, int count, unsigned* faces, Vorn::UString* distance, Vorn::UString* angle,
                        FEATURE_RECORD** record, int* status) {
  using namespace joinsrf_method;
  int local = 0;
  if (!status) status = &local;
  *status = 0;
  if (record) *record = nullptr;
  pxebul(nullptr);
  auto* p = static_cast<JOINSRF_feature_parms*>(CM_create_object(Vorn::JOINSRF_feature_parmsClassId));
  FEATURE_RECORD* frec = nullptr;
  if ((*status = FREC_create_frec(CONTEXT_ask_work_part(), &frec))) return *status;
  FREC_set_time_stamp(frec);
  FREC_set_type(frec, kType);
  OM_set_byte(p, JOINSRF_feature_parms::algorithm_versionAttId, 1);
  Vorn::UString* texts[2] = {distance, angle};
  for (int i = 0; i < 2; ++i) {
    EXP_expression_t* exp = nullptr;
    if ((*status = EXP_create_const(CONTEXT_ask_work_part(), texts[i] ? texts[i]->c_str() : "0", &exp))) return *status;
    OM_set_pointer_elem(p, JOINSRF_feature_parms::tolsAttId, i, exp);
  }
  OM_set_int(p, JOINSRF_feature_parms::c_typeAttId, 1);
  OM_set_int(p, JOINSRF_feature_parms::nfrefAttId, kind == 1 ? -count : count);
  OM_set_array_length(p, JOINSRF_feature_parms::frefAttId, count);
  for (int i = 0; i < count; ++i) {
    Vorn::FACE_REFERENCE* fref = FREF_ask_fref_of_face(static_cast<int>(faces[i]));
    if (!fref) return *status = JOINSRF_ERR_no_reference;
    OM_set_pointer_elem(p, JOINSRF_feature_parms::frefAttId, i, fref);
  }
  OM_set_pointer(frec, FEATURE_RECORD::parmsAttId, p);
  int body = 0;
  if (count > 0 &&
      (*status = Vorn::Error::KernelCode([&] { return VX_FACE_ask_body(static_cast<int>(faces[count - 1]), &body); })))
    return *status;
  Vorn::BREF* bref = body ? BREF_ask_bref_of_target(body) : nullptr;
  if (bref) {
    BREF_add_frec_to_bref(bref, frec);
    change_wb_body(body);
    BREF_set_current_bref(bref);
  }
  *status = Vorn::Error::firewall(kSource, __LINE__, [&] {
    int error = 0;
    add_feature(frec, 1, 0, 0, nullptr, &error);
    return error;
  }, kQuiet);
  // The next update applies the new feature.
  if (*status == 0) UPDATE_log_object_to_update(frec);
  FREC_adjust_time_stamps();
  if (record) *record = frec;
  return *status;
}

void JOINSRF_pi_method(int count, unsigned* entities, double* tolerances, unsigned* feature, int* status) {
  using namespace joinsrf_method;
  *status = 0;
  *feature = 0;
  int mark = 0;
  // Without its mark the creation could not be taken back.
  if ((*status = CMERR_set_temp_undo_mark(&mark, kCreateMark))) return;
  // The entry point answers codes: raised errors end here, unreported.
  *status = Vorn::Error::firewall(kSource, __LINE__, [&]() -> int {
    Vorn::UString texts[2];
    for (int i = 0; i < 2; ++i) texts[i] = Vorn::UString(EXP_format_value(tolerances ? tolerances[i] : 0.0));
    FEATURE_RECORD* record = nullptr;
    int code = 0;
    if (count == 1 && entities) {
      int n = 0;
      unsigned* faces = nullptr;
      JOINSRF_ask_first_face(es7010_no_occ(entities[0]), &n, &faces, &code);
      Vorn::PoolArray<unsigned> held(faces);
      if (code == 0) JOINSRF_create_frec(1, n, faces, &texts[0], &texts[1], &record, &code);
    } else if (count > 1 && entities) {
      std::vector<unsigned> faces;
      for (int i = 0; i < count; ++i) faces.push_back(static_cast<unsigned>(es7010_no_occ(entities[i])));
      JOINSRF_create_frec(2, count, faces.data(), &texts[0], &texts[1], &record, &code);
    } else {
      code = JOINSRF_ERR_no_faces;
    }
    if (code || !record) return code ? code : JOINSRF_ERR_no_faces;
    const bool none = FREC_is_not_added_yet(record);
    process_wb_board();
    if ((code = UPDATE_do_update_no_message())) return code;
    if (!none) *feature = CM_ask_eid_of_object(record);
    return 0;
  }, kQuiet);
  if (*status == 0) {
    CMERR_delete_to_mark(mark, kCreateMark);
    return;
  }
  *feature = 0;
  CMERR_undo_and_delete_mark(&mark, kCreateMark);
  if (mark) CMERR_delete_to_mark(mark, kCreateMark);
}

void JOINSRF_init_method(void) {
  using namespace joinsrf_method;
  // The join's own codes; the shared ones (670077, 670269) keep the feature core's texts.
  static const ERROR_decode_table_t kJoinErrors[] = {
      {JOINSRF_ERR_boundary_apart, "The boundaries of the faces to join are apart beyond the distance tolerance"},
      {JOINSRF_ERR_tangent_break, "The faces to join meet at an angle beyond the angle tolerance"},
      {JOINSRF_ERR_join_failed, "The faces could not be joined"},
      {JOINSRF_ERR_no_bsurface, "A face to join cannot be converted to a B-surface"},
      {JOINSRF_ERR_bad_body, "The joined surface cannot be made, or the joined body is not valid"},
      {JOINSRF_ERR_merge_failed, "The faces of the body could not be merged"},
      {JOINSRF_ERR_nothing_to_merge, "The body has no faces to merge"},
      {0, nullptr}};
  ERROR_register_decoder_fn(JOINSRF_ERR_boundary_apart, 4, ERROR_decode_in_table, kJoinErrors);
  for (int code : {JOINSRF_ERR_bad_body, JOINSRF_ERR_merge_failed, JOINSRF_ERR_nothing_to_merge})
    ERROR_register_decoder_fn(code, 1, ERROR_decode_in_table, kJoinErrors);
  const int c = Vorn::JOINSRF_feature_parmsClassId;
  FMI_set_ask_parents(c, AskParents);
  FMI_set_process_delete_links(c, ProcessDeleteLinks);
  FMI_set_apply_feature(c, Apply);
  FMI_set_ask_name(c, AskName);
  FMI_set_ask_exps(c, AskExps);
  FMA_set_can_be_moved(c, false);
  FMA_set_can_be_converted(c, true);
  FMA_set_use_new_recreate(c, false);
  FMA_set_can_be_instanced(c, false);
}

}  // extern "C"
