// Render lists and their forced transforms.

#include "visual/render_list.h"

namespace {

struct List {
  int handle = 0;
  std::vector<std::pair<tag_t, tag_t>> transforms;
};

std::vector<List>& lists() {
  static std::vector<List> open;
  return open;
}

int g_next = 1;

}  // namespace

extern "C" {

int DSS_REND_init_list(void) {
  lists().push_back(List{g_next, {}});
  return g_next++;
}

void DSS_REND_add_forced_transform(tag_t occurrence, tag_t body) {
  if (!lists().empty()) lists().back().transforms.emplace_back(occurrence, body);
}

void DSS_REND_delete_list(int list) {
  auto& open = lists();
  for (auto it = open.begin(); it != open.end(); ++it)
    if (it->handle == list) {
      open.erase(it);
      return;
    }
}

}  // extern "C"

int DSS_REND_TEST_open_lists() { return static_cast<int>(lists().size()); }

const std::vector<std::pair<tag_t, tag_t>>& DSS_REND_TEST_forced_transforms() {
  static const std::vector<std::pair<tag_t, tag_t>> none;
  return lists().empty() ? none : lists().back().transforms;
}
