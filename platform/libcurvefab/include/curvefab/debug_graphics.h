#pragma once
// Debug graphics of the framework: absent unless a host installs an
// instance; tests install a recorder.

#include <cstdio>
#include <string>
#include <vector>

#include "curvefab/geometry.h"

namespace csf {

class IDebugGraphics {
 public:
  virtual ~IDebugGraphics();
  // The instance in force; null when none is installed.
  static IDebugGraphics* inst();
  static void install(IDebugGraphics* graphics);  // null removes it (not owned)

  virtual void drawVXEntity(int entity, int colour) = 0;
  virtual void drawPoint(const Vector3d& point, int colour) = 0;
  virtual void drawVector(const Vector3d& at, const Vector3d& vector, double length, int colour) = 0;
  virtual void showMessage(const char* text) = 0;
  virtual void setOutputFile(FILE* file) = 0;
};

// Keeps what it is given.
class RecordingDebugGraphics : public IDebugGraphics {
 public:
  void drawVXEntity(int entity, int) override { entities.push_back(entity); }
  void drawPoint(const Vector3d& point, int) override { points.push_back(point); }
  void drawVector(const Vector3d& at, const Vector3d&, double, int) override { vectors.push_back(at); }
  void showMessage(const char* text) override { messages.emplace_back(text ? text : ""); }
  void setOutputFile(FILE* file) override { files.push_back(file); }
  std::vector<int> entities;
  std::vector<Vector3d> points, vectors;
  std::vector<std::string> messages;
  std::vector<FILE*> files;
};

}  // namespace csf
