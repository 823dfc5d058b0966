// The virtual curve builder of the substitute alone: its kind and
// collectors, and a commit with and without the virtual curve library's
// feature service.

#include <gtest/gtest.h>

#include "docshape/section.h"
#include "docshape/virtual_curve_builder.h"
#include "document/update.h"
#include "section_fixtures.h"

namespace {

using Vorn::ModlCurveJA::VirtualCurveBuilder;
using VirtualCurveBuilderAlone = section_tests::BlockPart;

// Holds the builder the service was last called with, so the test can tell that commit passed on
// its own builder.
VirtualCurveBuilder* g_given = nullptr;

// A feature service that always fails: it notes the builder, clears the record and returns a
// nonzero code for commit to hand back.
int RefusingService(VirtualCurveBuilder* builder, Vorn::FEATURE_RECORD** record) {
  g_given = builder;
  *record = nullptr;
  return 4010002;
}

TEST_F(VirtualCurveBuilderAlone, CommitGoesThroughTheFeatureService) {
  VirtualCurveBuilder* b = Vorn::ModlCurveJA::VirtualCurveBuilderFactory::Create(nullptr, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->GetType(), VirtualCurveBuilder::TypesRotationAxis);
  EXPECT_EQ(b->SetType(VirtualCurveBuilder::TypesBlendIntersection), 0);
  // A refused type changes nothing: the next line still reads the blend intersection set before
  // it.
  EXPECT_EQ(b->SetType(-1), DOCSHAPE_ERR_bad_virtual_curve_type);
  EXPECT_EQ(b->GetType(), VirtualCurveBuilder::TypesBlendIntersection);
  EXPECT_EQ(b->GetRevolvedFace(), nullptr);
  Vorn::SC_collector* faces = Vorn::SC_collectorFactory::object(part);
  // The blend face and the revolved face are kept apart, so setting one must leave the other null.
  b->SetBlendFace(faces);
  EXPECT_EQ(b->GetBlendFace(), faces);
  EXPECT_EQ(b->GetRevolvedFace(), nullptr);

  Vorn::VIRTUAL_CURVE_BUILDER_register_feature_service(nullptr);
  // The value 1 is a non-null marker that is never dereferenced. Reading null afterwards proves
  // that commit clears the output even when no service is registered.
  Vorn::FEATURE_RECORD* record = reinterpret_cast<Vorn::FEATURE_RECORD*>(1);
  EXPECT_EQ(b->commit(&record), DOCSHAPE_ERR_no_virtual_curve_service);
  EXPECT_EQ(record, nullptr);

  // This table is a local whose address is registered, so it is unregistered again before the test
  // returns.
  const Vorn::VIRTUAL_CURVE_BUILDER_feature_service_s service = {RefusingService};
  Vorn::VIRTUAL_CURVE_BUILDER_register_feature_service(&service);
  record = reinterpret_cast<Vorn::FEATURE_RECORD*>(1);
  EXPECT_EQ(b->commit(&record), 4010002) << "the service's code";
  EXPECT_EQ(g_given, b);
  EXPECT_EQ(record, nullptr);
  EXPECT_EQ(b->get_frec(), nullptr);
  Vorn::VIRTUAL_CURVE_BUILDER_register_feature_service(nullptr);

  // The collector is deleted while the builder still refers to it, and the getter must then give
  // null and not the old pointer.
  UPDATE_log_entity_to_delete(OM_ask_object_tag(faces));
  UPDATE_do_delete_no_update();
  EXPECT_EQ(b->GetBlendFace(), nullptr) << "a deleted collector reads as none";
  OM_delete_object(b);
}

}  // namespace
