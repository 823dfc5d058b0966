#pragma once
// Reading and deleting the curves a surface-line run makes.

#include <gtest/gtest.h>

#include <vector>

#include "document/rm.h"
#include "document/update.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "vxengine/vx.h"

namespace surface_line_test {

struct Ends {
  double start[3], end[3], length;
};

// Start, end and length of a curve.
inline Ends EndsOf(tag_t curve) {
  Ends e{};
  OZ_CURVE_struct_s* c = evcrvu(curve);
  EXPECT_NE(c, nullptr);
  if (!c) return e;
  double limits[2];
  evcrvp(c, limits);
  evcrve(c, 0, limits[0], e.start);
  evcrve(c, 0, limits[1], e.end);
  ev_crv_length(c, limits, &e.length);
  evcrvf(c);
  return e;
}

// Deletes part entities (lines) and free kernel curves (fitted B-curves) and
// clears the list; the number of kernel curves whose deletion failed.
inline int DeleteCurves(std::vector<tag_t>& curves) {
  int failed = 0;
  for (tag_t c : curves) {
    if (RM_is_entity(c)) {
      UPDATE_delete_objects_immediately(1, &c);
    } else {
      int k = static_cast<int>(c);
      if (VX_ENTITY_delete(1, &k) != 0) ++failed;
    }
  }
  curves.clear();
  return failed;
}

}  // namespace surface_line_test
