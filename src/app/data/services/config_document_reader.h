#pragma once

#include <QByteArray>
#include <QString>

#include <nlohmann/json.hpp>

namespace vantelo {

// The five values of the configuration document.
struct RemoteConfigValues {
    QString groqApiKey;
    QString groqBaseUrl;
    QString geminiApiKey;
    QString geminiBaseUrl;
    QString supportUrl;
};

// Turns the document database's answer for config/app_config into the five
// values, logging what it finds (never a key), or raises Exception with the
// message that tells the user how to fix the backend.
class ConfigDocumentReader
{
public:
    explicit ConfigDocumentReader(QString projectConsoleRulesUrl, QString projectConsoleApiUrl);

    RemoteConfigValues read(int statusCode, const QByteArray &body) const;

    // One field's stringValue; "" when the field is absent or of another kind.
    static QString _getFirestoreStringValue(const nlohmann::ordered_json &fields, const QString &name);

private:
    RemoteConfigValues readDocument(const QByteArray &body) const;
    [[noreturn]] void failPermission(const QByteArray &body) const;

    QString m_rulesConsoleUrl;
    QString m_apiConsoleUrl;
};

} // namespace vantelo
