#pragma once
// A node of an update graph: an option object that remembers whether it was
// changed since it was made. A node holding other nodes answers their
// changes through IsAnyChildChanged.

namespace Vorn {
namespace ModlMath {

class UpdateGraphNode {
 public:
  virtual ~UpdateGraphNode() = default;
  // Changed itself, or through a child node.
  bool NeedToUpdate() const { return m_changed || IsAnyChildChanged(); }

 protected:
  UpdateGraphNode() = default;
  UpdateGraphNode(const UpdateGraphNode&) = default;
  UpdateGraphNode& operator=(const UpdateGraphNode&) = default;
  virtual bool IsAnyChildChanged() const { return false; }
  void MarkChanged() { m_changed = true; }

 private:
  bool m_changed = false;
};

}  // namespace ModlMath
}  // namespace Vorn
