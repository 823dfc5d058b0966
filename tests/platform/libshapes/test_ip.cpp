// Inter-part queries answer from the parts the objects live in.

#include <gtest/gtest.h>

#include "document/es.h"
#include "document/part.h"
#include "document/update.h"
#include "shapes/ip.h"

namespace {

// Creates a point at a fixed place in the given part by making that part the work part first,
// since ES_create_point takes no part of its own. The work part is not put back, so a caller that
// needs another one must set it again.
tag_t PointIn(tag_t part) {
  EXPECT_EQ(CONTEXT_set_work_part(part), 0);
  const double at[3] = {1, 2, 3};
  tag_t point = 0;
  EXPECT_EQ(ES_create_point(at, &point), 0);
  return point;
}

TEST(InterPart, SamePartFromTheObjectsParts) {
  const tag_t work = CONTEXT_ask_work_part();
  tag_t other = 0;
  ASSERT_EQ(PART_create("other", PART_units_inches, &other), 0);
  // The declarators run left to right, so the last call leaves the new part as the work part.
  const tag_t a = PointIn(work), b = PointIn(work), c = PointIn(other);
  ASSERT_EQ(CONTEXT_set_work_part(work), 0);
  tag_t gone = PointIn(work);
  // The tag stays in the variable after the delete, which gives the table a tag whose object is
  // gone.
  UPDATE_delete_objects_immediately(1, &gone);
  struct Case {
    const char* what;
    tag_t first, second;
    bool same;
  } cases[] = {
      {"two objects of one part", a, b, true},
      {"an object and its own part", a, work, true},
      {"objects of two parts", a, c, false},
      {"a part and another part's object", work, c, false},
      {"a deleted object", a, gone, false},
      {"no object", 0, 0, false},
  };
  // Each pair is asked in both orders, because the answer must not depend on which object comes
  // first.
  for (const Case& k : cases) {
    EXPECT_EQ(IP_are_objects_in_same_part(k.first, k.second), k.same) << k.what;
    EXPECT_EQ(IP_are_objects_in_same_part(k.second, k.first), k.same) << k.what << ", swapped";
  }
}

}  // namespace
