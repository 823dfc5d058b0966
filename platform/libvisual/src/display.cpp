// The display as a recorder: a log of calls with copied arguments and the
// state those calls imply (what is shown, what is highlighted).

#include "visual/display.h"

#include <algorithm>
#include <map>
#include <set>

#include "foundry/memory.h"

namespace {

struct View {
  double clipping[4] = {0.0, 0.0, 0.0, 0.0};
  double scale = 1.0;
};

struct DisplayState {
  std::vector<Vorn::Display::Call> calls;
  std::set<tag_t> shown;
  std::set<tag_t> highlighted;
  std::string status;
  bool present = false;
  std::map<tag_t, View> views;
  tag_t active = NULL_TAG;
  tag_t work = NULL_TAG;
  int preSelColor = 0;
  bool deferred = false;
};

DisplayState& state() {
  static DisplayState s;
  return s;
}

Vorn::Display::Call& record(const char* name) {
  Vorn::Display::Call call;
  call.name = name;
  state().calls.push_back(std::move(call));
  return state().calls.back();
}

void addPoint(Vorn::Display::Call& call, const double* p, int n) {
  for (int i = 0; i < n; ++i) call.reals.push_back(p != nullptr ? p[i] : 0.0);
}

const View* findView(tag_t view) {
  DisplayState& s = state();
  if (!s.present || view == NULL_TAG) return nullptr;
  auto it = s.views.find(view);
  return it == s.views.end() ? nullptr : &it->second;
}

void show(const char* name, tag_t entity) {
  record(name).tags.push_back(entity);
  if (entity != NULL_TAG) state().shown.insert(entity);
}

void erase(const char* name, tag_t entity) {
  record(name).tags.push_back(entity);
  state().shown.erase(entity);
}

}  // namespace

extern "C" {

logical DISPLAY_is_root_null(void) { return !state().present; }

tag_t DSS_VIEW_ask_active_vseq(void) { return findView(state().active) != nullptr ? state().active : NULL_TAG; }

tag_t DSS_VIEW_ask_work_vseq(void) { return findView(state().work) != nullptr ? state().work : NULL_TAG; }

int DSS_VIEW_ask_xy_clipping(tag_t view, double clipping[4]) {
  const View* v = findView(view);
  if (v == nullptr || clipping == nullptr) return DSS_ERR_no_view;
  std::copy(v->clipping, v->clipping + 4, clipping);
  return 0;
}

int DSS_ask_length_in_view(tag_t view, double screen_length, double* model_length) {
  const View* v = findView(view);
  if (v == nullptr || model_length == nullptr) return DSS_ERR_no_view;
  *model_length = screen_length * v->scale;
  return 0;
}

void DSS_REGEN_regen_object(tag_t object) { show("DSS_REGEN_regen_object", object); }

void DSS_REGEN_regen_objects_in_set(const Vorn::OM::Set* set) {
  Vorn::Display::Call& call = record("DSS_REGEN_regen_objects_in_set");
  if (set == nullptr) return;
  int count = 0;
  tag_t* tags = nullptr;
  OM_flatten_tag_set(set, &count, &tags);
  for (int i = 0; i < count; ++i) {
    call.tags.push_back(tags[i]);
    state().shown.insert(tags[i]);
  }
  SM_free(tags);
}

void DSS_REGEN_regen_objs_in_views(int view_count, const tag_t* views, int count, const tag_t* objects) {
  Vorn::Display::Call& call = record("DSS_REGEN_regen_objs_in_views");
  call.ints.push_back(view_count);
  for (int i = 0; views != nullptr && i < view_count; ++i) call.tags.push_back(views[i]);
  for (int i = 0; objects != nullptr && i < count; ++i) {
    call.tags.push_back(objects[i]);
    state().shown.insert(objects[i]);
  }
}

logical DISP_OBJ_defer_display_updates(logical defer) {
  record("DISP_OBJ_defer_display_updates").ints.push_back(defer ? 1 : 0);
  const bool before = state().deferred;
  state().deferred = defer;
  return before;
}

void DSS_REFRSH_refresh_display(void) { record("DSS_REFRSH_refresh_display"); }

void DSS_ATTR_blank_objects(int count, const tag_t* objects) {
  Vorn::Display::Call& call = record("DSS_ATTR_blank_objects");
  call.ints.push_back(count);
  for (int i = 0; objects != nullptr && i < count; ++i) {
    call.tags.push_back(objects[i]);
    state().shown.erase(objects[i]);
  }
}

void DSS_HILT_highlight_object(tag_t object) {
  record("DSS_HILT_highlight_object").tags.push_back(object);
  if (object != NULL_TAG) state().highlighted.insert(object);
}

void DSS_HILT_unhighlight_object(tag_t object) {
  record("DSS_HILT_unhighlight_object").tags.push_back(object);
  state().highlighted.erase(object);
}

int DSS_HILT_ask_pre_sel_color(void) { return state().preSelColor; }

void ds1197a(tag_t plane) { show("ds1197a", plane); }
void ds1196a(tag_t axis) { show("ds1196a", axis); }
void gt314(tag_t entity) { show("gt314", entity); }
void gt316(tag_t entity) { erase("gt316", entity); }
void ds0316(tag_t entity) { erase("ds0316", entity); }

void gt510(int mode, int color, int flag1, int flag2, const double ratios[3], const double start[3],
           const double end[3]) {
  Vorn::Display::Call& call = record("gt510");
  call.ints = {mode, color, flag1, flag2};
  addPoint(call, ratios, 3);
  addPoint(call, start, 3);
  addPoint(call, end, 3);
}

void b601(const double point[3], const double vector[3]) {
  Vorn::Display::Call& call = record("b601");
  addPoint(call, point, 3);
  addPoint(call, vector, 3);
}

void b601i(const double point[3], const double vector[3]) {
  Vorn::Display::Call& call = record("b601i");
  addPoint(call, point, 3);
  addPoint(call, vector, 3);
}

void DSS_TEMP_display_curve(int curve, int color) {
  Vorn::Display::Call& call = record("DSS_TEMP_display_curve");
  call.ints = {curve, color};
}

void mtStatusArea(const char* text) {
  std::string t = text != nullptr ? text : "";
  record("mtStatusArea").text = t;
  state().status = t;
}

void mtStatusAreaImmediate(const char* text) {
  std::string t = text != nullptr ? text : "";
  record("mtStatusAreaImmediate").text = t;
  state().status = t;
}

}  // extern "C"

const std::vector<Vorn::Display::Call>& DISP_TEST_ask_calls() { return state().calls; }
void DISP_TEST_clear_calls() { state().calls.clear(); }
bool DISP_TEST_is_shown(tag_t entity) { return state().shown.count(entity) != 0; }
bool DISP_TEST_is_highlighted(tag_t entity) { return state().highlighted.count(entity) != 0; }
const std::string& DISP_TEST_ask_status_text() { return state().status; }

bool DISP_TEST_is_deferred() { return state().deferred; }

void DISP_TEST_set_display(bool present) {
  DisplayState& s = state();
  s.present = present;
  if (!present) {
    s.views.clear();
    s.active = s.work = NULL_TAG;
  }
}

void DISP_TEST_set_view(tag_t view, const double clipping[4], double scale) {
  if (view == NULL_TAG || clipping == nullptr) return;
  View v;
  std::copy(clipping, clipping + 4, v.clipping);
  v.scale = scale;
  state().views[view] = v;
}

void DISP_TEST_set_active_view(tag_t view) { state().active = view; }
void DISP_TEST_set_work_view(tag_t view) { state().work = view; }
void DISP_TEST_set_pre_sel_color(int color) { state().preSelColor = color; }

void DISP_TEST_reset() { state() = DisplayState(); }
