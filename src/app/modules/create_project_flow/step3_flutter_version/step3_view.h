#pragma once

#include "app/core/widgets/selectable_tile.h"
#include "app/data/models/flutter_version_model.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QFrame;
class QLabel;
class QVBoxLayout;

namespace vantelo {

class AppText;
class AppTextField;
class Step3Controller;

// One stable release; the whole card is one button.
class FlutterVersionCard : public SelectableTile
{
    Q_OBJECT

public:
    FlutterVersionCard(Release release, bool isRecommended, bool isSelected, std::function<void()> onTap,
                       QWidget *parent = nullptr);

    const Release &release() const { return m_release; }
    bool isRecommended() const { return m_recommended; }
    bool isSelected() const { return isChecked(); }
    void setRecommended(bool recommended);
    // FVM has this version installed.
    bool isInstalled() const { return m_installed; }
    void setInstalled(bool installed);
    void setSelected(bool selected) { setChecked(selected); }
    // The card of the Flutter on PATH: "on this computer" where a release shows its date.
    bool isOnThisComputer() const { return m_onThisComputer; }
    void setOnThisComputer(bool onThisComputer);
    // The date line as the card shows it.
    QString dateText() const;

    QSize sizeHint() const override;

protected:
    void paintTile(QPainter &painter) override;

private:
    Release m_release;
    bool m_recommended = false;
    bool m_installed = false;
    bool m_onThisComputer = false;
};

// The SDK version step: catalogue list, custom version and the FVM shortcut.
class Step3View : public QWidget
{
    Q_OBJECT

public:
    explicit Step3View(QWidget *parent = nullptr);
    ~Step3View() override;

private:
    void refresh(const QStringList &regions);
    void _refreshVersionList();
    void _refreshCustomVersion();
    void _refreshDropdown();
    QWidget *buildLoading();
    QWidget *buildError();
    QWidget *buildListed();
    QWidget *buildFvmCard(QWidget *parent);
    QWidget *buildCustomBox(QWidget *parent);
    QWidget *buildOfflineNotice(QWidget *parent);

    // Kept for as long as the screen lives, even after its route is left.
    std::shared_ptr<Step3Controller> m_controller;
    QVBoxLayout *m_contentLayout = nullptr;
    QPointer<QWidget> m_state;
    QPointer<AppText> m_offlineText;
    QPointer<QFrame> m_customBox;
    QPointer<AppText> m_customTitle;
    QPointer<AppTextField> m_customField;
    QPointer<QWidget> m_customMessage;
    QPointer<QWidget> m_dropdown;
    QPointer<QVBoxLayout> m_cardLayout;
    QList<QPointer<FlutterVersionCard>> m_cards;
    // Set while the view writes the field itself, so that is not taken as typing.
    bool m_syncingField = false;
};

} // namespace vantelo
