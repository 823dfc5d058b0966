// The host's job for trim curves: a line trimmed to a datum plane by a trim
// curve feature, and the update after the plane moved, which rewrites the
// same output curve.

#include "demo_trim.h"

#include <cstdio>
#include <string>
#include <vector>

#include "curves/trim/trim_curves.h"
#include "document/es.h"
#include "document/part.h"
#include "document/update.h"
#include "featurebase/feature_record.h"
#include "featurebase/profile.h"
#include "foundry/file.h"
#include "foundry/om.h"
#include "host_support.h"
#include "numerics/scale.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "shapes/dplane.h"

namespace {

using host::check;
using host::symbol;
using Vorn::FEATURE_RECORD;

// Takes the type and the looked-up string from one name, so the two can't drift apart.
#define TRIM_FN(lib, name) symbol<decltype(&name)>(lib, #name)

// The feature's one output curve.
tag_t outputOf(FEATURE_RECORD* feature) {
  // The output is read from the feature's parameter object, with the attribute found by name in
  // that object's class. An empty list or more than one curve ends the job, so callers can treat
  // the tag as the single result.
  OM_object_t* parms = FREC_ask_parms(feature);
  const Vorn::OM::AttributeId a = host::attribute(OM_ask_object_class(parms), "trim_output_string");
  if (OM_vask_array_length(parms, a) != 1) host::fail("one trimmed curve", 1);
  return OM_ask_tag_elem(parms, a, 0);
}

// "(x0, y0, z0) to (x1, y1, z1), L mm" of a curve.
std::string curveText(void* library, tag_t curve) {
  // d has room for more than a point, but only its first three numbers, the position, are copied
  // to a and b.
  double a[3], b[3], limits[2], d[6];
  OZ_CURVE_struct_s* record = evcrvu(curve);
  if (!record) host::fail("the record of the trimmed curve", 1);
  const int code = EVC_ask_curve_limits(record, limits) != 0 || evcrve(record, 0, limits[0], d) != 0;
  for (int k = 0; k < 3; ++k) a[k] = d[k];
  const int code2 = evcrve(record, 0, limits[1], d) != 0;
  for (int k = 0; k < 3; ++k) b[k] = d[k];
  // The record is released before the check, so a failed evaluation doesn't leave it held.
  evcrvf(record);
  check("the ends of the trimmed curve", code || code2);
  char text[160];
  // The length has four significant digits: 60 prints as "60" and 12.346 as "12.35". From 10000 mm
  // on it would turn to exponent form.
  std::snprintf(text, sizeof text, "%s to %s, %.4g mm", host::vec(a).c_str(), host::vec(b).c_str(),
                TRIM_FN(library, TRCRV_length)(1, &curve));
  return text;
}

void job(void* library, const std::string& partFile) {
  tag_t part = 0;
  check("creating the part", PART_create("brenfold trim curves", PART_units_millimetres, &part));
  check("making it the work part", CONTEXT_set_work_part(part));
  check("part unit factors", pxsfac_set_part_units(PART_units_millimetres));
  // Start point, then end point, in part units.
  const double ends[6] = {0, 0, 0, 100, 0, 0};
  tag_t line = 0;
  check("the line to trim", ES_create_line_in_part(part, ends, &line));
  // The frame is three axes in a row: Y, Z and then X. The third is the plane's normal, which
  // together with the origin makes it the plane x = 60.
  const double origin[3] = {60, 0, 0}, frame[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0};
  const tag_t plane = DPLANE_create_doubles(part, 1, origin, frame);
  if (!plane) host::fail("the datum plane x = 60", 1);
  TRCRV_s data;
  // Has to come before the fields are filled, and is paired with the free call after the feature
  // is made.
  TRIM_FN(library, TRCRV_init_trcrv_appl_data)(&data);
  CMP_RT_replace_rm_entities(&data.rt, TRCRV_STRING_to_trim, 1, &line, nullptr);
  data.bound1_object = plane;
  const int code = TRIM_FN(library, TRCRV_create_frec)(&data);
  // Taken out before the data is freed, since the feature is needed further on. The status is
  // checked only after the free, so the data is released on failure too.
  FEATURE_RECORD* feature = data.frec;
  TRIM_FN(library, TRCRV_free_trcrv_appl_data)(&data);
  check("the trim curve feature", code);
  const tag_t curve = outputOf(feature);
  OM_file_t* file = OM_ask_file_of_object(TAG_ask_pointer_of_tag(part));
  // Written while the geometry still exists, because the second process has nothing but this file
  // to start from.
  check("writing " + partFile, OM_write_file(file, partFile.c_str()));
  std::printf("trim curve: a line from x = 0 to 100 mm trimmed to the datum plane x = 60: %s, saved\n",
              curveText(library, curve).c_str());
  // Last, since the text above still evaluates the trimmed curve.
  host::dropKernelGeometry(file);
}

// Finds the saved feature, records its curve, moves the plane, updates and compares. The state
// before the move must be captured first, because the update may rewrite the curve in place.
void readBack(void* library, const std::string& partFile) {
  OM_file_t* file = nullptr;
  check("reading " + partFile, OM_read_file(partFile.c_str(), &file));
  tag_t part = 0;
  FEATURE_RECORD* feature = nullptr;
  // One pass finds both the part and the feature, in whichever order they are stored. If several
  // trim features were present, the last would be taken.
  for (OM_object_t* o : Vorn::OM::FileObjects(file)) {
    if (OM_is_subclass(OM_ask_object_class(o), OM_ask_class_id_of_name("Vorn::PART_part"))) part = OM_ask_object_tag(o);
    if (!OM_is_subclass(OM_ask_object_class(o), FEATURE_RECORD::ThisClassId)) continue;
    const char* type = FREC_ask_type(static_cast<FEATURE_RECORD*>(o));
    // The type is tested for null first, because a std::string can't be built from a null pointer.
    if (type && std::string(type) == "TRIM_CURVE") feature = static_cast<FEATURE_RECORD*>(o);
  }
  if (!part || !feature) host::fail("the trim curve feature in " + partFile, 1);
  check("making the read part the work part", CONTEXT_set_work_part(part));
  // The units come from the part that was read, where the first job set millimetres itself.
  check("part unit factors", pxsfac_set_part_units(PART_ask_units(part)));
  const tag_t curve = outputOf(feature);
  const std::string before = curveText(library, curve);
  OM_object_t* parms = FREC_ask_parms(feature);
  // The plane is reached through the feature's own parameter, the bound1_object that the first job
  // filled in, so the plane being moved is the one that trims.
  const tag_t plane = OM_ask_tag(parms, host::attribute(OM_ask_object_class(parms), "bound1_object"));
  const double to[3] = {75, 0, 0};
  check("moving the datum plane to x = 75", DPLANE_set_point(plane, to));
  // The feature is logged before the update runs, so that the move of its plane is worked into the
  // curve.
  UPDATE_log_object_to_update(feature);
  check("the update", UPDATE_do_update());
  // Read afresh rather than taken from curve, so that comparing the two tags shows whether the
  // update kept the curve or replaced it.
  const tag_t after = outputOf(feature);
  std::printf("trim curve read back: %s\n  the plane moved to x = 75 and updated: %s (%s)\n", before.c_str(),
              curveText(library, after).c_str(), after == curve ? "the same curve" : "a new curve");
  host::dropKernelGeometry(file);
  std::remove(partFile.c_str());
}

}  // namespace

int runDemoTrim(void* library, const std::string& partFile) {
  return host::runJob("trim curves", [&] { job(library, partFile); });
}

// Needs the file written by runDemoTrim and uses it up: a run that succeeds deletes it, so the
// first job must run again before another read-back.
int runReadBackTrim(void* library, const std::string& partFile) {
  return host::runJob("trim curves read-back", [&] { readBack(library, partFile); });
}
