// The host's job for wrap curves: a line in the plane x = 10, which touches a
// cylinder of radius 10 about Z along its generator there, wrapped onto the
// cylinder's side by a wrap curve feature; its length is kept. The read-back
// process wraps another line through an edit, into the same curve.

#include "demo_wrap.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "curves/wrap/wrap_curves.h"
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
#include "vxengine/vx.h"

namespace {

using host::check;
using host::dropKernelGeometry;
using host::symbol;
using Vorn::FEATURE_RECORD;

// The name is written once and gives both the pointer type, through decltype, and the string
// looked up, so the two cannot drift apart. decltype does not evaluate its operand, so the host
// needs no link to the library for it.
#define WRAP_FN(lib, name) symbol<decltype(&name)>(lib, #name)

tag_t onlyCurve(void* library, FEATURE_RECORD* feature) {
  int n = 0;
  tag_t* curves = nullptr;
  check("the wrap feature's curves", WRAP_FN(library, WRAP_ask_output_curves)(feature, &n, &curves));
  // Any count but one becomes 0, so no curve and several curves fail alike below. The array is
  // freed before that failure is thrown.
  const tag_t curve = n == 1 ? curves[0] : 0;
  SM_free(curves);
  if (!curve) host::fail("one wrapped curve", 1);
  return curve;
}

// "L mm from (a) to (b)" of a curve.
std::string curveText(tag_t curve) {
  OZ_CURVE_struct_s* c = evcrvu(curve);
  if (!c) host::fail("reading the wrapped curve", 1);
  // evcrvp comes first because it fills the limits that the later calls evaluate and measure
  // between. The chain stops at the first call that fails.
  double limits[2], start[3], end[3], length = 0;
  const int read = evcrvp(c, limits) || evcrve(c, 0, limits[0], start) || evcrve(c, 0, limits[1], end) ||
                   ev_crv_length(c, limits, &length);
  // The record is released before check, which throws on a failed read and would otherwise leave
  // it behind.
  evcrvf(c);
  check("the ends and length of the wrapped curve", read);
  char b[64];
  std::snprintf(b, sizeof b, "%.4g mm from ", length);
  return b + host::vec(start) + " to " + host::vec(end);
}

tag_t lineOf(tag_t part, const double a[3], const double b[3]) {
  const double ends[6] = {a[0], a[1], a[2], b[0], b[1], b[2]};
  tag_t line = 0;
  check("a line to wrap", ES_create_line_in_part(part, ends, &line));
  return line;
}

// The part face entity of the kernel body's face of the surface class.
tag_t faceOfClass(tag_t part, int body, int wanted) {
  int n = 0;
  int* faces = nullptr;
  check("the faces of a body", VX_BODY_ask_faces(body, &n, &faces));
  tag_t found = 0;
  for (int i = 0; i < n && !found; ++i) {
    int surface = 0, cls = 0;
    if (VX_FACE_ask_surf(faces[i], &surface) != 0 || VX_ENTITY_ask_class(surface, &cls) != 0 || cls != wanted)
      continue;
    // A block's plane faces: the one at x = 10 facing -X.
    if (wanted == VX_CLASS_plane) {
      VX_PLANE_sf_s plane{};
      // In a block set square to the axes the normal's x is 0 or 1 in size, so 0.5 parts the two
      // faces across X from the other four. Either sense of the normal passes.
      if (VX_PLANE_ask(surface, &plane) != 0 || std::fabs(plane.basis_set.axis.x) < 0.5) continue;
      // The opposite face lies 20 mm off, so the plane's x decides between the two. The 10 is in
      // part units and is scaled to kernel units before it is compared.
      if (std::fabs(plane.basis_set.location.x - 10 * pxsfac[0]) > 1e-9) continue;
    }
    check("a face entity", ES_create_solid_entity(part, static_cast<tag_t>(faces[i]), RM_solid_face, &found));
  }
  // The array goes before the failure below can throw.
  VX_MEMORY_free(faces);
  if (!found) host::fail("the face to wrap on or from", 1);
  return found;
}

void job(void* library, const std::string& partFile) {
  tag_t part = 0;
  check("creating the part", PART_create("brenfold wrap", PART_units_millimetres, &part));
  check("making the part the work part", CONTEXT_set_work_part(part));
  // Must come before the first use of pxsfac[0], which scales each kernel length below.
  check("part unit factors", pxsfac_set_part_units(PART_units_millimetres));
  const VX_AXIS2_sf_s axis{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
  int cylinder = 0, block = 0;
  check("kernel cylinder", VX_BODY_create_solid_cyl(10 * pxsfac[0], 30 * pxsfac[0], &axis, &cylinder));
  const VX_AXIS2_sf_s corner{{10 * pxsfac[0], -20 * pxsfac[0], 0}, {0, 0, 1}, {1, 0, 0}};
  check("kernel block", VX_BODY_create_solid_block(20 * pxsfac[0], 40 * pxsfac[0], 30 * pxsfac[0], &corner, &block));
  // Body entities first: the saved part's kernel geometry goes body by body.
  if (!es7000(cylinder) || !es7000(block)) host::fail("the bodies' entities", 1);
  tag_t side = faceOfClass(part, cylinder, VX_CLASS_cyl);
  const tag_t tangent = faceOfClass(part, block, VX_CLASS_plane);

  // The ends differ by (0, 12, 16), a length of 20. With lengths kept on radius 10, y = 2 becomes
  // an arc of 0.2 rad and y = 14 one of 1.4 rad, so the ends go to about (9.80, 1.99, 4) and
  // (1.70, 9.85, 20).
  const double a[3] = {10, 2, 4}, b[3] = {10, 14, 20};
  tag_t line = lineOf(part, a, b);
  // The record points at the locals side and line, each as an array of one, so both must outlive
  // the create call. The feature is read from the same record afterwards.
  WRAP_data_t data{};
  data.wrap_face_count = 1;
  data.wrap_faces = &side;
  data.tangent = tangent;
  data.curve_count = 1;
  data.curves = &line;
  std::snprintf(data.cut_line_angle, sizeof data.cut_line_angle, "180");
  data.distance_tolerance = 0.001;
  data.angle_tolerance = 0.05;
  check("creating the wrap curve feature", WRAP_FN(library, WRAP_create_frec)(&data));
  std::printf("wrap curve: a line of 20 mm in the plane x = 10 wrapped onto a cylinder (radius 10 mm, about Z): %s\n",
              curveText(onlyCurve(library, data.feature)).c_str());

  OM_file_t* file = OM_ask_file_of_object(TAG_ask_pointer_of_tag(part));
  // Written before the kernel geometry is dropped, as the bodies are deleted by that step.
  check("writing " + partFile, OM_write_file(file, partFile.c_str()));
  dropKernelGeometry(file);
}

void readBack(void* library, const std::string& partFile) {
  const host::ReadBackPart read = host::readBackPart(partFile, "WRAP");
  FEATURE_RECORD* feature = read.feature;
  // Taken before the edit, to be compared with the curve's tag after the update.
  const tag_t before = onlyCurve(library, feature);
  WRAP_data_t data{};
  data.feature = feature;
  check("reading the wrap feature", WRAP_FN(library, WRAP_read_frec)(&data));
  // This array came from the read and is freed now, because the pointer is about to be set to a
  // local. The faces that were read stay, since the edit still needs them.
  SM_free(data.curves);
  // The ends differ by (0, 20, 10), a length of the square root of 500, about 22.36.
  const double a[3] = {10, 5, 2}, b[3] = {10, 25, 12};
  tag_t line = lineOf(read.part, a, b);
  data.curve_count = 1;
  data.curves = &line;
  const int edited = WRAP_FN(library, WRAP_update_frec)(&data);
  // Freed once the edit has used the faces and before its code is checked, so a failed edit does
  // not leave the array behind.
  SM_free(data.wrap_faces);
  check("editing the wrapped line", edited);
  check("the update of the wrap feature", UPDATE_do_update());
  const tag_t after = onlyCurve(library, feature);
  std::printf("wrap curve read back, a line of 22.36 mm wrapped instead and updated: %s, %s\n",
              curveText(after).c_str(), after == before ? "the same tag" : "tag changed");
  // Fails only after the line above is printed, so the output shows the new curve in either case.
  if (after != before) host::fail("keeping the wrapped curve's tag", 1);
  dropKernelGeometry(read.file);
}

}  // namespace

int runDemoWrap(void* library, const std::string& partFile) {
  return host::runJob("wrap curves", [&] { job(library, partFile); });
}

int runReadBackWrap(void* library, const std::string& partFile) {
  return host::runJob("wrap curves read-back", [&] { readBack(library, partFile); });
}
