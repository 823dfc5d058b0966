#pragma once
// The legacy offset engine. It offsets the curves of the legacy current
// curve list (acom, numerics/wcs.h), in their order and each chained to the
// one before, in the plane of the input record's normal towards its side
// point, by the distance (method 1) or the in-plane distance of the draft
// (other methods, k7543), the corners closed by extended tangents (trim
// method 1), circular arcs (2) or not at all (0), through the machining
// module's general offset (Cam::OffsetEnginesRoot). It makes the output
// curves in the work part and reports them through the two callbacks the
// library registers ("libbrenfold", "offcrv_ftn_save_tags" and
// "offcrv_ftn_replace_tags", foundry/services.h): the legacy list loaded
// with the plain offset of each input in input order and saved into the
// work list "OFFCVI", then loaded with every output in order and saved into
// "OFFCVT". It makes no temporary work curves (the count and list at 208
// and 212 stay 0). The record's layout is fixed: callers write fields by
// byte offset.

#include "foundry/types.h"

extern "C" {

typedef struct offcrv_com_s {
  double normal[3];      // 0: plane normal
  double reserved_24;    // 24
  double direction[3];   // 32: in-plane offset direction
  double side_point[3];  // 56: the side the offset goes to
  double reserved_80[3];
  double tolerance;      // 104: offset tolerance (part units)
  double extension;      // 112: 1e8 for extended tangents, else 0
  double distance;       // 120: distance (method 1)
  double draft_height;   // 128
  double draft_angle;    // 136: degrees
  int trim_mode;         // 144: 2 without trim, else 1
  int reserved_148;
  int trim_method;  // 152: 0 none, 1 extended tangents, 2 fillets
  int method;       // 156: 1 distance, 2 draft
  int reserved_160;
  int reserved_164;  // 1
  int reserved_168[4];
  int curve_kind;  // 184: 1, or 2 when a curve of the list is a spline
  int reserved_188;
  int reserved_192;
  int reserved_196;  // 1
  int reserved_200;  // 1
  int reserved_204;
  int n_work_curves;  // 208: the engine's temporary work curves
  int work_list;      // 212: handle of the work list holding them
} offcrv_com_s;

extern offcrv_com_s offcrv;

// The callbacks' types: save the legacy list into the named work list;
// replace a tag in it.
typedef void (*offcrv_save_tags_f)(const char* list);
typedef void (*offcrv_replace_tags_f)(const char* list, tag_t old_tag, tag_t new_tag);

// Sets the engine up for a run.
void k7541(int flag);
// The offset tolerance of the run (part units; 1e-6 when not positive).
void k7516(const double* tolerance);
// Runs the offset: *status 0 on success; 1 when the legacy list is empty,
// the callbacks are not registered, the offset distance is 0, the machining
// module has no engine or the offset fails (nothing made then).
void k7511(int* status);
// The direction of the outputs of the last run: +1 when the first output
// runs the way the first input curve does, else -1 (+1 with no run).
void k7514(int n_outputs, const tag_t* outputs, int* direction);

}  // extern "C"
