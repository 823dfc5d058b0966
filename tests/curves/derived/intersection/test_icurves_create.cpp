// Intersection curves of plane, face and body sets on a block and a
// cylinder: counts, lengths in closed form, references, the kernel left as
// it was, and every kernel call of the imprints failing in turn.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "curve_samples/optcrv_edge.h"
#include "curves/derived/intersection/icurves_data.h"
#include "document/es.h"
#include "document/part.h"
#include "document/update.h"
#include "featurebase/references.h"
#include "fixtures/datum_fixtures.h"
#include "fixtures/feature_fixtures.h"
#include "fixtures/kernel_faults.h"
#include "fixtures/kernel_fixtures.h"
#include "ledger/undo.h"
#include "featurebase/feature_record.h"
#include "foundry/containers.h"
#include "foundry/error_kit.h"
#include "foundry/memory.h"
#include "numerics/scale.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "shapes/dplane.h"
#include "shapes/plane.h"
#include "vorn/DPLANE_CONSTR_PARMS.h"
#include "vxengine/vx.h"
#include "vxengine/vx_platform.h"
#include "vxplus/algorithm_version.h"

namespace {

constexpr double kPi = std::numbers::pi;

// The three arrays of one computation, freed with their curves.
struct Computed {
  int count = 0;
  Vorn::CM_reference** refs1 = nullptr;
  Vorn::CM_reference** refs2 = nullptr;
  unsigned* curves = nullptr;
  Computed() = default;
  Computed(const Computed&) = delete;
  Computed& operator=(const Computed&) = delete;
  ~Computed() { clear(); }
  void clear() {
    for (int i = 0; i < count; ++i) {
      tag_t c = curves[i];
      EVM_free_wb_curve(&c);
    }
    SM_free(refs1);
    SM_free(refs2);
    SM_free(curves);
    count = 0;
    refs1 = refs2 = nullptr;
    curves = nullptr;
  }
  double length(int i) const { return OPTCRV_ask_arc_length(nullptr, curves[i]); }
  double total() const {
    double sum = 0.0;
    for (int i = 0; i < count; ++i) sum += length(i);
    return sum;
  }
  // Middle of the curve's box.
  std::vector<double> middle(int i) const {
    OZ_CURVE_struct_s* c = evcrvu(curves[i]);
    double mid[3] = {0, 0, 0};
    double limits[2] = {0, 0}, a[3] = {0, 0, 0}, b[3] = {0, 0, 0};
    EXPECT_EQ(EVC_ask_curve_limits(c, limits), 0);
    evcrve(c, 0, limits[0], a);
    evcrve(c, 0, limits[1], b);
    for (int k = 0; k < 3; ++k) mid[k] = 0.5 * (a[k] + b[k]);
    evcrvf(c);
    return {mid[0], mid[1], mid[2]};
  }
};

// A set of the update record.
struct Set {
  int type = ICURVES_no_set;
  std::vector<int> entities;
  std::vector<tag_t> planes;
};

ICURVES_update_data_t record_of(Set& a, Set& b) {
  ICURVES_update_data_t data;
  ICURVES_init_update_data(&data);
  auto fill = [](Set& s, int* type, int* count, int** entities, tag_t** planes) {
    *type = s.type;
    const bool plane = s.type == ICURVES_datum_planes || s.type == ICURVES_planes;
    *count = static_cast<int>(plane ? s.planes.size() : s.entities.size());
    *entities = s.entities.empty() ? nullptr : s.entities.data();
    *planes = s.planes.empty() ? nullptr : s.planes.data();
  };
  fill(a, &data.type_1, &data.count_1, &data.entities_1, &data.planes_1);
  fill(b, &data.type_2, &data.count_2, &data.entities_2, &data.planes_2);
  return data;
}

// Computes; answers 0 or the code raised.
int compute(Set a, Set b, Computed* out, Vorn::OM::Set* report = nullptr) {
  ICURVES_update_data_t data = record_of(a, b);
  return Vorn::Error::firewall(__FILE__, __LINE__, [&] {
    ICURVES_create_optimized_icurves(&data, &out->count, &out->refs1, &out->refs2, &out->curves, report);
  });
}

class Icurves : public fixtures::MillimetrePart {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(MillimetrePart::SetUp());
    block = fixtures::make_block(100, 60, 40);
  }
  // A datum plane through the point with the normal along the frame's Z.
  tag_t Plane(const double origin[3], const double frame[9]) {
    const tag_t t = DPLANE_create_doubles(part, 1, origin, frame);
    EXPECT_NE(t, 0u);
    return t;
  }
  tag_t PlaneZ(double z) {
    const double o[3] = {0, 0, z}, m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    return Plane(o, m);
  }
  tag_t PlaneX(double x) {
    const double o[3] = {x, 0, 0}, m[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0};
    return Plane(o, m);
  }
  // A radius 10 cylinder from z = 20 to 60 on the middle of the block's top.
  static fixtures::KernelBody CylinderThroughTop() {
    fixtures::Placement at;
    at.origin[0] = 50;
    at.origin[1] = 30;
    at.origin[2] = 20;
    return fixtures::make_cylinder(10, 40, fixtures::kMillimetre, at);
  }
  static int face_count(int body) {
    int n = 0, *faces = nullptr;
    EXPECT_EQ(VX_BODY_ask_faces(body, &n, &faces), 0);
    SM_free(faces);
    return n;
  }

  fixtures::KernelBody block;
};

TEST_F(Icurves, PlaneAgainstBodyCutsTheSidesOnceAndLeavesTheBodyAsItWas) {
  struct Case {
    double z;
    int count;
    double total;
  } cases[] = {
      {20, 4, 2 * (100 + 60)},  // across the four sides
      {0.5, 4, 2 * (100 + 60)},
      {100, 0, 0},   // misses: no curves and no error
      {-5, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "z = " << c.z);
    const int entities = VXP_entity_count();
    Computed out;
    Set planes{ICURVES_datum_planes, {}, {PlaneZ(c.z)}}, bodies{ICURVES_bodies, {block.body}, {}};
    ASSERT_EQ(compute(planes, bodies, &out), 0);
    EXPECT_EQ(out.count, c.count);
    EXPECT_NEAR(out.total(), c.total, 1e-6);
    for (int i = 0; i < out.count; ++i) EXPECT_NEAR(out.middle(i)[2], c.z, 1e-9);
    EXPECT_EQ(face_count(block.body), 6) << "the imprint was rolled back";
    EXPECT_EQ(VXP_entity_count(), entities + out.count) << "only the curves stay";
    EXPECT_EQ(FR_KVMARK_ask_disk_move_blocks(), 0);
    // Either side may hold the plane.
    Computed swapped;
    ASSERT_EQ(compute(bodies, planes, &swapped), 0);
    EXPECT_EQ(swapped.count, c.count);
    EXPECT_NEAR(swapped.total(), c.total, 1e-6);
  }
}

TEST_F(Icurves, PlaneAgainstPlaneGivesTheLineOrNothingForParallels) {
  Computed out;
  ASSERT_EQ(compute({ICURVES_datum_planes, {}, {PlaneZ(20)}}, {ICURVES_datum_planes, {}, {PlaneX(10)}}, &out), 0);
  ASSERT_EQ(out.count, 1);
  const std::vector<double> m = out.middle(0);
  EXPECT_NEAR(m[0], 10, 1e-9);
  EXPECT_NEAR(m[2], 20, 1e-9);
  Computed parallel;
  ASSERT_EQ(compute({ICURVES_datum_planes, {}, {PlaneZ(20), PlaneZ(30)}}, {ICURVES_planes, {}, {PlaneZ(40)}},
                    &parallel),
            0);
  EXPECT_EQ(parallel.count, 0);
}

TEST_F(Icurves, PlaneObjectsAndOtherMembersStandForTheirPlanes) {
  // A plane object at x = 30 (its frame's Z along x) and a member of no
  // plane class, taken as the plane x = 0, each against the block.
  const double o[3] = {30, 0, 0}, m[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0};
  const tag_t object = PLANE_create_doubles(part, 1, o, m);
  ASSERT_NE(object, 0u);
  const double p[3] = {1, 2, 3};
  tag_t point = 0;
  ASSERT_EQ(ES_create_point(p, &point), 0);
  struct Case {
    tag_t plane;
    double x, total;
  } cases[] = {{object, 30, 2 * (60 + 40)}, {point, 0, 2 * (60 + 40)}};
  for (const Case& c : cases) {
    Computed out;
    ASSERT_EQ(compute({ICURVES_planes, {}, {c.plane}}, {ICURVES_bodies, {block.body}, {}}, &out), 0);
    EXPECT_NEAR(out.total(), c.total, 1e-6) << c.x;
    for (int i = 0; i < out.count; ++i) {
      EXPECT_NEAR(out.middle(i)[0], c.x, 1e-9);
      EXPECT_EQ(out.refs1[i], nullptr) << "no face reference of its own";
    }
  }
  UPDATE_log_entity_to_delete(object);
  UPDATE_log_entity_to_delete(point);
}

TEST_F(Icurves, PlaneAgainstFacesCutsEachFaceOnItsOwnSheet) {
  const int entities = VXP_entity_count();
  Computed out;
  // The top face misses; the front and right sides give one line each.
  ASSERT_EQ(compute({ICURVES_datum_planes, {}, {PlaneZ(20)}},
                    {ICURVES_faces, {block.face("top"), block.face("front"), block.face("right")}, {}}, &out),
            0);
  ASSERT_EQ(out.count, 2);
  EXPECT_NEAR(out.length(0), 100, 1e-6);
  EXPECT_NEAR(out.length(1), 60, 1e-6);
  EXPECT_EQ(VXP_entity_count(), entities + 2) << "the sheets went";
}

TEST_F(Icurves, FacesAndBodiesAgainstACylinder) {
  fixtures::KernelBody cylinder = CylinderThroughTop();
  const int entities = VXP_entity_count();
  {
    // The block's top meets the cylinder's side in a circle at z = 40.
    Computed out;
    ASSERT_EQ(compute({ICURVES_faces, {block.face("top")}, {}}, {ICURVES_faces, {cylinder.face("side")}, {}}, &out),
              0);
    ASSERT_EQ(out.count, 1);
    EXPECT_NEAR(out.total(), 2 * kPi * 10, 1e-4);
    EXPECT_NEAR(out.middle(0)[2], 40, 1e-6);
    EXPECT_EQ(face_count(block.body), 6);
    EXPECT_EQ(face_count(cylinder.body), 3);
  }
  {
    // Whole bodies: the same circle; a body given twice counts once.
    Computed out;
    ASSERT_EQ(compute({ICURVES_bodies, {block.body, block.body}, {}}, {ICURVES_bodies, {cylinder.body}, {}}, &out), 0);
    EXPECT_EQ(out.count, 1);
    EXPECT_NEAR(out.total(), 2 * kPi * 10, 1e-4);
  }
  {
    // Faces that never meet, and empty sets: nothing and no error.
    Computed out;
    ASSERT_EQ(compute({ICURVES_faces, {block.face("bottom")}, {}}, {ICURVES_faces, {cylinder.face("side")}, {}}, &out),
              0);
    EXPECT_EQ(out.count, 0);
    ASSERT_EQ(compute({ICURVES_faces, {}, {}}, {ICURVES_faces, {cylinder.face("side")}, {}}, &out), 0);
    EXPECT_EQ(out.count, 0);
  }
  {
    // Before the face-face road: whole bodies through the edge-pair imprint,
    // the same circle; and the exported body-body form.
    Vorn::VXPlus::AlgorithmVersion version;
    version.Set(7000);
    Computed out;
    ASSERT_EQ(compute({ICURVES_bodies, {block.body}, {}}, {ICURVES_bodies, {cylinder.body}, {}}, &out), 0);
    ASSERT_EQ(out.count, 1);
    EXPECT_NEAR(out.total(), 2 * kPi * 10, 1e-4);
    Computed simple;
    ASSERT_EQ(Vorn::Error::firewall(__FILE__, __LINE__,
                                    [&] { ICURVES_body_body_simple(block.body, cylinder.body, 0.01, &simple.count,
                                                                   &simple.curves); }),
              0);
    ASSERT_EQ(simple.count, 1);
    EXPECT_NEAR(simple.total(), 2 * kPi * 10, 1e-4);
    EXPECT_EQ(face_count(block.body), 6);
  }
  EXPECT_EQ(VXP_entity_count(), entities) << "the copies and imprints went";
  // Both sets on one body: every pair fails, and the retry tells why.
  Computed same;
  EXPECT_EQ(compute({ICURVES_faces, {block.face("top")}, {}}, {ICURVES_faces, {block.face("front")}, {}}, &same),
            ICURVES_ERR_same_body);
  EXPECT_EQ(same.count, 0);
  EXPECT_EQ(FR_KVMARK_ask_disk_move_blocks(), 0);
}

TEST_F(Icurves, CurvesOfOnePlaneFaceComeOutInOneOrderAndTouchingEdgesAreReported) {
  const double o[3] = {0, 0, 20}, frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  Vorn::FEATURE_RECORD* record =
      fixtures::datum_plane_record(Vorn::DPLANE_CONSTR_PARMS::ThisClassId, "DATUM_PLANE", o, frame);
  ASSERT_NE(record, nullptr);
  Vorn::FACE_REFERENCE* fref = FREF_create_dplane_fref(record);
  ASSERT_NE(fref, nullptr);
  const tag_t plane = FREC_ask_body_eid_p(record);
  fixtures::ReferencedBody referenced = fixtures::reference_body(block);
  Computed out;
  ASSERT_EQ(compute({ICURVES_datum_planes, {}, {plane}}, {ICURVES_bodies, {block.body}, {}}, &out), 0);
  ASSERT_EQ(out.count, 4);
  // Ordered by the middles of their boxes: x, then y.
  for (int i = 1; i < out.count; ++i) {
    const std::vector<double> a = out.middle(i - 1), b = out.middle(i);
    EXPECT_TRUE(a[0] < b[0] - 1e-9 || (std::fabs(a[0] - b[0]) <= 1e-9 && a[1] < b[1])) << i;
  }
  std::vector<Vorn::CM_reference*> sides;
  for (int i = 0; i < out.count; ++i) {
    EXPECT_EQ(out.refs1[i], fref);
    sides.push_back(out.refs2[i]);
  }
  // Middles (0, 30), (50, 0), (50, 60), (100, 30).
  EXPECT_EQ(sides[0], referenced.face("left"));
  EXPECT_EQ(sides[1], referenced.face("front"));
  EXPECT_EQ(sides[2], referenced.face("back"));
  EXPECT_EQ(sides[3], referenced.face("right"));

  // A plane tangent to a cylinder's side touches it along one line, which
  // goes into the report set; a crossing plane's curves do not.
  fixtures::Placement at;
  at.origin[0] = 200;
  fixtures::KernelBody cylinder = fixtures::make_cylinder(10, 40, fixtures::kMillimetre, at);
  Vorn::OM::Set* report = OM_create_tag_set();
  Computed touching;
  ASSERT_EQ(compute({ICURVES_datum_planes, {}, {PlaneX(210)}}, {ICURVES_bodies, {cylinder.body}, {}}, &touching,
                    report),
            0);
  ASSERT_EQ(touching.count, 1);
  EXPECT_NEAR(touching.length(0), 40, 1e-6);
  EXPECT_TRUE(OM_is_member_of_set(report, touching.curves[0]));
  Computed crossing;
  ASSERT_EQ(compute({ICURVES_datum_planes, {}, {PlaneX(205)}}, {ICURVES_bodies, {cylinder.body}, {}}, &crossing,
                    report),
            0);
  EXPECT_EQ(crossing.count, 4);  // two lines down the side, a chord across each end
  for (int i = 0; i < crossing.count; ++i) EXPECT_FALSE(OM_is_member_of_set(report, crossing.curves[i]));
  OM_delete_object(report);
}

TEST_F(Icurves, InchPartLengthsAreInInches) {
  tag_t inch = 0;
  ASSERT_EQ(PART_create("icurves_inch", PART_units_inches, &inch), 0);
  ASSERT_EQ(CONTEXT_set_work_part(inch), 0);
  fixtures::KernelBody small = fixtures::make_block(4, 2, 1, fixtures::kInch);
  {
    Computed out;
    const double o[3] = {0, 0, 0.5}, m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const tag_t plane = DPLANE_create_doubles(inch, 1, o, m);
    ASSERT_EQ(compute({ICURVES_datum_planes, {}, {plane}}, {ICURVES_bodies, {small.body}, {}}, &out), 0);
    EXPECT_EQ(out.count, 4);
    EXPECT_NEAR(out.total(), 12.0, 1e-7);
    out.clear();
    UPDATE_do_delete_no_update();
  }
  ASSERT_EQ(CONTEXT_set_work_part(part), 0);
}

TEST_F(Icurves, EveryKernelCallOfTheImprintsFailingLeavesNothing) {
  fixtures::KernelBody cylinder = CylinderThroughTop();
  const tag_t plane = PlaneZ(20);
  struct Case {
    const char* what;
    Set a, b;
    int count;
    int version = Vorn::VXPlus::kCurrentAlgorithmVersion;
  } cases[] = {
      {"plane and body", {ICURVES_datum_planes, {}, {plane}}, {ICURVES_bodies, {block.body}, {}}, 4},
      {"plane and faces", {ICURVES_datum_planes, {}, {plane}}, {ICURVES_faces, {block.face("front")}, {}}, 1},
      {"face and face", {ICURVES_faces, {block.face("top")}, {}}, {ICURVES_faces, {cylinder.face("side")}, {}}, 1},
      {"body and body by edge pairs", {ICURVES_bodies, {block.body}, {}}, {ICURVES_bodies, {cylinder.body}, {}}, 1,
       7000},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    Vorn::VXPlus::AlgorithmVersion version;
    version.Set(c.version);
    Computed out;
    const long calls = fixtures::count_kernel_calls([&] { EXPECT_EQ(compute(c.a, c.b, &out), 0); });
    EXPECT_EQ(out.count, c.count);
    out.clear();
    ASSERT_GT(calls, 0);
    const std::string before = fixtures::dump_all();
    int mark = 0, code = 0;
    fixtures::fail_every_kernel_call(
        calls, fixtures::kInjectedKernelFailure, [&](long) { EXPECT_EQ(CMERR_set_undo_mark(&mark, "icurves"), 0); },
        [&] { code = compute(c.a, c.b, &out); },
        [&](long) {
          // The injected failure's own code, or the fitter's when it fell
          // inside a fit; a face pair that fails is skipped, and its retry
          // makes nothing to keep.
          if (code != 0) {
            EXPECT_TRUE(code == 820000 + fixtures::kInjectedKernelFailure || code == ICURVES_ERR_fit_failed) << code;
            EXPECT_EQ(out.count, 0);
          } else {
            EXPECT_TRUE(out.count == c.count || (c.a.type != ICURVES_datum_planes && out.count == 0)) << out.count;
          }
          EXPECT_EQ(FR_KVMARK_ask_disk_move_blocks(), 0);
          out.clear();
          EXPECT_EQ(CMERR_undo_and_delete_mark(&mark, nullptr), 0);
          EXPECT_EQ(fixtures::dump_all(), before);
        });
  }
}

}  // namespace
