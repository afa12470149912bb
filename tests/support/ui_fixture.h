#pragma once

// What the screen tests share: the application window, finding its elements
// by key the way they are on view, clicking them where a user would, the
// notifications shown, and a file chooser that answers from a script.

#include "app/core/utils/exceptions.h"
#include "app/core/utils/navigation_helper.h"
#include "app/shell/file_chooser.h"
#include "app/shell/my_app.h"
#include "app/shell/navigator.h"
#include "app/shell/notifications.h"

#include <QLabel>
#include <QScrollArea>
#include <QtTest>

#include <deque>
#include <memory>
#include <optional>

namespace vantelo::test {

// Answers the choosers from a script instead of opening system dialogs.
class ScriptedChooser : public FileChooser
{
public:
    struct Call {
        QString kind; // "directory" or "file"
        QString title;
        QString filter;
    };

    // The answer once the script has run out.
    explicit ScriptedChooser(std::optional<QString> afterScript = std::nullopt)
        : m_afterScript(std::move(afterScript))
    {
    }

    std::deque<std::optional<QString>> answers;
    QList<Call> calls;
    QString failure; // raised instead of answering when set

    QCoro::Task<std::optional<QString>> chooseDirectory(QWidget *) override
    {
        calls.append({QStringLiteral("directory"), {}, {}});
        co_return next();
    }

    QCoro::Task<std::optional<QString>> chooseFile(QWidget *, QString title, QString filter) override
    {
        calls.append({QStringLiteral("file"), title, filter});
        co_return next();
    }

private:
    std::optional<QString> next()
    {
        if (!failure.isEmpty())
            throw Exception(failure);
        if (answers.empty())
            return m_afterScript;
        auto answer = answers.front();
        answers.pop_front();
        return answer;
    }

    std::optional<QString> m_afterScript;
};

// A label of the newest notification on view ("message" or "title"); empty when none is.
inline QString lastNotification(const QString &part = QStringLiteral("message"))
{
    const auto toasts = Notifications::visible();
    if (toasts.isEmpty())
        return {};
    auto *label = toasts.last()->findChild<QLabel *>(QStringLiteral("notification_") + part);
    return label ? label->text() : QString();
}

// The messages of every notification on view, oldest first, one a line.
inline QString notificationMessages()
{
    QStringList messages;
    for (NotificationToast *toast : Notifications::visible()) {
        if (auto *label = toast->findChild<QLabel *>(QStringLiteral("notification_message")))
            messages << label->text();
    }
    return messages.join(QLatin1Char('\n'));
}

// Scrolls every scroll area around the widget so that it is in view.
inline void reveal(QWidget *widget)
{
    for (QWidget *parent = widget->parentWidget(); parent; parent = parent->parentWidget()) {
        if (auto *scroll = qobject_cast<QScrollArea *>(parent))
            scroll->ensureWidgetVisible(widget, 0, 0);
    }
}

// A base for screen test classes (after QObject): the window in m_app and the
// ways a user reaches its elements.
class UiFixture
{
protected:
    std::unique_ptr<MyApp> m_app;

    Navigator *navigator() const { return m_app->navigator(); }

    // The visible element with this key: screens that were left linger hidden
    // until they are deleted.
    template<class T = QWidget>
    T *find(const QString &key, QWidget *within = nullptr) const
    {
        for (T *widget : (within ? within : m_app.get())->template findChildren<T *>(key)) {
            if (widget->isVisible())
                return widget;
        }
        return nullptr;
    }

    template<class T = QWidget>
    QList<T *> findAll(const QString &key, QWidget *within = nullptr) const
    {
        QList<T *> shown;
        for (T *widget : (within ? within : m_app.get())->template findChildren<T *>(key)) {
            if (widget->isVisible())
                shown.append(widget);
        }
        return shown;
    }

    // Makes the route the only screen, as the wizard's steps do.
    void open(const QString &route)
    {
        NavigationHelper::toNextStep(route);
        QCOMPARE(navigator()->currentRoute(), route);
    }

    // Brings the element into view and clicks it, in its middle unless told where.
    void click(QWidget *widget, std::optional<QPoint> at = {})
    {
        QVERIFY(widget);
        QCoreApplication::processEvents(); // lets a screen just shown lay itself out
        reveal(widget);
        QTest::mouseClick(widget, Qt::LeftButton, {}, at.value_or(widget->rect().center()));
    }

    void click(const QString &key, std::optional<QPoint> at = {})
    {
        QWidget *widget = find(key);
        QVERIFY2(widget, qPrintable(key + QStringLiteral(" is not on view")));
        click(widget, at);
    }

    // As click, and first makes sure nothing covers the point a user would click.
    void clickUncovered(const QString &key)
    {
        QWidget *widget = find(key);
        QVERIFY2(widget, qPrintable(key + QStringLiteral(" is not on view")));
        QCoreApplication::processEvents();
        reveal(widget);
        QWidget *hit = m_app->childAt(widget->mapTo(m_app.get(), widget->rect().center()));
        QVERIFY2(hit == widget || widget->isAncestorOf(hit), qPrintable(key + QStringLiteral(" is covered")));
        QTest::mouseClick(widget, Qt::LeftButton);
    }
};

} // namespace vantelo::test
