// Removing the parameters of curve features: the outputs stay as plain
// curves, the records go, invalid entries are skipped.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "curve_entity_fixtures.h"
#include "curves/derived/bridge/bridge_curve.h"
#include "curves/derived/join/crv_join.h"
#include "curves/derived/length/curve_length.h"
#include "curves/derived/on_surface/dcurve_tools.h"
#include "curves/derived/remove_parms/remove_parms.h"
#include "datum_fixtures.h"
#include "docshape/section.h"
#include "docshape/extract_curve.h"
#include "docshape/extract_point.h"
#include "document/es.h"
#include "document/module_roots.h"
#include "document/rm.h"
#include "document/so.h"
#include "shapes/curve_extract.h"
#include "shapes/point.h"
#include "document/update.h"
#include "featureapp/non_associative_entity_collector.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/feature_record.h"
#include "featurebase/profile.h"
#include "featurebase/references.h"
#include "featurebase/section_links.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/error_kit.h"
#include "foundry/om.h"
#include "foundry/services.h"
#include "kelp/kbl.h"
#include "kelp/klink.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "vorn/BRIDGECRV_feature_parms.h"
#include "vorn/COS_feature_parms.h"
#include "vorn/CRV_JOIN_feature_parms.h"
#include "vorn/CURVELENGTH_parms.h"
#include "vorn/DATUM_AXIS_PARMS.h"
#include "vorn/HELIX_feature_parms.h"
#include "vorn/SPLINE_LAW_feature_parms.h"

namespace {

using fixtures::curve_length;
using fixtures::line_entity;

// Makes feature records in a millimetre part, removes their parameters and checks what is left:
// the outputs as plain curves or points, and the records, sections, rules and links behind them.
// The fixture registers three curve families first, and its Feature helper then supplies a record
// with a single output curve to the tests that need one. Tests where the record may go save its
// tag beforehand, because its pointer can't be used afterwards, and look the tag up again. Where a
// call does not update by itself, the test runs UPDATE_do_update before it looks at the result.
// What a removal leaves behind belongs to no feature, so several tests log it for deletion
// themselves.
class RemoveParms : public fixtures::MillimetrePart {
 protected:
  void SetUp() override {
    // A fatal failure inside the base set-up would only return from that function. The wrapper
    // passes it on, so the families are not initialised without a part.
    ASSERT_NO_FATAL_FAILURE(fixtures::MillimetrePart::SetUp());
    CURVELENGTH_init_method();
    BRDGCRV_init_method();
    CRV_JOIN_init_method();
  }

  // A curve length feature making a line of 100 mm 130 mm long; its output.
  Vorn::FEATURE_RECORD* Feature(tag_t* output) {
    const double a[3] = {0, 0, 0}, b[3] = {100, 0, 0};
    Vorn::SC_section* section = Vorn::SC_sectionFactory::object(part, 0.01, 0.0095, 0.5);
    EXPECT_EQ(SC_section_add_input(section, line_entity(part, a, b)), 0);
    // The braces zero every member that is not set below. The total method takes the finished
    // length, not the amount to add, so 120 or 130 on a line of 100 means 20 or 30 more at the end
    // side.
    CURVELENGTH_s d{};
    d.section = section->GetTag();
    d.extension_method = CURVELENGTH_total;
    d.extension_side = CURVELENGTH_side_end;
    d.total_length = Exp("130");
    d.distance_tol = 0.01;
    // The checks here are EXPECT because ASSERT needs a function returning void. A failure
    // therefore runs on, and callers have to test the record and the output themselves. The output
    // is 0 unless there is exactly one.
    EXPECT_EQ(CURVELENGTH_create_frec(&d), 0);
    int n = 0;
    Vorn::PoolArray<tag_t> outputs;
    CURVELENGTH_ask_output_curves(static_cast<Vorn::CURVELENGTH_parms*>(FREC_ask_parms(d.frec)), &n, outputs.out());
    EXPECT_EQ(n, 1);
    *output = n == 1 ? outputs[0] : 0;
    return d.frec;
  }
};

// Both forms: the record goes, its output stays as a plain curve of the same
// length; a null entry is skipped.
TEST_F(RemoveParms, OutputsStayAsPlainCurves) {
  // In the row with two_arguments the other two flags are not passed to the call. They still steer
  // the checks below, where they state what the exported form is expected to do: update by itself
  // and let the record go.
  struct Case {
    const char* what;
    bool two_arguments, update, log;
  } cases[] = {
      {"the exported form", true, true, true},
      {"logged for deletion, no update", false, false, true},
      {"the family's delete method", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tag_t output = 0;
    Vorn::FEATURE_RECORD* record = Feature(&output);
    ASSERT_NE(record, nullptr);
    ASSERT_NE(output, 0u);
    // The tag is read while the record still exists. After the removal it is the only way to ask
    // for the record, since the pointer may lead nowhere.
    const tag_t tag = record->GetTag();
    Vorn::FEATURE_RECORD* list[2] = {nullptr, record};
    const int code = c.two_arguments ? ECP_remove_parms(2, list) : ECP_remove_parms_with_flags(2, list, c.update, c.log);
    ASSERT_EQ(code, 0);
    if (!c.update) UPDATE_do_update();
    // The record is gone exactly when it was logged for deletion. In the third row log is false,
    // so the lookup still finds it after the update and the loop deletes it at the end.
    EXPECT_EQ(TAG_ask_pointer_of_tag(tag) == nullptr, c.log);
    ASSERT_TRUE(RM_is_entity(output));
    EXPECT_FALSE(RM_ask_sleep_state(output));
    EXPECT_EQ(es_dcurve_ask_num_links(output), 0);
    EXPECT_NEAR(curve_length(output), 130, 1e-9);
    Vorn::FEATURE_RECORD* behind = nullptr;
    DCRV_ask_feature_of_dcurve(output, &behind);
    EXPECT_EQ(behind, nullptr);
    if (!c.log) {
      EXPECT_EQ(CM_delete_frec(record), 0);
    }
  }
}

// A bridge feature: its curve stays as a plain curve with the same ends
// when the feature goes, and its input lines stay too.
TEST_F(RemoveParms, BridgeCurveStaysPlain) {
  const double a0[3] = {0, 0, 0}, a1[3] = {10, 0, 0}, b0[3] = {30, 10, 0}, b1[3] = {40, 10, 0};
  const tag_t first = line_entity(part, a0, a1), second = line_entity(part, b0, b1);
  // The match texts choose where on each line the bridge attaches: 100.0 on the first gives its
  // end (10, 0, 0), and 0.0 on the second gives its start (30, 10, 0). These are the two points
  // compared at the end of the test.
  BRDGCRV_s rec;
  BRDGCRV_init_brdg_data(&rec);
  rec.end_object[0] = first;
  rec.end_object[1] = second;
  std::strcpy(rec.match_u_text[0], "100.0");
  std::strcpy(rec.match_u_text[1], "0.0");
  rec.method_type = BRDGCRV_TANG_ENDS;
  rec.output_type = 0;
  ASSERT_EQ(BRDGCRV_create_frec(&rec), 0);
  // The record pointer is copied out before rec is cleaned, and rec is not read again after that.
  Vorn::FEATURE_RECORD* record = rec.frec;
  BRDGCRV_clean_brdg(&rec);
  ASSERT_NE(record, nullptr);
  auto* p = static_cast<Vorn::BRIDGECRV_feature_parms*>(static_cast<Vorn::OM::Object*>(FREC_ask_parms(record)));
  // The curve's tag has to be read now, because the removal deletes the record whose parameters
  // hold it.
  const tag_t curve = p->bridge_curve;
  ASSERT_NE(curve, 0u);
  const tag_t tag = record->GetTag();
  ASSERT_EQ(ECP_remove_parms(1, &record), 0);
  EXPECT_EQ(TAG_ask_pointer_of_tag(tag), nullptr);
  ASSERT_TRUE(RM_is_entity(curve));
  EXPECT_EQ(es_dcurve_ask_num_links(curve), 0);
  EXPECT_TRUE(RM_is_entity(first) && RM_is_entity(second));
  const Vorn::CurveRecord c(evcrvu(curve));
  ASSERT_TRUE(c);
  // The curve is evaluated at both of its parameter limits, with 0 asking for the position only.
  // The order counts: the lower limit must give the first line's end and the upper limit the
  // second line's start.
  double lim[2], s[3], e[3];
  evcrvp(c.get(), lim);
  evcrve(c.get(), 0, lim[0], s);
  evcrve(c.get(), 0, lim[1], e);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(s[i], a1[i], 1e-9);
    EXPECT_NEAR(e[i], b0[i], 1e-9);
  }
  UPDATE_log_entity_to_delete(curve);
  UPDATE_log_entity_to_delete(first);
  UPDATE_log_entity_to_delete(second);
  UPDATE_do_update();
}

// The curve of a helix or spline law feature; other families and tags
// answer 1 and leave the output alone.
TEST_F(RemoveParms, CurveTagOfHelixAndSplineLaw) {
  const double a[3] = {0, 0, 0}, b[3] = {10, 0, 0};
  const tag_t line = line_entity(part, a, b);
  struct Case {
    int cls;
    Vorn::OM::AttributeId att;
  } cases[] = {{Vorn::HELIX_feature_parmsClassId, Vorn::HELIX_feature_parms::helix_curveAttId},
               {Vorn::SPLINE_LAW_feature_parmsClassId, Vorn::SPLINE_LAW_feature_parms::curveAttId}};
  for (const Case& c : cases) {
    // The record is made bare and its curve attribute is set by hand, so no helix or law curve has
    // to be computed. The attribute is cleared again before the deletion, which leaves the line
    // free for the next case.
    Vorn::FEATURE_RECORD* record = nullptr;
    ASSERT_EQ(CM_create_frec(c.cls, &record), 0);
    OM_set_tag(FREC_ask_parms(record), c.att, line);
    tag_t curve = 0;
    EXPECT_EQ(ECP_ask_curve_tag(record->GetTag(), &curve), 0);
    EXPECT_EQ(curve, line);
    OM_set_tag(FREC_ask_parms(record), c.att, 0);
    EXPECT_EQ(CM_delete_frec(record), 0);
  }
  tag_t output = 0;
  Vorn::FEATURE_RECORD* length = Feature(&output);
  // The value 77 is a marker no call should touch. A record of another family, a tag that is no
  // feature and a null tag each answer 1, and the marker must survive all three.
  tag_t curve = 77;
  EXPECT_EQ(ECP_ask_curve_tag(length->GetTag(), &curve), 1);
  EXPECT_EQ(ECP_ask_curve_tag(line, &curve), 1);
  EXPECT_EQ(ECP_ask_curve_tag(0, &curve), 1);
  EXPECT_EQ(curve, 77u);
}

// Reads the input curves out of the profile that the join's parameters refer to, in stored order.
// The callers compare whole vectors, so a curve in the wrong place fails as surely as a missing
// one.
std::vector<tag_t> ProfileCurves(Vorn::FEATURE_RECORD* join) {
  auto* p = static_cast<Vorn::CRV_JOIN_feature_parms*>(FREC_ask_parms(join));
  auto* profile = static_cast<Vorn::CM_profile*>(p->input_curves);
  std::vector<tag_t> out;
  for (int i = 0; i < OM_vask_array_length(profile, Vorn::CM_profile::grefAttId); ++i)
    out.push_back(OM_ask_tag_elem(profile, Vorn::CM_profile::grefAttId, i));
  return out;
}

// A join over two lines takes a third one in after the second and lets it
// go again; the joined curve follows on the update.
TEST_F(RemoveParms, ConnectAndDisconnectCurvesOfAJoin) {
  // The three lines meet end to end along x with lengths 10, 10 and 15. The join therefore
  // measures 20 over a and b, 35 with c added, and 20 again without it.
  const double p0[3] = {0, 0, 0}, p1[3] = {10, 0, 0}, p2[3] = {20, 0, 0}, p3[3] = {35, 0, 0};
  const tag_t a = line_entity(part, p0, p1), b = line_entity(part, p1, p2), c = line_entity(part, p2, p3);
  CMP_string_list_s list{};
  // One string with room for two curves. The count and the tags are filled in by hand, and the
  // list is freed only after the profile has been made from it.
  ASSERT_EQ(CMP_create_string_list(1, 2, &list), 0);
  list.strings[0].num_curves = 2;
  list.strings[0].curves[0] = a;
  list.strings[0].curves[1] = b;
  const double tols[2] = {100.0, 0.5};
  Vorn::CM_profile* profile = nullptr;
  ASSERT_EQ(CRV_JOIN_create_profile(&list, tols, nullptr, &profile), 0);
  CMP_free_string_list(&list);
  int not_smooth = -1;
  Vorn::FEATURE_RECORD* join = nullptr;
  ASSERT_EQ(CRV_JOIN_create_frec_new(0, 5, 4, 0.02, 0.01, 0.5, &profile, &not_smooth, &join), 0);
  EXPECT_NEAR(curve_length(CRV_JOIN_ask_joined_curve(join)), 20, 1e-6);

  // A null neighbour is not an error, the call just returns 0. The next call names b, and c must
  // then stand directly after it.
  EXPECT_EQ(ECP_connect_curves(c, 0), 0);
  EXPECT_EQ(ECP_connect_curves(c, b), 0);
  EXPECT_EQ(ProfileCurves(join), (std::vector<tag_t>{a, b, c}));
  EXPECT_EQ(ECP_connect_curves(c, b), 0);  // already there
  EXPECT_EQ(ProfileCurves(join), (std::vector<tag_t>{a, b, c}));
  ASSERT_EQ(UPDATE_do_update(), 0);
  EXPECT_NEAR(curve_length(CRV_JOIN_ask_joined_curve(join)), 35, 1e-6);

  // Only the curve is given here, so the call has to find the join that uses it. The profile
  // shrinks at once, while the length is read after the update.
  EXPECT_EQ(ECP_disconnect_curves(c), 0);
  EXPECT_EQ(ProfileCurves(join), (std::vector<tag_t>{a, b}));
  ASSERT_EQ(UPDATE_do_update(), 0);
  EXPECT_NEAR(curve_length(CRV_JOIN_ask_joined_curve(join)), 20, 1e-6);
  EXPECT_EQ(CM_delete_frec(join), 0);
  UPDATE_do_update();
}

TEST_F(RemoveParms, NothingToRemove) {
  // These two calls have nothing to return, so the test is that they come back from a null tag and
  // a null pointer. An empty list and a list holding only a null entry both count as success.
  ECP_make_dumb(0);
  ecp_ftn_make_dumb(nullptr);
  EXPECT_EQ(ECP_remove_parms(0, nullptr), 0);
  Vorn::FEATURE_RECORD* none[1] = {nullptr};
  EXPECT_EQ(ECP_remove_parms_with_flags(1, none, false, true), 0);
}

// The record leaves the rule language by the kind of its rule: none without
// a link, the child-list code for an instance without a rule, a dynamic rule
// deleted, a static child giving way to a dynamic nullDesign child.
TEST_F(RemoveParms, RecordsLeaveTheRuleLanguage) {
  Vorn::IM::InstanceManager* manager = IM_ask_instance_manager(nullptr);
  struct Case {
    const char* what;
    bool link, rule, dynamic;
    int status;
  } cases[] = {{"no link", false, false, false, 0},
               {"no rule", true, false, false, ECP_ERR_child_list_rule},
               {"a dynamic rule", true, true, true, 0},
               {"a static child", true, true, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tag_t output = 0;
    Vorn::FEATURE_RECORD* record = Feature(&output);
    ASSERT_NE(record, nullptr);
    Vorn::IM::Instance* instance = Vorn::IM::Instance::Create("Curve_Length");
    Vorn::KLINK_feat* link = nullptr;
    if (c.link) link = Vorn::KLINK_joined_curve_featFactory::klink_joined_curve_feat(instance, record);
    if (c.rule) {
      // Both creators take the same arguments, so one call serves either kind. The parent chain
      // root:frame and the name length_1 together make the chain root:frame:length_1, which is
      // used for the lookups below.
      const auto make = c.dynamic ? KBL_create_dynamic_rule : KBL_create_static_rule;
      ASSERT_EQ(make(manager, "root:frame", "length_1", "Curve_Length", "{ Class, Curve_Length, }", instance), 0);
      EXPECT_STREQ(KBL_ask_name_chain_of_instance(instance), "root:frame:length_1");
    }
    // The direct call is made only in the cases without a rule. With one, it would already delete
    // or replace the rule, and the full removal further down would meet a different state.
    if (!c.rule) {
      EXPECT_EQ(ECP_RemoveFrecFromKlink(record), c.status);
    }
    // Removing the parameters unlinks the record after its family let go;
    // a record whose instance has no rule raises the child-list code.
    const int code = Vorn::Error::firewall(__FILE__, __LINE__, [&] { return ECP_remove_parms(1, &record); },
                                           {Vorn::Error::passes_severe, Vorn::Error::reports_none});
    EXPECT_EQ(code, c.status);
    if (code != 0) UPDATE_do_update();
    KBL_rule_t* rule = KBL_ask_rule(manager, "root:frame:length_1");
    if (c.rule && c.dynamic) {
      EXPECT_EQ(rule, nullptr);
    }
    // The new dynamic child takes over the same chain, but the instance is no longer tied to it:
    // it has no rule and its own chain is empty. The child is deleted here because nothing else in
    // the case removes it from the manager.
    if (c.rule && !c.dynamic) {
      ASSERT_NE(rule, nullptr);
      EXPECT_TRUE(KBL_is_dynamic(rule));
      EXPECT_STREQ(KBL_ask_rule_class(rule), "Child");
      EXPECT_STREQ(KBL_ask_rule_text(rule), "{ Class, nullDesign, }");
      EXPECT_EQ(KBL_ask_rule_of_instance(manager, instance), nullptr);
      EXPECT_STREQ(KBL_ask_name_chain_of_instance(instance), "");
      EXPECT_EQ(KBL_wb_delete_rule(manager, "root:frame:length_1", "Child", "length_1", KBL_use_dynamic_rules, 1), 0);
    }
    EXPECT_TRUE(RM_is_entity(output));
    // The link was made over the instance, so it goes first.
    if (link) OM_delete_object(link);
    OM_delete_object(instance);
  }
}

TEST_F(RemoveParms, NameChainsAndStaticRules) {
  // The chain is split at its last colon, so root:a:b gives root:a and b. Without a colon the
  // parent is an empty string, not null, and is freed like the other part. An empty chain is
  // refused and leaves the parent null.
  char *parent = nullptr, *own = nullptr;
  ASSERT_EQ(KBL_separate_name_chain("root:a:b", &parent, &own), 0);
  EXPECT_STREQ(parent, "root:a");
  EXPECT_STREQ(own, "b");
  SM_free(parent), SM_free(own);
  ASSERT_EQ(KBL_separate_name_chain("root", &parent, &own), 0);
  EXPECT_STREQ(parent, "");
  EXPECT_STREQ(own, "root");
  SM_free(parent), SM_free(own);
  EXPECT_EQ(KBL_separate_name_chain("", &parent, &own), KBL_ERR_bad_name);
  EXPECT_EQ(parent, nullptr);
  Vorn::IM::InstanceManager* manager = IM_ask_instance_manager(nullptr);
  ASSERT_EQ(KBL_create_static_rule(manager, "root", "s", "Block", "{}", nullptr), 0);
  // Deleting with KBL_use_dynamic_rules refuses a static rule, and the code differs from that for
  // a chain with no rule at all. Once a dynamic rule of the same name has taken its place, the
  // same chain can be deleted.
  EXPECT_EQ(KBL_wb_delete_rule(manager, "root:s", nullptr, "s", KBL_use_dynamic_rules, 1), KBL_ERR_not_dynamic);
  EXPECT_EQ(KBL_wb_delete_rule(manager, "root:none", nullptr, "none", KBL_use_dynamic_rules, 1), KBL_ERR_no_rule);
  ASSERT_EQ(KBL_create_dynamic_rule(manager, "root", "s", "Block", "{}", nullptr), 0);  // replaces the static one
  EXPECT_EQ(KBL_wb_delete_rule(manager, "root:s", "Block", "s", KBL_use_dynamic_rules, 1), 0);
  EXPECT_EQ(KBL_ask_rule(manager, "root:s"), nullptr);
}

// A linked point feature lets go of its point, which stays where it was
// as a plain point.
TEST_F(RemoveParms, LinkedPointStaysAsAPlainPoint) {
  const double at[3] = {1, 2, 3};
  tag_t source = 0;
  ASSERT_EQ(ES_create_point_in_part(part, at, &source), 0);
  const tag_t point = POINT_create_extract(part, 1, source, 0);
  ASSERT_NE(point, 0u);
  Vorn::FEATURE_RECORD* record = nullptr;
  // The record is made bare and pointed at the extracted point by hand. The removal below runs
  // without update or logging, so the record survives and p can still be asked what it holds.
  ASSERT_EQ(CM_create_frec(Vorn::EXTRACT_point_parmsClassId, &record), 0);
  auto* p = static_cast<Vorn::EXTRACT_point_parms*>(FREC_ask_parms(record));
  p->SetPointTag(point);
  ASSERT_EQ(ECP_remove_parms_with_flags(1, &record, false, false), 0);
  EXPECT_EQ(EXTRACT_ask_child_point(p), 0u);
  EXPECT_TRUE(p->is_extract_dumb());
  EXPECT_TRUE(RM_is_entity(point));
  EXPECT_FALSE(SO_is_so(point));
  // The point must no longer be a smart object, yet still have the source's coordinates: z stays
  // 3.
  double c[3];
  ASSERT_EQ(ES_ask_coordinates_of_point(point, c), 0);
  EXPECT_DOUBLE_EQ(c[2], 3.0);
  EXPECT_EQ(CM_delete_frec(record), 0);
  for (tag_t t : {point, source}) UPDATE_log_entity_to_delete(t);
  UPDATE_do_update();
}

// An extracted curve feature expands to its curve and, its parameters
// removed, leaves the curve as a plain copy of its source.
TEST_F(RemoveParms, ExtractedCurveStaysAsAPlainCurve) {
  const double a[3] = {0, 0, 0}, b[3] = {40, 0, 0};
  const tag_t source = line_entity(part, a, b);
  const tag_t curve = CURVE_create_extract(part, 1, source, 0, -1, 0, 0.01);
  ASSERT_NE(curve, 0u);
  Vorn::FEATURE_RECORD* record = nullptr;
  ASSERT_EQ(CM_create_frec(Vorn::EXTRACT_curve_parmsClassId, &record), 0);
  auto* p = static_cast<Vorn::EXTRACT_curve_parms*>(FREC_ask_parms(record));
  p->SetCurveTag(curve);
  EXPECT_TRUE(EXTRACT_is_curve_frec(record));
  EXPECT_FALSE(p->is_extract_dumb());
  // The sources and the expansion are asked before the removal, because afterwards the parameters
  // no longer name the curve and EXTRACT_curve_ask_curve answers 0.
  Vorn::TagSetHolder sources(p->ask_extract_sources());
  EXPECT_TRUE(OM_is_member_of_set(sources.get(), source));
  int n = 0;
  Vorn::PoolArray<tag_t> curves;
  ASSERT_EQ(DCRV_expand_curve_ref(record->GetTag(), true, &n, curves.out()), 0);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(curves[0], curve);
  ASSERT_EQ(ECP_remove_parms_with_flags(1, &record, false, false), 0);
  EXPECT_EQ(EXTRACT_curve_ask_curve(p), 0u);
  EXPECT_TRUE(p->is_extract_dumb());
  EXPECT_TRUE(RM_is_entity(curve));
  EXPECT_FALSE(SO_is_so(curve));
  EXPECT_NEAR(curve_length(curve), 40, 1e-9);
  EXPECT_EQ(CM_delete_frec(record), 0);
  for (tag_t t : {curve, source}) UPDATE_log_entity_to_delete(t);
  UPDATE_do_update();
}

// Removing a tag from an object: array elements go, scalar references are
// cleared, and the definitions an entity owns are followed.
TEST_F(RemoveParms, TagsRemovedFromObjects) {
  Vorn::FEATURE_RECORD* record = nullptr;
  ASSERT_EQ(CM_create_frec(Vorn::COS_feature_parmsClassId, &record), 0);
  OM_object_t* p = FREC_ask_parms(record);
  // The tags 11 and 12 are plain numbers, as the removal goes by value. Taking 11 out of {11, 12,
  // 11, 12} returns 2, and the array closes up to {12, 12} with no gaps. A null tag removes
  // nothing.
  const tag_t a = 11, b = 12;
  const tag_t list[4] = {a, b, a, b};
  for (int i = 0; i < 4; ++i) OM_set_tag_elem(p, Vorn::COS_feature_parms::cos_curvesAttId, i, list[i]);
  EXPECT_EQ(CM_remove_tag_from_object(record, a), 2);
  ASSERT_EQ(OM_vask_array_length(p, Vorn::COS_feature_parms::cos_curvesAttId), 2);
  EXPECT_EQ(OM_ask_tag_elem(p, Vorn::COS_feature_parms::cos_curvesAttId, 0), b);
  EXPECT_EQ(OM_ask_tag_elem(p, Vorn::COS_feature_parms::cos_curvesAttId, 1), b);
  EXPECT_EQ(CM_remove_tag_from_object(record, 0), 0);
  // The array is emptied first, so that deleting the record does not meet the made-up tags.
  OM_set_array_length(p, Vorn::COS_feature_parms::cos_curvesAttId, 0);
  EXPECT_EQ(CM_delete_frec(record), 0);
}

// A record whose edge a later feature's section names: removing its
// parameters drops that input from the child's section (the child keeps its
// other inputs and updates), and the update runs with the link warnings off,
// the caller's setting put back after.
TEST_F(RemoveParms, ChildSectionsDropTheRemovedRecordsEdges) {
  // Both settings are tried because a removal that simply switched the warnings on at the end
  // would pass with true and fail with false.
  for (const bool warnings : {true, false}) {
    SCOPED_TRACE(warnings);
    tag_t output = 0;
    Vorn::FEATURE_RECORD* child = Feature(&output);
    ASSERT_NE(child, nullptr);
    auto* p = static_cast<Vorn::CURVELENGTH_parms*>(FREC_ask_parms(child));
    auto* section = static_cast<Vorn::SC_section*>(TAG_ask_pointer_of_tag(p->section));
    const double s[3] = {0, 50, 0}, e[3] = {10, 50, 0};
    Vorn::FEATURE_RECORD* axis = nullptr;
    Vorn::EDGE_REFERENCE* edge = fixtures::datum_axis_reference(Vorn::DATUM_AXIS_PARMS::ThisClassId, s, e, &axis);
    ASSERT_NE(edge, nullptr);
    // The datum axis edge becomes the second input beside the line. Naming it makes this record a
    // child of the axis record, which the query below confirms.
    ASSERT_EQ(SC_section_add_input(section, edge->GetTag()), 0);
    int n = 0;
    Vorn::PoolArray<Vorn::FEATURE_RECORD*> children;
    CM_ask_children_by_class(axis, Vorn::FEATURE_RECORD::ThisClassId, &n, children.out());
    ASSERT_EQ(n, 1);
    EXPECT_EQ(children[0], child);

    // Only the sections the record's parameters hold run.
    Vorn::TagSetHolder unrelated(OM_create_tag_set());
    OM_insert_into_tag_set(unrelated.get(), output);
    EXPECT_EQ(FREC_process_delete_links_on_section(child, unrelated.get(), true), 1);
    EXPECT_EQ(FREC_process_delete_links_on_sc(child, unrelated.get(), true), 0);
    Vorn::PoolArray<tag_t> inputs;
    SC_section_ask_inputs(section, &n, inputs.out());
    ASSERT_EQ(n, 2) << "nothing of the section in the set";

    Vorn::UpdateUtils::EnableUpdateLinkWarnings(warnings);
    Vorn::FEATURE_RECORD* list[1] = {axis};
    ASSERT_EQ(ECP_remove_parms(1, list), 0);
    EXPECT_EQ(Vorn::UpdateUtils::UpdateLinkWarningsEnabled(), warnings);
    // The setting is not tied to this test's objects, so it is switched back on for whatever runs
    // next.
    Vorn::UpdateUtils::EnableUpdateLinkWarnings(true);
    SC_section_ask_inputs(section, &n, inputs.out());
    ASSERT_EQ(n, 1);
    EXPECT_NE(inputs[0], edge->GetTag());
    EXPECT_TRUE(RM_is_entity(output));
    EXPECT_NEAR(curve_length(output), 130, 1e-9) << "the child updated on its line";
    EXPECT_EQ(CM_delete_frec(child), 0);
    UPDATE_do_update();
  }
}

// While a command collects the entities it makes dumb, a removed feature
// hands over its outputs, and the indices cached for it go with it.
TEST_F(RemoveParms, TheCollectorOfDumbEntitiesGetsTheOutputs) {
  using Vorn::ModlFeature::NonAssociativeEntityCollector;
  tag_t first = 0, second = 0;
  Vorn::FEATURE_RECORD* a = Feature(&first);
  Vorn::FEATURE_RECORD* b = Feature(&second);
  ASSERT_TRUE(a && b && first && second);
  ASSERT_EQ(NonAssociativeEntityCollector::GetInstance(), nullptr);
  NonAssociativeEntityCollector* collector = NonAssociativeEntityCollector::CreateInstance();
  ASSERT_EQ(NonAssociativeEntityCollector::GetInstance(), collector);
  // The second feature is added by hand before the removal, which fixes the order expected below:
  // second comes first, then first as the removal reaches a. The output of b is not entered twice.
  // Its single output has index 0.
  collector->AddCurvesAndPointsOfFeature(b);
  ASSERT_EQ(collector->CachedSidIndices(b), std::vector<int>{0});
  Vorn::FEATURE_RECORD* list[2] = {a, b};
  ASSERT_EQ(ECP_remove_parms(2, list), 0);
  EXPECT_EQ(collector->Entities(), (std::vector<tag_t>{second, first}));
  EXPECT_TRUE(collector->CachedSidIndices(a).empty());
  EXPECT_TRUE(collector->CachedSidIndices(b).empty());
  EXPECT_TRUE(RM_is_entity(first) && RM_is_entity(second));
  // The collector is reached through a static accessor and would outlive the test, so it is
  // deleted here. The check at the start relies on other tests doing the same.
  NonAssociativeEntityCollector::DeleteInstance();
  EXPECT_EQ(NonAssociativeEntityCollector::GetInstance(), nullptr);
  UPDATE_log_entity_to_delete(first);
  UPDATE_log_entity_to_delete(second);
  UPDATE_do_update();
}

// Module roots that registered take the features they own: the die-design
// root claims a record and gives its code (which stops the removal and
// keeps the record) and answers the curve-feature test; the ship-design and
// sheet-metal roots remove the parameters of records they own, which then go.
TEST_F(RemoveParms, ModuleRootsTakeTheFeaturesTheyOwn) {
  struct Die : Vorn::Part::DieModuleRoot {
    Vorn::OM::Object* mine = nullptr;
    int code = 0;
    int AskRegionCentre(int, const tag_t*, double, double*, double*) override { return 0; }
    bool OwnsBodyLinks(Vorn::OM::Object*) override { return false; }
    void AskFineFaceting(tag_t, double, bool* fine) override { *fine = false; }
    bool IsCurveFeature(Vorn::OM::Object* record) override { return record == mine; }
    bool RemoveParms(Vorn::OM::Object* record, int* out) override {
      if (record != mine) return false;
      *out = code;
      return true;
    }
  };
  // This root is asked in two steps, first whether it owns the record and then to remove the
  // parameters. The second has no result, so the calls are counted instead.
  struct Owner : Vorn::Part::ShipModuleRoot {
    Vorn::OM::Object* mine = nullptr;
    int removed = 0;
    bool OwnsFeature(Vorn::OM::Object* record) override { return record == mine; }
    void RemoveParms(Vorn::OM::Object*) override { ++removed; }
  };
  struct Sheet : Vorn::Part::AerosmModuleRoot {
    Vorn::OM::Object* mine = nullptr;
    int removed = 0;
    bool OwnsFeature(Vorn::OM::Object* record) override { return record == mine; }
    void RemoveParms(Vorn::OM::Object*) override { ++removed; }
  };
  using Vorn::System::LibraryCallbackRegistrant;
  auto axis_record = [](double y) {
    const double s[3] = {0, y, 0}, e[3] = {10, y, 0};
    Vorn::FEATURE_RECORD* axis = nullptr;
    EXPECT_NE(fixtures::datum_axis_reference(Vorn::DATUM_AXIS_PARMS::ThisClassId, s, e, &axis), nullptr);
    return axis;
  };
  Vorn::FEATURE_RECORD* claimed = axis_record(10);
  Vorn::FEATURE_RECORD* shipped = axis_record(20);
  Vorn::FEATURE_RECORD* sheet = axis_record(30);
  ASSERT_TRUE(claimed && shipped && sheet);
  // The same question is asked before and after registering. The answer changes from 0 to 1 for
  // the claimed record alone, which shows that it comes from the die-design root.
  EXPECT_EQ(DCRV_is_developed_curve_feature(claimed), 0);
  Die die;
  die.mine = claimed;
  die.code = 4242;
  Owner ship;
  ship.mine = shipped;
  Sheet aerosm;
  aerosm.mine = sheet;
  LibraryCallbackRegistrant::RegisterInterface("die", "module_root", static_cast<Vorn::Part::DieModuleRoot*>(&die));
  LibraryCallbackRegistrant::RegisterInterface("ship", "module_root",
                                               static_cast<Vorn::Part::ShipModuleRoot*>(&ship));
  LibraryCallbackRegistrant::RegisterInterface("aerosm", "module_root",
                                               static_cast<Vorn::Part::AerosmModuleRoot*>(&aerosm));
  EXPECT_EQ(DCRV_is_developed_curve_feature(claimed), 1);
  EXPECT_EQ(DCRV_is_developed_curve_feature(shipped), 0);
  const tag_t claimed_tag = claimed->GetTag(), shipped_tag = shipped->GetTag(), sheet_tag = sheet->GetTag();
  // The order matters. The shipped record is handled first, the claimed one then returns 4242, and
  // the sheet record behind it is never reached, so its count stays 0.
  Vorn::FEATURE_RECORD* list[3] = {shipped, claimed, sheet};
  EXPECT_EQ(ECP_remove_parms(3, list), 4242);
  EXPECT_EQ(ship.removed, 1);
  EXPECT_EQ(aerosm.removed, 0) << "the claim's code stops the records after it";
  // The removal ended with a code, so the update is run here before the tags are looked up. The
  // shipped record is gone and the claimed one is still there.
  UPDATE_do_update();
  EXPECT_EQ(TAG_ask_pointer_of_tag(shipped_tag), nullptr);
  EXPECT_NE(TAG_ask_pointer_of_tag(claimed_tag), nullptr);
  // With code 0 the claim no longer stops the list. Both remaining records go, and no separate
  // update is needed after a successful call of this form.
  die.code = 0;
  Vorn::FEATURE_RECORD* rest[2] = {claimed, sheet};
  EXPECT_EQ(ECP_remove_parms(2, rest), 0);
  EXPECT_EQ(aerosm.removed, 1);
  EXPECT_EQ(TAG_ask_pointer_of_tag(claimed_tag), nullptr);
  EXPECT_EQ(TAG_ask_pointer_of_tag(sheet_tag), nullptr);
  // The roots are local objects, so they must be unregistered before the test returns. The checks
  // since the registration are all EXPECT, which means a failure cannot leave early and skip this
  // step.
  for (const char* module : {"die", "ship", "aerosm"}) LibraryCallbackRegistrant::UnregisterInterface(module, "module_root");
  EXPECT_EQ(Vorn::Part::AskDieModuleRoot(part), nullptr);
}

}  // namespace
