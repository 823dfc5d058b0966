// The text feature's working record, its creation and edit, and its update:
// the outlines from the glyph engine (or the stored ones), laid out in the
// frame, along a curve or on faces, joined, handed to the tracked characters
// and boxed.

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "curves/text/ttg_internal.h"
#include "docshape/section.h"
#include "docshape/ttg_section.h"
#include "document/es.h"
#include "document/exp.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/update.h"
#include "featurebase/feature_record.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/text.h"
#include "foundry/ustring.h"
#include "ledger/undo.h"
#include "numerics/layouts.h"
#include "numerics/mtx3.h"
#include "numerics/scale.h"
#include "numerics/vec.h"
#include "numerics/vec3.h"
#include "reckon/curve.h"
#include "reckon/law_fit.h"
#include "shapes/dirr.h"
#include "shapes/ttg.h"

using Vorn::FEATURE_RECORD;
using Vorn::TTG_feature_parms;
using Vorn::TTG_placement;

namespace {

constexpr const char* kTtgSource = "ttg_feature";

// The caller passes its own __LINE__, so the error carries the place that found the fault and not
// this helper. A code without decoded text is raised with an empty message, since "%s" must not
// get a null pointer.
[[noreturn]] void RaiseDecoded(int line, int code) {
  const char* text = ERROR_decode(code);
  ERROR_raise(kTtgSource, line, code, "%s", text ? text : "");
}

// Folds the empty string into null, so a text field filled through it is either null or has
// content. The copy belongs to the caller; TTG_free_parms releases those held in a record.
char* CopyOrNull(const char* s) { return s && *s ? SM_string_copy(s) : nullptr; }

// An expression's value, else the value of its text in the work part; false
// when there is neither or the text does not read.
bool ValueOfExpOrText(Vorn::EXP_expression* exp, const char* text, double* value) {
  // An expression wins outright: when it is present the text is not read, even if the two differ.
  if (exp) {
    *value = EXP_ask_value_of_exp(exp);
    return true;
  }
  if (!text || !*text) return false;
  return EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), text, value) == 0;
}

// The working record and the engine's client, released on every exit.
struct ApplyData {
  TTG_parms_data_s data{};
  TTG_client_data_t client{};
  // Both parts are put into their empty state before use, because the destructor frees whatever
  // they hold, even when TTG_ask_parms was never reached.
  ApplyData() {
    TTG_init_parms(&data);
    TTG_reset_client(&client);
  }
  ~ApplyData() {
    TTG_free_segments(&client);
    TTG_free_parms(&data);
  }
  // A copy would hold the same pointers, and the two destructors would then free them twice.
  ApplyData(const ApplyData&) = delete;
  ApplyData& operator=(const ApplyData&) = delete;
};

struct LocaleString {
  char* s = nullptr;
  ~LocaleString() { SM_free(s); }
};

// Owns a text made during the update. Other pointers may borrow t, so the holder has to be
// declared in a scope that outlives them.
struct OwnedText {
  TEXT_s* t = nullptr;
  ~OwnedText() { TEXT_free(t); }
};

// The frame of two directions and their roles: the axis of role r1 is D1
// exactly, the third axis the right-handed cross product with D2 standing
// in for the axis of role r2, which is then made from the other two.
void FrameOfDirections(tag_t d1, int r1, tag_t d2, int r2, double axes[9]) {
  Vorn::Math::Orientation m = Vorn::Math::Orientation::identity();
  // The identity goes out first, so the early return for roles outside 0 to 2 still leaves a
  // usable frame in axes.
  m.store(axes);
  double a[3], b[3];
  if (DIRR_ask_direction(d1, a) != 0 || DIRR_ask_direction(d2, b) != 0 || VEC3_is_parallel(a, b, 1e-10) ||
      Vorn::Math::length(a) <= 1e-10 || Vorn::Math::length(b) <= 1e-10)
    RaiseDecoded(__LINE__, TTG_ERR_frame);
  // Two directions cannot define the same axis. This test comes before the range test, so equal
  // roles raise even when they are out of range.
  if (r1 == r2) RaiseDecoded(__LINE__, TTG_ERR_frame);
  if (r1 < 0 || r1 > 2 || r2 < 0 || r2 > 2) return;
  using Vorn::Math::cross;
  double u[3] = {0, 0, 0};
  Vorn::Math::unit(a, 0.0, u);
  double* row[3] = {m.x(), m.y(), m.z()};
  // The roles 0, 1 and 2 add up to 3, so the remaining one is found by subtraction: r1 = 2 and r2
  // = 0 leave 1, the Y axis.
  const int third = 3 - r1 - r2;
  Vorn::Math::copy(u, row[r1]);
  // Right-handed: X x Y = Z, Y x Z = X, Z x X = Y.
  auto cyclic = [](int i, int j) { return (j - i + 3) % 3 == 1; };
  double w[3];
  // The order of the factors keeps the frame right-handed. For r1 = 2, r2 = 0, cyclic gives (0 - 2
  // + 3) % 3 = 1, so w = Z x D2, which points along Y. For r1 = 0, r2 = 2 the result is 2, and w =
  // D2 x X is taken instead, again along Y.
  if (cyclic(r1, r2))
    cross(row[r1], b, w);
  else
    cross(b, row[r1], w);
  // D2 need not be perpendicular to D1 or of unit length, so the product has to be normalised. The
  // parallel test above keeps it from being zero.
  Vorn::Math::unit(w, 0.0, row[third]);
  // Rebuilds the axis of role r2 from two perpendicular unit vectors, so it needs no normalising.
  // With third = 1 and r1 = 2 the pair is cyclic and X = Y x Z. D2 therefore only fixes the side
  // and the plane; its component along D1 is lost.
  if (cyclic(third, r1))
    cross(row[third], row[r1], row[r2]);
  else
    cross(row[r1], row[third], row[r2]);
  MTX3_init_x_y_z(m.x(), m.y(), m.z(), axes);
}

// Origin and axes of a frame placement; a record without an anchor is
// placed at the origin of the part.
void FrameOf(const TTG_parms_data_s& d, double origin[3], double axes[9]) {
  origin[0] = origin[1] = origin[2] = 0.0;
  Vorn::Math::Orientation::identity().store(axes);
  // An anchor that is not a point is read as a coordinate system and supplies origin and axes
  // together. The two frame directions are then ignored, so they may be unset.
  if (d.anchor && RM_ask_entity_type(d.anchor) != RM_type_point) {
    double rows[9];
    if (ES_ask_csys_origin(d.anchor, origin) != 0 || ES_ask_matrix_values_of_entity(d.anchor, rows) != 0)
      RaiseDecoded(__LINE__, TTG_ERR_frame);
    std::memcpy(axes, rows, sizeof rows);
    return;
  }
  // A point anchor gives the origin alone, and the axes come from the two directions. Without an
  // anchor the origin stays zero, but the directions must still be valid or FrameOfDirections
  // raises.
  if (d.anchor && ES_ask_coordinates_of_point(d.anchor, origin) != 0) RaiseDecoded(__LINE__, TTG_ERR_frame);
  FrameOfDirections(d.frame_direction_1, d.frame_direction_1_type, d.frame_direction_2, d.frame_direction_2_type,
                    axes);
}

// The update record of a frame placement.
void FrameUpdateData(const TTG_parms_data_s& d, TTG_update_data_t* update) {
  TTG_init_update_data(update);
  update->anchor_location_type = d.anchor_location_type;
  update->tolerances[0] = d.tolerances[0];
  update->tolerances[1] = d.tolerances[1];
  update->algorithm_version = d.algorithm_version;
  update->text_length = ttg::ValueOf(d.text_length);
  update->text_height = ttg::ValueOf(d.text_height);
  update->shear = ttg::ValueOf(d.text_shear);
  FrameOf(d, update->frame_origin, update->frame_axes);
}

// Text along a curve or on faces: the base curve (of the section, or where
// a plane cuts the faces), the characters' placements along it, their
// curves, projected onto the faces when asked.
struct BaseCurve {
  // Owned here; the update record only borrows the pointer while the text is being placed.
  OZ_CURVE_struct_s* curve = nullptr;
  ~BaseCurve() { evcrvf(curve); }
};

struct Placements {
  TTG_PL_char_placement_t p;
  Placements() { TTG_PL_init_placements(&p); }
  ~Placements() { TTG_PL_free_placements(&p); }
};

// The evaluator's curve-fit version, raised for a step and put back after.
struct FitVersion {
  // Read when the object is built, before any change, so the destructor can restore the version
  // that was current on entry, also when an error is raised in between.
  int saved = BSRF_crvfit_qur_vers();
  bool raised = false;
  void AtLeast(int target) {
    // The version is never lowered: a current value at or above the target stays, and raised stays
    // false so that nothing is restored.
    if (BSRF_crvfit_qur_vers() >= target) return;
    BSRF_crvfit_version(target);
    raised = true;
  }
  ~FitVersion() {
    if (raised) BSRF_crvfit_version(saved);
  }
};

// Builds the base curve, fills the update record with it and the faces, lets the engine make one
// set of placements, adjusts them, and then moves the outlines in client onto them. Inputs that
// cannot give a base profile or a character direction raise. The record leaves without the
// pointers it borrowed here.
void PlaceAlongBaseCurve(const TTG_parms_data_s& d, TTG_update_data_t* update, TTG_client_data_t* client) {
  TTG_init_update_data(update);
  Placements placements;
  // Declared at function level, so a version raised for the intersection curve stays in force for
  // the placement steps below and is restored on return.
  FitVersion fit;
  // The faces of the collector, when there is one.
  std::vector<tag_t> faces;
  OM_object_t* collector = d.face_collection ? TAG_ask_pointer_of_tag(d.face_collection) : nullptr;
  // The class is checked before the cast. A tag of another class simply leaves the face list
  // empty, without an error at this point.
  if (collector && OM_is_subclass(OM_ask_object_class(collector), Vorn::SC_collector::ThisClassId)) {
    int n = 0;
    Vorn::PoolArray<int> kernel;
    // The faces are copied because the pool array ends with this block, while update->faces has to
    // point at storage that lasts through the projection.
    if (SC_collector_ask_faces(static_cast<Vorn::SC_collector*>(collector), &n, kernel.out()) == 0)
      faces.assign(kernel.get(), kernel.get() + n);
  }
  BaseCurve base;
  // Type 1 cannot do without a base profile: a missing one gives a null object and raises below.
  // Type 2 uses a profile when it has one and otherwise cuts the faces with a plane.
  if (d.placement_type == 1 || (d.placement_type == 2 && d.base_profile)) {
    OM_object_t* object = d.base_profile ? TAG_ask_pointer_of_tag(d.base_profile) : nullptr;
    if (!object || !OM_is_subclass(OM_ask_object_class(object), Vorn::SC_section::ThisClassId))
      RaiseDecoded(__LINE__, TTG_ERR_base_profile);
    int n = 0;
    // A section that yields no curves is refused here, before a base curve is asked of it.
    if (SC_section_ask_output_curves(static_cast<Vorn::SC_section*>(object), &n, nullptr, nullptr) != 0 || n == 0)
      RaiseDecoded(__LINE__, TTG_ERR_base_profile);
    if (TTG_create_curve_from_section(d.base_profile, &base.curve) != 0 || !base.curve)
      RaiseDecoded(__LINE__, TTG_ERR_base_profile);
  } else if (d.placement_type == 2) {
    // The section plane: a plane object, or the plane through the point on
    // the face normal to the plane normal's direction.
    // (the engine refuses a missing one).
    const bool by_plane = ttg::IsOfClass(d.plane_normal, "Vorn::PLANE");
    double origin[3] = {0, 0, 0}, progression[3] = {0, 0, 0}, normal[3] = {0, 0, 0};
    // An input that is absent or cannot be read is handed on as a null pointer, not as a zero
    // vector, so the engine can tell it from a real value. With a plane object all three are left
    // out.
    const bool has_origin = !by_plane && d.point_on_face && ES_ask_coordinates_of_point(d.point_on_face, origin) == 0;
    const bool has_normal = !by_plane && d.plane_normal && DIRR_ask_direction(d.plane_normal, normal) == 0;
    const bool has_progression =
        !by_plane && d.progression_direction && DIRR_ask_direction(d.progression_direction, progression) == 0;
    fit.AtLeast(d.algorithm_version >= 0 ? 40 : 0);
    TTG_PL_create_intersection_curve(d.face_collection, by_plane ? d.plane_normal : 0, has_origin ? origin : nullptr,
                                     has_progression ? progression : nullptr, has_normal ? normal : nullptr,
                                     d.tolerances[0], d.tolerances[0] * 0.5, &base.curve);
  }
  update->num_faces = static_cast<int>(faces.size());
  // Only borrowed: the array belongs to the local vector, which must not change while the record
  // points into it.
  update->faces = faces.empty() ? nullptr : faces.data();
  update->base_curve = base.curve;
  update->anchor_location_type = d.anchor_location_type;
  update->anchor_parameter = TTG_get_adjusted_parameter(base.curve, d.anchor_parameter, false);
  update->text_length = ttg::ValueOf(d.text_length);
  update->text_height = ttg::ValueOf(d.text_height);
  update->char_offset = ttg::ValueOf(d.char_offset);
  if (d.char_direction && DIRR_ask_direction(d.char_direction, update->char_direction) != 0)
    RaiseDecoded(__LINE__, TTG_ERR_frame);
  update->flag = 0;
  update->tolerances[0] = d.tolerances[0];
  update->tolerances[1] = d.tolerances[1];
  update->algorithm_version = d.algorithm_version;
  // Needs base_curve already set in the record, and is asked for type 1 alone.
  if (d.placement_type == 1) TTG_PL_find_curve_plane_normal(update);
  TTG_PL_create_placements(client, update, &placements.p);
  // Both reversals rewrite the placements, so they come before the text is moved; afterwards the
  // outlines would already lie on the old placements.
  if (d.reverse_base_profile) TTG_PL_reverse_base_profile(client, update, &placements.p);
  if (d.reverse_char_direction) TTG_PL_reverse_char_direction(&placements.p);
  TTG_update_the_text_on_placements(update, &placements.p, client);
  // Projection applies to text on faces only, and follows the layout because it works on outlines
  // already in position. Joining at this stage needs algorithm version 2 or later as well as the
  // join option.
  if (d.placement_type == 2 && d.project_characters) {
    const bool join = d.algorithm_version >= 2 && d.join_curves;
    TTG_PL_project_characters(update->num_faces, update->faces, d.tolerances, &placements.p, client, join);
    TTG_delete_master_curves(client);
  }
  // The record belongs to the caller, while the curve and the face array end with this function.
  // Clearing the pointers keeps the caller from reaching freed memory.
  update->base_curve = nullptr;
  update->faces = nullptr;
  update->num_faces = 0;
}

// The empty string counts as blank too: the search finds no character and returns npos.
bool IsBlank(const std::string& s) { return s.find_first_not_of(" \t\r\n") == std::string::npos; }

// Reads the parameters, obtains the outlines (new or stored), refreshes the W-scale, lays the
// outlines out, and hands them to the tracked characters. Most failures raise and so undo the work
// under the mark; a result without output curves is reported through the return code.
int ApplyParms(FEATURE_RECORD* record, int mode) {
  TTG_feature_parms* p = ttg::ParmsOf(record);
  if (!p || !ttg::PlacementOf(p) || !ttg::FontOf(p)) RaiseDecoded(__LINE__, TTG_ERR_blank_text);
  // The update of the feature changes the part as a whole or not at all.
  Vorn::UndoMark<UNDO_WB_invisible> mark("TTG_apply_feature");
  if (!mark.is_set()) ERROR_raise(kTtgSource, __LINE__, mark.error(), "%s", "Failed to set an undo mark");
  ApplyData a;
  TTG_font_data_t font{0, 0.0, nullptr, 1, 1, TTG_get_latest_algorithm_version()};
  TTG_ask_parms(record, &a.data);
  TTG_parms_data_s& d = a.data;
  // Done before the first write, so unusable values are refused while the feature is still
  // untouched.
  ttg::Validate(&d, true);

  // Stored outlines serve only from algorithm version 1 on and when no rebuild is asked for.
  // Version 0 starts with a rebuild each time and falls back to them only if the glyphs fail.
  bool reuse = d.algorithm_version >= 1 && !d.regenerate_font_data;
  OwnedText from_expression;
  // Borrows either the record's text or the one held by from_expression, which is why that holder
  // lives outside the block below.
  const TEXT_s* text = d.text;
  if (d.referenced_text) {
    const std::string value = ttg::StringValue(d.referenced_text);
    // The referenced string may have changed since the last update. If it is the same, the reuse
    // decision stands; if it differs, the new value replaces the text and the stored outlines no
    // longer match, so reuse is switched off.
    if (value == TEXT_ask_utf8(d.text)) {
      if (IsBlank(value)) RaiseDecoded(__LINE__, TTG_ERR_blank_text);
      p->AdjustHasReferencedTextFlag();
    } else {
      from_expression.t = TEXT_create(value.c_str());
      text = from_expression.t;
      reuse = false;
      p->AdjustHasReferencedTextFlag();
    }
  }

  if (!reuse) {
    font.algorithm_version = d.algorithm_version;
    font.height = ttg::ValueOf(d.text_height);
    // Packs two options into one number: 0 plain, 1 italic, 2 bold, 3 both.
    font.style = d.bold && d.italic ? 3 : d.bold ? 2 : d.italic ? 1 : 0;
    // font.face_name only borrows this string, so the holder has to live until TTG_create_segments
    // has returned.
    LocaleString face{TEXT_to_locale(d.face_name)};
    font.face_name = face.s;
    font.script = d.script;
    font.kern = d.kern;
    bool laid_out = true;
    try {
      int status = 0;
      TTG_create_segments(text, &font, false, &a.client, &status);
    } catch (Vorn::Error::Exception& e) {  // an old feature's glyph failure falls back to its stored outlines
      // The fallback is narrow: a glyph error, algorithm version below 1 and a mode other than 1.
      // Anything else is passed on and ends the update.
      if (e.askCode() != TTG_ERR_glyph || d.algorithm_version >= 1 || mode == 1) throw;
      Vorn::Error::end_here(e, kTtgSource, __LINE__, Vorn::Error::CatchPolicy{Vorn::Error::passes_nothing});
      // The two flags work together: laid_out = false keeps the stored text and font metrics from
      // being overwritten, and reuse = true makes the load further down fetch the outlines that go
      // with them.
      laid_out = false;
      reuse = true;
    }
    if (laid_out) {
      // An empty stored text means there was no earlier string whose scale could be kept, so the
      // length expression is then left as given.
      const bool was_empty = TEXT_ask_utf8(d.text)[0] == '\0';
      p->SetText(Vorn::UString(TEXT_ask_utf8(text)));
      if (from_expression.t && !was_empty) {
        // A new string keeps the W-scale: the length follows its natural length.
        const double length = p->GetWScale() * a.client.font_string_length;
        // With a W-scale of 1.25 and a natural length of 40 the new length is 50. The negated
        // comparison also refuses a NaN, which a plain "less than" would let through.
        if (!(length >= 1e-10)) RaiseDecoded(__LINE__, TTG_ERR_text_length);
        Vorn::EXP_expression* exp = ttg::PlacementOf(p)->GetTextLengthExp();
        if (exp) {
          const tag_t part = PART_ask_part_of_object(exp->GetTag());
          // The expression is edited in the part that owns it, which need not be the work part.
          // The new value is picked up when the length is read again for the W-scale.
          if (const int code = EXP_edit_exp(part, exp, EXP_format_value(length)))
            ERROR_raise(kTtgSource, __LINE__, code, "%s", "The text length cannot follow the new string");
        }
      }
      p->set_actual_number_of_characters(a.client.num_chars);
      // Height and natural length are stored with the feature, so an update that reuses the
      // outlines can still work out the W-scale.
      p->set_font_height(a.client.font_height);
      p->set_font_string_length(a.client.font_string_length);
    }
  }
  p->ResetRegenerateFontData();

  // W-scale = (L / H) (h / s): a text of no natural length or height has none.
  const double h = p->ask_font_height(), s = p->ask_font_string_length();
  const double L = ttg::ValueOf(d.text_length), H = ttg::ValueOf(d.text_height);
  // Tested before the division by s. The natural length comes first, so a text lacking both length
  // and height reports the length error.
  if (!(std::fabs(s) > 1e-10)) RaiseDecoded(__LINE__, TTG_ERR_text_length);
  if (!(std::fabs(H) > 1e-10) || !(std::fabs(h) > 1e-10)) RaiseDecoded(__LINE__, TTG_ERR_text_height);
  // For L = 60, H = 10, h = 5 and s = 40 this gives 6 * 0.125 = 0.75. It is set before the layout,
  // after any edit of the length expression.
  p->SetWScale((L / H) * (h / s));

  // Left until here because the glyph fallback may have turned reuse on after the first decision.
  if (reuse) TTG_load_ttg_client_data(record, &a.client);
  TTG_update_data_t update;
  if (d.placement_type == 0) {
    FrameUpdateData(d, &update);
    TTG_update_the_text_in_frame(&update, &a.client);
  } else {
    PlaceAlongBaseCurve(d, &update, &a.client);
  }
  // Joining works on the laid-out outlines and has to precede set_output_chars, so that the
  // tracked characters receive the joined curves.
  if (d.join_curves) {
    TTG_join_curves(&a.client, d.tolerances);
    TTG_delete_output_curves(&a.client);
  }
  p->set_output_chars(a.client.num_chars, a.client.chars);

  // The box is made from the frame placement's update record, so other placements have none. The
  // other branch also removes a box left from before the option or the placement type was changed.
  if (d.placement_type == 0 && d.box_characters) {
    tag_t box[4] = {0, 0, 0, 0};
    TTG_create_bounding_box(&update, box);
    p->set_box(box);
  } else {
    p->delete_box();
  }
  // Up to this point an error rolls the part back; from here on the changes stay.
  mark.keep();
  return p->ask_output_curves(nullptr) == 0 ? TTG_ERR_blank_text : 0;
}

}  // namespace

namespace ttg {

// Wraps the text in quotes and puts a backslash before each quote and backslash, so the content
// cannot end the literal early: a"b becomes "a\"b". Other characters, line breaks included, pass
// through as they are.
std::string StringLiteral(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  out.push_back('"');
  return out;
}

// A null expression and one without a value both give the empty string. The buffer returned by the
// expression is owned here and freed after copying.
std::string StringValue(Vorn::EXP_string* exp) {
  char* value = exp ? EXP_ask_string_value(exp) : nullptr;
  std::string out = value ? value : "";
  SM_free(value);
  return out;
}

// Accepts subclasses as well, unlike IsExactly. A zero tag, a tag without an object and a class
// name without an id all answer false.
bool IsOfClass(tag_t tag, const char* class_name) {
  OM_object_t* o = tag ? TAG_ask_pointer_of_tag(tag) : nullptr;
  const int c = OM_ask_class_id_of_name(class_name);
  return o && c && OM_is_subclass(OM_ask_object_class(o), c);
}

bool IsExactly(tag_t tag, const char* class_name) {
  OM_object_t* o = tag ? TAG_ask_pointer_of_tag(tag) : nullptr;
  const int c = OM_ask_class_id_of_name(class_name);
  return o && c && OM_ask_object_class(o) == c;
}

// Entities and other objects are logged through different calls. A zero tag is skipped, so callers
// can pass unset inputs without testing them.
void LogDelete(tag_t tag) {
  if (!tag) return;
  if (RM_is_entity(tag)) {
    UPDATE_log_entity_to_delete(tag);
  } else if (OM_object_t* o = TAG_ask_pointer_of_tag(tag)) {
    UPDATE_log_object_to_delete(o);
  }
}

// Raises on the first bad input and returns quietly otherwise. With values false, only the anchor
// location is checked and no expression is evaluated.
void Validate(const TTG_parms_data_s* d, bool values) {
  if (values) {
    double v = 0.0;
    // Fails for a missing or unreadable value as well as for one below 1e-10; the negated form
    // catches NaN too.
    if (!ValueOfExpOrText(d->text_length, d->text_length_text, &v) || !(v >= 1e-10))
      RaiseDecoded(__LINE__, TTG_ERR_text_length);
    if (!ValueOfExpOrText(d->text_height, d->text_height_text, &v) || !(v >= 1e-10))
      RaiseDecoded(__LINE__, TTG_ERR_text_height);
    const bool shear_given = d->text_shear || (d->text_shear_text && *d->text_shear_text);
    // Refuses non-zero multiples of 90 degrees, where a shear has no usable slant: 90, -90 and 180
    // leave a remainder of 0 and raise, while 45 passes. Zero is let through by the first
    // comparison, and a shear that is not given or does not read is not judged here.
    if (shear_given && ValueOfExpOrText(d->text_shear, d->text_shear_text, &v) && std::fabs(v) > 1e-10 &&
        std::fabs(std::fmod(v, 90.0)) <= 1e-10)
      RaiseDecoded(__LINE__, TTG_ERR_shear);
  }
  if (d->anchor_location_type == -1) RaiseDecoded(__LINE__, TTG_ERR_anchor_location);
  // Along a curve or on faces only the locations 0, 1 and 4 are accepted; a frame placement takes
  // any value but -1.
  if ((d->placement_type == 1 || d->placement_type == 2) && d->anchor_location_type != 0 &&
      d->anchor_location_type != 1 && d->anchor_location_type != 4)
    RaiseDecoded(__LINE__, TTG_ERR_anchor_location);
}

int Apply(FEATURE_RECORD* record, int mode) { return ApplyParms(record, mode); }

}  // namespace ttg

namespace Vorn {

// Fills d with copies of the strings, which d then owns, and with plain tags and expression
// pointers, which stay the property of the part. When the font or the placement is missing, its
// fields keep the defaults of TTG_init_parms.
void TTG_feature_parms::ask_parms(TTG_parms_data_s* d) {
  if (!d) return;
  // The old strings go first, since the initialisation overwrites their pointers and would leak
  // them. It follows that d must have been initialised before the call.
  TTG_free_parms(d);
  TTG_init_parms(d);
  d->text = TEXT_create(GetText().c_str());
  d->referenced_text = GetReferencedText();
  d->has_referenced_text = m_hasReferencedText;
  d->algorithm_version = algorithm_version;
  if (TTG_font* f = ttg::FontOf(this)) {
    d->face_name = TEXT_create(f->ask_face_name());
    d->script = f->ask_script();
    logical b = false, i = false, k = false;
    f->ask_style(&b, &i, &k);
    d->bold = b, d->italic = i, d->kern = k;
  }
  if (TTG_placement* pl = ttg::PlacementOf(this)) {
    d->placement_type = pl->ask_placement_type();
    d->anchor_location_type = pl->ask_anchor_location_type();
    d->anchor = pl->ask_anchor_point();
    pl->ask_frame_orientation(&d->frame_direction_1, &d->frame_direction_1_type, &d->frame_direction_2,
                              &d->frame_direction_2_type);
    // Each value is returned both as text and, further down, as an expression. Readers of the
    // record prefer the expression, so changing the text alone has no effect while one is set.
    d->text_length_text = CopyOrNull(pl->GetTextLength().c_str());
    d->text_height_text = CopyOrNull(pl->GetTextHeight().c_str());
    d->text_shear_text = CopyOrNull(pl->GetTextShear().c_str());
    d->char_offset_text = CopyOrNull(pl->GetCharacterOffset().c_str());
    d->base_profile = pl->ask_base_profile();
    d->face_collection = pl->ask_face_collection();
    d->char_direction = pl->ask_character_direction();
    d->anchor_parameter = pl->ask_anchor_parameter();
    d->point_on_face = pl->ask_point_on_face();
    d->progression_direction = pl->ask_progression_direction();
    d->plane_normal = pl->ask_plane_normal_or_plane();
    d->reverse_base_profile = pl->ask_reverse_base_profile();
    d->reverse_char_direction = pl->ask_reverse_char_direction();
    d->project_characters = pl->ask_project_characters();
    d->box_characters = pl->ask_box_characters();
    d->join_curves = pl->ask_join_curves();
    pl->ask_tolerances(d->tolerances);
    d->text_length = pl->GetTextLengthExp();
    d->text_height = pl->GetTextHeightExp();
    d->text_shear = pl->GetTextShearExp();
    d->char_offset = pl->GetCharOffset();
    d->w_scale = pl->GetWScale();
  }
  d->regenerate_font_data = m_regenerateFontData;
}

namespace {

// Length, height, offset and shear: the record's expression when it holds
// one, else its text through the string setter. Codes of the setter.
int StoreExpression(TTG_placement* pl, EXP_expression* exp, const char* text,
                    void (TTG_placement::*set_ref)(OM::Object*), int (TTG_placement::*set_text)(const UString&)) {
  if (exp) {
    (pl->*set_ref)(exp);
    return 0;
  }
  return (pl->*set_text)(UString(text));
}

// Releases a stored expression and logs it for deletion.
void DropExpression(TTG_placement* pl, OM::Object* stored, void (TTG_placement::*set_ref)(OM::Object*)) {
  // The reference is taken off before the object is logged, so the placement does not keep
  // pointing at an expression due for deletion.
  if (!stored) return;
  (pl->*set_ref)(nullptr);
  UPDATE_log_object_to_delete(stored);
}

}  // namespace

// Copies the record into the feature, creating the font and placement objects on first use. It
// checks no values itself; TTG_create_feature and TTG_update_feature run Validate first.
void TTG_feature_parms::set_parms(const TTG_parms_data_s* d) {
  if (!d) return;
  // Stored outlines of another text or font would be laid out under the new
  // text: a change of either rebuilds them whatever the record asks.
  bool outlines_change = GetText().str() != TEXT_ask_utf8(d->text);
  // Compared before the setters below overwrite the stored values; later the two sides would be
  // equal. On a new feature there is no font yet, and the text alone decides.
  if (TTG_font* f = ttg::FontOf(this)) {
    logical b = false, i = false, k = false;
    f->ask_style(&b, &i, &k);
    outlines_change = outlines_change || std::strcmp(f->ask_face_name(), TEXT_ask_utf8(d->face_name)) != 0 ||
                      b != static_cast<bool>(d->bold) || i != static_cast<bool>(d->italic) ||
                      k != static_cast<bool>(d->kern);
  }
  SetText(UString(TEXT_ask_utf8(d->text)));
  SetReferencedText(d->referenced_text);
  SetHasReferencedText(d->has_referenced_text);
  OM_set_int(this, algorithm_versionAttId, d->algorithm_version);
  OM_set_int(this, mflagsAttId, 1);
  if (!font) OM::SetReferencedSubObject(this, fontAttId, OM_create_object(TTG_font::ThisClassId));
  // Fetched again, because the earlier lookup may have found no font and the object may just have
  // been created.
  TTG_font* f = ttg::FontOf(this);
  f->set_face_name(TEXT_ask_utf8(d->face_name));
  f->set_script(d->script);
  f->set_style(d->bold, d->italic, d->kern);
  if (!placement) OM::SetReferencedSubObject(this, placementAttId, OM_create_object(TTG_placement::ThisClassId));
  TTG_placement* pl = ttg::PlacementOf(this);
  // Set before the expressions, since the stored type decides below whether shear or character
  // offset is kept.
  pl->set_placement_type(d->placement_type);
  pl->set_anchor_location_type(d->anchor_location_type);
  pl->set_anchor_point(d->anchor);
  pl->set_frame_orientation(d->frame_direction_1, d->frame_direction_1_type, d->frame_direction_2,
                            d->frame_direction_2_type);
  using TextSetter = int (TTG_placement::*)(const UString&);
  using RefSetter = void (TTG_placement::*)(OM::Object*);
  auto check = [](int code) {
    if (code) ERROR_raise(kTtgSource, __LINE__, code, "%s", "The expression cannot be stored");
  };
  check(StoreExpression(pl, d->text_length, d->text_length_text, static_cast<RefSetter>(&TTG_placement::SetTextLength),
                        static_cast<TextSetter>(&TTG_placement::SetTextLength)));
  check(StoreExpression(pl, d->text_height, d->text_height_text, static_cast<RefSetter>(&TTG_placement::SetTextHeight),
                        static_cast<TextSetter>(&TTG_placement::SetTextHeight)));
  // Shear is meant for frame placements and the character offset for the other two, so each type
  // stores one and drops the other. A change of type thereby removes the expression it no longer
  // uses.
  if (pl->ask_placement_type() != 0)
    DropExpression(pl, pl->text_shear, static_cast<RefSetter>(&TTG_placement::SetTextShear));
  else
    check(StoreExpression(pl, d->text_shear, d->text_shear_text, static_cast<RefSetter>(&TTG_placement::SetTextShear),
                          static_cast<TextSetter>(&TTG_placement::SetTextShear)));
  pl->set_base_profile(d->base_profile);
  pl->set_face_collection(d->face_collection);
  pl->set_character_direction(d->char_direction);
  if (pl->ask_placement_type() != 0)
    check(StoreExpression(pl, d->char_offset, d->char_offset_text, static_cast<RefSetter>(&TTG_placement::SetCharOffset),
                          static_cast<TextSetter>(&TTG_placement::SetCharacterOffset)));
  else
    DropExpression(pl, pl->char_offset, static_cast<RefSetter>(&TTG_placement::SetCharOffset));
  pl->set_anchor_parameter(d->anchor_parameter);
  // Only a plane object stands for the section plane alone: a normal
  // direction keeps the point on the face and the progression with it.
  const tag_t plane = ttg::IsOfClass(d->plane_normal, "Vorn::PLANE") ? d->plane_normal : 0;
  pl->set_plane(plane, d->point_on_face, d->plane_normal, d->progression_direction);
  pl->set_reverse_base_profile(d->reverse_base_profile);
  pl->set_reverse_char_direction(d->reverse_char_direction);
  pl->set_project_characters(d->project_characters);
  pl->set_box_characters(d->box_characters);
  pl->set_join_curves(d->join_curves);
  pl->set_tolerances(d->tolerances);
  SetRegenerateFontData(d->regenerate_font_data || outlines_change);
}

// Logs for deletion the inputs that the current placement type does not use. It reads the type and
// the references from the feature, so set_parms has to run first.
void TTG_feature_parms::log_unused_parameters_to_delete() {
  TTG_placement* pl = ttg::PlacementOf(this);
  if (!pl) return;
  OM::Object* const exps[4] = {pl->text_length, pl->text_height, pl->text_shear, pl->char_offset};
  tag_t d1 = 0, d2 = 0;
  pl->ask_frame_orientation(&d1, nullptr, &d2, nullptr);
  auto exp_tag = [](OM::Object* o) { return o ? o->GetTag() : tag_t{0}; };
  const tag_t shear = exp_tag(exps[2]), offset = exp_tag(exps[3]);
  switch (pl->ask_placement_type()) {
    case 0:
      for (tag_t t : {pl->base_profile, pl->face_collection, pl->char_direction, offset, pl->point_on_face,
                      pl->progression_direction, pl->plane_normal})
        ttg::LogDelete(t);
      break;
    case 1:
      for (tag_t t : {pl->anchor, d1, d2, shear, pl->face_collection, pl->point_on_face, pl->progression_direction,
                      pl->plane_normal})
        ttg::LogDelete(t);
      break;
    case 2:
      // The frame inputs are unused on faces whichever way the base curve is found; the face
      // collection is kept.
      for (tag_t t : {pl->anchor, d1, d2, shear}) ttg::LogDelete(t);
      // A base profile takes the place of the section plane, so all three plane inputs are unused,
      // matching the choice in PlaceAlongBaseCurve.
      if (pl->base_profile) {
        for (tag_t t : {pl->point_on_face, pl->progression_direction, pl->plane_normal}) ttg::LogDelete(t);
      } else if (ttg::IsOfClass(pl->plane_normal, "Vorn::PLANE")) {
        ttg::LogDelete(pl->point_on_face);
        ttg::LogDelete(pl->progression_direction);
        // The tags are cleared as well as logged, so the placement does not refer to objects about
        // to go. With a mere normal direction this branch is not entered, because the point and
        // the progression are still needed.
        pl->set_point_on_face(0);
        pl->set_progression_direction(0);
      }
      break;
    default:
      break;
  }
}

}  // namespace Vorn

extern "C" {

// Overwrites every field without freeing anything, so a record that already owns strings must go
// through TTG_free_parms first.
void TTG_init_parms(TTG_parms_data_s* d) {
  if (!d) return;
  *d = TTG_parms_data_s{};
  // Roles 2 and 0 make the first direction the Z axis and the second the X side of the frame.
  d->frame_direction_1_type = 2;
  d->frame_direction_2_type = 0;
  d->join_curves = 1;
  d->tolerances[0] = srfc1[0];
  d->tolerances[1] = srfc1[1];
  // A fresh record asks for new outlines, as there are none stored to reuse.
  d->regenerate_font_data = 1;
  d->algorithm_version = TTG_get_latest_algorithm_version();
}

// A record that is no text feature yields the defaults instead of an error. Either way d is freed
// first, so it must come in initialised.
void TTG_ask_parms(FEATURE_RECORD* record, TTG_parms_data_s* d) {
  if (!d) return;
  if (TTG_is_text_feature(record)) {
    ttg::ParmsOf(record)->ask_parms(d);
    return;
  }
  TTG_free_parms(d);
  TTG_init_parms(d);
}

void TTG_free_parms(TTG_parms_data_s* d) {
  if (!d) return;
  TEXT_free(d->text);
  TEXT_free(d->face_name);
  SM_free(d->text_length_text);
  SM_free(d->text_height_text);
  SM_free(d->text_shear_text);
  SM_free(d->char_offset_text);
  // Nulling the pointers makes a second call harmless, which matters because ask_parms frees a
  // record that ApplyData frees again later.
  d->text = d->face_name = nullptr;
  d->text_length_text = d->text_height_text = d->text_shear_text = d->char_offset_text = nullptr;
}

void TTG_create_feature(TTG_parms_data_s* d, tag_t* feature) {
  // Cleared before anything can raise, so the caller never sees a stale tag after a failure.
  if (feature) *feature = 0;
  Vorn::UndoMark<UNDO_WB_visible> mark("TTG_create_feature");
  if (!mark.is_set()) ERROR_raise(kTtgSource, __LINE__, mark.error(), "%s", "Failed to set an undo mark");
  if (!d) RaiseDecoded(__LINE__, TTG_ERR_blank_text);
  FEATURE_RECORD* record = nullptr;
  if (const int code = CM_create_frec(TTG_feature_parms::ThisClassId, &record))
    ERROR_raise(kTtgSource, __LINE__, code, "%s", "Error code from CM_create_frec");
  // Written into the caller's record too: a new feature takes the latest version whatever the
  // caller had set, and it has to be in place before set_parms stores it.
  d->algorithm_version = TTG_get_latest_algorithm_version();
  ttg::Validate(d, true);
  TTG_feature_parms* p = ttg::ParmsOf(record);
  if (!p) RaiseDecoded(__LINE__, TTG_ERR_blank_text);
  p->set_parms(d);
  FREC_set_type(record, "TEXT");
  if (const int code = CM_apply_frec(record, false))
    ERROR_raise(kTtgSource, __LINE__, code, "Error code %d from CM_apply_frec", code);
  // Runs while the mark is still open, so an error raised during the update also takes the new
  // feature back.
  UPDATE_do_update();
  mark.keep();
  if (feature) *feature = record->GetTag();
}

// Stores the new parameters and logs the feature for update, but does not run the update; the
// geometry changes when the caller's next update does. Unlike creation, it leaves the algorithm
// version in d alone.
void TTG_update_feature(FEATURE_RECORD* record, TTG_parms_data_s* d) {
  if (!d) return;
  ttg::Validate(d, true);
  // A failure part way through the writes leaves the parameters as they were.
  Vorn::UndoMark<UNDO_WB_invisible> mark("TTG_update_feature");
  if (!mark.is_set()) ERROR_raise(kTtgSource, __LINE__, mark.error(), "%s", "Failed to set an undo mark");
  if (TTG_feature_parms* p = ttg::ParmsOf(record)) {
    p->set_parms(d);
    // Must follow set_parms, because it judges what is unused by the placement type just stored.
    p->log_unused_parameters_to_delete();
  }
  if (record) UPDATE_log_object_to_update(record);
  mark.keep();
}

}  // extern "C"
