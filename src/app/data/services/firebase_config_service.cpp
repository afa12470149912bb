#include "app/data/services/firebase_config_service.h"

#include "app/core/network/http_client.h"
#include "app/core/registry/service_registry.h"
#include "app/core/utils/exceptions.h"
#include "app/core/utils/logging.h"
#include "app/core/values/build_settings.h"

namespace vantelo {

FirestoreSettings FirestoreSettings::fromBuild()
{
    return FirestoreSettings{BuildSettings::firestoreBaseUrl(),
                             BuildSettings::firebaseProjectId(),
                             BuildSettings::firebaseApiKey(),
                             BuildSettings::firestoreRulesConsoleUrl(),
                             BuildSettings::firestoreApiConsoleUrl()};
}

FirebaseConfigService::FirebaseConfigService(FirestoreSettings settings)
    : m_settings(std::move(settings))
{
}

std::shared_ptr<FirebaseConfigService> FirebaseConfigService::instance()
{
    try {
        return ServiceRegistry::instance().find<FirebaseConfigService>();
    } catch (const NotRegisteredError &) {
        qCCritical(lcConfig).noquote()
            << "❌ [FirebaseConfigService] FirebaseConfigService is not registered in the service registry";
        throw StateError(QStringLiteral(
            "FirebaseConfigService not registered. Make sure it is initialized in main"));
    }
}

QCoro::Task<> FirebaseConfigService::initialize()
{
    if (isInitialized)
        co_return;
    qCInfo(lcConfig).noquote() << "🔄 [FirebaseConfigService] Fetching from Firestore (Windows/Desktop)";
    co_await _loadFromFirestoreRestApi();
    isInitialized = true;
}

QCoro::Task<> FirebaseConfigService::_loadFromFirestoreRestApi()
{
    qCInfo(lcConfig).noquote() << "🌐 [FirebaseConfigService] Fetching config from Firestore...";
    try {
        HttpClient client(QUrl(m_settings.baseUrl));
        client.setMaximumBodySize(answer_limits::configuration);
        // The key travels as a query parameter; the address is never logged.
        const QString path = QStringLiteral("/v1/projects/%1/databases/(default)/documents/config/app_config?key=%2")
                                 .arg(m_settings.projectId,
                                      QString::fromLatin1(QUrl::toPercentEncoding(m_settings.apiKey)));
        const HttpHeaders headers{{QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")}};
        const HttpResponse response = co_await client.get(path, m_settings.timeout, headers);
        const ConfigDocumentReader reader(m_settings.rulesConsoleUrl, m_settings.apiConsoleUrl);
        m_values = reader.read(response.statusCode, response.body);
    } catch (const std::exception &error) {
        qCCritical(lcConfig).noquote() << "❌ [FirebaseConfigService] Firestore REST API error: "
                                                 + QString::fromUtf8(error.what());
        throw;
    }
}

QString FirebaseConfigService::value(const QString &stored, const char *fieldName) const
{
    if (!isInitialized)
        throw StateError(QStringLiteral("FirebaseConfigService not initialized. Call initialize() first."));
    if (stored.isEmpty()) {
        throw StateError(QStringLiteral("%1 is not configured in Firestore. Please configure it in "
                                        "Firebase Console → Firestore Database → config/app_config.")
                             .arg(QLatin1String(fieldName)));
    }
    return stored;
}

QString FirebaseConfigService::groqApiKey() const { return value(m_values.groqApiKey, "groq_api_key"); }
QString FirebaseConfigService::groqBaseUrl() const { return value(m_values.groqBaseUrl, "groq_base_url"); }
QString FirebaseConfigService::geminiApiKey() const { return value(m_values.geminiApiKey, "gemini_api_key"); }
QString FirebaseConfigService::geminiBaseUrl() const { return value(m_values.geminiBaseUrl, "gemini_base_url"); }
QString FirebaseConfigService::supportUrl() const { return value(m_values.supportUrl, "support_url"); }

} // namespace vantelo
