// Objects of an inch part worked on while a millimetre part is the work part,
// and the reverse: lengths come out in the units of the part that owns the
// object, and the work part's factors are back afterwards.

#include <cmath>
#include <string>

#include "datums/datum_constr.h"
#include "datums/datum_sizing.h"
#include "document/update.h"
#include "featurebase/feature_record.h"
#include "fixtures/feature_fixtures.h"
#include "foundry/types.h"
#include "sizing_fixture.h"

using namespace sizingtest;

namespace {

// One pairing of units: those of the part that owns the objects and those of the part being worked
// in. The text becomes the name of the test instance.
struct Mix {
  const char* what;
  int object_units, work_units;
};

class MixedUnits : public ::testing::TestWithParam<Mix> {
 protected:
  void SetUp() override {
    // Static, so the count runs on across tests and the part names never repeat within one run.
    static int serial = 0;
    const std::string n = std::to_string(++serial);
    ASSERT_EQ(PART_create(("work_" + n).c_str(), GetParam().work_units, &work_), 0);
    ASSERT_EQ(PART_create(("owner_" + n).c_str(), GetParam().object_units, &owner_), 0);
    // The owner's objects are made while it is the work part.
    ASSERT_EQ(CONTEXT_set_work_part(owner_), 0);
    // The scale makes the block 4 by 2 by 1 in the owner's own units, so the expected numbers are
    // the same for both pairings.
    const double scale = GetParam().object_units == PART_units_inches ? fixtures::kInch : fixtures::kMillimetre;
    block_ = fixtures::reference_body(fixtures::make_block(4, 2, 1, scale));
    ASSERT_EQ(FREC_create_frec(owner_, &record_), 0);
    ASSERT_EQ(CONTEXT_set_work_part(work_), 0);
    // Read only after the switch back to the work part. Taken earlier they would be the owner's
    // factors, and the comparison in TearDown would be against the wrong part.
    work_factors_[0] = pxsfac[0];
    work_factors_[1] = pxsfac[1];
  }
  void TearDown() override {
    EXPECT_EQ(pxsfac[0], work_factors_[0]) << "the work part's factors are back";
    EXPECT_EQ(pxsfac[1], work_factors_[1]);
    UPDATE_do_delete_no_update();
  }

  tag_t work_ = NULL_TAG, owner_ = NULL_TAG;
  fixtures::ReferencedBody block_;
  Vorn::FEATURE_RECORD* record_ = nullptr;
  double work_factors_[2] = {0, 0};
};

TEST_P(MixedUnits, BoxesAreInTheOwnersUnits) {
  const double lo[3] = {0, 0, 0}, hi[3] = {4, 2, 1};
  double box[6] = {0, 0, 0, 0, 0, 0};
  // The box is lower corner, then upper corner. An inch block reported in millimetres would end at
  // 101.6 instead of 4.
  ask_solid_body_box(static_cast<int>(block_.body_entity), box);
  EXPECT_VEC_NEAR(box, lo, 1e-9);
  EXPECT_VEC_NEAR(box + 3, hi, 1e-9);

  int count = 0, ifail = -1;
  double bodies[6], diagonal = 0;
  DATUM_ask_bodies_box(record_, &count, bodies, &diagonal, &ifail);
  EXPECT_EQ(ifail, 0);
  EXPECT_EQ(count, 1);
  EXPECT_VEC_NEAR(bodies + 3, hi, 1e-9);
  // The diagonal of 4 by 2 by 1 is the root of 16 + 4 + 1 = 21.
  EXPECT_NEAR(diagonal, std::sqrt(21.0), 1e-9);
}

TEST_P(MixedUnits, ReferenceDataAreInTheOwnersUnits) {
  void* top = block_.face("top");
  double origin[3], normal[3];
  int kind = 0, ifail = -1;
  get_dplane_fref_data(&top, origin, normal, &kind, &ifail);
  ASSERT_EQ(ifail, 0);
  const double centre[3] = {2, 1, 1}, up[3] = {0, 0, 1};
  EXPECT_VEC_NEAR(origin, centre, 1e-9);
  EXPECT_VEC_NEAR(normal, up, 1e-9);

  Vorn::Math::Point3 start, end;
  Vorn::Math::Vector3 direction;
  int err = -1;
  kind = 0;
  CONSTR_MNGMT__get_linear_geometry(OM_ask_object_tag(block_.edge("top front")), &start, &end, &direction, &kind,
                                    &err);
  ASSERT_EQ(err, 0);
  // The absolute value is taken because the edge may run either way along x.
  const double length = std::fabs(end.x - start.x);
  EXPECT_NEAR(length, 4, 1e-9);
  EXPECT_NEAR(start.z, 1, 1e-9);
}

const Mix kMixes[] = {
    {"InchObjectsMillimetreWorkPart", PART_units_inches, PART_units_millimetres},
    {"MillimetreObjectsInchWorkPart", PART_units_millimetres, PART_units_inches},
};

// The suffix must be unique and made of letters, digits or underscores, as GoogleTest requires, so
// keep to that when adding a pairing.
INSTANTIATE_TEST_SUITE_P(Parts, MixedUnits, ::testing::ValuesIn(kMixes),
                         [](const ::testing::TestParamInfo<Mix>& info) { return std::string(info.param.what); });

}  // namespace
