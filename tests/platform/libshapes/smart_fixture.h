#pragma once
// A part of its own for each smart-object test, with the tear-down check,
// and small makers of expressions; a variant that deletes the kernel bodies
// its test made.

#include <gtest/gtest.h>

#include "document/exp.h"
#include "document/part.h"
#include "document/update.h"
#include "foundry/om.h"
#include "kernel_fixtures.h"
#include "teardown_check.h"

namespace shapestest {

class SmartPart : public ::testing::Test {
 protected:
  void SetUp() override {
    previous = CONTEXT_ask_work_part();
    ASSERT_EQ(PART_create("smart objects", PART_units_millimetres, &part), 0);
    ASSERT_EQ(CONTEXT_set_work_part(part), 0);
  }
  void TearDown() override {
    UPDATE_do_delete_no_update();
    CONTEXT_set_work_part(previous);
    check.expect_back();
  }
  // A named expression of the part; its tag.
  tag_t Exp(const char* name, const char* text) const {
    EXP_expression_t* e = nullptr;
    EXPECT_EQ(EXP_create_exp_with_name(part, name, text, nullptr, &e), 0);
    return e ? OM_ask_object_tag(e) : 0;
  }
  int Edit(tag_t exp, const char* text) const { return EXP_edit_exp_tag(part, exp, text); }

  fixtures::TearDownCheck check;
  tag_t previous = 0;
  tag_t part = 0;
};

// A SmartPart whose test's kernel bodies are deleted before its tear-down.
class SmartBodyPart : public SmartPart {
 protected:
  void SetUp() override {
    SmartPart::SetUp();
    first_body = fixtures::kernel_bodies_made();
  }
  void TearDown() override {
    fixtures::delete_kernel_bodies(first_body);
    SmartPart::TearDown();
  }

  size_t first_body = 0;
};

}  // namespace shapestest
