// The on-curve path of the datum axis builder: sections of a geometry and
// smart composite curves of a section made through their automation
// classes, and the path evaluation of the builder.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "datums/datum_builders.h"
#include "docshape/section.h"
#include "docshape/smart_composite_curve.h"
#include "document/es.h"
#include "document/rm.h"
#include "document/so.h"
#include "fixtures/constr_fixtures.h"
#include "fixtures/datum_fixtures.h"
#include "document/update.h"
#include "foundry/errors.h"
#include "foundry/file.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "ledger/undo.h"
#include "shapes/curve_entities.h"
#include "vxengine/vx_platform.h"
#include "vxengine/vx_testing.h"
#include "scribe/interfaces.h"
#include "scribe/jam.h"
#include "vorn/DATUM_AXIS_BUILDER.h"

namespace {

class AxisBuilderPath : public fixtures::ConstraintBlockPart {
 protected:
  void TearDown() override {
    for (Vorn::DATUM_AXIS_BUILDER* b : builders) OM_delete_object(b);
    ConstraintBlockPart::TearDown();
  }

  Vorn::DATUM_AXIS_BUILDER* Builder() {
    tag_t tag = 0;
    EXPECT_EQ(DATUM_create_axis_builder(part, 0, &tag), 0);
    auto* b = static_cast<Vorn::DATUM_AXIS_BUILDER*>(TAG_ask_pointer_of_tag(tag));
    if (b != nullptr) builders.push_back(b);
    return b;
  }

  tag_t Edge(const char* name) { return OM_ask_object_tag(block.edge(name)); }

  static Vorn::JAM::SectionCollection_Interface* Sections(bool journaled = false) {
    return dynamic_cast<Vorn::JAM::SectionCollection_Interface*>(
        journaled ? Vorn::JAM::ClassInitializer::GetJournalledInterface("SectionCollection")
                  : Vorn::JAM::ClassInitializer::GetUnjournalledInterface("SectionCollection"));
  }
  static Vorn::JAM::CurveCollection_Interface* Curves() {
    return dynamic_cast<Vorn::JAM::CurveCollection_Interface*>(
        Vorn::JAM::ClassInitializer::GetUnjournalledInterface("CurveCollection"));
  }

  std::vector<Vorn::DATUM_AXIS_BUILDER*> builders;
};

TEST_F(AxisBuilderPath, SmartCompositeCurveOfASectionFollowsIt) {
  ASSERT_NE(Sections(), nullptr);
  ASSERT_NE(Curves(), nullptr);
  Vorn::JAM::ClearJournal();
  tag_t section = 0;
  ASSERT_EQ(Sections(true)->CreateSectionOfGeometry(part, Edge("top front"), &section), 0);
  ASSERT_EQ(Vorn::JAM::Journal().size(), 1u);
  EXPECT_EQ(Vorn::JAM::Journal()[0].journal_name, "CreateSectionOfGeometry");

  tag_t curve = 0;
  ASSERT_EQ(Curves()->CreateSmartCompositeCurve(part, section, 1, 0.01, &curve), 0);
  EXPECT_TRUE(SO_is_so(curve));
  auto* parms = static_cast<Vorn::WireFrame::SmartCompositeCurveParms*>(SO_ask_parms(curve));
  ASSERT_TRUE(OM_is_subclass(OM_ask_object_class(parms), Vorn::WireFrame::SmartCompositeCurveParmsClassId));
  EXPECT_EQ(OM_ask_object_tag(parms->GetSection()), section);
  ASSERT_EQ(RM_ask_entity_type(curve), RM_type_line);
  double ends[6];
  ASSERT_EQ(ES_ask_coordinates_of_line(curve, ends), 0);
  const double a[3] = {0, 0, 40}, b[3] = {100, 0, 40};
  const bool forward = std::abs(ends[0]) < 1e-6;
  EXPECT_VEC_NEAR(ends, forward ? a : b, 1e-6);
  EXPECT_VEC_NEAR(ends + 3, forward ? b : a, 1e-6);

  // Moved by hand, evaluation puts it back on the section.
  const double off[6] = {1, 1, 1, 2, 2, 2};
  ASSERT_EQ(ES_edit_line(curve, off), 0);
  ASSERT_EQ(SO_evaluate(curve), 0);
  ASSERT_EQ(ES_ask_coordinates_of_line(curve, ends), 0);
  EXPECT_VEC_NEAR(ends, forward ? a : b, 1e-6);
}

TEST_F(AxisBuilderPath, RefusalsLeaveNothing) {
  tag_t section = 7;
  // A point is nothing a section holds.
  const double p[3] = {1, 2, 3};
  tag_t point = 0;
  ASSERT_EQ(ES_create_point(p, &point), 0);
  EXPECT_EQ(Sections()->CreateSectionOfGeometry(part, point, &section), DOCSHAPE_ERR_bad_input);
  EXPECT_EQ(section, 7u);
  // A section with no loop and a section of two loops give no curve.
  Vorn::SC_section* empty = Vorn::SC_sectionFactory::object(part, 0.01, 0.0095, 0.5);
  tag_t curve = 7;
  EXPECT_EQ(Curves()->CreateSmartCompositeCurve(part, OM_ask_object_tag(empty), 1, 0.01, &curve),
            DOCSHAPE_ERR_no_loop);
  Vorn::SC_section* apart = Vorn::SC_sectionFactory::object(part, 0.01, 0.0095, 0.5);
  ASSERT_EQ(SC_section_add_input(apart, Edge("top front")), 0);
  ASSERT_EQ(SC_section_add_input(apart, Edge("bottom back")), 0);
  EXPECT_EQ(Curves()->CreateSmartCompositeCurve(part, OM_ask_object_tag(apart), 1, 0.01, &curve),
            DOCSHAPE_ERR_several_loops);
  EXPECT_EQ(curve, 7u);
  EXPECT_EQ(Curves()->CreateSmartCompositeCurve(part, point, 1, 0.01, &curve), DOCSHAPE_ERR_bad_input);
}

// Any kernel call of the join failing leaves no curve and no kernel entity
// behind; the failure comes back as a code or a raised error.
TEST_F(AxisBuilderPath, AFailingKernelCallOfTheJoinLeavesNothing) {
  Vorn::SC_section* corner = Vorn::SC_sectionFactory::object(part, 0.01, 0.0095, 0.5);
  ASSERT_EQ(SC_section_add_input(corner, Edge("top front")), 0);
  ASSERT_EQ(SC_section_add_input(corner, Edge("top right")), 0);
  const tag_t section = OM_ask_object_tag(corner);
  auto make = [&](tag_t* curve) {
    try {
      return Curves()->CreateSmartCompositeCurve(part, section, 1, 0.01, curve);
    } catch (const Vorn::Error::Exception& e) {
      return e.askCode() != 0 ? e.askCode() : -1;
    }
  };
  auto curves = [&] {
    int n = 0;
    for (OM_object_t* o : Vorn::OM::FileObjects(OM_ask_file_of_object(TAG_ask_pointer_of_tag(part))))
      if (OM_is_subclass(OM_ask_object_class(o), Vorn::WireFrame_CurveClassId)) ++n;
    return n;
  };
  SC_section_evaluate(corner);
  const long first = VXT_call_count();
  tag_t curve = 0;
  ASSERT_EQ(make(&curve), 0);
  const long calls = VXT_call_count() - first;
  UPDATE_log_entity_to_delete(curve);
  ASSERT_EQ(UPDATE_do_update(), 0);
  ASSERT_GT(calls, 0);
  const int entities = VXP_entity_count(), plain = curves(), blocks = SM_ask_block_count();
  int failures = 0;
  for (long k = 1; k <= calls; ++k) {
    SCOPED_TRACE(k);
    int error = 0;
    UNDO_WB_mark_t mark = UNDO_WB_set_mark(1, "join", &error);
    curve = 0;
    VXT_fail_call(static_cast<int>(k), 999);
    const int code = make(&curve);
    VXT_fail_call(0, 0);
    if (code == 0) {
      EXPECT_NE(curve, 0u);
    } else {
      ++failures;
      EXPECT_EQ(curve, 0u);
      EXPECT_EQ(curves(), plain);
    }
    EXPECT_EQ(SM_ask_block_count(), blocks);
    ASSERT_EQ(UNDO_WB_undo_to_mark(mark, nullptr), 0);
    ASSERT_EQ(UNDO_WB_delete_mark(mark, nullptr), 0);
    EXPECT_EQ(VXP_entity_count(), entities);
    EXPECT_EQ(curves(), plain);
  }
  EXPECT_GT(failures, 0);
}

TEST_F(AxisBuilderPath, EvaluatePathMakesTheCurveOnceAndThenEvaluatesIt) {
  Vorn::DATUM_AXIS_BUILDER* b = Builder();
  ASSERT_NE(b, nullptr);
  Vorn::SC_section* none = Vorn::SC_sectionFactory::object(part, 0.01, 0.0095, 0.5);
  Vorn::SC_section* two = Vorn::SC_sectionFactory::object(part, 0.01, 0.0095, 0.5);
  ASSERT_EQ(SC_section_add_input(two, Edge("top front")), 0);
  ASSERT_EQ(SC_section_add_input(two, Edge("top right")), 0);
  Vorn::SC_section* one = Vorn::SC_sectionFactory::object(part, 0.01, 0.0095, 0.5);
  ASSERT_EQ(SC_section_add_input(one, Edge("top back")), 0);

  EXPECT_EQ(JAX_DATUM_AXIS_BUILDER_evaluate_path(b, OM_ask_object_tag(none)), 674779);
  EXPECT_EQ(JAX_DATUM_AXIS_BUILDER_evaluate_path(b, OM_ask_object_tag(two)), 674780);
  EXPECT_EQ(b->m_smartCompositeCurve, 0u);
  ASSERT_EQ(JAX_DATUM_AXIS_BUILDER_evaluate_path(b, OM_ask_object_tag(one)), 0);
  const tag_t curve = b->m_smartCompositeCurve;
  ASSERT_NE(curve, 0u);
  double ends[6];
  ASSERT_EQ(ES_ask_coordinates_of_line(curve, ends), 0);
  EXPECT_NEAR(ends[1], 60, 1e-6);
  EXPECT_NEAR(ends[2], 40, 1e-6);
  // Once the builder holds its curve, the path is evaluated, not made again.
  EXPECT_EQ(JAX_DATUM_AXIS_BUILDER_evaluate_path(b, OM_ask_object_tag(two)), 0);
  EXPECT_EQ(b->m_smartCompositeCurve, curve);
}

}  // namespace
