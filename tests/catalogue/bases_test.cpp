// The outside bases the catalogue builds on: registered by their platform
// libraries, creatable and deletable, and the initialisers that factories of
// derived classes call.

#include <gtest/gtest.h>

#include <cstring>

#include "catalogue_support.h"
#include "document/part.h"
#include "featurebase/builders.h"
#include "featurebase/cm_object.h"
#include "featurebase/features_services.h"
#include "shapeutil/path_evaluator.h"
#include "vorn/ModlAO/DupinBuilder.h"
#include "vorn/PlaneUI/PathThruPointEvaluator.h"
#include "vorn/Sketch/CprojServices.h"

namespace catalogue {
namespace {

// Expected registration of one base class. classId is the address of the id variable, so the id is
// read when the row is used and not when the table is built.
struct BaseRow {
  const char* name;
  const int* classId;
  const char* schema;
  unsigned flags;
  const char* base;
};

TEST(CatalogueBases, AreRegisteredCreatableAndDeletable) {
  const BaseRow rows[] = {
      {"Vorn::CM_object", &Vorn::CM_objectClassId, "Vorn::FEATUREBASE", 0x0, "Vorn::OM::TaggedObject"},
      {"Vorn::FEATURES_SERVICES", &Vorn::FEATURES_SERVICESClassId, "Vorn::FEATUREBASE", 0x1000,
       "Vorn::OM::TaggedObject"},
      {"Vorn::COMP_path_evaluator", &Vorn::COMP_path_evaluatorClassId, "Vorn::SHAPEUTIL", 0x1000,
       "Vorn::OM::MethodicObject"},
  };
  // Compared at the end with its value before the loop, not with zero, so objects that were
  // already alive do not matter. An object that outlives its OM_delete_object shows up as a
  // difference.
  int liveBefore = OM_ask_live_object_count();
  for (const BaseRow& row : rows) {
    SCOPED_TRACE(row.name);
    OM_class_info_t info{};
    // An unregistered class ends the whole test here, as info would hold nothing to compare.
    ASSERT_TRUE(ClassInfo(row.name, &info));
    EXPECT_EQ(info.name, std::string(row.name));
    EXPECT_EQ(OM_ask_class_id_of_name(row.name), *row.classId);
    EXPECT_STREQ(info.schema, row.schema);
    EXPECT_EQ(info.flags, row.flags);
    EXPECT_STREQ(info.baseName, row.base);
    EXPECT_TRUE(info.hasSizeCallback);
    Vorn::OM::Object* o = Vorn::OM::ObjectFactory::CreateObject(*row.classId, 1, nullptr);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(OM_ask_object_class(o), *row.classId);
    OM_delete_object(o);
  }
  EXPECT_EQ(OM_ask_live_object_count(), liveBefore);
}

TEST(CatalogueBases, FactoriesOfDerivedClassesRunTheBaseInitialisers) {
  // Stand-ins: the initialisers only keep the pointers.
  int record = 0, part = 0;
  // The test compares these addresses and never reads through them. An initialiser that starts to
  // follow its pointer needs a real object here, as the builder below has. Both ints must outlive
  // the services and the evaluator.
  auto* frec = reinterpret_cast<Vorn::FEATURE_RECORD*>(&record);
  auto* prt = reinterpret_cast<Vorn::PART_part*>(&part);

  Vorn::Sketch::CprojServices* services = Vorn::Sketch::CprojServicesFactory::Create(frec);
  ASSERT_NE(services, nullptr);
  EXPECT_EQ(services->AskFeatureRecord(), frec);
  Vorn::PlaneUI::PathThruPointEvaluator* evaluator = Vorn::PlaneUI::PathThruPointEvaluatorFactory::Create(prt);
  ASSERT_NE(evaluator, nullptr);
  EXPECT_EQ(evaluator->AskPart(), prt);
  // A builder refers to its part: a real one.
  tag_t owner = 0;
  ASSERT_EQ(PART_create("bases", PART_units_millimetres, &owner), 0);
  auto* owning = static_cast<Vorn::PART_part*>(TAG_ask_pointer_of_tag(owner));
  Vorn::ModlAO::DupinBuilder* builder = Vorn::ModlAO::DupinBuilderFactory::Create(owning);
  ASSERT_NE(builder, nullptr);
  EXPECT_EQ(builder->AskPart(), owning);

  // The builder is deleted before PART_close, because it refers to the part which that call
  // closes.
  OM_delete_object(builder);
  OM_delete_object(evaluator);
  OM_delete_object(services);
  EXPECT_EQ(PART_close(owner), 0);
}

}  // namespace
}  // namespace catalogue
