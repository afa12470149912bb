#pragma once

#include <QFrame>

#include <functional>

namespace vantelo {

// A whole area that runs an action when a left click is released over it
// (children that take no clicks pass them up).
class TapArea : public QFrame
{
    Q_OBJECT

public:
    explicit TapArea(std::function<void()> onTap, QWidget *parent = nullptr);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    std::function<void()> m_onTap;
};

} // namespace vantelo
