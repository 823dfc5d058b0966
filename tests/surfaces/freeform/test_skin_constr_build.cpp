// Bodies of the constrained through-curves feature: a sheet that leaves the
// block's top face tangentially (its normal along the constrained section
// is the face's), the same sheet unconstrained for contrast, the codes of
// constraint slots that cannot be sewn or have no face, previews, and every
// kernel call failing in turn.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "docshape/skin_engines.h"
#include "document/es_grid.h"
#include "docutil/px_sections.h"
#include "featurebase/board.h"
#include "featurebase/boolean.h"
#include "featurebase/bref.h"
#include "featurebase/feature_record.h"
#include "featurebase/profile.h"
#include "ledger/undo.h"
#include "fixtures/feature_fixtures.h"
#include "fixtures/kernel_faults.h"
#include "foundry/holders.h"
#include "foundry/om.h"
#include "skin_fixture.h"
#include "surfaces/freeform/skin_constr.h"
#include "vorn/FF_THRU_CURVE_PARMS.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"
#include "vxengine/vx_platform.h"

namespace skin_tests {
namespace {

using C = Vorn::SKIN_CONSTR_feature_parms;
using Vorn::FEATURE_RECORD;

constexpr double kAlongEdge[3] = {1, 0, 0};

// The sheet's one face at a point (kernel units): its surface, whether the
// face runs with it, and the point's parameters.
struct FacePoint {
  int surf = 0;
  logical forward = true;
  VX_UV_s uv{};
};
FacePoint OnTheFace(int sheet, const VX_VECTOR_s& at) {
  FacePoint f;
  int n = 0;
  Vorn::KernelArray<int> faces;
  EXPECT_EQ(VX_BODY_ask_faces(sheet, &n, faces.out()), 0);
  EXPECT_EQ(n, 1);
  if (n < 1) return f;
  EXPECT_EQ(VX_FACE_ask_oriented_surf(faces[0], &f.surf, &f.forward), 0);
  EXPECT_EQ(VX_SURF_parameterise_vector(f.surf, &at, &f.uv), 0);
  return f;
}

// Unit normal of the sheet's face at the point (kernel units).
VX_VECTOR_s SheetNormalAt(int sheet, const VX_VECTOR_s& at) {
  const FacePoint f = OnTheFace(sheet, at);
  VX_VECTOR_s p{}, normal{};
  EXPECT_EQ(VX_SURF_eval_with_normal(f.surf, f.uv, 0, 0, false, &p, &normal), 0);
  if (!f.forward) normal = VX_VECTOR_s{-normal.x, -normal.y, -normal.z};
  return normal;
}

class ConstrainedBuild : public ConstrainedPart {
 protected:
  // A through-curves record from the top back edge to a line 40 mm further
  // and 20 mm lower, its first slot holding the named faces.
  FEATURE_RECORD* Record(const std::vector<std::string>& first_slot, int type, int version = 90) {
    ParmsSpec spec;
    spec.cls = Vorn::FF_THRU_CURVE_PARMSClassId;
    spec.method = 3;
    spec.params = {1, 1, 2, 3, 0, 0, 0};
    spec.n_exps = 6;
    spec.version = version;
    StringSpec far;
    far.curves = {far_line};
    far.flags = CMP_STRING_open;
    spec.sections = {Edge("top back", kAlongEdge), far};
    auto* p = static_cast<C*>(static_cast<OM_object_t*>(Parms(spec)));
    std::vector<unsigned> faces;
    for (const std::string& name : first_slot) faces.push_back(entities[name]);
    const int counts[2] = {static_cast<int>(faces.size()), 0}, types[2] = {type, 0};
    int error = 0;
    SKIN_CONSTR_setup_face_constraints(p, 3, faces.data(), counts, types, &error);
    EXPECT_EQ(error, 0);
    OM_set_int(p, C::numiAttId, 4);
    OM_set_array_length(p, C::cfactorAttId, 2);
    OM_set_real_elem(p, C::cfactorAttId, 0, 1.0);
    OM_set_real_elem(p, C::cfactorAttId, 1, 1.0);
    FEATURE_RECORD* record = nullptr;
    EXPECT_EQ(FREC_create_frec(part, &record), 0);
    FREC_set_type(record, "THRU_CURVE");
    OM_set_pointer(record, FEATURE_RECORD::parmsAttId, p);
    EXPECT_EQ(CM_include_frec(record, true), 0);
    features.push_back(record->GetTag());
    return record;
  }
};

// Along the top back edge the tangent sheet's normal is the top face's; the
// unconstrained sheet through the same sections slopes down there.
TEST_F(ConstrainedBuild, TangentSheetLeavesTheFaceAlongItsPlane) {
  struct Case {
    const char* what;
    int type;
    bool vertical;
  } cases[] = {{"tangent", 1, true}, {"curvature", 2, true}, {"none", 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FEATURE_RECORD* record = Record({"top"}, c.type);
    int body = 0;
    ASSERT_EQ(skin_constr_build_body(record, 0, &body), 0);
    Vorn::ScratchEntity held(body);
    for (double x : {5.0, 50.0, 95.0}) {
      const VX_VECTOR_s n = SheetNormalAt(body, VX_VECTOR_s{x * 1e-3, 60e-3, 40e-3});
      if (c.vertical) EXPECT_NEAR(std::fabs(n.z), 1.0, 1e-6) << x;
      else EXPECT_LT(std::fabs(n.z), 0.99) << x;
      EXPECT_NEAR(n.x, 0.0, 1e-6) << x;
    }
    EXPECT_GT(Amount(body), 100 * 40 * 0.99);
  }
}

// The update mode makes the body the record's tool body, labelled, in place
// of the one before.
TEST_F(ConstrainedBuild, UpdateReplacesTheToolBody) {
  FEATURE_RECORD* record = Record({"top"}, 1);
  int first = 0;
  ASSERT_EQ(skin_constr_build_body(record, 1, &first), 0);
  EXPECT_EQ(FREC_ask_tool_body(record), first);
  EXPECT_EQ(Labels(first), std::vector<int>{10001});
  int second = 0;
  ASSERT_EQ(skin_constr_build_body(record, 1, &second), 0);
  EXPECT_EQ(FREC_ask_tool_body(record), second);
  logical alive = true;
  EXPECT_EQ(VX_ENTITY_is(first, &alive), 0);
  EXPECT_FALSE(alive);
}

TEST_F(ConstrainedBuild, SlotsThatCannotGiveOneSheet) {
  struct Case {
    const char* what;
    std::vector<std::string> faces;
    int code;
  } cases[] = {
      {"faces that do not touch", {"top", "bottom"}, 670458},
      {"a face off the section", {"bottom"}, 670077},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FEATURE_RECORD* record = Record(c.faces, 1);
    const std::string before = VXP_dump_state();
    int body = -1;
    EXPECT_EQ(skin_constr_build_body(record, 0, &body), c.code);
    EXPECT_EQ(body, 0);
    EXPECT_EQ(VXP_dump_state(), before) << "no sheet left behind";
  }
  // Two touching faces sew into one constraint sheet.
  FEATURE_RECORD* record = Record({"top", "back"}, 1);
  int body = 0;
  EXPECT_EQ(skin_constr_build_body(record, 0, &body), 0);
  Vorn::DeleteScratchEntity(body);
}

TEST_F(ConstrainedBuild, PreviewFromTheParametersAlone) {
  FEATURE_RECORD* record = Record({"top"}, 1);
  auto* p = static_cast<C*>(FREC_ask_parms(record));
  const std::string before = fixtures::dump_all();
  int body = 0, error = -1;
  SKIN_CONSTR_preview_body_by_parms(nullptr, p, &body, &error);
  EXPECT_EQ(error, 0);
  ASSERT_NE(body, 0);
  EXPECT_NEAR(std::fabs(SheetNormalAt(body, VX_VECTOR_s{50e-3, 60e-3, 40e-3}).z), 1.0, 1e-6);
  Vorn::DeleteScratchEntity(body);
  EXPECT_EQ(fixtures::dump_all(), before);
  // A slot without kernel faces goes to the engines' report with its index.
  FEATURE_RECORD* faceless = Record({"top"}, 1);
  auto* q = static_cast<C*>(FREC_ask_parms(faceless));
  OM_set_pointer_elem(q, C::frefAttId, 0, nullptr);
  k43_error_init();
  SKIN_CONSTR_preview_body_by_parms(nullptr, q, &body, &error);
  EXPECT_EQ(error, 670077);
  EXPECT_EQ(body, 0);
  ASSERT_EQ(k43_error_ask_count(), 1);
  int kind = -1, n = 0;
  const int* values = nullptr;
  k43_error_ask_entry(0, &kind, &n, &values);
  EXPECT_EQ(n, 9);
  EXPECT_EQ(values[0], 0);
}

TEST_F(ConstrainedBuild, EveryKernelCallFailingInTurn) {
  FEATURE_RECORD* record = Record({"top", "back"}, 1);
  const int failed = fixtures::fail_each_kernel_call([&] {
    int body = 0;
    const int code = skin_constr_build_body(record, 0, &body);
    Vorn::DeleteScratchEntity(body);
    return code;
  });
  EXPECT_GT(failed, 0);
}

// Unit cross tangent of the sheet's face at a point of the section along x:
// of the face's two derivatives, the one across x, turned to leave toward +y.
VX_VECTOR_s CrossTangentAt(int sheet, const VX_VECTOR_s& at) {
  const FacePoint f = OnTheFace(sheet, at);
  VX_VECTOR_s d[4];
  EXPECT_EQ(VX_SURF_eval(f.surf, f.uv, 1, 1, false, d), 0);
  const auto across = [](const VX_VECTOR_s& v) {
    return std::hypot(v.y, v.z) / std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  };
  VX_VECTOR_s c = across(d[1]) > across(d[2]) ? d[1] : d[2];
  const double len = std::sqrt(c.x * c.x + c.y * c.y + c.z * c.z) * (c.y < 0 ? -1 : 1);
  return VX_VECTOR_s{c.x / len, c.y / len, c.z / len};
}

// The lead direction of the through-curves engine: the sheet leaves its
// constraint face (a parallelogram whose parameter lines across the edge
// slope at (30, 60)) along the face's plane in every case, normal to the
// edge, along the face's parameter line, or along the way to the next
// section (shifted 20 mm back in x) projected into the plane.
TEST_F(ConstrainedBuild, CrossTangentFollowsTheLeadDirection) {
  // The face: corners (0, 0), (100, 0), (30, 60), (130, 60) at z = 40 mm.
  double vertex[12] = {0, 0, 0.04, 0.03, 0.06, 0.04, 0.1, 0, 0.04, 0.13, 0.06, 0.04};
  int mult[2] = {2, 2};
  double knot[2] = {0, 1};
  VX_BSURF_sf_s sf{};
  sf.u_degree = sf.v_degree = 1;
  sf.n_u_vertices = sf.n_v_vertices = 2;
  sf.vertex_dim = 3;
  sf.vertex = vertex;
  sf.n_u_knots = sf.n_v_knots = 2;
  sf.u_knot_mult = sf.v_knot_mult = mult;
  sf.u_knot = sf.v_knot = knot;
  Vorn::ScratchEntity surface, face;
  ASSERT_EQ(VX_BSURF_create(&sf, surface.out()), 0);
  ASSERT_EQ(VX_SURF_make_sheet_body(surface.get(), VX_UVBOX_s{{0, 0, 1, 1}}, face.out()), 0);
  const double a[3] = {30, 60, 40}, b[3] = {130, 60, 40}, c[3] = {10, 100, 20}, d[3] = {110, 100, 20};
  tag_t curves[2] = {Line(a, b), Line(c, d)};
  PROFILE_CURVES strings[4] = {};
  for (int i = 0; i < 2; ++i) {
    strings[i].num_curves = 1;
    strings[i].curves = &curves[i];
    strings[i].direction = 1;
  }
  const double slope = 1 / std::sqrt(5.0);
  struct Case {
    const char* what;
    int lead;
    VX_VECTOR_s tangent;
  } cases[] = {
      {"normal to the section", 2, {0, 1, 0}},
      {"as read from older features", 100, {0, 1, 0}},
      {"isoparametric", 1, {slope, 2 * slope, 0}},
      {"none: toward the next section", 0, {-slope, 2 * slope, 0}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    LOFT loft{};
    loft.num_sections = 2;
    loft.sections = strings;
    loft.fit = 2;
    loft.tolerances[0] = 0.01;
    const int sheets[2] = {face.get(), 0}, types[2] = {1, 0};
    const double factors[2] = {1.0, 1.0};
    SKIN_OUT out{};
    int status = -1;
    k43tcurve_top2(&loft, sheets, types, k.lead, factors, 2, &out, &status);
    ASSERT_EQ(status, 0);
    Vorn::ScratchEntity sheet(out.body);
    SKIN_OUT_free(&out);
    for (double x : {40.0, 80.0, 120.0}) {
      const VX_VECTOR_s at{x * 1e-3, 60e-3, 40e-3};
      const VX_VECTOR_s t = CrossTangentAt(sheet.get(), at);
      EXPECT_NEAR(t.x, k.tangent.x, 1e-6) << x;
      EXPECT_NEAR(t.y, k.tangent.y, 1e-6) << x;
      EXPECT_NEAR(t.z, 0.0, 1e-6) << x << ": the face's plane";
      EXPECT_NEAR(std::fabs(SheetNormalAt(sheet.get(), at).z), 1.0, 1e-6) << x;
    }
  }
}

// The poles and knots of the B-surface of a sheet's one face (kernel units).
std::vector<double> SurfaceNumbers(int sheet) {
  int n = 0, surf = 0;
  Vorn::KernelArray<int> faces;
  EXPECT_EQ(VX_BODY_ask_faces(sheet, &n, faces.out()), 0);
  if (n != 1 || VX_FACE_ask_surf(faces[0], &surf) != 0) return {};
  VX_BSURF_sf_s sf{};
  EXPECT_EQ(VX_BSURF_ask(surf, &sf), 0);
  std::vector<double> numbers(sf.vertex, sf.vertex + sf.n_u_vertices * sf.n_v_vertices * sf.vertex_dim);
  numbers.insert(numbers.end(), sf.u_knot, sf.u_knot + sf.n_u_knots);
  numbers.insert(numbers.end(), sf.v_knot, sf.v_knot + sf.n_v_knots);
  for (void* a : {static_cast<void*>(sf.vertex), static_cast<void*>(sf.u_knot_mult), static_cast<void*>(sf.v_knot_mult),
                  static_cast<void*>(sf.u_knot), static_cast<void*>(sf.v_knot)})
    VX_MEMORY_free(a);
  return numbers;
}

// The engine's end held to a face of the block makes the surface a sheet
// copied from that face makes, number for number: the top face and the
// bottom one (whose normal runs against its plane's), each held tangent and
// curvature continuous.
TEST_F(ConstrainedBuild, FaceOfASolidHoldsTheEndAsASheetOfIt) {
  for (const auto& [name, z] : {std::pair{"top", 40.0}, std::pair{"bottom", 0.0}}) {
    const int face = block.face(name);
    Vorn::ScratchEntity copy;
    ASSERT_EQ(VX_FACE_make_sheet_body(1, &face, copy.out()), 0);
    const double a[3] = {0, 60, z}, b[3] = {100, 60, z}, c[3] = {0, 100, 20}, d[3] = {100, 100, 20};
    tag_t curves[2] = {Line(a, b), Line(c, d)};
    PROFILE_CURVES strings[4] = {};
    for (int i = 0; i < 2; ++i) {
      strings[i].num_curves = 1;
      strings[i].curves = &curves[i];
      strings[i].direction = 1;
    }
    for (int continuity : {1, 2}) {
      SCOPED_TRACE(testing::Message() << name << " face, continuity " << continuity);
      std::vector<double> made[2];
      const int holders[2] = {face, copy.get()};
      for (int h = 0; h < 2; ++h) {
        LOFT loft{};
        loft.num_sections = 2;
        loft.sections = strings;
        loft.fit = 2;
        loft.tolerances[0] = 0.01;
        const int sheets[2] = {holders[h], 0}, types[2] = {continuity, 0};
        const double factors[2] = {1.0, 1.0};
        SKIN_OUT out{};
        int status = -1;
        k43tcurve_top2(&loft, sheets, types, 2, factors, 2, &out, &status);
        ASSERT_EQ(status, 0);
        Vorn::ScratchEntity sheet(out.body);
        SKIN_OUT_free(&out);
        made[h] = SurfaceNumbers(sheet.get());
      }
      ASSERT_FALSE(made[0].empty());
      EXPECT_EQ(made[0], made[1]);
    }
  }
}

// The feature hands its lead to the engine: with none, the sheet leaves the
// top back edge toward the far line shifted 20 mm back in x.
TEST_F(ConstrainedBuild, FeatureLeadReachesTheEngine) {
  const double a[3] = {-20, 100, 20}, b[3] = {80, 100, 20};
  far_line = Line(a, b);
  const double slope = 1 / std::sqrt(5.0);
  for (const auto& [lead, x] : {std::pair{2, 0.0}, std::pair{0, -slope}}) {
    SCOPED_TRACE(lead);
    FEATURE_RECORD* record = Record({"top"}, 1);
    OM_set_int(FREC_ask_parms(record), C::leadAttId, lead);
    int body = 0;
    ASSERT_EQ(skin_constr_build_body(record, 0, &body), 0);
    Vorn::ScratchEntity held(body);
    const VX_VECTOR_s at{50e-3, 60e-3, 40e-3};
    EXPECT_NEAR(CrossTangentAt(body, at).x, x, 1e-6);
    EXPECT_NEAR(std::fabs(SheetNormalAt(body, at).z), 1.0, 1e-6);
  }
}

// Creation from values: a new body of its own reference, the record in
// the history, the logged solid entity handed out, and the sheet tangent to
// the top face; joining a current body that does not exist is refused.
class ConstrainedCreation : public ConstrainedBuild {
 protected:
  int Create(int sign, const char* face, FEATURE_RECORD** record, unsigned* solid) {
    SKIN_selections_s s{};
    StringSpec far;
    far.curves = {far_line};
    far.flags = CMP_STRING_open;
    FillSelection(s.sections, {Edge("top back", kAlongEdge), far});
    for (CMP_profile_s* p : {&s.guides, &s.spine, &s.orientation, &s.scaling}) CMP_create_cmp_profile(p);
    const Vorn::UString tols[3] = {"0.01", "0.5", "0.01"};
    const Vorn::UString exps[6] = {"0", "0", "0", "0", "0", "0"};
    int params[7] = {1, 1, 2, 3, 0, 0, 0};
    unsigned faces[1] = {entities[face]};
    int counts[2] = {1, 0}, types[2] = {1, 0};
    double factors[2] = {1.0, 1.0};
    int error = -1;
    SKIN_CONSTR_create_frec(3, sign, tols, params, exps, &s.sections, &s.guides, &s.spine, &s.orientation,
                            &s.scaling, 0, faces, counts, types, 0, factors, 4, nullptr, solid, record, &error);
    skin_free_selections(&s);
    if (*record) features.push_back((*record)->GetTag());
    return error;
  }
};

TEST_F(ConstrainedCreation, NewBodyTangentToTheFace) {
  FEATURE_RECORD* record = nullptr;
  unsigned solid = 0;
  ASSERT_EQ(Create(0, "top", &record, &solid), 0);
  ASSERT_NE(record, nullptr);
  EXPECT_STREQ(FREC_ask_type(record), "THRU_CURVE");
  EXPECT_FALSE(FREC_is_not_added_yet(record));
  const int body = FREC_ask_tool_body(record);
  ASSERT_NE(body, 0);
  Vorn::BREF* bref = FREC_ask_bref(record);
  ASSERT_NE(bref, nullptr);
  EXPECT_EQ(BREF_ask_current_bref(0), bref);
  EXPECT_EQ(BREF_ask_kvtag_of_bref(bref), body);
  tag_t logged = 0;
  EXPECT_TRUE(is_solid_logged(body, &logged));
  EXPECT_EQ(static_cast<tag_t>(solid), logged);
  EXPECT_NEAR(std::fabs(SheetNormalAt(body, VX_VECTOR_s{50e-3, 60e-3, 40e-3}).z), 1.0, 1e-6);
}

// A new feature's faces take the session's default grid counts when one is
// set; with none set they keep none.
TEST_F(ConstrainedCreation, NewFacesTakeTheDefaultGridCounts) {
  struct Case {
    int u, v;
  };
  for (const Case c : {Case{5, 7}, Case{0, 3}, Case{0, 0}}) {
    SCOPED_TRACE(c.u * 10 + c.v);
    ES_set_default_grid_counts(c.u, c.v);
    FEATURE_RECORD* record = nullptr;
    unsigned solid = 0;
    const int code = Create(0, "top", &record, &solid);
    ES_set_default_grid_counts(0, 0);
    ASSERT_EQ(code, 0);
    int n = 0;
    Vorn::KernelArray<int> faces;
    ASSERT_EQ(VX_BODY_ask_faces(FREC_ask_tool_body(record), &n, faces.out()), 0);
    ASSERT_GT(n, 0);
    for (int i = 0; i < n; ++i) {
      const tag_t entity = PX_look_checking(faces[static_cast<size_t>(i)]);
      if (c.u == 0 && c.v == 0) {
        if (entity == 0) continue;
      } else {
        ASSERT_NE(entity, 0u);
      }
      int u = -1, v = -1;
      EXPECT_EQ(ES_read_grid_counts(entity, &u, &v), 0);
      EXPECT_EQ(u, c.u);
      EXPECT_EQ(v, c.v);
    }
  }
}

TEST_F(ConstrainedCreation, RefusalsAnswerTheirCodes) {
  FEATURE_RECORD* record = nullptr;
  unsigned solid = 7;
  // No current body to join.
  EXPECT_EQ(Create(1, "top", &record, &solid), FEATBASE_ERR_no_target);
  EXPECT_EQ(solid, 0u);
  // A constraint face off the section.
  EXPECT_EQ(Create(0, "bottom", &record, &solid), 670077);
  // Parameters of another class, or not the record's.
  int error = 0;
  SKIN_CONSTR_create_frec_with_parms(0, nullptr, nullptr, &record, &error);
  EXPECT_EQ(error, 690000);
  FEATURE_RECORD* other = Record({"top"}, 1);
  FEATURE_RECORD* owner = Record({"top"}, 1);
  const Vorn::UString tols[3] = {"0.01", "0.5", "0.01"};
  SKIN_CONSTR_load_parms(other, static_cast<C*>(FREC_ask_parms(owner)), 3, tols, nullptr, nullptr, 0, nullptr, 0,
                         nullptr, nullptr, nullptr, nullptr, 0, nullptr, nullptr, nullptr, 0, nullptr, 4, nullptr,
                         &error);
  EXPECT_EQ(error, 690000);
}

}  // namespace
}  // namespace skin_tests
