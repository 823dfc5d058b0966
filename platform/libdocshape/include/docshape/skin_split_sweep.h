#pragma once
// The sweep split in two steps: the input's strings read into a work record
// (the section and guide curves and where each section lies along each
// guide), then the sweep surfaces made from the work record as B-surface
// data, without a body. The studio surface cuts and rebuilds the strings
// between the two steps.

#include "docshape/skin_engines.h"
#include "reckon/bcurve.h"
#include "reckon/surface.h"

extern "C" {

// The strings of a sweep input. Curves are in part units, each string joined
// into one B-curve on [0, 1] in the string's direction (reckon/law_fit.h).
typedef struct SKIN_WORK {
  int num_guides;
  BCURVE_DATA** guides;
  int num_sections;
  BCURVE_DATA** sections;
  // positions[i * num_guides + g]: the guide parameter of guide g nearest
  // to section i, in [0, 1].
  double* positions;
  double tolerance;  // the input's distance tolerance
} SKIN_WORK;

// Reads the input's guides (one to three) and sections into a new work
// record (*work, freed with free_skin_work). *status 0; 5 (no record) when a
// string has no curve or its curves do not join; 8 for too few or too many
// strings.
void k43skin_process_input(SKIN_IN* input, SKIN_WORK** work, int* status);

// The sweep surfaces of the work record, u along the guides (the sweep
// parameter, 0 at the guides' start) and v along the sections, both over
// [0, 1]. One section: one surface, the section carried along the guide
// (two guides: carried along the first and drawn towards the second; three
// guides: moved with each guide and blended between them; the surface passes
// through every guide at the section's nearest point). Several sections
// and one guide: one surface between each two consecutive sections, passing
// through both and carried along the guide between their positions. *sheets
// gets a new array of *n_sheets new records (free each with ev4350, the
// array with SM_free). *status 0; 4 (nothing made) when the curves cannot be
// combined (guides of different degree, sections at one position, guides
// crossing the section at one point); 8 for a
// null work record or several sections with several guides.
void k43skin_surf(const SKIN_WORK* work, int* n_sheets, BSURF_DATA*** sheets, int* status);

// Frees the work record and its curves; null is ignored.
void free_skin_work(SKIN_WORK* work);

}  // extern "C"
