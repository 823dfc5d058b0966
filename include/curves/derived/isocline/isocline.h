#pragma once
// Isocline curve features: on selected faces, the curves along which the
// face is inclined at a fixed angle to a direction, for one angle or for a
// family of angles from a start to an end angle by a step (degrees). The
// curves are associative outputs of the feature; an update keeps the tag of
// each curve a face yields again.

#include "brenfold_export.h"
#include "featurebase/types.h"
#include "foundry/types.h"

extern "C" {

enum ISOCLINE_error_e {
  ISOCLINE_ERR_step_too_large = 1395072,  // family: the step exceeds the angle range
  ISOCLINE_ERR_zero_step = 1395073,       // family: a zero step with a non-zero range, or
                                          // more than ISOCLINE_max_angles angles
  ISOCLINE_ERR_zero_direction = 1395074,  // the direction vector has no length
  ISOCLINE_ERR_no_faces = 1395075,        // no faces (also a copy's paste failure)
  ISOCLINE_ERR_bad_face = 1395076,        // an input that is no face, or a face with no part face
  ISOCLINE_ERR_later_input = 1395077,     // an input face of a later feature
  ISOCLINE_ERR_no_curves = 1395078,       // the faces gave no curve
  ISOCLINE_ERR_check_failed = 1395080,    // the consistency check found a fault
  ISOCLINE_ERR_bad_tolerance = 670403,    // a tolerance below 1e-10
  ISOCLINE_ERR_copy = 671254,             // a copy without faces
};

// The most angles a family asks for (a tenth of a degree over a full turn).
enum { ISOCLINE_max_angles = 3600 };

// The caller's record of a feature's inputs. Scope 0: parameters and faces;
// 1: parameters only; 2: faces only.
typedef struct ISOCLINE_data_s {
  tag_t direction_object;  // an existing direction object; 0 makes one from the vector
  double direction[3];     // unitized in place when stored
  unsigned char family;    // 1: start, end and step; 0: one angle
  char start_angle[133];   // expression texts, degrees
  char end_angle[133];
  char step_angle[133];
  int face_count;
  tag_t* faces;  // solid face entities; on read an SM_ array the caller frees
  Vorn::FEATURE_RECORD* record;
  double tolerance;  // distance tolerance, part units
  int output_type;   // 0 as computed, 1 of degree at most 5, 2 rebuilt with the two limits below
  int rebuild_max_degree;
  int rebuild_max_segments;
  unsigned char algorithm_version;
  int scope;
} ISOCLINE_data_s;

// Creates, stores and applies a new feature into data->record; 0 or the
// code of the failure, with nothing left behind and data->record null.
BRENFOLD_API int ISOCLINE_create_frec(ISOCLINE_data_s* data);
// Stores edited parameters into data->record and logs it for update.
BRENFOLD_API int ISOCLINE_update_frec(ISOCLINE_data_s* data);
// Fills the record from data->record as its scope says.
BRENFOLD_API int ISOCLINE_read_frec(ISOCLINE_data_s* data);
// 0 or the first fault of the inputs.
BRENFOLD_API int ISOCLINE_validate_input(ISOCLINE_data_s* data);
BRENFOLD_API bool ISOCLINE_frec_is_a_isocline(Vorn::FEATURE_RECORD* record);
// The output curves in a new SM_ array the caller frees.
BRENFOLD_API void ISOCLINE_ask_output_curves(Vorn::FEATURE_RECORD* record, int* count, tag_t** curves);
BRENFOLD_API double ISOCLINE_ask_tol(Vorn::FEATURE_RECORD* record);
BRENFOLD_API void ISOCLINE_init_method(void);
// The outputs stay as plain curves, unlinked from the feature; 0.
BRENFOLD_API int ISOCLINE_remove_parms(Vorn::FEATURE_RECORD* record);

}  // extern "C"
