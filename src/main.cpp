#include "app/core/registry/service_registry.h"
#include "app/core/utils/interrupt_signal.h"
#include "app/core/utils/process_runner.h"
#include "app/shell/my_app.h"
#include "app/shell/navigator.h"
#include "app/shell/start_up.h"

#include <QApplication>
#include <QPointer>

#include <memory>

using namespace vantelo;

namespace {

FirestoreSettings firestoreSettings()
{
    FirestoreSettings settings = FirestoreSettings::fromBuild();
#ifdef VANTELO_TEST_OVERRIDES
    // Only the test build of the program: lets tests point it at a local server.
    if (qEnvironmentVariableIsSet("VANTELO_TEST_FIRESTORE_BASE_URL"))
        settings.baseUrl = qEnvironmentVariable("VANTELO_TEST_FIRESTORE_BASE_URL");
#endif
    return settings;
}

QCoro::Task<> launch(QApplication *app, std::unique_ptr<MyApp> *window)
{
    // Named first: g++ 12 mishandles temporaries inside a co_await expression.
    auto starting = startUp(firestoreSettings());
    // The task now waits for the configuration. Qt sends a request from the event
    // loop: one pass sends it, and the theme and fonts are read while the answer is
    // on its way.
    QCoreApplication::processEvents();
    MyApp::configure(*app);
    const bool started = co_await starting;
    if (!started) {
        QCoreApplication::exit(1);
        co_return;
    }
    *window = std::make_unique<MyApp>();
    (*window)->show();
#ifdef VANTELO_TEST_OVERRIDES
    // Lets a test start on a screen that runs tools, without driving the window.
    if (qEnvironmentVariableIsSet("VANTELO_TEST_OPEN_ROUTE"))
        (*window)->navigator()->toNamed(qEnvironmentVariable("VANTELO_TEST_OPEN_ROUTE"));
#endif
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);

    // The console lines are the whole message; QT_MESSAGE_PATTERN still wins.
    qSetMessagePattern(QStringLiteral("%{message}"));

    // Ctrl-C in the terminal, or SIGTERM when the session ends: quit the normal way,
    // so the tools still running are stopped below.
    InterruptSignal interrupt;
    QObject::connect(&interrupt, &InterruptSignal::interrupted, &app, &QCoreApplication::quit);

    std::unique_ptr<MyApp> window;
    // Held until the loop ends: the start-up coroutine must outlive its suspensions.
    QCoro::Task<> starting = launch(&app, &window);
    const int code = app.exec();
    // No tool outlives the app, whatever screen or creation started it.
    ProcessRunner::stopAll();
    window.reset();
    ServiceRegistry::instance().clear();
    return code;
}
