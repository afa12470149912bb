#include "app/modules/auth/login/ai_feature_paid_banner.h"

#include "app/core/utils/logging.h"
#include "app/core/utils/outside_text.h"
#include "app/core/utils/user_messages.h"
#include "app/core/values/localization/app_translations.h"
#include "app/core/widgets/app_text.h"
#include "app/core/widgets/scaled.h"
#include "app/shell/animations.h"
#include "app/shell/design_scale.h"
#include "app/shell/fonts.h"
#include "app/shell/theme.h"

#include <QDesktopServices>
#include <QEasingCurve>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace vantelo::detail {

namespace {
constexpr int kWidth = 470;
constexpr qreal kSwell = 1.05;

const QString kStarIcon = QString(QChar(0xE838));
const QString kSupportAgentIcon = QString(QChar(0xF0E2));
const QString kOpenInNewIcon = QString(QChar(0xE89E));

QLabel *iconLabel(const QString &glyph, int designSize, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(glyph, parent);
    scaled::iconFont(label, designSize);
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(color.name()));
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

qreal clamp01(qreal value)
{
    return std::clamp(value, 0.0, 1.0);
}
} // namespace

AiFeaturePaidBanner::AiFeaturePaidBanner(const QString &supportUrl, QWidget *parent)
    : QWidget(parent)
    , m_supportUrl(supportUrl)
    , m_opener([](const QUrl &url) { return QDesktopServices::openUrl(url); })
{
    setObjectName(QStringLiteral("ai_feature_paid_banner"));

    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("ai_banner_card"));
    m_content->setAttribute(Qt::WA_StyledBackground);
    DesignScale::follow(m_content, [content = m_content] {
        content->setStyleSheet(
                QStringLiteral("#ai_banner_card { background: qlineargradient(x1:0, y1:0, x2:1, y2:1, "
                               "stop:0 #2A2350, stop:1 #1A1A33); border: 1px solid %1; border-radius: %2px; }")
                        .arg(AppColors::seed.name())
                        .arg(DesignScale::px(16)));
    });
    auto *column = new QVBoxLayout(m_content);
    scaled::margins(column, 16, 12, 12, 16);
    scaled::spacing(column, 12);

    auto *header = new QHBoxLayout;
    scaled::spacing(header, 12);
    auto *tile = iconLabel(kStarIcon, 24, QColor(0xFF, 0xC1, 0x07), m_content);
    tile->setAlignment(Qt::AlignCenter);
    const QString tileStyle = tile->styleSheet();
    DesignScale::follow(tile, [tile, tileStyle] {
        tile->setFixedSize(DesignScale::px(44), DesignScale::px(44));
        tile->setStyleSheet(tileStyle
                            + QStringLiteral("background: rgba(255,193,7,40); border-radius: %1px;")
                                      .arg(DesignScale::px(10)));
    });
    header->addWidget(tile, 0, Qt::AlignTop);

    auto *texts = new QVBoxLayout;
    scaled::spacing(texts, 4);
    auto *title = AppText::fromKey(QStringLiteral("ai_feature_paid_note"), AppTextStyles::h5, m_content);
    title->setObjectName(QStringLiteral("ai_banner_title"));
    texts->addWidget(title);
    auto *message = AppText::fromKey(QStringLiteral("ai_feature_support_message"),
                                     AppTextStyles::bodySmall.withColor(AppColors::mutedText), m_content);
    message->setObjectName(QStringLiteral("ai_banner_message"));
    message->setWordWrap(true);
    message->setMaxLines(3);
    texts->addWidget(message);
    header->addLayout(texts, 1);

    auto *close = new QToolButton(m_content);
    close->setObjectName(QStringLiteral("ai_banner_close"));
    close->setText(QStringLiteral("✕"));
    close->setCursor(Qt::PointingHandCursor);
    close->setAutoRaise(true);
    close->setStyleSheet(QStringLiteral("QToolButton { color: %1; border: none; background: transparent; }")
                                 .arg(AppColors::mutedText.name()));
    connect(close, &QToolButton::clicked, this, &QWidget::hide);
    header->addWidget(close, 0, Qt::AlignTop);
    column->addLayout(header);

    auto *link = new QPushButton(m_content);
    link->setObjectName(QStringLiteral("ai_banner_support_link"));
    link->setCursor(Qt::PointingHandCursor);
    DesignScale::follow(link, [link] {
        link->setStyleSheet(QStringLiteral("QPushButton { background: rgba(102,126,234,38); border: 1px solid %1; "
                                           "border-radius: %2px; } QPushButton:hover { background: rgba(102,126,234,70); }")
                                    .arg(AppColors::seed.name())
                                    .arg(DesignScale::px(10)));
    });
    auto *linkRow = new QHBoxLayout(link);
    scaled::margins(linkRow, 12, 10, 12, 10);
    scaled::spacing(linkRow, 10);
    linkRow->addWidget(iconLabel(kSupportAgentIcon, 20, AppColors::seed, link));
    auto *linkText = new AppText(m_supportUrl, AppTextStyles::bodyMedium.withColor(AppColors::seed), link);
    linkText->setObjectName(QStringLiteral("ai_banner_support_url"));
    linkText->setMaxLines(1);
    linkText->setAttribute(Qt::WA_TransparentForMouseEvents);
    linkRow->addWidget(linkText, 1);
    linkRow->addWidget(iconLabel(kOpenInNewIcon, 18, AppColors::seed, link));
    connect(link, &QPushButton::clicked, this, &AiFeaturePaidBanner::_openSupportUrl);
    column->addWidget(link);

    // The card is as tall as its wrapped message needs at its width, at every
    // scale and in every language.
    auto fit = [this, link, linkRow] {
        link->setMinimumHeight(linkRow->sizeHint().height());
        const int width = DesignScale::px(kWidth);
        const int height = m_content->hasHeightForWidth() ? m_content->heightForWidth(width)
                                                          : m_content->sizeHint().height();
        m_content->setFixedSize(width, height);
        setFixedSize(width, height);
    };
    DesignScale::follow(this, fit);
    connect(&AppTranslations::instance(), &AppTranslations::localeChanged, this, fit);
}

AiFeaturePaidBanner::Frame AiFeaturePaidBanner::frameAt(qreal entrance)
{
    const qreal t = clamp01(entrance);
    Frame frame;
    frame.opacity = clamp01(t / 0.5);
    frame.shift = 1 - QEasingCurve(QEasingCurve::OutCubic).valueForProgress(clamp01(t / 0.7));
    const qreal growth = QEasingCurve(QEasingCurve::OutBack).valueForProgress(clamp01((t - 0.2) / 0.6));
    const qreal swell = 1 + (kSwell - 1) * clamp01((t - 0.7) / 0.3);
    // The settled banner is the swollen one, so it ends exactly at its own size.
    frame.scale = (0.8 + 0.2 * growth) * swell / kSwell;
    return frame;
}

void AiFeaturePaidBanner::setEntrance(qreal value)
{
    m_entrance = clamp01(value);
    const bool settled = m_entrance >= 1;
    if (m_content->isHidden() == settled) {
        // The live card takes over once the entrance has settled.
        m_content->setVisible(settled);
    }
    update();
}

void AiFeaturePaidBanner::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_entered)
        return;
    m_entered = true;
    // The entrance is drawn from a picture of the card, which can be scaled.
    m_snapshot = m_content->grab();
    m_entrance = 0;
    m_content->hide();
    auto *animation = new QPropertyAnimation(this, "entrance", this);
    animation->setDuration(kEntranceMs);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    Animations::start(animation);
}

void AiFeaturePaidBanner::paintEvent(QPaintEvent *)
{
    if (m_entrance >= 1 || m_snapshot.isNull())
        return;
    const Frame frame = frameAt(m_entrance);
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setOpacity(frame.opacity);
    const QPointF centre = QRectF(rect()).center();
    painter.translate(centre.x() + frame.shift * width(), centre.y());
    painter.scale(frame.scale, frame.scale);
    const QSizeF size = QSizeF(m_snapshot.size()) / m_snapshot.devicePixelRatio();
    painter.drawPixmap(QRectF(QPointF(-size.width() / 2, -size.height() / 2), size), m_snapshot,
                       QRectF(m_snapshot.rect()));
}

void AiFeaturePaidBanner::_openSupportUrl()
{
    const QString link = m_supportUrl;
    qCInfo(lcAuth).noquote() << QStringLiteral("🔵 Opening URL: ") + link;
    qCInfo(lcAuth).noquote() << QStringLiteral("🔵 Using Windows start command");

    // The link comes from a remote document: only web addresses go to the
    // system's handler, never a file, a script or another scheme.
    const QUrl url(link, QUrl::StrictMode);
    QString refusal;
    if (link.trimmed().isEmpty())
        refusal = QStringLiteral("the support link is empty");
    else if (!url.isValid())
        refusal = QStringLiteral("not a valid address: ") + url.errorString();
    else if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))
        refusal = QStringLiteral("only http and https links are opened, not \"%1\"").arg(url.scheme());
    else if (url.host().isEmpty())
        refusal = QStringLiteral("the address names no host");
    if (!refusal.isEmpty()) {
        qCWarning(lcAuth).noquote() << QStringLiteral("❌ URL launcher error: ") + refusal;
        _showUrlFallback();
        return;
    }

    bool opened = false;
    try {
        opened = m_opener && m_opener(url);
    } catch (const std::exception &error) {
        qCWarning(lcAuth).noquote() << QStringLiteral("❌ URL launcher error: ") + QString::fromUtf8(error.what());
        _showUrlFallback();
        return;
    }
    if (opened) {
        qCInfo(lcAuth).noquote() << QStringLiteral("✅ URL opened successfully (Windows)");
        return;
    }
    qCWarning(lcAuth).noquote() << QStringLiteral("⚠️ Windows start command failed: ")
                                           + QStringLiteral("no handler for web links accepted it");
    _showUrlFallback();
}

void AiFeaturePaidBanner::_showUrlFallback()
{
    UserMessages::post({.severity = MessageSeverity::info,
                        .title = textOf(QStringLiteral("visit_support")),
                        .text = textOf(QStringLiteral("please_open")).arg(OutsideText::leftToRight(m_supportUrl)),
                        .duration = std::chrono::seconds(6),
                        .placement = UserMessage::Placement::bottom});
}

} // namespace vantelo::detail
