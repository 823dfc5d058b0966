// Conditions of section and guide selections: alignment methods, solid and
// closed results, combining with a target, edge references of strings.

#include <gtest/gtest.h>

#include <vector>

#include "featurebase/profile.h"
#include "featurebase/feature_record.h"
#include "foundry/containers.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "vorn/FF_RULED_PARMS.h"
#include "ledger/ki.h"
#include "skin_fixture.h"

namespace skin_tests {
namespace {

// Puts queries about section and guide selections to small sets of circles, lines and block edges.
// Selection turns string specs into a profile, and the answers depend on the string flags as well
// as on the curves, so many cases differ in a single flag. Most queries need no feature; the last
// test creates a ruled one because its search starts from a record.
constexpr double kAlongX[3] = {1, 0, 0};

class SkinConditions : public SkinPart {
 protected:
  // Hides the fixture's Circle, hence the qualified call inside. Only the height and the flags
  // vary; passing 0 as flags gives a section that does not count as planar.
  StringSpec Circle(double z, int flags = CMP_STRING_planar) {
    const double centre[3] = {50, 30, z}, normal[3] = {0, 0, 1};
    return StringSpec{{SkinPart::Circle(centre, normal, 10)}, flags};
  }
};

// The query is not told the size of the buffer, so eight slots must be enough; the longest list
// expected here has seven codes.
std::vector<int> Codes(Vorn::FEATURE_RECORD* record, int a, int b, const CMP_profile_s* sections) {
  int count = -1, codes[8] = {};
  SKIN_ask_alignment_condition(record, a, b, sections, &count, codes);
  return std::vector<int>(codes, codes + count);
}

TEST_F(SkinConditions, AlignmentMethodsOfTheSections) {
  const CMP_profile_s* one = Selection({Circle(40)});
  const CMP_profile_s* two = Selection({Circle(40), Circle(80)});
  const CMP_profile_s* with_point = Selection({Circle(40), Circle(80, static_cast<int>(CMP_STRING_planar) | SKIN_STRING_point)});
  EXPECT_EQ(Codes(nullptr, 2, 3, one), (std::vector<int>{1, 2})) << "one string: whatever a and b";
  // The cases below vary this one. Lowering a from 2 to 1 removes 3, 4 and 5 but keeps 6, a point
  // as last section removes 6 instead, and raising b from 2 to 3 adds 8.
  EXPECT_EQ(Codes(nullptr, 2, 2, two), (std::vector<int>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(Codes(nullptr, 1, 2, two), (std::vector<int>{1, 2, 6}));
  EXPECT_EQ(Codes(nullptr, 2, 2, with_point), (std::vector<int>{1, 2, 3, 4, 5})) << "a point section of one item";
  // Circles are no B-curves: 8 without 7.
  EXPECT_EQ(Codes(nullptr, 2, 3, two), (std::vector<int>{1, 2, 3, 4, 5, 6, 8}));
}

TEST_F(SkinConditions, SolidClosedAndTargetConditions) {
  struct Row {
    const char* what;
    std::vector<StringSpec> sections, guides;
    int solid, closed;
  };
  const double a[3] = {0, 0, 0}, b[3] = {0, 0, 100};
  const StringSpec open_guide{{Line(a, b)}, CMP_STRING_open};
  // Only the curve is taken from the circle, so this string carries the closed flag without the
  // planar one.
  const StringSpec closed_guide{{Circle(10).curves[0]}, SKIN_STRING_closed};
  // Built once and used twice, so that the first and last sections of a row hold the same curve
  // tag.
  const StringSpec ring = Circle(40);
  // No row expects solid and closed together. A closed guide makes the result closed for a closed
  // section, but the same guide under open sections gives solid instead.
  const std::vector<Row> rows = {
      {"two planar closed sections", {Circle(40), Circle(80)}, {}, 1, 0},
      {"a non-planar end", {Circle(40), Circle(80, 0)}, {}, 0, 0},
      {"an open guide", {Circle(40)}, {open_guide}, 1, 0},
      {"one section round a closed guide", {Circle(40)}, {closed_guide}, 0, 1},
      {"first and last share a curve", {ring, Circle(60), ring}, {closed_guide}, 0, 1},
      {"open sections", {Circle(40, CMP_STRING_planar | CMP_STRING_open)}, {closed_guide}, 1, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    int solid = -1, closed = -1;
    SKIN_ask_solid_condition(true, false, Selection(r.sections), Selection(r.guides), &solid, &closed);
    EXPECT_EQ(solid, r.solid);
    EXPECT_EQ(closed, r.closed);
  }
  // Combining with a target: 1 for curves, 3 when a string holds an edge
  // reference, 0 for a result that is neither solid nor closed.
  SKIN_selections_s selections{};
  selections.sections = *Selection({Circle(40), Circle(80)});
  int solid = -1, result = -1;
  SKIN_ask_boolean_condition(0, &selections, &solid, &result);
  EXPECT_EQ(result, 1);
  // The sections are still plain curves, so the edge in the guide alone moves the result from 1 to
  // 3.
  selections.guides = *Selection({Edge("top front", kAlongX)});
  SKIN_ask_boolean_condition(0, &selections, &solid, &result);
  EXPECT_EQ(solid, 1) << "an open guide";
  EXPECT_EQ(result, 3);
  selections.sections = *Selection({Circle(40), Circle(80, 0)});
  // The guides are cleared so that no edge reference is left to influence the answer; the second
  // circle without the planar flag then rules out a solid.
  selections.guides = CMP_profile_s{};
  SKIN_ask_boolean_condition(0, &selections, &solid, &result);
  EXPECT_EQ(result, 0);
}

TEST_F(SkinConditions, EdgeReferencesAndTargetCurves) {
  const CMP_profile_s* curves = Selection({Circle(40)});
  const CMP_profile_s* edges = Selection({Edge("top front", kAlongX), Edge("top back", kAlongX)});
  // A null profile is accepted and counts as holding no edge reference.
  EXPECT_EQ(SKIN_ask_erefs_from_profiles(1, nullptr, 0), 0);
  EXPECT_EQ(SKIN_ask_erefs_from_profiles(1, curves, 0), 0);
  // Two edge strings still answer 1, so the result is a yes and not a count.
  EXPECT_EQ(SKIN_ask_erefs_from_profiles(1, edges, 0), 1);
  int ok = -1;
  // The middle section lacks the planar flag and the answer is still 1; the same lack at an end,
  // as in the next call, makes it 0.
  SKIN_ask_cvmesh_spine_condition(Selection({Circle(40), Circle(60, 0), Circle(80)}), &ok);
  EXPECT_EQ(ok, 1);
  SKIN_ask_cvmesh_spine_condition(Selection({Circle(40), Circle(80, 0)}), &ok);
  EXPECT_EQ(ok, 0);
  tag_t* targets = nullptr;
  EXPECT_EQ(SKIN_ask_gdt_target_curves(curves, &targets), 1);
  ASSERT_NE(targets, nullptr);
  EXPECT_EQ(targets[0], curves->strings[0].curves[0]);
  // The returned array is the caller's to free.
  SM_free(targets);
  // One valid curve and one 0 tag: the query gives up the whole list instead of returning the
  // valid curve. The pointer still holds the freed address, so the null check also shows that a
  // failing call resets it.
  const CMP_profile_s* broken = Selection({StringSpec{{curves->strings[0].curves[0], 0}, 0}});
  EXPECT_EQ(SKIN_ask_gdt_target_curves(broken, &targets), 0);
  EXPECT_EQ(targets, nullptr);
}

// The images of the strings' section builders in a tag map; builders the
// map does not hold add nothing.
TEST_F(SkinConditions, SectionBuildersMappedThroughATagMap) {
  ParmsSpec spec;
  spec.cls = Vorn::FF_RULED_PARMSClassId;
  spec.method = 4;
  spec.params = {1, 1, 1, 1, 0, 0, 0};
  spec.n_exps = 6;
  spec.sections = {Edge("top front", kAlongX), Edge("top back", kAlongX)};
  Vorn::FEATURE_RECORD* record = nullptr;
  ASSERT_EQ(Create(spec, &record), 0);
  auto* p = static_cast<Vorn::SKIN_PARMS*>(FREC_ask_parms(record));
  const double a[3] = {0, -10, 0}, b[3] = {100, -10, 0};
  // Each line has its own role: builder is held by a string and mapped to image, other is mapped
  // but held by no string, and unmapped is held but absent from the map. Only image may come out.
  const tag_t builder = Line(a, b), other = Line(b, a), image = Line(a, b), unmapped = Line(b, a);
  // The second string is the one given builders, so a search that stopped after the first would
  // find nothing.
  Vorn::CM_profile* second = static_cast<Vorn::CM_profile*>(OM_ask_pointer_elem(p, Vorn::SKIN_PARMS::profileAttId, 1));
  ASSERT_NE(second, nullptr);
  OM_set_array_length(second, Vorn::CM_profile::collectorsAttId, 2);
  OM_set_tag_elem(second, Vorn::CM_profile::collectorsAttId, 0, builder);
  OM_set_tag_elem(second, Vorn::CM_profile::collectorsAttId, 1, unmapped);
  Vorn::OM_tag_map* map = OM_create_tag_map();
  OM_insert_into_tag_map(map, builder, image);
  OM_insert_into_tag_map(map, other, other);
  Vorn::TagSetHolder result;
  SKIN_find_mapped_scs_in_profiles(record, map, result.get());
  EXPECT_TRUE(OM_is_member_of_set(result.get(), image));
  EXPECT_FALSE(OM_is_member_of_set(result.get(), other)) << "no string holds it";
  EXPECT_FALSE(OM_is_member_of_set(result.get(), unmapped));
  // Releases the lines from the profile before the fixture's teardown.
  OM_set_array_length(second, Vorn::CM_profile::collectorsAttId, 0);
  OM_delete_object(map);
}

}  // namespace
}  // namespace skin_tests
