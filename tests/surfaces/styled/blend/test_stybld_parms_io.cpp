// Styled blend parameters read into working records and written back: the
// reading rules of stored settings, tube radius transitions created, edited
// and deleted with their expressions, option-class conversion, and profiles
// that stay whole across a write.

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "document/es.h"
#include "document/exp.h"
#include "featurebase/profile_update.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "stybld_fixture.h"
#include "surfaces/styled/blend/stybld_parms_io.h"
#include "vorn/FLIPNORMAL_feature_parms.h"
#include "vorn/STYBLD_crv_opt_parms.h"
#include "vorn/STYBLD_curve_transition.h"
#include "vorn/STYBLD_law_opt_parms.h"
#include "vorn/STYBLD_proj_crv_opt_parms.h"

using Vorn::FEATURE_RECORD;
using Vorn::STYBLD_curve_transition;
using Vorn::STYBLD_feature_parms;
using Vorn::STYBLD_law_opt_parms;

namespace {

// Takes styled blend parameters through a full round: a working record is filled, written to the
// feature by populate, and read back into a fresh working record. Filled and Slot prepare the
// input, while Control and Value look up what ended up in the stored objects. The order matters in
// the edit tests: a first write creates expressions and transitions, then update mode is set, and
// later writes edit, convert or delete them. Tags are taken before a deletion, because afterwards
// a pointer can no longer be followed.
class BlendParmsIo : public stybld_test::BlendPart {
 protected:
  // A record for the feature with the block's top and front faces as walls.
  STYBLD_data_s* Filled(FEATURE_RECORD* r, int method) {
    STYBLD_data_s* d = Data();
    d->frec = r;
    // The method selects the option class that is written: 0 for given curves, 1 for laws, 2 for
    // projected curves.
    d->dialog->tangent_method = method;
    TopFrontWalls(d);
    return d;
  }
  static void Slot(STYBLD_data_s* d, int slot, int type, const char* start, const char* end, const char* peak) {
    d->dialog->law_type[slot] = type;
    // Only the texts are filled and not the numeric fields, so the values checked later come from
    // the expression texts.
    std::strcpy(d->dialog->laws.law_start_text[slot], start);
    std::strcpy(d->dialog->laws.law_end_text[slot], end);
    std::strcpy(d->dialog->laws.law_peak_text[slot], peak);
  }
  static STYBLD_curve_transition* Control(FEATURE_RECORD* r, int n) {
    // The parameters are fetched from the record anew for every lookup, since a write may replace
    // the object. The record must hold the law option class, as the cast does not check it.
    auto* l = static_cast<STYBLD_law_opt_parms*>(FREC_ask_parms(r));
    return static_cast<STYBLD_curve_transition*>(n == 1 ? l->tangent_crv_control1 : l->tangent_crv_control2);
  }
  static double Value(Vorn::OM::Object* e) {
    // A missing expression reads as -1, which none of the tests expects as a value.
    return e ? EXP_ask_value_of_exp(static_cast<Vorn::EXP_expression*>(e)) : -1.0;
  }
};

TEST_F(BlendParmsIo, OnlyStyledBlendParametersAreRead) {
  STYBLD_data_s* d = Data();
  EXPECT_EQ(STYBLD_read_parms(nullptr, d), 690000);
  FEATURE_RECORD* other = nullptr;
  ASSERT_EQ(FREC_create_frec(part, &other), 0);
  records.push_back(other);
  Vorn::OM::SetReferencedSubObject(other, FEATURE_RECORD::parmsAttId,
                                   CM_create_object(Vorn::FLIPNORMAL_feature_parmsClassId));
  // Parameters of another feature class are refused with the same code as a missing record.
  EXPECT_EQ(STYBLD_read_parms(other, d), 690000);
}

TEST_F(BlendParmsIo, StoredSettingsReadByTheirRules) {
  // Continuity 1 on both sides with stiffness 2 reads as 2 and 2 with stiffness 0, while 1 and 2
  // is left alone. Degree 5 is kept and 4 reads as 3. At version 90 shape 0 reads as 2 and shape 1
  // as 4. Shape 3 reads as 2 at version 5 but as 4 at version 6, and shape 7 at version 5 as 4. A
  // minimum radius mode other than 0 overrides the shape and gives 3.
  struct Row {
    int version, c1, c2, stiffness, v_degree, shape, min_radius_mode;
    int read_c1, read_c2, read_stiffness, read_degree, read_is_5, read_shape;
  } rows[] = {
      {90, 1, 1, 2, 5, 0, 0, 2, 2, 0, 5, 1, 2},  // curvature both sides, written the old way
      {90, 1, 2, 2, 4, 0, 0, 1, 2, 2, 3, 0, 2},
      {90, 0, 0, 1, 5, 1, 0, 0, 0, 1, 5, 1, 4},
      {90, 0, 0, 1, 5, 0, 1, 0, 0, 1, 5, 1, 3},
      {5, 0, 0, 1, 5, 3, 0, 0, 0, 1, 5, 1, 2},
      {5, 0, 0, 1, 5, 3, 2, 0, 0, 1, 5, 1, 3},
      {5, 0, 0, 1, 5, 7, 0, 0, 0, 1, 5, 1, 4},
      {6, 0, 0, 1, 5, 3, 0, 0, 0, 1, 5, 1, 4},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "version " << r.version << " stored " << r.c1 << r.c2 << " stiffness "
                                    << r.stiffness << " shape " << r.shape);
    // A new record per row, so settings stored for one row cannot leak into the next.
    FEATURE_RECORD* rec = Record(Vorn::STYBLD_crv_opt_parmsClassId);
    STYBLD_feature_parms* p = Parms(rec);
    OM_set_byte(p, STYBLD_feature_parms::algorithm_versionAttId, static_cast<unsigned char>(r.version));
    OM_set_int_elem(p, STYBLD_feature_parms::continuityAttId, 0, r.c1);
    OM_set_int_elem(p, STYBLD_feature_parms::continuityAttId, 1, r.c2);
    OM_set_int(p, STYBLD_feature_parms::stiffnessAttId, r.stiffness);
    OM_set_int(p, STYBLD_feature_parms::v_degreeAttId, r.v_degree);
    OM_set_int(p, STYBLD_feature_parms::shape_controlAttId, r.shape);
    OM_set_int(p, STYBLD_feature_parms::min_radius_modeAttId, r.min_radius_mode);
    STYBLD_data_s* d = Data();
    ASSERT_EQ(STYBLD_read_parms(rec, d), 0);
    const STYBLD_data_ui_t* u = d->dialog;
    EXPECT_EQ(u->continuity[0], r.read_c1);
    EXPECT_EQ(u->continuity[1], r.read_c2);
    EXPECT_EQ(u->stiffness, r.read_stiffness);
    EXPECT_EQ(u->v_degree, r.read_degree);
    EXPECT_EQ(u->v_degree_is_5, r.read_is_5);
    EXPECT_EQ(u->shape_control, r.read_shape);
    EXPECT_EQ(u->tangent_method, 0);
    EXPECT_EQ(u->dialog_page, 1);
    // No row stores a minimum radius expression, so 1.0 is the default, even in the rows whose
    // mode asks for a minimum radius.
    EXPECT_DOUBLE_EQ(u->min_radius, 1.0);
    EXPECT_STREQ(u->min_radius_text, "1.0");
  }
}

TEST_F(BlendParmsIo, LawOptionWithoutStartExpressionsReadsTen) {
  FEATURE_RECORD* r = Record(Vorn::STYBLD_law_opt_parmsClassId);
  STYBLD_data_s* d = Data();
  ASSERT_EQ(STYBLD_read_parms(r, d), 0);
  EXPECT_EQ(d->dialog->tangent_method, 1);
  EXPECT_EQ(d->dialog->dialog_page, 0);
  // Slots 0 and 1 are the two tube radii. The record has no transition controls, so the number and
  // both texts fall back to ten.
  for (int slot : {0, 1}) {
    EXPECT_DOUBLE_EQ(d->dialog->laws.law_start[slot], 10.0) << slot;
    EXPECT_STREQ(d->dialog->laws.law_start_text[slot], "10.0") << slot;
    EXPECT_STREQ(d->dialog->laws.law_end_text[slot], "10.0") << slot;
  }
  EXPECT_NE(d->dialog->rebuild, nullptr) << "a default rebuild record";
}

TEST_F(BlendParmsIo, TubeRadiiWrittenEditedAndReadBack) {
  FEATURE_RECORD* r = Record(Vorn::STYBLD_law_opt_parmsClassId);
  STYBLD_data_s* d = Filled(r, 1);
  // With separate walls the second tube gets a transition control of its own. Slot 0 has a peak
  // and so needs three expressions; slot 1 is constant and stores only its start, although all
  // three texts are filled.
  d->dialog->both_walls = 0;
  Slot(d, 0, 2, "5", "6", "8");
  Slot(d, 1, 0, "4", "4", "4");
  ASSERT_EQ(STYBLD_populate_parms(d), 0);
  STYBLD_curve_transition* one = Control(r, 1);
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(one->type, 2);
  EXPECT_DOUBLE_EQ(Value(one->start), 5.0);
  EXPECT_DOUBLE_EQ(Value(one->end), 6.0);
  EXPECT_DOUBLE_EQ(Value(one->peak), 8.0);
  STYBLD_curve_transition* two = Control(r, 2);
  ASSERT_NE(two, nullptr);
  EXPECT_EQ(two->end, nullptr) << "a constant keeps its start alone";
  EXPECT_EQ(Parms(r)->algorithm_version, 90);
  EXPECT_EQ(OM_vask_array_length(Parms(r), STYBLD_feature_parms::tangent_faces_1AttId), 1);

  STYBLD_data_s* back = Data();
  ASSERT_EQ(STYBLD_read_parms(r, back), 0);
  EXPECT_EQ(back->dialog->law_type[0], 2);
  EXPECT_DOUBLE_EQ(back->dialog->laws.law_peak[0], 8.0);
  // The single tube radius is the start value of the first tube, 5, and not its peak of 8.
  EXPECT_DOUBLE_EQ(back->dialog->tube_radius, 5.0);
  EXPECT_DOUBLE_EQ(back->dialog->laws.law_end[1], 4.0) << "a constant's end reads its start";
  EXPECT_EQ(back->num_wall1_faces, 1);
  EXPECT_EQ(static_cast<int>(ES_solid_ask_kernvex_tag(back->wall1_faces[0])), block.kernel.face("top"));

  // Peak to linear: the peak goes, start and end are edited in place; constant
  // to linear makes the end.
  Vorn::OM::Object* start = one->start;
  const tag_t peak = OM_ask_object_tag(one->peak);
  // From here on a write changes what the record already holds.
  d->update_mode = 1;
  // The peak text stays at 8, but type 1 has no peak, so the expression is deleted regardless of
  // the text.
  Slot(d, 0, 1, "7", "9", "8");
  Slot(d, 1, 1, "4", "5", "4");
  ASSERT_EQ(STYBLD_populate_parms(d), 0);
  EXPECT_EQ(Control(r, 1), one);
  EXPECT_EQ(one->start, start);
  EXPECT_DOUBLE_EQ(Value(one->start), 7.0);
  EXPECT_DOUBLE_EQ(Value(one->end), 9.0);
  EXPECT_EQ(one->peak, nullptr);
  EXPECT_EQ(TAG_ask_pointer_of_tag(peak), nullptr) << "the peak expression is deleted";
  EXPECT_DOUBLE_EQ(Value(Control(r, 2)->end), 5.0);

  // Both walls: the second control goes with its expressions; back again a new one.
  const tag_t second_start = OM_ask_object_tag(Control(r, 2)->start);
  d->dialog->both_walls = 1;
  ASSERT_EQ(STYBLD_populate_parms(d), 0);
  EXPECT_EQ(Control(r, 2), nullptr);
  EXPECT_EQ(TAG_ask_pointer_of_tag(second_start), nullptr);
  d->dialog->both_walls = 0;
  // The new control is built from the texts still in slot 1, so it starts at 4 and ends at 5
  // without the slot being filled again.
  ASSERT_EQ(STYBLD_populate_parms(d), 0);
  ASSERT_NE(Control(r, 2), nullptr);
  EXPECT_DOUBLE_EQ(Value(Control(r, 2)->start), 4.0);
  EXPECT_DOUBLE_EQ(Value(Control(r, 2)->end), 5.0);

  // Methods 0 to 2 have an option class; 5 has none and is refused.
  d->dialog->tangent_method = 5;
  EXPECT_EQ(STYBLD_populate_parms(d), 1395139);
}

TEST_F(BlendParmsIo, MinimumRadiusExpressionFollowsItsMode) {
  FEATURE_RECORD* r = Record(Vorn::STYBLD_crv_opt_parmsClassId);
  STYBLD_data_s* d = Filled(r, 0);
  d->dialog->min_radius_mode = 1;
  std::strcpy(d->dialog->min_radius_text, "2.5");
  ASSERT_EQ(STYBLD_populate_parms(d), 0);
  Vorn::OM::Object* radius = Parms(r)->min_radius_exp;
  EXPECT_DOUBLE_EQ(Value(radius), 2.5);
  d->update_mode = 1;
  std::strcpy(d->dialog->min_radius_text, "3");
  ASSERT_EQ(STYBLD_populate_parms(d), 0);
  EXPECT_EQ(Parms(r)->min_radius_exp, radius) << "edited in place";
  EXPECT_DOUBLE_EQ(Value(radius), 3.0);
  // The tag outlives the object and lets the test ask whether the expression still exists. Mode 0
  // must delete it even though the text still says 3.
  const tag_t tag = OM_ask_object_tag(radius);
  d->dialog->min_radius_mode = 0;
  ASSERT_EQ(STYBLD_populate_parms(d), 0);
  EXPECT_EQ(Parms(r)->min_radius_exp, nullptr);
  EXPECT_EQ(TAG_ask_pointer_of_tag(tag), nullptr);
}

TEST_F(BlendParmsIo, ConversionMovesAGivenCenterCurveOnly) {
  struct Row {
    int from, method;
    bool auto_center, moved;
  } rows[] = {{Vorn::STYBLD_law_opt_parmsClassId, 2, false, true},
              {Vorn::STYBLD_proj_crv_opt_parmsClassId, 1, false, true},
              {Vorn::STYBLD_law_opt_parmsClassId, 2, true, false},
              {Vorn::STYBLD_law_opt_parmsClassId, 0, false, false}};
  const int classes[3] = {Vorn::STYBLD_crv_opt_parmsClassId, Vorn::STYBLD_law_opt_parmsClassId,
                          Vorn::STYBLD_proj_crv_opt_parmsClassId};
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.from << " to method " << row.method << " auto " << row.auto_center);
    FEATURE_RECORD* r = Record(row.from);
    const Vorn::OM::AttributeId& from_center = row.from == Vorn::STYBLD_law_opt_parmsClassId
                                                    ? STYBLD_law_opt_parms::center_curveAttId
                                                    : Vorn::STYBLD_proj_crv_opt_parms::center_curveAttId;
    SetProfile(Parms(r), from_center);
    Vorn::CM_profile* center = static_cast<Vorn::CM_profile*>(OM_ask_pointer(Parms(r), from_center));
    STYBLD_data_s* d = Filled(r, row.method);
    d->update_mode = 1;
    d->auto_center = row.auto_center;
    // The working record names the center curve only in the rows where it should survive; in the
    // others it is null, as for a blend without a given center.
    d->center_crv_profile = row.moved ? center : nullptr;
    ASSERT_EQ(STYBLD_populate_parms(d), 0);
    // Conversion puts a new parameter object into the record, so it has to be asked for again
    // after the write.
    STYBLD_feature_parms* now = Parms(r);
    EXPECT_EQ(OM_ask_object_class(now), classes[row.method]);
    EXPECT_EQ(OM_vask_array_length(now, STYBLD_feature_parms::tangent_faces_1AttId), 1);
    // Stays null for method 0, whose class has no center curve, which matches the null expected in
    // that row.
    Vorn::OM::Object* held = nullptr;
    if (row.method == 1) held = static_cast<STYBLD_law_opt_parms*>(now)->center_curve;
    if (row.method == 2) held = static_cast<Vorn::STYBLD_proj_crv_opt_parms*>(now)->center_curve;
    EXPECT_EQ(held, row.moved ? center : nullptr);
  }
}

TEST_F(BlendParmsIo, ProfilesReadAndWrittenBackStayWhole) {
  FEATURE_RECORD* r = Record(Vorn::STYBLD_crv_opt_parmsClassId);
  SetProfile(Parms(r), STYBLD_feature_parms::spine_curveAttId);
  SetProfile(Parms(r), Vorn::STYBLD_crv_opt_parms::tangent_curve1AttId);
  // Kept to show that the write stores this very profile again and not a copy.
  Vorn::OM::Object* spine = Parms(r)->spine_curve;
  STYBLD_data_s* d = Filled(r, 0);
  STYBLD_data_s* read = Data();
  ASSERT_EQ(STYBLD_read_parms(r, read), 0);
  ASSERT_EQ(read->spine_profile, spine);
  ASSERT_NE(read->spine_crv, nullptr);
  // The profiles handed back are the ones the record already holds. Storing them must not first
  // release the old value, or the record would end up naming a deleted profile.
  d->spine_profile = read->spine_profile;
  d->tangent_crv1_profile = read->tangent_crv1_profile;
  d->update_mode = 1;
  ASSERT_EQ(STYBLD_populate_parms(d), 0);
  EXPECT_EQ(Parms(r)->spine_curve, spine);
  EXPECT_TRUE(CMP_is_valid_cm_profile(static_cast<Vorn::CM_profile*>(spine))) << "the stored profile is alive";
  // Two profiles were handed over: entries 4 and 0 report them as stored, while entry 1 stays 0.
  EXPECT_EQ(d->profile_set[4], 1);
  EXPECT_EQ(d->profile_stored[4], 1);
  EXPECT_EQ(d->profile_stored[0], 1);
  EXPECT_EQ(d->profile_stored[1], 0);
  // A profile the record no longer names is released.
  const tag_t tangent = OM_ask_object_tag(static_cast<Vorn::STYBLD_crv_opt_parms*>(Parms(r))->tangent_curve1);
  d->tangent_crv1_profile = nullptr;
  ASSERT_EQ(STYBLD_populate_parms(d), 0);
  EXPECT_EQ(static_cast<Vorn::STYBLD_crv_opt_parms*>(Parms(r))->tangent_curve1, nullptr);
  EXPECT_EQ(TAG_ask_pointer_of_tag(tangent), nullptr);
}

TEST_F(BlendParmsIo, WallsMustBeGiven) {
  FEATURE_RECORD* r = Record(Vorn::STYBLD_crv_opt_parmsClassId);
  STYBLD_data_s* d = Filled(r, 0);
  // Only the count is changed and the faces stay in the record, so putting the count back restores
  // the wall. The two walls are refused with different codes.
  d->num_wall1_faces = 0;
  EXPECT_EQ(STYBLD_populate_parms(d), 1395097);
  d->num_wall1_faces = 1;
  d->num_wall2_faces = 0;
  EXPECT_EQ(STYBLD_populate_parms(d), 1395101);
  d->num_wall2_faces = 1;
  // The transition value is stored and read back even though no adjacent blend is set at the
  // start, so the control still reads 0.
  d->start_adjacent.transition = 0.25;
  ASSERT_EQ(STYBLD_populate_parms(d), 0);
  STYBLD_data_s* back = Data();
  ASSERT_EQ(STYBLD_read_parms(r, back), 0);
  EXPECT_EQ(back->num_wall2_faces, 1);
  EXPECT_EQ(back->wall2_is_datum_plane, 0);
  EXPECT_DOUBLE_EQ(back->start_adjacent.transition, 0.25);
  EXPECT_EQ(back->dialog->adjacent_control[0], 0) << "no adjacent blend at the start";
}

}  // namespace
