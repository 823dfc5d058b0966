// The property owner of "Features.DatumBuilder": names, kinds, enumeration
// tables, reads unjournaled and writes journaled, forwarding up the chain;
// named attributes set from text; the test printing of both classes.

#include <cstring>
#include <string>

#include "automation_fixture.h"
#include "foundry/memory.h"
#include "foundry/property.h"
#include "foundry/referenced.h"
#include "scribe/jam_print.h"
#include "scribe/property_mapper.h"
#include "vorn/DATUM_BUILDER.h"

namespace automation_tests {
namespace {

using Vorn::JAM::PropertyMapper;
namespace P = Vorn::Property;

class Owner : public AutomationPart {
 protected:
  P::Owner* owner() { return PropertyMapper::OwnerOf("Features.DatumBuilder"); }
  Vorn::OM::Object* object() { return TAG_ask_pointer_of_tag(builder); }
  Vorn::DATUM_BUILDER* b() { return Vorn::OM::TagAs<Vorn::DATUM_BUILDER>(builder); }
};

TEST_F(Owner, NamesAreMatchedInBothForms) {
  ASSERT_TRUE(PropertyMapper::HasOwner("Features.DatumBuilder"));
  b()->set_datum_name("PLANE_1");
  b()->set_line_font(2);
  for (const char* name : {"DatumName", "datum_name", "DATUMNAME"}) {
    std::unique_ptr<P::Value> v = owner()->GetOneProperty(object(), name);
    ASSERT_NE(v, nullptr) << name;
    ASSERT_EQ(v->GetKind(), P::Kind::String) << name;
    EXPECT_STREQ(static_cast<P::String&>(*v).GetString(), "PLANE_1") << name;
  }
  std::unique_ptr<P::Value> font = owner()->GetOneProperty(object(), "line_font");
  ASSERT_NE(font, nullptr);
  ASSERT_EQ(font->GetKind(), P::Kind::Enum);
  const auto& e = static_cast<P::Enum&>(*font);
  EXPECT_EQ(e.GetEnum(), 2);
  ASSERT_NE(e.GetMap(), nullptr);
  EXPECT_STREQ(e.GetMap()->NameOf(2), "Dashed");
  EXPECT_STREQ(e.GetMap()->NameOf(7), "DottedDashed");
  EXPECT_EQ(e.GetMap()->NameOf(0), nullptr);
  std::unique_ptr<P::Value> width = owner()->GetOneProperty(object(), "LineWidth");
  ASSERT_NE(width, nullptr);
  EXPECT_STREQ(static_cast<P::Enum&>(*width).GetMap()->NameOf(0), "Normal");
  EXPECT_STREQ(static_cast<P::Enum&>(*width).GetMap()->NameOf(2), "Thin");
  // "Color" has no second form; a name no owner up the chain knows is null.
  EXPECT_NE(owner()->GetOneProperty(object(), "COLOR"), nullptr);
  EXPECT_EQ(owner()->GetOneProperty(object(), "co_lor"), nullptr);
  EXPECT_EQ(owner()->GetOneProperty(object(), "NoSuchProperty"), nullptr);
  // Reads are not journaled.
  EXPECT_EQ(JAMX_journal_count(), 0);
}

TEST_F(Owner, WritesAreJournaledAsTheSetterCall) {
  P::Integer seven;
  seven.SetValue(7);
  owner()->SetOneProperty(object(), "color", seven);
  EXPECT_EQ(b()->color, 7);
  ASSERT_EQ(JAMX_journal_count(), 1);
  EXPECT_EQ(Last().journal_name, "Color");
  EXPECT_EQ(Last().kind, 2);
  ASSERT_EQ(Last().arguments.size(), 1u);
  EXPECT_EQ(Last().arguments[0].name, "color");
  EXPECT_EQ(Last().arguments[0].ints[0], 7);
  // The read-only "Constraints" is ignored and records nothing.
  owner()->SetOneProperty(object(), "Constraints", seven);
  EXPECT_EQ(JAMX_journal_count(), 1);
  // The datum name's setter is the method "SetDatumName".
  P::String name;
  name.SetValue("FROM_DIALOG");
  owner()->SetOneProperty(object(), "DatumName", name);
  EXPECT_EQ(Last().journal_name, "SetDatumName");
  EXPECT_EQ(Last().kind, 0);
  // A value of another kind is refused.
  EXPECT_THROW(owner()->SetOneProperty(object(), "Layer", name), Vorn::Error::Exception);
}

TEST_F(Owner, AllPropertiesInTheClassesOrder) {
  P::List list;
  owner()->GetAllProperties(object(), list);
  const char* order[] = {"Constraints", "DatumName", "Color", "Layer", "LineFont", "LineWidth"};
  ASSERT_EQ(list.Count(), 6);  // the base owners outside the library add nothing
  for (int i = 0; i < 6; ++i) EXPECT_EQ(list.NameAt(i), order[i]);
  EXPECT_EQ(list.ValueAt(0)->GetKind(), P::Kind::Integer);
  // Writing a list back: every writable property once, journaled; one the
  // list lacks is left as it was.
  b()->set_layer(4);
  P::List partial;
  auto color = std::make_unique<P::Integer>();
  color->SetValue(9);
  partial.SetValue("Color", std::move(color));
  JAMX_journal_clear();
  owner()->SetAllProperties(object(), partial);
  EXPECT_EQ(b()->color, 9);
  EXPECT_EQ(b()->layer, 4);
  EXPECT_EQ(JAMX_journal_count(), 1);
  JAMX_journal_clear();
  owner()->SetAllProperties(object(), list);
  EXPECT_EQ(JAMX_journal_count(), 5);
}

TEST_F(Owner, FailuresOfTheOwner) {
  try {
    owner()->GetOneProperty(nullptr, "Color");
    ADD_FAILURE() << "no failure";
  } catch (const Vorn::Error::Exception& e) {  // null object
    EXPECT_EQ(e.askCode(), 68);
    EXPECT_EQ(e.askText(), "null ptr");
  }
  // A face is no datum builder: the getter's exception passes unchanged.
  try {
    owner()->GetOneProperty(TAG_ask_pointer_of_tag(Face("top")), "Color");
    ADD_FAILURE() << "no failure";
  } catch (const Vorn::Error::Exception& e) {  // the getter failed
    EXPECT_EQ(e.askCode(), 3520011);
    EXPECT_EQ(e.askText(), "Builder is NULL, cannot do operation");
  }
}

TEST_F(Owner, NamedAttributesFromText) {
  const struct {
    const char* name;
    const char* text;
    int code;
    std::function<bool(Vorn::DATUM_BUILDER*)> holds;
  } rows[] = {
      {"Color", "5", 0, [](auto* d) { return d->color == 5; }},
      {"layer", "12", 0, [](auto* d) { return d->layer == 12; }},
      {"LineFont", "Dashed", 0, [](auto* d) { return d->line_font == 2; }},
      {"line_width", "2", 0, [](auto* d) { return d->line_width == 2; }},
      {"DatumName", "NAMED", 0, [](auto* d) {
         char* name = nullptr;
         d->get_datum_name(&name);
         const bool same = std::strcmp(name, "NAMED") == 0;
         SM_free(name);
         return same;
       }},
      {"Color", "abc", JAM_ERR_attribute_not_set, [](auto* d) { return d->color == 5; }},
      {"Color", "5.5", JAM_ERR_attribute_not_set, [](auto* d) { return d->color == 5; }},
      {"LineFont", "Wavy", JAM_ERR_attribute_not_set, [](auto* d) { return d->line_font == 2; }},
      {"NoSuch", "1", JAM_ERR_attribute_not_set, [](auto* d) { return d->color == 5; }},
      {"Color.Red", "1", JAM_ERR_attribute_not_set, [](auto* d) { return d->color == 5; }},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(JAM_set_named_attribute_value(builder, row.name, row.text), row.code) << row.name << " " << row.text;
    EXPECT_TRUE(row.holds(b())) << row.name << " " << row.text;
  }
  // Defaults set under a pause leave no record; one more set without it does.
  JAMX_journal_clear();
  {
    Vorn::JAM::JournalPauser pause;
    EXPECT_EQ(JAM_set_named_attribute_value(builder, "Color", "1"), 0);
    EXPECT_EQ(JAM_set_named_attribute_value(builder, "Layer", "1"), 0);
    EXPECT_EQ(JAM_set_named_attribute_value(builder, "LineFont", "Solid"), 0);
  }
  EXPECT_EQ(JAMX_journal_count(), 0);
  EXPECT_EQ(JAM_set_named_attribute_value(builder, "Color", "2"), 0);
  ASSERT_EQ(JAMX_journal_count(), 1);
  EXPECT_EQ(Last().kind, 2);
}

TEST_F(Owner, TestPrintingOfABuilderAndARecord) {
  b()->set_color(7);
  b()->set_layer(3);
  b()->set_line_font(2);
  JAMX_test_print_begin();
  tag_t tag = builder;
  JAMX_test_print_object("Features.DatumBuilder", &tag, "builder");
  JA_DATUM_CONSTRAINT_s* r = Record();
  r->constraint_type = 9;  // outside the enumeration
  r->alternate_solution = 4;
  JAMX_test_print_object("DatumConstraint", &r, "record");
  tag_t none = Face("top");  // every getter fails
  JAMX_test_print_object("Features.DatumBuilder", &none, "face");
  JAMX_test_print_end();
  const std::string text = JAMX_test_print_text();
  const std::string builder_part = text.substr(0, text.find("record ="));
  EXPECT_NE(builder_part.find("  GetDatumName():\n    name = \"\"\n"), std::string::npos) << text;
  EXPECT_NE(builder_part.find("  GetColor():\n    color = 7\n"), std::string::npos) << text;
  EXPECT_NE(builder_part.find("  GetLayer():\n    layer = 3\n"), std::string::npos) << text;
  EXPECT_NE(builder_part.find("  GetLineFont():\n    line_font = ObjectFont.Dashed\n"), std::string::npos) << text;
  EXPECT_NE(builder_part.find("  GetLineWidth():\n    width = ObjectWidth.Normal\n"), std::string::npos) << text;
  EXPECT_NE(builder_part.find("  FeatureBuilder:\n}"), std::string::npos) << text;
  EXPECT_NE(text.find("constraint_type = invalid enumeration value 9"), std::string::npos) << text;
  EXPECT_NE(text.find("solution = Solution.OppositeTangent"), std::string::npos) << text;
  EXPECT_NE(text.find("option = CurveOption.Distance"), std::string::npos) << text;
  EXPECT_NE(text.find("DisplayableObject = 0"), std::string::npos) << text;
  // A record prints no base; the failing getters each print their error.
  EXPECT_EQ(text.find("TransientObject:"), std::string::npos) << text;
  const std::string face_part = text.substr(text.find("face ="));
  EXPECT_NE(face_part.find("GetColor():\n    error 3520011 in GetColor"), std::string::npos) << text;
  EXPECT_NE(face_part.find("GetLineWidth():\n    error 3520011 in GetLineWidth"), std::string::npos) << text;
  EXPECT_EQ(JAMX_journal_count(), 1);  // printing records nothing (the one record is Record's)
}

// An owner of a class derived from "Features.DatumBuilder" with no
// properties of its own: everything goes up the chain.
class DerivedOwner final : public Vorn::JAM::TaggedObjectPropertyOwner {
 public:
  DerivedOwner() { PropertyMapper::RegisterPropertyOwner("Test.DerivedBuilder", "Features.DatumBuilder", this); }
  std::unique_ptr<P::Value> GetOneProperty(Vorn::OM::Object* object, const char* name) override {
    return PropertyMapper::GetSuperclassOwner(this)->GetOneProperty(object, name);
  }
  void GetAllProperties(Vorn::OM::Object* object, P::List& list) override {
    PropertyMapper::GetSuperclassOwner(this)->GetAllProperties(object, list);
  }
};

TEST_F(Owner, NamesADerivedOwnerDoesNotKnowAreAnsweredUpTheChain) {
  static DerivedOwner derived;
  b()->set_line_font(4);
  EXPECT_EQ(PropertyMapper::GetSuperclassOwner(&derived), owner());
  EXPECT_EQ(PropertyMapper::GetSuperclassOwner(owner()), PropertyMapper::TerminalOwner());
  std::unique_ptr<P::Value> font = derived.GetOneProperty(object(), "LineFont");
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(static_cast<P::Enum&>(*font).GetEnum(), 4);
  P::List list;
  derived.GetAllProperties(object(), list);
  EXPECT_EQ(list.Count(), 6);
}

}  // namespace
}  // namespace automation_tests
