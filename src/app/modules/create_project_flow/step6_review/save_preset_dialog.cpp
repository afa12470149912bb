#include "app/modules/create_project_flow/step6_review/save_preset_dialog.h"

#include "app/core/values/app_text_styles.h"
#include "app/core/values/localization/app_translations.h"
#include "app/core/widgets/app_text.h"
#include "app/core/widgets/app_text_field.h"
#include "app/core/widgets/create_project_flow_shared_widgets/creator_look.h"
#include "app/core/widgets/custom_button.h"
#include "app/data/providers/preset_store.h"
#include "app/modules/create_project_flow/step_controller.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace vantelo {

namespace {
namespace glyphs {
inline constexpr char16_t bookmarkAdd = 0xE8E7; // bookmark_border... a bookmark outline
inline constexpr char16_t save = 0xE161;
} // namespace glyphs
} // namespace

SavePresetDialog::SavePresetDialog(QWidget *window, std::function<QString(const QString &)> save,
                                   std::function<bool(const QString &)> exists)
    : ModalSheet(window, 520, QStringLiteral("save_preset_dialog"))
    , m_save(std::move(save))
    , m_exists(std::move(exists))
{
    QWidget *owner = card();
    QToolButton *close =
            addTitleRow(glyphs::bookmarkAdd, AppText::fromKey(QStringLiteral("save_preset_title"), AppTextStyles::h5, owner),
                        QStringLiteral("save_preset_close"), textOf(QStringLiteral("cancel")));
    close->setFocusPolicy(Qt::NoFocus); // Escape closes; Tab goes between field and buttons

    auto *description = AppText::fromKey(QStringLiteral("save_preset_description"), AppTextStyles::caption, owner);
    description->setWordWrap(true);
    cardLayout()->addWidget(description);

    AppTextField::Options nameOptions;
    nameOptions.label = textOf(QStringLiteral("preset_name"));
    nameOptions.hint = textOf(QStringLiteral("preset_name_hint"));
    nameOptions.key = QStringLiteral("preset_name_field");
    nameOptions.errorKey = QStringLiteral("preset_name_error");
    nameOptions.validator = [](const QString &text) {
        return PresetStore::sanitizeName(text).isEmpty() ? textOf(QStringLiteral("preset_name_required")) : QString();
    };
    nameOptions.onChanged = [this](const QString &) { updateNote(); };
    nameOptions.onSubmitted = [this](const QString &) { submit(); };
    m_name = new AppTextField(std::move(nameOptions), owner);
    cardLayout()->addWidget(m_name);

    m_note = new AppText(QString(), AppTextStyles::caption, owner);
    m_note->setObjectName(QStringLiteral("preset_name_note"));
    m_note->setWordWrap(true);
    m_note->hide();
    cardLayout()->addWidget(m_note);

    m_error = new AppText(QString(), AppTextStyles::bodySmall.withColor(AppColors::error), owner);
    m_error->setObjectName(QStringLiteral("save_preset_error"));
    m_error->setWordWrap(true);
    m_error->hide();
    cardLayout()->addWidget(m_error);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    CustomButton::Options cancelOptions;
    cancelOptions.text = textOf(QStringLiteral("cancel"));
    cancelOptions.onPressed = [this] { dismiss(); };
    cancelOptions.key = QStringLiteral("save_preset_cancel");
    cancelOptions.type = ButtonType::outlined;
    cancelOptions.height = 44;
    cancelOptions.width = 120;
    buttons->addWidget(new CustomButton(std::move(cancelOptions), owner));
    CustomButton::Options saveOptions;
    saveOptions.text = textOf(QStringLiteral("save"));
    saveOptions.icon = creator::glyph(glyphs::save);
    saveOptions.onPressed = [this] { submit(); };
    saveOptions.key = QStringLiteral("save_preset_confirm");
    saveOptions.useGradient = true;
    saveOptions.height = 44;
    saveOptions.width = 140;
    buttons->addWidget(new CustomButton(std::move(saveOptions), owner));
    DesignScale::follow(owner, [this, buttons] {
        buttons->setSpacing(DesignScale::px(12));
        fitHeight();
    });
    cardLayout()->addLayout(buttons);
    fitHeight();
}

void SavePresetDialog::fitHeight()
{
    // The sheet centres the card at its size hint, which leaves wrapped texts
    // no room for their second line: the card asks for the height its width needs.
    const int needed = cardLayout()->totalHeightForWidth(card()->width());
    card()->setMinimumHeight(std::min(needed, card()->maximumHeight()));
}

void SavePresetDialog::updateNote()
{
    m_error->hide();
    const QString typed = m_name->text();
    const QString name = PresetStore::sanitizeName(typed);
    QString note;
    if (!name.isEmpty() && m_exists && m_exists(typed))
        note = textOf(QStringLiteral("preset_will_replace")).arg(name);
    else if (!name.isEmpty() && name != typed.trimmed())
        note = textOf(QStringLiteral("preset_will_save_as")).arg(name);
    m_note->setFullText(note);
    m_note->setVisible(!note.isEmpty());
    fitHeight();
}

void SavePresetDialog::submit()
{
    if (!m_name->validate())
        return;
    try {
        m_save(m_name->text());
    } catch (...) {
        m_error->setFullText(textOf(QStringLiteral("preset_save_failed")) + QStringLiteral(": ")
                             + StepController::errorText(std::current_exception()));
        m_error->show();
        fitHeight();
        return;
    }
    dismiss();
}

} // namespace vantelo
