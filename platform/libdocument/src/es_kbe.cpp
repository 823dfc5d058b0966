// Rule-language attributes of displayable entities.

#include "document/es_kbe.h"

#include <cstring>

#include "document/es.h"
#include "document/rm.h"
#include "entity.h"
#include "foundry/memory.h"
#include "kelp/klink.h"

namespace {

using Vorn::IM::InstanceValue;

enum Attribute { kColor, kLayer, kFont, kWidth, kSuppress, kReferenceSets, kCount };

struct Row {
  const char* name;
  int kind;
};

const Row kRows[kCount] = {
    {"Color", KLINK_KIND_integer}, {"Layer", KLINK_KIND_integer},  {"Font", KLINK_KIND_name},
    {"Width", KLINK_KIND_name},    {"Suppress?", KLINK_KIND_boolean}, {"Reference_Sets", KLINK_KIND_list},
};

const char* const kFonts[] = {"SOLID", "DASHED", "PHANTOM", "CENTERLINE", "DOTTED", "LONG_DASHED", "DOTTED_DASHED"};
const char* const kWidths[] = {"NORMAL", "THICK", "THIN"};

int AttributeOf(unsigned int token) {
  if (token == 0) return -1;
  for (int i = 0; i < kCount; ++i)
    if (DFK_get_token(kRows[i].name) == token) return i;
  return -1;
}

template <class T>
T* As(Vorn::OM::Object* value) {
  return value ? dynamic_cast<T*>(value) : nullptr;
}

using Vorn::Doc::Displayable;

// Index of the name in the table; -1 when it is not there.
template <size_t N>
int IndexOfName(const char* const (&names)[N], const char* name) {
  for (size_t i = 0; i < N; ++i)
    if (name && std::strcmp(names[i], name) == 0) return static_cast<int>(i);
  return -1;
}

template <size_t N>
const char* NameOfIndex(const char* const (&names)[N], int index) {
  return index >= 0 && static_cast<size_t>(index) < N ? names[index] : "";
}

const char* TextOf(Vorn::OM::Object* value) {
  if (auto* n = As<Vorn::IM::NameInstanceValue>(value)) return n->Text().c_str();
  if (auto* s = As<Vorn::IM::StringInstanceValue>(value)) return s->Text().c_str();
  return nullptr;
}

bool SetText(Vorn::OM::Object* value, const char* text) {
  if (auto* n = As<Vorn::IM::NameInstanceValue>(value)) {
    n->Set(text);
    return true;
  }
  if (auto* s = As<Vorn::IM::StringInstanceValue>(value)) {
    s->Set(text);
    return true;
  }
  return false;
}

}  // namespace

extern "C" {

void ES_ask_kbe_attributes(tag_t entity, int* count, unsigned int** tokens, int** kinds) {
  *count = 0;
  *tokens = nullptr;
  *kinds = nullptr;
  if (!Displayable(entity)) return;
  auto* t = static_cast<unsigned int*>(SM_alloc(kCount * sizeof(unsigned int)));
  auto* k = static_cast<int*>(SM_alloc(kCount * sizeof(int)));
  for (int i = 0; i < kCount; ++i) {
    t[i] = DFK_get_token(kRows[i].name);
    k[i] = kRows[i].kind;
  }
  *count = kCount;
  *tokens = t;
  *kinds = k;
}

int ES_ask_kbe_attribute_value(tag_t entity, unsigned int token, Vorn::OM::Object* value) {
  if (!Displayable(entity)) return RM_ERR_not_entity;
  const int attribute = AttributeOf(token);
  if (attribute < 0) return KLINK_ERR_no_rule;
  int color = 0, font = 0, width = 0, layer = 0;
  ES_ask_display_atts(entity, &color, &font, &width);
  ES_ask_entity_layer(entity, &layer);
  switch (attribute) {
    case kColor:
    case kLayer:
      if (auto* v = As<Vorn::IM::IntegerInstanceValue>(value)) {
        v->Set(attribute == kColor ? color : layer);
        return 0;
      }
      return KLINK_ERR_bad_value;
    case kFont:
      return SetText(value, NameOfIndex(kFonts, font - 1)) ? 0 : KLINK_ERR_bad_value;
    case kWidth:
      return SetText(value, NameOfIndex(kWidths, width)) ? 0 : KLINK_ERR_bad_value;
    case kSuppress:
      if (auto* v = As<Vorn::IM::BooleanInstanceValue>(value)) {
        v->Set(ES_is_blanked(entity));
        return 0;
      }
      return KLINK_ERR_bad_value;
    default:
      return As<Vorn::IM::ListInstanceValue>(value) ? 0 : KLINK_ERR_bad_value;
  }
}

int ES_set_kbe_attribute_value(tag_t entity, unsigned int token, Vorn::OM::Object* value) {
  if (!Displayable(entity)) return RM_ERR_not_entity;
  const int attribute = AttributeOf(token);
  if (attribute < 0) return KLINK_ERR_no_rule;
  switch (attribute) {
    case kColor:
    case kLayer: {
      auto* v = As<Vorn::IM::IntegerInstanceValue>(value);
      if (!v) return KLINK_ERR_bad_value;
      return attribute == kColor ? ES_write_color(entity, v->Value()) : ES_set_layer(entity, v->Value());
    }
    case kFont: {
      const int index = IndexOfName(kFonts, TextOf(value));
      return index < 0 ? KLINK_ERR_bad_value : ES_write_font(entity, index + 1);
    }
    case kWidth: {
      const int index = IndexOfName(kWidths, TextOf(value));
      return index < 0 ? KLINK_ERR_bad_value : ES_write_width(entity, index);
    }
    case kSuppress: {
      auto* v = As<Vorn::IM::BooleanInstanceValue>(value);
      return v ? ES_write_blank_status(entity, v->Value()) : KLINK_ERR_bad_value;
    }
    default:
      return As<Vorn::IM::ListInstanceValue>(value) ? 0 : KLINK_ERR_bad_value;
  }
}

}  // extern "C"
