// Levels and decibels without the C library's mathematics (the Windows
// plug-ins link none, and a library's last bits differ between platforms):
// a few series in plain double arithmetic, the same result on every build.
// For texts shown to users, never for samples.
#pragma once

namespace sorvel::plugin_core {

// 20 log10(level); level must be positive and finite.
double decibelsOfLevel(double level) noexcept;

// 10^(decibels / 20); arguments beyond +-600 dB are taken as +-600 dB.
double levelOfDecibels(double decibels) noexcept;

} // namespace sorvel::plugin_core
