// The section surface kinds: their tables and families, the validity rules
// of the parameters, and the construction statuses as error codes.

#include <gtest/gtest.h>

#include <string>

#include "featurebase/references.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"
#include "foundry/om.h"
#include "secsrf_fixture.h"
#include "surfaces/section/secsrf.h"
#include "surfaces/section/secsrf_data.h"

using Vorn::FEATURE_RECORD;
using Vorn::SECSRF_feature_parms;

namespace {

TEST(SectionKinds, TablesAndTheirBounds) {
  EXPECT_STREQ(SECSRF_get_surf_type_str(0), "Section Surface");
  EXPECT_STREQ(SECSRF_get_surf_type_str(10), "Fillet, Rho");
  EXPECT_STREQ(SECSRF_get_surf_type_str(25), "Law Controlled Extension");
  EXPECT_STREQ(SECSRF_get_surf_type_str(26), "Silhouette Flange");
  const int counts[27] = {0, 5, 5, 5, 4, 3, 4, 3, 3, 3, 2, 6, 5, 4, 2, 4, 2, 1, 1, 1, 2, 2, 4, 0, 3, 1, 1};
  for (int kind = 0; kind <= 26; ++kind) {
    EXPECT_EQ(SECSRF_get_curves_count(kind), counts[kind]) << kind;
    EXPECT_NE(SECSRF_get_surf_type_str(kind), nullptr) << kind;
  }
  // Outside the tables: no name, no curves, nothing read past the end.
  for (int bad : {-1, 27, 1000}) {
    EXPECT_EQ(SECSRF_get_surf_type_str(bad), nullptr);
    EXPECT_EQ(SECSRF_get_curves_count(bad), 0);
    EXPECT_EQ(SECSRF_get_rho_defn_method_str(bad), nullptr);
    EXPECT_EQ(SECSRF_get_cubic_status_str(bad), nullptr);
    EXPECT_EQ(SECSRF_get_lofting_status_str(bad), nullptr);
  }
  EXPECT_STREQ(SECSRF_get_rho_defn_method_str(1), "Constant");
  EXPECT_STREQ(SECSRF_get_rho_defn_method_str(4), "Least Tension");
  EXPECT_STREQ(SECSRF_get_rho_defn_method_str(5), "General");
  EXPECT_EQ(SECSRF_get_rho_defn_method_str(2), nullptr);
  EXPECT_STREQ(SECSRF_get_cubic_status_str(2), "Quintic");
  EXPECT_STREQ(SECSRF_get_lofting_status_str(0), "Cubic");
  EXPECT_EQ(SECSRF_get_lofting_status_str(2), nullptr);
}

TEST(SectionKinds, StatusesAsErrorCodes) {
  const int table[][2] = {{0, 0},         {1, 670951},   {2, 670952},    {3, 670956},    {4, 670943},
                          {5, 670957},    {6, 670958},   {7, 670959},    {8, 670960},    {9, 670947},
                          {10, 671047},   {11, 671049},  {12, 1395026},  {13, 1395027},  {14, 1395067},
                          {15, 1395068},  {16, 1395083}, {17, 1395084},  {18, 670974},   {19, 670961},
                          {20, 671075},   {21, 671050},  {22, 670961},   {98, 671048},   {99, 670931},
                          {100, 672031},  {101, 672029}, {102, 670961},  {-2, 670961}};
  for (const auto& row : table) EXPECT_EQ(SECSRF_status_to_error(row[0]), row[1]) << row[0];
  try {
    SECSRF_status_to_error(-1);
    ADD_FAILURE() << "status -1 must raise";
  } catch (const Vorn::Error::Exception& e) {
    EXPECT_EQ(e.askCode(), 903);
    e.endHandling();
  }
}

TEST(SectionKinds, RadiusAndAnglePairs) {
  struct Case {
    double pair[2];
    int radius, angle;
  } cases[] = {{{0, 5}, 1, 1},    {{5, 0}, 1, 1},      {{0, 0}, 0, 1},       {{-1, 5}, 0, 0},
               {{-30, 0}, 0, 1},  {{-30, 30}, 0, 0},   {{180.5, 10}, 1, 0},  {{179.9, 10}, 1, 1},
               {{1e-11, -1e-11}, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pair[0] << ", " << c.pair[1]);
    EXPECT_EQ(SECSRF_is_valid_radius(c.pair), c.radius);
    EXPECT_EQ(SECSRF_is_valid_angle(c.pair), c.angle);
  }
}

class SectionRules : public secsrf_test::SectionPart {};

TEST_F(SectionRules, FamiliesOfTheKinds) {
  struct Row {
    int kind, fillet, flange, tangent, rho, radius, angle, cubic;
  } rows[] = {{1, 0, 0, 0, 0, 0, 0, 0},  {5, 0, 0, 0, 1, 0, 0, 0},  {10, 1, 0, 0, 1, 0, 0, 0},
              {14, 0, 0, 0, 0, 1, 0, 0}, {16, 1, 0, 0, 0, 0, 0, 1}, {17, 0, 1, 0, 0, 1, 1, 0},
              {18, 0, 0, 1, 0, 0, 0, 0}, {19, 0, 0, 1, 0, 1, 0, 0}, {21, 1, 0, 0, 0, 0, 0, 2},
              {22, 1, 0, 0, 0, 0, 0, 2}, {25, 0, 1, 0, 0, 1, 1, 0}, {27, 0, 0, 0, 0, 0, 0, 0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.kind);
    SECSRF_feature_parms* p = Parms(Record(r.kind));
    EXPECT_EQ(SECSRF_is_fillet(p), r.fillet);
    EXPECT_EQ(SECSRF_is_flange(p), r.flange);
    EXPECT_EQ(SECSRF_is_tangent(p), r.tangent);
    EXPECT_EQ(SECSRF_has_a_rho(p), r.rho);
    EXPECT_EQ(SECSRF_has_a_radius_law(p), r.radius);
    EXPECT_EQ(SECSRF_has_an_angle_law(p), r.angle);
    EXPECT_EQ(SECSRF_has_a_cubic(p), r.cubic);
  }
  // A linear tangent has an angle law only when one is set.
  FEATURE_RECORD* r = Record(18);
  SetLaw(r, SECSRF_feature_parms::angle_law_parmAttId, 10, 10);
  EXPECT_EQ(SECSRF_has_an_angle_law(Parms(r)), 1);
  // The law extension counts as such only with kind 25.
  EXPECT_TRUE(SECSRF_is_law_extension_feature(Record(25, "LAW_EXTENSION")));
  EXPECT_FALSE(SECSRF_is_law_extension_feature(Record(23, "SWOOP")));
  EXPECT_FALSE(SECSRF_is_law_extension_feature(nullptr));
}

// The constant rho and the rho law answer only when they are there, at every
// checking level.
TEST_F(SectionRules, RhoQueriesNeedTheirObjects) {
  FEATURE_RECORD* r = Record(5);
  SECSRF_feature_parms* p = Parms(r);
  OM_set_int(p, SECSRF_feature_parms::rho_defn_methodAttId, 1);
  EXPECT_EQ(SECSRF_has_constant_rho(p), 0);
  SetRho(r, "0.5");
  EXPECT_EQ(SECSRF_has_constant_rho(p), 1);
  OM_set_int(p, SECSRF_feature_parms::rho_defn_methodAttId, 5);
  EXPECT_EQ(SECSRF_has_rho_law(p), 0);
  SetLaw(r, SECSRF_feature_parms::rho_law_parmAttId, 0.3, 0.6);
  EXPECT_EQ(SECSRF_has_rho_law(p), 1);
  // A law extension's second law is its rho law.
  FEATURE_RECORD* e = Record(25);
  EXPECT_EQ(SECSRF_has_rho_law(Parms(e)), 0);
  SetLaw(e, SECSRF_feature_parms::rho_law_parmAttId, 5, 5);
  EXPECT_EQ(SECSRF_has_rho_law(Parms(e)), 1);
}

TEST_F(SectionRules, RuleNumbers) {
  struct Case {
    const char* name;
    int kind;
    void (*setup)(SectionRules*, FEATURE_RECORD*);
    int rule;  // -1 valid
  };
  // Kind 5 ("Ends, Apex, Rho"): three curves, a spine and a rho.
  auto rho5 = [](SectionRules* t, FEATURE_RECORD* r, int section, int method) {
    t->SetCurves(r, 3);
    t->SetSpine(r);
    OM_set_int(t->Parms(r), SECSRF_feature_parms::polynomial_cubic_statusAttId, section);
    OM_set_int(t->Parms(r), SECSRF_feature_parms::rho_defn_methodAttId, method);
  };
  static decltype(rho5) s_rho5 = rho5;
  const Case cases[] = {
      {"conic rho 0.9999", 5, [](SectionRules* t, FEATURE_RECORD* r) { s_rho5(t, r, 0, 1), t->SetRho(r, "0.9999"); }, -1},
      {"cubic rho 0.9999", 5, [](SectionRules* t, FEATURE_RECORD* r) { s_rho5(t, r, 1, 1), t->SetRho(r, "0.9999"); }, 6},
      {"cubic rho 0.75", 5, [](SectionRules* t, FEATURE_RECORD* r) { s_rho5(t, r, 1, 1), t->SetRho(r, "0.75"); }, -1},
      {"rho 1e-4", 5, [](SectionRules* t, FEATURE_RECORD* r) { s_rho5(t, r, 0, 1), t->SetRho(r, "1e-4"); }, -1},
      {"rho 0.99995", 5, [](SectionRules* t, FEATURE_RECORD* r) { s_rho5(t, r, 0, 1), t->SetRho(r, "0.99995"); }, 6},
      {"rho 9e-5", 5, [](SectionRules* t, FEATURE_RECORD* r) { s_rho5(t, r, 0, 1), t->SetRho(r, "9e-5"); }, 6},
      {"constant rho missing", 5, [](SectionRules* t, FEATURE_RECORD* r) { s_rho5(t, r, 0, 1); }, 7},
      {"constant and law", 5,
       [](SectionRules* t, FEATURE_RECORD* r) {
         s_rho5(t, r, 0, 1), t->SetRho(r, "0.5");
         t->SetLaw(r, SECSRF_feature_parms::rho_law_parmAttId, 0.3, 0.6);
       },
       8},
      {"tension with constant", 5,
       [](SectionRules* t, FEATURE_RECORD* r) { s_rho5(t, r, 0, 4), t->SetRho(r, "0.5"); }, 9},
      {"tension with law", 5,
       [](SectionRules* t, FEATURE_RECORD* r) {
         s_rho5(t, r, 0, 4), t->SetLaw(r, SECSRF_feature_parms::rho_law_parmAttId, 0.3, 0.6);
       },
       10},
      {"law in range", 5,
       [](SectionRules* t, FEATURE_RECORD* r) {
         s_rho5(t, r, 0, 5), t->SetLaw(r, SECSRF_feature_parms::rho_law_parmAttId, 0.2, 0.8);
       },
       -1},
      {"law out of range", 5,
       [](SectionRules* t, FEATURE_RECORD* r) {
         s_rho5(t, r, 0, 5), t->SetLaw(r, SECSRF_feature_parms::rho_law_parmAttId, 0.2, 1.2);
       },
       11},
      {"law missing", 5, [](SectionRules* t, FEATURE_RECORD* r) { s_rho5(t, r, 0, 5); }, 12},
      {"law with constant", 5,
       [](SectionRules* t, FEATURE_RECORD* r) {
         s_rho5(t, r, 0, 5), t->SetLaw(r, SECSRF_feature_parms::rho_law_parmAttId, 0.2, 0.8), t->SetRho(r, "0.5");
       },
       13},
      {"no spine", 5, [](SectionRules* t, FEATURE_RECORD* r) { t->SetCurves(r, 3); }, 16},
      {"radius (0, 5)", 14,
       [](SectionRules* t, FEATURE_RECORD* r) {
         t->SetCurves(r, 2), t->SetSpine(r), t->SetLaw(r, SECSRF_feature_parms::radius_law_parmAttId, 0, 5);
       },
       -1},
      {"radius (0, 0)", 14,
       [](SectionRules* t, FEATURE_RECORD* r) {
         t->SetCurves(r, 2), t->SetSpine(r), t->SetLaw(r, SECSRF_feature_parms::radius_law_parmAttId, 0, 0);
       },
       17},
      {"radius missing", 14, [](SectionRules* t, FEATURE_RECORD* r) { t->SetCurves(r, 2), t->SetSpine(r); }, 17},
      {"circle of 1 curve", 20,
       [](SectionRules* t, FEATURE_RECORD* r) {
         t->SetCurves(r, 1), t->SetSpine(r), t->SetLaw(r, SECSRF_feature_parms::radius_law_parmAttId, 5, 5);
       },
       -1},
      {"circle of 0 curves", 20,
       [](SectionRules* t, FEATURE_RECORD* r) {
         t->SetSpine(r), t->SetLaw(r, SECSRF_feature_parms::radius_law_parmAttId, 5, 5);
       },
       14},
      {"circle of 3 curves", 20,
       [](SectionRules* t, FEATURE_RECORD* r) {
         t->SetCurves(r, 3), t->SetSpine(r), t->SetLaw(r, SECSRF_feature_parms::radius_law_parmAttId, 5, 5);
       },
       14},
      {"inherited bridge of 3 curves, no spine", 22,
       [](SectionRules* t, FEATURE_RECORD* r) {
         t->SetFaces(r, 1, {"top"}), t->SetFaces(r, 2, {"front"}), t->SetCurves(r, 3);
       },
       -1},
      {"inherited bridge of 5 curves", 22,
       [](SectionRules* t, FEATURE_RECORD* r) {
         t->SetFaces(r, 1, {"top"}), t->SetFaces(r, 2, {"front"}), t->SetCurves(r, 5);
       },
       14},
      {"fillet without second faces", 10,
       [](SectionRules* t, FEATURE_RECORD* r) { t->SetFaces(r, 1, {"top"}), t->SetCurves(r, 2); }, 1},
      {"fillet without faces", 10, [](SectionRules* t, FEATURE_RECORD* r) { t->SetCurves(r, 2); }, 0},
      {"extension by a vector", 25,
       [](SectionRules* t, FEATURE_RECORD* r) {
         t->SetCurves(r, 1), t->SetInts(r, {0, 0, 0, 0, 0});
         t->SetLaw(r, SECSRF_feature_parms::radius_law_parmAttId, 10, 10);
         t->SetLaw(r, SECSRF_feature_parms::angle_law_parmAttId, -30, 0);
       },
       -1},
      {"extension without faces, entry 0 set", 25,
       [](SectionRules* t, FEATURE_RECORD* r) {
         t->SetCurves(r, 1), t->SetInts(r, {1, 0, 0, 0, 0});
         t->SetLaw(r, SECSRF_feature_parms::radius_law_parmAttId, 10, 10);
         t->SetLaw(r, SECSRF_feature_parms::angle_law_parmAttId, 0, 0);
       },
       0},
      {"extension angle (-30, 30)", 25,
       [](SectionRules* t, FEATURE_RECORD* r) {
         t->SetCurves(r, 1), t->SetInts(r, {0, 0, 0, 0, 0});
         t->SetLaw(r, SECSRF_feature_parms::radius_law_parmAttId, 10, 10);
         t->SetLaw(r, SECSRF_feature_parms::angle_law_parmAttId, -30, 30);
       },
       18},
      {"extension angle (180.5, 10)", 25,
       [](SectionRules* t, FEATURE_RECORD* r) {
         t->SetCurves(r, 1), t->SetInts(r, {0, 0, 0, 0, 0});
         t->SetLaw(r, SECSRF_feature_parms::radius_law_parmAttId, 10, 10);
         t->SetLaw(r, SECSRF_feature_parms::angle_law_parmAttId, 180.5, 10);
       },
       18},
      {"empty control curve", 1,
       [](SectionRules* t, FEATURE_RECORD* r) {
         t->SetCurves(r, 5), t->SetSpine(r);
         OM_set_pointer_elem(t->Parms(r), SECSRF_feature_parms::control_curvesAttId, 2, nullptr);
       },
       15},
      {"kind 7 of two curves not on edges", 7, [](SectionRules* t, FEATURE_RECORD* r) { t->SetCurves(r, 2), t->SetSpine(r); }, 14},
      {"kind 27", 27, [](SectionRules*, FEATURE_RECORD*) {}, 14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FEATURE_RECORD* r = Record(c.kind);
    c.setup(this, r);
    int reason = -1;
    const bool valid = SECSRF_is_valid(r, &reason);
    EXPECT_EQ(valid, c.rule < 0);
    EXPECT_EQ(reason, c.rule < 0 ? 0 : c.rule);
  }
  int reason = -1;
  EXPECT_FALSE(SECSRF_is_valid(nullptr, &reason));
}

// Kind 7 takes two curves when the first lies on edges of one face each.
TEST_F(SectionRules, ArcOfTwoCurvesOnSheetEdges) {
  Block();
  struct Case {
    const char* name;
    bool sheet_edge;
    int rule;
  } cases[] = {{"sheet edge", true, -1}, {"block edge of two faces", false, 14}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FEATURE_RECORD* r = Record(7);
    SetCurves(r, 2);
    SetSpine(r);
    int edge = 0;
    if (c.sheet_edge) {
      const int face = Square(0, 10, 0, 10);
      int n = 0;
      Vorn::KernelArray<int> edges;
      ASSERT_EQ(VX_FACE_ask_edges(face, &n, edges.out()), 0);
      edge = edges[0];
    } else {
      edge = block.kernel.edge("top front");
    }
    Vorn::EDGE_REFERENCE* eref = EREF_ask_eref_of_edge(edge);
    ASSERT_NE(eref, nullptr);
    const tag_t entity = EREF_ask_wb_eid_of_eref(eref);
    SECSRF_feature_parms* p = Parms(r);
    Vorn::CM_profile* old = static_cast<Vorn::CM_profile*>(
        OM_ask_pointer_elem(p, SECSRF_feature_parms::control_curvesAttId, 0));
    OM_set_pointer_elem(p, SECSRF_feature_parms::control_curvesAttId, 0, Profile({entity}));
    CMP_delete_profile(0, r, old);
    int reason = -1;
    EXPECT_EQ(SECSRF_is_valid(r, &reason), c.rule < 0);
    EXPECT_EQ(reason, c.rule < 0 ? 0 : c.rule);
    int count = 0, shared = 0, error = 0;
    Vorn::PoolArray<int> faces;
    auto* first = static_cast<Vorn::CM_profile*>(OM_ask_pointer_elem(p, SECSRF_feature_parms::control_curvesAttId, 0));
    EXPECT_EQ(SECSRF_ck_edge_in_profile(r, first, 0, &count, faces.out(), &shared, &error), 1);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(shared, c.sheet_edge ? 0 : 1);
    EXPECT_EQ(count, c.sheet_edge ? 1 : 2);
  }
}

}  // namespace
