// Parts, units, scale factors and the work part.

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "doc_fixture.h"
#include "document/exp.h"
#include "document/part.h"
#include "foundry/file.h"
#include "foundry/memory.h"
#include "numerics/scale.h"

using namespace Vorn;
using doctest::DocTest;

namespace {

// Exercises parts as the owners of units, expressions and other objects. A parameterised suite
// checks scale factors and default units for a millimetre and an inch part; the other tests cover
// unit conversion, refused input, ownership, reading a part from its file, the context calls and
// the work coordinate system. MakePart also makes the new part the work part, and calls that take
// no part, such as the default unit queries, answer for the work part. The order in which a test
// makes parts and asks for units therefore matters.
struct UnitCase {
  int units;
  // The two factors are reciprocals: 1000 and 0.001 for millimetres, 1 / 0.0254 = 39.37 and 0.0254
  // for inches, which puts the kernel's lengths in metres.
  double kernelToPart, partToKernel;
  const char* lengthName;
};

class PartUnits : public DocTest, public ::testing::WithParamInterface<UnitCase> {};

TEST_P(PartUnits, FactorsInBothOrdersAndDefaultUnits) {
  const UnitCase& c = GetParam();
  tag_t p = MakePart(c.units);
  EXPECT_EQ(PART_ask_units(p), c.units);
  double first = 1.0, second = 1.0;
  ASSERT_EQ(PART_ask_kv_scale_factors(p, &first, &second), 0);
  // The tolerance scales with the large factor, 1e-6 for 1000, while the small factor below is
  // held to a fixed 1e-15.
  EXPECT_NEAR(first, c.kernelToPart, 1e-9 * c.kernelToPart);
  EXPECT_NEAR(second, c.partToKernel, 1e-15);
  // The work part's units drive the library-wide factors, in their own order.
  EXPECT_NEAR(pxsfac[0], c.partToKernel, 1e-15);
  EXPECT_NEAR(pxsfac[1], c.kernelToPart, 1e-9 * c.kernelToPart);

  UNIT_type* length = UNIT_ask_default_unit_obj_for_measure(UNIT_MEASURE_length);
  ASSERT_NE(length, nullptr);
  EXPECT_STREQ(UNIT_ask_unit_type_name(length->GetTag()), c.lengthName);
  EXPECT_EQ(PART_ask_part_of_object(length->GetTag()), p);
  UNIT_type* angle = UNIT_ask_default_unit_obj_for_measure(UNIT_MEASURE_angle);
  ASSERT_NE(angle, nullptr);
  EXPECT_EQ(UNIT_ask_measure_of_unit(angle->GetTag()), UNIT_MEASURE_angle);
  EXPECT_EQ(UNIT_ask_default_unit_obj_for_measure(UNIT_MEASURE_none), nullptr);

  EXP_expression* e = nullptr;
  ASSERT_EQ(EXP_create_sys_exp_with_units(p, "2", length, &e), 0);
  EXPECT_EQ(EXP_ask_unit_type(e), length);
}

INSTANTIATE_TEST_SUITE_P(Units, PartUnits,
                         ::testing::Values(UnitCase{PART_units_millimetres, 1000.0, 0.001, "MilliMeter"},
                                           UnitCase{PART_units_inches, 39.37007874015748, 0.0254, "Inch"}));

TEST_F(DocTest, UnitConversionBetweenParts) {
  // Asked before the inch part exists; after MakePart the same call answers with the inch unit.
  tag_t mmLength = UNIT_ask_default_unit_type_for_measure(UNIT_MEASURE_length);
  MakePart(PART_units_inches);
  tag_t inLength = UNIT_ask_default_unit_type_for_measure(UNIT_MEASURE_length);
  tag_t angle = UNIT_ask_default_unit_type_for_measure(UNIT_MEASURE_angle);
  double out = 0.0;
  ASSERT_EQ(UNIT_convert_value(inLength, mmLength, 2.0, &out), 0);
  // 2 inches times 25.4 is 50.8 millimetres.
  EXPECT_DOUBLE_EQ(out, 50.8);
  // A length cannot become an angle: the call answers 1 and must leave this 7 as it was.
  out = 7.0;
  EXPECT_EQ(UNIT_convert_value(inLength, angle, 2.0, &out), 1);
  EXPECT_EQ(out, 7.0);
}

TEST_F(DocTest, BadInputLeavesStateAlone) {
  tag_t p = 99;
  // The refused creation writes 0 over the 99 and does not change the work part.
  EXPECT_EQ(PART_create("bad", 2, &p), PART_ERR_bad_units);
  EXPECT_EQ(p, 0u);
  EXPECT_EQ(CONTEXT_ask_work_part(), part);
  double first = 1.0, second = 1.0;
  // Unlike PART_create, this call leaves its outputs alone when it fails, so both factors keep
  // their starting 1.0.
  EXPECT_EQ(PART_ask_kv_scale_factors(0, &first, &second), PART_ERR_no_part);
  EXPECT_EQ(first, 1.0);
  EXPECT_EQ(second, 1.0);
  EXP_expression* e = nullptr;
  ASSERT_EQ(EXP_create_system_exp(part, "1", &e), 0);
  EXPECT_EQ(CONTEXT_set_work_part(e->GetTag()), PART_ERR_no_part);  // not a part
  EXPECT_EQ(CONTEXT_ask_work_part(), part);
  EXPECT_EQ(PART_ask_units(e->GetTag()), -1);
}

TEST_F(DocTest, ObjectsBelongToThePartTheyWereMadeIn) {
  EXP_expression* a = nullptr;
  ASSERT_EQ(EXP_create_system_exp(part, "1", &a), 0);
  tag_t other = MakePart(PART_units_inches);
  EXP_expression* b = nullptr;
  ASSERT_EQ(EXP_create_system_exp(other, "2", &b), 0);
  EXPECT_EQ(PART_ask_part_of_object(a->GetTag()), part);
  EXPECT_EQ(PART_ask_part_of_object(b->GetTag()), other);
  EXPECT_EQ(PART_ask_part_of_object_p(b->GetTag())->GetTag(), other);
  EXPECT_EQ(PART_ask_part_of_object(0), 0u);
  // Names are per part: the other part cannot see a's name.
  EXPECT_EQ(EXP_generic_ask_exp_of_var(other, EXP_ask_name_of_exp(a)) == a, false);
}

TEST_F(DocTest, APartReadFromItsFileIsAPartWhoseExpressionsEdit) {
  EXP_expression* a = nullptr;
  ASSERT_EQ(EXP_create_system_exp(part, "12", &a), 0);
  const std::string path = ::testing::TempDir() + "/read-part-" + std::to_string(::getpid()) + ".prt";
  ASSERT_EQ(OM_write_file(OM_ask_file_of_object(a), path.c_str()), 0);
  OM_file_t* file = nullptr;
  ASSERT_EQ(OM_read_file(path.c_str(), &file), 0);
  // The objects are in memory by now, so the file can go before any assertion that might end the
  // test.
  std::remove(path.c_str());
  std::vector<OM_object_t*> objects = Vorn::OM::FileObjects(file);
  tag_t read = 0;
  EXP_expression* b = nullptr;
  for (OM_object_t* o : objects) {
    if (OM_is_subclass(OM_ask_object_class(o), PART_partClassId)) read = OM_ask_object_tag(o);
    if (OM_is_subclass(OM_ask_object_class(o), EXP_expressionClassId)) b = static_cast<EXP_expression*>(o);
  }
  ASSERT_NE(read, 0u);
  ASSERT_NE(b, nullptr);
  // The original part is still open, so the one read back needs a tag of its own.
  EXPECT_NE(read, part);
  EXPECT_EQ(PART_ask_part_of_object(b->GetTag()), read);
  // An edit must name the part that owns the expression. The same edit through the original part
  // is refused at the end, and the original expression keeps its 12.
  EXPECT_EQ(EXP_edit_exp_no_update(read, b, "13"), 0);
  EXPECT_EQ(EXP_ask_value_of_exp(b), 13.0);
  EXPECT_EQ(EXP_ask_value_of_exp(a), 12.0);
  EXPECT_EQ(EXP_edit_exp_no_update(part, b, "14"), EXP_ERR_bad_part);
}

TEST_F(DocTest, ContextIsIdentityWithoutAssembly) {
  EXPECT_FALSE(CONTEXT_ask_in_context());
  EXPECT_EQ(CONTEXT_ask_work_occ(), 0u);
  double p[3] = {1, 2, 3}, q[3];
  CONTEXT_adjust_point(3, p, 4, q);
  EXPECT_EQ(std::memcmp(p, q, sizeof p), 0);
  double d[3] = {0, 3, 4};
  // Input and output are the same array, so the call must work in place. The length of (0, 3, 4)
  // is 5, which gives 0.6 and 0.8.
  CONTEXT_adjust_direction(3, d, 4, d);
  EXPECT_DOUBLE_EQ(d[1], 0.6);
  EXPECT_DOUBLE_EQ(d[2], 0.8);
}

TEST_F(DocTest, WorkCoordinateSystemRowsAndColumns) {
  const double origin[3] = {1, 2, 3};
  const double rows[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};  // X along +y, Y along -x
  ASSERT_EQ(WCS_set(origin, rows), 0);
  double m[9], o[3], cols[9];
  WCS_ask_matrix(m);
  WCS_ask_coordinate_system(o, cols);
  EXPECT_EQ(std::memcmp(m, rows, sizeof m), 0);
  // WCS_ask_matrix gives the axes as rows and WCS_ask_coordinate_system gives them as columns. For
  // example, rows[1] = 1 turns up at cols[3], and rows[3] = -1 at cols[1].
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(cols[c * 3 + r], rows[r * 3 + c]);
  // The first two rows, (1, 0, 0) and (1, 1, 0), have a dot product of 1, so they are not
  // perpendicular and the matrix is refused.
  const double skew[9] = {1, 0, 0, 1, 1, 0, 0, 0, 1};
  EXPECT_EQ(WCS_set(origin, skew), 1);
  const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const double zero[3] = {0, 0, 0};
  // Ends on the identity system at the origin instead of the turned one.
  ASSERT_EQ(WCS_set(zero, identity), 0);
}

}  // namespace
