// Styled blend geometry on the block: a blend between its top and front
// faces by law tubes of radius 5 about their common edge, its center curve,
// tangent-holding curves, surface, deviation check and depth curve, the
// update into a sheet and into the block, errors by table, and every kernel
// call of an update failing in turn.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <map>
#include <vector>
#include <string>
#include <unistd.h>

#include "featurebase/fmi.h"
#include "docshape/section.h"
#include "document/es.h"
#include "document/rm.h"
#include "document/update.h"
#include "featurebase/cmcp.h"
#include "featurebase/datum_services.h"
#include "featurebase/face_labels.h"
#include "fixtures/kernel_faults.h"
#include "fixtures/part_file_bytes.h"
#include "fixtures/second_process.h"
#include "foundry/check.h"
#include "foundry/containers.h"
#include "foundry/file.h"
#include "foundry/holders.h"
#include "foundry/services.h"
#include "ledger/ki.h"
#include "numerics/scale.h"
#include "foundry/memory.h"
#include "reckon/bcurve.h"
#include "reckon/bcurve_ops.h"
#include "reckon/bsurface_ops.h"
#include "reckon/curve.h"
#include "reckon/surface.h"
#include "stybld_fixture.h"
#include "laws/modl_law_rd_ini.h"
#include "surfaces/styled/blend/stybld_laws.h"
#include "surfaces/styled/blend/stybld_method.h"
#include "surfaces/styled/blend/stybld_parms_io.h"
#include "surfaces/styled/blend/stybld_surface.h"
#include "surfaces/styled/blend/stybld_trim.h"
#include "vorn/STYBLD_crv_opt_parms.h"
#include "vorn/STYBLD_law_opt_parms.h"
#include "vxengine/vx.h"
#include "vxengine/vx_attrib.h"
#include "vxengine/vx_owners.h"
#include "ledger/undo.h"

namespace stybld_surface_test {

using stybld_test::BlendPart;

constexpr double kRadius = 5.0;

void At(const OZ_CURVE_struct_s* c, double share, double p[3]) {
  double lim[2], v[3];
  ASSERT_EQ(evcrvp(c, lim), 0);
  ASSERT_EQ(evcrve(c, 0, lim[0] + share * (lim[1] - lim[0]), v), 0);
  for (int i = 0; i < 3; ++i) p[i] = v[i];
}

class SurfaceTest : public BlendPart {
 protected:
  void TearDown() override {
    DropUpdateGeometry();
    BlendPart::TearDown();
  }

  STYBLD_data_s* Filled(int trim, const char* radius = "5") { return LawTubeBlend(trim, radius); }

  // The same written into new parameters.
  Vorn::FEATURE_RECORD* LawBlend(int trim) {
    STYBLD_data_s* d = Filled(trim);
    Vorn::FEATURE_RECORD* r = Record(Vorn::STYBLD_law_opt_parmsClassId);
    d->frec = r;
    EXPECT_EQ(STYBLD_populate_parms(d), 0);
    return r;
  }

  // The block rounded by a trim-and-attach blend of new parameters, under
  // an undo mark (answered, for the test to undo).
  UNDO_WB_mark_t RoundUnderMark(STYBLD_data_s* d) {
    d->frec = LawBlend(0);
    int error = 0;
    const UNDO_WB_mark_t mark = UNDO_WB_set_mark(0, "round", &error);
    EXPECT_EQ(error, 0);
    int body = 0;
    EXPECT_EQ(STYBLD__update_body(d, &body), 0);
    return mark;
  }

  // A working record read from the parameters with its wall sheets.
  STYBLD_data_s* Read(Vorn::FEATURE_RECORD* r) {
    STYBLD_data_s* d = Data();
    d->frec = r;
    EXPECT_EQ(STYBLD_read_parms(r, d), 0);
    EXPECT_EQ(STYBLD__make_wall_sheets(d), 0);
    STYBLD_init_face_normal_point(d);
    return d;
  }

  // The face entity of a one-face sheet, the sheet deleted with the test.
  uint32_t SheetFace(int sheet) {
    bodies.push_back(sheet);
    fixtures::KernelBody kb;
    kb.body = sheet;
    int n = 0;
    Vorn::KernelArray<int> f;
    EXPECT_EQ(VX_BODY_ask_faces(sheet, &n, f.out()), 0);
    if (n < 1) return 0;
    kb.faces["sheet"] = f.get()[0];
    return fixtures::face_entities(kb).at("sheet");
  }

  // The geometry steps of an update up to the blend surface.
  void BuildSurface(STYBLD_data_s* d) {
    ASSERT_EQ(STYBLD__create_center_curve(d), 0);
    ASSERT_EQ(STYBLD__extend_center_curve(d), 0);
    ASSERT_EQ(STYBLD__create_tube(d, 1), 0);
    ASSERT_EQ(STYBLD__create_tube(d, 2), 0);
    ASSERT_EQ(STYBLD__create_tangent_crv(d, 1), 0);
    ASSERT_EQ(STYBLD__create_tangent_crv(d, 2), 0);
    ASSERT_EQ(STYBLD__create_bsurf(d), 0);
  }

};

// The walls meet along the top front edge; the tubes of radius 5 about it
// cut the top at y 5 and the front at z 35, and the blend surface runs
// between those lines within the walls' tolerance (no deviation warning).
TEST_F(SurfaceTest, LawTubesOfRadiusFiveHoldTheBlendOnBothWalls) {
  STYBLD_data_s* d = Read(LawBlend(1));
  BuildSurface(d);
  ASSERT_NE(d->center_crv, nullptr);
  for (double share : {0.0, 0.5, 1.0}) {
    double c[3], t1[3], t2[3];
    At(d->center_crv, share, c);
    EXPECT_NEAR(c[1], 0.0, 1e-6);
    EXPECT_NEAR(c[2], 40.0, 1e-6);
    At(d->tangent_crv1, share, t1);
    EXPECT_NEAR(t1[1], kRadius, 1e-3) << share;
    EXPECT_NEAR(t1[2], 40.0, 1e-3) << share;
    At(d->tangent_crv2, share, t2);
    EXPECT_NEAR(t2[1], 0.0, 1e-3) << share;
    EXPECT_NEAR(t2[2], 40.0 - kRadius, 1e-3) << share;
  }
  double a[3], b[3];
  At(d->tangent_crv1, 0.0, a);
  At(d->tangent_crv1, 1.0, b);
  EXPECT_NEAR(std::fabs(b[0] - a[0]), 100.0, 1e-3) << "along the whole edge";
  EXPECT_EQ(d->num_tangent_crvs[0], 1);
  ASSERT_NE(d->surfaces[0], nullptr);
  // The sections run along u, from wall 1's contact line to wall 2's; the
  // edge along v.
  {
    const BSURF_DATA* bs = static_cast<const BSURF_DATA*>(d->surfaces[0]->data);
    const double u[2] = {bs->knots_u[bs->order_u - 1], bs->knots_u[bs->num_poles_u]};
    const double v[2] = {bs->knots_v[bs->order_v - 1], bs->knots_v[bs->num_poles_v]};
    double p[2][2][3];
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 2; ++j) ASSERT_EQ(ev4300(bs, u[i], v[j], 0, p[i][j]), 0);
    for (int j = 0; j < 2; ++j) {
      EXPECT_NEAR(p[0][j][1], kRadius, 1e-3);
      EXPECT_NEAR(p[0][j][2], 40.0, 1e-3);
      EXPECT_NEAR(p[1][j][1], 0.0, 1e-3);
      EXPECT_NEAR(p[1][j][2], 40.0 - kRadius, 1e-3);
    }
    EXPECT_NEAR(std::fabs(p[0][1][0] - p[0][0][0]), 100.0, 1e-3);
  }
  EXPECT_EQ(STYBLD_blend_face_check_deviations(d, 20), 0);

  // The depth curve runs along the blend between the walls and the chord.
  OZ_CURVE_struct_s* depth = nullptr;
  ASSERT_EQ(STYBLD_make_depth_curve(d, &depth, nullptr), 0);
  Vorn::CurveRecord held(depth);
  double m[3];
  At(depth, 0.5, m);
  EXPECT_GT(m[1], 0.0);
  EXPECT_LT(m[1], kRadius);
  EXPECT_GT(m[2], 40.0 - kRadius);
  EXPECT_LT(m[2], 40.0);
  // The chord runs on z - y = 35, the edge (0, 40) on z - y = 40; by the
  // section's symmetry the deepest point lies on y + z = 40.
  EXPECT_GT(m[2] - m[1] - 35.0, 0.1) << "beyond the chord from (5, 40) to (0, 35), towards the edge";
  EXPECT_NEAR(m[1] + m[2], 40.0, 1e-6) << "on the section's line of symmetry";
}

// Checked against a wall through the same contact line but tilted by 30
// degrees, the blend leaves it at an angle: an angle deviation.
TEST_F(SurfaceTest, ABlendAtAnAngleToItsWallIsAWarning) {
  STYBLD_data_s* d = Read(LawBlend(1));
  BuildSurface(d);
  const double c = 20.0 * std::cos(3.14159265358979323846 / 6.0), s = 20.0 * std::sin(3.14159265358979323846 / 6.0);
  const double corners[4][3] = {{-1, kRadius, 40}, {-1, kRadius + c, 40 + s}, {101, kRadius, 40}, {101, kRadius + c, 40 + s}};
  const uint32_t top = d->wall1_faces[0];
  d->wall1_faces[0] = SheetFace(stybld_test::BilinearSheet(corners));
  EXPECT_EQ(STYBLD_blend_face_check_deviations(d, 20), STYBLD_WARN_angle);
  d->dialog->continuity[0] = 0;
  EXPECT_EQ(STYBLD_blend_face_check_deviations(d, 20), 0) << "position continuity asks no angle";
  d->wall1_faces[0] = top;
}

// A blend built curvature-continuous to its walls meets the flat top with
// no deviation. Checked against a cylinder of radius 20 touching the top
// along the same contact line (same position and tangent plane, curvature
// 1/20 across it) it is a curvature deviation, and none when the wall asks
// only for the tangent plane or position.
TEST_F(SurfaceTest, ACurvatureBreakAtAWallIsAWarning) {
  STYBLD_data_s* d = Read(LawBlend(1));
  d->dialog->continuity[0] = d->dialog->continuity[1] = 2;
  BuildSurface(d);
  EXPECT_EQ(STYBLD_blend_face_check_deviations(d, 20), 0) << "curvature-continuous to both flat walls";

  constexpr double kCylinder = 20.0;
  VX_CYL_sf_s sf{{{-1e-3, kRadius * 1e-3, (40.0 - kCylinder) * 1e-3}, {1, 0, 0}, {0, 0, 1}}, kCylinder * 1e-3};
  Vorn::ScratchEntity cylinder;
  ASSERT_EQ(VX_CYL_create(&sf, cylinder.out()), 0);
  int sheet = 0;
  ASSERT_EQ(VX_SURF_make_sheet_body(cylinder.get(), VX_UVBOX_s{{-0.5, 0.0, 0.5, 0.102}}, &sheet), 0);
  const uint32_t top = d->wall1_faces[0];
  d->wall1_faces[0] = SheetFace(sheet);
  EXPECT_EQ(STYBLD_blend_face_check_deviations(d, 20), STYBLD_WARN_curvature);
  d->dialog->continuity[0] = 1;
  EXPECT_EQ(STYBLD_blend_face_check_deviations(d, 20), 0) << "the tangent plane holds";
  d->dialog->continuity[0] = 0;
  EXPECT_EQ(STYBLD_blend_face_check_deviations(d, 20), 0) << "position continuity asks neither";
  d->wall1_faces[0] = top;
}

// A whole update: a sheet body of the blend (trim option 1), and the blend
// trimmed and attached into the block (trim option 0).
TEST_F(SurfaceTest, UpdateDeliversASheet) {
  {
    // A run-time law of another record (a neighbour's) outlives the update.
    STYBLD_data_s* other = Filled(1);
    int neighbour = 0;
    ASSERT_EQ(STYBLD__tube_radius_law(other, 1, &neighbour), 0);
    auto live_laws = [] {
      int live = 0;
      for (int id = 1; id <= MODL_law_ask_id_count(); ++id) live += MODL_law_id_type(id) > 0 ? 1 : 0;
      return live;
    };
    const int live = live_laws();
    STYBLD_data_s* d = Data();
    d->frec = LawBlend(1);
    d->in_update = 1;
    int body = 0;
    ASSERT_EQ(STYBLD__update_body(d, &body), 0);
    EXPECT_EQ(live_laws(), live) << "the update frees its own laws only";
    EXPECT_GT(MODL_law_id_type(neighbour), 0);
    MODL_law_id_free(neighbour);
    ASSERT_NE(body, 0);
    bodies.push_back(body);
    EXPECT_NE(body, block.kernel.body);
    EXPECT_EQ(d->wall1_sheet, 0u) << "the wall sheets are gone";
    EXPECT_NE(d->center_copy, 0u) << "the center curve is stored";
    EXPECT_EQ(static_cast<Vorn::STYBLD_law_opt_parms*>(FREC_ask_parms(d->frec))->center_copy, d->center_copy);
    int n = 0;
    Vorn::KernelArray<int> f;
    ASSERT_EQ(VX_BODY_ask_faces(body, &n, f.out()), 0);
    EXPECT_EQ(n, 1);
  }
}

// The round's face is the one member of the feature's tag, which an undo
// takes back with the round.
TEST_F(SurfaceTest, UpdateRoundsTheBlock) {
  {
    STYBLD_data_s* d = Data();
    const UNDO_WB_mark_t mark = RoundUnderMark(d);
    int n = 0;
    Vorn::KernelArray<int> f;
    ASSERT_EQ(VX_BODY_ask_faces(block.kernel.body, &n, f.out()), 0);
    EXPECT_EQ(n, 7) << "the block with its round";
    EXPECT_EQ(fixtures::check_body(block.kernel.body), "");
    const int group = FREC_ask_feature_tag(d->frec);
    ASSERT_NE(group, 0);
    int m = 0;
    Vorn::KernelArray<int> members;
    ASSERT_EQ(VX_GROUP_ask_entities(group, &m, members.out()), 0);
    ASSERT_EQ(m, 1);
    const int round = members.get()[0];
    FREF_face_label_s_t label{};
    ASSERT_EQ(FREF_ask_face_label_of_face(round, &label), 0);
    EXPECT_EQ(label.frec, d->frec);
    EXPECT_EQ(label.label, 1);
    tag_t entity = 0;
    ASSERT_EQ(ES_create_solid_entity(part, static_cast<tag_t>(round), RM_solid_face, &entity), 0);
    EXPECT_EQ(STYBLD__ask_blend_face_eid_from_frec(d->frec), entity);
    EXPECT_EQ(STYBLD__ask_blend_face_eid_from_frec(nullptr), 0u);
    ASSERT_EQ(UNDO_WB_undo_to_mark(mark, "round"), 0);
    ASSERT_EQ(UNDO_WB_delete_mark(mark, "round"), 0);
    EXPECT_EQ(FREC_ask_feature_tag(d->frec), 0);
    ASSERT_EQ(VX_BODY_ask_faces(block.kernel.body, &n, f.out()), 0);
    EXPECT_EQ(n, 6);
  }
}

// The part saved with the round and read back in a fresh process: the
// record's feature tag holds the round's face, and nothing else.
TEST_F(SurfaceTest, RoundsFeatureTagIsSavedWithThePart) {
  STYBLD_data_s* d = Data();
  const UNDO_WB_mark_t mark = RoundUnderMark(d);
  ASSERT_NE(FREC_ask_feature_tag(d->frec), 0);
  const std::string path = fixtures::temp_part_path("stybld_tag");
  OM_file_t* file = OM_ask_file_of_object(TAG_ask_pointer_of_tag(part));
  ASSERT_EQ(OM_write_file(file, path.c_str()), 0);
  EXPECT_EQ(fixtures::run_tests_in_second_process("StyledBlendTagReadBack.*", "STYBLD_TAG_PART", path, false), 0);
  std::remove(path.c_str());
  ASSERT_EQ(UNDO_WB_undo_to_mark(mark, "round"), 0);
  ASSERT_EQ(UNDO_WB_delete_mark(mark, "round"), 0);
}

TEST(StyledBlendTagReadBack, FeatureTagHoldsTheRoundsFace) {
  const char* path = std::getenv("STYBLD_TAG_PART");
  if (!path) GTEST_SKIP() << "run by SurfaceTest.RoundsFeatureTagIsSavedWithThePart";
  STYBLD_init_method();
  fixtures::SavedFeature saved = fixtures::read_saved_feature(path, Vorn::STYBLD_law_opt_parmsClassId);
  ASSERT_NE(saved.feature, nullptr);
  const int group = FREC_ask_feature_tag(saved.feature);
  ASSERT_NE(group, 0) << "the tag came back under the record's new tag";
  int n = 0;
  Vorn::KernelArray<int> tags;
  ASSERT_EQ(VX_GROUP_find_by_key(static_cast<int>(saved.feature->GetTag()), &n, tags.out()), 0);
  EXPECT_EQ(n, 1) << "one feature tag";
  Vorn::KernelArray<int> members;
  ASSERT_EQ(VX_GROUP_ask_entities(group, &n, members.out()), 0);
  ASSERT_EQ(n, 1);
  const int round = members.get()[0];
  int body = 0, faces = 0, surface = 0, cls = 0;
  ASSERT_EQ(VX_FACE_ask_body(round, &body), 0);
  Vorn::KernelArray<int> f;
  ASSERT_EQ(VX_BODY_ask_faces(body, &faces, f.out()), 0);
  EXPECT_EQ(faces, 7) << "the block with its round";
  ASSERT_EQ(VX_FACE_ask_surf(round, &surface), 0);
  ASSERT_EQ(VX_ENTITY_ask_class(surface, &cls), 0);
  EXPECT_EQ(cls, VX_CLASS_bsurf) << "the blend face, not a wall";
}

// Missing inputs give their codes and leave nothing made.
TEST_F(SurfaceTest, MissingInputsGiveTheirCodes) {
  STYBLD_data_s* d = Read(LawBlend(1));
  struct Case {
    const char* what;
    int (*step)(STYBLD_data_s*);
    void (*prepare)(STYBLD_data_s*);
    int code;
  } const cases[] = {
      {"no wall 1 sheet", STYBLD__create_center_curve, [](STYBLD_data_s* x) { x->wall1_sheet = 0; }, 1395097},
      {"no wall 2 sheet", STYBLD__create_center_curve, [](STYBLD_data_s* x) { x->wall2_sheet = 0; }, 1395101},
      {"no center curve to extend", STYBLD__extend_center_curve, [](STYBLD_data_s*) {}, 1395122},
      {"no rail for tube 1", [](STYBLD_data_s* x) { return STYBLD__create_tube(x, 1); }, [](STYBLD_data_s*) {},
       1395122},
      {"no guide for a tangent curve", [](STYBLD_data_s* x) { return STYBLD__create_tangent_crv(x, 1); },
       [](STYBLD_data_s*) {}, 1395122},
      {"no tangent curves for the surface", STYBLD__create_bsurf, [](STYBLD_data_s*) {}, 1395122},
  };
  const uint32_t sheets[2] = {d->wall1_sheet, d->wall2_sheet};
  for (const Case& c : cases) {
    d->wall1_sheet = sheets[0];
    d->wall2_sheet = sheets[1];
    c.prepare(d);
    EXPECT_EQ(c.step(d), c.code) << c.what;
    EXPECT_EQ(d->surfaces[0], nullptr) << c.what;
  }
  d->wall1_sheet = sheets[0];
  d->wall2_sheet = sheets[1];
  OZ_CURVE_struct_s* out = nullptr;
  EXPECT_EQ(STYBLD_make_depth_curve(d, &out, nullptr), -2);
  EXPECT_EQ(out, nullptr);
}

// Every kernel call of an update failing in turn comes back as a code with
// part and kernel rolled back: a sheet, and a round attached into the block
// with its feature tag.
TEST_F(SurfaceTest, EveryKernelCallOfAnUpdateMayFail) {
  for (int trim : {1, 0}) {
    Vorn::FEATURE_RECORD* r = LawBlend(trim);
    const int failures = fixtures::fail_each_kernel_call([&] {
      STYBLD_data_s* d = Data();
      d->frec = r;
      int body = 0;
      const int code = STYBLD__update_body(d, &body);
      if (code == 0 && trim != 0) bodies.push_back(body);
      STYBLD__clean_data(d, 1);
      return code;
    });
    EXPECT_GT(failures, 0) << trim;
  }
}

// The feature methods: a styled blend created from a filled record as a
// sheet feature, labelled, edited to radius 4 and updated.
class MethodTest : public SurfaceTest {
 protected:
  void SetUp() override {
    SurfaceTest::SetUp();
    STYBLD_init_method();
  }
  // The y extent of a body's box (millimetres).
  static double Width(int body) {
    double box[6];
    EXPECT_EQ(KI_enbxen(body, box), 0);
    return (box[4] - box[1]) * pxsfac[1];
  }
  Vorn::FEATURE_RECORD* Created(STYBLD_data_s* d) {
    EXPECT_EQ(STYBLD_create_frec(d), 0);
    if (d->frec) {
      records.push_back(d->frec);
      if (const int body = FREC_ask_tool_body(d->frec)) bodies.push_back(body);
    }
    return d->frec;
  }
};

TEST_F(MethodTest, CreatedLabelledEditedAndUpdated) {
  STYBLD_data_s* d = Filled(1);
  Vorn::FEATURE_RECORD* r = Created(d);
  ASSERT_NE(r, nullptr);
  EXPECT_STREQ(FREC_ask_type(r), "STYLED_BLEND");
  const int body = FREC_ask_tool_body(r);
  ASSERT_NE(body, 0);
  EXPECT_NEAR(Width(body), kRadius, 1e-3) << "the blend runs from y 0 to y 5";
  int n = 0;
  Vorn::KernelArray<int> f;
  ASSERT_EQ(VX_BODY_ask_faces(body, &n, f.out()), 0);
  ASSERT_EQ(n, 1);
  FREF_face_label_s_t label{};
  ASSERT_EQ(FREF_ask_face_label_of_face(f.get()[0], &label), 0);
  EXPECT_EQ(label.frec, r);
  EXPECT_EQ(label.label, 1);

  // Edited to radius 4 and updated: the new tool body is narrower.
  STYBLD_data_s* e = Filled(1, "4");
  e->frec = r;
  e->update_mode = 1;
  ASSERT_EQ(STYBLD_edit_frec(e), 0);
  ASSERT_EQ(UPDATE_do_update(), 0);
  const int edited = FREC_ask_tool_body(r);
  ASSERT_NE(edited, 0);
  if (edited != body) bodies.push_back(edited);
  EXPECT_NEAR(Width(edited), 4.0, 1e-3);
}

// A creation that fails leaves the part as it was and no record.
// Labelled parents of a created blend, appended after what the caller's
// array holds: without collectors wall 1 has no entry and wall 2 its face's
// modeller entity; collectors stand for their walls. A version-59 feature
// gets the base class's list.
TEST_F(MethodTest, LabelledParentsAreTheFaceChains) {
  Vorn::FEATURE_RECORD* r = Created(Filled(1));
  ASSERT_NE(r, nullptr);
  auto* p = static_cast<Vorn::STYBLD_feature_parms*>(FREC_ask_parms(r));
  auto ask = [&](std::vector<std::string>* labels, std::vector<tag_t>* tags) {
    CMCP_parent_select_c* list = static_cast<CMCP_parent_select_c*>(SM_alloc(sizeof(CMCP_parent_select_c)));
    CMCP_init_cmcp_parent_select(list);
    std::snprintf(list[0].label, sizeof list[0].label, "%s", "Caller's");
    int count = 1;
    EXPECT_EQ(FMI_invoke_ui_parents(r, &list, &count), 0);
    for (int i = 0; i < count; ++i) {
      labels->push_back(list[i].label);
      tags->push_back(list[i].tag);
      if (i > 0 && list[i].tag == p->tangent_collection_1) {
        EXPECT_EQ(list[i].selection[0], 3711);
        EXPECT_EQ(list[i].selection[1], 16);
        EXPECT_EQ(list[i].selection[2], 4);
      }
    }
    CMCP_free_cmcp_parent_select_array(list, count);
  };
  std::vector<std::string> labels;
  std::vector<tag_t> tags;
  ask(&labels, &tags);
  EXPECT_EQ(labels, (std::vector<std::string>{"Caller's", "Face Chain 2"}));
  auto* wall2 = static_cast<Vorn::FACE_REFERENCE*>(OM_ask_pointer_elem(p, Vorn::STYBLD_feature_parms::tangent_faces_2AttId, 0));
  ASSERT_EQ(tags.size(), 2u);
  EXPECT_EQ(tags[1], FREF_ask_wb_eid_of_fref(wall2));
  EXPECT_NE(tags[1], 0u);
  // A collector of wall 1 (any object's tag stands in for it).
  const tag_t collector = OM_ask_object_tag(wall2);
  OM_set_tag(p, Vorn::STYBLD_feature_parms::tangent_collection_1AttId, collector);
  labels.clear();
  tags.clear();
  ask(&labels, &tags);
  OM_set_tag(p, Vorn::STYBLD_feature_parms::tangent_collection_1AttId, 0);
  EXPECT_EQ(labels, (std::vector<std::string>{"Caller's", "Face Chain 1", "Face Chain 2"}));
  ASSERT_EQ(tags.size(), 3u);
  EXPECT_EQ(tags[1], collector);
  const int version = p->algorithm_version;
  p->algorithm_version = 59;
  CMCP_parent_select_c* base = nullptr;
  int n_base = 0;
  CMCP_parent_select_c* old = nullptr;
  int n_old = 0;
  ASSERT_EQ(FMI_invoke_ui_parents_as_class(r, Vorn::FEATURE_PARMS::ThisClassId, &base, &n_base), 0);
  ASSERT_EQ(STYBLD_ask_ui_parents(r, &old, &n_old), 0);
  EXPECT_EQ(n_old, n_base);
  for (int i = 0; i < std::min(n_old, n_base); ++i) EXPECT_STREQ(old[i].label, base[i].label);
  CMCP_free_cmcp_parent_select_array(base, n_base);
  CMCP_free_cmcp_parent_select_array(old, n_old);
  p->algorithm_version = version;
}

TEST_F(MethodTest, AFailedCreationLeavesNothing) {
  STYBLD_data_s* d = Filled(1);
  d->num_wall2_faces = 0;
  const std::string before = fixtures::dump_all();
  EXPECT_EQ(STYBLD_create_frec(d), STYBLD_ERR_no_wall2);
  EXPECT_EQ(d->frec, nullptr);
  EXPECT_EQ(fixtures::dump_all(), before);
}

// Unused references go, each of them, also when they follow one another.
TEST_F(MethodTest, EveryUnusedReferenceIsRemoved) {
  Vorn::FEATURE_RECORD* r = LawBlend(1);
  SetFaces(r, 1, {"top", "back", "left"});
  Vorn::TagSetHolder unused;
  auto* p = Parms(r);
  unused.get()->Insert(OM_ask_pointer_elem(p, Vorn::STYBLD_feature_parms::tangent_faces_1AttId, 0));
  unused.get()->Insert(OM_ask_pointer_elem(p, Vorn::STYBLD_feature_parms::tangent_faces_1AttId, 1));
  Vorn::OM::Object* kept = OM_ask_pointer_elem(p, Vorn::STYBLD_feature_parms::tangent_faces_1AttId, 2);
  EXPECT_EQ(STYBLD_rm_unused_feature_refs(r, unused.get()), 0);
  ASSERT_EQ(OM_vask_array_length(p, Vorn::STYBLD_feature_parms::tangent_faces_1AttId), 1);
  EXPECT_EQ(OM_ask_pointer_elem(p, Vorn::STYBLD_feature_parms::tangent_faces_1AttId, 0), kept);
  EXPECT_EQ(OM_vask_array_length(p, Vorn::STYBLD_feature_parms::tangent_faces_2AttId), 1);
}

// Deleted walls take the feature into the delete set; without commit it is
// never converted, and the conversion mark is kept per feature.
TEST_F(MethodTest, DeletedWallsDeleteTheFeature) {
  Vorn::FEATURE_RECORD* r = LawBlend(1);
  Vorn::FEATURE_RECORD* other = LawBlend(1);
  auto* p = Parms(r);
  Vorn::TagSetHolder doomed;
  doomed.get()->Insert(OM_ask_pointer_elem(p, Vorn::STYBLD_feature_parms::tangent_faces_2AttId, 0));
  EXPECT_EQ(STYBLD_delete_links(r, false, doomed.get()), 0);
  EXPECT_TRUE(doomed.get()->IsMember(r));
  EXPECT_FALSE(STYBLD_is_converted_to_brep(r));
  EXPECT_FALSE(STYBLD_is_converted_to_brep(other));
  Vorn::TagSetHolder none;
  EXPECT_EQ(STYBLD_delete_links(other, true, none.get()), 0);
  EXPECT_FALSE(none.get()->IsMember(other));
}

// The check names what is missing or of the wrong class, at every checking level.
TEST_F(MethodTest, CheckNamesBrokenWalls) {
  Vorn::FEATURE_RECORD* r = LawBlend(1);
  for (int level : {0, 1}) {
    MACH__checking_level = level;
    Vorn::OM::OM_check_control_s control{};
    EXPECT_EQ(STYBLD_check(r, &control), 5) << "no collectors";
    auto* p = Parms(r);
    Vorn::OM::Object* spine_not_profile = OM_ask_pointer_elem(p, Vorn::STYBLD_feature_parms::tangent_faces_1AttId, 0);
    OM_set_pointer_elem(p, Vorn::STYBLD_feature_parms::tangent_faces_2AttId, 0, Parms(LawBlend(1)));
    EXPECT_EQ(STYBLD_check(r, &control), 5);
    OM_set_pointer_elem(p, Vorn::STYBLD_feature_parms::tangent_faces_2AttId, 0, spine_not_profile);
  }
  MACH__checking_level = 0;
  EXPECT_EQ(STYBLD_check(nullptr, nullptr), 0);
}

// A copy and a replacement of the face collectors turn the wall normals by
// the pick sides.
TEST_F(MethodTest, NormalsFollowCopiedAndReplacedCollectors) {
  Vorn::FEATURE_RECORD* r = LawBlend(1);
  const tag_t old_collector = block.face("back")->GetTag(), new_collector = block.face("left")->GetTag();
  OM_set_tag(Parms(r), Vorn::STYBLD_feature_parms::tangent_collection_1AttId, old_collector);
  const double picked[3] = {0, 0, 0};
  CMCP_clear_object_pick_points();
  CMCP_set_object_pick_point(old_collector, new_collector, picked, 1, 0);
  Vorn::CMCP_closure closure;
  OM_insert_into_tag_map(closure.TagMap(), old_collector, new_collector);
  Vorn::FEATURE_RECORD* copy = nullptr;
  ASSERT_EQ(CMCP_copy_feature(r, &closure, &copy), 0);
  records.push_back(copy);
  EXPECT_EQ(Parms(copy)->tangent_collection_1, new_collector);
  EXPECT_TRUE(Parms(copy)->reverse_normal_1);
  EXPECT_EQ(Parms(copy)->reverse_normal_2, Parms(r)->reverse_normal_2) << "no collector, no change";
  const bool before = Parms(r)->reverse_normal_1;
  CMCP_set_object_pick_point(old_collector, new_collector, picked, 1, 0);
  Vorn::OM_tag_map* map = OM_create_tag_map();
  OM_insert_into_tag_map(map, old_collector, new_collector);
  ASSERT_EQ(STYBLD_replace_parents(r, map), 0);
  OM_delete_object(map);
  CMCP_clear_object_pick_points();
  EXPECT_EQ(Parms(r)->tangent_collection_1, new_collector);
  EXPECT_EQ(Parms(r)->reverse_normal_1, !before) << "inverted";
}

// Deleting a created feature takes its stored center curve along.
TEST_F(MethodTest, DeletingTakesTheCenterCopy) {
  Vorn::FEATURE_RECORD* r = Created(Filled(1));
  ASSERT_NE(r, nullptr);
  const tag_t copy = static_cast<Vorn::STYBLD_law_opt_parms*>(FREC_ask_parms(r))->center_copy;
  ASSERT_NE(copy, 0u);
  records.erase(std::find(records.begin(), records.end(), r));
  ASSERT_EQ(CM_delete_frec(r), 0);
  EXPECT_TRUE(UPDATE_is_entity_logged_to_delete(copy) || !RM_ask_entity_of_tag(copy, 0));
}

// The tube radius expressions are labelled by their transitions' types.
TEST_F(MethodTest, ExpressionsAreLabelledByTheirTransitions) {
  STYBLD_data_s* d = Filled(1);
  d->dialog->both_walls = 0;  // a transition of each wall
  d->dialog->law_type[0] = 2;
  std::strcpy(d->dialog->laws.law_end_text[0], "6");
  std::strcpy(d->dialog->laws.law_peak_text[0], "8");
  d->frec = Record(Vorn::STYBLD_law_opt_parmsClassId);
  ASSERT_EQ(STYBLD_populate_parms(d), 0);
  Vorn::EXP_expression** exps = nullptr;
  char** labels = nullptr;
  int n = 0;
  ASSERT_EQ(STYBLD_ask_exps(d->frec, &exps, &labels, &n), 0);
  std::vector<std::string> got;
  for (int i = 0; i < n; ++i) {
    got.push_back(labels[i]);
    SM_free(labels[i]);
  }
  SM_free(labels);
  SM_free(exps);
  const std::vector<std::string> expected = {"Tube Radius 1 Start", "Tube Radius 1 Peak", "Tube Radius 1 End",
                                             "Tube Radius 2"};
  EXPECT_EQ(got, expected);
}

// The collectors' faces become the walls' face references; the body parent
// of an attached blend is its first wall-1 face.
TEST_F(MethodTest, CollectorsFillTheWalls) {
  Vorn::FEATURE_RECORD* r = LawBlend(0);
  auto* p = Parms(r);
  unsigned int tags[2] = {block.face("back")->GetTag(), block.face("left")->GetTag()};
  EXPECT_EQ(STYBLD_populate_from_collectors(r, nullptr, Vorn::STYBLD_feature_parms::tangent_collection_1AttId, nullptr,
                                            2, tags, 0, nullptr),
            0);
  ASSERT_EQ(OM_vask_array_length(p, Vorn::STYBLD_feature_parms::tangent_faces_1AttId), 2);
  EXPECT_EQ(OM_ask_pointer_elem(p, Vorn::STYBLD_feature_parms::tangent_faces_1AttId, 1), block.face("left"));
  Vorn::TagSetHolder parents;
  EXPECT_EQ(STYBLD_ask_body_parents(r, parents.get()), 0);
  EXPECT_EQ(parents.get()->Size(), 1);
  EXPECT_TRUE(parents.get()->IsMember(block.face("back")));
  EXPECT_EQ(STYBLD_populate_from_collectors(r, nullptr, Vorn::STYBLD_feature_parms::tangent_collection_2AttId, nullptr,
                                            0, nullptr, 0, nullptr),
            0);
  EXPECT_EQ(OM_vask_array_length(p, Vorn::STYBLD_feature_parms::tangent_faces_2AttId), 0);
  EXPECT_EQ(STYBLD_populate_from_collectors(r, nullptr, Vorn::STYBLD_feature_parms::trimAttId, nullptr, 2, tags, 0,
                                            nullptr),
            0);
  EXPECT_EQ(OM_vask_array_length(p, Vorn::STYBLD_feature_parms::tangent_faces_1AttId), 2) << "another attribute";
}

// Older parts get face-list collectors of their walls' references as the
// tangent collections, once; newer parts are left.
TEST_F(MethodTest, OlderPartsConvertTheWallsToFaceCollectors) {
  Vorn::FEATURE_RECORD* r = LawBlend(1);
  SetFaces(r, 1, {"top", "back"});
  auto* p = Parms(r);
  EXPECT_EQ(STYBLD_part_convert(r, 40), 0);
  EXPECT_EQ(p->tangent_collection_1, 0u);
  ASSERT_EQ(STYBLD_part_convert(r, 39), 0);
  const tag_t made[2] = {p->tangent_collection_1, p->tangent_collection_2};
  for (int wall = 1; wall <= 2; ++wall) {
    const tag_t tag = made[wall - 1];
    ASSERT_EQ(SC_ask_sc_class(tag), 2) << wall;
    const auto& faces = wall == 1 ? Vorn::STYBLD_feature_parms::tangent_faces_1AttId
                                  : Vorn::STYBLD_feature_parms::tangent_faces_2AttId;
    std::vector<tag_t> want;
    for (int i = 0; i < OM_vask_array_length(p, faces); ++i)
      want.push_back(OM_ask_object_tag(OM_ask_pointer_elem(p, faces, i)));
    int n = 0;
    Vorn::PoolArray<tag_t> objects;
    EXPECT_EQ(SC_collector_ask_objects(static_cast<Vorn::SC_collector*>(TAG_ask_pointer_of_tag(tag)), &n,
                                       objects.out()),
              0);
    EXPECT_EQ(std::vector<tag_t>(objects.get(), objects.get() + n), want) << wall;
  }
  EXPECT_NE(made[0], made[1]);
  ASSERT_EQ(STYBLD_part_convert(r, 39), 0);
  EXPECT_EQ(p->tangent_collection_1, made[0]) << "converted once";
  EXPECT_EQ(p->tangent_collection_2, made[1]);

  // The check holds the walls against their collectors: in sync they pass,
  // a wall face its collector does not hold is out of sync.
  Vorn::OM::OM_check_control_s control{};
  EXPECT_EQ(STYBLD_check(r, &control), 0);
  SetFaces(r, 1, {"top", "back", "left"});
  EXPECT_EQ(STYBLD_check(r, &control), 5);
}

// The dialog clears one profile of the option it belongs to, and no other.
TEST_F(MethodTest, OneProfileIsReset) {
  Vorn::FEATURE_RECORD* r = Record(Vorn::STYBLD_crv_opt_parmsClassId);
  Vorn::OM::Object* p = FREC_ask_parms(r);
  SetProfile(p, Vorn::STYBLD_crv_opt_parms::tangent_curve1AttId);
  SetProfile(p, Vorn::STYBLD_crv_opt_parms::tangent_curve2AttId);
  STYBLD_data_s* d = Data();
  d->frec = r;
  STYBLD_reset_feature_profile(d, 3);  // no center curve in this option
  STYBLD_reset_feature_profile(d, 1);
  EXPECT_NE(OM_ask_pointer(p, Vorn::STYBLD_crv_opt_parms::tangent_curve1AttId), nullptr);
  EXPECT_EQ(OM_ask_pointer(p, Vorn::STYBLD_crv_opt_parms::tangent_curve2AttId), nullptr);
}

// A dialog that moved to the law method takes its new builders out of the
// tangent-curve object's profiles (the tangent curves and the spine; the
// object has no center curve) and leaves the other builders; a dialog of
// the object's own method takes nothing out.
TEST_F(MethodTest, SectionBuildersAreUnlinkedForAnotherMethod) {
  Vorn::FEATURE_RECORD* r = Record(Vorn::STYBLD_crv_opt_parmsClassId);
  Vorn::OM::Object* p = FREC_ask_parms(r);
  const Vorn::OM::AttributeId* attributes[3] = {&Vorn::STYBLD_crv_opt_parms::tangent_curve1AttId,
                                                &Vorn::STYBLD_crv_opt_parms::tangent_curve2AttId,
                                                &Vorn::STYBLD_feature_parms::spine_curveAttId};
  tag_t b1 = 0, b2 = 0;
  ASSERT_EQ(RM_create_entity(RM_type_section, 0, &b1), 0);
  ASSERT_EQ(RM_create_entity(RM_type_section, 0, &b2), 0);
  auto builders = [&](int k) {
    auto* profile = static_cast<Vorn::CM_profile*>(OM_ask_pointer(p, *attributes[k]));
    std::vector<tag_t> out;
    for (int i = 0; i < OM_vask_array_length(profile, Vorn::CM_profile::collectorsAttId); ++i)
      out.push_back(OM_ask_tag_elem(profile, Vorn::CM_profile::collectorsAttId, i));
    return out;
  };
  for (const Vorn::OM::AttributeId* a : attributes) {
    SetProfile(p, *a);
    auto* profile = static_cast<Vorn::CM_profile*>(OM_ask_pointer(p, *a));
    OM_set_array_length(profile, Vorn::CM_profile::collectorsAttId, 2);
    OM_set_tag_elem(profile, Vorn::CM_profile::collectorsAttId, 0, b1);
    OM_set_tag_elem(profile, Vorn::CM_profile::collectorsAttId, 1, b2);
  }
  const std::vector<tag_t> both = {b1, b2};
  STYBLD_data_s* d = Data();
  d->frec = r;
  d->dialog->tangent_method = 0;
  STYBLD_unlink_section_from_CM_profile(d, b1, b1, b1, b1, b1);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(builders(k), both) << "the object's own method";

  d->dialog->tangent_method = 1;
  STYBLD_unlink_section_from_CM_profile(d, b2, b2, b1, 0, b2);
  EXPECT_EQ(builders(0), std::vector<tag_t>{b2});
  EXPECT_EQ(builders(1), both) << "no builder given";
  EXPECT_EQ(builders(2), std::vector<tag_t>{b1});
  STYBLD_unlink_section_from_CM_profile(d, 0, 0, b1, 0, b2);
  EXPECT_EQ(builders(0), std::vector<tag_t>{b2}) << "a builder the profile no longer has";
  EXPECT_EQ(builders(2), std::vector<tag_t>{b1});
}

// Saved, read back in a fresh process, its radius edited and updated.
TEST_F(MethodTest, SavedAndReadBack) {
  Vorn::FEATURE_RECORD* r = Created(Filled(1));
  ASSERT_NE(r, nullptr);
  const std::string path =
      (std::filesystem::temp_directory_path() / ("stybld_read_back-" + std::to_string(::getpid()) + ".prt")).string();
  OM_file_t* file = OM_ask_file_of_object(TAG_ask_pointer_of_tag(part));
  ASSERT_EQ(OM_write_file(file, path.c_str()), 0);
  EXPECT_EQ(fixtures::run_tests_in_second_process("StyledBlendReadBack.*", "STYBLD_PART", path, false), 0);
  std::remove(path.c_str());
}

TEST(StyledBlendReadBack, EditRadiusAndUpdate) {
  const char* path = std::getenv("STYBLD_PART");
  if (!path) GTEST_SKIP() << "run by MethodTest.SavedAndReadBack";
  STYBLD_init_method();
  fixtures::SavedFeature saved = fixtures::read_saved_feature(path, Vorn::STYBLD_feature_parmsClassId);
  ASSERT_NE(saved.feature, nullptr);
  auto* d = static_cast<STYBLD_data_s*>(SM_calloc(1, sizeof(STYBLD_data_s)));
  d->dialog = static_cast<STYBLD_data_ui_t*>(SM_calloc(1, sizeof(STYBLD_data_ui_t)));
  STYBLD__init_data(d, true);
  ASSERT_EQ(STYBLD_read_parms(saved.feature, d), 0);
  EXPECT_EQ(d->dialog->tangent_method, 1);
  EXPECT_DOUBLE_EQ(d->dialog->laws.law_start[0], kRadius);
  EXPECT_NE(d->center_copy, 0u) << "the stored center curve came back";
  d->frec = saved.feature;
  for (int slot : {0, 1}) {
    std::strcpy(d->dialog->laws.law_start_text[slot], "3");
    std::strcpy(d->dialog->laws.law_end_text[slot], "3");
  }
  d->update_mode = 1;
  EXPECT_EQ(STYBLD_edit_frec(d), 0);
  EXPECT_EQ(UPDATE_do_update(), 0);
  STYBLD__clean_data(d, 1);
  SM_free(d->dialog);
  SM_free(d);
  const int body = FREC_ask_tool_body(saved.feature);
  ASSERT_NE(body, 0);
  double box[6];
  ASSERT_EQ(KI_enbxen(body, box), 0);
  EXPECT_NEAR((box[4] - box[1]) * pxsfac[1], 3.0, 1e-3);
}

TEST(StyledBlendCurves, LinesAndKnotDomain) {
  const double ends[6] = {1, 2, 3, 4, 6, 3};
  Vorn::BCurveData line(Vorn::Stybld::CreateLineBCurve(ends));
  ASSERT_NE(line.get(), nullptr);
  EXPECT_EQ(line->order, 2);
  EXPECT_EQ(line->num_poles, 2);
  EXPECT_DOUBLE_EQ(line->poles[4], 4.0);
  struct Case {
    double t, expected;
  } const cases[] = {{-1.0, 0.0}, {0.25, 0.25}, {2.0, 1.0}};
  for (const Case& c : cases) {
    double t = c.t;
    STYBLD__clamp_to_bcurve_domain(line.get(), &t);
    EXPECT_DOUBLE_EQ(t, c.expected) << c.t;
  }
  Vorn::CurveRecord rec(Vorn::Stybld::CreateLineCurve(ends));
  double mid[3];
  At(rec.get(), 0.5, mid);
  EXPECT_DOUBLE_EQ(mid[1], 4.0);
}

}  // namespace stybld_surface_test
