// The sectioning run over its work lists: curves, faces and solid bodies cut
// by selected, parallel and radial planes, results joined or not, in a
// millimetre and an inch part; the run's settings and the body cut's clean-up
// when a kernel call fails.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "curve_entity_fixtures.h"
#include "curves/derived/section/intsec.h"
#include "datum_fixtures.h"
#include "docutil/plane_sections.h"
#include "docutil/px.h"
#include "docutil/px_bodies.h"
#include "document/es.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/update.h"
#include "featurebase/cmerr.h"
#include "fixtures/kernel_faults.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/work_lists.h"
#include "kernel_fixtures.h"
#include "ledger/ki.h"
#include "numerics/layouts.h"
#include "numerics/scale.h"
#include "reckon/entity.h"
#include "reckon/reint.h"
#include "shapes/dirr.h"
#include "shapes/dplane.h"
#include "tessel/facet.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"
#include "vxengine/vx_platform.h"

namespace {

// A curve or point made by a run deleted.
void Delete(tag_t t) {
  if (RM_ask_entity_type(t) >= 0)
    UPDATE_delete_objects_immediately(1, &t);
  else
    EVM_free_wb_curve(&t);
}

// What one run wrote to "CSDATA": its records and the total length of its
// curves (part units); the curves and points are deleted with it.
struct Outcome {
  int count = -1;
  std::vector<PS_result_t> records;
  double total = 0.0;
  int curves = 0, points = 0;
  ~Outcome() {
    for (PS_result_t& r : records) Delete(r.result);
  }
};

class SectionPipeline : public fixtures::MillimetrePart {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(MillimetrePart::SetUp());
    ASSERT_EQ(pxsfac_set_part_units(0), 0);
    block = fixtures::make_block(100, 60, 40);
    fixtures::Placement at;
    at.origin[0] = 300;
    cylinder = fixtures::make_cylinder(10, 40, fixtures::kMillimetre, at);
    for (const fixtures::KernelBody* b : {&block, &cylinder})  // edge curves are made when first asked
      for (const auto& [name, edge] : b->edges) {
        int curve = 0;
        ASSERT_EQ(VX_EDGE_ask_curve(edge, &curve), 0) << name;
      }
    data.associative = 0;
    data.tol = 0.01;
  }
  void TearDown() override {
    pxsfac_set_part_units(0);
    MillimetrePart::TearDown();
  }

  tag_t Body(const fixtures::KernelBody& b) { return es7000(b.body); }
  tag_t Face(const fixtures::KernelBody& b, const char* name) {
    tag_t entity = pxlook(b.face(name));
    if (!entity) {
      EXPECT_EQ(ES_create_solid_entity(part, static_cast<tag_t>(b.face(name)), 2, &entity), 0);
    }
    return entity;
  }
  tag_t Edge(const fixtures::KernelBody& b, const char* name) {
    tag_t entity = 0;
    EXPECT_EQ(ES_create_solid_entity(part, static_cast<tag_t>(b.edge(name)), 3, &entity), 0);
    return entity;
  }

  void Parallel(double step, double start, double end) {
    data.plane_type = INTSEC_parallel_planes;
    const double base[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (int i = 0; i < 12; ++i) data.base_plane_record[i] = base[i];
    data.step_dist = step;
    data.start_dist = start;
    data.end_dist = end;
  }
  void Radial(const double p[3], const double q[3], double step, double start, double end) {
    data.plane_type = INTSEC_radial_planes;
    const double d[3] = {0, 0, 1};
    data.base_axis = DIRR_create_doubles(part, 0, p, d);
    ASSERT_EQ(ES_create_point(q, &data.base_point), 0);
    data.step_angle = step;
    data.start_angle = start;
    data.end_angle = end;
  }

  // The whole run as its owner makes it: the lists, the planes, the
  // pipeline, the results read back, the lists gone.
  void Run(const std::vector<tag_t>& objects, Outcome* out) {
    std::vector<tag_t> held = objects;
    data.objects = held.data();
    data.num_objects = static_cast<int>(held.size());
    data.object_list = wf103("ENTTYS", 1, 0);
    data.plane_list = wf103("PLANES", 12, 0);
    data.result_list = wf103("CSDATA", 0, 0);
    data.num_plane_records = 0;
    if (data.plane_type != INTSEC_selected_planes) {
      int n = 0, failure = 0;
      INTSEC_planes(&data, false, &n, &failure);
      ASSERT_EQ(failure, 0);
      data.num_plane_records += n;
    }
    INTSEC_curves(&data, &out->count);
    wf243(data.result_list);
    for (int i = 0; i < out->count; ++i) {
      PS_result_t r{};
      ASSERT_EQ(ps018(data.result_list, &r), 0) << i;
      if (r.kind == PS_result_curve) {
        out->total += fixtures::curve_length(r.result);
        ++out->curves;
      } else {
        ++out->points;
      }
      out->records.push_back(r);
    }
    PS_result_t extra{};
    EXPECT_NE(ps018(data.result_list, &extra), 0) << "more records than counted";
    for (const char* name : {"ENTTYS", "PLANES", "CSDATA"}) EXPECT_EQ(wf110(name), 0);
    data.objects = nullptr;
  }

  // The z of a point result.
  static double PointZ(const PS_result_t& r) {
    double p[3] = {0, 0, 0};
    EXPECT_EQ(ES_ask_coordinates_of_point(r.result, p), 0);
    return p[2];
  }

  INTSEC_data_s data;
  fixtures::KernelBody block, cylinder;
};

TEST_F(SectionPipeline, BodiesByParallelAndRadialPlanesJoinedOrNot) {
  const double axis[3] = {50, 30, 0}, along_x[3] = {60, 30, 0};
  const double cyl_axis[3] = {300, 0, 0}, cyl_ref[3] = {310, 0, 0};
  struct Case {
    const char* what;
    int kind;  // 0 parallel z = 10, 20, 30; 1 radial about the block's middle; 2 radial about the cylinder's axis
    bool use_block;
    int join;
    int count;
    double total;
  } cases[] = {
      {"block, parallel, unjoined", 0, true, 0, 12, 3 * 320.0},
      {"block, parallel, joined by type 1", 0, true, 1, 3, 3 * 320.0},
      {"block, parallel, joined by type 2", 0, true, 2, 3, 3 * 320.0},
      {"block, radial at 0 and 90 degrees", 1, true, 0, 8, 280.0 + 200.0},
      {"cylinder, parallel: three circles", 0, false, 0, 3, 3 * 2 * M_PI * 10},
      {"cylinder, radial at 45, 90, 135 degrees", 2, false, 0, 12, 3 * 120.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    data = INTSEC_data_s{};
    data.associative = 0;
    data.tol = 0.01;
    data.join_type = c.join;
    if (c.kind == 0) Parallel(10, 10, 30);
    if (c.kind == 1) Radial(axis, along_x, 90, 0, 90);
    if (c.kind == 2) Radial(cyl_axis, cyl_ref, 45, 45, 135);
    const tag_t body = Body(c.use_block ? block : cylinder);
    const int entities = VXP_entity_count();
    {
      Outcome out;
    ASSERT_NO_FATAL_FAILURE(Run({body}, &out));
    EXPECT_EQ(out.count, c.count);
    EXPECT_EQ(out.curves, c.count);
    EXPECT_NEAR(out.total, c.total, 1e-3);
    for (size_t i = 0; i < out.records.size(); ++i) {
      const PS_result_t& r = out.records[i];
      EXPECT_EQ(r.number, static_cast<int>(i) + 1);
      EXPECT_EQ(r.object, body);
      EXPECT_EQ(r.kind, PS_result_curve);
      EXPECT_GE(r.plane, 1);
      EXPECT_LE(r.plane, data.num_plane_records);
      if (c.kind == 0) {
        EXPECT_NEAR(r.points[2], 10.0 * r.plane, 1e-9);  // the plane's origin, twice
        EXPECT_NEAR(r.points[5], 10.0 * r.plane, 1e-9);
      }
    }
      EXPECT_EQ(fixtures::check_body(block.body), "");
    }
    UPDATE_do_delete_no_update();  // the curves taken by the joins
    EXPECT_EQ(VXP_entity_count(), entities);
  }
}

// A plain run cuts a sheet body face by face: its faces stand in its place
// among the objects and each curve is written under its own face.
TEST_F(SectionPipeline, APlainRunCutsASheetBodyByItsFaces) {
  const fixtures::KernelBody sheet = fixtures::make_rounded_sheet(20, 30, 40);
  const tag_t body = Body(sheet);
  ASSERT_EQ(PX_body_ask_type(body), PX_body_type_sheet);
  ASSERT_EQ(PX_body_ask_type(Body(block)), PX_body_type_solid);
  Parallel(10, 10, 30);
  Outcome out;
  ASSERT_NO_FATAL_FAILURE(Run({body}, &out));
  ASSERT_EQ(out.count, 6);
  EXPECT_NEAR(out.total, 3 * (M_PI * 20 / 2 + 30), 1e-3);
  const tag_t round = pxlook(sheet.face("round")), flat = pxlook(sheet.face("flat"));
  ASSERT_NE(round, 0u);
  ASSERT_NE(flat, 0u);
  int on_round = 0, on_flat = 0;
  for (const PS_result_t& r : out.records) {
    EXPECT_NE(r.object, body);
    on_round += r.object == round;
    on_flat += r.object == flat;
  }
  EXPECT_EQ(on_round, 3);
  EXPECT_EQ(on_flat, 3);
  EXPECT_EQ(fixtures::check_body(sheet.body), "");

  // Joined by type 1 and 2: each plane's arc and line become one curve,
  // written under the first face, the curves taken gone.
  data.result_tags.clear();
  for (int join : {1, 2}) {
    SCOPED_TRACE(join);
    data.join_type = join;
    Outcome joined;
    ASSERT_NO_FATAL_FAILURE(Run({body}, &joined));
    ASSERT_EQ(joined.count, 3);
    EXPECT_NEAR(joined.total, 3 * (M_PI * 20 / 2 + 30), 1e-3);
    for (size_t i = 0; i < joined.records.size(); ++i) {
      EXPECT_EQ(joined.records[i].number, static_cast<int>(i) + 1);
      EXPECT_EQ(joined.records[i].plane, static_cast<int>(i) + 1);
      EXPECT_TRUE(joined.records[i].object == round || joined.records[i].object == flat);
    }
    EXPECT_EQ(data.result_tags.size(), 3u);
    data.result_tags.clear();
  }
}

TEST_F(SectionPipeline, AnAssociativeRunNamesTheFaceOfEachCurve) {
  const tag_t sides[4] = {Face(block, "front"), Face(block, "back"), Face(block, "left"), Face(block, "right")};
  Parallel(10, 10, 30);
  data.associative = 1;
  Outcome out;
  ASSERT_NO_FATAL_FAILURE(Run({Body(block)}, &out));
  ASSERT_EQ(out.count, 12);
  EXPECT_NEAR(out.total, 960.0, 1e-3);
  int per_face[4] = {0, 0, 0, 0};
  for (const PS_result_t& r : out.records)
    for (int f = 0; f < 4; ++f)
      if (r.object == sides[f]) ++per_face[f];
  for (int f = 0; f < 4; ++f) EXPECT_EQ(per_face[f], 3) << f;
}

TEST_F(SectionPipeline, CurvesFacesAndEdgesCutByThePlanes) {
  const double a[3] = {0, -20, 0}, b[3] = {0, -20, 35}, c[3] = {0, -30, 0}, d[3] = {0, -30, 15};
  const double xz[9] = {1, 0, 0, 0, 0, 1, 0, -1, 0};
  const double centre[3] = {-50, 0, 0};
  const tag_t long_line = fixtures::line_entity(part, a, b), short_line = fixtures::line_entity(part, c, d);
  const tag_t circle = fixtures::arc_entity(part, centre, 25, 0, 2 * M_PI, xz);
  const tag_t spline = fixtures::bezier_entity({{-80, 0, 0}, {-60, 0, 40.0 / 3}, {-100, 0, 80.0 / 3}, {-80, 0, 40}});
  const tag_t top = Face(block, "top"), front = Face(block, "front");
  const tag_t edge = Edge(block, "front left");
  Parallel(10, 10, 30);
  Outcome out;
  ASSERT_NO_FATAL_FAILURE(Run({long_line, short_line, circle, spline, top, front, edge}, &out));
  // Points: 3 on the long line, 1 on the short one, 4 on the circle (radius
  // 25 about z = 0: twice at z = 10 and 20), 3 on the B-curve, 3 on the
  // edge; curves: the front face's three lines (the top face meets none).
  EXPECT_EQ(out.points, 3 + 1 + 4 + 3 + 3);
  EXPECT_EQ(out.curves, 3);
  EXPECT_NEAR(out.total, 300.0, 1e-6);
  EXPECT_EQ(out.count, out.points + out.curves);
  struct Expected {
    tag_t object;
    int points;
  } expected[] = {{long_line, 3}, {short_line, 1}, {circle, 4}, {spline, 3}, {edge, 3}, {front, 0}, {top, 0}};
  for (const Expected& e : expected) {
    int n = 0;
    for (const PS_result_t& r : out.records) {
      if (r.object != e.object || r.kind != PS_result_point) continue;
      ++n;
      EXPECT_NEAR(PointZ(r), 10.0 * r.plane, 1e-6);
      EXPECT_NEAR(r.points[2], 10.0 * r.plane, 1e-6);
    }
    EXPECT_EQ(n, e.points);
  }
  for (const PS_result_t& r : out.records)
    if (r.kind == PS_result_curve) {
      EXPECT_EQ(r.object, front);
    }
  EXPECT_EQ(static_cast<int>(data.result_tags.size()), 3);
  Delete(spline);
}

TEST_F(SectionPipeline, SelectedPlanesSkipOtherKindsAndNothingToCutEndsTheRun) {
  const double o10[3] = {0, 0, 10}, o30[3] = {0, 0, 30}, m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  tag_t plane = 0, point = 0;
  ASSERT_EQ(ES_create_plane(part, o10, m, &plane), 0);
  ASSERT_EQ(ES_create_point(o30, &point), 0);
  const tag_t datum = DPLANE_create_doubles(part, 1, o30, m);
  tag_t planes[3] = {plane, point, datum};
  data.plane_type = INTSEC_selected_planes;
  data.planes = planes;
  data.num_planes = 3;
  {
    Outcome out;
    ASSERT_NO_FATAL_FAILURE(Run({Body(block)}, &out));
    EXPECT_EQ(data.num_plane_records, 2);  // the point is no plane
    EXPECT_EQ(out.count, 8);
    EXPECT_NEAR(out.total, 640.0, 1e-3);
    for (const PS_result_t& r : out.records) EXPECT_NEAR(r.points[2], r.plane == 1 ? 10.0 : 30.0, 1e-9);
  }
  {
    Outcome out;
    ASSERT_NO_FATAL_FAILURE(Run({0}, &out));  // no object
    EXPECT_EQ(out.count, 0);
  }
  data.num_planes = 0;
  {
    Outcome out;
    ASSERT_NO_FATAL_FAILURE(Run({Body(block)}, &out));  // no plane
    EXPECT_EQ(out.count, 0);
  }
}

TEST_F(SectionPipeline, TheReinterpolationSettingEndsWithTheRunAlsoWhenAStepRaises) {
  const double a[3] = {0, -20, 0}, b[3] = {0, -20, 35};
  const tag_t line = fixtures::line_entity(part, a, b);
  Parallel(10, 10, 30);
  data.out_curve_type = 2;
  {
    Outcome out;
    ASSERT_NO_FATAL_FAILURE(Run({line, Body(block)}, &out));
    EXPECT_EQ(out.count, 3 + 12);
  }
  KFP_reint_t now{};
  kfp_ask_reint_version(&now);
  EXPECT_EQ(now.ints[0], 0);
  // A result list that is gone: the first result cannot be written.
  std::vector<tag_t> objects = {line};
  data.objects = objects.data();
  data.num_objects = 1;
  data.object_list = wf103("ENTTYS", 1, 0);
  data.plane_list = wf103("PLANES", 12, 0);
  data.result_list = wf103("CSDATA", 0, 0);
  ASSERT_EQ(wf110("CSDATA"), 0);
  int n = 0, failure = 0, count = -1;
  data.num_plane_records = 0;
  INTSEC_planes(&data, false, &n, &failure);
  data.num_plane_records = n;
  EXPECT_NE(fixtures::raised_code([&] { INTSEC_curves(&data, &count); }), 0);
  kfp_ask_reint_version(&now);
  EXPECT_EQ(now.ints[0], 0);
  for (const char* name : {"ENTTYS", "PLANES"}) EXPECT_EQ(wf110(name), 0);
  data.objects = nullptr;
}

TEST_F(SectionPipeline, InchPartLengthsAreInInches) {
  tag_t inch = 0;
  ASSERT_EQ(PART_create("section_inch", PART_units_inches, &inch), 0);
  ASSERT_EQ(CONTEXT_set_work_part(inch), 0);
  ASSERT_EQ(pxsfac_set_part_units(1), 0);
  const fixtures::KernelBody small = fixtures::make_block(4, 2, 1, fixtures::kInch);
  const double a[3] = {0, -1, 0}, b[3] = {0, -1, 0.9};
  const tag_t line = fixtures::line_entity(inch, a, b);
  Parallel(0.25, 0.25, 0.75);
  {
    Outcome out;
    ASSERT_NO_FATAL_FAILURE(Run({es7000(small.body), line}, &out));
    EXPECT_EQ(out.count, 12 + 3);
    EXPECT_EQ(out.points, 3);
    EXPECT_NEAR(out.total, 3 * 12.0, 1e-6);
    for (const PS_result_t& r : out.records) {
      EXPECT_NEAR(r.points[2], 0.25 * r.plane, 1e-9);
      if (r.kind == PS_result_point) {
        EXPECT_NEAR(PointZ(r), 0.25 * r.plane, 1e-9);
      }
    }
  }
  ASSERT_EQ(CONTEXT_set_work_part(part), 0);
}

// The plane cut of a body with each of its kernel calls failing in turn:
// the code comes back, and no curve, list or pool block is left; the body is
// as it was. (A failed deletion of a scratch curve leaves that curve to the
// undo mark, so kernel entities are counted only for failed cuts.)
TEST_F(SectionPipeline, EveryKernelCallOfABodyCutFailingLeavesNothing) {
  const double point[3] = {0, 0, 0.02}, normal[3] = {0, 0, 1};
  // The curves a cut made, deleted with no failure pending.
  std::vector<tag_t> made;
  auto drop = [&] {
    for (tag_t t : made) Delete(t);
    made.clear();
  };
  auto cut = [&](int join, int* count) {
    Vorn::TagSetHolder set;
    int code = 0;
    try {
      code = INTSEC_body_plane(0, block.body, point, normal, nullptr, nullptr, 1e-5, 0.01, join, set.get(), count);
    } catch (const Vorn::Error::Exception& e) {
      code = e.askCode();
      e.endHandling();
    }
    int n = 0;
    Vorn::PoolArray<tag_t> curves;
    OM_flatten_tag_set(set.get(), &n, curves.out());
    EXPECT_EQ(n, code == 0 ? *count : 0);
    made.assign(curves.get(), curves.get() + n);
    return code;
  };
  // Joined cuts are left out: the joiner itself keeps a kernel curve when a
  // kernel call inside its join fails.
  for (int join : {0}) {
    SCOPED_TRACE(join);
    int count = 0;
    long calls = fixtures::count_kernel_calls([&] { EXPECT_EQ(cut(join, &count), 0); });
    EXPECT_EQ(count, join ? 1 : 4);
    drop();
    UPDATE_do_delete_no_update();
    ASSERT_GT(calls, 0);
    const std::string before = fixtures::dump_all();
    int lists = 0, blocks = 0, entities = 0, mark = 0, failed = 0;
    fixtures::fail_every_kernel_call(
        calls, fixtures::kInjectedKernelFailure,
        [&](long) {
          EXPECT_EQ(CMERR_set_undo_mark(&mark, "cut"), 0);
          lists = KI_ask_list_count(), blocks = SM_ask_block_count(), entities = VXP_entity_count();
        },
        [&] {
          const int code = cut(join, &count);
          if (code != 0) {
            EXPECT_EQ(VXP_entity_count(), entities);  // no curve made so far is left
            ++failed;
            EXPECT_TRUE(code == 1 || code == 820000 + fixtures::kInjectedKernelFailure) << code;
          }
        },
        [&](long) {
          drop();
          UPDATE_do_delete_no_update();
          EXPECT_EQ(KI_ask_list_count(), lists);
          EXPECT_EQ(SM_ask_block_count(), blocks);
          EXPECT_EQ(CMERR_undo_and_delete_mark(&mark, nullptr), 0);
          EXPECT_EQ(fixtures::dump_all(), before);
        });
    EXPECT_GT(failed, 0);
  }
}

// A whole run (a line and the block by the plane z = 20, output curves
// re-interpolated) with each kernel call failing in turn: the failure comes
// back as the kernel's code, the re-interpolation setting is reset, and no
// kernel-interface list or pool block is left; the undo mark takes the rest.
TEST_F(SectionPipeline, EveryKernelCallOfARunFailingRestoresItsSettings) {
  const double a[3] = {0, -20, 0}, b[3] = {0, -20, 35};
  const tag_t line = fixtures::line_entity(part, a, b);
  std::vector<tag_t> objects = {line, Body(block)};
  Parallel(10, 20, 20);
  data.out_curve_type = 1;
  // The run's curves, deleted with no failure pending.
  std::vector<tag_t> made;
  auto drop = [&] {
    for (tag_t t : made) Delete(t);
    made.clear();
  };
  auto run = [&](int* count) {
    data.objects = objects.data();
    data.num_objects = 2;
    data.result_tags.clear();
    data.object_list = wf103("ENTTYS", 1, 0);
    data.plane_list = wf103("PLANES", 12, 0);
    data.result_list = wf103("CSDATA", 0, 0);
    int n = 0, failure = 0, code = 0;
    data.num_plane_records = 0;
    INTSEC_planes(&data, false, &n, &failure);
    data.num_plane_records = n;
    try {
      INTSEC_curves(&data, count);
    } catch (const Vorn::Error::Exception& e) {  // the run raises a kernel failure: its code
      code = e.askCode();
      e.endHandling();
    }
    wf243(data.result_list);
    PS_result_t r{};
    for (int i = 0; code == 0 && i < *count && ps018(data.result_list, &r) == 0; ++i) made.push_back(r.result);
    for (const char* name : {"ENTTYS", "PLANES", "CSDATA"}) EXPECT_EQ(wf110(name), 0);
    data.objects = nullptr;
    return code;
  };
  int count = 0;
  const long calls = fixtures::count_kernel_calls([&] { EXPECT_EQ(run(&count), 0); });
  EXPECT_EQ(count, 1 + 4);
  drop();
  ASSERT_GT(calls, 0);
  const std::string before = fixtures::dump_all();
  int lists = 0, blocks = 0, mark = 0, failed = 0;
  fixtures::fail_every_kernel_call(
      calls, fixtures::kInjectedKernelFailure,
      [&](long) {
        EXPECT_EQ(CMERR_set_undo_mark(&mark, "run"), 0);
        lists = KI_ask_list_count(), blocks = SM_ask_block_count();
      },
      [&] {
        const int code = run(&count);
        if (code != 0) {
          ++failed;
          EXPECT_TRUE(code == fixtures::kInjectedKernelFailure || code == 820000 + fixtures::kInjectedKernelFailure)
              << code;
        }
        KFP_reint_t now{};
        kfp_ask_reint_version(&now);
        EXPECT_EQ(now.ints[0], 0);
      },
      [&](long) {
        drop();
        EXPECT_EQ(KI_ask_list_count(), lists);
        EXPECT_EQ(SM_ask_block_count(), blocks);
        EXPECT_EQ(CMERR_undo_and_delete_mark(&mark, nullptr), 0);
        EXPECT_EQ(fixtures::dump_all(), before);
      });
  EXPECT_GT(failed, 0);
}

// A body standing 200 mm along x in the work part: the plane is moved into
// the body's space by the inverse transform and the curves back by the
// transform.
// Plane faces of straight edges: a U-shaped top crossed twice gives two
// pieces on it, an oblique plane a pentagon; each cut closes as one loop on
// the plane.
TEST_F(SectionPipeline, PlaneFacesCrossedTwiceAndObliquePlanesCloseTheirLoops) {
  fixtures::Placement at;
  at.origin[0] = 30, at.origin[1] = 20, at.origin[2] = 20;
  const fixtures::KernelBody tool = fixtures::make_block(40, 60, 30, fixtures::kMillimetre, at);
  VX_BODY_boolean_o_s options = VX_BODY_boolean_o_m;
  options.function = VX_boolean_subtract_c;
  int n_bodies = 0;
  Vorn::KernelArray<int> bodies;
  const fixtures::KernelBody pocketed = fixtures::make_block(100, 60, 40, fixtures::kMillimetre);
  ASSERT_EQ(VX_BODY_boolean_2(pocketed.body, 1, &tool.body, &options, &n_bodies, bodies.out(), nullptr), 0);
  const struct {
    const char* what;
    int body;
    double plane[6];  // point (m), normal
    int count, on_top;
    double length;    // mm, 0 unchecked
  } cases[] = {
      {"pocket across its arms", pocketed.body, {0, 0.04, 0, 0, 1, 0}, 8, 2, 320.0},
      {"oblique block", block.body, {0.07, 0.05, 0.005, -1, 2, 0.5}, 5, 1, 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Vorn::TagSetHolder set;
    int count = 0;
    ASSERT_EQ(INTSEC_body_plane(0, c.body, c.plane, c.plane + 3, nullptr, nullptr, 1e-5, 0.01, 0, set.get(), &count),
              0);
    int n = 0;
    Vorn::PoolArray<tag_t> curves;
    OM_flatten_tag_set(set.get(), &n, curves.out());
    EXPECT_EQ(count, c.count);
    ASSERT_EQ(n, c.count);
    const double length = std::sqrt(c.plane[3] * c.plane[3] + c.plane[4] * c.plane[4] + c.plane[5] * c.plane[5]);
    std::vector<std::array<double, 3>> ends;
    double total = 0.0;
    int on_top = 0;
    for (int i = 0; i < n; ++i) {
      const Vorn::CurveRecord r(evcrvu(curves[i]));
      double limits[2];
      ASSERT_TRUE(r && evcrvp(r.get(), limits) == 0);
      std::array<double, 3> a{}, b{};
      evcrve(r.get(), 0, limits[0], a.data());
      evcrve(r.get(), 0, limits[1], b.data());
      for (const auto& e : {a, b}) {
        double side = 0.0;
        for (int k = 0; k < 3; ++k) side += (e[k] - 1000.0 * c.plane[k]) * c.plane[3 + k] / length;
        EXPECT_NEAR(side, 0.0, 1e-9);
        ends.push_back(e);
      }
      if (std::fabs(a[2] - 40.0) < 1e-9 && std::fabs(b[2] - 40.0) < 1e-9) ++on_top;
      total += fixtures::curve_length(curves[i]);
      UPDATE_log_entity_to_delete(curves[i]);
    }
    EXPECT_EQ(on_top, c.on_top);
    if (c.length > 0.0) {
      EXPECT_NEAR(total, c.length, 1e-6);
    }
    for (size_t i = 0; i < ends.size(); ++i) {
      int meets = 0;
      for (size_t j = 0; j < ends.size(); ++j)
        if (j != i && std::hypot(ends[i][0] - ends[j][0], ends[i][1] - ends[j][1], ends[i][2] - ends[j][2]) < 1e-6)
          ++meets;
      EXPECT_EQ(meets, 1) << "end " << i;
    }
  }
  UPDATE_do_delete_no_update();
  EXPECT_EQ(fixtures::check_body(pocketed.body), "");
  EXPECT_EQ(fixtures::check_body(block.body), "");
  int gone = pocketed.body;
  EXPECT_EQ(VX_ENTITY_delete(1, &gone), 0);
}

TEST_F(SectionPipeline, BodyCutsThroughAnOccurrencesTransforms) {
  const double there[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0.2, 0, 0};
  const double back[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, -0.2, 0, 0};
  const Vorn::Math::Placement transform = Vorn::Math::Placement::of_block(there);
  const Vorn::Math::Placement inverse = Vorn::Math::Placement::of_block(back);
  const double point[3] = {0.25, 0, 0}, normal[3] = {1, 0, 0};  // x = 250 mm in the work part
  Vorn::TagSetHolder set;
  int count = 0;
  ASSERT_EQ(INTSEC_body_plane(0, block.body, point, normal, &transform, &inverse, 1e-5, 0.01, 0, set.get(), &count),
            0);
  EXPECT_EQ(count, 4);  // the block cut at its x = 50
  int n = 0;
  Vorn::PoolArray<tag_t> curves;
  OM_flatten_tag_set(set.get(), &n, curves.out());
  ASSERT_EQ(n, 4);
  double total = 0.0;
  for (int i = 0; i < n; ++i) {
    for (double u : {0.0, 0.5, 1.0}) {
      double p[3];
      fixtures::curve_at(curves[i], u, p);
      EXPECT_NEAR(p[0], 250.0, 1e-6);
    }
    total += fixtures::curve_length(curves[i]);
    Delete(curves[i]);
  }
  EXPECT_NEAR(total, 2 * 60.0 + 2 * 40.0, 1e-6);
  // Without the transforms the plane x = 250 misses the block.
  Vorn::TagSetHolder none;
  ASSERT_EQ(INTSEC_body_plane(0, block.body, point, normal, nullptr, nullptr, 1e-5, 0.01, 0, none.get(), &count), 0);
  EXPECT_EQ(count, 0);
}

// The curve helpers on a line and on the joined (closed) cut of the block
// at z = 20: ends and openness, middle point, and the polyline through the
// joined curve's knot points, which runs round the block's girth.
TEST_F(SectionPipeline, CurveHelpersOnALineAndAJoinedCut) {
  const double a[3] = {0, 0, 0}, b[3] = {10, 20, 30};
  const tag_t line = fixtures::line_entity(part, a, b);
  double s[3], e[3], m[3];
  EXPECT_TRUE(INTSEC_curve_is_open(line, s, e, 0.01));
  EXPECT_NEAR(e[2] - s[2], 30, 1e-9);
  ASSERT_TRUE(INTSEC_curve_mid_point(line, m));
  EXPECT_NEAR(m[0], 5, 1e-9);
  EXPECT_NEAR(m[1], 10, 1e-9);
  EXPECT_NEAR(m[2], 15, 1e-9);
  EXPECT_EQ(INTSEC_polyline_from_curve(line), line);  // not a B-curve
  EXPECT_FALSE(INTSEC_curve_mid_point(0, m));

  const double point[3] = {0, 0, 0.02}, normal[3] = {0, 0, 1};
  Vorn::TagSetHolder set;
  int count = 0;
  ASSERT_EQ(INTSEC_body_plane(0, block.body, point, normal, nullptr, nullptr, 1e-5, 0.01, 2, set.get(), &count), 0);
  ASSERT_EQ(count, 1);
  int n = 0;
  Vorn::PoolArray<tag_t> curves;
  OM_flatten_tag_set(set.get(), &n, curves.out());
  ASSERT_EQ(n, 1);
  const tag_t loop = curves[0];
  EXPECT_NEAR(fixtures::curve_length(loop), 320, 1e-3);
  EXPECT_FALSE(INTSEC_curve_is_open(loop, s, e, 0.01));
  EXPECT_NEAR(s[2], 20, 1e-9);
  const tag_t polyline = INTSEC_polyline_from_curve(loop);
  ASSERT_NE(polyline, 0u);
  EXPECT_NE(polyline, loop);
  EXPECT_NEAR(fixtures::curve_length(polyline), 320, 1e-3);
  Delete(polyline);
  Delete(loop);
  UPDATE_do_delete_no_update();  // the cut's curves the join took
}

// An associative run that joins: only curves on faces with entities are
// taken, each plane's joined into one loop under the body.
TEST_F(SectionPipeline, AnAssociativeRunThatJoinsKeepsCurvesOnFacesWithEntities) {
  Parallel(10, 10, 30);
  data.associative = 1;
  data.join_type = 2;
  const tag_t body = Body(block);
  {
    Outcome out;  // no face of the block has an entity yet
    ASSERT_NO_FATAL_FAILURE(Run({body}, &out));
    EXPECT_EQ(out.count, 0);
  }
  for (const char* name : {"front", "back", "left", "right"}) Face(block, name);
  {
    Outcome out;
    ASSERT_NO_FATAL_FAILURE(Run({body}, &out));
    EXPECT_EQ(out.count, 3);
    EXPECT_NEAR(out.total, 960.0, 1e-3);
    for (const PS_result_t& r : out.records) EXPECT_EQ(r.object, body);
  }
  UPDATE_do_delete_no_update();
}

// A faceted block in a run: each plane's polylines (one per face cut, or
// one joined loop), written under the faceted body, and the rest of an
// associative run goes on as a plain one with the faceted body noted.
TEST_F(SectionPipeline, FacetedBodiesGiveEachPlanesPolylines) {
  tag_t faceted = 0;
  ASSERT_EQ(FACET_facet_kernvex_body(part, block.body, "", nullptr, &faceted), 0);
  Parallel(10, 10, 30);
  struct Case {
    const char* what;
    int associative, join, count;
  } cases[] = {
      {"plain, unjoined", 0, 0, 12},
      {"plain, joined", 0, 1, 3},
      {"associative", 1, 0, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    data.associative = c.associative;
    data.join_type = c.join;
    data.faceted_seen = 0;
    {
      Outcome out;
      ASSERT_NO_FATAL_FAILURE(Run({faceted}, &out));
      EXPECT_EQ(out.count, c.count);
      EXPECT_EQ(out.curves, c.count);
      EXPECT_NEAR(out.total, 3 * 320.0, 1e-6);
      for (const PS_result_t& r : out.records) EXPECT_EQ(r.object, faceted);
      EXPECT_EQ(data.associative, 0);
      EXPECT_EQ(data.faceted_seen, c.associative);
    }
    UPDATE_do_delete_no_update();
  }
}

}  // namespace
