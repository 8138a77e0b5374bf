/*
 * Turns the two host settings into base URLs and joins hosts with API paths. The demo endpoint's
 * type field is the full API address, percent-encoded, so it changes with the configured API host.
 */
#include "ocr/service.h"

#include "base/encoding.h"
#include "base/text_tools.h"

namespace lumora::service {
namespace {

std::string baseUrl(std::string_view setting, std::string_view fallback) {
    std::string url = trimSpaces(setting);
    // A setting made only of slashes ends up empty and so takes the default.
    while (!url.empty() && url.back() == '/') {
        url.pop_back();
    }
    return url.empty() ? std::string(fallback) : url;
}

}  // namespace

ServiceHosts serviceHostsFrom(std::string_view apiHostSetting, std::string_view demoHostSetting) {
    return {baseUrl(apiHostSetting, kDefaultApiHost), baseUrl(demoHostSetting, kDefaultDemoHost)};
}

std::string serviceUrl(std::string_view host, std::string_view path) {
    return std::string(host) + std::string(path);
}

std::string demoTypeValue(const ServiceHosts& hosts, std::string_view apiPath) {
    return percentEncode(serviceUrl(hosts.api, apiPath));
}

}  // namespace lumora::service
