/*
 * Resolves service hosts: session hosts win, otherwise the settings are reread on each call, so
 * edited hosts apply to the next address built.
 */
#include "ocr/recognition_context.h"

#include "settings/settings_file.h"

namespace lumora {

service::ServiceHosts RecognitionContext::hosts() const {
    if (sessionHosts) {
        return *sessionHosts;
    }
    return service::serviceHostsFrom(
        settings.readSetting(service::kHostSection, service::kApiHostKey),
        settings.readSetting(service::kHostSection, service::kDemoHostKey));
}

std::string RecognitionContext::apiUrl(std::string_view path) const {
    return service::serviceUrl(hosts().api, path);
}

}  // namespace lumora
