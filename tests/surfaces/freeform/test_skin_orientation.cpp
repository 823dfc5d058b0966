// Strings checked and prepared before a skin feature is built: planarity
// marking and bounded-plane boundaries, the direction condition,
// perpendicular spines, strings oriented toward the first guide, a datum as
// a section, and the first curve of a section-built profile.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "docshape/section.h"
#include "document/update.h"
#include "featurebase/feature_record.h"
#include "featurebase/profile.h"
#include "featurebase/references.h"
#include "foundry/error_kit.h"
#include "foundry/memory.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "skin_fixture.h"
#include "vorn/DAXIS_CONSTR_PARMS.h"
#include "vorn/FF_RULED_PARMS.h"
#include "document/es.h"
#include "foundry/holders.h"
#include "foundry/containers.h"
#include "docutil/px.h"

namespace skin_tests {
namespace {

// Helpers that turn millimetre coordinates into strings ready for Selection. Ring and Rectangle
// hand out strings already marked planar, so a test that wants to see the mark being set has to
// start from cleared flags.
class SkinStrings : public SkinPart {
 protected:
  StringSpec Ring(double z, double nz = 1.0) {
    // With nz = -1 the circle covers the same points but is turned about the opposite normal,
    // which is what the turning test relies on.
    const double centre[3] = {50, 30, z}, normal[3] = {0, 0, nz};
    return StringSpec{{Circle(centre, normal, 10)}, CMP_STRING_planar};
  }
  tag_t L(double x0, double y0, double z0, double x1, double y1, double z1) {
    const double a[3] = {x0, y0, z0}, b[3] = {x1, y1, z1};
    return Line(a, b);
  }
  // A closed 100 x 10 rectangle in the plane z.
  StringSpec Rectangle(double z) {
    // The four lines run head to tail, (0,0) to (100,0) to (100,10) to (0,10) and back, so the
    // chain closes without any line being reversed. The 10 to 1 sides give the box a clear main
    // axis along x, which the spine test needs.
    return StringSpec{{L(0, 0, z, 100, 0, z), L(100, 0, z, 100, 10, z), L(100, 10, z, 0, 10, z), L(0, 10, z, 0, 0, z)},
                      CMP_STRING_planar};
  }
};

TEST_F(SkinStrings, PlanarityMarkingAndBoundedPlaneBoundaries) {
  // A chain leaving the plane z = 0.
  const StringSpec skew{{L(0, 0, 0, 50, 0, 0), L(50, 0, 0, 50, 50, 0), L(50, 50, 0, 50, 50, 30)}, 0};
  // Only the curves of Ring are taken and the flags start at 0; with the planar mark Ring sets
  // itself, the row that tests nothing would find its string marked.
  const StringSpec ring{Ring(10).curves, 0};
  struct Row {
    const char* what;
    StringSpec string;
    double tolerance;
    int result;
    bool planar;
  };
  // Result and mark go together here: 1 sets the mark, 0 leaves it clear. The limit itself counts
  // as too small, so at 1e-7 even a true circle stays unmarked.
  const std::vector<Row> rows = {
      {"a circle", ring, 0.01, 1, true},
      {"a tolerance not above 1e-7 tests nothing", ring, 1e-7, 0, false},
      {"1.5e-7 still tests (at itself)", ring, 1.5e-7, 1, true},
      {"a chain out of its plane", skew, 0.01, 0, false},
  };
  for (const Row& row : rows) {
    CMP_profile_s* s = Selection({row.string});
    EXPECT_EQ(SKIN_set_plane_tol_condition(nullptr, s, row.tolerance), row.result) << row.what;
    EXPECT_EQ((s->strings[0].flags & CMP_STRING_planar) != 0, row.planar) << row.what;
  }

  const StringSpec open{{L(0, 0, 0, 50, 0, 0), L(50, 0, 0, 50, 50, 0)}, CMP_STRING_open};
  struct Boundary {
    const char* what;
    StringSpec string;
    int error;
    bool planar;
  };
  // Error and mark are independent: the two open lines meet at (50,0,0) and end apart at (0,0,0)
  // and (50,50,0), so the boundary is refused although the string is still marked planar.
  const std::vector<Boundary> boundaries = {
      {"a closed coplanar boundary", Rectangle(0), 0, true},
      {"coplanar but open", open, SKIN_ERR_open_boundary, true},
      {"not coplanar", skew, SKIN_ERR_not_coplanar, false},
  };
  for (const Boundary& b : boundaries) {
    StringSpec string = b.string;
    // Rectangle comes already marked; clearing the bit makes sure that a mark found afterwards was
    // set by the call.
    string.flags &= ~CMP_STRING_planar;
    CMP_profile_s* s = Selection({string});
    int error = -1;
    SKIN_ask_bplane_condition(nullptr, s, &error);
    EXPECT_EQ(error, b.error) << b.what;
    EXPECT_EQ((s->strings[0].flags & CMP_STRING_planar) != 0, b.planar) << b.what;
  }
}

TEST_F(SkinStrings, DirectionCondition) {
  // The lines stop at x = 50 and start again at x = 51, a gap of 1 mm.
  const StringSpec gap{{L(0, 0, 0, 50, 0, 0), L(51, 0, 0, 100, 0, 0)}, CMP_STRING_open};
  // The ends meet at (50,0,0) but the direction turns there by 90 degrees.
  const StringSpec kink{{L(0, 0, 0, 50, 0, 0), L(50, 0, 0, 50, 50, 0)}, CMP_STRING_open};
  // The second line is drawn from 100 back to 50, so the chain only runs smoothly if the line's
  // own direction is disregarded.
  const StringSpec straight{{L(0, 0, 0, 50, 0, 0), L(100, 0, 0, 50, 0, 0)}, CMP_STRING_open};
  struct Row {
    int code;
    StringSpec string;
    int error;
  };
  // Codes 1, 6 and 21 accept even a gap. Code 2 wants the ends to meet but lets a corner pass;
  // code 22 refuses the corner as well, with the same error as for a gap.
  const std::vector<Row> rows = {
      {1, gap, 0},  {6, gap, 0},   {21, gap, 0},  {2, gap, SKIN_ERR_not_continuous}, {2, kink, 0},
      {22, gap, SKIN_ERR_not_continuous}, {22, kink, SKIN_ERR_not_continuous}, {22, straight, 0},
  };
  // The gap of 1 is a hundred times this value, so the outcome does not hang on rounding.
  const double values[1] = {0.01};
  for (const Row& row : rows) {
    // Starting at -1 lets an expected 0 show that the call has written the error itself.
    int error = -1;
    SKIN_ask_v_dir_condition(row.code, Selection({row.string}), nullptr, values, &error);
    EXPECT_EQ(error, row.error) << "code " << row.code << ", string of " << row.string.curves.size();
  }
}

TEST_F(SkinStrings, PerpendicularSpine) {
  // The three spines run along z, y and x: the rectangles' normal, their short side and their long
  // side. Only the last is to be refused.
  const StringSpec spine_z{{L(50, 5, 0, 50, 5, 100)}, CMP_STRING_open};
  const StringSpec spine_y{{L(50, 0, 0, 50, 100, 0)}, CMP_STRING_open};
  const StringSpec spine_x{{L(0, 5, 0, 100, 5, 0)}, CMP_STRING_open};
  // The section's box is measured on samples: its axes hold to about 1e-3.
  const double tolerance = 0.01;
  const CMP_profile_s* rectangles = Selection({Rectangle(0), Rectangle(50)});
  EXPECT_EQ(SKIN_check_perp_spine_condition(rectangles, Selection({}), &tolerance, nullptr), 1) << "no spine";
  EXPECT_EQ(SKIN_check_perp_spine_condition(rectangles, Selection({spine_z}), &tolerance, nullptr), 1)
      << "along the normal";
  EXPECT_EQ(SKIN_check_perp_spine_condition(rectangles, Selection({spine_y}), &tolerance, nullptr), 1)
      << "in the plane, across the main axis";
  EXPECT_EQ(SKIN_check_perp_spine_condition(rectangles, Selection({spine_x}), &tolerance, nullptr), 0)
      << "along the main axis";
  // The curves are still a flat rectangle and spine_z was accepted above; only the flag is gone.
  // The result of 0 shows that the mark on the string decides, not its geometry.
  StringSpec bent = Rectangle(50);
  bent.flags = 0;
  EXPECT_EQ(SKIN_check_perp_spine_condition(Selection({Rectangle(0), bent}), Selection({spine_z}), &tolerance,
                                            nullptr),
            0)
      << "a last section not marked planar";
}

TEST_F(SkinStrings, StringsTurnedTowardTheFirstOne) {
  // Open lines: the second and third run back, the fourth runs on but is
  // marked reversed; a two-item string listed from its far end.
  const tag_t a = L(50, 90, 0, 0, 90, 0), b = L(100, 90, 0, 50, 90, 0);
  // The first string is the reference and keeps its direction. The flag is set from the geometry,
  // not toggled: the third string already runs the right way, so the mark it came with has to be
  // cleared.
  CMP_profile_s* s = Selection({{{L(0, 0, 0, 100, 0, 0)}, CMP_STRING_open},
                                {{L(100, 30, 0, 0, 30, 0)}, CMP_STRING_open},
                                {{L(0, 60, 0, 100, 60, 0)}, CMP_STRING_open | CMP_STRING_reversed},
                                {{b, a}, CMP_STRING_open}});
  SKIN_toward_first_profile(0.01, nullptr, nullptr, s);
  EXPECT_EQ(s->strings[0].flags & CMP_STRING_reversed, 0);
  EXPECT_EQ(s->strings[1].flags & CMP_STRING_reversed, CMP_STRING_reversed);
  EXPECT_EQ(s->strings[2].flags & CMP_STRING_reversed, 0);
  EXPECT_EQ(s->strings[3].flags & CMP_STRING_reversed, CMP_STRING_reversed);
  EXPECT_EQ(std::vector<tag_t>(s->strings[3].curves, s->strings[3].curves + 2), (std::vector<tag_t>{a, b}))
      << "the string now starts at the end nearest the first string's start";

  // Circles: one turning the other way about the same axis.
  CMP_profile_s* rings = Selection({Ring(0), Ring(40, -1.0), Ring(80)});
  SKIN_toward_first_profile(0.01, nullptr, nullptr, rings);
  EXPECT_EQ(rings->strings[0].flags & CMP_STRING_reversed, 0);
  EXPECT_EQ(rings->strings[1].flags & CMP_STRING_reversed, CMP_STRING_reversed);
  EXPECT_EQ(rings->strings[2].flags & CMP_STRING_reversed, 0);

  // A guide from (0, 0, 0) upwards: a section ending there turns.
  CMP_profile_s* guided = Selection({{{L(100, 0, 40, 0, 0, 40)}, CMP_STRING_open}});
  SKIN_toward_first_profile(0.01, Selection({{{L(0, 0, 0, 0, 0, 100)}, CMP_STRING_open}}), nullptr, guided);
  EXPECT_EQ(guided->strings[0].flags & CMP_STRING_reversed, CMP_STRING_reversed);

  // Nothing to turn; the cables made go with the next update.
  SKIN_toward_first_profile(0.01, nullptr, nullptr, Selection({}));
  EXPECT_EQ(Update(), 0);
}

TEST_F(SkinStrings, DatumStandsAsASection) {
  const double from[3] = {0, 0, 0}, to[3] = {0, 0, 50};
  FEATURE_RECORD* record = fixtures::datum_axis_record(Vorn::DAXIS_CONSTR_PARMS::ThisClassId, "DATUM_AXIS", from, to);
  const tag_t axis = FREC_ask_body_eid_p(record);
  ASSERT_NE(axis, 0u);
  // The selection starts with a ring in it, so finding one string that holds the axis shows that
  // the old content was replaced, not added to.
  CMP_profile_s* out = Selection({Ring(10)});
  const double data[3] = {0.01, 2 * M_PI, 10.0};
  SKIN_create_datum_profile(data, axis, out);
  ASSERT_EQ(out->num_strings, 1);
  ASSERT_EQ(out->strings[0].num_curves, 1);
  EXPECT_EQ(out->strings[0].curves[0], axis);
  SKIN_create_datum_profile(data, 0, out);
  EXPECT_EQ(out->num_strings, 0) << "no datum clears the strings";
  // Something that neither chains nor is a datum.
  std::string text;
  try {
    SKIN_create_datum_profile(data, OM_ask_object_tag(record), out);
  } catch (const Vorn::Error::Exception& e) {  // the internal error the test expects
    e.endHandling();
    text = e.askText();
  }
  EXPECT_EQ(text, "sorting error \n");
}

TEST_F(SkinStrings, FirstCurveOfASectionBuiltProfile) {
  const tag_t first = L(0, 0, 0, 40, 0, 0), second = L(40, 0, 0, 40, 30, 0);
  CMP_profile_s* s = Selection({{{first, second}, CMP_STRING_open}});
  // The profile made from a selection holds curves but no section builders; the first call shows
  // that this yields no curve and no tags, yet is not an error.
  Vorn::CM_profile* profile = CMP_set_cm_from_cmp(s, 0, 0, nullptr, 0.01, 1);
  ASSERT_NE(profile, nullptr);
  const double tolerances[2] = {0.01, 0.5};
  int count = -1, error = -1;
  unsigned* tags = nullptr;
  EXPECT_EQ(SKIN_cnvt_sec_profile_p(nullptr, profile, tolerances, 90, 1, &count, &tags, &error), nullptr)
      << "no section builders, no curve";
  EXPECT_EQ(error, 0);
  EXPECT_EQ(count, 0);

  Vorn::SC_section* section = Vorn::SC_sectionFactory::object(part, 0.01, 0.0095, 0.5);
  ASSERT_EQ(SC_section_add_input(section, first), 0);
  ASSERT_EQ(SC_section_add_input(section, second), 0);
  // A second builder holding an edge reference, so that the tags have to be gathered across both
  // builders and the edge translated on the way.
  Vorn::SC_section* edges = Vorn::SC_sectionFactory::object(part, 0.01, 0.0095, 0.5);
  const double toward[3] = {100, 0, 40};
  const StringSpec top = Edge("top front", toward);
  ASSERT_EQ(SC_section_add_input(edges, top.curves[0]), 0);
  // The array gets its length before its elements are set; the order of the builders is the order
  // of the tags expected below.
  OM_set_array_length(profile, Vorn::CM_profile::collectorsAttId, 2);
  OM_set_tag_elem(profile, Vorn::CM_profile::collectorsAttId, 0, section->GetTag());
  OM_set_tag_elem(profile, Vorn::CM_profile::collectorsAttId, 1, edges->GetTag());
  OZ_CURVE_struct_s* curve = SKIN_cnvt_sec_profile_p(nullptr, profile, tolerances, 90, 1, &count, &tags, &error);
  ASSERT_NE(curve, nullptr);
  EXPECT_EQ(error, 0);
  double limits[2], start[3], end[3];
  ASSERT_EQ(evcrvp(curve, limits), 0);
  evcrve(curve, 0, limits[0], start);
  evcrve(curve, 0, limits[1], end);
  // The sum tells the curves apart: the first line gives 40 + 0, the second 0 + 30, and both
  // chained 40 + 30 = 70.
  EXPECT_NEAR(std::fabs(start[0] - end[0]) + std::fabs(start[1] - end[1]), 40.0, 1e-9) << "the first line";
  evcrvf(curve);
  ASSERT_EQ(count, 3);
  EXPECT_EQ(tags[0], first);
  EXPECT_EQ(tags[1], second);
  EXPECT_EQ(tags[2], EREF_ask_wb_eid_of_eref(static_cast<Vorn::EDGE_REFERENCE*>(TAG_ask_pointer_of_tag(top.curves[0]))))
      << "an edge reference as its edge's entity";
  // Without this check two zero tags would satisfy the comparison above.
  EXPECT_NE(tags[2], 0u);
  // The tag array is the caller's to release, after the last tag has been read.
  SM_free(tags);
  CMP_delete_profile(0, nullptr, profile);
}

}  // namespace
}  // namespace skin_tests

namespace skin_tests {
namespace {

// The tags are copied out in order, so a list taken before an update can be compared with the
// profile afterwards.
std::vector<tag_t> Grefs(const Vorn::CM_profile* profile) {
  std::vector<tag_t> out;
  for (int i = 0; i < OM_vask_array_length(profile, Vorn::CM_profile::grefAttId); ++i)
    out.push_back(OM_ask_tag_elem(profile, Vorn::CM_profile::grefAttId, i));
  return out;
}

// Ruled leaves its results in the members as well as in the returned record: the profile pointers
// and the replacement line are overwritten by each call, while builder tags are appended. A test
// that calls it twice has to clear builders in between.
class SkinSectionBuilders : public SkinPart {
 protected:
  tag_t L(double x0, double y0, double z0, double x1, double y1, double z1) {
    const double a[3] = {x0, y0, z0}, b[3] = {x1, y1, z1};
    return Line(a, b);
  }
  // A ruled sheet between two lines whose strings hold section builders:
  // the first of a line 60 mm away, the second of nothing.
  FEATURE_RECORD* Ruled(int version) {
    ParmsSpec spec;
    spec.cls = Vorn::FF_RULED_PARMSClassId;
    spec.method = 4;
    spec.params = {1, 1, 1, 1, 0, 0, 0};
    spec.n_exps = 6;
    spec.sections = {{{L(0, 0, 0, 100, 0, 0)}, CMP_STRING_open}, {{L(0, 30, 0, 100, 30, 0)}, CMP_STRING_open}};
    spec.version = version;
    FEATURE_RECORD* record = nullptr;
    // The feature is created from the plain lines at y = 0 and y = 30 first. The builders are
    // attached afterwards, so the body does not reflect them until the strings are rebuilt and the
    // feature is updated.
    EXPECT_EQ(Create(spec, &record), 0);
    if (!record) return nullptr;
    auto* p = static_cast<Vorn::SKIN_PARMS*>(FREC_ask_parms(record));
    replacement = L(0, 60, 0, 100, 60, 0);
    Vorn::SC_section* moved = Vorn::SC_sectionFactory::object(part, 0.01, 0.0095, 0.5);
    EXPECT_EQ(SC_section_add_input(moved, replacement), 0);
    // This builder never gets an input, so rebuilding a string from it fails with
    // CMP_ERR_no_strings.
    Vorn::SC_section* empty = Vorn::SC_sectionFactory::object(part, 0.01, 0.0095, 0.5);
    first = static_cast<Vorn::CM_profile*>(OM_ask_pointer_elem(p, Vorn::SKIN_PARMS::profileAttId, 0));
    second = static_cast<Vorn::CM_profile*>(OM_ask_pointer_elem(p, Vorn::SKIN_PARMS::profileAttId, 1));
    // The failing builder goes to the first string on purpose: whether the second one is still
    // rebuilt shows if the walk went on. It also fixes the order of the tags, builders[0] for the
    // empty section and builders[1] for the moved one.
    for (auto [profile, section] : {std::pair{first, empty}, std::pair{second, moved}}) {
      OM_set_array_length(profile, Vorn::CM_profile::collectorsAttId, 1);
      OM_set_tag_elem(profile, Vorn::CM_profile::collectorsAttId, 0, section->GetTag());
      builders.push_back(section->GetTag());
    }
    // One alignment entry on the string that will be rebuilt, so a test can see that replacing the
    // curves leaves it alone.
    OM_set_array_length(second, Vorn::CM_profile::align_indexAttId, 1);
    OM_set_int_elem(second, Vorn::CM_profile::align_indexAttId, 0, 1);
    OM_set_array_length(second, Vorn::CM_profile::align_parmsAttId, 1);
    OM_set_real_elem(second, Vorn::CM_profile::align_parmsAttId, 0, 0.25);
    return record;
  }
  // The line at y = 60 that the second string should hold once it is rebuilt.
  tag_t replacement = 0;
  // Both point into the parameters of the record made by the latest Ruled call.
  Vorn::CM_profile* first = nullptr;
  Vorn::CM_profile* second = nullptr;
  std::vector<tag_t> builders;
};

TEST_F(SkinSectionBuilders, StringsRebuiltFromTheirBuilders) {
  const double tolerances[3] = {0.01, 0.5, 0.01};
  {
    SCOPED_TRACE("an older feature tries every string");
    FEATURE_RECORD* record = Ruled(80);
    ASSERT_NE(record, nullptr);
    // Taken before the call, since the first string must keep its curves when its builder fails.
    const std::vector<tag_t> kept = Grefs(first);
    Vorn::TagSetHolder set;
    for (tag_t b : builders) OM_insert_into_tag_set(set.get(), b);
    EXPECT_EQ(SKIN_update_profiles_from_scs(record, tolerances, set.get()), 0) << "the empty builder's failure ignored";
    EXPECT_EQ(Grefs(first), kept);
    EXPECT_EQ(Grefs(second), (std::vector<tag_t>{replacement}));
    EXPECT_EQ(OM_ask_int_elem(second, Vorn::CM_profile::align_indexAttId, 0), 1) << "alignment kept";
    EXPECT_EQ(OM_ask_real_elem(second, Vorn::CM_profile::align_parmsAttId, 0), 0.25);
    // Rebuilding the strings does not by itself give the new body checked here; the record is
    // logged and updated first. The area then goes from 100 x 30 = 3000 to 100 x 60 = 6000.
    UPDATE_log_object_to_update(record);
    ASSERT_EQ(Update(), 0);
    EXPECT_NEAR(Amount(FREC_ask_tool_body(record)), 6000.0, 1e-3) << "the sheet now reaches the line 60 mm away";
  }
  {
    SCOPED_TRACE("from version 90 the first failure ends the walk");
    // The list still holds the two tags of the older feature; left in, builders[1] below would
    // name that feature's section instead of this one's.
    builders.clear();
    FEATURE_RECORD* record = Ruled(90);
    ASSERT_NE(record, nullptr);
    // This time the second string is the one watched: the walk has to stop at the first, so its
    // replacement must not arrive.
    const std::vector<tag_t> kept = Grefs(second);
    Vorn::TagSetHolder set;
    for (tag_t b : builders) OM_insert_into_tag_set(set.get(), b);
    EXPECT_EQ(SKIN_update_profiles_from_scs(record, tolerances, set.get()), CMP_ERR_no_strings);
    EXPECT_EQ(Grefs(second), kept) << "not reached";
    Vorn::TagSetHolder only_second;
    // With only the second string's builder in the set, the empty one on the first string is
    // passed over and cannot end the walk, so the same record now succeeds.
    OM_insert_into_tag_set(only_second.get(), builders[1]);
    EXPECT_EQ(SKIN_update_profiles_from_scs(record, tolerances, only_second.get()), 0) << "builders not in the set are left";
    EXPECT_EQ(Grefs(second), (std::vector<tag_t>{replacement}));
  }
}

}  // namespace
}  // namespace skin_tests
