#include "app/core/widgets/focus_order.h"

#include <QApplication>
#include <QLayout>
#include <QWidget>

#include <algorithm>

namespace vantelo::focus_order {

namespace {

void collectLayout(const QLayout *layout, QList<QWidget *> &out)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (QWidget *widget = item->widget())
            out.append(widget);
        else if (const QLayout *inner = item->layout())
            collectLayout(inner, out);
    }
}

QList<QWidget *> childrenInScreenOrder(const QWidget *parent)
{
    QList<QWidget *> ordered;
    if (parent->layout())
        collectLayout(parent->layout(), ordered);
    QList<QWidget *> rest;
    for (QObject *object : parent->children()) {
        auto *child = qobject_cast<QWidget *>(object);
        if (child && !child->isWindow() && !ordered.contains(child))
            rest.append(child);
    }
    std::stable_sort(rest.begin(), rest.end(), [](const QWidget *a, const QWidget *b) {
        if (a->y() != b->y())
            return a->y() < b->y();
        return a->x() < b->x();
    });
    ordered.append(rest);
    return ordered;
}

bool explicitlyHidden(const QWidget *widget)
{
    return widget->isHidden() && widget->testAttribute(Qt::WA_WState_ExplicitShowHide);
}

void collectFocusable(const QWidget *parent, QList<QWidget *> &out)
{
    for (QWidget *child : childrenInScreenOrder(parent)) {
        if (explicitlyHidden(child))
            continue;
        if ((child->focusPolicy() & Qt::TabFocus) && !child->focusProxy())
            out.append(child);
        collectFocusable(child, out);
    }
}

bool inside(const QWidget *widget, const QWidget *scope)
{
    return widget && scope && (widget == scope || scope->isAncestorOf(widget));
}

} // namespace

void followLayout(QWidget *root)
{
    if (!root)
        return;
    QList<QWidget *> chain;
    collectFocusable(root, chain);
    for (qsizetype i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain.at(i - 1), chain.at(i));
}

QString focusedKey(const QWidget *scope)
{
    const QWidget *focused = QApplication::focusWidget();
    return inside(focused, scope) ? focused->objectName() : QString();
}

void restore(QWidget *scope, const QString &key)
{
    if (!scope || key.isEmpty())
        return;
    for (QWidget *candidate : scope->findChildren<QWidget *>(key)) {
        if (!explicitlyHidden(candidate) && candidate->isEnabled() && (candidate->focusPolicy() & Qt::TabFocus)) {
            candidate->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

} // namespace vantelo::focus_order
