/*
 * Drives the package step of the wizard: it fills a recommended list, runs paged searches and
 * keeps the user's selection until it is written to the project configuration. Network work runs
 * in coroutines that resume on the controller, so after a wait they check that it still exists,
 * and the search ones also that no newer search has begun. Answers about details and scores land
 * in two caches, from which gaps in the shown packages are filled. Changes reach the screen
 * through update() with region ids. Going forward saves the selection first; going back does not.
 */
#include "app/modules/create_project_flow/step5_features/step5_controller.h"

#include "app/core/registry/service_registry.h"
#include "app/core/utils/exceptions.h"
#include "app/core/values/localization/app_translations.h"
#include "app/data/providers/flutter_packages_provider.h"
#include "app/data/services/generator/package_versions.h"
#include "app/data/services/project_generator_service.h"
#include "app/routes/app_routes.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace vantelo {

namespace {
// Fallback for a package whose version is known neither from its details nor from its list entry.
// In pub syntax it accepts 1.0.0 up to, but not including, 2.0.0.
const QString kDefaultVersion = QStringLiteral("^1.0.0");

// A missing string and an empty one count the same here, which matters for versions and for the
// link to a next page.
bool hasText(const std::optional<QString> &text)
{
    return text && !text->isEmpty();
}
} // namespace

// The order here is the order in which details are requested and in which the cards appear, since
// the loader walks the list one name at a time and appends.
const QStringList Step5Controller::kRecommendedPackages = {
    QStringLiteral("firebase_core"),
    QStringLiteral("firebase_auth"),
    QStringLiteral("firebase_analytics"),
    QStringLiteral("firebase_messaging"),
    QStringLiteral("firebase_crashlytics"),
    QStringLiteral("firebase_storage"),
    QStringLiteral("google_sign_in"),
    QStringLiteral("sign_in_with_apple"),
    QStringLiteral("get"),
    QStringLiteral("provider"),
    QStringLiteral("flutter_bloc"),
    QStringLiteral("riverpod"),
    QStringLiteral("flutter_screenutil"),
    QStringLiteral("auto_size_text"),
    QStringLiteral("gap"),
    QStringLiteral("cupertino_icons"),
    QStringLiteral("url_launcher"),
    QStringLiteral("cached_network_image"),
    QStringLiteral("flutter_secure_storage"),
    QStringLiteral("internet_connection_checker_plus"),
    QStringLiteral("camera"),
    QStringLiteral("http"),
    QStringLiteral("dio"),
    QStringLiteral("hive"),
    QStringLiteral("sqflite"),
    QStringLiteral("google_maps_flutter"),
    QStringLiteral("geolocator"),
    QStringLiteral("geocoding"),
    QStringLiteral("location"),
    QStringLiteral("flutter_map"),
    QStringLiteral("shimmer"),
    QStringLiteral("skeletonizer"),
    QStringLiteral("permission_handler"),
};

// The two loading tasks start at once and run inside this constructor up to their first wait, so
// m_provider has to be set before them.
Step5Controller::Step5Controller()
    : m_provider(ServiceRegistry::instance().find<FlutterPackagesProvider>())
{
    // Both run side by side; neither waits for the other.
    _restoreSelectedPackages();
    _loadCommonPackages();
    _setupScrollListener();
}

Step5Controller::~Step5Controller()
{
    // The listener captures a bare this, so it is dropped before the members it reads are
    // destroyed.
    scrollController.dispose();
}

// The reference points at one of two member lists. It shows later changes to that list but does
// not follow a switch to the other, so ask again after a wait.
const QList<PubPackage> &Step5Controller::displayedPackages() const
{
    return m_shownQuery.isEmpty() ? commonPackages : searchResults;
}

// ---- entering the step ------------------------------------------------------

QCoro::Task<void> Step5Controller::_restoreSelectedPackages()
{
    // The controller may be destroyed during a wait. The QPointer then turns null, while the local
    // shared pointer to the provider keeps that object alive until the coroutine ends.
    const QPointer<Step5Controller> self(this);
    const auto provider = m_provider;
    QList<SelectedPackage> restored;

    if (generator().config().architecture != ArchitectureType::none) {
        // Versions that fit the project's Dart SDK, worked out as the command line does.
        auto knowingSdk = projectDartSdk(generator().config());
        std::optional<DartVersion> dartSdk = co_await knowingSdk;
        if (!self)
            co_return;
        PackageVersions versions(provider, std::move(dartSdk));
        // The resolver works on a copy held by this coroutine, so what it writes there stays out
        // of the shared configuration. Just the resolved versions are carried back below.
        ProjectConfig config = generator().config();
        auto resolving = resolveArchitecturePackages(&config, &versions);
        const QList<ArchitecturePackage> packages = co_await resolving;
        if (!self)
            co_return;
        for (const ArchitecturePackage &package : packages) {
            // A package without details still joins the selection, but it is neither cached nor
            // recorded in architecturePackageVersions.
            if (package.details) {
                packageDetailsCache.insert(package.name, *package.details);
                // A version the user picked meanwhile stays.
                if (!generator().config().architecturePackageVersions.contains(package.name))
                    generator().config().architecturePackageVersions.insert(package.name, package.version);
            }
            restored.append(SelectedPackage{package.name, package.version, std::nullopt, package.isCustomVersion});
        }
    }

    // Entries have the form that _saveSelectedPackagesToService() writes: "dio: ^5.0.0" splits
    // into the name "dio" and the version "^5.0.0". An entry without the separator gives an empty
    // version. A name the architecture already supplied is skipped, so the architecture's entry
    // wins.
    for (const QString &entry : generator().config().customPackages) {
        const QStringList pieces = entry.split(QStringLiteral(": "));
        const QString name = pieces.value(0);
        const bool known = std::any_of(restored.cbegin(), restored.cend(),
                                       [&](const SelectedPackage &p) { return p.packageName == name; });
        if (!known)
            restored.append(SelectedPackage{name, pieces.value(1), std::nullopt, false});
    }

    // With nothing to restore, picks made in the meantime are left untouched and no redraw is
    // needed.
    if (restored.isEmpty())
        co_return;
    // Picks made while the registry was asked stay, after the restored entries.
    for (const SelectedPackage &picked : std::as_const(selectedPackages)) {
        // For a name in both lists the restored entry is kept, so the merged selection gains no
        // second entry from a pick.
        const bool known = std::any_of(restored.cbegin(), restored.cend(),
                                       [&](const SelectedPackage &p) { return p.packageName == picked.packageName; });
        if (!known)
            restored.append(picked);
    }
    selectedPackages = restored;
    update({kFeaturesList, kFeatures});
}

QCoro::Task<void> Step5Controller::_loadCommonPackages()
{
    const QPointer<Step5Controller> self(this);
    isLoadingCommon = true;
    update({kFeaturesList});
    try {
        auto loading = _loadAllRecommendedPackages();
        QList<PubPackage> packages = co_await loading;
        if (!self)
            co_return;
        // The caches may have been filled by other requests while the list was loading, so their
        // values are merged in before the list is shown.
        for (PubPackage &package : packages)
            _applyKnownInfo(package);
        // Replaces the partial list published during loading, including the packages that came
        // after the last multiple of ten.
        commonPackages = std::move(packages);
        isLoadingCommon = false;
        update({kFeaturesList});
    } catch (...) {
        if (!self)
            co_return;
        isLoadingCommon = false;
        update({kFeaturesList});
        _showError(textOf(QStringLiteral("failed_load_common_packages")) + errorText(std::current_exception()));
    }
}

// Asks for one package after another, so the result keeps the order of the names. If the
// controller goes away, the partial list is returned and the caller drops it after its own check.
QCoro::Task<QList<PubPackage>> Step5Controller::_loadAllRecommendedPackages()
{
    const QPointer<Step5Controller> self(this);
    const auto provider = m_provider;
    QList<PubPackage> packages;
    for (const QString &name : kRecommendedPackages) {
        auto request = provider->getPackageDetails(name);
        const PubResponse response = co_await request;
        if (!self)
            co_return packages;
        // An unusable answer costs just that package. The continue also skips the publishing step,
        // so an unchanged count of 10 is not published twice.
        if (!response.isUsable())
            continue;
        try {
            const PubPackageDetails details = PubPackageDetails::fromJson(response.body);
            PubPackage package;
            package.package = name;
            package.description = details.description;
            package.version = details.version;
            packages.append(package);
        } catch (...) {
            continue; // unreadable details: skipped without a message
        }
        // Publish as the list grows, so the user sees packages early.
        if (packages.size() % 10 == 0) {
            // With all 33 names answered, this runs at 10, 20 and 30 packages. The screen gets a
            // copy, so the list still being built is not altered by the merge below.
            commonPackages = packages;
            for (PubPackage &package : commonPackages)
                _applyKnownInfo(package);
            update({kFeaturesList});
        }
    }
    co_return packages;
}

void Step5Controller::_setupScrollListener()
{
    scrollController.addListener([this] { _onScroll(); });
}

// ---- searching ----------------------------------------------------------------

void Step5Controller::updateSearchQuery(const QString &text)
{
    searchQuery = text;
}

void Step5Controller::performSearch()
{
    // The new number makes requests still under way for an older search give up when they resume.
    // They return without touching the loading flags, so the flags are cleared here; otherwise
    // isLoadingMore could stay true and block further pages.
    ++m_searchGeneration;
    isSearching = false;
    isLoadingMore = false;
    searchResults.clear();
    currentPage = 1;
    hasMore = true;
    // An empty search returns to the recommended list. The number has been raised by then, so a
    // late answer cannot bring the old results back.
    if (searchQuery.isEmpty()) {
        m_shownQuery.clear();
        update({kFeaturesList});
        return;
    }
    _searchPackages(searchQuery);
}

// The query is taken by value because the coroutine outlives the call, and a reference could
// dangle after the first wait.
QCoro::Task<void> Step5Controller::_searchPackages(QString query)
{
    const QPointer<Step5Controller> self(this);
    const auto provider = m_provider;
    // Remembered before the wait and compared afterwards, to tell whether this search is still the
    // current one.
    const int generation = m_searchGeneration;
    isSearching = true;
    m_shownQuery = query;
    update({kFeaturesList});
    try {
        auto request = provider->searchPackages(query, 1);
        const PubResponse response = co_await request;
        if (!self || generation != m_searchGeneration)
            co_return; // a newer search owns the list now
        // Thrown into the catch below, so an unusable answer and an unreadable one are cleaned up
        // in the same way.
        if (!response.isUsable())
            throw Exception(textOf(QStringLiteral("search_failed")));
        PubPackageSearchResult page = PubPackageSearchResult::fromJson(response.body);
        for (PubPackage &package : page.packages)
            _applyKnownInfo(package);
        searchResults = std::move(page.packages);
        // The registry names a next page while there is one; a missing or empty value ends the
        // paging.
        hasMore = hasText(page.next);
        currentPage = 1;
        isSearching = false;
        update({kFeaturesList});
    } catch (...) {
        if (!self || generation != m_searchGeneration)
            co_return;
        isSearching = false;
        searchResults.clear();
        update({kFeaturesList});
        _showError(textOf(QStringLiteral("search_failed")) + QStringLiteral(": ") + errorText(std::current_exception()));
    }
}

void Step5Controller::_onScroll()
{
    // With an extent of 1000 and a distance of 200, loading starts at 800. A list too short to
    // scroll has an extent of 0, so 0 >= -200 holds and the next page is requested at once.
    const bool nearEnd = scrollController.pixels >= scrollController.maxScrollExtent - kLoadMoreDistance;
    // The flags keep one page request running at a time, and an empty m_shownQuery rules out
    // paging the recommended list.
    if (nearEnd && !isLoadingMore && !isSearching && hasMore && !m_shownQuery.isEmpty())
        _loadMoreSearchResults();
}

QCoro::Task<void> Step5Controller::_loadMoreSearchResults()
{
    const QPointer<Step5Controller> self(this);
    const auto provider = m_provider;
    const int generation = m_searchGeneration;
    // The search whose pages are shown, even if the field was edited since.
    const QString query = m_shownQuery;
    // Set before the first wait, so further scroll reports arriving meanwhile do not request the
    // same page again.
    isLoadingMore = true;
    update({kFeaturesList});
    try {
        // currentPage moves on after the page has been read, not here. From page 1 this asks for
        // page 2, and a failure leaves the counter at 1.
        auto request = provider->searchPackages(query, currentPage + 1);
        const PubResponse response = co_await request;
        if (!self || generation != m_searchGeneration)
            co_return;
        if (!response.isUsable())
            throw Exception(textOf(QStringLiteral("load_more_failed")));
        PubPackageSearchResult page = PubPackageSearchResult::fromJson(response.body);
        for (PubPackage &package : page.packages)
            _applyKnownInfo(package);
        searchResults.append(page.packages);
        hasMore = hasText(page.next);
        currentPage += 1;
        isLoadingMore = false;
        update({kFeaturesList});
    } catch (...) {
        if (!self || generation != m_searchGeneration)
            co_return;
        isLoadingMore = false;
        hasMore = false; // no further automatic attempts until the next search
        update({kFeaturesList});
        _showError(textOf(QStringLiteral("failed_load_more")) + errorText(std::current_exception()));
    }
}

// ---- the selection ------------------------------------------------------------

bool Step5Controller::isPackageSelected(const QString &name) const
{
    return std::any_of(selectedPackages.cbegin(), selectedPackages.cend(),
                       [&](const SelectedPackage &p) { return p.packageName == name; });
}

bool Step5Controller::isArchitecturePackage(const QString &name) const
{
    // Judged by the architecture now in the configuration, not by how the entry came into the
    // selection.
    return requiredPackageNames(generator().config().architecture).contains(name);
}

std::optional<SelectedPackage> Step5Controller::selectedPackage(const QString &name) const
{
    for (const SelectedPackage &entry : selectedPackages) {
        if (entry.packageName == name)
            return entry;
    }
    return std::nullopt;
}

QCoro::Task<void> Step5Controller::togglePackage(PubPackage package)
{
    // Packages the architecture needs can be neither removed nor added by hand, so this check
    // comes before the selection is looked at.
    if (isArchitecturePackage(package.package)) {
        _showError(textOf(QStringLiteral("package_required_by_architecture")));
        co_return;
    }
    if (isPackageSelected(package.package)) {
        selectedPackages.removeIf([&](const SelectedPackage &p) { return p.packageName == package.package; });
        update({kFeaturesList, kFeatures});
        co_return;
    }
    auto adding = _addPackage(std::move(package));
    co_await adding;
}

QCoro::Task<void> Step5Controller::_addPackage(PubPackage package)
{
    const QString name = package.package;
    if (m_adding.contains(name))
        co_return; // a second tap while the first add still waits for details
    const QPointer<Step5Controller> self(this);
    const auto provider = m_provider;
    // The name stays marked through the wait and is taken out again on success and on failure, so
    // a later tap can retry.
    m_adding.insert(name);
    try {
        std::optional<PubPackageDetails> details;
        // Cached details spare the request, and then the whole add runs without a wait.
        if (const auto cached = packageDetailsCache.constFind(name); cached != packageDetailsCache.cend()) {
            details = *cached;
        } else {
            auto request = provider->getPackageDetails(name);
            const PubResponse response = co_await request;
            if (!self)
                co_return;
            if (response.isUsable()) {
                details = PubPackageDetails::fromJson(response.body);
                packageDetailsCache.insert(name, *details);
            }
        }
        m_adding.remove(name);
        // The version is chosen in order: the fetched details, then the list entry, then the
        // default. If details say 2.1.0 and the entry says 2.0.0, 2.1.0 is used; if both lack one,
        // ^1.0.0 is. An unusable answer therefore does not stop the add.
        QString version = kDefaultVersion;
        if (details && hasText(details->version))
            version = *details->version;
        else if (hasText(package.version))
            version = *package.version;
        // For the description the order is reversed: the list entry's own text comes first and the
        // details fill in when it has none.
        std::optional<QString> description = package.description;
        if (!description && details)
            description = details->description;
        // A name from the registry goes into the manifest as a key: one that
        // could break it is never selected.
        if (const QString problem = SelectedPackage::dependencyProblem(name, version); !problem.isEmpty()) {
            _showError(textOf(QStringLiteral("failed_add_package")) + problem);
            co_return;
        }
        // Checked again because the restore may have put the same name into the selection during
        // the wait.
        if (!isPackageSelected(name))
            selectedPackages.append(SelectedPackage{name, version, description, false});
        update({kFeaturesList, kFeatures});
    } catch (...) {
        if (!self)
            co_return;
        m_adding.remove(name);
        _showError(textOf(QStringLiteral("failed_add_package")) + errorText(std::current_exception()));
    }
}

// Answers from the cache when it can. The result is empty when the controller is gone, the answer
// is unusable or reading it fails; of these, just an exception shows a message.
QCoro::Task<std::optional<PubPackageDetails>> Step5Controller::getPackageDetails(QString name)
{
    if (const auto cached = packageDetailsCache.constFind(name); cached != packageDetailsCache.cend())
        co_return *cached;
    const QPointer<Step5Controller> self(this);
    const auto provider = m_provider;
    try {
        auto request = provider->getPackageDetails(name);
        const PubResponse response = co_await request;
        if (!self || !response.isUsable())
            co_return std::nullopt;
        PubPackageDetails details = PubPackageDetails::fromJson(response.body);
        packageDetailsCache.insert(name, details);
        co_return details;
    } catch (...) {
        if (self)
            _showError(textOf(QStringLiteral("failed_package_details")) + errorText(std::current_exception()));
        co_return std::nullopt;
    }
}

void Step5Controller::updatePackageVersion(const QString &name, const QString &version)
{
    const auto entry = std::find_if(selectedPackages.begin(), selectedPackages.end(),
                                    [&](const SelectedPackage &p) { return p.packageName == name; });
    // A name that is not selected is ignored without a message.
    if (entry == selectedPackages.end())
        return;
    // The same check as when adding, made before anything changes, so a rejected version leaves
    // both the entry and the configuration as they were.
    if (const QString problem = SelectedPackage::dependencyProblem(name, version); !problem.isEmpty()) {
        _showError(textOf(QStringLiteral("failed_update_version")) + problem);
        return;
    }
    const bool changed = guarded(textOf(QStringLiteral("failed_update_version")), [&] {
        *entry = entry->copyWith(version);
        // Architecture versions go to the configuration at once, because saving on Next leaves
        // those packages out. Versions of other packages wait for that save.
        if (isArchitecturePackage(name))
            generator().config().architecturePackageVersions.insert(name, version);
    });
    if (changed)
        update({kFeatures, kFeaturesList});
}

// ---- leaving ------------------------------------------------------------------

void Step5Controller::_saveSelectedPackagesToService()
{
    // Required packages are left out because the restore gets them from the architecture again.
    // The assignment below replaces the former list, so deselected packages disappear from it.
    const QStringList required = requiredPackageNames(generator().config().architecture);
    QStringList custom;
    for (const SelectedPackage &entry : std::as_const(selectedPackages)) {
        if (!required.contains(entry.packageName))
            custom.append(entry.packageName + QStringLiteral(": ") + entry.version);
    }
    generator().config().customPackages = custom;
}

void Step5Controller::nextStep()
{
    // Step 6 opens only if guarded() reports success, so the selection is written before the next
    // step is entered.
    if (guarded(textOf(QStringLiteral("navigation_failed")), [this] { _saveSelectedPackagesToService(); }))
        _navigate(Routes::step6);
}

void Step5Controller::previousStep()
{
    _navigate(Routes::step4);
}

// ---- details of the cards on screen ---------------------------------------------

void Step5Controller::requestPackageInfo(const QStringList &names)
{
    // Only what is on screen now waits; what scrolled away may ask again later.
    m_infoQueue.clear();
    // Names a fetcher has already taken are not queued again, nor is a name repeated within this
    // call.
    for (const QString &name : names) {
        if (!m_infoRequested.contains(name) && !m_infoQueue.contains(name))
            m_infoQueue.append(name);
    }
    if (m_infoQueue.isEmpty())
        return;
    // Started from the event loop: the screen calls this while laying out.
    QTimer::singleShot(0, this, [this] {
        // A task runs at once up to its first wait, so the counter has risen before the loop tests
        // it again. With 6 names that all need the network and none running, 4 fetchers start and
        // the other 2 names wait for whichever is done first.
        while (m_infoFetchersRunning < kInfoFetchers && !m_infoQueue.isEmpty())
            _fetchPackageInfo();
    });
}

QCoro::Task<void> Step5Controller::_fetchPackageInfo()
{
    const QPointer<Step5Controller> self(this);
    const auto provider = m_provider;
    ++m_infoFetchersRunning;
    // The queue is read afresh in each round, so a running fetcher carries on with the names of a
    // newer request once its current package is finished.
    while (!m_infoQueue.isEmpty()) {
        const QString name = m_infoQueue.takeFirst();
        // Marked before the requests go out, so a new call for the same cards does not queue the
        // name a second time.
        m_infoRequested.insert(name);
        const auto &shown = displayedPackages();
        // Details are requested just for a shown package without a version. One that already has a
        // version goes straight on to the score.
        const bool lacksDetails = std::any_of(shown.cbegin(), shown.cend(), [&](const PubPackage &p) {
            return p.package == name && !p.version; // a bare search hit
        });
        if (lacksDetails && !packageDetailsCache.contains(name)) {
            auto request = provider->getPackageDetails(name);
            const PubResponse response = co_await request;
            if (!self)
                co_return;
            try {
                if (response.isUsable())
                    packageDetailsCache.insert(name, PubPackageDetails::fromJson(response.body));
            } catch (...) {
                // An unreadable answer leaves the card as it was.
            }
        }
        if (!packageScoreCache.contains(name)) {
            auto request = provider->getPackageScore(name);
            const PubResponse response = co_await request;
            if (!self)
                co_return;
            // An unusable answer is stored as an empty score, so the name counts as asked and is
            // not requested again.
            packageScoreCache.insert(name, response.isUsable() ? PubPackageScore::fromJson(response.body)
                                                               : PubPackageScore{});
        }
        // Looks the package up by name again, since the lists may have been replaced during the
        // waits.
        _applyKnownInfo(name);
        update({kFeaturesList});
    }
    --m_infoFetchersRunning;
}

// Fills gaps and leaves existing values alone, so it can be applied repeatedly to the same package
// without changing what the registry's list supplied.
void Step5Controller::_applyKnownInfo(PubPackage &package) const
{
    if (const auto details = packageDetailsCache.constFind(package.package); details != packageDetailsCache.cend()) {
        if (!package.description)
            package.description = details->description;
        if (!package.version)
            package.version = details->version;
    }
    if (const auto score = packageScoreCache.constFind(package.package); score != packageScoreCache.cend()) {
        if (!package.likes)
            package.likes = score->likeCount;
        if (!package.grantedPoints)
            package.grantedPoints = score->grantedPoints;
        if (!package.maxPoints)
            package.maxPoints = score->maxPoints;
    }
}

void Step5Controller::_applyKnownInfo(const QString &name)
{
    // The same package can be in both lists, so both are updated whichever one is on screen.
    for (QList<PubPackage> *list : {&searchResults, &commonPackages}) {
        for (PubPackage &package : *list) {
            if (package.package == name)
                _applyKnownInfo(package);
        }
    }
}

} // namespace vantelo
