// vantelo-local-backend: a development stand-in for the hosted backend.
//   vantelo-local-backend [--port 8787] [--seed FILE] [--api-key KEY] [--project ID]
//                         [--email-enumeration-protection] [--groq-key KEY] [--gemini-key KEY]
// A real AI key (option, or VANTELO_GROQ_API_KEY / VANTELO_GEMINI_API_KEY)
// sends the app to the real service instead of the stand-in.

#include "local_backend.h"

#include "build_config.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <charconv>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace {
vantelo::backend::LocalBackend *s_backend = nullptr;

void onSignal(int)
{
    if (s_backend)
        s_backend->stop();
}

std::string environment(const char *name)
{
    const char *value = std::getenv(name);
    return value ? value : "";
}

const char *const kUsage = "usage: vantelo-local-backend [--port 8787] [--seed FILE] [--api-key KEY] [--project ID]"
                           " [--email-enumeration-protection] [--groq-key KEY] [--gemini-key KEY]\n";

int usage(const std::string &problem = {})
{
    if (!problem.empty())
        std::cerr << "vantelo-local-backend: " << problem << '\n';
    std::cerr << kUsage;
    return 2;
}

// Also the source of the man page.
int help()
{
    std::cout << kUsage << R"(
A development stand-in for Vantelo's hosted backend, listening on 127.0.0.1
only: it serves the configuration document, answers the identity calls with
accounts held in memory, and stands in for the Groq and Gemini AI services.

Options:
  --port N          the port to listen on, 1 to 65535 (default 8787)
  --seed FILE       the configuration document and the accounts (default:
                    local_backend_seed.json beside the program, else
                    ../share/vantelo/local_backend_seed.json from its folder)
  --api-key KEY     the key every request must carry (default: the build's)
  --project ID      the project identifier in document paths (default: the build's)
  --email-enumeration-protection
                    answer a wrong password and an unknown address alike
  --groq-key KEY    send the app to the real Groq service with this key
                    (default: $VANTELO_GROQ_API_KEY)
  --gemini-key KEY  the same for Gemini (default: $VANTELO_GEMINI_API_KEY)
  -h, --help        show this help
)";
    return 0;
}

// The whole text as a decimal number from low to high, or nothing: no sign,
// blanks, fraction or trailing letters.
std::optional<int> wholeNumber(const std::string &text, int low, int high)
{
    int value = 0;
    const char *end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end || value < low || value > high)
        return std::nullopt;
    return value;
}

// The seed beside the program in a build, else the installed one in
// <prefix>/share/vantelo.
std::filesystem::path defaultSeed(const char *argv0)
{
    std::error_code error;
    std::filesystem::path folder = std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
    if (error)
        folder = std::filesystem::path(argv0).parent_path();
    const std::filesystem::path beside = folder / "local_backend_seed.json";
    if (std::filesystem::exists(beside, error))
        return beside;
    return folder.parent_path() / "share" / "vantelo" / "local_backend_seed.json";
}

} // namespace

int main(int argc, char *argv[])
{
#ifdef __GLIBC__
    // Requests of up to a megabyte come and go on hundreds of workers. After
    // the first is freed glibc would raise its threshold and keep each later
    // one in the workers' heaps; a fixed threshold hands them back at once.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
    int port = 8787;
    std::filesystem::path seed = defaultSeed(argv[0]);
    vantelo::backend::BackendOptions options;
    options.apiKey = vantelo::build::kFirebaseApiKey;
    options.projectId = vantelo::build::kFirebaseProjectId;
    options.groqKey = environment("VANTELO_GROQ_API_KEY");
    options.geminiKey = environment("VANTELO_GEMINI_API_KEY");

    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h")
            return help();
        if (arg == "--email-enumeration-protection") {
            options.emailEnumerationProtection = true;
            continue;
        }
        static const std::set<std::string> valued = {"--port", "--seed", "--api-key", "--project", "--groq-key",
                                                     "--gemini-key"};
        if (!valued.count(arg))
            return usage("unknown option " + arg);
        if (i + 1 >= argc)
            return usage(arg + " needs a value");
        const std::string value = argv[++i];
        if (arg == "--port") {
            const auto number = wholeNumber(value, 1, 65535);
            if (!number)
                return usage("--port takes a whole number from 1 to 65535, not \"" + value + "\"");
            port = *number;
        } else if (arg == "--seed")
            seed = value;
        else if (arg == "--api-key")
            options.apiKey = value;
        else if (arg == "--project")
            options.projectId = value;
        else if (arg == "--groq-key")
            options.groqKey = value;
        else
            options.geminiKey = value;
    }

    const bool realGroq = !options.groqKey.empty();
    const bool realGemini = !options.geminiKey.empty();
    std::unique_ptr<vantelo::backend::LocalBackend> made;
    try {
        options.seed = vantelo::backend::readSeedFile(seed.string());
        made = std::make_unique<vantelo::backend::LocalBackend>(std::move(options));
    } catch (const std::exception &error) { // unreadable seed, or a bad entry in it
        std::cerr << "vantelo-local-backend: " << error.what() << '\n';
        return 1;
    }
    vantelo::backend::LocalBackend &backend = *made;
    if (backend.bind(port) < 0) {
        std::cerr << "vantelo-local-backend: cannot listen on 127.0.0.1:" << port << '\n';
        return 1;
    }
    s_backend = &backend;
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    std::cout << "vantelo-local-backend listening on " << backend.baseUrl() << '\n'
              << "  Groq: " << (realGroq ? "the real service" : "stand-in here") << '\n'
              << "  Gemini: " << (realGemini ? "the real service" : "stand-in here") << std::endl;
    backend.serve();
    return 0;
}
