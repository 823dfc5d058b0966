// The offset curve feature: a rectangle offset outward and inward by each
// trim with its output counts, lengths and index arrays, an edit that keeps
// the output tags, the draft lift, axial, rough and law offsets, an inch
// part, the tangent arc and two-line intersection, the error codes, the
// working record's validation, the feature check, the legacy construction
// and its engine's callbacks, and failures (no module root, an engine
// raising, every kernel call failing) that leave the part as it was.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "curves/offset/bc_remove_loops.h"
#include "curves/derived/remove_parms/remove_parms.h"
#include "curves/offset/offcrv.h"
#include "docshape/section.h"
#include "document/es.h"
#include "document/es_curves.h"
#include "document/module_roots.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/update.h"
#include "featurebase/cmcp.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "featurebase/profile.h"
#include "fixtures/curve_entity_fixtures.h"
#include "fixtures/datum_fixtures.h"
#include "fixtures/feature_fixtures.h"
#include "fixtures/kernel_faults.h"
#include "fixtures/rule_value_fixtures.h"
#include "curves/offset/offset_curves.h"
#include "docutil/offset_legacy.h"
#include "foundry/work_lists.h"
#include "numerics/scale.h"
#include "numerics/wcs.h"
#include "kelp/klink.h"
#include "kelp/klink_feature_links.h"
#include "fixtures/teardown_check.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/services.h"
#include "foundry/containers.h"
#include "laws/modl_law_rd_ini.h"
#include "reckon/curve.h"
#include "shapes/dirr.h"
#include "ledger/ki.h"
#include "reckon/entity.h"
#include "document/exp.h"
#include "vorn/MODL_law.h"
#include "vorn/ModlUtils/SmartSpinePointData.h"
#include "vorn/OFFCRV_feature_parms.h"

using Vorn::FEATURE_RECORD;
using Vorn::OFFCRV_feature_parms;
using P = Vorn::OFFCRV_feature_parms;

namespace {

double LengthOf(tag_t curve) {
  Vorn::CurveRecord c(curve ? evcrvu(curve) : nullptr);
  if (!c) return -1.0;
  double lim[2], length = -1.0;
  if (evcrvp(c.get(), lim) != 0 || ev_crv_length(c.get(), lim, &length) != 0) return -1.0;
  return length;
}

// The point of a curve at a share of its range.
std::vector<double> PointOf(tag_t curve, double share) {
  Vorn::CurveRecord c(evcrvu(curve));
  std::vector<double> p(3, 0.0);
  double lim[2];
  if (c && evcrvp(c.get(), lim) == 0) evcrve(c.get(), 0, lim[0] + share * (lim[1] - lim[0]), p.data());
  return p;
}

std::vector<tag_t> TagsOf(OFFCRV_feature_parms* p, Vorn::OM::AttributeId a) {
  std::vector<tag_t> out;
  for (int i = 0; i < OM_vask_array_length(p, a); ++i) out.push_back(OM_ask_tag_elem(p, a, i));
  return out;
}

OFFCRV_feature_parms* ParmsOf(FEATURE_RECORD* r) { return static_cast<OFFCRV_feature_parms*>(FREC_ask_parms(r)); }

struct Offset {
  int code = -1;
  FEATURE_RECORD* record = nullptr;
  std::vector<tag_t> curves, first, last;
  double length = 0.0;
};

// The outputs of a rectangle's offset: their count and length, each from
// its input (with the corners, every second one between an input and the
// next), each linked to the feature once.
void ExpectRectangleOutputs(const Offset& o, const std::vector<tag_t>& rect, size_t count, double length,
                            bool corners) {
  ASSERT_EQ(o.curves.size(), count);
  EXPECT_NEAR(o.length, length, 1e-3);
  ASSERT_EQ(o.first.size(), count);
  ASSERT_EQ(o.last.size(), count);
  for (size_t i = 0; i < count; ++i) {
    const size_t input = corners ? i / 2 : i;
    EXPECT_EQ(o.first[i], rect[input]) << i;
    EXPECT_EQ(o.last[i], corners && i % 2 == 1 ? rect[(input + 1) % 4] : 0) << i;
    EXPECT_EQ(es_dcurve_ask_num_links(o.curves[i]), 1) << i;
  }
}

class OffsetCurve : public fixtures::MillimetrePart {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(fixtures::MillimetrePart::SetUp());
    OFFCRV_init_method();
    PART_register_cam_module_root(true);
  }
  void TearDown() override {
    PART_register_cam_module_root(false);
    for (tag_t f : m_features)
      if (OM_object_t* o = TAG_ask_pointer_of_tag(f)) CM_delete_frec(static_cast<FEATURE_RECORD*>(o));
    UPDATE_do_delete_no_update();
    fixtures::MillimetrePart::TearDown();
  }
  tag_t Line(double x0, double y0, double x1, double y1, double z = 0.0) {
    const double ends[6] = {x0, y0, z, x1, y1, z};
    tag_t line = 0;
    EXPECT_EQ(ES_create_line_in_part(part, ends, &line), 0);
    return line;
  }
  // The 100 x 60 rectangle, counter-clockwise about +z from the origin.
  std::vector<tag_t> Rectangle(double w = 100, double h = 60) {
    return {Line(0, 0, w, 0), Line(w, 0, w, h), Line(w, h, 0, h), Line(0, h, 0, 0)};
  }
  static Vorn::CM_profile* Profile(const std::vector<tag_t>& curves, int method = 0, int* code = nullptr) {
    CMP_string_list_s list{};
    EXPECT_EQ(CMP_create_string_list(1, static_cast<int>(curves.size()), &list), 0);
    list.strings[0].num_curves = static_cast<int>(curves.size());
    for (size_t i = 0; i < curves.size(); ++i) list.strings[0].curves[i] = curves[i];
    Vorn::CM_profile* profile = nullptr;
    const int made = OFFCRV_create_profile(&list, nullptr, method, &profile);
    if (code) *code = made;
    else EXPECT_EQ(made, 0);
    CMP_free_string_list(&list);
    return profile;
  }
  // A working record of a distance offset of the curves.
  static OFFCRV_instance_s Instance(const char* distance, int trim, int side) {
    OFFCRV_instance_s in{};
    in.offset_method = 0;
    std::snprintf(in.distance_text, sizeof in.distance_text, "%s", distance);
    std::snprintf(in.draft_height_text, sizeof in.draft_height_text, "0");
    std::snprintf(in.draft_angle_text, sizeof in.draft_angle_text, "0");
    std::snprintf(in.offset_value_text, sizeof in.offset_value_text, "0");
    in.offset_tolerance = 0.01;
    in.copy_count = 1;
    in.copy_type = OFFCRV_copy_type_copy;
    in.trim_method = trim;
    in.string_tolerance = 0.01;
    in.reference_direction[2] = 1.0;
    in.plane_normal[2] = 1.0;
    in.side_direction = side;
    in.link_status = CMP_link_attach;
    in.out_quintic_type = 1;
    return in;
  }
  Offset Create(OFFCRV_instance_s in, const std::vector<tag_t>& curves) {
    return CreateFrom(in, Profile(curves, in.offset_method));
  }
  // A creation from a profile made before (deleted here).
  Offset CreateFrom(OFFCRV_instance_s in, Vorn::CM_profile* profile) {
    in.input_profile = profile;
    in.owns_inputs = 1;
    Offset o;
    o.code = Vorn::Error::firewall(__FILE__, __LINE__, [&] { return OFFCRV_create_frec(&in, &o.record); });
    if (in.input_profile) CMP_delete_profile(1, nullptr, in.input_profile);
    if (o.code == 0 && o.record) {
      m_features.push_back(o.record->GetTag());
      Read(&o);
    }
    return o;
  }
  static void Read(Offset* o) {
    OFFCRV_feature_parms* p = ParmsOf(o->record);
    o->curves = TagsOf(p, P::offset_curvesAttId);
    o->first = TagsOf(p, P::first_indexAttId);
    o->last = TagsOf(p, P::last_indexAttId);
    o->length = 0.0;
    for (tag_t c : o->curves) o->length += LengthOf(c);
  }
  void Forget(FEATURE_RECORD* record) {
    for (auto& f : m_features)
      if (record && f == record->GetTag()) f = 0;
  }

 private:
  std::vector<tag_t> m_features;
};

// The rectangle by each trim, inward (side 1: normal x tangent, the inside
// of a counter-clockwise string) and outward, with the outputs' lengths and
// where each came from.
TEST_F(OffsetCurve, RectangleByEveryTrim) {
  const double pi = std::acos(-1.0);
  struct Case {
    const char* name;
    int trim, side;
    size_t count;
    double length;
    bool corners;
  } cases[] = {
      {"outward, extended tangents", 1, -1, 4, 360.0, false},
      {"outward, fillets", 2, -1, 8, 320.0 + 10.0 * pi, true},
      {"outward, no trim", 0, -1, 4, 320.0, false},
      {"inward, extended tangents", 1, 1, 4, 280.0, false},
      {"inward, fillets", 2, 1, 4, 280.0, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const std::vector<tag_t> rect = Rectangle();
    const Offset o = Create(Instance("5", k.trim, k.side), rect);
    ASSERT_EQ(o.code, 0);
    EXPECT_STREQ(FREC_ask_type(o.record), "OFFSET_CURVE");
    ASSERT_NO_FATAL_FAILURE(ExpectRectangleOutputs(o, rect, k.count, k.length, k.corners));
    // The bottom edge's offset lies 5 below or above it.
    const std::vector<double> mid = PointOf(o.curves[0], 0.5);
    EXPECT_NEAR(mid[1], k.side > 0 ? 5.0 : -5.0, 1e-6);
    EXPECT_EQ(FMI_invoke_check(o.record, nullptr), 0);
  }
}

// The section's members with whether each runs reversed.
std::vector<std::pair<tag_t, bool>> MembersOf(Vorn::SC_section* section) {
  int n = 0;
  tag_t* curves = nullptr;
  logical* reversed = nullptr;
  EXPECT_EQ(SC_section_ask_output_curves(section, &n, &curves, &reversed), 0);
  std::vector<std::pair<tag_t, bool>> out;
  for (int i = 0; i < n; ++i) out.emplace_back(curves[i], reversed[i] != 0);
  SM_free(curves);
  SM_free(reversed);
  return out;
}

std::vector<tag_t> GrefsOf(Vorn::CM_profile* profile) {
  std::vector<tag_t> out;
  for (int i = 0; profile && i < OM_vask_array_length(profile, Vorn::CM_profile::grefAttId); ++i)
    out.push_back(OM_ask_tag_elem(profile, Vorn::CM_profile::grefAttId, i));
  return out;
}

// A section of the rectangle whose bottom runs right to left: the profile
// built from it by a curve turns the section so that the curve runs its own
// way, holds the section, and offsets into the four sides; the feature's
// profile curves have the section's objects as their sources; strings of the
// section build the same profile; the update follows a section that lost a
// side. A curve that is not a member, a tag that is no section and a section
// out of plane build nothing.
TEST_F(OffsetCurve, ProfileFromASection) {
  const tag_t bottom = Line(100, 0, 0, 0), right = Line(100, 0, 100, 60), top = Line(100, 60, 0, 60),
              left = Line(0, 60, 0, 0);
  Vorn::SC_section* section = Vorn::SC_sectionFactory::object(part, 0.01, 0.0095, 0.5);
  for (tag_t c : {bottom, right, top, left}) ASSERT_EQ(SC_section_add_input(section, c), 0);
  const double origin[3] = {0, 0, 0}, x[3] = {1, 0, 0};
  for (tag_t curve : {bottom, right}) {
    SCOPED_TRACE(curve == bottom ? "by the bottom" : "by the right side");
    const bool was_reversed = SC_section_is_reversed(section);
    bool curve_reversed = false;
    for (const auto& [c, r] : MembersOf(section))
      if (c == curve) curve_reversed = r;
    Vorn::CM_profile* profile = nullptr;
    ASSERT_EQ(OFFCRV_build_profile_from_section(nullptr, 0, curve, 1, origin, x, section->GetTag(), &profile), 0);
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(SC_section_is_reversed(section), was_reversed != curve_reversed);
    for (const auto& [c, r] : MembersOf(section))
      if (c == curve) {
        EXPECT_FALSE(r) << "the curve runs its own way";
      }
    EXPECT_EQ(GrefsOf(profile).size(), 4u);
    EXPECT_EQ(OM_vask_array_length(profile, Vorn::CM_profile::collectorsAttId), 1);
    EXPECT_EQ(OM_ask_tag_elem(profile, Vorn::CM_profile::collectorsAttId, 0), section->GetTag());
    CMP_delete_profile(1, nullptr, profile);
  }

  Vorn::CM_profile* profile = nullptr;
  ASSERT_EQ(OFFCRV_build_profile_from_section(nullptr, 0, right, 1, origin, x, section->GetTag(), &profile), 0);
  Offset o = CreateFrom(Instance("5", 1, 1), profile);
  ASSERT_EQ(o.code, 0);
  ASSERT_EQ(o.curves.size(), 4u);
  EXPECT_NEAR(o.length, 280.0, 1e-3) << "inward, extended tangents";
  int count = 0;
  tag_t* curves = nullptr;
  tag_t* sources = nullptr;
  ASSERT_EQ(OFFCRV_ask_profile_curves(o.record, &count, &curves, &sources), 0);
  ASSERT_EQ(count, 4);
  ASSERT_NE(sources, nullptr) << "a profile of sections names its sources";
  for (int i = 0; i < count; ++i) EXPECT_EQ(sources[i], curves[i]);
  SM_free(curves);
  SM_free(sources);
  const Offset plain = Create(Instance("5", 1, 1), Rectangle());
  ASSERT_EQ(plain.code, 0);
  ASSERT_EQ(OFFCRV_ask_profile_curves(plain.record, &count, &curves, &sources), 0);
  EXPECT_EQ(count, 4);
  EXPECT_EQ(sources, nullptr);
  SM_free(curves);

  // The section loses its left side: the update rebuilds the profile from
  // it and offsets the three sides left.
  FREC_set_frec_version(o.record, 0x2000);
  const tag_t three[3] = {bottom, right, top};
  ASSERT_EQ(SC_section_set_inputs(section, 3, three), 0);
  UPDATE_log_object_to_update(o.record);
  ASSERT_EQ(UPDATE_do_update(), 0);
  ASSERT_EQ(FREC_ask_error(o.record), 0);
  Read(&o);
  EXPECT_EQ(o.curves.size(), 3u);
  ASSERT_EQ(OFFCRV_ask_profile_curves(o.record, &count, &curves, &sources), 0);
  EXPECT_EQ(count, 3);
  SM_free(curves);
  SM_free(sources);

  // With the section check (version bit 0x4000), a section that no longer
  // gives one planar chain fails the update; the outputs stay.
  FREC_set_frec_version(o.record, 0x4000);
  const std::vector<tag_t> kept = o.curves;
  const double rise_ends[6] = {0, 60, 0, 0, 60, 30};
  tag_t rise = 0;
  ASSERT_EQ(ES_create_line_in_part(part, rise_ends, &rise), 0);
  const tag_t apart = Line(0, 200, 50, 200), across = Line(100, 60, 20, -10);
  struct Check {
    const char* what;
    std::vector<tag_t> inputs;
    int code;
  } checks[] = {
      {"two chains", {bottom, right, top, apart}, OFFCRV_ERR_section_chains},
      {"crossing itself", {bottom, right, across}, OFFCRV_ERR_section_crosses},
      {"out of plane", {bottom, right, top, rise}, OFFCRV_ERR_no_plane},
      {"no curves: the rebuild refuses it first", {}, CMP_ERR_no_strings},
  };
  for (const Check& c : checks) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(SC_section_set_inputs(section, static_cast<int>(c.inputs.size()), c.inputs.data()), 0);
    UPDATE_log_object_to_update(o.record);
    UPDATE_do_update();
    EXPECT_EQ(FREC_ask_error(o.record), c.code);
    Read(&o);
    EXPECT_EQ(o.curves, kept);
  }
  ASSERT_EQ(SC_section_set_inputs(section, 3, three), 0);

  // A string that is the section builds a profile holding it.
  CMP_string_list_s list{};
  ASSERT_EQ(CMP_create_string_list(1, 1, &list), 0);
  list.strings[0].num_curves = 1;
  list.strings[0].curves[0] = section->GetTag();
  Vorn::CM_profile* from_strings = nullptr;
  ASSERT_EQ(OFFCRV_create_profile(&list, nullptr, 0, &from_strings), 0);
  EXPECT_EQ(GrefsOf(from_strings).size(), 3u);
  EXPECT_EQ(OM_ask_tag_elem(from_strings, Vorn::CM_profile::collectorsAttId, 0), section->GetTag());
  CMP_delete_profile(1, nullptr, from_strings);
  CMP_free_string_list(&list);

  // Refused: nothing built, the section as it was.
  const tag_t high = Line(0, 0, 0, 60, 25);
  Vorn::SC_section* skew = Vorn::SC_sectionFactory::object(part, 0.01, 0.0095, 0.5);
  const double up_ends[6] = {50, 40, 0, 50, 40, 30};
  tag_t up = 0;
  ASSERT_EQ(ES_create_line_in_part(part, up_ends, &up), 0);
  const tag_t skew_lines[3] = {Line(0, 0, 50, 0), Line(50, 0, 50, 40), up};
  ASSERT_EQ(SC_section_set_inputs(skew, 3, skew_lines), 0);
  struct Refused {
    const char* what;
    tag_t curve, section;
  } refused[] = {
      {"a curve that is no member", high, section->GetTag()},
      {"a tag that is no section", right, right},
      {"no section", right, 0},
      {"a section out of plane", skew_lines[0], skew->GetTag()},
  };
  for (const Refused& r : refused) {
    SCOPED_TRACE(r.what);
    const bool reversed = SC_section_is_reversed(section);
    Vorn::CM_profile* none = reinterpret_cast<Vorn::CM_profile*>(1);
    EXPECT_EQ(OFFCRV_build_profile_from_section(nullptr, 0, r.curve, 1, origin, x, r.section, &none),
              OFFCRV_ERR_no_profile);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(SC_section_is_reversed(section), reversed);
  }
}

// The section check (version bit 0x4000) on a profile of two sections: the
// update reads the first one; left without curves it fails with 670991 while
// the second keeps the profile whole. With a law, every spine point of the
// law must lie within 0 to 100 % of its spine; the outputs stay on failure.
TEST_F(OffsetCurve, SectionCheckOfTheFirstSectionAndTheLawPoints) {
  const tag_t bottom = Line(0, 0, 100, 0), right = Line(100, 0, 100, 60), top = Line(100, 60, 0, 60),
              left = Line(0, 60, 0, 0);
  Vorn::SC_section* first = Vorn::SC_sectionFactory::object(part, 0.01, 0.0095, 0.5);
  Vorn::SC_section* second = Vorn::SC_sectionFactory::object(part, 0.01, 0.0095, 0.5);
  const tag_t three[3] = {bottom, right, top};
  ASSERT_EQ(SC_section_set_inputs(first, 3, three), 0);
  ASSERT_EQ(SC_section_set_inputs(second, 1, &left), 0);
  CMP_string_list_s list{};
  ASSERT_EQ(CMP_create_string_list(2, 1, &list), 0);
  list.strings[0].num_curves = list.strings[1].num_curves = 1;
  list.strings[0].curves[0] = first->GetTag();
  list.strings[1].curves[0] = second->GetTag();
  Vorn::CM_profile* profile = nullptr;
  ASSERT_EQ(OFFCRV_create_profile(&list, nullptr, 0, &profile), 0);
  CMP_free_string_list(&list);
  Offset o = CreateFrom(Instance("5", 1, 1), profile);
  ASSERT_EQ(o.code, 0);
  ASSERT_EQ(o.curves.size(), 4u);
  const std::vector<tag_t> kept = o.curves;
  FREC_set_frec_version(o.record, 0x4000);

  // A law of two points placed on the first section by their expressions.
  const int types[2] = {3, 3};
  const double t[2] = {0, 1}, v[2] = {5, 5};
  int error = 0;
  Vorn::MODL_law* law = MODL_law_mk_multi_seg_pm(2, types, t, v, nullptr, nullptr, &error);
  ASSERT_EQ(error, 0);
  ASSERT_NE(law, nullptr);
  std::vector<Vorn::ModlUtils::SmartSpinePointData*> points;
  law->SetNumSmartPoints(0);
  for (int i = 0; i < 2; ++i) {
    auto* point = static_cast<Vorn::ModlUtils::SmartSpinePointData*>(
        OM_create_object(Vorn::ModlUtils::SmartSpinePointDataClassId));
    point->SetParameterType(3);
    point->SetSpine(first->GetTag());
    law->SetNthSmartPoint(i, point);
    points.push_back(point);
  }
  Vorn::OM::SetReferencedSubObject(ParmsOf(o.record), P::lawAttId, law);
  struct Case {
    const char* what;
    const char* start;
    const char* end;
    int code;
  } cases[] = {
      {"both ends of the spine", "0", "100", 0},
      {"inside", "25", "75", 0},
      {"past the end", "0", "100.001", OFFCRV_ERR_section_law},
      {"before the start", "-0.001", "50", OFFCRV_ERR_section_law},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const char* texts[2] = {c.start, c.end};
    for (int i = 0; i < 2; ++i) {
      EXP_expression_t* e = nullptr;
      ASSERT_EQ(EXP_create_system_exp(part, texts[i], &e), 0);
      points[static_cast<size_t>(i)]->SetParameterExpression(e);
    }
    UPDATE_log_object_to_update(o.record);
    UPDATE_do_update();
    EXPECT_EQ(FREC_ask_error(o.record), c.code);
    Read(&o);
    EXPECT_EQ(o.curves.size(), 4u);
    if (c.code) {
      EXPECT_EQ(o.curves, kept);
    }
  }

  // The first section emptied: its check fails before the law's.
  ASSERT_EQ(SC_section_set_inputs(first, 0, nullptr), 0);
  UPDATE_log_object_to_update(o.record);
  UPDATE_do_update();
  EXPECT_EQ(FREC_ask_error(o.record), OFFCRV_ERR_section_empty);
  Read(&o);
  EXPECT_EQ(o.curves, kept);
}

// A profile of a section on a replace and a copy (version bit 0x800): the
// profile is taken again from the image of its section, holding it.
TEST_F(OffsetCurve, SectionProfilesFollowTheImagesOfTheirSections) {
  const tag_t bottom = Line(0, 0, 100, 0), right = Line(100, 0, 100, 60), top = Line(100, 60, 0, 60),
              left = Line(0, 60, 0, 0);
  Vorn::SC_section* section = Vorn::SC_sectionFactory::object(part, 0.01, 0.0095, 0.5);
  const tag_t four[4] = {bottom, right, top, left};
  ASSERT_EQ(SC_section_set_inputs(section, 4, four), 0);
  const double origin[3] = {100, 0, 0}, up[3] = {0, 1, 0};
  Vorn::CM_profile* profile = nullptr;
  ASSERT_EQ(OFFCRV_build_profile_from_section(nullptr, 0, right, 1, origin, up, section->GetTag(), &profile), 0);
  Offset o = CreateFrom(Instance("5", 1, 1), profile);
  ASSERT_EQ(o.code, 0);
  FREC_set_frec_version(o.record, 0x800);
  // Replaced by a section of three of the sides.
  Vorn::SC_section* three = Vorn::SC_sectionFactory::object(part, 0.01, 0.0095, 0.5);
  const tag_t sides[3] = {bottom, right, top};
  ASSERT_EQ(SC_section_set_inputs(three, 3, sides), 0);
  Vorn::OM_tag_map* map = OM_create_tag_map();
  OM_insert_into_tag_map(map, section->GetTag(), three->GetTag());
  ASSERT_EQ(FMI_invoke_replace_parents_as_class(o.record, OFFCRV_feature_parms::ThisClassId, map), 0);
  OM_delete_object(map);
  auto* held = static_cast<Vorn::CM_profile*>(ParmsOf(o.record)->input_curves);
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(OM_ask_tag_elem(held, Vorn::CM_profile::collectorsAttId, 0), three->GetTag());
  EXPECT_EQ(GrefsOf(held).size(), 3u);
  // Copied with the section's image given: the copy's profile is that
  // section's, the sides in its order.
  Vorn::SC_section* again = Vorn::SC_sectionFactory::object(part, 0.01, 0.0095, 0.5);
  ASSERT_EQ(SC_section_set_inputs(again, 4, four), 0);
  Vorn::CMCP_closure closure;
  OM_insert_into_tag_map(closure.TagMap(), three->GetTag(), again->GetTag());
  FEATURE_RECORD* copy = nullptr;
  ASSERT_EQ(CMCP_copy_feature(o.record, &closure, &copy), 0);
  ASSERT_NE(copy, nullptr);
  auto* copied = static_cast<Vorn::CM_profile*>(ParmsOf(copy)->input_curves);
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(OM_ask_tag_elem(copied, Vorn::CM_profile::collectorsAttId, 0), again->GetTag());
  EXPECT_EQ(GrefsOf(copied).size(), 4u);
  CM_delete_frec(copy);
  UPDATE_do_delete_no_update();
}

// An edit of the distance rebuilds the outputs into the same curves.
TEST_F(OffsetCurve, EditKeepsTheOutputTags) {
  const Offset o = Create(Instance("5", 2, -1), Rectangle());
  ASSERT_EQ(o.code, 0);
  OFFCRV_instance_s in{};
  ASSERT_EQ(OFFCRV_read_frec(o.record, nullptr, &in), 0);
  EXPECT_STREQ(in.distance_text, "5");
  EXPECT_STREQ(in.draft_angle_text, "0.0");
  EXPECT_EQ(in.side_direction, -1);
  EXPECT_EQ(in.trim_method, 2);
  std::snprintf(in.distance_text, sizeof in.distance_text, "10");
  ASSERT_EQ(OFFCRV_update_frec(&in, o.record), 0);
  ASSERT_EQ(UPDATE_do_update(), 0);
  Offset after = o;
  Read(&after);
  EXPECT_EQ(after.curves, o.curves);
  EXPECT_NEAR(after.length, 320.0 + 20.0 * std::acos(-1.0), 1e-3);
}

// A spline offset by each method is created, edited and deleted: no output
// keeps a loop (the law offset of the spline and a line crosses itself at
// the corner, and loop removal joins its pieces into a free kernel curve)
// and every kernel entity made is given back.
TEST_F(OffsetCurve, SplineOffsetGivesBackItsKernelEntities) {
  struct Case {
    const char* name;
    int method, trim, rough;
  } const cases[] = {
      {"distance, no trim", 0, 0, 0}, {"distance, tangents", 0, 1, 0}, {"distance, fillets", 0, 2, 0},
      {"draft", 1, 1, 0},             {"law, its loop removed", 2, 0, 0}, {"axial", 3, 0, 0},
      {"rough", 0, 2, 1},
  };
  const double origin[3] = {0, 0, 0}, z[3] = {0, 0, 1};
  const fixtures::Holdings start = fixtures::holdings();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const tag_t spline = fixtures::bezier_entity({{0, 0, 0}, {30, 20, 0}, {70, -20, 0}, {100, 0, 0}});
    OFFCRV_instance_s in = Instance("2", c.trim, 1);
    in.offset_method = c.method;
    in.rough_offset = c.rough;
    if (c.method == 1) {
      std::snprintf(in.draft_height_text, sizeof in.draft_height_text, "5");
      std::snprintf(in.draft_angle_text, sizeof in.draft_angle_text, "30");
    }
    if (c.method == 2) {
      ASSERT_EQ(MODL_law_create_pm(1, "2", "", nullptr, 0, nullptr, nullptr, 0, 0, &in.law), 0);
    }
    if (c.method == 3) {
      std::snprintf(in.offset_value_text, sizeof in.offset_value_text, "2");
      in.axis_direction = DIRR_create_doubles(part, 0, origin, z);
    }
    const Offset o = Create(in, {spline, Line(100, 0, 100, 40)});
    if (in.law) MODL_law_pm_free(in.law);
    ASSERT_EQ(o.code, 0);
    ASSERT_FALSE(o.curves.empty());
    for (tag_t out : o.curves) {
      tag_t again = 0;
      int status = 0;
      bc_remove_loops(out, &again, EQ_ask_length_squared_tolerance(), &status);
      EXPECT_LE(status, 0) << "no loop is left in an output";
      EVM_free_wb_curve(&again);
    }
    if (c.method == 0) {
      OFFCRV_instance_s edit{};
      ASSERT_EQ(OFFCRV_read_frec(o.record, nullptr, &edit), 0);
      std::snprintf(edit.distance_text, sizeof edit.distance_text, "3");
      ASSERT_EQ(OFFCRV_update_frec(&edit, o.record), 0);
      ASSERT_EQ(UPDATE_do_update(), 0);
      Offset after = o;
      Read(&after);
      EXPECT_EQ(after.curves, o.curves) << "the edit keeps the output tags";
    }
    CM_delete_frec(o.record);
    Forget(o.record);
    if (in.axis_direction) UPDATE_log_entity_to_delete(in.axis_direction);
    UPDATE_log_entity_to_delete(spline);
    UPDATE_do_delete_no_update();
    EXPECT_EQ(fixtures::holdings().kernel_entities, start.kernel_entities);
  }
}

// A draft of height 10 at 45 degrees offsets by 10 in the plane and lifts
// by 10; height 0 is not lifted.
TEST_F(OffsetCurve, DraftLift) {
  for (const char* height : {"10", "0"}) {
    SCOPED_TRACE(height);
    OFFCRV_instance_s in = Instance("0", 1, 1);
    in.offset_method = 1;
    std::snprintf(in.draft_height_text, sizeof in.draft_height_text, "%s", height);
    std::snprintf(in.draft_angle_text, sizeof in.draft_angle_text, "45");
    const Offset o = Create(in, {Line(0, 0, 100, 0), Line(100, 0, 100, 50)});
    ASSERT_EQ(o.code, 0);
    const double expected = std::strcmp(height, "0") == 0 ? 0.0 : 10.0;
    const std::vector<double> mid = PointOf(o.curves[0], 0.5);
    EXPECT_NEAR(mid[1], expected, 1e-6);
    EXPECT_NEAR(mid[2], expected, 1e-6) << "lifted by the height";
  }
}

// The axial method moves each curve along tangent x axis; the rough offset
// indexes its outputs by input.
TEST_F(OffsetCurve, AxialAndRough) {
  {
    OFFCRV_instance_s in = Instance("0", 0, 1);
    in.offset_method = 3;
    std::snprintf(in.offset_value_text, sizeof in.offset_value_text, "7");
    const double o[3] = {0, 0, 0}, z[3] = {0, 0, 1};
    in.axis_direction = DIRR_create_doubles(part, 0, o, z);
    const Offset off = Create(in, {Line(0, 0, 100, 0)});
    ASSERT_EQ(off.code, 0);
    ASSERT_EQ(off.curves.size(), 1u);
    EXPECT_NEAR(LengthOf(off.curves[0]), 100.0, 1e-6);
    EXPECT_NEAR(std::fabs(PointOf(off.curves[0], 0.5)[1]), 7.0, 1e-6);
    UPDATE_log_entity_to_delete(in.axis_direction);
  }
  {
    OFFCRV_instance_s in = Instance("5", 2, -1);
    in.rough_offset = 1;
    const std::vector<tag_t> open = {Line(0, 0, 100, 0), Line(100, 0, 100, 60), Line(100, 60, 0, 60)};
    const Offset off = Create(in, open);
    ASSERT_EQ(off.code, 0);
    ASSERT_EQ(off.curves.size(), 5u);  // three offsets and two corner arcs
    const std::vector<tag_t> first = {open[0], open[1], open[2], open[2], open[2]};
    EXPECT_EQ(off.first, first);
    EXPECT_EQ(off.last, std::vector<tag_t>(5, 0));
  }
}

// A constant law of 5 offsets a line as the distance does.
TEST_F(OffsetCurve, LawOffset) {
  OFFCRV_instance_s in = Instance("0", 0, 1);
  in.offset_method = 2;
  ASSERT_EQ(MODL_law_create_pm(1, "5", "", nullptr, 0, nullptr, nullptr, 0, 0, &in.law), 0);
  const Offset o = Create(in, {Line(0, 0, 100, 0)});
  MODL_law_pm_free(in.law);
  ASSERT_EQ(o.code, 0);
  ASSERT_EQ(o.curves.size(), 1u);
  EXPECT_NEAR(PointOf(o.curves[0], 0.5)[1], 5.0, 1e-3);
  EXPECT_NEAR(LengthOf(o.curves[0]), 100.0, 1e-3);
}

// Two lines meeting at a right angle: the tangent arc between them; parallel
// lines give no intersection and no arc.
TEST_F(OffsetCurve, TangentArcAndTwoLines) {
  const double p1[3] = {0, 0, 0}, d1[3] = {1, 0, 0}, p2[3] = {10, 10, 0}, d2[3] = {0, -1, 0};
  double x[3];
  ASSERT_EQ(OFFCRV_find_2_vec_int(p1, d1, p2, d2, x), 0);
  EXPECT_NEAR(x[0], 10.0, 1e-12);
  EXPECT_NEAR(x[1], 0.0, 1e-12);
  tag_t arc = 0;
  ASSERT_EQ(OFFCRV_create_tangent_arc(p1, d1, p2, d2, &arc), 0);
  ASSERT_NE(arc, 0u);
  EXPECT_EQ(RM_ask_entity_type(arc), RM_type_arc);
  EXPECT_NEAR(LengthOf(arc), 5.0 * std::acos(-1.0), 1e-9);
  const std::vector<double> start = PointOf(arc, 0.0), end = PointOf(arc, 1.0);
  EXPECT_NEAR(start[0], 0.0, 1e-9);
  EXPECT_NEAR(start[1], 0.0, 1e-9);
  EXPECT_NEAR(end[0], 10.0, 1e-9);
  EXPECT_NEAR(end[1], 10.0, 1e-9);
  UPDATE_log_entity_to_delete(arc);
  const double q2[3] = {0, 5, 0}, e2[3] = {-2, 0, 0};
  EXPECT_EQ(OFFCRV_find_2_vec_int(p1, d1, q2, e2, x), OFFCRV_ERR_parallel);
  tag_t none = 0;
  EXPECT_EQ(OFFCRV_create_tangent_arc(p1, d1, q2, e2, &none), OFFCRV_ERR_no_arc);
  EXPECT_EQ(none, 0u);
}

// An inch part offsets in inches.
TEST(OffsetCurveInch, RectangleInInches) {
  fixtures::TearDownCheck check;
  tag_t part = 0;
  KI_install_error_handler();
  ASSERT_EQ(PART_create("inch", PART_units_inches, &part), 0);
  ASSERT_EQ(CONTEXT_set_work_part(part), 0);
  check.watch_writes();
  OFFCRV_init_method();
  PART_register_cam_module_root(true);
  {
    auto line = [&](double x0, double y0, double x1, double y1) {
      const double ends[6] = {x0, y0, 0, x1, y1, 0};
      tag_t t = 0;
      EXPECT_EQ(ES_create_line_in_part(part, ends, &t), 0);
      return t;
    };
    const std::vector<tag_t> rect = {line(0, 0, 4, 0), line(4, 0, 4, 2), line(4, 2, 0, 2), line(0, 2, 0, 0)};
    CMP_string_list_s list{};
    ASSERT_EQ(CMP_create_string_list(1, 4, &list), 0);
    list.strings[0].num_curves = 4;
    for (int i = 0; i < 4; ++i) list.strings[0].curves[i] = rect[i];
    OFFCRV_instance_s in{};
    ASSERT_EQ(OFFCRV_create_profile(&list, nullptr, 0, &in.input_profile), 0);
    CMP_free_string_list(&list);
    std::snprintf(in.distance_text, sizeof in.distance_text, "0.5");
    in.offset_tolerance = 0.0004;
    in.copy_count = 1;
    in.copy_type = OFFCRV_copy_type_copy;
    in.trim_method = 1;
    in.string_tolerance = 0.0004;
    in.reference_direction[2] = in.plane_normal[2] = 1.0;
    in.side_direction = -1;
    in.owns_inputs = 1;
    FEATURE_RECORD* record = nullptr;
    ASSERT_EQ(OFFCRV_create_frec(&in, &record), 0);
    OFFCRV_feature_parms* p = ParmsOf(record);
    double length = 0.0;
    for (tag_t c : TagsOf(p, P::offset_curvesAttId)) length += LengthOf(c);
    EXPECT_NEAR(length, 2 * (5.0 + 3.0), 1e-6);
    CM_delete_frec(record);
  }
  PART_register_cam_module_root(false);
  UPDATE_do_update_hidden();
  UPDATE_do_delete_no_update();
  check.expect_back();
}

// The codes of the construction's failures.
TEST_F(OffsetCurve, ErrorCodes) {
  // A string out of its plane is refused unless the offset is axial.
  const std::vector<tag_t> skew = {Line(0, 0, 10, 0), Line(10, 0, 10, 10, 0)};
  const double ends[6] = {10, 10, 0, 10, 10, 10};
  tag_t up = 0;
  ASSERT_EQ(ES_create_line_in_part(part, ends, &up), 0);
  int code = 0;
  Vorn::CM_profile* none = Profile({skew[0], skew[1], up}, 0, &code);
  EXPECT_EQ(code, OFFCRV_ERR_no_plane);
  EXPECT_EQ(none, nullptr);
  Vorn::CM_profile* axial = Profile({skew[0], skew[1], up}, 3, &code);
  EXPECT_EQ(code, 0);
  CMP_delete_profile(1, nullptr, axial);
  // A zero-length string builds no profile.
  CMP_string_list_s empty{};
  ASSERT_EQ(CMP_create_string_list(1, 0, &empty), 0);
  Vorn::CM_profile* nothing = nullptr;
  EXPECT_EQ(OFFCRV_create_profile(&empty, nullptr, 0, &nothing), OFFCRV_ERR_no_profile);
  EXPECT_EQ(nothing, nullptr);
  CMP_free_string_list(&empty);
  // The feature check: outputs and indices of different lengths.
  const Offset o = Create(Instance("5", 1, -1), Rectangle());
  ASSERT_EQ(o.code, 0);
  OFFCRV_feature_parms* p = ParmsOf(o.record);
  OM_vset_array_length(p, P::last_indexAttId, 3, 0);
  EXPECT_EQ(FMI_invoke_check(o.record, nullptr), OFFCRV_ERR_check);
}

// The working record's validation: codes and the order they come in.
TEST_F(OffsetCurve, Validation) {
  struct Case {
    const char* name;
    double tolerance;
    int count, trim, copy_type;
    double trim_value, string_tol;
    bool edit;
    int code, count_after;
  } cases[] = {
      {"good", 0.01, 1, 0, 1, 0, 0.01, false, 0, 1},
      {"tolerance zero", 0.0, 1, 0, 1, 0, 0.01, false, OFFCRV_ERR_tolerance_zero, 1},
      {"tolerance negative", -0.01, 1, 0, 1, 0, 0.01, false, OFFCRV_ERR_tolerance_negative, 1},
      {"negative trim value", 0.01, 1, 1, 0, -1, 0.01, false, OFFCRV_ERR_trim_negative, 1},
      {"count zero", 0.01, 0, 0, 1, 0, 0.01, false, OFFCRV_ERR_count_zero, 0},
      {"count and tolerance negative", -0.01, -2, 0, 1, 0, 0.01, false, OFFCRV_ERR_count_negative, 2},
      {"string zero, new", 0.01, 1, 0, 1, 0, 0.0, false, 0, 1},
      {"string zero, edit", 0.01, 1, 0, 1, 0, 0.0, true, OFFCRV_ERR_string_tol_zero, 1},
      {"string negative, edit", 0.01, 1, 0, 1, 0, -0.1, true, OFFCRV_ERR_string_tol_negative, 1},
  };
  const Offset o = Create(Instance("5", 1, -1), Rectangle());
  ASSERT_EQ(o.code, 0);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    OFFCRV_instance_s in = Instance("5", k.trim, 1);
    in.offset_tolerance = k.tolerance;
    in.copy_count = k.count;
    in.copy_type = static_cast<OFFCRV_copy_type_items_t>(k.copy_type);
    in.trim_value = k.trim_value;
    in.string_tolerance = k.string_tol;
    in.record = k.edit ? o.record : nullptr;
    EXPECT_EQ(OFFCRV_validate_input(&in), k.code);
    EXPECT_EQ(in.copy_count, k.count_after);
    EXPECT_DOUBLE_EQ(in.distance_value, 5.0);
  }
  OFFCRV_instance_s law = Instance("5", 0, 1);
  law.offset_method = 2;
  EXPECT_EQ(OFFCRV_validate_input(&law), OFFCRV_ERR_no_law);
}

// An engine that raises.
struct RaisingRoot : Vorn::Cam::ModuleRoot {
  int code = 0;
  int PlanarOffset(int, const tag_t*, const double*, const double*, const double*, const double*, const double*,
                   double, int, int, int, const double*, int, int*, tag_t**) override {
    return 1;
  }
  int GeneralOffset(Vorn::OM::Object*, int, int, int, const tag_t*, tag_t, int, const double*, double, double, void*,
                    bool, bool, const tag_t*, const int*, tag_t*, tag_t*, int, const double*, int* count,
                    tag_t*) override {
    *count = 0;
    if (code) ERROR_raise(__FILE__, __LINE__, code, "engine failed");
    throw std::runtime_error("engine failed without a code");
  }
};

// Without a module root the creation raises 641139; an engine raising a
// modelling code gives that code; one raising without a code passes as a
// severe error. The part is as before each time.
TEST_F(OffsetCurve, MissingModuleAndRaisingEngine) {
  const std::vector<tag_t> rect = Rectangle();
  const std::string before = fixtures::dump_all();
  PART_register_cam_module_root(false);
  EXPECT_EQ(fixtures::raised_code([&] {
              OFFCRV_instance_s in = Instance("5", 1, 1);
              in.input_profile = Profile(rect);
              in.owns_inputs = 1;
              FEATURE_RECORD* r = nullptr;
              try {
                OFFCRV_create_frec(&in, &r);
              } catch (...) {  // the profile the record did not take is the test's
                CMP_delete_profile(1, nullptr, in.input_profile);
                throw;
              }
            }),
            OFFCRV_ERR_no_module);
  EXPECT_EQ(fixtures::dump_all(), before);
  RaisingRoot raising;
  Vorn::System::LibraryCallbackRegistrant::RegisterInterface("cam", "module_root", &raising);
  raising.code = 1395123;
  Offset o = Create(Instance("5", 1, 1), rect);
  EXPECT_EQ(o.code, 1395123);
  EXPECT_EQ(fixtures::dump_all(), before);
  raising.code = 0;
  o = Create(Instance("5", 1, 1), rect);
  EXPECT_EQ(o.code, FOUNDRY_ERR_FOREIGN);
  EXPECT_EQ(fixtures::dump_all(), before);
  Vorn::System::LibraryCallbackRegistrant::UnregisterInterface("cam", "module_root");
}

// Every kernel call of a creation failing in turn: each failure comes back
// as a code and the part and kernel are as they were.
TEST_F(OffsetCurve, EveryKernelCallFailing) {
  const std::vector<tag_t> rect = Rectangle();
  std::vector<FEATURE_RECORD*> made;
  const int failed = fixtures::fail_each_kernel_call([&] {
    Offset o = Create(Instance("5", 2, -1), rect);
    if (o.code == 0) made.push_back(o.record);
    return o.code;
  });
  EXPECT_GT(failed, 0);
}

}  // namespace

namespace {

// A rule instance of "wb_curve_offset" with the values given.
struct RuleInstance {
  Vorn::IM::Instance* instance = Vorn::IM::Instance::Create("wb_curve_offset");
  Vorn::KLINK_offset_curve_feat* link = nullptr;
  RuleInstance(const std::vector<tag_t>& string, const char* method, const char* type, const char* trim,
               double distance) {
    instance->SetRuleValue("Offset_Side", Vorn::IM::NameInstanceValue::Create("Reverse"));
    instance->SetRuleValue("Offset_Method", Vorn::IM::NameInstanceValue::Create(method));
    instance->SetRuleValue("Offset_Type", Vorn::IM::NameInstanceValue::Create(type));
    instance->SetRuleValue("Trim_Option", Vorn::IM::NameInstanceValue::Create(trim));
    instance->SetRuleValue("Offset_Distance", Vorn::IM::NumberInstanceValue::Create(distance));
    instance->SetRuleValue("Draft_Angle", Vorn::IM::NumberInstanceValue::Create(0.0));
    auto* tolerances = Vorn::IM::ListInstanceValue::Create();
    tolerances->Append(Vorn::IM::NumberInstanceValue::Create(0.01));
    instance->SetRuleValue("Tolerances", tolerances);
    instance->SetRuleValue("String_To_Offset", fixtures::rule_objects(string));
    link = Vorn::KLINK_offset_curve_featFactory::klink_offset_curve_feat(instance, nullptr);
  }
  ~RuleInstance() {
    OM_delete_object(link);
    OM_delete_object(instance);
  }
};

}  // namespace

// A rule instance makes the feature; the combinations the class refuses
// fail on their attribute, and a straight string needs a plane.
TEST_F(OffsetCurve, CreatedFromARuleInstance) {
  const std::vector<tag_t> rect = Rectangle();
  {
    RuleInstance rule(rect, "Distance_Method", "General_Offset", "Extended_Tangents", 5.0);
    FEATURE_RECORD* record = OFFCRV_feature_parms_create_offcrv_feat_for_klink(rule.link);
    ASSERT_NE(record, nullptr);
    Offset o;
    o.record = record;
    Read(&o);
    EXPECT_EQ(o.curves.size(), 4u);
    EXPECT_NEAR(o.length, 360.0, 1e-6);
    CM_delete_frec(record);
    UPDATE_do_delete_no_update();
  }
  const unsigned type = DFK_get_token("Offset_Type"), trim = DFK_get_token("Trim_Option"),
                 plane = DFK_get_token("Offset_Plane_Orientation");
  struct Case {
    const char* name;
    std::vector<tag_t> string;
    const char *method, *type, *trim;
    int code;
    unsigned token;
  } cases[] = {
      {"axial and rough", rect, "Axial_Method", "Rough_Offset", "Fillet", 1395176, type},
      {"rough without trim", rect, "Distance_Method", "Rough_Offset", "None", 1395176, trim},
      {"a straight string without plane", {rect[0]}, "Distance_Method", "General_Offset", "None", KLINK_ERR_value_count,
       plane},
  };
  const std::string before = fixtures::dump_all();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    RuleInstance rule(k.string, k.method, k.type, k.trim, 5.0);
    const fixtures::RaisedRuleError e =
        fixtures::rule_error_raised_by([&] { OFFCRV_feature_parms_create_offcrv_feat_for_klink(rule.link); });
    EXPECT_EQ(e.code, k.code);
    EXPECT_EQ(e.token, k.token);
  }
  EXPECT_EQ(fixtures::dump_all(), before);
}

// The feature check's messages, table-driven over corrupt index arrays.
TEST_F(OffsetCurve, CheckOfTheIndexArrays) {
  const Offset o = Create(Instance("5", 2, -1), Rectangle());
  ASSERT_EQ(o.code, 0);
  OFFCRV_feature_parms* p = ParmsOf(o.record);
  const std::vector<tag_t> first = o.first, last = o.last;
  auto store = [&](Vorn::OM::AttributeId a, const std::vector<tag_t>& v) {
    OM_vset_array_length(p, a, static_cast<int>(v.size()), 0);
    for (size_t i = 0; i < v.size(); ++i) OM_set_tag_elem(p, a, static_cast<int>(i), v[i]);
  };
  struct Case {
    const char* name;
    std::vector<tag_t> first, last;
    int code;
  } cases[] = {
      {"as made", first, last, 0},
      {"a fifth zero", first, {0, last[1], 0, last[3], 0, 0, 0, last[7]}, OFFCRV_ERR_check},
      {"three corner entries in a row", first, {0, last[1], last[3], last[5], 0, 0, 0, 0}, OFFCRV_ERR_check},
      {"an input missing from the first indices",
       {first[0], first[1], first[2], first[3], first[4], first[5], first[0], first[0]},
       last,
       OFFCRV_ERR_check},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    store(P::first_indexAttId, k.first);
    store(P::last_indexAttId, k.last);
    EXPECT_EQ(FMI_invoke_check(o.record, nullptr), k.code);
  }
  store(P::first_indexAttId, first);
  store(P::last_indexAttId, last);
}

// The parameter removal of the derived curves keeps the offsets as plain
// curves; a non-uniform transform of a law offset does so too and answers -1.
TEST_F(OffsetCurve, RemovedParametersKeepTheCurves) {
  Offset o = Create(Instance("5", 1, -1), Rectangle());
  ASSERT_EQ(o.code, 0);
  FEATURE_RECORD* record = o.record;
  ASSERT_EQ(ECP_remove_parms(1, &record), 0);
  Forget(record);
  for (tag_t c : o.curves) {
    EXPECT_TRUE(RM_is_entity(c));
    EXPECT_EQ(es_dcurve_ask_num_links(c), 0);
    UPDATE_log_entity_to_delete(c);
  }
  OFFCRV_instance_s in = Instance("0", 0, 1);
  in.offset_method = 2;
  ASSERT_EQ(MODL_law_create_pm(1, "5", "", nullptr, 0, nullptr, nullptr, 0, 0, &in.law), 0);
  Offset law = Create(in, {Line(0, 0, 100, 0)});
  MODL_law_pm_free(in.law);
  ASSERT_EQ(law.code, 0);
  double stretch[16] = {2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  EXPECT_EQ(FMI_invoke_transform_geometry(false, law.record, stretch), -1);
  Forget(law.record);
  for (tag_t c : law.curves) UPDATE_log_entity_to_delete(c);
}

// A generator of a cylinder of radius 10 offset along the side by an arc
// length of 5: the generator half a radian round, one way for each side.
TEST_F(OffsetCurve, InASurface) {
  const fixtures::KernelBody cylinder = fixtures::make_cylinder(10, 30);
  tag_t line = Line(10, 0, 10, 0);
  const double ends[6] = {10, 0, 5, 10, 0, 25};
  ASSERT_EQ(ES_edit_line(line, ends), 0);
  tag_t side_face = static_cast<tag_t>(cylinder.face("side"));
  double angles[2] = {0, 0};
  for (int k = 0; k < 2; ++k) {
    int side = k == 0 ? 1 : -1;
    SCOPED_TRACE(side);
    double distance = 5.0, tolerance = 0.001;
    tag_t result = 0;
    int status = -1;
    OFFCRV_in_surface(&line, &side_face, &side, &distance, &tolerance, &result, &status);
    ASSERT_EQ(status, 0);
    ASSERT_NE(result, 0u);
    for (double share : {0.0, 0.5, 1.0}) {
      const std::vector<double> p = PointOf(result, share);
      EXPECT_NEAR(std::hypot(p[0], p[1]), 10.0, 1e-3);
      EXPECT_NEAR(p[2], 5.0 + 20.0 * share, 1e-3);
      angles[k] = std::atan2(p[1], p[0]);
      EXPECT_NEAR(std::fabs(angles[k]), 0.5, 1e-3);
    }
    EVM_free_wb_curve(&result);
  }
  EXPECT_LT(angles[0] * angles[1], 0.0) << "the two sides";
}

// The queries of a feature: expressions by method, children, labeling
// entities, the plane normal of a straight string and a part conversion of
// version 34 whose outputs are no quintic splines.
TEST_F(OffsetCurve, QueriesOfAFeature) {
  const std::vector<tag_t> rect = Rectangle();
  const Offset o = Create(Instance("5", 2, -1), rect);
  ASSERT_EQ(o.code, 0);
  Vorn::EXP_expression** exps = nullptr;
  char** names = nullptr;
  int n = 0;
  ASSERT_EQ(FMI_invoke_ask_exps_as_class(o.record, OFFCRV_feature_parms::ThisClassId, &exps, &names, &n), 0);
  ASSERT_EQ(n, 1);
  EXPECT_STREQ(names[0], "Distance");
  SM_free(names[0]);
  SM_free(names);
  SM_free(exps);
  Vorn::OM::Set* children = nullptr;
  ASSERT_EQ(FMI_invoke_ask_rm_children(o.record, &children), 0);
  EXPECT_EQ(OM_sizeof_set(children), 8);
  OM_delete_object(children);
  int count = 0, direction = 0;
  tag_t* curves = nullptr;
  ASSERT_EQ(OFFCRV_ask_offset_curves(o.record, &count, &curves, &direction), 0);
  EXPECT_EQ(std::vector<tag_t>(curves, curves + count), o.curves);
  SM_free(curves);
  double normal[3];
  EXPECT_EQ(OFFCRV_ask_linear_plane_normal(o.record, normal), 1) << "a rectangle fixes its plane";
  EXPECT_TRUE(OFFCRV_frec_is_a_offset_curve(o.record));
  EXPECT_EQ(OFFCRV_ask_quintic_type(o.record), 1);
  OFFCRV_feature_parms* p = ParmsOf(o.record);
  OM_set_int(p, P::out_quintic_typeAttId, 3);
  EXPECT_EQ(FMI_invoke_part_convert(o.record, 34), 0);
  EXPECT_EQ(p->out_quintic_type, 3) << "arcs and lines are no quintic splines";
  // A straight string keeps the plane the record was given.
  OFFCRV_instance_s in = Instance("5", 0, 1);
  const Offset line = Create(in, {Line(0, 0, 100, 0)});
  ASSERT_EQ(line.code, 0);
  ASSERT_EQ(OFFCRV_ask_linear_plane_normal(line.record, normal), 0);
  EXPECT_NEAR(normal[2], 1.0, 1e-12);
}

// Replacing the first curve of an open string by one that runs the other
// way: the string is ordered again from its new first curve, which now
// starts at the corner, so it runs reversed from the second curve.
TEST_F(OffsetCurve, ReplacedFirstCurve) {
  const tag_t a = Line(0, 0, 100, 0), b = Line(100, 0, 100, 50);
  const Offset o = Create(Instance("5", 1, 1), {a, b});
  ASSERT_EQ(o.code, 0);
  const tag_t back = Line(100, 0, 0, 0);
  Vorn::OM_tag_map* map = OM_create_tag_map();
  OM_insert_into_tag_map(map, a, back);
  ASSERT_EQ(FMI_invoke_replace_parents_as_class(o.record, OFFCRV_feature_parms::ThisClassId, map), 0);
  OM_delete_object(map);
  auto* profile = static_cast<Vorn::CM_profile*>(ParmsOf(o.record)->input_curves);
  ASSERT_NE(profile, nullptr);
  ASSERT_EQ(OM_vask_array_length(profile, Vorn::CM_profile::grefAttId), 2);
  EXPECT_EQ(OM_ask_tag_elem(profile, Vorn::CM_profile::grefAttId, 0), b);
  EXPECT_EQ(OM_ask_tag_elem(profile, Vorn::CM_profile::grefAttId, 1), back);
  EXPECT_TRUE(profile->flags & CMP_PROFILE_reversed);
  UPDATE_log_entity_to_delete(a);
}

namespace {

// The legacy curve list's tags.
std::vector<tag_t> LegacyCurves() { return {acom.curves.tags, acom.curves.tags + acom.curves.count}; }

void LoadLegacy(const std::vector<tag_t>& curves) {
  d7390();
  for (tag_t c : curves) d7391(c);
}

// A feature of the current construction turned into one of the legacy
// construction (its version mask without bit value 2).
void MakeLegacy(FEATURE_RECORD* record) {
  OFFCRV_feature_parms* p = ParmsOf(record);
  OM_set_int(p, P::version_maskAttId, p->version_mask & ~2);
}

}  // namespace

// The legacy construction of the rectangle by each trim: output counts,
// lengths and sources (the closing corner names the last input and the
// first), the engine's record, the tags kept on a rebuild, and the legacy
// curve list and work lists as they were. Its plane normal is the string's
// negated one, so side 1 goes outwards here.
TEST_F(OffsetCurve, LegacyConstructionByEveryTrim) {
  const double pi = std::acos(-1.0);
  struct Case {
    const char* name;
    int trim, side;
    size_t count;
    double length, extension;
    int trim_mode;
    bool corners, draft;
  } cases[] = {
      {"outward, extended tangents", 1, 1, 4, 360.0, 1e8, 1, false, false},
      {"outward, fillets", 2, 1, 8, 320.0 + 10.0 * pi, 0.0, 1, true, false},
      {"outward, no trim", 0, 1, 4, 320.0, 0.0, 2, false, false},
      {"inward, extended tangents", 1, -1, 4, 280.0, 1e8, 1, false, false},
      {"inward, draft of height 5 at 45 degrees", 1, -1, 4, 280.0, 1e8, 1, false, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const std::vector<tag_t> rect = Rectangle();
    OFFCRV_instance_s in = Instance(k.draft ? "0" : "5", k.trim, k.side);
    if (k.draft) {
      in.offset_method = 1;
      std::snprintf(in.draft_height_text, sizeof in.draft_height_text, "5");
      std::snprintf(in.draft_angle_text, sizeof in.draft_angle_text, "45");
    }
    const Offset o = Create(in, rect);
    ASSERT_EQ(o.code, 0);
    MakeLegacy(o.record);
    const std::vector<tag_t> kept = {rect[2], rect[0]};
    LoadLegacy(kept);
    ASSERT_EQ(OFFCRV_apply_parms(o.record, ParmsOf(o.record), true, true), 0);
    EXPECT_EQ(LegacyCurves(), kept);
    EXPECT_EQ(wf140("OFFCVI") + wf140("OFFCVT"), 0);
    EXPECT_EQ(offcrv.extension, k.extension);
    EXPECT_EQ(offcrv.trim_mode, k.trim_mode);
    EXPECT_EQ(offcrv.trim_method, k.trim);
    EXPECT_EQ(offcrv.method, k.draft ? 2 : 1);
    EXPECT_EQ(offcrv.distance, k.draft ? 0.0 : 5.0);
    EXPECT_EQ(offcrv.draft_angle, k.draft ? 45.0 : 0.0);
    EXPECT_EQ(offcrv.normal[2], -1.0);
    Offset after = o;
    Read(&after);
    ASSERT_NO_FATAL_FAILURE(ExpectRectangleOutputs(after, rect, k.count, k.length, k.corners));
    // The bottom edge's offset lies 5 below (outward) or above it.
    EXPECT_NEAR(PointOf(after.curves[0], 0.5)[1], k.side > 0 ? -5.0 : 5.0, 1e-6);
    EXPECT_EQ(OM_ask_int(ParmsOf(o.record), P::offset_curve_directionAttId), 1);
    // A rebuild finds every output by its input pair and keeps its tag.
    const std::vector<tag_t> first_tags = after.curves;
    ASSERT_EQ(OFFCRV_apply_v13(o.record), 0);
    Read(&after);
    EXPECT_EQ(after.curves, first_tags);
    EXPECT_NEAR(after.length, k.length, 1e-3);
  }
  LoadLegacy({});
}

// The legacy construction's refusals: a straight line without a plane
// direction, an engine without its callbacks, and every kernel call failing
// in turn; each leaves the outputs, the legacy list and the work lists as
// they were, as does a suppressed feature, which is not rebuilt.
TEST_F(OffsetCurve, LegacyConstructionFailures) {
  const std::vector<tag_t> rect = Rectangle();
  const Offset o = Create(Instance("5", 2, -1), rect);
  ASSERT_EQ(o.code, 0);
  MakeLegacy(o.record);
  const std::vector<tag_t> kept = {rect[1]};
  auto unchanged = [&] {
    Offset now = o;
    Read(&now);
    EXPECT_EQ(now.curves, o.curves);
    EXPECT_EQ(LegacyCurves(), kept);
    EXPECT_EQ(wf140("OFFCVI") + wf140("OFFCVT"), 0);
  };
  LoadLegacy(kept);
  Vorn::System::LibraryCallbackRegistrant::UnregisterInterface("libbrenfold", "offcrv_ftn_save_tags");
  EXPECT_EQ(OFFCRV_apply_v13(o.record), OFFCRV_ERR_join);
  unchanged();
  // Suppressed, the feature is not rebuilt at all.
  SUP_set_suppress_frec(o.record, 1);
  EXPECT_EQ(OFFCRV_apply_v13(o.record), 0);
  unchanged();
  SUP_set_suppress_frec(o.record, 0);
  OFFCRV_v13_register_callbacks();
  const int failed = fixtures::fail_each_kernel_call([&] {
    const int code = Vorn::Error::firewall(__FILE__, __LINE__, [&] { return OFFCRV_apply_v13(o.record); });
    if (code) unchanged();
    return code;
  });
  EXPECT_GT(failed, 0);

  // One straight line spans no plane: without offset_direction it is refused.
  const Offset line = Create(Instance("5", 1, 1), {Line(0, 0, 50, 0)});
  ASSERT_EQ(line.code, 0);
  MakeLegacy(line.record);
  OFFCRV_feature_parms* p = ParmsOf(line.record);
  const tag_t direction = p->offset_direction;
  OM_set_tag(p, P::offset_directionAttId, 0);
  EXPECT_EQ(OFFCRV_apply_v13(line.record), OFFCRV_ERR_linear);
  EXPECT_EQ(LegacyCurves(), kept);
  // With it the line is offset in that plane.
  OM_set_tag(p, P::offset_directionAttId, direction);
  ASSERT_NE(direction, 0u);
  EXPECT_EQ(OFFCRV_apply_v13(line.record), 0);
  Offset after = line;
  Read(&after);
  ASSERT_EQ(after.curves.size(), 1u);
  EXPECT_NEAR(after.length, 50.0, 1e-6);
  EXPECT_NEAR(std::fabs(PointOf(after.curves[0], 0.5)[1]), 5.0, 1e-6);
  LoadLegacy({});
}

// The engine's callbacks write into the work lists only while a run holds
// both: the legacy list saved with its count first, a tag replaced once.
TEST(OffsetCurveCallbacks, SaveAndReplaceTags) {
  LoadLegacy({11, 12, 11});
  offcrv_ftn_save_tags("OFFCVT");  // no run: nothing
  EXPECT_EQ(wf140("OFFCVT"), 0);
  const int inputs = wf103("OFFCVI", 1, 1), outputs = wf103("OFFCVT", 1, 1);
  ASSERT_GT(inputs, 0);
  ASSERT_GT(outputs, 0);
  offcrv_ftn_save_tags("OFFCVT");
  offcrv_ftn_replace_tags("OFFCVT", 11, 40);
  offcrv_ftn_replace_tags("OFFCVT", 99, 41);  // absent: unchanged
  int values[4] = {0, 0, 0, 0};
  wf243(outputs);
  ASSERT_EQ(wf212(outputs, 4, values), 0);
  EXPECT_EQ(std::vector<int>(values, values + 4), (std::vector<int>{3, 40, 12, 11}));
  int length = 0;
  ASSERT_EQ(WF_ask_length(outputs, &length), 0);
  EXPECT_EQ(length, 4);
  wf131(inputs);
  wf131(outputs);
  LoadLegacy({});
}
