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

    // The text of a caught failure, whatever was thrown.
    static QString errorText(const std::exception_ptr &error);

Q_SIGNALS:
    void regionsRefreshed(const QStringList &regions);

protected:
    void _showError(const QString &message);
    // Runs the change; a failure shows prefix + its text and answers false.
    bool guarded(const QString &prefix, const std::function<void()> &change);
    // Shows the route as the only one in the history; stays on failure.
    void _navigate(const QString &route);
    // The same three for work that outlives the screen (the callbacks the
    // generator keeps): with no controller left, failures go to UserMessages.
    static void _showErrorAfterScreen(const QString &message);
    static bool guardedAfterScreen(const QString &prefix, const std::function<void()> &change);
    static void _navigateAfterScreen(const QString &route);

private:
    std::shared_ptr<ProjectGeneratorService> m_generator;
};

} // namespace vantelo
