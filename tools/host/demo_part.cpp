// The host's main job. First process: a millimetre part with a block, fixed
// and relative datums on it, an edit of the offset expression and the update
// it drives, and the part saved. Second process: the part read back, the
// offset edited again and the offset plane updated against the block read
// with it, and that plane listed.

#include "demo_part.h"

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "document/es.h"
#include "document/exp.h"
#include "document/part.h"
#include "document/update.h"
#include "featurebase/cmerr.h"
#include "featurebase/feature_record.h"
#include "featurebase/references.h"
#include "foundry/errors.h"
#include "foundry/file.h"
#include "foundry/introspect.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "numerics/scale.h"
#include "shapes/daxis.h"
#include "shapes/dplane.h"
#include "toolbox/toolbox.h"
#include "visual/display.h"
#include "vxengine/vx.h"
#include "vxengine/vx_platform.h"
#include "host_support.h"
#include "demo_bridge.h"
#include "demo_cproj.h"
#include "demo_length.h"
#include "demo_path_datums.h"

namespace {

using host::check;
using host::classId;
using host::fail;
using host::Object;
using host::StepFailure;
using host::symbol;
using host::vec;
using Vorn::FEATURE_PARMS;
using Vorn::FEATURE_RECORD;
using Vorn::OM::AttributeId;

// The exported entry points the job calls, by their C signatures.
using CreatorFn = void (*)(int option, FEATURE_PARMS* parms, FEATURE_RECORD** record, int* completion, int* failure);
using FixedPlaneFn = int (*)(const double point[3], const double matrix[9], FEATURE_RECORD** out);
using FixedAxisFn = int (*)(const double origin[3], const double point[3], FEATURE_RECORD** out);
using ListingFn = int (*)(FEATURE_RECORD* record);

// The block in the kernel, its faces and edges named by where they are.
struct Block {
  // The kernel's number of the body, zero until makeBlock has created it.
  int body = 0;
  // The keys are names such as "top" for a face and "top front" for the edge between two faces;
  // makeBlock fixes which of the two names comes first.
  std::map<std::string, int> faces, edges;
};

// Takes over an array the kernel allocated: the values are copied and the array is freed, so the
// caller must not use the pointer again. With n = 0 the result is empty.
std::vector<int> take(int n, int* array) {
  std::vector<int> v(array, array + n);
  VX_MEMORY_free(array);
  return v;
}

double dot(const VX_VECTOR_s& a, const VX_VECTOR_s& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Makes the block with one corner at the origin and names its faces by their outward normals, then
// its edges by the two faces that meet there. The sizes are in part units and scale turns them
// into the kernel's.
Block makeBlock(double x, double y, double z, double scale) {
  Block b;
  const VX_AXIS2_sf_s basis{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
  check("kernel block", VX_BODY_create_solid_block(x * scale, y * scale, z * scale, &basis, &b.body));
  int n = 0, *array = nullptr;
  check("faces of the block", VX_BODY_ask_faces(b.body, &n, &array));
  const struct {
    const char* name;
    VX_VECTOR_s normal;
  } sides[] = {{"top", {0, 0, 1}},   {"bottom", {0, 0, -1}}, {"right", {1, 0, 0}},
               {"left", {-1, 0, 0}}, {"back", {0, 1, 0}},    {"front", {0, -1, 0}}};
  for (int face : take(n, array)) {
    int surf = 0;
    logical same = true;
    VX_PLANE_sf_s plane{};
    check("surface of a block face", VX_FACE_ask_oriented_surf(face, &surf, &same));
    check("plane of a block face", VX_PLANE_ask(surf, &plane));
    VX_VECTOR_s normal = plane.basis_set.axis;
    // The surface's axis points into the body when the face runs against it, so it is reversed to
    // give the outward normal.
    if (!same) normal = {-normal.x, -normal.y, -normal.z};
    // The normals lie along the axes, so the dot product is 1 for the matching side and 0 or -1
    // for the others; 0.5 leaves room for rounding.
    for (const auto& side : sides)
      if (dot(normal, side.normal) > 0.5) b.faces[side.name] = face;
  }
  // The same table the other way round, from kernel face to name, which the edges need.
  std::map<int, std::string> names;
  for (const auto& [name, face] : b.faces) names[face] = name;
  // Ranks the face names so that an edge has one key whichever face the kernel lists first:
  // "front" and "top" become "top front", "right" and "front" become "front right". Code that
  // looks an edge up has to spell the key in this order.
  static const std::vector<std::string> order{"top", "bottom", "front", "back", "left", "right"};
  auto rank = [](const std::string& s) { return std::find(order.begin(), order.end(), s) - order.begin(); };
  check("edges of the block", VX_BODY_ask_edges(b.body, &n, &array));
  for (int edge : take(n, array)) {
    int count = 0, *faces = nullptr;
    check("faces of a block edge", VX_EDGE_ask_faces(edge, &count, &faces));
    std::vector<int> f = take(count, faces);
    // An edge's name needs a face on both sides; one passed over here shows up in the count below.
    if (f.size() != 2) continue;
    std::string a = names[f[0]], c = names[f[1]];
    if (rank(c) < rank(a)) std::swap(a, c);
    b.edges[a + " " + c] = edge;
  }
  // Two faces or edges that ended up with the same name would share one map entry, so the counts 6
  // and 12 also prove that the names are distinct.
  if (b.faces.size() != 6 || b.edges.size() != 12) fail("naming the block's faces and edges", 1);
  return b;
}

// A datum to be listed, whether its record came from a fixed creator or from createByMethod.
struct Datum {
  std::string what;  // and how it was made
  FEATURE_RECORD* record;
  // Tells placement whether to ask for a point and normal or for two end points.
  bool plane;
};

// Asks the datum's entity at the time of the call, so the text shows where the last update put it.
std::string placement(const Datum& d) {
  const tag_t entity = FREC_ask_body_eid_p(d.record);
  double a[3] = {0, 0, 0}, b[3] = {0, 0, 0};
  if (d.plane) {
    DPLANE_ask_point(entity, a);
    DPLANE_ask_direction(entity, b);
    return "point " + vec(a) + " normal " + vec(b);
  }
  DAXIS_ask_end_points(entity, a, b);
  return "from " + vec(a) + " to " + vec(b);
}

// One creation by method inside an undo mark: the record of the type code,
// the library's creator, apply and update; on failure the part goes back to
// the mark. fill makes the free parameter object after the mark is set.
template <class Fill>
FEATURE_RECORD* createByMethod(const std::string& what, CreatorFn creator, int typeCode, int subtype, Fill fill) {
  // The mark is set, undone and deleted under this one name.
  const std::string markName = "Create " + what;
  int mark = 0;
  check("undo mark for the " + what, CMERR_set_temp_undo_mark(&mark, markName.c_str()));
  int code = 0;
  FEATURE_RECORD* record = nullptr;
  try {
    // The parameters are made inside the mark, so whatever fill adds to the part, such as the
    // offset expression, is undone too if a later step fails.
    OM_object_t* parms = fill();
    code = create_feature_record(typeCode, subtype, 0, &record);
    // Starts as not completed, so a creator that returns without setting it isn't taken for a
    // success. From here each step runs just when the code is still zero.
    int completion = 1;
    if (code == 0) creator(0, static_cast<FEATURE_PARMS*>(parms), &record, &completion, &code);
    if (code == 0 && completion != 0) code = 1;
    if (code == 0) code = CM_apply_frec(record, true);
    if (code == 0) code = UPDATE_do_update();
  } catch (const Vorn::Error::Exception& e) {
    e.endHandling();
    // An exception that carries code 0 becomes 1, because zero would pass for success below.
    code = e.askCode() ? e.askCode() : 1;
  } catch (const StepFailure&) {
    // A check inside fill has failed. The part goes back to the mark and the failure is passed on
    // as it is, keeping the name of the step that really failed.
    CMERR_undo_and_delete_mark(&mark, markName.c_str());
    throw;
  }
  if (code != 0) {
    CMERR_undo_and_delete_mark(&mark, markName.c_str());
    fail("creating the " + what, code);
  }
  // Success: the mark goes, while the new record and its parameters stay in the part.
  CMERR_delete_to_mark(mark, markName.c_str());
  return record;
}

int countOfClass(const std::vector<OM_object_t*>& objects, const char* className) {
  // A class name the system doesn't know gives 0, and the test in the lambda then makes the count
  // 0. Objects of subclasses are counted with the class.
  const int cls = OM_ask_class_id_of_name(className);
  return static_cast<int>(std::count_if(objects.begin(), objects.end(), [cls](OM_object_t* o) {
    return cls != 0 && OM_is_subclass(OM_ask_object_class(o), cls);
  }));
}

// The host stands in for the user's screen: one view over the part, so that
// datums are sized to the part as they would be on a screen.
void useView() {
  const tag_t view = 1;
  // Both spans are 300 mm, from -100 to 200 and from -120 to 180, so the 100 x 60 mm block lies
  // well inside the view.
  const double clipping[4] = {-100, 200, -120, 180};  // xmin, xmax, ymin, ymax in millimetres
  DISP_TEST_set_display(true);
  // The view needs its clipping and scale before it is made the active and the work view.
  DISP_TEST_set_view(view, clipping, 1.0);
  DISP_TEST_set_active_view(view);
  DISP_TEST_set_work_view(view);
}

// The file's objects as writing stores them and every live kernel entity.
void dumpState(const std::string& dumpDir, const char* name, OM_file_t* file) {
  // An empty directory name means that no dump is wanted.
  if (dumpDir.empty()) return;
  char* objects = OM_ask_file_dump(file);
  std::ofstream out(dumpDir + "/" + name);
  out << objects << "--- kernel\n" << VXP_dump_state();
  // The dump text is allocated for the caller, so it is released once it has been written out.
  SM_free(objects);
  if (!out) fail(std::string("writing the state to ") + dumpDir + "/" + name, 1);
}

// Edits the offset expression and runs the update; prints both and checks
// the plane moved along its normal by the change.
void editOffset(tag_t part, EXP_expression_t* offset, tag_t plane, const char* text) {
  double before[3] = {0, 0, 0}, after[3] = {0, 0, 0}, normal[3] = {0, 0, 0};
  DPLANE_ask_point(plane, before);
  // The normal is read before the edit, and the movement is measured along it; changing the offset
  // shifts the plane but doesn't turn it.
  DPLANE_ask_direction(plane, normal);
  const double oldValue = EXP_ask_value_of_exp(offset);
  // This form of the edit leaves the update to the call below, so the two steps are reported and
  // checked apart.
  check("editing the offset expression", EXP_edit_exp_no_update(part, offset, text));
  std::printf("edit: %s = %s (was %g)\n", EXP_ask_name_of_exp(offset), EXP_ask_exp_str_of_exp(offset),
              oldValue);
  check("update after the edit", UPDATE_do_update());
  DPLANE_ask_point(plane, after);
  // The displacement projected on the unit normal. Going from 25 to 40 above the top face at z =
  // 40 takes the plane from z = 65 to z = 80, so this gives 15; sideways movement would not show
  // up in it.
  const double moved = (after[0] - before[0]) * normal[0] + (after[1] - before[1]) * normal[1] +
                       (after[2] - before[2]) * normal[2];
  std::printf("update: offset datum plane point %s -> %s, moved %g mm along its normal\n",
              vec(before).c_str(), vec(after).c_str(), moved);
  // The new value is asked from the expression, not parsed from text, so both ends of the
  // difference are in the same units.
  const double expected = EXP_ask_value_of_exp(offset) - oldValue;
  // Guards against an update that reports success without moving the plane; a difference of up to
  // 1e-6 mm counts as rounding.
  if (std::fabs(moved - expected) > 1e-6) {
    char what[160];
    std::snprintf(what, sizeof what, "the update, which moved the offset datum plane %g mm instead of %g mm", moved,
                  expected);
    fail(what, 1);
  }
}

void build(void* library, const std::string& partFile, const std::string& dumpDir) {
  // 1. The work part, in millimetres, and a view over it.
  useView();
  std::printf("view: 300 x 300 mm over the part, as a screen would show it; datums are sized to it\n");
  tag_t part = 0;
  check("creating the part", PART_create("brenfold demo", PART_units_millimetres, &part));
  check("making the part the work part", CONTEXT_set_work_part(part));
  check("part unit factors", pxsfac_set_part_units(PART_units_millimetres));
  double toPart = 0, toKernel = 0;
  // toKernel is what makeBlock scales by; it turns 100 mm into 0.1.
  check("part unit factors", PART_ask_kv_scale_factors(part, &toPart, &toKernel));
  std::printf("part: \"brenfold demo\", units %s, part to kernel x%g\n",
              PART_ask_units(part) == PART_units_millimetres ? "millimetres" : "inches", toKernel);

  // 2. A block of 100 x 60 x 40 mm with its body entity and references.
  Block block = makeBlock(100, 60, 40, toKernel);
  tag_t bodyEntity = 0;
  // The block exists just in the kernel until this entity brings it into the part, so it comes
  // before the face and edge references are asked for.
  check("body entity of the block", ES_create_solid_entity(part, block.body, 0, &bodyEntity));
  std::map<std::string, Vorn::FACE_REFERENCE*> faces;
  std::map<std::string, Vorn::EDGE_REFERENCE*> edges;
  // Null references are refused here, so the lookups by name below find a usable reference as long
  // as the key is spelt as in makeBlock.
  for (const auto& [name, face] : block.faces)
    if (!(faces[name] = FREF_ask_fref_of_face(face))) fail("reference to the " + name + " face", 1);
  for (const auto& [name, edge] : block.edges)
    if (!(edges[name] = EREF_ask_eref_of_edge(edge))) fail("reference to the " + name + " edge", 1);
  std::printf("block: 100 x 60 x 40 mm, body entity %u, %zu face and %zu edge references\n", bodyEntity,
              faces.size(), edges.size());

  std::vector<Datum> datums;

  // 3. Fixed datums: the XY plane and the Z axis.
  {
    // The unit matrix leaves the plane's normal along z, and the axis runs from the origin to (0,
    // 0, 100).
    const double origin[3] = {0, 0, 0}, frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, top[3] = {0, 0, 100};
    FEATURE_RECORD* plane = nullptr;
    FEATURE_RECORD* axis = nullptr;
    check("fixed datum plane", symbol<FixedPlaneFn>(library, "ABS_DPLANE_create_frec")(origin, frame, &plane));
    check("fixed datum axis", symbol<FixedAxisFn>(library, "ABS_DAXIS_create_frec")(origin, top, &axis));
    datums.push_back({"fixed datum plane, the XY plane", plane, true});
    datums.push_back({"fixed datum axis, the Z axis", axis, false});
  }

  // 4. Relative datums on the block.
  const int planeParms = classId("Vorn::DATUM_PLANE_PARMS"), axisParms = classId("Vorn::DATUM_AXIS_PARMS");
  // Declared outside the lambda that fills it, because the listing and the edit further down need
  // the same expression.
  EXP_expression_t* offset = nullptr;
  FEATURE_RECORD* offsetPlane =
      createByMethod("offset datum plane", symbol<CreatorFn>(library, "create_dplane_feature"), 81, 1, [&] {
        // Made by fill and so inside the undo mark: if the plane fails, its expression goes with
        // it.
        check("offset expression", EXP_create_system_exp(part, "25", &offset));
        Object method("Vorn::OFFSET_PLANE_XFORM_PARMS");
        method.set("face_ref", faces["top"]).set("offset", offset);
        // The method's parameters are an object of their own, hung below the datum's parameters;
        // the edge and two-point axes are put together in the same way.
        Object parms(OM_ask_class_name(planeParms));
        parms.set_short("dir_type", 1).set("datum_plane_parms", method.object);
        return parms.object;
      });
  datums.push_back({std::string("offset datum plane, the top face offset by ") + EXP_ask_name_of_exp(offset) + " = " +
                         EXP_ask_exp_str_of_exp(offset) + " mm",
                     offsetPlane, true});

  FEATURE_RECORD* edgePlane = createByMethod(
      "edge datum plane", symbol<CreatorFn>(library, "create_edg_edg_dplane_feature"), 47, 0, [&] {
        Object parms("Vorn::EE_DPLANE_FTR_PARMS");
        // These edges lie diagonally opposite, at y = 0, z = 40 and at y = 60, z = 0, so the plane
        // through them cuts the block from corner to corner and contains the x direction.
        parms.set_short("dir_type", 1).set("edge1", edges["top front"]).set("edge2", edges["bottom back"]);
        return parms.object;
      });
  datums.push_back({"edge datum plane, through the top front and bottom back edges", edgePlane, true});

  CreatorFn axisCreator = symbol<CreatorFn>(library, "create_daxis_feature");
  FEATURE_RECORD* edgeAxis = createByMethod("edge datum axis", axisCreator, 80, 1, [&] {
    Object method("Vorn::THRU_EDGE_XFORM_PARMS");
    // The edge stands upright at x = 100, y = 0. Its key begins with "front" because that ranks
    // before "right" in makeBlock.
    method.set("edge_ref", edges["front right"]).set_int("which_end", 1);
    Object parms(OM_ask_class_name(axisParms));
    parms.set_short("dir_type", 1).set("datum_axis_parms", method.object);
    return parms.object;
  });
  datums.push_back({"edge datum axis, along the front right edge", edgeAxis, false});

  FEATURE_RECORD* pointAxis = createByMethod("two-point datum axis", axisCreator, 80, 2, [&] {
    const int middle = 2;
    Object method("Vorn::TWO_POINTS_XFORM_PARMS");
    // With the middle of both edges the axis passes through (50, 0, 40) and (50, 60, 0).
    method.set("edge_ref1", edges["top front"]).set_int("what_point1", middle);
    method.set("edge_ref2", edges["bottom back"]).set_int("what_point2", middle);
    Object parms(OM_ask_class_name(axisParms));
    parms.set_short("dir_type", 1).set("datum_axis_parms", method.object);
    return parms.object;
  });
  datums.push_back(
      {"two-point datum axis, from the middle of the top front edge to the middle of the bottom back edge", pointAxis,
       false});

  std::printf("datums:\n");
  // Printed before the offset is edited, so the offset plane is still listed 25 mm above the top
  // face.
  for (const Datum& d : datums) std::printf("  %s: %s\n", d.what.c_str(), placement(d).c_str());

  buildPathDatums(library, part, edges);
  buildCurveLength(library, part);
  FEATURE_RECORD* bridge = buildBridgeFeature(library, part);
  const std::vector<FEATURE_RECORD*> projected = buildCprojFeatures(library, part, faces["top"]->GetTag(), 40);

  // 5. The offset edited, then the update.
  editOffset(part, offset, FREC_ask_body_eid_p(offsetPlane), "40");

  // 6. The part saved.
  OM_file_t* file = OM_ask_file_of_object(TAG_ask_pointer_of_tag(part));
  // The part object leads to its file; a null here would otherwise reach the writer.
  if (!file) fail("the part's file", 1);
  // Written after the edit, so the file holds the offset 40, which is the old value the second
  // process prints.
  check("writing " + partFile, OM_write_file(file, partFile.c_str()));
  std::printf("saved: %s: %zu objects and the kernel entities they name; %d kernel entities in this process\n",
              partFile.c_str(), Vorn::OM::FileObjects(file).size(), VXP_entity_count());
  // Taken before the two drops below, so the dump shows the part as it was saved.
  dumpState(dumpDir, "saved.txt", file);
  // The bridge and projected curve features go after the write, so the file still contains them.
  dropBridgeFeature(bridge);
  dropCprojFeatures(projected);
}

// The first object of the class (or a subclass) that passes the test, or null.
template <class Test>
OM_object_t* find(const std::vector<OM_object_t*>& objects, const char* className, Test test) {
  // An unknown class name gives 0 and so a null result, without calling the test.
  const int cls = OM_ask_class_id_of_name(className);
  for (OM_object_t* o : objects)
    if (cls != 0 && OM_is_subclass(OM_ask_object_class(o), cls) && test(o)) return o;
  // Callers have to handle null. The test sees just objects of the class asked for, which is what
  // allows the static_cast in the lambdas below.
  return nullptr;
}

void readBack(void* library, const std::string& partFile, const std::string& dumpDir) {
  useView();
  // Counted before the file is read, so the difference printed below is what the file brought with
  // it.
  const int entitiesBefore = VXP_entity_count();
  OM_file_t* file = nullptr;
  check("reading " + partFile, OM_read_file(partFile.c_str(), &file));
  // A list of pointers as they stand now; objects deleted later stay in it, so it must not be
  // walked once features have been removed.
  const std::vector<OM_object_t*> objects = Vorn::OM::FileObjects(file);
  std::printf("read: %zu objects (%d part, %d feature records, %d datum planes, %d datum axes, %d expression) "
              "and %d kernel entities; %d kernel entities in this process\n",
              objects.size(), countOfClass(objects, "Vorn::PART_part"), countOfClass(objects, "Vorn::FEATURE_RECORD"),
              countOfClass(objects, "Vorn::DPLANE"), countOfClass(objects, "Vorn::DAXIS"),
              countOfClass(objects, "Vorn::EXP_expression"), VXP_entity_count() - entitiesBefore,
              VXP_entity_count());
  // Before the edit and the update, so this dump can be compared with the one taken at the save.
  dumpState(dumpDir, "read.txt", file);

  OM_object_t* part = find(objects, "Vorn::PART_part", [](OM_object_t*) { return true; });
  // The offset expression is found by its name, "p0"; if build came to create another system
  // expression before it, this name could point to the wrong one.
  auto* offset = static_cast<EXP_expression_t*>(find(objects, "Vorn::EXP_expression", [](OM_object_t* o) {
    const char* name = EXP_ask_name_of_exp(static_cast<EXP_expression_t*>(o));
    return name && std::string(name) == "p0";
  }));
  // Takes the first record of this type in the file's order, which has to be the plane driven by
  // the offset, since editOffset measures its movement.
  auto* offsetPlane = static_cast<FEATURE_RECORD*>(find(objects, "Vorn::FEATURE_RECORD", [](OM_object_t* o) {
    const char* type = FREC_ask_type(static_cast<FEATURE_RECORD*>(o));
    return type && std::string(type) == "DATUM_PLANE";
  }));
  if (!part || !offset || !offsetPlane) fail("the part, its offset expression or its offset datum plane", 1);
  readPathDatums(objects);
  const tag_t partTag = OM_ask_object_tag(part);
  check("making the part read the work part", CONTEXT_set_work_part(partTag));
  // The factors belong to the process, not to the file, so they are set again from the units of
  // the part just read, before anything is updated.
  check("part unit factors", pxsfac_set_part_units(PART_ask_units(partTag)));

  // The offset plane follows the block's top face, which came with the part.
  editOffset(partTag, offset, FREC_ask_body_eid_p(offsetPlane), "55");
  // Empties the captured listing first, so the lines printed below come from this one call.
  TBX_TEST_reset();
  symbol<ListingFn>(library, "DATUM_output_info_of_abs_dplane")(offsetPlane);  // answers 1, the lines written
  const std::vector<std::string>& lines = TBX_TEST_ask_listing();
  std::printf("listing window, the offset datum plane:\n");
  for (const std::string& line : lines) std::printf("  | %s\n", line.c_str());
  readCurveLength(library, objects);
  // Removes the bridge from the part, so it comes after the other readers that still use the list
  // taken at the start.
  readBridgeFeature(objects);
  readCprojFeatures(library, Vorn::OM::FileObjects(file));  // the bridge is gone from `objects`
}

}  // namespace

// dumpDir may be empty, in which case no state files are written; partFile has to be the path
// later given to runReadBack.
int runDemoPart(void* library, const std::string& partFile, const std::string& dumpDir) {
  return host::runJob("main", [&] { build(library, partFile, dumpDir); });
}

int runReadBack(void* library, const std::string& partFile, const std::string& dumpDir) {
  return host::runJob("main", [&] { readBack(library, partFile, dumpDir); });
}
