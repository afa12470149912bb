#pragma once

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace httplib {
class Server;
}

namespace vantelo::backend {

struct BackendOptions {
    std::string projectId = "vantelo-local";
    std::string apiKey = "local-dev-key";
    // {"app_config": {five string fields}, "accounts": [{"email", "password",
    // optional "disabled"}]}; "{{backend}}" in a value becomes this server's
    // own address.
    nlohmann::json seed = nlohmann::json::object();
    // As the hosted identity service does when asked to: a wrong password
    // and an unknown e-mail both answer INVALID_LOGIN_CREDENTIALS, and a reset
    // for an unknown address succeeds without sending anything.
    bool emailEnumerationProtection = false;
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
    // True once serve() accepts connections; stop() before that is lost.
    bool isRunning() const;

    int port() const { return m_port; }
    std::string baseUrl() const;

    // Adds an account, or replaces the one with the same e-mail. Raises
    // std::invalid_argument for a malformed e-mail or a password under 6
    // characters. Only a salted hash of the password is kept.
    void addAccount(const std::string &email, const std::string &password, bool disabled = false);
    // The e-mails a password reset was sent to, oldest first.
    std::vector<std::string> passwordResetRequests() const;

private:
    struct Account {
        std::string email;
        std::string localId;
        std::string salt;
        std::string passwordHash;
        bool disabled = false;
    };

    static Account makeAccount(const std::string &email, const std::string &password, bool disabled);
    void routeDocuments();
    void routeIdentity();
    nlohmann::json configDocument() const;
    nlohmann::json signIn(const nlohmann::json &body, int &status);
    nlohmann::json signUp(const nlohmann::json &body, int &status);
    nlohmann::json sendOobCode(const nlohmann::json &body, int &status);

    BackendOptions m_options;
    mutable std::mutex m_accountsMutex;
    std::map<std::string, Account> m_accounts; // by lower-case e-mail
    std::vector<std::string> m_resetRequests;
    std::unique_ptr<httplib::Server> m_server;
    int m_port = -1;
};

nlohmann::json readSeedFile(const std::string &path);

} // namespace vantelo::backend
