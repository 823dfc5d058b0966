// The u-v swap of a B-surface record: the same surface with its parameters
// exchanged, and the swap of the swap the record again.

#include <gtest/gtest.h>

#include <cmath>

#include "reckon/bsurface_ops.h"
#include "shapes/ffu_records.h"
#include "shapes/ffu_swap_uv.h"

namespace {

TEST(FfuSwapUv, TheSurfaceWithItsParametersExchanged) {
  // Order 3 by 4, 4 by 5 poles, a rational bump, other knots each way.
  BSURF_DATA* s = FFU_create_empty_BSURF_DATA(3, 4, 4, 5, 0, 0);
  ASSERT_NE(s, nullptr);
  const double ku[7] = {0, 0, 0, 0.4, 1, 1, 1}, kv[9] = {2, 2, 2, 2, 2.5, 3, 3, 3, 3};
  for (int i = 0; i < 7; ++i) s->knots_u[i] = ku[i];
  for (int i = 0; i < 9; ++i) s->knots_v[i] = kv[i];
  for (int iu = 0; iu < 4; ++iu)
    for (int iv = 0; iv < 5; ++iv) {
      double* p = s->poles + 4 * (iu * 5 + iv);
      const double w = (iu == 1 && iv == 2) ? 3.0 : 1.0;
      p[0] = w * iu, p[1] = w * iv, p[2] = w * std::cos(iu + 0.3 * iv), p[3] = w;
    }
  ASSERT_EQ(FFU_init_bsrf_for_evaluation(s), 0);
  BSURF_DATA* t = FFU_swap_uv_of_bsurf(s);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->order_u, 4);
  EXPECT_EQ(t->order_v, 3);
  EXPECT_EQ(t->num_poles_u, 5);
  EXPECT_EQ(t->num_poles_v, 4);
  EXPECT_EQ(t->rational, 1);
  for (double u : {0.0, 0.3, 0.7, 1.0})
    for (double v : {2.0, 2.2, 2.9, 3.0}) {
      double a[3], b[3];
      ASSERT_EQ(ev4300(s, u, v, 0, a), 0);
      ASSERT_EQ(ev4300(t, v, u, 0, b), 0);
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(a[k], b[k], 1e-12) << u << " " << v;
    }
  BSURF_DATA* back = FFU_swap_uv_of_bsurf(t);
  ASSERT_NE(back, nullptr);
  for (int i = 0; i < 4 * 20; ++i) EXPECT_EQ(back->poles[i], s->poles[i]);
  EXPECT_EQ(FFU_swap_uv_of_bsurf(nullptr), nullptr);
  ev4350(s), ev4350(t), ev4350(back);
}

}  // namespace
