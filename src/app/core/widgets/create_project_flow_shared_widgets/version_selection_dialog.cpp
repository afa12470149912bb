#include "app/core/widgets/create_project_flow_shared_widgets/version_selection_dialog.h"

#include "app/core/values/app_text_styles.h"
#include "app/core/values/localization/app_translations.h"
#include "app/core/widgets/app_text.h"
#include "app/core/widgets/create_project_flow_shared_widgets/creator_look.h"
#include "app/core/widgets/create_project_flow_shared_widgets/loading_spinner.h"
#include "app/core/widgets/text_direction.h"
#include "app/data/models/selected_package.h"

#include <QHBoxLayout>
#include <QListView>
#include <QPainter>
#include <QStringListModel>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

namespace vantelo {

namespace {

namespace glyphs {
inline constexpr char16_t flutterDash = 0xE00B;
inline constexpr char16_t star = 0xE838;
} // namespace glyphs

constexpr double kRowHeight = 44;

// One version row: marker, version text, and the "Latest" tag.
class VersionRowDelegate : public QStyledItemDelegate
{
public:
    VersionRowDelegate(QString current, QString latest, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_current(std::move(current))
        , m_latest(std::move(latest))
    {
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        return {option.rect.width(), DesignScale::px(kRowHeight)};
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QString version = index.data().toString();
        const bool current = version == m_current;
        const QRect row = option.rect;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        if (option.state & QStyle::State_MouseOver)
            painter->fillRect(row, QColor(255, 255, 255, 12));
        if (option.state & QStyle::State_HasFocus) { // the row the keyboard is on
            painter->setPen(QPen(AppColors::seed.lighter(125), std::max<qreal>(2, DesignScale::pxF(2))));
            painter->setBrush(Qt::NoBrush);
            painter->drawRoundedRect(QRectF(row).adjusted(2, 2, -2, -2), DesignScale::pxF(8), DesignScale::pxF(8));
        }
        if (index.row() > 0) { // thin separator
            painter->setPen(QColor(255, 255, 255, 20));
            painter->drawLine(row.topLeft() + QPoint(DesignScale::px(8), 0), row.topRight() - QPoint(DesignScale::px(8), 0));
        }

        const int side = DesignScale::px(20);
        const QRectF marker(row.left() + DesignScale::px(12), row.center().y() - side / 2.0, side, side);
        if (current) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(creator::brandGradient(marker));
            painter->drawEllipse(marker);
            QFont icon;
            icon.setFamilies({AppFonts::icons()});
            icon.setPixelSize(std::max(8, DesignScale::px(14)));
            painter->setFont(icon);
            painter->setPen(Qt::white);
            painter->drawText(marker, Qt::AlignCenter, creator::glyph(creator::icons::check));
        } else {
            painter->setPen(QPen(AppColors::hint, DesignScale::pxF(1.5)));
            painter->setBrush(Qt::NoBrush);
            painter->drawEllipse(marker.adjusted(1, 1, -1, -1));
        }

        QFont text = (current ? AppTextStyles::bodyMedium.withWeight(QFont::Bold) : AppTextStyles::bodyMedium).font();
        painter->setFont(text);
        painter->setPen(current ? QColor(Qt::white) : AppColors::text);
        const int textLeft = int(marker.right()) + DesignScale::px(12);
        const QRect textRect(textLeft, row.top(), row.right() - textLeft - DesignScale::px(90), row.height());
        painter->drawText(textRect, TextDirection::drawFlags(version, Qt::AlignLeft | Qt::AlignVCenter, painter->layoutDirection()),
                          QFontMetrics(text).elidedText(version, Qt::ElideRight, textRect.width()));

        if (version == m_latest) {
            const QFont tagFont = TextStyle{11, QFont::DemiBold, AppColors::success}.font();
            const QString tag = creator::glyph(glyphs::star);
            const int width = DesignScale::px(72);
            const QRectF pill(row.right() - DesignScale::px(12) - width, row.center().y() - DesignScale::px(11), width,
                              DesignScale::px(22));
            QColor fill = AppColors::success;
            fill.setAlphaF(0.15);
            painter->setPen(Qt::NoPen);
            painter->setBrush(fill);
            painter->drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
            QFont icon;
            icon.setFamilies({AppFonts::icons()});
            icon.setPixelSize(std::max(8, DesignScale::px(13)));
            painter->setFont(icon);
            painter->setPen(AppColors::success);
            const QRectF starRect(pill.left() + DesignScale::px(8), pill.top(), DesignScale::px(14), pill.height());
            painter->drawText(starRect, Qt::AlignCenter, tag);
            painter->setFont(tagFont);
            painter->drawText(pill.adjusted(DesignScale::px(24), 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                              textOf(QStringLiteral("latest")));
        }
        painter->restore();
    }

private:
    QString m_current;
    QString m_latest;
};

} // namespace

VersionSelectionDialog::VersionSelectionDialog(QWidget *window, PubPackage package,
                                               std::function<void(const QString &)> onVersionSelected)
    : ModalSheet(window, 520, QStringLiteral("version_dialog"))
    , m_package(std::move(package))
    , m_onVersionSelected(std::move(onVersionSelected))
{
    QWidget *owner = card();
    addTitleRow(glyphs::flutterDash, AppText::fromKey(QStringLiteral("select_version"), AppTextStyles::h5, owner),
                QStringLiteral("version_dialog_close"), textOf(QStringLiteral("close")));

    auto *name = new AppText(m_package.package, AppTextStyles::bodyLarge.withWeight(QFont::DemiBold), owner);
    name->setObjectName(QStringLiteral("version_dialog_package"));
    cardLayout()->addWidget(name);

    // Until the details arrive: a spinner where the list will be.
    m_loading = new QWidget(owner);
    m_loading->setObjectName(QStringLiteral("version_dialog_loading"));
    auto *loadingRow = new QHBoxLayout(m_loading);
    loadingRow->addStretch(1);
    loadingRow->addWidget(new LoadingSpinner(28, AppColors::seed, m_loading));
    auto *loadingText = AppText::fromKey(QStringLiteral("loading_versions"), AppTextStyles::bodyMedium, m_loading);
    loadingRow->addWidget(loadingText);
    loadingRow->addStretch(1);
    DesignScale::follow(m_loading, [this, loadingRow] {
        loadingRow->setSpacing(DesignScale::px(12));
        m_loading->setMinimumHeight(DesignScale::px(kRowHeight) * 3);
    });
    cardLayout()->addWidget(m_loading, 1);

    m_problem = new AppText(QString(), AppTextStyles::bodySmall.withColor(AppColors::error), owner);
    m_problem->setObjectName(QStringLiteral("version_dialog_error"));
    m_problem->setWordWrap(true);
    m_problem->hide();
    cardLayout()->addWidget(m_problem);
}

QString VersionSelectionDialog::problem() const
{
    return m_problem->isHidden() ? QString() : m_problem->fullText();
}

void VersionSelectionDialog::showVersions(const PubPackageDetails &details, const QString &currentVersion)
{
    if (m_list)
        return;
    m_currentVersion = currentVersion;
    QWidget *owner = card();
    const QStringList versions = details.sortedVersions();
    auto *count = new AppText(textOf(QStringLiteral("available_versions")).arg(versions.size()), AppTextStyles::caption,
                              owner);
    count->setObjectName(QStringLiteral("version_dialog_count"));

    m_list = new QListView(owner);
    m_list->setObjectName(QStringLiteral("version_list"));
    m_list->setModel(new QStringListModel(versions, m_list));
    m_list->setItemDelegate(new VersionRowDelegate(m_currentVersion, details.version.value_or(QString()), m_list));
    m_list->setUniformItemSizes(true);
    m_list->setMouseTracking(true);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    m_list->setCursor(Qt::PointingHandCursor);
    DesignScale::follow(m_list, [this, rows = std::min<qsizetype>(versions.size(), 6)] {
        m_list->setMinimumHeight(DesignScale::px(kRowHeight) * int(rows));
    });
    connect(m_list, &QListView::clicked, this, &VersionSelectionDialog::pick);
    connect(m_list, &QListView::activated, this, &VersionSelectionDialog::pick);

    const int at = int(versions.indexOf(m_currentVersion));
    m_list->setCurrentIndex(m_list->model()->index(std::max(0, at), 0));

    const int place = cardLayout()->indexOf(m_loading);
    m_loading->hide();
    m_loading->deleteLater();
    m_loading = nullptr;
    cardLayout()->insertWidget(place, count);
    cardLayout()->insertWidget(place + 1, m_list, 1);
    count->show();
    m_list->show();
    m_list->setFocus(Qt::TabFocusReason);
}

void VersionSelectionDialog::pick(const QModelIndex &index)
{
    // A click may report both a click and an activation: one pick.
    if (m_picked || !index.isValid())
        return;
    const QString version = index.data().toString();
    if (const QString problem = SelectedPackage::dependencyProblem(m_package.package, version); !problem.isEmpty()) {
        m_problem->setFullText(problem);
        m_problem->show();
        return;
    }
    m_problem->hide();
    m_picked = true;
    if (m_onVersionSelected)
        m_onVersionSelected(version);
}

} // namespace vantelo
