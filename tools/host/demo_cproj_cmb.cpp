// The host's job for the combined projection: the space curve that a
// top-view and a front-view line stand for, as a feature; saved, read back
// in the second process and updated after one of its lines moved.

#include "demo_cproj_cmb.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "curves/projected/cproj_cmb.h"
#include "document/es.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/update.h"
#include "featurebase/feature_record.h"
#include "featurebase/profile.h"
#include "foundry/file.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "host_support.h"
#include "numerics/scale.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "vxengine/vx.h"

namespace {

using host::check;

// Takes the function's type from its header and its address from the loaded library, so name and
// signature cannot drift apart. decltype does not evaluate its operand, so the host needs no link
// to the function itself. The name must not be overloaded.
#define CMB_FN(lib, name) host::symbol<decltype(&name)>(lib, #name)

// The feature's one space curve: its tag, ends and length (mm).
struct SpaceCurve {
  tag_t curve = 0;
  double start[3] = {0, 0, 0}, end[3] = {0, 0, 0};
  double length = 0.0;
  std::string text() const {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, ", %.3f mm long", length);
    return "from " + host::vec(start) + " to " + host::vec(end) + buffer;
  }
};

// Returns plain numbers and a tag, so a result taken before an update still holds the old ends and
// length after it. Both processes use it, and it also enforces that the feature has exactly one
// curve.
SpaceCurve spaceCurveOf(void* library, Vorn::FEATURE_RECORD* feature) {
  int n = 0;
  Vorn::PoolArray<tag_t> curves;
  check("the feature's curves", CMB_FN(library, CPROJ_CMB_read_curves)(feature, &n, curves.out()));
  // The count is tested first, so the array is not read when it is empty.
  if (n != 1 || !curves.get()[0]) host::fail("one space curve of the combined projection", 1);
  SpaceCurve out;
  out.curve = curves.get()[0];
  const Vorn::CurveRecord record(evcrvu(out.curve));
  double limits[2];
  if (!record || evcrvp(record.get(), limits) != 0 || evcrve(record.get(), 0, limits[0], out.start) != 0 ||
      evcrve(record.get(), 0, limits[1], out.end) != 0 || ev_crv_length(record.get(), limits, &out.length) != 0)
    host::fail("the ends and length of the space curve", 1);
  return out;
}

tag_t lineOf(tag_t part, const double a[3], const double b[3], const char* what) {
  const double ends[6] = {a[0], a[1], a[2], b[0], b[1], b[2]};
  tag_t line = 0;
  check(what, ES_create_line_in_part(part, ends, &line));
  return line;
}

// Builds the part, the two lines and the feature, measures the curve and only then writes the
// file, so a feature without a proper curve is never saved for readBack.
void job(void* library, const std::string& partFile) {
  tag_t part = 0;
  check("creating the part", PART_create("brenfold combined projection", PART_units_millimetres, &part));
  check("making it the work part", CONTEXT_set_work_part(part));
  check("part unit factors", pxsfac_set_part_units(PART_units_millimetres));
  // Both lines cover x from 0 to 40. At x = 40 the top view gives y = 30 and the front view z =
  // 20, so the space curve should end at (40, 30, 20) with length sqrt(1600 + 900 + 400) = 53.852
  // mm.
  const double o[3] = {0, 0, 0}, top_end[3] = {40, 30, 0}, front_end[3] = {40, 0, 20};
  const tag_t top = lineOf(part, o, top_end, "the top view's line");
  const tag_t front = lineOf(part, o, front_end, "the front view's line");

  // Zeroed, so that each view direction below needs only its one non-zero component.
  CPROJ_CMB_data_s data{};
  CMB_FN(library, CPROJ_CMB_init_strings)(&data);
  // Index 0 takes the top view's line and index 1 the front view's; readBack asks for index 1 to
  // find the front line again.
  CMP_RT_replace_rm_entities(&data.rt, 0, 1, &top, nullptr);
  CMP_RT_replace_rm_entities(&data.rt, 1, 1, &front, nullptr);
  data.type1 = data.type2 = CPROJ_CMB_fixed_vector;
  data.vector1[2] = 1.0;  // the top view is seen along z
  data.vector2[1] = 1.0;  // the front view along y
  std::strcpy(data.tolerance_text, "0.01");
  Vorn::FEATURE_RECORD* feature = nullptr;
  // The code is kept and checked only after the data is freed, so a failed creation does not leave
  // the data behind.
  const int code = CMB_FN(library, CPROJ_CMB_create_frec)(&data, &feature);
  CMB_FN(library, CPROJ_CMB_free_data)(&data);
  check("creating the combined projection", code);
  const SpaceCurve made = spaceCurveOf(library, feature);
  OM_file_t* file = OM_ask_file_of_object(TAG_ask_pointer_of_tag(part));
  check("writing " + partFile, OM_write_file(file, partFile.c_str()));
  std::printf("combined projection: the top-view line (0, 0) to (40, 30) and the front-view line (0, 0) to (40, 20) "
              "stand for the space curve %s, saved for the read-back process\n",
              made.text().c_str());
  // Comes after the last use of the curve's geometry; the printed text needs only the numbers in
  // `made`.
  host::dropKernelGeometry(file);
}

void readBack(void* library, const std::string& partFile) {
  OM_file_t* file = nullptr;
  check("reading " + partFile, OM_read_file(partFile.c_str(), &file));
  tag_t part = 0;
  Vorn::FEATURE_RECORD* feature = nullptr;
  // One pass finds both the part and the feature. Should there be several of either, the last one
  // wins; job writes a single feature.
  for (OM_object_t* o : Vorn::OM::FileObjects(file)) {
    if (OM_is_subclass(OM_ask_object_class(o), OM_ask_class_id_of_name("Vorn::PART_part"))) part = OM_ask_object_tag(o);
    // Guards the static_cast below, which does no checking of its own.
    if (!OM_is_subclass(OM_ask_object_class(o), Vorn::FEATURE_RECORD::ThisClassId)) continue;
    if (CMB_FN(library, CPROJ_CMB_frec_is_a_cproj_cmb)(static_cast<Vorn::FEATURE_RECORD*>(o)))
      feature = static_cast<Vorn::FEATURE_RECORD*>(o);
  }
  if (!part || !feature) host::fail("the combined projection feature in " + partFile, 1);
  check("making the read part the work part", CONTEXT_set_work_part(part));
  // The units come from the part that was read, not from a constant as in job.
  check("part unit factors", pxsfac_set_part_units(PART_ask_units(part)));
  const SpaceCurve before = spaceCurveOf(library, feature);

  // The front view's line now rises to z = 30 at its far end.
  CPROJ_CMB_data_s data{};
  // Set before the read call, which has no record argument and finds the feature through the data.
  data.frec = feature;
  check("reading the feature", CMB_FN(library, CPROJ_CMB_read_frec)(&data, false, nullptr));
  int n = 0;
  Vorn::PoolArray<tag_t> fronts;
  CMP_RT_ask_rm_entities(&data.rt, 1, false, &n, fronts.out());
  // The tag is copied out and the data freed before the test for 0, so the failure path has
  // nothing left to release. Anything but exactly one line counts as not found.
  const tag_t front = n == 1 ? fronts.get()[0] : 0;
  CMB_FN(library, CPROJ_CMB_free_data)(&data);
  if (!front) host::fail("the front view's line", 1);
  // The top view's line is untouched, so y at the far end stays 30 while z becomes 30: the curve
  // should now end at (40, 30, 30), sqrt(1600 + 900 + 900) = 58.310 mm long.
  const double ends[6] = {0, 0, 0, 40, 0, 30};
  check("moving the front view's line", ES_edit_line(front, ends));
  // The moved line and the feature that depends on it are both logged before the update, which
  // takes no arguments.
  UPDATE_log_entity_to_update(front);
  UPDATE_log_object_to_update(feature);
  check("the update", UPDATE_do_update());
  const SpaceCurve after = spaceCurveOf(library, feature);
  std::printf("combined projection read back: the space curve %s\n  the front view's line raised to (40, 30) and "
              "updated: %s, %s\n",
              before.text().c_str(), after.curve == before.curve ? "the same curve" : "a new curve",
              after.text().c_str());
  host::dropKernelGeometry(file);
  // Reached only when each step before it succeeded; the result of the removal is ignored.
  std::remove(partFile.c_str());
}

}  // namespace

// The lambda captures by reference, so the job has to run before this function returns, as its
// result code requires.
int runDemoCprojCmb(void* library, const std::string& partFile) {
  return host::runJob("combined projection", [&] { job(library, partFile); });
}

int runReadBackCprojCmb(void* library, const std::string& partFile) {
  return host::runJob("combined projection read-back", [&] { readBack(library, partFile); });
}
