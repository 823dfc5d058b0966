// Component measurement callbacks: registered twice, one event logs each
// dependent distance measure once; display statuses other than 1 and 6 and
// unrelated components log nothing.

#include "document/update.h"
#include "features/measure_fixture.h"
#include "foundry/callback.h"
#include "instances/cset.h"
#include "instances/occ.h"
#include "instances/occ_kinds.h"
#include "measure/measure_component_callbacks.h"
#include "shapes/measure_so.h"

namespace {

using measuretest::MeasurePart;

// Events are fired by hand through the callback lists, and the tests check whether a dependent
// smart object lands in the update log. Component makes the occurrences that the measures depend
// on. An update has to run between two events, because it empties the log and a mark left from one
// event would hide that the next one did nothing.
class ComponentCallbacks : public MeasurePart {
 protected:
  void TearDown() override {
    OCC_TEST_clear_occurrences();
    MeasurePart::TearDown();
  }
  // A point becomes a component in two steps: it is registered as an occurrence and then flagged
  // as a part occurrence. The x value only keeps the components apart.
  tag_t Component(double x) {
    const tag_t t = Point(x, 0, 0);
    const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    EXPECT_TRUE(OCC_TEST_register_occurrence(t, identity));
    OCC_TEST_set_part_occurrence(t, true);
    return t;
  }
  // CALLBACK_add_reason is used here to look up the reason by its name, also after the callbacks
  // have been registered for it.
  static int Calls(const char* reason) { return CALLBACK_ask_function_count(CALLBACK_add_reason(reason)); }
};

TEST_F(ComponentCallbacks, OneEventLogsEachDependentMeasureOnce) {
  // The count is compared with its earlier value, since other registrations for the reason may
  // already exist in the process.
  const int before = Calls(MEASURE_REASON_OCC_DELETED);
  MEASURE_register_component_callbacks();
  MEASURE_register_component_callbacks();
  // Registering does not replace an earlier registration, so from here on one deletion event runs
  // the callback twice.
  EXPECT_EQ(Calls(MEASURE_REASON_OCC_DELETED), before + 2);
  const tag_t a = Component(0), b = Component(10), other = Component(50);
  const tag_t pair[2] = {a, b}, none[2] = {0, 0};
  tag_t so = 0;
  ASSERT_EQ(MEASURE_create_distance_so(part, pair, none, &so), 0);
  EXPECT_EQ(SO_ask_update_option(so), 1) << "a part occurrence: in place";
  UPDATE_do_update();
  ASSERT_FALSE(UPDATE_is_entity_logged(so));
  // The deletion callback receives a pointer to the tag, so the tag needs a variable of its own.
  tag_t gone = other;
  CALLBACK_call_list(CALLBACK_add_reason(MEASURE_REASON_OCC_DELETED), &gone);
  EXPECT_FALSE(UPDATE_is_entity_logged(so)) << "an unrelated component";
  gone = b;
  CALLBACK_call_list(CALLBACK_add_reason(MEASURE_REASON_OCC_DELETED), &gone);
  EXPECT_TRUE(UPDATE_is_entity_logged(so));
  UPDATE_do_update();

  OCC_dspy_status_CB_data_t status{static_cast<int>(a), 3};
  CALLBACK_call_list(CALLBACK_add_reason(MEASURE_REASON_DISPLAY_STATUS), &status);
  EXPECT_FALSE(UPDATE_is_entity_logged(so)) << "status 3";
  // The same component and record are sent again with status 6, so the status alone decides that
  // the measure is logged.
  status.status = 6;
  CALLBACK_call_list(CALLBACK_add_reason(MEASURE_REASON_DISPLAY_STATUS), &status);
  EXPECT_TRUE(UPDATE_is_entity_logged(so));
  UPDATE_do_update();

  tag_t list[1] = {a};
  // This event carries a count and a list of components. Naming one of the two measured components
  // is enough to log the distance.
  OCC_representation_CB_data_t rep{1, list};
  CALLBACK_call_list(OCC_change_representation_reason(), &rep);
  EXPECT_TRUE(UPDATE_is_entity_logged(so));
  UPDATE_do_update();
}

TEST_F(ComponentCallbacks, ComponentSetDistancesFollowTheirMembers) {
  MEASURE_register_component_callbacks();
  const tag_t a = Component(0), b = Component(10);
  const tag_t first[1] = {a}, second[1] = {b};
  // Each set holds one component, so the distance depends on the components only through the sets.
  const tag_t sets[2] = {CSET_create(1, first), CSET_create(1, second)};
  const tag_t so = SCALAR_create_dist_comp_sets(part, 1, sets);
  ASSERT_NE(so, 0u) << "no bodies in the components: the distance stays until there are";
  UPDATE_do_update();
  Vorn::OM::Set* measures = OM_create_tag_set();
  MEASURE__collect_component_measures(a, true, measures);
  // The search starts from a component and must still find the distance, although that was created
  // from the sets.
  EXPECT_TRUE(OM_is_member_of_set(measures, so));
  OM_delete_object(measures);
  // The test created the sets and deletes them itself. OM_delete_object takes a pointer, so each
  // tag is resolved first.
  for (tag_t s : sets) OM_delete_object(TAG_ask_pointer_of_tag(s));
}

}  // namespace
