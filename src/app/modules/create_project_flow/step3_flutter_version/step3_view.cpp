/*
 * Builds and keeps current the screen where a Flutter version is picked, and paints the card for
 * one version. The view holds no choice of its own: clicks and typing go to the controller, which
 * announces changed regions, and the view reads the controller's state again. A change of the list
 * region throws the content away and builds the loading, error or listed state; the two smaller
 * regions update the custom-version box and the cards in place. Widget pointers belong to the
 * listed state only, so they are null in the other two and the refresh methods return early on
 * that.
 */
#include "app/modules/create_project_flow/step3_flutter_version/step3_view.h"

#include "app/core/registry/service_registry.h"
#include "app/core/values/app_padding.h"
#include "app/core/values/app_text_styles.h"
#include "app/core/values/colour_blend.h"
#include "app/core/values/localization/app_translations.h"
#include "app/core/widgets/app_text.h"
#include "app/core/widgets/app_text_field.h"
#include "app/core/widgets/clear_layout.h"
#include "app/core/widgets/create_project_flow_shared_widgets/creator_look.h"
#include "app/core/widgets/create_project_flow_shared_widgets/creator_step_frame.h"
#include "app/core/widgets/create_project_flow_shared_widgets/loading_spinner.h"
#include "app/core/widgets/custom_button.h"
#include "app/core/widgets/focus_order.h"
#include "app/core/widgets/scaled.h"
#include "app/core/widgets/text_direction.h"
#include "app/data/services/project_generator_service.h"
#include "app/modules/create_project_flow/step3_flutter_version/step3_controller.h"
#include "app/routes/app_routes.h"

#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vantelo {

namespace {

using creator::iconLabel;
using creator::monospace;

namespace glyphs {
// Code points in the icon font. Each fits one UTF-16 unit, which is what creator::glyph is given
// here; a point above 0xFFFF would not fit the type.
constexpr char16_t terminal = 0xEB8E;
constexpr char16_t code = 0xE86F;
constexpr char16_t launch = 0xE89E; // open_in_new
constexpr char16_t edit = 0xE3C9;
constexpr char16_t error = 0xE000;
constexpr char16_t star = 0xE838;
constexpr char16_t flutter = 0xE00B; // flutter_dash
constexpr char16_t cloudOff = 0xE2C1;
constexpr char16_t download = 0xE2C4; // download_done
} // namespace glyphs

// Same colour as the rgba(255,193,7,…) in the offline notice's stylesheet (0xC1 is 193), so a
// change here has to be made there too.
const QColor kAmber{0xFF, 0xC1, 0x07};

// The key serves as object name and as stylesheet selector at once. It must be a valid selector
// name and unique enough that no child shares it.
QFrame *panel(const QString &key, QWidget *parent)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(key);
    // The "#name" selector keeps border and background on this frame. A bare rule would cascade to
    // the labels inside and give each one a box of its own. The first arg() fills %1 with the key,
    // the second fills %2 with the radius.
    frame->setStyleSheet(QStringLiteral("#%1 { background: rgba(255,255,255,0.04); border: 1px solid "
                                        "rgba(255,255,255,0.10); border-radius: %2px; }")
                             .arg(key)
                             .arg(DesignScale::px(14)));
    return frame;
}

} // namespace

// ---- FlutterVersionCard ---------------------------------------------------------

FlutterVersionCard::FlutterVersionCard(Release release, bool isRecommended, bool isSelected,
                                       std::function<void()> onTap, QWidget *parent)
    : SelectableTile(parent)
    , m_release(std::move(release))
    , m_recommended(isRecommended)
{
    // Reads m_release, since the parameter has already been moved from. setOnThisComputer()
    // replaces this name for the PATH card.
    setObjectName(QStringLiteral("flutter_version_card_") + m_release.version);
    setAccessibleName(QStringLiteral("Flutter ") + m_release.version);
    setCornerRadius(12);
    setCheckable(true);
    // Whether a card is selected is the controller's decision. A click only runs onTap, and
    // _refreshDropdown() then sets the selection from the controller's state.
    setAutoToggle(false);
    setChecked(isSelected);
    settle();
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The callback is moved into the connection and lives as long as the card. An empty
    // std::function would throw when called, hence the test.
    connect(this, &QAbstractButton::clicked, this, [onTap = std::move(onTap)] {
        if (onTap)
            onTap();
    });
}

void FlutterVersionCard::setRecommended(bool recommended)
{
    if (m_recommended != recommended) {
        m_recommended = recommended;
        update();
    }
}

// The mark is painted and not a child widget, so a screen reader learns of it through the
// accessible description. An unchanged value costs no repaint.
void FlutterVersionCard::setInstalled(bool installed)
{
    if (m_installed != installed) {
        m_installed = installed;
        setAccessibleDescription(installed ? textOf(QStringLiteral("installed")) : QString());
        update();
    }
}

// Turns the card into the one for the Flutter on PATH, or back. The names change because a release
// card may carry the same version, and both must stay distinguishable by object name and to a
// screen reader.
void FlutterVersionCard::setOnThisComputer(bool onThisComputer)
{
    m_onThisComputer = onThisComputer;
    setObjectName(onThisComputer ? QStringLiteral("flutter_version_card_path")
                                 : QStringLiteral("flutter_version_card_") + m_release.version);
    // The two-argument arg() fills both places in one pass, so a percent sign inside a version is
    // not taken for a placeholder.
    setAccessibleName(onThisComputer ? textOf(QStringLiteral("flutter_on_path_card"))
                                           .arg(m_release.version, m_release.dartSdkVersion)
                                     : QStringLiteral("Flutter ") + m_release.version);
    // The Flutter on PATH is installed by definition. With false, the mark stays as it was. The
    // update() below is still needed, because setInstalled() repaints only when the mark changes.
    setInstalled(onThisComputer || m_installed);
    update();
}

// Second line of the card, beside the Dart chip. The PATH entry is built without a date, so it is
// tested first and shows where it was found instead.
QString FlutterVersionCard::dateText() const
{
    if (m_onThisComputer)
        return textOf(QStringLiteral("on_this_computer"));
    // A version known only from FVM has no release date.
    if (!m_release.releaseDate.isValid())
        return {};
    return Step3Controller::_formatDate(m_release.releaseDate);
}

// The vertical size policy is Fixed, so 76 scaled pixels is the card's actual height in a layout;
// the width is only a preference and grows with the list.
QSize FlutterVersionCard::sizeHint() const
{
    return {DesignScale::px(560), DesignScale::px(76)};
}

// Works from the outside in: icon square at the left, selection circle at the right, and the texts
// in what remains between them. The painter's pen, brush and font carry over from step to step, so
// each step sets what it needs.
void FlutterVersionCard::paintTile(QPainter &painter)
{
    paintCard(painter);
    // Versions, dates and the card's layout read left to right in every
    // language; in a right-to-left one, AlignLeft would push the texts right.
    painter.setLayoutDirection(Qt::LeftToRight);
    // selection() is a fraction, not a flag. The icon, title and circle switch to the selected
    // look once it passes the halfway point.
    const bool selected = selection() > 0.5;
    const QRectF box = cardRect();

    const qreal pad = DesignScale::pxF(14);
    const qreal iconSide = DesignScale::pxF(44);
    const QRectF iconRect(box.left() + pad, box.center().y() - iconSide / 2, iconSide, iconSide);
    QPainterPath iconPath;
    iconPath.addRoundedRect(iconRect, DesignScale::pxF(10), DesignScale::pxF(10));
    if (selected)
        painter.fillPath(iconPath, creator::brandGradient(iconRect));
    else
        painter.fillPath(iconPath, QColor(255, 255, 255, 15));
    QFont iconFont;
    iconFont.setFamilies({AppFonts::icons()});
    // QFont rejects a pixel size of zero or less, so a very small scale stops at 8. iconFont is
    // reused below at other sizes, and each use sets its size first.
    iconFont.setPixelSize(std::max(8, DesignScale::px(24)));
    painter.setFont(iconFont);
    painter.setPen(selected ? QColor(Qt::white) : AppColors::seed);
    painter.drawText(iconRect, Qt::AlignCenter, creator::glyph(glyphs::flutter));

    const qreal markSide = DesignScale::pxF(24);
    const QRectF mark(box.right() - pad - markSide, box.center().y() - markSide / 2, markSide, markSide);
    const qreal textLeft = iconRect.right() + pad;
    // With a box from 0 to 560 at scale 1, the icon ends at 58, the text starts at 72 and the
    // circle starts at 522, which leaves 522 - 14 - 72 = 436 for the text.
    const qreal textWidth = mark.left() - pad - textLeft;

    QFont titleFont = AppTextStyles::h5.font();
    const QFontMetricsF titleMetrics(titleFont);
    const QFont smallFont = AppTextStyles::caption.font();
    const QFontMetricsF smallMetrics(smallFont);
    // Centres both lines as one block with a gap of 10. With line heights of 24 and 14 the block
    // is 48 high, so it starts 24 above the centre and the second line starts 34 below that.
    const qreal top = box.center().y() - (titleMetrics.height() + smallMetrics.height() + 10) / 2;

    painter.setFont(titleFont);
    painter.setPen(selected ? QColor(Qt::white) : AppColors::text);
    // The title may take 60 percent of the text width, 261.6 of the 436 above; the rest is left
    // for the badges on the same line.
    const QString title = titleMetrics.elidedText(QStringLiteral("Flutter ") + m_release.version, Qt::ElideRight,
                                                  textWidth * 0.6);
    painter.drawText(QRectF(textLeft, top, textWidth, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter, title);

    // Badges after the title: an icon and a word on a tinted pill.
    qreal badgeLeft = textLeft + titleMetrics.horizontalAdvance(title) + DesignScale::pxF(10);
    // Captures by reference on purpose: each call moves badgeLeft past the pill it drew, so the
    // next badge lands beside it. The calls' order is therefore the order on screen. It also
    // leaves iconFont at the badge size.
    const auto drawBadge = [&](char16_t icon, const QString &word, const QColor &color) {
        const qreal iconWidth = smallMetrics.height();
        // The 14 extra pixels are 5 before the icon, 2 between icon and word, and 7 after the
        // word. The offsets 5 and 7 used for drawing below must agree with this sum.
        const QRectF badgeRect(badgeLeft, top, iconWidth + smallMetrics.horizontalAdvance(word) + DesignScale::pxF(14),
                               titleMetrics.height());
        painter.setPen(Qt::NoPen);
        painter.setBrush(withAlpha(color, 0.18));
        painter.drawRoundedRect(badgeRect, badgeRect.height() / 2, badgeRect.height() / 2);
        iconFont.setPixelSize(std::max(8, DesignScale::px(12)));
        painter.setFont(iconFont);
        painter.setPen(color);
        painter.drawText(QRectF(badgeRect.left() + DesignScale::pxF(5), badgeRect.top(), iconWidth, badgeRect.height()),
                         Qt::AlignCenter, creator::glyph(icon));
        painter.setFont(smallFont);
        // The word is translated and may run right to left although the painter was set to left to
        // right, so its alignment flags are worked out from the word itself.
        painter.drawText(badgeRect.adjusted(iconWidth + DesignScale::pxF(7), 0, 0, 0),
                         TextDirection::drawFlags(word, Qt::AlignLeft | Qt::AlignVCenter, painter.layoutDirection()), word);
        badgeLeft = badgeRect.right() + DesignScale::pxF(8);
    };
    // The star comes first and keeps its place next to the title; the installed badge closes up to
    // the title when there is no star.
    if (m_recommended)
        drawBadge(glyphs::star, textOf(QStringLiteral("recommended")), AppColors::success);
    if (m_installed)
        drawBadge(glyphs::download, textOf(QStringLiteral("installed")), AppColors::seed);

    const qreal lineTop = top + titleMetrics.height() + 10;
    const QString dart = smallMetrics.elidedText(QStringLiteral("Dart ") + m_release.dartSdkVersion, Qt::ElideRight,
                                                 textWidth * 0.5);
    // Reaches 2 pixels above and below the text line. The 12 extra in width end up as 6 on each
    // side, because the text is drawn centred.
    const QRectF chip(textLeft, lineTop - 2, smallMetrics.horizontalAdvance(dart) + DesignScale::pxF(12),
                      smallMetrics.height() + 4);
    painter.setPen(Qt::NoPen);
    painter.setBrush(withAlpha(AppColors::seed, 0.2));
    painter.drawRoundedRect(chip, DesignScale::pxF(5), DesignScale::pxF(5));
    painter.setFont(smallFont);
    painter.setPen(AppColors::text);
    painter.drawText(chip, Qt::AlignCenter, dart);
    painter.setPen(AppColors::mutedText);
    painter.drawText(QRectF(chip.right() + DesignScale::pxF(10), lineTop - 2, textWidth, chip.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, dateText());

    if (selected) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(creator::brandGradient(mark));
        painter.drawEllipse(mark);
        iconFont.setPixelSize(std::max(8, DesignScale::px(16)));
        painter.setFont(iconFont);
        painter.setPen(Qt::white);
        painter.drawText(mark, Qt::AlignCenter, creator::glyph(creator::icons::check));
    } else {
        painter.setPen(QPen(AppColors::hint, DesignScale::pxF(1.5)));
        // Without this the circle would be filled with the brush left over from the Dart chip.
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(mark);
    }
}

// ---- Step3View --------------------------------------------------------------------

Step3View::Step3View(QWidget *parent)
    : QWidget(parent)
    , m_controller(ServiceRegistry::instance().find<Step3Controller>())
{
    setObjectName(QStringLiteral("step3_view"));
    // Only this container and its layout last as long as the view. What stands inside is replaced
    // by _refreshVersionList().
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("flutter_version_list"));
    m_contentLayout = new QVBoxLayout(content);
    m_contentLayout->setContentsMargins(0, 0, 0, 0);

    Step3Controller *controller = m_controller.get();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    CreatorStepFrame::Options frame;
    frame.routeName = Routes::step3;
    frame.currentStep = 2;
    frame.content = content;
    frame.onNext = [controller] { controller->nextStep(); };
    frame.onPrevious = [controller] { controller->previousStep(); };
    layout->addWidget(new CreatorStepFrame(std::move(frame), this));
    connect(controller, &StepController::regionsRefreshed, this, &Step3View::refresh);
    // The label holds a finished sentence, not a translation key, so the controller is asked to
    // compose it again in the new language. Outside the listed state, or online, there is no label
    // to update.
    connect(&AppTranslations::instance(), &AppTranslations::localeChanged, this, [this] {
        if (m_offlineText)
            m_offlineText->setFullText(m_controller->offlineNotice());
    });
    // The controller signals changes only, so the first content is built by hand from whatever
    // state it is already in. m_contentLayout has to exist by then.
    _refreshVersionList();
}

Step3View::~Step3View() = default;

void Step3View::refresh(const QStringList &regions)
{
    // The whole content is rebuilt from the state, including the other regions.
    if (regions.contains(Step3Controller::kFlutterVersionList)) {
        _refreshVersionList();
        return;
    }
    // One call may name both regions, so these are two separate tests and not alternatives.
    if (regions.contains(Step3Controller::kFlutterVersion))
        _refreshCustomVersion();
    if (regions.contains(Step3Controller::kFlutterVersionDropdown))
        _refreshDropdown();
}

// Tears down the content and builds the one state that fits. Loading wins over everything, even an
// old error or list. An error with a saved copy at hand still gives the listed state, where the
// notice carries the error.
void Step3View::_refreshVersionList()
{
    // Because deletion is deferred, a rebuild that is set off by a click inside this content does
    // not destroy the button while its handler is still running.
    clearLayout(m_contentLayout);
    // The old state's widgets are only scheduled for deletion: forget them now.
    m_offlineText = nullptr;
    m_customBox = nullptr;
    m_customTitle = nullptr;
    m_customField = nullptr;
    m_customMessage = nullptr;
    m_dropdown = nullptr;
    m_cardLayout = nullptr;
    // Old cards left here could match the new entries, and _refreshDropdown() would then update
    // them and leave the new list empty.
    m_cards.clear();
    const Step3Controller *controller = m_controller.get();
    // Offline, what is at hand is listed under a notice; the error shows only when nothing is.
    if (controller->isLoading)
        m_state = buildLoading();
    else if (controller->errorMessage && controller->catalogueSource() == Step3Controller::CatalogueSource::none)
        m_state = buildError();
    else
        m_state = buildListed();
    m_contentLayout->addWidget(m_state);
    // Qt shows a widget added to a visible parent only on a later turn of the event loop; this
    // shows it at once.
    m_state->show();
    // New widgets join the end of the window's tab chain, so the order is laid down again for the
    // whole window after each rebuild.
    focus_order::followLayout(window());
}

QWidget *Step3View::buildLoading()
{
    auto *state = new QWidget;
    state->setObjectName(QStringLiteral("flutter_versions_loading"));
    auto *column = new QVBoxLayout(state);
    column->addStretch(1);
    column->addWidget(new LoadingSpinner(40, AppColors::seed, state), 0, Qt::AlignHCenter);
    auto *text = AppText::fromKey(QStringLiteral("loading_flutter_versions"), AppTextStyles::bodyMedium, state);
    text->setAlignment(Qt::AlignCenter);
    column->addWidget(text);
    column->addStretch(1);
    return state;
}

// Used when there is nothing to offer. It has two forms: a plain failure while a probe may still
// bring something, or, once nothingFound() holds, the advice on getting an SDK with the error
// reduced to small print.
QWidget *Step3View::buildError()
{
    auto *state = new QWidget;
    state->setObjectName(QStringLiteral("flutter_versions_failed"));
    auto *column = new QVBoxLayout(state);
    scaled::spacing(column, AppPadding::kMedium);
    column->addStretch(1);
    auto *icon = iconLabel(glyphs::error, 48, AppColors::error, state);
    icon->setAlignment(Qt::AlignCenter);
    column->addWidget(icon);
    // Once every probe has answered, the step says how to get an SDK instead of only that the list failed.
    const bool nothingFound = m_controller->nothingFound();
    auto *title = new AppText(nothingFound ? textOf(QStringLiteral("no_flutter_found"))
                                           : textOf(QStringLiteral("failed_load_flutter_versions")),
                              AppTextStyles::h4, state);
    title->setObjectName(QStringLiteral("flutter_versions_failed_title"));
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    if (nothingFound) {
        auto *help = new AppText(textOf(QStringLiteral("no_flutter_found_help")), AppTextStyles::bodyMedium, state);
        help->setObjectName(QStringLiteral("flutter_install_help"));
        help->setAlignment(Qt::AlignCenter);
        help->setWordWrap(true);
        column->addWidget(help);
    }
    // Limited, since the text may carry whatever the server answered.
    auto *message = new AppText(m_controller->errorMessage.value_or(QString()),
                                nothingFound ? AppTextStyles::caption : AppTextStyles::bodyMedium, state);
    message->setObjectName(QStringLiteral("flutter_versions_error"));
    message->setAlignment(Qt::AlignCenter);
    message->setWordWrap(true);
    message->setMaxLines(6);
    column->addWidget(message);
    Step3Controller *controller = m_controller.get();
    CustomButton::Options retry;
    retry.text = textOf(QStringLiteral("retry"));
    // The returned task is dropped. A QCoro task starts at once and runs on without its handle, so
    // the click does not wait for the network.
    retry.onPressed = [controller] { controller->fetchFlutterVersions(); };
    retry.width = 160;
    retry.key = QStringLiteral("retry_button");
    retry.useGradient = true;
    column->addWidget(new CustomButton(std::move(retry), state), 0, Qt::AlignHCenter);
    column->addStretch(1);
    return state;
}

// Sets up the frame of the list first, without cards or custom-box styling, and lets the two
// refresh methods fill it. That way first display and later updates go through the same code.
QWidget *Step3View::buildListed()
{
    auto *state = new QWidget;
    state->setObjectName(QStringLiteral("flutter_versions_listed"));
    auto *column = new QVBoxLayout(state);
    column->setContentsMargins(0, 0, 0, 0);
    scaled::spacing(column, AppPadding::kMedium);
    // The notice text is empty while online, and that alone decides whether the banner exists; a
    // change between the two needs a full rebuild.
    if (!m_controller->offlineNotice().isEmpty())
        column->addWidget(buildOfflineNotice(state));
    column->addWidget(buildFvmCard(state));
    column->addWidget(buildCustomBox(state));
    column->addWidget(AppText::fromKey(QStringLiteral("select_stable_version"), AppTextStyles::label, state));

    auto *scroll = new QScrollArea(state);
    scroll->setObjectName(QStringLiteral("flutter_version_scroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scaled::minimumHeight(scroll, 360);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    auto *list = new QWidget;
    list->setObjectName(QStringLiteral("flutter_version_dropdown"));
    list->setAttribute(Qt::WA_TranslucentBackground);
    m_cardLayout = new QVBoxLayout(list);
    scaled::margins(m_cardLayout, 0, 0, 6, 0);
    scaled::spacing(m_cardLayout, 8);
    // Pushes the cards to the top. With no entries _refreshDropdown() finds nothing to change, and
    // this stretch stays as the only item.
    m_cardLayout->addStretch(1);
    scroll->setWidget(list);
    scroll->viewport()->setAutoFillBackground(false);
    // The list widget takes ownership of the effect. _refreshDropdown() looks it up again to dim
    // the list.
    list->setGraphicsEffect(new QGraphicsOpacityEffect(list));
    m_dropdown = list;
    column->addWidget(scroll, 1);

    // Both calls depend on the pointers set above and in buildCustomBox(); called earlier, they
    // would return without doing anything.
    _refreshCustomVersion();
    _refreshDropdown();
    return state;
}

QWidget *Step3View::buildOfflineNotice(QWidget *parent)
{
    QFrame *notice = panel(QStringLiteral("offline_notice"), parent);
    // Replaces the sheet set by panel() as a whole, so the border and radius are repeated here.
    // The selector must match the name passed to panel().
    notice->setStyleSheet(QStringLiteral("#offline_notice { background: rgba(255,193,7,0.10); border: 1px solid "
                                         "rgba(255,193,7,0.45); border-radius: %1px; }")
                              .arg(DesignScale::px(14)));
    // Why the network failed, for whoever wants to know.
    notice->setToolTip(m_controller->errorMessage.value_or(QString()));
    auto *row = new QHBoxLayout(notice);
    row->setContentsMargins(AppPadding::small() + DesignScale::px(4));
    row->addWidget(iconLabel(glyphs::cloudOff, 22, kAmber, notice));
    // Kept as a member so that a language change can renew the text without rebuilding the step.
    m_offlineText = new AppText(m_controller->offlineNotice(), AppTextStyles::bodyMedium.withColor(kAmber), notice);
    m_offlineText->setObjectName(QStringLiteral("offline_notice_text"));
    m_offlineText->setMaxLines(2);
    row->addWidget(m_offlineText, 1);
    Step3Controller *controller = m_controller.get();
    CustomButton::Options retry;
    retry.text = textOf(QStringLiteral("retry"));
    retry.onPressed = [controller] { controller->fetchFlutterVersions(); };
    retry.width = 140;
    retry.key = QStringLiteral("offline_retry_button");
    row->addWidget(new CustomButton(std::move(retry), notice));
    return notice;
}

QWidget *Step3View::buildFvmCard(QWidget *parent)
{
    QFrame *card = panel(QStringLiteral("fvm_card"), parent);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(AppPadding::medium());
    auto *head = new QHBoxLayout;
    head->addWidget(iconLabel(glyphs::terminal, 28, AppColors::seed, card));
    auto *texts = new QVBoxLayout;
    texts->addWidget(AppText::fromKey(QStringLiteral("fvm_card_title"), AppTextStyles::h5, card));
    texts->addWidget(AppText::fromKey(QStringLiteral("fvm_card_subtitle"),
                                 AppTextStyles::caption, card));
    head->addLayout(texts, 1);
    column->addLayout(head);

    Step3Controller *controller = m_controller.get();
    // A button that carries its content as child widgets. Plain labels and frames ignore mouse
    // presses, and Qt hands those to the parent, so the whole row is clickable.
    auto *row = new SelectableTile(card);
    row->setObjectName(QStringLiteral("fvm_list_button"));
    // The visible words sit in child labels and the button has no text of its own, so a screen
    // reader needs this name.
    row->setAccessibleName(QStringLiteral("fvm list"));
    row->setCornerRadius(8);
    connect(row, &QAbstractButton::clicked, controller, [controller] { controller->openTerminalWithFvmList(); });
    auto *line = new QHBoxLayout(row);
    DesignScale::follow(line, [line] { line->setContentsMargins(AppPadding::small() + DesignScale::px(4)); });
    line->addWidget(iconLabel(glyphs::code, 18, AppColors::mutedText, row));
    auto *command = new QLabel(QStringLiteral("fvm list"), row);
    command->setFont(monospace(14));
    command->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(AppColors::text.name()));
    line->addWidget(command, 1);
    auto *chip = new QFrame(row);
    chip->setObjectName(QStringLiteral("fvm_check_chip"));
    chip->setStyleSheet(QStringLiteral("#fvm_check_chip { background: rgba(102,126,234,0.2); border-radius: %1px; }")
                            .arg(DesignScale::px(6)));
    auto *chipRow = new QHBoxLayout(chip);
    scaled::margins(chipRow, 8, 4, 8, 4);
    chipRow->addWidget(AppText::fromKey(QStringLiteral("fvm_check_installed"),
                                   AppTextStyles::caption.withColor(AppColors::seed), chip));
    chipRow->addWidget(iconLabel(glyphs::launch, 14, AppColors::seed, chip));
    line->addWidget(chip);
    column->addWidget(row);
    return card;
}

// Creates the parts only. Border, title colour and message depend on the controller's state and
// are set by _refreshCustomVersion(), which has to run before the box is right.
QWidget *Step3View::buildCustomBox(QWidget *parent)
{
    m_customBox = new QFrame(parent);
    m_customBox->setObjectName(QStringLiteral("custom_version_box"));
    auto *column = new QVBoxLayout(m_customBox);
    column->setContentsMargins(AppPadding::medium());
    auto *head = new QHBoxLayout;
    head->addWidget(iconLabel(glyphs::edit, 20, AppColors::mutedText, m_customBox));
    m_customTitle = AppText::fromKey(QStringLiteral("custom_version"), AppTextStyles::label, m_customBox);
    m_customTitle->setObjectName(QStringLiteral("custom_version_title"));
    head->addWidget(m_customTitle, 1);
    column->addLayout(head);

    Step3Controller *controller = m_controller.get();
    AppTextField::Options options;
    options.hint = textOf(QStringLiteral("custom_version_hint"));
    options.key = QStringLiteral("custom_version_field");
    options.validator = [controller](const QString &text) { return controller->validateFlutterVersion(text); };
    // The flag separates typing from text set by code. Without it, filling the field from the
    // controller would be reported back as an edit by the user.
    options.onChanged = [this, controller](const QString &text) {
        if (!m_syncingField)
            controller->updateCustomFlutterVersion(text);
    };
    m_customField = new AppTextField(std::move(options), m_customBox);
    m_syncingField = true;
    m_customField->setText(controller->customVersionText);
    m_syncingField = false;
    column->addWidget(m_customField);

    m_customMessage = new QWidget(m_customBox);
    m_customMessage->setObjectName(QStringLiteral("custom_version_message"));
    auto *messageRow = new QHBoxLayout(m_customMessage);
    messageRow->setContentsMargins(0, 0, 0, 0);
    auto *icon = iconLabel(creator::icons::info, 16, kAmber, m_customMessage);
    // _refreshCustomVersion() finds the icon and the text by these names and uses the results
    // unchecked, so a rename must be made in both places.
    icon->setObjectName(QStringLiteral("custom_version_message_icon"));
    messageRow->addWidget(icon);
    auto *text = new AppText(QString(), AppTextStyles::bodySmall, m_customMessage);
    text->setObjectName(QStringLiteral("custom_version_message_text"));
    text->setMaxLines(2);
    messageRow->addWidget(text, 1);
    column->addWidget(m_customMessage);
    return m_customBox;
}

void Step3View::_refreshCustomVersion()
{
    // The box exists only in the listed state, but this region can be refreshed in any state.
    if (!m_customBox)
        return;
    const Step3Controller *controller = m_controller.get();
    const bool custom = controller->isCustomVersion;
    m_customBox->setStyleSheet(QStringLiteral("#custom_version_box { background: %1; border: 1.5px solid %2; "
                                              "border-radius: %3px; }")
                                   .arg(custom ? QStringLiteral("rgba(102,126,234,0.10)")
                                               : QStringLiteral("rgba(255,255,255,0.04)"),
                                        custom ? AppColors::seed.name() : QStringLiteral("rgba(255,255,255,0.10)"))
                                   .arg(DesignScale::px(14)));
    m_customTitle->setStyle(AppTextStyles::label.withColor(custom ? AppColors::seed : AppColors::text));

    // Writes only when the two differ, as after a card was chosen. Setting the same text again on
    // each keystroke could move the cursor under the user.
    if (m_customField->text() != controller->customVersionText) {
        m_syncingField = true;
        m_customField->setText(controller->customVersionText);
        m_syncingField = false;
    }

    const QString text = m_customField->text();
    QString message;
    QColor color = kAmber;
    char16_t glyph = creator::icons::info;
    // Three outcomes: an empty field shows nothing, a text the controller does not hold valid gets
    // the amber hint, and one it holds valid but the validator still objects to gets the
    // validator's message in red.
    if (!text.isEmpty()) {
        if (!controller->isVersionValid) {
            message = textOf(QStringLiteral("enter_valid_version"));
        } else if (const QString problem = controller->validateFlutterVersion(text); !problem.isEmpty()) {
            message = problem;
            color = AppColors::error;
            glyph = glyphs::error;
        }
    }
    auto *icon = m_customMessage->findChild<QLabel *>(QStringLiteral("custom_version_message_icon"));
    icon->setText(creator::glyph(glyph));
    icon->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(color.name()));
    auto *label = m_customMessage->findChild<AppText *>(QStringLiteral("custom_version_message_text"));
    label->setStyle(AppTextStyles::bodySmall.withColor(color));
    label->setFullText(message);
    // Hides the whole row, so an empty message takes up no space in the box.
    m_customMessage->setVisible(!message.isEmpty());
}

// Compares the wanted entries with the cards on screen. If they match, only marks and selection
// are updated, which keeps focus and scroll position; otherwise the cards are built anew. When the
// PATH probe answers, three cards face four entries and a rebuild follows.
void Step3View::_refreshDropdown()
{
    if (!m_dropdown || !m_cardLayout)
        return;
    Step3Controller *controller = m_controller.get();
    // The Flutter on PATH first, then the releases on offer.
    struct Entry {
        Release release;
        bool onThisComputer = false;
    };
    QList<Entry> entries;
    if (const std::optional<PathFlutterSdk> &sdk = controller->pathSdk)
        entries.append({Release{.version = sdk->flutterVersion, .dartSdkVersion = sdk->dartSdkVersion}, true});
    for (const Release &release : controller->stableReleases())
        entries.append({release, false});

    // The size test comes first and keeps at(i) within range. A card that is gone counts as a
    // difference. The PATH flag is compared too, since a release with the same data is still
    // another card.
    bool same = entries.size() == m_cards.size();
    for (qsizetype i = 0; same && i < entries.size(); ++i) {
        same = m_cards.at(i) && m_cards.at(i)->release() == entries.at(i).release
            && m_cards.at(i)->isOnThisComputer() == entries.at(i).onThisComputer;
    }

    // The PATH card asks its own question, because a release card with the same version may stand
    // in the list and the two choices are not the same.
    const auto isSelected = [controller](const FlutterVersionCard &card) {
        return card.isOnThisComputer() ? controller->isPathSdkSelected() : controller->isSelected(card.release());
    };
    if (same) {
        for (const auto &card : std::as_const(m_cards)) {
            card->setSelected(isSelected(*card));
            // The PATH card's marks were fixed when it was made. Asking isInstalled() here could
            // take its installed mark away.
            if (card->isOnThisComputer())
                continue;
            card->setRecommended(controller->isRecommended(card->release()));
            card->setInstalled(controller->isInstalled(card->release()));
        }
    } else {
        clearLayout(m_cardLayout);
        m_cards.clear();
        for (const Entry &entry : std::as_const(entries)) {
            const QString version = entry.release.version;
            const QString dart = entry.release.dartSdkVersion;
            // Captures copies of the strings, since the entries end with this call while the
            // callback lives as long as the card.
            std::function<void()> choose = [controller, version, dart] { controller->updateFlutterVersion(version, dart); };
            if (entry.onThisComputer)
                choose = [controller] { controller->usePathSdk(); };
            auto *card = new FlutterVersionCard(entry.release, !entry.onThisComputer && controller->isRecommended(entry.release),
                                                false, std::move(choose), m_dropdown);
            if (entry.onThisComputer)
                card->setOnThisComputer(true);
            else
                card->setInstalled(controller->isInstalled(entry.release));
            // Has to follow setOnThisComputer(), because isSelected() reads that flag to choose
            // its question. The constructor is given false for the same reason.
            card->setSelected(isSelected(*card));
            m_cardLayout->addWidget(card);
            card->show();
            // Same order as the entries, which the comparison at the next refresh relies on.
            m_cards.append(card);
        }
        // clearLayout() took the old stretch away with the cards.
        m_cardLayout->addStretch(1);
        focus_order::followLayout(window());
    }

    // A custom version takes the place of a card, so the list is dimmed to half and takes no
    // clicks while one is in use. Disabling the parent covers every card in it.
    const bool custom = controller->isCustomVersion;
    m_dropdown->setEnabled(!custom);
    if (auto *effect = qobject_cast<QGraphicsOpacityEffect *>(m_dropdown->graphicsEffect()))
        effect->setOpacity(custom ? 0.5 : 1.0);
}

} // namespace vantelo
