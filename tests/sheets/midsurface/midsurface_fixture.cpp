/*
 * Builds the parts, bodies and records the midsurface tests work on and clears them away again. A
 * block is modelled and referenced in the part at set-up; helpers then make feature records, face
 * lists and face pair definitions from its named faces. Whatever the helpers make is noted in the
 * fixture, and the tear-down works through these notes before the base fixture closes the part,
 * sheets first where a test made them. Display calls are recorded rather than drawn while the
 * recorder is registered.
 */
#include "midsurface_fixture.h"

#include <typeinfo>

#include "document/update.h"
#include "featurebase/feature_record.h"
#include "foundry/om.h"
#include "foundry/services.h"
#include "sheets/midsurface/facepair.h"
#include "vorn/FACEPAIR_DEF_parms.h"
#include "vxengine/vx.h"
#include "vxengine/vx_pick.h"

namespace midsurface_tests {

using Vorn::System::LibraryCallbackRegistrant;

// A null reference is recorded as tag 0, so the call still shows up in the list.
int DisplayRecorder::HighlightReference(Vorn::OM::Object* reference, int colour, int, int) {
  calls.emplace_back(reference ? OM_ask_object_tag(reference) : 0, colour);
  return 0;
}

// Body calls share the list with reference calls, which keeps their order; the negated colour
// tells them apart, so colour 5 is stored as -5.
int DisplayRecorder::HighlightBody(tag_t body, int colour, int, int) {
  calls.emplace_back(body, -colour);
  return 0;
}

// The registry is handed a bare pointer to this object, so the recorder must be unregistered,
// under the same library and type names, before it goes away.
void DisplayRecorder::Register() {
  LibraryCallbackRegistrant::RegisterInterface(
      "libsimpanels", typeid(Vorn::CaeUI::ISimpanelsDisplayInterface).name(),
      static_cast<Vorn::CaeUI::ISimpanelsDisplayInterface*>(this));
}

void DisplayRecorder::Unregister() {
  LibraryCallbackRegistrant::UnregisterInterface("libsimpanels", typeid(Vorn::CaeUI::ISimpanelsDisplayInterface).name());
}

void BlockPart::SetUp() {
  // If the base set-up fails fatally, the block is not built, as there would be no part to refer
  // to it.
  ASSERT_NO_FATAL_FAILURE(fixtures::MillimetrePart::SetUp());
  block = fixtures::make_block(100, 60, 40);
  referenced = fixtures::reference_body(block);
}

void BlockPart::TearDown() {
  for (LL_tag_s* l : lists) LL_TAG_delete(l);
  lists.clear();
  // Tool bodies are taken before any record goes: deleting one record can
  // delete those that depend on it.
  std::vector<int> bodies;
  for (tag_t r : records)
    if (auto* record = static_cast<Vorn::FEATURE_RECORD*>(TAG_ask_pointer_of_tag(r)))
      bodies.push_back(FREC_ask_tool_body(record));
  // Each tag is looked up again, since an earlier deletion in this loop may have taken the record
  // along; its pointer is then null and it is skipped.
  for (tag_t r : records)
    if (auto* record = static_cast<Vorn::FEATURE_RECORD*>(TAG_ask_pointer_of_tag(r))) CM_delete_frec(record);
  records.clear();
  for (int body : bodies) {
    // A record without a tool body gives 0, and a body may have gone with its record, so the
    // kernel is asked before each deletion.
    logical alive = false;
    if (body && VX_ENTITY_is(body, &alive) == 0 && alive) VX_ENTITY_delete(1, &body);
  }
  UPDATE_do_delete_no_update();
  fixtures::MillimetrePart::TearDown();
}

// Gives null after a reported failure, so callers check the result. The record is noted by tag,
// not by pointer, for the tear-down.
Vorn::FEATURE_RECORD* BlockPart::Record(int class_id, const char* type) {
  Vorn::FEATURE_RECORD* record = nullptr;
  EXPECT_EQ(CM_create_frec(class_id, &record), 0);
  if (!record) return nullptr;
  FREC_set_type(record, type);
  records.push_back(record->GetTag());
  return record;
}

LL_tag_s* BlockPart::Faces(const std::vector<std::string>& names) {
  // The list belongs to the fixture and is deleted at tear-down; a test must not delete it itself.
  LL_tag_s* list = LL_TAG_create();
  for (const std::string& n : names) LL_TAG_add_after(list, nullptr, static_cast<tag_t>(block.face(n)));
  lists.push_back(list);
  return list;
}

Vorn::FEATURE_RECORD* BlockPart::DefPair(const std::vector<std::string>& side1, const std::vector<std::string>& side2) {
  Vorn::FEATURE_RECORD* record = Record(Vorn::FACEPAIR_DEF_parmsClassId, "FACEPAIR_DEF");
  if (!record) return nullptr;
  FACEPAIR_add_side_face(record, 0, Faces(side1));
  FACEPAIR_add_side_face(record, 1, Faces(side2));
  auto* p = static_cast<Vorn::FACEPAIR_DEF_parms*>(FREC_ask_parms(record));
  // The first name of each side is its defining face. An empty side has no first name, so its
  // attribute is left unset. The side lists hold kernel tags, the attributes point to the part's
  // reference objects.
  if (!side1.empty()) OM_set_pointer(p, Vorn::FACEPAIR_DEF_parms::defining_face1AttId, referenced.face(side1[0]));
  if (!side2.empty()) OM_set_pointer(p, Vorn::FACEPAIR_DEF_parms::defining_face2AttId, referenced.face(side2[0]));
  return record;
}

void SheetsPart::TearDown() {
  // A test may have deleted or consumed a sheet already, so only those still alive are deleted.
  for (int s : made) {
    logical alive = false;
    if (VX_ENTITY_is(s, &alive) == 0 && alive) VX_ENTITY_delete(1, &s);
  }
  made.clear();
  BlockPart::TearDown();
}

VX_mass_props_r_s SheetsPart::Props(int body) {
  VX_TOPOL_eval_mass_props_o_s o = VX_TOPOL_eval_mass_props_o_m;
  VX_mass_props_r_s p{};
  EXPECT_EQ(VX_TOPOL_eval_mass_props(1, &body, 0.99, &o, &p), 0);
  return p;
}

Tube MakeTube() {
  Tube t;
  // A cylinder of radius 20 and height 50 mm loses a bore of radius 15, leaving a wall of 5 mm.
  // The bore is 52 long and starts 1 below, so it runs from -1 to 51 and cuts through both ends
  // without coincident end faces.
  fixtures::KernelBody outer = fixtures::make_cylinder(20, 50);
  fixtures::Placement below;
  below.origin[2] = -1;
  fixtures::KernelBody bore = fixtures::make_cylinder(15, 52, fixtures::kMillimetre, below);
  VX_BODY_boolean_o_s subtract = VX_BODY_boolean_o_m;
  subtract.function = VX_boolean_subtract_c;
  int n = 0;
  int* bodies = nullptr;
  EXPECT_EQ(VX_BODY_boolean_2(outer.body, 1, &bore.body, &subtract, &n, &bodies, nullptr), 0);
  // Frees the array only; the resulting body lives on under the tag of outer.
  VX_MEMORY_free(bodies);
  t.body = outer.body;
  t.outer = outer.face("side");
  // The inner face is the first the ray from the axis meets.
  VX_AXIS1_sf_s ray{{0, 0, 0.025}, {1, 0, 0}};
  VX_BODY_pick_topols_r_s r{};
  EXPECT_EQ(VX_BODY_pick_topols(1, &t.body, nullptr, &ray, nullptr, &r), 0);
  // Starting on the axis at half height, the ray meets the bore at 0.015 m before the outer side
  // at 0.02 m. Without a hit the face is 0, which the check below reports.
  t.inner = r.n_faces ? r.faces[0] : 0;
  VX_BODY_pick_topols_r_f(&r);
  EXPECT_NE(t.inner, 0);
  return t;
}

std::vector<tag_t> Tags(const LL_tag_s* list) {
  std::vector<tag_t> out;
  // A null list gives an empty vector, like a list without elements.
  for (const LL_tag_element_t* e = list ? list->head : nullptr; e; e = e->next) out.push_back(e->value);
  return out;
}

}  // namespace midsurface_tests
