// Virtual curves: rotation axes of a cylinder and a cone (a sphere passed
// over, planar faces refused), the centre line and the wall intersection of
// a blend between two planes against the closed form, blend recognition,
// reruns that keep the curves, the removal of the parameters, refusals and
// every kernel call of a creation failing in turn; the same through the
// virtual curve builder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "curve_entity_fixtures.h"
#include "curves/derived/remove_parms/remove_parms.h"
#include "curves/virtual/virtual_curves.h"
#include "datum_fixtures.h"
#include "docshape/section.h"
#include "docshape/virtual_curve_builder.h"
#include "document/rm.h"
#include "document/so.h"
#include "document/update.h"
#include "feature_fixtures.h"
#include "featureapp/pem_ls.h"
#include "featurebase/bref.h"
#include "featurebase/cmcp.h"
#include "featurebase/fmi.h"
#include "foundry/containers.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/feature_record.h"
#include "featurebase/track_label.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "kernel_faults.h"
#include "numerics/scale.h"
#include "visual/display.h"
#include "vorn/ModlCurve/VirtualBlendCenterlineParms.h"
#include "vorn/ModlCurve/VirtualBlendIntersectionParms.h"
#include "vorn/ModlCurve/VirtualCurveParms.h"
#include "vorn/ModlCurve/VirtualRotationAxisParms.h"
#include "vxengine/vx.h"
#include "vxengine/vx_blend.h"

namespace {

using Vorn::FEATURE_RECORD;
using Vorn::ModlCurve::VirtualBlendCenterlineParms;
using Vorn::ModlCurve::VirtualBlendIntersectionParms;
using Vorn::ModlCurve::VirtualCurveParms;
using Vorn::ModlCurve::VirtualRotationAxisParms;
using Vorn::ModlCurveJA::VirtualCurveBuilder;

constexpr double kVirtualTol = 1e-6;
constexpr double kBlendRadius = 5, kWallWidth = 20, kBlendHeight = 30;

int FirstOf(int n, int* array) {
  const int first = n > 0 ? array[0] : 0;
  VX_MEMORY_free(array);
  return first;
}

// A blend of radius 5 mm between the planes x = 5 and y = 5 (each 20 mm
// wide, 30 mm high along z): a quarter cylinder about z from +x to +y,
// sewn to both walls. Faces "blend", "wall x", "wall y"; its walls meet
// along x = y = 5.
fixtures::KernelBody BlendSheet() {
  fixtures::KernelBody kb;
  const double s = fixtures::kMillimetre, r = kBlendRadius * s, w = kWallWidth * s, h = kBlendHeight * s;
  const VX_AXIS2_sf_s axis{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
  VX_CYL_sf_s c{axis, r};
  int cyl = 0, sheets[3] = {0, 0, 0};
  EXPECT_EQ(VX_CYL_create(&c, &cyl), 0);
  EXPECT_EQ(VX_SURF_make_sheet_body(cyl, VX_UVBOX_s{{0.0, 0.0, M_PI / 2, h}}, &sheets[0]), 0);
  int del[1] = {cyl};
  EXPECT_EQ(VX_ENTITY_delete(1, del), 0);
  // Wall x: the plane x = r, local x along y, local y along z.
  const VX_AXIS2_sf_s wall_x{{r, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  const VX_VECTOR_s cx[4] = {{-w, 0, 0}, {0, 0, 0}, {0, h, 0}, {-w, h, 0}};
  EXPECT_EQ(VX_BODY_create_sheet_planar(4, cx, &wall_x, &sheets[1]), 0);
  // Wall y: the plane y = r, local x along -x, local y along z.
  const VX_AXIS2_sf_s wall_y{{0, r, 0}, {0, 1, 0}, {-1, 0, 0}};
  const VX_VECTOR_s cy[4] = {{0, 0, 0}, {w, 0, 0}, {w, h, 0}, {0, h, 0}};
  EXPECT_EQ(VX_BODY_create_sheet_planar(4, cy, &wall_y, &sheets[2]), 0);
  int ns = 0, nu = 0, np = 0;
  int *sewn = nullptr, *unsewn = nullptr;
  VX_TOPOL_array_s* problems = nullptr;
  EXPECT_EQ(VX_BODY_sew_bodies(3, sheets, 1e-6 * s, nullptr, &ns, &sewn, &nu, &unsewn, &np, &problems), 0);
  kb.body = FirstOf(ns, sewn);
  EXPECT_EQ(ns, 1);
  VX_MEMORY_free(unsewn);
  for (int i = 0; i < np; ++i) VX_MEMORY_free(problems[i].topols);
  VX_MEMORY_free(problems);
  int nf = 0;
  int* faces = nullptr;
  EXPECT_EQ(VX_BODY_ask_faces(kb.body, &nf, &faces), 0);
  for (int i = 0; i < nf; ++i) {
    int surf = 0, cls = 0;
    EXPECT_EQ(VX_FACE_ask_surf(faces[i], &surf), 0);
    EXPECT_EQ(VX_ENTITY_ask_class(surf, &cls), 0);
    if (cls == VX_CLASS_cyl) {
      kb.faces["blend"] = faces[i];
    } else {
      VX_PLANE_sf_s p{};
      EXPECT_EQ(VX_PLANE_ask(surf, &p), 0);
      kb.faces[std::fabs(p.basis_set.axis.x) > 0.5 ? "wall x" : "wall y"] = faces[i];
    }
  }
  VX_MEMORY_free(faces);
  EXPECT_EQ(kb.faces.size(), 3u);
  return kb;
}

struct Ends {
  double a[3], b[3];
};

Ends EndsOf(tag_t curve) {
  Ends e{};
  fixtures::curve_at(curve, 0.0, e.a);
  fixtures::curve_at(curve, 1.0, e.b);
  return e;
}

// The line runs from (x, y, z0) to (x, y, z1), either way.
void ExpectVertical(tag_t curve, double x, double y, double z0, double z1) {
  const Ends e = EndsOf(curve);
  for (const double* p : {e.a, e.b}) {
    EXPECT_NEAR(p[0], x, kVirtualTol);
    EXPECT_NEAR(p[1], y, kVirtualTol);
  }
  EXPECT_NEAR(std::fmin(e.a[2], e.b[2]), z0, kVirtualTol);
  EXPECT_NEAR(std::fmax(e.a[2], e.b[2]), z1, kVirtualTol);
}

class VirtualCurves : public fixtures::MillimetrePart {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(fixtures::MillimetrePart::SetUp());
    ASSERT_EQ(pxsfac_set_part_units(0), 0);
    VirtualCurveParms::InitMethod();
    cylinder = fixtures::reference_body(fixtures::make_cylinder(10, 30));
    cone = fixtures::reference_body(fixtures::make_cone(10, M_PI / 6, 20));
    sphere = fixtures::reference_body(fixtures::make_sphere(8));
    block = fixtures::reference_body(fixtures::make_block(40, 30, 20));
    blend_body = BlendSheet();
    blend = fixtures::reference_body(blend_body);
  }
  void TearDown() override {
    for (VirtualCurveBuilder* b : builders)
      if (b) OM_delete_object(b);
    for (FEATURE_RECORD* r : made)
      if (TAG_ask_pointer_of_tag(OM_ask_object_tag(r))) CM_delete_frec(r);
    UPDATE_do_delete_no_update();
    if (blend_body.body) {
      int del[1] = {blend_body.body};
      VX_ENTITY_delete(1, del);
    }
    fixtures::MillimetrePart::TearDown();
  }

  static Vorn::SC_collector* CollectorObject(tag_t collector) {
    return static_cast<Vorn::SC_collector*>(TAG_ask_pointer_of_tag(collector));
  }
  // A builder of the kind (of a new feature without a record), deleted at
  // tear-down.
  VirtualCurveBuilder* Builder(int type, FEATURE_RECORD* record = nullptr) {
    VirtualCurveBuilder* b = Vorn::ModlCurveJA::VirtualCurveBuilderFactory::Create(nullptr, record);
    EXPECT_NE(b, nullptr);
    if (b) {
      EXPECT_EQ(b->SetType(type), 0);
    }
    builders.push_back(b);
    return b;
  }
  tag_t Collector(std::initializer_list<Vorn::FACE_REFERENCE*> faces) {
    Vorn::SC_collector* c = Vorn::SC_collectorFactory::object(part);
    for (Vorn::FACE_REFERENCE* f : faces) EXPECT_EQ(SC_collector_add_input(c, OM_ask_object_tag(f)), 0);
    return OM_ask_object_tag(c);
  }
  FEATURE_RECORD* Create(int class_id, tag_t collector, int expected = 0) {
    FEATURE_RECORD* r = nullptr;
    EXPECT_EQ(VirtualCurve_create_frec(class_id, collector, &r), expected);
    if (r) made.push_back(r);
    return r;
  }
  static std::vector<tag_t> Curves(FEATURE_RECORD* r) {
    int n = 0;
    Vorn::PoolArray<tag_t> curves;
    VirtualCurve_ask_curves(r, &n, curves.out());
    return std::vector<tag_t>(curves.get(), curves.get() + n);
  }
  int Features() { return fixtures::feature_count(part, VirtualCurveParms::ThisClassId); }
  // The creation succeeds, then fails with each of its kernel calls in turn,
  // leaving nothing.
  void ExpectKernelFailuresLeaveNothing(const std::function<fixtures::Creation()>& create) {
    const long calls = fixtures::count_kernel_calls([&] {
      const fixtures::Creation c = create();
      ASSERT_EQ(c.code, 0);
      CM_delete_frec(c.feature);
      UPDATE_do_delete_no_update();
    });
    ASSERT_GT(calls, 0);
    EXPECT_GT(fixtures::failed_creations_leave_nothing(calls, create, [&] { return Features(); }), 0);
  }

  fixtures::ReferencedBody cylinder, cone, sphere, block, blend;
  fixtures::KernelBody blend_body;
  std::vector<FEATURE_RECORD*> made;
  std::vector<VirtualCurveBuilder*> builders;
};

TEST_F(VirtualCurves, BlendFacesAreRecognisedFromTheirShape) {
  EXPECT_TRUE(Vorn::ModlDirect::FindUtils::IsBlend(blend_body.face("blend")));
  VX_BLEND_face_s data{};
  logical is = false;
  ASSERT_EQ(VX_BLEND_ask_face(blend_body.face("blend"), &is, &data), 0);
  EXPECT_TRUE(is);
  EXPECT_NEAR(data.radius, kBlendRadius * fixtures::kMillimetre, 1e-12);
  std::vector<int> walls = {data.walls[0], data.walls[1]};
  std::sort(walls.begin(), walls.end());
  std::vector<int> expected = {blend_body.face("wall x"), blend_body.face("wall y")};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(walls, expected);
  for (int face : {blend_body.face("wall x"), cylinder.kernel.face("side"), block.kernel.face("top")})
    EXPECT_FALSE(Vorn::ModlDirect::FindUtils::IsBlend(face));
  const fixtures::KernelBody one_wall = fixtures::make_rounded_sheet(5, 20, 30);
  EXPECT_FALSE(Vorn::ModlDirect::FindUtils::IsBlend(one_wall.face("round"))) << "a single wall";
  EXPECT_NE(VX_BLEND_ask_face(0, &is, nullptr), 0);
}

// The axes of a cylinder and a cone over the stretch they span; the sphere
// of the same collector is passed over and the feature succeeds.
TEST_F(VirtualCurves, RotationAxesOfACylinderAndACone) {
  FEATURE_RECORD* r = Create(VirtualRotationAxisParms::ThisClassId,
                             Collector({cylinder.face("side"), sphere.face("surface"), cone.face("surface")}));
  ASSERT_NE(r, nullptr);
  EXPECT_TRUE(VirtualCurve_is_curve_frec(r));
  const std::vector<tag_t> curves = Curves(r);
  ASSERT_EQ(curves.size(), 2u);
  ExpectVertical(curves[0], 0, 0, 0, 30);
  ExpectVertical(curves[1], 0, 0, 0, 20);
  for (tag_t c : curves) {
    EXPECT_NE(SO_ask_parms(c), nullptr) << "a smart curve";
    EXPECT_EQ(es_dcurve_ask_num_links(c), 1);
    EXPECT_EQ(VirtualCurve_ask_frec_of_eid(c), r);
    EXPECT_TRUE(DISP_TEST_is_shown(c));
  }
  auto* p = static_cast<VirtualCurveParms*>(FREC_ask_parms(r));
  tag_t from_face = 0;
  EXPECT_TRUE(VirtualCurveParms::GetCurveFromFace(p->GetCurveTable(), OM_ask_object_tag(cone.face("surface")), &from_face));
  EXPECT_EQ(from_face, curves[1]);
  EXPECT_FALSE(VirtualCurveParms::GetCurveFromFace(p->GetCurveTable(), OM_ask_object_tag(sphere.face("surface")),
                                                   &from_face));
  EXPECT_EQ(from_face, 0u);

  // An update keeps the curve objects.
  UPDATE_log_object_to_update(p);
  ASSERT_EQ(UPDATE_do_update_no_message(), 0);
  EXPECT_EQ(Curves(r), curves);
  ExpectVertical(curves[0], 0, 0, 0, 30);
  EXPECT_EQ(OM_vask_array_length(p, VirtualCurveParms::m_curvesAttId), 2);
  p->AddCurve(curves[0]);
  EXPECT_EQ(OM_vask_array_length(p, VirtualCurveParms::m_curvesAttId), 2) << "no duplicate";
}

// The blend's centre line half way round it, and the line where its walls
// meet; walls of the collector give no curve and are passed over.
TEST_F(VirtualCurves, BlendCentreLineAndWallIntersection) {
  FEATURE_RECORD* centre =
      Create(VirtualBlendCenterlineParms::ThisClassId, Collector({blend.face("blend"), blend.face("wall x")}));
  ASSERT_NE(centre, nullptr);
  std::vector<tag_t> curves = Curves(centre);
  ASSERT_EQ(curves.size(), 1u);
  const double m = kBlendRadius / std::sqrt(2.0);
  ExpectVertical(curves[0], m, m, 0, kBlendHeight);

  FEATURE_RECORD* sharp = Create(VirtualBlendIntersectionParms::ThisClassId, Collector({blend.face("blend")}));
  ASSERT_NE(sharp, nullptr);
  curves = Curves(sharp);
  ASSERT_EQ(curves.size(), 1u);
  ExpectVertical(curves[0], kBlendRadius, kBlendRadius, 0, kBlendHeight);
  EXPECT_EQ(VirtualCurve_ask_frec_of_eid(curves[0]), sharp);
}

// The methods the feature core calls: highlight, parents, user-interface
// parents, labels and the name.
TEST_F(VirtualCurves, FeatureMethods) {
  const tag_t collector = Collector({cylinder.face("side"), cone.face("surface")});
  FEATURE_RECORD* r = Create(VirtualRotationAxisParms::ThisClassId, collector);
  ASSERT_NE(r, nullptr);
  const std::vector<tag_t> curves = Curves(r);
  ASSERT_EQ(curves.size(), 2u);
  EXPECT_EQ(FMI_invoke_highlight(r, true), 0);
  for (tag_t c : curves) EXPECT_TRUE(DISP_TEST_is_highlighted(c));
  EXPECT_EQ(FMI_invoke_highlight(r, false), 0);
  for (tag_t c : curves) EXPECT_FALSE(DISP_TEST_is_highlighted(c));

  Vorn::TagSetHolder parents;
  EXPECT_EQ(FMI_invoke_ask_parents(r, 0, parents.get()), 0);
  EXPECT_GT(parents.get()->Size(), 0);

  CMCP_parent_select_c* ui = nullptr;
  int n = 0;
  EXPECT_EQ(FMI_invoke_ui_parents(r, &ui, &n), 0);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(ui[0].tag, collector);
  EXPECT_STREQ(ui[0].label, " Collector ");
  // The entry picks face entities with the kind's filter: revolved faces only.
  ASSERT_NE(ui[0].filter, nullptr);
  EXPECT_TRUE(ui[0].filter(FREF_ask_wb_eid_of_fref(cylinder.face("side"))));
  EXPECT_TRUE(ui[0].filter(FREF_ask_wb_eid_of_fref(cone.face("surface"))));
  EXPECT_FALSE(ui[0].filter(FREF_ask_wb_eid_of_fref(cylinder.face("top"))));
  CMCP_free_cmcp_parent_select_array(ui, n);

  Vorn::PEM_ls scheme;
  Vorn::PEM_ls* given = &scheme;
  EXPECT_EQ(FREC_ask_parms(r)->ask_labeling_scheme(&given), 0);
  ASSERT_EQ(scheme.Entries().size(), 2u);
  EXPECT_EQ(scheme.Entries()[0].entity, curves[0]);
  EXPECT_EQ(scheme.Entries()[0].label, 1);

  Vorn::PoolArray<char> name;
  EXPECT_EQ(FMI_invoke_ask_name(r, name.out()), 0);
  EXPECT_STREQ(name.get(), "Virtual Curve");
  Vorn::PoolArray<char> journal(FREC_ask_parms(r)->ask_journal_class_name());
  EXPECT_STREQ(journal.get(), "Features.VirtualCurve");
}

// A collected body with a body reference goes with the features of that
// reference made before this one (every one of them, also none); the feature
// then stops using it.
TEST_F(VirtualCurves, CollectedBodyGoesWithItsReference) {
  FEATURE_RECORD* root = nullptr;
  ASSERT_EQ(FREC_create_frec(0, &root), 0);
  ASSERT_EQ(CM_include_frec(root, false), 0);
  Vorn::SC_collector* c = Vorn::SC_collectorFactory::object(part);
  ASSERT_EQ(SC_collector_add_input(c, cylinder.body_entity), 0);
  FEATURE_RECORD* r = Create(VirtualRotationAxisParms::ThisClassId, OM_ask_object_tag(c));
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(Curves(r).size(), 1u);
  Vorn::BREF* bref = BREF_create_bref();
  BREF_add_frec_to_bref(bref, root);
  BREF_set_kvtag_of_bref(bref, cylinder.kernel.body);
  BREF_set_wbeid_of_bref(bref, cylinder.body_entity);
  BREF_add_usedby_frec_to_bref(bref, r);

  struct Case {
    const char* name;
    bool with_root, removal, goes, still_used;
  } cases[] = {{"root stays", false, true, false, true},
               {"root goes, no removal", true, false, true, true},
               {"root goes", true, true, true, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Vorn::TagSetHolder deleted;
    if (k.with_root) OM_insert_into_set(deleted.get(), root);
    EXPECT_EQ(FMI_invoke_process_delete_links(r, k.removal, deleted.get()), 0);
    EXPECT_EQ(static_cast<bool>(OM_is_member_of_set(deleted.get(), OM_ask_object_tag(r))), k.goes);
    EXPECT_EQ(static_cast<bool>(BREF_is_bref_usedby_frec(bref, r)), k.still_used);
  }
  // Deleting the parameters ends the use too.
  BREF_add_usedby_frec_to_bref(bref, r);
  ASSERT_EQ(FMI_invoke_delete(r), 0);
  EXPECT_FALSE(BREF_is_bref_usedby_frec(bref, r));
}

// Refusals: no face at all, faces of which none gives a curve, a class or
// collector that is none; nothing is left.
TEST_F(VirtualCurves, RefusalsLeaveNoFeature) {
  const int before = Features();
  Create(VirtualRotationAxisParms::ThisClassId, Collector({}), VirtualCurve_ERR_no_faces);
  Create(VirtualRotationAxisParms::ThisClassId, Collector({block.face("top"), block.face("left")}),
         VirtualCurve_ERR_create_feature);
  Create(VirtualBlendCenterlineParms::ThisClassId, Collector({cylinder.face("side")}), VirtualCurve_ERR_create_feature);
  Create(VirtualCurveParms::ThisClassId, Collector({cylinder.face("side")}), 690000);
  Create(VirtualRotationAxisParms::ThisClassId, 0, 690000);
  Create(VirtualRotationAxisParms::ThisClassId, OM_ask_object_tag(cylinder.face("side")), 690000);
  EXPECT_EQ(Features(), before);
  EXPECT_EQ(ERROR_decode(VirtualCurve_ERR_create_feature), std::string("Cannot create virtual curve feature"));
}

// Removing the parameters leaves every curve a plain curve of the part,
// without definition or link, and the table empty.
TEST_F(VirtualCurves, RemovedParametersLeavePlainCurves) {
  FEATURE_RECORD* r = Create(VirtualRotationAxisParms::ThisClassId, Collector({cylinder.face("side")}));
  ASSERT_NE(r, nullptr);
  const std::vector<tag_t> curves = Curves(r);
  ASSERT_EQ(curves.size(), 1u);
  EXPECT_EQ(VirtualCurve_remove_parms(r), 0);
  EXPECT_TRUE(RM_is_entity(curves[0]));
  EXPECT_EQ(SO_ask_parms(curves[0]), nullptr);
  EXPECT_EQ(es_dcurve_ask_num_links(curves[0]), 0);
  EXPECT_TRUE(Curves(r).empty());
  auto* p = static_cast<VirtualCurveParms*>(FREC_ask_parms(r));
  EXPECT_EQ(OM_vask_array_length(p, VirtualCurveParms::m_curvesAttId), 0);
  UPDATE_log_entity_to_delete(curves[0]);

  // Through the curve features' removal of parameters, the record goes too.
  FEATURE_RECORD* sharp = Create(VirtualBlendIntersectionParms::ThisClassId, Collector({blend.face("blend")}));
  ASSERT_NE(sharp, nullptr);
  const tag_t line = Curves(sharp).at(0);
  FEATURE_RECORD* list[1] = {sharp};
  ASSERT_EQ(ECP_remove_parms(1, list), 0);
  made.pop_back();
  EXPECT_TRUE(RM_is_entity(line));
  EXPECT_EQ(SO_ask_parms(line), nullptr);
  ExpectVertical(line, kBlendRadius, kBlendRadius, 0, kBlendHeight);
  UPDATE_log_entity_to_delete(line);
}

// Each kernel call of a creation fails in turn: a code comes back, and no
// feature, curve, pool block or kernel entity is left.
TEST_F(VirtualCurves, KernelFailuresLeaveThePartAsItWas) {
  const tag_t collector = Collector({cylinder.face("side"), blend.face("blend")});
  const auto create = [&] {
    FEATURE_RECORD* r = nullptr;
    const int code = VirtualCurve_create_frec(VirtualRotationAxisParms::ThisClassId, collector, &r);
    return fixtures::Creation{code, r};
  };
  ExpectKernelFailuresLeaveNothing(create);
}

// The builder commits a feature of its kind from that kind's collector: an
// axis from the faces of revolution (the sphere passed over), a centre line
// and a wall intersection from the blend faces.
TEST_F(VirtualCurves, BuilderCommitsAFeatureOfItsKind) {
  const int before = Features();
  VirtualCurveBuilder* axis = Builder(VirtualCurveBuilder::TypesRotationAxis);
  axis->SetBlendFace(CollectorObject(Collector({blend.face("blend")})));
  axis->SetRevolvedFace(CollectorObject(Collector({cylinder.face("side"), sphere.face("surface")})));
  FEATURE_RECORD* r = nullptr;
  ASSERT_EQ(axis->commit(&r), 0);
  ASSERT_NE(r, nullptr);
  made.push_back(r);
  EXPECT_EQ(axis->get_frec(), r);
  EXPECT_EQ(FREC_ask_parms(r)->GetClassId(), VirtualRotationAxisParms::ThisClassId);
  EXPECT_EQ(static_cast<VirtualCurveParms*>(FREC_ask_parms(r))->GetFaceCollector(),
            OM_ask_object_tag(axis->GetRevolvedFace()));
  std::vector<tag_t> curves = Curves(r);
  ASSERT_EQ(curves.size(), 1u);
  ExpectVertical(curves[0], 0, 0, 0, 30);
  EXPECT_EQ(VirtualCurve_ask_frec_of_eid(curves[0]), r);

  const double m = kBlendRadius / std::sqrt(2.0);
  struct Kind {
    int type, class_id;
    double x, y;
  } kinds[] = {{VirtualCurveBuilder::TypesBlendCenterline, VirtualBlendCenterlineParms::ThisClassId, m, m},
               {VirtualCurveBuilder::TypesBlendIntersection, VirtualBlendIntersectionParms::ThisClassId, kBlendRadius,
                kBlendRadius}};
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.type);
    VirtualCurveBuilder* b = Builder(k.type);
    b->SetRevolvedFace(CollectorObject(Collector({cylinder.face("side")})));
    b->SetBlendFace(CollectorObject(Collector({blend.face("blend")})));
    ASSERT_EQ(b->commit(&r), 0);
    made.push_back(r);
    EXPECT_EQ(FREC_ask_parms(r)->GetClassId(), k.class_id);
    curves = Curves(r);
    ASSERT_EQ(curves.size(), 1u);
    ExpectVertical(curves[0], k.x, k.y, 0, kBlendHeight);
  }
  EXPECT_EQ(Features(), before + 3);
}

// Refusals through the builder leave no feature: a missing collector of the
// kind, an empty one, faces of which none gives a curve, a kind that is
// none, a builder of an existing feature (also the one just committed), the
// base class and no builder at all.
TEST_F(VirtualCurves, BuilderRefusalsLeaveNoFeature) {
  FEATURE_RECORD* existing = Create(VirtualRotationAxisParms::ThisClassId, Collector({cone.face("surface")}));
  ASSERT_NE(existing, nullptr);
  const int before = Features();
  const tag_t none = 0;
  struct Case {
    const char* name;
    int type;
    tag_t revolved, blended;
    FEATURE_RECORD* record;
    int code;
  } cases[] = {
      {"no collector", VirtualCurveBuilder::TypesRotationAxis, none, none, nullptr, 690000},
      {"only the other kind's", VirtualCurveBuilder::TypesRotationAxis, none,
       Collector({cylinder.face("side")}), nullptr, 690000},
      {"no blend collector", VirtualCurveBuilder::TypesBlendCenterline, Collector({blend.face("blend")}), none,
       nullptr, 690000},
      {"empty collector", VirtualCurveBuilder::TypesRotationAxis, Collector({}), none, nullptr,
       VirtualCurve_ERR_no_faces},
      {"planes only", VirtualCurveBuilder::TypesRotationAxis, Collector({block.face("top"), block.face("left")}),
       none, nullptr, VirtualCurve_ERR_create_feature},
      {"no blend face", VirtualCurveBuilder::TypesBlendIntersection, none, Collector({cylinder.face("side")}),
       nullptr, VirtualCurve_ERR_create_feature},
      {"existing feature", VirtualCurveBuilder::TypesRotationAxis, Collector({cylinder.face("side")}), none,
       existing, DOCSHAPE_ERR_virtual_curve_edit},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    VirtualCurveBuilder* b = Builder(k.type, k.record);
    b->SetRevolvedFace(CollectorObject(k.revolved));
    b->SetBlendFace(CollectorObject(k.blended));
    FEATURE_RECORD* r = reinterpret_cast<FEATURE_RECORD*>(1);
    EXPECT_EQ(b->commit(&r), k.code);
    EXPECT_EQ(r, nullptr);
    EXPECT_EQ(Features(), before);
  }

  VirtualCurveBuilder* b = Builder(VirtualCurveBuilder::TypesRotationAxis);
  EXPECT_EQ(b->SetType(3), DOCSHAPE_ERR_bad_virtual_curve_type);
  EXPECT_EQ(b->GetType(), VirtualCurveBuilder::TypesRotationAxis) << "a refused kind leaves the kind";
  b->SetRevolvedFace(CollectorObject(Collector({cylinder.face("side")})));
  int code = 0;
  EXPECT_EQ(VirtualCurveParms::CreateFeature(b, VirtualCurveParms::ThisClassId, &code), nullptr);
  EXPECT_EQ(code, 690000) << "the base class makes no curves";
  EXPECT_EQ(VirtualCurveParms::CreateFeature(nullptr, VirtualRotationAxisParms::ThisClassId, &code), nullptr);
  EXPECT_EQ(code, 690000);
  FEATURE_RECORD* r = nullptr;
  ASSERT_EQ(b->commit(&r), 0);
  made.push_back(r);
  EXPECT_EQ(b->commit(&r), DOCSHAPE_ERR_virtual_curve_edit) << "a committed builder commits once";
  EXPECT_EQ(r, nullptr);
  EXPECT_EQ(Features(), before + 1);
}

// Each kernel call of a builder's commit fails in turn: nothing is left.
TEST_F(VirtualCurves, KernelFailuresOfABuilderCommitLeaveNothing) {
  Vorn::SC_collector* faces = CollectorObject(Collector({cylinder.face("side"), cone.face("surface")}));
  const auto create = [&] {
    VirtualCurveBuilder* b = Vorn::ModlCurveJA::VirtualCurveBuilderFactory::Create(nullptr, nullptr);
    b->SetRevolvedFace(faces);
    FEATURE_RECORD* r = nullptr;
    const int code = b->commit(&r);
    OM_delete_object(b);
    return fixtures::Creation{code, r};
  };
  ExpectKernelFailuresLeaveNothing(create);
}

}  // namespace
