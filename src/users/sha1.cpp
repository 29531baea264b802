// SHA-1 and HMAC-SHA1 on the EVP interface of libcrypto.
#include "users/sha1.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <memory>
#include <stdexcept>

namespace korval {

namespace {

// The libcrypto EVP calls used here report success as 1. Any other result becomes a
// std::runtime_error that names the call.
void check(int result, const char* call) {
    if (result != 1) throw std::runtime_error(std::string(call) + ": failed");
}

}  // namespace

gsha1Digest sha1(std::initializer_list<std::span<const uint8_t>> parts) {
    // EVP_MD_CTX_free releases the context on every path, including when a later check throws.
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!context) throw std::runtime_error("EVP_MD_CTX_new: out of memory");
    check(EVP_DigestInit_ex(context.get(), EVP_sha1(), nullptr), "EVP_DigestInit_ex");
    // Feeding the parts one at a time gives the same digest as hashing them joined together. An
    // empty list gives the SHA-1 of no bytes.
    for (std::span<const uint8_t> part : parts) {
        check(EVP_DigestUpdate(context.get(), part.data(), part.size()), "EVP_DigestUpdate");
    }
    gsha1Digest digest{};
    unsigned int length = 0;
    check(EVP_DigestFinal_ex(context.get(), digest.data(), &length), "EVP_DigestFinal_ex");
    return digest;
}

gsha1Digest hmacSha1(std::span<const uint8_t> key, std::span<const uint8_t> data) {
    gsha1Digest digest{};
    unsigned int length = 0;
    // HMAC returns null on failure; on success it writes the 20-byte result into digest.
    if (!HMAC(EVP_sha1(), key.data(), static_cast<int>(key.size()), data.data(), data.size(), digest.data(),
              &length)) {
        throw std::runtime_error("HMAC: failed");
    }
    return digest;
}

// CRYPTO_memcmp reads all 20 bytes wherever the first difference lies, and returns 0 only when
// they match.
bool sameDigest(const gsha1Digest& a, const gsha1Digest& b) { return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0; }

}  // namespace korval
