#pragma once

#include "app/data/services/config_document_reader.h"

#include <QString>

#include <QCoroTask>

#include <chrono>
#include <memory>

namespace vantelo {

// Where the configuration document lives; the defaults come from the build.
struct FirestoreSettings {
    QString baseUrl;
    QString projectId;
    QString apiKey;
    QString rulesConsoleUrl;
    QString apiConsoleUrl;
    std::chrono::milliseconds timeout{std::chrono::seconds(10)};

    static FirestoreSettings fromBuild();
};

// Reads config/app_config once at start-up and holds its five values for the run.
class FirebaseConfigService
{
public:
    explicit FirebaseConfigService(FirestoreSettings settings = FirestoreSettings::fromBuild());

    // The registered service; raises StateError when none is registered.
    static std::shared_ptr<FirebaseConfigService> instance();

    // Loads the document unless already loaded; failures reach the caller unchanged.
    QCoro::Task<> initialize();

    bool isInitialized = false;

    // Each raises StateError when not initialized or when its value is empty.
    QString groqApiKey() const;
    QString groqBaseUrl() const;
    QString geminiApiKey() const;
    QString geminiBaseUrl() const;
    QString supportUrl() const;

private:
    QCoro::Task<> _loadFromFirestoreRestApi();
    QString value(const QString &stored, const char *fieldName) const;

    FirestoreSettings m_settings;
    RemoteConfigValues m_values;
};

} // namespace vantelo
