// Skin features from programs: the argument checks of the through-curves
// and curve-mesh entry points (nothing changes), what a creation stores,
// alignment points, the swept entry point's parameters and texts, failed
// in-place edits, and every kernel call of a creation failing in turn.

#include <gtest/gtest.h>

#include <string>
#include "ledger/undo.h"
#include <vector>

#include "document/exp.h"
#include "featurebase/bref.h"
#include "featurebase/feature_record.h"
#include "featurebase/profile.h"
#include "fixtures/kernel_faults.h"
#include "foundry/om.h"
#include "numerics/scale.h"
#include "skin_fixture.h"
#include "surfaces/freeform/skin_oz.h"
#include "vorn/SKIN_PARMS.h"

namespace skin_tests {
namespace {

// A strings record of the strings, with a template string behind them
// when one is given.
class StringsRecord {
 public:
  // The list is allocated with room for the template, every string is filled through that full
  // count, and only then is the count lowered to the sections alone. Three rings and a template
  // give four filled strings, num_strings 3 and the template at strings[3], one past the visible
  // end. Without a template the two counts are equal.
  StringsRecord(const std::vector<StringSpec>& strings, const StringSpec* templ = nullptr) {
    const int n = static_cast<int>(strings.size());
    CMP_create_string_list(n + (templ ? 1 : 0), 4, &m_list);
    for (int i = 0; i < n + (templ ? 1 : 0); ++i) {
      const StringSpec& s = i < n ? strings[static_cast<size_t>(i)] : *templ;
      CMP_STRING_s& out = m_list.strings[i];
      out.num_curves = static_cast<int>(s.curves.size());
      out.flags = s.flags;
      for (size_t k = 0; k < s.curves.size(); ++k) {
        out.curves[k] = s.curves[k];
        out.directions[k] = 1;
      }
    }
    // Must be read before the count is lowered, since the destructor needs the full number.
    m_all = m_list.num_strings;
    m_list.num_strings = n;
  }
  ~StringsRecord() {
    // Puts the allocated count back first, so that the free call covers the hidden template too;
    // this also overrides any change a test made to num_strings through get().
    m_list.num_strings = m_all;
    CMP_free_string_list(&m_list);
  }
  // The record owns the list's memory, so a copy would free the same strings a second time.
  StringsRecord(const StringsRecord&) = delete;
  StringsRecord& operator=(const StringsRecord&) = delete;
  CMP_string_list_s* get() { return &m_list; }

 private:
  CMP_string_list_s m_list{};
  int m_all = 0;
};

int Param(Vorn::FEATURE_RECORD* record, int i) {
  return OM_ask_int_elem(FREC_ask_parms(record), Vorn::SKIN_PARMS::paramsAttId, i);
}

// Formats the expression's current value, so callers compare numbers in one layout and not the
// text as it was typed. The slot at i must hold an expression; an empty slot has no value to ask
// for.
std::string ExpText(Vorn::FEATURE_RECORD* record, const Vorn::OM::AttributeId& a, int i) {
  auto* e = static_cast<EXP_expression_t*>(OM_ask_pointer_elem(FREC_ask_parms(record), a, i));
  return EXP_format_value(EXP_ask_value_of_exp(e));
}

// Options of a through-curves call, ready to vary one at a time.
struct ThruCall {
  // With these defaults a call on two or three rings succeeds, so when a case changes a field and
  // is refused, the refusal comes from that change.
  int patch = 1, alignment = 1, n_points = 0, degree = 3, status = 0, creation = 0, body_type = 0;
  // Alignment 3 uses the first three numbers as a direction, here (0, 0, 1). Alignment 4 uses all
  // six as two points, here (0, 0, 1) and (0, 0, 0), which have to differ.
  double data[6] = {0, 0, 1, 0, 0, 0};
  int types[2] = {0, 0};
  unsigned** point_curves = nullptr;
  int** point_ends = nullptr;
};

class ProgramEntryPoints : public SkinPart {
 protected:
  // Runs the through-curves entry point with fixed tolerances and no constraint faces, and hands
  // its code back unchanged. The caller passes the address of a record pointer, which is read
  // after a successful creation.
  int Thru(CMP_string_list_s* sections, const ThruCall& c, Vorn::FEATURE_RECORD** record, unsigned* body,
           CMP_string_list_s* spine = nullptr, int create = 1) {
    double tol[3] = {0.01, 0.5, 0.01};
    int counts[2] = {0, 0};
    unsigned* faces[2] = {nullptr, nullptr};
    // The call works on a copy, so anything it writes into data or types stays out of the caller's
    // options. The arrays behind point_curves and point_ends are still the caller's own.
    ThruCall call = c;
    const int code = SKIN_cre_oz_thru_curves1(create, record, sections, spine, call.patch, call.alignment, call.data,
                                              call.n_points, call.point_curves, call.point_ends, call.degree,
                                              call.status, call.creation, call.body_type, 0, tol, counts, faces,
                                              call.types, 0, body);
    // Notes the tag of a new feature only. An edit passes create 0 and adds nothing, so a feature
    // is not listed twice.
    if (create && code == 0 && *record) features.push_back((*record)->GetTag());
    return code;
  }
};

// Each row departs from a good call and expects one code, with the body cleared, no record and an
// unchanged dump. Some codes are shared by several checks, so the row's other values matter: they
// have to pass the checks that come earlier.
TEST_F(ProgramEntryPoints, ThroughCurvesArgumentChecksChangeNothing) {
  const std::vector<StringSpec> two = Rings(2, 0), three = Rings(3, 0);
  // The same ring repeated is enough here, as only the number of strings counts: 150 is the last
  // number accepted and 151 the first refused.
  std::vector<StringSpec> many(150, two[0]);
  StringsRecord one_record({two[0]}), two_record(two), three_record(three), many_record(many);
  std::vector<StringSpec> too_many(151, two[0]);
  StringsRecord too_many_record(too_many);
  struct Case {
    const char* what;
    CMP_string_list_s* sections;
    ThruCall call;
    int code;
  };
  // Starts from the defaults and applies one change, so a row shows only what sets it apart.
  const auto with = [](auto change) {
    ThruCall c;
    change(c);
    return c;
  };
  // The 150 sections carry alignment 0 on purpose: the answer is 671410, the alignment's code, and
  // not 670252, which shows that the count passed without building such a feature. The row with
  // one point twice turns data into (0, 0, 1) and (0, 0, 1). In the status 2 row, degree 3 with
  // three sections would by itself give 670252, as the last row shows, so 670071 means that the
  // status is checked first.
  const Case cases[] = {
      {"one section", one_record.get(), ThruCall{}, 670252},
      {"151 sections", too_many_record.get(), ThruCall{}, 670252},
      {"150 sections pass the count", many_record.get(), with([](ThruCall& c) { c.alignment = 0; }), 671410},
      {"alignment 10", two_record.get(), with([](ThruCall& c) { c.alignment = 10; }), 671410},
      {"alignment 3, zero direction", two_record.get(),
       with([](ThruCall& c) { c.alignment = 3, c.data[2] = 0; }), 670333},
      {"alignment 4, one point twice", two_record.get(), with([](ThruCall& c) { c.alignment = 4; c.data[3] = 0,
                                                                             c.data[4] = 0, c.data[5] = 1; }),
       670368},
      {"alignment 5 without spine", two_record.get(), with([](ThruCall& c) { c.alignment = 5; }), 670307},
      {"alignment 6 without points", two_record.get(), with([](ThruCall& c) { c.alignment = 6; }), 671410},
      {"patch 5", two_record.get(), with([](ThruCall& c) { c.patch = 5; }), 670069},
      {"patch 4 with a constraint", two_record.get(), with([](ThruCall& c) { c.patch = 4, c.types[1] = 1; }),
       670069},
      {"patch 2, status 2", three_record.get(), with([](ThruCall& c) { c.patch = 2, c.status = 2; }), 670071},
      {"patch 2 closed of two sections", two_record.get(), with([](ThruCall& c) { c.patch = 2, c.status = 1; }),
       670071},
      {"patch 2, degree 0", two_record.get(), with([](ThruCall& c) { c.patch = 2, c.degree = 0; }), 670113},
      {"creation method 3", two_record.get(), with([](ThruCall& c) { c.creation = 3; }), 670072},
      {"patch 2, degree 3, three sections", three_record.get(), with([](ThruCall& c) { c.patch = 2; }), 670252},
  };
  // Taken once the rings exist, so the dumps differ only by what the entry point itself does.
  const std::string before = fixtures::dump_all();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Vorn::FEATURE_RECORD* record = nullptr;
    // Starts at a value other than 0, so the check below proves that a refused call clears it.
    unsigned body = 7;
    EXPECT_EQ(Thru(c.sections, c.call, &record, &body), c.code);
    EXPECT_EQ(body, 0u);
    EXPECT_EQ(record, nullptr);
    EXPECT_EQ(fixtures::dump_all(), before);
  }
}

// Element 1 holds the patch type, raised by ten when a creation method is given: patch 2 with
// method 1 is stored as 12. Element 3 holds the degree for patch 2 and 4, but 0 for patch 1, even
// though that row passes degree 3.
TEST_F(ProgramEntryPoints, ThroughCurvesCreationStoresItsParameters) {
  struct Case {
    const char* what;
    int patch, degree, status, creation;
    int params1, params3;
  } cases[] = {
      {"patch 1", 1, 3, 0, 0, 1, 0},
      {"patch 2, degree 2", 2, 2, 0, 0, 2, 2},
      {"patch 2, creation method 1", 2, 2, 0, 1, 12, 2},
      {"patch 4", 4, 3, 0, 0, 4, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Vorn::UndoMark<UNDO_WB_invisible> mark("Create");
    StringsRecord sections(Rings(3, 0));
    ThruCall call;
    call.patch = c.patch, call.degree = c.degree, call.status = c.status, call.creation = c.creation;
    Vorn::FEATURE_RECORD* record = nullptr;
    unsigned body = 0;
    ASSERT_EQ(Thru(sections.get(), call, &record, &body), 0);
    ASSERT_NE(record, nullptr);
    EXPECT_STREQ(FREC_ask_type(record), "THRU_CURVE");
    EXPECT_NE(body, 0u);
    EXPECT_EQ(Param(record, 0), 1);
    EXPECT_EQ(Param(record, 1), c.params1);
    EXPECT_EQ(Param(record, 3), c.params3);
  }
  // A template string behind the sections.
  std::vector<StringSpec> rings = Rings(3, 0);
  const StringSpec templ = Ring(70);
  // The call sees num_strings 3 while the template ring sits at strings[3], which is where
  // creation method 2 expects it in this form.
  StringsRecord sections(rings, &templ);
  ThruCall call;
  call.creation = 2;
  Vorn::FEATURE_RECORD* record = nullptr;
  unsigned body = 0;
  ASSERT_EQ(Thru(sections.get(), call, &record, &body), 0);
  // Patch 1 plus ten for the creation method; method 2 raises the value just as method 1 does.
  EXPECT_EQ(Param(record, 1), 11);
}

TEST_F(ProgramEntryPoints, AlignmentPointsByCurveOrPosition) {
  const std::vector<StringSpec> rings = Rings(2, 0);
  StringsRecord sections(rings);
  // Each section has its own array of curve tags and its own array of ends, both n_points long.
  // The first section names its ring's curve for both points, at end 0 and end 1; the second gives
  // a curve for its first point and tag 0 for the other.
  unsigned first[2] = {static_cast<unsigned>(rings[0].curves[0]), static_cast<unsigned>(rings[0].curves[0])};
  unsigned second[2] = {static_cast<unsigned>(rings[1].curves[0]), 0};
  unsigned* curves[2] = {first, second};
  int end_a[2] = {0, 1}, end_b[2] = {0, 1};
  int* ends[2] = {end_a, end_b};
  const std::string before = fixtures::dump_all();
  struct Case {
    int alignment;
    // Both alignments get past the check that answers 671410 when no points are given, and fail
    // later with 670989. By then work may have begun, so the dump has to match the one from
    // before.
    int code;
  } cases[] = {{6, 670989}, {9, 670989}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.alignment);
    ThruCall call;
    call.alignment = c.alignment;
    call.n_points = 2;
    call.point_curves = curves;
    call.point_ends = ends;
    Vorn::FEATURE_RECORD* record = nullptr;
    unsigned body = 0;
    EXPECT_EQ(Thru(sections.get(), call, &record, &body), c.code);
    EXPECT_EQ(fixtures::dump_all(), before) << "rolled back to the mark";
  }
}

// Both parts call with create 0 on an existing record: first a good feature with a bad constraint,
// then a record that has no sweep to edit. In either case the failure has to reach the caller.
TEST_F(ProgramEntryPoints, FailedInPlaceEditsAreNoSuccess) {
  StringsRecord sections(Rings(2, 0));
  Vorn::FEATURE_RECORD* record = nullptr;
  unsigned body = 0;
  ASSERT_EQ(Thru(sections.get(), ThruCall{}, &record, &body), 0);
  // A constraint entity that is no face fails the edit: its code comes back
  // and the feature is as it was.
  double tol[3] = {0.01, 0.5, 0.01};
  const double a[3] = {0, 0, 0}, b[3] = {10, 0, 0};
  // The line is a real object with a real tag, so the edit is refused for the kind of entity and
  // not for a dead tag.
  unsigned not_a_face[1] = {static_cast<unsigned>(Line(a, b))};
  // Taken after the line is made; an earlier dump would differ by the line alone.
  const std::string with_line = fixtures::dump_all();
  // One constraint entity of type 1 at the first end and none at the second.
  int counts[2] = {1, 0}, types[2] = {1, 0};
  unsigned* faces[2] = {not_a_face, nullptr};
  EXPECT_EQ(SKIN_cre_oz_thru_curves1(0, &record, sections.get(), nullptr, 1, 1, nullptr, 0, nullptr, nullptr, 3, 0, 0,
                                     0, 0, tol, counts, faces, types, 0, &body),
            670077);
  EXPECT_EQ(fixtures::dump_all(), with_line);
  // The swept entry point answers class 4 with the edit's code.
  Vorn::FEATURE_RECORD* bare = nullptr;
  // Nothing but the record is made: it gets no sections, guides or skin parameters, so the edit
  // below cannot succeed.
  ASSERT_EQ(FREC_create_frec(part, &bare), 0);
  features.push_back(bare->GetTag());
  const double c[3] = {0, 0, 40};
  StringsRecord guide({StringSpec{{Line(a, c)}, CMP_STRING_open}}), ring({Ring(0)});
  skin_method_list orientation{}, scaling{};
  orientation.method = 4;
  scaling.method = 1;
  int alignment = 1, blend = 0, body_type = 0, detail = 0;
  EXPECT_EQ(SKIN_cre_oz_sweep(0, bare, guide.get(), ring.get(), nullptr, &orientation, &scaling, &alignment, &blend,
                              &body_type, 0, tol, 90, &body, &detail),
            4);
  // The return value gives only the class; detail started at 0, so a different value shows that
  // the edit's own code was passed on.
  EXPECT_NE(detail, 0);
}

// Both rows pass scaling value -2. With scaling 1 it is stored as 2, without its sign; with
// scaling 7 it is not used and the text is 1. Blend 2 is stored as 1 in both rows, as there is
// only one section ring.
TEST_F(ProgramEntryPoints, SweptParametersAndTexts) {
  const double b[3] = {60, 30, 0}, b_top[3] = {60, 30, 60};
  const double d[3] = {40, 30, 0}, d_top[3] = {40, 30, 60};
  StringsRecord ring({Ring(0)});
  struct Case {
    const char* what;
    std::vector<StringSpec> guides;
    int scaling, blend;
    int params2, params4;
    const char* orientation_texts[3];
    const char* scaling_texts[3];
  } cases[] = {
      {"two guides, scaling 7", {StringSpec{{Line(b, b_top)}, CMP_STRING_open}, StringSpec{{Line(d, d_top)}, CMP_STRING_open}},
       7, 2, 0, 1, {"1", "0", "0"}, {"1", "1", "1"}},
      {"one guide, blend 2 of one section", {StringSpec{{Line(b, b_top)}, CMP_STRING_open}}, 1, 2, 0, 1,
       {"0", "0", "0"}, {"2", "1", "1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Vorn::UndoMark<UNDO_WB_invisible> mark("Create");
    StringsRecord guides(c.guides);
    skin_method_list orientation{}, scaling{};
    orientation.method = 4;
    scaling.method = c.scaling;
    scaling.values[0] = -2.0;
    int alignment = 1, blend = c.blend, body_type = 0, detail = -1;
    double tol[3] = {0.01, 0.5, 0.01};
    unsigned body = 0;
    ASSERT_EQ(SKIN_cre_oz_sweep(1, nullptr, guides.get(), ring.get(), nullptr, &orientation, &scaling, &alignment,
                                &blend, &body_type, 0, tol, 90, &body, &detail),
              0)
        << detail;
    ASSERT_NE(body, 0u);
    // The sweep hands out only a body, so its feature is found through the body's reference,
    // taking the latest record.
    Vorn::FEATURE_RECORD* record = BREF_ask_latest_frec_of_bref(BREF_ask_bref_of_eidbody(static_cast<tag_t>(body)), nullptr);
    ASSERT_NE(record, nullptr);
    features.push_back(record->GetTag());
    EXPECT_EQ(Param(record, 2), c.params2);
    EXPECT_EQ(Param(record, 4), c.params4);
    for (int i = 0; i < 3; ++i) {
      // One array holds both sets: slots 0 to 2 are the orientation texts and 3 to 5 the scaling
      // texts. The expected text goes through the same formatter, so the test does not depend on
      // how numbers are laid out.
      EXPECT_EQ(ExpText(record, Vorn::SKIN_PARMS::expsAttId, i), EXP_format_value(std::stod(c.orientation_texts[i])));
      EXPECT_EQ(ExpText(record, Vorn::SKIN_PARMS::expsAttId, 3 + i), EXP_format_value(std::stod(c.scaling_texts[i])));
    }
  }
}

// The four lines are the sides of one 100 by 60 rectangle at z = 40 and meet at its corners. The
// mesh is therefore good in itself, and each row is refused for the one argument it changes.
TEST_F(ProgramEntryPoints, CurveMeshArgumentChecks) {
  const double p0[3] = {0, 0, 40}, p1[3] = {100, 0, 40}, q0[3] = {0, 60, 40}, q1[3] = {100, 60, 40};
  const StringSpec s1{{Line(p0, p1)}, CMP_STRING_open}, s2{{Line(q0, q1)}, CMP_STRING_open};
  const StringSpec c1{{Line(p0, q0)}, CMP_STRING_open}, c2{{Line(p1, q1)}, CMP_STRING_open};
  StringsRecord one({s1}), primaries({s1, s2}), crosses({c1, c2});
  StringsRecord too_many(std::vector<StringSpec>(151, c1)), two_spines({c1, c2});
  struct Case {
    const char* what;
    CMP_string_list_s *primary, *cross, *spine;
    int end_points, emphasis, spline_points, creation;
    int code;
  } cases[] = {
      {"one primary", one.get(), crosses.get(), nullptr, 0, 1, 0, 0, 670345},
      {"151 crosses", primaries.get(), too_many.get(), nullptr, 0, 1, 0, 0, 670356},
      {"two spines", primaries.get(), crosses.get(), two_spines.get(), 0, 1, 0, 0, 670307},
      {"emphasis 0", primaries.get(), crosses.get(), nullptr, 0, 0, 0, 0, 670340},
      {"spline points 2", primaries.get(), crosses.get(), nullptr, 0, 1, 2, 0, 670359},
      {"end points 4", primaries.get(), crosses.get(), nullptr, 4, 1, 0, 0, 670337},
      {"creation method 5", primaries.get(), crosses.get(), nullptr, 0, 1, 0, 5, 670365},
  };
  const std::string before = fixtures::dump_all();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    double tol[3] = {0.01, 0.5, 0.01};
    // The mesh takes four constraint slots where through curves takes two; zero counts go with
    // null face lists.
    int counts[4] = {0, 0, 0, 0}, types[4] = {0, 0, 0, 0};
    unsigned* faces[4] = {nullptr, nullptr, nullptr, nullptr};
    Vorn::FEATURE_RECORD* record = nullptr;
    unsigned body = 0;
    EXPECT_EQ(SKIN_cre_oz_curve_mesh1(1, &record, c.primary, c.cross, c.spine, c.end_points, c.emphasis,
                                      c.spline_points, c.creation, 0, 0, tol, counts, faces, types, &body),
              c.code);
    EXPECT_EQ(fixtures::dump_all(), before);
  }
}

TEST_F(ProgramEntryPoints, EveryKernelCallOfACreationFailingInTurn) {
  StringsRecord sections(Rings(2, 0));
  // The record, body and constraint arrays are local to the lambda, so no run starts from what a
  // failed one left in them. Only the sections are shared.
  const int failed = FailEachCall([&] {
    Vorn::FEATURE_RECORD* record = nullptr;
    unsigned body = 0;
    double tol[3] = {0.01, 0.5, 0.01};
    int counts[2] = {0, 0}, types[2] = {0, 0};
    unsigned* faces[2] = {nullptr, nullptr};
    return SKIN_cre_oz_thru_curves1(1, &record, sections.get(), nullptr, 1, 1, nullptr, 0, nullptr, nullptr, 3, 0, 0,
                                    0, 0, tol, counts, faces, types, 0, &body);
  });
  // Without this check the test would also pass if no call had been made to fail.
  EXPECT_GT(failed, 0);
}

}  // namespace
}  // namespace skin_tests


namespace skin_tests {
namespace {

// The rule-language forms take references and a template as the last
// string: references become entities, the count comes back whole.
TEST_F(ProgramEntryPoints, LinkFormsTakeReferencesAndTemplates) {
  // References become their entities in place.
  const double along[3] = {100, 60, 40};
  const StringSpec edge = Edge("top back", along);
  // The conversion writes into the record itself: curves[0] holds the reference's tag before the
  // call and the entity's tag after it, while the spec named edge keeps the old tag for
  // comparison.
  StringsRecord referenced({edge});
  skin_oz_string_refs_to_eids(referenced.get());
  const tag_t entity = referenced.get()->strings[0].curves[0];
  OM_object_t* o = TAG_ask_pointer_of_tag(entity);
  ASSERT_NE(o, nullptr);
  EXPECT_NE(entity, edge.curves[0]);
  EXPECT_FALSE(OM_is_subclass(OM_ask_object_class(o), Vorn::EDGE_REFERENCE::ThisClassId));
  // The last string is the template; the record's count comes back whole.
  const StringSpec templ = Ring(70);
  StringsRecord sections(Rings(3, 0), &templ);
  // This form counts the template as a string, unlike SKIN_cre_oz_thru_curves1: three rings and
  // the template make 4.
  sections.get()->num_strings = 4;
  ThruCall call;
  Vorn::FEATURE_RECORD* record = nullptr;
  unsigned body = 0;
  double tol[3] = {0.01, 0.5, 0.01};
  int counts[2] = {0, 0};
  unsigned* faces[2] = {nullptr, nullptr};
  ASSERT_EQ(SKIN_create_klink_thru_curves(1, &record, sections.get(), nullptr, 1, 1, call.data, 0, nullptr, nullptr, 3,
                                          0, 2, 0, 0, tol, counts, faces, call.types, 0, &body),
            0);
  features.push_back(record->GetTag());
  EXPECT_EQ(sections.get()->num_strings, 4);
  // Stored as in the other form: patch 1 with creation method 2 gives 11.
  EXPECT_EQ(Param(record, 1), 11);
  // Hides the template again; the destructor still frees four strings, since it uses its own
  // count.
  sections.get()->num_strings = 3;
  // The swept form answers codes: no guide, an orientation by curve without
  // its string.
  const double a[3] = {60, 30, 0}, b[3] = {60, 30, 60};
  StringsRecord none({}), guide({StringSpec{{Line(a, b)}, CMP_STRING_open}}), ring({Ring(0)});
  struct Case {
    const char* what;
    CMP_string_list_s* guides;
    int orientation;
    int code;
  } cases[] = {{"no guide", none.get(), 4, 670155}, {"orientation by curve, no string", guide.get(), 3, 670220}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    skin_method_list orientation{}, scaling{};
    orientation.method = c.orientation;
    scaling.method = 6;
    int error = -1;
    // Scaling is passed before orientation here, the reverse of the SKIN_cre_oz_sweep calls above.
    // Both have the same type, so the compiler would not notice a swap.
    EXPECT_EQ(SKIN_create_klink_sweep(1, nullptr, c.guides, ring.get(), nullptr, &scaling, &orientation, 1, 0, tol, 0,
                                      0, &error),
              nullptr);
    // The null result says only that the sweep failed; the reason comes through error, which
    // starts at -1 so that an untouched value shows.
    EXPECT_EQ(error, c.code);
  }
}

}  // namespace
}  // namespace skin_tests
