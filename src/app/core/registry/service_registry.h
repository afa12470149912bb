#pragma once

#include "app/core/utils/exceptions.h"
#include "app/core/utils/user_messages.h"

#include <QString>

#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>

namespace vantelo {

// Raised when a type is looked up that nobody registered.
class NotRegisteredError : public Exception
{
public:
    explicit NotRegisteredError(const QString &typeName);
};

// The process-wide registry of services and controllers, one instance per type.
//
// Three kinds of entry:
//  - put():                 a singleton that lives for the whole process;
//  - lazyPut():             made by its factory at the first look-up, and
//                           dropped (instance and factory) when the route that
//                           looked it up leaves the navigation history;
//  - lazyPut(recreatable):  like lazyPut, but the factory stays, so a later
//                           look-up makes a fresh instance.
//
// Lazy instances are owned by the route scope that was active when they were
// made; the navigator announces scopes and their removal. Every instance with
// a userMessage signal is relayed through UserMessages as it is registered or
// made, so the shell hears from all of them in one place.
class ServiceRegistry
{
public:
    static ServiceRegistry &instance();

    template<class T>
    void put(std::shared_ptr<T> service)
    {
        Entry &entry = m_entries[typeid(T)];
        entry = Entry{};
        entry.kind = Kind::Singleton;
        relayMessages(service.get());
        entry.instance = std::move(service);
        entry.typeName = typeid(T).name();
    }

    // Leaves an existing entry of the same type untouched.
    template<class T>
    void lazyPut(std::function<std::shared_ptr<T>()> factory, bool recreatable = false)
    {
        if (m_entries.contains(typeid(T)))
            return;
        Entry entry;
        entry.kind = recreatable ? Kind::Recreatable : Kind::Lazy;
        entry.factory = [factory = std::move(factory)]() -> std::shared_ptr<void> {
            std::shared_ptr<T> made = factory();
            relayMessages(made.get());
            return made;
        };
        entry.typeName = typeid(T).name();
        m_entries.emplace(typeid(T), std::move(entry));
    }

    template<class T>
    std::shared_ptr<T> find()
    {
        return std::static_pointer_cast<T>(findEntry(typeid(T), typeid(T).name()));
    }

    template<class T>
    bool isRegistered() const
    {
        return m_entries.contains(typeid(T));
    }

    // True when the type is registered and its instance exists.
    template<class T>
    bool hasInstance() const
    {
        auto it = m_entries.find(typeid(T));
        return it != m_entries.end() && it->second.instance;
    }

    // The scope that owns lazy instances made from now on (a history entry).
    void setActiveScope(const QString &scope) { m_activeScope = scope; }
    QString activeScope() const { return m_activeScope; }

    // Drops the lazy instances that the given scope made.
    void disposeScope(const QString &scope);

    // Forgets everything; for tests and the end of the process.
    void clear();

private:
    template<class T>
    static void relayMessages(T *instance)
    {
        if constexpr (requires { &T::userMessage; }) {
            if (instance)
                UserMessages::instance().relayFrom(instance);
        }
    }

    enum class Kind { Singleton, Lazy, Recreatable };
    struct Entry {
        Kind kind = Kind::Singleton;
        std::function<std::shared_ptr<void>()> factory;
        std::shared_ptr<void> instance;
        QString ownerScope;
        const char *typeName = "";
    };

    std::shared_ptr<void> findEntry(std::type_index type, const char *typeName);

    std::unordered_map<std::type_index, Entry> m_entries;
    QString m_activeScope;
};

} // namespace vantelo
