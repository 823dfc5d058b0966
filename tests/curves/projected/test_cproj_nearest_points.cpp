// Nearest-point selection: copies of the nearest projected point ahead of
// each input point (and behind it, projecting both ways) are kept; the
// other copies and the projected points are logged for deletion.

#include <gtest/gtest.h>

#include <vector>

#include "curves/projected/cproj_nearest.h"
#include "curves/projected/cproj_postprocess.h"
#include "document/es.h"
#include "document/rm.h"
#include "document/update.h"
#include "fixtures/datum_fixtures.h"

namespace cproj_nearest_points_test {

class CprojNearestPoints : public fixtures::MillimetrePart {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(fixtures::MillimetrePart::SetUp());
    CPROJ_init_data(&data);
    data.proj_vec[0] = data.proj_vec[1] = 0.0;
    data.proj_vec[2] = -1.0;
    data.multiplicity = 1;
  }
  // A point entity, kept until the test's end.
  tag_t Point(double x, double y, double z) {
    const double at[3] = {x, y, z};
    tag_t t = 0;
    EXPECT_EQ(ES_create_point_in_part(part, at, &t), 0);
    made.push_back(t);
    return t;
  }
  static double Z(tag_t point) {
    double at[3] = {0, 0, 1e9};
    EXPECT_EQ(ES_ask_coordinates_of_point(point, at), 0);
    return at[2];
  }
  // The input's projected points at the heights below it (the vector points
  // down).
  std::vector<CPROJ_project_curve_s> Projections(tag_t input, std::initializer_list<double> heights, double x = 0) {
    std::vector<CPROJ_project_curve_s> list;
    tag_t target = 100;
    for (double z : heights) list.push_back({target++, input, Point(x, 0, z)});
    return list;
  }
  // Runs the selection; the winners' heights; checks the copies: winners
  // new and alive, losers and the projected points deleted, the input
  // points kept.
  std::vector<double> Select(std::vector<CPROJ_project_curve_s> list, size_t expect_losers) {
    std::vector<CPROJ_project_curve_s> nearest;
    EXPECT_EQ(CPROJ_create_nearest_points(list, &data, nearest), 0);
    std::vector<double> heights;
    for (const CPROJ_project_curve_s& n : nearest) {
      for (const CPROJ_project_curve_s& p : list) EXPECT_NE(n.output_curve, p.output_curve);
      heights.push_back(Z(n.output_curve));
    }
    const int points_before = CountPoints();
    UPDATE_do_delete_no_update();
    EXPECT_EQ(points_before - CountPoints(), static_cast<int>(expect_losers + list.size()));
    for (const CPROJ_project_curve_s& n : nearest) {
      EXPECT_TRUE(RM_ask_alive_state(n.output_curve));
      made.push_back(n.output_curve);
    }
    for (const CPROJ_project_curve_s& p : list) {
      EXPECT_FALSE(RM_ask_alive_state(p.output_curve));
      EXPECT_TRUE(RM_ask_alive_state(p.input_curve));
    }
    return heights;
  }
  int CountPoints() {
    int n = 0;
    tag_t t = 0;
    while (ES_cycle_entities_by_type(part, RM_type_point, &t) == 0 && t) ++n;
    return n;
  }
  void TearDown() override {
    for (tag_t t : made)
      if (RM_ask_alive_state(t)) UPDATE_log_entity_to_delete(t);
    fixtures::MillimetrePart::TearDown();
  }

  CPROJ_data_s data{};
  std::vector<tag_t> made;
};

TEST_F(CprojNearestPoints, EmptyListMakesNothing) {
  std::vector<CPROJ_project_curve_s> none, nearest;
  EXPECT_EQ(CPROJ_create_nearest_points(none, &data, nearest), 0);
  EXPECT_TRUE(nearest.empty());
  EXPECT_EQ(CountPoints(), 0);
}

TEST_F(CprojNearestPoints, NearestAheadWins) {
  const tag_t input = Point(0, 0, 10);
  EXPECT_EQ(Select(Projections(input, {5, 8, 1}), 2), std::vector<double>{8});
}

TEST_F(CprojNearestPoints, BothWaysKeepsTheNearestOnEachSide) {
  data.multiplicity = 2;
  const tag_t input = Point(0, 0, 10);
  EXPECT_EQ(Select(Projections(input, {7, 3, 11, 14, 24}), 3), (std::vector<double>{7, 11}));
}

TEST_F(CprojNearestPoints, OneWayDropsEverythingBehind) {
  const tag_t input = Point(0, 0, 10);
  EXPECT_TRUE(Select(Projections(input, {12, 15}), 2).empty());
}

TEST_F(CprojNearestPoints, APointOnItsInputCountsAsAheadAndRunsFollowTheInputs) {
  const tag_t a = Point(0, 0, 10), b = Point(5, 0, 10);
  std::vector<CPROJ_project_curve_s> list = Projections(b, {10, 4}, 5);
  for (const CPROJ_project_curve_s& p : Projections(a, {2, 9})) list.push_back(p);
  // Results by ascending input tag: a's winner (9) before b's (10).
  EXPECT_EQ(Select(list, 2), (std::vector<double>{9, 10}));
}

TEST_F(CprojNearestPoints, EqualDistancesKeepTheSmallerCopyTag) {
  const tag_t input = Point(0, 0, 10);
  std::vector<CPROJ_project_curve_s> list = Projections(input, {4, 4});
  std::vector<CPROJ_project_curve_s> nearest;
  ASSERT_EQ(CPROJ_create_nearest_points(list, &data, nearest), 0);
  ASSERT_EQ(nearest.size(), 1u);
  // The copies are made in list order: the first one has the smaller tag
  // and wins the tie.
  EXPECT_EQ(nearest[0].target, 100u);
  made.push_back(nearest[0].output_curve);
}

}  // namespace cproj_nearest_points_test
