// Curves projected onto faces and bodies of a block and a cylinder, along a
// vector (one way and both ways, every algorithm road) and along the face
// normals: counts, ends and lengths in closed form, the kernel left as it
// was, and every kernel call of an imprint failing in turn.

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "cproj_test_support.h"
#include "curves/projected/cproj_imprint.h"
#include "curves/projected/cproj_project.h"
#include "document/es.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/update.h"
#include "shapes/dplane.h"
#include "fixtures/curve_entity_fixtures.h"
#include "fixtures/datum_fixtures.h"
#include "fixtures/feature_fixtures.h"
#include "featurebase/bref.h"
#include "fixtures/kernel_faults.h"
#include "fixtures/kernel_fixtures.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "ledger/ki.h"
#include "ledger/undo.h"
#include "numerics/scale.h"
#include "vxengine/vx.h"
#include "reckon/bcurve.h"
#include "reckon/bcurve_entity.h"
#include "vxengine/vx_imprint_curves.h"
#include "vxengine/vx_owners.h"
#include "vxengine/vx_platform.h"

namespace {

using cproj_test::Outputs;

constexpr double kPi = std::numbers::pi;
const double kDown[3] = {0, 0, -1};
const double kUp[3] = {0, 0, 1};

class CprojImprint : public cproj_test::BlockAndCylinder {
 protected:
  tag_t FaceEntity(int face) {
    tag_t e = 0;
    EXPECT_EQ(ES_create_solid_entity(part, face, 2, &e), 0);
    return e;
  }
  static int FaceCount(int body) {
    int n = 0, *faces = nullptr;
    EXPECT_EQ(VX_BODY_ask_faces(body, &n, &faces), 0);
    SM_free(faces);
    return n;
  }
  // Projects onto one face through the dispatcher; answers its result.
  int OntoFace(tag_t curve, tag_t face, CPROJ_data_s* data, Outputs* out, int* count) {
    int result = -1;
    const int code = Vorn::Error::firewall(__FILE__, __LINE__, [&] {
      result = CPROJ_create_curves_face(&curve, &face, &data->distance_tolerance, data, out->set(), count);
    });
    EXPECT_EQ(code, 0);
    return result;
  }
};

TEST_F(CprojImprint, OntoOneFaceByVectorAndNormal) {
  const double line_length = std::hypot(80.0, 40.0);
  const tag_t over_top = Line({10, 10, 50}, {90, 50, 50});
  const tag_t beside_side = Line({330, 0, 5}, {330, 0, 35});  // 20 from the cylinder's side
  const tag_t vertical = Line({50, 30, 50}, {50, 30, 70});
  const double toward_axis[3] = {-1, 0, 0}, away[3] = {1, 0, 0};
  struct Case {
    const char* what;
    tag_t curve;
    int face;
    int type;
    const double* vector;
    int multiplicity;
    int version;
    int count;
    double total;
    double end_z;  // of every output end; NAN: not checked
  } cases[] = {
      {"down onto the top", over_top, block.face("top"), CPROJ_along_vector, kDown, 1, 80, 1, line_length, 40},
      {"up: the top is behind", over_top, block.face("top"), CPROJ_along_vector, kUp, 1, 80, 0, 0, NAN},
      {"up both ways", over_top, block.face("top"), CPROJ_along_vector, kUp, 2, 80, 1, line_length, 40},
      {"version 10 both ways", over_top, block.face("top"), CPROJ_along_vector, kUp, 2, 10, 1, line_length, 40},
      {"version 10 one way", over_top, block.face("top"), CPROJ_along_vector, kDown, 1, 10, 1, line_length, 40},
      {"version 1 (the oldest road)", over_top, block.face("top"), CPROJ_along_vector, kDown, 1, 1, 1, line_length,
       40},
      {"down onto the bottom through the block", over_top, block.face("bottom"), CPROJ_along_vector, kDown, 1, 80,
       1, line_length, 0},
      {"a line along the vector", vertical, block.face("top"), CPROJ_along_vector, kDown, 2, 80, 0, 0, NAN},
      {"normals onto the top", over_top, block.face("top"), CPROJ_along_face_normals, nullptr, 1, 80, 1,
       line_length, 40},
      {"hidden normal is normal", over_top, block.face("top"), CPROJ_hidden_normal, nullptr, 1, 80, 1, line_length,
       40},
      {"misses the side", over_top, block.face("left"), CPROJ_along_vector, kDown, 1, 80, 0, 0, NAN},
      {"toward the cylinder's axis", beside_side, cylinder.face("side"), CPROJ_along_vector, toward_axis, 1, 80, 2,
       60, NAN},
      {"away from the cylinder", beside_side, cylinder.face("side"), CPROJ_along_vector, away, 1, 80, 0, 0, NAN},
      {"normals onto the cylinder", beside_side, cylinder.face("side"), CPROJ_along_face_normals, nullptr, 1, 80, 1,
       30, NAN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int entities = VXP_entity_count();
    CPROJ_data_s data = cproj_test::record(c.type, c.vector, c.multiplicity, c.version);
    Outputs out;
    int count = -1;
    EXPECT_EQ(OntoFace(c.curve, FaceEntity(c.face), &data, &out, &count), 0);
    EXPECT_EQ(count, c.count);
    ASSERT_EQ(out.count(), c.count);
    EXPECT_NEAR(out.total(), c.total, 1e-4);
    for (const cproj_test::CurveFacts& f : out.facts()) {
      if (!std::isnan(c.end_z)) {
        EXPECT_NEAR(f.start[2], c.end_z, 1e-6);
        EXPECT_NEAR(f.end[2], c.end_z, 1e-6);
        EXPECT_NEAR(f.start[0], 10, 1e-5);
        EXPECT_NEAR(f.start[1], 10, 1e-5);
        EXPECT_NEAR(f.end[0], 90, 1e-5);
        EXPECT_NEAR(f.end[1], 50, 1e-5);
      }
      if (c.face == cylinder.face("side")) {
        EXPECT_NEAR(std::fabs(f.start[0] - 300), 10, 1e-5);
        EXPECT_NEAR(f.end[2] - f.start[2], 30, 1e-5);
      }
    }
    EXPECT_EQ(FaceCount(block.body), 6) << "the block is as it was";
    EXPECT_EQ(FaceCount(cylinder.body), 3);
    EXPECT_EQ(VXP_entity_count(), entities + c.count) << "only the curves stay";
  }
}

TEST_F(CprojImprint, ACircleOntoTheTopAndTheRecordOfTheOldestRoad) {
  const double centre[3] = {50, 30, 60};
  const tag_t circle = fixtures::arc_entity(part, centre, 20, 0, 2 * kPi);
  for (int type : {CPROJ_along_vector, CPROJ_along_face_normals}) {
    SCOPED_TRACE(type);
    CPROJ_data_s data = cproj_test::record(type, kDown);
    Outputs out;
    int count = 0;
    EXPECT_EQ(OntoFace(circle, FaceEntity(block.face("top")), &data, &out, &count), 0);
    ASSERT_EQ(count, 1);
    EXPECT_NEAR(out.total(), 2 * kPi * 20, 5e-3) << "within the fit's tolerance";
  }
  // The oldest road that finds nothing falls back to the angle projection
  // at angle 0, and says so in the record.
  CPROJ_data_s data = cproj_test::record(CPROJ_along_vector, kUp, 1, 1);
  data.angle = 0.3;
  Outputs out;
  int count = 0;
  EXPECT_EQ(OntoFace(circle, FaceEntity(block.face("top")), &data, &out, &count), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(data.angle, 0.0);
}

TEST_F(CprojImprint, OntoABodyEveryFaceIsMet) {
  const tag_t over_top = Line({10, 10, 50}, {90, 50, 50});
  const double line_length = std::hypot(80.0, 40.0);
  struct Case {
    const char* what;
    int type;
    const double* vector;
    int multiplicity;
    int count;
  } cases[] = {
      {"down: the top and the bottom", CPROJ_along_vector, kDown, 1, 2},
      {"up: nothing", CPROJ_along_vector, kUp, 1, 0},
      {"up both ways", CPROJ_along_vector, kUp, 2, 2},
      {"version 10 both ways", CPROJ_along_vector, kUp, 2, 2},
  };
  const tag_t body = block.body;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CPROJ_data_s data = cproj_test::record(c.type, c.vector, c.multiplicity);
    if (std::string(c.what).find("version 10") != std::string::npos) data.algorithm_version = 10;
    Outputs out;
    int count = -1;
    int result = -1;
    ASSERT_EQ(Vorn::Error::firewall(__FILE__, __LINE__, [&] {
                tag_t curve = over_top;
                result = CPROJ_create_curves_body(&curve, &body, nullptr, &data, out.set(), &count);
              }),
              0);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(count, c.count);
    EXPECT_NEAR(out.total(), c.count * line_length, 1e-4);
  }
}

// A body entity with a body reference is projected onto through the
// reference: the faces of the reference's body (here a lower block the
// reference has come to stand for), not of the entity's first body.
TEST_F(CprojImprint, ABodyIsReadThroughItsReference) {
  const fixtures::ReferencedBody first = fixtures::reference_body(block);
  const fixtures::KernelBody lower = fixtures::make_block(100, 60, 20);
  const fixtures::ReferencedBody now = fixtures::reference_body(lower);
  Vorn::BREF* bref = BREF_create_bref();
  BREF_set_kvtag_of_bref(bref, lower.body);
  BREF_set_wbeid_of_bref(bref, first.body_entity);
  ASSERT_EQ(BREF_ask_bref_of_eidbody(first.body_entity), bref);
  const tag_t over_top = Line({10, 10, 50}, {90, 50, 50});
  CPROJ_data_s data = cproj_test::record(CPROJ_along_vector, kDown, 1);
  Outputs out;
  int count = -1;
  int result = -1;
  ASSERT_EQ(Vorn::Error::firewall(__FILE__, __LINE__, [&] {
              tag_t curve = over_top;
              const tag_t body = first.body_entity;
              result = CPROJ_create_curves_body(&curve, &body, nullptr, &data, out.set(), &count);
            }),
            0);
  EXPECT_EQ(result, 0);
  ASSERT_EQ(count, 2) << "the lower block's top and bottom";
  std::vector<double> heights;
  for (const cproj_test::CurveFacts& f : out.facts()) heights.push_back(f.start[2]);
  std::sort(heights.begin(), heights.end());
  EXPECT_NEAR(heights[0], 0.0, 1e-6);
  EXPECT_NEAR(heights[1], 20.0, 1e-6);

  // A point is projected onto the same faces.
  const double at[3] = {50, 30, 50};
  tag_t point = 0;
  ASSERT_EQ(ES_create_point(at, &point), 0);
  Outputs points;
  int n_points = -1;
  CPROJ_create_points_body(point, first.body_entity, &data, points.set(), &n_points);
  ASSERT_EQ(n_points, 2);
  std::vector<double> zs;
  for (tag_t t : points.tags()) {
    double p[3];
    ASSERT_EQ(ES_ask_coordinates_of_point(t, p), 0);
    zs.push_back(p[2]);
  }
  std::sort(zs.begin(), zs.end());
  EXPECT_NEAR(zs[0], 0.0, 1e-6);
  EXPECT_NEAR(zs[1], 20.0, 1e-6);
  UPDATE_log_entity_to_delete(point);
  Vorn::DeleteScratchEntity(lower.body);
}

TEST_F(CprojImprint, ManyCurvesOntoManyTargetsAndPlanes) {
  const tag_t a = Line({10, 10, 50}, {90, 10, 50}), b = Line({10, 50, 50}, {90, 50, 50});
  double p[3] = {50, 30, 100};
  tag_t point = 0;
  ASSERT_EQ(ES_create_point(p, &point), 0);
  const tag_t inputs[3] = {a, b, point};
  // The top face, the body (its top and bottom), a datum plane z = -20, and
  // in the plane list the plane z = -10.
  const double origin[3] = {0, 0, -20}, frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const tag_t datum = DPLANE_create_doubles(part, 1, origin, frame);
  ASSERT_NE(datum, 0u);
  tag_t body = 0;
  ASSERT_EQ(ES_create_solid_entity(part, block.body, 0, &body), 0);
  const tag_t targets[3] = {FaceEntity(block.face("top")), body, datum};
  const double planes[6] = {0, 0, -10, 0, 0, 1};
  CPROJ_data_s data = cproj_test::record(CPROJ_along_vector, kDown);
  Outputs out;
  int result = -1;
  ASSERT_EQ(Vorn::Error::firewall(__FILE__, __LINE__, [&] {
              result = CPROJ_create_curves(3, inputs, 3, targets, 1, planes, &data.distance_tolerance, 0, &data,
                                           out.set());
            }),
            0);
  EXPECT_EQ(result, 0);
  // Each line once on the top face, twice on the body, once on each plane;
  // the point once on the top face, twice on the body, once on each plane.
  std::vector<tag_t> curves, points;
  for (tag_t t : out.tags()) (RM_ask_entity_type(t) == RM_type_point ? points : curves).push_back(t);
  ASSERT_EQ(curves.size(), 10u);
  ASSERT_EQ(points.size(), 5u);
  std::map<long, int> at_height;  // of the curves and the points
  for (const cproj_test::CurveFacts& f : out.facts()) {
    EXPECT_NEAR(f.start[2], f.end[2], 1e-6);
    ++at_height[std::lround(f.start[2])];
  }
  for (tag_t t : points) {
    double q[3];
    ASSERT_EQ(ES_ask_coordinates_of_point(t, q), 0);
    EXPECT_NEAR(q[0], 50, 1e-9);
  }
  EXPECT_EQ(at_height, (std::map<long, int>{{-20, 3}, {-10, 3}, {0, 3}, {40, 6}}));
  UPDATE_log_entity_to_delete(datum);
}

TEST_F(CprojImprint, KernelImprintsGiveTheirEdgesAndTracking) {
  // A sheet of the top face: the body imprints change it, a face imprint
  // tracks each piece to the face and the curve.
  int sheet = 0;
  ASSERT_EQ(KI_crshfa(block.face("top"), &sheet), 0);
  const tag_t over_top = Line({10, 10, 50}, {90, 50, 50});
  int n = 0, *edges = nullptr;
  CPROJ_normal_body(over_top, sheet, 1e-7, &edges, &n);
  EXPECT_EQ(n, 1);
  SM_free(edges);
  const int faces_after = FaceCount(sheet);
  EXPECT_EQ(faces_after, 1) << "an open imprint inside the face splits nothing";
  VX_ENTITY_delete(1, &sheet);
  // The face imprint with tracking, both ways.
  ASSERT_EQ(KI_crshfa(block.face("top"), &sheet), 0);
  int face_n = 0, *faces = nullptr;
  ASSERT_EQ(VX_BODY_ask_faces(sheet, &face_n, &faces), 0);
  const Vorn::ScratchEntity kv(static_cast<int>(BC_generate_eid(nullptr, Vorn::BCurveData(bc_jnt_1(over_top)).get(), 0)));
  VX_FACE_imprint_cus_vec_o_s options = VX_FACE_imprint_cus_vec_o_m;
  options.both_ways = true;
  const VX_VECTOR_s up{0, 0, 1};
  VX_TOPOL_track_r_s tracking{};
  const int curve = kv.get();
  ASSERT_EQ(VX_FACE_imprint_cus_vec(face_n, faces, 1, &curve, nullptr, 1e-7, &up, &options, &tracking), 0);
  ASSERT_EQ(tracking.n_track_records, 1);
  const VX_TOPOL_track_s& t = tracking.track_records[0];
  EXPECT_EQ(t.track, VX_track_type_create_c);
  ASSERT_EQ(t.n_original_topols, 2);
  EXPECT_EQ(t.original_topols[0], faces[0]);
  EXPECT_EQ(t.original_classes[0], VX_CLASS_face);
  EXPECT_EQ(t.original_topols[1], curve);
  EXPECT_EQ(t.n_product_topols, 1);
  VX_TOPOL_track_r_f(&tracking);
  // One way only, up: nothing, and nothing changed.
  options.both_ways = false;
  ASSERT_EQ(VX_FACE_imprint_cus_vec(face_n, faces, 1, &curve, nullptr, 1e-7, &up, &options, &tracking), 0);
  EXPECT_EQ(tracking.n_track_records, 0);
  VX_TOPOL_track_r_f(&tracking);
  // Bad values change nothing.
  const VX_VECTOR_s zero{0, 0, 0};
  EXPECT_EQ(Vorn::Error::KernelCode([&] {
              return VX_FACE_imprint_cus_vec(face_n, faces, 1, &curve, nullptr, 1e-7, &zero, &options, &tracking);
            }),
            VX_ERROR_bad_value);
  options.o_t_version = 4;
  EXPECT_EQ(Vorn::Error::KernelCode([&] {
              return VX_FACE_imprint_cus_vec(face_n, faces, 1, &curve, nullptr, 1e-7, &up, &options, &tracking);
            }),
            VX_ERROR_bad_value);
  VX_MEMORY_free(faces);
  VX_ENTITY_delete(1, &sheet);
}

TEST_F(CprojImprint, ADegenerateCurveRaisesItsCode) {
  // A line of zero length cannot be imprinted: 1800001, nothing made.
  const tag_t point_line = Line({10, 10, 50}, {10, 10, 50});
  if (!point_line) GTEST_SKIP() << "the part refuses zero-length lines";
  CPROJ_data_s data = cproj_test::record(CPROJ_along_face_normals);
  Outputs out;
  int count = 0;
  tag_t face = FaceEntity(block.face("top"));
  const int code = Vorn::Error::firewall(__FILE__, __LINE__, [&] {
    CPROJ_create_curves_face(&point_line, &face, nullptr, &data, out.set(), &count);
  });
  EXPECT_EQ(code, CPROJ_ERR_degenerate_curve);
  EXPECT_EQ(count, 0);
}

TEST_F(CprojImprint, InchPartLengthsAreInInches) {
  tag_t inch = 0;
  ASSERT_EQ(PART_create("cproj_inch", PART_units_inches, &inch), 0);
  ASSERT_EQ(CONTEXT_set_work_part(inch), 0);
  ASSERT_EQ(pxsfac_set_part_units(PART_units_inches), 0);
  {
    fixtures::KernelBody small = fixtures::make_block(4, 2, 1, fixtures::kInch);
    const double a[3] = {0.5, 0.5, 2}, b[3] = {3.5, 0.5, 2};
    const tag_t line = fixtures::line_entity(inch, a, b);
    for (int type : {CPROJ_along_vector, CPROJ_along_face_normals}) {
      SCOPED_TRACE(type);
      CPROJ_data_s data = cproj_test::record(type, kDown);
      data.distance_tolerance = 0.001;  // inches
      Outputs out;
      int count = 0;
      tag_t face = FaceEntity(small.face("top"));
      ASSERT_EQ(Vorn::Error::firewall(__FILE__, __LINE__, [&] {
                  CPROJ_create_curves_face(&line, &face, &data.distance_tolerance, &data, out.set(), &count);
                }),
                0);
      ASSERT_EQ(count, 1);
      EXPECT_NEAR(out.total(), 3.0, 1e-6);
      EXPECT_NEAR(out.facts()[0].start[2], 1.0, 1e-8);
      out.clear();
    }
    UPDATE_do_delete_no_update();
  }
  ASSERT_EQ(CONTEXT_set_work_part(part), 0);
  ASSERT_EQ(pxsfac_set_part_units(PART_units_millimetres), 0);
}

TEST_F(CprojImprint, EveryKernelCallOfAnImprintFailingLeavesNothing) {
  const tag_t over_top = Line({10, 10, 50}, {90, 50, 50});
  const tag_t top = FaceEntity(block.face("top"));
  struct Case {
    const char* what;
    int type;
    int version;
  } cases[] = {
      {"vector, current road (under a kernel mark)", CPROJ_along_vector, 80},
      {"vector, version 10", CPROJ_along_vector, 10},
      {"normal", CPROJ_along_face_normals, 80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CPROJ_data_s data = cproj_test::record(c.type, kDown, 1, c.version);
    // The set of a run is made and deleted inside its undo mark.
    std::unique_ptr<Outputs> out;
    int count = 0;
    auto run = [&] {
      return Vorn::Error::firewall(__FILE__, __LINE__, [&] {
        CPROJ_create_curves_face(&over_top, &top, nullptr, &data, out->set(), &count);
      });
    };
    out = std::make_unique<Outputs>();
    const long calls = fixtures::count_kernel_calls([&] { EXPECT_EQ(run(), 0); });
    EXPECT_EQ(count, 1);
    out.reset();
    UPDATE_do_delete_no_update();
    ASSERT_GT(calls, 0);
    const std::string before = fixtures::dump_all();
    int mark = 0, code = 0, failed = 0;
    fixtures::fail_every_kernel_call(
        calls, fixtures::kInjectedKernelFailure,
        [&](long) {
          EXPECT_EQ(CMERR_set_undo_mark(&mark, "cproj"), 0);
          out = std::make_unique<Outputs>();
        },
        [&] { code = run(); },
        [&](long) {
          // The injected failure's code, or nothing made: a kernel failure
          // inside the imprint is one the imprint reports and skips.
          if (code != 0) {
            ++failed;
            EXPECT_EQ(code, 820000 + fixtures::kInjectedKernelFailure);
          }
          EXPECT_TRUE(count == 0 || count == 1) << count;
          EXPECT_EQ(FR_KVMARK_ask_disk_move_blocks(), 0);
          out.reset();
          EXPECT_EQ(CMERR_undo_and_delete_mark(&mark, nullptr), 0);
          EXPECT_EQ(fixtures::dump_all(), before);
        });
    EXPECT_GT(failed, 0) << "of " << calls;
  }
}

}  // namespace
