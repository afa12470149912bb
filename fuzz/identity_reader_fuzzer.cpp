// libFuzzer target: any answer of the identity service ends in a signed-in
// record with a token or in FormatException, never a crash or a hang; an
// error message never grows past its cut.

#include "app/core/utils/exceptions.h"
#include "app/data/services/identity_answer_readers.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray body(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    try {
        if (data[0] % 2 == 0) {
            if (vantelo::identity_answers::signInRecord(body).idToken.isEmpty())
                std::abort();
        } else if (vantelo::identity_answers::errorMessage(body).size() > 1003) {
            std::abort();
        }
    } catch (const vantelo::FormatException &) {
    }
    return 0;
}
