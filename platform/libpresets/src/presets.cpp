// Customer defaults and modelling preferences.

#include "presets/presets.h"

#include <map>
#include <string>
#include <tuple>

namespace {

using Key = std::tuple<std::string, int, int>;

// Built-in named defaults: the preview colour of temporary planes and the
// colour of out-of-date sketch curves.
const std::map<Key, int>& BuiltIn() {
  static const std::map<Key, int> defaults = {
      {{"Model_PreviewColor", PRESETS_KIND_colour, 0}, 0},
      {{"Sketch_outdatedCurveColor", PRESETS_KIND_colour, 0}, 0},
      {{"Output_editff_assoc", PRESETS_KIND_int, 0}, 1},
  };
  return defaults;
}

struct Settings {
  // The session works on its own copy, so overrides never reach the built-in table and a reset can
  // start from it again.
  std::map<Key, int> named = BuiltIn();
  int maxDegree = 7;
  int maxSegments = 1;
  int precisionUsage = 0;
  int precision = 6;
};

Settings& Current() {
  static Settings settings;
  return settings;
}

}  // namespace

extern "C" {

double simpsurf[2] = {0.0, 0.0};
MIDSRF_customer_defaults_s midsrf = {{1, 2, 3, 4, 5}};

int cdUIgetDefault(const char* name, int kind, int index, void* value) {
  if (!name || !value) return PRESETS_ERR_unknown;
  // Kind and index are part of the key: a colour asked for as an int is unknown. The stored value
  // is written as an int for either kind.
  auto it = Current().named.find(Key{name, kind, index});
  if (it == Current().named.end()) return PRESETS_ERR_unknown;
  *static_cast<int*>(value) = it->second;
  return 0;
}

void cdUIsetDefault(const char* name, int kind, int index, int value) {
  // Replaces the entry or adds a new one. Setting a colour's name with the int kind adds a second
  // entry and leaves the colour as it was.
  if (name) Current().named[Key{name, kind, index}] = value;
}

int cdUIaskoutput_quintic(int, int* value) {
  if (value) *value = 0;
  return 0;
}

int cdUIaskoutput_editff_assoc(int, int* associative) {
  // The code can be dropped because the entry is built in and nothing removes entries, so the
  // lookup finds it.
  if (associative) cdUIgetDefault("Output_editff_assoc", PRESETS_KIND_int, 0, associative);
  return 0;
}

logical cdUIaskInterpart(void) { return false; }

int modl_prefs_rebuild_ask_max_degree(void) { return Current().maxDegree; }
int modl_prefs_rebuild_ask_max_segments(void) { return Current().maxSegments; }
void modl_prefs_rebuild_set_max_degree(int degree) { Current().maxDegree = degree; }
void modl_prefs_rebuild_set_max_segments(int segments) { Current().maxSegments = segments; }

// The usage is the return value and the precision goes through the pointer, which may be null.
int FORMAT_ask_precision_usage(int* precision) {
  if (precision) *precision = Current().precision;
  return Current().precisionUsage;
}

void FORMAT_set_precision_usage(int usage, int precision) {
  Current().precisionUsage = usage;
  Current().precision = precision;
}

// simpsurf and midsrf are globals outside Settings, so they are restored by hand; the values here
// must match their definitions above.
void PRESETS_reset(void) {
  Current() = Settings{};
  simpsurf[0] = simpsurf[1] = 0.0;
  midsrf = MIDSRF_customer_defaults_s{{1, 2, 3, 4, 5}};
}

}  // extern "C"
