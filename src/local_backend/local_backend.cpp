#include "local_backend.h"

#include <httplib.h>

#include <fstream>
#include <stdexcept>

namespace vantelo::backend {

namespace {

const char *const kJson = "application/json; charset=UTF-8";

nlohmann::json errorBody(int code, const std::string &message, const std::string &status)
{
    return {{"error", {{"code", code}, {"message", message}, {"status", status}}}};
}

void replaceAll(std::string &text, const std::string &from, const std::string &to)
{
    for (auto pos = text.find(from); pos != std::string::npos; pos = text.find(from, pos + to.size()))
        text.replace(pos, from.size(), to);
}

} // namespace

LocalBackend::LocalBackend(BackendOptions options)
    : m_options(std::move(options))
    , m_server(std::make_unique<httplib::Server>())
{
    // Short keep-alive, so stopping never waits long for an idle client.
    m_server->set_keep_alive_timeout(1);
    routeDocuments();
}

LocalBackend::~LocalBackend()
{
    stop();
}

int LocalBackend::bind(int port)
{
    m_port = port == 0 ? m_server->bind_to_any_port("127.0.0.1") : (m_server->bind_to_port("127.0.0.1", port) ? port : -1);
    return m_port;
}

void LocalBackend::serve()
{
    m_server->listen_after_bind();
}

void LocalBackend::stop()
{
    if (m_server)
        m_server->stop();
}

std::string LocalBackend::baseUrl() const
{
    return "http://127.0.0.1:" + std::to_string(m_port);
}

nlohmann::json LocalBackend::configDocument() const
{
    nlohmann::json fields = nlohmann::json::object();
    const auto config = m_options.seed.find("app_config");
    if (config != m_options.seed.end() && config->is_object()) {
        for (const auto &[name, value] : config->items()) {
            if (!value.is_string())
                continue;
            std::string text = value.get<std::string>();
            replaceAll(text, "{{backend}}", baseUrl());
            fields[name] = {{"stringValue", text}};
        }
    }
    return {{"name", "projects/" + m_options.projectId + "/databases/(default)/documents/config/app_config"},
            {"fields", fields},
            {"createTime", "2026-01-01T00:00:00.000000Z"},
            {"updateTime", "2026-01-01T00:00:00.000000Z"}};
}

void LocalBackend::routeDocuments()
{
    m_server->Get(R"(/v1/projects/([^/]+)/databases/\(default\)/documents/(.+))",
                  [this](const httplib::Request &request, httplib::Response &response) {
                      const std::string project = request.matches[1];
                      const std::string document = request.matches[2];
                      if (request.get_param_value("key") != m_options.apiKey) {
                          response.status = 403;
                          response.set_content(errorBody(403, "Missing or insufficient permissions.",
                                                         "PERMISSION_DENIED").dump(),
                                               kJson);
                          return;
                      }
                      if (project == m_options.projectId && document == "config/app_config") {
                          response.set_content(configDocument().dump(), kJson);
                          return;
                      }
                      response.status = 404;
                      response.set_content(errorBody(404,
                                                     "Document \"projects/" + project
                                                         + "/databases/(default)/documents/" + document
                                                         + "\" not found.",
                                                     "NOT_FOUND").dump(),
                                           kJson);
                  });
}

nlohmann::json readSeedFile(const std::string &path)
{
    std::ifstream file(path);
    if (!file)
        throw std::runtime_error("cannot open seed file " + path);
    return nlohmann::json::parse(file);
}

} // namespace vantelo::backend
