#include "app/core/utils/logging.h"

Q_LOGGING_CATEGORY(lcMain, "vantelo.main")
Q_LOGGING_CATEGORY(lcConfig, "vantelo.config")
Q_LOGGING_CATEGORY(lcRegistry, "vantelo.registry")
Q_LOGGING_CATEGORY(lcNavigation, "vantelo.navigation")
Q_LOGGING_CATEGORY(lcGenerator, "vantelo.generator")
Q_LOGGING_CATEGORY(lcAuth, "vantelo.auth")
Q_LOGGING_CATEGORY(lcProcess, "vantelo.process")
Q_LOGGING_CATEGORY(lcIde, "vantelo.ide")
Q_LOGGING_CATEGORY(lcCatalogue, "vantelo.catalogue")
Q_LOGGING_CATEGORY(lcAi, "vantelo.ai")
Q_LOGGING_CATEGORY(lcNetwork, "vantelo.network")
