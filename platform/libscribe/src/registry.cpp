// Interface tables by journal class name, with a stub for names nobody
// registered.

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "scribe/interfaces.h"
#include "scribe/jam.h"
#include "scribe/mesh_surface_interfaces.h"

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
  IJAInterface* journaled = nullptr;
  IJAInterface* unjournaled = nullptr;
};

// Looked up by the caller's text without making a string of it.
std::map<std::string, Tables, std::less<>>& Registry() {
  static std::map<std::string, Tables, std::less<>> registry;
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

class StubXforms final : public XformCollection_Interface {
 public:
  unsigned Signature() const override { return 0; }
  int CreateXform(tag_t, const double*, const double*, int, double, tag_t*) override {
    return JAM_ERR_no_automation_class;
  }
};
class StubSystems final : public CoordinateSystemCollection_Interface {
 public:
  unsigned Signature() const override { return 0; }
  int CreateCoordinateSystem(tag_t, tag_t, int, tag_t*) override { return JAM_ERR_no_automation_class; }
};
class StubUpdate final : public Update_Interface {
 public:
  unsigned Signature() const override { return 0; }
  int AskFlag(logical*) override { return JAM_ERR_no_automation_class; }
};
class StubDirections final : public DirectionCollection_Interface {
 public:
  unsigned Signature() const override { return 0; }
  int CreateDirectionLinearObject(tag_t, tag_t, int, int, tag_t*) override { return JAM_ERR_no_automation_class; }
  int CreateDirectionPlanarObject(tag_t, tag_t, int, int, tag_t*) override { return JAM_ERR_no_automation_class; }
  int CreateDirection(tag_t, const double*, const double*, int, tag_t*) override {
    return JAM_ERR_no_automation_class;
  }
};

class StubLines final : public LineCollection_Interface {
 public:
  unsigned Signature() const override { return 0; }
  int CreateLineFaceAxis(tag_t, tag_t, int, tag_t*) override { return JAM_ERR_no_automation_class; }
};

class StubSections final : public SectionCollection_Interface {
 public:
  unsigned Signature() const override { return 0; }
  int CreateSectionOfGeometry(tag_t, tag_t, tag_t*) override { return JAM_ERR_no_automation_class; }
};
class StubCurves final : public CurveCollection_Interface {
 public:
  unsigned Signature() const override { return 0; }
  int CreateSmartCompositeCurve(tag_t, tag_t, int, double, tag_t*) override { return JAM_ERR_no_automation_class; }
};

class StubMeshBuilder final : public MeshSurfaceBuilder_Interface {
 public:
  unsigned Signature() const override { return 0; }
  int SetFlag(tag_t, logical) override { return JAM_ERR_no_automation_class; }
  int SetParameterData(tag_t, tag_t) override { return JAM_ERR_no_automation_class; }
  int GetSurfaceRebuildData(tag_t, tag_t*) override { return JAM_ERR_no_automation_class; }
  int SetSurfaceRebuildData(tag_t, tag_t) override { return JAM_ERR_no_automation_class; }
};
class StubMeshParameters final : public MeshParameterData_Interface {
 public:
  unsigned Signature() const override { return 0; }
  int SetValue(tag_t, int) override { return JAM_ERR_no_automation_class; }
  int SetFlag(tag_t, logical) override { return JAM_ERR_no_automation_class; }
};
class StubRebuildData final : public SurfaceRebuildData_Interface {
 public:
  unsigned Signature() const override { return 0; }
  int SetValue(tag_t, int) override { return JAM_ERR_no_automation_class; }
  int SetTolerances(tag_t, const double*) override { return JAM_ERR_no_automation_class; }
  int Release(tag_t) override { return JAM_ERR_no_automation_class; }
};

IJAInterface* StubFor(const std::string& name) {
  static Stub collection;
  static StubPlane plane;
  static StubObject object;
  static StubDisplayable displayable;
  static StubXforms xforms;
  static StubSystems systems;
  static StubUpdate update;
  static StubDirections directions;
  static StubLines lines;
  static StubSections sections;
  static StubCurves curves;
  static StubMeshBuilder mesh_builder;
  static StubMeshParameters mesh_parameters;
  static StubRebuildData rebuild_data;
  if (name == "Features.MeshSurfaceBuilder") return &mesh_builder;
  if (name == "MeshParameterData") return &mesh_parameters;
  if (name == "SurfaceRebuildData") return &rebuild_data;
  if (name == "DirectionCollection") return &directions;
  if (name == "LineCollection") return &lines;
  if (name == "SectionCollection") return &sections;
  if (name == "CurveCollection") return &curves;
  if (name == "IPlane") return &plane;
  if (name == "ITQObject") return &object;
  if (name == "DisplayableObject") return &displayable;
  if (name == "XformCollection") return &xforms;
  if (name == "CoordinateSystemCollection") return &systems;
  if (name == "Update") return &update;
  return &collection;
}

IJAInterface* Lookup(const char* name, bool journaled) {
  const std::string_view key = name != nullptr ? name : "";
  auto it = Registry().find(key);
  if (it != Registry().end()) {
    IJAInterface* table = journaled ? it->second.journaled : it->second.unjournaled;
    if (table != nullptr) return table;
  }
  return StubFor(std::string(key));
}

}  // namespace

// Registrations of a name stack up: the last one answers, and when it goes
// the one before it answers again.
ClassInitializer::ClassInitializer(const char* class_name, IJAInterface* journaled, IJAInterface* unjournaled)
    : name_(class_name) {
  Tables& entry = Registry()[std::string(class_name)];
  previous_journaled_ = entry.journaled;
  previous_unjournaled_ = entry.unjournaled;
  entry = Tables{journaled, unjournaled};
}

ClassInitializer::~ClassInitializer() {
  if (!previous_journaled_ && !previous_unjournaled_)
    Registry().erase(name_);
  else
    Registry()[std::string(name_)] = Tables{previous_journaled_, previous_unjournaled_};
}

IJAInterface* ClassInitializer::GetJournalledInterface(const char* class_name) { return Lookup(class_name, true); }

IJAInterface* ClassInitializer::GetUnjournalledInterface(const char* class_name) {
  return Lookup(class_name, false);
}

bool ClassInitializer::IsRegistered(const char* class_name) {
  auto it = Registry().find(std::string_view(class_name != nullptr ? class_name : ""));
  return it != Registry().end() && it->second.journaled != nullptr;
}

}  // namespace Vorn::JAM
