// "ExpressionSectionSetList" "Append", journaled on the list with its item
// as the result, so that "FlipOffset" and later calls can name the item.

#include "legacy/aocs/aocs_offset_list.h"

#include <exception>

#include "docshape/section.h"
#include "document/exp.h"
#include "document/uicomp_list.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/om.h"
#include "foundry/referenced.h"
#include "legacy/aocs/aocs_builder.h"
#include "scribe/jam.h"
#include "scribe/jam_record.h"

namespace aocs_offset_list {

// Appends a section, expression and direction to an offset list inside a journal frame, then
// brings the builders that hold the list up to date. The exported function declares the classes,
// records the arguments and calls Append, which checks them, makes the item and passes the section
// on to the builders. Replay feeds a recorded call back through the same exported function. The
// class pointers are shared by these steps and can be dropped and looked up again.
constexpr const char* kList = "ExpressionSectionSetList";

JAM_type_class_s* s_list = nullptr;
JAM_type_class_s* s_section = nullptr;
JAM_type_class_s* s_expression = nullptr;
JAM_type_class_s* s_item = nullptr;

// A set s_list means the classes are already looked up. The three units are initialized before the
// lookups that follow.
void Declare() {
  if (s_list != nullptr) return;
  // The builder's unit declares the list's template class.
  Vorn::JAM::FileInitializer::Initialize("AOCSBuilder");
  Vorn::JAM::FileInitializer::Initialize("Section");
  Vorn::JAM::FileInitializer::Initialize("Expression");
  s_list = JAM_lookup_or_create_template_class(kList, "ObjectList", nullptr);
  s_section = JAM_lookup_or_create_class("Section");
  s_expression = JAM_lookup_or_create_class("Expression");
  s_item = JAM_lookup_or_create_class("TQObject");
}

// Clears s_list along with the rest, so the next Declare does not return early and looks all four
// up again.
void Forget() { s_list = s_section = s_expression = s_item = nullptr; }

// The offset-on-face builders that hold the list (one, as a rule).
void TakeIntoBuilders(Vorn::UICOMPJA_list* list, tag_t section) {
  int n = 0;
  Vorn::PoolArray<OM_object_t*> holders;
  OM_ask_referencing_top_objects(list, Vorn::AOCS_builderClassId, &n, holders.out());
  for (int i = 0; i < n; ++i) {
    auto* builder = Vorn::OM::ObjectAs<Vorn::AOCS_builder>(holders[i]);
    // A builder can refer to the list without having it as its offset list, so the list is
    // compared before anything is updated.
    if (builder == nullptr || builder->get_offset_strings_list() != list) continue;
    builder->sync_section_data(section);
    builder->update_appl_data_from_list();
  }
}

// All tags and the output pointer are checked before the item is made, so a bad argument leaves
// the list unchanged.
int Append(tag_t list_tag, tag_t section_tag, tag_t expression_tag, logical direction, tag_t* item_tag) {
  if (list_tag == NULL_TAG) ERROR_raise(__FILE__, __LINE__, 3520011, "%s", "List is NULL, cannot do operation");
  auto* list = Vorn::OM::TagAs<Vorn::UICOMPJA_list>(list_tag);
  if (list == nullptr) ERROR_raise(__FILE__, __LINE__, 3520001, "%s", "not a list of section offsets");
  auto* section = Vorn::OM::TagAs<Vorn::SC_section>(section_tag);
  if (section == nullptr) ERROR_raise(__FILE__, __LINE__, 3520001, "%s", "not a section");
  auto* expression = Vorn::OM::TagAs<Vorn::EXP_expression>(expression_tag);
  if (expression == nullptr) ERROR_raise(__FILE__, __LINE__, 3520001, "%s", "not an expression");
  if (item_tag == nullptr) ERROR_raise(__FILE__, __LINE__, 3520001, "%s", "no place for the item");
  // Counts the items already listed for this section and remembers the earliest. With sections A,
  // B, A in the list, a new item for A gets index 2 and the first entry as its first item; a new
  // item for C gets index 0 and no first item.
  int index = 0;
  Vorn::UICOMPJA_sdlist_section_item* first = nullptr;
  for (int i = 0; i < list->GetNumberOfItems(); ++i) {
    Vorn::UICOMPJA_sdlist_section_item* listed = list->GetItem(i);
    // Sections are compared as objects, so two separate sections with equal content are counted
    // apart.
    if (listed == nullptr || listed->GetSection() != section) continue;
    if (index++ == 0) first = listed;
  }
  Vorn::UICOMPJA_sdlist_section_item* item =
      Vorn::UICOMPJA_sdlist_section_itemFactory::exp(nullptr, section, expression, index);
  if (first != nullptr) item->SetFirstItem(first);
  item->SetDirection(direction);
  list->Append(item);
  *item_tag = OM_ask_object_tag(item);
  // Comes after the append, so the builders update from a list that already holds the new item. If
  // an update throws, the item stays in the list and *item_tag is already set.
  TakeIntoBuilders(list, section_tag);
  return 0;
}

void Replay(Vorn::JAM::Call& call) {
  // Section, expression, direction and item make four; the list itself arrives as call.tag. The
  // positions must match the order in the registered signature and in the exported function.
  if (call.argument_count != 4) {
    call.result_code = JAM_ERR_unbalanced_call;
    return;
  }
  call.result_code = JA_EXPRESSION_SECTION_SET_LIST_append(call.tag, call.GetInputTag(0), call.GetInputTag(1),
                                                           call.GetInputLogical(2), call.GetOutputTag(3));
}

// Registered at load, so that a journal read in another process finds the
// class and the replay.
const bool s_registered = (Vorn::JAM::RegisterReplayCallback(
                               "ExpressionSectionSetList|0|Append|T|0tag:Section:section|0tag:Expression:expression|"
                               "0logical::direction|1tag:TQObject:item",
                               &Replay),
                           true);
// Registers Declare and Forget under the list's name, so the class pointers can be set up and
// dropped from outside.
Vorn::JAM::FileInitializer s_file_initializer(kList, &Declare, &Forget);

}  // namespace aocs_offset_list

int JA_EXPRESSION_SECTION_SET_LIST_append(tag_t list, tag_t section, tag_t expression, logical direction,
                                          tag_t* item) {
  // Must come before the frame is opened, since the recording calls below use the class pointers
  // it sets.
  aocs_offset_list::Declare();
  int code = 0;
  try {
    JAM_start_call(aocs_offset_list::s_list, "Append", &aocs_offset_list::Replay);
    JAM_this(list);
    JAM_in_tag(aocs_offset_list::s_section, &section, "section");
    JAM_in_tag(aocs_offset_list::s_expression, &expression, "expression");
    JAM_in_logical(&direction, "direction");
    JAM_result_tag(aocs_offset_list::s_item, item, "item");
    JAM_end_of_arguments();
    code = aocs_offset_list::Append(list, section, expression, direction, item);
  } catch (const std::exception& e) {  // the frame's catch: a claimed code passes on, the call open
    code = Vorn::JAM::CatchInWrapper(e, "aocs_offset_list.cpp", __LINE__);
  }
  // Reached after success and after a caught exception alike, so the frame is closed with
  // whichever code resulted.
  JAM_end_call(code);
  return code;
}
