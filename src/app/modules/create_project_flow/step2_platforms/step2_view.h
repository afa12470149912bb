#pragma once

#include <QWidget>

#include <memory>

namespace vantelo {

class Step2Controller;

// The platforms step: three tiles for mobile, desktop and web.
class Step2View : public QWidget
{
    Q_OBJECT

public:
    explicit Step2View(QWidget *parent = nullptr);
    ~Step2View() override;

private:
    // Kept for as long as the screen lives, even after its route is left.
    std::shared_ptr<Step2Controller> m_controller;
};

} // namespace vantelo
