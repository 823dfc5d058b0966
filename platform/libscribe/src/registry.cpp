// Interface tables by journal class name, with a stub for names nobody
// registered.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "scribe/interfaces.h"
#include "scribe/jam.h"

namespace Vorn::JAM {

namespace {

// Answers every operation of every known table with "no automation class".
class Stub final : public PlaneCollection_Interface {
 public:
  unsigned Signature() const override { return 0; }
  int CreatePlaneOfFeature(tag_t, tag_t, tag_t*) override { return JAM_ERR_no_automation_class; }
  int CreatePlane(tag_t, const double*, const double*, int, tag_t*) override { return JAM_ERR_no_automation_class; }
};

struct Tables {
  const ClassInitializer* owner = nullptr;
  IJAInterface* journaled = nullptr;
  IJAInterface* unjournaled = nullptr;
};

// Registrations per name, the latest last: ending one uncovers the one before.
std::map<std::string, std::vector<Tables>>& Registry() {
  static std::map<std::string, std::vector<Tables>> registry;
  return registry;
}

// Stubs per class name, made on first request and kept for the process.
class StubPlane final : public IPlane_Interface {
 public:
  unsigned Signature() const override { return 0; }
  int IsReversed(tag_t, logical*) override { return JAM_ERR_no_automation_class; }
  int SetReversed(tag_t, logical) override { return JAM_ERR_no_automation_class; }
  int Update(tag_t, int) override { return JAM_ERR_no_automation_class; }
};
class StubObject final : public ITQObject_Interface {
 public:
  unsigned Signature() const override { return 0; }
  int GetName(tag_t, char**) override { return JAM_ERR_no_automation_class; }
  int SetName(tag_t, const char*) override { return JAM_ERR_no_automation_class; }
};
class StubDisplayable final : public DisplayableObject_Interface {
 public:
  unsigned Signature() const override { return 0; }
  int GetColor(tag_t, int*) override { return JAM_ERR_no_automation_class; }
  int GetLayer(tag_t, int*) override { return JAM_ERR_no_automation_class; }
  int GetLineFont(tag_t, int*) override { return JAM_ERR_no_automation_class; }
  int GetLineWidth(tag_t, int*) override { return JAM_ERR_no_automation_class; }
  int SetColor(tag_t, int) override { return JAM_ERR_no_automation_class; }
  int SetLayer(tag_t, int) override { return JAM_ERR_no_automation_class; }
  int SetLineFont(tag_t, int) override { return JAM_ERR_no_automation_class; }
  int SetLineWidth(tag_t, int) override { return JAM_ERR_no_automation_class; }
};

IJAInterface* StubFor(const std::string& name) {
  static Stub collection;
  static StubPlane plane;
  static StubObject object;
  static StubDisplayable displayable;
  if (name == "IPlane") return &plane;
  if (name == "ITQObject") return &object;
  if (name == "DisplayableObject") return &displayable;
  return &collection;
}

IJAInterface* Lookup(const char* name, bool journaled) {
  const std::string key = name != nullptr ? name : "";
  auto it = Registry().find(key);
  if (it != Registry().end() && !it->second.empty()) {
    IJAInterface* table = journaled ? it->second.back().journaled : it->second.back().unjournaled;
    if (table != nullptr) return table;
  }
  return StubFor(key);
}

}  // namespace

ClassInitializer::ClassInitializer(const char* class_name, IJAInterface* journaled, IJAInterface* unjournaled)
    : name_(class_name) {
  Registry()[class_name].push_back(Tables{this, journaled, unjournaled});
}

ClassInitializer::~ClassInitializer() {
  auto it = Registry().find(name_);
  if (it == Registry().end()) return;
  std::vector<Tables>& tables = it->second;
  for (auto t = tables.begin(); t != tables.end(); ++t)
    if (t->owner == this) {
      tables.erase(t);
      break;
    }
  if (tables.empty()) Registry().erase(it);
}

IJAInterface* ClassInitializer::GetJournalledInterface(const char* class_name) { return Lookup(class_name, true); }

IJAInterface* ClassInitializer::GetUnjournalledInterface(const char* class_name) {
  return Lookup(class_name, false);
}

}  // namespace Vorn::JAM
