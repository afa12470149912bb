#pragma once

#include <nlohmann/json.hpp>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace httplib {
class Server;
}

namespace vantelo::backend {

// The real services' endpoints as the app calls them: the address is used
// unchanged (Gemini's gets only "?key=" added), so each names the method and,
// for Gemini, the model.
inline constexpr const char *kGroqServiceUrl = "https://api.groq.com/openai/v1/chat/completions";
inline constexpr const char *kGeminiServiceUrl =
    "https://generativelanguage.googleapis.com/v1beta/models/gemini-2.0-flash:generateContent";

struct BackendOptions {
    std::string projectId = "vantelo-local";
    std::string apiKey = "local-dev-key";
    // {"app_config": {five string fields}, "accounts": [{"email", "password",
    // optional "disabled"}], "ai": {"rate_limit_first": N, "retry_after_seconds":
    // S}}; "{{backend}}" in a value becomes this server's own address. The AI
    // stand-ins accept app_config's groq_api_key and gemini_api_key, and answer
    // each service's first N calls with 429 asking for a wait of S seconds.
    nlohmann::json seed = nlohmann::json::object();
    // As the hosted identity service does when asked to: a wrong password
    // and an unknown e-mail both answer INVALID_LOGIN_CREDENTIALS, and a reset
    // for an unknown address succeeds without sending anything.
    bool emailEnumerationProtection = false;
    // A real key for an AI service: the configuration document then sends the
    // app to that service with this key instead of to the stand-in. Never logged.
    std::string groqKey;
    std::string geminiKey;
    // Accounts held at most, seed included; a sign-up beyond it is refused
    // with QUOTA_EXCEEDED, so sign-ups cannot grow memory without end.
    std::size_t maxAccounts = 10000;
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
    // Ends serve(), or makes it return at once when it has not begun.
    // Safe in a signal handler.
    void stop();
    // True once serve() accepts connections.
    bool isRunning() const;

    int port() const { return m_port; }
    std::string baseUrl() const;

    // Adds an account, or replaces the one with the same e-mail in any case.
    // Raises std::invalid_argument for a malformed or overlong e-mail or a
    // password under 6 or over 400 characters, std::length_error when the
    // accounts are full. Only a salted hash of the password is kept.
    void addAccount(const std::string &email, const std::string &password, bool disabled = false);
    // How many passwords were hashed so far, stand-in checks included.
    std::uint64_t passwordHashRuns() const;
    // The e-mails the latest 1000 password resets were sent to, oldest first.
    std::vector<std::string> passwordResetRequests() const;

private:
    struct Account {
        std::string email;
        std::string localId;
        std::string salt;
        std::string passwordHash;
        bool disabled = false;
    };

    std::string passwordHash(const std::string &password, const std::string &salt);
    Account makeAccount(const std::string &email, const std::string &password, bool disabled);
    void routeDocuments();
    void routeIdentity();
    void routeAi();
    std::string seedKey(const char *name) const;
    nlohmann::json configDocument() const;
    nlohmann::json signIn(const nlohmann::json &body, int &status);
    nlohmann::json signUp(const nlohmann::json &body, int &status);
    nlohmann::json sendOobCode(const nlohmann::json &body, int &status);

    BackendOptions m_options;
    mutable std::mutex m_accountsMutex;
    std::map<std::string, Account> m_accounts; // by case-folded e-mail
    Account m_dummyAccount; // what an unknown address is checked against
    std::atomic<std::uint64_t> m_passwordHashRuns{0};
    std::deque<std::string> m_resetRequests;
    int m_rateLimitFirst = 0;
    int m_retryAfterSeconds = 2;
    std::atomic<int> m_groqCalls{0};
    std::atomic<int> m_geminiCalls{0};
    std::unique_ptr<httplib::Server> m_server;
    int m_port = -1;
};

nlohmann::json readSeedFile(const std::string &path);

} // namespace vantelo::backend
