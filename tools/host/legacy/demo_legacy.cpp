// The older build's own job, in a millimetre block part: the top face's
// rectangle offset outward by 5 mm with the rough planar offset (four lines
// at version 2000, one joined curve at 1900), a sketch-on-path builder at
// 50 percent of the top front edge, and an offset-curve-on-face builder on
// the top face with one section offset 5 mm, made and set through journaled
// calls; the journal and the part are saved for the read-back process,
// which replays the journal on the part it reads.

#include "legacy/demo_legacy.h"

#include "host_support.h"

#include <cstdio>
#include <string>
#include <vector>

#include "docshape/section.h"
#include "document/es.h"
#include "document/exp.h"
#include "document/part.h"
#include "document/uicomp_list.h"
#include "featurebase/feature_record.h"
#include "featurebase/references.h"
#include "foundry/memory.h"
#include "legacy/aocs/aocs_builder.h"
#include "legacy/aocs/aocs_creator.h"
#include "legacy/aocs/aocs_offset_list.h"
#include "scribe/jam.h"
#include "scribe/jam_journal.h"
#include "scribe/jam_record.h"
#include "legacy/sketch_on_path/sop_builder.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "shapes/dplane.h"
#include "vxengine/vx_platform.h"

namespace {

using host::check;

// Measures between the curve's own limits, which evcrvp has to deliver before the length is asked.
// The record is released before check can throw.
double lengthOf(tag_t curve) {
  OZ_CURVE_struct_s* record = evcrvu(curve);
  if (!record) host::fail("reading an offset curve", 1);
  double limits[2], length = 0.0;
  const int read = evcrvp(record, limits) || ev_crv_length(record, limits, &length);
  evcrvf(record);
  check("measuring an offset curve", read);
  return length;
}

using SetTag = int (*)(tag_t, tag_t);
using SetDouble = int (*)(tag_t, double);
using GetTag = int (*)(tag_t, tag_t*);
using GetDouble = int (*)(tag_t, double*);
using Creator = decltype(&JA_FEATURE_COLLECTION_create_aocs_builder);
using Append = decltype(&JA_EXPRESSION_SECTION_SET_LIST_append);

// Both processes derive the part's name from the journal's, so the two files stay a pair: "a.txt"
// goes with "a.txt.prt".
std::string partFileOf(const std::string& journalFile) { return journalFile + ".prt"; }

// The object of a tag when it is of the class (by name: the host links no
// library symbol), else null.
template <class T>
T* objectOf(tag_t tag, const char* className) {
  // Tag 0 gives null without a lookup.
  OM_object_t* o = tag ? TAG_ask_pointer_of_tag(tag) : nullptr;
  // The cast itself is unchecked and rests on the class test before it. Nothing ties T to
  // className, so a caller must name the same class in both.
  return o && OM_is_subclass(OM_ask_object_class(o), host::classId(className)) ? static_cast<T*>(o) : nullptr;
}

void job(void* library, const std::string& journalFile) {
  // Taken before the job makes any geometry, as the base for the count at its end.
  const int kernelAtStart = VXP_entity_count();
  const host::BlockPart b = host::blockPart("brenfold older build");
  // The fifth point repeats the first, so that c[i + 1] closes the rectangle at i = 3.
  const double c[5][3] = {{0, 0, 40}, {100, 0, 40}, {100, 60, 40}, {0, 60, 40}, {0, 0, 40}};
  std::vector<tag_t> top;
  for (int i = 0; i < 4; ++i) {
    const double ends[6] = {c[i][0], c[i][1], c[i][2], c[i + 1][0], c[i + 1][1], c[i + 1][2]};
    tag_t line = 0;
    check("a line of the top rectangle", ES_create_line_in_part(b.part, ends, &line));
    // The order matters later: top[0] runs from (0, 0, 40) to (100, 0, 40) and is the front edge
    // that the older offset and the sketch path use.
    top.push_back(line);
  }

  using Rough = int (*)(int, unsigned int*, double*, double*, double*, double, int, int, int, double*, int, int*,
                        unsigned int**);
  // The type is written out by hand and dlsym compares no signatures, so Rough must agree with the
  // library's function argument by argument.
  auto rough = host::symbol<Rough>(library, "OFFCRV_toolpath_2d");
  for (int version : {2000, 1900}) {
    // The start and tangent belong to the first line of the rectangle, which leaves (0, 0, 40)
    // along +X. The arrays are set anew for each version because they are passed as pointers to
    // non-const data.
    double start[3] = {0, 0, 40}, tangent[3] = {1, 0, 0}, normal[3] = {0, 0, 1}, tols[2] = {0.0254, 0.5};
    int count = 0;
    unsigned int* curves = nullptr;
    check("the rough offset", rough(4, top.data(), start, tangent, normal, 5.0, -1, 0, 1, tols, version, &count,
                                    &curves));
    std::string lengths;
    for (int i = 0; i < count; ++i) {
      char text[32];
      // Each curve is measured before it is logged for deletion. The separator is left out before
      // the first length only.
      std::snprintf(text, sizeof text, "%s%.6g", i ? ", " : "", lengthOf(curves[i]));
      lengths += text;
      // The offset's curves are the caller's.
      UPDATE_log_entity_to_delete(curves[i]);
    }
    // Frees the array alone. The curves in it are logged one by one above and go with the deletion
    // near the end of the job.
    SM_free(curves);
    std::printf("rough offset of the top rectangle by 5, version %d: %d curve%s, lengths %s\n", version, count,
                count == 1 ? "" : "s", lengths.c_str());
  }

  // The older planar offset of the top front edge, one line moved along
  // normal x direction.
  {
    Vorn::FEATURE_RECORD* record = nullptr;
    const int parms_class = host::classId("Vorn::OFFCRV_feature_parms");
    check("an offset curve record", CM_create_frec(parms_class, &record));
    OM_object_t* parms = FREC_ask_parms(record);
    // The parameters are set by attribute name, so a name the class does not have fails the job
    // with that name in the message.
    OM_set_int(parms, host::attribute(parms_class, "version_mask"), 2 | 16);
    OM_set_int(parms, host::attribute(parms_class, "side_direction"), 1);
    OM_set_int(parms, host::attribute(parms_class, "trim_method"), 1);
    using Older = int (*)(OM_object_t*, int, int, int, unsigned int*, OZ_CURVE_struct_s*, int, double*, double, double,
                          void*, bool, bool, unsigned int*, int*, unsigned int*, unsigned int*, int, double*, int*,
                          unsigned int*);
    auto older = host::symbol<Older>(library, "OFFCRV_2d_old");
    int sense = 1, count = 0;
    unsigned int made[4] = {}, first[4] = {}, second[4] = {};
    // Z cross the edge's direction X is +Y, so a move of 5 along it would take the edge from y = 0
    // to y = 5.
    double normal[3] = {0, 0, 1}, tols[2] = {0.0254, 0.5};
    check("the older planar offset", older(parms, 2000, 0, 1, &top[0], nullptr, 4, normal, 5.0, 0.0, nullptr, false,
                                           false, &top[0], &sense, first, second, 0, tols, &count, made));
    double ends[6] = {0, 0, 0, 0, 0, 0};
    // The count is tested first, so made[0] is asked for its ends only when the call gave exactly
    // one line. The second point starts at ends + 3.
    if (count != 1 || ES_ask_coordinates_of_line(made[0], ends) != 0) host::fail("the older planar offset's line", 1);
    std::printf("older planar offset of the top front edge by 5: from %s to %s\n", host::vec(ends).c_str(),
                host::vec(ends + 3).c_str());
    CM_delete_frec(record);
  }

  // The builders through their virtual tables; their factories by name.
  using SopFactory = Vorn::SOP_BUILDER* (*)(unsigned int);
  // This is the mangled name of Vorn::SOP_BUILDERFactory::sop_data(unsigned int). Such a name does
  // not hold the return type, so SopFactory has to state it correctly.
  auto sop = host::symbol<SopFactory>(library, "_ZN4Vorn18SOP_BUILDERFactory8sop_dataEj");
  Vorn::SOP_BUILDER* placement = sop(0);
  Vorn::SC_section* edge = Vorn::SC_sectionFactory::object(b.part, 0.01, 0.0095, 0.5);
  check("the top front edge as a path", SC_section_add_input(edge, top[0]));
  placement->set_path(edge);
  placement->set_value_type(1);
  // The position is given as text, after the value type it is read with. Half of the edge from (0,
  // 0, 40) to (100, 0, 40) is the point (50, 0, 40).
  placement->set_value("50");
  double point[3] = {0, 0, 0}, direction[3] = {0, 0, 0};
  // Asked for once the path and position are set. Its point and normal are read before the builder
  // is destroyed.
  const tag_t plane = placement->ask_plane_tag();
  check("the sketch plane's point", DPLANE_ask_point(plane, point));
  check("the sketch plane's normal", DPLANE_ask_direction(plane, direction));
  std::printf("sketch on path at 50%% of the top front edge: point %s, plane normal %s\n", host::vec(point).c_str(),
              host::vec(direction).c_str());
  placement->destroy();

  // The offset-on-face builder made by the journaled creator, its faces and
  // tolerance set through the entry points.
  JAMX_journal_clear();
  // The journal was emptied just above, so the saved records belong to this builder and not to
  // earlier calls.
  auto create = host::symbol<Creator>(library, "JA_FEATURE_COLLECTION_create_aocs_builder");
  auto setFaces = host::symbol<SetTag>(library, "XJA_AOCS_BUILDER_set_face_collector");
  auto setTolerance = host::symbol<SetDouble>(library, "XJA_AOCS_BUILDER_set_distance_tolerance");
  tag_t builder = 0;
  check("CreateAocsBuilder", create(b.part, 0, &builder));
  // The entry points take the builder's tag. This pointer serves the direct calls, which validate
  // and destroy it.
  auto* offsets = objectOf<Vorn::AOCS_builder>(builder, "Vorn::AOCS_builder");
  if (!offsets) host::fail("the offset-on-face builder", 1);
  Vorn::SC_collector* faces = Vorn::SC_collectorFactory::object(b.part);
  // Axis 2 is Z, so flatFace looks for the face whose box has both its lowest and highest z at 40.
  check("the top face", SC_collector_add_input(faces, FREF_ask_fref_of_face(host::flatFace(b.block, 2, 40))->GetTag()));
  check("SetFaceCollector", setFaces(builder, OM_ask_object_tag(faces)));
  Vorn::SC_section* boundary = Vorn::SC_sectionFactory::object(b.part, 0.01, 0.0095, 0.5);
  for (tag_t t : top) check("the top face's boundary", SC_section_add_input(boundary, t));
  Vorn::EXP_expression* five = nullptr;
  check("the offset", EXP_create_system_exp(b.part, "5", &five));
  // The section's offset through the builder's journaled list.
  tag_t list = 0, item = 0;
  // The list is fetched and filled through entry points rather than through the builder pointer,
  // so that the replay can repeat these steps.
  check("Offsets", host::symbol<GetTag>(library, "XJA_AOCS_BUILDER_get_offsets")(builder, &list));
  check("Append", host::symbol<Append>(library, "JA_EXPRESSION_SECTION_SET_LIST_append")(
                      list, OM_ask_object_tag(boundary), OM_ask_object_tag(five), true, &item));
  check("SetDistanceTolerance", setTolerance(builder, 0.01));
  // The validation code is only reported, and a non-zero one does not stop the job.
  std::printf("offset-on-face builder on the top face, one section offset 5: validation code %d\n",
              offsets->validate_nothrow());
  // Read before the journal is cleared, for the line printed after both files are written.
  const int recorded = JAMX_journal_count();
  check("saving the journal to " + journalFile, JAMX_journal_save(journalFile.c_str()));
  OM_file_t* file = OM_ask_file_of_object(TAG_ask_pointer_of_tag(b.part));
  // The part is written while it still holds the faces, section and expression that the recorded
  // calls were given, before the builder is destroyed and the geometry dropped.
  check("writing " + partFileOf(journalFile), OM_write_file(file, partFileOf(journalFile).c_str()));
  std::printf("  its journal: %d records, saved with the part\n", recorded);
  JAMX_journal_clear();
  offsets->destroy();
  // What the job logged for deletion (the offsets it was handed, the
  // builder's scratch curves) goes now: no update of this part follows.
  UPDATE_do_delete_no_update();
  host::dropKernelGeometry(file);
  // Compares with the count at the start, so geometry that the job made and did not delete shows
  // up here. A difference in either direction fails.
  const int kernelLeft = VXP_entity_count() - kernelAtStart;
  if (kernelLeft != 0) host::fail("the older build's kernel entities: " + std::to_string(kernelLeft) + " left", 1);
}


// The builder's journal replayed on the part read back: the creator makes a
// new builder, the recorded calls go to it.
void readBack(void* library, const std::string& journalFile) {
  // host::readBackPart does not fit here, as it demands a feature record of a given type. This
  // part is found by its class alone.
  const std::string partFile = partFileOf(journalFile);
  OM_file_t* file = nullptr;
  check("reading " + partFile, OM_read_file(partFile.c_str(), &file));
  // The file is needed only until it is read. The journal file below is removed in the same way.
  std::remove(partFile.c_str());
  tag_t part = 0;
  for (OM_object_t* o : Vorn::OM::FileObjects(file))
    if (OM_is_subclass(OM_ask_object_class(o), host::classId("Vorn::PART_part"))) part = OM_ask_object_tag(o);
  if (!part) host::fail("the part of " + partFile, 1);
  check("making the part read back the work part", CONTEXT_set_work_part(part));
  check("part unit factors", pxsfac_set_part_units(PART_ask_units(part)));
  OM_set_current_file(file);
  // Emptied before loading, so that the count taken below covers the loaded records alone.
  JAMX_journal_clear();
  check("loading the journal " + journalFile, JAMX_journal_load(journalFile.c_str()));
  std::remove(journalFile.c_str());
  const int count = JAMX_journal_count();
  // Stays -1 unless the replay reports the record it stopped at, and only then is a position
  // printed.
  int stopped = -1;
  // The code is printed rather than checked. It decides below whether the new builder is examined.
  const int code = JAMX_journal_replay(0, -1, true, &stopped);
  std::printf("offset-on-face builder journal read back: %d records, replayed: code %d", count, code);
  if (stopped >= 0) std::printf(" at record %d", stopped);
  // The builder the replayed creator made.
  tag_t builder = 0;
  const auto& journal = Vorn::JAM::Journal();
  // The search starts behind the loaded records, among those added during the replay: with 5
  // loaded it begins at index 5. The creator's last argument is the builder it made, kept as a
  // journal number that JournalObjectValue turns into a tag of this process.
  for (size_t i = static_cast<size_t>(count); i < journal.size() && builder == 0; ++i)
    if (journal[i].journal_name == "CreateAocsBuilder" && !journal[i].arguments.empty() &&
        !journal[i].arguments.back().ints.empty())
      builder = static_cast<tag_t>(
          Vorn::JAM::JournalObjectValue(static_cast<int>(journal[i].arguments.back().ints[0])));
  // If no creator record was found, the tag is still 0 and this gives null, so the whole block
  // below is skipped.
  auto* offsets = objectOf<Vorn::AOCS_builder>(builder, "Vorn::AOCS_builder");
  if (code == 0 && offsets) {
    tag_t faces = 0;
    double tolerance = 0;
    check("the replayed builder's faces",
          host::symbol<GetTag>(library, "XJA_AOCS_BUILDER_get_face_collector")(builder, &faces));
    check("the replayed builder's tolerance",
          host::symbol<GetDouble>(library, "XJA_AOCS_BUILDER_get_distance_tolerance")(builder, &tolerance));
    int n = 0;
    tag_t* inputs = nullptr;
    auto* collector = objectOf<Vorn::SC_collector>(faces, "Vorn::SC_collector");
    if (collector) SC_collector_ask_inputs(collector, &n, &inputs);
    // Only the number of inputs is wanted. Without a collector the count stays 0 and the pointer
    // null.
    SM_free(inputs);
    std::printf("; a new builder, its face collector of %d face%s, distance tolerance %g", n, n == 1 ? "" : "s",
                tolerance);
    // Its sections and offsets, from the replayed list.
    int sections = 0;
    std::string values;
    for (OCF_data_set_s* set : *offsets->get_appl_data()->data_sets) {
      // Empty entries and sets without a section are left out of the count.
      if (set == nullptr || set->section == nullptr) continue;
      ++sections;
      for (OCF_result_curves_s* r : set->results) {
        char text[32];
        // Prints the signed offset: a direction of -1 and a distance of 5 give -5. A null result
        // prints as 0. The separator looks at all text so far, so the values of several sections
        // run on in one list.
        std::snprintf(text, sizeof text, "%s%g", values.empty() ? "" : ", ", r ? r->direction * r->distance : 0.0);
        values += text;
      }
    }
    std::printf(", %d section%s, offsets %s, validation code %d", sections, sections == 1 ? "" : "s",
                values.c_str(), offsets->validate_nothrow());
    // Destroyed only after its sections, offsets and validation code have been read.
    offsets->destroy();
  }
  // Ends the line built up in pieces above, also when the replay failed and only its code was
  // printed.
  std::printf("\n");
  JAMX_journal_clear();
  host::dropKernelGeometry(file);
}

}  // namespace

// The suffix must be the same here and in the read-back, as each process works out the file names
// for itself: "p" gives "p.aocs.journal.txt" and "p.aocs.journal.txt.prt".
int runDemoLegacy(void* library, const std::string& partFile) {
  return host::runJob("older build", [&] { job(library, partFile + ".aocs.journal.txt"); });
}

int runReadBackLegacy(void* library, const std::string& partFile) {
  return host::runJob("older build read-back", [&] { readBack(library, partFile + ".aocs.journal.txt"); });
}
