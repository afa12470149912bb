#include "app/modules/create_project_flow/step4_architecture/flavor_instructions.h"

#include "app/core/utils/outside_text.h"
#include "app/core/values/localization/app_translations.h"

namespace vantelo::flavor_instructions {

QStringList androidAutomaticLines(const QStringList &flavors)
{
    return {
        textOf(QStringLiteral("flavor_auto_detect_gradle")).arg(OutsideText::leftToRight(QStringLiteral("build.gradle"))),
        textOf(QStringLiteral("flavor_auto_dimensions"))
                .arg(OutsideText::leftToRight(QStringLiteral("flavorDimensions")),
                     OutsideText::leftToRight(QStringLiteral("build.gradle(.kts)"))),
        textOf(QStringLiteral("flavor_auto_product_flavors"))
                .arg(OutsideText::leftToRight(QStringLiteral("productFlavors")),
                     OutsideText::leftToRight(flavors.join(QStringLiteral(", ")))),
        textOf(QStringLiteral("flavor_auto_app_names")),
        textOf(QStringLiteral("flavor_auto_manifest")).arg(OutsideText::leftToRight(QStringLiteral("AndroidManifest.xml"))),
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
        schemes.details << textOf(QStringLiteral("flavor_scheme_file"))
                                   .arg(flavor, OutsideText::leftToRight(QStringLiteral("ios/Runner.xcodeproj/xcshareddata/xcschemes/")
                                                                         + flavor + QStringLiteral(".xcscheme")));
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
        step.title = textOf(QStringLiteral("flavor_run_title")).arg(flavor);
        step.code = QStringLiteral("flutter run --flavor ") + flavor + QStringLiteral(" -t lib/main_") + flavor
                    + QStringLiteral(".dart");
        steps.append(step);
    }
    return steps;
}

} // namespace vantelo::flavor_instructions
