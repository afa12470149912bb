#pragma once

#include "app/core/widgets/create_project_flow_shared_widgets/platform_selection_widget.h"
#include "app/data/models/project_config.h"
#include "app/modules/create_project_flow/step4_architecture/flavor_instructions.h"

#include <QColor>
#include <QFrame>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QVBoxLayout;

namespace vantelo {

class AppTextField;
class CopyButton;
class Step4Controller;

// One architecture choice; looks like a platform tile.
class ArchitectureRadioTile : public PlatformCheckboxTile
{
    Q_OBJECT

public:
    struct Options {
        QString title;
        QString subtitle;
        QString icon; // a Material Icons glyph
        bool isSelected = false;
        std::function<void()> onChanged;
        QString key;
    };

    explicit ArchitectureRadioTile(Options options, QWidget *parent = nullptr);
};

// The six architecture tiles, rebuilt with the "architecture_selection" region.
class ArchitectureSelectionWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ArchitectureSelectionWidget(QWidget *parent = nullptr);
    ~ArchitectureSelectionWidget() override;

    // The tiles in their order.
    QList<ArchitectureRadioTile *> tiles() const;

private:
    void refresh();

    std::shared_ptr<Step4Controller> m_controller;
    QVBoxLayout *m_tileLayout = nullptr;
    QList<ArchitectureRadioTile *> m_tiles;
};

// Code on one line that scrolls sideways, with a copy control above it.
class CodeBlockWidget : public QFrame
{
    Q_OBJECT

public:
    explicit CodeBlockWidget(QString code, QWidget *parent = nullptr);

    QString code() const { return m_code; }
    CopyButton *copyButton() const { return m_copy; }

private:
    QString m_code;
    CopyButton *m_copy = nullptr;
};

// A card of numbered steps under a tinted icon and a title.
class SetupInstructionCard : public QFrame
{
    Q_OBJECT

public:
    SetupInstructionCard(QString icon, QColor color, QString title, QList<InstructionStep> steps,
                         const QString &key = QString(), QWidget *parent = nullptr);

    const QList<InstructionStep> &steps() const { return m_steps; }

private:
    QList<InstructionStep> m_steps;
};

// The Android, iOS and run cards under a header that expands them.
class FlavorSetupInstructionsWidget : public QWidget
{
    Q_OBJECT

public:
    explicit FlavorSetupInstructionsWidget(QStringList flavors, QWidget *parent = nullptr);

    bool isExpanded() const { return m_expanded; }
    void setExpanded(bool expanded);

    // Flavors beyond this many are summed up in one line, so a huge pasted
    // list cannot stall the screen.
    static constexpr int kMaximumShownFlavors = 50;

private:
    QStringList m_flavors;
    bool m_expanded = false;
    QWidget *m_header = nullptr;
    QPointer<QWidget> m_cards;
    QVBoxLayout *m_layout = nullptr;
};

// The flavor toggle, the names field and the instructions; rebuilt with the
// "flavor_configuration" region.
class FlavorConfigurationWidget : public QWidget
{
    Q_OBJECT

public:
    explicit FlavorConfigurationWidget(QWidget *parent = nullptr);
    ~FlavorConfigurationWidget() override;

private:
    void rebuild();
    void buildFlavorDetails();

    std::shared_ptr<Step4Controller> m_controller;
    ArchitectureRadioTile *m_toggle = nullptr;
    QVBoxLayout *m_bodyLayout = nullptr;
    QPointer<AppTextField> m_namesField; // none while flavors are off
};

} // namespace vantelo
