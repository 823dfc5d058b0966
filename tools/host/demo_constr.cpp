// The host's job for datums defined by constraints: on a block of its own
// part, an offset plane above the top face edited, flipped and left fixed by
// removing its constraints, the centre plane of two crossing faces and its
// other solution, and an axis through two points; then the same kinds made
// through the datum builders as a dialog drives them, and the part saved and
// read back.

#include "demo_constr.h"

#include <dlfcn.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <map>
#include <string>

#include "datums/datum_constr.h"
#include "datums/datum_constr_features.h"
#include "datums/datum_builders.h"
#include "datums/datum_constr_solver.h"
#include "document/es.h"
#include "document/part.h"
#include "document/update.h"
#include "featurebase/feature_record.h"
#include "featurebase/references.h"
#include "featurebase/select_object_list.h"
#include "foundry/errors.h"
#include "foundry/file.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "scribe/jam.h"
#include "numerics/scale.h"
#include "shapes/curve_extract.h"
#include "shapes/daxis.h"
#include "shapes/dplane.h"
#include "vorn/DATUM_AXIS_BUILDER.h"
#include "vorn/DPLANE_BUILDER1.h"
#include "vxengine/vx.h"
#include "host_support.h"

namespace {

using Vorn::FEATURE_RECORD;

using ConstrFailure = host::StepFailure;

// Zero is the only success. Any other code leaves the job by an exception carrying the step's
// name, so the code after a call can count on that step having worked.
void must(const std::string& what, int code) {
  if (code != 0) throw ConstrFailure{what, code};
}

// The library's exported function of that name, typed as its declaration.
template <class F>
F* exported(void* library, const char* name) {
  // The cast takes the type on trust, since dlsym returns an untyped address: F has to be the
  // function's real signature.
  void* found = dlsym(library, name);
  if (!found) throw ConstrFailure{std::string("the library exports no ") + name, 1};
  return reinterpret_cast<F*>(found);
}
// Type and looked-up name come from the same token, so they cannot drift apart. It works for
// functions whose exported symbol is their plain name.
#define LIBRARY_FN(library, fn) exported<decltype(fn)>(library, #fn)

// Values smaller in size than 5e-10 are printed as 0, which hides rounding noise and also avoids
// "-0": (1e-12, -3e-11, 40) gives "(0, 0, 40)".
std::string triple(const double v[3]) {
  char buffer[128];
  auto clean = [](double x) { return std::fabs(x) < 5e-10 ? 0.0 : x; };
  std::snprintf(buffer, sizeof buffer, "(%.6g, %.6g, %.6g)", clean(v[0]), clean(v[1]), clean(v[2]));
  return buffer;
}

// Reads the plane as it is now. A caller that wants to show a state before an edit has to build
// the text before making the edit.
std::string planePoint(FEATURE_RECORD* record) {
  double point[3] = {0, 0, 0};
  DPLANE_ask_point(FREC_ask_body_eid_p(record), point);
  return "point " + triple(point);
}

std::string planeNormal(FEATURE_RECORD* record) {
  double normal[3] = {0, 0, 0};
  DPLANE_ask_direction(FREC_ask_body_eid_p(record), normal);
  return "normal " + triple(normal);
}

// The block's faces by the way their normals point, as reference tags.
std::map<std::string, tag_t> blockFaces(tag_t part, double toKernel) {
  const VX_AXIS2_sf_s basis{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
  int body = 0;
  must("kernel block", VX_BODY_create_solid_block(100 * toKernel, 60 * toKernel, 40 * toKernel, &basis, &body));
  tag_t entity = 0;
  must("body entity of the block", ES_create_solid_entity(part, body, 0, &entity));
  int n = 0, *faces = nullptr;
  must("faces of the block", VX_BODY_ask_faces(body, &n, &faces));
  // The two faces that look along y have no entry, so the map ends up with four of the block's six
  // faces.
  const struct {
    const char* name;
    double x, y, z;
  } sides[] = {{"top", 0, 0, 1}, {"bottom", 0, 0, -1}, {"right", 1, 0, 0}, {"left", -1, 0, 0}};
  std::map<std::string, tag_t> out;
  for (int i = 0; i < n; ++i) {
    int surf = 0;
    logical same = true;
    VX_PLANE_sf_s plane{};
    must("surface of a block face", VX_FACE_ask_oriented_surf(faces[i], &surf, &same));
    must("plane of a block face", VX_PLANE_ask(surf, &plane));
    const VX_VECTOR_s& a = plane.basis_set.axis;
    // When same is false the face looks against its surface's normal, so the axis is turned round
    // first. A face with surface axis (0, 0, 1) and same false has the outward normal (0, 0, -1),
    // whose product with the "bottom" entry is 1. On this block the products are 1, 0 or -1, so
    // 0.5 separates them clearly.
    const double sign = same ? 1 : -1;
    for (const auto& side : sides)
      if (sign * (a.x * side.x + a.y * side.y + a.z * side.z) > 0.5)
        out[side.name] = OM_ask_object_tag(FREF_ask_fref_of_face(faces[i]));
  }
  // The kernel allocated this array, so its own release function is used. The count is tested
  // after the release, and that test is what lets job look faces up with at().
  VX_MEMORY_free(faces);
  if (out.size() != 4) throw ConstrFailure{"naming the block's faces", 1};
  return out;
}

void job(void* library, const std::string& file) {
  // Binding these first means that a missing export stops the job before any part is created.
  auto initData = LIBRARY_FN(library, CONSTR_MNGMT_init_data);
  auto askConstraint = LIBRARY_FN(library, CONSTR_MNGMT_plane_ask_constraint);
  auto askAlternates = LIBRARY_FN(library, CONSTR_MNGMT_plane_ask_alt_constraints);
  auto createPlane = LIBRARY_FN(library, DATUM_CONSTR_plane_create_feature);
  auto editPlane = LIBRARY_FN(library, DATUM_CONSTR_plane_edit_feature);
  auto createAxis = LIBRARY_FN(library, DATUM_CONSTR_daxis_create_feature);
  auto storedData = LIBRARY_FN(library, DATUM_CONSTR_get_constraint_data);

  tag_t part = 0;
  must("creating the part", PART_create("brenfold constraint datums", PART_units_millimetres, &part));
  must("making the part the work part", CONTEXT_set_work_part(part));
  must("part unit factors", pxsfac_set_part_units(PART_units_millimetres));
  double toPart = 0, toKernel = 0;
  must("part unit factors", PART_ask_kv_scale_factors(part, &toPart, &toKernel));
  const std::map<std::string, tag_t> faces = blockFaces(part, toKernel);

  // The solver names the constraints of a selection; the value is the user's.
  auto selection = [&](std::initializer_list<tag_t> tags) {
    // Builds constraint data from picked faces. num_geom serves as the next free slot and as the
    // count, so two tags fill slots 0 and 1 and leave it at 2; this relies on initData starting it
    // at zero. One constraint is announced per pick before the solver is asked.
    CONSTR_MNGMT_data_t data;
    initData(&data);
    data.wb_version = 65536;
    for (tag_t t : tags) data.cst_data[data.num_geom++].geom_tag = t;
    data.num_csts = data.num_geom;
    askConstraint(&data);
    return data;
  };
  auto setValue = [](CONSTR_MNGMT_data_t& data, const char* text) {
    // The text and the number describe the same value and are set together: "25" is stored as the
    // text and as 25.0. Only the first constraint is touched, which suits selections with a single
    // value.
    std::snprintf(data.cst_data[0].cst_str, sizeof data.cst_data[0].cst_str, "%s", text);
    data.cst_data[0].cst_value = std::atof(text);
  };
  auto stored = [&](FEATURE_RECORD* record) {
    // Fetches the constraints that the feature itself holds, so an edit starts from its present
    // state and not from the selection it was made with.
    CONSTR_MNGMT_data_t data;
    // The host sees the parameter class only by name; it derives from the
    // feature parameters alone.
    storedData(reinterpret_cast<Vorn::DATUM_PARMS*>(FREC_ask_parms(record)), &data, false);
    return data;
  };
  int code = 0;

  CONSTR_MNGMT_data_t offset = selection({faces.at("top")});
  setValue(offset, "25");
  FEATURE_RECORD* offsetPlane = nullptr;
  must("the offset plane", createPlane(&offset, 0, &offsetPlane, &code));
  // The text is put together here, before the first edit, because the helpers read the plane's
  // present position.
  std::string line = "  offset plane 25 mm above the top face: " + std::string(FREC_ask_type(offsetPlane)) + ", " +
                     planePoint(offsetPlane) + " " + planeNormal(offsetPlane);

  CONSTR_MNGMT_data_t edit = stored(offsetPlane);
  setValue(edit, "40");
  must("editing the offset to 40", editPlane(&edit, offsetPlane, &code));
  line += "\n  offset plane edited to 40 mm: " + planePoint(offsetPlane);
  // The data is fetched again after the edit to 40, so that flipping changes the side and keeps
  // the new offset.
  edit = stored(offsetPlane);
  edit.flip = !edit.flip;
  must("flipping the offset plane", editPlane(&edit, offsetPlane, &code));
  line += "\n  offset plane flipped: " + planeNormal(offsetPlane);
  // Freshly initialised data holds no constraints. Passing it to the edit takes the constraints
  // away and leaves the plane fixed.
  CONSTR_MNGMT_data_t none;
  initData(&none);
  must("removing the offset plane's constraints", editPlane(&none, offsetPlane, &code));
  std::printf("%s\n  offset plane with its constraints removed: %s, %s\n", line.c_str(), FREC_ask_type(offsetPlane),
              planePoint(offsetPlane).c_str());

  // Two faces at right angles have two planes halfway between them. With the normals (0, 0, 1) and
  // (1, 0, 0) these have normals along (1, 0, 1) and (1, 0, -1), so the components print with the
  // size 0.707107. The edit below goes from one to the other.
  CONSTR_MNGMT_data_t centre = selection({faces.at("top"), faces.at("right")});
  FEATURE_RECORD* centrePlane = nullptr;
  must("the centre plane", createPlane(&centre, 0, &centrePlane, &code));
  std::string centreLine = "  centre plane of the top and right faces: " + planeNormal(centrePlane);
  CONSTR_MNGMT_data_t current = stored(centrePlane);
  // The call is not told how long the array is, so it needs room for the largest number of
  // alternates. The count is tested before the first entry is used.
  CONSTR_MNGMT_data_t alternates[CONSTR_MNGMT_MAX_ALTERNATES];
  int count = 0;
  askAlternates(&current, &count, alternates);
  if (count < 1) throw ConstrFailure{"the centre plane's other solution", 1};
  must("the centre plane's other solution", editPlane(&alternates[0], centrePlane, &code));
  std::printf("%s\n  centre plane, its other solution: %s\n", centreLine.c_str(), planeNormal(centrePlane).c_str());

  // The points are entities of the part and stay in use: points[1] is moved further down, and both
  // are given to an axis builder later. The direction from a to b, as a unit vector, is about
  // (0.811, 0.487, 0.324).
  const double a[3] = {0, 0, 0}, b[3] = {100, 60, 40};
  tag_t points[2] = {0, 0};
  must("the axis's first point", ES_create_point(a, &points[0]));
  must("the axis's second point", ES_create_point(b, &points[1]));
  FEATURE_RECORD* axis = nullptr;
  must("the two-point axis", createAxis(points, 1, false, &axis, &code));
  double direction[3] = {0, 0, 0};
  DAXIS_ask_direction(FREC_ask_body_eid_p(axis), direction);
  std::printf("  axis through %s and %s: %s, direction %s\n", triple(a).c_str(), triple(b).c_str(),
              FREC_ask_type(axis), triple(direction).c_str());

  // A plane through the smart point at the middle of the axis's line, and two
  // fixed points: moving the axis's end moves the point and the plane with it.
  auto smartPointOnCurve = LIBRARY_FN(library, DATUM_CONSTR_create_smart_point_on_curve);
  const tag_t axisLine = LINE_create_daxis(part, 1, FREC_ask_body_eid_p(axis));
  if (axisLine == 0) throw ConstrFailure{"the line of the axis", 1};
  const tag_t axisMiddle = smartPointOnCurve(axisLine, 0.5);
  const double c[3] = {100, 0, 0}, d[3] = {0, 60, 0};
  tag_t through[3] = {axisMiddle, 0, 0};
  must("a fixed point of the plane", ES_create_point(c, &through[1]));
  must("a fixed point of the plane", ES_create_point(d, &through[2]));
  FEATURE_RECORD* pointPlane = nullptr;
  must("the plane through the smart point", LIBRARY_FN(library, DATUM_CONSTR_dplane_create_feature)(
                                                 through, 1, false, &pointPlane, &code));
  // Halfway along the axis, between (0, 0, 0) and (100, 60, 40), is (50, 30, 20).
  double at[3] = {0, 0, 0};
  ES_ask_coordinates_of_point(axisMiddle, at);
  std::string smartLine = "  plane through the smart point at the middle of the axis " + triple(at) + ": " +
                          planePoint(pointPlane);
  const double raised[3] = {100, 60, 80};
  // Only the end point is changed directly. The update carries the change through the axis and its
  // line to the smart point and on to the plane, so the coordinates must be read again afterwards:
  // the middle is now (50, 30, 40). c, d and both middles satisfy 3x + 5y = 300, so the plane's
  // normal does not turn.
  must("moving the axis's end", POINT_set_coordinates(points[1], raised));
  must("the update after the move", UPDATE_do_update());
  ES_ask_coordinates_of_point(axisMiddle, at);
  std::printf("%s\n  the axis's end raised to %s: the smart point at %s, the plane's %s\n", smartLine.c_str(),
              triple(raised).c_str(), triple(at).c_str(), planePoint(pointPlane).c_str());

  // The builders, as a journal replays a dialog's session: set, preview, commit.
  auto planeBuilder = LIBRARY_FN(library, DATUM_create_plane_builder);
  auto axisBuilder = LIBRARY_FN(library, DATUM_create_axis_builder);
  // The library hands out a tag, and the builder object is reached through it. Each builder serves
  // one commit, since commit below deletes it.
  auto newPlaneBuilder = [&] {
    tag_t tag = 0;
    must("a datum plane builder", planeBuilder(part, 0, &tag));
    return static_cast<Vorn::DPLANE_BUILDER1*>(TAG_ask_pointer_of_tag(tag));
  };
  auto commit = [](Vorn::DATUM_BUILDER* builder, const char* journalClass, const char* what) {
    // The journal entry is closed with the code before that code is tested, so a failed commit is
    // recorded too and the entry is not left open. The builder is deleted after a successful
    // commit, and its pointer must not be used again. A commit that reports success without a
    // feature still counts as a failure.
    FEATURE_RECORD* record = nullptr;
    JAM_start_call(JAM_lookup_or_create_class(journalClass), "Commit", nullptr);
    const int code = builder->commit(&record);
    JAM_end_call(code);
    must(what, code);
    OM_delete_object(builder);
    if (!record) throw ConstrFailure{what, 1};
    return record;
  };
  Vorn::DPLANE_BUILDER1* builder = newPlaneBuilder();
  // The offset is given as a number and as its text, which have to agree.
  builder->set_face_and_offset(faces.at("top"), 10, "10");
  tag_t preview = 0;
  // The preview is read before the commit, while the builder that made it still exists.
  builder->preview_datum_plane(&preview);
  double previewPoint[3] = {0, 0, 0};
  DPLANE_ask_point(preview, previewPoint);
  FEATURE_RECORD* built = commit(builder, "DatumPlaneBuilder", "committing the offset plane builder");
  std::printf("  plane builder, top face offset by 10: preview %s, committed %s\n", triple(previewPoint).c_str(),
              planePoint(built).c_str());
  builder = newPlaneBuilder();
  // This call takes the constraint kind as the enumerator plus one. A centre constraint needs no
  // value, hence the zeros and empty texts. The faces are 40 mm apart, so the plane lies 20 mm
  // from each.
  builder->set_two_geoms_and_constraints(faces.at("top"), CONSTR_MNGMT_CONSTR_CENTER + 1, 0, 0, "",
                                         faces.at("bottom"), CONSTR_MNGMT_CONSTR_CENTER + 1, 0, 0, "");
  FEATURE_RECORD* middle = commit(builder, "DatumPlaneBuilder", "committing the centre plane builder");
  tag_t axisTag = 0;
  must("a datum axis builder", axisBuilder(part, 0, &axisTag));
  auto* twoPoints = static_cast<Vorn::DATUM_AXIS_BUILDER*>(TAG_ask_pointer_of_tag(axisTag));
  twoPoints->set_two_points(points[0], points[1], 0);
  FEATURE_RECORD* builtAxis = commit(twoPoints, "DatumAxisBuilder", "committing the two-point axis builder");
  // This overwrites the direction of the earlier axis. points[1] has been raised to (100, 60, 80)
  // in the meantime, so the unit direction is now about (0.707, 0.424, 0.566).
  DAXIS_ask_direction(FREC_ask_body_eid_p(builtAxis), direction);
  // Inferred from two picked faces: the axis along the edge they share.
  must("a datum axis builder", axisBuilder(part, 0, &axisTag));
  auto* inferred = static_cast<Vorn::DATUM_AXIS_BUILDER*>(TAG_ask_pointer_of_tag(axisTag));
  // The cast is checked at run time, so a member that is not a selection list ends the job instead
  // of being filled wrongly.
  auto* picked = dynamic_cast<Vorn::SELECT_OBJECT_list*>(inferred->m_objects);
  if (!picked) throw ConstrFailure{"the axis builder's selection list", 1};
  // The map holds reference tags, while the list takes the faces behind them, so each one is
  // converted. Both picks must be in the list before the inference below runs. The top and right
  // faces meet in an edge along y, so the axis runs along y.
  for (const char* name : {"top", "right"})
    picked->Add(FREF_ask_wb_eid_of_fref(
        static_cast<Vorn::FACE_REFERENCE*>(TAG_ask_pointer_of_tag(faces.at(name)))));
  inferred->SetType(0);
  // The inference reports through its argument, so that is what has to be tested before the
  // preview and the commit.
  int inferError = 0;
  inferred->UpdateInferredConstraintData(&inferError);
  must("inferring the axis", inferError);
  tag_t inferredPreview = 0;
  inferred->preview_datum_axis(&inferredPreview);
  FEATURE_RECORD* inferredAxis = commit(inferred, "DatumAxisBuilder", "committing the inferred axis builder");
  double along[3] = {0, 0, 0};
  DAXIS_ask_direction(FREC_ask_body_eid_p(inferredAxis), along);
  std::printf("  plane builder, centre of the top and bottom faces: %s\n  axis builder, two points: direction %s\n"
              "  axis builder, inferred from the top and right faces: direction %s\n",
              planePoint(middle).c_str(), triple(direction).c_str(), triple(along).c_str());

  // Saved and read back: the constraint datums come back with their constraints.
  must("writing " + file, OM_write_file(OM_ask_file_of_object(TAG_ask_pointer_of_tag(part)), file.c_str()));
  // The objects read back form a file of their own beside the part that is still loaded. The
  // counts below walk this file alone, so they show what was really saved.
  OM_file_t* read = nullptr;
  must("reading " + file, OM_read_file(file.c_str(), &read));
  int datums = 0, constraints = 0;
  // The parameter classes are known here only by name, so their ids are looked up once and
  // compared in the loop.
  const int planeClass = OM_ask_class_id_of_name("Vorn::DPLANE_CONSTR_PARMS");
  const int axisClass = OM_ask_class_id_of_name("Vorn::DAXIS_CONSTR_PARMS");
  for (OM_object_t* o : Vorn::OM::FileObjects(read)) {
    if (!OM_is_subclass(OM_ask_object_class(o), FEATURE_RECORD::ThisClassId)) continue;
    Vorn::FEATURE_PARMS* p = FREC_ask_parms(static_cast<FEATURE_RECORD*>(o));
    // Features without parameters, or with parameters of other classes, are passed over. This test
    // has to come before the cast below, which checks nothing itself.
    if (!p || !(OM_is_subclass(p->GetClassId(), planeClass) || OM_is_subclass(p->GetClassId(), axisClass))) continue;
    ++datums;
    CONSTR_MNGMT_data_t data;
    storedData(reinterpret_cast<Vorn::DATUM_PARMS*>(p), &data, false);
    // A datum held by two constraints adds 1 to the first count and 2 to this one.
    constraints += data.num_csts;
  }
  host::removeOwnReadBackFile(file);
  std::printf("  saved and read back: %d constraint datums with %d constraints\n", datums, constraints);
}

}  // namespace

// The heading is printed before the job starts, so it appears even when the first step fails.
int runDemoConstraintDatums(void* library, const std::string& partFile) {
  std::printf("constraint datums, on a 100 x 60 x 40 mm block in a part of its own:\n");
  return host::runJob("constraint datum", [&] { job(library, partFile); });
}
