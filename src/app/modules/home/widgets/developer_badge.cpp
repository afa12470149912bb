#include "app/modules/home/widgets/developer_badge.h"

#include "app/core/utils/exceptions.h"
#include "app/core/values/app_constants.h"
#include "app/core/values/app_text_styles.h"
#include "app/core/values/localization/app_translations.h"
#include "app/modules/home/widgets/home_motion.h"
#include "app/shell/design_scale.h"
#include "app/shell/fonts.h"
#include "app/shell/theme.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>
#include <QVariantAnimation>

namespace vantelo::home {

namespace {
QLabel *glyph(const QChar &codepoint, const QColor &colour, int designSize)
{
    auto *label = new QLabel(QString(codepoint));
    DesignScale::follow(label, [label, designSize] {
        QFont font(AppFonts::icons());
        font.setPixelSize(DesignScale::px(designSize));
        label->setFont(font);
    });
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colour.name()));
    return label;
}

// Why a link may not be opened, or nothing when it is a web address. The
// link comes from a remote document: a file, a script or another scheme
// must never reach the system's handlers.
QString refusalOf(const QString &link)
{
    const QUrl url(link, QUrl::StrictMode);
    if (link.trimmed().isEmpty())
        return QStringLiteral("the support link is empty");
    if (!url.isValid())
        return QStringLiteral("not a valid address: ") + url.errorString();
    if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))
        return QStringLiteral("only http and https links are opened, not \"%1\"").arg(url.scheme());
    if (url.host().isEmpty())
        return QStringLiteral("the address names no host");
    return {};
}

QLabel *caption(const QString &text, const TextStyle &style, const QString &key = {})
{
    auto *label = new QLabel(text);
    DesignScale::follow(label, [label, style] { label->setFont(style.font()); });
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(style.color.name()));
    if (!key.isEmpty())
        label->setObjectName(key);
    return label;
}
} // namespace

DeveloperBadge::DeveloperBadge(QWidget *parent)
    : QWidget(parent)
    , m_glow(new Motion(this, Motion::Kind::repeating, 3000))
{
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    auto *row = new QHBoxLayout(this);
    DesignScale::follow(this, [row] {
        row->setContentsMargins(DesignScale::px(16), DesignScale::px(8), DesignScale::px(16), DesignScale::px(8));
        row->setSpacing(DesignScale::px(8));
    });
    row->addWidget(glyph(QChar(0xE86F), AppColors::seed, 18)); // code
    row->addWidget(caption(textOf(QStringLiteral("developed_by")), AppTextStyles::caption));
    row->addWidget(caption(QString::fromLatin1(kDeveloperName),
                           AppTextStyles::bodyMedium.withWeight(QFont::DemiBold).withColor(Qt::white),
                           QStringLiteral("home_user_name")));
    row->addWidget(glyph(QChar(0xEF76), AppColors::success, 16)); // verified
    for (QLabel *label : findChildren<QLabel *>())
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The glow only changes the border: the labels inside are not drawn again for it.
    connect(m_glow, &Motion::changed, this, [this] {
        // Past the rounded ends, the border runs along the top and bottom edges.
        const int cap = height() / 2 + 1;
        const int border = DesignScale::px(1) + 3;
        update(QRegion(rect()) - rect().adjusted(cap, border, -cap, -border));
    });
}

void DeveloperBadge::openSupportLink()
{
    qCInfo(lcHome).noquote() << "🔵 Using Windows start command";
    try {
        const QString link = AppConstants::supportUrl();
        if (const QString refusal = refusalOf(link); !refusal.isEmpty())
            throw Exception(refusal);
        // The link goes to the system's handler as a URL, never through a shell.
        if (!QDesktopServices::openUrl(QUrl(link, QUrl::StrictMode)))
            throw Exception(QStringLiteral("no handler could open ") + link);
        qCInfo(lcHome).noquote() << "✅ URL opened successfully (Windows)";
    } catch (const Exception &error) {
        qCWarning(lcHome).noquote() << "⚠️ Windows start command failed: " + error.text();
    }
}

void DeveloperBadge::paintEvent(QPaintEvent *)
{
    // The pill and its border are drawn once at full strength and faded by
    // opacity: filling an antialiased outline on every frame of the glow
    // would hand the raster engine's spans to its thread pool.
    const QRectF pill = QRectF(rect()).adjusted(1, 1, -1, -1);
    const double radius = pill.height() / 2;
    const QPixmap &fill = m_fill.get(size(), devicePixelRatioF(), 0, [pill, radius](QPainter &layer) {
        layer.setPen(Qt::NoPen);
        layer.setBrush(Qt::white);
        layer.drawRoundedRect(pill, radius, radius);
    });
    const QPixmap &border = m_border.get(size(), devicePixelRatioF(), 0, [pill, radius](QPainter &layer) {
        layer.setPen(QPen(AppColors::seed, DesignScale::pxF(1)));
        layer.setBrush(Qt::NoBrush);
        layer.drawRoundedRect(pill, radius, radius);
    });
    QPainter painter(this);
    painter.setOpacity(0.05 + 0.07 * m_hover);
    drawPixmapInBands(painter, QPointF(0, 0), fill);
    painter.setOpacity(0.25 + 0.15 * pulse(m_glow->value()) + 0.35 * m_hover);
    drawPixmapInBands(painter, QPointF(0, 0), border);
}

void DeveloperBadge::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    _hoverTo(1);
}

void DeveloperBadge::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    _hoverTo(0);
}

void DeveloperBadge::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
}

void DeveloperBadge::mouseReleaseEvent(QMouseEvent *event)
{
    const bool clicked = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (clicked)
        openSupportLink();
}

void DeveloperBadge::_hoverTo(double level)
{
    animateLevel(this, m_hoverAnimation, m_hover, level, 200, [this](double v) {
        m_hover = v;
        update();
    });
}

} // namespace vantelo::home
