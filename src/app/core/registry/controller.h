#pragma once

#include <QObject>

namespace vantelo {

// Base of screen controllers: owned by the service registry as a lazy entry
// and destroyed when its route leaves the navigation history.
class Controller : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
};

} // namespace vantelo
