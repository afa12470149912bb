#pragma once

#include <QWidget>

#include <memory>

namespace vantelo {

class Step4Controller;

// The architecture and flavors step.
class Step4View : public QWidget
{
    Q_OBJECT

public:
    explicit Step4View(QWidget *parent = nullptr);
    ~Step4View() override;

private:
    // Kept for as long as the screen lives, even after its route is left.
    std::shared_ptr<Step4Controller> m_controller;
};

} // namespace vantelo
