// Automation classes of objects: user names ("ITQObject") and display
// values ("DisplayableObject") of entities by tag, and the update manager's
// flag ("Update"). Both tables of each are the same here: the journal records
// nothing of these queries.

#include <cstring>
#include <map>
#include <string>

#include "document/es.h"
#include "document/rm.h"
#include "foundry/memory.h"
#include "scribe/interfaces.h"

namespace {

constexpr int kNotEntity = RM_ERR_not_entity;

// User names are display data of entities; they live for the session.
std::map<tag_t, std::string>& Names() {
  static std::map<tag_t, std::string> names;
  return names;
}

class ObjectNameTable final : public Vorn::JAM::ITQObject_Interface {
 public:
  unsigned Signature() const override { return 0x51544f42; }
  int GetName(tag_t object, char** name) override {
    if (!RM_is_entity(object)) return kNotEntity;
    auto it = Names().find(object);
    *name = SM_string_copy(it != Names().end() ? it->second.c_str() : "");
    return 0;
  }
  int SetName(tag_t object, const char* name) override {
    if (!RM_is_entity(object)) return kNotEntity;
    Names()[object] = name != nullptr ? name : "";
    return 0;
  }
};

class DisplayableTable final : public Vorn::JAM::DisplayableObject_Interface {
 public:
  unsigned Signature() const override { return 0x44495350; }
  int GetColor(tag_t o, int* v) override { return Ask(o, v, 0); }
  int GetLayer(tag_t o, int* v) override { return Ask(o, v, 1); }
  int GetLineFont(tag_t o, int* v) override { return Ask(o, v, 2); }
  int GetLineWidth(tag_t o, int* v) override { return Ask(o, v, 3); }
  int SetColor(tag_t o, int v) override { return RM_is_entity(o) ? ES_set_object_color(o, v) : kNotEntity; }
  int SetLayer(tag_t o, int v) override { return RM_is_entity(o) ? ES_set_layer(o, v) : kNotEntity; }
  int SetLineFont(tag_t o, int v) override { return RM_is_entity(o) ? ES_write_font(o, v) : kNotEntity; }
  int SetLineWidth(tag_t o, int v) override { return RM_is_entity(o) ? ES_write_width(o, v) : kNotEntity; }

 private:
  static int Ask(tag_t o, int* v, int which) {
    if (!RM_is_entity(o)) return kNotEntity;
    int color = 0, font = 0, width = 0, layer = 0;
    ES_ask_display_atts(o, &color, &font, &width);
    ES_ask_entity_layer(o, &layer);
    const int values[4] = {color, layer, font, width};
    *v = values[which];
    return 0;
  }
};

// No journal replays an update here, so the flag is never set.
class UpdateTable final : public Vorn::JAM::Update_Interface {
 public:
  unsigned Signature() const override { return 0x55504454; }
  int AskFlag(logical* flag) override {
    if (flag) *flag = false;
    return 0;
  }
};

ObjectNameTable g_object;
UpdateTable g_update;
DisplayableTable g_displayable;
const Vorn::JAM::ClassInitializer g_object_class("ITQObject", &g_object, &g_object);
const Vorn::JAM::ClassInitializer g_displayable_class("DisplayableObject", &g_displayable, &g_displayable);
const Vorn::JAM::ClassInitializer g_update_class("Update", &g_update, &g_update);

}  // namespace
