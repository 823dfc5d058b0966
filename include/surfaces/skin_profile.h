#pragma once
// Profiles as the surfacing code reads them.

#include "featurebase/profile.h"
#include "reckon/law_fit.h"

// Empties curves, then fills it from the profile: one curve snapshot per
// stored curve, the direction (-1 for a reversed profile, else 1) and the
// alignment points (0-based curve indices and parameters). *error 0;
// CMP_ERR_no_profile when the profile's curves cannot be listed; 670178 when
// a curve snapshot is missing or fails.
void SKIN_assign_skin_profile(Vorn::FEATURE_RECORD* record, Vorn::CM_profile* profile, PROFILE_CURVES* curves,
                              int* error);

// True when the record is a skin feature (swept or through-curves family)
// whose feature version has bit 0x200 set and whose kind (the record's
// subtype) is 1 to 4.
bool SKIN_can_use_section_builders(Vorn::FEATURE_RECORD* record);

// As SKIN_assign_skin_profile, for a profile whose curves may belong to an
// occurrence: in a single part every curve is its own prototype.
void SKIN_assign_skin_profile_p(Vorn::FEATURE_RECORD* record, Vorn::CM_profile* profile, PROFILE_CURVES* curves,
                                int* error);
