#pragma once
// Helix features: one associative helical curve about the axis u x v of a
// frame (u, v) at a base point, with a number of turns, a pitch and either a
// constant radius or a radius law. Texts are expression formulas of the work
// part; lengths are part units.

#include "brenfold_export.h"
#include "featurebase/types.h"
#include "foundry/types.h"
#include "foundry/ustring.h"

namespace Vorn {
class MODL_law;
}

extern "C" {

enum PCRV_helix_error_e {
  PCRV_HELIX_ERR_radius = 674900,      // a radius at or below 0
  PCRV_HELIX_ERR_pitch = 674901,       // a negative pitch
  PCRV_HELIX_ERR_turns = 674902,       // turns at or below 0
  PCRV_HELIX_ERR_frame = 670403,       // a frame the helix cannot stand on
  PCRV_HELIX_ERR_fit = 671128,         // the fit of the helix failed
  PCRV_HELIX_ERR_builder = 672063,     // any other failure of the helix builder
  PCRV_HELIX_ERR_copy = 671254,        // the copy of the parameters failed
  PCRV_HELIX_ERR_expression = 3270094, // an expression text of the creation was refused with this status
  PCRV_HELIX_ERR_later_law = 1070065,  // edit: the new law names a later feature
};

// Directions: 0 right hand, 1 left hand.
BRENFOLD_API int PCRV_helix_init_method(void);
// Lets the output curve stay as a plain curve; 0.
BRENFOLD_API int PCRV_helix_remove_parms(Vorn::FEATURE_RECORD* record);
// The legacy entry: turns first, then pitch. feature 0 creates (and answers
// the new feature's identifier), otherwise edits and updates that feature.
BRENFOLD_API int PCRV_helix_kest_ufun(const char* turns, const char* pitch, const char* radius, Vorn::MODL_law* law,
                                      int direction, const double base_point[3], const double orientation[6],
                                      tag_t* feature);
BRENFOLD_API int PCRV_helix_read_frec(Vorn::FEATURE_RECORD* record, Vorn::EXP_expression** pitch,
                                      Vorn::EXP_expression** turns, Vorn::EXP_expression** radius,
                                      Vorn::MODL_law** law, double** tolerances, unsigned char* algorithm_version,
                                      int* direction);

}  // extern "C"

// Creates the feature: orientation holds the two frame vectors; tolerances
// (distance, angle: an angle below 1e-7 is raised to 1e-7) may be changed;
// the algorithm version comes back as 90. With a constant radius a law
// passed in is freed and *law set to null. Codes: 0 with *record set, or the
// failure's code with nothing left behind (*record null; a law passed in is
// freed).
BRENFOLD_API int PCRV_helix_create_frec(const Vorn::UString& pitch, const Vorn::UString& turns, int constant_radius,
                                        const Vorn::UString& radius, Vorn::MODL_law** law, const double base_point[3],
                                        const double orientation[6], double tolerances[2],
                                        unsigned char* algorithm_version, int direction, Vorn::FEATURE_RECORD** record);
BRENFOLD_API int PCRV_helix_create_frec(const char* pitch, const char* turns, int constant_radius, const char* radius,
                                        Vorn::MODL_law** law, const double base_point[3], const double orientation[6],
                                        double tolerances[2], unsigned char* algorithm_version, int direction,
                                        Vorn::FEATURE_RECORD** record);
// Edits the feature (logged for update, not updated).
BRENFOLD_API int PCRV_helix_update_frec(const Vorn::UString& pitch, const Vorn::UString& turns, int constant_radius,
                                        const Vorn::UString& radius, Vorn::MODL_law* law, const double* tolerances,
                                        unsigned char algorithm_version, int direction, Vorn::FEATURE_RECORD* record);
