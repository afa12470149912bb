#include "app/modules/home/widgets/home_feature_box.h"

#include "app/core/values/app_text_styles.h"
#include "app/core/widgets/construction_stripes.h"
#include "app/modules/home/widgets/home_motion.h"
#include "app/shell/design_scale.h"
#include "app/shell/fonts.h"
#include "app/shell/theme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <cmath>
#include <numbers>

namespace vantelo::home {

namespace {

// One clock serves every repeating motion of a box: it wraps at 12 s, a
// multiple of the 2 s breathing and of the 3, 4, 6 and 12 s construction cycles.
constexpr int kClockMs = 12000;
constexpr double kTwoPi = 2 * std::numbers::pi;

const TextStyle kTitle = AppTextStyles::h4.withColor(Qt::white);
const TextStyle kDescription = AppTextStyles::bodyMedium.withColor(AppColors::mutedText);

QColor withAlpha(QColor colour, double alpha)
{
    colour.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
    return colour;
}

QColor mix(const QColor &a, const QColor &b, double t)
{
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                            float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t),
                            float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

QFont iconFont(double designSize)
{
    QFont font(AppFonts::icons());
    font.setPixelSize(std::max(6, DesignScale::px(designSize)));
    return font;
}

double phase(double seconds, double period)
{
    return std::fmod(seconds, period) / period;
}

} // namespace

HomeFeatureBox::HomeFeatureBox(Options options, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
    , m_entrance(new Motion(this, Motion::Kind::once, kEntranceMs, int(m_options.delay.count()),
                            QEasingCurve::OutBack))
    , m_clock(new Motion(this, Motion::Kind::repeating, kClockMs))
{
    if (!m_options.key.isEmpty())
        setObjectName(m_options.key);
    setFixedSize(sizeHint());
    connect(&DesignScale::instance(), &DesignScale::factorChanged, this, [this] { setFixedSize(sizeHint()); });
    if (m_options.isEnabled)
        setCursor(Qt::PointingHandCursor);
    connect(m_entrance, &Motion::changed, this, [this] { update(); });
    connect(m_clock, &Motion::changed, this, [this] { update(); });
}

QString HomeFeatureBox::badgeLabel() const
{
    return m_options.badgeText.value_or(QStringLiteral("Coming Soon"));
}

double HomeFeatureBox::entranceProgress() const
{
    return m_entrance->value();
}

QSize HomeFeatureBox::sizeHint() const
{
    return {DesignScale::px(kSide), DesignScale::px(kSide)};
}

QStringList HomeFeatureBox::descriptionLines(double width) const
{
    constexpr int kMaxLines = 3;
    const QFont font = kDescription.font();
    QTextLayout layout(m_options.description, font);
    QStringList lines;
    layout.beginLayout();
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        if (lines.size() == kMaxLines - 1) {
            // The last allowed line takes the rest, cut with an ellipsis.
            const QString rest = m_options.description.mid(line.textStart());
            lines.append(QFontMetricsF(font).elidedText(rest, Qt::ElideRight, width));
            break;
        }
        lines.append(m_options.description.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

void HomeFeatureBox::paintEvent(QPaintEvent *)
{
    const double entrance = m_entrance->value();
    if (entrance <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    // Room around the card for its glow and its hover growth.
    const double margin = DesignScale::pxF(14);
    const QRectF card = QRectF(rect()).adjusted(margin, margin, -margin, -margin);

    double scale = 0.8 + 0.2 * entrance; // overshoots slightly with the curve
    if (m_options.isEnabled)
        scale *= (m_pressed ? 0.96 : 1.0) * (1.0 + 0.02 * m_hoverLevel);
    painter.setOpacity(std::clamp(entrance, 0.0, 1.0));
    painter.translate(card.center() + QPointF(0, 0.3 * card.height() * (1.0 - std::min(entrance, 1.0))));
    painter.scale(scale, scale);
    painter.translate(-card.center());

    if (m_options.isEnabled)
        _buildEnabledBox(painter, card);
    else
        _buildConstructionBox(painter, card);
}

void HomeFeatureBox::_buildEnabledBox(QPainter &painter, const QRectF &card)
{
    const auto &[first, second] = m_options.gradientColors;
    const double breath = pulse(phase(m_clock->seconds(), 2.0));
    const double hover = m_hoverLevel;
    const double radius = DesignScale::pxF(24);

    // Shadow: a few widening outlines in the accent colour.
    painter.setBrush(Qt::NoBrush);
    for (int ring = 1; ring <= 3; ++ring) {
        const double grow = DesignScale::pxF(3.0 * ring);
        painter.setPen(QPen(withAlpha(first, (0.06 + 0.04 * breath + 0.05 * hover) / ring), DesignScale::pxF(3)));
        painter.drawRoundedRect(card.adjusted(-grow, -grow, grow, grow), radius + grow, radius + grow);
    }

    QPainterPath shape;
    shape.addRoundedRect(card, radius, radius);
    QLinearGradient base(card.topLeft(), card.bottomRight());
    base.setColorAt(0, QColor(0x1E, 0x1E, 0x36, 235));
    base.setColorAt(1, QColor(0x12, 0x12, 0x24, 235));
    painter.setPen(Qt::NoPen);
    painter.fillPath(shape, base);

    // Glow in the top-right corner, larger while hovered.
    painter.save();
    painter.setClipPath(shape);
    const double glowRadius = card.width() * (0.55 + 0.2 * hover);
    QRadialGradient glow(card.topRight(), glowRadius);
    glow.setColorAt(0, withAlpha(second, 0.22 + 0.1 * hover));
    glow.setColorAt(1, withAlpha(second, 0));
    painter.fillRect(card, glow);
    if (hover > 0) {
        QLinearGradient sheen(card.topLeft(), card.bottomRight());
        sheen.setColorAt(0, withAlpha(Qt::white, 0.06 * hover));
        sheen.setColorAt(0.5, withAlpha(Qt::white, 0.02 * hover));
        sheen.setColorAt(1, withAlpha(Qt::white, 0));
        painter.fillRect(card, sheen);
    }
    painter.restore();

    painter.setPen(QPen(withAlpha(first, 0.35 + 0.2 * breath + 0.35 * hover), DesignScale::pxF(1.5 + 1.0 * hover)));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);

    // Icon tile.
    const double pad = DesignScale::pxF(24);
    const double tile = DesignScale::pxF(60);
    const QRectF tileRect(card.left() + pad, card.top() + pad, tile, tile);
    QLinearGradient tileFill(tileRect.topLeft(), tileRect.bottomRight());
    tileFill.setColorAt(0, first);
    tileFill.setColorAt(1, second);
    painter.setPen(Qt::NoPen);
    painter.setBrush(tileFill);
    painter.drawRoundedRect(tileRect, DesignScale::pxF(16), DesignScale::pxF(16));
    painter.setFont(iconFont(32));
    painter.setPen(Qt::white);
    painter.drawText(tileRect, Qt::AlignCenter, QString(m_options.icon));

    const QRectF texts(card.left() + pad, tileRect.bottom() + DesignScale::pxF(18), card.width() - 2 * pad,
                       card.bottom() - tileRect.bottom() - DesignScale::pxF(18) - DesignScale::pxF(70));
    _paintTexts(painter, texts, 1.0);

    // The "Open" pill; the arrow leans forward on hover.
    const QFont label = AppTextStyles::label.font();
    const QFontMetricsF metrics(label);
    const double arrow = DesignScale::pxF(18);
    const double pillWidth = metrics.horizontalAdvance(QStringLiteral("Open")) + arrow + DesignScale::pxF(32);
    const QRectF pill(card.left() + pad, card.bottom() - pad - DesignScale::pxF(36), pillWidth, DesignScale::pxF(36));
    const QColor accent = mix(Qt::white, first, hover);
    painter.setPen(QPen(withAlpha(accent, 0.35 + 0.4 * hover), DesignScale::pxF(1)));
    painter.setBrush(withAlpha(accent, 0.08 + 0.1 * hover));
    painter.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    painter.setPen(accent);
    painter.setFont(label);
    const QRectF labelRect(pill.left() + DesignScale::pxF(14), pill.top(), metrics.horizontalAdvance(QStringLiteral("Open")) + 1,
                           pill.height());
    painter.drawText(labelRect, Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Open"));
    painter.setFont(iconFont(18));
    painter.drawText(QRectF(labelRect.right() + DesignScale::pxF(4) + DesignScale::pxF(4) * hover, pill.top(), arrow,
                            pill.height()),
                     Qt::AlignCenter, QString(QChar(0xE5C8))); // arrow_forward
}

void HomeFeatureBox::_buildConstructionBox(QPainter &painter, const QRectF &card)
{
    const QColor orange = constructionOrange();
    const double seconds = m_clock->seconds();
    const double beat = pulse(phase(seconds, 3.0));
    const double radius = DesignScale::pxF(24);

    painter.setBrush(Qt::NoBrush);
    for (int ring = 1; ring <= 3; ++ring) {
        const double grow = DesignScale::pxF(3.0 * ring);
        painter.setPen(QPen(withAlpha(orange, (0.05 + 0.06 * beat) / ring), DesignScale::pxF(3)));
        painter.drawRoundedRect(card.adjusted(-grow, -grow, grow, grow), radius + grow, radius + grow);
    }

    QPainterPath shape;
    shape.addRoundedRect(card, radius, radius);
    painter.setPen(Qt::NoPen);
    painter.fillPath(shape, QColor(0x16, 0x16, 0x26, 235));

    painter.save();
    painter.setClipPath(shape);
    // Warning stripes along the top and bottom edges.
    const double strip = DesignScale::pxF(ConstructionStripes::kStripHeight);
    const double stripes = phase(seconds, ConstructionStripes::kLoopMilliseconds / 1000.0);
    painter.save();
    painter.translate(card.topLeft());
    detail::ConstructionStripesPainter::paint(painter, QSizeF(card.width(), strip), stripes);
    painter.translate(0, card.height() - strip);
    detail::ConstructionStripesPainter::paint(painter, QSizeF(card.width(), strip), stripes);
    painter.restore();

    // Two faint gears turning against each other.
    painter.setPen(withAlpha(orange, 0.08));
    const auto gear = [&painter](QPointF centre, double size, double degrees) {
        painter.save();
        painter.translate(centre);
        painter.rotate(degrees);
        painter.setFont(iconFont(size));
        const double side = DesignScale::pxF(size);
        painter.drawText(QRectF(-side / 2, -side / 2, side, side), Qt::AlignCenter, QString(QChar(0xE8B8)));
        painter.restore();
    };
    gear(card.topRight() + QPointF(-DesignScale::pxF(40), DesignScale::pxF(60)), 90, 360.0 * phase(seconds, 12.0));
    gear(card.bottomLeft() + QPointF(DesignScale::pxF(36), -DesignScale::pxF(60)), 60, -360.0 * phase(seconds, 6.0));
    painter.restore();

    painter.setPen(QPen(withAlpha(orange, 0.35 + 0.35 * beat), DesignScale::pxF(1.5)));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);

    // The construction icon rocks inside a pulsing frame with a blinking light.
    const double pad = DesignScale::pxF(24);
    const double tile = DesignScale::pxF(60) * (1.0 + 0.04 * beat);
    const QRectF tileRect(card.left() + pad, card.top() + pad + strip, tile, tile);
    painter.setPen(QPen(withAlpha(orange, 0.4 + 0.3 * beat), DesignScale::pxF(1.5)));
    painter.setBrush(withAlpha(orange, 0.12));
    painter.drawRoundedRect(tileRect, DesignScale::pxF(16), DesignScale::pxF(16));
    painter.save();
    painter.translate(tileRect.center());
    painter.rotate(6.0 * std::sin(kTwoPi * phase(seconds, 2.0)));
    painter.setFont(iconFont(30));
    painter.setPen(orange);
    painter.drawText(QRectF(-tile / 2, -tile / 2, tile, tile), Qt::AlignCenter, QString(QChar(0xEA3C)));
    painter.restore();
    const bool lightOn = phase(seconds, 1.0) < 0.5;
    painter.setPen(Qt::NoPen);
    painter.setBrush(lightOn ? orange : withAlpha(orange, 0.25));
    painter.drawEllipse(tileRect.topRight(), DesignScale::pxF(4), DesignScale::pxF(4));

    const QRectF texts(card.left() + pad, tileRect.bottom() + DesignScale::pxF(18), card.width() - 2 * pad,
                       card.bottom() - tileRect.bottom() - DesignScale::pxF(18) - pad - strip);
    _paintTexts(painter, texts, 0.55);
    _buildAnimatedBadge(painter, card, seconds);
}

void HomeFeatureBox::_buildAnimatedBadge(QPainter &painter, const QRectF &card, double seconds)
{
    const QColor orange = constructionOrange();
    const QFont font = AppTextStyles::caption.withWeight(QFont::Bold).font();
    const QFontMetricsF metrics(font);
    const double icon = DesignScale::pxF(14);
    const double width = metrics.horizontalAdvance(badgeLabel()) + icon + DesignScale::pxF(26);
    const double height = DesignScale::pxF(26);
    const double bob = DesignScale::pxF(4) * std::sin(kTwoPi * phase(seconds, 2.0));
    const QRectF badge(card.right() - width - DesignScale::pxF(16), card.top() + DesignScale::pxF(22) + bob, width,
                       height);
    painter.setPen(Qt::NoPen);
    painter.setBrush(withAlpha(orange, 0.9));
    painter.drawRoundedRect(badge, height / 2, height / 2);

    const QRectF iconRect(badge.left() + DesignScale::pxF(9), badge.top(), icon, height);
    painter.save();
    painter.translate(iconRect.center());
    painter.rotate(360.0 * phase(seconds, 4.0));
    painter.setFont(iconFont(14));
    painter.setPen(QColor(0x1A, 0x1A, 0x2E));
    painter.drawText(QRectF(-icon / 2, -icon / 2, icon, icon), Qt::AlignCenter, QString(QChar(0xE88B)));
    painter.restore();
    painter.setFont(font);
    painter.setPen(QColor(0x1A, 0x1A, 0x2E));
    painter.drawText(QRectF(iconRect.right() + DesignScale::pxF(5), badge.top(), width, height),
                     Qt::AlignVCenter | Qt::AlignLeft, badgeLabel());
}

void HomeFeatureBox::_paintTexts(QPainter &painter, const QRectF &area, double opacity)
{
    painter.save();
    painter.setOpacity(painter.opacity() * opacity);
    const QFont title = kTitle.font();
    painter.setFont(title);
    painter.setPen(kTitle.color);
    const double titleHeight = QFontMetricsF(title).height();
    painter.drawText(QRectF(area.left(), area.top(), area.width(), titleHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(title).elidedText(m_options.title, Qt::ElideRight, area.width()));
    const QFont description = kDescription.font();
    painter.setFont(description);
    painter.setPen(kDescription.color);
    const double lineHeight = QFontMetricsF(description).lineSpacing();
    double y = area.top() + titleHeight + DesignScale::pxF(8);
    for (const QString &line : descriptionLines(area.width())) {
        painter.drawText(QRectF(area.left(), y, area.width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += lineHeight;
    }
    painter.restore();
}

void HomeFeatureBox::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    if (!m_options.isEnabled)
        return;
    m_hovered = true;
    animateLevel(this, m_hoverAnimation, m_hoverLevel, 1.0, 250, [this](double v) {
        m_hoverLevel = v;
        update();
    });
}

void HomeFeatureBox::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    if (!m_options.isEnabled)
        return;
    m_hovered = false;
    animateLevel(this, m_hoverAnimation, m_hoverLevel, 0.0, 250, [this](double v) {
        m_hoverLevel = v;
        update();
    });
}

void HomeFeatureBox::mousePressEvent(QMouseEvent *event)
{
    if (!m_options.isEnabled || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_pressed = true;
    update();
}

void HomeFeatureBox::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_options.isEnabled || !m_pressed) {
        event->ignore();
        return;
    }
    m_pressed = false;
    update();
    // Released away from the box: the press is cancelled.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_options.onTap)
        m_options.onTap();
}

} // namespace vantelo::home
