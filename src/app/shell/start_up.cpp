#include "app/shell/start_up.h"

#include "app/core/registry/service_registry.h"
#include "app/core/utils/exceptions.h"
#include "app/core/utils/logging.h"
#include "app/data/services/auth_service.h"
#include "app/data/services/project_generator_service.h"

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

    qCInfo(lcMain).noquote() << "🔵 [main] Initializing AuthService...";
    qCInfo(lcMain).noquote() << "🔵 [main] Platform: Windows/Desktop";
    try {
        const auto auth = std::make_shared<AuthService>();
        registry.put(auth);
        qCInfo(lcMain).noquote() << "✅ [main] AuthService registered in the service registry";
    } catch (const std::exception &error) {
        qCCritical(lcMain).noquote() << "❌ [main] AuthService initialization failed: "
                                                + QString::fromUtf8(error.what());
        qCCritical(lcMain).noquote() << "❌ [main] Stack trace: " + stackTraceOf(error);
    }
    co_return true;
}

} // namespace vantelo
