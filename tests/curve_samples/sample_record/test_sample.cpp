// The sample record: allocation, growth, copies, cuts, joins and the unit
// conversions.

#include "document/part.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "instances/occ.h"
#include "fixtures/curve_sample_fixtures.h"

using namespace sampletest;
using CurveSampleRecord = fixtures::MillimetrePart;

namespace {

// Slots 0 .. n-1 at (i, 0, 0) with parameter i and code 2.
curvsamp_s* line_sample(int n, int deriv_order = 0, int side_level = 0, int side_vectors = 0) {
  SampleSpec spec;
  for (int i = 0; i < n; ++i) {
    // x equals the slot number at creation, so after a cut, shift or join it still tells which
    // slot the data came from.
    spec.points.push_back({static_cast<double>(i), 0, 0});
    spec.codes.push_back(2);
  }
  // With the default zeros a sample gets no derivative or side arrays; tests that need them pass
  // the levels.
  spec.deriv_order = deriv_order;
  spec.side_level = side_level;
  spec.side_vectors = side_vectors;
  return make_sample(spec);
}


}  // namespace

TEST_F(CurveSampleRecord, AllocationSetsTheEmptyStateOfEveryArray) {
  // Given a null pointer, init makes the record; given an existing one, it empties that record and
  // keeps it.
  curvsamp_s* s = nullptr;
  OPTCRV_curvsamp_init(2, 12, &s);
  SampleOwner owner(s);
  // Allocation gives room but no used slots: last stays -1 until the caller fills points and sets
  // it.
  OPTCRV_curvsamp_allo(7, 2, 12, 2, s);
  EXPECT_EQ(s->capacity, 7);
  EXPECT_EQ(s->first, 0);
  EXPECT_EQ(s->last, -1);
  // Derivative order 2 brings d1 and d2 but not d3, side level 12 brings the surface arrays, and
  // two side vectors bring side_info_2. Code that reads an optional array has to check its pointer
  // first.
  ASSERT_TRUE(s->d1 && s->d2 && !s->d3 && s->uv && s->su && s->suu && s->side_info_2);
  EXPECT_EQ(s->d1[0].x, 0.0);
  for (int i = 0; i < 7; ++i) {
    // -3 is the break code of a slot that nobody has classified, distinct from the corner code 0;
    // side_status has its own unset value, -2.
    EXPECT_EQ(s->breaks[i], -3);
    EXPECT_EQ(s->side_status[i], -2);
    EXPECT_EQ(s->geom->flags_1[i], 0);
    EXPECT_EQ(s->geom->flags_2[i], 0);
  }
  // Capacity 0 and below allocate nothing; the negative capacity is kept.
  OPTCRV_curvsamp_allo(-4, 2, 12, 2, s);
  EXPECT_EQ(s->capacity, -4);
  // The pointers of the first allocation must not survive, or a sample without room would seem to
  // have usable slots.
  EXPECT_TRUE(!s->points && !s->breaks && !s->d1 && !s->geom->flags_1);
}

TEST_F(CurveSampleRecord, InitEmptiesAFilledSampleAndKeepsItsArrays) {
  SampleOwner s(line_sample(5));
  s->geom->curve_tag = 77;
  Point3* points = s->points;
  OPTCRV_curvsamp_init(0, 0, s.out());
  EXPECT_EQ(s->last, -1);
  EXPECT_EQ(s->capacity, 5);
  // The same array stays in place, so the emptied sample can be refilled up to its capacity
  // without a new allocation. What the record knew about its curve is cleared.
  EXPECT_EQ(s->points, points);
  EXPECT_EQ(s->geom->curve_tag, 0u);
}

TEST_F(CurveSampleRecord, AugmentKeepsSlotsAndSizesByTheLastSlot) {
  SampleOwner s(line_sample(10));
  // The new capacity is last + 1 plus the extra slots: 9 + 1 + 20 = 30.
  OPTCRV_curvsamp_aug(s.s, 20);
  EXPECT_EQ(s->capacity, 30);
  ASSERT_EQ(s->last, 9);
  EXPECT_EQ(s->points[9].x, 9.0);
  // A sample whose first slot is not 0 keeps its indices and gets room for
  // the extra slots beyond its last one.
  OPTCRV_curvsamp_remove_slots(0, 2, s.s);
  // Removing slots 0 to 2 left x = 3 .. 9 in slots 0 .. 6, so slot 3 now holds x = 6. Only four
  // slots are in use, but the highest index is 6 and the capacity has to reach 6 + 1 + 2 = 9;
  // sizing by the used count would give 4 + 2 = 6, too few.
  s->first = 3;
  s->last = 6;
  OPTCRV_curvsamp_aug(s.s, 2);
  EXPECT_GE(s->capacity, s->last + 1 + 2);
  EXPECT_EQ(s->points[s->first].x, 6.0);
  expect_raise("Invalid augmentation length.", [&] { OPTCRV_curvsamp_aug(s.s, 0); });
}

TEST_F(CurveSampleRecord, CopyRefusesACapacityThatDoesNotHoldTheSlotIndices) {
  SampleOwner s(line_sample(6));
  s->first = 2;
  SampleOwner copy;
  // Four used slots, but they sit at indices 2 .. 5.
  expect_raise("Unexpected relation: new_length < old_length", [&] { OPTCRV_curvsamp_copy(s.s, 4, copy.out()); });
  // The refusal comes before a destination is made, so the caller's pointer is still null.
  EXPECT_EQ(copy.s, nullptr);
  // 6 is the smallest capacity that fits, last + 1. The copy keeps first at 2 and each point at
  // its old index, unlike a copied part, which is moved down to slot 0.
  OPTCRV_curvsamp_copy(s.s, 6, copy.out());
  EXPECT_EQ(copy->first, 2);
  EXPECT_EQ(copy->points[5].x, 5.0);
  // An existing destination gets new arrays.
  OPTCRV_curvsamp_copy(s.s, 10, copy.out());
  EXPECT_EQ(copy->capacity, 10);
}

TEST_F(CurveSampleRecord, CopyPartTakesTheRangeFromSlotZero) {
  SampleOwner s(line_sample(8));
  // The source has slots 0 to 7. A range end before its start, or beyond slot 7, means up to the
  // last slot, so 3 .. 1 and 3 .. 12 both give five slots and last = 4. A negative start is raised
  // to 0. A plain range such as 2 .. 5 ends at last = 5 - 2 = 3.
  struct Case {
    int from, to;
    double first_x;
    int last;
  } cases[] = {{3, 1, 3, 4}, {3, 12, 3, 4}, {-4, 2, 0, 2}, {2, 5, 2, 3}};
  for (const Case& c : cases) {
    SampleOwner part;
    OPTCRV_curvsamp_copy_part(s.s, c.from, c.to, part.out());
    EXPECT_EQ(part->first, 0);
    EXPECT_EQ(part->last, c.last) << c.from << ".." << c.to;
    EXPECT_EQ(part->points[0].x, c.first_x);
  }
}

TEST_F(CurveSampleRecord, CopyPartOfAnEmptySourceLeavesTheCallersSample) {
  SampleOwner empty;
  OPTCRV_curvsamp_init(0, 0, empty.out());
  SampleOwner mine(line_sample(3));
  curvsamp_s* before = mine.s;
  expect_raise("The original curvsamp_s is empty.", [&] { OPTCRV_curvsamp_copy_part(empty.s, 0, 2, mine.out()); });
  // Both the pointer and last are checked, since the caller's sample must be neither replaced nor
  // emptied when the source has nothing to copy.
  EXPECT_EQ(mine.s, before);
  EXPECT_EQ(mine->last, 2);
}

TEST_F(CurveSampleRecord, RemovedSlotsCloseUpAndAMissingSampleRaises) {
  SampleOwner s(line_sample(8));
  // The single-slot form leaves the two end slots alone: after the calls for 0 and 7 all eight
  // slots remain. Only an inner slot is taken out, and those after it move down by one.
  OPTCRV_curvsamp_remove_slot(0, s.s);
  OPTCRV_curvsamp_remove_slot(7, s.s);
  EXPECT_EQ(s->last, 7);
  OPTCRV_curvsamp_remove_slot(3, s.s);
  EXPECT_EQ(s->last, 6);
  EXPECT_EQ(s->points[3].x, 4.0);
  OPTCRV_curvsamp_remove_slots(1, 2, s.s);  // 0 4 5 6 7
  EXPECT_EQ(s->last, 4);
  EXPECT_EQ(s->points[1].x, 4.0);
  // The range form includes both its limits. An end beyond the last slot empties the whole sample,
  // including slots 0 and 1, which lie before this range.
  OPTCRV_curvsamp_remove_slots(2, s->last + 1, s.s);
  EXPECT_EQ(s->last, -1);
  expect_raise("The input is not there.", [] { OPTCRV_curvsamp_remove_slots(0, 1, nullptr); });
}

TEST_F(CurveSampleRecord, JoinCodesAtTheJoint) {
  struct Case {
    double gap;
    int code;
    int last;
    int code_9, code_10;
  } cases[] = {
      {1e-9, 1, 13, 1, 2},    // shared point once
      {1e-9, 0, 14, 0, 0},    // shared point twice, both corners
      {1e-9, -3, 14, 0, 0},   // an unset code at coincident ends is a corner
      {0.5, -3, 14, -3, 2},   // ends apart: every slot appended
  };
  for (const Case& c : cases) {
    // The inputs are bare pointers here because the join is called with 0 as its third argument;
    // the next test passes 1 and its inputs stay with their owners.
    curvsamp_s* s1 = line_sample(10);
    SampleSpec spec;
    for (int i = 0; i < 5; ++i) {
      // The second sample starts the gap after x = 9. A gap of 1e-9 is within tols[0] = 1e-6 and
      // makes the ends coincide; 0.5 does not.
      spec.points.push_back({9 + c.gap + i, 0, 0});
      spec.codes.push_back(2);
    }
    curvsamp_s* s2 = make_sample(spec);
    // Only the second input is given this status, and the joined sample has to report it.
    s2->sampling_status = 2;
    double tols[2] = {1e-6, 2.4};
    SampleOwner out;
    OPTCRV_curvsamp_join_2(s1, s2, 0, c.code, tols, out.out());
    // The inputs have 10 + 5 = 15 slots. Storing a shared point once leaves 14, so last is 13;
    // otherwise it is 14. In the first case slot 10 is therefore the second sample's slot 1 with
    // its own code 2.
    ASSERT_EQ(out->last, c.last) << c.gap << " " << c.code;
    EXPECT_EQ(out->breaks[9], c.code_9);
    EXPECT_EQ(out->breaks[10], c.code_10);
    EXPECT_EQ(out->sampling_status, 2);
    EXPECT_DOUBLE_EQ(out->points[out->last].x, 13 + c.gap);
  }
}

TEST_F(CurveSampleRecord, JoinCarriesEveryArrayAndKeepsInputsWhenAsked) {
  SampleOwner s1(line_sample(4, 2, 12, 2));
  SampleOwner s2(line_sample(3, 2, 12, 2));
  // The fields of the second sample get values of their own, so an array that the join forgets
  // shows up as a mismatch. The shift by 10 keeps the ends apart, so all 4 + 3 slots are expected.
  for (int i = 0; i < 3; ++i) {
    s2->points[i].x += 10;
    s2->d1[i] = {0, 1, 0};
    s2->d2[i] = {0, 0, 2};
    s2->uv[i][0] = 0.5 * i;
    s2->uv[i][1] = 7;
    s2->svv[i] = {3, 3, 3};
    s2->side_status[i] = 40 + i;
    s2->geom->flags_1[i] = 1;
    s2->geom->flags_2[i] = 2;
    s2->side_info_2[i] = {0, 0, -1};
  }
  double tols[2] = {1e-6, 2.4};
  SampleOwner out;
  OPTCRV_curvsamp_join_2(s1.s, s2.s, 1, 0, tols, out.out());
  ASSERT_NE(out.s, s1.s);
  ASSERT_EQ(out->last, 6);
  EXPECT_EQ(s1->last, 3);  // the inputs stay as they were
  EXPECT_EQ(s2->last, 2);
  // Slot i of the result is slot i - 4 of the second sample, in every array alike.
  for (int i = 4; i <= 6; ++i) {
    EXPECT_EQ(out->points[i].x, 10 + i - 4);
    EXPECT_EQ(out->d1[i].y, 1);
    EXPECT_EQ(out->d2[i].z, 2);
    EXPECT_EQ(out->uv[i][0], 0.5 * (i - 4));
    EXPECT_EQ(out->uv[i][1], 7);
    EXPECT_EQ(out->svv[i].x, 3);
    EXPECT_EQ(out->side_status[i], 40 + i - 4);
    EXPECT_EQ(out->geom->flags_1[i], 1);
    EXPECT_EQ(out->geom->flags_2[i], 2);
    EXPECT_EQ(out->side_info_2[i].z, -1);
  }
  EXPECT_EQ(out->side_status[3], s1->side_status[3]);
}

TEST_F(CurveSampleRecord, JoinRefusesAnEmptySampleAndKeepsBoth) {
  SampleOwner s1(line_sample(3));
  SampleOwner s2;
  OPTCRV_curvsamp_init(0, 0, s2.out());
  // This sample has room for four slots but uses none, so emptiness has to be judged by last and
  // not by the arrays.
  OPTCRV_curvsamp_allo(4, 0, 0, 0, s2.s);
  double tols[2] = {1e-6, 2.4};
  curvsamp_s* out = nullptr;
  expect_raise("The input samples of the join are empty.",
               [&] { OPTCRV_curvsamp_join_2(s1.s, s2.s, 0, 1, tols, &out); });
  // Even with 0 as the third argument, a refused join produces nothing and leaves the inputs with
  // the caller.
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(s1->last, 2);
}

TEST_F(CurveSampleRecord, SimpleFormMovedOrCopied) {
  curvsamp_s* s = line_sample(4);
  // A first slot other than 0 shows that the simple form keeps the slot indices instead of moving
  // the data down.
  s->first = 1;
  OPTCRV_simple_curvsamp_s* copy = nullptr;
  OPTCRV_curvsamp_to_simple(0, &s, &copy);
  EXPECT_EQ(copy->capacity, 4);
  EXPECT_EQ(copy->first, 1);
  EXPECT_EQ(copy->points[3].x, 3.0);
  ASSERT_NE(s, nullptr);
  OPTCRV_simple_curvsamp_s* moved = nullptr;
  // Saved beforehand because the move sets s to null. The same address afterwards proves that the
  // array was handed over and not duplicated.
  Point3* points = s->points;
  OPTCRV_curvsamp_to_simple(1, &s, &moved);
  EXPECT_EQ(s, nullptr);
  EXPECT_EQ(moved->points, points);
  // The copy and the moved form have separate arrays, so each is freed once; the call also sets
  // the caller's pointer to null.
  OPTCRV_simple_curvsamp_free(&copy);
  OPTCRV_simple_curvsamp_free(&moved);
  EXPECT_EQ(moved, nullptr);
}

TEST_F(CurveSampleRecord, CornerEvaluationStartsInItsStatedState) {
  OPTCRV_corner_eval_s e;
  OPTCRV_init_corner_eval(&e);
  // A word is read either as a double through d or as an int through i, so each check uses the
  // view in which its start value is defined.
  EXPECT_EQ(e.words[3].i[0], -1);
  EXPECT_EQ(e.words[14].d, 1.0);
  EXPECT_EQ(e.words[22].d, 360.0);
  EXPECT_EQ(e.words[44].i[1], -1);
  EXPECT_EQ(e.words[45].d, -1.0);
  EXPECT_EQ(e.words[48].d, 0.0);
}

TEST_F(CurveSampleRecord, MillimetreConstantsAndKernelConversions) {
  EXPECT_DOUBLE_EQ(OPTCRV_convert_mm_to_part_units(25.4), 25.4);
  // Without an occurrence, tag 0, the conversion is a factor of 1000: 0.001 becomes 1.
  Point3 p{0.001, 0.002, 0.0};
  OPTCRV_kv_to_wb_point(0, &p);
  EXPECT_VEC_NEAR(p, (Point3{1, 2, 0}), 1e-9);
  // A vector of length 1 passes as a direction and is not scaled, while the chord of 0.003 becomes
  // 3. Callers must expect different treatment for a displacement that happens to have unit
  // length.
  Vector3 unit{0, 1, 0}, chord{0, 0.003, 0};
  OPTCRV_kv_to_wb_vector(0, &unit);
  OPTCRV_kv_to_wb_vector(0, &chord);
  EXPECT_DOUBLE_EQ(unit.y, 1.0);
  EXPECT_DOUBLE_EQ(chord.y, 3.0);
  // An occurrence turned by 90 degrees about z and scaled by 2: a direction
  // stays unit, points go there and back.
  const double placement[16] = {0, -2, 0, 10, 2, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1};
  // The rows of the matrix give x' = 10 - 2y and y' = 2x. The point (0.001, 0, 0) is first scaled
  // to x = 1 and then lands at (10, 2, 0); the way back undoes both steps. The direction (1, 0, 0)
  // would become (0, 2, 0) and is made unit again.
  ASSERT_TRUE(OCC_TEST_register_occurrence(9001, placement));
  Vector3 d{1, 0, 0};
  OPTCRV_kv_to_wb_vector(9001, &d);
  const double y_axis[3] = {0, 1, 0};
  EXPECT_VEC_NEAR(&d.x, y_axis, 1e-9);
  Point3 q{0.001, 0, 0};
  OPTCRV_kv_to_wb_point(9001, &q);
  EXPECT_VEC_NEAR(q, (Point3{10, 2, 0}), 1e-9);
  OPTCRV_wb_to_kv_point(9001, &q);
  EXPECT_VEC_NEAR(q, (Point3{0.001, 0, 0}), 1e-15);
  // The registration outlives the objects of this test, so it is cleared for the tests that
  // follow.
  OCC_TEST_clear_occurrences();
}

// No fixture is used here, so the test installs the error handler and makes both parts itself. The
// second argument of the creation selects inches with 1 and millimetres with 0.
TEST(InchPartUnits, InchPartTurnsMillimetresIntoInches) {
  KI_install_error_handler();
  tag_t inch = 0, mm = 0;
  ASSERT_EQ(PART_create("inches", 1, &inch), 0);
  ASSERT_EQ(PART_create("millimetres", 0, &mm), 0);
  ASSERT_EQ(CONTEXT_set_work_part(inch), 0);
  EXPECT_DOUBLE_EQ(OPTCRV_convert_mm_to_part_units(25.4), 1.0);
  EXPECT_DOUBLE_EQ(OPTCRV_convert_mm_to_part_units(0.0254), 0.001);
  // Changing the work part back shows that the unit is looked up at each call; a factor kept from
  // the inch part would give 1.0 here.
  ASSERT_EQ(CONTEXT_set_work_part(mm), 0);
  EXPECT_DOUBLE_EQ(OPTCRV_convert_mm_to_part_units(25.4), 25.4);
}
