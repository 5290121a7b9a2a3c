// The parts of mbed TLS the web build uses: the codec module's digests and cipher (MD5,
// HMAC-SHA256, single DES in CBC mode, Base64). Everything else stays out of the download.
#pragma once
#define MBEDTLS_MD_C
#define MBEDTLS_MD5_C
#define MBEDTLS_SHA256_C
#define MBEDTLS_DES_C
#define MBEDTLS_CIPHER_MODE_CBC
#define MBEDTLS_BASE64_C
#define MBEDTLS_PLATFORM_C
#include "mbedtls/check_config.h"
