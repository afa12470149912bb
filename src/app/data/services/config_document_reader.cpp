#include "app/data/services/config_document_reader.h"

#include "app/core/utils/exceptions.h"
#include "app/core/utils/json_depth.h"
#include "app/core/utils/logging.h"
#include "app/core/values/localization/app_translations.h"

#include <QStringList>

namespace vantelo {

namespace {

const char *const kRulesText =
    "   rules_version = '2';\n"
    "   service cloud.firestore {\n"
    "     match /databases/{database}/documents {\n"
    "       // Allow read access to config/app_config\n"
    "       match /config/app_config {\n"
    "         allow read: if true;\n"
    "       }\n"
    "       // Keep other documents secure\n"
    "       match /{document=**} {\n"
    "         allow read, write: if false;\n"
    "       }\n"
    "     }\n"
    "   }";

nlohmann::ordered_json decode(const QByteArray &body)
{
    if (jsonNestsDeeperThan(body.constData(), std::size_t(body.size()), kJsonNestingLimit))
        throw FormatException(QStringLiteral("The config document nests too deeply"));
    try {
        return nlohmann::ordered_json::parse(body.begin(), body.end());
    } catch (const nlohmann::ordered_json::exception &error) { // syntax, and numbers out of range
        throw FormatException(QString::fromUtf8(error.what()));
    }
}

// The value kinds a field holds ("stringValue", "integerValue", ...), never the value.
QString kindsOf(const nlohmann::ordered_json &field)
{
    QStringList kinds;
    if (field.is_object()) {
        for (const auto &[kind, value] : field.items())
            kinds << QString::fromStdString(kind);
    }
    return QLatin1Char('[') + kinds.join(QStringLiteral(", ")) + QLatin1Char(']');
}

QString valueForLog(const QString &value)
{
    return value.isEmpty() ? QStringLiteral("EMPTY") : value;
}

QString lengthForLog(const QString &key)
{
    return key.isEmpty() ? QStringLiteral("EMPTY") : QStringLiteral("%1 characters").arg(key.size());
}

} // namespace

ConfigDocumentReader::ConfigDocumentReader(QString rulesConsoleUrl, QString apiConsoleUrl)
    : m_rulesConsoleUrl(std::move(rulesConsoleUrl))
    , m_apiConsoleUrl(std::move(apiConsoleUrl))
{
}

RemoteConfigValues ConfigDocumentReader::read(int statusCode, const QByteArray &body) const
{
    switch (statusCode) {
    case 200:
        return readDocument(body);
    case 403:
        failPermission(body);
    case 404:
        throw Exception(QStringLiteral(
            "Config document not found in Firestore.\n\nPlease create:\n- Collection: config\n"
            "- Document: app_config\n- Add fields (String type): groq_api_key, groq_base_url, "
            "gemini_api_key, gemini_base_url, support_url"));
    default: {
        QString text = QString::fromUtf8(body);
        if (text.size() > 200)
            text = text.left(200) + QStringLiteral("...");
        throw Exception(textOf(QStringLiteral("firestore_fetch_failed")).arg(QString::number(statusCode), text));
    }
    }
}

RemoteConfigValues ConfigDocumentReader::readDocument(const QByteArray &body) const
{
    const nlohmann::ordered_json document = decode(body);
    if (!document.is_object())
        throw FormatException(QStringLiteral("The config document is not a JSON object"));

    nlohmann::ordered_json fields = nlohmann::ordered_json::object();
    if (auto it = document.find("fields"); it != document.end()) {
        if (!it->is_object())
            throw FormatException(QStringLiteral("The config document's \"fields\" is not a JSON object"));
        fields = *it;
    }

    QStringList names;
    for (const auto &[name, field] : fields.items())
        names << QString::fromStdString(name);
    qCInfo(lcConfig).noquote() << "🔍 [FirebaseConfigService] Available fields in Firestore: ["
                                      + names.join(QStringLiteral(", ")) + QLatin1Char(']');
    if (!fields.empty()) {
        const auto first = fields.begin();
        qCInfo(lcConfig).noquote() << "🔍 [FirebaseConfigService] Sample field structure: "
                                          + QString::fromStdString(first.key()) + QStringLiteral(" -> ")
                                          + kindsOf(first.value());
    }

    RemoteConfigValues values;
    values.groqApiKey = _getFirestoreStringValue(fields, QStringLiteral("groq_api_key"));
    values.groqBaseUrl = _getFirestoreStringValue(fields, QStringLiteral("groq_base_url"));
    values.geminiApiKey = _getFirestoreStringValue(fields, QStringLiteral("gemini_api_key"));
    values.geminiBaseUrl = _getFirestoreStringValue(fields, QStringLiteral("gemini_base_url"));
    values.supportUrl = _getFirestoreStringValue(fields, QStringLiteral("support_url"));

    qCInfo(lcConfig).noquote() << "🔍 [FirebaseConfigService] Extracted values:";
    qCInfo(lcConfig).noquote() << "   - groq_api_key: " + lengthForLog(values.groqApiKey);
    qCInfo(lcConfig).noquote() << "   - groq_base_url: " + valueForLog(values.groqBaseUrl);
    qCInfo(lcConfig).noquote() << "   - gemini_api_key: " + lengthForLog(values.geminiApiKey);
    qCInfo(lcConfig).noquote() << "   - gemini_base_url: " + valueForLog(values.geminiBaseUrl);
    qCInfo(lcConfig).noquote() << "   - support_url: " + valueForLog(values.supportUrl);

    if (values.groqApiKey.isEmpty()) {
        throw Exception(QStringLiteral("groq_api_key is not configured in Firestore.\n\nAvailable fields: ")
                        + names.join(QStringLiteral(", "))
                        + QStringLiteral("\nPlease ensure the field name is exactly \"groq_api_key\" "
                                         "(case-sensitive) and has a non-empty value."));
    }
    if (values.groqBaseUrl.isEmpty())
        throw Exception(QStringLiteral("groq_base_url is not configured in Firestore"));
    if (values.geminiApiKey.isEmpty())
        throw Exception(QStringLiteral("gemini_api_key is not configured in Firestore"));
    if (values.geminiBaseUrl.isEmpty())
        throw Exception(QStringLiteral("gemini_base_url is not configured in Firestore"));
    if (values.supportUrl.isEmpty())
        throw Exception(QStringLiteral("support_url is not configured in Firestore"));

    qCInfo(lcConfig).noquote() << "✅ [FirebaseConfigService] Config fetched from Firestore";
    qCInfo(lcConfig).noquote() << "   - Groq API Key: " + lengthForLog(values.groqApiKey);
    qCInfo(lcConfig).noquote() << "   - Gemini API Key: " + lengthForLog(values.geminiApiKey);
    return values;
}

void ConfigDocumentReader::failPermission(const QByteArray &body) const
{
    const nlohmann::ordered_json document = decode(body);
    QString errorText = QStringLiteral("Permission denied");
    if (document.is_object()) {
        auto error = document.find("error");
        if (error != document.end() && error->is_object()) {
            auto message = error->find("message");
            if (message != error->end() && message->is_string())
                errorText = QString::fromStdString(message->get<std::string>());
        }
    }

    const QString lower = errorText.toLower();
    if (lower.contains(QStringLiteral("permission")) || lower.contains(QStringLiteral("insufficient"))) {
        throw Exception(
            QStringLiteral("Missing or insufficient permissions to read Firestore document.\n\n"
                           "To fix this, update Firestore Security Rules to allow read access:\n\n"
                           "1. Go to: ")
            + m_rulesConsoleUrl
            + QStringLiteral("\n2. Update the rules to allow read access to the config document:\n\n")
            + QString::fromUtf8(kRulesText)
            + QStringLiteral("\n\n3. Click \"Publish\" to save the rules\n"
                             "4. Wait a few seconds for rules to propagate\n5. Restart the app\n\n"
                             "⚠️  Security Note: This makes the config document publicly readable.\n"
                             "   Consider using Firebase App Check or other security measures.\n\n"
                             "Error: ")
            + errorText);
    }
    throw Exception(
        QStringLiteral("Firestore API is not enabled in your Firebase project.\n\nTo fix this:\n"
                       "1. Go to: ")
        + m_apiConsoleUrl
        + QStringLiteral("\n2. Click \"Enable\" to enable Firestore API\n"
                         "3. Wait a few minutes for it to propagate\n4. Restart the app\n\n"
                         "Then create a Firestore document:\n"
                         "- Go to Firebase Console → Firestore Database\n"
                         "- Create collection: config\n- Create document: app_config\n"
                         "- Add fields (String type): groq_api_key, groq_base_url, gemini_api_key, "
                         "gemini_base_url, support_url\n\nError: ")
        + errorText);
}

QString ConfigDocumentReader::_getFirestoreStringValue(const nlohmann::ordered_json &fields, const QString &name)
{
    const auto it = fields.find(name.toStdString());
    if (it == fields.end()) {
        qCWarning(lcConfig).noquote()
            << QStringLiteral("⚠️  [FirebaseConfigService] Field \"%1\" not found in Firestore document").arg(name);
        return {};
    }
    qCInfo(lcConfig).noquote()
        << QStringLiteral("🔍 [FirebaseConfigService] Field \"%1\" structure: ").arg(name) + kindsOf(*it);

    QString value;
    if (it->is_object()) {
        auto stringValue = it->find("stringValue");
        if (stringValue != it->end() && stringValue->is_string())
            value = QString::fromStdString(stringValue->get<std::string>());
    }
    if (value.isEmpty()) {
        qCWarning(lcConfig).noquote()
            << QStringLiteral("⚠️  [FirebaseConfigService] Field \"%1\" exists but has empty value").arg(name);
    }
    return value;
}

} // namespace vantelo
