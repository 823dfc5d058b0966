#pragma once
// Reading a styled blend's parameters into its working record and writing a
// filled record back, the parameter object converted to another option class
// when the tangent method changed.

#include "brenfold_export.h"
#include "surfaces/styled/blend/stybld_data.h"

namespace Vorn {
class FEATURE_RECORD;
class STYBLD_curve_transition;
}  // namespace Vorn

enum STYBLD_parms_error_e {
  STYBLD_ERR_not_a_blend = 690000,       // parameters of no styled blend class
  STYBLD_ERR_no_face_reference = 670077,  // a wall face or datum plane has no face reference
  STYBLD_ERR_wall1_newer = 1395100,       // a wall-1 face comes from a later feature
  STYBLD_ERR_wall2_newer = 1395104,       // a wall-2 face or datum plane comes from a later feature
  STYBLD_ERR_bad_method = 1395139,        // tangent method not 0, 1 or 2 on an edit
};

extern "C" {

// Fills the working record and its settings record from the feature's
// parameters. 0, 690000, or the error of the profile update.
BRENFOLD_API int STYBLD_read_parms(Vorn::FEATURE_RECORD* frec, STYBLD_data_s* data);
// Writes the record into the parameters of its feature record. 0 or an
// error code (the caller's undo mark restores a partly written object).
BRENFOLD_API int STYBLD_populate_parms(STYBLD_data_s* data);
// Deletes a tube radius transition with its expressions; 0.
BRENFOLD_API int STYBLD__delete_curve_trans(Vorn::STYBLD_curve_transition* transition);

}  // extern "C"
