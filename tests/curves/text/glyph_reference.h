#pragma once
// The reference layout of a text, read with FreeType directly: the font of
// a family found through fontconfig, each glyph's pen position, exact
// outline box, contour and segment counts, scaled to a height (the em
// square); no kerning.

#include <string>
#include <vector>

namespace textref {

struct Glyph {
  double pen = 0.0;                              // start along the baseline
  double xmin = 0, ymin = 0, xmax = 0, ymax = 0;  // exact outline box, the pen included
  int contours = 0;
  int segments = 0;  // straight and curved pieces, a contour's empty closing one left out
};

struct Layout {
  std::vector<Glyph> glyphs;
  double length = 0.0;  // the sum of the advances
  bool found = false;
};

// ASCII text only.
Layout layout(const std::string& text, const char* family, double height, bool bold = false);

}  // namespace textref
