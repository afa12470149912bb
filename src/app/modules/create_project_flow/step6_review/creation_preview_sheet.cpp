#include "app/modules/create_project_flow/step6_review/creation_preview_sheet.h"

#include "app/core/utils/outside_text.h"
#include "app/core/values/app_text_styles.h"
#include "app/core/values/localization/app_translations.h"
#include "app/core/widgets/app_text.h"
#include "app/core/widgets/code_viewer_widget.h"
#include "app/core/widgets/create_project_flow_shared_widgets/creator_look.h"
#include "app/core/widgets/create_project_flow_shared_widgets/loading_spinner.h"
#include "app/data/services/project_generator_service.h"
#include "app/shell/design_scale.h"
#include "app/shell/fonts.h"
#include "app/shell/theme.h"

#include <QDir>
#include <QHash>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <functional>

namespace vantelo {

namespace {

constexpr int kDesignWidth = 1400;
constexpr int kDesignHeight = 860;
constexpr int kTreeWidth = 420;
constexpr int kPathRole = Qt::UserRole;

QString kindText(PlannedFile::Kind kind)
{
    return textOf(QStringLiteral("preview_kind_") + plannedFileKindName(kind));
}

// The lists and the tree share the card's dark look.
QString listStyle()
{
    return QStringLiteral("QTreeWidget, QListWidget { background: rgba(255,255,255,0.03); color: %1;"
                          " border: 1px solid #2A2A3E; border-radius: %2px; padding: %3px; }"
                          " QTreeWidget::item, QListWidget::item { padding: %4px 2px; }"
                          " QTreeWidget::item:selected, QListWidget::item:selected { background: rgba(102,126,234,0.25);"
                          " color: %1; }")
        .arg(AppColors::text.name())
        .arg(DesignScale::px(10))
        .arg(DesignScale::px(6))
        .arg(DesignScale::px(3));
}

bool isFolderItem(const QTreeWidgetItem *item)
{
    return item->text(0).endsWith(QLatin1Char('/'));
}

// A folder whose only content is one folder shows as one row, "src/main/",
// so deep Android and Kotlin paths fit beside the viewer.
void compactFolders(QTreeWidgetItem *item)
{
    for (int i = 0; i < item->childCount(); ++i) {
        QTreeWidgetItem *child = item->child(i);
        while (isFolderItem(child) && child->childCount() == 1 && isFolderItem(child->child(0))) {
            QTreeWidgetItem *only = child->takeChild(0);
            child->setText(0, child->text(0) + only->text(0));
            child->setData(0, kPathRole, only->data(0, kPathRole));
            child->addChildren(only->takeChildren());
            delete only;
        }
        compactFolders(child);
    }
}

} // namespace

CreationPreviewSheet::CreationPreviewSheet(QWidget *window, std::shared_ptr<ProjectGeneratorService> generator)
    : ModalSheet(window, kDesignWidth, QStringLiteral("creation_preview_sheet"))
    , m_generator(std::move(generator))
{
    QWidget *owner = card();
    auto *header = new QHBoxLayout;
    auto *titles = new QVBoxLayout;
    auto *title = new AppText(textOf(QStringLiteral("preview_title")), AppTextStyles::h4, owner);
    title->setObjectName(QStringLiteral("creation_preview_title"));
    titles->addWidget(title);
    auto *subtitle = new AppText(textOf(QStringLiteral("preview_subtitle")), AppTextStyles::caption, owner);
    subtitle->setWordWrap(true);
    titles->addWidget(subtitle);
    header->addLayout(titles, 1);
    auto *close = new QToolButton(owner);
    close->setObjectName(QStringLiteral("creation_preview_close"));
    close->setText(creator::glyph(0xE5CD));
    close->setAutoRaise(true);
    close->setCursor(Qt::PointingHandCursor);
    close->setStyleSheet(QStringLiteral("QToolButton { color: %1; border: none; }").arg(AppColors::mutedText.name()));
    connect(close, &QToolButton::clicked, this, &ModalSheet::dismiss);
    header->addWidget(close, 0, Qt::AlignTop);
    cardLayout()->addLayout(header);

    m_pages = new QStackedWidget(owner);
    m_pages->setObjectName(QStringLiteral("creation_preview_pages"));
    cardLayout()->addWidget(m_pages, 1);

    // Page 0: planning.
    auto *waiting = new QWidget;
    auto *waitingColumn = new QVBoxLayout(waiting);
    waitingColumn->addStretch(1);
    auto *spinner = new LoadingSpinner(40, AppColors::seed, waiting);
    spinner->setObjectName(QStringLiteral("creation_preview_spinner"));
    waitingColumn->addWidget(spinner, 0, Qt::AlignHCenter);
    auto *planning = new AppText(textOf(QStringLiteral("preview_planning")), AppTextStyles::bodyMedium, waiting);
    planning->setAlignment(Qt::AlignHCenter);
    waitingColumn->addWidget(planning);
    waitingColumn->addStretch(1);
    m_pages->addWidget(waiting);

    // Page 1: the plan could not be made.
    auto *failed = new QWidget;
    auto *failedColumn = new QVBoxLayout(failed);
    failedColumn->addStretch(1);
    auto *failedTitle = new AppText(textOf(QStringLiteral("preview_failed")), AppTextStyles::h5.withColor(AppColors::error), failed);
    failedTitle->setAlignment(Qt::AlignHCenter);
    failedColumn->addWidget(failedTitle);
    m_error = new AppText(QString(), AppTextStyles::bodyMedium, failed);
    m_error->setObjectName(QStringLiteral("creation_preview_error"));
    m_error->setWordWrap(true);
    m_error->setAlignment(Qt::AlignHCenter);
    m_error->setTextInteractionFlags(Qt::TextSelectableByMouse);
    failedColumn->addWidget(m_error);
    failedColumn->addStretch(1);
    m_pages->addWidget(failed);

    // Page 2: the plan.
    m_tabs = new QTabWidget;
    m_tabs->setObjectName(QStringLiteral("creation_preview_tabs"));
    m_tabs->setDocumentMode(true);

    auto *filesPage = new QWidget;
    auto *filesRow = new QHBoxLayout(filesPage);
    filesRow->setContentsMargins(0, DesignScale::px(8), 0, 0);
    m_tree = new QTreeWidget(filesPage);
    m_tree->setObjectName(QStringLiteral("creation_preview_tree"));
    m_tree->setColumnCount(2);
    m_tree->setHeaderHidden(true);
    m_tree->header()->setStretchLastSection(false);
    m_tree->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_tree->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_tree->setTextElideMode(Qt::ElideMiddle);
    filesRow->addWidget(m_tree);
    auto *fileColumn = new QVBoxLayout;
    m_fileTitle = new AppText(textOf(QStringLiteral("preview_select_file")), AppTextStyles::label, filesPage);
    m_fileTitle->setObjectName(QStringLiteral("creation_preview_file_title"));
    fileColumn->addWidget(m_fileTitle);
    m_fileNote = new AppText(QString(), AppTextStyles::caption, filesPage);
    m_fileNote->setObjectName(QStringLiteral("creation_preview_file_note"));
    m_fileNote->setWordWrap(true);
    m_fileNote->hide();
    fileColumn->addWidget(m_fileNote);
    m_viewer = new CodeViewerWidget(filesPage);
    m_viewer->setObjectName(QStringLiteral("creation_preview_viewer"));
    fileColumn->addWidget(m_viewer, 1);
    filesRow->addLayout(fileColumn, 1);
    m_tabs->addTab(filesPage, textOf(QStringLiteral("preview_files")));

    m_commands = new QListWidget;
    m_commands->setObjectName(QStringLiteral("creation_preview_commands"));
    m_commands->setWordWrap(true);
    m_commands->setSelectionMode(QAbstractItemView::NoSelection);
    m_tabs->addTab(m_commands, textOf(QStringLiteral("preview_commands")));

    m_packages = new QListWidget;
    m_packages->setObjectName(QStringLiteral("creation_preview_packages"));
    m_packages->setSelectionMode(QAbstractItemView::NoSelection);
    m_tabs->addTab(m_packages, textOf(QStringLiteral("preview_packages")));
    m_pages->addWidget(m_tabs);

    // Paths, commands and code read left to right in every language.
    for (QWidget *leftToRight : std::initializer_list<QWidget *>{m_tree, m_viewer, m_commands, m_packages, m_fileTitle})
        leftToRight->setLayoutDirection(Qt::LeftToRight);

    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (item)
            showFile(item->data(0, kPathRole).toString());
    });

    DesignScale::follow(this, [this] {
        QFont mono;
        mono.setFamilies({AppFonts::code()});
        mono.setPixelSize(std::max(9, DesignScale::px(13)));
        m_commands->setFont(mono);
        m_packages->setFont(mono);
        QFont names;
        names.setFamilies(AppFonts::textFamilies());
        names.setPixelSize(std::max(9, DesignScale::px(14)));
        m_tree->setFont(names);
        m_tree->setFixedWidth(DesignScale::px(kTreeWidth));
        m_tree->setIndentation(std::max(10, DesignScale::px(16)));
        const QString style = listStyle();
        m_tree->setStyleSheet(style);
        m_commands->setStyleSheet(style);
        m_packages->setStyleSheet(style);
        m_tabs->setStyleSheet(QStringLiteral("QTabBar::tab { color: %1; background: transparent; padding: %2px %3px;"
                                             " border-bottom: 2px solid transparent; }"
                                             " QTabBar::tab:selected { color: %4; border-bottom-color: %5; }")
                                  .arg(AppColors::mutedText.name())
                                  .arg(DesignScale::px(8))
                                  .arg(DesignScale::px(16))
                                  .arg(AppColors::text.name(), AppColors::seed.name()));
        _fitHeight();
    });
}

void CreationPreviewSheet::start()
{
    m_pages->setCurrentIndex(0);
    _plan(this, m_generator);
}

QCoro::Task<void> CreationPreviewSheet::_plan(QPointer<CreationPreviewSheet> sheet,
                                              std::shared_ptr<ProjectGeneratorService> generator)
{
    std::optional<CreationPlan> plan;
    QString failure;
    try {
        auto planning = generator->planCreation();
        plan = co_await planning;
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    }
    // The sheet may have been closed while the plan was made.
    if (!sheet)
        co_return;
    if (plan)
        sheet->_showPlan(std::move(*plan));
    else
        sheet->_showError(failure);
}

void CreationPreviewSheet::_showError(const QString &text)
{
    m_error->setFullText(text);
    m_pages->setCurrentIndex(1);
    Q_EMIT finished();
}

void CreationPreviewSheet::_showPlan(CreationPlan plan)
{
    m_plan = std::move(plan);
    _fillTree();
    _fillCommands();
    _fillPackages();
    m_pages->setCurrentIndex(2);
    // The first file with content is the one shown first.
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        const PlannedFile *file = m_plan->file((*it)->data(0, kPathRole).toString());
        if (file && file->content) {
            m_tree->setCurrentItem(*it);
            break;
        }
    }
    Q_EMIT finished();
}

void CreationPreviewSheet::_fillTree()
{
    m_tree->clear();
    QHash<QString, QTreeWidgetItem *> folders;
    auto *root = new QTreeWidgetItem(m_tree, {QFileInfo(m_plan->projectDirectory).fileName() + QLatin1Char('/')});
    root->setData(0, kPathRole, QString());
    const std::function<QTreeWidgetItem *(const QString &)> folderItem = [&](const QString &path) -> QTreeWidgetItem * {
        if (path.isEmpty())
            return root;
        if (QTreeWidgetItem *known = folders.value(path))
            return known;
        QTreeWidgetItem *parent = folderItem(path.section(QLatin1Char('/'), 0, -2));
        auto *item = new QTreeWidgetItem(parent, {path.section(QLatin1Char('/'), -1) + QLatin1Char('/')});
        item->setData(0, kPathRole, path);
        folders.insert(path, item);
        return item;
    };
    // Every folder first, so folders come above the files beside them.
    for (const PlannedFile &file : std::as_const(m_plan->files))
        folderItem(file.kind == PlannedFile::Kind::folder ? file.path : file.path.section(QLatin1Char('/'), 0, -2));
    for (const PlannedFile &file : std::as_const(m_plan->files)) {
        if (file.kind == PlannedFile::Kind::folder)
            continue;
        auto *item = new QTreeWidgetItem(folderItem(file.path.section(QLatin1Char('/'), 0, -2)),
                                         {file.path.section(QLatin1Char('/'), -1), kindText(file.kind)});
        item->setData(0, kPathRole, file.path);
        item->setToolTip(0, file.path);
        item->setForeground(1, file.kind == PlannedFile::Kind::removed ? AppColors::error : AppColors::mutedText);
        if (file.kind == PlannedFile::Kind::removed) {
            QFont struck = item->font(0);
            struck.setStrikeOut(true);
            item->setFont(0, struck);
        }
    }
    compactFolders(root);
    m_tree->expandAll();
}

void CreationPreviewSheet::_fillCommands()
{
    m_commands->clear();
    for (const PlannedCommand &command : std::as_const(m_plan->commands)) {
        QString text = QStringLiteral("$ ") + command.displayText();
        if (command.kind == PlannedCommand::Kind::open) {
            text = textOf(QStringLiteral("preview_opens")) + QStringLiteral(": ") + command.program
                   + QStringLiteral("  →  ") + QDir::toNativeSeparators(command.arguments.value(0));
        } else {
            const QString folder = command.workingDirectory.isEmpty()
                                           ? textOf(QStringLiteral("preview_current_folder"))
                                           : QDir::toNativeSeparators(command.workingDirectory);
            text += QStringLiteral("\n    ") + textOf(QStringLiteral("preview_in_folder")).arg(folder);
        }
        auto *item = new QListWidgetItem(text, m_commands);
        if (command.kind == PlannedCommand::Kind::probe) {
            item->setText(text + QStringLiteral("    [") + textOf(QStringLiteral("preview_probed")) + QLatin1Char(']'));
            item->setForeground(AppColors::mutedText);
        }
    }
}

void CreationPreviewSheet::_fillPackages()
{
    m_packages->clear();
    for (const PlannedPackage &package : std::as_const(m_plan->resolvedPackages)) {
        QString text = package.name + QStringLiteral(": ") + package.version;
        if (package.dev)
            text += QStringLiteral("    (") + textOf(QStringLiteral("preview_dev_dependency")) + QLatin1Char(')');
        new QListWidgetItem(text, m_packages);
    }
}

void CreationPreviewSheet::showFile(const QString &path)
{
    if (!m_plan)
        return;
    const PlannedFile *file = m_plan->file(path);
    if (!file || file->kind == PlannedFile::Kind::folder) {
        m_fileTitle->setFullText(path.isEmpty() ? textOf(QStringLiteral("preview_select_file")) : path + QLatin1Char('/'));
        m_fileNote->setFullText(file ? textOf(QStringLiteral("preview_folder_note")) : QString());
        m_fileNote->setVisible(file != nullptr);
        m_viewer->setContent(QString(), QString());
        return;
    }
    m_fileTitle->setFullText(file->path + QStringLiteral("  (") + kindText(file->kind) + QLatin1Char(')'));
    const QString extension = QFileInfo(file->path).suffix();
    switch (file->kind) {
    case PlannedFile::Kind::written:
        if (file->content) {
            m_fileNote->hide();
            m_viewer->setContent(QString::fromUtf8(*file->content), extension);
            break;
        }
        // Made from a file `flutter create` writes: described, as an edit is.
        m_fileNote->setFullText(textOf(QStringLiteral("preview_derived_note")));
        m_fileNote->show();
        m_viewer->setContent(file->change, QStringLiteral("txt"));
        break;
    case PlannedFile::Kind::edited:
        m_fileNote->setFullText(textOf(QStringLiteral("preview_edited_note")));
        m_fileNote->show();
        m_viewer->setContent(file->change, QStringLiteral("txt"));
        break;
    case PlannedFile::Kind::removed:
        m_fileNote->setFullText(textOf(QStringLiteral("preview_removed_note")));
        m_fileNote->show();
        m_viewer->setContent(QString(), extension);
        break;
    default:
        // An image or a large copy is named, not shown as text.
        if (const QString digest = plannedFileDigestText(*file); !digest.isEmpty()) {
            m_fileNote->setFullText(textOf(QStringLiteral("preview_copied_digest_note"))
                                            .arg(OutsideText::leftToRight(QDir::toNativeSeparators(file->source)),
                                                 OutsideText::leftToRight(digest)));
            m_fileNote->show();
            m_viewer->setContent(QString(), QStringLiteral("txt"));
            break;
        }
        m_fileNote->hide();
        m_viewer->setContent(QString::fromUtf8(file->content.value_or(QByteArray())), extension);
        break;
    }
}

void CreationPreviewSheet::resizeEvent(QResizeEvent *event)
{
    ModalSheet::resizeEvent(event);
    _fitHeight();
}

void CreationPreviewSheet::_fitHeight()
{
    // As tall as the design asks, within what the window leaves.
    const QWidget *window = parentWidget();
    card()->setFixedHeight(std::min(DesignScale::px(kDesignHeight), std::max(200, int(window->height() * 0.85))));
}

} // namespace vantelo
