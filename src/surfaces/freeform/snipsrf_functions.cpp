// The snip surface feature records: region, creation, edit and pole display.

#include "surfaces/freeform/snipsrf.h"

#include "docshape/modify_surface.h"
#include "document/es.h"
#include "docutil/px.h"
#include "document/part.h"
#include "document/update.h"
#include "featurebase/feature_record.h"
#include "featurebase/profile.h"
#include "featurebase/references.h"
#include "foundry/containers.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "ledger/undo.h"
#include "presets/presets.h"
#include "visual/display.h"
#include "vxengine/vx.h"

namespace {

constexpr const char* kSnipSource = "snipsrf_functions";
// Setting, undoing to and deleting the mark all pass this same name.
constexpr const char* kSnipMarkName = "Snip Create Frec";

// A modify-surface record for the snip data, freed at scope exit; its kind,
// snip data and taken-over pointer are cleared first so that the free leaves
// the snip data alone.
class ModifyData {
 public:
  // The record may still be null afterwards, which get() then shows. Without a face no body is
  // asked for and code() stays 0.
  explicit ModifyData(SNIPSRF_data_t* snip) {
    MODIFYSRF_init_api_data(0, 0, &m_data);
    if (!m_data) return;
    m_data->kind = 5;
    m_data->taken = snip->modify;
    m_data->face = snip->face ? ES_solid_ask_kernvex_tag(snip->face) : 0;
    if (m_data->face) m_code = Vorn::Error::KernelCode([&] { return VX_FACE_ask_body(m_data->face, &m_data->body); });
    m_data->snip = snip;
  }
  ~ModifyData() {
    if (!m_data) return;
    m_data->kind = 0;
    m_data->snip = nullptr;
    m_data->taken = nullptr;
    MODIFYSRF_init_api_data(1, 0, &m_data);
  }
  // A copy would free the same record a second time.
  ModifyData(const ModifyData&) = delete;
  ModifyData& operator=(const ModifyData&) = delete;
  MODIFYSRF_data_t* get() const { return m_data; }
  // The kernel's code when the face's body could not be read.
  int code() const { return m_code; }

 private:
  MODIFYSRF_data_t* m_data = nullptr;
  int m_code = 0;
};

// The answer starts as associative. When the option reads 0, output type 1 can still be
// associative through the work part; other output types cannot.
bool Associative(int output_type) {
  int associative = 1;
  cdUIaskoutput_editff_assoc(0, &associative);
  // Every part of this host models features: its feature-model part is the flag.
  if (associative == 0 && output_type == 1) associative = PART_ask_cm_part_of_part_p(CONTEXT_ask_work_part_p()) ? 1 : 0;
  return associative != 0;
}

// Makes either an associative feature record or a loose surface, which becomes a new body or
// replaces the face. The guards unwind in reverse order: the undo mark goes first, then the
// boundary curve, then the modify record that points at the snip data.
int CreateFrec(SNIPSRF_data_t* data, int output_type, Vorn::FEATURE_RECORD** record, unsigned* body) {
  *record = nullptr;
  *body = 0;
  if (!data) return MODIFYSRF_ERR_bad_data;
  int result = 0;
  const bool associative = Associative(output_type);
  ModifyData modify(data);
  if (!modify.get()) return MODIFYSRF_ERR_bad_data;
  if (modify.code() != 0) return modify.code();
  modify.get()->output_type = output_type;
  // The boundary curve, made once; whatever happens it is freed at the end.
  struct CurveOfData {
    // Frees a curve the caller had already put in the data as well as one made here, and clears
    // the pointer so that nobody reaches it later.
    SNIPSRF_data_t* data;
    ~CurveOfData() {
      evcrvf(data->curve);
      data->curve = nullptr;
    }
  } curve_of_data{data};
  // An existing curve is used as it is. The conversion must come before either creation branch,
  // since both work from this data through the modify record.
  if (data->boundary && !data->curve) {
    const int options[5] = {0, 2, 1, 0, 0};
    int error = 0;
    data->curve = CMP_cnvt_profile_2_ev_crv(nullptr, data->boundary, options, &data->tolerance, &error);
    if (error != 0 || !data->curve) return SNIPSRF_ERR_no_boundary_curve;
  }
  // The mark goes at the end whatever happens, the changes kept.
  int mark_error = 0;
  struct Mark {
    UNDO_WB_mark_t mark;
    ~Mark() { UNDO_WB_delete_to_mark(mark, kSnipMarkName); }
  } mark{UNDO_WB_set_mark(1, kSnipMarkName, &mark_error)};
  if (associative) {
    result = Vorn::Error::firewall(kSnipSource, __LINE__, [&] {
      int made = 0;
      MODIFYSRF_create_frec(modify.get(), record, &made);
      return made;
    });
    // Any failure, raised or returned, becomes one code. The undo takes back the partial changes,
    // so the record pointer is cleared rather than left on something undone.
    if (result != 0) {
      result = SNIPSRF_ERR_assoc_failed;
      UNDO_WB_undo_to_mark(mark.mark, kSnipMarkName);
      *record = nullptr;
    }
  } else {
    BSURF_DATA* surface = nullptr;
    result = MODIFYSRF_create_bsrf(modify.get(), &surface);
    if (surface && result == 0) {
      // A nonzero output type turns the surface into a body feature and logs it for update; zero
      // puts the surface on the existing face, and body stays 0.
      if (output_type != 0) {
        tag_t made = 0;
        int error = 0;
        j_create_brep_frec(surface, &made, &error);
        if (made == 0 || error != 0) {
          result = SNIPSRF_ERR_no_body_feature;
        } else {
          *body = static_cast<unsigned>(made);
          UPDATE_log_entity_to_update(made);
        }
      } else {
        int error = 0;
        MODIFYSRF_replace_face(modify.get()->face, surface, &error);
        if (error != 0) result = SNIPSRF_ERR_replace_failed;
      }
    }
    // The non-associative branch consumes the boundary profile even when it fails. The associative
    // branch leaves it in place.
    if (data->boundary) {
      CMP_delete_profile(1, nullptr, data->boundary);
      data->boundary = nullptr;
    }
  }
  return result;
}

}  // namespace

extern "C" {

// Writes the region into the data. The curve passes to the caller, who must free it, or is freed
// here when none is wanted; a region that fails the check still hands over its curve.
int SNIPSRF_calculate_region(SNIPSRF_data_t* data, bool, OZ_CURVE_struct_s** curve) {
  if (curve) *curve = nullptr;
  {
    int n = 0;
    tag_t* tags = nullptr;
    OZ_CURVE_struct_s* made = nullptr;
    const int code = SNIPSRF_create_snip_cv(data, &n, &tags, &made);
    // Freed before the code is tested, so that both ways out release the tags.
    SM_free(tags);
    if (code != 0) return code;
    int check = 0;
    SNIPSRF_check_snip_cv(made, data->bsurf, data->range, 1e-9, &data->region[0], &data->region[1], &check);
    if (curve) {
      *curve = made;
    } else {
      evcrvf(made);
    }
    return check != 0 ? static_cast<int>(SNIPSRF_ERR_bad_region) : 0;
  }
}

// Works on locals, so either output may be null and CreateFrec still gets valid pointers. A raised
// error comes back as a code.
int SNIPSRF_create_frec(SNIPSRF_data_t* data, int output_type, Vorn::FEATURE_RECORD** record, unsigned* body) {
  Vorn::FEATURE_RECORD* made = nullptr;
  unsigned entity = 0;
  const int code =
      Vorn::Error::firewall(kSnipSource, __LINE__, [&] { return CreateFrec(data, output_type, &made, &entity); });
  if (record) *record = made;
  if (body) *body = entity;
  return code;
}

// The record is set from a temporary modify record, whose release leaves the snip data with the
// caller.
int SNIPSRF_edit_frec(SNIPSRF_data_t* data, Vorn::FEATURE_RECORD* record) {
  if (!data) return MODIFYSRF_ERR_bad_data;
  ModifyData modify(data);
  if (modify.code() != 0) return modify.code();
  int result = 0;
  MODIFYSRF_set_parms(record, modify.get(), 1, &result);
  return result;
}

// Copies the pole record of one face to another object: the first face the feature record refers
// to or, without a record, the object found for the kernel face.
void SNIPSRF_set_pole_flag(unsigned face, Vorn::FEATURE_RECORD* record, unsigned kernel_face) {
  if (face == 0) return;
  tag_t target = 0;
  if (record) {
    Vorn::TagSetHolder set;
    FREC_traverse_frefs_of_frec(record, set.get());
    int n = 0;
    OM_object_t** members = nullptr;
    OM_flatten_set(set.get(), &n, &members);
    // A record with no face references leaves the target at 0, and nothing is written.
    if (n > 0) target = FREF_ask_wb_eid_of_fref(static_cast<Vorn::FACE_REFERENCE*>(members[0]));
    SM_free(members);
  } else {
    if (kernel_face == 0) return;
    target = es7034(static_cast<int>(kernel_face));
  }
  if (target == 0) return;
  SURF_POLE_BSSAPRecord poles{};
  SURF_POLE_read_BSSAPRecord(static_cast<tag_t>(face), &poles);
  SURF_POLE_write_BSSAPRecord(target, &poles);
  // Regenerated after the write, so that the display picks up the new pole record.
  DSS_REGEN_regen_object(target);
}

}  // extern "C"
