#pragma once
// Display services: regeneration, redisplay and erasure of entities,
// highlighting, temporary graphics, views and the status area.
//
// The display draws nothing here. It keeps what it is told: every call is
// logged with copies of its arguments, and the set of entities currently
// shown or highlighted follows the calls. Answers that only a user's screen
// could give (whether a display exists, the views and their extents) come
// from the DISP_TEST_ setters; until they are set the display is absent.

#include <string>
#include <vector>

#include "foundry/containers.h"
#include "foundry/types.h"

enum {
  DSS_ERR_no_view = 5520001,  // no display, or the view is not one the display has
};

extern "C" {

// True while there is no display (no graphics window).
logical DISPLAY_is_root_null(void);

// Views. The active view and the work view of the current layout; 0 without a display.
tag_t DSS_VIEW_ask_active_vseq(void);
tag_t DSS_VIEW_ask_work_vseq(void);
// The view's clipping rectangle in part units: xmin, xmax, ymin, ymax.
// Codes: 0; DSS_ERR_no_view (output untouched).
int DSS_VIEW_ask_xy_clipping(tag_t view, double clipping[4]);
// Model length that a length on the screen of the view stands for (screen
// length times the view's scale). Codes: 0; DSS_ERR_no_view (output untouched).
int DSS_ask_length_in_view(tag_t view, double screen_length, double* model_length);

// Regeneration: the objects are shown again as they now are.
void DSS_REGEN_regen_object(tag_t object);
void DSS_REGEN_regen_objects_in_set(const Vorn::OM::Set* set);  // null set: nothing
// The objects in the given views (0 views: all of them); the call's tags are
// the views, then the objects. (0, null, 0, null) regenerates nothing.
void DSS_REGEN_regen_objs_in_views(int view_count, const tag_t* views, int count, const tag_t* objects);
// Defers display updates (true) or ends the deferral (false); answers the
// setting before the call, so that a caller ends only its own deferral.
logical DISP_OBJ_defer_display_updates(logical defer);
void DSS_REFRSH_refresh_display(void);
// Blanking hides the objects from the display.
void DSS_ATTR_blank_objects(int count, const tag_t* objects);

// Highlighting.
void DSS_HILT_highlight_object(tag_t object);
void DSS_HILT_unhighlight_object(tag_t object);
int DSS_HILT_ask_pre_sel_color(void);  // the user's pre-selection colour; 0 when none was given

// Redisplay of a datum plane and of a datum axis entity.
void ds1197a(tag_t plane);
void ds1196a(tag_t axis);
// Redisplay of an entity as it now is (its blank status included).
void gt314(tag_t entity);
// Erasing an entity from the display (before it is put to sleep).
void gt316(tag_t entity);
void ds0316(tag_t entity);

// Temporary graphics: an arrow from start to end. Mode -3 erases; the ratio
// triple gives the head's share of the length, the body's share and the width.
void gt510(int mode, int color, int flag1, int flag2, const double ratios[3], const double start[3],
           const double end[3]);
// A plane's normal arrow at a point along a vector: drawn, erased.
void b601(const double point[3], const double vector[3]);
void b601i(const double point[3], const double vector[3]);

// A kernel curve shown for the moment in a colour (until the next redraw).
void DSS_TEMP_display_curve(int curve, int color);

// The status-area text; the immediate form shows it at once (recorded as such).
void mtStatusArea(const char* text);
void mtStatusAreaImmediate(const char* text);

// Screen position (x, y) of a model point (part units) in the work view: the
// offset from the view's lower-left clipping corner over its scale. Views
// look down the model z axis. Without a work view the screen is the model's
// x and y at unit scale.
void map02(const double point[3], double screen[2]);

}  // extern "C"

// What the display was given, for tests.
namespace Vorn {
namespace Display {

struct Call {
  std::string name;            // the function called
  std::vector<tag_t> tags;     // tag arguments, set members in order
  std::vector<int> ints;       // integer arguments in order
  std::vector<double> reals;   // real arguments, arrays flattened in order
  std::string text;            // the text argument
};

}  // namespace Display
}  // namespace Vorn

const std::vector<Vorn::Display::Call>& DISP_TEST_ask_calls();
void DISP_TEST_clear_calls();
// Entities shown (redisplayed or regenerated and not erased or blanked since) and highlighted.
bool DISP_TEST_is_shown(tag_t entity);
bool DISP_TEST_is_highlighted(tag_t entity);
const std::string& DISP_TEST_ask_status_text();
// Whether display updates are deferred now.
bool DISP_TEST_is_deferred();

// Inputs a user's screen gives. A view needs a display; views are forgotten
// when the display goes. Scale is the model length of one screen unit.
void DISP_TEST_set_display(bool present);
void DISP_TEST_set_view(tag_t view, const double clipping[4], double scale);
void DISP_TEST_set_active_view(tag_t view);  // 0: none
void DISP_TEST_set_work_view(tag_t view);    // 0: none
void DISP_TEST_set_pre_sel_color(int color);
// Back to no display, no views, empty log and nothing shown.
void DISP_TEST_reset();
