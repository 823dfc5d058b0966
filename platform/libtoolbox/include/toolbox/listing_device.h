#pragma once
// The listing window's device: a report is written between opening and
// closing it. Both calls are recorded; the depth says how many opens are
// not closed yet.

extern "C" {
void BASE_LISTWIN_open_device(void);
void BASE_LISTWIN_close_device(void);
// Opens not closed yet (0 when balanced; closing more than opened stays at 0).
int BASE_LISTWIN_ask_open_depth(void);
}
