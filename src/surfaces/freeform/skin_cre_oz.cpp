// Skin features from programs: swept, through-curves and curve-mesh
// features created (or edited in place) from plain strings records, method
// records and options, with their argument checks and codes, and the
// wrappers of the rule-language links that first turn feature and
// reference tags into entities.

#include <cmath>
#include <vector>

#include "datums/datum_queries.h"
#include "docutil/px_sections.h"
#include "document/exp.h"
#include "document/rm.h"
#include "document/update.h"
#include "featurebase/bref.h"
#include "featurebase/cmerr.h"
#include "featurebase/feature_record.h"
#include "featurebase/profile.h"
#include "featurebase/references.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/ustring.h"
#include "ledger/ki.h"
#include "numerics/scale.h"
#include "numerics/vec.h"
#include "surfaces/freeform/skin.h"
#include "surfaces/freeform/skin_constr.h"
#include "surfaces/freeform/skin_dialog.h"
#include "surfaces/freeform/skin_oz.h"
#include "visual/display.h"

using Vorn::FEATURE_RECORD;
using Vorn::UString;

namespace {

constexpr const char* kOzSource = "skin_oz";

// Strings roles of the validation.
enum Role { kSections = 1, kGuides = 2, kOrientation = 3, kScaling = 4, kSpine = 5 };

// The tolerance and expression texts a call hands over.
struct Texts {
  // Element 0 is the distance tolerance, the one value ToleranceTexts may replace; the other two
  // are always formatted as given.
  UString tolerances[3];
  // In a sweep, 0 to 2 carry the orientation, 3 to 5 the scaling, and 6 and 7 a zero.
  // Through-curves uses 0 to 5 for the alignment vector or the two alignment points.
  UString exps[10];
};

UString Format(double value) { return UString(EXP_format_value(value)); }

// The three tolerance texts; with the floor a distance tolerance below
// 1e-9 (or not a number) is the modelling one. Answers the distance used.
double ToleranceTexts(const double tol[3], bool floor, Texts& texts) {
  double first = tol[0];
  // The negated comparison also catches not-a-number, for which every ordered comparison is false;
  // a plain first < 1e-9 would let it through. For example 1e-12 is replaced by srfc1[0], while
  // 0.001 stays.
  if (floor && !(first >= 1e-9)) first = srfc1[0];
  texts.tolerances[0] = Format(first);
  texts.tolerances[1] = Format(tol[1]);
  texts.tolerances[2] = Format(tol[2]);
  return first;
}

// A null record counts as no strings, so callers can test optional inputs such as the spine
// without a null check of their own.
int Count(const CMP_string_list_s* strings) { return strings ? strings->num_strings : 0; }

// The class of a validation: the substitute's validation answers codes, the
// chaining failure of a string counts as the role's first class.
int ValidationClass(int result) {
  // Results that are already classes pass through the default branch unchanged, so callers see 0
  // for success or a class that CodeOfClass can look up.
  switch (result) {
    case 0: return 0;
    case CMP_ERR_no_strings: return 3;
    case CMP_ERR_not_a_curve: return 7;
    case CMP_ERR_not_connected: return 1;
    default: return result;
  }
}

// Validates the strings into the created selection; answers the class.
int Validate(int mode, FEATURE_RECORD* record, int role, int kind, int option, const CMP_string_list_s* strings,
             const double tol[3], CMP_profile_s* selection) {
  // The selection is created before the validation fills it, so it exists even when a class other
  // than 0 is answered; OzSelections then frees it.
  CMP_create_cmp_profile(selection);
  int result = 0;
  CMP_validate_strings(mode, record, role, kind, option, strings, tol, selection, &result);
  return ValidationClass(result);
}

// The code of a validation class for the strings' table row (classes 1, 2,
// 4, 5, 6); 3 and 7 are the same for every row.
int CodeOfClass(int cls, const int row[5]) {
  // The row has no places for 3 and 7, so the classes after 2 shift: class 4 reads row[2] and
  // class 6 reads row[4]. With kGuideCodes, class 4 gives 670223. Class 0 must not come here, as
  // it would end in the internal error.
  switch (cls) {
    case 1: return row[0];
    case 2: return row[1];
    case 3: return 670155;
    case 4: return row[2];
    case 5: return row[3];
    case 6: return row[4];
    case 7: return 670018;
    default: ERROR_internal(kOzSource, __LINE__, "CMP_validate_strings returns uncognized error code.");
  }
}

// Each row is ordered by class 1, 2, 4, 5, 6, as CodeOfClass indexes it. Swapping two entries
// changes the reported reason without any compile error.
constexpr int kSectionCodes[5] = {670227, 670228, 670232, 670241, 670242};
constexpr int kGuideCodes[5] = {670335, 670336, 670223, 670224, 670226};
constexpr int kSpineCodes[5] = {670330, 670268, 670274, 670275, 670267};
constexpr int kPrimaryCodes[5] = {670348, 670342, 670343, 670344, 670341};
constexpr int kCrossCodes[5] = {670358, 670351, 670353, 670354, 670350};
constexpr int kOrientationCodes[5] = {670220, 670221, 670218, 670217, 670334};
constexpr int kScalingCodes[5] = {670039, 670159, 670173, 670174, 670175};

// A record of the one string (the template behind n counted strings).
CMP_string_list_s OneString(const CMP_string_list_s* strings, int at) {
  // Only a view: the string still belongs to the caller's array, and nothing is copied from the
  // curves. With at equal to num_strings this reads one element behind the counted ones, so the
  // array must really hold it.
  CMP_string_list_s one{};
  one.num_strings = 1;
  one.strings = strings->strings + at;
  return one;
}

// The five selections of a call, reset at the start and freed on every way out.
struct OzSelections {
  // Constrained features without a scaling or orientation of their own reuse two of these: the
  // orientation selection takes the template of the sections or primaries, and scale takes the
  // template of the cross strings.
  CMP_profile_s sections{}, guides{}, spine{}, orientation{}, scale{};
  OzSelections() {
    // The reset comes before anything can return, so the destructor can free all five even if only
    // some were filled.
    for (CMP_profile_s* s : all()) CMP_reset_cmp_profile(s);
  }
  ~OzSelections() {
    for (CMP_profile_s* s : all()) CMP_free_cmp_profile(s);
  }
  // A copy would hold the same pointers and free them a second time, so copying is ruled out.
  OzSelections(const OzSelections&) = delete;
  OzSelections& operator=(const OzSelections&) = delete;
  std::vector<CMP_profile_s*> all() { return {&sections, &guides, &spine, &orientation, &scale}; }
  // Empty selections are created too: the creation reads every one.
  void CreateEmpty() {
    // Selections that are already created are left alone, which keeps validated strings and makes
    // a second call harmless.
    for (CMP_profile_s* s : all())
      if (!s->created) CMP_create_cmp_profile(s);
  }
};

// Tells whether the vector is long enough to give a direction. The unit vector is thrown away:
// callers go on with the components as given, not normalized.
bool UnitVector(const double v[3]) {
  double length = 0.0, unit[3];
  return VEC3_unitize(v, EQ_ask_length_tolerance(), &length, unit) != 0 && length > EQ_ask_length_tolerance();
}

// An orientation vector given by a datum axis: its feature gets the edge
// reference of the axis (found or made).
int DatumAxisReference(tag_t axis) {
  // An absolute datum is refused with its code, while a datum without a feature record counts as
  // success and simply gets no reference.
  if (datum_ftn_is_an_absolute_datum(&axis)) return 670158;
  FEATURE_RECORD* record = DATUM_ask_frec_of_datum_entity(axis);
  if (!record) return 0;
  EREF_edge_label_s_t label{record, record, -2, -2, 0};
  // The reference is looked up first, so a repeated call for the same axis does not create a
  // second one.
  if (!EREF_ask_eref_of_edge_label(&label)) EREF_create_eref(&label);
  return 0;
}

// The selection becomes one string holding the entity.
int EntitySelection(tag_t entity, CMP_profile_s* selection) {
  CMP_create_cmp_profile(selection);
  const int flag = 1;
  return CMP_set_cmp_from_tags(1, &entity, &flag, selection);
}

int ValidateMethodString(int mode, FEATURE_RECORD* record, int role, const skin_method_list* method,
                         const double tol[3], CMP_profile_s* selection, int missing, const int codes[5]) {
  // The caller chooses the code for a missing string. Otherwise the single string is wrapped in a
  // record of one and validated, and the class is turned into a final code, so the answer is 0 or
  // a code and never a bare class.
  if (!method->string) return missing;
  CMP_string_list_s one{};
  one.num_strings = 1;
  one.strings = method->string;
  const int cls = Validate(mode, record, role, 1, 0, &one, tol, selection);
  return cls ? CodeOfClass(cls, codes) : 0;
}

}  // namespace

extern "C" {

// Fills the three orientation expressions and, for a face or a string, the orientation selection.
// The answer is 0 or a final code, which the sweep hands on as its detail under class 6. The
// method record can be changed: method 6 clears its third value.
int skin_oz_set_orientation(int mode, FEATURE_RECORD* record, skin_method_list* method, const double tol[3],
                            CMP_profile_s* selection, UString exps[3]) {
  const auto texts = [&](double a, double b, double c) {
    exps[0] = Format(a);
    exps[1] = Format(b);
    exps[2] = Format(c);
  };
  // This points into the method record itself, so a later write to method->values shows through v.
  const double* v = method->values;
  switch (method->method) {
    case 1: {
      // The checks run from cheap to specific: a live tag, then subtype 2, then a kernel face,
      // then a face reference with an entity. The selection is made from the entity of the
      // reference, not from the tag passed in.
      const tag_t face = static_cast<tag_t>(method->face);
      if (!face || !TAG_ask_pointer_of_tag(face)) return 670217;
      int type = 0, subtype = 0;
      if (RM_ask_entity_type_and_subtype(face, &type, &subtype) != 0 || subtype != 2) return 670218;
      int kernel = 0;
      if (!es7010_occ(face, &kernel)) return 670157;
      Vorn::FACE_REFERENCE* fref = FREF_ask_fref_of_face(kernel);
      const tag_t entity = fref ? CM_ask_eid_of_object(fref) : 0;
      if (!entity) return 670157;
      if (const int code = EntitySelection(entity, selection)) return code;
      texts(0, 0, 0);
      return 0;
    }
    case 2:
    case 7: {
      const tag_t object = static_cast<tag_t>(method->face);
      // A tag that resolves takes precedence over the vector in values. Only when the tag is zero
      // or no longer resolves are the three values read, and then they must pass UnitVector.
      if (!object || !TAG_ask_pointer_of_tag(object)) {
        if (!UnitVector(v)) return 670333;
        texts(v[0], v[1], v[2]);
        return 0;
      }
      int type = 0, subtype = 0;
      RM_ask_entity_type_and_subtype(object, &type, &subtype);
      // Only type 196 needs an edge reference; an object of another type is accepted without
      // further work.
      return type == 196 ? DatumAxisReference(object) : 0;
    }
    case 3:
    case 6: {
      if (const int code =
              ValidateMethodString(mode, record, kOrientation, method, tol, selection, 670220, kOrientationCodes))
        return code;
      // Method 6 uses the first two values as numbers and forces the third to zero in the caller's
      // record as well as in the text. Method 3 takes everything from the string, so its numbers
      // are zeros.
      if (method->method == 6) {
        method->values[2] = 0.0;
        texts(v[0], v[1], 0);
      } else {
        texts(0, 0, 0);
      }
      return 0;
    }
    case 5: texts(v[0], v[1], v[2]); return 0;
    // Covers method 0, which the sweep passes when the caller gave no orientation record.
    default: texts(0, 0, 0); return 0;
  }
}

// Counterpart of skin_oz_set_orientation for the scaling, with the same kind of answer; the sweep
// reports it under class 5. The neutral number is 1.0 here instead of 0, so methods that need no
// factor write ones.
int skin_oz_set_scaling(int mode, FEATURE_RECORD* record, skin_method_list* method, const double tol[3],
                        CMP_profile_s* selection, UString exps[3]) {
  const auto texts = [&](double a, double b, double c) {
    exps[0] = Format(a);
    exps[1] = Format(b);
    exps[2] = Format(c);
  };
  const double* v = method->values;
  switch (method->method) {
    // The sign of a factor is dropped: -2.0 is written as 2.0. Method 2 does this for both of its
    // factors, while method 4 passes its values on with their signs.
    case 1: texts(std::fabs(v[0]), 1.0, 1.0); return 0;
    case 2: texts(std::fabs(v[0]), std::fabs(v[1]), 1.0); return 0;
    case 3:
      if (const int code = ValidateMethodString(mode, record, kScaling, method, tol, selection, 670039, kScalingCodes))
        return code;
      texts(1.0, 1.0, 1.0);
      return 0;
    case 4: texts(v[0], v[1], v[2]); return 0;
    case 5:
    case 8:
      if (const int code = ValidateMethodString(mode, record, kScaling, method, tol, selection, 670039, kScalingCodes))
        return code;
      // The third value is cleared in the caller's record too, as for orientation method 6.
      method->values[2] = 0.0;
      texts(v[0], v[1], 0);
      return 0;
    default: texts(1.0, 1.0, 1.0); return 0;
  }
}

void skin_oz_finish_body(tag_t body) {
  int type = 0, subtype = 0;
  // The update runs before the state queries, so the test below and the redisplay see the body as
  // the update left it. Bodies that are not alive or are asleep are not redisplayed.
  if (RM_ask_entity_type_and_subtype(body, &type, &subtype) == 0 && type == 70) UPDATE_do_update_no_message();
  if (RM_ask_alive_state(body) && !RM_ask_sleep_state(body)) DSS_REGEN_regen_object(body);
}

// Answers the stage that failed: 1 guides, 2 sections, 3 spine, 4 creation or edit, 5 scaling, 6
// orientation, or 0. The meaning of detail depends on it: a validation class for 1 to 3, a final
// code for 5 and 6, and the error of the skin call for 4. An edit leaves body at 0.
int SKIN_cre_oz_sweep(int create, FEATURE_RECORD* record, CMP_string_list_s* guides, CMP_string_list_s* sections,
                      CMP_string_list_s* spine, skin_method_list* orientation, skin_method_list* scaling,
                      int* alignment, int* blend, int* body_type, int sign, double tol[3], int version,
                      unsigned* body, int* detail) {
  *body = 0;
  *detail = 0;
  Texts texts;
  const double tolerance = ToleranceTexts(tol, true, texts);
  const int n_guides = Count(guides);
  const int orient = orientation ? orientation->method : 0;
  const int scale = scaling ? scaling->method : 0;
  int params[8] = {*alignment, SKIN_ask_fit_method(tol[0], *alignment), *blend, 0, 0, 0, 0, 0};
  // A single section leaves nothing to blend between, so every blend setting except 3 is stored as
  // 0.
  if (Count(sections) == 1 && params[2] != 3) params[2] = 0;
  // Orientation and scaling methods count with one guide only. With two guides just scaling method
  // 7 matters, stored as 1, and with three both entries stay 0.
  if (n_guides == 1) {
    params[3] = orient;
    // Method 8 is stored as 6 in the parameters, but skin_oz_set_scaling below still gets the
    // record with method 8 and takes its string branch.
    params[4] = scale == 8 ? 6 : scale;
    if (scale == 2) params[5] = scaling->law_kind;
  } else if (n_guides == 2) {
    params[4] = scale == 7 ? 1 : 0;
  }
  OzSelections s;
  const double tols[3] = {tolerance, tol[1], tol[2]};
  if (n_guides == 1) {
    // A missing record is replaced by one with method 0, so both setters write their default texts
    // instead of meeting a null pointer.
    skin_method_list none{};
    if ((*detail = skin_oz_set_orientation(0, record, orientation ? orientation : &none, tols, &s.orientation,
                                           texts.exps)) != 0)
      return 6;
    if ((*detail = skin_oz_set_scaling(0, record, scaling ? scaling : &none, tols, &s.scale, texts.exps + 3)) != 0)
      return 5;
  } else {
    // Defaults when the guides alone steer the section: 1, 0, 0 in the orientation places and 1,
    // 1, 1 as the factors.
    const double values[6] = {1.0, 0.0, 0.0, 1.0, 1.0, 1.0};
    for (int i = 0; i < 6; ++i) texts.exps[i] = Format(values[i]);
  }
  texts.exps[6] = Format(0.0);
  texts.exps[7] = Format(0.0);
  // Guides go first, so when guides and sections are both bad, the guides are reported.
  if ((*detail = Validate(2, record, kGuides, 1, 0, guides, tols, &s.guides)) != 0) return 1;
  if ((*detail = Validate(2, record, kSections, 1, 0, sections, tols, &s.sections)) != 0) return 2;
  // The condition is asked with the stored scaling params[4], not the caller's method number. If
  // it does not hold, or the spine record does not have exactly one string, the spine is ignored
  // without an error and its selection stays empty.
  if (SKIN_ask_swept_spine_condition(n_guides, orient, params[4]) && Count(spine) == 1)
    if ((*detail = Validate(2, record, kSpine, 1, 0, spine, tols, &s.spine)) != 0) return 3;
  // This must come after the validations, which create their own selections, and before the calls
  // below, which are handed these selections.
  s.CreateEmpty();
  SKIN_toward_first_profile(tolerance, &s.guides, record, &s.sections);
  SKIN_set_plane_tol_condition(record, &s.sections, tolerance);
  int solid_possible = 0, closed = 0;
  SKIN_ask_solid_condition(true, false, &s.sections, &s.guides, &solid_possible, &closed);
  // A solid needs both the caller's wish (body type 1) and strings that allow it; otherwise a
  // sheet is made without an error.
  const bool solid = *body_type == 1 && solid_possible;
  // Without a solid, or with a sign above 3, the operation falls back to 0. For example sign 2
  // stays 2 for a solid but becomes 0 for a sheet.
  const int operation = sign <= 3 && solid ? sign : 0;
  if (create) {
    Vorn::MODL_law* const laws[2] = {nullptr, nullptr};
    tag_t made = 0;
    SKIN_ui_create(1, operation, texts.tolerances, params, texts.exps, &s.sections, &s.guides, &s.spine,
                   &s.orientation, &s.scale, laws, version, solid, 0, &made, detail);
    if (*detail != 0) return 4;
    *body = static_cast<unsigned>(made);
    // Only a creation finishes the body here; the edit branch below returns without it.
    if (made) skin_oz_finish_body(made);
    return 0;
  }
  SKIN_edit_skin(record, 1, texts.tolerances, params, texts.exps, &s.sections, &s.guides, &s.spine, &s.orientation,
                 &s.scale, nullptr, detail);
  // A failed edit is no success.
  return *detail != 0 ? 4 : 0;
}

}  // extern "C"

namespace {

// Creation or in-place edit of a constrained kind inside an undo mark
// rolled back on failure.
template <class Body>
int InMark(const char* name, Body&& body) {
  int mark = 0;
  // If the mark cannot be set, the body does not run at all. Every return inside the body comes
  // back here, so an early exit with a code is rolled back like a late one.
  if (const int code = CMERR_set_temp_undo_mark(&mark, name)) return code;
  const int result = body();
  // Any nonzero answer counts as failure, so a body must not use nonzero values for mere notes. On
  // success only the mark goes and the work stays.
  if (result != 0) {
    CMERR_undo_and_delete_mark(&mark, name);
  } else if (mark) {
    CMERR_delete_to_mark(mark, name);
  }
  return result;
}

// Flattens the faces slot after slot, so the unchanged counts still tell where each slot begins:
// counts 2 and 1 give the two faces of slot 0, then the one of slot 1. Null arrays and null slots
// add nothing.
std::vector<unsigned> SlotFaces(int slots, const int* counts, unsigned* const* faces) {
  std::vector<unsigned> all;
  for (int i = 0; i < slots; ++i)
    for (int k = 0; counts && faces && faces[i] && k < counts[i]; ++k) all.push_back(faces[i][k]);
  return all;
}

// Creates (create set) or edits the constrained feature of the kind.
int CreateOrEdit(int create, int kind, FEATURE_RECORD** record, const Texts& texts, int* params, OzSelections& s,
                 bool solid, int operation, std::vector<unsigned>& faces, int* counts, int* types, int lead,
                 double* factors, unsigned* body) {
  // Optional selections may still be missing at this point; those already made stay as they are.
  s.CreateEmpty();
  int error = 0;
  // Without constraint faces a null pointer is passed rather than the data of an empty vector,
  // which need not be null.
  unsigned* face_tags = faces.empty() ? nullptr : faces.data();
  if (create) {
    unsigned made = 0;
    FEATURE_RECORD* feature = nullptr;
    SKIN_CONSTR_create_frec(kind, operation, texts.tolerances, params, texts.exps, &s.sections, &s.guides, &s.spine,
                            &s.orientation, &s.scale, solid, face_tags, counts, types, lead, factors, 4, nullptr,
                            &made, &feature, &error);
    // Errors -2 and -3 still count as a created feature; any other becomes 670047 and makes InMark
    // roll back. The caller's record and body are written only after this test, so a failure does
    // not leave them pointing at undone objects.
    if (error != 0 && error != -2 && error != -3) return 670047;
    *record = feature;
    *body = made;
    if (made) skin_oz_finish_body(static_cast<tag_t>(made));
    return 0;
  }
  SKIN_CONSTR_edit_frec(*record, kind, texts.tolerances, params, texts.exps, &s.sections, &s.guides, &s.spine,
                        &s.orientation, &s.scale, face_tags, counts, types, lead, factors, 4, nullptr, &error);
  // A failed edit is answered with its code.
  return error;
}

// Alignment points (methods 6 and 9): per section a list of the points'
// positions in the section's items and their ends.
int AlignmentPoints(int alignment, int k, unsigned** curves, int** ends, CMP_profile_s* sections) {
  // Other alignments and an empty point list are no error; the selection is left untouched.
  if ((alignment != 6 && alignment != 9) || k <= 0) return 0;
  std::vector<int> positions;
  std::vector<double> at_ends;
  for (int i = 0; i < sections->num_strings; ++i) {
    const CMP_STRING_s& string = sections->strings[i];
    for (int j = 0; j < k; ++j) {
      int position = 0;
      // Method 9 brings the positions themselves, counted from 1. Method 6 brings curve tags,
      // which are searched in the validated section: with curves 71, 72, 73 the tag 72 gives
      // position 2. The loop stops at the first match.
      if (alignment == 9) {
        position = static_cast<int>(curves[i][j]);
      } else {
        for (int c = 0; c < string.num_curves && position == 0; ++c)
          if (string.curves[c] == static_cast<tag_t>(curves[i][j])) position = c + 1;
      }
      // Zero marks a curve that was not found, or a zero given under method 9, and refuses the
      // whole call before the selection is changed.
      if (position == 0) return 670989;
      // Only the points of the first section are kept; for later sections the loop just checks
      // that each point has a position.
      if (i == 0) {
        positions.push_back(position);
        at_ends.push_back(ends[i][j]);
      }
    }
  }
  // The selection holds one list of points, which every section takes.
  SM_free(sections->align_index);
  // Both old lists go before the new ones are set, since the selection owns a single pair. The new
  // ones come from SM_alloc to match these frees.
  SM_free(sections->align_parms);
  sections->align_index = static_cast<int*>(SM_alloc(sizeof(int) * positions.size()));
  sections->align_parms = static_cast<double*>(SM_alloc(sizeof(double) * at_ends.size()));
  for (size_t j = 0; j < positions.size(); ++j) {
    sections->align_index[j] = positions[j];
    sections->align_parms[j] = at_ends[j];
  }
  sections->num_align = static_cast<int>(positions.size());
  return 0;
}

}  // namespace

extern "C" {

// Arguments are checked first, outside the undo mark, as nothing has been changed yet; validation
// and creation then run inside it. Answers 0 or a final code, unlike the sweep with its stages.
// With creation 2 the array must hold one more string, the template, behind the counted sections.
int SKIN_cre_oz_thru_curves1(int create, FEATURE_RECORD** record, CMP_string_list_s* sections,
                             CMP_string_list_s* spine, int patch, int alignment, double* alignment_data,
                             int n_points, unsigned** point_curves, int** point_ends, int degree, int status,
                             int creation, int body_type, int sign, double tol[3], int* counts, unsigned** faces,
                             int* types, int direction, unsigned* body) {
  *body = 0;
  const int n = Count(sections);
  const double length = EQ_ask_length_tolerance();
  if (n < 2 || n > 150) return 670252;
  if (alignment < 1 || alignment > 9) return 671410;
  if (alignment == 3 && !UnitVector(alignment_data)) return 670333;
  // The six numbers are two points, which must lie further apart than the length tolerance.
  // Squares are compared, which saves a root: points 5 apart pass if 25 exceeds the squared
  // tolerance. The negated test also refuses not-a-number.
  if (alignment == 4) {
    const double* a = alignment_data;
    const double dx = a[3] - a[0], dy = a[4] - a[1], dz = a[5] - a[2];
    if (!(dx * dx + dy * dy + dz * dz > length * length)) return 670368;
  }
  if (alignment == 5 && Count(spine) != 1) return 670307;
  // Method 6 is meaningless without points, whereas 9 may come without them and then stays 9 in
  // the parameters.
  if (alignment == 6 && n_points == 0) return 671410;
  if (patch < 1 || patch > 4) return 670069;
  if (patch == 4 && types && (types[0] != 0 || types[1] != 0)) return 670069;
  if (patch == 2) {
    // Status 1 needs at least three sections.
    if (status > 1 || (status == 1 && n <= 2)) return 670071;
    // The upper limit keeps degree + 1, formed later in the section count test, within the range
    // of int.
    if (degree < 1 || degree > 2147483600) return 670113;
  }
  if (creation < 0 || creation > 2) return 670072;
  return InMark("Create Thru Curves1", [&]() -> int {
    Texts texts;
    const double tolerance = ToleranceTexts(tol, true, texts);
    const double tols[3] = {tolerance, tol[1], tol[2]};
    for (int i = 0; i < 6; ++i) {
      // A vector fills the first three numbers, two points fill all six, and any other alignment
      // leaves zeros, so alignment_data is read only where it was checked above.
      const double v = alignment == 3 ? (i < 3 ? alignment_data[i] : 0.0) : alignment == 4 ? alignment_data[i] : 0.0;
      texts.exps[i] = Format(v);
    }
    // Patch 2 with status 1 is stored as patch 3, yet the tests that follow still use the caller's
    // patch, so degree and status are stored for it as well.
    int params[7] = {alignment, patch == 2 && status == 1 ? 3 : patch, SKIN_ask_fit_method(tol[0], alignment), 0, 0,
                     0, 0};
    if (patch == 4) params[3] = 3;
    if (patch == 2 || patch == 3) {
      params[3] = degree;
      params[4] = status;
      // A degree needs one section more than its number: degree 3 with three sections is refused,
      // with four it passes.
      if (n < degree + 1) return 670252;
    }
    OzSelections s;
    if (const int cls = Validate(3, *record, kSections, 3, 0, sections, tols, &s.sections))
      return CodeOfClass(cls, kSectionCodes);
    // This has to follow the validation of the sections, because curve tags are looked up in the
    // validated strings.
    if (const int code = AlignmentPoints(alignment, n_points, point_curves, point_ends, &s.sections)) return code;
    // The positions are now in the sections selection, in the same form method 6 leaves them, so
    // the feature is stored as method 6.
    if (alignment == 9 && n_points > 0) params[0] = 6;
    if (creation == 2) {
      // The template sits just behind the counted sections, at index n. It is kept in the
      // orientation selection, and every validation class gives the same code.
      const CMP_string_list_s one = OneString(sections, n);
      if (Validate(3, *record, kSections, 3, 0, &one, tols, &s.orientation)) return 670041;
    }
    if (alignment == 5 && Count(spine) == 1)
      if (const int cls = Validate(3, *record, kSpine, 3, 0, spine, tols, &s.spine))
        return CodeOfClass(cls, kSpineCodes);
    // The solid condition below also takes the guides, which this kind never fills, so they must
    // exist as an empty selection first.
    s.CreateEmpty();
    SKIN_set_plane_tol_condition(*record, &s.sections, tolerance);
    int solid_possible = 0, closed = 0;
    SKIN_ask_solid_condition(true, false, &s.sections, &s.guides, &solid_possible, &closed);
    const bool solid = body_type == 1 && solid_possible;
    const int operation = sign <= 3 && solid ? sign : 0;
    // The creation choice is folded into the patch entry by adding 10: patch 2 becomes 12, or 13
    // when status 1 has turned it into 3.
    if (creation == 1 || creation == 2) params[1] += 10;
    std::vector<unsigned> all = SlotFaces(2, counts, faces);
    double factors[2] = {1.0, 1.0};
    return CreateOrEdit(create, 3, record, texts, params, s, solid, operation, all, counts, types, direction, factors,
                        body);
  });
}

// Works like the through-curves creation: checks first, then everything under an undo mark.
// Primaries go into the sections selection and cross strings into the guides. Templates, if the
// creation value asks for them, must lie behind the counted strings of their own array.
int SKIN_cre_oz_curve_mesh1(int create, FEATURE_RECORD** record, CMP_string_list_s* primaries,
                            CMP_string_list_s* crosses, CMP_string_list_s* spine, int end_points, int emphasis,
                            int spline_points, int creation, int body_type, int sign, double tol[3], int* counts,
                            unsigned** faces, int* types, unsigned* body) {
  *body = 0;
  const int np = Count(primaries), nc = Count(crosses);
  if (np < 2 || np > 150) return 670345;
  if (nc < 2 || nc > 150) return 670356;
  // A null spine record and one without strings are both fine; the spine is optional here and at
  // most one string.
  if (spine && (spine->num_strings < 0 || spine->num_strings > 1)) return 670307;
  if (emphasis < 1 || emphasis > 3) return 670340;
  if (spline_points > 1) return 670359;
  if (end_points > 3) return 670337;
  if (creation < 0 || creation > 4) return 670365;
  return InMark("FEATUREBASE SKIN_cre_oz_curve_mesh1", [&]() -> int {
    Texts texts;
    // No floor is applied, so the text and all later calls use the caller's distance tolerance as
    // it is.
    ToleranceTexts(tol, false, texts);
    // Any creation value other than 0 replaces the emphasis by 10, though the emphasis must still
    // be in range to get this far.
    int params[4] = {creation != 0 ? 10 : emphasis, 0, 0, spline_points};
    OzSelections s;
    if (const int cls = Validate(3, *record, kSections, 2, end_points, primaries, tol, &s.sections))
      return CodeOfClass(cls, kPrimaryCodes);
    // Creation 2 brings a primary template, 3 a cross template and 4 both. The primary one is kept
    // in the orientation selection, the cross one in scale.
    if (creation == 2 || creation == 4) {
      const CMP_string_list_s one = OneString(primaries, np);
      if (Validate(3, *record, kSections, 2, 0, &one, tol, &s.orientation)) return 670366;
    }
    if (const int cls = Validate(3, *record, kGuides, 2, 0, crosses, tol, &s.guides))
      return CodeOfClass(cls, kCrossCodes);
    if (creation == 3 || creation == 4) {
      const CMP_string_list_s one = OneString(crosses, nc);
      if (Validate(3, *record, kSections, 2, 0, &one, tol, &s.scale)) return 670366;
    }
    if (Count(spine) == 1) {
      // The primaries decide whether a spine is allowed, so they have to be validated before this.
      // The perpendicularity test needs the validated spine and therefore comes last.
      int ok = 0;
      SKIN_ask_cvmesh_spine_condition(&s.sections, &ok);
      if (!ok) return 671020;
      if (const int cls = Validate(3, *record, kSpine, 2, 0, spine, tol, &s.spine))
        return CodeOfClass(cls, kSpineCodes);
      if (!SKIN_check_perp_spine_condition(&s.sections, &s.spine, tol, *record)) return 671019;
    }
    s.CreateEmpty();
    SKIN_toward_first_profile(tol[0], &s.guides, *record, &s.sections);
    SKIN_set_plane_tol_condition(*record, &s.sections, tol[0]);
    SKIN_set_plane_tol_condition(*record, &s.guides, tol[0]);
    int solid_possible = 0, closed = 0;
    SKIN_ask_solid_condition(true, false, &s.sections, &s.guides, &solid_possible, &closed);
    const bool solid = body_type == 1 && solid_possible;
    // A mesh has four constraint slots, against two for through-curves.
    std::vector<unsigned> all = SlotFaces(4, counts, faces);
    return CreateOrEdit(create, 2, record, texts, params, s, solid, sign, all, counts, types, 0, nullptr, body);
  });
}

void skin_oz_ref_to_eid(tag_t* tag) {
  // The tag is replaced in place. Zero, a tag that no longer resolves and an object that is
  // neither an edge nor a face reference stay as they are, so lists mixing references and entities
  // can be passed.
  OM_object_t* o = *tag ? TAG_ask_pointer_of_tag(*tag) : nullptr;
  if (!o) return;
  const int cls = OM_ask_object_class(o);
  if (OM_is_subclass(cls, Vorn::EDGE_REFERENCE::ThisClassId))
    *tag = EREF_ask_wb_eid_of_eref(static_cast<Vorn::EDGE_REFERENCE*>(o));
  else if (OM_is_subclass(cls, Vorn::FACE_REFERENCE::ThisClassId))
    *tag = FREF_ask_wb_eid_of_fref(static_cast<Vorn::FACE_REFERENCE*>(o));
}

void skin_oz_string_refs_to_eids(CMP_string_list_s* strings) {
  if (!strings) return;
  // Writes into the caller's curve arrays; only counted strings are visited, so a template must
  // still be counted when this runs.
  for (int i = 0; i < strings->num_strings; ++i)
    for (int k = 0; k < strings->strings[i].num_curves; ++k) skin_oz_ref_to_eid(&strings->strings[i].curves[k]);
}

void skin_oz_constraint_refs_to_eids(int slots, const int* counts, unsigned** faces) {
  for (int i = 0; i < slots && counts && faces; ++i)
    for (int k = 0; faces[i] && k < counts[i]; ++k) {
      // The faces are stored as unsigned, so each goes through a tag_t variable whose address can
      // be passed on, and is then written back.
      tag_t tag = static_cast<tag_t>(faces[i][k]);
      skin_oz_ref_to_eid(&tag);
      faces[i][k] = static_cast<unsigned>(tag);
    }
}

// Replaces a tag naming a feature by its body, in place. The wrappers call it before resolving
// references; a tag that is no feature passes through untouched.
void skin_oz_features_to_bodies(CMP_string_list_s* strings) {
  if (!strings) return;
  for (int i = 0; i < strings->num_strings; ++i)
    for (int k = 0; k < strings->strings[i].num_curves; ++k) {
      tag_t& tag = strings->strings[i].curves[k];
      int type = -1, subtype = -1;
      // A failed query is marked by -1, which the test below accepts: a tag without a known entity
      // type may still name a feature.
      if (RM_ask_entity_type_and_subtype(tag, &type, &subtype) != 0) type = -1;
      // A feature named by its entity is a displayed feature.
      OM_object_t* o = tag ? CM_ask_object_of_eid(tag) : nullptr;
      FEATURE_RECORD* feature = o && OM_is_subclass(OM_ask_object_class(o), Vorn::FEATURE_RECORDClassId)
                                    ? static_cast<FEATURE_RECORD*>(o)
                                    : nullptr;
      if (!feature || (type != -1 && type != RM_type_displayed_feature)) continue;
      const tag_t body = FREC_ask_body_eid_p(feature);
      int body_type = -1;
      // The tag changes only if the body exists and has type 134; otherwise the feature's own tag
      // remains.
      if (body && RM_ask_entity_type_and_subtype(body, &body_type, &subtype) == 0 && body_type == 134) tag = body;
    }
}

// Resolves tags, runs the sweep and turns its stage and detail into one code in error. Scaling
// comes before orientation here, but SKIN_cre_oz_sweep takes orientation first; both have the same
// type, so a mix-up would compile.
FEATURE_RECORD* SKIN_create_klink_sweep(int create, FEATURE_RECORD* record, CMP_string_list_s* guides,
                                        CMP_string_list_s* sections, CMP_string_list_s* spine,
                                        skin_method_list* scaling, skin_method_list* orientation, int alignment,
                                        int blend, double* tol, int body_type, int sign, int* error) {
  // An edit keeps the algorithm version its feature already has; only a new feature gets 90.
  const int version = create ? 90 : SKIN_ask_algorithm_version(record);
  *error = 0;
  for (CMP_string_list_s* strings : {guides, sections, spine}) {
    skin_oz_features_to_bodies(strings);
    skin_oz_string_refs_to_eids(strings);
  }
  for (skin_method_list* method : {orientation, scaling})
    if (method && method->string) {
      // The record wraps the method's own string, so the tags are replaced where the sweep will
      // read them.
      CMP_string_list_s one{1, method->string};
      skin_oz_features_to_bodies(&one);
      skin_oz_string_refs_to_eids(&one);
    }
  unsigned body = 0;
  int detail = 0;
  const int cls = SKIN_cre_oz_sweep(create, record, guides, sections, spine, orientation, scaling, &alignment, &blend,
                                    &body_type, sign, tol, version, &body, &detail);
  // Only classes 1 to 7 are looked up; others give 0, which the test after the switch catches and
  // reports as an internal error. Stage 1 with detail 2 becomes 670336.
  const auto validation = [&](const int row[5]) { return detail >= 1 && detail <= 7 ? CodeOfClass(detail, row) : 0; };
  switch (cls) {
    case 0: break;
    case 1: *error = validation(kGuideCodes); break;
    case 2: *error = validation(kSectionCodes); break;
    case 3: *error = validation(kSpineCodes); break;
    case 4: *error = 670047; break;
    case 5:
    // The setters already answer final codes, so no table is needed.
    case 6: *error = detail; break;
    default: ERROR_internal(kOzSource, __LINE__, "unknown error class of %i returned by creation\n", cls);
  }
  if (cls >= 1 && cls <= 3 && *error == 0)
    ERROR_internal(kOzSource, __LINE__, "CMP_validate_strings returns uncognized error code.");
  // The sweep gives back a body, so a new feature is found as the latest one on that body. Edits
  // and failures answer the record passed in.
  if (create && *error == 0 && body)
    if (Vorn::BREF* bref = BREF_ask_bref_of_eidbody(static_cast<tag_t>(body)))
      return BREF_ask_latest_frec_of_bref(bref, nullptr);
  return record;
}

int SKIN_create_klink_thru_curves(int create, FEATURE_RECORD** record, CMP_string_list_s* sections,
                                  CMP_string_list_s* spine, int patch, int alignment, double* alignment_data,
                                  int n_points, unsigned** point_curves, int** point_ends, int degree, int status,
                                  int creation, int body_type, int sign, double tol[3], int* counts, unsigned** faces,
                                  int* types, int direction, unsigned* body) {
  // The template is still counted here, so its tags are resolved along with those of the sections.
  for (CMP_string_list_s* strings : {sections, spine}) {
    skin_oz_features_to_bodies(strings);
    skin_oz_string_refs_to_eids(strings);
  }
  skin_oz_constraint_refs_to_eids(SKIN_ask_constraint_size(3), counts, faces);
  // With a template the last string is it, for the call.
  const bool templ = creation == 2 && sections && sections->num_strings > 0;
  // Four strings with creation 2 are passed on as three sections, with the template at index 3,
  // where OneString looks for it.
  if (templ) --sections->num_strings;
  const int code = SKIN_cre_oz_thru_curves1(create, record, sections, spine, patch, alignment, alignment_data,
                                            n_points, point_curves, point_ends, degree, status, creation, body_type,
                                            sign, tol, counts, faces, types, direction, body);
  // The count is restored whatever the code, so the caller gets its record back with the full
  // number of strings.
  if (templ) ++sections->num_strings;
  return code;
}

int SKIN_create_klink_curve_mesh(int create, FEATURE_RECORD** record, CMP_string_list_s* primaries,
                                 CMP_string_list_s* crosses, CMP_string_list_s* spine, int end_points, int emphasis,
                                 int spline_points, int creation, int body_type, int sign, double tol[3], int* counts,
                                 unsigned** faces, int* types, unsigned* body) {
  for (CMP_string_list_s* strings : {primaries, crosses, spine}) {
    skin_oz_features_to_bodies(strings);
    skin_oz_string_refs_to_eids(strings);
  }
  // The slot count is asked for kind 2, the number CreateOrEdit is given for a mesh.
  skin_oz_constraint_refs_to_eids(SKIN_ask_constraint_size(2), counts, faces);
  // With creation 4 both arrays end in a template and both counts drop by one. These must be
  // lowered only after the tags above are resolved, or the templates would keep unresolved tags.
  const bool primary_template = (creation == 2 || creation == 4) && primaries && primaries->num_strings > 0;
  const bool cross_template = (creation == 3 || creation == 4) && crosses && crosses->num_strings > 0;
  if (primary_template) --primaries->num_strings;
  if (cross_template) --crosses->num_strings;
  const int code = SKIN_cre_oz_curve_mesh1(create, record, primaries, crosses, spine, end_points, emphasis,
                                           spline_points, creation, body_type, sign, tol, counts, faces, types, body);
  // The same conditions as above guard the restoring, so a count is raised only if it was lowered.
  if (primary_template) ++primaries->num_strings;
  if (cross_template) ++crosses->num_strings;
  return code;
}

}  // extern "C"
