// Tool bodies of targets. The table holds tags only: a roll-back that kills
// a copy leaves its entry, which every query skips.

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "foundry/memory.h"
#include "ledger/tool_bodies.h"
#include "vxengine/vx.h"

namespace {

// Maps a target's tag to the tags of its tools, in the order they were added.
std::unordered_map<int, std::vector<int>>& tool_table() {
  static std::unordered_map<int, std::vector<int>> table;
  return table;
}

// Liveness is asked first, so the class query is made just for tags that still name an entity.
bool is_live_body(int tag) {
  logical alive = false;
  VX_ENTITY_is(tag, &alive);
  if (!alive) return false;
  int cls = 0;
  return VX_ENTITY_ask_class(tag, &cls) == 0 && cls == VX_CLASS_body;
}

}  // namespace

extern "C" {

int UNDO_CM_tool_body(int target, int tool) {
  int target_partition = 0, tool_partition = 0;
  if (int code = VX_ENTITY_ask_partition(target, &target_partition)) return code;
  if (int code = VX_ENTITY_ask_partition(tool, &tool_partition)) return code;
  int cls = 0;
  if (int code = VX_ENTITY_ask_class(tool, &cls)) return code;
  if (cls != VX_CLASS_body) return VX_ERROR_wrong_class;
  // The tool is moved into its target's partition before it is recorded; a failed move leaves the
  // table unchanged.
  if (tool_partition != target_partition) {
    if (int code = VX_BODY_change_partition(tool, target_partition)) return code;
  }
  std::vector<int>& tools = tool_table()[target];
  // Dead entries are dropped here, when the target gains a tool. The search that follows keeps a
  // repeated call from listing the same tool twice.
  tools.erase(std::remove_if(tools.begin(), tools.end(), [](int t) { return !is_live_body(t); }), tools.end());
  if (std::find(tools.begin(), tools.end(), tool) == tools.end()) tools.push_back(tool);
  return 0;
}

int UNDO_CM_ask_tool_bodies(int target, int* count, int** tools) {
  // Whichever output was given is cleared before the null check, so it is defined even when the
  // other is missing.
  if (count) *count = 0;
  if (tools) *tools = nullptr;
  if (!count || !tools) return VX_ERROR_bad_value;
  auto it = tool_table().find(target);
  // A target never given a tool is no error: the result is count 0 and a null array.
  if (it == tool_table().end()) return 0;
  std::vector<int> live;
  // Filters into a copy and leaves the table as it is. The caller receives a separately allocated
  // array.
  for (int t : it->second) {
    if (is_live_body(t)) live.push_back(t);
  }
  if (live.empty()) return 0;
  *tools = static_cast<int*>(SM_alloc(live.size() * sizeof(int)));
  std::copy(live.begin(), live.end(), *tools);
  *count = static_cast<int>(live.size());
  return 0;
}

}  // extern "C"
