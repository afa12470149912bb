#include "app/shell/my_app.h"

#include "app/core/utils/logging.h"
#include "app/core/utils/user_messages.h"
#include "app/core/values/localization/app_translations.h"
#include "app/routes/app_pages.h"
#include "app/shell/animations.h"
#include "app/shell/design_scale.h"
#include "app/shell/fonts.h"
#include "app/shell/navigator.h"
#include "app/shell/notifications.h"
#include "app/shell/theme.h"

#include <QApplication>
#include <QIcon>
#include <QGuiApplication>
#include <QResizeEvent>
#include <QScreen>

namespace vantelo {

namespace {
// Posted when the window's first frame has been painted and flushed.
const QEvent::Type kFrameShownEvent = QEvent::Type(QEvent::registerEventType());
} // namespace

void MyApp::configure(QApplication &app)
{
    app.setApplicationName(QStringLiteral("Vantelo"));
    app.setApplicationDisplayName(textOf(QStringLiteral("app_title")));
    // The installed desktop entry and icon (vantelo.desktop, hicolor "vantelo"):
    // the desktop shows the entry's name and icon for the window.
    app.setDesktopFileName(QStringLiteral("vantelo"));
    app.setWindowIcon(QIcon::fromTheme(QStringLiteral("vantelo")));
    applyTheme(app);
    AppFonts::load();
    Animations::followSystemPreference();
}

MyApp::MyApp(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("app_key"));
    setAutoFillBackground(true);
    setMinimumSize(960, 600);
    // Watches for the first paint of any of this window's widgets; removed once seen.
    qApp->installEventFilter(this);

    // Open at the design size where the screen allows, else most of the screen.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QSize available = screen->availableSize();
        resize(std::min(1920, available.width() * 9 / 10), std::min(1080, available.height() * 9 / 10));
    } else {
        resize(1280, 800);
    }
    DesignScale::instance().setWindowSize(size());

    m_navigator = new Navigator(AppPages::routes(), this);
    m_navigator->setGeometry(rect());
    Notifications::setHost(this);
    // Services and controllers say what happened; this window decides how it looks.
    connect(&UserMessages::instance(), &UserMessages::userMessage, this,
            [](const UserMessage &message) {
                // Messages may carry emoji on any screen, the first one too.
                AppFonts::loadEmoji();
                Notifications::show(message);
            });

    connect(&AppTranslations::instance(), &AppTranslations::localeChanged, this, &MyApp::applyLocale);
    applyLocale();

    m_navigator->toNamed(QString::fromLatin1(kInitialRoute));
}

void MyApp::applyLocale()
{
    setWindowTitle(textOf(QStringLiteral("app_title")));
    const auto direction = AppTranslations::instance().isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
    QGuiApplication::setLayoutDirection(direction);
}

void MyApp::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    DesignScale::instance().setWindowSize(event->size());
    m_navigator->setGeometry(rect());
    Notifications::relayout();
}

void MyApp::changeEvent(QEvent *event)
{
    // The system reports a change of its preferred locale: follow it.
    if (event->type() == QEvent::LocaleChange)
        AppTranslations::instance().setLocale(QLocale::system());
    QWidget::changeEvent(event);
}

bool MyApp::event(QEvent *event)
{
    if (event->type() == kFrameShownEvent) {
        qCDebug(lcNavigation) << "first frame shown";
        Q_EMIT firstFrameShown();
        return true;
    }
    return QWidget::event(event);
}

bool MyApp::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_framed && event->type() == QEvent::Paint && watched->isWidgetType()
        && static_cast<QWidget *>(watched)->window() == this) {
        // The frame's remaining widgets are painted and the frame is flushed before the
        // event loop runs again; a high-priority event lands right after that, ahead of
        // any work the paint queued.
        m_framed = true;
        qApp->removeEventFilter(this);
        QCoreApplication::postEvent(this, new QEvent(kFrameShownEvent), Qt::HighEventPriority);
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vantelo
