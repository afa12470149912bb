#include "app/modules/ai_create_project/ai_create_project_controller.h"

namespace vantelo {

AiCreateProjectController::AiCreateProjectController(QObject *parent)
    : Controller(parent)
{
}

AiCreateProjectController::~AiCreateProjectController() = default;

void AiCreateProjectController::update(const QStringList &regions)
{
    Q_EMIT regionsRefreshed(regions);
}

void AiCreateProjectController::updatePrompt(const QString &text)
{
    m_promptText = text;
    update({kPromptInput});
}

void AiCreateProjectController::updateAiService(AiServiceType type)
{
    m_selectedService = type;
    update({kServiceSelector});
}

void AiCreateProjectController::selectFile(int index)
{
    m_selectedFileIndex = index;
    update({kFilePreview, kFileList});
}

void AiCreateProjectController::updateProjectPath(const QString &path)
{
    m_projectPath = path;
    update({kProjectPath, kCreateProjectButton});
}

void AiCreateProjectController::clearAll()
{
    m_promptText.clear();
    m_generatedProject.reset();
    m_projectPath.clear();
    m_selectedFileIndex = 0;
    m_creationStatus.clear();
    update({kPromptInput, kResponseSection, kProjectPath, kFilePreview});
}

QCoro::Task<> AiCreateProjectController::generateWithAI()
{
    co_return;
}

QCoro::Task<> AiCreateProjectController::regenerate()
{
    auto task = generateWithAI();
    co_await task;
}

QCoro::Task<> AiCreateProjectController::createProject()
{
    co_return;
}

void AiCreateProjectController::onClose()
{
    m_promptText.clear();
}

void AiCreateProjectController::setCreationStatus(const QString &status)
{
    m_creationStatus = status;
}

void AiCreateProjectController::_showError(const QString &) {}
void AiCreateProjectController::_showRateLimitError(const RateLimitException &) {}

QString AiCreateProjectController::_formatRateLimitError(const RateLimitException &)
{
    return {};
}

QString AiCreateProjectController::_getOrgFromPackage(const QString &)
{
    return {};
}

} // namespace vantelo
