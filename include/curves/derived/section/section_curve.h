#pragma once
// The section curves feature ("SECTION_CURVES"): its tools, creation,
// update with the lookup entries that keep the output curve tags, and the
// feature methods. The sectioning run itself is in curves/derived/section/intsec.h.

#include "brenfold_export.h"
#include "curves/derived/section/intsec.h"
#include "foundry/types.h"

namespace Vorn {
class FEATURE_RECORD;
class FACE_REFERENCE;
class INTSEC_parms;
class INTSEC_lookup_table;
}  // namespace Vorn

enum INTSEC_feature_error_e {
  INTSEC_ERR_no_objects = 670461,       // no usable input object, plane input or result
  INTSEC_ERR_planes_failed = 670462,    // the generated planes cannot be built
  INTSEC_ERR_curve_is_edge = 670305,    // the normal planes' curve is a solid edge entity
  INTSEC_ERR_copy_failed = 671254,      // copying the parameters failed, or the copy is invalid
  INTSEC_ERR_copy_references = 674483,  // the source's references could not be read
};

// The "CSDATA" record layout: five ints (result number, input entity, kind,
// plane number, curve tag) then two points (6 doubles).
constexpr int INTSEC_result_ints = 5;
constexpr int INTSEC_result_reals = 6;
constexpr int INTSEC_result_kind_curve = 2;

extern "C" {

// --- tools ------------------------------------------------------------------
// The algorithm version of new features: 2000.
BRENFOLD_API int INTSEC_latest_version(void);
// A body, face or edge reference gives its entity; any other tag is its own.
BRENFOLD_API void INTSEC_ask_parent_entity(tag_t tag, tag_t* entity);
BRENFOLD_API void INTSEC_om_tag_ask_wbeid(tag_t tag, tag_t* entity);
// The kernel tag and entity behind a stored reference; kernel 0 when the
// referenced geometry is gone. A datum plane's face reference answers its
// own tag as the kernel tag.
BRENFOLD_API void INTSEC_om_tag_ask_kvtag_and_wbeid(tag_t tag, int* kernel, tag_t* entity);
BRENFOLD_API logical INTSEC_ask_alive_state(tag_t entity);
BRENFOLD_API logical INTSEC_plane_ref_is_current(tag_t plane);
// The inputs of a new or edited feature into its parameters. *error 0 or
// INTSEC_ERR_no_objects (nothing written).
BRENFOLD_API void INTSEC_load_object_om_tags(Vorn::FEATURE_RECORD* record, Vorn::INTSEC_parms* parms,
                                             Vorn::INTSEC_parms* old_parms, const tag_t* entities, int count,
                                             int* error);
BRENFOLD_API void INTSEC_load_plane_tags(const INTSEC_data_s* data, const tag_t* planes, int* count,
                                         Vorn::INTSEC_parms* parms, int* error);
// 0, INTSEC_ERR_bad_step (690000) or INTSEC_ERR_curve_is_edge.
BRENFOLD_API int INTSEC_check_parms(Vorn::INTSEC_parms* parms);
// The feature lets go of its inputs and its curves (delete_flag 1: the
// curves are logged for deletion too).
BRENFOLD_API void INTSEC_remove_parms(int delete_flag, Vorn::FEATURE_RECORD* record);
// The tags the feature refers to (caller frees with SM_free). 0 or the
// filler's code.
BRENFOLD_API int INTSEC_ask_references(Vorn::FEATURE_RECORD* record, int* count, tag_t** tags);
// 0 found, 1 not a section feature, 2 curve not found, 3 parameters unreadable.
BRENFOLD_API int INTSEC_ask_section_curve_parents(Vorn::FEATURE_RECORD* record, tag_t curve, tag_t* input,
                                                  int* plane_type, tag_t tags[2]);
// Whether the curves coincide (b is reversed when they coincide reversed).
BRENFOLD_API void INTSEC_curves_coincide(tag_t a, tag_t b, logical* flag);
BRENFOLD_API void INTSEC_curve_pair_distance(tag_t a, tag_t b, int* reversed, double* distance);
BRENFOLD_API void INTSEC_lookup_table_remove_curves(Vorn::INTSEC_lookup_table* entry);

// --- creation ---------------------------------------------------------------
BRENFOLD_API void INTSEC_entity_ask_om_tag(tag_t entity, tag_t* tag);
BRENFOLD_API Vorn::FACE_REFERENCE* INTSEC_ask_fref_from_face(int face);
// Creates, applies and updates a feature from the record under an undo
// mark; on failure nothing of it is left. *error 0 or the code.
BRENFOLD_API void INTSEC_create_feature(INTSEC_data_s* data, Vorn::FEATURE_RECORD** record, int* error);
BRENFOLD_API void INTSEC_create_intsec_feature(Vorn::INTSEC_parms* parms, Vorn::FEATURE_RECORD* record, int* error);
// One lookup entry from the results list ("CSDATA", length results).
BRENFOLD_API void INTSEC_create_lookup_entry(Vorn::FEATURE_RECORD* record, Vorn::INTSEC_parms* parms, int plane_type,
                                             int list, int length, tag_t object_entity, tag_t object_tag,
                                             tag_t plane_tag, int plane_index, Vorn::INTSEC_lookup_table** entry,
                                             int* error);
BRENFOLD_API void INTSEC_ask_num_curves(Vorn::FEATURE_RECORD* record, int* count);
// The output curves (caller frees with SM_free; allocated also for none).
BRENFOLD_API void INTSEC_ask_curves(Vorn::FEATURE_RECORD* record, int* count, tag_t** curves);
BRENFOLD_API void INTSEC_display_feature(Vorn::FEATURE_RECORD* record);

// --- update -----------------------------------------------------------------
BRENFOLD_API void INTSEC_update_feature(Vorn::FEATURE_RECORD* record, int* error);
BRENFOLD_API void INTSEC_update_intsec_feature(Vorn::FEATURE_RECORD* record, Vorn::INTSEC_parms* parms,
                                               INTSEC_data_s* data, int* error);
BRENFOLD_API void INTSEC_update_lookup_entry(Vorn::FEATURE_RECORD* record, Vorn::INTSEC_parms* parms,
                                             INTSEC_data_s* data, int results, tag_t entity, tag_t reference,
                                             tag_t plane_input, int plane_number, int* error);
BRENFOLD_API void INTSEC_rm_entity_table_entry(Vorn::FEATURE_RECORD* record, tag_t reference, int* error);
BRENFOLD_API void INTSEC_rm_plane_table_entry(Vorn::FEATURE_RECORD* record, tag_t plane_input, int* error);
BRENFOLD_API void INTSEC_rm_body_table_entries(Vorn::FEATURE_RECORD* record, tag_t body, int* error);
BRENFOLD_API void INTSEC_rm_incomplete_table_entries(Vorn::FEATURE_RECORD* record);
// The face references of a body the feature sees (caller frees).
BRENFOLD_API void INTSEC_get_fref0_of_bref(tag_t body, Vorn::FEATURE_RECORD* record, int* count, tag_t** frefs);
// The entry of an input reference and plane input, made from the results
// when there is none (*created then true).
BRENFOLD_API void INTSEC_ask_lookup_entry(Vorn::FEATURE_RECORD* record, Vorn::INTSEC_parms* parms,
                                          INTSEC_data_s* data, int results, tag_t entity, tag_t reference,
                                          tag_t plane_input, int plane_number, Vorn::INTSEC_lookup_table** entry,
                                          bool* created, int* error);
// The feature's current entity and plane references, and the distinct
// inputs and plane inputs its entries name, in entry order (caller frees
// with SM_free; null for none).
BRENFOLD_API void INTSEC_get_entity_refs(Vorn::FEATURE_RECORD* record, int* count, tag_t** tags);
BRENFOLD_API void INTSEC_get_plane_refs(Vorn::FEATURE_RECORD* record, const INTSEC_data_s* data, int* count,
                                        tag_t** tags);
BRENFOLD_API void INTSEC_ask_old_input_entities(Vorn::FEATURE_RECORD* record, int* count, tag_t** tags);
BRENFOLD_API void INTSEC_ask_old_input_planes(Vorn::FEATURE_RECORD* record, int* count, tag_t** tags);
// Remove the entries whose input (plane input) is no longer among the
// current references; the first error stops.
BRENFOLD_API void INTSEC_check_entity_refs(Vorn::FEATURE_RECORD* record, int* error);
BRENFOLD_API void INTSEC_check_plane_refs(Vorn::FEATURE_RECORD* record, const INTSEC_data_s* data, int* error);

// --- methods ----------------------------------------------------------------
BRENFOLD_API void INTSEC_init_method(void);

}  // extern "C"
