#include "app/data/providers/path_flutter_sdk.h"

#include "app/core/utils/logging.h"
#include "app/core/utils/outside_text.h"
#include "app/data/models/dart_version.h"

#include <QRegularExpression>

namespace vantelo {

std::optional<PathFlutterSdk> PathFlutterSdk::fromVersionOutput(const QString &text)
{
    static const QRegularExpression flutter(QStringLiteral(R"(^Flutter\s+(\S+))"),
                                            QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = flutter.match(text);
    // The version is shown on a card and in the review: only a version's characters.
    if (!match.hasMatch() || !OutsideText::isReleaseVersion(match.captured(1)))
        return std::nullopt;
    PathFlutterSdk sdk{match.captured(1), QString()};
    if (const std::optional<DartVersion> dart = dartSdkVersionFrom(text))
        sdk.dartSdkVersion = dart->toString();
    return sdk;
}

QCoro::Task<std::optional<PathFlutterSdk>> PathFlutterSdk::probe(std::chrono::milliseconds timeout)
{
    try {
        auto asking = ProcessRunner::shared().runDirect(QStringLiteral("flutter"), {QStringLiteral("--version")},
                                                        QString(), timeout);
        const ProcessResult result = co_await asking;
        if (result.exitCode != 0) {
            qCInfo(lcCatalogue).noquote() << "flutter --version:" << result.standardError.left(400);
            co_return std::nullopt;
        }
        co_return fromVersionOutput(result.standardOutput);
    } catch (const std::exception &error) {
        // The runner is stopping, or could not start the program.
        qCInfo(lcCatalogue).noquote() << "flutter --version:" << QString::fromUtf8(error.what());
        co_return std::nullopt;
    }
}

} // namespace vantelo
