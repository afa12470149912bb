#include "app/modules/home/widgets/home_motion.h"

#include "app/core/widgets/background_renderer.h"
#include "app/shell/animations.h"
#include "app/shell/loop_clock.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QShowEvent>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

#include <cmath>
#include <numbers>

Q_LOGGING_CATEGORY(lcHome, "vantelo.home")

namespace vantelo::home {

Motion::Motion(QWidget *owner, Kind kind, int durationMs, int delayMs, QEasingCurve curve)
    : QObject(owner)
    , m_owner(owner)
    , m_kind(kind)
    , m_durationMs(durationMs)
    , m_delayMs(delayMs)
    , m_curve(curve)
{
    if (kind == Kind::repeating) {
        // Endless motion steps with the background rather than at the display
        // rate, and at half its rate: pulses, glows and slow turns look the same.
        m_loop = new LoopClock(durationMs, this);
        m_loop->setFrameDivisor(2);
        connect(m_loop, &LoopClock::ticked, this, &Motion::_set);
        m_loop->followWindowOf(owner);
    }
    owner->installEventFilter(this);
    if (owner->isVisible())
        _begin();
}

Motion::~Motion()
{
    if (m_animation)
        m_animation->stop();
}

bool Motion::isRunning() const
{
    if (m_loop)
        return m_loop->isTicking();
    return m_animation && m_animation->state() == QAbstractAnimation::Running;
}

void Motion::restart()
{
    if (m_animation)
        m_animation->stop();
    if (m_loop)
        m_loop->stop();
    m_started = false;
    _set(0);
    if (m_owner->isVisible())
        _begin();
}

bool Motion::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_owner)
        return false;
    if (event->type() == QEvent::Show) {
        if (event->spontaneous() && m_loop && m_loop->isPaused())
            m_loop->resume();
        else if (!m_started || (m_loop && !m_loop->isRunning()))
            _begin();
    } else if (event->type() == QEvent::Hide && m_loop) {
        if (event->spontaneous())
            m_loop->pause();
        else
            m_loop->stop();
    }
    return false;
}

void Motion::_begin()
{
    m_started = true;
    if (!Animations::enabled()) {
        _set(m_kind == Kind::once ? 1.0 : 0.0);
        return;
    }
    if (m_delayMs <= 0) {
        _run();
        return;
    }
    // Tied to this object: nothing starts once the widget is gone.
    QTimer::singleShot(m_delayMs, this, [this] {
        if (m_owner->isVisible() || m_kind == Kind::once)
            _run();
    });
}

void Motion::_run()
{
    if (m_loop) {
        m_loop->start();
        return;
    }
    if (m_animation)
        m_animation->stop();
    auto *animation = new QVariantAnimation(this);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setDuration(m_durationMs);
    animation->setEasingCurve(m_curve);
    connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) { _set(v.toDouble()); });
    m_animation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void Motion::_set(double value)
{
    if (value == m_value)
        return;
    m_value = value;
    Q_EMIT changed(value);
}

void animateLevel(QObject *owner, QPointer<QVariantAnimation> &slot, double from, double to, int durationMs,
                  std::function<void(double)> apply)
{
    if (slot)
        slot->stop();
    if (!Animations::enabled()) {
        apply(to);
        return;
    }
    auto *animation = new QVariantAnimation(owner);
    animation->setStartValue(from);
    animation->setEndValue(to);
    animation->setDuration(durationMs);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    QObject::connect(animation, &QVariantAnimation::valueChanged, owner,
                     [apply = std::move(apply)](const QVariant &v) { apply(v.toDouble()); });
    slot = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

const QPixmap &LayerCache::get(QSize size, qreal pixelRatio, quint64 key,
                               const std::function<void(QPainter &)> &draw)
{
    if (m_pixmap.isNull() || m_size != size || m_key != key || m_pixmap.devicePixelRatio() != pixelRatio) {
        m_size = size;
        m_key = key;
        m_pixmap = QPixmap(size * pixelRatio);
        m_pixmap.setDevicePixelRatio(pixelRatio);
        m_pixmap.fill(Qt::transparent);
        QPainter painter(&m_pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        draw(painter);
    }
    return m_pixmap;
}

void drawInBands(QPainter &painter, const QRectF &area, const std::function<void()> &draw)
{
    const QTransform transform = painter.worldTransform();
    const QRectF bounds = transform.mapRect(area);
    const QPaintDevice *device = painter.device();
    const double band = detail::kSpanBandRows / (device ? device->devicePixelRatioF() : 1.0);
    for (double y = bounds.top(); y < bounds.bottom(); y += band) {
        painter.save();
        // The band is set untransformed, so it is a plain rectangle of rows.
        painter.resetTransform();
        painter.setClipRect(QRectF(bounds.left(), y, bounds.width(), band), Qt::IntersectClip);
        painter.setWorldTransform(transform);
        draw();
        painter.restore();
    }
}

void drawPixmapInBands(QPainter &painter, QPointF corner, const QPixmap &pixmap)
{
    drawInBands(painter, QRectF(corner, pixmap.deviceIndependentSize()),
                [&] { painter.drawPixmap(corner, pixmap); });
}

double pulse(double t)
{
    return 0.5 - 0.5 * std::cos(2 * std::numbers::pi * t);
}

double textAdvance(const QFont &font, const QString &text)
{
    // A handful of labels in a few fonts; the bound only guards against misuse.
    static QHash<QString, double> widths;
    const QString key = font.key() + QLatin1Char('\n') + text;
    if (const auto found = widths.constFind(key); found != widths.cend())
        return *found;
    if (widths.size() > 256)
        widths.clear();
    const double width = QFontMetricsF(font).horizontalAdvance(text);
    widths.insert(key, width);
    return width;
}

} // namespace vantelo::home
