// Glyph outlines of the text engine: the font found by family name through
// fontconfig, each character's contours read with FreeType in font units and
// scaled to the requested height.

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <strings.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "foundry/errors.h"
#include "foundry/memory.h"
#include "shapes/ttg.h"
#include "ttg_internal.h"

namespace {

// Lays out a text as outline segments, one character record per code point. TTG_create_segments
// finds the font file with TtgFindFont, opens it through the session's TtgFaces and walks the text
// with a pen kept in font units. For each glyph FreeType calls the Ttg...To functions, which
// collect segments in a TtgContours, and TtgFillCharacter shifts and scales these into the
// client's records. Font answers and the open face outlive the call; the characters belong to the
// client until TTG_free_segments.
constexpr const char* kTtgGlyphSource = "ttg_glyphs";

// Sets the caller's status before raising, because control does not return to the caller's next
// line.
[[noreturn]] void TtgFail(int* status, const char* format, const char* what) {
  if (status) *status = TTG_ERR_glyph;
  ERROR_raise(kTtgGlyphSource, __LINE__, TTG_ERR_glyph, format, what);
}

// A font file and face index as fontconfig answers them for a family and
// style. Answers are kept by request: the installed fonts do not change
// while a session runs.
struct TtgFontFile {
  std::string path;
  int index = 0;
};

// A font can carry several family names, for instance one per language, so all are compared,
// ignoring case.
bool TtgSameFamily(FcPattern* match, const std::string& family) {
  FcChar8* name = nullptr;
  for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i)
    if (strcasecmp(reinterpret_cast<const char*>(name), family.c_str()) == 0) return true;
  return false;
}

// The family name only ever reaches fontconfig as a family to match; a
// name that no installed family carries is refused, not replaced by a
// fallback font.
bool TtgFindFont(const std::string& family, int style, TtgFontFile* out) {
  static std::map<std::tuple<std::string, int>, TtgFontFile> found;
  const auto key = std::make_tuple(family, style);
  if (auto it = found.find(key); it != found.end()) {
    *out = it->second;
    return true;
  }
  if (!FcInit()) return false;
  FcPattern* pattern = FcPatternCreate();
  // An empty name asks for the generic sans-serif, and the name check below is then skipped, since
  // the match carries the name of a real family.
  FcPatternAddString(pattern, FC_FAMILY,
                     reinterpret_cast<const FcChar8*>(family.empty() ? "sans-serif" : family.c_str()));
  // Bit 2 of style asks for bold and bit 1 for italic, so 3 asks for both. They only steer the
  // match; a family lacking the style is still accepted.
  FcPatternAddInteger(pattern, FC_WEIGHT, (style & 2) ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, (style & 1) ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  bool ok = false;
  // Fontconfig answers with the nearest font it has even when the family is unknown, so a match
  // alone proves nothing about the name.
  if (match && result == FcResultMatch && (family.empty() || TtgSameFamily(match, family))) {
    FcChar8* file = nullptr;
    int index = 0;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
      FcPatternGetInteger(match, FC_INDEX, 0, &index);
      // The file name belongs to the match pattern and has to be copied before the pattern is
      // destroyed.
      out->path = reinterpret_cast<const char*>(file);
      out->index = index;
      ok = true;
    }
  }
  if (match) FcPatternDestroy(match);
  // Only successes are kept; a family that was not found is searched for again on the next
  // request.
  if (ok) found[key] = *out;
  return ok;
}

// The FreeType library and the face last opened, kept for the session.
struct TtgFaces {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  std::string path;
  int index = -1;
  // Faces belong to the library, so the face is closed first.
  ~TtgFaces() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
  // The face stays owned here, and opening a different font closes it, so callers use it at once
  // and do not free it. Null means the library or the font could not be opened.
  FT_Face Open(const TtgFontFile& file) {
    if (!library && FT_Init_FreeType(&library) != 0) return nullptr;
    if (face && path == file.path && index == file.index) return face;
    if (face) FT_Done_Face(face);
    face = nullptr;
    // After a failure path and index still name the earlier font, but the null face keeps the test
    // above from matching them.
    if (FT_New_Face(library, file.path.c_str(), file.index, &face) != 0) return face = nullptr;
    path = file.path;
    index = file.index;
    return face;
  }
};

TtgFaces& TtgSessionFaces() {
  static TtgFaces faces;
  return faces;
}

// Segments of one glyph in font units, loop after loop.
struct TtgContours {
  std::vector<TTG_segment_t> segments;
  double current[2] = {0, 0};
  bool loop_start = true;

  void Point(TTG_segment_t& s, int i, double x, double y, int type) {
    s.points[i][0] = x, s.points[i][1] = y, s.points[i][2] = 0.0;
    s.point_types[i] = type;
  }
  // Starts a segment at the current point. The reference points into the vector and holds only
  // until the next segment is added.
  TTG_segment_t& Begin(TTG_segment_type_t type) {
    segments.push_back(TTG_segment_t{});
    TTG_segment_t& s = segments.back();
    s.type = type;
    // Only the first segment after a move gets the loop start mark, from which TtgMakeCurves later
    // counts the loops.
    Point(s, 0, current[0], current[1], loop_start ? TTG_POINT_LOOP_START : TTG_POINT_SHARED_START);
    loop_start = false;
    return s;
  }
};

// Adds no segment; a contour with nothing drawn after its move leaves no trace.
int TtgMoveTo(const FT_Vector* to, void* user) {
  auto* c = static_cast<TtgContours*>(user);
  c->current[0] = static_cast<double>(to->x), c->current[1] = static_cast<double>(to->y);
  c->loop_start = true;
  return 0;
}

int TtgLineTo(const FT_Vector* to, void* user) {
  auto* c = static_cast<TtgContours*>(user);
  const double x = static_cast<double>(to->x), y = static_cast<double>(to->y);
  // The closing segment of a contour that already ends at its start is empty.
  if (x == c->current[0] && y == c->current[1]) return 0;
  TTG_segment_t& s = c->Begin(TTG_SEGMENT_LINE);
  c->Point(s, 3, x, y, TTG_POINT_LINE_END);
  c->current[0] = x, c->current[1] = y;
  return 0;
}

int TtgCubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
  auto* c = static_cast<TtgContours*>(user);
  TTG_segment_t& s = c->Begin(TTG_SEGMENT_CUBIC);
  c->Point(s, 1, static_cast<double>(c1->x), static_cast<double>(c1->y), TTG_POINT_CUBIC);
  c->Point(s, 2, static_cast<double>(c2->x), static_cast<double>(c2->y), TTG_POINT_CUBIC);
  c->Point(s, 3, static_cast<double>(to->x), static_cast<double>(to->y), TTG_POINT_CUBIC);
  c->current[0] = static_cast<double>(to->x), c->current[1] = static_cast<double>(to->y);
  return 0;
}

// A quadratic (p0, q, p1) is the cubic (p0, p0 + 2/3 (q - p0), p1 + 2/3 (q - p1), p1)
// exactly.
int TtgConicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
  auto* c = static_cast<TtgContours*>(user);
  const double q[2] = {static_cast<double>(control->x), static_cast<double>(control->y)};
  const double p1[2] = {static_cast<double>(to->x), static_cast<double>(to->y)};
  TTG_segment_t& s = c->Begin(TTG_SEGMENT_CUBIC);
  const double* p0 = s.points[0];
  // With p0 (0, 0), q (3, 6) and p1 (6, 0) the inner points become (2, 4) and (4, 4).
  c->Point(s, 1, p0[0] + 2.0 / 3.0 * (q[0] - p0[0]), p0[1] + 2.0 / 3.0 * (q[1] - p0[1]), TTG_POINT_CUBIC);
  c->Point(s, 2, p1[0] + 2.0 / 3.0 * (q[0] - p1[0]), p1[1] + 2.0 / 3.0 * (q[1] - p1[1]), TTG_POINT_CUBIC);
  c->Point(s, 3, p1[0], p1[1], TTG_POINT_CUBIC);
  c->current[0] = p1[0], c->current[1] = p1[1];
  return 0;
}

// The order is FreeType's: move, line, conic, cubic. The zero shift and delta leave the font units
// as they are.
const FT_Outline_Funcs kTtgDecompose = {TtgMoveTo, TtgLineTo, TtgConicTo, TtgCubicTo, 0, 0};

// The segments of a glyph moved by pen along x and scaled, as a character:
// its pointer array and records in one block (ttg::FreeCharacter knows it).
void TtgFillCharacter(const TtgContours& contours, double pen, double scale, double position, TTG_character_t* out) {
  *out = TTG_character_t{};
  // Set even for a glyph without outline, such as a space. TTG_update_the_text_on_placements
  // subtracts it to measure the points from the character's own start.
  out->natural_position = position;
  const size_t n = contours.segments.size();
  if (n == 0) return;
  // Pointers first, records right after them: FreeCharacter recognises the single block by the
  // first pointer being the address just past the pointer array.
  void* block = SM_alloc(n * (sizeof(TTG_segment_t*) + sizeof(TTG_segment_t)));
  out->segments = static_cast<TTG_segment_t**>(block);
  auto* records = reinterpret_cast<TTG_segment_t*>(out->segments + n);
  for (size_t i = 0; i < n; ++i) {
    TTG_segment_t* s = &records[i];
    *s = contours.segments[i];
    for (int k = 0; k < 4; ++k) {
      if (s->point_types[k] == TTG_POINT_EMPTY) continue;
      // Pen and point are both in font units and are scaled together: with scale 0.01 and pen 600
      // the point (50, 700) becomes (6.5, 7).
      s->points[k][0] = (s->points[k][0] + pen) * scale;
      s->points[k][1] *= scale;
    }
    out->segments[i] = s;
  }
  out->num_segments = static_cast<int>(n);
}

}  // namespace

extern "C" {

int TTG_get_latest_algorithm_version(void) { return ttg::kLatestAlgorithmVersion; }

void TTG_create_segments(const TEXT_s* text, const TTG_font_data_t* font, logical, TTG_client_data_t* client,
                         int* status) {
  if (status) *status = 0;
  if (!client) TtgFail(status, "%s", "no client record");
  // The client's earlier characters go before the font is checked, so they are lost even when this
  // call fails.
  TTG_free_segments(client);
  // The negated comparison refuses NaN as well as zero and negative heights.
  if (!font || !(font->height > 0.0) || !std::isfinite(font->height))
    TtgFail(status, "%s", "the text height must be above 0");
  const std::string family = font->face_name ? font->face_name : "";
  TtgFontFile file;
  if (!TtgFindFont(family, font->style, &file)) TtgFail(status, "no installed font family \"%s\"", family.c_str());
  FT_Face face = TtgSessionFaces().Open(file);
  if (!face || face->units_per_EM == 0 || !(face->face_flags & FT_FACE_FLAG_SCALABLE))
    TtgFail(status, "the font of family \"%s\" cannot be read", family.c_str());
  // The height is that of the font's em square, not of the drawn letters: 1000 units per em at
  // height 10 give 0.01.
  const double scale = font->height / static_cast<double>(face->units_per_EM);
  const bool kern = font->kern && FT_HAS_KERNING(face);

  int count = 0;
  unsigned* codes = TEXT_to_code_points(text, &count);
  std::vector<TTG_character_t> chars(static_cast<size_t>(count));
  double pen = 0.0;
  FT_UInt previous = 0;
  TtgContours contours;
  try {
    for (int i = 0; i < count; ++i) {
      const FT_UInt glyph = FT_Get_Char_Index(face, codes[i]);
      // Glyph 0 stands for a character the font lacks, so it takes no part in kerning. The
      // unscaled distance is in font units like the pen, and a negative one draws the pair
      // together.
      if (kern && previous && glyph) {
        FT_Vector delta{};
        if (FT_Get_Kerning(face, previous, glyph, FT_KERNING_UNSCALED, &delta) == 0)
          pen += static_cast<double>(delta.x);
      }
      // Unscaled loading keeps outline and advance in font units, so nothing is rounded to a pixel
      // size. A glyph that is not an outline cannot be turned into curves and ends the call.
      if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 ||
          face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        TtgFail(status, "character %s has no outline in the font", std::to_string(i).c_str());
      // The segment buffer is reused for each glyph; leftovers would be copied into the next
      // character.
      contours.segments.clear();
      contours.loop_start = true;
      if (FT_Outline_Decompose(&face->glyph->outline, &kTtgDecompose, &contours) != 0)
        TtgFail(status, "the outline of character %s cannot be read", std::to_string(i).c_str());
      TtgFillCharacter(contours, pen, scale, pen * scale, &chars[static_cast<size_t>(i)]);
      // Advances after the character is filled, so a glyph sits at the pen as it was before its
      // own advance.
      pen += static_cast<double>(face->glyph->metrics.horiAdvance);
      previous = glyph;
    }
  } catch (...) {
    // Frees what was laid out so far, then lets the failure go on.
    for (TTG_character_t& c : chars) ttg::FreeCharacter(&c);
    SM_free(codes);
    throw;
  }
  SM_free(codes);
  if (count > 0) {
    // The records are copied as they are, which hands their segment blocks to the client; the
    // vector frees only its own storage.
    client->chars = static_cast<TTG_character_t*>(SM_alloc(chars.size() * sizeof(TTG_character_t)));
    std::memcpy(client->chars, chars.data(), chars.size() * sizeof(TTG_character_t));
  }
  client->num_chars = count;
  client->font_height = font->height;
  // Includes the last character's advance: three advances of 600 at scale 0.01 give 18. An empty
  // text gives 0, which the layout functions refuse.
  client->font_string_length = pen * scale;
}

// Fills the record with fresh copies for TTG_free_MS_script_names to free. Names already in the
// record are not freed first.
void TTG_get_MS_script_names(TTG_script_names_t* names) {
  static const char* const kNames[] = {"Western",  "Default",    "Symbol",   "Central European",
                                       "Cyrillic", "Greek",      "Turkish",  "Hebrew",
                                       "Arabic",   "Baltic",     "Vietnamese", "Thai",
                                       "Japanese", "Korean",     "Chinese Simplified", "Chinese Traditional"};
  if (!names) return;
  const int n = static_cast<int>(sizeof kNames / sizeof kNames[0]);
  names->count = n;
  names->names = static_cast<char**>(SM_alloc(n * sizeof(char*)));
  for (int i = 0; i < n; ++i) names->names[i] = SM_string_copy(kNames[i]);
}

void TTG_free_MS_script_names(TTG_script_names_t* names) {
  if (!names) return;
  // Relies on count still matching the array. The reset below leaves an empty list, so a repeated
  // call has no names to go through.
  for (int i = 0; i < names->count; ++i) SM_free(names->names[i]);
  SM_free(names->names);
  names->count = 0;
  names->names = nullptr;
}

}  // extern "C"
