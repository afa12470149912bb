#pragma once

#include "app/core/widgets/selectable_tile.h"
#include "app/data/models/project_config.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace vantelo {

class Step2Controller;

// One selectable platform tile: an icon, a title and subtitle, and a check
// mark. A footer, when set, is laid out under that head inside the card.
class PlatformCheckboxTile : public SelectableTile
{
    Q_OBJECT

public:
    struct Options {
        QString title;
        QString subtitle;
        QString icon; // a Material Icons glyph
        bool isSelected = false;
        std::function<void(bool)> onChanged; // with the state the user asks for
        QString key;
    };

    explicit PlatformCheckboxTile(Options options, QWidget *parent = nullptr);

    bool isSelected() const { return isChecked(); }
    QString title() const { return m_options.title; }
    QString subtitle() const { return m_options.subtitle; }

    void setFooter(QWidget *footer);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintTile(QPainter &painter) override;

private:
    int headHeight() const;

    Options m_options;
    QWidget *m_footer = nullptr;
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
    void refresh();

    std::shared_ptr<Step2Controller> m_controller;
    QList<PlatformCheckboxTile *> m_tiles;
};

} // namespace vantelo
