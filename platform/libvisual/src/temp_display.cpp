// Temporary graphics as a store of items with their labels.

#include "visual/temp_display.h"

#include <algorithm>

namespace {

using Vorn::Display::TempItem;

struct TempState {
  std::vector<TempItem> items;
  int nextLabel = 100;  // labels below are the callers' predefined ones
  int openLabel = 0;
  bool protect = false;
};

TempState& tempState() {
  static TempState s;
  return s;
}

TempItem& addItem(const char* kind, int view_option, int context, int color, int count) {
  TempState& s = tempState();
  TempItem item;
  item.kind = kind;
  item.label = s.openLabel;
  item.isProtected = s.protect;
  item.viewOption = view_option;
  item.context = context;
  item.color = color;
  item.count = count;
  s.items.push_back(std::move(item));
  return s.items.back();
}

void reals(TempItem& item, const double* values, int n) {
  if (values) item.reals.insert(item.reals.end(), values, values + n);
}

int optionOf(const DSS_TEMP_view_spec_t* spec) { return spec ? spec->option : 0; }

}  // namespace

extern "C" {

DSS_TEMP_view_spec_t DSS_TEMP_get_view_spec_from_opt(int option, tag_t view) { return {view, option}; }

DSS_TEMP_view_spec_t DSS_TEMP_get_view_spec_from_arg(tag_t view, int option) { return {view, option}; }

void DSS_TEMP_display_curves(int view_option, int color, int font, int width, int context, int n,
                             OZ_CURVE_struct_s* const* curves) {
  if (n <= 0 || !curves) return;
  addItem("curves", view_option, context, color, n);
}

void DSS_TEMP_display_kernvex(const DSS_TEMP_view_spec_t* spec, int kernel_entity, int color, int flag1, int flag2) {
  if (kernel_entity == 0) return;
  addItem("kernvex", optionOf(spec), 0, color, 1).tags.push_back(static_cast<tag_t>(kernel_entity));
}

void DSS_TEMP_display_objects(int n, const tag_t* objects, int color, int flag1, int flag2) {
  if (n <= 0 || !objects) return;
  TempItem& item = addItem("objects", 0, 0, color, n);
  item.tags.assign(objects, objects + n);
}

void DSS_TEMP_display_markers(int view_option, int marker, int color, int context, int n, const double* points) {
  if (n <= 0 || !points) return;
  reals(addItem("markers", view_option, context, color, n), points, 3 * n);
}

void DSS_TEMP_display_polyline(int view_option, int color, int n, const double* points, int closed, int context,
                               int width) {
  if (n < 2 || !points) return;
  reals(addItem("polyline", view_option, context, color, n), points, 3 * n);
}

void DSS_TEMP_display_multi_line_text(const DSS_TEMP_view_spec_t* spec, int n, const char* const* lines,
                                      const double point[3], double height, int context) {
  if (n <= 0 || !lines || !point) return;
  TempItem& item = addItem("multi_line_text", optionOf(spec), context, 0, n);
  reals(item, point, 3);
  item.reals.push_back(height);
  for (int i = 0; i < n; ++i) item.texts.emplace_back(lines[i] ? lines[i] : "");
}

void DSS_TEMP_display_plane(int view_option, int color, const double origin[3], const double matrix[9], double size,
                            int flag) {
  if (!origin || !matrix) return;
  TempItem& item = addItem("plane", view_option, 0, color, 1);
  reals(item, origin, 3);
  reals(item, matrix, 9);
  item.reals.push_back(size);
}

void DSS_TEMP_display_simple_conehead(const DSS_TEMP_view_spec_t* spec, int context, const double point[3],
                                      const double direction[3], int color) {
  if (!point || !direction) return;
  TempItem& item = addItem("simple_conehead", optionOf(spec), context, color, 1);
  reals(item, point, 3);
  reals(item, direction, 3);
}

void DSS_TEMP_display_coneheads(int view_option, int color, int font, int width, double head, double length,
                                double radius, int context, int n, const double* points, const double* directions,
                                logical filled) {
  if (n <= 0 || !points || !directions) return;
  TempItem& item = addItem("coneheads", view_option, context, color, n);
  reals(item, points, 3 * n);
  reals(item, directions, 3 * n);
}

int DSS_TEMP_new_label(void) {
  TempState& s = tempState();
  s.openLabel = s.nextLabel++;
  return s.openLabel;
}

void DSS_TEMP_open_label(int label) { tempState().openLabel = label; }

void DSS_TEMP_end_label(void) { tempState().openLabel = 0; }

void DSS_TEMP_delete_by_label(const DSS_TEMP_view_spec_t* spec, int label, logical also_protected) {
  std::erase_if(tempState().items, [&](const TempItem& item) {
    return item.label == label && (also_protected || !item.isProtected);
  });
}

void DSS_TEMP_set_protect_status(logical protect) { tempState().protect = protect; }

void DSS_TEMP_erase_temp_display(int view_option) {
  std::erase_if(tempState().items, [](const TempItem& item) { return !item.isProtected; });
}

}  // extern "C"

const std::vector<TempItem>& DSS_TEMP_TEST_ask_items() { return tempState().items; }
void DSS_TEMP_TEST_reset() { tempState() = TempState(); }
