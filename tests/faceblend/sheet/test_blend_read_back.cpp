// The block blend's result body saved with its part and read in a new
// process: one face, the quarter cylinder's area, again after an update.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "faceblend/feature/afb_part.h"
#include "docshape/section.h"
#include "document/exp.h"
#include "document/part.h"
#include "featurebase/cmcp.h"
#include "featurebase/feature_record.h"
#include "featurebase/track_label.h"
#include "feature_fixtures.h"
#include "foundry/file.h"
#include "foundry/om.h"
#include "foundry/referenced.h"
#include "kernel_fixtures.h"
#include "laws/modl_law_rd_ini.h"
#include "second_process.h"
#include "vorn/MODL_law.h"
#include "vorn/ModlFeature/AFBParms.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace {

using Vorn::ModlFeature::AFBParms;

// Carries the saved part's path from the writing test to the reading one. Both tests use this
// constant, since the child skips itself when the variable is unset.
const char* const kSheetReadBack = "AFB_SHEET_READ_BACK_FILE";
// A quarter circle of radius 5 mm has an arc of pi / 2 * 0.005 = 0.00785 m; along the 100 mm edge
// that sweeps about 7.85e-4 square metres.
constexpr double kQuarterCylinder = M_PI / 2 * 0.005 * 0.1;  // kernel square metres

// The blend face of the feature's first label, its body's face count and
// its area; false without a live face.
bool BlendFace(AFBParms* p, int& faces, double& area) {
  Vorn::TRACK_label_table* table = p->GetFaceTrackLabelTable();
  if (!table || table->Count() < 1) return false;
  const int face = table->Target(0)->OutputKernelEntity();
  logical alive = false;
  int body = 0;
  // The label may still hold the number of a deleted face, so the body is asked for only once the
  // face is known to be alive. On any failure faces and area keep the caller's values.
  if (!face || VX_ENTITY_is(face, &alive) != 0 || !alive || VX_FACE_ask_body(face, &body) != 0) return false;
  int n = 0;
  Vorn::KernelArray<int> list;
  VX_BODY_ask_faces(body, &n, list.out());
  faces = n;
  VX_mass_props_r_s props{};
  VX_TOPOL_eval_mass_props(1, &face, 0.99, nullptr, &props);
  area = props.amount;
  return true;
}

class AfbSheetReadBack : public afbtest::AfbPart {};

TEST_F(AfbSheetReadBack, TheResultBodyKeepsItsFaceAndArea) {
  const fixtures::ReferencedBody block = fixtures::reference_body(fixtures::make_block(100, 60, 40));
  Vorn::FEATURE_RECORD* r = nullptr;
  AFBParms* p = Parms(&r);
  ASSERT_NE(p, nullptr);
  // Wraps one face in a new collector of the part and returns the collector's tag, which is what
  // the two wall setters take.
  const auto collector = [&](Vorn::FACE_REFERENCE* face) {
    Vorn::SC_collector* c = SC_collectorFactory_object(part);
    const tag_t tag = face->GetTag();
    EXPECT_EQ(SC_collector_set_inputs(c, 1, &tag), 0);
    return c->GetTag();
  };
  p->SetLeftFaceCollector(collector(block.face("top")));
  p->SetRightFaceCollector(collector(block.face("front")));
  // A solid's face normals point outwards; reversing both makes the ball roll inside the block,
  // under the edge shared by top and front.
  p->SetReverseLeftNormal(true);
  p->SetReverseRightNormal(true);
  p->SetSewAllFaces(false);
  p->SetCrossSectionType(1);
  p->SetAlgorithmVersion(90);
  Vorn::EXP_expression* exps[1] = {Exp("5")};
  const double values[1] = {5};
  int error = 0;
  p->SetBaseRadiusLawParms(MODL_law_mk_smp_pm(1, exps, values, &error));
  ASSERT_EQ(error, 0);
  ASSERT_EQ(p->ApplyFeature(r, 1, 0, 0, nullptr), 0);
  int faces = 0;
  double area = 0;
  // The blend is measured here before it is saved, so a wrong area in the child points to writing
  // or reading and not to the blend itself.
  ASSERT_TRUE(BlendFace(p, faces, area));
  EXPECT_EQ(faces, 1);
  EXPECT_NEAR(area, kQuarterCylinder, 1e-9);
  ASSERT_EQ(CM_include_frec(r, false), 0);
  char folder[] = "/tmp/afb_sheet_read_back_XXXXXX";
  // mkdtemp replaces the XXXXXX in place, so folder has to be a writable array and not a pointer
  // to a literal.
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string path = std::string(folder) + "/part.prt";
  ASSERT_EQ(OM_write_file(OM_ask_file_of_object(TAG_ask_pointer_of_tag(part)), path.c_str()), 0);
  const int status = fixtures::run_tests_in_second_process("AfbSheetReadBackChild.*", kSheetReadBack, path, false);
  std::filesystem::remove_all(folder);
  EXPECT_EQ(status, 0) << "the reading process failed";
  int sheet = 0;
  VX_FACE_ask_body(p->GetFaceTrackLabelTable()->Target(0)->OutputKernelEntity(), &sheet);
  VX_ENTITY_delete(1, &sheet);
}

// The reading process: the saved blend body as it was written, and the
// same after an update there.
TEST(AfbSheetReadBackChild, InANewProcess) {
  const char* path = std::getenv(kSheetReadBack);
  if (!path) GTEST_SKIP() << "run by AfbSheetReadBack.TheResultBodyKeepsItsFaceAndArea";
  // This test uses no fixture and runs in a fresh process, so it sets the class up itself before
  // the part is read.
  AFBParms::InitMethod();
  const fixtures::SavedFeature saved = fixtures::read_saved_feature(path, AFBParms::ThisClassId);
  ASSERT_NE(saved.feature, nullptr);
  auto* p = Vorn::OM::ObjectAs<AFBParms>(FREC_ask_parms(saved.feature));
  ASSERT_NE(p, nullptr);
  int faces = 0;
  double area = 0;
  // Straight after reading, a face is measured only if it is live; after the update below a live
  // face is required.
  if (BlendFace(p, faces, area)) {
    EXPECT_EQ(faces, 1);
    EXPECT_NEAR(area, kQuarterCylinder, 1e-9);
  }
  ASSERT_EQ(p->ApplyFeature(saved.feature, 1, 0, 0, nullptr), 0);
  ASSERT_TRUE(BlendFace(p, faces, area));
  EXPECT_EQ(faces, 1);
  EXPECT_NEAR(area, kQuarterCylinder, 1e-9);
}

}  // namespace
