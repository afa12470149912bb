#include "app/core/registry/controller.h"
#include "app/core/registry/service_registry.h"
#include "app/core/utils/user_messages.h"

#include <QtTest>

using namespace vantelo;

namespace {
struct Counter {
    static inline int made = 0;
    static inline int destroyed = 0;
    Counter() { ++made; }
    ~Counter() { ++destroyed; }
};
struct Lazy : Counter {};
struct Recreatable : Counter {};
struct Singleton : Counter {};

// A service and a controller that have something to say.
class Talker : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    void userMessage(const vantelo::UserMessage &message);
};
class LazyTalker : public Controller
{
    Q_OBJECT
};

template<class T>
std::function<std::shared_ptr<T>()> factory()
{
    return [] { return std::make_shared<T>(); };
}
} // namespace

class TestServiceRegistry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        ServiceRegistry::instance().clear();
        Counter::made = Counter::destroyed = 0;
    }

    void lookupOfUnknownTypeRaises()
    {
        QVERIFY_THROWS_EXCEPTION(NotRegisteredError, ServiceRegistry::instance().find<Lazy>());
    }

    void lazyEntryIsMadeOnFirstLookupAndDroppedWithItsRoute()
    {
        ServiceRegistry &registry = ServiceRegistry::instance();
        registry.setActiveScope(QStringLiteral("/home#1"));
        registry.lazyPut<Lazy>(factory<Lazy>());
        QCOMPARE(Counter::made, 0);

        auto first = registry.find<Lazy>();
        QCOMPARE(registry.find<Lazy>(), first);
        QCOMPARE(Counter::made, 1);
        first.reset();

        registry.disposeScope(QStringLiteral("/other#2"));
        QVERIFY(registry.hasInstance<Lazy>());
        registry.disposeScope(QStringLiteral("/home#1"));
        QCOMPARE(Counter::destroyed, 1);
        QVERIFY(!registry.isRegistered<Lazy>()); // factory gone too
    }

    void recreatableEntryKeepsItsFactory()
    {
        ServiceRegistry &registry = ServiceRegistry::instance();
        registry.setActiveScope(QStringLiteral("/step2#1"));
        registry.lazyPut<Recreatable>(factory<Recreatable>(), true);
        registry.find<Recreatable>();
        registry.disposeScope(QStringLiteral("/step2#1"));
        QCOMPARE(Counter::destroyed, 1);
        QVERIFY(registry.isRegistered<Recreatable>());

        registry.setActiveScope(QStringLiteral("/step2#3"));
        auto second = registry.find<Recreatable>();
        QCOMPARE(Counter::made, 2);
    }

    void singletonOutlivesEveryRoute()
    {
        ServiceRegistry &registry = ServiceRegistry::instance();
        registry.setActiveScope(QStringLiteral("/home#1"));
        auto service = std::make_shared<Singleton>();
        registry.put(service);
        service.reset();
        registry.disposeScope(QStringLiteral("/home#1"));
        QCOMPARE(Counter::destroyed, 0);
        QVERIFY(registry.find<Singleton>());
    }

    void secondLazyRegistrationLeavesTheFirst()
    {
        ServiceRegistry &registry = ServiceRegistry::instance();
        auto kept = std::make_shared<Lazy>();
        registry.lazyPut<Lazy>([kept] { return kept; });
        registry.lazyPut<Lazy>(factory<Lazy>());
        QCOMPARE(registry.find<Lazy>(), kept);
    }

    void factoryMayRegisterMoreEntries()
    {
        ServiceRegistry &registry = ServiceRegistry::instance();
        registry.lazyPut<Lazy>([] {
            ServiceRegistry::instance().lazyPut<Recreatable>(factory<Recreatable>(), true);
            return std::make_shared<Lazy>();
        });
        QVERIFY(registry.find<Lazy>());
        QVERIFY(registry.find<Recreatable>());
    }

    // What the registered services and controllers say reaches the relay,
    // once per object however often it is registered.
    void registeredSourcesReachTheRelay()
    {
        QList<UserMessage> heard;
        const auto connection = connect(&UserMessages::instance(), &UserMessages::userMessage, this,
                                        [&heard](const UserMessage &message) { heard.append(message); });
        ServiceRegistry &registry = ServiceRegistry::instance();
        auto service = std::make_shared<Talker>();
        registry.put(service);
        registry.put(service);
        registry.lazyPut<LazyTalker>([] { return std::make_shared<LazyTalker>(); });

        Q_EMIT service->userMessage({.title = QStringLiteral("from a service")});
        Q_EMIT registry.find<LazyTalker>()->userMessage({.title = QStringLiteral("from a controller")});
        Controller unregistered;
        Q_EMIT unregistered.userMessage({.title = QStringLiteral("never heard")});
        UserMessages::post({.title = QStringLiteral("posted")});

        QStringList titles;
        for (const UserMessage &message : heard)
            titles << message.title;
        QCOMPARE(titles, (QStringList{"from a service", "from a controller", "posted"}));
        disconnect(connection);
    }
};

QTEST_GUILESS_MAIN(TestServiceRegistry)
#include "tst_service_registry.moc"
