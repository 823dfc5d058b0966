// The reference layout read with FreeType directly.

#include "glyph_reference.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_BBOX_H

#include <string>

namespace textref {

namespace {

// Builds a text layout straight from font outlines, as reference values. Fontconfig turns the
// family and weight into a file and face index, then FreeType loads each glyph in font units. The
// callbacks count outline segments through a shared Counter, and layout scales boxes, pens and
// total length to the requested height.
std::string FontFile(const char* family, bool bold, int* index) {
  std::string path;
  FcInit();
  FcPattern* p = FcPatternCreate();
  FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  FcPatternAddInteger(p, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  // Both substitutions must come before the match, which relies on a completed pattern.
  FcConfigSubstitute(nullptr, p, FcMatchPattern);
  FcDefaultSubstitute(p);
  FcResult r = FcResultNoMatch;
  FcPattern* m = FcFontMatch(nullptr, p, &r);
  FcChar8* file = nullptr;
  if (m && FcPatternGetString(m, FC_FILE, 0, &file) == FcResultMatch) {
    // The string belongs to the matched pattern, so it is copied before that is destroyed.
    path = reinterpret_cast<const char*>(file);
    FcPatternGetInteger(m, FC_INDEX, 0, index);
  }
  if (m) FcPatternDestroy(m);
  FcPatternDestroy(p);
  return path;
}

struct Counter {
  FT_Vector current{};
  int segments = 0;
};

int Move(const FT_Vector* to, void* u) {
  static_cast<Counter*>(u)->current = *to;
  return 0;
}
int Line(const FT_Vector* to, void* u) {
  auto* c = static_cast<Counter*>(u);
  // FreeType may close a contour with a line to its start. If the last point is already there,
  // that line has no length and is not counted.
  if (to->x != c->current.x || to->y != c->current.y) ++c->segments;
  c->current = *to;
  return 0;
}
int Conic(const FT_Vector*, const FT_Vector* to, void* u) {
  auto* c = static_cast<Counter*>(u);
  ++c->segments;
  c->current = *to;
  return 0;
}
int Cubic(const FT_Vector*, const FT_Vector*, const FT_Vector* to, void* u) {
  auto* c = static_cast<Counter*>(u);
  ++c->segments;
  c->current = *to;
  return 0;
}

}  // namespace

Layout layout(const std::string& text, const char* family, double height, bool bold) {
  Layout out;
  int index = 0;
  const std::string path = FontFile(family, bold, &index);
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
  if (path.empty() || FT_Init_FreeType(&lib) != 0) return out;
  if (FT_New_Face(lib, path.c_str(), index, &face) != 0) {
    FT_Done_FreeType(lib);
    return out;
  }
  // The height spans one em: at height 10 and 1000 units per em, an advance of 500 becomes 5.
  const double s = height / face->units_per_EM;
  const FT_Outline_Funcs funcs = {Move, Line, Conic, Cubic, 0, 0};
  double pen = 0.0;
  for (unsigned char ch : text) {
    FT_Load_Glyph(face, FT_Get_Char_Index(face, ch), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP);
    Glyph g;
    g.pen = pen * s;
    g.contours = face->glyph->outline.n_contours;
    Counter c;
    FT_Outline_Decompose(&face->glyph->outline, &funcs, &c);
    g.segments = c.segments;
    // A glyph without contours, such as a space, gets no box but still moves the pen.
    if (g.contours > 0) {
      FT_BBox box;
      FT_Outline_Get_BBox(&face->glyph->outline, &box);
      g.xmin = (box.xMin + pen) * s, g.xmax = (box.xMax + pen) * s;
      g.ymin = box.yMin * s, g.ymax = box.yMax * s;
    }
    out.glyphs.push_back(g);
    pen += face->glyph->metrics.horiAdvance;
  }
  out.length = pen * s;
  out.found = true;
  // The face goes first, because closing the library also destroys its faces.
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
  return out;
}

}  // namespace textref
