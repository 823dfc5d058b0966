// A composite developable saved in a part file and read back in a new
// process: the record filled in from the body's labels, its label lookups
// and component geometry are those of the writing session, in millimetre and
// inch parts.

#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "curve_samples/optcrv_edge.h"
#include "datum_fixtures.h"
#include "developable_checks.h"
#include "document/es.h"
#include "document/part.h"
#include "document/rm.h"
#include "foundry/file.h"
#include "foundry/introspect.h"
#include "numerics/scale.h"
#include "second_process.h"
#include "sheets/developable/fit_dev_anchor.h"
#include "sheets/developable/fit_dev_append.h"
#include "sheets/developable/fit_dev_fill.h"
#include "vxengine/vx_owners.h"

namespace {

// The same pair goes into the creation of the anchor and into the fill in of both processes, so a
// difference between the two texts cannot come from the tolerances.
const double kSavedTols[2] = {0.0254, 0.5};
const char* const kSavedFolder = "FIT_DEV_SAVED_FOLDER";

// Six fixed decimals keep rounding noise out of a comparison made by text. Magnitudes below 5e-7
// would print as zero anyway, and a negative one as -0.000000; so -2e-7 is replaced by 0.0 first
// and gives the same 0.000000 as 2e-7.
std::string number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6f", std::fabs(v) < 5e-7 ? 0.0 : v);
  return text;
}

// Continues the line its caller has begun and ends it, so the caller writes its own values first
// and no line break.
void put_geom(std::ostringstream& out, const LSFIT_simple_developable_geom_s& g) {
  out << " type " << g.type << " radius " << number(g.radius) << " semi " << number(g.semi_angle) << " box";
  for (double v : g.uv_box) out << ' ' << number(v);
  out << " at";
  for (double v : g.location) out << ' ' << number(v);
  out << '\n';
}

// Lookups of each labelled edge: by its label, the face and edge found; by
// its tag, the label and face label index given back.
void put_lookups(std::ostringstream& out, const FIT_DEV_composite_developable_s* cd, int face_label_index,
                 int n_edges, const tag_t* edges, const int* labels) {
  // A tag's value belongs to the session that handed it out, so only the comparison with edges[i]
  // is written. The presets are printed wherever a lookup leaves its output alone, which keeps the
  // text definite for an edge that is not found.
  for (int i = 0; i < n_edges; ++i) {
    bool found = false, anchor = false;
    tag_t face = 0, edge = 0;
    int branch = -1, comp = -1;
    const int status =
        FIT_DEV_ask_tags_from_labels(face_label_index, labels[i], const_cast<FIT_DEV_composite_developable_s*>(cd),
                                     &found, &anchor, &face, &edge, &branch, &comp);
    int label = 0, index = 0;
    FIT_DEV_FindIndexOfEdge(cd, edges[i], &label, &index);
    out << "  edge " << labels[i] << ": " << status << (found ? " found" : " missing") << (anchor ? " anchor" : "")
        << (edge == edges[i] ? " same edge" : " other edge") << " branch " << branch << " comp " << comp
        << " indexed " << index << ' ' << label << '\n';
  }
}

// The record read from the body, as text without kernel tags.
std::string describe(tag_t body) {
  FIT_DEV_composite_developable_s* cd = nullptr;
  const int status = FIT_DEV_fill_in_cd_from_body(kSavedTols, nullptr, 0, &body, &cd);
  // A failed fill in still gives a text. SaveComposite searches for the words "fill in", which
  // occur nowhere in a full description; keep them out of the lines written below.
  if (status != 0 || !cd) return "fill in: " + std::to_string(status) + "\n";
  std::ostringstream out;
  out << "faces " << cd->n_faces << " branches " << cd->n_branches << " of " << cd->n_branch_slots << " tangent "
      << cd->all_tangent << '\n';
  out << "anchor " << cd->anchor.face_label_index;
  put_geom(out, cd->anchor.geom);
  put_lookups(out, cd, cd->anchor.face_label_index, cd->anchor.n_edges, cd->anchor.edges, cd->anchor.edge_labels);
  // The loop runs over the slots, not over n_branches, because a slot may be null. The number
  // printed is the slot's, so a branch that comes back in another slot changes the text.
  for (int b = 0; b < cd->n_branch_slots; ++b) {
    const FIT_DEV_composite_developable_branch_s* branch = cd->branches[b];
    if (!branch) continue;
    out << "branch " << b << " labels " << branch->first_face_label_index << ".." << branch->last_face_label_index
        << '\n';
    for (int c = 0; c < branch->n_comps; ++c) {
      const FIT_DEV_composite_developable_comp_s& comp = branch->comps[c];
      out << " comp " << comp.face_label_index << " on " << comp.parent_face_label_index << '/'
          << comp.att_edge_label << " radii " << number(comp.radii[0]) << ' ' << number(comp.radii[1]) << " fold "
          << number(comp.fold_angle) << " convexity " << comp.convexity_sign;
      put_geom(out, comp.geom);
      put_lookups(out, cd, comp.face_label_index, comp.n_edges, comp.edges, comp.edge_labels);
    }
  }
  // Called for its effect on the record, the returned tag being dropped; it has to come before the
  // record is freed.
  FIT_DEV_get_sheet_body_of_cd(cd);  // the body stays the part's
  FIT_DEV_free_cd(&cd);
  return out.str();
}

// A file that cannot be opened gives an empty string and no error, so callers have to check the
// content.
std::string read_text(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The reading process (run by the test below): each part of the folder read,
// its solid entity's body described as the writer did.
TEST(DevSavedReadBack, InANewProcess) {
  // Without the variable, as in an ordinary run of the whole test program, there is no folder to
  // read and the test skips itself.
  const char* folder = std::getenv(kSavedFolder);
  if (!folder) GTEST_SKIP() << "run by DevSaved.CompositeReadBackInANewProcess";
  for (const char* name : {"millimetre", "inch"}) {
    SCOPED_TRACE(name);
    const std::filesystem::path base = std::filesystem::path(folder) / name;
    OM_file_t* file = nullptr;
    ASSERT_EQ(OM_read_file((base.string() + ".prt").c_str(), &file), 0);
    tag_t part = 0;
    const int part_class = OM_ask_class_id_of_name("Vorn::PART_part");
    // The class test takes in subclasses of the part class. If several objects matched, the last
    // would count; if none does, the tag stays zero and the next assertion stops the test.
    for (OM_object_t* o : Vorn::OM::FileObjects(file))
      if (OM_is_subclass(OM_ask_object_class(o), part_class)) part = OM_ask_object_tag(o);
    ASSERT_NE(part, 0u);
    ASSERT_EQ(CONTEXT_set_work_part(part), 0);
    // The units follow the part just read, as in the writing session. Lengths in the text are in
    // part units: the radius of 10 mm reads 10.000000 in one part and 0.393701 in the other.
    ASSERT_EQ(pxsfac_set_part_units(PART_ask_units(part)), 0);
    // The cycle starts from zero and is asked once, which is enough as SaveComposite gives its
    // part one solid entity.
    tag_t entity = 0;
    ASSERT_EQ(ES_cycle_entities_by_type(part, RM_type_solid, &entity), 0);
    ASSERT_NE(entity, 0u);
    const tag_t body = ES_solid_ask_kernvex_tag(entity);
    ASSERT_NE(body, 0u);
    const std::string expected = read_text(base.string() + ".txt");
    // An absent or empty text file, or a description that holds the anchor alone, is caught here,
    // before the comparison.
    EXPECT_NE(expected.find("branch "), std::string::npos);
    EXPECT_EQ(describe(body), expected);
  }
}

// SaveComposite works on whatever part is the work part, so a test sets the part and its units
// before each call. Bodies it made are gathered in written and deleted by the test once the
// reading process has ended.
class DevSaved : public fixtures::MillimetrePart {
 protected:
  // The anchor 100 x 60 mm with a cylinder of radius 10 mm at its edge
  // y = 60, in the work part; the body kept by a solid
  // entity of the part. Its description is written beside the part file.
  void SaveComposite(const std::filesystem::path& base, double scale) {
    // The geometry record is in metres whatever the part's units, so the box takes no scale.
    // Sampled points and radii below are in part units and do: the midpoint (50, 60) becomes
    // (1.968504, 2.362205) with scale 1 / 25.4.
    const double box[4] = {0, 0, 0.1, 0.06};
    LSFIT_simple_developable_geom_s plate = devtest::record(2, 0, 0, box);
    plate.location[0] = plate.location[1] = plate.location[2] = 0;
    tag_t sheet = 0;
    FIT_DEV_composite_developable_s* cd = nullptr;
    ASSERT_EQ(FIT_DEV_create_anchor_comp(kSavedTols, nullptr, &plate, &sheet, &cd), 0);
    int label = 0;
    // Finds the edge by the midpoint of its two end points, so nothing depends on the order of the
    // edges. Of the midpoints (50, 0), (100, 30), (50, 60) and (0, 30) only the third matches; z
    // is not compared.
    for (int i = 0; i < cd->anchor.n_edges && label == 0; ++i) {
      double p[6];
      int status = 0;
      OPTCRV_sample_kv_edge(cd->anchor.edges[i], 'u', 2, p, &status);
      if (std::hypot(0.5 * (p[0] + p[3]) - 50 * scale, 0.5 * (p[1] + p[4]) - 60 * scale) < 1e-6)
        label = cd->anchor.edge_labels[i];
    }
    // The label wanted is negative, and zero means that no midpoint matched, so one comparison
    // rejects both a failed search and a label of the wrong sign.
    ASSERT_LT(label, 0);
    Vorn::Math::Point3 ends[2] = {};
    // Both radii are equal because the new face is to be a cylinder; the check for type 3 below
    // looks for this value.
    double radii[2] = {10 * scale, 10 * scale};
    int index = 0;
    ASSERT_EQ(FIT_DEV_append_cylindrical_or_conical_face(3, true, true, 1, label, ends, radii, 90.0, 0.0, -1, cd,
                                                         &index),
              0);
    // The tag is taken while the record still exists; from here on the body alone carries the
    // composite into the part.
    const tag_t body = FIT_DEV_get_sheet_body_of_cd(cd);
    FIT_DEV_free_cd(&cd);
    tag_t entity = 0;
    ASSERT_EQ(ES_create_solid_entity(CONTEXT_ask_work_part(), body, RM_solid_body, &entity), 0);
    // The creating record is already freed, so this text too comes from a record filled in from
    // the body. Both sessions thus describe the composite by the same route.
    const std::string text = describe(body);
    ASSERT_EQ(text.find("fill in"), std::string::npos) << text;
    ASSERT_NE(text.find(" type 3 radius " + number(10 * scale)), std::string::npos) << text;
    // The stream is a temporary: it is flushed and closed at the end of the statement, so the text
    // is complete before the other process opens it.
    std::ofstream(base.string() + ".txt") << text;
    ASSERT_EQ(OM_write_file(OM_ask_file_of_object(TAG_ask_pointer_of_tag(CONTEXT_ask_work_part())),
                            (base.string() + ".prt").c_str()),
              0);
    written.push_back(body);
  }
  std::vector<tag_t> written;
};

TEST_F(DevSaved, CompositeReadBackInANewProcess) {
  std::string pattern = (std::filesystem::temp_directory_path() / "fit_dev_saved_XXXXXX").string();
  // mkdtemp replaces the six X in place, hence the writable string; only after this call does
  // pattern hold the folder's real name.
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path folder = pattern;
  // A fatal assertion inside the helper returns from the helper only. The wrapper ends the test as
  // well, before a second part is made or a process started on half the data.
  ASSERT_NO_FATAL_FAILURE(SaveComposite(folder / "millimetre", 1.0));
  tag_t inch = 0;
  ASSERT_EQ(PART_create("fit_dev_inch", PART_units_inches, &inch), 0);
  ASSERT_EQ(CONTEXT_set_work_part(inch), 0);
  ASSERT_EQ(pxsfac_set_part_units(PART_ask_units(inch)), 0);
  ASSERT_NO_FATAL_FAILURE(SaveComposite(folder / "inch", 1.0 / 25.4));
  // Work part and units go back to the fixture's own part, which the tear-down and the deletions
  // below expect.
  ASSERT_EQ(CONTEXT_set_work_part(part), 0);
  ASSERT_EQ(pxsfac_set_part_units(PART_ask_units(part)), 0);
  const int status = fixtures::run_tests_in_second_process("DevSavedReadBack.InANewProcess", kSavedFolder,
                                                           folder.string(), false);
  // The folder goes before the status is looked at, and that check is not fatal, so a failed
  // reading process leaves neither files nor bodies behind.
  std::filesystem::remove_all(folder);
  EXPECT_EQ(status, 0) << "the reading process failed";
  for (tag_t body : written) Vorn::DeleteScratchEntity(static_cast<int>(body));
}

}  // namespace
