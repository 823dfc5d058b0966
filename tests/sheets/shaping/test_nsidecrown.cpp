// The n-sided surface feature over the four top edges of a block: the
// planar fill, trimming, the constructor's codes, tangent faces written all
// or not at all, and a failed creation that leaves the part as it was.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "curve_entity_fixtures.h"
#include "datum_fixtures.h"
#include "docshape/section.h"
#include "document/es.h"
#include "document/part.h"
#include "feature_fixtures.h"
#include "featurebase/edge_labels.h"
#include "featurebase/face_labels.h"
#include "featurebase/bref.h"
#include "featurebase/cmcp.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/referenced.h"
#include "kernel_fixtures.h"
#include "kernel_faults.h"
#include "reckon/curve.h"
#include "sheets/shaping/nsidecrown.h"
#include "vorn/NSIDECROWN_feature_parms.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace {

using NP = Vorn::NSIDECROWN_feature_parms;

class NSidedSurface : public fixtures::MillimetrePart {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(fixtures::MillimetrePart::SetUp());
    NSIDECROWN_init_method();
  }
  void TearDown() override {
    NSIDECROWN_free_data(data);
    // Every tool body is taken before any record goes.
    std::vector<int> bodies;
    for (tag_t f : features)
      if (auto* r = Vorn::OM::TagAs<Vorn::FEATURE_RECORD>(f)) bodies.push_back(FREC_ask_tool_body(r));
    for (tag_t f : features)
      if (auto* r = Vorn::OM::TagAs<Vorn::FEATURE_RECORD>(f)) CM_delete_frec(r);
    for (int body : bodies) Vorn::DeleteScratchEntity(body);
    for (int body : stored) Vorn::DeleteScratchEntity(body);
    fixtures::MillimetrePart::TearDown();
  }

  // A working record over the rectangle 100 x 60 at z 40 (its first sides:
  // fewer than four leave the loop open).
  NCROWN_data_t* Record(int method, int trim, int sides = 4) {
    const double c[5][3] = {{0, 0, 40}, {100, 0, 40}, {100, 60, 40}, {0, 60, 40}, {0, 0, 40}};
    std::vector<tag_t> lines;
    for (int i = 0; i < sides; ++i) lines.push_back(fixtures::line_entity(part, c[i], c[i + 1]));
    data = static_cast<NCROWN_data_t*>(SM_alloc(sizeof(NCROWN_data_t)));
    std::memset(data, 0, sizeof *data);
    data->create_method = method;
    data->loop_profile = fixtures::curve_profile(lines);
    data->i_values[4] = trim;
    data->tolerance_texts = static_cast<char(*)[1024]>(SM_alloc(2 * 1024));
    std::strcpy(data->tolerance_texts[0], "0.01");
    std::strcpy(data->tolerance_texts[1], "0.5");
    data->tolerances[0] = 0.01;
    data->tolerances[1] = 0.5;
    data->algorithm_version = 90;
    return data;
  }

  int Features() const { return fixtures::feature_count(part, NP::ThisClassId); }

  // The feature's sheet: area (mm^2) and the z range of its box.
  struct Sheet {
    double area = -1, z_low = 0, z_high = 0;
    int faces = 0;
  };
  static Sheet SheetOf(Vorn::FEATURE_RECORD* frec) {
    Sheet s;
    const int body = FREC_ask_tool_body(frec);
    if (!body) return s;
    s.area = fixtures::body_amount_mm(body);
    s.faces = fixtures::body_face_count(body);
    VX_BOX_s box{};
    EXPECT_EQ(VX_TOPOL_find_box(body, &box), 0);
    s.z_low = box.coord[2] * 1000;
    s.z_high = box.coord[5] * 1000;
    return s;
  }

  // Creates a feature of the record, kept for the tear-down.
  Vorn::FEATURE_RECORD* Create(NCROWN_data_t* d, int* error) {
    Vorn::FEATURE_RECORD* frec = nullptr;
    NSIDECROWN_create_frec(d, &frec, error);
    if (frec) features.push_back(frec->GetTag());
    return frec;
  }

  NCROWN_data_t* data = nullptr;
  std::vector<tag_t> features;
  std::vector<int> stored;
};

TEST_F(NSidedSurface, FillsTheTopEdgesWithAPlanarSheetTrimmedOrNot) {
  for (int trim : {0, 1}) {
    SCOPED_TRACE(trim);
    int error = -1;
    Vorn::FEATURE_RECORD* frec = Create(Record(0, trim), &error);
    ASSERT_EQ(error, 0);
    ASSERT_NE(frec, nullptr);
    const Sheet s = SheetOf(frec);
    EXPECT_NEAR(s.area, 6000, 1);
    EXPECT_EQ(s.faces, 1);
    EXPECT_NEAR(s.z_low, 40, 0.01);
    EXPECT_NEAR(s.z_high, 40, 0.01);
    // The stored parameters read back as written.
    NCROWN_data_t* back = nullptr;
    NSIDECROWN_populate_parm(frec, &back, &error);
    EXPECT_EQ(error, 0);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->algorithm_version, 90);
    EXPECT_EQ(back->i_values[4], trim);
    EXPECT_DOUBLE_EQ(back->tolerances[0], 0.01);
    EXPECT_STREQ(back->tolerance_texts[1], "0.5");
    EXPECT_NE(back->loop_curve, nullptr);
    NSIDECROWN_free_data(back);
    NSIDECROWN_free_data(data);
    data = nullptr;
  }
}

// Three sides of the rectangle: trimmed, the loop is filled as closed by its
// chord and the trim closes it along the surface (a closed trim curve round
// the whole rectangle); untrimmed, the open loop is refused.
TEST_F(NSidedSurface, AnOpenLoopIsClosedAlongTheSurfaceWhenTrimmed) {
  int error = -1;
  Vorn::FEATURE_RECORD* frec = Create(Record(0, 1, 3), &error);
  ASSERT_EQ(error, 0);
  ASSERT_NE(frec, nullptr);
  const Sheet s = SheetOf(frec);
  EXPECT_NEAR(s.area, 6000, 1);
  EXPECT_EQ(s.faces, 1);
  EXPECT_NEAR(s.z_high, 40, 0.01);

  NCROWN_data_t* back = nullptr;
  NSIDECROWN_populate_parm(frec, &back, &error);
  ASSERT_EQ(error, 0);
  ASSERT_NE(back, nullptr);
  int body = 0, trimmed = 0;
  OZ_CURVE_struct_s* trim = nullptr;
  EXPECT_EQ(NSIDECROWN_cre_kv_body(back, &body, &trimmed, &trim), 0);
  EXPECT_EQ(trimmed, 1);
  ASSERT_NE(trim, nullptr);
  double range[2], start[3], end[3], mid[3];
  ASSERT_EQ(EVC_ask_curve_limits(trim, range), 0);
  ASSERT_EQ(evcrve(trim, 0, range[0], start), 0);
  ASSERT_EQ(evcrve(trim, 0, range[1], end), 0);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(start[k], end[k], 0.01) << "the trim curve is closed";
  // The closing piece runs along the open side, x = 0.
  bool on_open_side = false;
  for (int i = 1; i < 40 && !on_open_side; ++i) {
    ASSERT_EQ(evcrve(trim, 0, range[0] + (range[1] - range[0]) * i / 40, mid), 0);
    on_open_side = std::fabs(mid[0]) < 0.01 && mid[1] > 1 && mid[1] < 59;
  }
  EXPECT_TRUE(on_open_side);
  evcrvf(trim);
  Vorn::DeleteScratchEntity(body);
  // Untrimmed, the surfacer sees the open loop and refuses it.
  back->i_values[4] = 0;
  body = -1;
  EXPECT_EQ(NSIDECROWN_cre_kv_body(back, &body, &trimmed, &trim), NSIDECROWN_ERR_loop);
  EXPECT_EQ(body, 0);
  EXPECT_EQ(trim, nullptr);
  NSIDECROWN_free_data(back);
  NSIDECROWN_free_data(data);
  data = nullptr;

  const int before = Features();
  frec = Create(Record(0, 0, 3), &error);
  EXPECT_EQ(error, NSIDECROWN_ERR_no_body);
  EXPECT_EQ(frec, nullptr);
  EXPECT_EQ(Features(), before);
}

TEST_F(NSidedSurface, SheetEdgesAreLabelledByParameterSide) {
  int error = -1;
  Vorn::FEATURE_RECORD* frec = Create(Record(0, 0), &error);
  ASSERT_EQ(error, 0);
  const int body = FREC_ask_tool_body(frec);
  int n = 0;
  Vorn::KernelArray<int> faces;
  ASSERT_EQ(VX_BODY_ask_faces(body, &n, faces.out()), 0);
  ASSERT_EQ(n, 1);
  int label_count = 0;
  FREF_face_label_s_t* labels = nullptr;
  FREF_ask_flabels_of_face(faces.get()[0], false, &label_count, &labels);
  ASSERT_GE(label_count, 1);
  EXPECT_EQ(labels[0].frec, frec);
  EXPECT_EQ(labels[0].label, 1);
  SM_free(labels);
  // The four laminar edges carry -1 to -4, one each.
  int n_edges = 0;
  Vorn::KernelArray<int> edges;
  ASSERT_EQ(VX_FACE_ask_edges(faces.get()[0], &n_edges, edges.out()), 0);
  ASSERT_EQ(n_edges, 4);
  std::vector<int> sides;
  for (int i = 0; i < n_edges; ++i) {
    EREF_edge_label_s_t label{};
    ASSERT_EQ(EREF_ask_edge_label_of_edge(edges.get()[i], &label), 0);
    EXPECT_EQ(label.frec1, frec);
    EXPECT_EQ(label.a, 1);
    sides.push_back(label.b);
  }
  std::sort(sides.begin(), sides.end());
  EXPECT_EQ(sides, (std::vector<int>{-4, -3, -2, -1}));
}

TEST_F(NSidedSurface, MovingTheFeatureTurnsItsOrientationVectorsAndADialogListsItsLoop) {
  int error = -1;
  Vorn::FEATURE_RECORD* frec = Create(Record(0, 0), &error);
  ASSERT_EQ(error, 0);
  auto* p = Vorn::OM::ObjectAs<NP>(FREC_ask_parms(frec));
  ASSERT_NE(p, nullptr);
  // Oriented by three vectors (x, y, z), no spine.
  OM_set_int_elem(p, NP::i_valuesAttId, 2, 2);
  OM_set_int_elem(p, NP::i_valuesAttId, 3, 1);
  for (int i = 0; i < 9; ++i) OM_set_real_elem(p, NP::r_valuesAttId, i, i % 4 == 0 ? 1.0 : 0.0);
  // A quarter turn about z, and a move that vectors do not follow.
  double m[16] = {0, -1, 0, 7, 1, 0, 0, 8, 0, 0, 1, 9, 0, 0, 0, 1};
  ASSERT_EQ(FMI_invoke_transform_geometry(false, frec, m), 0);
  const double expected[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(OM_ask_real_elem(p, NP::r_valuesAttId, i), expected[i], 1e-12) << i;
  // With the vectors taken from elsewhere they stay as they are.
  OM_set_int_elem(p, NP::i_valuesAttId, 3, 2);
  ASSERT_EQ(FMI_invoke_transform_geometry(false, frec, m), 0);
  EXPECT_NEAR(OM_ask_real_elem(p, NP::r_valuesAttId, 1), 1.0, 1e-12);

  // A dialog offers the tangent faces' collector (the loop of plain curves
  // has no section to offer).
  Vorn::SC_collector* collector = Vorn::SC_collectorFactory::object(part);
  OM_set_tag(p, NP::tangent_face_collectorAttId, OM_ask_object_tag(collector));
  CMCP_parent_select_c* parents = nullptr;
  int count = 0;
  ASSERT_EQ(FMI_invoke_ui_parents(frec, &parents, &count), 0);
  ASSERT_EQ(count, 1);
  EXPECT_STREQ(parents[0].label, "Constraint Faces");
  EXPECT_EQ(parents[0].tag, OM_ask_object_tag(collector));
  EXPECT_EQ(parents[0].selection[0], 31);
  EXPECT_EQ(parents[0].selection[1], 16);
  EXPECT_EQ(parents[0].selection[2], 4);
  SM_free(parents[0].triples);
  SM_free(parents);
  OM_set_tag(p, NP::tangent_face_collectorAttId, 0);
}

TEST_F(NSidedSurface, ASheetMatchingTheStoredOneKeepsTheStoredSurface) {
  // Two stored bodies: a larger sheet on the same plane (first) and the
  // sheet the loop gives (second).
  auto planar = [&](double width, double depth) {
    const VX_VECTOR_s corners[4] = {{0, 0, 0}, {width / 1000, 0, 0}, {width / 1000, depth / 1000, 0},
                                    {0, depth / 1000, 0}};
    const VX_AXIS2_sf_s at{{0, 0, 0.04}, {0, 0, 1}, {1, 0, 0}};
    int sheet = 0;
    EXPECT_EQ(VX_BODY_create_sheet_planar(4, corners, &at, &sheet), 0);
    stored.push_back(sheet);
    Vorn::BREF* bref = BREF_create_bref();
    BREF_set_kvtag_of_bref(bref, sheet);
    return bref;
  };
  for (const int stable : {0, 1}) {
    SCOPED_TRACE(stable);
    NCROWN_data_t* d = Record(0, 0);
    d->i_values[3] = 3;
    d->marrow_algorithm = stable;
    d->marrow_brefs = static_cast<Vorn::BREF**>(SM_alloc(2 * sizeof(Vorn::BREF*)));
    d->marrow_brefs[0] = planar(200, 100);
    d->marrow_brefs[1] = planar(100, 60);
    int error = -1;
    Vorn::FEATURE_RECORD* frec = Create(d, &error);
    ASSERT_EQ(error, 0);
    EXPECT_NEAR(SheetOf(frec).area, stable ? 20000 : 6000, 1);
    NSIDECROWN_free_data(data);
    data = nullptr;
  }
}

TEST_F(NSidedSurface, FailedCreationsLeaveThePartAsItWas) {
  // Method 2 makes no surface: the body callback answers 670961 and the
  // record goes again.
  const int before = Features();
  Vorn::FEATURE_RECORD* frec = reinterpret_cast<Vorn::FEATURE_RECORD*>(1);
  int error = 0;
  NSIDECROWN_create_frec(Record(2, 0), &frec, &error);
  EXPECT_EQ(error, NSIDECROWN_ERR_no_body);
  EXPECT_EQ(frec, nullptr);
  EXPECT_EQ(Features(), before);
}

TEST_F(NSidedSurface, AFaceWithoutReferenceWritesNothing) {
  int error = -1;
  Vorn::FEATURE_RECORD* frec = Create(Record(0, 0), &error);
  ASSERT_EQ(error, 0);
  NP* p = Vorn::OM::ObjectAs<NP>(FREC_ask_parms(frec));
  ASSERT_NE(p, nullptr);
  // A face of a block, then an entity that is no face.
  fixtures::ReferencedBody block = fixtures::reference_body(fixtures::make_block(100, 60, 40));
  const double a[3] = {0, 0, 0}, b[3] = {1, 0, 0};
  tag_t faces[2] = {ASSO_ask_wb_eid_of_fref(block.face("front")), fixtures::line_entity(part, a, b)};
  ASSERT_NE(faces[0], 0u);
  data->tangent_faces = static_cast<tag_t*>(SM_alloc(sizeof faces));
  std::memcpy(data->tangent_faces, faces, sizeof faces);
  data->num_tangent_faces = 2;
  data->create_method = 1;
  NSIDECROWN_set_parms(frec, data, 1, &error);
  EXPECT_EQ(error, NSIDECROWN_ERR_no_face_reference);
  EXPECT_EQ(OM_ask_int(p, NP::create_methodAttId), 0);
  EXPECT_EQ(OM_vask_array_length(p, NP::tangent_facesAttId), 0);
}

}  // namespace

namespace {

// Each kernel call of a creation failing in turn: a creation that answers a
// code leaves no record, no sheet and no memory behind.
TEST_F(NSidedSurface, KernelFaultsDuringCreationLeaveNothing) {
  NCROWN_data_t* d = Record(0, 1);
  auto create = [&]() {
    fixtures::Creation c;
    NSIDECROWN_create_frec(d, &c.feature, &c.code);
    return c;
  };
  const long calls = fixtures::count_kernel_calls([&] {
    if (fixtures::Creation c = create(); c.feature) features.push_back(c.feature->GetTag());
  });
  ASSERT_GT(calls, 0);
  EXPECT_GT(fixtures::failed_creations_leave_nothing(calls, create, [&] { return Features(); }), 0);
}

}  // namespace
