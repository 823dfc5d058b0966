// The host's job for mirror curves and helices, in a millimetre part of its
// own: the line (10, 0, 0) to (60, 20, 0) mirrored through the plane x = 100
// (a plane object) by a mirror curve feature, and a helix of 3 turns, pitch
// 10 mm and radius 20 mm about the Z axis; the part saved. The second
// process reads it back, moves the plane to x = 120 and makes the pitch
// 15 mm: the update rebuilds both curves under their old tags.

#include "demo_mirror_helix.h"

#include "host_support.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "curves/derived/helix/helix.h"
#include "curves/derived/mirror/mirror_crv.h"
#include "docshape/section.h"
#include "document/es.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/update.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/feature_record.h"
#include "foundry/file.h"
#include "foundry/memory.h"
#include "numerics/scale.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "shapes/plane.h"
#include "vxengine/vx.h"

namespace {

using host::check;

#define MH_FN(lib, name) host::symbol<decltype(&name)>(lib, #name)

std::string curveText(tag_t curve, const char* what) {
  // Reading through the curve evaluator lets the same function serve the line, the mirrored curve
  // and the helix. The end points are the curve evaluated at its two parameter limits.
  OZ_CURVE_struct_s* c = evcrvu(curve);
  if (!c) host::fail(std::string("reading the ") + what, 1);
  double limits[2], start[3], end[3], length = 0.0;
  // The limits have to be read first, since the other calls use them. The chain stops at the first
  // call that fails, and read is then 1, not that call's own code.
  const int read = evcrvp(c, limits) || evcrve(c, 0, limits[0], start) || evcrve(c, 0, limits[1], end) ||
                   ev_crv_length(c, limits, &length);
  // The evaluator structure is released before the check, so a failed reading does not leave it
  // behind.
  evcrvf(c);
  check(std::string("measuring the ") + what, read);
  char text[160];
  std::snprintf(text, sizeof text, "%s to %s, %.5g mm", host::vec(start).c_str(), host::vec(end).c_str(), length);
  return text;
}

// The one output curve of the mirror feature.
tag_t mirroredCurve(void* library, Vorn::FEATURE_RECORD* mirror) {
  int n = 0;
  tag_t* outputs = nullptr;
  check("the mirrored curve", MH_FN(library, MIRROR_CRV_ask_developed_curves)(mirror, &n, &outputs));
  // A count other than one becomes 0 and fails below. The tag is copied before the array that held
  // it is freed.
  const tag_t curve = n == 1 ? outputs[0] : 0;
  SM_free(outputs);
  if (!curve) host::fail("the mirrored curve", 1);
  return curve;
}

// Finds the attribute by name in the object's own class and reads the tag stored there. The result
// is an int, which callers cast back to tag_t.
int attributeTag(OM_object_t* object, const char* name) {
  return static_cast<int>(OM_ask_tag(object, host::attribute(OM_ask_object_class(object), name)));
}

void build(void* library, const std::string& partFile) {
  tag_t part = 0;
  check("creating the part", PART_create("brenfold mirror and helix", PART_units_millimetres, &part));
  // The work part and the unit factors are set before any geometry is made. readBack repeats both
  // steps for the part it has read.
  check("making the part the work part", CONTEXT_set_work_part(part));
  check("part unit factors", pxsfac_set_part_units(PART_units_millimetres));
  // Both feature types are initialised before either is created, and again in the second process
  // before the features are updated.
  MH_FN(library, MIRROR_CRV_init_method)();
  MH_FN(library, PCRV_helix_init_method)();

  const double ends[6] = {10, 0, 0, 60, 20, 0};
  tag_t line = 0;
  check("the line", ES_create_line_in_part(part, ends, &line));
  Vorn::SC_section* section = Vorn::SC_sectionFactory::object(part, 0.01, 0.0095, 0.5);
  if (!section) host::fail("the section of the line", 1);
  check("the line into the section", SC_section_add_input(section, line));
  // The plane x = 100: its normal is the third row of the frame.
  const double origin[3] = {100, 0, 0}, frame[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0};
  const tag_t plane = PLANE_create_doubles(part, 0, origin, frame);
  if (!plane) host::fail("the mirror plane", 1);
  Vorn::FEATURE_RECORD* mirror = nullptr;
  int error = 0;
  // The feature is given tags, of the section and of the plane object. Since the plane is an
  // object in the part, readBack can move it later and have the curve follow.
  MH_FN(library, MIRROR_CRV_create_feature)(section->GetTag(), 0, plane, &mirror, &error);
  check("creating the mirror curve feature", error);
  const tag_t mirrored = mirroredCurve(library, mirror);
  std::printf("mirror curve: the line %s mirrored through the plane x = 100: %s\n", curveText(line, "line").c_str(),
              curveText(mirrored, "mirrored curve").c_str());

  // The helix through the legacy entry (turns first), which answers the feature.
  const double base[3] = {0, 0, 0}, orientation[6] = {1, 0, 0, 0, 1, 0};
  tag_t feature = 0;
  // Turns, pitch and radius are passed as text, in that order. The feature variable goes in as 0
  // and comes back with the id of the new feature.
  check("creating the helix feature",
        MH_FN(library, PCRV_helix_kest_ufun)("3", "10", "20", nullptr, 0, base, orientation, &feature));
  // The entry answers with a feature id, which has to be turned into the record before its
  // parameters can be read.
  Vorn::FEATURE_RECORD* helix = frec_by_eid(feature);
  if (!helix) host::fail("the helix feature", 1);
  const tag_t curve = static_cast<tag_t>(attributeTag(FREC_ask_parms(helix), "helix_curve"));
  // One turn unrolls to a right triangle with the circumference 2 * pi * 20 as one side and the
  // pitch as the other; the 100 is the pitch of 10 squared. Three turns give about 3 * 126.06 =
  // 378.18 mm, to compare with the measured length.
  std::printf("helix: 3 turns of pitch 10 mm, radius 20 mm, right hand about the Z axis: %s (closed form %.5g mm)\n",
              curveText(curve, "helix").c_str(), 3 * std::sqrt(std::pow(2 * M_PI * 20, 2) + 100));

  OM_file_t* file = OM_ask_file_of_object(TAG_ask_pointer_of_tag(part));
  check("writing " + partFile, OM_write_file(file, partFile.c_str()));
  // Dropping the kernel geometry comes after the write, which still needs the part whole.
  host::dropKernelGeometry(file);
  std::printf("  saved: the mirror curve and the helix features\n");
}

void readBack(void* library, const std::string& partFile) {
  OM_file_t* file = nullptr;
  check("reading " + partFile, OM_read_file(partFile.c_str(), &file));
  // The file is deleted as soon as it has been read, and the rest works on the objects in memory.
  // Each read-back therefore needs a fresh save.
  std::remove(partFile.c_str());
  MH_FN(library, MIRROR_CRV_init_method)();
  MH_FN(library, PCRV_helix_init_method)();
  Vorn::FEATURE_RECORD *mirror = nullptr, *helix = nullptr;
  tag_t part = 0;
  for (OM_object_t* o : Vorn::OM::FileObjects(file)) {
    // One pass finds the part and both features. The part is tested first because the next line
    // skips everything that is not a feature record.
    if (OM_is_subclass(OM_ask_object_class(o), host::classId("Vorn::PART_part"))) part = OM_ask_object_tag(o);
    if (!OM_is_subclass(OM_ask_object_class(o), Vorn::FEATURE_RECORD::ThisClassId)) continue;
    auto* record = static_cast<Vorn::FEATURE_RECORD*>(o);
    const char* type = FREC_ask_type(record);
    if (type && std::string(type) == "MIRROR_CURVE") mirror = record;
    if (type && std::string(type) == "HELIX") helix = record;
  }
  if (!part || !mirror || !helix) host::fail("the part, its mirror curve or its helix", 1);
  check("making the part read the work part", CONTEXT_set_work_part(part));
  // The units are asked of the part itself instead of being taken as millimetres again.
  check("part unit factors", pxsfac_set_part_units(PART_ask_units(part)));

  const tag_t mirrored = mirroredCurve(library, mirror);
  OM_object_t* parms = FREC_ask_parms(mirror);
  // The plane is reached through the mirror feature's parameters, so the object moved below is the
  // very one the feature refers to.
  const tag_t plane = static_cast<tag_t>(attributeTag(parms, "m_planeOnTheFly"));
  OM_object_t* helixParms = FREC_ask_parms(helix);
  const tag_t curve = static_cast<tag_t>(attributeTag(helixParms, "helix_curve"));
  // Both curves are printed before anything is edited. Their tags, mirrored and curve, are kept
  // for the comparison at the end.
  std::printf("mirror curve read: %s\nhelix read: %s\n", curveText(mirrored, "mirrored curve").c_str(),
              curveText(curve, "helix").c_str());

  const double origin[3] = {120, 0, 0}, frame[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0};
  // The frame is the one used in build and only the origin differs. Now x goes to 240 - x, so the
  // mirrored line should run from (230, 0, 0) to (180, 20, 0).
  check("moving the plane to x = 120", PLANE_set_frame(plane, origin, frame));
  // The mirror feature is logged for update explicitly, after the plane has moved, so that the
  // update rebuilds its curve.
  UPDATE_log_entity_to_update(mirror->GetTag());
  check("the update of the mirror curve", UPDATE_do_update());
  // The legacy entry edits the helix and updates.
  const double base[3] = {0, 0, 0}, orientation[6] = {1, 0, 0, 0, 1, 0};
  // In build this variable went in as 0 and a helix was created; here it carries the id of the
  // existing helix, so that one is edited. With a pitch of 15 the three turns rise 45 mm, and the
  // length becomes about 379.67 mm.
  tag_t feature = CM_ask_eid_of_object(helix);
  check("editing the helix's pitch to 15 mm",
        MH_FN(library, PCRV_helix_kest_ufun)("3", "15", "20", nullptr, 0, base, orientation, &feature));
  // Both tags are asked for again from the features and compared with those read before the edits.
  // A rebuild that made new curves would show up here.
  const bool mirrorKept = mirroredCurve(library, mirror) == mirrored;
  const bool helixKept = static_cast<tag_t>(attributeTag(helixParms, "helix_curve")) == curve;
  std::printf("  plane moved to x = 120 and pitch made 15 mm, updated: mirror %s, helix %s, %s\n",
              curveText(mirrored, "mirrored curve").c_str(), curveText(curve, "helix").c_str(),
              mirrorKept && helixKept ? "both curves kept their tags" : "a curve changed its tag");
  // The failure is raised only after the line above has been printed, so the output shows the
  // curves even when a tag has changed.
  if (!mirrorKept || !helixKept) host::fail("keeping the output curves' tags", 1);
  host::dropKernelGeometry(file);
}

}  // namespace

int runDemoMirrorHelix(void* library, const std::string& partFile) {
  return host::runJob("mirror and helix", [&] { build(library, partFile); });
}

int runReadBackMirrorHelix(void* library, const std::string& partFile) {
  return host::runJob("mirror and helix read-back", [&] { readBack(library, partFile); });
}
