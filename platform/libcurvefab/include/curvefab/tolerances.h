#pragma once
// Process-wide tolerances of the curve framework, kernel units. They are set
// by the section library's initialiser before an evaluator is built; the
// values before any initialisation are the defaults below.

namespace csf {

class Tolerances {
 public:
  // Parameter tolerance: a parameter shift larger than it is a change (1e-10).
  static double getKnotTol();
  // Modelling distance tolerance (default 1e-8 m).
  static double getMsTol();
  static void setMsTol(double tol);
  // Shape distance tolerance (default 1e-8 m).
  static double getShapeMsTol();
  static void setShapeMsTol(double tol);
  // Shape angle tolerance, radians (default 0.5 degree).
  static double getShapeAngTol();
  static void setShapeAngTol(double tol);
  // Machine tolerance for equality of stored values (1e-12).
  static double getMachineTol();
};

}  // namespace csf
