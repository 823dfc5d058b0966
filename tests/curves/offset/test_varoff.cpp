// The variable offset sheet: the sheet of a block's top face at equal and at
// tilted corner distances (its area), the labels of its faces and edges, its
// parameters' names, the codes of bad input, and a failed creation that
// leaves no record.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "curves/offset/varoff.h"
#include "document/es.h"
#include "document/rm.h"
#include "document/update.h"
#include "featurebase/bref.h"
#include "featurebase/edge_labels.h"
#include "featurebase/fmi.h"
#include "featurebase/face_labels.h"
#include "featurebase/feature_record.h"
#include "fixtures/datum_fixtures.h"
#include "fixtures/feature_fixtures.h"
#include "fixtures/kernel_faults.h"
#include "fixtures/kernel_fixtures.h"
#include "foundry/error_kit.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "ledger/undo.h"
#include "shapes/point.h"
#include "shapes/scalar.h"
#include "vorn/VAROFF_feature_parms.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

using Vorn::FEATURE_RECORD;
using Vorn::VAROFF_feature_parms;

namespace {

class VariableOffset : public fixtures::MillimetrePart {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(fixtures::MillimetrePart::SetUp());
    VAROFF_init_method();
    block = fixtures::make_block(100, 60, 40);
    ASSERT_EQ(ES_create_solid_entity(part, static_cast<tag_t>(block.face("top")), RM_solid_face, &top), 0);
  }
  void TearDown() override {
    for (FEATURE_RECORD* r : records) {
      int sheet = FREC_ask_tool_body(r);
      CM_delete_frec(r);
      if (sheet) VX_ENTITY_delete(1, &sheet);
    }
    UPDATE_do_delete_no_update();
    fixtures::MillimetrePart::TearDown();
  }
  // A creation record of version 4: the four distances at the corners of
  // the top face's parameter box, in its order.
  VAROFF_data_t Data(const double d[4]) {
    VAROFF_data_t data{};
    data.face = &top;
    VX_UVBOX_s box{};
    EXPECT_EQ(VX_FACE_find_uvbox(block.face("top"), &box), 0);
    const double corners[8] = {box.param[0], box.param[1], box.param[2], box.param[1],
                               box.param[2], box.param[3], box.param[0], box.param[3]};
    for (int i = 0; i < 4; ++i) data.data[i] = Vorn::UString(std::to_string(d[i]));
    for (int i = 0; i < 8; ++i) data.data[4 + i] = Vorn::UString(std::to_string(corners[i]));
    data.distance_tolerance = "0.01";
    data.angle_tolerance = "0.5";
    data.algorithm_version = 4;
    u_extent = (box.param[2] - box.param[0]) * 1000.0;
    return data;
  }
  FEATURE_RECORD* Create(VAROFF_data_t data, int* error) {
    FEATURE_RECORD* r = nullptr;
    VAROFF_create_frec(&data, &r, error);
    if (r) records.push_back(r);
    return r;
  }
  static double AreaOf(int body) {
    VX_TOPOL_eval_mass_props_o_s options = VX_TOPOL_eval_mass_props_o_m;
    VX_mass_props_r_s props{};
    EXPECT_EQ(VX_TOPOL_eval_mass_props(1, &body, 0.999, &options, &props), 0);
    return props.amount * 1e6;  // mm^2
  }

  fixtures::KernelBody block;
  tag_t top = 0;
  double u_extent = 0.0;
  std::vector<FEATURE_RECORD*> records;
};

// Equal distances lift the face; distances growing along u tilt it.
TEST_F(VariableOffset, SheetAreas) {
  struct Case {
    const char* name;
    double d[4];
  } cases[] = {{"equal", {10, 10, 10, 10}}, {"tilted", {0, 10, 10, 0}}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    int error = -1;
    FEATURE_RECORD* r = Create(Data(k.d), &error);
    ASSERT_EQ(error, 0);
    ASSERT_NE(r, nullptr);
    EXPECT_STREQ(FREC_ask_type(r), "VAR_OFFSET_SHEET");
    const int sheet = FREC_ask_tool_body(r);
    ASSERT_NE(sheet, 0);
    const double other = 6000.0 / u_extent;
    const double expected = k.d[1] == k.d[0] ? 6000.0 : other * std::hypot(u_extent, 10.0);
    EXPECT_NEAR(AreaOf(sheet), expected, 0.5);
    // One face labelled by the record, its four edges by the side they lie on.
    int n = 0;
    Vorn::KernelArray<int> faces;
    ASSERT_EQ(VX_BODY_ask_faces(sheet, &n, faces.out()), 0);
    ASSERT_EQ(n, 1);
    FREF_face_label_s_t label{};
    ASSERT_EQ(FREF_ask_face_label_of_face(faces.get()[0], &label), 0);
    EXPECT_EQ(label.frec, r);
    int m = 0;
    Vorn::KernelArray<int> edges;
    ASSERT_EQ(VX_FACE_ask_edges(faces.get()[0], &m, edges.out()), 0);
    std::set<int> codes;
    for (int i = 0; i < m; ++i) {
      EREF_edge_label_s_t e{};
      ASSERT_EQ(EREF_ask_edge_label_of_edge(edges.get()[i], &e), 0);
      codes.insert(e.b);
    }
    EXPECT_EQ(codes.size(), 4u);
  }
  auto* p = static_cast<VAROFF_feature_parms*>(FREC_ask_parms(records[0]));
  Vorn::PoolArray<char> journal(p->ask_journal_class_name());
  EXPECT_STREQ(journal.get(), "Features.VariableOffset");
}

// Bad input gets its code and leaves no record behind.
TEST_F(VariableOffset, BadInputLeavesNoRecord) {
  const double d[4] = {10, 10, 10, 10};
  const std::string before = fixtures::dump_all();
  {
    VAROFF_data_t data = Data(d);
    tag_t none = 0;
    data.face = &none;
    int error = 0;
    EXPECT_EQ(Create(data, &error), nullptr);
    EXPECT_EQ(error, VAROFF_ERR_no_fref);
  }
  {
    VAROFF_data_t data = Data(d);
    data.distance_tolerance = "0";
    int error = 0;
    EXPECT_EQ(Create(data, &error), nullptr);
    EXPECT_EQ(error, VAROFF_ERR_tolerance);
  }
  EXPECT_EQ(fixtures::feature_count(part, VAROFF_feature_parms::ThisClassId), 0);
  EXPECT_EQ(fixtures::dump_all(), before);
}

}  // namespace

namespace {

// Every kernel call of a creation failing in turn: a code, and the part and
// kernel as they were.
TEST_F(VariableOffset, EveryKernelCallFailing) {
  const double d[4] = {0, 10, 10, 0};
  const VAROFF_data_t data = Data(d);
  const int failed = fixtures::fail_each_kernel_call([&] {
    int error = 0;
    FEATURE_RECORD* r = Create(data, &error);
    return r ? 0 : error ? error : -2;
  });
  EXPECT_GT(failed, 0);
}

}  // namespace

namespace {

// Versions 5 and 6 take the corners from point smart objects; 6 reverses
// the distances when asked, and a missing point is refused.
TEST_F(VariableOffset, CornerPointsOfLaterVersions) {
  auto point = [&](double x, double y, double z) {
    const tag_t s[3] = {SCALAR_create_double(part, 1, x, 0), SCALAR_create_double(part, 1, y, 0),
                        SCALAR_create_double(part, 1, z, 0)};
    return POINT_create_three_scalars(part, 1, s);
  };
  const tag_t corners[4] = {point(0, 0, 40), point(100, 0, 40), point(100, 60, 40), point(0, 60, 40)};
  struct Case {
    unsigned char version, reverse;
    double z;  // the sheet's height at the corner (0, 0)
  } cases[] = {{5, 1, 40 + 10}, {6, 0, 40 + 10}, {6, 1, 40 - 10}};
  for (const Case& k : cases) {
    SCOPED_TRACE(static_cast<int>(k.version) * 10 + k.reverse);
    const double d[4] = {10, 10, 10, 10};
    VAROFF_data_t data = Data(d);
    data.algorithm_version = k.version;
    data.reverse_direction = k.reverse;
    for (int i = 0; i < 4; ++i) data.corner_points[i] = corners[i];
    int error = -1;
    FEATURE_RECORD* r = Create(data, &error);
    ASSERT_EQ(error, 0);
    auto* p = static_cast<VAROFF_feature_parms*>(FREC_ask_parms(r));
    EXPECT_EQ(p->algorithm_version, k.version);
    EXPECT_EQ(p->data[4], nullptr) << "four distances only";
    const int sheet = FREC_ask_tool_body(r);
    VX_VECTOR_s at{0, 0, 40e-3};
    VX_range_o_s options = VX_range_o_m;
    int found = 0;
    VX_range_1_r_s range{};
    ASSERT_EQ(VX_TOPOL_range_vector(sheet, &at, &options, &found, &range), 0);
    EXPECT_NEAR(range.distance * 1000.0, 10.0, 0.01);
    EXPECT_NEAR(range.end.vector.z * 1000.0, k.z, 0.01);
  }
}

}  // namespace

namespace {

// The creation adds the sheet through the feature core as a body of its own:
// the record is in the history, its reference current and holding the sheet.
TEST_F(VariableOffset, CreationAddsTheSheetAsANewBody) {
  const double d[4] = {10, 10, 10, 10};
  int error = -1;
  FEATURE_RECORD* r = Create(Data(d), &error);
  ASSERT_EQ(error, 0);
  EXPECT_FALSE(FREC_is_not_added_yet(r));
  EXPECT_GT(FREC_ask_time_stamp(r), 0);
  Vorn::BREF* bref = FREC_ask_bref(r);
  ASSERT_NE(bref, nullptr);
  EXPECT_EQ(BREF_ask_current_bref(part), bref);
  EXPECT_EQ(BREF_ask_kvtag_of_bref(bref), FREC_ask_tool_body(r));
  EXPECT_EQ(FREC_ask_error(r), 0);
}

}  // namespace

namespace {

// The sheet is the body of a body reference the record makes: the part's
// current one, with a partition of its own that holds the sheet, following
// the sheet on update; a record without it cannot be rebuilt.
TEST_F(VariableOffset, SheetIsTheBodyOfItsReference) {
  const double d[4] = {10, 10, 10, 10};
  int error = -1;
  FEATURE_RECORD* r = Create(Data(d), &error);
  ASSERT_EQ(error, 0);
  int n = 0;
  Vorn::PoolArray<Vorn::BREF*> brefs;
  FREC_ask_brefs(r, &n, brefs.out());
  ASSERT_EQ(n, 1);
  Vorn::BREF* bref = brefs.get()[0];
  EXPECT_EQ(BREF_ask_root_frec_of_bref(bref), r);
  EXPECT_EQ(BREF_ask_current_bref(part), bref);
  const int sheet = FREC_ask_tool_body(r);
  EXPECT_EQ(BREF_ask_kvtag_of_bref(bref), sheet);
  EXPECT_EQ(BREF_ask_wbeid_of_bref(bref), FREC_ask_body_eid_p(r));
  EXPECT_EQ(BREF_ask_bref_of_target(sheet), bref);
  const int partition = BREF_ask_partition_of_bref(bref);
  ASSERT_NE(partition, 0);
  int in = 0;
  ASSERT_EQ(VX_ENTITY_ask_partition(sheet, &in), 0);
  EXPECT_EQ(in, partition);
  EXPECT_NE(UNDO_KV_ask_current_partition(), partition) << "the creation keeps the current partition";

  // Rebuilt, the reference holds the new sheet.
  int rebuilt = 0;
  ASSERT_EQ(FMI_invoke_create_body(r, 2, &rebuilt), 0);
  EXPECT_NE(rebuilt, sheet);
  EXPECT_EQ(BREF_ask_kvtag_of_bref(bref), rebuilt);
  ASSERT_EQ(VX_ENTITY_ask_partition(rebuilt, &in), 0);
  EXPECT_EQ(in, partition);
  FREC_set_tool_body(r, rebuilt);

  // Without its reference the record cannot find its target.
  int mark_error = 0;
  const UNDO_WB_mark_t mark = UNDO_WB_set_mark(0, "no target", &mark_error);
  ASSERT_EQ(mark_error, 0);
  BREF_change_bref_of_meta_frec(r, BREF_create_bref());
  BREF_add_frec_to_bref(BREF_create_bref(), r);
  int none = 0;
  EXPECT_EQ(Vorn::Error::firewall(__FILE__, __LINE__, [&] { return FMI_invoke_create_body(r, 2, &none); }),
            VAROFF_ERR_no_target);
  EXPECT_EQ(none, 0);
  ASSERT_EQ(UNDO_WB_undo_to_mark(mark, nullptr), 0);
  ASSERT_EQ(UNDO_WB_delete_mark(mark, nullptr), 0);
}

}  // namespace
