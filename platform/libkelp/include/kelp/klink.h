#pragma once
// Rule-language links: tokens, rule instances and their values, the
// attribute tables that parameter classes hand over, and the link objects
// between a feature record and the rule instance that drives it.
//
// Values and instances are transient object-manager objects; the one who
// creates one deletes it with OM_delete_object (a list deletes its items, an
// instance its rule values). Every KLINK_ call is logged with copies of its
// arguments for tests.

#include <string>
#include <vector>

#include "foundry/om.h"
#include "foundry/types.h"

enum {
  KLINK_ERR_bad_value = 5530001,  // a value of the wrong kind or no value
  KLINK_ERR_no_rule = 5530002,    // the instance has no value for the rule
  KLINK_ERR_read_only = 5530003,  // the attribute has no setter
  KLINK_ERR_rule = 5530004,       // rule error raised on a value (KLINK_error_raise_on_value)
};

// Value kinds of rule attributes.
enum {
  KLINK_KIND_list = 0,
  KLINK_KIND_boolean = 1,
  KLINK_KIND_integer = 2,
  KLINK_KIND_name = 3,
  KLINK_KIND_number = 4,
  KLINK_KIND_point = 5,
  KLINK_KIND_vector = 6,
  KLINK_KIND_object = 7,
  KLINK_KIND_string = 8,
  KLINK_KIND_object_name = 12,
};

namespace Vorn {
namespace IM {

// A rule value. Texts, items and tags live beside the object, so the object
// itself holds no memory of its own.
class InstanceValue : public OM::TaggedObject {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::IM::InstanceValue"; }
  int Kind() const;
  void cascade_destroy() override;

 protected:
  InstanceValue(int memoryType, void* context) : OM::TaggedObject(memoryType, context) {}
};

#define KLINK_VALUE_CLASS(Name)                                                   \
  class Name : public InstanceValue {                                            \
   public:                                                                       \
    static int& ThisClassId;                                                     \
    static const char* ThisClassName() { return "Vorn::IM::" #Name; }            \
    Name(int memoryType, void* context) : InstanceValue(memoryType, context) {}

KLINK_VALUE_CLASS(ListInstanceValue)
  static ListInstanceValue* Create();
  void Append(InstanceValue* item);  // the list takes the item
  int Count() const;
  InstanceValue* Item(int index) const;  // null out of range
};
KLINK_VALUE_CLASS(BooleanInstanceValue)
  static BooleanInstanceValue* Create(bool value);
  bool Value() const { return m_value; }
  void Set(bool value) { m_value = value; }
 private:
  bool m_value = false;
};
KLINK_VALUE_CLASS(IntegerInstanceValue)
  static IntegerInstanceValue* Create(int value);
  int Value() const { return m_value; }
  void Set(int value) { m_value = value; }
 private:
  int m_value = 0;
};
KLINK_VALUE_CLASS(NumberInstanceValue)
  static NumberInstanceValue* Create(double value);
  double Value() const { return m_value; }
  void Set(double value) { m_value = value; }
 private:
  double m_value = 0.0;
};
// Name (kind 3), string (8) and object name (12) values hold a text.
KLINK_VALUE_CLASS(NameInstanceValue)
  static NameInstanceValue* Create(const char* text);
  const std::string& Text() const;
  void Set(const char* text);
};
KLINK_VALUE_CLASS(StringInstanceValue)
  static StringInstanceValue* Create(const char* text, int kind = KLINK_KIND_string);
  const std::string& Text() const;
  void Set(const char* text);
};
// Point (kind 5) and vector (6) values.
KLINK_VALUE_CLASS(PointInstanceValue)
  static PointInstanceValue* Create(const double value[3]);
  const double* Value() const { return m_value; }
  void Set(const double value[3]);
 private:
  double m_value[3] = {0.0, 0.0, 0.0};
};
KLINK_VALUE_CLASS(VectorInstanceValue)
  static VectorInstanceValue* Create(const double value[3]);
  const double* Value() const { return m_value; }
  void Set(const double value[3]);
 private:
  double m_value[3] = {0.0, 0.0, 0.0};
};
// Objects named by tags.
KLINK_VALUE_CLASS(ObjectInstanceValue)
  static ObjectInstanceValue* Create(int count, const tag_t* tags);
  const std::vector<tag_t>& Tags() const;
  void Set(int count, const tag_t* tags);
};
#undef KLINK_VALUE_CLASS

// A rule-language instance: its rule class and the values of its rules.
class Instance : public OM::TaggedObject {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::IM::Instance"; }
  Instance(int memoryType, void* context) : OM::TaggedObject(memoryType, context) {}
  static Instance* Create(const char* className);
  unsigned ClassToken() const;
  // The instance takes the value; one already there for the rule is deleted.
  void SetRuleValue(const char* rule, InstanceValue* value);
  InstanceValue* RuleValue(unsigned token) const;  // null when the rule has none
  void cascade_destroy() override;
};

}  // namespace IM

// The link between a feature record and the rule instance that drives it.
// A link is found again by its record (KLINK_ask_klink_of_object) while it lives.
class KLINK_feat : public OM::TaggedObject {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::KLINK_feat"; }
  virtual OM::Object* ask_instance() const;
  OM::Object* ask_record() const;
  void cascade_destroy() override;

 protected:
  KLINK_feat(int memoryType, void* context) : OM::TaggedObject(memoryType, context) {}
};

// A link class with its factory; other libraries make theirs with it too.
#define KLINK_LINK_CLASS(Name, Maker)                                             \
  class Name : public KLINK_feat {                                               \
   public:                                                                       \
    static int& ThisClassId;                                                     \
    static const char* ThisClassName() { return "Vorn::" #Name; }                \
    Name(int memoryType, void* context) : KLINK_feat(memoryType, context) {}     \
  };                                                                             \
  struct Name##Factory {                                                         \
    static Name* Maker(OM::Object* instance, OM::Object* record);                \
  };

KLINK_LINK_CLASS(KLINK_daxis_feat, klink_daxis_feat)
KLINK_LINK_CLASS(KLINK_dplane_feat, klink_dplane_feat)
KLINK_LINK_CLASS(KLINK_relative_dplane_feat, klink_relative_dplane_feat)
KLINK_LINK_CLASS(KLINK_relative_daxis_feat, klink_relative_daxis_feat)
KLINK_LINK_CLASS(KLINK_extract_dplane, klink)
KLINK_LINK_CLASS(KLINK_extract_daxis, klink)
KLINK_LINK_CLASS(KLINK_joined_curve_feat, klink_joined_curve_feat)

}  // namespace Vorn

extern "C" {

// Tokens: one non-zero number per name. get makes one when the name has
// none; ask answers 0 for a name never tokenised.
unsigned DFK_get_token(const char* name);
unsigned DFK_ask_token(const char* name);
// The name of a token (the service's text); null for 0 or a token never made.
const char* DFK_ask_string(unsigned token);

// A rule attribute: name, the word that keeps its token (0 until resolved),
// kind, getter and setter (null: read-only). Getter and setter take the
// parameter object and the value to fill or read, and return 0 or a code.
typedef int (*KLINK_attribute_fn_t)(void* object, Vorn::IM::InstanceValue* value);
typedef struct KLINK_attribute_s {
  const char* name;
  unsigned* token;
  int kind;
  KLINK_attribute_fn_t get;
  KLINK_attribute_fn_t set;
} KLINK_attribute_t;
// A class's table: a word the library keeps for itself, the rows.
typedef struct KLINK_class_s {
  int resolved;
  int count;
  KLINK_attribute_t* attributes;
} KLINK_class_t;

// Resolves the token word of every row. Returns 0.
int KLINK_ask_tokens(KLINK_class_t* table);
// Appends the rows' tokens and kinds to the caller's arrays: *count entries
// (0 with null arrays at the start) grow by the table's rows, the arrays
// reallocated (SM_realloc; the caller frees them with SM_free). So the table
// may be asked before or after the attributes of a base class. Nothing
// changes for a null or empty table.
void KLINK_ask_attributes(KLINK_class_t* table, int* count, unsigned** tokens, int** kinds);
// Runs the getter (setter) of the row with the token. *handled false and 0
// when no row has it; else *handled true and the function's code, or
// KLINK_ERR_bad_value for a value that is not a rule value, KLINK_ERR_read_only
// for a set without setter.
int KLINK_ask_attribute_value(KLINK_class_t* table, void* object, unsigned token, Vorn::OM::Object* value,
                              logical* handled);
int KLINK_set_attribute_value(KLINK_class_t* table, void* object, unsigned token, Vorn::OM::Object* value,
                              logical* handled);

// The value of a rule of an instance. Codes: 0 with *value (the instance's
// own, *owned false); KLINK_ERR_no_rule; KLINK_ERR_bad_value for no instance.
// *value is null on error.
int KLINK_ask_value_of_rule(Vorn::OM::Object* instance, unsigned token, Vorn::IM::InstanceValue** value,
                            logical* owned);
// Raises KLINK_ERR_rule with the text formatted printf-style from format and
// its arguments (format is the caller's fixed text, never outside input);
// does not return.
[[noreturn]] void KLINK_error_raise_on_value(Vorn::OM::Object* instance, unsigned token, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
// Items of a list value as a new array (SM_free; the items stay the list's).
// Codes: 0; KLINK_ERR_bad_value (not a list; *count 0, *items null).
int KLINK_explode_list(Vorn::IM::InstanceValue* value, int* count, Vorn::IM::InstanceValue*** items);
// Text of a name or string value (the value's own). Codes: 0; KLINK_ERR_bad_value (*name null).
int KLINK_ask_name_of_rule(Vorn::IM::InstanceValue* value, const char** name);
// Tags of an object value as a new array (SM_free). Codes: 0; KLINK_ERR_bad_value (*count 0).
int KLINK_ask_tags_of_rule(Vorn::IM::InstanceValue* value, int* count, tag_t** tags);

// The link of a feature record; null when it has none.
Vorn::KLINK_feat* KLINK_ask_klink_of_object(Vorn::OM::Object* record);
// The record's existing link when it has one for this instance; else null.
Vorn::OM::Object* KLINK_create_wb_feature(Vorn::OM::Object* record, Vorn::OM::Object* instance);

// Source of a linked datum's link: file and object name, the path at end 1
// or 2. New copies (SM_free); null when the link has no source or for another end.
char* KLINK_TETHRA_ask_file_name(Vorn::KLINK_feat* link);
char* KLINK_TETHRA_ask_object_name(Vorn::KLINK_feat* link);
char* KLINK_TETHRA_ask_path(Vorn::KLINK_feat* link, int end);

// What the linking service makes for a rule-language link.
enum TETHRA_create_kind_e {
  TETHRA_create_linked_datum = 1,
};
// The linking service's part of a rule-language link: mode 1 makes the
// linked object and returns the record to fill; any other mode finishes the
// link of a record already filled and returns it. Within one part there is no
// other part to link from: the linked object is the record the caller holds,
// returned as it is (null stays null). Logged with the record's and the
// link's tags and the mode and kind.
Vorn::OM::Object* TETHRA_create_for_klink2(int mode, Vorn::OM::Object* record, Vorn::KLINK_feat* link, int kind);

}  // extern "C"

namespace Vorn {
namespace Kelp {

struct Call {
  std::string name;
  std::vector<tag_t> tags;
  std::vector<unsigned> tokens;
  std::string text;
};

}  // namespace Kelp
}  // namespace Vorn

const std::vector<Vorn::Kelp::Call>& KLINK_TEST_ask_calls();
void KLINK_TEST_clear_calls();
// The source a user linked the datum to.
void KLINK_TEST_set_link_source(Vorn::KLINK_feat* link, const char* file, const char* object, const char* from_path,
                                const char* to_path);
