#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace lumora {

// Seals credentials for the settings file with the user's key (XChaCha20-Poly1305), so they
// never stand in the file as plain text and a sealed value copied elsewhere opens nowhere else.
// The stored form is text: the prefix and base64 of nonce, ciphertext and tag.
class SecretProtector {
  public:
    // Tells a sealed value from plain text an older file may still hold.
    static constexpr std::string_view kPrefix = "sx1:";

    // Uses the current user's key, created on the first seal.
    SecretProtector();
    // Uses the key kept in `keyFolder` (tests, or a program pointed at another place).
    explicit SecretProtector(std::filesystem::path keyFolder);

    static bool isProtected(std::string_view stored) { return stored.starts_with(kPrefix); }

    // The stored form of `plain`, bound to `name`: it opens only under the same name. Nothing
    // when no key can be loaded or created.
    std::optional<std::string> protect(std::string_view plain, std::string_view name) const;

    // The plain text of a stored form. Nothing when it is not one, or it does not open: tampered,
    // sealed under another name or with another key, or no key at hand.
    std::optional<std::string> unprotect(std::string_view stored, std::string_view name) const;

  private:
    std::optional<std::filesystem::path> keyFolder_;
};

}  // namespace lumora
