#pragma once

#include "app/data/models/pub_package.h"
#include "app/data/models/pub_package_score.h"
#include "app/data/models/selected_package.h"
#include "app/modules/create_project_flow/step_controller.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vantelo {

class FlutterPackagesProvider;

// Where the package list is scrolled to, as the screen reports it; the
// controller listens to decide when to load the next search page.
struct ScrollController {
    int pixels = 0;
    int maxScrollExtent = 0;

    void addListener(std::function<void()> listener) { m_listeners.push_back(std::move(listener)); }
    void dispose() { m_listeners.clear(); }
    // Called by the screen on every scroll and whenever the list's length changes.
    void update(int newPixels, int newMaxScrollExtent)
    {
        pixels = newPixels;
        maxScrollExtent = newMaxScrollExtent;
        const auto listeners = m_listeners; // a listener may add another
        for (const auto &listener : listeners)
            listener();
    }

private:
    std::vector<std::function<void()>> m_listeners;
};

// Step 5 of the wizard: packages from the registry, each with a version. The
// selection stays here until Next writes it into the configuration.
class Step5Controller : public StepController
{
    Q_OBJECT

public:
    // Region ids: the search field, counters and list; the selection dialog.
    static inline const QString kFeaturesList = QStringLiteral("features_list");
    static inline const QString kFeatures = QStringLiteral("features");

    static const QStringList kRecommendedPackages;
    // Scrolled this close to the end, the next search page loads.
    static constexpr int kLoadMoreDistance = 200;
    // Cards on screen fill in their details this many at a time.
    static constexpr int kInfoFetchers = 4;

    Step5Controller();
    ~Step5Controller() override;

    QList<SelectedPackage> selectedPackages;
    QList<PubPackage> commonPackages;
    QList<PubPackage> searchResults;
    QString searchQuery;
    int currentPage = 1;
    bool hasMore = true;
    bool isLoadingCommon = false;
    bool isSearching = false;
    bool isLoadingMore = false;
    QHash<QString, PubPackageDetails> packageDetailsCache;
    QHash<QString, PubPackageScore> packageScoreCache;
    ScrollController scrollController;

    // The results of the last search made (Enter or the search button), else
    // the recommended list. Text typed since does not count until searched.
    const QList<PubPackage> &displayedPackages() const;
    // The text of the search whose results are shown; empty for the recommended list.
    const QString &activeSearch() const { return m_shownQuery; }
    // Changes with every search, so the screen knows a list is new.
    int searchGeneration() const { return m_searchGeneration; }

    void updateSearchQuery(const QString &text);
    void performSearch();
    QCoro::Task<void> togglePackage(PubPackage package);
    bool isPackageSelected(const QString &name) const;
    bool isArchitecturePackage(const QString &name) const;
    // The selection entry of that name, if any.
    std::optional<SelectedPackage> selectedPackage(const QString &name) const;
    QCoro::Task<std::optional<PubPackageDetails>> getPackageDetails(QString name);
    void updatePackageVersion(const QString &name, const QString &version);
    void nextStep();
    void previousStep();

    // The packages now on screen: those that lack details or a score get
    // them fetched in the background, newest request first.
    void requestPackageInfo(const QStringList &names);

    // Done once the first restore and the recommended list have finished.
    QCoro::Task<void> _restoreSelectedPackages();
    QCoro::Task<void> _loadCommonPackages();

private:
    QCoro::Task<QList<PubPackage>> _loadAllRecommendedPackages();
    QCoro::Task<void> _searchPackages(QString query);
    QCoro::Task<void> _loadMoreSearchResults();
    QCoro::Task<void> _addPackage(PubPackage package);
    QCoro::Task<void> _fetchPackageInfo();
    void _setupScrollListener();
    void _onScroll();
    void _saveSelectedPackagesToService();
    // Fills what a package lacks from the details and scores fetched so far.
    void _applyKnownInfo(PubPackage &package) const;
    void _applyKnownInfo(const QString &name);

    std::shared_ptr<FlutterPackagesProvider> m_provider;
    // Bumped by every search, so that late pages of an older one are dropped.
    int m_searchGeneration = 0;
    // The text of the search whose pages are shown.
    QString m_shownQuery;
    // Names being added, so that a second tap does not add twice.
    QSet<QString> m_adding;
    // Background fill-in of details and scores.
    QStringList m_infoQueue;
    QSet<QString> m_infoRequested;
    int m_infoFetchersRunning = 0;
};

} // namespace vantelo
