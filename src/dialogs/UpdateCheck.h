#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "BuildInfo.h"

namespace Dialog {

// The rules of the update check that need no widgets and no network.

// A program version: major, minor, build, revision.
using Version = std::array<long long, 4>;

// The program's own version.
inline constexpr Version kProgramVersion = {Build::kVersionMajor, Build::kVersionMinor,
                                            Build::kVersionBuild, Build::kVersionRevision};

// The version file on the server: four lines of numbers and the installer's file name.
struct VersionFile {
    Version version{};
    std::string installer;
};

// The largest version file read; a bigger answer ends the check.
inline constexpr long long kMaxVersionFileBytes = 4096;

// Reads the version file's text: each of the first four lines is read up to 19 characters as a
// decimal number (a line that is not a number counts as 0); the fifth, up to 254 characters, is
// the installer's name trimmed of white space. Missing lines count as 0 and an empty name.
VersionFile ParseVersionFile(std::string_view text);

// True when the version is greater than the program's, field by field, major first.
bool IsNewer(const Version& version, const Version& program = kProgramVersion);

// "V%d.%d.%d.%d".
std::string VersionText(const Version& version);

// An installer name the check may use as a file name in the recovery folder: not empty, no path
// separator, not "." or "..", no leading dot, no control character.
bool IsSafeInstallerName(std::string_view name);

// Checks a detached signature (raw Ed25519 over the whole file) against a public key in PEM
// form. False for a malformed key or signature, or one that does not verify.
bool VerifySignature(std::string_view data, std::string_view signature,
                     std::string_view publicKeyPem);

}  // namespace Dialog
