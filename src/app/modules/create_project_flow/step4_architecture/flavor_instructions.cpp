#include "app/modules/create_project_flow/step4_architecture/flavor_instructions.h"

#include "app/core/values/localization/app_translations.h"

namespace vantelo::flavor_instructions {

QStringList androidAutomaticLines(const QStringList &flavors)
{
    return {
        QStringLiteral("✓ Detect build.gradle format (Groovy or Kotlin DSL)"),
        QStringLiteral("✓ Add flavorDimensions to build.gradle(.kts)"),
        QStringLiteral("✓ Configure productFlavors for: ") + flavors.join(QStringLiteral(", ")),
        QStringLiteral("✓ Set app names for each flavor"),
        QStringLiteral("✓ Update AndroidManifest.xml"),
    };
}

QList<InstructionStep> iosSteps(const QStringList &flavors)
{
    // The Flutter tool runs `--flavor f` with the scheme named f and the
    // configurations Debug-f, Profile-f and Release-f.
    InstructionStep schemes;
    schemes.number = QStringLiteral("1");
    schemes.title = textOf(QStringLiteral("flavor_ios_schemes"));
    schemes.description = textOf(QStringLiteral("flavor_ios_automatic"));
    InstructionStep configurations;
    configurations.number = QStringLiteral("2");
    configurations.title = textOf(QStringLiteral("flavor_ios_configurations"));
    configurations.description = textOf(QStringLiteral("flavor_ios_configurations_note"));
    InstructionStep bundle;
    bundle.number = QStringLiteral("3");
    bundle.title = textOf(QStringLiteral("flavor_ios_bundle"));
    bundle.description = textOf(QStringLiteral("flavor_ios_bundle_note"));

    // The last flavor is the release one and keeps the bare identifier.
    const QString last = flavors.isEmpty() ? QString() : flavors.last();
    for (const QString &flavor : flavors) {
        schemes.details << QStringLiteral("Scheme \"") + flavor + QStringLiteral("\": ios/Runner.xcodeproj/xcshareddata/xcschemes/")
                                   + flavor + QStringLiteral(".xcscheme");
        configurations.details << QStringLiteral("Debug-") + flavor << QStringLiteral("Profile-") + flavor
                               << QStringLiteral("Release-") + flavor;
        bundle.details << (flavor == last ? flavor + QStringLiteral(": com.example.myapp")
                                          : flavor + QStringLiteral(": com.example.myapp.") + flavor);
    }
    return {schemes, configurations, bundle};
}

QList<InstructionStep> runSteps(const QStringList &flavors)
{
    QList<InstructionStep> steps;
    for (const QString &flavor : flavors) {
        InstructionStep step;
        step.number = flavor;
        step.title = QStringLiteral("Run ") + flavor + QStringLiteral(" flavor");
        step.code = QStringLiteral("flutter run --flavor ") + flavor + QStringLiteral(" -t lib/main_") + flavor
                    + QStringLiteral(".dart");
        steps.append(step);
    }
    return steps;
}

} // namespace vantelo::flavor_instructions
