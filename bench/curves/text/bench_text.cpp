// The glyph outlines of a text of n characters by the text engine against
// a plain FreeType loop that decomposes the same glyphs of the same face
// into segments (quadratics raised to cubics), n = 10, 100, 1000.

#include <benchmark/benchmark.h>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <string>
#include <vector>

#include "foundry/text.h"
#include "shapes/ttg.h"

namespace {

std::string Sample(int n) {
  static const char kLetters[] = "TheQuickBrownFoxJumpsOverTheLazyDog0123456789";
  std::string s;
  // The array size includes the closing zero, hence 45 characters to cycle through: n = 100 gives
  // two full turns and then "TheQuickBr". There are no spaces, so each character has an outline.
  for (int i = 0; i < n; ++i) s.push_back(kLetters[i % (sizeof kLetters - 1)]);
  return s;
}

void BM_GlyphOutlines_ours(benchmark::State& state) {
  TEXT_s* text = TEXT_create(Sample(static_cast<int>(state.range(0))).c_str());
  char family[] = "DejaVu Sans";
  const TTG_font_data_t font{0, 10.0, family, 1, 0, TTG_get_latest_algorithm_version()};
  TTG_client_data_t client{};
  long segments = 0;
  for (auto _ : state) {
    int status = 0;
    TTG_create_segments(text, &font, false, &client, &status);
    // Adds up over all rounds; kAvgIterations below divides by their number, so the counter reads
    // segments per text.
    for (int i = 0; i < client.num_chars; ++i) segments += client.chars[i].num_segments;
    // The outlines are released inside the timed loop, so freeing is part of the measured cost, as
    // the Sink's destruction is on the other side.
    TTG_free_segments(&client);
  }
  state.counters["segments"] = benchmark::Counter(static_cast<double>(segments), benchmark::Counter::kAvgIterations);
  state.SetComplexityN(state.range(0));
  TEXT_free(text);
}

struct Segment {
  // 0 is a line, which uses only the first and last points, and 1 is a cubic, which uses all four.
  int type;
  double p[4][2];
};

struct Sink {
  std::vector<Segment> segments;
  // The pen position: FreeType passes a callback only the new points, so each segment takes its
  // start from here and must leave its end here.
  double x = 0, y = 0;
};

int Move(const FT_Vector* to, void* u) {
  auto* s = static_cast<Sink*>(u);
  s->x = static_cast<double>(to->x), s->y = static_cast<double>(to->y);
  // Zero lets the decomposition go on; any other value would stop it.
  return 0;
}
int Line(const FT_Vector* to, void* u) {
  auto* s = static_cast<Sink*>(u);
  s->segments.push_back({0, {{s->x, s->y}, {0, 0}, {0, 0}, {double(to->x), double(to->y)}}});
  s->x = static_cast<double>(to->x), s->y = static_cast<double>(to->y);
  return 0;
}
int Conic(const FT_Vector* c, const FT_Vector* to, void* u) {
  auto* s = static_cast<Sink*>(u);
  const double qx = double(c->x), qy = double(c->y), ex = double(to->x), ey = double(to->y);
  // Each inner control point lies two thirds of the way from an end to the quadratic's control
  // point. For 0, 3, 6 they are 2 and 4, and both curves pass through 3 at the middle.
  s->segments.push_back({1,
                         {{s->x, s->y},
                          {s->x + 2.0 / 3.0 * (qx - s->x), s->y + 2.0 / 3.0 * (qy - s->y)},
                          {ex + 2.0 / 3.0 * (qx - ex), ey + 2.0 / 3.0 * (qy - ey)},
                          {ex, ey}}});
  s->x = ex, s->y = ey;
  return 0;
}
int Cubic(const FT_Vector* a, const FT_Vector* b, const FT_Vector* to, void* u) {
  auto* s = static_cast<Sink*>(u);
  s->segments.push_back(
      {1, {{s->x, s->y}, {double(a->x), double(a->y)}, {double(b->x), double(b->y)}, {double(to->x), double(to->y)}}});
  s->x = double(to->x), s->y = double(to->y);
  return 0;
}

void BM_GlyphOutlines_freetype(benchmark::State& state) {
  const std::string text = Sample(static_cast<int>(state.range(0)));
  FcInit();
  FcPattern* p = FcPatternCreate();
  FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>("DejaVu Sans"));
  // Both substitutions must come before the match, which expects a completed pattern.
  FcConfigSubstitute(nullptr, p, FcMatchPattern);
  FcDefaultSubstitute(p);
  FcResult r = FcResultNoMatch;
  FcPattern* m = FcFontMatch(nullptr, p, &r);
  FcChar8* file = nullptr;
  // The path belongs to the matched pattern, so it must not be freed and is valid only until m is
  // destroyed.
  FcPatternGetString(m, FC_FILE, 0, &file);
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
  FT_Init_FreeType(&lib);
  FT_New_Face(lib, reinterpret_cast<const char*>(file), 0, &face);
  const FT_Outline_Funcs funcs = {Move, Line, Conic, Cubic, 0, 0};
  long segments = 0;
  for (auto _ : state) {
    Sink sink;
    for (unsigned char ch : text) {
      // Unscaled loading gives font units, so no character size need be set.
      FT_Load_Glyph(face, FT_Get_Char_Index(face, ch), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP);
      // The next load overwrites the glyph slot, so the outline is taken apart at once.
      FT_Outline_Decompose(&face->glyph->outline, &funcs, &sink);
    }
    segments += static_cast<long>(sink.segments.size());
    benchmark::DoNotOptimize(sink.segments.data());
  }
  state.counters["segments"] = benchmark::Counter(static_cast<double>(segments), benchmark::Counter::kAvgIterations);
  state.SetComplexityN(state.range(0));
  // The face goes before its library, which would otherwise destroy it first and leave a dangling
  // handle.
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
  FcPatternDestroy(m);
  FcPatternDestroy(p);
}

}  // namespace

BENCHMARK(BM_GlyphOutlines_ours)->Arg(10)->Arg(100)->Arg(1000)->Complexity(benchmark::oN);
BENCHMARK(BM_GlyphOutlines_freetype)->Arg(10)->Arg(100)->Arg(1000)->Complexity(benchmark::oN);
