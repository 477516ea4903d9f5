#pragma once

#include <QLocale>
#include <QString>
#include <optional>

#include "results/Computed.h"
#include "results/FrameOfReference.h"
#include "results/Kinematics.h"

namespace mobirel::results {

// The headers of a point's energy columns.
inline const QString kKineticEnergyHeaderText = QStringLiteral("Ec(J)");
inline const QString kPotentialEnergyHeaderText = QStringLiteral("Epp(J)");
inline const QString kMechanicalEnergyHeaderText = QStringLiteral("Em(J)");

// The field strength the potential energy is computed with, in N/kg.
inline constexpr double kFieldStrength = 9.81;

// A mass the user typed, read as the scale dialog's distance box reads its number: the
// locale's display form (ReadLocaleNumber: its decimal separator, no grouping, an
// optional exponent). Empty unless it is a finite number above 0: a body has a mass.
[[nodiscard]] std::optional<double> ReadMass(const QString& text, const QLocale& locale);

// A row's kinetic, potential and mechanical energies, in joules.
struct Energies {
  Computed kinetic;     // ½·m·(vx² + vy²)
  Computed potential;   // m·g·h, h the height along the frame's upward vertical
  Computed mechanical;  // kinetic + potential
};

// How the height follows from a position in the frame: y itself for an untilted frame
// with y up, −y with y down, x·sin + y·cos of the tilt otherwise (HeightCoefficientsOf).
enum class HeightForm { Y, MinusY, Tilted };
[[nodiscard]] HeightForm HeightFormOf(const FrameOfReference& frame);

// The energies of a body of `kilograms` at (xMetres, yMetres) in `frame`, moving at
// (vx, vy); a velocity that cannot be computed, or a value no double holds, makes the
// energies that need it uncomputable for the same reason.
[[nodiscard]] Energies ComputeEnergies(const Computed& vx, const Computed& vy, double xMetres,
                                       double yMetres, const FrameOfReference& frame,
                                       double kilograms);

// The energies of a results row in the results' frame with the point's mass; empty without
// a mass (Kinematics::mass) or without both velocities on the row.
[[nodiscard]] std::optional<Energies> RowEnergiesOf(const Kinematics& kinematics,
                                                    const KinematicsRow& row);

}  // namespace mobirel::results
