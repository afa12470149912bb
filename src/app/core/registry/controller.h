#pragma once

#include "app/core/utils/user_message.h"

#include <QObject>

namespace vantelo {

// Base of screen controllers: owned by the service registry as a lazy entry
// and destroyed when its route leaves the navigation history.
class Controller : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

Q_SIGNALS:
    // What the user should hear about; the shell decides how it looks.
    void userMessage(const vantelo::UserMessage &message);
};

} // namespace vantelo
