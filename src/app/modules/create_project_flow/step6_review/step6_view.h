#pragma once

#include "app/modules/create_project_flow/step6_review/step6_controller.h"

#include <QWidget>

#include <memory>

class QVBoxLayout;

namespace vantelo {

class CreatorNavigationButtons;
class IDESelectionWidget;

// The review step: the configuration in cards, the IDE choice, whether to
// check the result with the analyzer, and "Create Project" in the frame's
// button bar.
class Step6View : public QWidget
{
    Q_OBJECT

public:
    explicit Step6View(QWidget *parent = nullptr);
    ~Step6View() override;

private:
    QWidget *buildContent();
    // "Preview" opens what the creation would do (CreationPreviewSheet).
    void _addPreviewButton(CreatorNavigationButtons *navigation);
    void _addSavePresetButton(CreatorNavigationButtons *navigation);
    void _openSavePresetDialog();
    // The analyzer choice for this creation.
    QWidget *buildVerifyBox(QWidget *parent);
    void _refreshReviewContent();
    QWidget *_buildReviewSection(const QString &title, const QList<Step6Controller::ReviewItem> &items,
                                 const QString &key);
    QWidget *_buildLogoReviewSection(const QString &logoPath);

    // Kept for as long as the screen lives, even after its route is left.
    std::shared_ptr<Step6Controller> m_controller;
    QWidget *m_reviewContent = nullptr;
    QVBoxLayout *m_reviewLayout = nullptr;
};

} // namespace vantelo
