// The host's job for bridge curves.

#include "demo_bridge.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "curves/derived/bridge/bridge_curve.h"
#include "docutil/shortest_path_curves.h"
#include "document/es.h"
#include "document/exp.h"
#include "document/part.h"
#include "document/update.h"
#include "featurebase/cmcp.h"
#include "featurebase/cmcp.h"
#include "featurebase/feature_record.h"
#include "host_support.h"
#include "reckon/curve.h"
#include "reckon/entity.h"

namespace {

using InitFn = void (*)(BRDGCRV_s*);
using CreateFn = int (*)(BRDGCRV_s*, int);
using CleanFn = void (*)(BRDGCRV_s*);
using CreateFrecFn = int (*)(BRDGCRV_s*);

// Answers the tag of a new line from a to b. The curve structure is only a carrier: kcrvev makes
// the entity from it, and evcrvf releases it before the result is tested, so a failure does not
// leave it behind.
tag_t line(const double a[3], const double b[3]) {
  OZ_CURVE_struct_s* c = EVC_create_line(a, b);
  tag_t t = 0;
  int error = 0;
  kcrvev(c, &t, &error);
  evcrvf(c);
  if (error || !t) host::fail("a line", error);
  return t;
}

// The unit tangent of the bridge at a parameter, and its angle to a
// direction in degrees.
void tangent(const OZ_CURVE_struct_s* c, double t, double out[3]) {
  // With one derivative asked for, evcrve fills six doubles: the point in d[0] to d[2] and the
  // first derivative in d[3] to d[5]. Only the derivative is used, divided by its length, so (0,
  // 3, 4) becomes (0, 0.6, 0.8). The derivative must not be zero at t.
  double d[6];
  evcrve(c, 1, t, d);
  const double n = std::sqrt(d[3] * d[3] + d[4] * d[4] + d[5] * d[5]);
  for (int i = 0; i < 3; ++i) out[i] = d[3 + i] / n;
}

// "from (x0, y0, z0) to (x1, y1, z1)" of the feature's bridge curve.
std::string bridgeEnds(Vorn::FEATURE_RECORD* record) {
  OM_object_t* parms = FREC_ask_parms(record);
  const tag_t curve = OM_ask_tag(parms, host::attribute(OM_ask_object_class(parms), "bridge_curve"));
  // A zero tag skips the evaluation and ends in the same failure as a curve that cannot be
  // evaluated.
  OZ_CURVE_struct_s* c = curve ? evcrvu(curve) : nullptr;
  if (!c) host::fail("the bridge curve of the feature", 1);
  double lim[2], a[3], b[3];
  evcrvp(c, lim);
  // No derivatives are asked for here, so each call writes three doubles and arrays of three are
  // enough.
  evcrve(c, 0, lim[0], a);
  evcrve(c, 0, lim[1], b);
  evcrvf(c);
  return "from " + host::vec(a) + " to " + host::vec(b);
}

}  // namespace

void dropBridgeFeature(Vorn::FEATURE_RECORD* record) {
  OM_object_t* parms = FREC_ask_parms(record);
  // The curve's tag has to be read while the feature still exists, because it is reached through
  // the feature's parameters. The curve is then logged for deletion by itself, and the update
  // comes last so that it takes in both.
  const tag_t curve = OM_ask_tag(parms, host::attribute(OM_ask_object_class(parms), "bridge_curve"));
  host::check("deleting the bridge curve feature", CM_delete_frec(record));
  if (curve) UPDATE_log_entity_to_delete(curve);
  host::check("the update after deleting the bridge", UPDATE_do_update());
}

Vorn::FEATURE_RECORD* buildBridgeFeature(void* library, tag_t part) {
  // Each row is the start point followed by the end point of one line.
  const double ends[2][6] = {{0, -40, 80, 50, -40, 80}, {100, 0, 80, 100, 50, 80}};
  tag_t lines[2] = {0, 0};
  for (int i = 0; i < 2; ++i) host::check("a line to bridge", ES_create_line_in_part(part, ends[i], &lines[i]));
  BRDGCRV_s rec;
  host::symbol<InitFn>(library, "BRDGCRV_init_brdg_data")(&rec);
  rec.end_object[0] = lines[0];
  rec.end_object[1] = lines[1];
  // The feature takes its match positions as percentage texts, unlike the curve_param fractions
  // that runDemoBridge sets. The first one can be edited later as an expression, which
  // readBridgeFeature does with "50".
  std::strcpy(rec.match_u_text[0], "100");  // the end of the first line
  std::strcpy(rec.match_u_text[1], "0");    // the start of the second
  rec.method_type = BRDGCRV_TANG_ENDS;
  rec.output_type = 0;
  const int code = host::symbol<CreateFrecFn>(library, "BRDGCRV_create_frec")(&rec);
  // The feature pointer is copied out before the structure is cleaned, and the code is checked
  // only after that, so the clean-up also runs when the creation failed.
  Vorn::FEATURE_RECORD* record = rec.frec;
  host::symbol<CleanFn>(library, "BRDGCRV_clean_brdg")(&rec);
  host::check("the bridge curve feature", code);
  std::printf("bridge curve feature: from the end of the line (0, -40, 80) to (50, -40, 80) to the start of the "
              "line (100, 0, 80) to (100, 50, 80), tangent at both: %s\n",
              bridgeEnds(record).c_str());
  return record;
}

void readBridgeFeature(const std::vector<OM_object_t*>& objects) {
  Vorn::FEATURE_RECORD* record = nullptr;
  // The subclass test must come before the cast. A feature without a type name is skipped, and if
  // several bridge curves exist the last one in the list is used.
  for (OM_object_t* o : objects)
    if (OM_is_subclass(OM_ask_object_class(o), Vorn::FEATURE_RECORD::ThisClassId))
      if (const char* t = FREC_ask_type(static_cast<Vorn::FEATURE_RECORD*>(o)); t && std::string(t) == "BRIDGE_CURVE")
        record = static_cast<Vorn::FEATURE_RECORD*>(o);
  if (!record) host::fail("the bridge curve feature of the part read back", 1);
  // bridgeEnds reads the curve as it is at the moment of the call, so the old ends must be kept as
  // text before the edit.
  const std::string before = bridgeEnds(record);
  OM_object_t* parms = FREC_ask_parms(record);
  auto* start = static_cast<EXP_expression_t*>(
      OM_ask_pointer(parms, host::attribute(OM_ask_object_class(parms), "matchparm1_exp")));
  if (!start) host::fail("the bridge's start position read back", 1);
  // The edit changes the expression, and the update then carries it into the curve. Without the
  // update the second reading could still show the old start. Halfway along the line from (0, -40,
  // 80) to (50, -40, 80) is (25, -40, 80).
  host::check("editing the bridge's start position", EXP_edit_exp(0, start, "50"));
  host::check("the update", UPDATE_do_update());
  std::printf("bridge curve read: %s\n  start moved to 50%% of the first line, updated: %s\n", before.c_str(),
              bridgeEnds(record).c_str());
  dropBridgeFeature(record);
}

int runDemoBridge(void* library) {
  try {
    auto init = host::symbol<InitFn>(library, "BRDGCRV_init_brdg_data");
    auto create = host::symbol<CreateFn>(library, "BRDGCRV_create_crv");
    auto clean = host::symbol<CleanFn>(library, "BRDGCRV_clean_brdg");
    tag_t part = 0;
    host::check("creating the part", PART_create("brenfold bridge curves", PART_units_millimetres, &part));
    host::check("making it the work part", CONTEXT_set_work_part(part));
    // Line 1 runs along x to (50, 0, 0); line 2 starts at (100, 40, 0) and
    // runs along y.
    const double a0[3] = {0, 0, 0}, a1[3] = {50, 0, 0}, b0[3] = {100, 40, 0}, b1[3] = {100, 90, 0};
    const tag_t first = line(a0, a1), second = line(b0, b1);
    std::printf("bridge curves from the end of a line along x at (50, 0, 0) to the start of a line along y at "
                "(100, 40, 0), end tangents:\n");
    // The shape values are read according to shape_method: with 2 the first one is the conic's
    // rho, 0.5, and the second is left at zero, while the two rows with method 0 pass 1.0 for
    // both.
    struct Kind {
      const char* name;
      int continuity, shape_method;
      double shape[2];
    } kinds[] = {{"tangent", 1, 0, {1.0, 1.0}}, {"curvature", 2, 0, {1.0, 1.0}}, {"conic (rho 0.5)", 1, 2, {0.5, 0.0}}};
    for (const Kind& k : kinds) {
      // A fresh structure for each kind, initialised and cleaned within the pass, keeps settings
      // of one bridge from reaching the next.
      BRDGCRV_s rec;
      init(&rec);
      rec.end_object[0] = first;
      rec.end_object[1] = second;
      rec.curve_param[0] = 1.0;  // the end of line 1
      rec.curve_param[1] = 0.0;  // the start of line 2
      rec.end_continuity[0] = rec.end_continuity[1] = k.continuity;
      rec.shape_method = k.shape_method;
      rec.shape_value[0] = k.shape[0];
      rec.shape_value[1] = k.shape[1];
      rec.output_type = 0;
      const int code = create(&rec, 1);
      if (code != 0) {
        // host::fail leaves by an exception and would skip the clean-up at the end of the pass, so
        // the structure is cleaned first.
        clean(&rec);
        host::fail(std::string("the ") + k.name + " bridge", code);
      }
      double lim[2], t0[3], t1[3];
      evcrvp(rec.result_curve, lim);
      tangent(rec.result_curve, lim[0], t0);
      tangent(rec.result_curve, lim[1], t1);
      std::printf("  %s (%.3f, %.3f, %.3f) to (%.3f, %.3f, %.3f)\n", k.name, t0[0], t0[1], t0[2], t1[0], t1[1], t1[2]);
      // The entity's tag is taken from the structure before the clean-up. The deletion itself
      // waits for UPDATE_do_delete_no_update after the loop, which handles the bridges and both
      // lines together.
      UPDATE_log_entity_to_delete(rec.curve_entity);
      clean(&rec);
    }
    UPDATE_log_entity_to_delete(first);
    UPDATE_log_entity_to_delete(second);
    UPDATE_do_delete_no_update();
    return 0;
  } catch (const host::StepFailure& f) {
    std::fprintf(stderr, "bridge curves: %s failed (%d)\n", f.what.c_str(), f.code);
    return f.code;
  }
}
