#include "app/modules/create_project_flow/step1_project_details/preset_picker_dialog.h"

#include "app/core/values/app_text_styles.h"
#include "app/core/values/localization/app_translations.h"
#include "app/core/widgets/app_text.h"
#include "app/core/widgets/create_project_flow_shared_widgets/creator_look.h"
#include "app/core/widgets/custom_button.h"
#include "app/core/widgets/selectable_tile.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace vantelo {

namespace {

namespace glyphs {
inline constexpr char16_t bookmark = 0xE866;
inline constexpr char16_t chevronRight = 0xE5CC;
inline constexpr char16_t chevronLeft = 0xE5CB;
inline constexpr char16_t file = 0xE2C8; // folder_open
} // namespace glyphs

constexpr double kRowHeight = 56;
constexpr int kRowsInView = 5;

// One saved preset: its name, when it was saved, and an arrow.
class PresetRow : public SelectableTile
{
public:
    PresetRow(const PresetEntry &entry, QWidget *parent)
        : SelectableTile(parent)
    {
        setObjectName(QStringLiteral("preset_row"));
        setAccessibleName(entry.name);
        setCheckable(false);
        setCornerRadius(10);
        auto *row = new QHBoxLayout(this);
        DesignScale::follow(this, [this, row] {
            row->setContentsMargins(DesignScale::px(16), DesignScale::px(8), DesignScale::px(12), DesignScale::px(8));
            row->setSpacing(DesignScale::px(12));
            setMinimumHeight(DesignScale::px(kRowHeight));
        });
        row->addWidget(creator::iconLabel(glyphs::bookmark, 22, AppColors::seed, this));
        auto *texts = new QVBoxLayout;
        texts->setSpacing(0);
        auto *name = new AppText(entry.name, AppTextStyles::bodyLarge.withWeight(QFont::DemiBold), this);
        name->setObjectName(QStringLiteral("preset_row_name"));
        name->setMaxLines(1);
        texts->addWidget(name);
        if (entry.savedAt.isValid()) {
            auto *date = new AppText(QLocale().toString(entry.savedAt.date(), QLocale::ShortFormat),
                                     AppTextStyles::caption, this);
            date->setMaxLines(1);
            texts->addWidget(date);
        }
        row->addLayout(texts, 1);
        // Points the way the row leads: towards the end of the line in either direction.
        const bool rightToLeft = QGuiApplication::layoutDirection() == Qt::RightToLeft;
        QLabel *chevron = creator::iconLabel(rightToLeft ? glyphs::chevronLeft : glyphs::chevronRight, 22,
                                             AppColors::mutedText, this);
        chevron->setObjectName(QStringLiteral("preset_row_chevron"));
        row->addWidget(chevron);
        for (QWidget *child : findChildren<QWidget *>())
            child->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintTile(QPainter &painter) override { paintCard(painter); }
};

} // namespace

PresetPickerDialog::PresetPickerDialog(QWidget *window, const QList<PresetEntry> &presets,
                                       std::function<void(const PresetEntry &)> onPicked,
                                       std::function<void()> onOpenFile)
    : ModalSheet(window, 560, QStringLiteral("preset_picker_dialog"))
{
    QWidget *owner = card();
    addTitleRow(glyphs::bookmark, AppText::fromKey(QStringLiteral("choose_preset_title"), AppTextStyles::h5, owner),
                QStringLiteral("preset_picker_close"), textOf(QStringLiteral("cancel")));

    auto *description = AppText::fromKey(QStringLiteral("choose_preset_description"), AppTextStyles::caption, owner);
    description->setWordWrap(true);
    cardLayout()->addWidget(description);

    if (presets.isEmpty()) {
        auto *empty = AppText::fromKey(QStringLiteral("no_presets_yet"), AppTextStyles::bodyMedium.withColor(AppColors::mutedText), owner);
        empty->setObjectName(QStringLiteral("preset_picker_empty"));
        empty->setWordWrap(true);
        empty->setAlignment(Qt::AlignCenter);
        DesignScale::follow(empty, [empty] { empty->setMinimumHeight(DesignScale::px(kRowHeight) * 2); });
        cardLayout()->addWidget(empty);
    } else {
        auto *scroll = new QScrollArea(owner);
        scroll->setObjectName(QStringLiteral("preset_picker_list"));
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
        scroll->viewport()->setAutoFillBackground(false);
        auto *rows = new QWidget;
        rows->setAutoFillBackground(false);
        auto *column = new QVBoxLayout(rows);
        column->setContentsMargins(0, 0, 0, 0);
        for (const PresetEntry &entry : presets) {
            auto *row = new PresetRow(entry, rows);
            connect(row, &QAbstractButton::clicked, this, [this, entry, onPicked] {
                dismiss();
                if (onPicked)
                    onPicked(entry);
            });
            column->addWidget(row);
        }
        column->addStretch(1);
        scroll->setWidget(rows);
        DesignScale::follow(scroll, [scroll, column, count = std::min<qsizetype>(presets.size(), kRowsInView)] {
            column->setSpacing(DesignScale::px(8));
            // Room for a few rows at once; more scroll.
            scroll->setMinimumHeight(int(count) * (DesignScale::px(kRowHeight) + DesignScale::px(8)));
        });
        cardLayout()->addWidget(scroll, 1);
    }

    auto *buttons = new QHBoxLayout;
    CustomButton::Options openOptions;
    openOptions.text = textOf(QStringLiteral("open_preset_file"));
    openOptions.icon = creator::glyph(glyphs::file);
    openOptions.key = QStringLiteral("preset_open_file_button");
    openOptions.type = ButtonType::outlined;
    openOptions.height = 44;
    openOptions.onPressed = [this, onOpenFile] {
        dismiss();
        if (onOpenFile)
            onOpenFile();
    };
    buttons->addWidget(new CustomButton(std::move(openOptions), owner));
    buttons->addStretch(1);
    cardLayout()->addLayout(buttons);
}

} // namespace vantelo
