#pragma once
// Flange features on a block's top face: the fixture of the feature tests
// (a 100 x 60 x 40 mm block, the flange along y = 30 with radius 3, angle 90
// and length 15) and its smallest form (a 10 mm cube), with the helpers that
// read the flange's sheet, box and curve cache and edit its radius.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "docshape/modl.h"
#include "docshape/section.h"
#include "document/exp.h"
#include "document/so.h"
#include "document/update.h"
#include "featurebase/boolean.h"
#include "featurebase/bref.h"
#include "featurebase/cmcp.h"
#include "featurebase/face_labels.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "featurebase/references.h"
#include "fixtures/curve_entity_fixtures.h"
#include "fixtures/datum_fixtures.h"
#include "fixtures/feature_fixtures.h"
#include "fixtures/kernel_faults.h"
#include "fixtures/kernel_fixtures.h"
#include "fixtures/second_process.h"
#include "foundry/check.h"
#include "foundry/containers.h"
#include "foundry/error_kit.h"
#include "foundry/file.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "laws/modl_law_rd_ini.h"
#include "ledger/undo.h"
#include "numerics/scale.h"
#include "reckon/bcurve.h"
#include "shapes/dirr.h"
#include "surfaces/section/flange/sflange_method.h"
#include "vorn/DPLANE_CONSTR_PARMS.h"
#include "vorn/MODL_law.h"
#include "vorn/SFLANGE_feature_parms.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace sflangetest {

using Vorn::FEATURE_RECORD;
using P = Vorn::SFLANGE_feature_parms;


inline Vorn::MODL_law* Constant(double value) {
  double v[4] = {value, value, 0, 0};
  int error = -1;
  Vorn::MODL_law* law = MODL_law_mk_smp_pm(1, nullptr, v, &error);
  EXPECT_EQ(error, 0);
  return law;
}

// The body's box in millimetres: x, y, z low then high.
inline std::vector<double> Box(int body) {
  VX_BOX_s b{};
  EXPECT_EQ(VX_TOPOL_find_box(body, &b), 0);
  std::vector<double> out(6);
  for (int i = 0; i < 6; ++i) out[i] = b.coord[i] * pxsfac[1];
  return out;
}

// The flange's sheet: its tool body, or, once an update's apply has handed
// it on, the body of its body reference.
inline int Body(FEATURE_RECORD* r) {
  if (const int tool = FREC_ask_tool_body(r)) return tool;
  Vorn::BREF* bref = FREC_ask_bref(r);
  return bref ? BREF_ask_kvtag_of_bref(bref) : 0;
}

// A point of the B-curve at fraction f of its range.
inline std::vector<double> At(const BCURVE_DATA* c, double f) {
  const double t0 = c->knots[c->order - 1], t1 = c->knots[c->num_poles];
  std::vector<double> e(3);
  EXPECT_EQ(BCEV_evaluate(c, 0, t0 + f * (t1 - t0), e.data()), 0);
  return e;
}

class SflangeFeature : public fixtures::MillimetrePart {
 public:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(fixtures::MillimetrePart::SetUp());
    SFLANGE_init_method();
    block = fixtures::reference_body(fixtures::make_block(100, 60, 40));
  }
  void TearDown() override {
    // Children (flanges beside a parent) before their parents.
    for (auto at = made.rbegin(); at != made.rend(); ++at) {
      FEATURE_RECORD* r = *at;
      const int body = Body(r);
      CM_delete_frec(r);
      Vorn::DeleteScratchEntity(body);
    }
    made.clear();
    UPDATE_do_delete_no_update();
    MODL_law_cancel(0);
    fixtures::MillimetrePart::TearDown();
  }
  tag_t Collector(const char* face) {
    Vorn::SC_collector* c = Vorn::SC_collectorFactory::object(part);
    if (face) {
      EXPECT_EQ(SC_collector_add_input(c, block.face(face)->GetTag()), 0);
    }
    return c->GetTag();
  }
  // The flange along y = 30 on the top face.
  SFLANGE_data_t* Record(double length = 15) {
    SFLANGE_data_t* d = nullptr;
    SFLANGE_init_api_data(0, &d);
    d->radius_exp_name = SM_string_copy("3");
    d->gap_exp_name = SM_string_copy("0");
    d->distance_tol_exp_name = SM_string_copy("0.01");
    d->angle_tol_exp_name = SM_string_copy("0.5");
    d->flange_type = 0;
    d->ref_dir = 0;
    d->curve_count = 1;
    d->profiles = static_cast<Vorn::CM_profile**>(SM_calloc(2, sizeof(Vorn::CM_profile*)));
    const double a[3] = {0, 30, 40}, b[3] = {100, 30, 40};
    d->profiles[0] = fixtures::curve_profile(std::vector<tag_t>{fixtures::line_entity(part, a, b)});
    d->base_collector = Collector("top");
    d->length_law = Constant(length);
    d->angle_law = Constant(90);
    d->radius_law = Constant(3);
    return d;
  }
  FEATURE_RECORD* Create(SFLANGE_data_t* d, int* code) {
    FEATURE_RECORD* r = nullptr;
    *code = SFLANGE_create_frec(d, &r);
    SFLANGE_init_api_data(1, &d);
    if (r) made.push_back(r);
    return r;
  }

  // The kernel's entities; the expressions in the session.
  static std::string Kernel() {
    const std::string all = fixtures::dump_all();
    return all.substr(0, all.find("--- objects"));
  }
  static int Expressions() {
    const std::string all = fixtures::dump_all();
    int n = 0;
    for (size_t at = all.find("Vorn::EXP_expression "); at != std::string::npos;
         at = all.find("Vorn::EXP_expression ", at + 1))
      ++n;
    return n;
  }

  fixtures::ReferencedBody block;
  std::vector<FEATURE_RECORD*> made;
};

// The cache of an updated flange: 17 integers, and the radius curves read
// back in mode 2 where the surface put them.
inline void ExpectCache(FEATURE_RECORD* r) {
  auto* p = static_cast<P*>(FREC_ask_parms(r));
  EXPECT_EQ(OM_vask_array_length(p, P::i_dataAttId), 17);
  SFLANGE_data_t* d = nullptr;
  int error = 0;
  SFLANGE_populate_parms(r, 2, &d, &error);
  ASSERT_EQ(error, 0);
  ASSERT_NE(d, nullptr);
  ASSERT_NE(d->start_curve, nullptr);
  ASSERT_NE(d->apex_curve, nullptr);
  for (double f : {0.0, 0.5, 1.0}) {
    const std::vector<double> centre = At(d->start_curve, f), touch = At(d->apex_curve, f);
    EXPECT_NEAR(centre[0], 100 * f, 0.02);
    EXPECT_NEAR(centre[1], 27, 0.02);
    EXPECT_NEAR(centre[2], 43, 0.02);
    EXPECT_NEAR(touch[1], 27, 0.02);
    EXPECT_NEAR(touch[2], 40, 0.02);
  }
  SFLANGE_init_api_data(1, &d);
  MODL_law_cancel(0);
}

// The flange's radius edited to the value and the edit queued for update.
inline void EditRadius(FEATURE_RECORD* r, double radius) {
  SFLANGE_data_t* d = nullptr;
  int error = 0;
  SFLANGE_populate_parms(r, 1, &d, &error);
  ASSERT_EQ(error, 0);
  d->radius = radius;
  SM_free(d->radius_exp_name);
  d->radius_exp_name = SM_string_copy(std::to_string(radius).c_str());
  d->radius_law = Constant(radius);
  EXPECT_EQ(SFLANGE_edit_frec(d, r), 0);
  SFLANGE_init_api_data(1, &d);
  MODL_law_cancel(0);
}

// The faces' area in square millimetres.
inline double Area(const std::vector<int>& faces) {
  VX_TOPOL_eval_mass_props_o_s options = VX_TOPOL_eval_mass_props_o_m;
  VX_mass_props_r_s props{};
  EXPECT_EQ(VX_TOPOL_eval_mass_props(static_cast<int>(faces.size()), faces.data(), 0.999, &options, &props), 0);
  return props.amount * 1e6;
}

inline std::vector<FEATURE_RECORD*> Modified(FEATURE_RECORD* r) {
  int n = 0;
  Vorn::PoolArray<FEATURE_RECORD*> list;
  EXPECT_EQ(FREC_ask_modified_frecs(r, &n, list.out()), 0);
  return std::vector<FEATURE_RECORD*>(list.get(), list.get() + n);
}

// The block's top face as a sheet of its own, held by a body feature
// (made under the caller's undo mark).
struct BaseSheet {
  fixtures::ReferencedBody sheet;
  FEATURE_RECORD* owner = nullptr;
  std::vector<int> Top() const { return {ASSO_ask_kv_tag_of_fref(sheet.face("top"))}; }
  tag_t Collector(tag_t part) const {
    Vorn::SC_collector* collector = Vorn::SC_collectorFactory::object(part);
    EXPECT_EQ(SC_collector_add_input(collector, sheet.face("top")->GetTag()), 0);
    return collector->GetTag();
  }
};

inline void MakeBaseSheet(const fixtures::ReferencedBody& block, BaseSheet* out) {
  fixtures::KernelBody kernel;
  const int face = block.kernel.face("top");
  ASSERT_EQ(VX_FACE_make_sheet_body(1, &face, &kernel.body), 0);
  int n = 0;
  Vorn::KernelArray<int> faces;
  ASSERT_EQ(VX_BODY_ask_faces(kernel.body, &n, faces.out()), 0);
  ASSERT_EQ(n, 1);
  kernel.faces["top"] = faces[0];
  out->sheet = fixtures::reference_body(kernel);
  ASSERT_EQ(CM_create_frec(Vorn::FEATURE_PARMSClassId, &out->owner), 0);
  FREC_set_type(out->owner, "SHEET");
  FREC_set_tool_body(out->owner, kernel.body);
  ASSERT_EQ(CM_include_frec(out->owner, true), 0);
  ASSERT_EQ(BOOLEAN_new_body(out->owner, 1), 0);
}

// The smallest flange: along a 10 mm edge of a 10 mm cube's top face
// (y = 5), radius 1, angle 90, length 2, at a coarse 0.1 mm tolerance.
class SflangeSmallFeature : public SflangeFeature {
 public:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(fixtures::MillimetrePart::SetUp());
    SFLANGE_init_method();
    block = fixtures::reference_body(fixtures::make_block(10, 10, 10));
  }
  SFLANGE_data_t* SmallRecord() {
    SFLANGE_data_t* d = Record(2);
    SM_free(d->radius_exp_name);
    d->radius_exp_name = SM_string_copy("1");
    SM_free(d->distance_tol_exp_name);
    d->distance_tol_exp_name = SM_string_copy("0.1");
    const double a[3] = {0, 5, 10}, b[3] = {10, 5, 10};
    d->profiles[0] = fixtures::curve_profile(std::vector<tag_t>{fixtures::line_entity(part, a, b)});
    d->radius_law = Constant(1);
    return d;
  }
};

}  // namespace sflangetest
