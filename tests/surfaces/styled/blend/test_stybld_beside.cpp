// Two styled blends side by side on the block's top front edge: the first
// (radius 5, depth 70 %) over one half of the edge as a sheet, the second
// (radius 8, depth 50 %) over the other half with the first as its adjacent
// blend at the common edge x = 50. A whole update of the second takes the
// first's radius and depth over at that edge and meets its face there.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "document/es.h"
#include "document/rm.h"
#include "document/update.h"
#include "featurebase/face_labels.h"
#include "featurebase/references.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "ledger/undo.h"
#include "reckon/bcurve.h"
#include "reckon/bcurve_ops.h"
#include "reckon/bsurface_ops.h"
#include "reckon/curve.h"
#include "reckon/surface.h"
#include "stybld_fixture.h"
#include "surfaces/styled/blend/stybld_adjacent_laws.h"
#include "surfaces/styled/blend/stybld_parms_io.h"
#include "surfaces/styled/blend/stybld_surface.h"
#include "surfaces/styled/blend/stybld_trim.h"
#include "vorn/STYBLD_law_opt_parms.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace stybld_beside_test {

using stybld_test::BlendPart;

void At(const OZ_CURVE_struct_s* c, double share, double p[3]) {
  double lim[2];
  ASSERT_EQ(evcrvp(c, lim), 0);
  ASSERT_EQ(evcrve(c, 0, lim[0] + share * (lim[1] - lim[0]), p), 0);
}

// The end of the curve nearer x.
void EndNear(const OZ_CURVE_struct_s* c, double x, double p[3]) {
  double a[3], b[3];
  At(c, 0.0, a);
  At(c, 1.0, b);
  const double* e = std::fabs(a[0] - x) < std::fabs(b[0] - x) ? a : b;
  for (int i = 0; i < 3; ++i) p[i] = e[i];
}

class BesideTest : public BlendPart {
 protected:
  void TearDown() override {
    DropUpdateGeometry();
    BlendPart::TearDown();
  }

  // Parameters of a sheet blend between the block's top (wall 1) and front
  // (wall 2) by law tubes of the radius, with the depth (percent) and the
  // extensions (percent) given; with an edge identifier, the blend it
  // bounds is the adjacent blend at the start.
  Vorn::FEATURE_RECORD* Blend(const char* radius, double depth, double start_extension, double end_extension,
                              tag_t start_edge = 0, int trim = 1) {
    STYBLD_data_s* d = LawTubeBlend(trim, radius);
    STYBLD_data_ui_t* u = d->dialog;
    u->extension[0] = start_extension;
    u->extension[1] = end_extension;
    u->law_type[2] = 0;
    u->laws.law_start[2] = depth;
    Vorn::FEATURE_RECORD* r = Record(Vorn::STYBLD_law_opt_parmsClassId);
    d->frec = r;
    if (start_edge) STYBLD_set_adjacent_blend(d, start_edge, 1);
    EXPECT_EQ(STYBLD_populate_parms(d), 0);
    return r;
  }

  // A whole update of the record's parameters into a sheet body, whose
  // face is labelled as the record's.
  STYBLD_data_s* Update(Vorn::FEATURE_RECORD* r, int* sheet) {
    STYBLD_data_s* d = Data();
    d->frec = r;
    d->in_update = 1;
    *sheet = 0;
    EXPECT_EQ(STYBLD__update_body(d, sheet), 0);
    if (*sheet) {
      bodies.push_back(*sheet);
      int n = 0;
      Vorn::KernelArray<int> f;
      EXPECT_EQ(VX_BODY_ask_faces(*sheet, &n, f.out()), 0);
      EXPECT_EQ(n, 1);
      const FREF_face_label_s_t label{r, 1, 0};
      if (n == 1) {
        // The feature's face and its labelled reference, as a feature
        // records the faces it makes.
        EXPECT_EQ(FREF_set_face_label_of_face(f.get()[0], &label), 0);
        Vorn::FACE_REFERENCE* ref = FREF_create_fref(&label);
        EXPECT_NE(ref, nullptr);
        ASSO_set_kv_tag_of_fref(ref, f.get()[0]);
      }
    }
    return d;
  }

};

TEST_F(BesideTest, TheSecondBlendTakesTheFirstsLawsOverAtTheCommonEdge) {
  // The first blend over half the edge: cut back by half at its end.
  int first_sheet = 0;
  STYBLD_data_s* first = Update(Blend("5", 70.0, 0.0, -50.0), &first_sheet);
  ASSERT_NE(first_sheet, 0);
  double a[3], b[3];
  At(first->tangent_crv1, 0.0, a);
  At(first->tangent_crv1, 1.0, b);
  ASSERT_NEAR(std::fabs(b[0] - a[0]), 50.0, 0.5);
  const bool first_from_zero = std::fabs(std::fmin(a[0], b[0])) < 1.0;
  const int edge = stybld_test::EdgeAtX(first_sheet, 50.0);
  ASSERT_NE(edge, 0) << "the first blend's end section at x = 50";
  const tag_t eid = EREF_ask_wb_eid_of_eref(EREF_ask_eref_of_edge(edge));
  ASSERT_NE(eid, 0u);

  // The second over the other half, its start at the common edge.
  const double far_x = first_from_zero ? 100.0 : 0.0;
  int second_sheet = 0;
  STYBLD_data_s* second = Update(Blend("8", 50.0, -50.0, 0.0, eid), &second_sheet);
  ASSERT_NE(second_sheet, 0);
  ASSERT_NE(second->start_adjacent_data, nullptr);
  EXPECT_EQ(second->start_adjacent.edge, static_cast<uint32_t>(edge));

  // The adjacent boundary runs along the first blend's wall side, the
  // common edge at one end of it.
  ASSERT_NE(second->start_adjacent.boundary_crv, nullptr);
  EXPECT_NEAR(second->start_adjacent.boundary_length, 50.0, 0.5);

  // Radius: 5 at the common edge (the first's tubes).
  double p[3];
  EndNear(second->tangent_crv1, 50.0, p);
  EXPECT_NEAR(p[0], 50.0, 1e-3);
  EXPECT_NEAR(p[1], 5.0, 1e-3);
  EXPECT_NEAR(p[2], 40.0, 1e-3);
  EndNear(second->tangent_crv2, 50.0, p);
  EXPECT_NEAR(p[0], 50.0, 1e-3);
  EXPECT_NEAR(p[1], 0.0, 1e-3);
  EXPECT_NEAR(p[2], 35.0, 1e-3);
  // Both tubes follow the taken-over radius laws, not the own radius of 8;
  // the tangent-holding curves reach the far end of the edge.
  EXPECT_EQ(second->dialog->law_type[0], 5);
  EXPECT_EQ(second->dialog->law_type[1], 5);
  EndNear(second->tangent_crv1, far_x, p);
  EXPECT_NEAR(p[0], far_x, 1e-3);
  EXPECT_NEAR(p[1], 5.0, 1e-2);
  EndNear(second->tangent_crv2, far_x, p);
  EXPECT_NEAR(p[2], 35.0, 1e-2);

  // Depth: the first's 70 % at the common edge, not the second's own 50 %.
  EXPECT_NEAR(second->depth_ends[0][0], 0.7, 1e-9);

  // The second's section at the common edge is the first's end section:
  // the boundary of the second's surface nearest x = 50 lies on it.
  ASSERT_NE(second->surfaces[0], nullptr);
  const BSURF_DATA* bs = static_cast<const BSURF_DATA*>(second->surfaces[0]->data);
  const double v_ends[2] = {bs->knots_v[bs->order_v - 1], bs->knots_v[bs->num_poles_v]};
  double e0[3], e1[3];
  ASSERT_EQ(ev4300(bs, bs->knots_u[bs->order_u - 1], v_ends[0], 0, e0), 0);
  ASSERT_EQ(ev4300(bs, bs->knots_u[bs->order_u - 1], v_ends[1], 0, e1), 0);
  const double v_common = std::fabs(e0[0] - 50.0) < std::fabs(e1[0] - 50.0) ? v_ends[0] : v_ends[1];
  const SURF* first_surface = first->surfaces[0];
  ASSERT_NE(first_surface, nullptr);
  for (double share : {0.0, 0.25, 0.5, 0.75, 1.0}) {
    const double u = bs->knots_u[bs->order_u - 1] + share * (bs->knots_u[bs->num_poles_u] - bs->knots_u[bs->order_u - 1]);
    double q[3];
    ASSERT_EQ(ev4300(bs, u, v_common, 0, q), 0);
    EXPECT_NEAR(q[0], 50.0, 1e-3) << share;
    // On the first blend's face: its closest point is within tolerance.
    double uv[2], foot[3];
    int status = 0;
    ASSERT_EQ(em76b(first_surface, q, uv), 0);
    ASSERT_EQ(em0158(first_surface, q, uv, foot, nullptr, nullptr, &status), 0);
    const double gap = std::hypot(q[0] - foot[0], q[1] - foot[1], q[2] - foot[2]);
    EXPECT_LT(gap, second->dialog->distance_tol) << share;
  }

  // No continuity code at the common edge: position and tangent hold.
  STYBLD_adjacent_warnings_t codes[STYBLD_ADJACENT_WARNINGS_MAX];
  int count = -1;
  EXPECT_EQ(STYBLD_adjacent_continuity(second, codes, &count), 1);
  EXPECT_EQ(count, 0);

  // Its extended center curve moved 1 mm off the first's: the start end's
  // center-curve code, and only it (the tangent-holding curves are checked
  // for given curves alone).
  OZ_CURVE_struct_s* held = second->ext_center_crv;
  const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, shift[3] = {0.0, 1.0, 0.0};
  second->ext_center_crv = evcrvx(held, identity, shift);
  ASSERT_NE(second->ext_center_crv, nullptr);
  count = -1;
  EXPECT_EQ(STYBLD_adjacent_continuity(second, codes, &count), 0);
  EXPECT_EQ(std::vector<int>(codes, codes + std::max(count, 0)), std::vector<int>{STYBLD_ADJ_center_blend_1});
  evcrvf(second->ext_center_crv);
  second->ext_center_crv = held;
}

// The second blend, trimming its adjacent blend (trim option 3), records
// that it modifies the first's feature; an undo takes the record back, and
// deleting the first feature ends it.
TEST_F(BesideTest, TrimmingTheFirstBlendRecordsThatTheSecondModifiesIt) {
  int first_sheet = 0;
  Vorn::FEATURE_RECORD* first = Blend("5", 70.0, 0.0, -50.0);
  Update(first, &first_sheet);
  ASSERT_NE(first_sheet, 0);
  // The first feature holds its sheet, before the second in the history.
  int error = 0;
  assign_feature_record(first_sheet, 0, nullptr, &first, &error);
  ASSERT_EQ(error, 0);
  ASSERT_EQ(CM_include_frec(first, true), 0);
  const int edge = stybld_test::EdgeAtX(first_sheet, 50.0);
  ASSERT_NE(edge, 0);
  const tag_t eid = EREF_ask_wb_eid_of_eref(EREF_ask_eref_of_edge(edge));
  Vorn::FEATURE_RECORD* second = Blend("8", 50.0, -50.0, 0.0, eid, 3);
  const UNDO_WB_mark_t mark = UNDO_WB_set_mark(0, "second", &error);
  ASSERT_EQ(error, 0);
  int second_sheet = 0;
  STYBLD_data_s* d = Update(second, &second_sheet);
  ASSERT_NE(second_sheet, 0);
  ASSERT_EQ(d->start_adjacent.blend_body, static_cast<uint32_t>(first_sheet));
  auto modified = [](Vorn::FEATURE_RECORD* r) {
    int n = 0;
    Vorn::PoolArray<Vorn::FEATURE_RECORD*> list;
    EXPECT_EQ(FREC_ask_modified_frecs(r, &n, list.out()), 0);
    return std::vector<Vorn::FEATURE_RECORD*>(list.get(), list.get() + n);
  };
  EXPECT_EQ(modified(second), std::vector<Vorn::FEATURE_RECORD*>{first});
  EXPECT_TRUE(modified(first).empty());
  ASSERT_EQ(UNDO_WB_undo_to_mark(mark, "second"), 0);
  ASSERT_EQ(UNDO_WB_delete_mark(mark, "second"), 0);
  bodies.erase(std::remove(bodies.begin(), bodies.end(), second_sheet), bodies.end());
  EXPECT_TRUE(modified(second).empty());
  ASSERT_EQ(FREC_add_modifying_frec(second, first), 0);
  records.erase(std::find(records.begin(), records.end(), first));
  ASSERT_EQ(CM_delete_frec(first), 0);
  EXPECT_TRUE(modified(second).empty());
}

}  // namespace stybld_beside_test
