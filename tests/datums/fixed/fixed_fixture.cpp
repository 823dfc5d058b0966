/*
 * Sets up the part for the fixed datum tests by registering the datum methods after the base
 * set-up, and passes record building on to the shared fixtures.
 */
#include "fixed_fixture.h"

#include "datums/datum_fixed.h"
#include "datums/datum_methods.h"
#include "foundry/memory.h"

namespace fixed_tests {

void FixedPart::SetUp() {
  // Stops here if the base set-up fails, so no method is registered without a part.
  ASSERT_NO_FATAL_FAILURE(MillimetrePart::SetUp());
  DATUM_init_method();
  ABS_DAXIS_init_method();
  ABS_DPLANE_init_method();
}

int FixedPart::RecordCount() const {
  int count = 0;
  Vorn::FEATURE_RECORD** records = nullptr;
  FREC_ask_frecs_of_part(part, &count, &records);
  // The query allocates the array for its caller; only the count is needed.
  SM_free(records);
  return count;
}

Vorn::FEATURE_RECORD* FixedPart::RecordWithPlane(int classId, const char* type, const double origin[3],
                                                 const double matrix[9]) {
  return fixtures::datum_plane_record(classId, type, origin, matrix);
}

Vorn::FEATURE_RECORD* FixedPart::RecordWithAxis(int classId, const char* type, const double start[3],
                                                const double end[3]) {
  return fixtures::datum_axis_record(classId, type, start, end);
}

}  // namespace fixed_tests
