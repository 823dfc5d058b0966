// The text feature's persistent data: the font, the placement, the stored
// outline points, the tracked characters and the parameters, with the rules
// that keep each character's curve tags across updates.

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <algorithm>
#include <vector>

#include "browsetree/partnav.h"
#include "curves/text/ttg_internal.h"
#include "docshape/section.h"
#include "document/exp.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/update.h"
#include "featureapp/pem_ls.h"
#include "featurebase/track_label.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/referenced.h"
#include "foundry/text.h"
#include "foundry/ustring.h"
#include "scribe/object_collections.h"
#include "shapes/ttg.h"

namespace Vorn {

namespace {

using ttg::ExpOf;
using ttg::LogDelete;

// The text of an expression's formula; empty for none.
UString FormulaOf(OM::Object* exp) {
  // A missing expression and an expression without formula text both come back as the empty
  // string, so callers can't tell the two apart.
  EXP_expression* e = ExpOf(exp);
  const char* text = e ? EXP_ask_exp_str_of_exp(e) : nullptr;
  return UString(text ? text : "");
}

// The string setters of the placement: an empty text changes nothing; an
// expression there is edited, else a system expression of the unit's
// measure is made and referenced.
int SetExpressionText(TTG_placement* placement, OM::AttributeId attribute, OM::Object* current, const UString& text,
                      int measure) {
  if (text.empty()) return 0;
  const tag_t part = CONTEXT_ask_work_part();
  // An expression already in place is edited rather than replaced, so the placement goes on
  // referring to the same object. The edit's code goes straight back to the caller, with 0 meaning
  // success as on the other paths.
  if (EXP_expression* e = ExpOf(current)) return EXP_edit_exp(part, e, text.c_str());
  EXP_expression* made = nullptr;
  // The reference is set only after the expression has been made; on a nonzero code the attribute
  // keeps its former value.
  if (const int code = EXP_create_sys_exp_with_units(part, text.c_str(), UNIT_ask_default_unit_obj_for_measure(measure),
                                                     &made))
    return code;
  OM::SetReferencedObject(placement, attribute, made);
  return 0;
}

// Deletes an owned element's object and drops the element.
void RemoveOwned(OM::Object* owner, OM::AttributeId attribute, int index) {
  // The element is set to null before its object is deleted, so the array doesn't refer to the
  // object while the deletion runs. Callers that remove several elements go from the highest index
  // down, which keeps the indices still to be visited valid.
  OM::Object* sub = OM_ask_pointer_elem(owner, attribute, index);
  OM_set_pointer_elem(owner, attribute, index, nullptr);
  if (sub) OM_delete_object(sub);
  OM_remove_elems(owner, attribute, index, 1);
}

// Copies the array into a vector, so a caller may empty or rewrite the attribute while it still
// walks the old tags.
std::vector<tag_t> TagsOf(const OM::Object* o, OM::AttributeId attribute) {
  std::vector<tag_t> out;
  const int n = OM_vask_array_length(o, attribute);
  for (int i = 0; i < n; ++i) out.push_back(OM_ask_tag_elem(o, attribute, i));
  return out;
}

// Makes the array exactly as long as the vector, then fills each slot. The tags it overwrites are
// not deleted, so a caller that wants the old objects gone has to log them first.
void SetTags(OM::Object* o, OM::AttributeId attribute, const std::vector<tag_t>& tags) {
  OM_vset_array_length(o, attribute, static_cast<int>(tags.size()), 0);
  for (size_t i = 0; i < tags.size(); ++i) OM_set_tag_elem(o, attribute, static_cast<int>(i), tags[i]);
}

// The result may be null, and the loops over the characters test for that before using it.
TTG_tracked_character* CharAt(const TTG_feature_parms* p, int i) {
  return Vorn::OM::AskPointerElemAs<TTG_tracked_character>(p, TTG_feature_parms::output_charsAttId, i);
}

int CharCount(const TTG_feature_parms* p) { return OM_vask_array_length(p, TTG_feature_parms::output_charsAttId); }

TTG_segment_t* NewSegment(TTG_segment_type_t type) {
  // SM_alloc returns raw memory, so the whole struct is given its default values before the type
  // is set. The caller owns the segment.
  auto* s = static_cast<TTG_segment_t*>(SM_alloc(sizeof(TTG_segment_t)));
  *s = TTG_segment_t{};
  s->type = type;
  return s;
}

void AddNavigatorObject(OM::Object* node, tag_t tag) {
  // A zero tag, or one that resolves to no object, adds nothing, so callers can pass optional
  // inputs unchecked.
  if (OM::Object* o = tag ? TAG_ask_pointer_of_tag(tag) : nullptr) PARTNAV_add_objects_to_folder(node, 0, 1, &o);
}

void AddSubstructure(OM::Object* node, tag_t tag) {
  // The cast yields null both for an unset tag and for an object that is not a MethodicObject;
  // either way the node is left as it was.
  OM::Object* o = tag ? TAG_ask_pointer_of_tag(tag) : nullptr;
  if (auto* m = dynamic_cast<OM::MethodicObject*>(o)) m->get_navigator_substructure(node);
}

}  // namespace

// ---- TTG_font

const char* TTG_font::ask_face_name() {
  // Callers get a valid C string even when no name is stored; the setter likewise turns null into
  // an empty name.
  const char* s = OM_ask_string(this, face_nameAttId);
  return s ? s : "";
}
void TTG_font::set_face_name(const char* name) { OM_set_string(this, face_nameAttId, name ? name : ""); }
int TTG_font::ask_script() { return char_set; }
void TTG_font::set_script(int script) { OM_set_int(this, char_setAttId, script); }
void TTG_font::ask_style(logical* b, logical* i, logical* k) {
  // Each output pointer is optional, so a caller can ask for one style flag alone.
  if (b) *b = bold;
  if (i) *i = italic;
  if (k) *k = kern;
}
void TTG_font::set_style(logical b, logical i, logical k) {
  OM_set_logical(this, boldAttId, b);
  OM_set_logical(this, italicAttId, i);
  OM_set_logical(this, kernAttId, k);
}
double TTG_font::ask_height() { return height; }
void TTG_font::set_height(double h) { OM_set_real(this, heightAttId, h); }
double TTG_font::ask_string_length() { return string_length; }
void TTG_font::set_string_length(double length) { OM_set_real(this, string_lengthAttId, length); }

// ---- TTG_placement

int TTG_placement::ask_placement_type() { return placement_type; }
void TTG_placement::set_placement_type(int type) { OM_set_int(this, placement_typeAttId, type); }
int TTG_placement::ask_anchor_location_type() { return anchor_location_type; }
void TTG_placement::set_anchor_location_type(int type) { OM_set_int(this, anchor_location_typeAttId, type); }
tag_t TTG_placement::ask_anchor_point() { return anchor; }
void TTG_placement::set_anchor_point(tag_t t) { OM_set_tag(this, anchorAttId, t); }
void TTG_placement::ask_frame_orientation(tag_t* d1, int* r1, tag_t* d2, int* r2) {
  if (d1) *d1 = frame_direction_1;
  if (r1) *r1 = frame_direction_1_type;
  if (d2) *d2 = frame_direction_2;
  if (r2) *r2 = frame_direction_2_type;
}
void TTG_placement::set_frame_orientation(tag_t d1, int r1, tag_t d2, int r2) {
  OM_set_tag(this, frame_direction_1AttId, d1);
  OM_set_int(this, frame_direction_1_typeAttId, r1);
  OM_set_tag(this, frame_direction_2AttId, d2);
  OM_set_int(this, frame_direction_2_typeAttId, r2);
}
UString TTG_placement::GetTextLength() { return FormulaOf(text_length); }
UString TTG_placement::GetTextHeight() { return FormulaOf(text_height); }
UString TTG_placement::GetTextShear() { return FormulaOf(text_shear); }
UString TTG_placement::GetCharacterOffset() { return FormulaOf(char_offset); }
int TTG_placement::SetTextLength(const UString& text) {
  return SetExpressionText(this, text_lengthAttId, text_length, text, UNIT_MEASURE_length);
}
int TTG_placement::SetTextHeight(const UString& text) {
  return SetExpressionText(this, text_heightAttId, text_height, text, UNIT_MEASURE_length);
}
int TTG_placement::SetTextShear(const UString& text) {
  return SetExpressionText(this, text_shearAttId, text_shear, text, UNIT_MEASURE_angle);
}
int TTG_placement::SetCharacterOffset(const UString& text) {
  return SetExpressionText(this, char_offsetAttId, char_offset, text, UNIT_MEASURE_length);
}
tag_t TTG_placement::ask_base_profile() { return base_profile; }
void TTG_placement::set_base_profile(tag_t section) {
  // The placement disposes of its own section: putting another one in place, or passing 0, logs
  // the former one for deletion. Setting the same tag again must not do so, or the section still
  // in use would be deleted.
  if (base_profile && base_profile != section) LogDelete(base_profile);
  OM_set_tag(this, base_profileAttId, section);
}
tag_t TTG_placement::ask_face_collection() { return face_collection; }
void TTG_placement::set_face_collection(tag_t collector) {
  // Follows the same rule as the base profile: a collector is logged for deletion only when a
  // different tag, or 0, takes its place.
  if (face_collection && face_collection != collector) LogDelete(face_collection);
  OM_set_tag(this, face_collectionAttId, collector);
}
tag_t TTG_placement::ask_character_direction() { return char_direction; }
void TTG_placement::set_character_direction(tag_t d) { OM_set_tag(this, char_directionAttId, d); }
double TTG_placement::ask_anchor_parameter() { return anchor_parameter; }
void TTG_placement::set_anchor_parameter(double t) { OM_set_real(this, anchor_parameterAttId, t); }
tag_t TTG_placement::ask_point_on_face() { return point_on_face; }
void TTG_placement::set_point_on_face(tag_t t) { OM_set_tag(this, point_on_faceAttId, t); }
tag_t TTG_placement::ask_progression_direction() { return progression_direction; }
void TTG_placement::set_progression_direction(tag_t t) { OM_set_tag(this, progression_directionAttId, t); }
tag_t TTG_placement::ask_plane_normal_or_plane() { return plane_normal; }
void TTG_placement::set_plane(tag_t plane, tag_t point, tag_t normal, tag_t progression) {
  // plane_normal holds either a whole plane or just a normal. A plane needs no point or
  // progression direction, so those two are cleared to keep stale values from an earlier
  // definition out; without a plane all three are stored as given.
  if (plane) {
    OM_set_tag(this, point_on_faceAttId, 0);
    OM_set_tag(this, plane_normalAttId, plane);
    OM_set_tag(this, progression_directionAttId, 0);
  } else {
    OM_set_tag(this, point_on_faceAttId, point);
    OM_set_tag(this, plane_normalAttId, normal);
    OM_set_tag(this, progression_directionAttId, progression);
  }
}
logical TTG_placement::ask_reverse_base_profile() { return reverse_base_profile; }
void TTG_placement::set_reverse_base_profile(logical on) { OM_set_logical(this, reverse_base_profileAttId, on); }
logical TTG_placement::ask_reverse_char_direction() { return reverse_char_direction; }
void TTG_placement::set_reverse_char_direction(logical on) { OM_set_logical(this, reverse_char_directionAttId, on); }
logical TTG_placement::ask_project_characters() { return project_characters; }
void TTG_placement::set_project_characters(logical on) { OM_set_logical(this, project_charactersAttId, on); }
logical TTG_placement::ask_box_characters() { return box_characters; }
void TTG_placement::set_box_characters(logical on) { OM_set_logical(this, box_charactersAttId, on); }
logical TTG_placement::ask_join_curves() { return join_curves; }
void TTG_placement::set_join_curves(logical on) { OM_set_logical(this, join_curvesAttId, on); }
void TTG_placement::ask_tolerances(double t[2]) {
  if (t) t[0] = tolerances[0], t[1] = tolerances[1];
}
void TTG_placement::set_tolerances(const double t[2]) {
  // Null leaves both tolerances as they are; otherwise t must hold two values.
  if (!t) return;
  OM_set_real_elem(this, tolerancesAttId, 0, t[0]);
  OM_set_real_elem(this, tolerancesAttId, 1, t[1]);
}
int TTG_placement::ask_expressions(EXP_expression*** expressions, char*** names) {
  // The names run parallel to the expressions in the next array, so both have to be kept in the
  // same order.
  static const char* const kNames[4] = {"Length", "Height", "Shear", "Offset"};
  OM::Object* const exps[4] = {text_length, text_height, text_shear, char_offset};
  if (expressions) {
    *expressions = static_cast<EXP_expression**>(SM_alloc(4 * sizeof(EXP_expression*)));
    // An entry is null where the placement has no such expression. The array belongs to the
    // caller, the expressions do not.
    for (int i = 0; i < 4; ++i) (*expressions)[i] = ExpOf(exps[i]);
  }
  if (names) {
    *names = static_cast<char**>(SM_alloc(4 * sizeof(char*)));
    // Each name is a separate copy, so the caller has both the four strings and the array to free.
    for (int i = 0; i < 4; ++i) (*names)[i] = SM_string_copy(kNames[i]);
  }
  // The count is 4 even when some expressions are unset, so callers must test the entries
  // themselves.
  return 4;
}
double TTG_placement::GetWScale() { return m_wScale; }
void TTG_placement::SetWScale(double scale) { OM_set_real(this, m_wScaleAttId, scale); }
EXP_expression* TTG_placement::GetTextLengthExp() { return ExpOf(text_length); }
EXP_expression* TTG_placement::GetTextHeightExp() { return ExpOf(text_height); }
EXP_expression* TTG_placement::GetTextShearExp() { return ExpOf(text_shear); }
EXP_expression* TTG_placement::GetCharOffset() { return ExpOf(char_offset); }

// ---- TTG_point

void TTG_point::ask_point(double p[3]) {
  if (p) p[0] = point[0], p[1] = point[1], p[2] = point[2];
}
void TTG_point::set_point(const double p[3]) {
  // Null leaves the stored coordinates untouched.
  if (!p) return;
  for (int i = 0; i < 3; ++i) OM_set_real_elem(this, pointAttId, i, p[i]);
}
int TTG_point::ask_type() { return type; }
void TTG_point::set_type(int t) { OM_set_int(this, typeAttId, t); }

// ---- TTG_tracked_character

int TTG_tracked_character::ask_segments(int** kinds) {
  // Works out the segment kinds from the stored point types: a line end closes one line, and three
  // cubic points close one cubic. For example, loop start, line end, cubic, cubic, cubic gives two
  // segments, a line and then a cubic. The caller frees the kinds array.
  if (kinds) *kinds = nullptr;
  std::vector<int> out;
  // Counts the cubic points gathered for the segment in progress. A loop start or a line end
  // resets it, so an unfinished run of one or two cubic points yields no segment.
  int cubic = 0;
  const int n = OM_vask_array_length(this, natural_pointsAttId);
  for (int i = 0; i < n; ++i) {
    auto* p = Vorn::OM::AskPointerElemAs<TTG_point>(this, natural_pointsAttId, i);
    const int t = p ? p->type : 0;
    if (t == TTG_POINT_LOOP_START) {
      cubic = 0;
    } else if (t == TTG_POINT_LINE_END) {
      cubic = 0;
      out.push_back(TTG_SEGMENT_LINE);
    } else if (t == TTG_POINT_CUBIC && ++cubic == 3) {
      cubic = 0;
      out.push_back(TTG_SEGMENT_CUBIC);
    }
  }
  // With no segments the caller's pointer stays null and the count is 0.
  if (kinds && !out.empty()) {
    *kinds = static_cast<int*>(SM_alloc(out.size() * sizeof(int)));
    std::memcpy(*kinds, out.data(), out.size() * sizeof(int));
  }
  return static_cast<int>(out.size());
}

int TTG_tracked_character::ask_output_curves(tag_t** curves) {
  // A null argument asks for the count alone. Otherwise the caller receives an array to free, or
  // null when there are no curves.
  const int n = OM_vask_array_length(this, output_curvesAttId);
  if (curves) {
    *curves = nullptr;
    if (n > 0) {
      *curves = static_cast<tag_t*>(SM_alloc(n * sizeof(tag_t)));
      for (int i = 0; i < n; ++i) (*curves)[i] = OM_ask_tag_elem(this, output_curvesAttId, i);
    }
  }
  return n;
}

void TTG_tracked_character::ask_character(TTG_character_s* c) {
  // Rebuilds the character's segments in two passes: the first allocates them by kind, the second
  // fills in their points. Whatever the struct held before is overwritten without being freed, so
  // it should come in empty.
  if (!c) return;
  *c = TTG_character_s{};
  int* kinds = nullptr;
  const int n = ask_segments(&kinds);
  if (n > 0) {
    c->segments = static_cast<TTG_segment_t**>(SM_alloc(n * sizeof(TTG_segment_t*)));
    for (int i = 0; i < n; ++i) c->segments[i] = NewSegment(static_cast<TTG_segment_type_t>(kinds[i]));
    // This has to be set before ask_natural_points runs, because that method fills no more than
    // num_segments segments.
    c->num_segments = n;
  }
  SM_free(kinds);
  c->natural_position = natural_position;
  ask_natural_points(c);
}

void TTG_tracked_character::ask_natural_points(TTG_character_s* c) {
  // Turns the flat point list back into segments of four points. Stored points A (loop start), B
  // (line end) and C, D, E (cubic) give a line with A in slot 0 and B in slot 3, then a cubic with
  // B, C, D, E. The segments must already be allocated, as ask_character does.
  if (!c) return;
  double start[3] = {0, 0, 0};
  // The first slot's type tells a segment that opens a loop from one that continues it; after each
  // finished segment it changes to the shared start.
  int first_type = TTG_POINT_LOOP_START;
  double pending[3][3];
  int cubic = 0, s = 0;
  const int n = OM_vask_array_length(this, natural_pointsAttId);
  // The second condition keeps the writes within the segments the caller allocated, however many
  // points are stored.
  for (int i = 0; i < n && s < c->num_segments; ++i) {
    auto* p = Vorn::OM::AskPointerElemAs<TTG_point>(this, natural_pointsAttId, i);
    if (!p) continue;
    double xyz[3];
    p->ask_point(xyz);
    // A loop start only records where the next segment begins; it completes no segment, and cubic
    // points still pending are dropped.
    if (p->type == TTG_POINT_LOOP_START) {
      std::memcpy(start, xyz, sizeof start);
      first_type = TTG_POINT_LOOP_START;
      cubic = 0;
      continue;
    }
    double points[4][3] = {};
    // A line fills slots 0 and 3 only, so slots 1 and 2 keep zero coordinates and type 0.
    int types[4] = {first_type, 0, 0, 0};
    std::memcpy(points[0], start, sizeof start);
    if (p->type == TTG_POINT_LINE_END) {
      std::memcpy(points[3], xyz, sizeof xyz);
      types[3] = TTG_POINT_LINE_END;
      cubic = 0;
    } else if (p->type == TTG_POINT_CUBIC) {
      std::memcpy(pending[cubic], xyz, sizeof xyz);
      // Nothing is written until the third cubic point arrives, since a cubic needs both inner
      // points and its end point.
      if (++cubic < 3) continue;
      cubic = 0;
      for (int k = 0; k < 3; ++k) {
        std::memcpy(points[k + 1], pending[k], sizeof xyz);
        types[k + 1] = TTG_POINT_CUBIC;
      }
    } else {
      continue;
    }
    TTG_set_untransformed_points(c->segments[s], points);
    TTG_set_untransformed_point_types(c->segments[s], types);
    ++s;
    // The end of this segment becomes the start of the next. That point is stored only once, so it
    // has to be carried over here.
    std::memcpy(start, points[3], sizeof start);
    first_type = TTG_POINT_SHARED_START;
  }
}

void TTG_tracked_character::set_natural_points(const TTG_character_s* c) {
  // Replaces the whole point list: the owned points are deleted, last one first, and new ones made
  // from the segments. A null character just leaves the list empty.
  const int old = OM_vask_array_length(this, natural_pointsAttId);
  for (int i = old - 1; i >= 0; --i) RemoveOwned(this, natural_pointsAttId, i);
  std::vector<OM::Object*> points;
  for (int s = 0; c && s < c->num_segments; ++s) {
    double p[4][3];
    int types[4];
    TTG_ask_untransformed_points(c->segments[s], p);
    TTG_ask_untransformed_point_types(c->segments[s], types);
    for (int k = 0; k < 4; ++k) {
      // Empty slots are not stored, nor is a start shared with the segment before, which
      // ask_natural_points recovers from that segment's end. A line followed by a cubic in one
      // loop therefore stores 2 + 3 = 5 points rather than 8.
      if (types[k] == TTG_POINT_EMPTY || (k == 0 && types[k] == TTG_POINT_SHARED_START)) continue;
      auto* point = static_cast<TTG_point*>(OM_create_object(TTG_point::ThisClassId));
      point->set_point(p[k]);
      point->set_type(types[k]);
      points.push_back(point);
    }
  }
  // The length is known only after the empty and shared slots have been skipped, so the points are
  // gathered first and attached afterwards.
  OM_vset_array_length(this, natural_pointsAttId, static_cast<int>(points.size()), 0);
  for (size_t i = 0; i < points.size(); ++i) OM_set_pointer_elem(this, natural_pointsAttId, static_cast<int>(i), points[i]);
}

void TTG_tracked_character::replace_loops(const TTG_character_s* c) {
  // Matches the new curves to the stored ones loop by loop and position by position, so that a
  // change in one loop's curve count doesn't shift the matches in later loops. With stored sizes
  // 4, 3 and new sizes 3, 5, loop 0 reuses three curves and deletes one; loop 1 reuses three and
  // adds two.
  int a = 0;
  int* fresh_sizes = nullptr;
  tag_t* fresh = nullptr;
  TTG_find_loops(c, &a, &fresh_sizes, &fresh);
  // The results are copied into vectors so that both arrays can be freed at once, before any of
  // the work below.
  std::vector<int> sizes(fresh_sizes, fresh_sizes + a);
  int total = 0;
  for (int s : sizes) total += s;
  std::vector<tag_t> curves(fresh, fresh + total);
  SM_free(fresh_sizes);
  SM_free(fresh);

  const std::vector<tag_t> stored = TagsOf(this, output_curvesAttId);
  // The stored sizes come from the part file: each is held to the curves
  // stored after the loops before it.
  std::vector<int> stored_sizes;
  // Number of stored curves assigned to loops so far. With 10 stored curves and sizes 4 and 8, the
  // second size is cut to 6; a negative size becomes 0. The offsets computed below therefore stay
  // inside the stored list.
  int held = 0;
  for (int l = 0; l < OM_vask_array_length(this, loop_sizesAttId); ++l) {
    const int left = static_cast<int>(stored.size()) - held;
    const int d = std::clamp(OM_ask_int_elem(this, loop_sizesAttId, l), 0, left);
    stored_sizes.push_back(d);
    held += d;
  }
  int k = static_cast<int>(stored_sizes.size());
  if (a < k) {
    // Fewer loops than before: every stored curve after the first a loops goes. With stored sizes
    // 4, 4, 3 and a = 2, from is 8 and curves 8 to 10 are deleted, along with any that no loop
    // covers.
    int from = 0;
    for (int l = 0; l < a; ++l) from += stored_sizes[static_cast<size_t>(l)];
    for (size_t i = static_cast<size_t>(from); i < stored.size(); ++i) LogDelete(stored[i]);
    k = a;
  } else {
    // No loop was dropped, so only stored curves beyond the recorded loops are left over and
    // deleted.
    for (size_t i = static_cast<size_t>(held); i < stored.size(); ++i) LogDelete(stored[i]);
  }
  int I = 0, J = 0;
  for (int l = 0; l < k; ++l) {
    const int d = stored_sizes[static_cast<size_t>(l)], n = sizes[static_cast<size_t>(l)];
    for (int m = 0; m < std::min(n, d); ++m) {
      const tag_t old = stored[static_cast<size_t>(I + m)];
      tag_t& now = curves[static_cast<size_t>(J + m)];
      // The old entity takes over the new curve's data and its tag goes into the result, so
      // references to the old tag remain good. The new tag stands when there is no live old
      // entity, when both tags are equal, or when the replacement returns a nonzero code.
      if (old && RM_is_entity(old) && old != now && RM_replace_object_data(old, now) == 0) now = old;
    }
    // The loop has become shorter, so its surplus stored curves are deleted. If it has become
    // longer this does nothing, and the additional curves keep their new tags.
    for (int m = n; m < d; ++m) LogDelete(stored[static_cast<size_t>(I + m)]);
    I += d;
    J += n;
  }
  // By now the list mixes retained and new tags in the new loop order. The sizes are written right
  // after it, because they are what divides this list into loops on the next update.
  SetTags(this, output_curvesAttId, curves);
  OM_vset_array_length(this, loop_sizesAttId, a, 0);
  for (int l = 0; l < a; ++l) OM_set_int_elem(this, loop_sizesAttId, l, sizes[static_cast<size_t>(l)]);
}

void TTG_tracked_character::set_character(const TTG_character_s* c) {
  // Only a character with segments has loops to match. A null one, or one without segments, takes
  // the path below and ends with no curves, loop sizes or points on record.
  if (c && c->num_segments > 0) {
    replace_loops(c);
    set_natural_points(c);
    set_natural_position(c->natural_position);
    return;
  }
  OM_vset_array_length(this, output_curvesAttId, 0, 0);
  OM_vset_array_length(this, loop_sizesAttId, 0, 0);
  set_natural_points(nullptr);
}

void TTG_tracked_character::delete_output_curves() {
  // Logs the curves for deletion but leaves the tag list alone; ResetOutputCurveRecord is what
  // empties it.
  for (tag_t t : TagsOf(this, output_curvesAttId)) LogDelete(t);
}

void TTG_tracked_character::ResetOutputCurveRecord() {
  // Forgets the curves without deleting them. The loop sizes are cleared too, since they describe
  // the curve list; the natural points stay.
  OM_vset_array_length(this, output_curvesAttId, 0, 0);
  OM_vset_array_length(this, loop_sizesAttId, 0, 0);
}

double TTG_tracked_character::ask_natural_position() { return natural_position; }
void TTG_tracked_character::set_natural_position(double position) {
  OM_set_real(this, natural_positionAttId, position);
}

// ---- TTG_feature_parms

char* TTG_feature_parms::ask_journal_class_name() { return SM_string_copy_persistent("Features.Text"); }
void TTG_feature_parms::ask_icon(const char** icon) {
  if (icon) *icon = "styler_label";
}
char* TTG_feature_parms::ask_name_prefix() { return SM_string_copy_persistent("Text"); }

UString TTG_feature_parms::GetText() {
  const char* s = OM_ask_string(this, textAttId);
  return UString(s ? s : "");
}
void TTG_feature_parms::SetText(const UString& value) { OM_set_string(this, textAttId, value.c_str()); }
bool TTG_feature_parms::HasReferencedText() { return m_hasReferencedText; }
void TTG_feature_parms::SetHasReferencedText(bool on) { OM_set_logical(this, m_hasReferencedTextAttId, on); }
EXP_string* TTG_feature_parms::GetReferencedText() {
  OM::Object* o = m_referencedText;
  // The class is checked before the static cast, so a reference to any other kind of object is
  // reported as null.
  return o && OM_is_subclass(o->GetClassId(), EXP_stringClassId) ? static_cast<EXP_string*>(o) : nullptr;
}
bool TTG_feature_parms::GetRegenerateFontData() { return m_regenerateFontData; }
void TTG_feature_parms::SetRegenerateFontData(bool on) { OM_set_logical(this, m_regenerateFontDataAttId, on); }
void TTG_feature_parms::ResetRegenerateFontData() { SetRegenerateFontData(false); }

int TTG_feature_parms::ask_placement_type() {
  TTG_placement* pl = ttg::PlacementOf(this);
  // 0 is also a real placement type, so the result alone doesn't show that the placement is
  // missing.
  return pl ? pl->ask_placement_type() : 0;
}
int TTG_feature_parms::ask_actual_number_of_characters() { return actual_num_chars; }
void TTG_feature_parms::set_actual_number_of_characters(int count) { OM_set_int(this, actual_num_charsAttId, count); }
double TTG_feature_parms::ask_text_height() {
  TTG_placement* pl = ttg::PlacementOf(this);
  return pl ? ttg::ValueOf(pl->text_height) : 0.0;
}
double TTG_feature_parms::ask_font_height() {
  TTG_font* f = ttg::FontOf(this);
  return f ? f->ask_height() : 0.0;
}
void TTG_feature_parms::set_font_height(double h) {
  if (TTG_font* f = ttg::FontOf(this)) f->set_height(h);
}
double TTG_feature_parms::ask_font_string_length() {
  TTG_font* f = ttg::FontOf(this);
  return f ? f->ask_string_length() : 0.0;
}
void TTG_feature_parms::set_font_string_length(double length) {
  if (TTG_font* f = ttg::FontOf(this)) f->set_string_length(length);
}

double TTG_feature_parms::ask_natural_text_length() {
  // Scales the string's length from the font height to the text height. A string length of 50 at
  // font height 10 with text height 4 gives 50 * (4 / 10) = 20.
  const double h = ask_font_height(), s = ask_font_string_length();
  // Written as a negated comparison so that a NaN height returns 0 as well, just as a height near
  // zero does.
  if (!(std::fabs(h) > 1e-10)) return 0.0;
  return s * (ask_text_height() / h);
}

double TTG_feature_parms::GetWScale() {
  TTG_placement* pl = ttg::PlacementOf(this);
  // Without a placement the scale is 1, which leaves widths unchanged.
  return pl ? pl->GetWScale() : 1.0;
}
void TTG_feature_parms::SetWScale(double scale) {
  if (TTG_placement* pl = ttg::PlacementOf(this)) pl->SetWScale(scale);
}
void TTG_feature_parms::UpdateWScale() {
  // The scale equals the requested length divided by the natural text length. With length 30,
  // height 4, font height 10 and string length 50 it is (30 / 4) * (10 / 50) = 1.5, matching 30
  // over a natural length of 20.
  TTG_placement* pl = ttg::PlacementOf(this);
  const double s = ask_font_string_length();
  // A missing placement or a divisor near zero leaves the stored scale as it was; the text height
  // gets the same test below.
  if (!pl || !(std::fabs(s) > 1e-10)) return;
  const double H = ttg::ValueOf(pl->text_height);
  if (!(std::fabs(H) > 1e-10)) return;
  SetWScale((ttg::ValueOf(pl->text_length) / H) * (ask_font_height() / s));
}

int TTG_feature_parms::ask_expressions(EXP_expression*** expressions, char*** names) {
  if (TTG_placement* pl = ttg::PlacementOf(this)) return pl->ask_expressions(expressions, names);
  // Without a placement the outputs are cleared, so the caller is never left with uninitialised
  // pointers beside a count of 0.
  if (expressions) *expressions = nullptr;
  if (names) *names = nullptr;
  return 0;
}

int TTG_feature_parms::ask_natural_char_positions(double** positions) {
  const int n = CharCount(this);
  if (positions) {
    *positions = nullptr;
    if (n > 0) {
      *positions = static_cast<double*>(SM_alloc(n * sizeof(double)));
      // A missing character still takes its slot, with position 0, so the array index remains the
      // character index.
      for (int i = 0; i < n; ++i) {
        TTG_tracked_character* c = CharAt(this, i);
        (*positions)[i] = c ? c->ask_natural_position() : 0.0;
      }
    }
  }
  return n;
}

int TTG_feature_parms::ask_output_curves(tag_t** curves) {
  // Gathers the curves in character order; when an array is requested, the bounding box curves
  // follow them at the end. The array is the caller's to free.
  std::vector<tag_t> out;
  for (int i = 0; i < CharCount(this); ++i)
    if (TTG_tracked_character* c = CharAt(this, i)) {
      const std::vector<tag_t> t = TagsOf(c, TTG_tracked_character::output_curvesAttId);
      for (tag_t c : t) out.push_back(c);
    }
  if (!curves) return static_cast<int>(out.size());
  const std::vector<tag_t> box = TagsOf(this, bounding_boxAttId);
  for (tag_t c : box) out.push_back(c);
  *curves = nullptr;
  if (!out.empty()) {
    *curves = static_cast<tag_t*>(SM_alloc(out.size() * sizeof(tag_t)));
    std::memcpy(*curves, out.data(), out.size() * sizeof(tag_t));
  }
  return static_cast<int>(out.size());
}

int TTG_feature_parms::ask_output_chars(TTG_character_s** characters) {
  // Returns one contiguous array of structs whose segments are allocated separately by
  // ask_character; a null argument asks for the count alone. A missing character leaves an empty
  // struct in its place.
  const int n = CharCount(this);
  if (!characters) return n;
  *characters = nullptr;
  if (n == 0) return 0;
  *characters = static_cast<TTG_character_s*>(SM_alloc(n * sizeof(TTG_character_s)));
  for (int i = 0; i < n; ++i) {
    (*characters)[i] = TTG_character_s{};
    if (TTG_tracked_character* c = CharAt(this, i)) c->ask_character(&(*characters)[i]);
  }
  return n;
}

void TTG_feature_parms::set_output_chars(int count, const TTG_character_s* characters) {
  // Stored characters are reused by index rather than rebuilt, because replace_loops can retain
  // curve tags only on a character that still has its old curves. Going from 5 characters to 3
  // removes indices 4 and 3 and updates 0 to 2; going from 3 to 5 updates 0 to 2 and creates 3 and
  // 4.
  int m = CharCount(this);
  // The characters array is not read on this path, so it may be null when the count is zero.
  if (count <= 0) {
    for (int i = m - 1; i >= 0; --i) {
      if (TTG_tracked_character* c = CharAt(this, i)) c->set_character(nullptr);
      RemoveOwned(this, output_charsAttId, i);
    }
    OM_vset_array_length(this, output_charsAttId, 0, 0);
    return;
  }
  if (count < m) {
    for (int i = m - 1; i >= count; --i) {
      // The curves have to be logged before the character is removed, since their tags are
      // recorded only in the character.
      if (TTG_tracked_character* c = CharAt(this, i)) c->delete_output_curves();
      RemoveOwned(this, output_charsAttId, i);
    }
    m = count;
  }
  for (int i = 0; i < m; ++i)
    if (TTG_tracked_character* c = CharAt(this, i)) c->set_character(&characters[i]);
  if (count > m) {
    // The array is lengthened first so the new slots exist; each character is filled completely
    // before it is attached.
    OM_vset_array_length(this, output_charsAttId, count, 0);
    for (int i = m; i < count; ++i) {
      auto* c = static_cast<TTG_tracked_character*>(OM_create_object(TTG_tracked_character::ThisClassId));
      c->set_character(&characters[i]);
      OM_set_pointer_elem(this, output_charsAttId, i, c);
    }
  }
}

void TTG_feature_parms::ResetOutputCurveRecord() {
  for (int i = 0; i < CharCount(this); ++i)
    if (TTG_tracked_character* c = CharAt(this, i)) c->ResetOutputCurveRecord();
  // A null box empties the box record, so the characters and the box are forgotten together.
  set_box(nullptr);
}

void TTG_feature_parms::set_box(const tag_t* box) {
  TTG_placement* pl = ttg::PlacementOf(this);
  // No box is recorded unless the placement asks for one. Only the list is emptied here; deleting
  // the curves is left to delete_box.
  if (!box || !pl || !pl->ask_box_characters()) {
    OM_vset_array_length(this, bounding_boxAttId, 0, 0);
    return;
  }
  std::vector<tag_t> stored = TagsOf(this, bounding_boxAttId);
  // With four curves already on record, their tags stay and each takes over the data of the new
  // curve at the same position. The stored list needs no rewriting, and a curve passed back under
  // its own tag is skipped.
  if (stored.size() == 4) {
    for (int i = 0; i < 4; ++i)
      if (stored[static_cast<size_t>(i)] != box[i]) RM_replace_object_data(stored[static_cast<size_t>(i)], box[i]);
    return;
  }
  // There is no complete set to reuse, so the new tags are recorded directly; box must hold four
  // of them.
  SetTags(this, bounding_boxAttId, std::vector<tag_t>(box, box + 4));
}

void TTG_feature_parms::delete_curves() {
  // Logs the curves for deletion, but the characters keep their tag lists until
  // ResetOutputCurveRecord; the box record is emptied at once.
  for (int i = CharCount(this) - 1; i >= 0; --i)
    if (TTG_tracked_character* c = CharAt(this, i)) c->delete_output_curves();
  delete_box();
}

void TTG_feature_parms::delete_box() {
  // Runs over a copy of the tags, and the list is cleared afterwards so that a second call finds
  // nothing to delete.
  for (tag_t t : TagsOf(this, bounding_boxAttId)) LogDelete(t);
  OM_vset_array_length(this, bounding_boxAttId, 0, 0);
}

void TTG_feature_parms::InitializeAlgorithmVersion() {
  // Bit 0 of mflags records that the version has been set, so a later call can't put it back to 0.
  if (mflags & 1) return;
  OM_set_int(this, algorithm_versionAttId, 0);
  OM_set_int(this, mflagsAttId, 1);
}

void TTG_feature_parms::ConvertStaticTextToStringExpression() {
  // An existing reference is left alone, so calling this again makes no second expression.
  if (m_referencedText) return;
  tag_t part = CONTEXT_ask_work_part();
  // The expression belongs in the part of the object that owns these parameters, which need not be
  // the work part; the work part serves only when there is no owner.
  if (OM::Object* owner = OM_ask_owner(this)) part = PART_ask_part_of_object(owner->GetTag());
  const std::string formula = ttg::StringLiteral(GetText().str());
  auto* collection = dynamic_cast<JAM::ExpressionCollection_Interface*>(
      JAM::ClassInitializer::GetUnjournalledInterface("ExpressionCollection"));
  tag_t made = 0;
  // If any step fails the method simply returns, and the parameters carry on with their static
  // text and no reference.
  if (!collection || collection->CreateString(part, formula.c_str(), &made) != 0 || !made) return;
  OM::Object* o = TAG_ask_pointer_of_tag(made);
  if (o && OM_is_subclass(o->GetClassId(), EXP_stringClassId)) SetReferencedText(o);
}

void TTG_feature_parms::AdjustHasReferencedTextFlag() {
  EXP_string* e = GetReferencedText();
  if (!e) return;
  // Compares the formula with the literal that its current value would be written as. If they
  // match, the expression is just fixed text; if they differ, as with a formula that joins other
  // expressions, the text counts as referenced. The flag is only ever turned on here.
  const std::string quoted = ttg::StringLiteral(ttg::StringValue(e));
  if (quoted != e->GetRHS() && !m_hasReferencedText) SetHasReferencedText(true);
}

int TTG_feature_parms::ask_labeling_scheme(PEM_ls** scheme) {
  // The three lists run in parallel, one entry per curve. A curve is labelled by its character
  // index and its position within that character, so the third curve of the second character gets
  // index 1 and value 2. Box curves are not labelled.
  std::vector<TRACK_origination*> originations;
  std::vector<tag_t> tags;
  std::vector<TRACK_source_entity*> sources;
  for (int i = 0; i < CharCount(this); ++i) {
    TTG_tracked_character* c = CharAt(this, i);
    // A missing character is skipped but still uses up its index, so the labels of later
    // characters don't move.
    if (!c) continue;
    const std::vector<tag_t> curves = TagsOf(c, TTG_tracked_character::output_curvesAttId);
    for (size_t j = 0; j < curves.size(); ++j) {
      tags.push_back(curves[j]);
      auto* o = static_cast<TRACK_origination*>(OM_create_object(TRACK_originationClassId));
      o->SetIndex(i);
      originations.push_back(o);
      auto* s = static_cast<TRACK_int_source_entity*>(OM_create_object(TRACK_int_source_entityClassId));
      s->SetValue(static_cast<int>(j));
      sources.push_back(s);
    }
  }
  if (scheme && *scheme) {
    (*scheme)->AddTrackingData(originations, tags, sources);
  } else {
    // Without a scheme to receive them, the objects created above would be left behind, so they
    // are deleted here.
    for (TRACK_origination* o : originations) OM_delete_object(o);
    for (TRACK_source_entity* s : sources) OM_delete_object(s);
  }
  return 0;
}

void TTG_feature_parms::implement_get_navigator_substructure(OM::Object* node) {
  TTG_placement* pl = ttg::PlacementOf(this);
  if (!node || !pl) return;
  // The placement type decides which inputs are listed; inputs that are not set add nothing, and
  // an unknown type lists none. Sections and collectors add their own substructure, while points,
  // directions and planes are added as single objects.
  switch (pl->placement_type) {
    case 0:
      AddNavigatorObject(node, pl->anchor);
      AddNavigatorObject(node, pl->frame_direction_1);
      AddNavigatorObject(node, pl->frame_direction_2);
      break;
    case 1:
      AddNavigatorObject(node, pl->anchor);
      AddNavigatorObject(node, pl->char_direction);
      AddSubstructure(node, pl->base_profile);
      break;
    case 2:
      AddNavigatorObject(node, pl->anchor);
      AddSubstructure(node, pl->base_profile);
      AddSubstructure(node, pl->face_collection);
      // When set_plane was given a whole plane, the point and the progression direction are 0, so
      // of these three only the plane appears.
      AddNavigatorObject(node, pl->point_on_face);
      AddNavigatorObject(node, pl->progression_direction);
      AddNavigatorObject(node, pl->plane_normal);
      break;
    default:
      break;
  }
}

void TTG_feature_parms::implement_destroy() {
  if (OM::Object* text_exp = m_referencedText) {
    // The reference is cleared before the expression is logged for deletion, so these parameters
    // no longer point to it by then. The local copy of the pointer is needed because this call
    // resets the member.
    SetReferencedText(nullptr);
    UPDATE_log_object_to_delete(text_exp);
  }
}

}  // namespace Vorn
