#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

namespace vantelo {

enum class Transition { none, fadeIn, rightToLeft };

// What a binding decides when its route is entered.
struct BindingResult {
    enum class Action { proceed, back, redirect };
    Action action = Action::proceed;
    QString redirectRoute;

    static BindingResult proceed() { return {}; }
    // Leave the route at once: the screen below stays.
    static BindingResult back() { return {Action::back, {}}; }
    // Show another route in place of this one.
    static BindingResult redirect(QString route) { return {Action::redirect, std::move(route)}; }
};

struct RouteDefinition {
    QString name;
    std::function<QWidget *()> page;
    std::function<BindingResult()> binding; // registers what the screen needs
    Transition transition = Transition::none;
};

// The navigation history of the main window: a stack of screens, each made
// by its route's binding and page. Lazy registry entries made while a route
// was on top are disposed when that route leaves the history.
class Navigator : public QWidget
{
    Q_OBJECT

public:
    explicit Navigator(QList<RouteDefinition> routes, QWidget *parent = nullptr);
    ~Navigator() override;

    // The navigator of the main window, when there is one.
    static Navigator *instance();

    // Pushes a route on top of the history.
    bool toNamed(const QString &route);
    // Replaces the top of the history by a route.
    bool offNamed(const QString &route);
    // Shows a route and removes every other route from the history.
    bool offAllNamed(const QString &route);
    // Removes the top route; does nothing on the last one.
    void back();

    QString currentRoute() const;
    QStringList history() const;

Q_SIGNALS:
    void routeChanged(const QString &route);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Entry {
        QString route;
        QString scope; // owner token of the lazy registry entries it made
        QPointer<QWidget> page;
    };
    enum class Mode { push, replaceTop, replaceAll };

    bool open(const QString &route, Mode mode);
    void removeEntry(Entry entry);
    void showTop(Transition transition);
    const RouteDefinition *find(const QString &route) const;

    QList<RouteDefinition> m_routes;
    QList<Entry> m_history;
    quint64 m_nextScope = 1;
};

} // namespace vantelo
