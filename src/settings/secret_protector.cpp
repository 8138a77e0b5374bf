/*
 * Seals and opens credential text with XChaCha20-Poly1305 under the key loaded from keyFolder_,
 * binding each value to its setting name as associated data. protect lays out a random nonce, the
 * ciphertext and the tag, base64-encodes them and adds kPrefix. unprotect reverses those steps and
 * yields nothing on any failure rather than partial text.
 */
#include "settings/secret_protector.h"

#include <sodium.h>

#include <utility>
#include <vector>

#include "settings/user_key.h"

namespace lumora {
namespace {

constexpr std::size_t kNonceSize = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr std::size_t kTagSize = crypto_aead_xchacha20poly1305_ietf_ABYTES;
constexpr int kBase64Variant = sodium_base64_VARIANT_ORIGINAL;

// Guarantees that UserKey holds exactly as many bytes as the cipher's key.
static_assert(crypto_aead_xchacha20poly1305_ietf_KEYBYTES == UserKey::kSize);

const unsigned char* unsignedData(std::string_view text) {
    return reinterpret_cast<const unsigned char*>(text.data());
}

}  // namespace

SecretProtector::SecretProtector() : keyFolder_(defaultUserKeyFolder()) {}

SecretProtector::SecretProtector(std::filesystem::path keyFolder)
    : keyFolder_(std::move(keyFolder)) {}

std::optional<std::string> SecretProtector::protect(std::string_view plain,
                                                    std::string_view name) const {
    // keyFolder_ is empty when the default constructor found no per-user folder.
    if (!keyFolder_ || sodium_init() < 0) {
        return std::nullopt;
    }
    // Sealing may create the key, while unprotect passes false so reading never makes one.
    const std::optional<UserKey> key = loadUserKey(*keyFolder_, true);
    if (!key) {
        return std::nullopt;
    }
    // Example: 10 bytes of plain text need 24 + 10 + 16 = 50 bytes.
    std::vector<unsigned char> sealed(kNonceSize + plain.size() + kTagSize);
    // A fresh random nonce per seal; 24 bytes make a repeat negligible.
    randombytes_buf(sealed.data(), kNonceSize);
    unsigned long long sealedLength = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(
        sealed.data() + kNonceSize, &sealedLength, unsignedData(plain), plain.size(),
        unsignedData(name), name.size(), nullptr, sealed.data(), key->data());
    sealed.resize(kNonceSize + static_cast<std::size_t>(sealedLength));

    // The encoded length counts a terminating zero; 50 sealed bytes give 68 characters plus that
    // zero.
    std::string encoded(sodium_base64_ENCODED_LEN(sealed.size(), kBase64Variant), '\0');
    sodium_bin2base64(encoded.data(), encoded.size(), sealed.data(), sealed.size(), kBase64Variant);
    encoded.resize(encoded.size() - 1);  // the terminating zero
    return std::string(kPrefix) + encoded;
}

std::optional<std::string> SecretProtector::unprotect(std::string_view stored,
                                                      std::string_view name) const {
    if (!isProtected(stored) || !keyFolder_ || sodium_init() < 0) {
        return std::nullopt;
    }
    const std::string_view payload = stored.substr(kPrefix.size());
    if (payload.empty()) {
        return std::nullopt;
    }
    // Decoded base64 is never longer than its text, so payload.size() bytes always suffice.
    std::vector<unsigned char> sealed(payload.size());
    std::size_t sealedLength = 0;
    const char* end = nullptr;
    // The whole payload must be base64, so nothing can be smuggled after a valid part.
    if (sodium_base642bin(sealed.data(), sealed.size(), payload.data(), payload.size(), nullptr,
                          &sealedLength, &end, kBase64Variant) != 0 ||
        end != payload.data() + payload.size() || sealedLength < kNonceSize + kTagSize) {
        return std::nullopt;
    }
    const std::optional<UserKey> key = loadUserKey(*keyFolder_, false);
    if (!key) {
        return std::nullopt;
    }
    // The length check above keeps this from underflowing: 50 sealed bytes leave room for 10.
    std::string plain(sealedLength - kNonceSize - kTagSize, '\0');
    unsigned long long plainLength = 0;
    // The tag check fails for altered bytes, another name or another key, and the output is then
    // discarded.
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(
            reinterpret_cast<unsigned char*>(plain.data()), &plainLength, nullptr,
            sealed.data() + kNonceSize, sealedLength - kNonceSize, unsignedData(name), name.size(),
            sealed.data(), key->data()) != 0) {
        return std::nullopt;
    }
    plain.resize(static_cast<std::size_t>(plainLength));
    return plain;
}

}  // namespace lumora
