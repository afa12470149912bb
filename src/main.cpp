#include "app/core/registry/service_registry.h"
#include "app/shell/my_app.h"
#include "app/shell/start_up.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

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

QCoro::Task<> launch(std::unique_ptr<MyApp> *window)
{
    if (!co_await startUp(firestoreSettings())) {
        QCoreApplication::exit(1);
        co_return;
    }
    *window = std::make_unique<MyApp>();
    (*window)->show();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    MyApp::configure(app);

    std::unique_ptr<MyApp> window;
    QTimer::singleShot(0, &app, [&window] { launch(&window); });
    const int code = app.exec();
    window.reset();
    ServiceRegistry::instance().clear();
    return code;
}
