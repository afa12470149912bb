/*
 * Keeps the AI screen's state and drives its two long operations: turning a prompt into a
 * generated project, and turning that project into a folder on disk. Setters store their value
 * first and then name the screen regions that show it, because the view reads the state back when
 * it redraws. generateWithAI() fills m_generatedProject, which createProject() later checks and
 * hands to a creator. Both are coroutines that may outlive this object, so they hold a QPointer to
 * it and test it after an await before touching a member. A failed generation or creation ends as
 * a userMessage signal.
 */
#include "app/modules/ai_create_project/ai_create_project_controller.h"

#include "app/core/utils/navigation_helper.h"
#include "app/core/utils/outside_text.h"
#include "app/core/values/ui_delays.h"
#include "app/core/values/localization/app_translations.h"
#include "app/data/services/ai_project_creator.h"
#include "app/routes/app_routes.h"

#include <QPointer>
#include <QScopeGuard>
#include <QTimer>

#include <algorithm>

namespace vantelo {

namespace {

UserMessage retrying(const QString &message)
{
    return {.severity = MessageSeverity::warning,
            .title = textOf(QStringLiteral("ai_retrying")),
            .text = message,
            .duration = std::chrono::seconds(5)};
}

QString errorText(const std::exception &error)
{
    return QString::fromUtf8(error.what());
}

} // namespace

AiCreateProjectController::AiCreateProjectController(QObject *parent)
    : Controller(parent)
    , m_serviceFactory(&AiService::create)
{
}

AiCreateProjectController::~AiCreateProjectController()
{
    // Its tools stop and the half-made folder goes; nobody is left to see the result.
    if (m_activeCreator)
        m_activeCreator->cancel();
}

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

// The index is stored unchecked; the view clamps it to the file list when it draws.
void AiCreateProjectController::selectFile(int index)
{
    m_selectedFileIndex = index;
    update({kFilePreview, kFileList});
}

void AiCreateProjectController::updateProjectPath(const QString &path)
{
    m_projectPath = path;
    // The create button is redrawn too, because the view gives it an action only while a path is
    // set.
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
    // A prompt of blanks alone counts as empty. The service gets the trimmed copy, while the field
    // keeps what the user typed.
    const QString prompt = m_promptText.trimmed();
    if (prompt.isEmpty()) {
        _showError(textOf(QStringLiteral("ai_prompt_required")));
        co_return;
    }

    m_isGenerating = true;
    // Dropping the old project sends the screen back from the review to the prompt, where the
    // progress card is shown.
    m_generatedProject.reset();
    m_selectedFileIndex = 0;
    update({kGenerateButton, kResponseSection});

    QPointer<AiCreateProjectController> self(this);
    // The client stays here, in the frame, until its answer is in.
    std::unique_ptr<AiService> service = m_serviceFactory(m_selectedService);
    // The callback captures the guarded pointer instead of this, since a retry may be reported
    // after the screen has gone.
    const auto onRetry = [self](const QString &message) {
        if (!self)
            return;
        self->update({kResponseSection});
        Q_EMIT self->userMessage(retrying(message));
    };

    try {
        auto task = service->generateProject(prompt, onRetry);
        AiGeneratedProject project = co_await task;
        if (!self)
            co_return;
        // Copied out before the move on the next line, which leaves project.error without a
        // dependable value.
        const std::optional<QString> error = project.error;
        m_generatedProject = std::move(project);
        m_isGenerating = false;
        update({kGenerateButton, kResponseSection});
        // A project that carries an error is still stored; the message tells the user why.
        if (error)
            _showError(textOf(QStringLiteral("ai_parse_error")) + QStringLiteral(": ") + *error);
    } catch (const RateLimitException &failure) {
        if (!self)
            co_return;
        m_isGenerating = false;
        update({kGenerateButton, kResponseSection});
        // A rate limit gets its own message with waiting advice, shown for 8 seconds instead of
        // the 3 of an ordinary error.
        _showRateLimitError(failure);
    } catch (const std::exception &failure) {
        if (!self)
            co_return;
        m_isGenerating = false;
        update({kGenerateButton, kResponseSection});
        _showError(textOf(QStringLiteral("ai_generation_failed")) + QStringLiteral(": ") + errorText(failure));
    }
}

QCoro::Task<> AiCreateProjectController::regenerate()
{
    auto task = generateWithAI();
    co_await task;
}

QCoro::Task<> AiCreateProjectController::createProject()
{
    if (!m_generatedProject || !m_generatedProject->isValid()) {
        _showError(textOf(QStringLiteral("ai_invalid_config")));
        co_return;
    }
    if (m_projectPath.isEmpty()) {
        _showError(textOf(QStringLiteral("path_required")));
        co_return;
    }
    // A copy, because clearAll() or another generation can replace m_generatedProject while the
    // creation below is waiting.
    const AiGeneratedProject project = *m_generatedProject;
    // The path must match exactly: "pubspec.yaml" at the top level counts, "app/pubspec.yaml" does
    // not.
    const bool hasManifest = std::any_of(project.files.cbegin(), project.files.cend(), [](const GeneratedFile &file) {
        return file.path == QLatin1String("pubspec.yaml");
    });
    if (!hasManifest) {
        _showError(textOf(QStringLiteral("ai_no_pubspec")).arg(OutsideText::leftToRight(QStringLiteral("pubspec.yaml"))));
        co_return;
    }

    m_isCreating = true;
    update({kCreateProjectButton});

    QPointer<AiCreateProjectController> self(this);
    const auto onStatus = [self](const QString &text) {
        if (self)
            self->setCreationStatus(text);
    };

    // The creator lives in this coroutine's frame and m_activeCreator merely borrows it, so that
    // the destructor can cancel it. The guard below is declared later and therefore runs first:
    // the pointer is cleared before the creator is destroyed, whichever way the function ends.
    AiProjectCreator creator;
    m_activeCreator = &creator;
    const auto forgetCreator = qScopeGuard([self] {
        if (self)
            self->m_activeCreator = nullptr;
    });
    QString projectDir;
    try {
        auto creating = creator.create(project, m_projectPath, onStatus);
        projectDir = co_await creating;
    } catch (const ProjectExistsException &failure) {
        if (self) {
            // This message is shown as it is, without the general "creation failed" prefix used
            // below.
            _showError(failure.message());
            stopCreating();
        }
        co_return;
    } catch (const std::exception &failure) {
        if (self) {
            stopCreating();
            _showError(textOf(QStringLiteral("project_creation_failed")) + QStringLiteral(": ") + errorText(failure),
                       std::chrono::seconds(5));
        }
        co_return;
    }
    if (!self)
        co_return;

    m_isCreating = false;
    update({kCreateProjectButton});

    Q_EMIT userMessage({.severity = MessageSeverity::success,
                        .title = textOf(QStringLiteral("success")),
                        .text = textOf(QStringLiteral("ai_project_created_at")).arg(project.projectName, OutsideText::leftToRight(projectDir)),
                        .duration = std::chrono::seconds(5)});

    auto opening = _openProjectFolder(projectDir);
    co_await opening;
    if (!self)
        co_return;

    // With this as the timer's context, the jump home is dropped if the controller is destroyed
    // before the delay has passed.
    QTimer::singleShot(UiDelays::current().returnHomeAfterAiCreation, this, [] { NavigationHelper::toNextStep(Routes::home); });
}

// Takes the path by value so that the coroutine's frame owns it across the await. The creator here
// is a fresh one, separate from the one that m_activeCreator may point to.
QCoro::Task<void> AiCreateProjectController::_openProjectFolder(QString projectDir)
{
    AiProjectCreator creator;
    auto opening = creator._openProjectFolder(projectDir);
    co_await opening;
}

void AiCreateProjectController::onClose()
{
    m_promptText.clear();
}

void AiCreateProjectController::setCreationStatus(const QString &status)
{
    m_creationStatus = status;
    update({kCreationProgress});
}

// Both regions are refreshed after the fields are reset: the button gets its action back, and the
// empty status hides the progress line.
void AiCreateProjectController::stopCreating()
{
    m_isCreating = false;
    m_creationStatus.clear();
    update({kCreateProjectButton, kCreationProgress});
}

void AiCreateProjectController::_showError(const QString &message, std::chrono::milliseconds duration)
{
    Q_EMIT userMessage(
        {.severity = MessageSeverity::error, .title = textOf(QStringLiteral("error")), .text = message, .duration = duration});
}

void AiCreateProjectController::_showRateLimitError(const RateLimitException &failure)
{
    Q_EMIT userMessage({.severity = MessageSeverity::error,
                        .title = textOf(QStringLiteral("ai_rate_limit_exceeded")),
                        .text = _formatRateLimitError(failure),
                        .duration = std::chrono::seconds(8),
                        .acknowledgeable = true});
}

QString AiCreateProjectController::_formatRateLimitError(const RateLimitException &failure)
{
    return failure.waitAdvice();
}

QString AiCreateProjectController::_getOrgFromPackage(const QString &packageName)
{
    return AiProjectCreator::_getOrgFromPackage(packageName);
}

} // namespace vantelo
