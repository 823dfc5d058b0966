#pragma once
// Section records of a styled sweep: making and updating the sweep's record
// and its sections, placing one section at its station with its local
// settings, finding where a section meets the guides, and turning a local
// coordinate system. Each function answers through *error (0 success) and
// raises nothing.

#include "brenfold_export.h"
#include "featureapp/stysweep.h"
#include "foundry/ustring.h"
#include "reckon/curve.h"

extern "C" {

// One section of the sweep, made and freed by the library.
struct STYSWEEP_section_s {
  int option;                       // the caller's per-section setting
  Vorn::CM_profile* profile;        // identifies the section on update
  OZ_CURVE_struct_s* curve;         // the profile's curve
  OZ_CURVE_struct_s* placed_curve;  // the curve in its section frame, or null
  double guide_length;              // with a second guide: the spine's arc length
  double* auxiliary[2];             // owned, freed with the record; filled by the caller
  int flip_x;
  int flip_y;
  int section_kind;
  double section_parameter;  // on the section curve, of its point on the guide
  double station;            // on the first guide (0 to 1)
  double station2;           // on the second guide
  double station3;           // on the orientation curve
  double scale;              // 0.1 to 100
  double offset[3];
  double csys[3][3];  // rows x, y, z
  double ratio;       // 0 to 1
  double stretch;     // -100 to 100
  OZ_CURVE_struct_s* result_curve;  // the last placed and oriented curve, or null
};

BRENFOLD_API void STYSWEEP_create_st_swp_data(int s1, int s2, int s3, int s4, int s5, int s6, int s7, int s8, int s9,
                                              int s10, int s11, Vorn::CM_profile* guide1, Vorn::CM_profile* guide2,
                                              Vorn::CM_profile* orientation, Vorn::CM_profile* extra,
                                              unsigned vectorTag, int sectionCount, Vorn::CM_profile** sections,
                                              int* sectionOptions, const Vorn::UString* toleranceTexts,
                                              double* ranges, STYSWEEP_data_t** data, int* error);

BRENFOLD_API void STYSWEEP_update_st_swp_data(STYSWEEP_data_t** data, int s6, int s7, int s8, int s9,
                                              Vorn::CM_profile* guide1, Vorn::CM_profile* guide2,
                                              Vorn::CM_profile* orientation, Vorn::CM_profile* extra,
                                              unsigned vectorTag, int sectionCount, Vorn::CM_profile** sections,
                                              int* sectionOptions, double* ranges, int* error);

BRENFOLD_API OZ_CURVE_struct_s* STYSWEEP_update_local_section(
    STYSWEEP_data_t* data, int index, int apply, double guideParameter, double station, int axis, int rotate,
    double angle, double* direction, double* offset, int flipX, int flipY, double scale, double stretch,
    double ratio, double* sectionPoint, double* guidePoint, double csys[][3], double rectangle[][3], int* error);

BRENFOLD_API void STYSWEEP_set_sect_station(OZ_CURVE_struct_s* section, OZ_CURVE_struct_s* guide1,
                                            OZ_CURVE_struct_s* guide2, OZ_CURVE_struct_s* orientation,
                                            double tolerance, double* sectionParameters, double* guideParameters,
                                            int* error);

BRENFOLD_API void STYSWEEP_rot_local_csys(const double csys[3][3], int axis, double angle, double result[3][3],
                                          int* error);
}
