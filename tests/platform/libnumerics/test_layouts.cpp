/*
 * Checks that one rigid motion, held as a placement, a row motion, a packed transform and a frame,
 * moves points the same way in each form. Rigid builds the rotation and shift once and gives the
 * reference answer through h100 plus the shift; the first test converts that motion from layout to
 * layout and compares. The remaining tests change a few entries of a good value to see which
 * validity checks refuse it, and what the inverse and the weight division do with singular input.
 */
#include <cmath>
#include <limits>

#include "fixtures/vector_checks.h"
#include "numerics/layouts.h"
#include "numerics/mtx3.h"
#include "numerics/mtx4.h"

namespace {

using Vorn::Math::Frame;
using Vorn::Math::PackedTransform;
using Vorn::Math::Placement;
using Vorn::Math::RowMotion;

// A rigid motion without special structure: a turn of 0.7 rad about
// (1, 2, 2) / 3, then a shift of (5, -3, 2).
struct Rigid {
  double R[9];
  double t[3] = {5, -3, 2};
  // The axis has length 1, since (1 + 4 + 4) / 9 = 1. R is row-major and maps column vectors, so
  // its columns are the images of the coordinate axes.
  Rigid() {
    const double axis[3] = {1.0 / 3, 2.0 / 3, 2.0 / 3};
    MTX3_rot_about_axis(0.7, axis, R);
  }
  void point(const double p[3], double out[3]) const {
    h100(p, R, out);
    for (int i = 0; i < 3; ++i) out[i] += t[i];
  }
  // Packs twelve numbers, the nine rotation entries row by row and then the shift. The first test
  // reads the same order back through store_block.
  Placement placement() const {
    double block[12];
    for (int i = 0; i < 9; ++i) block[i] = R[i];
    for (int i = 0; i < 3; ++i) block[9 + i] = t[i];
    return Placement::of_block(block);
  }
  // The axes of the moved frame are the columns of R.
  Frame frame() const {
    Frame f;
    // This transposes while copying: axis c fills axes[3c] to axes[3c + 2] from column c of R, so
    // R[1] lands in axes[3].
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) f.axes[3 * c + r] = R[3 * r + c];
    for (int i = 0; i < 3; ++i) f.origin[i] = t[i];
    return f;
  }
};

TEST(Layouts, EveryLayoutAppliesTheSameMotion) {
  const Rigid rigid;
  const Placement placement = rigid.placement();
  const RowMotion motion = placement.motion();
  const PackedTransform packed = PackedTransform::of_placement(placement);
  const Frame frame = rigid.frame();
  // The origin shows the shift alone, the unit points add one column of R each, and the last point
  // mixes them.
  const double points[][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {-2.5, 7, 11}};
  for (const auto& p : points) {
    double want[3], got[3];
    rigid.point(p, want);
    placement.apply_point(p, got);
    EXPECT_VEC_NEAR(got, want, 1e-12) << "placement";
    motion.apply_point(p, got);
    EXPECT_VEC_NEAR(got, want, 1e-12) << "row motion";
    motion.placement().apply_point(p, got);
    EXPECT_VEC_NEAR(got, want, 1e-12) << "row motion as placement";
    packed.apply_point(p, got);
    EXPECT_VEC_NEAR(got, want, 1e-12) << "packed";
    packed.placement().apply_point(p, got);
    EXPECT_VEC_NEAR(got, want, 1e-12) << "packed as placement";
    frame.to_world(p, got);
    EXPECT_VEC_NEAR(got, want, 1e-12) << "frame";
    frame.placement().apply_point(p, got);
    EXPECT_VEC_NEAR(got, want, 1e-12) << "frame as placement";

    // Vectors turn but do not shift, so the reference is recomputed without t.
    h100(p, rigid.R, want);
    placement.apply_vector(p, got);
    EXPECT_VEC_NEAR(got, want, 1e-12) << "placement vector";
    h114(p, placement.m, got);
    EXPECT_VEC_NEAR(got, want, 1e-12) << "h114";
    motion.apply_vector(p, got);
    EXPECT_VEC_NEAR(got, want, 1e-12) << "row motion vector";
    packed.apply_vector(p, got);
    EXPECT_VEC_NEAR(got, want, 1e-12) << "packed vector";
  }
  double block[12];
  placement.store_block(block);
  // Equality is exact here: storing may rearrange the numbers but not recompute them.
  for (int i = 0; i < 9; ++i) EXPECT_EQ(block[i], rigid.R[i]);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(block[9 + i], rigid.t[i]);
  double raw[12];
  frame.store(raw);
  const Frame back = Frame::of(raw);
  EXPECT_VEC_NEAR(back.z(), frame.z(), 0) << "frame round trip";
  EXPECT_VEC_NEAR(back.origin, frame.origin, 0) << "frame round trip";
}

// A placement holds its shift in m[3], m[7] and m[11]; the transposed motion holds it in m[12] to
// m[14]. A non-zero shift therefore tells the layouts apart, while a matrix without one is rigid
// under both readings, because the transpose of a rotation is again a rotation.
TEST(Layouts, EachCheckRefusesTheOtherLayout) {
  const Placement placement = Rigid().placement();
  const RowMotion motion = placement.motion();
  Placement scaled = placement;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) scaled.m[4 * r + c] *= 2.0;
  Placement weighted = placement;
  weighted.m[15] = 2.0;
  const double turn[12] = {0, -1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0};
  const Placement turn_only = Placement::of_block(turn);
  const Placement identity = Placement::identity();
  struct Row {
    const char* what;
    const double* m;
    bool placement, motion;
  };
  const Row rows[] = {
      {"placement with its translation in the fourth column", placement.m, true, false},
      {"the same motion transposed, translation in the fourth row", motion.m, false, true},
      {"a rotation without translation", turn_only.m, true, true},
      {"identity", identity.m, true, true},
      {"scaled", scaled.m, false, false},
      {"weight 2", weighted.m, false, false},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(Placement::of(row.m).is_rigid(), row.placement) << row.what;
    EXPECT_EQ(MTX4_is_ortho_normal(row.m), row.placement) << row.what;
    EXPECT_EQ(RowMotion::of(row.m).is_rigid(), row.motion) << row.what;
  }
}

TEST(Layouts, PackedTransformScalesItsLinearPartAndRefusesSingularOnes) {
  const Rigid rigid;
  PackedTransform packed = PackedTransform::of_placement(rigid.placement());
  EXPECT_TRUE(packed.is_valid());
  packed.m[12] = 2.0;
  const double p[3] = {1, 2, 3};
  double rp[3], want[3], got[3];
  h100(p, rigid.R, rp);
  // The scale in m[12] multiplies the turned point but not the shift, so the origin would still go
  // to (5, -3, 2).
  for (int i = 0; i < 3; ++i) want[i] = 2.0 * rp[i] + rigid.t[i];
  packed.apply_point(p, got);
  EXPECT_VEC_NEAR(got, want, 1e-12) << "scale 2";
  EXPECT_TRUE(packed.is_valid());

  struct Row {
    const char* what;
    int index;
    double value;
  };
  const Row rows[] = {{"zero scale", 12, 0.0},
                      {"zero row", 0, 0.0},
                      {"not a number", 10, std::numeric_limits<double>::quiet_NaN()}};
  for (const Row& row : rows) {
    PackedTransform bad = PackedTransform::of_placement(rigid.placement());
    bad.m[row.index] = row.value;
    // A single zero entry need not make the matrix singular, so the rest of the first row is
    // cleared as well.
    if (row.index == 0) bad.m[1] = bad.m[2] = 0.0;
    EXPECT_FALSE(bad.is_valid()) << row.what;
  }
}

TEST(Layouts, PlacementInverseUndoesTheMotion) {
  Placement placement = Rigid().placement();
  for (int r = 0; r < 3; ++r) placement.m[4 * r] *= 3.0;  // not rigid: the inverse is affine
  Placement inverse;
  // Transposing the linear part would not undo the tripled first column, so a general affine
  // inverse is needed to pass.
  ASSERT_TRUE(placement.inverse(&inverse));
  const double p[3] = {4, -1, 9};
  double moved[3], back[3];
  placement.apply_point(p, moved);
  inverse.apply_point(moved, back);
  EXPECT_VEC_NEAR(back, p, 1e-12);

  Placement flat = Placement::identity();
  flat.m[10] = 0.0;
  // The output starts as a real motion, so the identity found in it afterwards must come from the
  // failing call.
  Placement none = Rigid().placement();
  EXPECT_FALSE(flat.inverse(&none));
  for (int i = 0; i < 16; ++i) EXPECT_EQ(none.m[i], Placement::identity().m[i]) << i;
}

TEST(Layouts, RowMotionKeepsTheWeightAwayFromZero) {
  struct Row {
    double weight, divisor;
  };
  // A weight too close to zero is replaced by 1e-19 with its sign kept, and plain zero counts as
  // positive. Weight -1e-21 thus sends x = 1 to -1e19, while -2 divides unchanged and gives -0.5.
  const Row rows[] = {{0.0, 1e-19}, {1e-21, 1e-19}, {-1e-21, -1e-19}, {-2.0, -2.0}};
  const double p[3] = {1, 2, 3};
  for (const Row& row : rows) {
    RowMotion m = RowMotion::identity();
    m.m[15] = row.weight;
    double got[3];
    m.apply_point(p, got);
    const double want[3] = {1 / row.divisor, 2 / row.divisor, 3 / row.divisor};
    // Results reach 3e19, where a fixed absolute tolerance would mean nothing, so the comparison
    // is relative.
    for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(got[i], want[i]) << "weight " << row.weight;
  }
}

TEST(Layouts, FrameIsOrthonormalOnlyRightHanded) {
  Frame frame = Rigid().frame();
  EXPECT_TRUE(frame.is_orthonormal());
  // The three axes stay unit and perpendicular after this; only the handedness changes.
  for (int i = 0; i < 3; ++i) frame.z()[i] = -frame.z()[i];
  EXPECT_FALSE(frame.is_orthonormal()) << "left-handed";
  frame = Rigid().frame();
  frame.x()[0] *= 1.5;
  EXPECT_FALSE(frame.is_orthonormal()) << "X not unit";
}

}  // namespace
