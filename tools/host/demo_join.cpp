// The host's job for joining curves: two lines of a millimetre part that meet
// at a right angle joined into one cubic curve; the joint is a corner, so the
// join reports the curve as not smooth.

#include "demo_join.h"

#include "host_support.h"

#include <cstdio>

#include "curves/derived/crv_join.h"
#include "document/es.h"
#include "document/part.h"
#include "document/update.h"
#include "numerics/scale.h"
#include "reckon/curve.h"
#include "reckon/entity.h"

namespace {

using host::check;

#define JOIN_FN(lib, name) host::symbol<decltype(&name)>(lib, #name)

void job(void* library) {
  tag_t part = 0;
  check("creating the part", PART_create("brenfold join", PART_units_millimetres, &part));
  check("making the part the work part", CONTEXT_set_work_part(part));
  check("part unit factors", pxsfac_set_part_units(PART_units_millimetres));
  const double along[6] = {0, 0, 0, 100, 0, 0}, up[6] = {100, 0, 0, 100, 50, 0};
  tag_t lines[2] = {0, 0};
  check("the first line", ES_create_line_in_part(part, along, &lines[0]));
  check("the second line", ES_create_line_in_part(part, up, &lines[1]));

  // Gaps up to 0.01 mm are closed; joints turning by more than 0.5 degrees are corners.
  const double tolerances[2] = {0.01, 0.5};
  tag_t joined = 0;
  int notSmooth = -1;
  check("joining the lines",
        JOIN_FN(library, CRV_JOIN_create_joined_curve)(2, lines, 1, tolerances, &joined, &notSmooth));
  OZ_CURVE_struct_s* curve = evcrvu(joined);
  if (!curve) host::fail("reading the joined curve", 1);
  double limits[2], start[3], end[3], length = 0.0;
  const int read = evcrvp(curve, limits) || evcrve(curve, 0, limits[0], start) ||
                   evcrve(curve, 0, limits[1], end) || ev_crv_length(curve, limits, &length);
  evcrvf(curve);
  check("measuring the joined curve", read);
  std::printf("join: two lines (0, 0, 0) to (100, 0, 0) and on to (100, 50, 0) joined into one curve from %s to "
              "%s, %.4g mm long; not_smooth = %d (the joint is a corner)\n",
              host::vec(start).c_str(), host::vec(end).c_str(), length, notSmooth);
  UPDATE_log_entity_to_delete(joined);
  UPDATE_do_delete_no_update();
}

}  // namespace

int runDemoJoin(void* library) { return host::runJob("join", [&] { job(library); }); }
