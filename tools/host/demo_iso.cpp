// The host's job for isoparametric curves: lines of constant u and v on the
// side of a cylinder (rulings of 30 mm and circles of 2 pi 10 mm), and an
// edit after the read-back that adds a line and keeps the old curves' tags.

#include "demo_iso.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "curves/iso/iso_curves.h"
#include "curves/virtual/virtual_curves.h"
#include "docshape/section.h"
#include "document/part.h"
#include "document/update.h"
#include "docutil/px.h"
#include "featurebase/feature_record.h"
#include "featurebase/references.h"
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

// Takes both the function's type and its exported name from one token, so a call is checked
// against the header's declaration although the function is found at run time.
#define ISOCRV_FN(lib, name) symbol<decltype(&name)>(lib, #name)

// Gives the caller a copy that outlives the library's array, so that lists taken before and after
// an edit can be compared.
std::vector<tag_t> curvesOf(void* library, FEATURE_RECORD* feature) {
  int n = 0;
  tag_t* curves = nullptr;
  check("the isoparametric curves", ISOCRV_FN(library, ISOCRV_ask_output_curves)(feature, &n, &curves));
  std::vector<tag_t> out(curves, curves + n);
  SM_free(curves);
  return out;
}

// A point to 0.01 mm, so that the lines stay the same from run to run.
std::string at(const double p[3]) {
  char text[96];
  // Rounding a tiny negative value gives minus zero: -0.001 becomes -0.1, then -0.0, and would
  // print as "-0.00". Adding 0.0 turns it into plain zero, so noise around zero does not change
  // the text.
  auto r = [](double v) { return std::round(v * 100.0) / 100.0 + 0.0; };
  std::snprintf(text, sizeof text, "(%.2f, %.2f, %.2f)", r(p[0]), r(p[1]), r(p[2]));
  return text;
}

// "N curves, lengths a b ... mm, first (..) to (..), last (..) to (..)" of
// the feature's curves, in millimetres.
std::string curvesText(void* library, FEATURE_RECORD* feature) {
  // The tags are fetched afresh at each call, so the text shows the feature as it is now, also
  // after an edit.
  const std::vector<tag_t> curves = curvesOf(library, feature);
  std::string lengths, first, last;
  for (size_t i = 0; i < curves.size(); ++i) {
    OZ_CURVE_struct_s* c = evcrvu(curves[i]);
    if (!c) host::fail("reading an isoparametric curve", 1);
    double limits[2], start[3], end[3], length = 0;
    // The limits are read first because the two end points and the length depend on them. A
    // failing call stops the chain, which leaves 1 in read and some of the values unset, so
    // nothing is used before the check.
    const int read = evcrvp(c, limits) || evcrve(c, 0, limits[0], start) || evcrve(c, 0, limits[1], end) ||
                     ev_crv_length(c, limits, &length);
    // Released before the check, so that a failed reading does not keep the record.
    evcrvf(c);
    check("an isoparametric curve's length and ends", read);
    char text[32];
    // Each number brings its own leading space, so the list can follow the word "lengths"
    // directly.
    std::snprintf(text, sizeof text, " %.2f", length);
    lengths += text;
    if (i == 0) first = at(start) + " to " + at(end);
    // A single curve is both first and last; with no curves both texts stay empty.
    if (i + 1 == curves.size()) last = at(start) + " to " + at(end);
  }
  return std::to_string(curves.size()) + " curves, lengths" + lengths + " mm, first " + first + ", last " + last;
}

// The rotation axis feature's curve: its ends.
std::string axisText(void* library, FEATURE_RECORD* feature) {
  int n = 0;
  tag_t* curves = nullptr;
  ISOCRV_FN(library, VirtualCurve_ask_curves)(feature, &n, &curves);
  // The count is tested before the first element is read. An empty result gives tag 0, which skips
  // evcrvu and ends in the failure below.
  const tag_t axis = n > 0 ? curves[0] : 0;
  SM_free(curves);
  OZ_CURVE_struct_s* c = axis ? evcrvu(axis) : nullptr;
  if (!c) host::fail("reading the rotation axis", 1);
  double limits[2], start[3], end[3];
  const int read = evcrvp(c, limits) || evcrve(c, 0, limits[0], start) || evcrve(c, 0, limits[1], end);
  evcrvf(c);
  check("the rotation axis's ends", read);
  return std::to_string(n) + " curve, " + at(start) + " to " + at(end);
}

void job(void* library, const std::string& partFile) {
  tag_t part = 0;
  check("creating the part", PART_create("brenfold isoparametric curves", PART_units_millimetres, &part));
  check("making the part the work part", CONTEXT_set_work_part(part));
  check("part unit factors", pxsfac_set_part_units(PART_units_millimetres));
  const VX_AXIS2_sf_s basis{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
  int cylinder = 0;
  check("kernel cylinder", VX_BODY_create_solid_cyl(10 * pxsfac[0], 30 * pxsfac[0], &basis, &cylinder));
  if (!es7000(cylinder)) host::fail("the cylinder's body entity", 1);
  int n_faces = 0;
  int* faces = nullptr;
  check("the cylinder's faces", VX_BODY_ask_faces(cylinder, &n_faces, &faces));
  int side = 0;
  // A solid cylinder has two flat caps and one round side, so the surface class singles out the
  // side. The calls depend on each other from left to right: the class is asked only of a surface
  // that was found. Without a match side stays 0.
  for (int i = 0; i < n_faces; ++i) {
    int surface = 0, cls = 0;
    if (VX_FACE_ask_surf(faces[i], &surface) == 0 && VX_ENTITY_ask_class(surface, &cls) == 0 && cls == VX_CLASS_cyl)
      side = faces[i];
  }
  // This array came from the kernel and goes back through the kernel's own free call, unlike the
  // tag lists, which go to SM_free.
  VX_MEMORY_free(faces);
  // With no side found the lookup is skipped, so the one test below covers both a missing side and
  // a missing reference.
  Vorn::FACE_REFERENCE* reference = side ? FREF_ask_fref_of_face(side) : nullptr;
  if (!reference) host::fail("the cylinder's side", 1);

  // The empty braces zero the fields that are not set below.
  ISOCRV_feature_t in{};
  in.u_enabled = in.v_enabled = true;
  // Three lines one way and two the other make 5 curves; a ruling is 30 mm long and a full circle
  // 2 * pi * 10 = 62.83 mm.
  in.number_u = 3;
  in.number_v = 2;
  in.face = reference;
  FEATURE_RECORD* feature = nullptr;
  check("creating the isoparametric curves feature", ISOCRV_FN(library, ISOCRV_create_feature)(&in, &feature));

  Vorn::SC_collector* collector = Vorn::SC_collectorFactory::object(part);
  // The axis feature takes its face through a collector, so the same side reference that fed the
  // first feature is put into one and handed on by tag.
  check("collecting the side", SC_collector_add_input(collector, OM_ask_object_tag(reference)));
  FEATURE_RECORD* axis = nullptr;
  check("creating the rotation axis", ISOCRV_FN(library, VirtualCurve_create_frec)(
                                          host::classId("Vorn::ModlCurve::VirtualRotationAxisParms"),
                                          OM_ask_object_tag(collector), &axis));
  // The strings behind the c_str() pointers are temporaries that live until the end of this
  // statement, so they last through the printf call.
  std::printf("isoparametric curves, 3 U and 2 V lines on the side of a cylinder (radius 10 mm, height 30 mm, about "
              "Z): %s\n  its rotation axis: %s\n",
              curvesText(library, feature).c_str(), axisText(library, axis).c_str());

  OM_file_t* file = OM_ask_file_of_object(TAG_ask_pointer_of_tag(part));
  check("writing " + partFile, OM_write_file(file, partFile.c_str()));
  // Comes after the texts are made and the file is written, since both work on the finished
  // geometry.
  dropKernelGeometry(file);
}

void readBack(void* library, const std::string& partFile) {
  OM_file_t* file = nullptr;
  check("reading " + partFile, OM_read_file(partFile.c_str(), &file));
  // The rest works on the part in memory, so the file can go at once and a later failure does not
  // leave it behind.
  std::remove(partFile.c_str());
  tag_t part = 0;
  FEATURE_RECORD* feature = nullptr;
  FEATURE_RECORD* axis = nullptr;
  // Both features are told apart by their type names, and the null test comes first because a
  // std::string must not be built from a null pointer.
  for (OM_object_t* o : Vorn::OM::FileObjects(file)) {
    if (OM_is_subclass(OM_ask_object_class(o), host::classId("Vorn::PART_part"))) part = OM_ask_object_tag(o);
    if (!OM_is_subclass(OM_ask_object_class(o), FEATURE_RECORD::ThisClassId)) continue;
    const char* type = FREC_ask_type(static_cast<FEATURE_RECORD*>(o));
    if (type && std::string(type) == "Isoparametric Curve") feature = static_cast<FEATURE_RECORD*>(o);
    if (type && std::string(type) == "Virtual Curve") axis = static_cast<FEATURE_RECORD*>(o);
  }
  if (!part || !feature || !axis) host::fail("the isoparametric curves part or its features", 1);
  check("making the part the work part", CONTEXT_set_work_part(part));
  check("part unit factors", pxsfac_set_part_units(PART_ask_units(part)));

  // Taken before the edit, as the list that the new curves are measured against.
  const std::vector<tag_t> before = curvesOf(library, feature);
  ISOCRV_feature_t in{};
  tag_t* points = nullptr;
  // The current settings are read first and handed back with one number changed, so that the face
  // and the U lines stay as they were saved.
  check("reading the isoparametric curves feature", ISOCRV_FN(library, ISOCRV_ask_feature)(feature, &in, &points));
  in.number_v = 3;
  const int edited = ISOCRV_FN(library, ISOCRV_edit_feature)(feature, &in);
  // Freed after the edit has run but before its result is checked, so that a failed edit gives the
  // array back too.
  SM_free(points);
  check("asking for 3 V lines", edited);
  // Read straight after the edit, with no UPDATE_do_update between: the added curve has to be
  // there already.
  const std::vector<tag_t> after = curvesOf(library, feature);
  // The size test comes first because std::equal reads as many elements from after as before
  // holds. With 5 old curves there must be 6 now, the first 5 with the same tags in the same
  // order; a new curve placed among the old ones would fail.
  const bool kept = after.size() == before.size() + 1 && std::equal(before.begin(), before.end(), after.begin());
  if (!kept) host::fail("keeping the isoparametric curves' tags", 1);
  // Nothing about the axis was edited, so its parameters object is logged by hand to put it on the
  // update's list.
  UPDATE_log_object_to_update(FREC_ask_parms(axis));
  check("updating the rotation axis", UPDATE_do_update());
  std::printf("isoparametric curves read back, 3 V lines asked for and updated (the old curves keep their tags): "
              "%s\n  the rotation axis updated: %s\n",
              curvesText(library, feature).c_str(), axisText(library, axis).c_str());
  dropKernelGeometry(file);
}

}  // namespace

int runDemoIso(void* library, const std::string& partFile) {
  return host::runJob("isoparametric curves", [&] { job(library, partFile); });
}

int runReadBackIso(void* library, const std::string& partFile) {
  return host::runJob("isoparametric curves read-back", [&] { readBack(library, partFile); });
}
