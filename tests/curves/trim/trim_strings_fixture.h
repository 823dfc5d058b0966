#pragma once
// A millimetre part for string tests: lines and points in the XY plane,
// entities kept for deletion at tear-down, and point checks.

#include <gtest/gtest.h>

#include <vector>

#include "curve_entity_fixtures.h"
#include "datum_fixtures.h"
#include "document/es.h"
#include "document/rm.h"
#include "document/update.h"
#include "foundry/memory.h"

namespace trim_fixtures {

inline constexpr double kPi = 3.141592653589793;

inline void ExpectPoint(const double* p, const double* q, double tol = 1e-7) {
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(p[k], q[k], tol) << "component " << k;
}

// A string in SM_alloc'd arrays, as the cuts that may grow it take them;
// its live curves are logged for deletion at the end.
struct PoolString {
  explicit PoolString(std::initializer_list<tag_t> tags, std::initializer_list<int> flags = {}) {
    count = static_cast<int>(tags.size());
    curves = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * count));
    reversed = static_cast<int*>(SM_alloc(sizeof(int) * count));
    int i = 0;
    for (tag_t t : tags) curves[i++] = t;
    for (i = 0; i < count; ++i) reversed[i] = i < static_cast<int>(flags.size()) ? flags.begin()[i] : 0;
  }
  ~PoolString() {
    for (int i = 0; i < count; ++i)
      if (curves[i]) UPDATE_log_entity_to_delete(curves[i]);
    SM_free(curves);
    SM_free(reversed);
  }
  int live() const {
    int n = 0;
    for (int i = 0; i < count; ++i) n += curves[i] != 0;
    return n;
  }
  int count = 0;
  tag_t* curves = nullptr;
  int* reversed = nullptr;
};

class TrimStrings : public fixtures::MillimetrePart {
 protected:
  // A line the test hands on (not kept).
  tag_t MakeLine(double x0, double y0, double x1, double y1) {
    const double a[3] = {x0, y0, 0}, b[3] = {x1, y1, 0};
    return fixtures::line_entity(part, a, b);
  }
  tag_t Point(double x, double y) {
    const double p[3] = {x, y, 0};
    tag_t t = 0;
    EXPECT_EQ(ES_create_point(p, &t), 0);
    return Keep(t);
  }
  // Deleted at tear-down when still alive.
  tag_t Keep(tag_t t) {
    made.push_back(t);
    return t;
  }
  void TearDown() override {
    for (tag_t t : made)
      if (t && RM_is_entity(t)) UPDATE_log_entity_to_delete(t);
    fixtures::MillimetrePart::TearDown();
  }
  std::vector<tag_t> made;
};

}  // namespace trim_fixtures
