#pragma once

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace httplib {
class Server;
}

namespace vantelo::backend {

struct BackendOptions {
    std::string projectId = "vantelo-local";
    std::string apiKey = "local-dev-key";
    // {"app_config": {five string fields}}; "{{backend}}" in a value becomes
    // this server's own address.
    nlohmann::json seed = nlohmann::json::object();
};

// A stand-in for the hosted backend's REST services, on 127.0.0.1 only.
class LocalBackend
{
public:
    explicit LocalBackend(BackendOptions options);
    ~LocalBackend();

    // Binds to 127.0.0.1 (port 0: any free port) and returns the port, or -1.
    int bind(int port);
    // Serves until stop(); call bind() first.
    void serve();
    void stop();

    int port() const { return m_port; }
    std::string baseUrl() const;

private:
    void routeDocuments();
    nlohmann::json configDocument() const;

    BackendOptions m_options;
    std::unique_ptr<httplib::Server> m_server;
    int m_port = -1;
};

nlohmann::json readSeedFile(const std::string &path);

} // namespace vantelo::backend
