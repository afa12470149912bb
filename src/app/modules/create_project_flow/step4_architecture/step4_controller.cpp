#include "app/modules/create_project_flow/step4_architecture/step4_controller.h"

#include "app/core/values/localization/app_translations.h"
#include "app/data/services/project_generator_service.h"
#include "app/routes/app_routes.h"

namespace vantelo {

Step4Controller::Step4Controller()
{
    _initializeFlavors();
}

void Step4Controller::_initializeFlavors()
{
    guarded(textOf(QStringLiteral("failed_init_flavors")),
            [this] { flavorNamesText = generator().config().flavorNames.join(QLatin1Char('\n')); });
}

void Step4Controller::updateArchitecture(ArchitectureType type)
{
    if (guarded(textOf(QStringLiteral("failed_update_architecture")), [&] { generator().updateArchitecture(type); }))
        update({kArchitectureSelection});
}

void Step4Controller::toggleFlavors(bool value)
{
    if (guarded(textOf(QStringLiteral("failed_toggle_flavors")), [&] { generator().config().useFlavors = value; }))
        update({kFlavorConfiguration});
}

void Step4Controller::updateFlavorsFromText(const QString &text)
{
    if (guarded(textOf(QStringLiteral("failed_update_flavors")), [&] {
            flavorNamesText = text;
            generator().config().flavorNames = flavorNamesFromText(text);
        }))
        update({kFlavorNames});
}

QString Step4Controller::flavorNamesProblem() const
{
    const ProjectConfig &config = generator().config();
    if (!config.useFlavors)
        return {};
    return ProjectConfig::_flavorNamesProblem(config.flavorNames).value_or(QString());
}

QStringList Step4Controller::flavorNamesFromText(const QString &text)
{
    QStringList names;
    for (const QStringView piece : QStringView(text).split(QLatin1Char('\n'))) {
        const QStringView name = piece.trimmed();
        if (!name.isEmpty())
            names.append(name.toString());
    }
    return names;
}

void Step4Controller::nextStep()
{
    // The button is disabled meanwhile; this also covers a call that does not come from it.
    if (const QString problem = flavorNamesProblem(); !problem.isEmpty()) {
        _showError(problem);
        return;
    }
    _navigate(Routes::step5);
}

void Step4Controller::previousStep()
{
    _navigate(Routes::step3);
}

} // namespace vantelo
