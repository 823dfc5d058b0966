#pragma once
// The styled sweep's record and the services its section helpers call: the
// record's allocation and release, the preparation of its guide curves, the
// conversion of a profile to a curve, the upgrade of an old record and the
// consistent ordering of section curves.

#include "featurebase/profile.h"
#include "foundry/types.h"
#include "reckon/curve.h"

extern "C" {

// The section records are the library's own; the sweep holds their
// addresses and gives them back through release_section.
typedef struct STYSWEEP_section_s STYSWEEP_section_t;

enum { STYSWEEP_max_sections = 150, STYSWEEP_tolerance_name_bytes = 1024, STYSWEEP_current_version = 50 };

typedef struct STYSWEEP_data_s {
  int type;
  int subtype;
  int vector_option;
  int vector_normal_option;
  int setting5;
  int setting6;
  int setting7;
  int setting8;
  int placement_mode;
  int keep_orientation;
  int section_count;
  STYSWEEP_section_t** sections;  // room for STYSWEEP_max_sections
  Vorn::CM_profile* guide1_profile;
  OZ_CURVE_struct_s* guide1_curve;
  Vorn::CM_profile* guide2_profile;
  OZ_CURVE_struct_s* guide2_curve;
  Vorn::CM_profile* orientation_profile;
  OZ_CURVE_struct_s* orientation_curve;
  Vorn::CM_profile* extra_profile;
  OZ_CURVE_struct_s* extra_curve;
  int orientation_method;
  unsigned vector_tag;
  double vector[3];
  int setting9;
  char* tolerance_names[2];  // STYSWEEP_tolerance_name_bytes each, or null
  double distance_tolerance;
  double angle_tolerance;
  double range1_start;
  double range1_end;
  double range2_start;
  double range2_end;
  int version;
  // The sweep's own: how the record's sections are given back when it is
  // freed (set by whoever makes them; null frees none).
  void (*release_section)(STYSWEEP_section_t* section);
} STYSWEEP_data_t;

// flag 0: *data becomes a new zeroed record of the current version (null
// when memory runs out). flag 1: *data is freed (its sections through
// release_section, the section array, the four curves and the tolerance
// name buffers; the profiles belong to the feature) and set to null.
void STYSWEEP_init_api_data(int flag, STYSWEEP_data_t** data);

// One curve (the caller frees it, evcrvf) of the profile's curves joined
// within tolerances[0]. Returns 0, or 1 (*curve null) for a null argument or
// a profile that gives no curve.
int STYSWEEP__cnvt_prof_2_cv(Vorn::CM_profile* profile, const double tolerances[2], OZ_CURVE_struct_s** curve);

// Makes the record's curves from its profiles with the record's distance
// tolerance, replacing those it holds: the first guide's, and the second
// guide's, the orientation's and the extra profile's where given; the
// second guide and the orientation curve are reversed when they run against
// the first guide. Returns 0, or 1 (the record's curves as they were) for a
// null record, no first guide or a profile that gives no curve.
int STYSWEEP_align_guide(STYSWEEP_data_t* data);

// Brings a record below the current version up to it (the members it shares
// with the library keep their meaning); null is ignored.
void STYSWEEP_map_tq4_to_tq5(STYSWEEP_data_t* data);

// Orders the open curves consistently: each whose ends lie nearer to the
// first curve's opposite ends than to its own (summed distances) is
// replaced by its reverse (the old record freed); closed curves stay. Returns 0, or 1 (nothing changed) for count below 1,
// a null array or a null curve.
int STYSWEEP_align_section_cvs_by_sharp_corners(int count, OZ_CURVE_struct_s** curves);
}
