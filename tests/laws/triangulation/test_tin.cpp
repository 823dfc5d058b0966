// Face triangulations, their cache and handles, display-change callbacks and
// animated face geometry.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "laws/ModlUtils_AOCallbackManager.h"
#include "fixtures/datum_fixtures.h"
#include "docshape/animbb.h"
#include "document/es.h"
#include "document/update.h"
#include "foundry/callback.h"
#include "foundry/file.h"
#include "foundry/memory.h"
#include "foundry/wb_reason.h"
#include "fixtures/kernel_faults.h"
#include "fixtures/kernel_fixtures.h"
#include "ledger/ki.h"
#include "ledger/undo.h"
#include "reckon/surface.h"
#include "visual/tolerances.h"
#include "vorn/ModlUtils/FaceTINContainer.h"
#include "vorn/ModlUtils/TIN.h"
#include "vorn/ModlUtils/TINFacet.h"
#include "vorn/ModlUtils/TINFin.h"
#include "vorn/ModlUtils/TINSharedPtr.h"
#include "vorn/ModlUtils/TINTriStrip.h"
#include "vxengine/vx.h"
#include "vxengine/vx_platform.h"
#include "vxengine/vx_testing.h"

namespace {

using Vorn::ModlUtils::TIN;
using Vorn::ModlUtils::TINSharedPtr;
using Vorn::ModlUtils::TINSharedPtrFactory;

// Everything a test makes of the cache goes with the undo mark set first.
class Tins : public fixtures::MillimetrePart {
 protected:
  void SetUp() override {
    fixtures::MillimetrePart::SetUp();
    int error = 0;
    mark = UNDO_WB_set_mark(UNDO_WB_visible, "tins", &error);
    ASSERT_EQ(error, 0);
  }
  void TearDown() override {
    UNDO_WB_undo_to_mark(mark, "tins");
    UNDO_WB_delete_mark(mark, "tins");
    DISPLAY_TEST_reset_tolerances();
    ANIMBB_TEST_reset();
    fixtures::MillimetrePart::TearDown();
  }
  tag_t FaceEntity(int kernel_face) {
    tag_t e = 0;
    EXPECT_EQ(ES_create_solid_entity(part, static_cast<tag_t>(kernel_face), 2, &e), 0);
    return e;
  }
  // Live objects of a class in the part's file.
  int Count(int class_id) {
    int n = 0;
    for (OM_object_t* o : Vorn::OM::FileObjects(OM_ask_file_of_object(TAG_ask_pointer_of_tag(part))))
      n += OM_ask_object_class(o) == class_id;
    return n;
  }
  UNDO_WB_mark_t mark = 0;
};

TIN* Build(tag_t face, std::vector<bool> f, double chord = 0.0) {
  double tolerances[4] = {chord, 0, 0, 0};
  bool flags[6] = {};
  for (size_t i = 0; i < f.size() && i < 6; ++i) flags[i] = f[i];
  return Vorn::ModlUtils::TINFactory::Create(face, tolerances, flags);
}

TEST_F(Tins, TriangulationOfABlockFace) {
  const fixtures::KernelBody block = fixtures::make_block(10, 20, 30);
  const tag_t top = FaceEntity(block.face("top"));
  TIN* tin = Build(top, {true, true, true, false, true, false});
  const int facets = tin->GetNumberOfFacets();
  ASSERT_GE(facets, 2);
  EXPECT_EQ(tin->GetNumberOfFins(), 3 * facets);
  const int n = tin->GetNumberOfVertices();
  EXPECT_GE(n, 4);
  for (int i = 0; i < facets; ++i) {
    const Vorn::ModlUtils::TINFacet* f = tin->GetOneFacet(i);
    for (int fin : {f->GetFirstFin(), f->GetSecondFin(), f->GetThirdFin()}) EXPECT_EQ(tin->GetOneFin(fin)->GetFacet(), i);
  }
  for (int i = 0; i < n; ++i) {
    Vorn::Math::Point3 p;
    Vorn::Math::Vector3 normal, du, dv;
    tin->GetVertex(i, p);
    tin->GetNormal(i, normal);
    tin->GetDerivativeU(i, du);
    tin->GetDerivativeV(i, dv);
    EXPECT_NEAR(p.z, 0.030, 1e-12);
    EXPECT_NEAR(normal.z, 1.0, 1e-12);
    EXPECT_NEAR(du.x * du.x + du.y * du.y + du.z * du.z, 1.0, 1e-12);
    EXPECT_NEAR(du.x * dv.x + du.y * dv.y + du.z * dv.z, 0.0, 1e-12);
  }
  // Second derivatives are only kept with both flags.
  EXPECT_EQ(OM_vask_array_length(tin, TIN::m_d2uAttId), 0);
  EXPECT_THROW(tin->GetVertexUV(0, 2), Vorn::Error::Exception);
  // One strip per facet, with the facet's fins and their vertices.
  ASSERT_EQ(tin->GetNumberOfStrips(), facets);
  const Vorn::ModlUtils::TINTriStrip* s = tin->GetOneStrip(0);
  ASSERT_EQ(s->GetNumberOfFins(), 3);
  EXPECT_EQ(s->GetOneFin(1), tin->GetOneFacet(0)->GetSecondFin());
  EXPECT_EQ(s->GetOneVertex(1), tin->GetOneFin(s->GetOneFin(1))->GetVertex());
  EXPECT_EQ(tin->GetFaceOrient(), 1);

  // The face's own loops mesh the same face.
  TIN* with_loops = Build(top, {false, false, false, false, false, true});
  EXPECT_EQ(with_loops->GetNumberOfFacets(), facets);
  OM_delete_object(with_loops);
  OM_delete_object(tin);
}

TEST_F(Tins, KernelFailuresRaiseTheirCodesAndLeaveNothing) {
  const fixtures::KernelBody block = fixtures::make_block(10, 20, 30);
  const tag_t top = FaceEntity(block.face("top"));
  const int entities = VXP_entity_count();
  // The kernel calls of a build in order: the face's surface, its
  // parameters, the faceting. The kernel's error handler raises the kernel's
  // code; without it the triangulation raises its own.
  const struct {
    int call;
    int code;
    const char* text;
  } cases[] = {{1, 4015005, "TIN: Can not get VX surf from face."},
               {2, 4015005, "TIN: Failed to get surf parameters."},
               {3, 670387, "TIN: Failed to tessellate VX face: "}};
  for (bool handler : {true, false}) {
    if (!handler) VXP_set_error_handler(nullptr);
    for (const auto& c : cases) {
      VXT_fail_call(c.call, VX_ERROR_general_failure);
      int code = 0;
      std::string text;
      try {
        Build(top, {});
      } catch (const Vorn::Error::Exception& e) {
        code = e.askCode();
        text = e.askText();
        e.endHandling();
      }
      VXT_fail_call(0, 0);
      if (handler) {
        EXPECT_EQ(code, 820000 + VX_ERROR_general_failure) << c.call;
      } else {
        EXPECT_EQ(code, c.code) << c.call;
        EXPECT_EQ(text.rfind(c.text, 0), 0u) << c.call << ": " << text;
      }
      EXPECT_EQ(Count(Vorn::ModlUtils::TINClassId), 0) << c.call;
      EXPECT_EQ(VXP_entity_count(), entities) << c.call;
    }
  }
  KI_install_error_handler();
  // The next build works.
  TIN* tin = Build(top, {});
  EXPECT_EQ(tin->GetNumberOfFacets(), 2);
}

TEST_F(Tins, FacesWithoutKernelGeometryGiveAnEmptyTriangulation) {
  const double at[3] = {0, 0, 0};
  tag_t point = 0;
  ASSERT_EQ(ES_create_point(at, &point), 0);
  TIN* tin = Build(point, {true});
  EXPECT_EQ(tin->GetNumberOfFacets(), 0);
  EXPECT_EQ(tin->GetNumberOfVertices(), 0);
  const fixtures::KernelBody block = fixtures::make_block(10, 10, 10);
  const tag_t top = FaceEntity(block.face("top"));
  RM_set_sleep_state(top, true);
  TIN* asleep = Build(top, {true});
  EXPECT_EQ(asleep->GetNumberOfFacets(), 0);
}

TEST_F(Tins, PeriodicParametersStayInTheirRange) {
  const fixtures::KernelBody cyl = fixtures::make_cylinder(10, 30);
  TIN* tin = Build(FaceEntity(cyl.face("side")), {true, true, true, true}, 1e-4);
  ASSERT_GT(tin->GetNumberOfVertices(), 0);
  for (int i = 0; i < tin->GetNumberOfVertices(); ++i) {
    const double u = tin->GetVertexUV(i, 0);
    EXPECT_GE(u, 0.0);
    EXPECT_LE(u, 2 * M_PI + 1e-12);
    // On the side, the second derivative in u turns towards the axis, the one in v is zero.
    Vorn::Math::Vector3 duu, dvv;
    tin->GetSecondDerivativeU(i, duu);
    tin->GetSecondDerivativeV(i, dvv);
    EXPECT_NEAR(std::hypot(duu.x, duu.y), 0.010, 1e-12);
    EXPECT_NEAR(std::hypot(dvv.x, dvv.y), 0.0, 1e-12);
  }
  struct Case {
    double low, high, value, want;
  } cases[] = {{0, 1, -0.25, 0.75}, {0, 1, 1.0, 1.0}, {0, 1, 2.5, 0.5}, {1, 1, 5.0, 5.0}, {2, 1, 5.0, 5.0}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(TIN::AdjustPeriodParam(c.low, c.high, c.value), c.want);
}

TEST_F(Tins, FaceChangeRebuildsOnceAndAFailedRebuildLeavesItEmpty) {
  const fixtures::KernelBody block = fixtures::make_block(10, 10, 10);
  const tag_t top = FaceEntity(block.face("top"));
  TIN* tin = Build(top, {true});
  Vorn::Math::Point3 p;
  tin->GetVertex(0, p);
  EXPECT_NEAR(p.z, 0.010, 1e-12);
  // Lift the body by 5 mm: the update reaches the triangulation through its face.
  VX_TRANSF_sf_s lift{};
  for (int i = 0; i < 4; ++i) lift.matrix[i][i] = 1.0;
  lift.matrix[2][3] = 0.005;
  int transf = 0;
  ASSERT_EQ(VX_TRANSF_create(&lift, &transf), 0);
  ASSERT_EQ(VX_BODY_transform(block.body, transf, 1e-8), 0);
  UPDATE_log_entity_changed(top);
  ASSERT_EQ(UPDATE_do_update(), 0);
  EXPECT_FALSE(tin->GetInvalid());
  tin->GetVertex(0, p);
  EXPECT_NEAR(p.z, 0.015, 1e-12);
  // A change nobody reports does not rebuild it.
  ASSERT_EQ(VX_BODY_transform(block.body, transf, 1e-8), 0);
  tin->GetVertex(0, p);
  EXPECT_NEAR(p.z, 0.015, 1e-12);
  VX_ENTITY_delete(1, &transf);

  // The face's kernel body goes: the rebuild fails, leaves nothing and is not retried.
  int body = block.body;
  ASSERT_EQ(VX_ENTITY_delete(1, &body), 0);
  tin->SetInvalid(true);
  EXPECT_EQ(tin->GetNumberOfFacets(), 0);
  EXPECT_FALSE(tin->GetInvalid());
  EXPECT_EQ(OM_vask_array_length(tin, TIN::m_vertexCoordAttId), 0);
}

TEST_F(Tins, HandlesShareTriangulationsByFaceAndSettings) {
  const fixtures::KernelBody block = fixtures::make_block(10, 10, 10);
  const tag_t top = FaceEntity(block.face("top"));
  bool normals[6] = {true, false, false, false, false, false};
  TINSharedPtr* a = TINSharedPtrFactory::Create(top, 2, normals);
  TINSharedPtr* b = TINSharedPtrFactory::Create(top, 2, normals);
  ASSERT_EQ(a->GetTIN(), b->GetTIN());
  TIN* shared = a->GetTIN();
  EXPECT_EQ(shared->GetReferenceCount(), 2);
  EXPECT_EQ(Count(Vorn::ModlUtils::FaceTINContainerClassId), 1);
  // The same settings again change nothing.
  a->UpdateTINData(top, 2, normals);
  EXPECT_EQ(a->GetTIN(), shared);
  EXPECT_EQ(shared->GetReferenceCount(), 2);
  // Tolerances 2e-10 off make a TIN of their own in the same container.
  double tolerances[4];
  for (int i = 0; i < 4; ++i) tolerances[i] = shared->GetOneTolerance(i);
  tolerances[2] = tolerances[2] / 0.01745329251994328;
  tolerances[0] += 2e-10;
  TINSharedPtr* c = TINSharedPtrFactory::Create(top, tolerances, normals);
  EXPECT_NE(c->GetTIN(), shared);
  EXPECT_EQ(Count(Vorn::ModlUtils::FaceTINContainerClassId), 1);
  EXPECT_EQ(Count(Vorn::ModlUtils::TINClassId), 2);
  // Recomputing always builds anew; the old one stays while another handle uses it.
  b->RecomputeTINData();
  EXPECT_NE(b->GetTIN(), shared);
  EXPECT_EQ(shared->GetReferenceCount(), 1);
  Vorn::Math::Point3 corners[3];
  b->GetFacetVertices(0, corners);
  EXPECT_NEAR(corners[2].z, 0.010, 1e-12);
  // Handles let go when deleted; the last one takes the TINs and the container along.
  for (TINSharedPtr* h : {a, b, c}) OM_delete_object(h);
  EXPECT_EQ(Count(Vorn::ModlUtils::TINClassId), 0);
  EXPECT_EQ(Count(Vorn::ModlUtils::FaceTINContainerClassId), 0);
}

TEST_F(Tins, AnalysisTolerancesAndDeletedFaces) {
  const double display[4] = {0.02, 0.03, 10.0, 1e-6};
  ASSERT_TRUE(DISPLAY_TEST_set_analysis_tol(1, display));
  const fixtures::KernelBody block = fixtures::make_block(10, 10, 10);
  const tag_t top = FaceEntity(block.face("top"));
  TINSharedPtr* h = TINSharedPtrFactory::Create(top);
  TIN* tin = h->GetTIN();
  EXPECT_DOUBLE_EQ(tin->GetOneTolerance(0), 0.02);
  EXPECT_NEAR(tin->GetOneTolerance(2), 10.0 * M_PI / 180, 1e-15);
  EXPECT_DOUBLE_EQ(tin->GetOneTolerance(3), 1e-6);  // halved, then raised to 1e-6
  EXPECT_TRUE(tin->GetOneFlag(0));
  const tag_t handle = h->GetTag(), triangulation = tin->GetTag();
  // The face goes: its triangulation, the handle and the container go with it.
  OM_delete_object(TAG_ask_pointer_of_tag(top));
  UPDATE_do_delete_no_update();
  EXPECT_EQ(TAG_ask_pointer_of_tag(triangulation), nullptr);
  EXPECT_EQ(TAG_ask_pointer_of_tag(handle), nullptr);
  EXPECT_EQ(Count(Vorn::ModlUtils::FaceTINContainerClassId), 0);
}

TEST_F(Tins, UndoRemovesTheManagerAndTheNextUseMakesANewOne) {
  const fixtures::KernelBody block = fixtures::make_block(10, 10, 10);
  const tag_t top = FaceEntity(block.face("top"));
  int error = 0;
  const UNDO_WB_mark_t inner = UNDO_WB_set_mark(UNDO_WB_visible, "first use", &error);
  TINSharedPtr* h = TINSharedPtrFactory::Create(top);
  ASSERT_NE(h->GetTIN(), nullptr);
  ASSERT_EQ(UNDO_WB_undo_to_mark(inner, "first use"), 0);
  UNDO_WB_delete_mark(inner, "first use");
  TINSharedPtr* again = TINSharedPtrFactory::Create(top);
  EXPECT_EQ(again->GetTIN()->GetReferenceCount(), 1);
  OM_delete_object(again);
}

// ---- display-change callbacks and animated geometry ------------------------

int g_first = 0, g_second = 0;
void First(int, const void*, void*) { ++g_first; }
void Second(int, const void*, void*) { ++g_second; }

TEST(AOCallbacks, OneSubscriptionPerClient) {
  auto* manager = Vorn::ModlUtils::AOCallbackManager::GetManager();
  EXPECT_EQ(manager, Vorn::ModlUtils::AOCallbackManager::GetManager());
  const int reason = WB_REASON_ask_reason_number(21);
  int client = 0;
  g_first = g_second = 0;
  manager->AddCallback(&client, &First);
  manager->AddCallback(&client, &Second);
  CALLBACK_call_list(reason, nullptr);
  EXPECT_EQ(g_first, 1);
  EXPECT_EQ(g_second, 0);
  manager->RemoveCallback(&client);
  manager->RemoveCallback(&client);
  CALLBACK_call_list(reason, nullptr);
  EXPECT_EQ(g_first, 1);
  manager->AddCallback(&client, &Second);
  CALLBACK_call_list(reason, nullptr);
  EXPECT_EQ(g_second, 1);
  manager->RemoveCallback(&client);
  EXPECT_EQ(CALLBACK_ask_function_count(reason), 0);
}

// A flat B-surface over [0, size]^2 at a height (part units).
SURF* FlatPatch(double z, double size = 20.0) {
  // Bicubic, as the faces it animates.
  auto* ku = static_cast<double*>(SM_alloc(8 * sizeof(double)));
  auto* kv = static_cast<double*>(SM_alloc(8 * sizeof(double)));
  auto* poles = static_cast<double*>(SM_alloc(64 * sizeof(double)));
  for (int i = 0; i < 8; ++i) ku[i] = kv[i] = i < 4 ? 0.0 : 1.0;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      double* p = poles + 4 * (4 * i + j);
      p[0] = size * i / 3;
      p[1] = size * j / 3;
      p[2] = z;
      p[3] = 1.0;
    }
  return SURF_create_bsurf(BSEV_from_nurb(4, 4, 4, 4, ku, kv, poles));
}

TEST_F(Tins, AnimatedGeometryOfSolidAndSheetFaces) {
  const fixtures::KernelBody block = fixtures::make_block(10, 10, 10);
  const tag_t top = FaceEntity(block.face("top"));
  int is_face = -1, copy = -1;
  EXPECT_EQ(Vorn::ModlUtils::GetAnimatedVXFaceOrSurface(top, &is_face, &copy), 0);
  EXPECT_EQ(is_face, 0);
  // Animated geometry of another kind is not used.
  const double o[3] = {0, 0, 0}, x[3] = {1, 0, 0}, z[3] = {0, 0, 1};
  SURF* plane = SURF_create_analytic(SURF_PLANE, o, x, z, 0, 0);
  ANIMBB_TEST_set_geom_data(top, SURF_PLANE, plane);
  EXPECT_EQ(Vorn::ModlUtils::GetAnimatedVXFaceOrSurface(top, &is_face, &copy), 0);
  // A face of a solid: the surface alone.
  SURF* patch = FlatPatch(12.0);
  ANIMBB_TEST_set_geom_data(top, SURF_BSURF, patch);
  const int surface = Vorn::ModlUtils::GetAnimatedVXFaceOrSurface(top, &is_face, &copy);
  ASSERT_NE(surface, 0);
  EXPECT_EQ(is_face, 0);
  EXPECT_EQ(copy, 0);
  int cls = 0;
  EXPECT_EQ(VX_ENTITY_ask_class(surface, &cls), 0);
  EXPECT_EQ(cls, VX_CLASS_bsurf);
  int s = surface;
  VX_ENTITY_delete(1, &s);

  // A face of a sheet: a face of a copy embedded in the surface. The sheet
  // has a bump of 40 mm; its animation is flat over the same square.
  const fixtures::KernelBody bumped = fixtures::make_bspline_sheet(200, 40);
  const tag_t sheet_face = FaceEntity(bumped.face("surface"));
  SURF* flat = FlatPatch(0.0, 200.0);
  ANIMBB_TEST_set_geom_data(sheet_face, SURF_BSURF, flat);
  const int face = Vorn::ModlUtils::GetAnimatedVXFaceOrSurface(sheet_face, &is_face, &copy);
  ASSERT_NE(face, 0);
  EXPECT_EQ(is_face, 1);
  ASSERT_NE(copy, 0);
  VX_BOX_s box{};
  ASSERT_EQ(VX_TOPOL_find_box(face, &box), 0);
  EXPECT_NEAR(box.coord[5], 0.0, 1e-7);  // flat, where the sheet bulges
  VX_ENTITY_delete(1, &copy);

  // The triangulation shows the animation, and leaves nothing it made in the kernel.
  const int before = VXP_entity_count();
  TIN* tin = Build(sheet_face, {true});
  ASSERT_GT(tin->GetNumberOfVertices(), 0);
  for (int i = 0; i < tin->GetNumberOfVertices(); ++i) {
    Vorn::Math::Point3 p;
    tin->GetVertex(i, p);
    EXPECT_NEAR(p.z, 0.0, 1e-7);
  }
  EXPECT_EQ(VXP_entity_count(), before);
  OM_delete_object(tin);
  evsrff(flat);
  evsrff(patch);
  evsrff(plane);
}

// Each kernel call of a build over an animated sheet face fails in turn, the
// failures coming back as codes: the animation's copy and surface go, also
// when embedding the copy in the surface fails or deleting the surface fails
// once.
TEST_F(Tins, FailuresOfAnAnimatedBuildLeaveNoKernelEntities) {
  const fixtures::KernelBody bumped = fixtures::make_bspline_sheet(200, 40);
  const tag_t sheet_face = FaceEntity(bumped.face("surface"));
  SURF* flat = FlatPatch(0.0, 200.0);
  ANIMBB_TEST_set_geom_data(sheet_face, SURF_BSURF, flat);
  auto build = [&] {
    try {
      OM_delete_object(Build(sheet_face, {true}));
    } catch (const Vorn::Error::Exception& e) {
      e.endHandling();
    }
  };
  // The first build gives the face its surface entity, kept for later ones.
  build();
  const int entities = VXP_entity_count();
  VXP_set_error_handler(nullptr);
  const long calls = fixtures::count_kernel_calls(build);
  EXPECT_EQ(VXP_entity_count(), entities);
  fixtures::fail_every_kernel_call(calls, VX_ERROR_general_failure, nullptr, build, [&](long k) {
    EXPECT_EQ(VXP_entity_count(), entities) << k;
    EXPECT_EQ(Count(Vorn::ModlUtils::TINClassId), 0) << k;
  });
  KI_install_error_handler();
  evsrff(flat);
}

}  // namespace
