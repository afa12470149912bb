#pragma once

// Stand-ins that several screen tests and the screenshot tour share.

#include "app/data/services/auth_service.h"

#include <nlohmann/json.hpp>

#include <string>

namespace vantelo::test {

// A user who is signed in, with no server behind the session.
class SignedInAuth : public AuthService
{
public:
    SignedInAuth() { setSignInRecord(SignInRecord{{}, QStringLiteral("ada@example.com"), {}, {}}); }
};

// The configuration document that points both AI services at baseUrl
// ("/groq" and "/gemini" below it).
inline std::string configDocument(const std::string &baseUrl,
                                  const std::string &supportUrl = "https://vantelo.example/support")
{
    nlohmann::json fields;
    fields["groq_api_key"] = {{"stringValue", "groq-key"}};
    fields["groq_base_url"] = {{"stringValue", baseUrl + "/groq"}};
    fields["gemini_api_key"] = {{"stringValue", "gemini-key"}};
    fields["gemini_base_url"] = {{"stringValue", baseUrl + "/gemini"}};
    fields["support_url"] = {{"stringValue", supportUrl}};
    return nlohmann::json{{"fields", fields}}.dump();
}

} // namespace vantelo::test
