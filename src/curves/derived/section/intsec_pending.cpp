// Sectioning steps not built yet: each answers "nothing done" (the record
// untouched, counts 0) so that the run around it goes on.

#include "curves/intsec.h"

// INTSEC_faceted_bodies
void INTSEC_faceted_bodies(INTSEC_data_s* data, int result_number, int object_count, int* faceted_met, int* added) {
  (void)data, (void)result_number, (void)object_count;
  if (faceted_met) *faceted_met = 0;
  if (added) *added = 0;
}
