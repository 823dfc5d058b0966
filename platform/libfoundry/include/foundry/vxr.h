#pragma once
// The function table of the kernel's repair add-on, found at run time: a
// missing add-on leaves no table.

extern "C" {
// Index of the curve simplification in the table: int (*)(int curve, const
// VX_REPAIR_simplify_o_s*, int* simple, logical* same_sense) of vxengine.
enum { VXR_simplify_curve_entry = 9, VXR_table_size = 16 };
// Entries of the gash search and the small-entity removal: the functions
// below, as the add-on defines them.
enum {
  VXR_find_gashes_entry = 10,
  VXR_gashes_r_f_entry = 11,
  VXR_remove_small_entity_entry = 12,
  VXR_remove_small_entity_r_f_entry = 13,
};

struct VX_TOPOL_track_r_s;

// Gash search: gashes are stretches where two free edges of a sheet that
// share no vertex run closer than the width.
typedef struct VXR_BODY_find_gashes_o_s {
  int o_t_version;     // 1
  double max_width;    // kernel units
  double min_share;    // least share of the shorter edge's length that runs that close
  int reserved_int;
  const void* reserved;
} VXR_BODY_find_gashes_o_s;

typedef struct VXR_entity_list_s {
  int n_entities;
  int* entities;
} VXR_entity_list_s;

// A gash: the edges of its two sides, the faces along them, the vertices
// that bound it, and its least width.
typedef struct VXR_BODY_gash_s {
  VXR_entity_list_s side_1, side_2, faces, vertices;
  double width;
} VXR_BODY_gash_s;

// Small-entity removal (192 bytes as the callers fill it): four groups of
// per-kind limits, the sewing width, the least share and the switches.
typedef struct VXR_small_entity_group_s {
  double size;
  int kind;
  const void* reserved;
  bool active;
} VXR_small_entity_group_s;

typedef struct VXR_BODY_remove_small_entity_o_s {
  int o_t_version;  // 3
  int reserved_head;
  bool track;
  VXR_small_entity_group_s groups[4];
  double sliver_size;
  bool remove_slivers;
  double max_width;
  double min_share;
  int reserved_int;
  const void* reserved;
} VXR_BODY_remove_small_entity_o_s;

enum { VXR_removed_entity_c = 1007, VXR_removal_failed_c = 1006 };

typedef struct VXR_BODY_removal_s {
  int kind;  // VXR_removed_entity_c
  VXR_entity_list_s entities;
} VXR_BODY_removal_s;

typedef struct VXR_BODY_remove_small_entity_r_s {
  int n_removals;
  VXR_BODY_removal_s* removals;
  int status;  // 0, or VXR_removal_failed_c when nothing could be removed
} VXR_BODY_remove_small_entity_r_s;

// The add-on's functions, bound on their first call (VXR_init). Without the
// add-on each answers VXR_ERROR_no_addon and changes nothing; the releases
// then do nothing. The arrays of a result are the kernel allocator's.
enum { VXR_ERROR_no_addon = 5560101 };
int VXR_BODY_find_gashes(int body, const VXR_BODY_find_gashes_o_s* options, int* n_gashes, VXR_BODY_gash_s** gashes);
void VXR_BODY_gashes_r_f(VXR_BODY_gash_s* gash);
int VXR_BODY_remove_small_entity(int body, const VXR_BODY_remove_small_entity_o_s* options,
                                 struct VX_TOPOL_track_r_s* tracking, VXR_BODY_remove_small_entity_r_s* results);
void VXR_BODY_remove_small_entity_r_f(VXR_BODY_remove_small_entity_r_s* results);
// Binds the add-on; 0 when it is there, 1 when it is not.
int VXR_init(void);
// The table bound by VXR_init, or null when the add-on is missing or not bound.
void** VXR_ask_pvtbl(void);
}
