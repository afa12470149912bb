// vantelo-cli: the project generator without windows.

#include "cli/cli_options.h"
#include "cli/cli_output.h"
#include "cli/commands/commands.h"

#include "app/core/registry/service_registry.h"
#include "app/core/utils/interrupt_signal.h"
#include "app/core/utils/process_runner.h"
#include "app/data/services/project_generator_service.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QLoggingCategory>

using namespace vantelo;
using namespace vantelo::cli;

namespace {

QCoro::Task<int> runCommand(const QCommandLineParser *parser)
{
    const QStringList arguments = parser->positionalArguments();
    const QString command = arguments.value(0);
    const bool json = parser->isSet(QStringLiteral("json"));
    // The lookups print their own results and failures; the console lines of
    // the tools and services they ask would come between them, so only
    // warnings stay. QT_LOGGING_RULES still turns them back on.
    // doctor's rows carry every failure, so its warnings would repeat them.
    const QStringList lookups{QStringLiteral("releases"), QStringLiteral("search"), QStringLiteral("ides")};
    if (!parser->isSet(QStringLiteral("verbose"))) {
        if (lookups.contains(command))
            QLoggingCategory::setFilterRules(QStringLiteral("vantelo.*.debug=false\nvantelo.*.info=false"));
        else if (command == QLatin1String("doctor"))
            QLoggingCategory::setFilterRules(QStringLiteral("vantelo.*=false"));
    }
    try {
        if (command == QLatin1String("create") && arguments.size() == 1) {
            auto running = createCommand(parser, json);
            co_return co_await running;
        }
        if (command == QLatin1String("ai") && arguments.size() == 2) {
            auto running = aiCommand(parser, arguments[1]);
            co_return co_await running;
        }
        if (command == QLatin1String("releases") && arguments.size() == 1) {
            auto running = releasesCommand(json);
            co_return co_await running;
        }
        if (command == QLatin1String("search") && arguments.size() == 2) {
            bool isNumber = false;
            const int page = parser->isSet(QStringLiteral("page")) ? parser->value(QStringLiteral("page")).toInt(&isNumber) : 1;
            if (parser->isSet(QStringLiteral("page")) && (!isNumber || page < 1))
                throw UsageError{QStringLiteral("--page needs a whole number from 1")};
            auto running = searchCommand(arguments[1], page, json);
            co_return co_await running;
        }
        if (command == QLatin1String("ides") && arguments.size() == 1) {
            auto running = idesCommand(json);
            co_return co_await running;
        }
        if (command == QLatin1String("doctor") && arguments.size() == 1) {
            auto running = doctorCommand(json);
            co_return co_await running;
        }
        if (command == QLatin1String("completion") && arguments.size() == 2)
            co_return completionCommand(arguments[1]);
        if (command == QLatin1String("__complete") && arguments.size() == 2) {
            auto running = completeCommand(arguments[1]);
            co_return co_await running;
        }
        const UsageError error{command.isEmpty() ? QStringLiteral("No command given")
                                                 : QStringLiteral("Unknown command: ") + arguments.join(QLatin1Char(' '))};
        if (command == QLatin1String("create") && json)
            printCreateUsageSummary(error.message);
        throw error;
    } catch (const UsageError &error) {
        err() << error.message << Qt::endl << Qt::endl << kUsage;
        co_return badUsage;
    } catch (const std::exception &error) {
        err() << QString::fromUtf8(error.what()) << Qt::endl;
        co_return failed;
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vantelo-cli"));
    // Console lines stay plain; the progress texts are the output.
    qSetMessagePattern(QStringLiteral("%{message}"));
    // Console lines may quote a tool's output or a catalogue's text.
    installLogHandler();

    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("command"),
                                 QStringLiteral("create, ai, releases, search, ides, doctor or completion"));
    addOptions(parser);

    if (!parser.parse(app.arguments())) {
        // A script that asked create for JSON still gets its summary line.
        if (app.arguments().contains(QStringLiteral("create")) && app.arguments().contains(QStringLiteral("--json")))
            printCreateUsageSummary(parser.errorText());
        err() << parser.errorText() << Qt::endl << Qt::endl << kUsage;
        return badUsage;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        out() << kUsage;
        return success;
    }

    // Ctrl-C: a running creation stops its tool and removes the folder it made,
    // then ends with 130; anything else (or a second Ctrl-C) stops the tools and ends at once.
    InterruptSignal interrupt;
    QObject::connect(&interrupt, &InterruptSignal::interrupted, &app, [] {
        static bool asked = false;
        const auto generator = ProjectGeneratorService::instance();
        if (!asked && generator->isCreating()) {
            asked = true;
            err() << "Cancelling..." << Qt::endl;
            generator->cancelCreation();
            return;
        }
        ProcessRunner::stopAll();
        QCoreApplication::exit(interrupted);
    });

    int exitCode = failed;
    bool finished = false;
    auto running = [](const QCommandLineParser *options, int *result, bool *done) -> QCoro::Task<> {
        auto command = runCommand(options);
        *result = co_await command;
        *done = true;
        QCoreApplication::exit(0);
    }(&parser, &exitCode, &finished);
    // A command that ended without waiting for anything needs no loop.
    if (!finished && app.exec() == interrupted)
        exitCode = interrupted;
    ProcessRunner::stopAll();
    ServiceRegistry::instance().clear();
    return exitCode;
}
