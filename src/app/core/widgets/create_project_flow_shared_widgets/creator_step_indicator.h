#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

namespace vantelo {

// Six steps in equal columns: circles joined by connectors, the label under
// each; completed, current and upcoming steps each have their own look.
class CreatorStepIndicator : public QWidget
{
    Q_OBJECT

public:
    // The route the indicator is shown in decides the current step.
    explicit CreatorStepIndicator(const QString &routeName, QWidget *parent = nullptr);

    static const QStringList &labels();
    static int _getCurrentStep(const QString &routeName);

    int currentStep() const { return m_currentStep; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_currentStep = 0;
};

} // namespace vantelo
