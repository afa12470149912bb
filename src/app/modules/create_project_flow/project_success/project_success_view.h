#pragma once

#include "app/data/services/generator/creation_report.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QGraphicsOpacityEffect;
class QPropertyAnimation;
class QScrollArea;

namespace vantelo {

class ProjectSuccessController;

// The green check badge; its scale grows in when the card appears.
class SuccessCheckBadge : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(qreal scale READ scale WRITE setScale)

public:
    explicit SuccessCheckBadge(QWidget *parent = nullptr);
    qreal scale() const { return m_scale; }
    void setScale(qreal scale);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_scale = 1;
};

// The success card: check mark, title, the creation's problems and the
// analyzer's verdict when there are any, project name and folder, and either
// the note that the app returns home or, after problems, a button for it.
// It is as tall as its content and scrolls inside when the window is not.
// Fades in while the badge grows.
class SuccessScreenWidget : public QWidget
{
    Q_OBJECT

public:
    struct Options {
        QString projectName;
        QString projectPath;
        CreationReport report;
        std::function<void()> onHome; // "Back to Home", offered after problems
    };

    explicit SuccessScreenWidget(Options options, QWidget *parent = nullptr);
    ~SuccessScreenWidget() override;

    QString projectName() const { return m_options.projectName; }
    QString projectPath() const { return m_options.projectPath; }
    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *buildProblemsPanel(QWidget *parent) const;
    QWidget *buildAnalysisResult(const AnalysisReport &analysis, Qt::Alignment alignment, QWidget *parent) const;

    Options m_options;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_content = nullptr;
    QGraphicsOpacityEffect *m_fade = nullptr;
    // The entrance: released with the card.
    QPointer<QPropertyAnimation> _fadeAnimation;
    QPointer<QPropertyAnimation> _scaleAnimation;
};

class ProjectSuccessView : public QWidget
{
    Q_OBJECT

public:
    explicit ProjectSuccessView(QWidget *parent = nullptr);
    ~ProjectSuccessView() override;

private:
    std::shared_ptr<ProjectSuccessController> m_controller;
};

} // namespace vantelo
