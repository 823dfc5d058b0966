// The host's job for offsets in faces, in a millimetre part of its own: the
// boundary of a 100 x 60 x 40 mm block's top face offset 10 mm into the face
// (an 80 x 40 mm rectangle), and the seam of a cylinder of radius 20 mm
// offset 10 mm round it along the geodesic (a generator half a radian on);
// the part saved. The read-back process edits both distances to 5 mm,
// updates and finds the same curves, a 90 x 50 mm rectangle and a generator
// a quarter radian on.

#include "demo_ocf.h"

#include "host_support.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "curvefab/aocs.h"
#include "curves/offset/ocf/ocf.h"
#include "docshape/section.h"
#include "document/es.h"
#include "document/exp.h"
#include "document/part.h"
#include "document/update.h"
#include "featurebase/feature_record.h"
#include "featurebase/references.h"
#include "foundry/file.h"
#include "foundry/memory.h"
#include "numerics/scale.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "vxengine/vx.h"

namespace {

using host::check;

// Turns a function's name into both the lookup string and the pointer type: OCF_FN(library,
// OCF_create_frec) asks for "OCF_create_frec" and casts it to the type its header declares. A
// signature changed in the header therefore reaches the calls here without a second declaration to
// keep in step.
#define OCF_FN(lib, name) host::symbol<decltype(&name)>(lib, #name)

// What one offset feature yields at one moment. readBack compares the curves vectors of two
// snapshots, so the order of the tags counts as well as their values.
struct Seen {
  std::vector<tag_t> curves;
  double length = 0.0;
  double angle = 0.0;  // of the first curve's middle about the cylinder's axis, x = 200 mm
};

// Reads the output tags from the feature's parameter object and measures the curves through
// evaluator records, so it reports the state after the last update. It can be called again after
// an edit.
Seen curvesOf(Vorn::FEATURE_RECORD* feature) {
  Seen out;
  OM_object_t* p = FREC_ask_parms_of_frec(feature);
  const auto att = host::attribute(OM_ask_object_class(p), "offset_curves");
  for (int i = 0; i < OM_vask_array_length(p, att); ++i) {
    const tag_t c = OM_ask_tag_elem(p, att, i);
    OZ_CURVE_struct_s* record = evcrvu(c);
    if (!record) host::fail("reading an offset curve", 1);
    double limits[2], middle[3], length = 0.0;
    // The limits have to come first, since the middle parameter and the length are both taken from
    // them; the || chain stops at the first step that answers nonzero.
    const int read = evcrvp(record, limits) || evcrve(record, 0, 0.5 * (limits[0] + limits[1]), middle) ||
                     ev_crv_length(record, limits, &length);
    // The evaluator record is released before the check, because a failing check leaves the
    // function.
    evcrvf(record);
    check("measuring an offset curve", read);
    // For the cylinder's seam the middle of the offset lies at (200 + 20 cos 0.5, 20 sin 0.5),
    // about (217.55, 9.59) mm, so atan2(9.59, 17.55) gives 0.5 rad. The rectangle gets a value
    // here too, but job and readBack don't print it.
    if (out.curves.empty()) out.angle = std::atan2(middle[1], middle[0] - 200.0);
    out.curves.push_back(c);
    out.length += length;
  }
  return out;
}

// The face of the body whose surface is of the class (the first such).
int faceOfClass(int body, int cls, double z_normal) {
  int n = 0;
  int* faces = nullptr;
  check("the body's faces", VX_BODY_ask_faces(body, &n, &faces));
  int found = 0;
  // Zero means not found yet, so the loop stops at the first match and a result of zero after it
  // means no face fitted.
  for (int i = 0; i < n && !found; ++i) {
    int surf = 0, surf_class = 0;
    logical same = true;
    VX_FACE_ask_oriented_surf(faces[i], &surf, &same);
    VX_ENTITY_ask_class(surf, &surf_class);
    if (surf_class != cls) continue;
    // z_normal matters just for planes; the call for the cylinder passes 0.0, which no plane could
    // satisfy.
    if (cls == VX_CLASS_plane) {
      VX_PLANE_sf_s pl{};
      VX_PLANE_ask(surf, &pl);
      // The plane's own axis is turned round when the face runs against its surface, giving the
      // face's outward direction. On the block the product with z_normal = 1 is 1 for the top, 0
      // for the sides and -1 for the bottom, so 0.5 picks out the top.
      if ((same ? pl.basis_set.axis.z : -pl.basis_set.axis.z) * z_normal <= 0.5) continue;
    }
    found = faces[i];
  }
  // Freed ahead of the failure test, which may leave the function.
  VX_MEMORY_free(faces);
  if (!found) host::fail("the face of the body", 1);
  return found;
}

// One offset-in-face feature of the edges (as references) on the face.
Vorn::FEATURE_RECORD* offsetInFace(void* library, tag_t part, tag_t body, int face, const std::vector<int>& edges,
                                   int side, int method, const char* distance, int* code) {
  // The inputs go in as the tags of face and edge references, not as kernel entities, so the
  // feature holds on to the block or cylinder through objects of the part.
  Vorn::SC_collector* faces = Vorn::SC_collectorFactory::object(part);
  check("the face collector", SC_collector_add_input(faces, FREF_ask_fref_of_face(face)->GetTag()));
  Vorn::SC_section* section = Vorn::SC_sectionFactory::object(part, 0.01, 0.0095, 0.5);
  for (int e : edges) check("the string", SC_section_add_input(section, EREF_ask_eref_of_edge(e)->GetTag()));
  OCF_appl_data_s* data = OCF_FN(library, OCF_create_appl_data)();
  data->face_data = OCF_FN(library, OCF_create_face_data)();
  data->face_data->face_collector = faces;
  data->face_data->body = body;
  // The method is held both in the data and in its options; the two have to agree.
  data->offset_method = method;
  data->options->m_offsetMethod = method;
  OCF_data_set_s* set = OCF_FN(library, OCF_create_data_set)();
  set->section = section;
  set->side = side;
  OCF_result_curves_s* result = OCF_FN(library, OCF_create_result_curves)();
  // The distance is text for an expression, in the part's millimetres. It is copied to the heap so
  // that the result doesn't point at the caller's literal.
  result->expression_text = SM_string_copy(distance);
  set->results.push_back(result);
  data->data_sets->push_back(set);
  *code = OCF_FN(library, OCF_create_frec)(data);
  // Taken out before the data is released, as it can't be read afterwards. Freeing the contents
  // and freeing the structure itself are two separate calls.
  Vorn::FEATURE_RECORD* feature = data->frec;
  OCF_FN(library, OCF_free_appl_data)(data);
  SM_free(data);
  // A failure comes back as null with the code set instead of ending the job, which lets the
  // caller try the other side.
  return *code == 0 ? feature : nullptr;
}

void job(void* library, const std::string& partFile) {
  tag_t part = 0;
  check("creating the part", PART_create("brenfold offset in face", PART_units_millimetres, &part));
  check("making it the work part", CONTEXT_set_work_part(part));
  // Has to run before the block is made, since the scaling below reads pxsfac: 100 mm * pxsfac[0]
  // is 0.1 in the kernel's metres.
  check("part unit factors", pxsfac_set_part_units(PART_units_millimetres));
  const VX_AXIS2_sf_s basis{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
  int block = 0;
  check("kernel block", VX_BODY_create_solid_block(100 * pxsfac[0], 60 * pxsfac[0], 40 * pxsfac[0], &basis, &block));
  tag_t block_body = 0;
  check("the block's body entity", ES_create_solid_entity(part, block, 0, &block_body));
  const int top = faceOfClass(block, VX_CLASS_plane, 1.0);
  int n = 0;
  int* edges = nullptr;
  check("the top face's edges", VX_FACE_ask_edges(top, &n, &edges));
  // Copied so that the kernel's array can be freed at once and the list used again for the second
  // side.
  const std::vector<int> boundary(edges, edges + n);
  VX_MEMORY_free(edges);
  // The face lies on one side of its boundary: the side that gives curves.
  int code = 0;
  Vorn::FEATURE_RECORD* inward = nullptr;
  for (int side : {1, -1}) {
    inward = offsetInFace(library, part, block_body, top, boundary, side, csf::AOCS_METHOD_ARC_LENGTH, "10", &code);
    if (inward) break;
  }
  if (!inward) host::fail("offsetting the top face's boundary", code);
  // A 100 x 60 mm boundary moved in by 10 mm on all four sides is 80 x 40 mm, so the printed
  // length should be 240 mm.
  const Seen rect = curvesOf(inward);

  // Given directly in metres: the axis stands at x = 200 mm, the value curvesOf subtracts. With a
  // radius of 20 mm the cylinder starts at x = 180 mm, clear of the block that ends at 100 mm.
  const VX_AXIS2_sf_s at{{0.2, 0, 0}, {0, 0, 1}, {1, 0, 0}};
  int cylinder = 0;
  check("kernel cylinder", VX_BODY_create_solid_cyl(0.02, 0.05, &at, &cylinder));
  tag_t cylinder_body = 0;
  check("the cylinder's body entity", ES_create_solid_entity(part, cylinder, 0, &cylinder_body));
  const int side_face = faceOfClass(cylinder, VX_CLASS_cyl, 0.0);
  check("the side face's edges", VX_FACE_ask_edges(side_face, &n, &edges));
  int seam = 0;
  // The side face is bounded by circles and the straight seam, so the class of the curve
  // identifies the seam and the order of the edges doesn't matter.
  for (int i = 0; i < n && !seam; ++i) {
    int c = 0, cls = 0;
    VX_VECTOR_s ends[2];
    VX_INTERVAL_s iv{};
    logical sense = true;
    VX_EDGE_ask_geometry(edges[i], false, &c, &cls, ends, &iv, &sense);
    if (cls == VX_CLASS_line) seam = edges[i];
  }
  VX_MEMORY_free(edges);
  if (!seam) host::fail("the cylinder's seam", 1);
  // Along the geodesic the distance is an arc: 10 mm round a radius of 20 mm turns 10 / 20 = 0.5
  // rad. The result is again a generator, as long as the cylinder is high, 50 mm.
  Vorn::FEATURE_RECORD* round =
      offsetInFace(library, part, cylinder_body, side_face, {seam}, 1, csf::AOCS_METHOD_GEODESIC, "10", &code);
  if (!round) host::fail("offsetting the cylinder's seam", code);
  const Seen gen = curvesOf(round);
  OM_file_t* file = OM_ask_file_of_object(TAG_ask_pointer_of_tag(part));
  check("writing " + partFile, OM_write_file(file, partFile.c_str()));
  std::printf("offset in face:\n  the top face's boundary 10 mm inward: %zu curves, %.3f mm around\n  a cylinder's seam "
              "10 mm round its 20 mm radius (geodesic): %zu curve, %.3f mm long, at %.4f rad\n  both saved\n",
              rect.curves.size(), rect.length, gen.curves.size(), gen.length, gen.angle);
  host::dropKernelGeometry(file);
}

void readBack(void* library, const std::string& partFile) {
  OM_file_t* file = nullptr;
  check("reading " + partFile, OM_read_file(partFile.c_str(), &file));
  tag_t part = 0;
  std::vector<Vorn::FEATURE_RECORD*> features;
  for (OM_object_t* o : Vorn::OM::FileObjects(file)) {
    if (OM_is_subclass(OM_ask_object_class(o), OM_ask_class_id_of_name("Vorn::PART_part"))) part = OM_ask_object_tag(o);
    if (!OM_is_subclass(OM_ask_object_class(o), Vorn::FEATURE_RECORD::ThisClassId)) continue;
    const char* type = FREC_ask_type(static_cast<Vorn::FEATURE_RECORD*>(o));
    // The type may be null, and a std::string can't be built from null, so that test comes first.
    if (type && std::string(type) == "OFFSET_IN_FACE") features.push_back(static_cast<Vorn::FEATURE_RECORD*>(o));
  }
  // The steps below take features[0] as the rectangle and features[1] as the seam's offset, so the
  // order of the file's objects has to match the order in which job made them.
  if (!part || features.size() != 2) host::fail("the offset-in-face features in " + partFile, 1);
  check("making the read part the work part", CONTEXT_set_work_part(part));
  check("part unit factors", pxsfac_set_part_units(PART_ask_units(part)));
  std::vector<Seen> before;
  for (Vorn::FEATURE_RECORD* f : features) {
    // The snapshot has to precede the edit, or there would be nothing to compare the updated tags
    // with.
    before.push_back(curvesOf(f));
    OM_object_t* p = FREC_ask_parms_of_frec(f);
    // The distance is reached in two steps: the first string of the feature's parameters, then
    // that string's first offset distance.
    OM_object_t* string = OM_ask_pointer_elem(p, host::attribute(OM_ask_object_class(p), "strings"), 0);
    auto* distance = static_cast<EXP_expression_t*>(
        OM_ask_pointer_elem(string, host::attribute(OM_ask_object_class(string), "offset_distances"), 0));
    check("editing the distance to 5 mm", EXP_edit_exp(part, distance, "5"));
  }
  // One update serves both edits. The rectangle grows to 90 x 50 mm, 280 mm around, and the
  // generator moves to 5 / 20 = 0.25 rad.
  check("the update", UPDATE_do_update());
  const Seen rect = curvesOf(features[0]), gen = curvesOf(features[1]);
  std::printf("offset in face read back, the distances edited to 5 mm and updated:\n  %zu curves (%s), %.3f mm "
              "around\n  the seam's offset (%s) at %.4f rad\n",
              rect.curves.size(), rect.curves == before[0].curves ? "the same curves" : "new curves", rect.length,
              gen.curves == before[1].curves ? "the same curve" : "a new curve",
              gen.angle);
  (void)library;
  host::dropKernelGeometry(file);
  // Reached once the steps above have passed, so a failed run leaves the file in place.
  std::remove(partFile.c_str());
}

}  // namespace

int runDemoOffsetInFace(void* library, const std::string& partFile) {
  return host::runJob("offset in face", [&] { job(library, partFile); });
}

int runReadBackOffsetInFace(void* library, const std::string& partFile) {
  return host::runJob("offset in face read-back", [&] { readBack(library, partFile); });
}
