// Snip surface records on the block's top face (100 x 60 at z = 40): the
// region a circle cuts out of it, the associative feature made, edited and
// updated, the body feature of a snipped surface, the face replaced in a
// sheet and in the solid block (the new surface grown to its edges), the pole
// display carried over, refusals, and every kernel call failing in turn.

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "docshape/modify_surface.h"
#include "document/es.h"
#include "document/rm.h"
#include "docutil/px.h"
#include "document/update.h"
#include "featureapp/snip_surface.h"
#include "featurebase/feature_record.h"
#include "featurebase/profile.h"
#include "fixtures/feature_fixtures.h"
#include "fixtures/kernel_faults.h"
#include "fixtures/second_process.h"
#include "foundry/file.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "ledger/undo.h"
#include "presets/presets.h"
#include "reckon/bsurface_face.h"
#include "reckon/bsurface_ops.h"
#include "skin_fixture.h"
#include "surfaces/freeform/snipsrf.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"
#include "vxengine/vx_platform.h"

namespace skin_tests {
namespace {

using Vorn::FEATURE_RECORD;

const char* const kSnipReadBackFile = "SNIP_READ_BACK_FILE";

class SnipRecords : public SkinPart {
 protected:
  void SetUp() override {
    SkinPart::SetUp();
    entities = fixtures::face_entities(block);
    int error = 0;
    top = bs_from_rec_face(entities["top"], 1, 0.0, &error);
    ASSERT_NE(top, nullptr);
    data.face = entities["top"];
    data.bsurf = top;
    data.tolerance = 0.01;
  }
  void TearDown() override {
    evcrvf(data.curve);
    ev4350(top);
    cdUIsetDefault("Output_editff_assoc", PRESETS_KIND_int, 0, 1);
    SkinPart::TearDown();
  }
  // A circle on the top face about (50, 30).
  static OZ_CURVE_struct_s* Circle(double radius) {
    const double centre[3] = {50, 30, 40}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
    return EVC_create_arc(centre, x, y, radius, 0, 2 * M_PI);
  }
  void Boundary(double radius) {
    evcrvf(data.curve);
    data.curve = Circle(radius);
    for (double& r : data.range) r = 0.0;
  }
  // The point of the data's B-surface at the corner (i, j) of its range.
  std::array<double, 3> Corner(int i, int j) const {
    std::array<double, 3> p{};
    EXPECT_EQ(ev4300(top, data.range[i], data.range[2 + j], 0, p.data()), 0);
    return p;
  }
  std::map<std::string, tag_t> entities;
  BSURF_DATA* top = nullptr;
  SNIPSRF_data_t data{};
};

// A circle of radius 10 cuts the square 40..60 x 20..40 out of the face in
// both directions; a circle round the whole face cuts nothing, an arc of no
// width gives no region; without a boundary or a surface the snip curve's
// own code comes back.
TEST_F(SnipRecords, RegionOfTheBoundary) {
  Boundary(10);
  OZ_CURVE_struct_s* curve = nullptr;
  ASSERT_EQ(SNIPSRF_calculate_region(&data, false, &curve), 0);
  ASSERT_NE(curve, nullptr);
  evcrvf(curve);
  EXPECT_EQ(data.region[0], 1);
  EXPECT_EQ(data.region[1], 1);
  const std::array<double, 3> low = Corner(0, 0), high = Corner(1, 1);
  for (const auto& [p, x, y] : {std::tuple{low, 40.0, 20.0}, std::tuple{high, 60.0, 40.0}}) {
    const bool reversed = std::fabs(p[0] - x) > 1e-6;  // the face's parameters may run either way
    EXPECT_NEAR(reversed ? 100 - p[0] : p[0], x, 1e-3);
    EXPECT_NEAR(std::fabs(p[1] - 30), std::fabs(y - 30), 1e-3);
    EXPECT_NEAR(p[2], 40, 1e-9);
  }
  struct Case {
    const char* what;
    OZ_CURVE_struct_s* boundary;
    bool surface;
    int code;
  } cases[] = {
      {"round the whole face", Circle(200), true, SNIPSRF_ERR_bad_region},
      {"no boundary", nullptr, true, SNIPSRF_ERR_no_boundary},
      {"no surface", Circle(10), false, SNIPSRF_ERR_no_surface},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    evcrvf(data.curve);
    data.curve = c.boundary;
    data.bsurf = c.surface ? top : nullptr;
    curve = reinterpret_cast<OZ_CURVE_struct_s*>(1);
    EXPECT_EQ(SNIPSRF_calculate_region(&data, true, &curve), c.code);
    if (c.code == SNIPSRF_ERR_bad_region) {
      EXPECT_NE(curve, nullptr) << "the curve is handed out all the same";
      evcrvf(curve);
    } else {
      EXPECT_EQ(curve, nullptr);
    }
  }
  data.bsurf = top;
}

// The associative feature's sheet is the face over the region (20 x 20);
// an edit to a smaller circle and an update make it 10 x 10. The data's
// curve is used as it is (the selection, which gives no curve, is not read)
// and freed.
TEST_F(SnipRecords, AssociativeFeatureCreatedEditedAndUpdated) {
  Boundary(10);
  Vorn::CM_profile* unread = reinterpret_cast<Vorn::CM_profile*>(CM_create_object(Vorn::CM_profileClassId));
  data.boundary = unread;
  FEATURE_RECORD* record = nullptr;
  unsigned body = 7;
  ASSERT_EQ(SNIPSRF_create_frec(&data, 0, &record, &body), 0);
  ASSERT_NE(record, nullptr);
  features.push_back(record->GetTag());
  EXPECT_EQ(body, 0u);
  EXPECT_EQ(data.curve, nullptr) << "freed and cleared";
  EXPECT_EQ(data.boundary, unread) << "kept by the associative branch";
  EXPECT_STREQ(FREC_ask_type(record), "SNIP_SURFACE");
  EXPECT_NEAR(Amount(FREC_ask_tool_body(record)), 400, 1e-6);
  OM_delete_object(reinterpret_cast<OM_object_t*>(unread));
  data.boundary = nullptr;

  Boundary(5);
  ASSERT_EQ(SNIPSRF_edit_frec(&data, record), 0);
  ASSERT_EQ(Update(), 0);
  EXPECT_NEAR(Amount(FREC_ask_tool_body(record)), 100, 1e-6);
  // An edit of a record that is no snip feature, or without data.
  FEATURE_RECORD* other = nullptr;
  ASSERT_EQ(FREC_create_frec(part, &other), 0);
  features.push_back(other->GetTag());
  EXPECT_EQ(SNIPSRF_edit_frec(&data, other), MODIFYSRF_ERR_not_snip);
  EXPECT_EQ(SNIPSRF_edit_frec(nullptr, record), MODIFYSRF_ERR_bad_data);
}

// With the associative default off a new body still comes out associative
// (every part here models features). The top face of the block replaced by
// the snipped surface keeps its edges, the new surface grown to carry them:
// the block stays a closed solid of the same volume, its top face (tag
// kept) on a B-surface; the selection is deleted. Every kernel call of the
// replacement failing in turn leaves the block as it was.
TEST_F(SnipRecords, WithoutAssociativeOutput) {
  cdUIsetDefault("Output_editff_assoc", PRESETS_KIND_int, 0, 0);
  Boundary(10);
  FEATURE_RECORD* record = nullptr;
  unsigned body = 0;
  ASSERT_EQ(SNIPSRF_create_frec(&data, 1, &record, &body), 0);
  ASSERT_NE(record, nullptr);
  features.push_back(record->GetTag());

  const int top_face = static_cast<int>(ES_solid_ask_kernvex_tag(entities["top"]));
  int surf = 0, cls = 0;
  ASSERT_EQ(VX_FACE_ask_surf(top_face, &surf), 0);
  ASSERT_EQ(VX_ENTITY_ask_class(surf, &cls), 0);
  ASSERT_NE(cls, VX_CLASS_bsurf) << "the block's top face starts planar";
  const auto replace = [&] {
    Boundary(10);
    data.boundary = reinterpret_cast<Vorn::CM_profile*>(CM_create_object(Vorn::CM_profileClassId));
    record = reinterpret_cast<FEATURE_RECORD*>(1);
    const int code = SNIPSRF_create_frec(&data, 0, &record, &body);
    EXPECT_EQ(record, nullptr);
    if (code == 0 || code == SNIPSRF_ERR_replace_failed) {
      EXPECT_EQ(data.boundary, nullptr) << "deleted whatever the replacement gave";
    }
    data.boundary = nullptr;  // rolled back with the mark otherwise
    return code;
  };
  EXPECT_GT(fixtures::fail_each_kernel_call(replace), 0);
  int type = 0, n = 0;
  Vorn::KernelArray<int> faces;
  ASSERT_EQ(VX_BODY_ask_type(block.body, &type), 0);
  EXPECT_EQ(type, VX_BODY_type_solid_c);
  EXPECT_NEAR(Amount(block.body), 240000, 1e-3);
  ASSERT_EQ(VX_BODY_ask_faces(block.body, &n, faces.out()), 0);
  EXPECT_EQ(n, 6);
  ASSERT_EQ(VX_FACE_ask_surf(top_face, &surf), 0) << "the top face keeps its tag";
  ASSERT_EQ(VX_ENTITY_ask_class(surf, &cls), 0);
  EXPECT_EQ(cls, VX_CLASS_bsurf);
  VX_BOX_s box;
  ASSERT_EQ(VX_TOPOL_find_box(top_face, &box), 0);
  const double want[6] = {0, 0, 0.040, 0.100, 0.060, 0.040};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(box.coord[i], want[i], 1e-6) << i;
}

// A body feature of a surface; refusals of the creation.
TEST_F(SnipRecords, BodyFeaturesAndRefusals) {
  {
    Vorn::UndoMark<UNDO_WB_invisible> mark("Body feature");
    tag_t body = 0;
    int error = -1;
    ASSERT_EQ(j_create_brep_frec(top, &body, &error), 0);
    EXPECT_EQ(error, 0);
    ASSERT_NE(body, 0u);
    const int kernel_body = static_cast<int>(ES_solid_ask_kernvex_tag(body));
    EXPECT_NEAR(Amount(kernel_body), 6000, 1e-6);
    EXPECT_EQ(j_create_brep_frec(nullptr, &body, &error), MODIFYSRF_ERR_no_surface);
    EXPECT_EQ(body, 0u);
  }

  const std::string before = fixtures::dump_all();
  FEATURE_RECORD* record = reinterpret_cast<FEATURE_RECORD*>(1);
  unsigned entity = 0;
  EXPECT_EQ(SNIPSRF_create_frec(nullptr, 0, &record, &entity), MODIFYSRF_ERR_bad_data);
  EXPECT_EQ(record, nullptr);
  // A region the face does not give: the associative creation fails and the
  // part goes back to the mark.
  Boundary(200);
  EXPECT_EQ(SNIPSRF_create_frec(&data, 0, &record, &entity), SNIPSRF_ERR_assoc_failed);
  EXPECT_EQ(record, nullptr);
  // A selection that gives no curve.
  data.boundary = reinterpret_cast<Vorn::CM_profile*>(CM_create_object(Vorn::CM_profileClassId));
  EXPECT_EQ(SNIPSRF_create_frec(&data, 0, &record, &entity), SNIPSRF_ERR_no_boundary_curve);
  OM_delete_object(reinterpret_cast<OM_object_t*>(data.boundary));
  data.boundary = nullptr;
  EXPECT_EQ(fixtures::dump_all(), before);
}

// A sheet of the top face's surface alone: its face is replaced in the body
// by the face over the region (20 x 20 at 40..60 x 20..40, z = 40), keeping
// its tag; every kernel call failing in turn leaves the sheet as it was.
TEST_F(SnipRecords, SheetFaceReplacedOverTheRegion) {
  cdUIsetDefault("Output_editff_assoc", PRESETS_KIND_int, 0, 0);
  Vorn::UndoMark<UNDO_WB_invisible> mark("Sheet");
  tag_t sheet = 0;
  int error = -1;
  ASSERT_EQ(j_create_brep_frec(top, &sheet, &error), 0);
  ASSERT_EQ(error, 0);
  const int body = static_cast<int>(ES_solid_ask_kernvex_tag(sheet));
  ASSERT_NEAR(Amount(body), 6000, 1e-6);
  int n = 0;
  Vorn::KernelArray<int> faces;
  ASSERT_EQ(VX_BODY_ask_faces(body, &n, faces.out()), 0);
  ASSERT_EQ(n, 1);
  const int face = faces[0];
  ASSERT_EQ(ES_create_solid_entity(part, static_cast<tag_t>(face), RM_solid_face, &data.face), 0);
  const auto replace = [&] {
    Boundary(10);
    FEATURE_RECORD* record = reinterpret_cast<FEATURE_RECORD*>(1);
    unsigned made = 7;
    const int code = SNIPSRF_create_frec(&data, 0, &record, &made);
    EXPECT_EQ(record, nullptr);
    EXPECT_EQ(made, 0u);
    return code;
  };
  EXPECT_GT(fixtures::fail_each_kernel_call(replace), 0);
  EXPECT_NEAR(Amount(body), 400, 1e-6);
  ASSERT_EQ(VX_BODY_ask_faces(body, &n, faces.out()), 0);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(faces[0], face) << "the face keeps its tag";
  VX_BOX_s box;
  ASSERT_EQ(VX_TOPOL_find_box(face, &box), 0);
  // Kernel metres; the box takes the tolerance on.
  const double want[6] = {0.040, 0.020, 0.040, 0.060, 0.040, 0.040};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(box.coord[i], want[i], 1e-6) << i;
}

TEST_F(SnipRecords, PoleDisplayCarriedOver) {
  const SURF_POLE_BSSAPRecord shown{1, 1};
  ASSERT_EQ(SURF_POLE_write_BSSAPRecord(entities["bottom"], &shown), 0);
  SURF_POLE_BSSAPRecord read{};
  // Face 0, or neither record nor kernel face: nothing.
  SNIPSRF_set_pole_flag(0, nullptr, static_cast<unsigned>(ES_solid_ask_kernvex_tag(entities["top"])));
  SNIPSRF_set_pole_flag(entities["bottom"], nullptr, 0);
  ASSERT_EQ(SURF_POLE_read_BSSAPRecord(entities["top"], &read), 0);
  EXPECT_EQ(read.show_poles + read.show_polygon, 0);
  // The kernel face's entity takes the face's record.
  const int kernel_top = static_cast<int>(ES_solid_ask_kernvex_tag(entities["top"]));
  SNIPSRF_set_pole_flag(entities["bottom"], nullptr, static_cast<unsigned>(kernel_top));
  ASSERT_EQ(SURF_POLE_read_BSSAPRecord(es7034(kernel_top), &read), 0);
  EXPECT_EQ(read.show_poles, 1);
  EXPECT_EQ(read.show_polygon, 1);
  EXPECT_EQ(SURF_POLE_read_BSSAPRecord(0, &read), 1);
  EXPECT_EQ(SURF_POLE_read_BSSAPRecord(part, &read), 1) << "not an entity";
  // The record is the entity's: undone with it.
  {
    Vorn::UndoMark<UNDO_WB_invisible> mark("Poles");
    const SURF_POLE_BSSAPRecord hidden{0, 1};
    ASSERT_EQ(SURF_POLE_write_BSSAPRecord(entities["bottom"], &hidden), 0);
  }
  ASSERT_EQ(SURF_POLE_read_BSSAPRecord(entities["bottom"], &read), 0);
  EXPECT_EQ(read.show_poles, 1);
  EXPECT_EQ(read.show_polygon, 1);
}

TEST_F(SnipRecords, EveryKernelCallFailingInTurn) {
  const int failed = fixtures::fail_each_kernel_call([&] {
    Boundary(10);
    FEATURE_RECORD* record = nullptr;
    unsigned body = 0;
    const int code = SNIPSRF_create_frec(&data, 0, &record, &body);
    if (code == 0 && record) features.push_back(record->GetTag());
    return code;
  });
  EXPECT_GT(failed, 0);
}

// The read-back process: the snip feature came with the file; its sheet is
// the face over the stored region before and after an update.
TEST(SnipReadBack, InANewProcess) {
  const char* path = std::getenv(kSnipReadBackFile);
  if (!path) GTEST_SKIP() << "run by SnipRecords.SavedAndReadBackInANewProcess";
  const fixtures::SavedFeature saved = ReadSavedFeatureUnderNewKernelTags(path, Vorn::MODIFYSRF_parmsClassId);
  ASSERT_NE(saved.feature, nullptr);
  FEATURE_RECORD* record = saved.feature;
  EXPECT_STREQ(FREC_ask_type(record), "SNIP_SURFACE");
  const int stored = FREC_ask_tool_body(record);
  EXPECT_NEAR(Amount(stored), 400, 1e-6);
  UPDATE_log_object_to_update(record);
  ASSERT_EQ(Update(), 0);
  EXPECT_NE(FREC_ask_tool_body(record), stored) << "rebuilt by the update";
  EXPECT_NEAR(Amount(FREC_ask_tool_body(record)), 400, 1e-6) << "the same region";
  // The face's pole display came with it.
  auto* p = static_cast<Vorn::MODIFYSRF_parms*>(FREC_ask_parms(record));
  auto* fref = static_cast<Vorn::FACE_REFERENCE*>(TAG_ask_pointer_of_tag(OM_ask_tag(p, Vorn::MODIFYSRF_parms::faceAttId)));
  ASSERT_NE(fref, nullptr);
  SURF_POLE_BSSAPRecord poles{};
  ASSERT_EQ(SURF_POLE_read_BSSAPRecord(FREF_ask_wb_eid_of_fref(fref), &poles), 0);
  EXPECT_EQ(poles.show_poles, 1);
  EXPECT_EQ(poles.show_polygon, 0);
  DeleteReadBackGeometry(saved.file, record);
}

TEST_F(SnipRecords, SavedAndReadBackInANewProcess) {
  Boundary(10);
  FEATURE_RECORD* record = nullptr;
  unsigned body = 0;
  ASSERT_EQ(SNIPSRF_create_frec(&data, 0, &record, &body), 0);
  ASSERT_NE(record, nullptr);
  features.push_back(record->GetTag());
  ASSERT_NEAR(Amount(FREC_ask_tool_body(record)), 400, 1e-6);
  auto* p = static_cast<Vorn::MODIFYSRF_parms*>(FREC_ask_parms(record));
  auto* fref = static_cast<Vorn::FACE_REFERENCE*>(TAG_ask_pointer_of_tag(OM_ask_tag(p, Vorn::MODIFYSRF_parms::faceAttId)));
  ASSERT_NE(fref, nullptr);
  const SURF_POLE_BSSAPRecord poles{1, 0};
  ASSERT_EQ(SURF_POLE_write_BSSAPRecord(FREF_ask_wb_eid_of_fref(fref), &poles), 0);
  EXPECT_EQ(SaveAndReadBackInASecondProcess(part, "snip", "SnipReadBack.InANewProcess", kSnipReadBackFile), 0)
      << "the reading process failed";
}

}  // namespace
}  // namespace skin_tests
