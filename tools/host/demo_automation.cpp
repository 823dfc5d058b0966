// The host's job for journaled automation calls: a datum plane builder made
// by its journaled creator and given colour 7 and layer 3 through the
// exported entry points, "Color" and "LineFont" read through its property
// owner, two constraint records (their defaults test-printed) handed to
// SetConstraints, one a distance of "25"; then an offset datum plane made
// and sized. The journal is saved with the part. The second process reads
// the part back, loads the journal, lists its records and codes and replays
// it there: the creators make the builders again, and the offset plane
// comes out where it did. Also the datum collection, the builders of the
// automation layer and a new in-place sketch builder's defaults.

#include "demo_automation.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "automation/DatumCollection_Interface.h"
#include "automation/DatumConstraint_Interface.h"
#include "automation/Features_DatumBuilder_Interface.h"
#include "automation/Features_DatumPlaneBuilder_Interface.h"
#include "automation/Features_OvercrownBuilder_Interface.h"
#ifndef BRENFOLD_HOST_LEGACY  // the older build has no resize plane, wrap or Dupin classes
#include "automation/Features_ResizePlaneBuilder_Interface.h"
#include "automation/Features_WrapBuilder_Interface.h"
#include "automation/GeometricAnalysis_DupinBuilder_Interface.h"
#endif
#include "automation/GenericMeasure_Interface.h"
#include "automation/MeasureBodies_Interface.h"
#include "automation/MeasureDistance_Interface.h"
#include "automation/MeasureManager_Interface.h"
#include "automation/SingleMeasure_Interface.h"
#include "automation/SketchInPlaceBuilder_Interface.h"
#include "automation/datum_collection.h"
#include "automation/feature_collection.h"
#include "document/es.h"
#include "document/exp.h"
#include "featurebase/builders.h"
#include "featurebase/select_object.h"
#include "shapes/daxis.h"
#include "shapes/dplane.h"
#include "shapes/plane.h"
#include "vorn/ModlAO/DupinBuilder.h"
#include "vorn/ModlDatumJA/ResizePlaneBuilder.h"
#include "vorn/ModlFeatureJA/WrapBuilder.h"
#include "vorn/SketchJA/SketchInPlaceBuilder.h"
#include "vorn/OVERCROWN_BLDR.h"
#include "datums/datum_builders.h"
#include "featurebase/references.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/property.h"
#include "scribe/jam_declare.h"
#include "scribe/jam_journal.h"
#include "scribe/jam_print.h"
#include "scribe/jam_record.h"
#include "scribe/property_mapper.h"
#include "host_support.h"
#ifdef BRENFOLD_HOST_LEGACY
#include <dlfcn.h>

#include <cstring>

#include "legacy/demo_legacy.h"
#endif

namespace {

namespace P = Vorn::Property;

// Takes the pointer type from the header's declaration and the symbol name from the same word, so
// a call through the result is type-checked against the header. The library itself is not checked
// against it.
#define LIBRARY_FN(library, fn) host::symbol<decltype(&fn)>(library, #fn)

#ifndef BRENFOLD_HOST_LEGACY
// A property of the builder read through its owner, as "Name = value".
std::string ownerValue(P::Owner* owner, tag_t builder, const char* name) {
  // The owner works on the object and not on its tag, so the tag is resolved first. The value that
  // comes back belongs to this function and goes with the unique_ptr.
  std::unique_ptr<P::Value> value = owner->GetOneProperty(TAG_ask_pointer_of_tag(builder), name);
  if (!value) host::fail(std::string("the owner has no property ") + name, 1);
  std::string text = std::string(name) + " = ";
  // The kind has to be tested before each static_cast, since the cast itself checks nothing.
  // Integers return here, and whatever is neither an integer nor an enum ends the job.
  if (value->GetKind() == P::Kind::Integer) return text + std::to_string(static_cast<P::Integer&>(*value).GetInteger());
  if (value->GetKind() != P::Kind::Enum) host::fail(std::string("the kind of the property ") + name, 1);
  const auto& e = static_cast<P::Enum&>(*value);
  // An enum may have no map, or hold a value that none of its members has. Both cases print the
  // number, such as "LineFont = 9 (no member's value)", so that an odd value still shows up.
  const char* member = e.GetMap() ? e.GetMap()->NameOf(e.GetEnum()) : nullptr;
  return text + (member ? member : std::to_string(e.GetEnum()) + " (no member's value)");
}
#endif

// The test printing of a record, its getters' lines joined on one line:
// "GetX(): name = value" becomes "name = value".
std::string printedRecord(JA_DATUM_CONSTRAINT_s* record) {
  // The text is fetched only after the begin, object and end calls have run in that order. The
  // loop below then cuts it into lines, and a last line without a line break is taken up to the
  // end of the text.
  JAMX_test_print_begin();
  // The print call takes the address of the record pointer, not the record itself.
  JAMX_test_print_object("DatumConstraint", &record, "record");
  JAMX_test_print_end();
  const std::string text = JAMX_test_print_text();
  std::string joined;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    at = end + 1;
    const size_t start = line.find_first_not_of(' ');
    // The indent tells the lines apart: "    name = value", with four spaces or more, is kept and
    // loses its indent, while a shallower or blank line is dropped. A change in the printer's
    // indent would change what is kept.
    if (start == std::string::npos || start < 4) continue;  // the frame and the getters' names
    joined += (joined.empty() ? "" : ", ") + line.substr(start);
  }
  return joined;
}

// The records' journal names and codes, those of one class after its name:
// "A: X 0, Y 0; B: Z 0".
std::string recordsAndCodes() {
  std::string text, last;
  // Only neighbouring records of one class share a heading. Records of classes A, B and A again
  // come out as "A: X 0; B: Z 0; A: Y 0", which keeps the order of the calls readable.
  for (const Vorn::JAM::CallRecord& r : Vorn::JAM::Journal()) {
    if (r.class_name != last) text += (text.empty() ? "" : "; ") + r.class_name + ": ";
    else text += ", ";
    last = r.class_name;
    text += r.journal_name + " " + std::to_string(r.code);
  }
  return text;
}

// Declared ahead because job calls it, while it needs the helpers defined further down.
void builders(void* library, const host::BlockPart& block, const std::string& journalFile);

// The part's feature collection, journaled: its creators are recorded.
Vorn::JAM::Features_FeatureCollection_Interface& features() {
  // The cast gives null both when no interface is registered under the name and when it is of
  // another class, so the one test below covers both. The dereference after it counts on
  // host::fail not returning.
  auto* table = dynamic_cast<Vorn::JAM::Features_FeatureCollection_Interface*>(
      Vorn::JAM::ClassInitializer::GetJournalledInterface("Features.FeatureCollection"));
  if (!table) host::fail("no \"Features.FeatureCollection\" creators", 1);
  return *table;
}

// The part file saved beside the journal.
std::string partFileOf(const std::string& journalFile) { return journalFile + ".prt"; }

void job(void* library, const std::string& journalFile) {
  // The entry points are looked up before the part is made, so a missing one stops the job with
  // nothing built.
  auto setColor = LIBRARY_FN(library, XJA_DATUM_BUILDER_set_color);
  auto setLayer = LIBRARY_FN(library, XJA_DATUM_BUILDER_set_layer);
  auto createConstraint = LIBRARY_FN(library, XJA_DATUM_BUILDER_create_constraint);
  auto setConstraints = LIBRARY_FN(library, XJA_DATUM_BUILDER_set_constraints);
  auto getConstraints = LIBRARY_FN(library, XJA_DATUM_BUILDER_get_constraints);
  auto setType = LIBRARY_FN(library, XJA_DATUM_CONSTRAINT_set_constraint_type);
  auto setGeometry = LIBRARY_FN(library, XJA_DATUM_CONSTRAINT_set_geometry);
  auto setArcLength = LIBRARY_FN(library, XJA_DATUM_CONSTRAINT_set_arc_length);
  auto dispose = LIBRARY_FN(library, XJA_DATUM_CONSTRAINT_dispose);

  const host::BlockPart block = host::blockPart("brenfold automation");
  // Empties the journal so that its first record belongs to this job. saveJournal prints record 0
  // as the job's first call, and whatever was left from earlier calls would otherwise be saved and
  // replayed too.
  JAMX_journal_clear();
  tag_t builder = 0;
  host::check("CreateDatumPlaneBuilder", features().CreateDatumPlaneBuilder(block.part, 0, &builder));
  host::check("XJA_DATUM_BUILDER_set_color", setColor(builder, 7));
  host::check("XJA_DATUM_BUILDER_set_layer", setLayer(builder, 3));
#ifndef BRENFOLD_HOST_LEGACY
  P::Owner* owner = Vorn::JAM::PropertyMapper::OwnerOf("Features.DatumBuilder");
  if (!owner) host::fail("no property owner of \"Features.DatumBuilder\"", 1);
  std::printf("  colour 7 and layer 3 set through the entry points; read through the property owner: %s, %s\n",
              ownerValue(owner, builder, "Color").c_str(), ownerValue(owner, builder, "LineFont").c_str());
#else  // the older frame has no property owners: read through the getters
  // Prints the plain enum number, because this branch has no property map to name the member.
  int color = 0;
  JA_DISPLAYABLE_OBJECT_object_font font{};
  host::check("XJA_DATUM_BUILDER_get_color", LIBRARY_FN(library, XJA_DATUM_BUILDER_get_color)(builder, &color));
  host::check("XJA_DATUM_BUILDER_get_line_font", LIBRARY_FN(library, XJA_DATUM_BUILDER_get_line_font)(builder, &font));
  std::printf("  colour 7 and layer 3 set through the entry points; read through the getters: Color = %d, "
              "LineFont = %d\n", color, static_cast<int>(font));
#endif

  JA_DATUM_CONSTRAINT_s* records[2] = {nullptr, nullptr};
  // The loop variable is a reference to the array's slot, so that the call stores each new record
  // in records and not in a copy.
  for (JA_DATUM_CONSTRAINT_s*& r : records) host::check("XJA_DATUM_BUILDER_create_constraint", createConstraint(builder, &r));
  std::printf("  constraint record defaults: %s\n", printedRecord(records[0]).c_str());
  int n = 0, *faces = nullptr;
  host::check("faces of the block", VX_BODY_ask_faces(block.block, &n, &faces));
  // Goes from the kernel face to its face reference and on to that object's tag, which is what the
  // constraint takes as geometry. A block without faces would give tag 0. The face list is freed
  // only after its first entry has been used.
  const tag_t face = n > 0 ? OM_ask_object_tag(FREF_ask_fref_of_face(faces[0])) : 0;
  VX_MEMORY_free(faces);
  host::check("XJA_DATUM_CONSTRAINT_set_constraint_type", setType(records[0], JA_DATUM_CONSTRAINT_type_distance));
  host::check("XJA_DATUM_CONSTRAINT_set_arc_length", setArcLength(records[0], "25"));
  host::check("XJA_DATUM_CONSTRAINT_set_geometry", setGeometry(records[1], face));
  host::check("XJA_DATUM_BUILDER_set_constraints", setConstraints(builder, 2, records));
  int count = 0;
  JA_DATUM_CONSTRAINT_s** held = nullptr;
  // The builder returns an array of records that this function has to clear up as well: each entry
  // is disposed of and then the array is freed, in that order, since the entries are reached
  // through it.
  host::check("XJA_DATUM_BUILDER_get_constraints", getConstraints(builder, &count, &held));
  std::printf("  two records handed to SetConstraints, the first a distance of \"25\": %d constraints\n", count);

  // Done with the records (the program's to dispose of) and the builder.
  for (JA_DATUM_CONSTRAINT_s* r : records) dispose(r);
  for (int i = 0; i < count; ++i) dispose(held[i]);
  SM_free(held);
  OM_delete_object(TAG_ask_pointer_of_tag(builder));
  // Adds its calls to the same journal and saves it part of the way through, so the saved journal
  // holds the constraint calls above as well. The journal may be cleared only once this has
  // returned.
  builders(library, block, journalFile);
  JAMX_journal_clear();
}

// Saves the journal and the part beside it, and prints the journal's size
// and its first record on one line.
void saveJournal(const host::BlockPart& block, const std::string& journalFile) {
  // The text comes as an allocated copy, so it is moved into a string and freed at once, before
  // the steps below that can fail.
  char* first = JAMX_journal_record_text(0);
  if (!first) host::fail("the journal's first record", 1);
  std::string firstText = first;
  SM_free(first);
  // Puts the record on one line: each inner line break becomes "; " and a final one is left for
  // the next step to drop, so "A\nB\n" ends as "A; B". The search resumes one place on, because
  // the replacement is longer than what it replaces.
  for (size_t at = firstText.find('\n'); at != std::string::npos && at + 1 < firstText.size();
       at = firstText.find('\n', at + 1))
    firstText.replace(at, 1, "; ");
  if (!firstText.empty() && firstText.back() == '\n') firstText.pop_back();
  const int recorded = JAMX_journal_count();
  host::check("saving the journal to " + journalFile, JAMX_journal_save(journalFile.c_str()));
  // The journal names objects of this part, so the whole file that holds the part is written next
  // to it. With a journal called a.journal.txt the part goes to a.journal.txt.prt, the name
  // readBack works out in the same way.
  OM_file_t* file = OM_ask_file_of_object(TAG_ask_pointer_of_tag(block.part));
  host::check("writing " + partFileOf(journalFile), OM_write_file(file, partFileOf(journalFile).c_str()));
  std::printf("  journal: %d records, saved with the part; the first: %s\n", recorded, firstText.c_str());
}


// The top face of the job's block, as a face reference.
tag_t topFace(int block) {
  // Finds the face by its direction and not by its place in the list, so the kernel's face order
  // does not matter. It suits bodies with planar faces only, since each face looked at is asked
  // for its plane.
  int n = 0, *faces = nullptr;
  host::check("faces of the block", VX_BODY_ask_faces(block, &n, &faces));
  tag_t top = 0;
  for (int i = 0; i < n && top == 0; ++i) {
    int surf = 0;
    logical same = true;
    VX_PLANE_sf_s plane{};
    host::check("the plane of a face", VX_FACE_ask_oriented_surf(faces[i], &surf, &same));
    host::check("the plane of a face", VX_PLANE_ask(surf, &plane));
    // The surface's axis is turned round when the face runs against its surface: an axis z of -1
    // with same false gives +1. On an upright block the result is 1, 0 or -1, so a limit of 0.5
    // picks out the top face alone.
    if ((same ? 1 : -1) * plane.basis_set.axis.z > 0.5) top = OM_ask_object_tag(FREF_ask_fref_of_face(faces[i]));
  }
  VX_MEMORY_free(faces);
  if (top == 0) host::fail("the top face of the block", 1);
  return top;
}

// Expects count points stored one after another as x, y, z, so four corners take 12 numbers. A
// count of 0 gives an empty text.
std::string corners(const double* c, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += (i ? ", " : "") + host::vec(c + 3 * i);
  return text;
}

// A solid entity of the block's face or edge whose box is flat at the two
// values in the two axes (axis b < 0: a face, flat in axis a only).
tag_t blockEntity(int block, int a, double va, int b, double vb) {
  // A negative b switches the search from edges to faces, and vb is then ignored. One flat axis is
  // enough to pick a face of the block; an edge needs two.
  int n = 0, *topols = nullptr;
  host::check("the block's faces and edges", b < 0 ? VX_BODY_ask_faces(block, &n, &topols)
                                                    : VX_BODY_ask_edges(block, &n, &topols));
  int found = 0;
  // The box holds the three lowest coordinates and then the three highest, so axis and axis + 3
  // are the two ends along one axis. Both must equal v: the top face has 40 mm at both ends in z,
  // while a side face runs from 0 to 40 and fails.
  const auto flat = [](const VX_BOX_s& box, int axis, double v) {
    return std::fabs(box.coord[axis] - v) < 1e-9 && std::fabs(box.coord[axis + 3] - v) < 1e-9;
  };
  for (int i = 0; i < n && !found; ++i) {
    VX_BOX_s box{};
    // The arguments are in millimetres and the box is in kernel units, hence the factor. It is
    // taken from pxsfac, so the part's unit factors must be set before this runs. An entity whose
    // box cannot be found is passed over.
    if (VX_TOPOL_find_box(topols[i], &box) == 0 && flat(box, a, va * pxsfac[0]) &&
        (b < 0 || flat(box, b, vb * pxsfac[0])))
      found = topols[i];
  }
  VX_MEMORY_free(topols);
  if (!found) host::fail("a face or edge of the block", 1);
  tag_t e = 0;
  host::check("a solid entity of the block", ES_create_solid_entity(CONTEXT_ask_work_part(), static_cast<tag_t>(found),
                                                                    b < 0 ? RM_solid_face : RM_solid_edge, &e));
  return e;
}

// Looks the number up in the enum registered under this name, so the text printed is the member's
// own name. A number without a member gives a fixed text and not a null pointer, which printf
// could not print.
const char* measureType(int type) {
  const char* name = Vorn::JAM::EnumMemberName(JAM_lookup_or_create_enum("GenericMeasure.Type", 4), type);
  return name ? name : "(no such type)";
}

// Measurements of the block through the measure manager's entry points,
// journaled with the offset plane.
void measures(void* library, const host::BlockPart& block) {
  // Both initialisers run before the first measurement is made. They are fetched by name as
  // functions without arguments, and their results are not looked at.
  for (const char* init : {"MEASURE_feature_init_method", "MEASURE_distance_feature_init_method"})
    host::symbol<int (*)()>(library, init)();
  auto newDistance = LIBRARY_FN(library, X0JA_MEASURE_MANAGER_new_distance);
  auto newLength = LIBRARY_FN(library, XJA_MEASURE_MANAGER_new_length);
  auto newMass = LIBRARY_FN(library, X35JA_MEASURE_MANAGER_new_mass_properties);
  auto newAngle = LIBRARY_FN(library, X23JA_MEASURE_MANAGER_new_angle);
  auto typeOf = LIBRARY_FN(library, XJA_GENERIC_MEASURE_get_measurement_type);
  auto value = LIBRARY_FN(library, XJA_SINGLE_MEASURE_get_value);
  auto volume = LIBRARY_FN(library, XJA_MEASURE_BODIES_get_volume);
  auto area = LIBRARY_FN(library, XJA_MEASURE_BODIES_get_area);
  auto centroid = LIBRARY_FN(library, XJA_MEASURE_BODIES_get_centroid);
  auto unit = LIBRARY_FN(library, XJA_MEASURE_BODIES_get_information_unit);
  auto createFeature = LIBRARY_FN(library, XJA_MEASURE_DISTANCE_create_feature);
  auto dispose = LIBRARY_FN(library, XJA_GENERIC_MEASURE_dispose);
  const tag_t part = block.part, top = blockEntity(block.block, 2, 40, -1, 0),
              bottom = blockEntity(block.block, 2, 0, -1, 0);
  // The slots are fixed: records 0 and 1 are the two distances, 2 the length, 3 the mass
  // properties and 4 the angle. The values array skips the mass properties, so the angle is
  // values[3].
  DLOG__ja_data_t* records[5] = {};
  JA_GENERIC_MEASURE_type types[2] = {};
  double values[4] = {}, mass[2] = {}, c[3] = {};
  for (int i = 0; i < 2; ++i) {
    host::check("NewDistance", newDistance(part, 0, i ? JA_MEASURE_MANAGER_Maximum : JA_MEASURE_MANAGER_Minimum, top,
                                           bottom, &records[i]));
    // The second call runs only if the first returned 0. Joining them with || also means
    // host::check sees just 0 or 1 and not the entry point's own code. The same pattern is used
    // for the checks below.
    host::check("MeasurementType and Value", typeOf(records[i], &types[i]) || value(records[i], &values[i]));
  }
  std::printf("  NewDistance of the top and bottom faces: %s, Value %g; with Maximum: %s, Value %g\n",
              measureType(types[0]), values[0], measureType(types[1]), values[1]);
  // The first edge is the one flat at y = 0 and z = 40, which is 100 mm long; the second is flat
  // at x = 100 and z = 40 and is 60 mm long, 160 mm together. The face is not a curve, and
  // n_objects shows how many of the three the record kept.
  const tag_t objects[3] = {blockEntity(block.block, 1, 0, 2, 40), blockEntity(block.block, 0, 100, 2, 40), top};
  host::check("NewLength", newLength(part, 0, 3, objects, &records[2]) || value(records[2], &values[2]));
  std::printf("  NewLength of the top front and top right edges and the top face: %d objects kept, Value %g\n",
              records[2]->n_objects, values[2]);
  const tag_t units[5] = {};
  JA_MEASURE_BODIES_analysis_unit u{};
  host::check("NewMassProperties", newMass(part, 5, units, 0.99, 1, &block.body, &records[3]));
  // For a 100 x 60 x 40 block with a corner at the origin the volume is 240000, the area 2 * (6000
  // + 4000 + 2400) = 24800 and the centroid (50, 30, 20), which is what the printed line can be
  // compared with.
  host::check("the mass properties", volume(records[3], &mass[0]) || area(records[3], &mass[1]) ||
                                         centroid(records[3], c) || unit(records[3], &u));
  std::printf("  NewMassProperties of the block: volume %g mm^3, area %g mm^2, centroid %s, unit %s\n", mass[0],
              mass[1], host::vec(c).c_str(),
              Vorn::JAM::EnumMemberName(JAM_lookup_or_create_enum("MeasureBodies.AnalysisUnit", 4), u));
  tag_t points[3] = {};
  // The first point is the corner, the second lies along x and the third along y, so the angle
  // between the two arms is 90 degrees.
  const double corner[3][3] = {{0, 0, 0}, {100, 0, 0}, {0, 60, 0}};
  for (int i = 0; i < 3; ++i) host::check("a corner point", ES_create_point_in_part(part, corner[i], &points[i]));
  host::check("NewAngle", newAngle(part, 0, points[0], points[1], points[2], true, &records[4]) ||
                              value(records[4], &values[3]));
  tag_t feature = 0;
  // Made from the first distance record, so it has to come before that record is disposed of. A
  // feature tag of 0 is printed as "no feature" and does not fail the job.
  host::check("CreateFeature", createFeature(records[0], &feature));
  std::printf("  three-point angle at the origin corner: %g degrees; CreateFeature of the distance record: %s\n",
              values[3], feature ? "a feature" : "no feature");
  // The records go last, since the object count and the feature above are still taken from them.
  for (DLOG__ja_data_t* r : records) host::check("Dispose", dispose(r));
}

// A global shaping builder's target and tolerances, set and read back
// through the entry points.
void globalShaping(void* library, tag_t shaping, tag_t topFref) {
  auto initData = LIBRARY_FN(library, XJA_OVERCROWN_BUILDER_init_data);
  auto setFaces = LIBRARY_FN(library, XJA_OVERCROWN_BUILDER_set_target_faces);
  auto getFaces = LIBRARY_FN(library, XJA_OVERCROWN_BUILDER_get_target_faces);
  auto setDistance = LIBRARY_FN(library, XJA_OVERCROWN_BUILDER_set_distance_tolerance);
  auto setAngle = LIBRARY_FN(library, XJA_OVERCROWN_BUILDER_set_angular_tolerance);
  auto getDistance = LIBRARY_FN(library, XJA_OVERCROWN_BUILDER_get_distance_tolerance);
  auto getAngle = LIBRARY_FN(library, XJA_OVERCROWN_BUILDER_get_angular_tolerance);
  // The caller passes a face reference, but the builder's target list takes the entity behind it,
  // so the tag is resolved to the object and then to its entity. The same tag is compared with the
  // face read back below.
  const tag_t top = ASSO_ask_wb_eid_of_fref(static_cast<Vorn::FACE_REFERENCE*>(TAG_ask_pointer_of_tag(topFref)));
  // Initialisation comes first and the settings follow. The chain stops at the first call that
  // returns nonzero, so a later setting is not tried after a failure.
  host::check("the global shaping settings", initData(shaping) || setFaces(shaping, 1, &top) ||
                                                 setDistance(shaping, 0.01) || setAngle(shaping, 0.5));
  int count = 0;
  tag_t* faces = nullptr;
  double distance = 0, angle = 0;
  host::check("the global shaping read-back",
              getFaces(shaping, &count, &faces) || getDistance(shaping, &distance) || getAngle(shaping, &angle));
  // The count is tested before faces[0] is read, so an empty list prints "no" without touching the
  // array. The array itself is this function's to free.
  std::printf("  global shaping builder: %d target face%s (the top face: %s), tolerances %g and %g read back\n",
              count, count == 1 ? "" : "s", count == 1 && faces[0] == top ? "yes" : "no", distance, angle);
  SM_free(faces);
}

// The datum collection and the builders the automation layer owns, on the
// job's block (top face z = 40).
void builders(void* library, const host::BlockPart& block, const std::string& journalFile) {
  auto setFaceAndOffset = LIBRARY_FN(library, XJA_DPLANE_BUILDER_set_face_and_offset);
  auto setCorners = LIBRARY_FN(library, XJA_DPLANE_BUILDER_set_corner_points);
  auto updateFeature = LIBRARY_FN(library, XJA_DPLANE_BUILDER_update_feature);
  auto getDatum = LIBRARY_FN(library, XJA_DPLANE_BUILDER_get_datum);
  auto fixedAxis = LIBRARY_FN(library, XJA_DATUM_COLLECTION_create_fixed_datum_axis);
  auto enumerate = LIBRARY_FN(library, XJA_DatumCollection_enumerate);
#ifndef BRENFOLD_HOST_LEGACY
  auto resizeCorners = LIBRARY_FN(library, XJA_RESIZE_PLANE_BUILDER_set_corner_points);
  auto resizePlane = LIBRARY_FN(library, XJA_RESIZE_PLANE_BUILDER_get_plane);
  auto wrapAngleTolerance = LIBRARY_FN(library, XJA_WRAP_BUILDER_get_angle_tolerance);
  auto wrapDistanceTolerance = LIBRARY_FN(library, XJA_WRAP_BUILDER_get_distance_tolerance);
  auto dupinFlatness = LIBRARY_FN(library, XJA_DUPIN_BUILDER_get_FlatnessTolerance);
  auto wrapCutLineAngle = LIBRARY_FN(library, XJA_WRAP_BUILDER_get_cut_line_angle);
#endif
  auto sketchCsys = LIBRARY_FN(library, XJA_SKETCH_IN_PLACE_BUILDER_get_create_intermediate_datum_csys);
  auto sketchOrigin = LIBRARY_FN(library, XJA_SKETCH_IN_PLACE_BUILDER_get_make_origin_associative);
  auto sketchOption = LIBRARY_FN(library, XJA_SKETCH_IN_PLACE_BUILDER_get_plane_option);
#ifndef BRENFOLD_HOST_LEGACY
  using ResizeCreate = Vorn::ModlDatumJA::ResizePlaneBuilder* (*)(Vorn::CM_part*, Vorn::FEATURE_RECORD*);
  using WrapCreate = Vorn::ModlFeatureJA::WrapBuilder* (*)(Vorn::CM_part*, Vorn::FEATURE_RECORD*);
  using DupinCreate = Vorn::ModlAO::DupinBuilder* (*)(Vorn::PART_part*);
#endif
  using SketchCreate = Vorn::SketchJA::SketchInPlaceBuilder* (*)(Vorn::PART_part*, Vorn::SKETCH_new_sketch*);
  using OvercrownCreate = Vorn::OVERCROWN_BLDR* (*)(Vorn::CM_part*);
  // The factories below want the part as a pointer of this class, while the job holds only its
  // tag.
  auto* cm = reinterpret_cast<Vorn::CM_part*>(TAG_ask_pointer_of_tag(block.part));

  tag_t builder = 0, feature = 0, plane = 0;
  host::check("CreateDatumPlaneBuilder", features().CreateDatumPlaneBuilder(block.part, 0, &builder));
  // The offset is given twice, as a number and as the text of its expression, and the two must
  // agree. From the top face at z = 40 the plane comes out at z = 50.
  host::check("SetFaceAndOffset", setFaceAndOffset(builder, topFace(block.block), 10, "10"));
  host::check("UpdateFeature", updateFeature(builder, &feature));
  host::check("GetDatum", getDatum(builder, &plane));
  // The builder's plane now shows the solved datum: the corners are sized in
  // it, and the feature updated again.
  const double c[12] = {0, 0, 50, 100, 0, 50, 100, 60, 50, 0, 60, 50};
  // Four corners of three numbers each, so c + 3 is the second corner. Their z is 50, the 40 of
  // the top face plus the offset of 10, which puts them in the plane just solved.
  host::check("SetCornerPoints", setCorners(builder, c, c + 3, c + 6, c + 9));
  host::check("UpdateFeature", updateFeature(builder, &feature));
  // Asked for again after the second update, so that plane is the current datum. It is also the
  // last "GetDatum" record in the saved journal, the one lastDatum looks for when the journal has
  // been replayed.
  host::check("GetDatum", getDatum(builder, &plane));
  double point[3], ends[12];
  host::check("the plane's point", DPLANE_ask_point(plane, point));
  host::check("the plane's corners", DPLANE_ask_end_points(plane, ends, ends + 3, ends + 6, ends + 9));
  std::printf("  SetFaceAndOffset 10 from the top face and UpdateFeature: plane point %s\n", host::vec(point).c_str());
  std::printf("  corner points set and read back: %s\n", corners(ends, 4).c_str());
  // The measurements have to come before the save, because readBack prints the values their replay
  // gives. What follows the save, from the fixed axis to the sketch and shaping builders, is in
  // neither the saved journal nor the saved part.
  measures(library, block);
  saveJournal(block, journalFile);
  const double start[3] = {0, 0, 0}, end[3] = {0, 0, 40};
  tag_t axis = 0;
  host::check("CreateFixedDatumAxis", fixedAxis(block.part, start, end, &axis));
  double a[6];
  host::check("the axis's ends", DAXIS_ask_end_points(axis, a, a + 3));
  std::printf("  fixed datum axis: %s\n", corners(a, 2).c_str());
  int planes = 0, axes = 0, state[4] = {};
  tag_t tag = 0;
  // The tag and the state array carry the position from one call to the next, so both start at
  // zero and must not be touched in between. A returned tag of 0 marks the end and is not counted;
  // any datum that is not a plane is counted as an axis.
  do {
    host::check("the datum enumeration", enumerate(block.part, &tag, state));
    if (tag != 0) (DPLANE_is_dplane(tag) ? planes : axes)++;
  } while (tag != 0);
  std::printf("  datums enumerated: %d planes, then %d axes\n", planes, axes);

#ifndef BRENFOLD_HOST_LEGACY
  // The factories are C++ functions, so they are looked up by their mangled names. The pointer
  // types declared above must match those names by hand, since the compiler cannot compare them.
  auto* resize = host::symbol<ResizeCreate>(
      library, "_ZN4Vorn11ModlDatumJA25ResizePlaneBuilderFactory6CreateEPNS_7CM_partEPNS_14FEATURE_RECORDE")(cm, nullptr);
  // The plane is chosen by setting the value of the selection object that the builder hands out.
  // This has to happen before the corners are set and the builder is committed.
  Vorn::OM::Object* selection = nullptr;
  host::check("the resize builder's plane", resizePlane(resize, &selection));
  static_cast<Vorn::SELECT_OBJECT*>(selection)->SetValue(plane);
  // These corners lie 10 mm outside the earlier ones on every side, so the plane grows from 100 x
  // 60 to 120 x 80 and stays at z = 50. Reading the same datum after the commit shows whether it
  // was changed in place.
  const double r[12] = {-10, -10, 50, 110, -10, 50, 110, 70, 50, -10, 70, 50};
  host::check("the resize corners", resizeCorners(resize, 4, r));
  Vorn::FEATURE_RECORD* resized = nullptr;
  host::check("the resize commit", static_cast<Vorn::JAX_FEAT_BUILDER*>(resize)->commit(&resized));
  host::check("the plane's corners", DPLANE_ask_end_points(plane, ends, ends + 3, ends + 6, ends + 9));
  std::printf("  resize plane builder committed: end points %s\n", corners(ends, 4).c_str());

  auto* wrap = host::symbol<WrapCreate>(
      library, "_ZN4Vorn13ModlFeatureJA18WrapBuilderFactory6CreateEPNS_7CM_partEPNS_14FEATURE_RECORDE")(cm, nullptr);
  // The builder comes straight from its factory, and the initialisation registered under the class
  // name is run on it before any default is read.
  JAMX_run_initialisation("Features.WrapBuilder", OM_ask_object_tag(wrap), true);
  double angleTolerance = 0, distanceTolerance = 0;
  Vorn::EXP_expression* cutLineAngle = nullptr;
  // The cut line angle is held as an expression and has to be evaluated when it is printed, unlike
  // the two tolerances, which come back as plain numbers.
  host::check("the wrap cut line angle", wrapCutLineAngle(wrap, &cutLineAngle));
  host::check("the wrap angle tolerance", wrapAngleTolerance(wrap, &angleTolerance));
  host::check("the wrap distance tolerance", wrapDistanceTolerance(wrap, &distanceTolerance));
  // Nothing has been selected in the builder, so the validation code is part of the output: it is
  // printed as it comes and not treated as a failed step.
  std::printf("  wrap builder defaults: angle tolerance %g, cut line angle %g, distance tolerance %g; empty: code %d\n",
              angleTolerance, EXP_ask_value_of_exp(cutLineAngle), distanceTolerance,
              static_cast<Vorn::JAX_FEAT_BUILDER*>(wrap)->validate_nothrow());
  auto* dupin = host::symbol<DupinCreate>(library, "_ZN4Vorn6ModlAO19DupinBuilderFactory6CreateEPNS_9PART_partE")(
      CONTEXT_ask_work_part_p());
  // The initialisation follows the factory here too, so that the flatness tolerance is read from a
  // set-up builder.
  JAMX_run_initialisation("GeometricAnalysis.DupinBuilder", OM_ask_object_tag(dupin), true);
  double flatness = 0;
  host::check("the Dupin flatness tolerance", dupinFlatness(dupin, &flatness));
  std::printf("  Dupin builder defaults: flatness tolerance %g\n", flatness);
#endif
  auto* inPlace = host::symbol<SketchCreate>(
      library, "_ZN4Vorn8SketchJA27SketchInPlaceBuilderFactory6CreateEPNS_9PART_partEPNS_17SKETCH_new_sketchE")(
      CONTEXT_ask_work_part_p(), nullptr);
  JAMX_run_initialisation("SketchInPlaceBuilder", OM_ask_object_tag(inPlace), false);
  logical csys = false, associative = false;
  // Starts at a valid member, which the getter overwrites. The names below are indexed by the
  // enum's number, so their order has to follow the enum, and the range test keeps any other
  // number from reading past the four.
  JA_SKETCH_plane_option option = JA_SKETCH_plane_option_new_csys;
  host::check("the in-place sketch builder's defaults",
              sketchCsys(inPlace, &csys) || sketchOrigin(inPlace, &associative) || sketchOption(inPlace, &option));
  const char* const options[] = {"Inferred", "ExistingPlane", "NewPlane", "NewCsys"};
  std::printf("  in-place sketch builder defaults: CreateIntermediateDatumCsys %s, MakeOriginAssociative %s, "
              "PlaneOption %s\n", csys ? "true" : "false", associative ? "true" : "false",
              option >= 0 && option < 4 ? options[option] : "(out of range)");
  auto* shaping = host::symbol<OvercrownCreate>(library, "_ZN4Vorn21OVERCROWN_BLDRFactory6objectEPNS_7CM_partE")(cm);
  globalShaping(library, OM_ask_object_tag(shaping), topFace(block.block));
#ifndef BRENFOLD_HOST_LEGACY
  // The three builders have different classes, so each is cast to the common base to go through
  // one loop.
  for (Vorn::OM::Object* o : {static_cast<Vorn::OM::Object*>(resize), static_cast<Vorn::OM::Object*>(wrap),
                              static_cast<Vorn::OM::Object*>(dupin)})
    OM_delete_object(o);
#endif
  // The datum plane builder is known by its tag alone and is turned back into an object here. It
  // is deleted at the very end, after the plane it made has been read and resized.
  for (Vorn::OM::Object* o : {static_cast<Vorn::OM::Object*>(inPlace), static_cast<Vorn::OM::Object*>(shaping),
                              TAG_ask_pointer_of_tag(builder)})
    OM_delete_object(o);
}

// The datum of the last "GetDatum" record the journal held when it was read.
tag_t lastDatum(int records) {
  const auto& journal = Vorn::JAM::Journal();
  // Walks back from the last record, so the newest match wins; with 0 records the loop does not
  // run. The datum is the last argument of the call, and its number is a journal reference that
  // has to be turned into the object it now stands for. Without a match the result is 0.
  for (int i = records; i-- > 0;)
    if (journal[i].journal_name == "GetDatum" && !journal[i].arguments.empty() &&
        !journal[i].arguments.back().ints.empty())
      return static_cast<tag_t>(Vorn::JAM::JournalObjectValue(static_cast<int>(journal[i].arguments.back().ints[0])));
  return 0;
}

// Puts the process into the state the journal expects before it replays anything: the part is
// read, made the work part, its unit factors are set and its file is made current. Only then is
// the journal loaded.
void readBack(const std::string& journalFile) {
  const std::string partFile = partFileOf(journalFile);
  OM_file_t* file = nullptr;
  host::check("reading " + partFile, OM_read_file(partFile.c_str(), &file));
  // The part file has served its purpose once it has been read, so it is removed here and is gone
  // even if a later step fails.
  std::remove(partFile.c_str());
  tag_t part = 0;
  // A file holds many objects, so the part is recognised by its class, subclasses included.
  for (OM_object_t* o : Vorn::OM::FileObjects(file))
    if (OM_is_subclass(OM_ask_object_class(o), host::classId("Vorn::PART_part"))) part = OM_ask_object_tag(o);
  if (!part) host::fail("the part of " + partFile, 1);
  host::check("making the part read back the work part", CONTEXT_set_work_part(part));
  // The units are asked of the part that was read, so the factors follow what the file says and
  // not a fixed choice of millimetres.
  host::check("part unit factors", pxsfac_set_part_units(PART_ask_units(part)));
  OM_set_current_file(file);
  host::check("loading the journal " + journalFile, JAMX_journal_load(journalFile.c_str()));
  // Taken before the replay, because the replay adds its own records after the loaded ones. Below,
  // records under this count are the saved calls and those from it on are the repeated ones.
  const int count = JAMX_journal_count();
  std::printf("journal read back: %d records, their calls and codes:\n  %s\n", count, recordsAndCodes().c_str());
  int stopped = -1;
  // The stop index starts at -1 and is printed only if the replay has set it. A nonzero code is
  // printed too and does not end the job; the plane and the measurements are then left out.
  const int code = JAMX_journal_replay(0, -1, true, &stopped);
  std::printf("  replayed on the part read back: code %d", code);
  if (stopped >= 0) std::printf(" at record %d", stopped);
  const tag_t plane = code == 0 ? lastDatum(count) : 0;
  double point[3];
  if (plane != 0 && DPLANE_ask_point(plane, point) == 0) std::printf("; the offset plane's point %s", host::vec(point).c_str());
  std::printf("\n  replayed measurements:");
  const auto& journal = Vorn::JAM::Journal();
  // Starts at the first record the replay added, so the values printed are newly measured ones. A
  // getter's result is in its last argument, and records without numbers there are passed over.
  for (size_t i = static_cast<size_t>(count); code == 0 && i < journal.size(); ++i) {
    const auto& r = journal[i];
    if ((r.journal_name == "Value" || r.journal_name == "Volume" || r.journal_name == "Area") &&
        !r.arguments.empty() && !r.arguments.back().doubles.empty())
      std::printf(" %s %g", r.journal_name.c_str(), r.arguments.back().doubles[0]);
  }
  std::printf("\n");
  // The journal is cleared only now, because the loop above reads it through a reference. The
  // geometry of the file read back and then the journal file itself go after that.
  JAMX_journal_clear();
  host::dropKernelGeometry(file);
  host::removeOwnReadBackFile(journalFile);
}

}  // namespace

int runDemoAutomation(void* library, const std::string& journalFile) {
  // Printed ahead of the job, so that the heading is there even when the first step fails.
  std::printf("automation calls, on a datum plane builder of a 100 x 60 x 40 mm block in a part of its own:\n");
  return host::runJob("automation", [&] { job(library, journalFile); });
}

int runReadBackAutomation(const std::string& journalFile) {
#ifndef BRENFOLD_HOST_LEGACY
  return host::runJob("automation read-back", [&] { readBack(journalFile); });
#else  // then the older build's own journal, through the library this process loaded
  // The second read-back runs only if the first one succeeded; any failure of the first is
  // returned as 1.
  if (host::runJob("automation read-back", [&] { readBack(journalFile); }) != 0) return 1;
  // RTLD_NOLOAD gives a handle only if the library is already loaded and never loads it, so a null
  // here means the process does not have it. The handle still counts as one more reference, which
  // the dlclose below gives back.
  void* library = dlopen("libbrenfold.so", RTLD_NOW | RTLD_NOLOAD);
  if (!library) return 1;
  // Cuts the 12 characters of ".journal.txt" off the name, so a.journal.txt becomes a. The cut
  // goes by length alone, so callers must pass a name with that ending.
  const int code = runReadBackLegacy(library, journalFile.substr(0, journalFile.size() - std::strlen(".journal.txt")));
  dlclose(library);
  return code;
#endif
}
