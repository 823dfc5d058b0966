// The error codes of the section, mirror, helix, isocline and intersection
// rule-class families: the numbers callers and stored logs rely on, one row
// a code. Each code is raised by its case in the family's own tests.
#include <gtest/gtest.h>

#include "curves/derived/helix/helix.h"
#include "curves/derived/intersection/icurves_kbe.h"
#include "curves/derived/isocline/isocline.h"
#include "curves/derived/mirror/mirror_crv.h"
#include "curves/derived/section/section_curve.h"
#include "curves/derived/intersection/icurves_data.h"
#include "curves/derived/section/intsec.h"

namespace {

// Walks a table in which a row pairs the spelling of a constant with its compiled value and the
// literal number expected of it. Code that uses the names would still build after a renumbering in
// a header, so the written-out literals are what catches such a change.
TEST(DerivedCurveErrorCodes, EachNameHasItsNumber) {
  // A number does not identify its family: 671254 is the copy failure in the INTSEC, PCRV_HELIX
  // and ISOCLINE rows, 670403 is shared by PCRV_HELIX_ERR_frame and ISOCLINE_ERR_bad_tolerance,
  // and 1395088 by ICURVES_KBE_ERR_zero_tolerance and ICURVES_ERR_bad_tolerance. Repeats among the
  // rows are therefore expected, and a uniqueness check on this table would fail.
  struct Row {
    const char* name;
    long value, number;
  } const rows[] = {
      {"INTSEC_ERR_bad_step", INTSEC_ERR_bad_step, 690000},
      {"INTSEC_ERR_no_objects", INTSEC_ERR_no_objects, 670461},
      {"INTSEC_ERR_planes_failed", INTSEC_ERR_planes_failed, 670462},
      {"INTSEC_ERR_curve_is_edge", INTSEC_ERR_curve_is_edge, 670305},
      {"INTSEC_ERR_copy_failed", INTSEC_ERR_copy_failed, 671254},
      {"INTSEC_ERR_copy_references", INTSEC_ERR_copy_references, 674483},
      {"INTSEC_ERR_solid_not_loaded", INTSEC_ERR_solid_not_loaded, 1165033},
      {"INTSEC_ERR_no_facet_data", INTSEC_ERR_no_facet_data, 1165034},
      {"MIRROR_CRV_ERR_nothing_mirrored", MIRROR_CRV_ERR_nothing_mirrored, 674054},
      {"MIRROR_CRV_ERR_time_stamp", MIRROR_CRV_ERR_time_stamp, 680029},
      {"MIRROR_CRV_ERR_bad_copy", MIRROR_CRV_ERR_bad_copy, 671671},
      {"PCRV_HELIX_ERR_radius", PCRV_HELIX_ERR_radius, 674900},
      {"PCRV_HELIX_ERR_pitch", PCRV_HELIX_ERR_pitch, 674901},
      {"PCRV_HELIX_ERR_turns", PCRV_HELIX_ERR_turns, 674902},
      {"PCRV_HELIX_ERR_frame", PCRV_HELIX_ERR_frame, 670403},
      {"PCRV_HELIX_ERR_fit", PCRV_HELIX_ERR_fit, 671128},
      {"PCRV_HELIX_ERR_builder", PCRV_HELIX_ERR_builder, 672063},
      {"PCRV_HELIX_ERR_copy", PCRV_HELIX_ERR_copy, 671254},
      {"ISOCLINE_ERR_step_too_large", ISOCLINE_ERR_step_too_large, 1395072},
      {"ISOCLINE_ERR_zero_step", ISOCLINE_ERR_zero_step, 1395073},
      {"ISOCLINE_ERR_zero_direction", ISOCLINE_ERR_zero_direction, 1395074},
      {"ISOCLINE_ERR_no_faces", ISOCLINE_ERR_no_faces, 1395075},
      {"ISOCLINE_ERR_bad_face", ISOCLINE_ERR_bad_face, 1395076},
      {"ISOCLINE_ERR_later_input", ISOCLINE_ERR_later_input, 1395077},
      {"ISOCLINE_ERR_no_curves", ISOCLINE_ERR_no_curves, 1395078},
      {"ISOCLINE_ERR_check_failed", ISOCLINE_ERR_check_failed, 1395080},
      {"ISOCLINE_ERR_bad_tolerance", ISOCLINE_ERR_bad_tolerance, 670403},
      {"ISOCLINE_ERR_copy", ISOCLINE_ERR_copy, 671254},
      {"ICURVES_KBE_ERR_negative_tolerance", ICURVES_KBE_ERR_negative_tolerance, 1395023},
      {"ICURVES_KBE_ERR_zero_tolerance", ICURVES_KBE_ERR_zero_tolerance, 1395088},
      {"ICURVES_KBE_ERR_bad_set1", ICURVES_KBE_ERR_bad_set1, 1395150},
      {"ICURVES_ERR_bad_tolerance", ICURVES_ERR_bad_tolerance, 1395088},
  };
  // A non-fatal expectation keeps the loop going, so one run reports each changed code by name; a
  // fatal assertion would hide the mismatches after the first.
  for (const Row& r : rows) EXPECT_EQ(r.value, r.number) << r.name;
}

}  // namespace
