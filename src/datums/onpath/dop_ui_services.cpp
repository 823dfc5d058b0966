// Services of the dialog that places a datum on a path: the preview datums,
// the sketch being placed and the candidate parameters of a location through
// a point.

#include "foundry/errors.h"
#include "vorn/DOP_ui_services.h"

namespace Vorn {

namespace {

// Keeps the state of a datum-on-path dialog in object attributes: preview tags, six axis tags, an
// edit flag, and candidate path parameters with the index of the chosen one. Writes go through the
// OM setters, while plain values are read straight from the members. The candidate list is
// refilled as a whole, and the index is checked against its length at that moment, so fill the
// list before choosing an index.
void CheckIndex(bool bad) {
  if (bad) ERROR_internal(__FILE__, __LINE__, "Index is beyond array bounds!");
}

}  // namespace

void DOP_ui_services::set_plane(tag_t t) { OM_set_tag(this, planeAttId, t); }
tag_t DOP_ui_services::ask_plane() const { return plane; }
void DOP_ui_services::set_pt_on_path(tag_t t) { OM_set_tag(this, pt_on_pathAttId, t); }
tag_t DOP_ui_services::ask_pt_on_path() const { return pt_on_path; }
void DOP_ui_services::set_sket_tag(tag_t t) { OM_set_tag(this, sket_tagAttId, t); }
tag_t DOP_ui_services::ask_sket_tag() const { return sket_tag; }
void DOP_ui_services::set_in_edit(bool on) { OM_set_logical(this, in_editAttId, on); }
bool DOP_ui_services::ask_in_edit() { return in_edit; }
int DOP_ui_services::ask_thru_pt_index() { return thru_pt_index; }

// A null array clears all six axes to NULL_TAG.
void DOP_ui_services::set_axes(const tag_t given[6]) {
  for (int i = 0; i < 6; ++i) OM_set_tag_elem(this, axesAttId, i, given ? given[i] : NULL_TAG);
}

void DOP_ui_services::ask_axes(tag_t out[6]) const {
  for (int i = 0; i < 6; ++i) out[i] = axes[i];
}

int DOP_ui_services::ask_num_thru_pts() { return OM_vask_array_length(this, thru_pt_param_arrayAttId); }

// Replaces the whole list instead of appending. A count of zero or less empties it, and params is
// then not read.
void DOP_ui_services::add_thru_pt_param(double* params, int count) {
  OM_set_array_length(this, thru_pt_param_arrayAttId, count > 0 ? count : 0);
  for (int i = 0; i < count; ++i) OM_set_real_elem(this, thru_pt_param_arrayAttId, i, params[i]);
}

void DOP_ui_services::ask_thru_pt_param(int index, double* param) {
  CheckIndex(index < 0 || index >= ask_num_thru_pts());
  if (param) *param = OM_ask_real_elem(this, thru_pt_param_arrayAttId, index);
}

void DOP_ui_services::set_thru_pt_index(int index) {
  const int n = ask_num_thru_pts();
  // Index 0 is also accepted on an empty list, which matches the state clear_thru_pts leaves. With
  // three candidates 0 to 2 pass and 3 is refused.
  CheckIndex(index < 0 || index > n || (index == n && n > 0));
  OM_set_int(this, thru_pt_indexAttId, index);
}

void DOP_ui_services::clear_thru_pts() {
  if (ask_num_thru_pts() > 0) OM_set_array_length(this, thru_pt_param_arrayAttId, 0);
  OM_set_int(this, thru_pt_indexAttId, 0);
}

}  // namespace Vorn
