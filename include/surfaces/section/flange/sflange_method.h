#pragma once
// The silhouette flange family in the feature core: registration, creation
// and editing from a filled working record, the parameters read back into a
// record, the update body and its labelling, and the curve cache.

#include "brenfold_export.h"
#include "foundry/types.h"
#include "surfaces/section/flange/sflange_data.h"

class CMCP_parent_select_c;

namespace Vorn {
class CM_profile;
class FEATURE_RECORD;
namespace OM {
class Set;
}
}  // namespace Vorn

// Failure codes of the feature methods (the reading keeps the first one).
enum SFLANGE_method_error_e {
  SFLANGE_ERR_no_control_curve = 1,  // reading: no first control curve
  SFLANGE_ERR_no_base_face = 2,      // reading: the base collector yields no kernel face
  SFLANGE_ERR_no_ref_face = 3,       // reading: the reference collector yields no kernel face
  SFLANGE_ERR_bad_parent = 4,        // reading: no parent, or not a silhouette flange
  SFLANGE_ERR_sewing = 5,            // reading: sewing the base faces failed
  SFLANGE_ERR_law_register = 6,      // reading: a law did not register on the control profile
  SFLANGE_ERR_profile = 7,           // reading: updating or joining a control profile failed
  SFLANGE_ERR_body = 674083,         // update: the sheet body could not be made
  SFLANGE_ERR_trim = 674084,         // apply: trimming the base faces failed
  SFLANGE_ERR_read = 674085,         // update / apply: the profile or the parameters failed
  SFLANGE_ERR_copy_parent = 672164,  // copy: the parent is not a silhouette flange
  SFLANGE_ERR_label = 670178,        // labelling: an open edge on no side, or the labelling raised
};

// The parents of a flange moved out of its parameters: the control profiles
// that have a section builder (by their index, null for the others), the
// base and reference collectors, the parent record and the smart direction.
struct SFLANGE_parents_t {
  int profile_count;              // entries of profiles
  Vorn::CM_profile** profiles;    // SM memory, freed by the attach
  tag_t base_collector;
  tag_t ref_collector;
  Vorn::FEATURE_RECORD* parent_frec;
  tag_t smart_dir;
  int detached;                   // 1 from the detach to the attach
};

extern "C" {

BRENFOLD_API void SFLANGE_init_method(void);
BRENFOLD_API int SFLANGE_ask_name(Vorn::FEATURE_RECORD* record, char** name);

// Creates the feature of the record under the undo mark
// "SFLANGE_create_frec"; *record is null after a failure, which leaves the
// part as it was.
BRENFOLD_API int SFLANGE_create_frec(SFLANGE_data_t* data, Vorn::FEATURE_RECORD** record);
// The parameters of a new feature record from the working record.
BRENFOLD_API int SFLANGE_set_parms(SFLANGE_data_t* data, Vorn::FEATURE_RECORD* record);
// The edited record written into the parameters, the expressions evaluated
// from their texts (a failing text's code returned, the ones before kept).
BRENFOLD_API int SFLANGE_modify_parms(SFLANGE_data_t* data, Vorn::FEATURE_RECORD* record);
// The edited record written into the parameters: expressions edited to the
// record's values, the curve cache cleared, version 90, queued for update.
BRENFOLD_API int SFLANGE_edit_frec(SFLANGE_data_t* data, Vorn::FEATURE_RECORD* record);
// The parameters read into *data (made or reset). Mode 0 updates the control
// profile and registers the laws on it; 1 does not update it; 2 also turns
// the curve cache back into curves and reads no parent. *error gets the
// first failure; on failure the record is freed (and *data null) unless
// *error held -1 on entry.
BRENFOLD_API void SFLANGE_populate_parms(Vorn::FEATURE_RECORD* record, int mode, SFLANGE_data_t** data, int* error);
// The sheet body of the parameters into *body (0 without one); *data holds
// the working record of the update, left to the caller.
BRENFOLD_API int SFLANGE_update_body(Vorn::FEATURE_RECORD* record, int mode, int* body, SFLANGE_data_t** data);
// Face labels (row by row from version 90, else all 1) and the open edges'
// side labels. The face list is not used.
BRENFOLD_API int SFLANGE_label_body(Vorn::FEATURE_RECORD* record, int body, const int* base_faces, int version);
// The record's radius, flange-side, apex and edge curves into i_data and r_data.
BRENFOLD_API void SFLANGE_store_curve_data(Vorn::FEATURE_RECORD* record, const SFLANGE_data_t* data);

// The feature core's body and apply callbacks.
BRENFOLD_API int SFLANGE_create_body(Vorn::FEATURE_RECORD* record, int mode, int* body);
BRENFOLD_API int SFLANGE_apply_feature(Vorn::FEATURE_RECORD* record, int mode, int, int, Vorn::OM::Set*);

// The dialog's parent entries (control curves, base faces, parent, reference
// faces, smart vector) into *parents and *count; the list is freed on failure.
BRENFOLD_API int SFLANGE_ask_ui_parent_list(Vorn::FEATURE_RECORD* record, CMCP_parent_select_c** parents, int* count);
// The parent list, with the parents moved out of the parameters and back.
BRENFOLD_API int SFLANGE_ask_ui_parents(Vorn::FEATURE_RECORD* record, CMCP_parent_select_c** parents, int* count);
// Moves the parents out of the parameters into *parents (zeroed first);
// what was moved stays recorded also when a write raises part way.
BRENFOLD_API int SFLANGE_detach_parents(Vorn::FEATURE_RECORD* record, SFLANGE_parents_t* parents);
// Puts detached parents back and empties *parents; nothing when none is out.
BRENFOLD_API int SFLANGE_attach_parents(Vorn::FEATURE_RECORD* record, SFLANGE_parents_t* parents);

// The face across the first edge of the face on the side (1 to 4), or 0.
BRENFOLD_API int SFLANGE_ask_neighbour_face(int face, int side);
// The side (1 u-low, 2 u-high, 3 v-low, 4 v-high) of the face's edge, -1 for none.
BRENFOLD_API int SFLANGE_ask_edge_side(int face, int edge);

}  // extern "C"

namespace Vorn {
// The parents out of the flange's parameters for a scope, and back at its
// end however it ends.
class SflangeParentsOut {
 public:
  explicit SflangeParentsOut(FEATURE_RECORD* record) : m_record(record) { SFLANGE_detach_parents(record, &m_parents); }
  ~SflangeParentsOut() { SFLANGE_attach_parents(m_record, &m_parents); }
  SflangeParentsOut(const SflangeParentsOut&) = delete;
  SflangeParentsOut& operator=(const SflangeParentsOut&) = delete;
  const SFLANGE_parents_t& parents() const { return m_parents; }

 private:
  FEATURE_RECORD* m_record;
  SFLANGE_parents_t m_parents{};
};
}  // namespace Vorn
