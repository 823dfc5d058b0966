#pragma once
// The text glyph engine: a string set in a font becomes outline segments in
// natural coordinates, and then curves of the work part placed in a frame.
//
// Fonts are found by family name through fontconfig only (never opened from
// a path a caller names); the outlines come from FreeType, each contour a
// loop of straight and cubic segments (quadratic segments are raised to
// cubics exactly). Natural coordinates are those of the font scaled so that
// its em square is the requested height: x runs along the baseline from the
// start of the string, y up; the font height reported is that height and
// the natural string length the sum of the advances (with kerning when
// asked).
//
// Laying out in a frame (TTG_update_the_text_in_frame) maps a natural point
// (x, y) of a string of natural length s and font height h, for a text
// length L, height H and shear angle a, to the frame point
//   u = x L / s + tan(a) y H / h - (ax + tan(a) ay),   v = y H / h - ay,
// where (ax, ay) is the anchor of the text box [0, L] x [0, H] (below); the
// model point is origin + u X + v Y with the frame's axes X, Y. Anchor
// location types: 0 baseline start, 1 baseline centre, 4 baseline end (the
// three that mean something along a curve too), 2 top start, 3 top centre,
// 5 top end, 6 middle start, 7 middle centre, 8 middle end; any other value
// is the baseline start.
//
// Every array and record handed out is SM_ memory. Failures raise
// TTG_ERR_glyph (672061) with a message, after writing the code to the
// status out-argument when there is one.

#include "foundry/text.h"
#include "foundry/types.h"

extern "C" {

enum TTG_error_e {
  TTG_ERR_glyph = 672061,  // no such font, no outline, or a bad request to the engine
};

typedef enum TTG_segment_type_e { TTG_SEGMENT_LINE = 0, TTG_SEGMENT_CUBIC = 1 } TTG_segment_type_t;
typedef int TTG_placement_type_t;  // 0 frame, 1 along a curve, 2 on faces
typedef int TTG_frame_dir_type_t;  // 0 horizontal (X), 1 vertical (Y), 2 normal (Z)
typedef int TTG_object_type_t;     // anchor location type (above)
typedef int TTG_char_set_t;        // script: an index of TTG_get_MS_script_names

// Point types of a segment's four points: 1 the first point of a loop, 8 a
// start shared with the previous segment's end, 2 the end of a straight
// segment, 4 each of a cubic's two inner control points and its end, 0 an
// empty slot.
enum { TTG_POINT_EMPTY = 0, TTG_POINT_LOOP_START = 1, TTG_POINT_LINE_END = 2, TTG_POINT_CUBIC = 4,
       TTG_POINT_SHARED_START = 8 };

typedef struct TTG_segment_s {
  TTG_segment_type_t type;
  double points[4][3];  // untransformed (natural) points
  int point_types[4];
} TTG_segment_t;

// One character: its segments (an array of pointers to the records; the
// engine's own characters hold the records in the array's block, after the
// pointers, characters made elsewhere one block per record),
// its position along the natural string, and three words of the engine:
// the character's output curves, their count and the loop of each curve
// (zero in a character that was only read back).
typedef struct TTG_character_s {
  int num_segments;
  TTG_segment_t** segments;
  double natural_position;
  int num_curves;
  tag_t* curves;
  int* curve_loops;
} TTG_character_t;

typedef struct TTG_font_data_s {
  int style;  // 0 regular, 1 italic, 2 bold, 3 bold italic
  double height;
  char* face_name;  // family name in the locale's encoding; null or "": the default sans-serif family
  int script;
  unsigned char kern;
  int algorithm_version;
} TTG_font_data_t;

typedef struct TTG_engine_data_s TTG_engine_data_t;

typedef struct TTG_client_data_s {
  int num_chars;
  TTG_character_t* chars;
  double font_height;
  double font_string_length;
  TTG_engine_data_t* engine;  // curves the engine replaced, waiting for deletion
} TTG_client_data_t;

struct OZ_CURVE_struct_s;

typedef struct TTG_update_data_s {
  int num_faces;
  tag_t* faces;
  struct OZ_CURVE_struct_s* base_curve;  // placements along curves only
  double curve_plane_normal[3];
  TTG_object_type_t anchor_location_type;
  double anchor_parameter;
  double frame_origin[3];
  double frame_axes[9];  // rows X, Y, Z
  double text_length;
  double text_height;
  double shear;  // degrees
  double char_offset;
  double char_direction[3];
  unsigned char flag;
  double tolerances[2];
  int algorithm_version;
} TTG_update_data_t;

// The version new features are stamped with.
int TTG_get_latest_algorithm_version(void);

// An empty client record (nothing is freed).
void TTG_reset_client(TTG_client_data_t* client);
// Frees the client's characters, their segments and curve lists and the
// engine's data, then resets it. The curves themselves stay.
void TTG_free_segments(TTG_client_data_t* client);

// Lays the text out in the font: one character per code point (a blank has
// no segments), the font height and the natural string length. The client
// is freed first. The flag is accepted as callers pass it (false). Raises
// TTG_ERR_glyph (and sets *status) when the family is not installed, the
// height is not above 0 or a glyph cannot be read; *status is 0 on success.
void TTG_create_segments(const TEXT_s* text, const TTG_font_data_t* font, logical flag, TTG_client_data_t* client,
                         int* status);

// An update record with zero values, identity frame axes and the latest
// algorithm version.
void TTG_init_update_data(TTG_update_data_t* update);

// Makes each character's output curves in the work part (a line per
// straight segment, a cubic spline per cubic one), placed in the frame as
// above; the characters' earlier curve lists are dropped (not the curves).
// Raises TTG_ERR_glyph for a text length or height not above 0, a natural
// length or height of 0, or frame axes that are not orthonormal.
void TTG_update_the_text_in_frame(const TTG_update_data_t* update, TTG_client_data_t* client);

// Joins the curves of each loop whose ends meet within the first tolerance
// into one cubic spline (C0 at the joints, every piece exact); the curves
// it replaced wait in the client for TTG_delete_output_curves.
void TTG_join_curves(TTG_client_data_t* client, const double tolerances[2]);
// Logs the curves the engine replaced for deletion at the end of the update.
void TTG_delete_output_curves(TTG_client_data_t* client);

// The character's output curves grouped into loops, in loop order: the loop
// count, and new arrays of the loop sizes and of the curves (SM_free).
void TTG_find_loops(const TTG_character_t* character, int* num_loops, int** loop_sizes, tag_t** curves);

// The four points and the four point types of a segment.
void TTG_ask_untransformed_points(const TTG_segment_t* segment, double points[4][3]);
void TTG_set_untransformed_points(TTG_segment_t* segment, const double points[4][3]);
void TTG_ask_untransformed_point_types(const TTG_segment_t* segment, int types[4]);
void TTG_set_untransformed_point_types(TTG_segment_t* segment, const int types[4]);

// Four new lines of the work part around the text box [0, L] x [0, H] of a
// frame (bottom, end, top, start), sheared and anchored as the characters.
// Raises TTG_ERR_glyph as TTG_update_the_text_in_frame.
void TTG_create_bounding_box(const TTG_update_data_t* update, tag_t box[4]);

// Placements along a base curve (the update record's base curve, a record
// the caller owns): each character is laid out rigidly in a frame at the
// point of the curve where its start along the text's baseline falls, its
// X the curve's unit tangent there and its Y the up direction: the
// character direction made perpendicular to X when one is given, else the
// curve plane normal crossed with X. The anchor parameter is a per cent of
// the curve's arc length (0 the start, 100 the end); the text's anchor on
// its baseline (location type 0 the start, 1 the middle, 4 the end) sits
// there, and the character offset moves each character along its Y.
// Beyond the curve's ends the characters follow the end tangents.
typedef struct TTG_PL_char_frame_s {
  double origin[3];
  double x_axis[3];
  double y_axis[3];
} TTG_PL_char_frame_t;
typedef struct TTG_PL_char_placement_s {
  int count;
  TTG_PL_char_frame_t* frames;
  logical reversed;  // the text runs from the curve's end towards its start
} TTG_PL_char_placement_t;

void TTG_PL_init_placements(TTG_PL_char_placement_t* placements);
void TTG_PL_free_placements(TTG_PL_char_placement_t* placements);
// The curve parameter at the per cent of arc length (clamped to 0 .. 100).
// The flag is accepted as callers pass it (false). Raises TTG_ERR_glyph for
// a null curve or one of no length.
double TTG_get_adjusted_parameter(const struct OZ_CURVE_struct_s* curve, double percent, logical flag);
// The update record's curve plane normal: the unit normal of the plane the
// base curve lies in (within the first tolerance); for a straight curve
// the Z axis, or the Y axis when the line runs along Z. Raises
// TTG_ERR_glyph for a curve that lies in no plane.
void TTG_PL_find_curve_plane_normal(TTG_update_data_t* update);
// One frame per character of the client. Raises TTG_ERR_glyph for a curve
// of no length, a text length or height not above 0 or a character
// direction along the curve.
void TTG_PL_create_placements(const TTG_client_data_t* client, const TTG_update_data_t* update,
                              TTG_PL_char_placement_t* placements);
// The same placements with the text running the other way along the curve.
void TTG_PL_reverse_base_profile(const TTG_client_data_t* client, const TTG_update_data_t* update,
                                 TTG_PL_char_placement_t* placements);
// Flips each character over to the other side of the curve: Y is reversed.
void TTG_PL_reverse_char_direction(TTG_PL_char_placement_t* placements);
// Makes each character's output curves at its frame, as
// TTG_update_the_text_in_frame does in one frame.
void TTG_update_the_text_on_placements(const TTG_update_data_t* update, const TTG_PL_char_placement_t* placements,
                                       TTG_client_data_t* client);

// Display names of the scripts, by TTG_char_set_t value.
typedef struct TTG_script_names_s {
  int count;
  char** names;
} TTG_script_names_t;
void TTG_get_MS_script_names(TTG_script_names_t* names);
void TTG_free_MS_script_names(TTG_script_names_t* names);

}  // extern "C"
