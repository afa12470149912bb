#include "app/modules/home/widgets/home_feature_box.h"

#include "app/core/values/localization/app_translations.h"
#include "app/core/widgets/text_direction.h"
#include "app/core/values/app_text_styles.h"
#include "app/core/values/colour_blend.h"
#include "app/core/widgets/construction_stripes.h"
#include "app/core/widgets/focus_ring.h"
#include "app/modules/home/widgets/home_motion.h"
#include "app/shell/design_scale.h"
#include "app/shell/fonts.h"
#include "app/shell/theme.h"

#include <QKeyEvent>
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

QFont iconFont(double designSize)
{
    QFont font(AppFonts::icons());
    font.setPixelSize(std::max(6, DesignScale::px(designSize)));
    return font;
}

// The logical size of what a painter draws on.
QSizeF layerSize(QPainter &painter)
{
    const QPaintDevice *device = painter.device();
    return QSizeF(device->width(), device->height()) / device->devicePixelRatioF();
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
    DesignScale::follow(this, [this] { setFixedSize(sizeHint()); });
    if (m_options.isEnabled) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        FocusRing::attach(this, 24);
    }
    connect(m_entrance, &Motion::changed, this, [this] { update(); });
    connect(m_clock, &Motion::changed, this, [this] {
        if (m_entrance->value() == 1.0)
            update(_movingArea());
        else
            update();
    });
}

QRectF HomeFeatureBox::_card() const
{
    // Room around the card for its glow and its hover growth.
    const double margin = DesignScale::pxF(14);
    return QRectF(rect()).adjusted(margin, margin, -margin, -margin);
}

QRegion HomeFeatureBox::_movingArea() const
{
    const QRectF card = _card();
    auto pixels = [](const QRectF &area) { return area.toAlignedRect().adjusted(-1, -1, 1, 1); };
    // The border and the shadow outside it, wherever pressing or hovering has scaled the card.
    const double inset = DesignScale::pxF(2.5) + 0.025 * card.width() + 2;
    QRegion area = QRegion(rect()) - card.adjusted(inset, inset, -inset, -inset).toAlignedRect();
    if (m_options.isEnabled)
        return area;

    const double pad = DesignScale::pxF(24);
    const double strip = DesignScale::pxF(ConstructionStripes::kStripHeight);
    const double tile = DesignScale::pxF(60);
    area += pixels(QRectF(card.left(), card.top(), card.width(), strip));
    area += pixels(QRectF(card.left(), card.bottom() - strip, card.width(), strip));
    // The rocking icon, its frame and the light on the frame's corner.
    area += pixels(QRectF(card.left() + pad, card.top() + pad + strip, tile, tile)
                       .adjusted(-DesignScale::pxF(5), -DesignScale::pxF(5), DesignScale::pxF(5), DesignScale::pxF(5)));
    // The gears turn within the circle through their squares' corners.
    auto turning = [&pixels](QPointF centre, double side) {
        const double reach = side * M_SQRT1_2 + 1;
        return pixels(QRectF(centre.x() - reach, centre.y() - reach, 2 * reach, 2 * reach));
    };
    area += turning(card.topRight() + QPointF(-DesignScale::pxF(40), DesignScale::pxF(60)), DesignScale::px(96));
    area += turning(card.bottomLeft() + QPointF(DesignScale::pxF(36), -DesignScale::pxF(60)), DesignScale::px(64));
    // The bobbing badge.
    const QFont font = AppTextStyles::caption.withWeight(QFont::Bold).font();
    const double icon = DesignScale::pxF(14);
    const double width = std::ceil(textAdvance(font, badgeLabel()) + icon + DesignScale::pxF(26));
    const double height = std::ceil(DesignScale::pxF(26));
    const double bob = DesignScale::pxF(4);
    area += pixels(QRectF(card.right() - width - DesignScale::pxF(16), card.top() + DesignScale::pxF(22) - bob, width,
                          height + 2 * bob));
    return area;
}

QString HomeFeatureBox::badgeLabel() const
{
    return m_options.badgeText.value_or(textOf(QStringLiteral("coming_soon")));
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

    const QRectF card = _card();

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

namespace {

void drawShadow(QPainter &painter, const QRectF &card, double radius, const QColor &colour, double alpha)
{
    painter.setBrush(Qt::NoBrush);
    for (int ring = 1; ring <= 3; ++ring) {
        const double grow = DesignScale::pxF(3.0 * ring);
        painter.setPen(QPen(withAlpha(colour, alpha / ring), DesignScale::pxF(3)));
        painter.drawRoundedRect(card.adjusted(-grow, -grow, grow, grow), radius + grow, radius + grow);
    }
}

// A glyph drawn centred and turned by degrees about its centre.
void drawTurned(QPainter &painter, const QPixmap &pixmap, QPointF centre, double degrees)
{
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The pixmap's border is transparent, so smoothing its outline shows
    // nothing; without it each row is a single span, and the bands below
    // stay small enough for this thread.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.translate(centre);
    painter.rotate(degrees);
    const QSizeF size = pixmap.deviceIndependentSize();
    const QPointF corner(-size.width() / 2, -size.height() / 2);
    drawInBands(painter, QRectF(corner, size), [&] { painter.drawPixmap(corner, pixmap); });
    painter.restore();
}

std::function<void(QPainter &)> glyphDrawing(QChar glyph, double designSize, QColor colour)
{
    return [glyph, designSize, colour](QPainter &painter) {
        painter.setFont(iconFont(designSize));
        painter.setPen(colour);
        painter.drawText(QRectF(QPointF(0, 0), layerSize(painter)), Qt::AlignCenter,
                         QString(glyph));
    };
}

} // namespace

void HomeFeatureBox::_buildEnabledBox(QPainter &painter, const QRectF &card)
{
    const auto &[first, second] = m_options.gradientColors;
    const double breath = pulse(phase(m_clock->seconds(), 2.0));
    const double hover = m_hoverLevel;
    const double radius = DesignScale::pxF(24);

    // Everything inside the card only changes with the hover level.
    const auto hoverStep = quint64(std::lround(hover * 24));
    const QPixmap &inside = m_static.get(card.size().toSize(), devicePixelRatioF(), hoverStep,
                                         [this, hover = hoverStep / 24.0, radius](QPainter &layer) {
                                             _paintEnabledInside(layer, hover, radius);
                                         });
    // Shadow and border breathe by opacity: drawn once at full strength.
    const QPixmap &edge = m_edge.get(size(), devicePixelRatioF(), hoverStep,
                                     [card, radius, first, hover = hoverStep / 24.0](QPainter &layer) {
                                         drawShadow(layer, card, radius, first, 0.10 + 0.05 * hover);
                                         layer.setPen(QPen(withAlpha(first, 0.55 + 0.35 * hover),
                                                           DesignScale::pxF(1.5 + 1.0 * hover)));
                                         layer.setBrush(Qt::NoBrush);
                                         layer.drawRoundedRect(card, radius, radius);
                                     });
    drawPixmapInBands(painter, card.topLeft(), inside);
    painter.save();
    painter.setOpacity(painter.opacity() * (0.6 + 0.4 * std::max(breath, hover)));
    drawPixmapInBands(painter, QPointF(0, 0), edge);
    painter.restore();
}

void HomeFeatureBox::_paintEnabledInside(QPainter &painter, double hover, double radius)
{
    const auto &[first, second] = m_options.gradientColors;
    const QRectF card(QPointF(0, 0), layerSize(painter));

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
    const double arrow = DesignScale::pxF(18);
    const QString open = textOf(QStringLiteral("open"));
    const double pillWidth = textAdvance(label, open) + arrow + DesignScale::pxF(32);
    const QRectF pill(card.left() + pad, card.bottom() - pad - DesignScale::pxF(36), pillWidth, DesignScale::pxF(36));
    const QColor accent = mix(Qt::white, first, hover);
    painter.setPen(QPen(withAlpha(accent, 0.35 + 0.4 * hover), DesignScale::pxF(1)));
    painter.setBrush(withAlpha(accent, 0.08 + 0.1 * hover));
    painter.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    painter.setPen(accent);
    painter.setFont(label);
    const QRectF labelRect(pill.left() + DesignScale::pxF(14), pill.top(),
                           textAdvance(label, open) + 1, pill.height());
    painter.drawText(labelRect, TextDirection::drawFlags(open, Qt::AlignVCenter | Qt::AlignLeft, painter.layoutDirection()), open);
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
    const qreal ratio = devicePixelRatioF();
    const double pad = DesignScale::pxF(24);
    const double strip = DesignScale::pxF(ConstructionStripes::kStripHeight);
    const double tile = DesignScale::pxF(60);
    const QRectF tileRect(card.left() + pad, card.top() + pad + strip, tile, tile);

    const QPixmap &edge = m_edge.get(size(), ratio, 0, [card, radius](QPainter &layer) {
        drawShadow(layer, card, radius, constructionOrange(), 0.11);
        layer.setPen(QPen(withAlpha(constructionOrange(), 0.7), DesignScale::pxF(1.5)));
        layer.setBrush(Qt::NoBrush);
        layer.drawRoundedRect(card, radius, radius);
    });

    const QPixmap &inside = m_static.get(card.size().toSize(), ratio, 0, [this, radius, pad, strip, tile](QPainter &layer) {
        const QRectF area(QPointF(0, 0), layerSize(layer));
        QPainterPath shape;
        shape.addRoundedRect(area, radius, radius);
        layer.fillPath(shape, QColor(0x16, 0x16, 0x26, 235));
        const QRectF frame(pad, pad + strip, tile, tile);
        layer.setPen(Qt::NoPen);
        layer.setBrush(withAlpha(constructionOrange(), 0.12));
        layer.drawRoundedRect(frame, DesignScale::pxF(16), DesignScale::pxF(16));
        const QRectF texts(pad, frame.bottom() + DesignScale::pxF(18), area.width() - 2 * pad,
                           area.height() - frame.bottom() - DesignScale::pxF(18) - pad - strip);
        _paintTexts(layer, texts, 0.55);
    });
    drawPixmapInBands(painter, card.topLeft(), inside);

    // Warning stripes along the top and bottom edges, between the rounded
    // corners: one drawn strip, shifted by the loop.
    const double period = 36; // the stripes painter's period
    const QPixmap &stripes = m_stripes.get(QSize(int(card.width() + period + 1), int(std::ceil(strip))), ratio, 0,
                                           [](QPainter &layer) {
                                               detail::ConstructionStripesPainter::paint(
                                                   layer, layerSize(layer), 0);
                                           });
    const double shift = period * phase(seconds, ConstructionStripes::kLoopMilliseconds / 1000.0) - period;
    for (const double top : {card.top(), card.bottom() - strip}) {
        painter.save();
        painter.setClipRect(QRectF(card.left() + radius, top, card.width() - 2 * radius, strip));
        painter.drawPixmap(QPointF(card.left() + shift, top), stripes);
        painter.restore();
    }

    // Two faint gears turning against each other.
    const QSize bigGear(DesignScale::px(96), DesignScale::px(96));
    const QSize smallGear(DesignScale::px(64), DesignScale::px(64));
    drawTurned(painter, m_gearBig.get(bigGear, ratio, 0, glyphDrawing(QChar(0xE8B8), 90, withAlpha(orange, 0.08))),
               card.topRight() + QPointF(-DesignScale::pxF(40), DesignScale::pxF(60)), 360.0 * phase(seconds, 12.0));
    drawTurned(painter, m_gearSmall.get(smallGear, ratio, 0, glyphDrawing(QChar(0xE8B8), 60, withAlpha(orange, 0.08))),
               card.bottomLeft() + QPointF(DesignScale::pxF(36), -DesignScale::pxF(60)), -360.0 * phase(seconds, 6.0));

    // The construction icon rocks inside a pulsing frame with a blinking light.
    // The frame is stroked once and pulses by opacity, like the edge.
    const QSize frameSize = (tileRect.size() + QSizeF(4, 4)).toSize();
    const QPixmap &frame = m_frame.get(frameSize, ratio, 0, [orange](QPainter &layer) {
        layer.setPen(QPen(orange, DesignScale::pxF(1.5)));
        layer.setBrush(Qt::NoBrush);
        layer.drawRoundedRect(QRectF(QPointF(2, 2), layerSize(layer) - QSizeF(4, 4)), DesignScale::pxF(16),
                              DesignScale::pxF(16));
    });
    painter.save();
    painter.setOpacity(painter.opacity() * (0.4 + 0.3 * beat));
    drawPixmapInBands(painter, tileRect.topLeft() - QPointF(2, 2), frame);
    painter.restore();
    drawTurned(painter, m_icon.get(tileRect.size().toSize(), ratio, 0, glyphDrawing(QChar(0xEA3C), 30, orange)),
               tileRect.center(), 6.0 * std::sin(kTwoPi * phase(seconds, 2.0)));
    const bool lightOn = phase(seconds, 1.0) < 0.5;
    painter.setPen(Qt::NoPen);
    painter.setBrush(lightOn ? orange : withAlpha(orange, 0.25));
    painter.drawEllipse(tileRect.topRight(), DesignScale::pxF(4), DesignScale::pxF(4));

    painter.save();
    painter.setOpacity(painter.opacity() * (0.5 + 0.5 * beat));
    drawPixmapInBands(painter, QPointF(0, 0), edge);
    painter.restore();

    _buildAnimatedBadge(painter, card, seconds);
}

void HomeFeatureBox::_buildAnimatedBadge(QPainter &painter, const QRectF &card, double seconds)
{
    const QFont font = AppTextStyles::caption.withWeight(QFont::Bold).font();
    const double icon = DesignScale::pxF(14);
    const double width = std::ceil(textAdvance(font, badgeLabel()) + icon + DesignScale::pxF(26));
    const double height = std::ceil(DesignScale::pxF(26));
    const double bob = DesignScale::pxF(4) * std::sin(kTwoPi * phase(seconds, 2.0));
    const QPointF topLeft(card.right() - width - DesignScale::pxF(16), card.top() + DesignScale::pxF(22) + bob);
    const qreal ratio = devicePixelRatioF();

    const QPixmap &badge = m_badge.get(QSize(int(width), int(height)), ratio, 0, [this, font, icon, width, height](QPainter &layer) {
        layer.setPen(Qt::NoPen);
        layer.setBrush(withAlpha(constructionOrange(), 0.9));
        layer.drawRoundedRect(QRectF(0, 0, width, height), height / 2, height / 2);
        layer.setFont(font);
        layer.setPen(QColor(0x1A, 0x1A, 0x2E));
        layer.drawText(QRectF(DesignScale::pxF(9) + icon + DesignScale::pxF(5), 0, width, height),
                       TextDirection::drawFlags(badgeLabel(), Qt::AlignVCenter | Qt::AlignLeft, layer.layoutDirection()),
                       badgeLabel());
    });
    painter.drawPixmap(topLeft, badge);
    const QSize glyph(int(std::ceil(icon)) + 2, int(std::ceil(icon)) + 2);
    drawTurned(painter, m_hourglass.get(glyph, ratio, 0, glyphDrawing(QChar(0xE88B), 14, QColor(0x1A, 0x1A, 0x2E))),
               topLeft + QPointF(DesignScale::pxF(9) + icon / 2, height / 2), 360.0 * phase(seconds, 4.0));
}

void HomeFeatureBox::_paintTexts(QPainter &painter, const QRectF &area, double opacity)
{
    painter.save();
    painter.setOpacity(painter.opacity() * opacity);
    const QFont title = kTitle.font();
    painter.setFont(title);
    painter.setPen(kTitle.color);
    const double titleHeight = QFontMetricsF(title).height();
    painter.drawText(QRectF(area.left(), area.top(), area.width(), titleHeight),
                     TextDirection::drawFlags(m_options.title, Qt::AlignLeft | Qt::AlignVCenter, painter.layoutDirection()),
                     QFontMetricsF(title).elidedText(m_options.title, Qt::ElideRight, area.width()));
    const QFont description = kDescription.font();
    painter.setFont(description);
    painter.setPen(kDescription.color);
    const double lineHeight = QFontMetricsF(description).lineSpacing();
    double y = area.top() + titleHeight + DesignScale::pxF(8);
    for (const QString &line : descriptionLines(area.width())) {
        painter.drawText(QRectF(area.left(), y, area.width(), lineHeight),
                         TextDirection::drawFlags(m_options.description, Qt::AlignLeft | Qt::AlignVCenter,
                                                  painter.layoutDirection()),
                         line);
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

void HomeFeatureBox::keyPressEvent(QKeyEvent *event)
{
    // Space and Enter open the feature as a click does.
    const int key = event->key();
    if (m_options.isEnabled && m_options.onTap && !event->isAutoRepeat()
        && (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)) {
        m_options.onTap();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace vantelo::home
