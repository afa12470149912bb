#pragma once

#include "app/core/widgets/selectable_tile.h"
#include "app/data/models/project_config.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QVBoxLayout;

namespace vantelo {

class Step6Controller;

// "Installed" with a green check, or "Not installed" with a red cross.
class IDEStatusBadge : public QWidget
{
    Q_OBJECT

public:
    explicit IDEStatusBadge(bool isInstalled, QWidget *parent = nullptr);
    bool isInstalled() const { return m_isInstalled; }
    QString text() const;

private:
    bool m_isInstalled;
};

// One IDE choice. Without an action it is drawn at half strength and
// takes neither clicks nor focus.
class IDEOptionTile : public SelectableTile
{
    Q_OBJECT

public:
    struct Options {
        IDEOption option = IDEOption::autoDetect;
        bool isSelected = false;
        bool isInstalled = false;
        std::function<void()> onTap; // none: the choice cannot be taken
    };

    explicit IDEOptionTile(Options options, QWidget *parent = nullptr);

    IDEOption option() const { return m_options.option; }
    bool isSelected() const { return isChecked(); }
    bool isInstalled() const { return m_options.isInstalled; }
    bool isTappable() const { return isEnabled(); }

    // The element key of a choice's tile ("ide_option_vscode").
    static QString keyFor(IDEOption option);
    // Choices that need no installed program: always open to the user.
    static bool needsInstall(IDEOption option);

protected:
    void paintTile(QPainter &painter) override;

private:
    Options m_options;
};

// A spinner and "Detecting installed IDEs...".
class IDEDetectionLoadingWidget : public QWidget
{
    Q_OBJECT

public:
    explicit IDEDetectionLoadingWidget(QWidget *parent = nullptr);
};

// The heading and either the loading line or the six choices; rebuilt with
// the review step's "ide_selection" region.
class IDESelectionWidget : public QWidget
{
    Q_OBJECT

public:
    explicit IDESelectionWidget(std::shared_ptr<Step6Controller> controller, QWidget *parent = nullptr);
    ~IDESelectionWidget() override;

    IDEOptionTile *tile(IDEOption option) const;

private:
    void rebuild();

    std::shared_ptr<Step6Controller> m_controller;
    QVBoxLayout *m_body = nullptr;
    QList<QPointer<QWidget>> m_items;
};

} // namespace vantelo
