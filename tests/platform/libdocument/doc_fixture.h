#pragma once
// Test classes and a fresh-part fixture for the document services.

#include <gtest/gtest.h>

#include <vector>

#include "document/exp.h"
#include "document/part.h"
#include "foundry/om.h"
#include "teardown_check.h"

namespace Vorn {

extern int DT_NODEClassId;
extern int DT_PARMSClassId;

// Updatable tagged object: an order key, parent tags and an expression it uses.
class DT_NODE : public OM::TaggedObject {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::DT_NODE"; }
  static OM::AttributeId orderAttId, parentsAttId, expAttId;
  int order;
  OM::TagVla* parents;
  OM::Object* exp;
  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(DT_NODE); }

 protected:
  DT_NODE(int memoryType, void* context) : TaggedObject(memoryType, context) {}
};

// Smart-object definition: a point offset from a parent point entity.
class DT_PARMS : public OM::SubObject {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::DT_PARMS"; }
  static OM::AttributeId baseAttId, dxAttId;
  tag_t base;
  double dx;
  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(DT_PARMS); }

 protected:
  DT_PARMS(int memoryType, void* context) : SubObject(memoryType, context) {}
};

}  // namespace Vorn

namespace doctest {

void RegisterClasses();

// A new node in the work part with its order key and parents.
Vorn::DT_NODE* MakeNode(int order, std::vector<tag_t> parents = {});

// Each test works in a part of its own, made the work part.
class DocTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  tag_t MakePart(int units);
  // Named expression of the work part; fails the test when refused.
  Vorn::EXP_expression* Exp(const char* name, const char* text);
  fixtures::TearDownCheck check;
  tag_t part = 0;
};

}  // namespace doctest
