// One body or faceted body cut by one plane: curve tags, curve records and
// recipe mode, with and without an undo mark; faceted bodies and their quick
// sections; the display's section strategy; every kernel call failing.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <numbers>
#include <string>
#include <vector>

#include "curve_entity_fixtures.h"
#include "curves/derived/section/ModlIntersectionStrategy.h"
#include "curves/derived/section/intsec.h"
#include "datum_fixtures.h"
#include "docutil/px.h"
#include "document/es.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/update.h"
#include "fixtures/kernel_faults.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/services.h"
#include "kernel_fixtures.h"
#include "ledger/undo.h"
#include "numerics/scale.h"
#include "reckon/bcurve_ops.h"
#include "reckon/curve.h"
#include "schema/startup.h"
#include "tessel/facet.h"
#include "tessel/facet_section.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"
#include "tessel/facet_section.h"
#include "visual/section_cut.h"
#include "vxengine/vx.h"
#include "vxengine/vx_platform.h"
#include "vxengine/vx_testing.h"

namespace body_plane_sections {

constexpr double kPi = std::numbers::pi;

// Curve entities handed back in a pool array: their lengths (part units).
struct Cut {
  // Tags only. The entities stay in the part until a test logs them with
  // UPDATE_log_entity_to_delete and runs UPDATE_do_delete_no_update.
  std::vector<tag_t> curves;
  double total() const {
    double t = 0.0;
    for (tag_t c : curves) t += fixtures::curve_length(c);
    return t;
  }
};

// Hands the array over to held and copies the tags out, so a caller must go on with the Cut and
// not with curves. A count of zero or below copies nothing and gives an empty Cut, whose total is
// 0.
Cut Take(int count, tag_t* curves) {
  Cut cut;
  Vorn::PoolArray<tag_t> held(curves);
  for (int i = 0; i < count; ++i) cut.curves.push_back(curves[i]);
  return cut;
}

// Length of a record by chords over 400 steps.
double RecordLength(const OZ_CURVE_struct_s& record) {
  double limits[2], p[3], q[3];
  // A record without limits answers -1, which pulls a caller's sum away from the expected length
  // instead of passing as a curve of length 0.
  if (EVC_ask_curve_limits(&record, limits) != 0) return -1.0;
  evcrve(&record, 0, limits[0], p);
  double total = 0.0;
  for (int i = 1; i <= 400; ++i) {
    // Step 0 was taken above as the first point; i = 400 lands on the upper limit, so the chords
    // span the whole curve. For a line their sum is exact but for rounding; for an arc it falls
    // slightly short.
    evcrve(&record, 0, limits[0] + (limits[1] - limits[0]) * i / 400.0, q);
    total += std::sqrt((q[0] - p[0]) * (q[0] - p[0]) + (q[1] - p[1]) * (q[1] - p[1]) + (q[2] - p[2]) * (q[2] - p[2]));
    p[0] = q[0], p[1] = q[1], p[2] = q[2];
  }
  return total;
}

class BodyPlaneSections : public fixtures::MillimetrePart {
 protected:
  void SetUp() override {
    // A fatal assertion inside the base SetUp only returns from that function, so the wrapper is
    // needed to stop here before bodies are made in a part that was not set up.
    ASSERT_NO_FATAL_FAILURE(MillimetrePart::SetUp());
    ASSERT_EQ(pxsfac_set_part_units(0), 0);
    // The block has one corner at the origin and spans x 0 to 100, y 0 to 60 and z 0 to 40. The
    // cylinder (radius 10, height 50) stands at x = 300, well clear of it. The expected lengths in
    // the tests all rest on these sizes.
    block = fixtures::make_block(100, 60, 40);
    cylinder = fixtures::make_cylinder(10, 50, fixtures::kMillimetre, Away(300));
    block_entity = es7000(block.body);
    cylinder_entity = es7000(cylinder.body);
    ASSERT_NE(block_entity, 0u);
    ASSERT_NE(cylinder_entity, 0u);
  }

  static fixtures::Placement Away(double x) {
    fixtures::Placement at;
    at.origin[0] = x;
    return at;
  }

  Vorn::Display::IIntersectionStrategy* Strategy() {
    // The strategy may not be registered yet when a test runs; the library's initialisation is run
    // just in that case, and the second question gives its result. It can still be null, so the
    // tests assert on it.
    if (!Display_DynamicSectionCut_ask_strategy()) LIBBRENFOLD_init_wbufun();
    return Display_DynamicSectionCut_ask_strategy();
  }

  // ASSERT macros need a function returning void, so a failed faceting is only recorded here and
  // the tag comes back as it stands, 0 if the call set none.
  tag_t Faceted(const fixtures::KernelBody& body) {
    tag_t facet = 0;
    EXPECT_EQ(FACET_facet_kernvex_body(part, body.body, "", nullptr, &facet), 0);
    return facet;
  }

  fixtures::KernelBody block, cylinder;
  tag_t block_entity = 0, cylinder_entity = 0;
};

TEST_F(BodyPlaneSections, TagsOfABlockAndACylinderWithAndWithoutTheUndoMark) {
  // A plane is six numbers: a point on it, then its normal. z = 20 cuts the block in a rectangle
  // of 100 by 60, hence four curves and 2 * (100 + 60) = 320.
  const double z20[6] = {0, 0, 20, 0, 0, 1};
  const double cyl_z[6] = {300, 0, 25, 0, 0, 1};
  const double cyl_axis[6] = {300, 0, 0, 0, 1, 0};  // through the axis: two lines and the two end chords
  const std::string body_before = VXP_dump_state();
  const struct {
    const char* what;
    tag_t body;
    const double* plane;
    // -1 leaves the number open: a full circle may come back as one curve or in several arcs, so
    // only its total length is fixed.
    int count;
    double length;
  } cases[] = {
      {"block across", block_entity, z20, 4, 320.0},
      {"cylinder across", cylinder_entity, cyl_z, -1, 2 * kPi * 10},
      {"cylinder along", cylinder_entity, cyl_axis, 4, 2 * 50.0 + 2 * 20.0},
  };
  for (const auto& c : cases) {
    for (bool undo : {true, false}) {
      SCOPED_TRACE(testing::Message() << c.what << (undo ? " with" : " without") << " undo mark");
      // Read before the cut and compared after it: the variant that sets an undo mark must also
      // take it away again, so both variants leave the same count.
      const int marks = UNDO_WB_ask_mark_count();
      int n = -1;
      tag_t* curves = nullptr;
      if (undo)
        INTSEC_plane_body(c.body, c.plane, 0.001, &n, &curves);
      else
        INTSEC_plane_body_no_undo(c.body, c.plane, 0.001, &n, &curves);
      EXPECT_EQ(UNDO_WB_ask_mark_count(), marks);
      const Cut cut = Take(n, curves);
      if (c.count >= 0) {
        EXPECT_EQ(n, c.count);
      } else {
        EXPECT_GE(n, 1);
      }
      EXPECT_NEAR(cut.total(), c.length, 1e-6);
      // Only logged here. The curves of all six cuts stay in the part until the single delete
      // after the loops, so later cuts run with earlier curves present.
      for (tag_t t : cut.curves) UPDATE_log_entity_to_delete(t);
    }
  }
  UPDATE_do_delete_no_update();
  // An empty string means the check found nothing to report; cutting and then deleting the curves
  // must leave both solids intact.
  EXPECT_EQ(fixtures::check_body(block.body), "");
  EXPECT_EQ(fixtures::check_body(cylinder.body), "");
}

// A pocket open at the back leaves a U-shaped top: the plane across both its
// arms cuts it in two pieces, and the eight pieces close as one loop.
TEST_F(BodyPlaneSections, APlaneAcrossAPocketCutsTheUShapedTopInTwo) {
  // A block of its own, because the boolean below changes the body in place and the fixture's
  // block has to keep its shape.
  const fixtures::KernelBody pocketed = fixtures::make_block(100, 60, 40);
  fixtures::Placement at;
  // The tool spans x 30 to 70, y 20 to 80 and z 20 to 50. It overshoots the block's back at y = 60
  // and its top at z = 40, so no tool face coincides with a block face there.
  at.origin[0] = 30, at.origin[1] = 20, at.origin[2] = 20;
  const fixtures::KernelBody tool = fixtures::make_block(40, 60, 30, fixtures::kMillimetre, at);
  VX_BODY_boolean_o_s options = VX_BODY_boolean_o_m;
  options.function = VX_boolean_subtract_c;
  int n_bodies = 0;
  Vorn::KernelArray<int> bodies;
  ASSERT_EQ(VX_BODY_boolean_2(pocketed.body, 1, &tool.body, &options, &n_bodies, bodies.out(), nullptr), 0);
  const tag_t entity = es7000(pocketed.body);
  ASSERT_NE(entity, 0u);
  const double y40[6] = {0, 40, 0, 0, 1, 0};
  int n = -1;
  tag_t* curves = nullptr;
  INTSEC_plane_body(entity, y40, 0.001, &n, &curves);
  const Cut cut = Take(n, curves);
  // At y = 40 the outline is the bottom (100), two outer sides (40 each), two top pieces (30
  // each), two pocket walls (20 each) and the pocket floor (40): eight curves, 100 + 80 + 60 + 40
  // + 40 = 320.
  ASSERT_EQ(n, 8);
  EXPECT_NEAR(cut.total(), 320.0, 1e-6);
  std::vector<std::array<double, 3>> ends;
  int top = 0;
  for (tag_t t : cut.curves) {
    const Vorn::CurveRecord c(evcrvu(t));
    double limits[2];
    ASSERT_TRUE(c && evcrvp(c.get(), limits) == 0);
    std::array<double, 3> a{}, b{};
    evcrve(c.get(), 0, limits[0], a.data());
    evcrve(c.get(), 0, limits[1], b.data());
    EXPECT_NEAR(a[1], 40.0, 1e-9);
    EXPECT_NEAR(b[1], 40.0, 1e-9);
    // Both ends must be at z = 40 to count as a top piece, since each outer side and pocket wall
    // also has one end at that height. The pieces run over x 0 to 30 and 70 to 100, 30 long each.
    if (std::fabs(a[2] - 40.0) < 1e-9 && std::fabs(b[2] - 40.0) < 1e-9) {
      ++top;
      EXPECT_NEAR(fixtures::curve_length(t), 30.0, 1e-6);
    }
    ends.push_back(a);
    ends.push_back(b);
  }
  EXPECT_EQ(top, 2);
  // Each of the 16 ends must meet exactly one other. A gap would give 0 partners, a doubled curve
  // or a branch 2 or more.
  for (size_t i = 0; i < ends.size(); ++i) {
    int meets = 0;
    for (size_t j = 0; j < ends.size(); ++j)
      if (j != i && std::hypot(ends[i][0] - ends[j][0], ends[i][1] - ends[j][1], ends[i][2] - ends[j][2]) < 1e-6)
        ++meets;
    EXPECT_EQ(meets, 1) << "end " << i;
  }
  for (tag_t t : cut.curves) UPDATE_log_entity_to_delete(t);
  UPDATE_do_delete_no_update();
  EXPECT_EQ(fixtures::check_body(pocketed.body), "");
}

TEST_F(BodyPlaneSections, RecordsRecipesAndNothingCut) {
  const double z20[6] = {0, 0, 20, 0, 0, 1};
  int n = -1;
  OZ_CURVE_struct_s* records = nullptr;
  // The type of the last argument picks the overload: a pointer to records gives curve records
  // instead of entities in the part. Their array goes back through INTSEC_free_curve_records
  // together with its count, not through Take.
  INTSEC_plane_body(block_entity, z20, 0.001, &n, &records);
  ASSERT_EQ(n, 4);
  double total = 0.0;
  for (int i = 0; i < n; ++i) total += RecordLength(records[i]);
  EXPECT_NEAR(total, 320.0, 1e-6);
  INTSEC_free_curve_records(n, records);

  n = -1;
  records = nullptr;
  // The temporary array lives to the end of the full expression, so the pointer from data() holds
  // for the whole call but must not be kept beyond it.
  INTSEC_plane_body_no_undo(cylinder_entity, std::array<double, 6>{300, 0, 10, 0, 0, 1}.data(), 0.001, &n, &records);
  ASSERT_GE(n, 1);
  total = 0.0;
  for (int i = 0; i < n; ++i) total += RecordLength(records[i]);
  // Wider than the 1e-6 used for the block because RecordLength measures chords. For one full
  // circle in 400 steps the shortfall is about (pi / 400)^2 / 6 of the length, some 6.5e-4 out of
  // 62.8.
  EXPECT_NEAR(total, 2 * kPi * 10, 1e-3);
  INTSEC_free_curve_records(n, records);

  // Nothing cut: a plane beside the box, a tag without a kernel body, a far plane point.
  const std::string before = fixtures::dump_all();
  const double above[6] = {0, 0, 70, 0, 0, 1};
  // A non-null value that is never dereferenced: the null check below passes only if the call
  // itself writes the pointer when nothing is cut. n starts at -1 for the same reason.
  tag_t* tags = reinterpret_cast<tag_t*>(1);
  n = -1;
  INTSEC_plane_body(block_entity, above, 0.001, &n, &tags);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(tags, nullptr);
  const double a[3] = {0, 0, 0}, b[3] = {1, 1, 1};
  const tag_t line = fixtures::line_entity(part, a, b);
  // The line changes the dump, so a second baseline is needed for the call on it; the first one is
  // compared again once the line is deleted.
  const std::string with_line = fixtures::dump_all();
  INTSEC_plane_body_no_undo(line, z20, 0.001, &n, &tags);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(tags, nullptr);
  EXPECT_EQ(fixtures::dump_all(), with_line);
  UPDATE_log_entity_to_delete(line);
  UPDATE_do_delete_no_update();
  EXPECT_EQ(fixtures::dump_all(), before);

  // Only the height 20 along the normal fixes the plane, and moving the point by 1e7 in x and y
  // must change neither the four curves nor their length.
  const double far[6] = {1e7, -1e7, 20, 0, 0, 1};  // the same plane, its point far out
  INTSEC_plane_body_no_undo(block_entity, far, 0.001, &n, &tags);
  const Cut cut = Take(n, tags);
  EXPECT_EQ(n, 4);
  EXPECT_NEAR(cut.total(), 320.0, 1e-6);
  for (tag_t t : cut.curves) UPDATE_log_entity_to_delete(t);
  UPDATE_do_delete_no_update();
}

TEST_F(BodyPlaneSections, FacetedBodiesCloseToTheExactSection) {
  const tag_t faceted_block = Faceted(block);
  const tag_t faceted_cylinder = Faceted(cylinder);
  ASSERT_NE(faceted_block, 0u);
  ASSERT_NE(faceted_cylinder, 0u);
  const double z20[6] = {0, 0, 20, 0, 0, 1};
  const double cyl_z[6] = {300, 0, 25, 0, 0, 1};
  const struct {
    const char* what;
    tag_t body;
    const double* plane;
    double length, tolerance;
  } cases[] = {
      {"block", faceted_block, z20, 320.0, 1e-6},
      {"cylinder", faceted_cylinder, cyl_z, 2 * kPi * 10, 0.02 * 2 * kPi * 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const int marks = UNDO_WB_ask_mark_count();
    int n = -1;
    tag_t* curves = nullptr;
    INTSEC_plane_facet_body(c.body, c.plane, nullptr, &n, &curves);
    EXPECT_EQ(UNDO_WB_ask_mark_count(), marks);
    const Cut cut = Take(n, curves);
    ASSERT_GE(n, 1);
    EXPECT_NEAR(cut.total(), c.length, c.tolerance);
    // The shortfall may only go one way: chords are never longer than the arc they span. The 1e-9
    // covers rounding.
    EXPECT_LE(cut.total(), c.length + 1e-9);  // chords of the true section
    for (tag_t t : cut.curves) UPDATE_log_entity_to_delete(t);

    // Asking for recipes must not alter the geometry: the second cut has to give as many curves
    // with the same total as the one without options.
    Vorn::Facet::SectioningOptions recipes;
    recipes.recipes = true;
    INTSEC_plane_facet_body_no_undo(c.body, c.plane, &recipes, &n, &curves);
    const Cut again = Take(n, curves);
    EXPECT_EQ(again.curves.size(), cut.curves.size());
    EXPECT_NEAR(again.total(), cut.total(), 1e-9);
    for (tag_t t : again.curves) UPDATE_log_entity_to_delete(t);

    // The quick section makes nothing in the part.
    const std::string before = fixtures::dump_all();
    Vorn::Facet::QuickSectionResultList results;
    INTSEC_quick_section_facet_body(c.body, c.plane, nullptr, &results);
    // One quick result stands for one curve of the full section. The curves of both cuts above are
    // logged but still in the part, so they appear in the dumps on either side alike.
    EXPECT_EQ(results.Count(), static_cast<int>(cut.curves.size()));
    EXPECT_NEAR(results.TotalLength(), cut.total(), 1e-6);
    EXPECT_EQ(fixtures::dump_all(), before);
  }
  // The block's four side faces each give one open polyline whose ends meet
  // its neighbours': each curve has a start and an end neighbour.
  Vorn::Facet::QuickSectionResultList block_results;
  INTSEC_quick_section_facet_body_no_undo(faceted_block, z20, nullptr, &block_results);
  ASSERT_EQ(block_results.Count(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(block_results.At(i).closed);
  int n = 0;
  tag_t* curves = nullptr;
  INTSEC_plane_facet_body_no_undo(faceted_block, z20, nullptr, &n, &curves);
  const Cut cut = Take(n, curves);
  ASSERT_EQ(n, 4);
  // Every curve gets its own number as its face, and the answers start as 0, meaning no neighbour.
  // An answer equal to faces[i] would mean that curve i had found itself rather than the curve
  // meeting its end within 1e-6.
  std::vector<tag_t> faces{10, 20, 30, 40}, starts(4), ends(4);
  INTSEC_find_facet_curve_neighbours(4, cut.curves.data(), faces.data(), 1e-6, starts.data(), ends.data());
  for (int i = 0; i < 4; ++i) {
    EXPECT_NE(starts[i], 0u) << i;
    EXPECT_NE(ends[i], 0u) << i;
    EXPECT_NE(starts[i], faces[i]);
    EXPECT_NE(ends[i], faces[i]);
  }
  for (tag_t t : cut.curves) UPDATE_log_entity_to_delete(t);
  UPDATE_do_delete_no_update();
}

TEST_F(BodyPlaneSections, QuickSectionsOfOtherEntitiesGiveNothing) {
  const double z20[6] = {0, 0, 20, 0, 0, 1};
  const double a[3] = {0, 0, 0}, b[3] = {1, 1, 1};
  const tag_t line = fixtures::line_entity(part, a, b);
  // Neither a line nor the null tag can be cut as a faceted body. Both must give an empty result
  // without raising, and the tag variant must overwrite n and the non-null start value of curves.
  for (tag_t body : {line, tag_t{0}}) {
    SCOPED_TRACE(body);
    Vorn::Facet::QuickSectionResultList results;
    INTSEC_quick_section_facet_body(body, z20, nullptr, &results);
    EXPECT_EQ(results.Count(), 0);
    int n = -1;
    tag_t* curves = reinterpret_cast<tag_t*>(1);
    INTSEC_plane_facet_body(body, z20, nullptr, &n, &curves);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(curves, nullptr);
  }
  UPDATE_log_entity_to_delete(line);
  UPDATE_do_delete_no_update();
}

// A quick section of a solid body cuts the solid's prototype facet body:
// one kept for the solid, meshed again at each demand, so that a second
// section makes no second one and a section after the body moved follows it.
TEST_F(BodyPlaneSections, AQuickSectionOfASolidCutsItsPrototypeFacetBody) {
  const double z20[6] = {0, 0, 20, 0, 0, 1};
  // Counts by walking the part's facet entities, so a second prototype would show as one more.
  auto facet_bodies = [&] {
    int n = 0;
    for (tag_t t = RM_cycle_entities_by_type(part, RM_type_facet); t; t = RM_next_entity_of_type(part, RM_type_facet, t))
      ++n;
    return n;
  };
  const int before = facet_bodies();
  Vorn::Facet::QuickSectionResultList results;
  INTSEC_quick_section_facet_body(block_entity, z20, nullptr, &results);
  ASSERT_EQ(results.Count(), 4);
  EXPECT_NEAR(results.TotalLength(), 320.0, 1e-6);
  EXPECT_EQ(facet_bodies(), before + 1);
  // Demanding the prototype directly gives the one the section made, so the count stays at before
  // + 1.
  const tag_t prototype = Vorn::Facet::SolidToFacetQuery(block_entity).DemandPrototypeFacetBody();
  EXPECT_TRUE(FACET_is_tq_body(prototype));
  EXPECT_EQ(facet_bodies(), before + 1) << "one prototype for the solid";

  // The block rises by 30 mm: z = 20 now misses it; z = 50 cuts it.
  VX_TRANSF_sf_s lift{};
  // The identity, with the shift along z in the last column of the third row. Kernel lengths are
  // in metres: 0.030 is 30 mm, which moves the block from z 0 to 40 up to z 30 to 70.
  for (int i = 0; i < 4; ++i) lift.matrix[i][i] = 1.0;
  lift.matrix[2][3] = 0.030;
  int transf = 0;
  ASSERT_EQ(VX_TRANSF_create(&lift, &transf), 0);
  const Vorn::ScratchEntity motion(transf);
  ASSERT_EQ(VX_BODY_transform(block.body, transf, 1e-8), 0);
  Vorn::Facet::QuickSectionResultList missed, moved;
  // The old mesh would still be cut at z = 20, so an empty result shows that the prototype was
  // meshed again from the moved solid.
  INTSEC_quick_section_facet_body_no_undo(block_entity, z20, nullptr, &missed);
  EXPECT_EQ(missed.Count(), 0);
  const double z50[6] = {0, 0, 50, 0, 0, 1};
  INTSEC_quick_section_facet_body_no_undo(block_entity, z50, nullptr, &moved);
  EXPECT_EQ(moved.Count(), 4);
  EXPECT_NEAR(moved.TotalLength(), 320.0, 1e-6);
  // The same tag as before the move: the mesh is renewed inside the existing entity rather than in
  // a new one.
  EXPECT_EQ(Vorn::Facet::SolidToFacetQuery(block_entity).DemandPrototypeFacetBody(), prototype);
}

TEST_F(BodyPlaneSections, TheStrategysThreeCallsInMillimetreAndInchParts) {
  Vorn::Display::IIntersectionStrategy* strategy = Strategy();
  ASSERT_NE(strategy, nullptr);
  const double z20[6] = {0, 0, 20, 0, 0, 1};
  // The process-wide scale factors. They are compared for exact equality after the calls, so a
  // call has to put back the stored values themselves.
  const double saved[2] = {pxsfac[0], pxsfac[1]};
  int n = -1;
  tag_t* tags = nullptr;
  strategy->SectionBodyToTags(block_entity, z20, 0.001, true, &n, &tags);
  Cut cut = Take(n, tags);
  EXPECT_EQ(n, 4);
  EXPECT_NEAR(cut.total(), 320.0, 1e-6);
  OZ_CURVE_struct_s* records = nullptr;
  strategy->SectionBodyToCurveRecords(block_entity, z20, 0.001, false, &n, &records);
  EXPECT_EQ(n, 4);
  INTSEC_free_curve_records(n, records);
  // Starts with a tag that belongs to no curve of this cut: if the strategy appended instead of
  // emptying, the size would be 5 and 77 would still be in it.
  Vorn::Display::CurveTagVector vector{tag_t{77}};
  strategy->SectionBodyWithRecipes(block_entity, z20, 0.001, true, vector);
  EXPECT_EQ(vector.size(), 4u);  // emptied first
  for (tag_t t : vector) EXPECT_NE(t, 77u);
  for (tag_t t : vector) UPDATE_log_entity_to_delete(t);
  for (tag_t t : cut.curves) UPDATE_log_entity_to_delete(t);
  EXPECT_EQ(pxsfac[0], saved[0]);
  EXPECT_EQ(pxsfac[1], saved[1]);

  // A body without a kernel body: nothing, the factors untouched.
  const double a[3] = {0, 0, 0}, b[3] = {1, 1, 1};
  const tag_t line = fixtures::line_entity(part, a, b);
  tags = reinterpret_cast<tag_t*>(1);
  strategy->SectionBodyToTags(line, z20, 0.001, false, &n, &tags);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(tags, nullptr);
  UPDATE_log_entity_to_delete(line);
  UPDATE_do_delete_no_update();

  // An inch part: the work part's factors for the call, the process's after it.
  tag_t inch = 0;
  ASSERT_EQ(PART_create("intsec_inch", PART_units_inches, &inch), 0);
  ASSERT_EQ(CONTEXT_set_work_part(inch), 0);
  {
    fixtures::KernelBody small = fixtures::make_block(4, 2, 1, fixtures::kInch);
    const tag_t small_entity = es7000(small.body);
    // Half way up a block of 4 by 2 by 1 inches, so the section is 2 * (4 + 2) = 12 inches long.
    const double half[6] = {0, 0, 0.5, 0, 0, 1};
    // The process in millimetre factors while the work part is in inches.
    ASSERT_EQ(pxsfac_set(saved[0], saved[1]), 0);
    // The call has to switch to the factors of the work part while it cuts and back to the
    // millimetre ones at its end; running it in matching factors would not show either step.
    strategy->SectionBodyToTags(small_entity, half, 1e-5, true, &n, &tags);
    cut = Take(n, tags);
    EXPECT_EQ(n, 4);
    EXPECT_EQ(pxsfac[0], saved[0]);
    // The entities are measured under inch factors so that the total reads 12, then the millimetre
    // ones return before the next call. The records further down are measured without this switch.
    ASSERT_EQ(pxsfac_set_part_units(1), 0);
    EXPECT_NEAR(cut.total(), 12.0, 1e-7);
    ASSERT_EQ(pxsfac_set(saved[0], saved[1]), 0);
    strategy->SectionBodyToCurveRecords(small_entity, half, 1e-5, true, &n, &records);
    EXPECT_EQ(n, 4);
    double total = 0.0;
    for (int i = 0; i < n; ++i) total += RecordLength(records[i]);
    EXPECT_NEAR(total, 12.0, 1e-7);
    INTSEC_free_curve_records(n, records);
    vector.clear();
    strategy->SectionBodyWithRecipes(small_entity, half, 1e-5, false, vector);
    EXPECT_EQ(vector.size(), 4u);
    EXPECT_EQ(pxsfac[0], saved[0]);
    EXPECT_EQ(pxsfac[1], saved[1]);
    for (tag_t t : vector) UPDATE_log_entity_to_delete(t);
    for (tag_t t : cut.curves) UPDATE_log_entity_to_delete(t);
    UPDATE_do_delete_no_update();
  }
  // Back to the fixture's own part, so that what runs after the test body finds the work part it
  // started with.
  ASSERT_EQ(CONTEXT_set_work_part(part), 0);
}

TEST_F(BodyPlaneSections, TheStrategysFacetedCallsEmptyTheirVectorFirst) {
  Vorn::Display::IIntersectionStrategy* strategy = Strategy();
  ASSERT_NE(strategy, nullptr);
  const tag_t faceted = Faceted(block);
  const double z20[6] = {0, 0, 20, 0, 0, 1};
  for (bool undo : {true, false}) {
    SCOPED_TRACE(undo);
    const int marks = UNDO_WB_ask_mark_count();
    int n = -1;
    tag_t* tags = nullptr;
    strategy->SectionFacetBodyToTags(faceted, z20, undo, nullptr, &n, &tags);
    const Cut cut = Take(n, tags);
    EXPECT_EQ(n, 4);
    EXPECT_NEAR(cut.total(), 320.0, 1e-6);
    // Two leading tags, so a vector that was not emptied would hold 6 entries instead of 4. The
    // check for tags above 78 then rules out that either one survived.
    Vorn::Display::CurveTagVector vector{tag_t{77}, tag_t{78}};
    // Mind the argument order: undo comes before the plane here, but after it in the tag and quick
    // section calls.
    strategy->SectionFacetBodyToVector(faceted, undo, z20, nullptr, vector);
    ASSERT_EQ(vector.size(), 4u);
    for (tag_t t : vector) EXPECT_GT(t, 78u);
    Vorn::Facet::QuickSectionResultList results;
    strategy->QuickSectionFacetBody(faceted, z20, undo, nullptr, &results);
    EXPECT_EQ(results.Count(), 4);
    EXPECT_NEAR(results.TotalLength(), 320.0, 1e-6);
    EXPECT_EQ(UNDO_WB_ask_mark_count(), marks);
    for (tag_t t : vector) UPDATE_log_entity_to_delete(t);
    for (tag_t t : cut.curves) UPDATE_log_entity_to_delete(t);
    UPDATE_do_delete_no_update();
  }
}

// Recipe mode cuts a copy whose faces name the faces they were copied
// from: each section curve of the block finds its own side face as main
// face and the two neighbouring sides at its ends (written to the error log
// with the debug flag on).
TEST_F(BodyPlaneSections, RecipeModeFindsEachCurvesFacesThroughTheTrackedCopy) {
  Vorn::Display::IIntersectionStrategy* strategy = Strategy();
  ASSERT_NE(strategy, nullptr);
  const char* sides[4] = {"left", "right", "front", "back"};
  // The log names faces by entity tag. Making the entities of the four sides up front lets each
  // logged tag be turned back into a side's name.
  std::map<tag_t, std::string> side_of;
  for (const char* name : sides) {
    tag_t face = 0;
    ASSERT_EQ(ES_create_solid_entity(part, static_cast<tag_t>(block.face(name)), RM_solid_face, &face), 0);
    side_of[face] = name;
  }
  const double z20[6] = {0, 0, 20, 0, 0, 1};
  RDEBUG_set_flag("BRENFOLD_IntersectionCurves", 1);
  // The log may already hold lines from earlier work, so only those from this index on are read.
  // The flag is on just for the one call, which keeps later cuts out of the log.
  const int first_line = ERROR_ask_log_count();
  Vorn::Display::CurveTagVector curves;
  strategy->SectionBodyWithRecipes(block_entity, z20, 0.001, true, curves);
  RDEBUG_set_flag("BRENFOLD_IntersectionCurves", 0);
  ASSERT_EQ(curves.size(), 4u);
  // One curve's entry as read from the log: its tag, whether it was reported open, and the faces
  // listed for its main side and its two ends.
  struct Recipe {
    int curve = 0;
    bool open = false;
    std::vector<tag_t> main, start, end;
  };
  std::vector<Recipe> recipes;
  for (int i = first_line; i < ERROR_ask_log_count(); ++i) {
    const std::string line = ERROR_ask_log_line(i);
    int a = 0, b = 0;
    // This heading opens a new entry and the lines after it belong to that entry. Lines before the
    // first heading are skipped, as there is no entry to put them in.
    if (line.rfind("In getCurveRecipe", 0) == 0) recipes.emplace_back();
    if (recipes.empty()) continue;
    Recipe& r = recipes.back();
    if (std::sscanf(line.c_str(), "***For LW Section View curve whose Tag = %d", &a) == 1) r.curve = a;
    if (line.rfind("Curve is OPEN", 0) == 0) r.open = true;
    // sscanf returns how many numbers it read, and 2 means the whole pattern matched up to the
    // tag. a is the running number in the list and is dropped; b is the face tag.
    if (std::sscanf(line.c_str(), "---MAIN face %d : TQ Face Tag = %d", &a, &b) == 2) r.main.push_back(b);
    if (std::sscanf(line.c_str(), "---START VERT face %d : TQ Face Tag = %d", &a, &b) == 2) r.start.push_back(b);
    if (std::sscanf(line.c_str(), "---END VERT face %d : TQ Face Tag = %d", &a, &b) == 2) r.end.push_back(b);
  }
  ASSERT_EQ(recipes.size(), 4u);
  std::set<std::string> mains;
  for (size_t i = 0; i < recipes.size(); ++i) {
    SCOPED_TRACE(i);
    const Recipe& r = recipes[i];
    // The entries come in the same order as the curves in the vector, so the two are matched by
    // index.
    EXPECT_EQ(static_cast<tag_t>(r.curve), curves[i]);
    EXPECT_TRUE(r.open);
    ASSERT_EQ(r.main.size(), 1u);
    ASSERT_EQ(r.start.size(), 1u);
    ASSERT_EQ(r.end.size(), 1u);
    ASSERT_TRUE(side_of.count(r.main[0]));
    mains.insert(side_of[r.main[0]]);
    // The ends lie on the two sides across the main one's corners.
    EXPECT_TRUE(side_of.count(r.start[0]));
    EXPECT_TRUE(side_of.count(r.end[0]));
    EXPECT_NE(r.start[0], r.main[0]);
    EXPECT_NE(r.end[0], r.main[0]);
    // A side's two neighbours are different faces: with the front as main face, the ends lie on
    // left and right.
    EXPECT_NE(r.start[0], r.end[0]);
  }
  // Four distinct names, so each side is the main face of exactly one curve.
  EXPECT_EQ(mains.size(), 4u);
  for (tag_t t : curves) UPDATE_log_entity_to_delete(t);
  for (const auto& f : side_of) UPDATE_log_entity_to_delete(f.first);
  UPDATE_do_delete_no_update();
}

TEST_F(BodyPlaneSections, TheStrategyPassesFailuresOnWithTheFactorsBack) {
  Vorn::Display::IIntersectionStrategy* strategy = Strategy();
  ASSERT_NE(strategy, nullptr);
  // A normal of length zero defines no plane, which makes each of the three calls raise.
  const double zero_normal[6] = {0, 0, 20, 0, 0, 0};
  const double saved[2] = {pxsfac[0], pxsfac[1]};
  const std::string before = fixtures::dump_all();
  for (int operation = 0; operation < 3; ++operation) {
    SCOPED_TRACE(operation);
    // Running in the inch factors, so that a factor left behind shows.
    ASSERT_EQ(pxsfac_set_part_units(1), 0);
    int n = -1;
    tag_t* tags = nullptr;
    OZ_CURVE_struct_s* records = nullptr;
    Vorn::Display::CurveTagVector vector;
    int code = 0;
    try {
      if (operation == 0) strategy->SectionBodyToTags(block_entity, zero_normal, 0.001, false, &n, &tags);
      if (operation == 1) strategy->SectionBodyToCurveRecords(block_entity, zero_normal, 0.001, true, &n, &records);
      if (operation == 2) strategy->SectionBodyWithRecipes(block_entity, zero_normal, 0.001, false, vector);
    } catch (const Vorn::Error::Exception& e) {
      code = e.askCode();
    }
    // Kernel errors are raised as 820000 plus the kernel's own code, so anything above that base
    // came from the kernel.
    EXPECT_GT(code, 820000);
    EXPECT_NEAR(pxsfac[0], 0.0254, 1e-15);
    // The two calls with a count set it to 0 before they raise. The recipe call is never given n,
    // which therefore keeps its -1.
    EXPECT_EQ(n, operation == 2 ? -1 : 0);
    EXPECT_EQ(tags, nullptr);
    EXPECT_EQ(records, nullptr);
    EXPECT_TRUE(vector.empty());
    // Put back before the dump, so that both dumps are taken under the same factors.
    ASSERT_EQ(pxsfac_set(saved[0], saved[1]), 0);
    EXPECT_EQ(fixtures::dump_all(), before);
  }
}

// Every kernel call of a section and of the copy fails in turn, with and
// without an undo mark of the caller's: the code comes back raised and the
// part, the kernel and the lists are as they were.
TEST_F(BodyPlaneSections, EveryKernelCallFailingLeavesNothing) {
  const double z20[6] = {0, 0, 20, 0, 0, 1};
  const double cyl_z[6] = {300, 0, 25, 0, 0, 1};
  const tag_t faceted = Faceted(block);
  const struct {
    const char* what;
    // One signature for all the cases, so the loop below can treat them alike: undo picks the
    // variant, and the count and array come back through the pointers. A null array after a
    // success means the case has already disposed of its curves.
    std::function<void(bool, int*, tag_t**)> cut;
  } cases[] = {
      {"block tags",
       [&](bool undo, int* n, tag_t** t) {
         undo ? INTSEC_plane_body(block_entity, z20, 0.001, n, t) : INTSEC_plane_body_no_undo(block_entity, z20, 0.001, n, t);
       }},
      {"cylinder tags",
       [&](bool undo, int* n, tag_t** t) {
         undo ? INTSEC_plane_body(cylinder_entity, cyl_z, 0.001, n, t)
              : INTSEC_plane_body_no_undo(cylinder_entity, cyl_z, 0.001, n, t);
       }},
      {"block records",
       [&](bool undo, int* n, tag_t** t) {
         OZ_CURVE_struct_s* r = nullptr;
         // If the cut raises, the lines after it do not run: n must then already be 0 and the
         // caller's array pointer is still null.
         undo ? INTSEC_plane_body(block_entity, z20, 0.001, n, &r) : INTSEC_plane_body_no_undo(block_entity, z20, 0.001, n, &r);
         // Records are no entities: handed back as a count alone.
         INTSEC_free_curve_records(*n, r);
         *t = nullptr;
       }},
      {"block recipes",
       [&](bool undo, int* n, tag_t** t) {
         *n = 0;
         *t = nullptr;
         // The strategy fills a vector and has no count to hand back, so count and array are set
         // beforehand. A raise then leaves 0 and null, as the loop expects of a failure.
         Vorn::Display::CurveTagVector v;
         Strategy()->SectionBodyWithRecipes(block_entity, z20, 0.001, undo, v);
         *n = static_cast<int>(v.size());
         for (tag_t c : v) UPDATE_log_entity_to_delete(c);
         *t = nullptr;
       }},
      {"faceted block",
       [&](bool undo, int* n, tag_t** t) {
         undo ? INTSEC_plane_facet_body(faceted, z20, nullptr, n, t) : INTSEC_plane_facet_body_no_undo(faceted, z20, nullptr, n, t);
       }},
  };
  for (const auto& c : cases) {
    for (bool undo : {true, false}) {
      SCOPED_TRACE(testing::Message() << c.what << (undo ? " with" : " without") << " undo mark");
      const int lists = KI_ask_list_count();
      const int marks = UNDO_WB_ask_mark_count();
      long calls = 0;
      {
        int n = 0;
        tag_t* curves = nullptr;
        // An undisturbed run first counts the kernel calls, which gives the range of k below. It
        // also comes before the baseline dump, so anything that only a first run creates is
        // already part of it.
        calls = fixtures::count_kernel_calls([&] { c.cut(undo, &n, &curves); });
        ASSERT_GT(n, 0);
        // The range is a member of a temporary Cut; binding it in the for statement keeps the
        // whole Cut alive until the loop ends.
        if (curves)
          for (tag_t t : Take(n, curves).curves) UPDATE_log_entity_to_delete(t);
        UPDATE_do_delete_no_update();
      }
      const std::string before = fixtures::dump_all();
      ASSERT_GT(calls, 0);
      int failed = 0;
      for (long k = 1; k <= calls; ++k) {
        SCOPED_TRACE(testing::Message() << "kernel call " << k);
        int n = -1;
        tag_t* curves = nullptr;
        int code = 0;
        // Arms the k-th kernel call from here to fail with the injected code. As k runs from 1 to
        // calls, every call of the undisturbed run gets its turn.
        VXT_fail_call(k, fixtures::kInjectedKernelFailure);
        try {
          c.cut(undo, &n, &curves);
        } catch (const Vorn::Error::Exception& e) {
          code = e.askCode();
          e.endHandling();
        }
        // Disarmed before any check, whether the cut raised or not, because an armed failure left
        // over could hit the kernel calls of the clean-up or of the dump instead.
        VXT_fail_call(0, 0);
        EXPECT_EQ(KI_ask_list_count(), lists);
        EXPECT_EQ(UNDO_WB_ask_mark_count(), marks);
        if (code == 0) {
          // A failure the section tolerates (an undo mark it could not set).
          EXPECT_GT(n, 0);
          if (curves)
            for (tag_t t : Take(n, curves).curves) UPDATE_log_entity_to_delete(t);
          UPDATE_do_delete_no_update();
        } else {
          ++failed;
          // The faceted body answers its own code for a curve it could not make.
          const bool faceted_code = std::string(c.what) == "faceted block" && code == FACET_ERR_section_curve;
          // The injected code may arrive as it is or with the 820000 base added, depending on
          // where it was raised.
          EXPECT_TRUE(code == fixtures::kInjectedKernelFailure || code == 820000 + fixtures::kInjectedKernelFailure ||
                      faceted_code)
              << code;
          EXPECT_EQ(n, 0);
          EXPECT_EQ(curves, nullptr);
        }
        // Stops at the first difference: later rounds would be compared with a state already
        // changed and fail for no cause of their own.
        if (fixtures::dump_all() != before) {
          ADD_FAILURE() << "state differs after the failure";
          break;
        }
      }
      EXPECT_TRUE(fixtures::dump_all() == before);
      // At least one failure must have been raised; if all were tolerated, the checks on the
      // raised code and the emptied outputs would never have run.
      EXPECT_GT(failed, 0);
    }
  }
}

}  // namespace body_plane_sections
