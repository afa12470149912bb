#pragma once

#include "app/data/models/project_config.h"
#include "app/modules/create_project_flow/step_controller.h"

#include <QString>
#include <QStringList>

namespace vantelo {

// Step 4 of the wizard: the state-management architecture and the build
// flavors. While flavors are on, their names must follow the flavor-name rule.
class Step4Controller : public StepController
{
    Q_OBJECT

public:
    // Region ids of the screen.
    static inline const QString kArchitectureSelection = QStringLiteral("architecture_selection");
    static inline const QString kFlavorConfiguration = QStringLiteral("flavor_configuration");
    // The names changed: their check and the Next button follow, the field is kept.
    static inline const QString kFlavorNames = QStringLiteral("flavor_names");

    Step4Controller();

    // Content of the flavor-names field, one name a line.
    QString flavorNamesText;

    void _initializeFlavors();
    void updateArchitecture(ArchitectureType type);
    void toggleFlavors(bool value);
    void updateFlavorsFromText(const QString &text);
    // Empty while flavors are off or their names are fine, else the message.
    QString flavorNamesProblem() const;
    void nextStep();
    void previousStep();

    // One name a line, trimmed, empty lines dropped; order and duplicates kept.
    static QStringList flavorNamesFromText(const QString &text);
};

} // namespace vantelo
