// Curve entities reversed from a point or with their sample.

#include <cmath>
#include <vector>

#include "arc_splines/arc_spline_curve_edits.h"
#include "document/es.h"
#include "fixtures/curve_sample_fixtures.h"
#include "curve_samples/optcrv_sampler.h"
#include "curve_samples/optcrv_tols.h"
#include "reckon/entity.h"

using namespace sampletest;
using ArcSplineCurveEdits = fixtures::MillimetrePart;

namespace {

// Builds a fresh record from the entity's tag, so the point shows the entity as it stands after an
// edit and not a record held by the caller. The record is freed before returning, and at_end picks
// the upper or lower bound of its own parameter range.
Point3 edits_point_at(tag_t curve, bool at_end) {
  OZ_CURVE_struct_s* c = evcrvu(curve);
  double range[2], e[3];
  evcrvp(c, range);
  evcrve(c, 0, range[at_end ? 1 : 0], e);
  evcrvf(c);
  return {e[0], e[1], e[2]};
}

}  // namespace

// All the cases act on one line entity, so their order matters: the third reverses it, and the
// fourth starts from that state. (5, 3, 0) lies sqrt(34) from both ends, which leaves the line as
// it is.
TEST_F(ArcSplineCurveEdits, CurvesOrientedFromAPoint) {
  const double ends[6] = {0, 0, 0, 10, 0, 0};
  tag_t line = 0;
  ASSERT_EQ(ES_create_line_in_part(part, ends, &line), 0);
  const struct {
    Point3 point;
    int reversed;
    Point3 start;
  } cases[] = {
      {{5, 3, 0}, 0, {0, 0, 0}},   // equidistant: unchanged
      {{1, 0, 0}, 0, {0, 0, 0}},
      {{9, 1, 0}, 1, {10, 0, 0}},
      {{11, 0, 0}, 0, {10, 0, 0}},  // already reversed
  };
  for (const auto& c : cases) {
    int reversed = 9;
    ARC_SPLINE_orient_curve_parm_wrt_pt(line, &c.point.x, &reversed);
    EXPECT_EQ(reversed, c.reversed) << c.point.x;
    EXPECT_VEC_NEAR(edits_point_at(line, false), c.start, 1e-9);
  }
}

TEST_F(ArcSplineCurveEdits, CurvesReversedWithTheirSample) {
  const double tols[2] = {0.01, 0.5};
  for (int mode : {1, 2}) {
    CurveEntity curve(bcurve(4, {{0, 0, 0}, {3, 2, 0}, {6, -1, 0}, {10, 0, 0}}));
    OZ_CURVE_struct_s* record = evcrvu(curve.tag);
    curvsamp_s* sample = nullptr;
    double t[6] = {0.01, 0.5};
    OPTCRV_ask_tols(6, t);
    OPTCRV_ask_discrete_curv_with_post_process(record, 0, 1, 1, 1, 1, t, &sample);
    ASSERT_NE(sample, nullptr);
    const int slots = sample->last - sample->first + 1;
    // The record and sample go in by address and may be replaced, so everything below uses the
    // pointers as they come back, including the two frees that end each round.
    ASSERT_EQ(ARC_SPLINE_reverse_curve_and_sample(mode, tols, curve.tag, &record, &sample), 0) << mode;
    ASSERT_NE(record, nullptr);
    ASSERT_NE(sample, nullptr);
    const Point3 end = {10, 0, 0};
    EXPECT_VEC_NEAR(edits_point_at(curve.tag, false), end, 1e-7);
    EXPECT_VEC_NEAR(sample->points[sample->first], end, 1e-7);
    EXPECT_VEC_NEAR(sample->points[sample->last], (Point3{0, 0, 0}), 1e-7);
    double range[2], e[3];
    // The returned record is checked apart from the entity: both must start at the old end.
    evcrvp(record, range);
    evcrve(record, 0, range[0], e);
    EXPECT_VEC_NEAR(e, &end.x, 1e-7);
    // Reversed in place, the sample keeps its slots; its points lie on the
    // reversed curve at their parameters.
    if (mode == 2) {
      EXPECT_EQ(sample->last - sample->first + 1, slots);
    }
    for (int i = sample->first; i <= sample->last; ++i) {
      evcrve(record, 0, sample->parms[i], e);
      EXPECT_VEC_NEAR(e, &sample->points[i].x, 1e-7);
    }
    OPTCRV_curvsamp_free(sample, 0);
    evcrvf(record);
  }
}
