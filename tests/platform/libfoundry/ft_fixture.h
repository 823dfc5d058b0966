#pragma once
// Test fixture over the hand-registered test classes.

#include <gtest/gtest.h>

#include <string>

#include "ft_classes.h"
#include "foundry/introspect.h"
#include "foundry/memory.h"
#include "teardown_check.h"

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterTestClasses(); }
  void TearDown() override { check.expect_back(); }
  static Vorn::FT_PART* Part() { return static_cast<Vorn::FT_PART*>(OM_create_object(Vorn::FT_PARTClassId)); }
  static Vorn::FT_ITEM* Item() { return static_cast<Vorn::FT_ITEM*>(OM_create_object(Vorn::FT_ITEMClassId)); }
  // The whole store as text; equal texts mean equal stores.
  static std::string Dump() {
    char* text = OM_ask_store_dump();
    std::string s = text;
    SM_free(text);
    return s;
  }
 private:
  fixtures::TearDownCheck check;
};
