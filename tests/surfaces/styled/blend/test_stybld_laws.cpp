// Styled blend laws: the section types and their refusals, the shape laws
// handed to the surface maker, tube radius laws, stored laws from and back
// into the slots, the drag chord curve and the end-condition law.

#include <gtest/gtest.h>

#include <vector>

#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "laws/modl_law_rd_ini.h"
#include "reckon/bcurve_ops.h"
#include "reckon/bsurface_ops.h"
#include "reckon/curve.h"
#include "stybld_fixture.h"
#include "surfaces/styled/blend/stybld_laws.h"
#include "vorn/MODL_law.h"

namespace {

// Drives the law makers of the styled blend on the working record that Data() returns and samples
// the results as plain numbers. A test fills the dialog slots and continuity settings, runs the
// maker through Scale or directly, and reads a law back by its id through Value. Laws made go into
// the shared list of ids, which tear-down frees before the base fixture cleans up. Ids and laws
// that a test plants in the record itself are cleared by that test before it ends, so that nothing
// else acts on them.
class BlendLaws : public stybld_test::BlendPart {
 protected:
  void TearDown() override {
    // The list can hold zeros, because both ids are recorded whatever the call answered, so the
    // free call has to accept 0.
    for (int id : ids) MODL_law_id_free(id);
    BlendPart::TearDown();
  }
  // Runs the cross-section options; the laws made are freed at tear-down.
  int Scale(STYBLD_data_s* d, int* sides, int section[4], STYBLD_law_ids* laws) {
    int sign[2] = {0, 0};
    double plane[6] = {0, 0, 0, 0, 0, 0};
    *laws = {};
    // The ids were zeroed just above, so an id the call does not set is recorded as 0 and not as a
    // leftover from an earlier run. Sign and plane stay local here; a test that needs the plane
    // values calls the function directly.
    const int code = STYBLD__get_scale_data(d, sides, section, sign, laws, plane);
    ids.push_back(laws->depth_law_id);
    ids.push_back(laws->skew_law_id);
    return code;
  }
  static double Value(int id, double s) {
    // The evaluator's return code is dropped. Starting from -1 makes an evaluation that writes
    // nothing visible, since no test here expects -1.
    double out[2] = {-1, -1};
    MODL_law_ev_e(id, 0, s, out);
    return out[0];
  }
  std::vector<int> ids;
};

// The pair of continuities picks the section type, and stiffness matters to the type for the pair
// 1 and 1: stiffness 0 gives type 1, 2 gives type 2, and 3 is refused with 1395136. Values out of
// range, such as 5 and 7, behave like 0 and 0: type -1 with one side. A datum plane as second wall
// is refused with 1395135 for the pairs 0 0, 0 2 and 1 0, but accepted for 2 0 and 1 1.
TEST_F(BlendLaws, SectionTypesByContinuity) {
  struct Row {
    int c1, c2, stiffness;
    bool plane;
    int code, type, sides;
  } rows[] = {
      {0, 0, 1, false, 0, -1, 1}, {0, 1, 1, false, 0, 3, 2}, {0, 2, 1, false, 0, 5, 2},
      {1, 0, 1, false, 0, 4, 2},  {1, 1, 0, false, 0, 1, 2}, {1, 1, 2, false, 0, 2, 2},
      {1, 1, 3, false, 1395136, 0, 2}, {1, 2, 1, false, 0, 7, 2}, {2, 0, 1, false, 0, 6, 2},
      {2, 1, 1, false, 0, 8, 2},  {2, 2, 1, false, 0, 2, 2}, {5, 7, 1, false, 0, -1, 1},
      {0, 0, 1, true, 1395135, 0, 1}, {0, 2, 1, true, 1395135, 0, 2}, {1, 0, 1, true, 1395135, 0, 2},
      {2, 0, 1, true, 0, 6, 2},   {1, 1, 1, true, 0, 1, 2},
  };
  STYBLD_data_s* d = Data();
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.c1 << " " << r.c2 << " stiffness " << r.stiffness << " plane " << r.plane);
    d->dialog->continuity[0] = r.c1;
    d->dialog->continuity[1] = r.c2;
    d->dialog->stiffness = r.stiffness;
    d->wall2_is_datum_plane = r.plane;
    // The entries start at 99, a value no row expects, so a check passes only if the call really
    // wrote that entry.
    int sides = 0, section[4] = {99, 99, 99, 99};
    STYBLD_law_ids laws;
    EXPECT_EQ(Scale(d, &sides, section, &laws), r.code);
    // The side count is checked on refused rows too: the call must set it before it refuses.
    EXPECT_EQ(sides, r.sides);
    // For refused rows the type column is only a filler 0, so the section and the laws are looked
    // at on success alone.
    if (r.code == 0) {
      EXPECT_EQ(section[0], r.type);
      EXPECT_EQ(section[1], 3);
      EXPECT_EQ(section[2], r.plane ? 2 : 0);
      EXPECT_NE(laws.depth_law_id, 0);
      EXPECT_NE(laws.skew_law_id, 0);
    }
  }
}

TEST_F(BlendLaws, StiffnessZeroCountsAsOneFromVersion40) {
  STYBLD_data_s* d = Data();
  d->dialog->continuity[0] = d->dialog->continuity[1] = 1;
  for (int version : {39, 40}) {
    d->algorithm_version = version;
    // Set inside the loop so that both passes start from 0, whatever the first call leaves in the
    // dialog.
    d->dialog->stiffness = 0;
    int sides = 0, section[4] = {};
    STYBLD_law_ids laws;
    ASSERT_EQ(Scale(d, &sides, section, &laws), 0);
    EXPECT_EQ(section[0], version >= 40 ? 1 : 0) << version;
  }
}

TEST_F(BlendLaws, ShapeLawsInFractionsAndMinimumRadiusOptions) {
  STYBLD_data_s* d = Data();
  STYBLD_data_ui_t* u = d->dialog;
  u->law_type[2] = 2;  // depth peaks at 80 % at 30 % along
  // Slots 2 and 3 hold percentages, while the laws made are in fractions: start 10 becomes 0.1 and
  // the peak 80 at position 30 becomes 0.8 at parameter 0.3. The linear skew from 40 to 60 passes
  // 50 halfway, hence 0.5 at 0.5.
  u->laws.law_start[2] = 10, u->laws.law_peak[2] = 80, u->laws.law_position[2] = 30, u->laws.law_end[2] = 20;
  u->law_type[3] = 1;
  u->laws.law_start[3] = 40, u->laws.law_end[3] = 60;
  int sides = 0, section[4] = {};
  STYBLD_law_ids laws;
  ASSERT_EQ(Scale(d, &sides, section, &laws), 0);
  EXPECT_NEAR(Value(laws.depth_law_id, 0.0), 0.1, 1e-9);
  EXPECT_NEAR(Value(laws.depth_law_id, 0.3), 0.8, 1e-6);
  EXPECT_NEAR(Value(laws.depth_law_id, 1.0), 0.2, 1e-9);
  EXPECT_NEAR(Value(laws.skew_law_id, 0.5), 0.5, 1e-9);
  EXPECT_EQ(section[3], 0);

  u->law_type[3] = 7;
  EXPECT_EQ(Scale(d, &sides, section, &laws), 1395137) << "a skew slot type out of range";
  // The record is shared by the remaining calls, so the valid type has to come back before the
  // rows below.
  u->law_type[3] = 1;

  struct Row {
    int mode;
    bool adjacent;
    int section3;
    bool depth;
  } rows[] = {{1, false, 1, false}, {2, false, 2, false}, {1, true, 11, true}, {2, true, 12, true}};
  for (const Row& r : rows) {
    u->min_radius_mode = r.mode;
    u->min_radius = 3.5;
    d->start_adjacent.blend_face = r.adjacent ? 1 : 0;
    int sign[2];
    double plane[6] = {};
    laws = {};
    // Called directly because Scale keeps the plane array to itself, and the minimum radius comes
    // back in its first entry. The ids therefore have to be recorded by hand.
    ASSERT_EQ(STYBLD__get_scale_data(d, &sides, section, sign, &laws, plane), 0);
    ids.push_back(laws.depth_law_id);
    ids.push_back(laws.skew_law_id);
    EXPECT_EQ(section[3], r.section3) << r.mode << " " << r.adjacent;
    EXPECT_EQ(laws.depth_law_id != 0, r.depth) << "the depth is made only beside an adjacent blend";
    EXPECT_DOUBLE_EQ(plane[0], 3.5);
  }
  // Both the adjacent blend and the minimum radius mode are switched off first, so that the entry
  // 3 below comes from the shape control alone.
  d->start_adjacent.blend_face = 0;
  u->min_radius_mode = 0;
  u->shape_control = 4;
  ASSERT_EQ(Scale(d, &sides, section, &laws), 0);
  EXPECT_EQ(section[3], 3);
  // The call writes to the dialog as well as to its outputs: the type in slot 5 is overwritten
  // with that of slot 4.
  EXPECT_EQ(u->law_type[5], u->law_type[4]) << "the second magnitude follows the first's type";
}

TEST_F(BlendLaws, LawDefinedSlotsAnswerTheirRunTimeLaws) {
  STYBLD_data_s* d = Data();
  // Type 4 marks a slot as law-defined: the id held in the record is answered and no new law is
  // made.
  d->dialog->law_type[2] = d->dialog->law_type[3] = 4;
  d->depth_law_id = 41;
  d->skew_law_id = 42;
  int sides = 0, section[4] = {};
  STYBLD_law_ids laws;
  ASSERT_EQ(Scale(d, &sides, section, &laws), 0);
  // 41 and 42 are bare numbers with no law behind them. Scale has just put them on the list, and
  // leaving them there would make tear-down free laws this test does not own.
  ids.clear();  // not made here
  EXPECT_EQ(laws.depth_law_id, 41);
  EXPECT_EQ(laws.skew_law_id, 42);
  d->depth_law_id = d->skew_law_id = 0;
}

TEST_F(BlendLaws, TubeRadiusLaws) {
  STYBLD_data_s* d = Data();
  STYBLD_data_ui_t* u = d->dialog;
  struct Row {
    int type;
    int code;
    double at0, at1;
  } rows[] = {{0, 0, 7, 7}, {1, 0, 7, 12}, {6, 1395137, 0, 0}};
  for (const Row& r : rows) {
    u->law_type[1] = r.type;
    u->laws.law_start[1] = 7, u->laws.law_end[1] = 12;
    // Starting from -1 proves that a refusal itself writes 0 to the id.
    int id = -1;
    // The tube number counts from 1 and the slots from 0, so tube 2 reads slot 1. That is why 3 is
    // refused further down.
    EXPECT_EQ(STYBLD__tube_radius_law(d, 2, &id), r.code) << r.type;
    if (r.code != 0) {
      EXPECT_EQ(id, 0);
      continue;
    }
    ids.push_back(id);
    EXPECT_NEAR(Value(id, 0.0), r.at0, 1e-9);
    EXPECT_NEAR(Value(id, 1.0), r.at1, 1e-9);
  }
  u->law_type[0] = 4;
  d->tube_law_id[0] = 17;
  int id = 0;
  EXPECT_EQ(STYBLD__tube_radius_law(d, 1, &id), 0);
  EXPECT_EQ(id, 17);
  EXPECT_EQ(STYBLD__tube_radius_law(d, 3, &id), 1395137);

  // Both walls: the second tube takes the first's law.
  d->tube_law_id[0] = 0;
  const double knots[4] = {0, 0, 1, 1};
  const double poles[2][4] = {{0, 0, 0, 1}, {10, 0, 0, 1}};
  d->ext_center_crv = ev09p1(STYBLD_create_bcurve(2, 4, 0, 0, knots, poles));
  d->tube_law_id[0] = 23;
  // This function answers 1 for success and 0 for failure, the reverse of the error codes above.
  // Slot 0 is still law-defined from the earlier step, so its id 23 is what the second tube
  // receives.
  EXPECT_EQ(STYBLD_make_dynamic_runtime_radius_law(d, 2), 1);
  EXPECT_EQ(d->tube_law_id[1], 23);
  d->tube_law_id[0] = d->tube_law_id[1] = 0;
  EXPECT_EQ(STYBLD_make_dynamic_runtime_radius_law(d, 1), 0) << "a law-defined slot without its law";
}

TEST_F(BlendLaws, StoredLawsOfTheSlotsAndBack) {
  STYBLD_data_s* d = Data();
  STYBLD_data_ui_t* u = d->dialog;
  auto points = [](Vorn::MODL_law* law, std::vector<double>* values) {
    int n = 0, type = 0;
    Vorn::PoolArray<double> p, v;
    Vorn::PoolArray<int> k;
    EXPECT_EQ(STYBLD__ask_law_points(law, &type, &n, p.out(), k.out(), v.out(), nullptr), 1);
    // The arrays belong to the pool holders and go when the lambda returns, so the values are
    // copied out first.
    values->assign(v.get(), v.get() + n);
    return type;
  };
  // Shape control 4 puts slots 4 and 5 in force, and slots 2 and 3 are stored as the constant 50.
  // The stored laws keep the dialog's percentages, 80 and 120, and not fractions. A linear slot is
  // stored as law type 8, one with a peak as type 11.
  u->shape_control = 4;
  u->law_type[4] = 1;
  u->laws.law_start[4] = 80, u->laws.law_end[4] = 120;
  u->law_type[5] = 2;
  u->laws.law_start[5] = 90, u->laws.law_peak[5] = 130, u->laws.law_end[5] = 95, u->laws.law_position[5] = 40;
  CreateLawParms(d);
  std::vector<double> v;
  EXPECT_EQ(points(d->depth_law, &v), 8);
  EXPECT_EQ(v, (std::vector<double>{50, 50})) << "the pair not in force is replaced";
  EXPECT_EQ(points(d->depth_law_4, &v), 8);
  EXPECT_EQ(v, (std::vector<double>{80, 120}));
  EXPECT_EQ(points(d->skew_law_4, &v), 11);
  EXPECT_EQ(v, (std::vector<double>{90, 130, 95}));
  EXPECT_EQ(points(d->tube_law[0], &v), 8);
  EXPECT_EQ(v, (std::vector<double>{10, 10}));

  // Back into law-defined slots.
  u->law_type[4] = u->law_type[5] = 4;
  STYBLD__laws_to_dialog(d);
  EXPECT_EQ(u->law_type[4], 1);
  EXPECT_DOUBLE_EQ(u->laws.law_end[4], 120);
  EXPECT_EQ(u->law_type[5], 2);
  EXPECT_DOUBLE_EQ(u->laws.law_peak[5], 130);
  EXPECT_NEAR(u->laws.law_position[5], 40, 1e-9);

  u->shape_control = 2;
  // Only the address is kept, for the comparison: the next call replaces this law, so it must not
  // be read through this pointer afterwards.
  Vorn::MODL_law* kept = d->depth_law_4;
  CreateLawParms(d);
  EXPECT_NE(d->depth_law_4, kept);
  EXPECT_EQ(points(d->depth_law_4, &v), 8);
  EXPECT_EQ(v, (std::vector<double>{100, 100}));
  for (Vorn::MODL_law* law : {d->depth_law, d->skew_law, d->depth_law_4, d->skew_law_4, d->tube_law[0],
                              d->tube_law[1]})
    if (law) MODL_law_pm_free(law);
  // The fields are cleared after the laws are freed, so the base tear-down finds no pointer to a
  // freed law.
  d->depth_law = d->skew_law = d->depth_law_4 = d->skew_law_4 = d->tube_law[0] = d->tube_law[1] = nullptr;
}

// A planar B-surface with straight u = 0 and u = 1 boundaries of lengths 10 and 20.
SURF* Trapezium() {
  // Nothing here frees these arrays once the surface is made; they come from the kernel allocator
  // and are handed on with the surface data.
  auto* ku = static_cast<double*>(SM_alloc(4 * sizeof(double)));
  auto* kv = static_cast<double*>(SM_alloc(4 * sizeof(double)));
  const double k[4] = {0, 0, 1, 1};
  for (int i = 0; i < 4; ++i) ku[i] = kv[i] = k[i];
  auto** rows = static_cast<double**>(SM_alloc(2 * sizeof(double*)));
  // One row per v value, with two poles of x, y, z and weight. At u = 0 the poles run from (0, 0)
  // to (0, 10), at u = 1 from (10, 0) to (10, 20), which gives the lengths 10 and 20.
  const double r0[8] = {0, 0, 0, 1, 10, 0, 0, 1}, r1[8] = {0, 10, 0, 1, 10, 20, 0, 1};
  for (int iv = 0; iv < 2; ++iv) {
    rows[iv] = static_cast<double*>(SM_alloc(8 * sizeof(double)));
    for (int i = 0; i < 8; ++i) rows[iv][i] = (iv ? r1 : r0)[i];
  }
  const int header[6] = {2, 2, 2, 2, 0, 0};
  return SURF_create_bsurf(ev43p0(header, ku, kv, rows));
}

TEST_F(BlendLaws, DragChordIsTheMeanOfTheBoundsOrBeforeVersion60TheLonger) {
  STYBLD_data_s* d = Data();
  // State -1 asks for the curve to be built, and 0 afterwards says that it stands. The loop sets
  // -1 again, since otherwise the second version would get the first one's curve.
  d->drag_chord_state = -1;
  STYBLD_create_drag_chord_curve(d);
  EXPECT_EQ(d->drag_chord_crv, nullptr) << "no blend surface";
  d->surfaces[0] = Trapezium();
  ASSERT_NE(d->surfaces[0], nullptr);
  struct Row {
    int version;
    double end_x, end_y;
  } rows[] = {{60, 5, 15}, {59, 10, 20}};
  for (const Row& r : rows) {
    d->algorithm_version = r.version;
    d->drag_chord_state = -1;
    STYBLD_create_drag_chord_curve(d);
    ASSERT_NE(d->drag_chord_crv, nullptr);
    EXPECT_EQ(d->drag_chord_state, 0);
    double start[3], end[3];
    const OZ_CURVE_struct_s* c = d->drag_chord_crv;
    ASSERT_EQ(evcrve(c, 0, c->range[0], start), 0);
    // The range holds a start and a length, so the end parameter is their sum.
    ASSERT_EQ(evcrve(c, 0, c->range[0] + c->range[1], end), 0);
    EXPECT_NEAR(start[0], r.end_x, 1e-9) << r.version;
    EXPECT_NEAR(start[1], 0.0, 1e-9);
    EXPECT_NEAR(end[1], r.end_y, 1e-9) << r.version;
  }
  OZ_CURVE_struct_s* built = d->drag_chord_crv;
  STYBLD_create_drag_chord_curve(d);
  EXPECT_EQ(d->drag_chord_crv, built) << "kept while its bounds stand";
}

TEST_F(BlendLaws, EndConditionLawTakesBothEnds) {
  const double start[3] = {1, 2, 3}, end[3] = {4, 5, 6}, tolerances[2] = {0.01, 0.5};
  // A third argument of 0 yields no law data at all, whatever the end values are.
  EXPECT_EQ(STYBLD__end_shape_law_data(start, end, 0.0, tolerances), nullptr);
  MODL_law_r_data* rd = STYBLD__end_shape_law_data(start, end, 1.0, tolerances);
  ASSERT_NE(rd, nullptr);
  EXPECT_EQ(rd->type, 7);
  int error = 0;
  const int id = MODL_law_rd_ini(rd, &error);
  // The data is released as soon as the law exists, and before the assertion, so a failed check
  // does not leak it.
  MODL_law_rd_free(rd);
  ASSERT_EQ(error, 0);
  ids.push_back(id);
  double at0[2], at1[2];
  // Order 1 returns the value and the first derivative, hence two doubles. The first two entries
  // of each end triple must come back: 1 and 2 at parameter 0, 4 and 5 at parameter 1.
  MODL_law_ev_e(id, 1, 0.0, at0);
  MODL_law_ev_e(id, 1, 1.0, at1);
  EXPECT_NEAR(at0[0], 1, 1e-9);
  EXPECT_NEAR(at0[1], 2, 1e-6);
  EXPECT_NEAR(at1[0], 4, 1e-9);
  EXPECT_NEAR(at1[1], 5, 1e-6);
}

}  // namespace
