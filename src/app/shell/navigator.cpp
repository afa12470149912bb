#include "app/shell/navigator.h"

#include "app/core/registry/service_registry.h"
#include "app/core/utils/logging.h"
#include "app/core/widgets/create_project_flow_shared_widgets/modal_sheet.h"
#include "app/shell/animations.h"
#include "app/shell/fonts.h"

#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>
#include <QResizeEvent>

namespace vantelo {

namespace {
QPointer<Navigator> s_instance;
constexpr auto kTransitionTime = std::chrono::milliseconds(300);
} // namespace

Navigator::Navigator(QList<RouteDefinition> routes, QWidget *parent)
    : QWidget(parent)
    , m_routes(std::move(routes))
{
    s_instance = this;
}

Navigator::~Navigator()
{
    while (!m_history.isEmpty())
        removeEntry(m_history.takeLast());
}

Navigator *Navigator::instance()
{
    return s_instance.data();
}

const RouteDefinition *Navigator::find(const QString &route) const
{
    for (const RouteDefinition &definition : m_routes) {
        if (definition.name == route)
            return &definition;
    }
    return nullptr;
}

bool Navigator::toNamed(const QString &route) { return open(route, Mode::push); }
bool Navigator::offNamed(const QString &route) { return open(route, Mode::replaceTop); }
bool Navigator::offAllNamed(const QString &route) { return open(route, Mode::replaceAll); }

bool Navigator::open(const QString &route, Mode mode)
{
    const RouteDefinition *definition = find(route);
    if (!definition) {
        qCWarning(lcNavigation).noquote() << "⚠️ [Navigator] Unknown route" << route;
        return false;
    }

    ServiceRegistry &registry = ServiceRegistry::instance();
    const QString scope = route + QLatin1Char('#') + QString::number(m_nextScope++);
    const bool firstScreen = m_history.isEmpty();

    // The binding decides first; a refused route never gets a screen.
    registry.setActiveScope(scope);
    const BindingResult decision = definition->binding ? definition->binding() : BindingResult::proceed();
    if (decision.action != BindingResult::Action::proceed) {
        registry.disposeScope(scope);
        registry.setActiveScope(m_history.isEmpty() ? QString() : m_history.last().scope);
        if (decision.action == BindingResult::Action::redirect && currentRoute() != decision.redirectRoute)
            return open(decision.redirectRoute, mode);
        return false;
    }

    ModalSheet::dismissAll();
    // Leaving screens go before the new one is built, so a controller of the
    // same type is made fresh for the new screen instead of being shared.
    bool removed = false;
    if (mode == Mode::replaceAll) {
        removed = !m_history.isEmpty();
        while (!m_history.isEmpty())
            removeEntry(m_history.takeLast());
    } else if (mode == Mode::replaceTop && !m_history.isEmpty()) {
        removed = true;
        removeEntry(m_history.takeLast());
    }

    registry.setActiveScope(scope);
    // A leaving screen may have owned a controller that the binding found
    // already registered and so left alone; bind again so the new screen has
    // its own. Registrations that exist are kept, so this only fills gaps.
    if (removed && definition->binding)
        definition->binding();
    // The first screen draws no emoji; any later one may (progress lines, titles),
    // so the colour font is in before it lays out its texts.
    if (!firstScreen)
        AppFonts::loadEmoji();
    QWidget *page = definition->page();
    page->setParent(this);
    page->setGeometry(rect());
    m_history.append(Entry{route, scope, page});
    qCDebug(lcNavigation) << "history" << history();
    showTop(definition->transition);
    Q_EMIT routeChanged(route);
    return true;
}

void Navigator::back()
{
    if (m_history.size() < 2)
        return;
    ModalSheet::dismissAll();
    removeEntry(m_history.takeLast());
    ServiceRegistry::instance().setActiveScope(m_history.last().scope);
    showTop(Transition::none);
    Q_EMIT routeChanged(m_history.last().route);
}

void Navigator::removeEntry(Entry entry)
{
    // The page may be the sender of the event that navigates: delete it later.
    if (entry.page) {
        entry.page->hide();
        entry.page->deleteLater();
    }
    ServiceRegistry::instance().disposeScope(entry.scope);
}

void Navigator::showTop(Transition transition)
{
    if (m_history.isEmpty())
        return;
    QWidget *page = m_history.last().page;
    for (const Entry &entry : std::as_const(m_history)) {
        if (entry.page && entry.page != page)
            entry.page->hide();
    }
    page->setGeometry(rect());
    page->show();
    page->raise();

    if (!Animations::enabled() || transition == Transition::none)
        return;
    if (transition == Transition::fadeIn) {
        auto *effect = new QGraphicsOpacityEffect(page);
        page->setGraphicsEffect(effect);
        auto *fade = new QPropertyAnimation(effect, "opacity", page);
        fade->setDuration(int(kTransitionTime.count()));
        fade->setStartValue(0.0);
        fade->setEndValue(1.0);
        QObject::connect(fade, &QAbstractAnimation::finished, page, [page] { page->setGraphicsEffect(nullptr); });
        Animations::start(fade);
    } else {
        auto *slide = new QPropertyAnimation(page, "pos", page);
        slide->setDuration(int(kTransitionTime.count()));
        slide->setStartValue(QPoint(width(), 0));
        slide->setEndValue(QPoint(0, 0));
        slide->setEasingCurve(QEasingCurve::OutCubic);
        Animations::start(slide);
    }
}

QString Navigator::currentRoute() const
{
    return m_history.isEmpty() ? QString() : m_history.last().route;
}

QStringList Navigator::history() const
{
    QStringList routes;
    for (const Entry &entry : m_history)
        routes << entry.route;
    return routes;
}

void Navigator::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    for (const Entry &entry : std::as_const(m_history)) {
        if (entry.page)
            entry.page->setGeometry(rect());
    }
}

} // namespace vantelo
