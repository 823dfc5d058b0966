// Constrained curve meshes on the block: a mesh from the top back edge to a
// line 40 mm further and 20 mm lower, tangent or curvature-continuous to the
// top face along the edge (the face's normal is +z, its normal curvature 0),
// the same mesh free for contrast; created and updated; a slot off its
// face; every kernel call failing in turn.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "docshape/skin_engines.h"
#include "document/update.h"
#include "featurebase/feature_record.h"
#include "fixtures/feature_fixtures.h"
#include "fixtures/kernel_faults.h"
#include "foundry/om.h"
#include "skin_fixture.h"
#include "surfaces/freeform/skin_constr.h"
#include "vorn/FF_CURVE_MESH_PARMS.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"
#include "vxengine/vx_platform.h"

namespace skin_tests {
namespace {

using C = Vorn::SKIN_CONSTR_feature_parms;
using Vorn::FEATURE_RECORD;

constexpr double kAlongX[3] = {1, 0, 0};

// The sheet's one face: its surface and (u, v) of a point on it (kernel units).
struct OnSheet {
  int surf = 0;
  VX_UV_s uv{};
  bool found = false;
};

OnSheet At(int sheet, const VX_VECTOR_s& p) {
  OnSheet o;
  int n = 0;
  Vorn::KernelArray<int> faces;
  EXPECT_EQ(VX_BODY_ask_faces(sheet, &n, faces.out()), 0);
  EXPECT_EQ(n, 1);
  if (n != 1) return o;
  EXPECT_EQ(VX_FACE_ask_surf(faces[0], &o.surf), 0);
  o.found = VX_SURF_parameterise_vector(o.surf, &p, &o.uv) == 0;
  return o;
}

// Unit normal of the surface at the point, and its normal curvature (per
// metre) in the direction of +y projected into the tangent plane.
void NormalAndCurvature(int sheet, const VX_VECTOR_s& p, double normal[3], double* curvature) {
  const OnSheet o = At(sheet, p);
  ASSERT_TRUE(o.found);
  VX_VECTOR_s d[9];
  ASSERT_EQ(VX_SURF_eval(o.surf, o.uv, 2, 2, false, d), 0);
  const double su[3] = {d[1].x, d[1].y, d[1].z}, sv[3] = {d[3].x, d[3].y, d[3].z};
  double n[3] = {su[1] * sv[2] - su[2] * sv[1], su[2] * sv[0] - su[0] * sv[2], su[0] * sv[1] - su[1] * sv[0]};
  const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  for (double& x : n) x /= len;
  for (int k = 0; k < 3; ++k) normal[k] = n[k];
  // Direction: +y less its normal part, as (a, b) in su, sv.
  double t[3] = {-n[1] * n[0], 1 - n[1] * n[1], -n[1] * n[2]};
  const double e = su[0] * su[0] + su[1] * su[1] + su[2] * su[2], f = su[0] * sv[0] + su[1] * sv[1] + su[2] * sv[2],
               g = sv[0] * sv[0] + sv[1] * sv[1] + sv[2] * sv[2];
  const double tu = t[0] * su[0] + t[1] * su[1] + t[2] * su[2], tv = t[0] * sv[0] + t[1] * sv[1] + t[2] * sv[2];
  const double det = e * g - f * f, a = (g * tu - f * tv) / det, b = (e * tv - f * tu) / det;
  auto dot_n = [&](const VX_VECTOR_s& v) { return v.x * n[0] + v.y * n[1] + v.z * n[2]; };
  *curvature = (a * a * dot_n(d[2]) + 2 * a * b * dot_n(d[4]) + b * b * dot_n(d[6])) / (a * a * e + 2 * a * b * f + b * b * g);
}

class ConstrainedMesh : public SkinPart {
 protected:
  void SetUp() override {
    SkinPart::SetUp();
    entities = fixtures::face_entities(block);
    const double a[3] = {0, 100, 20}, b[3] = {100, 100, 20}, c[3] = {0, 60, 40}, d[3] = {100, 60, 40};
    far_line = Line(a, b);
    cross_left = Line(c, a);
    cross_right = Line(d, b);
  }
  std::vector<StringSpec> Primaries() {
    return {Edge("top back", kAlongX), StringSpec{{far_line}, CMP_STRING_open}};
  }
  std::vector<StringSpec> Crosses() {
    return {StringSpec{{cross_left}, CMP_STRING_open}, StringSpec{{cross_right}, CMP_STRING_open}};
  }
  // Curve-mesh parameters whose first slot holds the named faces.
  C* Parameters(const std::vector<std::string>& first_slot, int type) {
    ParmsSpec spec;
    spec.cls = Vorn::FF_CURVE_MESH_PARMSClassId;
    spec.method = 2;
    spec.params = {1, 0, 0, 0};
    spec.sections = Primaries();
    spec.guides = Crosses();
    auto* p = static_cast<C*>(static_cast<OM_object_t*>(Parms(spec)));
    std::vector<unsigned> faces;
    for (const std::string& name : first_slot) faces.push_back(entities[name]);
    const int counts[4] = {static_cast<int>(faces.size()), 0, 0, 0}, types[4] = {type, 0, 0, 0};
    int error = 0;
    SKIN_CONSTR_setup_face_constraints(p, 2, faces.data(), counts, types, &error);
    EXPECT_EQ(error, 0);
    OM_set_int(p, C::numiAttId, 4);
    return p;
  }
  FEATURE_RECORD* Record(const std::vector<std::string>& first_slot, int type) {
    C* p = Parameters(first_slot, type);
    FEATURE_RECORD* record = nullptr;
    EXPECT_EQ(FREC_create_frec(part, &record), 0);
    FREC_set_type(record, "THRU_CURVE_MESH");
    OM_set_pointer(record, FEATURE_RECORD::parmsAttId, p);
    EXPECT_EQ(CM_include_frec(record, true), 0);
    features.push_back(record->GetTag());
    return record;
  }
  std::map<std::string, tag_t> entities;
  tag_t far_line = 0, cross_left = 0, cross_right = 0;
};

// Along the top back edge the constrained mesh's normal is the face's (and
// with curvature its normal curvature across the edge is the plane's 0);
// the free mesh slopes down there. Every mesh still holds its four strings'
// corners and the far line.
TEST_F(ConstrainedMesh, LeavesTheTopFaceAsAsked) {
  struct Case {
    const char* what;
    int type;
  } cases[] = {{"tangent", 1}, {"curvature", 2}, {"none", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FEATURE_RECORD* record = Record({"top"}, c.type);
    int body = 0;
    ASSERT_EQ(skin_constr_build_body(record, 0, &body), 0);
    Vorn::ScratchEntity held(body);
    for (double x : {5.0, 50.0, 95.0}) {
      double n[3], k = 0;
      NormalAndCurvature(body, VX_VECTOR_s{x * 1e-3, 60e-3, 40e-3}, n, &k);
      if (c.type != 0) {
        EXPECT_NEAR(std::fabs(n[2]), 1.0, 1e-9) << x;
      } else {
        EXPECT_LT(std::fabs(n[2]), 0.99) << x;
      }
      if (c.type == 2) {
        EXPECT_NEAR(k, 0.0, 1e-6) << x;
      }
      if (c.type == 1) {
        EXPECT_GT(std::fabs(k), 1.0) << "tangency alone leaves the curvature " << x;
      }
      EXPECT_TRUE(At(body, VX_VECTOR_s{x * 1e-3, 100e-3, 20e-3}).found) << "far line at " << x;
    }
    for (const VX_VECTOR_s& corner : {VX_VECTOR_s{0, 60e-3, 40e-3}, VX_VECTOR_s{100e-3, 100e-3, 20e-3}})
      EXPECT_TRUE(At(body, corner).found);
  }
}

// A mesh that rises straight up from the top back edge has its cross
// tangent along the face's normal: held tangent to the face it leaves the
// face across the edge (toward +y, its normal the face's) and still meets
// the line 40 mm above the edge.
TEST_F(ConstrainedMesh, ACrossTangentAlongTheNormalTurnsAwayFromTheFace) {
  const double a[3] = {0, 60, 80}, b[3] = {100, 60, 80}, c[3] = {0, 60, 40}, d[3] = {100, 60, 40};
  far_line = Line(a, b);
  cross_left = Line(c, a);
  cross_right = Line(d, b);
  FEATURE_RECORD* record = Record({"top"}, 1);
  int body = 0;
  ASSERT_EQ(skin_constr_build_body(record, 0, &body), 0);
  Vorn::ScratchEntity held(body);
  for (double x : {5.0, 50.0, 95.0}) {
    double n[3], k = 0;
    NormalAndCurvature(body, VX_VECTOR_s{x * 1e-3, 60e-3, 40e-3}, n, &k);
    EXPECT_NEAR(std::fabs(n[2]), 1.0, 1e-9) << x;
    EXPECT_TRUE(At(body, VX_VECTOR_s{x * 1e-3, 60e-3, 80e-3}).found) << "far line at " << x;
  }
  // Just above the edge the sheet lies beyond the face (y above 60).
  VX_BOX_s box{};
  ASSERT_EQ(VX_TOPOL_find_box(body, &box), 0);
  EXPECT_GT(box.coord[4], 60.05e-3);
  EXPECT_GT(box.coord[1], 60e-3 - 1e-6);
}

// Created as a feature with a body of its own and updated: each time
// tangent to the top face.
TEST_F(ConstrainedMesh, CreatedAndUpdated) {
  SKIN_selections_s s{};
  FillSelection(s.sections, Primaries());
  FillSelection(s.guides, Crosses());
  for (CMP_profile_s* p : {&s.spine, &s.orientation, &s.scaling}) CMP_create_cmp_profile(p);
  const Vorn::UString tols[3] = {"0.01", "0.5", "0.01"};
  int params[4] = {1, 0, 0, 0};
  unsigned faces[1] = {entities["top"]};
  int counts[4] = {1, 0, 0, 0}, types[4] = {1, 0, 0, 0};
  FEATURE_RECORD* record = nullptr;
  unsigned solid = 0;
  int error = -1;
  SKIN_CONSTR_create_frec(2, 0, tols, params, nullptr, &s.sections, &s.guides, &s.spine, &s.orientation, &s.scaling,
                          0, faces, counts, types, 0, nullptr, 4, nullptr, &solid, &record, &error);
  skin_free_selections(&s);
  ASSERT_EQ(error, 0);
  ASSERT_NE(record, nullptr);
  features.push_back(record->GetTag());
  EXPECT_STREQ(FREC_ask_type(record), "THRU_CURVE_MESH");
  auto tangent = [&](int body) {
    double n[3], k = 0;
    NormalAndCurvature(body, VX_VECTOR_s{50e-3, 60e-3, 40e-3}, n, &k);
    return std::fabs(n[2]);
  };
  EXPECT_NEAR(tangent(FREC_ask_tool_body(record)), 1.0, 1e-9);
  SKIN_CONSTR_init_method();
  const int before = FREC_ask_tool_body(record);
  UPDATE_log_object_to_update(record);
  ASSERT_EQ(Update(), 0);
  EXPECT_NE(FREC_ask_tool_body(record), before) << "rebuilt";
  EXPECT_NEAR(tangent(FREC_ask_tool_body(record)), 1.0, 1e-9);
}

// Two new-body features from filled parameters in the same part, with the
// feature methods registered: each has its own tangent sheet, and tear-down
// finds no body left over (deleting the first takes the second along).
TEST_F(ConstrainedMesh, TwoNewBodiesFromParameters) {
  SKIN_CONSTR_init_method();
  std::vector<int> bodies;
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    C* p = Parameters({"top"}, 1);
    FEATURE_RECORD* record = nullptr;
    unsigned solid = 0;
    int error = -1;
    SKIN_CONSTR_create_frec_with_parms(0, p, &solid, &record, &error);
    ASSERT_EQ(error, 0);
    ASSERT_NE(record, nullptr);
    features.push_back(record->GetTag());
    EXPECT_STREQ(FREC_ask_type(record), "THRU_CURVE_MESH");
    const int body = FREC_ask_tool_body(record);
    double n[3], k = 0;
    NormalAndCurvature(body, VX_VECTOR_s{50e-3, 60e-3, 40e-3}, n, &k);
    EXPECT_NEAR(std::fabs(n[2]), 1.0, 1e-9);
    bodies.push_back(body);
  }
  EXPECT_NE(bodies[0], bodies[1]);
}

TEST_F(ConstrainedMesh, RefusedInputs) {
  // A face the edge does not lie on.
  FEATURE_RECORD* record = Record({"bottom"}, 1);
  const std::string before = VXP_dump_state();
  int body = -1;
  EXPECT_EQ(skin_constr_build_body(record, 0, &body), 670077);
  EXPECT_EQ(body, 0);
  EXPECT_EQ(VXP_dump_state(), before) << "no sheet left behind";
  // The engine's own checks: a continuity outside 0..2, a constrained slot
  // without a sheet.
  CVMESH mesh{};
  SKIN_OUT out{};
  const int sheets[4] = {0, 0, 0, 0};
  for (const int bad : {3, 1}) {
    const int continuities[4] = {bad, 0, 0, 0};
    int status = -1;
    k43cvmesh_top2(&mesh, sheets, continuities, 0, 4, &out, &status);
    EXPECT_EQ(status, 8) << bad;
    EXPECT_EQ(out.body, 0);
  }
}

TEST_F(ConstrainedMesh, EveryKernelCallFailingInTurn) {
  FEATURE_RECORD* record = Record({"top"}, 2);
  const int failed = fixtures::fail_each_kernel_call([&] {
    int body = 0;
    const int code = skin_constr_build_body(record, 0, &body);
    Vorn::DeleteScratchEntity(body);
    return code;
  });
  EXPECT_GT(failed, 0);
}

}  // namespace
}  // namespace skin_tests
