/*
 * Turns a row's velocities and position, with a typed mass, into joules. The frame first decides
 * how height follows from the coordinates; the energies are then built from Computed operations
 * alone, so a reason in a velocity reaches the kinetic and mechanical energies while the potential
 * one keeps its number.
 */
#include "results/Energies.h"

#include <cmath>

#include "core/NumberText.h"

namespace mobirel::results {

std::optional<double> ReadMass(const QString& text, const QLocale& locale) {
  const std::optional<double> typed = ReadLocaleNumber(text, locale);
  if (!typed || !std::isfinite(*typed) || !(*typed > 0.0))
    return std::nullopt;
  return typed;
}

HeightForm HeightFormOf(const FrameOfReference& frame) {
  const HeightCoefficients k = HeightCoefficientsOf(frame);
  // Exact comparison works because an untilted frame gets the literal coefficients 0 and ±1, not
  // computed sines. A tilt of 180° has a sine near 1e-16 and stays Tilted.
  if (k.ofX == 0.0 && k.ofY == 1.0)
    return HeightForm::Y;
  if (k.ofX == 0.0 && k.ofY == -1.0)
    return HeightForm::MinusY;
  return HeightForm::Tilted;
}

Energies ComputeEnergies(const Computed& vx, const Computed& vy, double xMetres, double yMetres,
                         const FrameOfReference& frame, double kilograms) {
  const Computed mass = Operand(kilograms);
  Computed height = 0.0;
  switch (HeightFormOf(frame)) {
    case HeightForm::Y:
      height = Operand(yMetres);
      break;
    case HeightForm::MinusY:
      height = Operand(-yMetres);
      break;
    case HeightForm::Tilted: {
      const HeightCoefficients k = HeightCoefficientsOf(frame);
      height = Add(Multiply(Operand(xMetres), k.ofX), Multiply(Operand(yMetres), k.ofY));
      break;
    }
  }
  Energies energies;
  // With 2 kg at (3, 4) m/s this is 1 · 25 = 25 J. Regrouping the factors can change the last bit
  // of the result.
  energies.kinetic = Multiply(Multiply(0.5, mass), Add(Multiply(vx, vx), Multiply(vy, vy)));
  energies.potential = Multiply(Multiply(mass, kFieldStrength), height);
  energies.mechanical = Add(energies.kinetic, energies.potential);
  return energies;
}

std::optional<Energies> RowEnergiesOf(const Kinematics& kinematics, const KinematicsRow& row) {
  // The first and last rows have no neighbour on one side, hence no velocities and no energies. A
  // velocity that is present but uncomputable still goes through.
  if (!kinematics.mass || !row.vx || !row.vy)
    return std::nullopt;
  return ComputeEnergies(*row.vx, *row.vy, row.xMetres, row.yMetres, kinematics.frame,
                         *kinematics.mass);
}

}  // namespace mobirel::results
