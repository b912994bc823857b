#pragma once
// The program's version as both programs and the About window show it.

#include <QString>

namespace tavrel {

// The release number with the source revision when built from a checkout, "4.1 (git 0123abcd)";
// the release number alone otherwise.
QString programVersion();

// The release number alone, "4.1".
QString releaseNumber();

} // namespace tavrel
