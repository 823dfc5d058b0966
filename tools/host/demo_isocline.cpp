// The host's job for isocline curves: on the side of a cylinder about Z the
// lines inclined at an angle a to X are the two generators x = r sin a,
// y = +-r cos a; the feature finds them, and an edit of the angle moves them
// under the same tags.

#include "demo_isocline.h"

#include <cstdio>
#include <string>
#include <vector>

#include "curves/derived/isocline/isocline.h"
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

#define ISO_FN(lib, name) symbol<decltype(&name)>(lib, #name)

// An untouched count of 0 with a null array gives an empty vector. The copy stays usable after
// later edits, which the tag comparison in readBack() relies on.
std::vector<tag_t> curvesOf(void* library, FEATURE_RECORD* feature) {
  int n = 0;
  tag_t* curves = nullptr;
  ISO_FN(library, ISOCLINE_ask_output_curves)(feature, &n, &curves);
  std::vector<tag_t> out(curves, curves + n);
  SM_free(curves);
  return out;
}

// "N curves: (a) to (b), ..." of the feature's curves.
std::string curvesText(void* library, FEATURE_RECORD* feature) {
  const std::vector<tag_t> curves = curvesOf(library, feature);
  std::string text = std::to_string(curves.size()) + " curves:";
  for (size_t i = 0; i < curves.size(); ++i) {
    OZ_CURVE_struct_s* c = evcrvu(curves[i]);
    if (!c) host::fail("reading an isocline curve", 1);
    double limits[2], start[3], end[3];
    // The limits come first, since they are the parameters at which the two ends are evaluated;
    // the chain stops at the first call that fails.
    const int read = evcrvp(c, limits) || evcrve(c, 0, limits[0], start) || evcrve(c, 0, limits[1], end);
    // Given back before the check, so a failed reading releases the record as well.
    evcrvf(c);
    check("the ends of an isocline curve", read);
    text += (i ? ", " : " ") + host::vec(start) + " to " + host::vec(end);
  }
  return text;
}

void job(void* library, const std::string& partFile) {
  tag_t part = 0;
  check("creating the part", PART_create("brenfold isoclines", PART_units_millimetres, &part));
  check("making the part the work part", CONTEXT_set_work_part(part));
  check("part unit factors", pxsfac_set_part_units(PART_units_millimetres));
  const VX_AXIS2_sf_s basis{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
  int cylinder = 0;
  check("kernel cylinder", VX_BODY_create_solid_cyl(10 * pxsfac[0], 30 * pxsfac[0], &basis, &cylinder));
  if (!es7000(cylinder)) host::fail("the cylinder's body entity", 1);
  int n_faces = 0;
  int* faces = nullptr;
  check("the cylinder's faces", VX_BODY_ask_faces(cylinder, &n_faces, &faces));
  tag_t side = 0;
  // Each face gets an entity, but only the tag of the one lying on a cylindrical surface is kept.
  // The feature takes entity tags, so side holds that and not the kernel's face number.
  for (int i = 0; i < n_faces; ++i) {
    int surface = 0, cls = 0;
    tag_t face = 0;
    check("a face entity", ES_create_solid_entity(part, static_cast<tag_t>(faces[i]), RM_solid_face, &face));
    if (VX_FACE_ask_surf(faces[i], &surface) == 0 && VX_ENTITY_ask_class(surface, &cls) == 0 && cls == VX_CLASS_cyl)
      side = face;
  }
  VX_MEMORY_free(faces);
  if (!side) host::fail("the cylinder's side", 1);

  ISOCLINE_data_s data{};
  // The other two components are zero from the braces above, which makes the direction (1, 0, 0),
  // the X axis.
  data.direction[0] = 1;
  // The angle is held as text, so it is written as a string. At 30 degrees and radius 10 the lines
  // stand at x = 10 sin 30 = 5 and y = +-10 cos 30 = +-8.66.
  std::snprintf(data.start_angle, sizeof data.start_angle, "30");
  data.face_count = 1;
  // Points at a local and is not freed here; in readBack() the list comes from the library and is.
  data.faces = &side;
  data.tolerance = 0.001;
  check("creating the isocline curve feature", ISO_FN(library, ISOCLINE_create_frec)(&data));
  // The create call leaves the new feature in data.record, so this line is reached only with that
  // field filled in by a successful call.
  std::printf("isocline curves: the side of a cylinder (radius 10 mm, height 30 mm, about Z) at 30 degrees to X: %s\n",
              curvesText(library, data.record).c_str());

  OM_file_t* file = OM_ask_file_of_object(TAG_ask_pointer_of_tag(part));
  check("writing " + partFile, OM_write_file(file, partFile.c_str()));
  dropKernelGeometry(file);
}

void readBack(void* library, const std::string& partFile) {
  const host::ReadBackPart read = host::readBackPart(partFile, "ISOCLINE_CURVE");
  FEATURE_RECORD* feature = read.feature;

  // The tags are noted before the edit, as there is no other trace of them to compare with later.
  const std::vector<tag_t> before = curvesOf(library, feature);
  ISOCLINE_data_s data{};
  // The record has to be set before the read, as it is what tells the call which feature to read.
  data.record = feature;
  check("reading the isocline feature", ISO_FN(library, ISOCLINE_read_frec)(&data));
  // Only the angle changes; direction, faces and tolerance go back as they were read. At 60
  // degrees the lines move to x = 10 sin 60 = 8.66 and y = +-10 cos 60 = +-5.
  std::snprintf(data.start_angle, sizeof data.start_angle, "60");
  const int edited = ISO_FN(library, ISOCLINE_update_frec)(&data);
  // The edit still needs the face list, so it is freed after the edit, yet before the check so
  // that a failure frees it as well.
  SM_free(data.faces);
  check("editing the angle to 60 degrees", edited);
  check("the update of the isocline feature", UPDATE_do_update());
  // Vector equality asks for the same number of curves, the same tags and the same order.
  const bool kept = curvesOf(library, feature) == before;
  std::printf("isocline curves read back, the angle made 60 degrees and updated: %s, %s\n",
              curvesText(library, feature).c_str(), kept ? "the same tags" : "tags changed");
  // Tested after the printing, so that the new positions are on the output even when the tags have
  // changed.
  if (!kept) host::fail("keeping the isocline curves' tags", 1);
  dropKernelGeometry(read.file);
}

}  // namespace

int runDemoIsocline(void* library, const std::string& partFile) {
  return host::runJob("isocline curves", [&] { job(library, partFile); });
}

int runReadBackIsocline(void* library, const std::string& partFile) {
  return host::runJob("isocline curves read-back", [&] { readBack(library, partFile); });
}
