#include "app/core/widgets/copy_button.h"

#include "app/core/values/localization/app_translations.h"
#include "app/core/values/ui_delays.h"
#include "app/shell/design_scale.h"
#include "app/shell/fonts.h"
#include "app/shell/theme.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTimer>

namespace vantelo {

namespace {
const QString kCopyIcon = QString(QChar(0xE14D)); // content_copy
const QString kCheckIcon = QString(QChar(0xE5CA)); // check
} // namespace

CopyButton::CopyButton(QString textToCopy, QWidget *parent)
    : QPushButton(parent)
    , m_textToCopy(std::move(textToCopy))
{
    setObjectName(QStringLiteral("copy_button"));
    setCursor(Qt::PointingHandCursor);
    connect(this, &QPushButton::clicked, this, &CopyButton::copy);
    DesignScale::follow(this, [this] {
        QFont font;
        font.setFamilies({font.family(), AppFonts::icons()});
        font.setPixelSize(std::max(10, DesignScale::px(12)));
        setFont(font);
        setCopied(m_copied);
    });
}

void CopyButton::copy()
{
    QGuiApplication::clipboard()->setText(m_textToCopy);
    setCopied(true);
    // Every tap has its own timer; none is cancelled by a later tap.
    QTimer::singleShot(UiDelays::current().copyFeedback, this, [this] { setCopied(false); });
}

QString CopyButton::label(bool copied)
{
    return (copied ? kCheckIcon : kCopyIcon) + QLatin1Char(' ')
           + textOf(copied ? QStringLiteral("copied") : QStringLiteral("copy"));
}

QSize CopyButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    const int text = std::max(metrics.horizontalAdvance(label(false)), metrics.horizontalAdvance(label(true)));
    const QSize own(text + 2 * horizontalPadding() + 2, metrics.lineSpacing() + 2 * verticalPadding());
    return QPushButton::sizeHint().expandedTo(own);
}

int CopyButton::horizontalPadding()
{
    return DesignScale::px(10);
}

int CopyButton::verticalPadding()
{
    return std::max(2, DesignScale::px(4));
}

void CopyButton::setCopied(bool copied)
{
    m_copied = copied;
    const QColor color = copied ? AppColors::success : AppColors::text;
    setText(label(copied));
    setStyleSheet(QStringLiteral("QPushButton { color: %1; background: rgba(255,255,255,20); border: none; "
                                 "border-radius: %2px; padding: %3px %4px; }"
                                 "QPushButton:hover { background: rgba(255,255,255,36); }")
                      .arg(color.name())
                      .arg(DesignScale::px(6))
                      .arg(verticalPadding())
                      .arg(horizontalPadding()));
    updateGeometry();
}

} // namespace vantelo
