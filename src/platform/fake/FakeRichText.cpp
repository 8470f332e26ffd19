// Tests without a display have no rich text views to read.
#include "platform/api/RichText.h"

namespace qm::platform {

RichText* GetRichText() {
    return nullptr;
}

} // namespace qm::platform
