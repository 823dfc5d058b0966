#pragma once
// Text features: a string set in a font as outline curves (one group of
// loops of lines and cubic splines per character), placed in a planar frame
// given by an anchor and two frame directions, along the curve of a
// section, or on faces along the curve where a plane cuts them (projected
// onto the faces when asked). Each character's curves keep
// their tags across updates while its index, loop and place in the loop stay.
//
// Codes raised or returned:
//   672074 text length below 1e-10
//   672075 text height below 1e-10
//   672076 shear a non-zero multiple of 90 degrees
//   672077 anchor location type -1, or not 0, 1 or 4 for a curve or face placement
//   672078 frame directions parallel within 1e-10 or of the same role
//   672081 the referenced string is blank and equals the stored text; no curves made
//   672083 the base profile section cannot give its output
//   672061 the glyph engine failed (no such font family, no outline; on faces:
//          a section plane that misses the faces, a kernel failure)

#include "brenfold_export.h"
#include "foundry/text.h"
#include "foundry/types.h"
#include "shapes/ttg.h"

namespace Vorn {
class EXP_expression;
class EXP_string;
class FEATURE_RECORD;
}  // namespace Vorn

extern "C" {

enum TTG_feature_error_e {
  TTG_ERR_text_length = 672074,
  TTG_ERR_text_height = 672075,
  TTG_ERR_shear = 672076,
  TTG_ERR_anchor_location = 672077,
  TTG_ERR_frame = 672078,
  TTG_ERR_blank_text = 672081,
  TTG_ERR_base_profile = 672083,
};

// The working record of one feature's inputs. It owns its text, face name
// and four expression texts (TTG_free_parms frees them); the expressions
// and the string expression are the part's.
typedef struct TTG_parms_data_s {
  TEXT_s* text;
  Vorn::EXP_string* referenced_text;
  unsigned char has_referenced_text;
  TEXT_s* face_name;
  int script;
  unsigned char bold, italic, kern;
  int placement_type;
  int anchor_location_type;
  tag_t anchor;
  tag_t frame_direction_1, frame_direction_2;
  int frame_direction_1_type, frame_direction_2_type;
  char* text_length_text;
  Vorn::EXP_expression* text_length;
  char* text_height_text;
  Vorn::EXP_expression* text_height;
  char* text_shear_text;
  double w_scale;
  Vorn::EXP_expression* text_shear;
  tag_t base_profile, face_collection, char_direction;
  char* char_offset_text;
  Vorn::EXP_expression* char_offset;
  double anchor_parameter;
  tag_t point_on_face, progression_direction, plane_normal;
  unsigned char reverse_base_profile, reverse_char_direction, project_characters, box_characters, join_curves;
  double tolerances[2];
  unsigned char regenerate_font_data;
  int algorithm_version;
} TTG_parms_data_s;

// Registers the family's feature methods.
BRENFOLD_API int TTG_init_method(void);

// A fresh record: frame roles 2 (normal) and 0 (horizontal), joined curves,
// the modelling tolerances, outlines to be built, the latest algorithm
// version; everything else zero.
BRENFOLD_API void TTG_init_parms(TTG_parms_data_s* data);
// The record of a text feature's parameters; a fresh record for any other.
BRENFOLD_API void TTG_ask_parms(Vorn::FEATURE_RECORD* record, TTG_parms_data_s* data);
BRENFOLD_API void TTG_free_parms(TTG_parms_data_s* data);

// Creates a text feature under the undo mark "TTG_create_feature" and runs
// the update. Raises the codes above (and those of the feature core); on
// failure the part is rolled back and *feature is 0.
BRENFOLD_API void TTG_create_feature(TTG_parms_data_s* data, tag_t* feature);
// Edits a text feature to the record and queues it for update. Raises the
// value codes 672074 to 672077 before anything is written.
BRENFOLD_API void TTG_update_feature(Vorn::FEATURE_RECORD* record, TTG_parms_data_s* data);

BRENFOLD_API double TTG_ask_natural_text_length(Vorn::FEATURE_RECORD* record);
BRENFOLD_API bool TTG_is_text_feature(Vorn::FEATURE_RECORD* record);
// Output curves (the box last) / characters of the feature in new arrays
// the caller frees (characters with TTG_free_segments of a client holding
// them, or each character's segments with SM_free); answers the count.
BRENFOLD_API int TTG_ask_frec_output_curves(Vorn::FEATURE_RECORD* record, tag_t** curves);
BRENFOLD_API int TTG_ask_frec_characters(Vorn::FEATURE_RECORD* record, TTG_character_t** characters);
// The stored font metrics and characters, in a client record.
BRENFOLD_API void TTG_load_ttg_client_data(Vorn::FEATURE_RECORD* record, TTG_client_data_t* client);
// Writes the blank status to every output curve, the box included; with
// regenerate, the views of all of them are regenerated at once.
BRENFOLD_API void TTG_blank_feature(Vorn::FEATURE_RECORD* record, int blank, bool regenerate);
// The text feature that made the curve, or null.
BRENFOLD_API Vorn::FEATURE_RECORD* TTG_ask_feature_of_eid(tag_t curve);
// Lets the curves go: a group of them (unique membership) stays, the
// tracking is cleared; with no curves nothing changes.
BRENFOLD_API void TTG_remove_feature_parms(Vorn::FEATURE_RECORD* record);

}  // extern "C"
