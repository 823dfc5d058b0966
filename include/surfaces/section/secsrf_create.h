#pragma once
// Creating, editing and building section surface features: the working
// record filled from and written into the parameters, the creation of a
// feature with its body, the body of a feature's parameters, and the
// feature methods the family registers.

#include "brenfold_export.h"
#include "foundry/types.h"
#include "foundry/ustring.h"
#include "surfaces/section/secsrf_data.h"

namespace Vorn {
class FEATURE_RECORD;
class CM_profile;
class MODL_law;
}  // namespace Vorn
struct CMP_profile_s;
struct REBUILD_data_s;

extern "C" {

enum SECSRF_error_e {
  SECSRF_ERR_no_fref = 670077,        // a tangent face without a face reference
  SECSRF_ERR_bad_input = 671048,      // no working record, a kind outside 1 to 26, a curve not made
  SECSRF_ERR_body = 670961,           // no body made of the surface
  SECSRF_ERR_law = 671050,            // a law that cannot be registered
  SECSRF_ERR_no_faces_1 = 1395098,    // first face set missing
  SECSRF_ERR_no_faces_2 = 1395102,    // second face set missing
  SECSRF_ERR_sew_1 = 1395083,         // first face set not sewn
  SECSRF_ERR_sew_2 = 1395084,         // second face set not sewn
};

// Fills *data (made or emptied first) from the record's parameters. *error 0.
BRENFOLD_API void SECSRF_populate_parm(Vorn::FEATURE_RECORD* record, int unused, SECSRF_data_t** data, int* error);
// Writes the record into the parameters: editing 0 for a new feature, 1 for
// an edit (inputs the record no longer holds are retired). *error 0 or 670077.
BRENFOLD_API void SECSRF_set_parms(Vorn::FEATURE_RECORD* record, int editing, SECSRF_data_t* data, int* error);
// A new feature of the working record with its body, under an undo mark: a
// failure leaves no record and the code in *error (*record null). result:
// the construction's 12 values.
BRENFOLD_API void SECSRF_create_frec_2(SECSRF_data_t* data, Vorn::FEATURE_RECORD** record, double result[12],
                                       int* error);
// The body of the record's parameters into *body (0 on failure); the mode
// goes to the face labelling. Returns 0 or the error code.
BRENFOLD_API int SECSRF_make_body(Vorn::FEATURE_RECORD* record, int mode, int* body, double result[12]);
// Edits a feature to the working record and updates it, under an undo mark
// that is rolled back when the update fails. Returns 0 or the error code.
BRENFOLD_API int SECSRF_edit_frec(Vorn::FEATURE_RECORD* record, SECSRF_data_t* data);

// Registers the family with the feature core.
BRENFOLD_API void SECSRF_init_method(void);

// Feature methods.
BRENFOLD_API int SECSRF_create_body(Vorn::FEATURE_RECORD* record, int mode, int* body);
BRENFOLD_API int SECSRF_part_convert(Vorn::FEATURE_RECORD* record, int version);
BRENFOLD_API int SECSRF_delete(Vorn::FEATURE_RECORD* record);
BRENFOLD_API bool SECSRF_should_rollback_to_previous_state(Vorn::FEATURE_RECORD* record);
BRENFOLD_API int SECSRF_transform_geometry(bool flag, Vorn::FEATURE_RECORD* record, double matrix[16]);

// The B-surface of a filled record (its inputs prepared first unless they
// are), *status 0 or an error code; the caller frees it (ev4350).
BRENFOLD_API BSURF_DATA* SECSRF__create_bsurf(SECSRF_data_t* data, double area[12], int* status);
// Evaluates the record's inputs: curves, seed sheets, run-time laws.
BRENFOLD_API void SECSRF__prepare_inputs(SECSRF_data_t* data, int* status);
// A sheet of the B-surface broken into faces and knitted within the
// tolerance (labelled for the record when there is one); *status 0 or the
// failure's code.
void SECSRF__sheet_from_bsurf(const BSURF_DATA* bs, Vorn::FEATURE_RECORD* record, const double* tolerance, int version,
                              int* sheet, int* status);

// The older road of features below algorithm version 60: the record's inputs
// evaluated with the older version switches, then the same makers. Returns
// the body (0 on failure) with *status 0 or an error code.
BRENFOLD_API int SECSRF__cre_legacy_body(SECSRF_data_t* data, double area[12], int* status);

// The dialog's preview of a bridge fillet of the feature: kind 16 for
// selector -1, else 21, with the given options and six shape values. The
// B-surface (ev4350) or null, *status 0 or the error code. No body and no
// seed sheet stay behind.
BRENFOLD_API BSURF_DATA* SECSRF_create_tmp_bs(Vorn::FEATURE_RECORD* record, int direction, int selector, int option_1,
                                              int option_2, const double values[6], int* status);

// Body construction of a filled record: the body (0 on failure) with
// *status 0 or an error code; area receives the construction's 12 values.
BRENFOLD_API int SECSRF_cre_secsrf_body(SECSRF_data_t* data, double area[12], int* status);

}  // extern "C"

// A new feature from separate inputs: profile records become the control
// profiles, face tags (object tags of faces) the face sets.
BRENFOLD_API void SECSRF_create_frec(int kind, int section_type, const Vorn::UString& tolerance, int rho_method,
                                     const Vorn::UString& rho, Vorn::MODL_law* rho_law, Vorn::MODL_law* radius_law,
                                     Vorn::MODL_law* angle_law, CMP_profile_s* profiles, const unsigned* faces_1,
                                     int count_1, const unsigned* faces_2, int count_2, int direction,
                                     Vorn::CM_profile* spine, const int* i_values, const double* r_values,
                                     REBUILD_data_s* refit, Vorn::FEATURE_RECORD** record, double result[12],
                                     int* error);
BRENFOLD_API void SECSRF_create_frec(int kind, int section_type, const char* tolerance, int rho_method,
                                     const char* rho, Vorn::MODL_law* rho_law, Vorn::MODL_law* radius_law,
                                     Vorn::MODL_law* angle_law, CMP_profile_s* profiles, const unsigned* faces_1,
                                     int count_1, const unsigned* faces_2, int count_2, int direction,
                                     Vorn::CM_profile* spine, const int* i_values, const double* r_values,
                                     REBUILD_data_s* refit, Vorn::FEATURE_RECORD** record, double result[12],
                                     int* error);
