#include "app/core/widgets/custom_button.h"

#include "app/core/values/app_text_styles.h"
#include "app/core/values/colour_blend.h"
#include "app/core/widgets/focus_ring.h"
#include "app/core/widgets/text_direction.h"
#include "app/shell/animations.h"
#include "app/shell/design_scale.h"
#include "app/shell/fonts.h"
#include "app/shell/theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>

namespace vantelo {

namespace {
constexpr auto kTransition = std::chrono::milliseconds(200);
constexpr double kRadius = 12;

} // namespace

CustomButton::CustomButton(Options options, QWidget *parent)
    : QAbstractButton(parent)
    , m_options(std::move(options))
{
    if (!m_options.key.isEmpty())
        setObjectName(m_options.key);
    setText(m_options.text);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
    FocusRing::attach(this, kRadius);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (isActive())
            m_options.onPressed();
    });
    refreshState();
    m_enabledLevel = isActive() ? 1 : 0;
    DesignScale::follow(this, [this] {
        setFont(AppTextStyles::button.font());
        // Never shorter than its text, at any scale.
        setMinimumHeight(std::max(DesignScale::px(m_options.height), fontMetrics().lineSpacing() + 4));
        if (m_options.width > 0)
            setFixedWidth(DesignScale::px(m_options.width));
        updateGeometry();
    });
}

bool CustomButton::isActive() const
{
    return m_options.onPressed && !m_options.isLoading;
}

void CustomButton::setLoading(bool loading)
{
    m_options.isLoading = loading;
    refreshState();
}

void CustomButton::setOnPressed(std::function<void()> action)
{
    m_options.onPressed = std::move(action);
    refreshState();
}

void CustomButton::setLabel(const QString &text)
{
    m_options.text = text;
    setText(text);
    updateGeometry();
}

void CustomButton::refreshState()
{
    // Disabled buttons ignore taps; the look fades to grey.
    setEnabled(isActive());
    animate("enabledLevel", isActive() ? 1 : 0);
    if (m_options.isLoading && !m_spinner) {
        m_spinner = new QVariantAnimation(this);
        m_spinner->setStartValue(0.0);
        m_spinner->setEndValue(360.0);
        m_spinner->setDuration(900);
        m_spinner->setLoopCount(-1);
        connect(m_spinner, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
            m_spinnerAngle = value.toReal();
            update();
        });
        if (Animations::enabled())
            m_spinner->start(QAbstractAnimation::DeleteWhenStopped);
    } else if (!m_options.isLoading && m_spinner) {
        m_spinner->stop();
        delete m_spinner;
    }
    update();
}

void CustomButton::animate(const char *property, qreal to)
{
    auto *animation = new QPropertyAnimation(this, property, this);
    animation->setDuration(int(kTransition.count()));
    animation->setEndValue(to);
    Animations::start(animation);
}

void CustomButton::setHoverLevel(qreal level)
{
    m_hoverLevel = level;
    update();
}

void CustomButton::setEnabledLevel(qreal level)
{
    m_enabledLevel = level;
    update();
}

QSize CustomButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    int width = metrics.horizontalAdvance(text()) + DesignScale::px(48);
    if (!m_options.icon.isEmpty())
        width += DesignScale::px(28);
    if (m_options.width > 0)
        width = DesignScale::px(m_options.width);
    return {width, std::max(DesignScale::px(m_options.height), metrics.lineSpacing() + 4)};
}

void CustomButton::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    animate("hoverLevel", 1);
}

void CustomButton::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    animate("hoverLevel", 0);
}

QColor CustomButton::background() const
{
    return m_options.backgroundColor.value_or(AppColors::seed);
}

void CustomButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal radius = DesignScale::pxF(kRadius);
    const qreal shadowRoom = m_options.type == ButtonType::primary ? DesignScale::pxF(2) : 0;
    const QRectF box = QRectF(rect()).adjusted(1 + shadowRoom, 1, -1 - shadowRoom, -1 - 2 * shadowRoom);
    QPainterPath shape;
    shape.addRoundedRect(box, radius, radius);

    QColor textColor;
    if (m_options.type == ButtonType::outlined) {
        painter.setPen(QPen(background(), DesignScale::pxF(1.5)));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(shape);
        textColor = m_options.textColor.value_or(background());
        if (m_enabledLevel < 1)
            textColor = mix(AppColors::mutedText, textColor, m_enabledLevel);
    } else {
        // Soft shadow in the background colour, growing while hovered.
        if (m_enabledLevel > 0) {
            const int layers = 4 + int(4 * m_hoverLevel);
            for (int i = layers; i > 0; --i) {
                QColor shade = background();
                shade.setAlphaF(0.05 * m_enabledLevel * (0.6 + 0.4 * m_hoverLevel));
                painter.setPen(Qt::NoPen);
                painter.setBrush(shade);
                const qreal grow = i * DesignScale::pxF(1.5);
                painter.drawRoundedRect(box.adjusted(-grow / 2, 0, grow / 2, grow), radius + grow / 2,
                                        radius + grow / 2);
            }
        }
        QBrush fill;
        if (m_options.useGradient && !m_options.backgroundColor) {
            QLinearGradient gradient(box.topLeft(), box.bottomRight());
            gradient.setColorAt(0, mix(AppColors::disabled, AppColors::seed, m_enabledLevel));
            gradient.setColorAt(1, mix(AppColors::disabled, AppColors::brandEnd, m_enabledLevel));
            fill = gradient;
        } else {
            fill = mix(AppColors::disabled, background(), m_enabledLevel);
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawPath(shape);
        textColor = mix(AppColors::mutedText, m_options.textColor.value_or(Qt::white), m_enabledLevel);
    }

    if (m_options.isLoading) {
        const qreal size = DesignScale::pxF(20);
        const QRectF spinner(box.center().x() - size / 2, box.center().y() - size / 2, size, size);
        painter.setPen(QPen(m_options.textColor.value_or(Qt::white), DesignScale::pxF(2), Qt::SolidLine,
                            Qt::RoundCap));
        painter.setBrush(Qt::NoBrush);
        painter.drawArc(spinner, int(-m_spinnerAngle * 16), 270 * 16);
        return;
    }

    painter.setPen(textColor);
    const QFontMetricsF metrics(font());
    qreal contentWidth = metrics.horizontalAdvance(text());
    QFont iconFont(AppFonts::icons());
    iconFont.setPixelSize(DesignScale::px(20));
    const qreal iconWidth = m_options.icon.isEmpty() ? 0 : DesignScale::pxF(20) + DesignScale::pxF(8);
    contentWidth += iconWidth;
    qreal x = box.center().x() - contentWidth / 2;
    if (!m_options.icon.isEmpty()) {
        painter.setFont(iconFont);
        painter.drawText(QRectF(x, box.top(), DesignScale::pxF(20), box.height()), Qt::AlignCenter, m_options.icon);
        x += iconWidth;
    }
    painter.setFont(font());
    painter.drawText(QRectF(x, box.top(), contentWidth - iconWidth + 1, box.height()),
                     TextDirection::drawFlags(text(), Qt::AlignVCenter | Qt::AlignLeft, painter.layoutDirection()), text());
}

} // namespace vantelo
