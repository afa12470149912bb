#include "app/core/registry/service_registry.h"

#include "app/core/utils/logging.h"

#include <vector>

namespace vantelo {

NotRegisteredError::NotRegisteredError(const QString &typeName)
    : Exception(QStringLiteral("\"%1\" not found. You need to register it first").arg(typeName))
{
}

ServiceRegistry &ServiceRegistry::instance()
{
    static ServiceRegistry registry;
    return registry;
}

std::shared_ptr<void> ServiceRegistry::findEntry(std::type_index type, const char *typeName)
{
    auto it = m_entries.find(type);
    if (it == m_entries.end())
        throw NotRegisteredError(QString::fromLatin1(typeName));
    Entry &entry = it->second;
    if (!entry.instance) {
        // The factory may register further entries, which can rehash the map:
        // make the instance first, then store it through a fresh look-up.
        auto made = entry.factory();
        Entry &stored = m_entries.at(type);
        stored.instance = std::move(made);
        stored.ownerScope = m_activeScope;
        return stored.instance;
    }
    return entry.instance;
}

void ServiceRegistry::disposeScope(const QString &scope)
{
    // Release instances outside the loop: a destructor may use the registry.
    std::vector<std::shared_ptr<void>> released;
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        Entry &entry = it->second;
        if (entry.kind == Kind::Singleton || !entry.instance || entry.ownerScope != scope) {
            ++it;
            continue;
        }
        qCDebug(lcRegistry) << "disposing" << entry.typeName << "of" << scope;
        released.push_back(std::move(entry.instance));
        entry.ownerScope.clear();
        if (entry.kind == Kind::Lazy)
            it = m_entries.erase(it);
        else
            ++it;
    }
    released.clear();
}

void ServiceRegistry::clear()
{
    auto entries = std::move(m_entries);
    m_entries.clear();
    m_activeScope.clear();
    entries.clear();
}

} // namespace vantelo
