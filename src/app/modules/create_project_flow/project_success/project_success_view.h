#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

class QGraphicsOpacityEffect;
class QPropertyAnimation;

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

// The success card: check mark, title, project name and folder, and the
// note that the app returns home. Fades in while the badge grows.
class SuccessScreenWidget : public QWidget
{
    Q_OBJECT

public:
    SuccessScreenWidget(const QString &projectName, const QString &projectPath, QWidget *parent = nullptr);
    ~SuccessScreenWidget() override;

    QString projectName() const { return m_projectName; }
    QString projectPath() const { return m_projectPath; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_projectName;
    QString m_projectPath;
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
