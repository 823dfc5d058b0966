// The studio surface's parameter class: its names, icon, copy check and
// navigator folders. Sides are 1 first section, 2 last section, 3 first
// guide, 4 last guide.

#include <cstdio>
#include <string>
#include <vector>

#include "docshape/section.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "surfaces/freeform/skin_internal.h"
#include "surfaces/freeform/studio/studio_internal.h"
#include "vorn/GENERAL_SURF_parms.h"

// File-local helpers live in a namespace of their own: unity units join
// the anonymous namespaces of neighbouring sources.
namespace general_surf {
namespace {

using P = Vorn::GENERAL_SURF_parms;

constexpr int kTooFewStrings = 670991;
constexpr int kBadConstraints = 674604;

// Empty slots are left out, so the result can be shorter than the stored array. Callers that need
// to know whether a side has references must ask for the array length instead.
std::vector<Vorn::OM::Object*> Pointers(const P* p, const Vorn::OM::AttributeId& a) {
  std::vector<Vorn::OM::Object*> objects;
  const int n = OM_vask_array_length(p, a);
  for (int i = 0; i < n; ++i)
    if (Vorn::OM::Object* o = OM_ask_pointer_elem(p, a, i)) objects.push_back(o);
  return objects;
}

int SideType(const P* p, int side) {
  // Sides are counted from 0 here. A side beyond the stored array reads as type 0, which the copy
  // check treats as unconstrained, so short arrays need no special handling.
  return side < OM_vask_array_length(p, P::ctypeAttId) ? OM_ask_int_elem(p, P::ctypeAttId, side) : 0;
}

// Every face and body reference of a constrained side is an object, and
// the side has at least one.
bool SideReferencesValid(const P* p, int side) {
  const int n_faces = OM_vask_array_length(p, SideFaceRefs(side));
  const int n_bodies = OM_vask_array_length(p, SideBodyRefs(side));
  // A constrained side without a single reference fails, and so does one null among good entries,
  // since a copy could have lost the object it named.
  if (n_faces == 0 && n_bodies == 0) return false;
  for (int i = 0; i < n_faces; ++i)
    if (!OM_ask_pointer_elem(p, SideFaceRefs(side), i)) return false;
  for (int i = 0; i < n_bodies; ++i)
    if (!OM_ask_pointer_elem(p, SideBodyRefs(side), i)) return false;
  return true;
}

// The side's collector names a collector that holds something. An array
// read from a file may be shorter than the constrained sides need.
bool SideCollectorValid(const P* p, int side) {
  if (side >= OM_vask_array_length(p, P::constraint_collectorsAttId)) return false;
  return skin::CollectorHoldsFaces(OM_ask_tag_elem(p, P::constraint_collectorsAttId, side));
}

std::string Named(const char* format, const char* text) {
  // Longer text is cut to 127 characters by snprintf, which also keeps the ending zero. The same
  // holds for the two helpers below.
  char out[128];
  std::snprintf(out, sizeof out, format, text);
  return out;
}

std::string Numbered(const char* format, int i, const char* text) {
  char out[128];
  std::snprintf(out, sizeof out, format, i, text);
  return out;
}

std::string StringName(const char* kind, int i) {
  char out[128];
  std::snprintf(out, sizeof out, "%s %d", kind, i);
  return out;
}

// Folders of the fixed layouts: name, icon.
using FolderRow = const char* const[2];
// Rows stand with sections first and guides after, because the navigator walks them with one
// running index.
constexpr FolderRow kCross[] = {{"Section", "surface_cross_section_lc"}, {"Guide", "surface_cross_guide_lc"}};
constexpr FolderRow kH[] = {
    {"Section", "surface_h_section_lc"}, {"Guide1", "surface_h_guide1_lc"}, {"Guide2", "surface_h_guide2_lc"}};
constexpr FolderRow kEqualTo[] = {{"Section1", "surface_equalto_section1_lc"},
                                  {"Section2", "surface_equalto_section2_lc"}};
constexpr FolderRow kSquare[] = {{"Section1", "surface_square_section1_lc"},
                                 {"Section2", "surface_square_section2_lc"},
                                 {"Guide1", "surface_square_guide1_lc"},
                                 {"Guide2", "surface_square_guide2_lc"}};

// Exactly one of three states holds after LayoutOf: a fixed table in folders, general set, or none
// set. With none, the counts stay 0 and there is no table.
struct Layout {
  int sections = 0, guides = 0;  // numbers used in the constraint folder names
  const FolderRow* folders = nullptr;
  size_t n_folders = 0;
  bool general = false;
  bool none = false;
};

Layout LayoutOf(int s, int g) {
  Layout l;
  if (s == 1 && g == 1) {
    // Members not named in the braces go back to their defaults, so general and none are false for
    // the fixed layouts.
    l = {1, 1, kCross, 2};
  } else if (s == 1 && g == 2) {
    l = {1, 2, kH, 3};
  } else if (s == 2 && g == 0) {
    l = {2, 0, kEqualTo, 2};
  } else if (s == 2 && g == 2) {
    l = {2, 2, kSquare, 4};
  } else if (s > 2 || g > 2) {
    // The table stays null here, since folders of the general layout are named by number.
    l.sections = s;
    l.guides = g;
    l.general = true;
  } else {
    // Left over are counts such as one section alone or two sections with one guide, for which the
    // navigator shows no folders.
    l.none = true;
  }
  return l;
}

// The name of a constraint folder: the first side of a kind is named by
// the kind alone when it has one string, the last always by its number.
std::string ConstraintName(const char* kind, bool first, int count, bool* named) {
  *named = true;
  // The kind becomes part of the format, so it must hold no percent sign. For kind Section and
  // count 3 the last side gives "Section 3 Constraint Entity", while the first side gives "Section
  // 1 Constraint Entity", or "Section Constraint Entity" when the count is 1.
  if (!first) return Numbered(std::string(kind).append(" %d %s").c_str(), count, "Constraint Entity");
  if (count == 1) return Named(std::string(kind).append(" %s").c_str(), "Constraint Entity");
  if (count >= 2) return Numbered(std::string(kind).append(" %d %s").c_str(), 1, "Constraint Entity");
  *named = false;
  return {};
}

}  // namespace

const Vorn::OM::AttributeId& SideFaceRefs(int side) {
  static const Vorn::OM::AttributeId* ids[4] = {&P::fref1AttId, &P::fref2AttId, &P::fref3AttId, &P::fref4AttId};
  // The index is not checked, so callers must pass 0 to 3: first section, last section, first
  // guide, last guide.
  return *ids[side];
}

const Vorn::OM::AttributeId& SideBodyRefs(int side) {
  static const Vorn::OM::AttributeId* ids[4] = {&P::bref1AttId, &P::bref2AttId, &P::bref3AttId, &P::bref4AttId};
  return *ids[side];
}

}  // namespace general_surf

namespace Vorn {

char* GENERAL_SURF_parms::ask_name_prefix() { return SM_string_copy_persistent("Studio Surface"); }

char* GENERAL_SURF_parms::ask_journal_class_name() { return SM_string_copy("Features.StudioSurface"); }

void GENERAL_SURF_parms::ask_icon(const char** icon) {
  if (!icon) return;
  // Unlike the navigator, the icon has a fallback for every other pair of counts, so two sections
  // with one guide show the general icon.
  const int s = skin::SectionCount(this), g = skin::GuideCount(this);
  if (s == 1 && g == 1)
    *icon = "surface_cross";
  else if (s == 1 && g == 2)
    *icon = "surface_h";
  else if (s == 2 && g == 0)
    *icon = "surface_equalto";
  else if (s == 2 && g == 2)
    *icon = "surface_square";
  else
    *icon = "surface_general";
}

int GENERAL_SURF_parms::CopyChecker() {
  if (const int code = SKIN_PARMS::CopyChecker()) return code;
  // Two sections are enough without a guide, while a single section needs at least one.
  if (skin::SectionCount(this) < 2 && skin::GuideCount(this) == 0) return general_surf::kTooFewStrings;
  for (int side = 0; side < 4; ++side)
    if (general_surf::SideType(this, side) > 0 && !general_surf::SideReferencesValid(this, side)) return general_surf::kBadConstraints;
  // Parameters without any collectors are accepted. Once the array has an entry, each constrained
  // side needs its own: with two collectors stored, a constrained first guide at index 2 is
  // refused.
  if (OM_vask_array_length(this, constraint_collectorsAttId) > 0)
    for (int side = 0; side < 4; ++side)
      if (general_surf::SideType(this, side) > 0 && !general_surf::SideCollectorValid(this, side)) return general_surf::kBadConstraints;
  return 0;
}

void GENERAL_SURF_parms::implement_get_navigator_substructure(OM::Object* node) {
  if (!node) return;
  const int s = skin::SectionCount(this), g = skin::GuideCount(this);
  const general_surf::Layout layout = general_surf::LayoutOf(s, g);
  // Leaving here also skips the constraint folders below.
  if (layout.none) return;
  if (layout.general) {
    for (int i = 0; i < s; ++i)
      skin::Folder(node, general_surf::StringName("Section", i + 1).c_str(), "select_sheet_bnd4",
                   skin::Inputs(this, skin::Section(this, i)));
    for (int i = 0; i < g; ++i)
      skin::Folder(node, general_surf::StringName("Guide", i + 1).c_str(), "select_sheet_bnd3",
                   skin::Inputs(this, skin::Guide(this, i)));
  } else {
    // Sections first, then guides, in the layout's order.
    size_t k = 0;
    // The index k runs on from sections into guides: one section and two guides use row 0 for the
    // section and rows 1 and 2 for the guides. Its bound keeps both loops inside the table.
    for (int i = 0; i < s && k < layout.n_folders; ++i, ++k)
      skin::Folder(node, layout.folders[k][0], layout.folders[k][1], skin::Inputs(this, skin::Section(this, i)));
    for (int i = 0; i < g && k < layout.n_folders; ++i, ++k)
      skin::Folder(node, layout.folders[k][0], layout.folders[k][1], skin::Inputs(this, skin::Guide(this, i)));
  }
  for (int side = 0; side < 4; ++side) {
    std::vector<OM::Object*> bodies = general_surf::Pointers(this, general_surf::SideBodyRefs(side));
    std::vector<OM::Object*> faces = general_surf::Pointers(this, general_surf::SideFaceRefs(side));
    // The test uses the array lengths, so a side whose references are all null still gets a
    // folder, though an empty one.
    if (OM_vask_array_length(this, general_surf::SideBodyRefs(side)) == 0 && OM_vask_array_length(this, general_surf::SideFaceRefs(side)) == 0) continue;
    // Sides 0 and 1 are sections, 2 and 3 guides, and the even one of each pair is the first. With
    // four sections, side 1 is therefore labelled with the number 4.
    const bool guide = side >= 2;
    bool named = false;
    const std::string name =
        general_surf::ConstraintName(guide ? "Guide" : "Section", side % 2 == 0, guide ? layout.guides : layout.sections, &named);
    skin::Folder(node, named ? name.c_str() : nullptr, "select_sheet",
                 OM_vask_array_length(this, general_surf::SideBodyRefs(side)) > 0 ? bodies : faces);
  }
}

}  // namespace Vorn
