#pragma once

#include "app/data/models/project_config.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QVBoxLayout;
class QVariantAnimation;

namespace vantelo {

class Step2Controller;

// One selectable platform tile; the whole tile reacts to a tap.
class PlatformCheckboxTile : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(qreal selectionLevel READ selectionLevel WRITE setSelectionLevel)
    Q_PROPERTY(qreal hoverLevel READ hoverLevel WRITE setHoverLevel)

public:
    struct Options {
        QString title;
        QString subtitle;
        QString icon; // a Material Icons glyph
        bool isSelected = false;
        std::function<void(bool)> onChanged;
        QString key;
    };

    explicit PlatformCheckboxTile(Options options, QWidget *parent = nullptr);

    bool isSelected() const { return m_options.isSelected; }
    QString title() const { return m_options.title; }
    QString subtitle() const { return m_options.subtitle; }

    qreal selectionLevel() const { return m_selectionLevel; }
    void setSelectionLevel(qreal level);
    qreal hoverLevel() const { return m_hoverLevel; }
    void setHoverLevel(qreal level);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void animate(const char *property, qreal from, qreal to);

    Options m_options;
    qreal m_selectionLevel = 0;
    qreal m_hoverLevel = 0;
    bool m_hovered = false;
};

// The three platform tiles of step 2, rebuilt with the step's
// "platform_selection" region.
class PlatformSelectionWidget : public QWidget
{
    Q_OBJECT

public:
    explicit PlatformSelectionWidget(QWidget *parent = nullptr);
    ~PlatformSelectionWidget() override;

    PlatformCheckboxTile *tile(PlatformType platform) const;

private:
    void rebuild();

    std::shared_ptr<Step2Controller> m_controller;
    QVBoxLayout *m_layout = nullptr;
    QList<QPointer<PlatformCheckboxTile>> m_tiles;
    // Looks before the rebuild, so a changed tile animates to its new look.
    QList<bool> m_previous;
};

} // namespace vantelo
