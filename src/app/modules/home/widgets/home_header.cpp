#include "app/modules/home/widgets/home_header.h"

#include "app/core/widgets/text_direction.h"
#include "app/modules/home/widgets/animated_logo.h"
#include "app/modules/home/widgets/developer_badge.h"
#include "app/modules/home/widgets/home_motion.h"
#include "app/modules/home/widgets/typewriter_text.h"
#include "app/shell/design_scale.h"
#include "app/shell/theme.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QVBoxLayout>

namespace vantelo::home {

namespace {
constexpr int kSlide = 24; // design units
}

GradientTitle::GradientTitle(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
    setAlignment(Qt::AlignCenter);
    DesignScale::follow(this, [this] {
        QFont font;
        font.setPixelSize(DesignScale::px(56));
        font.setWeight(QFont::ExtraBold);
        setFont(font);
    });
}

void GradientTitle::paintEvent(QPaintEvent *)
{
    // Keyed by the font's size too: the label's size alone may stay the same when it changes.
    const QPixmap &drawn = m_cache.get(size(), devicePixelRatioF(), quint64(font().pixelSize()), [this](QPainter &painter) {
        painter.setRenderHint(QPainter::TextAntialiasing);
        const QFontMetricsF metrics(font());
        const double textWidth = metrics.horizontalAdvance(text());
        const double left = (width() - textWidth) / 2;
        QLinearGradient gradient(QPointF(left, 0), QPointF(left + textWidth, 0));
        gradient.setColorAt(0, Qt::white);
        gradient.setColorAt(0.55, AppColors::seed.lighter(130));
        gradient.setColorAt(1, AppColors::brandEnd.lighter(140));
        painter.setPen(QPen(QBrush(gradient), 1));
        painter.setFont(font());
        painter.drawText(rect(), TextDirection::drawFlags(text(), Qt::AlignCenter, layoutDirection()), text());
    });
    QPainter painter(this);
    drawPixmapInBands(painter, QPointF(0, 0), drawn);
}

HomeHeader::HomeHeader(QWidget *parent)
    : QWidget(parent)
    , m_logo(new AnimatedLogo)
    , m_revealed(new QWidget)
    , m_tagline(new TypewriterText)
    , m_entrance(new Motion(this, Motion::Kind::once, kRevealMs, kRevealDelayMs, QEasingCurve::OutCubic))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_logo, 0, Qt::AlignHCenter);
    column->addWidget(m_revealed);

    auto *title = new GradientTitle(QStringLiteral("Vantelo"));
    title->setObjectName(QStringLiteral("home_welcome_text"));
    auto *revealed = new QVBoxLayout(m_revealed);
    revealed->addWidget(title);
    revealed->addWidget(m_tagline, 0, Qt::AlignHCenter);
    revealed->addWidget(new DeveloperBadge, 0, Qt::AlignHCenter);

    DesignScale::follow(this, [this, column, revealed] {
        column->setSpacing(DesignScale::px(12));
        revealed->setSpacing(DesignScale::px(10));
        _reveal(m_entrance->value()); // its slide offset is in design units too
    });
    connect(m_entrance, &Motion::changed, this, &HomeHeader::_reveal);
    _reveal(m_entrance->value());
}

void HomeHeader::_reveal(double value)
{
    // The fade only lives while it is visible: a finished header draws directly.
    if (value >= 1.0) {
        if (m_fade)
            m_revealed->setGraphicsEffect(nullptr);
        m_fade = nullptr;
    } else {
        if (!m_fade) {
            m_fade = new QGraphicsOpacityEffect(m_revealed);
            m_revealed->setGraphicsEffect(m_fade);
        }
        m_fade->setOpacity(std::clamp(value, 0.0, 1.0));
    }
    const int offset = DesignScale::px(kSlide * (1.0 - std::min(value, 1.0)));
    m_revealed->layout()->setContentsMargins(0, offset, 0, 0);
}

} // namespace vantelo::home
