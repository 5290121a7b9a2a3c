#pragma once

namespace vx {

/// OpenSSL 3 provider set-up for the ciphers that live outside the default provider.
/// Single DES sits in the "legacy" provider; loading any provider by hand stops OpenSSL from
/// loading "default" on its own, so both are loaded together, once per process.
class CryptoProviders {
 public:
  /// Loads "default" and "legacy" the first time (thread-safe); true when legacy is available.
  /// A failure is logged once, as an error that says how to fix it.
  static bool EnsureLegacy();
};

}  // namespace vx
