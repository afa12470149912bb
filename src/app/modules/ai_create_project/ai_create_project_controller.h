#pragma once

#include "app/core/registry/controller.h"
#include "app/data/models/ai_generated_project.h"
#include "app/data/services/ai_service.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace vantelo {

class AiProjectCreator;

// The AI screen's state: the description, the chosen service, the generated
// project and the creation progress. The view rebuilds the regions named in
// regionsRefreshed; everything it shows is read from here.
class AiCreateProjectController : public Controller
{
    Q_OBJECT

public:
    // Region ids of the screen.
    static inline const QString kPromptInput = QStringLiteral("ai_prompt_input");
    static inline const QString kResponseSection = QStringLiteral("ai_response_section");
    static inline const QString kGenerateButton = QStringLiteral("ai_generate_button");
    static inline const QString kServiceSelector = QStringLiteral("ai_service_selector");
    static inline const QString kFileList = QStringLiteral("ai_file_list");
    static inline const QString kFilePreview = QStringLiteral("ai_file_preview");
    static inline const QString kProjectPath = QStringLiteral("ai_project_path");
    static inline const QString kCreateProjectButton = QStringLiteral("ai_create_project_button");
    static inline const QString kCreationProgress = QStringLiteral("ai_creation_progress");

    // Makes the AI client for a generation; tests point it at a local server.
    using ServiceFactory = std::function<std::unique_ptr<AiService>(AiServiceType)>;

    explicit AiCreateProjectController(QObject *parent = nullptr);
    ~AiCreateProjectController() override;

    // The description field's text (the field itself belongs to the view).
    QString promptText() const { return m_promptText; }
    // Puts text into the field without a refresh; updatePrompt refreshes too.
    void setPromptText(const QString &text) { m_promptText = text; }

    bool isGenerating() const { return m_isGenerating; }
    bool isCreating() const { return m_isCreating; }
    const std::optional<AiGeneratedProject> &generatedProject() const { return m_generatedProject; }
    QString creationStatus() const { return m_creationStatus; }
    QString projectPath() const { return m_projectPath; }
    int selectedFileIndex() const { return m_selectedFileIndex; }
    AiServiceType selectedService() const { return m_selectedService; }

    void updatePrompt(const QString &text);
    void updateAiService(AiServiceType type);
    void selectFile(int index);
    void updateProjectPath(const QString &path);
    void clearAll();

    QCoro::Task<> generateWithAI();
    QCoro::Task<> regenerate();
    QCoro::Task<> createProject();

    void onClose();

    // Asks the screen to rebuild the widgets bound to these regions.
    void update(const QStringList &regions);

    void setServiceFactory(ServiceFactory factory) { m_serviceFactory = std::move(factory); }

    static QString _formatRateLimitError(const RateLimitException &failure);
    static QString _getOrgFromPackage(const QString &packageName);

Q_SIGNALS:
    void regionsRefreshed(const QStringList &regions);

private:
    void _showError(const QString &message, std::chrono::milliseconds duration = std::chrono::seconds(3));
    void _showRateLimitError(const RateLimitException &failure);
    QCoro::Task<void> _openProjectFolder(QString projectDir);
    void setCreationStatus(const QString &status);
    // Back to idle after a failed creation.
    void stopCreating();

    QString m_promptText;
    bool m_isGenerating = false;
    bool m_isCreating = false;
    std::optional<AiGeneratedProject> m_generatedProject;
    QString m_creationStatus;
    QString m_projectPath;
    int m_selectedFileIndex = 0;
    AiServiceType m_selectedService = AiServiceType::groq;
    ServiceFactory m_serviceFactory;
    // The creation running now, stopped when the screen goes away.
    AiProjectCreator *m_activeCreator = nullptr;
};

} // namespace vantelo
