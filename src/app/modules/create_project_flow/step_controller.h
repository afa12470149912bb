#pragma once

#include "app/core/registry/controller.h"

#include <QStringList>

#include <exception>
#include <functional>
#include <memory>

namespace vantelo {

class ProjectGeneratorService;

// What the wizard's step controllers share: the generator they edit, the
// error notification, guarded changes and navigation, and named screen
// regions that the view rebuilds on request.
class StepController : public Controller
{
    Q_OBJECT

public:
    StepController();

    ProjectGeneratorService &generator() const { return *m_generator; }

    // Asks the screen to rebuild the widgets bound to these regions.
    void update(const QStringList &regions);

Q_SIGNALS:
    void regionsRefreshed(const QStringList &regions);

protected:
    static void _showError(const QString &message);
    // Runs the change; a failure shows prefix + its text and answers false.
    static bool guarded(const QString &prefix, const std::function<void()> &change);
    // Shows the route as the only one in the history; stays on failure.
    static void _navigate(const QString &route);
    static QString errorText(const std::exception_ptr &error);

private:
    std::shared_ptr<ProjectGeneratorService> m_generator;
};

} // namespace vantelo
