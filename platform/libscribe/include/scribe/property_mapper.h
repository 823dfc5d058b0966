#pragma once
// Property owners by journal class: every owner forwards what it does not
// know to the owner of its journal base class; a class with no owner of its
// own (the bases outside the library) answers through the terminal owner,
// which lists nothing, answers null and ignores writes.

#include "foundry/property.h"

namespace Vorn::JAM {

class TaggedObjectPropertyOwner : public Property::Owner {
 public:
  ~TaggedObjectPropertyOwner() override = default;
  void GetAllProperties(OM::Object* object, Property::List& list) override;
  void SetAllProperties(OM::Object* object, const Property::List& list) override;
  std::unique_ptr<Property::Value> GetOneProperty(OM::Object* object, const char* name) override;
  void SetOneProperty(OM::Object* object, const char* name, const Property::Value& value) override;
};

class PropertyMapper {
 public:
  static void RegisterPropertyOwner(const char* class_name, const char* superclass_name, Property::Owner* owner);
  // The owner of the owner's superclass; the terminal owner when none.
  static Property::Owner* GetSuperclassOwner(const Property::Owner* owner);
  // The owner registered for the class, or the terminal owner.
  static Property::Owner* OwnerOf(const char* class_name);
  static bool HasOwner(const char* class_name);
  static Property::Owner* TerminalOwner();
};

// Matches a property name as owners do: without regard to case, against
// the name and against its lower-case form with "_" between words
// ("LineFont", "line_font").
bool PropertyNameMatches(const char* property, const char* asked);

}  // namespace Vorn::JAM

extern "C" {
// Sets a property of the object from text through its class's owner: a
// logical from "1", "0", "true" or "false" in any case, an enumeration from
// a member name or an integer, numbers in the C locale; "a.b" sets b of the
// object property a. Codes: 0; JAM_ERR_attribute_not_set for an unknown
// name, unreadable text or an object of unknown class (nothing set).
int JAM_set_named_attribute_value(tag_t object, const char* path, const char* text);
// For builders of each class with object properties of flag 1: reads every
// child through its getter and runs the child class's initialisation
// function with the same flag, depth first, each child once.
void JAM_traverse_builder_objects(JAM_type_class_s* cls, tag_t builder, logical defaults);
}
