// Shortest paths along part curves: networks with and without shortcuts,
// unreachable ends, splitting at inner points and the clean-up of the
// pieces made, against a plain Dijkstra on random grids.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <queue>
#include <random>
#include <set>
#include <vector>

#include "datum_fixtures.h"
#include "document/es.h"
#include "document/rm.h"
#include "document/shortest_path_services.h"
#include "document/update.h"
#include "foundry/errors.h"
#include "foundry/services.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "curves/surface_lines/shortest_path.h"

namespace {

using Vorn::ShortestPath;
using Vorn::Math::Point3;

// Draws networks of lines in a part and compares the length and curves found by the shortest path
// search with known answers, a plain Dijkstra and a recursive reference search. The lines are
// drawn first, then a ShortestPath is constructed with the two ends, and GetPath hands out the
// cost and the curves, with -1 for no path. Ends inside a curve make the search split it, which
// leaves marked pieces in the part. CleanUpPointsOnCurvesData removes them, and TearDown calls it
// while the part still exists.
class ShortestPathTest : public fixtures::MillimetrePart {
 protected:
  tag_t Line(double x0, double y0, double x1, double y1, double z = 0.0) {
    const double ends[6] = {x0, y0, z, x1, y1, z};
    tag_t line = 0;
    EXPECT_EQ(ES_create_line_in_part(part, ends, &line), 0);
    return line;
  }
  static double Length(tag_t curve) {
    OZ_CURVE_struct_s* c = evcrvu(curve);
    // The length starts at -1, so a measurement that fails cannot pass for a real length.
    double limits[2], length = -1.0;
    EXPECT_EQ(evcrvp(c, limits), 0);
    EXPECT_EQ(ev_crv_length(c, limits, &length), 0);
    evcrvf(c);
    return length;
  }
  // Curves of the part made by the path search.
  int MadeCount() const {
    int n = 0;
    for (int type : {RM_type_line, RM_type_spline}) {
      // The cycle starts from tag 0, moves on from the entity last returned and ends when it gives
      // 0 again.
      tag_t e = 0;
      while (ES_cycle_entities_by_type(part, type, &e) == 0 && e)
        if (ES_has_attribute(e, 0, "CreatedByShortestPath")) ++n;
    }
    return n;
  }
  void TearDown() override {
    ShortestPath::CleanUpPointsOnCurvesData();
    fixtures::MillimetrePart::TearDown();
  }
};

TEST_F(ShortestPathTest, SquareWithAndWithoutDiagonal) {
  // The four lines run one after another round the square, so a path by way of left and top
  // follows both against their direction.
  const tag_t bottom = Line(0, 0, 10, 0), right = Line(10, 0, 10, 10);
  const tag_t top = Line(10, 10, 0, 10), left = Line(0, 10, 0, 0);
  {
    ShortestPath path(Point3{0, 0, 0}, Point3{10, 10, 0});
    std::vector<tag_t> curves;
    EXPECT_NEAR(path.GetPath(curves), 20.0, 1e-9);
    ASSERT_EQ(curves.size(), 2u);
    // Either way round the square; the curves chain from the start.
    const std::set<tag_t> got(curves.begin(), curves.end());
    EXPECT_TRUE((got == std::set<tag_t>{bottom, right}) || (got == std::set<tag_t>{left, top}));
  }
  const tag_t diagonal = Line(0, 0, 10, 10);
  ShortestPath path(Point3{0, 0, 0}, Point3{10, 10, 0});
  std::vector<tag_t> curves;
  // The diagonal measures about 14.14, against 20 along the sides.
  EXPECT_NEAR(path.GetPath(curves), std::sqrt(200.0), 1e-9);
  EXPECT_EQ(curves, std::vector<tag_t>{diagonal});
  EXPECT_EQ(MadeCount(), 0);  // the ends are curve ends: nothing split
}

TEST_F(ShortestPathTest, UnreachableOrOffEveryCurveGivesNoPath) {
  Line(0, 0, 10, 0);
  Line(20, 0, 30, 0);  // a separate piece
  // The tag is only a marker: a search without a path must leave the caller's list as it was, not
  // empty it.
  const std::vector<tag_t> untouched = {77u};
  // The first end lies on a curve that has no connection to the start, the second on no curve at
  // all.
  for (const Point3& end : {Point3{30, 0, 0}, Point3{5, 5, 0}}) {
    ShortestPath path(Point3{0, 0, 0}, end);
    std::vector<tag_t> curves = untouched;
    EXPECT_EQ(path.GetPath(curves), -1.0);
    EXPECT_EQ(curves, untouched);
  }
  ShortestPath offStart(Point3{0, 3, 0}, Point3{10, 0, 0});
  std::vector<tag_t> curves;
  EXPECT_EQ(offStart.GetPath(curves), -1.0);
}

TEST_F(ShortestPathTest, InnerPointsSplitTheCurveAndCleanUpRemovesOnlyThePieces) {
  const tag_t base = Line(0, 0, 10, 0);
  const tag_t keep = Line(0, 5, 10, 5);
  {
    ShortestPath path(Point3{2, 0, 0}, Point3{7, 0, 0});
    std::vector<tag_t> curves;
    // From 2 to 7 along the line is 5. The result is a new piece and not the line itself.
    EXPECT_NEAR(path.GetPath(curves), 5.0, 1e-9);
    ASSERT_EQ(curves.size(), 1u);
    EXPECT_NEAR(Length(curves[0]), 5.0, 1e-9);
    EXPECT_TRUE(ES_has_attribute(curves[0], 0, "CreatedByShortestPath"));
    EXPECT_TRUE(RM_is_entity(base));  // the split curve stays in the part
  }
  // If the split at 2 comes first, it gives 0-2 and 2-10, and the split at 7 then gives 2-7 and
  // 7-10. The piece 2-10 stays in the part although it was split again, so it counts too.
  EXPECT_EQ(MadeCount(), 4);  // two pieces from the first split, two from the second
  {
    // Pieces of the earlier run are not path curves: the new run splits the original again.
    ShortestPath again(Point3{0, 0, 0}, Point3{4, 0, 0});
    std::vector<tag_t> curves;
    EXPECT_NEAR(again.GetPath(curves), 4.0, 1e-9);
    ASSERT_EQ(curves.size(), 1u);
    // The curve returned is itself a piece of this run, from 0 to 4, and is therefore barred from
    // the network of a later search.
    EXPECT_FALSE(ShortestPath::IsValidPathCurve(curves[0]));
  }
  // Something else waiting for deletion is not flushed by the clean-up.
  UPDATE_log_entity_to_delete(keep);
  ShortestPath::CleanUpPointsOnCurvesData();
  EXPECT_EQ(MadeCount(), 0);
  EXPECT_TRUE(RM_is_entity(base));
  EXPECT_TRUE(RM_is_entity(keep));
  EXPECT_TRUE(UPDATE_is_entity_logged_to_delete(keep));
}

TEST_F(ShortestPathTest, EndsWithinTheVertexToleranceMeet) {
  Line(0, 0, 10, 0);
  // The gap is the root of 36 + 16 times 1e-7, about 7.2e-7, which is below the tolerance of 1e-6.
  Line(10 + 6e-7, 4e-7, 10, 10);  // starts within 1e-6 of the first line's end
  Line(10, 10, 20, 10);
  ShortestPath path(Point3{0, 0, 0}, Point3{20, 10, 0});
  std::vector<tag_t> curves;
  // The looser tolerance leaves room for the small gap between the first two lines.
  EXPECT_NEAR(path.GetPath(curves), 30.0, 1e-5);
  EXPECT_EQ(curves.size(), 3u);
}

TEST_F(ShortestPathTest, LongChainNeedsNoDeepRecursion) {
  // The only path runs through all 3000 lines, so a search that called itself once per line would
  // nest 3000 deep.
  const int n = 3000;
  for (int i = 0; i < n; ++i) Line(i, 0, i + 1, 0);
  ShortestPath path(Point3{0, 0, 0}, Point3{static_cast<double>(n), 0, 0});
  std::vector<tag_t> curves;
  EXPECT_NEAR(path.GetPath(curves), n, 1e-6);
  EXPECT_EQ(curves.size(), static_cast<size_t>(n));
}

// A grid with random diagonals and random bends: the cost matches Dijkstra
// over the same network, and the path is a chain from start to end.
TEST_F(ShortestPathTest, MatchesDijkstraOnRandomGrids) {
  // The fixed seed gives the same grids on every run; the rounds differ because they share one
  // generator.
  std::mt19937 random(19);
  for (int round = 0; round < 3; ++round) {
    const int size = 6;
    std::map<std::pair<int, int>, std::vector<std::pair<std::pair<int, int>, double>>> graph;
    std::vector<tag_t> made;
    // Draws the line and enters it in the graph in both directions, since a curve can be followed
    // either way. The weight is 10 along the axes and about 14.14 for a diagonal.
    auto link = [&](int x0, int y0, int x1, int y1) {
      made.push_back(Line(x0 * 10.0, y0 * 10.0, x1 * 10.0, y1 * 10.0));
      const double w = 10.0 * std::hypot(x1 - x0, y1 - y0);
      graph[{x0, y0}].push_back({{x1, y1}, w});
      graph[{x1, y1}].push_back({{x0, y0}, w});
    };
    for (int x = 0; x < size; ++x)
      for (int y = 0; y < size; ++y) {
        // About one side in four is left out, so the far corner may be cut off. That case is
        // handled at the end of the round.
        if (x + 1 < size && random() % 4 != 0) link(x, y, x + 1, y);
        if (y + 1 < size && random() % 4 != 0) link(x, y, x, y + 1);
        if (x + 1 < size && y + 1 < size && random() % 3 == 0) link(x, y, x + 1, y + 1);
      }
    std::map<std::pair<int, int>, double> dist;
    using Item = std::pair<double, std::pair<int, int>>;
    std::priority_queue<Item, std::vector<Item>, std::greater<>> queue;
    dist[{0, 0}] = 0.0;
    queue.push({0.0, {0, 0}});
    while (!queue.empty()) {
      auto [d, v] = queue.top();
      queue.pop();
      // An entry is outdated when a cheaper way to its vertex was found after it was queued.
      if (d > dist[v]) continue;
      for (auto& [w, c] : graph[v])
        if (!dist.count(w) || d + c < dist[w] - 1e-12) queue.push({dist[w] = d + c, w});
    }
    const std::pair<int, int> goal{size - 1, size - 1};
    ShortestPath path(Point3{0, 0, 0}, Point3{goal.first * 10.0, goal.second * 10.0, 0});
    std::vector<tag_t> curves;
    const double cost = path.GetPath(curves);
    // Asked with count, since reading dist[goal] would insert a cost of 0 for an unreachable
    // corner.
    if (!dist.count(goal)) {
      EXPECT_EQ(cost, -1.0);
    } else {
      EXPECT_NEAR(cost, dist[goal], 1e-8) << "round " << round;
      // The curves handed out must add up to the reported cost, which a wrong or incomplete list
      // would not.
      double sum = 0.0;
      for (tag_t c : curves) sum += Length(c);
      EXPECT_NEAR(sum, cost, 1e-8);
    }
    // The lines of this round are deleted so that they do not join the network of the next one.
    for (tag_t c : made) RM_condemn_entity(c);
    UPDATE_do_delete_no_update();
  }
}

// The plain depth-first relaxation the search keeps the answer of: records
// by cost (within 1e-10) then curve tag, a vertex re-entered whenever its
// cost improves, branches cut by the best path's bound.
struct ReferenceSearch {
  struct Record {
    double cost;
    tag_t curve;
    std::pair<double, double> other;
  };
  // The keys are exact coordinates without a tolerance, so this graph only suits lines whose
  // shared ends have identical values, such as grid points at multiples of 10.
  std::map<std::pair<double, double>, std::vector<Record>> graph;
  double cost = -1.0;
  std::vector<tag_t> path;

  void Add(tag_t curve) {
    OZ_CURVE_struct_s* c = evcrvu(curve);
    double limits[2], a[3], b[3];
    evcrvp(c, limits);
    evcrve(c, 0, limits[0], a);
    evcrve(c, 0, limits[1], b);
    // As the search measures it: between the closest parameters of the ends.
    auto arc = [&](const double* from, const double* to) {
      double t0 = 0, t1 = 0, at[3], length = 0;
      EVC_ask_closest_point(c, from, 1, &t0, at);
      EVC_ask_closest_point(c, to, 1, &t1, at);
      // The parameters are put in rising order because the second call below measures from the end
      // back to the start.
      const double range[2] = {std::fmin(t0, t1), std::fmax(t0, t1)};
      ev_crv_length(c, range, &length);
      return length;
    };
    // Each direction is measured on its own, as the costs are later compared for exact equality
    // and the last digits matter.
    graph[{a[0], a[1]}].push_back({arc(a, b), curve, {b[0], b[1]}});
    graph[{b[0], b[1]}].push_back({arc(b, a), curve, {a[0], a[1]}});
    evcrvf(c);
  }

  void Run(std::pair<double, double> start, std::pair<double, double> end) {
    for (auto& [v, records] : graph)
      std::sort(records.begin(), records.end(), [](const Record& x, const Record& y) {
        // The order of the records decides which of several equal paths is found first: the
        // cheaper curve, or with costs within 1e-10 the lower tag.
        if (std::fabs(x.cost - y.cost) > 1e-10) return x.cost < y.cost;
        return x.curve < y.curve;
      });
    // Holds the lowest cost found so far for each vertex. 1e19 stands for a vertex not yet
    // reached, and likewise for the bound before any path is known.
    std::map<std::pair<double, double>, double> best;
    std::map<double, std::vector<tag_t>> results;
    double bound = 1e19;
    std::vector<tag_t> trail;
    std::function<void(std::pair<double, double>, double)> visit = [&](std::pair<double, double> v, double c) {
      if (std::hypot(v.first - end.first, v.second - end.second) <= 1e-6) {
        // No minimum is needed: a branch is entered only while its cost plus the straight distance
        // left is below the bound, so a path that arrives here improves on the one before.
        bound = c;
        results[c] = trail;
        return;
      }
      for (const Record& r : graph[v]) {
        const double next = c + r.cost;
        const auto known = best.find(r.other);
        // Both tests are strict, so an equal cost never replaces the path found first. With 10
        // spent, a straight distance of 20 left and a bound of 30, the branch is cut.
        if (next < (known == best.end() ? 1e19 : known->second) &&
            next + std::hypot(r.other.first - end.first, r.other.second - end.second) < bound) {
          best[r.other] = next;
          // Pushed before and popped after the visit, so that trail holds just the curves from the
          // start to the vertex being visited.
          trail.push_back(r.curve);
          visit(r.other, next);
          trail.pop_back();
        }
      }
    };
    // A start cost of 0 keeps the search from coming back through the start.
    best[start] = 0.0;
    visit(start, 0.0);
    // Without a result the cost stays -1 and the path empty, which is what GetPath gives for an
    // empty list.
    if (!results.empty()) {
      cost = results.begin()->first;
      path = results.begin()->second;
    }
  }
};

// Unit grids where many paths tie exactly, with random gaps, diagonals, line
// directions and creation order: the same cost and the same curves, in order,
// as the plain depth-first relaxation.
TEST_F(ShortestPathTest, KeepsThePathOfTheDepthFirstRelaxationOnGridsWithTies) {
  std::mt19937 random(1919);
  for (int round = 0; round < 24; ++round) {
    // The sizes run from 3 to 8, each used in four of the 24 rounds.
    const int size = 3 + round % 6;
    std::vector<std::array<int, 4>> segments;
    for (int x = 0; x < size; ++x)
      for (int y = 0; y < size; ++y) {
        if (x + 1 < size && random() % 6 != 0) segments.push_back({x, y, x + 1, y});
        if (y + 1 < size && random() % 6 != 0) segments.push_back({x, y, x, y + 1});
        if (x + 1 < size && y + 1 < size && random() % 5 == 0) segments.push_back({x + 1, y, x, y + 1});
      }
    // The order of creation affects the tags, and the tags decide between ties, so shuffling
    // varies the expected path.
    std::shuffle(segments.begin(), segments.end(), random);
    ReferenceSearch reference;
    std::vector<tag_t> made;
    for (auto s : segments) {
      // Turning a line round changes its parameter direction but not the network.
      if (random() % 2) s = {s[2], s[3], s[0], s[1]};
      made.push_back(Line(s[0] * 10.0, s[1] * 10.0, s[2] * 10.0, s[3] * 10.0));
      reference.Add(made.back());
    }
    const int sx = static_cast<int>(random() % size), sy = static_cast<int>(random() % size);
    int ex = static_cast<int>(random() % size), ey = static_cast<int>(random() % size);
    // Moves the end to the next column when it falls on the start; with at least three columns
    // that is a different vertex.
    if (ex == sx && ey == sy) ex = (ex + 1) % size;
    reference.Run({sx * 10.0, sy * 10.0}, {ex * 10.0, ey * 10.0});
    ShortestPath search(Point3{sx * 10.0, sy * 10.0, 0}, Point3{ex * 10.0, ey * 10.0, 0});
    std::vector<tag_t> curves;
    // Exact equality is possible because the reference measures and adds up the lengths in the
    // same way as the search.
    EXPECT_EQ(search.GetPath(curves), reference.cost) << "round " << round;
    EXPECT_EQ(curves, reference.path) << "round " << round;
    for (tag_t c : made) RM_condemn_entity(c);
    UPDATE_do_delete_no_update();
  }
}

TEST_F(ShortestPathTest, PointEntitiesAsEndsAndBadEnds) {
  const tag_t line = Line(0, 0, 10, 0);
  const double a[3] = {0, 0, 0}, b[3] = {10, 0, 0};
  tag_t pa = 0, pb = 0;
  ASSERT_EQ(ES_create_point(a, &pa), 0);
  ASSERT_EQ(ES_create_point(b, &pb), 0);
  {
    ShortestPath path(pa, pb);
    std::vector<tag_t> curves;
    EXPECT_NEAR(path.GetPath(curves), 10.0, 1e-9);
    EXPECT_EQ(curves, std::vector<tag_t>{line});
  }
  // Stays 0 if nothing is raised, and the comparison after the try block then fails.
  int code = 0;
  try {
    ShortestPath bad(pa, line);  // a line is no point
  } catch (const Vorn::Error::Exception& e) {
    code = e.askCode();
  }
  EXPECT_EQ(code, RM_ERR_bad_type);
  EXPECT_EQ(MadeCount(), 0);
}

TEST_F(ShortestPathTest, TraceAndTimerLines) {
  Line(0, 0, 10, 0);
  // The level, the tokens and the flags are set before the search is constructed, as the messages
  // are written while it runs.
  MACH__checking_level = 1;
  RDEBUG_register_token("ShortestPath");
  RDEBUG_register_token("ShortestPathTiming");
  RDEBUG_set_flag("ShortestPath", 1);
  RDEBUG_set_flag("ShortestPathTiming", 1);
  RDEBUG_clear_messages();
  // The search object is built and dropped without a call to GetPath, so the trace shows that the
  // search does not wait for one.
  const int logged = ERROR_ask_log_count();
  { ShortestPath path(Point3{0, 0, 0}, Point3{10, 0, 0}); }
  // These settings are global. They go back to 0 before the assertions, since a failing ASSERT
  // leaves the test at once and would keep tracing on for later tests.
  RDEBUG_set_flag("ShortestPath", 0);
  RDEBUG_set_flag("ShortestPathTiming", 0);
  MACH__checking_level = 0;
  ASSERT_GT(RDEBUG_ask_message_count(), 0);
  EXPECT_STREQ(RDEBUG_ask_message(0), "+++++ ShortestPath: BEGIN");
  bool goal = false;
  for (int i = 0; i < RDEBUG_ask_message_count(); ++i)
    goal = goal || std::string(RDEBUG_ask_message(i)) == ">>> ShortestPath: Reached the goal!";
  EXPECT_TRUE(goal);
  // The search adds two lines to the log, and the timer line is the second of them, at index
  // logged + 1.
  ASSERT_EQ(ERROR_ask_log_count(), logged + 2);
  // rfind from position 0 gives 0 only if the line begins with this text; what follows the prefix
  // is not compared.
  EXPECT_EQ(std::string(ERROR_ask_log_line(logged + 1)).rfind("+++Shortest Path Timer: 1.0.0.0, ", 0), 0u);
  RDEBUG_clear_messages();
}

}  // namespace
