#include "app/core/widgets/create_project_flow_shared_widgets/enhanced_features_widget.h"

#include "app/core/registry/service_registry.h"
#include "app/core/utils/outside_text.h"
#include "app/core/utils/user_messages.h"
#include "app/core/values/app_text_styles.h"
#include "app/core/values/build_settings.h"
#include "app/core/values/localization/app_translations.h"
#include "app/core/widgets/app_text.h"
#include "app/core/widgets/create_project_flow_shared_widgets/creator_look.h"
#include "app/core/widgets/create_project_flow_shared_widgets/loading_spinner.h"
#include "app/core/widgets/create_project_flow_shared_widgets/package_list_view.h"
#include "app/core/widgets/create_project_flow_shared_widgets/selected_packages_dialog.h"
#include "app/core/widgets/create_project_flow_shared_widgets/version_selection_dialog.h"
#include "app/core/widgets/selectable_tile.h"
#include "app/core/widgets/scaled.h"
#include "app/data/services/project_generator_service.h"
#include "app/modules/create_project_flow/step5_features/step5_controller.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QStackedWidget>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace vantelo {

namespace {

namespace glyphs {
inline constexpr char16_t search = 0xE8B6;
inline constexpr char16_t searchOff = 0xEA76;
} // namespace glyphs

// The "n package(s) selected" bar; activating it opens the selection dialog.
class SelectedBar : public SelectableTile
{
public:
    explicit SelectedBar(QWidget *parent)
        : SelectableTile(parent)
    {
        setObjectName(QStringLiteral("selected_packages_bar"));
        setCornerRadius(10);
    }

protected:
    void paintTile(QPainter &painter) override
    {
        const QRectF box = cardRect();
        painter.setBrush(QColor(0x66, 0x7E, 0xEA, int(255 * (0.15 + 0.08 * hover()))));
        painter.setPen(QPen(QColor(0x66, 0x7E, 0xEA, 128), 1));
        painter.drawRoundedRect(box, cornerRadius(), cornerRadius());
    }
};

QString registryHost()
{
    return QUrl(BuildSettings::pubApiBaseUrl()).host();
}

QWidget *centered(QWidget *parent, const QString &key)
{
    auto *page = new QWidget(parent);
    page->setObjectName(key);
    auto *column = new QVBoxLayout(page);
    column->addStretch(1);
    scaled::spacing(column, 12);
    return page;
}

} // namespace

EnhancedFeaturesWidget::EnhancedFeaturesWidget(QWidget *parent)
    : QWidget(parent)
    , m_controller(ServiceRegistry::instance().find<Step5Controller>())
{
    setObjectName(QStringLiteral("enhanced_features_widget"));
    Step5Controller *controller = m_controller.get();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    scaled::spacing(column, 12);

    // The search field.
    auto *box = new QFrame(this);
    box->setObjectName(QStringLiteral("package_search_box"));
    DesignScale::follow(box, [box] {
        box->setStyleSheet(QStringLiteral("#package_search_box { background: rgba(255,255,255,0.05);"
                                          " border: 1px solid rgba(255,255,255,0.12); border-radius: %1px; }")
                               .arg(DesignScale::px(12)));
    });
    auto *row = new QHBoxLayout(box);
    scaled::margins(row, 14, 4, 6, 4);
    scaled::spacing(row, 10);
    m_searchIcon = creator::iconLabel(glyphs::search, 22, AppColors::mutedText, box);
    m_searchIcon->setObjectName(QStringLiteral("package_search_icon"));
    row->addWidget(m_searchIcon);
    m_searchSpinner = new LoadingSpinner(20, AppColors::seed, box);
    m_searchSpinner->setObjectName(QStringLiteral("package_search_spinner"));
    m_searchSpinner->hide();
    row->addWidget(m_searchSpinner);
    m_search = new QLineEdit(box);
    m_search->setObjectName(QStringLiteral("package_search_field"));
    m_search->setPlaceholderText(textOf(QStringLiteral("search_packages_on")).arg(OutsideText::leftToRight(registryHost())));
    m_search->setMaxLength(kMaxSearchLength);
    m_search->setFrame(false);
    DesignScale::follow(m_search, [search = m_search] {
        search->setFont(AppTextStyles::bodyLarge.font());
        search->setMinimumHeight(std::max(DesignScale::px(44), search->fontMetrics().lineSpacing() + 4));
    });
    m_search->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; color: %1; border: none; }")
                                .arg(AppColors::text.name()));
    m_search->setText(controller->searchQuery);
    connect(m_search, &QLineEdit::textChanged, this,
            [controller](const QString &text) { controller->updateSearchQuery(text); });
    connect(m_search, &QLineEdit::returnPressed, this, [controller] { controller->performSearch(); });
    row->addWidget(m_search, 1);
    auto *go = new QToolButton(box);
    go->setObjectName(QStringLiteral("package_search_button"));
    go->setToolTip(textOf(QStringLiteral("search")));
    go->setText(creator::glyph(creator::icons::arrowForward));
    scaled::iconFont(go, 22);
    go->setAutoRaise(true);
    go->setCursor(Qt::PointingHandCursor);
    go->setStyleSheet(QStringLiteral("QToolButton { color: %1; border: none; }").arg(AppColors::seed.name()));
    connect(go, &QToolButton::clicked, this, [controller] { controller->performSearch(); });
    row->addWidget(go);
    column->addWidget(box);

    // The counters.
    m_foundNote = new AppText(QString(), AppTextStyles::bodySmall.withColor(AppColors::success), this);
    m_foundNote->setObjectName(QStringLiteral("search_results_note"));
    column->addWidget(m_foundNote);
    auto *selectedBar = new SelectedBar(this);
    m_selectedBar = selectedBar;
    connect(selectedBar, &QAbstractButton::clicked, this, [this] { _showSelectedPackagesDialog(); });
    auto *barRow = new QHBoxLayout(m_selectedBar);
    scaled::margins(barRow, 18, 14, 18, 14);
    m_selectedCount = new AppText(QString(), AppTextStyles::label, m_selectedBar);
    m_selectedCount->setObjectName(QStringLiteral("selected_packages_count"));
    barRow->addWidget(m_selectedCount, 1);
    barRow->addWidget(creator::iconLabel(creator::icons::arrowForward, 18, AppColors::seed, m_selectedBar));
    column->addWidget(m_selectedBar);

    // The list and its other faces.
    m_stack = new QStackedWidget(this);
    m_loading = centered(m_stack, QStringLiteral("packages_loading"));
    auto *loadingColumn = static_cast<QVBoxLayout *>(m_loading->layout());
    loadingColumn->addWidget(new LoadingSpinner(32, AppColors::seed, m_loading), 0, Qt::AlignHCenter);
    auto *loadingText = AppText::fromKey(QStringLiteral("loading_packages"), AppTextStyles::bodyMedium, m_loading);
    loadingText->setAlignment(Qt::AlignCenter);
    loadingColumn->addWidget(loadingText);
    loadingColumn->addStretch(1);

    m_empty = centered(m_stack, QStringLiteral("packages_empty"));
    auto *emptyColumn = static_cast<QVBoxLayout *>(m_empty->layout());
    auto *emptyIcon = creator::iconLabel(glyphs::searchOff, 48, AppColors::hint, m_empty);
    emptyIcon->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(emptyIcon);
    m_emptyMessage = new AppText(QString(), AppTextStyles::bodyLarge.withColor(AppColors::mutedText), m_empty);
    m_emptyMessage->setObjectName(QStringLiteral("packages_empty_message"));
    m_emptyMessage->setAlignment(Qt::AlignCenter);
    m_emptyMessage->setMaxLines(1); // a long search text is cut, never wrapped over the screen
    m_emptyMessage->setMinimumWidth(1);
    emptyColumn->addWidget(m_emptyMessage);
    auto *tryAgain = AppText::fromKey(QStringLiteral("try_different_search"), AppTextStyles::caption, m_empty);
    tryAgain->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(tryAgain);
    emptyColumn->addStretch(1);

    m_blank = new QWidget(m_stack);
    m_blank->setObjectName(QStringLiteral("packages_blank"));
    m_list = new PackageListView(m_stack);
    m_list->onToggle = [controller](const PubPackage &package) { controller->togglePackage(package); };
    m_list->onVersionTap = [this](const PubPackage &package) { _showVersionsDialog(package); };
    connect(m_list, &PackageListView::visiblePackagesChanged, this,
            [controller](const QStringList &names) { controller->requestPackageInfo(names); });
    connect(m_list, &PackageListView::scrolled, this,
            [controller](int pixels, int maximum) { controller->scrollController.update(pixels, maximum); });
    for (QWidget *page : {m_loading, m_empty, m_blank, static_cast<QWidget *>(m_list)})
        m_stack->addWidget(page);
    scaled::minimumHeight(m_stack, 160);
    column->addWidget(m_stack, 1);

    connect(controller, &StepController::regionsRefreshed, this, [this](const QStringList &regions) {
        if (regions.contains(Step5Controller::kFeaturesList))
            refresh();
    });
    refresh();
}

EnhancedFeaturesWidget::~EnhancedFeaturesWidget() = default;

void EnhancedFeaturesWidget::refresh()
{
    const Step5Controller *controller = m_controller.get();
    m_searchIcon->setVisible(!controller->isSearching);
    m_searchSpinner->setVisible(controller->isSearching);

    const bool showingSearch = !controller->activeSearch().isEmpty();
    const bool found = showingSearch && !controller->searchResults.isEmpty();
    m_foundNote->setVisible(found);
    if (found)
        m_foundNote->setFullText(textOf(QStringLiteral("found_packages"))
                                     .arg(controller->searchResults.size()));
    m_selectedBar->setVisible(!controller->selectedPackages.isEmpty());
    m_selectedCount->setFullText(textOf(QStringLiteral("packages_selected")).arg(controller->selectedPackages.size()));

    const QList<PubPackage> &shown = controller->displayedPackages();
    if (shown.isEmpty()) {
        if (controller->isLoadingCommon) {
            m_stack->setCurrentWidget(m_loading);
        } else if (!controller->isSearching) {
            m_emptyMessage->setFullText(showingSearch ? textOf(QStringLiteral("no_packages_found"))
                                                                .arg(OutsideText::leftToRight(controller->activeSearch()))
                                                      : textOf(QStringLiteral("no_common_packages")));
            m_stack->setCurrentWidget(m_empty);
        } else {
            m_stack->setCurrentWidget(m_blank);
        }
        return;
    }

    QHash<QString, const SelectedPackage *> selected;
    selected.reserve(controller->selectedPackages.size());
    for (const SelectedPackage &entry : controller->selectedPackages)
        selected.insert(entry.packageName, &entry);
    const QStringList required = requiredPackageNames(controller->generator().config().architecture);
    QList<PackageCard::Data> rows;
    rows.reserve(shown.size());
    for (const PubPackage &package : shown) {
        PackageCard::Data data;
        data.package = package;
        data.isRequired = required.contains(package.package);
        if (const SelectedPackage *entry = selected.value(package.package)) {
            data.isSelected = true;
            data.selectedPackage = *entry;
        }
        rows.append(std::move(data));
    }
    // A new search or the switch between lists starts at the top.
    const bool sameList = m_shownGeneration == controller->searchGeneration() && m_shownCommon == !showingSearch;
    m_shownGeneration = controller->searchGeneration();
    m_shownCommon = !showingSearch;
    m_stack->setCurrentWidget(m_list);
    m_list->setRows(std::move(rows), controller->isLoadingMore, sameList);
}

const PubPackage *EnhancedFeaturesWidget::displayedPackage(const QString &name) const
{
    for (const PubPackage &package : m_controller->displayedPackages()) {
        if (package.package == name)
            return &package;
    }
    return nullptr;
}

QCoro::Task<void> EnhancedFeaturesWidget::_showVersionsDialog(PubPackage package)
{
    const QString name = package.package;
    // One dialog per package: a repeated request while it loads or shows adds none.
    if (m_versionDialogs.value(name))
        co_return;
    const QPointer<EnhancedFeaturesWidget> self(this);
    const std::shared_ptr<Step5Controller> controller = m_controller;
    auto sheet = std::make_shared<QPointer<ModalSheet>>();
    const QPointer<VersionSelectionDialog> dialog =
        new VersionSelectionDialog(window(), std::move(package), [controller, name, sheet](const QString &version) {
            controller->updatePackageVersion(name, version);
            if (*sheet)
                (*sheet)->dismiss();
        });
    *sheet = dialog.data();
    m_versionDialogs.insert(name, dialog);
    connect(dialog, &ModalSheet::dismissed, this, [this, name] { m_versionDialogs.remove(name); });
    dialog->open();

    // An uncached package can take the registry a while: the dialog's spinner shows meanwhile.
    auto fetching = controller->getPackageDetails(name);
    const std::optional<PubPackageDetails> details = co_await fetching;
    if (!self || !dialog)
        co_return; // closed while loading
    if (!details || details->versions.isEmpty()) {
        dialog->dismiss();
        UserMessages::post({.severity = MessageSeverity::error,
                            .title = textOf(QStringLiteral("error")),
                            .text = textOf(QStringLiteral("cannot_load_versions")).arg(OutsideText::leftToRight(name))});
        co_return;
    }
    const std::optional<SelectedPackage> entry = controller->selectedPackage(name);
    dialog->showVersions(*details, entry ? entry->version : details->version.value_or(QString()));
}

void EnhancedFeaturesWidget::_showSelectedPackagesDialog()
{
    const std::shared_ptr<Step5Controller> controller = m_controller;
    const QPointer<EnhancedFeaturesWidget> self(this);
    auto sheet = std::make_shared<QPointer<ModalSheet>>();
    // Both act on the selection itself, so they work for packages that the
    // list on screen does not show (an older search, a restored selection).
    auto onRemove = [controller, sheet](const QString &name) {
        if (!controller->isPackageSelected(name))
            return;
        PubPackage package;
        package.package = name;
        controller->togglePackage(package); // a selected package is removed without a registry call
        if (controller->selectedPackages.isEmpty() && *sheet)
            (*sheet)->dismiss();
    };
    auto onEditVersion = [self](const QString &name) {
        if (!self)
            return;
        const PubPackage *shown = self->displayedPackage(name);
        PubPackage package;
        package.package = name;
        self->_showVersionsDialog(shown ? *shown : package);
    };
    auto *dialog = new SelectedPackagesDialog(window(), controller, std::move(onRemove), std::move(onEditVersion));
    *sheet = dialog;
    m_selectedDialog = dialog;
    dialog->open();
}

} // namespace vantelo
