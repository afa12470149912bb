/*
 * Lists the chosen packages in a modal sheet, with the architecture packages in one section and
 * the rest in another. The rows are a snapshot of the controller's selectedPackages: rebuild()
 * throws them away and makes them anew each time the controller refreshes its features region. The
 * edit and remove buttons only pass a package name to the callbacks, so a row goes away when the
 * controller reports the change, not on the click itself. Because each rebuild replaces the
 * buttons, it also notes which one had the keyboard focus and hands the focus on.
 */
#include "app/core/widgets/create_project_flow_shared_widgets/selected_packages_dialog.h"

#include "app/core/utils/outside_text.h"
#include "app/core/values/app_text_styles.h"
#include "app/core/values/localization/app_translations.h"
#include "app/core/widgets/app_text.h"
#include "app/core/widgets/clear_layout.h"
#include "app/core/widgets/create_project_flow_shared_widgets/creator_look.h"
#include "app/core/widgets/focus_order.h"
#include "app/core/widgets/scaled.h"
#include "app/modules/create_project_flow/step5_features/step5_controller.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace vantelo {

namespace {

namespace glyphs {
inline constexpr char16_t close = 0xE5CD;
inline constexpr char16_t edit = 0xE3C9;
inline constexpr char16_t remove = 0xE872; // delete
} // namespace glyphs

// Makes a flat button that shows one glyph of the icon font. The key becomes its object name,
// which rebuild() relies on to find the matching button in another row.
QToolButton *iconButton(char16_t glyph, const QColor &color, const QString &key, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(key);
    button->setText(creator::glyph(glyph));
    DesignScale::follow(button, [button] {
        QFont icon;
        icon.setFamilies({AppFonts::icons()});
        // The pixel size never goes below 8, however small the scale makes it.
        icon.setPixelSize(std::max(8, DesignScale::px(20)));
        button->setFont(icon);
    });
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QToolButton { color: %1; border: none; }"
                                         " QToolButton:disabled { color: %2; }")
                              .arg(color.name(), AppColors::disabled.name()));
    return button;
}

} // namespace

// The controller must not be null, as it is read before the constructor ends. Either callback may
// be empty, and its button then does nothing.
SelectedPackagesDialog::SelectedPackagesDialog(QWidget *window, std::shared_ptr<Step5Controller> controller,
                                               std::function<void(const QString &)> onRemove,
                                               std::function<void(const QString &)> onEditVersion)
    : ModalSheet(window, 600, QStringLiteral("selected_packages_dialog"))
    , m_controller(std::move(controller))
    , m_onRemove(std::move(onRemove))
    , m_onEditVersion(std::move(onEditVersion))
{
    QWidget *owner = card();
    auto *header = new QHBoxLayout;
    m_title = new AppText(QString(), AppTextStyles::h5, owner);
    m_title->setObjectName(QStringLiteral("selected_packages_title"));
    header->addWidget(m_title, 1);
    auto *close = iconButton(glyphs::close, AppColors::mutedText, QStringLiteral("selected_packages_close"), owner);
    connect(close, &QToolButton::clicked, this, &ModalSheet::dismiss);
    header->addWidget(close);
    cardLayout()->addLayout(header);

    auto *scroll = new QScrollArea(owner);
    // The content takes the width of the viewport, so rows fill the sheet without a horizontal
    // scroll bar.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The second selector reaches the viewport and the content widget, which would otherwise paint
    // their own background over the sheet.
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    // It has no parent yet; setWidget() below makes the scroll area its owner.
    m_rows = new QWidget;
    m_rowsLayout = new QVBoxLayout(m_rows);
    DesignScale::follow(m_rowsLayout, [this] {
        m_rowsLayout->setContentsMargins(0, 0, 0, 0);
        m_rowsLayout->setSpacing(DesignScale::px(8));
    });
    scroll->setWidget(m_rows);
    cardLayout()->addWidget(scroll, 1);

    connect(m_controller.get(), &StepController::regionsRefreshed, this, [this](const QStringList &regions) {
        if (regions.contains(Step5Controller::kFeatures))
            rebuild();
    });
    // The first fill has to wait until m_title and m_rowsLayout exist, as rebuild() writes to
    // both.
    rebuild();
}

void SelectedPackagesDialog::rebuild()
{
    // A row's button that had focus hands it to the same button of the row
    // now in its place, so the keyboard user stays where they were.
    QString focusedRow;
    QString focusedButton;
    int focusedIndex = -1;
    // This has to be read before the layout is cleared, while the focused button and its row still
    // exist.
    if (QWidget *focused = QApplication::focusWidget(); focused && m_rows->isAncestorOf(focused)) {
        focusedButton = focused->objectName();
        // The row is known only when the button is a direct child of a row frame, which is why
        // iconButton() is given the row as parent.
        if (QWidget *row = focused->parentWidget(); row && row->parentWidget() == m_rows) {
            focusedRow = row->objectName();
            focusedIndex = int(rowFrames().indexOf(row));
        }
    }
    clearLayout(m_rowsLayout);

    const QList<SelectedPackage> &selection = m_controller->selectedPackages;
    m_title->setFullText(textOf(QStringLiteral("selected_packages_count")).arg(selection.size()));
    QList<SelectedPackage> required;
    QList<SelectedPackage> custom;
    // Both lists keep the order of the selection.
    for (const SelectedPackage &entry : selection)
        (m_controller->isArchitecturePackage(entry.packageName) ? required : custom).append(entry);

    auto section = [this](const QString &title, const QString &key, const QList<SelectedPackage> &entries,
                          bool isRequired) {
        // A section without entries shows no heading either.
        if (entries.isEmpty())
            return;
        auto *heading = new AppText(title.arg(entries.size()), AppTextStyles::label.withColor(AppColors::seed), m_rows);
        heading->setObjectName(key);
        m_rowsLayout->addWidget(heading);
        for (const SelectedPackage &entry : entries) {
            auto *row = new QFrame(m_rows);
            // This name does three jobs: it is the selector in the style sheet below, the prefix
            // that rowFrames() looks for, and the key by which the focused row is found again
            // after a rebuild.
            row->setObjectName(QStringLiteral("selected_row_") + entry.packageName);
            // The selector limits the background to the frame; a style without one would pass on
            // to the labels and buttons inside.
            row->setStyleSheet(QStringLiteral("#%1 { background: rgba(255,255,255,0.04); border-radius: %2px; }")
                                   .arg(row->objectName())
                                   .arg(DesignScale::px(10)));
            auto *line = new QHBoxLayout(row);
            DesignScale::follow(line, [line] {
                line->setContentsMargins(DesignScale::px(12), DesignScale::px(8), DesignScale::px(8), DesignScale::px(8));
            });
            auto *texts = new QVBoxLayout;
            scaled::spacing(texts, 2);
            auto *nameRow = new QHBoxLayout;
            auto *name = new AppText(entry.packageName, AppTextStyles::bodyMedium.withWeight(QFont::DemiBold), row);
            name->setObjectName(QStringLiteral("selected_row_name"));
            nameRow->addWidget(name);
            if (isRequired) {
                auto *tag = new AppText(QStringLiteral("REQUIRED"), TextStyle{10, QFont::Bold, AppColors::brandEnd}, row);
                tag->setObjectName(QStringLiteral("selected_row_required_tag"));
                nameRow->addWidget(tag);
            }
            nameRow->addStretch(1);
            texts->addLayout(nameRow);
            auto *version = new AppText(textOf(QStringLiteral("version_value")).arg(OutsideText::leftToRight(entry.version)), AppTextStyles::caption, row);
            version->setObjectName(QStringLiteral("selected_row_version"));
            texts->addWidget(version);
            line->addLayout(texts, 1);

            // The click handlers need their own copy, because entry refers to a list that is gone
            // once rebuild() returns.
            const QString packageName = entry.packageName;
            auto *edit = iconButton(glyphs::edit, AppColors::seed, QStringLiteral("edit_version_button"), row);
            edit->setToolTip(textOf(QStringLiteral("edit_version")));
            connect(edit, &QToolButton::clicked, this, [this, packageName] {
                if (m_onEditVersion)
                    m_onEditVersion(packageName);
            });
            line->addWidget(edit);
            auto *remove = iconButton(glyphs::remove, AppColors::error, QStringLiteral("remove_package_button"), row);
            remove->setToolTip(textOf(QStringLiteral("remove_logo")));
            remove->setEnabled(!isRequired); // required packages cannot be removed
            connect(remove, &QToolButton::clicked, this, [this, packageName] {
                if (m_onRemove)
                    m_onRemove(packageName);
            });
            line->addWidget(remove);
            m_rowsLayout->addWidget(row);
        }
    };
    section(textOf(QStringLiteral("architecture_packages_count")), QStringLiteral("architecture_packages_section"), required,
            true);
    section(textOf(QStringLiteral("custom_packages_count")), QStringLiteral("custom_packages_section"), custom, false);
    // The stretch takes up the spare height, so a few rows stay together at the top.
    m_rowsLayout->addStretch(1);
    // New widgets join the end of Qt's focus chain, so the order is set again after every rebuild.
    focus_order::followLayout(window());

    // Nothing in the rows had the focus, so it is left where it is.
    if (focusedButton.isEmpty())
        return;
    const QList<QWidget *> rows = rowFrames();
    QWidget *row = nullptr;
    // The same package is preferred, even if it now stands at another position.
    for (QWidget *candidate : rows) {
        if (candidate->objectName() == focusedRow)
            row = candidate;
    }
    // If that package is gone, the row at its old index takes over, counted across both sections.
    // With three rows, removing index 1 leads to the row that moved up into 1, and removing index
    // 2 is clamped to 1, the new last row.
    if (!row && !rows.isEmpty() && focusedIndex >= 0)
        row = rows.at(std::min<qsizetype>(focusedIndex, rows.size() - 1));
    if (row)
        focus_order::restore(row, focusedButton);
}

// Returns the package rows from top to bottom. Headings are left out by their names, and the
// stretch at the end by having no widget.
QList<QWidget *> SelectedPackagesDialog::rowFrames() const
{
    QList<QWidget *> rows;
    for (int i = 0; i < m_rowsLayout->count(); ++i) {
        QWidget *widget = m_rowsLayout->itemAt(i)->widget();
        if (widget && widget->objectName().startsWith(QLatin1String("selected_row_")))
            rows.append(widget);
    }
    return rows;
}

} // namespace vantelo
