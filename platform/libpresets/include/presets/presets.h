#pragma once
// Customer defaults and modelling preferences: named settings with a
// built-in value each, which a site (or a test) may override for the session.
//
// Named defaults are kept by name and index; a value has a kind (the
// callers' numbering: 10 a colour, an int). Unknown names answer
// PRESETS_ERR_unknown and leave the output alone.

#include "foundry/types.h"

extern "C" {

enum PRESETS_error_e {
  PRESETS_ERR_unknown = 1800001,  // no default of that name, kind and index
};

enum PRESETS_kind_e {
  PRESETS_KIND_colour = 10,
  PRESETS_KIND_int = 1,
};

// A named default: for the colour kind *value is an int. Codes: 0; PRESETS_ERR_unknown.
int cdUIgetDefault(const char* name, int kind, int index, void* value);
// Overrides (or adds) an int-valued default for the session.
void cdUIsetDefault(const char* name, int kind, int index, int value);

// Output curve type: 0 none, 1 quintic, 2 rebuild. Code 0.
int cdUIaskoutput_quintic(int reserved, int* value);
// Associative output of free-form edits: the int default
// "Output_editff_assoc" (1 unless set). Code 0.
int cdUIaskoutput_editff_assoc(int reserved, int* associative);
// Inter-part selection enabled: false in a host without assemblies.
logical cdUIaskInterpart(void);

// Rebuild limits of features without their own: degree 7 and 1 segment at start.
int modl_prefs_rebuild_ask_max_degree(void);
int modl_prefs_rebuild_ask_max_segments(void);
void modl_prefs_rebuild_set_max_degree(int degree);
void modl_prefs_rebuild_set_max_segments(int segments);

// Listing precision: usage 0 with precision 6 unless set.
int FORMAT_ask_precision_usage(int* precision);
void FORMAT_set_precision_usage(int usage, int precision);

// Simplified-surface setting (first value) and the face-pair highlight
// colours of the midsurface feature: side 1, side 2, defining face 1,
// defining face 2, midsurface.
extern double simpsurf[2];
typedef struct MIDSRF_customer_defaults_s {
  int colours[5];
} MIDSRF_customer_defaults_s;
extern MIDSRF_customer_defaults_s midsrf;

// Every setting back to its built-in value.
void PRESETS_reset(void);

}  // extern "C"
