#pragma once

#include "app/core/widgets/app_scaffold.h"

#include <QCoroTask>
#include <QPointer>

#include <memory>

class QHBoxLayout;
class QVBoxLayout;

namespace vantelo {

class AiCreateProjectController;
class AppText;
class AppTextField;
class CustomButton;

namespace detail {
class FileListRow;
}

// The AI screen: a prompt face to describe the app and start a generation,
// and a review face with the generated files, a code viewer and the bar that
// creates the project. Everything shown comes from the controller; each
// refreshed region rebuilds only its own widgets.
class AiCreateProjectView : public AppScaffold
{
    Q_OBJECT

public:
    explicit AiCreateProjectView(QWidget *parent = nullptr);
    ~AiCreateProjectView() override;

    // The description field's four examples: chip title and prompt text.
    struct Example {
        QString title;
        QString prompt;
    };
    static const QList<Example> &examples();

private:
    enum class Face { none, prompt, review };

    QWidget *buildHeader();
    QWidget *buildPromptFace();
    QWidget *buildReviewFace();
    QWidget *buildServiceSelector();
    QWidget *buildDescriptionCard();
    QWidget *buildBottomBar();

    void refresh(const QStringList &regions);
    void _refreshResponseSection();
    void _refreshPromptInput();
    void _refreshServiceSelector();
    void _refreshGenerateButton();
    void _refreshFileList();
    void _refreshFilePreview();
    void _refreshProjectPath();
    void _refreshCreateButton();
    void _refreshCreationProgress();

    QCoro::Task<void> _logout();
    QCoro::Task<void> _browseProjectPath();

    // Kept for as long as the screen lives, even after its route is left.
    std::shared_ptr<AiCreateProjectController> m_controller;
    Face m_face = Face::none;

    QPointer<QWidget> m_newButton;
    QVBoxLayout *m_bodyLayout = nullptr;
    QPointer<QWidget> m_body;

    // Prompt face (null while the review face is shown).
    QPointer<AppTextField> m_promptField;
    QPointer<QWidget> m_groqOption;
    QPointer<QWidget> m_geminiOption;
    QPointer<QVBoxLayout> m_generateLayout;

    // Review face (null while the prompt face is shown).
    QList<detail::FileListRow *> m_fileRows;
    QPointer<QVBoxLayout> m_previewLayout;
    QPointer<QHBoxLayout> m_progressLayout;
    QPointer<QWidget> m_pathIcon;
    QPointer<AppText> m_pathText;
    QPointer<QHBoxLayout> m_createLayout;
};

} // namespace vantelo
