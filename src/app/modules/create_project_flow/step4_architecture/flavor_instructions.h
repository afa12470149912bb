#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace vantelo {

// One numbered step of an instruction card.
struct InstructionStep {
    QString number;
    QString title;
    QString description;
    std::optional<QString> code;
    QStringList details;

    bool operator==(const InstructionStep &) const = default;
};

namespace flavor_instructions {

// The five lines of what project creation sets up for Android.
QStringList androidAutomaticLines(const QStringList &flavors);
// What project creation sets up in Xcode: schemes, build configurations, bundle identifiers.
QList<InstructionStep> iosSteps(const QStringList &flavors);
// One `flutter run` step per flavor.
QList<InstructionStep> runSteps(const QStringList &flavors);

} // namespace flavor_instructions

} // namespace vantelo
