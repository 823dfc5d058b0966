// The host's job for joining curves, in a millimetre part of its own: two
// lines that meet at a right angle joined by a join curve feature into one
// cubic curve (the joint is a corner, so the join reports not_smooth = 1);
// the second line made longer and the part updated; the part saved and read
// back (its file removed again).

#include "demo_join.h"

#include "host_support.h"

#include <cstdio>
#include <string>

#include "curves/derived/join/crv_join.h"
#include "document/es.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/update.h"
#include "featurebase/feature_record.h"
#include "featurebase/profile.h"
#include "foundry/file.h"
#include "numerics/scale.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "vxengine/vx.h"

namespace {

using host::check;

#define JOIN_FN(lib, name) host::symbol<decltype(&name)>(lib, #name)

std::string curveText(tag_t curve) {
  OZ_CURVE_struct_s* c = evcrvu(curve);
  if (!c) host::fail("reading the joined curve", 1);
  double limits[2], start[3], end[3], length = 0.0;
  const int read = evcrvp(c, limits) || evcrve(c, 0, limits[0], start) || evcrve(c, 0, limits[1], end) ||
                   ev_crv_length(c, limits, &length);
  evcrvf(c);
  check("measuring the joined curve", read);
  char text[160];
  std::snprintf(text, sizeof text, "%s to %s, %.4g mm long", host::vec(start).c_str(), host::vec(end).c_str(),
                length);
  return text;
}

void job(void* library, const std::string& partFile) {
  tag_t part = 0;
  check("creating the part", PART_create("brenfold join", PART_units_millimetres, &part));
  check("making the part the work part", CONTEXT_set_work_part(part));
  check("part unit factors", pxsfac_set_part_units(PART_units_millimetres));
  const double along[6] = {0, 0, 0, 100, 0, 0}, up[6] = {100, 0, 0, 100, 50, 0};
  tag_t lines[2] = {0, 0};
  check("the first line", ES_create_line_in_part(part, along, &lines[0]));
  check("the second line", ES_create_line_in_part(part, up, &lines[1]));

  // The two lines as one input string; gaps up to 0.01 mm are closed, joints
  // turning by more than 0.5 degrees are corners.
  CMP_string_list_s strings{};
  check("the input string", CMP_create_string_list(1, 2, &strings));
  strings.strings[0].num_curves = 2;
  strings.strings[0].curves[0] = lines[0];
  strings.strings[0].curves[1] = lines[1];
  const double tolerances[2] = {0.01, 0.5};
  Vorn::CM_profile* profile = nullptr;
  const int made = JOIN_FN(library, CRV_JOIN_create_profile)(&strings, tolerances, nullptr, &profile);
  CMP_free_string_list(&strings);
  check("the profile of the lines", made);
  Vorn::FEATURE_RECORD* feature = nullptr;
  int notSmooth = -1;
  check("creating the join curve feature",
        JOIN_FN(library, CRV_JOIN_create_frec_new)(0, 3, 1, 0.02, 0.01, 0.5, &profile, &notSmooth, &feature));
  const tag_t joined = JOIN_FN(library, CRV_JOIN_ask_joined_curve)(feature);
  std::printf("join: two lines (0, 0, 0) to (100, 0, 0) and on to (100, 50, 0) joined into one curve from %s, "
              "not_smooth = %d (the joint is a corner)\n",
              curveText(joined).c_str(), notSmooth);

  const double longer[6] = {100, 0, 0, 100, 80, 0};
  check("making the second line longer", ES_edit_line(lines[1], longer));
  check("the update", UPDATE_do_update());
  std::printf("  the second line made 80 mm long, updated: the same curve from %s", curveText(joined).c_str());

  OM_file_t* file = OM_ask_file_of_object(TAG_ask_pointer_of_tag(part));
  check("writing " + partFile, OM_write_file(file, partFile.c_str()));
  OM_file_t* read = nullptr;
  check("reading " + partFile, OM_read_file(partFile.c_str(), &read));
  int joins = 0;
  for (OM_object_t* o : Vorn::OM::FileObjects(read)) {
    if (!OM_is_subclass(OM_ask_object_class(o), Vorn::FEATURE_RECORD::ThisClassId)) continue;
    const char* type = FREC_ask_type(static_cast<Vorn::FEATURE_RECORD*>(o));
    if (type && std::string(type) == "JOIN_CURVE") ++joins;
  }
  // The kernel geometry of both parts goes with the job: the job's part file
  // is removed, and the process keeps the main part alone.
  for (OM_file_t* f : {read, file}) host::dropKernelGeometry(f);
  host::removeOwnReadBackFile(partFile);
  std::printf("\n  saved and read back: %d join curve feature\n", joins);
}

}  // namespace

int runDemoJoin(void* library, const std::string& partFile) {
  return host::runJob("join", [&] { job(library, partFile); });
}
