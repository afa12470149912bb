#include "app/core/registry/service_registry.h"
#include "app/core/utils/navigation_helper.h"
#include "app/core/widgets/app_text.h"
#include "app/core/widgets/custom_button.h"
#include "app/core/widgets/create_project_flow_shared_widgets/enhanced_features_widget.h"
#include "app/core/widgets/create_project_flow_shared_widgets/loading_spinner.h"
#include "app/core/widgets/create_project_flow_shared_widgets/package_card.h"
#include "app/core/widgets/create_project_flow_shared_widgets/package_list_view.h"
#include "app/core/widgets/create_project_flow_shared_widgets/version_selection_dialog.h"
#include "app/data/services/project_generator_service.h"
#include "app/modules/create_project_flow/step5_features/step5_controller.h"
#include "app/modules/create_project_flow/step6_review/step6_controller.h"
#include "app/routes/app_routes.h"
#include "app/shell/animations.h"
#include "app/shell/my_app.h"
#include "app/shell/navigator.h"
#include "app/shell/notifications.h"
#include "support/test_server.h"
#include "support/ui_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QToolButton>
#include <QtTest>

#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <thread>

using namespace vantelo;
using namespace std::chrono_literals;

namespace {

std::string detailsJson(const std::string &name, const std::string &latest, const std::string &description,
                        const std::vector<std::string> &versions)
{
    nlohmann::json json = {{"name", name}};
    if (!latest.empty())
        json["latest"] = {{"version", latest}, {"pubspec", {{"name", name}, {"description", description}}}};
    json["versions"] = nlohmann::json::array();
    for (const auto &version : versions)
        json["versions"].push_back({{"version", version}});
    return json.dump();
}

std::string searchJson(const QStringList &names, const std::string &next)
{
    nlohmann::json json = {{"packages", nlohmann::json::array()}};
    for (const QString &name : names)
        json["packages"].push_back({{"package", name.toStdString()}});
    if (!next.empty())
        json["next"] = next;
    return json.dump();
}

QStringList numbered(const QString &stem, int from, int count)
{
    QStringList names;
    for (int i = from; i < from + count; ++i)
        names << stem + QString::number(i);
    return names;
}

// The registry's API as a real local server: details, scores and search
// pages from tables; a request can be held until the test lets it go.
class FakeRegistry : public test::TestServer
{
public:
    struct Answer {
        int status = 200;
        std::string body;
    };

    FakeRegistry()
    {
        routes().Get(R"(/api/packages/([^/]+)/score)", [this](const httplib::Request &request, httplib::Response &response) {
            serve("score:" + request.matches[1].str(), response);
        });
        routes().Get(R"(/api/packages/([^/]+))", [this](const httplib::Request &request, httplib::Response &response) {
            serve("details:" + request.matches[1].str(), response);
        });
        routes().Get("/api/search", [this](const httplib::Request &request, httplib::Response &response) {
            {
                std::lock_guard lock(m_mutex);
                m_lastQuery = request.get_param_value("q");
            }
            serve("search:" + request.get_param_value("q") + ":" + request.get_param_value("page"), response);
        });
        start();
    }

    ~FakeRegistry()
    {
        {
            std::lock_guard lock(m_mutex);
            m_closing = true;
        }
        m_released.notify_all();
        stop();
    }

    void set(const std::string &key, Answer answer)
    {
        std::lock_guard lock(m_mutex);
        m_answers[key] = std::move(answer);
    }
    void setDetails(const std::string &name, const std::string &latest, const std::string &description = {},
                    const std::vector<std::string> &versions = {})
    {
        set("details:" + name,
            {200, detailsJson(name, latest, description, versions.empty() && !latest.empty() ? std::vector{latest} : versions)});
    }
    void setScore(const std::string &name, int granted, int max, int likes)
    {
        set("score:" + name,
            {200, nlohmann::json{{"grantedPoints", granted}, {"maxPoints", max}, {"likeCount", likes}}.dump()});
    }
    void setSearch(const std::string &query, int page, const QStringList &names, bool more)
    {
        set("search:" + query + ":" + std::to_string(page),
            {200, searchJson(names, more ? "http://x/api/search?q=" + query + "&page=" + std::to_string(page + 1) : "")});
    }

    void hold(const std::string &key)
    {
        std::lock_guard lock(m_mutex);
        m_held.insert(key);
    }
    void release(const std::string &key)
    {
        {
            std::lock_guard lock(m_mutex);
            m_held.erase(key);
        }
        m_released.notify_all();
    }
    void setDelay(std::chrono::milliseconds delay)
    {
        std::lock_guard lock(m_mutex);
        m_delay = delay;
    }

    // How many requests had keys starting with the prefix.
    int count(const std::string &prefix)
    {
        std::lock_guard lock(m_mutex);
        return int(std::count_if(m_log.begin(), m_log.end(), [&](const std::string &key) { return key.rfind(prefix, 0) == 0; }));
    }
    // Most details and score requests in flight at once.
    int maxConcurrent()
    {
        std::lock_guard lock(m_mutex);
        return m_maxConcurrent;
    }

    std::string lastQuery()
    {
        std::lock_guard lock(m_mutex);
        return m_lastQuery;
    }

private:
    void serve(const std::string &key, httplib::Response &response)
    {
        std::unique_lock lock(m_mutex);
        m_log.push_back(key);
        const bool info = key.rfind("search:", 0) != 0; // details and scores
        if (info)
            m_maxConcurrent = std::max(m_maxConcurrent, ++m_concurrent);
        m_released.wait(lock, [&] { return m_closing || !m_held.count(key); });
        const auto delay = m_delay;
        lock.unlock();
        std::this_thread::sleep_for(delay);
        lock.lock();
        if (info)
            --m_concurrent;
        const auto it = m_answers.find(key);
        const Answer answer = it == m_answers.end() ? Answer{404, R"({"error":{"code":"NotFound"}})"} : it->second;
        response.status = answer.status;
        response.set_content(answer.body, "application/json");
    }

    std::mutex m_mutex;
    std::condition_variable m_released;
    std::map<std::string, Answer> m_answers;
    std::set<std::string> m_held;
    std::vector<std::string> m_log;
    std::chrono::milliseconds m_delay{0};
    std::string m_lastQuery;
    int m_concurrent = 0;
    int m_maxConcurrent = 0;
    bool m_closing = false;
};

QStringList names(const QList<SelectedPackage> &selection)
{
    QStringList list;
    for (const auto &entry : selection)
        list << entry.packageName + QStringLiteral(": ") + entry.version;
    return list;
}

} // namespace

class TestWizardPackages : public QObject, public test::UiFixture
{
    Q_OBJECT

    std::unique_ptr<FakeRegistry> m_registry;

    ProjectConfig &config() { return ProjectGeneratorService::instance()->config(); }
    Step5Controller &controller() { return *ServiceRegistry::instance().find<Step5Controller>(); }

    void open() { UiFixture::open(Routes::step5); }

    // Recommended packages have been asked for one by one and the list settled.
    void waitForRecommended()
    {
        QTRY_VERIFY_WITH_TIMEOUT(!controller().isLoadingCommon, 15000);
    }

    QLineEdit *searchField() { return find<QLineEdit>(QStringLiteral("package_search_field")); }
    PackageListView *list() { return find<PackageListView>(QStringLiteral("packages_list")); }
    PackageCard *card(const QString &name) { return find<PackageCard>(QStringLiteral("package_card_") + name); }

    void search(const QString &text)
    {
        QLineEdit *field = searchField();
        QVERIFY(field);
        field->clear();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }

    // A tap on the card itself, beside its children.
    void tapCard(const QString &name)
    {
        PackageCard *target = card(name);
        QVERIFY2(target, qPrintable(name));
        click(target, QPoint(3, target->height() - 3));
    }

    QString shownText(const QString &key, QWidget *within = nullptr)
    {
        auto *text = find<AppText>(key, within);
        return text ? text->fullText() : QStringLiteral("<%1 not shown>").arg(key);
    }

    QString labelText(QWidget *within, const QString &key)
    {
        auto *label = within ? within->findChild<QLabel *>(key) : nullptr;
        return label && label->isVisible() ? label->text() : QString();
    }

private Q_SLOTS:
    void initTestCase() { Animations::setEnabled(false); }

    void init()
    {
        m_registry = std::make_unique<FakeRegistry>();
        qputenv("PUB_HOSTED_URL", m_registry->url().toUtf8());
        ServiceRegistry::instance().clear();
        ServiceRegistry::instance().put(ProjectGeneratorService::instance());
        ProjectGeneratorService::instance()->resetConfig();
        m_app = std::make_unique<MyApp>();
        m_app->resize(1280, 800);
        m_app->show();
    }

    void cleanup()
    {
        m_app.reset();
        ServiceRegistry::instance().clear();
        m_registry.reset();
        qunsetenv("PUB_HOSTED_URL");
    }

    // ---- entering the step ----------------------------------------------------

    void restoresTheSelection_data()
    {
        QTest::addColumn<int>("architecture");
        QTest::addColumn<QStringList>("custom");
        QTest::addColumn<QString>("storedGet"); // architecturePackageVersions["get"], "-" for none
        QTest::addColumn<bool>("registryKnowsGet");
        QTest::addColumn<QStringList>("selection");
        QTest::addColumn<bool>("custom0"); // isCustomVersion of the first entry
        QTest::addColumn<int>("getDetailsRequests");

        QTest::newRow("nothing to restore") << int(ArchitectureType::none) << QStringList() << "-" << true
                                            << QStringList() << false << 0;
        QTest::newRow("registry down: manifest version")
            << int(ArchitectureType::getx) << QStringList() << "-" << false << QStringList{"get: ^4.6.6"} << false << 1;
        QTest::newRow("registry's latest version")
            << int(ArchitectureType::getx) << QStringList() << "-" << true << QStringList{"get: 4.7.2"} << false << 1;
        QTest::newRow("stored version, registry not asked")
            << int(ArchitectureType::getx) << QStringList() << "^4.0.0" << true << QStringList{"get: ^4.0.0"} << true
            << 0;
        QTest::newRow("custom packages after required, no duplicates")
            << int(ArchitectureType::getx) << QStringList{"get: ^9.9.9", "dio: 5.4.0", "gap"} << "^4.0.0" << true
            << QStringList{"get: ^4.0.0", "dio: 5.4.0", "gap: "} << true << 0;
    }

    void restoresTheSelection()
    {
        QFETCH(int, architecture);
        QFETCH(QStringList, custom);
        QFETCH(QString, storedGet);
        QFETCH(bool, registryKnowsGet);
        QFETCH(QStringList, selection);
        QFETCH(bool, custom0);
        QFETCH(int, getDetailsRequests);
        config().architecture = ArchitectureType(architecture);
        config().customPackages = custom;
        if (storedGet != QLatin1String("-"))
            config().architecturePackageVersions.insert(QStringLiteral("get"), storedGet);
        if (registryKnowsGet)
            m_registry->setDetails("get", "4.7.2", "State management.");
        else
            m_registry->set("details:get", {500, "oops"});

        open();
        waitForRecommended(); // "get" is also recommended
        QTRY_COMPARE(names(controller().selectedPackages), selection);
        if (!selection.isEmpty()) {
            QCOMPARE(controller().selectedPackages.first().isCustomVersion, custom0);
            QCOMPARE(shownText(QStringLiteral("selected_packages_count")),
                     QStringLiteral("%1 package(s) selected").arg(selection.size()));
        } else {
            QVERIFY(!find(QStringLiteral("selected_packages_bar")));
        }
        // One ask by the restore (when needed) and one by the recommended list.
        QCOMPARE(m_registry->count("details:get"), getDetailsRequests + 1);
        if (registryKnowsGet && storedGet == QLatin1String("-") && architecture != int(ArchitectureType::none))
            QCOMPARE(config().architecturePackageVersions.value(QStringLiteral("get")), QStringLiteral("4.7.2"));
        QVERIFY(Notifications::visible().isEmpty()); // restoring is silent
    }

    void restoreKeepsPicksMadeMeanwhile()
    {
        config().architecture = ArchitectureType::getx;
        config().customPackages = {QStringLiteral("gap: ^3.0.0")};
        m_registry->setDetails("get", "4.7.2");
        m_registry->setDetails("dio", "5.4.0", "HTTP client.");
        m_registry->setSearch("dio", 1, {"dio"}, false);
        m_registry->hold("details:get");

        open();
        QTRY_VERIFY(m_registry->count("details:get") >= 1); // the restore now waits for the registry
        search(QStringLiteral("dio"));
        QTRY_VERIFY(card(QStringLiteral("dio")));
        tapCard(QStringLiteral("dio"));
        QTRY_COMPARE(names(controller().selectedPackages), QStringList{"dio: 5.4.0"});

        m_registry->release("details:get");
        QTRY_COMPARE(names(controller().selectedPackages), (QStringList{"get: 4.7.2", "gap: ^3.0.0", "dio: 5.4.0"}));
        QCOMPARE(shownText(QStringLiteral("selected_packages_count")),
                 QStringLiteral("3 package(s) selected"));
    }

    void recommendedListLoadsAndSurvivesFailures()
    {
        // Among the recommended names: one usable, one unreadable, one failing, the rest unknown.
        m_registry->setDetails("http", "1.2.0", "Composable HTTP requests.");
        m_registry->set("details:dio", {200, R"({"name": 5})"});
        m_registry->set("details:gap", {500, "{}"});
        open();
        QVERIFY(find(QStringLiteral("packages_loading")));
        waitForRecommended();
        QCOMPARE(m_registry->count("details:"), Step5Controller::kRecommendedPackages.size());
        QCOMPARE(list()->rowCount(), 1);
        PackageCard *http = card(QStringLiteral("http"));
        QVERIFY(http);
        QCOMPARE(labelText(http, QStringLiteral("package_description")), QStringLiteral("Composable HTTP requests."));
        QVERIFY(Notifications::visible().isEmpty());
    }

    void noRecommendedPackages()
    {
        open();
        waitForRecommended();
        QTRY_VERIFY(find(QStringLiteral("packages_empty")));
        QCOMPARE(shownText(QStringLiteral("packages_empty_message")),
                 QStringLiteral("No common packages available"));
    }

    // ---- searching ----------------------------------------------------------------

    void searchShowsResultsOnlyOnEnter()
    {
        m_registry->setDetails("http", "1.2.0", "Composable HTTP requests.");
        m_registry->setSearch("bloc", 1, {"bloc", "flutter_bloc"}, false);
        m_registry->hold("search:bloc:1");
        open();
        waitForRecommended();
        QVERIFY(card(QStringLiteral("http")));

        QTest::keyClicks(searchField(), QStringLiteral("bloc"));
        QCOMPARE(controller().searchQuery, QStringLiteral("bloc"));
        QVERIFY(card(QStringLiteral("http"))); // typing alone changes nothing
        QCOMPARE(m_registry->count("search:"), 0);

        QTest::keyClick(searchField(), Qt::Key_Return);
        // While the first page loads: a spinner in the field, and an empty list without the empty state.
        QTRY_VERIFY(find(QStringLiteral("package_search_spinner")));
        QVERIFY(!find(QStringLiteral("package_search_icon")));
        QVERIFY(find(QStringLiteral("packages_blank")));
        QVERIFY(!find(QStringLiteral("packages_empty")));

        m_registry->release("search:bloc:1");
        QTRY_VERIFY(card(QStringLiteral("flutter_bloc")));
        QVERIFY(!card(QStringLiteral("http")));
        QVERIFY(find(QStringLiteral("package_search_icon")));
        QCOMPARE(shownText(QStringLiteral("search_results_note")),
                 QStringLiteral("Found 2 packages. Scroll down to load more")); // shown without a next page too
        QCOMPARE(controller().hasMore, false);

        // Editing the field without searching keeps these results on screen.
        QTest::keyClicks(searchField(), QStringLiteral("xyz"));
        controller().update({Step5Controller::kFeaturesList});
        QVERIFY(card(QStringLiteral("flutter_bloc")));

        // An empty search brings the recommended list back, by the button this time.
        searchField()->clear();
        click(find(QStringLiteral("package_search_button")));
        QTRY_VERIFY(card(QStringLiteral("http")));
        QVERIFY(!find(QStringLiteral("search_results_note")));
        QCOMPARE(m_registry->count("search:"), 1);
    }

    void searchFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("server error") << 500 << "{}" << "Search failed: Exception: Search failed";
        QTest::newRow("not JSON") << 200 << "<html>" << "Search failed: Exception: Search failed";
        QTest::newRow("a list") << 200 << "[]" << "Search failed: Exception: Search failed";
        QTest::newRow("packages not a list") << 200 << R"({"packages": 3})" << "Search failed: FormatException:";
        QTest::newRow("hit without a name") << 200 << R"({"packages": [{"likes": 1}]})" << "Search failed: FormatException:";
    }

    void searchFailures()
    {
        QFETCH(int, status);
        QFETCH(QString, body);
        QFETCH(QString, message);
        m_registry->set("search:zzz:1", {status, body.toStdString()});
        open();
        waitForRecommended();
        search(QStringLiteral("zzz"));
        QTRY_VERIFY(test::lastNotification().startsWith(message));
        QCOMPARE(shownText(QStringLiteral("packages_empty_message")),
                 QStringLiteral("No packages found for \"zzz\""));
        QVERIFY(find(QStringLiteral("package_search_icon")));
        QVERIFY(controller().searchResults.isEmpty());

        // Still usable: the next search works.
        m_registry->setSearch("dio", 1, {"dio"}, false);
        search(QStringLiteral("dio"));
        QTRY_VERIFY(card(QStringLiteral("dio")));
    }

    void cardsFillInDetailsAFewAtATime()
    {
        const QStringList hits = numbered(QStringLiteral("pkg"), 1, 12);
        for (const QString &name : hits) {
            m_registry->setDetails(name.toStdString(), "2.0.0", "About " + name.toStdString() + ".");
            m_registry->setScore(name.toStdString(), 130, 160, 42);
        }
        m_registry->setScore("pkg1", 90, 160, 7800); // 56: red
        m_registry->setScore("pkg2", 100, 160, 1);   // 62: yellow
        m_registry->set("score:pkg3", {200, R"({"grantedPoints": "many", "likeCount": -4})"});
        m_registry->setSearch("pkg", 1, hits, true);
        open();
        waitForRecommended();
        m_registry->setDelay(150ms);
        search(QStringLiteral("pkg"));
        QTRY_VERIFY(card(QStringLiteral("pkg1")));
        QCOMPARE(labelText(card(QStringLiteral("pkg1")), QStringLiteral("package_description")), QString());

        QTRY_COMPARE_WITH_TIMEOUT(labelText(card(QStringLiteral("pkg1")), QStringLiteral("package_description")),
                                  QStringLiteral("About pkg1."), 10000);
        PackageCard *first = card(QStringLiteral("pkg1"));
        QTRY_COMPARE(labelText(first, QStringLiteral("package_points")), QStringLiteral("56"));
        QVERIFY(labelText(first, QStringLiteral("package_likes")).endsWith(QStringLiteral("7800 likes")));
        QCOMPARE(first->findChild<QLabel *>(QStringLiteral("package_points"))->palette().color(QPalette::WindowText),
                 PackageCard::scoreColor(56));
        QCOMPARE(PackageCard::scoreColor(56), QColor(0xFF, 0x6B, 0x6B));
        QTRY_COMPARE(labelText(card(QStringLiteral("pkg2")), QStringLiteral("package_points")), QStringLiteral("62"));
        QTRY_COMPARE(labelText(card(QStringLiteral("pkg4")), QStringLiteral("package_points")), QStringLiteral("81"));
        // An odd score answer only leaves the figures out.
        QTRY_COMPARE(labelText(card(QStringLiteral("pkg3")), QStringLiteral("package_description")),
                     QStringLiteral("About pkg3."));
        QCOMPARE(labelText(card(QStringLiteral("pkg3")), QStringLiteral("package_points")), QString());
        QCOMPARE(labelText(card(QStringLiteral("pkg3")), QStringLiteral("package_likes")), QString());

        // Only cards on screen are filled, and never more than four at once.
        QVERIFY(!list()->cardFor(QStringLiteral("pkg12")));
        QTest::qWait(400);
        QCOMPARE(m_registry->count("score:pkg12"), 0);
        QCOMPARE(m_registry->count("details:pkg12"), 0);
        QCOMPARE(m_registry->maxConcurrent(), Step5Controller::kInfoFetchers);

        // Cached for the visit: the same search asks for nothing new.
        const int asked = m_registry->count("details:") + m_registry->count("score:");
        search(QStringLiteral("pkg"));
        QTRY_COMPARE(m_registry->count("search:pkg:1"), 2);
        QTRY_VERIFY(card(QStringLiteral("pkg1")));
        QCOMPARE(labelText(card(QStringLiteral("pkg1")), QStringLiteral("package_description")),
                 QStringLiteral("About pkg1."));
        QTest::qWait(100);
        QCOMPARE(m_registry->count("details:") + m_registry->count("score:"), asked);
    }

    void scrollingLoadsOnePageAtATime()
    {
        m_registry->setSearch("w", 1, numbered(QStringLiteral("w"), 1, 30), true);
        m_registry->setSearch("w", 2, numbered(QStringLiteral("w"), 31, 30), true);
        m_registry->set("search:w:3", {503, "{}"});
        m_registry->hold("search:w:2");
        open();
        search(QStringLiteral("w"));
        QTRY_VERIFY(card(QStringLiteral("w1")));
        QScrollBar *bar = list()->verticalScrollBar();
        QVERIFY(bar->maximum() > Step5Controller::kLoadMoreDistance);

        bar->setValue(bar->maximum() - Step5Controller::kLoadMoreDistance - 20); // not yet near the end
        QTest::qWait(50);
        QCOMPARE(m_registry->count("search:w:2"), 0);
        bar->setValue(bar->maximum() - Step5Controller::kLoadMoreDistance);
        QTRY_COMPARE(m_registry->count("search:w:2"), 1);
        QTRY_VERIFY(find(QStringLiteral("packages_load_more")));
        for (int i = 0; i < 5; ++i) { // scrolling during the load starts nothing more
            bar->setValue(bar->maximum() - i);
            QTest::qWait(10);
        }
        QCOMPARE(m_registry->count("search:"), 2);

        m_registry->release("search:w:2");
        QTRY_COMPARE(list()->rowCount(), 60);
        QCOMPARE(controller().currentPage, 2);
        QCOMPARE(shownText(QStringLiteral("search_results_note")),
                 QStringLiteral("Found 60 packages. Scroll down to load more"));

        // A failing page stops the automatic loads until the next search.
        bar->setValue(bar->maximum());
        QTRY_COMPARE(test::lastNotification(), QStringLiteral("Failed to load more: Exception: Load more failed"));
        QCOMPARE(controller().hasMore, false);
        QCOMPARE(list()->rowCount(), 60);
        bar->setValue(bar->maximum() - 10);
        bar->setValue(bar->maximum());
        QTest::qWait(50);
        QCOMPARE(m_registry->count("search:w:3"), 1);
    }

    void pastedTextOfAnyLengthStaysResponsive()
    {
        open();
        waitForRecommended();
        const QString huge(2'000'000, QLatin1Char('a'));
        searchField()->insert(huge);
        QTest::keyClick(searchField(), Qt::Key_Return);
        QTRY_VERIFY(test::lastNotification().startsWith(QStringLiteral("Search failed: ")));
        QCOMPARE(int(m_registry->lastQuery().size()), EnhancedFeaturesWidget::kMaxSearchLength);
        QVERIFY(shownText(QStringLiteral("packages_empty_message"))
                    .startsWith(QStringLiteral("No packages found for \"aaa")));
    }

    // ---- choosing packages -----------------------------------------------------------

    void picksSurviveWhenTheRegistryGoesAway()
    {
        config().architecture = ArchitectureType::getx;
        config().architecturePackageVersions.insert(QStringLiteral("get"), QStringLiteral("^4.6.6"));
        config().customPackages = {QStringLiteral("dio: 5.4.0")};
        m_registry->setDetails("http", "1.2.0", "HTTP requests.");
        m_registry->setSearch("http", 1, {"http"}, false);
        open();
        QTRY_COMPARE(controller().selectedPackages.size(), 2);
        waitForRecommended();
        search(QStringLiteral("http"));
        QTRY_VERIFY(card(QStringLiteral("http")));
        tapCard(QStringLiteral("http"));
        QTRY_COMPARE(names(controller().selectedPackages), (QStringList{"get: ^4.6.6", "dio: 5.4.0", "http: 1.2.0"}));

        // The network goes: nothing answers on the registry's port any more.
        m_registry.reset();
        search(QStringLiteral("image"));
        QTRY_VERIFY(test::lastNotification().startsWith(QStringLiteral("Search failed: ")));
        QCOMPARE(names(controller().selectedPackages), (QStringList{"get: ^4.6.6", "dio: 5.4.0", "http: 1.2.0"}));
        QVERIFY(shownText(QStringLiteral("selected_packages_count")).startsWith(QLatin1Char('3')));

        click(find(QStringLiteral("next_button")));
        QCOMPARE(config().customPackages, (QStringList{"dio: 5.4.0", "http: 1.2.0"}));
        const auto review = ServiceRegistry::instance().find<Step6Controller>();
        QTRY_VERIFY_WITH_TIMEOUT(!review->isDetectingIDEs, 20000);

        // Coming back while still offline finds the same picks.
        UiFixture::open(Routes::step5);
        QTRY_COMPARE(names(controller().selectedPackages), (QStringList{"get: ^4.6.6", "dio: 5.4.0", "http: 1.2.0"}));
        waitForRecommended();
    }

    void togglingPackages()
    {
        config().architecture = ArchitectureType::getx;
        config().architecturePackageVersions.insert(QStringLiteral("get"), QStringLiteral("^4.6.6"));
        m_registry->setDetails("dio", "5.4.0", "HTTP client.");
        m_registry->setSearch("d", 1, {"get", "dio", "nodetails"}, false);
        open();
        search(QStringLiteral("d"));
        QTRY_VERIFY(card(QStringLiteral("dio")));

        // A required package: banner and tag, and its card ignores taps.
        PackageCard *get = card(QStringLiteral("get"));
        QVERIFY(find(QStringLiteral("package_required_banner"), get));
        QVERIFY(find(QStringLiteral("package_required_tag"), get));
        tapCard(QStringLiteral("get"));
        click(find(QStringLiteral("package_checkbox"), card(QStringLiteral("get"))));
        QCOMPARE(names(controller().selectedPackages), QStringList{"get: ^4.6.6"});
        QVERIFY(Notifications::visible().isEmpty());
        controller().togglePackage(card(QStringLiteral("get"))->data().package);
        QCOMPARE(test::lastNotification(),
                 QStringLiteral("This package is required by your selected architecture and cannot be removed."));

        // Selecting by the check box takes the registry's latest version.
        click(find(QStringLiteral("package_checkbox"), card(QStringLiteral("dio"))));
        QTRY_COMPARE(names(controller().selectedPackages), (QStringList{"get: ^4.6.6", "dio: 5.4.0"}));
        PackageCard *dio = card(QStringLiteral("dio"));
        QVERIFY(find(QStringLiteral("package_version_box"), dio));
        QCOMPARE(labelText(dio, QStringLiteral("selected_version")), QStringLiteral("5.4.0"));
        QCOMPARE(controller().selectedPackages.last().description, QStringLiteral("HTTP client."));

        // Without details or an own version: ^1.0.0.
        tapCard(QStringLiteral("nodetails"));
        QTRY_COMPARE(controller().selectedPackages.size(), 3);
        QCOMPARE(controller().selectedPackages.last().version, QStringLiteral("^1.0.0"));

        // A second tap removes.
        tapCard(QStringLiteral("dio"));
        QCOMPARE(names(controller().selectedPackages), (QStringList{"get: ^4.6.6", "nodetails: ^1.0.0"}));
        QVERIFY(!find(QStringLiteral("package_version_box"), card(QStringLiteral("dio"))));
    }

    void doubleTapWhileFetchingAddsOnce()
    {
        m_registry->setDetails("dio", "5.4.0");
        m_registry->setSearch("dio", 1, {"dio"}, false);
        m_registry->hold("details:dio"); // the card's own fill-in waits too
        open();
        search(QStringLiteral("dio"));
        QTRY_VERIFY(card(QStringLiteral("dio")));
        tapCard(QStringLiteral("dio"));
        tapCard(QStringLiteral("dio"));
        m_registry->release("details:dio");
        QTRY_COMPARE(controller().selectedPackages.size(), 1);
        QTest::qWait(50);
        QCOMPARE(controller().selectedPackages.size(), 1);
    }

    void versionDialog()
    {
        config().architecture = ArchitectureType::getx;
        m_registry->setDetails("get", "4.6.6", "", {"4.6.5", "4.10.0-dev.1", "4.6.6", "3.0.0"});
        m_registry->setDetails("dio", "5.4.0", "", {"5.3.0", "5.4.0"});
        m_registry->setDetails("bare", "1.0.0", "", {});
        m_registry->set("details:bare", {200, R"({"name": "bare", "versions": []})"});
        m_registry->setSearch("x", 1, {"get", "dio", "bare"}, false);
        open();
        QTRY_COMPARE(names(controller().selectedPackages), QStringList{"get: 4.6.6"});
        search(QStringLiteral("x"));
        QTRY_VERIFY(card(QStringLiteral("get")));

        click(find(QStringLiteral("view_versions_button"), card(QStringLiteral("get"))));
        VersionSelectionDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = find<VersionSelectionDialog>(QStringLiteral("version_dialog"))) && !dialog->isLoading());
        QCOMPARE(shownText(QStringLiteral("version_dialog_count"), dialog),
                 QStringLiteral("Available versions (4)"));
        QListView *versions = dialog->versionList();
        QStringList shown;
        for (int row = 0; row < versions->model()->rowCount(); ++row)
            shown << versions->model()->index(row, 0).data().toString();
        QCOMPARE(shown, (QStringList{"4.10.0-dev.1", "4.6.6", "4.6.5", "3.0.0"}));
        QCOMPARE(dialog->currentVersion(), QStringLiteral("4.6.6"));

        const QModelIndex pick = versions->model()->index(2, 0);
        click(versions->viewport(), versions->visualRect(pick).center());
        QTRY_VERIFY(!find(QStringLiteral("version_dialog")));
        const SelectedPackage get = controller().selectedPackages.first();
        QCOMPARE(get.version, QStringLiteral("4.6.5"));
        QVERIFY(get.isCustomVersion);
        QCOMPARE(config().architecturePackageVersions.value(QStringLiteral("get")), QStringLiteral("4.6.5"));
        QCOMPARE(labelText(card(QStringLiteral("get")), QStringLiteral("selected_version")), QStringLiteral("4.6.5"));

        // A version outside the list marks no row; Escape closes without a change.
        controller().updatePackageVersion(QStringLiteral("get"), QStringLiteral("^1.0.0"));
        click(find(QStringLiteral("view_versions_button"), card(QStringLiteral("get"))));
        QTRY_VERIFY((dialog = find<VersionSelectionDialog>(QStringLiteral("version_dialog"))) && !dialog->isLoading());
        QCOMPARE(dialog->currentVersion(), QStringLiteral("^1.0.0"));
        QVERIFY(!shown.contains(dialog->currentVersion()));
        QTest::keyClick(dialog, Qt::Key_Escape);
        QTRY_VERIFY(!find(QStringLiteral("version_dialog")));
        QCOMPARE(controller().selectedPackages.first().version, QStringLiteral("^1.0.0"));

        // No versions: a notification instead of the dialog.
        tapCard(QStringLiteral("bare"));
        QTRY_VERIFY(find(QStringLiteral("view_versions_button"), card(QStringLiteral("bare"))));
        click(find(QStringLiteral("view_versions_button"), card(QStringLiteral("bare"))));
        QTRY_COMPARE(test::lastNotification(), QStringLiteral("Could not load versions for bare"));
        QVERIFY(!find(QStringLiteral("version_dialog")));
    }

    // A name from the registry becomes a key of pubspec.yaml: one that could
    // break the manifest is refused with the reason, and nothing is selected.
    void hostileNamesAreNotSelected_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("space and colon") << QStringLiteral("a b:c");
        QTest::newRow("key with a colon") << QStringLiteral("dio:evil");
        QTest::newRow("the SDK itself") << QStringLiteral("flutter");
        QTest::newRow("upper case") << QStringLiteral("Dio");
    }
    void hostileNamesAreNotSelected()
    {
        QFETCH(QString, name);
        m_registry->setSearch("x", 1, {name}, false);
        m_registry->setDetails(name.toStdString(), "1.0.0");
        open();
        search(QStringLiteral("x"));
        QTRY_VERIFY(card(name));
        tapCard(name);
        QTRY_VERIFY(test::lastNotification().startsWith(QStringLiteral("Failed to add package: \"%1\" ").arg(name)));
        QVERIFY(!controller().isPackageSelected(name));
    }

    // The dialog checks a pick as the manifest would: a bad one shows a field
    // message, keeps the dialog open and changes nothing.
    void versionDialogRefusesWhatCannotBeWritten()
    {
        QStringList picked;
        PubPackage package;
        package.package = QStringLiteral("a b:c");
        auto *dialog = new VersionSelectionDialog(m_app.get(), package,
                                                  [&picked](const QString &version) { picked << version; });
        dialog->open();
        PubPackageDetails details;
        details.versions = {QStringLiteral("1.0.0")};
        dialog->showVersions(details, QString());
        QListView *versions = dialog->versionList();
        click(versions->viewport(), versions->visualRect(versions->model()->index(0, 0)).center());
        QTRY_VERIFY(dialog->problem().startsWith(QStringLiteral("\"a b:c\" is not a package name")));
        QVERIFY(find(QStringLiteral("version_dialog_error"), dialog));
        QCOMPARE(picked, QStringList());
        QVERIFY(find(QStringLiteral("version_dialog")));
        dialog->dismiss();
    }

    void versionDialogWaitsWithASpinnerAndOpensOnce()
    {
        m_registry->setDetails("dio", "5.4.0", "", {"5.3.0", "5.4.0"});
        m_registry->setSearch("dio", 1, {"dio"}, false);
        open();
        search(QStringLiteral("dio"));
        QTRY_VERIFY(card(QStringLiteral("dio")));
        tapCard(QStringLiteral("dio"));
        QTRY_VERIFY(find(QStringLiteral("view_versions_button"), card(QStringLiteral("dio"))));
        auto *button = find<CustomButton>(QStringLiteral("view_versions_button"), card(QStringLiteral("dio")));
        const auto openDialogs = [this] {
            qsizetype shown = 0;
            for (auto *dialog : m_app->findChildren<VersionSelectionDialog *>())
                shown += dialog->isVisible() ? 1 : 0;
            return shown;
        };

        // An uncached package: the dialog is there at once, with a spinner, and a
        // second request while it loads adds no second dialog.
        controller().packageDetailsCache.remove(QStringLiteral("dio"));
        m_registry->hold("details:dio");
        button->click();
        button->click();
        auto *dialog = find<VersionSelectionDialog>(QStringLiteral("version_dialog"));
        QVERIFY(dialog);
        QCOMPARE(openDialogs(), 1);
        QVERIFY(dialog->isLoading());
        QWidget *loading = find(QStringLiteral("version_dialog_loading"), dialog);
        QVERIFY(loading);
        QVERIFY(loading->findChild<LoadingSpinner *>()->isVisible());
        m_registry->release("details:dio");
        QTRY_VERIFY(!dialog->isLoading());
        QCOMPARE(openDialogs(), 1);
        QVERIFY(!find(QStringLiteral("version_dialog_loading"), dialog));
        QCOMPARE(dialog->versionList()->model()->rowCount(), 2);

        // The keyboard picks: the list has focus on the current version; Down, then Enter.
        QCOMPARE(QApplication::focusWidget(), dialog->versionList());
        QCOMPARE(dialog->versionList()->currentIndex().data().toString(), QStringLiteral("5.4.0"));
        QTest::keyClick(dialog->versionList(), Qt::Key_Down);
        QTest::keyClick(dialog->versionList(), Qt::Key_Return);
        QTRY_VERIFY(!find(QStringLiteral("version_dialog")));
        QCOMPARE(controller().selectedPackage(QStringLiteral("dio"))->version, QStringLiteral("5.3.0"));

        // Closed while still loading: the late answer opens nothing.
        controller().packageDetailsCache.remove(QStringLiteral("dio"));
        m_registry->hold("details:dio");
        button->click();
        QVERIFY((dialog = find<VersionSelectionDialog>(QStringLiteral("version_dialog"))));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!find(QStringLiteral("version_dialog")));
        m_registry->release("details:dio");
        QTRY_VERIFY(controller().packageDetailsCache.contains(QStringLiteral("dio")));
        QCoreApplication::processEvents();
        QCOMPARE(openDialogs(), 0);
        // And the package can be opened again afterwards.
        button->click();
        QTRY_VERIFY((dialog = find<VersionSelectionDialog>(QStringLiteral("version_dialog"))) && !dialog->isLoading());

        // Leaving the step closes the dialog with it.
        const QPointer<VersionSelectionDialog> left(dialog);
        QVERIFY(navigator()->toNamed(Routes::step6));
        QVERIFY(!left || !left->isVisible());
        QCOMPARE(openDialogs(), 0);
    }

    void selectedPackagesDialog()
    {
        config().architecture = ArchitectureType::getx;
        config().architecturePackageVersions.insert(QStringLiteral("get"), QStringLiteral("^4.6.6"));
        config().customPackages = {QStringLiteral("hidden: 1.0.0")};
        m_registry->setDetails("dio", "5.4.0", "", {"5.4.0", "5.3.0"});
        m_registry->setDetails("gap", "3.0.0");
        m_registry->setSearch("s", 1, {"get", "dio", "gap"}, false);
        open();
        search(QStringLiteral("s"));
        QTRY_VERIFY(card(QStringLiteral("dio")));
        tapCard(QStringLiteral("dio"));
        QTRY_COMPARE(controller().selectedPackages.size(), 3);
        tapCard(QStringLiteral("gap"));
        QTRY_COMPARE(controller().selectedPackages.size(), 4);

        click(find(QStringLiteral("selected_packages_bar")));
        QWidget *dialog = find(QStringLiteral("selected_packages_dialog"));
        QVERIFY(dialog);
        QCOMPARE(shownText(QStringLiteral("selected_packages_title"), dialog),
                 QStringLiteral("Selected Packages (4)"));
        QCOMPARE(shownText(QStringLiteral("architecture_packages_section"), dialog),
                 QStringLiteral("Architecture Packages (1)"));
        QCOMPARE(shownText(QStringLiteral("custom_packages_section"), dialog),
                 QStringLiteral("Custom Packages (3)"));
        QWidget *getRow = find(QStringLiteral("selected_row_get"), dialog);
        QVERIFY(find(QStringLiteral("selected_row_required_tag"), getRow));
        QCOMPARE(shownText(QStringLiteral("selected_row_version"), getRow),
                 QStringLiteral("Version: ^4.6.6"));
        QVERIFY(!find(QStringLiteral("remove_package_button"), getRow)->isEnabled());

        // Not in the list on screen (restored from the configuration): edit and delete work all the same.
        m_registry->setDetails("hidden", "1.2.0", "", {"1.0.0", "1.2.0"});
        click(find(QStringLiteral("edit_version_button"), find(QStringLiteral("selected_row_hidden"), dialog)));
        VersionSelectionDialog *hiddenVersions = nullptr;
        QTRY_VERIFY((hiddenVersions = find<VersionSelectionDialog>(QStringLiteral("version_dialog")))
                    && !hiddenVersions->isLoading());
        QCOMPARE(hiddenVersions->currentVersion(), QStringLiteral("1.0.0"));
        QListView *hiddenList = hiddenVersions->versionList();
        QCOMPARE(hiddenList->model()->index(0, 0).data().toString(), QStringLiteral("1.2.0"));
        click(hiddenList->viewport(), hiddenList->visualRect(hiddenList->model()->index(0, 0)).center());
        QTRY_VERIFY(!find(QStringLiteral("version_dialog")));
        QCOMPARE(controller().selectedPackage(QStringLiteral("hidden"))->version, QStringLiteral("1.2.0"));
        QTRY_COMPARE(shownText(QStringLiteral("selected_row_version"), find(QStringLiteral("selected_row_hidden"), dialog)),
                     QStringLiteral("Version: 1.2.0"));
        click(find(QStringLiteral("remove_package_button"), find(QStringLiteral("selected_row_hidden"), dialog)));
        QTRY_VERIFY(!controller().isPackageSelected(QStringLiteral("hidden")));
        QTRY_VERIFY(find(QStringLiteral("selected_row_dio"), dialog) && !find(QStringLiteral("selected_row_hidden"), dialog));
        QCOMPARE(controller().selectedPackages.size(), 3);

        // Edit opens the version dialog over this one; the pick shows here at once.
        click(find(QStringLiteral("edit_version_button"), find(QStringLiteral("selected_row_dio"), dialog)));
        VersionSelectionDialog *versions = nullptr;
        QTRY_VERIFY((versions = find<VersionSelectionDialog>(QStringLiteral("version_dialog"))) && !versions->isLoading());
        QListView *view = versions->versionList();
        click(view->viewport(), view->visualRect(view->model()->index(1, 0)).center());
        QTRY_VERIFY(!find(QStringLiteral("version_dialog")));
        QTRY_COMPARE(shownText(QStringLiteral("selected_row_version"), find(QStringLiteral("selected_row_dio"), dialog)),
                     QStringLiteral("Version: 5.3.0"));

        // Delete removes; the dialog follows.
        click(find(QStringLiteral("remove_package_button"), find(QStringLiteral("selected_row_gap"), dialog)));
        QTRY_COMPARE(shownText(QStringLiteral("selected_packages_title"), dialog),
                     QStringLiteral("Selected Packages (2)"));
        QVERIFY(!controller().isPackageSelected(QStringLiteral("gap")));
        QVERIFY(find(QStringLiteral("selected_packages_dialog")));
    }

    void removingTheLastPackageClosesTheDialog()
    {
        m_registry->setDetails("dio", "5.4.0");
        m_registry->setSearch("dio", 1, {"dio"}, false);
        open();
        search(QStringLiteral("dio"));
        QTRY_VERIFY(card(QStringLiteral("dio")));
        tapCard(QStringLiteral("dio"));
        QTRY_VERIFY(find(QStringLiteral("selected_packages_bar")));
        click(find(QStringLiteral("selected_packages_bar")));
        QWidget *dialog = find(QStringLiteral("selected_packages_dialog"));
        QVERIFY(dialog);
        click(find(QStringLiteral("remove_package_button"), find(QStringLiteral("selected_row_dio"), dialog)));
        QTRY_VERIFY(!find(QStringLiteral("selected_packages_dialog")));
        QVERIFY(controller().selectedPackages.isEmpty());
        QVERIFY(!find(QStringLiteral("selected_packages_bar")));
    }

    // ---- leaving -----------------------------------------------------------------------

    void nextWritesCustomPackagesOnly()
    {
        config().architecture = ArchitectureType::getx;
        config().architecturePackageVersions.insert(QStringLiteral("get"), QStringLiteral("^4.6.6"));
        config().customPackages = {QStringLiteral("dio: 5.4.0")};
        open();
        QTRY_COMPARE(controller().selectedPackages.size(), 2);
        click(find(QStringLiteral("next_button")));
        QCOMPARE(m_app->navigator()->history(), QStringList{Routes::step6});
        QCOMPARE(config().customPackages, QStringList{"dio: 5.4.0"});
        QCOMPARE(config().architecturePackageVersions.value(QStringLiteral("get")), QStringLiteral("^4.6.6"));
        // The review step looks for editors at once; let it finish before the next test.
        const auto review = ServiceRegistry::instance().find<Step6Controller>();
        QTRY_VERIFY_WITH_TIMEOUT(!review->isDetectingIDEs, 20000);
    }

    void previousKeepsTheConfiguration()
    {
        config().customPackages = {QStringLiteral("dio: 5.4.0")};
        open();
        QTRY_COMPARE(controller().selectedPackages.size(), 1);
        controller().selectedPackages.clear();
        click(find(QStringLiteral("previous_button")));
        QCOMPARE(m_app->navigator()->history(), QStringList{Routes::step4});
        QCOMPARE(config().customPackages, QStringList{"dio: 5.4.0"});
    }
};

QTEST_MAIN(TestWizardPackages)
#include "tst_wizard_packages.moc"
