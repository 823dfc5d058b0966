// The host's job for section curves: section curves features made of a
// 100 x 60 x 40 mm block (a corner at the origin) through the library's
// creation entry point, one with parallel planes z = 10, 20, 30 and one with
// radial planes about the vertical line through the block's centre, each
// told with its curve count and total length or, when it was refused, its
// code. The read-back process reads the part, updates every section
// feature and says whether its curves kept their tags.

#include "demo_section_feature.h"

#include <cstdio>
#include <string>
#include <vector>

#include "curves/derived/section/section_curve.h"
#include "document/es.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/update.h"
#include "docutil/px.h"
#include "featurebase/feature_record.h"
#include "foundry/file.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "host_support.h"
#include "numerics/scale.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "shapes/dirr.h"
#include "shapes/dplane.h"
#include "vxengine/vx.h"

namespace {

using host::check;
using host::symbol;
using Vorn::FEATURE_RECORD;

using CreateFn = void (*)(INTSEC_data_s*, FEATURE_RECORD**, int*);
using CurvesFn = void (*)(FEATURE_RECORD*, int*, tag_t**);

// Gives 0 when the curve has no record, no limits or no length, so a curve that can't be measured
// lowers the printed total and doesn't stop the job. The length is asked for only once the limits
// are read, and the record is released whether or not that worked.
double lengthOf(tag_t curve) {
  OZ_CURVE_struct_s* record = evcrvu(curve);
  if (!record) return 0.0;
  double limits[2] = {0, 0}, length = 0;
  if (EVC_ask_curve_limits(record, limits) != 0 || ev_crv_length(record, limits, &length) != 0) length = 0.0;
  evcrvf(record);
  return length;
}

// The library hands out an array that the caller must give back with SM_free, so the tags are
// copied into a vector first. With no curves, n stays 0 and the vector is empty.
std::vector<tag_t> curvesOf(void* library, FEATURE_RECORD* feature) {
  int n = 0;
  tag_t* curves = nullptr;
  symbol<CurvesFn>(library, "INTSEC_ask_curves")(feature, &n, &curves);
  std::vector<tag_t> out(curves, curves + n);
  SM_free(curves);
  return out;
}

// One feature: its curves told, or the code it was refused with.
void tell(void* library, const char* what, INTSEC_data_s* data) {
  FEATURE_RECORD* feature = nullptr;
  int error = 0;
  symbol<CreateFn>(library, "INTSEC_create_feature")(data, &feature, &error);
  // A refusal is printed and not raised: the job goes on to the next section and still saves the
  // part. The feature pointer is used only past this test.
  if (error != 0) {
    std::printf("  %s: not created, code %d\n", what, error);
    return;
  }
  double total = 0;
  const std::vector<tag_t> curves = curvesOf(library, feature);
  for (tag_t c : curves) total += lengthOf(c);
  std::printf("  %s: %zu curves, total length %.3f mm\n", what, curves.size(), total);
}

void job(void* library, const std::string& partFile) {
  tag_t part = 0;
  check("creating the part", PART_create("brenfold section curves", PART_units_millimetres, &part));
  check("making the part the work part", CONTEXT_set_work_part(part));
  // The factors must be set before the block is made, because pxsfac[0] scales its millimetre
  // sizes to kernel lengths.
  check("part unit factors", pxsfac_set_part_units(PART_units_millimetres));
  const VX_AXIS2_sf_s basis{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
  int block = 0;
  check("kernel block", VX_BODY_create_solid_block(100 * pxsfac[0], 60 * pxsfac[0], 40 * pxsfac[0], &basis, &block));
  tag_t body = es7000(block);
  if (!body) host::fail("the block's body entity", 1);
  // An associative section keeps the curves on faces that have entities.
  int n_faces = 0;
  int* faces = nullptr;
  check("the block's faces", VX_BODY_ask_faces(block, &n_faces, &faces));
  for (int i = 0; i < n_faces; ++i) {
    tag_t face = 0;
    check("a face entity", ES_create_solid_entity(part, static_cast<tag_t>(faces[i]), RM_solid_face, &face));
  }
  VX_MEMORY_free(faces);
  std::printf("section curves of a 100 x 60 x 40 mm block, joined by type 1:\n");

  // The identity frame at the origin is the XY plane, so the distances below are heights z. From
  // 10 to 30 in steps of 10 gives (30 - 10) / 10 + 1 = 3 planes; each cuts a 100 x 60 rectangle
  // with a perimeter of 320 mm, 960 mm together.
  const double origin[3] = {0, 0, 0}, frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  INTSEC_data_s parallel;
  parallel.plane_type = INTSEC_parallel_planes;
  parallel.num_objects = 1;
  parallel.objects = &body;
  parallel.base_plane = DPLANE_create_doubles(part, 1, origin, frame);
  parallel.step_dist = 10, parallel.start_dist = 10, parallel.end_dist = 30;
  parallel.join_type = 1;
  parallel.tol = 0.01;
  tell(library, "parallel planes z = 10, 20, 30", &parallel);

  // The reference point lies 50 mm from the axis along x. It must stay off the axis, or it would
  // give no direction to measure angles from. Angles 0 to 90 in steps of 45 give three planes.
  const double centre[3] = {50, 30, 0}, up[3] = {0, 0, 1}, side[3] = {100, 30, 0};
  INTSEC_data_s radial;
  radial.plane_type = INTSEC_radial_planes;
  radial.num_objects = 1;
  radial.objects = &body;
  radial.base_axis = DIRR_create_doubles(part, 0, centre, up);
  check("the radial reference point", ES_create_point(side, &radial.base_point));
  radial.step_angle = 45, radial.start_angle = 0, radial.end_angle = 90;
  radial.join_type = 1;
  radial.tol = 0.01;
  tell(library, "radial planes at 0, 45, 90 degrees about x = 50, y = 30", &radial);

  OM_file_t* file = OM_ask_file_of_object(TAG_ask_pointer_of_tag(part));
  // Written while the kernel geometry still exists; the next call drops it.
  check("writing " + partFile, OM_write_file(file, partFile.c_str()));
  host::dropKernelGeometry(file);
}

void readBack(void* library, const std::string& partFile) {
  OM_file_t* file = nullptr;
  check("reading " + partFile, OM_read_file(partFile.c_str(), &file));
  tag_t part = 0;
  std::vector<FEATURE_RECORD*> features;
  for (OM_object_t* o : Vorn::OM::FileObjects(file)) {
    if (OM_is_subclass(OM_ask_object_class(o), OM_ask_class_id_of_name("Vorn::PART_part"))) part = OM_ask_object_tag(o);
    // The cast to FEATURE_RECORD below is valid only for objects that pass this test.
    if (!OM_is_subclass(OM_ask_object_class(o), FEATURE_RECORD::ThisClassId)) continue;
    const char* type = FREC_ask_type(static_cast<FEATURE_RECORD*>(o));
    // The type may be null, and a std::string can't be built from null, so the pointer is tested
    // first.
    if (type && std::string(type) == "SECTION_CURVES") features.push_back(static_cast<FEATURE_RECORD*>(o));
  }
  if (!part) host::fail("the section part", 1);
  check("making the section part the work part", CONTEXT_set_work_part(part));
  check("part unit factors", pxsfac_set_part_units(PART_ask_units(part)));
  // A missing part ends the job, but a part without section features only gets this message; the
  // loop then does nothing and the file is still removed.
  if (features.empty()) std::printf("section curves: the part holds no section feature to update\n");
  for (FEATURE_RECORD* f : features) {
    // Taken before the update, as a copy, to compare with the tags afterwards. The comparison
    // covers count and order too: the same tags in another order print as changed.
    const std::vector<tag_t> before = curvesOf(library, f);
    UPDATE_log_object_to_update(f);
    UPDATE_do_update();
    const std::vector<tag_t> after = curvesOf(library, f);
    // The class of the parameters tells the two kinds apart; whatever is not radial is printed as
    // parallel.
    const bool radial =
        OM_ask_object_class(FREC_ask_parms(f)) == OM_ask_class_id_of_name("Vorn::INTSEC_radial_parms");
    std::printf("%s section curves read back and updated: code %d, %zu curves, %s\n", radial ? "radial" : "parallel",
                FREC_ask_error(f), after.size(), after == before ? "the same tags" : "tags changed");
  }
  host::dropKernelGeometry(file);
  // Reached only when no step above failed, so after a failure the part file stays on disk.
  std::remove(partFile.c_str());
}

}  // namespace

int runDemoSectionFeature(void* library, const std::string& partFile) {
  return host::runJob("section curves", [&] { job(library, partFile); });
}

// Needs the file runDemoSectionFeature saved, and a successful run removes it, so each saved file
// can be read back once.
int runReadBackSectionFeature(void* library, const std::string& partFile) {
  return host::runJob("section curves read-back", [&] { readBack(library, partFile); });
}
