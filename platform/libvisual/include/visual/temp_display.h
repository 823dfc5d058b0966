#pragma once
// Temporary graphics: drawn in views, never entities, never undone. Items
// are grouped by label and erased by label or all at once; items drawn while
// protection is on survive a general erase.
//
// View options: -1 the current view, -3 all views. Geometry contexts: 2, 3
// (in an occurrence), 4. The display draws nothing here; it keeps the items
// it was given, for tests to read.

#include <string>
#include <vector>

#include "foundry/types.h"

struct OZ_CURVE_struct_s;

extern "C" {

typedef struct DSS_TEMP_view_spec_s {
  tag_t view;  // 0: by option
  int option;  // -1 current view, -3 all views
} DSS_TEMP_view_spec_t;

DSS_TEMP_view_spec_t DSS_TEMP_get_view_spec_from_opt(int option, tag_t view = 0);
DSS_TEMP_view_spec_t DSS_TEMP_get_view_spec_from_arg(tag_t view, int option);

// Curve records (evaluator curves), n of them.
void DSS_TEMP_display_curves(int view_option, int color, int font, int width, int context, int n,
                             OZ_CURVE_struct_s* const* curves);
// A kernel entity (curve or body).
void DSS_TEMP_display_kernvex(const DSS_TEMP_view_spec_t* spec, int kernel_entity, int color, int flag1, int flag2);
// Part entities.
void DSS_TEMP_display_objects(int n, const tag_t* objects, int color, int flag1, int flag2);
// n markers of a type at points (3 doubles each).
void DSS_TEMP_display_markers(int view_option, int marker, int color, int context, int n, const double* points);
// Segments through n points (3 doubles each).
void DSS_TEMP_display_polyline(int view_option, int color, int n, const double* points, int closed, int context,
                               int width);
// A square plane of a size at an origin with the matrix rows X, Y, Z.
void DSS_TEMP_display_plane(int view_option, int color, const double origin[3], const double matrix[9], double size,
                            int flag);
// One arrow head at a point along a direction.
void DSS_TEMP_display_simple_conehead(const DSS_TEMP_view_spec_t* spec, int context, const double point[3],
                                      const double direction[3], int color);
// n arrow heads; sizes: head share, length, radius.
void DSS_TEMP_display_coneheads(int view_option, int color, int font, int width, double head, double length,
                                double radius, int context, int n, const double* points, const double* directions,
                                logical filled);

// n lines of text at a point (3 doubles) with a text height.
void DSS_TEMP_display_multi_line_text(const DSS_TEMP_view_spec_t* spec, int n, const char* const* lines,
                                      const double point[3], double height, int context);

// Labels: items drawn between new_label and end_label carry the label.
int DSS_TEMP_new_label(void);
void DSS_TEMP_end_label(void);
// Opens one of the callers' predefined labels (below 100) as new_label does.
void DSS_TEMP_open_label(int label);
void DSS_TEMP_delete_by_label(const DSS_TEMP_view_spec_t* spec, int label, logical also_protected);
void DSS_TEMP_set_protect_status(logical protect);
// Erases every unprotected item (the argument is the caller's view option, 0 all).
void DSS_TEMP_erase_temp_display(int view_option);

}  // extern "C"

namespace Vorn {
namespace Display {

// One item of temporary graphics.
struct TempItem {
  std::string kind;            // the display call without its prefix, e.g. "simple_conehead"
  int label = 0;               // 0 outside a label
  bool isProtected = false;
  int viewOption = 0;
  int context = 0;
  int color = 0;
  int count = 0;               // items of the call (curves, markers, points, heads, objects)
  std::vector<double> reals;   // point and vector arguments flattened in order
  std::vector<tag_t> tags;     // entity arguments
  std::vector<std::string> texts;  // text lines
};

}  // namespace Display
}  // namespace Vorn

const std::vector<Vorn::Display::TempItem>& DSS_TEMP_TEST_ask_items();
void DSS_TEMP_TEST_reset();
