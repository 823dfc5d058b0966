// The host's job for intersection curves: a datum plane at z = 20 against a
// 100 x 60 x 40 mm block made an associative intersection curves feature;
// the curves it keeps, their total length (the block's girth, 320 mm), the
// part saved to a file of its own. The read-back process reads the file,
// moves the plane up to z = 25 and updates: the same curves, now at z = 25.

#include "demo_intersection.h"

#include <cstdio>
#include <string>
#include <vector>

#include "curves/derived/intersection/icurves_data.h"
#include "document/es.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/update.h"
#include "featurebase/feature_record.h"
#include "foundry/file.h"
#include "foundry/memory.h"
#include "host_support.h"
#include "numerics/scale.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "shapes/dplane.h"
#include "vxengine/vx.h"

namespace {

using host::check;

// The cast type comes from the header's declaration and the lookup string from the same token, so
// the two cannot drift apart. The operand of decltype is not evaluated, so the host needs no
// link-time reference to the function.
#define ICURVES_FN(lib, name) host::symbol<decltype(&name)>(lib, #name)

// Count, total length and height (z of the first curve's middle) of the
// feature's curves, in millimetres.
struct CurvesSeen {
  // The tags stay in the order the feature lists them; readBack() compares two of these vectors
  // whole, so a changed order counts as new curves just as a changed tag does.
  std::vector<tag_t> curves;
  double total = 0.0, height = 0.0;
};

// Copies the tag list first, then opens one curve record at a time and gives it back before the
// next one is opened. The caller needs pxsfac set for the part's units beforehand.
CurvesSeen curvesOf(void* library, Vorn::FEATURE_RECORD* feature) {
  CurvesSeen out;
  int count = 0;
  tag_t* curves = nullptr;
  check("the feature's curves", ICURVES_FN(library, ICURVES_ask_developed_curves)(feature, &count, &curves));
  // The array is copied before it is freed; with a count of 0 the range is empty, and total and
  // height stay 0.
  out.curves.assign(curves, curves + count);
  SM_free(curves);
  for (size_t i = 0; i < out.curves.size(); ++i) {
    OZ_CURVE_struct_s* record = evcrvu(out.curves[i]);
    if (!record) host::fail("the record of a curve", 1);
    double limits[2] = {0, 0}, length = 0, middle[3] = {0, 0, 0};
    // The limits must come first, since both the length and the middle parameter use them: limits
    // 0 and 1 give the point at 0.5. The || chain stops at the first failure and leaves 1 in code,
    // not the failing call's own value.
    const int code = EVC_ask_curve_limits(record, limits) != 0 || ev_crv_length(record, limits, &length) != 0 ||
                     evcrve(record, 0, 0.5 * (limits[0] + limits[1]), middle) != 0;
    // The record goes back before the result is checked, so a failed measurement returns it too.
    evcrvf(record);
    check("the length of a curve", code);
    out.total += length;
    // One point is enough for the height: the curves lie in a plane of constant z, so each of
    // their points has the same one.
    if (i == 0) out.height = middle[2];
  }
  return out;
}

void job(void* library, const std::string& partFile) {
  tag_t part = 0;
  check("creating the part", PART_create("brenfold intersection curves", PART_units_millimetres, &part));
  check("making it the work part", CONTEXT_set_work_part(part));
  check("part unit factors", pxsfac_set_part_units(PART_units_millimetres));
  const VX_AXIS2_sf_s basis{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};  // a corner at the origin
  int block = 0;
  // pxsfac turns millimetres into kernel units, so this has to come after pxsfac_set_part_units.
  check("kernel block", VX_BODY_create_solid_block(100 * pxsfac[0], 60 * pxsfac[0], 40 * pxsfac[0], &basis, &block));
  tag_t body = 0;
  check("the block's body entity", ES_create_solid_entity(part, block, 0, &body));
  // The identity frame leaves the plane square to Z. At z = 20 it passes between the block's
  // bottom (0) and top (40) and cuts its four vertical sides, which gives 2 * (100 + 60) = 320 mm
  // of curve.
  const double origin[3] = {0, 0, 20}, frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  tag_t plane = DPLANE_create_doubles(part, 1, origin, frame);
  if (!plane) host::fail("the datum plane z = 20", 1);

  ICURVES_data_t data;
  // data has no initialiser of its own, so this call has to come before the fields are set one by
  // one.
  ICURVES_FN(library, ICURVES_init_data)(&data);
  data.distance_tolerance = 0.01;
  data.type_1 = ICURVES_datum_planes;
  data.count_1 = 1;
  // Both entity lists are the addresses of single locals with a count of 1, so nothing is freed
  // here; readBack() gets arrays instead and frees them.
  data.entities_1 = &plane;
  data.type_2 = ICURVES_bodies;
  data.count_2 = 1;
  data.entities_2 = &body;
  tag_t feature = 0;
  check("creating the intersection curves feature", ICURVES_FN(library, ICURVES_create_feature)(&data, &feature));
  // The create call gives a tag, while the call that lists the curves wants the record, hence the
  // step through the pointer.
  auto* record = static_cast<Vorn::FEATURE_RECORD*>(TAG_ask_pointer_of_tag(feature));
  const CurvesSeen seen = curvesOf(library, record);
  OM_file_t* file = OM_ask_file_of_object(TAG_ask_pointer_of_tag(part));
  check("writing " + partFile, OM_write_file(file, partFile.c_str()));
  std::printf("intersection curves: a feature of the datum plane z = 20 and a 100 x 60 x 40 mm block: %zu curves, "
              "total length %.3f mm, at z = %.3f, saved for the read-back process\n",
              seen.curves.size(), seen.total, seen.height);
  // The geometry is dropped only after the curves are measured and the file is written.
  host::dropKernelGeometry(file);
}

void readBack(void* library, const std::string& partFile) {
  OM_file_t* file = nullptr;
  check("reading " + partFile, OM_read_file(partFile.c_str(), &file));
  tag_t part = 0, plane = 0;
  Vorn::FEATURE_RECORD* feature = nullptr;
  // One pass finds both the part and the feature. Should several objects match, the last one is
  // kept; if one of the two is not met, its variable stays zero and is caught after the loop.
  for (OM_object_t* o : Vorn::OM::FileObjects(file)) {
    if (OM_is_subclass(OM_ask_object_class(o), OM_ask_class_id_of_name("Vorn::PART_part"))) part = OM_ask_object_tag(o);
    // The casts below are valid only for feature records, so other classes are skipped before
    // FREC_ask_type is called.
    if (!OM_is_subclass(OM_ask_object_class(o), Vorn::FEATURE_RECORD::ThisClassId)) continue;
    const char* type = FREC_ask_type(static_cast<Vorn::FEATURE_RECORD*>(o));
    if (type && std::string(type) == "INTERSECTION_CURVES") feature = static_cast<Vorn::FEATURE_RECORD*>(o);
  }
  if (!part || !feature) host::fail("the intersection curves feature in " + partFile, 1);
  check("making the read part the work part", CONTEXT_set_work_part(part));
  // The factors belong to the process and not to the file, so they are set again here, from the
  // units the part itself carries.
  check("part unit factors", pxsfac_set_part_units(PART_ask_units(part)));
  const CurvesSeen before = curvesOf(library, feature);
  ICURVES_data_t data;
  ICURVES_FN(library, ICURVES_init_data)(&data);
  check("reading the feature's inputs", ICURVES_FN(library, ICURVES_read_parms)(feature->GetTag(), &data));
  // The first set holds the datum plane because job() put it there. Its tag is copied before the
  // arrays are freed, and an empty set leaves 0 for the test below.
  if (data.count_1 > 0) plane = data.entities_1[0];
  SM_free(data.entities_1);
  SM_free(data.entities_2);
  if (!plane) host::fail("the feature's datum plane", 1);
  const double up[3] = {0, 0, 25};
  check("moving the datum plane to z = 25", DPLANE_set_point(plane, up));
  // The feature is logged by hand so that the update has it on its list after the plane has moved.
  UPDATE_log_object_to_update(feature);
  check("the update", UPDATE_do_update());
  // The block's sides are vertical, so the section at z = 25 has the same outline as at z = 20:
  // the total should stay 320 mm while the height changes.
  const CurvesSeen after = curvesOf(library, feature);
  std::printf("intersection curves read back: %zu curves, %.3f mm\n  the plane moved to z = 25 and updated: %zu "
              "curves (%s), %.3f mm, at z = %.3f\n",
              before.curves.size(), before.total, after.curves.size(),
              after.curves == before.curves ? "the same curves" : "new curves", after.total, after.height);
  host::dropKernelGeometry(file);
  std::remove(partFile.c_str());
}

}  // namespace

int runDemoIntersection(void* library, const std::string& partFile) {
  return host::runJob("intersection curves", [&] { job(library, partFile); });
}

int runReadBackIntersection(void* library, const std::string& partFile) {
  return host::runJob("intersection curves read-back", [&] { readBack(library, partFile); });
}
