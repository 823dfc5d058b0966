// Styled blend trimming and sewing: a hand-made blend surface (a circular
// arc round the block's top front edge, meeting top and front at right
// angles) trimmed and attached into sheet walls and into the block, the
// kernel faults reported, every kernel call failing in turn, the wall
// sheets and bodies, and the debug dump in a private folder.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "featurebase/bref.h"
#include "featurebase/cmerr.h"
#include "featurebase/references.h"
#include "featurebase/feature_record.h"
#include "ledger/undo.h"
#include "surfaces/styled/blend/stybld_method.h"
#include "fixtures/kernel_faults.h"
#include "foundry/debug_files.h"
#include "foundry/holders.h"
#include "foundry/services.h"
#include "reckon/bsurface_ops.h"
#include "reckon/curve.h"
#include "reckon/surface.h"
#include "shapes/debug_records.h"
#include "stybld_fixture.h"
#include "surfaces/styled/blend/stybld_trim.h"
#include "vxengine/vx.h"
#include "vxengine/vx_face_blend.h"
#include "vxengine/vx_owners.h"

namespace stybld_trim_test {

using stybld_test::BilinearSheet;
using stybld_test::BlendPart;

constexpr double kMm = 0.001;
constexpr double kPi = 3.14159265358979323846;
constexpr double kRadius = 5.0;

// A circular arc of radius 5 about the block's top front edge (y 0, z 40)
// from angle a0 to a1 (degrees, 0 along +y, 90 along +z) swept along x from
// x0 to x1: a rational B-surface in kernel units, u along the arc.
int ArcSurface(double a0, double a1, double x0, double x1, double z_centre = 40.0, double y_centre = 0.0) {
  const double t0 = a0 * kPi / 180.0, t1 = a1 * kPi / 180.0, m = 0.5 * (t0 + t1);
  const double w = std::cos(0.5 * (t1 - t0));
  const double yz[3][2] = {{y_centre + kRadius * std::cos(t0), z_centre + kRadius * std::sin(t0)},
                           {y_centre + kRadius / w * std::cos(m), z_centre + kRadius / w * std::sin(m)},
                           {y_centre + kRadius * std::cos(t1), z_centre + kRadius * std::sin(t1)}};
  const double weights[3] = {1.0, w, 1.0};
  double poles[3 * 2 * 4];
  for (int iu = 0; iu < 3; ++iu)
    for (int iv = 0; iv < 2; ++iv) {
      double* p = poles + (iu * 2 + iv) * 4;
      const double x = iv == 0 ? x0 : x1;
      p[0] = weights[iu] * x * kMm;
      p[1] = weights[iu] * yz[iu][0] * kMm;
      p[2] = weights[iu] * yz[iu][1] * kMm;
      p[3] = weights[iu];
    }
  int u_mult[2] = {3, 3}, v_mult[2] = {2, 2};
  double knots[2] = {0.0, 1.0};
  VX_BSURF_sf_s sf{};
  sf.u_degree = 2;
  sf.v_degree = 1;
  sf.n_u_vertices = 3;
  sf.n_v_vertices = 2;
  sf.vertex_dim = 4;
  sf.is_rational = true;
  sf.vertex = poles;
  sf.n_u_knots = sf.n_v_knots = 2;
  sf.u_knot_mult = u_mult;
  sf.v_knot_mult = v_mult;
  sf.u_knot = sf.v_knot = knots;
  int surface = 0;
  EXPECT_EQ(VX_BSURF_create(&sf, &surface), 0);
  return surface;
}

double Amount(int topol) {
  VX_TOPOL_eval_mass_props_o_s options = VX_TOPOL_eval_mass_props_o_m;
  VX_mass_props_r_s props{};
  EXPECT_EQ(VX_TOPOL_eval_mass_props(1, &topol, 0.999999, &options, &props), 0);
  return props.amount;
}

int FaceCount(int body) {
  int n = 0;
  Vorn::KernelArray<int> faces;
  EXPECT_EQ(VX_BODY_ask_faces(body, &n, faces.out()), 0);
  return n;
}

int BodyOf(int face) {
  int body = 0;
  EXPECT_EQ(VX_FACE_ask_body(face, &body), 0);
  return body;
}

// Areas and volumes of the round made by the arc, in millimetres.
const double kArcArea = 100.0 * kPi * kRadius / 2.0;                       // the blend face
const double kSheetArea = 100.0 * (60.0 - kRadius) + 100.0 * (40.0 - kRadius) + kArcArea;
const double kBlockVolume = 100.0 * 60.0 * 40.0 - 100.0 * kPi * kRadius * kRadius / 4.0;

class TrimTest : public BlendPart {
 protected:
  void TearDown() override {
    MODL_set_debug_bopbys_frec(nullptr);
    RDEBUG_set_flag("Styled Blend", 0);
    MACH__checking_level = 0;
    surface.reset();
    for (int b : sheets) Vorn::ScratchEntity gone(b);
    sheets.clear();
    BlendPart::TearDown();
  }

  // The block's top and front faces copied into sheets of their own, as
  // the walls of a styled blend record.
  STYBLD_data_s* SheetWalls() {
    Block();
    Vorn::FEATURE_RECORD* r = Record(Vorn::STYBLD_feature_parmsClassId);
    for (int wall = 1; wall <= 2; ++wall) {
      const int face = block.kernel.face(wall == 1 ? "top" : "front");
      int sheet = 0;
      EXPECT_EQ(VX_FACE_make_sheet_body(1, &face, &sheet), 0);
      sheets.push_back(sheet);
      fixtures::KernelBody kb;
      kb.body = sheet;
      int n = 0;
      Vorn::KernelArray<int> faces;
      EXPECT_EQ(VX_BODY_ask_faces(sheet, &n, faces.out()), 0);
      kb.faces["wall"] = faces.get()[0];
      sheet_refs.push_back(fixtures::reference_body(kb));
      SetRefs(r, wall, {sheet_refs.back().face("wall")});
    }
    STYBLD_data_s* d = Data();
    d->frec = r;
    d->dialog->use_spine_for_tangents = 1;  // the arc ends on the sheets' sides
    d->dialog->trim = 0;                    // attached to the walls
    d->algorithm_version = STYBLD_VERSION;
    d->dialog->reverse_normal_1 = d->dialog->reverse_normal_2 = 0;
    return d;
  }

  // The block's top and front faces themselves as the walls.
  STYBLD_data_s* BlockWalls() {
    Vorn::FEATURE_RECORD* r = Record(Vorn::STYBLD_feature_parmsClassId);
    SetFaces(r, 1, {"top"});
    SetFaces(r, 2, {"front"});
    STYBLD_data_s* d = Data();
    d->frec = r;
    d->dialog->trim = 0;
    d->algorithm_version = STYBLD_VERSION;
    d->dialog->reverse_normal_1 = d->dialog->reverse_normal_2 = 0;
    return d;
  }

  void SetRefs(Vorn::FEATURE_RECORD* r, int wall, const std::vector<Vorn::OM::Object*>& refs) {
    Vorn::STYBLD_feature_parms* p = Parms(r);
    const Vorn::OM::AttributeId& a = wall == 1 ? Vorn::STYBLD_feature_parms::tangent_faces_1AttId
                                               : Vorn::STYBLD_feature_parms::tangent_faces_2AttId;
    OM_vset_array_length(p, a, 0, 0);
    OM_set_pointers(p, a, 0, static_cast<int>(refs.size()), refs.data());
  }

  // The sheet walls' face entities, a round of radius 5 from the top (u 0)
  // to the front and the lines where it touches them, as an update has them
  // before its trims.
  void RoundOnSheetWalls(STYBLD_data_s* d) {
    d->num_wall1_faces = d->num_wall2_faces = 1;
    d->wall1_faces = static_cast<uint32_t*>(SM_calloc(1, sizeof(uint32_t)));
    d->wall2_faces = static_cast<uint32_t*>(SM_calloc(1, sizeof(uint32_t)));
    d->wall1_faces[0] = FREF_ask_wb_eid_of_fref(sheet_refs[0].face("wall"));
    d->wall2_faces[0] = FREF_ask_wb_eid_of_fref(sheet_refs[1].face("wall"));
    surface.reset(ArcSurface(90, 180, 0, 100, 35.0, 5.0));
    d->surfaces[0] = ev43kv(surface.get());
    const double a[3] = {0, 5, 40}, b[3] = {100, 5, 40}, c[3] = {0, 0, 35}, e[3] = {100, 0, 35};
    d->tangent_crv1 = EVC_create_line(a, b);
    d->tangent_crv2 = EVC_create_line(c, e);
  }

  // A body feature holding the body, as the feature that made it.
  Vorn::FEATURE_RECORD* BodyFeature(int body) {
    Vorn::FEATURE_RECORD* record = nullptr;
    EXPECT_EQ(FREC_create_frec(part, &record), 0);
    int error = 0;
    assign_feature_record(body, 0, nullptr, &record, &error);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(CM_include_frec(record, true), 0);  // before the blend in the history
    records.push_back(record);
    return record;
  }

  Vorn::ScratchEntity surface;
  std::vector<int> sheets;
  std::vector<fixtures::ReferencedBody> sheet_refs;
};

TEST_F(TrimTest, SheetWallsAreTrimmedOnTheBlendsSideAndSewnIntoOneSheet) {
  STYBLD_data_s* d = SheetWalls();
  surface.reset(ArcSurface(-100, 10, 0, 100));
  uint32_t body = 0;
  int face = 0;
  ASSERT_EQ(STYBLD__trim_n_attach(d, static_cast<uint32_t>(surface.get()), &body, &face), 0);
  // The first wall's sheet carries the result; the second wall's is gone.
  EXPECT_EQ(body, static_cast<uint32_t>(sheets[0]));
  logical alive = true;
  EXPECT_EQ(VX_ENTITY_is(sheets[1], &alive), 0);
  EXPECT_FALSE(alive);
  EXPECT_EQ(BodyOf(face), static_cast<int>(body));
  EXPECT_EQ(FaceCount(static_cast<int>(body)), 3);
  EXPECT_NEAR(Amount(face), kArcArea * kMm * kMm, 1e-6 * kArcArea * kMm * kMm);
  // What stays of the walls is where the blend does not reach.
  EXPECT_NEAR(Amount(static_cast<int>(body)), kSheetArea * kMm * kMm, 1e-6 * kSheetArea * kMm * kMm);
  EXPECT_EQ(fixtures::check_body(static_cast<int>(body)), "");
}

TEST_F(TrimTest, TheBlockIsRoundedIntoOneSolid) {
  Block();
  STYBLD_data_s* d = BlockWalls();
  // The arc runs past the block's sides: its ends are cut by the side faces
  // (and the surface is extended a little first, as from version 2).
  surface.reset(ArcSurface(-100, 10, -1, 101));
  uint32_t body = 0;
  int face = 0;
  ASSERT_EQ(STYBLD__trim_n_attach(d, static_cast<uint32_t>(surface.get()), &body, &face), 0);
  EXPECT_EQ(body, static_cast<uint32_t>(block.kernel.body));
  EXPECT_EQ(FaceCount(static_cast<int>(body)), 7);
  EXPECT_NEAR(Amount(face), kArcArea * kMm * kMm, 1e-6 * kArcArea * kMm * kMm);
  EXPECT_NEAR(Amount(static_cast<int>(body)), kBlockVolume * std::pow(kMm, 3), 1e-6 * kBlockVolume * std::pow(kMm, 3));
  EXPECT_EQ(fixtures::check_body(static_cast<int>(body)), "");
}

// A blend the kernel refuses: reported by name, its entities logged, 1395146
// answered and nothing left behind.
struct Refusal {
  const char* name;
  double z_centre;     // of the arc
  bool reverse_first;  // the first wall's normal turned
  const char* printed;
};

class RefusalTest : public TrimTest, public testing::WithParamInterface<Refusal> {};

TEST_P(RefusalTest, NothingIsLeftAndTheFaultIsNamed) {
  const Refusal& c = GetParam();
  Block();
  STYBLD_data_s* d = BlockWalls();
  d->dialog->reverse_normal_1 = c.reverse_first;
  surface.reset(ArcSurface(-100, 10, -1, 101, c.z_centre));
  CMERR_log_error_bodies(0, nullptr);
  MACH__checking_level = 1;
  RDEBUG_set_flag("Styled Blend", 1);
  const std::string before = fixtures::dump_all();
  uint32_t body = 7;
  int face = 7;
  testing::internal::CaptureStdout();
  EXPECT_EQ(STYBLD__trim_n_attach(d, static_cast<uint32_t>(surface.get()), &body, &face), STYBLD_ERR_blend_failed);
  const std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_NE(printed.find(c.printed), std::string::npos) << printed;
  EXPECT_EQ(body, 0u);
  EXPECT_EQ(face, 0);
  EXPECT_EQ(fixtures::dump_all(), before);
}

INSTANTIATE_TEST_SUITE_P(Faults, RefusalTest,
                         testing::Values(Refusal{"no_contact", 200.0, false, "VX_fxf_fault_wall_c\n"},
                                         Refusal{"one_wall_reversed", 40.0, true, "VX_fxf_fault_inconsistent_c\n"}),
                         [](const testing::TestParamInfo<Refusal>& i) { return std::string(i.param.name); });

TEST_F(TrimTest, NoContactLogsTheWallFaces) {
  Block();
  STYBLD_data_s* d = BlockWalls();
  surface.reset(ArcSurface(-100, 10, -1, 101, 200.0));
  CMERR_log_error_bodies(0, nullptr);
  uint32_t body = 0;
  int face = 0;
  EXPECT_EQ(STYBLD__trim_n_attach(d, static_cast<uint32_t>(surface.get()), &body, &face), STYBLD_ERR_blend_failed);
  ASSERT_EQ(CMERR_ask_error_body_count(), 1);
  EXPECT_EQ(CMERR_ask_error_body(0), block.kernel.face("top"));
}

TEST_F(TrimTest, FaultNames) {
  MACH__checking_level = 1;
  RDEBUG_set_flag("Styled Blend", 1);
  const std::pair<int, const char*> table[] = {
      {17451, "VX_fxf_fault_no_fault_c\n"},   {17452, "VX_fxf_fault_sheet_c\n"},
      {17467, "VX_fxf_fault_face_face_c\n"},  {17468, "VX_fxf_fault_wall_clash_c\n"},
      {17469, "VX_fxf_fault_self_int_c\n"},   {17474, "VX_fxf_fault_bad_ribs_c\n"},
      {17450, "Unknown error code\n"},        {17475, "Unknown error code\n"},
  };
  for (const auto& [fault, text] : table) {
    testing::internal::CaptureStdout();
    STYBLD__report_blend_fault(fault);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), text) << fault;
  }
  // Nothing without the flag.
  RDEBUG_set_flag("Styled Blend", 0);
  testing::internal::CaptureStdout();
  STYBLD__report_blend_fault(17452);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(TrimTest, RefusedInputs) {
  STYBLD_data_s* d = SheetWalls();
  surface.reset(ArcSurface(-100, 10, 0, 100));
  const uint32_t s = static_cast<uint32_t>(surface.get());
  uint32_t body = 0;
  int face = 0;
  d->dialog->trim = 1;
  EXPECT_EQ(STYBLD__trim_n_attach(d, s, &body, &face), STYBLD_ERR_trim_not_supported);
  d->dialog->trim = 0;
  SetRefs(d->frec, 2, {});
  EXPECT_EQ(STYBLD__trim_n_attach(d, s, &body, &face), STYBLD_ERR_no_wall2);
  SetRefs(d->frec, 1, {});
  EXPECT_EQ(STYBLD__trim_n_attach(d, s, &body, &face), STYBLD_ERR_no_wall1);
}

TEST_F(TrimTest, EveryKernelCallFailingLeavesTheWallsAsTheyWere) {
  STYBLD_data_s* d = SheetWalls();
  surface.reset(ArcSurface(-100, 10, 0, 100));
  const uint32_t s = static_cast<uint32_t>(surface.get());
  uint32_t body = 0;
  int face = 0;
  const std::string before = fixtures::dump_all();
  int mark = 0;
  ASSERT_EQ(CMERR_set_undo_mark(&mark, "count"), 0);
  const long calls = fixtures::count_kernel_calls([&] { ASSERT_EQ(STYBLD__trim_n_attach(d, s, &body, &face), 0); });
  ASSERT_EQ(CMERR_undo_and_delete_mark(&mark, nullptr), 0);
  ASSERT_EQ(fixtures::dump_all(), before);
  int failures = 0, mark_k = 0;
  fixtures::fail_every_kernel_call(
      calls, fixtures::kInjectedKernelFailure, [&](long) { EXPECT_EQ(CMERR_set_undo_mark(&mark_k, "run"), 0); },
      [&] {
        body = 0;
        const int code = STYBLD__trim_n_attach(d, s, &body, &face);
        if (code == 0) {
          // A failure the step gets past: the blend is still right.
          EXPECT_NEAR(Amount(static_cast<int>(body)), kSheetArea * kMm * kMm, 1e-6 * kSheetArea * kMm * kMm);
          return;
        }
        ++failures;
        EXPECT_TRUE(code == STYBLD_ERR_blend_failed || code == STYBLD_ERR_no_wall1 || code == STYBLD_ERR_no_wall2)
            << code;
        EXPECT_EQ(body, 0u);
        EXPECT_EQ(fixtures::dump_all(), before) << "a failed run left something behind";
      },
      [&](long) {
        EXPECT_EQ(CMERR_undo_and_delete_mark(&mark_k, nullptr), 0);
        EXPECT_EQ(fixtures::dump_all(), before);
      });
  EXPECT_GT(failures, 0);
}

TEST_F(TrimTest, DebugDumpGoesToAPrivateFolder) {
  const std::filesystem::path base = std::filesystem::temp_directory_path() / ("stybld-test-" + std::to_string(getpid()));
  std::filesystem::remove_all(base);
  std::filesystem::create_directories(base);
  CFI_set_debug_directory(base.c_str());
  STYBLD_data_s* d = SheetWalls();
  MODL_set_debug_bopbys_frec(d->frec);
  surface.reset(ArcSurface(-100, 10, 0, 100));
  uint32_t body = 0;
  int face = 0;
  ASSERT_EQ(STYBLD__trim_n_attach(d, static_cast<uint32_t>(surface.get()), &body, &face), 0);
  std::vector<std::filesystem::path> folders;
  for (const auto& e : std::filesystem::directory_iterator(base)) folders.push_back(e.path());
  ASSERT_EQ(folders.size(), 1u);
  EXPECT_EQ(folders[0].filename().string().rfind("stybld-", 0), 0u) << folders[0];
  struct stat st {};
  ASSERT_EQ(stat(folders[0].c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  for (const char* name : {"stybld_body1.x_t", "stybld_body2.x_t", "stybld_sheet.x_t", "stybld_trim.lsp"})
    EXPECT_TRUE(std::filesystem::exists(folders[0] / name)) << name;
  std::ifstream script(folders[0] / "stybld_trim.lsp");
  std::stringstream text;
  text << script.rdbuf();
  char expected[96];
  std::snprintf(expected, sizeof expected, "nil nil 'trim-to-walls 'walls-attach %.8f blend-surface)",
                d->dialog->distance_tol * kMm);
  EXPECT_NE(text.str().find(expected), std::string::npos) << text.str();
  // Nothing lands in the debug directory itself, and the directory in force
  // is the test's again.
  EXPECT_FALSE(std::filesystem::exists(base / "stybld_trim.lsp"));
  Vorn::PoolArray<char> now(CFI_ask_debug_directory());
  EXPECT_EQ(std::string(now.get()), base.string());
  // A second dump makes a folder of its own.
  std::filesystem::remove_all(base);
  CFI_set_debug_directory(nullptr);
}


// ---- trimming walls and adjacent blends along curves ---------------------------

int OnlyFace(int body) {
  int n = 0;
  Vorn::KernelArray<int> faces;
  EXPECT_EQ(VX_BODY_ask_faces(body, &n, faces.out()), 0);
  return n > 0 ? faces.get()[0] : 0;
}

struct Cut {
  const char* name;
  double transition;
  int edge_at_start;
  double kept;  // the share of the adjacent blend that stays
  bool whole;   // the body comes back as it was
};

class AdjacentCutTest : public TrimTest, public testing::WithParamInterface<Cut> {};

TEST_P(AdjacentCutTest, CutAtTheTransitionKeepingTheFarPart) {
  const Cut& c = GetParam();
  STYBLD_data_s* d = Data();
  const double corners[4][3] = {{0, 5, 40}, {50, 5, 40}, {0, 0, 35}, {50, 0, 35}};
  sheets.push_back(BilinearSheet(corners));
  const int adjacent = sheets.back();
  const double area = Amount(adjacent);
  d->start_adjacent.blend_body = static_cast<uint32_t>(adjacent);
  d->start_adjacent.blend_face = static_cast<uint32_t>(OnlyFace(adjacent));
  d->start_adjacent.transition = c.transition;
  d->start_adjacent.edge_at_start = c.edge_at_start;
  int bodies[2] = {-1, -1};
  ASSERT_EQ(STYBLD_trim_adj_blends(d, true, bodies), 0);
  EXPECT_EQ(bodies[1], 0);
  ASSERT_NE(bodies[0], 0);
  sheets.push_back(bodies[0]);
  EXPECT_NE(bodies[0], adjacent);  // a copy was trimmed
  EXPECT_NEAR(Amount(adjacent), area, 1e-9 * area);
  EXPECT_NEAR(Amount(bodies[0]), c.kept * area, 1e-6 * area);
  VX_BOX_s box{};
  ASSERT_EQ(VX_TOPOL_find_box(bodies[0], &box), 0);
  if (!c.whole) {
    // The cut at the transition (at most 99 %) of the way from the common
    // edge, which lies at x = 0 when at the start, else at x = 50.
    const double t = std::min(c.transition, 0.99);
    if (c.edge_at_start) {
      EXPECT_NEAR(box.coord[0], 50 * t * kMm, 1e-6);
      EXPECT_NEAR(box.coord[3], 50 * kMm, 1e-6);
    } else {
      EXPECT_NEAR(box.coord[0], 0.0, 1e-6);
      EXPECT_NEAR(box.coord[3], 50 * (1 - t) * kMm, 1e-6);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Table, AdjacentCutTest,
                         testing::Values(Cut{"quarter_from_start", 0.25, 1, 0.75, false},
                                         Cut{"quarter_from_end", 0.25, 0, 0.75, false},
                                         Cut{"beyond_the_end_is_99_percent", 1.5, 1, 0.01, false},
                                         Cut{"zero_leaves_it_whole", 0.0, 1, 1.0, true},
                                         Cut{"negative_leaves_it_whole", -1.0, 0, 1.0, true}),
                         [](const testing::TestParamInfo<Cut>& i) { return std::string(i.param.name); });

TEST_F(TrimTest, WallsAreTrimmedAlongTheirTangentHoldingCurves) {
  STYBLD_data_s* d = SheetWalls();
  std::map<std::string, tag_t> entities[2];
  for (int w = 0; w < 2; ++w) {
    fixtures::KernelBody kb;
    kb.body = sheets[w];
    kb.faces["wall"] = OnlyFace(sheets[w]);
    entities[w] = fixtures::face_entities(kb);
  }
  d->num_wall1_faces = d->num_wall2_faces = 1;
  d->wall1_faces = static_cast<uint32_t*>(SM_calloc(1, sizeof(uint32_t)));
  d->wall2_faces = static_cast<uint32_t*>(SM_calloc(1, sizeof(uint32_t)));
  d->wall1_faces[0] = entities[0]["wall"];
  d->wall2_faces[0] = entities[1]["wall"];
  // A round of radius 5 tangent to both walls, from the top (u 0) to the
  // front (u 1), and the lines where it touches them.
  surface.reset(ArcSurface(90, 180, 0, 100, 35.0, 5.0));
  d->surfaces[0] = ev43kv(surface.get());
  const double a[3] = {0, 5, 40}, b[3] = {100, 5, 40}, c[3] = {0, 0, 35}, e[3] = {100, 0, 35};
  d->tangent_crv1 = EVC_create_line(a, b);
  d->tangent_crv2 = EVC_create_line(c, e);
  int* bodies[2] = {nullptr, nullptr};
  int counts[2] = {0, 0};
  ASSERT_EQ(STYBLD_trim(d, true, bodies, counts), 0);
  ASSERT_EQ(counts[0], 1);
  ASSERT_EQ(counts[1], 1);
  Vorn::PoolArray<int> first(bodies[0]), second(bodies[1]);
  sheets.push_back(first.get()[0]);
  sheets.push_back(second.get()[0]);
  EXPECT_NEAR(Amount(first.get()[0]), 100 * 55 * kMm * kMm, 1e-6 * 5500 * kMm * kMm);
  EXPECT_NEAR(Amount(second.get()[0]), 100 * 35 * kMm * kMm, 1e-6 * 3500 * kMm * kMm);
  // The walls themselves are as they were.
  EXPECT_NEAR(Amount(sheets[0]), 6000 * kMm * kMm, 1e-6);
  EXPECT_NEAR(Amount(sheets[1]), 4000 * kMm * kMm, 1e-6);
  // Without a tangent-holding curve nothing is trimmed and nothing returned.
  evcrvf(d->tangent_crv2);
  d->tangent_crv2 = nullptr;
  EXPECT_EQ(STYBLD_trim(d, true, bodies, counts), STYBLD_ERR_walls_not_trimmed);
  EXPECT_EQ(bodies[0], nullptr);
  EXPECT_EQ(counts[0], 0);
}

TEST_F(TrimTest, WallsOfOneBodyAreNotTrimmedAndADatumPlaneHasNoBodies) {
  Block();
  STYBLD_data_s* d = Data();
  const std::map<std::string, tag_t> faces = fixtures::face_entities(block.kernel);
  d->num_wall1_faces = d->num_wall2_faces = 1;
  d->wall1_faces = static_cast<uint32_t*>(SM_calloc(1, sizeof(uint32_t)));
  d->wall2_faces = static_cast<uint32_t*>(SM_calloc(1, sizeof(uint32_t)));
  d->wall1_faces[0] = faces.at("top");
  d->wall2_faces[0] = faces.at("front");
  int* bodies[2] = {nullptr, nullptr};
  int counts[2] = {0, 0};
  EXPECT_EQ(STYBLD_trim(d, true, bodies, counts), STYBLD_ERR_walls_not_trimmed);
  int* found = nullptr;
  int n = 0;
  STYBLD_distinct_wall_sheet_body(d, 2, &found, &n);
  EXPECT_EQ(n, 1);
  SM_free(found);
  d->wall2_is_datum_plane = 1;
  STYBLD_distinct_wall_sheet_body(d, 2, &found, &n);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(found, nullptr);
}

TEST_F(TrimTest, WallSheetsAreSewnFromTheirFaces) {
  Block();
  Vorn::FEATURE_RECORD* r = Record(Vorn::STYBLD_feature_parmsClassId);
  SetFaces(r, 1, {"top", "back"});
  STYBLD_data_s* d = Data();
  d->frec = r;
  EXPECT_EQ(STYBLD__make_wall_sheets(d), STYBLD_ERR_no_wall2);
  ASSERT_NE(d->wall1_sheet, 0u);
  EXPECT_EQ(FaceCount(static_cast<int>(d->wall1_sheet)), 2);
  EXPECT_NEAR(Amount(static_cast<int>(d->wall1_sheet)), (6000 + 4000) * kMm * kMm, 1e-6);
  SetFaces(r, 2, {"front"});
  for (int version : {59, 64, 90}) {
    d->algorithm_version = version;
    ASSERT_EQ(STYBLD__make_wall_sheets(d), 0) << version;
    EXPECT_EQ(FaceCount(static_cast<int>(d->wall2_sheet)), 1);
  }
  // Saving the pristine walls changes nothing while the walls' body has no
  // body reference; with one made by a root record, the body is kept once.
  const std::string before = fixtures::dump_all();
  STYBLD__save_pristine_walls(d);
  EXPECT_EQ(fixtures::dump_all(), before);
  Vorn::FEATURE_RECORD* root = nullptr;
  ASSERT_EQ(FREC_create_frec(part, &root), 0);
  records.push_back(root);
  ASSERT_EQ(CM_include_frec(root, false), 0);
  Vorn::BREF* bref = BREF_create_bref();
  BREF_add_frec_to_bref(bref, root);
  BREF_set_kvtag_of_bref(bref, block.kernel.body);
  STYBLD__save_pristine_walls(d);
  const int kept = BREF_ask_pristine_body(bref);
  EXPECT_NE(kept, 0);
  STYBLD__save_pristine_walls(d);
  EXPECT_EQ(BREF_ask_pristine_body(bref), kept) << "a second save keeps the first snapshot";
  // A wall face that is no kernel face: 1395099, and no sheet.
  const std::map<std::string, tag_t> faces = fixtures::face_entities(block.kernel);
  d->num_wall1_faces = 1;
  d->wall1_faces = static_cast<uint32_t*>(SM_calloc(1, sizeof(uint32_t)));
  d->wall1_faces[0] = faces.at("top") + 1000000;
  EXPECT_EQ(STYBLD__make_sewed_sheet(d, 1, false), STYBLD_ERR_wall1_not_sewn);
  EXPECT_EQ(d->wall1_sheet, 0u);
}

TEST(PrivateFiles, OnlyInsidePrivateFolders) {
  const std::filesystem::path base = std::filesystem::temp_directory_path() / ("cfi-test-" + std::to_string(getpid()));
  std::filesystem::remove_all(base);
  std::filesystem::create_directories(base);
  std::filesystem::permissions(base, std::filesystem::perms::all);  // open to everyone
  CFI_set_debug_directory(base.c_str());
  int channel = 0;
  EXPECT_EQ(CFI_open_file((base / "open.txt").c_str(), 3, 79, 2, &channel), 1);
  EXPECT_EQ(channel, 0);
  Vorn::PoolArray<char> folder(CFI_create_private_directory("p-"));
  ASSERT_TRUE(folder);
  const std::filesystem::path file = std::filesystem::path(folder.get()) / "a.txt";
  // Never through a link planted in its place.
  std::filesystem::create_symlink(base / "elsewhere.txt", std::filesystem::path(folder.get()) / "link.txt");
  EXPECT_EQ(CFI_open_file((std::filesystem::path(folder.get()) / "link.txt").c_str(), 3, 79, 2, &channel), 1);
  EXPECT_FALSE(std::filesystem::exists(base / "elsewhere.txt"));
  ASSERT_EQ(CFI_open_file(file.c_str(), 3, 79, 2, &channel), 0);
  EXPECT_EQ(CFI_write_line(channel, "one"), 0);
  EXPECT_EQ(CFI_write_line(channel, "two"), 0);
  EXPECT_EQ(CFI_close_file(&channel, 0), 0);
  EXPECT_EQ(channel, 0);
  EXPECT_EQ(CFI_write_line(channel, "three"), 1);
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "one\ntwo\n");
  EXPECT_EQ(CFI_create_private_directory("a/b"), nullptr);
  CFI_set_debug_directory(nullptr);
  std::filesystem::remove_all(base);
}

// ---- the features a trimming blend modifies ------------------------------------

std::vector<Vorn::FEATURE_RECORD*> Modified(Vorn::FEATURE_RECORD* frec) {
  int n = 0;
  Vorn::PoolArray<Vorn::FEATURE_RECORD*> list;
  EXPECT_EQ(FREC_ask_modified_frecs(frec, &n, list.out()), 0);
  return std::vector<Vorn::FEATURE_RECORD*>(list.get(), list.get() + n);
}

// Trimming the walls in place records that the blend modifies the features
// of both walls; an update of mode 1 drops what it no longer modifies, and
// an undo takes the trim and the records back. Deleting a wall's feature
// or the blend ends the relation.
TEST_F(TrimTest, TrimmedWallsRecordTheirFeaturesAsModified) {
  STYBLD_data_s* d = SheetWalls();
  Vorn::FEATURE_RECORD* walls[2] = {BodyFeature(sheets[0]), BodyFeature(sheets[1])};
  Vorn::FEATURE_RECORD* other = Record(Vorn::STYBLD_feature_parmsClassId);
  RoundOnSheetWalls(d);
  ASSERT_EQ(FREC_add_modifying_frec(d->frec, other), 0);

  int error = 0;
  const UNDO_WB_mark_t mark = UNDO_WB_set_mark(0, "trim walls", &error);
  ASSERT_EQ(error, 0);
  d->update_mode = 0;  // records are only added
  ASSERT_EQ(STYBLD__trim_walls_of_feature(d), 0);
  EXPECT_EQ(Modified(d->frec), (std::vector<Vorn::FEATURE_RECORD*>{other, walls[0], walls[1]}));
  EXPECT_NEAR(Amount(sheets[0]), 100 * 55 * kMm * kMm, 1e-6 * 5500 * kMm * kMm) << "trimmed in place";
  EXPECT_NEAR(Amount(sheets[1]), 100 * 35 * kMm * kMm, 1e-6 * 3500 * kMm * kMm);
  ASSERT_EQ(UNDO_WB_undo_to_mark(mark, "trim walls"), 0);
  ASSERT_EQ(UNDO_WB_delete_mark(mark, "trim walls"), 0);
  EXPECT_EQ(Modified(d->frec), std::vector<Vorn::FEATURE_RECORD*>{other});
  EXPECT_NEAR(Amount(sheets[0]), 6000 * kMm * kMm, 1e-6);

  d->update_mode = 1;  // reconciled: what the walls do not give goes
  ASSERT_EQ(STYBLD__trim_walls_of_feature(d), 0);
  EXPECT_EQ(Modified(d->frec), (std::vector<Vorn::FEATURE_RECORD*>{walls[0], walls[1]}));
  records.erase(std::find(records.begin(), records.end(), walls[0]));
  ASSERT_EQ(CM_delete_frec(walls[0]), 0);
  EXPECT_EQ(Modified(d->frec), (std::vector<Vorn::FEATURE_RECORD*>{walls[1]}));
  ASSERT_EQ(STYBLD_delete_feature_parms(d->frec), 0);
  EXPECT_TRUE(Modified(d->frec).empty());

  // Without a feature record nothing is trimmed.
  d->frec = nullptr;
  EXPECT_EQ(STYBLD__trim_walls_of_feature(d), STYBLD_ERR_walls_not_trimmed);
}

// Every kernel call of the wall trim failing in turn: a failure rolled back
// to the caller's mark leaves records and walls as they were; a run that
// goes through has trimmed both walls.
TEST_F(TrimTest, EveryKernelCallOfTheWallTrimMayFail) {
  STYBLD_data_s* d = SheetWalls();
  Vorn::FEATURE_RECORD* walls[2] = {BodyFeature(sheets[0]), BodyFeature(sheets[1])};
  RoundOnSheetWalls(d);
  d->update_mode = 1;
  UNDO_WB_mark_t mark = 0;
  int code = 0;
  auto set_mark = [&](long) {
    int error = 0;
    mark = UNDO_WB_set_mark(0, "trim walls", &error);
    EXPECT_EQ(error, 0);
  };
  auto trim = [&] { code = STYBLD__trim_walls_of_feature(d); };
  auto check_and_undo = [&](long) {
    if (code == 0) {
      EXPECT_EQ(Modified(d->frec), (std::vector<Vorn::FEATURE_RECORD*>{walls[0], walls[1]}));
      EXPECT_NEAR(Amount(sheets[1]), 100 * 35 * kMm * kMm, 1e-6 * 3500 * kMm * kMm);
    } else {
      EXPECT_EQ(code, STYBLD_ERR_walls_not_trimmed);
    }
    ASSERT_EQ(UNDO_WB_undo_to_mark(mark, "trim walls"), 0);
    ASSERT_EQ(UNDO_WB_delete_mark(mark, "trim walls"), 0);
    EXPECT_TRUE(Modified(d->frec).empty());
    EXPECT_NEAR(Amount(sheets[0]), 6000 * kMm * kMm, 1e-6);
  };
  set_mark(0);
  const long calls = fixtures::count_kernel_calls(trim);
  check_and_undo(0);
  ASSERT_GT(calls, 0);
  fixtures::fail_every_kernel_call(calls, fixtures::kInjectedKernelFailure, set_mark, trim, check_and_undo);
}

// A blend beside another trims it at the transition and records that it
// modifies the other's feature, found through the other's face.
TEST_F(TrimTest, TrimmedAdjacentBlendRecordsItsFeatureAsModified) {
  STYBLD_data_s* d = Data();
  d->frec = Record(Vorn::STYBLD_feature_parmsClassId);
  d->update_mode = 1;
  EXPECT_EQ(STYBLD__trim_adj_blends_of_feature(d), 0) << "no adjacent blend: nothing to do";
  EXPECT_TRUE(Modified(d->frec).empty());
  const double corners[4][3] = {{0, 5, 40}, {50, 5, 40}, {0, 0, 35}, {50, 0, 35}};
  sheets.push_back(BilinearSheet(corners));
  const int adjacent = sheets.back();
  Vorn::FEATURE_RECORD* first = BodyFeature(adjacent);
  const double area = Amount(adjacent);
  d->start_adjacent.blend_body = static_cast<uint32_t>(adjacent);
  d->start_adjacent.blend_face = static_cast<uint32_t>(OnlyFace(adjacent));
  d->start_adjacent.transition = 0.25;
  d->start_adjacent.edge_at_start = 1;
  ASSERT_EQ(STYBLD__trim_adj_blends_of_feature(d), 0);
  EXPECT_EQ(Modified(d->frec), std::vector<Vorn::FEATURE_RECORD*>{first});
  EXPECT_NEAR(Amount(adjacent), 0.75 * area, 1e-6 * area) << "trimmed in place";
  Vorn::FEATURE_RECORD* frec = d->frec;
  d->frec = nullptr;
  EXPECT_EQ(STYBLD__trim_adj_blends_of_feature(d), 1) << "an adjacent blend without a feature record";
  d->frec = frec;
}

}  // namespace stybld_trim_test
