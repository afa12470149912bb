#pragma once

#include <QWidget>

#include <memory>

namespace vantelo {

class EnhancedFeaturesWidget;
class Step5Controller;

// The packages step: title, subtitle and the package search and list.
class Step5View : public QWidget
{
    Q_OBJECT

public:
    explicit Step5View(QWidget *parent = nullptr);
    ~Step5View() override;

    EnhancedFeaturesWidget *features() const { return m_features; }

private:
    // Kept for as long as the screen lives, even after its route is left.
    std::shared_ptr<Step5Controller> m_controller;
    EnhancedFeaturesWidget *m_features = nullptr;
};

} // namespace vantelo
