// The skin features in the rule language: codes and names both ways,
// string, method, tolerance and alignment-point lists, the attributes of
// the swept, through-curves and curve-mesh classes from stored parameters
// and from a pending edit, and the classes' links.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "docshape/klink_skin_links.h"
#include "featurebase/feature_record.h"
#include "featurebase/references.h"
#include "fixtures/rule_value_fixtures.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/introspect.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "kelp/klink.h"
#include "kelp/klink_feature_links.h"
#include "skin_fixture.h"
#include "surfaces/freeform/skin_rules.h"
#include "vorn/FF_CURVE_MESH_PARMS.h"
#include "vorn/FF_SWEPT_PARMS.h"
#include "vorn/FF_THRU_CURVE_PARMS.h"

namespace skin_tests {
namespace {

using Vorn::CM_profile;
using Vorn::FEATURE_RECORD;
using Vorn::SKIN_PARMS;
using Vorn::IM::InstanceValue;
using C = Vorn::SKIN_CONSTR_feature_parms;

// Name, Number, Object, Vector, Point and List each create a new value that somebody must delete:
// a test hands it to Held, or passes it to Asked or Attribute.
InstanceValue* Name(const char* text) { return Vorn::IM::NameInstanceValue::Create(text); }
InstanceValue* Number(double v) { return Vorn::IM::NumberInstanceValue::Create(v); }
InstanceValue* Object(tag_t t) { return Vorn::IM::ObjectInstanceValue::Create(1, &t); }
InstanceValue* Vector(double x, double y, double z) {
  const double v[3] = {x, y, z};
  return Vorn::IM::VectorInstanceValue::Create(v);
}
InstanceValue* Point(double x, double y, double z) {
  const double v[3] = {x, y, z};
  return Vorn::IM::PointInstanceValue::Create(v);
}
// The items go in by position, which the readers' messages count from 0. Tests register only the
// outer list with Held, not its items.
InstanceValue* List(std::initializer_list<InstanceValue*> items) {
  auto* list = Vorn::IM::ListInstanceValue::Create();
  for (InstanceValue* i : items) list->Append(i);
  return list;
}
unsigned Token(const char* text) { return DFK_get_token(text); }

// A value as text: names bare, numbers, objects as @tag, points and
// vectors in parentheses, lists in brackets.
std::string Render(InstanceValue* v) {
  // The casts are tried one after the other, and whatever matches none of the scalar, point,
  // vector or object kinds is treated as a list.
  if (!v) return "null";
  if (auto* n = dynamic_cast<Vorn::IM::NameInstanceValue*>(v)) return n->Text();
  if (auto* n = dynamic_cast<Vorn::IM::NumberInstanceValue*>(v)) {
    char text[32];
    // %g drops trailing zeros, so 10.0 becomes "10" and 2.5 stays "2.5"; expected texts have to be
    // written in that form.
    std::snprintf(text, sizeof text, "%g", n->Value());
    return text;
  }
  if (auto* i = dynamic_cast<Vorn::IM::IntegerInstanceValue*>(v)) return std::to_string(i->Value());
  if (auto* b = dynamic_cast<Vorn::IM::BooleanInstanceValue*>(v)) return b->Value() ? "true" : "false";
  // Points and vectors share this form, so the text alone does not tell one from the other. The
  // result is a std::string because the buffer ends with the call.
  const auto triple = [](const double* d) {
    char text[96];
    std::snprintf(text, sizeof text, "(%g, %g, %g)", d[0], d[1], d[2]);
    return std::string(text);
  };
  if (auto* p = dynamic_cast<Vorn::IM::PointInstanceValue*>(v)) return triple(p->Value());
  if (auto* p = dynamic_cast<Vorn::IM::VectorInstanceValue*>(v)) return triple(p->Value());
  if (auto* o = dynamic_cast<Vorn::IM::ObjectInstanceValue*>(v)) {
    std::string s;
    // Several tags in one value are separated by a space, as in "@5 @9", while separate list items
    // are separated by a comma and a space.
    for (tag_t t : o->Tags()) s += (s.empty() ? "@" : " @") + std::to_string(t);
    return s;
  }
  auto* list = dynamic_cast<Vorn::IM::ListInstanceValue*>(v);
  std::string s = "[";
  // Items are rendered recursively, so a list of strings nests its brackets. The test on list
  // makes a value of an unlisted kind come out as "[]" instead of being dereferenced as null.
  for (int i = 0; list && i < list->Count(); ++i) s += (i ? ", " : "") + Render(list->Item(i));
  s += "]";
  return s;
}
// Builds the text Render gives for an object value with one tag, for use in expected strings.
std::string At(tag_t t) { return "@" + std::to_string(t); }

// The message and code of an internal or rule error a call raised.
struct Raised {
  // -1 means that nothing was raised. It cannot be 0, because 0 is the code the tests expect from
  // an internal error.
  int code = -1;
  std::string text;
};
// Runs the call and turns a raised Vorn exception into plain data, so that tests can compare code
// and text. Exceptions of another type pass through and fail the test.
Raised RaisedBy(const std::function<void()>& call) {
  Raised r;
  try {
    call();
  } catch (Vorn::Error::Exception& e) {  // the error under test
    // Code and text are copied out before endHandling closes the handling of this exception.
    r.code = e.askCode();
    r.text = e.what();
    e.endHandling();
  }
  return r;
}

// What an ask function writes into a fresh value of the kind.
std::string Asked(const std::function<int(InstanceValue*)>& ask, InstanceValue* value) {
  // The function takes over the value: it is rendered first and deleted afterwards, so the caller
  // must pass a fresh one and not use it again. Calls expected to raise go through RaisedBy with a
  // Held value instead.
  EXPECT_EQ(ask(value), 0);
  const std::string text = Render(value);
  OM_delete_object(value);
  return text;
}
// The name starts empty, so an ask function that writes nothing gives an empty text and not a
// plausible answer.
std::string AskedName(const std::function<int(InstanceValue*)>& ask) { return Asked(ask, Name("")); }
std::string AskedList(const std::function<int(InstanceValue*)>& ask) {
  return Asked(ask, Vorn::IM::ListInstanceValue::Create());
}

// Adds to the part fixture a list of values that live until the end of the test, which suits
// values shared by several calls or passed to calls that raise.
class SkinRules : public SkinPart {
 protected:
  void TearDown() override {
    // The values are deleted before the base class tears down its own state, and the list is
    // cleared so that none is deleted twice.
    for (InstanceValue* v : values) OM_delete_object(v);
    values.clear();
    SkinPart::TearDown();
  }
  // A value deleted at tear-down.
  InstanceValue* Held(InstanceValue* v) {
    // Returns its argument, so a value can be created, registered and passed on within one
    // expression. A value given to Held must not be deleted by the test as well.
    values.push_back(v);
    return v;
  }
  tag_t LineAt(double x0, double y0, double z0, double x1, double y1, double z1) {
    const double a[3] = {x0, y0, z0}, b[3] = {x1, y1, z1};
    return Line(a, b);
  }
  // The attribute of a parameter object as text, through its class.
  std::string Attribute(Vorn::FEATURE_PARMS* p, const char* name, InstanceValue* value) {
    // The holder owns the value while the attribute is read and rendered, also when the reading
    // raises, so callers create the value in the call and never delete it.
    const Vorn::ObjectHolder<InstanceValue> held(value);
    // The attribute is looked up by token through the class's virtual call, and 0 means it was
    // answered; the name is printed with a failure because many attributes are read through this
    // one line.
    EXPECT_EQ(p->ask_kbe_attribute_value(Token(name), value), 0) << name;
    return Render(value);
  }
  std::string NameAttribute(Vorn::FEATURE_PARMS* p, const char* name) { return Attribute(p, name, Name("")); }
  std::string ListAttribute(Vorn::FEATURE_PARMS* p, const char* name) {
    return Attribute(p, name, Vorn::IM::ListInstanceValue::Create());
  }
  std::vector<InstanceValue*> values;
};

// --- conversions --------------------------------------------------------------------

using AskFn = int (*)(int, InstanceValue*);
using GetFn = void (*)(Vorn::OM::Object*, unsigned, InstanceValue*, int*);

TEST_F(SkinRules, CodesAndNamesBothWays) {
  // One row describes one conversion pair, so a new code needs only an entry here. Codes in both
  // must survive the round trip, and those in unnamed must raise.
  struct Row {
    const char* what;
    AskFn ask;
    GetFn get;
    std::vector<std::pair<int, const char*>> both;  // asked and read back
    std::vector<int> unnamed;                        // internal error when asked
    std::string unnamed_text;                        // message of the first
  } rows[] = {
      {"alignment", SKIN_PARMS__ask_alignment, SKIN_PARMS__get_alignment,
       {{1, "Parameter"}, {2, "Arc_Length"}, {3, "Distance"}, {4, "Angles"}, {5, "Spine_Curve"}, {6, "End_Points"},
        {7, "Spline_Points"}},
       {0, 8},
       "Unknown alignment type '0' returned by SKIN_ask_alignment_method"},
      {"interpolation", SKIN_PARMS__ask_interpolation, SKIN_PARMS__get_interpolation,
       {{0, "None"}, {1, "Linear"}, {2, "Cubic"}, {3, "Middle"}},
       {4},
       "Unknown interpolation type '4' returned by SKIN_ask_interpolation_method"},
      {"patch", SKIN_PARMS__ask_patch, SKIN_PARMS__get_patch, {{1, "Single"}, {2, "Multiple"}}, {0, 4},
       "Unrecognized patch (0) found in feature parms"},
      {"status", SKIN_PARMS__ask_status, SKIN_PARMS__get_status, {{0, "Open"}, {1, "Closed"}}, {2},
       "Unrecognized Status (2) found in feature parms."},
      {"emphasis", SKIN_PARMS__ask_emphasis, SKIN_PARMS__get_emphasis,
       {{1, "Primary_Curves"}, {2, "Cross_Curves"}, {3, "Both"}},
       {0, 4},
       "Unrecognized Emphasis Method found in feature parms"},
  };
  for (const Row& row : rows) {
    for (auto [code, name] : row.both) {
      EXPECT_EQ(AskedName([&](InstanceValue* v) { return row.ask(code, v); }), name) << row.what << " " << code;
      // -2 is neither a code in the table nor the -1 used for "no name", so it shows when the
      // reader stores nothing.
      int read = -2;
      row.get(nullptr, Token("Attr"), Held(Name(name)), &read);
      EXPECT_EQ(read, code) << row.what << " " << name;
    }
    for (size_t i = 0; i < row.unnamed.size(); ++i) {
      InstanceValue* v = Held(Name(""));
      const Raised r = RaisedBy([&] { row.ask(row.unnamed[i], v); });
      EXPECT_EQ(r.code, 0) << row.what << " " << row.unnamed[i] << " is an internal error";
      // The message often contains the offending code, as in "type '0'", so the expected text fits
      // only the first entry; the others are checked by error code alone.
      if (i == 0) {
        EXPECT_NE(r.text.find(row.unnamed_text), std::string::npos) << r.text;
      }
    }
    // A name not in the list is raised against the attribute; a value that
    // is no name reads as -1 without a message.
    int read = 0;
    // Here the bad name came from a rule, so the error has the rule code and an exact text. A bad
    // stored code, as in the loop above, is an internal error with code 0.
    const Raised r = RaisedBy([&] { row.get(nullptr, Token("Attr"), Held(Name("Sideways")), &read); });
    EXPECT_EQ(r.code, KLINK_ERR_rule) << row.what;
    EXPECT_EQ(r.text, "Unrecognized name 'Sideways'") << row.what;
    // The reader must overwrite this 0 with -1. The first -1 below says that nothing was raised,
    // the second is the stored result.
    read = 0;
    EXPECT_EQ(RaisedBy([&] { row.get(nullptr, 0, Held(Number(1)), &read); }).code, -1) << row.what;
    EXPECT_EQ(read, -1) << row.what;
  }
  // Patch 3 reads as "Multiple" too; emphasis 0 has no name, but "None" reads back as 0.
  EXPECT_EQ(AskedName([](InstanceValue* v) { return SKIN_PARMS__ask_patch(3, v); }), "Multiple");
  // Set to -2 so that the 0 expected for "None" has to come from the reader.
  int code = -2;
  SKIN_PARMS__get_emphasis(nullptr, 0, Held(Name("None")), &code);
  EXPECT_EQ(code, 0);

  // End points, body types, constraint directions.
  const std::pair<std::pair<bool, bool>, const char*> ends[] = {{{true, true}, "Both"},
                                                                {{true, false}, "First_Primary_String"},
                                                                {{false, true}, "Last_Primary_String"},
                                                                {{false, false}, "None"}};
  for (auto [flags, name] : ends) {
    EXPECT_EQ(AskedName([&](InstanceValue* v) { return SKIN_PARMS__ask_end_point_method(flags.first, flags.second, v); }),
              name);
    SKIN_PARMS__get_end_point_method(nullptr, 0, Held(Name(name)), &code);
    // The code is a sum of two flags, 1 for the first string and 2 for the last: "Both" reads as
    // 3, "Last_Primary_String" as 2 and "None" as 0.
    EXPECT_EQ(code, (flags.first ? 1 : 0) + (flags.second ? 2 : 0)) << name;
  }
  // This reader returns its code instead of storing it through a pointer: 1 for a solid, 0 for a
  // sheet and -1 for a value that is no name.
  EXPECT_EQ(SKIN_PARMS__get_body_type(nullptr, 0, Held(Name("Solid"))), 1);
  EXPECT_EQ(SKIN_PARMS__get_body_type(nullptr, 0, Held(Name("Sheet"))), 0);
  EXPECT_EQ(SKIN_PARMS__get_body_type(nullptr, 0, Held(Number(1))), -1);
  SKIN_PARMS__get_constraint_direction(nullptr, 0, Held(Name("Normal_to_String")), &code);
  EXPECT_EQ(code, 2);

  // Flows and constraint methods: both ways, an unsupported name is internal.
  EXPECT_EQ(SKIN_PARMS__convert_token_to_flow(SKIN_PARMS__convert_flow_to_token(-1)), -1);
  EXPECT_EQ(SKIN_PARMS__convert_token_to_flow(SKIN_PARMS__convert_flow_to_token(1)), 1);
  EXPECT_EQ(SKIN_PARMS__convert_flow_to_token(1), Token("Forward"));
  Raised r = RaisedBy([] { SKIN_PARMS__convert_flow_to_token(0); });
  EXPECT_EQ(r.code, 0);
  EXPECT_NE(r.text.find("Unrecognized flow (0) passed to SKIN_PARMS__convert_flow_to_token."), std::string::npos);
  r = RaisedBy([] { SKIN_PARMS__convert_token_to_flow(Token("Sideways")); });
  EXPECT_NE(r.text.find("Expecting 'Forward' or 'Reverse', but receive unsupported 'Sideways'"), std::string::npos);
  EXPECT_EQ(SKIN_PARMS__convert_token_to_constraint_method(Token("Curvature")), 2);
  r = RaisedBy([] { SKIN_PARMS__convert_token_to_constraint_method(Token("Forward")); });
  EXPECT_NE(r.text.find("Expecting 'Tangency' or 'Curvature', but receive unsupported 'Forward'"), std::string::npos);

  // Degrees and spline points.
  EXPECT_EQ(Asked([](InstanceValue* v) { return SKIN_PARMS__ask_degree(3, v); }, Vorn::IM::IntegerInstanceValue::Create(0)),
            "3");
  // The call raises before anything could delete its value, so the value is registered with Held
  // and not passed to Asked.
  EXPECT_NE(RaisedBy([&] { SKIN_PARMS__ask_degree(-1, Held(Vorn::IM::IntegerInstanceValue::Create(0))); })
                .text.find("Invalid degree (-1) found in feature parms"),
            std::string::npos);
  EXPECT_EQ(Asked([](InstanceValue* v) { return SKIN_PARMS__ask_spline_points(1, v); },
                  Vorn::IM::BooleanInstanceValue::Create(false)),
            "true");
}

// A creation method depends on the template flags, the kind, the stored word and the version
// together. With kind 3, word 12 is named by the primary flag alone here; with kind 2, word 10
// gives the primary-and-cross, cross or system name depending on both flags.
TEST_F(SkinRules, CreationMethods) {
  struct Row {
    bool primary, cross;
    int kind, word, version;
    const char* name;
  } rows[] = {
      {true, true, 3, 2, 90, "None"},           {false, false, 3, 12, 90, "System_Template"},
      {true, false, 3, 12, 90, "User_Template"}, {true, true, 2, 10, 90, "Primary_Cross_Template"},
      {true, false, 2, 13, 90, "Primary_Template"}, {false, true, 2, 10, 90, "Cross_Template"},
      {false, false, 2, 10, 90, "System_Template"},
  };
  for (const Row& row : rows)
    EXPECT_EQ(AskedName([&](InstanceValue* v) {
                return SKIN_PARMS__ask_creation_method(row.primary, row.cross, row.kind, row.word, row.version, v);
              }),
              row.name)
        << row.kind << " " << row.word;
  // Word 12 has a name for kind 3 at version 90. It loses it at version 2, and kind 5 has none
  // even at version 90, so both pairs must raise.
  for (auto [kind, version] : {std::pair{3, 2}, std::pair{5, 90}}) {
    const Raised r = RaisedBy([&] { SKIN_PARMS__ask_creation_method(false, false, kind, 12, version, Held(Name(""))); });
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.text.find("Unrecognized Creation Method (12) with specified method"), std::string::npos) << r.text;
  }
  // Names of the other kind, unknown names and other kinds leave -1 silently.
  struct Get {
    // The expected code belongs to a name within one kind: "User_Template" is 2 for kind 3 but -1
    // for kind 2, where it is not offered.
    int kind;
    const char* name;
    int code;
  } gets[] = {{3, "User_Template", 2},  {3, "Primary_Template", -1}, {2, "Primary_Cross_Template", 4},
              {2, "User_Template", -1}, {2, "None", 0},              {3, "Sideways", -1},
              {4, "System_Template", -1}};
  for (const Get& g : gets) {
    int code = -2;
    // The outer -1 says that no error was raised. The code itself is checked on the next line,
    // where -2 would mean that it was never stored.
    EXPECT_EQ(RaisedBy([&] { SKIN_PARMS__get_creation_method(nullptr, 0, g.kind, Held(Name(g.name)), &code); }).code, -1);
    EXPECT_EQ(code, g.code) << g.kind << " " << g.name;
  }
}

TEST_F(SkinRules, StringValuesAndTheirErrors) {
  const tag_t a = LineAt(0, 0, 0, 10, 0, 0), b = LineAt(10, 0, 0, 10, 10, 0);
  int n = 0;
  tag_t* raw = nullptr;
  unsigned flow = 0;
  // A string is written as a direction name followed by its curves. The reader returns the curves
  // in list order and the direction as a token, not as a signed flow.
  SKIN_PARMS__get_curves_and_token_from_list(nullptr, 0, Held(List({Name("Reverse"), Object(a), Object(b)})), &n, &raw,
                                             &flow);
  // From here the holder owns the returned array; later calls write to it through out(), which
  // replaces the raw pointer.
  Vorn::PoolArray<tag_t> tags(raw);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(tags[0], a);
  EXPECT_EQ(tags[1], b);
  EXPECT_EQ(flow, Token("Reverse"));
  // An empty list gives no curves and keeps the flow token.
  SKIN_PARMS__get_curves_and_token_from_list(nullptr, 0, Held(List({})), &n, tags.out(), &flow);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(tags.get(), nullptr);
  EXPECT_EQ(flow, Token("Reverse"));

  // The item numbers in the messages start at 0: in the first case the second name is the third
  // item, reported as '2'. In the second case the missing leading name is noticed at item '0'.
  struct Bad {
    InstanceValue* value;
    std::string text;
  } bad[] = {
      {List({Name("Forward"), Object(a), Name("Reverse")}), "Unexpected name 'Reverse' in list item '2'"},
      {List({Object(a), Name("Forward")}), "Unexpected Instance or hostpointer in list item '0'"},
      {List({Name("Forward"), Number(2)}), "Unexpected type 'Vorn::IM::NumberInstanceValue' found in list member '1'"},
      {Number(1), "Input is not in the form of a list"},
  };
  for (const Bad& c : bad) {
    // The lists were all created with the table, so each is registered before its call, which is
    // expected to raise.
    Held(c.value);
    const Raised r = RaisedBy([&] {
      // The output holder is local to the call, so an array allocated before the error is released
      // as the exception leaves.
      Vorn::PoolArray<tag_t> t;
      SKIN_PARMS__get_curves_and_token_from_list(nullptr, Token("Section"), c.value, &n, t.out(), &flow);
    });
    EXPECT_EQ(r.code, KLINK_ERR_rule);
    EXPECT_EQ(r.text, c.text);
  }
  // An object value whose model object is gone is an internal error.
  const Raised gone = RaisedBy([&] {
    Vorn::PoolArray<tag_t> t;
    SKIN_PARMS__get_curves_and_token_from_list(nullptr, 0, Held(List({Name("Forward"), Object(0xfffff0)})), &n, t.out(),
                                               &flow);
  });
  EXPECT_EQ(gone.code, 0);
  EXPECT_NE(gone.text.find("Instance has no WB object."), std::string::npos);

  // A list of strings: counts and flows per string, the curves one after another.
  int strings = 0;
  // The curves of the strings lie in one flat array, and a string starts at the sum of the counts
  // before it. With counts 1, 0 and 2 the third string starts at index 1, giving a, then b and a.
  Vorn::PoolArray<int> counts;
  Vorn::PoolArray<unsigned> flows;
  SKIN_PARMS__extract_curves_and_tokens(nullptr, 0,
                                        Held(List({List({Name("Forward"), Object(a)}), List({}),
                                                   List({Name("Reverse"), Object(b), Object(a)})})),
                                        &strings, counts.out(), tags.out(), flows.out());
  ASSERT_EQ(strings, 3);
  EXPECT_EQ((std::vector<int>{counts[0], counts[1], counts[2]}), (std::vector<int>{1, 0, 2}));
  // An empty string has no direction name and gets the token value -1 here. That differs from
  // reading a single empty string above, where the caller's old token stays.
  EXPECT_EQ((std::vector<unsigned>{flows[0], flows[1], flows[2]}),
            (std::vector<unsigned>{Token("Forward"), static_cast<unsigned>(-1), Token("Reverse")}));
  EXPECT_EQ((std::vector<tag_t>{tags[0], tags[1], tags[2]}), (std::vector<tag_t>{a, b, a}));
}

TEST_F(SkinRules, OrientationAndScalingLists) {
  const tag_t line = LineAt(0, 0, 0, 10, 0, 0);
  // Covers the readable forms with their method codes and the error texts. An entry with an error
  // leaves method at 0, which keeps it out of the method-specific checks further down.
  struct Case {
    InstanceValue* value;
    int method;
    std::string error;  // "" for none
  } orientations[] = {
      {List({Name("Orientation_Vector"), Vector(0, 0, 1)}), 2, ""},
      {List({Name("Orientation_Fixed")}), 4, ""},
      {List({Name("Orientation_Curve"), List({Name("Reverse"), Object(line)})}), 3, ""},
      {List({Name("Orientation_Face"), Object(line)}), 1, ""},
      {List({Name("Orientation_Face")}), 0, "'Orientation_Face' need a Face"},
      {List({Name("Orientation_Vector")}), 0, "'Orientation_Vector' need a vector"},
      {List({Name("Orientation_Vector"), Number(1)}), 0, "Expect a vector for 'Orientation_Vector'"},
      {List({Name("Orientation_Curve")}), 0, "'Orientation_Curve' needs value"},
      {List({}), 0, "Unexpected empty list."},
      {List({Number(1)}), 0, "Unexpected empty list."},
      {List({Name("Orientation_Sideways")}), 0, "Unrecognized name 'Orientation_Sideways'."},
  };
  for (const Case& c : orientations) {
    Held(c.value);
    // The list is zeroed first, so that the release at the end of the loop also works on one the
    // reader gave up on.
    skin_method_list m{};
    const Raised r = RaisedBy([&] { SKIN_PARMS__get_orientation(nullptr, Token("Orientation"), c.value, &m); });
    if (c.error.empty()) {
      // The code -1 means that nothing was raised. The face case passes a line's tag and still
      // expects method 1, so the reader takes the object without checking that it is a face.
      EXPECT_EQ(r.code, -1) << Render(c.value) << ": " << r.text;
      EXPECT_EQ(m.method, c.method) << Render(c.value);
    } else {
      EXPECT_EQ(r.text, c.error) << Render(c.value);
    }
    if (c.method == 2) {
      // The vector is stored in values by component; index 2 is the z of (0, 0, 1).
      EXPECT_EQ(m.values[2], 1.0);
    }
    if (c.method == 1) {
      EXPECT_EQ(m.face, line);
    }
    if (c.method == 3) {
      // Must stop the test on null, because the next checks look into the string.
      ASSERT_NE(m.string, nullptr);
      EXPECT_EQ(m.string->num_curves, 1);
      EXPECT_EQ(m.string->curves[0], line);
      // The name "Reverse" ends up as a flag bit of the string. The bit is tested with a mask
      // because other flags may be set beside it.
      EXPECT_TRUE(m.string->flags & CMP_STRING_reversed);
    }
    // The reader may have allocated a string into the list, so it is released on each pass, after
    // the last check that looks at it.
    skin_free_method_list(&m);
  }

  // Scaling: read, written back as the same list.
  struct Scale {
    // The codes are 1 for a constant, 3 for a curve and 7 for uniform scaling. They are a set of
    // their own: the orientation codes above use the same small numbers for other things.
    InstanceValue* value;
    int method;
    std::string error;
  } scalings[] = {
      {List({Name("Scale_Constant"), Number(2.5)}), 1, ""},
      {List({Name("Scale_Uniform")}), 7, ""},
      {List({Name("Scale_Curve"), List({Name("Reverse"), Object(line)})}), 3, ""},
      {List({Name("Scale_Curve")}), 0, "Need a value for 'Scale_Curve'"},
      {List({Name("Scale_Constant")}), 0, "Need a value for 'Scale_Constant'"},
      {List({Name("Scale_Sideways")}), 0, "Unrecognized name 'Scale_Sideways'"},
  };
  for (const Scale& c : scalings) {
    Held(c.value);
    skin_method_list m{};
    const Raised r = RaisedBy([&] { SKIN_PARMS__get_scaling(nullptr, Token("Scaling"), c.value, &m); });
    if (c.error.empty()) {
      EXPECT_EQ(m.method, c.method);
      // The list read in must be written out with the same text, for example "[Scale_Constant,
      // 2.5]". That covers the direction name of a curve too, which has to come back from the
      // string's flags.
      EXPECT_EQ(AskedList([&](InstanceValue* v) { return SKIN_PARMS__ask_scaling(&m, v); }), Render(c.value));
    } else {
      EXPECT_EQ(r.text, c.error);
    }
    skin_free_method_list(&m);
  }
}

TEST_F(SkinRules, TolerancesAndAlignmentPoints) {
  double t[3] = {0, 0, 0};
  // The list must have exactly three entries, taken in order. A list of two raises the value-count
  // error, a different code from the rule error used for wrong names.
  SKIN_PARMS__get_tolerances(nullptr, 0, Held(List({Number(0.1), Number(0.2), Number(0.3)})), t);
  EXPECT_EQ((std::vector<double>{t[0], t[1], t[2]}), (std::vector<double>{0.1, 0.2, 0.3}));
  Raised r = RaisedBy([&] { SKIN_PARMS__get_tolerances(nullptr, 0, Held(List({Number(0.1), Number(0.2)})), t); });
  EXPECT_EQ(r.code, KLINK_ERR_value_count);
  EXPECT_EQ(r.text, "Need three tolerances.");

  // Two sections of two lines each; points at their ends.
  const tag_t a1 = LineAt(0, 0, 0, 10, 0, 0), a2 = LineAt(10, 0, 0, 10, 10, 0);
  const tag_t b1 = LineAt(0, 0, 20, 10, 0, 20), b2 = LineAt(10, 0, 20, 10, 10, 20);
  const tag_t section_a[2] = {a1, a2}, section_b[2] = {b1, b2};
  const tag_t* curves[2] = {section_a, section_b};
  const int counts[2] = {2, 2};
  // Fixes the inputs shared by the calls below: a tolerance of 0.01 and two sections of two
  // curves. The value is registered here, so the callers need not keep it.
  const auto extract = [&](InstanceValue* value, int* points, tag_t*** pc, int*** pe) {
    SKIN_PARMS__extract_alignment_points(nullptr, Token("Alignment_Points"), Held(value), 0.01, 2, counts, curves,
                                         points, pc, pe);
  };
  int points = 0;
  tag_t** pc = nullptr;
  int** pe = nullptr;
  // A point is matched to a curve end within the tolerance: z 20.005 is 0.005 away from the end of
  // b2 and still counts.
  extract(List({List({Point(0, 0, 0), Point(10, 10, 0)}), List({Point(0, 0, 20), Point(10, 10, 20.005)})}), &points,
          &pc, &pe);
  // Stops the test before the arrays are indexed with a wrong number of points.
  ASSERT_EQ(points, 2);
  // Both results are indexed by section first and point second. The point (10, 10, 0) is the far
  // end of the second line, so it gives curve a2 with end 1; (0, 0, 0) gives a1 with end 0.
  EXPECT_EQ((std::vector<tag_t>{pc[0][0], pc[0][1], pc[1][0], pc[1][1]}), (std::vector<tag_t>{a1, a2, b1, b2}));
  EXPECT_EQ((std::vector<int>{pe[0][0], pe[0][1], pe[1][0], pe[1][1]}), (std::vector<int>{0, 1, 0, 1}));
  // The arrays belong to the caller and are released with the number of sections, not the number
  // of points.
  skin_free_alignment_points(2, pc, pe);
  // One sublist too many fails before any point is read.
  struct Bad {
    // The point (5, 5, 5) in the first case lies on no curve, yet the error must be about the
    // number of sublists. In the last case (10, 0, 0) is a real end and only (5, 0, 20), the
    // middle of b1, is rejected.
    InstanceValue* value;
    const char* text;
  } bad[] = {
      {List({List({Point(5, 5, 5)}), List({Point(0, 0, 20)}), List({})}), "The list must contains 2 sublists"},
      {List({List({Point(10, 0, 0)}), List({})}), "All sublists does not contains same number of points"},
      {List({List({Point(10, 0, 0)}), List({Point(5, 0, 20)})}), "Element in sublists is not endpoint of section objects"},
  };
  for (const Bad& c : bad) {
    r = RaisedBy([&] { extract(c.value, &points, &pc, &pe); });
    EXPECT_EQ(r.code, KLINK_ERR_rule);
    EXPECT_EQ(r.text, c.text);
  }
  extract(List({}), &points, &pc, &pe);
  // An empty list means no alignment points and is no error; there are no arrays to release.
  EXPECT_EQ(points, 0);
  EXPECT_EQ(pc, nullptr);
}

// --- the classes ------------------------------------------------------------------

TEST_F(SkinRules, SweptAttributesFromItsParameters) {
  const double c[3] = {0, 30, 60}, x[3] = {1, 0, 0};
  const tag_t circle = Circle(c, x, 5), guide = LineAt(0, 30, 60, 100, 30, 60);
  ParmsSpec spec;
  spec.cls = Vorn::FF_SWEPT_PARMSClassId;
  spec.method = 1;
  // Entry 0 is the alignment, 2 the interpolation, 3 the orientation and 4 the scaling, so these
  // values read as arc length, none, fixed and uniform. The changes further down to entries 2, 3
  // and 4 show the mapping again.
  spec.params = {2, 1, 7, 4, 7, 0, 0, 0};
  spec.n_exps = 8;
  spec.sections = {{{circle}, CMP_STRING_planar}};
  spec.guides = {{{guide}, CMP_STRING_open}};
  SKIN_PARMS* p = Parms(spec);
  EXPECT_STREQ(p->ask_kbe_class_name(), "wb_swept");
  // Guides and sections are lists of strings, hence the double brackets, even with only one
  // string.
  EXPECT_EQ(ListAttribute(p, "Guide"), "[[Forward, " + At(guide) + "]]");
  EXPECT_EQ(ListAttribute(p, "Section"), "[[Forward, " + At(circle) + "]]");
  // A missing spine is an empty list, not a list holding an empty string.
  EXPECT_EQ(ListAttribute(p, "Spine"), "[]");
  EXPECT_EQ(ListAttribute(p, "Orientation"), "[Orientation_Fixed]");
  EXPECT_EQ(ListAttribute(p, "Scaling"), "[Scale_Uniform]");
  EXPECT_EQ(NameAttribute(p, "Alignment"), "Arc_Length");
  EXPECT_EQ(NameAttribute(p, "Interpolation"), "None") << "7 is no interpolation";
  EXPECT_EQ(ListAttribute(p, "Tolerances"), "[0.01, 0.5, 0.01]");
  EXPECT_EQ(NameAttribute(p, "Body_Type"), "Sheet");
  EXPECT_EQ(NameAttribute(p, "Operation"), "Create");
  EXPECT_EQ(ListAttribute(p, "Target"), "[]");
  // A constant scale and a vector orientation.
  OM_set_int_elem(p, SKIN_PARMS::paramsAttId, 3, 2);
  OM_set_int_elem(p, SKIN_PARMS::paramsAttId, 4, 1);
  OM_set_int_elem(p, SKIN_PARMS::paramsAttId, 2, 2);
  // The expressions are shared by position: entries 0 to 2 hold the orientation vector, here (0,
  // 0, 1), and entry 3 holds the scale, here 2.5.
  for (int i = 0; i < 4; ++i) OM_set_pointer_elem(p, SKIN_PARMS::expsAttId, i, Exp(i == 3 ? "2.5" : i == 2 ? "1" : "0"));
  EXPECT_EQ(ListAttribute(p, "Orientation"), "[Orientation_Vector, (0, 0, 1)]");
  EXPECT_EQ(ListAttribute(p, "Scaling"), "[Scale_Constant, 2.5]");
  EXPECT_EQ(NameAttribute(p, "Interpolation"), "Cubic");

  // The table first, then the feature parameters' own attributes.
  int count = 0;
  Vorn::PoolArray<unsigned> tokens;
  Vorn::PoolArray<int> kinds;
  p->ask_kbe_attributes(&count, tokens.out(), kinds.out());
  // Guards the index 10 used below. The count may be larger than 11 because the general feature
  // attributes follow the class's own.
  ASSERT_GE(count, 11);
  EXPECT_EQ(tokens[0], Token("Guide"));
  EXPECT_EQ(tokens[10], Token("Target"));
  EXPECT_EQ(kinds[5], KLINK_KIND_name);
  int own = 0;
  Vorn::PoolArray<unsigned> own_tokens;
  Vorn::PoolArray<int> own_kinds;
  // Asks the class's own table directly, without the attributes added after it, so here the count
  // must be exactly 11.
  FF_SWEPT_PARMS_ask_kbe_attributes(&own, own_tokens.out(), own_kinds.out());
  EXPECT_EQ(own, 11);
  // No record was made for these parameters, so the test deletes them itself.
  OM_delete_object(p);
}

// Builds parameter objects for the through-curves and curve-mesh classes and fills in their
// constraints. The objects from Through and Mesh belong to the test, which either deletes them or
// gives them to a record with RecordOwning.
class SkinRuleClasses : public SkinRules {
 protected:
  // Method 3 is the kind the creation-method conversions use for through curves. Entry 0 of params
  // is the alignment, and entry 1 is the word from which both patch and creation method are read.
  C* Through(std::vector<int> params, int version = 90) {
    ParmsSpec spec;
    spec.cls = Vorn::FF_THRU_CURVE_PARMSClassId;
    spec.method = 3;
    spec.params = std::move(params);
    spec.n_exps = 6;
    spec.sections = Rings(2, 0);
    spec.version = version;
    return static_cast<C*>(Parms(spec));
  }
  // Four lines form a square of side 50: primary strings at x 0 and x 50, cross strings at y 0 and
  // y 50. The first primary string carries the point flag although it holds a line, because the
  // end-point method is read from the flag.
  C* Mesh(std::vector<int> params) {
    ParmsSpec spec;
    spec.cls = Vorn::FF_CURVE_MESH_PARMSClassId;
    spec.method = 2;
    spec.params = std::move(params);
    spec.sections = {{{LineAt(0, 0, 0, 0, 50, 0)}, int{CMP_STRING_open} | int{SKIN_STRING_point}},
                     {{LineAt(50, 0, 0, 50, 50, 0)}, CMP_STRING_open}};
    spec.guides = {{{LineAt(0, 0, 0, 50, 0, 0)}, CMP_STRING_open}, {{LineAt(0, 50, 0, 50, 50, 0)}, CMP_STRING_open}};
    return static_cast<C*>(Parms(spec));
  }
  // Types and counts have one entry per constraint slot, while the faces of the slots follow one
  // another in one array. Each array gets its length before its elements are set.
  void Constraints(C* p, std::vector<int> types, std::vector<int> counts, std::vector<Vorn::OM::Object*> faces) {
    OM_set_array_length(p, C::ctypeAttId, static_cast<int>(types.size()));
    OM_set_array_length(p, C::numfAttId, static_cast<int>(counts.size()));
    OM_set_array_length(p, C::frefAttId, static_cast<int>(faces.size()));
    for (size_t i = 0; i < types.size(); ++i) OM_set_int_elem(p, C::ctypeAttId, static_cast<int>(i), types[i]);
    for (size_t i = 0; i < counts.size(); ++i) OM_set_int_elem(p, C::numfAttId, static_cast<int>(i), counts[i]);
    for (size_t i = 0; i < faces.size(); ++i) OM_set_pointer_elem(p, C::frefAttId, static_cast<int>(i), faces[i]);
  }
  // The selection is only needed to build the profile and is freed before returning; the caller
  // stores the profile in a parameter object.
  CM_profile* ProfileOf(tag_t curve) {
    CMP_profile_s s{};
    FillSelection(s, {{{curve}, CMP_STRING_open}});
    CM_profile* made = CMP_set_cm_from_cmp(&s, 0, 2, nullptr, 0.01, 1);
    CMP_free_cmp_profile(&s);
    return made;
  }
};

TEST_F(SkinRuleClasses, ThroughCurvesAttributes) {
  // Alignment 4 reads as angles. Word 12 answers two attributes at once: it is a multiple patch,
  // and without a template it is the system template.
  C* p = Through({4, 12, 2, 3, 1, 0, 0});
  EXPECT_STREQ(p->ask_kbe_class_name(), "wb_thru_curve");
  EXPECT_EQ(NameAttribute(p, "Patch"), "Multiple");
  EXPECT_EQ(NameAttribute(p, "Creation_Method"), "System_Template");
  EXPECT_EQ(Attribute(p, "Degree", Vorn::IM::IntegerInstanceValue::Create(0)), "3");
  EXPECT_EQ(NameAttribute(p, "Status"), "Closed");
  EXPECT_EQ(NameAttribute(p, "Alignment"), "Angles");
  EXPECT_EQ(NameAttribute(p, "Constraint_Direction"), "None");
  EXPECT_EQ(ListAttribute(p, "Constrained"), "[]");
  // The outer list has one entry for each of the two stored sections even when neither has
  // alignment points.
  EXPECT_EQ(ListAttribute(p, "Alignment_Points"), "[[], []]");
  // Angles: two points in the expressions; entries never set read as 0.
  OM_set_pointer_elem(p, SKIN_PARMS::expsAttId, 0, Exp("1"));
  OM_set_pointer_elem(p, SKIN_PARMS::expsAttId, 1, Exp("2"));
  // Entries 0 to 2 are the direction and 3 to 5 the point, so expression 4 is the point's y. The
  // values passed in start at 9, which shows that unset entries are written as 0 and not skipped.
  OM_set_pointer_elem(p, SKIN_PARMS::expsAttId, 4, Exp("5"));
  EXPECT_EQ(Attribute(p, "Direction", Vector(9, 9, 9)), "(1, 2, 0)");
  EXPECT_EQ(Attribute(p, "Point", Point(9, 9, 9)), "(0, 5, 0)");
  // Word 2 is a multiple patch as well, but its creation method is "None": the two attributes are
  // decoded separately from the same entry.
  OM_set_int_elem(p, SKIN_PARMS::paramsAttId, 1, 2);
  EXPECT_EQ(NameAttribute(p, "Patch"), "Multiple");
  EXPECT_EQ(NameAttribute(p, "Creation_Method"), "None");

  // Constraint slots: faces found by slot offsets; a slot without faces or
  // without a type is not reported.
  Vorn::OM::Object* top = referenced.face("top");
  Vorn::OM::Object* front = referenced.face("front");
  // Slot 0 has a type but no faces, so it takes no room and slot 1 starts at face 0, which is top.
  Constraints(p, {1, 2}, {0, 1}, {top});
  EXPECT_EQ(ListAttribute(p, "Constrained"), "[[Curvature, " + At(top->GetTag()) + "]]");
  // Slot 0 has no type, but its one face still counts towards the offset. Slot 1 therefore starts
  // at face 1 and reports front, not top.
  Constraints(p, {0, 1}, {1, 1}, {top, front});
  EXPECT_EQ(ListAttribute(p, "Constrained"), "[[Tangency, " + At(front->GetTag()) + "]]");
  Constraints(p, {3, 0}, {1, 0}, {top});
  EXPECT_EQ(RaisedBy([&] { ListAttribute(p, "Constrained"); }).code, 0) << "type 3 has no name";
  // Takes the unnamed type and the face references out again before the direction is read.
  Constraints(p, {0, 0}, {0, 0}, {});

  // The normal-to-string direction of versions 40 to 50.
  OM_set_int(p, C::leadAttId, 100);
  OM_set_byte(p, SKIN_PARMS::algorithm_versionAttId, 45);
  EXPECT_EQ(NameAttribute(p, "Constraint_Direction"), "Normal_to_String");
  OM_set_byte(p, SKIN_PARMS::algorithm_versionAttId, 51);
  const Raised r = RaisedBy([&] { NameAttribute(p, "Constraint_Direction"); });
  EXPECT_EQ(r.code, 0);
  EXPECT_NE(r.text.find(" Unrecognized Constraint Direction Type found in feature parms"), std::string::npos);
  OM_delete_object(p);
}

// Alignment points of stored sections read as points at their curves' ends,
// and those points read back to the same curves and ends; a failing kernel
// call ends the reading with nothing changed.
TEST_F(SkinRuleClasses, AlignmentPointsBothWaysAndUnderKernelFaults) {
  const double x[3] = {1, 0, 0};
  ParmsSpec spec;
  spec.cls = Vorn::FF_THRU_CURVE_PARMSClassId;
  spec.method = 3;
  // Alignment 6 is the end-point alignment, whose points are stored in the section profiles.
  spec.params = {6, 1, 2, 0, 0, 0, 0};
  spec.n_exps = 6;
  spec.sections = {Edge("top front", x), Edge("top back", x)};
  C* p = static_cast<C*>(Parms(spec));
  for (int i = 0; i < 2; ++i) {
    // Each stored profile gets one alignment point on its first curve, for which the stored index
    // is 1 and not 0. The parameter is 1.0 in the first section and 0.0 in the second, so the two
    // ends come back as 1 and 0.
    auto* profile = static_cast<CM_profile*>(OM_ask_pointer_elem(p, SKIN_PARMS::profileAttId, i));
    OM_set_array_length(profile, CM_profile::align_indexAttId, 1);
    OM_set_array_length(profile, CM_profile::align_parmsAttId, 1);
    OM_set_int_elem(profile, CM_profile::align_indexAttId, 0, 1);
    OM_set_real_elem(profile, CM_profile::align_parmsAttId, 0, i == 0 ? 1.0 : 0.0);
  }
  // The same value is the output of the attribute and then the input of the reader, so it is held
  // for the whole test instead of being deleted after the first call.
  auto* value = Held(Vorn::IM::ListInstanceValue::Create());
  ASSERT_EQ(p->ask_kbe_attribute_value(Token("Alignment_Points"), value), 0);
  ASSERT_EQ(Render(value).find("[[("), 0u) << Render(value);
  const tag_t front = spec.sections[0].curves[0], back = spec.sections[1].curves[0];
  // Each section has a single curve, so the address of its tag serves as an array of one.
  const int counts[2] = {1, 1};
  const tag_t* curves[2] = {&front, &back};
  int points = 0;
  tag_t** pc = nullptr;
  int** pe = nullptr;
  SKIN_PARMS__extract_alignment_points(nullptr, 0, value, 0.01, 2, counts, curves, &points, &pc, &pe);
  ASSERT_EQ(points, 1);
  EXPECT_EQ(pc[0][0], front);
  EXPECT_EQ(pc[1][0], back);
  EXPECT_EQ(pe[0][0], 1);
  EXPECT_EQ(pe[1][0], 0);
  skin_free_alignment_points(2, pc, pe);
  // FailEachCall wants a return code from the action, so the exception is caught inside it and
  // turned into 1; a reading that succeeds gives 0. The result must be above 0, so a run in which
  // nothing could fail does not pass.
  EXPECT_GT(FailEachCall([&] {
              try {
                ListAttribute(p, "Alignment_Points");
              } catch (Vorn::Error::Exception& e) {  // the failure under test, as a code
                e.endHandling();
                return 1;
              }
              return 0;
            }),
            0);
  OM_delete_object(p);
}

TEST_F(SkinRuleClasses, CurveMeshAttributes) {
  // The units of entry 0 give the emphasis: 13 reads as "Both", while 12 and 1 in the next test
  // read as "Cross_Curves" and "Primary_Curves". The last entry turns the spline points on.
  C* p = Mesh({13, 0, 0, 1});
  EXPECT_STREQ(p->ask_kbe_class_name(), "wb_curve_mesh");
  EXPECT_EQ(NameAttribute(p, "Emphasis"), "Both");
  EXPECT_EQ(Attribute(p, "Spline_Points?", Vorn::IM::BooleanInstanceValue::Create(false)), "true");
  EXPECT_EQ(NameAttribute(p, "Creation_Method"), "System_Template");
  const tag_t template_curve = LineAt(0, 25, 0, 50, 25, 0);
  // A curve mesh keeps its primary template in the orientation profile. Setting it changes the
  // creation method without touching the word in entry 0, and the cross template stays empty.
  OM_set_pointer(p, SKIN_PARMS::orientAttId, ProfileOf(template_curve));
  EXPECT_EQ(NameAttribute(p, "Creation_Method"), "Primary_Template");
  EXPECT_EQ(ListAttribute(p, "Primary_Template"), "[" + At(template_curve) + "]");
  EXPECT_EQ(ListAttribute(p, "Cross_Template"), "[]");
  // The first primary string is a point string; read twice, the same.
  EXPECT_EQ(NameAttribute(p, "End_Point_Method"), "First_Primary_String");
  EXPECT_EQ(NameAttribute(p, "End_Point_Method"), "First_Primary_String");
  const std::string primary = ListAttribute(p, "Primary");
  // Only the form is checked here, a list of strings that starts forward, because the helper that
  // made the lines does not hand out their tags.
  EXPECT_EQ(primary.find("[[Forward, @"), 0u) << primary;
  OM_delete_object(p);
  // Without primary strings the first is read out of range.
  ParmsSpec none;
  none.cls = Vorn::FF_CURVE_MESH_PARMSClassId;
  none.method = 2;
  none.params = {1, 0, 0, 0};
  SKIN_PARMS* empty = Parms(none);
  // Accepts an error of any code; what matters is that the missing first string raises instead of
  // being answered.
  EXPECT_NE(RaisedBy([&] { NameAttribute(empty, "End_Point_Method"); }).code, -1);
  OM_delete_object(empty);
}

// A pending edit: the attributes answer from it while the modification
// lasts, every reading alike, and all it held is given back at its end.
TEST_F(SkinRuleClasses, PendingEditReadRepeatedlyAndFreedAtTheEnd) {
  // The stored state has emphasis 1 and two primary strings, while the edit has emphasis 2 and
  // three, so each answer shows which of the two it came from.
  C* p = Mesh({1, 0, 0, 0});
  FEATURE_RECORD* record = RecordOwning(p);
  const tag_t primary[3] = {LineAt(0, 0, 5, 0, 50, 5), LineAt(25, 0, 5, 25, 50, 5), LineAt(50, 0, 5, 50, 50, 5)};
  const tag_t cross[2] = {LineAt(0, 0, 5, 50, 0, 5), LineAt(0, 50, 5, 50, 50, 5)};
  const tag_t primary_template = LineAt(0, 10, 5, 50, 10, 5), cross_template = LineAt(10, 0, 5, 10, 50, 5);
  const tag_t spine = LineAt(0, 0, 0, 0, 0, 50);
  SKIN_selections_s edit{};
  // The general selection slots are reused for a mesh: sections are the primary strings, guides
  // the cross strings, orientation the primary template and scaling the cross template. The point
  // flag on the third string makes it the last end point.
  FillSelection(edit.sections, {{{primary[0]}, CMP_STRING_open},
                                {{primary[1]}, CMP_STRING_open},
                                {{primary[2]}, int{CMP_STRING_open} | int{SKIN_STRING_point}}});
  FillSelection(edit.guides, {{{cross[0]}, CMP_STRING_open}, {{cross[1]}, CMP_STRING_open}});
  FillSelection(edit.orientation, {{{primary_template}, CMP_STRING_open}});
  FillSelection(edit.scaling, {{{cross_template}, CMP_STRING_open}});
  FillSelection(edit.spine, {{{spine}, CMP_STRING_open}});
  int params[4] = {12, 0, 0, 1};
  // Stashes the edit on the record without applying it; the stored parameters must still be there
  // at the end.
  ASSERT_EQ(SKIN_do_new_parms(1, record, params, &edit), 1);
  // The test frees its selections before the first attribute is read, so the answers below cannot
  // come from these arrays.
  skin_free_selections(&edit);

  auto* link = Vorn::KLINK_curve_mesh_featFactory::klink_curve_mesh_feat(nullptr, record);
  // Taken with the edit stashed but before the modification starts, so the comparison at the end
  // covers what the start, the readings and the end leave in the object store.
  char* before = OM_ask_store_dump();
  // Passing true starts the modification and false ends it. In between, the class answers its
  // attributes from the stashed edit.
  FF_CURVE_MESH_PARMS_on_modify(link, true);
  const std::string strings = "[[Forward, " + At(primary[0]) + "], [Forward, " + At(primary[1]) + "], [Forward, " +
                              At(primary[2]) + "]]";
  // The second pass catches an attribute that uses up its part of the edit when it is read. The
  // end flags and the templates do behave that way and are checked separately below.
  for (int reading = 0; reading < 2; ++reading) {
    EXPECT_EQ(ListAttribute(p, "Primary"), strings) << reading;
    EXPECT_EQ(ListAttribute(p, "Cross"),
              "[[Forward, " + At(cross[0]) + "], [Forward, " + At(cross[1]) + "]]")
        << reading;
    // The spine is one string, so it has a single pair of brackets, unlike the lists of strings
    // above.
    EXPECT_EQ(ListAttribute(p, "Spine"), "[Forward, " + At(spine) + "]") << reading;
    EXPECT_EQ(NameAttribute(p, "Emphasis"), "Cross_Curves") << reading;
    EXPECT_EQ(NameAttribute(p, "Creation_Method"), "Primary_Cross_Template") << reading;
  }
  // The end flags the last "Primary" reading recorded, once.
  EXPECT_EQ(NameAttribute(p, "End_Point_Method"), "Last_Primary_String");
  EXPECT_EQ(NameAttribute(p, "End_Point_Method"), "None");
  // Each template is written by its first reading only.
  EXPECT_EQ(ListAttribute(p, "Primary_Template"), "[" + At(primary_template) + "]");
  EXPECT_EQ(ListAttribute(p, "Primary_Template"), "[]");
  FF_CURVE_MESH_PARMS_on_modify(link, false);
  // Back to the stored parameters, nothing of the edit left behind (the
  // cross template was never read).
  EXPECT_EQ(NameAttribute(p, "Emphasis"), "Primary_Curves");
  EXPECT_EQ(ListAttribute(p, "Cross_Template"), "[]");
  char* after = OM_ask_store_dump();
  // Equal dumps mean that the end of the modification also released the template that no reading
  // had taken.
  EXPECT_STREQ(after, before);
  SM_free(after);
  SM_free(before);

  // The record's own strings, as an update without strings takes them.
  const auto strings_of = [&](auto get) {
    // Gives the number of strings, then count and flow for each: "2 1/1 1/1" is two strings of one
    // curve, both with flow 1. The holders release the arrays when the lambda returns.
    int n = 0;
    Vorn::PoolArray<int> counts, flows;
    Vorn::PoolArray<tag_t> tags;
    get(record, &n, counts.out(), tags.out(), flows.out());
    std::string text = std::to_string(n);
    for (int i = 0; i < n; ++i) text += " " + std::to_string(counts[i]) + "/" + std::to_string(flows[i]);
    return text;
  };
  // Two strings, not the three of the edit: with the modification over, the record gives its
  // stored ones. The cross strings come back as the trajectory, and with no spine stored the count
  // is 0.
  EXPECT_EQ(strings_of(SKIN_PARMS__get_profiles_from_frec), "2 1/1 1/1");
  EXPECT_EQ(strings_of(SKIN_PARMS__get_trajectory_from_frec), "2 1/1 1/1");
  EXPECT_EQ(strings_of(SKIN_PARMS__get_spine_from_frec), "0");

  // A through-curves feature without a stashed edit keeps its stored values.
  C* t = Through({1, 1, 2, 0, 0, 0, 0});
  FEATURE_RECORD* through = RecordOwning(t);
  auto* thru_link = Vorn::KLINK_thru_curve_featFactory::klink_thru_curve_feat(nullptr, through);
  FF_THRU_CURVE_PARMS_on_modify(thru_link, true);
  EXPECT_EQ(NameAttribute(t, "Patch"), "Single");
  // Only the beginning of the text is compared, to show that the stored sections are still
  // answered while a modification is on.
  EXPECT_EQ(ListAttribute(t, "Section").find("[[Forward, @"), 0u);
  FF_THRU_CURVE_PARMS_on_modify(thru_link, false);
  OM_delete_object(thru_link);
  OM_delete_object(link);
}

TEST_F(SkinRuleClasses, LinksOfTheClasses) {
  C* p = Through({1, 1, 2, 0, 0, 0, 0});
  FEATURE_RECORD* record = RecordOwning(p);
  Vorn::IM::Instance* instance = Vorn::IM::Instance::Create("wb_thru_curve");
  // Creating the link through the parameters registers it with the record that owns them, so the
  // record has to exist first; the lookup by record below depends on it.
  Vorn::OM::Object* link = p->create_klink(instance);
  ASSERT_NE(link, nullptr);
  EXPECT_NE(dynamic_cast<Vorn::KLINK_thru_curve_feat*>(link), nullptr);
  EXPECT_EQ(KLINK_ask_klink_of_object(record), link);
  EXPECT_EQ(static_cast<Vorn::KLINK_feat*>(link)->ask_instance(), instance);
  // Asking again with the same instance must not make a second link, which would leave two for one
  // record.
  EXPECT_EQ(p->create_klink(instance), link) << "the record's link for the same instance";
  // The operation is read through the link's instance.
  FREC_set_sign(record, 2);
  EXPECT_EQ(NameAttribute(p, "Operation"), "Subtract");
  // Deleting the link must also remove it from the record's lookup. The instance goes last,
  // because the link refers to it.
  OM_delete_object(link);
  EXPECT_EQ(KLINK_ask_klink_of_object(record), nullptr);
  OM_delete_object(instance);

  for (int cls : {Vorn::FF_SWEPT_PARMSClassId, Vorn::FF_CURVE_MESH_PARMSClassId}) {
    auto* parms = static_cast<Vorn::FEATURE_PARMS*>(CM_create_object(cls));
    FEATURE_RECORD* r = RecordOwning(parms);
    // A link can also be made without an instance, and for parameters on which nothing has been
    // set; its class still has to match that of the parameters.
    Vorn::OM::Object* l = parms->create_klink(nullptr);
    EXPECT_TRUE(cls == Vorn::FF_SWEPT_PARMSClassId ? dynamic_cast<Vorn::KLINK_swept_feat*>(l) != nullptr
                                                    : dynamic_cast<Vorn::KLINK_curve_mesh_feat*>(l) != nullptr);
    EXPECT_EQ(KLINK_ask_klink_of_object(r), l);
    OM_delete_object(l);
  }
}

}  // namespace
}  // namespace skin_tests
