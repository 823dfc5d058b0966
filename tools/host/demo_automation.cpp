// The host's job for journaled automation calls: a datum plane builder given
// colour 7 and layer 3 through the exported entry points, "Color" and
// "LineFont" read through its property owner, two constraint records (their
// defaults test-printed) handed to SetConstraints, one a distance of "25";
// the journal saved. The second process loads the journal, lists its
// records and codes, and tries to replay it: the builder was a transient
// object of the first process, so the replay is refused at its first record.

#include "demo_automation.h"

#include <cstdio>
#include <memory>
#include <string>

#include "automation/DatumConstraint_Interface.h"
#include "automation/Features_DatumBuilder_Interface.h"
#include "datums/datum_builders.h"
#include "featurebase/references.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/property.h"
#include "scribe/jam_journal.h"
#include "scribe/jam_print.h"
#include "scribe/jam_record.h"
#include "scribe/property_mapper.h"
#include "host_support.h"

namespace {

namespace P = Vorn::Property;

#define LIBRARY_FN(library, fn) host::symbol<decltype(&fn)>(library, #fn)

// A property of the builder read through its owner, as "Name = value".
std::string ownerValue(P::Owner* owner, tag_t builder, const char* name) {
  std::unique_ptr<P::Value> value = owner->GetOneProperty(TAG_ask_pointer_of_tag(builder), name);
  if (!value) host::fail(std::string("the owner has no property ") + name, 1);
  std::string text = std::string(name) + " = ";
  if (value->GetKind() == P::Kind::Integer) return text + std::to_string(static_cast<P::Integer&>(*value).GetInteger());
  if (value->GetKind() != P::Kind::Enum) host::fail(std::string("the kind of the property ") + name, 1);
  const auto& e = static_cast<P::Enum&>(*value);
  const char* member = e.GetMap() ? e.GetMap()->NameOf(e.GetEnum()) : nullptr;
  return text + (member ? member : std::to_string(e.GetEnum()) + " (no member's value)");
}

// The test printing of a record, its getters' lines joined on one line:
// "GetX(): name = value" becomes "name = value".
std::string printedRecord(JA_DATUM_CONSTRAINT_s* record) {
  JAMX_test_print_begin();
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
    if (start == std::string::npos || start < 4) continue;  // the frame and the getters' names
    joined += (joined.empty() ? "" : ", ") + line.substr(start);
  }
  return joined;
}

// The records' journal names and codes, those of one class after its name:
// "A: X 0, Y 0; B: Z 0".
std::string recordsAndCodes() {
  std::string text, last;
  for (const Vorn::JAM::CallRecord& r : Vorn::JAM::Journal()) {
    if (r.class_name != last) text += (text.empty() ? "" : "; ") + r.class_name + ": ";
    else text += ", ";
    last = r.class_name;
    text += r.journal_name + " " + std::to_string(r.code);
  }
  return text;
}

void job(void* library, const std::string& journalFile) {
  auto createBuilder = LIBRARY_FN(library, DATUM_create_plane_builder);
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
  JAMX_journal_clear();
  tag_t builder = 0;
  host::check("a datum plane builder", createBuilder(block.part, 0, &builder));
  host::check("XJA_DATUM_BUILDER_set_color", setColor(builder, 7));
  host::check("XJA_DATUM_BUILDER_set_layer", setLayer(builder, 3));
  P::Owner* owner = Vorn::JAM::PropertyMapper::OwnerOf("Features.DatumBuilder");
  if (!owner) host::fail("no property owner of \"Features.DatumBuilder\"", 1);
  std::printf("  colour 7 and layer 3 set through the entry points; read through the property owner: %s, %s\n",
              ownerValue(owner, builder, "Color").c_str(), ownerValue(owner, builder, "LineFont").c_str());

  JA_DATUM_CONSTRAINT_s* records[2] = {nullptr, nullptr};
  for (JA_DATUM_CONSTRAINT_s*& r : records) host::check("XJA_DATUM_BUILDER_create_constraint", createConstraint(builder, &r));
  std::printf("  constraint record defaults: %s\n", printedRecord(records[0]).c_str());
  int n = 0, *faces = nullptr;
  host::check("faces of the block", VX_BODY_ask_faces(block.block, &n, &faces));
  const tag_t face = n > 0 ? OM_ask_object_tag(FREF_ask_fref_of_face(faces[0])) : 0;
  VX_MEMORY_free(faces);
  host::check("XJA_DATUM_CONSTRAINT_set_constraint_type", setType(records[0], JA_DATUM_CONSTRAINT_type_distance));
  host::check("XJA_DATUM_CONSTRAINT_set_arc_length", setArcLength(records[0], "25"));
  host::check("XJA_DATUM_CONSTRAINT_set_geometry", setGeometry(records[1], face));
  host::check("XJA_DATUM_BUILDER_set_constraints", setConstraints(builder, 2, records));
  int count = 0;
  JA_DATUM_CONSTRAINT_s** held = nullptr;
  host::check("XJA_DATUM_BUILDER_get_constraints", getConstraints(builder, &count, &held));
  std::printf("  two records handed to SetConstraints, the first a distance of \"25\": %d constraints\n", count);

  char* first = JAMX_journal_record_text(0);
  if (!first) host::fail("the journal's first record", 1);
  std::string firstText = first;
  SM_free(first);
  for (size_t at = firstText.find('\n'); at != std::string::npos && at + 1 < firstText.size();
       at = firstText.find('\n', at + 1))
    firstText.replace(at, 1, "; ");
  if (!firstText.empty() && firstText.back() == '\n') firstText.pop_back();
  const int recorded = JAMX_journal_count();
  host::check("saving the journal to " + journalFile, JAMX_journal_save(journalFile.c_str()));
  std::printf("  journal: %d records, saved; the first: %s\n", recorded, firstText.c_str());
  // Done with the records (the program's to dispose of) and the builder.
  for (JA_DATUM_CONSTRAINT_s* r : records) dispose(r);
  for (int i = 0; i < count; ++i) dispose(held[i]);
  SM_free(held);
  OM_delete_object(TAG_ask_pointer_of_tag(builder));
  JAMX_journal_clear();
}

void readBack(const std::string& journalFile) {
  host::check("loading the journal " + journalFile, JAMX_journal_load(journalFile.c_str()));
  const int count = JAMX_journal_count();
  std::printf("journal read back: %d records, their calls and codes:\n  %s\n", count, recordsAndCodes().c_str());
  int stopped = -1;
  const int code = JAMX_journal_replay(0, -1, true, &stopped);
  std::printf("  replayed here: code %d at record %d (its builder was a transient object of the first process)\n",
              code, stopped);
  JAMX_journal_clear();
  host::removeOwnReadBackFile(journalFile);
}

}  // namespace

int runDemoAutomation(void* library, const std::string& journalFile) {
  std::printf("automation calls, on a datum plane builder of a 100 x 60 x 40 mm block in a part of its own:\n");
  return host::runJob("automation", [&] { job(library, journalFile); });
}

int runReadBackAutomation(const std::string& journalFile) {
  return host::runJob("automation read-back", [&] { readBack(journalFile); });
}
