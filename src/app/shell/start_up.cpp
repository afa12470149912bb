#include "app/shell/start_up.h"

#include "app/core/registry/service_registry.h"
#include "app/core/utils/exceptions.h"
#include "app/core/utils/logging.h"
#include "app/data/services/auth_service.h"
#include "app/data/services/project_generator_service.h"
#include "app/shell/notifications.h"

namespace vantelo {

namespace {
QString stackTraceOf(const std::exception &error)
{
    if (const auto *known = dynamic_cast<const Exception *>(&error))
        return known->stackTrace();
    return QStringLiteral("(no stack trace)");
}
} // namespace

QCoro::Task<bool> startUp(FirestoreSettings settings)
{
    ServiceRegistry &registry = ServiceRegistry::instance();

    qCInfo(lcMain).noquote() << "🔵 [main] Initializing FirebaseConfigService...";
    try {
        auto config = std::make_shared<FirebaseConfigService>(std::move(settings));
        registry.put(config);
        co_await config->initialize();
        qCInfo(lcMain).noquote() << "✅ [main] FirebaseConfigService initialized (Windows - Firestore)";
    } catch (const std::exception &error) {
        qCCritical(lcMain).noquote() << "❌ [main] FirebaseConfigService initialization failed: "
                                                + QString::fromUtf8(error.what());
        qCCritical(lcMain).noquote() << "❌ [main] Stack trace: " + stackTraceOf(error);
        qCCritical(lcMain).noquote() << "❌ [main] App cannot start without configuration values";
        co_return false;
    }

    const auto generator = ProjectGeneratorService::instance();
    registry.put(generator);
    // The generator's messages for the user appear as notifications.
    QObject::connect(generator.get(), &ProjectGeneratorService::errorShown, generator.get(),
                     [](const QString &title, const QString &message, int durationMs) {
                         Notifications::show(
                                 Notification::error(title, message, std::chrono::milliseconds(durationMs)));
                     });

    qCInfo(lcMain).noquote() << "🔵 [main] Initializing AuthService...";
    qCInfo(lcMain).noquote() << "🔵 [main] Platform: Windows/Desktop";
    try {
        const auto auth = std::make_shared<AuthService>();
        registry.put(auth);
        // The account service's messages for the user appear as notifications.
        QObject::connect(auth.get(), &AuthService::notificationRequested, auth.get(),
                         [](const QString &title, const QString &message, int durationMs,
                            quint32 textColor, quint32 backgroundColor) {
                             Notification notification;
                             notification.title = title;
                             notification.message = message;
                             notification.duration = std::chrono::milliseconds(durationMs);
                             notification.position = Notification::Position::bottom;
                             if (textColor != 0)
                                 notification.textColor = QColor::fromRgba(textColor);
                             // The default look is a neutral one, not the error red.
                             notification.backgroundColor = backgroundColor != 0
                                     ? QColor::fromRgba(backgroundColor)
                                     : QColor(0x30, 0x30, 0x45);
                             Notifications::show(notification);
                         });
        qCInfo(lcMain).noquote() << "✅ [main] AuthService registered in the service registry";
    } catch (const std::exception &error) {
        qCCritical(lcMain).noquote() << "❌ [main] AuthService initialization failed: "
                                                + QString::fromUtf8(error.what());
        qCCritical(lcMain).noquote() << "❌ [main] Stack trace: " + stackTraceOf(error);
    }
    co_return true;
}

} // namespace vantelo
