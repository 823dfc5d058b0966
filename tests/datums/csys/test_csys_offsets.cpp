// Datum coordinate systems offset from a reference system by distances and
// angles held as expressions: the placement, its expressions and edits, what
// a refusal leaves, and the part file.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

#include "csys_fixture.h"
#include "kernel_faults.h"
#include "document/es.h"
#include "document/exp.h"
#include "document/so.h"
#include "foundry/file.h"
#include "shapes/offset.h"
#include "shapes/scalar.h"
#include "shapes/csystem.h"

namespace csys_tests {
namespace {

class CsysOffsets : public CsysPart {
 protected:
  // The kTurned system offset by (5, 0, 0) and turned 90 degrees about Z.
  Vorn::FEATURE_RECORD* Offset(bool with_components = true) {
    reference = Parms(Fixed())->csys;
    const double distances[3] = {5, 0, 0}, angles[3] = {0, 0, 90};
    return DATUM_CSYS_create_linear_angular_feature(part, reference, distances, angles, with_components);
  }

  int Count(int class_id) {
    int n = 0;
    for (OM_object_t* o : Vorn::OM::FileObjects(OM_ask_file_of_object(TAG_ask_pointer_of_tag(part))))
      if (OM_is_subclass(OM_ask_object_class(o), class_id) && RM_is_entity(OM_ask_object_tag(o))) ++n;
    return n;
  }

  void ExpectFrame(Vorn::FEATURE_RECORD* record, const double origin[3], const double x[3], const double y[3]) {
    const Vorn::DATUM_CSYS_PARMS* p = Parms(record);
    double o[3];
    ASSERT_EQ(ES_ask_coordinates_of_point(p->origin, o), 0);
    EXPECT_VEC_NEAR(o, origin, 1e-9);
    ExpectAxis(p->axis[0], origin, x);
    ExpectAxis(p->axis[1], origin, y);
    double z[3] = {x[1] * y[2] - x[2] * y[1], x[2] * y[0] - x[0] * y[2], x[0] * y[1] - x[1] * y[0]};
    ExpectPlane(p->plane[0], origin, z);
  }

  tag_t reference = 0;
};

TEST_F(CsysOffsets, PlacementFromDistancesAndAnglesInTheReferenceFrame) {
  Vorn::FEATURE_RECORD* record = Offset();
  ASSERT_NE(record, nullptr);
  EXPECT_STREQ(FREC_ask_type(record), "DATUM_CSYS");
  // Reference: origin (10, 20, 30), X along y, Y along -x. Five along its X,
  // then a quarter turn about Z: X becomes the reference Y.
  const double origin[3] = {10, 25, 30}, x[3] = {-1, 0, 0}, y[3] = {0, -1, 0};
  ExpectFrame(record, origin, x, y);

  // Its expressions, in order; editing them moves the system on update.
  Vorn::EXP_expression** exps = nullptr;
  char** names = nullptr;
  int count = 0;
  ASSERT_EQ(DATUM_CSYS__ask_exps(record, &exps, &names, &count), 0);
  ASSERT_EQ(count, 6);
  const char* const expected[6] = {"X", "Y", "Z", "Angle X", "Angle Y", "Angle Z"};
  for (int i = 0; i < count; ++i) EXPECT_STREQ(names[i], expected[i]) << i;
  EXPECT_STREQ(EXP_ask_exp_str_of_exp(exps[0]), "5");
  EXPECT_STREQ(EXP_ask_exp_str_of_exp(exps[5]), "90");
  ASSERT_EQ(EXP_edit_exp(part, exps[0], "8"), 0);
  ASSERT_EQ(EXP_edit_exp(part, exps[5], "180"), 0);
  Vorn::EXP_expression* z_offset = exps[2];
  for (int i = 0; i < count; ++i) SM_free(names[i]);
  SM_free(names);
  SM_free(exps);
  ASSERT_EQ(UPDATE_do_update(), 0);
  const double moved[3] = {10, 28, 30}, mx[3] = {0, -1, 0}, my[3] = {1, 0, 0};
  ExpectFrame(record, moved, mx, my);
  ASSERT_EQ(EXP_edit_exp(part, z_offset, "-4"), 0);
  ASSERT_EQ(UPDATE_do_update(), 0);
  const double lowered[3] = {10, 28, 26};
  ExpectFrame(record, lowered, mx, my);
}

TEST_F(CsysOffsets, WithoutComponentsOnlyTheSystemIsStored) {
  Vorn::FEATURE_RECORD* record = Offset(false);
  ASSERT_NE(record, nullptr);
  const Vorn::DATUM_CSYS_PARMS* p = Parms(record);
  EXPECT_NE(p->csys, 0u);
  EXPECT_EQ(p->origin, 0u);
  double o[3];
  ASSERT_EQ(ES_ask_csys_origin(p->csys, o), 0);
  const double origin[3] = {10, 25, 30};
  EXPECT_VEC_NEAR(o, origin, 1e-9);
}

TEST_F(CsysOffsets, ARefusedReferenceLeavesNothing) {
  const int scalars = Count(Vorn::SCALARClassId), offsets = Count(Vorn::OFFSETClassId),
            xforms = Count(Vorn::XFORMClassId);
  const double p[3] = {1, 2, 3};
  tag_t point = 0;
  ASSERT_EQ(ES_create_point(p, &point), 0);
  // The update queue, made by the session's first log, is there before the
  // snapshot also when this test runs first.
  UPDATE_log_entity_changed(point);
  ASSERT_EQ(UPDATE_do_update(), 0);
  const std::string before = fixtures::dump_all();
  const double distances[3] = {1, 2, 3}, angles[3] = {10, 20, 30};
  EXPECT_EQ(DATUM_CSYS_create_linear_angular_feature(part, point, distances, angles, true), nullptr);
  // The whole store is as it was, system expressions included, without an update.
  EXPECT_EQ(fixtures::dump_all(), before);
  ASSERT_EQ(UPDATE_do_update(), 0);
  EXPECT_EQ(fixtures::dump_all(), before);
  EXPECT_EQ(Count(Vorn::SCALARClassId), scalars);
  EXPECT_EQ(Count(Vorn::OFFSETClassId), offsets);
  EXPECT_EQ(Count(Vorn::XFORMClassId), xforms);

  // A scale that is not above zero makes no offset placement.
  const tag_t csys = Parms(Fixed())->csys;
  const tag_t zero = SCALAR_create_double(part, 1, 0.0, SCALAR_option_plain);
  const tag_t none[3] = {0, 0, 0};
  EXPECT_EQ(XFORM_create_offset_xform(part, 1, csys, 0, 0, none, zero, 0, 0), 0u);
  // A definition input of the wrong kind is refused.
  EXPECT_EQ(XFORM_create_offset_xform(part, 1, csys, 0, point, none, 0, 0, 0), 0u);
}

TEST_F(CsysOffsets, ScalarOffsetsRoundTripThroughThePartFile) {
  ASSERT_NE(Offset(), nullptr);
  const std::string path = ::testing::TempDir() + "/csys-offsets-" + std::to_string(::getpid()) + ".prt";
  ASSERT_EQ(OM_write_file(OM_ask_file_of_object(TAG_ask_pointer_of_tag(part)), path.c_str()), 0);
  OM_file_t* file = nullptr;
  ASSERT_EQ(OM_read_file(path.c_str(), &file), 0);
  std::remove(path.c_str());
  int found = 0;
  for (OM_object_t* o : Vorn::OM::FileObjects(file)) {
    if (!OM_is_subclass(OM_ask_object_class(o), Vorn::XFORMClassId)) continue;
    OM_object_t* parms = SO_ask_parms(OM_ask_object_tag(o));
    if (!parms || !OM_is_subclass(OM_ask_object_class(parms), Vorn::XFORM_offset_xform_parms::ThisClassId)) continue;
    auto* d = static_cast<Vorn::XFORM_offset_xform_parms*>(parms);
    if (d->offset == 0) continue;
    ++found;
    EXPECT_TRUE(OFFSET_is_offset(d->offset));
    double value = 0;
    ASSERT_EQ(SCALAR_ask_value(d->angle2, &value), 0);
    EXPECT_NEAR(value, 90, 1e-12);
    ASSERT_EQ(SCALAR_ask_value(d->scale, &value), 0);
    EXPECT_NEAR(value, 1, 1e-12);
  }
  EXPECT_EQ(found, 1);
}

}  // namespace
}  // namespace csys_tests
